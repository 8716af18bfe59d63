// This file implements the Office-2003 colours.
#include "kwOffice11Colors.h"

#include <algorithm>
#include <memory>

#include "FileUtils.h"
#include "Resources.h"
#include "ScreenInfoDC.h"
#include "StrUtils.h"
#include "kjSystemGlyphs.h"
#include "kwThemes.h"

namespace {
// The built-in colours of the blue, olive and silver schemes, by slot.
constexpr COLORREF SchemeColors[3][32] = {
    {0xFEECDD, 0xE2A981, 0xF5BE9E, 0xF9DAC3, 0x913500, 0xF1A675, 0x76C1FF, 0xD3F8FF, 0x98DDFF, 0x5295FE, 0x9C613B,
     0xE0A47B, 0x764127, 0xFFFFFF, 0xCB8C6A, 0xFFF9F1, 0xC9662A, 0xF9DBC4, 0x962D00, 0xF6F6F6, 0xC2EEFF, 0x800000,
     0xCCF4FF, 0x91D0FF, 0x8ED3FF, 0x4E91FE, 0xFCE1CB, 0x6FC0FF, 0x3E80FE, 0xF0C7A9, 0x000000, 0x8D8D8D},
    {0xDEF7F4, 0x91C6B7, 0xA7D9D9, 0xE4F0F2, 0x6B7760, 0x8CC2B0, 0x76C1FF, 0xD3F8FF, 0x98DDFF, 0x5295FE, 0x588060,
     0x8FC4B5, 0x335E51, 0xFFFFFF, 0x588060, 0xDEF7F4, 0x5E8674, 0xADDEE1, 0x5E8D75, 0xEEF4F4, 0xC2EEFF, 0x385D3F,
     0xCCF4FF, 0x91D0FF, 0x8ED3FF, 0x4E91FE, 0xB6E3D8, 0x6FC0FF, 0x3E80FE, 0x9FD4C5, 0x000000, 0x8D8D8D},
    {0xFAF4F3, 0xB59799, 0xE5D7D7, 0xF7F3F3, 0x927476, 0xC8B2B3, 0x76C1FF, 0xD3F8FF, 0x98DDFF, 0x5295FE, 0x947C7C,
     0xB09193, 0x755454, 0xFFFFFF, 0x8F6D6E, 0xFFFFFF, 0x99797A, 0xE4DADB, 0x947C7C, 0xFFFAFD, 0xC2EEFF, 0x6F4B4B,
     0xCCF4FF, 0x91D0FF, 0x8ED3FF, 0x4E91FE, 0xE7D3D6, 0x6FC0FF, 0x3E80FE, 0xD3C0C0, 0x000000, 0x8D8D8D}};
// Indexed by the scheme itself, whereas SchemeColors is indexed by scheme - 1. A value is in
// 200ths of the way from the first colour to the last: 100 would be the plain average, and 125
// puts the middle tone at 62.5 percent.
constexpr int SchemeMidTone[4] = {75, 41, 125, 40};
// The slots that get a shared brush; for the others Office11Brush returns null.
constexpr int BrushSlots[] = {12, 13, 14, 15, 18, 19, 20, 21, 26, 27, 28, 29};

// The table and the brushes have separate lifetimes: InitOffice11Colors fills the table whatever
// the reference count, while the brushes and the bitmap exist only between the first reference and
// the last release.
TkwOffice11ColorTable Table;
int RefCount = 0;
TOwnedBrush Brushes[32];
TOwnedBrush InPlaceSubItemBrush;
std::unique_ptr<TBitmap> ExpandBitmap;

int R(COLORREF C) { return GetRValue(C); }
int G(COLORREF C) { return GetGValue(C); }
int B(COLORREF C) { return GetBValue(C); }
int Clamp(int V, int Low, int High) { return std::max(Low, std::min(High, V)); }


void FillBand(HDC DC, const TRect& Band, COLORREF Color) {
  if (Band.IsEmpty()) return;
  TOwnedBrush brush(CreateSolidBrush(Color));
  FillRect(DC, AsRECT(Band), brush);
}

// The band [Start, End) of the extent, across the other side of Rect.
TRect BandOf(const TRect& Rect, bool Horizontal, int Start, int End) {
  return Horizontal ? TRect(Start, Rect.Top, End, Rect.Bottom) : TRect(Rect.Left, Start, Rect.Right, End);
}

// Channel c1 + i (c2 - c1) / (n - 1), taken modulo 256 as the drawing routines do.
COLORREF StepColor(COLORREF C1, COLORREF C2, int I, int N) {
  // One band has no step to divide by, so it takes the first colour. Otherwise band 0 gives C1 and
  // band N - 1 gives C2: from 200 to 100 with N = 5, band 2 gives 200 + 2 * -100 / 4 = 150.
  if (N <= 1) return C1;
  auto channel = [&](int a, int b) { return (a + MulDiv(I, b - a, N - 1)) & 0xFF; };
  return RGB(channel(R(C1), R(C2)), channel(G(C1), G(C2)), channel(B(C1), B(C2)));
}

// Fills at most 256 bands across the extent of Rect, band i in Colour(i, bands); stops once a band
// reaches the far edge.
template <class F>
void FillBands(HDC DC, const TRect& Rect, bool Horizontal, F Colour) {
  int start = Horizontal ? Rect.Left : Rect.Top;
  int extent = Horizontal ? Rect.Width() : Rect.Height();
  // Up to 256 pixels a band is one pixel wide. An empty extent gives no bands, so the loop does
  // not run and nothing is divided by zero.
  int bands = std::min(extent, 256);
  int previous = start;
  for (int i = 0; i < bands; ++i) {
    // Computed from the start and not from the previous band, so rounding does not add up and the
    // last band ends exactly at the edge. An extent of 600 puts the first ends at 2 and 5.
    int end = start + MulDiv(i + 1, extent, bands);
    FillBand(DC, BandOf(Rect, Horizontal, previous, end), Colour(i, bands, extent));
    previous = end;
    if (end >= start + extent) break;
  }
}

void ReleaseBrushes() {
  ExpandBitmap.reset();
  for (TOwnedBrush& brush : Brushes) brush.Reset();
  InPlaceSubItemBrush.Reset();
}

void BuildBrushes() {
  // Reads the table, so InitOffice11Colors must have run before.
  for (int slot : BrushSlots) Brushes[slot].Reset(CreateSolidBrush(Table.Colors[slot]));
  InPlaceSubItemBrush.Reset(CreateSolidBrush(BlendColors(TColor(Table.Colors[4]), TColor(Table.Colors[11]), 50)));
  // A program without the picture still draws its menus, only without this glyph.
  if (ResourceExists("KWBARSUBMENUEXPAND", RT_BITMAP)) {
    ExpandBitmap = std::make_unique<TBitmap>();
    ExpandBitmap->LoadFromResourceName(MainInstance(), "KWBARSUBMENUEXPAND");
    TintSubMenuExpandBitmap(ExpandBitmap.get(), Table.Colors[0], Table.Colors[1]);
  }
}
}  // namespace

