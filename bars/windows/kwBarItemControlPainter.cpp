// This file implements the base item-control painter: the building blocks of item cells, the
// cells, the bar windows' brushes, borders, captions and marks. The sub-menu, edit and extended
// items' operations are in kwBarItemControlPainterMenus.cpp.
#include "kwBarItemControlPainter.h"

#include <algorithm>

#include "kjSystemGlyphs.h"
#include "kwBarControl.h"
#include "kwBarItem.h"
#include "kwBarItemControl.h"
#include "kwBarManager.h"
#include "kwBarSubMenuControl.h"
#include "kwBarUtils.h"
#include "kwBars.h"
#include "kwDockControl.h"
#include "kwOffice11Colors.h"

// Draws and measures bar items, captions and marks in the standard look, with virtual steps that a
// derived painter can replace one by one. An item control's draw call finds its manager's painter
// through ItemPainterOf and passes itself along. For a glyph cell, DrawGlyph settles the glyph's
// place, DrawGlyphCell picks the brush and the order of border and content, and DrawGlyphImage or
// DrawEmptyGlyph fills the inside. Backgrounds that need not be opaque go back to the bar window,
// and a docked bar's background goes on to its dock. The painters' methods are const and take
// their state from the control, its window and the manager.
COLORREF BrushColor(HBRUSH Brush) {
  auto value = reinterpret_cast<INT_PTR>(Brush);
  // Windows lets a system colour index plus one stand in for a brush handle. Such a value is no
  // GDI object and must not reach GetObject: 16 means index 15, COLOR_BTNFACE. Zero is left out
  // because it is a null brush, which ends at the fallback below.
  if (value > 0 && value <= 31) return GetSysColor(int(value - 1));
  LOGBRUSH logBrush{};
  if (Brush && GetObjectA(Brush, sizeof(logBrush), &logBrush) == sizeof(logBrush)) return logBrush.lbColor;
  return GetSysColor(COLOR_BTNFACE);
}

namespace {
// The single fallback painter, shared by all managers without an item painter of their own. It is
// constant, so sharing it carries nothing from one bar to another.
const TkwBarItemControlPainter BasePainter{};

TkwBarManager* ManagerOf(TkwBarItemControl* Control) { return Control ? Control->GetBarManager() : nullptr; }

// A one-line text output with its own temporary font handle (the DC's font is put back).
void FillItemSolid(HDC DC, const TRect& Rect, COLORREF Color) {
  if (Rect.IsEmpty()) return;
  TOwnedBrush brush(CreateSolidBrush(Color));
  FillRect(DC, AsRECT(Rect), brush);
}
}  // namespace

const TkwBarItemControlPainter* BaseItemPainter() { return &BasePainter; }

// The result is never null: a missing manager, a manager without a painter and a painter of
// another family all lead to the shared base painter.
const TkwBarItemControlPainter* ItemPainterOf(const TkwBarManager* Manager) {
  auto* painter = Manager ? dynamic_cast<const TkwBarItemControlPainter*>(Manager->Painter()) : nullptr;
  return painter ? painter : &BasePainter;
}

// Gives null for a null control and also for one whose parent is some other kind of window. The
// callers here test for that and either fall back to a system brush or draw nothing.
TCustomkwBarControl* TkwBarItemControlPainter::WindowOf(TkwBarItemControl* Control) {
  return Control ? dynamic_cast<TCustomkwBarControl*>(Control->BarWindow()) : nullptr;
}

void TkwBarItemControlPainter::FillWithWindowBackground(TkwBarItemControl* Control, HDC DC, const TRect& Rect,
                                                        HBRUSH Brush) const {
  // Passing false for Opaque leaves the painting to the window, so a background picture can show
  // through; Brush fills the area directly only when the control has no bar window.
  DrawItemBackground(Control, DC, Rect, Brush, false);
}

// --- Building blocks of item cells -----------------------------------------------------------------

void TkwBarItemControlPainter::DrawButtonBorder(TkwBarItemControl*, HDC, TkwCellStates, int, const TRect&, bool,
                                                HBRUSH) const {}

void TkwBarItemControlPainter::DrawCheckMark(TkwBarItemControl*, HDC, int, int, int) const {}

void TkwBarItemControlPainter::DrawEmptyGlyph(TkwBarItemControl* Control, HDC DC, TkwCellStates States, int Location,
                                              bool Framed, HBRUSH Brush, TRect Cell) const {
  // Leaves the outer pixel ring to DrawButtonBorder. Cell is a copy, so the caller's rectangle
  // stays as it was.
  if (Framed) InflateBy(Cell, -1, -1);
  bool down = States.Contains(cstDown);
  // A painter that paints its own backgrounds has already been through DrawButtonBorder by now,
  // and a fill here would wipe that out.
  if (!PaintsOwnBackgrounds()) {
    bool opaque = States.Contains(cstSelected) || States.Contains(cstPressed) || down || Control->ExpandedOnly;
    DrawItemBackground(Control, DC, Cell, Brush, opaque);
  }
  if (down && Location == ilMenu) {
    TCustomkwBarControl* window = WindowOf(Control);
    int scale = window && window->Canvas()->Font()->Size() >= 16 ? 2 : 1;
    // Centres a mark of 9 by 7 pixels, doubled for fonts of 16 points and up. In a cell from 0 to
    // 22 the single size starts at left (22 - 9) / 2 = 6 and top (22 - 7) / 2 = 7.
    DrawCheckMark(Control, DC, scale, (Cell.Top + Cell.Bottom - 7 * scale) / 2, (Cell.Left + Cell.Right - 9 * scale) / 2);
  }
}

