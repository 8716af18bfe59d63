// This file implements TCollection, TCollectionItem and TOwnedCollection.
#include "Collection.h"

#include <algorithm>
#include <iterator>

#include "Exceptions.h"
#include "Format.h"
#include "ScopeGuard.h"
#include "StrUtils.h"

// Keeps the two-way link between a collection and its items. Membership changes go through
// TCollectionItem::SetCollection, run by an item's constructor and destructor, which calls
// InsertItem or RemoveItem to update FItems and the item's FCollection together. Add and Insert
// build the item through the class reference in MakeItem and report it once constructed. Changes
// end in the virtual Update, held back while FUpdateCount is above zero.
VELBOR_IMPLEMENT_CLASS(TCollectionItem)
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TCollection)
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TOwnedCollection)

// --- TCollectionItem ------------------------------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection* Collection) { SetCollection(Collection); }

// Leaving here is what lets a plain delete take the item out of FItems. Derived destructors have
// already run, so Notify with cnExtracting then sees only the base part of the item.
TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

void TCollectionItem::SetCollection(TCollection* Value) {
  if (FCollection == Value) return;
  if (FCollection) FCollection->RemoveItem(this);
  if (Value) Value->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (!FCollection) return -1;
  auto& items = FCollection->FItems;
  return int(std::find(items.begin(), items.end(), this) - items.begin());
}

// Value is the position after the move: in A B C D, SetIndex(2) on A gives B C A D. Values outside
// the list are clamped to its ends.
void TCollectionItem::SetIndex(int Value) {
  int current = Index();
  if (current < 0 || Value == current) return;
  auto& items = FCollection->FItems;
  Value = std::clamp(Value, 0, int(items.size()) - 1);
  items.erase(items.begin() + current);
  items.insert(items.begin() + Value, this);
  Changed(true);
}

String TCollectionItem::DisplayName() const { return ClassName(); }

String TCollectionItem::GetNamePath() {
  if (!FCollection) return ClassName();
  return FCollection->GetNamePath() + "[" + IntToStr(Index()) + "]";
}

TPersistent* TCollectionItem::GetOwner() { return FCollection; }

void TCollectionItem::Changed(bool AllItems) {
  if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

// --- TCollection ----------------------------------------------------------------------------------

TCollection::TCollection(TClass ItemClass) : FItemClass(ItemClass) {}

TCollection::~TCollection() {
  // No Update from a collection being destroyed: its descendant part is gone.
  ++FUpdateCount;
  while (!FItems.empty()) delete FItems.back();
}

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("Indice de liste hors limites (%d)", {Index}));
  return FItems[std::size_t(Index)];
}

void TCollection::SetItem(int Index, TCollectionItem* Value) { Items(Index)->Assign(Value); }

TCollectionItem* TCollection::MakeItem() {
  FMaking = true;
  TObject* made;
  {
    // The constructor joins the list through InsertItem, which stays silent while FMaking is set.
    // The guard clears the flag even if the constructor throws, or later items would go
    // unreported.
    TScopeGuard restore([&] { FMaking = false; });
    made = FItemClass->Create(this);
  }
  auto* item = dynamic_cast<TCollectionItem*>(made);
  if (!item || item->FCollection != this || !item->InheritsFrom(FItemClass)) {
    delete made;
    throw EInvalidOperation(Format("La classe %s ne crée pas d'élément de collection"_a, {String(FItemClass->Name)}));
  }
  Notify(item, cnAdded);
  Changed();
  return item;
}

TCollectionItem* TCollection::Add() { return MakeItem(); }

TCollectionItem* TCollection::Insert(int Index) {
  TCollectionItem* item = MakeItem();
  // The count is changed directly because EndUpdate would report a second time.
  ++FUpdateCount;  // the move is part of the insertion already reported
  item->SetIndex(Index);
  --FUpdateCount;
  return item;
}

void TCollection::Delete(int Index) {
  TCollectionItem* item = Items(Index);
  // Sent while the item is still whole; its destructor then sends cnExtracting.
  Notify(item, cnDeleting);
  delete item;
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  BeginUpdate();
  TScopeGuard endUpdate([&] { EndUpdate(); });
  // Each delete shortens FItems through RemoveItem, which ends the loop.
  while (!FItems.empty()) {
    Notify(FItems.back(), cnDeleting);
    delete FItems.back();
  }
}

TCollectionItem* TCollection::FindItemID(int ID) const {
  for (TCollectionItem* item : FItems) {
    if (item->FID == ID) return item;
  }
  return nullptr;
}

void TCollection::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TCollection*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  TScopeGuard endUpdate([&] { EndUpdate(); });
  // Clear opens a nested block, so its EndUpdate only brings the count from 2 to 1 and reports
  // nothing.
  Clear();
  for (TCollectionItem* item : source->FItems) Add()->Assign(item);
}

String TCollection::GetNamePath() {
  TPersistent* owner = GetOwner();
  if (!owner) return ClassName();
  String ownerPath = owner->GetNamePath();
  return ownerPath.empty() ? ClassName() : ownerPath + "." + ClassName();
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored, so the count cannot go negative.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* Item) {
  // The item's class is not known yet (its constructor is running): MakeItem checks it.
  FItems.push_back(Item);
  Item->FCollection = this;
  // IDs are not given again after a removal: with 0, 1 and 2 present, deleting 1 makes the next
  // item 3. An item moved to another collection takes a new ID there.
  Item->FID = FNextID++;
  if (!FMaking) {
    Notify(Item, cnAdded);
    Changed();
  }
}

// Item must be in FItems, since the search result is erased without a check.
void TCollection::RemoveItem(TCollectionItem* Item) {
  Notify(Item, cnExtracting);
  // Looked for from the end: a collection is cleared, and mostly freed, from its last item.
  FItems.erase(std::prev(std::find(FItems.rbegin(), FItems.rend(), Item).base()));
  Item->FCollection = nullptr;
  Changed();
}
