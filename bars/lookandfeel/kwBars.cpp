// This file implements the bars and the manager's collection of bars.
#include "kwBars.h"

#include <algorithm>

#include "Forms.h"
#include "StrUtils.h"
#include "kwBarItem.h"
#include "kwBarManager.h"
#include "kwBarPainter.h"
#include "kwBarUtils.h"
#include "kwBarWindow.h"
#include "kwDockSite.h"

// --- TkwBar -------------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBar)
VELBOR_PUBLISHED(TkwBar,
  Prop("AllowClose", &Self::AllowClose, &Self::SetAllowClose).Default(true),
  Prop("AllowCustomizing", &Self::AllowCustomizing).Default(true),
  Prop("AllowQuickCustomizing", &Self::AllowQuickCustomizing, &Self::SetAllowQuickCustomizing).Default(true),
  Prop("AllowReset", &Self::AllowReset).Default(true),
  Prop("AlphaBlendValue", &Self::AlphaBlendValue, &Self::SetAlphaBlendValue).Default(255),
  Prop("BackgroundBitmap", &Self::BackgroundBitmap, &Self::SetBackgroundBitmap),
  Prop("BorderStyle", &Self::BorderStyle, &Self::SetBorderStyle).Default(bbsSingle),
  Prop("Caption", &Self::Caption, &Self::SetCaption),
  Prop("DockControl", &Self::DockControl, &Self::SetDockControl),
  Prop("DockedDockControl", &Self::DockedDockControl, &Self::SetDockedDockControl),
  Prop("DockedDockingStyle", &Self::DockedDockingStyle, &Self::SetDockedDockingStyle)
      .NoDefault().Stored(&Self::StoresDockedDockingStyle),
  Prop("DockedLeft", &Self::DockedLeft, &Self::SetDockedLeft),
  Prop("DockedTop", &Self::DockedTop, &Self::SetDockedTop),
  Prop("DockingStyle", &Self::DockingStyle, &Self::SetDockingStyle).NoDefault().Stored(&Self::StoresDockingStyle),
  Prop("FloatLeft", &Self::FloatLeft, &Self::SetFloatLeft),
  Prop("FloatTop", &Self::FloatTop, &Self::SetFloatTop),
  Prop("FloatClientWidth", &Self::FloatClientWidth, &Self::SetFloatClientWidth),
  Prop("FloatClientHeight", &Self::FloatClientHeight, &Self::SetFloatClientHeight),
  Prop("Font", &Self::Font, &Self::SetFont).Stored(&Self::UseOwnFont),
  Prop("Hidden", &Self::Hidden, &Self::SetHidden).Default(false),
  Prop("IsMainMenu", &Self::IsMainMenu, &Self::SetIsMainMenu).Default(false),
  Prop("ItemLinks", &Self::ItemLinks, &Self::SetItemLinks),
  Prop("MultiLine", &Self::MultiLine, &Self::SetMultiLine).Default(false),
  Prop("Name", &Self::Name, &Self::SetName),
  Prop("NotDocking", &Self::NotDocking).Default(TkwBarDockingStyles{}),
  Prop("OneOnRow", &Self::OneOnRow),
  Prop("RotateWhenVertical", &Self::RotateWhenVertical, &Self::SetRotateWhenVertical).Default(true),
  Prop("Row", &Self::Row, &Self::SetRow),
  Prop("ShowMark", &Self::ShowMark, &Self::SetShowMark).Default(true),
  Prop("SizeGrip", &Self::SizeGrip, &Self::SetSizeGrip).Default(true),
  Prop("UseOwnFont", &Self::UseOwnFont, &Self::SetUseOwnFont),
  Prop("UseRecentItems", &Self::UseRecentItems, &Self::SetUseRecentItems).Default(true),
  Prop("UseRestSpace", &Self::UseRestSpace, &Self::SetUseRestSpace).Default(false),
  Prop("Visible", &Self::Visible, &Self::SetVisible),
  Prop("WholeRow", &Self::WholeRow, &Self::SetWholeRow))

TkwBar::TkwBar(TCollection* Collection) : TCollectionItem(Collection) {
  TkwBarManager* manager = GetBarManager();
  FBackgroundBitmap = new TBitmap();
  FBackgroundBitmap->OnChange = TNotifyEvent(this, &TkwBar::BackgroundChanged);
  FFont = new TFont();
  // The font is copied before its handler is attached: FontChanged takes a change made outside
  // FSettingOwnFont as a wish for an own font and would switch UseOwnFont on in every new bar.
  if (manager) FFont->Assign(manager->Font());
  FFont->OnChange = TNotifyEvent(this, &TkwBar::FontChanged);
  FItemLinks = new TkwBarItemLinks(manager, this);
  FItemLinks->OwnerNotification = TNotifyEvent(this, &TkwBar::LinksChanged);
  // While the manager loads, adding a bar is neither announced nor counted as a design change.
  if (manager && !manager->IsLoading()) {
    manager->DoBarAdd(this);
    manager->DesignerModified();
  }
}

