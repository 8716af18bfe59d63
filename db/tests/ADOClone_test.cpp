// Tests of the datasets' clones: a second cursor over the rows another open dataset holds, its
// changes not yet applied included, with the same bookmarks; ordered and bounded by an index of a
// clone table's own as the file would order and bound them; writes made through the source.
#include <gtest/gtest.h>

#include "ADODB.h"
#include "DBTables.h"
#include "Field.h"
#include "FormatSettings.h"
#include "SqliteTableData.h"
#include "Strings.h"
#include "Table.h"
#include "TestFolder.h"

namespace {

class CloneTest : public TestFolder, public SqliteTableData {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    FormatSettings = TFormatSettings::French();
    MakeTableData(PathOf("clone.db"),
                  "CREATE TABLE Site (Code INTEGER PRIMARY KEY, Nom TEXT COLLATE VELBOR, Dept TEXT COLLATE VELBOR,"
                  " Surface REAL);"
                  "CREATE INDEX ByNom ON Site (Nom);"
                  "CREATE INDEX ByDeptNom ON Site (Dept, Nom DESC);"
                  "CREATE INDEX BySurface ON Site (Surface);"
                  "INSERT INTO Site VALUES (1, 'Lagune', '34', 12.5), (2, 'étang', '30', 3.0), (3, 'Marais', '34', 40.0),"
                  " (4, 'Étang d''eau', '13', 3.5), (5, 'Baie', '30', NULL);"_a,
                  "Site");
    Table->SetLockType(ltBatchOptimistic);
    Table->Open();
    Clone = std::make_unique<TTable>(nullptr);
    Clone->SetConnection(Connection.get());
    Clone->SetTableName("Site");
    Clone->SetLockType(ltReadOnly);
  }
  void TearDown() override {
    Clone.reset();
    FreeTableData();
    TestFolder::TearDown();
  }

  // Code 6 inserted, Lagune (1) renamed "marais" with a surface of 0.5, Baie (5) deleted: none of
  // it applied yet.
  void ChangeWithoutApplying() {
    Table->Append();
    Table->FieldByName("Code")->SetAsInteger(6);
    Table->FieldByName("Nom")->SetAsString("Anse");
    Table->FieldByName("Dept")->SetAsString("30");
    Table->FieldByName("Surface")->SetAsFloat(8.0);
    Table->Post();
    ASSERT_TRUE(Table->Locate("Code", Variant(1), {}));
    Table->Edit();
    Table->FieldByName("Nom")->SetAsString("marais");
    Table->FieldByName("Surface")->SetAsFloat(0.5);
    Table->Post();
    ASSERT_TRUE(Table->Locate("Code", Variant(5), {}));
    Table->Delete();
  }

  static String Codes(TDataSet* DataSet) {
    String Result;
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next())
      Result += (Result.empty() ? "" : ",") + DataSet->FieldByName("Code")->AsString();
    return Result;
  }

  std::unique_ptr<TTable> Clone;
};

// The clone reads the rows as the source holds them, each with the source's bookmark; it moves on
// its own, the source staying where it was.
TEST_F(CloneTest, TheCloneReadsTheRowsTheSourceHoldsWithTheirBookmarks) {
  ChangeWithoutApplying();
  ASSERT_TRUE(Table->Locate("Code", Variant(3), {}));
  Clone->SetCloneSource(Table.get());
  Clone->Open();
  EXPECT_EQ(Codes(Clone.get()), "1,2,3,4,6");
  EXPECT_EQ(Clone->RecordCount(), 5);
  ASSERT_TRUE(Clone->Locate("Code", Variant(1), {}));
  EXPECT_EQ(Clone->FieldByName("Nom")->AsString(), "marais");
  EXPECT_EQ(Clone->UpdateStatus(), usModified);
  EXPECT_EQ(Table->FieldByName("Code")->AsInteger(), 3);
  // Each row's bookmark takes the source to that very row.
  for (Clone->First(); !Clone->Eof(); Clone->Next()) {
    Table->GotoBookmark(Clone->GetBookmark());
    EXPECT_EQ(Table->FieldByName("Code")->AsInteger(), Clone->FieldByName("Code")->AsInteger());
  }
  // A filter of the clone's is its own.
  Clone->SetFilter("Dept = '30'");
  Clone->SetFiltered(true);
  EXPECT_EQ(Codes(Clone.get()), "2,6");
  EXPECT_EQ(Table->RecordCount(), 5);
  // Read-only: the clone refuses a change.
  EXPECT_FALSE(Clone->CanModify());
  EXPECT_THROW(Clone->Edit(), EDatabaseError);
}

