// Tests of a text field reading its value from the dataset's row in place (ViewFieldText) rather
// than through a field buffer: for each kind of field and column, null and empty values, a field
// shorter than its column, blanks cut, a zero byte inside a text, rows moved through, a record being
// edited with its old value, a value being validated, and a calculated field, the value read is the
// one the field buffer gives.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ADOTestDatabase.h"
#include "StrUtils.h"

namespace {

// Rows of an 8-bit text column of 12, a wide one of 12, an integer and a date.
class ADOFieldTextTest : public ADOTest {
 protected:
  void SetUp() override {
    ADOTest::SetUp();
    SqliteSession& Session = *Connection->Session();
    Session.Execute("create table T_TEXTE (ID INTEGER PRIMARY KEY, NOM VARCHAR(12), LIB NVARCHAR(12), "
                    "NOMBRE INTEGER, JOUR DATETIME)");
    Session.Execute("insert into T_TEXTE values (1, 'Étang', 'Œuvre', 7, 38058.4375), "
                    "(2, null, null, null, null), (3, '', '', 0, 0), (4, 'ab  ', 'cd  ', -3, 1), "
                    "(5, 'abcdefghijkl', 'abcdefghijkl', 12, 2), (6, char(65, 0, 66), 'x', 1, 3)"_a);
  }

