// This file implements the sub-items, the container and list items and their controls.
#include "kwBarSubItem.h"

#include <algorithm>

#include "Forms.h"
#include "ScopeGuard.h"
#include "kwBarControl.h"
#include "kwBarManager.h"
#include "kwBarUtils.h"

// --- TCustomkwBarSubItem ------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TCustomkwBarSubItem)
VELBOR_PUBLISHED(TCustomkwBarSubItem,
  Prop("BarSize", &Self::BarSize, &Self::SetBarSize).Default(0),
  Prop("Detachable", &Self::Detachable, &Self::SetDetachable).Default(false),
  Prop("DetachingBar", &Self::DetachingBar, &Self::SetDetachingBar).Default(-1),
  Prop("Glyph", &Self::Glyph, &Self::SetGlyph),
  Prop("ImageIndex", &Self::ImageIndex, &Self::SetImageIndex).Default(-1).Stored(&Self::IsImageIndexStored),
  Prop("ShowCaption", &Self::ShowCaption, &Self::SetShowCaption).Default(true),
  Prop("OnClick", &Self::OnClick).Stored(&Self::IsOnClickStored),
  Prop("OnDetaching", &Self::OnDetaching),
  Prop("OnPaintBar", &Self::OnPaintBar))

TCustomkwBarSubItem::TCustomkwBarSubItem(TComponent* AOwner) : TkwBarItem(AOwner) {
  // The links are owned by this item and start with the manager known at construction;
  // BarManagerChanged hands them a later one.
  FItemLinks = new TkwBarItemLinks(BarManager(), this);
}

TCustomkwBarSubItem::~TCustomkwBarSubItem() {
  // The detaching bar holds a reference back to this item, so it is told to drop it while the item
  // is still whole. The links go after that.
  SetDetachingBar(-1);
  delete FItemLinks;
  FItemLinks = nullptr;
}

// The bar is kept as a pointer and asked for its index on each call, so no index has to be kept up
// to date here.
int TCustomkwBarSubItem::DetachingBar() const { return FDetachingBar ? FDetachingBar->Index() : -1; }

// An index outside the manager's bars counts as -1, as does any index without a manager: with 3
// bars, 2 is taken and 3 clears the setting. The link is two-sided, so the old bar forgets this
// item before the new one learns of it.
void TCustomkwBarSubItem::SetDetachingBar(int Value) {
  TkwBarManager* manager = BarManager();
  TkwBars* bars = manager ? manager->Bars() : nullptr;
  if (!bars || Value < -1 || Value >= bars->Count()) Value = -1;
  TkwBar* bar = Value >= 0 ? bars->Items(Value) : nullptr;
  if (bar == FDetachingBar) return;
  if (FDetachingBar) FDetachingBar->RemoveDetachingSubItem(this);
  FDetachingBar = bar;
  if (bar) bar->AddDetachingSubItem(this);
}

void TCustomkwBarSubItem::SetShowCaption(bool Value) {
  if (Value == FShowCaption) return;
  FShowCaption = Value;
  // While loading, the new value is only stored and no bar is rebuilt.
  if (!IsLoading()) RebuildLinkBars();
}

void TCustomkwBarSubItem::BarManagerChanged() { FItemLinks->SetBarManager(BarManager()); }

void TCustomkwBarSubItem::BarNotification(TkwBar* Bar, TOperation Operation) {
  TkwBarItem::BarNotification(Bar, Operation);
  if (Operation == opRemove && Bar == FDetachingBar) {
    // The pointer is not owned, so it must be dropped here; otherwise DetachingBar and the
    // destructor would reach a bar that is gone.
    FDetachingBar->RemoveDetachingSubItem(this);
    FDetachingBar = nullptr;
  }
}

void TCustomkwBarSubItem::PaintBar(TCanvas* Canvas, const TRect& R) {
  if (OnPaintBar) OnPaintBar(this, Canvas, R);
}

void TCustomkwBarSubItem::DoCloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

void TCustomkwBarSubItem::DoDetaching() {
  if (OnDetaching) OnDetaching(this);
}

void TCustomkwBarSubItem::DoPopup() {
  if (OnPopup) OnPopup(this);
}