const TkwOffice11ColorTable& Office11Colors() { return Table; }

// Recognises a scheme by the file name of the current theme and its colour name, both in upper
// case so that case does not matter. Unusable themes, a failed query or an unknown name give
// o11None, which makes InitOffice11Colors derive its colours from the system colours.
TkwOffice11Scheme DetectOffice11Scheme() {
  if (!AreThemesUsable()) return o11None;
  std::vector<WCHAR> file(1024), color(1024), size(1024);
  if (FAILED(ThemeGetCurrentName(file.data(), 1024, color.data(), 1024, size.data(), 1024))) return o11None;
  auto toAnsi = [](const std::vector<WCHAR>& text) {
    const auto* p = reinterpret_cast<const char16_t*>(text.data());
    return AnsiUpperCase(WideToAnsi(WideString(p)));
  };
  if (ExtractFileName(toAnsi(file)) != "LUNA.MSSTYLES") return o11None;
  String name = toAnsi(color);
  if (name == "NORMALCOLOR") return o11Blue;
  if (name == "HOMESTEAD") return o11Olive;
  if (name == "METALLIC") return o11Silver;
  return o11None;
}

// Fills the slots first and then the values blended from them, so the order matters. It leaves the
// brushes alone: after a change they match the table again only once they are rebuilt, as
// RefreshOffice11Colors does.
void InitOffice11Colors() {
  TkwOffice11Scheme scheme = DetectOffice11Scheme();
  Table.Scheme = scheme;
  COLORREF* c = Table.Colors;
  if (scheme != o11None) {
    std::copy(std::begin(SchemeColors[scheme - 1]), std::end(SchemeColors[scheme - 1]), c);
    Table.MarkGlyphDark = 0;
    Table.MarkGlyphLight = 0xFFFFFF;
    Table.CaptionText = 0xFFFFFF;
    Table.MarkGlyphHot = 0;
    Table.MarkGlyphPressed = 0;
  } else {
    auto nearest = [](TColor color) { return NearestScreenColor(color); };
    c[0] = BlendColors(clBtnFace, clWindow, 22);
    c[1] = BlendColors(clBtnFace, clWindow, 96);
    c[2] = nearest(clBtnFace);
    c[3] = BlendColors(clBtnFace, clWindow, 20);
    c[4] = nearest(clBtnShadow);
    c[5] = BlendColors(clBtnShadow, clWindow, 74);
    c[6] = nearest(TColor(SystemLightColor(-15, 29, 86)));
    // Equal neighbours such as slots 6 and 7 make a gradient between them a single flat fill in
    // FillGradientRect.
    c[7] = c[6];
    c[8] = nearest(TColor(SystemLightColor(42, 11, 47)));
    c[9] = c[8];
    c[10] = BlendColors(clBtnFace, clWindow, 85);
    c[11] = nearest(clBtnFace);
    c[12] = BlendColors(clBtnShadow, clWindow, 76);
    c[13] = nearest(clWindow);
    c[14] = BlendColors(clBtnShadow, clWindow, 70);
    c[15] = nearest(clWhite);
    c[16] = nearest(clBtnShadow);
    c[17] = c[1];
    c[18] = nearest(clBtnShadow);
    c[19] = nearest(clWindow);
    c[20] = nearest(TColor(SystemLightColor(-2, 30, 72)));
    c[21] = nearest(clHighlight);
    c[22] = c[20];
    c[23] = c[20];
    c[27] = nearest(TColor(SystemLightColor(11, 9, 73)));
    // Set ahead of slots 24 and 25, which copy it.
    c[28] = nearest(TColor(SystemLightColor(14, 44, 40)));
    c[24] = c[28];
    c[25] = c[28];
    c[26] = c[1];
    c[29] = c[1];
    c[30] = nearest(clBtnText);
    c[31] = nearest(clGrayText);
    Table.MarkGlyphDark = ColorToRGB(clBtnText);
    Table.MarkGlyphLight = ColorToRGB(clWindow);
    Table.CaptionText = ColorToRGB(clBtnHighlight);
    Table.MarkGlyphHot = ColorToRGB(clBtnText);
    Table.MarkGlyphPressed = ColorToRGB(clBtnText);
  }
  Table.MidTonePercent = SchemeMidTone[scheme];
  // Step k reads the slot pairs 4 and 5, 6 and 7, 8 and 9. The far end mixes the even slot equally
  // with slot 11. The corner takes 90 percent of the odd slot with a scheme, and without one half
  // of the even slot and half window colour.
  for (int k = 0; k < 3; ++k) {
    Table.MarkFarEnd[k] = BlendColors(TColor(c[4 + 2 * k]), TColor(c[11]), 50);
    Table.MarkCorner[k] = scheme != o11None ? BlendColors(TColor(c[5 + 2 * k]), TColor(c[0]), 90)
                                            : BlendColors(TColor(c[4 + 2 * k]), clWindow, 50);
  }
  // Keeps 92 percent of the colour and adds black, so a channel of 200 drops to 184.
  Table.RarelyUsedColumn[0] = BlendColors(TColor(c[0]), clBlack, 92);
  Table.RarelyUsedColumn[1] = BlendColors(TColor(c[1]), clBlack, 92);
}

