// Tests of the lookup tables: calculated fields filled from tables opened once and positioned once
// per record, the tables a line makes and finds again, a table that cannot be opened, a missing link
// field, the lookup list's index switch, the grid's lookup record, the values resolved for a
// record being filtered, and the values handed to parameters.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "Dialogs.h"
#include "Forms.h"
#include "Params.h"
#include "Qvintl.h"
#include "Qvtypes.h"
#include "StrUtils.h"
#include "qvLookupTables.h"
#include "qvTestDataSet.h"

namespace {

// The tables the test lookup table reads by name: CODE, CODE2, LIB.
std::map<String, std::vector<std::vector<const char*>>> Tables;
// It is raised in InternalOpen only after the table name was found in Tables, so a failed open
// leaves it as it was. SetUp puts it back to zero before each test.
int Opens = 0;
// Counts every FindKey call, with or without a match, so a zero shows that the code under test
// took another path than the index search.
int KeySearches = 0;

// A table of the library's kind over the rows of Tables: indexes IDX_CODE (CODE) and IDX_CODE2
// (CODE, CODE2); none when IndexName is empty.
class TTestLookupTable : public TVectorDataSet, public IqvLookupTable {
  VELBOR_DECLARE_CLASS(TTestLookupTable, TVectorDataSet)
 public:
  // All three columns are strings, and InternalOpen fills them by position, so each row put in
  // Tables must hold CODE, CODE2 and LIB in that order.
  explicit TTestLookupTable(TComponent* AOwner)
      : TVectorDataSet({{"CODE", ftString, 10}, {"CODE2", ftString, 10}, {"LIB", ftString, 40}}, AOwner) {}
  TDataSet* LookupDataSet() override { return this; }
  String DatabaseName() override { return FDatabase; }
  void SetDatabaseName(const String& Value) override { FDatabase = Value; }
  String TableName() override { return FTable; }
  // Only stores the name. An unknown table is noticed at InternalOpen, not here.
  void SetTableName(const String& Value) override { FTable = Value; }
  String IndexName() override { return FIndex; }
  void SetIndexName(const String& Value) override { FIndex = Value; }
  // Any name other than the two indexes gives 0, which is how a test reaches the search by value
  // instead of FindKey.
  int IndexFieldCount() override { return FIndex == "IDX_CODE" ? 1 : FIndex == "IDX_CODE2" ? 2 : 0; }
  // Compares in upper case, so "code;code2" gives IDX_CODE2. The answer "?" means that no index
  // fits, and SelectIndexForFields tests for exactly that text.
  String IndexForFieldsAnyCase(const String& Fields) override {
    String Upper = UpperCase(Fields);
    return Upper == "CODE" ? "IDX_CODE" : Upper == "CODE;CODE2" ? "IDX_CODE2" : String("?");
  }
  bool SelectIndexForFields(const String& Fields) override {
    // The caller must have raised IgnoreMasterLink before it switches the index. The lookup list
    // test checks that the flag is down again afterwards.
    EXPECT_TRUE(IgnoreMasterLink);
    String Found = IndexForFieldsAnyCase(Fields);
    // FIndex is left alone when no index fits, so a refused switch keeps the index in use.
    if (Found == "?") return false;
    FIndex = Found;
    return true;
  }
  // Scans the source rows in Tables rather than the open records, then moves the cursor to the
  // same row number. This holds only while the rows loaded at open and those in Tables have the
  // same order and count.
  bool FindKey(const std::vector<String>& Values) override {
    ++KeySearches;
    for (int Row = 0; Row < RecordCount(); ++Row) {
      bool Match = true;
      // Values are compared by position with CODE, then CODE2. A single value therefore searches
      // on CODE alone, a third is ignored, and an empty list would match the first row.
      for (std::size_t i = 0; i < Values.size() && i < 2; ++i)
        Match = Match && String(Tables[FTable][std::size_t(Row)][i]) == Values[i];
      if (!Match) continue;
      // MoveBy counts from the current record, so the cursor must go to the first one before it: a
      // match at Row 1 is then the second record. Without a match the cursor does not move.
      First();
      MoveBy(Row);
      return true;
    }
    return false;
  }
  void SetReadOnly(bool Value) override { ReadOnlyTable = Value; }

