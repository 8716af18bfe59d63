// This file implements the frame of a tool bar window: the non-client area of docked and
// floating bars (border, grip, caption, close button, size grip), the floating window's sizing
// rules, the position written back into the bar, docking by double click, and moving mode.
#include <algorithm>

#include "Forms.h"
#include "kwBarControl.h"
#include "kwBarItem.h"
#include "kwBarItemControl.h"
#include "kwBarManager.h"
#include "kwBarUtils.h"
#include "kwBarWindows.h"
#include "kwBars.h"
#include "kwDockControl.h"

namespace {
TRect WindowRectOf(HWND Wnd) {
  RECT r;
  GetWindowRect(Wnd, &r);
  return r;
}
}  // namespace

// --- Rectangles ---------------------------------------------------------------------------------------

TRect TkwBarControl::GetGripAreaRect() const {
  // A floating or borderless bar has no grip, so the answer is an empty rectangle. Otherwise the
  // area lies at negative client coordinates, since WMNCCalcSize puts the grip above the client
  // area of a vertical bar and to the left of it for a horizontal one.
  if (IsFloating() || FBar->BorderStyle() == bbsNone) return TRect();
  if (IsVertical()) return TRect(-100, -100, 100, 0);
  return TRect(-100, -100, 0, 100);
}

// The result is in window coordinates, not client ones, and is empty without a window. With a
// sizing border of 4, a painter border of 2, a caption height of 18 and a window 200 wide, it is
// (6, 6, 194, 23). The client area starts at 24, because WMNCCalcSize takes the full caption
// height, so one pixel row stays free below the caption.
TRect TkwBarControl::GetCaptionRect() const {
  if (!HandleAllocated()) return TRect();
  TRect window = WindowRectOf(const_cast<TkwBarControl*>(this)->Handle());
  TkwBarManager* manager = GetBarManager();
  int bw = manager ? manager->GetSizingBorderWidth() : 0;
  int bh = manager ? manager->GetSizingBorderHeight() : 0;
  int border = Painter()->GetBorderWidth();
  TRect r(bw + border, bh + border, window.Width() - bw - border, bh + border + Painter()->GetFloatingCaptionHeight() - 1);
  return r;
}

// Right-aligned in the caption and centred in its height, again in window coordinates. For a
// caption of (6, 6, 194, 23) and a 13 by 13 button, top is 6 + (17 - 13) / 2 = 8 and left is 181.
TRect TkwBarControl::GetCloseButtonRect() const {
  TRect caption = GetCaptionRect();
  TSize size = Painter()->GetCloseButtonSize();
  int top = caption.Top + (caption.Height() - size.cy) / 2;
  return Bounds(caption.Right - size.cx, top, size.cx, size.cy);
}

TRect TkwBarControl::GetSizeGripRect() const {
  TRect client = ClientRect();
  TSize size = Painter()->GetSizeGripSize(GetBarManager());
  return TRect(client.Right - size.cx, client.Bottom - size.cy, client.Right, client.Bottom);
}

TRect TkwBarControl::BorderedClientRect() const {
  // The client rectangle in window coordinates, with the border of a docked bar around it.
  if (!HandleAllocated()) return TRect();
  HWND wnd = const_cast<TkwBarControl*>(this)->Handle();
  TRect window = WindowRectOf(wnd);
  POINT origin = {0, 0};
  ::ClientToScreen(wnd, &origin);
  TRect client = ClientRect();
  // Subtracting the window's corner from the client origin on screen gives window coordinates, the
  // same system as the caption and close button rectangles. A window at (300, 200) whose client
  // origin is at (306, 224) shifts the rectangle by (6, 24).
  OffsetBy(client, origin.x - window.Left, origin.y - window.Top);
  return client;
}

// --- Non-client area ---------------------------------------------------------------------------------

