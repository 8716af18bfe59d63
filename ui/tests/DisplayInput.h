// This file implements what the tests run under a window manager use of the display itself: keys
// typed through the display server, as the operator's keyboard types them (to the window the
// window manager gave the keyboard, not into the program's own input queue), and the windows the
// window manager and the server hold active and focused.
#pragma once

#include <string>

#include "WinApi.h"

// The display's window of a top-level window of the program (0: none, or no display of its own:
// a virtual desktop).
unsigned long DisplayWindowOf(HWND Window);
// The window the window manager names active on the root window (_NET_ACTIVE_WINDOW; 0: none).
unsigned long ManagerActiveWindow();
// The window that has the display server's keyboard focus (0: none).
unsigned long DisplayFocusWindow();
// Asks the window manager to activate the window, as a click on it does.
void DisplayActivate(HWND Window);
// Keys pressed through the display server, in xdotool's names ("Return", "alt+f", "F8",
// "BackSpace"): sent, not waited for (the caller waits for what they do).
void DisplayKeys(const std::string& Keys);
// Text typed through the display server (ASCII): sent, not waited for.
void DisplayType(const std::string& Text);
// The shown dialog box of the calling thread (a message box, the input dialog), or nullptr.
HWND ShownDialog();
