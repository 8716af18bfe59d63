// This file implements the table of cases every kind of drop-down list of the libraries is held to:
// a combo bound to the code field of a record that holds a code its list shows, a code its list
// lacks (an import brings such codes) or nothing, its list dropped down and another row
// highlighted, then each way the operator leaves it. Set aside (a press beside the combo, a click on
// another field, alone or with F8 typed right behind it, a click on a button that saves, another
// window taking the keyboard, the record moving), the list writes nothing: the field keeps its
// value, null included, and the file what it held. Its own scroll bar keeps it open, and Escape
// closes it writing nothing either; Return, Tab, F8 (the window's key that chooses as Tab does,
// then saves) and a click on a row write the row chosen. The test lives here; each library's test
// program instantiates it with the kinds it has (DropDownListKinds).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../../db/tests/SqliteQueryData.h"
#include "../../db/tests/TestFolder.h"

#include "DBCtrls.h"
#include "DropDownLists.h"
#include "StdCtrls.h"
#include "StdCtrlsTestSupport.h"

namespace drop_down_cases {

// The codes the lists offer, in their order, and their texts: "9" is none of them.
inline const char* const kCodes[][2] = {
    {"1", "Habitats non dégradés"_a}, {"2", "Habitats partiellement dégradés"_a},
    {"3", "Habitats très fortement dégradés"_a}, {"4", "Prairies humides"}, {"5", "Roselières"_a},
    {"6", "Tourbières"_a}, {"7", "Boisements humides"}, {"8", "Mares"}};

// Where a kind's combo is made: on Form, bound to Source's field CODE, choosing among kCodes, whose
// fields CODE and LIB Codes holds in that order; its list shows RowsShown rows at a time, all of
// them unless a case needs a scroll bar.
struct TListPlace {
  TForm* Form;
  TDataSource* Source;
  TDataSet* Codes;
  TDataSource* CodesSource;
  int RowsShown;
};

// A kind of combo: how it is made, where the row Index of its open list is on the screen, and the
// code of the row its open list highlights.
struct TListKind {
  const char* Name;
  TWinControl* (*Make)(const TListPlace& Place);
  TPoint (*Row)(TWinControl* Combo, int Index);
  String (*Highlighted)(TWinControl* Combo);
};

// A combo of class T on the place's form, given its choices by Choose, then bound to the field
// CODE (bound first, it would show the field before it has its choices).
template <class T, class F>
TWinControl* ComboOfCodes(const TListPlace& Place, F Choose) {
  auto* Combo = new T(Place.Form);
  Combo->SetParent(Place.Form);
  Choose(Combo);
  Combo->SetDataSource(Place.Source);
  Combo->SetDataField("CODE");
  return Combo;
}

// The code of a row of kCodes (empty for none).
inline String CodeOfRow(int Index) { return Index >= 0 && Index < int(std::size(kCodes)) ? kCodes[Index][0] : ""; }

// The middle of a row of a native combo box's list while it shows.
inline TPoint NativeListRow(TWinControl* Combo, int Index) {
  COMBOBOXINFO Info{};
  Info.cbSize = sizeof(Info);
  GetComboBoxInfo(Combo->Handle(), &Info);
  RECT Row{};
  SendMessageA(Info.hwndList, LB_GETITEMRECT, WPARAM(Index), LPARAM(&Row));
  POINT Middle{(Row.left + Row.right) / 2, (Row.top + Row.bottom) / 2};
  ClientToScreen(Info.hwndList, &Middle);
  return TPoint(Middle.x, Middle.y);
}

// The code of the row a native combo box's open list highlights: its selection, which follows it.
inline String NativeListHighlighted(TWinControl* Combo) {
  return CodeOfRow(static_cast<TCustomComboBox*>(Combo)->ItemIndex());
}

// What the record's field holds.
struct TCodeHeld {
  const char* Name;
  const char* Sql;
};

inline const TCodeHeld kCodesHeld[] = {{"ACodeOfTheList", "'2'"}, {"ACodeTheListLacks", "'9'"}, {"Nothing", "NULL"}};

// The row clicked in the open list: "6", neither a field's code nor a row the first Down highlights.
constexpr int kRowClicked = 5;

// What the operator does with the list open.
enum class TWayOut {
  PressBeside, OtherField, OtherFieldThenF8, SavingButton, OtherWindow, RecordMoves, ListScrollBar, Escape, Return, Tab, F8,
  RowClicked
};
inline const TWayOut kWaysOut[] = {TWayOut::PressBeside,   TWayOut::OtherField,    TWayOut::OtherFieldThenF8,
                                   TWayOut::SavingButton,  TWayOut::OtherWindow,   TWayOut::RecordMoves,
                                   TWayOut::ListScrollBar, TWayOut::Escape,        TWayOut::Return,
                                   TWayOut::Tab,           TWayOut::F8,            TWayOut::RowClicked};

inline const char* NameOf(TWayOut Way) {
  switch (Way) {
    case TWayOut::PressBeside: return "PressBeside";
    case TWayOut::OtherField: return "OtherFieldClicked";
    case TWayOut::OtherFieldThenF8: return "OtherFieldClickedThenF8InOneBurst";
    case TWayOut::SavingButton: return "SavingButtonClicked";
    case TWayOut::OtherWindow: return "OtherWindowActive";
    case TWayOut::RecordMoves: return "RecordMoves";
    case TWayOut::ListScrollBar: return "ListScrollBarThenEscape";
    case TWayOut::Escape: return "Escape";
    case TWayOut::Return: return "Return";
    case TWayOut::Tab: return "Tab";
    case TWayOut::F8: return "F8";
    case TWayOut::RowClicked: return "RowClicked";
  }
  return "";
}

// The list set aside, as against kept open or closed by a key or a click.
inline bool SetsAside(TWayOut Way) { return Way <= TWayOut::RecordMoves; }
// The row chosen, as against nothing.
inline bool Chooses(TWayOut Way) { return Way >= TWayOut::Return; }

// The down arrow of the vertical scroll bar of an open list's window.
inline TPoint ListScrollDownArrow(TWinControl* Combo) {
  SCROLLBARINFO Bar{};
  Bar.cbSize = sizeof(Bar);
  HWND List = dynamic_cast<IDropDownList*>(Combo)->DropDownWindow();
  EXPECT_TRUE(GetScrollBarInfo(List, OBJID_VSCROLL, &Bar) && !(Bar.rgstate[0] & STATE_SYSTEM_INVISIBLE))
      << "the list shows no scroll bar";
  return TPoint((Bar.rcScrollBar.left + Bar.rcScrollBar.right) / 2, Bar.rcScrollBar.bottom - Bar.dxyLineButton / 2);
}

struct TListCase {
  const TListKind* Kind;
  const TCodeHeld* Held;
  TWayOut Way;
};

inline void PrintTo(const TListCase& Case, std::ostream* Os) {
  *Os << Case.Kind->Name << " holding " << Case.Held->Name << ", " << NameOf(Case.Way);
}

// Every case of the kinds given.
inline std::vector<TListCase> DropDownListKinds(std::initializer_list<const TListKind*> Kinds) {
  std::vector<TListCase> Cases;
  for (const TListKind* Kind : Kinds)
    for (const TCodeHeld& Held : kCodesHeld)
      for (TWayOut Way : kWaysOut) Cases.push_back({Kind, &Held, Way});
  return Cases;
}

inline std::string CaseName(const testing::TestParamInfo<TListCase>& Info) {
  return std::string(Info.param.Kind->Name) + "_" + Info.param.Held->Name + "_" + NameOf(Info.param.Way);
}

class DropDownListCase : public TestFolder, public SqliteQueryData, public TObject, public testing::WithParamInterface<TListCase> {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    const String Held = GetParam().Held->Sql;
    // The record tested, and the next one holding the same value: a list set aside on the first
    // is no list of the second.
    OpenQueryData(PathOf("lists.db"),
                  {"CREATE TABLE Z (ID INTEGER PRIMARY KEY, CODE VARCHAR(2), NOTE VARCHAR(20))",
                   "INSERT INTO Z VALUES (1, " + Held + ", 'Mare')", "INSERT INTO Z VALUES (2, " + Held + ", 'Lande')",
                   "CREATE TABLE D (CODE VARCHAR(2) PRIMARY KEY, LIB VARCHAR(40))"},
                  "SELECT ID, CODE, NOTE FROM Z ORDER BY ID");
    {
      SqliteSession Session(DatabasePath);
      for (const auto& [CodeOf, Text] : kCodes)
        Session.Execute(String("INSERT INTO D VALUES ('") + CodeOf + "', '" + Text + "')");
    }
    Codes = OpenReadOnlyQuery("SELECT CODE, LIB FROM D ORDER BY CODE");
    CodesSource = std::make_unique<TDataSource>(nullptr);
    CodesSource->SetDataSet(Codes.get());

