// This file implements the place of a top-level window as the program knows it, kept the one the
// display shows once a window manager has taken the window in.
//
// Wine learns where the window manager put a window from the display's configure events, and
// reads the window's place on the screen when it handles one, not when the event was made. The
// configure request Wine makes as it shows a window is answered by an event made before the window
// manager takes the window in; handled late on a loaded machine (Wine keeps a configure event back
// while property changes follow it, and the window manager sets many as it takes a window in), after
// the window manager has put the window in its frame but before it has moved the frame to its
// place, it tells Wine the window stands at the frame's first corner, (0, 0). A window manager that
// then places the frame where the window asked to be (openbox) sends no further event, and Wine
// hit-tests every click on the window as if it were at the corner: a click on "Oui" or "Ok" lands
// on the window beneath, or nowhere, until the window moves.
//
// So once a top-level window is shown, its place is asked again, as it is. The window manager
// handles the requests of a window in order, so it answers this one once it has framed and placed
// the window, with the place it gave it (a window manager that leaves a window where it is answers
// in a synthetic event, in screen coordinates, as the window-management conventions ask); and Wine
// drops the events made before the last request it sent, the late one among them.
//
// Asked where every top-level window of the program shows: the class library's windows
// (TWinControl) and the system's dialog boxes, which the class library follows from their
// creation (DialogFrame.h). A hook of the thread's sent messages would see them all too, but costs
// two requests to the Wine server for every message the thread sends.
#pragma once

#include "WinApi.h"

// Whether Wine hands a top-level window shown with these flags to the window manager (the
// display's window of a menu, a drop-down list or a hint is placed by the display alone).
bool WindowManagerPlaces(HWND Window, UINT ShowFlags);

// Asks again for the place of a window that has just changed as Changed says (WM_WINDOWPOSCHANGED),
// as it is, when that change showed it and the window manager places it: nothing moves.
void AskPlaceAgainOnceShown(HWND Window, const WINDOWPOS& Changed);
