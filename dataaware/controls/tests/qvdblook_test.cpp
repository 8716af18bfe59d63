// Tests of the lookup combo and its drop-down grid on a shown form over a fresh SQLite file: the
// shown text of a key (one key field and three), choosing by typing, by the keys of the open list
// and by the mouse, Escape, a text that is no lookup value, the list's place inside the work area,
// the shared mouse hook when combos are freed, and the combo and its list laid out right to left.
#include "ControlsTestSupport.h"
#include "SqliteQueryData.h"
#include "TestFolder.h"

#include "Clipbrd.h"
#include "ExtCtrls.h"
#include "Filer.h"
#include "Qvintl.h"
#include "ScopeGuard.h"
#include "Qvdbgrid.h"
#include "Timer.h"
#include "qvDBDataSets.h"
#include "DropDownLists.h"
#include "qvdblook.h"

namespace {

class LookupComboTest : public TestFolder, public SqliteQueryData, public TObject {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    OpenQueryData(PathOf("lookup.db"),
                  {"CREATE TABLE COMMUNE (COM_CODE VARCHAR(5) PRIMARY KEY, COM_LIB VARCHAR(50))",
                   "INSERT INTO COMMUNE VALUES ('01001', 'Abergement-Clémenciat')"_a,
                   "INSERT INTO COMMUNE VALUES ('01002', 'L''Abergement-de-Varey')",
                   "INSERT INTO COMMUNE VALUES ('01004', 'Ambérieu-en-Bugey')"_a,
                   "INSERT INTO COMMUNE VALUES ('02001', 'Abbécourt')"_a,
                   "INSERT INTO COMMUNE VALUES ('75056', 'Paris')",
                   "INSERT INTO COMMUNE VALUES ('13055', 'Marseille')",
                   "INSERT INTO COMMUNE VALUES ('69123', 'Lyon')",
                   "INSERT INTO COMMUNE VALUES ('06088', 'Nice')",
                   "INSERT INTO COMMUNE VALUES ('33063', 'Bordeaux')",
                   "INSERT INTO COMMUNE VALUES ('59350', 'Lille')",
                   "INSERT INTO COMMUNE VALUES ('29019', 'Brest')",
                   "CREATE TABLE DCOMMUNE (COM_CODE VARCHAR(5) PRIMARY KEY, COM_LIB VARCHAR(50) COLLATE VELBOR)",
                   "CREATE INDEX DCOM_LIB ON DCOMMUNE (COM_LIB)",
                   "INSERT INTO DCOMMUNE SELECT COM_CODE, COM_LIB FROM COMMUNE",
                   // Names that differ by case or accents alone, for the searches that count case.
                   "CREATE TABLE DCASE (COM_CODE VARCHAR(5) PRIMARY KEY, COM_LIB VARCHAR(50) COLLATE VELBOR)",
                   "CREATE INDEX DCASE_LIB ON DCASE (COM_LIB)",
                   "INSERT INTO DCASE VALUES ('C1', 'la Chapelle')",
                   "INSERT INTO DCASE VALUES ('C2', 'La Chapelle-Blanche')",
                   "INSERT INTO DCASE VALUES ('C3', 'LA CHAPELLE-D''ANGILLON')",
                   "INSERT INTO DCASE VALUES ('C4', 'Labastide')",
                   "INSERT INTO DCASE VALUES ('C5', 'Écouen')"_a,
                   "INSERT INTO DCASE VALUES ('C6', 'Ecouis')",
                   "INSERT INTO DCASE VALUES ('C7', 'écouché')"_a,
                   // Communes numbered within their department, and zones that name one.
                   "CREATE TABLE DCOM (DEP VARCHAR(2), CODE VARCHAR(3), LIB VARCHAR(50))",
                   "INSERT INTO DCOM VALUES ('01', '001', 'Abergement-Clémenciat')"_a,
                   "INSERT INTO DCOM VALUES ('01', '004', 'Ambérieu-en-Bugey')"_a,
                   "INSERT INTO DCOM VALUES ('02', '001', 'Abbécourt')"_a,
                   "INSERT INTO DCOM VALUES ('13', '001', 'Aix-en-Provence')",
                   "INSERT INTO DCOM VALUES ('13', '055', 'Marseille')",
                   "CREATE TABLE ZDEP (ID INTEGER PRIMARY KEY, DEP VARCHAR(2), CODE VARCHAR(3))",
                   "INSERT INTO ZDEP VALUES (1, '01', '004')",
                   "INSERT INTO ZDEP VALUES (2, '13', '001')",
                   "INSERT INTO ZDEP VALUES (3, '02', '001')",
                   "INSERT INTO ZDEP VALUES (4, '75', '001')",
                   "INSERT INTO ZDEP VALUES (5, '01', '001')",
                   "CREATE TABLE HABITAT (CODE VARCHAR(2), NIV VARCHAR(1), SUB VARCHAR(1), LIB VARCHAR(30))",
                   "INSERT INTO HABITAT VALUES ('22', '1', 'a', 'Eaux douces')",
                   "INSERT INTO HABITAT VALUES ('22', '1', 'b', 'Eaux stagnantes')",
                   "INSERT INTO HABITAT VALUES ('22', '2', 'a', 'Tourbières')"_a,
                   "INSERT INTO HABITAT VALUES ('53', '1', 'a', 'Roselières')"_a,
                   "CREATE TABLE ZONE (ID INTEGER PRIMARY KEY, COM_CODE VARCHAR(5), CODE VARCHAR(2), NIV VARCHAR(1), SUB VARCHAR(1))",
                   "INSERT INTO ZONE VALUES (1, '01002', '22', '1', 'b')",
                   "INSERT INTO ZONE VALUES (2, NULL, NULL, NULL, NULL)"},
                  "SELECT ID, COM_CODE, CODE, NIV, SUB FROM ZONE ORDER BY ID");
    Communes = OpenReadOnlyQuery("SELECT COM_CODE, COM_LIB FROM COMMUNE ORDER BY COM_LIB");
    Habitats = OpenReadOnlyQuery("SELECT CODE, NIV, SUB, LIB FROM HABITAT ORDER BY CODE, NIV, SUB");
    Form.reset(CreateForm<TForm>(nullptr));
    Form->SetBounds(100, 100, 460, 320);
    Other = new TEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(10, 250, 100, 21);
    Combo = MakeCombo(10, 10);
    Combo->SetLookupTable(Communes.get());
    Combo->SetLookupField("COM_CODE");
    Combo->Selected()->Add("COM_LIB\t30\tCommune");
    Combo->Selected()->Add("COM_CODE\t5\tCode");
    Combo->SetDataSource(Source.get());
    Combo->SetDataField("COM_CODE");
  }
  void TearDown() override {
    Form.reset();
    PumpPending();
    Communes.reset();
    Habitats.reset();
    CloseQueryData();
    TestFolder::TearDown();
    EXPECT_TRUE(Script.Unexpected.empty()) << "unexpected question: " << Script.Unexpected.front().Text;
  }
  TqvDBLookupCombo* MakeCombo(int Left, int Top, TWinControl* Parent = nullptr) {
    auto* C = new TqvDBLookupCombo(Form.get());
    C->SetParent(Parent != nullptr ? Parent : Form.get());
    C->SetBounds(Left, Top, 200, 21);
    return C;
  }
  void Show() {
    Form->Show();
    Activate(Form.get());
    ASSERT_TRUE(Painted(Form.get()));
  }
  // The ZONE column of a row as the file holds it ("<null>" for NULL).
  String FileValue(int Id, const char* Column) {
    TADOQuery Check(nullptr);
    Check.SetConnection(Connection.get());
    Check.SQL()->SetText("SELECT " + String(Column) + " FROM ZONE WHERE ID = " + std::to_string(Id));
    Check.Open();
    TField* F = Check.FieldByName(Column);
    return F->IsNull() ? String("<null>") : F->AsString();
  }
  String Key() { return Query->FieldByName("COM_CODE")->AsString(); }
  // Leaves the combo for the other edit and writes the record.
  void LeaveAndPost() {
    ASSERT_TRUE(GiveFocus(Other));
    if (Query->State() != dsBrowse) Query->Post();
  }
  testing::AssertionResult ListOpen(TqvDBCustomLookupCombo* C, bool Open = true) {
    return WaitFor(Open ? "the list to open" : "the list to close", [&] {
      return C->ListVisible() == Open && (C->List()->HandleAllocated() && IsWindowVisible(C->List()->Handle())) == Open;
    });
  }
  // Screen point of the middle of a data row of the open list.
  // Client point of the middle of a grid row of the open list, near its right end.
  TPoint ListRowClient(TqvDBCustomLookupCombo* C, int GridRow) {
    TqvPopupGrid* L = C->List();
    int Y = 0;
    for (int i = 0; i < GridRow; ++i) Y += L->RowHeights(i) + L->GridLineWidth();
    return TPoint(L->ClientWidth() - 25, Y + L->RowHeights(GridRow) / 2);
  }
  TPoint ListRowPoint(TqvDBCustomLookupCombo* C, int DataRow) {
    return C->List()->ClientToScreen(ListRowClient(C, DataRow + C->List()->TitleRowCount()));
  }
 public:
  void NotInList(TObject*, TDataSet*, const String& NewValue, bool& Accept) {
    NotInListTexts.push_back(NewValue);
    Accept = AcceptNotInList;
  }
  void CloseUpLog(TObject*, TDataSet*, TDataSet*, bool Modified) { CloseUps.push_back(Modified); }

 protected:
  TModalScript Script;
  std::unique_ptr<TADOQuery> Communes, Habitats;
  TFormPtr<TForm> Form;
  TEdit* Other = nullptr;
  TqvDBLookupCombo* Combo = nullptr;
  std::vector<String> NotInListTexts;
  bool AcceptNotInList = false;
  std::vector<bool> CloseUps;
};

// --- Binding and shown text ----------------------------------------------------------------------

TEST_F(LookupComboTest, ShowsTheDisplayValueOfTheKeyAndFollowsTheRecord) {
  Show();
  EXPECT_EQ(Combo->Text(), "L'Abergement-de-Varey");
  EXPECT_EQ(Combo->LookupValue(), "01002");
  EXPECT_EQ(Combo->DisplayValue(), "L'Abergement-de-Varey");
  Query->Next();
  EXPECT_EQ(Combo->Text(), "") << "a null key shows nothing";
  EXPECT_EQ(Combo->LookupValue(), "");
  Query->First();
  EXPECT_EQ(Combo->Text(), "L'Abergement-de-Varey");
}

TEST_F(LookupComboTest, ASettingThatCannotWorkIsRefusedWithItsMessage) {
  try {
    Combo->SetLookupField("COM_CODE;NOPE_X");
    Combo->SetLookupField("NOPE;COM_CODE");
    FAIL() << "a missing first key field was taken";
  } catch (const EInvalidOperation& E) {
    EXPECT_EQ(E.Message, "Champ 'NOPE;COM_CODE' non trouvé"_a);
  }
  auto Own = std::make_unique<TDataSource>(nullptr);
  Own->SetDataSet(Communes.get());
  try {
    Combo->SetDataSource(Own.get());
    FAIL() << "the lookup table's own data source was taken";
  } catch (const EInvalidOperation& E) {
    EXPECT_EQ(E.Message, "Impossible d'utiliser DataSource et LookupSource dupliqués"_a);
  }
  try {
    Combo->SetLookupTable(Query.get());
    FAIL() << "the bound dataset was taken as lookup table";
  } catch (const EInvalidOperation& E) {
    EXPECT_EQ(E.Message, "Impossible d'utiliser DataSource et LookupSource dupliqués"_a);
  }
}

// Three rows share CODE 22: the row shown is the one whose three keys match the record's.
TEST_F(LookupComboTest, AThreePartKeyFindsItsRowAndIsWrittenWhole) {
  auto* Habitat = MakeCombo(10, 60);
  Habitat->SetLookupTable(Habitats.get());
  Habitat->SetLookupField("CODE;NIV;SUB");
  Habitat->Selected()->Add("LIB\t20\tHabitat");
  Habitat->SetDataSource(Source.get());
  Habitat->SetDataField("CODE");
  Show();
  EXPECT_EQ(Habitat->Text(), "Eaux stagnantes");
  EXPECT_EQ(Habitat->GetLookupValue2(), "1");
  EXPECT_EQ(Habitat->GetLookupValue3(), "b");
  ASSERT_TRUE(GiveFocus(Habitat));
  PressCombo(VK_MENU, VK_DOWN);
  ASSERT_TRUE(ListOpen(Habitat));
  Press(VK_DOWN);
  EXPECT_EQ(Habitat->Text(), "Tourbières"_a) << "a row chosen in the list shows at once";
  Press(VK_RETURN);
  ASSERT_TRUE(ListOpen(Habitat, false));
  EXPECT_EQ(Habitat->Text(), "Tourbières"_a);
  LeaveAndPost();
  EXPECT_EQ(FileValue(1, "CODE"), "22");
  EXPECT_EQ(FileValue(1, "NIV"), "2");
  EXPECT_EQ(FileValue(1, "SUB"), "a");
}

TEST_F(LookupComboTest, RefreshLookupDisplayReadsTheRowAgainAndKeepsAMissingKey) {
  Show();
  Communes->Close();
  Communes->SQL()->SetText("SELECT COM_CODE, 'Varey' || COM_LIB AS COM_LIB FROM COMMUNE ORDER BY COM_LIB");
  Communes->Open();
  Combo->RefreshLookupDisplay();
  EXPECT_EQ(Combo->Text(), "VareyL'Abergement-de-Varey");
  Communes->Close();
  Communes->SQL()->SetText("SELECT COM_CODE, COM_LIB FROM COMMUNE WHERE COM_CODE <> '01002'");
  Communes->Open();
  Combo->RefreshLookupDisplay();
  EXPECT_EQ(Combo->Text(), "");
  EXPECT_EQ(Combo->LookupValue(), "01002") << "the key is kept";
}

// --- Choosing a value --------------------------------------------------------------------------

// The list opens on the record's row; the keys move in the list's order (by name) and Enter takes
// the row: the key is in the field at once and in the file after Post.
TEST_F(LookupComboTest, AltDownArrowsAndEnterWriteTheChosenKey) {
  Combo->OnCloseUp = TNotifyCloseUpEvent(static_cast<LookupComboTest*>(this), &LookupComboTest::CloseUpLog);
  Show();
  ASSERT_TRUE(GiveFocus(Combo));
  PressCombo(VK_MENU, VK_DOWN);
  ASSERT_TRUE(ListOpen(Combo));
  EXPECT_EQ(Communes->FieldByName("COM_CODE")->AsString(), "01002") << "the list stands on the record's value";
  EXPECT_TRUE(DropDownLists::IsOpen(Combo));
  Press(VK_DOWN);
  Press(VK_DOWN);
  Press(VK_UP);
  EXPECT_EQ(Communes->FieldByName("COM_LIB")->AsString(), "Lille");
  Press(VK_RETURN);
  ASSERT_TRUE(ListOpen(Combo, false));
  EXPECT_EQ(Combo->Text(), "Lille");
  EXPECT_EQ(Key(), "59350");
  EXPECT_FALSE(DropDownLists::IsOpen(Combo)) << "the close-up tells the rule";
  ASSERT_EQ(CloseUps.size(), 1u);
  EXPECT_TRUE(CloseUps[0]);
  LeaveAndPost();
  EXPECT_EQ(FileValue(1, "COM_CODE"), "59350");
  // The same row again changes nothing.
  ASSERT_TRUE(GiveFocus(Combo));
  PressKey(VK_F4);
  ASSERT_TRUE(ListOpen(Combo));
  Press(VK_RETURN);
  ASSERT_TRUE(ListOpen(Combo, false));
  ASSERT_EQ(CloseUps.size(), 2u);
  EXPECT_FALSE(CloseUps[1]);
}

