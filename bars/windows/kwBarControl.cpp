// This file implements the tool bar and main-menu bar window: its creation, painting, menu mode,
// keys, mouse and mark.
#include "kwBarControl.h"

#include <algorithm>

#include "Forms.h"
#include "ScopeGuard.h"
#include "kwBarItem.h"
#include "kwBarItemControl.h"
#include "kwBarManager.h"
#include "kwBarShadow.h"
#include "kwBarSubMenuControl.h"
#include "kwBarUtils.h"
#include "kwBars.h"
#include "kwDockControl.h"

// Runs the window of a tool bar or main-menu bar, a child window when docked and a popup owned by
// the form when floating. Messages enter through Dispatch; a press on an entry leads through
// BeginMenuMode to ActivateItem, and EndMenuMode undoes what BeginMenuMode set up. Paint draws the
// entries, then separators, caption buttons and mark, and fills what is left with the background;
// RepaintBar makes the item controls anew and lays them out again. Activating entries, ending the
// menu mode and calling the hooks can destroy the bar, so IsLiveBarControl has to be asked after
// such a call before a member is touched. The caption-button tracking and the quick-customizing
// hooks are shared by all bars.
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TkwBarControl)

TkwQuickCustomizingHooks& QuickCustomizingHooks() {
  // Made at the first call and shared by all bars. Its Open and Close may be unset, so callers
  // test them before the call.
  static TkwQuickCustomizingHooks hooks;
  return hooks;
}

// One state is enough for all bars because a single window holds the mouse capture at a time. A
// bar tells that the tracking is its own by comparing GetCapture() with its handle.
TkwCaptionButtonTracking& CaptionButtonTracking() {
  static TkwCaptionButtonTracking tracking;
  return tracking;
}

namespace {
TPoint PointOf(const TMessage& Message) {
  // The casts to short keep the sign: with the mouse captured, a point left of or above the client
  // area is negative, and -5 would otherwise read as 65531.
  return TPoint(short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam)));
}

// Whether a window that is not topmost has only topmost windows above it: moving it to the top
// would change nothing, and still cost the display a restacking.
bool IsTopOfItsKind(HWND Window) {
  // A topmost window gets false at once, so the caller goes on to restack it.
  if (GetWindowLongA(Window, GWL_EXSTYLE) & WS_EX_TOPMOST) return false;
  // The walk goes upwards in the stacking order, and a single window above that is not topmost
  // settles the answer.
  for (HWND above = GetWindow(Window, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV))
    if (!(GetWindowLongA(above, GWL_EXSTYLE) & WS_EX_TOPMOST)) return false;
  return true;
}

const UINT_PTR MarkTimerId = 1;
}  // namespace

// --- Creation and destruction ------------------------------------------------------------------------

TkwBarControl::TkwBarControl(TkwBarManager* Manager, TkwBar* ABar)
    : TCustomkwBarControl(Manager, ABar->ItemLinks()), FBar(ABar) {
  FFloatingCaption = true;
  // Comes after FBar is set, since GetFont looks there for the bar's own font.
  UpdateFont();
}

TkwBarControl::~TkwBarControl() {
  Destroying();
  // Told before HideAll because EndMenuMode returns early when the manager does not have this bar
  // in menu mode. The message is not sent twice, as telling clears FMenuLoopOwner.
  TellMenuLoopEnded();
  StopMarkTimer();
  if (QuickCustomizingHooks().Close) QuickCustomizingHooks().Close(this);
  // The Close hook may already have ended the bar, hence the test.
  if (IsLiveBarControl(this)) TkwBarControl::HideAll();
  TkwBarManager* manager = GetBarManager();
  // The dock site lets go of the bar while its window still exists; the window is destroyed just
  // after.
  if (FBar && manager && DockSite())
    if (auto* dock = dynamic_cast<TkwDockControl*>(DockSite())) dock->UndockBarControl(this, nullptr, true);
  // Without a window there is no handle to destroy, and the item controls are freed directly.
  if (HandleAllocated())
    DestroyHandle();
  else
    DestroyControls();
}

bool TkwBarControl::CanWrap() const { return IsFloating() || FBar->MultiLine(); }

void TkwBarControl::CreateParams(TCreateParams& Params) {
  TCustomkwBarControl::CreateParams(Params);
  TkwBarManager* manager = GetBarManager();
  if (IsFloating()) {
    Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | WS_SYSMENU | WS_THICKFRAME;
    TCustomForm* form = manager ? manager->OwnerForm() : nullptr;
    // For a popup this is the owner, not a parent: Windows keeps the bar above the form and
    // destroys it together with the form's window, which is the case WMDestroy deals with.
    Params.WndParent = form ? form->Handle() : nullptr;
  } else {
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  }
  // Assigned rather than combined, so extended styles set by the base are dropped.
  Params.ExStyle = 0;
  // CS_DBLCLKS is what makes Windows send the double-click messages handled below; the two redraw
  // styles repaint the whole client area when the size changes.
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
}

void TkwBarControl::CreateWnd() {
  TCustomkwBarControl::CreateWnd();
  SetWindowTextA(Handle(), FBar->Caption().c_str());
  SendMessageA(Handle(), WM_NCACTIVATE, TRUE, 0);
  // A frame's main menu shows a maximized child's caption buttons: their pictures are made ahead.
  if (FBar->IsMainMenu() && !IsFloating())
    if (TkwBarManager* manager = GetBarManager())
      if (TCustomForm* form = manager->OwnerForm(); form && form->FormStyle() == fsMDIForm)
        Painter()->PrepareMDIButtons(FMDIButtonWidth, FMDIButtonHeight);
}

void TkwBarControl::DestroyWindowHandle() {
  // The timer goes first because StopMarkTimer needs the handle to kill it.
  StopMarkTimer();
  TCustomkwBarControl::DestroyWindowHandle();
}

void TkwBarControl::CaptionChanged() {
  if (!HandleAllocated()) return;
  SetWindowTextA(Handle(), FBar->Caption().c_str());
  // The value 1 in place of a region handle asks for the whole frame, so a caption shown there is
  // drawn with the new text.
  SendMessageA(Handle(), WM_NCPAINT, 1, 0);
}

void TkwBarControl::UpdateAlphaBlend() {
  if (!HandleAllocated()) return;
  // A docked bar at rest is opaque (255); the bar's own alpha value counts while it floats or is
  // being moved.
  BYTE alpha = IsFloating() || FMoving ? FBar->AlphaBlendValue() : 255;
  // During a move the blend goes to the separate floating window when there is one, otherwise to
  // the bar's own.
  SetWindowAlphaBlend(FMoving && FFloatingHandle ? FFloatingHandle : Handle(), alpha);
}

