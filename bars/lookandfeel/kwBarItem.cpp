// This file implements the root of the bar items.
#include "kwBarItem.h"

#include <algorithm>

#include "Filer.h"
#include "Forms.h"
#include "ScopeGuard.h"
#include "StrUtils.h"
#include "kwBarItemControl.h"
#include "kwBarManager.h"
#include "kwBarUtils.h"
#include "kwBarWindow.h"
#include "kwBars.h"

// Keeps the state of one command and passes each change on to the controls of the links that show
// it. A setter such as SetEnabled stores the new value and, unless the item is still loading,
// calls a virtual method that walks FLinks and tells each existing control. A bound action feeds
// the item in two ways: ActionChange copies its properties in bulk, while the action link passes
// on a single changed property if both sides still agree. A click goes from Click through the
// manager's dispatch to DoClick, which picks either OnClick or the action. VisibleChanged goes
// furthest, since it creates and frees the controls themselves. The manager may be null, so code
// that uses it tests it first.
VELBOR_IMPLEMENT_CLASS(TkwBarItem)
VELBOR_PUBLISHED(TkwBarItem,
  Prop("Action", &Self::Action, &Self::SetAction),
  Prop("Align", &Self::Align, &Self::SetAlign).Default(iaLeft),
  Prop("Caption", &Self::Caption, &Self::SetCaption).Stored(&Self::IsCaptionStored),
  Prop("Category", &Self::Category, &Self::SetCategory).NoDefault(),
  Prop("Description", &Self::Description, &Self::SetDescription),
  Prop("Enabled", &Self::Enabled, &Self::SetEnabled).Default(true).Stored(&Self::IsEnabledStored),
  Prop("HelpContext", &Self::HelpContext, &Self::SetHelpContext).Default(0).Stored(&Self::IsHelpContextStored),
  Prop("Hint", &Self::Hint, &Self::SetHint).Stored(&Self::IsHintStored),
  Prop("Visible", &Self::Visible, &Self::SetVisible).Default(ivAlways).Stored(&Self::IsVisibleStored),
  Prop("OnDestroy", &Self::OnDestroy))

TkwBarItem::TkwBarItem(TComponent* AOwner) : TComponent(AOwner) {
  StartBarLibrary();
  auto* form = dynamic_cast<TCustomForm*>(AOwner);
  FBarManager = form ? FindManagerOfForm(form) : nullptr;
  // The first manager is a fallback for an owner that is not a form. An item on a form without a
  // manager stays without one until ChangeBarManager runs.
  if (!FBarManager && !form && BarManagerCount() > 0) FBarManager = GetBarManager(0);
  if (FBarManager) FBarManager->AddItem(this);
  FGlyph = new TBitmap();
  // Changes to the bitmap come back through this handler, which is why SetGlyph only assigns and
  // calls nothing itself.
  FGlyph->OnChange = TNotifyEvent(this, &TkwBarItem::GlyphChangedHandler);
}

TkwBarItem::~TkwBarItem() {
  Destroying();
  // The handler runs first, while the links, the manager, the action and the glyph are all still
  // in place.
  if (OnDestroy) OnDestroy(this);
  RemoveTemporaryItem(this);
  // Each link leaves this list as it goes.
  while (!FLinks.empty()) delete FLinks.back();
  // The item leaves its manager only after its links are gone, so a link being deleted can still
  // reach the manager through the item.
  if (FBarManager) FBarManager->RemoveItem(this);
  FBarManager = nullptr;
  delete FActionLink;
  FActionLink = nullptr;
  delete FGlyph;
}

// --- The bound action ----------------------------------------------------------------------------

TBasicAction* TkwBarItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