// The customizing form and the manager hear of the removal first, while the bar still has its
// links and window; the window goes next, then the links, and the font and bitmap last.
TkwBar::~TkwBar() {
  TkwBarManager* manager = GetBarManager();
  bool managerGoing = !manager || manager->IsDestroying();
  if (CustomizingFormHooks().BarRemoved) CustomizingFormHooks().BarRemoved(this);
  if (!managerGoing) {
    manager->DesignerModified();
    manager->DoBarDelete(this);
  }
  // Hide is called directly instead of SetVisible(false), so no visibility change is announced for
  // a bar that is going.
  if (FVisible) {
    FVisible = false;
    Hide();
  }
  // A copy is walked because RemoveDetachingSubItem may change the member list while an item
  // handles its notification.
  std::vector<TkwBarItem*> detaching = FDetachingSubItems;
  for (TkwBarItem* item : detaching) item->BarNotification(this, opRemove);
  // The manager's own pointers to the bar are cleared here; either would dangle once the
  // destructor ends.
  if (manager && manager->FMainMenuBar == this) manager->FMainMenuBar = nullptr;
  if (manager) std::erase(manager->FBarsToShow, this);
  delete FItemLinks;
  // GetControl tests this pointer, so from here on it answers nullptr instead of reading freed
  // links.
  FItemLinks = nullptr;
  delete FFont;
  delete FBackgroundBitmap;
}

TkwBars* TkwBar::GetBars() const { return dynamic_cast<TkwBars*>(Collection()); }

// The result is nullptr for a bar without a collection or in one that is not a TkwBars, which is
// why callers test it.
TkwBarManager* TkwBar::GetBarManager() const {
  TkwBars* bars = GetBars();
  return bars ? bars->BarManager() : nullptr;
}

TkwBarWindow* TkwBar::GetControl() const { return FItemLinks ? FItemLinks->BarControl() : nullptr; }

TkwBarDockingStyle TkwBar::DockedDockingStyle() const {
  return FDockedDockControl ? FDockedDockControl->DockingStyle() : FDockedDockingStyle;
}

// A set dock site decides the style and the stored field counts only without one: with
// FDockingStyle at dsTop and a site docked left, the answer is dsLeft.
TkwBarDockingStyle TkwBar::DockingStyle() const {
  return FDockControl ? FDockControl->DockingStyle() : FDockingStyle;
}

// For a floating bar without a site the result is nullptr, since EdgeDockSite has no site for
// dsNone.
TkwDockSite* TkwBar::GetCurrentDockSite() const {
  if (FDockControl) return FDockControl;
  TkwBars* bars = GetBars();
  return bars ? bars->EdgeDockSite(DockingStyle()) : nullptr;
}

// Docking at a form edge is held as a style with a null FDockControl, so an edge site is first
// turned into nullptr. For a bar at the top edge, ChangeDocking(dsLeft, left edge site) thus ends
// in SetDockingStyle(dsLeft). A free-standing site that differs from the current one goes to
// SetDockControl, which takes the style from the site.
void TkwBar::ChangeDocking(TkwBarDockingStyle Style, TkwDockSite* Site) {
  if (Site && Site->IsEdgeSite()) Site = nullptr;
  if (Style == DockingStyle() || (Site && Site != FDockControl))
    SetDockControl(Site);
  else
    SetDockingStyle(Style);
}

bool TkwBar::IsStatusBarStyle() const { return FBorderStyle == bbsNone && DockingStyle() == dsBottom && FWholeRow; }

// The grip belongs in the form's resizable corner, so the bar must have the status bar look, the
// form must not be maximized, and the window must really reach that corner. Before the window has
// a handle there is nothing to measure and the answer is true.
bool TkwBar::ShowsSizeGrip() const {
  if (!IsStatusBarStyle() || !FSizeGrip) return false;
  TkwBarManager* manager = GetBarManager();
  TCustomForm* form = manager ? manager->OwnerForm() : nullptr;
  if (form && form->WindowState() == wsMaximized) return false;
  TkwBarWindow* window = GetControl();
  if (!window || !window->HandleAllocated()) return true;
  // At each level up to the form, the window's bottom-right corner is its parent's.
  HWND wnd = window->Handle();
  while (wnd) {
    HWND parent = GetParent(wnd);
    // A window without a parent, or without WS_CHILD, is top level: every level below it has
    // passed the corner test, so the walk ends with true.
    if (!parent || !(GetWindowLongA(wnd, GWL_STYLE) & WS_CHILD)) break;
    RECT r, client;
    GetWindowRect(wnd, &r);
    GetClientRect(parent, &client);
    POINT corner = {client.right, client.bottom};
    // The parent's client corner is turned into screen coordinates because GetWindowRect answers
    // in those. The match must be exact: one pixel of space below or to the right of the bar means
    // no grip.
    ClientToScreen(parent, &corner);
    if (r.right != corner.x || r.bottom != corner.y) return false;
    TWinControl* control = FindControl(parent);
    auto* parentForm = dynamic_cast<TCustomForm*>(control);
    // The walk stops at a top-level form or an MDI child. An MDI child has a parent window too,
    // but the grip concerns the child's own corner, not the main form's.
    if (parentForm && (!GetParent(parent) || parentForm->FormStyle() == fsMDIChild)) break;
    wnd = parent;
  }
  return true;
}