void TkwBarControl::WMNCCalcSize(TMessage& Message) {
  // On entry the rectangle is the whole window, on return it must be the client area. Both forms
  // of the message start with this RECT, so WParam need not be looked at.
  auto* r = reinterpret_cast<RECT*>(Message.LParam);
  TkwBarManager* manager = GetBarManager();
  const TkwBarItemControlPainter* painter = Painter();
  // Cleared at each calculation and set again just for a status bar that shows its grip.
  // NonClientHitCode and PaintNonClient rely on this flag, so it must match the client area
  // computed here.
  FSizeGrip = false;
  if (IsFloating()) {
    // The insets must stay in step with GetCaptionRect and PaintNonClient, which add up the same
    // sizing border and painter border.
    int bw = (manager ? manager->GetSizingBorderWidth() : 0) + painter->GetBorderWidth();
    int bh = (manager ? manager->GetSizingBorderHeight() : 0) + painter->GetBorderWidth();
    r->left += bw;
    r->right -= bw;
    r->top += bh + (FFloatingCaption ? painter->GetFloatingCaptionHeight() : 0);
    r->bottom -= bh;
  } else if (FBar->BorderStyle() == bbsSingle) {
    // The four fields are used as border thicknesses per side, not as the corners of a rectangle.
    TRect borders = painter->GetBarDockedBorderRect(FBar, DockingStyle());
    r->left += borders.Left;
    r->top += borders.Top;
    r->right -= borders.Right;
    r->bottom -= borders.Bottom;
    int grip = manager ? manager->GripSize() : 0;
    if (IsVertical())
      r->top += grip;
    else
      r->left += grip;
  } else if (FBar->IsStatusBarStyle()) {
    r->top += painter->GetStatusBarTopBorder(manager);
    FSizeGrip = FBar->ShowsSizeGrip();
    if (FSizeGrip) r->right -= painter->GetSizeGripSize(manager).cx;
  }
  // A window smaller than its frame would get a negative client size. For example, a width of 10
  // with 6 taken on both sides leaves left at 6 and right at 4, and right is then raised to 6, an
  // empty area.
  if (r->right < r->left) r->right = r->left;
  if (r->bottom < r->top) r->bottom = r->top;
  Message.Result = 0;
}

int TkwBarControl::NonClientHitCode(TPoint Screen) {
  TRect window = WindowRectOf(Handle());
  // All tests below work in window coordinates, so the screen point is shifted by the window's
  // corner first.
  TPoint point(Screen.X - window.Left, Screen.Y - window.Top);
  TRect client = BorderedClientRect();
  if (!IsFloating()) {
    // The strip to the right of the client area was cut off for the size grip, and this code lets
    // the system treat it as a sizing corner.
    if (FSizeGrip && point.X >= client.Right) return HTBOTTOMRIGHT;
    // The value 2 is HTCAPTION, so a press on the border or grip of a docked bar reaches
    // WMNCLButtonDown as a caption press and starts a drag.
    return client.Contains(point) ? HTCLIENT : 2;
  }
  if (client.Contains(point)) return HTCLIENT;
  // A mark outside the client area is reported as client, so that its presses arrive as ordinary
  // client mouse messages.
  if (MarkExists() && GetMarkRect().Contains(point)) return HTCLIENT;
  // The close button lies inside the caption, so it must be tested before the final HTCAPTION
  // answer.
  if (FBar->IsClosable() && GetCloseButtonRect().Contains(point)) return HTCLOSE;
  TkwBarManager* manager = GetBarManager();
  int bw = manager ? manager->GetSizingBorderWidth() : 0;
  int bh = manager ? manager->GetSizingBorderHeight() : 0;
  // Corners count as sides: a floating bar is sized along one axis at a time.
  if (point.Y < bh) return HTTOP;
  // Top and bottom are tested before left and right, which settles the corners: with borders of 4,
  // the point (1, 1) gives HTTOP and not HTLEFT.
  if (point.Y >= window.Height() - bh) return HTBOTTOM;
  if (point.X < bw) return HTLEFT;
  if (point.X >= window.Width() - bw) return HTRIGHT;
  return HTCAPTION;
}

