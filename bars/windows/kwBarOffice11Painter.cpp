// This file implements the Office-2003 painter.
#include "kwBarOffice11Painter.h"

#include <algorithm>
#include <memory>

#include "kjSystemGlyphs.h"
#include "kwBarControl.h"
#include "kwBarItemControl.h"
#include "kwBarManager.h"
#include "kwBarSubMenuControl.h"
#include "kwBarUtils.h"
#include "kwBarXPPainter.h"
#include "kwBars.h"
#include "kwDockControl.h"
#include "kwOffice11Colors.h"

// Reads the scheme table at each call and keeps no copy. Slot is used as an index unchecked, so it
// must lie within the table.
COLORREF Office11Color(int Slot) { return Office11Colors().Colors[Slot]; }

namespace {
// The slots of the scheme's gradient pairs.
const int HotPair[2] = {22, 23};
// The slots are in descending order on purpose: this is the order for a cell that is pressed and
// selected. DrawButtonBorder swaps them for one that is down without being selected.
const int PressedPair[2] = {25, 24};
// These are the same two slots as ToolbarPair, so a button with its menu open takes on the colours
// of the bar around it.
const int OpenMenuPair[2] = {0, 1};
const int ToolbarPair[2] = {0, 1};

// Falls back to the system face colour when the scheme has no brush for the slot, so callers need
// no null test. The brush is shared, and callers must not delete it.
HBRUSH SchemeBrush(int Slot) {
  HBRUSH brush = Office11Brush(Slot);
  return brush ? brush : SysBrush(COLOR_BTNFACE);
}

// Returns on an empty rectangle before a brush is made. DrawBarBeginGroup needs this, because its
// insets can use up a short separator completely.
void FillOffice11Solid(HDC DC, const TRect& Rect, COLORREF Color) {
  if (Rect.IsEmpty()) return;
  TOwnedBrush brush(CreateSolidBrush(Color));
  FillRect(DC, AsRECT(Rect), brush);
}

// Narrows Rect to the DC's clip box; false when nothing of it can show.
bool WithinClipBox(HDC DC, TRect& Rect) {
  TRect clip;
  int kind = GetClipBox(DC, AsRECT(clip));
  if (kind == NULLREGION) return false;
  // If the clip box cannot be found, Rect stays whole and the caller paints all of it, which costs
  // time but loses nothing. Otherwise Rect is cut down, and no overlap gives false.
  return kind == ERROR || IntersectRect(AsRECT(Rect), AsRECT(Rect), AsRECT(clip));
}

// A bar's gradient runs across the whole window while each item repaints its own part of it: the
// bands are drawn once into a strip one pixel across, kept for the next paints, and stretched
// over the part to paint.
struct TGradientStrip {
  // The fields from Extent to MidTone are the key under which a strip is found again. Whatever
  // else comes to influence the drawn bands must be added here and to the comparison in
  // FillMidToneGradientPart, or stale strips would be reused.
  int Extent = 0;
  bool Horizontal = false;
  COLORREF First = 0;
  COLORREF Second = 0;
  int MidTone = 0;
  // A null bitmap marks a slot not yet used. The lookup tests it first, since the default key
  // values of such a slot mean nothing.
  std::unique_ptr<TBitmap> Bitmap;
};

// Paints the part of a gradient that lies in Part and can be seen. Gradient gives the full run of
// colours, so neighbouring parts painted at different times fit together without a step.
void FillMidToneGradientPart(HDC DC, const TRect& Gradient, const TRect& Part, COLORREF First, bool Horizontal,
                             COLORREF Second) {
  TRect part;
  // Cutting to Gradient first also protects the copy below: offsets into the strip then stay
  // between 0 and its extent. It ensures an extent above zero too, since an empty gradient has no
  // intersection.
  if (!IntersectRect(AsRECT(part), AsRECT(Gradient), AsRECT(Part)) || !WithinClipBox(DC, part)) return;
  int extent = Horizontal ? Gradient.Width() : Gradient.Height();
  int midTone = Office11Colors().MidTonePercent;
  // Each thread has its own four strips, so no lock is needed. They remain until the thread ends.
  thread_local TGradientStrip strips[4];
  thread_local int nextStrip = 0;
  TGradientStrip* strip = nullptr;
  for (TGradientStrip& candidate : strips)
    if (candidate.Bitmap && candidate.Extent == extent && candidate.Horizontal == Horizontal &&
        candidate.First == First && candidate.Second == Second && candidate.MidTone == midTone)
      strip = &candidate;
  if (!strip) {
    // Strips are replaced in turn: once the four are in use, the next new gradient overwrites the
    // one made first. The assignment releases the bitmap that was held there.
    strip = &strips[nextStrip];
    nextStrip = (nextStrip + 1) % 4;
    *strip = TGradientStrip{extent, Horizontal, First, Second, midTone, std::make_unique<TBitmap>()};
    strip->Bitmap->SetPixelFormat(pf32bit);
    strip->Bitmap->SetSize(Horizontal ? extent : 1, Horizontal ? 1 : extent);
    FillMidToneGradientRect(strip->Bitmap->Canvas()->Handle(),
                            TRect(0, 0, strip->Bitmap->Width(), strip->Bitmap->Height()), TColor(First), Horizontal,
                            TColor(Second));
  }
  HDC source = strip->Bitmap->Canvas()->Handle();
  int previous = SetStretchBltMode(DC, COLORONCOLOR);
  // Along the gradient the copy is one to one, and only the single pixel across it is stretched.
  // With a vertical run starting at 0 and a part from 10 to 18, source rows 10 to 17 are read, so
  // the colours match a full repaint.
  if (Horizontal)
    StretchBlt(DC, part.Left, part.Top, part.Width(), part.Height(), source, part.Left - Gradient.Left, 0,
               part.Width(), 1, SRCCOPY);
  else
    StretchBlt(DC, part.Left, part.Top, part.Width(), part.Height(), source, 0, part.Top - Gradient.Top, 1,
               part.Height(), SRCCOPY);
  SetStretchBltMode(DC, previous);
}

// The themed painter is created on first use and then shared. The status bar and date navigator
// methods borrow it for elements that follow the system theme.
const TkwBarItemControlXPPainter& ThemedPainter() {
  static const TkwBarItemControlXPPainter painter;
  return painter;
}
}  // namespace

// --- Own operations ---------------------------------------------------------------------------------

void TkwBarItemControlOffice11Painter::DrawSchemeGripper(TCustomkwBarControl*, HDC DC, bool Vertical,
                                                         const TRect& Rect) const {
  DrawDottedGripper(DC, Rect, Vertical);
}

void TkwBarItemControlOffice11Painter::FrameSelected(HDC DC, const TRect& Rect) const {
  FrameRectOffice11Selected(DC, Rect);
}