 protected:
  void InternalOpen() override {
    auto Found = Tables.find(FTable);
    // DatabaseError raises, so neither the count nor the rows change for a table that is not in
    // Tables.
    if (Found == Tables.end()) DatabaseError("Table " + FTable + " introuvable");
    ++Opens;
    // Rows are read again at each open. Clearing them first avoids duplicates, and a row added to
    // Tables later shows up at the next open.
    Rows.clear();
    for (const auto& Row : Found->second) AddRow({Variant(Row[0]), Variant(Row[1]), Variant(Row[2])});
    TVectorDataSet::InternalOpen();
  }

 private:
  // FTable chooses the rows at open and FIndex the number of key fields reported. FDatabase is
  // only kept to be read back.
  String FDatabase, FTable, FIndex;
};
VELBOR_IMPLEMENT_CLASS(TTestLookupTable)

// The wetlands: a region and a department code, and calculated labels filled from the tables.
class TWetlands : public TSettingsDataSet, public IqvLookupTableOwner {
 public:
  TWetlands()
      : TSettingsDataSet({{"NOM", ftString, 20}, {"REG", ftString, 10}, {"DEP", ftString, 10}}) {
    for (const char* Name : {"NOM", "REG", "DEP"}) AddField(Name, fkData);
    // LIB_REG and LIB_REG2 let two lines compete for the same table, while LIB_DEP calls for
    // another one.
    for (const char* Name : {"LIB_REG", "LIB_REG2", "LIB_DEP"}) AddField(Name, fkCalculated);
    OnCalcFields = TDataSetNotifyEvent(this, &TWetlands::Calc);
  }
  // Returns the very list that Calc fills, so the tests can count its tables and inspect them.
  TqvLookupTableList& LookupTableList() override { return FTables; }
  // Compared with KeySearches to tell one search per pass from one search per field.
  int Passes = 0;
  String Text(const char* Field) { return FieldByName(Field)->AsString(); }

 private:
  // The dataset is the owner of the field and frees it. Size 40 equals that of the LIB column
  // copied into the calculated fields, and name, size and kind are set before the field joins the
  // dataset.
  void AddField(const char* Name, TFieldKind Kind) {
    auto* Field = new TStringField(this);
    Field->SetFieldName(Name);
    Field->SetSize(40);
    Field->SetFieldKind(Kind);
    Field->SetDataSet(this);
  }
  void Calc(TDataSet*) {
    // Counted before the lookup call, so a pass that ends early is counted too.
    ++Passes;
    qvCalcLookupFields(this, LookupFields(), LookupLinks(), FTables);
  }
  // Kept from one pass to the next, so that a table made for one record is found again for the
  // following one. The entries are plain pointers; the tables themselves are owned by the dataset.
  TqvLookupTableList FTables;
};

// Each test gets fresh tables, zeroed counters and three closed records. It adds its lookup lines
// and links first and opens the dataset afterwards, since the calculated fields are filled from
// them.
class LookupTables : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library makes its lookup tables from a class name, so the class must be registered
    // before a dataset opens. The name is a global, which TearDown sets back.
    RegisterClass(TTestLookupTable::StaticClass());
    qvLookupTableClassName = "TTestLookupTable";
    Tables.clear();
    Tables["D_REGION"] = {{"84", "A", "Auvergne-Rhône-Alpes"_a}, {"93", "B", "Provence-Alpes-Côte d'Azur"_a},
                          {"11", "C", "Île-de-France"_a}};
    // CODE2 holds the region here but a letter in D_REGION. No department code is also a region
    // code, so a search by the wrong field finds nothing instead of a plausible label.
    Tables["D_DEPARTEMENT"] = {{"01", "84", "Ain"}, {"13", "93", "Bouches-du-Rhône"_a}};
    Opens = 0;
    KeySearches = 0;
    Set = std::make_unique<TWetlands>();
    Set->AddRow({Variant("Marais"), Variant("84"), Variant("01")});
    Set->AddRow({Variant("Étang"_a), Variant("93"), Variant("13")});
    // Code 99 is in neither table, so every column read by the tests ends with a record that has
    // no match.
    Set->AddRow({Variant("Lande"), Variant("99"), Variant("99")});
  }
  void TearDown() override {
    // The dataset goes first and takes the lookup tables it owns with it.
    Set.reset();
    qvLookupTableClassName = "TqvTable";
  }
  // Walks all the records from the first, which makes the dataset calculate each of them, and
  // leaves it at the end. A test that needs a given record must move to it again afterwards.
  std::vector<String> Column(const char* Field) {
    std::vector<String> Values;
    for (Set->First(); !Set->Eof(); Set->Next()) Values.push_back(Set->Text(Field));
    return Values;
  }
  TModalScript Script;
  std::unique_ptr<TWetlands> Set;
};

