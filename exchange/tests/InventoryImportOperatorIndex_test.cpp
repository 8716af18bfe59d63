// Tests of the inventory exchanges in a base where the operator made indexes with the stock sqlite3
// tool: an index on upper(ZH_NOM) (a common way of searching without regard to case), whose entries
// the import writes as that tool computes them, so that the tool finds the file sound after and goes
// on writing to it; and indexes on the tables whose rows carry no key, by which the export still
// reads a wetland's rows in the order of the file they were imported from, and the import deletes
// those the file no longer holds in the table's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "DateTime.h"
#include "ExchangeFile.h"
#include "ExchangeHost.h"
#include "InventoryExchange.h"
#include "OsPort.h"
#include "SqliteSession.h"
#include "OperatorTables.h"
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

// A wetland whose other names, history, water measures and orientations the file gives in an order
// that none of the operator's indexes below follows, a row of each but the other names twice.
const char* const kOrdres = "074ORDRES0001";
using TRecords = std::vector<std::pair<String, std::vector<String>>>;
TRecords WetlandInNoIndexOrder() {
  std::vector<String> zhi(22);
  zhi[0] = kOrdres;
  zhi[1] = "Lac des Ordres";
  zhi[2] = "Active";
  for (int measureOrFlag : {10, 12, 14, 16, 17, 18}) zhi[measureOrFlag] = "0";  // as the export writes them
  return {
      {"ZHI", zhi},
      {"PNZ", {kOrdres, "", "", "", "", "", "", ""}},
      {"VAZ", {kOrdres, "", "", "", "", "", ""}},
      {"AZH", {kOrdres, "Saules"}},
      {"AZH", {kOrdres, "Aulnaie"}},
      {"AZH", {kOrdres, "Marais"}},
      {"AZH", {kOrdres, "Aulnaie"}},
      {"HFZ", {kOrdres, "2005/03/01", "CEN", "Martin", "M"}},
      {"HFZ", {kOrdres, "2003/06/15", "CEN", "Dupont", "C"}},
      {"HFZ", {kOrdres, "2004/01/10", "Commune", "Petit", "M"}},
      {"HFZ", {kOrdres, "2003/06/15", "CEN", "Dupont", "C"}},
      {"QUZ", {kOrdres, "Source", "pH"}},
      {"QUZ", {kOrdres, "Exutoire", "Nitrates"}},
      {"QUZ", {kOrdres, "Canal", "D\xE9" "bit"}},
      {"QUZ", {kOrdres, "Source", "pH"}},
      {"ORZ", {kOrdres, "2", "Restaurer", "Travaux"}},
      {"ORZ", {kOrdres, "1", "Maintenir", "Fauche"}},
      {"ORZ", {kOrdres, "1", "Entretenir", "Convention"}},
      {"ORZ", {kOrdres, "1", "Maintenir", "Fauche"}},
  };
}

String FileOf(const TRecords& Records, const String& Path) {
  TExchangeWriter writer(KindInventory, Path, EncodeDate(2026, 12, 10));
  for (const auto& [tag, fields] : Records) writer.AddRecord(tag, fields);
  return writer.Contents();
}

