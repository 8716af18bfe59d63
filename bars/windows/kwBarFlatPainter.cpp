// This file implements the flat painter.
#include "kwBarFlatPainter.h"

#include <algorithm>
#include <climits>

#include "kjDropDownFrame.h"
#include "kjSystemGlyphs.h"
#include "kwBarControl.h"
#include "kwBarItemControl.h"
#include "kwBarManager.h"
#include "kwBarSubMenuControl.h"
#include "kwBarUtils.h"
#include "kwBars.h"
#include "ScreenInfoDC.h"

namespace {
// The flat brushes are picked by index: 0 for outer frames, 1 for the bar and the glyph column, 2
// for checked, 3 for down and 4 for selected items. Without a window or manager the system's
// button face stands in, so callers get a brush in either case.
HBRUSH FlatBrushOf(TCustomkwBarControl* Window, int Index) {
  TkwBarManager* manager = Window ? Window->GetBarManager() : nullptr;
  return manager ? manager->FlatBrush(Index) : SysBrush(COLOR_BTNFACE);
}

HBRUSH FlatBrushOf(TkwBarItemControl* Control, int Index) {
  TkwBarManager* manager = Control ? Control->GetBarManager() : nullptr;
  return manager ? manager->FlatBrush(Index) : SysBrush(COLOR_BTNFACE);
}

// --- The caption buttons' pictures ---

const UINT CaptionButtonKinds[3] = {DFCS_CAPTIONMIN, DFCS_CAPTIONRESTORE, DFCS_CAPTIONCLOSE};

// The system colours a flat caption button is drawn in: a picture drawn in others is not kept.
struct TCaptionButtonColors {
  COLORREF Face, Text, GrayText, Highlight, Shadow;
  static TCaptionButtonColors Now() {
    return {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_GRAYTEXT),
            GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW)};
  }
  bool operator==(const TCaptionButtonColors& O) const {
    return Face == O.Face && Text == O.Text && GrayText == O.GrayText && Highlight == O.Highlight && Shadow == O.Shadow;
  }
};

// The system's flat caption button of one kind and state, drawn once for a size (the button's
// rectangle, Width x Height) and kept: the inside of the drawing with its face-coloured pixels
// turned black, and their mask, white where the face is. Two copies then put it on a bar as the
// system's transparent copy did, which made a mask of its own at every call.
struct TKeptCaptionButton {
  // Width and Height are those of the whole button. Both bitmaps are two pixels smaller each way,
  // because the outer ring is cut off.
  int Width = 0, Height = 0;
  TCaptionButtonColors Colors{};
  HBITMAP Picture = nullptr;
  HBITMAP Mask = nullptr;
  // There is no destructor, and a copy shares the bitmap handles. Just one copy may therefore be
  // freed, and the others have to be reset without Free.
  void Free() {
    if (Picture) DeleteObject(Picture);
    if (Mask) DeleteObject(Mask);
    *this = TKeptCaptionButton{};
  }
  // An empty entry does not fit even if its numbers match, so a failed drawing is tried again at
  // the next paint.
  bool Fits(int W, int H, const TCaptionButtonColors& C) const { return Picture && Width == W && Height == H && Colors == C; }
};

// Index: the kind (0 minimize, 1 restore, 2 close), plus 3 when disabled.
TKeptCaptionButton KeptCaptionButtons[6];

// Draws the button, cuts out the inside, derives a mask from the face colour and blackens the face
// pixels. On a size without an inside, or if a bitmap cannot be made, the result has no Picture,
// which the caller has to check.
TKeptCaptionButton MakeCaptionButton(HDC Like, int Kind, bool Enabled, int Width, int Height,
                                     const TCaptionButtonColors& Colors) {
  TKeptCaptionButton kept;
  // Drawn one pixel larger than the inside on every side: its frame falls on that outer ring, and
  // only the inside is kept.
  const int w = Width - 2, h = Height - 2;
  if (w <= 0 || h <= 0) return kept;
  // The picture is selected into a memory context at each paint of the button: in the screen's own
  // format as a DIB section, that costs no check of the display's settings.
  TOwnedBitmap drawn(CreateScreenLikeBitmap(Like, Width, Height));
  TOwnedBitmap picture(CreateScreenLikeBitmap(Like, w, h));
  // One bit per pixel: the copy from the colour bitmap then sorts pixels into background and the
  // rest.
  TOwnedBitmap mask(CreateBitmap(w, h, 1, 1, nullptr));
  if (!drawn || !picture || !mask) return kept;
  {
    // The memory contexts live in this block, so the bitmaps are no longer selected when they are
    // handed over below.
    TBitmapDC memory(drawn, Like);
    RECT all = {0, 0, Width, Height};
    DrawFrameControl(memory, &all, DFC_CAPTION, CaptionButtonKinds[Kind] | DFCS_FLAT | (Enabled ? 0 : DFCS_INACTIVE));
    TBitmapDC inside(picture, Like);
    // Starting at 1, 1 leaves out the ring with the system's frame. A button of 18 by 16 gives a
    // picture of 16 by 14.
    BitBlt(inside, 0, 0, w, h, memory, 1, 1, SRCCOPY);
    TBitmapDC maskDC(mask, Like);
    // In a copy from colour to monochrome, GDI turns pixels of the source's background colour
    // white and the others black. Setting the face colour here is what makes the mask.
    SetBkColor(inside, Colors.Face);
    BitBlt(maskDC, 0, 0, w, h, inside, 0, 0, SRCCOPY);
    // In the copy back from monochrome, the target's background and text colours stand for white
    // and black. With the face colour still set, the mask would not blank the face pixels fully.
    SetBkColor(inside, RGB(255, 255, 255));
    SetTextColor(inside, RGB(0, 0, 0));
    BitBlt(inside, 0, 0, w, h, maskDC, 0, 0, 0x00220326);  // DSna: picture AND NOT mask
  }
  kept.Width = Width;
  kept.Height = Height;
  kept.Colors = Colors;
  // Release passes ownership to the result; otherwise the owners would delete the bitmaps at the
  // end of this function.
  kept.Picture = picture.Release();
  kept.Mask = mask.Release();
  return kept;
}

// The enabled buttons of a frame's main menu, drawn on a worker thread while the program goes on
// (the first child is maximized later); read only once the thread has ended.
TKeptCaptionButton PreparedCaptionButtons[3];
// Set while a worker's pictures have not yet been taken over. It is both the thread's handle and
// the sign that PreparedCaptionButtons must not be read without waiting.
HANDLE PreparingCaptionButtons = nullptr;
// Written before the thread starts and read by it, so they must stay unchanged while the thread
// runs.
int PreparedWidth = 0, PreparedHeight = 0;

// Writes to PreparedCaptionButtons alone. KeptCaptionButtons is filled after the wait, by the
// thread that paints, and so needs no lock against this worker.
DWORD WINAPI PrepareCaptionButtons(LPVOID) {
  TWindowDC screen;
  const TCaptionButtonColors colors = TCaptionButtonColors::Now();
  for (int kind = 0; kind < 3; ++kind)
    PreparedCaptionButtons[kind] = MakeCaptionButton(screen, kind, true, PreparedWidth, PreparedHeight, colors);
  return 0;
}

