// This file implements the item links and their collections.
#include "kwBars.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <unordered_map>

#include "Exceptions.h"
#include "Forms.h"
#include "ScopeGuard.h"
#include "TextOrder.h"
#include "kjBase.h"
#include "kwBarItem.h"
#include "kwBarItemControl.h"
#include "kwBarManager.h"
#include "kwBarPopupMenu.h"
#include "kwBarUtils.h"
#include "kwBarWindow.h"

// --- TkwBarItemLink -----------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarItemLink)
VELBOR_PUBLISHED(TkwBarItemLink,
  Prop("BeginGroup", &Self::BeginGroup, &Self::SetBeginGroup).Default(false),
  Prop("Item", &Self::Item, &Self::SetItem),
  Prop("MostRecentlyUsed", &Self::MostRecentlyUsed, &Self::SetMostRecentlyUsed).Default(true),
  Prop("UserCaption", &Self::UserCaption, &Self::SetUserCaption),
  Prop("UserDefine", &Self::UserDefine, &Self::SetUserDefine).Default(TkwBarUserDefines{}),
  Prop("UserGlyph", &Self::UserGlyph, &Self::SetUserGlyph),
  Prop("UserPaintStyle", &Self::UserPaintStyle, &Self::SetUserPaintStyle).Default(psStandard),
  Prop("UserWidth", &Self::UserWidth, &Self::SetUserWidth).Default(0),
  Prop("Visible", &Self::Visible, &Self::SetVisible).Default(true))

namespace {
// A null manager counts as neither loading nor designing, so callers can pass on GetBarManager()
// untested.
bool ManagerLoading(const TkwBarManager* Manager) { return Manager && Manager->IsLoading(); }
bool ManagerDesigning(const TkwBarManager* Manager) { return Manager && Manager->IsDesigning(); }

// The bar window of the links when it is a tool bar docked in a dock site, to be laid out again as
// the links shown change; none while its bar's update is locked, for the bar lays its window out
// again whole when it is unlocked (a layout being read).
TkwBarWindow* DockedToolbarWindow(const TkwBarItemLinks* Links) {
  // Null means nothing to lay out: no links, a menu window, a bar outside a dock site, a window
  // without handle, or a locked bar. MarkUsed and MarkUnused rely on this to skip their relayout
  // message.
  TkwBarWindow* window = Links ? Links->BarControl() : nullptr;
  if (auto* bar = Links ? dynamic_cast<TkwBar*>(Links->OwnerObject()) : nullptr; bar && bar->UpdateLock()) return nullptr;
  return window && !window->IsSubMenu() && window->DockSite() && window->HandleAllocated() ? window : nullptr;
}
}  // namespace

// A new link enters the recent order at its back. Its item is still null here, so it stays out of
// the available, visible and shown lists until ChangeItem gives it one.
TkwBarItemLink::TkwBarItemLink(TCollection* Collection) : TCollectionItem(Collection) {
  FUserGlyph = new TBitmap();
  TkwBarItemLinks* links = GetLinks();
  TkwBarManager* manager = GetBarManager();
  // Starting at the threshold is the same count ApplyMostRecentlyUsed gives to a link marked as
  // recently used.
  if (manager) UseCount = manager->RecentThreshold();
  if (links) {
    // Moves still noted must be made before the order grows. Otherwise a link noted for the back
    // would later land behind this new one, although it was moved there first.
    links->MakeNotedRecentMoves();
    links->FRecentOrder.push_back(this);
  }
  // While the manager loads, links are made without telling it about each.
  if (manager && !manager->IsLoading()) manager->DoItemLinkAdd(this);
}

// The order of the steps matters: the manager is told while the link is still whole, the control
// goes while the link still has its item and collection, and only then is the link taken out of
// the item's links, the recent order and the collection.
TkwBarItemLink::~TkwBarItemLink() {
  TkwBarItemLinks* links = GetLinks();
  TkwBarManager* manager = GetBarManager();
  // A link without manager is treated as one whose manager is being destroyed: no notices and no
  // repainting.
  bool managerGoing = !manager || manager->IsDestroying();
  if (!managerGoing) manager->DoItemLinkDelete(this);
  // A link dragged out of a menu takes its group start along: the next visible link's stored
  // mark is inverted once this one is gone.
  TkwBarItemLink* invertNext = nullptr;
  // This has to be worked out now, since IndexOfVisible answers -1 once the link has left the
  // collection. A dragged link with the mark hands it to an unmarked next link; when the dragged
  // link was the first visible one and the next has the mark, the next becomes first and loses it.
  if (!managerGoing && links && manager->DragLink == this) {
    int visible = links->IndexOfVisible(this);
    if (visible >= 0 && visible + 1 < links->GetVisibleItemCount()) {
      TkwBarItemLink* next = links->GetVisibleItem(visible + 1);
      if ((visible == 0 && next->FBeginGroup) || (FBeginGroup && !next->FBeginGroup)) invertNext = next;
    }
  }
  FreeItemControl();
  // A link is once in its item's links and in the recent order; looked for from the end, for links
  // mostly go in the reverse of their making (a collection cleared).
  if (FItem) {
    auto& itemLinks = FItem->FLinks;
    if (auto it = std::find(itemLinks.rbegin(), itemLinks.rend(), this); it != itemLinks.rend())
      itemLinks.erase(std::prev(it.base()));
    FItem = nullptr;
  }
  if (links) {
    // The noted moves hold plain pointers to links, so they are made before this link disappears;
    // none may refer to it afterwards.
    links->MakeNotedRecentMoves();
    auto& order = links->FRecentOrder;
    if (auto it = std::find(order.rbegin(), order.rend(), this); it != order.rend()) order.erase(std::prev(it.base()));
    SetCollection(nullptr);
    // The stored mark is set directly, without SetBeginGroup, so neither the control nor the
    // manager gets a change notice for it.
    if (invertNext) invertNext->FBeginGroup = !invertNext->FBeginGroup;
    // Leaving the collection rebuilt its lists and told its owner; the window follows.
    if (!managerGoing && links->UpdateCount() == 0)
      if (TkwBarWindow* window = links->BarControl()) window->RepaintBar();
  }
  delete FUserGlyph;
}

TkwBarItemLinks* TkwBarItemLink::GetLinks() const { return dynamic_cast<TkwBarItemLinks*>(Collection()); }

