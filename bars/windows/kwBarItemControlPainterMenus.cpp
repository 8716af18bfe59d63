// This file implements the base item-control painter's operations for sub-menu windows, edit
// and combo items and the extended items (ellipsis, drop-down frames, date navigator, spin,
// progress bar, in-place sub-item).
#include <algorithm>
#include <climits>

#include "kjDropDownFrame.h"
#include "kjSystemGlyphs.h"
#include "kwBarItemControl.h"
#include "kwBarItemControlPainter.h"
#include "kwBarManager.h"
#include "kwBarSubMenuControl.h"
#include "kwBarUtils.h"
#include "kwBars.h"

namespace {
// An empty rectangle returns before a brush is created. DrawProgressBar counts on this: with
// nothing filled it passes part(0, 0), and no GDI object is made for it.
void FillMenuSolid(HDC DC, const TRect& Rect, COLORREF Color) {
  if (Rect.IsEmpty()) return;
  TOwnedBrush brush(CreateSolidBrush(Color));
  FillRect(DC, AsRECT(Rect), brush);
}

}  // namespace

// --- Sub-menu windows ------------------------------------------------------------------------------

void TkwBarItemControlPainter::CalcMenuMetrics(TkwBarSubMenuControl* Menu, int& RowHeight, int& ArrowWidth,
                                               int& ExpandHeight, int& GlyphScaleBase) const {
  // The division comes first, so the width moves in steps of three for each four pixels of row
  // height: rows of 20 to 23 pixels give (5 * 3) + 1 = 16. RowHeight is only read here.
  ArrowWidth = (RowHeight / 4) * 3 + 1;
  // The height starts as one text line plus a pixel, and the chevron size is derived from it. An
  // odd chevron size replaces that height by twice the size plus 4: size 5 gives 14.
  // DrawMenuExpandGlyph centres by (height - 2 * n) / 2, which for 14 and 5 puts two free rows
  // above the glyph.
  ExpandHeight = Menu->MeasureText("0").cy + 1;
  int c = GetMenuChevronSize(Menu, ExpandHeight);
  if (c % 2 != 0) ExpandHeight = 2 * c + 4;
  GlyphScaleBase = 19;
}

void TkwBarItemControlPainter::GetMenuItemsArea(TkwBarSubMenuControl* Menu, int* FirstItemOffset, TRect& Start,
                                                int& HeightLimit) const {
  TRect client = Menu->ClientRect();
  int top = Menu->IsDetachable() ? 0 : 2;
  // Start is a strip without height: Top and Bottom are both the first free row, and layout grows
  // downwards from there. A detachable menu starts at 0, another one at 2.
  Start = TRect(Menu->GetSideBarWidth() + 2, top, client.Right - 2, top);
  // The pointer also selects the mode. A caller that passes one gets offset 0 and no height limit;
  // a caller that passes null gets the last usable row, with a row kept free at the bottom while
  // the mark exists.
  if (FirstItemOffset) {
    *FirstItemOffset = 0;
    // This stands for "no limit". Compare against it rather than add to it, since any positive
    // addition overflows an int.
    HeightLimit = INT_MAX;
  } else {
    HeightLimit = client.Bottom - 2 - (Menu->MarkExists() ? Menu->RowUnit() : 0);
  }
}

// Turns the size of the items into the size of the window. Content is a copy, so growing it here
// does not reach the caller. With a side bar of 20, content of 150 by 200 gives a width of 176 and
// a height of 204, before any mark row or tear-off bar is added.
void TkwBarItemControlPainter::CalcMenuSize(TkwBarSubMenuControl* Menu, TSize& Size, TSize Content) const {
  Size.cx = Content.cx == 0 ? 100 : Content.cx + Menu->GetSideBarWidth() + 6;
  // Content less than 3 pixels high still gets one row, so an empty menu remains visible. With a
  // row of 20 its height becomes 0 + 20 + 4 = 24. The same single row serves the mark; the two
  // cases do not add up.
  if (Content.cy < 3 || Menu->MarkExists()) Content.cy += Menu->RowUnit();
  Size.cy = Content.cy + 4;
  if (Menu->IsDetachable()) Size.cy += GetMenuTearOffBarHeight(Menu);
}

// CalcMenuSize reserves this height and DrawMenuFrame paints within it, so both must take it from
// here. A different amount in one of them would shift the bar against the items.
int TkwBarItemControlPainter::GetMenuTearOffBarHeight(TkwBarSubMenuControl* Menu) const {
  return Menu->GetDetachStripHeight() + 3;
}

