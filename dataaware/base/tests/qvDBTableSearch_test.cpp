// Tests of the searches of the library's table over a fixture SQLite file: the incremental search
// narrowed to the typed text, kept in a range or located, the key search kept in a range, the
// index switch that keeps the table's place, and the unit routines of the lookup controls.
#include <gtest/gtest.h>

#include "Dialogs.h"
#include "Field.h"
#include "FormatSettings.h"
#include "Qvintl.h"
#include "SqliteSession.h"
#include "TestFolder.h"
#include "qvDBDataSets.h"
#include "qvDataSetUtils.h"

namespace {

class TableSearch : public TestFolder {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    FormatSettings = TFormatSettings::French();
    Path = PathOf("sites.db");
    SqliteSession Session(Path, TSqliteOpenMode::CreateIfMissing);
    Session.ExecuteScript(
        "CREATE TABLE Site (Code INTEGER PRIMARY KEY, Nom VARCHAR(12) COLLATE VELBOR, Dept VARCHAR(5) COLLATE VELBOR,"
        " Surface REAL);"
        "CREATE INDEX ByNom ON Site (Nom);"
        "CREATE INDEX ByDeptNom ON Site (Dept, Nom);"
        "CREATE INDEX BySurface ON Site (Surface);"
        "CREATE INDEX ByNomCode ON Site (Nom, Code);"
        "CREATE TABLE Lot (Ref BIGINT, Nom VARCHAR(12) COLLATE VELBOR);"
        "CREATE INDEX ByRef ON Lot (Ref);"
        "INSERT INTO Lot VALUES (5, 'a'), (12, 'b'), (13, 'c'), (120, 'd');"
        "INSERT INTO Site VALUES (1, 'Lagune', '34', 12.5), (2, 'Mazan', '30', 3.0), (3, 'Marais', '34', 40.0),"
        " (4, 'Mare', '13', 3.5), (5, 'Baie', '30', NULL), (6, 'Maraîche', NULL, 7.0), (7, 'Ma', '34', 1.0);"_a);
    Table = std::make_unique<TqvTable>(nullptr);
    Table->SetDatabaseName(Path);
    Table->SetTableName("Site");
  }
  void TearDown() override {
    qvIntl->UseLocateMethodForSearch = true;
    Table.reset();
    TestFolder::TearDown();
  }
  String Codes() {
    String Result;
    TBookmark Mark = Table->GetBookmark();
    for (Table->First(); !Table->Eof(); Table->Next()) Result += (Result.empty() ? "" : ",") + Table->FieldByName("Code")->AsString();
    if (!Mark.empty() && Table->BookmarkValid(Mark)) Table->GotoBookmark(Mark);
    return Result;
  }
  int Code() { return Table->FieldByName("Code")->AsInteger(); }
  void StandOn(int Wanted) { ASSERT_TRUE(Table->Locate("Code", Variant(Wanted), TLocateOptions{})); }

  String Path;
  std::unique_ptr<TqvTable> Table;
  TModalScript Script;
};

// NarrowSearch: the table keeps the names that begin with the typed text (the end of the range is
// the text padded to the field's size, after every letter), whatever the position typed for;
// deleting the text shows every record again.
TEST_F(TableSearch, NarrowSearchKeepsTheKeysThatBeginWithTheText) {
  Table->NarrowSearch = true;
  Table->SetIndexName("ByNom");
  Table->Open();
  EXPECT_TRUE(Table->FindNearestInIndex("ma", 0));
  EXPECT_EQ(Codes(), "7,6,3,4,2") << "Ma, Maraîche, Marais, Mare, Mazan";
  EXPECT_EQ(Code(), 7);
  EXPECT_TRUE(Table->FindNearestInIndex("MAR", 0));
  EXPECT_EQ(Codes(), "6,3,4");
  EXPECT_FALSE(Table->FindNearestInIndex("mx", 0));
  EXPECT_EQ(Codes(), "");
  EXPECT_TRUE(Table->FindNearestInIndex("", 0)) << "every name begins with no text";
  EXPECT_EQ(Codes(), "5,1,7,6,3,4,2");
  EXPECT_EQ(Table->InFindRecordCount, 0);
  // The upper character is the table's: with "r" the range ends at "Marrrr...".
  Table->NarrowSearchUpperChar = 'r';
  EXPECT_TRUE(Table->FindNearestInIndex("Mar", 0));
  EXPECT_EQ(Codes(), "6,3,4");
  Table->NarrowSearchUpperChar = 'b';
  EXPECT_TRUE(Table->FindNearestInIndex("Mar", 0));
  EXPECT_EQ(Codes(), "6,3") << "Mare lies after Marbbbb...";
}