TkwBarManager* TkwBarItemLink::GetBarManager() const {
  TkwBarItemLinks* links = GetLinks();
  return links ? links->BarManager() : nullptr;
}

TkwBarWindow* TkwBarItemLink::GetBarControl() const {
  TkwBarItemLinks* links = GetLinks();
  return links ? links->BarControl() : nullptr;
}

int TkwBarItemLink::GetAvailableIndex() const { return GetLinks() ? GetLinks()->IndexOfAvailable(this) : -1; }
int TkwBarItemLink::GetVisibleIndex() const { return GetLinks() ? GetLinks()->IndexOfVisible(this) : -1; }
int TkwBarItemLink::GetShownIndex() const { return GetLinks() ? GetLinks()->IndexOfShown(this) : -1; }

// Without a collection there is no order to look in, and the answer is the number SetRecentIndex
// stored. Otherwise noted moves are made first, so that the position is the current one.
int TkwBarItemLink::GetRecentIndex() const {
  TkwBarItemLinks* links = GetLinks();
  if (!links) return StoredRecentIndex;
  links->MakeNotedRecentMoves();
  auto& order = links->FRecentOrder;
  auto it = std::find(order.begin(), order.end(), this);
  return it == order.end() ? -1 : int(it - order.begin());
}

// Answers the effective group start, which can differ from the stored mark. The first shown link
// gives false whatever is stored; a link that is not shown (-1) gives its stored mark.
bool TkwBarItemLink::GetBeginGroup() const {
  int shown = GetShownIndex();
  if (FBeginGroup && shown != 0) return true;
  if (shown <= 0) return false;
  // A group start of a link hidden between the previous shown link and this one moves here.
  TkwBarItemLinks* links = GetLinks();
  // Example: the available links are A, B and C, B is not shown and has the mark. C has shown
  // index 1, so from is 0 (A) and to is 2 (C); the loop looks at B alone, finds its mark, and C
  // begins the group.
  int from = links->IndexOfAvailable(links->GetShownItem(shown - 1));
  int to = links->IndexOfAvailable(this);
  for (int i = from + 1; i < to; ++i)
    if (links->GetAvailableItem(i)->FBeginGroup) return true;
  return false;
}

// The user's value counts when its flag is in FUserDefine; a link without item has nothing else to
// show. GetGlyph and GetPaintStyle choose the same way.
String TkwBarItemLink::GetCaption() const {
  return FUserDefine.Contains(udCaption) || !FItem ? FUserCaption : FItem->Caption();
}

TBitmap* TkwBarItemLink::GetGlyph() const {
  return FUserDefine.Contains(udGlyph) || !FItem ? FUserGlyph : FItem->Glyph();
}

TkwBarPaintStyle TkwBarItemLink::GetPaintStyle() const {
  if (FUserDefine.Contains(udPaintStyle) || !FItem) return FUserPaintStyle;
  TkwBarPaintStyle style = psStandard;
  // The item reports through its result whether it gave a style; if it did not, the standard one
  // is used.
  return FItem->GetLinkPaintStyle(style) ? style : psStandard;
}

// Zero means that neither the user nor the item gives a width.
int TkwBarItemLink::GetWidth() const {
  if (FUserDefine.Contains(udWidth)) return FUserWidth;
  int width = 0;
  return FItem && FItem->GetLinkWidth(width) ? width : 0;
}

// This is stricter than the available list: BuildLinkLists puts a link there even when its own
// FVisible is false, while here that makes it unavailable.
bool TkwBarItemLink::IsAvailable() const { return FItem && FItem->IsVisibleNow() && FVisible; }

void TkwBarItemLink::SetBeginGroup(bool Value) {
  // The comparison is with the stored mark, not with GetBeginGroup, which may be true because of a
  // hidden link before this one.
  if (Value == FBeginGroup) return;
  FBeginGroup = Value;
  if (FControl) FControl->Changed();
  Changed();
}

// Setting null on a link that has an item deletes the link itself, so the caller must not touch it
// afterwards. Code that wants to keep the link in place without an item calls ChangeItem(nullptr)
// instead.
void TkwBarItemLink::SetItem(TkwBarItem* Value) {
  if (Value == FItem) return;
  if (Value)
    ChangeItem(Value);
  else
    delete this;
}

void TkwBarItemLink::ChangeItem(TkwBarItem* Value) {
  TkwBarItemLinks* links = GetLinks();
  TkwBarManager* manager = GetBarManager();
  // The control class is chosen by the class of the item, so the old control cannot serve the new
  // item. It goes first, while the old item is still attached.
  FreeItemControl();
  if (FItem) {
    auto& itemLinks = FItem->FLinks;
    itemLinks.erase(std::remove(itemLinks.begin(), itemLinks.end(), this), itemLinks.end());
  }
  FItem = nullptr;
  if (Value) {
    // A sub-item may not contain itself, directly or through its links.
    auto* ownerItem = links ? dynamic_cast<TkwBarItem*>(links->OwnerObject()) : nullptr;
    // The check is needed only when this link lies in the sub-links of an item. Example: menu A
    // holds menu B; putting A into B finds B through A's links with HasItem, and the exception is
    // raised before A is attached.
    if (ownerItem && ownerItem->GetSubItemLinks() == links) {
      TkwBarItemLinks* valueLinks = Value->GetSubItemLinks();
      if (Value == ownerItem || (valueLinks && valueLinks->HasItem(ownerItem))) {
        // The link has already lost its former item here, so the lists are made again without it
        // before the exception leaves.
        if (links) links->RebuildLinkLists();
        throw Exception(GetLocalizedResourceString(&kwSRecursiveSubItems));
      }
    }
    FItem = Value;
    FItem->FLinks.push_back(this);
  }
  if (links) {
    // The lists come before the repaint, because the window must find the link's new state in
    // them.
    links->RebuildLinkLists();
    if (TkwBarWindow* window = links->BarControl(); window && !ManagerLoading(manager)) window->RepaintBar();
  }
  // During loading the mark is left alone; ApplyLoadedState applies the marks of a whole
  // collection together.
  if (FItem && links && dynamic_cast<TComponent*>(links->OwnerObject()) && !ManagerLoading(manager))
    ApplyMostRecentlyUsed();
  Changed();
}

void TkwBarItemLink::SetMostRecentlyUsed(bool Value) {
  if (Value == FMostRecentlyUsed) return;
  FMostRecentlyUsed = Value;
  // While loading, only the mark is stored, and the use count and recent order stay as they are.
  if (!ManagerLoading(GetBarManager())) {
    ApplyMostRecentlyUsed();
    if (TkwBarWindow* window = GetBarControl()) window->RepaintBar();
  }
  Changed();
}