// Binds, rebinds or (with nullptr) unbinds the action. Unbinding deletes the link object but
// leaves the caption, shortcut and other values as they were last copied. Rebinding keeps the same
// link object and only points it at the new action.
void TkwBarItem::SetAction(TBasicAction* Value) {
  if (!Value) {
    delete FActionLink;
    FActionLink = nullptr;
    return;
  }
  bool loading = Value->ComponentState().Contains(csLoading);
  // The designer hears of nothing while an action being read is assigned.
  bool notify = FBarManager && FBarManager->DesignerNotifyEnabled();
  if (loading && FBarManager) FBarManager->SetDesignerNotifyEnabled(false);
  // The guard puts back the earlier notify setting rather than plain true, and does so even if
  // assigning the action throws.
  TScopeGuard restore([&] {
    if (loading && FBarManager) FBarManager->SetDesignerNotifyEnabled(notify);
  });
  if (!FActionLink) {
    FActionLink = new TkwBarItemActionLink(this);
    FActionLink->OnChange = TNotifyEvent(this, &TkwBarItem::DoActionChange);
  }
  FActionLink->SetAction(Value);
  // The loading flag becomes CheckDefaults: an action still being read fills in only what the item
  // has not set itself, while a finished one overwrites everything it supplies.
  ActionChange(Value, loading);
  // The action may belong to another owner. This request makes Notification run when the action is
  // freed, so that the link to it can be dropped.
  Value->FreeNotification(this);
}

// Ignores a sender that is not the bound action. Otherwise all values are copied again without the
// defaults check, so values set on the item itself are overwritten.
void TkwBarItem::DoActionChange(TObject* Sender) {
  if (Sender == Action()) ActionChange(Sender, false);
}

// Copies the action's properties; a plain TBasicAction has none of them and is skipped. With
// CheckDefaults a value counts as unset while it equals its default. For example, an item with the
// caption "Save" and shortcut 0 keeps "Save" but takes the action's shortcut, and an item with
// FEnabled false stays disabled even if the action is enabled.
void TkwBarItem::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  if (!CheckDefaults || FCaption.empty()) SetCaption(a->Caption());
  if (HasDownState() && (!CheckDefaults || !GetDownState())) SetDownState(a->Checked());
  if (!CheckDefaults || FEnabled) SetEnabled(a->Enabled());
  if (!CheckDefaults || FHelpContext == 0) FHelpContext = a->HelpContext();
  // This must come after SetCaption, which may derive a hint from the new caption. Without
  // CheckDefaults the action's own hint then replaces the derived one.
  if (!CheckDefaults || FHint.empty()) FHint = a->Hint();
  if (!CheckDefaults || GetImageIndex() == -1) SetImageIndex(a->ImageIndex());
  if (!CheckDefaults || FShortCut == 0) SetShortCut(a->ShortCut());
  if (!CheckDefaults || FVisible == ivAlways) SetVisible(VisibleToItemVisible(a->Visible()));
  // The action's handler is copied into OnClick as well. DoClick later compares the two to tell a
  // copied handler from the item's own.
  if (!CheckDefaults || !OnClick) OnClick = a->OnExecute;
}

void TkwBarItem::UpdateAction() {
  if (FActionLink) FActionLink->Update();
}

// With no action, or one that is not a TCustomAction, the result is true and HintStr stays as it
// came in.
bool TkwBarItem::DoActionHint(String& HintStr) {
  auto* a = FActionLink ? dynamic_cast<TCustomAction*>(FActionLink->Action()) : nullptr;
  return !a || a->DoHint(HintStr);
}

void TkwBarItem::AssignTo(TPersistent* Dest) {
  auto* a = dynamic_cast<TCustomAction*>(Dest);
  if (!a) {
    TComponent::AssignTo(Dest);
    return;
  }
  a->SetCaption(FCaption);
  if (HasDownState()) a->SetChecked(GetDownState());
  a->SetEnabled(Enabled());
  a->SetHelpContext(FHelpContext);
  a->SetHint(FHint);
  a->SetImageIndex(GetImageIndex());
  a->SetShortCut(FShortCut);
  // An action knows only visible or not, so ivInCustomizing has no counterpart and leaves the
  // action's flag alone. Of the other values, ivAlways gives true and anything else false.
  if (FVisible != ivInCustomizing) a->SetVisible(FVisible == ivAlways);
  a->SetOnExecute(OnClick);
}

