// This file implements the root of the bar and menu windows.
#include "kwCustomBarControl.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Forms.h"
#include "ScreenInfoDC.h"
#include "StandardCursor.h"
#include "kwBarControl.h"
#include "kwBarItem.h"
#include "kwBarToolbarsPopup.h"
#include "kwBarItemControl.h"
#include "kwBarManager.h"
#include "kwBarShadow.h"
#include "kwBarSubMenuControl.h"
#include "kwBarUtils.h"
#include "kwBars.h"
#include "kwDockControl.h"

// Runs the shared behaviour of bar and menu windows: selection, menu activation, keyboard and
// mouse input, background drawing and the shadow. Messages pass WndProc, which drops mouse input
// while another menu chain is active, and then Dispatch, which hands them to the handlers. Those
// change the selection through ActivateItem or SelectItemIfFree, and both end in SetSelectedItem,
// which informs the manager and repaints. The active window is global state, while FPreviousActive
// and FParentBarControl link the windows of a chain. Calls into items or hooks can destroy this
// window, so the code asks IsLiveBarControl or StillOwns before it goes on using its members.
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TCustomkwBarControl)

bool& MenuChainExpanded() {
  // One flag for the whole process rather than one for each window. It is returned by reference so
  // that callers can assign to it, as SetActive does when a new chain starts.
  static bool expanded = false;
  return expanded;
}

// Null comes back both for a null control and for a control whose bar window is not of this class,
// so one test by the caller covers both.
TCustomkwBarControl* ControlWindow(const TkwBarItemControl* Control) {
  return Control ? dynamic_cast<TCustomkwBarControl*>(Control->BarWindow()) : nullptr;
}

namespace {
// Accepts null, since a dynamic_cast of a null pointer yields null. A control that could edit but
// is not editing at the moment also gives false.
bool IsInPlaceEditing(TkwBarItemControl* Control) {
  auto* editor = dynamic_cast<IkwInPlaceEditor*>(Control);
  return editor && editor->IsEditing();
}

IkwButtonControl* AsButton(TkwBarItemControl* Control) { return dynamic_cast<IkwButtonControl*>(Control); }

// False for null and for controls that are not buttons, so callers can pass the current selection
// without testing it first.
bool DropDownOpen(TkwBarItemControl* Control) {
  IkwButtonControl* button = AsButton(Control);
  return button && button->IsDroppedDown();
}

TPoint CursorPos() {
  POINT p;
  GetCursorPos(&p);
  return TPoint(p.x, p.y);
}

// The coordinates are signed 16-bit values. While the mouse is captured they can lie left of or
// above the client area, and the cast keeps them negative: a low word of 0xFFFB becomes -5, not
// 65531.
TPoint CustomBarPointOf(const TMessage& Message) {
  return TPoint(short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam)));
}
}  // namespace

// --- Creation and destruction ------------------------------------------------------------------------

TCustomkwBarControl::TCustomkwBarControl(TkwBarManager* Manager, TkwBarItemLinks* Links)
    : TkwBarWindow(Manager, Links) {
  // Automatic capture on a press is turned off because the handlers below call SetCapture
  // themselves, just for pending drags and tracked presses.
  ControlStyle.Exclude(csCaptureMouse);
  // Double clicks are wanted outside the standard style or while customizing. CalcDrawingConsts
  // repeats this test, because both conditions can change after construction.
  bool doubleClicks = Manager && (Manager->GetEffectiveStyle() != bmsStandard || Manager->IsCustomizing());
  if (doubleClicks)
    ControlStyle.Include(csDoubleClicks);
  else
    ControlStyle.Exclude(csDoubleClicks);
  SetColor(clBtnFace);
  FShadow = new TkwBarShadow(this);
  SetVisible(false);
  SetBounds(100, 100, 50, 30);
  FBitmap = new TBitmap();
}

TCustomkwBarControl::~TCustomkwBarControl() {
  Destroying();
  // Leaves the chain while the object is still whole; otherwise the global active window would
  // keep pointing at freed memory. SetActive also calls into the selected item, so this has to
  // precede the deletions below.
  if (IsLiveBarControl(this) && FActive) SetActive(false);
  if (TkwBarManager* manager = GetBarManager()) {
    // The manager holds its own pointer to the selected control. It is told to forget it if that
    // control lives on this window, and selections on other bars are left alone.
    if (manager->SelectedItemControl() && manager->SelectedItemControl()->BarWindow() == this)
      manager->ForgetSelectedItemControl(manager->SelectedItemControl());
  }
  delete FShadow;
  FShadow = nullptr;
  delete FBitmap;
  FBitmap = nullptr;
}

// Measured on the screen's information context: a context of the screen or of the bar's window is
// made at each asking (some ten requests to the wine server), and a bar measures before it shows.
TSize TCustomkwBarControl::MeasureText(const String& Text) const {
  HDC screen = ScreenInfoDC();
  // The font is cloned so that this function owns what it deletes. The order of declaration
  // counts: locals are destroyed in reverse, so the selection ends before the font goes, and GDI
  // does not delete a font that is still selected.
  TOwnedFont font(CloneFontHandle(GetFont()));
  TSelectedObject selected(screen, font);
  SIZE extent{};
  GetTextExtentPoint32A(screen, Text.c_str(), int(Text.size()), &extent);
  return TSize{extent.cx, extent.cy};
}

// Measures with the canvas font, whereas MeasureText uses the font from GetFont. The two results
// can differ for the same text when the canvas font was changed.
int TCustomkwBarControl::CanvasTextWidth(const String& Text) {
  HDC screen = ScreenInfoDC();
  TSelectedObject selected(screen, Canvas()->Font()->Handle());
  SIZE extent{};
  GetTextExtentPoint32A(screen, Text.c_str(), int(Text.size()), &extent);
  return extent.cx;
}

bool TCustomkwBarControl::IsLive() const { return IsLiveBarControl(this) && !IsDestroying(); }

// Meant for use after a call that may have destroyed things. The window is looked up first, so
// members are read only if it still exists; a null control asks about the window alone.
bool TCustomkwBarControl::StillOwns(const TkwBarItemControl* Control) const {
  return IsLiveBarControl(this) && (!Control || HasItemControl(Control));
}

void TCustomkwBarControl::CreateWnd() {
  // The order matters: CalcDrawingConsts measures with the current font, and the window is
  // prepared after the metrics are known.
  UpdateFont();
  CalcDrawingConsts();
  PrepareWindow();
  // Something asked for the window while it was being prepared: it exists already.
  if (HandleAllocated()) return;
  TkwBarWindow::CreateWnd();
}

void TCustomkwBarControl::CreateWindowHandle(const TCreateParams& Params) {
  TkwBarWindow::CreateWindowHandle(Params);
  // Controls are created once the handle exists. DestroyWindowHandle goes the other way and
  // removes them before the handle disappears.
  CreateControls();
  UpdateAlphaBlend();
}

void TCustomkwBarControl::DestroyWindowHandle() {
  // Walks all links and not just the shown ones, since a hidden link can have a control too. The
  // controls hear of it while the handle is still valid.
  if (HandleAllocated() && ItemLinks()) {
    TkwBarItemLinks* links = ItemLinks();
    for (int i = 0; i < links->Count(); ++i)
      if (TkwBarItemControl* control = links->Items(i)->Control()) control->WindowDestroying();
  }
  DestroyControls();
  TkwBarWindow::DestroyWindowHandle();
}

void TCustomkwBarControl::CreateControls() { TkwBarWindow::CreateControls(); }

void TCustomkwBarControl::DestroyControls() {
  // The lock keeps UpdateItem and WMMouseMove from touching controls while they are being
  // destroyed. Its former value is put back, so a call made under an outer lock does not release
  // that lock.
  bool locked = FLock;
  FLock = true;
  // Would otherwise point at a control that the next call destroys.
  FPressedControl = nullptr;
  TkwBarWindow::DestroyControls();
  FLock = locked;
}