void TkwBarItemLink::SetUserCaption(const String& Value) {
  // Both conditions are needed: setting an empty caption on a link without the flag changes no
  // text, but must still set udCaption, so that GetCaption answers the empty text and no longer
  // the item's caption.
  if (Value == FUserCaption && FUserDefine.Contains(udCaption)) return;
  FUserCaption = Value;
  FUserDefine.Include(udCaption);
  if (FControl) FControl->CaptionChanged();
  Changed();
}

void TkwBarItemLink::SetUserDefine(TkwBarUserDefines Value) {
  if (Value == FUserDefine) return;
  // Only values whose flag is taken away are reset, so setting that flag again later does not
  // bring the old value back. A flag newly added leaves its value as it stands.
  TkwBarUserDefines removed = FUserDefine - Value;
  FUserDefine = Value;
  if (removed.Contains(udCaption)) FUserCaption.clear();
  if (removed.Contains(udGlyph)) FUserGlyph->FreeImage();
  if (removed.Contains(udPaintStyle)) FUserPaintStyle = psStandard;
  if (removed.Contains(udWidth)) FUserWidth = 0;
  if (FControl) {
    FControl->CaptionChanged();
    // The control is tested again because the caption notice may have led to its being freed.
    if (FControl) FControl->GlyphChanged();
  }
  Changed();
}

void TkwBarItemLink::SetUserGlyph(TBitmap* Value) {
  // The link keeps its own bitmap object and assigns into it; the pointer passed in is not stored,
  // so the caller still owns it.
  FUserGlyph->Assign(Value);
  FUserDefine.Include(udGlyph);
  if (FControl) FControl->GlyphChanged();
  Changed();
}

void TkwBarItemLink::SetUserPaintStyle(TkwBarPaintStyle Value) {
  // The comparison is with the effective style. Choosing the style that the item already gives
  // sets no flag, and the link goes on following its item.
  if (Value == GetPaintStyle()) return;
  FUserPaintStyle = Value;
  FUserDefine.Include(udPaintStyle);
  if (FControl) FControl->Changed();
  Changed();
}

void TkwBarItemLink::SetUserWidth(int Value) {
  // The least user width is 20, so 5 is stored as 20. As with the paint style, a width equal to
  // the effective one sets no flag.
  if (Value < 20) Value = 20;
  if (Value == GetWidth()) return;
  FUserWidth = Value;
  FUserDefine.Include(udWidth);
  if (FControl) FControl->Changed();
  Changed();
}

void TkwBarItemLink::SetVisible(bool Value) {
  TkwBarItemLinks* links = GetLinks();
  TkwBarManager* manager = GetBarManager();
  // During loading, or while the collection is being assigned, the lists and the order are not
  // complete. The value waits in PendingVisible until TkwBarItemLinks::Assign or ApplyLoadedState
  // calls this method again with it.
  if (ManagerLoading(manager) || (links && links->FAssigning)) {
    PendingVisible = Value;
    return;
  }
  if (Value == FVisible) return;
  FVisible = Value;
  // In design mode BuildLinkLists takes hidden links too, so a change of this flag alters no list
  // and needs no control made or freed.
  if (!ManagerDesigning(manager) && links) {
    links->RebuildLinkLists();
    TkwBarWindow* window = links->BarControl();
    if (Value) {
      // Showing a link brings it to the front of the recent order, so that it is among the recent
      // ones shown, but does not count as a use.
      MarkUsed(false);
      if (window) {
        CreateItemControl();
        window->RepaintBar();
      }
    } else {
      // A hidden link goes to the back of the recent order, where it does not stand before links
      // that can be shown.
      MarkUnused();
      FreeItemControl();
      if (window) window->RepaintBar();
    }
  }
  Changed();
}

void TkwBarItemLink::Changed() {
  TkwBarManager* manager = GetBarManager();
  TkwBarWindow* window = GetBarControl();
  // The design counts as modified only while the bar is being customized; the change notice goes
  // out whenever the manager is not loading.
  if (window && window->IsCustomizing() && manager) manager->DesignerModified();
  if (manager && !manager->IsLoading()) manager->DoItemLinkChange(this);
}

void TkwBarItemLink::BringToFront(bool Count) {
  if (TkwBarItemLinks* links = GetLinks()) links->MoveInRecentOrder(this, 0);
  if (Count) ++UseCount;
}

void TkwBarItemLink::MarkUsed(bool Count) {
  if (!IsAvailable()) return;
  TkwBarItemLinks* links = GetLinks();
  TkwBarManager* manager = GetBarManager();
  // The window is laid out again when the link comes into the shown part.
  TkwBarWindow* window = manager && manager->HasEnhancedStyle() ? DockedToolbarWindow(links) : nullptr;
  // This must be asked before BringToFront changes the order. Afterwards it could no longer be
  // told whether the link has just come into the shown part.
  bool wasShown = window && GetShownIndex() >= 0;
  BringToFront(Count);
  if (!FVisible) return;
  // The message is posted rather than sent, so the layout runs later from the message loop and not
  // in the middle of this call.
  if (window && !wasShown) PostMessageA(window->Handle(), WM_KWBARRELAYOUT, 0, 0);
  // The use travels up: to the link of the sub-item whose menu holds this link, or to the link of
  // the control that opened this popup menu, and to the link this one copies.
  if (auto* ownerItem = links ? dynamic_cast<TkwBarItem*>(links->OwnerObject()) : nullptr) {
    // Example: using a command in a sub-menu marks the command's link, then the link through which
    // that sub-menu was opened, and so on up to the bar. The comparison with this keeps a link
    // from calling itself.
    if (ownerItem->GetSubItemLinks() == links)
      if (TkwBarItemLink* active = ownerItem->GetActiveLink(); active && active != this) active->MarkUsed(Count);
  } else if (links && dynamic_cast<TkwBarPopupMenu*>(links->OwnerObject())) {
    TkwBarWindow* window = links->BarControl();
    TkwBarItemControl* opener = window ? window->OwnerItemControl() : nullptr;
    if (TkwBarItemLink* openerLink = opener ? opener->Link() : nullptr; openerLink && openerLink != this)
      openerLink->MarkUsed(Count);
  }
  if (OriginalLink && OriginalLink != this) OriginalLink->MarkUsed(Count);
}

