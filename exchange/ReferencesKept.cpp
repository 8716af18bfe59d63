// This file implements TReferencesKept: the foreign keys off while an import replaces rows, and
// the references it would leave broken found with SQLite's own check before the commit.
#include "ReferencesKept.h"

#include "SqlTokens.h"
#include "SqliteError.h"
#include "SqliteSession.h"
#include "SqliteStatement.h"
#include "StrUtils.h"

namespace Exchange {

TReferencesKept::TReferencesKept(SqliteSession& Session, const std::vector<String>& Written)
    : FSession(Session), FTables(TablesReferringTo(Session, Written)) {
  // Taken before the keys go off, so that a check that fails leaves them as they were.
  FBefore = FindBrokenReferences(FSession, FTables);
  SqliteStatement keys = FSession.PrepareNative("PRAGMA foreign_keys");
  FKeysWereOn = keys.Step() && keys.ColumnInt64(0) != 0;
  keys.Reset();
  if (FKeysWereOn) FSession.ExecuteScript("PRAGMA foreign_keys = OFF");
}

TReferencesKept::~TReferencesKept() {
  if (!FKeysWereOn) return;
  try {
    FSession.ExecuteScript("PRAGMA foreign_keys = ON");
  } catch (const ESqliteError&) {
    // A setting of the connection alone, which no statement refuses outside a transaction.
  }
}

TBrokenReport TReferencesKept::Broken() {
  constexpr std::size_t kLinksNamed = 10;
  constexpr std::size_t kRowsNamed = 5;
  const std::vector<TBrokenReference> broken = BrokenSince(FBefore, FindBrokenReferences(FSession, FTables));
  const String after = " après l'importation"_a;
  TBrokenReport report;
  std::size_t links = 0;
  // broken is in order: the rows of each table and the table it points to come together.
  for (std::size_t i = 0; i < broken.size();) {
    std::size_t end = i;
    while (end < broken.size() && broken[end].Table == broken[i].Table && broken[end].Parent == broken[i].Parent) ++end;
    const String& table = broken[i].Table;
    const String& parent = broken[i].Parent;
    const long long rows = static_cast<long long>(end - i);
    String named;
    long long unnamed = 0;
    std::size_t namedRows = 0;
    for (std::size_t k = i; k < end; ++k) {
      if (!broken[k].HasRowId) {
        ++unnamed;
        continue;
      }
      const String key = KeyOf(broken[k]);
      const String row = "rowid " + IntToStr(broken[k].RowId) + (key.empty() ? String() : " : " + key);
      report.LogLines.push_back("Erreur : la ligne de rowid " + IntToStr(broken[k].RowId) + " de " + table +
                                (key.empty() ? String() : " (" + key + ")") + " désignerait une ligne de "_a +
                                parent + " absente"_a + after);
      if (namedRows < kRowsNamed) named += (namedRows++ == 0 ? "" : " ; ") + row;
    }
    if (unnamed > 0)
      report.LogLines.push_back(unnamed > 1 ? "Erreur : " + IntToStr(unnamed) + " lignes de " + table +
                                                  " désigneraient des lignes de "_a + parent + " absentes"_a + after
                                            : "Erreur : 1 ligne de " + table + " désignerait une ligne de "_a +
                                                  parent + " absente"_a + after);
    if (links < kLinksNamed) {
      report.Description += "\r\n- " + table + " vers " + parent + " : " + IntToStr(rows) +
                            (rows > 1 ? " lignes" : " ligne") +
                            (named.empty() ? String()
                                           : " (" + named + (rows > static_cast<long long>(namedRows) ? " ; ...)" : ")"));
    } else if (links == kLinksNamed) {
      report.Description += "\r\n- et d'autres tables"_a;
    }
    ++links;
    i = end;
  }
  return report;
}

// The columns of Row's key with their values ("ZH_CODE = '073ASTERS0001', ACT_HUM_CODE = '10'").
String TReferencesKept::KeyOf(const TBrokenReference& Row) {
  std::vector<String>& columns = FKeyColumns[{Row.Table, Row.Key}];
  if (columns.empty()) {
    SqliteStatement list =
        FSession.PrepareNative("SELECT \"from\" FROM pragma_foreign_key_list(?) WHERE id = ? ORDER BY seq");
    list.BindText(1, Row.Table);
    list.BindInt64(2, Row.Key);
    while (list.Step()) columns.push_back(list.ColumnText(0));
  }
  String select;
  for (const String& c : columns) select += (select.empty() ? "" : ", ") + QuoteSql(c);
  if (select.empty()) return String();
  SqliteStatement row = FSession.PrepareNative("SELECT " + select + " FROM " + QuoteSql(Row.Table) + " WHERE rowid = ?");
  row.BindInt64(1, Row.RowId);
  String key;
  if (row.Step())
    for (std::size_t i = 0; i < columns.size(); ++i)
      key += (i == 0 ? "" : ", ") + columns[i] + " = " +
             (row.ColumnIsNull(int(i)) ? String("NULL") : QuoteSql(row.ColumnText(int(i)), '\''));
  return key;
}

}  // namespace Exchange