// Paints what the items leave over: scroll arrows, the space below the last item and the expand
// mark. Each arrow is drawn before its background, because DrawMenuScrollArrow leaves a clip
// region that keeps later fills off the arrow. Clearing that region with a null handle drops the
// whole clip region of the DC, so a caller must not count on its own one afterwards.
void TkwBarItemControlPainter::DrawMenuExtras(TkwBarSubMenuControl* Menu, HDC DC, int FirstVisible) const {
  TRect client = Menu->ClientRect();
  HBRUSH menuBrush = GetMenuBrush(Menu);
  if (FirstVisible > 0) {
    TRect up = Menu->GetScrollArrowRect(true);
    DrawMenuScrollArrow(Menu, DC, true, up);
    FillRect(DC, AsRECT(up), menuBrush);
    SelectClipRgn(DC, nullptr);
  }
  int expand = Menu->MarkExists() ? Menu->RowUnit() : 0;
  int bottom = client.Bottom - GetMenuBottomMargin() - expand;
  int last = -1;
  TkwBarItemLinks* links = Menu->ItemLinks();
  // Searches from the end for the last item that has a place on screen. An empty ItemRect means
  // the item takes no space in the current layout, so it cannot mark where the free area begins.
  // If no item qualifies, last stays -1 and the lookups below are skipped.
  for (int i = links->GetShownItemCount() - 1; i >= 0; --i)
    if (!links->GetShownItem(i)->ItemRect.IsEmpty()) {
      last = i;
      break;
    }
  TRect lastRect = last >= 0 ? links->GetShownItem(last)->ItemRect : TRect();
  if (Menu->CanScrollDown()) {
    TRect down = Menu->GetScrollArrowRect(false);
    DrawMenuScrollArrow(Menu, DC, false, down);
    TkwBarItemControl* control = last >= 0 ? links->GetShownItem(last)->Control() : nullptr;
    if (control && control->RecentBlockEdge)
      FillRect(DC, AsRECT(TRect(down.Left, down.Top, down.Right, down.Top + 1)),
               SysBrush(control->ExpandedOnly ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
    // The free area now begins at the top of the arrow, so the background fill below covers the
    // arrow's strip too. The clip region set by DrawMenuScrollArrow is still active and makes that
    // fill go round the triangle; it may be cleared only after the fill.
    lastRect.Bottom = down.Top;
  }
  // The lower limit of 1 keeps the fill off the first pixel row when there is no item to start
  // below. When the items reach down to bottom, the rectangle is empty and nothing is painted.
  TRect rest(Menu->GetSideBarWidth() + 1, std::max(lastRect.Bottom, 1), client.Right - 1, bottom);
  if (!rest.IsEmpty()) Menu->DrawBackground(DC, rest, false, clNone, Menu->GetBackgroundBrush());
  SelectClipRgn(DC, nullptr);
  if (Menu->MarkExists()) {
    TRect button = Menu->GetExpandArrowRect();
    // This is the gap between the item area and the mark button. It needs its own fill because the
    // area above stops at bottom, while the button may start lower.
    TRect above(button.Left, bottom, button.Right, button.Top);
    if (!above.IsEmpty()) Menu->DrawBackground(DC, above, false, clNone, Menu->GetBackgroundBrush());
    if (Menu->MarkState() == msHot) {
      DrawEdge(DC, AsRECT(button), BDR_RAISEDINNER, BF_RECT);
      TRect inside = button;
      InflateBy(inside, -1, -1);
      // The palette stays selected until the end of this block, so it covers the fill below. A
      // menu without an ExpandedOnlyBrush is filled with its ordinary background brush.
      TSelectedPalette palette(DC, Menu->ExpandedOnlyPalette(), false);
      FillRect(DC, AsRECT(inside), Menu->ExpandedOnlyBrush() ? Menu->ExpandedOnlyBrush() : Menu->GetBackgroundBrush());
    } else {
      Menu->DrawBackground(DC, button, false, clNone, Menu->GetBackgroundBrush());
    }
    DrawMenuExpandGlyph(Menu, DC, button);
  }
}

// Translates the separate flags into cell states and hands over to DrawGlyph. The flags only add
// to Extra, so a state already set there stays even when its flag is false. Glyph works the other
// way round: false adds cstNoGlyph.
void TkwBarItemControlPainter::DrawMenuLineGlyph(TkwBarItemControl* Control, const TRect& Square, bool Down,
                                                 bool Selected, bool Glyph, TkwCellStates Extra) const {
  TkwCellStates states = Extra;
  if (Down) states.Include(cstDown);
  if (Selected) states.Include(cstSelected);
  if (!Glyph) states.Include(cstNoGlyph);
  DrawGlyph(Control, Square, states, ilMenu, Control->GetImageIndex(), Control->GetImages(), Control->GetGlyph());
}

// Draws the triangle, then cuts a slightly larger one out of the DC's clip region and leaves it
// like that on return. DrawMenuExtras fills the background afterwards and must then clear the
// clip. With a row of 21 the triangle reaches 5 pixels to each side of its centre and is 6 high.
void TkwBarItemControlPainter::DrawMenuScrollArrow(TkwBarSubMenuControl* Menu, HDC DC, bool Up,
                                                   const TRect& Rect) const {
  int row = Menu->RowUnit();
  int half = row / 3 - 2;
  int height = row / 3 - 1;
  int side = Menu->GetSideBarWidth();
  int x = side + (Menu->ClientRect().Right - side) / 2;
  int y = Up ? Rect.Top + row / 2 : Rect.Top + (Rect.Height()) / 2;
  POINT p[3];
  if (Up) {
    p[0] = {x - half, y};
    p[1] = {x + half, y};
    p[2] = {x, y - height};
  } else {
    p[0] = {x - half, y};
    p[1] = {x + half, y};
    p[2] = {x, y + height};
  }
  FillPolygonWithColor(DC, p, 3, GetSysColor(COLOR_BTNTEXT));
  // The arrow keeps its pixels: what is drawn afterwards goes round it.
  POINT q[3] = {p[0], p[1], p[2]};
  // The region must cover the drawn outline, and GDI regions leave out their right and bottom
  // edges, hence 2 pixels on the right against 1 on the left. The base and the tip each move
  // outwards by 1. An up arrow at (95,50), (105,50), (100,44) gets the region (94,51), (107,51),
  // (100,43).
  int grow = Up ? 1 : -1;
  q[0].x -= 1;
  q[0].y += grow;
  q[1].x += 2;
  q[1].y += grow;
  q[2].y -= grow;
  TOwnedRegion region(CreatePolygonRgn(q, 3, WINDING));
  TOwnedRegion clip(CreateRectRgn(0, 0, 0, 0));
  // GetClipRgn returns 1 only if the DC has a clip region. Without one, clip would still be the
  // empty rectangle from its creation, and subtracting from that would suppress all further
  // drawing, so the client area is used as the start.
  if (GetClipRgn(DC, clip) != 1) {
    TRect client = Menu->ClientRect();
    SetRectRgn(clip, client.Left, client.Top, client.Right, client.Bottom);
  }
  CombineRgn(clip, clip, region, RGN_DIFF);
  // SelectClipRgn works with a copy, so both owned regions may be released when the method
  // returns.
  SelectClipRgn(DC, clip);
}

void TkwBarItemControlPainter::DrawMenuExpandGlyph(TkwBarSubMenuControl* Menu, HDC DC, const TRect& Rect) const {
  int height = Menu->ExpandArrowHeight();
  int n = GetMenuChevronSize(Menu, height);
  if (n <= 0) return;
  int x = (Rect.Left + Rect.Right - n - 1) / 2;
  int y = Rect.Top + (height - 2 * n) / 2;
  TOwnedPen pen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT)));
  TSelectedObject selected(DC, pen);
  for (int i = 0; i < n; ++i) {
    // The lines from n / 2 onwards are pushed down by another n / 2, which splits the stack into
    // two chevrons. For n = 4 the rows are y, y + 1, y + 4 and y + 5.
    int row = y + i + (i >= n / 2 ? n / 2 : 0);
    // Polyline does not paint its last point, so the right arm aims one step too far. For n = 4
    // the points are (x, row), (x + 2, row + 2) and (x + 5, row - 1), and the last pixel painted
    // is (x + 4, row), level with the start.
    POINT p[3] = {{x, row}, {x + n / 2, row + n / 2}, {x + n + 1, row - 1}};
    Polyline(DC, p, 3);
  }
}

