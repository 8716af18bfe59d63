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
std::unique_ptr<TBitmap> Pattern(int Width = kWidth, int Height = kHeight) {
  auto Image = std::make_unique<TBitmap>();
  Image->SetPixelFormat(pf24bit);
  Image->SetSize(Width, Height);
  for (int y = 0; y < Height; ++y) {
    auto* Row = static_cast<std::uint8_t*>(Image->ScanLine(y));
    for (int x = 0; x < Width; ++x) {
      Row[3 * x] = std::uint8_t(x * 7 + y);
      Row[3 * x + 1] = std::uint8_t((y * 13) ^ x);
      Row[3 * x + 2] = std::uint8_t(x * y + 91);
    }
  }
  return Image;
}

// A target of the given format, every pixel the same colour that the pattern's copy replaces.
std::unique_ptr<TBitmap> Target(TPixelFormat Format, int Width = kWidth, int Height = kHeight) {
  auto Image = std::make_unique<TBitmap>();
  Image->SetPixelFormat(Format);
  Image->SetSize(Width, Height);
  Image->Canvas()->Brush()->SetColor(TColor(RGB(0x5A, 0xA5, 0x3C)));
  Image->Canvas()->FillRect(TRect(0, 0, Width, Height));
  return Image;
}

// Pixels where the two images' colours differ.
int Differences(TBitmap& A, TBitmap& B) {
  int Count = 0;
  for (int y = 0; y < A.Height(); ++y)
    for (int x = 0; x < A.Width(); ++x)
      if (A.Canvas()->Pixels(x, y) != B.Canvas()->Pixels(x, y)) ++Count;
  return Count;
}

// Copies Rect of Source with Copier onto a target of Format as large as Source, and expects the
// pixels that GDI's own copy puts there.
void ExpectAsGdisCopy(TqvScreenCopy& Copier, TBitmap& Source, TPixelFormat Format, const TRect& Rect) {
  const int Width = Source.Width(), Height = Source.Height();
  std::unique_ptr<TBitmap> Copied = Target(Format, Width, Height), Expected = Target(Format, Width, Height);
  Copier.Copy(Copied->Canvas()->Handle(), &Source, Rect);
  BitBlt(Expected->Canvas()->Handle(), Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), Source.Canvas()->Handle(),
         Rect.Left, Rect.Top, SRCCOPY);
  EXPECT_EQ(Differences(*Copied, *Expected), 0);
  // The pattern really landed at the rectangle's far corner (two copies that did nothing would
  // agree too).
  if (!Rect.IsEmpty()) {
    int X = std::min(Rect.Right, Width) - 1, Y = std::min(Rect.Bottom, Height) - 1;
    EXPECT_NE(Copied->Canvas()->Pixels(X, Y), Target(Format, Width, Height)->Canvas()->Pixels(X, Y));
  }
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
      ExpectAsGdisCopy(Copier, *Source, Format, C.Rect);
    }
  }
}

// A row of 24-bit pixels is padded to whole 32-bit words, and the image keeps its bottom row first
// in memory: widths of every padding, images of a single row or column, rectangles that start
// neither at the first row nor at the first column.
TEST(QvScreenCopy, FollowsTheImagesRowsWhateverItsSize) {
  struct Case {
    const char* What;
    int Width, Height;
    TRect Rect;
  };
  const Case Cases[] = {
      {"rows of whole words", 100, 40, TRect(0, 0, 100, 40)},
      {"one byte of padding", 101, 40, TRect(7, 3, 94, 38)},
      {"two bytes of padding", 102, 40, TRect(1, 9, 102, 40)},
      {"three bytes of padding", 103, 40, TRect(50, 1, 103, 39)},
      {"a single row", 37, 1, TRect(0, 0, 37, 1)},
      {"a single column", 1, 45, TRect(0, 2, 1, 45)},
      {"the last row alone", 5, 70, TRect(1, 69, 4, 70)},
      {"the first row alone", 5, 70, TRect(0, 0, 5, 1)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    std::unique_ptr<TBitmap> Source = Pattern(C.Width, C.Height);
    TqvScreenCopy Copier;
    ExpectAsGdisCopy(Copier, *Source, pf32bit, C.Rect);
  }
}
