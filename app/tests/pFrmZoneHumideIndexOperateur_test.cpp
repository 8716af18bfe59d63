// Tests of the record window's validation in a base where the operator made, with the stock sqlite3
// tool, an index on upper(ZH_NOM) (a common way of searching without regard to case): the rename of
// a wetland whose name holds a small accented letter is saved, and the tool finds the file sound
// after and goes on writing to it.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Dialogs.h"
#include "RecordWindowFixture.h"
#include "SqliteSession.h"
#include "SqliteStatement.h"
#include "StockSqliteTool.h"
#include "UiTestSupport.h"
#include "pFrmZoneHumide.h"
#include "pdmVelbor.h"

namespace {

// "Tourbière du Col": SQLite's upper() leaves its small è as it is.
const char* const kCode = "073ASTERS0002";

class OperatorIndexRecordTest : public AppTest::RecordWindowFixture {
 protected:
  void Arrange() override {
    ASSERT_EQ(StockSqliteTool::Run(AppTest::ModuleDatabasePath(), "CREATE INDEX ZH_NOM_MAJ ON T_ZONE_HUMIDE (upper(ZH_NOM))"), "");
  }
  static String Nom() {
    auto Session = AppTest::OpenModuleDatabase();
    SqliteStatement Statement = Session->PrepareNative("SELECT ZH_NOM FROM T_ZONE_HUMIDE WHERE ZH_CODE = '" + String(kCode) + "'");
    return Statement.Step() ? Statement.ColumnText(0) : String("<none>");
  }
  bool SurLaListe() const {
    return Fiche->OxPageControl->ActivePage() != nullptr && Fiche->OxPageControl->ActivePage()->Name() == "tsListe";
  }
};

// F12 on the list, " Haut" typed at the end of the name, F8: saved without a word, as the tool
// computes the index's entries; then the tool's check and its own write.
TEST_F(OperatorIndexRecordTest, TheRenameOfAnAccentedNameIsSavedAndTheToolFindsTheFileSound) {
  ASSERT_EQ(Nom(), "Tourbière du Col"_a);
  TModalScript Script;
  ASSERT_TRUE(dmVelbor->qListeZoneHumide->Locate("zh_code", kCode, {}));
  Press(VK_F12);
  ASSERT_TRUE(WaitFor("edit mode", [&] { return Fiche->bbtnValidation->Visible(); }));
  ASSERT_TRUE(GiveFocus(Fiche->dbeNomUsuel));
  Press(VK_END);
  TypeText(" Haut");
  ASSERT_TRUE(WaitFor("the name typed", [&] { return Fiche->dbeNomUsuel->Text() == "Tourbière du Col Haut"_a; }))
      << AnsiToUtf8(Fiche->dbeNomUsuel->Text());
  Press(VK_F8);
  ASSERT_TRUE(WaitFor("the list, or a message", [&] { return SurLaListe() || !Script.Unexpected.empty(); }));
  for (const TModalQuestion& Question : Script.Unexpected) ADD_FAILURE() << AnsiToUtf8(Question.Text);
  EXPECT_TRUE(SurLaListe());
  EXPECT_EQ(Nom(), "Tourbière du Col Haut"_a);
  EXPECT_EQ(StockSqliteTool::IntegrityCheck(AppTest::ModuleDatabasePath()), "ok");
  EXPECT_EQ(StockSqliteTool::Run(AppTest::ModuleDatabasePath(),
                                 "UPDATE T_ZONE_HUMIDE SET ZH_NOM = 'Tourbière' WHERE ZH_CODE = '073ASTERS0002'; "
                                 "PRAGMA integrity_check"_a),
            "ok");
}

}  // namespace
