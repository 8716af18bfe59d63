// This file implements actions, their links and lists, and the standard edit actions.
#include "ActnList.h"

#include <algorithm>

#include "Format.h"
#include "Forms.h"
#include "ImageList.h"
#include "Menus.h"
#include "ScopeGuard.h"

// --- TBasicActionLink ---------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TBasicActionLink)

TBasicActionLink::TBasicActionLink(TObject* AClient) { AssignClient(AClient); }

// The action keeps a plain pointer to this link in FClients, so the link must take itself out
// before it goes, or the next Change would call a dead object.
TBasicActionLink::~TBasicActionLink() {
  if (FAction) FAction->UnRegisterChanges(this);
}

// UnRegisterChanges also clears FAction, which is why the new value is stored after it and not
// before. A null Value just leaves the link without an action.
void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (Value == FAction) return;
  if (FAction) FAction->UnRegisterChanges(this);
  FAction = Value;
  if (Value) Value->RegisterChanges(this);
}

// The component is set before the action runs so that its handler can ask which one set it off.
// The guard clears it on each way out, an exception included. The result is the action's own:
// false means that nobody dealt with it.
bool TBasicActionLink::Execute(TComponent* AComponent) {
  if (!FAction) return false;
  TBasicAction* action = FAction;
  action->SetActionComponent(AComponent);
  // The action may have gone with its handler; only a live link clears it.
  TScopeGuard clear([&] {
    // By now the handler may have given the link another action or freed the old one, whose
    // destructor sets FAction to null. The comparison keeps the saved pointer from being used in
    // both cases.
    if (FAction == action) action->SetActionComponent(nullptr);
  });
  return action->Execute();
}

bool TBasicActionLink::Update() { return FAction && FAction->Update(); }

void TBasicActionLink::Change() {
  if (OnChange) OnChange(FAction);
}

// --- TActionLink --------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TActionLink)

TCustomAction* TActionLink::CustomAction() const { return dynamic_cast<TCustomAction*>(FAction); }

// At this level a property counts as linked as soon as the action is a TCustomAction, since a
// plain TBasicAction has none of these properties. TControlActionLink narrows some of the tests by
// also comparing values.
bool TActionLink::IsCaptionLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsCheckedLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsEnabledLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsGroupIndexLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsHelpContextLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsHintLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsImageIndexLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsShortCutLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsVisibleLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsAutoCheckLinked() { return CustomAction() != nullptr; }

// --- TControlActionLink -------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TControlActionLink)

TControlActionLink::TControlActionLink(TControl* AClient) : TActionLink(AClient), FClient(AClient) {}

// A caption is linked only while the control still shows the action's own. This test needs the
// action's old value, so TCustomAction's setters tell the links before they store the new one.
// With "Open" on both sides, SetCaption("Save") changes the control too; a control whose caption
// was set to "Open file" keeps it.
bool TControlActionLink::IsCaptionLinked() {
  return TActionLink::IsCaptionLinked() && FClient->Caption() == CustomAction()->Caption();
}

bool TControlActionLink::IsEnabledLinked() {
  return TActionLink::IsEnabledLinked() && FClient->Enabled() == CustomAction()->Enabled();
}

bool TControlActionLink::IsHelpContextLinked() {
  return TActionLink::IsHelpContextLinked() && FClient->HelpContext == CustomAction()->HelpContext();
}

bool TControlActionLink::IsHintLinked() {
  return TActionLink::IsHintLinked() && FClient->Hint == CustomAction()->Hint();
}

// Being a comparison of values, the link can break and come back. With the action visible and the
// control hidden by itself, hiding the action leaves the control alone, but both are now false and
// thus linked, so showing the action again shows the control as well.
bool TControlActionLink::IsVisibleLinked() {
  return TActionLink::IsVisibleLinked() && FClient->Visible() == CustomAction()->Visible();
}

// This test needs no TCustomAction, because OnExecute belongs to TBasicAction. A control with a
// click handler of its own is not linked and keeps that handler when the action's changes.
bool TControlActionLink::IsOnExecuteLinked() { return FAction && FClient->OnClick == FAction->OnExecute; }

void TControlActionLink::SetCaption(const String& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}

void TControlActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}