// The first reference computes the table before the brushes that are made from it; later ones only
// count. Each call needs its own ReleaseOffice11ColorsRef.
void AddOffice11ColorsRef() {
  if (RefCount == 0) {
    InitOffice11Colors();
    BuildBrushes();
  }
  ++RefCount;
}

// Recomputes the table even when nobody holds a reference, but rebuilds brushes only for holders.
// The shared brushes and the bitmap are replaced, so handles and pointers fetched earlier must be
// fetched again.
void RefreshOffice11Colors() {
  InitOffice11Colors();
  if (RefCount > 0) {
    ReleaseBrushes();
    BuildBrushes();
  }
}

void ReleaseOffice11ColorsRef() {
  // A surplus release is ignored, which keeps the count from going negative and the next first
  // reference building its brushes.
  if (RefCount <= 0) return;
  if (--RefCount == 0) ReleaseBrushes();
}

int Office11ColorsRefCount() { return RefCount; }
// Null for a slot out of range, for one not in BrushSlots and while no reference is held, so
// callers need a fallback.
HBRUSH Office11Brush(int Slot) { return Slot >= 0 && Slot < 32 ? Brushes[Slot].Get() : nullptr; }
HBRUSH Office11InPlaceSubItemBrush() { return InPlaceSubItemBrush; }
TBitmap* Office11SubMenuExpandBitmap() { return ExpandBitmap.get(); }