// Waits for the worker's pictures, if they are on their way, and keeps each where none is kept.
void TakePreparedCaptionButtons() {
  if (!PreparingCaptionButtons) return;
  // Blocks until the worker has ended; from here on it no longer writes to the prepared entries.
  WaitForSingleObject(PreparingCaptionButtons, INFINITE);
  CloseHandle(PreparingCaptionButtons);
  PreparingCaptionButtons = nullptr;
  for (int kind = 0; kind < 3; ++kind) {
    // A picture already kept wins even if its size or colours differ. DrawMDIButton checks the fit
    // afterwards and redraws if needed.
    if (!KeptCaptionButtons[kind].Picture)
      KeptCaptionButtons[kind] = PreparedCaptionButtons[kind];
    else
      PreparedCaptionButtons[kind].Free();
    // The handles now belong to the kept entry or are already deleted. Clearing this copy prevents
    // a second DeleteObject on them.
    PreparedCaptionButtons[kind] = TKeptCaptionButton{};
  }
}

// The quick-customizing window that a tool bar's pressed mark opened (nullptr: none).
TCustomkwBarControl* QuickWindowOf(TCustomkwBarControl* Window) {
  // Windows other than tool bars, and a program that installed no hook, have no quick window; the
  // pressed mark is then framed on its own.
  auto* bar = dynamic_cast<TkwBarControl*>(Window);
  TkwQuickCustomizingHooks& hooks = QuickCustomizingHooks();
  return bar && hooks.Window ? hooks.Window(bar) : nullptr;
}

void FillSolid(HDC DC, const TRect& Rect, COLORREF Color) {
  if (Rect.IsEmpty()) return;
  TOwnedBrush brush(CreateSolidBrush(Color));
  FillRect(DC, AsRECT(Rect), brush);
}
}  // namespace

// Gives the submenu's window only while it is live and has a handle. On nullptr DrawButtonBorder
// draws a closed frame, since there is no menu to join.
TCustomkwBarControl* TkwBarItemControlFlatPainter::OpenMenuOf(TkwBarItemControl* Control) {
  if (!Control) return nullptr;
  auto* menu = dynamic_cast<TCustomkwBarControl*>(Control->GetSubMenuControl());
  return menu && IsLiveBarControl(menu) && menu->HandleAllocated() ? menu : nullptr;
}

// --- The flat painter's own operations ---------------------------------------------------------------

void TkwBarItemControlFlatPainter::FrameSelected(HDC DC, const TRect& Rect) const { FrameRectHighlight(DC, Rect); }

HBRUSH TkwBarItemControlFlatPainter::GetFlatFrameBrush(TkwBarItemControl*, int) const {
  return SysBrush(COLOR_BTNSHADOW);
}

void TkwBarItemControlFlatPainter::DrawJoinedDropDownFrame(TCustomkwBarControl* Window, HDC DC,
                                                           TCustomkwBarControl* Menu, const TRect& Rect) const {
  // The frame comes first, open where it meets the menu, then the inside in the brush of an open
  // menu's owner. No item is passed, because the mark is not an item.
  FrameJoinedToMenu(Window, DC, Menu, nullptr, Rect);
  TRect inside = Rect;
  InflateBy(inside, -1, -1);
  FillRect(DC, AsRECT(inside), GetOpenOwnerBrush(Window->GetBarManager()));
}

void TkwBarItemControlFlatPainter::FrameJoinedToMenu(TCustomkwBarControl* Window, HDC DC, TCustomkwBarControl* Menu,
                                                     TkwBarItemControl*, const TRect& Rect) const {
  TRect join;
  if (Menu && IsLiveBarControl(Menu) && Menu->HandleAllocated()) {
    // The strip between owner and menu, in screen coordinates; it has to be converted to those of
    // the DC before use. An empty strip means a plain closed frame.
    join = Menu->GetJoinRect(true);
    if (!join.IsEmpty()) {
      // A DC of the window itself (its client area, or the whole window for a floating caption)
      // has its origin on the screen; the window's double buffer draws in client coordinates.
      HWND owner = Window && Window->HandleAllocated() ? Window->Handle() : nullptr;
      // WindowFromDC returns null for a memory DC, so a double buffer takes the first branch and
      // is mapped to the client area.
      if (owner && WindowFromDC(DC) != owner) {
        MapWindowPoints(nullptr, owner, reinterpret_cast<POINT*>(&join), 2);
      } else {
        POINT origin;
        // The DC's own origin covers client and whole-window contexts alike: a strip at 500 on the
        // screen and an origin at 480 give 20 in the DC.
        GetDCOrgEx(DC, &origin);
        OffsetBy(join, -origin.x, -origin.y);
      }
    }
  }
  // The side that touches the open menu gets no line: item and menu make one shape.
  HRGN saved;
  bool existed;
  // The clip region is saved so that the exclusion below affects the frame alone.
  SaveClipRegion(DC, saved, existed);
  if (!join.IsEmpty()) ExcludeClipRect(DC, join.Left, join.Top, join.Right, join.Bottom);
  FrameSelected(DC, Rect);
  // Has to come before the fill below, which paints exactly the area that was excluded.
  RestoreClipRegion(DC, saved, existed);
  // The strip continues the item's inside into the menu.
  if (!join.IsEmpty()) FillRect(DC, AsRECT(join), GetOpenOwnerBrush(Window ? Window->GetBarManager() : nullptr));
}

void TkwBarItemControlFlatPainter::DrawOwnerFrame(TCustomkwBarControl* Window, HDC DC, const TRect& Rect) const {
  FrameRect(DC, AsRECT(Rect), FlatBrushOf(Window, 0));
}

void TkwBarItemControlFlatPainter::DrawOwnerJoinGap(TCustomkwBarControl* Window, HDC DC, TkwBarItemControl*,
                                                    const TRect& Rect, const TRect&) const {
  FillRect(DC, AsRECT(Rect), GetOpenOwnerBrush(Window->GetBarManager()));
}

// --- Item cells -------------------------------------------------------------------------------------

void TkwBarItemControlFlatPainter::DrawButtonBorder(TkwBarItemControl* Control, HDC DC, TkwCellStates States,
                                                    int Location, const TRect& Rect, bool Framed, HBRUSH Brush) const {
  // A down item gets the selected frame everywhere, a selected one everywhere but in a menu. Other
  // items get the plain item frame, and only if the caller asks for it.
  bool down = States.Contains(cstDown), selected = States.Contains(cstSelected);
  if (down || (selected && Location != ilMenu)) {
    // Only an item that is down and opens a menu can be joined, and only while that menu's window
    // exists.
    TCustomkwBarControl* menu = down && States.Contains(cstOpensMenu) ? OpenMenuOf(Control) : nullptr;
    if (menu)
      FrameJoinedToMenu(WindowOf(Control), DC, menu, Control, Rect);
    else
      FrameSelected(DC, Rect);
  } else if (Framed) {
    DrawItemFrame(Control, DC, Rect, Brush,
                  down || selected || States.Contains(cstPressed) || Control->ExpandedOnly);
  }
}

void TkwBarItemControlFlatPainter::DrawCheckMark(TkwBarItemControl* Control, HDC DC, int Scale, int Top,
                                                 int Left) const {
  // Black or white is chosen against the button face, so that the mark stays visible where the
  // system's face colour is black. Disabled items use the shadow colour whatever the face is.
  COLORREF color = !Control->GetEnabled() ? GetSysColor(COLOR_BTNSHADOW)
                   : GetSysColor(COLOR_BTNFACE) == 0 ? RGB(255, 255, 255)
                                                     : RGB(0, 0, 0);
  DrawCheckPolyline(DC, Scale, Top, Left, Scale, color);
}

// A normal mark uses the caption's text colour, any other state that of buttons, since its
// background is then highlighted. DrawCloseButton passes its own button state through here too.
COLORREF TkwBarItemControlFlatPainter::GetMarkGlyphColor(TCustomkwBarControl*, int State) const {
  return GetSysColor(State == msNormal ? COLOR_CAPTIONTEXT : COLOR_BTNTEXT);
}

