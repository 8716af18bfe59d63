// This file implements the search for rows whose foreign key points to no row.
#include "BrokenReferences.h"

#include <algorithm>
#include <iterator>

#include "SqlTokens.h"
#include "SqliteError.h"
#include "SqliteSession.h"
#include "SqliteStatement.h"
#include "TextOrder.h"

std::vector<String> DatabaseTables(SqliteSession& Session) {
  std::vector<String> Tables;
  SqliteStatement List = Session.PrepareNative(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name");
  while (List.Step()) Tables.push_back(List.ColumnText(0));
  return Tables;
}

std::vector<String> TablesReferringTo(SqliteSession& Session, const std::vector<String>& Written) {
  const auto among = [&](const String& Name) {
    return std::any_of(Written.begin(), Written.end(), [&](const String& W) { return SameText(W, Name); });
  };
  std::vector<String> Tables;
  for (const String& Table : DatabaseTables(Session)) {
    SqliteStatement Parents = Session.PrepareNative("SELECT \"table\" FROM pragma_foreign_key_list(?)");
    Parents.BindText(1, Table);
    bool refers = false;
    while (!refers && Parents.Step()) refers = among(Table) || among(Parents.ColumnText(0));
    if (refers) Tables.push_back(Table);
  }
  return Tables;
}

std::vector<TBrokenReference> FindBrokenReferences(SqliteSession& Session, const std::vector<String>& Tables) {
  std::vector<TBrokenReference> Found;
  for (const String& Table : Tables) {
    try {
      SqliteStatement Check = Session.PrepareNative("PRAGMA foreign_key_check(" + QuoteSql(Table) + ")");
      while (Check.Step()) {
        TBrokenReference Row{Check.ColumnText(0), Check.ColumnText(2), Check.ColumnInt64(3)};
        Row.HasRowId = !Check.ColumnIsNull(1);
        if (Row.HasRowId) Row.RowId = Check.ColumnInt64(1);
        Found.push_back(Row);
      }
    } catch (const ESqliteError& E) {
      // A reference to columns that are no key of their table: SQLite refuses to follow it, with
      // its plain error ("foreign key mismatch"). Any other failure is the check's own.
      if ((E.ResultCode & 0xFF) != 1) throw;
      SqliteStatement Parents = Session.PrepareNative("SELECT DISTINCT \"table\" FROM pragma_foreign_key_list(?)");
      Parents.BindText(1, Table);
      while (Parents.Step()) Found.push_back({Table, Parents.ColumnText(0), -1});
    }
  }
  std::sort(Found.begin(), Found.end());
  return Found;
}

std::vector<TBrokenReference> BrokenSince(const std::vector<TBrokenReference>& Before,
                                          const std::vector<TBrokenReference>& After) {
  std::vector<TBrokenReference> Added;
  std::set_difference(After.begin(), After.end(), Before.begin(), Before.end(), std::back_inserter(Added));
  return Added;
}