VELBOR_IMPLEMENT_CLASS(TkwBarSubItem)
VELBOR_PUBLISHED(TkwBarSubItem,
  Prop("AllowCustomizing", &Self::AllowCustomizing).Default(true),
  Prop("ItemLinks", &Self::ItemLinks, &Self::SetItemLinks),
  Prop("OnCloseUp", &Self::OnCloseUp),
  Prop("OnPopup", &Self::OnPopup))

TkwBarSubItem::TkwBarSubItem(TComponent* AOwner) : TCustomkwBarSubItem(AOwner) { AllowCustomizing = true; }

// --- Container items ---------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TCustomkwBarContainerItem)
VELBOR_PUBLISHED(TCustomkwBarContainerItem, Prop("OnGetData", &Self::OnGetData))

TCustomkwBarContainerItem::~TCustomkwBarContainerItem() {
  // Its menu, still open, goes later with the links: it must not call this container back once
  // only the sub-item part of it is left.
  if (auto* menu = dynamic_cast<TContainerItemSubMenuControl*>(ItemLinks()->BarControl())) menu->ForgetContainer();
  // In a destructor the call resolves to this class's ClearGenerated, not to an override: the
  // derived part is already destroyed. A derived class must therefore free what it generated in
  // its own destructor, as the list item does with its buttons.
  if (GeneratedLinks) ClearGenerated();
}

void TCustomkwBarContainerItem::AddLinks(TkwBarItemLinks*, int, TkwBarItemLink*, bool GetData) {
  // What an earlier showing left behind is cleared only now. The destructor of the container's own
  // menu merely marks it through MarkForClearing.
  if (GeneratedLinks) ClearGenerated();
  if (!GetData || !OnGetData) return;
  // While the flag is set, ContentChanged stays quiet, so a handler that edits the content does
  // not report changes in the middle of the filling. The catch below swallows exceptions, so the
  // flag is reset on that path too.
  FGettingData = true;
  try {
    OnGetData(this);
  } catch (...) {
    // The filling goes on with whatever content the item has.
  }
  FGettingData = false;
}

void TCustomkwBarContainerItem::ContentChanged() {
  if (!FGettingData) VisibleChanged();
}

VELBOR_IMPLEMENT_CLASS(TkwBarContainerItem)
VELBOR_PUBLISHED(TkwBarContainerItem, Prop("ItemLinks", &Self::ItemLinks, &Self::SetItemLinks))

void TkwBarContainerItem::AddLinks(TkwBarItemLinks* Links, int Index, TkwBarItemLink* ContainerLink, bool GetData) {
  // The base goes first because OnGetData may change the container's own links, which are read
  // below.
  TCustomkwBarContainerItem::AddLinks(Links, Index, ContainerLink, GetData);
  // When the container is shown as an entry of its own, the target is its own list. The links are
  // already there, and copying would add to the list being walked.
  if (Links == ItemLinks()) return;
  TkwBarItemLinks* own = ItemLinks();
  for (int i = 0; i < own->GetVisibleItemCount(); ++i) {
    TkwBarItemLink* source = own->GetVisibleItem(i);
    TkwBarItemLink* link = Links->Add();
    link->OriginalLink = ContainerLink;
    link->Assign(source);
    // The copies take consecutive places: with Index 2 and three visible links they end at 2, 3
    // and 4.
    link->SetIndex(Index + i);
    // The first copy begins a group, which sets the inserted links apart from the host entries
    // before them.
    if (i == 0 && ReplacesOwnLink()) link->SetBeginGroup(true);
    if (ContainerLink) link->CopyUsageFrom(ContainerLink);
  }
}

void TkwBarContainerItem::RemoveLinks(TkwBarItemLinks* Links, int Index) {
  if (Links == ItemLinks()) return;
  // Index stays fixed because each deletion moves the following link into that place. The test
  // against Count ends the loop early when the host list runs out.
  for (int i = ItemLinks()->GetVisibleItemCount(); i > 0 && Index < Links->Count(); --i) delete Links->Items(Index);
}

bool TkwBarContainerItem::HasContent() const {
  return TCustomkwBarContainerItem::HasContent() || HasAvailableItems();
}

bool TkwBarContainerItem::HasAvailableItems() const {
  TkwBarItemLinks* own = ItemLinks();
  if (own->Count() == 0) return false;
  bool anyItem = false;
  for (int i = 0; i < own->Count(); ++i) {
    TkwBarItem* item = own->Items(i)->Item();
    if (!item) continue;
    anyItem = true;
    if (item->IsVisibleNow()) return true;
  }
  return !anyItem;
}

