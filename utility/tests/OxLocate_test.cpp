// Tests of the locate object: which row a search makes current and where the cursor stays when
// nothing matches, the conversion check of number fields, the factory, and the searches of an
// engine-like table through its indexes.
#include <gtest/gtest.h>

#include <memory>

#include "Field.h"
#include "DBTables.h"
#include "OxLocate.h"
#include "SqliteTableData.h"
#include "Strings.h"
#include "TestFolder.h"
#include "VectorDataSet.h"

namespace {

// Searches every row itself, as the base object does for calculated and lookup fields.
class TScanOnly : public TOxDBLocate {
 protected:
  bool CanUseFilter() override { return false; }
};

// Codes, labels and a number per row; the cursor starts on the fourth row.
class OxLocateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Data = std::make_unique<TVectorDataSet>(
        std::vector<TColumn>{{"CODE", ftString, 6}, {"LIB", ftString, 20}, {"N", ftInteger}, {"S", ftSmallint}});
    Data->AddRow({Variant("A01"), Variant("Étang"_a), Variant(12), Variant(1)});
    Data->AddRow({Variant("B01"), Variant("Marais"), Variant(7), Variant(2)});
    Data->AddRow({Variant("B02"), Variant("marécage"_a), Variant(40), Variant(3)});
    Data->AddRow({Variant("C01"), Variant("Tourbière"_a), Variant(3), Variant(4)});
    Data->AddRow({Variant("C02"), Variant("Lagune"), Variant(120), Variant(5)});
    Data->Open();
    Data->MoveBy(3);
    Locate.reset(NewLocateObject(Data.get()));
  }
  String Current(const char* Field = "CODE") { return Data->FieldByName(Field)->AsString(); }

  std::unique_ptr<TVectorDataSet> Data;
  std::unique_ptr<TOxLocateObject> Locate;
};

TEST_F(OxLocateTest, FindsTheRowOrLeavesTheCursorWhereItWas) {
  struct Case {
    const char* Field;
    String Value;
    bool Exact;
    bool CaseSensitive;
    bool Found;
    const char* Row;  // the current code afterwards
  };
  const Case cases[] = {
      // A prefix search for nothing matches the current row at once.
      {"CODE", "", false, false, true, "C01"},
      {"CODE", "B02", true, false, true, "B02"},
      {"CODE", "b0", false, false, true, "B01"},
      {"CODE", "b0", false, true, false, "C01"},
      {"CODE", "B", true, false, false, "C01"},
      // Accents count, case does not, unless asked.
      {"LIB", "MARÉ"_a, false, false, true, "B02"},
      {"LIB", "mare"_a, false, false, false, "C01"},
      {"LIB", "lagune", true, false, true, "C02"},
      {"LIB", "lagune", true, true, false, "C01"},
      {"LIB", "Lag", false, true, true, "C02"},
      // Number fields compare whole values whatever is asked.
      {"N", "40", true, false, true, "B02"},
      {"N", "12", false, false, true, "A01"},
      {"N", "99", true, false, false, "C01"},
      // A text that is not a number of the field's kind matches nothing, and leaves the cursor.
      {"N", "abc", false, false, false, "C01"},
      {"N", "1,5", true, false, false, "C01"},
      {"S", "70000", true, false, false, "C01"},
      {"S", "5", true, false, true, "C02"},
  };
  TScanOnly scan;
  scan.SetDataSet(Data.get());
  for (TOxLocateObject* locate : {Locate.get(), static_cast<TOxLocateObject*>(&scan)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(String(locate == &scan ? "scan: " : "filter: ") + c.Field + " = '" + c.Value + "'");
      Data->First();
      Data->MoveBy(3);
      EXPECT_EQ(locate->Locate(c.Field, c.Value, c.Exact, c.CaseSensitive), c.Found);
      EXPECT_EQ(Current(), c.Row);
    }
  }
}

TEST_F(OxLocateTest, ASearchEditsNothingAndAnUnknownFieldRaises) {
  Data->Edit();
  Data->FieldByName("LIB")->SetAsString("Tourbe");
  // The search posts the edit first, as any move does.
  EXPECT_TRUE(Locate->Locate("CODE", "A01", true, false));
  EXPECT_EQ(Data->State(), dsBrowse);
  EXPECT_TRUE(Locate->Locate("LIB", "Tourbe", true, false));
  EXPECT_EQ(Current(), "C01");
  EXPECT_THROW(Locate->Locate("ZZZ", "A01", true, false), EDatabaseError);
  EXPECT_EQ(Current(), "C01");
}

TEST_F(OxLocateTest, NoDatasetOrAnEmptyOneFindsNothing) {
  std::unique_ptr<TOxLocateObject> detached(NewLocateObject());
  EXPECT_FALSE(detached->Locate("CODE", "A01", true, false));

  TVectorDataSet empty({{"CODE", ftString, 6}});
  empty.Open();
  Locate->SetDataSet(&empty);
  EXPECT_EQ(Locate->DataSet(), &empty);
  EXPECT_FALSE(Locate->Locate("CODE", "A01", true, false));
  EXPECT_FALSE(Locate->Locate("CODE", "", false, false));
  EXPECT_TRUE(empty.Bof() && empty.Eof());
  EXPECT_TRUE(empty.IsEmpty());
}