// Unlike MarkUsed, this leaves UseCount alone and does not travel up to other links.
void TkwBarItemLink::MarkUnused() {
  TkwBarItemLinks* links = GetLinks();
  if (!links) return;
  TkwBarManager* manager = GetBarManager();
  // The window is laid out again when the link leaves the shown part.
  TkwBarWindow* window = manager && manager->HasEnhancedStyle() ? DockedToolbarWindow(links) : nullptr;
  bool wasShown = window && GetShownIndex() >= 0;
  links->MoveInRecentOrder(this, links->GetRecentCount() - 1);
  if (window && wasShown) PostMessageA(window->Handle(), WM_KWBARRELAYOUT, 0, 0);
}

// Turns the mark into a use count and a place: the threshold and the front for a marked link, zero
// and the back for an unmarked one. Any count gathered before is lost, so code restoring a saved
// count sets it after this call.
void TkwBarItemLink::ApplyMostRecentlyUsed() {
  TkwBarManager* manager = GetBarManager();
  if (FMostRecentlyUsed) {
    UseCount = manager ? manager->RecentThreshold() : 0;
    MarkUsed(false);
  } else {
    UseCount = 0;
    MarkUnused();
  }
}

void TkwBarItemLink::SetRecentIndex(int Index) {
  TkwBarItemLinks* links = GetLinks();
  if (!links) {
    StoredRecentIndex = Index;
    return;
  }
  // An index past the end means the last place: 9 among four links becomes 3. The lists follow,
  // because the recent order decides which links are shown.
  links->MoveInRecentOrder(this, std::min(Index, links->GetRecentCount() - 1));
  links->RebuildLinkLists();
}

void TkwBarItemLink::CopyUsageFrom(TkwBarItemLink* Source) {
  if (!Source) return;
  // The field is written directly, since SetMostRecentlyUsed would replace the use count and the
  // place that are copied next.
  FMostRecentlyUsed = Source->FMostRecentlyUsed;
  UseCount = Source->UseCount;
  SetRecentIndex(Source->GetRecentIndex());
}

// Does nothing when a control exists already or when the window or the item is missing. It can
// also end without a control when no class is found for the item, so callers have to test
// Control() afterwards.
void TkwBarItemLink::CreateItemControl() {
  TkwBarWindow* window = GetBarControl();
  if (FControl || !window || !FItem) return;
  TClass controlClass = nullptr;
  // A window item (an edit, a combo) on a turned bar shows as a button.
  if (FItem->HasOwnWindow() && IsRotatedBarControl(window)) {
    // If the button class or its control class cannot be found, controlClass stays null and the
    // item's own control class is used below.
    if (TClass button = GetClass("TkwBarButton")) controlClass = GetItemControlClass(button);
  }
  if (!controlClass) controlClass = GetItemControlClass(FItem->ClassType());
  if (!controlClass) return;
  auto* control = dynamic_cast<TkwBarItemControl*>(controlClass->Create(this));
  FControl = control;
}

void TkwBarItemLink::FreeItemControl() {
  TkwBarItemControl* control = FControl;
  if (!control) return;
  // The pointer is cleared before the delete, so code run by the control's destructor finds a link
  // without control and cannot free it a second time.
  FControl = nullptr;
  delete control;
}

// The last single ampersand decides: in "&Open && Sa&ve" the O is found first, the pair is skipped
// as a literal, and the v replaces the O. An ampersand at the very end is ignored, and zero means
// there is no accelerator.
char TkwBarItemLink::GetAcceleratorChar(const String& Caption, int& Shift) {
  char accelerator = 0;
  // Comparing i + 1 with the size, rather than i with the size less one, keeps an empty caption
  // from wrapping the unsigned number round.
  for (std::size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != '&') continue;
    if (Caption[i + 1] == '&') {
      ++i;  // a literal ampersand
      continue;
    }
    accelerator = Caption[i + 1];
  }
  if (!accelerator) return 0;
  char lower = AnsiLowerChar(accelerator);
  // A capital after the ampersand drops the Shift bit from the caller's state: "&Save" yields s
  // and answers with or without Shift held.
  if (lower != accelerator) Shift &= ~1;
  return lower;
}

bool TkwBarItemLink::MatchesAccelerator(WORD Key, int Shift) const {
  int shift = Shift;
  char c = GetAcceleratorChar(GetCaption(), shift);
  if (!c) return false;
  // The virtual key codes of the digits equal their characters, so they are compared directly.
  // This avoids VkKeyScanA, which on some keyboard layouts reports that a digit needs Shift.
  if (c >= '0' && c <= '9') return Key == WORD(c) && shift == 0;
  SHORT scan = VkKeyScanA(c);
  if (scan == -1) return false;
  // VkKeyScanA gives the key in the low byte and the shift state in the high one: 1 Shift, 2 Ctrl,
  // 4 Alt. Here Alt is 2 and Ctrl is 4, so the two are exchanged. A result of 0x0153 means key
  // 0x53 with Shift, and scanShift is 1.
  int scanShift = ((scan >> 8) & 1 ? 1 : 0) | ((scan >> 8) & 2 ? 4 : 0) | ((scan >> 8) & 4 ? 2 : 0);
  return (scan & 0xFF) == Key && scanShift == shift;
}

void TkwBarItemLink::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TkwBarItemLink*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The fields are written directly, since the setters would add flags to FUserDefine and send a
  // notice for each value.
  FUserCaption = source->FUserCaption;
  FUserGlyph->Assign(source->FUserGlyph);
  FUserPaintStyle = source->FUserPaintStyle;
  FUserWidth = source->FUserWidth;
  TkwBarItem* item = source->FItem;
  TkwBarManager* manager = GetBarManager();
  if (item && manager && BarResetting) {
    // A link of the design copy: the running form's item of the same name. A form that lacks it
    // (freed since) leaves the link without item, in its place: the usage copied next pairs the
    // links by position.
    TCustomForm* form = manager->OwnerForm();
    item = form ? dynamic_cast<TkwBarItem*>(form->FindComponent(item->Name())) : nullptr;
  } else if (item && manager && manager->ComponentState().Contains(csUpdating)) {
    // During an update, an item of the same name in this link's manager is preferred; if there is
    // none, the source's own item is used.
    if (TkwBarItem* same = manager->FindItemByName(item->Name())) item = same;
  }
  // A copy of a link without item stays, without item.
  if (item != FItem) ChangeItem(item);
  FUserDefine = source->FUserDefine;
  // The effective group start is copied, not the stored mark: a start that the source takes over
  // from a hidden link before it becomes a stored mark of the copy.
  FBeginGroup = source->GetBeginGroup();
  // Within the assignment of a whole collection this only fills PendingVisible, and the collection
  // applies it at its end.
  SetVisible(source->FVisible);
}