// Style is the docking asked about, which may differ from the bar's present one, so sizes can be
// worked out before a move. IsStatusBarStyle, used for borderless bars, still looks at the present
// docking.
int TkwBar::GetNonClientWidth(TkwBarDockingStyle Style) const {
  TkwBarManager* manager = GetBarManager();
  const TkwBarPainter* painter = manager ? manager->Painter() : BaseBarPainter();
  if (Style == dsNone) return 2 * painter->GetSizingBorderWidth() + 2 * painter->GetBorderWidth();
  if (FBorderStyle == bbsNone) return IsStatusBarStyle() ? painter->GetSizeGripSize(manager).cx : 0;
  TRect borders = painter->GetBarDockedBorderRect(this, Style);
  int width = borders.Left + borders.Right;
  // The grip takes width on a horizontal bar and height on a vertical one. With left and right
  // borders of 2 each and a grip of 7, the result is 11 at the top or bottom and 4 at the left or
  // right.
  if ((Style == dsTop || Style == dsBottom) && manager) width += manager->GripSize();
  return width;
}

// Counterpart of GetNonClientWidth; a floating bar also has its caption here, and the grip counts
// for bars docked left or right.
int TkwBar::GetNonClientHeight(TkwBarDockingStyle Style) const {
  TkwBarManager* manager = GetBarManager();
  const TkwBarPainter* painter = manager ? manager->Painter() : BaseBarPainter();
  if (Style == dsNone)
    return 2 * painter->GetSizingBorderHeight() + 2 * painter->GetBorderWidth() + painter->GetFloatingCaptionHeight();
  if (FBorderStyle == bbsNone) return IsStatusBarStyle() ? painter->GetSizeGripSize(manager).cy : 0;
  TRect borders = painter->GetBarDockedBorderRect(this, Style);
  int height = borders.Top + borders.Bottom;
  if ((Style == dsLeft || Style == dsRight) && manager) height += manager->GripSize();
  return height;
}

// --- Showing and hiding --------------------------------------------------------------------------

void TkwBar::SetVisible(bool Value) {
  TkwBarManager* manager = GetBarManager();
  if (Value && manager && manager->IsDestroying()) return;
  // The bar's links and docking may not be read yet, so the value waits in PendingVisible until
  // ApplyPendingState.
  if (manager && manager->IsLoading()) {
    PendingVisible = Value;
    return;
  }
  // After WindowDestroyed FVisible is already false: a further SetVisible(false) ends here and
  // leaves the pending notice alone, while SetVisible(true) goes on and cancels it below.
  if (Value == FVisible) return;
  HiddenBecauseEmpty = false;
  FVisible = Value;
  FHiddenUntold = false;
  if (Value)
    Show();
  else
    Hide();
  // Listeners are told last, when the window already matches the new state.
  VisibleChanged();
}

void TkwBar::VisibleChanged() {
  TkwBarManager* manager = GetBarManager();
  if (manager && !manager->IsDestroying()) manager->DoBarVisibleChange(this);
  if (CustomizingFormHooks().BarChanged) CustomizingFormHooks().BarChanged(this);
  TkwBars* bars = GetBars();
  // Busy holds back only the design change; the manager's event and the customizing form's hook
  // above run regardless.
  if (manager && bars && !bars->Busy) manager->DesignerModified();
}

void TkwBar::WindowDestroyed() {
  // A bar already marked hidden, as SetVisible(false) does before it calls Hide, needs no second
  // hiding.
  if (!FVisible) return;
  // This tells Hide not to take a position from the window, and Show to free the old window object
  // before it makes a new one.
  FWindowLost = true;
  HiddenBecauseEmpty = false;
  FVisible = false;
  // The window's message is still being handled: a handler must not show the bar (freeing that
  // window) from inside it.
  FHiddenUntold = true;
  if (TkwBarManager* manager = GetBarManager()) manager->TellLostBarsLater();
}

