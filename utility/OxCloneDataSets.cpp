// This file implements the clone datasets of the locate object.
#include "OxCloneDataSets.h"

// Opens a second cursor over rows that another dataset already holds. AttachTo closes the clone,
// forgets its old source, copies database and filter settings, and then hands over to
// SetSourceHandle, which links the source and opens the clone. The table clone also takes the
// table name and the index before it opens. Both classes share the helpers for the settings and
// the read-only switch, and both need the clone closed while these change.
VELBOR_IMPLEMENT_CLASS(TOxCloneDbDataset)
VELBOR_PUBLISHED(TOxCloneDbDataset, Prop("ReadOnly", &Self::ReadOnly, &Self::SetReadOnly).Default(false))
VELBOR_IMPLEMENT_CLASS(TOxCloneTable)
VELBOR_PUBLISHED(TOxCloneTable, Prop("ReadOnly", &Self::ReadOnly, &Self::SetReadOnly).Default(false))

namespace {

// What a clone takes of its source whatever it is: its database and its filtering.
void TakeDatabaseAndFilter(TDBDataSet* Clone, TDBDataSet* Source, bool Reset) {
  // One way to the database is taken, in this order: the connection object, the database name, the
  // connection string.
  if (Source->Connection()) {
    Clone->SetConnection(Source->Connection());
  } else if (!Source->DatabaseName().empty()) {
    Clone->SetDatabaseName(Source->DatabaseName());
  } else {
    Clone->SetConnectionString(Source->ConnectionString());
  }
  Clone->SetFilter(Source->Filter());
  Clone->SetFilterOptions(Source->FilterOptions());
  Clone->SetOnFilterRecord(Source->UserFilterRecord());
  // With Reset the filter text and handler are still copied but left switched off, so they can be
  // switched on later.
  Clone->SetFiltered(!Reset && Source->Filtered());
}

void SetCloneReadOnly(TDBDataSet* Clone, bool Value) {
  // DatabaseError raises, so the lock type of an open clone stays as it was. Setting the value it
  // already has is refused too while it is open.
  if (Clone->Active()) DatabaseError("Impossible de changer la lecture seule d'un clone ouvert"_a, Clone);
  Clone->SetLockType(Value ? ltReadOnly : ltOptimistic);
}

}  // namespace

// --- TOxCloneDbDataset ----------------------------------------------------------------------------

TOxCloneDbDataset::TOxCloneDbDataset(TComponent* AOwner) : TDBDataSet(AOwner) {}

// Closing here, while the object is still of this class, lets virtual calls made by Close reach
// its own methods; in the base destructor they no longer would.
TOxCloneDbDataset::~TOxCloneDbDataset() {
  Destroying();
  Close();
}

void TOxCloneDbDataset::SetReadOnly(bool Value) { SetCloneReadOnly(this, Value); }

// The same source returns at once, even when the clone is closed, so this does not reopen it.
void TOxCloneDbDataset::SetSourceHandle(TDBDataSet* Value) {
  if (Value == SourceHandle()) return;
  Close();
  SetCloneSource(Value);
  if (Value) Open();
}

void TOxCloneDbDataset::AttachTo(TDBDataSet* Source, bool Reset) {
  Close();
  // Without forgetting the source first, attaching to the same one again would make
  // SetSourceHandle return early and leave the clone closed.
  SetCloneSource(nullptr);
  TakeDatabaseAndFilter(this, Source, Reset);
  SetSourceHandle(Source);
  // Opening may leave the clone on another row; only Reset promises the first.
  if (Reset) First();
}

// --- TOxCloneTable --------------------------------------------------------------------------------

TOxCloneTable::TOxCloneTable(TComponent* AOwner) : TTable(AOwner) {}

TOxCloneTable::~TOxCloneTable() {
  Destroying();
  Close();
}

void TOxCloneTable::SetReadOnly(bool Value) { SetCloneReadOnly(this, Value); }

void TOxCloneTable::SetSourceHandle(TTable* Value) {
  if (Value == SourceHandle()) return;
  Close();
  SetCloneSource(Value);
  if (Value) Open();
}

// Source must not be null, since its settings are read before it is linked.
void TOxCloneTable::AttachTo(TTable* Source, bool Reset) {
  Close();
  SetCloneSource(nullptr);
  TakeDatabaseAndFilter(this, Source, Reset);
  SetTableName(Source->TableName());
  // A closed table takes an index and leaves a range without reading anything.
  SetIndexName(Reset ? String() : Source->IndexName());
  CancelRange();
  // Comes after the table name, index and range, because this call opens the clone.
  SetSourceHandle(Source);
  if (Reset) First();
}