// The condition for the rounded look: a docked bar with a single border that is not the main menu.
// GetBarDockedBorderRect and GetMarkRect both ask here, so the border widths and the enlarged mark
// change together. A null Bar gives false.
bool TkwBarItemControlOffice11Painter::HasRoundedEnds(const TkwBar* Bar, TkwBarDockingStyle Style) {
  return Bar && Style != dsNone && !Bar->IsMainMenu() && Bar->BorderStyle() == bbsSingle;
}

// The result is relative to the window's own corner, not the screen. One pixel is taken off on
// both sides across the bar, so a horizontal bar of 200 by 26 gives (0, 1, 200, 25). The
// background and the blended corners of the border use this same rectangle and thus agree in
// colour.
TRect TkwBarItemControlOffice11Painter::GradientRect(TCustomkwBarControl* Window) {
  RECT window;
  GetWindowRect(Window->Handle(), &window);
  TRect r(0, 0, window.right - window.left, window.bottom - window.top);
  if (IsVerticalBarControl(Window))
    InflateBy(r, -1, 0);
  else
    InflateBy(r, 0, -1);
  return r;
}

// --- Item cells -------------------------------------------------------------------------------------

void TkwBarItemControlOffice11Painter::DrawButtonBorder(TkwBarItemControl* Control, HDC DC, TkwCellStates States,
                                                        int Location, const TRect& Rect, bool Framed,
                                                        HBRUSH Brush) const {
  // The method works in two steps: it first picks a fill from the states and then, independently,
  // a border. A cell that is only pressed therefore gets the pressed gradient, but its border
  // depends on Framed.
  bool down = States.Contains(cstDown), selected = States.Contains(cstSelected), pressed = States.Contains(cstPressed);
  bool menu = Location == ilMenu;
  bool horizontalGradient = Location == ilRotated;
  // A selected menu cell without a glyph gets a flat fill and no border, and needs none of the
  // steps below.
  if (selected && States.Contains(cstNoGlyph) && menu && !down) {
    FillRect(DC, AsRECT(Rect), Brush);
    return;
  }
  // Stays null unless the cell is down and opens a menu. The fill and the border both rely on it
  // to recognise a button that joins its open menu.
  TCustomkwBarControl* openMenu = down && States.Contains(cstOpensMenu) ? OpenMenuOf(Control) : nullptr;
  // The toolbar colours are for owners on a bar. If the owner itself sits in a sub-menu, the cell
  // takes one of the other fills.
  if (openMenu && !dynamic_cast<TkwBarSubMenuControl*>(WindowOf(Control))) {
    FillMidToneGradientRect(DC, Rect, TColor(Office11Color(OpenMenuPair[0])), horizontalGradient,
                            TColor(Office11Color(OpenMenuPair[1])));
  } else if (!menu && (selected || pressed || down)) {
    const int* pair = (pressed || down) ? PressedPair : HotPair;
    int first = pair[0], second = pair[1];
    // A selected cell that is down runs from slot 25 to 24, an unselected one from 24 to 25, so
    // hovering over a checked button visibly turns its gradient round.
    if ((pressed || down) && !selected) std::swap(first, second);
    FillMidToneGradientRect(DC, Rect, TColor(Office11Color(first)), horizontalGradient, TColor(Office11Color(second)));
  } else {
    DrawItemBackground(Control, DC, Rect, Brush, selected || pressed || down);
  }
  if (down || (selected && !menu)) {
    // With an open menu the frame has to leave the side towards the menu to FrameJoinedToMenu; a
    // closed frame would draw a line between the button and its menu.
    if (openMenu)
      FrameJoinedToMenu(WindowOf(Control), DC, openMenu, Control, Rect);
    else if (selected || down)
      FrameRectOffice11Selected(DC, Rect);
    else
      FrameRect(DC, AsRECT(Rect), SchemeBrush(21));
  } else if (Framed) {
    DrawItemFrame(Control, DC, Rect, Brush, selected || pressed || down);
  }
}

void TkwBarItemControlOffice11Painter::FillGlyphColumnPart(TkwBarItemControl* Control, HDC DC,
                                                           const TRect& Rect) const {
  TCustomkwBarControl* window = WindowOf(Control);
  DrawItemBackground(Control, DC, Rect, window ? window->ItemBrush() : SchemeBrush(19), false);
}

void TkwBarItemControlOffice11Painter::DrawDropDownArrow(HDC DC, const TRect& Rect, bool Horizontal, bool, bool,
                                                         bool Enabled) const {
  DrawOffice11Arrow(DC, Rect, Horizontal, Enabled);
}

void TkwBarItemControlOffice11Painter::DrawMenuArrow(HDC DC, const TRect& Rect, bool Horizontal, bool, bool Enabled,
                                                     bool, int Size) const {
  DrawOffice11ArrowShape(DC, Rect, Horizontal, Enabled, Size);
}

void TkwBarItemControlOffice11Painter::GetEditColors(TkwBarItemControl* Control, COLORREF& Text,
                                                     COLORREF& Back) const {
  if (Control->GetEnabled()) {
    Text = Office11Color(30);
    Back = GetSysColor(COLOR_WINDOW);
  } else {
    Text = Office11Color(31);
    Back = GetSysColor(COLOR_BTNFACE);
  }
}

void TkwBarItemControlOffice11Painter::GetCaptionColors(TkwBarItemControl*, bool Enabled, bool Selected, bool Plain,
                                                        COLORREF& Offset, COLORREF& Text) const {
  // Disabled is tested first and wins over Selected. Plain keeps the normal text colour on a
  // selected item. Offset equals Text, so no second, embossed colour arises.
  if (!Enabled)
    Text = Office11Color(31);
  else if (Selected && !Plain)
    Text = Office11Colors().CaptionText;
  else
    Text = Office11Color(30);
  Offset = Text;
}

COLORREF TkwBarItemControlOffice11Painter::GetFloatingCaptionColor(TCustomkwBarControl*, bool) const {
  return Office11Color(16);
}

COLORREF TkwBarItemControlOffice11Painter::GetFloatingCaptionTextColor(TCustomkwBarControl*) const {
  return Office11Colors().CaptionText;
}

COLORREF TkwBarItemControlOffice11Painter::GetMarkGlyphColor(TCustomkwBarControl*, int State) const {
  const TkwOffice11ColorTable& t = Office11Colors();
  return State == msHot ? t.MarkGlyphHot : State == msPressed ? t.MarkGlyphPressed : t.CaptionText;
}