void TControlActionLink::SetHelpContext(int Value) {
  if (IsHelpContextLinked()) FClient->HelpContext = Value;
}

void TControlActionLink::SetHint(const String& Value) {
  if (IsHintLinked()) FClient->Hint = Value;
}

void TControlActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}

void TControlActionLink::SetOnExecute(const TNotifyEvent& Value) {
  if (IsOnExecuteLinked()) FClient->OnClick = Value;
}

// A false result means that no hint is to be shown, which only the action's OnHint can decide
// here. The handler sees the text before the shortcut is added, so "Save" with Ctrl+S reaches it
// as "Save" and is shown as "Save (Ctrl+S)". An empty hint stays empty and does not become a bare
// shortcut.
bool TControlActionLink::DoShowHint(String& HintStr) {
  TCustomAction* action = CustomAction();
  if (!action) return true;
  if (!action->DoHint(HintStr)) return false;
  if (Application->HintShortCuts && action->ShortCut() != scNone && !HintStr.empty()) {
    HintStr += " (" + ShortCutToText(action->ShortCut()) + ")";
  }
  return true;
}

// With CheckDefaults a property is taken over only where the control still has its default: empty
// caption and hint, enabled, visible, help context 0, no OnClick. A control read with the caption
// "Go" keeps it when its action says "Open", but is still disabled by a disabled action. Without
// CheckDefaults the action's values replace all six.
void TControlActionLink::ActionChange(bool CheckDefaults) {
  TCustomAction* a = CustomAction();
  if (!a) return;
  if (!CheckDefaults || FClient->Caption().empty()) FClient->SetCaption(a->Caption());
  if (!CheckDefaults || FClient->Enabled()) FClient->SetEnabled(a->Enabled());
  if (!CheckDefaults || FClient->HelpContext == 0) FClient->HelpContext = a->HelpContext();
  if (!CheckDefaults || FClient->Hint.empty()) FClient->Hint = a->Hint();
  if (!CheckDefaults || FClient->Visible()) FClient->SetVisible(a->Visible());
  if (!CheckDefaults || !FClient->OnClick) FClient->OnClick = a->OnExecute;
}

namespace {

// A control given an action gets a control link that takes the action's properties at once
// (only those still at their default while the control is being read).
TObject* MakeControlActionLink(TControl* Control, TComponent* Action) {
  // A component that is no action, or a null one, yields no link.
  auto* action = dynamic_cast<TBasicAction*>(Action);
  if (!action) return nullptr;
  auto* link = new TControlActionLink(Control);
  // The action has to be set first, since ActionChange reads its values through the link and does
  // nothing without one.
  link->SetAction(action);
  link->ActionChange(Control->ComponentState().Contains(csLoading));
  return link;
}

// Without a control link there is nobody to object, so the hint is shown with its text unchanged.
bool ControlActionLinkShowHint(TObject* Link, String& HintStr) {
  auto* link = dynamic_cast<TControlActionLink*>(Link);
  return !link || link->DoShowHint(HintStr);
}

// Runs for each action created. It stores the same two pointers every time, so repeating it
// changes nothing.
void InstallControlActionHooks() {
  ControlActionHooks.MakeLink = &MakeControlActionLink;
  ControlActionHooks.ShowHint = &ControlActionLinkShowHint;
}

}  // namespace

// --- TBasicAction -------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TBasicAction)
VELBOR_PUBLISHED(TBasicAction,
  Prop("OnExecute", &Self::OnExecute),
  Prop("OnUpdate", &Self::OnUpdate))

// Controls can only be given an action once one exists: the hooks are in place by then.
TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) { InstallControlActionHooks(); }

TBasicAction::~TBasicAction() {
  // The links outlive the action: they only forget it.
  while (!FClients.empty()) {
    TBasicActionLink* link = FClients.back();
    // Taken off the list before it is cleared, so the loop ends without UnRegisterChanges. With
    // FAction null, the link's own destructor later does not call back into the dead action.
    FClients.pop_back();
    link->FAction = nullptr;
  }
  // Takes back the free notification, so that the component does not later notify an action that
  // is gone.
  SetActionComponent(nullptr);
}