// --- Colour arithmetic -------------------------------------------------------------------------

COLORREF NearestScreenColor(TColor Color) {
  return GetNearestColor(ScreenInfoDC(), ColorToRGB(Color));
}

// Percent is the weight of Color1: black over white at 25 gives 191 per channel before the match
// to the screen.
COLORREF BlendColors(TColor Color1, TColor Color2, int Percent) {
  COLORREF c1 = ColorToRGB(Color1);
  COLORREF c2 = ColorToRGB(Color2);
  // The two parts are rounded separately and can pass the byte range: 255 with 255 at 50 percent
  // is 128 + 128 = 256, hence the limit.
  auto channel = [&](int a, int b) { return std::min(255, MulDiv(b, 100 - Percent, 100) + MulDiv(a, Percent, 100)); };
  return NearestScreenColor(TColor(RGB(channel(R(c1), R(c2)), channel(G(c1), G(c2)), channel(B(c1), B(c2)))));
}

// Weighs three system colours per channel. The weights may be negative and need not add up to 100,
// so the sum is clamped. With face 240, highlight 49 and window 255, the weights -15, 29 and 86
// give -36 + 14 + 219 = 197.
COLORREF SystemLightColor(int FacePercent, int HighlightPercent, int WindowPercent) {
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  COLORREF window = GetSysColor(COLOR_WINDOW);
  // A pure black or white button face is not mixed; the highlight colour stands in for the result.
  if (face == 0 || face == 0xFFFFFF) return highlight;
  auto channel = [&](int f, int h, int w) {
    return Clamp(MulDiv(f, FacePercent, 100) + MulDiv(h, HighlightPercent, 100) + MulDiv(w, WindowPercent, 100), 0,
                 255);
  };
  return RGB(channel(R(face), R(highlight), R(window)), channel(G(face), G(highlight), G(window)),
             channel(B(face), B(highlight), B(window)));
}

void FillRectWithColor(HDC DC, const TRect& Rect, TColor Color) {
  TOwnedBrush brush(CreateSolidBrush(ColorToRGB(Color)));
  FillRect(DC, AsRECT(Rect), brush);
}

void FrameRectWithColor(HDC DC, const TRect& Rect, TColor Color) {
  TOwnedBrush brush(CreateSolidBrush(ColorToRGB(Color)));
  FrameRect(DC, AsRECT(Rect), brush);
}

void FrameRectOffice11Selected(HDC DC, const TRect& Rect) {
  if (HBRUSH brush = Office11Brush(21)) {
    FrameRect(DC, AsRECT(Rect), brush);
  } else {
    // Without the shared brush the frame is drawn from the table with a temporary one, so no
    // reference is needed, only a filled table.
    FrameRectWithColor(DC, Rect, TColor(Table.Colors[21]));
  }
}

void FillGradientRect(HDC DC, const TRect& Rect, TColor Color1, bool Horizontal, TColor Color2) {
  COLORREF c1 = ColorToRGB(Color1);
  COLORREF c2 = ColorToRGB(Color2);
  if (c1 == c2) {
    FillBand(DC, Rect, c1);
    return;
  }
  FillBands(DC, Rect, Horizontal, [&](int Band, int Bands, int) { return StepColor(c1, c2, Band, Bands); });
}