TEST_F(LookupTables, FieldsSharingATableAndLinksOpenItOnceAndPositionItOncePerRecord) {
  Set->LookupFields()->Add("LIB_REG;BASE;D_REGION;LIB;IDX_CODE");
  Set->LookupFields()->Add("LIB_REG2;BASE;D_REGION;CODE2;IDX_CODE");
  Set->LookupLinks()->Add("REG;CODE");
  // Written in lower case to show that links are compared without regard to case: it must still
  // share the table of the first line.
  Set->LookupLinks()->Add("reg;code");
  Set->Open();
  EXPECT_EQ(Column("LIB_REG"), (std::vector<String>{"Auvergne-Rhône-Alpes"_a, "Provence-Alpes-Côte d'Azur"_a, ""}));
  EXPECT_EQ(Column("LIB_REG2"), (std::vector<String>{"A", "B", ""}));
  EXPECT_EQ(Set->LookupTableList().size(), 1u);
  EXPECT_EQ(Opens, 1);
  // Each pass serves two fields. A search for each field would give twice the number of passes.
  EXPECT_EQ(KeySearches, Set->Passes);
  // The table belongs to the dataset and is read-only.
  auto* Table = dynamic_cast<TTestLookupTable*>(Set->LookupTableList()[0]);
  ASSERT_NE(Table, nullptr);
  EXPECT_EQ(Table->Owner(), Set.get());
  EXPECT_TRUE(Table->ReadOnlyTable);
  EXPECT_EQ(Table->DatabaseName(), "BASE");
  EXPECT_TRUE(Script.Asked.empty());
}

TEST_F(LookupTables, OtherLinksOpenAnotherTableAndAnotherTableItsOwn) {
  Set->LookupFields()->Add("LIB_REG;BASE;D_REGION;LIB;IDX_CODE");
  Set->LookupFields()->Add("LIB_REG2;BASE;D_REGION;LIB;IDX_CODE");
  Set->LookupFields()->Add("LIB_DEP;BASE;D_DEPARTEMENT;LIB;IDX_CODE");
  Set->LookupLinks()->Add("REG;CODE");
  Set->LookupLinks()->Add("DEP;CODE");
  Set->LookupLinks()->Add("DEP;CODE");
  Set->Open();
  EXPECT_EQ(Column("LIB_DEP"), (std::vector<String>{"Ain", "Bouches-du-Rhône"_a, ""}));
  // D_REGION by department code finds nothing.
  EXPECT_EQ(Column("LIB_REG2"), (std::vector<String>{"", "", ""}));
  // The two lines on D_REGION differ by their link field, REG against DEP, so each has its own
  // table. With a shared one, the search for one field would move the record read for the other.
  EXPECT_EQ(Set->LookupTableList().size(), 3u);
  EXPECT_EQ(Opens, 3);
}

TEST_F(LookupTables, LinksOfAnOddCountMakeNoKeySearch) {
  Set->LookupFields()->Add("LIB_REG;BASE;D_REGION;LIB;IDX_CODE");
  // DEP has no table field to go with it. The complete pair REG;CODE before it is not used either:
  // the labels stay empty.
  Set->LookupLinks()->Add("REG;CODE;DEP");
  Set->Open();
  EXPECT_EQ(Column("LIB_REG"), (std::vector<String>{"", "", ""}));
  EXPECT_EQ(KeySearches, 0);
}