// The normal state paints ring and inside with the caller's brush, which also wipes the frame of
// an earlier hot or pressed state.
void TkwBarItemControlFlatPainter::DrawMarkBackground(TCustomkwBarControl* Window, HDC DC, HBRUSH Brush,
                                                      const TRect& Rect) const {
  TRect inside = Rect;
  InflateBy(inside, -1, -1);
  switch (Window->MarkState()) {
    case msPressed:
      DrawJoinedDropDownFrame(Window, DC, QuickWindowOf(Window), Rect);
      break;
    case msHot:
      FrameSelected(DC, Rect);
      FillRect(DC, AsRECT(inside), Window->GetSelectedBrush());
      break;
    default:
      FrameRect(DC, AsRECT(Rect), Brush);
      FillRect(DC, AsRECT(inside), Brush);
      break;
  }
}

void TkwBarItemControlFlatPainter::DrawMarkGlyph(TCustomkwBarControl* Window, HDC DC, const TRect& Rect) const {
  DrawEnhancedMarkGlyph(this, Window, DC, Rect);
}

void TkwBarItemControlFlatPainter::DrawMarkChevron(TCustomkwBarControl* Window, HDC DC, int Position,
                                                   const TRect& Rect) const {
  // The chevron is borrowed from the enhanced painter; one instance, built at the first call,
  // serves later ones.
  static const TkwBarItemControlEnhancedPainter enhanced;
  enhanced.DrawMarkChevron(Window, DC, Position, Rect);
}

void TkwBarItemControlFlatPainter::GetFloatingCaptionTextOffset(TCustomkwBarControl*, int& Left,
                                                                const TRect& Rect) const {
  Left = Rect.Left + 2;
}

void TkwBarItemControlFlatPainter::DrawGlyphAndCaption(TkwBarItemControl* Control, HDC DC, bool Down, bool Selected,
                                                       bool ShowGlyph, const TRect& Rect) const {
  TCustomkwBarControl* window = WindowOf(Control);
  if (!window) return;
  HBRUSH background = window->ItemBrush();
  TRect r = Rect;
  // The glyph column: the ring's left pixel, the square (as high as the line inside the ring) and
  // the 2-pixel column after it.
  int squareRight = r.Left + r.Height() + 1;
  // A selected line is framed as a whole. Otherwise the ring is painted in two colours, so that it
  // blends into the glyph column and the caption area and covers an old selection frame.
  if (Selected) {
    FrameSelected(DC, r);
  } else {
    // The one-pixel ring: the glyph column's colour round the glyph, the item's round the caption.
    FillGlyphColumnPart(Control, DC, TRect(r.Left, r.Top, squareRight, r.Top + 1));
    FillGlyphColumnPart(Control, DC, TRect(r.Left, r.Bottom - 1, squareRight, r.Bottom));
    FillGlyphColumnPart(Control, DC, TRect(r.Left, r.Top, r.Left + 1, r.Bottom));
    FillRect(DC, AsRECT(TRect(squareRight, r.Top, r.Right, r.Top + 1)), background);
    FillRect(DC, AsRECT(TRect(squareRight, r.Bottom - 1, r.Right, r.Bottom)), background);
    FillRect(DC, AsRECT(TRect(r.Right - 1, r.Top, r.Right, r.Bottom)), background);
  }
  InflateBy(r, -1, -1);
  // Taken after the ring has been removed, so its side is the line's height less 2.
  TRect square(r.Left, r.Top, r.Left + r.Height(), r.Bottom);
  bool glyph = ShowGlyph && Control->HasGlyph();
  DrawMenuLineGlyph(Control, square, Down, Selected, glyph, TkwCellStates{cstKeepSize});
  TRect column(square.Right, r.Top, square.Right + 2, r.Bottom);
  if (Selected)
    FillRect(DC, AsRECT(column), window->GetSelectedBrush());
  else
    FillGlyphColumnPart(Control, DC, column);
  TRect caption(column.Right, r.Top, r.Right, r.Bottom);
  FillRect(DC, AsRECT(caption), Selected ? window->GetSelectedBrush() : background);
  TRect text = caption;
  // Only the text is indented; the background above fills the caption area from its edge.
  text.Left += 8;
  DrawCaption(Control, DC, Control->GetCaption(), text, caLeft, Control->GetEnabled(), Selected, false, false, true);
}

void TkwBarItemControlFlatPainter::FillGlyphColumnPart(TkwBarItemControl* Control, HDC DC, const TRect& Rect) const {
  FillRect(DC, AsRECT(Rect), FlatBrushOf(Control, 1));
}

// Besides drawing, this shrinks Rect by the ring just painted, so the caller can go on inside it.
void TkwBarItemControlFlatPainter::DrawLoweredFrame(TkwBarItemControl*, HDC DC, TRect& Rect) const {
  FrameRect(DC, AsRECT(Rect), SysBrush(COLOR_BTNSHADOW));
  InflateBy(Rect, -1, -1);
}

void TkwBarItemControlFlatPainter::DrawStaticBorder(TkwBarItemControl* Control, HDC DC, TkwBarStaticBorderStyle Style,
                                                    int BorderWidth, TRect& Rect) const {
  // Draws one ring per pixel of width, moving inwards, and leaves Rect inside the border. A width
  // of 0 draws nothing and leaves Rect as it was.
  for (int i = 0; i < BorderWidth; ++i) {
    FrameRect(DC, AsRECT(Rect), GetFlatFrameBrush(Control, Style));
    InflateBy(Rect, -1, -1);
  }
}

void TkwBarItemControlFlatPainter::DrawSmallButtonFace(TkwBarItemControl* Control, HDC DC, const TRect& Rect, bool,
                                                       bool Pressed, bool Hot) const {
  TCustomkwBarControl* window = WindowOf(Control);
  if (!window) return;
  TRect inside = Rect;
  InflateBy(inside, -1, -1);
  // Pressed matters only while the button is hot. A button that is held while not hot is painted
  // like one at rest.
  if (Hot) {
    FrameSelected(DC, Rect);
    FillRect(DC, AsRECT(inside), Pressed ? window->GetDownBrush() : window->GetSelectedBrush());
  } else {
    FrameRect(DC, AsRECT(Rect), window->ItemBrush());
    FillRect(DC, AsRECT(inside), window->ItemBrush());
  }
}

void TkwBarItemControlFlatPainter::GetPaintColors(TkwBarItemControl* Control, int, bool Pressed, bool Selected, bool,
                                                  COLORREF& Arrow, HBRUSH& Face) const {
  TCustomkwBarControl* window = WindowOf(Control);
  Arrow = GetSysColor(COLOR_BTNTEXT);
  // A pressed item that is not selected keeps the normal face and arrow. The highlight text colour
  // goes only with the down brush, on which the arrow has to show.
  if (!window) {
    Face = SysBrush(COLOR_BTNFACE);
  } else if (!Selected) {
    Face = window->ItemBrush();
  } else if (Pressed) {
    Face = window->GetDownBrush();
    Arrow = GetSysColor(COLOR_HIGHLIGHTTEXT);
  } else {
    Face = window->GetSelectedBrush();
  }
}