    Form.reset(CreateForm<TForm>(nullptr));
    Form->SetBounds(100, 100, 420, 320);
    Form->OnShortCut = TShortCutEvent(this, &DropDownListCase::WindowKeys);
    const int RowsShown = GetParam().Way == TWayOut::ListScrollBar ? 4 : int(std::size(kCodes));
    Combo = GetParam().Kind->Make({Form.get(), Source.get(), Codes.get(), CodesSource.get(), RowsShown});
    Combo->SetBounds(10, 10, 200, Combo->Height());
    Other = new TDBEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(10, 220, 120, 21);
    Other->SetDataSource(Source.get());
    Other->SetDataField("NOTE");
    Validation = new TButton(Form.get());
    Validation->SetParent(Form.get());
    Validation->SetBounds(150, 220, 90, 25);
    Validation->SetCaption("Validation");
    Validation->OnClick = TNotifyEvent(this, &DropDownListCase::ValidationClick);
    Query->Edit();
    WasNull = Code()->IsNull();
    WasValue = Code()->AsString();
  }
  void TearDown() override {
    Window.reset();
    Form.reset();
    PumpPending();
    CodesSource.reset();
    Codes.reset();
    CloseQueryData();
    TestFolder::TearDown();
    EXPECT_TRUE(Script.Unexpected.empty()) << "unexpected question: " << Script.Unexpected.front().Text;
  }