// --- Metrics -----------------------------------------------------------------------------------------

void TCustomkwBarControl::CalcDrawingConsts() {
  const TkwBarItemControlPainter* painter = Painter();
  HDC screen = ScreenInfoDC();
  TOwnedFont font(CloneFontHandle(GetFont()));
  // The font is selected before the painter is asked, so the painter can measure with the bar's
  // font on the context it receives.
  TSelectedObject selected(screen, font);
  SIZE zero{};
  GetTextExtentPoint32A(screen, "0", 1, &zero);
  // A digit height of 13 gives a row unit of 19 and a small unit of 4, as 19 / 5 is 3 and the
  // minimum applies. A height of 19 gives 25 and 5, the first point at which the small unit grows.
  FRowUnit = zero.cy + 6;
  FSmallUnit = std::max(FRowUnit / 5, 4);
  FRowHeight = painter->CalcRowHeight(this, screen, zero.cy);
  FComboButtonWidth = painter->CalcComboButtonWidth(this, screen, zero.cx);
  TkwBarManager* manager = GetBarManager();
  bool doubleClicks = manager && (manager->GetEffectiveStyle() != bmsStandard || manager->IsCustomizing());
  if (doubleClicks)
    ControlStyle.Include(csDoubleClicks);
  else
    ControlStyle.Exclude(csDoubleClicks);
}

