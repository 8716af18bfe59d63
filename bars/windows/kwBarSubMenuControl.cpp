// This file implements the sub-menu window: placement, the column of items, scrolling, collapsed
// menus and expanding, tear-off, container items, keys and mouse, opening and closing.
#include "kwBarSubMenuControl.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "Forms.h"
#include "kwBarControl.h"
#include "kwBarDrawing.h"
#include "kwBarItem.h"
#include "kwBarItemControl.h"
#include "kwBarManager.h"
#include "kwBarShadow.h"
#include "kwBarUtils.h"
#include "ScopeGuard.h"
#include "kwBars.h"

// Takes a menu from measuring to closing. PrepareWindow measures the items on a screen DC and
// settles the bounds, CreateWnd then lays the rows out in the real client area, and painting, hit
// testing and scrolling read the ItemRect that each laid-out link received. An empty ItemRect
// marks a row that is scrolled away or does not fit. Expand destroys and remakes the window of the
// same object under FRecreateGuard, which skips the closing steps. Callbacks and dispatched
// messages can delete the menu, so IsLiveBarControl(this) is asked after such calls before members
// are used again.
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TkwBarSubMenuControl)

namespace {
TPoint SubMenuPointOf(const TMessage& Message) {
  // The casts to short keep the sign: over the tear-off strip, which lies above the client area, y
  // is negative, and 0xFFFF has to read as -1 and not as 65535.
  return TPoint(short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam)));
}

// Timer identifiers: scrolling, and the expand timers (2: the arrow lights, 3: the menu expands).
const UINT_PTR ScrollTimerId = 1;
const UINT_PTR LightTimerId = 2;
const UINT_PTR ExpandTimerId = 3;

// Posted after the first paint of a new window: the popup sound.
const UINT WM_PLAYPOPUPSOUND = WM_USER + 3;
}  // namespace

TkwBarSubMenuControl::TkwBarSubMenuControl(TkwBarManager* Manager, TkwBarItemLinks* Links)
    : TCustomkwBarControl(Manager, Links) {
  SetBounds(Left(), Top(), 0, Height());
}

// The order matters: the animation and the timers end while the window handle still exists, the
// child menu goes before this window, and the item controls and the brush are released once the
// window is gone.
TkwBarSubMenuControl::~TkwBarSubMenuControl() {
  Destroying();
  // The worker thread holds a pointer to this menu and draws into its window, so it has to end
  // before either is torn down.
  StopAnimation();
  KillScrollTimer();
  StopExpandTimer();
  if (TkwBarSubMenuControl* child = ChildMenu(); child && IsLiveBarControl(child) && !child->IsClosing()) {
    // Unlinked first, so that the child's own destructor no longer finds itself as this menu's
    // child and does not call back into a half-destroyed parent.
    SetChildMenu(nullptr);
    child->CloseAndFree();
  }
  if (TCustomkwBarControl* parent = ParentControl(); parent && IsLiveBarControl(parent) && parent->ChildMenu() == this)
    parent->SetChildMenu(nullptr);
  if (IsLiveBarControl(this) && IsActive()) SetActive(false);
  if (HandleAllocated()) DestroyHandle();
  DestroyControls();
  DeleteExpandedOnlyBrush();
}

// Null when there are no links or when their owner object does not implement IkwMenuOwner; callers
// have to test the result.
IkwMenuOwner* TkwBarSubMenuControl::MenuOwner() const {
  return ItemLinks() ? dynamic_cast<IkwMenuOwner*>(ItemLinks()->OwnerObject()) : nullptr;
}

// A menu with a live parent takes the parent's answer, so a chain of sub-menus agrees with the
// control it was opened from. Only a menu without one uses the base class's own rule.
bool TkwBarSubMenuControl::IsCustomizing() const {
  TCustomkwBarControl* parent = ParentControl();
  if (parent && IsLiveBarControl(parent)) return parent->IsCustomizing();
  return TCustomkwBarControl::IsCustomizing();
}

// Climbs to the topmost menu and answers true only if that one has neither a parent nor an owner
// item. A menu opened from a toolbar has a parent that is not a sub-menu, so the cast ends the
// walk with false; a sub-menu of a free popup reaches the popup and gets true.
bool TkwBarSubMenuControl::IsRightButtonAsLeft() const {
  for (const TkwBarSubMenuControl* menu = this; menu;
       menu = dynamic_cast<const TkwBarSubMenuControl*>(menu->ParentControl()))
    if (!menu->ParentControl()) return !menu->FOwnerItemControl;
  return false;
}

// --- Creation and destruction ----------------------------------------------------------------------

void TkwBarSubMenuControl::CreateParams(TCreateParams& Params) {
  TCustomkwBarControl::CreateParams(Params);
  Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Params.ExStyle |= WS_EX_TOPMOST;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC | CS_SAVEBITS;
  TkwBarManager* manager = GetBarManager();
  TCustomForm* form = manager ? manager->OwnerForm() : nullptr;
  // For a WS_POPUP window this is the owner rather than a parent: Windows keeps the menu above it
  // and destroys the menu's window together with it. An explicit parent wins over the manager's
  // form.
  Params.WndParent = ExplicitParent ? ExplicitParent : form ? form->Handle() : nullptr;
}

// The brush is the button face lightened by 20 per channel and capped at 255, so 212 becomes 232
// and 240 becomes 255. At 8 bits per pixel or less, with recent items first, it is made from entry
// 0 of a one-colour palette, and such a brush has the right colour only while that palette is
// selected into the DC, as RepaintItem does.
void TkwBarSubMenuControl::CreateExpandedOnlyBrush() {
  // Both window creation and PrepareAnimation come here, so the previous GDI objects are freed
  // first.
  DeleteExpandedOnlyBrush();
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  COLORREF light = RGB(std::min(GetRValue(face) + 20, 255), std::min(GetGValue(face) + 20, 255),
                       std::min(GetBValue(face) + 20, 255));
  TkwBarManager* manager = GetBarManager();
  if (ScreenColorDepth() <= 8 && manager && manager->UsesRecentItemsFirst()) {
    LOGPALETTE palette{};
    palette.palVersion = 0x300;
    palette.palNumEntries = 1;
    palette.palPalEntry[0] = {GetRValue(light), GetGValue(light), GetBValue(light), 0};
    FExpandedOnlyPalette = CreatePalette(&palette);
    FExpandedOnlyBrush = CreateSolidBrush(PALETTEINDEX(0));
  } else {
    FExpandedOnlyBrush = CreateSolidBrush(light);
  }
}

void TkwBarSubMenuControl::DeleteExpandedOnlyBrush() {
  if (FExpandedOnlyBrush) DeleteObject(FExpandedOnlyBrush);
  if (FExpandedOnlyPalette) DeleteObject(FExpandedOnlyPalette);
  FExpandedOnlyBrush = nullptr;
  FExpandedOnlyPalette = nullptr;
}

void TkwBarSubMenuControl::CreateWnd() {
  CreateExpandedOnlyBrush();
  TCustomkwBarControl::CreateWnd();
  // The window was requested in the middle of measuring, so its bounds are provisional. Layout,
  // timers and animation would start from a wrong size.
  if (FPreparing) return;
  // The client area is known now.
  CalcItemsPositions(nullptr);
  if (IsActive()) StartFullMenuTimer();
  // The flip flags from CalcPosition decide the edges the window grows from. PrepareAnimation
  // clears Animate if an earlier worker is still running or its own thread cannot be started, and
  // the menu then opens without growing.
  if (Animate) PrepareAnimation(FFlippedHorizontally, FFlippedVertically);
  // Only noted here; the first WM_PAINT posts the message that plays the sound.
  FPopupSoundPending = true;
}

void TkwBarSubMenuControl::PrepareWindow() {
  // Made while the menu measures itself (an item asked for it): the window comes at the bounds
  // known so far, and the placing that follows moves it.
  if (FPreparing) return;
  FPreparing = true;
  // The guard object also clears the flag when measuring throws; a flag left set would make later
  // calls return at once.
  TScopeGuard done([this] { FPreparing = false; });
  // The position asked for is kept apart from the final one, because CalcPosition may flip or
  // shift the menu. Expand returns to it, so the taller menu is placed from the original anchor.
  FRequestedLeft = Left();
  FRequestedTop = Top();
  SetActive(true);
  TkwBarManager* manager = GetBarManager();
  TkwBarItemLinks* links = ItemLinks();
  if (links) {
    bool all = !manager || !manager->UsesRecentItemsFirst() || MenuChainExpanded();
    // A count of -1 means no limit: all visible links are shown when recent items are not put
    // first or the chain is already expanded.
    links->SetRecentItemCount(all ? -1 : links->CalcRecentItemCount());
  }
  FTopIndex = 0;
  // Measured on the screen, with the font the window will have.
  TWindowDC screen;
  TCanvasDCScope measuring(Canvas(), screen);
  // Has to precede CalcPosition: container items add their links here, and those links count
  // towards the measured size.
  CreateControls();
  CalcPosition(FFlippedHorizontally, FFlippedVertically);
}

