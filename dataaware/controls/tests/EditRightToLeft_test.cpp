// Tests of the edit, the dialog edit and the date picker laid out right to left (BiDiMode
// bdRightToLeft) on shown windows: the styles their windows get, their text shown and typed from
// the right (compared with what the same font draws), their button kept at the right edge, and the
// keys and clicks that open and edit them.
#include "ControlsTestSupport.h"

#include "Qvdotdot.h"
#include "qvdbdatetimepicker.h"

namespace {

class EditRightToLeftTest : public ControlsFormTest {
 protected:
  template <class T>
  T* RightToLeft(int Top, int Width = 200) {
    T* Edit = Add<T>(20, Top, Width);
    Edit->SetBiDiMode(bdRightToLeft);
    return Edit;
  }
  // The dialog edit's handler counts the dialogs.
  void CountDialogs(TqvDBComboDlg* Combo) { Combo->OnCustomDlg = TNotifyEvent(this, &EditRightToLeftTest::Dialog); }
  void Dialog(TObject*) { ++Dialogs; }
  int Dialogs = 0;
};

// The edit stands its text at the right, shown and typed, as a right-aligned one does.
TEST_F(EditRightToLeftTest, TheEditShowsAndTakesItsTextAtTheRight) {
  auto* Edit = RightToLeft<TqvDBEdit>(20);
  Edit->SetDataSource(Source);
  Edit->SetDataField("LIB");
  ShowUnfocused();
  EXPECT_TRUE(ExStyleOf(Edit) & WS_EX_RIGHT);
  ASSERT_TRUE(Painted(Edit));
  TRect RightHalf(Edit->ClientWidth() / 2, 0, Edit->ClientWidth(), Edit->ClientHeight());
  EXPECT_TRUE(ShowsText(Edit, RightHalf, "Marais", Edit->Font(), clWindowText, clWindow));

  ASSERT_TRUE(GiveFocus(Edit));
  Press(VK_END);
  TypeText("ux");
  EXPECT_EQ(Edit->Text(), "Maraisux");
  HideCaret(Edit->Handle());
  ASSERT_TRUE(Painted(Edit));
  EXPECT_TRUE(ShowsText(Edit, RightHalf, "Maraisux", Edit->Font(), clWindowText, clWindow));
  WritePng(CaptureArea(Form.get(), Bounds(10, 10, 220, 40)), BuildPicturePath("rtl_edit.png"));
}

// The dialog edit's window is multi-line, so that its text, from the right, stops before the
// button, which stays at the right edge; the button and F4 open the dialog, and Enter adds no line.
TEST_F(EditRightToLeftTest, TheDialogEditKeepsItsTextBeforeTheButtonAtTheRightEdge) {
  auto* Combo = RightToLeft<TqvDBComboDlg>(20);
  Combo->SetDataSource(Source);
  Combo->SetDataField("LIB");
  CountDialogs(Combo);
  ShowUnfocused();
  EXPECT_TRUE(StyleOf(Combo) & ES_MULTILINE);
  EXPECT_TRUE(ExStyleOf(Combo) & WS_EX_RIGHT);
  TBtnWinControl* Holder = Combo->ButtonHolder();
  EXPECT_EQ(Holder->Left() + Holder->Width(), Combo->ClientWidth()) << "the button at the right edge";
  ASSERT_TRUE(Painted(Combo));
  EXPECT_TRUE(ShowsText(Combo, StripEndingAt(Combo, Holder->Left(), "Marais"), "Marais", Combo->Font(), clWindowText,
                        clWindow));

  ASSERT_TRUE(GiveFocus(Combo));
  Press(VK_F4);
  EXPECT_EQ(Dialogs, 1);
  ClickControl(Combo->Button());
  EXPECT_EQ(Dialogs, 2);
  Press(VK_END);
  TypeText("ux");
  Press(VK_RETURN);
  EXPECT_EQ(Combo->Text(), "Maraisux");
  EXPECT_EQ(SendMessageA(Combo->Handle(), EM_GETLINECOUNT, 0, 0), 1);
  HideCaret(Combo->Handle());
  ASSERT_TRUE(Painted(Combo));
  EXPECT_TRUE(ShowsText(Combo, StripEndingAt(Combo, Holder->Left(), "Maraisux"), "Maraisux", Combo->Font(),
                        clWindowText, clWindow));
  WritePng(CaptureArea(Form.get(), Bounds(10, 10, 220, 40)), BuildPicturePath("rtl_combodlg.png"));
}

// The picker's window is multi-line when it is laid out right to left beside a button: not for a
// time-only picker, whose button is hidden, nor without a button, nor when it only reads right to
// left. A picker turned right to left once shown follows.
TEST_F(EditRightToLeftTest, ThePickerIsMultiLineBesideItsButton) {
  struct TCase {
    const char* Name;
    TBiDiMode Mode;
    TqvDTEditDataType Kind;
    bool Button;
    bool MultiLine;
  };
  const TCase Cases[] = {
      {"a date", bdRightToLeft, qvDTEdtDate, true, true},
      {"a date and time", bdRightToLeft, qvDTEdtDateTime, true, true},
      {"a time only", bdRightToLeft, qvDTEdtTime, true, false},
      {"without its button", bdRightToLeft, qvDTEdtDate, false, false},
      {"read right to left only", bdRightToLeftReadingOnly, qvDTEdtDate, true, false},
      {"left to right", bdLeftToRight, qvDTEdtDate, true, false},
  };
  std::vector<TqvDBDateTimePicker*> Pickers;
  int Top = 20;
  for (const TCase& Case : Cases) {
    auto* Picker = Add<TqvDBDateTimePicker>(20, Top, 200);
    Top += 30;
    Picker->SetBiDiMode(Case.Mode);
    Picker->SetUnboundDataType(Case.Kind);
    Picker->SetShowButton(Case.Button);
    Pickers.push_back(Picker);
  }
  ShowUnfocused();
  for (std::size_t i = 0; i < Pickers.size(); ++i) {
    SCOPED_TRACE(Cases[i].Name);
    EXPECT_EQ((StyleOf(Pickers[i]) & ES_MULTILINE) != 0, Cases[i].MultiLine);
  }
  // Turned right to left once shown, the picker makes its window again with the style.
  TqvDBDateTimePicker* Turned = Pickers.back();
  Turned->SetBiDiMode(bdRightToLeft);
  EXPECT_TRUE(StyleOf(Turned) & ES_MULTILINE);
  EXPECT_TRUE(ExStyleOf(Turned) & WS_EX_RIGHT);
}

// A date stands at the right before the picker's button, which stays at the right edge.
TEST_F(EditRightToLeftTest, ThePickerShowsItsDateBeforeTheButtonAtTheRightEdge) {
  auto* Picker = RightToLeft<TqvDBDateTimePicker>(20);
  Picker->SetUnboundDataType(qvDTEdtDate);
  Picker->SetDate(EncodeDate(2024, 3, 15));
  ShowUnfocused();
  String Shown = Picker->Text();
  ASSERT_FALSE(Shown.empty());
  TBtnWinControl* Holder = Picker->ButtonHolder();
  EXPECT_EQ(Holder->Left() + Holder->Width(), Picker->ClientWidth()) << "the button at the right edge";
  ASSERT_TRUE(Painted(Picker));
  EXPECT_TRUE(ShowsText(Picker, StripEndingAt(Picker, Holder->Left(), Shown), Shown, Picker->Font(), clWindowText, clWindow));
  WritePng(CaptureArea(Form.get(), Bounds(10, 10, 220, 40)), BuildPicturePath("rtl_picker.png"));
}

// A click chooses the part of the date under the mouse, where the text, from the right, shows it.
TEST_F(EditRightToLeftTest, AClickOnThePickerChoosesThePartUnderTheMouse) {
  auto* Picker = RightToLeft<TqvDBDateTimePicker>(20);
  Picker->SetUnboundDataType(qvDTEdtDate);
  Picker->SetDisplayFormat("dd/mm/yyyy");
  Picker->SetDate(EncodeDate(2024, 3, 15));
  ShowUnfocused();
  ASSERT_TRUE(GiveFocus(Picker));
  ASSERT_EQ(Picker->Text(), "15/03/2024");
  struct TCase {
    const char* Name;
    int Character;  // clicked in its middle
    int Part;
    int SelStart;
    int SelLength;
  };
  const TCase Cases[] = {
      {"the year", 8, 3, 6, 4},
      {"the day", 0, 1, 0, 2},
      {"the month", 4, 2, 3, 2},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    LRESULT From = SendMessageA(Picker->Handle(), EM_POSFROMCHAR, WPARAM(Case.Character), 0);
    LRESULT To = SendMessageA(Picker->Handle(), EM_POSFROMCHAR, WPARAM(Case.Character + 1), 0);
    int X = (short(LOWORD(From)) + short(LOWORD(To))) / 2;
    ClickAt(OnScreen(Picker, X, Picker->ClientHeight() / 2));
    EXPECT_EQ(Picker->CurrentPart(), Case.Part);
    EXPECT_EQ(Picker->SelStart(), Case.SelStart);
    EXPECT_EQ(Picker->SelLength(), Case.SelLength);
  }
}

}  // namespace