// The menu font wins over the manager's general font, and a bar without a manager falls back to a
// stock font. The handle is not the caller's to delete: the measuring code above clones it before
// owning it.
HFONT TCustomkwBarControl::GetFont() const {
  TkwBarManager* manager = GetBarManager();
  if (manager && manager->MenuFont()) return manager->MenuFont();
  return manager ? manager->Font()->Handle() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// True while the manager is designing. Customizing at run time is not enough, which
// GetItemControlAtPos relies on.
bool TCustomkwBarControl::CanCustomizeItems() const {
  TkwBarManager* manager = GetBarManager();
  return manager && manager->IsDesigning();
}

// --- Brushes and background ----------------------------------------------------------------------------

HBRUSH TCustomkwBarControl::GetBackgroundBrush() { return Painter()->GetBarBrush(this); }
HBRUSH TCustomkwBarControl::GetCheckedBrush() { return Painter()->GetCheckedBrush(this); }
HBRUSH TCustomkwBarControl::GetDownBrush() { return Painter()->GetDownBrush(this); }
HBRUSH TCustomkwBarControl::GetSelectedBrush() { return Painter()->GetSelectedBrush(this); }

void TCustomkwBarControl::DrawBackground(HDC DC, TRect Rect, bool UseClientOffset, TColor Color, HBRUSH Brush) {
  // Only this copy moves. With a client offset of (3, 22), a Rect starting at (0, 0) reaches the
  // painter unchanged beside an origin starting at (3, 22), so the painter can tell the area to
  // fill from the point the background is laid out from.
  TRect origin = Rect;
  if (UseClientOffset) {
    TPoint offset = GetClientOffset();
    OffsetBy(origin, offset.X, offset.Y);
  }
  if (DockSite())
    Painter()->DrawDockedBarBackground(this, DC, Color, Brush, origin, Rect);
  else
    Painter()->DrawBarBitmapBackground(this, DC, Color, Brush, origin, Rect);
}

void TCustomkwBarControl::DrawFrameBackground(HDC DC, HRGN Region, bool UseClientOffset, HBRUSH Brush) {
  HRGN saved;
  bool existed;
  SaveClipRegion(DC, saved, existed);
  RECT window;
  GetWindowRect(Handle(), &window);
  // Window coordinates starting at (0, 0), because the device context of the frame covers the
  // whole window and not just the client area.
  TRect all(0, 0, window.right - window.left, window.bottom - window.top);
  // The frame is a ring around the client area: drawn piece by piece, each piece's clip box is
  // small, and the painters only draw what lies within it.
  std::vector<RECT> pieces;
  // The first call asks for the size alone. Zero means that the region could not be read; the list
  // then stays empty and nothing is drawn, though the clip region is still restored.
  if (DWORD size = GetRegionData(Region, 0, nullptr)) {
    std::vector<std::uint8_t> data(size);
    auto* header = reinterpret_cast<RGNDATA*>(data.data());
    if (GetRegionData(Region, size, header)) {
      const RECT* rects = reinterpret_cast<const RECT*>(header->Buffer);
      pieces.assign(rects, rects + header->rdh.nCount);
    }
  }
  for (const RECT& piece : pieces) {
    // The clip is reset for every piece because IntersectClipRect can only narrow it. Without this
    // the second piece would be cut down to its overlap with the first, which is empty for
    // separate rectangles.
    SelectClipRgn(DC, existed ? saved : nullptr);
    IntersectClipRect(DC, piece.left, piece.top, piece.right, piece.bottom);
    DrawBackground(DC, all, UseClientOffset, clNone, Brush);
  }
  RestoreClipRegion(DC, saved, existed);
}

// Only a dock control can supply a bitmap, so a floating bar, or one on another kind of dock site,
// answers false.
bool TCustomkwBarControl::HasBackgroundBitmap() const {
  auto* dock = dynamic_cast<TkwDockControl*>(DockSite());
  return dock && dock->HasBackgroundBitmap();
}

bool TCustomkwBarControl::NeedsDoubleBuffer() const {
  auto* dock = dynamic_cast<TkwDockControl*>(DockSite());
  return dock && dock->NeedsDoubleBuffer();
}

void TCustomkwBarControl::ResetBackgroundBitmap() {
  // Drops the contents but keeps the object, which the destructor still owns. The null test covers
  // calls made once the bitmap is gone.
  if (FBitmap) FBitmap->SetSize(0, 0);
}

void TCustomkwBarControl::RefreshBackground() {
  ResetBackgroundBitmap();
  UpdateDoubleBuffered();
  if (HandleAllocated()) {
    RepaintFrame();
  }
}

// --- Geometry --------------------------------------------------------------------------------------------

void TCustomkwBarControl::SetOwner(const TRect& Rect, TCustomkwBarControl* Window) {
  // The rectangle is in screen coordinates, as it is compared with the result of GetWindowRect
  // later. An empty one means that there is no owner, and GetOwnerBarControl then ignores the
  // window stored beside it.
  FOwnerRect = Rect;
  FOwnerWindow = Window;
}

// An empty rectangle comes back as it is. Without a handle there is nothing to map from, so the
// result then stays in client coordinates.
TRect TCustomkwBarControl::GetItemScreenRect(const TkwBarItemControl* Control) const {
  TRect r = GetItemRect(Control);
  if (r.IsEmpty() || !HandleAllocated()) return r;
  // The rectangle is passed as two points, its top left and bottom right corners, and a null
  // target window stands for the screen.
  MapWindowPoints(const_cast<TCustomkwBarControl*>(this)->Handle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TkwBarItemControl* TCustomkwBarControl::GetItemControlAtPos(TPoint ClientPoint) const {
  // While customizing, items answer only if the manager is designing.
  if (IsCustomizing() && !CanCustomizeItems()) return nullptr;
  TkwBarItemLinks* links = ItemLinks();
  if (!links) return nullptr;
  for (int i = 0; i < links->GetShownItemCount(); ++i) {
    TkwBarItemLink* link = links->GetShownItem(i);
    if (link->Control() && link->ItemRect.Contains(ClientPoint)) return link->Control();
  }
  return nullptr;
}

// Asks which window lies at the cursor instead of comparing rectangles, so a bar covered by
// another window at that point answers false.
bool TCustomkwBarControl::IsCursorOverWindow() {
  POINT p;
  GetCursorPos(&p);
  return HandleAllocated() && GetWindowAtScreenPoint(p) == Handle();
}

void TCustomkwBarControl::RepaintFrame() {
  if (!HandleAllocated()) return;
  // The value 1 asks for the entire frame to be painted. This is done at once, while the client
  // area is merely invalidated and painted later.
  SendMessageA(Handle(), WM_NCPAINT, 1, 0);
  Invalidate();
}

void TCustomkwBarControl::SetDockSite(TkwDockSite* Value) {
  // The dock site has to be stored first, since NeedsDoubleBuffer reads it to decide.
  TkwBarWindow::SetDockSite(Value);
  UpdateDoubleBuffered();
}

TRect TCustomkwBarControl::GetItemDrawRect(const TkwBarItemControl* Control, bool) const {
  return GetItemRect(Control);
}

// The caller owns the new region and must delete it; HitTestItem wraps it for that purpose. The
// right and bottom edges lie outside it, as with the rectangle.
HRGN TCustomkwBarControl::GetItemRegion(const TkwBarItemControl* Control) const {
  TRect r = GetItemDrawRect(Control, true);
  return CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
}

TCustomkwBarControl* TCustomkwBarControl::GetOwnerBarControl() const {
  return FOwnerRect.IsEmpty() ? nullptr : FOwnerWindow;
}

// Needs a painter that uses shadows and a window that is really on screen. WMWindowPosChanged
// therefore asks after the base class has handled the change.
bool TCustomkwBarControl::IsShadowVisible() const {
  return Painter()->HasShadow(const_cast<TCustomkwBarControl*>(this)) && HandleAllocated() &&
         IsWindowVisible(const_cast<TCustomkwBarControl*>(this)->Handle());
}

bool TCustomkwBarControl::IsParentOf(const TCustomkwBarControl* Window) const {
  // The walk starts at the window itself, so a window counts as its own parent. A null argument
  // gives false.
  for (const TCustomkwBarControl* w = Window; w; w = w->FParentBarControl)
    if (w == this) return true;
  return false;
}

// The edges must touch exactly and the windows must overlap along them. With an owner at (10, 10,
// 60, 30), a menu at the same left edge adjoins with a top of 30 but not with 31. Touching at a
// corner alone fails, as the comparisons are strict.
bool TCustomkwBarControl::AdjoinsOwnerRect() {
  if (FOwnerRect.IsEmpty()) return false;
  TRect b = BoundsRect();
  if (HandleAllocated()) {
    RECT r;
    GetWindowRect(Handle(), &r);
    b = r;
  }
  const TRect& o = FOwnerRect;
  bool horizontalOverlap = b.Left < o.Right && o.Left < b.Right;
  bool verticalOverlap = b.Top < o.Bottom && o.Top < b.Bottom;
  return ((b.Top == o.Bottom || b.Bottom == o.Top) && horizontalOverlap) ||
         ((b.Left == o.Right || b.Right == o.Left) && verticalOverlap);
}

// Finds the strip, one pixel thick, on the owner's edge where the two windows meet, shortened by a
// pixel at both ends. For an owner at (10, 10, 60, 30) and a menu at (10, 30, 110, 200) it is (11,
// 29, 59, 30).
TRect TCustomkwBarControl::GetJoinRect(bool ScreenCoords) {
  if (FOwnerRect.IsEmpty() || !HandleAllocated() || !AdjoinsOwnerRect()) return TRect();
  RECT w;
  GetWindowRect(Handle(), &w);
  TRect b = w;
  const TRect& o = FOwnerRect;
  TRect join;
  // The four cases match those of AdjoinsOwnerRect, which was checked above. The last branch can
  // therefore assume that this window's right edge touches the owner's left.
  if (b.Top == o.Bottom)
    join = TRect(std::max(b.Left, o.Left) + 1, o.Bottom - 1, std::min(b.Right, o.Right) - 1, o.Bottom);
  else if (b.Bottom == o.Top)
    join = TRect(std::max(b.Left, o.Left) + 1, o.Top, std::min(b.Right, o.Right) - 1, o.Top + 1);
  else if (b.Left == o.Right)
    join = TRect(o.Right - 1, std::max(b.Top, o.Top) + 1, o.Right, std::min(b.Bottom, o.Bottom) - 1);
  else
    join = TRect(o.Left, std::max(b.Top, o.Top) + 1, o.Left + 1, std::min(b.Bottom, o.Bottom) - 1);
  // An overlap of two pixels or fewer leaves nothing once both ends are cut off, which counts as
  // no join.
  if (join.IsEmpty()) return TRect();
  if (!ScreenCoords && FOwnerWindow && FOwnerWindow->HandleAllocated())
    MapWindowPoints(nullptr, FOwnerWindow->Handle(), reinterpret_cast<POINT*>(&join), 2);
  return join;
}

// Gives the matching strip on this window's own side of the border, in window coordinates. For the
// owner and menu of the GetJoinRect example it is (11, 30, 59, 31) on screen and (1, 0, 49, 1)
// after the shift by the window's corner.
TRect TCustomkwBarControl::GetOwnJoinRect() {
  TRect join = GetJoinRect(true);
  if (join.IsEmpty()) return join;
  RECT w;
  GetWindowRect(Handle(), &w);
  const TRect& o = FOwnerRect;
  TRect own = join;
  if (w.top == o.Bottom)
    own = TRect(join.Left, w.top, join.Right, w.top + 1);
  else if (w.bottom == o.Top)
    own = TRect(join.Left, w.bottom - 1, join.Right, w.bottom);
  else if (w.left == o.Right)
    own = TRect(w.left, join.Top, w.left + 1, join.Bottom);
  else
    own = TRect(w.right - 1, join.Top, w.right, join.Bottom);
  OffsetBy(own, -w.left, -w.top);
  return own;
}

void TCustomkwBarControl::UpdateShadowBounds() {
  if (!FShadow || !HandleAllocated()) return;
  RECT w;
  GetWindowRect(Handle(), &w);
  // The shadow learns of the owner only while the two touch. An empty rectangle tells it that the
  // window stands alone.
  FShadow->SetBounds(AdjoinsOwnerRect() ? FOwnerRect : TRect(), TRect(w));
}

TkwBarItemControl* TCustomkwBarControl::HitTestItem(TPoint Point, bool& Outside, bool& FirstHalf, bool& Vertical) {
  // The results are set before the first return, so the caller finds defined values even when no
  // item is hit.
  Outside = false;
  FirstHalf = false;
  Vertical = IsSubMenu() || IsVerticalBarControl(this);
  TkwBarItemLinks* links = ItemLinks();
  if (!links) return nullptr;
  for (int i = 0; i < links->GetShownItemCount(); ++i) {
    TkwBarItemControl* control = links->GetShownItem(i)->Control();
    if (!control || !control->IsOwnManagerItem()) continue;
    // Owned within the loop, so the region is freed on every path, including the continue below
    // and the return.
    TOwnedRegion region(GetItemRegion(control));
    if (!PtInRegion(region, Point.X, Point.Y)) continue;
    TRect hit = GetItemRectEx(control);
    // The region can be larger than the item's rectangle. A point in that surplus is measured
    // against ExtraRect instead, and one above its top is judged by height even on a horizontal
    // bar.
    if (!hit.Contains(Point)) {
      Outside = true;
      hit = control->ExtraRect;
      if (Point.Y < hit.Top) Vertical = true;
    }
    // Compares the distances to both edges. For an item from 20 to 60, position 39 gives 19 < 21
    // and is in the first half; 40 gives 20 < 20 and is not, so the exact middle belongs to the
    // second half.
    if (Vertical)
      FirstHalf = Point.Y - hit.Top < hit.Bottom - Point.Y;
    else
      FirstHalf = Point.X - hit.Left < hit.Right - Point.X;
    return control;
  }
  return nullptr;
}

// Compares screen positions, so a window that moves beneath a resting pointer does not look like a
// mouse move. While customizing the answer is true.
bool TCustomkwBarControl::IsLastMousePos(TPoint ClientPoint) const {
  if (IsCustomizing()) return true;
  if (!HandleAllocated()) return false;
  TPoint screen = ClientPoint;
  ::ClientToScreen(const_cast<TCustomkwBarControl*>(this)->Handle(), AsPOINT(&screen));
  return screen == FLastMousePos;
}

bool TCustomkwBarControl::IsQuickCustomizingMenu() const {
  // The links of the quick-customizing entry (a class of the bar items library, known by name).
  TkwBarItemLinks* links = ItemLinks();
  TObject* owner = links ? links->OwnerObject() : nullptr;
  return owner && owner->InheritsFrom(String("TkwBarQuickSubItem"));
}

// Climbs from the active window through its parents. The menus that led to the active one
// therefore still take the mouse, while a window outside that path does not; with no active window
// the answer is false.
bool TCustomkwBarControl::IsInActiveChain() const {
  auto* active = dynamic_cast<TCustomkwBarControl*>(GetActiveBarControl());
  for (TCustomkwBarControl* w = active; w; w = w->FParentBarControl)
    if (w == this) return true;
  return false;
}

void TCustomkwBarControl::SetPressedControl(TkwBarItemControl* Control, bool UnderMouse) {
  // Records the state and nothing more: taking the capture and repainting are left to the caller,
  // as WMLButtonDown shows.
  FPressedControl = Control;
  FPressedUnderMouse = UnderMouse;
}

// --- Selection ------------------------------------------------------------------------------------------

void TCustomkwBarControl::RepaintItem(TkwBarItemControl*) { SetItemBrush(GetBackgroundBrush()); }

void TCustomkwBarControl::UpdateItem(TkwBarItemControl* Previous) {
  if (FLock) return;
  // The flag covers both repaints and is cleared on the exception path too, or it would remain set
  // after a failed paint.
  FRepaintInProgress = true;
  try {
    // The former selection may have left the bar or its item may be going away, so ownership is
    // checked before the control is used.
    if (Previous && Previous != FSelectedControl && HasItemControl(Previous) && Previous->GetItem() &&
        !Previous->GetItem()->IsDestroying())
      RepaintItem(Previous);
    if (FSelectedControl) RepaintItem(FSelectedControl);
  } catch (...) {
    FRepaintInProgress = false;
    throw;
  }
  FRepaintInProgress = false;
}

void TCustomkwBarControl::SetDockingStyle(TkwBarDockingStyle Value) {
  if (Value == DockingStyle()) return;
  TkwBarWindow::SetDockingStyle(Value);
  // The cached background fits the former dock, so it is dropped before the font message makes the
  // bar react to its new place.
  ResetBackgroundBitmap();
  Perform(CM_FONTCHANGED);
  UpdateAlphaBlend();
}

void TCustomkwBarControl::SetActive(bool Value) {
  if (Value == FActive) return;
  if (Value) {
    // Runs for the first window of a chain only. Later submenus find an active window and inherit
    // the flag, so an expanded chain stays expanded.
    if (!GetActiveBarControl()) MenuChainExpanded() = IsCustomizing();
    auto* previous = dynamic_cast<TCustomkwBarControl*>(GetActiveBarControl());
    // A window must not become its own predecessor, or deactivation would hand the activity back
    // to itself.
    FPreviousActive = previous != this ? previous : nullptr;
    FActive = true;
    SetActiveBarControl(this);
    if (!IsCustomizing() && ItemLinks()) ItemLinks()->UpdateItemActions();
    return;
  }
  // While customizing, the selection is dropped without inactivating the control or informing the
  // manager. Otherwise ActivateItem does the full job.
  if (IsCustomizing()) {
    TkwBarItemControl* previous = FSelectedControl;
    FSelectedControl = nullptr;
    if (previous && HasItemControl(previous)) previous->Repaint();
  } else {
    ActivateItem(nullptr);
  }
  // Inactivating an item can run code that destroys this window, so no member is touched before
  // this test.
  if (!IsLiveBarControl(this)) return;
  FActive = false;
  if (GetActiveBarControl() == this) {
    // Activity returns to the predecessor only if that window still exists and has not been
    // deactivated in the meantime; otherwise no window is active.
    TCustomkwBarControl* previous = FPreviousActive;
    SetActiveBarControl(previous && IsLiveBarControl(previous) && previous->FActive ? previous : nullptr);
  }
  FPreviousActive = nullptr;
  auto* active = dynamic_cast<TCustomkwBarControl*>(GetActiveBarControl());
  // Clears a global pointer to a window that is gone or no longer active, which would make WndProc
  // refuse the mouse for all other bars.
  if (GetActiveBarControl() && (!IsLiveBarControl(GetActiveBarControl()) || (active && !active->FActive)))
    SetActiveBarControl(nullptr);
}

void TCustomkwBarControl::HideAll() {
  // Closes from the inside out: this window first, then each parent in turn. This window must
  // still be live before its parent pointer is read.
  SetActive(false);
  if (IsLiveBarControl(this) && FParentBarControl && IsLiveBarControl(FParentBarControl)) FParentBarControl->HideAll();
}

// The path for keys and presses. It moves the selection and marks it as not made by the mouse, but
// leaves activating the new control to the caller; SelectItemIfFree is the hover counterpart,
// which does activate it.
void TCustomkwBarControl::ActivateItem(TkwBarItemControl* Control) {
  if (Control == FSelectedControl) return;
  if (FSelectedControl && FSelectedControl->Active()) {
    FSelectedControl->ControlInactivate(true);
    if (!IsLiveBarControl(this)) return;
  }
  if (Control) {
    if (auto* sub = dynamic_cast<IkwSubItemControl*>(Control)) sub->SetOpenedByMouse(false);
    Control->SelectedByMouse = false;
  }
  SetSelectedItem(Control);
}

void TCustomkwBarControl::SelectItemIfFree(TkwBarItemControl* Control) {
  if (!HandleAllocated() || Control == FSelectedControl) return;
  // Hovering must not take the selection from an editor in use, as that would end the editing.
  if (IsInPlaceEditing(FSelectedControl)) return;
  if (FSelectedControl && FSelectedControl->Active()) {
    FSelectedControl->ControlInactivate(false);
    if (!IsLiveBarControl(this)) return;
  }
  if (Control) Control->SelectedByMouse = true;
  SetSelectedItem(Control);
  if (!IsLiveBarControl(this) || !Control || !HasItemControl(Control)) return;
  if (auto* sub = dynamic_cast<IkwSubItemControl*>(Control)) {
    TkwBarManager* manager = GetBarManager();
    // During a drag the entry is selected but its submenu is not opened.
    if (manager && manager->DraggingItem) return;
    sub->SetOpenedByMouse(true);
  }
  Control->ControlActivate(false);
}

void TCustomkwBarControl::SetSelectedItem(TkwBarItemControl* Control) {
  if (Control == FSelectedControl) return;
  TkwBarItemControl* previous = FSelectedControl;
  // Stored before anyone is told, so the hook and the manager already see the new selection if
  // they ask. Either can destroy the window, hence the tests after both.
  FSelectedControl = Control;
  if (QuickCustomizingHooks().SelectionMoved) {
    QuickCustomizingHooks().SelectionMoved(this, Control);
    if (!IsLiveBarControl(this)) return;
  }
  TkwBarManager* manager = GetBarManager();
  if (manager) {
    manager->SetSelectedItemControl(Control);
    if (!IsLiveBarControl(this)) return;
  }
  UpdateItem(previous);
  // Remembers where the pointer was, so that a mouse move reported at the same spot does not
  // override a selection made with the keyboard.
  FLastMousePos = CursorPos();
  String hint;
  // Disabled items show a hint only if the manager allows it. Without a manager they do.
  if (Control && (Control->GetEnabled() || !manager || manager->ShowHintForDisabledItems)) {
    hint = Control->GetHint();
    // A hint can hold a short and a long text, and the part after the first bar is kept:
    // "Open|Opens a file" yields "Opens a file". Without a bar the whole text is used.
    std::size_t bar = hint.find('|');
    if (bar != String::npos) hint = hint.substr(bar + 1);
  }
  Hint = hint;
}

// --- Customizing frame ------------------------------------------------------------------------------------

void TCustomkwBarControl::DrawCustomizingFrame(TkwBarItemControl* Control) {
  TkwBarManager* manager = GetBarManager();
  if (!manager || !IsCustomizing() || !Control || !Control->Link()) return;
  // Both the manager and this window must name the control, so a selection that has moved to
  // another bar leaves no frame here.
  bool selected = manager->SelectedItemControl() == Control && FSelectedControl == Control;
  bool dragged = manager->DraggingItem && manager->DragLink == Control->Link();
  if (!selected && !dragged) return;
  HDC dc = Canvas()->Handle();
  TRect r = Control->Link()->ItemRect;
  if (IsSubMenu() && Control->HasSubMenu()) {
    TOwnedPen pen(CreatePen(PS_SOLID, 1, 0));
    TSelectedObject selectedPen(dc, pen);
    TSelectedObject brush(dc, GetStockObject(NULL_BRUSH));
    // Inverting drawing stays visible on any background, but a second pass over the same pixels
    // removes the frame again. The previous mode is restored before returning, since the canvas is
    // shared.
    int rop = SetROP2(dc, R2_NOT);
    r.Right -= 1;
    r.Bottom -= 1;
    Rectangle(dc, r.Left, r.Top, r.Right, r.Bottom);
    Rectangle(dc, r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    SetROP2(dc, rop);
    return;
  }
  FrameRect(dc, AsRECT(r), SysBrush(COLOR_WINDOWTEXT));
  // Two nested frames of one pixel make a border two pixels thick.
  InflateBy(r, -1, -1);
  FrameRect(dc, AsRECT(r), SysBrush(COLOR_WINDOWTEXT));
}

// --- Messages --------------------------------------------------------------------------------------------

void TCustomkwBarControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      // Edit and static child windows get the system's window colours. The returned brush belongs
      // to the system and must not be deleted.
      SetTextColor(reinterpret_cast<HDC>(Message.WParam), GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(reinterpret_cast<HDC>(Message.WParam), GetSysColor(COLOR_WINDOW));
      Message.Result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      return;
    case WM_KILLFOCUS:
      TkwBarWindow::WndProc(Message);
      // WParam names the window that receives the focus. Zero means none is named, and the open
      // menus are then closed; a change to a named window leaves them open.
      if (Message.WParam == 0 && IsLiveBarControl(this)) HideAll();
      return;
    case WM_NCACTIVATE:
      // The owner form keeps an active caption; the window itself is always drawn active.
      if (Message.WParam && !IsCustomizing() && HandleAllocated())
        if (HWND parent = GetParent(Handle())) SendMessageA(parent, WM_NCACTIVATE, TRUE, 0);
      Message.WParam = TRUE;
      break;
    case WM_SETFOCUS:
      // An editor as the selection is the exception: it needs the focus, so the message takes its
      // normal course.
      if (!dynamic_cast<IkwInPlaceEditor*>(FSelectedControl)) {
        // A bar window never keeps the focus: it goes back to the owner form.
        TkwBarManager* manager = GetBarManager();
        TCustomForm* form = manager ? manager->OwnerForm() : nullptr;
        // A hidden form is passed over, and the next window in the stacking order gets the focus
        // instead.
        if (form && form->HandleAllocated() && IsWindowVisible(form->Handle()))
          ::SetFocus(form->Handle());
        else if (HWND next = GetNextWindow(Handle(), GW_HWNDNEXT))
          ::SetFocus(next);
        return;
      }
      break;
    default:
      break;
  }
  // Two ranges are needed, because mouse messages of the client area and of the frame are numbered
  // separately.
  bool mouse = (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSEWHEEL) ||
               (Message.Msg >= WM_NCMOUSEMOVE && Message.Msg <= WM_NCMBUTTONDBLCLK);
  if (mouse && GetActiveBarControl() && !IsInActiveChain()) {
    // Another chain of menus is active: this window takes no mouse input meanwhile.
    Message.Result = 0;
    return;
  }
  TkwBarWindow::WndProc(Message);
  // A change notice that no one handled goes back to the edit window that sent it, whose handle is
  // in LParam, so the edit itself can react.
  if (Message.Msg == WM_COMMAND && Message.Result == 0 && HIWORD(Message.WParam) == EN_CHANGE && Message.LParam)
    Message.Result = SendMessageA(reinterpret_cast<HWND>(Message.LParam), WM_COMMAND, Message.WParam, Message.LParam);
}

namespace {
// Posted after the first paint of a window shown with a shadow.
const UINT WM_SHOWSHADOW = WM_USER + 2;
}  // namespace

void TCustomkwBarControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: WMEraseBkgnd(Message); break;
    case WM_MOUSEACTIVATE: WMMouseActivate(Message); break;
    case WM_SETCURSOR: WMSetCursor(Message); break;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(Message); break;
    case WM_DESTROY: WMDestroy(Message); break;
    case WM_CAPTURECHANGED: WMCaptureChanged(Message); break;
    case WM_MOUSELEAVE: WMMouseLeave(Message); break;
    case WM_NCHITTEST: WMNCHitTest(Message); break;
    case WM_KEYDOWN: WMKeyDown(Message); break;
    case WM_LBUTTONDOWN: WMLButtonDown(Message); break;
    case WM_LBUTTONUP: WMLButtonUp(Message); break;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(Message); break;
    case WM_MOUSEMOVE: WMMouseMove(Message); break;
    // The class takes double clicks while customizing: a second quick right press is a press.
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: WMRButtonDown(Message); break;
    case WM_KWBARRELAYOUT: WMRelayout(Message); break;
    case WM_PAINT:
      TkwBarWindow::Dispatch(Message);
      // The content reaches the screen before the shadow's windows are made.
      if (FShadowAfterPaint && HandleAllocated()) PostMessageA(Handle(), WM_SHOWSHADOW, 0, 0);
      break;
    case WM_SHOWSHADOW:
      if (FShadowAfterPaint && FShadow && HandleAllocated()) {
        // Repeated paints can post this message several times. Clearing the flag makes the first
        // one count and the rest do nothing.
        FShadowAfterPaint = false;
        UpdateShadowBounds();
        FShadow->SetVisible(IsShadowVisible());
      }
      break;
    default: TkwBarWindow::Dispatch(Message); break;
  }
}

void TCustomkwBarControl::WMEraseBkgnd(TMessage& Message) {
  // Handled: painting covers everything.
  Message.Result = 1;
}

void TCustomkwBarControl::WMMouseActivate(TMessage& Message) {
  TkwBarWindow::Dispatch(Message);
  // Clicking a bar never activates it.
  Message.Result = MA_NOACTIVATE;
}

void TCustomkwBarControl::WMSetCursor(TMessage& Message) {
  // WParam names the window under the pointer. A child such as an edit window, or the frame, is
  // left to the base class so it can show its own cursor; the result 1 stops further processing.
  if (reinterpret_cast<HWND>(Message.WParam) == Handle() && LOWORD(Message.LParam) == HTCLIENT) {
    ::SetCursor(Screen->Cursors(Cursor()));
    Message.Result = 1;
    return;
  }
  TkwBarWindow::Dispatch(Message);
}

void TCustomkwBarControl::WMWindowPosChanged(TMessage& Message) {
  // The base class goes first, so that the size and visibility read below are the new ones.
  TkwBarWindow::Dispatch(Message);
  auto* pos = reinterpret_cast<WINDOWPOS*>(Message.LParam);
  if (!pos || !FShadow) return;
  bool visible = IsShadowVisible();
  // A window just shown paints first: its shadow's windows take longer to show than the content,
  // which should not wait for them. Such a shadow is placed when it shows.
  FShadowAfterPaint = visible && !FShadow->Visible() && (pos->flags & SWP_SHOWWINDOW) &&
                      GetUpdateRect(Handle(), nullptr, FALSE);
  // False only when both flags are set. A plain resize carries SWP_NOMOVE alone and still counts
  // as placed.
  bool placed = (pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE);
  if (!FShadowAfterPaint && (placed || (pos->flags & SWP_SHOWWINDOW))) UpdateShadowBounds();
  if (!FShadowAfterPaint) FShadow->SetVisible(visible);
  if (!(pos->flags & SWP_NOSIZE)) ResetBackgroundBitmap();
}

void TCustomkwBarControl::WMDestroy(TMessage& Message) {
  // During destruction of the object this is skipped, as the controls may no longer be usable. The
  // shadow is hidden in either case.
  if (!IsDestroying()) {
    if (HandleAllocated()) EndMouseLeaveTracking(Handle());
    SetMarkState(msNormal);
    if (TkwBarItemLinks* links = ItemLinks())
      for (int i = 0; i < links->Count(); ++i)
        if (TkwBarItemControl* control = links->Items(i)->Control()) control->WindowDestroying();
  }
  if (FShadow) FShadow->SetVisible(false);
  TkwBarWindow::Dispatch(Message);
}

void TCustomkwBarControl::WMCaptureChanged(TMessage& Message) {
  TkwBarWindow::Dispatch(Message);
  // Losing the capture ends a drag that has not begun. Handlers that release the capture on
  // purpose clear this flag first, so the manager's drag fields survive their call.
  if (FLinkDragPending) {
    FLinkDragPending = false;
    if (TkwBarManager* manager = GetBarManager()) {
      manager->DragItem = nullptr;
      manager->DragLink = nullptr;
    }
  }
  FPressedControl = nullptr;
}

void TCustomkwBarControl::WMMouseLeave(TMessage&) {
  if (FMarkState == msHot) SetMarkState(msNormal);
  if (!IsLiveBarControl(this)) return;
  // An open child menu keeps its entry selected although the pointer has left, because it has
  // usually moved into that menu.
  if (FChildMenu || IsCustomizing()) return;
  if (DropDownOpen(FSelectedControl)) return;
  SelectItemIfFree(nullptr);
  // Clearing the selection took the cursor's position as the last one. A leave handled late (a busy
  // thread, the pointer back on the window by then) or one the pointer did not make finds the
  // cursor over an item: the move that follows there must still select it and track the leave again.
  if (IsLiveBarControl(this)) ResetLastMousePos();
}

void TCustomkwBarControl::WMNCHitTest(TMessage& Message) {
  TkwBarWindow::Dispatch(Message);
  // Over the frame the pointer has left the client area, so tracking ends here. The next move
  // inside starts it anew in WMMouseMove.
  if (Message.Result != HTCLIENT && HandleAllocated()) EndMouseLeaveTracking(Handle());
}

void TCustomkwBarControl::WMRelayout(TMessage&) { RepaintBar(); }

// --- Keyboard -------------------------------------------------------------------------------------------

void TCustomkwBarControl::WMKeyDown(TMessage& Message) {
  TkwBarWindow::Dispatch(Message);
  // Keys steer the selection only in menu mode, which means that some bar window is active.
  if (!GetActiveBarControl() || !IsLiveBarControl(this)) return;
  WORD key = WORD(Message.WParam);
  if (FSelectedControl && FSelectedControl->WantsKey(key)) {
    // The selection takes the key itself (a sub-item opens its menu, an editor edits).
    FSelectedControl->KeyDown(key);
    Message.WParam = 0;
    return;
  }
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  // Arrow keys are translated so that the code below knows just Left for previous and Right for
  // next. On a vertical bar Down becomes Right; in a menu the sideways arrows become 0 and do
  // nothing here.
  if (IsVerticalBarControl(this)) {
    switch (key) {
      case VK_LEFT: key = VK_UP; break;
      case VK_UP: key = VK_LEFT; break;
      case VK_RIGHT: key = VK_DOWN; break;
      case VK_DOWN: key = VK_RIGHT; break;
      default: break;
    }
  } else if (IsSubMenu()) {
    switch (key) {
      case VK_LEFT:
      case VK_RIGHT: key = 0; break;
      case VK_UP: key = VK_LEFT; break;
      case VK_DOWN: key = VK_RIGHT; break;
      default: break;
    }
  }
  bool nextToolbar = false, previousToolbar = false;
  if (key == VK_TAB) {
    // The conditional expression picks the variable to set: Ctrl+Tab goes to the next tool bar and
    // Ctrl+Shift+Tab to the previous one. Without Ctrl, Tab acts as an arrow key.
    if (ctrl)
      (shift ? previousToolbar : nextToolbar) = true;
    else
      key = shift ? VK_LEFT : VK_RIGHT;
  }
  // Writes the translated key back, so code that looks at the message afterwards sees the
  // direction and not the original arrow.
  Message.WParam = key;
  TkwBarItemLinks* links = ItemLinks();
  TkwBarItemLink* selectedLink = FSelectedControl ? FSelectedControl->Link() : nullptr;
  // A link can exist without a control, so one is created on demand before it is selected. A null
  // link does nothing.
  auto activateLink = [&](TkwBarItemLink* Link) {
    if (Link && !Link->Control()) Link->CreateItemControl();
    if (Link && Link->Control()) ActivateItem(Link->Control());
  };
  if (nextToolbar || previousToolbar) {
    CycleToolbars(nextToolbar);
    return;
  }
  TkwBarManager* manager = GetBarManager();
  switch (key) {
    case VK_END: activateLink(links->GetLastSelectableLink()); return;
    case VK_HOME: activateLink(links->GetFirstSelectableLink()); return;
    case VK_LEFT:
      // With nothing selected, both Left and Right start at the first selectable link.
      activateLink(selectedLink ? links->GetPrevSelectableLink(selectedLink) : links->GetFirstSelectableLink());
      return;
    case VK_RIGHT:
      activateLink(selectedLink ? links->GetNextSelectableLink(selectedLink) : links->GetFirstSelectableLink());
      return;
    case VK_F10:
      // F10 closes the menus like Alt only where the manager uses it for menus. Otherwise it
      // leaves the switch, and no accelerator matches it.
      if (!manager || !manager->UseF10ForMenu) break;
      [[fallthrough]];
    case VK_MENU:
      Message.WParam = 0;
      HideAll();
      return;
    default: break;
  }
  // Converts the key to its unshifted character. Keys without one give 0, and so fail both ranges
  // and are ignored.
  UINT c = MapVirtualKeyA(key, 2);  // MAPVK_VK_TO_CHAR
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) FindAccelerator(key);
}