// A value equal to the action's can be left out of the stream because Loaded copies it from the
// action again. With the action's caption "Open", an item caption "Open" is not stored, but "Open
// file" is. Without an action link the answer is always true. The tests below work the same way.
bool TkwBarItem::IsCaptionStored() const { return !FActionLink || !FActionLink->IsCaptionLinked(); }
bool TkwBarItem::IsEnabledStored() const { return !FActionLink || !FActionLink->IsEnabledLinked(); }
bool TkwBarItem::IsHelpContextStored() const { return !FActionLink || !FActionLink->IsHelpContextLinked(); }
bool TkwBarItem::IsHintStored() const { return !FActionLink || !FActionLink->IsHintLinked(); }
bool TkwBarItem::IsImageIndexStored() const { return !FActionLink || !FActionLink->IsImageIndexLinked(); }
bool TkwBarItem::IsShortCutStored() const { return !FActionLink || !FActionLink->IsShortCutLinked(); }
bool TkwBarItem::IsVisibleStored() const { return !FActionLink || !FActionLink->IsVisibleLinked(); }
bool TkwBarItem::IsOnClickStored() const { return !FActionLink || !FActionLink->IsOnExecuteLinked(); }

void TkwBarItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Deleting the link here keeps Action() from returning a freed object.
  if (Operation == opRemove && FActionLink && AComponent == FActionLink->Action()) SetAction(nullptr);
}

// Leaves the old manager before joining the new one, so the item is never registered with both.
// Either may be null. BarManagerChanged runs last, when BarManager() already gives the new one.
void TkwBarItem::ChangeBarManager(TkwBarManager* Value) {
  if (Value == FBarManager) return;
  if (FBarManager) FBarManager->RemoveItem(this);
  FBarManager = Value;
  if (FBarManager) FBarManager->AddItem(this);
  BarManagerChanged();
}

void TkwBarItem::SetAlign(TkwBarItemAlign Value) {
  if (Value == FAlign) return;
  FAlign = Value;
  if (!IsLoading()) RebuildLinkBars();
}

// Whether the hint follows must be decided before FCaption changes, because GetCleanCaption reads
// FCaption. With the caption "&Open..." and the hint "Open|Opens a file", the new caption
// "&Load..." gives the hint "Load|Opens a file". A hint such as "Pick a file" stays, and so does
// the hint of an item with sub-item links.
void TkwBarItem::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  // The hint follows the caption while it is empty or still the caption's.
  bool follows = !GetSubItemLinks() && (FHint.empty() || GetShortHint(FHint) == GetCleanCaption());
  FCaption = Value;
  if (!IsLoading() && follows) {
    std::size_t bar = FHint.find('|');
    // Only the short part before the bar is replaced; the long hint from the bar on is kept.
    FHint = bar == String::npos ? GetCleanCaption() : GetCleanCaption() + FHint.substr(bar);
  }
  if (!IsLoading()) CaptionChanged();
}

// While loading, the index is stored unchecked. Later an index outside the manager's categories is
// silently ignored: with three categories 0 to 2 are accepted, while 3 and -1 change nothing.
// SetCategoryDirect is the way to set -1 afterwards.
void TkwBarItem::SetCategory(int Value) {
  if (Value == FCategory) return;
  if (IsLoading()) {
    FCategory = Value;
    return;
  }
  if (!FBarManager || Value < 0 || Value >= FBarManager->Categories()->Count()) return;
  FCategory = Value;
  FBarManager->ItemChangedAtDesignTime(this);
  FBarManager->DesignerModified();
}

void TkwBarItem::SetDescription(const String& Value) {
  if (Value == FDescription) return;
  FDescription = Value;
  if (FBarManager) FBarManager->ItemChangedAtDesignTime(this);
}

