// This file implements a drag of a window's caption by the real mouse, for tests where the system
// moves the window in its own modal loop on the test's thread: another thread decides the input,
// waiting on what the test's thread does (hooks there wake it) rather than for a time, and the
// test's thread sends it as it takes its messages.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

#include "UiTestSupport.h"

// What the feeding thread sends: the press at Grab (unless the test queued it itself), the move to
// Out, sent again until the system's move loop runs, then the moves through Steps; the button goes
// up at the last step once the frame's top left corner has reached FrameEnd. The loop starts from
// where the pointer is when it runs: Out is Grab for a caption that starts the loop on the press,
// and a point outside the drag rectangle for one that waits for the pointer to leave it first.
struct TCaptionDragFeeder {
  HWND Frame = nullptr;
  bool Press = true;
  TPoint Grab;
  TPoint Out;
  std::vector<TPoint> Steps;
  TPoint FrameEnd;
  // Whether the system's move loop ran on the test's thread (false when it did not come within
  // kWaitLimit of the press).
  std::atomic<bool> Looped{false};

  // Set by the test's side whenever that thread takes a step the feeder waits for; the thread's id.
  HANDLE Stepped = nullptr;
  DWORD Gui = 0;

  bool FrameAtEnd() const;
  // Has the test's thread send a mouse event (a move, with Flags) as it next takes a message.
  void Send(TPoint At, DWORD Flags);
  // Whether Done came true before the deadline. It is asked again each time the test's thread,
  // where the modal loop and the frame are, reports a step through Stepped; when none has come for
  // 50 ms, the pointer is sent to At again, in case a late report of an earlier position took its
  // place.
  bool ResendUntil(TPoint At, const std::function<bool()>& Done);
  static DWORD WINAPI Run(void* Param);
};

// Drags Feeder.Frame by its caption as Feeder says: the feeding thread runs while the calling
// thread (the frame's) handles messages, the system's move loop among them, until Done holds. Fails
// when the hooks or the thread cannot be made, when the move loop never ran, or when Done did not
// come within kWaitLimit (What names it). Returns once the feeding thread has ended.
[[nodiscard]] testing::AssertionResult DragCaption(TCaptionDragFeeder& Feeder, const char* What,
                                                   const std::function<bool()>& Done);