// --- TkwBarListItem -----------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarListItem)
VELBOR_PUBLISHED(TkwBarListItem,
  Prop("DataIndex", &Self::DataIndex, &Self::SetDataIndex).Stored(false),
  Prop("ItemIndex", &Self::ItemIndex, &Self::SetItemIndex).Default(-1),
  Prop("Items", &Self::Items, &Self::SetItems),
  Prop("ShowCheck", &Self::ShowCheck, &Self::SetShowCheck).Default(false),
  Prop("ShowNumbers", &Self::ShowNumbers, &Self::SetShowNumbers).Default(true))

TkwBarListItem::TkwBarListItem(TComponent* AOwner) : TCustomkwBarContainerItem(AOwner) {
  FItems = new TStringList();
  FItems->OnChange = TNotifyEvent(this, &TkwBarListItem::ItemsChanged);
}

TkwBarListItem::~TkwBarListItem() {
  for (auto it = FButtons.rbegin(); it != FButtons.rend(); ++it) delete *it;
  FButtons.clear();
  delete FItems;
  FItems = nullptr;
}

// Counts the entries up to and including the chosen string. For "A", "-", "B" with ItemIndex 2 two
// entries are counted, giving 1. An ItemIndex on a separator gives the entry before it, or -1 when
// there is none.
int TkwBarListItem::DataIndex() const {
  if (FItemIndex < 0 || FItemIndex >= FItems->Count()) return -1;
  int entries = 0;
  for (int i = 0; i <= FItemIndex; ++i)
    if (FItems->Strings(i) != "-") ++entries;
  return entries - 1;
}

void TkwBarListItem::SetDataIndex(int Value) {
  if (FItems->Count() == 0) {
    FItemIndex = -1;
    return;
  }
  int k = -1;
  for (int i = 0; i < FItems->Count(); ++i) {
    if (FItems->Strings(i) == "-") continue;
    if (++k == Value) {
      FItemIndex = i;
      return;
    }
  }
  // No entry has this number, for instance with -1. The index is put one past the last string,
  // which DataIndex reports as -1.
  FItemIndex = FItems->Count();
}

bool TkwBarListItem::HasContent() const { return TCustomkwBarContainerItem::HasContent() || FItems->Count() > 0; }

void TkwBarListItem::Click() {
  // TkwBarSubItemControl::ControlActivate also calls Click on its way to opening the menu. An
  // active control on one of the links holds that call back, so OnClick is not raised for it.
  for (int i = 0; i < GetLinkCount(); ++i)
    if (GetLink(i)->Control() && GetLink(i)->Control()->Active()) return;
  TCustomkwBarContainerItem::Click();
}

void TkwBarListItem::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomkwBarContainerItem::Notification(AComponent, Operation);
  if (Operation == opRemove)
    FButtons.erase(std::remove(FButtons.begin(), FButtons.end(), AComponent), FButtons.end());
}

void TkwBarListItem::EntryClick(TObject* Sender) {
  auto* button = dynamic_cast<TkwBarButton*>(Sender);
  if (!button) return;
  // Tag is the position among all strings, separators included, as AddLinks set it. It is stored
  // before Click so that an OnClick handler already reads the new choice.
  FItemIndex = button->Tag;
  Click();
}

void TkwBarListItem::EntriesEdited() {
  // The buttons are only marked here, not freed, because an open menu may still have links to
  // them. AddLinks replaces them once none is linked.
  FButtonsStale = true;
  ContentChanged();
}