void TkwBar::Hide() {
  // Frees the window but leaves FVisible alone, so callers can use Hide followed by Show to
  // rebuild the window of a bar that stays visible. Without a window it does nothing.
  TkwBarWindow* window = GetControl();
  if (!window) return;
  // A window without a handle has kept its last place in the bar.
  if (!FWindowLost) window->StorePositionInBar();
  FWindowLost = false;
  // The site gives up the window while the object still exists; freeing it first would leave the
  // site with a dangling pointer.
  if (TkwDockSite* site = window->DockSite()) site->UndockBarWindow(window);
  FDestroyingWindow = true;
  // The links drop the window before it is deleted, so GetControl answers nullptr to code that
  // runs during its destruction.
  FItemLinks->SetBarControl(nullptr);
  delete window;
  FDestroyingWindow = false;
}

void TkwBar::Show() {
  // Makes a new window and places it from the bar's stored state. FVisible is not touched: the
  // caller has set it already.
  TkwBarManager* manager = GetBarManager();
  TkwBars* bars = GetBars();
  if (!manager || !bars) return;
  // The window lost with the form's goes first: the bar shows in a new one.
  if (FWindowLost) Hide();
  FItemLinks->CreateBarControl();
  TkwBarWindow* window = GetControl();
  if (!window) return;
  TkwBarDockingStyle style = DockingStyle();
  if (style != dsNone) {
    TkwDockSite* site = GetCurrentDockSite();
    if (!site) return;
    window->SetDockingStyle(style);
    window->SetDockSite(site);
    // The docked position is relative to the site, while docking takes a screen point. For a site
    // whose client area starts at (100, 50), a docked position of (20, 0) becomes (120, 50).
    TPoint point = site->ClientToScreen(TPoint(FDockedLeft, FDockedTop));
    bars->DockBarControl(window, style, FDockControl, point);
    window->Show();
    return;
  }
  window->SetDockingStyle(dsNone);
  // The size comes from the window's own calculation and only the position from the bar, in screen
  // coordinates.
  TSize size = window->CalcFloatingSize();
  window->SetBounds(FFloatLeft, FFloatTop, size.cx, size.cy);
  TCustomForm* form = manager->OwnerForm();
  // The window exists and has its place, but stays unshown as long as the owner form is not
  // visible.
  if (!form || !form->Visible()) return;
  bool formActive = form->HandleAllocated() && GetActiveWindow() == form->Handle();
  bool mdiChildActive = false;
  // An MDI child is never the active window itself; Windows reports the main form. The child
  // counts as active when the main form is, and this form is its active child.
  if (form->FormStyle() == fsMDIChild) {
    TCustomForm* main = Application->MainForm();
    mdiChildActive = main && main->HandleAllocated() && GetActiveWindow() == main->Handle() &&
                     main->ActiveMDIChild() == form;
  }
  // With HideFloatingBarsWhenInactive set, a floating bar appears only while its form is active or
  // the user is customizing.
  if (!manager->HideFloatingBarsWhenInactive() || formActive || mdiChildActive || manager->IsRunTimeCustomizing())
    window->Show();
}

void TkwBar::RebuildWindow() {
  // Under the update lock the request is dropped, not queued; SetUpdateLock(false) makes up for it
  // with one repaint.
  if (TkwBarWindow* window = GetControl(); window && !FUpdateLock) window->RepaintBar();
}

void TkwBar::SetUpdateLock(bool Value) {
  if (Value == FUpdateLock) return;
  FUpdateLock = Value;
  if (!Value) RebuildWindow();
}

void TkwBar::ApplyPendingState() {
  // This must run after the manager has finished loading: before that, the setters below would put
  // their values back into the pending fields, which are then cleared. A pending site goes before
  // a pending style because the site brings its own style. Visible comes last, so the window is
  // made once, in its final place.
  FItemLinks->ApplyLoadedState(true);
  if (HasPendingDockControl && PendingDockControl)
    SetDockControl(PendingDockControl);
  else if (HasPendingDockingStyle)
    SetDockingStyle(PendingDockingStyle);
  HasPendingDockControl = false;
  HasPendingDockingStyle = false;
  PendingDockControl = nullptr;
  // A design copy (read to reset bars) only holds values: its bars never show.
  if (TkwBarManager::ReadingDesignCopy)
    FVisible = PendingVisible;
  else
    SetVisible(PendingVisible);
  // CanReset requires this mark, so a bar that never passed through here cannot be reset.
  FromResource = true;
}

// --- Docking --------------------------------------------------------------------------------------