// NarrowSearch judges the type of the index field the text is typed for: a number typed for the
// second field (an integer) starts the range at the text, open at its end, where a text typed for
// the first one (a string) would keep the keys beginning with it.
TEST_F(TableSearch, NarrowSearchJudgesTheTypeOfTheFieldTypedFor) {
  Table->NarrowSearch = true;
  Table->SetIndexName("ByNomCode");
  Table->Open();
  EXPECT_FALSE(Table->FindNearestInIndex("2", 1)) << "the first record, Baie, is not number 2";
  EXPECT_EQ(Codes(), "5,1,7,6,3,4,2") << "every name from \"2\" on";
  EXPECT_FALSE(Table->FindNearestInIndex("2", 0));
  EXPECT_EQ(Codes(), "") << "no name begins with 2";
  EXPECT_FALSE(Table->FindNearestInIndex("x", 1)) << "letters for an integer";
  EXPECT_EQ(Codes(), "") << "nothing moved";
}

// Only numbers, dates and times have their text judged: any other index field takes the typed
// text as a text (a large integer too), the narrowed range running from the text to the text
// padded to the field's size.
TEST_F(TableSearch, NarrowSearchTakesTheTextOfAnyFieldButNumbersDatesAndTimes) {
  TqvTable Lots(nullptr);
  Lots.SetDatabaseName(Path);
  Lots.SetTableName("Lot");
  Lots.NarrowSearch = true;
  Lots.SetIndexName("ByRef");
  Lots.Open();
  ASSERT_EQ(Lots.FieldByName("Ref")->DataType(), ftLargeint);
  auto Names = [&] {
    String Result;
    for (Lots.First(); !Lots.Eof(); Lots.Next()) Result += Lots.FieldByName("Nom")->AsString();
    return Result;
  };
  EXPECT_TRUE(Lots.FindNearestInIndex("12", 0));
  EXPECT_EQ(Names(), "b") << "the range [12 .. 12], not every key from 12 on";
  EXPECT_TRUE(Lots.FindNearestInIndex("", 0));
  EXPECT_EQ(Names(), "abcd");
}

// SyncSQLByRange: the table keeps the keys from the typed one on, after the current values of the
// fields before it; an empty text cancels the range.
TEST_F(TableSearch, SyncSQLByRangeKeepsTheKeysFromTheTypedOneOn) {
  Table->SyncSQLByRange = true;
  Table->SetIndexName("ByDeptNom");
  Table->Open();
  EXPECT_TRUE(qvFindNearestInIndex(Table.get(), "34", 0));
  EXPECT_EQ(Codes(), "1,7,3") << "34 Lagune, Ma, Marais";
  EXPECT_EQ(Code(), 1);
  EXPECT_TRUE(qvFindNearestInIndex(Table.get(), "m", 1));
  EXPECT_EQ(Codes(), "7,3");
  EXPECT_TRUE(qvFindNearestInIndex(Table.get(), "", 0));
  EXPECT_EQ(Codes(), "6,4,5,2,1,7,3");
}