void TkwBarItemControlOffice11Painter::DrawMarkBackground(TCustomkwBarControl* Window, HDC DC, HBRUSH,
                                                          const TRect& Rect) const {
  const TkwOffice11ColorTable& t = Office11Colors();
  // The state indexes three-element arrays below, so it is forced into 0 to 2.
  int state = std::clamp(Window->MarkState(), 0, 2);
  static const int nearSlots[3] = {5, 7, 9};
  COLORREF nearColor = t.Colors[nearSlots[state]];
  COLORREF farColor = t.MarkFarEnd[state];
  auto* bar = dynamic_cast<TkwBarControl*>(Window);
  bool vertical = bar && bar->IsVertical();
  // The test for null must stay first, since the others use bar. In these cases the gradient runs
  // across the bar as it does on the bar itself; on a docked tool bar it runs along the bar
  // instead, hence the negated flag further down.
  if (!bar || bar->IsFloating() || bar->Bar()->IsMainMenu()) {
    FillMidToneGradientRect(DC, Rect, TColor(nearColor), vertical, TColor(farColor));
    return;
  }
  // On a docked tool bar the mark is the rounded end of the bar.
  FillMidToneGradientRect(DC, Rect, TColor(nearColor), !vertical, TColor(farColor));
  // Only the two outer corners are recoloured, at the bottom of a vertical bar and at the right of
  // a horizontal one. The inner corners adjoin the rest of the bar and stay square.
  COLORREF corner = t.MarkCorner[state];
  if (vertical) {
    SetPixel(DC, Rect.Left, Rect.Bottom - 1, corner);
    SetPixel(DC, Rect.Right - 1, Rect.Bottom - 1, corner);
  } else {
    SetPixel(DC, Rect.Right - 1, Rect.Top, corner);
    SetPixel(DC, Rect.Right - 1, Rect.Bottom - 1, corner);
  }
}

void TkwBarItemControlOffice11Painter::DrawMarkGlyph(TCustomkwBarControl* Window, HDC DC, const TRect& Rect) const {
  const TkwOffice11ColorTable& t = Office11Colors();
  auto* bar = dynamic_cast<TkwBarControl*>(Window);
  bool vertical = bar && bar->IsVertical();
  // The arrow keeps 6 pixels from the end on a docked tool bar and 8 elsewhere. In a docked
  // horizontal mark 13 wide and 24 high its points are (4, 15), (8, 15) and (6, 17).
  int edge = 6 + (!bar || bar->IsFloating() || bar->Bar()->IsMainMenu() ? 2 : 0);
  auto arrow = [&](int DX, COLORREF Color) {
    if (!vertical) {
      int x = (Rect.Left + Rect.Right - 5) / 2 + DX;
      int y = Rect.Bottom - edge - 3 + DX;
      POINT p[3] = {{x, y}, {x + 4, y}, {x + 2, y + 2}};
      FillPolygonWithColor(DC, p, 3, Color);
    } else {
      int x = Rect.Right - edge - 3 + DX;
      int y = (Rect.Top + Rect.Bottom - 5) / 2 + DX;
      POINT p[3] = {{x, y}, {x, y + 4}, {x + 2, y + 2}};
      FillPolygonWithColor(DC, p, 3, Color);
    }
  };
  // The light copy is offset by one pixel and goes first; the dark arrow then covers it, leaving a
  // light edge at the lower right. The chevrons below keep the same order.
  arrow(1, t.MarkGlyphLight);
  arrow(0, t.MarkGlyphDark);
  if (!bar || !bar->LinksHidden()) return;
  auto chevrons = [&](int DX, COLORREF Color) {
    // Draws four small triangles, two columns by two rows, 4 pixels apart. On a horizontal bar
    // they start at x offsets 2 and 6 and y offsets 3 and 7; on a vertical bar the offsets swap
    // and the triangles point down. They appear only while the bar has hidden links.
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < 2; ++j) {
        POINT p[3];
        if (!vertical) {
          int x = Rect.Left + 2 + 4 * k + DX;
          int y = Rect.Top + 3 + 4 * j + DX;
          p[0] = {x, y};
          p[1] = {x, y + 2};
          p[2] = {x + 1, y + 1};
        } else {
          int x = Rect.Left + 3 + 4 * j + DX;
          int y = Rect.Top + 2 + 4 * k + DX;
          p[0] = {x, y};
          p[1] = {x + 2, y};
          p[2] = {x + 1, y + 1};
        }
        FillPolygonWithColor(DC, p, 3, Color);
      }
  };
  chevrons(1, t.MarkGlyphLight);
  chevrons(0, t.MarkGlyphDark);
}

void TkwBarItemControlOffice11Painter::DrawMenuExpandGlyph(TkwBarSubMenuControl*, HDC DC, const TRect& Rect) const {
  TBitmap* bitmap = Office11SubMenuExpandBitmap();
  if (!bitmap || bitmap->Empty()) return;
  TRect r = Rect;
  // The inset of one pixel matches CalcMenuMetrics, which makes the row two pixels higher than the
  // bitmap. The glyph is centred across but starts at the top of the inset area.
  InflateBy(r, -1, -1);
  int left = (r.Left + r.Right - bitmap->Width()) / 2;
  TRect glyph = Bounds(left, r.Top, bitmap->Width(), bitmap->Height());
  TkwGlyphDrawing how;
  how.CopyBackground = true;
  DrawItemGlyph(DC, r, glyph, how, -1, nullptr, bitmap);
}

void TkwBarItemControlOffice11Painter::DrawSmallButtonFace(TkwBarItemControl* Control, HDC DC, const TRect& Rect,
                                                           bool Enabled, bool Pressed, bool Hot) const {
  TCustomkwBarControl* window = WindowOf(Control);
  if (!window) return;
  TRect inside = Rect;
  InflateBy(inside, -1, -1);
  // Hot is tested before Enabled, and Pressed has an effect only together with it. A caller that
  // wants the disabled look must therefore pass Hot as false.
  if (Hot) {
    FrameSelected(DC, Rect);
    FillRect(DC, AsRECT(inside), Pressed ? window->GetDownBrush() : window->GetSelectedBrush());
  } else if (Enabled) {
    FrameRect(DC, AsRECT(Rect), window->ItemBrush());
    FillRect(DC, AsRECT(inside), SchemeBrush(26));
  } else {
    TOwnedBrush frame(CreateSolidBrush(Office11Color(31)));
    FrameRect(DC, AsRECT(Rect), frame);
    FillRect(DC, AsRECT(inside), SysBrush(COLOR_BTNFACE));
  }
}

void TkwBarItemControlOffice11Painter::GetPaintColors(TkwBarItemControl* Control, int Location, bool Pressed,
                                                      bool Selected, bool Enabled, COLORREF& Arrow,
                                                      HBRUSH& Face) const {
  if (!Enabled) {
    Arrow = Office11Color(31);
    Face = SysBrush(COLOR_BTNFACE);
    return;
  }
  // The inherited method is called for Face; the arrow colour it delivers is replaced right after.
  // Disabled controls have returned before and never reach it.
  TkwBarItemControlFlatPainter::GetPaintColors(Control, Location, Pressed, Selected, Enabled, Arrow, Face);
  Arrow = Office11Color(30);
}