// The first Down in a list whose value has no row only chooses the first row.
TEST_F(LookupComboTest, TheFirstDownOnAnEmptyValueChoosesTheFirstRow) {
  Query->Next();
  Show();
  ASSERT_TRUE(GiveFocus(Combo));
  PressCombo(VK_MENU, VK_DOWN);
  ASSERT_TRUE(ListOpen(Combo));
  Press(VK_DOWN);
  EXPECT_EQ(Combo->DisplayValue(), "Abbécourt"_a);
  Press(VK_RETURN);
  ASSERT_TRUE(ListOpen(Combo, false));
  EXPECT_EQ(Key(), "02001");
}

TEST_F(LookupComboTest, AClickOnARowOfTheListTakesItAndClosesTheList) {
  Show();
  ASSERT_TRUE(GiveFocus(Combo));
  ClickControl(Combo->Button());
  ASSERT_TRUE(ListOpen(Combo));
  ASSERT_TRUE(Painted(Combo->List()));
  // The list shows the rows by name from the first one its buffer holds; the record's row
  // (L'Abergement-de-Varey, the sixth) is the current one.
  const char* Names[] = {"Abbécourt"_a, "Abergement-Clémenciat"_a, "Ambérieu-en-Bugey"_a, "Bordeaux", "Brest",
                         "L'Abergement-de-Varey", "Lille", "Lyon", "Marseille", "Nice", "Paris"};
  int First = 5 - Combo->List()->DataLink()->ActiveRecord();
  ASSERT_GE(First, 0);
  ASSERT_EQ(Combo->List()->Row(), Combo->List()->DataLink()->ActiveRecord()) << "the grid's row follows the record";
  String Wanted = Names[First + 1];
  ClickAt(ListRowPoint(Combo, 1));
  ASSERT_TRUE(ListOpen(Combo, false));
  EXPECT_EQ(Combo->Text(), Wanted);
  String WantedKey = Key();
  EXPECT_NE(WantedKey, "01002");
  EXPECT_TRUE(Combo->Focused()) << "the list never takes the focus";
  LeaveAndPost();
  EXPECT_EQ(FileValue(1, "COM_CODE"), WantedKey);
}

// A press outside the combo and its list decides nothing: the list hides on the row the keys chose,
// the combo showing its value, nothing written. The combo's next key shows it again as it was (the
// key goes on to it). The keyboard leaving and the record written take nothing either: the list
// waits for the keyboard's return, and Return then takes its row. The press took the row at once
// before, and the keyboard leaving after it, so that a question asked next found it written.
TEST_F(LookupComboTest, APressOutsideSetsTheListAsideUntilTheKeyboardIsBackInTheCombo) {
  Show();
  ASSERT_TRUE(GiveFocus(Combo));
  PressCombo(VK_MENU, VK_DOWN);
  ASSERT_TRUE(ListOpen(Combo));
  Press(VK_DOWN);
  ASSERT_EQ(Combo->Text(), "Lille");
  ClickAt(OnScreen(Form.get(), 300, 200));
  ASSERT_TRUE(ListOpen(Combo, false));
  EXPECT_TRUE(Combo->ListAside());
  EXPECT_TRUE(Combo->Focused());
  EXPECT_EQ(Combo->Text(), "L'Abergement-de-Varey") << "the value the combo holds";
  EXPECT_EQ(Key(), "01002") << "written by the press";
  Press(VK_DOWN);
  ASSERT_TRUE(ListOpen(Combo));
  EXPECT_FALSE(Combo->ListAside());
  EXPECT_EQ(Combo->Text(), "Lyon");
  ClickAt(OnScreen(Form.get(), 300, 200));
  ASSERT_TRUE(ListOpen(Combo, false));
  LeaveAndPost();
  EXPECT_TRUE(Combo->ListAside());
  EXPECT_EQ(FileValue(1, "COM_CODE"), "01002") << "written by the keyboard leaving or the record's post";
  ASSERT_TRUE(GiveFocus(Combo));
  ASSERT_TRUE(ListOpen(Combo));
  EXPECT_EQ(Combo->Text(), "Lyon");
  Press(VK_RETURN);
  ASSERT_TRUE(ListOpen(Combo, false));
  LeaveAndPost();
  EXPECT_EQ(FileValue(1, "COM_CODE"), "69123");
}

// The record moving under a list set aside closes it choosing nothing: neither the row left nor the
// next one takes its row.
TEST_F(LookupComboTest, TheRowLeftUnderAListSetAsideTakesNothing) {
  Show();
  ASSERT_TRUE(GiveFocus(Combo));
  PressCombo(VK_MENU, VK_DOWN);
  ASSERT_TRUE(ListOpen(Combo));
  Press(VK_DOWN);
  ClickAt(OnScreen(Form.get(), 300, 200));
  ASSERT_TRUE(ListOpen(Combo, false));
  ASSERT_TRUE(Combo->ListAside());
  Query->Next();
  EXPECT_EQ(FileValue(1, "COM_CODE"), "01002");
  EXPECT_FALSE(DropDownLists::IsOpen(Combo));
  EXPECT_EQ(Combo->Text(), "");
  EXPECT_EQ(Key(), "");
}

// A question asked over the combo (another window takes the keyboard) sets the open list aside: the
// list hides, its waiting search waits, and the focus the question takes writes nothing. Given back,
// the keyboard is in the combo again and the list shows with the text typed, its search running;
// dropped, it closes choosing nothing and the combo shows its value again.
TEST_F(LookupComboTest, AListSetAsideForAQuestionChoosesNothingAndComesBackAsItWas) {
  Combo->SearchDelay = 600000;
  Show();
  TFormPtr<TForm> Question(CreateForm<TForm>(nullptr));
  Question->SetBounds(200, 150, 200, 100);
  for (bool GardeLaSaisie : {true, false}) {
    SCOPED_TRACE(GardeLaSaisie ? "kept" : "dropped");
    const String Avant = Key();
    const String TexteAvant = Combo->Text();
    // Typed in the list: a name whose row the list would choose.
    const char* Tape = GardeLaSaisie ? "bre" : "par";
    ASSERT_TRUE(GiveFocus(Combo));
    PressCombo(VK_MENU, VK_DOWN);
    ASSERT_TRUE(ListOpen(Combo));
    TypeText(Tape);
    ASSERT_TRUE(Combo->SearchPending());
    auto Aside = std::make_unique<TTypingSetAside>();
    EXPECT_TRUE(Combo->ListAside());
    EXPECT_FALSE(Combo->ListVisible());
    EXPECT_FALSE(IsWindowVisible(Combo->List()->Handle()));
    EXPECT_FALSE(Combo->SearchPending());
    // The question's window takes the keyboard, and gives it back.
    Question->Show();
    Activate(Question.get());
    PumpPending();
    EXPECT_EQ(Key(), Avant);
    EXPECT_TRUE(Combo->ListAside());
    Question->Hide();
    Activate(Form.get());
    PumpPending();
    EXPECT_TRUE(Combo->ListAside()) << "the question decides";
    if (GardeLaSaisie) {
      Aside->GiveBack();
      ASSERT_TRUE(ListOpen(Combo));
      EXPECT_EQ(GetFocus(), Combo->Handle());
      EXPECT_EQ(Combo->Text(), Tape);
      EXPECT_TRUE(Combo->SearchPending());
      Press(VK_RETURN);
      ASSERT_TRUE(ListOpen(Combo, false));
      EXPECT_EQ(Key(), "29019");
    } else {
      Aside->Drop();
      ASSERT_TRUE(ListOpen(Combo, false));
      EXPECT_FALSE(DropDownLists::IsOpen(Combo));
      EXPECT_EQ(Combo->Text(), TexteAvant);
      EXPECT_EQ(Key(), Avant) << "nothing written by the list dropped";
    }
  }
}

TEST_F(LookupComboTest, EscapeKeepsTheOldValue) {
  Show();
  ASSERT_TRUE(GiveFocus(Combo));
  PressCombo(VK_MENU, VK_DOWN);
  ASSERT_TRUE(ListOpen(Combo));
  Press(VK_DOWN);
  Press(VK_DOWN);
  Press(VK_ESCAPE);
  ASSERT_TRUE(ListOpen(Combo, false));
  EXPECT_EQ(Combo->Text(), "L'Abergement-de-Varey");
  EXPECT_EQ(Key(), "01002");
  // Typed text goes too.
  Combo->ShowMatchText = true;
  TypeText("par");
  ASSERT_TRUE(WaitFor("the completion", [&] { return Combo->Text() == "Paris"; }));
  Press(VK_ESCAPE);
  EXPECT_EQ(Combo->Text(), "L'Abergement-de-Varey");
  EXPECT_EQ(Combo->LookupValue(), "01002");
  LeaveAndPost();
  EXPECT_EQ(FileValue(1, "COM_CODE"), "01002");
}

// Escape leaves a combo that takes no typing: once its value is back, the focus goes to what holds
// the combo (here a panel). A combo that takes typing keeps the focus after Escape, the list open or
// a text typed.
TEST_F(LookupComboTest, EscapeGivesTheFocusToTheParentOfAComboThatTakesNoTyping) {
  struct TCase {
    const char* Name;
    TqvDBLookupComboStyle Style;
    bool OpenList;  // Escape closes the list (else it is pressed with the list closed)
    const char* Typed;
    bool ToParent;
  };
  const TCase Cases[] = {
      {"list only, closed", csDropDownList, false, "", true},
      {"list only, open", csDropDownList, true, "", true},
      {"typing, list open", csDropDown, true, "", false},
      {"typing, text typed", csDropDown, false, "par", false},
  };
  auto* Holder = new TPanel(Form.get());
  Holder->SetParent(Form.get());
  Holder->SetBounds(10, 100, 300, 60);
  Combo->SetParent(Holder);
  Combo->SetBounds(10, 10, 200, 21);
  Combo->ShowMatchText = true;
  Show();
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Combo->SetStyle(Case.Style);
    ASSERT_TRUE(GiveFocus(Combo));
    if (Case.OpenList) {
      PressCombo(VK_MENU, VK_DOWN);
      ASSERT_TRUE(ListOpen(Combo));
      Press(VK_DOWN);
    }
    if (*Case.Typed != 0) {
      TypeText(Case.Typed);
      ASSERT_TRUE(WaitFor("the completion", [&] { return Combo->Text() == "Paris"; }));
    }
    Press(VK_ESCAPE);
    ASSERT_TRUE(ListOpen(Combo, false));
    EXPECT_EQ(Combo->Text(), "L'Abergement-de-Varey");
    if (Case.ToParent) EXPECT_TRUE(WaitFor("the panel focused", [&] { return GetFocus() == Holder->Handle(); }));
    else EXPECT_EQ(GetFocus(), Combo->Handle());
    LeaveAndPost();
    EXPECT_EQ(FileValue(1, "COM_CODE"), "01002");
  }
}

// The lookup table is often a data module's dataset that other windows show: the list lays its
// fields out (order, labels, widths) while it shows them, and gives them back once it closes,
// whichever way it closes.
TEST_F(LookupComboTest, TheListGivesTheTablesFieldLayoutBackWhenItCloses) {
  TField* Code = Communes->FieldByName("COM_CODE");
  TField* Libelle = Communes->FieldByName("COM_LIB");
  Code->SetDisplayLabel("Code");
  Libelle->SetDisplayLabel("Libelle");
  const int CodeWidth = Code->DisplayWidth(), LibelleWidth = Libelle->DisplayWidth();
  Show();
  for (WORD Closing : {WORD(VK_ESCAPE), WORD(VK_RETURN)}) {
    SCOPED_TRACE(Closing == VK_ESCAPE ? "Escape" : "Return");
    ASSERT_TRUE(GiveFocus(Combo));
    PressCombo(VK_MENU, VK_DOWN);
    ASSERT_TRUE(ListOpen(Combo));
    EXPECT_EQ(Libelle->DisplayLabel(), "Commune") << "the list's own titles while it shows";
    EXPECT_EQ(Libelle->Index(), 0);
    Press(Closing);
    ASSERT_TRUE(ListOpen(Combo, false));
    EXPECT_EQ(Code->Index(), 0);
    EXPECT_EQ(Libelle->Index(), 1);
    EXPECT_EQ(Code->DisplayLabel(), "Code");
    EXPECT_EQ(Libelle->DisplayLabel(), "Libelle");
    EXPECT_EQ(Code->DisplayWidth(), CodeWidth);
    EXPECT_EQ(Libelle->DisplayWidth(), LibelleWidth);
    EXPECT_TRUE(Code->Visible() && Libelle->Visible());
  }
}

// A combo freed while its list is open (its form freed meanwhile) gives the shared table its
// layout back as a close-up does: hidden fields shown again, labels, widths and order as they were.
TEST_F(LookupComboTest, AComboFreedWithItsListOpenGivesTheTablesFieldLayoutBack) {
  TField* Code = Communes->FieldByName("COM_CODE");
  TField* Libelle = Communes->FieldByName("COM_LIB");
  Code->SetDisplayLabel("Code");
  Code->SetDisplayWidth(8);
  const int LibelleWidth = Libelle->DisplayWidth();
  Combo->Selected()->Clear();
  Combo->Selected()->Add("COM_LIB\t30\tCommune");
  Show();
  ASSERT_TRUE(GiveFocus(Combo));
  PressCombo(VK_MENU, VK_DOWN);
  ASSERT_TRUE(ListOpen(Combo));
  ASSERT_FALSE(Code->Visible()) << "the list shows its own column only";
  ASSERT_EQ(Libelle->DisplayLabel(), "Commune");
  ASSERT_EQ(Libelle->Index(), 0);
  delete Combo;
  Combo = nullptr;
  EXPECT_TRUE(Code->Visible());
  EXPECT_EQ(Code->Index(), 0);
  EXPECT_EQ(Code->DisplayLabel(), "Code");
  EXPECT_EQ(Code->DisplayWidth(), 8);
  EXPECT_EQ(Libelle->DisplayLabel(), "COM_LIB");
  EXPECT_EQ(Libelle->DisplayWidth(), LibelleWidth);
  EXPECT_FALSE(DropDownLists::IsOpen(Combo));
}

// --- Typing ------------------------------------------------------------------------------------

// Typed text completes on every letter in the program's order: case and accents do not count, the
// rest of the name is selected so that typing goes on over it.
TEST_F(LookupComboTest, TypingCompletesWithTheStoredNameAndWritesItsKey) {
  struct TCase {
    String Typed;
    String Shown;
    const char* Key;
  };
  const TCase Cases[] = {
      {"amb", "Ambérieu-en-Bugey"_a, "01004"},
      {"ABBÉ"_a, "Abbécourt"_a, "02001"},
      {"l'ab", "L'Abergement-de-Varey", "01002"},
      {"mar", "Marseille", "13055"},
  };
  Combo->ShowMatchText = true;
  Show();
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Typed);
    ASSERT_TRUE(GiveFocus(Combo));
    Press(VK_END, true);
    TypeText(Case.Typed);
    ASSERT_TRUE(WaitFor("the completion", [&] { return Combo->Text() == Case.Shown; }));
    EXPECT_EQ(Combo->SelStart(), int(Case.Typed.size()));
    EXPECT_EQ(Combo->SelLength(), int(Case.Shown.size() - Case.Typed.size()));
    LeaveAndPost();
    EXPECT_EQ(FileValue(1, "COM_CODE"), Case.Key);
  }
}

