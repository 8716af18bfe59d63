// Whether a window's scroll bar already shows a given state: a bar set again to what it shows is
// drawn again all the same, and under a visual style that costs milliseconds.
#pragma once

#include "WinApi.h"

// Whether Bar (SB_HORZ, SB_VERT) of Window shows Info's range, page and position.
bool ScrollBarShows(HWND Window, int Bar, const SCROLLINFO& Info);
