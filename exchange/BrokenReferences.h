// This file implements the search for rows whose foreign key points to no row, with SQLite's own
// check, and the comparison of two such searches: what a piece of work written with the foreign
// keys off broke, the rows that were broken before it set apart as the operator's.
#pragma once

#include <tuple>
#include <vector>

#include "AnsiString.h"

class SqliteSession;

// One row whose foreign key finds no row where it points: its table, the table it points to, the
// key's number in its table (foreign_key_list's id), and its rowid (none in a table without
// rowids). A reference SQLite cannot follow (its columns are no key of the table it points to)
// counts as one, with key -1 and no rowid.
struct TBrokenReference {
  String Table, Parent;
  long long Key = 0;
  bool HasRowId = false;
  long long RowId = 0;
  bool operator<(const TBrokenReference& Other) const {
    return std::tie(Table, Parent, Key, HasRowId, RowId) <
           std::tie(Other.Table, Other.Parent, Other.Key, Other.HasRowId, Other.RowId);
  }
};

// The tables of the database (SQLite's own left out), in name order.
std::vector<String> DatabaseTables(SqliteSession& Session);

// The tables among DatabaseTables whose rows a write to one of Written can leave pointing to no
// row: each table one of them refers to by a foreign key, and each of Written that refers to any.
std::vector<String> TablesReferringTo(SqliteSession& Session, const std::vector<String>& Written);

// Every broken row of Tables, in order; in memory bounded by their rows.
std::vector<TBrokenReference> FindBrokenReferences(SqliteSession& Session, const std::vector<String>& Tables);

// The rows of After that are not in Before (both in order, a row counted as often as it comes: the
// rows of a table without rowids are told apart by their number alone).
std::vector<TBrokenReference> BrokenSince(const std::vector<TBrokenReference>& Before,
                                          const std::vector<TBrokenReference>& After);