void TkwBarControl::UpdateFont() {
  // A copy is made because Font takes over the handle it is given, while the one from GetFont
  // still belongs to the bar or the base.
  TOwnedFont font(CloneFontHandle(GetFont()));
  Font()->SetHandle(font.Release());
}

HFONT TkwBarControl::GetFont() const {
  // The option alone is not enough: with no font handle made, the base's font is used.
  if (FBar && FBar->UseOwnFont() && FBar->OwnFontHandle()) return FBar->OwnFontHandle();
  return TCustomkwBarControl::GetFont();
}

void TkwBarControl::CalcDrawingConsts() {
  TCustomkwBarControl::CalcDrawingConsts();
  // The buttons are a little smaller than the system's menu buttons: metrics of 19 by 19 give 17
  // by 15.
  FMDIButtonWidth = GetSystemMetrics(SM_CXMENUSIZE) - 2;
  FMDIButtonHeight = GetSystemMetrics(SM_CYMENUSIZE) - 4;
}

void TkwBarControl::RefreshMetrics() {
  CalcDrawingConsts();
  Perform(CM_FONTCHANGED);
  // A docked bar is rebuilt in place. A visible floating one is hidden and shown again instead,
  // and a hidden one gets nothing beyond the new constants and the font message.
  if (!IsFloating()) {
    Rebuild();
  } else if (FBar->Visible()) {
    FBar->SetVisible(false);
    FBar->SetVisible(true);
  }
}