void TkwBar::SetDockControl(TkwDockSite* Value) {
  TkwBarManager* manager = GetBarManager();
  // A site of another manager is refused without any notice.
  if (Value && Value->BarManager() != manager) return;
  if (Value == FDockControl) return;
  if (manager && manager->IsLoading()) {
    PendingDockControl = Value;
    HasPendingDockControl = true;
    return;
  }
  bool hidden = false;
  TkwBarWindow* window = GetControl();
  if (!FChangingDocking && window) {
    bool freeStanding = FDockControl && !FDockControl->IsEdgeSite();
    // The window is freed and made again when it has to move to another site. It goes before
    // FDockControl changes, so Hide still stores the position that belongs to the old place.
    if (Value != window->DockSite() || (!Value && freeStanding)) {
      Hide();
      hidden = true;
    }
  }
  // The style is read before the site changes, because DockingStyle asks the site. A bar leaving a
  // free-standing site docked left for nullptr keeps dsLeft, and Show then puts it into the left
  // edge site.
  TkwBarDockingStyle oldStyle = DockingStyle();
  FDockControl = Value;
  // Back to the starting value of -1: a count worked out for the old place need not hold in the
  // new one.
  FItemLinks->SetRecentItemCount(-1);
  FChangingDocking = true;
  FDockingStyle = Value ? Value->DockingStyle() : oldStyle;
  FChangingDocking = false;
  // FVisible is tested again, since hiding the window runs other code that may have hidden the
  // bar.
  if (hidden && FVisible) Show();
  if (manager) manager->DoBarDockingStyleChange(this);
}

void TkwBar::SetDockingStyle(TkwBarDockingStyle Value) {
  TkwBarManager* manager = GetBarManager();
  if (manager && manager->IsLoading()) {
    PendingDockingStyle = Value;
    HasPendingDockingStyle = true;
    return;
  }
  // An equal style is still a change while a dock site is set, since the call also takes the bar
  // out of that site.
  if (Value == DockingStyle() && !FDockControl) return;
  bool hidden = false;
  TkwBarWindow* window = GetControl();
  if (!FChangingDocking && window && window->DockingStyle() != Value) {
    Hide();
    hidden = true;
  }
  FDockingStyle = Value;
  FChangingDocking = true;
  // Clearing the site makes the style stored above count, since DockingStyle prefers a site. Both
  // must be done before Show asks for the style.
  FDockControl = nullptr;
  FChangingDocking = false;
  FItemLinks->SetRecentItemCount(-1);
  if (hidden && FVisible) Show();
  if (manager) manager->DoBarDockingStyleChange(this);
}

// Stores the value and moves no window; like SetDockControl it refuses another manager's site.
void TkwBar::SetDockedDockControl(TkwDockSite* Value) {
  TkwBarManager* manager = GetBarManager();
  if (Value && Value->BarManager() != manager) return;
  if (Value == FDockedDockControl) return;
  FDockedDockControl = Value;
  if (manager) manager->DesignerModified();
}

void TkwBar::SetDockedDockingStyle(TkwBarDockingStyle Value) {
  if (Value == FDockedDockingStyle) return;
  FDockedDockingStyle = Value;
  if (TkwBarManager* manager = GetBarManager()) manager->DesignerModified();
}

void TkwBar::SetDockedLeft(int Value) {
  // The limit is applied before the comparison, so setting -5 on a bar at 0 is no design change.
  Value = std::max(Value, 0);
  if (Value == FDockedLeft) return;
  FDockedLeft = Value;
  if (TkwBarManager* manager = GetBarManager()) manager->DesignerModified();
}

void TkwBar::SetDockedTop(int Value) {
  Value = std::max(Value, 0);
  if (Value == FDockedTop) return;
  FDockedTop = Value;
  if (TkwBarManager* manager = GetBarManager()) manager->DesignerModified();
}

// Negative values are kept, unlike for the docked position: on Windows, monitors left of or above
// the primary one have negative screen coordinates.
void TkwBar::SetFloatLeft(int Value) {
  if (Value == FFloatLeft) return;
  FFloatLeft = Value;
  if (TkwBarManager* manager = GetBarManager()) manager->DesignerModified();
}

void TkwBar::SetFloatTop(int Value) {
  if (Value == FFloatTop) return;
  FFloatTop = Value;
  if (TkwBarManager* manager = GetBarManager()) manager->DesignerModified();
}

// Only stores the value; an open window keeps its size.
void TkwBar::SetFloatClientWidth(int Value) {
  if (Value == FFloatClientWidth) return;
  FFloatClientWidth = Value;
  if (TkwBarManager* manager = GetBarManager()) manager->DesignerModified();
}

void TkwBar::SetFloatClientHeight(int Value) {
  if (Value == FFloatClientHeight) return;
  FFloatClientHeight = Value;
  if (TkwBarManager* manager = GetBarManager()) manager->DesignerModified();
}

// --- Other properties ---------------------------------------------------------------------------

