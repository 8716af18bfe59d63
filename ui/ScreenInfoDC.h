// This file implements the device context that answers questions about the screen.
#pragma once

#include "WinApi.h"

// A device context of the display, made once and kept for the process: it answers what the
// screen's would (resolution, colour depth, nearest colours, text metrics), without asking the
// wine server for a window's device context at each question as GetDC does. Never released.
HDC ScreenInfoDC();
