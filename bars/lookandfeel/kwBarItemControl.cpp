// This file implements the root of the item controls.
#include "kwBarItemControl.h"

#include "Forms.h"
#include "ScopeGuard.h"
#include "kwBarItem.h"
#include "kwBarManager.h"
#include "kwBarPainter.h"
#include "kwBarUtils.h"
#include "kwBarWindow.h"
#include "kwBars.h"

// Stands between one item link and the bar window that shows it. What it displays is read on
// demand from the link, the item and the manager, with neutral values when one of them is missing.
// The item reports changes here, and the control asks the window to repaint either the whole bar
// or just this item. A click passes from ControlClick to Click, which may close the menus before
// it runs the item's command. As that can destroy the window and this control, the code asks
// IsLiveBarControl and HasItemControl before it goes on.
VELBOR_IMPLEMENT_CLASS(TkwBarItemControl)

TkwBarItemControl::TkwBarItemControl(TkwBarItemLink* ALink)
    : FLink(ALink), FWindow(ALink ? ALink->GetBarControl() : nullptr) {}

TkwBarItemControl::~TkwBarItemControl() {
  TkwBarManager* manager = GetBarManager();
  if (manager) manager->ForgetSelectedItemControl(this);
  // The link may already hold another control, which must not be cleared.
  if (FLink && FLink->Control() == this) FLink->SetControl(nullptr);
  if (FWindow && IsLiveBarControl(FWindow) && FWindow->SelectedControl() == this) {
    bool quiet = !manager || manager->IsDestroying() || manager->IsCustomizing();
    // While the link is still shown on a working bar, the selection is given up the ordinary way.
    // With no manager, or one that is being destroyed or customizing, it is simply cleared.
    if (!quiet && FLink && FLink->GetShownIndex() >= 0)
      FWindow->SelectItemIfFree(nullptr);
    else
      FWindow->ClearSelection();
    // SelectItemIfFree may leave the selection as it was. It must not stay on this control, which
    // is about to be gone.
    if (FWindow->SelectedControl() == this) FWindow->ClearSelection();
  }
}

TkwBarManager* TkwBarItemControl::GetBarManager() const { return FLink ? FLink->GetBarManager() : nullptr; }
TkwBarItem* TkwBarItemControl::GetItem() const { return FLink ? FLink->Item() : nullptr; }

const TkwBarPainter* TkwBarItemControl::GetPainter() const {
  TkwBarManager* manager = GetBarManager();
  return manager ? manager->Painter() : nullptr;
}

void TkwBarItemControl::SetClickState(bool Value) {
  if (Value == FClickState) return;
  FClickState = Value;
  ClickStateChanged();
}

void TkwBarItemControl::Changed() {
  if (FWindow) FWindow->RepaintBar();
}

void TkwBarItemControl::CaptionChanged() {
  // A client-aligned item is not sized by its caption along the bar (see GetWidth), so redrawing
  // it is enough. For others a new caption can change the width, and the whole bar has to be
  // renewed.
  if (GetItem() && GetItem()->Align() == iaClient)
    Repaint();
  else if (FWindow)
    FWindow->RepaintBar();
}

void TkwBarItemControl::EnabledChanged() {
  // A control that becomes disabled gives up the selection before it is redrawn, so it is not
  // painted as selected.
  if (!GetEnabled() && FWindow && FWindow->SelectedControl() == this) FWindow->ClearSelection();
  Repaint();
}

void TkwBarItemControl::ClickStateChanged() {
  // Only the release repaints here; entering the click state draws nothing at this level.
  if (!FClickState) Repaint();
}

void TkwBarItemControl::ShortCutChanged() {
  if (FWindow && FWindow->IsSubMenu()) FWindow->RepaintBar();
}

void TkwBarItemControl::VisibilityChanged() {
  if (FWindow) FWindow->RepaintBar();
}

// Also accepts an item whose manager is marked csAncestor, that is, one that comes from an
// inherited form. While customizing, IsSelectable rejects items of any other manager.
bool TkwBarItemControl::IsOwnManagerItem() const {
  TkwBarItem* item = GetItem();
  TkwBarManager* manager = GetBarManager();
  if (!item || !manager) return false;
  return item->BarManager() == manager ||
         (item->BarManager() && item->BarManager()->ComponentState().Contains(csAncestor));
}

