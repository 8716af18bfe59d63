// This file implements the grid export's handling of messages between records (see
// qvExportMessagePump.h).
#include "qvExportMessagePump.h"

const char* const qvExportDataSetClosed = "L'ensemble de données a été fermé pendant l'export"_a;

namespace {

bool IsUserInput(UINT Message) {
  return (Message >= WM_KEYFIRST && Message <= WM_KEYLAST) || (Message >= WM_MOUSEFIRST && Message <= WM_MOUSELAST) ||
         (Message >= WM_NCMOUSEMOVE && Message <= WM_NCXBUTTONDBLCLK);
}

}  // namespace

TqvExportMessagePump::TqvExportMessagePump(TDataSet* DataSet)
    : FDataSet(DataSet), FLastHandled(GetTickCount() - qvExportMessageInterval) {
  if (!Application.Exists()) return;
  FPreviousOnMessage = Application->OnMessage;
  Application->OnMessage = TMessageEvent(this, &TqvExportMessagePump::DropInput);
}

TqvExportMessagePump::~TqvExportMessagePump() {
  if (Application.Exists()) Application->OnMessage = FPreviousOnMessage;
}

void TqvExportMessagePump::DropInput(MSG& Msg, bool& Handled) {
  if (IsUserInput(Msg.message)) {
    Handled = true;
    return;
  }
  if (FPreviousOnMessage) FPreviousOnMessage(Msg, Handled);
}

void TqvExportMessagePump::AfterRecord() {
  if (!Application.Exists() || GetTickCount() - FLastHandled < DWORD(qvExportMessageInterval)) return;
  TBookmark Record = FDataSet->GetBookmark();
  Application->ProcessMessages();
  FLastHandled = GetTickCount();
  if (!FDataSet->Active()) throw EInvalidOperation(qvExportDataSetClosed);
  if (!Record.empty() && FDataSet->CompareBookmarks(Record, FDataSet->GetBookmark()) != 0 &&
      FDataSet->BookmarkValid(Record))
    FDataSet->GotoBookmark(Record);
}