TEST_F(OxLocateTest, TheSearchOfTheControlsIsTheConvertingKindUnlessTheFactoryIsEmpty) {
  EXPECT_TRUE(Locate->InheritsFrom(TOxDBLocate::StaticClass()));
  TOxLocateObjectFactory saved = LocateObjectFactory;
  LocateObjectFactory = nullptr;
  std::unique_ptr<TOxLocateObject> plain(NewLocateObject(Data.get()));
  LocateObjectFactory = saved;
  EXPECT_EQ(plain->ClassType(), TOxLocateObject::StaticClass());
  EXPECT_EQ(plain->DataSet(), Data.get());
  EXPECT_TRUE(plain->Locate("CODE", "c02", true, false));
  EXPECT_EQ(Current(), "C02");
}

// The conversion check on its own: the message names the text and the field.
class TCheckProbe : public TOxDBLocate {
 public:
  void Check(TField* Field, const String& Text) {
    SearchText = Text;
    CheckValue(Field);
  }
};

TEST_F(OxLocateTest, TheConversionCheckRefusesWhatTheFieldCannotHold) {
  TCheckProbe probe;
  try {
    probe.Check(Data->FieldByName("N"), "abc");
    ADD_FAILURE() << "no error for a text in an integer field";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message, "'abc' n'est pas une valeur entière correcte pour le champ 'N'"_a);
  }
  EXPECT_THROW(probe.Check(Data->FieldByName("S"), "40000"), EDatabaseError);
  EXPECT_NO_THROW(probe.Check(Data->FieldByName("S"), "-32768"));
  EXPECT_NO_THROW(probe.Check(Data->FieldByName("N"), "-12"));
  EXPECT_NO_THROW(probe.Check(Data->FieldByName("CODE"), "anything"));
}

// An engine-like table of sites, read in the order of their codes, with an index on the name (in
// the text order, without case) and a surface. The cursor starts on "Baie" (code 4).
class OxLocateTableTest : public TestFolder, public SqliteTableData {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    MakeTableData(PathOf("sites.db"),
                  "CREATE TABLE Site (Code INTEGER PRIMARY KEY, Nom VARCHAR(30) COLLATE VELBOR, Surface INTEGER);"
                  "CREATE INDEX ByNom ON Site (Nom);"
                  "INSERT INTO Site VALUES (1, 'Marécage', 7), (2, 'Lagune', 120), (3, 'Marais', 12), (4, 'Baie', 40),"
                  " (5, 'marais', 3);"_a,
                  "Site");
    Table->SetIndexName("PrimaryKey");
    Table->Open();
    Locate.reset(NewLocateObject(Table.get()));
  }
  void TearDown() override {
    Locate.reset();
    FreeTableData();
    TestFolder::TearDown();
  }
  int Code() { return Table->FieldByName("Code")->AsInteger(); }
  void StartOnBaie() { ASSERT_TRUE(Table->Locate("Code", Variant(4), {})); }

  std::unique_ptr<TOxLocateObject> Locate;
};

