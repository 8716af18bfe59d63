/*
 * Reads the bar's current state and compares each field; a bar that cannot be read counts as
 * different.
 */
#include "ScrollBarState.h"

bool ScrollBarShows(HWND Window, int Bar, const SCROLLINFO& Info) {
  SCROLLINFO now{};
  now.cbSize = sizeof(now);
  now.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  return GetScrollInfo(Window, Bar, &now) && now.nMin == Info.nMin && now.nMax == Info.nMax &&
         now.nPage == Info.nPage && now.nPos == Info.nPos;
}