// The component is watched, not owned. If it is freed while the handler runs, Notification sets
// the pointer to null, and the later call with nullptr returns at once.
void TBasicAction::SetActionComponent(TComponent* Value) {
  if (FActionComponent == Value) return;
  if (FActionComponent) FActionComponent->RemoveFreeNotification(this);
  FActionComponent = Value;
  if (Value) Value->FreeNotification(this);
}

void TBasicAction::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FActionComponent) FActionComponent = nullptr;
}

// The result tells whether a handler was there, not what it did. TContainedAction goes on to the
// focused control only on false. No member is read after the handler returns, as it may have freed
// the action.
bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

void TBasicAction::SetOnExecute(const TNotifyEvent& Value) {
  if (OnExecute == Value) return;
  // The links are told while OnExecute still holds the old handler, because IsOnExecuteLinked
  // compares the control's OnClick with it. Stored first, the new handler would make every control
  // still on the old one look unlinked.
  for (std::size_t i = 0; i < FClients.size(); ++i) FClients[i]->SetOnExecute(Value);
  OnExecute = Value;
  Change();
}

// A link already listed is not added again, so it hears of each change once. The link's own
// FAction is left for SetAction to store.
void TBasicAction::RegisterChanges(TBasicActionLink* Value) {
  if (std::find(FClients.begin(), FClients.end(), Value) == FClients.end()) FClients.push_back(Value);
}

// Cuts both sides of the tie: the entry in FClients and the link's pointer back. A link that is
// not registered here is left untouched.
void TBasicAction::UnRegisterChanges(TBasicActionLink* Value) {
  auto it = std::find(FClients.begin(), FClients.end(), Value);
  if (it == FClients.end()) return;
  FClients.erase(it);
  Value->FAction = nullptr;
}

void TBasicAction::Change() {
  // A client may drop its link while it is told: walk a copy.
  std::vector<TBasicActionLink*> clients = FClients;
  for (TBasicActionLink* link : clients) {
    // The search compares addresses only, so a link that left the list, even by being destroyed,
    // is passed over without being touched.
    if (std::find(FClients.begin(), FClients.end(), link) != FClients.end()) link->Change();
  }
}

// --- TContainedAction ---------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TContainedAction)
VELBOR_PUBLISHED(TContainedAction,
  Prop("Category", &Self::Category, &Self::SetCategory))

TContainedAction::~TContainedAction() {
  if (FActionList) FActionList->RemoveAction(this);
}

// RemoveAction and AddAction keep FActionList and the list's FActions in step, so the pointer is
// not stored here. With null the action ends up in no list.
void TContainedAction::SetActionList(TCustomActionList* Value) {
  if (FActionList == Value) return;
  if (FActionList) FActionList->RemoveAction(this);
  if (Value) Value->AddAction(this);
}

// The category concerns only the list, so its Change is called and not the action's: the links
// hear nothing.
void TContainedAction::SetCategory(const String& Value) {
  if (FCategory == Value) return;
  FCategory = Value;
  if (FActionList) FActionList->Change();
}

// -1 without a list, otherwise the position from 0. It relies on an action with an FActionList
// being found in that list's FActions.
int TContainedAction::Index() const {
  if (!FActionList) return -1;
  auto& list = FActionList->FActions;
  return int(std::find(list.begin(), list.end(), this) - list.begin());
}

// Value is the position the action has after the move. In A B C D, moving A to 2 first leaves B C
// D and then gives B C A D. Values out of range go to the nearest end: 9 becomes 3 here.
void TContainedAction::SetIndex(int Value) {
  if (!FActionList) return;
  auto& list = FActionList->FActions;
  int current = Index();
  Value = std::clamp(Value, 0, int(list.size()) - 1);
  if (current == Value) return;
  list.erase(list.begin() + current);
  list.insert(list.begin() + Value, this);
  FActionList->Change();
}

TComponent* TContainedAction::GetParentComponent() const { return FActionList; }

// A parent that is not an action list, null included, is ignored and the action stays where it
// was.
void TContainedAction::SetParentComponent(TComponent* Value) {
  if (auto* list = dynamic_cast<TCustomActionList*>(Value)) SetActionList(list);
}

TWinControl* TContainedAction::FocusedControl() { return Screen.Exists() ? Screen->ActiveControl() : nullptr; }