TEST_F(LookupTables, ATableWithoutIndexFieldsIsSearchedByValue) {
  Set->LookupFields()->Add("LIB_REG;BASE;D_REGION;LIB;");
  // NOM is "Marais" where LIB is a region label, so a search that honoured both pairs would leave
  // the column empty.
  Set->LookupLinks()->Add("REG;CODE;NOM;LIB");
  Set->Open();
  // The first pair alone decides.
  EXPECT_EQ(Column("LIB_REG"), (std::vector<String>{"Auvergne-Rhône-Alpes"_a, "Provence-Alpes-Côte d'Azur"_a, ""}));
  EXPECT_EQ(KeySearches, 0);
}

TEST_F(LookupTables, ALineEndingWithNNamesItsTableWithoutExtension) {
  Set->LookupFields()->Add("LIB_REG;BASE;D_REGION.DB;LIB;;CODE;CODE2;N");
  // One pair is enough although the index covers CODE and CODE2: the record is found by the
  // leading field.
  Set->LookupLinks()->Add("REG;CODE");
  Set->Open();
  EXPECT_EQ(Column("LIB_REG"), (std::vector<String>{"Auvergne-Rhône-Alpes"_a, "Provence-Alpes-Côte d'Azur"_a, ""}));
  ASSERT_EQ(Set->LookupTableList().size(), 1u);
  IqvLookupTable* Table = Set->LookupTableList()[0];
  EXPECT_EQ(Table->TableName(), "D_REGION");
  EXPECT_EQ(Table->IndexName(), "IDX_CODE2");
  // The final N makes "D_REGION.DB" stand for "D_REGION", and the named fields stand for
  // IDX_CODE2. If this match failed, each pass would make a new table and Opens would exceed 1.
  EXPECT_TRUE(qvLookupTableMatches(Table, {"LIB_REG", "BASE", "D_REGION.DB", "LIB", "", "CODE", "CODE2", "N"}));
  EXPECT_FALSE(qvLookupTableMatches(Table, {"LIB_REG", "BASE", "D_REGION.DB", "LIB", "IDX"}));
  EXPECT_EQ(Opens, 1);
}

TEST_F(LookupTables, ATableThatCannotBeOpenedIsMadeOnceAndLeavesItsFieldsEmptySilently) {
  Set->LookupFields()->Add("LIB_REG;BASE;D_ABSENTE;LIB;IDX_CODE");
  Set->LookupLinks()->Add("REG;CODE");
  Set->Open();
  EXPECT_EQ(Column("LIB_REG"), (std::vector<String>{"", "", ""}));
  // Each of the three records ran a pass and met the failure, yet the list below holds a single
  // table: the one that failed stays there and is found again.
  EXPECT_GE(Set->Passes, 3);
  EXPECT_EQ(Set->LookupTableList().size(), 1u);
  EXPECT_TRUE(Script.Asked.empty());
  // It is tried again: once there, it serves.
  Tables["D_ABSENTE"] = {{"93", "", "Sud"}};
  EXPECT_EQ(Column("LIB_REG"), (std::vector<String>{"", "Sud", ""}));
  EXPECT_EQ(Set->LookupTableList().size(), 1u);
  EXPECT_TRUE(Script.Asked.empty());
}

TEST_F(LookupTables, AMissingLinkFieldHidesTheLookupFieldAndEndsThePass) {
  Set->LookupFields()->Add("LIB_REG;BASE;D_REGION;LIB;IDX_CODE");
  Set->LookupFields()->Add("LIB_DEP;BASE;D_DEPARTEMENT;LIB;IDX_CODE");
  // The dataset has REG but no REGION. This faulty line comes first on purpose of the test: the
  // valid DEP line after it shows where the pass stopped.
  Set->LookupLinks()->Add("REGION;CODE");
  Set->LookupLinks()->Add("DEP;CODE");
  Set->Open();
  EXPECT_FALSE(Set->FieldByName("LIB_REG")->Visible());
  // The pass ended there: the next line was not served.
  EXPECT_EQ(Column("LIB_DEP"), (std::vector<String>{"", "", ""}));
}