void TkwBar::SetAllowClose(bool Value) {
  if (Value == FAllowClose) return;
  FAllowClose = Value;
  if (TkwBarWindow* window = GetControl(); window && DockingStyle() == dsNone) RebuildWindow();
}

void TkwBar::SetAllowQuickCustomizing(bool Value) {
  if (Value == FAllowQuickCustomizing) return;
  FAllowQuickCustomizing = Value;
  if (TkwBarManager* manager = GetBarManager(); manager && manager->HasEnhancedStyle()) RebuildWindow();
}

void TkwBar::SetAlphaBlendValue(BYTE Value) {
  if (Value == FAlphaBlendValue) return;
  FAlphaBlendValue = Value;
  // The blending is applied to a floating window that has a handle; otherwise the value is just
  // kept.
  if (TkwBarWindow* window = GetControl(); window && DockingStyle() == dsNone && window->HandleAllocated())
    SetWindowAlphaBlend(window->Handle(), Value);
}

void TkwBar::SetBackgroundBitmap(TBitmap* Value) {
  bool wasEmpty = FBackgroundBitmap->Empty();
  // The handler is off during the copy so that the window refreshes once, by the call below, and
  // not at all when an empty bitmap replaces an empty one.
  FBackgroundBitmap->OnChange = nullptr;
  FBackgroundBitmap->Assign(Value);
  FBackgroundBitmap->OnChange = TNotifyEvent(this, &TkwBar::BackgroundChanged);
  if (!wasEmpty || !FBackgroundBitmap->Empty()) BackgroundChanged(nullptr);
}

void TkwBar::BackgroundChanged(TObject*) {
  if (TkwBarWindow* window = GetControl()) window->RefreshBackground();
}

void TkwBar::SetBorderStyle(TkwBarBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  if (TkwBarWindow* window = GetControl()) window->RefreshMetrics();
}

void TkwBar::SetSizeGrip(bool Value) {
  if (Value == FSizeGrip) return;
  FSizeGrip = Value;
  // Bars without the status bar look have no size grip, so their metrics stay the same.
  if (TkwBarWindow* window = GetControl(); window && IsStatusBarStyle()) window->RefreshMetrics();
}

void TkwBar::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  TkwBarManager* manager = GetBarManager();
  TkwBars* bars = GetBars();
  // Captions are kept unique within the collection: one that another bar has is ignored silently,
  // and the bar keeps its old one.
  if (bars)
    for (int i = 0; i < bars->Count(); ++i)
      if (bars->Items(i) != this && bars->Items(i)->FCaption == Value) return;
  FCaption = Value;
  if (TkwBarWindow* window = GetControl()) window->Invalidate();
  if (CustomizingFormHooks().BarChanged) CustomizingFormHooks().BarChanged(this);
  // A bar without a name takes its first caption as Name. If another bar is already named "Tools",
  // the caption "Tools" gives "Tools1". While loading, the name is left to the stream.
  if (FName.empty() && manager && !manager->IsLoading() && bars) {
    bool taken = false;
    for (int i = 0; i < bars->Count(); ++i) taken = taken || bars->Items(i)->FName == Value;
    FName = taken ? bars->MakeUniqueName(Value) : Value;
  }
  if (manager) manager->DesignerModified();
}

void TkwBar::SetHidden(bool Value) {
  if (Value == FHidden) return;
  FHidden = Value;
  if (TkwBarManager* manager = GetBarManager()) manager->DesignerModified();
}

void TkwBar::SetIsMainMenu(bool Value) {
  if (Value == FIsMainMenu) return;
  TkwBarManager* manager = GetBarManager();
  // The earlier lock state is kept and put back at the end, so the nested call for the old main
  // menu bar does not unlock redrawing too soon.
  bool locked = manager && manager->RedrawLocked();
  if (manager) manager->SetRedrawLocked(true);
  if (Value) {
    // There is one main menu bar at a time. The old one steps down first, since its own call
    // clears FMainMenuBar, which is then set to this bar.
    if (manager && manager->FMainMenuBar && manager->FMainMenuBar != this) manager->FMainMenuBar->SetIsMainMenu(false);
    FIsMainMenu = true;
    if (manager) manager->FMainMenuBar = this;
    FWholeRow = true;
    FMultiLine = true;
  } else {
    FIsMainMenu = false;
    if (manager && manager->FMainMenuBar == this) manager->FMainMenuBar = nullptr;
    FMultiLine = false;
    FWholeRow = false;
  }
  if (manager) manager->SetRedrawLocked(locked);
  if (manager && !manager->IsLoading() && DockingStyle() != dsNone) RebuildWindow();
}