void TCustomkwBarControl::FindAccelerator(WORD Key) {
  TkwBarItemLinks* links = ItemLinks();
  if (!links) return;
  // The mask holds 1 for Shift and 4 for Ctrl, so both together give 5.
  int shift = (GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? 4 : 0);
  // The search starts behind the selection, so pressing the same letter again moves on to the next
  // entry that carries it.
  TkwBarItemLink* after = FSelectedControl ? FSelectedControl->Link() : nullptr;
  TkwBarItemLink* first = links->FindByAccelerator(Key, shift, after);
  if (!first || !first->Item() || !first->Item()->Enabled()) return;
  int matches = 1;
  bool stoppedHidden = false;
  // Counts the entries that share the key until the search returns to the first one or meets a
  // hidden entry. The comparison with the link count ends the loop if the first one is not reached
  // again.
  for (TkwBarItemLink* next = links->FindByAccelerator(Key, shift, first); next && next != first;
       next = links->FindByAccelerator(Key, shift, next)) {
    ++matches;
    if (next->GetShownIndex() < 0) {
      stoppedHidden = true;
      break;
    }
    if (matches > links->Count()) break;
  }
  TkwBarManager* manager = GetBarManager();
  if (IsSubMenu() && manager && manager->GetEffectiveStyle() != bmsStandard) {
    bool firstHidden = first->GetShownIndex() < 0;
    bool closes = !first->Control() || first->Control()->ClosesMenusOnClick();
    // A hidden entry is involved, either as one of several matches or as a sole match that would
    // not close the menu, so the mark is pressed to bring out the whole menu before selecting.
    if ((matches > 1 && stoppedHidden) || (matches == 1 && firstHidden && !closes)) {
      SetMarkState(msPressed);
      if (!IsLiveBarControl(this)) return;
    }
  }
  // Entries that are still hidden after this cannot be selected.
  if (first->GetShownIndex() < 0) return;
  if (!first->Control()) first->CreateItemControl();
  if (!first->Control()) return;
  ActivateItem(first->Control());
  if (!IsLiveBarControl(this)) return;
  // A single match is carried out at once by sending Enter. Two or more only move the selection,
  // and the user chooses among them.
  if (matches == 1 && HandleAllocated()) SendMessageA(Handle(), WM_KEYDOWN, VK_RETURN, 0);
}