void TkwBarItemControlPainter::DrawMenuBackground(TkwBarSubMenuControl* Menu, HDC DC, TColor Color, HBRUSH Brush,
                                                  const TRect& Rect) const {
  FillRectOrBitmap(DC, Rect, Menu->ClientRect(), Menu->GetSideBarBitmap(), Color, Brush);
}

void TkwBarItemControlPainter::DrawMenuFrame(TkwBarSubMenuControl* Menu, HDC DC, const TRect& Rect) const {
  FillRect(DC, AsRECT(TRect(Rect.Left, Rect.Top, Rect.Left + 1, Rect.Bottom)), SysBrush(COLOR_BTNFACE));
  FillRect(DC, AsRECT(TRect(Rect.Left, Rect.Top, Rect.Right, Rect.Top + 1)), SysBrush(COLOR_BTNFACE));
  TRect r = Rect;
  DrawEdge(DC, AsRECT(r), BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM);
  if (!Menu->IsDetachable()) return;
  InflateBy(r, -1, -1);
  DrawEdge(DC, AsRECT(r), BDR_RAISEDINNER, BF_LEFT | BF_TOP | BF_RIGHT);
  InflateBy(r, -1, -1);
  // r is already two pixels inside the frame here. The rectangle is one row shorter than the
  // reserved height: a strip of 10 reserves 13 and gives 12 rows. AdjustMenuTearOffBarRect then
  // narrows this to the bar itself.
  r.Bottom = r.Top + GetMenuTearOffBarHeight(Menu) - 1;
  FrameRect(DC, AsRECT(r), SysBrush(COLOR_BTNFACE));
  AdjustMenuTearOffBarRect(Menu, r);
  DrawMenuTearOffBar(Menu, DC, r);
}