void TkwBarControl::WMNCHitTest(TMessage& Message) {
  // The casts to short keep the sign. Screen coordinates are negative on a monitor to the left of
  // or above the primary one, and 0xFFF6 must be read as -10, not 65526.
  int code = NonClientHitCode(TPoint(short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam))));
  FHitCode = code;
  Message.Result = code;
  if (code != HTCLIENT) EndMouseLeaveTracking(Handle());
}

void TkwBarControl::WMNCPaint(TMessage&) {
  if (!HandleAllocated()) return;
  TWindowDC dc(Handle(), TWindowDC::WholeWindow);
  PaintNonClient(dc);
}

void TkwBarControl::PaintNonClient(HDC DC) {
  TRect window = WindowRectOf(Handle());
  TRect all(0, 0, window.Width(), window.Height());
  TRect client = BorderedClientRect();
  const TkwBarItemControlPainter* painter = Painter();
  HBRUSH brush = GetBackgroundBrush();
  TOwnedRegion frame(CreateRectRgn(all.Left, all.Top, all.Right, all.Bottom));
  TOwnedRegion inside(CreateRectRgn(client.Left, client.Top, client.Right, client.Bottom));
  // The client area is cut out of the region, so filling the frame's background does not paint
  // over the items.
  CombineRgn(frame, frame, inside, RGN_DIFF);
  DrawFrameBackground(DC, frame, false, brush);
  if (IsFloating()) {
    TkwBarManager* manager = GetBarManager();
    int border = painter->GetBorderWidth() + (manager ? manager->GetSizingBorderWidth() : 0);
    TRect r = all;
    painter->DrawFloatingBarBorder(this, DC, brush, border, r);
    if (FFloatingCaption) {
      TOwnedBrush caption(CreateSolidBrush(painter->GetFloatingCaptionColor(this, true)));
      painter->DrawFloatingBarCaption(this, DC, brush, caption, GetCaptionRect());
    }
  } else if (FBar->BorderStyle() == bbsSingle) {
    TRect r = all;
    painter->DrawDockedBarBorder(this, DC, r);
  } else if (FBar->IsStatusBarStyle()) {
    TkwBarManager* manager = GetBarManager();
    TRect top(0, 0, all.Right, painter->GetStatusBarTopBorder(manager));
    painter->DrawStatusBarNonClientBackground(this, DC, brush, top);
    if (FSizeGrip) painter->DrawStatusBarSizeGrip(this, DC, brush, TRect(client.Right, client.Top, all.Right, all.Bottom));
  }
}

// TrackCloseButton passes 2 while the held mouse is over the button, 1 while it is held elsewhere
// and 0 when tracking ends. The caption is drawn at once rather than invalidated, and an unchanged
// state returns early, so mouse moves within the button cause no redrawing.
void TkwBarControl::SetCloseButtonState(int State) {
  if (State == FCloseButtonState) return;
  FCloseButtonState = State;
  if (!HandleAllocated() || !IsFloating()) return;
  TWindowDC dc(Handle(), TWindowDC::WholeWindow);
  TOwnedBrush caption(CreateSolidBrush(Painter()->GetFloatingCaptionColor(this, true)));
  Painter()->DrawFloatingBarCaption(this, dc, GetBackgroundBrush(), caption, GetCaptionRect());
}

void TkwBarControl::WMNCLButtonDown(TMessage& Message) {
  if (Message.WParam == HTCLOSE) {
    TrackCloseButton();
    return;
  }
  if (Message.WParam == HTCAPTION) {
    // A bar taken by its grip or its floating caption is moved by the bars' drag loop, not by the
    // system: it docks wherever it is taken over a dock site, and floats elsewhere. A click that
    // stays in place ends the loop at once, and a following click pairs into a double click.
    EndMenuMode();
    // Ending menu mode may take this bar away, so the pointer is checked before any member is used
    // again.
    if (IsLiveBarControl(this)) StartBarDrag();
    return;
  }
  // Presses on the sides and on the size grip go on to the base class, as do other codes not
  // handled above.
  TCustomkwBarControl::Dispatch(Message);
}