HBRUSH TkwBarItemControlFlatPainter::GetItemBackgroundBrush(TkwBarItemControl* Control, int Location,
                                                            TkwCellStates States) const {
  TCustomkwBarControl* window = WindowOf(Control);
  if (!window) return SysBrush(COLOR_BTNFACE);
  bool down = States.Contains(cstDown);
  // Selection is tested first, because it changes the meaning of down: with an open menu it gives
  // the owner's brush, otherwise the down brush. Down without selection is the checked look.
  if (States.Contains(cstSelected)) {
    if (down && States.Contains(cstOpensMenu)) return GetOpenOwnerBrush(window->GetBarManager());
    if (down || States.Contains(cstPressed)) return window->GetDownBrush();
    return window->GetSelectedBrush();
  }
  if (down) return window->GetCheckedBrush();
  // In a menu the button's background follows the glyph column, unless the caller asks for a plain
  // one; then it takes the item colour as on a bar.
  if (Location == ilMenu && !States.Contains(cstPlainBackground)) return FlatBrushOf(Control, 1);
  return window->ItemBrush();
}

int TkwBarItemControlFlatPainter::GetGlyphColumnWidth(TkwBarItemControl* Control) const {
  TCustomkwBarControl* window = WindowOf(Control);
  // The three extra pixels are the ring's left pixel and the two-pixel column that
  // DrawGlyphAndCaption puts round the glyph square. Outside submenus there is no column.
  return window && window->IsSubMenu() ? window->RowUnit() + 3 : 0;
}

// --- Bar windows ------------------------------------------------------------------------------------

bool TkwBarItemControlFlatPainter::HasShadow(TCustomkwBarControl* Window) const {
  // Both conditions have to hold: a floating style alone is not enough while the window still has
  // a dock site.
  return Window && Window->DockingStyle() == dsNone && !Window->DockSite();
}

HBRUSH TkwBarItemControlFlatPainter::GetBarBrush(TCustomkwBarControl* Window) const { return FlatBrushOf(Window, 1); }

HBRUSH TkwBarItemControlFlatPainter::GetBarWindowBrush(TCustomkwBarControl* Window) const {
  TkwBar* bar = Window ? Window->Bar() : nullptr;
  // Main menus and status bars keep the system's button face; other windows take the flat bar
  // colour.
  if (bar && (bar->IsMainMenu() || bar->IsStatusBarStyle())) return SysBrush(COLOR_BTNFACE);
  return GetBarBrush(Window);
}

HBRUSH TkwBarItemControlFlatPainter::GetCheckedBrush(TCustomkwBarControl* Window) const {
  return FlatBrushOf(Window, 2);
}
HBRUSH TkwBarItemControlFlatPainter::GetDownBrush(TCustomkwBarControl* Window) const { return FlatBrushOf(Window, 3); }
HBRUSH TkwBarItemControlFlatPainter::GetSelectedBrush(TCustomkwBarControl* Window) const {
  return FlatBrushOf(Window, 4);
}

void TkwBarItemControlFlatPainter::DrawBarBeginGroup(TCustomkwBarControl* Window, HDC DC, bool Horizontal,
                                                     HBRUSH Brush, const TRect& Rect) const {
  // The whole gap is filled first and a one-pixel line drawn over it. With an offset of 3 and a
  // horizontal line, the line takes the row at Top + 3.
  int offset = GetBarBeginGroupLineOffset(Window, DC);
  FillRect(DC, AsRECT(Rect), Brush);
  TRect line = Horizontal ? TRect(Rect.Left, Rect.Top + offset, Rect.Right, Rect.Top + offset + 1)
                          : TRect(Rect.Left + offset, Rect.Top, Rect.Left + offset + 1, Rect.Bottom);
  FillRect(DC, AsRECT(line), SysBrush(COLOR_BTNSHADOW));
}

void TkwBarItemControlFlatPainter::DrawCloseButton(TCustomkwBarControl* Window, HDC DC, const TRect& Rect) const {
  auto* bar = dynamic_cast<TkwBarControl*>(Window);
  int state = bar ? bar->CloseButtonState() : 0;
  DrawCloseButtonBackground(Window, DC, state, Rect);
  TRect r = Rect;
  InflateBy(r, -3, -4);
  // An even width lets the two double strokes of the cross meet in the middle. One pixel is given
  // up on the right if needed.
  if (r.Width() % 2 != 0) --r.Right;
  // Makes the strokes run at exactly 45 degrees. At a width of 8 the height is 7, and the first
  // stroke goes from 0, 0 to 7, 7; LineTo leaves out its end point, so seven rows are painted.
  r.Bottom = r.Top + r.Width() - 1;
  TOwnedPen pen(CreatePen(PS_SOLID, 1, GetMarkGlyphColor(Window, state)));
  // Declared after the pen, so it is destroyed first and the pen is no longer selected when it is
  // deleted.
  TSelectedObject selected(DC, pen);
  // The second pass is shifted by one pixel, to the right for one diagonal and to the left for the
  // other, which makes the strokes two pixels wide.
  for (int d = 0; d < 2; ++d) {
    MoveToEx(DC, r.Left + d, r.Top, nullptr);
    LineTo(DC, r.Right + d - 1, r.Bottom);
    MoveToEx(DC, r.Right - 1 - d, r.Top, nullptr);
    LineTo(DC, r.Left - d, r.Bottom);
  }
}

// Draws the outer ring and the corners, then the grip of a tool bar that has a border style. Rect
// comes back two pixels smaller on each side, whether or not a grip is drawn.
void TkwBarItemControlFlatPainter::DrawDockedBarBorder(TCustomkwBarControl* Window, HDC DC, TRect& Rect) const {
  HBRUSH face = SysBrush(COLOR_BTNFACE);
  FrameRect(DC, AsRECT(Rect), face);
  InflateBy(Rect, -1, -1);
  COLORREF faceColor = GetSysColor(COLOR_BTNFACE);
  // Of the second ring only the four corner pixels take the face colour, which makes the bar's
  // corners look rounded.
  SetPixel(DC, Rect.Left, Rect.Top, faceColor);
  SetPixel(DC, Rect.Right - 1, Rect.Top, faceColor);
  SetPixel(DC, Rect.Left, Rect.Bottom - 1, faceColor);
  SetPixel(DC, Rect.Right - 1, Rect.Bottom - 1, faceColor);
  InflateBy(Rect, -1, -1);
  auto* bar = dynamic_cast<TkwBarControl*>(Window);
  if (!bar || bar->Bar()->BorderStyle() == bbsNone) return;
  bool vertical = bar->IsVertical();
  int start = GetGripOffset(), width = GetGripLineWidth();
  HBRUSH brush = Window->GetBackgroundBrush();
  TRect grip = vertical ? TRect(Rect.Left + 3, Rect.Top + start, Rect.Right - 3, Rect.Top + start + width)
                        : TRect(Rect.Left + start, Rect.Top + 3, Rect.Left + start + width, Rect.Bottom - 3);
  // Stripes across the grip: every second line in button shadow.
  int count = vertical ? grip.Height() : grip.Width();
  // Starts with a shadow line at 0, so a grip 3 pixels wide shows two shadow lines with a
  // background line between them.
  for (int i = 0; i < count; ++i) {
    TRect stripe = vertical ? TRect(grip.Left, grip.Top + i, grip.Right, grip.Top + i + 1)
                            : TRect(grip.Left + i, grip.Top, grip.Left + i + 1, grip.Bottom);
    FillRect(DC, AsRECT(stripe), i % 2 == 0 ? SysBrush(COLOR_BTNSHADOW) : brush);
  }
}

void TkwBarItemControlFlatPainter::DrawFloatingBarBorder(TCustomkwBarControl* Window, HDC DC, HBRUSH Brush,
                                                         int& BorderWidth, TRect& Rect) const {
  // The first two rings have fixed colours and the rest use the caller's brush. A width of 4 gives
  // frame, highlight and two brush rings, and leaves Rect 4 pixels further in. The first two are
  // drawn even for a smaller width.
  FrameRect(DC, AsRECT(Rect), FlatBrushOf(Window, 0));
  InflateBy(Rect, -1, -1);
  FrameRect(DC, AsRECT(Rect), SysBrush(COLOR_BTNHIGHLIGHT));
  for (int i = 2; i < BorderWidth; ++i) {
    InflateBy(Rect, -1, -1);
    FrameRect(DC, AsRECT(Rect), Brush);
  }
  InflateBy(Rect, -1, -1);
}

