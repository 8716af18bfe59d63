// This file implements TqvExportMessagePump, what the grid export does between two records: the
// program's pending messages are handled (its windows paint, its timers and posted work run) while
// the export keeps the dataset's cursor to itself.
#pragma once

#include <vector>

#include "DataSet.h"
#include "Forms.h"

// The error raised when the dataset is closed under a running export (also when it is opened again
// before the export goes on).
extern const char* const qvExportDataSetClosed;

// The pending messages are handled after the first record, then after the first record that ends
// this many milliseconds after they were last handled: under Wine each look at the queue costs
// tens of microseconds, as much as writing a record, while a window that paints a hundred times
// a second does not look frozen.
inline constexpr int qvExportMessageInterval = 10;

// Lives for one export. The pending messages run through TApplication::ProcessPendingWork: the
// user's keys and clicks stay queued until the export has ended, and then go to the control that
// has the focus, so none can move the grid or edit a record under the export. Requests
// to close a window (WM_CLOSE, the system menu's Close, the release of a form that frees itself)
// are held and posted again once the export has ended: a form freed meanwhile would take the grid
// that writes with it. A handler that moves the dataset all the same (a timer, posted work) cannot
// disturb it: the record the export stood on is taken back after the messages are handled.
class TqvExportMessagePump : public TObject {
 public:
  explicit TqvExportMessagePump(TDataSet* DataSet);
  ~TqvExportMessagePump() override;
  TqvExportMessagePump(const TqvExportMessagePump&) = delete;
  TqvExportMessagePump& operator=(const TqvExportMessagePump&) = delete;

  // Handles the pending messages when it is time to (qvExportMessageInterval), then puts the
  // dataset back on the record it stood on; raises qvExportDataSetClosed when a handler closed it,
  // even when it opened it again: the fields the export took before the records (default fields
  // are made anew at each opening) and its place among the records no longer hold.
  void AfterRecord();

 private:
  void HoldCloses(MSG& Msg, bool& Handled);

  TDataSet* FDataSet;
  TMessageEvent FPreviousOnMessage;
  DWORD FLastHandled;
  int FCloseCount;
  // The close requests held, in the order they came.
  std::vector<MSG> FHeldCloses;
};