void TkwBarControl::ActivateOwnerForm() {
  TkwBarManager* manager = GetBarManager();
  TCustomForm* form = manager ? manager->OwnerForm() : nullptr;
  if (!form || !form->HandleAllocated()) return;
  // A docked bar whose manager hides floating bars with an inactive form leaves the form as it is.
  if (!IsFloating() && manager->HideFloatingBarsWhenInactive()) return;
  // A form disabled by the customizing window leaves the activation (and the keys) to that window.
  if (!IsWindowEnabled(form->Handle())) return;
  if (GetActiveWindow() != form->Handle()) SetActiveWindow(form->Handle());
}

void TkwBarControl::StartBarDrag(const TPoint* PressedAt) {
  TkwBarManager* manager = GetBarManager();
  if (!manager || !FBar->GetBars()) return;
  ActivateOwnerForm();
  // Activating the form sends messages synchronously, and their handlers may free this bar. After
  // TrackBarDrag no member is touched, so the drag may also end with the bar gone.
  if (!IsLiveBarControl(this)) return;
  FBar->GetBars()->TrackBarDrag(this, PressedAt);
}

void TkwBarControl::TrackCloseButton() {
  TkwBarManager* manager = GetBarManager();
  EndMenuMode();
  if (!IsLiveBarControl(this)) return;
  if (manager && !manager->HideFloatingBarsWhenInactive() && manager->OwnerForm() &&
      manager->OwnerForm()->HandleAllocated())
    SetActiveWindow(manager->OwnerForm()->Handle());
  SetCloseButtonState(2);
  // Capture brings the mouse moves outside the window here too, and holding it is the condition of
  // the loop: when another window takes it, tracking ends.
  SetCapture(Handle());
  // Tracking begins with a press on the button, so it counts as pressed until a mouse move says
  // otherwise.
  bool pressed = true;
  MSG msg;
  while (GetCapture() == Handle()) {
    if (!GetModalLoopMessage(msg)) break;
    if (msg.message == WM_MOUSEMOVE && msg.hwnd == Handle()) {
      // Captured moves carry signed client coordinates, negative above or left of the client area,
      // where the caption lies. The point and the button's rectangle are both brought to screen
      // coordinates before they are compared.
      POINT p = {short(LOWORD(msg.lParam)), short(HIWORD(msg.lParam))};
      ::ClientToScreen(Handle(), &p);
      TRect window = WindowRectOf(Handle());
      TRect close = GetCloseButtonRect();
      OffsetBy(close, window.Left, window.Top);
      pressed = close.Contains(TPoint(p.x, p.y));
      SetCloseButtonState(pressed ? 2 : 1);
    } else if (msg.message == WM_LBUTTONUP) {
      break;
    } else {
      // Other messages are dispatched as usual, so painting and timers go on during the loop.
      // Their handlers may also free the bar, hence the check after the loop.
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  if (GetCapture() == Handle()) ReleaseCapture();
  if (!IsLiveBarControl(this)) return;
  SetCloseButtonState(0);
  // The command is posted, not carried out here, so the bar is not closed while its own message
  // handler is still running.
  if (pressed) PostBarCommand(FBar, kwbcClose);
}

// --- Floating window rules ------------------------------------------------------------------------------

void TkwBarControl::WMGetMinMaxInfo(TMessage& Message) {
  TCustomkwBarControl::Dispatch(Message);
  auto* info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
  // The base class runs first, so these limits win. The small minimum lets the window shrink to a
  // short bar, and the large maximum keeps the screen size from limiting it.
  info->ptMinTrackSize = {10, 10};
  info->ptMaxTrackSize = {30000, 30000};
  info->ptMaxSize = {30000, 30000};
  info->ptMaxPosition = {30000, 30000};
}

void TkwBarControl::WMSizing(TMessage& Message) {
  auto* r = reinterpret_cast<RECT*>(Message.LParam);
  TRect current = WindowRectOf(Handle());
  int nonClientWidth = FBar->GetNonClientWidth(dsNone);
  int nonClientHeight = FBar->GetNonClientHeight(dsNone);
  switch (Message.WParam) {
    case WMSZ_LEFT:
    case WMSZ_RIGHT: {
      // The dragged width, less the frame, is offered to the layout, and the window snaps to the
      // size it returns. With a frame of 12 by 30, a dragged width of 212 offers 200; if the
      // layout answers 180 by 46, the window becomes 192 by 76. The edge opposite the dragged one
      // stays where it is.
      TSize size = CalcSizeForLength(dsNone, r->right - r->left - nonClientWidth);
      if (Message.WParam == WMSZ_LEFT)
        r->left = r->right - size.cx - nonClientWidth;
      else
        r->right = r->left + size.cx + nonClientWidth;
      r->bottom = r->top + size.cy + nonClientHeight;
      break;
    }
    case WMSZ_TOP:
    case WMSZ_BOTTOM: {
      TSize size = CalcSizeForHeight(dsNone, r->bottom - r->top - nonClientHeight);
      if (Message.WParam == WMSZ_TOP)
        r->top = r->bottom - size.cy - nonClientHeight;
      else
        r->bottom = r->top + size.cy + nonClientHeight;
      r->right = r->left + size.cx + nonClientWidth;
      break;
    }
    // Any other sizing code, such as a corner, puts the current rectangle back, so nothing
    // changes.
    default: *r = current; break;
  }
  // The top edge may go at most 15 pixels above the screen origin. The whole rectangle is shifted
  // and keeps its height: -40 to 60 becomes -15 to 85.
  if (r->top < -15) {
    int height = r->bottom - r->top;
    r->top = -15;
    r->bottom = r->top + height;
  }
  Message.Result = 1;
}

void TkwBarControl::WMWindowPosChanging(TMessage& Message) {
  TCustomkwBarControl::Dispatch(Message);
  auto* pos = reinterpret_cast<WINDOWPOS*>(Message.LParam);
  if (!IsFloating() || !pos || (pos->flags & SWP_NOMOVE && pos->flags & SWP_NOSIZE)) return;
  TRect current = WindowRectOf(Handle());
  // With SWP_NOMOVE or SWP_NOSIZE set, the matching fields of the structure carry no meaning, so
  // the current window supplies them.
  int x = pos->flags & SWP_NOMOVE ? current.Left : pos->x;
  int y = pos->flags & SWP_NOMOVE ? current.Top : pos->y;
  int w = pos->flags & SWP_NOSIZE ? current.Width() : pos->cx;
  int h = pos->flags & SWP_NOSIZE ? current.Height() : pos->cy;
  POINT cursor;
  GetCursorPos(&cursor);
  // The monitor is chosen by the cursor and not by the window, so a bar dragged to another monitor
  // is held to that one's work area.
  TRect area = GetMonitorWorkArea(TPoint(cursor.x, cursor.y));
  // The window stays reachable: an edge touches the work area at least.
  if (x + w <= area.Left) x = area.Left - w + 1;
  if (y + h <= area.Top) y = area.Top - h + 1;
  // A window beyond the left or top is left with one pixel inside, while one beyond the right or
  // bottom is brought back against that edge. In an area from 0 to 1920, a width of 200 turns x =
  // -250 into -199 and x = 1920 into 1720.
  if (x >= area.Right) x = area.Right - w;
  if (y >= area.Bottom) y = area.Bottom - h;
  if (!(pos->flags & SWP_NOMOVE)) {
    pos->x = x;
    pos->y = y;
  } else if (x != current.Left || y != current.Top) {
    pos->x = x;
    pos->y = y;
    // A pure size change can also leave the window out of reach. The flag must then be cleared, or
    // the system would ignore the corrected position.
    pos->flags &= ~UINT(SWP_NOMOVE);
  }
}

void TkwBarControl::WMWindowPosChanged(TMessage& Message) {
  TCustomkwBarControl::WMWindowPosChanged(Message);
  // Redock holds the position lock, so the places a window passes through while it is made again
  // are not written into the bar.
  if (!IsPositionLocked() && !IsDestroying()) StoreBarPosition();
}

void TkwBarControl::WMSize(TMessage& Message) {
  if (IsDestroying()) return;
  TCustomkwBarControl::Dispatch(Message);
  CalcControlsPositions();
  Invalidate();
}

void TkwBarControl::CMVisibleChanged(TMessage& Message) {
  TCustomkwBarControl::Dispatch(Message);
  if (!IsFloating() || Parent()) return;
  // A floating bar is a popup of the form: it shows and hides itself.
  if (Visible()) {
    HandleNeeded();
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  } else if (HandleAllocated()) {
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  }
}

// --- Position write-back ------------------------------------------------------------------------------

int TkwBarControl::GetDockRow() const {
  auto* dock = dynamic_cast<TkwDockControl*>(DockSite());
  TkwDockCol* col = dock ? dock->FindCol(this) : nullptr;
  // A bar that is not docked answers 0, the same as one in the first row, and GetDockCol does
  // likewise. Callers that need to tell these apart must look up the column themselves, as
  // StoreBarPosition does.
  if (!col) return 0;
  for (int i = 0; i < dock->GetRowCount(); ++i)
    if (dock->GetRow(i) == col->Row) return i;
  return 0;
}

int TkwBarControl::GetDockCol() const {
  auto* dock = dynamic_cast<TkwDockControl*>(DockSite());
  TkwDockCol* col = dock ? dock->FindCol(this) : nullptr;
  if (!col) return 0;
  for (int i = 0; i < col->Row->GetColCount(); ++i)
    if (col->Row->GetCol(i) == col) return i;
  return 0;
}

void TkwBarControl::StoreBarPosition() {
  TkwBarManager* manager = GetBarManager();
  // A hidden window, a bar being dragged and a manager being destroyed would all give positions
  // not worth keeping, so the stored ones stay.
  if (!HandleAllocated() || !IsWindowVisible(Handle()) || FMoving || !manager || manager->IsDestroying()) return;
  if (IsFloating()) {
    TRect window = WindowRectOf(Handle());
    TRect client = ClientRect();
    FBar->SetFloatLeft(window.Left);
    FBar->SetFloatTop(window.Top);
    // The corner is that of the window on screen, but the size is the client's, so it does not
    // depend on the thickness of the frame.
    FBar->SetFloatClientWidth(client.Width());
    FBar->SetFloatClientHeight(client.Height());
    return;
  }
  auto* dock = dynamic_cast<TkwDockControl*>(DockSite());
  FBar->SetDockedDockingStyle(DockingStyle());
  // A dock site of the manager itself is stored as nullptr; the docking style stored above then
  // tells the side.
  FBar->SetDockedDockControl(dock && !dock->IsManagerDock() ? dock : nullptr);
  TkwDockCol* col = dock ? dock->FindCol(this) : nullptr;
  if (col) {
    FBar->SetRow(GetDockRow());
    FBar->OneOnRow = col->Row->GetColCount() == 1;
  }
  FBar->SetDockedLeft(Left());
  FBar->SetDockedTop(Top());
}

// --- Docking by double click and moving mode ------------------------------------------------------------

void TkwBarControl::ToggleDocking() {
  TkwBarManager* manager = GetBarManager();
  if (!manager) return;
  if (!IsFloating()) {
    if (!manager->CanDock(FBar, dsNone, nullptr)) return;
    StoreBarPosition();
    // Without a stored floating size, the bar is placed directly below its docked position.
    if (FBar->FloatClientWidth() <= 0) {
      TRect window = WindowRectOf(Handle());
      FBar->SetFloatLeft(window.Left);
      FBar->SetFloatTop(window.Top + window.Height());
    }
  } else {
    TkwBarDockingStyle style = FBar->DockedDockingStyle();
    // A bar with no docked style on record goes to the top.
    if (style == dsNone) style = dsTop;
    if (!manager->CanDock(FBar, style, FBar->DockedDockControl())) return;
  }
  // The window goes with the change: the bar re-docks once this message is over.
  PostBarCommand(FBar, kwbcToggleDocking);
}

void TkwBarControl::BeginDrag(TPoint ScreenCursor) {
  TRect window = WindowRectOf(Handle());
  FDragOffsetX = ScreenCursor.X - window.Left;
  FDragOffsetY = ScreenCursor.Y - window.Top;
  FDragWidth = window.Width();
  FDragHeight = window.Height();
}

TPoint TkwBarControl::GetDragOffset(TkwBarDockingStyle Style) {
  TSize size = GetSizeForDockingStyle(Style);
  // The grab point is scaled to the new size, so the cursor stays over the same relative spot. A
  // bar 200 wide taken at 50 gives an offset of 30 when it becomes 120 wide. A zero width, as
  // before the first BeginDrag, gives 0 instead of a division by zero.
  int x = FDragWidth > 0 ? MulDiv(FDragOffsetX, size.cx, FDragWidth) : 0;
  int y = FDragHeight > 0 ? MulDiv(FDragOffsetY, size.cy, FDragHeight) : 0;
  return TPoint(x, y);
}

void TkwBarControl::SetMoving(bool Value) {
  if (Value == FMoving) return;
  if (Value) {
    POINT cursor;
    GetCursorPos(&cursor);
    BeginDrag(TPoint(cursor.x, cursor.y));
    ::SetCursor(Screen->Cursors(crSizeAll));
    if (TkwBarItemLinks* links = ItemLinks())
      for (int i = 0; i < links->Count(); ++i)
        if (TkwBarItemControl* control = links->Items(i)->Control())
          if (control->IsWindowControl) control->WindowDestroying();
    // While this is set, StoreBarPosition does nothing and Redock passes false as the last
    // argument of DockBarControl.
    FMoving = true;
    return;
  }
  FMoving = false;
  // The flag has to be cleared first, since StoreBarPosition returns at once while it is set.
  StoreBarPosition();
  // The size may be unchanged after a move, so WM_SIZE is sent by hand to run the item layout
  // again.
  if (HandleAllocated()) Perform(WM_SIZE, 0, 0);
  RepaintBar();
}

void TkwBarControl::Redock(TkwDockControl* DockSite, TkwBarDockingStyle Style) {
  // The window is made again for its new place, under the position lock.
  LockPositionUpdate();
  FRecreating = true;
  try {
    // Visibility is read before the window is taken down. A hidden bar that becomes floating gets
    // no new window here.
    bool visible = Visible();
    // The bar leaves its old site before its handle is destroyed. The parameter hides the method
    // of the same name, hence this->.
    if (auto* dock = dynamic_cast<TkwDockControl*>(this->DockSite())) dock->UndockBarControl(this, nullptr, true);
    if (HandleAllocated()) DestroyHandle();
    SetParent(nullptr);
    // The base class's setter is named explicitly, so this class's own override of SetDockingStyle
    // does not run in the middle of the change.
    TkwBarWindow::SetDockingStyle(Style);
    SetDockSite(DockSite);
    if (DockSite) {
      POINT cursor;
      GetCursorPos(&cursor);
      DockSite->DockBarControl(this, TPoint(cursor.x, cursor.y), !FMoving);
    } else if (visible) {
      HandleNeeded();
      TSize size = GetSizeForDockingStyle(dsNone);
      SetBounds(FBar->FloatLeft(), FBar->FloatTop(), size.cx, size.cy);
      SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    }
  } catch (...) {
    // Both the flag and the lock must be undone before the exception goes on, or the bar would
    // stay marked as recreating and never store its position again.
    FRecreating = false;
    UnlockPositionUpdate();
    throw;
  }
  FRecreating = false;
  UnlockPositionUpdate();
  UpdateFrame();
}
