// This file implements the watcher of the class library's windows: one function that sees every
// message those windows receive.
#pragma once

#include "WinApi.h"

// Called by the window procedure of the library's windows before the control sees the message;
// it lets nothing leave it. The bar library hands a form's messages to its manager this way: a
// thread's call-window-procedure hook would do the same for every window, but under Wine it costs
// requests to the wine server for every message sent. One watcher at a time; nullptr removes it.
// Returns the previous one.
using TWindowMessageWatcher = void (*)(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
TWindowMessageWatcher SetWindowMessageWatcher(TWindowMessageWatcher Watcher);
