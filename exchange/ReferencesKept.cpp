// This file implements TReferencesKept: the foreign keys off while an import replaces rows, and
// the references it would leave broken found before the commit.
#include "ReferencesKept.h"

#include "SqliteError.h"
#include "SqliteSession.h"
#include "SqliteStatement.h"
#include "StrUtils.h"

namespace Exchange {

// Switches the connection's foreign keys off for the object's lifetime and reports the references
// that the writes made meanwhile have broken. The object has to be built before the import's
// transaction begins and destroyed after it ends, since SQLite ignores the switch inside one;
// Broken is called in between, before the commit.
TReferencesKept::TReferencesKept(SqliteSession& Session, const std::vector<String>& Written, const String& Copy)
    : FSession(Session), FCopy(Copy), FTables(TablesReferringTo(Session, Written)) {
  SqliteStatement keys = FSession.PrepareNative("PRAGMA foreign_keys");
  FKeysWereOn = keys.Step() && keys.ColumnInt64(0) != 0;
  keys.Reset();
  if (FKeysWereOn) FSession.ExecuteScript("PRAGMA foreign_keys = OFF");
}

TReferencesKept::~TReferencesKept() {
  if (!FKeysWereOn) return;
  // An exception leaving a destructor would end the program, so it is caught here.
  try {
    FSession.ExecuteScript("PRAGMA foreign_keys = ON");
  } catch (const ESqliteError&) {
    // A setting of the connection alone, which no statement refuses outside a transaction.
  }
}

TBrokenReport TReferencesKept::Broken() {
  constexpr std::size_t kLinksNamed = 10;
  constexpr std::size_t kRowsNamed = 5;
  // Read through the import's own connection, which sees its uncommitted writes.
  const TReferencesChecked after = FindBrokenReferences(FSession, FTables);
  std::vector<TBrokenReference> broken = after.Broken;
  if (!broken.empty()) {
    // The copy still holds the state before the import; it is opened only when something is broken
    // now.
    SqliteSession before(FCopy, TSqliteOpenMode::OpenExisting);
    broken = BrokenSince(FindBrokenReferences(before, TablesOf(broken)).Broken, broken);
  }
  const String afterImport = " après l'importation"_a;
  TBrokenReport report;
  std::size_t links = 0;
  // broken is in order: the rows of each table and the table it points to come together.
  for (std::size_t i = 0; i < broken.size();) {
    // Finds the end of the group of rows sharing table and parent; each group makes one line of
    // the description.
    std::size_t end = i;
    while (end < broken.size() && broken[end].Table == broken[i].Table && broken[end].Parent == broken[i].Parent) ++end;
    const String& table = broken[i].Table;
    const String& parent = broken[i].Parent;
    const std::size_t rows = end - i;
    String named;
    for (std::size_t k = i; k < end; ++k) {
      const TBrokenReference& row = broken[k];
      const String name = NameOfRow(row);
      const String which = row.HasRowId ? "de rowid " + IntToStr(row.RowId) + " de " + table + " (" + ReferringValues(row) + ")"
                                        : "de " + table + " (" + name + ")";
      // Every row is logged, even those the bounded description leaves out.
      report.LogLines.push_back("Erreur : la ligne " + which + " désignerait une ligne de "_a + parent + " absente"_a +
                                afterImport);
      if (k - i < kRowsNamed) named += (k == i ? "" : " ; ") + name;
    }
    if (links < kLinksNamed) {
      // With 7 rows, the line gives the count 7, five names, then "...".
      report.Description += "\r\n- " + table + " vers " + parent + " : " + IntToStr(int(rows)) +
                            (rows > 1 ? " lignes" : " ligne") + " (" + named + (rows > kRowsNamed ? " ; ...)" : ")");
    } else if (links == kLinksNamed) {
      // Written once, at the eleventh group; later groups only reach the log.
      report.Description += "\r\n- et d'autres tables"_a;
    }
    ++links;
    i = end;
  }
  // Filled even when no row is broken, so Empty can be true while Unchecked has text.
  for (std::size_t i = 0; i < after.Unchecked.size(); ++i) {
    if (i == kLinksNamed) {
      report.Unchecked += "\r\n- et d'autres"_a;
      break;
    }
    const TUncheckedReference& link = after.Unchecked[i];
    report.Unchecked += "\r\n- " + link.Table + " vers " + link.Parent + " : " + link.Why;
  }
  return report;
}

}  // namespace Exchange
