// This file implements the invalidation of a window that shows: the library's windows and grids
// mark their areas to paint through it.
#pragma once

#include "WinApi.h"

// Marks Rect of Window (its whole client area when null) to be painted, when the window shows
// (visible, and its parents too). A window that shows nowhere keeps no region to paint: the window
// system drops the region and paints the window whole once it shows, so asking would cost a
// request to the wine server for nothing (a window's invalidations while its form is made, hidden).
void InvalidateShownWindow(HWND Window, const RECT* Rect, bool Erase);

// SWP_DEFERERASE when Window's move or resize has nothing to erase at once, 0 otherwise. The system
// follows a move that changes a window's place or size with an erase of the window's parent (of the
// window itself at the top level), a request to the wine server even when that parent shows
// nowhere: a window that does not show keeps no region to erase, and paints whole once it shows.
inline UINT DeferEraseWhileHidden(HWND Window) {
  HWND erased = GetAncestor(Window, GA_PARENT);
  if (!erased || erased == GetDesktopWindow()) erased = Window;
  return IsWindowVisible(erased) ? 0 : SWP_DEFERERASE;
}
