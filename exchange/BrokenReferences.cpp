// This file implements the search for rows whose foreign key points to no row.
#include "BrokenReferences.h"

#include <algorithm>
#include <iterator>

#include "SqlTokens.h"
#include "SqliteSession.h"
#include "SqliteStatement.h"
#include "StrUtils.h"
#include "TextOrder.h"

namespace {

struct TColumn {
  String Name;
  int KeyOrder = 0;  // 1-based place in the primary key; 0 outside it
};

// The columns of a table or view, hidden and generated ones too; empty when there is none of that
// name.
std::vector<TColumn> ColumnsOf(SqliteSession& Session, const String& Table) {
  std::vector<TColumn> Columns;
  SqliteStatement Info = Session.PrepareNative("SELECT name, pk FROM pragma_table_xinfo(?)");
  Info.BindText(1, Table);
  while (Info.Step()) Columns.push_back({Info.ColumnText(0), int(Info.ColumnInt64(1))});
  return Columns;
}

// The column of Columns named Name, ASCII case ignored as SQLite names are; null when none is.
const TColumn* Named(const std::vector<TColumn>& Columns, const String& Name) {
  for (const TColumn& Column : Columns)
    if (SameText(Column.Name, Name)) return &Column;
  return nullptr;
}

std::vector<String> PrimaryKeyOf(const std::vector<TColumn>& Columns) {
  std::vector<const TColumn*> Key;
  for (const TColumn& Column : Columns)
    if (Column.KeyOrder > 0) Key.push_back(&Column);
  std::sort(Key.begin(), Key.end(), [](const TColumn* A, const TColumn* B) { return A->KeyOrder < B->KeyOrder; });
  std::vector<String> Names;
  for (const TColumn* Column : Key) Names.push_back(Column->Name);
  return Names;
}

// One foreign key of a table: the columns that refer, the table they point to and the columns they
// name there (empty: its primary key).
struct TReference {
  long long Key = 0;
  String Parent;
  std::vector<String> From, To;
};

std::vector<TReference> ReferencesOf(SqliteSession& Session, const String& Table) {
  std::vector<TReference> References;
  SqliteStatement List =
      Session.PrepareNative("SELECT id, \"table\", \"from\", \"to\" FROM pragma_foreign_key_list(?) ORDER BY id, seq");
  List.BindText(1, Table);
  while (List.Step()) {
    const long long Key = List.ColumnInt64(0);
    if (References.empty() || References.back().Key != Key) References.push_back({Key, List.ColumnText(1), {}, {}});
    References.back().From.push_back(List.ColumnText(2));
    if (!List.ColumnIsNull(3)) References.back().To.push_back(List.ColumnText(3));
  }
  return References;
}

// The columns of the table pointed to that Reference names, as that table spells them; empty, with
// Why said, when it names none that can hold its values.
std::vector<String> ParentColumns(const TReference& Reference, const std::vector<TColumn>& Parent, String& Why) {
  std::vector<String> Names;
  if (Reference.To.empty()) {
    Names = PrimaryKeyOf(Parent);
    if (Names.empty()) {
      Why = Reference.Parent + " n'a pas de clé primaire"_a;
    } else if (Names.size() != Reference.From.size()) {
      Why = "la clé primaire de "_a + Reference.Parent + " a " + IntToStr(int(Names.size())) + " colonne(s), la référence "_a +
            IntToStr(int(Reference.From.size()));
      Names.clear();
    }
    return Names;
  }
  for (const String& To : Reference.To) {
    const TColumn* Column = Named(Parent, To);
    if (Column == nullptr) {
      Why = Reference.Parent + " n'a pas de colonne " + To;
      return {};
    }
    Names.push_back(Column->Name);
  }
  return Names;
}

// What names a row of a table with rowids: one of SQLite's names for the rowid that no column of
// the table takes; empty when its columns take all three.
String RowIdName(const std::vector<TColumn>& Columns) {
  for (const char* Name : {"rowid", "_rowid_", "oid"})
    if (Named(Columns, Name) == nullptr) return Name;
  return String();
}

}  // namespace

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