// Over an engine table the search goes through the index of the shown column: the table is put in
// that order, keeps its row, and typing completes and chooses as it does over a query.
TEST_F(LookupComboTest, OnAnEngineTableTypingSearchesThroughTheIndexOfTheShownColumn) {
  TqvTable Engine(nullptr);
  Engine.SetConnection(Connection.get());
  Engine.SetTableName("DCOMMUNE");
  Engine.Open();
  Combo->SetLookupTable(&Engine);
  // Unbound whatever ends the test: the table goes with this scope.
  TScopeGuard Unbound([&] { Combo->SetLookupTable(nullptr); });
  Combo->ShowMatchText = true;
  Show();
  EXPECT_EQ(Combo->Text(), "L'Abergement-de-Varey");
  EXPECT_EQ(Engine.IndexName(), "") << "nothing typed yet: the table keeps its order";
  EXPECT_TRUE(Combo->UsesFieldSearch()) << "in row order no index is active";
  struct TCase {
    String Typed;
    String Shown;
    const char* Key;
  };
  const TCase Cases[] = {
      {"amb", "Ambérieu-en-Bugey"_a, "01004"},
      {"ABBÉ"_a, "Abbécourt"_a, "02001"},
      {"l'ab", "L'Abergement-de-Varey", "01002"},
      {"li", "Lille", "59350"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Typed);
    ASSERT_TRUE(GiveFocus(Combo));
    Press(VK_END, true);
    TypeText(Case.Typed);
    ASSERT_TRUE(WaitFor("the completion", [&] { return Combo->Text() == Case.Shown; }));
    EXPECT_EQ(Engine.IndexName(), "DCOM_LIB");
    EXPECT_FALSE(Combo->UsesFieldSearch());
    EXPECT_EQ(Engine.FieldByName("COM_CODE")->AsString(), Case.Key) << "the table stands on the row found";
    EXPECT_EQ(Combo->SelStart(), int(Case.Typed.size()));
    LeaveAndPost();
    EXPECT_EQ(FileValue(1, "COM_CODE"), Case.Key);
  }
  // A text no name begins with completes nothing; leaving restores the name of the stored key.
  ASSERT_TRUE(GiveFocus(Combo));
  Press(VK_END, true);
  TypeText("zq");
  ASSERT_TRUE(WaitFor("the search", [&] { return !Combo->SearchTimer()->Enabled(); }));
  EXPECT_EQ(Combo->Text(), "zq");
  LeaveAndPost();
  EXPECT_EQ(Combo->Text(), "Lille");
  EXPECT_EQ(FileValue(1, "COM_CODE"), "59350");

  // The open list stands on the stored key's row, in name order; typing moves its choice.
  ASSERT_TRUE(GiveFocus(Combo));
  PressCombo(VK_MENU, VK_DOWN);
  ASSERT_TRUE(ListOpen(Combo));
  EXPECT_EQ(Engine.FieldByName("COM_LIB")->AsString(), "Lille");
  Press(VK_DOWN);
  EXPECT_EQ(Combo->Text(), "Lyon") << "the next name in the program's order";
  TypeText("bre");
  ASSERT_TRUE(WaitFor("the search", [&] { return !Combo->SearchTimer()->Enabled(); }));
  EXPECT_EQ(Combo->DisplayValue(), "Brest");
  Press(VK_RETURN);
  ASSERT_TRUE(ListOpen(Combo, false));
  EXPECT_EQ(Key(), "29019");
}

// With the list closed and nothing searching the typed text, a character the bound field cannot
// hold is refused; the open list takes any character for its search.
TEST_F(LookupComboTest, ACharacterTheFieldCannotHoldIsRefusedWhileTheListIsClosed) {
  auto Zones = OpenReadOnlyQuery("SELECT ID, DEP FROM ZDEP ORDER BY ID");
  TqvDBLookupCombo* C = MakeCombo(10, 60);
  C->SetLookupTable(Zones.get());
  C->SetLookupField("ID");
  C->Selected()->Add("ID\t4\tZone");
  C->SetDataSource(Source.get());
  C->SetDataField("ID");
  Show();
  ASSERT_TRUE(GiveFocus(C));
  C->SelectAll();
  TypeText("x3");
  EXPECT_EQ(C->Text(), "3") << "the letter refused, the digit taken";
  PressCombo(VK_MENU, VK_DOWN);
  ASSERT_TRUE(ListOpen(C));
  C->SelectAll();
  TypeText("x");
  EXPECT_EQ(C->Text(), "x") << "typed for the open list's search";
  Press(VK_ESCAPE);
  ASSERT_TRUE(ListOpen(C, false));
  C->SetLookupTable(nullptr);
}

// Over an engine table that narrows its rows to the typed text, the text emptied by the keys gives
// the table all its rows back.
TEST_F(LookupComboTest, ANarrowedTableGetsItsRowsBackWhenTheTextIsEmptied) {
  TqvTable Engine(nullptr);
  Engine.SetConnection(Connection.get());
  Engine.SetTableName("DCOMMUNE");
  Engine.NarrowSearch = true;
  Engine.Open();
  const int All = Engine.RecordCount();
  Combo->SetLookupTable(&Engine);
  // Unbound whatever ends the test: the table goes with this scope.
  TScopeGuard Unbound([&] { Combo->SetLookupTable(nullptr); });
  Combo->ShowMatchText = true;
  Show();
  // Backspace searching too or not: the emptied text starts no search.
  for (bool SearchOnBackspace : {false, true}) {
    SCOPED_TRACE(SearchOnBackspace ? "Backspace searches" : "Backspace does not search");
    TqvDBLookupListOptions Options = Combo->Options();
    if (SearchOnBackspace) Options.Include(loSearchOnBackspace);
    else Options.Exclude(loSearchOnBackspace);
    Combo->SetOptions(Options);
    ASSERT_TRUE(GiveFocus(Combo));
    Press(VK_END, true);
    TypeText("ly");
    ASSERT_TRUE(WaitFor("the completion", [&] { return Combo->Text() == "Lyon"; }));
    EXPECT_EQ(Engine.RecordCount(), 1) << "the rows that begin with the text";
    // A search started now would still be waiting when the key is handled.
    Combo->SearchDelay = 5000;
    Combo->SelectAll();
    Press(VK_BACK);
    ASSERT_TRUE(WaitFor("the text emptied", [&] { return Combo->Text().empty(); })) << Combo->Text();
    EXPECT_EQ(Engine.RecordCount(), All);
    EXPECT_FALSE(Combo->SearchPending()) << "no search of the emptied text";
    Combo->SearchDelay = 0;
    Press(VK_ESCAPE);
  }
}

// The index orders names without case ("la Chapelle", "La Chapelle-Blanche", "LA CHAPELLE-D'...",
// "Labastide"; "écouché", "Écouen", "Ecouis"): with ssoCaseSensitive the open list goes on to the
// first name that begins with the typed text in its own case; without it, to the first that
// begins with the typed text with its accents.
TEST_F(LookupComboTest, TheOpenListOverAnIndexFindsTheTypedCaseWhenCaseCounts) {
  TqvTable Engine(nullptr);
  Engine.SetConnection(Connection.get());
  Engine.SetTableName("DCASE");
  Engine.Open();
  Combo->SetLookupTable(&Engine);
  // Unbound whatever ends the test: the table goes with this scope.
  TScopeGuard Unbound([&] { Combo->SetLookupTable(nullptr); });
  Combo->ShowMatchText = true;
  Show();
  struct TCase {
    bool CaseSensitive;
    String Typed;
    String Shown;  // the completed text; the typed text when no name begins with it
    const char* Key;  // the row chosen; null when none is
  };
  const TCase Cases[] = {
      {true, "la", "la Chapelle", "C1"},
      {true, "La", "La Chapelle-Blanche", "C2"},
      {true, "LA", "LA CHAPELLE-D'ANGILLON", "C3"},
      {true, "La Chapelle-B", "La Chapelle-Blanche", "C2"},
      {true, "Lab", "Labastide", "C4"},
      {true, "lab", "lab", nullptr},
      {true, "LA CHAPELLE-B", "LA CHAPELLE-B", nullptr},
      {true, "Ecou", "Ecouis", "C6"},
      {true, "Éco"_a, "Écouen"_a, "C5"},
      {false, "LA", "la Chapelle", "C1"},
      {false, "lab", "Labastide", "C4"},
      {false, "ecou", "Ecouis", "C6"},  // after écouché and Écouen, which differ by their accents
      {false, "écou"_a, "écouché"_a, "C7"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Typed + (Case.CaseSensitive ? " (case counts)" : ""));
    Combo->SeqSearchOptions = Case.CaseSensitive ? TqvSeqSearchOptions{ssoEnabled, ssoCaseSensitive}
                                                 : TqvSeqSearchOptions{ssoEnabled};
    ASSERT_TRUE(GiveFocus(Combo));
    PressCombo(VK_MENU, VK_DOWN);
    ASSERT_TRUE(ListOpen(Combo));
    EXPECT_EQ(Engine.IndexName(), "DCASE_LIB") << "the open list is in name order";
    TypeText(Case.Typed);
    ASSERT_TRUE(WaitFor("the search", [&] { return !Combo->SearchTimer()->Enabled(); }));
    EXPECT_EQ(Combo->Text(), Case.Shown);
    if (Case.Key != nullptr) {
      EXPECT_EQ(Engine.FieldByName("COM_CODE")->AsString(), Case.Key) << "the table stands on the row found";
      EXPECT_EQ(Combo->SelStart(), int(Case.Typed.size())) << "the completed part is selected";
      Press(VK_RETURN);
      ASSERT_TRUE(ListOpen(Combo, false));
      EXPECT_EQ(Key(), Case.Key);
    } else {
      Press(VK_ESCAPE);
      ASSERT_TRUE(ListOpen(Combo, false));
    }
  }
  LeaveAndPost();
  EXPECT_EQ(FileValue(1, "COM_CODE"), "C7");
}

// A character that the combo's picture takes has the text searched at once, not one delay later,
// the caret after what was typed.
TEST_F(LookupComboTest, ACharacterThePictureTakesIsSearchedAtOnce) {
  Combo->SearchDelay = 5000;
  Combo->Picture()->SetPictureMask("*@");
  Show();
  ASSERT_TRUE(GiveFocus(Combo));
  PressCombo(VK_MENU, VK_DOWN);
  ASSERT_TRUE(ListOpen(Combo));
  Combo->SelectAll();
  TypeText("ly");
  EXPECT_EQ(Combo->DisplayValue(), "Lyon") << "the open list's choice moved";
  EXPECT_EQ(Combo->Text(), "ly");
  EXPECT_EQ(Combo->SelStart(), 2);
  EXPECT_FALSE(Combo->SearchPending());
  Press(VK_ESCAPE);
  ASSERT_TRUE(ListOpen(Combo, false));
}

TEST_F(LookupComboTest, TypingInTheOpenListMovesItsChoiceAfterOneDelay) {
  Combo->SearchDelay = 50;
  Show();
  ASSERT_TRUE(GiveFocus(Combo));
  PressCombo(VK_MENU, VK_DOWN);
  ASSERT_TRUE(ListOpen(Combo));
  TypeText("bre");
  EXPECT_EQ(Combo->SearchTimer()->Interval(), 50u);
  ASSERT_TRUE(WaitFor("the search", [&] { return !Combo->SearchTimer()->Enabled(); }));
  EXPECT_EQ(Communes->FieldByName("COM_LIB")->AsString(), "Brest");
  EXPECT_EQ(Combo->DisplayValue(), "Brest");
  Press(VK_RETURN);
  ASSERT_TRUE(ListOpen(Combo, false));
  EXPECT_EQ(Key(), "29019");
}

// A combo makes its search timer at its first typed key; Enter before the delay has passed runs
// the waiting search at once and takes the row it finds.
TEST_F(LookupComboTest, EnterRunsASearchStillWaitingForItsDelay) {
  Combo->SearchDelay = 600000;
  Show();
  ASSERT_TRUE(GiveFocus(Combo));
  PressCombo(VK_MENU, VK_DOWN);
  ASSERT_TRUE(ListOpen(Combo));
  EXPECT_FALSE(Combo->SearchPending());
  TypeText("bre");
  ASSERT_TRUE(WaitFor("the search to wait", [&] { return Combo->SearchPending(); }));
  EXPECT_EQ(Combo->SearchTimer()->Interval(), 600000u);
  Press(VK_RETURN);
  ASSERT_TRUE(ListOpen(Combo, false));
  EXPECT_FALSE(Combo->SearchPending());
  EXPECT_EQ(Combo->DisplayValue(), "Brest");
  EXPECT_EQ(Key(), "29019");
}

// --- A text that is no lookup value --------------------------------------------------------------

// A text typed into a drop-down list, its list opened by the keys or by the text's first key,
// that no row begins with chooses nothing: the value stays as it was.
TEST_F(LookupComboTest, ADropDownListRefusesATypedTextThatIsNotInTheList) {
  Combo->SetStyle(csDropDownList);
  Show();
  for (bool Ouverte : {true, false}) {
    SCOPED_TRACE(Ouverte ? "list opened first" : "typed into the closed list");
    ASSERT_TRUE(GiveFocus(Combo));
    if (Ouverte) {
      PressCombo(VK_MENU, VK_DOWN);
      ASSERT_TRUE(ListOpen(Combo));
    }
    TypeText("zzz");
    ASSERT_TRUE(ListOpen(Combo));
    ASSERT_TRUE(WaitFor("the search", [&] { return !Combo->SearchTimer()->Enabled(); }));
    Press(VK_RETURN);
    ASSERT_TRUE(ListOpen(Combo, false));
    EXPECT_EQ(Combo->Text(), "L'Abergement-de-Varey");
    EXPECT_EQ(Key(), "01002");
    LeaveAndPost();
    EXPECT_EQ(FileValue(1, "COM_CODE"), "01002");
  }
}