void TCustomkwBarControl::CycleToolbars(bool Forward) {
  TkwBarManager* manager = GetBarManager();
  auto* root = dynamic_cast<TkwBarControl*>(GetRootBarControl(this));
  if (!manager || !root) return;
  TkwBars* bars = manager->Bars();
  int count = bars->Count();
  int start = root->Bar()->Index();
  // Starts at 1 and stops short of the count, so every other bar is tried once and the current one
  // is not revisited.
  for (int step = 1; step < count; ++step) {
    // The remainder is negative for negative numbers, so the count is added and reduced once more.
    // From bar 0 of 4, one step back gives -1, then 3.
    int i = ((start + (Forward ? step : -step)) % count + count) % count;
    TkwBar* bar = bars->Items(i);
    auto* window = dynamic_cast<TkwBarControl*>(bar->GetControl());
    if (!bar->Visible() || !window || !bar->ItemLinks()->GetFirstSelectableLink()) continue;
    // The old bar leaves menu mode before the new one enters, since there is a single active
    // window. Leaving can run other code, so the target is checked again.
    root->EndMenuMode();
    if (!IsLiveBarControl(window)) return;
    TkwBarItemLink* link = bar->ItemLinks()->GetFirstSelectableLink();
    if (!link->Control()) link->CreateItemControl();
    window->BeginMenuMode(link->Control());
    return;
  }
}

