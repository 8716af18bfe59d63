// Tests that a form description sets, by name, every property the filter dialog and the library's
// dataset classes publish, events bound to the module's handlers.
#include <gtest/gtest.h>

#include "Filer.h"
#include "Strings.h"
#include "qvDBDataSets.h"
#include "qvFilterDialog.h"

namespace {

// Root component the description is read into, standing in for a form with event handlers. The
// event lines of the text name these methods, for instance "OnDialogSummary = Summary", so a
// rename has to be made here, in the handler list below and in the description together. The
// bodies are empty because the test looks at which object an event is bound to, not at what a call
// does.
class TSearchModule : public TComponent {
  VELBOR_DECLARE_CLASS(TSearchModule, TComponent)
 public:
  using TComponent::TComponent;
  void Summary(TObject*, const std::vector<TqvFieldInfo>&, bool&) {}
  void InitDialog(TObject*) {}
  void ExecuteSQL(TObject*, TDataSet*) {}
  void EncodeValue(TFieldType, const String&, String&) {}
  void EncodeDateTime(TDateTime, TFieldType, const String&, String&) {}
  void SelectField(TObject*, const String&, String&, TStrings*) {}
  void InitTemp(TObject*, TDataSet*, TDataSet*) {}
  void AcceptRecord(TObject*, TDataSet*, bool&, bool&) {}
  void InvalidValue(TDataSet*, TField*) {}
  void Filter(TDataSet*, bool&) {}
  void FilterEscape(TDataSet*) {}
  void QBEError(TDataSet*, int) {}
};
// The twelve names listed here are the ones the description uses on the right of its event lines:
// eight for the dialog, three in kSettings and QBEError for the QBE component.
VELBOR_IMPLEMENT_CLASS(TSearchModule)
VELBOR_HANDLERS(TSearchModule, VELBOR_HANDLER(Summary), VELBOR_HANDLER(InitDialog), VELBOR_HANDLER(ExecuteSQL),
                VELBOR_HANDLER(EncodeValue), VELBOR_HANDLER(EncodeDateTime), VELBOR_HANDLER(SelectField),
                VELBOR_HANDLER(InitTemp), VELBOR_HANDLER(AcceptRecord), VELBOR_HANDLER(InvalidValue),
                VELBOR_HANDLER(Filter), VELBOR_HANDLER(FilterEscape), VELBOR_HANDLER(QBEError))

const char* const kSettings =
    "    ControlType = (\n"
    "      'NOTE;RichEdit')\n"
    "    LookupFields = (\n"
    "      'LIB;base;Dept;Libelle;PrimaryKey')\n"
    "    LookupLinks = (\n"
    "      'Dept;Code')\n"
    "    PictureMasks = (\n"
    "      'CODE'#9'###'#9'T'#9'T')\n"
    "    ValidateWithMask = False\n"
    "    OnInvalidValue = InvalidValue\n"
    "    OnFilter = Filter\n"
    "    OnFilterEscape = FilterEscape\n"
    "    OnFilterOptions = [ofoEnabled, ofoCancelOnEscape]\n";

// Builds one root holding a data source, the dialog and four datasets. Source names Sites, which
// is declared only further down, so the text also contains a forward reference. Dotted names such
// as Rounding.Epsilon reach into an object the dialog owns, while the angle brackets after
// SQLTables enclose collection items.
String Description() {
  String Text =
      "object Module: TSearchModule\n"
      "  object Source: TDataSource\n"
      "    DataSet = Sites\n"
      "  end\n"
      "  object Search: TqvFilterDialog\n"
      "    DataSource = Source\n"
      "    OnDialogSummary = Summary\n"
      "    Options = [fdCaseSensitive, fdShowOKCancel, fdSizeable]\n"
      "    SortBy = fdSortByFieldName\n"
      "    Caption = 'Recherche'\n"
      "    FilterMethod = fdByFilter\n"
      "    DefaultMatchType = fdMatchExact\n"
      "    DefaultFilterBy = fdFilterByRange\n"
      "    DefaultField = 'Nom'\n"
      "    FieldsFetchMethod = fmUseTFields\n"
      "    FieldOperators.OrChar = 'ou'\n"
      "    FieldOperators.AndChar = 'et'\n"
      "    FieldOperators.NullChar = 'vide'\n"
      "    Rounding.Epsilon = 0.01\n"
      "    Rounding.RoundingMethod = fdrmRelative\n"
      "    FilterPropertyOptions.DatasetFilterType = fdUseBothFilterTypes\n"
      "    FilterPropertyOptions.UseLikeOperator = True\n"
      "    FilterPropertyOptions.LikeWildcardChar = '*'\n"
      "    FilterPropertyOptions.LikeSupportsUpperKeyword = True\n"
      "    FilterPropertyOptions.UseBracketsAroundFields = False\n"
      "    OnFilterPropertyOptions = [fdClearWhenNoCriteria]\n"
      "    SelectedFields = (\n"
      "      'Nom;Nom du site')\n"
      "    FilterOptimization = fdUseActiveIndex\n"
      "    UpperRangePadChar = '~'\n"
      "    DlgHeight = 300\n"
      "    QueryFormatDateMode = qfdYearMonthDay\n"
      "    SQLTables = <\n"
      "      item\n"
      "        TableName = 'Site'\n"
      "        TableAliasName = 'S'\n"
      "      end>\n"
      "    SQLUpperString = 'UCASE'\n"
      "    SQLPropertyName = 'SQL'\n"
      "    OnInitDialog = InitDialog\n"
      "    OnExecuteSQL = ExecuteSQL\n"
      "    OnEncodeValue = EncodeValue\n"
      "    OnEncodeDateTime = EncodeDateTime\n"
      "    OnSelectField = SelectField\n"
      "    OnInitTempDataSet = InitTemp\n"
      "    OnAcceptFilterRecord = AcceptRecord\n"
      "  end\n"
      "  object Sites: TqvTable\n";
  // The shared settings are indented as properties of a second-level object, so they have to be
  // appended right after an "object" line and before its "end". Each of the four datasets gets the
  // same block, which lets ExpectSettings check them all alike.
  Text += kSettings;
  // Inside a quoted string a doubled quote stands for one, so the filter line reads back as Dept =
  // '34'. A number sign gives a character by its code, as #255 does here and #9, the tab, in the
  // picture masks.
  Text +=
      "    qvFilter = (\n"
      "      'Dept = ''34''')\n"
      "    SyncSQLByRange = True\n"
      "    NarrowSearch = True\n"
      "    NarrowSearchUpperChar = #255\n"
      "    TableName = 'Site'\n"
      "  end\n"
      "  object Requete: TqvQuery\n";
  Text += kSettings;
  Text +=
      "  end\n"
      "  object Procedure: TqvStoredProc\n";
  Text += kSettings;
  Text +=
      "  end\n"
      "  object Exemple: TqvQBE\n";
  // After the shared block the QBE component adds properties of its own, which the test checks
  // separately after ExpectSettings.
  Text += kSettings;
  Text +=
      "    QBE = (\n"
      "      'Query')\n"
      "    AnswerTable = 'reponse'\n"
      "    AuxiliaryTables = False\n"
      "    BlankAsZero = False\n"
      "    OnError = QBEError\n"
      "  end\n"
      "end\n";
  return Text;
}

// Finds a component by name and checks its class in one step: a missing name and a component of
// another class both come back as null. The failure recorded here carries the name but doesn't
// stop the test, so callers assert on the result before they dereference it.
template <class T>
T* Child(TComponent* Root, const char* Name) {
  auto* Found = dynamic_cast<T*>(Root->FindComponent(Name));
  EXPECT_NE(Found, nullptr) << Name;
  return Found;
}

// A template, so one body serves the four dataset classes through accessors of the same names. The
// checks are non-fatal, so one run reports every setting that differs.
template <class C>
void ExpectSettings(C* Set, TSearchModule* Module) {
  // Text() ends each line with a line break, so a single entry reads back with "\r\n" after it;
  // Strings(0) below gives an entry without one.
  EXPECT_EQ(Set->ControlType()->Text(), "NOTE;RichEdit\r\n");
  EXPECT_EQ(Set->LookupFields()->Strings(0), "LIB;base;Dept;Libelle;PrimaryKey");
  EXPECT_EQ(Set->LookupLinks()->Strings(0), "Dept;Code");
  // The four parts of the mask entry are separated by real tabs, written as #9 between the quoted
  // pieces of the description.
  EXPECT_EQ(Set->PictureMasks()->Strings(0), "CODE\t###\tT\tT");
  EXPECT_FALSE(Set->ValidateWithMask());
  // Object() gives the instance the event is bound to; equality with the module shows that the
  // handler's name was resolved on the root component.
  EXPECT_EQ(Set->OnInvalidValue().Object(), Module);
  EXPECT_EQ(Set->OnFilter().Object(), Module);
  EXPECT_EQ(Set->OnFilterEscape().Object(), Module);
  // The whole set is compared, so an option too many fails as well as one missing.
  EXPECT_EQ(Set->OnFilterOptions(), (TqvOnFilterOptions{ofoEnabled, ofoCancelOnEscape}));
}

TEST(PublishedProperties, ADescriptionSetsEveryPublishedPropertyOfTheFilterDialogAndTheDataSets) {
  TSearchModule Module(nullptr);
  // Fills the existing module instead of creating a new one, so the components the text describes
  // can then be found by name from Module. Everything below depends on this call having run.
  ReadComponentFromText(&Module, Description(), "module");

  auto* Search = Child<TqvFilterDialog>(&Module, "Search");
  ASSERT_NE(Search, nullptr);
  // Compares pointers: the reference must lead to the very component that was read from the text,
  // not to another of the same kind.
  EXPECT_EQ(Search->DataSource(), Child<TDataSource>(&Module, "Source"));
  EXPECT_EQ(Search->OnDialogSummary.Object(), &Module);
  EXPECT_EQ(Search->Options, (TqvFilterDialogOptions{fdCaseSensitive, fdShowOKCancel, fdSizeable}));
  EXPECT_EQ(Search->SortBy, fdSortByFieldName);
  EXPECT_EQ(Search->Caption, "Recherche");
  EXPECT_EQ(Search->FilterMethod(), fdByFilter);
  EXPECT_EQ(Search->DefaultMatchType, fdMatchExact);
  EXPECT_EQ(Search->DefaultFilterBy, fdFilterByRange);
  EXPECT_EQ(Search->DefaultField, "Nom");
  EXPECT_EQ(Search->FieldsFetchMethod, fmUseTFields);
  EXPECT_EQ(Search->FieldOperators()->OrChar(), "ou");
  EXPECT_EQ(Search->FieldOperators()->AndChar(), "et");
  EXPECT_EQ(Search->FieldOperators()->NullChar(), "vide");
  // The decimal 0.01 has no exact binary form, so the comparison allows a few units in the last
  // place.
  EXPECT_DOUBLE_EQ(Search->Rounding()->Epsilon, 0.01);
  EXPECT_EQ(Search->Rounding()->RoundingMethod, fdrmRelative);
  const TqvFilterPropertyOptions& Filtering = Search->FilterPropertyOptions;
  EXPECT_EQ(Filtering.DatasetFilterType, fdUseBothFilterTypes);
  EXPECT_TRUE(Filtering.UseLikeOperator);
  EXPECT_EQ(Filtering.LikeWildcardChar, '*');
  EXPECT_TRUE(Filtering.LikeSupportsUpperKeyword);
  EXPECT_FALSE(Filtering.UseBracketsAroundFields);
  EXPECT_EQ(Search->OnFilterPropertyOptions, TqvOnFilterPropertyOptions{fdClearWhenNoCriteria});
  EXPECT_EQ(Search->SelectedFields()->Strings(0), "Nom;Nom du site");
  EXPECT_EQ(Search->FilterOptimization, fdUseActiveIndex);
  EXPECT_EQ(Search->UpperRangePadChar, '~');
  EXPECT_EQ(Search->DlgHeight(), 300);
  EXPECT_EQ(Search->QueryFormatDateMode, qfdYearMonthDay);
  // Fatal, because the next line reads item 0; the description holds exactly one item.
  ASSERT_EQ(Search->SQLTables()->Count(), 1);
  EXPECT_EQ(Search->SQLTables()->Items(0)->TableAliasName, "S");
  EXPECT_EQ(Search->SQLUpperString, "UCASE");
  EXPECT_EQ(Search->SQLPropertyName, "SQL");
  // The dialog's seven remaining events, OnDialogSummary having been checked above; each must be
  // bound to the same module.
  for (TObject* Handler : {Search->OnInitDialog.Object(), Search->OnExecuteSQL.Object(), Search->OnEncodeValue.Object(),
                           Search->OnEncodeDateTime.Object(), Search->OnSelectField.Object(),
                           Search->OnInitTempDataSet.Object(), Search->OnAcceptFilterRecord.Object()})
    EXPECT_EQ(Handler, &Module);

  auto* Sites = Child<TqvTable>(&Module, "Sites");
  ASSERT_NE(Sites, nullptr);
  ExpectSettings(Sites, &Module);
  EXPECT_EQ(Sites->GetFilterText(), "Dept = '34'");
  EXPECT_TRUE(Sites->SyncSQLByRange);
  EXPECT_TRUE(Sites->NarrowSearch);
  // The cast gives both sides the type char; where char is signed, 255 becomes -1 and a comparison
  // with the plain integer would fail.
  EXPECT_EQ(Sites->NarrowSearchUpperChar, char(255));
  // The qualified call asks for the accessor of the base class TTable explicitly.
  EXPECT_EQ(Sites->TTable::TableName(), "Site");
  auto* Requete = Child<TqvQuery>(&Module, "Requete");
  ASSERT_NE(Requete, nullptr);
  ExpectSettings(Requete, &Module);
  auto* Procedure = Child<TqvStoredProc>(&Module, "Procedure");
  ASSERT_NE(Procedure, nullptr);
  ExpectSettings(Procedure, &Module);
  auto* Exemple = Child<TqvQBE>(&Module, "Exemple");
  ASSERT_NE(Exemple, nullptr);
  ExpectSettings(Exemple, &Module);
  EXPECT_EQ(Exemple->QBE()->Strings(0), "Query");
  EXPECT_EQ(Exemple->AnswerTable, "reponse");
  EXPECT_FALSE(Exemple->AuxiliaryTables);
  EXPECT_FALSE(Exemple->BlankAsZero);
  EXPECT_EQ(Exemple->OnError.Object(), &Module);
}

}  // namespace