// The first row in the name's order is found, not the first in the table's order, whether the
// table is ordered by the name or not; a filter of the table still hides its rows.
TEST_F(OxLocateTableTest, ASearchOnAnIndexedFieldFindsTheFirstRowInItsOrder) {
  struct Case {
    const char* Index;
    const char* Filter;
    String Value;
    bool Exact;
    bool CaseSensitive;
    bool Found;
    int Row;  // the current code afterwards
  };
  const Case cases[] = {
      {"PrimaryKey", "", "ma", false, false, true, 3},
      {"PrimaryKey", "", "MARAIS", true, false, true, 3},
      {"PrimaryKey", "", "marais", true, true, true, 5},
      {"PrimaryKey", "", "Marais", true, true, true, 3},
      {"PrimaryKey", "", "maré"_a, false, false, true, 1},
      {"PrimaryKey", "", "mara", true, false, false, 4},
      {"PrimaryKey", "", "x", false, false, false, 4},
      {"PrimaryKey", "Code <> 3", "ma", false, false, true, 5},
      {"ByNom", "", "ma", false, false, true, 3},
      {"ByNom", "", "marais", true, true, true, 5},
      {"ByNom", "", "lagunes", false, false, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(String(c.Index) + " [" + c.Filter + "]: '" + c.Value + "'");
    Table->SetIndexName(c.Index);
    Table->SetFilter(c.Filter);
    Table->SetFiltered(*c.Filter != 0);
    StartOnBaie();
    EXPECT_EQ(Locate->Locate("Nom", c.Value, c.Exact, c.CaseSensitive), c.Found);
    EXPECT_EQ(Code(), c.Row);
    EXPECT_EQ(Table->IndexName(), c.Index);
  }
}

// Without IndexSwitch only the table's own index serves: in the order of the codes the first name
// beginning with "ma" is "Marécage".
TEST_F(OxLocateTableTest, WithoutIndexSwitchOnlyTheTablesOwnOrderServes) {
  Locate->IndexSwitch = false;
  StartOnBaie();
  EXPECT_TRUE(Locate->Locate("Nom", "ma", false, false));
  EXPECT_EQ(Code(), 1);
  Table->SetIndexName("ByNom");
  StartOnBaie();
  EXPECT_TRUE(Locate->Locate("Nom", "ma", false, false));
  EXPECT_EQ(Code(), 3);
}

// A prefix search on a number field of a table or a query matches the start of the number's text,
// in the dataset's order; a whole-value search the number itself.
TEST_F(OxLocateTableTest, APrefixOfANumbersTextFindsTheFirstNumberStartingWithIt) {
  TQuery query(nullptr);
  query.SetConnection(Connection.get());
  query.SQL()->SetText("select * from Site order by Code");
  query.Open();
  struct Case {
    const char* Filter;
    String Value;
    bool Exact;
    bool Found;
    int Row;
  };
  const Case cases[] = {
      {"", "1", false, true, 2},  {"", "12", false, true, 2}, {"", "12", true, true, 3},
      {"", "9", false, false, 4}, {"Code <> 2", "1", false, true, 3},
  };
  for (TDataSet* data : {static_cast<TDataSet*>(Table.get()), static_cast<TDataSet*>(&query)}) {
    Locate->SetDataSet(data);
    for (const Case& c : cases) {
      SCOPED_TRACE(String(data == &query ? "query" : "table") + " [" + c.Filter + "]: '" + c.Value + "'");
      data->SetFilter(c.Filter);
      data->SetFiltered(*c.Filter != 0);
      ASSERT_TRUE(data->Locate("Code", Variant(4), {}));
      EXPECT_EQ(Locate->Locate("Surface", c.Value, c.Exact, false), c.Found);
      EXPECT_EQ(data->FieldByName("Code")->AsInteger(), c.Row);
    }
  }
}

// The rows a batch dataset holds but has not yet applied are searched as it holds them: a row
// inserted, a row whose name or surface changed, a row deleted; and the dataset stands on the very
// row found. Through the name's index (a table not ordered by it) and through a prefix of the
// surface's text (a table and a query).
TEST_F(OxLocateTableTest, RowsNotYetAppliedAreSearchedAsTheDatasetHoldsThem) {
  TQuery query(nullptr);
  query.SetConnection(Connection.get());
  query.SQL()->SetText("select * from Site order by Code");
  Table->Close();
  for (TCustomADODataSet* data : {static_cast<TCustomADODataSet*>(Table.get()), static_cast<TCustomADODataSet*>(&query)}) {
    data->SetLockType(ltBatchOptimistic);
    data->Open();
    // Code 6 inserted, Lagune (2) renamed Lagon with a surface of 77, Marécage (1) deleted.
    data->Append();
    data->FieldByName("Code")->SetAsInteger(6);
    data->FieldByName("Nom")->SetAsString("Tourbière"_a);
    data->FieldByName("Surface")->SetAsInteger(55);
    data->Post();
    ASSERT_TRUE(data->Locate("Code", Variant(2), {}));
    data->Edit();
    data->FieldByName("Nom")->SetAsString("Lagon");
    data->FieldByName("Surface")->SetAsInteger(77);
    data->Post();
    ASSERT_TRUE(data->Locate("Code", Variant(1), {}));
    data->Delete();
    ASSERT_TRUE(data->HasPendingChanges());
  }
  struct Case {
    const char* Field;
    String Value;
    bool Exact;
    bool Found;
    int Row;
  };
  const Case byName[] = {
      {"Nom", "tourb", false, true, 6},  {"Nom", "Lagon", true, true, 2}, {"Nom", "Lagune", true, false, 4},
      {"Nom", "maré"_a, false, false, 4},
  };
  const Case bySurface[] = {
      {"Surface", "55", false, true, 6}, {"Surface", "7", false, true, 2}, {"Surface", "120", false, false, 4},
  };
  auto run = [&](TDataSet* data, const char* Name, const Case* Cases, std::size_t Count) {
    Locate->SetDataSet(data);
    for (std::size_t i = 0; i < Count; ++i) {
      const Case& c = Cases[i];
      SCOPED_TRACE(String(Name) + " " + c.Field + ": '" + c.Value + "'");
      ASSERT_TRUE(data->Locate("Code", Variant(4), {}));
      EXPECT_EQ(Locate->Locate(c.Field, c.Value, c.Exact, false), c.Found);
      EXPECT_EQ(data->FieldByName("Code")->AsInteger(), c.Row);
    }
  };
  run(Table.get(), "table", byName, std::size(byName));
  run(Table.get(), "table", bySurface, std::size(bySurface));
  run(&query, "query", bySurface, std::size(bySurface));
  // The searches changed nothing the datasets hold.
  for (TCustomADODataSet* data : {static_cast<TCustomADODataSet*>(Table.get()), static_cast<TCustomADODataSet*>(&query)}) {
    EXPECT_EQ(data->RecordCount(), 5);
    EXPECT_TRUE(data->HasPendingChanges());
  }
}

}  // namespace