bool TkwBarItemControl::IsSelectable() const {
  if (FWindow && FWindow->IsCustomizing()) return IsOwnManagerItem();
  return true;
}

void TkwBarItemControl::ControlClick(bool ByMouse) {
  if (!GetEnabled()) return;
  BeforeClick(ByMouse);
  // BeforeClick may change what is open, so the click goes on only if the window still lives and
  // still holds this control.
  if (IsLiveBarControl(FWindow) && FWindow->HasItemControl(this)) Click(ByMouse);
}

bool TkwBarItemControl::IsInQuickControl() const {
  return FWindow && IsLiveBarControl(FWindow) && FWindow->InheritsFrom(String("TkwBarQuickControl"));
}

void TkwBarItemControl::Click(bool) {
  // Kept in a local because this object may be freed during the click, after which FWindow could
  // no longer be read.
  TkwBarWindow* window = FWindow;
  // A control whose window is gone has nothing left to click through.
  if (!window || !IsLiveBarControl(window)) return;
  if (IsButtonControl() && window && window->IsSubMenu()) PlayMenuSound(1);
  TkwBarItemLink* recorded = FLink ? FLink->GetOriginalLink() : nullptr;
  // The link's own item is the one clicked: a container's entry records the container's link as
  // its original, but the entry (a list item's button) is what was chosen.
  TkwBarItem* item = FLink && FLink->Item() ? FLink->Item() : recorded ? recorded->Item() : nullptr;
  // Both questions are asked now, since hiding the menus below may free this control.
  bool canClick = CanClick();
  bool closes = ClosesMenusOnClick();
  if (closes) {
    // Marking the links as used is secondary: a failure here is swallowed so that the command
    // still runs. The second test avoids marking the same link twice.
    try {
      if (recorded) recorded->MarkUsed(true);
      if (FLink && FLink != recorded) FLink->MarkUsed(true);
    } catch (...) {
    }
  }
  bool clickState = false;
  // The pressed state is shown on a bar button, but not on a sub-menu entry whose click closes the
  // menus, since that entry is about to disappear.
  if (GetUnclickAfterDoing() && (!closes || !window->IsSubMenu())) {
    SetClickState(true);
    clickState = true;
  }
  if (closes) {
    // The menus close before the command runs, so a dialog it opens does not appear with them
    // still up. From here on the code relies on the locals taken above.
    window->HideAll();
  } else if (!recorded) {
    recorded = FLink;
  }
  if (canClick && item) {
    item->FClickedLink = recorded;
    // ClickedLink is valid only during the click. The guard clears it even if the click throws.
    TScopeGuard forget([&] { item->FClickedLink = nullptr; });
    item->Click();
  }
  // The command may have closed the window and freed this control.
  if (clickState && IsLiveBarControl(window) && window->HasItemControl(this)) {
    try {
      SetClickState(false);
    } catch (...) {
    }
  }
}

bool TkwBarItemControl::IsSelected() const {
  // A disabled control counts as selected when it was reached by keyboard, but not when the mouse
  // selected it.
  return FWindow && FWindow->SelectedControl() == this && (GetEnabled() || !SelectedByMouse);
}

String TkwBarItemControl::GetCaption() const { return FLink ? FLink->GetCaption() : String(); }
bool TkwBarItemControl::GetEnabled() const { return FLink && FLink->Item() && FLink->Item()->Enabled(); }
TBitmap* TkwBarItemControl::GetGlyph() const { return FLink ? FLink->GetGlyph() : nullptr; }
int TkwBarItemControl::GetImageIndex() const { return GetItem() ? GetItem()->GetImageIndex() : -1; }

TCustomImageList* TkwBarItemControl::GetImages() const {
  TkwBarManager* manager = GetBarManager();
  if (!manager) return nullptr;
  // A disabled control uses the disabled images if the manager has them and otherwise falls back
  // to the normal ones.
  return GetEnabled() || !manager->DisabledImages() ? manager->Images() : manager->DisabledImages();
}

String TkwBarItemControl::GetHint() const { return GetItem() ? GetItem()->Hint() : String(); }

TCustomImageList* TkwBarItemControl::GetHotImages() const {
  return GetBarManager() ? GetBarManager()->HotImages() : nullptr;
}

// False for a disabled control whose manager has no disabled images: GetImages then returns the
// normal list, which does not show the state.
bool TkwBarItemControl::HasStateImages() const {
  return (GetBarManager() && GetBarManager()->DisabledImages()) || GetEnabled();
}