// --- Mouse ---------------------------------------------------------------------------------------------

void TCustomkwBarControl::WMLButtonDown(TMessage& Message) {
  // The flag stays set here and is cleared by the release, so the press and its release are
  // swallowed as a pair.
  if (SwallowNextClick) return;
  TkwBarItemLinks* links = ItemLinks();
  if (!links || links->GetShownItemCount() == 0) {
    TkwBarWindow::Dispatch(Message);
    return;
  }
  TkwBarWindow::Dispatch(Message);
  if (!IsLiveBarControl(this)) return;
  TPoint point = CustomBarPointOf(Message);
  TkwBarItemControl* control = GetItemControlAtPos(point);
  TkwBarManager* manager = GetBarManager();
  bool customizing = IsCustomizing();
  // A disabled item, or one that can be neither selected nor clicked, counts as bare background
  // outside customizing.
  if (!customizing && control && (!control->GetEnabled() || (!control->IsSelectable() && !control->CanClick())))
    control = nullptr;
  if (customizing) {
    if (control && !control->IsOwnManagerItem()) return;
    TRect client = ClientRect();
    if (control || !client.Contains(point)) {
      // Toggles the selected entry: an active one is closed, an inactive one opened. If the press
      // was on another control, SelectItemIfFree below closes the old one again when it is active;
      // for the same control it returns at once and the toggle stands.
      if (FSelectedControl) {
        if (FSelectedControl->Active())
          FSelectedControl->ControlInactivate(true);
        else
          FSelectedControl->ControlActivate(true);
      }
      if (!IsLiveBarControl(this)) return;
      // Set separately, because SelectItemIfFree does nothing if this window already has the
      // control selected, while the manager's selection may be elsewhere.
      if (manager) manager->SetSelectedItemControl(control);
      if (control) control->Repaint();
      SelectItemIfFree(control);
    }
    // A tool bar has looked for a drag already and taken the release with it: a press that is
    // over starts no drag, or the window would keep the mouse.
    if (control && manager && IsLiveBarControl(this) && GetKeyState(VK_LBUTTON) < 0) {
      FMouseDownPoint = point;
      manager->DragItem = control->GetItem();
      manager->DragLink = control->Link();
      FLinkDragPending = true;
      // With the capture, moves beyond the window still arrive, so WMMouseMove can see the pointer
      // leave the drag rectangle.
      SetCapture(Handle());
    }
    return;
  }
  if (!control) return;
  auto* editor = dynamic_cast<IkwInPlaceEditor*>(control);
  // The control is already editing, so a press beside its edit part is passed on in the edit
  // window's coordinates and nothing is selected or activated again.
  if (editor && editor->IsEditing() && !editor->EditRect().Contains(point)) {
    TPoint p = point;
    MapWindowPoints(Handle(), editor->EditWindow(), AsPOINT(&p), 1);
    SendMessageA(editor->EditWindow(), WM_LBUTTONDOWN, Message.WParam, MAKELPARAM(p.X, p.Y));
    return;
  }
  ActivateItem(control);
  if (!StillOwns(control)) return;
  IkwButtonControl* button = AsButton(control);
  auto* sub = dynamic_cast<IkwSubItemControl*>(control);
  // The mark is set just for the duration of BeforeClick, so the button can tell a mouse press
  // from a key. The control may be gone afterwards, which is why ownership is tested before the
  // mark is removed.
  if (button) button->SetPressedByMouse(true);
  if (sub) sub->SetOpenedByMouse(true);
  control->BeforeClick(true);
  if (!StillOwns(control)) return;
  if (button) button->SetPressedByMouse(false);
  // The press that opened an editor reaches its edit window too when it fell beside the edit part
  // (a combo's button).
  if (editor && editor->IsEditing() && !editor->EditRect().Contains(point)) {
    TPoint p = point;
    MapWindowPoints(Handle(), editor->EditWindow(), AsPOINT(&p), 1);
    SendMessageA(editor->EditWindow(), WM_LBUTTONDOWN, Message.WParam, MAKELPARAM(p.X, p.Y));
    if (!StillOwns(control)) return;
  }
  // Such controls show a pressed state that follows the pointer until the release. The capture
  // makes sure that WMLButtonUp receives it even outside the window.
  if (!IsSubMenu() && FSelectedControl == control && control->WantsMouseTracking()) {
    SetPressedControl(control, true);
    SetCapture(Handle());
    control->Repaint();
  }
}

