// Tests of an inventory import into a base where the operator made, with the stock sqlite3 tool, an
// index on upper(ZH_NOM) (a common way of searching without regard to case): the import writes the
// index's entries as that tool computes them, so that the tool finds the file sound after and goes
// on writing to it.
#include <gtest/gtest.h>

#include "DateTime.h"
#include "ExchangeFile.h"
#include "ExchangeHost.h"
#include "InventoryExchange.h"
#include "OsPort.h"
#include "SqliteSession.h"
#include "StockSqliteTool.h"
#include "TestDatabase.h"
#include "../../db/tests/TestFolder.h"

using namespace Exchange;

namespace {

class OperatorIndexImportTest : public TestFolder {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    Base = PathOf("base.db");
    SqliteSession session(Base, TSqliteOpenMode::CreateIfMissing);
    TestDatabase::CreateSchema(session);
    TestDatabase::LoadFixture(session);
  }
  // Imports a file of main records (code, name) into the base, through a session of the program.
  TExchangeResult Import(const std::vector<std::pair<String, String>>& Wetlands) {
    TExchangeWriter writer(KindInventory, "in.uzh", EncodeDate(2026, 12, 10));
    for (const auto& [code, name] : Wetlands) {
      std::vector<String> fields(22);
      fields[0] = code;
      fields[1] = name;
      fields[2] = "Active";
      writer.AddRecord("ZHI", fields);
    }
    WriteFileBytes(PathOf("in.uzh"), writer.Contents());
    SqliteSession session(Base);
    TUnattendedHost host;
    return ImportInventaire(session, PathOf("in.uzh"), host);
  }
  String Base;
};

// "Tourbière du Col" holds a small accented letter, which SQLite's upper() leaves as it is: the
// import replaces its row, so the index's entry for the old name goes and one for the new comes.
TEST_F(OperatorIndexImportTest, ARenameOfAWetlandWithAnAccentedNameLeavesTheToolsIndexWhole) {
  ASSERT_EQ(StockSqliteTool::Run(Base, "CREATE INDEX ZH_NOM_MAJ ON T_ZONE_HUMIDE (upper(ZH_NOM))"), "");
  ASSERT_EQ(StockSqliteTool::IntegrityCheck(Base), "ok");
  TExchangeResult r = Import({{"073ASTERS0002", "Tourbière du Col d'en Haut"_a}, {"001NEW   0001", "Prés salés"_a}});
  ASSERT_EQ(r.Outcome, TExchangeResult::Done) << AnsiToUtf8(r.Message);
  EXPECT_EQ(StockSqliteTool::IntegrityCheck(Base), "ok");
  EXPECT_EQ(StockSqliteTool::Run(Base, "SELECT ZH_CODE FROM T_ZONE_HUMIDE INDEXED BY ZH_NOM_MAJ WHERE upper(ZH_NOM) "
                                       "IN (upper('Tourbière du Col d''en Haut'), upper('Prés salés')) ORDER BY 1"_a),
            "001NEW   0001\n073ASTERS0002");
  // Imported again under other names: the entries the import wrote go as well.
  r = Import({{"073ASTERS0002", "Tourbière"_a}, {"001NEW   0001", "Prés"_a}});
  ASSERT_EQ(r.Outcome, TExchangeResult::Done) << AnsiToUtf8(r.Message);
  EXPECT_EQ(StockSqliteTool::IntegrityCheck(Base), "ok");
  // And the tool writes to the rows the import wrote.
  EXPECT_EQ(StockSqliteTool::Run(Base, "UPDATE T_ZONE_HUMIDE SET ZH_NOM = 'Près' WHERE ZH_CODE = '001NEW   0001'; "
                                       "PRAGMA integrity_check"_a),
            "ok");
}

}  // namespace
