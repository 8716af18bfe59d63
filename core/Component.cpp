// This file implements TComponent: ownership, names, notifications and its published properties.
#include "Component.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "Filer.h"
#include "Format.h"
#include "Modules.h"
#include "TextOrder.h"

namespace {

// Component names compare as SameText does: ASCII letters folded, every other byte as it is.
unsigned char FoldNameByte(char c) {
  unsigned char b = static_cast<unsigned char>(c);
  return (b >= 'a' && b <= 'z') ? static_cast<unsigned char>(b - 32) : b;
}

std::size_t NameHash(std::string_view Name) {
  std::size_t h = 14695981039346656037ull;
  for (char c : Name) h = (h ^ FoldNameByte(c)) * 1099511628211ull;
  return h;
}

// An owner keeps the table of its components' names from this many components on: below it, a
// comparison with each name costs less than the table.
constexpr std::size_t kNameTableFrom = 16;

}  // namespace

// The named components of an owner, open-addressed by the hash of the folded name, linear
// probing, at most half full. A form read from its description names each of its hundreds of
// components as it makes it, and each new name is looked for among those before it.
struct TComponent::TNameTable {
  std::vector<TComponent*> Slots = std::vector<TComponent*>(64, nullptr);  // never empty
  std::size_t Count = 0;

  std::size_t Mask() const { return Slots.size() - 1; }

  TComponent* Find(const String& Name) const {
    for (std::size_t i = NameHash(Name) & Mask();; i = (i + 1) & Mask()) {
      TComponent* c = Slots[i];
      if (!c || SameText(c->FName, Name)) return c;
    }
  }

  // False when a component of that name is there already (the table is then of no use: the
  // first of the two in the owner's list is the one to find).
  bool Add(TComponent* C) {
    if (C->FName.empty()) return true;
    if (2 * (Count + 1) > Slots.size()) Grow();
    std::size_t i = NameHash(C->FName) & Mask();
    for (; Slots[i]; i = (i + 1) & Mask()) {
      if (SameText(Slots[i]->FName, C->FName)) return false;
    }
    Slots[i] = C;
    ++Count;
    return true;
  }

  // Takes C out under the name it has now; the entries after it in its run move back so that
  // each stays reachable from its own slot.
  void Drop(TComponent* C) {
    if (C->FName.empty()) return;
    std::size_t i = NameHash(C->FName) & Mask();
    for (; Slots[i] != C; i = (i + 1) & Mask()) {
      if (!Slots[i]) return;
    }
    Slots[i] = nullptr;
    --Count;
    for (std::size_t j = (i + 1) & Mask(); Slots[j]; j = (j + 1) & Mask()) {
      std::size_t home = NameHash(Slots[j]->FName) & Mask();
      // Slots[j] may move to the hole at i when its home is not within (i, j] going round.
      bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (!between) {
        Slots[i] = Slots[j];
        Slots[j] = nullptr;
        i = j;
      }
    }
  }

  void Grow() {
    std::vector<TComponent*> old = std::move(Slots);
    Slots.assign(old.size() * 2, nullptr);
    for (TComponent* c : old) {
      if (!c) continue;
      std::size_t i = NameHash(c->FName) & Mask();
      while (Slots[i]) i = (i + 1) & Mask();
      Slots[i] = c;
    }
  }
};

VELBOR_IMPLEMENT_CLASS(TComponent)
VELBOR_PUBLISHED(TComponent,
  Prop("Name", &Self::Name, &Self::SetName).Stored(false),  // written in the object's header
  Prop("Tag", &Self::Tag).Default(0))

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  if (FGlobalModule) UnregisterModule(this);
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    other->DropFreeNotify(this);
    other->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount()) {
    throw EListError(Format("Indice de liste hors limites (%d)", {Index}));
  }
  return FComponents[std::size_t(Index)];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& list = FOwner->FComponents;
  return int(std::find(list.begin(), list.end(), this) - list.begin());
}

void TComponent::SetComponentIndex(int Value) {
  if (!FOwner) return;
  auto& list = FOwner->FComponents;
  int current = ComponentIndex();
  Value = std::clamp(Value, 0, int(list.size()) - 1);
  if (Value == current) return;
  list.erase(list.begin() + current);
  list.insert(list.begin() + Value, this);
  auto& relays = FOwner->FRelays;
  unsigned char relay = relays[std::size_t(current)];
  relays.erase(relays.begin() + current);
  relays.insert(relays.begin() + Value, relay);
}

void TComponent::SetName(const String& NewName) {
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName)) {
    throw EComponentError(Format("'%s' n'est pas un nom de composant valide", {NewName}));
  }
  if (FOwner) FOwner->ValidateRename(this, FName, NewName);
  else ValidateRename(nullptr, FName, NewName);
  SetReference(false);
  ChangeName(NewName);
  SetReference(true);
}

void TComponent::ChangeName(const String& NewName) {
  TNameTable* table = FOwner ? FOwner->FNameTable.get() : nullptr;
  if (table) table->Drop(this);
  FName = NewName;
  if (table && !table->Add(this)) FOwner->FNameTable.reset();
}

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) {
  if (AComponent && !SameText(CurName, NewName) && FindComponent(NewName)) {
    throw EComponentError(Format("Un composant nommé %s existe déjà"_a, {NewName}));
  }
}

TComponent* TComponent::FindComponent(const String& AName) const {
  if (AName.empty()) return nullptr;
  if (FNameTable) return FNameTable->Find(AName);
  for (TComponent* c : FComponents) {
    if (SameText(c->FName, AName)) return c;
  }
  return nullptr;
}