TCustomImageList* TkwBarItemControl::GetLargeImages() const {
  TkwBarManager* manager = GetBarManager();
  if (!manager) return nullptr;
  return !GetEnabled() && manager->DisabledLargeImages() ? manager->DisabledLargeImages() : manager->LargeImages();
}

TShortCut TkwBarItemControl::GetShortCut() const { return GetItem() ? GetItem()->ShortCut() : 0; }

bool TkwBarItemControl::CanShowHint() const {
  String hint = GetHint();
  return !hint.empty() && FWindow && !FWindow->IsSubMenu();
}

bool TkwBarItemControl::IsFlatLook() const {
  const TkwBarPainter* painter = GetPainter();
  return painter && painter->IsFlatLook() && FWindow && !FWindow->IsSubMenu();
}

void TkwBarItemControl::Repaint() {
  if (!FWindow || FWindow->IsDestroying()) return;
  FWindow->RepaintItem(this);
}

bool TkwBarItemControl::GetUnclickAfterDoing() const { return GetItem() ? GetItem()->UnclickAfterDoing() : true; }

// The item's alignment counts only if the window can honour it for this control; otherwise the
// control is treated as iaLeft.
TkwBarItemAlign TkwBarItemControl::GetActualAlign() const {
  TkwBarItemAlign align = GetItem() ? GetItem()->Align() : iaLeft;
  return align != iaLeft && FWindow && FWindow->CanAlignItem(this) ? align : iaLeft;
}

// On a vertical bar the height runs along the bar, so a client-aligned item reports its minimum
// there instead of its calculated size. On a rotated bar that minimum is the item's minimum width.
// GetWidth does the same for horizontal bars.
int TkwBarItemControl::GetHeight() {
  if (GetActualAlign() == iaClient && IsVerticalBarControl(FWindow))
    return IsRotatedBarControl(FWindow) ? GetMinWidth() : GetMinHeight();
  return CalcHeight();
}

int TkwBarItemControl::GetWidth() {
  if (GetActualAlign() == iaClient && FWindow && !FWindow->IsSubMenu() && !IsVerticalBarControl(FWindow))
    return GetMinWidth();
  return CalcWidth();
}

bool TkwBarItemControl::IsWindowNotMenu() const { return FWindow && !FWindow->IsSubMenu(); }

bool TkwBarItemControl::HasGlyph() const {
  TBitmap* glyph = GetGlyph();
  return (glyph && !glyph->Empty()) || HasImage();
}

// An image index beyond the end of the list counts as no image, as does -1, which GetImageIndex
// gives without an item.
bool TkwBarItemControl::HasImage() const {
  TCustomImageList* images = GetImages();
  int index = GetImageIndex();
  return images && index >= 0 && index < images->Count();
}

// Reads the cursor and the mouse button at the moment of the call, not from stored state. The
// cursor position is converted because it is compared with ItemRect in the window's client
// coordinates, which takes an allocated handle.
bool TkwBarItemControl::IsPressedUnderMouse() const {
  if (!GetEnabled() || !FWindow || !FLink || !FWindow->HandleAllocated()) return false;
  POINT p;
  GetCursorPos(&p);
  TPoint client = FWindow->ScreenToClient(TPoint(p.x, p.y));
  return FLink->ItemRect.Contains(client) && IsPrimaryMouseButtonDown();
}

// Must be paired with EndMenuBackgroundPaint, or the window would keep this item's ExpandedOnly
// setting for whatever it paints next.
void TkwBarItemControl::BeginMenuBackgroundPaint() {
  if (FWindow && FWindow->IsSubMenu()) FWindow->SetExpandedOnlyPaint(ExpandedOnly);
}

void TkwBarItemControl::EndMenuBackgroundPaint() {
  if (FWindow && FWindow->IsSubMenu()) FWindow->SetExpandedOnlyPaint(false);
}

int TkwBarItemControl::GetGlyphScaleBase() const { return FWindow ? FWindow->GetGlyphScaleBase() : 0; }

bool TkwBarItemControl::WantsDblClick() const {
  TkwBarManager* manager = GetBarManager();
  // At design time every control takes double clicks; otherwise only those with a sub-menu do.
  return (manager && manager->IsDesigning()) || HasSubMenu();
}