bool TkwBarItem::Enabled() const {
  // FEnabled itself is not touched, so the item returns to its own state when customizing ends.
  if (FBarManager && FBarManager->IsRunTimeCustomizing() && FCategory >= 0) return true;
  return FEnabled;
}

void TkwBarItem::SetEnabled(bool Value) {
  // Compares the stored flag, not Enabled(), which may be forced to true while customizing.
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (!IsLoading()) EnabledChanged();
}

void TkwBarItem::SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }

void TkwBarItem::SetShortCut(TShortCut Value) {
  if (Value == FShortCut) return;
  FShortCut = Value;
  if (!IsLoading()) ShortCutChanged();
}

void TkwBarItem::SetVisible(TkwBarItemVisible Value) {
  if (IsLoading()) {
    // FVisible keeps its old value while loading, so IsVisibleNow does not see the loaded one and
    // no control is created or freed here. LoadedVisible hands the value out.
    FLoadedVisible = Value;
    return;
  }
  if (Value == FVisible) return;
  FVisible = Value;
  VisibleChanged();
}

void TkwBarItem::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  if (!IsLoading()) GlyphChanged();
}

TCustomImageList* TkwBarItem::GetImages() const { return FBarManager ? FBarManager->Images() : nullptr; }

bool TkwBarItem::IsVisibleNow() const {
  bool customizing = FBarManager && FBarManager->IsCustomizing();
  return (FVisible == ivAlways && (HasContent() || customizing)) || (FVisible == ivInCustomizing && customizing);
}

TkwBarItemLink* TkwBarItem::GetActiveLink() const {
  for (TkwBarItemLink* link : FLinks)
    if (link->Control() && link->Control()->Active()) return link;
  return nullptr;
}

int TkwBarItem::GetIndex() const { return FBarManager ? FBarManager->IndexOfItem(this) : -1; }

TkwBarItemLink* TkwBarItem::GetLink(int Index) const {
  // An index out of range gives nullptr rather than an error.
  return Index >= 0 && Index < int(FLinks.size()) ? FLinks[std::size_t(Index)] : nullptr;
}

bool TkwBarItem::HasItemControls() const {
  return std::any_of(FLinks.begin(), FLinks.end(), [](TkwBarItemLink* l) { return l->Control() != nullptr; });
}

const TkwBarPainter* TkwBarItem::GetPainter() const { return FBarManager ? FBarManager->Painter() : nullptr; }

// Removes one "&" and one "..." at most. "Save &As..." becomes "Save As", and "Cut && Paste"
// becomes "Cut & Paste", because only the first of the two signs goes.
String TkwBarItem::CleanCaption(const String& Caption) {
  String result = Caption;
  std::size_t amp = result.find('&');
  if (amp != String::npos) result.erase(amp, 1);
  std::size_t dots = result.find("...");
  if (dots != String::npos) result.erase(dots, 3);
  return result;
}

bool TkwBarItem::HasValidImage() {
  TCustomImageList* images = GetImages();
  // Checks the index against the list as it is now: in a list of 5 images, 4 is valid, while 5 and
  // the default -1 are not.
  return images && GetImageIndex() >= 0 && GetImageIndex() < images->Count();
}

void TkwBarItem::DirectClick() {
  if (IsClickable()) Click();
}

// The manager's dispatch comes first. If it throws, DoClick is skipped, and the exception ends at
// the application's handler instead of reaching the caller.
void TkwBarItem::Click() {
  if (!Enabled()) return;
  try {
    if (FBarManager) FBarManager->DoClickItem(this);
    DoClick();
  } catch (...) {
    HandleApplicationException(this);
  }
}

void TkwBarItem::DoClick() {
  TBasicAction* action = Action();
  // An OnClick equal to the action's OnExecute was copied from the action, so the click goes
  // through the action link instead. A different OnClick is the item's own handler and replaces
  // the action entirely. At design time the action is not executed.
  if (OnClick && (!action || OnClick != action->OnExecute)) {
    OnClick(this);
    return;
  }
  if (FActionLink && !IsDesigning()) FActionLink->Execute(this);
}

