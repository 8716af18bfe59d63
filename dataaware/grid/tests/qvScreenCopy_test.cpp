// Tests of TqvScreenCopy: what it puts on a 32-bit or 16-bit device context is what GDI's own
// copy of the same rectangle puts there, for rectangles off the origin, across its strips and
// wider than any copied before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "qvScreenCopy.h"

namespace {

constexpr int kWidth = 101, kHeight = 75;

// A 24-bit image where neighbouring pixels and rows differ in every channel.
std::unique_ptr<TBitmap> Pattern() {
  auto Image = std::make_unique<TBitmap>();
  Image->SetPixelFormat(pf24bit);
  Image->SetSize(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    auto* Row = static_cast<std::uint8_t*>(Image->ScanLine(y));
    for (int x = 0; x < kWidth; ++x) {
      Row[3 * x] = std::uint8_t(x * 7 + y);
      Row[3 * x + 1] = std::uint8_t((y * 13) ^ x);
      Row[3 * x + 2] = std::uint8_t(x * y + 91);
    }
  }
  return Image;
}

// A target of the given format, every pixel the same colour that the pattern's copy replaces.
std::unique_ptr<TBitmap> Target(TPixelFormat Format) {
  auto Image = std::make_unique<TBitmap>();
  Image->SetPixelFormat(Format);
  Image->SetSize(kWidth, kHeight);
  Image->Canvas()->Brush()->SetColor(TColor(RGB(0x5A, 0xA5, 0x3C)));
  Image->Canvas()->FillRect(TRect(0, 0, kWidth, kHeight));
  return Image;
}

// Pixels where the two images' colours differ.
int Differences(TBitmap& A, TBitmap& B) {
  int Count = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (A.Canvas()->Pixels(x, y) != B.Canvas()->Pixels(x, y)) ++Count;
  return Count;
}

}  // namespace

TEST(QvScreenCopy, PutsThePixelsGdisCopyPutsWhateverTheRectangle) {
  struct Case {
    const char* What;
    TRect Rect;
  };
  // In this order on one copier: its strip grows from the first rectangle's width.
  const Case Cases[] = {
      {"narrow, within one strip", TRect(3, 2, 14, 9)},
      {"wider, off the origin, across three strips", TRect(5, 1, 98, 71)},
      {"exactly one strip high", TRect(0, 10, kWidth, 42)},
      {"one row over a strip", TRect(1, 20, 60, 53)},
      {"the whole image", TRect(0, 0, kWidth, kHeight)},
      {"one pixel", TRect(kWidth - 1, kHeight - 1, kWidth, kHeight)},
      {"past the image's edge, clipped as GDI clips", TRect(90, 60, kWidth + 20, kHeight + 20)},
      {"empty", TRect(10, 10, 10, 40)},
  };
  std::unique_ptr<TBitmap> Source = Pattern();
  for (TPixelFormat Format : {pf32bit, pf16bit}) {
    TqvScreenCopy Copier;
    for (const Case& C : Cases) {
      SCOPED_TRACE(std::string(C.What) + (Format == pf32bit ? ", 32 bits" : ", 16 bits"));
      std::unique_ptr<TBitmap> Copied = Target(Format), Expected = Target(Format);
      Copier.Copy(Copied->Canvas()->Handle(), Source.get(), C.Rect);
      BitBlt(Expected->Canvas()->Handle(), C.Rect.Left, C.Rect.Top, C.Rect.Width(), C.Rect.Height(),
             Source->Canvas()->Handle(), C.Rect.Left, C.Rect.Top, SRCCOPY);
      EXPECT_EQ(Differences(*Copied, *Expected), 0);
      // The pattern really landed at the rectangle's far corner (two copies that did nothing would
      // agree too).
      if (!C.Rect.IsEmpty()) {
        int X = std::min(C.Rect.Right, kWidth) - 1, Y = std::min(C.Rect.Bottom, kHeight) - 1;
        EXPECT_NE(Copied->Canvas()->Pixels(X, Y), Target(Format)->Canvas()->Pixels(X, Y));
      }
    }
  }
}
