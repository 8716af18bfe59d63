// This file implements TqvScreenCopy (see qvScreenCopy.h).
#include "qvScreenCopy.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "ScreenInfoDC.h"

namespace {

// A device context that shows 32-bit pixels: a window's, the screen's or a 32-bit bitmap's. Other
// depths and metafiles go through GDI as before.
bool Shows32BitPixels(HDC Target) {
  DWORD Kind = GetObjectType(Target);
  return (Kind == OBJ_DC || Kind == OBJ_MEMDC) && DeviceBitsPerPixel(Target) == 32;
}

// The rows of an image's bits in memory: where row 0 starts and how far on the next row starts
// (backwards in a bottom-up image). Asking for them flushes GDI's pending drawing, once.
class TRows {
 public:
  explicit TRows(TBitmap& Image) : FFirst(static_cast<std::uint8_t*>(Image.ScanLine(0))) {
    if (Image.Height() > 1) FStep = static_cast<std::uint8_t*>(Image.ScanLine(1)) - FFirst;
  }
  std::uint8_t* operator[](int Row) const { return FFirst + Row * FStep; }

 private:
  std::uint8_t* FFirst;
  std::ptrdiff_t FStep = 0;
};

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
  const TRows From(*Source), To(*FStrip);
  for (int Top = Rect.Top; Top < Rect.Bottom; Top += kStripRows) {
    // The strip's last copy out must be done before its pixels are written again.
    if (Top > Rect.Top) GdiFlush();
    const int Rows = std::min(kStripRows, Rect.Bottom - Top);
    for (int Row = 0; Row < Rows; ++Row) {
      const std::uint8_t* In = From[Top + Row] + 3 * Rect.Left;
      std::uint8_t* Out = To[Row];
      for (int X = 0; X < Width; ++X, In += 3, Out += 4) {
        Out[0] = In[0];
        Out[1] = In[1];
        Out[2] = In[2];
        Out[3] = 0;
      }
    }
    BitBlt(Target, Rect.Left, Top, Width, Rows, StripDC, 0, 0, SRCCOPY);
  }
}