void TkwBarItemControlPainter::DrawGlyphImage(TkwBarItemControl* Control, HDC DC, TkwCellStates States, int ImageIndex,
                                              TCustomImageList* Images, TBitmap* Glyph, const TRect& GlyphRect,
                                              TRect Cell, bool Framed, HBRUSH Brush) const {
  if (Framed) InflateBy(Cell, -1, -1);
  bool selected = States.Contains(cstSelected), pressed = States.Contains(cstPressed), down = States.Contains(cstDown);
  TkwGlyphDrawing how;
  // With the look of the cell already on the canvas, the glyph is blended over what is there, and
  // no background is painted at this point.
  if (DrawsGlyphOverCellLook(Control)) {
    how.CopyBackground = true;
  } else {
    TCustomkwBarControl* window = WindowOf(Control);
    // The background is painted first only in a double-buffered window, where the step from bare
    // background to glyph can't be seen. Otherwise nothing is painted here and the brush goes to
    // DrawItemGlyph. Expanded-only items take the brush path too.
    bool background = !Control->ExpandedOnly && window && window->DoubleBuffered;
    if (background) DrawItemBackground(Control, DC, Cell, Brush, selected || pressed || down);
    how.BackgroundBrush = background ? nullptr : Brush;
    how.CopyBackground = background;
  }
  if (TkwBarManager* manager = ManagerOf(Control)) how.BackgroundColor = manager->ImageListBkColor();
  how.Pressed = pressed;
  how.DownState = down;
  how.Hot = selected;
  how.Grayed = States.Contains(cstGrayed);
  how.Enabled = Control->GetEnabled();
  // Kept as the last step before drawing, so that a derived painter can override any option set
  // above.
  SetGlyphOptions(how);
  DrawItemGlyph(DC, Cell, GlyphRect, how, ImageIndex, Images, Glyph);
}

void TkwBarItemControlPainter::DrawDropDownArrow(HDC DC, const TRect& Rect, bool Horizontal, bool Flat, bool Selected,
                                                 bool Enabled) const {
  DrawCenteredArrow(DC, Rect, Horizontal, Flat, Selected, Enabled);
}

void TkwBarItemControlPainter::DrawMenuArrow(HDC DC, const TRect& Rect, bool Horizontal, bool Flat, bool Enabled,
                                             bool Selected, int Size) const {
  DrawArrowShape(DC, Rect, Horizontal, Flat, Enabled, Selected, Size);
}

void TkwBarItemControlPainter::GetEditColors(TkwBarItemControl* Control, COLORREF& Text, COLORREF& Back) const {
  if (Control->GetEnabled()) {
    Text = GetSysColor(COLOR_WINDOWTEXT);
    Back = GetSysColor(COLOR_WINDOW);
  } else {
    Text = GetSysColor(COLOR_GRAYTEXT);
    TCustomkwBarControl* window = WindowOf(Control);
    // A disabled edit takes the bar's own colour. BrushColor is needed because the edit wants a
    // colour value while the window offers a brush.
    Back = window ? BrushColor(window->ItemBrush()) : GetSysColor(COLOR_BTNFACE);
  }
}

