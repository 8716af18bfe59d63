// This file implements the grid export's handling of messages between records (see
// qvExportMessagePump.h).
#include "qvExportMessagePump.h"

const char* const qvExportDataSetClosed = "L'ensemble de données a été fermé pendant l'export"_a;

namespace {

// A request that closes a window, or frees a form that closed itself.
bool IsCloseRequest(const MSG& Msg) {
  return Msg.message == WM_CLOSE || (Msg.message == WM_SYSCOMMAND && (Msg.wParam & 0xFFF0) == SC_CLOSE) ||
         Msg.message == CM_RELEASE;
}

}  // namespace

TqvExportMessagePump::TqvExportMessagePump(TDataSet* DataSet)
    : FDataSet(DataSet), FLastHandled(GetTickCount() - qvExportMessageInterval), FCloseCount(DataSet->CloseCount()) {
  if (!Application.Exists()) return;
  FPreviousOnMessage = Application->OnMessage;
  Application->OnMessage = TMessageEvent(this, &TqvExportMessagePump::HoldCloses);
}

TqvExportMessagePump::~TqvExportMessagePump() {
  if (!Application.Exists()) return;
  Application->OnMessage = FPreviousOnMessage;
  // The held requests come after what the export left in the queue, as if made now.
  for (const MSG& Held : FHeldCloses) {
    if (Held.hwnd == nullptr) PostThreadMessageA(GetCurrentThreadId(), Held.message, Held.wParam, Held.lParam);
    else if (IsWindow(Held.hwnd)) PostMessageA(Held.hwnd, Held.message, Held.wParam, Held.lParam);
  }
}

void TqvExportMessagePump::HoldCloses(MSG& Msg, bool& Handled) {
  if (IsCloseRequest(Msg)) {
    FHeldCloses.push_back(Msg);
    Handled = true;
    return;
  }
  if (FPreviousOnMessage) FPreviousOnMessage(Msg, Handled);
}

void TqvExportMessagePump::AfterRecord() {
  if (!Application.Exists() || GetTickCount() - FLastHandled < DWORD(qvExportMessageInterval)) return;
  TBookmark Record = FDataSet->GetBookmark();
  Application->ProcessPendingWork();
  FLastHandled = GetTickCount();
  if (!FDataSet->Active() || FDataSet->CloseCount() != FCloseCount) throw EInvalidOperation(qvExportDataSetClosed);
  if (!Record.empty() && FDataSet->CompareBookmarks(Record, FDataSet->GetBookmark()) != 0 &&
      FDataSet->BookmarkValid(Record))
    FDataSet->GotoBookmark(Record);
}