void TkwBarSubMenuControl::DestroyWnd() {
  StopAnimation();
  // KillTimer needs the window handle, so both timers end before the base class destroys the
  // window.
  KillScrollTimer();
  StopExpandTimer();
  if (TkwBarSubMenuControl* child = ChildMenu(); child && IsLiveBarControl(child) && !child->IsClosing() &&
                                                  child->HandleAllocated())
    child->DestroyHandle();
  // Skipped while Expand remakes the window: the menu stays active, and its owner button keeps its
  // dropped-down state.
  if (!FRecreateGuard) {
    SetActive(false);
    if (auto* button = dynamic_cast<IkwButtonControl*>(FOwnerItemControl);
        button && IsLiveBarControl(FOwnerItemControl->BarWindow())) {
      auto* ownerWindow = dynamic_cast<TCustomkwBarControl*>(FOwnerItemControl->BarWindow());
      button->ResetDropDown();
      FOwnerItemControl->Repaint();
      if (FOwnerItemControl->IsPressedUnderMouse()) {
        // The menu is closing because its owner was pressed again. With the arrow part hot, the
        // owner window is told to swallow a click, so that the same press does not drop the menu
        // down once more.
        if (button->IsArrowHot() && ownerWindow) ownerWindow->SwallowNextClick = true;
        if (auto* toolbar = dynamic_cast<TkwBarControl*>(ownerWindow)) toolbar->EndMenuMode();
      } else if (GetKeyState(VK_ESCAPE) >= 0 && GetKeyState(VK_LEFT) >= 0 && GetKeyState(VK_RIGHT) >= 0) {
        // Reached only when none of Escape, Left and Right is down (GetKeyState is negative for a
        // held key). With one of them down the toolbar stays in menu mode, so the keyboard can go
        // on from the bar.
        if (auto* toolbar = dynamic_cast<TkwBarControl*>(ownerWindow)) toolbar->EndMenuMode();
      }
    }
  }
  TCustomkwBarControl::DestroyWnd();
  // A menu being remade is not closing: no close-up callback runs, and CreateWnd replaces the
  // brush itself.
  if (!FRecreateGuard) {
    DoCloseUp();
    DeleteExpandedOnlyBrush();
  }
}

void TkwBarSubMenuControl::DestroyWindowHandle() {
  TCustomkwBarControl::DestroyWindowHandle();
}

// Anchors the menu to its entry. From a sub-menu or a vertical bar it opens at the entry's right
// edge and records OwnerWidth; from a horizontal bar it opens at the bottom edge and records
// OwnerHeight. CalcPosition uses these to jump to the entry's other side: for an entry from x 100
// to 180 the point is 180 and OwnerWidth 80, so a flipped menu ends at 100.
void TkwBarSubMenuControl::ShowFor(TkwBarItemControl* Entry, TCustomkwBarControl* Window, bool Animated) {
  if (Window->IsFlatLook()) SetOwner(Window->GetItemScreenRect(Entry), Window);
  TRect r = Entry->Link()->ItemRect;
  TPoint point;
  if (Window->IsSubMenu()) {
    point = TPoint(r.Right, r.Top - Window->Painter()->GetSubMenuTopOffset());
    OwnerWidth = r.Width();
  } else if (IsVerticalBarControl(Window)) {
    point = TPoint(r.Right, r.Top);
    OwnerWidth = r.Width();
  } else {
    point = TPoint(r.Left, r.Bottom);
    OwnerHeight = r.Height();
  }
  SetOwnerItemControl(Entry);
  ::ClientToScreen(Window->Handle(), AsPOINT(&point));
  SetBounds(point.X, point.Y, Width(), Height());
  Window->SetChildMenu(this);
  // The parent has to be set before Show, because the font, the customizing state and the
  // animation kind are looked up through the parent chain while the window is made.
  SetParentBarControl(Window);
  if (!Window->IsSubMenu()) Entry->Repaint();
  Animate = Animated;
  Show();
  // Show runs callbacks and dispatches messages, so the owner window may be gone or may have
  // rebuilt its item controls. Both are checked before the entry is touched again.
  if (IsLiveBarControl(Window) && Window->HasItemControl(Entry) && Window->Painter()->RedrawsOnDropDown())
    Entry->Repaint();
}

void TkwBarSubMenuControl::Show() {
  // The popup callbacks come first, since they may change the links that are about to be measured,
  // or close the menu altogether.
  DoPopup();
  if (!IsLiveBarControl(this)) return;
  // Placed between the callbacks and the window's creation: it counts the visible links that the
  // callbacks left, and CreateWnd reads the Animate flag it settles.
  SettleAnimation();
  HandleNeeded();
  if (!IsLiveBarControl(this)) return;
  if (FadesIn()) {
    FadeIn();
  } else {
    UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    // While the worker is running it shows the window itself with its first small frame; showing
    // it here would flash the full size.
    if (!IsAnimating()) flags |= SWP_SHOWWINDOW;
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, flags);
    DispatchPaintMessages();
  }
}

void TkwBarSubMenuControl::ShowPopup(const TkwPopupRequest& Request) {
  // The window is made by the base's SetVisible: its CreateWnd prepares the worker with the kind
  // settled here, and the showing that follows fades it in or leaves it to the worker.
  Animate = Request.AllowAnimation;
  SettleAnimation();
  // Tells CMShowingChanged to fade the window in instead of letting the base class show it.
  FFadePending = Request.AllowAnimation && FadesIn();
  TCustomkwBarControl::ShowPopup(Request);
  // Its OnPopup may have closed it.
  if (IsLiveBarControl(this)) FFadePending = false;
}

void TkwBarSubMenuControl::SettleAnimation() {
  TkwBarManager* manager = GetBarManager();
  // The kind comes from the root control's manager, so sub-menus follow the bar or popup they were
  // opened from even if their own manager differs.
  auto* root = GetRootBarControl(this);
  TkwBarManager* rootManager = root ? root->GetBarManager() : manager;
  FAnimationKind = rootManager ? rootManager->MenuAnimations() : maNone;
  if (FAnimationKind == maRandom) {
    int n = std::rand() % 100;
    // n runs from 0 to 99: 0 to 32 unfolds, 33 to 65 slides and 66 to 99 fades. A value of 50, for
    // example, gives a slide.
    FAnimationKind = n < 33 ? maUnfold : n < 66 ? maSlide : maFade;
  }
  TkwBarItemLinks* links = ItemLinks();
  bool visibleLinks = links && links->GetVisibleItemCount() > 0;
  // Animate stays true only for the kinds that the worker thread draws. Fading goes through
  // AnimateWindow instead, and a menu that is empty or being customized opens at once.
  Animate = Animate && FAnimationKind != maNone && FAnimationKind != maFade && visibleLinks && !IsCustomizing();
}

bool TkwBarSubMenuControl::FadesIn() const {
  // AnimateWindow is looked up at run time. Where it is absent a fading menu takes the plain path
  // in Show, because SettleAnimation has cleared Animate for this kind as well.
  return FAnimationKind == maFade && LateUser32().AnimateWindow && !IsCustomizing();
}

void TkwBarSubMenuControl::FadeIn() {
  DispatchPaintMessages();
  LateUser32().AnimateWindow(Handle(), 150, AW_BLEND);
  // The messages dispatched above can close the menu, so it is asked for again before the whole
  // client area is queued for a normal repaint.
  if (IsLiveBarControl(this) && HandleAllocated()) Invalidate();
}

// Deletes the object, so the caller must not use the menu afterwards. FClosing stops a second
// entry, since DestroyHandle leads to the close-up callbacks, which could ask to close again and
// cause a double delete. FLock turns painting and rebuilding into no-ops meanwhile.
void TkwBarSubMenuControl::CloseAndFree() {
  if (FClosing) return;
  FClosing = true;
  FLock = true;
  if (HandleAllocated()) DestroyHandle();
  delete this;
}

