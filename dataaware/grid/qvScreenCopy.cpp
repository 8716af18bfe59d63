// This file implements TqvScreenCopy (see qvScreenCopy.h).
#include "qvScreenCopy.h"

#include <algorithm>
#include <cstdint>

namespace {

// A device context that shows 32-bit pixels: a window's, the screen's or a 32-bit bitmap's. Other
// depths and metafiles go through GDI as before.
bool Shows32BitPixels(HDC Target) {
  DWORD Kind = GetObjectType(Target);
  return (Kind == OBJ_DC || Kind == OBJ_MEMDC) && GetDeviceCaps(Target, BITSPIXEL) == 32;
}

}  // namespace

void TqvScreenCopy::Copy(HDC Target, TBitmap* Source, const TRect& Rect) {
  if (Rect.IsEmpty()) return;
  HDC SourceDC = Source->Canvas()->Handle();
  bool Inside = Rect.Left >= 0 && Rect.Top >= 0 && Rect.Right <= Source->Width() && Rect.Bottom <= Source->Height();
  if (Source->BitsPerPixel() != 24 || !Inside || !Shows32BitPixels(Target)) {
    BitBlt(Target, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), SourceDC, Rect.Left, Rect.Top, SRCCOPY);
    return;
  }
  const int Width = Rect.Width();
  if (!FStrip) {
    FStrip = std::make_unique<TBitmap>();
    FStrip->SetPixelFormat(pf32bit);
  }
  // Every pixel copied out is written first: fresh memory will do.
  if (FStrip->Width() < Width) FStrip->AllocateImage(Width, kStripRows);
  HDC StripDC = FStrip->Canvas()->Handle();
  for (int Top = Rect.Top; Top < Rect.Bottom; Top += kStripRows) {
    const int Rows = std::min(kStripRows, Rect.Bottom - Top);
    for (int Row = 0; Row < Rows; ++Row) {
      const auto* From = static_cast<const std::uint8_t*>(Source->ScanLine(Top + Row)) + 3 * Rect.Left;
      auto* To = static_cast<std::uint8_t*>(FStrip->ScanLine(Row));
      for (int X = 0; X < Width; ++X, From += 3, To += 4) {
        To[0] = From[0];
        To[1] = From[1];
        To[2] = From[2];
        To[3] = 0;
      }
    }
    BitBlt(Target, Rect.Left, Top, Width, Rows, StripDC, 0, 0, SRCCOPY);
  }
}