// Asks in a fixed order and stops at the first that takes the action: the list's OnExecute, the
// action's own handler, then the focused control. A control that is an IActionClient has the last
// word, even when it answers false. For another control HandlesTarget decides whether
// ExecuteTarget is run on it.
bool TContainedAction::Execute() {
  if (FActionList && FActionList->ExecuteAction(this)) return true;
  if (TBasicAction::Execute()) return true;
  TWinControl* control = FocusedControl();
  if (auto* client = dynamic_cast<IActionClient*>(control)) return client->ExecuteAction(this);
  if (!control || !HandlesTarget(control)) return false;
  ExecuteTarget(control);
  return true;
}

// Goes the same way as Execute, so the state is worked out by the party that would also act. False
// means that nobody took the update, which TCustomAction::Update may answer by disabling the
// action.
bool TContainedAction::Update() {
  if (FActionList && FActionList->UpdateAction(this)) return true;
  if (TBasicAction::Update()) return true;
  TWinControl* control = FocusedControl();
  if (auto* client = dynamic_cast<IActionClient*>(control)) return client->UpdateAction(this);
  if (!control || !HandlesTarget(control)) return false;
  UpdateTarget(control);
  return true;
}

// --- TCustomAction ------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TCustomAction)
VELBOR_PUBLISHED(TCustomAction,
  Prop("Caption", &Self::Caption, &Self::SetCaption),
  Prop("Checked", &Self::Checked, &Self::SetChecked).Default(false),
  Prop("Enabled", &Self::Enabled, &Self::SetEnabled).Default(true),
  Prop("GroupIndex", &Self::GroupIndex, &Self::SetGroupIndex).Default(0),
  Prop("HelpContext", &Self::HelpContext, &Self::SetHelpContext).Default(0),
  Prop("Hint", &Self::Hint, &Self::SetHint),
  Prop("ImageIndex", &Self::ImageIndex, &Self::SetImageIndex).Default(-1),
  Prop("ShortCut", &Self::ShortCut, &Self::SetShortCut).Default(0),
  Prop("Visible", &Self::Visible, &Self::SetVisible).Default(true),
  Prop("AutoCheck", &Self::AutoCheck, &Self::SetAutoCheck).Default(false),
  Prop("DisableIfNoHandler", &Self::DisableIfNoHandler).Default(true),
  Prop("OnHint", &Self::OnHint))

VELBOR_IMPLEMENT_CLASS(TAction)

TCustomAction::TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}

namespace {
// Calls Set on every TActionLink client of Action.
template <class F>
void ForEachLink(const std::vector<TBasicActionLink*>& Clients, F Set) {
  std::vector<TBasicActionLink*> copy = Clients;
  for (TBasicActionLink* link : copy) {
    // Links of other kinds have none of these setters and learn of the change only through Change.
    if (auto* l = dynamic_cast<TActionLink*>(link)) Set(l);
  }
}
}  // namespace

// The setters below share this order: leave when nothing changes, tell the links, store the value,
// call Change. The links come before the store because they compare their control with the value
// still in the action; Change comes last so that its listeners read the new one.
void TCustomAction::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  ForEachLink(FClients, [&](TActionLink* l) { l->SetCaption(Value); });
  FCaption = Value;
  Change();
}

void TCustomAction::SetChecked(bool Value) {
  // FChecking stops a second entry, such as a client that sets the action's state again while its
  // link is telling it.
  if (FChecked == Value || FChecking) return;
  FChecking = true;
  {
    TScopeGuard restore([&] { FChecking = false; });
    ForEachLink(FClients, [&](TActionLink* l) { l->SetChecked(Value); });
    FChecked = Value;
    // Checking one action unchecks the others of its group in the same list; group 0 means no
    // group. With A checked in group 1, checking B calls A's SetChecked(false), which goes no
    // further since this branch needs a true Value. A's Change therefore comes before B's.
    if (Value && FGroupIndex > 0 && ActionList()) {
      for (int i = 0; i < ActionList()->ActionCount(); ++i) {
        auto* other = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
        if (other && other != this && other->FGroupIndex == FGroupIndex) other->SetChecked(false);
      }
    }
  }
  // Called after the guard has cleared FChecking, so a listener may set the state again.
  Change();
}

