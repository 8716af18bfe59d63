// This file implements a drag of a window's caption by the real mouse, for tests where the system
// moves the window in its own modal loop on the test's thread: another thread decides the input,
// waiting on what the test's thread does (hooks there wake it) rather than for a time, and the
// test's thread sends it as it handles the feeder's requests.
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

  // What the feeder saw, for the test's verdict. Looped: the system's move loop ran on the test's
  // thread (false when it did not come within kWaitLimit of the press). Released: the test's thread
  // sent the release. LoopsEnded: the drag's loops (the wait for the pointer to leave the drag
  // rectangle, the system's move loop) let the test's thread go within kWaitLimit of the release;
  // when they did not, the release is sent again until they do, so that the test fails rather than
  // hangs.
  std::atomic<bool> Looped{false};
  std::atomic<bool> Released{false};
  std::atomic<bool> LoopsEnded{false};

  // Set by DragCaption: the event the test's side sets whenever that thread takes a step the feeder
  // waits for, the window of the test's thread that sends the events the feeder asks for, and the
  // thread's id.
  HANDLE Stepped = nullptr;
  HWND Requests = nullptr;
  DWORD Gui = 0;

  bool FrameAtEnd() const;
  // Whether the test's thread is in one of the drag's loops: the system's move loop, or a loop
  // that holds the mouse for the frame.
  bool InDragLoops() const;
  // Has the test's thread send a mouse event (a move, with Flags) as it next looks at its
  // messages, whatever loop it is in and whatever messages that loop takes: the request is a sent
  // message, which every look at the queue handles first.
  void Send(TPoint At, DWORD Flags);
  // Whether Done came true within kWaitLimit. It is asked again each time the test's thread, where
  // the modal loop and the frame are, reports a step through Stepped, and every 50 ms; when no step
  // has come for 50 ms, the event (At, Flags) is sent again, in case a late report of an earlier
  // position took the place of a move.
  bool ResendUntil(TPoint At, DWORD Flags, const std::function<bool()>& Done);
  // The same without sending anything.
  bool AwaitState(const std::function<bool()>& Done) const;
  static DWORD WINAPI Run(void* Param);
};

// Drags Feeder.Frame by its caption as Feeder says: the feeding thread runs while the calling
// thread (the frame's) handles messages, the drag's loops among them, until Done holds. Fails when
// the hooks, the request window or the thread cannot be made, when the move loop never ran, when
// the release was never sent or did not end the drag's loops, or when Done did not come within
// kWaitLimit (What names it). Returns once the feeding thread has ended.
[[nodiscard]] testing::AssertionResult DragCaption(TCaptionDragFeeder& Feeder, const char* What,
                                                   const std::function<bool()>& Done);