HBRUSH TkwBarItemControlOffice11Painter::GetItemBackgroundBrush(TkwBarItemControl* Control, int Location,
                                                                TkwCellStates States) const {
  TCustomkwBarControl* window = WindowOf(Control);
  // An idle menu cell takes the window's item brush. With cstPlainBackground set, or in a selected
  // or down state, the inherited choice applies.
  if (window && Location == ilMenu && !States.Contains(cstSelected) && !States.Contains(cstDown) &&
      !States.Contains(cstPlainBackground))
    return window->ItemBrush();
  return TkwBarItemControlFlatPainter::GetItemBackgroundBrush(Control, Location, States);
}

// --- Backgrounds ------------------------------------------------------------------------------------

void TkwBarItemControlOffice11Painter::DrawDockBackground(TkwDockControl* Dock, HDC DC, TColor, HBRUSH,
                                                          const TRect& Origin, const TRect& Rect,
                                                          const TRect&) const {
  // The dock's gradient is kept in its offscreen bitmap, and painting is then just a copy. It is
  // redrawn when it is empty or its size differs from the client area; the colours and the docking
  // style are not part of that test.
  TBitmap* cache = Dock->OffscreenBitmap();
  TRect client = Dock->ClientRect();
  if (cache->Empty() || cache->Width() != client.Width() || cache->Height() != client.Height()) {
    cache->SetSize(std::max(client.Width(), 1), std::max(client.Height(), 1));
    COLORREF first = Office11Color(2), second = Office11Color(3);
    // Making both ends equal turns the gradient into a solid colour: slot 2 for a right dock and
    // slot 3 for a bottom dock. The others run from slot 2 on the left to slot 3 on the right.
    if (Dock->DockingStyle() == dsRight) second = first;
    if (Dock->DockingStyle() == dsBottom) first = second;
    FillGradientRect(cache->Canvas()->Handle(), TRect(0, 0, cache->Width(), cache->Height()), TColor(first), true,
                     TColor(second));
  }
  // Only the part within the clip box is copied.
  TRect part = Rect;
  if (!WithinClipBox(DC, part)) return;
  // Origin is the point in the cache that belongs to the corner of Rect, so what clipping takes
  // off must be added to it. With Origin.Left 100, Rect.Left 10 and a visible part from 30, the
  // copy starts at 120.
  BitBlt(DC, part.Left, part.Top, part.Width(), part.Height(), cache->Canvas()->Handle(),
         Origin.Left + part.Left - Rect.Left, Origin.Top + part.Top - Rect.Top, SRCCOPY);
}

HBRUSH TkwBarItemControlOffice11Painter::GetOpenOwnerBrush(const TkwBarManager*) const { return SchemeBrush(26); }

void TkwBarItemControlOffice11Painter::DrawDockedBarBackground(TCustomkwBarControl* Window, HDC DC, TColor Color,
                                                               HBRUSH Brush, const TRect& Rect,
                                                               const TRect& PaintRect) const {
  TkwBar* bar = Window->Bar();
  bool bitmap = bar && !bar->BackgroundBitmap()->Empty();
  // Without a bar, for the main menu or with a background bitmap, the flat painter does the work.
  // A window without a handle goes there too, because GradientRect asks for the handle to measure
  // the window.
  if (!bar || bar->IsMainMenu() || bitmap || !Window->HandleAllocated()) {
    TkwBarItemControlFlatPainter::DrawDockedBarBackground(Window, DC, Color, Brush, Rect, PaintRect);
    return;
  }
  // The bar's own gradient, across the docking direction, placed in the DC's coordinates.
  TRect gradient = GradientRect(Window);
  // Rect gives the part in window coordinates and PaintRect the same part in the DC. The
  // difference of their corners moves the gradient: for Rect.Left 5 and PaintRect.Left 0 it shifts
  // by -5, so a partial repaint shows the proper section.
  OffsetBy(gradient, PaintRect.Left - Rect.Left, PaintRect.Top - Rect.Top);
  TSavedDC saved(DC);
  IntersectClipRect(DC, PaintRect.Left, PaintRect.Top, PaintRect.Right, PaintRect.Bottom);
  bool vertical = IsVerticalBarControl(Window);
  // The flat background must come first. The gradient is one pixel short on both sides across the
  // bar, and those rows keep what is drawn here.
  TkwBarItemControlFlatPainter::DrawDockedBarBackground(Window, DC, Color, Brush, Rect, PaintRect);
  FillMidToneGradientPart(DC, gradient, PaintRect, Office11Color(ToolbarPair[0]), vertical,
                          Office11Color(ToolbarPair[1]));
}

void TkwBarItemControlOffice11Painter::DrawBarBitmapBackground(TCustomkwBarControl* Window, HDC DC, TColor Color,
                                                               HBRUSH Brush, const TRect& Rect,
                                                               const TRect& PaintRect) const {
  TkwBarManager* manager = Window->GetBarManager();
  bool bitmap = manager && !manager->Backgrounds()->Bar()->Empty();
  // Sub-menus have their own background, and a bitmap set in the manager takes precedence over the
  // gradient. Otherwise the gradient spans the whole client height from top to bottom, shifted
  // into the DC's coordinates like that of a docked bar.
  if (Window->IsSubMenu() || bitmap || !Window->HandleAllocated()) {
    TkwBarItemControlFlatPainter::DrawBarBitmapBackground(Window, DC, Color, Brush, Rect, PaintRect);
    return;
  }
  TRect client = Window->ClientRect();
  OffsetBy(client, PaintRect.Left - Rect.Left, PaintRect.Top - Rect.Top);
  FillMidToneGradientPart(DC, client, PaintRect, Office11Color(ToolbarPair[0]), false, Office11Color(ToolbarPair[1]));
}

void TkwBarItemControlOffice11Painter::DrawOwnerJoinStrip(TCustomkwBarControl* Window, HDC DC) const {
  TRect join = Window->GetOwnJoinRect();
  if (!join.IsEmpty()) FillRect(DC, AsRECT(join), SchemeBrush(19));
}

bool TkwBarItemControlOffice11Painter::HasShadow(TCustomkwBarControl* Window) const {
  return Window && (Window->IsSubMenu() || Window->IsQuickCustomizingMenu());
}

HBRUSH TkwBarItemControlOffice11Painter::GetBarBrush(TCustomkwBarControl*) const { return SchemeBrush(19); }

