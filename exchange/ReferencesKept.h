// This file implements TReferencesKept: the rows of other tables (an operator's own, added with
// the stock sqlite3 tool) that refer by a foreign key to the rows an import replaces, kept through
// the replacement, and the references the import would leave broken, found before its commit.
#pragma once

#include <vector>

#include "AnsiString.h"
#include "BrokenReferences.h"

class SqliteSession;

namespace Exchange {

// The references an import would leave broken, for the operator: Description names each table with
// the table it points to, how many rows and the first of them (their rowids or keys, and the values
// of their referencing columns), one line each, in a bounded text; LogLines has a line of
// "erreur.log" for each row. Empty when none. Unchecked names the references of those tables that
// no one can check (BrokenReferences.h), one line each, whatever the import did.
struct TBrokenReport {
  String Description;
  std::vector<String> LogLines;
  String Unchecked;
  bool Empty() const { return LogLines.empty(); }
};

// An import deletes the detail rows its file no longer holds. With the foreign keys on, a table
// that refers to such a row would lose its rows (ON DELETE CASCADE) or its keys (SET NULL), or
// refuse the delete (a plain reference), the import failing without naming the row. So while this
// object lives the connection's keys are off (switched outside a transaction, where SQLite takes the
// switch), and Broken, called before the commit, finds the references the writes broke: in the
// tables that refer to one of the Written tables, or are one and refer elsewhere, the rows whose
// key points to no row and did not before. Each reference of a table is checked on its own, also
// one SQLite refuses to follow for want of a key on the columns it names, and a row is known by
// its values. The rows broken before are the operator's, not the import's: they stop nothing. They
// are found in Copy, the copy of the database taken before the import (whole, by SQLite's backup,
// and written to by nobody since), and only when rows are broken after the writes: the import
// checks the references once, and a second time, in the copy and over the tables concerned alone,
// only where rows point to nothing.
class TReferencesKept {
 public:
  TReferencesKept(SqliteSession& Session, const std::vector<String>& Written, const String& Copy);
  ~TReferencesKept();  // the keys as they were
  TReferencesKept(const TReferencesKept&) = delete;
  TReferencesKept& operator=(const TReferencesKept&) = delete;

  TBrokenReport Broken();

 private:
  SqliteSession& FSession;
  String FCopy;
  bool FKeysWereOn = false;
  std::vector<String> FTables;  // the tables checked
};

}  // namespace Exchange