void TCustomAction::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  ForEachLink(FClients, [&](TActionLink* l) { l->SetEnabled(Value); });
  FEnabled = Value;
  Change();
}

void TCustomAction::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  ForEachLink(FClients, [&](TActionLink* l) { l->SetGroupIndex(Value); });
  FGroupIndex = Value;
  Change();
}

void TCustomAction::SetHelpContext(int Value) {
  if (FHelpContext == Value) return;
  ForEachLink(FClients, [&](TActionLink* l) { l->SetHelpContext(Value); });
  FHelpContext = Value;
  Change();
}

void TCustomAction::SetHint(const String& Value) {
  if (FHint == Value) return;
  ForEachLink(FClients, [&](TActionLink* l) { l->SetHint(Value); });
  FHint = Value;
  Change();
}

void TCustomAction::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  ForEachLink(FClients, [&](TActionLink* l) { l->SetImageIndex(Value); });
  FImageIndex = Value;
  Change();
}

void TCustomAction::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  ForEachLink(FClients, [&](TActionLink* l) { l->SetShortCut(Value); });
  FShortCut = Value;
  Change();
}

void TCustomAction::SetVisible(bool Value) {
  if (FVisible == Value) return;
  ForEachLink(FClients, [&](TActionLink* l) { l->SetVisible(Value); });
  FVisible = Value;
  Change();
}

void TCustomAction::SetAutoCheck(bool Value) {
  if (FAutoCheck == Value) return;
  ForEachLink(FClients, [&](TActionLink* l) { l->SetAutoCheck(Value); });
  FAutoCheck = Value;
  Change();
}

// Update comes first so that the decision rests on the present Enabled state and not on that of
// the last idle pass. AutoCheck then switches the state before the handlers run, so they see the
// new one. A checked action of a group keeps its check, but its handlers still run.
bool TCustomAction::Execute() {
  Update();
  if (!FEnabled) return false;
  // A checked action of a group stays checked: only another one of the group unchecks it.
  if (FAutoCheck && !(FChecked && FGroupIndex > 0)) SetChecked(!FChecked);
  return TContainedAction::Execute();
}

bool TCustomAction::Update() {
  bool handled = TContainedAction::Update();
  // Only an action that nobody updated and that has no OnExecute is disabled. TEditCopy is thus
  // disabled while no edit has the focus, and its UpdateTarget sets the state again once one does.
  // An action with an OnExecute keeps its Enabled as it was.
  if (!handled && DisableIfNoHandler && !OnExecute) SetEnabled(false);
  return handled;
}

// OnHint may change the text and may refuse the hint. Without a handler the text stays as it is
// and the hint is allowed.
bool TCustomAction::DoHint(String& HintStr) {
  bool canShow = true;
  if (OnHint) OnHint(HintStr, canShow);
  return canShow;
}

// --- TCustomActionList --------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TCustomActionList)
VELBOR_IMPLEMENT_CLASS(TActionList)
VELBOR_PUBLISHED(TActionList,
  Prop("Images", &Self::Images, &Self::SetImages),
  Prop("OnChange", &Self::OnChange),
  Prop("OnExecute", &Self::OnExecute),
  Prop("OnUpdate", &Self::OnUpdate))

TCustomActionList::TCustomActionList(TComponent* AOwner) : TComponent(AOwner) { InstallMenuFormHooks(); }

TCustomActionList::~TCustomActionList() {
  SetImages(nullptr);
  // Each delete shortens FActions, as the action's destructor calls RemoveAction; that is what
  // ends the loop. The list thus frees the actions it holds, whoever their owner is.
  while (!FActions.empty()) {
    TContainedAction* action = FActions.back();
    // Leaves the list, then its owner (when it has one) as it goes.
    delete action;
  }
}

// An index outside 0 to ActionCount() - 1 raises EListError.
TContainedAction* TCustomActionList::Actions(int Index) const {
  if (Index < 0 || Index >= ActionCount()) throw EListError(Format("Indice de liste hors limites (%d)", {Index}));
  return FActions[std::size_t(Index)];
}

// An action is in one list at most, so it leaves its former list first. The free notification lets
// this list drop an action that is freed elsewhere.
void TCustomActionList::AddAction(TContainedAction* Action) {
  if (Action->FActionList == this) return;
  if (Action->FActionList) Action->FActionList->RemoveAction(Action);
  FActions.push_back(Action);
  Action->FActionList = this;
  Action->FreeNotification(this);
  Change();
}

