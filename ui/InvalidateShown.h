// This file implements the invalidation of a window that shows: the library's windows and grids
// mark their areas to paint through it.
#pragma once

#include "WinApi.h"

// Marks Rect of Window (its whole client area when null) to be painted, when the window shows
// (visible, and its parents too). A window that shows nowhere keeps no region to paint: the window
// system drops the region and paints the window whole once it shows, so asking would cost a
// request to the wine server for nothing (a window's invalidations while its form is made, hidden).
void InvalidateShownWindow(HWND Window, const RECT* Rect, bool Erase);