void TCustomkwBarControl::WMLButtonUp(TMessage& Message) {
  if (SwallowNextClick) {
    SwallowNextClick = false;
    return;
  }
  TkwBarWindow::Dispatch(Message);
  if (!IsLiveBarControl(this)) return;
  if (FLinkDragPending) {
    // Cleared before the capture is released: the release sends WM_CAPTURECHANGED immediately, and
    // its handler acts on this flag. The release of a press that never became a drag is not a
    // click.
    FLinkDragPending = false;
    ReleaseCapture();
    return;
  }
  // Read before ReleaseCapture, because WMCaptureChanged clears FPressedControl during that call.
  bool hadPressed = FPressedControl != nullptr;
  if (hadPressed) ReleaseCapture();
  TPoint point = CustomBarPointOf(Message);
  if (ClientRect().Contains(point) && FActive && !IsCustomizing()) {
    TkwBarItemControl* control = GetItemControlAtPos(point);
    if (control && control->IsSelectable()) {
      // Only the control that is still selected is clicked, so dragging from one item to another
      // and releasing does not trigger the second one unless it was selected on the way.
      if (control->GetEnabled() && control == FSelectedControl) {
        if (auto* editor = dynamic_cast<IkwInPlaceEditor*>(control)) {
          TPoint p = point;
          MapWindowPoints(Handle(), editor->EditWindow(), AsPOINT(&p), 1);
          SendMessageA(editor->EditWindow(), WM_LBUTTONUP, Message.WParam, MAKELPARAM(p.X, p.Y));
        }
        control->Click(true);
      } else if (!control->GetEnabled() && control != FSelectedControl && !IsSubMenu()) {
        // Releasing on a disabled item of a bar ends menu mode, unless the selected button still
        // has its list open.
        if (!DropDownOpen(FSelectedControl)) HideAll();
      }
    }
  }
  // A tracked press ends menu mode wherever the button was released. The click above may have
  // destroyed the window, hence the test.
  if (hadPressed && IsLiveBarControl(this)) HideAll();
}