void TkwBarSubMenuControl::DoCloseUp() {
  if (IkwMenuOwner* owner = MenuOwner()) owner->MenuCloseUp();
  if (OnCloseUp) OnCloseUp(this);
}

void TkwBarSubMenuControl::DoPopup() {
  if (IkwMenuOwner* owner = MenuOwner()) owner->MenuPopup();
  if (OnPopup) OnPopup(this);
}

// --- Metrics -----------------------------------------------------------------------------------------

void TkwBarSubMenuControl::CalcDrawingConsts() {
  TCustomkwBarControl::CalcDrawingConsts();
  int row = RowUnit();
  Painter()->CalcMenuMetrics(this, row, FMenuArrowWidth, FExpandArrowHeight, FGlyphScaleBase);
  SetRowUnitForMenu(row);
}

HFONT TkwBarSubMenuControl::GetFont() const {
  // Taken from the live parent, which asks its own parent in turn, so a chain of menus shares one
  // font.
  if (auto* parent = ParentControl(); parent && IsLiveBarControl(parent)) return parent->GetFont();
  return TCustomkwBarControl::GetFont();
}

void TkwBarSubMenuControl::UpdateFont() {
  TOwnedFont font(CloneFontHandle(GetFont()));
  // Release hands the cloned handle to the font object; without it the local owner would delete
  // the font on leaving.
  Font()->SetHandle(font.Release());
}

bool TkwBarSubMenuControl::CanCustomizeItems() const {
  if (TCustomkwBarControl::CanCustomizeItems()) return true;
  IkwMenuOwner* owner = MenuOwner();
  return IsCustomizing() && owner && owner->MenuAllowsCustomizing();
}

bool TkwBarSubMenuControl::IsShadowVisible() const { return !IsAnimating() && TCustomkwBarControl::IsShadowVisible(); }

TRect TkwBarSubMenuControl::GetItemDrawRect(const TkwBarItemControl* Control, bool WithGroup) const {
  TRect r = GetItemRect(Control);
  if (r.IsEmpty() || !Control->Link()) return r;
  int index = Control->Link()->GetShownIndex();
  // Reaches up over the separator that CalcItemsPositions leaves above the row, so that
  // invalidating the item also redraws it. The top row has no separator.
  if (WithGroup && Control->Link()->BeginGroup() && index > FTopIndex) r.Top -= GetBeginGroupSize();
  if (Control->RecentBlockEdge) r.Top -= 1;
  return r;
}

int TkwBarSubMenuControl::GetSideBarWidth() const {
  IkwMenuOwner* owner = MenuOwner();
  return owner ? std::max(owner->MenuBarSize(), 0) : 0;
}

TBitmap* TkwBarSubMenuControl::GetSideBarBitmap() const {
  IkwMenuOwner* owner = MenuOwner();
  // The owner's own picture wins over the manager's. The result may be null or an empty bitmap,
  // and NeedsDoubleBuffer tests for both.
  if (owner && owner->MenuBackground() && !owner->MenuBackground()->Empty()) return owner->MenuBackground();
  TkwBarManager* manager = GetBarManager();
  return manager ? manager->Backgrounds()->SubMenu() : nullptr;
}

int TkwBarSubMenuControl::GetGlyphBandWidth() const {
  int width = GetSideBarWidth() + RowUnit() + 2;
  Painter()->AdjustMenuGlyphColumnWidth(width);
  return width;
}

int TkwBarSubMenuControl::GetCheckBandWidth() const {
  if (!IsQuickCustomizingMenu()) return 0;
  int width = RowUnit();
  Painter()->AdjustMenuGlyphColumnWidth(width);
  return width;
}

int TkwBarSubMenuControl::GetDetachStripHeight() {
  SIZE extent{};
  TWindowDC screen;
  TOwnedFont font(CloneFontHandle(GetFont()));
  TSelectedObject selected(screen, font);
  GetTextExtentPoint32A(screen, "Qq", 2, &extent);
  // Half the text height, raised to an odd number: 16 gives 8 and then 9, while 14 gives 7 and
  // stays. An odd height has one exact middle row.
  int half = extent.cy / 2;
  return half % 2 == 0 ? half + 1 : half;
}

bool TkwBarSubMenuControl::IsDetachable() const {
  IkwMenuOwner* owner = MenuOwner();
  return owner && owner->MenuDetachable();
}

// Stricter than IsDetachable, which only decides whether the strip is there: a menu opened from
// the very bar it would tear off into cannot be torn off again.
bool TkwBarSubMenuControl::CanDetach() const {
  IkwMenuOwner* owner = MenuOwner();
  if (!owner || !owner->MenuDetachable() || !owner->MenuDetachingBar()) return false;
  TkwBarWindow* root = GetRootBarControl(const_cast<TkwBarSubMenuControl*>(this));
  return !root || root->Bar() != owner->MenuDetachingBar();
}

bool TkwBarSubMenuControl::NeedsDoubleBuffer() const {
  TBitmap* bitmap = GetSideBarBitmap();
  return bitmap && !bitmap->Empty();
}

bool TkwBarSubMenuControl::MarkExists() const {
  TkwBarManager* manager = GetBarManager();
  TkwBarItemLinks* links = ItemLinks();
  // True while links are held back: with 12 visible and 8 shown the expand arrow is needed, and
  // once all are shown the counts match and it goes away.
  return manager && manager->UsesRecentItemsFirst() && links &&
         links->GetShownItemCount() < links->GetVisibleItemCount();
}

// --- Layout ------------------------------------------------------------------------------------------

void TkwBarSubMenuControl::CalcItemsPositions(TSize* Size) {
  // Works in two modes. With Size it measures all shown rows from index 0, without a height limit,
  // and leaves no rectangles behind. Without Size it lays rows out from FTopIndex until the next
  // one would pass the limit.
  TkwBarItemLinks* links = ItemLinks();
  if (!links) return;
  // Rows that the loop does not reach must be left empty, because GetVisibleCount and
  // LastVisibleRow take an empty rectangle to mean "not on screen".
  links->ClearItemRects();
  TkwBarManager* manager = GetBarManager();
  const TkwBarItemControlPainter* painter = Painter();
  int recent = links->CalcRecentItemCount();
  if (recent < 0) recent = links->GetVisibleItemCount();
  bool marking = manager && manager->UsesRecentItemsFirst() && MenuChainExpanded();
  int offset = 0;
  TRect start;
  int limit;
  painter->GetMenuItemsArea(this, Size ? &offset : nullptr, start, limit);
  int top = start.Top;
  int widest = 0;
  bool previousRare = false;
  int first = Size ? 0 : FTopIndex;
  for (int i = first; i < links->GetShownItemCount(); ++i) {
    TkwBarItemLink* link = links->GetShownItem(i);
    if (!link->Control()) link->CreateItemControl();
    TkwBarItemControl* control = link->Control();
    if (!control) continue;
    control->ExpandedOnly = marking && link->GetRecentIndex() >= recent;
    // Marks the first row of each rarely used run. A run that starts on the first row has no
    // boundary above it, unless the tear-off strip is there.
    control->RecentBlockEdge = control->ExpandedOnly && !previousRare && (i > first || IsDetachable());
    previousRare = control->ExpandedOnly;
    if (control->RecentBlockEdge && painter->MarksRarelyUsedBoundary()) top += 1;
    // In a scrolled menu the up arrow covers the first row, so the second is the first one seen
    // and gets no separator above it. RepaintItem makes the same exception, and the two have to
    // agree.
    if (link->BeginGroup() && i > first && !(i == first + 1 && !Size && CanScrollUp())) top += GetBeginGroupSize();
    int height = control->GetHeight();
    // The first row is kept even when it is too tall, so a tiny window still has a row. With a
    // start of 0, a limit of 100 and rows of 22, four rows end at 88 and the fifth, ending at 110,
    // stops the loop.
    if (!Size && top + height > limit && i > first) break;
    link->ItemRect = TRect(start.Left, top, start.Right, top + height);
    top += height;
    // Only the menu's measuring needs the widths, which take measuring the texts.
    if (Size) widest = std::max(widest, control->GetWidth());
  }
  if (Size) {
    *Size = TSize{widest, top};
    // The measured rectangles ignore scrolling and the real client area, so they must not be
    // mistaken for a layout.
    links->ClearItemRects();
  }
}