TReferencesChecked FindBrokenReferences(SqliteSession& Session, const std::vector<String>& Tables) {
  TReferencesChecked Found;
  for (const String& Table : Tables) {
    const std::vector<TReference> References = ReferencesOf(Session, Table);
    if (References.empty()) continue;
    const std::vector<TColumn> Columns = ColumnsOf(Session, Table);
    bool WithoutRowId = false;
    {
      SqliteStatement Kind = Session.PrepareNative("SELECT wr FROM pragma_table_list WHERE schema = 'main' AND name = ?");
      Kind.BindText(1, Table);
      WithoutRowId = Kind.Step() && Kind.ColumnInt64(0) != 0;
    }
    // The row: its rowid, or its primary key's values.
    String RowId = WithoutRowId ? String() : RowIdName(Columns);
    std::vector<String> RowKey = WithoutRowId ? PrimaryKeyOf(Columns) : std::vector<String>();
    String Selected = RowId.empty() ? "NULL" : "c." + RowId;
    for (const String& Column : RowKey) Selected += ", quote(c." + QuoteSql(Column) + ")";

    for (const TReference& Reference : References) {
      String Why;
      const std::vector<TColumn> Parent = ColumnsOf(Session, Reference.Parent);
      std::vector<String> To;
      if (!Parent.empty()) {
        To = ParentColumns(Reference, Parent, Why);
        if (To.empty()) {
          Found.Unchecked.push_back({Table, Reference.Parent, Reference.Key, Why});
          continue;
        }
      }
      // The rule SQLite enforces: a row whose referencing columns are all given finds a row of the
      // table pointed to with the same values, compared as that table's columns compare them (the
      // column on the left gives the collation; the child's value, without affinity behind its
      // "+", takes the parent column's). Joined, rather than looked up in a subquery, so that
      // SQLite makes an index for the search where the columns pointed to have none.
      String Sql = "SELECT " + Selected;
      String Given, Matched;
      for (std::size_t i = 0; i < Reference.From.size(); ++i) {
        const String Child = "c." + QuoteSql(Reference.From[i]);
        Sql += ", quote(" + Child + ")";
        Given += (i == 0 ? " WHERE " : " AND ") + Child + " IS NOT NULL";
        if (!To.empty()) Matched += (i == 0 ? " ON " : " AND ") + ("p." + QuoteSql(To[i])) + " = +" + Child;
      }
      Sql += " FROM " + QuoteSql(Table) + " AS c";
      // A table pointed to that does not exist holds no row: every row that refers is broken.
      if (!To.empty()) Sql += " LEFT JOIN " + QuoteSql(Reference.Parent) + " AS p" + Matched;
      Sql += Given;
      if (!To.empty()) Sql += " AND p." + QuoteSql(To[0]) + " IS NULL";
      SqliteStatement Check = Session.PrepareNative(Sql);
      while (Check.Step()) {
        TBrokenReference Row;
        Row.Table = Table;
        Row.Parent = Reference.Parent;
        Row.Key = Reference.Key;
        Row.HasRowId = !RowId.empty();
        if (Row.HasRowId) Row.RowId = Check.ColumnInt64(0);
        int Column = 1;
        for (const String& Name : RowKey) Row.RowKey.push_back(Name + " = " + Check.ColumnText(Column++));
        for (const String& Name : Reference.From) Row.Columns.push_back(Name + " = " + Check.ColumnText(Column++));
        Found.Broken.push_back(std::move(Row));
      }
    }
  }
  std::sort(Found.Broken.begin(), Found.Broken.end());
  std::sort(Found.Unchecked.begin(), Found.Unchecked.end());
  return Found;
}

std::vector<TBrokenReference> BrokenSince(const std::vector<TBrokenReference>& Before,
                                          const std::vector<TBrokenReference>& After) {
  std::vector<TBrokenReference> Added;
  std::set_difference(After.begin(), After.end(), Before.begin(), Before.end(), std::back_inserter(Added));
  return Added;
}

std::vector<String> TablesOf(const std::vector<TBrokenReference>& Rows) {
  std::vector<String> Tables;
  for (const TBrokenReference& Row : Rows)
    if (Tables.empty() || Tables.back() != Row.Table) Tables.push_back(Row.Table);
  return Tables;
}

namespace {

// Parts joined with commas; a value of a page's length would make a message unreadable: its start
// names it.
String Joined(const std::vector<String>& Parts) {
  constexpr std::size_t kShown = 60;
  String Text;
  for (const String& Part : Parts)
    Text += (Text.empty() ? "" : ", ") + (Part.size() > kShown ? Part.substr(0, kShown) + "..." : Part);
  return Text;
}

}  // namespace

String ReferringValues(const TBrokenReference& Row) { return Joined(Row.Columns); }

String NameOfRow(const TBrokenReference& Row) {
  if (Row.HasRowId) return "rowid " + IntToStr(Row.RowId) + (Row.Columns.empty() ? String() : " : " + ReferringValues(Row));
  std::vector<String> Parts = Row.RowKey;
  for (const String& Column : Row.Columns)
    if (std::find(Parts.begin(), Parts.end(), Column) == Parts.end()) Parts.push_back(Column);
  return Joined(Parts);
}
