// This file implements the dragging of bars between dock sites: a modal loop while the mouse is
// captured, in which the bar floats or docks wherever the cursor is, live, with a short delay
// before a floating bar docks.
#include "kwBars.h"

#include "Forms.h"
#include "ScopeGuard.h"
#include "kwBarManager.h"
#include "kwBarUtils.h"
#include "kwBarWindow.h"
#include "kwDockSite.h"

namespace {
// The docking delay: its timer, the manager whose drag set it, and whether a step runs from it.
UINT_PTR DockTimer = 0;
// Kept as a bare pointer that can outlive its manager, so DockTimerProc looks it up with
// IsLiveManager before using it.
TkwBarManager* DockTimerManager = nullptr;
bool InDockTimer = false;

// Compares addresses only and never reads through Manager, so it can be asked about a manager that
// has already been destroyed.
bool IsLiveManager(const TkwBarManager* Manager) {
  for (int i = 0; i < BarManagerCount(); ++i)
    if (GetBarManager(i) == Manager) return true;
  return false;
}

void KillDockTimer() {
  if (DockTimer) KillTimer(nullptr, DockTimer);
  DockTimer = 0;
  DockTimerManager = nullptr;
}

// Runs the postponed docking step. SetTimer timers repeat, so the timer is killed at once to fire
// a single time, after the manager has been copied because KillDockTimer clears it. The drag may
// have ended or the window gone in the meantime, and then nothing happens.
void CALLBACK DockTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  try {
    TkwBarManager* manager = DockTimerManager;
    KillDockTimer();
    if (!manager || !IsLiveManager(manager)) return;
    TkwBars* bars = manager->Bars();
    TkwBarWindow* window = bars->DraggedWindow();
    if (!bars->Dragging || !IsLiveBarControl(window)) return;
    POINT cursor;
    // The current cursor position is used, not the one that started the timer, so a cursor that
    // has left the zone by now does not dock the bar.
    GetCursorPos(&cursor);
    // Lets DragStep past its delay, which would otherwise set a new timer instead of docking. The
    // guard clears the flag even when the step throws.
    InDockTimer = true;
    TScopeGuard done([] { InDockTimer = false; });
    bars->DragStep(window, TPoint(cursor.x + bars->DragOffset().X, cursor.y + bars->DragOffset().Y));
  } catch (...) {
    // Nothing leaves a timer procedure.
  }
}

// The cursor's position when the message being handled was sent.
POINT MessagePos() {
  // The coordinates are signed 16-bit values, as monitors left of or above the primary one have
  // negative positions: a low word of 0xFF9C is -100, not 65436.
  DWORD pos = GetMessagePos();
  return POINT{short(LOWORD(pos)), short(HIWORD(pos))};
}

bool ContainsAllStyles(const TkwBarDockingStyles& Styles) {
  for (TkwBarDockingStyle style : {dsNone, dsLeft, dsTop, dsRight, dsBottom})
    if (!Styles.Contains(style)) return false;
  return true;
}

TPoint ScreenPos(TkwBarWindow* Window) {
  RECT r;
  GetWindowRect(Window->Handle(), &r);
  return TPoint(r.left, r.top);
}
}  // namespace

// Returns the first enabled site whose docking zone holds the point, or dsNone with Site null.
// Where zones overlap, the style order left, right, top, bottom decides, then the lower index in
// the manager.
TkwBarDockingStyle TkwBars::FindDockTarget(TkwBar* Bar, TPoint ScreenPoint, TkwDockSite*& Site) {
  Site = nullptr;
  // A negative key state means the key is down; holding Ctrl during a drag keeps the bar floating.
  if (Dragging && GetKeyState(VK_CONTROL) < 0) return dsNone;
  auto search = [&](TPoint Point) {
    for (TkwBarDockingStyle style : {dsLeft, dsRight, dsTop, dsBottom})
      for (int i = 0; i < FManager->DockControlCount(); ++i) {
        TkwDockSite* site = FManager->DockControl(i);
        if (site->DockingStyle() != style || !site->Enabled() || !site->ShowsForDocking()) continue;
        if (!FManager->CanDock(Bar, style, site)) continue;
        if (site->GetDockingZone().Contains(Point)) {
          Site = site;
          return style;
        }
      }
    return dsNone;
  };
  TkwBarDockingStyle style = search(ScreenPoint);
  // ScreenPoint includes the drag offset, so the second search takes it off and tries the cursor
  // itself.
  if (style == dsNone && Dragging) style = search(TPoint(ScreenPoint.X - FDragOffset.X, ScreenPoint.Y - FDragOffset.Y));
  return style;
}