void TkwBarSubMenuControl::CalcPosition(bool& FlippedHorizontally, bool& FlippedVertically) {
  FlippedHorizontally = FlippedVertically = false;
  TSize content;
  CalcItemsPositions(&content);
  TSize size;
  Painter()->CalcMenuSize(this, size, content);
  int width = size.cx, height = size.cy;
  int left = FRequestedLeft, top = FRequestedTop;
  // The work area of the monitor at the requested point, so the menu stays on that monitor and
  // clear of the taskbar.
  TRect area = GetMonitorWorkArea(TPoint(left, top));
  // 1. Past the right edge.
  if (left + width > area.Right) {
    // Without an owner width there is no entry to flip across, so the menu only slides back. With
    // one it flips if the far side has more room: for an area from 0 to 1000, left 900, owner 100
    // and width 200, the 100 on the right loses to 800, and left becomes 600.
    if (OwnerWidth == 0) {
      left = area.Right - width;
    } else if (area.Right - left < left - OwnerWidth - area.Left) {
      left = left - OwnerWidth - width;
      FlippedHorizontally = true;
    }
  }
  // 2. Before the left edge.
  if (left < area.Left) {
    if (OwnerWidth == 0) {
      left = area.Left;
    } else if (!OpensRightwards) {
      // A menu that opens leftwards jumps to the right of its entry: left -50, width 200 and owner
      // width 100 give 250, taken if the room beyond it exceeds the 50 cut off on the left.
      int flipped = left + width + OwnerWidth;
      if (area.Right - flipped > area.Left - left) {
        left = flipped;
        FlippedHorizontally = true;
      }
    }
  }
  // 3. Clamped into the area.
  if (left + width > area.Right) left = area.Right - width;
  // Comes after the right-edge clamp, so for a menu wider than the area the left edge wins and the
  // start of the captions stays visible.
  if (left < area.Left) left = area.Left;
  // 4. Past the bottom.
  if (top + height > area.Bottom) {
    // Below a bar entry, the side with more room wins. With a bottom of 700, top 600, owner height
    // 20 and height 300, there are 100 below and 580 above, so top becomes 280. Otherwise the
    // height is cut to what is left, and the rows scroll.
    if (OwnerHeight > 0) {
      int below = area.Bottom - top;
      int above = top - OwnerHeight - area.Top;
      if (below < above) {
        top = top - OwnerHeight - height;
        FlippedVertically = true;
      } else {
        height = below;
      }
    } else if (OwnerWidth > 0 || top - height < area.Top) {
      // A menu beside its entry, or one with too little room above the point, is pushed up until
      // its bottom touches the area.
      top = area.Bottom - height;
    } else {
      // A free popup opens upwards instead, with its bottom edge at the requested point.
      top -= height;
      FlippedVertically = true;
    }
  }
  // 5. Above the top.
  if (top < area.Top) {
    if (OpensDownwards) {
      int overlap = area.Top - top;
      top = area.Top;
      // A flipped menu loses just the part that stuck out, which keeps its bottom edge at the
      // owner: top -40 and height 640 become 0 and 600. One that was not flipped is limited to the
      // area's height.
      height = FlippedVertically ? height - overlap : std::min(height, area.Bottom - top);
    } else if (OwnerHeight > 0) {
      int flipped = top + height + OwnerHeight;
      if (area.Bottom - flipped > area.Top - top) {
        top = flipped;
        FlippedVertically = true;
      }
      height = std::min(height, area.Bottom - top);
    }
  }
  SetBounds(left, top, width, height);
  // Before the window exists, its client area is not known: CreateWnd lays the items out.
  if (HandleAllocated()) CalcItemsPositions(nullptr);
}

int TkwBarSubMenuControl::GetVisibleCount() {
  TkwBarItemLinks* links = ItemLinks();
  int count = 0;
  for (int i = FTopIndex; i < links->GetShownItemCount(); ++i)
    if (!links->GetShownItem(i)->ItemRect.IsEmpty()) ++count;
  return count;
}

bool TkwBarSubMenuControl::CanScrollDown() {
  TkwBarItemLinks* links = ItemLinks();
  // Compares the rows that have a rectangle with those from the top index on: 10 shown, top index
  // 3 and 5 laid out gives 5 < 7, so there is more below.
  return links && GetVisibleCount() < links->GetShownItemCount() - FTopIndex;
}

bool TkwBarSubMenuControl::LastVisibleRow(int& Index) {
  TkwBarItemLinks* links = ItemLinks();
  Index = -1;
  for (int i = FTopIndex; i < links->GetShownItemCount(); ++i)
    if (!links->GetShownItem(i)->ItemRect.IsEmpty()) Index = i;
  return Index >= 0;
}

void TkwBarSubMenuControl::SetTopIndex(int Value) {
  TkwBarItemLinks* links = ItemLinks();
  Value = std::clamp(Value, 0, std::max(links->GetShownItemCount() - 1, 0));
  if (Value == FTopIndex) return;
  FTopIndex = Value;
  // Laid out again before the repaint is queued, because hit tests and the scroll arrows read the
  // rectangles right away.
  CalcItemsPositions(nullptr);
  Invalidate();
}

// The arrows lie over real rows: the up arrow over the top one, the down arrow over the last that
// fits. Those rows cannot be hit and are not painted while their arrow is there.
TRect TkwBarSubMenuControl::GetScrollArrowRect(bool Up) {
  TkwBarItemLinks* links = ItemLinks();
  TRect client = ClientRect();
  if (Up) {
    if (FTopIndex >= links->GetShownItemCount()) return TRect();
    TRect r = links->GetShownItem(FTopIndex)->ItemRect;
    return r;
  }
  int last;
  if (!LastVisibleRow(last)) return TRect();
  TRect r = links->GetShownItem(last)->ItemRect;
  // Stretched to the foot of the menu, less a row for the expand arrow if there is one: a client
  // bottom of 300 and a row unit of 22 give 276.
  r.Bottom = client.Bottom - 2 - (MarkExists() ? RowUnit() : 0);
  return r;
}

TRect TkwBarSubMenuControl::GetExpandArrowRect() {
  TRect client = ClientRect();
  int margin = Painter()->GetMenuExpandButtonMargin(this);
  return TRect(GetSideBarWidth() + margin + 1, client.Bottom - margin - FExpandArrowHeight, client.Right - margin - 1,
               client.Bottom - margin);
}

// In window coordinates, not client ones, since the strip lies in the frame space that
// WMNCCalcSize reserves. Callers have to convert their point first; without a window or a tear-off
// owner the result is empty.
TRect TkwBarSubMenuControl::GetDetachStripRect() {
  if (!IsDetachable() || !HandleAllocated()) return TRect();
  RECT window;
  GetWindowRect(Handle(), &window);
  TRect r(1, 1, window.right - window.left - 1, 1 + Painter()->GetMenuTearOffBarHeight(this) - 1);
  Painter()->AdjustMenuTearOffBarRect(this, r);
  return r;
}

TkwBarItemControl* TkwBarSubMenuControl::HitTestItem(TPoint Point, bool& Outside, bool& FirstHalf, bool& Vertical) {
  bool up;
  if (IsOverScrollArrow(Point, up)) return nullptr;
  if (MarkExists() && GetExpandArrowRect().Contains(Point)) return nullptr;
  return TCustomkwBarControl::HitTestItem(Point, Outside, FirstHalf, Vertical);
}

// Up is set only when the result is true; otherwise the caller's variable is left as it was.
bool TkwBarSubMenuControl::IsOverScrollArrow(TPoint ClientPoint, bool& Up) {
  if (CanScrollUp() && GetScrollArrowRect(true).Contains(ClientPoint)) {
    Up = true;
    return true;
  }
  if (CanScrollDown() && GetScrollArrowRect(false).Contains(ClientPoint)) {
    Up = false;
    return true;
  }
  return false;
}

// --- Container items ---------------------------------------------------------------------------------

