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
// Text typed through the display server (ASCII): sent, not waited for.
void DisplayType(const std::string& Text);
// The left button clicked at a point of the screen through the display server, the pointer moved
// there first, as the operator's mouse clicks (the window manager sees the click): sent, not
// waited for. The point is the program's (CentreOf, OnScreen): when the program's top-level window
// there is not where the display shows it (DisplayPlacesAsProgram), the window is placed again
// first and the point moved with it, so that the click lands on what the program meant.
void DisplayClick(TPoint ScreenPos);
// Whether the display shows a top-level window of the program where the program has it. Wine learns
// a window's place from the display's configure events, reading their position when it handles
// them: a loaded machine that handles one late, once the window manager has framed the window but
// before it has placed the frame, leaves Wine sure the window stands at the frame's first corner
// while the display shows it where it was asked, and nothing tells Wine otherwise until the window
// moves. A click, the operator's too, is then hit-tested at the wrong place. True when the display
// has no window of its own for it or its layout is not one compared here.
bool DisplayPlacesAsProgram(HWND Window);
// Asks the window manager to place a top-level window where the display shows it, which it tells
// Wine in a configure event of its own, and waits until the program has it there (without handling
// input). The failure tells both places.
[[nodiscard]] testing::AssertionResult DisplayPlacesAgain(HWND Window);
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
