// This file implements the watch that ends a GUI test program when one case runs past its time: a
// window caught in a loop of its own (painting itself for ever, a modal or menu loop nothing
// closes) never returns to the waits of the case, whose deadlines are then never checked.
#pragma once

#include "WinApi.h"

// Made at the start of a case and freed at its end, on the test thread. The watch is a thread of
// its own: when the case is still running after Seconds it writes a line naming the case and the
// account of the program (ProgramState.h: what the case waited for, the windows, the runs, the
// queued input), asked of the test thread when its loop answers within a few seconds, else told
// from outside, and ends the process.
class TTestDeadline {
 public:
  explicit TTestDeadline(int Seconds);
  ~TTestDeadline();
  TTestDeadline(const TTestDeadline&) = delete;
  TTestDeadline& operator=(const TTestDeadline&) = delete;

 private:
  static DWORD WINAPI Watch(void* Self);
  static LRESULT CALLBACK AccountWindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);

  int FSeconds;
  char FName[256] = "";
  DWORD FTestThread;
  // A window of the test thread that gives the account when sent a request.
  HWND FAccountWindow = nullptr;
  HANDLE FDone;
  HANDLE FWatch;
};