// An action not in the list is ignored, so the action's destructor and Notification may both call
// this for the same one. Its pointer to the list is cleared before Change, so a listener already
// sees it outside.
void TCustomActionList::RemoveAction(TContainedAction* Action) {
  auto it = std::find(FActions.begin(), FActions.end(), Action);
  if (it == FActions.end()) return;
  FActions.erase(it);
  Action->FActionList = nullptr;
  Action->RemoveFreeNotification(this);
  Change();
}

// The image list is watched, not owned: Notification clears the pointer when it is freed.
void TCustomActionList::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  if (auto* action = dynamic_cast<TContainedAction*>(AComponent)) RemoveAction(action);
}

void TCustomActionList::SetChildOrder(TComponent* Child, int Order) {
  if (auto* action = dynamic_cast<TContainedAction*>(Child); action && action->FActionList == this) {
    action->SetIndex(Order);
  }
}

// Only actions owned by Root are passed on, in list order; one that belongs to another owner is
// left out though the list holds it.
void TCustomActionList::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TContainedAction* action : FActions) {
    if (action->Owner() == Root) Proc(action);
  }
}

// Silent during destruction, when emptying the list would otherwise call OnChange once for every
// action.
void TCustomActionList::Change() {
  if (OnChange && !ComponentState().Contains(csDestroying)) OnChange(this);
}

// The handler has to set handled itself. If it leaves it false, TContainedAction::Execute goes on
// to the action's own handler.
bool TCustomActionList::ExecuteAction(TBasicAction* Action) {
  bool handled = false;
  if (OnExecute) OnExecute(Action, handled);
  return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action) {
  bool handled = false;
  if (OnUpdate) OnUpdate(Action, handled);
  return handled;
}

bool TCustomActionList::IsShortCut(TMessage& Message) {
  TShortCut shortCut = ShortCutFromKeyMessage(Message);
  // Without this test a message that makes no shortcut would match the first action that has none.
  if (shortCut == scNone) return false;
  // The first action with the shortcut decides. If it does not act, the result is false and later
  // actions with the same shortcut are not tried.
  for (std::size_t i = 0; i < FActions.size(); ++i) {
    auto* action = dynamic_cast<TCustomAction*>(FActions[i]);
    // The key is the action's only when the action acted: an edit command with no edit to act on
    // (Ctrl+V in a grid, Delete with nothing selected) leaves the key to the control.
    if (action && action->ShortCut() == shortCut) return action->HandleShortCut();
  }
  return false;
}

void TCustomActionList::UpdateActions() {
  // An OnUpdate handler may free actions of the list: walk a copy and skip those that left.
  std::vector<TContainedAction*> actions = FActions;
  for (TContainedAction* action : actions) {
    if (std::find(FActions.begin(), FActions.end(), action) != FActions.end()) action->Update();
  }
}

// --- Edit actions -------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TEditAction)
VELBOR_IMPLEMENT_CLASS(TEditCut)
VELBOR_IMPLEMENT_CLASS(TEditCopy)
VELBOR_IMPLEMENT_CLASS(TEditPaste)
VELBOR_IMPLEMENT_CLASS(TEditSelectAll)
VELBOR_IMPLEMENT_CLASS(TEditUndo)
VELBOR_IMPLEMENT_CLASS(TEditDelete)

TEditAction::~TEditAction() { SetControl(nullptr); }

// FControl ties the action to one control. Left null, the action serves whichever edit has the
// focus.
void TEditAction::SetControl(TWinControl* Value) {
  if (FControl == Value) return;
  if (FControl) FControl->RemoveFreeNotification(this);
  FControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TEditAction::Notification(TComponent* AComponent, TOperation Operation) {
  TAction::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FControl) FControl = nullptr;
}