void TkwBar::SetMultiLine(bool Value) {
  if (Value == FMultiLine) return;
  // A main menu bar stays multi-line; SetIsMainMenu changes the field directly when the role ends.
  if (!Value && FIsMainMenu) return;
  FMultiLine = Value;
  if (DockingStyle() != dsNone) RebuildWindow();
}

void TkwBar::SetRotateWhenVertical(bool Value) {
  if (Value == FRotateWhenVertical) return;
  FRotateWhenVertical = Value;
  // The window handles a change of text direction in the same way as a changed font.
  if (TkwBarWindow* window = GetControl()) window->Perform(CM_KWBARFONTCHANGED, 0, 0);
}

void TkwBar::SetShowMark(bool Value) {
  if (Value == FShowMark) return;
  FShowMark = Value;
  RebuildWindow();
}

void TkwBar::SetUseRestSpace(bool Value) {
  if (Value == FUseRestSpace) return;
  FUseRestSpace = Value;
  RebuildWindow();
}

void TkwBar::SetUseRecentItems(bool Value) {
  if (Value == FUseRecentItems) return;
  FUseRecentItems = Value;
  // The links hold their own copy of the setting, and the two must change together.
  FItemLinks->UseRecentItems = Value;
  RebuildWindow();
}

void TkwBar::SetWholeRow(bool Value) {
  if (Value == FWholeRow) return;
  FWholeRow = Value;
  // The whole-row setting takes effect when the bar is docked, so a docked, visible bar is taken
  // out and docked again.
  if (GetControl() && DockingStyle() != dsNone && FVisible) {
    Hide();
    Show();
  }
}

void TkwBar::SetItemLinks(TkwBarItemLinks* Value) { FItemLinks->Assign(Value); }

void TkwBar::LinksChanged(TObject*) {
  if (TkwBarManager* manager = GetBarManager()) manager->DesignerModified();
}

// --- Fonts -----------------------------------------------------------------------------------------

void TkwBar::SetUseOwnFont(bool Value) {
  if (Value == FUseOwnFont) return;
  FUseOwnFont = Value;
  // Copying the manager's font fires FontChanged, which without this flag would see UseOwnFont off
  // and call back here to switch it on.
  FSettingOwnFont = true;
  if (Value) {
    CreateBarFontHandle(FFont, FOwnFontHandle, false);
  } else {
    if (TkwBarManager* manager = GetBarManager()) FFont->Assign(manager->Font());
    // The handle goes before the window updates its font below, so that the window no longer finds
    // an own font.
    FOwnFontHandle.Reset();
  }
  FSettingOwnFont = false;
  if (TkwBarWindow* window = GetControl()) {
    window->UpdateFont();
    window->Perform(CM_KWBARFONTCHANGED, 0, 0);
  }
}

void TkwBar::FontChanged(TObject*) {
  if (!FSettingOwnFont) {
    // Editing Font is enough to give the bar an own font. SetUseOwnFont makes the handle and
    // updates the window, so nothing is left to do here.
    if (!FUseOwnFont) {
      SetUseOwnFont(true);
      return;
    }
    CreateBarFontHandle(FFont, FOwnFontHandle, false);
  }
  if (TkwBarWindow* window = GetControl()) {
    window->UpdateFont();
    window->Perform(CM_KWBARFONTCHANGED, 0, 0);
  }
}

void TkwBar::ManagerFontChanged() {
  TkwBarManager* manager = GetBarManager();
  if (!manager) return;
  if (FUseOwnFont) {
    CreateBarFontHandle(FFont, FOwnFontHandle, false);
  } else {
    // The flag marks this copy as the manager's, so that FontChanged does not turn it into an own
    // font.
    FSettingOwnFont = true;
    FFont->Assign(manager->Font());
    FSettingOwnFont = false;
  }
  if (TkwBarWindow* window = GetControl()) window->UpdateFont();
}

void TkwBar::AddDetachingSubItem(TkwBarItem* Item) {
  // Each item is listed once, so the destructor notifies it once however often it was added.
  if (std::find(FDetachingSubItems.begin(), FDetachingSubItems.end(), Item) == FDetachingSubItems.end())
    FDetachingSubItems.push_back(Item);
}

void TkwBar::RemoveDetachingSubItem(TkwBarItem* Item) {
  FDetachingSubItems.erase(std::remove(FDetachingSubItems.begin(), FDetachingSubItems.end(), Item),
                           FDetachingSubItems.end());
}

