// This file implements TqvExportMessagePump, what the grid export does between two records: the
// program's pending messages are handled (its windows paint, its timers and posted work run) while
// the export keeps the dataset's cursor to itself.
#pragma once

#include "DataSet.h"
#include "Forms.h"

// The error raised when the dataset is closed under a running export.
extern const char* const qvExportDataSetClosed;

// The pending messages are handled after the first record, then after the first record that ends
// this many milliseconds after they were last handled: under Wine each look at the queue costs
// tens of microseconds, as much as writing a record, while a window that paints a hundred times
// a second does not look frozen.
inline constexpr int qvExportMessageInterval = 10;

// Lives for one export. While it lives the user's keys and clicks are dropped, as a disabled
// window drops them: none reaches the grid, its form or another window of the program, so none
// can move the grid, edit a record or close the form under the export. A handler that moves the
// dataset all the same (a timer, posted work) cannot disturb it: the record the export stood on
// is taken back after the messages are handled.
class TqvExportMessagePump : public TObject {
 public:
  explicit TqvExportMessagePump(TDataSet* DataSet);
  ~TqvExportMessagePump() override;
  TqvExportMessagePump(const TqvExportMessagePump&) = delete;
  TqvExportMessagePump& operator=(const TqvExportMessagePump&) = delete;

  // Handles the pending messages when it is time to (qvExportMessageInterval), then puts the
  // dataset back on the record it stood on; raises qvExportDataSetClosed when a handler closed it.
  void AfterRecord();

 private:
  void DropInput(MSG& Msg, bool& Handled);

  TDataSet* FDataSet;
  TMessageEvent FPreviousOnMessage;
  DWORD FLastHandled;
};