void TkwBarSubMenuControl::CreateControls() {
  TkwBarItemLinks* links = ItemLinks();
  // Once per set of controls: the window's creation asks again after the menu measured itself.
  if (links && !IsCustomizing() && !FContainerExpansion && FContainerLinks.empty()) {
    // While this is set RepaintBar returns at once, so changes to the link list cannot tear down
    // the controls in the middle of the walk.
    FContainerExpansion = true;
    try {
      std::vector<IkwContainerItem*> filled;
      for (int i = 0; i < links->GetVisibleItemCount(); ++i) {
        TkwBarItemLink* link = links->GetVisibleItem(i);
        auto* container = dynamic_cast<IkwContainerItem*>(link->Item());
        if (!container) continue;
        int index = link->Index();
        bool first = std::find(filled.begin(), filled.end(), container) == filled.end();
        filled.push_back(container);
        // The position, the link and its recent index are recorded before the container changes
        // the list; DestroyControls needs them to undo the expansion.
        FContainerLinks.push_back({index, link});
        FContainerRecentIndexes.push_back(link->GetRecentIndex());
        container->AddLinks(links, index + 1, link, first);
        if (container->ReplacesOwnLink()) link->SetCollection(nullptr);
        i = -1;  // the visible list changed: walk it again, past the containers already filled
        for (int k = 0; k < links->GetVisibleItemCount(); ++k) {
          auto* other = dynamic_cast<IkwContainerItem*>(links->GetVisibleItem(k)->Item());
          if (!other || std::any_of(FContainerLinks.begin(), FContainerLinks.end(),
                                    [&](const auto& P) { return P.second == links->GetVisibleItem(k); }))
            continue;
          // The loop's increment lands on the next container not yet filled. With A, C1, B, C2,
          // filling C1 with X gives A, C1, X, B, C2; k is 4, so i becomes 3 and then 4. Links
          // already recorded are passed over, so none is filled twice, and if none is left the
          // walk ends.
          i = k - 1;
          break;
        }
        if (i == -1) break;
      }
    } catch (...) {
      FContainerExpansion = false;
      throw;
    }
    FContainerExpansion = false;
  }
  TCustomkwBarControl::CreateControls();
}

void TkwBarSubMenuControl::DestroyControls() {
  // The controls go first, while the links that the containers added still exist.
  TCustomkwBarControl::DestroyControls();
  TkwBarItemLinks* links = ItemLinks();
  if (!links || IsCustomizing() || FContainerLinks.empty()) return;
  FContainerExpansion = true;
  // Undone in reverse order: each index was recorded with the earlier containers' links already in
  // the list, so it holds only while those are still in place.
  for (int k = int(FContainerLinks.size()) - 1; k >= 0; --k) {
    auto [index, link] = FContainerLinks[std::size_t(k)];
    auto* container = dynamic_cast<IkwContainerItem*>(link->Item());
    if (!container) continue;
    // The container's links follow its own, or take its place when it left the menu for them.
    container->RemoveLinks(links, link->Collection() ? index + 1 : index);
    if (!link->Collection()) {
      link->SetCollection(links);
      link->SetIndex(index);
      // Taking the link's place in the menu back is not enough: its rank among the recent items is
      // restored too, or the next collapsed menu could pick other links.
      link->SetRecentIndex(FContainerRecentIndexes[std::size_t(k)]);
    }
    container->MarkForClearing();
  }
  FContainerLinks.clear();
  FContainerRecentIndexes.clear();
  FContainerExpansion = false;
}

// --- Painting ----------------------------------------------------------------------------------------

void TkwBarSubMenuControl::Paint() {
  // During the animation the worker copies from its bitmap, and drawing here would spoil its
  // frames. PrepareAnimation paints that bitmap before it marks the animation as running, so its
  // own call gets through.
  if (IsAnimating() || FLock) return;
  HDC dc = Canvas()->Handle();
  const TkwBarItemControlPainter* painter = Painter();
  TRect client = ClientRect();
  painter->DrawMenuBackground(this, dc, clNone, painter->GetMenuBrush(this), client);
  TRect frame = client;
  painter->DrawMenuItemsFrame(this, dc, GetBackgroundBrush(), frame);
  TkwBarItemLinks* links = ItemLinks();
  // Lets RepaintItem draw at once; outside Paint the same method only invalidates. The catch block
  // has to clear it too, or later repaint requests would draw outside a paint.
  FPaintingItems = true;
  try {
    if (links && links->GetShownItemCount() > 0) {
      CalcItemsPositions(nullptr);
      int last;
      bool any = LastVisibleRow(last);
      // Rows under a scroll arrow are left out: top index 3 and last row 9 with both arrows
      // present paint rows 4 to 8. With nothing laid out, to is -1 and the loop does not run.
      int from = FTopIndex + (CanScrollUp() ? 1 : 0);
      int to = any ? last - (CanScrollDown() ? 1 : 0) : -1;
      for (int i = FTopIndex; i < links->GetShownItemCount(); ++i)
        if (TkwBarItemControl* control = links->GetShownItem(i)->Control()) control->RowEnd = false;
      for (int i = from; i <= to; ++i)
        if (TkwBarItemControl* control = links->GetShownItem(i)->Control()) RepaintItem(control);
      if (to >= 0)
        if (TkwBarItemControl* control = links->GetShownItem(to)->Control()) control->RowEnd = true;
      painter->DrawMenuExtras(this, dc, FTopIndex);
    }
  } catch (...) {
    FPaintingItems = false;
    throw;
  }
  FPaintingItems = false;
  // Removes any clip region left by the rows, which would otherwise cut the side strip.
  SelectClipRgn(dc, nullptr);
  int side = GetSideBarWidth();
  if (side > 0) {
    TRect strip(1, 1, 1 + side, client.Bottom - 1);
    TkwBarManager* manager = GetBarManager();
    if (manager && manager->IsDesigning())
      FillVerticalGradient(Canvas(), strip, 0, 255, 0, 0, 0, 0);
    else if (IkwMenuOwner* owner = MenuOwner())
      owner->PaintMenuBar(Canvas(), strip);
  }
}

void TkwBarSubMenuControl::RepaintItem(TkwBarItemControl* Control) {
  if (FLock || !Control || !Control->Link()) return;
  TkwBarItemLink* link = Control->Link();
  TRect r = link->ItemRect;
  if (r.IsEmpty()) {
    // An item off the screen has no separator area either; an old rectangle must not linger.
    Control->ExtraRect = TRect();
    return;
  }
  // Outside Paint the item's area is only invalidated, separator included, and the next WM_PAINT
  // draws it with the layout valid at that time.
  if (!FPaintingItems || RepaintInProgress()) {
    if (HandleAllocated()) {
      TRect all = GetItemDrawRect(Control, true);
      InvalidateRect(Handle(), AsRECT(all), FALSE);
    }
    return;
  }
  const TkwBarItemControlPainter* painter = Painter();
  HDC dc = Canvas()->Handle();
  HBRUSH brush = GetBackgroundBrush();
  painter->GetMenuItemBrush(this, brush);
  bool rare = Control->ExpandedOnly && !painter->PaintsRarelyUsedItemsItself();
  // Must stay selected while the item is drawn, because on low-colour screens the brush names a
  // palette entry instead of a colour.
  TSelectedPalette palette(dc, rare ? FExpandedOnlyPalette : nullptr, false);
  if (rare && FExpandedOnlyBrush) brush = FExpandedOnlyBrush;
  SetItemBrush(brush);
  int index = link->GetShownIndex();
  bool underScrollArrow = CanScrollUp() && index == FTopIndex + 1;
  if (link->BeginGroup() && index > FTopIndex && !underScrollArrow)
    painter->DrawMenuBeginGroup(this, Control, GetSideBarWidth() == 0, r, dc);
  else
    Control->ExtraRect = TRect();
  painter->DrawMenuItemMargins(this, Control, GetSideBarWidth() == 0, index, r, dc);
  {
    // Restores the clip, font and colours that the item's drawing may change, so that one row does
    // not affect the next.
    TSavedDC saved(dc);
    Control->Draw(r, ilMenu);
  }
  DrawCustomizingFrame(Control);
  SetItemBrush(nullptr);
}

void TkwBarSubMenuControl::DrawBackground(HDC DC, TRect Rect, bool, TColor Color, HBRUSH Brush) {
  Painter()->DrawMenuBackground(this, DC, Color, Brush, Rect);
}

// --- Menu mode, selection, expanding -----------------------------------------------------------------

void TkwBarSubMenuControl::SetActive(bool Value) {
  bool was = IsActive();
  TCustomkwBarControl::SetActive(Value);
  if (!IsLiveBarControl(this)) return;
  // Only the change from inactive to active starts the wait; repeated activation does not begin it
  // anew.
  if (Value && !was) StartFullMenuTimer();
}

