// This file declares when the window manager showed a window of the program, in the program's
// terms: the moment on the scale of the keys' times, for the rule that no window takes a key typed
// before it showed (KeysTypedAhead.h).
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