// --- TkwBarItemLinks ----------------------------------------------------------------------------

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TkwBarItemLinks)

TkwBarItemLinks::TkwBarItemLinks(TkwBarManager* Manager, TObject* AOwner)
    : TCollection(TkwBarItemLink::StaticClass()), FManager(Manager), FOwner(AOwner) {}

TkwBarItemLinks::~TkwBarItemLinks() {
  // A window already in its own destructor must not be deleted again. Otherwise the collection
  // forgets the window before deleting it, so that nothing reaches it through FBarControl while it
  // goes.
  if (FBarControl && !FBarControl->IsDestroying()) {
    TkwBarWindow* window = FBarControl;
    FBarControl = nullptr;
    delete window;
  }
  // The links go while the collection is whole (they call back into it).
  BeginUpdate();
  while (Count() > 0) delete Items(Count() - 1);
}

TkwBarItemLink* TkwBarItemLinks::Items(int Index) const {
  // The cast holds because the collection is constructed with TkwBarItemLink as its item class.
  return static_cast<TkwBarItemLink*>(TCollection::Items(Index));
}

TkwBarItemLink* TkwBarItemLinks::Add() { return static_cast<TkwBarItemLink*>(TCollection::Add()); }

TPersistent* TkwBarItemLinks::GetOwner() {
  if (auto* persistent = dynamic_cast<TPersistent*>(FOwner)) return persistent;
  return FManager;
}

namespace {
int IndexIn(const std::vector<TkwBarItemLink*>& List, const TkwBarItemLink* Link) {
  auto it = std::find(List.begin(), List.end(), Link);
  return it == List.end() ? -1 : int(it - List.begin());
}
}  // namespace

int TkwBarItemLinks::IndexOf(const TkwBarItemLink* Link) const { return Link ? Link->Index() : -1; }

// BuildLinkLists stores the three positions in the links themselves, so no search is needed. They
// refer to the link's own collection, hence the test, and are read only after lists that are out
// of date have been made again.
int TkwBarItemLinks::IndexOfAvailable(const TkwBarItemLink* Link) const {
  if (!Link || Link->Collection() != this) return -1;
  EnsureLinkLists();
  return Link->FAvailableAt;
}

int TkwBarItemLinks::IndexOfVisible(const TkwBarItemLink* Link) const {
  if (!Link || Link->Collection() != this) return -1;
  EnsureLinkLists();
  return Link->FVisibleAt;
}

int TkwBarItemLinks::IndexOfShown(const TkwBarItemLink* Link) const {
  if (!Link || Link->Collection() != this) return -1;
  EnsureLinkLists();
  return Link->FShownAt;
}

TkwBarItemLink* TkwBarItemLinks::GetAvailableItem(int Index) const {
  EnsureLinkLists();
  // An index outside the list gives null, so callers can ask for the neighbour before the first or
  // after the last without checking.
  return Index >= 0 && Index < int(FAvailable.size()) ? FAvailable[std::size_t(Index)] : nullptr;
}

int TkwBarItemLinks::GetAvailableItemCount() const {
  EnsureLinkLists();
  return int(FAvailable.size());
}

TkwBarItemLink* TkwBarItemLinks::GetVisibleItem(int Index) const {
  EnsureLinkLists();
  return Index >= 0 && Index < int(FVisible.size()) ? FVisible[std::size_t(Index)] : nullptr;
}

int TkwBarItemLinks::GetVisibleItemCount() const {
  EnsureLinkLists();
  return int(FVisible.size());
}

TkwBarItemLink* TkwBarItemLinks::GetShownItem(int Index) const {
  EnsureLinkLists();
  return Index >= 0 && Index < int(FShown.size()) ? FShown[std::size_t(Index)] : nullptr;
}

int TkwBarItemLinks::GetShownItemCount() const {
  EnsureLinkLists();
  return int(FShown.size());
}

TkwBarItemLink* TkwBarItemLinks::GetRecentItem(int Index) const {
  MakeNotedRecentMoves();
  // The index is not checked here: it must lie between 0 and GetRecentCount() - 1.
  return FRecentOrder[std::size_t(Index)];
}

void TkwBarItemLinks::MoveInRecentOrder(TkwBarItemLink* Link, int Index) {
  // Only moves to either end can be noted, as a pair of link and "to the front". A move to a place
  // in between depends on the order at that moment, so the noted moves are made first and it is
  // then done at once.
  if (FNotingRecentMoves && Link && Link->Collection() == this && (Index <= 0 || Index >= int(FRecentOrder.size()) - 1)) {
    FNotedRecentMoves.emplace_back(Link, Index <= 0);
    return;
  }
  MakeNotedRecentMoves();
  // A link already in its place stays (a loaded recent order, applied in its order).
  if (Index >= 0 && Index < int(FRecentOrder.size()) && FRecentOrder[std::size_t(Index)] == Link) return;
  auto it = std::find(FRecentOrder.begin(), FRecentOrder.end(), Link);
  if (it == FRecentOrder.end()) return;
  FRecentOrder.erase(it);
  // Index is the place in the finished order, counted after the link has been taken out. Moving A
  // to 2 in A, B, C leaves B, C, and inserting at 2 gives B, C, A.
  Index = std::clamp(Index, 0, int(FRecentOrder.size()));
  FRecentOrder.insert(FRecentOrder.begin() + Index, Link);
}