void TkwBarListItem::AddLinks(TkwBarItemLinks* Links, int Index, TkwBarItemLink* ContainerLink, bool GetData) {
  // This may free the old buttons and run OnGetData, whose edits of the strings set FButtonsStale.
  // It has to come before the stale test and the loop.
  TCustomkwBarContainerItem::AddLinks(Links, Index, ContainerLink, GetData);
  // Buttons made for entries that changed since go, unless a menu still shows them.
  auto shown = [](TkwBarButton* Button) { return Button->GetLinkCount() > 0; };
  if (FButtonsStale && std::none_of(FButtons.begin(), FButtons.end(), shown)) {
    // The list is emptied before the buttons are deleted: a button going away is reported to
    // Notification, which erases from FButtons and would upset a loop running over it.
    std::vector<TkwBarButton*> buttons;
    buttons.swap(FButtons);
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) delete *it;
    FButtonsStale = false;
  }
  // Decided once before the loop, since FButtons fills up during it: either a button is made for
  // each entry, or the existing ones are reused with the caption, check mark and enabled state
  // they were given when made.
  bool make = FButtons.empty();
  TkwBarManager* manager = BarManager();
  TComponent* owner = manager ? manager->OwnerForm() : Owner();
  // i runs over the strings, k over the entries without separators. For "Open", "-", "Close" and
  // Index 4, the buttons get Tag 0 and 2 and their links go to 4 and 5; the second begins a group.
  // Several separators in a row act as one, and a trailing one has no effect.
  int k = 0;
  bool groupNext = false;
  for (int i = 0; i < FItems->Count(); ++i) {
    const String& s = FItems->Strings(i);
    if (s == "-") {
      groupNext = true;
      continue;
    }
    if (make) {
      auto* button = new TkwBarButton(owner);
      // The form owns the button and may free it before the list item does; the notification lets
      // the list item drop its pointer.
      button->FreeNotification(this);
      FButtons.push_back(button);
      if (FShowCheck && i == FItemIndex) {
        button->SetButtonStyle(bsChecked);
        button->SetDown(true);
      }
      String caption;
      // The ampersand makes the character the entry's access key. The tenth entry has k 9, and 9 +
      // 56 is 65, the code of 'A'.
      if (FShowNumbers) {
        // 1 to 9, then A, B, C... from the tenth entry on.
        caption = "&" + (k < 9 ? String(1, char('1' + k)) : String(1, char(k + 56))) + " ";
      }
      String text;
      GetDisplayText(s, text);
      button->SetCaption(caption + text);
      button->Tag = i;
      button->OnClick = TNotifyEvent(this, &TkwBarListItem::EntryClick);
      button->SetEnabled(Enabled());
    }
    // Stale buttons kept alive by another menu can be fewer than the entries now. The entries
    // beyond them get no link until the buttons are made again.
    if (std::size_t(k) < FButtons.size()) {
      TkwBarItemLink* link = Links->Add();
      link->OriginalLink = ContainerLink;
      link->SetItem(FButtons[std::size_t(k)]);
      link->SetIndex(Index + k);
      link->SetBeginGroup(k == 0 || groupNext);
      if (ContainerLink) link->CopyUsageFrom(ContainerLink);
    }
    groupNext = false;
    ++k;
  }
}

// Removes the unbroken run of own buttons that starts at Index and stops at the first foreign
// link. Each deletion brings the next link to Index.
void TkwBarListItem::RemoveLinks(TkwBarItemLinks* Links, int Index) {
  // The links of the buttons added, whatever the entries became since.
  auto ours = [&](TkwBarItem* Item) { return std::find(FButtons.begin(), FButtons.end(), Item) != FButtons.end(); };
  while (Index < Links->Count() && ours(Links->Items(Index)->Item())) delete Links->Items(Index);
}

void TkwBarListItem::ClearGenerated() {
  // The first button answers for the whole set. If it is still linked somewhere, the buttons stay,
  // though the base call still resets GeneratedLinks.
  if (!FButtons.empty() && FButtons.front()->GetLinkCount() == 0) {
    std::vector<TkwBarButton*> buttons;
    buttons.swap(FButtons);
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) delete *it;
  }
  TCustomkwBarContainerItem::ClearGenerated();
}

// --- TkwBarSubItemControl ----------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarSubItemControl)

namespace {
// At most one delayed open or close is pending in the process.
TkwBarSubItemControl* Pending = nullptr;
// True for a delayed open, false for a delayed close; it has a meaning only while Pending is set.
bool PendingOpens = false;
// The identifier SetTimer returned. With no window, the system chooses it, and KillTimer needs
// that same value; 0 means no timer is running.
UINT_PTR PendingTimer = 0;

void CancelPending() {
  if (PendingTimer) KillTimer(nullptr, PendingTimer);
  PendingTimer = 0;
  Pending = nullptr;
}

void CALLBACK PendingTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  // Windows calls this procedure, so no exception may leave it.
  try {
    TkwBarSubItemControl::RunPending();
  } catch (...) {
    // A menu that fails to open or close stays as it is.
  }
}

