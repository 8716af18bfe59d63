// Tests of the dataset's lookups: a lookup field looked up when it is read, not when its record is
// fetched, so that reading a record's other fields looks nothing up; and exact searches of a text
// column (Lookup, Locate without options) answering through every change to the rows as a scan of
// the rows would: edits, inserts, deletes, cached deletes, cancelled batches, filters,
// duplicates, nulls and rows not read yet.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ADOTestDatabase.h"
#include "StrUtils.h"

namespace {

// A dictionary that counts the lookups asked of it.
class TCountedLookups : public TADODataSet {
 public:
  using TADODataSet::TADODataSet;
  int Lookups = 0;
  Variant Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields) override {
    ++Lookups;
    return TADODataSet::Lookup(KeyFields, KeyValues, ResultFields);
  }
};

// Keeps the records whose department is Corsica's, as its name reads.
struct TCorsicaOnly : TObject {
  void Filter(TDataSet* DataSet, bool& Accept) {
    Accept = DataSet->FieldByName("LIBDEP")->AsString() == "Corse-du-Sud";
  }
};

class ADOLookupTest : public ADOTest {
 protected:
  void SetUp() override {
    ADOTest::SetUp();
    SqliteSession& Session = *Connection->Session();
    Session.Execute("create table T_DEP (DEP_CODE VARCHAR(3) PRIMARY KEY, DEP_LIB VARCHAR(30))");
    Session.Execute("create table T_COM (COM_CODE VARCHAR(5) PRIMARY KEY, COM_LIB VARCHAR(40), DEP_CODE VARCHAR(3))");
    Session.Execute("insert into T_DEP values ('38', 'Isère'), ('73', 'Savoie'), ('2A', 'Corse-du-Sud'), ('45', null)"_a);
    Session.BeginTransaction();
    for (int i = 0; i < 300; ++i)
      Session.Execute(Format("insert into T_COM values ('%.5d', 'Commune %d', '%s')",
                             {i, i, i % 3 == 0 ? "38" : i % 3 == 1 ? "73" : "2A"}));
    Session.Commit();
  }

  // Communes with their department's name as a lookup field over Departments.
  std::unique_ptr<TADODataSet> OpenCommunes(TDataSet* Departments) {
    auto Communes = std::make_unique<TADODataSet>(nullptr);
    Communes->SetConnection(Connection.get());
    Communes->SetCommandText("select * from T_COM order by COM_CODE");
    for (const char* Name : {"COM_CODE", "COM_LIB", "DEP_CODE"}) {
      auto* Field = new TStringField(Communes.get());
      Field->SetSize(40);
      Field->SetFieldName(Name);
      Field->SetDataSet(Communes.get());
    }
    auto* Name = new TStringField(Communes.get());
    Name->SetSize(30);
    Name->SetFieldName("LIBDEP");
    Name->SetFieldKind(fkLookup);
    Name->SetKeyFields("DEP_CODE");
    Name->SetLookupDataSet(Departments);
    Name->SetLookupKeyFields("DEP_CODE");
    Name->SetLookupResultField("DEP_LIB");
    Name->SetDataSet(Communes.get());
    Communes->Open();
    return Communes;
  }
};

TEST_F(ADOLookupTest, ALookupFieldIsLookedUpWhenReadNotWhenItsRecordIsFetched) {
  TCountedLookups Departments(nullptr);
  Departments.SetConnection(Connection.get());
  Departments.SetCommandText("select * from T_DEP");
  auto Communes = OpenCommunes(&Departments);
  TField* Name = Communes->FieldByName("LIBDEP");

  // An export of the code and the name only: every record fetched, nothing looked up.
  int Rows = 0;
  for (Communes->First(); !Communes->Eof(); Communes->Next()) {
    EXPECT_FALSE(Communes->FieldByName("COM_CODE")->AsString().empty());
    EXPECT_FALSE(Communes->FieldByName("COM_LIB")->AsString().empty());
    ++Rows;
  }
  EXPECT_EQ(Rows, 300);
  EXPECT_EQ(Departments.Lookups, 0);

  // Read, the field has its department's name, looked up once for the record however often read.
  Communes->First();
  EXPECT_EQ(Name->AsString(), "Isère"_a);
  EXPECT_FALSE(Name->IsNull());
  EXPECT_EQ(Name->AsString(), "Isère"_a);
  EXPECT_EQ(Departments.Lookups, 1);
  Communes->Next();
  EXPECT_EQ(Name->AsString(), "Savoie");

  // Edited, the record's key gives the name of its new department.
  Communes->Edit();
  Communes->FieldByName("DEP_CODE")->SetAsString("2A");
  EXPECT_EQ(Name->AsString(), "Corse-du-Sud");
  Communes->FieldByName("DEP_CODE")->SetAsString("45");
  EXPECT_TRUE(Name->IsNull()) << "a department without a name";
  Communes->FieldByName("DEP_CODE")->SetAsString("99");
  EXPECT_TRUE(Name->IsNull()) << "no such department";
  Communes->Cancel();
  EXPECT_EQ(Name->AsString(), "Savoie");

  // A filter reading the lookup field sees it computed on the record it tests.
  TCorsicaOnly Corsica;
  Communes->SetOnFilterRecord(TFilterRecordEvent(&Corsica, &TCorsicaOnly::Filter));
  Communes->SetFiltered(true);
  Communes->First();
  EXPECT_EQ(Communes->RecordCount(), 100);
  EXPECT_EQ(Communes->FieldByName("COM_CODE")->AsString(), "00002");
}