void TkwBarItemLinks::MakeNotedRecentMoves() const {
  if (FNotedRecentMoves.empty()) return;
  auto* self = const_cast<TkwBarItemLinks*>(this);
  std::vector<std::pair<TkwBarItemLink*, bool>> moves;
  // The list is emptied before the work, so the moves are made once however often this is called.
  moves.swap(self->FNotedRecentMoves);
  // Each link ends where its last move put it: first the links last moved to the front, the
  // latest first; then the links never moved, in their order; then the links last moved to the
  // back, the latest last.
  std::unordered_map<const TkwBarItemLink*, std::size_t> lastMove;
  // Later entries overwrite earlier ones, leaving the last move of each link. Example: from A, B,
  // C, D the moves C front, A back, B front, C back leave B for the front, D unmoved, and A then C
  // for the back: B, D, A, C, just as if made one by one.
  for (std::size_t i = 0; i < moves.size(); ++i) lastMove[moves[i].first] = i;
  std::vector<TkwBarItemLink*> order;
  order.reserve(FRecentOrder.size());
  for (std::size_t i = moves.size(); i-- > 0;)
    if (moves[i].second && lastMove[moves[i].first] == i) order.push_back(moves[i].first);
  for (TkwBarItemLink* link : FRecentOrder)
    if (!lastMove.count(link)) order.push_back(link);
  for (std::size_t i = 0; i < moves.size(); ++i)
    if (!moves[i].second && lastMove[moves[i].first] == i) order.push_back(moves[i].first);
  // No link may be lost or doubled. This holds because the constructor and destructor of a link
  // make the noted moves before they change the order.
  assert(order.size() == FRecentOrder.size());
  self->FRecentOrder.swap(order);
}

// When building is put off, the lists are only marked as out of date; the next question that needs
// them builds them through EnsureLinkLists.
void TkwBarItemLinks::RebuildLinkLists() {
  if (ListsPutOff()) {
    FListsStale = true;
    return;
  }
  BuildLinkLists();
}

void TkwBarItemLinks::EnsureLinkLists() const {
  if (FListsStale) const_cast<TkwBarItemLinks*>(this)->BuildLinkLists();
}

void TkwBarItemLinks::BuildLinkLists() {
  FListsStale = false;
  bool design = ManagerDesigning(FManager);
  FAvailable.clear();
  FVisible.clear();
  FShown.clear();
  for (int i = 0; i < Count(); ++i) {
    TkwBarItemLink* link = Items(i);
    // A link left out of a list below keeps -1 as its position there, which is what the IndexOf
    // methods answer for it.
    link->FAvailableAt = link->FVisibleAt = link->FShownAt = -1;
    // A link without item is in no list, even in design mode; a link whose item is hidden is left
    // out only outside design mode.
    if (!link->FItem || (!design && !link->FItem->IsVisibleNow())) continue;
    link->FAvailableAt = int(FAvailable.size());
    FAvailable.push_back(link);
    if (design || link->FVisible) {
      link->FVisibleAt = int(FVisible.size());
      FVisible.push_back(link);
    }
  }
  // A recent count of -1 means that all visible links are shown. With 0 neither branch runs and
  // the shown list stays empty.
  if (design || FRecentCount == -1) {
    FShown = FVisible;
  } else if (FRecentCount > 0) {
    MakeNotedRecentMoves();
    // Example: A, B, C, D are visible, the count is 2 and the recent order starts D, X, B with X
    // hidden. D and B are taken, X is passed over without using up a place, and the sort puts them
    // back in bar order: B, D.
    for (TkwBarItemLink* link : FRecentOrder) {
      if (int(FShown.size()) >= FRecentCount) break;
      if (link->FVisibleAt >= 0) FShown.push_back(link);
    }
    std::sort(FShown.begin(), FShown.end(), [](TkwBarItemLink* a, TkwBarItemLink* b) { return a->FVisibleAt < b->FVisibleAt; });
  }
  for (std::size_t i = 0; i < FShown.size(); ++i) FShown[i]->FShownAt = int(i);
}

void TkwBarItemLinks::SetRecentItemCount(int Count) {
  // Only one earlier count is kept: a second call before RestoreRecentItemCount replaces it.
  FPreviousRecentCount = FRecentCount;
  FRecentCount = UsesRecentItems() ? Count : -1;
  RebuildLinkLists();
}

void TkwBarItemLinks::RestoreRecentItemCount() {
  FRecentCount = FPreviousRecentCount;
  RebuildLinkLists();
}

// Works out how many links from the front of the recent order are worth showing; -1 means all of
// them, in the sense BuildLinkLists gives to FRecentCount.
int TkwBarItemLinks::CalcRecentItemCount() const {
  EnsureLinkLists();
  MakeNotedRecentMoves();
  if (!UsesRecentItems() || FVisible.empty()) return -1;
  int low = FVisible.front()->UseCount;
  int high = low;
  for (TkwBarItemLink* link : FVisible) {
    low = std::min(low, link->UseCount);
    high = std::max(high, link->UseCount);
  }
  int percents = FManager ? FManager->MostRecentItemsPercents() : 95;
  // With counts from 0 to 20 and 95 percent, MulDiv(20, 5, 100) is 1, so a link needs a use count
  // of at least 1.
  int threshold = low + MulDiv(high - low, 100 - percents, 100);
  int count = 0;
  // The search runs from the back to the last link that reaches the threshold, and everything
  // before it is counted too. With threshold 1 and use counts 20, 0, 3, 0 in recent order, the
  // third link stops it and the count is 3.
  for (int i = std::min(int(FVisible.size()), int(FRecentOrder.size())) - 1; i >= 0; --i)
    if (FRecentOrder[std::size_t(i)]->UseCount >= threshold) {
      count = i + 1;
      break;
    }
  return count == int(FVisible.size()) ? -1 : count;
}

bool TkwBarItemLinks::UsesRecentItems() const {
  if (!FManager || !FManager->HasEnhancedStyle()) return false;
  // A sub-menu follows the collection of the bar or popup menu at the top of its chain.
  const TkwBarItemLinks* links = this;
  // The guard ends the climb after 64 steps, should the parent windows form a ring. The climb also
  // stops where no parent window with links is found, and the setting of the collection reached
  // decides.
  for (int guard = 0; guard < 64 && dynamic_cast<TkwBarItem*>(links->FOwner); ++guard) {
    TkwBarWindow* window = links->FBarControl;
    TkwBarWindow* parent = window ? window->ParentBarControl() : nullptr;
    if (!parent || !parent->ItemLinks()) break;
    links = parent->ItemLinks();
  }
  return links->UseRecentItems;
}

int TkwBarItemLinks::GetFittingCount() const {
  EnsureLinkLists();
  // Links owned by anything but a tool bar all count as fitting. On a tool bez window nothing
  // fits.
  if (!dynamic_cast<TkwBar*>(FOwner)) return int(FShown.size());
  if (!FBarControl) return 0;
  TRect client = FBarControl->ClientRect();
  int count = 0;
  for (TkwBarItemLink* link : FShown) {
    const TRect& r = link->ItemRect;
    // Counting ends at the first link that is not laid out or not wholly inside the client area,
    // so the result is the length of a leading run. With a client width of 100 and links ending at
    // 40, 80 and 120, it is 2.
    if (r.IsEmpty() || r.Left < client.Left || r.Top < client.Top || r.Right > client.Right || r.Bottom > client.Bottom)
      break;
    ++count;
  }
  return count;
}

