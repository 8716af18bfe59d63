// Tests of the list of the program's own tables: it is what base/schema.sql makes, table for table
// and long text for long text, so that a table added to the schema is not taken for the operator's
// (whose rows the upgrade and the import leave alone) and a long text is not left declared MEMO.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "ProgramTables.h"
#include "SqliteSession.h"
#include "SqliteStatement.h"
#include "TestDatabase.h"
#include "../../db/tests/TestFolder.h"

namespace {

class ProgramTablesTest : public TestFolder {};

TEST_F(ProgramTablesTest, AreTheTablesAndLongTextsTheSchemaMakes) {
  SqliteSession Session(PathOf("schema.mdb"), TSqliteOpenMode::CreateIfMissing);
  TestDatabase::CreateSchema(Session);
  // Each table with its TEXT columns, which SQLite stores as typed.
  std::map<String, std::vector<String>> Schema, Liste;
  {
    SqliteStatement Tables =
        Session.PrepareNative("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    while (Tables.Step()) Schema[Tables.ColumnText(0)];
    SqliteStatement Colonnes = Session.PrepareNative(
        "SELECT m.name, c.name FROM sqlite_master m, pragma_table_info(m.name) c WHERE m.type = 'table' AND "
        "upper(c.type) = 'TEXT' ORDER BY m.name, c.cid");
    while (Colonnes.Step()) Schema[Colonnes.ColumnText(0)].push_back(Colonnes.ColumnText(1));
  }
  for (const TProgramTable& Table : ProgramTables()) {
    std::vector<String>& Textes = Liste[Table.Name];
    for (const char* Colonne : Table.LongTexts) Textes.push_back(Colonne);
  }
  EXPECT_EQ(Liste, Schema);
}

}  // namespace