// The main menu and status bars stand on the plain system face colour. A null Window is allowed
// and gives the ordinary bar brush.
HBRUSH TkwBarItemControlOffice11Painter::GetBarWindowBrush(TCustomkwBarControl* Window) const {
  TkwBar* bar = Window ? Window->Bar() : nullptr;
  if (bar && (bar->IsMainMenu() || bar->IsStatusBarStyle())) return SysBrush(COLOR_BTNFACE);
  return GetBarBrush(Window);
}

HBRUSH TkwBarItemControlOffice11Painter::GetCheckedBrush(TCustomkwBarControl*) const { return SchemeBrush(27); }
HBRUSH TkwBarItemControlOffice11Painter::GetDownBrush(TCustomkwBarControl*) const { return SchemeBrush(28); }
HBRUSH TkwBarItemControlOffice11Painter::GetSelectedBrush(TCustomkwBarControl*) const { return SchemeBrush(20); }

TRect TkwBarItemControlOffice11Painter::GetBorderRect(TCustomkwBarControl* Window) const {
  return GetBarDockedBorderRect(Window ? Window->Bar() : nullptr, Window ? Window->DockingStyle() : dsNone);
}

TRect TkwBarItemControlOffice11Painter::GetBarDockedBorderRect(const TkwBar* Bar, TkwBarDockingStyle Style) const {
  // The TRect holds four border widths here, not a position. Bars without rounded ends keep the
  // inherited widths.
  if (!HasRoundedEnds(Bar, Style)) return GetDockedBorderRect();
  // Two pixels across the docking direction, none at the ends: the gradient reaches them.
  if (Style == dsLeft || Style == dsRight) return TRect(2, 0, 2, 0);
  return TRect(0, 2, 0, 2);
}

void TkwBarItemControlOffice11Painter::DrawBarBeginGroup(TCustomkwBarControl* Window, HDC DC, bool Horizontal,
                                                         HBRUSH Brush, const TRect& Rect) const {
  // The background has to be painted first, since the two lines cover only part of the separator.
  // The second line lies one pixel down and to the right of the first: over a width from 0 to 100
  // the first runs from 3 to 96, the second from 4 to 97.
  Window->DrawBackground(DC, Rect, true, clNone, Brush);
  int offset = GetBarBeginGroupLineOffset(Window, DC);
  if (Horizontal) {
    int y = Rect.Top + offset;
    FillOffice11Solid(DC, TRect(Rect.Left + 3, y, Rect.Right - 4, y + 1), Office11Color(14));
    FillOffice11Solid(DC, TRect(Rect.Left + 4, y + 1, Rect.Right - 3, y + 2), Office11Color(15));
  } else {
    int x = Rect.Left + offset;
    FillOffice11Solid(DC, TRect(x, Rect.Top + 3, x + 1, Rect.Bottom - 4), Office11Color(14));
    FillOffice11Solid(DC, TRect(x + 1, Rect.Top + 4, x + 2, Rect.Bottom - 3), Office11Color(15));
  }
}

void TkwBarItemControlOffice11Painter::DrawCloseButtonBackground(TCustomkwBarControl* Window, HDC DC, int State,
                                                                 const TRect& Rect) const {
  // State 0 blends into the caption by using its colour, without a frame. State 1 takes slot 22
  // and any other value slot 23, both inside the selection frame.
  if (State == 0) {
    FillOffice11Solid(DC, Rect, GetFloatingCaptionColor(Window, true));
    return;
  }
  FrameSelected(DC, Rect);
  TRect inside = Rect;
  InflateBy(inside, -1, -1);
  FillOffice11Solid(DC, inside, Office11Color(State == 1 ? 22 : 23));
}

// Draws the border of a docked bar and hands back in Rect what lies inside, two pixels in on each
// side. A window that is not a TkwBarControl is left alone, and its Rect stays unchanged.
void TkwBarItemControlOffice11Painter::DrawDockedBarBorder(TCustomkwBarControl* Window, HDC DC, TRect& Rect) const {
  auto* bar = dynamic_cast<TkwBarControl*>(Window);
  if (!bar) return;
  TRect all = Rect;
  bool vertical = bar->IsVertical();
  auto dockBackground = [&](const TRect& R) {
    // The base class is named explicitly. This class's own DrawDockedBarBackground would paint the
    // bar's gradient, whereas these strips must look like the dock behind the bar.
    if (!R.IsEmpty()) TkwBarItemControlPainter::DrawDockedBarBackground(Window, DC, clNone, Window->GetBackgroundBrush(), R, R);
  };
  if (bar->Bar()->IsMainMenu()) {
    if (vertical) {
      dockBackground(TRect(all.Left, all.Top, all.Left + 2, all.Bottom));
      dockBackground(TRect(all.Right - 2, all.Top, all.Right, all.Bottom));
    } else {
      dockBackground(TRect(all.Left, all.Top, all.Right, all.Top + 2));
      dockBackground(TRect(all.Left, all.Bottom - 2, all.Right, all.Bottom));
    }
  } else {
    // Rounded ends: the outer row takes the dock's background, the inner one the border line,
    // and the corners are blended half with the gradient beneath.
    TRect gradient = GradientRect(Window);
    COLORREF border = Office11Color(10);
    // The border line runs along one long side only, at the right of a vertical bar or the bottom
    // of a horizontal one. On the opposite side the gradient meets the dock's background directly.
    if (vertical) {
      dockBackground(TRect(all.Left, all.Top, all.Left + 1, all.Bottom));
      dockBackground(TRect(all.Right - 1, all.Top, all.Right, all.Bottom));
      FillOffice11Solid(DC, TRect(all.Right - 2, all.Top + 1, all.Right - 1, all.Bottom - 1), border);
    } else {
      dockBackground(TRect(all.Left, all.Top, all.Right, all.Top + 1));
      dockBackground(TRect(all.Left, all.Bottom - 1, all.Right, all.Bottom));
      FillOffice11Solid(DC, TRect(all.Left + 1, all.Bottom - 2, all.Right - 1, all.Bottom - 1), border);
    }
    auto blend = [&](int X, int Y) {
      // Computes the gradient's colour at this point from the same rectangle and slots as the
      // bar's background, then mixes it evenly with the border colour. Reading the pixel back from
      // the DC is thus unnecessary.
      COLORREF under = GradientColorAt(gradient, vertical ? X : Y, TColor(Office11Color(0)), vertical,
                                       TColor(Office11Color(1)));
      SetPixel(DC, X, Y, BlendColors(TColor(border), TColor(under), 50));
    };
    // Two of these pixels are also the ends of the border line drawn above, so the blending has to
    // follow it; in the reverse order the line would make the corners hard again.
    blend(all.Left + 1, all.Top + 1);
    blend(all.Right - 2, all.Top + 1);
    blend(all.Left + 1, all.Bottom - 2);
    blend(all.Right - 2, all.Bottom - 2);
  }
  TRect inner = all;
  InflateBy(inner, -2, -2);
  if (bar->Bar()->BorderStyle() == bbsSingle) {
    // The gripper lies across the bar, three pixels short of each long side, so its direction flag
    // is the opposite of the bar's. Only bars with a single border have one.
    int start = GetGripOffset(), width = GetGripLineWidth();
    TRect grip = vertical ? TRect(inner.Left + 3, inner.Top + start, inner.Right - 3, inner.Top + start + width)
                          : TRect(inner.Left + start, inner.Top + 3, inner.Left + start + width, inner.Bottom - 3);
    DrawSchemeGripper(Window, DC, !vertical, grip);
  }
  Rect = inner;
}