void TkwBarControl::UpdateFrame() {
  // SWP_FRAMECHANGED makes Windows ask for the client area again through WM_NCCALCSIZE; the other
  // flags keep place, size, order and activation as they are.
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TkwBarControl::Rebuild() {
  UpdateDoubleBuffered();
  // The frame is settled before RepaintBar, whose layout of a floating bar starts from the client
  // width.
  UpdateFrame();
  RepaintBar();
}

void TkwBarControl::RefreshShadow() {
  if (Shadow()) Shadow()->Refresh();
}

// --- The base's questions ------------------------------------------------------------------------------

bool TkwBarControl::CanAlignItem(const TkwBarItemControl* Control) const {
  TkwBarItemLinks* links = ItemLinks();
  int count = links->GetVisibleItemCount();
  // Just the last visible entry qualifies. The count is tested first so that an empty bar does not
  // ask for entry -1.
  return count > 0 && Control && links->GetVisibleItem(count - 1) == Control->Link();
}

bool TkwBarControl::IsDockedOrNotFlat() const {
  TkwBarManager* manager = GetBarManager();
  return !IsFloating() || !manager || !manager->IsFlatStyle();
}

bool TkwBarControl::CanCustomizeItems() const {
  return TCustomkwBarControl::CanCustomizeItems() || (IsCustomizing() && FBar->AllowCustomizing);
}

int TkwBarControl::GetBeginGroupSize() const { return Painter()->GetBarBeginGroupSize(); }

TRect TkwBarControl::GetItemRectEx(const TkwBarItemControl* Control) const {
  TRect r = GetItemRect(Control);
  // An empty rectangle is returned as it is, so an entry without a place does not gain a hit area.
  if (r.IsEmpty() || !Control->Link()) return r;
  // The hit rectangle spans the whole row, centred on the item.
  int thickness = Control->Link()->ItemRect.IsEmpty() ? 0 : DockThicknessOf(Control);
  if (thickness <= 0) return r;
  if (IsVertical()) {
    int centre = (r.Left + r.Right) / 2;
    r.Left = centre - thickness / 2;
    r.Right = r.Left + thickness;
  } else {
    int centre = (r.Top + r.Bottom) / 2;
    // An entry from 5 to 25 in a row 26 thick has its centre at 15, and the result runs from 2 to
    // 28. The far edge is derived from the near one, so an odd thickness is not cut by the
    // halving.
    r.Top = centre - thickness / 2;
    r.Bottom = r.Top + thickness;
  }
  return r;
}

HRGN TkwBarControl::GetItemRegion(const TkwBarItemControl* Control) const {
  HRGN region = TCustomkwBarControl::GetItemRegion(Control);
  // ExtraRect is where DrawSeparators last drew the separator before this entry; joining it makes
  // the separator part of the entry's region. The caller gets the base's region, changed in place.
  if (!Control->ExtraRect.IsEmpty()) {
    const TRect& e = Control->ExtraRect;
    TOwnedRegion extra(CreateRectRgn(e.Left, e.Top, e.Right, e.Bottom));
    CombineRgn(region, region, extra, RGN_OR);
  }
  return region;
}

HBRUSH TkwBarControl::GetBackgroundBrush() { return Painter()->GetBarWindowBrush(this); }

bool TkwBarControl::MarkExists() const {
  if (!FBar->ShowMark()) return false;
  // Entries that do not fit call for the mark even in a floating bar. The painter's own mark for
  // quick customizing is for docked bars. With ShowMark off neither counts.
  return FLinksHidden || (Painter()->HasMoreButtonsMark() && FBar->AllowQuickCustomizing() && !IsFloating());
}

bool TkwBarControl::IsLastMousePos(TPoint ClientPoint) const {
  return TCustomkwBarControl::IsLastMousePos(ClientPoint);
}

bool TkwBarControl::HasBackgroundBitmap() const {
  TkwBarManager* manager = GetBarManager();
  return TCustomkwBarControl::HasBackgroundBitmap() || !FBar->BackgroundBitmap()->Empty() ||
         (manager && !manager->Backgrounds()->Bar()->Empty());
}

bool TkwBarControl::NeedsDoubleBuffer() const {
  TkwBarManager* manager = GetBarManager();
  return TCustomkwBarControl::NeedsDoubleBuffer() || !FBar->BackgroundBitmap()->Empty() ||
         (manager && !manager->Backgrounds()->Bar()->Empty()) || Painter()->PaintsOwnBackgrounds();
}

TPoint TkwBarControl::GetClientOffset() const {
  if (!HandleAllocated()) return TPoint(0, 0);
  RECT window;
  GetWindowRect(const_cast<TkwBarControl*>(this)->Handle(), &window);
  POINT origin = {0, 0};
  ::ClientToScreen(const_cast<TkwBarControl*>(this)->Handle(), &origin);
  // The width of the frame at the left and top: a window at (100, 80) whose client area starts at
  // (104, 100) gives (4, 20).
  return TPoint(origin.x - window.left, origin.y - window.top);
}

void TkwBarControl::DrawBackground(HDC DC, TRect Rect, bool UseClientOffset, TColor Color, HBRUSH Brush) {
  TBitmap* bitmap = FBar->BackgroundBitmap();
  // The order of choice is the bar's own bitmap, then the status-bar look, then the base's
  // background.
  if (!bitmap->Empty()) {
    TRect origin = Rect;
    // Rect stays the area to fill, while origin is the same area counted from the window's corner.
    // Tiling by it lets the pattern run on from the frame into the client area without a break.
    if (UseClientOffset) {
      TPoint offset = GetClientOffset();
      OffsetBy(origin, offset.X, offset.Y);
    }
    TileBitmap(DC, Rect, origin, bitmap);
    return;
  }
  if (FBar->IsStatusBarStyle()) {
    TRect origin = Rect;
    if (UseClientOffset) {
      TPoint offset = GetClientOffset();
      OffsetBy(origin, offset.X, offset.Y);
    }
    TkwBarManager* manager = GetBarManager();
    // A bar background set in the manager wins over the status-bar look and is left to the base
    // below.
    if (!manager || manager->Backgrounds()->Bar()->Empty()) {
      Painter()->DrawStatusBarBackground(this, DC, Color, Brush, origin, Rect, Rect);
      return;
    }
  }
  TCustomkwBarControl::DrawBackground(DC, Rect, UseClientOffset, Color, Brush);
}

void TkwBarControl::SetDockingStyle(TkwBarDockingStyle Value) {
  if (Value == DockingStyle()) return;
  if (HandleAllocated() && (Value == dsNone) != IsFloating()) {
    // A child window of a dock site cannot become a popup window of the form, nor the reverse (a
    // bar dragged off its site, or onto one): the window goes, and is made again for the new place
    // as soon as it has one, the style its parameters are taken from already the new one.
    LockPositionUpdate();
    TkwBarDockingStyle old = FDockingStyle;
    // At the end of the block the old style is put back, because the base's setter called last has
    // to see a change from old to new. As a guard it also restores the style and lifts the lock
    // when an exception leaves the block.
    TScopeGuard restore([this, old] {
      FDockingStyle = old;
      UnlockPositionUpdate();
    });
    DestroyHandle();
    FDockingStyle = Value;
    if (Value == dsNone) {
      SetParent(nullptr);
      TkwBarManager* manager = GetBarManager();
      TCustomForm* form = manager ? manager->OwnerForm() : nullptr;
      SetParentWindow(form && form->HandleAllocated() ? form->Handle() : nullptr);
    } else {
      SetParentWindow(nullptr);
    }
  }
  TCustomkwBarControl::SetDockingStyle(Value);
}

// --- Menu mode --------------------------------------------------------------------------------------------

void TkwBarControl::BeginMenuMode(TkwBarItemControl* Control) {
  // With a null Control the mode is started from the keyboard and the first suitable entry is
  // looked up. The focus is noted before any entry is activated, and the manager learns of the
  // mode after the activation, once the bar is known to be alive.
  TkwBarManager* manager = GetBarManager();
  // Asking the display where the pointer is takes a round trip: only when another window's
  // mouse leaving is tracked can there be something to end.
  if (HWND tracked = MouseLeaveTrackedWindow(); tracked && tracked != Handle()) {
    POINT cursor;
    GetCursorPos(&cursor);
    if (HWND under = GetWindowAtScreenPoint(cursor); under && under != Handle())
      if (auto* other = dynamic_cast<TCustomkwBarControl*>(FindControl(under)))
        if (other->HandleAllocated()) EndMouseLeaveTracking(other->Handle());
  }
  TCustomForm* form = manager ? manager->OwnerForm() : nullptr;
  // Makes the form give up a capture or other mode of its own before the menus take over.
  if (form && form->HandleAllocated()) SendMessageA(form->Handle(), WM_CANCELMODE, 0, 0);
  // Kept for EndMenuMode, which gives the focus back to this window.
  FFocusBeforeMenu = GetFocus();
  if (form && form->HandleAllocated() && !IsCustomizing() && !IsTopOfItsKind(form->Handle()))
    SetWindowPos(form->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (!Control) {
    // The first entry that may start the keyboard's menu: the maximised child window's icon, before
    // the menus, is reached by the arrows (Alt highlighting it, the operator saw no highlight at all
    // on a menu bar that had the keyboard, and the keys typed next did nothing he could see).
    TkwBarItemLinks* links = ItemLinks();
    for (int i = 0; i < links->GetShownItemCount() && !Control; ++i) {
      TkwBarItemControl* control = links->GetShownItem(i)->Control();
      if (control && control->StartsKeyboardMenu()) Control = control;
    }
  }
  // Control may still be null here if no entry takes the keyboard's menu; nothing is then
  // activated.
  ActivateItem(Control);
  if (!IsLiveBarControl(this)) return;
  SetActive(true);
  if (manager) manager->SetMenuModeBarControl(this);
  // The form hears of the menu loop as of a menu of its own: the keys are the menus' until it ends
  // (a list dropped down where the operator typed waits for it).
  if (form && form->HandleAllocated() && FMenuLoopOwner == nullptr) {
    // The window is remembered, not the form, so the end of the loop is told to the very window
    // that heard of its start. The null test above keeps a second start from being announced.
    FMenuLoopOwner = form->Handle();
    SendMessageA(FMenuLoopOwner, WM_ENTERMENULOOP, FALSE, 0);
  }
}

void TkwBarControl::EndMenuMode() {
  TkwBarManager* manager = GetBarManager();
  // Ends the mode for the bar the manager has recorded; for another bar, or when called again, it
  // does nothing.
  if (!manager || manager->MenuModeBarControl() != this) return;
  // Cleared before the rest, because SetActive(false) below can call this method again; the nested
  // call then stops at the test above.
  manager->SetMenuModeBarControl(nullptr);
  TellMenuLoopEnded();
  ActivateItem(nullptr);
  if (!IsLiveBarControl(this)) return;
  SetActive(false);
  if (!IsLiveBarControl(this)) return;
  POINT cursor;
  GetCursorPos(&cursor);
  if (HWND under = GetWindowAtScreenPoint(cursor)) {
    if (auto* other = dynamic_cast<TCustomkwBarControl*>(FindControl(under))) {
      // The pointer has not moved, so the remembered position is dropped first; the posted move
      // then lets the bar under the pointer show its hot entry. It is posted to be handled after
      // this method has ended.
      other->ResetLastMousePos();
      POINT client = cursor;
      ::ScreenToClient(under, &client);
      PostMessageA(under, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    }
  }
  TCustomForm* form = manager->OwnerForm();
  bool appActive = GetForegroundWindow() != nullptr;
  // The focus returns only while the form is the active window and the old window is still
  // visible: a command that opened another window keeps the focus there.
  if (appActive && form && form->HandleAllocated() && GetActiveWindow() == form->Handle() && FFocusBeforeMenu &&
      IsWindowVisible(FFocusBeforeMenu))
    ::SetFocus(FFocusBeforeMenu);
  FFocusBeforeMenu = nullptr;
}

void TkwBarControl::TellMenuLoopEnded() {
  HWND owner = FMenuLoopOwner;
  // Emptied before the message is sent, so a handler that comes back here does not cause a second
  // one. IsWindow covers a form whose window has gone since the loop began.
  FMenuLoopOwner = nullptr;
  if (owner != nullptr && IsWindow(owner)) SendMessageA(owner, WM_EXITMENULOOP, FALSE, 0);
}

void TkwBarControl::HideAll() {
  EndMenuMode();
  if (IsLiveBarControl(this)) TCustomkwBarControl::HideAll();
}

void TkwBarControl::SetActive(bool Value) {
  // Switching off first clears a selection made for customizing, or closes a dropped-down button.
  // The selected control is read again for the second step, as the first may have changed it.
  if (!Value) {
    TkwBarItemControl* selected = SelectedControl();
    if (IsCustomizing() && selected) ClearSelection();
    if (auto* button = dynamic_cast<IkwButtonControl*>(SelectedControl()); button && button->IsDroppedDown())
      SelectedControl()->ControlInactivate(true);
    if (!IsLiveBarControl(this)) return;
  }
  TCustomkwBarControl::SetActive(Value);
  // Despite its name the flag is set by mouse presses as well as by keys. It is cleared before
  // EndMenuMode, which calls SetActive(false) again and must not come round a second time.
  if (!Value && IsLiveBarControl(this) && FMenuOpenedByKeyboard) {
    FMenuOpenedByKeyboard = false;
    if (!IsCustomizing()) EndMenuMode();
  }
}

void TkwBarControl::ActivateItem(TkwBarItemControl* Control) {
  TkwBarItemControl* before = SelectedControl();
  TCustomkwBarControl::ActivateItem(Control);
  if (!IsLiveBarControl(this)) return;
  TkwBarItemControl* now = SelectedControl();
  // Goes on only if the base really moved the selection to another entry that is not active yet.
  // While customizing, an entry is selected without being opened.
  if (now == before || !now || now->Active() || IsCustomizing()) return;
  if (now->HasSubMenu())
    now->BeforeClick(false);
  else
    now->ControlActivate(true);
}

// --- Painting ---------------------------------------------------------------------------------------------

void TkwBarControl::RepaintItem(TkwBarItemControl* Control) {
  if (FBar->UpdateLock() || !Control || !Control->Link()) return;
  TRect r = Control->Link()->ItemRect;
  if (r.IsEmpty()) return;
  // Outside a paint the entry is merely marked for repainting; the later WM_PAINT comes back here
  // through Paint and does the drawing. The separator's rectangle is marked along with it.
  if (!Painting() || RepaintInProgress()) {
    if (HandleAllocated()) {
      InvalidateRect(Handle(), AsRECT(r), FALSE);
      if (!Control->ExtraRect.IsEmpty()) InvalidateRect(Handle(), AsRECT(Control->ExtraRect), FALSE);
    }
    return;
  }
  TCustomkwBarControl::RepaintItem(Control);
  HDC dc = Canvas()->Handle();
  {
    TSavedDC saved(dc);
    // Keeps the drawing inside the entry. The saved state is restored at the end of the block, so
    // the customizing frame drawn after it is free of this clipping.
    IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
    Control->Draw(r, IsRotatedBarControl(this) ? ilRotated : ilPlain);
  }
  DrawCustomizingFrame(Control);
}

void TkwBarControl::Paint() {
  TkwBarManager* manager = GetBarManager();
  TCustomForm* form = manager ? manager->OwnerForm() : nullptr;
  if ((form && !form->Visible()) || FLock) return;
  TkwActiveMDIChildHold hold(manager);
  // While this is set RepaintItem draws at once instead of invalidating. It must be cleared on the
  // exception path too, or later calls would draw outside a paint.
  FPainting = true;
  try {
    // Places come first, since what follows decides by ItemRect what to hide, draw or leave out.
    CalcControlsPositions();
    TkwBarItemLinks* links = ItemLinks();
    // An entry with its own window that got no place has to be hidden explicitly: its window would
    // stay on the screen however the bar is painted.
    if (manager && !manager->IsDesigning())
      for (int i = 0; i < links->GetVisibleItemCount(); ++i) {
        TkwBarItemLink* link = links->GetVisibleItem(i);
        if (link->Item() && link->Item()->HasOwnWindow() && link->ItemRect.IsEmpty() && link->Control())
          link->Item()->HideItemControl(link->Control());
      }
    HDC dc = Canvas()->Handle();
    TRect client = ClientRect();
    // Starts as the whole client area and loses each part as it is drawn. What remains is filled
    // with background last, so no pixel of an entry is painted over and flicker is avoided.
    TOwnedRegion region(CreateRectRgn(client.Left, client.Top, client.Right, client.Bottom));
    for (int i = 0; i < links->GetShownItemCount(); ++i) {
      TkwBarItemLink* link = links->GetShownItem(i);
      if (!link->Control() || link->ItemRect.IsEmpty()) continue;
      // An entry wholly outside what this paint covers shows as it is: drawing it would be clipped
      // away. One with a window of its own is drawn always (its drawing places the window).
      if (RectVisible(dc, AsRECT(link->ItemRect)) || (link->Item() && link->Item()->HasOwnWindow()))
        RepaintItem(link->Control());
      HRGN r = region.Release();
      // Taken out even when the entry was not drawn, as it keeps the picture it has.
      ExcludeRectFromRegion(r, link->ItemRect);
      region.Reset(r);
    }
    {
      HRGN r = region.Release();
      DrawSeparators(dc, r);
      DrawCaptionButtons(dc, r);
      if (!IsFloating() && MarkExists()) {
        TRect mark = GetMarkRect();
        Painter()->DrawDockedMark(this, dc, GetBackgroundBrush(), mark);
        ExcludeRectFromRegion(r, mark);
      }
      region.Reset(r);
    }
    SelectClipRgn(dc, region);
    // The client offset is used so that a tiled background lines up with the frame.
    DrawBackground(dc, client, true, clNone, GetBackgroundBrush());
    SelectClipRgn(dc, nullptr);
  } catch (...) {
    FPainting = false;
    throw;
  }
  FPainting = false;
}

void TkwBarControl::DrawSeparators(HDC DC, HRGN Region) {
  TkwBarItemLinks* links = ItemLinks();
  int g = GetBeginGroupSize();
  bool vertical = IsVertical();
  // The mark takes 11 pixels at the end of a docked bar, and separators between rows stop before
  // it.
  int markSpace = !IsFloating() && MarkExists() ? 11 : 0;
  TRect client = ClientRect();
  HBRUSH brush = GetBackgroundBrush();
  for (int i = 0; i < links->GetShownItemCount(); ++i) {
    TkwBarItemLink* link = links->GetShownItem(i);
    TkwBarItemControl* control = link->Control();
    if (!control) continue;
    // Reset for every entry that has a control, so a separator that is gone since the last paint
    // does not linger in the entry's hit region.
    control->ExtraRect = TRect();
    if (!link->BeginGroup() || link->ItemRect.IsEmpty() || i == 0) continue;
    const TRect& r = link->ItemRect;
    // The row's thickness, or the entry's own extent if that is larger, so the halved differences
    // below never turn negative.
    int t = std::max(DockThicknessOf(control), vertical ? r.Width() : r.Height());
    // When the previous entry ended its row, the separator lies between the rows rather than
    // between two neighbours.
    bool startsRow = links->GetShownItem(i - 1)->Control() && links->GetShownItem(i - 1)->Control()->RowEnd;
    TRect sep;
    bool horizontalLine;
    if (!vertical) {
      if (!startsRow) {
        // With a gap of 6, an entry at left 50 and top 5, 20 high in a row 26 thick, gets a
        // separator at left 44 and top 2, 6 wide and 26 high.
        sep = Bounds(r.Left - g, r.Top - (t - r.Height()) / 2, g, t);
        horizontalLine = false;
      } else {
        int rowTop = r.Top - (t - r.Height()) / 2;
        sep = TRect(0, rowTop - g, client.Right - markSpace, rowTop);
        horizontalLine = true;
      }
    } else {
      if (!startsRow) {
        sep = Bounds(r.Left - (t - r.Width()) / 2, r.Top - g, t, g);
        horizontalLine = true;
      } else {
        // Columns follow each other from right to left, so the line before a new column is at its
        // right: an entry from 30 to 50 in a column 26 thick gets one from 53 to 59 for a gap of
        // 6.
        int columnRight = r.Right + (t - r.Width()) / 2;
        sep = TRect(columnRight, 0, columnRight + g, client.Bottom - markSpace);
        horizontalLine = false;
      }
    }
    Painter()->DrawBarBeginGroup(this, DC, horizontalLine, brush, sep);
    control->ExtraRect = sep;
    ExcludeRectFromRegion(Region, sep);
  }
}

void TkwBarControl::DrawCaptionButtons(HDC DC, HRGN Region) {
  if (!HasCaptionButtons()) return;
  TkwCaptionButtonTracking& tracking = CaptionButtonTracking();
  // Tracking is shared by all bars, so the capture tells whether the press belongs to this one.
  bool mine = tracking.Tracking && GetCapture() == Handle();
  for (int index = 0; index < 3; ++index) {
    TRect r = GetCaptionButtonRect(index);
    if (r.IsEmpty()) continue;
    bool pressed = mine && tracking.Tracked == index;
    bool hot = pressed && tracking.PressedIn;
    // While a button is held, it alone can look hot, and just as long as the pointer is over it.
    Painter()->DrawMDIButton(this, index, r, DC, pressed, hot || (!mine && tracking.Hot == index));
    ExcludeRectFromRegion(Region, r);
  }
}

// --- Messages ---------------------------------------------------------------------------------------------

void TkwBarControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN: WMKeyDown(Message); break;
    case WM_LBUTTONDOWN: WMLButtonDown(Message); break;
    case WM_LBUTTONUP: WMLButtonUp(Message); break;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(Message); break;
    case WM_MOUSEMOVE: WMMouseMove(Message); break;
    case WM_MOUSELEAVE: WMMouseLeave(Message); break;
    case WM_SETCURSOR: WMSetCursor(Message); break;
    case WM_SIZE: WMSize(Message); break;
    case WM_SIZING: WMSizing(Message); break;
    case WM_GETMINMAXINFO: WMGetMinMaxInfo(Message); break;
    case WM_WINDOWPOSCHANGING: WMWindowPosChanging(Message); break;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(Message); break;
    case WM_NCCALCSIZE: WMNCCalcSize(Message); break;
    case WM_NCHITTEST: WMNCHitTest(Message); break;
    case WM_NCPAINT: WMNCPaint(Message); break;
    case WM_NCLBUTTONDOWN: WMNCLButtonDown(Message); break;
    case WM_CAPTURECHANGED: WMCaptureChanged(Message); break;
    case WM_DESTROY: WMDestroy(Message); break;
    case WM_TIMER: WMTimer(Message); break;
    case WM_CANCELMODE: WMCancelMode(Message); break;
    // Keeps the arrows, Tab and the other keys for the bar instead of letting a dialog use them to
    // move between controls.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS; break;
    case WM_SETFOCUS: break;  // swallowed: a bar never takes the focus
    case WM_NCLBUTTONDBLCLK:
      // In the designer a double click on the caption is left to the base.
      if (Message.WParam == HTCAPTION && GetBarManager() && !GetBarManager()->IsDesigning())
        ToggleDocking();
      else
        TCustomkwBarControl::Dispatch(Message);
      break;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    default: TCustomkwBarControl::Dispatch(Message); break;
  }
}

void TkwBarControl::CMFontChanged(TMessage&) {
  // Turns away a font message that arrives while the font is being set here.
  if (FRotating) return;
  FRotating = true;
  try {
    TOwnedFont font(CloneFontHandle(GetFont()));
    if (IsVertical() && FBar->RotateWhenVertical()) {
      LOGFONTA log{};
      GetObjectA(font, sizeof(log), &log);
      // Angles are in tenths of a degree: -900 is a quarter turn clockwise, so the text reads
      // downwards. TrueType is demanded below because bitmap fonts may not turn.
      log.lfEscapement = -900;
      log.lfOrientation = -900;
      log.lfOutPrecision = OUT_TT_ONLY_PRECIS;
      font.Reset(CreateFontIndirectA(&log));
    }
    Canvas()->Font()->SetHandle(font.Release());
  } catch (...) {
    FRotating = false;
    throw;
  }
  FRotating = false;
  CalcDrawingConsts();
  // With the position locked the layout is not touched; the new font and constants are in place
  // for the next rebuild.
  if (!IsPositionLocked()) {
    ClearSelection();
    RepaintBar();
  }
}

void TkwBarControl::WMKeyDown(TMessage& Message) {
  TCustomkwBarControl::WMKeyDown(Message);
  // The base handles the key first, and may have ended the menu mode or the bar itself.
  if (!IsLiveBarControl(this) || !IsActive()) return;
  WORD key = WORD(Message.WParam);
  TkwBarItemControl* selected = SelectedControl();
  switch (key) {
    case VK_RETURN:
    case VK_UP:
    case VK_DOWN: {
      if (!selected) return;
      // Set before the click, so that the bar's next deactivation also ends the menu mode.
      if (!FMenuOpenedByKeyboard && selected->HasSubMenu() && selected->GetEnabled()) FMenuOpenedByKeyboard = true;
      // Return clicks any selected entry, while Up and Down act just on one with a sub-menu.
      if (selected->HasSubMenu() || key == VK_RETURN) selected->ControlClick(false);
      return;
    }
    case VK_ESCAPE:
      // The key is marked as used up before HideAll, after which the bar may be gone.
      Message.WParam = 0;
      HideAll();
      return;
    default: return;
  }
}

void TkwBarControl::WMLButtonDown(TMessage& Message) {
  if (SwallowNextClick) return;
  TkwBarManager* manager = GetBarManager();
  ActivateOwnerForm();
  TPoint point = PointOf(Message);
  TkwBarItemControl* control = GetItemControlAtPos(point);
  // Disabled entries can still be pressed in the designer.
  bool handles = control && ((control->GetEnabled() && control->HandlesMouse()) || (manager && manager->IsDesigning()));
  if (handles) {
    if (IsCustomizing()) {
      if (!IsActive()) BeginMenuMode(control);
      // Dragged beyond the system threshold, the entry's link moves (with Ctrl, is copied) or,
      // dropped outside every bar, goes.
      POINT screen{point.X, point.Y};
      ::ClientToScreen(Handle(), &screen);
      // Not dragged, the press does what it does outside a drag (an entry with a sub-menu opens it).
      if (IsLiveBarControl(this) && HasItemControl(control) && manager && DragDetected(Handle(), screen)) {
        manager->DragItemLink(control->GetItem(), control->Link(), true);
        return;
      }
      if (!IsLiveBarControl(this)) return;
    } else {
      auto* editor = dynamic_cast<IkwInPlaceEditor*>(control);
      if (IsActive() && (control != SelectedControl() || (editor && !editor->IsEditing()))) {
        // Off while the activation moves from entry to entry: a SetActive(false) on the way would
        // otherwise end the whole menu mode. It is set again below, except for in-place editors.
        FMenuOpenedByKeyboard = false;
        ActivateItem(control);
      } else if (editor && editor->IsEditing() && !editor->EditRect().Contains(point)) {
        // A press on an editor at work but outside its text area goes straight to the base,
        // without a new activation.
        TCustomkwBarControl::WMLButtonDown(Message);
        return;
      } else if (!IsActive()) {
        BeginMenuMode(control);
      } else if (!dynamic_cast<IkwButtonControl*>(control) && FMenuOpenedByKeyboard) {
        // A second click on an open main-menu entry closes it.
        EndMenuMode();
        return;
      }
      if (!IsLiveBarControl(this)) return;
      if (IsActive() && !editor) FMenuOpenedByKeyboard = true;
    }
  } else if (ClientRect().Contains(point)) {
    // A press on an empty part of the bar closes what is open, then still goes on to the caption
    // buttons and the mark below.
    SetActive(false);
    if (!IsLiveBarControl(this)) return;
  } else if (IsCustomizing()) {
    // The customizing window disables the form, and a press on the grip of a docked bar comes as
    // this message, outside the client area: it moves the bar as outside customizing.
    POINT screen{point.X, point.Y};
    ::ClientToScreen(Handle(), &screen);
    TPoint pressed(screen.x, screen.y);
    if (NonClientHitCode(pressed) == HTCAPTION) {
      StartBarDrag(&pressed);
      return;
    }
  }
  if (!IsCustomizing()) {
    for (int index = 0; index < 3; ++index) {
      TRect r = GetCaptionButtonRect(index);
      if (!r.IsEmpty() && r.Contains(point) && IsCaptionButtonEnabled(index)) {
        TrackCaptionButton(index);
        return;
      }
    }
    // The value 2 is HTCAPTION.
    if (FHitCode == 2 && !ClientRect().Contains(point)) {
      // Pressed on the grip or the floating caption while the bar held the mouse.
      StartBarDrag();
      return;
    }
    if (MarkExists() && !IsFloating() && GetMarkRect().Contains(point)) {
      // A second press on the mark closes what the first opened and leaves the mark hot, as the
      // pointer is still on it.
      SetMarkState(MarkState() == msPressed ? msHot : msPressed);
      return;
    }
  }
  TCustomkwBarControl::WMLButtonDown(Message);
}

void TkwBarControl::WMLButtonUp(TMessage& Message) {
  TkwCaptionButtonTracking& tracking = CaptionButtonTracking();
  if (tracking.Tracking && GetCapture() == Handle()) {
    // Index and position are copied and the tracking is reset before ReleaseCapture, which sends
    // WM_CAPTURECHANGED at once; that handler would clear the tracking itself.
    int index = tracking.Tracked;
    bool in = tracking.PressedIn;
    tracking = TkwCaptionButtonTracking();
    ReleaseCapture();
    Invalidate();
    // Released outside the button, the press is dropped without a command.
    if (in) {
      TkwBarManager* manager = GetBarManager();
      if (IsMDIButtonsShown()) {
        // In the order of the button indexes that GetCaptionButtonRect uses.
        static const WPARAM commands[3] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
        if (HWND child = manager->GetActiveMDIChild()) SendMessageA(child, WM_SYSCOMMAND, commands[index], 0);
      } else if (manager) {
        manager->DoCloseButtonClick();
      }
    }
    return;
  }
  TCustomkwBarControl::WMLButtonUp(Message);
}

void TkwBarControl::WMLButtonDblClk(TMessage& Message) {
  TkwBarManager* manager = GetBarManager();
  // A double click outside the client area arrives as a client message while the bar holds the
  // mouse; on the grip or caption it docks or undocks as the frame's message does.
  if (manager && !manager->IsDesigning() && FHitCode == 2 && !ClientRect().Contains(PointOf(Message))) {
    ToggleDocking();
    return;
  }
  TCustomkwBarControl::WMLButtonDblClk(Message);
}

void TkwBarControl::WMMouseMove(TMessage& Message) {
  TPoint point = PointOf(Message);
  TkwCaptionButtonTracking& tracking = CaptionButtonTracking();
  if (tracking.Tracking && GetCapture() == Handle()) {
    bool in = GetCaptionButtonRect(tracking.Tracked).Contains(point);
    // Repaints only when the pointer crosses the button's edge, not at each move.
    if (in != tracking.PressedIn) {
      tracking.PressedIn = in;
      Invalidate();
    }
    return;
  }
  if (MarkExists() && !IsCustomizing()) UpdateMarkHot(point);
  TCustomkwBarControl::WMMouseMove(Message);
}

void TkwBarControl::WMMouseLeave(TMessage& Message) {
  // A pressed mark stays pressed when the pointer leaves, since its window is open.
  if (MarkState() == msHot) SetMarkState(msNormal);
  TCustomkwBarControl::WMMouseLeave(Message);
}

void TkwBarControl::WMCancelMode(TMessage& Message) {
  TkwCaptionButtonTracking& tracking = CaptionButtonTracking();
  if (tracking.Tracking && GetCapture() == Handle()) {
    // The press is given up without carrying out the button's command.
    tracking = TkwCaptionButtonTracking();
    ReleaseCapture();
    Invalidate();
  }
  TCustomkwBarControl::Dispatch(Message);
}

void TkwBarControl::TrackCaptionButton(int Index) {
  TkwCaptionButtonTracking& tracking = CaptionButtonTracking();
  tracking.Tracking = true;
  tracking.PressedIn = true;
  tracking.Tracked = Index;
  // With the capture, the release reaches the bar wherever the pointer is by then.
  SetCapture(Handle());
  Invalidate();
}

TRect TkwBarControl::GetCaptionButtonRect(int Index) const {
  if (!HasCaptionButtons()) return TRect();
  bool mdi = IsMDIButtonsShown();
  // With no maximized child there is just the close button, which keeps index 2.
  if (!mdi && Index != 2) return TRect();
  TRect client = ClientRect();
  int w = FMDIButtonWidth, h = FMDIButtonHeight;
  // Laid out along the bar from its end: minimize, restore, then the close button 2 pixels on.
  // Before the mark, which ends a docked bar.
  int along = (IsVertical() ? client.Bottom : client.Right) - (!IsFloating() && MarkExists() ? 11 : 0);
  int total = mdi ? 3 * w + 2 : w;
  int start = along - total - 2;
  // With buttons 17 wide, a client width of 400 and no mark, total is 53 and start is 345: the
  // buttons begin at 345, 362 and 381, and the last ends at 398, 2 pixels from the edge.
  int position = !mdi ? start : start + Index * w + (Index == 2 ? 2 : 0);
  if (!IsVertical()) {
    int top = (client.Bottom - h) / 2;
    return Bounds(position, top, w, h);
  }
  // Turned by a quarter in vertical bars.
  int left = (client.Right - w) / 2;
  return Bounds(left, position, h, w);
}

bool TkwBarControl::IsCaptionButtonEnabled(int Index) const {
  // Restore can be used at any time, and so can the close button shown without a maximized child;
  // the others follow the child's system menu.
  if (!IsMDIButtonsShown() || Index == 1) return true;
  TkwBarManager* manager = GetBarManager();
  HWND child = manager ? manager->GetActiveMDIChild() : nullptr;
  if (!child) return true;
  HMENU menu = GetSystemMenu(child, FALSE);
  if (!menu) return true;
  UINT command = Index == 0 ? SC_MINIMIZE : SC_CLOSE;
  UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
  // A result of -1 means the system menu has no such command, which counts as enabled.
  return state == UINT(-1) || !(state & (MF_DISABLED | MF_GRAYED));
}

bool TkwBarControl::IsMDIButtonsShown() const {
  if (!FBar->IsMainMenu()) return false;
  TkwBarManager* manager = GetBarManager();
  HWND child = manager ? manager->GetActiveMDIChild() : nullptr;
  // A maximized child loses its own caption, so the main menu shows its buttons, provided the
  // child has a system menu at all.
  return child && IsZoomed(child) && (GetWindowLongA(child, GWL_STYLE) & WS_SYSMENU);
}

bool TkwBarControl::HasCaptionButtons() const {
  TkwBarManager* manager = GetBarManager();
  return IsMDIButtonsShown() || (FBar->IsMainMenu() && manager && manager->ShowCloseButton());
}

int TkwBarControl::GetCaptionButtonsWidth() const {
  return IsMDIButtonsShown() && !IsVertical() ? 3 * FMDIButtonWidth + 2 : FMDIButtonWidth;
}

int TkwBarControl::GetCaptionButtonsHeight() const {
  return IsMDIButtonsShown() && IsVertical() ? 3 * FMDIButtonHeight + 2 : FMDIButtonHeight;
}

// --- Mark ------------------------------------------------------------------------------------------------

TRect TkwBarControl::GetMarkRect() { return Painter()->GetMarkRect(this); }

TRect TkwBarControl::GetMarkScreenRect() {
  TRect r = GetMarkRect();
  if (!HandleAllocated()) return r;
  // A floating bar's mark is given relative to the window's corner, a docked one's relative to the
  // client area, so each takes its own way to the screen. The docked rectangle is converted as two
  // points.
  if (IsFloating()) {
    RECT window;
    GetWindowRect(Handle(), &window);
    OffsetBy(r, window.left, window.top);
  } else {
    MapWindowPoints(Handle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
  }
  return r;
}

void TkwBarControl::StopMarkTimer() {
  if (FMarkTimer && HandleAllocated()) KillTimer(Handle(), MarkTimerId);
  // Cleared even without a window, as Windows removes a window's timers along with it.
  FMarkTimer = 0;
}

void TkwBarControl::SetMarkState(int State) {
  if (IsCustomizing() || State == MarkState()) return;
  StopMarkTimer();
  // Stored before the hooks run, so a hook that sets the same state again returns at the first
  // test.
  SetMarkStateField(State);
  TkwQuickCustomizingHooks& hooks = QuickCustomizingHooks();
  if (State == msPressed) {
    if (hooks.Open) hooks.Open(this);
    PlayMenuSound(0);
  } else {
    if (hooks.Close) hooks.Close(this);
    if (!IsLiveBarControl(this)) return;
    // The mark of a floating bar lies outside the client area, where leaving is not reported by
    // the client's mouse tracking. A timer checks the pointer every 50 milliseconds until it is
    // gone.
    if (State == msHot && IsFloating() && HandleAllocated())
      FMarkTimer = SetTimer(Handle(), MarkTimerId, 50, nullptr);
    // A docked bar's hot mark cools when the pointer leaves the bar: make sure that leave is
    // reported even when the mark is lit with no move the bar saw (its window just closed).
    else if (State == msHot && IsCursorOverWindow())
      BeginMouseLeaveTracking(Handle());
  }
  UpdateMarkHint(State);
  if (IsLiveBarControl(this) && HandleAllocated()) Painter()->RepaintMark(this);
}

// A hot mark says what it opens; the hint goes once the mark is pressed (its window says the
// rest) or cools with no item of the bar selected (an item's own hint may be showing then).
void TkwBarControl::UpdateMarkHint(int State) {
  TkwBarManager* manager = GetBarManager();
  if (!manager || !IsLiveBarControl(this)) return;
  if (State == msHot)
    manager->UpdateHint(true, GetLocalizedResourceString(&kwSMoreButtons));
  else if (State == msPressed || !SelectedControl())
    manager->UpdateHint(false, String());
}

void TkwBarControl::UpdateMarkHot(TPoint ClientPoint) {
  // A pressed mark ignores the pointer; hovering switches between normal and hot alone.
  if (MarkState() == msPressed) return;
  bool over = GetMarkRect().Contains(ClientPoint);
  if (over && MarkState() == msNormal) SetMarkState(msHot);
  if (!over && MarkState() == msHot) SetMarkState(msNormal);
}

void TkwBarControl::WMTimer(TMessage& Message) {
  if (Message.WParam != MarkTimerId) {
    TCustomkwBarControl::Dispatch(Message);
    return;
  }
  POINT cursor;
  GetCursorPos(&cursor);
  bool over = IsWindowVisible(Handle()) && GetMarkScreenRect().Contains(TPoint(cursor.x, cursor.y));
  // The timer runs on as long as the pointer is over the mark; a hidden window counts as left.
  if (over) return;
  KillTimer(Handle(), MarkTimerId);
  FMarkTimer = 0;
  if (MarkState() == msHot) SetMarkState(msNormal);
}

void TkwBarControl::WMDestroy(TMessage& Message) {
  StopMarkTimer();
  TkwBarManager* manager = GetBarManager();
  // A window destroyed from outside (neither by the bar nor by the class library, which makes it
  // again itself): the form's window went with its owned windows. The bar is hidden, and shows
  // again in a new window once the form's new window exists.
  if (!IsDestroying() && !IsPositionLocked() && manager && manager->OwnerForm() &&
      !manager->OwnerForm()->ComponentState().Contains(csDestroying) && !FMoving && !FRecreating &&
      !ControlState.Contains(csDestroyingHandle)) {
    // Noted with the manager first, so that the bar is already due to be shown again when it is
    // told that its window has gone.
    manager->AddBarToShow(FBar);
    FBar->WindowDestroyed();
  }
  TCustomkwBarControl::WMDestroy(Message);
}

void TkwBarControl::WMCaptureChanged(TMessage& Message) {
  TkwCaptionButtonTracking& tracking = CaptionButtonTracking();
  // LParam is the window gaining the capture. If it is this bar, the tracking goes on; otherwise
  // the press is lost and forgotten.
  if (tracking.Tracking && reinterpret_cast<HWND>(Message.LParam) != Handle()) tracking = TkwCaptionButtonTracking();
  TCustomkwBarControl::WMCaptureChanged(Message);
}

void TkwBarControl::WMSetCursor(TMessage& Message) {
  // The hit code 2 is HTCAPTION, which on a docked bar is its grip. The result of 1 stops Windows
  // from setting another cursor.
  if (reinterpret_cast<HWND>(Message.WParam) == Handle() && LOWORD(Message.LParam) == 2 && !IsFloating()) {
    ::SetCursor(Screen->Cursors(crSizeAll));
    Message.Result = 1;
    return;
  }
  TCustomkwBarControl::WMSetCursor(Message);
}

void TkwBarControl::RepaintMDIChildParts() {
  if (!HandleAllocated()) return;
  TkwBarItemLinks* links = FBar->ItemLinks();
  // The maximized child's icon, if the bar has it, is the first link, so no other needs a look.
  if (links->Count() > 0 && IsMDISystemMenuLink(links->Items(0))) RepaintItem(links->Items(0)->Control());
  for (int index = 0; index < 3; ++index) {
    TRect r = GetCaptionButtonRect(index);
    if (!r.IsEmpty()) InvalidateRect(Handle(), AsRECT(r), FALSE);
  }
}

// --- Rebuild ----------------------------------------------------------------------------------------------

void TkwBarControl::RepaintBar() {
  if (FLock || FBar->UpdateLock() || !HandleAllocated()) return;
  TkwBarManager* manager = GetBarManager();
  TkwActiveMDIChildHold hold(manager);
  TkwBarItemLink* parked = nullptr;
  // The controls are about to be destroyed, but their links stay. The link of the selected control
  // is kept, and the manager forgets the old control so that it does not hold a dead pointer.
  if (IsCustomizing() && manager && manager->SelectedItemControl() &&
      manager->SelectedItemControl()->BarWindow() == this) {
    parked = manager->SelectedItemControl()->Link();
    manager->ForgetSelectedItemControl(manager->SelectedItemControl());
  }
  DestroyControls();
  CreateControls();
  // The new control may be missing if the entry is no longer shown; the selection is then left
  // empty.
  if (parked && parked->Control()) {
    SetSelectedItem(parked->Control());
    if (manager) manager->SetSelectedItemControl(parked->Control());
  }
  if (!IsFloating()) {
    // The site places a docked bar among its neighbours; a floating one keeps its present client
    // width as the wanted length and takes the height that its rows need.
    if (auto* dock = dynamic_cast<TkwDockControl*>(DockSite())) dock->UpdateLayout();
  } else {
    TSize size = CalcSizeForLength(dsNone, ClientRect().Right);
    SetClientSize(size.cx, size.cy);
  }
  // Done after the size is settled, as the places depend on it.
  CalcControlsPositions();
  Invalidate();
  // Such backgrounds reach into the frame, which Invalidate does not cover, so the frame is
  // painted as well.
  if (NeedsDoubleBuffer()) SendMessageA(Handle(), WM_NCPAINT, 1, 0);
}
