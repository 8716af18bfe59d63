// This file implements the account a GUI test gives of the program when what it waits for does not
// come: the conditions the test thread awaits, the program's windows (class, caption, visibility,
// activation, focus), its modal runs and run of work, the input waiting in its queue, what the
// window manager holds when the windows are on the display, and what a test program adds of its
// own. Every wait of the test support appends it to its failure, and the watch that stops a case
// that runs past its time prints it, so that a red run says what the program was doing.
#pragma once

#include "WinApi.h"

#include <functional>
#include <string>

// The account, as lines of text, each ended by a line feed. On the test thread (the one whose
// windows the tests drive) it tells everything above; from another thread it tells what the
// system gives without a message to the windows (their classes, captions and states, the thread's
// active and focused window and its loops) and the conditions awaited.
std::string ProgramState();
// The account given from another thread (the watch) of the test thread Thread, whose loop may be
// stuck: what the system tells of its windows and loops, and the conditions awaited.
std::string ProgramStateOf(DWORD Thread);

// Adds a part of the test program's own to every account made on the test thread, while the object
// lives: Describe gives its lines (empty: nothing to say). Made and freed on the test thread.
class TStateReport {
 public:
  explicit TStateReport(std::function<std::string()> Describe);
  ~TStateReport();
  TStateReport(const TStateReport&) = delete;
  TStateReport& operator=(const TStateReport&) = delete;

 private:
  std::function<std::string()> FDescribe;
};

// Names a condition the test thread waits for while the object lives, for the account: waits nest
// (a step awaited from inside the loop of a box that another wait opened), and a wait that goes on
// in the message loop (a step run when its condition holds) lives as long as it is pending.
class TAwaiting {
 public:
  explicit TAwaiting(std::string What);
  ~TAwaiting();
  TAwaiting(const TAwaiting&) = delete;
  TAwaiting& operator=(const TAwaiting&) = delete;

 private:
  unsigned FId;
};

// The conditions awaited now, the outermost first, each with the time it has been awaited: one
// line each. Safe from any thread.
std::string AwaitedNow();