// A clone table orders the rows by its own index and keeps those of its range as the file would:
// the order it gives the rows not yet applied is the one the file gives them once they are.
TEST_F(CloneTest, AnIndexAndARangeOfTheCloneArrangeTheRowsAsTheFileWould) {
  ChangeWithoutApplying();
  Clone->SetCloneSource(Table.get());
  struct Case {
    const char* Index;
    std::vector<Variant> Start, End;
  };
  const Case cases[] = {
      {"ByNom", {}, {}},
      {"ByDeptNom", {}, {}},
      {"BySurface", {}, {}},
      {"PrimaryKey", {}, {}},
      {"ByNom", {Variant("b")}, {Variant("marais")}},
      {"BySurface", {Variant(1.0)}, {Variant(10.0)}},
      {"ByDeptNom", {Variant("30")}, {Variant("34")}},
  };
  std::vector<String> before;
  for (const Case& c : cases) {
    Clone->SetIndexName(c.Index);
    Clone->Open();
    if (!c.Start.empty()) Clone->SetRange(c.Start, c.End);
    before.push_back(Codes(Clone.get()));
    Clone->Close();
  }
  Table->UpdateBatch();
  TTable fresh(nullptr);
  fresh.SetConnection(Connection.get());
  fresh.SetTableName("Site");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Index);
    fresh.SetIndexName(cases[i].Index);
    fresh.Open();
    if (!cases[i].Start.empty()) fresh.SetRange(cases[i].Start, cases[i].End);
    EXPECT_EQ(before[i], Codes(&fresh));
    fresh.Close();
  }
  EXPECT_EQ(before[0], "6,2,4,1,3");
}

// A clone that is not read-only writes through its source: into its cache for a batch source,
// into the file at once for another; the source shows the change.
TEST_F(CloneTest, AWritableCloneWritesThroughItsSource) {
  for (TADOLockType lock : {ltBatchOptimistic, ltOptimistic}) {
    SCOPED_TRACE(lock == ltBatchOptimistic ? "batch" : "optimistic");
    Table->Close();
    Table->SetLockType(lock);
    Table->Open();
    ASSERT_TRUE(Table->Locate("Code", Variant(3), {}));
    Clone->Close();
    Clone->SetLockType(ltOptimistic);
    Clone->SetCloneSource(Table.get());
    Clone->SetIndexName("ByNom");
    Clone->Open();
    ASSERT_TRUE(Clone->CanModify());
    ASSERT_TRUE(Clone->Locate("Code", Variant(1), {}));
    Clone->Edit();
    Clone->FieldByName("Nom")->SetAsString("Lagon");
    Clone->Post();
    EXPECT_EQ(Clone->FieldByName("Code")->AsInteger(), 1);
    Clone->Append();
    Clone->FieldByName("Code")->SetAsInteger(7);
    Clone->FieldByName("Nom")->SetAsString("Crique");
    Clone->Post();
    EXPECT_EQ(Clone->FieldByName("Code")->AsInteger(), 7);
    ASSERT_TRUE(Clone->Locate("Code", Variant(2), {}));
    Clone->Delete();
    // The clone in its order, the source in its own, standing where it stood.
    EXPECT_EQ(Codes(Clone.get()), "5,7,4,1,3");
    EXPECT_EQ(Table->FieldByName("Code")->AsInteger(), 3);
    EXPECT_EQ(Codes(Table.get()), "1,3,4,5,7");
    ASSERT_TRUE(Table->Locate("Code", Variant(1), {}));
    EXPECT_EQ(Table->FieldByName("Nom")->AsString(), "Lagon");
    EXPECT_EQ(Table->HasPendingChanges(), lock == ltBatchOptimistic);
    if (lock == ltBatchOptimistic) Clone->UpdateBatch();
    EXPECT_FALSE(Table->HasPendingChanges());
    // The file holds them.
    TQuery check(nullptr);
    check.SetConnection(Connection.get());
    check.SQL()->SetText("select Code from Site where Nom in ('Lagon', 'Crique') or Code = 2 order by Code");
    check.Open();
    EXPECT_EQ(Codes(&check), "1,7");
    check.Close();
    // Back as it was for the next lock type.
    Connection->Execute("update Site set Nom = 'Lagune' where Code = 1");
    Connection->Execute("delete from Site where Code = 7");
    Connection->Execute("insert into Site values (2, 'étang', '30', 3.0)"_a);
  }
}

// Opening needs an open source; a clone whose source goes is closed and forgets it.
TEST_F(CloneTest, TheCloneNeedsItsSourceOpenAndClosesWhenItGoes) {
  Table->Close();
  Clone->SetCloneSource(Table.get());
  EXPECT_THROW(Clone->Open(), EDatabaseError);
  Table->Open();
  Clone->Open();
  EXPECT_EQ(Codes(Clone.get()), "1,2,3,4,5");
  // The rows read stay the clone's when the source closes.
  Table->Close();
  EXPECT_EQ(Codes(Clone.get()), "1,2,3,4,5");
  Table.reset();
  EXPECT_FALSE(Clone->Active());
  EXPECT_EQ(Clone->CloneSource(), nullptr);
}

}  // namespace