void TkwBarItemControlFlatPainter::DrawFloatingMark(TCustomkwBarControl* Window, HDC DC, const TRect& Rect) const {
  auto* bar = dynamic_cast<TkwBarControl*>(Window);
  // On a closable bar the pixel column just right of the mark gets the caption's colour, which
  // keeps the mark visually apart from the close button.
  if (bar && bar->Bar()->IsClosable())
    FillSolid(DC, TRect(Rect.Right, Rect.Top, Rect.Right + 1, Rect.Bottom), GetFloatingCaptionColor(Window, true));
  if (Window->MarkState() == msPressed) {
    DrawJoinedDropDownFrame(Window, DC, QuickWindowOf(Window), Rect);
  } else {
    DrawCloseButtonBackground(Window, DC, Window->MarkState(), Rect);
  }
  // The arrow comes last, because both kinds of background above paint over the mark's area.
  DrawMarkArrow(Window, DC, Rect);
}

void TkwBarItemControlFlatPainter::DrawMDIButton(TCustomkwBarControl* Window, int Index, const TRect& Rect, HDC DC,
                                                 bool Pressed, bool Hot) const {
  auto* bar = dynamic_cast<TkwBarControl*>(Window);
  // A window that is not a tool bar has no button states to ask for, so its buttons count as
  // enabled.
  bool enabled = !bar || bar->IsCaptionButtonEnabled(Index);
  TRect inside = Rect;
  InflateBy(inside, -1, -1);
  if (Pressed || Hot) {
    // Pressed and hot gives the down look, pressed but no longer hot the checked look, and hot
    // alone the selected one.
    HBRUSH brush = Pressed && Hot ? Window->GetDownBrush() : Pressed ? Window->GetCheckedBrush() : Window->GetSelectedBrush();
    FillRect(DC, AsRECT(inside), brush);
    FrameSelected(DC, Rect);
  } else {
    Window->DrawBackground(DC, Rect, true, clNone, Window->GetBackgroundBrush());
  }
  // The system's flat button, drawn off screen one pixel larger than the inside on every side: its
  // frame falls on that outer ring, and only the inside is copied, without its face-coloured
  // pixels. The button is drawn on the bar's colour, not in the system's frame.
  int w = inside.Width() + 2, h = inside.Height() + 2;
  // Also guards the arrays: Index picks one of three kinds, so values outside 0 to 2 draw only the
  // background.
  if (w <= 2 || h <= 2 || Index < 0 || Index > 2) return;
  // Must come before the look into the kept pictures; otherwise the button would be drawn again
  // here although the worker has already made it.
  TakePreparedCaptionButtons();
  const TCaptionButtonColors colors = TCaptionButtonColors::Now();
  // Disabled pictures lie three places further on: a disabled close button is 2 + 3 = 5.
  TKeptCaptionButton& kept = KeptCaptionButtons[Index + (enabled ? 0 : 3)];
  // A new button size or a change of system colours makes the kept picture useless, so it is freed
  // and drawn again. If that fails, the background stays without a glyph.
  if (!kept.Fits(w, h, colors)) {
    kept.Free();
    kept = MakeCaptionButton(DC, Index, enabled, w, h, colors);
    if (!kept.Picture) return;
  }
  TSavedDC saved(DC);
  // These colours are what the mask's white and black turn into on the target. The saved context
  // gives the caller its own colours back at the end.
  SetBkColor(DC, RGB(255, 255, 255));
  SetTextColor(DC, RGB(0, 0, 0));
  {
    TBitmapDC mask(kept.Mask, DC);
    // White keeps the bar's pixels and black clears the places of the glyph. The second copy then
    // adds the picture, whose face pixels are black and so change nothing.
    BitBlt(DC, inside.Left, inside.Top, w - 2, h - 2, mask, 0, 0, SRCAND);
  }
  TBitmapDC picture(kept.Picture, DC);
  BitBlt(DC, inside.Left, inside.Top, w - 2, h - 2, picture, 0, 0, SRCPAINT);
}

// Starts the drawing of the three enabled buttons ahead of their first paint. DrawMDIButton or
// ForgetFlatMDIButtonPictures collects the result, so one of them has to run before another worker
// can start.
void TkwBarItemControlFlatPainter::PrepareMDIButtons(int Width, int Height) const {
  if (PreparingCaptionButtons || Width <= 2 || Height <= 2) return;
  const TCaptionButtonColors colors = TCaptionButtonColors::Now();
  bool kept = true;
  // Nothing is started if the three enabled pictures already fit this size and these colours;
  // disabled ones are left to the paint.
  for (int kind = 0; kind < 3; ++kind) kept = kept && KeptCaptionButtons[kind].Fits(Width, Height, colors);
  if (kept) return;
  // The size is passed through these variables and must be set before the thread exists. No worker
  // can be reading them now, as the handle was null above.
  PreparedWidth = Width;
  PreparedHeight = Height;
  // A thread that cannot start leaves the pictures to the first paint.
  PreparingCaptionButtons = CreateThread(nullptr, 0, PrepareCaptionButtons, nullptr, 0, nullptr);
}

void ForgetFlatMDIButtonPictures() {
  // A worker may still be drawing. Taking its pictures over first gives them an owner, so the loop
  // below frees them as well, and closes the thread's handle.
  TakePreparedCaptionButtons();
  for (TKeptCaptionButton& kept : KeptCaptionButtons) kept.Free();
}

// A floating bar has a square mark at the right end of its caption, or left of the close button.
// In a caption from 0 to 100, 18 high, with the close button at 82, it runs from 64 to 82. A
// narrow caption cuts it at the left edge.
TRect TkwBarItemControlFlatPainter::CalcMarkRect(TCustomkwBarControl* Window) const {
  auto* bar = dynamic_cast<TkwBarControl*>(Window);
  if (!bar) return TRect();
  if (!bar->IsFloating()) return EnhancedMarkRect(Window);
  TRect caption = bar->GetCaptionRect();
  int side = caption.Height();
  int right = caption.Right;
  if (bar->Bar()->IsClosable()) right = bar->GetCloseButtonRect().Left;
  int left = std::max(right - side, caption.Left);
  return TRect(left, caption.Top, right, caption.Bottom);
}

// --- Quick customizing, buttons, combos -----------------------------------------------------------------

void TkwBarItemControlFlatPainter::DrawQuickCustomizingCheckColumn(TkwBarItemControl* Control, HDC DC, bool Selected,
                                                                   int& Right, TRect& Rect) const {
  // The check area is a square as high as the line. With Left at 0 and a height of 20, the ring
  // spans 0 to 20, Rect comes back as 1 to 19, and Right is 20, the ring's outer edge.
  Rect.Right = Rect.Left + Rect.Height();
  if (!Selected) DrawItemFrame(Control, DC, Rect, FlatBrushOf(Control, 1), true);
  InflateBy(Rect, -1, -1);
  Rect.Right = Rect.Left + Rect.Height();
  Right = Rect.Right + 1;
}