// Brings the window to where ScreenPoint puts it, by sliding it within its present place or by
// moving it to another site or to floating. Called for mouse moves and Ctrl changes in
// TrackBarDrag and from the docking timer.
void TkwBars::DragStep(TkwBarWindow* Window, TPoint ScreenPoint) {
  TkwBar* bar = Window->Bar();
  if (!bar) return;
  TkwDockSite* site = nullptr;
  TkwBarDockingStyle style = FindDockTarget(bar, ScreenPoint, site);
  // A refused target leaves the bar as it is, so a bar that may not float stays in its site when
  // the cursor leaves the zones.
  if (!FManager->CanDock(bar, style, site)) return;
  // A floating bar docks only once the cursor has rested over the zone a little while.
  if (!InDockTimer && Window->DockingStyle() == dsNone && style != dsNone) {
    // Each step over a zone restarts the wait, so it runs out only when no further step comes for
    // the whole docking time. Until then the bar goes on as floating.
    KillDockTimer();
    DockTimerManager = FManager;
    DockTimer = SetTimer(nullptr, 0, UINT(FManager->WaitForDockingTime()), &DockTimerProc);
    style = dsNone;
    site = nullptr;
  }
  TPoint point = ScreenPoint;
  // The offset belongs to the bar's row in a site, so a floating bar follows the bare cursor.
  if (style == dsNone) point = TPoint(ScreenPoint.X - FDragOffset.X, ScreenPoint.Y - FDragOffset.Y);
  TkwDockSite* current = Window->DockingStyle() == dsNone ? nullptr : Window->DockSite();
  if (style == Window->DockingStyle() && site == current) {
    if (current) {
      current->MoveBarWindow(Window, point);
    } else {
      TPoint grab = Window->GetDragOffset(dsNone);
      SetWindowPos(Window->Handle(), nullptr, point.X - grab.X, point.Y - grab.Y, 0, 0,
                   SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
    }
    return;
  }
  // The window is hidden while it changes place and shown again at the end with SW_SHOWNA, which
  // does not activate it.
  SetWindowPos(Window->Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  if (current) {
    UndockBarControl(Window, Window->DockingStyle(), current->IsEdgeSite() ? nullptr : current);
    bar->ItemLinks()->SetRecentItemCount(-1);
  }
  // Edge sites are passed on and stored as null, so for them the docking style alone tells where
  // the bar is.
  TkwDockSite* freeSite = site && !site->IsEdgeSite() ? site : nullptr;
  if (style != dsNone) {
    Window->LockPositionUpdate();
    Window->SetDockingStyle(style);
    Window->SetDockSite(site);
    Window->UnlockPositionUpdate();
    DockBarControl(Window, style, freeSite, point);
  } else {
    Window->LockPositionUpdate();
    Window->SetDockingStyle(dsNone);
    Window->SetDockSite(nullptr);
    // The size is asked for after the style has become dsNone, and the window gets its position
    // and size in one call.
    TSize size = Window->CalcFloatingSize();
    TPoint grab = Window->GetDragOffset(dsNone);
    SetWindowPos(Window->Handle(), nullptr, point.X - grab.X, point.Y - grab.Y, size.cx, size.cy,
                 SWP_NOACTIVATE | SWP_NOZORDER);
    Window->UnlockPositionUpdate();
  }
  // The bar follows its window.
  bar->FChangingDocking = true;
  bar->FDockingStyle = style;
  bar->FDockControl = freeSite;
  bar->FChangingDocking = false;
  ShowWindow(Window->Handle(), SW_SHOWNA);
  FManager->DoBarDockingStyleChange(bar);
}

// Runs the whole drag and returns when it is over. Nothing happens for a bar whose NotDocking
// holds every style, floating included, or for a window without a handle.
void TkwBars::TrackBarDrag(TkwBarWindow* Window, const TPoint* PressedAt) {
  TkwBar* bar = Window ? Window->Bar() : nullptr;
  if (!bar || ContainsAllStyles(bar->NotDocking) || !Window->HandleAllocated()) return;
  if (Window->DockingStyle() != dsNone) Window->StorePositionInBar();
  Dragging = true;
  FDragWindow = Window;
  Window->SetMoving(true);
  // Where the press was: the cursor may have moved on since.
  POINT cursor = PressedAt ? POINT{PressedAt->X, PressedAt->Y} : MessagePos();
  FOriginalDockingStyle = Window->DockingStyle();
  FDragOffset = TPoint();
  FGrabOffset = TPoint();
  TkwDockSite* site = Window->DockingStyle() != dsNone ? Window->DockSite() : nullptr;
  HWND captureWindow = nullptr;
  // Runs on every way out, exceptions included. Messages dispatched in the loop can destroy the
  // window, so it is checked before use, and the capture is released only if it is still the one
  // taken here.
  TScopeGuard end([&] {
    KillDockTimer();
    if (captureWindow && GetCapture() == captureWindow) ReleaseCapture();
    if (IsLiveBarControl(Window)) {
      Window->SetMoving(false);
      if (Window->DockingStyle() != dsNone && Window->DockSite()) Window->DockSite()->FinishBarMove(Window);
    }
    Dragging = false;
    FDragWindow = nullptr;
  });
  Window->BeginDrag(TPoint(cursor.x, cursor.y));
  if (site) {
    // Where the bar would go back in its row gives the offset of its reference point.
    TPoint place = ScreenPos(Window);
    // The bar is taken out of its row only to ask for the row point, then docked again at the
    // place it had. Only the coordinate across the rows gets an offset: in a top site with the
    // cursor at y 50 and the row point at 42, FDragOffset.Y is -8 and X stays 0.
    site->TakeOutBarWindow(Window);
    TPoint row = site->GetRowPoint(Window, TPoint(cursor.x, cursor.y));
    if (Window->DockingStyle() == dsLeft || Window->DockingStyle() == dsRight)
      FDragOffset.X = row.X - cursor.x;
    else
      FDragOffset.Y = row.Y - cursor.y;
    Window->LockPositionUpdate();
    site->DockBarWindow(Window, place);
    Window->UnlockPositionUpdate();
    TPoint now = ScreenPos(Window);
    FGrabOffset = TPoint(cursor.x - now.X, cursor.y - now.Y);
  }
  DispatchPaintMessages();
  TCustomForm* form = FManager->OwnerForm();
  // The customizing window disables the form while it is open, and the mouse goes to it then.
  if (HWND customizing = FManager->IsRunTimeCustomizing() ? OpenCustomizingWindow() : nullptr;
      customizing && IsWindowVisible(customizing))
    captureWindow = customizing;
  else if (Application.Exists() && IsWindowVisible(Application->Handle()))
    captureWindow = Application->Handle();
  else if (form && form->HandleAllocated())
    captureWindow = form->Handle();
  if (!captureWindow) return;
  SetCapture(captureWindow);
  TPoint last(-1, -1);
  // Losing the capture to another window ends the drag, as does the destruction of the dragged
  // window.
  while (GetCapture() == captureWindow && IsLiveBarControl(Window)) {
    MSG msg;
    if (!GetModalLoopMessage(msg)) break;
    bool move = false;
    TPoint pos(msg.pt.x, msg.pt.y);
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
      if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_CONTROL) {
        // Ctrl floats the bar at once, or lets it dock again, without the mouse moving.
        POINT p = MessagePos();
        pos = TPoint(p.x, p.y);
        // Resetting last makes the step run although the cursor has not moved; FindDockTarget then
        // sees the new state of Ctrl.
        last = TPoint(-1, -1);
        move = true;
      } else if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
        break;
      } else {
        // Other keys are swallowed, so typing does not reach the program during a drag.
        continue;
      }
    } else if (msg.message == WM_MOUSEMOVE) {
      move = true;
    } else if (msg.message == WM_LBUTTONUP) {
      break;
    }
    if (move) {
      // Windows can send mouse moves without any movement; they are skipped so that they do not
      // restart the docking delay.
      if (!(pos == last)) {
        DragStep(Window, TPoint(pos.X + FDragOffset.X, pos.Y + FDragOffset.Y));
        last = pos;
      }
      continue;
    }
    TranslateMessage(&msg);
    // The docking timer has no window, so its procedure is called from here; without this dispatch
    // a floating bar would not dock after the wait.
    DispatchMessageA(&msg);
  }
}