// A drop-down list whose list is closed searches what is typed into it in the list its first key
// opens: the next keys narrow the search, and Tab or Return takes the row found. The characters
// went nowhere, without a sign. A combo that cannot change its value (read-only, or its record not
// editable) opens nothing.
TEST_F(LookupComboTest, ATextTypedIntoAClosedDropDownListIsSearchedInTheListItOpens) {
  Combo->SetStyle(csDropDownList);
  Show();
  for (WORD Fin : {WORD(VK_TAB), WORD(VK_RETURN)}) {
    SCOPED_TRACE(Fin == VK_TAB ? "Tab" : "Return");
    ASSERT_TRUE(GiveFocus(Combo));
    TypeText("B");
    ASSERT_TRUE(ListOpen(Combo));
    TypeText("re");
    Press(Fin);
    ASSERT_TRUE(ListOpen(Combo, false));
    EXPECT_EQ(Combo->Text(), "Brest");
    EXPECT_EQ(Key(), "29019");
    LeaveAndPost();
    EXPECT_EQ(FileValue(1, "COM_CODE"), "29019");
    Query->Edit();
    Query->FieldByName("COM_CODE")->SetAsString("01002");
    Query->Post();
  }
  Combo->SetReadOnly(true);
  ASSERT_TRUE(GiveFocus(Combo));
  TypeText("B");
  PumpPending();
  EXPECT_FALSE(Combo->ListVisible());
  EXPECT_EQ(Combo->Text(), "L'Abergement-de-Varey");
  Combo->SetReadOnly(false);
  Source->AutoEdit = false;
  TypeText("B");
  PumpPending();
  EXPECT_FALSE(Combo->ListVisible());
  EXPECT_EQ(Query->State(), dsBrowse);
  EXPECT_EQ(Combo->Text(), "L'Abergement-de-Varey");
}

// OnNotInList hears of a text that matches no row; refused, the text and key come back. An empty
// text is no value: it never reaches the handler.
TEST_F(LookupComboTest, ATextNotInTheListGoesToOnNotInListButAnEmptyTextNever) {
  Combo->OnNotInList = TNotInListEvent(static_cast<LookupComboTest*>(this), &LookupComboTest::NotInList);
  Show();
  ASSERT_TRUE(GiveFocus(Combo));
  Press(VK_END, true);
  TypeText("Quimper");
  ASSERT_TRUE(GiveFocus(Other));
  ASSERT_EQ(NotInListTexts.size(), 1u);
  EXPECT_EQ(NotInListTexts[0], "Quimper");
  EXPECT_EQ(Combo->Text(), "L'Abergement-de-Varey");
  EXPECT_EQ(Key(), "01002");

  ASSERT_TRUE(GiveFocus(Combo));
  Press(VK_END, true);
  Press(VK_DELETE);
  ASSERT_TRUE(GiveFocus(Other));
  EXPECT_EQ(NotInListTexts.size(), 1u) << "an empty text called OnNotInList";
  // Without the clear key the value comes back.
  EXPECT_EQ(Combo->Text(), "L'Abergement-de-Varey");
  EXPECT_EQ(Key(), "01002");
}