void TkwBarItemControlFlatPainter::DrawQuickCustomizingCheckFrame(TkwBarItemControl* Control, HDC DC, bool Selected,
                                                                  const TRect& Square, const TRect& Line) const {
  // An unselected line already has the frame that DrawQuickCustomizingCheckColumn drew round the
  // check area. A selected one is framed as a whole, and the two pixels beside the square are
  // filled to close the gap.
  if (!Selected) return;
  FrameSelected(DC, Line);
  TCustomkwBarControl* window = WindowOf(Control);
  if (window)
    FillRect(DC, AsRECT(TRect(Square.Right, Square.Top, Square.Right + 2, Square.Bottom)), window->GetSelectedBrush());
}

void TkwBarItemControlFlatPainter::DrawButtonArrowPart(TkwBarItemControl* Control, HDC DC, const TRect& Rect,
                                                       HBRUSH Face, COLORREF, bool Selected, bool Pressed,
                                                       bool DroppedDown, bool DropDownEnabled, bool MenuPresent,
                                                       int Location) const {
  TCustomkwBarControl* window = WindowOf(Control);
  TRect r = Rect;
  // Outside menus the arrow part reaches one pixel into the button on its left, so that their
  // borders share a line instead of showing a double one.
  if (Location != ilMenu) r.Left -= 1;
  bool enabled = Control->GetEnabled() && DropDownEnabled;
  // With its menu open, neither frame nor background is painted here, only the arrow on what is
  // already there.
  if (!(DroppedDown && MenuPresent)) {
    if (Selected)
      FrameSelected(DC, r);
    else
      FrameButtonArrowPart(Control, DC, r, Face, Location);
    TRect inside = r;
    InflateBy(inside, -1, -1);
    DrawItemBackground(Control, DC, inside, Face, Selected || Pressed || DroppedDown || Control->ExpandedOnly);
  }
  if (Location == ilMenu)
    DrawMenuArrow(DC, r, false, true, enabled, DroppedDown, window ? window->SmallUnit() : 4);
  else
    DrawDropDownArrow(DC, r, true, true, false, enabled);
}

void TkwBarItemControlFlatPainter::FrameButtonArrowPart(TkwBarItemControl* Control, HDC DC, const TRect& Rect,
                                                        HBRUSH Face, int Location) const {
  TCustomkwBarControl* window = WindowOf(Control);
  // On a bar the frame takes the item colour and does not stand out; in a menu it is a visible
  // shadow line. Face is used only when there is no window to ask.
  FrameRect(DC, AsRECT(Rect), Location == ilMenu ? SysBrush(COLOR_BTNSHADOW) : window ? window->ItemBrush() : Face);
}

void TkwBarItemControlFlatPainter::DrawComboButton(TkwBarItemControl* Control, HDC DC, int Location, bool Selected,
                                                   bool Enabled, bool DroppedDown, const TRect& Rect,
                                                   TRect& ButtonRect) const {
  DrawFramedComboButton(Control, DC, Location, Selected, Enabled, DroppedDown, Rect, ButtonRect);
}

void TkwBarItemControlFlatPainter::DrawComboButtonFace(TkwBarItemControl* Control, HDC DC, int, bool Selected,
                                                       bool Enabled, bool, const TRect& Button, HBRUSH Face,
                                                       TRect& Inside) const {
  // The selected frame reaches one pixel further left than the button.
  if (Selected && Enabled) {
    TRect outer = Button;
    outer.Left -= 1;
    FrameSelected(DC, outer);
    FillRect(DC, AsRECT(Inside), Face);
  } else {
    HBRUSH frame = Enabled ? SysBrush(COLOR_BTNHIGHLIGHT) : WindowOf(Control)->ItemBrush();
    FrameRect(DC, AsRECT(Button), frame);
    // Covers the column that the wider selected frame uses, so nothing of that frame remains when
    // the selection goes.
    FillRect(DC, AsRECT(TRect(Button.Left - 1, Button.Top, Button.Left, Button.Bottom)), frame);
    FillRect(DC, AsRECT(Inside), Face);
  }
}

void TkwBarItemControlFlatPainter::GetComboButtonColors(TkwBarItemControl* Control, int Location, COLORREF& Arrow,
                                                        HBRUSH& Face, bool DroppedDown, bool Selected,
                                                        bool Enabled) const {
  // The base call sets Arrow and Face first; the lines below replace them only for an unselected
  // combo in a menu and for a disabled one.
  TkwBarItemControlPainter::GetComboButtonColors(Control, Location, Arrow, Face, DroppedDown, Selected, Enabled);
  TCustomkwBarControl* window = WindowOf(Control);
  if (Location == ilMenu && !Selected && window) Face = window->GetBackgroundBrush();
  if (!Enabled) Arrow = GetSysColor(COLOR_BTNSHADOW);
}

void TkwBarItemControlFlatPainter::DrawDropDownListBorder(HDC DC, const TRect& Rect) const {
  TRect r = Rect;
  FrameRect(DC, AsRECT(r), SysBrush(COLOR_BTNSHADOW));
  // The second ring in the window colour leaves a pixel of space between the shadow line and the
  // list.
  InflateBy(r, -1, -1);
  FrameRect(DC, AsRECT(r), SysBrush(COLOR_WINDOW));
}

// --- Sub-items --------------------------------------------------------------------------------------

int TkwBarItemControlFlatPainter::GetSubItemCaptionOffset(TkwBarItemControl* Control) const {
  TCustomkwBarControl* window = WindowOf(Control);
  if (window && window->Bar() && window->Bar()->IsMainMenu()) return 8;
  return TkwBarItemControlPainter::GetSubItemCaptionOffset(Control);
}

int TkwBarItemControlFlatPainter::GetSubItemHeight(TkwBarItemControl* Control, bool CaptionShown) const {
  TCustomkwBarControl* window = WindowOf(Control);
  // A submenu line is two pixels higher, which leaves room for the one-pixel ring above and below
  // its glyph square.
  return TkwBarItemControlPainter::GetSubItemHeight(Control, CaptionShown) + (window && window->IsSubMenu() ? 2 : 0);
}

int TkwBarItemControlFlatPainter::GetSubItemWidth(TkwBarItemControl* Control, bool CaptionShown) const {
  TCustomkwBarControl* window = WindowOf(Control);
  return TkwBarItemControlPainter::GetSubItemWidth(Control, CaptionShown) + (window && window->IsSubMenu() ? 9 : 0);
}

void TkwBarItemControlFlatPainter::DrawSubItem(TkwBarItemControl* Control, HDC DC, int Location, bool Selected,
                                               bool Pressed, const TRect& Rect, bool CaptionShown) const {
  DrawSubItemParts(Control, DC, Location, Selected, Pressed, Rect, CaptionShown, true);
}

// --- Menus ------------------------------------------------------------------------------------------

void TkwBarItemControlFlatPainter::CalcMenuMetrics(TkwBarSubMenuControl* Menu, int& RowHeight, int& ArrowWidth,
                                                   int& ExpandHeight, int& GlyphScaleBase) const {
  // RowHeight comes in from the caller and is raised before the arrow width is taken from it: 20
  // becomes 21, and 21 / 4 * 3 + 1 in whole numbers gives 16.
  RowHeight += 1;
  ArrowWidth = (RowHeight / 4) * 3 + 1;
  ExpandHeight = Menu->MeasureText("0").cy - 1;
  int c = GetMenuChevronSize(Menu, ExpandHeight);
  // With an odd chevron size the height is worked out from the chevron instead of the text: a size
  // of 5 gives 14. An even size keeps the text's height.
  if (c % 2 != 0) ExpandHeight = 2 * c + 4;
  GlyphScaleBase = 20;
}

