// This file implements TImportedRows: the rows an inventory import gives for one table of the base,
// written so that the base sees what the import changed and nothing more.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "AnsiString.h"
#include "SqliteStatement.h"
#include "Variant.h"

class SqliteSession;

namespace Exchange {

enum class TRowWritten { Unchanged, Updated, Inserted };

// One write of a wetland's rows in a table without a key (TImportedRows::PlanInOrder).
struct TRowWrite {
  std::size_t Row = 0;        // its row among those given, in the file's order
  bool Inserted = false;      // a new row, inserted after the table's last
  long long RowId = 0;        // else the base row it takes, updated
  std::uint64_t Changed = 0;  // in the columns whose values differ from the file's
  bool Moves = false;         // and given the rowid after the table's last
};

// The rows an import writes into Table, each given as the values of Columns, in their order. A row
// the base holds as the import would store it (each value compared with SQLite's own rules once
// the column's type applies, letters and their case as they are: "007" is not "7", nor "Marais"
// "MARAIS") is not written at all; a changed one is updated in the columns that changed only; one
// the base does not hold is inserted. So the base's triggers, an operator's among them, see the
// changes the file brings and no others.
//
// In a table with a key (Write), a row of the file is matched with the base's row of the same
// identity: the same values in the Key columns, compared as the table's unique keys compare them
// (in the column's collation, an empty text and a null alike). Key values are always assigned.
// Each row of the base stands for one row of the file: the rows matched or inserted are kept
// (Kept), so that a second row of the file with the same identity is inserted, and refused by the
// table's key as it would be on its own.
//
// The rows of a table without a key (Key empty: other names, history, water measures,
// orientations) have no identity but their values and their place: the base holds them in its
// rowid order, the order in which the export, the record window and other tools read them. Their
// writes are planned a wetland at a time, once the file's rows of it are all read (PlanInOrder,
// with the places of RowPlaces.h), so that the base holds them in the file's order, and a row
// changed in its place, or moved, keeps the values of the columns an operator added. Unless the
// file holds them as the base does, the base's rows of the wetland are read once and compared in
// memory as the base compares them (ComparedValues.h): the planning's time and memory grow with
// the rows, not with their square.
//
// A value left unassigned (Variant()) is not the file's: it is neither compared nor written, and
// the column keeps what the base holds.
class TImportedRows {
 public:
  TImportedRows(SqliteSession& Session, const String& Table, std::vector<String> Columns,
                std::vector<std::size_t> Key);
  TImportedRows(const TImportedRows&) = delete;
  TImportedRows& operator=(const TImportedRows&) = delete;

  const String& Table() const { return FTable; }

  // Writes one row of the file into a table with a key; raises the base's error on a row it
  // refuses.
  TRowWritten Write(const std::vector<Variant>& Values);

  // The writes that leave the rows of one wetland, in a table without a key whose first column is
  // ZH_CODE, in the order of Rows (the file's rows of that wetland, by their codes as ZH_CODE
  // compares them): none when the base holds them as they are, in that order. Whole: the file gives
  // the wetland whole (its main record), so its base rows no row takes are left to delete
  // (NotKept) and rows may move; otherwise the rows the base lacks are inserted after the table's
  // last. The base rows that stay as they are are kept here, the others by WriteRow. The rows give
  // the same columns (assigned values); a row giving others is the same as no row of the base.
  std::vector<TRowWrite> PlanInOrder(const std::vector<std::vector<Variant>>& Rows, bool Whole);
  // Makes one write of PlanInOrder with the values of its row; raises the base's error when the
  // base refuses it.
  void WriteRow(const TRowWrite& Write, const std::vector<Variant>& Values);

  // The rows of the wetlands whose codes are in the temporary table Codes (ZH_CODE) that no write
  // kept: the rows the file no longer holds, each with its wetland's code, in the table's order.
  std::vector<std::pair<long long, String>> NotKept(const String& Codes);
  // Deletes one row (by rowid); raises the base's error when it refuses.
  void Delete(long long RowId);

 private:
  std::uint64_t Assigned(const std::vector<Variant>& Values) const;
  String Comparisons() const;
  std::uint64_t ChangedColumns(const SqliteStatement& Compared, std::uint64_t Assigned) const;
  SqliteStatement& Find();
  SqliteStatement& Statement(std::unique_ptr<SqliteStatement>& Cached, const std::function<String()>& Sql);
  SqliteStatement& Insert(std::uint64_t Assigned);
  SqliteStatement& Update(std::uint64_t Changed, bool Moves);
  void BindValues(SqliteStatement& Statement, const std::vector<Variant>& Values, std::uint64_t Which, int First);
  using TWetlandRows = std::vector<std::pair<long long, std::uint64_t>>;  // rowid, the columns that differ
  TWetlandRows WetlandRows(const std::vector<Variant>& Values, std::size_t Count);
  std::uint64_t Differences(const std::vector<Variant>& Values, long long RowId);
  // A row's values as the base compares them (ComparedValues.h), by column.
  using TComparedRow = std::vector<std::string>;
  std::vector<std::pair<long long, TComparedRow>> WetlandValues(const Variant& Code);
  TComparedRow ComparedRow(const std::vector<Variant>& Values);

  SqliteSession& FSession;
  String FTable;
  std::vector<String> FColumns;
  std::vector<std::size_t> FKey;
  std::vector<bool> FNotNull;         // of each column, as the schema declares it
  std::vector<String> FDeclaredTypes;  // the same
  std::unique_ptr<SqliteStatement> FFind, FDelete, FWetland, FCompare, FLast, FWetlandValues, FComparedRow;
  std::map<std::uint64_t, SqliteStatement> FInserts;                  // by the columns they write
  std::map<std::pair<std::uint64_t, bool>, SqliteStatement> FUpdates;  // by those and whether the row moves
  std::unordered_set<long long> FKept;                          // rowids
};

}  // namespace Exchange