void TkwBarItemControlOffice11Painter::DrawFloatingBarBorder(TCustomkwBarControl* Window, HDC DC, HBRUSH Brush,
                                                             int& BorderWidth, TRect& Rect) const {
  // A sub-menu gets one outer line and fills the remaining width with Brush. With a BorderWidth of
  // 3 the loop adds two rings, and the last shrink leaves Rect 3 pixels in.
  if (Window->IsSubMenu()) {
    TOwnedBrush frame(CreateSolidBrush(Office11Color(18)));
    FrameRect(DC, AsRECT(Rect), frame);
    for (int i = 1; i < BorderWidth; ++i) {
      InflateBy(Rect, -1, -1);
      FrameRect(DC, AsRECT(Rect), Brush);
    }
    InflateBy(Rect, -1, -1);
    return;
  }
  TOwnedBrush outer(CreateSolidBrush(Office11Color(16)));
  TOwnedBrush inner(CreateSolidBrush(Office11Color(17)));
  FrameRect(DC, AsRECT(Rect), outer);
  InflateBy(Rect, -1, -1);
  FrameRect(DC, AsRECT(Rect), outer);
  InflateBy(Rect, -1, -1);
  FrameRect(DC, AsRECT(Rect), inner);
  COLORREF o = Office11Color(16);
  // The corners of the third ring go back to the outer colour, which makes the inner edge look
  // rounded. They can be set only after the ring has been drawn.
  SetPixel(DC, Rect.Left, Rect.Top, o);
  SetPixel(DC, Rect.Right - 1, Rect.Top, o);
  SetPixel(DC, Rect.Left, Rect.Bottom - 1, o);
  SetPixel(DC, Rect.Right - 1, Rect.Bottom - 1, o);
  // Three rings are already done, so the loop draws just the ones beyond. For a BorderWidth of 4
  // that is one more, and Rect ends 4 pixels in. A width below 3 still yields three rings.
  for (int i = 3; i < BorderWidth; ++i) {
    InflateBy(Rect, -1, -1);
    FrameRect(DC, AsRECT(Rect), inner);
  }
  InflateBy(Rect, -1, -1);
}

void TkwBarItemControlOffice11Painter::DrawFloatingBarCaption(TCustomkwBarControl* Window, HDC DC, HBRUSH,
                                                              HBRUSH CaptionBrush, const TRect& Rect) const {
  // The caller's separating brush is ignored in favour of the frame colour. The local brush must
  // live until the call below returns, because the flat painter draws with it.
  TOwnedBrush separating(CreateSolidBrush(Office11Color(16)));
  TkwBarItemControlFlatPainter::DrawFloatingBarCaption(Window, DC, separating, CaptionBrush, Rect);
}

void TkwBarItemControlOffice11Painter::DrawStatusBarSizeGrip(TCustomkwBarControl* Window, HDC DC, HBRUSH Brush,
                                                             const TRect& Rect) const {
  // Themes are checked at each paint, so a change shows at the next one. GetSizeGripSize makes the
  // same check; the two must stay alike, or the space reserved would belong to one grip and the
  // drawing to the other.
  if (AreThemesUsable())
    ThemedPainter().DrawStatusBarSizeGrip(Window, DC, Brush, Rect);
  else
    TkwBarItemControlFlatPainter::DrawStatusBarSizeGrip(Window, DC, Brush, Rect);
}

void TkwBarItemControlOffice11Painter::DrawStatusBarNonClientBackground(TCustomkwBarControl* Window, HDC DC,
                                                                        HBRUSH Brush, const TRect& Rect) const {
  if (AreThemesUsable())
    ThemedPainter().DrawStatusBarNonClientBackground(Window, DC, Brush, Rect);
  else
    TkwBarItemControlFlatPainter::DrawStatusBarNonClientBackground(Window, DC, Brush, Rect);
}

void TkwBarItemControlOffice11Painter::DrawStatusBarBackground(TCustomkwBarControl* Window, HDC DC, TColor Color,
                                                               HBRUSH Brush, const TRect& Origin, const TRect& Rect,
                                                               const TRect& PaintRect) const {
  if (AreThemesUsable())
    ThemedPainter().DrawStatusBarBackground(Window, DC, Color, Brush, Origin, Rect, PaintRect);
  else
    TkwBarItemControlFlatPainter::DrawStatusBarBackground(Window, DC, Color, Brush, Origin, Rect, PaintRect);
}

TSize TkwBarItemControlOffice11Painter::GetSizeGripSize(const TkwBarManager* Manager) const {
  return AreThemesUsable() ? ThemedPainter().GetSizeGripSize(Manager) : TkwBarItemControlFlatPainter::GetSizeGripSize(Manager);
}

void TkwBarItemControlOffice11Painter::DrawDateNavigatorButton(TkwBarItemControl* Control, HDC DC, bool Pressed,
                                                               const String& Caption, TRect Rect) const {
  if (AreThemesUsable())
    ThemedPainter().DrawDateNavigatorButton(Control, DC, Pressed, Caption, Rect);
  else
    TkwBarItemControlFlatPainter::DrawDateNavigatorButton(Control, DC, Pressed, Caption, Rect);
}

TRect TkwBarItemControlOffice11Painter::GetMarkRect(TCustomkwBarControl* Window) const {
  TRect r = TkwBarItemControlFlatPainter::GetMarkRect(Window);
  auto* bar = dynamic_cast<TkwBarControl*>(Window);
  if (!bar || !HasRoundedEnds(bar->Bar(), bar->DockingStyle())) return r;
  // The mark reaches the bar's edge (it draws the rounded end).
  if (bar->IsVertical()) {
    // A vertical bar's mark grows by one pixel on both sides and by two at its end: (2, 180, 22,
    // 192) becomes (1, 180, 23, 194). The outermost pixel along the sides stays free for the dock
    // background that DrawDockedBarBorder paints there.
    r.Left -= 1;
    r.Right += 1;
    r.Bottom += 2;
  } else {
    r.Top -= 1;
    r.Right += 2;
    r.Bottom += 1;
  }
  return r;
}

