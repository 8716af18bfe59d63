// This file implements the clone datasets of the locate object: TOxCloneDbDataset and
// TOxCloneTable, datasets that open a second cursor over the rows another engine dataset holds
// (a query's or a table's, its cached changes included), read-only when asked, with the source's
// bookmarks, so that a search made in the clone can leave the source on the row it found.
#pragma once

#include "Table.h"

// A second cursor over the rows of an engine dataset (its source).
class TOxCloneDbDataset : public TDBDataSet {
  VELBOR_DECLARE_CLASS(TOxCloneDbDataset, TDBDataSet)
 public:
  explicit TOxCloneDbDataset(TComponent* AOwner);
  ~TOxCloneDbDataset() override;

  // Properties.
  // Refuses every change; may only change while the clone is closed (EDatabaseError).
  bool ReadOnly() const { return LockType() == ltReadOnly; }
  void SetReadOnly(bool Value);
  // The dataset whose rows the clone reads. A different one closes the clone and opens it again
  // over the new one's rows (none leaves it closed).
  TDBDataSet* SourceHandle() const { return static_cast<TDBDataSet*>(CloneSource()); }
  void SetSourceHandle(TDBDataSet* Value);

  // Operations.
  // Opens the clone over Source's rows, with Source's database, filter text and record-filter
  // handler, and its filtered state unless Reset; with Reset the clone is unfiltered and stands
  // on its first row.
  void AttachTo(TDBDataSet* Source, bool Reset);
};

// A second cursor over the rows of an engine table, in the order of an index of its own.
class TOxCloneTable : public TTable {
  VELBOR_DECLARE_CLASS(TOxCloneTable, TTable)
 public:
  explicit TOxCloneTable(TComponent* AOwner);
  ~TOxCloneTable() override;

  // Properties, as the dataset clone's.
  bool ReadOnly() const { return LockType() == ltReadOnly; }
  void SetReadOnly(bool Value);
  TTable* SourceHandle() const { return static_cast<TTable*>(CloneSource()); }
  void SetSourceHandle(TTable* Value);

  // Operations.
  // As the dataset clone's; besides, the clone takes Source's table name and, unless Reset, its
  // index; with Reset it has no index of its own (the primary key's order) and no range. The rows
  // it reads are those Source holds: a range of Source's bounds them whatever Reset says.
  void AttachTo(TTable* Source, bool Reset);
};