// Rect is changed for the caller. A detachable menu first extends it upwards by 2, and then it
// shrinks by 1. It still contains the inner ring painted with Brush, because no second shrink
// follows.
void TkwBarItemControlPainter::DrawMenuItemsFrame(TkwBarSubMenuControl* Menu, HDC DC, HBRUSH Brush,
                                                  TRect& Rect) const {
  if (Menu->IsDetachable()) Rect.Top -= 2;
  DrawEdge(DC, AsRECT(Rect), BDR_RAISEDINNER, BF_RECT);
  InflateBy(Rect, -1, -1);
  FrameRect(DC, AsRECT(Rect), Brush);
}

void TkwBarItemControlPainter::DrawMenuTearOffBar(TkwBarSubMenuControl* Menu, HDC DC, const TRect& Rect) const {
  FillRect(DC, AsRECT(Rect), SysBrush(Menu->DetachStripHot() ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
}

// Paints the band above an item that begins a group and records it in the control's ExtraRect. The
// band takes its look from two flags: a rarely used item that opens a block gets one extra row and
// the menu's background brush, while one inside such a block gets an opaque, slightly wider
// background.
void TkwBarItemControlPainter::DrawMenuBeginGroup(TkwBarSubMenuControl* Menu, TkwBarItemControl* Control,
                                                  bool NoSideStrip, const TRect& Rect, HDC DC) const {
  TRect area(Rect.Left, Rect.Top - GetMenuBeginGroupSize(), Rect.Right, Rect.Top);
  bool rare = Control->ExpandedOnly;
  bool startsRun = Control->RecentBlockEdge;
  HBRUSH brush = Menu->ItemBrush();
  if (startsRun && rare) {
    area.Top -= 1;
    brush = Menu->GetBackgroundBrush();
  }
  Control->ExtraRect = area;
  TkwBarManager* manager = Control->GetBarManager();
  int indent = manager ? manager->EditInset() : GetMenuSeparatorIndent();
  bool opaque = rare && !startsRun;
  // Only the painted area is widened. ExtraRect and the separator line keep the original bounds.
  TRect parts = area;
  if (rare && !startsRun) {
    if (NoSideStrip) parts.Left -= 1;
    parts.Right += 2;
  }
  // The background goes round the line rather than under it, which avoids flicker: four rows
  // above, four below and the indent on each side. In a band 10 high this leaves two rows, just
  // what the etched line takes.
  DrawItemBackground(Control, DC, TRect(parts.Left, parts.Top, parts.Right, parts.Top + 4), brush, opaque);
  DrawItemBackground(Control, DC, TRect(parts.Left, parts.Bottom - 4, parts.Right, parts.Bottom), brush, opaque);
  DrawItemBackground(Control, DC, TRect(parts.Left, parts.Top, parts.Left + indent, parts.Bottom), brush, opaque);
  DrawItemBackground(Control, DC, TRect(parts.Right - indent, parts.Top, parts.Right, parts.Bottom), brush, opaque);
  TRect line = area;
  InflateBy(line, -indent, -4);
  DrawEdge(DC, AsRECT(line), EDGE_ETCHED, BF_TOP);
}

// --- Edit and combo items ----------------------------------------------------------------------------

void TkwBarItemControlPainter::DrawEditText(TkwBarItemControl*, TCanvas* Canvas, TRect Rect, const String& Text) const {
  // The whole rectangle is filled before the text margins are taken off, so the margins get the
  // background as well. The background mode is put back at the end but the text colour is not;
  // DrawEditValue saves and restores the DC around this call.
  Canvas->FillRect(Rect);
  Rect.Left += 2;
  Rect.Right -= 2;
  AdjustEditTextRect(Rect);
  HDC dc = Canvas->Handle();
  int mode = SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(Canvas->Font()->Color()));
  DrawTextA(dc, Text.c_str(), int(Text.size()), AsRECT(Rect), DT_SINGLELINE | DT_NOPREFIX);
  SetBkMode(dc, mode);
}

void TkwBarItemControlPainter::DrawComboListItem(TCanvas* Canvas, const TRect& Rect, const String& Text, bool, bool,
                                                 bool) const {
  Canvas->FillRect(Rect);
  Canvas->TextOut(Rect.Left + 2, Rect.Top, Text);
}

// --- Combo items ------------------------------------------------------------------------------------

void TkwBarItemControlPainter::DrawFramedComboButton(TkwBarItemControl* Control, HDC DC, int Location, bool Selected,
                                                     bool Enabled, bool DroppedDown, const TRect& Rect,
                                                     TRect& ButtonRect) const {
  TCustomkwBarControl* window = WindowOf(Control);
  if (!window) return;
  TRect button(Rect.Right - window->ComboButtonWidth(), Rect.Top, Rect.Right, Rect.Bottom);
  // ButtonRect is set before any painting, and it stays untouched when the control has no window.
  ButtonRect = button;
  COLORREF arrow;
  HBRUSH face;
  GetComboButtonColors(Control, Location, arrow, face, DroppedDown, Selected, Enabled);
  TRect inside = button;
  InflateBy(inside, -1, -1);
  DrawComboButtonFace(Control, DC, Location, Selected, Enabled, DroppedDown, button, face, inside);
  // An odd width gives the arrow a single middle pixel. An inside width of 16 gives 8, lowered to
  // 7; a width of 1 gives 0, then -1, and is raised to 1. The centre is taken from inside after
  // DrawComboButtonFace, which may have moved it for a dropped-down button.
  int d = inside.Width() / 2;
  if (d % 2 == 0) --d;
  d = std::max(d, 1);
  DrawComboButtonArrow(Control, DC, Enabled, arrow, d, (inside.Top + inside.Bottom - d / 2) / 2,
                       (inside.Left + inside.Right - d) / 2);
}

// --- Edit items -------------------------------------------------------------------------------------

void TkwBarItemControlPainter::DrawEditFrame(TkwBarItemControl* Control, HDC DC, bool Selected, int,
                                             TRect& Rect) const {
  TCustomkwBarControl* window = WindowOf(Control);
  HBRUSH background = window ? window->ItemBrush() : SysBrush(COLOR_BTNFACE);
  if (Selected)
    DrawEdge(DC, AsRECT(Rect), BDR_SUNKENOUTER, BF_RECT);
  else
    DrawItemFrame(Control, DC, Rect, background, Control->ExpandedOnly);
  // The frame consists of two rings of one pixel, and Rect comes back two pixels smaller on each
  // side. The caller places the edit's contents in what is left, so an added or removed ring must
  // be matched by the shrinking.
  InflateBy(Rect, -1, -1);
  bool enabled = Control->GetEnabled();
  DrawItemFrame(Control, DC, Rect, enabled ? background : SysBrush(COLOR_BTNHIGHLIGHT),
                Selected || Control->ExpandedOnly || !enabled);
  InflateBy(Rect, -1, -1);
}

void TkwBarItemControlPainter::DrawEditCaption(TkwBarItemControl* Control, HDC DC, bool Selected, int Location,
                                               TRect& Rect) const {
  TCustomkwBarControl* window = WindowOf(Control);
  if (!window) return;
  // The width is measured without ampersands, as accelerator marks take no space, while
  // DrawCaption still gets the full caption. The measurement uses the font selected in the DC.
  // With Rect.Left at 10 and a text 40 wide, the caption part is 10 to 52 and Rect.Left moves on
  // to 56; the last fill covers the 4 pixels between.
  String caption = RemoveAmpersands(Control->GetCaption());
  SIZE extent{};
  GetTextExtentPoint32A(DC, caption.c_str(), int(caption.size()), &extent);
  bool menu = Location == ilMenu;
  TRect part(Rect.Left, Rect.Top, Rect.Left + extent.cx + 2, Rect.Bottom);
  Rect.Left = part.Right + 4;
  HBRUSH background = window->ItemBrush();
  DrawItemBackground(Control, DC, part, Selected && menu ? window->GetSelectedBrush() : background,
                     menu && (Selected || Control->ExpandedOnly));
  DrawCaption(Control, DC, Control->GetCaption(), part, caRight, Control->GetEnabled(), Selected && menu, false, false,
              false);
  DrawItemBackground(Control, DC, TRect(part.Right, part.Top, part.Right + 4, part.Bottom), background,
                     menu && Control->ExpandedOnly);
}

void TkwBarItemControlPainter::DrawEditValue(TkwBarItemControl* Control, HDC DC, bool Force, const TRect& Rect,
                                             const String& Text, bool Focused) const {
  TCustomkwBarControl* window = WindowOf(Control);
  if (!window) return;
  if (Force || Control->GetEnabled()) {
    COLORREF text, back;
    GetEditColors(Control, text, back);
    // Declared before the canvas, so it is destroyed after it, and clip, font and colours are
    // restored once the canvas has finished. The canvas only borrows the DC, and the null handle
    // below detaches it before its destructor runs.
    TSavedDC saved(DC);
    IntersectClipRect(DC, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    TCanvas canvas;
    canvas.SetHandle(DC);
    canvas.Font()->Assign(window->Canvas()->Font());
    canvas.Font()->SetColor(TColor(text));
    canvas.Brush()->SetColor(TColor(back));
    DrawEditText(Control, &canvas, Rect, Text);
    canvas.SetHandle(nullptr);
  } else if (!Focused) {
    FillRect(DC, AsRECT(Rect), window->ItemBrush());
  }
}

void TkwBarItemControlPainter::SelectEditText(TkwBarItemControl*, HWND Edit, bool) const {
  SendMessageA(Edit, EM_SETSEL, 0, -1);
}

// --- Extended items ----------------------------------------------------------------------------------

void TkwBarItemControlPainter::DrawEllipsisButton(TkwBarItemControl* Control, HDC DC, const TRect& Rect, TRect& Inner,
                                                  bool Pressed, bool Hot) const {
  TCustomkwBarControl* window = WindowOf(Control);
  HBRUSH background = window ? window->ItemBrush() : SysBrush(COLOR_BTNFACE);
  TRect r = Rect;
  InflateBy(r, 0, -1);
  DrawItemFrame(Control, DC, r, background, false);
  InflateBy(r, -1, -1);
  DrawItemFrame(Control, DC, r, background, false);
  InflateBy(r, -1, -1);
  Inner = r;
  bool enabled = Control->GetEnabled();
  DrawSmallButtonFace(Control, DC, Inner, enabled, Pressed, Hot);
  // The width is divided into seven: a gap, a dot, and so on, ending with a gap. An inner width of
  // 14 gives dots 2 wide at offsets 2, 6 and 10. Widths below 7 still give dots of one pixel.
  int w = std::max(Inner.Width() / 7, 1);
  for (int i = 0; i < 3; ++i) {
    TRect dot = Bounds(Inner.Left + (1 + 2 * i) * w, Inner.Bottom - 2 * w, w, w);
    if (Pressed) ShiftPressedCaption(Control, true, dot);
    if (enabled)
      FillRect(DC, AsRECT(dot), SysBrush(COLOR_BTNTEXT));
    else
      DrawDisabledBlock(Control, DC, dot);
  }
}

void TkwBarItemControlPainter::CalcDropDownNonClient(HWND, TRect& Rect, bool WithGrip, const TRect& EditRect,
                                                     int& GripCorner) const {
  // The corner is chosen from the full window rectangle, so it is copied before the border comes
  // off. Without a grip, GripCorner keeps the caller's value. The grip strip is then taken from
  // the edge on which the chosen corner lies.
  TRect window = Rect;
  InflateBy(Rect, -1, -1);
  if (!WithGrip) return;
  GripCorner = SelectGripCorner(EditRect, window);
  int strip = GetDropDownGripHeight();
  if (GripCorner == kjgcBottomLeft || GripCorner == kjgcBottomRight)
    Rect.Bottom -= strip;
  else
    Rect.Top += strip;
}

void TkwBarItemControlPainter::DrawDropDownNonClient(HWND Window, int GripCorner, bool Hot, TRect& GripRect,
                                                     TRect& CloseRect, bool Pressed, bool WithGrip) const {
  DrawDropDownFrame(Window, WithGrip, false, TkjGripCorner(GripCorner), GripRect, CloseRect, Hot, Pressed);
}

int TkwBarItemControlPainter::GetDropDownGripHeight() const { return GetDropDownGripStripHeight(); }

void TkwBarItemControlPainter::DrawDateNavigatorButton(TkwBarItemControl*, HDC DC, bool Pressed,
                                                       const String& Caption, TRect Rect) const {
  if (Pressed) {
    DrawFrameControl(DC, AsRECT(Rect), DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
  } else {
    FillRect(DC, AsRECT(Rect), SysBrush(COLOR_BTNFACE));
    const TRect& r = Rect;
    FillRect(DC, AsRECT(TRect(r.Left, r.Bottom - 1, r.Right, r.Bottom)), SysBrush(COLOR_BTNTEXT));
    FillRect(DC, AsRECT(TRect(r.Right - 1, r.Top, r.Right, r.Bottom)), SysBrush(COLOR_BTNTEXT));
    // The shadow column also covers the top right pixel of the inner ring, where it meets the
    // highlight. The SetPixel at the end gives that pixel the face colour again, so it has to come
    // after these fills.
    FillRect(DC, AsRECT(TRect(r.Left + 1, r.Bottom - 2, r.Right - 1, r.Bottom - 1)), SysBrush(COLOR_BTNSHADOW));
    FillRect(DC, AsRECT(TRect(r.Right - 2, r.Top + 1, r.Right - 1, r.Bottom - 1)), SysBrush(COLOR_BTNSHADOW));
    FillRect(DC, AsRECT(TRect(r.Left + 1, r.Top + 1, r.Right - 2, r.Top + 2)), SysBrush(COLOR_BTNHIGHLIGHT));
    FillRect(DC, AsRECT(TRect(r.Left + 1, r.Top + 1, r.Left + 2, r.Bottom - 2)), SysBrush(COLOR_BTNHIGHLIGHT));
    SetPixel(DC, r.Right - 2, r.Top + 1, GetSysColor(COLOR_BTNFACE));
  }
  InflateBy(Rect, -2, -2);
  DrawCenteredText(DC, Rect, true, Caption, Pressed ? 1 : 0);
}

void TkwBarItemControlPainter::DrawSpinButton(TkwBarItemControl* Control, HDC DC, bool ShownPressed, int Held,
                                              int Button, bool Hot, int UpperHeight, int ArrowSize, int ArrowWidth,
                                              const TRect& Rect) const {
  TRect r = Rect;
  if (Button == 1)
    r.Bottom = r.Top + UpperHeight;
  else
    r.Top += UpperHeight;
  bool enabled = Control->GetEnabled();
  // Both conditions are needed: Held names the button that went down, and ShownPressed tells
  // whether it currently looks pressed. The other half stays raised.
  bool pressed = ShownPressed && Held == Button;
  DrawSmallButtonFace(Control, DC, r, enabled, pressed, Hot);
  InflateBy(r, -1, -1);
  int a = ArrowSize;
  int x = r.Left + a;
  // Both arrows fill the same rows and only swap base and tip. With r from 1 to 10 and an arrow 3
  // high and 5 wide, the upper one has its base at 6 and its tip at 4, the lower one its base at 4
  // and its tip at 6.
  int y = (r.Top + r.Bottom - a) / 2 + (Button == 1 ? a - 1 : 0);
  // x and y are captured by reference, so the pressed shift below moves the triangle although the
  // lambda is defined first.
  auto triangle = [&](int DX, COLORREF Color) {
    int half = ArrowWidth / 2;
    POINT p[3] = {{x + DX, y + DX},
                  {x + ArrowWidth - 1 + DX, y + DX},
                  {x + half + DX, (Button == 1 ? y - half : y + half) + DX}};
    FillPolygonWithColor(DC, p, 3, Color);
  };
  if (pressed) {
    ++x;
    ++y;
  }
  if (enabled) {
    triangle(0, GetSysColor(COLOR_BTNTEXT));
  } else {
    // The disabled look is an embossed arrow. The light copy, one pixel lower and to the right,
    // must be drawn first so that the dark one covers it.
    triangle(1, GetSysColor(COLOR_BTNHIGHLIGHT));
    triangle(0, GetSysColor(COLOR_BTNSHADOW));
  }
}

void TkwBarItemControlPainter::DrawSpinButtonsMargin(TkwBarItemControl* Control, HDC DC, TRect& Rect) const {
  TCustomkwBarControl* window = WindowOf(Control);
  HBRUSH background = window ? window->ItemBrush() : SysBrush(COLOR_BTNFACE);
  DrawItemBackground(Control, DC, TRect(Rect.Left, Rect.Top, Rect.Left + 1, Rect.Bottom), background, false);
  DrawItemBackground(Control, DC, TRect(Rect.Right - 1, Rect.Top, Rect.Right, Rect.Bottom), background, false);
  InflateBy(Rect, -1, 0);
}

void TkwBarItemControlPainter::DrawProgressBar(TkwBarItemControl* Control, HDC DC, int Min, int Max, int Position,
                                               bool Solid, int Location, COLORREF Color, const TRect& Rect) const {
  TCustomkwBarControl* window = WindowOf(Control);
  HBRUSH background = window ? window->ItemBrush() : SysBrush(COLOR_BTNFACE);
  bool vertical = Location == ilRotated;
  int extent = vertical ? Rect.Height() : Rect.Width();
  int thickness = vertical ? Rect.Width() : Rect.Height();
  int range = Max - Min;
  // Position is limited to the range before scaling. With a range of zero or less nothing is
  // filled, and clamp is not called with its limits reversed. An extent of 200 with limits 0 and
  // 50 and position 20 gives 80. MulDiv keeps the product in 64 bits and rounds.
  int filled = range > 0 ? MulDiv(extent, std::clamp(Position, Min, Max) - Min, range) : 0;
  auto part = [&](int From, int To) {
    return vertical ? TRect(Rect.Left, Rect.Top + From, Rect.Right, Rect.Top + To)
                    : TRect(Rect.Left + From, Rect.Top, Rect.Left + To, Rect.Bottom);
  };
  if (Solid) {
    FillMenuSolid(DC, part(0, filled), Color);
  } else {
    // Chunks are two thirds of the bar's thickness with gaps of 2. At a thickness of 15 and 30
    // pixels filled they run 0 to 10, 12 to 22 and 24 to 30. The last one is cut off at filled,
    // and its gap is then skipped.
    int chunk = std::max(MulDiv(thickness, 2, 3), 1);
    for (int at = 0; at < filled; at += chunk + 2) {
      FillMenuSolid(DC, part(at, std::min(at + chunk, filled)), Color);
      int gapEnd = std::min(at + chunk + 2, filled);
      if (at + chunk < gapEnd) DrawItemBackground(Control, DC, part(at + chunk, gapEnd), background, false);
    }
  }
  if (filled < extent) DrawItemBackground(Control, DC, part(filled, extent), background, false);
}

void TkwBarItemControlPainter::DrawInPlaceSubItem(TkwBarItemControl* Control, HDC DC, const TRect& Rect,
                                                  bool Expanded, bool Selected) const {
  TCustomkwBarControl* window = WindowOf(Control);
  if (!window) return;
  FillRect(DC, AsRECT(TRect(Rect.Left, Rect.Bottom - 1, Rect.Right, Rect.Bottom)), window->ItemBrush());
  TRect header(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom - 1);
  FillRect(DC, AsRECT(header), Selected ? window->GetSelectedBrush() : GetInPlaceSubItemBrush());
  TRect text = header;
  text.Left += 5;
  // The caption is drawn as enabled whatever the control's state. A disabled sub-item differs only
  // by the missing arrow, because the method returns before drawing it.
  DrawCaption(Control, DC, Control->GetCaption(), text, caLeft, true, true, false, false, Selected);
  if (!Control->GetEnabled()) return;
  int row = window->RowUnit();
  TRect arrow(header.Right - row, header.Top, header.Right, header.Bottom);
  if (!Expanded) OffsetBy(arrow, window->SmallUnit(), 0);
  DrawMenuArrow(DC, arrow, Expanded, false, true, true, window->SmallUnit());
}