void TkwBarItemControlOffice11Painter::RepaintMark(TCustomkwBarControl* Window) const {
  TkwBarItemControlFlatPainter::RepaintMark(Window);
  // The enlarged mark of a docked bar reaches into the border, which the inherited repaint of the
  // mark does not renew by itself. A WM_NCPAINT with a wParam of 1 asks for the entire frame.
  if (Window->HandleAllocated() && Window->DockSite()) SendMessageA(Window->Handle(), WM_NCPAINT, 1, 0);
}

HBRUSH TkwBarItemControlOffice11Painter::GetQuickCustomizingBrush(TCustomkwBarControl*) const {
  return SchemeBrush(19);
}

void TkwBarItemControlOffice11Painter::DrawQuickCustomizingCheckColumn(TkwBarItemControl* Control, HDC DC,
                                                                       bool Selected, int& Right, TRect& Rect) const {
  // Makes the check cell square from the row's height. For a row 22 high starting at 0 the frame
  // spans 0 to 22, Rect comes back as 1 to 21, and Right is 22, the first pixel after the frame. A
  // selected item gets no frame of its own.
  Rect.Right = Rect.Left + Rect.Height();
  if (!Selected) DrawItemFrame(Control, DC, Rect, GetBarBrush(WindowOf(Control)), true);
  InflateBy(Rect, -1, -1);
  Rect.Right = Rect.Left + Rect.Height();
  Right = Rect.Right + 1;
}

void TkwBarItemControlOffice11Painter::FrameButtonArrowPart(TkwBarItemControl* Control, HDC DC, const TRect& Rect,
                                                            HBRUSH Face, int Location) const {
  if (Location == ilMenu)
    FrameRect(DC, AsRECT(Rect), SchemeBrush(14));
  else
    DrawItemFrame(Control, DC, Rect, Face, false);
}

void TkwBarItemControlOffice11Painter::DrawComboButtonFace(TkwBarItemControl* Control, HDC DC, int Location,
                                                           bool Selected, bool Enabled, bool DroppedDown,
                                                           const TRect& Button, HBRUSH Face, TRect& Inside) const {
  if (Selected && Enabled) {
    TRect outer = Button;
    // The frame reaches one pixel left of the button, over the edge of the edit area. The other
    // branch paints that same column, so the line disappears once the selection ends.
    outer.Left -= 1;
    FrameRectOffice11Selected(DC, outer);
    const int* pair = DroppedDown ? PressedPair : HotPair;
    FillMidToneGradientRect(DC, Inside, TColor(Office11Color(pair[0])), false, TColor(Office11Color(pair[1])));
  } else {
    HBRUSH frame = Enabled ? SysBrush(COLOR_WINDOW) : Face;
    FrameRect(DC, AsRECT(Button), frame);
    FillRect(DC, AsRECT(TRect(Button.Left - 1, Button.Top, Button.Left, Button.Bottom)), frame);
    if (Enabled && Location == ilMenu)
      FillRect(DC, AsRECT(Inside), SchemeBrush(26));
    else
      DrawItemBackground(Control, DC, Inside, Face, !Enabled);
    // Inside belongs to the caller, and DrawFramedComboButton centres the arrow in it afterwards,
    // so this shift moves the arrow as well. A selected button shows its pressed gradient instead
    // and keeps the arrow in place.
    if (DroppedDown) OffsetBy(Inside, 1, 1);
  }
}

void TkwBarItemControlOffice11Painter::GetComboButtonColors(TkwBarItemControl* Control, int Location,
                                                            COLORREF& Arrow, HBRUSH& Face, bool DroppedDown,
                                                            bool Selected, bool Enabled) const {
  GetPaintColors(Control, Location, DroppedDown, Selected, Enabled, Arrow, Face);
  TCustomkwBarControl* window = WindowOf(Control);
  // Replaces the face found by GetPaintColors for an enabled button. Selected is tested first, so
  // a button both selected and dropped down gets the selected brush here.
  if (Enabled && window) {
    if (Selected)
      Face = window->GetSelectedBrush();
    else if (DroppedDown)
      Face = window->GetDownBrush();
  }
}

void TkwBarItemControlOffice11Painter::DrawDropDownListBorder(HDC DC, const TRect& Rect) const {
  TRect r = Rect;
  FrameRect(DC, AsRECT(r), SchemeBrush(18));
  InflateBy(r, -1, -1);
  FrameRect(DC, AsRECT(r), SchemeBrush(19));
}

// --- Menus ------------------------------------------------------------------------------------------

void TkwBarItemControlOffice11Painter::CalcMenuMetrics(TkwBarSubMenuControl* Menu, int& RowHeight, int& ArrowWidth,
                                                       int& ExpandHeight, int& GlyphScaleBase) const {
  TkwBarItemControlFlatPainter::CalcMenuMetrics(Menu, RowHeight, ArrowWidth, ExpandHeight, GlyphScaleBase);
  // The expand row follows the scheme's bitmap when there is one: a bitmap 10 high gives 12, a
  // free row above and one below. Without it the inherited height stands.
  if (TBitmap* bitmap = Office11SubMenuExpandBitmap(); bitmap && !bitmap->Empty())
    ExpandHeight = bitmap->Height() + 2;
}

// Two pixels more than the base painter reserves, for the wider margins DrawMenuFrame paints round
// the bar. Since the menu's size includes this height, the two have to be changed together.
int TkwBarItemControlOffice11Painter::GetMenuTearOffBarHeight(TkwBarSubMenuControl* Menu) const {
  return Menu->GetDetachStripHeight() + 5;
}

