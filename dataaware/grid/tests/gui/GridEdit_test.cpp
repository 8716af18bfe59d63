// Tests of editing in place through real input: text, integer, float, date, boolean and lookup
// cells typed into and left with Tab; a value the field refuses keeps the cell and tells the user;
// leaving the grid with a refused value; Escape; ditto.
#include "GridTestSupport.h"

#include "ComCtrls.h"
#include "Field.h"
#include "Menus.h"
#include "Qvintl.h"

namespace {

class GridEdit : public GridFormTest {
 protected:
  // Starts editing Field of the record CODE 3 with F2, selects the whole text and types Text.
  void TypeInto(const char* Field, const String& Text) {
    ShowGrid();
    ASSERT_TRUE(Data->Locate("CODE", 3, {}));
    Grid->SetSelectedIndex(ColOf(Field) - Grid->IndicatorOffset());
    PumpPending();
    Press(VK_F2);
    ASSERT_TRUE(WaitFor("the editor", [&] { return Grid->InplaceEditor() != nullptr && Grid->InplaceEditor()->Visible(); }));
    ASSERT_TRUE(WaitFor("the editor's focus", [&] { return GetFocus() == Grid->InplaceEditor()->Handle(); }));
    SendMessageA(Grid->InplaceEditor()->Handle(), EM_SETSEL, 0, -1);
    TypeText(Text);
  }
  // The grid on the first of two pages, with a field beside it there and one on the other page.
  struct TPages {
    TPageControl* Control;
    TTabSheet* Own;
    TTabSheet* Other;
    TTestEdit* Beside;
    TTestEdit* Elsewhere;
  };
  TPages OnTwoPages() {
    TPages P{};
    P.Control = Add<TPageControl>(0, 0, 590, 400);
    P.Own = new TTabSheet(Form.get());
    P.Own->SetPageControl(P.Control);
    P.Other = new TTabSheet(Form.get());
    P.Other->SetPageControl(P.Control);
    Grid->SetParent(P.Own);
    P.Beside = Add<TTestEdit>(8, 320, 100, 22, P.Own);
    P.Elsewhere = Add<TTestEdit>(8, 8, 100, 22, P.Other);
    P.Control->SetActivePage(P.Own);
    return P;
  }
};

struct TEditCase {
  const char* Name;
  const char* Field;
  const char* Typed;
  const char* Stored;  // the field's text after Tab
};

const TEditCase EditCases[] = {
    {"Text", "NOM", "Marais", "Marais"},
    {"Integer", "CODE", "417", "417"},
    {"Float", "SURFACE", "12,25", "12,25"},
    // A date alone is stored at midnight.
    {"Date", "DATE_OBS", "14/07/2021", "14/07/2021"},
    {"Boolean", "ACTIF", "Faux", "Faux"},
    // The lookup cell stores the key of the name typed.
    {"Lookup", "COMMUNE", "Ambérieu-en-Bugey"_a, "Ambérieu-en-Bugey"_a},
};

class GridEditValues : public GridEdit, public testing::WithParamInterface<TEditCase> {};

TEST_P(GridEditValues, ReachTheFieldWhenTheCellIsLeft) {
  const TEditCase& Case = GetParam();
  const int CodeAfter = String(Case.Field) == "CODE" ? 417 : 3;
  TypeInto(Case.Field, Case.Typed);
  EXPECT_EQ(Data->State(), dsEdit);
  // Tab, or Shift+Tab from the last column (Tab would leave it for the next record).
  Press(VK_TAB, String(Case.Field) == "COMMUNE");
  EXPECT_TRUE(Script.Asked.empty()) << Script.Asked.front().Text;
  EXPECT_EQ(Data->FieldByName(Case.Field)->AsString(), String(Case.Stored));
  EXPECT_NE(Grid->SelectedField()->FieldName(), Case.Field);
  EXPECT_EQ(Code(), CodeAfter);
  Data->Post();
  ASSERT_TRUE(Data->Locate("CODE", CodeAfter, {}));
  EXPECT_EQ(Data->FieldByName(Case.Field)->AsString(), String(Case.Stored));
}

INSTANTIATE_TEST_SUITE_P(EachType, GridEditValues, testing::ValuesIn(EditCases),
                         [](const testing::TestParamInfo<TEditCase>& Info) { return String(Info.param.Name); });

TEST_F(GridEdit, ALookupCellStoresTheKeyOfTheNameTyped) {
  TypeInto("COMMUNE", "Ambérieu-en-Bugey"_a);
  Press(VK_TAB, true);
  EXPECT_EQ(Text("COM"), "01004");
}

TEST_F(GridEdit, ADateTypedAloneIsStoredAtMidnight) {
  Data->Edit();
  Data->FieldByName("DATE_OBS")->SetAsDateTime(EncodeDate(2020, 1, 4) + 0.5);
  Data->Post();
  TypeInto("DATE_OBS", "14/07/2021");
  Press(VK_TAB);
  EXPECT_EQ(Data->FieldByName("DATE_OBS")->AsDateTime(), EncodeDate(2021, 7, 14));
}

// A value the field refuses: the user is told, the cell and its text stay, nothing is written.
struct TRefusedCase {
  const char* Name;
  const char* Field;
  const char* Typed;
};

const TRefusedCase RefusedCases[] = {
    {"Date", "DATE_OBS", "31/02/2021"},
    {"Float", "SURFACE", "1,2,3"},
    {"Boolean", "ACTIF", "Peut-etre"},
    {"Lookup", "COMMUNE", "Nulle-part"},
};

class GridEditRefused : public GridEdit, public testing::WithParamInterface<TRefusedCase> {};

TEST_P(GridEditRefused, KeepsTheCellAndTheField) {
  const TRefusedCase& Case = GetParam();
  Script.Push(mrOk);
  TypeInto(Case.Field, Case.Typed);
  String Before = Text(Case.Field);
  Press(VK_TAB);
  ASSERT_EQ(Script.Asked.size(), 1u);
  EXPECT_NE(Script.Asked[0].Text.find(Case.Typed), String::npos) << Script.Asked[0].Text;
  EXPECT_EQ(Grid->SelectedField()->FieldName(), Case.Field);
  EXPECT_EQ(Text(Case.Field), Before);
  EXPECT_EQ(Code(), 3);
  ASSERT_NE(Grid->InplaceEditor(), nullptr);
  EXPECT_EQ(Grid->InplaceEditor()->Text(), String(Case.Typed));
}

INSTANTIATE_TEST_SUITE_P(EachType, GridEditRefused, testing::ValuesIn(RefusedCases),
                         [](const testing::TestParamInfo<TRefusedCase>& Info) { return String(Info.param.Name); });

TEST_F(GridEdit, IntegerCellsTakeNoLetters) {
  TypeInto("CODE", "4x2");
  Press(VK_TAB);
  EXPECT_EQ(Data->FieldByName("CODE")->AsInteger(), 42);
}

// Leaving the grid for another control with a value the field refuses: the user sees the error
// and the focus stays in the grid, in the cell.
TEST_F(GridEdit, LeavingTheGridWithARefusedValueKeepsTheFocusInTheCell) {
  auto* Other = Add<TTestEdit>(8, 330, 100, 22);
  Script.Push(mrOk);
  TypeInto("DATE_OBS", "99/99/2021");
  Other->SetFocus();
  ASSERT_TRUE(WaitFor("the error", [&] { return Script.Asked.size() == 1; }));
  ASSERT_TRUE(WaitFor("the focus back in the grid", [&] {
    HWND Focus = GetFocus();
    return Focus == Grid->Handle() || IsChild(Grid->Handle(), Focus);
  }));
  EXPECT_EQ(Grid->SelectedField()->FieldName(), "DATE_OBS");
  EXPECT_EQ(Data->State(), dsEdit);
}

// An untouched new row is dropped when the keyboard leaves the grid for another field; hidden with
// its page as another page shows, the grid is not left by the operator: the row stays, to be typed
// on when the page shows again.
TEST_F(GridEdit, AnUntouchedNewRowStaysWhenItsPageIsHidden) {
  const TPages P = OnTwoPages();
  ShowGrid();
  Data->Append();
  PumpPending();
  P.Control->SetActivePage(P.Other);
  ASSERT_TRUE(WaitFor("the other page's field focused", [&] { return P.Elsewhere->Focused(); }));
  EXPECT_EQ(Data->State(), dsInsert);
  P.Control->SetActivePage(P.Own);
  ASSERT_TRUE(GiveFocus(Grid));
  EXPECT_EQ(Data->State(), dsInsert);
  ASSERT_TRUE(GiveFocus(P.Beside));
  EXPECT_EQ(Data->State(), dsBrowse) << "left for another field, the untouched row goes";
}

// Hidden with its page, the grid keeps its editor as it is: what was typed and the caret are there
// when the page shows again, and the next keys go on after them. Ended by the grid's exit, the
// editing came back with the cell loaded from its field and selected, and the next key replaced it.
TEST_F(GridEdit, TheEditorKeepsWhatWasTypedWhileItsPageIsHidden) {
  const TPages P = OnTwoPages();
  TypeInto("NOM", "Mara");
  P.Control->SetActivePage(P.Other);
  ASSERT_TRUE(WaitFor("the other page's field focused", [&] { return P.Elsewhere->Focused(); }));
  P.Control->SetActivePage(P.Own);
  ASSERT_TRUE(GiveFocus(Grid));
  TInplaceEdit* Editor = Grid->InplaceEditor();
  ASSERT_TRUE(WaitFor("the editor's focus", [&] { return GetFocus() == Editor->Handle(); }));
  EXPECT_EQ(Data->State(), dsEdit);
  EXPECT_EQ(Editor->Text(), "Mara");
  EXPECT_EQ(Editor->SelStart(), 4);
  EXPECT_EQ(Editor->SelLength(), 0);
  TypeText("is");
  Press(VK_TAB);
  EXPECT_EQ(Text("NOM"), "Marais");
}

// The horizontal scroll bar scrolls the columns while a cell is being typed: the editor, out of
// sight, keeps the keyboard and what was typed, and the next key shows the cell again and goes on
// there. Hidden, the editor gave the keyboard to the grid, and the keys typed next went to its cells.
TEST_F(GridEdit, TheColumnsScrollAndTheCellTypedKeepsTheKeyboard) {
  Grid->SetWidth(240);
  TypeInto("NOM", "Mara");
  TInplaceEdit* Editor = Grid->InplaceEditor();
  const int Left = Grid->LeftCol();
  SendMessageA(Grid->Handle(), WM_HSCROLL, SB_PAGEDOWN, 0);
  PumpPending();
  EXPECT_GT(Grid->LeftCol(), Left) << "the columns did not scroll";
  ASSERT_TRUE(Grid->CellRect(Grid->Col(), Grid->Row()).IsEmpty()) << "the cell typed is still in sight";
  EXPECT_EQ(GetFocus(), Editor->Handle());
  EXPECT_EQ(Data->State(), dsEdit);
  TypeText("is");
  EXPECT_FALSE(Grid->CellRect(Grid->Col(), Grid->Row()).IsEmpty()) << "the cell typed is out of sight";
  EXPECT_EQ(GetFocus(), Editor->Handle());
  EXPECT_EQ(Editor->Text(), "Marais");
  Press(VK_TAB);
  EXPECT_EQ(Text("NOM"), "Marais");
}

TEST_F(GridEdit, EscapeShowsTheFieldAgainThenCancelsTheRecordAfterAsking) {
  TypeInto("NOM", "Autre");
  Press(VK_TAB);  // NOM written, the record modified
  ASSERT_EQ(Text("NOM"), "Autre");
  Script.Push(mrNo);
  Press(VK_ESCAPE);
  ASSERT_EQ(Script.Asked.size(), 1u);
  EXPECT_EQ(Data->State(), dsEdit);
  Script.Push(mrYes);
  Press(VK_ESCAPE);
  EXPECT_EQ(Data->State(), dsBrowse);
  EXPECT_EQ(Text("NOM"), "Nom 3");
}

// Ditto: the shortcut copies the previous record's value of the current field, once per press.
TEST_F(GridEdit, DittoFieldCopiesThePreviousRecordsValue) {
  Grid->DittoAttributes()->ShortCutDittoField = ShortCut('D', {ssCtrl});
  ShowGrid();
  ASSERT_TRUE(Data->Locate("CODE", 5, {}));
  Grid->SetSelectedIndex(ColOf("NOM") - Grid->IndicatorOffset());
  PumpPending();
  PressCombo(VK_CONTROL, 'D');
  EXPECT_EQ(Data->State(), dsEdit);
  EXPECT_EQ(Text("NOM"), "Nom 4");
  EXPECT_EQ(Code(), 5);
}

TEST_F(GridEdit, DittoRecordCopiesEveryMappedFieldButTheReadOnlyOnes) {
  Grid->DittoAttributes()->ShortCutDittoRecord = ShortCut('R', {ssCtrl});
  Grid->DittoAttributes()->Options = {qvdoSkipHiddenFields, qvdoSkipReadOnlyFields, qvdoSkipBlobFields};
  Data->FieldByName("CODE")->SetReadOnly(true);
  ShowGrid();
  ASSERT_TRUE(Data->Locate("CODE", 5, {}));
  PumpPending();
  PressCombo(VK_CONTROL, 'R');
  EXPECT_EQ(Text("NOM"), "Nom 4");
  EXPECT_EQ(Data->FieldByName("SURFACE")->AsFloat(), 6.0);
  EXPECT_EQ(Text("COM"), "01002");
  EXPECT_EQ(Code(), 5);
}

}  // namespace