void TkwBar::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TkwBar*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  FAllowClose = source->FAllowClose;
  AllowCustomizing = source->AllowCustomizing;
  FAllowQuickCustomizing = source->FAllowQuickCustomizing;
  AllowReset = source->AllowReset;
  // Goes through the uniqueness check: when both bars are in one collection, the source already
  // has the caption and this bar keeps its own.
  SetCaption(source->FCaption);
  SetDockedDockControl(source->FDockedDockControl);
  FDockedDockingStyle = source->FDockedDockingStyle;
  SetDockedLeft(source->FDockedLeft);
  SetDockedTop(source->FDockedTop);
  FFloatLeft = source->FFloatLeft;
  FFloatTop = source->FFloatTop;
  FFloatClientWidth = source->FFloatClientWidth;
  FFloatClientHeight = source->FFloatClientHeight;
  FHidden = source->FHidden;
  SetIsMainMenu(source->FIsMainMenu);
  FItemLinks->Assign(source->FItemLinks);
  NotDocking = source->NotDocking;
  OneOnRow = source->OneOnRow;
  FRotateWhenVertical = source->FRotateWhenVertical;
  SetRow(source->FRow);
  // Copied after SetIsMainMenu, which sets FWholeRow itself and would overwrite the source's
  // value.
  FWholeRow = source->FWholeRow;
  ChangeDocking(source->DockingStyle(), source->FDockControl);
  SetUseRecentItems(source->FUseRecentItems);
  SetUseRestSpace(source->FUseRestSpace);
  // The font is copied under the flag so that the copy alone does not turn UseOwnFont on; the
  // source's setting decides that in the next call, which brings back the manager's font when own
  // fonts go off.
  FSettingOwnFont = true;
  FFont->Assign(source->FFont);
  FSettingOwnFont = false;
  SetUseOwnFont(source->FUseOwnFont);
  // Visible comes last, so a window made now already has the copied docking, position, links and
  // font.
  SetVisible(source->FVisible);
}

// --- TkwBars ------------------------------------------------------------------------------------

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TkwBars)

TkwBars::TkwBars(TkwBarManager* Manager) : TCollection(TkwBar::StaticClass()), FManager(Manager) {
  // The windows library registers the function that makes the sites. Without it all entries stay
  // nullptr, and docking by style alone does nothing.
  const TkwBarWindowClasses& classes = BarWindowClasses();
  if (classes.CreateEdgeDockSite)
    for (TkwBarDockingStyle style : {dsLeft, dsTop, dsRight, dsBottom})
      FEdgeDockSites[style] = classes.CreateEdgeDockSite(Manager, style);
}

TkwBars::~TkwBars() {
  // The bars go while the collection is whole (they call back into it), then the edge sites.
  BeginUpdate();
  while (Count() > 0) delete Items(Count() - 1);
  for (TkwDockSite*& site : FEdgeDockSites) {
    // The entry is cleared before the site is deleted, so code running during its destruction
    // finds no half-destroyed site through EdgeDockSite.
    TkwDockSite* doomed = site;
    site = nullptr;
    delete doomed;
  }
}

// The cast holds because the constructor gives TkwBar to the collection as its item class.
TkwBar* TkwBars::Items(int Index) const { return static_cast<TkwBar*>(TCollection::Items(Index)); }
TkwBar* TkwBars::Add() { return static_cast<TkwBar*>(TCollection::Add()); }
TPersistent* TkwBars::GetOwner() { return FManager; }

TkwDockSite* TkwBars::EdgeDockSite(TkwBarDockingStyle Style) const {
  // The range test keeps dsNone and values beyond dsBottom from being used as an index.
  return Style > dsNone && Style <= dsBottom ? FEdgeDockSites[Style] : nullptr;
}

void TkwBars::ForgetEdgeDockSite(TkwDockSite* Site) {
  // For a site that is freed by someone else: its entry is emptied, so the destructor does not
  // delete it a second time.
  for (TkwDockSite*& site : FEdgeDockSites)
    if (site == Site) site = nullptr;
}

String TkwBars::MakeUniqueName(const String& Base) const {
  // The number is added even when Base itself is free. With "Tools1" and "Tools2" taken the result
  // is "Tools3"; the loop ends because the number of bars is finite.
  for (int n = 1;; ++n) {
    String name = Base + IntToStr(n);
    bool taken = false;
    for (int i = 0; i < Count() && !taken; ++i) taken = Items(i)->Name() == name;
    if (!taken) return name;
  }
}

void TkwBars::DockBarControl(TkwBarWindow* Window, TkwBarDockingStyle Style, TkwDockSite* Site, TPoint ScreenPoint) {
  TkwDockSite* target = Site ? Site : EdgeDockSite(Style);
  if (target) target->DockBarWindow(Window, ScreenPoint);
}

void TkwBars::UndockBarControl(TkwBarWindow* Window, TkwBarDockingStyle Style, TkwDockSite* Site) {
  // The site is chosen as in DockBarControl, so a window leaves the site it was docked in when
  // both calls get the same style and site.
  TkwDockSite* target = Site ? Site : EdgeDockSite(Style);
  if (target) target->UndockBarWindow(Window);
}