void TkwBarItemControlOffice11Painter::DrawMenuBackground(TkwBarSubMenuControl* Menu, HDC DC, TColor Color,
                                                          HBRUSH Brush, const TRect& Rect) const {
  TBitmap* bitmap = Menu->GetSideBarBitmap();
  if (bitmap && !bitmap->Empty()) {
    TkwBarItemControlFlatPainter::DrawMenuBackground(Menu, DC, Color, Brush, Rect);
    return;
  }
  // The gradient below starts at the client's left edge wherever Rect lies, so that repainted
  // items line up with the others. The clip keeps it from spilling out of Rect.
  TSavedDC saved(DC);
  IntersectClipRect(DC, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
  TRect client = Menu->ClientRect();
  // The check band of the quick-customizing menu comes first, then the glyph column.
  int columnRight = Menu->GetSideBarWidth() + Menu->GetCheckBandWidth() + Menu->RowUnit() + 2;
  const TkwOffice11ColorTable& t = Office11Colors();
  // The flag is read from the menu at paint time, so it must be set before this call and chooses
  // the other pair of column colours.
  bool rare = Menu->ExpandedOnlyPaint;
  COLORREF first = rare ? t.RarelyUsedColumn[0] : t.Colors[0];
  COLORREF second = rare ? t.RarelyUsedColumn[1] : t.Colors[1];
  FillGradientRect(DC, TRect(client.Left, Rect.Top, columnRight, Rect.Bottom), TColor(first), true, TColor(second));
  // The upper bound keeps the rectangle from turning inside out when Rect ends within the glyph
  // column; it is then empty and nothing is filled. With no side bar or check band and a row of
  // 22, the column ends at 24.
  TRect rest(columnRight, Rect.Top, std::max(Rect.Right, columnRight), Rect.Bottom);
  if (Brush)
    FillRect(DC, AsRECT(rest), Brush);
  else
    FillOffice11Solid(DC, rest, ColorToRGB(Color));
}

void TkwBarItemControlOffice11Painter::DrawMenuFrame(TkwBarSubMenuControl* Menu, HDC DC, const TRect& Rect) const {
  TOwnedBrush frame(CreateSolidBrush(Office11Color(18)));
  FrameRect(DC, AsRECT(Rect), frame);
  // The strip has to follow the frame. It covers the piece of the line that would otherwise
  // separate the menu from the button that opened it.
  DrawOwnerJoinStrip(Menu, DC);
  if (!Menu->IsDetachable()) return;
  TRect r = Rect;
  InflateBy(r, -1, -1);
  int height = GetMenuTearOffBarHeight(Menu);
  TRect area(r.Left, r.Top, r.Right, r.Top + height);
  FrameRect(DC, AsRECT(area), SchemeBrush(19));
  // The ring above is one pixel thick, and this makes it two at the top.
  FillRect(DC, AsRECT(TRect(area.Left, area.Top, area.Right, area.Top + 2)), SchemeBrush(19));
  FillRect(DC, AsRECT(TRect(area.Left, area.Bottom - 1, area.Right, area.Bottom)), SchemeBrush(19));
  TRect bar = area;
  AdjustMenuTearOffBarRect(Menu, bar);
  DrawMenuTearOffBar(Menu, DC, bar);
}

void TkwBarItemControlOffice11Painter::DrawMenuItemsFrame(TkwBarSubMenuControl* Menu, HDC DC, HBRUSH,
                                                          TRect& Rect) const {
  HBRUSH background = SchemeBrush(19);
  TBitmap* bitmap = Menu->GetSideBarBitmap();
  if ((bitmap && !bitmap->Empty()) || Menu->GetSideBarWidth() > 0) {
    FrameRect(DC, AsRECT(Rect), background);
  } else {
    FillRect(DC, AsRECT(TRect(Rect.Left, Rect.Top, Rect.Right, Rect.Top + 1)), background);
    FillRect(DC, AsRECT(TRect(Rect.Right - 1, Rect.Top, Rect.Right, Rect.Bottom)), background);
    FillRect(DC, AsRECT(TRect(Rect.Left, Rect.Bottom - 1, Rect.Right, Rect.Bottom)), background);
    // Without a side bar the glyph column begins at the left edge. Its gradient starts with slot
    // 0, so the frame pixel next to it takes that colour and no line shows between them.
    FillOffice11Solid(DC, TRect(Rect.Left, Rect.Top, Rect.Left + 1, Rect.Bottom), Office11Color(0));
  }
  InflateBy(Rect, -1, -1);
}

void TkwBarItemControlOffice11Painter::DrawMenuTearOffBar(TkwBarSubMenuControl* Menu, HDC DC, const TRect& Rect) const {
  TRect r = Rect;
  if (Menu->DetachStripHot()) {
    FrameSelected(DC, r);
    InflateBy(r, -1, -1);
    FillRect(DC, AsRECT(r), SchemeBrush(20));
  } else {
    FillRect(DC, AsRECT(r), SchemeBrush(29));
  }
  TRect grip = r;
  // The gripper takes the middle half of the bar: at a width of 80, 20 pixels go on each side.
  // While hot, the width is measured inside the selection frame.
  InflateBy(grip, -r.Width() / 4, 0);
  DrawSchemeGripper(Menu, DC, false, grip);
}

HBRUSH TkwBarItemControlOffice11Painter::GetMenuBrush(TkwBarSubMenuControl*) const { return SchemeBrush(19); }

// --- Edits and extended items --------------------------------------------------------------------------

int TkwBarItemControlOffice11Painter::GetEditCaptionWidth(TkwBarItemControl* Control, int TextWidth) const {
  int width = TkwBarItemControlFlatPainter::GetEditCaptionWidth(Control, TextWidth);
  TCustomkwBarControl* window = WindowOf(Control);
  // Captions in a menu start after the glyph column, so the column's width and one separating
  // pixel are added. On a bar the inherited width is enough.
  if (window && window->IsSubMenu()) width += GetGlyphColumnWidth(Control) + 1;
  return width;
}

void TkwBarItemControlOffice11Painter::DrawEditFrame(TkwBarItemControl* Control, HDC DC, bool Selected, int Location,
                                                     TRect& Rect) const {
  TCustomkwBarControl* window = WindowOf(Control);
  // Selected is tested before the disabled state and wins over it. In each case there is a single
  // ring, and Rect shrinks by one pixel, while the base painter's version draws two rings and
  // shrinks by two.
  if (Selected) {
    FrameSelected(DC, Rect);
  } else if (!Control->GetEnabled()) {
    TOwnedBrush frame(CreateSolidBrush(Office11Color(31)));
    FrameRect(DC, AsRECT(Rect), frame);
  } else if (Location == ilMenu) {
    FrameRect(DC, AsRECT(Rect), SchemeBrush(26));
  } else {
    DrawItemFrame(Control, DC, Rect, window ? window->ItemBrush() : SysBrush(COLOR_BTNFACE), false);
  }
  InflateBy(Rect, -1, -1);
}

COLORREF TkwBarItemControlOffice11Painter::GetDateNavigatorHeaderColor() const { return Office11Color(2); }

int TkwBarItemControlOffice11Painter::GetProgressBarIndent(TkwBarItemControl* Control, bool OwnGlyph) const {
  TCustomkwBarControl* window = WindowOf(Control);
  // Only a progress bar in a sub-menu moves past the glyph column, and only if it has no glyph of
  // its own there. A control without a window gets 0.
  return window && window->IsSubMenu() && !OwnGlyph ? GetGlyphColumnWidth(Control) : 0;
}

// Supplies the header fill for unselected items in DrawInPlaceSubItem. If the scheme has no such
// brush, the system shadow colour is used, so the result is usable without a null test.
HBRUSH TkwBarItemControlOffice11Painter::GetInPlaceSubItemBrush() const {
  HBRUSH brush = Office11InPlaceSubItemBrush();
  return brush ? brush : SysBrush(COLOR_BTNSHADOW);
}