// A typed text that matches no row is checked when the combo loses the focus, bound to a field or
// not: the text and key of the entry come back. A press elsewhere that leaves the combo the
// keyboard checks nothing by itself (what it goes on to do may be a question, whose "Non" gives
// the text back as typed): the text waits, and the keyboard leaving then checks it.
TEST_F(LookupComboTest, ATextNotInTheListIsCheckedWhenTheComboIsLeft) {
  auto* Pad = new TPaintBox(Form.get());
  Pad->SetParent(Form.get());
  Pad->SetBounds(120, 250, 80, 25);
  Show();
  struct TCase {
    const char* Name;
    bool Bound;
    bool PressElsewhere;  // a press on a control that takes no focus first, then the focus given away
  };
  const TCase Cases[] = {
      {"unbound, left", false, false},
      {"unbound, a press elsewhere", false, true},
      {"bound, a press elsewhere", true, true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    auto* C = MakeCombo(10, 120);
    C->SetLookupTable(Communes.get());
    C->Selected()->Add("COM_LIB\t30\tCommune");
    C->SetLookupField("COM_CODE");
    C->ShowMatchText = true;  // the typed text is searched with the list closed
    if (Case.Bound) {
      C->SetDataSource(Source.get());
      C->SetDataField("COM_CODE");
    } else {
      C->SetLookupValue("01002");
    }
    ASSERT_EQ(C->Text(), "L'Abergement-de-Varey");
    ASSERT_TRUE(GiveFocus(C));
    C->SelectAll();
    TypeText("Quimper");
    ASSERT_TRUE(WaitFor("the search", [&] { return !C->SearchPending(); }));
    ASSERT_EQ(C->Text(), "Quimper");
    if (Case.PressElsewhere) {
      ClickControl(Pad);
      EXPECT_EQ(GetFocus(), C->Handle()) << "the press takes no focus";
      EXPECT_EQ(C->Text(), "Quimper");
    }
    ASSERT_TRUE(GiveFocus(Other));
    EXPECT_EQ(C->Text(), "L'Abergement-de-Varey");
    EXPECT_EQ(C->LookupValue(), "01002");
    if (Query->State() != dsBrowse) Query->Cancel();
    delete C;
    PumpPending();
  }
}

// Enter after a typed text that no row begins with: the highlighted row is not a choice of the
// user, so the text goes through the rules of a text not in the list. A drop-down list bound to a
// field takes the row its keys chose; elsewhere the value of the entry comes back (or is cleared
// with the clear key), and OnNotInList hears of the text.
TEST_F(LookupComboTest, EnterAfterATypedTextNoRowBeginsWithIsNoChoiceOfTheHighlightedRow) {
  Combo->SetDataSource(nullptr);
  Show();
  struct TCase {
    const char* Name;
    TqvDBLookupComboStyle Style;
    bool Bound;         // bound to the zone's COM_CODE, else on no data source
    bool ClearKey;      // AllowClearKey
    bool NotInList;     // OnNotInList assigned, refusing
    bool MoveFirst;     // Down in the list before typing
    String Shown;       // the text after Enter
    const char* Key;    // the combo's key after Enter (and the field's, when bound)
  };
  const TCase Cases[] = {
      {"typed over a row chosen by the keys", csDropDown, true, false, false, true, "L'Abergement-de-Varey", "01002"},
      {"refused by OnNotInList", csDropDown, true, false, true, false, "L'Abergement-de-Varey", "01002"},
      {"refused by OnNotInList after a move", csDropDown, true, false, true, true, "L'Abergement-de-Varey", "01002"},
      {"a bound drop-down list keeps the row its keys chose", csDropDownList, true, false, false, true, "Lille",
       "59350"},
      {"unbound, with the clear key", csDropDownList, false, true, false, false, "", ""},
      {"unbound, without it", csDropDownList, false, false, false, true, "L'Abergement-de-Varey", "01002"},
      {"unbound drop-down", csDropDown, false, false, false, true, "L'Abergement-de-Varey", "01002"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    NotInListTexts.clear();
    CloseUps.clear();
    auto* C = MakeCombo(10, 120);
    C->SetLookupTable(Communes.get());
    C->Selected()->Add("COM_LIB\t30\tCommune");
    C->SetLookupField("COM_CODE");
    C->SetStyle(Case.Style);
    C->AllowClearKey = Case.ClearKey;
    C->OnCloseUp = TNotifyCloseUpEvent(static_cast<LookupComboTest*>(this), &LookupComboTest::CloseUpLog);
    if (Case.NotInList)
      C->OnNotInList = TNotInListEvent(static_cast<LookupComboTest*>(this), &LookupComboTest::NotInList);
    if (Case.Bound) {
      C->SetDataSource(Source.get());
      C->SetDataField("COM_CODE");
    } else {
      C->SetLookupValue("01002");
    }
    ASSERT_EQ(C->Text(), "L'Abergement-de-Varey");
    ASSERT_TRUE(GiveFocus(C));
    PressCombo(VK_MENU, VK_DOWN);
    ASSERT_TRUE(ListOpen(C));
    if (Case.MoveFirst) {
      Press(VK_DOWN);
      ASSERT_EQ(C->Text(), "Lille");
    }
    TypeText("zzz");
    ASSERT_TRUE(WaitFor("the search", [&] { return !C->SearchTimer()->Enabled(); }));
    EXPECT_EQ(C->Text(), "zzz");
    Press(VK_RETURN);
    ASSERT_TRUE(ListOpen(C, false));
    EXPECT_EQ(C->Text(), Case.Shown);
    EXPECT_EQ(C->LookupValue(), Case.Key);
    if (Case.Bound) {
      EXPECT_EQ(Key(), Case.Key);
    }
    if (Case.NotInList) {
      EXPECT_EQ(NotInListTexts, std::vector<String>{"zzz"});
      EXPECT_TRUE(CloseUps.empty()) << "a refused text closes without OnCloseUp";
    } else {
      EXPECT_TRUE(NotInListTexts.empty());
    }
    if (Query->State() != dsBrowse) Query->Cancel();
    delete C;
    PumpPending();
  }
}

// A paste is taken only where a typed text would be: a drop-down list refuses it while its list
// is closed; with the list open the pasted text is searched at once, and Enter takes its row.
TEST_F(LookupComboTest, APasteIsTakenOnlyWhereTypingIs) {
  Combo->SetStyle(csDropDownList);
  Show();
  ASSERT_TRUE(GiveFocus(Combo));
  Clipboard()->SetAsText("Mars");
  SendMessageA(Combo->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(Combo->Text(), "L'Abergement-de-Varey") << "a closed drop-down list takes no paste";
  EXPECT_EQ(Query->State(), dsBrowse);
  PressCombo(VK_MENU, VK_DOWN);
  ASSERT_TRUE(ListOpen(Combo));
  Combo->SelectAll();
  SendMessageA(Combo->Handle(), WM_PASTE, 0, 0);
  EXPECT_FALSE(Combo->SearchPending()) << "searched at once";
  Press(VK_RETURN);
  ASSERT_TRUE(ListOpen(Combo, false));
  EXPECT_EQ(Combo->Text(), "Marseille");
  EXPECT_EQ(Key(), "13055");
}

TEST_F(LookupComboTest, AllowClearKeyEmptiesTheValueWithBackspace) {
  Combo->SetStyle(csDropDownList);
  Combo->AllowClearKey = true;
  Show();
  ASSERT_TRUE(GiveFocus(Combo));
  Press(VK_BACK);
  EXPECT_EQ(Combo->Text(), "");
  EXPECT_EQ(Combo->LookupValue(), "");
  LeaveAndPost();
  EXPECT_EQ(FileValue(1, "COM_CODE"), "<null>");
}

// --- The drop-down's place ---------------------------------------------------------------------

// The work area as a task bar on the top and left leaves it, restored after the test.
class WorkAreaScope {
 public:
  explicit WorkAreaScope(const RECT& Area) {
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &FSaved, 0);
    RECT Copy = Area;
    SystemParametersInfoA(SPI_SETWORKAREA, 0, &Copy, 0);
  }
  ~WorkAreaScope() { SystemParametersInfoA(SPI_SETWORKAREA, 0, &FSaved, 0); }

 private:
  RECT FSaved{};
};

bool Inside(const RECT& Inner, const RECT& Outer) {
  return Inner.left >= Outer.left && Inner.top >= Outer.top && Inner.right <= Outer.right && Inner.bottom <= Outer.bottom;
}

TEST_F(LookupComboTest, TheListOpensInsideTheWorkAreaNearItsEdges) {
  int ScreenW = GetSystemMetrics(SM_CXSCREEN), ScreenH = GetSystemMetrics(SM_CYSCREEN);
  RECT Area{60, 40, ScreenW - 30, ScreenH - 50};
  WorkAreaScope Scope(Area);
  RECT Read{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &Read, 0);
  ASSERT_TRUE(EqualRect(&Read, &Area)) << "the display keeps no work area";
  Combo->DropDownWidth = 400;
  struct TCase {
    const char* Name;
    int FormLeft, FormTop;
    bool Above;
  };
  const TCase Cases[] = {
      {"BottomRight", ScreenW - 200, ScreenH - 120, true},
      {"TopLeft", 0, 0, false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Form->SetBounds(Case.FormLeft, Case.FormTop, 460, 320);
    Show();
    ASSERT_TRUE(GiveFocus(Combo));
    PressCombo(VK_MENU, VK_DOWN);
    ASSERT_TRUE(ListOpen(Combo));
    RECT List{}, Edit{};
    GetWindowRect(Combo->List()->Handle(), &List);
    GetWindowRect(Combo->Handle(), &Edit);
    EXPECT_TRUE(Inside(List, Area)) << List.left << "," << List.top << " - " << List.right << "," << List.bottom;
    // As wide as asked where there is room; never narrower than the combo less 4 pixels.
    EXPECT_EQ(List.right - List.left, std::max(Combo->Width() - 4, std::min(400, int(Area.right - Edit.left - 2))));
    if (Case.Above) EXPECT_EQ(List.bottom, Edit.top);
    else EXPECT_EQ(List.top, Edit.bottom);
    Press(VK_ESCAPE);
    ASSERT_TRUE(ListOpen(Combo, false));
  }
}

// An open list follows its combo that has moved: the combo's next paint places it again.
TEST_F(LookupComboTest, AnOpenListFollowsTheComboThatMoved) {
  Show();
  ASSERT_TRUE(GiveFocus(Combo));
  PressCombo(VK_MENU, VK_DOWN);
  ASSERT_TRUE(ListOpen(Combo));
  Combo->SetLeft(Combo->Left() + 40);
  Combo->Invalidate();
  RECT List{}, Edit{};
  EXPECT_TRUE(WaitFor("the list under the moved combo", [&] {
    GetWindowRect(Combo->List()->Handle(), &List);
    GetWindowRect(Combo->Handle(), &Edit);
    return List.left == Edit.left && List.top == Edit.bottom;
  })) << List.left << "," << List.top << " under " << Edit.left << "," << Edit.bottom;
  EXPECT_TRUE(Combo->ListVisible());
  Press(VK_ESCAPE);
  ASSERT_TRUE(ListOpen(Combo, false));
}

TEST_F(LookupComboTest, AShortTableGivesAShortListUnlessItsHeightIsFixed) {
  auto* Habitat = MakeCombo(10, 60);
  Habitat->SetLookupTable(Habitats.get());
  Habitat->SetLookupField("CODE;NIV;SUB");
  Habitat->Selected()->Add("LIB\t20\tHabitat");
  Habitat->SetDataSource(Source.get());
  Habitat->SetDataField("CODE");
  Show();
  ASSERT_TRUE(GiveFocus(Habitat));
  PressKey(VK_F4);
  ASSERT_TRUE(ListOpen(Habitat));
  int Row = Habitat->List()->DefaultRowHeight();
  EXPECT_EQ(Habitat->List()->Height(), 4 * Row + 2) << "four rows";
  EXPECT_FALSE(Habitat->List()->ShowVertScrollBar());
  Press(VK_ESCAPE);
  ASSERT_TRUE(ListOpen(Habitat, false));
  Habitat->SetOptions({loFixedDropDownHeight});
  PressKey(VK_F4);
  ASSERT_TRUE(ListOpen(Habitat));
  EXPECT_EQ(Habitat->List()->Height(), 8 * Row + 2) << "DropDownCount rows";
  Press(VK_ESCAPE);
}

// Used on its own on a form, the list shows the row of its field's key and writes the row chosen
// with the keys or the mouse into the field when it is left; Escape gives the field its key back.
TEST_F(LookupComboTest, AListOnItsOwnChoosesTheKeyOfItsField) {
  auto* List = new TqvDBLookupList(Form.get());
  List->SetParent(Form.get());
  List->SetBounds(220, 10, 220, 200);
  List->SetLookupTable(Communes.get());
  List->SetLookupField("COM_CODE");
  List->Selected()->Add("COM_LIB\t30\tCommune");
  List->SetDataSource(Source.get());
  List->SetDataField("COM_CODE");
  Show();
  EXPECT_EQ(List->LookupValue, "01002");
  EXPECT_EQ(Communes->FieldByName("COM_LIB")->AsString(), "L'Abergement-de-Varey") << "the list stands on its row";

  ASSERT_TRUE(GiveFocus(List));
  Press(VK_DOWN);
  EXPECT_EQ(List->LookupValue, "59350") << "Lille comes next";
  EXPECT_EQ(Query->State(), dsEdit);
  LeaveAndPost();
  EXPECT_EQ(FileValue(1, "COM_CODE"), "59350");

  // A click on the row above the chosen one takes it.
  ASSERT_TRUE(GiveFocus(List));
  TRect Above = List->CellRect(List->FixedCols(), List->Row() - 1);
  ClickAt(List->ClientToScreen(TPoint((Above.Left + Above.Right) / 2, (Above.Top + Above.Bottom) / 2)));
  ASSERT_TRUE(WaitFor("the row taken", [&] { return List->LookupValue == "01002"; }));
  LeaveAndPost();
  EXPECT_EQ(FileValue(1, "COM_CODE"), "01002");

  // Escape after a move: the field keeps its key and the list shows it again.
  ASSERT_TRUE(GiveFocus(List));
  Press(VK_DOWN);
  EXPECT_EQ(List->LookupValue, "59350");
  Press(VK_ESCAPE);
  EXPECT_EQ(List->LookupValue, "01002");
  LeaveAndPost();
  EXPECT_EQ(FileValue(1, "COM_CODE"), "01002");

  // A data source over the lookup table itself cannot be the list's.
  TDataSource Own(nullptr);
  Own.SetDataSet(Communes.get());
  try {
    List->SetDataSource(&Own);
    ADD_FAILURE() << "the list took the lookup table as its own data source";
  } catch (const EInvalidOperation& E) {
    EXPECT_STREQ(E.what(), qvLookupDuplicateSources);
  }
  EXPECT_EQ(List->DataSource(), Source.get());
}

// A form description sets the list's border: none, or the sunken edge it has by default; the
// description written back names the border only where it is not the default.
TEST_F(LookupComboTest, ADescriptionSetsTheListsBorder) {
  TFormPtr<TForm> Window(CreateForm<TForm>(nullptr));
  ReadComponentFromText(Window.get(),
                        "object Fenetre: TForm\r\n"
                        "  Left = 100\r\n"
                        "  Top = 100\r\n"
                        "  Width = 400\r\n"
                        "  Height = 200\r\n"
                        "  object SansBord: TqvDBLookupList\r\n"
                        "    Left = 8\r\n"
                        "    Top = 8\r\n"
                        "    Width = 150\r\n"
                        "    Height = 100\r\n"
                        "    BorderStyle = bsNone\r\n"
                        "  end\r\n"
                        "  object AvecBord: TqvDBLookupList\r\n"
                        "    Left = 170\r\n"
                        "    Top = 8\r\n"
                        "    Width = 150\r\n"
                        "    Height = 100\r\n"
                        "  end\r\n"
                        "end\r\n",
                        "fenetre");
  auto* SansBord = dynamic_cast<TqvDBLookupList*>(Window->FindComponent("SansBord"));
  auto* AvecBord = dynamic_cast<TqvDBLookupList*>(Window->FindComponent("AvecBord"));
  ASSERT_NE(SansBord, nullptr);
  ASSERT_NE(AvecBord, nullptr);
  EXPECT_EQ(SansBord->BorderStyle(), bsNone);
  EXPECT_EQ(AvecBord->BorderStyle(), bsSingle);
  Window->Show();
  ASSERT_TRUE(Painted(Window.get()));
  // How far the rows start inside the list's window: the edge's width, or nothing.
  auto Bord = [](TWinControl* List) {
    POINT Client{0, 0};
    ClientToScreen(List->Handle(), &Client);
    RECT Outer;
    GetWindowRect(List->Handle(), &Outer);
    return Client.x - Outer.left;
  };
  EXPECT_EQ(GetWindowLongA(SansBord->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  EXPECT_EQ(Bord(SansBord), 0);
  EXPECT_NE(GetWindowLongA(AvecBord->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  EXPECT_EQ(Bord(AvecBord), GetSystemMetrics(SM_CXEDGE));
  String Written = WriteComponentToText(Window.get());
  EXPECT_NE(Written.find("BorderStyle = bsNone"), String::npos) << Written;
  EXPECT_EQ(Written.find("BorderStyle = bsSingle"), String::npos) << Written;
}

// With Navigator the combo follows the lookup table's cursor moved elsewhere; without it, not.
TEST_F(LookupComboTest, ANavigatorComboFollowsTheLookupTablesCursor) {
  auto* Nav = MakeCombo(10, 60);
  Nav->SetLookupTable(Communes.get());
  Nav->SetLookupField("COM_CODE");
  Nav->Selected()->Add("COM_LIB\t30\tCommune");
  Nav->SetNavigator(true);
  Show();
  ASSERT_TRUE(Communes->Locate("COM_CODE", Variant("75056"), TLocateOptions{}));
  EXPECT_EQ(Nav->Text(), "Paris");
  EXPECT_EQ(Nav->LookupValue(), "75056");
  Communes->Next();
  EXPECT_EQ(Nav->Text(), Communes->FieldByName("COM_LIB")->AsString());
  // The combo's own search is no move made elsewhere: the typed text is completed, not replaced.
  Nav->ShowMatchText = true;
  ASSERT_TRUE(GiveFocus(Nav));
  Press(VK_END, true);
  TypeText("bor");
  ASSERT_TRUE(WaitFor("the completion", [&] { return Nav->Text() == "Bordeaux"; }));
  EXPECT_EQ(Nav->SelStart(), 3);
  Nav->SetNavigator(false);
  Communes->First();
  EXPECT_EQ(Nav->Text(), "Bordeaux");
}

// A calculated field with a "LookupLinks" line: the combo shows the field, finds its row through the
// linked key field and writes that key field, never the calculated field itself.
TEST_F(LookupComboTest, ACalculatedFieldWithLinksWritesTheLinkedKeyField) {
  struct TCalc : TObject {
    TDataSet* Communes = nullptr;
    void Calc(TDataSet* D) {
      Variant Name = Communes->Lookup("COM_CODE", Variant(D->FieldByName("COM")->AsString()), "COM_LIB");
      D->FieldByName("LIB_COM")->SetAsString(VarIsNull(Name) ? String() : VarToStr(Name));
    }
  } Calc;
  Calc.Communes = Communes.get();
  TSettingsDataSet Sites({{"ID", ftInteger}, {"COM", ftString, 5}});
  auto* Id = new TIntegerField(&Sites);
  Id->SetFieldName("ID");
  Id->SetDataSet(&Sites);
  auto* Com = new TStringField(&Sites);
  Com->SetFieldName("COM");
  Com->SetSize(5);
  Com->SetDataSet(&Sites);
  auto* Lib = new TStringField(&Sites);
  Lib->SetFieldName("LIB_COM");
  Lib->SetSize(50);
  Lib->SetFieldKind(fkCalculated);
  Lib->SetDataSet(&Sites);
  Sites.OnCalcFields = TDataSetNotifyEvent(&Calc, &TCalc::Calc);
  Sites.LookupFields()->Add("LIB_COM;;COMMUNE;COM_LIB");
  Sites.LookupLinks()->Add("COM;COM_CODE");
  Sites.AddRow({Variant(1), Variant("69123")});
  Sites.Open();
  TDataSource SitesSource(nullptr);
  SitesSource.SetDataSet(&Sites);
  auto* Linked = MakeCombo(10, 60);
  Linked->OnCloseUp = TNotifyCloseUpEvent(static_cast<LookupComboTest*>(this), &LookupComboTest::CloseUpLog);
  Linked->SetLookupTable(Communes.get());
  Linked->SetDataSource(&SitesSource);
  Linked->SetDataField("LIB_COM");
  EXPECT_EQ(Linked->LookupField(), "COM_CODE") << "the lookup table's member of the pair";
  ASSERT_NE(Linked->List()->DisplayField(), nullptr);
  EXPECT_EQ(Linked->List()->DisplayField()->FieldName(), "COM_LIB") << "the line's result field";
  Show();
  EXPECT_EQ(Linked->Text(), "Lyon");
  EXPECT_EQ(Linked->LookupValue(), "69123");
  // Painting a grid cell, the combo shows the field's own text: it is no key to look up.
  String Painted;
  ASSERT_TRUE(Linked->MapValueToDisplay(Lib->AsString(), Painted));
  EXPECT_EQ(Painted, "Lyon");
  ASSERT_TRUE(GiveFocus(Linked));
  PressCombo(VK_MENU, VK_DOWN);
  ASSERT_TRUE(ListOpen(Linked));
  Press(VK_DOWN);
  Press(VK_RETURN);
  ASSERT_TRUE(ListOpen(Linked, false));
  EXPECT_EQ(Com->AsString(), "13055") << "the dataset's member of the pair is written";
  EXPECT_EQ(Lib->AsString(), "Marseille") << "calculated again from it";
  EXPECT_EQ(Linked->Text(), "Marseille");
  EXPECT_EQ(CloseUps, std::vector<bool>{true});
  Sites.Post();
  EXPECT_EQ(Sites.FieldByName("COM")->AsString(), "13055");
  Linked->SetDataSource(nullptr);
}

// --- A detail lookup table ------------------------------------------------------------------------

// The communes of the zone's department only: the lookup table is a detail of the zones' data
// source, a query or an engine table reading the same SQL lines. The combo hears of a move of the
// zones before the detail reads the new department's rows, so the name is found once the detail
// has followed.
class LookupComboDetailTest : public LookupComboTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    LookupComboTest::SetUp();
    Zones = std::make_unique<TADOQuery>(nullptr);
    Zones->SetConnection(Connection.get());
    Zones->SQL()->SetText("SELECT ID, DEP, CODE FROM ZDEP ORDER BY ID");
    Zones->Open();
    ZoneSource = std::make_unique<TDataSource>(nullptr);
    ZoneSource->SetDataSet(Zones.get());
    const char* Select = "SELECT DEP, CODE, LIB FROM DCOM WHERE DEP = :DEP ORDER BY CODE";
    if (GetParam()) {
      auto Engine = std::make_unique<TqvTable>(nullptr);
      TStringList Lines;
      Lines.SetText(Select);
      Engine->SetQuery(&Lines);
      Towns = std::move(Engine);
    } else {
      auto Query = std::make_unique<TADOQuery>(nullptr);
      Query->SQL()->SetText(Select);
      Towns = std::move(Query);
    }
    Towns->SetConnection(Connection.get());
    Towns->SetLockType(ltReadOnly);
    Town = MakeCombo(10, 60);
    // Bound first: its link hears of the zones' moves before the detail's master link does.
    Town->SetDataSource(ZoneSource.get());
    Town->SetDataField("CODE");
    Towns->SetDataSource(ZoneSource.get());
    Towns->Open();
    Town->SetLookupTable(Towns.get());
    Town->SetLookupField("CODE");
    Town->Selected()->Add("LIB\t30\tCommune");
  }
  void TearDown() override {
    Town->SetLookupTable(nullptr);
    Town->SetDataSource(nullptr);
    Towns.reset();
    ZoneSource.reset();
    Zones.reset();
    LookupComboTest::TearDown();
  }
  std::unique_ptr<TADOQuery> Zones;
  std::unique_ptr<TCustomADODataSet> Towns;
  std::unique_ptr<TDataSource> ZoneSource;
  TqvDBLookupCombo* Town = nullptr;
};

INSTANTIATE_TEST_SUITE_P(QueryOrEngineTable, LookupComboDetailTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& Info) {
                           return std::string(Info.param ? "EngineTable" : "Query");
                         });

TEST_P(LookupComboDetailTest, TheNameShownIsThatOfTheCodeInTheZonesDepartment) {
  Show();
  ASSERT_EQ(Towns->DataSource(), ZoneSource.get());
  EXPECT_EQ(Town->HasDetailLookupTable(), GetParam()) << "an engine table with a master source";
  EXPECT_TRUE(Town->LookupTableIsDetail());
  struct TCase {
    int Id;
    const char* Dep;
    String Shown;
  };
  const TCase Cases[] = {
      {1, "01", "Ambérieu-en-Bugey"_a},
      {2, "13", "Aix-en-Provence"},
      {3, "02", "Abbécourt"_a},
      {4, "75", ""},  // a department without communes
      {5, "01", "Abergement-Clémenciat"_a},
      {2, "13", "Aix-en-Provence"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Id);
    ASSERT_TRUE(Zones->Locate("ID", Variant(Case.Id), TLocateOptions{}));
    EXPECT_EQ(Towns->Parameters()->ParamByName("DEP")->Value(), Variant(Case.Dep)) << "the detail has followed";
    EXPECT_EQ(Town->Text(), Case.Shown);
  }
}

TEST_P(LookupComboDetailTest, TheOpenListHoldsTheDepartmentsCommunesAndTheCodeIsWritten) {
  Show();
  ASSERT_TRUE(Zones->Locate("ID", Variant(2), TLocateOptions{}));
  ASSERT_TRUE(GiveFocus(Town));
  PressCombo(VK_MENU, VK_DOWN);
  ASSERT_TRUE(ListOpen(Town));
  EXPECT_EQ(Towns->RecordCount(), 2);
  Press(VK_DOWN);
  EXPECT_EQ(Town->Text(), "Marseille");
  Press(VK_RETURN);
  ASSERT_TRUE(ListOpen(Town, false));
  EXPECT_EQ(Zones->FieldByName("CODE")->AsString(), "055");
  EXPECT_EQ(Zones->FieldByName("DEP")->AsString(), "13") << "the master's field is not the combo's to write";
  Zones->Post();
  EXPECT_EQ(Town->Text(), "Marseille");
}

// A detail still holding another department's rows (here made so by hand) is not searched: a code
// written meanwhile never shows the name it has in that other department.
TEST_P(LookupComboDetailTest, ADetailNotYetInStepIsNotSearched) {
  Show();
  ASSERT_TRUE(Zones->Locate("ID", Variant(1), TLocateOptions{}));
  EXPECT_FALSE(Town->DetailOutOfStep());
  Zones->Edit();
  Towns->Parameters()->ParamByName("DEP")->SetValue(Variant("13"));
  Towns->Requery();
  EXPECT_TRUE(Town->DetailOutOfStep()) << "Marseille's department under a zone of the Ain";
  Zones->FieldByName("CODE")->SetAsString("001");
  EXPECT_EQ(Towns->FieldByName("DEP")->AsString(), "13") << "the detail is still out of step";
  EXPECT_NE(Town->Text(), "Aix-en-Provence");
  // The detail follows the record again: the code's name in the zone's own department.
  Towns->Parameters()->ParamByName("DEP")->SetValue(Variant("01"));
  Towns->Requery();
  EXPECT_FALSE(Town->DetailOutOfStep());
  EXPECT_EQ(Town->Text(), "Abergement-Clémenciat"_a);
  Zones->Cancel();
  // An empty detail cannot tell: it is searched, and shows nothing.
  Towns->Parameters()->ParamByName("DEP")->SetValue(Variant("99"));
  Towns->Requery();
  EXPECT_FALSE(Town->DetailOutOfStep());
  Town->RefreshLookupDisplay();
  EXPECT_EQ(Town->Text(), "");
}

// The department changed in the record: the detail reads the other department's communes, and the
// combo shows the name its code has there.
TEST_P(LookupComboDetailTest, ChangingTheDepartmentShowsTheCodesNameInTheNewOne) {
  Show();
  ASSERT_TRUE(Zones->Locate("ID", Variant(3), TLocateOptions{}));
  EXPECT_EQ(Town->Text(), "Abbécourt"_a);
  Zones->Edit();
  Zones->FieldByName("DEP")->SetAsString("13");
  EXPECT_EQ(Town->Text(), "Aix-en-Provence");
  Zones->FieldByName("DEP")->SetAsString("75");
  EXPECT_EQ(Town->Text(), "") << "no commune of that code there";
  Zones->Cancel();
  EXPECT_EQ(Town->Text(), "Abbécourt"_a);
}

// --- Inside a grid cell ----------------------------------------------------------------------------

// A grid whose COM_CODE column shows the combo over its current cell, as a "ControlType" line asks.
class LookupComboInGridTest : public LookupComboTest {
 protected:
  void SetUp() override {
    LookupComboTest::SetUp();
    Combo->SetName("CellCombo");
    Combo->ShowMatchText = true;
    Grid = new TqvDBGrid(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(10, 40, 430, 150);
    Grid->ControlType()->Add("COM_CODE;CustomEdit;CellCombo");
    Grid->SetDataSource(Source.get());
  }
  // Shows the form with the grid's first row on COM_CODE, the combo over the cell with the focus.
  testing::AssertionResult EnterCell() {
    if (!Form->Visible()) Show();
    if (!GiveFocus(Grid)) return testing::AssertionFailure() << "the grid took no focus";
    int Column = -1;
    for (int i = 0; i < Grid->GetFieldCount(); ++i)
      if (Grid->GetFields(i)->FieldName() == "COM_CODE") Column = i;
    if (Column < 0) return testing::AssertionFailure() << "no COM_CODE column";
    Grid->SetSelectedIndex(Column);
    if (!WaitFor("the combo over the cell", [&] { return Combo->Parent() == Grid && Combo->Visible(); }))
      return testing::AssertionFailure() << "no combo over the cell";
    return GiveFocus(Combo);
  }
  bool GridFocused() { return GetFocus() == Grid->Handle(); }

 public:
  // A field's check that moves on: the combo over the cell hides.
  void HideCombo(TField*) { Combo->SetVisible(false); }

 protected:
  // Clicks the middle of the cell of a field on a data row (0: the first shown).
  void ClickCell(const char* FieldName, int DataRow) {
    int Column = -1;
    for (int i = 0; i < Grid->GetFieldCount(); ++i)
      if (Grid->GetFields(i)->FieldName() == FieldName) Column = i;
    ASSERT_GE(Column, 0) << FieldName;
    TRect Cell = Grid->CellRect(Column + Grid->IndicatorOffset(), DataRow + Grid->TitleRowCount());
    ClickAt(OnScreen(Grid, (Cell.Left + Cell.Right) / 2, (Cell.Top + Cell.Bottom) / 2));
  }
  int Id() { return Query->FieldByName("ID")->AsInteger(); }
  // Notes the tops of the data cells the grid draws.
  void WatchDrawnCells() { Grid->OnDrawDataCell = TqvDrawDataCellEvent(this, &LookupComboInGridTest::CellDrawn); }
  void CellDrawn(TObject*, const TRect& Rect, TField*, TGridDrawState) { DrawnTops.push_back(Rect.Top); }
  TqvDBGrid* Grid = nullptr;
  // The tops of the data cells the grid drew.
  std::vector<int> DrawnTops;
};

// What the combo chooses in the cell is written into the field when it hands the focus back.
TEST_F(LookupComboInGridTest, AValueChosenInTheCellIsWrittenOnLeaving) {
  ASSERT_TRUE(EnterCell());
  EXPECT_EQ(Combo->DataField(), "COM_CODE");
  Press(VK_END, true);
  TypeText("mar");
  ASSERT_TRUE(WaitFor("the completion", [&] { return Combo->Text() == "Marseille"; }));
  ASSERT_TRUE(GiveFocus(Grid));
  EXPECT_EQ(Key(), "13055");
  Query->Post();
  EXPECT_EQ(FileValue(1, "COM_CODE"), "13055");

  // Alt+Down opens the list in the cell; its choice is written the same way.
  ASSERT_TRUE(EnterCell());
  PressCombo(VK_MENU, VK_DOWN);
  ASSERT_TRUE(ListOpen(Combo));
  ASSERT_TRUE(Painted(Combo->List()));
  ASSERT_TRUE(Painted(Grid));
  {
    RECT List{}, Area{};
    GetWindowRect(Combo->List()->Handle(), &List);
    GetWindowRect(Grid->Handle(), &Area);
    TPixelArea Picture = CaptureScreen(TRect(Area.left - 4, Area.top - 4, std::max(Area.right, List.right) + 4,
                                             std::max(Area.bottom, List.bottom) + 4));
    EXPECT_TRUE(WritePng(Picture, BuildPicturePath("qvdblook_in_grid_cell.png")));
  }
  Press(VK_DOWN);
  EXPECT_EQ(Combo->Text(), "Nice");
  EXPECT_EQ(Id(), 1) << "the list's keys stay with the list";
  Press(VK_RETURN);
  ASSERT_TRUE(ListOpen(Combo, false));
  EXPECT_EQ(GetFocus(), Combo->Handle());
  ASSERT_TRUE(GiveFocus(Grid));
  EXPECT_EQ(Key(), "06088");
}

// A name typed in the cell's open list with the Tab right behind it, all in the queue before the
// program takes any: the grid takes Tab from the combo through its keyboard hook, and the focus
// leaves the combo before the search the typed keys started could run. The name's row is taken
// first, as it is when the keys are typed one by one, and written into the field.
TEST_F(LookupComboInGridTest, ANameTypedAheadOfItsTabIsTakenBeforeTheCellIsLeft) {
  for (bool Ahead : {false, true}) {
    SCOPED_TRACE(Ahead ? "typed ahead" : "one by one");
    ASSERT_TRUE(EnterCell());
    PressCombo(VK_MENU, VK_DOWN);
    ASSERT_TRUE(ListOpen(Combo));
    std::vector<INPUT> Keys;
    for (WORD Key : {WORD('L'), WORD('I'), WORD('L'), WORD(VK_TAB)}) {
      if (!Ahead) {
        Press(Key);
        ASSERT_TRUE(WaitFor("the search", [&] { return !Combo->SearchPending(); }));
        continue;
      }
      Keys.push_back(KeyInput(Key, false));
      Keys.push_back(KeyInput(Key, true));
    }
    if (Ahead) SendKeys(Keys, VK_TAB);
    ASSERT_TRUE(WaitFor("the cell left", [&] { return GridFocused() && !Combo->ListVisible(); }));
    EXPECT_EQ(Key(), "59350");
    Query->Cancel();
    PumpPending();
  }
}

// A combo hidden with its cell while its list closes (the field's check, run by the value the
// close-up writes, moves on to another cell): the list leaves the screen, and stays off it when its
// rows are read again. The control tree shows nothing of a hidden combo, and the list stayed on the
// screen over every page; the grid's paint lock, which hides and shows its window while the rows
// are read, brought it back once hidden. A click where it was chooses nothing.
TEST_F(LookupComboInGridTest, AListClosedAsItsComboHidesLeavesTheScreen) {
  ASSERT_TRUE(EnterCell());
  Query->FieldByName("COM_CODE")->OnChange = TFieldNotifyEvent(static_cast<LookupComboInGridTest*>(this), &LookupComboInGridTest::HideCombo);
  PressCombo(VK_MENU, VK_DOWN);
  ASSERT_TRUE(ListOpen(Combo));
  TRect Where = Combo->List()->BoundsRect();
  Press(VK_DOWN);
  Press(VK_RETURN);
  ASSERT_TRUE(WaitFor("the list closed, its combo hidden", [&] { return !Combo->ListVisible() && !Combo->Visible(); }));
  PumpPending();
  EXPECT_FALSE(IsWindowVisible(Combo->List()->Handle()));
  Communes->Last();
  Communes->First();
  PumpPending();
  EXPECT_FALSE(IsWindowVisible(Combo->List()->Handle()));
  const String Chosen = Key();
  ClickAt(TPoint((Where.Left + Where.Right) / 2, Where.Bottom - 6));
  PumpPending();
  EXPECT_FALSE(IsWindowVisible(Combo->List()->Handle()));
  EXPECT_EQ(Key(), Chosen);
  Query->FieldByName("COM_CODE")->OnChange = TFieldNotifyEvent();
}

// With its list closed and nothing typed, the combo hands the grid the keys that move between
// records and Escape.
TEST_F(LookupComboInGridTest, TheKeysThatMoveBetweenRecordsGoToTheGrid) {
  struct TCase {
    const char* Name;
    WORD Key;
    int Row;  // the record the grid then stands on
  };
  const TCase Cases[] = {
      {"Down", VK_DOWN, 2},
      {"Up", VK_UP, 1},
      {"Page Down", VK_NEXT, 2},
      {"Page Up", VK_PRIOR, 1},
      {"Escape", VK_ESCAPE, 1},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    ASSERT_TRUE(EnterCell());
    Press(Case.Key);
    ASSERT_TRUE(WaitFor("the grid focused", [&] { return GridFocused(); }));
    EXPECT_EQ(Id(), Case.Row);
    EXPECT_FALSE(Combo->ListVisible());
  }
}

// The grid's own scroll bar pressed while the list of the cell's combo is open (on the second
// row): the list is set aside, the keyboard stays in the combo and the grid moves no record; Tab
// then writes the row the list highlighted into that record. The bar took the keyboard and moved
// the grid to the first row; and Tab over the list set aside closed it unchosen as its own write
// came back to it, again and again, until the stack ran out.
TEST_F(LookupComboInGridTest, TheGridsScrollBarMovesNoRowWhileItsListIsOpen) {
  ASSERT_TRUE(EnterCell());
  Query->Next();
  ASSERT_EQ(Id(), 2);
  ASSERT_TRUE(WaitFor("the combo over the second row", [&] { return Combo->Visible() && Combo->Focused(); }));
  PressCombo(VK_MENU, VK_DOWN);
  ASSERT_TRUE(ListOpen(Combo));
  Press(VK_END, true);
  TypeText("lil");
  ASSERT_TRUE(WaitFor("the search", [&] { return !Combo->SearchPending() && Combo->LookupValue() == "59350"; }));
  // The arrow at the head of the grid's vertical scroll bar, above the list.
  SCROLLBARINFO Bar{};
  Bar.cbSize = sizeof(Bar);
  ASSERT_TRUE(GetScrollBarInfo(Grid->Handle(), OBJID_VSCROLL, &Bar));
  ClickAt(TPoint((Bar.rcScrollBar.left + Bar.rcScrollBar.right) / 2,
                 Bar.rcScrollBar.top + GetSystemMetrics(SM_CYVSCROLL) / 2));
  ASSERT_TRUE(WaitFor("the list set aside", [&] { return DropDownLists::IsAside(Combo); }));
  EXPECT_EQ(Id(), 2);
  EXPECT_EQ(GetFocus(), Combo->Handle());
  Press(VK_TAB);
  ASSERT_TRUE(WaitFor("the cell left", [&] { return GridFocused() && !DropDownLists::IsOpen(Combo); }));
  EXPECT_EQ(Id(), 2);
  EXPECT_EQ(Key(), "59350");
  Query->Cancel();
}

// Escape in the cell with its list closed gives the value the cell had back and the focus to the
// grid: the cell's editing ends as with the grid's own Escape, and nothing typed is written. With
// the list open, Escape only closes the list: the focus stays in the cell.
TEST_F(LookupComboInGridTest, EscapeWithTheListClosedEndsTheCellsEditing) {
  for (bool OpenList : {false, true}) {
    SCOPED_TRACE(OpenList ? "list open" : "list closed");
    ASSERT_TRUE(EnterCell());
    ASSERT_EQ(Id(), 1);
    Press(VK_END, true);
    TypeText("mar");
    ASSERT_TRUE(WaitFor("the completion", [&] { return Combo->Text() == "Marseille"; }));
    if (OpenList) {
      PressKey(VK_F4);
      ASSERT_TRUE(ListOpen(Combo));
    }
    Press(VK_ESCAPE);
    ASSERT_TRUE(ListOpen(Combo, false));
    EXPECT_EQ(Combo->LookupValue(), "01002") << "the typed text undone";
    if (OpenList) {
      EXPECT_EQ(GetFocus(), Combo->Handle()) << "the focus stays in the cell";
      EXPECT_EQ(Combo->Text(), "L'Abergement-de-Varey");
    } else {
      ASSERT_TRUE(WaitFor("the grid focused", [&] { return GridFocused(); }));
      EXPECT_FALSE(Query->Modified()) << "nothing written into the record";
    }
    EXPECT_EQ(Key(), "01002");
    ASSERT_TRUE(GiveFocus(Other));
    if (Query->State() != dsBrowse) Query->Post();
    EXPECT_EQ(FileValue(1, "COM_CODE"), "01002");
  }
}

// --- AutoDropDown and the hot look --------------------------------------------------------------

// With AutoDropDown a typed letter opens the list on the first row that begins with the text, even
// in a combo that takes no free text; Enter takes that row.
TEST_F(LookupComboTest, AutoDropDownOpensTheListOnTheTypedText) {
  Combo->AutoDropDown = true;
  Combo->SetStyle(csDropDownList);
  Show();
  ASSERT_TRUE(GiveFocus(Combo));
  Press(VK_END, true);
  TypeText("bo");
  ASSERT_TRUE(ListOpen(Combo));
  ASSERT_TRUE(WaitFor("the search", [&] { return !Combo->SearchTimer()->Enabled() && Combo->DisplayValue() == "Bordeaux"; }));
  EXPECT_EQ(Communes->FieldByName("COM_CODE")->AsString(), "33063");
  Press(VK_RETURN);
  ASSERT_TRUE(ListOpen(Combo, false));
  EXPECT_EQ(Combo->Text(), "Bordeaux");
  LeaveAndPost();
  EXPECT_EQ(FileValue(1, "COM_CODE"), "33063");
}

// With a frame that shows its focused look under the mouse, the pointer over the unfocused combo
// draws the focus frame and leaving it takes it away; OnMouseEnter and OnMouseLeave say so.
TEST_F(LookupComboTest, ThePointerOverTheComboDrawsItsFocusFrame) {
  Combo->Frame()->SetEnabled(true);
  Combo->Frame()->MouseEnterSameAsFocus = true;
  std::vector<String> Events;
  struct TLog : TObject {
    std::vector<String>* Events;
    void Enter(TObject*) { Events->push_back("enter"); }
    void Leave(TObject*) { Events->push_back("leave"); }
  } Log;
  Log.Events = &Events;
  Combo->OnMouseEnter = TNotifyEvent(&Log, &TLog::Enter);
  Combo->OnMouseLeave = TNotifyEvent(&Log, &TLog::Leave);
  Show();
  ASSERT_TRUE(GiveFocus(Other));
  MoveMouseTo(OnScreen(Other, 5, 5));
  ASSERT_TRUE(Painted(Form.get()));
  // The colour the focus frame's top edge has: what the same edge draws on a bitmap.
  int W = Combo->ClientWidth(), H = Combo->ClientHeight();
  TGdiObject<HBITMAP> Bitmap(CreateCompatibleBitmap(TWindowDC(nullptr), W, H));
  TBitmapDC Memory(Bitmap);
  RECT Whole{0, 0, W, H};
  FillRect(Memory, &Whole, GetSysColorBrush(COLOR_WINDOW));
  DrawEdge(Memory, &Whole, EDGE_SUNKEN, BF_RECT | BF_MONO);
  COLORREF Edge = GetPixel(Memory, W / 3, 0);
  ASSERT_NE(Edge, GetSysColor(COLOR_WINDOW));
  EXPECT_NE(PixelOf(Combo, W / 3, 0), Edge) << "unfocused: no top edge";

  MoveMouseTo(OnScreen(Combo, W / 3, H / 2));
  ASSERT_TRUE(IdleUntil("the pointer entered", [&] { return !Events.empty(); }));
  EXPECT_EQ(Events, std::vector<String>{"enter"});
  EXPECT_EQ(PixelOf(Combo, W / 3, 0), Edge) << "the focus frame's top edge";

  MoveMouseTo(OnScreen(Other, 5, 5));
  ASSERT_TRUE(IdleUntil("the pointer left", [&] { return Events.size() == 2; }));
  EXPECT_EQ(Events.back(), "leave");
  ASSERT_TRUE(Painted(Combo));
  EXPECT_NE(PixelOf(Combo, W / 3, 0), Edge) << "the unfocused look again";
}

// A transparent button shows its combo's parent through it: the parent draws that area again as
// soon as the button is pressed (not only once it is let go).
TEST_F(LookupComboTest, ATransparentButtonHasItsParentDrawnBehindItWhenPressed) {
  Combo->ButtonEffects()->SetTransparent(true);
  struct TPaints : TObject {
    int Count = 0;
    void Painted(TObject*) { ++Count; }
  } Paints;
  Form->OnPaint = TNotifyEvent(&Paints, &TPaints::Painted);
  Show();
  ASSERT_TRUE(GiveFocus(Other));
  TBtnWinControl* Holder = Combo->ButtonHolder();
  TPoint Middle = OnScreen(Holder, Holder->ClientWidth() / 2, Holder->ClientHeight() / 2);
  MoveMouseTo(Middle);
  ASSERT_TRUE(Painted(Form.get()));
  int Before = Paints.Count;
  PressButton(Middle);
  EXPECT_TRUE(IdleUntil("the parent drawn behind the pressed button", [&] { return Paints.Count > Before; }));
  ReleaseButton(OnScreen(Other, 5, 5));
  ASSERT_TRUE(ListOpen(Combo, false));
  Form->OnPaint = TNotifyEvent();
}

// A flat button of an unfocused combo takes the combo's edge only while it is pressed (sunken
// then): the pointer over it leaves it flat, without the raised edge.
TEST_F(LookupComboTest, AFlatButtonTakesTheCombosEdgeOnlyWhilePressed) {
  Combo->ButtonEffects()->SetFlat(true);
  Show();
  ASSERT_TRUE(GiveFocus(Other));
  MoveMouseTo(OnScreen(Other, 5, 5));
  TBtnWinControl* Holder = Combo->ButtonHolder();
  int W = Holder->ClientWidth(), H = Holder->ClientHeight();
  // The colour an edge gives a pixel In from the bottom right corner (0: the corner).
  auto EdgeColour = [&](UINT Edge, int In) {
    TGdiObject<HBITMAP> Bitmap(CreateCompatibleBitmap(TWindowDC(nullptr), W, H));
    TBitmapDC Memory(Bitmap);
    RECT Whole{0, 0, W, H};
    FillRect(Memory, &Whole, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(Memory, &Whole, Edge, BF_RECT);
    return GetPixel(Memory, W - 1 - In, H - 1 - In);
  };
  // The combo's raised edge darkens the corner, which the button's own hot edge leaves lighter;
  // its sunken edge lights the pixel inside the corner, which the button's own pressed edge leaves
  // as the face.
  COLORREF Raised = EdgeColour(EDGE_RAISED, 0);
  ASSERT_NE(Raised, EdgeColour(BDR_RAISEDINNER, 0));
  COLORREF Sunken = EdgeColour(EDGE_SUNKEN, 1);
  ASSERT_NE(Sunken, EdgeColour(BDR_SUNKENOUTER, 1));
  ASSERT_TRUE(Painted(Combo));
  EXPECT_NE(PixelOf(Holder, W - 1, H - 1), Raised) << "flat at rest";
  MoveMouseTo(OnScreen(Holder, W / 2, H / 2));
  ASSERT_TRUE(IdleUntil("the pointer over the button", [&] { return Combo->Button()->MouseInControl(); }));
  ASSERT_TRUE(Painted(Combo));
  EXPECT_NE(PixelOf(Holder, W - 1, H - 1), Raised) << "the pointer over it";
  // Held down, then let go outside it: pressed, and no click.
  PressButton(OnScreen(Holder, W / 2, H / 2));
  ASSERT_TRUE(IdleUntil("the button pressed", [&] { return Combo->Button()->State() == bsDown; }));
  ASSERT_TRUE(Painted(Combo));
  EXPECT_EQ(PixelOf(Holder, W - 2, H - 2), Sunken) << "pressed";
  ReleaseButton(OnScreen(Other, 5, 5));
  ASSERT_TRUE(ListOpen(Combo, false));
}

// The drop-down grid takes the combo's grid options each time it opens; a list too narrow for its
// columns scrolls sideways and grows by the scroll bar's height, so that it still shows its rows.
TEST_F(LookupComboTest, TheListTakesTheGridOptionsAndScrollsSidewaysWhenTooNarrow) {
  Combo->SetOptions({loTitles});
  Combo->GridOptions()->Color = TColor(0xE0FFFF);
  Combo->GridOptions()->TitleLines = 2;
  Combo->GridOptions()->TitleAlignment = taCenter;
  Show();
  ASSERT_TRUE(GiveFocus(Combo));
  PressKey(VK_F4);
  ASSERT_TRUE(ListOpen(Combo));
  TqvPopupGrid* List = Combo->List();
  EXPECT_EQ(List->Color(), TColor(0xE0FFFF));
  EXPECT_EQ(List->TitleLines(), 2);
  EXPECT_EQ(List->TitleAlignment(), taCenter);
  int Row = List->DefaultRowHeight();
  EXPECT_EQ(List->Height(), (2 + 8) * Row + 3 + 2) << "two title lines and eight rows";
  EXPECT_EQ(GetWindowLongA(List->Handle(), GWL_STYLE) & WS_HSCROLL, 0) << "every column fits";
  Press(VK_ESCAPE);
  ASSERT_TRUE(ListOpen(Combo, false));

  Combo->DropDownWidth = 100;
  PressKey(VK_F4);
  ASSERT_TRUE(ListOpen(Combo));
  EXPECT_EQ(List->Width(), Combo->Width() - 4) << "never narrower than the combo less 4 pixels";
  EXPECT_TRUE(List->ShowHorzScrollBar());
  EXPECT_NE(GetWindowLongA(List->Handle(), GWL_STYLE) & WS_HSCROLL, 0);
  EXPECT_EQ(List->Height(), GetSystemMetrics(SM_CYHSCROLL) + (2 + 8) * Row + 5);
  EXPECT_GE(List->VisibleRowCount(), 8) << "the rows are not hidden by the scroll bar";
  ASSERT_TRUE(Painted(List));
  RECT Shown{}, Edit{};
  GetWindowRect(List->Handle(), &Shown);
  GetWindowRect(Combo->Handle(), &Edit);
  TPixelArea Picture = CaptureScreen(TRect(Edit.left - 10, Edit.top - 10, Shown.right + 10, Shown.bottom + 10));
  EXPECT_TRUE(WritePng(Picture, BuildPicturePath("qvdblook_list_sideways.png")));
  Press(VK_ESCAPE);
  ASSERT_TRUE(ListOpen(Combo, false));
}

// The list's size rules: DropDownCount 0 counts as one row; a combo 20 pixels wide or narrower
// never opens its list; without a lookup table a warning says so and nothing opens.
TEST_F(LookupComboTest, TheListOpensOnlyWhenItCanShowSomething) {
  Show();
  ASSERT_TRUE(GiveFocus(Combo));
  Combo->DropDownCount = 0;
  PressKey(VK_F4);
  ASSERT_TRUE(ListOpen(Combo));
  EXPECT_EQ(Combo->List()->Height(), Combo->List()->DefaultRowHeight() + 2) << "one row";
  Press(VK_ESCAPE);
  ASSERT_TRUE(ListOpen(Combo, false));

  Combo->SetWidth(20);
  Combo->DropDown();
  EXPECT_FALSE(Combo->ListVisible());
  EXPECT_FALSE(DropDownLists::IsOpen(Combo));
  Combo->SetWidth(200);

  auto* Bare = MakeCombo(10, 120);
  Script.Push(mrOk);
  Bare->DropDown();
  ASSERT_EQ(Script.Asked.size(), 1u);
  EXPECT_EQ(Script.Asked[0].Text, "No lookup table specified!");
  EXPECT_FALSE(Bare->ListVisible());
  EXPECT_FALSE(DropDownLists::IsOpen(Bare));
}

// A style set at run time changes no text; the next key follows it.
TEST_F(LookupComboTest, AStyleSetAtRunTimeChangesNoTextAndRulesTheNextKey) {
  Show();
  ASSERT_TRUE(GiveFocus(Combo));
  Combo->SetStyle(csDropDownList);
  EXPECT_EQ(Combo->Text(), "L'Abergement-de-Varey");
  Press(VK_END, true);
  TypeText("x");
  ASSERT_TRUE(ListOpen(Combo)) << "a closed drop-down list searches a key in its list";
  Press(VK_ESCAPE);
  ASSERT_TRUE(ListOpen(Combo, false));
  EXPECT_EQ(Combo->Text(), "L'Abergement-de-Varey");
  Combo->SetStyle(csDropDown);
  Press(VK_END);
  TypeText("x");
  EXPECT_EQ(Combo->Text(), "L'Abergement-de-Vareyx");
  Press(VK_ESCAPE);
  EXPECT_EQ(Combo->Text(), "L'Abergement-de-Varey");
}

// The combo publishes its list's control-kind lines and an image list, which the list takes when
// it drops down; an image list freed is let go of.
TEST_F(LookupComboTest, TheControlTypeLinesAndTheImageListGoToTheList) {
  const TPropInfo* Lines = GetPropInfo(Combo, "ControlType");
  const TPropInfo* Images = GetPropInfo(Combo, "ImageList");
  ASSERT_NE(Lines, nullptr);
  ASSERT_NE(Images, nullptr);
  TStringList Kinds;
  Kinds.Add("NOT_SHOWN;CheckBox;1;0");
  SetObjectProp(Combo, Lines, &Kinds);
  EXPECT_EQ(Combo->List()->ControlType()->Text(), Kinds.Text());
  auto* Pictures = new TImageList(Form.get());
  SetObjectProp(Combo, Images, Pictures);
  EXPECT_EQ(GetObjectProp(Combo, Images), Pictures);
  Show();
  ASSERT_TRUE(GiveFocus(Combo));
  PressCombo(VK_MENU, VK_DOWN);
  ASSERT_TRUE(ListOpen(Combo));
  EXPECT_EQ(Combo->List()->ImageList(), Pictures);
  Press(VK_ESCAPE);
  ASSERT_TRUE(ListOpen(Combo, false));
  delete Pictures;
  EXPECT_EQ(GetObjectProp(Combo, Images), nullptr);
}

// A combo painting a grid cell shows the display value of the cell's key, found without moving
// the lookup table.
TEST_F(LookupComboTest, TheDisplayValueOfAKeyIsFoundWithoutMovingTheTable) {
  Show();
  Communes->First();
  String Shown;
  ASSERT_TRUE(Combo->MapValueToDisplay("13055", Shown));
  EXPECT_EQ(Shown, "Marseille");
  ASSERT_TRUE(Combo->MapValueToDisplay("99999", Shown));
  EXPECT_EQ(Shown, "");
  EXPECT_EQ(Communes->FieldByName("COM_LIB")->AsString(), "Abbécourt"_a);
}

// A value sought by value: with the strings component's UseLocateMethodForSearch, through the
// lookup table's Locate from its first row (without case unless case counts), so that the row
// found is the first that holds it; without it, through the record search, which keeps the
// current row when it holds the value already.
TEST_F(LookupComboTest, AValueIsSoughtByLocateFromTheFirstRowWhenTheSettingsSaySo) {
  auto Initials = OpenReadOnlyQuery("SELECT COM_CODE, SUBSTR(COM_LIB, 1, 1) AS INITIALE FROM COMMUNE ORDER BY COM_CODE");
  TqvDBLookupCombo* C = MakeCombo(10, 60);
  C->SetLookupTable(Initials.get());
  C->SetLookupField("COM_CODE");
  C->Selected()->Add("INITIALE\t1\tInitiale");
  bool Saved = qvIntl->UseLocateMethodForSearch;
  TScopeGuard Restore([&] { qvIntl->UseLocateMethodForSearch = Saved; });
  struct TCase {
    bool UseLocate;
    int MatchKind;
    const char* Key;
  };
  // 01001 "A", 01002 "L", 01004 "A": the search starts on 01004.
  const TCase Cases[] = {{true, 0, "01001"}, {true, 1, "01001"}, {false, 0, "01004"}, {false, 1, "01004"}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(std::string(Case.UseLocate ? "Locate" : "record search") + (Case.MatchKind ? ", start" : ", whole"));
    qvIntl->UseLocateMethodForSearch = Case.UseLocate;
    ASSERT_TRUE(Initials->Locate("COM_CODE", Variant("01004"), TLocateOptions{}));
    EXPECT_TRUE(C->FindLookupValue("a", "INITIALE", false, false, Case.MatchKind));
    EXPECT_EQ(Initials->FieldByName("COM_CODE")->AsString(), Case.Key);
  }
  C->SetLookupTable(nullptr);
}

// An engine lookup table without an active index is sought by value with its find counter raised,
// so that its own reactions to a moved row stay quiet.
TEST_F(LookupComboTest, AnEngineTableIsSoughtByValueWithItsFindCounterRaised) {
  TqvTable Engine(nullptr);
  Engine.SetConnection(Connection.get());
  Engine.SetTableName("DCOMMUNE");
  Engine.Open();
  Combo->SetLookupTable(&Engine);
  // Unbound whatever ends the test: the table goes with this scope.
  TScopeGuard Unbound([&] { Combo->SetLookupTable(nullptr); });
  ASSERT_TRUE(Combo->UsesFieldSearch());
  struct TCounterWatch : TObject {
    int Seen = 0;
    void AfterScroll(TDataSet* Set) { Seen = std::max(Seen, static_cast<TqvTable*>(Set)->InFindRecordCount); }
  } Watch;
  Engine.AfterScroll = TDataSetNotifyEvent(&Watch, &TCounterWatch::AfterScroll);
  EXPECT_TRUE(Combo->FindLookupValue("Mars", "COM_LIB", false, false, 1));
  EXPECT_EQ(Engine.FieldByName("COM_CODE")->AsString(), "13055");
  EXPECT_EQ(Watch.Seen, 1);
  EXPECT_EQ(Engine.InFindRecordCount, 0);
  Engine.AfterScroll = TDataSetNotifyEvent();
}

// --- The list open in the program -------------------------------------------------------------

// Freeing a combo lets go only of its own list: the other's open list is still watched, and a press
// outside sets it aside; freeing the combo whose list is open leaves no list open.
TEST_F(LookupComboTest, FreeingAComboLeavesTheOtherOpenListWatched) {
  for (bool OpenFirstFreed : {false, true}) {
    SCOPED_TRACE(OpenFirstFreed ? "the combo with the open list freed first" : "the other combo freed first");
    auto* A = MakeCombo(220, 10);
    A->SetLookupTable(Communes.get());
    A->SetLookupField("COM_CODE");
    auto* B = MakeCombo(220, 40);
    B->SetLookupTable(Communes.get());
    B->SetLookupField("COM_CODE");
    Show();
    ASSERT_TRUE(GiveFocus(A));
    A->DropDown();
    ASSERT_TRUE(ListOpen(A));
    if (OpenFirstFreed) {
      delete A;
      EXPECT_FALSE(DropDownLists::IsOpen(A));
      delete B;
      ClickAt(OnScreen(Form.get(), 300, 200));
      PumpPending();
    } else {
      delete B;
      EXPECT_TRUE(DropDownLists::IsOpen(A));
      ClickAt(OnScreen(Form.get(), 300, 200));
      EXPECT_TRUE(WaitFor("the list set aside", [&] { return A->ListAside(); }));
      delete A;
      EXPECT_FALSE(DropDownLists::IsOpen(A));
    }
    PumpPending();
  }
}

TEST_F(LookupComboTest, ThePictureOfTheOpenList) {
  Combo->SetOptions({loColLines, loRowLines, loTitles});
  Show();
  ASSERT_TRUE(GiveFocus(Combo));
  PressCombo(VK_MENU, VK_DOWN);
  ASSERT_TRUE(ListOpen(Combo));
  ASSERT_TRUE(Painted(Combo->List()));
  RECT List{}, Edit{};
  GetWindowRect(Combo->List()->Handle(), &List);
  GetWindowRect(Combo->Handle(), &Edit);
  TPixelArea Picture = CaptureScreen(TRect(Edit.left - 10, Edit.top - 10, List.right + 10, List.bottom + 10));
  EXPECT_TRUE(WritePng(Picture, BuildPicturePath("qvdblook_list_open.png")));
  // The record's row is drawn highlighted, and only it.
  int Current = Combo->List()->Row();
  ASSERT_EQ(Combo->List()->DataLink()->ActiveRecord() + 1, Current);
  TPoint Chosen = ListRowPoint(Combo, Current - Combo->List()->TitleRowCount());
  TPoint Other = ListRowPoint(Combo, Current == 1 ? 1 : Current - 2);
  TWindowDC Screen;
  EXPECT_EQ(GetPixel(Screen, Chosen.X, Chosen.Y), ColorToRGB(clHighlight));
  EXPECT_EQ(GetPixel(Screen, Other.X, Other.Y), ColorToRGB(clWindow));
  Press(VK_ESCAPE);
}

// Borderless, the combo's text starts a pixel in from its top left; over a grid's cell it keeps
// the grid's margins, two pixels, one from the top in a grid that draws no row lines. The text
// stops two pixels before the button.
TEST_F(LookupComboTest, TheTextRectangleOfABorderlessCombo) {
  auto* Lined = new TqvDBGrid(Form.get());
  Lined->SetParent(Form.get());
  Lined->SetBounds(10, 40, 430, 60);
  auto* Unlined = new TqvDBGrid(Form.get());
  Unlined->SetParent(Form.get());
  Unlined->SetBounds(10, 110, 430, 60);
  Unlined->SetOptions((Unlined->Options() >> dgRowLines) << dgRowLinesDisableFixed);
  struct TCase {
    const char* Name;
    TWinControl* Parent;
    int Left, Top;
  };
  const TCase Cases[] = {
      {"on the form", nullptr, 1, 1},
      {"in a grid with row lines", Lined, 2, 2},
      {"in a grid without row lines", Unlined, 2, 1},
  };
  std::vector<TqvDBLookupCombo*> Combos;
  for (const TCase& Case : Cases) {
    TqvDBLookupCombo* C = Case.Parent != nullptr ? MakeCombo(5, 20, Case.Parent) : MakeCombo(10, 180);
    C->SetBorderStyle(bsNone);
    Combos.push_back(C);
  }
  Show();
  for (std::size_t i = 0; i < Combos.size(); ++i) {
    SCOPED_TRACE(Cases[i].Name);
    TqvDBLookupCombo* C = Combos[i];
    ASSERT_TRUE(StyleOf(C) & ES_MULTILINE);
    RECT Format{};
    SendMessageA(C->Handle(), EM_GETRECT, 0, LPARAM(&Format));
    EXPECT_EQ(Format.left, Cases[i].Left);
    EXPECT_EQ(Format.top, Cases[i].Top);
    EXPECT_EQ(Format.right, C->ButtonHolder()->Left() - 2);
  }
}

// --- Right to left --------------------------------------------------------------------------------

// Right to left, the combo's window is multi-line and right-aligned: a choice it only shows is
// drawn from the right before the button, which stays at the right edge, and so is a text typed
// into it; F4 opens the list, and Enter takes its row and adds no line.
TEST_F(LookupComboTest, RightToLeftTheTextStandsBeforeTheButtonAtTheRightEdge) {
  Combo->SetBiDiMode(bdRightToLeft);
  Combo->SetStyle(csDropDownList);
  Combo->ShowMatchText = true;
  Show();
  ASSERT_TRUE(GiveFocus(Other));
  EXPECT_TRUE(StyleOf(Combo) & ES_MULTILINE);
  EXPECT_TRUE(ExStyleOf(Combo) & WS_EX_RIGHT);
  TBtnWinControl* Holder = Combo->ButtonHolder();
  EXPECT_EQ(Holder->Left() + Holder->Width(), Combo->ClientWidth()) << "the button at the right edge";
  const String Shown = "L'Abergement-de-Varey";
  ASSERT_EQ(Combo->Text(), Shown);
  ASSERT_TRUE(Painted(Combo));
  EXPECT_TRUE(ShowsText(Combo, StripEndingAt(Combo, Holder->Left(), Shown), Shown, Combo->Font(), clWindowText,
                        clWindow));
  WritePng(CaptureArea(Form.get(), Bounds(0, 0, 220, 40)), BuildPicturePath("rtl_lookup.png"));

  Combo->SetStyle(csDropDown);
  ASSERT_TRUE(GiveFocus(Combo));
  Press(VK_END, true);
  TypeText("mar");
  ASSERT_TRUE(WaitFor("the completion", [&] { return Combo->Text() == "Marseille"; }));
  Press(VK_END);
  HideCaret(Combo->Handle());
  ASSERT_TRUE(Painted(Combo));
  EXPECT_TRUE(ShowsText(Combo, StripEndingAt(Combo, Holder->Left(), "Marseille"), "Marseille", Combo->Font(),
                        clWindowText, clWindow));
  Press(VK_F4);
  ASSERT_TRUE(ListOpen(Combo));
  Press(VK_DOWN);
  Press(VK_RETURN);
  ASSERT_TRUE(ListOpen(Combo, false));
  EXPECT_EQ(Combo->Text(), "Nice");
  EXPECT_EQ(SendMessageA(Combo->Handle(), EM_GETLINECOUNT, 0, 0), 1);
  LeaveAndPost();
  EXPECT_EQ(FileValue(1, "COM_CODE"), "06088");
}

// Right to left, a choice the combo only shows reads right to left: the full stop that ends it
// stands at its left, where a left-to-right text that begins with it has it.
TEST_F(LookupComboTest, RightToLeftAShownChoiceReadsRightToLeft) {
  std::unique_ptr<TADOQuery> Dotted = OpenReadOnlyQuery("SELECT COM_CODE, COM_LIB || '.' AS COM_LIB FROM COMMUNE");
  Combo->SetLookupTable(Dotted.get());
  Combo->SetBiDiMode(bdRightToLeft);
  Combo->SetStyle(csDropDownList);
  Show();
  ASSERT_TRUE(GiveFocus(Other));
  ASSERT_EQ(Combo->Text(), "L'Abergement-de-Varey.");
  ASSERT_TRUE(Painted(Combo));
  const String Read = ".L'Abergement-de-Varey";
  EXPECT_TRUE(ShowsText(Combo, StripEndingAt(Combo, Combo->ButtonHolder()->Left(), Read), Read, Combo->Font(),
                        clWindowText, clWindow));
  delete Combo;
  Combo = nullptr;
}

// Right to left, the open list has its scroll bar at its left, as a right-to-left grid has; a
// click on a row takes it.
TEST_F(LookupComboTest, RightToLeftTheListHasItsScrollBarAtTheLeft) {
  Combo->SetBiDiMode(bdRightToLeft);
  Show();
  ASSERT_TRUE(GiveFocus(Combo));
  Press(VK_F4);
  ASSERT_TRUE(ListOpen(Combo));
  TqvPopupGrid* List = Combo->List();
  ASSERT_TRUE(Painted(List));
  EXPECT_TRUE(List->UseRightToLeftAlignment());
  EXPECT_TRUE(ExStyleOf(List) & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(ExStyleOf(List) & WS_EX_LEFTSCROLLBAR);
  ASSERT_TRUE(StyleOf(List) & WS_VSCROLL) << "more rows than the list shows";
  WINDOWINFO Info{};
  Info.cbSize = sizeof(Info);
  ASSERT_TRUE(GetWindowInfo(List->Handle(), &Info));
  int Bar = GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_GE(Info.rcClient.left - Info.rcWindow.left, Bar) << "the scroll bar at the left";
  EXPECT_LT(Info.rcWindow.right - Info.rcClient.right, Bar) << "nothing as wide at the right";
  {
    RECT Edit{};
    GetWindowRect(Combo->Handle(), &Edit);
    EXPECT_TRUE(WritePng(CaptureScreen(TRect(std::min(Edit.left, Info.rcWindow.left) - 4, Edit.top - 4,
                                             std::max(Edit.right, Info.rcWindow.right) + 4, Info.rcWindow.bottom + 4)),
                         BuildPicturePath("rtl_lookup_list.png")));
  }
  // The row after the record's (L'Abergement-de-Varey).
  ClickAt(ListRowPoint(Combo, List->DataLink()->ActiveRecord() + 1));
  ASSERT_TRUE(ListOpen(Combo, false));
  EXPECT_EQ(Combo->Text(), "Lille");
}

// A right-to-left grid lays the combo over its cell out right to left too; Escape with the list
// open closes the list, keeps the focus in the cell, and the grid draws its current row again.
TEST_F(LookupComboInGridTest, RightToLeftEscapeDrawsTheGridsCurrentRowAgain) {
  Grid->SetBiDiMode(bdRightToLeft);
  WatchDrawnCells();
  ASSERT_TRUE(EnterCell());
  EXPECT_TRUE(Combo->UseRightToLeftAlignment());
  EXPECT_TRUE(StyleOf(Combo) & ES_MULTILINE);
  EXPECT_TRUE(ExStyleOf(Combo) & WS_EX_RIGHT);
  Press(VK_F4);
  ASSERT_TRUE(ListOpen(Combo));
  ASSERT_TRUE(Painted(Grid));
  DrawnTops.clear();
  Press(VK_ESCAPE);
  ASSERT_TRUE(ListOpen(Combo, false));
  int Top = Grid->CellRect(Grid->Col(), Grid->Row()).Top;
  EXPECT_TRUE(WaitFor("the current row drawn", [&] {
    return std::find(DrawnTops.begin(), DrawnTops.end(), Top) != DrawnTops.end();
  }));
  EXPECT_EQ(GetFocus(), Combo->Handle()) << "the focus stays in the cell";
  EXPECT_EQ(Combo->Text(), "L'Abergement-de-Varey");
}

// A list asked for while the combo cannot take the focus (its cell left for another control) waits
// for nothing once the operator has gone on: moving to another row or cell of the grid and back
// shows the combo in its cell without its list.
TEST_F(LookupComboInGridTest, AListAskedForWhileTheCellWasLeftDoesNotOpenLater) {
  struct TMove {
    const char* Name;
    const char* Away;    // the field of the cell clicked first
    int AwayRow;
    WORD Back;           // the key that comes back to the first row's COM_CODE
  };
  const TMove Moves[] = {
      {"another row", "COM_CODE", 1, VK_UP},
      {"another cell", "ID", 0, VK_RIGHT},
  };
  for (const TMove& Move : Moves) {
    SCOPED_TRACE(Move.Name);
    ASSERT_TRUE(EnterCell());
    ASSERT_EQ(Id(), 1);
    ASSERT_TRUE(GiveFocus(Other));
    ASSERT_TRUE(WaitFor("the combo hidden with its cell", [&] { return !Combo->Visible(); }));
    Combo->DropDown();
    EXPECT_FALSE(Combo->ListVisible());
    ASSERT_NO_FATAL_FAILURE(ClickCell(Move.Away, Move.AwayRow));
    ASSERT_TRUE(WaitFor("the cell clicked", [&] {
      return Grid->SelectedField() != nullptr && Grid->SelectedField()->FieldName() == Move.Away &&
             Id() == Move.AwayRow + 1;
    }));
    PumpPending();
    EXPECT_FALSE(Combo->ListVisible()) << "away";
    ASSERT_TRUE(GridFocused());
    EXPECT_TRUE(WaitFor("the waiting list withdrawn", [&] { return !Combo->DropDownPending(); }));
    Press(Move.Back);
    ASSERT_TRUE(WaitFor("back on the first row's code", [&] {
      return Combo->Visible() && Grid->SelectedField()->FieldName() == "COM_CODE" && Id() == 1;
    }));
    PumpPending();
    EXPECT_FALSE(Combo->ListVisible()) << "back";
    EXPECT_FALSE(Combo->DropDownPending());
    ASSERT_TRUE(ListOpen(Combo, false));
  }
}

// A list asked for while the combo is out of its cell (the grid took it back when the row was
// written) is for that row: the grid moved to another row before it showed the combo again (as a
// navigator moves it), the combo shows in its cell there without its list, and again once back.
TEST_F(LookupComboInGridTest, AListAskedForIsWithdrawnWhenItsRowChanges) {
  ASSERT_TRUE(EnterCell());
  ASSERT_EQ(Id(), 1);
  ASSERT_TRUE(GiveFocus(Grid));
  ASSERT_TRUE(Combo->Visible());
  Query->Edit();
  Query->FieldByName("SUB")->SetAsString("c");
  Query->Post();
  ASSERT_FALSE(Combo->Visible()) << "the grid took its cell control back";
  Combo->DropDown();
  ASSERT_TRUE(Combo->DropDownPending());
  Query->Next();
  ASSERT_TRUE(WaitFor("the combo in the second row's cell", [&] { return Combo->Visible() && Id() == 2; }));
  PumpPending();
  EXPECT_FALSE(Combo->ListVisible()) << "on the second row";
  Press(VK_UP);
  ASSERT_TRUE(WaitFor("the combo back in the first row's cell", [&] { return Combo->Visible() && Id() == 1; }));
  PumpPending();
  EXPECT_FALSE(Combo->ListVisible()) << "back on the first row";
  EXPECT_FALSE(Combo->DropDownPending());
}

}  // namespace
