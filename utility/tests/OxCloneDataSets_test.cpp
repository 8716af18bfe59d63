// Tests of the locate object's clone datasets: what attaching takes of the source with and without
// a reset, read-only only while closed, and a new source opening the clone again on its rows.
#include <gtest/gtest.h>

#include <memory>

#include "Field.h"
#include "OxCloneDataSets.h"
#include "SqliteTableData.h"
#include "Strings.h"
#include "TestFolder.h"

namespace {

// A record filter keeping the sites of 10 or more.
class TLargeOnes : public TObject {
 public:
  void Keep(TDataSet* DataSet, bool& Accept) { Accept = DataSet->FieldByName("Surface")->AsInteger() >= 10; }
};

// A batch table of sites ordered by name, filtered to one department, with a row inserted and not
// yet applied, standing on its third row.
class OxCloneTest : public TestFolder, public SqliteTableData {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    MakeTableData(PathOf("sites.db"),
                  "CREATE TABLE Site (Code INTEGER PRIMARY KEY, Nom VARCHAR(30) COLLATE VELBOR, Dept VARCHAR(2),"
                  " Surface INTEGER);"
                  "CREATE INDEX ByNom ON Site (Nom);"
                  "INSERT INTO Site VALUES (1, 'Marais', '34', 7), (2, 'Lagune', '30', 120), (3, 'Baie', '34', 40),"
                  " (4, 'Anse', '34', 12);",
                  "Site");
    Table->SetIndexName("ByNom");
    Table->SetLockType(ltBatchOptimistic);
    Table->SetFilter("Dept = '34'");
    Table->SetFiltered(true);
    Table->Open();
    Table->Append();
    Table->FieldByName("Code")->SetAsInteger(5);
    Table->FieldByName("Nom")->SetAsString("Crique");
    Table->FieldByName("Dept")->SetAsString("34");
    Table->FieldByName("Surface")->SetAsInteger(55);
    Table->Post();
    ASSERT_TRUE(Table->Locate("Code", Variant(1), {}));
  }
  void TearDown() override {
    FreeTableData();
    TestFolder::TearDown();
  }
  static String Codes(TDataSet* DataSet) {
    String Result;
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next())
      Result += (Result.empty() ? "" : ",") + DataSet->FieldByName("Code")->AsString();
    return Result;
  }
  TLargeOnes LargeOnes;
};

// Without a reset the clone takes the source's index and filtering; with one it is unfiltered, in
// the primary key's order, on its first row. The rows are the source's, the inserted one too.
TEST_F(OxCloneTest, AttachingTakesTheSourcesIndexAndFilteringUnlessReset) {
  Table->SetOnFilterRecord(TFilterRecordEvent(&LargeOnes, &TLargeOnes::Keep));
  struct Case {
    bool Reset;
    const char* Index;
    bool Filtered;
    const char* Rows;
  } cases[] = {
      {false, "ByNom", true, "4,3,5"},
      {true, "", false, "1,2,3,4,5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Reset ? "reset" : "kept");
    for (bool asTable : {true, false}) {
      SCOPED_TRACE(asTable ? "table" : "dataset");
      std::unique_ptr<TDBDataSet> clone;
      if (asTable) {
        auto* table = new TOxCloneTable(nullptr);
        clone.reset(table);
        table->AttachTo(Table.get(), c.Reset);
        EXPECT_EQ(table->TableName(), "Site");
        EXPECT_EQ(table->IndexName(), c.Index);
        EXPECT_EQ(table->SourceHandle(), Table.get());
      } else {
        auto* dataset = new TOxCloneDbDataset(nullptr);
        clone.reset(dataset);
        dataset->AttachTo(Table.get(), c.Reset);
        EXPECT_EQ(dataset->SourceHandle(), Table.get());
      }
      ASSERT_TRUE(clone->Active());
      EXPECT_EQ(clone->Connection(), Connection.get());
      EXPECT_EQ(clone->Filter(), "Dept = '34'");
      EXPECT_EQ(clone->UserFilterRecord(), Table->UserFilterRecord());
      EXPECT_EQ(clone->Filtered(), c.Filtered);
      // Reset, on the first row: of the primary key's order for a table, of the source's (by
      // name) for a dataset.
      if (c.Reset) {
        EXPECT_EQ(clone->FieldByName("Code")->AsInteger(), asTable ? 1 : 4);
      }
      EXPECT_EQ(Codes(clone.get()), !asTable && c.Reset ? "4,3,2,1,5" : c.Rows);
    }
  }
}

// ReadOnly changes only while the clone is closed; a read-only clone refuses edits, another
// writes through its source.
TEST_F(OxCloneTest, ReadOnlyChangesOnlyWhileClosed) {
  TOxCloneTable clone(nullptr);
  clone.SetReadOnly(true);
  clone.AttachTo(Table.get(), false);
  EXPECT_THROW(clone.SetReadOnly(false), EDatabaseError);
  EXPECT_TRUE(clone.ReadOnly());
  EXPECT_THROW(clone.Edit(), EDatabaseError);
  clone.Close();
  clone.SetReadOnly(false);
  clone.Open();
  ASSERT_TRUE(clone.Locate("Code", Variant(5), {}));
  clone.Edit();
  clone.FieldByName("Surface")->SetAsInteger(56);
  clone.Post();
  ASSERT_TRUE(Table->Locate("Code", Variant(5), {}));
  EXPECT_EQ(Table->FieldByName("Surface")->AsInteger(), 56);
}

// Another source closes the clone and opens it again over the new source's rows; none leaves it
// closed.
TEST_F(OxCloneTest, ANewSourceOpensTheCloneOverItsRows) {
  TTable other(nullptr);
  other.SetConnection(Connection.get());
  other.SetTableName("Site");
  other.Open();
  TOxCloneDbDataset clone(nullptr);
  clone.AttachTo(Table.get(), true);
  EXPECT_EQ(clone.RecordCount(), 5);
  clone.SetSourceHandle(&other);
  ASSERT_TRUE(clone.Active());
  EXPECT_EQ(Codes(&clone), "1,2,3,4");
  clone.SetSourceHandle(nullptr);
  EXPECT_FALSE(clone.Active());
}

}  // namespace