// A collapsed menu expands by itself after four seconds, provided the manager allows the delay.
void TkwBarSubMenuControl::StartFullMenuTimer() {
  TkwBarManager* manager = GetBarManager();
  if (manager && manager->UsesRecentItemsFirst() && !MenuChainExpanded() && manager->ShowFullMenusAfterDelay())
    StartExpandTimer(ExpandTimerId, 4000);
}

void TkwBarSubMenuControl::SetSelectedItem(TkwBarItemControl* Control) {
  TCustomkwBarControl::SetSelectedItem(Control);
  if (!IsLiveBarControl(this) || MarkState() != msNormal) return;
  TkwBarManager* manager = GetBarManager();
  // Each new selection starts the waiting over. After four seconds without another one the arrow
  // lights up, and if the pointer rests on it then, SetMarkState starts one more second before the
  // menu expands.
  StopExpandTimer();
  if (manager && manager->UsesRecentItemsFirst() && !MenuChainExpanded() && manager->ShowFullMenusAfterDelay() &&
      MarkExists())
    StartExpandTimer(LightTimerId, 4000);
}

// The lighting and expanding waits share one slot, so starting either cancels the other.
// FExpandTimer holds the running identifier, or 0 if SetTimer failed.
void TkwBarSubMenuControl::StartExpandTimer(UINT_PTR Id, UINT Milliseconds) {
  if (!HandleAllocated()) return;
  StopExpandTimer();
  FExpandTimer = SetTimer(Handle(), Id, Milliseconds, nullptr) ? Id : 0;
}

void TkwBarSubMenuControl::StopExpandTimer() {
  if (FExpandTimer && HandleAllocated()) KillTimer(Handle(), FExpandTimer);
  FExpandTimer = 0;
}

void TkwBarSubMenuControl::KillScrollTimer() {
  if (FScrollTimer && HandleAllocated()) KillTimer(Handle(), ScrollTimerId);
  FScrollTimer = 0;
}

void TkwBarSubMenuControl::SetMarkState(int State) {
  TkwBarManager* manager = GetBarManager();
  if (IsCustomizing() || !manager || !manager->UsesRecentItemsFirst()) return;
  if (State == msHot) {
    auto* editor = dynamic_cast<IkwInPlaceEditor*>(SelectedControl());
    // The arrow does not light while the selected item is being edited in place.
    if (editor && editor->IsEditing()) return;
  }
  if (State == MarkState()) return;
  // Stored before Expand is called, since Expand puts the state back to normal at its end.
  SetMarkStateField(State);
  if (State == msPressed) {
    // Expanding answers the arrow's hint.
    if (!manager->ShowFullMenusAfterDelay()) manager->UpdateHint(false, String());
    if (MarkExists()) Expand();
    return;
  }
  if (HandleAllocated() && MarkExists()) {
    TRect arrow = GetExpandArrowRect();
    InvalidateRect(Handle(), AsRECT(arrow), FALSE);
  }
  if (manager->ShowFullMenusAfterDelay()) {
    StopExpandTimer();
    POINT cursor;
    GetCursorPos(&cursor);
    ::ScreenToClient(Handle(), &cursor);
    if (State == msHot && GetExpandArrowRect().Contains(TPoint(cursor.x, cursor.y)))
      StartExpandTimer(ExpandTimerId, 1000);
  } else if (State == msHot) {
    // The menu does not expand by itself: the lit arrow says how to.
    manager->UpdateHint(true, GetLocalizedResourceString(&kwSExpandMenu));
  } else {
    manager->UpdateHint(false, String());
  }
}

void TkwBarSubMenuControl::Expand() {
  // Set before the window is remade: PrepareWindow reads it to show all links, and
  // CalcItemsPositions to mark the rarely used ones.
  MenuChainExpanded() = true;
  Animate = true;
  FRecreateGuard = true;
  try {
    if (HandleAllocated()) DestroyHandle();
  } catch (...) {
    FRecreateGuard = false;
    throw;
  }
  FRecreateGuard = false;
  SetMarkStateField(msNormal);
  // The old bounds were fitted to the collapsed menu; placing starts again from the requested
  // point, with the larger height.
  SetBounds(FRequestedLeft, FRequestedTop, Width(), Height());
  Show();
}

void TkwBarSubMenuControl::HideAll() {
  if (ParentControl()) {
    TCustomkwBarControl::HideAll();
    return;
  }
  SetChildMenu(nullptr);
  CloseAndFree();
  DispatchPaintMessages();
}

void TkwBarSubMenuControl::RepaintBar() {
  // Covers a closing menu, a link list changing under CreateControls or DestroyControls, and a
  // menu that has no window yet.
  if (FLock || FContainerExpansion || !HandleAllocated()) return;
  TkwBarManager* manager = GetBarManager();
  TkwBarItemLink* parked = nullptr;
  if (IsCustomizing() && manager && manager->SelectedItemControl() &&
      manager->SelectedItemControl()->BarWindow() == this) {
    // The selected control is about to be destroyed, but its link remains. The link is kept, the
    // manager lets go of the control, and the link's new control is selected at the end.
    parked = manager->SelectedItemControl()->Link();
    manager->ForgetSelectedItemControl(manager->SelectedItemControl());
  }
  DestroyControls();
  CreateControls();
  TkwBarItemLinks* links = ItemLinks();
  bool all = !manager || !manager->UsesRecentItemsFirst() || MenuChainExpanded();
  links->SetRecentItemCount(all ? -1 : links->CalcRecentItemCount());
  bool visible = IsWindowVisible(Handle());
  TRect before = BoundsRect();
  int topBefore = FTopIndex;
  bool flippedH, flippedV;
  CalcPosition(flippedH, flippedV);
  // After rows have gone, a scrolled menu may have blank space at its foot. It scrolls back row by
  // row until the last row no longer fits, then undoes that step: from top index 3 with room for
  // one row, 2 fits and 1 does not, so it stays at 2.
  while (CanScrollUp() && !CanScrollDown()) {
    --FTopIndex;
    CalcItemsPositions(nullptr);
    if (CanScrollDown()) {
      ++FTopIndex;
      CalcItemsPositions(nullptr);
      break;
    }
  }
  if (visible) SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  if (topBefore != FTopIndex || !(before == BoundsRect())) CalcItemsPositions(nullptr);
  Invalidate();
  if (parked && parked->Control()) {
    SetSelectedItem(parked->Control());
    if (manager) manager->SetSelectedItemControl(parked->Control());
  }
}

void TkwBarSubMenuControl::ScrollSelectionIntoView() {
  TkwBarItemControl* selected = SelectedControl();
  if (!selected || !selected->Link()) return;
  int index = selected->Link()->GetShownIndex();
  if (index < 0) return;
  bool changed = false;
  if (CanScrollUp() && index <= FTopIndex) {
    // The top row lies under the up arrow, so the selected one is put second: for index 4 the top
    // index becomes 3.
    FTopIndex = std::max(index - 1, 0);
    changed = true;
  }
  CalcItemsPositions(nullptr);
  for (int guard = 0; guard < 1000; ++guard) {
    int last;
    if (!LastVisibleRow(last)) break;
    // The last row is covered by the down arrow if there is one, so it does not count as visible.
    // Row heights differ, hence the one-row steps with a new layout each time; the cap bounds the
    // loop.
    int lastUsable = last - (CanScrollDown() ? 1 : 0);
    if (index <= lastUsable) break;
    ++FTopIndex;
    changed = true;
    CalcItemsPositions(nullptr);
  }
  if (changed) Invalidate();
}

// --- Messages ----------------------------------------------------------------------------------------

void TkwBarSubMenuControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN: WMKeyDown(Message); break;
    case WM_LBUTTONDOWN: WMLButtonDown(Message); break;
    case WM_MOUSEMOVE: WMMouseMove(Message); break;
    case WM_MOUSELEAVE: WMMouseLeave(Message); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: WMRButton(Message); break;
    case WM_NCCALCSIZE: WMNCCalcSize(Message); break;
    case WM_NCHITTEST: WMNCHitTest(Message); break;
    case WM_NCPAINT: WMNCPaint(Message); break;
    case WM_PRINT: WMPrint(Message); break;
    case WM_PRINTCLIENT: WMPrintClient(Message); break;
    case WM_TIMER: WMTimer(Message); break;
    // Claims the arrow keys, Tab and all other keys, so that dialog navigation does not consume
    // them before WMKeyDown.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS; break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); break;
    case WM_PAINT:
      TCustomkwBarControl::Dispatch(Message);
      // The sound's player starts a thread, which would hold the first paint back.
      if (FPopupSoundPending && HandleAllocated()) {
        FPopupSoundPending = false;
        PostMessageA(Handle(), WM_PLAYPOPUPSOUND, 0, 0);
      }
      break;
    case WM_PLAYPOPUPSOUND: PlayMenuSound(0); break;
    default: TCustomkwBarControl::Dispatch(Message); break;
  }
}