  TField* Code() { return Query->FieldByName("CODE"); }
  // The CODE of a row as the file holds it ("<null>" for NULL).
  String FileCode(int Id) {
    SqliteSession Session(DatabasePath);
    SqliteStatement Statement = Session.Prepare("SELECT CODE FROM Z WHERE ID = " + std::to_string(Id));
    if (!Statement.Step()) return "<none>";
    return Statement.ColumnIsNull(0) ? String("<null>") : Statement.ColumnText(0);
  }
  String Held() const { return GetParam().Held->Sql == String("NULL") ? String("<null>") : WasValue; }
  // The field as it held its value before the list opened, null included.
  testing::AssertionResult FieldAsBefore() {
    if (Code()->IsNull() == WasNull && Code()->AsString() == WasValue) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the field holds " << (Code()->IsNull() ? "null" : "'" + Code()->AsString() + "'")
                                       << " where it held " << (WasNull ? "null" : "'" + WasValue + "'");
  }
  // Where the operator presses beside the combo: the window's empty area, away from the list; and
  // where the pointer waits meanwhile, away from it too.
  TPoint Beside() { return OnScreen(Form.get(), 380, 270); }
  TPoint Aside() { return OnScreen(Form.get(), 380, 200); }
  bool Open() { return DropDownLists::IsOpen(Combo) && !DropDownLists::IsAside(Combo); }

  // What a save does: the controls write their pending edits, then the record goes to the file.
  void Save() {
    if (Query->State() == dsBrowse) return;
    Query->UpdateRecord();
    RecordTookSomething = Query->Modified();
    FieldAtSave = Code()->IsNull() ? String("<null>") : Code()->AsString();
    Query->Post();
    ++Saves;
  }

 public:
  // The window's F8 chooses the row of a list open where the operator types, then saves.
  void WindowKeys(TMessage& Message, bool& Handled) {
    if (Message.WParam != VK_F8) return;
    Handled = true;
    DropDownLists::ChooseWhereTyping();
    Save();
  }
  // The button saves as the record window's Validation does: F8's choice first.
  void ValidationClick(TObject*) {
    DropDownLists::ChooseWhereTyping();
    Save();
  }

 protected:
  TModalScript Script;
  std::unique_ptr<TADOQuery> Codes;
  std::unique_ptr<TDataSource> CodesSource;
  TFormPtr<TForm> Form;
  TFormPtr<TForm> Window;
  TWinControl* Combo = nullptr;
  TDBEdit* Other = nullptr;
  TButton* Validation = nullptr;
  bool WasNull = false;
  String WasValue;
  bool RecordTookSomething = false;
  String FieldAtSave;
  int Saves = 0;
};