// UseLocateMethodForSearch: the first record whose leading fields keep their values and whose
// typed field begins with the text; nothing found, nothing moves; a null leading value prevents
// the search.
TEST_F(TableSearch, TheLocateBranchKeepsTheLeadingValuesAndANullOnePreventsIt) {
  qvIntl->UseLocateMethodForSearch = true;
  Table->SetIndexName("ByDeptNom");
  Table->Open();
  StandOn(1);  // 34 Lagune
  EXPECT_TRUE(qvFindNearestInIndex(Table.get(), "MA", 1));
  EXPECT_EQ(Code(), 7) << "34 Ma, not 30 Mazan";
  EXPECT_FALSE(qvFindNearestInIndex(Table.get(), "mari", 1));
  EXPECT_EQ(Code(), 7);
  EXPECT_TRUE(qvFindNearestInIndex(Table.get(), "3", 0));
  EXPECT_EQ(Code(), 5) << "30 Baie: the first key beginning with 3";
  StandOn(6);  // no department
  EXPECT_FALSE(qvFindNearestInIndex(Table.get(), "Mare", 1));
  EXPECT_EQ(Code(), 6);
  EXPECT_EQ(Codes(), "6,4,5,2,1,7,3") << "no range either";
}

// The key search kept in a range, and outside one.
TEST_F(TableSearch, TheKeySearchOfSyncSQLByRangeKeepsARangeFromTheValues) {
  Table->SetIndexName("ByDeptNom");
  Table->Open();
  // Without: the platform's key search; the current record answers at once.
  EXPECT_TRUE(qvFindKey(Table.get(), {Variant("34"), Variant("marais")}));
  EXPECT_EQ(Code(), 3);
  EXPECT_EQ(Codes(), "6,4,5,2,1,7,3");
  EXPECT_FALSE(qvFindKey(Table.get(), {Variant("abc")}));
  EXPECT_EQ(Code(), 3);

  Table->SyncSQLByRange = true;
  EXPECT_TRUE(qvFindKey(Table.get(), {Variant("30")}));
  EXPECT_EQ(Code(), 5);
  EXPECT_EQ(Codes(), "5,2,1,7,3") << "from 30 on";
  EXPECT_FALSE(qvFindKey(Table.get(), {Variant("31")}));
  EXPECT_EQ(Codes(), "1,7,3");
  // Positioned for a lookup: the range holds the values only.
  Table->InLookupLink = true;
  EXPECT_TRUE(qvFindKey(Table.get(), {Variant("30")}));
  EXPECT_EQ(Codes(), "5,2");
  EXPECT_FALSE(qvFindKey(Table.get(), {Variant("")}));
  EXPECT_EQ(Codes(), "5,2") << "an empty link changes nothing for a lookup";
  Table->InLookupLink = false;
  EXPECT_FALSE(qvFindKey(Table.get(), {Variant("")}));
  EXPECT_EQ(Codes(), "6,4,5,2,1,7,3") << "an empty value cancels the range";
  // More values than index fields.
  EXPECT_FALSE(qvFindKey(Table.get(), {Variant("34"), Variant("Ma"), Variant(1)}));
  ASSERT_EQ(Script.Asked.size(), 1u);
  EXPECT_EQ(Script.Asked[0].Text, "Table : FindKey has too many lookup values for index ByDeptNom");
}

// A switch of index keeps the table's place by a range from the current record's values, with
// SyncSQLByRange; without it the table simply takes the new order.
TEST_F(TableSearch, AnIndexSwitchKeepsThePlaceByARangeWithSyncSQLByRange) {
  Table->Open();
  StandOn(3);  // Marais
  Table->SwitchToIndex("bynom");
  EXPECT_EQ(Table->IndexName(), "ByNom");
  EXPECT_EQ(Codes(), "5,1,7,6,3,4,2");
  Table->SyncSQLByRange = true;
  StandOn(6);  // Maraîche, Surface 7
  Table->SwitchToIndex("BySurface");
  EXPECT_EQ(Code(), 6);
  EXPECT_EQ(Codes(), "6,1,3") << "surfaces from 7 on";
  Table->CancelSearchRange();
  EXPECT_EQ(Codes(), "5,7,2,4,6,1,3");
}