void TkwBarSubMenuControl::CMShowingChanged(TMessage& Message) {
  if (Showing() && HandleAllocated()) {
    // The worker shows the window as it grows it; shown now, it would flash at its full size.
    if (IsAnimating()) return;
    if (FFadePending) {
      FFadePending = false;
      FadeIn();
      return;
    }
  }
  TCustomkwBarControl::Dispatch(Message);
}

void TkwBarSubMenuControl::CMFontChanged(TMessage&) {
  TOwnedFont font(CloneFontHandle(GetFont()));
  Canvas()->Font()->SetHandle(font.Release());
  CalcDrawingConsts();
}

void TkwBarSubMenuControl::WMNCCalcSize(TMessage& Message) {
  // LParam starts with the proposed window rectangle in both forms of this message. One pixel goes
  // to the frame on each side, and the strip's height is added at the top: from 100 to 300 with a
  // strip of 7 the client area runs from 108 to 299.
  auto* r = reinterpret_cast<RECT*>(Message.LParam);
  r->left += 1;
  r->top += 1;
  r->right -= 1;
  r->bottom -= 1;
  if (IsDetachable()) r->top += Painter()->GetMenuTearOffBarHeight(this);
  // In a very low window the strip could push the top below the bottom; the client area then
  // becomes empty instead of negative.
  if (r->bottom < r->top) r->bottom = r->top;
  Message.Result = 0;
}

void TkwBarSubMenuControl::WMNCHitTest(TMessage& Message) {
  TCustomkwBarControl::Dispatch(Message);
  if (IsDetachable()) {
    RECT window;
    GetWindowRect(Handle(), &window);
    TPoint point(short(LOWORD(Message.LParam)) - window.left, short(HIWORD(Message.LParam)) - window.top);
    // The strip belongs to the frame, but reported as client area it produces ordinary mouse
    // messages, which WMMouseMove and WMLButtonDown rely on.
    if (GetDetachStripRect().Contains(point)) Message.Result = HTCLIENT;
  }
}

void TkwBarSubMenuControl::WMNCPaint(TMessage&) {
  if (!HandleAllocated()) return;
  TWindowDC dc(Handle(), TWindowDC::WholeWindow);
  RECT window;
  GetWindowRect(Handle(), &window);
  TRect all(0, 0, window.right - window.left, window.bottom - window.top);
  Painter()->DrawMenuFrame(this, dc, all);
}

void TkwBarSubMenuControl::WMPrint(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  RECT window;
  GetWindowRect(Handle(), &window);
  TRect all(0, 0, window.right - window.left, window.bottom - window.top);
  if (Message.LParam & PRF_NONCLIENT) Painter()->DrawMenuFrame(this, dc, all);
  if (Message.LParam & PRF_CLIENT) {
    POINT origin = {0, 0};
    ::ClientToScreen(Handle(), &origin);
    TSavedDC saved(dc);
    // Moves the client drawing inside the frame: with the client area starting at (1, 8) in the
    // window the origin becomes (-1, -8), so that (0, 0) is drawn at (1, 8).
    SetWindowOrgEx(dc, -(origin.x - window.left), -(origin.y - window.top), nullptr);
    TMessage paint{WM_PRINTCLIENT, Message.WParam, PRF_CLIENT, 0};
    WMPrintClient(paint);
  }
}

void TkwBarSubMenuControl::WMPrintClient(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  TCanvasDCScope scope(Canvas(), dc);
  Paint();
}

void TkwBarSubMenuControl::WMTimer(TMessage& Message) {
  switch (Message.WParam) {
    case ScrollTimerId: ScrollTimerTick(); return;
    case LightTimerId:
    case ExpandTimerId:
      // Windows timers repeat, so the timer is stopped first to act once, before SetMarkState may
      // start another or remake the window.
      StopExpandTimer();
      if (Message.WParam == ExpandTimerId)
        SetMarkState(msPressed);
      else if (!ChildMenu())
        SetMarkState(msHot);
      return;
    default: TCustomkwBarControl::Dispatch(Message); return;
  }
}

void TkwBarSubMenuControl::ScrollTimerTick() {
  POINT cursor;
  GetCursorPos(&cursor);
  ::ScreenToClient(Handle(), &cursor);
  bool up;
  bool over = IsOverScrollArrow(TPoint(cursor.x, cursor.y), up);
  if (over && (up ? CanScrollUp() : CanScrollDown())) {
    SetTopIndex(FTopIndex + (up ? -1 : 1));
    return;
  }
  // The pointer has left the arrow or the end is reached. The last position is forgotten and a
  // mouse move is sent, so that the item now under a resting pointer is taken up; during a
  // customizing drag the form gets the message instead.
  KillScrollTimer();
  ResetLastMousePos();
  TkwBarManager* manager = GetBarManager();
  if (manager && manager->DraggingItem && manager->OwnerForm() && manager->OwnerForm()->HandleAllocated())
    PostMessageA(manager->OwnerForm()->Handle(), WM_MOUSEMOVE, 0, 0);
  else
    SendMessageA(Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(cursor.x, cursor.y));
}

void TkwBarSubMenuControl::WMKeyDown(TMessage& Message) {
  StopAnimation();
  WORD original = WORD(Message.WParam);
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  TkwBarItemLinks* links = ItemLinks();
  if (MarkExists()) {
    bool onLast = SelectedControl() && links->GetShownItemCount() > 0 &&
                  SelectedControl()->Link() == links->GetShownItem(links->GetShownItemCount() - 1);
    // In a collapsed menu Ctrl+Down expands it, and so do Down and Tab on the last shown row.
    if ((original == VK_DOWN && ctrl) || ((original == VK_DOWN || original == VK_TAB) && !shift && onLast && !ctrl)) {
      SetMarkState(msPressed);
      if (!IsLiveBarControl(this)) return;
      // The key is sent again to the remade window, so the selection moves on into the revealed
      // rows. With all links shown this branch is not entered a second time.
      if (!ctrl && HandleAllocated()) SendMessageA(Handle(), WM_KEYDOWN, original, Message.LParam);
      return;
    }
  }
  TkwBarItemControl* before = SelectedControl();
  // Asked before the base class handles the key, since that may move the selection to another
  // item.
  bool takes = before && before->WantsKey(original);
  TCustomkwBarControl::WMKeyDown(Message);
  if (!IsLiveBarControl(this)) return;
  if (SelectedControl() != before) ScrollSelectionIntoView();
  if (!GetActiveBarControl() || takes) return;
  TkwBarItemControl* selected = SelectedControl();
  switch (original) {
    case VK_RETURN:
      if (selected) selected->ControlClick(false);
      return;
    case VK_ESCAPE: {
      TCustomkwBarControl* parent = ParentControl();
      // With a parent, the menu closes through the entry that opened it, so the parent keeps its
      // selection; a free popup closes itself.
      if (parent && IsLiveBarControl(parent) && parent->SelectedControl()) {
        if (auto* toolbar = dynamic_cast<TkwBarControl*>(parent)) toolbar->SetMenuOpenedByKeyboard(false);
        parent->SelectedControl()->ControlInactivate(true);
        return;
      }
      if (!parent) CloseAndFree();
      return;
    }
    case VK_LEFT: {
      TCustomkwBarControl* parent = ParentControl();
      if (!parent && FOwnerItemControl) parent = ControlWindow(FOwnerItemControl);
      if (!parent || !IsLiveBarControl(parent) || !parent->SelectedControl()) return;
      if (parent->IsSubMenu()) {
        parent->SelectedControl()->ControlInactivate(true);
        return;
      }
      TkwBarWindow* root = GetRootBarControl(this);
      bool vertical = root && IsVerticalBarControl(root);
      // A horizontal bar gets Left itself to move on to its neighbour, while a vertical bar, where
      // Left leads back to the entry, gets Escape.
      if (parent->HandleAllocated()) SendMessageA(parent->Handle(), WM_KEYDOWN, vertical ? VK_ESCAPE : VK_LEFT, 0);
      return;
    }
    case VK_RIGHT: {
      TkwBarWindow* root = GetRootBarControl(this);
      // Right is handed to the root bar so that its next entry can take over. Under a free popup
      // there is no bar, and nothing happens.
      if (root && root != this && !root->IsSubMenu() && root->HandleAllocated())
        SendMessageA(root->Handle(), WM_KEYDOWN, VK_RIGHT, 0);
      return;
    }
    default: return;
  }
}

