// This file implements the search for rows whose foreign key points to no row, each reference of
// a table checked on its own, and the comparison of two such searches: what a piece of work written
// with the foreign keys off broke, the rows that were broken before it set apart as the operator's.
#pragma once

#include <tuple>
#include <vector>

#include "AnsiString.h"

class SqliteSession;

// One row whose foreign key finds no row where it points: its table, the table it points to, the
// key's number in its table (foreign_key_list's id), the row itself (its rowid, or in a table
// without rowids its primary key's columns with their values) and its referencing columns with
// their values, each as "ZH_CODE = '073ASTERS0001'" (the value as SQLite quotes it, its kind
// shown: 10 is a number, '10' a text). Two searches name the same row alike, whatever else its
// table holds, so a row is known by what it is rather than counted.
struct TBrokenReference {
  String Table, Parent;
  long long Key = 0;
  bool HasRowId = false;
  long long RowId = 0;
  std::vector<String> RowKey;   // a table without rowids: its primary key
  std::vector<String> Columns;  // the referencing columns
  bool operator<(const TBrokenReference& Other) const {
    return std::tie(Table, Parent, Key, HasRowId, RowId, RowKey, Columns) <
           std::tie(Other.Table, Other.Parent, Other.Key, Other.HasRowId, Other.RowId, Other.RowKey, Other.Columns);
  }
};

// A reference that names nothing its rows could point to (a column the table it points to lacks,
// a primary key that table lacks or that has another number of columns): it cannot be checked, by
// SQLite or by anyone. Why says which, in the operator's words.
struct TUncheckedReference {
  String Table, Parent;
  long long Key = 0;
  String Why;
  bool operator<(const TUncheckedReference& Other) const {
    return std::tie(Table, Parent, Key) < std::tie(Other.Table, Other.Parent, Other.Key);
  }
};

// What a search found: the broken rows and the references it could not check, each in order.
struct TReferencesChecked {
  std::vector<TBrokenReference> Broken;
  std::vector<TUncheckedReference> Unchecked;
};

// The tables of the database (SQLite's own left out), in name order.
std::vector<String> DatabaseTables(SqliteSession& Session);

// The tables among DatabaseTables whose rows a write to one of Written can leave pointing to no
// row: each table one of them refers to by a foreign key, and each of Written that refers to any.
std::vector<String> TablesReferringTo(SqliteSession& Session, const std::vector<String>& Written);

// Every broken row of Tables, each reference checked on its own by the rule SQLite enforces (all
// its columns given, and no row of the table it points to holding their values, compared in that
// table's columns' collation and affinity), also a reference SQLite refuses to follow for want of
// a key on the columns it names (SQLite's own check fails for the whole table then, hiding its
// other references); a table it points to that does not exist holds no row. In memory bounded by
// the broken rows; in time, a look-up per row in an index (the key of the table pointed to, or one
// SQLite makes for the search).
TReferencesChecked FindBrokenReferences(SqliteSession& Session, const std::vector<String>& Tables);

// The rows of After that are not in Before (both in order).
std::vector<TBrokenReference> BrokenSince(const std::vector<TBrokenReference>& Before,
                                          const std::vector<TBrokenReference>& After);

// The tables of Rows, each once, in order.
std::vector<String> TablesOf(const std::vector<TBrokenReference>& Rows);

// The referencing columns of a broken row with their values, a long value cut:
// "ZH_CODE = '073ASTERS0001', ACT_HUM_CODE = '10'".
String ReferringValues(const TBrokenReference& Row);

// A broken row named for the operator: "rowid 7 : " and its ReferringValues, or in a table without
// rowids its primary key followed by its referencing columns outside it ("ZH_CODE =
// '073ASTERS0001', MOT = 'foin', ACT_HUM_CODE = '10'").
String NameOfRow(const TBrokenReference& Row);