// Finds the colour FillGradientRect paints at Position, which is in the same coordinates as Rect,
// by turning the pixel back into its band. Its band count and StepColor call must stay in line
// with FillBands, or the two no longer match.
COLORREF GradientColorAt(const TRect& Rect, int Position, TColor Color1, bool Horizontal, TColor Color2) {
  COLORREF c1 = ColorToRGB(Color1);
  COLORREF c2 = ColorToRGB(Color2);
  int start = Horizontal ? Rect.Left : Rect.Top;
  int extent = Horizontal ? Rect.Width() : Rect.Height();
  int bands = std::min(extent, 256);
  // An empty extent has no bands to divide among: the first colour.
  if (bands < 1) return c1;
  // For an extent of 512, pixel 5 gives 6 * 256 / 512 - 1 = band 2, which covers pixels 4 and 5.
  // Positions outside Rect take the nearest end band.
  int band = Clamp(MulDiv(Position - start + 1, bands, extent) - 1, 0, bands - 1);
  return StepColor(c1, c2, band, bands);
}

void FillMidToneGradientRect(HDC DC, const TRect& Rect, TColor Color1, bool Horizontal, TColor Color2) {
  COLORREF c1 = ColorToRGB(Color1);
  COLORREF c2 = ColorToRGB(Color2);
  if (c1 == c2) {
    FillBand(DC, Rect, c1);
    return;
  }
  int extent = Horizontal ? Rect.Width() : Rect.Height();
  // An extent of 1 makes this 0. MulDiv then returns -1 for the scaled ends, but the single band
  // equals half and takes the middle tone, so neither end is used.
  int half = extent / 2;
  int percent = Table.MidTonePercent;
  // Per channel: the middle tone; the colour the first half heads for and the one the second half
  // starts from, each the middle tone's distance scaled from the half to the whole extent. Bands
  // are counted against the half in pixels: past 256 pixels no band reaches it, and the whole
  // gradient follows the first half's rule.
  struct TChannel {
    int First, Middle, Target, Start, Last;
  };
  auto channel = [&](int a, int b) {
    // From 200 to 100 at 75 percent the middle is 200 - 38 = 162. Over 100 pixels the target
    // becomes 124 and the start 224, so band 25 gives 181, band 50 gives 162 and band 99 ends at
    // 100.
    int middle = a - MulDiv(a - b, percent, 200);
    return TChannel{a, middle, a - MulDiv(a - middle, extent, half), b + MulDiv(middle - b, extent, half), b};
  };
  const TChannel channels[3] = {channel(R(c1), R(c2)), channel(G(c1), G(c2)), channel(B(c1), B(c2))};
  FillBands(DC, Rect, Horizontal, [&](int Band, int Bands, int) {
    auto value = [&](const TChannel& c) {
      int v = Band < half    ? c.First + MulDiv(Band, c.Target - c.First, Bands - 1)
              : Band == half ? c.Middle
                             : c.Start + MulDiv(Band, c.Last - c.Start, Bands - 1);
      return v & 0xFF;
    };
    return RGB(value(channels[0]), value(channels[1]), value(channels[2]));
  });
}

// Draws a row of 4 by 4 cells along the long side of Rect, beginning at its left or top edge on
// the short side. The loop tests after drawing, so even a Rect too short for a cell gets one dot.
void DrawDottedGripper(HDC DC, const TRect& Rect, bool Vertical) {
  int length = Vertical ? Rect.Height() : Rect.Width();
  int offset = length % 4;
  // Splits the leftover pixels between both ends: a length of 22 leaves 2, so the cells start at 1
  // and the five of them end at 21. A remainder of 1 stays at the start.
  if (offset > 1) offset /= 2;
  TRect cell = Bounds(Rect.Left, Rect.Top, 4, 4);
  if (Vertical)
    cell = Bounds(cell.Left, cell.Top + offset, 4, 4);
  else
    cell = Bounds(cell.Left + offset, cell.Top, 4, 4);
  HBRUSH light = Office11Brush(13);
  HBRUSH dark = Office11Brush(12);
  // Stand in when no reference keeps the shared brushes; they must live until the loop ends.
  TOwnedBrush tempLight(CreateSolidBrush(Table.Colors[13]));
  TOwnedBrush tempDark(CreateSolidBrush(Table.Colors[12]));
  if (!light) light = tempLight;
  if (!dark) dark = tempDark;
  do {
    TRect dot(cell.Left + 1, cell.Top + 1, cell.Right - 1, cell.Bottom - 1);
    FillRect(DC, AsRECT(dot), light);
    // The dark square lies one pixel up and left of the light one and is painted second, so it
    // covers the shared pixel and leaves the light one as an edge at the lower right.
    TRect shadow(dot.Left - 1, dot.Top - 1, dot.Right - 1, dot.Bottom - 1);
    FillRect(DC, AsRECT(shadow), dark);
    if (Vertical)
      cell = Bounds(cell.Left, cell.Top + 4, 4, 4);
    else
      cell = Bounds(cell.Left + 4, cell.Top, 4, 4);
  } while ((Vertical ? cell.Bottom : cell.Right) <= (Vertical ? Rect.Bottom : Rect.Right));
}

