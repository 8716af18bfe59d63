// This file implements what the tests run under a window manager use of the display itself: keys
// typed and clicks made through the display server, as the operator's keyboard and mouse make them
// (seen by the window manager, the keys to the window it gave the keyboard, not put into the
// program's own input queue), the windows the window manager and the server hold active and
// focused, and the order the window manager stacks them in.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Forms.h"
#include "WinApi.h"

// The display's window of a top-level window of the program (0: none, or no display of its own:
// a virtual desktop).
unsigned long DisplayWindowOf(HWND Window);
// The window the window manager names active on the root window (_NET_ACTIVE_WINDOW; 0: none).
unsigned long ManagerActiveWindow();
// The window that has the display server's keyboard focus (0: none).
unsigned long DisplayFocusWindow();
// What the window manager was told of a top-level window of the program (its type, its state, the
// window it is transient for), as xprop prints it: for a failure's message.
std::string ManagerHintsOf(HWND Window);
// Waits until the window manager names the window active and the display gives its window the
// keyboard; the failure tells what the window manager was told of the window.
[[nodiscard]] testing::AssertionResult ManagerActivates(HWND Window);
// Asks the window manager to activate the window, as a click on it does.
void DisplayActivate(HWND Window);
// The same, asked again until the window manager names the window active and the display gives it
// the keyboard: on a loaded machine a request made while the manager is still taking the window in
// is lost.
[[nodiscard]] testing::AssertionResult DisplayActivated(HWND Window);
// Keys pressed through the display server, in xdotool's names ("Return", "alt+f", "F8",
// "BackSpace"): sent, not waited for (the caller waits for what they do).
void DisplayKeys(const std::string& Keys);
// Keys pressed and let go one by one through the display server, in xdotool's commands
// ("keydown ctrl keydown z keyup ctrl keyup z"): a modifier let go before the key it held, or a key
// held down on its own. Sent, not waited for.
void DisplayKeyEvents(const std::string& Events);
// Text typed through the display server (ASCII): sent, not waited for.
void DisplayType(const std::string& Text);
// The left button clicked at a point of the screen through the display server, the pointer moved
// there first, as the operator's mouse clicks (the window manager sees the click): sent, not
// waited for. The point is the program's (CentreOf, OnScreen), which is the display's once the
// program's top-level window there is where the display shows it: that is checked first
// (DisplayPlacesAgree), a failure of the case otherwise.
void DisplayClick(TPoint ScreenPos);
// The left button pressed at a point of the screen, the pointer moved to another with the button
// held, and the button let go there, through the display server (a scroll bar's thumb dragged);
// the point checked as DisplayClick checks it. Sent, not waited for.
void DisplayDrag(TPoint From, TPoint To);
// The left button clicked at a point of the display, as the operator clicks what the display shows,
// whatever the program believes of its windows: sent, not waited for.
void DisplayClickOnScreen(TPoint DisplayPos);
// Whether the display shows a top-level window of the program where the program has it: a click,
// the operator's too, is hit-tested where the program has the window. True when the display has no
// window of its own for it or its layout is not one compared here.
bool DisplayPlacesAsProgram(HWND Window);
// Waits until the display shows a top-level window where the program has it, the display's events
// read meanwhile but no input handled (a window shown a moment ago is still being placed by the
// window manager); the failure tells both places.
[[nodiscard]] testing::AssertionResult DisplayPlacesAgree(HWND Window);
// The centre of a window (a control, a button of a system box) where the display shows it: its
// place within its top-level window, from where the display shows that, whatever the program
// believes of it.
TPoint DisplayCentreOf(HWND Control);
// The same on a point of a form that a modal window disables, waited for until the form is told
// of the press (its cursor asked for with the click refused). The window manager passes a click on
// to the window once it has done what the click makes it do (focus, raise), so what it made of the
// click is in place by then.
[[nodiscard]] testing::AssertionResult DisplayClickOnDisabled(TCustomForm* Form, TPoint ScreenPos);
// The windows the window manager manages, in the order it stacks them, the lowest first
// (_NET_CLIENT_LIST_STACKING).
std::vector<unsigned long> ManagerStacking();
// Whether the window manager stacks the window Upper above the window Lower (the failure lists
// its stacking).
[[nodiscard]] testing::AssertionResult ManagerStacksAbove(HWND Upper, HWND Lower);
// The shown dialog box of the calling thread (a message box, the input dialog), or nullptr.
HWND ShownDialog();
// The same once the operator can have read it: the active window (for the window manager too, on
// the display's own windows), first seen so more than kBoxReadingTime ago (KeysTypedAhead.h): a box
// that asks or tells takes no key typed sooner. nullptr before; asked again and again by a wait.
HWND ReadableDialog();