void StartPending(TkwBarSubItemControl* Control, bool Opens) {
  // Starting a delay drops the previous one without running it. A caller that still wants the
  // earlier action must carry it out itself, as ControlActivate does.
  CancelPending();
  Pending = Control;
  PendingOpens = Opens;
  PendingTimer = SetTimer(nullptr, 0, 400, &PendingTimerProc);
}
}  // namespace

TkwBarSubItemControl* TkwBarSubItemControl::PendingControl() { return Pending; }

void TkwBarSubItemControl::RunPending() {
  // The request is copied out because CancelPending clears it, and cancelled before it runs
  // because a Windows timer repeats until killed. A timer message already queued when the delay
  // was cancelled finds no control and does nothing.
  TkwBarSubItemControl* control = Pending;
  bool opens = PendingOpens;
  CancelPending();
  if (!control) return;
  if (opens)
    control->ControlActivate(true);
  else
    control->ControlInactivate(true);
}

TkwBarSubItemControl::~TkwBarSubItemControl() {
  // Without this the timer would later call a control that no longer exists.
  if (Pending == this) CancelPending();
  TkwBarSubMenuControl* menu = GetSubMenuWindow();
  TkwBarItem* item = GetItem();
  // The menu is left alone when the item itself is being destroyed or the menu is already closing.
  // Otherwise its reference to this control is cleared before it closes, so that closing does not
  // lead back into a half-destroyed object.
  if (menu && item && !item->IsDestroying() && !menu->IsClosing()) {
    menu->SetOwnerItemControl(nullptr);
    menu->CloseAndFree();
  }
}

// The menu is found through the item's links, so all controls showing the same item get the same
// window. A result here does not mean that this control opened it.
TkwBarSubMenuControl* TkwBarSubItemControl::GetSubMenuWindow() const {
  TCustomkwBarSubItem* item = SubItem();
  return item ? dynamic_cast<TkwBarSubMenuControl*>(item->ItemLinks()->BarControl()) : nullptr;
}

void TkwBarSubItemControl::CreateSubMenuWindow() {
  if (TCustomkwBarSubItem* item = SubItem()) item->ItemLinks()->CreateBarControl();
}

int TkwBarSubItemControl::GetSubItemHeight() {
  TCustomkwBarControl* window = Window();
  return window ? window->Painter()->GetSubItemHeight(this, CaptionShown()) : 0;
}

int TkwBarSubItemControl::GetSubItemWidth() {
  TCustomkwBarControl* window = Window();
  return window ? window->Painter()->GetSubItemWidth(this, CaptionShown()) : 0;
}

// Without a sub-item the caption counts as shown.
bool TkwBarSubItemControl::CaptionShown() const {
  TCustomkwBarSubItem* item = SubItem();
  return !item || item->ShowCaption();
}

// On a rotated bar the two measures change places: an entry 60 wide and 20 high is laid out 20
// wide and 60 high.
int TkwBarSubItemControl::CalcHeight() {
  return IsRotatedBarControl(Window()) ? GetSubItemWidth() : GetSubItemHeight();
}

int TkwBarSubItemControl::CalcWidth() {
  return IsRotatedBarControl(Window()) ? GetSubItemHeight() : GetSubItemWidth();
}