TEST_F(ADOLookupTest, ExactTextSearchesAnswerAsAScanThroughEveryChangeToTheRows) {
  auto Communes = OpenDataSet("select * from T_COM order by COM_CODE", ltBatchOptimistic);
  auto Name = [&](const char* Code) { return Communes->Lookup("COM_CODE", Code, "COM_LIB"); };
  auto Code = [&](const char* Name) { return Communes->Lookup("COM_LIB", Name, "COM_CODE"); };

  EXPECT_EQ(Name("00042").AsString(), "Commune 42");
  EXPECT_TRUE(VarIsNull(Name("00300")));
  EXPECT_TRUE(VarIsNull(Name("0004"))) << "a key is matched whole";
  EXPECT_TRUE(VarIsNull(Name("00042 "))) << "and exactly";

  struct TCase {
    const char* What;
    void (*Change)(TADODataSet* DataSet);
    const char* Key;
    const char* Expected;  // nullptr: no row
  };
  const TCase Cases[] = {
      {"a row's key edited",
       [](TADODataSet* D) {
         ASSERT_TRUE(D->Locate("COM_CODE", "00010", {}));
         D->Edit();
         D->FieldByName("COM_LIB")->SetAsString("Commune 11");
         D->Post();
       },
       "Commune 11", "00010"},
      {"the edited row's old key", [](TADODataSet*) {}, "Commune 10", nullptr},
      {"a row inserted before the others",
       [](TADODataSet* D) {
         D->First();
         D->Insert();
         D->FieldByName("COM_CODE")->SetAsString("A0001");
         D->FieldByName("COM_LIB")->SetAsString("Commune 5");
         D->Post();
       },
       "Commune 5", "A0001"},
      {"the first of two rows deleted in the cache",
       [](TADODataSet* D) {
         ASSERT_TRUE(D->Locate("COM_CODE", "A0001", {}));
         D->Delete();
       },
       "Commune 5", "00005"},
      {"the batch cancelled", [](TADODataSet* D) { D->CancelBatch(arAll); }, "Commune 11", "00011"},
      {"a null key", [](TADODataSet* D) {
         ASSERT_TRUE(D->Locate("COM_CODE", "00020", {}));
         D->Edit();
         D->FieldByName("COM_LIB")->Clear();
         D->Post();
       },
       "Commune 20", nullptr},
      {"the first of a filter's rows", [](TADODataSet* D) {
         D->SetFilter("COM_CODE >= '00100'");
         D->SetFiltered(true);
         ASSERT_TRUE(D->Locate("COM_CODE", "00150", {}));
         D->Edit();
         D->FieldByName("COM_LIB")->SetAsString("Commune 99");
         D->Post();
       },
       "Commune 99", "00150"},
      {"the filter lifted: the first row of all", [](TADODataSet* D) { D->SetFiltered(false); }, "Commune 99",
       "00099"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Case.Change(Communes.get());
    Variant Found = Code(Case.Key);
    if (Case.Expected == nullptr) {
      EXPECT_TRUE(VarIsNull(Found)) << Found.AsString();
    } else {
      EXPECT_EQ(Found.AsString(), Case.Expected);
    }
    // Locate finds the same row, and goes there.
    EXPECT_EQ(Communes->Locate("COM_LIB", Case.Key, {}), Case.Expected != nullptr);
    if (Case.Expected != nullptr) {
      EXPECT_EQ(Communes->FieldByName("COM_CODE")->AsString(), Case.Expected);
    }
  }
}

TEST_F(ADOLookupTest, AnExactSearchReadsTheRowsNotReadYetOnlyAsFarAsItsRow) {
  auto Communes = OpenDataSet("select * from T_COM order by COM_CODE", ltReadOnly);
  EXPECT_EQ(Communes->Lookup("COM_LIB", "Commune 3", "COM_CODE").AsString(), "00003");
  EXPECT_TRUE(SqliteSession::HasPendingReads()) << "the rows after it are not read";
  EXPECT_EQ(Communes->Lookup("COM_LIB", "Commune 120", "COM_CODE").AsString(), "00120");
  EXPECT_TRUE(SqliteSession::HasPendingReads());
  EXPECT_EQ(Communes->Lookup("COM_LIB", "Commune 7", "COM_CODE").AsString(), "00007");
  EXPECT_TRUE(VarIsNull(Communes->Lookup("COM_LIB", "Commune 300", "COM_CODE")));
  EXPECT_FALSE(SqliteSession::HasPendingReads()) << "a missing key reads them all";
  EXPECT_EQ(Communes->RecordCount(), 300);
}

// A dictionary's column that a lookup field searches is hashed a slice at a time while the program
// waits (ContinueIdleWork), and hashed again after each change to the rows: a change made before
// the hashing starts, while it is under way or once it is done is found by the next lookup.
TEST_F(ADOLookupTest, AColumnHashedWhileTheProgramWaitsAnswersThroughChangesMadeBeforeDuringAndAfter) {
  SqliteSession& Session = *Connection->Session();
  Session.BeginTransaction();
  // More rows than one slice hashes.
  for (int i = 300; i < 6000; ++i)
    Session.Execute(Format("insert into T_COM values ('%.5d', 'Commune %d', '38')", {i, i}));
  Session.Commit();
  auto Communes = OpenDataSet("select * from T_COM order by COM_CODE", ltBatchOptimistic);
  TADODataSet Sites(nullptr);
  auto* Name = new TStringField(&Sites);
  Name->SetFieldName("LIBCOM");
  Name->SetFieldKind(fkLookup);
  Name->SetLookupDataSet(Communes.get());
  Name->SetLookupKeyFields("COM_LIB");
  Name->SetDataSet(&Sites);
  auto Code = [&](const char* Name) { return Communes->Lookup("COM_LIB", Name, "COM_CODE"); };
  auto ReadEveryRow = [] {
    while (SqliteSession::HasPendingReads()) ASSERT_TRUE(TCustomADODataSet::ContinueIdleWork());
  };
  auto HashEveryRow = [] {
    while (TCustomADODataSet::ContinueIdleWork()) {
    }
  };

  enum TWhen { BeforeHashing, WhileHashing, OnceHashed };
  struct TFound {
    const char* Key;
    const char* Code;  // nullptr: no row
  };
  struct TCase {
    const char* What;
    TWhen When;
    void (*Change)(TADODataSet* DataSet);
    std::vector<TFound> Found;
  };
  const TCase Cases[] = {
      {"a row's key edited before the hashing, its rows not all read", BeforeHashing,
       [](TADODataSet* D) {
         ASSERT_TRUE(D->Locate("COM_CODE", "00010", {}));
         D->Edit();
         D->FieldByName("COM_LIB")->SetAsString("Commune 11");
         D->Post();
       },
       {{"Commune 11", "00010"}, {"Commune 10", nullptr}}},
      {"a row's key edited while hashing", WhileHashing,
       [](TADODataSet* D) {
         ASSERT_TRUE(D->Locate("COM_CODE", "00020", {}));
         D->Edit();
         D->FieldByName("COM_LIB")->SetAsString("Commune nouvelle");
         D->Post();
       },
       {{"Commune nouvelle", "00020"}, {"Commune 20", nullptr}}},
      {"a row inserted before the others while hashing", WhileHashing,
       [](TADODataSet* D) {
         D->First();
         D->Insert();
         D->FieldByName("COM_CODE")->SetAsString("A0001");
         D->FieldByName("COM_LIB")->SetAsString("Commune 5000");
         D->Post();
       },
       {{"Commune 5000", "A0001"}, {"Commune 4000", "04000"}, {"Commune 5999", "05999"}}},
      {"the inserted row deleted while hashing", WhileHashing,
       [](TADODataSet* D) {
         ASSERT_TRUE(D->Locate("COM_CODE", "A0001", {}));
         D->Delete();
       },
       {{"Commune 5000", "05000"}}},
      {"the batch cancelled once hashed", OnceHashed, [](TADODataSet* D) { D->CancelBatch(arAll); },
       {{"Commune 20", "00020"}, {"Commune nouvelle", nullptr}, {"Commune 11", "00011"}}},
      {"the rows read again while hashing", WhileHashing, [](TADODataSet* D) { D->Requery(); },
       {{"Commune 5999", "05999"}, {"Commune 0", "00000"}}},
  };
  // A change to another column has the key column hashed again.
  auto ChangeAnotherColumn = [&] {
    ASSERT_TRUE(Communes->Locate("COM_CODE", "05999", {}));
    Communes->Edit();
    Communes->FieldByName("DEP_CODE")->SetAsString(Communes->FieldByName("DEP_CODE")->AsString() == "38" ? "73" : "38");
    Communes->Post();
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    if (Case.When == WhileHashing) {
      ChangeAnotherColumn();
      ReadEveryRow();
      ASSERT_TRUE(TCustomADODataSet::ContinueIdleWork()) << "a slice hashed, rows left to hash";
    } else if (Case.When == OnceHashed) {
      HashEveryRow();
    }
    Case.Change(Communes.get());
    ReadEveryRow();
    EXPECT_TRUE(TCustomADODataSet::ContinueIdleWork()) << "the rows are hashed again";
    HashEveryRow();
    for (const TFound& Found : Case.Found) {
      SCOPED_TRACE(Found.Key);
      Variant Value = Code(Found.Key);
      if (Found.Code == nullptr) {
        EXPECT_TRUE(VarIsNull(Value)) << Value.AsString();
      } else {
        EXPECT_EQ(Value.AsString(), Found.Code);
      }
    }
  }
}

}  // namespace