// Imported into a base where the operator's index would give a table's rows sorted, the wetland is
// exported as the file gave it, the rows the same in every column once but the other names (as the
// format's export writes them); imported back, the base's own export changes nothing the operator's
// triggers see but the deletes of those rows, and gives the same file again.
TEST_F(OperatorIndexImportTest, TheExportGivesTheFilesOrderWhateverIndexTheOperatorAdds) {
  const struct {
    const char* Case;
    const char* Index;
  } cases[] = {
      {"the other names by their text", "CREATE INDEX OP_ALIAS ON T_ALIAS (ZH_CODE, ALIAS_LIB)"},
      {"the water measures by place and nature",
       "CREATE INDEX OP_QUALITE ON T_QUALITE_EAU_ZH (ZH_CODE, QU_LOC_MES, QU_NAT_MESURES)"},
      {"the history by date", "CREATE INDEX OP_HISTORIQUE ON T_HISTORIQUE (ZH_CODE, HISTO_DATE)"},
      {"the orientations by rank and recommendation",
       "CREATE INDEX OP_ORIENT ON T_ORIENT_ZH (ZH_CODE, ORZ_RANG, ORZ_RECOM)"},
  };
  const TRecords file = WetlandInNoIndexOrder();
  TRecords once;
  for (const auto& record : file)
    if (record.first == "AZH" || std::find(once.begin(), once.end(), record) == once.end()) once.push_back(record);
  const String exported = PathOf("out.uzh");
  const String expected = FileOf(once, exported);
  WriteFileBytes(PathOf("in.uzh"), FileOf(file, exported));
  const String start = PathOf("start.db");
  ASSERT_TRUE(OsPort::CopyFile(Base, start, false));

  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    ASSERT_TRUE(OsPort::CopyFile(start, Base, false));
    ASSERT_EQ(StockSqliteTool::Run(Base, c.Index), "");
    SqliteSession session(Base);
    TUnattendedHost host;
    TExchangeResult r = ImportInventaire(session, PathOf("in.uzh"), host);
    ASSERT_EQ(r.Outcome, TExchangeResult::Done) << AnsiToUtf8(r.Message);
    r = ExportInventaire(session, kOrdres, kOrdres, exported, EncodeDate(2026, 12, 10), host);
    ASSERT_EQ(r.Outcome, TExchangeResult::Done) << AnsiToUtf8(r.Message);
    EXPECT_EQ(ReadFileBytes(exported), expected) << "the export gives the file's order";

    TestDatabase::LoadOperatorTriggers(session);
    r = ImportInventaire(session, exported, host);
    ASSERT_EQ(r.Outcome, TExchangeResult::Done) << AnsiToUtf8(r.Message);
    EXPECT_EQ(TestDatabase::OperatorMovements(session),
              (std::vector<String>{"T_HISTORIQUE suppression 074ORDRES0001", "T_ORIENT_ZH suppression 074ORDRES0001",
                                   "T_QUALITE_EAU_ZH suppression 074ORDRES0001"}));
    r = ExportInventaire(session, kOrdres, kOrdres, exported, EncodeDate(2026, 12, 10), host);
    ASSERT_EQ(r.Outcome, TExchangeResult::Done) << AnsiToUtf8(r.Message);
    EXPECT_EQ(ReadFileBytes(exported), expected) << "exported again";
  }
}

// The file gives the wetland again with none of its rows without a key: the import deletes them in
// the table's order, which the operator's triggers see, not in that of the index it finds them by.
TEST_F(OperatorIndexImportTest, TheRowsTheFileNoLongerHoldsAreDeletedInTheTablesOrder) {
  const TRecords whole = WetlandInNoIndexOrder();
  WriteFileBytes(PathOf("in.uzh"), FileOf(whole, PathOf("in.uzh")));
  const TRecords mainOnly(whole.begin(), whole.begin() + 3);  // ZHI, PNZ, VAZ
  WriteFileBytes(PathOf("main.uzh"), FileOf(mainOnly, PathOf("main.uzh")));
  {
    SqliteSession session(Base);
    TUnattendedHost host;
    TExchangeResult r = ImportInventaire(session, PathOf("in.uzh"), host);
    ASSERT_EQ(r.Outcome, TExchangeResult::Done) << AnsiToUtf8(r.Message);
  }
  ASSERT_EQ(StockSqliteTool::Run(
                Base,
                "CREATE INDEX OP_ALIAS ON T_ALIAS (ZH_CODE, ALIAS_LIB); "
                "CREATE INDEX OP_HISTORIQUE ON T_HISTORIQUE (ZH_CODE, HISTO_DATE); "
                "CREATE TABLE OP_SUPPRESSIONS (LIGNE TEXT); "
                "CREATE TRIGGER OP_ALIAS_SUPPR AFTER DELETE ON T_ALIAS "
                "BEGIN INSERT INTO OP_SUPPRESSIONS VALUES (old.ALIAS_LIB); END; "
                "CREATE TRIGGER OP_HISTORIQUE_SUPPR AFTER DELETE ON T_HISTORIQUE "
                "BEGIN INSERT INTO OP_SUPPRESSIONS VALUES (old.HISTO_AUTEUR); END;"),
            "");
  SqliteSession session(Base);
  TUnattendedHost host;
  TExchangeResult r = ImportInventaire(session, PathOf("main.uzh"), host);
  ASSERT_EQ(r.Outcome, TExchangeResult::Done) << AnsiToUtf8(r.Message);
  EXPECT_EQ(StockSqliteTool::Run(Base, "SELECT LIGNE FROM OP_SUPPRESSIONS ORDER BY rowid"),
            "Saules\nAulnaie\nMarais\nAulnaie\n"
            "Martin\nDupont\nPetit\nDupont");
}

}  // namespace
