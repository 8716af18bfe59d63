// This file implements TImportedRows: the rows an inventory import gives for one table of the base,
// written so that the base sees what the import changed and nothing more.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "AnsiString.h"
#include "SqliteStatement.h"
#include "Variant.h"

class SqliteSession;

namespace Exchange {

enum class TRowWritten { Unchanged, Updated, Inserted };

// The rows an import writes into Table, each given as the values of Columns, in their order. A row
// of the file is matched with the base's row of the same identity: the same values in the Key
// columns, compared as the table's unique keys compare them (in the column's collation, an empty
// text and a null alike), or, for a table without a key (Key empty), the same values in every
// column, exactly. A row the base holds as the import would store it (each value compared with
// SQLite's own rules once the column's type applies, letters and their case as they are: "007"
// is not "7", nor "Marais" "MARAIS") is not written at all; a changed one is updated in the
// columns that changed only; one the base does not hold is inserted. So the base's triggers, an
// operator's among them, see the changes the file brings and no others.
//
// A value left unassigned (Variant()) is not the file's: it is neither compared nor written, and
// the column keeps what the base holds. Key values are always assigned.
//
// Each row of the base stands for one row of the file: the rows matched or inserted are kept
// (Kept), so that a second row of the file with the same identity is inserted, and refused by the
// table's key as it would be on its own, or, in a table without a key, is a row of its own.
class TImportedRows {
 public:
  TImportedRows(SqliteSession& Session, const String& Table, std::vector<String> Columns,
                std::vector<std::size_t> Key);
  TImportedRows(const TImportedRows&) = delete;
  TImportedRows& operator=(const TImportedRows&) = delete;

  const String& Table() const { return FTable; }

  // Writes one row of the file; raises the base's error on a row it refuses.
  TRowWritten Write(const std::vector<Variant>& Values);

  // The rows of the wetlands whose codes are in the temporary table Codes (ZH_CODE) that no Write
  // kept: the rows the file no longer holds, each with its wetland's code, in the table's order.
  std::vector<std::pair<long long, String>> NotKept(const String& Codes);
  // Deletes one row (by rowid); raises the base's error when it refuses.
  void Delete(long long RowId);

 private:
  SqliteStatement& Find();
  SqliteStatement& Insert(std::uint64_t Assigned);
  SqliteStatement& Update(std::uint64_t Changed);
  void BindValues(SqliteStatement& Statement, const std::vector<Variant>& Values, std::uint64_t Which, int First);

  SqliteSession& FSession;
  String FTable;
  std::vector<String> FColumns;
  std::vector<std::size_t> FKey;
  std::vector<bool> FNotNull;  // of each column, as the schema declares it
  std::unique_ptr<SqliteStatement> FFind, FDelete;
  std::map<std::uint64_t, SqliteStatement> FInserts, FUpdates;  // by the columns they write
  std::unordered_set<long long> FKept;                          // rowids
};

}  // namespace Exchange