  // The rows in order, with the fields the statement gives, or with NOM as a persistent text field
  // of NomSize characters (FixedChar as asked) when NomSize is not 0.
  std::unique_ptr<TADODataSet> OpenTexts(int NomSize = 0, bool FixedChar = false) {
    auto DataSet = std::make_unique<TADODataSet>(nullptr);
    DataSet->SetConnection(Connection.get());
    DataSet->SetCommandText("select * from T_TEXTE order by ID");
    if (NomSize != 0) {
      for (const char* Name : {"ID", "NOM"}) {
        TField* Field = String(Name) == "ID" ? static_cast<TField*>(new TIntegerField(DataSet.get()))
                                              : new TStringField(DataSet.get());
        if (auto* Text = dynamic_cast<TStringField*>(Field)) {
          Text->SetSize(NomSize);
          Text->FixedChar = FixedChar;
        }
        Field->SetFieldName(Name);
        Field->SetDataSet(DataSet.get());
      }
    }
    DataSet->Open();
    return DataSet;
  }
};

// What a field reads at one row: its text, or null (nullptr).
struct TInPlaceTextCase {
  const char* Name;
  int NomSize;     // 0: the field the column gives
  bool FixedChar;
  const char* Field;
  int Id;
  const char* Expected;
};

TEST_F(ADOFieldTextTest, ATextFieldReadsTheValueAFieldBufferGives) {
  const char* const Null = nullptr;
  const TInPlaceTextCase Cases[] = {
      {"8-bit text", 0, false, "NOM", 1, "Étang"_a},
      {"null", 0, false, "NOM", 2, Null},
      {"empty, not null", 0, false, "NOM", 3, ""},
      {"blanks kept", 0, false, "NOM", 4, "ab  "},
      {"at the column's size", 0, false, "NOM", 5, "abcdefghijkl"},
      {"ends at a zero byte", 0, false, "NOM", 6, "A"},
      {"a field shorter than its column is cut", 4, false, "NOM", 5, "abcd"},
      {"a shorter field of a short value", 4, false, "NOM", 1, "Étan"_a},
      {"a shorter field of a null", 4, false, "NOM", 2, Null},
      {"fixed characters lose their trailing blanks", 0, true, "NOM", 4, "ab"},
      {"wide text", 0, false, "LIB", 1, "Œuvre"_a},
      {"wide null", 0, false, "LIB", 2, Null},
      {"wide text keeps its blanks", 0, false, "LIB", 4, "cd  "},
  };
  for (const TInPlaceTextCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    auto DataSet = OpenTexts(Case.NomSize, Case.FixedChar);
    ASSERT_TRUE(DataSet->Locate("ID", Case.Id, {}));
    TField* Field = DataSet->FieldByName(Case.Field);
    // A persistent field keeps its settings; one the statement makes is set afterwards.
    if (auto* Text = dynamic_cast<TStringField*>(Field); Text != nullptr && Case.NomSize == 0)
      Text->FixedChar = Case.FixedChar;
    Variant Value = Field->Value();
    EXPECT_EQ(Field->IsNull(), Case.Expected == nullptr);
    if (Case.Expected == nullptr) {
      EXPECT_TRUE(VarIsNull(Value)) << VarToStr(Value);
      EXPECT_EQ(Field->AsString(), "");
    } else {
      EXPECT_EQ(VarType(Value), varString);
      EXPECT_EQ(VarToStr(Value), Case.Expected);
      EXPECT_EQ(Field->AsString(), Case.Expected);
    }
  }
}

TEST_F(ADOFieldTextTest, FieldsOfOtherTypesReadTheirValuesBesideTheTexts) {
  auto DataSet = OpenTexts();
  const struct {
    int Id;
    const char* Nom;
    Variant Nombre;
    Variant Jour;
  } Rows[] = {
      {1, "Étang"_a, Variant(7), Variant::FromDate(38058.4375)},
      {2, nullptr, Variant::Null(), Variant::Null()},
      {3, "", Variant(0), Variant::FromDate(0)},
      {4, "ab  ", Variant(-3), Variant::FromDate(1)},
      {5, "abcdefghijkl", Variant(12), Variant::FromDate(2)},
      {6, "A", Variant(1), Variant::FromDate(3)},
  };
  TField* Nom = DataSet->FieldByName("NOM");
  TField* Nombre = DataSet->FieldByName("NOMBRE");
  TField* Jour = DataSet->FieldByName("JOUR");
  // The text read in place follows the current row as the dataset moves, forwards and back.
  auto Check = [&](int k) {
    const auto& Row = Rows[k];
    SCOPED_TRACE(Row.Id);
    ASSERT_EQ(DataSet->FieldByName("ID")->AsInteger(), Row.Id);
    EXPECT_EQ(Nom->IsNull(), Row.Nom == nullptr);
    EXPECT_EQ(Nom->AsString(), Row.Nom != nullptr ? Row.Nom : "");
    EXPECT_EQ(VarType(Nombre->Value()), VarType(Row.Nombre));
    EXPECT_EQ(VarType(Jour->Value()), VarType(Row.Jour));
    if (!VarIsNull(Row.Nombre)) {
      EXPECT_EQ(Nombre->AsInteger(), Row.Nombre.AsInteger());
    }
    if (!VarIsNull(Row.Jour)) {
      EXPECT_DOUBLE_EQ(Jour->AsDateTime(), Row.Jour.AsDate());
    }
  };
  DataSet->First();
  for (int k = 0; k < 6; ++k, DataSet->Next()) Check(k);
  EXPECT_TRUE(DataSet->Eof());
  DataSet->Last();
  for (int k = 5; k >= 0; --k, DataSet->Prior()) Check(k);
}

// Reads the field's text as OnValidate sees it, and the dataset's calculated text.
class TTextWatcher : public TObject {
 public:
  std::vector<String> Validated;
  void Validate(TField* Sender) { Validated.push_back(Sender->IsNull() ? String("(null)") : Sender->AsString()); }
  void Calculate(TDataSet* DataSet) {
    TField* Nom = DataSet->FieldByName("NOM");
    DataSet->FieldByName("NOM_CALC")->SetAsString(Nom->IsNull() ? String("-") : "<" + Nom->AsString() + ">");
  }
};

TEST_F(ADOFieldTextTest, AnEditedRecordReadsItsNewTextAndItsOldOne) {
  TTextWatcher Watcher;
  auto DataSet = std::make_unique<TADODataSet>(nullptr);
  DataSet->SetConnection(Connection.get());
  DataSet->SetCommandText("select ID, NOM from T_TEXTE order by ID");
  auto* Id = new TIntegerField(DataSet.get());
  Id->SetFieldName("ID");
  Id->SetDataSet(DataSet.get());
  auto* Nom = new TStringField(DataSet.get());
  Nom->SetFieldName("NOM");
  Nom->SetSize(12);
  Nom->SetDataSet(DataSet.get());
  Nom->OnValidate = TFieldNotifyEvent(&Watcher, &TTextWatcher::Validate);
  auto* Calculated = new TStringField(DataSet.get());
  Calculated->SetFieldName("NOM_CALC");
  Calculated->SetSize(20);
  Calculated->SetFieldKind(fkCalculated);
  Calculated->SetDataSet(DataSet.get());
  DataSet->OnCalcFields = TDataSetNotifyEvent(&Watcher, &TTextWatcher::Calculate);
  DataSet->Open();

  EXPECT_EQ(Calculated->AsString(), "<Étang>"_a);
  DataSet->Edit();
  Nom->SetAsString("Lac");
  EXPECT_EQ(Nom->AsString(), "Lac");
  EXPECT_EQ(Nom->OldValue().AsString(), "Étang"_a);
  DataSet->Cancel();
  EXPECT_EQ(Nom->AsString(), "Étang"_a);

  DataSet->Edit();
  Nom->SetAsString("Mare");
  Nom->Clear();
  DataSet->Post();
  EXPECT_TRUE(Nom->IsNull());
  EXPECT_EQ(Calculated->AsString(), "-");
  DataSet->Next();
  EXPECT_EQ(Calculated->AsString(), "-");  // the row of ID 2 is null too
  DataSet->Prior();
  DataSet->Edit();
  Nom->SetAsString("Tourbière"_a);
  DataSet->Post();
  EXPECT_EQ(Nom->AsString(), "Tourbière"_a);
  EXPECT_EQ(Calculated->AsString(), "<Tourbière>"_a);
  EXPECT_EQ(ReadBack("select NOM from T_TEXTE where ID = 1").AsString(), "Tourbière"_a);
  // OnValidate read each value being written, not the record's.
  // The accented value named apart: clang 14 crashes on a literal of ours inside this list.
  const String Tourbiere = "Tourbière"_a;
  const std::vector<String> Expected = {"Lac", "Mare", "(null)", Tourbiere};
  EXPECT_EQ(Watcher.Validated, Expected);
}

}  // namespace
