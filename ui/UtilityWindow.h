// This file implements utility windows: hidden windows whose messages go to a method of an object
// (timers, releasers, system notifications), not to a control.
#pragma once

#include "WinApi.h"

#include "Controls.h"

// A hidden message-only window whose every message is passed to Method; the method calls
// DefWindowProcA for the messages it does not handle. An exception raised in it goes to the
// application's handler. It hears what is posted or sent to it and its timers, but no broadcast,
// and it cannot own other windows; it costs no window of the display server.
HWND AllocateHWnd(TWndMethod Method);
// The same as a hidden top-level window, for a method whose window owns popups, menus or dialogs.
HWND AllocateTopLevelHWnd(TWndMethod Method);
void DeallocateHWnd(HWND Wnd);

// The system's changes broadcast to top-level windows (system colours, visual style, settings),
// heard through the application's window and passed to every listener in turn: a listener needs
// no window of its own. The result a listener sets is not used.
void AddSystemChangeListener(TWndMethod Method);
void RemoveSystemChangeListener(TWndMethod Method);
// The window that hears them (the application's, made when needed).
HWND SystemChangeWindow();
// Called by the application's window with each message it receives.
void NotifySystemChangeListeners(const TMessage& Message);