TEST_F(LookupTables, TheLookupListSwitchesTheIndexAndPositionsTheTable) {
  Set->LookupFields()->Add("LIB_REG;BASE;D_REGION;LIB;IDX_CODE");
  // Lines and links are paired by their position in the two lists. Dropping this line must drop
  // its link too, or LIB_REG2 would take the link of GONE.
  Set->LookupFields()->Add("GONE;BASE;D_REGION;LIB;IDX_CODE");
  Set->LookupFields()->Add("LIB_REG2;BASE;D_REGION.DB;LIB;;CODE;CODE2;N");
  Set->LookupLinks()->Add("REG;CODE");
  Set->LookupLinks()->Add("REG;CODE");
  // On the second record this asks D_REGION for CODE 93 with CODE2 13. The row of 93 has B there,
  // so the search fails.
  Set->LookupLinks()->Add("REG;CODE;DEP;CODE2");
  Set->Open();
  Set->Next();
  IqvLookupTable* Table = Set->LookupTableList()[0];
  String FirstLink;
  // A line of six parts selects the index of its fields; the master has no CODE2 match.
  EXPECT_FALSE(qvSyncLookupTable(Set.get(), Table, "lib_reg2", FirstLink));
  EXPECT_EQ(Table->IndexName(), "IDX_CODE2");
  EXPECT_FALSE(Table->IgnoreMasterLink);
  // The name of the first link field is given even though no record was found.
  EXPECT_EQ(FirstLink, "REG");
  // A line of five parts sets its index; the table stands on the record's region.
  EXPECT_TRUE(qvSyncLookupTable(Set.get(), Table, "LIB_REG", FirstLink));
  EXPECT_EQ(Table->IndexName(), "IDX_CODE");
  EXPECT_EQ(Table->LookupDataSet()->FieldByName("CODE")->AsString(), "93");
  // The line of a field the dataset lacks was purged with its links.
  EXPECT_EQ(Set->LookupFields()->Count(), 2);
  EXPECT_EQ(Set->LookupLinks()->Strings(1), "REG;CODE;DEP;CODE2");
  EXPECT_FALSE(qvSyncLookupTable(Set.get(), Table, "NOM", FirstLink));
}

TEST_F(LookupTables, TheGridFindsTheLookupRecordOfAField) {
  Set->LookupFields()->Add("LIB_REG;BASE;D_REGION;LIB;IDX_CODE");
  Set->LookupLinks()->Add("REG;CODE");
  Set->DatabaseName = "BASE";
  Set->Open();
  Set->Next();
  String Link;
  TField* Result = nullptr;
  EXPECT_TRUE(qvFindLookupRecord(Set->FieldByName("LIB_REG"), Link, Result));
  // Link receives the value of the link field, not its name as FirstLink does in
  // qvSyncLookupTable.
  EXPECT_EQ(Link, "93");
  ASSERT_NE(Result, nullptr);
  EXPECT_EQ(Result->AsString(), "Provence-Alpes-Côte d'Azur"_a);
  // A field without a line: itself, nothing found.
  EXPECT_FALSE(qvFindLookupRecord(Set->FieldByName("NOM"), Link, Result));
  EXPECT_EQ(Result, Set->FieldByName("NOM"));
}

// The values of the record under evaluation, as a filter callback gives them.
class TRecordParams : public TObject {
 public:
  // Owns the parameters. A pointer returned by Param is good until the same name is put again or
  // the record is destroyed.
  std::map<String, std::unique_ptr<TParam>> Values;
  void Put(const String& Name, const String& Value) {
    Values[Name] = std::make_unique<TParam>(nullptr);
    Values[Name]->SetAsString(Value);
  }
  // Null tells the caller that the record has no value under that name.
  TParam* Param(const String& FieldName) {
    auto Found = Values.find(FieldName);
    return Found == Values.end() ? nullptr : Found->second.get();
  }
};

