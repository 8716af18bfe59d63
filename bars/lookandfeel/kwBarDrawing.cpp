// This file implements the drawing primitives of the bar library.
#include "kwBarDrawing.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kjSystemGlyphs.h"
#include "kwBarUtils.h"
#include "kwOffice11Colors.h"
#include "kwThemes.h"

// Paints the pieces of a bar with GDI, from clip regions and fills to arrows, grips, buttons and
// item glyphs. The themed routines ask for a theme handle on each call and fall back to system
// metrics and classic drawing without one. DrawItemGlyph takes the longest path: background and
// glyph are rendered into two surfaces kept per thread, read back as pixel arrays, recoloured and
// combined in memory, then written to the target in one call. SaveClipRegion and RestoreClipRegion
// must be paired, because the first creates a region that the second deletes.
void SaveClipRegion(HDC DC, HRGN& Region, bool& Existed) {
  Region = CreateRectRgn(0, 0, 0, 0);
  Existed = GetClipRgn(DC, Region) == 1;
}

void RestoreClipRegion(HDC DC, HRGN& Region, bool Existed) {
  // SelectClipRgn works on a copy of the region, so the handle can be deleted right after. A null
  // region removes clipping altogether, which is the state to return to when none existed.
  SelectClipRgn(DC, Existed ? Region : nullptr);
  if (Region) DeleteObject(Region);
  Region = nullptr;
}

void AddRectToClipRegion(HDC DC, const TRect& Rect) {
  // Regions are in device units, so Rect has to be in device coordinates too.
  TOwnedRegion rect(CreateRectRgn(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom));
  ExtSelectClipRgn(DC, rect, RGN_OR);
}

void ExcludeRectFromRegion(HRGN& Region, const TRect& Rect) {
  TOwnedRegion rect(CreateRectRgn(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom));
  // CombineRgn accepts the same region as source and destination, so the caller's handle stays the
  // same and only its area shrinks.
  CombineRgn(Region, Region, rect, RGN_DIFF);
}

void FrameRectHighlight(HDC DC, const TRect& Rect) { FrameRect(DC, AsRECT(Rect), GetSysColorBrush(COLOR_HIGHLIGHT)); }

void FillRectOrBitmap(HDC DC, const TRect& Rect, const TRect& OriginRect, TBitmap* Bitmap, TColor Color,
                      HBRUSH Brush) {
  // The bitmap reaches only the part of Rect covered by the tiles over OriginRect, while the brush
  // and the colour fill all of Rect.
  if (Bitmap && !Bitmap->Empty()) {
    TileBitmap(DC, Rect, OriginRect, Bitmap);
  } else if (Brush) {
    FillRect(DC, AsRECT(Rect), Brush);
  } else {
    FillRectWithColor(DC, Rect, Color);
  }
}