bool TkwBarItemLinks::IsSelectableLink(TkwBarItemLink* Link) const {
  // A link without control cannot be selected, so keyboard movement passes over it.
  return Link->FControl && Link->FControl->IsSelectable();
}

std::vector<TkwBarItemLink*> TkwBarItemLinks::SelectableLinks() const {
  EnsureLinkLists();
  std::vector<TkwBarItemLink*> result;
  int fitting = GetFittingCount();
  for (int i = 0; i < fitting && i < int(FShown.size()); ++i)
    if (IsSelectableLink(FShown[std::size_t(i)])) result.push_back(FShown[std::size_t(i)]);
  return result;
}

TkwBarItemLink* TkwBarItemLinks::GetFirstSelectableLink() const {
  std::vector<TkwBarItemLink*> links = SelectableLinks();
  return links.empty() ? nullptr : links.front();
}

TkwBarItemLink* TkwBarItemLinks::GetLastSelectableLink() const {
  std::vector<TkwBarItemLink*> links = SelectableLinks();
  return links.empty() ? nullptr : links.back();
}

TkwBarItemLink* TkwBarItemLinks::GetNextSelectableLink(TkwBarItemLink* Link) const {
  std::vector<TkwBarItemLink*> links = SelectableLinks();
  if (links.empty()) return nullptr;
  int i = IndexIn(links, Link);
  // The end wraps round to the first link. A null link, or one that cannot be selected, also gives
  // the first.
  return i < 0 || i + 1 >= int(links.size()) ? links.front() : links[std::size_t(i + 1)];
}

TkwBarItemLink* TkwBarItemLinks::GetPrevSelectableLink(TkwBarItemLink* Link) const {
  std::vector<TkwBarItemLink*> links = SelectableLinks();
  if (links.empty()) return nullptr;
  int i = IndexIn(links, Link);
  // One test covers two cases: the first link (0) wraps round to the last, and a link not in the
  // list (-1) gives the last as well.
  return i <= 0 ? links.back() : links[std::size_t(i - 1)];
}

TkwBarItemLink* TkwBarItemLinks::FindByAccelerator(WORD Key, int Shift, TkwBarItemLink* After) const {
  // The Alt bit is dropped because it is not part of the character, and MatchesAccelerator
  // compares the whole shift state.
  Shift &= ~2;  // Alt
  std::vector<TkwBarItemLink*> candidates;
  if (dynamic_cast<TkwBar*>(FOwner)) {
    // A tool bar answers only while its window shows.
    if (!FBarControl || !FBarControl->HandleAllocated() || !IsWindowVisible(FBarControl->Handle())) return nullptr;
    candidates = SelectableLinks();
  } else {
    EnsureLinkLists();
    // In a menu the visible links are searched, not just the shown ones, so an entry left out by
    // the recent count still answers to its letter.
    candidates = FVisible;
  }
  // Each candidate once, from the one after After round to After itself (from the first when
  // After is none of them): the selected link's own letter finds it when no other link has that
  // letter, so that it opens or clicks as any other link's letter does; a search that finds nothing
  // ends.
  int start = IndexIn(candidates, After);
  int n = int(candidates.size());
  for (int step = 1; step <= n; ++step) {
    // With three candidates and After at 1, the steps give 2, 0, 1. When After is not among them,
    // start is -1 and they give 0, 1, 2.
    int i = start < 0 ? step - 1 : (start + step) % n;
    TkwBarItemLink* link = candidates[std::size_t(i)];
    if (link->FItem && link->FItem->AcceptsAccelerator(link) && link->MatchesAccelerator(Key, Shift)) return link;
  }
  return nullptr;
}

bool TkwBarItemLinks::ExecuteShortCut(TShortCut ShortCut) {
  if (ShortCut == 0) return false;
  // The actions are updated first, so that the enabled state and the shortcuts tested below are
  // current.
  UpdateItemActions();
  EnsureLinkLists();
  // The loop walks a copy, because the calls below can cause FAvailable to be built again. The
  // available list is used, so a link hidden by its own flag still answers, while one whose item
  // is hidden does not.
  std::vector<TkwBarItemLink*> available = FAvailable;
  for (TkwBarItemLink* link : available) {
    TkwBarItem* item = link->FItem;
    // A disabled sub-item also shuts off the shortcuts of everything inside its menu.
    if (!item || !item->Enabled()) continue;
    if (TkwBarItemLinks* sub = item->GetSubItemLinks()) {
      if (sub != this && sub->ExecuteShortCut(ShortCut)) return true;
      // An item with sub-links only passes the search on; its own shortcut is not compared.
      continue;
    }
    if (item->IsClickable() && item->ShortCut() == ShortCut) {
      item->DirectClick();
      return true;
    }
    // The item's own shortcut has been tried by now, so it comes before those in its drop-down
    // menu.
    if (TkwBarItemLinks* dropDown = item->GetDropDownLinks())
      if (dropDown != this && dropDown->ExecuteShortCut(ShortCut)) return true;
  }
  return false;
}

// Finds the item at any depth below this collection, not only among its direct links. ChangeItem
// depends on this to refuse a sub-item that would contain itself.
bool TkwBarItemLinks::HasItem(const TkwBarItem* Item) const {
  // Sub-items are walked once each, so that a cycle between them cannot run away.
  std::vector<const TkwBarItemLinks*> seen;
  std::vector<const TkwBarItemLinks*> pending{this};
  while (!pending.empty()) {
    const TkwBarItemLinks* links = pending.back();
    pending.pop_back();
    if (std::find(seen.begin(), seen.end(), links) != seen.end()) continue;
    seen.push_back(links);
    for (int i = 0; i < links->Count(); ++i) {
      TkwBarItem* linked = links->Items(i)->FItem;
      if (!linked) continue;
      if (linked == Item) return true;
      if (TkwBarItemLinks* sub = linked->GetSubItemLinks()) pending.push_back(sub);
    }
  }
  return false;
}