// Gives the window to send edit messages to, or null if there is none. With the cell editor of a
// grid focused, the target is the grid but the result is the editor; with the grid itself focused,
// the grid is asked.
HWND TEditAction::EditHandle(TObject* Target) {
  auto* control = dynamic_cast<TWinControl*>(Target);
  // A control without a window has nothing to edit, and so Handle() is not called for it.
  if (!control || !control->HandleAllocated()) return nullptr;
  HWND h = control->Handle();
  // A control whose keyboard is one of its own windows (a grid with the editor of its cell) is
  // edited there.
  HWND focus = GetFocus();
  if (focus != nullptr && focus != h && IsChild(h, focus)) h = focus;
  // Edit windows answer WM_GETDLGCODE with DLGC_HASSETSEL, so the window is known by what it can
  // do and not by its class.
  return (SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) ? h : nullptr;
}

// The bounds come back through the two pointers, as the message's return value has only 16 bits
// for each. Characters 2 to 5 selected give true; a mere caret at 4 gives 4 and 4, hence false.
bool TEditAction::HasSelection(TObject* Target) {
  DWORD start = 0, end = 0;
  SendMessageA(EditHandle(Target), EM_GETSEL, WPARAM(&start), LPARAM(&end));
  return end > start;
}

bool TEditAction::IsReadOnly(TObject* Target) { return (GetWindowLongA(EditHandle(Target), GWL_STYLE) & ES_READONLY) != 0; }

// Besides being an edit, the window must hold the keyboard focus. TContainedAction asks this
// before it calls ExecuteTarget or UpdateTarget, so on that way EditHandle finds a window for
// them.
bool TEditAction::HandlesTarget(TObject* Target) {
  if (FControl && Target != FControl) return false;
  HWND h = EditHandle(Target);
  return h && GetFocus() == h;
}

void TEditCut::ExecuteTarget(TObject* Target) { SendMessageA(EditHandle(Target), WM_CUT, 0, 0); }
void TEditCut::UpdateTarget(TObject* Target) { SetEnabled(HasSelection(Target) && !IsReadOnly(Target)); }

void TEditCopy::ExecuteTarget(TObject* Target) { SendMessageA(EditHandle(Target), WM_COPY, 0, 0); }
// Copying leaves the text as it is, so unlike cut and delete it is offered in a read-only edit
// too.
void TEditCopy::UpdateTarget(TObject* Target) { SetEnabled(HasSelection(Target)); }

void TEditPaste::ExecuteTarget(TObject* Target) { SendMessageA(EditHandle(Target), WM_PASTE, 0, 0); }
void TEditPaste::UpdateTarget(TObject* Target) {
  // Windows also offers CF_TEXT when the clipboard holds only Unicode text, so this one format
  // covers both.
  SetEnabled(!IsReadOnly(Target) && IsClipboardFormatAvailable(CF_TEXT));
}

// From 0 to -1 is the edit control's way of selecting the whole text, whatever its length.
void TEditSelectAll::ExecuteTarget(TObject* Target) { SendMessageA(EditHandle(Target), EM_SETSEL, 0, -1); }
void TEditSelectAll::UpdateTarget(TObject* Target) {
  SetEnabled(GetWindowTextLengthA(EditHandle(Target)) > 0);
}

void TEditUndo::ExecuteTarget(TObject* Target) { SendMessageA(EditHandle(Target), EM_UNDO, 0, 0); }
void TEditUndo::UpdateTarget(TObject* Target) {
  SetEnabled(!IsReadOnly(Target) && SendMessageA(EditHandle(Target), EM_CANUNDO, 0, 0) != 0);
}

// WM_CLEAR deletes the selection without putting it on the clipboard, which is the difference from
// WM_CUT.
void TEditDelete::ExecuteTarget(TObject* Target) { SendMessageA(EditHandle(Target), WM_CLEAR, 0, 0); }
void TEditDelete::UpdateTarget(TObject* Target) { SetEnabled(HasSelection(Target) && !IsReadOnly(Target)); }

// Only the classes meant for direct use are registered; bases such as TCustomAction,
// TCustomActionList and TEditAction are left out.
void RegisterActionClasses() {
  RegisterClass(TActionList::StaticClass());
  RegisterClass(TAction::StaticClass());
  RegisterClass(TEditCut::StaticClass());
  RegisterClass(TEditCopy::StaticClass());
  RegisterClass(TEditPaste::StaticClass());
  RegisterClass(TEditSelectAll::StaticClass());
  RegisterClass(TEditUndo::StaticClass());
  RegisterClass(TEditDelete::StaticClass());
}