void TileBitmap(HDC DC, const TRect& Rect, const TRect& OriginRect, TBitmap* Bitmap) {
  if (!Bitmap || Bitmap->Empty() || OriginRect.IsEmpty()) return;
  int w = Bitmap->Width();
  int h = Bitmap->Height();
  HRGN saved;
  bool existed;
  SaveClipRegion(DC, saved, existed);
  // Whole tiles are drawn below, so this clip is what keeps them inside Rect. It narrows the
  // caller's clipping, which is why that is saved first and restored at the end.
  IntersectClipRect(DC, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
  // With a bitmap 16 wide and OriginRect from 20 to 50, the columns run from 20 / 16 = 1 to 49 /
  // 16 = 3, drawn at x = 16, 32 and 48.
  HDC source = Bitmap->Canvas()->Handle();
  // The tiles lie on the grid of the DC's coordinates; those that cover OriginRect are drawn.
  for (int row = OriginRect.Top / h; row <= (OriginRect.Bottom - 1) / h; ++row)
    for (int col = OriginRect.Left / w; col <= (OriginRect.Right - 1) / w; ++col)
      BitBlt(DC, col * w, row * h, w, h, source, 0, 0, SRCCOPY);
  RestoreClipRegion(DC, saved, existed);
}

void FillVerticalGradient(TCanvas* Canvas, const TRect& Rect, int R1, int G1, int B1, int R2, int G2, int B2) {
  int height = Rect.Height();
  int previous = Rect.Top;
  HDC dc = Canvas->Handle();
  for (int i = 0; i < 256; ++i) {
    // Band edges are rounded from the full height, so the last one ends exactly at Rect.Bottom. At
    // a height of 100 the first band ends at row 0 and is empty, and the second ends at row 1.
    int bottom = Rect.Top + MulDiv(i + 1, height, 256);
    // Dividing by 255 makes band 0 exactly the first colour and band 255 exactly the second. From
    // red 200 to 100, band 51 gives 200 - 20 = 180.
    COLORREF color = RGB(R1 + MulDiv(i, R2 - R1, 255), G1 + MulDiv(i, G2 - G1, 255), B1 + MulDiv(i, B2 - B1, 255));
    TRect band(Rect.Left, previous, Rect.Right, bottom);
    TOwnedBrush brush(CreateSolidBrush(color));
    FillRect(dc, AsRECT(band), brush);
    // Each band starts where the previous one ended, so rounding leaves neither gaps nor overlaps.
    previous = bottom;
  }
}

int CenteredArrowSize(const TRect& Rect, bool Horizontal) {
  // A width of 20 gives e = 12 and a size of 5; a width of 21 gives e = 13 and a size of 7. Small
  // or negative results are raised to 3, so in a tiny rectangle the arrow can reach past the
  // edges.
  int e = Horizontal ? Rect.Width() - 8 : Rect.Height() - 6;
  int size = (e % 2 != 0) ? (e + 1) / 2 : e / 2 - 1;
  return std::max(size, 3);
}

void DrawArrowShape(HDC DC, const TRect& Rect, bool Horizontal, bool Flat, bool Enabled, bool Selected, int Size) {
  // Disabled takes precedence over selected, so a selected but disabled arrow is still drawn in
  // the shadow colour.
  int colorIndex = !Enabled ? COLOR_BTNSHADOW : Selected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT;
  auto triangle = [&](int dx, int dy, int Index) {
    // Size is the depth from base to tip, and the base is 2 * Size - 1 pixels long. With Size 4
    // and Horizontal, the base runs from x to x + 6 and the tip lies at x + 3, y + 3.
    POINT p[3];
    if (Horizontal) {
      int x = (Rect.Left + Rect.Right - (2 * Size - 1)) / 2 + dx;
      int y = (Rect.Top + Rect.Bottom - Size) / 2 + dy;
      p[0] = {x, y};
      p[1] = {x + 2 * Size - 2, y};
      p[2] = {x + Size - 1, y + Size - 1};
    } else {
      int x = (Rect.Left + Rect.Right - Size) / 2 + dx;
      int y = (Rect.Top + Rect.Bottom - (2 * Size - 1)) / 2 + dy;
      p[0] = {x, y};
      p[1] = {x, y + 2 * Size - 2};
      p[2] = {x + Size - 1, y + Size - 1};
    }
    FillPolygonWithColor(DC, p, 3, GetSysColor(Index));
  };
  // A disabled arrow that is not flat is embossed: its highlight copy one pixel right and down.
  if (!Enabled && !Flat) triangle(1, 1, COLOR_BTNHIGHLIGHT);
  // Drawn after the highlight, so it covers the overlap and leaves only the lower right rim
  // showing.
  triangle(0, 0, colorIndex);
}

void DrawCenteredArrow(HDC DC, const TRect& Rect, bool Horizontal, bool Flat, bool Selected, bool Enabled) {
  DrawArrowShape(DC, Rect, Horizontal, Flat, Enabled, Selected, CenteredArrowSize(Rect, Horizontal));
}

void DrawTransparentSizeGrip(HDC DC, const TRect& Rect) {
  int w = Rect.Width();
  int h = Rect.Height();
  if (w <= 0 || h <= 0) return;
  TOwnedBitmap glyph(CreateCompatibleBitmap(DC, w, h));
  TBitmapDC memory(glyph, DC);
  RECT r = {0, 0, w, h};
  // The glyph is laid on plain button face so that the mask can tell its background by that one
  // colour.
  FillRect(memory, &r, GetSysColorBrush(COLOR_BTNFACE));
  DrawFrameControl(memory, &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  // The mask: white where the glyph is button face (the background shows there).
  TOwnedBitmap mask(CreateBitmap(w, h, 1, 1, nullptr));
  TBitmapDC maskDC(mask, DC);
  // When a colour bitmap is copied to a monochrome one, pixels equal to the source DC's background
  // colour become white and the others black. This colour must therefore be set before the copy.
  SetBkColor(memory, GetSysColor(COLOR_BTNFACE));
  BitBlt(maskDC, 0, 0, w, h, memory, 0, 0, SRCCOPY);
  // The glyph's face pixels turned black, so that ORing leaves the background there.
  SetBkColor(memory, RGB(255, 255, 255));
  // In the other direction, black mask bits take the destination's text colour and white bits its
  // background colour. Black and white here carry the mask over unchanged.
  SetTextColor(memory, RGB(0, 0, 0));
  BitBlt(memory, 0, 0, w, h, maskDC, 0, 0, 0x00220326);  // DSna: glyph AND NOT mask
  TSavedDC saved(DC);
  SetBkColor(DC, RGB(255, 255, 255));
  SetTextColor(DC, RGB(0, 0, 0));
  // The AND blackens the pixels the glyph will occupy and keeps the rest; the OR that follows then
  // adds the glyph, whose own background is black by now. The order of the two matters.
  BitBlt(DC, Rect.Left, Rect.Top, w, h, maskDC, 0, 0, SRCAND);
  BitBlt(DC, Rect.Left, Rect.Top, w, h, memory, 0, 0, SRCPAINT);
}

TSize GetThemedCloseButtonSize() {
  TSize size{GetSystemMetrics(SM_CXSMSIZE), GetSystemMetrics(SM_CYSMSIZE)};
  if (HTHEME theme = GetThemeHandleForKind(tkWindow)) {
    SIZE s;
    // Asks for the same part, 19, that DrawThemedCloseButton draws, so size and picture agree. If
    // the theme gives no size, the system metrics stand.
    if (SUCCEEDED(ThemeGetPartSize(theme, nullptr, 19, 1, nullptr, TS_TRUE, &s))) size = TSize{s.cx, s.cy};
  }
  return size;
}

void DrawThemedCloseButton(HDC DC, const TRect& Rect, bool Hot, int GripCorner, bool Pushed) {
  TSize size = GetThemedCloseButtonSize();
  FillRect(DC, AsRECT(Rect), GetSysColorBrush(COLOR_BTNFACE));
  // In the corner numbering of DrawThemedSizeGrip, 1 and 3 lie on the right, so the button goes to
  // the left there and to the right for other values.
  int left = (GripCorner == 1 || GripCorner == 3) ? Rect.Left : Rect.Right - size.cx;
  int top = (Rect.Top + Rect.Bottom - size.cy) / 2;
  TRect button = Bounds(left, top, size.cx, size.cy);
  HTHEME theme = GetThemeHandleForKind(tkWindow);
  if (theme) {
    // Pushed wins over hot. The fallback button without a theme has no hot look, so Hot is not
    // passed on there.
    ThemeDrawBackground(theme, DC, 19, Pushed ? 3 : Hot ? 2 : 1, AsRECT(button), nullptr);
  } else {
    DrawSystemButton(DC, button, kjsgClose, Pushed, false, false);
  }
}

TSize GetThemedSizeGripSize() {
  TSize size{GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
  if (HTHEME theme = GetThemeHandleForKind(tkScrollBar)) {
    SIZE s;
    if (SUCCEEDED(ThemeGetPartSize(theme, nullptr, 10, 1, nullptr, TS_TRUE, &s))) size = TSize{s.cx, s.cy};
  }
  // The two extra pixels each way are part of the cell that DrawThemedSizeGrip fills and draws in,
  // so layout code should use this size and not the theme's.
  return TSize{size.cx + 2, size.cy + 2};
}

void DrawThemedSizeGrip(HDC DC, const TRect& Rect, int Corner) {
  TSize size = GetThemedSizeGripSize();
  // The corners are 0 top left, 1 top right, 2 bottom left and 3 bottom right.
  bool left = Corner == 0 || Corner == 2;
  bool top = Corner == 0 || Corner == 1;
  TRect cell = Bounds(left ? Rect.Left : Rect.Right - size.cx, top ? Rect.Top : Rect.Bottom - size.cy, size.cx,
                      size.cy);
  FillRect(DC, AsRECT(cell), GetSysColorBrush(COLOR_BTNFACE));
  DrawTurnedGlyph(DC, cell, left, top, [](HDC Memory, const RECT& R) {
    // A copy, because DrawFrameControl takes a rectangle it may write to.
    RECT r = R;
    if (HTHEME theme = GetThemeHandleForKind(tkScrollBar))
      ThemeDrawBackground(theme, Memory, 10, 1, &r, nullptr);
    else
      DrawFrameControl(Memory, &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  });
}

// --- DrawItemGlyph ------------------------------------------------------------------------------

namespace {
// A 32-bit picture in memory, top row first, 0x00RRGGBB per pixel.
struct TPixels {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Data;
  // Pixels are stored row by row: in a picture 16 wide, At(3, 2) is element 35. There is no bounds
  // check, so callers must stay inside Width and Height.
  std::uint32_t& At(int X, int Y) { return Data[std::size_t(Y * Width + X)]; }
};

// A 32-bit surface kept from one glyph to the next: a toolbar draws dozens of glyphs per paint,
// and a new bitmap for each of them costs more than the drawing itself.
class TScratchSurface {
 public:
  ~TScratchSurface() {
    if (FDC) {
      // A bitmap cannot be deleted while it is selected into a DC, so the DC's original one goes
      // back in first.
      SelectObject(FDC, FOld);
      DeleteDC(FDC);
    }
    if (FBitmap) DeleteObject(FBitmap);
  }
  // A memory DC over a surface of at least Width x Height; its pixels stay as they were.
  HDC Prepare(int Width, int Height) {
    if (!FDC) FDC = CreateCompatibleDC(nullptr);
    if (Width > FWidth || Height > FHeight) {
      // The surface only grows, and each side on its own: after 16 x 16, a request for 24 x 10
      // makes it 24 x 16. Alternating sizes therefore soon stop allocating.
      int w = std::max(Width, FWidth), h = std::max(Height, FHeight);
      BITMAPINFO info = TopDownBitmapInfo(w, h);
      void* bits = nullptr;
      HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
      // The old bitmap is still selected and the recorded size unchanged, so the surface stays
      // usable for smaller requests after a failure.
      if (!bitmap) return nullptr;
      // The new bitmap is selected before the old one is deleted. On the first pass, what comes
      // out is the DC's own bitmap, kept in FOld for the destructor.
      HGDIOBJ previous = SelectObject(FDC, bitmap);
      if (FBitmap) DeleteObject(FBitmap);
      else FOld = previous;
      FBitmap = bitmap;
      FBits = static_cast<std::uint32_t*>(bits);
      FWidth = w;
      FHeight = h;
    }
    return FDC;
  }
  // The pixels of the top-left Width x Height, once GDI has finished drawing there.
  TPixels Read(int Width, int Height) const {
    // GDI may batch its calls, and reading the bitmap's memory directly without a flush could see
    // unfinished drawing.
    GdiFlush();
    TPixels p;
    p.Width = Width;
    p.Height = Height;
    p.Data.resize(std::size_t(Width * Height));
    // Rows in FBits are FWidth apart, which can be more than Width. The top byte is masked off so
    // that colours compare equal whatever GDI left there.
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) p.Data[std::size_t(y * Width + x)] = FBits[std::size_t(y * FWidth + x)] & 0xFFFFFF;
    return p;
  }

 private:
  HDC FDC = nullptr;
  HBITMAP FBitmap = nullptr;
  HGDIOBJ FOld = nullptr;
  // Points into FBitmap's memory and is valid only as long as that bitmap lives.
  std::uint32_t* FBits = nullptr;
  int FWidth = 0;
  int FHeight = 0;
};

// One set per thread, so painting needs no lock. Background and glyph have separate surfaces, and
// each is overwritten by the next Prepare and draw.
thread_local TScratchSurface BackgroundScratch;
thread_local TScratchSurface GlyphScratch;

void WritePixels(HDC DC, int X, int Y, const TPixels& P) {
  BITMAPINFO info = TopDownBitmapInfo(P.Width, P.Height);
  SetDIBitsToDevice(DC, X, Y, DWORD(P.Width), DWORD(P.Height), 0, 0, 0, UINT(P.Height), P.Data.data(), &info,
                    DIB_RGB_COLORS);
}

// DIB pixels are 0x00RRGGBB; COLORREF is 0x00BBGGRR.
std::uint32_t FromColorRef(COLORREF C) { return (GetRValue(C) << 16) | (GetGValue(C) << 8) | GetBValue(C); }
int Red(std::uint32_t P) { return int((P >> 16) & 0xFF); }
int Green(std::uint32_t P) { return int((P >> 8) & 0xFF); }
int Blue(std::uint32_t P) { return int(P & 0xFF); }
// Nothing is clamped: each component must be within 0 to 255, or it spills into its neighbour. A
// green of 256 would set the lowest bit of red.
std::uint32_t Pack(int R, int G, int B) { return std::uint32_t((R << 16) | (G << 8) | B); }

// The glyph as pixels, and its transparent colour (the bottom-left pixel).
TPixels GlyphPixels(const TkwGlyphDrawing& How, int ImageIndex, TCustomImageList* Images, TBitmap* Bitmap) {
  int w, h;
  HDC picture;
  if (Bitmap && !Bitmap->Empty()) {
    w = Bitmap->Width();
    h = Bitmap->Height();
    // A picture of zero width tells DrawItemGlyph to give up without painting.
    if (!(picture = GlyphScratch.Prepare(w, h))) return TPixels();
    BitBlt(picture, 0, 0, w, h, Bitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
  } else {
    w = Images->Width();
    h = Images->Height();
    if (!(picture = GlyphScratch.Prepare(w, h))) return TPixels();
    // Image pixels that are transparent in the list show this colour. When the bottom-left pixel
    // is one of them, the colour becomes the transparent key.
    TOwnedBrush background(CreateSolidBrush(ColorToRGB(How.BackgroundColor)));
    RECT all = {0, 0, w, h};
    FillRect(picture, &all, background);
    ImageList_Draw(Images->Handle(), ImageIndex, picture, 0, 0, ILD_TRANSPARENT);
  }
  return GlyphScratch.Read(w, h);
}

// Stretches Source to Width x Height (nearest pixel), keeping the transparent colour exact.
TPixels Stretch(const TPixels& Source, int Width, int Height) {
  if (Source.Width == Width && Source.Height == Height) return Source;
  TPixels p;
  p.Width = Width;
  p.Height = Height;
  p.Data.resize(std::size_t(std::max(0, Width * Height)));
  // Each pixel is copied from one source pixel and never blended, so no edge colours arise that
  // would miss the key. From 16 to 24 wide, x = 23 reads 23 * 16 / 24 = 15.
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      p.Data[std::size_t(y * Width + x)] =
          Source.Data[std::size_t((y * Source.Height / Height) * Source.Width + x * Source.Width / Width)];
  return p;
}
}  // namespace

void DrawItemGlyph(HDC DC, const TRect& TargetRect, const TRect& GlyphRect, const TkwGlyphDrawing& How,
                   int ImageIndex, TCustomImageList* Images, TBitmap* Bitmap) {
  int tw = TargetRect.Width();
  int th = TargetRect.Height();
  if (tw <= 0 || th <= 0) return;
  bool fromBitmap = Bitmap && !Bitmap->Empty();
  if (!fromBitmap && (!Images || ImageIndex < 0 || ImageIndex >= Images->Count())) return;
  // The off-screen picture: what is under the target, or the background brush (white without one).
  HDC off = BackgroundScratch.Prepare(tw, th);
  if (!off) return;
  RECT all = {0, 0, tw, th};
  // With CopyBackground the DC is read back, so the caller must have painted the background under
  // the target already.
  if (How.CopyBackground)
    BitBlt(off, 0, 0, tw, th, DC, TargetRect.Left, TargetRect.Top, SRCCOPY);
  else
    FillRect(off, &all, How.BackgroundBrush ? How.BackgroundBrush : HBRUSH(GetStockObject(WHITE_BRUSH)));
  TPixels back = BackgroundScratch.Read(tw, th);
  TPixels glyph = GlyphPixels(How, ImageIndex, Images, Bitmap);
  if (glyph.Width <= 0 || glyph.Height <= 0) return;
  // The key is taken from the unstretched glyph, whose size was just checked to be positive.
  std::uint32_t transparent = glyph.At(0, glyph.Height - 1);
  int gx = GlyphRect.Left - TargetRect.Left;
  int gy = GlyphRect.Top - TargetRect.Top;
  TPixels shape = Stretch(glyph, GlyphRect.Width(), GlyphRect.Height());
  // The glyph may lie partly outside the target or be shifted by the effects below; pixels that
  // fall outside are dropped here.
  auto plot = [&](int X, int Y, std::uint32_t Color) {
    if (X >= 0 && Y >= 0 && X < tw && Y < th) back.At(X, Y) = Color;
  };

  if (How.Enabled || How.TintDisabled) {
    bool tint = !How.Enabled && How.TintDisabled;
    // Fading applies only to the glyph at rest: the down, hot and grayed states keep full
    // strength, as do displays of 8 bits or fewer.
    bool fade = How.FadeNormal && GlyphBlending && ScreenColorDepth() > 8 && !How.DownState && !How.Hot && !How.Grayed;
    COLORREF tintColor = Office11Colors().Colors[5];
    if (Office11ColorsRefCount() == 0 && Office11Colors().Scheme == o11None)
      tintColor = BlendColors(clBtnShadow, clWindow, 74);
    for (std::uint32_t& p : shape.Data) {
      if (p == transparent) continue;
      int r = Red(p), g = Green(p), b = Blue(p);
      if (tint) {
        // The weights add up to 256, so white gives 255 and black 0.
        int lum = (77 * r + 151 * g + 28 * b) >> 8;
        // Lifts the luminance to the range 63 to 255 and gives it a quarter of the weight, the
        // tint colour taking the other 192 parts. With a tint component of 128, white ends at 159
        // and black at 111.
        int e = ((lum * 192 + 16320) >> 8) * 64;
        r = (e + GetRValue(tintColor) * 192) >> 8;
        g = (e + GetGValue(tintColor) * 192) >> 8;
        b = (e + GetBValue(tintColor) * 192) >> 8;
        r = std::min(r, 255), g = std::min(g, 255), b = std::min(b, 255);
      } else if (How.Grayed) {
        r = g = b = (r + g + b) / 3;
      }
      if (fade) {
        // Moves each component three tenths of the way to white: 55 becomes 55 + 60 = 115.
        r += MulDiv(255 - r, 3, 10);
        g += MulDiv(255 - g, 3, 10);
        b += MulDiv(255 - b, 3, 10);
      }
      std::uint32_t packed = Pack(r, g, b);
      // The transparent colour is reserved: a recoloured pixel that falls on it moves by one.
      p = packed == transparent ? (packed ^ 1) : packed;
    }
    int ox = gx, oy = gy;
    // A raised glyph moves one pixel up and left, and its shadow falls one pixel right and down of
    // the resting place. The shadow is plotted first so that the glyph covers it.
    if (How.FadeNormal && How.RaiseHot && How.Hot && !How.Pressed) {
      std::uint32_t shadow = FromColorRef(GetSysColor(COLOR_BTNSHADOW));
      --ox;
      --oy;
      for (int y = 0; y < shape.Height; ++y)
        for (int x = 0; x < shape.Width; ++x)
          if (shape.At(x, y) != transparent) plot(ox + 2 + x, oy + 2 + y, shadow);
    }
    for (int y = 0; y < shape.Height; ++y)
      for (int x = 0; x < shape.Width; ++x)
        if (shape.At(x, y) != transparent) plot(ox + x, oy + y, shape.At(x, y));
  } else {
    // Disabled without tint: every pixel of the glyph that is not transparent is embossed.
    std::uint32_t highlight = FromColorRef(GetSysColor(COLOR_BTNHIGHLIGHT));
    std::uint32_t shadow = FromColorRef(GetSysColor(COLOR_BTNSHADOW));
    // With FadeNormal the highlight is left out, which gives a flat shape in the shadow colour
    // instead of an embossed one.
    if (!How.FadeNormal)
      for (int y = 0; y < shape.Height; ++y)
        for (int x = 0; x < shape.Width; ++x)
          if (shape.At(x, y) != transparent) plot(gx + 1 + x, gy + 1 + y, highlight);
    for (int y = 0; y < shape.Height; ++y)
      for (int x = 0; x < shape.Width; ++x)
        if (shape.At(x, y) != transparent) plot(gx + x, gy + y, shadow);
  }
  // The whole target is written, background included, so the screen goes from the old picture to
  // the new one without a stage in between.
  WritePixels(DC, TargetRect.Left, TargetRect.Top, back);
}

std::vector<std::uint32_t> ReadScreenPixels(const TRect& Rect) {
  int w = Rect.Width(), h = Rect.Height();
  std::vector<std::uint32_t> pixels(std::size_t(std::max(w, 0) * std::max(h, 0)));
  // An empty or inverted rectangle counts as zero pixels and never reaches GDI.
  if (pixels.empty()) return pixels;
  BITMAPINFO info = TopDownBitmapInfo(w, h);
  TWindowDC screen;
  TOwnedBitmap beneath(CreateCompatibleBitmap(screen, w, h));
  {
    // The inner block ends the memory DC before GetDIBits, which requires that the bitmap is not
    // selected into a DC.
    TBitmapDC memory(beneath, screen);
    BitBlt(memory, 0, 0, w, h, screen, Rect.Left, Rect.Top, SRCCOPY);
  }
  GetDIBits(screen, beneath, 0, UINT(h), pixels.data(), &info, DIB_RGB_COLORS);
  return pixels;
}
