// This file implements TReferencesKept: the rows of other tables (an operator's own, added with
// the stock sqlite3 tool) that refer by a foreign key to the rows an import replaces, kept through
// the replacement, and the references the import would leave broken, found before its commit.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "AnsiString.h"
#include "BrokenReferences.h"

class SqliteSession;

namespace Exchange {

// The references an import would leave broken, for the operator: Description names each table with
// the table it points to, how many rows and the first of them with their rowids and keys, one line
// each, in a bounded text; LogLines has a line of "erreur.log" for each row (for the rows of a table
// without rowids, which cannot be named, one line counting them). Empty when none.
struct TBrokenReport {
  String Description;
  std::vector<String> LogLines;
  bool Empty() const { return LogLines.empty(); }
};

// An import replaces a row by deleting it and inserting the file's. With the foreign keys on, a
// table that refers to that row would lose its rows (ON DELETE CASCADE) or its keys (SET NULL), or
// refuse the replacement (a plain reference), though the same row comes back. So while this object
// lives the connection's keys are off (switched outside a transaction, where SQLite takes the
// switch), and Broken, called before the commit, finds the references the writes broke: in the
// tables that refer to one of the Written tables, or are one and refer elsewhere, the rows whose
// key points to no row and did not before. The rows broken before are the operator's, not the
// import's: they stop nothing. A table whose reference SQLite cannot follow (to columns that are
// no key of the table it names) is checked by nobody, SQLite included, and stops nothing.
class TReferencesKept {
 public:
  TReferencesKept(SqliteSession& Session, const std::vector<String>& Written);
  ~TReferencesKept();  // the keys as they were
  TReferencesKept(const TReferencesKept&) = delete;
  TReferencesKept& operator=(const TReferencesKept&) = delete;

  TBrokenReport Broken();

 private:
  String KeyOf(const TBrokenReference& Row);

  SqliteSession& FSession;
  bool FKeysWereOn = false;
  std::vector<String> FTables;  // the tables checked
  std::vector<TBrokenReference> FBefore;
  std::map<std::pair<String, long long>, std::vector<String>> FKeyColumns;  // of each reference named
};

}  // namespace Exchange
