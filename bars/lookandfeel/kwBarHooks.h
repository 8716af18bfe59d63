// This file implements the thread hooks of the bar library, shared by every bar manager of the
// GUI thread: the keyboard hook sends keys to the active bar or menu window, opens the main menu
// when Alt (or F10) is pressed and released alone, opens the popup menu linked to the focused
// control (the context-menu key, Shift+F10), and runs shortcuts and Alt accelerators of the bars
// from any focused control, a key routine behind the filter of the keys typed before their window
// showed (KeysTypedAhead.h), which it sees only once the filter let them through; the mouse hook
// closes the open menus when a click lands outside them and opens the popup menu linked to a
// control on a right click. The messages of a form reach its
// manager, and the frame's manager hears when its MDI children change, from the window procedure
// of the class library's windows; a change of the active window that a window of the thread
// outside the library takes part in (a message box, a common dialog), told beforehand by the
// computer-based-training hook, installs the window-procedure hook until that change is over, and
// the hook then hands every message over instead. The first manager installs the hooks, the last
// one removes them, with the shared hint window.
#pragma once

#include "WinApi.h"
#include "kwBarTypes.h"

void InstallBarHooks(TkwBarManager* Manager);
void RemoveBarHooks(TkwBarManager* Manager);
// Whether the hooks are installed (the keyboard hook's routine among the key routines).
bool BarHooksInstalled();
// The mouse hook (nullptr when not installed).
HHOOK BarMouseHook();
// The hook told of each change of the active window (nullptr when not installed).
HHOOK BarActivationHook();
// Whether the window-procedure hook is installed now (only while a change of the active window
// that a window outside the library takes part in is going on).
bool BarWindowProcHookInstalled();

// The keyboard hook's routine for a key the hook did not see (an in-place editor hands on its
// system keys): nothing is chained. AltAlone: the key is the release of an Alt pressed alone,
// which opens the main menu.
void HandBarKey(WPARAM Key, LPARAM Info, bool AltAlone);

// While set, the keyboard hook still handles keys but swallows none.
extern bool BarHooksSuspended;
// While set, every key is swallowed.
extern bool BarKeyboardBlocked;