void TkwBarItemControlFlatPainter::GetMenuItemsArea(TkwBarSubMenuControl* Menu, int* FirstItemOffset, TRect& Start,
                                                    int& HeightLimit) const {
  TRect client = Menu->ClientRect();
  Start = TRect(Menu->GetSideBarWidth() + 1, 1, client.Right - 1, 1);
  // The pointer also chooses the mode: with an offset to fill in, the items have no height limit;
  // with nullptr they end one pixel above the client's bottom, or a further row up if there is a
  // mark.
  if (FirstItemOffset) {
    *FirstItemOffset = 0;
    HeightLimit = INT_MAX;
  } else {
    HeightLimit = client.Bottom - 1 - (Menu->MarkExists() ? Menu->RowUnit() : 0);
  }
}

void TkwBarItemControlFlatPainter::CalcMenuSize(TkwBarSubMenuControl* Menu, TSize& Size, TSize Content) const {
  Size.cx = Content.cx == 0 ? 100 : Content.cx + Menu->GetSideBarWidth() + 4;
  // Very low content, such as that of an empty menu, still gets the height of a row. Content is a
  // copy, so the caller's value stays. A menu with neither mark nor side bar and content of 120 by
  // 80 comes to 124 by 83.
  if (Content.cy < 3 || Menu->MarkExists()) Content.cy += Menu->RowUnit();
  Size.cy = Content.cy + 3;
  if (Menu->IsDetachable()) Size.cy += GetMenuTearOffBarHeight(Menu);
}

int TkwBarItemControlFlatPainter::GetMenuTearOffBarHeight(TkwBarSubMenuControl* Menu) const {
  // CalcMenuSize reserves this height and DrawMenuFrame paints it, so both have to take it from
  // here.
  return Menu->GetDetachStripHeight() + 1;
}

void TkwBarItemControlFlatPainter::DrawMenuExtras(TkwBarSubMenuControl* Menu, HDC DC, int FirstVisible) const {
  // The base painting comes first. A hot mark is then painted over it, with the glyph last because
  // the fill covers the old one.
  TkwBarItemControlPainter::DrawMenuExtras(Menu, DC, FirstVisible);
  if (!Menu->MarkExists() || Menu->MarkState() != msHot) return;
  TRect button = Menu->GetExpandArrowRect();
  FrameSelected(DC, button);
  TRect inside = button;
  InflateBy(inside, -1, -1);
  FillRect(DC, AsRECT(inside), Menu->GetSelectedBrush());
  DrawMenuExpandGlyph(Menu, DC, button);
}

void TkwBarItemControlFlatPainter::DrawMenuFrame(TkwBarSubMenuControl* Menu, HDC DC, const TRect& Rect) const {
  FrameRect(DC, AsRECT(Rect), FlatBrushOf(Menu, 0));
  DrawOwnerJoinStrip(Menu, DC);
  if (!Menu->IsDetachable()) return;
  TRect r = Rect;
  InflateBy(r, -1, -1);
  int height = GetMenuTearOffBarHeight(Menu);
  // Three lines in the window colour edge the strip at the top, left and right; its lower side,
  // towards the items, gets none.
  FillRect(DC, AsRECT(TRect(r.Left, r.Top, r.Right, r.Top + 1)), SysBrush(COLOR_WINDOW));
  FillRect(DC, AsRECT(TRect(r.Left, r.Top, r.Left + 1, r.Top + height)), SysBrush(COLOR_WINDOW));
  FillRect(DC, AsRECT(TRect(r.Right - 1, r.Top, r.Right, r.Top + height)), SysBrush(COLOR_WINDOW));
  TRect bar(r.Left, r.Top, r.Right, r.Top + height);
  AdjustMenuTearOffBarRect(Menu, bar);
  DrawMenuTearOffBar(Menu, DC, bar);
}

void TkwBarItemControlFlatPainter::DrawMenuItemsFrame(TkwBarSubMenuControl* Menu, HDC DC, HBRUSH Brush,
                                                      TRect& Rect) const {
  FrameRect(DC, AsRECT(Rect), GetMenuBrush(Menu));
  // Painted after the ring, because it replaces the ring's left side with the caller's brush.
  FillRect(DC, AsRECT(TRect(Rect.Left, Rect.Top, Rect.Left + 1, Rect.Bottom)), Brush);
  InflateBy(Rect, -1, -1);
}

