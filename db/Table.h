// This file implements TTable, the engine-like table over SQLite: index definitions read from the
// database file's indexes, an active index that orders the rows, FindKey and FindNearest on it,
// and ranges; its engine filters (filter descriptors and record-filter callbacks, which see every
// record the table reads) are those of TDBDataSet.
#pragma once

#include <cstdint>
#include <vector>

#include "DBTables.h"

struct TIndexDef {
  String Name;
  String Fields;  // ";"-separated, in key order
  bool Primary = false;
  bool Unique = false;
  bool CaseInsensitive = false;  // text keys compared in the program's text order
  String DescFields;  // ";"-separated: the key fields that sort downward
  bool Descending = false;  // its first key field sorts downward (the index's direction as listed)
  String Collations;  // ";"-separated, one per key field, as the file's index declares them; empty
                      // for the primary key, whose fields sort in their columns' collations
};

class TTable : public TDBDataSet {
  VELBOR_DECLARE_CLASS(TTable, TDBDataSet)
 public:
  explicit TTable(TComponent* AOwner);
  ~TTable() override;

  // The table whose rows are read; closes the table and forgets its index definitions.
  const String& TableName() const { return FTableName; }
  void SetTableName(const String& Value);

  // Index definitions: the primary key as "PrimaryKey", then the file's indexes by name.
  const std::vector<TIndexDef>& IndexDefs();
  void UpdateIndexDefs();
  // The active index; an unknown name raises EDatabaseError. Changing it re-reads an open table
  // and cancels its range. With no index named the rows come in the primary key's order (in the
  // file's order without a primary key).
  const String& IndexName() const { return FIndexName; }
  void SetIndexName(const String& Value);
  // The active index's fields; empty without an active index.
  String IndexFields() const { return FIndexFields; }
  int IndexFieldCount() const;
  TField* IndexField(int Index);

  // The first record whose leading index fields equal Values, texts compared with or without case
  // as the index sorts them; false, the position unchanged, when none does or there is no active
  // index. A value given as text is read as its field's type (an
  // empty text is a null key); a text that type cannot hold finds nothing.
  bool FindKey(const std::vector<Variant>& Values);
  // The first record whose leading index fields are not below Values (the last one when all are);
  // no move for a text its field cannot hold.
  void FindNearest(const std::vector<Variant>& Values);
  // Keeps the records whose leading index fields lie between Start and End, both inclusive; an
  // empty side is open. Texts are read as their fields' types, as keys are; a side bounds only the
  // fields before its first null value. The values become literals quoted so that no value can
  // leave its quotes.
  void SetRange(const std::vector<Variant>& Start, const std::vector<Variant>& End);
  void CancelRange();
  // Forgets the range's keys without reading the rows again: the next read (an index switch, a
  // reopening) has no range.
  void ClearRangeKeys();
  bool HasRange() const { return !FRangeStart.empty() || !FRangeEnd.empty(); }
  bool HasRangeEnd() const { return !FRangeEnd.empty(); }

 protected:
  String StatementText() const override;
  void InternalOpen() override;
  // A clone of another dataset orders its rows by its own index in memory, and keeps those of its
  // range, as its statement would.
  void ClonedRowsRead() override;

 private:
  // The fields the rows are read in order of: the active index's, else the primary key's.
  String OrderFields() const;
  void Reread();
  // Values as keys of the index fields; false when a text cannot be one.
  bool KeysFor(const std::vector<Variant>& Values, std::vector<Variant>& Keys);
  std::vector<Variant> RangeKeys(const std::vector<Variant>& Values);
  // The index the rows are read in order of: the active one, else the primary key.
  const TIndexDef* OrderIndexDef();
  int CompareKey(const std::vector<Variant>& Keys);

  std::vector<TIndexDef> FIndexDefs;
  bool FIndexDefsRead = false;
  String FIndexName, FIndexFields, FIndexDescFields, FIndexCollations;
  std::vector<Variant> FRangeStart, FRangeEnd;
  String FTableName;
};
