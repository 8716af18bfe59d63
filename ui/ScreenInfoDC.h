// This file implements the device context that answers questions about the screen.
#pragma once

#include "WinApi.h"

// A device context of the display, made once and kept for the process: it answers what the
// screen's would (resolution, colour depth, nearest colours, text metrics), without asking the
// wine server for a window's device context at each question as GetDC does. Never released.
HDC ScreenInfoDC();

// The screen's colour depth in bits per pixel (BITSPIXEL times PLANES). Asked once and kept: the
// program runs on one display and never changes its mode, so the depth stays what it was at the
// first question for the process's life; each question to a context of the display checks the
// display's settings with the wine server (three requests).
int ScreenBitsPerPixel();

// The colour depth of DC: the screen's for a context of the display (a window's, the screen's, a
// memory context made like them, whatever bitmap is selected in it, answers with the display's),
// asked of the context itself for any other device (a printer's). 0 for a null context.
int DeviceBitsPerPixel(HDC DC);

// A bitmap of Width x Height pixels in the format CreateCompatibleBitmap(Like, ...) gives: on a
// 32-bit screen, for a context of the display that is not a memory context, a 32-bit DIB section
// (the same pixels, but neither made nor selected into a memory context with a check of the
// display's settings, as a device-dependent bitmap is); CreateCompatibleBitmap's own otherwise.
HBITMAP CreateScreenLikeBitmap(HDC Like, int Width, int Height);