int Office11ArrowSize(const TRect& Rect, bool Down) {
  // The arrow's base runs across the width when it points down and along the height when it points
  // right, with 8 or 6 pixels kept free. A width of 21 leaves 13 and gives size 7; small or
  // negative rests end at 3.
  int n = Down ? Rect.Width() - 8 : Rect.Height() - 6;
  int size = (n - 1) / 2 + ((n % 2 != 0) ? 1 : 0);
  return std::max(size, 3);
}

void DrawOffice11Arrow(HDC DC, const TRect& Rect, bool Down, bool Enabled) {
  DrawOffice11ArrowShape(DC, Rect, Down, Enabled, Office11ArrowSize(Rect, Down));
}

// Size is the arrow's depth and 2 * Size - 1 its base, an odd number, so the tip falls on a whole
// pixel. Size 4 pointing down in a 20 by 10 Rect at the origin gives the corners (6, 3), (12, 3)
// and (9, 6).
void DrawOffice11ArrowShape(HDC DC, const TRect& Rect, bool Down, bool Enabled, int Size) {
  COLORREF color = Table.Colors[Enabled ? 30 : 31];
  POINT points[3];
  if (!Down) {
    int x0 = (Rect.Left + Rect.Right - Size) / 2;
    int y0 = (Rect.Top + Rect.Bottom - (2 * Size - 1)) / 2;
    points[0] = {x0, y0};
    points[1] = {x0, y0 + 2 * Size - 2};
    points[2] = {x0 + Size - 1, y0 + Size - 1};
  } else {
    int x0 = (Rect.Left + Rect.Right - (2 * Size - 1)) / 2;
    int y0 = (Rect.Top + Rect.Bottom - Size) / 2;
    points[0] = {x0, y0};
    points[1] = {x0 + 2 * Size - 2, y0};
    points[2] = {x0 + Size - 1, y0 + Size - 1};
  }
  FillPolygonWithColor(DC, points, 3, color);
}

// Recolours the picture in two passes: the first finds the range of the red channel among the
// shades, the second maps that range from Dark at the lowest red to Light at the highest. Pixels
// in the colour of the top left corner and black ones keep their colour.
void TintSubMenuExpandBitmap(TBitmap* Bitmap, COLORREF Light, COLORREF Dark) {
  if (!Bitmap || Bitmap->Empty()) return;
  // Done before any pixel is written, so the blended colours are not bound to a palette.
  Bitmap->SetPixelFormat(pf32bit);
  TCanvas* canvas = Bitmap->Canvas();
  int width = Bitmap->Width();
  int height = Bitmap->Height();
  COLORREF background = ColorToRGB(canvas->Pixels(0, 0));
  auto isShade = [&](COLORREF c) { return c != background && c != 0; };
  int smallest = 255;
  int largest = 1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      COLORREF c = ColorToRGB(canvas->Pixels(x, y));
      if (!isShade(c)) continue;
      smallest = std::min(smallest, R(c));
      largest = std::max(largest, R(c));
    }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      COLORREF c = ColorToRGB(canvas->Pixels(x, y));
      if (!isShade(c)) continue;
      // Shades that are all alike (or all darker than the start value) have no range to spread
      // over: they take the middle of the two colours.
      int percent = largest > smallest ? MulDiv(R(c) - smallest, 100, largest - smallest) : 50;
      canvas->SetPixels(x, y, TColor(BlendColors(TColor(Light), TColor(Dark), percent)));
    }
}
