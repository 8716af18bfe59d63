// This file implements the bar groups.
#include "kwBarGroups.h"

#include <algorithm>

#include "Filer.h"
#include "Forms.h"
#include "ScopeGuard.h"
#include "kjBase.h"
#include "kwBarItem.h"
#include "kwBarManager.h"

// Holds a list of bar items and nested groups and pushes Enabled and Visible down to them. Each
// setter stores its value and walks the members under the manager's redraw lock, and a nested
// group repeats the walk for its own. Pointers to the manager and the members are not owned; free
// notifications let Notification drop them in time. GroupsChanged gets true when membership
// changes and false when the list of groups or a name does. In loading, ReadItems only collects
// names, and Loaded turns them into members.
VELBOR_IMPLEMENT_CLASS(TkwBarGroup)
VELBOR_PUBLISHED(TkwBarGroup,
  Prop("Enabled", &Self::Enabled, &Self::SetEnabled).Default(true),
  Prop("Visible", &Self::Visible, &Self::SetVisible).Default(ivAlways))

TkwBarGroup::TkwBarGroup(TComponent* AOwner) : TComponent(AOwner) {}

TkwBarGroup::~TkwBarGroup() {
  Destroying();
  // The members outlive the group, so they must forget it before its memory goes.
  for (TComponent* member : FMembers) member->RemoveFreeNotification(this);
  FMembers.clear();
  SetBarManager(nullptr);
}

void TkwBarGroup::SetBarManager(TkwBarManager* Value) {
  if (Value == FBarManager) return;
  if (TkwBarManager* previous = FBarManager) {
    previous->UnregisterGroup(this);
    previous->RemoveFreeNotification(this);
    // Cleared before GroupsChanged, so whatever reacts to that call finds the group already
    // without a manager.
    FBarManager = nullptr;
    previous->GroupsChanged(false);
  }
  FBarManager = Value;
  if (FBarManager) {
    FBarManager->RegisterGroup(this);
    FBarManager->FreeNotification(this);
    FBarManager->GroupsChanged(false);
  }
}

TComponent* TkwBarGroup::GetParentComponent() const { return FBarManager; }

void TkwBarGroup::SetParentComponent(TComponent* Value) {
  // Any other parent, null included, is ignored: this call cannot take a group out of its manager.
  if (auto* manager = dynamic_cast<TkwBarManager*>(Value)) SetBarManager(manager);
}

void TkwBarGroup::SetName(const String& NewName) {
  TComponent::SetName(NewName);
  // The customizing window lists the groups by name.
  if (FBarManager) {
    FBarManager->DesignerModified();
    FBarManager->GroupsChanged(false);
  }
}

void TkwBarGroup::SetEnabled(bool Value) {
  // There is no test for an unchanged value, so setting the same one again brings members that
  // were changed individually back in line.
  FEnabled = Value;
  ApplyToMembers(Value, true, FVisible);
}

void TkwBarGroup::SetVisible(TkwBarItemVisible Value) {
  FVisible = Value;
  ApplyToMembers(FEnabled, false, Value);
}

void TkwBarGroup::ApplyToMembers(bool Enabled, bool SetEnabled, TkwBarItemVisible Visible) {
  // While the group is loading or being destroyed the manager is left alone, but the members still
  // receive the value.
  bool quiet = ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying);
  TkwBarManager* manager = quiet ? nullptr : FBarManager;
  // The earlier lock state is put back at the end, not simply released. A nested group finds the
  // lock already set and leaves it so, and only the outermost walk lifts it.
  bool locked = manager && manager->RedrawLocked();
  if (manager) manager->SetRedrawLocked(true);
  TScopeGuard unlock([&] {
    if (manager) manager->SetRedrawLocked(locked);
  });
  // Walks a copy, since a setter may lead to code that adds or removes members.
  for (TComponent* member : std::vector<TComponent*>(FMembers)) {
    if (auto* item = dynamic_cast<TkwBarItem*>(member)) {
      if (SetEnabled)
        item->SetEnabled(Enabled);
      else
        item->SetVisible(Visible);
    } else if (auto* group = dynamic_cast<TkwBarGroup*>(member)) {
      if (SetEnabled)
        group->SetEnabled(Enabled);
      else
        group->SetVisible(Visible);
    }
  }
}

int TkwBarGroup::IndexOf(const TComponent* Member) const {
  auto it = std::find(FMembers.begin(), FMembers.end(), Member);
  return it == FMembers.end() ? -1 : int(it - FMembers.begin());
}

