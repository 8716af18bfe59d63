// This file declares when the window manager showed a window of the program, in the program's
// terms: the moment on the scale of the keys' times, for the rule that no window takes a key typed
// before it showed (KeysTypedAhead.h); and the display's time of the program's messages.
#pragma once

#include "WinApi.h"

// Follows the showing of a top-level window that is about to show (ShowFlags: the flags of the
// change that shows it), when a window manager maps it: until it is forgotten, or shown again.
void FollowManagerShowing(HWND Window, UINT ShowFlags);
void ForgetManagerShowing(HWND Window);

// Whether a key press typed at KeyTime (its message's time) was typed before the window manager
// showed the window, or as it did, or within Reading milliseconds after: false for a window it does
// not show. Asked of the display when it has not said yet.
bool PressTypedBeforeTheManagerShowed(HWND Window, DWORD KeyTime, DWORD Reading = 0);

// A message's time (the tick count's scale) in the display's time, as reckoned from the difference
// the display driver keeps (learnt from the key presses found below), and back.
unsigned long DisplayTimeOf(DWORD MessageTime);
DWORD MessageTimeOf(unsigned long DisplayTime);
// The display's time of a key press typed at KeyTime: its own, when it gave it to a window followed
// (a round trip), reckoned otherwise.
unsigned long KeyPressDisplayTime(DWORD KeyTime);