void TComponent::SetReference(bool Enable) {
  if (!FOwner || FName.empty()) return;
  if (const TFieldEntry* field = FindComponentField(FOwner->ClassType(), FName)) {
    field->Assign(FOwner, Enable ? this : nullptr);
  }
}

void TComponent::InsertComponent(TComponent* AComponent) {
  assert(AComponent && AComponent != this);
  if (AComponent->FOwner == this) return;
  AComponent->ValidateContainer(this);
  ValidateRename(AComponent, String(), AComponent->FName);
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  AComponent->SetReference(true);
  if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  Notification(AComponent, opRemove);
  AComponent->SetReference(false);
  Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  FRelays.push_back(AComponent->FHearsInsertions || !AComponent->FComponents.empty());
  AComponent->FOwner = this;
  if (FComponents.size() == 1 && FOwner) FOwner->MarkRelay(this);
  if (FNameTable) {
    if (!FNameTable->Add(AComponent)) FNameTable.reset();
  } else if (FComponents.size() >= kNameTableFrom) {
    // Made again at each insert while two components share a name: as costly as the search.
    auto table = std::make_unique<TNameTable>();
    bool unique = true;
    for (TComponent* c : FComponents) unique = unique && table->Add(c);
    if (unique) FNameTable = std::move(table);
  }
  assert(CheckOwnership());
}

void TComponent::Remove(TComponent* AComponent) {
  if (FNameTable) FNameTable->Drop(AComponent);
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it != FComponents.end()) {
    FRelays.erase(FRelays.begin() + (it - FComponents.begin()));
    FComponents.erase(it);
  }
  AComponent->FOwner = nullptr;
}

void TComponent::MarkRelay(TComponent* AComponent) {
  // From the end: the component marked is most often the one just made.
  for (std::size_t i = FComponents.size(); i-- > 0;) {
    if (FComponents[i] == AComponent) {
      FRelays[i] = 1;
      return;
    }
  }
}

void TComponent::HearInsertions() {
  FHearsInsertions = true;
  if (FOwner) FOwner->MarkRelay(this);
}

void TComponent::DestroyComponents() {
  // Last created first; the owner is dying, so the others are not told one by one.
  FNameTable.reset();
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    Remove(c);
    delete c;
  }
}

void TComponent::Destroying() {
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
    FFreeNotifies.push_back(AComponent);
    AComponent->FreeNotification(this);
  }
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  DropFreeNotify(AComponent);
  AComponent->DropFreeNotify(this);
}

void TComponent::DropFreeNotify(TComponent* AComponent) {
  auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
  if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
  if (FFreeNotifies.empty()) FComponentState.Exclude(csFreeNotification);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // From the end, and tolerant of the list shrinking under a handler.
  if (Operation == opInsert) {
    // Only the components marked as relays, found by a byte search of the marks (each is 0 or 1).
    std::size_t end = FRelays.size();
    while (const void* hit = end ? memrchr(FRelays.data(), 1, end) : nullptr) {
      end = std::size_t(static_cast<const unsigned char*>(hit) - FRelays.data());
      FComponents[end]->Notification(AComponent, Operation);
      end = std::min(end, FRelays.size());
    }
    return;
  }
  for (int i = ComponentCount() - 1; i >= 0; --i) {
    if (i >= ComponentCount()) continue;
    FComponents[std::size_t(i)]->Notification(AComponent, Operation);
  }
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::ReadState(TReader* Reader) { Reader->ReadData(this); }

void TComponent::WriteState(TWriter* Writer) { Writer->WriteData(this); }

void TComponent::Updating() { FComponentState.Include(csUpdating); }

void TComponent::Updated() { FComponentState.Exclude(csUpdating); }

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  if (Value) FComponentState.Include(csDesigning);
  else FComponentState.Exclude(csDesigning);
  if (SetChildren) {
    for (TComponent* c : FComponents) c->SetDesigning(Value);
  }
}

void TComponent::GetChildren(TGetChildProc Proc, TComponent* Root) {
  if (Root != this) return;
  for (TComponent* c : FComponents) {
    if (!c->HasParent()) Proc(c);
  }
}


bool TComponent::CheckOwnership() const {
  // Each component an insertion must reach is marked as a relay.
  if (FRelays.size() != FComponents.size()) return false;
  for (std::size_t i = 0; i < FComponents.size(); ++i) {
    if ((FComponents[i]->FHearsInsertions || !FComponents[i]->FComponents.empty()) && !FRelays[i]) return false;
  }
  // One pass over the names with an open-addressed set of those seen (one allocation): the check
  // runs on every insert, so building a form stays quadratic, not cubic, in its components.
  std::size_t capacity = 16;
  while (capacity < 2 * FComponents.size()) capacity *= 2;
  std::vector<const String*> seen(capacity, nullptr);
  for (const TComponent* c : FComponents) {
    if (c->FOwner != this) return false;
    if (c->FName.empty()) continue;
    std::size_t slot = NameHash(c->FName) & (capacity - 1);
    for (; seen[slot]; slot = (slot + 1) & (capacity - 1)) {
      if (SameText(*seen[slot], c->FName)) return false;
    }
    seen[slot] = &c->FName;
  }
  if (FNameTable) {
    std::size_t named = 0;
    for (const TComponent* c : FComponents) {
      if (c->FName.empty()) continue;
      ++named;
      if (FNameTable->Find(c->FName) != c) return false;
    }
    if (named != FNameTable->Count) return false;
  }
  return true;
}