void TkwBarItem::CaptionChanged() {
  for (TkwBarItemLink* link : FLinks)
    if (!link->UserDefine().Contains(udCaption) && link->Control()) link->Control()->CaptionChanged();
  if (FBarManager) FBarManager->ItemChangedAtDesignTime(this);
}

void TkwBarItem::EnabledChanged() {
  for (TkwBarItemLink* link : FLinks)
    if (link->Control()) link->Control()->EnabledChanged();
}

void TkwBarItem::GlyphChanged() {
  for (TkwBarItemLink* link : FLinks)
    if (!link->UserDefine().Contains(udGlyph) && link->Control()) link->Control()->GlyphChanged();
  if (FBarManager) FBarManager->ItemChangedAtDesignTime(this);
}

void TkwBarItem::ShortCutChanged() {
  for (TkwBarItemLink* link : FLinks)
    if (link->Control()) link->Control()->ShortCutChanged();
  if (FBarManager) FBarManager->ItemChangedAtDesignTime(this);
}

void TkwBarItem::RepaintLinks() {
  for (TkwBarItemLink* link : FLinks) {
    TkwBarItemControl* control = link->Control();
    if (!control) continue;
    TkwBarWindow* window = control->BarWindow();
    // The selected control of an active window is passed over, so the one in use is not redrawn.
    if (window && window->IsActive() && window->SelectedControl() == control) continue;
    control->Repaint();
  }
}

// Repaints whole bars, not single items, because a change such as a new alignment can move the
// neighbours too. Bars that are active with this item selected are left alone.
void TkwBarItem::RebuildLinkBars() {
  for (TkwBarItemLink* link : FLinks) {
    TkwBarItemControl* control = link->Control();
    if (!control || !control->BarWindow()) continue;
    TkwBarWindow* window = control->BarWindow();
    if (window->SelectedControl() == control && window->IsActive()) continue;
    window->RepaintBar();
  }
}

void TkwBarItem::VisibleChanged() {
  if (IsDesigning()) return;
  // The earlier lock state is remembered because the caller may already hold the lock, which must
  // then stay on afterwards.
  bool locked = FBarManager && FBarManager->RedrawLocked();
  {
    // Redrawing is held back while controls come and go. The inner block ends the lock before the
    // manager is told of the change below.
    if (FBarManager) FBarManager->SetRedrawLocked(true);
    TScopeGuard unlock([&] {
      if (FBarManager) FBarManager->SetRedrawLocked(locked);
    });
    // A copy: creating and freeing controls may rebuild the windows, never the item's links.
    std::vector<TkwBarItemLink*> links = FLinks;
    for (TkwBarItemLink* link : links) {
      // The collection's lists are renewed first, so the control is created or freed against lists
      // that already reflect the new visibility.
      if (TkwBarItemLinks* collection = link->GetLinks()) collection->RebuildLinkLists();
      if (IsVisibleNow()) {
        link->MarkUsed(false);
        if (!link->Control()) link->CreateItemControl();
        // Tested again because CreateItemControl may leave the link without a control.
        if (link->Control()) link->Control()->VisibilityChanged();
      } else {
        link->MarkUnused();
        if (link->Control()) {
          // The control must be told before it is freed, since it is the one that asks its window
          // to repaint.
          link->Control()->VisibilityChanged();
          link->FreeItemControl();
        }
      }
    }
  }
  if (FBarManager) FBarManager->ItemChangedAtDesignTime(this);
}

// An item of category -1 reports no parent, in step with HasParent.
TComponent* TkwBarItem::GetParentComponent() const { return FCategory >= 0 ? FBarManager : nullptr; }

void TkwBarItem::SetParentComponent(TComponent* Value) {
  // Ignored while loading, when ReadState has already joined the manager that the reader gives as
  // parent.
  if (IsLoading()) return;
  if (auto* manager = dynamic_cast<TkwBarManager*>(Value)) ChangeBarManager(manager);
}