TEST_F(LookupTables, ValuesAreResolvedForTheRecordUnderEvaluation) {
  Set->LookupFields()->Add("LIB_REG;BASE;D_REGION;LIB;IDX_CODE");
  Set->LookupLinks()->Add("REG;CODE");
  Set->Open();
  TRecordParams Record;
  // The dataset stands on region 84, so a label for 11 can only come from the callback.
  Record.Put("REG", "11");
  TqvParamCallback Callback(&Record, &TRecordParams::Param);
  TField* Value = qvResolveLookupValue(Set.get(), Set->FieldByName("LIB_REG"), Callback);
  ASSERT_NE(Value, nullptr);
  EXPECT_EQ(Value->AsString(), "Île-de-France"_a);
  // Without a callback, the dataset's own record gives the values.
  Set->First();
  Value = qvResolveLookupValue(Set.get(), Set->FieldByName("LIB_REG"), TqvParamCallback());
  ASSERT_NE(Value, nullptr);
  EXPECT_EQ(Value->AsString(), "Auvergne-Rhône-Alpes"_a);
  // A stored field is resolved by nobody.
  EXPECT_EQ(qvResolveLookupValue(Set.get(), Set->FieldByName("NOM"), Callback), nullptr);
}

TEST_F(LookupTables, AFieldValueGoesWholeIntoAParameter) {
  auto Data = std::make_unique<TSettingsDataSet>(std::vector<TColumn>{
      {"T", ftMemo}, {"I", ftInteger}, {"B", ftBoolean}, {"F", ftFloat}, {"D", ftDate}, {"S", ftSmallint}});
  // With its tail the text has 40003 characters, more than a signed 16-bit length can hold. The
  // tail makes a cut at the end visible.
  String Long(40000, 'x');
  Long += "fin";
  Data->AddRow({Variant(), Variant(42), Variant(true), Variant(2.5), Variant::FromDate(45000), Variant(7)});
  Data->SetMemo(0, "T", Long);
  Data->Open();
  // The same parameter serves all the calls, so each one must replace the type and value left by
  // the one before.
  TParam Param(nullptr);
  qvFieldToParamData(Data->FieldByName("T"), &Param);
  EXPECT_EQ(Param.AsString(), Long);
  qvFieldToParamData(Data->FieldByName("I"), &Param);
  EXPECT_EQ(Param.DataType(), ftInteger);
  EXPECT_EQ(Param.AsString(), "42");
  qvFieldToParamData(Data->FieldByName("B"), &Param);
  EXPECT_EQ(Param.DataType(), ftBoolean);
  qvFieldToParamData(Data->FieldByName("F"), &Param);
  EXPECT_EQ(Param.DataType(), ftFloat);
  EXPECT_EQ(Param.Value().AsDouble(), 2.5);
  qvFieldToParamData(Data->FieldByName("D"), &Param);
  EXPECT_EQ(Param.DataType(), ftDate);
  qvFieldToParamData(Data->FieldByName("S"), &Param);
  EXPECT_EQ(Param.DataType(), ftSmallint);
  // The parameter still held 7 from the previous call; a null field must empty it.
  qvFieldToParamData(nullptr, &Param);
  EXPECT_EQ(Param.AsString(), "");
}

TEST_F(LookupTables, ABlobIsReadUpToTheLimit) {
  auto Memo = std::make_unique<TSettingsDataSet>(std::vector<TColumn>{{"NOTE", ftMemo}});
  Memo->AddRow({Variant()});
  // Shorter than the 100000 asked for below, so the size can equal qvFilterMemoSize only if that
  // bound cuts the text.
  Memo->SetMemo(0, "NOTE", String(70000, 'm'));
  Memo->Open();
  TField* Note = Memo->FieldByName("NOTE");
  EXPECT_EQ(qvReadBlobText(Memo.get(), Note, 10), String(10, 'm'));
  // The filter's memo size bounds it.
  EXPECT_EQ(qvReadBlobText(Memo.get(), Note, 100000).size(), std::size_t(qvFilterMemoSize()));
  EXPECT_EQ(qvReadBlobText(Memo.get(), Note, 0), "");
}

}  // namespace