bool TkwBarItemLinks::IsDesignContent() const {
  auto* ownerItem = dynamic_cast<TkwBarItem*>(FOwner);
  // Links that an item generates are not part of the design, so Update does not report changes in
  // them as modifications.
  return !(ownerItem && ownerItem->GeneratesLinks());
}

void TkwBarItemLinks::Update(TCollectionItem*) {
  if (FManager && IsDesignContent() && FBarControl && FBarControl->IsCustomizing()) FManager->DesignerModified();
  // The lists are renewed before the owner is told, so that its handler reads the new state.
  RebuildLinkLists();
  if (OwnerNotification) OwnerNotification(this);
}

void TkwBarItemLinks::Notify(TCollectionItem*, TCollectionNotification) {}

void TkwBarItemLinks::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TkwBarItemLinks*>(Source);
  if (!source) {
    TCollection::Assign(Source);
    return;
  }
  // The system-menu link that a merged MDI child puts first survives the copy.
  TkwBarItem* systemMenuItem = nullptr;
  if (Count() > 0 && Items(0)->FItem &&
      (Items(0)->FItem->ClassType() == MDISystemMenuItemClass() || Items(0)->FItem->ClassNameIs("TSystemMenuSubItem")))
    systemMenuItem = Items(0)->FItem;
  {
    // While this is set, SetVisible only stores its value. The guard clears it even when the
    // assignment throws; otherwise later changes of visibility would stay pending.
    FAssigning = true;
    TScopeGuard assigned([&] { FAssigning = false; });
    TCollection::Assign(Source);
  }
  // With all links in place, the stored values go through SetVisible again, which now takes
  // effect.
  for (int i = 0; i < Count(); ++i) Items(i)->SetVisible(Items(i)->PendingVisible);
  if (systemMenuItem) {
    TkwBarItemLink* link = static_cast<TkwBarItemLink*>(Insert(0));
    link->SetItem(systemMenuItem);
  }
}

void TkwBarItemLinks::ClearItemRects() {
  // An empty rectangle stands for a link not laid out: GetFittingCount on a tool bar stops at it
  // until the next layout fills it in.
  for (int i = 0; i < Count(); ++i) Items(i)->ItemRect = TRect();
}

void TkwBarItemLinks::ApplyLoadedState(bool WithVisible) {
  // The lists are made once, at the end, rather than once for each link.
  ++FApplyingLoadedState;
  {
    TScopeGuard applied([&] { --FApplyingLoadedState; });
    {
      // Each mark moves its link to the front or the back of the recent order: the moves are
      // noted and made together.
      FNotingRecentMoves = true;
      TScopeGuard moved([&] {
        FNotingRecentMoves = false;
        MakeNotedRecentMoves();
      });
      // The loop runs backwards because every marked link goes to the front: with A, B, C all
      // marked, C, B and A are moved in turn and the order ends as A, B, C.
      for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->FItem) Items(i)->ApplyMostRecentlyUsed();
    }
    if (WithVisible)
      for (int i = 0; i < Count(); ++i) Items(i)->SetVisible(Items(i)->PendingVisible);
    // The recent indexes from the lowest to the highest, links of the same index in their order.
    std::vector<TkwBarItemLink*> pending;
    // An index of -1 or one beyond the number of links is not applied; such a link keeps the place
    // its mark gave it.
    for (int i = 0; i < Count(); ++i)
      if (Items(i)->PendingRecentIndex >= 0 && Items(i)->PendingRecentIndex < Count()) pending.push_back(Items(i));
    // Going from the lowest index up, a link put in its place does not push away those already
    // placed before it.
    std::stable_sort(pending.begin(), pending.end(), [](TkwBarItemLink* a, TkwBarItemLink* b) {
      return a->PendingRecentIndex < b->PendingRecentIndex;
    });
    for (TkwBarItemLink* link : pending) {
      const int index = link->PendingRecentIndex;
      // The loaded count is set only now, because ApplyMostRecentlyUsed above has overwritten
      // UseCount.
      link->UseCount = link->PendingUseCount;
      link->SetRecentIndex(index);
      // The index is used up, so a later call does not apply it again.
      link->PendingRecentIndex = -1;
    }
  }
  RebuildLinkLists();
}

void TkwBarItemLinks::PackRecentOrder() {
  MakeNotedRecentMoves();
  // The links before the first hidden one are in place already. From there on the visible ones
  // move ahead and both groups keep their order: A, b, C, d with b and d hidden becomes A, C, b,
  // d.
  auto firstHidden = std::find_if(FRecentOrder.begin(), FRecentOrder.end(),
                                  [](TkwBarItemLink* l) { return !l->FVisible; });
  std::stable_partition(firstHidden, FRecentOrder.end(), [](TkwBarItemLink* l) { return l->FVisible; });
}

void TkwBarItemLinks::CopyUsageFrom(TkwBarItemLinks* Source) {
  if (!Source) return;
  // The links are paired by position, so both collections should hold the same links in the same
  // order. Where one is longer, its extra links have no partner and no mark is copied for them.
  for (int i = 0; i < Count() && i < Source->Count(); ++i)
    Items(i)->FMostRecentlyUsed = Source->Items(i)->FMostRecentlyUsed;
  // Visibility is not part of the usage, so the pending values are left unapplied.
  ApplyLoadedState(false);
  PackRecentOrder();
}

void TkwBarItemLinks::UpdateItemActions() {
  for (int i = 0; i < Count(); ++i)
    if (TkwBarItem* item = Items(i)->FItem) item->UpdateAction();
}

void TkwBarItemLinks::CreateBarControl() {
  if (FBarControl) return;
  const TkwBarWindowClasses& classes = BarWindowClasses();
  if (auto* bar = dynamic_cast<TkwBar*>(FOwner)) {
    // The window classes are reached through functions that may be unset; then no window is made,
    // and callers must be ready for BarControl() to stay null.
    if (classes.CreateBarWindow) classes.CreateBarWindow(bar);
    return;
  }
  TkwBarManager* manager = FManager;
  // A sub-menu gets the manager of the link it is opened from, which can differ from the manager
  // of the collection; without such a link the collection's own is used.
  if (auto* ownerItem = dynamic_cast<TkwBarItem*>(FOwner))
    if (TkwBarItemLink* active = ownerItem->GetActiveLink())
      if (TkwBarManager* activeManager = active->GetBarManager()) manager = activeManager;
  if (classes.CreateMenuWindow) classes.CreateMenuWindow(manager, this);
}
