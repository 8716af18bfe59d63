// This file implements stretching a picture straight into a bitmap's bits.
#include "StraightStretch.h"

#include <cstdint>
#include <cstring>

#include "Jpeg.h"

#include "WinApi.h"

// Scales by copying whole pixels at positions that GDI itself has chosen. ScaleStraight asks
// StretchedLines for one map of columns and one of rows, then builds each target row from the
// mapped source row. The probe bitmap is one pixel thick, along the axis being measured, and 32
// bits deep so that a pixel can hold its index. COLORONCOLOR drops lines without blending them, so
// the indexes come through intact.
std::vector<int> StretchedLines(int Lines, int Count, bool Rows) {
  TBitmap from, to;
  from.SetPixelFormat(pf32bit);
  to.SetPixelFormat(pf32bit);
  from.SetSize(Rows ? 1 : Lines, Rows ? Lines : 1);
  to.SetSize(Rows ? 1 : Count, Rows ? Count : 1);
  auto At = [Rows](TBitmap& B, int I) { return static_cast<std::uint32_t*>(B.ScanLine(Rows ? I : 0)) + (Rows ? 0 : I); };
  for (int i = 0; i < Lines; ++i) *At(from, i) = std::uint32_t(i);
  HDC dc = to.Canvas()->Handle();
  int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, 0, 0, to.Width(), to.Height(), from.Canvas()->Handle(), 0, 0, from.Width(), from.Height(), SRCCOPY);
  SetStretchBltMode(dc, oldMode);
  std::vector<int> lines(static_cast<std::size_t>(Count));
  for (int i = 0; i < Count; ++i) {
    const std::uint32_t line = *At(to, i);
    // A value outside 0 to Lines - 1 is no position and would send ScaleStraight outside the
    // source.
    if (line >= std::uint32_t(Lines)) return {};
    lines[std::size_t(i)] = int(line);
  }
  return lines;
}

bool ScaleStraight(TBitmap* Source, TBitmap* Target) {
  if (!Source || Source->Empty() || Source->Transparent()) return false;
  const int depth = Source->BitsPerPixel(), targetDepth = Target->BitsPerPixel();
  if ((depth != 24 && depth != 32) || (targetDepth != 24 && targetDepth != 32)) return false;
  const int width = Target->Width(), height = Target->Height();
  const std::vector<int> columns = StretchedLines(Source->Width(), width, false);
  const std::vector<int> rows = StretchedLines(Source->Height(), height, true);
  // A target with no width or height also ends here, as its map is empty.
  if (columns.empty() || rows.empty()) return false;
  const int bytes = depth / 8, targetBytes = targetDepth / 8;
  const std::size_t lineBytes = std::size_t(width) * std::size_t(targetBytes);
  std::vector<std::size_t> offsets(columns.size());
  // Byte offsets are worked out once for all rows: source column 5 at 24 bits starts at byte 15.
  for (std::size_t x = 0; x < columns.size(); ++x) offsets[x] = std::size_t(columns[x]) * std::size_t(bytes);
  const std::uint8_t* previous = nullptr;
  int previousRow = -1;
  for (int y = 0; y < height; ++y) {
    auto* out = static_cast<std::uint8_t*>(Target->ScanLine(y));
    const int row = rows[std::size_t(y)];
    // Enlarging repeats source rows, so a repeat is copied from the target row just built. The
    // initial -1 matches no row, so previous is set before it is read.
    if (row == previousRow) {
      std::memcpy(out, previous, lineBytes);
      continue;
    }
    const auto* in = static_cast<const std::uint8_t*>(Source->ScanLine(row));
    if (targetBytes == 3) {
      // Three bytes are taken from either source depth; a fourth source byte is dropped.
      for (int x = 0; x < width; ++x) std::memcpy(out + std::size_t(x) * 3, in + offsets[std::size_t(x)], 3);
    } else if (bytes == 4) {
      for (int x = 0; x < width; ++x) std::memcpy(out + std::size_t(x) * 4, in + offsets[std::size_t(x)], 4);
    } else {
      auto* pixels = reinterpret_cast<std::uint32_t*>(out);
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = in + offsets[std::size_t(x)];
        // The fourth byte becomes 0: bytes 10, 20, 30 give 0x001E140A.
        pixels[x] = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
      }
    }
    previous = out;
    previousRow = row;
  }
  return true;
}

// A null Graphic fails both casts and gives nullptr.
TBitmap* BitmapOf(TGraphic* Graphic) {
  if (auto* bitmap = dynamic_cast<TBitmap*>(Graphic)) return bitmap;
  if (auto* jpeg = dynamic_cast<TJPEGImage*>(Graphic)) return jpeg->Bitmap();
  return nullptr;
}
