// This file implements TqvScreenCopy: the copy of a rectangle of the grid's 24-bit off-screen
// bitmap to a device context of 32 bits per pixel (the usual screen). GDI converts 24-bit pixels
// to 32 bits one by one, which for a screen-sized rectangle cost more than painting it; the
// rows are converted here into a small 32-bit strip instead, which then goes out unconverted.
// The pixels shown are the same either way.
#pragma once

#include <memory>

#include "Graphics.h"
#include "WinApi.h"

class TqvScreenCopy {
 public:
  // Copies Rect of Source to the same place of Target, as BitBlt with SRCCOPY does.
  void Copy(HDC Target, TBitmap* Source, const TRect& Rect);

 private:
  // Rows converted before each copy out: the strip stays small whatever the grid's size.
  static constexpr int kStripRows = 32;
  // A 32-bit image kStripRows high, as wide as the widest rectangle copied so far.
  std::unique_ptr<TBitmap> FStrip;
};