bool TkwBarGroup::Contains(const TkwBarGroup* Group) const {
  // A group counts as containing itself, which makes Add refuse a group as its own member. The
  // recursion ends because Add keeps cycles out.
  if (Group == this) return true;
  for (TComponent* member : FMembers)
    if (auto* inner = dynamic_cast<TkwBarGroup*>(member); inner && inner->Contains(Group)) return true;
  return false;
}

void TkwBarGroup::Add(TComponent* Member) {
  if (!Member || IndexOf(Member) >= 0) return;
  auto* group = dynamic_cast<TkwBarGroup*>(Member);
  if (!group && !dynamic_cast<TkwBarItem*>(Member)) return;
  // If A already holds B, then B.Add(A) finds that A contains B and raises before the list is
  // touched.
  if (group && group->Contains(this)) throw Exception(GetLocalizedResourceString(&kwSRecursiveGroups));
  FMembers.push_back(Member);
  Member->FreeNotification(this);
  MembersChanged();
}

void TkwBarGroup::Remove(TComponent* Member) {
  int index = IndexOf(Member);
  if (index < 0) return;
  FMembers.erase(FMembers.begin() + index);
  Member->RemoveFreeNotification(this);
  MembersChanged();
}

void TkwBarGroup::Move(int CurIndex, int NewIndex) {
  if (CurIndex < 0 || CurIndex >= Count() || NewIndex < 0 || NewIndex >= Count() || CurIndex == NewIndex) return;
  TComponent* member = FMembers[std::size_t(CurIndex)];
  FMembers.erase(FMembers.begin() + CurIndex);
  // NewIndex is the final position, counted after the removal: moving 0 to 2 in A, B, C leaves B,
  // C and then inserts A at the end.
  FMembers.insert(FMembers.begin() + NewIndex, member);
  MembersChanged();
}

void TkwBarGroup::MembersChanged() {
  if (!FBarManager) return;
  FBarManager->DesignerModified();
  FBarManager->GroupsChanged(true);
}

int TkwBarGroup::GetIndex() const {
  if (!FBarManager) return -1;
  for (int i = 0; i < FBarManager->GetGroupCount(); ++i)
    if (FBarManager->GetGroup(i) == this) return i;
  return -1;
}

void TkwBarGroup::SetIndex(int Value) {
  TkwBarManager* manager = FBarManager;
  int current = GetIndex();
  if (!manager || current < 0 || Value < 0 || Value >= manager->GetGroupCount() || Value == current) return;
  // Re-registered in order: the list keeps registration order.
  std::vector<TComponent*> groups;
  for (int i = 0; i < manager->GetGroupCount(); ++i) groups.push_back(manager->GetGroup(i));
  groups.erase(groups.begin() + current);
  groups.insert(groups.begin() + Value, this);
  // All groups leave before the first returns, since registering just one again would put it at
  // the end.
  for (TComponent* group : groups) manager->UnregisterGroup(group);
  for (TComponent* group : groups) manager->RegisterGroup(group);
  manager->GroupsChanged(false);
}

void TkwBarGroup::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  Filer->DefineProperty("Items", TReaderProc(this, &TkwBarGroup::ReadItems), TWriterProc(this, &TkwBarGroup::WriteItems),
                        !FMembers.empty());
}

void TkwBarGroup::ReadItems(TReader* Reader) {
  // The names wait here until Loaded, because a member may come later in the form description than
  // its group.
  FLoadedNames.clear();
  Reader->ReadListBegin();
  while (!Reader->EndOfList()) FLoadedNames.push_back(Reader->ReadString());
  Reader->ReadListEnd();
}

void TkwBarGroup::WriteItems(TWriter* Writer) {
  Writer->WriteListBegin();
  for (TComponent* member : FMembers) Writer->WriteString(member->Name());
  Writer->WriteListEnd();
}

void TkwBarGroup::Loaded() {
  TComponent::Loaded();
  std::vector<String> names;
  names.swap(FLoadedNames);
  TComponent* form = Owner();
  for (const String& name : names) {
    // A name the form does not know yields null, which Add ignores, so missing members are skipped
    // silently.
    TComponent* member = form ? form->FindComponent(name) : nullptr;
    try {
      Add(member);
    } catch (Exception&) {
      // A member that would make the groups recursive is left out.
    }
  }
}

void TkwBarGroup::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The manager is on its way out, so the pointer is only dropped, with no unregistering.
  if (AComponent == FBarManager) FBarManager = nullptr;
  auto it = std::find(FMembers.begin(), FMembers.end(), AComponent);
  if (it == FMembers.end()) return;
  FMembers.erase(it);
  if (FBarManager) FBarManager->GroupsChanged(true);
}
