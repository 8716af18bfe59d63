// This file implements the tests' questions to the display server about its windows (the window the
// window manager names active, the window with the keyboard, the window manager's stacking), and the
// keyboard held there, over a connection of their own: the waits ask them every few milliseconds,
// where a command run for each (a process started, a connection made) took more processor time than
// the program under test. Compiled without the Windows API, whose names Xlib's clash with.
#pragma once

#include <functional>
#include <vector>

namespace DisplayServer {

// The window _NET_ACTIVE_WINDOW of the root window names (0: none, or no display).
unsigned long ActiveWindow();
// The window that has the display server's keyboard focus (0: none, or no display).
unsigned long FocusWindow();
// _NET_CLIENT_LIST_STACKING of the root window: the managed windows, the lowest first.
std::vector<unsigned long> Stacking();
// Whether a window manager manages the display: the window _NET_SUPPORTING_WM_CHECK of the root
// window names is there.
bool ManagerRunning();
// Where a window is on the screen, as the display server has it: its top-left corner in the root
// window's coordinates and its size (false: no such window, or no display).
bool RootGeometry(unsigned long Window, int& X, int& Y, int& Width, int& Height);
// The keyboard held by the server, as a window manager's synchronous grab holds it: the keys typed
// meanwhile (through the display, xdotool's) wait in the server, each with the moment it was typed,
// and go on to the window that has the keyboard once it is released, as keys still on their way
// from a loaded display do. False when the keyboard could not be held (another client holds it).
bool HoldKeyboard();
void ReleaseKeyboard();

// The window manager held: its process stopped, so that a window the program shows meanwhile is
// mapped only once it is let go, as a busy window manager maps it late. False when the window
// manager's process is not known (openbox names it on the root window) or could not be stopped.
bool HoldWindowManager();
void ReleaseWindowManager();
// Whether the display shows a window: mapped, and its frame too.
bool Viewable(unsigned long Window);
// The display's time now (a round trip): the time the display gives the keys typed.
unsigned long Now();
// Waits, without handling any message, until the display's time has reached Time (a key typed a
// measured time before something happens, by the display's clock): the display's time then read,
// or 0 when it had not reached Time within Limit milliseconds.
unsigned long AwaitTime(unsigned long Time, int Limit);
// Follows a window from now on: the moments of the key presses it is given, and when the window
// manager maps it (the moment it marks the window's state as it does, WM_STATE).
void Follow(unsigned long Window);
// The moments of the key presses given to the followed windows since they were followed, in order.
std::vector<unsigned long> KeyPressTimes();
// Whether the window manager has mapped a followed window since it was followed, and when.
bool MappedAt(unsigned long Window, unsigned long& Time);
// A key pressed and let go through the display's test extension at once, from this connection
// (keysym name: "Return", "n"), with nothing started between the decision and the key: the display
// has it once this returns.
void PressKey(const char* Name);
// Whether the display shows a window (mapped, and its frame too), asked on a connection of the
// asker's own.
using TViewable = std::function<bool(unsigned long Window)>;
// The left button clicked at a point of the display, then keys (keysym names: "Down", "Return") each
// pressed and let go, the first once Ready holds (polled without rest on the caller's thread: it may
// ask Viewable) and each KeysApart milliseconds after the one before: a click and keys in one burst,
// as the operator's hand makes them whatever the program does meanwhile. Through the display's test
// extension, from a connection of the call's own (any thread may call it); the display has them all
// once this returns. False when Ready did not hold within Limit milliseconds (no key typed).
bool ClickThenKeys(int X, int Y, const std::vector<const char*>& Keys, int KeysApart,
                   const std::function<bool(const TViewable& Viewable)>& Ready, int Limit);

}  // namespace DisplayServer