void TkwBarSubItemControl::ControlActivate(bool Now) {
  if (!CanOpenMenu()) return;
  TCustomkwBarSubItem* item = SubItem();
  TCustomkwBarControl* window = Window();
  TkwBarManager* manager = GetBarManager();
  if (!item || !window || !manager) return;
  // The menu is open already. If no link is active or the active one is this control's, there is
  // nothing to open, and a delayed open or close of this control is dropped, so returning to the
  // entry in time keeps its menu.
  if (GetSubMenuWindow()) {
    TkwBarItemLink* active = item->GetActiveLink();
    if (!active || active->Control() == this) {
      if (Pending == this) CancelPending();
      return;
    }
    // Another entry of the same item has the menu open: it closes it first.
    active->Control()->ControlInactivate(true);
    // Closing a menu runs event handlers, which may destroy the window or this control. The window
    // is tested first, since only a live one can be asked about its controls; members must not be
    // touched before both tests pass.
    if (!IsLiveBarControl(window) || !window->HasItemControl(this)) return;
  }
  TkwBarItemControl::ControlActivate(Now);
  // A disabled entry still becomes active but opens no menu, except at design time.
  if (!GetEnabled() && !manager->IsDesigning()) return;
  if (!window->IsSubMenu()) {
    // On a tool bar, hovering opens nothing unless the bar is in the menu mode of the keyboard.
    auto* toolbar = dynamic_cast<TkwBarControl*>(window);
    if (!window->IsCustomizing() && !(toolbar && toolbar->MenuOpenedByKeyboard())) return;
    // On a bar the menu opens without the delay, which is meant for entries inside menus.
    Now = true;
  }
  if (!Now && !manager->IsCustomizing()) {
    if (Pending && Pending != this) {
      TkwBarSubItemControl* other = Pending;
      // The waiting control may be an entry of the menu's parent window. Its delay is then only
      // cancelled, so a delayed close there does not take away the menu the user has just entered.
      // Any other waiting control is closed at once, as only one delay can be held.
      bool ownerEntry = other->Window() == window->ParentControl();
      CancelPending();
      if (!ownerEntry) {
        try {
          // A failure to close the other entry must not keep this one from opening.
          other->ControlInactivate(true);
        } catch (...) {
        }
        if (!IsLiveBarControl(window) || !window->HasItemControl(this)) return;
      }
    }
    StartPending(this, true);
    return;
  }
  // The handlers run before the window is created, so OnPopup can still change the links the menu
  // is about to show. Popup comes before the click, and after each the control may be gone, hence
  // the repeated tests.
  item->DoPopup();
  if (!IsLiveBarControl(window) || !window->HasItemControl(this)) return;
  item->Click();
  if (!IsLiveBarControl(window) || !window->HasItemControl(this)) return;
  CreateSubMenuWindow();
  TkwBarSubMenuControl* menu = GetSubMenuWindow();
  // CreateSubMenuWindow may create nothing; the container's version does so during customizing.
  if (!menu) return;
  const bool animated = FOpenedByMouse;
  // The mark serves one opening only, so it is cleared before the menu is shown and a later
  // opening by keyboard does not inherit it.
  FOpenedByMouse = false;
  menu->ShowFor(this, window, animated);
}

void TkwBarSubItemControl::ControlInactivate(bool Now) {
  if (!CanOpenMenu()) return;
  TCustomkwBarControl* window = Window();
  TkwBarManager* manager = GetBarManager();
  // The close is delayed only in a live menu window, outside customizing, and when no other delay
  // is waiting. With one already pending the menu closes at once, so that the earlier request is
  // not overwritten.
  if (window && window->IsSubMenu() && !Now && !Pending && window->HandleAllocated() && !window->IsDestroying() &&
      manager && !manager->IsCustomizing()) {
    StartPending(this, false);
    return;
  }
  // The menu is fetched and cut loose from this control before the base call, so that closing it
  // does not come back to this entry.
  TkwBarSubMenuControl* menu = GetSubMenuWindow();
  if (menu) menu->SetOwnerItemControl(nullptr);
  TkwBarItemControl::ControlInactivate(Now);
  if (Pending == this) CancelPending();
  // The menu tells the item of its closing (DoCloseUp) as it goes.
  if (menu && !menu->IsClosing()) menu->CloseAndFree();
  // Closing may have destroyed the window, so it is tested again. An entry on a bar is repainted
  // to lose its open look; inside a menu this step is left out.
  if (window && IsLiveBarControl(window) && !window->IsSubMenu() && window->HasItemControl(this)) Repaint();
}

void TkwBarSubItemControl::BeforeClick(bool ByMouse) {
  TkwBarManager* manager = GetBarManager();
  TCustomkwBarControl* window = Window();
  // With the menu already open, a second click closes it during customizing or in the standard
  // style; in other styles the menu stays open.
  if (GetSubMenuWindow()) {
    if ((window && window->IsCustomizing()) || (manager && manager->GetEffectiveStyle() == bmsStandard))
      ControlInactivate(true);
    return;
  }
  ControlActivate(true);
  TkwBarSubMenuControl* menu = GetSubMenuWindow();
  // Opened from the keyboard, the menu gets its first selectable entry activated so that the keys
  // have a place to start. By mouse nothing is preselected.
  if (ByMouse || !menu) return;
  TkwBarItemLinks* links = menu->ItemLinks();
  for (int i = 0; i < links->GetShownItemCount(); ++i) {
    TkwBarItemLink* link = links->GetShownItem(i);
    // A shown link may have no control yet, and only the control can tell whether it is
    // selectable.
    if (!link->Control()) link->CreateItemControl();
    if (link->Control() && link->Control()->IsSelectable()) {
      menu->ActivateItem(link->Control());
      break;
    }
  }
}

