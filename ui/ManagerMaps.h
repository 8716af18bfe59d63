// This file declares what the display tells the program of the window manager's showing of its
// windows: when the window manager mapped a window of the display, in the display's own time (the
// time the display gives the keys typed), and the clicks on its windows the window manager holds
// while the keys typed after them go on. Compiled without the Windows API, whose names Xlib's
// clash with (ManagerShowing.h turns it into the program's terms).
#pragma once

namespace ManagerMaps {

// Follows a window of the display from now on, until Forget (its map, and the key presses it is
// given): true when a window manager manages the display and the window is one it maps (not one the program's display driver maps by itself,
// a menu's or a list's). Called before the window is asked to show: the display has the request
// to be told before the window manager can map it.
bool Follow(unsigned long Window);
void Forget(unsigned long Window);

enum class TShown { NotYet, Shown, NotFollowed };
// Whether the window manager has shown a followed window, as the display has told so far, and
// when (Time, in the display's time): the first moment the display stamped once the window was
// mapped (the window manager's own mark of the window's state, set as it maps it, or the display's
// time asked for then). With Ask, what the display has not sent yet is asked for first: NotYet
// then means it had not shown it when asked.
TShown ShownAt(unsigned long Window, bool Ask, unsigned long& Time);

// The display's time now (asked of it: a round trip), or 0 without a display.
unsigned long Now();

// When a key press given to a followed window was typed, in the display's time: among the last
// presses the display gave those windows, the one whose time is nearest Guess (the display's time
// the program reckons for it), within a tenth of a second. False when there is none: the key went to
// a window not followed. Asked after the program read the key, so the display has sent its press.
bool PressTypedAt(unsigned long Guess, unsigned long& Time);

// A press on a window the window manager manages goes to the window manager first (openbox focuses
// and raises the window, then passes the press on), while the display hands on at once the keys
// typed after it. The display tells the program of each press and release of the pointer's buttons
// as it takes them, whatever holds them back (raw events: no round trip to read them), and the
// program says when it was given one (ButtonGiven).
//
// Whether a press or release of a button made no more than Within before Time nor more than After
// after it (the display's time) may be one the program has not been given yet: one whose window is
// not known yet counts. Reads only what the display has sent: a key asks it first, cheaply.
bool ButtonNotGivenNear(unsigned long Time, unsigned long Within, unsigned long After);
// Whether a press or release of a button on a window the program follows, made at or before Time and
// no more than Within before it, has not been given to the program: First, the moment the earliest
// was made. A press's window is where the pointer is when this asks (a round trip or a few).
bool ButtonNotGivenBefore(unsigned long Time, unsigned long Within, unsigned long& First);
// The program was given a press (or a release) made at Time or before: every one made so far is.
void ButtonGiven(bool Press, unsigned long Time);

}  // namespace ManagerMaps