void TkwBarSubMenuControl::WMLButtonDown(TMessage& Message) {
  // While the pointer scrolls over an arrow, presses do not count as clicks on the covered row.
  if (FScrollTimer) return;
  TCustomkwBarControl::WMLButtonDown(Message);
  if (!IsLiveBarControl(this) || SwallowNextClick) return;
  StopAnimation();
  TPoint point = SubMenuPointOf(Message);
  if (FDetachStripHot) {
    Detach();
    return;
  }
  if (MarkExists() && GetExpandArrowRect().Contains(point)) {
    // The first press only lights the arrow, and a press on the lit arrow expands the menu.
    // Usually the mouse move has lit it already, so one click is enough.
    if (MarkState() == msHot) {
      SetMarkState(msPressed);
    } else {
      SelectItemIfFree(nullptr);
      if (IsLiveBarControl(this)) SetMarkState(msHot);
    }
  }
}

void TkwBarSubMenuControl::WMMouseMove(TMessage& Message) {
  TPoint point = SubMenuPointOf(Message);
  // Windows also sends mouse moves when a window appears under a resting pointer. Ignoring an
  // unchanged point keeps these from taking the selection away from the keyboard.
  if (IsLastMousePos(point) && !IsAnimating()) {
    // Customizing takes every point as the last one: the base still sees a pressed link dragged.
    if (IsCustomizing()) TCustomkwBarControl::WMMouseMove(Message);
    return;
  }
  StopAnimation();
  bool up;
  if (IsOverScrollArrow(point, up)) {
    // One row every 80 ms; ScrollTimerTick checks the pointer itself and ends the timer.
    if (!FScrollTimer && HandleAllocated()) FScrollTimer = SetTimer(Handle(), ScrollTimerId, 80, nullptr);
    TPoint screen = point;
    ::ClientToScreen(Handle(), AsPOINT(&screen));
    return;
  }
  if (FScrollTimer) {
    KillScrollTimer();
    ResetLastMousePos();
  }
  // While the pointer is over this menu, its owner entry stays selected in the parent.
  if (FOwnerItemControl && ParentControl() && IsLiveBarControl(ParentControl()) &&
      ParentControl()->HasItemControl(FOwnerItemControl))
    ParentControl()->SelectItemIfFree(FOwnerItemControl);
  if (!IsLiveBarControl(this)) return;
  UpdateDetachStrip(point);
  if (MarkExists()) {
    bool over = GetExpandArrowRect().Contains(point);
    if (over && MarkState() == msNormal) SetMarkState(msHot);
    if (!over && MarkState() == msHot) SetMarkState(msNormal);
    if (!IsLiveBarControl(this)) return;
  }
  TCustomkwBarControl::WMMouseMove(Message);
}

void TkwBarSubMenuControl::UpdateDetachStrip(TPoint ClientPoint) {
  if (!IsDetachable()) return;
  RECT window;
  GetWindowRect(Handle(), &window);
  POINT origin = {0, 0};
  ::ClientToScreen(Handle(), &origin);
  // Shifts the client point by the frame offset: with the client area 8 pixels below the window's
  // top, a client y of -5 becomes 3, which is inside the strip.
  TPoint windowPoint(ClientPoint.X + origin.x - window.left, ClientPoint.Y + origin.y - window.top);
  bool hot = GetDetachStripRect().Contains(windowPoint);
  // Only a change goes further, so the hint, the cursor and the frame are not renewed on each
  // mouse move.
  if (hot == FDetachStripHot) return;
  FDetachStripHot = hot;
  Hint = hot ? GetLocalizedResourceString(&kwSDragMenuToFloat) : String();
  if (hot) ::SetCursor(Screen->Cursors(crSizeAll));
  SendMessageA(Handle(), WM_NCPAINT, 1, 0);
}

void TkwBarSubMenuControl::WMMouseLeave(TMessage& Message) {
  if (FDetachStripHot) {
    FDetachStripHot = false;
    if (HandleAllocated()) SendMessageA(Handle(), WM_NCPAINT, 1, 0);
  }
  TCustomkwBarControl::WMMouseLeave(Message);
}

void TkwBarSubMenuControl::WMRButton(TMessage& Message) {
  if (!IsRightButtonAsLeft()) {
    TCustomkwBarControl::Dispatch(Message);
    return;
  }
  TMessage left{Message.Msg == WM_RBUTTONDOWN ? UINT(WM_LBUTTONDOWN) : UINT(WM_LBUTTONUP), Message.WParam,
                Message.LParam, 0};
  // Sent through the full Dispatch, so a right press in a free popup takes the same path as a left
  // one, and its result is handed back.
  Dispatch(left);
  Message.Result = left.Result;
}

// --- Tear-off ---------------------------------------------------------------------------------------

void TkwBarSubMenuControl::Detach() {
  IkwMenuOwner* owner = MenuOwner();
  if (owner) owner->MenuDetaching();
  // The owner's callback may have closed the menu or changed the bar, so both are checked only
  // after it.
  if (!IsLiveBarControl(this) || !CanDetach()) return;
  TkwBar* bar = owner->MenuDetachingBar();
  TkwBarManager* manager = GetBarManager();
  TkwBarItemControl* ownerControl = FOwnerItemControl;
  auto* parent = ParentControl();
  // The capture goes to the parent's window if possible, because tearing off deactivates the owner
  // entry and can destroy this menu. For the same reason the loop below uses only locals and no
  // members.
  HWND captureWindow = parent && parent->HandleAllocated() ? parent->Handle() : Handle();
  RECT window;
  GetWindowRect(Handle(), &window);
  TRect stay = GetDetachStripRect();
  OffsetBy(stay, window.left, window.top);
  // Fifteen pixels of slack around the strip: the bar comes loose only once the pointer has left
  // this zone, so a shaky click does not tear the menu off.
  InflateBy(stay, 15, 15);
  if (manager) manager->DetachingSubMenu = true;
  bool tornOff = false;
  bool released = false;
  SetCapture(captureWindow);
  int caption = Painter()->GetFloatingCaptionHeight();
  MSG msg;
  // Ends by itself if another window takes the capture.
  while (GetCapture() == captureWindow) {
    if (!GetModalLoopMessage(msg)) break;
    if (msg.message == WM_MOUSEMOVE) {
      POINT p;
      GetCursorPos(&p);
      bool inside = stay.Contains(TPoint(p.x, p.y));
      if (!inside && !tornOff) {
        tornOff = true;
        if (ownerControl) ownerControl->ControlInactivate(true);
        if (bar->DockingStyle() != dsNone) bar->SetDockingStyle(dsNone);
        bar->SetFloatLeft(p.x - 100);
        // Half a caption above the pointer, so the pointer holds the new bar by its title: at y
        // 300 with a caption of 16 the top is 292.
        bar->SetFloatTop(p.y - caption / 2);
        bar->SetVisible(true);
      } else if (!inside && tornOff) {
        if (TkwBarWindow* w = bar->GetControl(); w && w->HandleAllocated())
          SetWindowPos(w->Handle(), nullptr, p.x - w->Width() / 2, p.y - caption / 2, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      } else if (inside && tornOff) {
        // Returning to the strip takes the tear-off back: the bar is hidden and the owner entry
        // drops its menu down again.
        bar->SetVisible(false);
        if (ownerControl && IsLiveBarControl(ownerControl->BarWindow())) ownerControl->ControlActivate(true);
        tornOff = false;
        break;
      }
    } else if (msg.message == WM_LBUTTONUP) {
      released = true;
      break;
    } else if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      if (tornOff) bar->SetVisible(false);
      if (ownerControl && IsLiveBarControl(ownerControl->BarWindow())) ownerControl->ControlActivate(true);
      tornOff = false;
      break;
    } else {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  if (GetCapture() == captureWindow) ReleaseCapture();
  if (manager) manager->DetachingSubMenu = false;
  // The menus close only if the button was released with the bar torn off. A plain click on the
  // strip, Escape or a return to the strip leaves them alone.
  if (released && tornOff && manager) manager->HideAllMenus();
}