void TkwBarItemControlFlatPainter::DrawMenuTearOffBar(TkwBarSubMenuControl* Menu, HDC DC, const TRect& Rect) const {
  TRect r = Rect;
  if (Menu->DetachStripHot()) {
    FrameSelected(DC, r);
    InflateBy(r, -1, -1);
    FillRect(DC, AsRECT(r), Menu->GetSelectedBrush());
  } else {
    FillRect(DC, AsRECT(r), FlatBrushOf(Menu, 1));
  }
  // The grip lines are 33 pixels wide and centred: in a strip from 0 to 133 they start at 50. Rect
  // is used and not the shrunken r, so they do not move when the strip becomes hot.
  int left = (Rect.Left + Rect.Right - 33) / 2;
  HBRUSH stripe = SysBrush(Menu->DetachStripHot() ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
  // Every second row, leaving out the first and last: a strip 7 high has lines at 1, 3 and 5.
  for (int y = Rect.Top + 1; y < Rect.Bottom - 1; y += 2)
    FillRect(DC, AsRECT(TRect(left, y, left + 33, y + 1)), stripe);
}

void TkwBarItemControlFlatPainter::DrawMenuBeginGroup(TkwBarSubMenuControl* Menu, TkwBarItemControl* Control, bool,
                                                      const TRect& Rect, HDC DC) const {
  // The separator lies above the item's own rectangle, so the layout has to have left that much
  // room. The area is also stored in the control.
  TRect area(Rect.Left, Rect.Top - GetMenuBeginGroupSize(), Rect.Right, Rect.Top);
  Control->ExtraRect = area;
  int column = GetGlyphColumnWidth(Control);
  bool rare = Control->ExpandedOnly;
  bool startsRun = Control->RecentBlockEdge;
  // The separator at the start of a run of ExpandedOnly items takes the menu's brush, and one
  // inside the run is painted like those items. A style that paints such items itself turns both
  // special cases off.
  HBRUSH rest = startsRun && rare && !PaintsRarelyUsedItemsItself() ? GetMenuBrush(Menu) : Menu->ItemBrush();
  bool opaque = rare && !startsRun && !PaintsRarelyUsedItemsItself();
  // The glyph-column part as the items draw their column (a style with a gradient column keeps it).
  FillGlyphColumnPart(Control, DC, TRect(area.Left, area.Top, area.Left + column, area.Bottom));
  DrawItemBackground(Control, DC, TRect(area.Left + column, area.Top, area.Right, area.Bottom), rest, opaque);
  TkwBarManager* manager = Control->GetBarManager();
  int indent = manager ? manager->EditInset() : GetMenuSeparatorIndent();
  // The line takes the middle row: an area from 10 with a height of 6 puts it at 13. It starts
  // after the glyph column and the indent.
  int y = area.Top + area.Height() / 2;
  FillRect(DC, AsRECT(TRect(area.Left + column + indent, y, area.Right + 1, y + 1)), GetMenuSeparatorBrush(Menu));
}

// --- Edits, combos and the extended items ------------------------------------------------------------

void TkwBarItemControlFlatPainter::DrawComboListItem(TCanvas* Canvas, const TRect& Rect, const String& Text, bool,
                                                     bool, bool LocationFlag) const {
  // The canvas's current brush and font decide the look, so the caller has to set the colours for
  // a selected line beforehand.
  Canvas->FillRect(Rect);
  Canvas->TextOut(Rect.Left + 2, Rect.Top + (LocationFlag ? 2 : 0), Text);
}

void TkwBarItemControlFlatPainter::DrawEditFrame(TkwBarItemControl* Control, HDC DC, bool Selected, int Location,
                                                 TRect& Rect) const {
  TCustomkwBarControl* window = WindowOf(Control);
  HBRUSH background = window ? window->ItemBrush() : SysBrush(COLOR_BTNFACE);
  // An unselected edit in a menu gets a ring in the background colour, which hides an earlier
  // frame. On a bar a disabled one shows the shadow colour. Rect is shrunk by the ring in each
  // case.
  if (Selected)
    FrameSelected(DC, Rect);
  else if (Location == ilMenu)
    FrameRect(DC, AsRECT(Rect), background);
  else if (Control->GetEnabled())
    DrawItemFrame(Control, DC, Rect, background, false);
  else
    FrameRect(DC, AsRECT(Rect), SysBrush(COLOR_BTNSHADOW));
  InflateBy(Rect, -1, -1);
}

void TkwBarItemControlFlatPainter::DrawEditCaption(TkwBarItemControl* Control, HDC DC, bool Selected, int Location,
                                                   TRect& Rect) const {
  TCustomkwBarControl* window = WindowOf(Control);
  if (!window) return;
  // The ampersands are left out for measuring, since they mark access keys and take no room in the
  // text; the drawing below gets the caption as it is.
  String caption = RemoveAmpersands(Control->GetCaption());
  SIZE extent{};
  GetTextExtentPoint32A(DC, caption.c_str(), int(caption.size()), &extent);
  bool menu = Location == ilMenu;
  TRect part(Rect.Left, Rect.Top, Rect.Left + GetEditCaptionWidth(Control, extent.cx), Rect.Bottom);
  // The caller gets back the part right of the caption for the edit itself. Without a window, the
  // early return leaves Rect whole.
  Rect.Left = part.Right;
  // The caption is highlighted with the edit only in a menu; on a bar it keeps the item colour
  // even when selected.
  if (Selected && menu) FrameSelected(DC, part);
  DrawItemBackground(Control, DC, part, Selected && menu ? window->GetSelectedBrush() : window->ItemBrush(),
                     Selected && menu);
  TRect text = part;
  text.Right -= 5;
  DrawCaption(Control, DC, Control->GetCaption(), text, caRight, Control->GetEnabled(), Selected && menu, false, false,
              true);
}

void TkwBarItemControlFlatPainter::DrawEditValue(TkwBarItemControl* Control, HDC DC, bool, const TRect& Rect,
                                                 const String& Text, bool Focused) const {
  // The base method gets true in place of the flag passed in, so that flag has no influence in
  // this style.
  TkwBarItemControlPainter::DrawEditValue(Control, DC, true, Rect, Text, Focused);
}

void TkwBarItemControlFlatPainter::AdjustEditWindow(TkwBarItemControl*, HWND Edit, const TRect& EditRect) const {
  // The rectangle is relative to the edit, so only the size of EditRect matters: 100 by 20 gives a
  // text area from 2, 2 to 98, 18. The message used does not redraw the edit.
  RECT r = {0, 0, EditRect.Width(), EditRect.Height()};
  InflateRect(&r, -2, -2);
  SendMessageA(Edit, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TkwBarItemControlFlatPainter::SelectEditText(TkwBarItemControl* Control, HWND Edit, bool Changed) const {
  // The change notice goes to the edit window itself, and SendMessage returns only after it has
  // been handled, so the base method selects the text afterwards.
  if (Changed) SendMessageA(Edit, WM_COMMAND, MAKEWPARAM(0, EN_CHANGE), reinterpret_cast<LPARAM>(Edit));
  TkwBarItemControlPainter::SelectEditText(Control, Edit, Changed);
}

void TkwBarItemControlFlatPainter::DrawDropDownNonClient(HWND Window, int GripCorner, bool Hot, TRect& GripRect,
                                                         TRect& CloseRect, bool Pressed, bool WithGrip) const {
  DrawDropDownFrame(Window, WithGrip, true, TkjGripCorner(GripCorner), GripRect, CloseRect, Hot, Pressed);
}

void TkwBarItemControlFlatPainter::DrawDateNavigatorButton(TkwBarItemControl*, HDC DC, bool, const String& Caption,
                                                           TRect Rect) const {
  FrameRect(DC, AsRECT(Rect), SysBrush(COLOR_BTNSHADOW));
  // Rect is a copy here, so the caller does not see these steps inwards.
  InflateBy(Rect, -1, -1);
  FrameRect(DC, AsRECT(Rect), SysBrush(COLOR_BTNFACE));
  InflateBy(Rect, -1, -1);
  DrawCenteredText(DC, Rect, true, Caption, 0);
}

void TkwBarItemControlFlatPainter::DrawSpinButton(TkwBarItemControl* Control, HDC DC, bool ShownPressed, int Held,
                                                  int Button, bool Hot, int UpperHeight, int ArrowSize,
                                                  int ArrowWidth, const TRect& Rect) const {
  TRect r = Rect;
  // The up button is one pixel taller: the two overlap by a pixel.
  if (Button == 1)
    r.Bottom = r.Top + UpperHeight + 1;
  else
    r.Top += UpperHeight;
  bool enabled = Control->GetEnabled();
  // Held names the button being held, so with one of them down the other is still drawn as
  // released.
  bool pressed = ShownPressed && Held == Button;
  DrawSmallButtonFace(Control, DC, r, enabled, pressed, Hot);
  InflateBy(r, -1, -1);
  int a = ArrowSize;
  int x = r.Left + a;
  // The arrow's base lies below its tip for the up button and above it for the down button. With
  // an inside from 1 to 10, a size of 3 and a width of 5, the up arrow has its base at 6 and its
  // tip at 4.
  int y = (r.Top + r.Bottom - a) / 2 + (Button == 1 ? a - 1 : 0);
  int half = ArrowWidth / 2;
  POINT p[3] = {{x, y}, {x + ArrowWidth - 1, y}, {x + half, Button == 1 ? y - half : y + half}};
  FillPolygonWithColor(DC, p, 3, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
}

void TkwBarItemControlFlatPainter::DrawInPlaceSubItem(TkwBarItemControl* Control, HDC DC, const TRect& Rect,
                                                      bool Expanded, bool Selected) const {
  TCustomkwBarControl* window = WindowOf(Control);
  if (!window) return;
  // The last pixel row keeps the item colour and separates the header from what follows, so the
  // header is one pixel shorter than Rect.
  FillRect(DC, AsRECT(TRect(Rect.Left, Rect.Bottom - 1, Rect.Right, Rect.Bottom)), window->ItemBrush());
  TRect header(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom - 1);
  TRect inside = header;
  InflateBy(inside, -1, -1);
  if (Selected) {
    FrameSelected(DC, header);
    FillRect(DC, AsRECT(inside), window->GetSelectedBrush());
  } else {
    FrameRect(DC, AsRECT(header), GetInPlaceSubItemBrush());
    FillRect(DC, AsRECT(inside), GetInPlaceSubItemBrush());
  }
  TRect text = header;
  text.Left += 5;
  DrawCaption(Control, DC, Control->GetCaption(), text, caLeft, true, true, false, false, Selected);
  // A disabled item shows its caption but no arrow.
  if (!Control->GetEnabled()) return;
  int row = window->RowUnit();
  TRect arrow(header.Right - row, header.Top, header.Right, header.Bottom);
  // The collapsed arrow is moved right by the small unit; the expanded one stays centred on the
  // square-like area at the end.
  if (!Expanded) OffsetBy(arrow, window->SmallUnit(), 0);
  DrawMenuArrow(DC, arrow, Expanded, false, true, true, window->SmallUnit());
}