// The two results are a contract with DrawCaption: equal colours mean the text is drawn once,
// different ones mean an extra copy in Offset goes underneath, one pixel right and down.
void TkwBarItemControlPainter::GetCaptionColors(TkwBarItemControl*, bool Enabled, bool Selected, bool Plain,
                                                COLORREF& Offset, COLORREF& Text) const {
  if (Enabled) {
    Text = GetSysColor(Selected && !Plain ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    Offset = Text;
  } else if (Selected || Plain) {
    Text = GetSysColor(COLOR_GRAYTEXT);
    Offset = Text;
  } else {
    // Embossed: the highlight copy one pixel right and down, the shadow text on top.
    Offset = GetSysColor(COLOR_BTNHIGHLIGHT);
    Text = GetSysColor(COLOR_BTNSHADOW);
  }
}

COLORREF TkwBarItemControlPainter::GetFloatingCaptionColor(TCustomkwBarControl* Window, bool Active) const {
  TkwBarManager* manager = Window ? Window->GetBarManager() : nullptr;
  // An active caption needs the caller's consent and one more condition: no manager, an active
  // form, no owner form, or an owner form that is the thread's active window. The handle is
  // compared only after HandleAllocated has confirmed that there is one.
  bool active = Active && (!manager || manager->FormActive() || !manager->OwnerForm() ||
                           (manager->OwnerForm()->HandleAllocated() &&
                            GetActiveWindow() == manager->OwnerForm()->Handle()));
  return GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
}

COLORREF TkwBarItemControlPainter::GetFloatingCaptionTextColor(TCustomkwBarControl*) const {
  return GetSysColor(COLOR_CAPTIONTEXT);
}

COLORREF TkwBarItemControlPainter::GetMarkGlyphColor(TCustomkwBarControl*, int) const {
  return GetSysColor(COLOR_CAPTIONTEXT);
}

void TkwBarItemControlPainter::DrawSizeGripGlyph(TCustomkwBarControl* Window, HDC DC, HBRUSH Brush,
                                                 const TRect& Rect) const {
  // The grip is drawn transparently, so the background has to be renewed first or the old pixels
  // would show between its lines.
  Window->DrawBackground(DC, Rect, false, clNone, Brush);
  DrawTransparentSizeGrip(DC, Rect);
}

void TkwBarItemControlPainter::DrawMarkArrow(TCustomkwBarControl* Window, HDC DC, const TRect& Rect) const {
  int x = (Rect.Left + Rect.Right - 7) / 2;
  int sum = Rect.Top + Rect.Bottom - 4;
  // Rounds the half up for either sign. A sum of 15 gives 8, and -3 gives -1. The first formula
  // alone would turn -4 into -1 instead of -2, because integer division cuts towards zero.
  int y = sum >= 0 ? (sum + 1) / 2 : sum / 2;
  POINT p[3] = {{x, y}, {x + 6, y}, {x + 3, y + 3}};
  FillPolygonWithColor(DC, p, 3, GetMarkGlyphColor(Window, Window->MarkState()));
}

void TkwBarItemControlPainter::DrawMarkGlyph(TCustomkwBarControl* Window, HDC DC, const TRect& Rect) const {
  auto* bar = dynamic_cast<TkwBarControl*>(Window);
  // The chevrons tell the user that some links did not fit. A bar showing all its links gets none,
  // and neither does a window that is not a TkwBarControl.
  if (!bar || !bar->LinksHidden()) return;
  if (bar->IsVertical()) {
    // The pair sits at the bottom end of a vertical bar and near the left edge of the mark on a
    // horizontal one, four pixels apart in both cases.
    DrawMarkChevron(Window, DC, Rect.Bottom - 9, Rect);
    DrawMarkChevron(Window, DC, Rect.Bottom - 5, Rect);
  } else {
    DrawMarkChevron(Window, DC, Rect.Left + 2, Rect);
    DrawMarkChevron(Window, DC, Rect.Left + 6, Rect);
  }
}

void TkwBarItemControlPainter::GetFloatingCaptionTextOffset(TCustomkwBarControl* Window, int& Left,
                                                            const TRect&) const {
  // The text starts three pixels after the mark. For any other kind of window Left keeps the value
  // the caller gave it.
  if (auto* bar = dynamic_cast<TkwBarControl*>(Window)) Left = bar->GetMarkRect().Right + 3;
}

void TkwBarItemControlPainter::DrawTriangle(TkwBarItemControl*, HDC DC, COLORREF Color, int Size, int Top,
                                            int Left) const {
  // Size 7 at left 10 and top 5 gives the corners (10,5), (16,5) and (13,8). An odd size puts the
  // tip exactly in the middle; an even one puts it half a pixel to the right.
  POINT p[3] = {{Left, Top}, {Left + Size - 1, Top}, {Left + Size / 2, Top + Size / 2}};
  FillPolygonWithColor(DC, p, 3, Color);
}

void TkwBarItemControlPainter::DrawCenteredText(HDC DC, const TRect& Rect, bool Opaque, const String& Text,
                                                int Shift) const {
  TSavedDC saved(DC);
  SetTextColor(DC, GetSysColor(COLOR_BTNTEXT));
  SetBkColor(DC, GetSysColor(COLOR_BTNFACE));
  SIZE extent{};
  GetTextExtentPoint32A(DC, Text.c_str(), int(Text.size()), &extent);
  int x = (Rect.Left + Rect.Right - extent.cx) / 2 + Shift;
  int y = (Rect.Top + Rect.Bottom - extent.cy) / 2 + Shift;
  SetBkMode(DC, Opaque ? OPAQUE : TRANSPARENT);
  // With Opaque the output call also fills the whole rectangle in the button face colour, so no
  // separate fill is needed. Text larger than the rectangle is clipped to it. Shift moves the text
  // but not that fill.
  ExtTextOutA(DC, x, y, ETO_CLIPPED | (Opaque ? ETO_OPAQUE : 0), AsRECT(Rect), Text.c_str(), UINT(Text.size()),
              nullptr);
}

// --- Drawing and measuring of item cells ---------------------------------------------------------

void TkwBarItemControlPainter::DrawItemBackground(TkwBarItemControl* Control, HDC DC, const TRect& Rect, HBRUSH Brush,
                                                  bool Opaque) const {
  if (Rect.IsEmpty()) return;
  if (Opaque) {
    FillRect(DC, AsRECT(Rect), Brush);
    return;
  }
  TCustomkwBarControl* window = WindowOf(Control);
  // Without a bar window nobody can paint a shared background, so the plain brush has to do.
  if (!window) {
    FillRect(DC, AsRECT(Rect), Brush);
    return;
  }
  // In a menu the window reads the item's expanded-only flag while it paints the background.
  Control->BeginMenuBackgroundPaint();
  // The begin and end calls must stay paired even if painting throws. Otherwise the control would
  // be left in its background-painting state for later paints.
  try {
    window->DrawBackground(DC, Rect, true, clNone, Brush);
  } catch (...) {
    Control->EndMenuBackgroundPaint();
    throw;
  }
  Control->EndMenuBackgroundPaint();
}

void TkwBarItemControlPainter::DrawItemFrame(TkwBarItemControl* Control, HDC DC, const TRect& Rect, HBRUSH Brush,
                                             bool Framed) const {
  if (Framed) {
    FrameRect(DC, AsRECT(Rect), Brush);
    return;
  }
  // Only the one-pixel ring is repainted with the background.
  HRGN saved;
  bool existed;
  // The clip region belongs to the caller's DC. Without the restore below, the excluded inside
  // would stay blocked for everything drawn afterwards.
  SaveClipRegion(DC, saved, existed);
  TRect inside = Rect;
  InflateBy(inside, -1, -1);
  ExcludeClipRect(DC, inside.Left, inside.Top, inside.Right, inside.Bottom);
  DrawItemBackground(Control, DC, Rect, Brush, false);
  RestoreClipRegion(DC, saved, existed);
}

void TkwBarItemControlPainter::DrawDisabledBlock(TkwBarItemControl*, HDC DC, const TRect& Rect) const {
  FillRect(DC, AsRECT(Rect), SysBrush(COLOR_BTNSHADOW));
}

TRect TkwBarItemControlPainter::CalcGlyphRect(TkwBarItemControl* Control, const TRect& Cell, TkwCellStates States,
                                              int Location, TCustomImageList* Images, TBitmap* Glyph) const {
  TkwBarManager* manager = ManagerOf(Control);
  int cw = Cell.Width(), ch = Cell.Height();
  // ButtonSize is the button's width, ButtonWidth its height (the manager's names).
  if (!States.Contains(cstKeepSize) && manager) {
    if (Location == ilPlain) cw = manager->ButtonSize();
    if (Location == ilRotated) ch = manager->ButtonWidth();
  }
  int gw, gh;
  // The item's own bitmap wins over the image list. With neither, the manager's glyph size is
  // used, or 16 without a manager, so the rectangle has a size even for an item that has no
  // picture.
  if (Glyph && !Glyph->Empty()) {
    gw = Glyph->Width();
    gh = Glyph->Height();
  } else if (Images) {
    gw = Images->Width();
    gh = Images->Height();
  } else {
    gw = gh = manager ? manager->GlyphSize() : 16;
  }
  if (Location == ilMenu) {
    int scaleBase = Control->GetGlyphScaleBase();
    // Scales the glyph with the menu cell: 16 pixels in a cell 30 wide with a base of 24 become 16
    // * 30 / 24 = 20. The base is the divisor, hence the test for a positive value. Large icons
    // are doubled only outside menus.
    if (manager && manager->StretchGlyphs && scaleBase > 0) {
      gw = MulDiv(gw, Cell.Width(), scaleBase);
      gh = MulDiv(gh, Cell.Height(), scaleBase);
    }
  } else if (manager && manager->LargeIcons()) {
    gw *= 2;
    gh *= 2;
  }
  int left = Cell.Left + (cw - gw) / 2;
  int top = Cell.Top + (ch - gh) / 2;
  // The down and pressed shifts add up when both states are set. The pressed shift is told about
  // the down state, so a painter can allow for the first one.
  if (States.Contains(cstDown)) {
    left += GetDownGlyphOffset(Control);
    top += GetDownGlyphOffset(Control);
  }
  if (States.Contains(cstPressed)) {
    int shift = GetPressedGlyphOffset(Control, States.Contains(cstDown));
    left += shift;
    top += shift;
  }
  return Bounds(left, top, gw, gh);
}

void TkwBarItemControlPainter::DrawGlyph(TkwBarItemControl* Control, const TRect& Cell, TkwCellStates States,
                                         int Location, int ImageIndex, TCustomImageList* Images, TBitmap* Glyph,
                                         const TRect* GivenGlyphRect) const {
  // A rectangle given by the caller is used as it stands: no scaling and no down or pressed shift
  // is applied to it.
  TRect glyphRect = GivenGlyphRect ? *GivenGlyphRect : CalcGlyphRect(Control, Cell, States, Location, Images, Glyph);
  DrawGlyphCell(Control, Cell, States, ImageIndex, Images, Glyph, Location, glyphRect);
}

void TkwBarItemControlPainter::DrawGlyphCell(TkwBarItemControl* Control, const TRect& Cell, TkwCellStates States,
                                             int ImageIndex, TCustomImageList* Images, TBitmap* Glyph, int Location,
                                             const TRect& GlyphRect) const {
  TCustomkwBarControl* window = WindowOf(Control);
  // The drawing goes to the window's own canvas, not to a DC passed in, so without a window there
  // is nothing to draw on.
  if (!window) return;
  HDC dc = window->Canvas()->Handle();
  HBRUSH brush = GetItemBackgroundBrush(Control, Location, States);
  int gw = GlyphRect.Width(), gh = GlyphRect.Height();
  // A cell without a glyph is measured as if it held one of the standard size, because GlyphRect
  // need not describe anything real in that case.
  if (States.Contains(cstNoGlyph)) {
    TkwBarManager* manager = ManagerOf(Control);
    gw = gh = manager ? manager->GlyphSize() : 16;
  }
  // There is room for a frame only if one pixel is free on each side: a 16-pixel glyph needs a
  // cell of at least 18 by 18. The same flag makes the content methods keep off that ring.
  bool framed = Cell.Width() >= gw + 2 && Cell.Height() >= gh + 2;
  // The border comes first if it also fills the cell, since it would cover the glyph otherwise.
  // For other painters it comes last, on top of the finished content. The two tests are opposites,
  // so it is drawn once.
  if (PaintsOwnBackgrounds()) DrawButtonBorder(Control, dc, States, Location, Cell, framed, brush);
  if (States.Contains(cstNoGlyph))
    DrawEmptyGlyph(Control, dc, States, Location, framed, brush, Cell);
  else
    DrawGlyphImage(Control, dc, States, ImageIndex, Images, Glyph, GlyphRect, Cell, framed, brush);
  if (!PaintsOwnBackgrounds()) DrawButtonBorder(Control, dc, States, Location, Cell, framed, brush);
}

void TkwBarItemControlPainter::DrawCaption(TkwBarItemControl* Control, HDC DC, const String& Text, TRect Rect,
                                           int Alignment, bool Enabled, bool Selected, bool Rotated, bool Clip,
                                           bool Plain) const {
  int oldMode = SetBkMode(DC, TRANSPARENT);
  COLORREF oldColor = GetTextColor(DC);
  COLORREF offset, color;
  // Plain counts only for painters with flat buttons; with the others a selected caption keeps its
  // highlight colour.
  GetCaptionColors(Control, Enabled, Selected, IsFlatButtonLook() && Plain, offset, color);
  if (!Rotated) {
    UINT format = DT_SINGLELINE | DT_VCENTER | (Clip ? 0 : DT_NOCLIP);
    format |= Alignment == caCenter ? DT_CENTER : Alignment == caRight ? DT_RIGHT : DT_LEFT;
    // The offset copy goes first so that the real text lies on top of it. Equal colours skip the
    // copy, which would otherwise only thicken the text.
    if (offset != color) {
      TRect shifted = Rect;
      OffsetBy(shifted, 1, 1);
      SetTextColor(DC, offset);
      DrawTextA(DC, Text.c_str(), int(Text.size()), AsRECT(shifted), format);
    }
    SetTextColor(DC, color);
    DrawTextA(DC, Text.c_str(), int(Text.size()), AsRECT(Rect), format);
  } else {
    // The turned font shows no prefixes: the accelerator is taken out of the text and underlined
    // by hand ("&&" stays one literal ampersand; the last single "&" marks the accelerator).
    String plain;
    int accelerator = -1;
    for (std::size_t i = 0; i < Text.size(); ++i) {
      // "Save && E&xit" becomes "Save & Exit" with the accelerator at index 8, the x. The index
      // counts characters of the stripped text, as the measuring below needs. An ampersand at the
      // very end has no partner and is kept as text.
      if (Text[i] == '&' && i + 1 < Text.size()) {
        if (Text[i + 1] != '&') accelerator = int(plain.size());
        ++i;
      }
      plain.push_back(Text[i]);
    }
    SIZE extent{};
    GetTextExtentPoint32A(DC, plain.c_str(), int(plain.size()), &extent);
    // The text runs down the cell, so its length extent.cx is set against the height. Centred text
    // of 60 pixels in a height of 40 gives -10 and sticks out equally at both ends.
    int dy = Alignment == caCenter ? (Rect.Height() - extent.cx) / 2 : Alignment == caRight ? Rect.Height() - extent.cx : 0;
    // The turned text extends to the left of its starting point. In a cell 20 wide with text 14
    // high, x is (20 + 14) / 2 = 17, so the text covers 3 to 17 and is centred.
    int x = Rect.Left + (Rect.Width() + extent.cy) / 2;
    int y = Rect.Top + dy;
    HRGN saved = nullptr;
    bool existed = false;
    if (Clip) {
      SaveClipRegion(DC, saved, existed);
      IntersectClipRect(DC, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    }
    auto draw = [&](int X, int Y, COLORREF Color) {
      SetTextColor(DC, Color);
      TextOutA(DC, X, Y, plain.c_str(), int(plain.size()));
      if (accelerator >= 0) {
        SIZE before{}, ch{};
        // The width of the text before the accelerator says how far down the underline starts, and
        // the width of the character itself gives its length.
        GetTextExtentPoint32A(DC, plain.c_str(), accelerator, &before);
        GetTextExtentPoint32A(DC, plain.c_str() + accelerator, 1, &ch);
        // The text runs downwards: the underline lies left of the glyphs' baseline side.
        FillItemSolid(DC, TRect(X - extent.cy, Y + before.cx, X - extent.cy + 1, Y + before.cx + ch.cx), Color);
      }
    };
    if (offset != color) draw(x + 1, y + 1, offset);
    draw(x, y, color);
    if (Clip) RestoreClipRegion(DC, saved, existed);
  }
  // The colour and mode the caller had set are put back for both directions of text.
  SetTextColor(DC, oldColor);
  SetBkMode(DC, oldMode);
}

void TkwBarItemControlPainter::DrawStaticBorder(TkwBarItemControl*, HDC DC, TkwBarStaticBorderStyle Style,
                                                int BorderWidth, TRect& Rect) const {
  switch (Style) {
    case sbsNone: return;
    case sbsLowered: DrawEdge(DC, AsRECT(Rect), BDR_SUNKENOUTER, BF_RECT); break;
    case sbsRaised: DrawEdge(DC, AsRECT(Rect), BDR_RAISEDINNER, BF_RECT); break;
    case sbsEtched: DrawEdge(DC, AsRECT(Rect), EDGE_ETCHED, BF_RECT); break;
    // A bump consists of two one-pixel edges, so Rect shrinks by two pixels here whatever
    // BorderWidth says. It returns early to avoid being shrunk again below.
    case sbsBump:
      DrawEdge(DC, AsRECT(Rect), BDR_RAISEDINNER, BF_RECT);
      InflateBy(Rect, -1, -1);
      DrawEdge(DC, AsRECT(Rect), BDR_SUNKENOUTER, BF_RECT);
      InflateBy(Rect, -1, -1);
      return;
  }
  // DrawEdge leaves the rectangle alone without BF_ADJUST, so it is reduced by hand. The caller
  // gets back the area inside the border.
  InflateBy(Rect, -BorderWidth, -BorderWidth);
}

void TkwBarItemControlPainter::GetPaintColors(TkwBarItemControl* Control, int, bool, bool, bool, COLORREF& Arrow,
                                              HBRUSH& Face) const {
  Arrow = GetSysColor(COLOR_BTNTEXT);
  TCustomkwBarControl* window = WindowOf(Control);
  Face = window ? window->ItemBrush() : SysBrush(COLOR_BTNFACE);
}

HBRUSH TkwBarItemControlPainter::GetItemBackgroundBrush(TkwBarItemControl* Control, int, TkwCellStates) const {
  TCustomkwBarControl* window = WindowOf(Control);
  return window ? window->ItemBrush() : SysBrush(COLOR_BTNFACE);
}

int TkwBarItemControlPainter::GetGlyphColumnWidth(TkwBarItemControl* Control) const {
  TCustomkwBarControl* window = WindowOf(Control);
  // Only menus have a glyph column: a row unit of 20 gives 21 pixels, while items on bars get 0.
  return window && window->IsSubMenu() ? window->RowUnit() + 1 : 0;
}

// --- Dock sites and bar windows ---------------------------------------------------------------------

void TkwBarItemControlPainter::DrawDockBackground(TkwDockControl*, HDC DC, TColor Color, HBRUSH Brush,
                                                  const TRect& Origin, const TRect& Rect, const TRect&) const {
  FillRectOrBitmap(DC, Rect, Origin, nullptr, Color, Brush);
}

HBRUSH TkwBarItemControlPainter::GetOpenOwnerBrush(const TkwBarManager* Manager) const {
  return Manager ? Manager->FlatBrush(1) : SysBrush(COLOR_BTNFACE);
}

void TkwBarItemControlPainter::DrawDockedBarBackground(TCustomkwBarControl* Window, HDC DC, TColor Color, HBRUSH Brush,
                                                       const TRect& Rect, const TRect& PaintRect) const {
  auto* dock = dynamic_cast<TkwDockControl*>(Window->DockSite());
  // A bar that does not sit in a TkwDockControl has no dock background to continue, and shows the
  // manager's bar bitmap or the plain fill instead.
  if (!dock) {
    DrawBarBitmapBackground(Window, DC, Color, Brush, Rect, PaintRect);
    return;
  }
  // The bar continues the dock's background: the origin moves to the bar's place in the dock.
  TRect origin = Rect;
  OffsetBy(origin, Window->Left(), Window->Top());
  dock->DrawBackground(DC, PaintRect, Color, Brush, origin);
}

void TkwBarItemControlPainter::DrawBarBitmapBackground(TCustomkwBarControl* Window, HDC DC, TColor Color, HBRUSH Brush,
                                                       const TRect& Rect, const TRect& PaintRect) const {
  TkwBarManager* manager = Window->GetBarManager();
  // The bitmap stays null without a manager; colour and brush are passed along in either case.
  TBitmap* bitmap = manager ? manager->Backgrounds()->Bar() : nullptr;
  FillRectOrBitmap(DC, PaintRect, Rect, bitmap, Color, Brush);
}

void TkwBarItemControlPainter::DrawOwnerJoinStrip(TCustomkwBarControl* Window, HDC DC) const {
  TRect join = Window->GetOwnJoinRect();
  if (!join.IsEmpty()) FillRect(DC, AsRECT(join), GetOpenOwnerBrush(Window->GetBarManager()));
}

HBRUSH TkwBarItemControlPainter::GetCheckedBrush(TCustomkwBarControl*) const { return CheckerBrush(); }

// The rectangle carries four border widths, one for each side, and not a position.
TRect TkwBarItemControlPainter::GetBorderRect(TCustomkwBarControl*) const {
  int b = GetBorderWidth();
  return TRect(b, b, b, b);
}

void TkwBarItemControlPainter::DrawFloatingCaptionBackground(TCustomkwBarControl*, HDC DC, HBRUSH Brush,
                                                             const TRect& Rect) const {
  FillRect(DC, AsRECT(Rect), Brush);
}

void TkwBarItemControlPainter::DrawBarBeginGroup(TCustomkwBarControl* Window, HDC DC, bool Horizontal, HBRUSH Brush,
                                                 const TRect& Rect) const {
  // The offset splits the gap into a filled band, the line and another band. In a gap of 6 pixels
  // with offset 2, the bands take pixels 0-1 and 4-5 and the two-pixel etched line takes 2-3.
  // Nothing else fills the gap, so a wrong offset leaves stripes.
  int offset = GetBarBeginGroupLineOffset(Window, DC);
  TRect line = Rect;
  if (Horizontal) {
    FillRect(DC, AsRECT(TRect(Rect.Left, Rect.Top, Rect.Right, Rect.Top + offset)), Brush);
    FillRect(DC, AsRECT(TRect(Rect.Left, Rect.Bottom - offset, Rect.Right, Rect.Bottom)), Brush);
    InflateBy(line, 0, -offset);
    DrawEdge(DC, AsRECT(line), EDGE_ETCHED, BF_TOP);
  } else {
    FillRect(DC, AsRECT(TRect(Rect.Left, Rect.Top, Rect.Left + offset, Rect.Bottom)), Brush);
    FillRect(DC, AsRECT(TRect(Rect.Right - offset, Rect.Top, Rect.Right, Rect.Bottom)), Brush);
    InflateBy(line, -offset, 0);
    DrawEdge(DC, AsRECT(line), EDGE_ETCHED, BF_LEFT);
  }
}

void TkwBarItemControlPainter::DrawCloseButtonBackground(TCustomkwBarControl* Window, HDC DC, int State,
                                                         const TRect& Rect) const {
  // State 0 is the idle button, which melts into the caption. State 1 gets the selected brush and
  // any other value the down brush, both inside a highlight frame.
  if (State == 0) {
    FillItemSolid(DC, Rect, GetFloatingCaptionColor(Window, true));
    return;
  }
  FrameRect(DC, AsRECT(Rect), SysBrush(COLOR_HIGHLIGHT));
  TRect inside = Rect;
  InflateBy(inside, -1, -1);
  FillRect(DC, AsRECT(inside), State == 1 ? Window->GetSelectedBrush() : Window->GetDownBrush());
}

void TkwBarItemControlPainter::DrawFloatingBarCaption(TCustomkwBarControl* Window, HDC DC, HBRUSH Brush,
                                                      HBRUSH CaptionBrush, const TRect& Rect) const {
  auto* bar = dynamic_cast<TkwBarControl*>(Window);
  // Fills the single row of pixels directly below the caption, which lies outside Rect and would
  // not be painted by the steps that follow.
  FillRect(DC, AsRECT(TRect(Rect.Left, Rect.Bottom, Rect.Right, Rect.Bottom + 1)), Brush);
  if (HasFloatingCaptionBackground()) DrawFloatingCaptionBackground(Window, DC, CaptionBrush, Rect);
  TRect text = Rect;
  if (bar && bar->Bar()->IsClosable()) {
    // Reserves the button's room before the text is output. The text is clipped to this rectangle
    // and may be opaque, so without this it would paint over the close button drawn just below.
    text.Right -= GetSmallCaptionHeight();
    TRect close = bar->GetCloseButtonRect();
    DrawCloseButton(Window, DC, close);
  }
  bool mark = bar && bar->MarkExists();
  text.Left = Rect.Left + 2;
  if (mark) GetFloatingCaptionTextOffset(Window, text.Left, Rect);
  // Limits the text only if the mark lies to the right of its start. The base offset puts the text
  // after the mark, so this matters for painters that leave the mark at the other end.
  if (mark && bar->GetMarkRect().Left >= text.Left) text.Right = std::min(text.Right, bar->GetMarkRect().Left);

  NONCLIENTMETRICSA metrics{};
  // Windows uses cbSize to tell which layout of the structure it gets, so it must be set before
  // the call.
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  LOGFONTA font = metrics.lfSmCaptionFont;
  TkwBarManager* manager = Window->GetBarManager();
  // Only the face name comes from the bar's font; height, weight and the rest stay those of the
  // system's small caption.
  if (manager && !manager->UseSystemFont() && bar) {
    String face = bar->Bar()->Font()->Name();
    // lfFaceName holds LF_FACESIZE characters including the closing zero, so a longer name is cut
    // to leave room for it.
    std::size_t n = std::min(face.size(), std::size_t(LF_FACESIZE - 1));
    std::copy_n(face.c_str(), n, font.lfFaceName);
    font.lfFaceName[n] = 0;
    // Raises very small heights to 11 and keeps the sign, because a negative height measures the
    // characters and a positive one the whole cell: -8 becomes -11.
    if (std::abs(font.lfHeight) <= 10) font.lfHeight = font.lfHeight < 0 ? -11 : 11;
  }
  TOwnedFont handle(CreateFontIndirectA(&font));
  {
    // The inner block ends the font's selection while the handle declared outside still exists. A
    // font should not be deleted while it is selected into a DC.
    TSelectedObject selected(DC, handle);
    int oldMode = SetBkMode(DC, HasFloatingCaptionBackground() ? TRANSPARENT : OPAQUE);
    COLORREF oldText = SetTextColor(DC, GetFloatingCaptionTextColor(Window));
    COLORREF oldBack = SetBkColor(DC, GetFloatingCaptionColor(Window, true));
    String caption = bar ? bar->Bar()->Caption() : String();
    TEXTMETRICA tm{};
    GetTextMetricsA(DC, &tm);
    int y = (Rect.Top + Rect.Bottom - tm.tmHeight) / 2;
    // A painter with a caption background has already filled the area, so its text goes on
    // transparently. Otherwise the text call does the filling.
    UINT options = ETO_CLIPPED | (HasFloatingCaptionBackground() ? 0 : ETO_OPAQUE);
    ExtTextOutA(DC, text.Left, y, options, AsRECT(text), caption.c_str(), UINT(caption.size()), nullptr);
    if (!HasFloatingCaptionBackground() && text.Left > Rect.Left) {
      // The opaque output leaves the strip before the text: it takes the caption colour too.
      FillItemSolid(DC, TRect(Rect.Left, Rect.Top, text.Left, Rect.Bottom), GetFloatingCaptionColor(Window, true));
    }
    SetBkColor(DC, oldBack);
    SetTextColor(DC, oldText);
    SetBkMode(DC, oldMode);
  }
  // The mark has to come last: the strip filled before the text covers the very place where the
  // mark sits when the text starts after it.
  if (bar && bar->MarkExists()) DrawFloatingMark(Window, DC, bar->GetMarkRect());
}

void TkwBarItemControlPainter::DrawDockedMark(TCustomkwBarControl* Window, HDC DC, HBRUSH Brush,
                                              const TRect& Rect) const {
  DrawMarkBackground(Window, DC, Brush, Rect);
  DrawMarkGlyph(Window, DC, Rect);
}

void TkwBarItemControlPainter::DrawStatusBarSizeGrip(TCustomkwBarControl* Window, HDC DC, HBRUSH Brush,
                                                     const TRect& Rect) const {
  TSize grip = GetSizeGripSize(Window->GetBarManager());
  TRect gripRect = Rect;
  // The grip keeps to the bottom of the area. In a strip 30 high with a grip of 16, the lower 16
  // rows get the grip and the upper 14 only the background; with no rows left over, the second
  // fill is skipped.
  gripRect.Top = gripRect.Bottom - grip.cy;
  DrawSizeGripGlyph(Window, DC, Brush, gripRect);
  TRect above(Rect.Left, Rect.Top, Rect.Right, gripRect.Top);
  if (!above.IsEmpty()) Window->DrawBackground(DC, above, false, clNone, Brush);
}

void TkwBarItemControlPainter::DrawStatusBarNonClientBackground(TCustomkwBarControl* Window, HDC DC, HBRUSH Brush,
                                                                const TRect& Rect) const {
  Window->DrawBackground(DC, Rect, false, clNone, Brush);
}

void TkwBarItemControlPainter::RepaintMark(TCustomkwBarControl* Window) const {
  auto* bar = dynamic_cast<TkwBarControl*>(Window);
  if (!bar || !bar->HandleAllocated()) return;
  if (!bar->IsFloating()) {
    TRect mark = CalcMarkRect(Window);
    // A docked mark is just invalidated, without erasing, and is drawn with the next paint of the
    // bar. A floating one lies outside the client area, where invalidating would not reach it,
    // hence the window DC below.
    InvalidateRect(bar->Handle(), AsRECT(mark), FALSE);
    return;
  }
  // The floating mark sits in the caption: it is painted at once.
  TWindowDC dc(bar->Handle(), TWindowDC::WholeWindow);
  DrawFloatingMark(Window, dc, bar->GetMarkRect());
}

void TkwBarItemControlPainter::DrawStatusBarBackground(TCustomkwBarControl*, HDC DC, TColor Color, HBRUSH Brush,
                                                       const TRect& Origin, const TRect& Rect, const TRect&) const {
  FillRectOrBitmap(DC, Rect, Origin, nullptr, Color, Brush);
}

void TkwBarItemControlPainter::DrawQuickCustomizingCheckColumn(TkwBarItemControl*, HDC, bool, int& Right,
                                                               TRect& Rect) const {
  // Makes the check column a square with the row's height as its side, and reports its right edge
  // so that the caller knows where the rest begins.
  Rect.Right = Rect.Left + Rect.Height();
  Right = Rect.Right;
}

// --- Buttons, combos and sub-items -------------------------------------------------------------------

void TkwBarItemControlPainter::GetComboButtonColors(TkwBarItemControl* Control, int Location, COLORREF& Arrow,
                                                    HBRUSH& Face, bool DroppedDown, bool Selected,
                                                    bool Enabled) const {
  // An open drop-down counts as pressed when the colours are chosen.
  GetPaintColors(Control, Location, DroppedDown, Selected, Enabled, Arrow, Face);
}

int TkwBarItemControlPainter::GetSubItemCaptionOffset(TkwBarItemControl* Control) const {
  TCustomkwBarControl* window = WindowOf(Control);
  // The font height is negative when it measures the characters, so the sign is turned first: -13
  // gives 13 / 2 = 6 pixels of margin.
  return window ? -window->Canvas()->Font()->Height() / 2 : 0;
}

int TkwBarItemControlPainter::GetSubItemHeight(TkwBarItemControl* Control, bool CaptionShown) const {
  TCustomkwBarControl* window = WindowOf(Control);
  if (!window) return 0;
  int row = window->RowUnit();
  if (window->IsSubMenu()) return row;
  if (Control->HasGlyph() || !CaptionShown) {
    TkwBarManager* manager = Control->GetBarManager();
    // On a rotated bar the button lies on its side, so its width serves as the height.
    int height = !manager ? 0 : IsRotatedBarControl(window) ? manager->ButtonSize() : manager->ButtonWidth();
    // A caption needs at least one row. A button height of 22 with a row unit of 25 gives 25 with
    // a caption and 22 without one. A height of 0, as without a manager, falls back to the row in
    // both cases.
    if (height == 0 || (CaptionShown && height < row)) height = row;
    return height;
  }
  return row;
}

int TkwBarItemControlPainter::GetSubItemWidth(TkwBarItemControl* Control, bool CaptionShown) const {
  TCustomkwBarControl* window = WindowOf(Control);
  if (!window) return 0;
  int row = window->RowUnit();
  int caption = window->CanvasTextWidth(RemoveAmpersands(Control->GetCaption()));
  // A menu line needs the caption, a row unit at each end and 3 pixels more: a caption of 50 with
  // a row unit of 20 gives 93.
  if (window->IsSubMenu()) return caption + 2 * row + 3;
  TkwBarManager* manager = Control->GetBarManager();
  int width = CaptionShown ? caption : 0;
  if (Control->HasGlyph() || !CaptionShown) {
    width += !manager ? 0 : IsRotatedBarControl(window) ? manager->ButtonWidth() : manager->ButtonSize();
    if (Control->HasGlyph() && CaptionShown) width += 4;
  } else {
    width += 2 * GetSubItemCaptionOffset(Control);
  }
  TkwBar* bar = window->Bar();
  // The extra half row is for the arrow, which DrawSubItemParts leaves out on a main menu.
  // Elsewhere a caption of 50, a button of 23, the gap of 4 and a row unit of 20 make 50 + 23 + 4
  // + 10 = 87.
  if (!bar || !bar->IsMainMenu()) width += row / 2;
  return width;
}

void TkwBarItemControlPainter::DrawSubItem(TkwBarItemControl* Control, HDC DC, int Location, bool Selected,
                                           bool Pressed, const TRect& Rect, bool CaptionShown) const {
  DrawSubItemParts(Control, DC, Location, Selected, Pressed, Rect, CaptionShown, false);
}

void TkwBarItemControlPainter::DrawSubItemParts(TkwBarItemControl* Control, HDC DC, int Location, bool Selected,
                                                bool Pressed, const TRect& Rect, bool CaptionShown, bool Flat) const {
  TCustomkwBarControl* window = WindowOf(Control);
  if (!window) return;
  int row = window->RowUnit();
  bool enabled = Control->GetEnabled();
  if (Location == ilMenu) {
    DrawGlyphAndCaption(Control, DC, false, Selected, true, Rect);
    int size = window->SmallUnit();
    TRect arrow = Rect;
    // The arrow's area is narrower than the row unit by the arrow's own size: with 20 and 7 it is
    // the last 13 pixels of the line.
    arrow.Left = Rect.Right - row + size;
    DrawMenuArrow(DC, arrow, false, Flat, enabled, Selected && !Flat, size);
    return;
  }
  TkwBarManager* manager = Control->GetBarManager();
  TkwCellStates states;
  if (Selected) states.Include(cstSelected);
  // Pressed sets both states, so CalcGlyphRect adds the down shift and the pressed shift together.
  if (Pressed) states.Include(cstPressed).Include(cstDown);
  states.Include(cstOpensMenu);
  bool glyph = Control->HasGlyph();
  if (!glyph) states.Include(cstNoGlyph);
  DrawGlyph(Control, Rect, states, Location, Control->GetImageIndex(), Control->GetImages(), Control->GetGlyph());
  TRect text = Rect;
  // The text starts behind the glyph's button area, or after the caption margin if there is no
  // glyph. These are the amounts GetSubItemWidth and GetSubItemHeight count on, so both sides must
  // change together.
  if (glyph || !CaptionShown) {
    if (Location == ilRotated)
      text.Top += manager ? manager->ButtonWidth() : 0;
    else
      text.Left += manager ? manager->ButtonSize() : 0;
  } else if (Location == ilRotated) {
    text.Top += GetSubItemCaptionOffset(Control);
  } else {
    text.Left += GetSubItemCaptionOffset(Control);
  }
  bool inPlace = KeepsPressedContentInPlace(Control);
  // The caption follows the sinking button by one pixel, except in the flat look or if the control
  // keeps its content in place while pressed.
  if (Pressed && !inPlace && !Flat) OffsetBy(text, 1, 1);
  if (CaptionShown) {
    DrawCaption(Control, DC, Control->GetCaption(), text, caLeft, enabled, Selected && inPlace && !Flat,
                Location == ilRotated, false, Flat);
  }
  TkwBar* bar = window->Bar();
  // Items of a main menu open without showing an arrow, and GetSubItemWidth reserves no space for
  // one.
  if (bar && bar->IsMainMenu()) return;
  int size = window->SmallUnit() - 1;
  int fontHeight = window->Canvas()->Font()->Height();
  // The font height is added because it is normally negative: with a row unit of 20 and a height
  // of -11, the arrow's area begins 10 + 5 = 15 pixels before the end.
  TRect arrow = Rect;
  if (Location == ilRotated)
    arrow.Top = Rect.Bottom - row / 2 + fontHeight / 2;
  else
    arrow.Left = Rect.Right - row / 2 + fontHeight / 2;
  DrawMenuArrow(DC, arrow, Location != ilRotated, Flat, enabled, false, size);
}

// --- The item controls' forwarding to their painter ----------------------------------------------------

void TkwBarItemControl::DrawCaption(HDC DC, const String& Text, const TRect& Rect, int Alignment, bool Enabled,
                                    bool Selected, bool Rotated, bool Clip, bool Plain) {
  // The painter is looked up anew for every call, so a change of the manager's painter shows with
  // the next drawing and no control has to be told.
  if (const TkwBarItemControlPainter* painter = ItemPainterOf(GetBarManager()))
    painter->DrawCaption(this, DC, Text, Rect, Alignment, Enabled, Selected, Rotated, Clip, Plain);
}

void TkwBarItemControl::DrawGlyph(const TRect& Cell, TkwCellStates States, int Location, int ImageIndex,
                                  TCustomImageList* Images, TBitmap* Glyph, const TRect* GivenGlyphRect) {
  if (const TkwBarItemControlPainter* painter = ItemPainterOf(GetBarManager()))
    painter->DrawGlyph(this, Cell, States, Location, ImageIndex, Images, Glyph, GivenGlyphRect);
}

void TkwBarItemControl::DrawGlyphCell(const TRect& Cell, TkwCellStates States, int ImageIndex,
                                      TCustomImageList* Images, TBitmap* Glyph, int Location,
                                      const TRect& GlyphRect) {
  if (const TkwBarItemControlPainter* painter = ItemPainterOf(GetBarManager()))
    painter->DrawGlyphCell(this, Cell, States, ImageIndex, Images, Glyph, Location, GlyphRect);
}

void TkwBarItemControl::DrawGlyphAndCaption(HDC DC, bool Down, bool Selected, bool ShowGlyph, const TRect& Rect) {
  if (const TkwBarItemControlPainter* painter = ItemPainterOf(GetBarManager()))
    painter->DrawGlyphAndCaption(this, DC, Down, Selected, ShowGlyph, Rect);
}

// Rect is handed on by reference, so the caller sees what the painter leaves of it inside the
// frame.
void TkwBarItemControl::DrawLoweredFrame(HDC DC, TRect& Rect) {
  if (const TkwBarItemControlPainter* painter = ItemPainterOf(GetBarManager()))
    painter->DrawLoweredFrame(this, DC, Rect);
}
