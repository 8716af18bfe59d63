// This file declares what the program's windows do with the keys typed before they show: a box
// that asks or tells drops those still queued as it opens, no window takes a key typed before it
// showed, however late the key reaches the program, and what acts on a key wherever it goes (a menu
// bar, a grid passing keys on) sees only the keys the filter lets through.
#pragma once

#include "WinApi.h"

// Takes out of the thread's queue, unread, the keys typed so far: the presses and releases the
// display has sent (asking for them has its pending events read), and the characters and keys
// posted for them (by TranslateMessage, by a grid passing a key on). The thread's keyboard state
// follows them as they go. A box that asks or tells (the message boxes, the input box) calls it as
// it opens, whoever opens it, and so does any modal run that a run of work opens (TModalRun): it
// reads only the keys typed once it shows. Clicks stay queued.
void DropKeysTypedAhead();

// Takes the next key out of the thread's queue without handling it, as the drop above and a
// handler's pump during a run of work take theirs: the filter still keeps out a key typed before
// its window showed, but no key routine (below) sees it, and the release and the repeats of a press
// taken so are kept out when they come. False when no key is queued.
bool TakeKeyAside(MSG& Msg);

// --- A window takes no key typed before it showed ------------------------------------------------
//
// A window shows to the operator once the program has drawn it: the keys typed before (a key meant
// for the window under it, or for the work that opened it) are not for it, whenever they reach the
// program. Each key is judged by its message's time, the moment the display took it, against the
// moment the window it goes to (the top-level window or MDI child that holds the focused control)
// was drawn: the end of its last paint once shown, up to the moment the thread had nothing left to
// paint. Until then a key for it is kept out. A key kept out reaches nothing, nor do the release
// and the repeats of its press.
//
// A window the window manager maps shows once it has mapped it, not before, however early the
// program drew it: a key typed before the window manager's map, as the display tells it
// (ManagerShowing.h), is kept out too.
//
// A box that asks or tells (a message box, the input box) takes no key press typed before the
// operator can have read it either: none typed within kBoxReadingTime of its showing, drawn and
// mapped. Such a key was typed with what came before the box (a click and keys in one burst, the
// machine showing the box between them), and Return would take its default button unread.
//
// What the windows' procedures tell (the class library's, and the one that follows the system's
// dialog boxes): a form or a system dialog box that was hidden starts to show (ShowFlags: the flags
// of the change that shows it, told before it is made), a window has painted, a window is gone. The
// loops tell when the thread has nothing left to paint (the application's idle pass, the end of the
// handlers' pump).
void NoteWindowShowing(HWND Window, UINT ShowFlags);
void NoteWindowPainted(HWND Window);
void NoteWindowGone(HWND Window);
void NoteNothingLeftToPaint();

// The next window the thread starts to show while the object lives is a box that asks or tells
// (the class library's modal entry opening a message box or the input box).
class TBoxShowing {
 public:
  TBoxShowing();
  ~TBoxShowing();
  TBoxShowing(const TBoxShowing&) = delete;
  TBoxShowing& operator=(const TBoxShowing&) = delete;

 private:
  bool FOuter;
};
// Milliseconds within which no operator reads a box that has just shown and answers it: a simple
// reaction to a light takes some 200 ms, reading a question longer.
constexpr DWORD kBoxReadingTime = 250;

// Installs, once for the calling thread, the filter through which every message loop of the thread
// takes its keys (the class library's, the system's boxes, dialogs and menus, the handlers' pump):
// a key kept out comes out of the queue as a message that means nothing.
void KeepKeysFromWindowsShownLater();

// --- What acts on a key wherever it goes -----------------------------------------------------------
//
// A key routine acts on the keys of the thread before the window they go to handles them, as a
// keyboard hook would: the menu bars' open menus, accelerators and shortcuts, a grid passing a key
// on to its grid. It runs behind the filter: the filter calls it for each press and release typed
// that a loop takes and that the filter lets through, with the key's virtual-key code and key data
// as a keyboard hook gets them, before the loop handles the key; true swallows the key (the loop
// gets a message that means nothing, and no routine after it sees it). Never for a key kept out,
// taken aside, or posted by the program. The routines run in the order of their rank (an open menu
// takes every key before a control does), in the order added within a rank. A keyboard hook runs
// before the filter, on every key however long before its window it was typed: what it did (a menu
// opened over a preview, a key posted again to a grid with a new time, which then passed the
// filter) could not be undone.
using TKeyRoutine = bool (*)(WPARAM Key, LPARAM Info);
enum class TKeyRoutineRank { Menus, Controls };
void AddKeyRoutine(TKeyRoutine Routine, TKeyRoutineRank Rank);
void RemoveKeyRoutine(TKeyRoutine Routine);