void TkwBarItem::Loaded() {
  TComponent::Loaded();
  // The defaults check lets values read from the stream win over the action's. Those left out by
  // the Is...Stored tests are filled in here.
  if (TBasicAction* action = Action()) ActionChange(action, true);
}

void TkwBarItem::ReadState(TReader* Reader) {
  // Joins the manager before the inherited call reads the properties, so setters that run
  // meanwhile already find it.
  if (auto* manager = dynamic_cast<TkwBarManager*>(Reader->Parent())) ChangeBarManager(manager);
  TComponent::ReadState(Reader);
}

void TkwBarItem::SetName(const String& NewName) {
  TComponent::SetName(NewName);
  // The customizing window of a designed manager lists the items by name.
  if (FBarManager) FBarManager->ItemChangedAtDesignTime(this);
}

// --- TkwBarItemActionLink ----------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarItemActionLink)

bool TkwBarItemActionLink::IsCaptionLinked() {
  // The inherited test comes first, so CustomAction() is read only once it passes. If the action
  // goes from "Open" to "Load", an item still reading "Open" matches and follows, while one
  // reading "Open file" keeps its text. The tests below follow the same pattern.
  return TActionLink::IsCaptionLinked() && FClient->Caption() == CustomAction()->Caption();
}
bool TkwBarItemActionLink::IsCheckedLinked() {
  return TActionLink::IsCheckedLinked() && FClient->HasDownState() &&
         FClient->GetDownState() == CustomAction()->Checked();
}
bool TkwBarItemActionLink::IsEnabledLinked() {
  return TActionLink::IsEnabledLinked() && FClient->Enabled() == CustomAction()->Enabled();
}
bool TkwBarItemActionLink::IsHelpContextLinked() {
  return TActionLink::IsHelpContextLinked() && FClient->HelpContext() == CustomAction()->HelpContext();
}
bool TkwBarItemActionLink::IsHintLinked() {
  return TActionLink::IsHintLinked() && FClient->Hint() == CustomAction()->Hint();
}
bool TkwBarItemActionLink::IsImageIndexLinked() {
  return TActionLink::IsImageIndexLinked() && FClient->GetImageIndex() == CustomAction()->ImageIndex();
}
bool TkwBarItemActionLink::IsShortCutLinked() {
  return TActionLink::IsShortCutLinked() && FClient->ShortCut() == CustomAction()->ShortCut();
}
bool TkwBarItemActionLink::IsVisibleLinked() {
  return TActionLink::IsVisibleLinked() && FClient->Visible() == VisibleToItemVisible(CustomAction()->Visible());
}
bool TkwBarItemActionLink::IsOnExecuteLinked() { return FAction && FClient->OnClick == FAction->OnExecute; }

void TkwBarItemActionLink::SetCaption(const String& Value) {
  // Goes through the item's setter, so the item's controls hear of the change too.
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}
void TkwBarItemActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) FClient->SetDownState(Value);
}
void TkwBarItemActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}
void TkwBarItemActionLink::SetHelpContext(int Value) {
  if (IsHelpContextLinked()) FClient->SetHelpContext(Value);
}
void TkwBarItemActionLink::SetHint(const String& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}
void TkwBarItemActionLink::SetImageIndex(int Value) {
  if (IsImageIndexLinked()) FClient->SetImageIndex(Value);
}
void TkwBarItemActionLink::SetShortCut(TShortCut Value) {
  if (IsShortCutLinked()) FClient->SetShortCut(Value);
}
void TkwBarItemActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(VisibleToItemVisible(Value));
}
void TkwBarItemActionLink::SetOnExecute(const TNotifyEvent& Value) {
  // Keeping OnClick equal to the action's handler matters to DoClick, which would otherwise take
  // the old handler for the item's own and bypass the action.
  if (IsOnExecuteLinked()) FClient->OnClick = Value;
}