void TCustomkwBarControl::WMLButtonDblClk(TMessage& Message) {
  TkwBarWindow::Dispatch(Message);
  if (!IsLiveBarControl(this) || !FSelectedControl) return;
  TPoint point = CustomBarPointOf(Message);
  // The first click may have moved the selection or the layout, so the second one must fall on the
  // item that is selected now.
  if (GetItemControlAtPos(point) != FSelectedControl) return;
  if (auto* editor = dynamic_cast<IkwInPlaceEditor*>(FSelectedControl)) {
    if (!editor->EditRect().Contains(point)) {
      TPoint p = point;
      MapWindowPoints(Handle(), editor->EditWindow(), AsPOINT(&p), 1);
      SendMessageA(editor->EditWindow(), WM_LBUTTONDBLCLK, Message.WParam, MAKELPARAM(p.X, p.Y));
    }
  }
  // Only the controls that want double clicks get them; for the others it is a second press.
  if (!FSelectedControl->WantsDblClick()) {
    SendMessageA(Handle(), WM_LBUTTONDOWN, Message.WParam, Message.LParam);
    return;
  }
  TkwBarManager* manager = GetBarManager();
  if (manager && manager->IsDesigning()) return;
  if (FSelectedControl->HasSubMenu()) {
    // A double click on an entry whose menu is open shows the whole menu.
    if (auto* menu = dynamic_cast<TkwBarSubMenuControl*>(FSelectedControl->GetSubMenuControl()))
      menu->SetMarkState(msPressed);
    return;
  }
  FSelectedControl->DblClick();
}

void TCustomkwBarControl::WMMouseMove(TMessage& Message) {
  if (FLock) return;
  TPoint point = CustomBarPointOf(Message);
  if (FPressedControl) {
    bool under = FPressedControl->Link() && FPressedControl->Link()->ItemRect.Contains(point);
    // Repaints only when the pointer crosses the item's border, not at each move within or outside
    // it.
    if (under != FPressedUnderMouse) {
      FPressedUnderMouse = under;
      FPressedControl->Repaint();
    }
  }
  TkwBarManager* manager = GetBarManager();
  if (FLinkDragPending) {
    // Small movements of the hand are tolerated: the drag begins once the pointer leaves the
    // rectangle around the press.
    if (!DragRectAround(FMouseDownPoint).Contains(point)) {
      // Must come before ReleaseCapture. Otherwise WMCaptureChanged would take the drag for
      // cancelled and clear the two manager fields that are read next.
      FLinkDragPending = false;
      ReleaseCapture();
      TkwBarItem* item = manager ? manager->DragItem : nullptr;
      TkwBarItemLink* link = manager ? manager->DragLink : nullptr;
      if (link && link->Control()) link->Control()->ControlInactivate(true);
      // The manager drags the link on: moved, copied with Ctrl, or gone when dropped off every bar.
      // (A tool bar's own drag detection may have taken the release already: no button, no drag.)
      if (manager && item && link && (Message.WParam & MK_LBUTTON) && IsLiveBarControl(this))
        manager->DragItemLink(item, link, true);
    }
    return;
  }
  if (!ClientRect().Contains(point)) return;
  TkwBarWindow::Dispatch(Message);
  if (!IsLiveBarControl(this)) return;
  // A move at an unchanged screen position is ignored, so a menu that opens beneath a resting
  // pointer does not take over the selection.
  if (IsLastMousePos(point) || IsCustomizing()) return;
  TPoint screen = point;
  ::ClientToScreen(Handle(), AsPOINT(&screen));
  FLastMousePos = screen;
  // While any bar's selected item is being edited, hovering here changes neither the selection nor
  // the cursor.
  if (manager && IsInPlaceEditing(manager->SelectedItemControl())) return;
  TkwBarItemControl* control = GetItemControlAtPos(point);
  if (!GetActiveBarControl() || GetActiveBarControl() == this) {
    auto* editor = dynamic_cast<IkwInPlaceEditor*>(control);
    bool overEdit = editor && editor->EditRect().Contains(point);
    ::SetCursor(StandardCursor(overEdit ? IDC_IBEAM : IDC_ARROW));
  }
  // Leave tracking ends when the pointer leaves, so this is a fresh entry. A button that stayed
  // selected is repainted to show that the pointer is back on it.
  if (!IsMouseLeaveTracked(Handle())) {
    BeginMouseLeaveTracking(Handle());
    if (FSelectedControl && FSelectedControl == control && AsButton(control)) control->Repaint();
  }
  if (control && !control->CanHover()) control = nullptr;
  // On an active bar the gaps between items do not clear the selection. In a menu they can,
  // subject to the tests that follow.
  if (FActive && !IsSubMenu() && !control) return;
  if (FPressedControl) return;
  // Moving off an entry with an open submenu keeps it selected, as clearing it would close that
  // submenu.
  if (!control && FSelectedControl && FSelectedControl->HasSubMenu() && FSelectedControl->GetSubMenuControl()) return;
  SelectItemIfFree(control);
}

void TCustomkwBarControl::WMRButtonDown(TMessage& Message) {
  TkwBarWindow::Dispatch(Message);
  if (!IsLiveBarControl(this)) return;
  if (!IsCustomizing()) {
    // Bars offer the list of tool bars on a right press. Menus do not, and neither does a bar in
    // the form designer.
    if (!IsSubMenu() && !ComponentState().Contains(csDesigning)) {
      POINT at{short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam))};
      ::ClientToScreen(Handle(), &at);
      ShowToolbarsPopup(this, GetBarManager(), TPoint(at.x, at.y));
    }
    return;
  }
  if (FSelectedControl && FSelectedControl->Active()) FSelectedControl->ControlInactivate(true);
  TPoint point = CustomBarPointOf(Message);
  if (!ClientRect().Contains(point)) return;
  TkwBarItemControl* control = GetItemControlAtPos(point);
  if (control && control == FSelectedControl) {
    if (TkwBarManager* manager = GetBarManager()) manager->SetSelectedItemControl(control);
    control->Repaint();
  }
  // The selection moves to the pressed item before the popup opens, so the popup's link and the
  // framed item agree.
  if (control) ActivateItem(control);
  // A press on bare background goes on only in a designing manager, and the popup then receives a
  // null link.
  if (!control && !(GetBarManager() && GetBarManager()->IsDesigning())) return;
  // The customizing popup belongs to the customizing library, which registers it.
  if (auto show = CustomizingFormHooks().ShowCustomizingPopup) {
    POINT at{point.X, point.Y};
    ::ClientToScreen(Handle(), &at);
    show(this, control ? control->Link() : nullptr, TPoint(at.x, at.y));
  }
}