bool TkwBarSubItemControl::WantsKey(WORD Key) const {
  TCustomkwBarControl* window = Window();
  // The right arrow is claimed only inside a menu; in a bar the base class alone decides about it.
  return TkwBarItemControl::WantsKey(Key) || (Key == VK_RIGHT && window && window->IsSubMenu());
}

void TkwBarSubItemControl::KeyDown(WORD& Key) {
  if (Key == VK_RIGHT) ControlClick(false);
}

void TkwBarSubItemControl::Draw(const TRect& Rect, int Kind) {
  TCustomkwBarControl* window = Window();
  if (!window || Rect.Width() == 0) return;
  // The menu is shared by all controls of the item, so its existence alone is not enough: Active
  // tells whether this entry is the one showing it.
  bool open = Active() && GetSubMenuWindow() != nullptr;
  window->Painter()->DrawSubItem(this, window->Canvas()->Handle(), Kind, IsSelected(), open, Rect, CaptionShown());
}

// --- Containers shown as entries of their own -------------------------------------------------------

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TContainerItemSubMenuControl)

TContainerItemSubMenuControl::TContainerItemSubMenuControl(TkwBarManager* Manager, TCustomkwBarContainerItem* Container)
    : TkwBarSubMenuControl(Manager, Container->ItemLinks()), FContainer(Container) {}

TContainerItemSubMenuControl::~TContainerItemSubMenuControl() {
  // The container is only marked, because its links may still be in use while this window goes.
  // The clearing happens at the next AddLinks or in the container's destructor. After
  // ForgetContainer there is no one to tell.
  if (FContainer) FContainer->MarkForClearing();
}

void TContainerItemSubMenuControl::DoCloseUp() {
  // The links a list item generated are taken out of its list before the base announces the
  // closing. A plain container returns at once here, as the links are its own.
  if (FContainer) FContainer->RemoveLinks(FContainer->ItemLinks(), 0);
  TkwBarSubMenuControl::DoCloseUp();
}

VELBOR_IMPLEMENT_CLASS(TkwBarContainerItemControl)

String TkwBarContainerItemControl::GetCaption() const {
  String caption = TkwBarSubItemControl::GetCaption();
  TCustomkwBarContainerItem* item = Container();
  TCustomkwBarControl* window = Window();
  // Inside a menu, parentheses mark a container whose own entry normally gives way to its content:
  // "Recent" is shown as "(Recent)".
  if (window && window->IsSubMenu() && item && item->ReplacesOwnLink()) return "(" + caption + ")";
  return caption;
}

bool TkwBarContainerItemControl::HasSubMenu() const {
  TkwBarManager* manager = GetBarManager();
  // During customizing the container has no sub-menu, in step with CreateSubMenuWindow, which then
  // creates none.
  return !manager || !manager->IsCustomizing();
}

void TkwBarContainerItemControl::Draw(const TRect& Rect, int Kind) {
  TCustomkwBarControl* window = Window();
  if (!window) return;
  // In a menu the entry is drawn as a plain glyph and caption instead of through the painter's
  // sub-item drawing used elsewhere.
  if (Kind == ilMenu) {
    if (!Rect.IsEmpty()) DrawGlyphAndCaption(window->Canvas()->Handle(), false, false, true, Rect);
    return;
  }
  TkwBarSubItemControl::Draw(Rect, Kind);
}

void TkwBarContainerItemControl::CreateSubMenuWindow() {
  TkwBarManager* manager = GetBarManager();
  TCustomkwBarContainerItem* item = Container();
  if (!manager || !item || manager->IsCustomizing()) return;
  if (item->ItemLinks()->BarControl()) return;
  // The pointer is not kept here: the window is built on the item's links, and GetSubMenuWindow
  // finds it through them. It must exist before the links are filled.
  new TContainerItemSubMenuControl(manager, item);
  // The target is the container's own list. A list item puts its buttons at the front of it, while
  // a plain container only runs OnGetData and copies nothing.
  item->AddLinks(item->ItemLinks(), 0, Link(), true);
}