// Each way out of the open list, for every value the field may hold: set aside or closed by Escape,
// the field keeps its value (null included) and the record and the file take nothing; the
// operator's choice writes its row.
TEST_P(DropDownListCase, OnlyTheOperatorsChoiceWritesTheField) {
  const TListCase& Case = GetParam();
  Form->Show();
  Activate(Form.get());
  ASSERT_TRUE(GiveFocus(Combo));
  // The pointer away from where the list drops: a list follows the pointer over its rows.
  if (POINT At{}; !GetCursorPos(&At) || At.x != Aside().X || At.y != Aside().Y) MoveMouseTo(Aside());
  PressCombo(VK_MENU, VK_DOWN);
  ASSERT_TRUE(WaitFor("the list dropped down", [&] { return Open(); }));
  Press(VK_DOWN);
  ASSERT_TRUE(Open());
  // The row the keys highlight, which a choice by a key writes.
  const String Highlighted = Case.Kind->Highlighted(Combo);
  ASSERT_NE(Highlighted, "");
  ASSERT_NE(Highlighted, WasValue);
  String Written = Held();
  switch (Case.Way) {
    case TWayOut::PressBeside:
    case TWayOut::RecordMoves:
      ClickAt(Beside());
      ASSERT_TRUE(WaitFor("the list set aside", [&] { return DropDownLists::IsAside(Combo); }));
      EXPECT_TRUE(Combo->Focused()) << "a press beside the combo takes no keyboard";
      break;
    case TWayOut::OtherField:
      ClickControl(Other);
      ASSERT_TRUE(WaitFor("the list set aside, the other field focused",
                          [&] { return DropDownLists::IsAside(Combo) && Other->Focused(); }));
      break;
    case TWayOut::OtherFieldThenF8: {
      // Both sent before the program takes either: the F8 is the other field's.
      const TPoint Field = CentreOf(Other);
      SendKeys({MouseInput(Field, MOUSEEVENTF_LEFTDOWN), MouseInput(Field, MOUSEEVENTF_LEFTUP), KeyInput(VK_F8, false),
                KeyInput(VK_F8, true)},
               VK_F8);
      ASSERT_TRUE(WaitFor("the record saved", [&] { return Saves == 1; }));
      EXPECT_TRUE(Other->Focused());
      break;
    }
    case TWayOut::SavingButton:
      ClickControl(Validation);
      ASSERT_TRUE(WaitFor("the record saved", [&] { return Saves == 1; }));
      EXPECT_TRUE(DropDownLists::IsAside(Combo));
      break;
    case TWayOut::OtherWindow:
      Window.reset(CreateForm<TForm>(nullptr));
      Window->SetBounds(560, 120, 200, 120);
      Window->Show();
      Activate(Window.get());
      ASSERT_TRUE(WaitFor("the list set aside", [&] { return DropDownLists::IsAside(Combo); }));
      break;
    case TWayOut::ListScrollBar:
      // The list's own scroll bar is part of it: the list stays, choosing nothing, and Escape
      // closes it.
      ClickAt(ListScrollDownArrow(Combo));
      EXPECT_TRUE(Open()) << "the list closed or set aside by its own scroll bar";
      EXPECT_TRUE(FieldAsBefore());
      Press(VK_ESCAPE);
      break;
    case TWayOut::Escape: Press(VK_ESCAPE); break;
    case TWayOut::Return:
      Press(VK_RETURN);
      Written = Highlighted;
      break;
    case TWayOut::Tab:
      Press(VK_TAB);
      EXPECT_TRUE(Other->Focused()) << "Tab goes on to the next field";
      Written = Highlighted;
      break;
    case TWayOut::F8:
      Press(VK_F8);
      ASSERT_EQ(Saves, 1) << "the window's F8";
      Written = Highlighted;
      break;
    case TWayOut::RowClicked:
      ClickAt(Case.Kind->Row(Combo, kRowClicked));
      Written = CodeOfRow(kRowClicked);
      break;
  }
  if (Chooses(Case.Way)) {
    EXPECT_FALSE(DropDownLists::IsOpen(Combo)) << "the list closed by the choice";
  } else {
    // A save made already is checked below.
    if (Saves == 0) {
      EXPECT_TRUE(FieldAsBefore());
    }
    if (!SetsAside(Case.Way)) {
      EXPECT_FALSE(DropDownLists::IsOpen(Combo)) << "the list closed by Escape";
    }
  }
  if (Case.Way == TWayOut::RecordMoves) {
    // The row left is written as it stood; the list, opened on its value, closes choosing nothing.
    Query->Next();
    EXPECT_FALSE(DropDownLists::IsOpen(Combo)) << "a list set aside on the row left";
    EXPECT_TRUE(FieldAsBefore()) << "the next row";
    EXPECT_EQ(FileCode(1), Written);
    EXPECT_EQ(FileCode(2), Held());
    return;
  }
  Save();
  EXPECT_EQ(FieldAtSave, Written);
  if (Written == Held()) {
    EXPECT_FALSE(RecordTookSomething) << "the record written took a value of the combo";
  }
  EXPECT_EQ(FileCode(1), Written);
  EXPECT_EQ(FileCode(2), Held());
}

}  // namespace drop_down_cases
