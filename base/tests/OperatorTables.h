// This file implements an operator's database as it grows in use, for tests of what the program
// does with tables it did not make: generated wetlands with detail rows in the program's tables, and
// the tables an operator adds with the stock sqlite3 tool (photos, follow-ups, notes) that refer to
// the wetlands, their detail rows or a dictionary in each way SQLite offers, with a view and
// triggers over them. At national size (LoadWetlands(Session, 10000) over the test rows) the
// database holds 10,003 wetlands.
//
// A test program that uses it links the CMake target velbor_test_database (TestDatabase.h).
#pragma once

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "SqliteSession.h"
#include "SqliteStatement.h"
#include "StrUtils.h"

namespace TestDatabase {

// The tables LoadOperatorTables adds, and how each refers to the program's tables.
inline const char* const kOperatorTables[] = {
    "OP_SUIVI",     // a plain reference to the wetlands
    "OP_PHOTO",     // ON DELETE CASCADE to the wetlands
    "OP_NOTE",      // ON DELETE SET NULL to the wetlands
    "OP_CONTROLE",  // DEFERRABLE INITIALLY DEFERRED to the wetlands
    "OP_ACTIVITE",  // a composite key to a detail row (T_ACT_HUM_ZH), ON DELETE CASCADE
    "OP_USAGE",     // a key to a dictionary (D_ACT_HUM)
    "OP_JOURNAL",   // AUTOINCREMENT, with a long text declared MEMO and rows deleted since
    "OP_LEGENDE",   // ON DELETE CASCADE to OP_PHOTO: a chain of two tables
};

// Count wetlands more (at most 10,000), each with two human activities (T_ACT_HUM_ZH), an
// orientation (T_ORIENT_ZH) and a history row. Their long texts hold what operators type, texts
// that read as numbers among them ("007", "1.50", "2e3"). The test rows of fixture.sql must be
// there (the dictionaries the detail rows name).
inline void LoadWetlands(SqliteSession& Session, int Count) {
  if (Count < 0 || Count > 10000) throw std::invalid_argument("LoadWetlands: 0 to 10,000 wetlands");
  if (Count == 0) return;
  const String Suite = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                       IntToStr(Count - 1) + ") ";
  const String Code = "printf('%03dOPERAT%04d', 1 + i % 95, i)";
  SqliteTransaction Transaction(Session);
  Session.ExecuteScript(
      Suite +
      "INSERT INTO T_ZONE_HUMIDE (ZH_CODE, ZH_NOM, ZH_STATUT, ZH_TYPE, ZH_ALTITUDE, ZH_COMMENTAIRE, ZH_MENACE) "
      "SELECT " + Code + ", 'Zone humide ' || i, CASE WHEN i % 10 = 0 THEN 'G' ELSE 'A' END, '1', 100 + i % 900, "
      "CASE i % 3 WHEN 0 THEN '007' WHEN 1 THEN '1.50' ELSE 'Remarque ' || i END, 'Drainage' FROM n");
  Session.ExecuteScript(Suite +
                        "INSERT INTO T_ACT_HUM_ZH (ZH_CODE, ACT_HUM_CODE, ACT_HUM_ZH_ORDRE, ACT_HUM_ZH_REM) "
                        "SELECT " + Code + ", c.code, c.rang, CASE WHEN i % 4 = 0 THEN '2e3' ELSE 'Activite ' || i END "
                        "FROM n, (SELECT '01' AS code, 1 AS rang UNION ALL SELECT '02', 2) c");
  Session.ExecuteScript(Suite +
                        "INSERT INTO T_ORIENT_ZH (ZH_CODE, ORZ_RANG, ORZ_RECOM, ORZ_MODAL) "
                        "SELECT " + Code + ", 1, 'Restaurer', CASE WHEN i % 2 = 0 THEN '0.1' ELSE 'Convention' END FROM n");
  Session.ExecuteScript(Suite +
                        "INSERT INTO T_HISTORIQUE (ZH_CODE, HISTO_DATE, ACTION_CODE, HISTO_AUTEUR, HISTO_ORGANISME) "
                        "SELECT " + Code + ", 38000 + i % 3000, 'C', 'Operateur', 'Organisme' FROM n");
  Transaction.Commit();
}

// The tables of kOperatorTables, filled from the wetlands and detail rows there, with the view
// V_SUIVI over the follow-ups and the wetlands, a trigger on OP_SUIVI and one on the program's
// T_ZONE_HUMIDE that write into OP_JOURNAL. Made as the stock tool makes them, the foreign keys on.
// OP_JOURNAL's last 50 rows are deleted, so that its sequence stands above its highest id.
inline void LoadOperatorTables(SqliteSession& Session) {
  SqliteTransaction Transaction(Session);
  Session.ExecuteScript(
      "CREATE TABLE OP_SUIVI (ID INTEGER PRIMARY KEY, ZH_CODE VARCHAR(13) REFERENCES T_ZONE_HUMIDE(ZH_CODE), "
      "VISITE TEXT, LE DATETIME);"
      "CREATE TABLE OP_PHOTO (ID INTEGER PRIMARY KEY, ZH_CODE VARCHAR(13) REFERENCES T_ZONE_HUMIDE(ZH_CODE) "
      "ON DELETE CASCADE, FICHIER TEXT);"
      "CREATE TABLE OP_NOTE (ID INTEGER PRIMARY KEY, ZH_CODE VARCHAR(13) REFERENCES T_ZONE_HUMIDE(ZH_CODE) "
      "ON DELETE SET NULL, NOTE TEXT);"
      "CREATE TABLE OP_CONTROLE (ZH_CODE VARCHAR(13) REFERENCES T_ZONE_HUMIDE(ZH_CODE) DEFERRABLE INITIALLY DEFERRED, "
      "ETAT TEXT);"
      "CREATE TABLE OP_ACTIVITE (ZH_CODE VARCHAR(13), ACT_HUM_CODE VARCHAR(2), SUIVI TEXT, "
      "FOREIGN KEY (ZH_CODE, ACT_HUM_CODE) REFERENCES T_ACT_HUM_ZH(ZH_CODE, ACT_HUM_CODE) ON DELETE CASCADE);"
      "CREATE TABLE OP_USAGE (ACT_HUM_CODE VARCHAR(2) REFERENCES D_ACT_HUM(ACT_HUM_CODE), USAGE TEXT);"
      "CREATE TABLE OP_JOURNAL (ID INTEGER PRIMARY KEY AUTOINCREMENT, ZH_CODE VARCHAR(13) REFERENCES "
      "T_ZONE_HUMIDE(ZH_CODE) ON DELETE CASCADE, TEXTE MEMO);"
      "CREATE TABLE OP_LEGENDE (ID INTEGER PRIMARY KEY, PHOTO INTEGER REFERENCES OP_PHOTO(ID) ON DELETE CASCADE, "
      "LEGENDE TEXT);"
      "INSERT INTO OP_SUIVI (ZH_CODE, VISITE, LE) SELECT ZH_CODE, 'visite de ' || ZH_CODE, 38000 FROM T_ZONE_HUMIDE;"
      "INSERT INTO OP_PHOTO (ZH_CODE, FICHIER) SELECT ZH_CODE, ZH_CODE || '.jpg' FROM T_ZONE_HUMIDE;"
      "INSERT INTO OP_NOTE (ZH_CODE, NOTE) SELECT ZH_CODE, 'note' FROM T_ZONE_HUMIDE;"
      "INSERT INTO OP_CONTROLE (ZH_CODE, ETAT) SELECT ZH_CODE, 'a revoir' FROM T_ZONE_HUMIDE;"
      "INSERT INTO OP_ACTIVITE SELECT ZH_CODE, ACT_HUM_CODE, 'suivie' FROM T_ACT_HUM_ZH WHERE ACT_HUM_CODE = '01';"
      "INSERT INTO OP_USAGE SELECT ACT_HUM_CODE, 'usage local' FROM D_ACT_HUM;"
      "INSERT INTO OP_JOURNAL (ZH_CODE, TEXTE) SELECT ZH_CODE, CASE WHEN rowid % 2 = 0 THEN '1.50' ELSE 'ouverte' END "
      "FROM T_ZONE_HUMIDE ORDER BY rowid;"
      "DELETE FROM OP_JOURNAL WHERE ID > (SELECT max(ID) - 50 FROM OP_JOURNAL);"
      "INSERT INTO OP_LEGENDE (PHOTO, LEGENDE) SELECT ID, 'vue ' || ID FROM OP_PHOTO WHERE ID % 6 <> 0;"
      "CREATE VIEW V_SUIVI AS SELECT z.ZH_CODE, z.ZH_NOM, z.ZH_COMMENTAIRE, s.VISITE FROM T_ZONE_HUMIDE z "
      "JOIN OP_SUIVI s ON s.ZH_CODE = z.ZH_CODE;"
      "CREATE TRIGGER OP_SUIVI_JOURNAL AFTER INSERT ON OP_SUIVI BEGIN "
      "INSERT INTO OP_JOURNAL (ZH_CODE, TEXTE) VALUES (NEW.ZH_CODE, 'visite'); END;"
      "CREATE TRIGGER T_ZONE_HUMIDE_JOURNAL AFTER UPDATE OF ZH_NOM ON T_ZONE_HUMIDE BEGIN "
      "INSERT INTO OP_JOURNAL (ZH_CODE, TEXTE) VALUES (NEW.ZH_CODE, 'renommee'); END;");
  Transaction.Commit();
}

// Takes out of the wetlands what the exchange format cannot carry, so that an export of them
// imported again gives them back as they are: the null measures of the main rows (written 0), the
// times of the history dates (written as days), and identical water measures (written once).
inline void KeepWhatTheFormatCarries(SqliteSession& Session) {
  Session.ExecuteScript(
      "UPDATE T_ZONE_HUMIDE SET ZH_ALTITUDE = coalesce(ZH_ALTITUDE, 0), ZH_SUPERFICIE = coalesce(ZH_SUPERFICIE, 0), "
      "ZH_LONGUEUR = coalesce(ZH_LONGUEUR, 0);"
      "UPDATE T_HISTORIQUE SET HISTO_DATE = cast(HISTO_DATE AS INTEGER);"
      "DELETE FROM T_QUALITE_EAU_ZH WHERE rowid NOT IN "
      "(SELECT min(rowid) FROM T_QUALITE_EAU_ZH GROUP BY ZH_CODE, QU_LOC_MES, QU_NAT_MESURES)");
}

// The tables LoadOperatorTriggers adds.
inline const char* const kOperatorTriggerTables[] = {
    "OP_REMARQUE",           // a note per wetland, deleted with its wetland by a trigger
    "OP_REMARQUE_ACTIVITE",  // a note per activity (T_ACT_HUM_ZH), deleted with its activity by a trigger
    "OP_MOUVEMENT",          // a journal of every row created, changed or deleted in the wetlands' tables
};

// The operator's triggers on the program's tables, as the stock tool makes them: OP_REMARQUE holds
// a note per wetland, which the trigger OP_ZH_SUPPRIMEE deletes with its wetland; OP_REMARQUE_ACTIVITE
// a note per human activity, which OP_ACTIVITE_SUPPRIMEE deletes with its activity; and OP_MOUVEMENT
// (AUTOINCREMENT) a row for every row created ("creation"), changed ("modification") or deleted
// ("suppression") in T_ZONE_HUMIDE and in every table of the wetlands' rows, written by three
// triggers on each. Made after the rows, so that the journal starts empty.
inline void LoadOperatorTriggers(SqliteSession& Session) {
  SqliteTransaction Transaction(Session);
  Session.ExecuteScript(
      "CREATE TABLE OP_REMARQUE (ID INTEGER PRIMARY KEY, ZH_CODE VARCHAR(13), NOTE TEXT);"
      "CREATE TABLE OP_REMARQUE_ACTIVITE (ID INTEGER PRIMARY KEY, ZH_CODE VARCHAR(13), ACT_HUM_CODE VARCHAR(2), "
      "NOTE TEXT);"
      "CREATE TABLE OP_MOUVEMENT (ID INTEGER PRIMARY KEY AUTOINCREMENT, TABLE_NOM TEXT, MOUVEMENT TEXT, ZH_CODE TEXT);"
      "INSERT INTO OP_REMARQUE (ZH_CODE, NOTE) SELECT ZH_CODE, 'vue le ' || rowid FROM T_ZONE_HUMIDE;"
      "INSERT INTO OP_REMARQUE_ACTIVITE (ZH_CODE, ACT_HUM_CODE, NOTE) SELECT ZH_CODE, ACT_HUM_CODE, 'suivie' "
      "FROM T_ACT_HUM_ZH;"
      "CREATE TRIGGER OP_ZH_SUPPRIMEE AFTER DELETE ON T_ZONE_HUMIDE BEGIN "
      "DELETE FROM OP_REMARQUE WHERE ZH_CODE = old.ZH_CODE; END;"
      "CREATE TRIGGER OP_ACTIVITE_SUPPRIMEE AFTER DELETE ON T_ACT_HUM_ZH BEGIN "
      "DELETE FROM OP_REMARQUE_ACTIVITE WHERE ZH_CODE = old.ZH_CODE AND ACT_HUM_CODE = old.ACT_HUM_CODE; END");
  std::vector<String> Tables;
  {
    SqliteStatement List = Session.PrepareNative(
        "SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND m.name LIKE 'T\\_%' ESCAPE '\\' AND "
        "EXISTS (SELECT 1 FROM pragma_table_info(m.name) c WHERE c.name = 'ZH_CODE') ORDER BY m.name");
    while (List.Step()) Tables.push_back(List.ColumnText(0));
  }
  const struct {
    const char* Event;
    const char* Movement;
    const char* Row;
  } Events[] = {{"INSERT", "CREATION", "new"}, {"UPDATE", "MODIFICATION", "new"}, {"DELETE", "SUPPRESSION", "old"}};
  for (const String& Table : Tables)
    for (const auto& E : Events)
      Session.ExecuteScript("CREATE TRIGGER OP_" + Table + "_" + E.Movement + " AFTER " + E.Event + " ON " + Table +
                            " BEGIN INSERT INTO OP_MOUVEMENT (TABLE_NOM, MOUVEMENT, ZH_CODE) VALUES ('" + Table +
                            "', '" + LowerCase(E.Movement) + "', " + E.Row + ".ZH_CODE); END");
  Transaction.Commit();
}

// The rows of OP_MOUVEMENT, "table movement code" each, sorted: what the operator's triggers saw.
inline std::vector<String> OperatorMovements(SqliteSession& Session) {
  std::vector<String> Movements;
  SqliteStatement Rows = Session.PrepareNative("SELECT TABLE_NOM, MOUVEMENT, ZH_CODE FROM OP_MOUVEMENT");
  while (Rows.Step()) Movements.push_back(Rows.ColumnText(0) + " " + Rows.ColumnText(1) + " " + Rows.ColumnText(2));
  std::sort(Movements.begin(), Movements.end());
  return Movements;
}

// Every row of Tables, table by table in rowid order, each value with its storage class.
template <std::size_t N>
inline String TableRowsWithTypes(SqliteSession& Session, const char* const (&Tables)[N]) {
  String All;
  for (const char* Table : Tables) {
    SqliteStatement Rows = Session.PrepareNative(String("SELECT rowid, * FROM ") + Table + " ORDER BY rowid");
    while (Rows.Step()) {
      All += Table;
      for (int i = 0; i < Rows.ColumnCount(); ++i)
        All += "|" + IntToStr(int(Rows.ColumnType(i))) + ":" + (Rows.ColumnIsNull(i) ? String() : Rows.ColumnText(i));
      All += "\n";
    }
  }
  return All;
}

// Every row of the tables of kOperatorTables: what the operator finds changed, whatever changed.
inline String OperatorTableRows(SqliteSession& Session) { return TableRowsWithTypes(Session, kOperatorTables); }

}  // namespace TestDatabase