// Cancelling a search range reads the table again and keeps its field layout.
TEST_F(TableSearch, CancellingASearchRangeKeepsTheFieldLayout) {
  Table->SyncSQLByRange = true;
  Table->SetIndexName("ByNom");
  Table->Open();
  Table->SetRangeStartOnly({Variant("Mar")});
  Table->FieldByName("Nom")->SetDisplayLabel("Nom du site");
  Table->FieldByName("Nom")->SetIndex(0);
  Table->FieldByName("Surface")->SetVisible(false);
  Table->CancelSearchRange();
  EXPECT_EQ(Codes(), "5,1,7,6,3,4,2");
  EXPECT_EQ(Table->Fields()->Fields(0)->FieldName(), "Nom");
  EXPECT_EQ(Table->FieldByName("Nom")->DisplayLabel(), "Nom du site");
  EXPECT_FALSE(Table->FieldByName("Surface")->Visible());
}

TEST_F(TableSearch, UnitRoutinesOfTheLookupControls) {
  Table->SetIndexName("ByDeptNom");
  Table->Open();
  // The fields lead the active index, in order; its texts are compared without case.
  EXPECT_TRUE(qvFieldsMapToIndex(Table.get(), "Dept", false));
  EXPECT_TRUE(qvFieldsMapToIndex(Table.get(), "dept;NOM", false));
  EXPECT_FALSE(qvFieldsMapToIndex(Table.get(), "Dept", true));
  EXPECT_FALSE(qvFieldsMapToIndex(Table.get(), "Nom", false));
  EXPECT_FALSE(qvFieldsMapToIndex(Table.get(), "Dept;Nom;Code", false));
  EXPECT_THROW(qvFieldsMapToIndex(Table.get(), "Commune", false), EDatabaseError);
  Table->SetIndexName("BySurface");
  EXPECT_TRUE(qvFieldsMapToIndex(Table.get(), "Surface", true)) << "no text: case does not matter";

  // The range of another dataset's current values of the index fields.
  TqvTable Other(nullptr);
  Other.SetDatabaseName(Path);
  Other.SetTableName("Site");
  Other.Open();
  ASSERT_TRUE(Other.Locate("Code", Variant(4), TLocateOptions{}));  // Surface 3,5
  qvSetRangeFromDataSet(Table.get(), &Other);
  EXPECT_EQ(Codes(), "4,6,1,3");
  qvSetRangeFromDataSet(Table.get(), Table.get());
  EXPECT_EQ(Codes(), "4,6,1,3") << "a table is not its own source";

  // The value search, the table's find counter raised meanwhile.
  struct TCounterWatch : TObject {
    int Seen = 0;
    void AfterScroll(TDataSet* Set) { Seen = std::max(Seen, static_cast<TqvTable*>(Set)->InFindRecordCount); }
  } Watch;
  Table->CancelSearchRange();
  Table->AfterScroll = TDataSetNotifyEvent(&Watch, &TCounterWatch::AfterScroll);
  EXPECT_TRUE(qvTableLocate(Table.get(), "mare", "Nom", mtExactMatch, false));
  EXPECT_EQ(Code(), 4);
  EXPECT_EQ(Watch.Seen, 1);
  EXPECT_EQ(Table->InFindRecordCount, 0);

  EXPECT_FALSE(Table->IsDBaseTable());
  Table->Close();
  Table->SetTableName("sites.DBF");
  EXPECT_TRUE(Table->IsDBaseTable());
  Table->SetTableName("sites.db");
  EXPECT_TRUE(Table->IsParadoxTable());
}

}  // namespace
