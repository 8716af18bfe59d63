// Tests of the standard controls on the virtual desktop: typing into edits (character case,
// length limit, read-only, modified flag, clipboard), memos (lines, returns and tabs), buttons in
// a modal form, check boxes and radio buttons by mouse and keyboard, a label's accelerator, the
// group box's client area and the scroll bar.
#include "StdCtrlsTestSupport.h"

#include "StdCtrls.h"
#include "ExtCtrls.h"

#include <map>

#include "Mask.h"

namespace {

// Both edits belong to the form, so the pointers are never freed here. Edit starts with the focus
// and its changes are counted; Other is the second control that tests move the focus to, paste
// into or reach by Tab.
class EditTest : public StdFormTest {
 protected:
  void SetUp() override {
    StdFormTest::SetUp();
    Edit = Add<TEdit>(10, 10, 200);
    Other = Add<TEdit>(10, 50, 200);
    Edit->OnChange = TNotifyEvent(this, &EditTest::Changed);
    ShowForm();
    // The typing helpers send real keyboard input, which goes to whichever window has the focus. A
    // failed ASSERT in SetUp makes gtest skip the test body, so no keys go astray.
    ASSERT_TRUE(GiveFocus(Edit));
  }
  void Changed(TObject*) { ++Changes; }
  TEdit* Edit = nullptr;
  TEdit* Other = nullptr;
  int Changes = 0;
};

TEST_F(EditTest, TypedTextIsTheTextAndMarksItModified) {
  EXPECT_FALSE(Edit->Modified());
  TypeText("Étang bleu"_a);
  EXPECT_EQ(Edit->Text(), "Étang bleu"_a);
  EXPECT_TRUE(Edit->Modified());
  // Each accented letter is one byte in the ANSI text, so the length is 5 + 1 + 4 = 10, and
  // TypeText sends one character at a time: ten changes, and the caret ends at 10.
  EXPECT_EQ(Changes, 10);
  EXPECT_EQ(Edit->SelStart(), 10);
  // Text set by the program fires OnChange once and is not a modification by the user.
  Edit->SetModified(false);
  Edit->SetText("mare");
  EXPECT_EQ(Changes, 11);
  EXPECT_FALSE(Edit->Modified());
  // The modified flag and the selection survive a re-created window.
  Other->SetFocus();
  Edit->SetModified(true);
  // In "mare" a start of 1 and a length of 2 select "ar". The selection touches neither end, so a
  // caret reset to 0 or a selection of the whole text would be noticed.
  Edit->SetSelStart(1);
  Edit->SetSelLength(2);
  Edit->SetBorderStyle(bsNone);
  EXPECT_EQ(Edit->Text(), "mare");
  EXPECT_TRUE(Edit->Modified());
  EXPECT_EQ(Edit->SelStart(), 1);
  EXPECT_EQ(Edit->SelText(), "ar");
}

// Counts the changes each edit tells.
class TChangeCounter : public TObject {
 public:
  // Keyed by the sender, so one handler serves several edits. Operator[] starts a missing entry at
  // 0: an edit that told nothing reads as 0 and its first change makes 1.
  std::map<TObject*, int> Counts;
  void Changed(TObject* Sender) { ++Counts[Sender]; }
};

// Every kind of edit tells each change of its text once, whether typed or set by the program,
// with its window or before it has one (a multi-line window reports no text the program sets).
TEST_F(StdFormTest, EveryEditTellsEachChangeOfItsTextOnce) {
  // The controls are held as TCustomEdit so that one loop drives all three kinds. The order
  // matters below, where index 2 is taken to be the memo.
  struct Case {
    const char* What;
    TCustomEdit* Edit;
  } const cases[] = {
      {"edit", Add<TEdit>(10, 10, 150)},
      {"masked edit", Add<TMaskEdit>(10, 40, 150)},
      {"memo", Add<TMemo>(10, 70, 150, 60)},
  };
  TChangeCounter counter;
  for (const Case& c : cases) {
    c.Edit->OnChange = TNotifyEvent(&counter, &TChangeCounter::Changed);
    // The form is not shown yet, so no control has a window. This checks that premise: otherwise
    // the first count would say nothing about text set without a window.
    ASSERT_FALSE(c.Edit->HandleAllocated()) << c.What;
    c.Edit->SetText("avant");
    EXPECT_EQ(counter.Counts[c.Edit], 1) << c.What << ": without a window";
  }
  ShowForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ASSERT_TRUE(c.Edit->HandleAllocated());
    c.Edit->SetText("mare");
    EXPECT_EQ(counter.Counts[c.Edit], 2);
    c.Edit->SetText("mare");  // the same text is no change
    EXPECT_EQ(counter.Counts[c.Edit], 2);
    c.Edit->SetFocus();
    c.Edit->SelectAll();
    // The whole of "mare" is selected, so the single key both removes it and inserts "x". That
    // must be told as one change, taking the count from 2 to 3, not as a deletion and an
    // insertion.
    TypeText("x");
    EXPECT_EQ(c.Edit->Text(), "x");
    EXPECT_EQ(counter.Counts[c.Edit], 3);
  }
  // Lines belongs to TMemo and not to the common base, hence the cast. A line added through it is
  // a change of the text like the others: 3 becomes 4.
  static_cast<TMemo*>(cases[2].Edit)->Lines()->Add("ligne");
  EXPECT_EQ(counter.Counts[cases[2].Edit], 4);
}

// Expected holds the plain literal and goes through Utf8ToAnsi when it is compared, while the text
// typed is converted by its _a suffix.
struct CharCaseCase {
  TEditCharCase Case;
  const char* Expected;
};

TEST_F(EditTest, CharCaseConvertsTypedAndExistingText) {
  const CharCaseCase cases[] = {{ecUpperCase, "ÉCOLE ÀÉ"}, {ecLowerCase, "école àé"}};
  for (const CharCaseCase& c : cases) {
    // Back to normal first, so that the second round also starts from the mixed "éCo" and not from
    // text the previous case had already converted.
    Edit->SetCharCase(ecNormal);
    Edit->SetText("éCo"_a);
    Edit->SetCharCase(c.Case);
    // The caret goes behind the three existing characters. With ecUpperCase "éCo" has become "ÉCO"
    // and the typed "Le àÉ" arrives as "LE ÀÉ", giving "ÉCOLE ÀÉ"; at position 0 the two parts
    // would be swapped.
    Edit->SetSelStart(3);
    TypeText("Le àÉ"_a);
    EXPECT_EQ(Edit->Text(), Utf8ToAnsi(c.Expected)) << int(c.Case);
  }
}

TEST_F(EditTest, MaxLengthStopsTypingButNotTheProgram) {
  Edit->SetMaxLength(4);
  // The fifth and sixth characters are refused by the limit of 4. The text set next by the program
  // has 11 characters and is kept whole, because the limit binds only the user's input.
  TypeText("abcdef");
  EXPECT_EQ(Edit->Text(), "abcd");
  Edit->SetText("longer text");
  EXPECT_EQ(Edit->Text(), "longer text");
}

TEST_F(EditTest, ReadOnlyRefusesTypingAndPasting) {
  Edit->SetText("fixe");
  Edit->SetReadOnly(true);
  // With the caret at the end, Backspace has an "e" to remove if it were let through. At position
  // 0 it would do nothing even in a writable edit and the check would prove nothing.
  Edit->SetSelStart(4);
  TypeText("xy");
  Press(VK_BACK);
  EXPECT_EQ(Edit->Text(), "fixe");
  EXPECT_FALSE(Edit->Modified());
  Edit->SetReadOnly(false);
  // The caret is still expected at 4 after the refused keys, so the "s" lands at the end.
  TypeText("s");
  EXPECT_EQ(Edit->Text(), "fixes");
}

TEST_F(EditTest, CutPasteAndUndoThroughTheClipboard) {
  Edit->SetText("roselière"_a);
  Edit->SetSelStart(0);
  // The first four characters, "rose", go to the clipboard and "lière" stays.
  Edit->SetSelLength(4);
  Edit->CutToClipboard();
  EXPECT_EQ(Edit->Text(), "lière"_a);
  EXPECT_TRUE(Edit->CanUndo());
  ASSERT_TRUE(GiveFocus(Other));
  Other->SetSelStart(0);
  // Ctrl+V from the keyboard pastes what was cut.
  PressCombo(VK_CONTROL, 'V');
  EXPECT_EQ(Other->Text(), "rose");
  EXPECT_TRUE(Other->Modified());
  // Undo concerns Edit's own last change, the cut, although the focus and the latest paste are in
  // Other: each native edit keeps its own undo state.
  Edit->Undo();
  EXPECT_EQ(Edit->Text(), "roselière"_a);
  Edit->SelectAll();
  EXPECT_EQ(Edit->SelLength(), 9);
  Edit->ClearSelection();
  EXPECT_EQ(Edit->Text(), "");
}

TEST_F(EditTest, PasswordCharHidesTheTextButNotFromTheProgram) {
  Edit->SetPasswordChar('*');
  TypeText("secret");
  EXPECT_EQ(Edit->Text(), "secret");
  // Text() gives the real characters whether or not they are masked, so the native control is
  // asked for its mask character.
  EXPECT_EQ(SendMessageA(Edit->Handle(), EM_GETPASSWORDCHAR, 0, 0), '*');
}

TEST_F(EditTest, EnteringByTabSelectsAllWithAutoSelect) {
  Other->SetText("zone");
  Other->AutoSelect = true;
  // Tab follows the order of creation: from Edit, focused by SetUp, to Other. The second Tab below
  // leaves the last stop and wraps round to Edit.
  Press(VK_TAB);
  ASSERT_TRUE(Other->Focused());
  EXPECT_EQ(Other->SelLength(), 4);
  Edit->SetText("mare");
  Edit->AutoSelect = false;
  // Clears any selection left in Edit, so that a length of 0 after entering shows that nothing was
  // selected on the way in.
  Edit->SetSelStart(0);
  Press(VK_TAB);
  ASSERT_TRUE(Edit->Focused());
  EXPECT_EQ(Edit->SelLength(), 0);
}

// --- Memo -------------------------------------------------------------------------------------

class MemoTest : public StdFormTest {
 protected:
  // The three controls show where a key went: into the memo's text, to the next Tab stop (Next) or
  // to the default button, whose clicks are counted.
  void SetUp() override {
    StdFormTest::SetUp();
    Memo = Add<TMemo>(10, 10, 250, 120);
    Next = Add<TEdit>(10, 150);
    Ok = Add<TButton>(280, 10);
    Ok->SetDefault(true);
    Ok->OnClick = TNotifyEvent(this, &MemoTest::OkClick);
    ShowForm();
    ASSERT_TRUE(GiveFocus(Memo));
  }
  void OkClick(TObject*) { ++OkClicks; }
  TMemo* Memo = nullptr;
  TEdit* Next = nullptr;
  TButton* Ok = nullptr;
  int OkClicks = 0;
};

TEST_F(MemoTest, LinesReadAndWriteTheText) {
  TStrings* lines = Memo->Lines();
  lines->Add("première"_a);
  lines->Add("deuxième"_a);
  lines->Insert(1, "milieu");
  EXPECT_EQ(lines->Count(), 3);
  // The lines are joined by CR LF, with no break after the last one.
  EXPECT_EQ(Memo->Text(), "première\r\nmilieu\r\ndeuxième"_a);
  lines->Delete(0);
  lines->Put(0, "début"_a);
  EXPECT_EQ(lines->Strings(0), "début"_a);
  EXPECT_EQ(lines->Strings(1), "deuxième"_a);
  EXPECT_THROW(lines->Strings(2), EStringListError);
  // A lone LF, a lone CR and a CR LF each end a line, and all come back as CR LF. The text ends
  // with a break, yet the count is 3: no empty fourth line is counted after it.
  lines->SetTextStr("a\nb\rc\r\n");
  EXPECT_EQ(lines->Count(), 3);
  EXPECT_EQ(Memo->Text(), "a\r\nb\r\nc\r\n");
  lines->Clear();
  EXPECT_EQ(lines->Count(), 0);
}

TEST_F(MemoTest, ReturnAndTabFollowWantReturnsAndWantTabs) {
  TypeText("un");
  Press(VK_RETURN);
  TypeText("deux");
  EXPECT_EQ(Memo->Lines()->Count(), 2);
  EXPECT_EQ(OkClicks, 0);
  // Without WantReturns, Return clicks the default button and adds no line.
  Memo->WantReturns = false;
  Press(VK_RETURN);
  EXPECT_EQ(OkClicks, 1);
  EXPECT_EQ(Memo->Lines()->Count(), 2);
  // WantTabs keeps the Tab key: a tab character goes in.
  Memo->WantTabs = true;
  Press(VK_TAB);
  EXPECT_TRUE(Memo->Focused());
  // The caret was left behind "deux" by the typing, so the tab character is appended to the second
  // line.
  EXPECT_EQ(Memo->Lines()->Strings(1), "deux\t");
  Memo->WantTabs = false;
  Press(VK_TAB);
  EXPECT_TRUE(Next->Focused());
}

TEST_F(MemoTest, WordWrapAndScrollBarsShapeTheWindow) {
  Memo->SetWordWrap(false);
  Memo->SetScrollBars(ssBoth);
  // The handle is asked for again at each reading, because a change of style may re-create the
  // window and leave an earlier handle dead.
  LONG style = GetWindowLongA(Memo->Handle(), GWL_STYLE);
  EXPECT_TRUE(style & ES_MULTILINE);
  EXPECT_TRUE(style & WS_HSCROLL);
  EXPECT_TRUE(style & WS_VSCROLL);
  EXPECT_TRUE(style & ES_AUTOHSCROLL);
  // ScrollBars stays at ssBoth, so what disappears from the style is due to the wrapping alone.
  Memo->SetWordWrap(true);
  style = GetWindowLongA(Memo->Handle(), GWL_STYLE);
  // A wrapping memo has no sideways scrolling.
  EXPECT_FALSE(style & WS_HSCROLL);
  EXPECT_FALSE(style & ES_AUTOHSCROLL);
}

// --- Buttons in a modal form ------------------------------------------------------------------

struct ModalButtonCase {
  // Becomes the last part of the test's name in gtest, so it must be unique in the table and made
  // of letters, digits and underscores only.
  const char* Name;
  WORD Key;
  int FocusIndex;  // the control focused first: 0 the edit, 1 the OK button, 2 the Cancel button
  TModalResult Expected;
};

class ButtonModalTest : public ::testing::TestWithParam<ModalButtonCase> {
 protected:
  // Lives as long as the fixture, and so covers the whole modal loop; the test itself checks at
  // its end that no question came up.
  TModalScript Script;
};

// In the third row the default button must lose: the focus is on Cancel, so Return gives mrCancel
// although OK is the default.
const ModalButtonCase ModalButtonCases[] = {
    {"ReturnInAnEditClicksTheDefault", VK_RETURN, 0, mrOk},
    {"EscapeClicksTheCancelButton", VK_ESCAPE, 0, mrCancel},
    {"ReturnOnAnotherButtonClicksThatButton", VK_RETURN, 2, mrCancel},
    {"SpaceClicksTheFocusedButton", VK_SPACE, 1, mrOk},
};

TEST_P(ButtonModalTest, KeysEndTheModalFormWithTheButtonsResult) {
  const ModalButtonCase& c = GetParam();
  TFormPtr<TForm> f(CreateForm<TForm>(nullptr));
  f->SetBounds(120, 120, 300, 150);
  auto* edit = new TEdit(f.get());
  edit->SetParent(f.get());
  auto* ok = new TButton(f.get());
  ok->SetParent(f.get());
  ok->SetBounds(20, 60, 75, 25);
  ok->SetCaption("OK");
  ok->SetDefault(true);
  ok->ModalResult = mrOk;
  auto* cancel = new TButton(f.get());
  cancel->SetParent(f.get());
  cancel->SetBounds(120, 60, 75, 25);
  cancel->SetCaption("Annuler");
  cancel->Cancel = true;
  cancel->ModalResult = mrCancel;
  // In the order FocusIndex counts: 0, 1, 2.
  TWinControl* focus[] = {edit, ok, cancel};
  TForm* form = f.get();
  WORD key = c.Key;
  TWinControl* first = focus[c.FocusIndex];
  // Queued before ShowModal, since that call returns only once the form has ended: its own message
  // loop runs this work. The checks inside are EXPECTs, as an ASSERT would return early and skip
  // the call that makes sure the form closes.
  Later([form, first, key] {
    Activate(form);
    EXPECT_TRUE(GiveFocus(first));
    PressKey(key);
    EndModalIfStillOpen(form);
  });
  EXPECT_EQ(f->ShowModal(), c.Expected);
  EXPECT_TRUE(Script.Unexpected.empty());
}

INSTANTIATE_TEST_SUITE_P(StdCtrls, ButtonModalTest, ::testing::ValuesIn(ModalButtonCases),
                         [](const ::testing::TestParamInfo<ModalButtonCase>& Info) { return Info.param.Name; });

TEST_F(StdFormTest, ButtonClickAndAcceleratorFireOnClick) {
  auto* edit = Add<TEdit>(10, 10);
  auto* b = Add<TButton>(10, 50);
  b->SetCaption("&Valider");
  int clicks = 0;
  // An event needs an object and one of its methods; this one writes into the test's local through
  // N, which must be set before the first click.
  struct Counter : TObject {
    int* N;
    void Click(TObject*) { ++*N; }
  } counter;
  counter.N = &clicks;
  b->OnClick = TNotifyEvent(&counter, &Counter::Click);
  ShowForm();
  ClickControl(b);
  EXPECT_EQ(clicks, 1);
  // The focus leaves the button, so the second click can only come from Alt+V, the letter marked
  // in the caption.
  edit->SetFocus();
  PressCombo(VK_MENU, 'V');
  EXPECT_EQ(clicks, 2);
}

// --- Check boxes and radio buttons ------------------------------------------------------------

class ChoiceTest : public StdFormTest {
 protected:
  void SetUp() override {
    StdFormTest::SetUp();
    Check = Add<TCheckBox>(10, 10, 150);
    Check->SetCaption("&Asséché"_a);
    Check->OnClick = TNotifyEvent(this, &ChoiceTest::Clicked);
    Group = Add<TGroupBox>(10, 40, 200, 120);
    Group->SetCaption("&Type");
    for (int i = 0; i < 3; ++i) {
      // The group is the parent, so the positions count from its corner (tops 20, 45 and 70) and
      // the three buttons exclude each other inside it.
      Radios[i] = Add<TRadioButton>(10, 20 + 25 * i, 150, 20, Group);
      Radios[i]->SetCaption("Choix " + std::to_string(i + 1));
    }
    Radios[0]->SetChecked(true);
    ShowForm();
  }
  void Clicked(TObject*) { ++Clicks; }
  TCheckBox* Check = nullptr;
  TGroupBox* Group = nullptr;
  TRadioButton* Radios[3] = {};
  int Clicks = 0;
};

TEST_F(ChoiceTest, CheckBoxTogglesByClickSpaceAndAccelerator) {
  ClickControl(Check);
  EXPECT_TRUE(Check->Checked());
  EXPECT_EQ(SendMessageA(Check->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
  ASSERT_TRUE(Check->Focused());
  Press(VK_SPACE);
  EXPECT_EQ(Check->State(), cbUnchecked);
  // With the focus elsewhere, Alt+A has to bring it to the box as well as toggle it. The clicks so
  // far are mouse, Space and accelerator: 3.
  Radios[0]->SetFocus();
  PressCombo(VK_MENU, 'A');
  EXPECT_TRUE(Check->Focused());
  EXPECT_TRUE(Check->Checked());
  EXPECT_EQ(Clicks, 3);
  // The program's change fires OnClick too.
  Check->SetChecked(false);
  EXPECT_EQ(Clicks, 4);
}

TEST_F(ChoiceTest, AllowGrayedCyclesThroughThreeStates) {
  Check->AllowGrayed = true;
  std::vector<TCheckBoxState> seen;
  // Four clicks on three states, so that the last one shows the cycle starting over. ClickControl
  // lets the double-click time pass between clicks at one spot, so each counts as a single click.
  for (int i = 0; i < 4; ++i) {
    ClickControl(Check);
    seen.push_back(Check->State());
  }
  EXPECT_EQ(seen, (std::vector<TCheckBoxState>{cbGrayed, cbChecked, cbUnchecked, cbGrayed}));
  EXPECT_EQ(SendMessageA(Check->Handle(), BM_GETCHECK, 0, 0), BST_INDETERMINATE);
}

TEST_F(ChoiceTest, RadioButtonsExcludeEachOtherByClickAndArrows) {
  ClickControl(Radios[2]);
  EXPECT_TRUE(Radios[2]->Checked());
  EXPECT_FALSE(Radios[0]->Checked());
  // The native button is asked too, as its mark could differ from what the control remembers.
  EXPECT_EQ(SendMessageA(Radios[0]->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // The arrows move inside the group and choose as they go.
  Press(VK_UP);
  EXPECT_TRUE(Radios[1]->Focused());
  EXPECT_TRUE(Radios[1]->Checked());
  EXPECT_FALSE(Radios[2]->Checked());
  // Only the checked button is a Tab stop.
  EXPECT_TRUE(Radios[1]->TabStop());
  EXPECT_FALSE(Radios[2]->TabStop());
  // The group's accelerator focuses its first Tab stop.
  Check->SetFocus();
  // Radios[1] is the checked button and so the group's only Tab stop: the focus goes there and not
  // to the first button.
  PressCombo(VK_MENU, 'T');
  EXPECT_TRUE(Radios[1]->Focused());
}

TEST_F(ChoiceTest, GroupBoxPlacesAlignedChildrenBelowItsCaption) {
  auto* inner = Add<TEdit>(0, 0, -1, -1, Group);
  inner->SetAlign(alTop);
  // The edit asked for position 0, 0, where the caption is drawn; the alignment must move it down,
  // and keep it at least two pixels off either side.
  EXPECT_GT(inner->Top(), 8);
  EXPECT_GE(inner->Left(), 2);
  EXPECT_LE(inner->Left() + inner->Width(), Group->ClientWidth() - 2);
}

// --- Label ------------------------------------------------------------------------------------

TEST_F(StdFormTest, LabelAcceleratorFocusesItsFocusControl) {
  auto* first = Add<TEdit>(100, 10);
  auto* label = Add<TLabel>(10, 50);
  label->SetCaption("&Nom du site");
  auto* target = Add<TEdit>(100, 50);
  label->SetFocusControl(target);
  ShowForm();
  first->SetFocus();
  PressCombo(VK_MENU, 'N');
  EXPECT_TRUE(target->Focused());
  // Without ShowAccelChar the "&" is text, not an accelerator.
  first->SetFocus();
  label->SetShowAccelChar(false);
  PressCombo(VK_MENU, 'N');
  EXPECT_TRUE(first->Focused());
  // The focus control going away leaves the label without one.
  delete target;
  // A label that kept the pointer would hand the focus to a deleted control at the next Alt+N.
  EXPECT_EQ(label->FocusControl(), nullptr);
}

TEST_F(StdFormTest, LabelSizesItselfToItsText) {
  auto* label = Add<TLabel>(10, 10);
  label->SetCaption("Zone");
  int shortWidth = label->Width();
  label->SetCaption("Zone humide remarquable");
  EXPECT_GT(label->Width(), shortWidth);
  int longWidth = label->Width();
  int oneLine = label->Height();
  // A right-aligned label keeps its right edge as it grows.
  label->SetAlignment(taRightJustify);
  // Taken after the alignment is set and before the text grows: the extra width must then come off
  // Left.
  int right = label->Left() + label->Width();
  label->SetCaption("Zone humide remarquable et protégée"_a);
  EXPECT_EQ(label->Left() + label->Width(), right);
  // Word wrap in a narrow label takes more lines.
  label->SetAutoSize(false);
  // AutoSize is off while the width is set, or the label would go back to the width of its text.
  // Turned on last, it works out the height for lines broken at 60.
  label->SetWidth(60);
  label->SetWordWrap(true);
  label->SetAutoSize(true);
  EXPECT_GT(label->Height(), oneLine);
  EXPECT_LT(label->Width(), longWidth);
}

// An auto-sized label takes the size its text has on the screen's own device context, whatever its
// font, with tabs and word wrap.
TEST_F(StdFormTest, LabelSizeIsItsTextsSizeOnTheScreen) {
  struct TCase {
    const char* Caption;
    const char* FontName;
    int Size;
    bool Bold;
    bool WordWrap;
  } Cases[] = {
      {"Zone humide", "MS Sans Serif", 8, false, false},
      {"Espèces protégées"_a, "Arial", 14, true, false},
      {"Code\tLibellé"_a, "Courier New", 10, false, false},
      {"Fonctionnement observé sensiblement dégradé"_a, "MS Sans Serif", 8, false, true},
      {"", "Times New Roman", 12, true, false},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Caption);
    auto* label = Add<TLabel>(10, 10);
    label->Font()->SetName(c.FontName);
    label->Font()->SetSize(c.Size);
    if (c.Bold) label->Font()->SetStyle({fsBold});
    label->SetCaption(c.Caption);
    if (c.WordWrap) {
      // Wrapped within the width it has when it sizes itself again.
      label->SetAutoSize(false);
      label->SetWidth(90);
      label->SetWordWrap(true);
      label->SetAutoSize(true);
    }
    // An empty caption is expected to measure as one space, so the label keeps the height of a
    // line.
    String text = *c.Caption ? c.Caption : " ";
    // DrawTextA breaks words at the right bound given here: 90 for the wrapped row, and for the
    // others a bound too far away to matter. DT_CALCRECT then overwrites the rectangle with the
    // size found.
    RECT expected{0, 0, c.WordWrap ? 90 : 32767, 0};
    {
      TWindowDC screen;
      // Declared after the device context, so it is destroyed first, while the context still
      // exists.
      TSelectedObject font(screen, label->Font()->Handle());
      DrawTextA(screen, text.c_str(), int(text.size()), &expected,
                DT_CALCRECT | DT_EXPANDTABS | (c.WordWrap ? DT_WORDBREAK : 0));
    }
    EXPECT_EQ(label->Width(), expected.right - expected.left);
    EXPECT_EQ(label->Height(), expected.bottom - expected.top);
    if (c.WordWrap) {
      // Makes sure the row really wrapped: with a font Height of -11 the label must be taller than
      // 11 * 3 / 2 = 16, which one line should not reach.
      EXPECT_GT(label->Height(), std::abs(label->Font()->Height()) * 3 / 2);
    }
  }
}

// A label whose caption shrinks, or empties, leaves nothing of its former text on screen: on a form
// and on a panel, opaque or transparent.
TEST_F(StdFormTest, ALabelWhoseCaptionShrinksLeavesNothingOfItsFormerText) {
  auto* panel = Add<TPanel>(10, 80, 300, 60);
  // Leaves the panel in one plain colour, as the checks compare pixels with the parent's Color.
  panel->SetBevelOuter(bvNone);
  ShowForm();
  struct TCase {
    const char* Name;
    TWinControl* Parent;
    bool Transparent;
  } Cases[] = {{"on the form", Form.get(), false}, {"on a panel", panel, false}, {"transparent", Form.get(), true}};
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto* label = Add<TLabel>(10, 10, -1, -1, c.Parent);
    label->SetTransparent(c.Transparent);
    for (const char* Shorter : {"Fichier source", ""}) {
      label->SetCaption("Fichier destination");
      // The long text must really be on screen before it shrinks, or there would be nothing to
      // leave behind.
      ASSERT_TRUE(Painted(Form.get()));
      // The label shrinks with its caption, so its later bounds would miss the very strip where
      // old text could remain.
      const TRect Before = label->BoundsRect();
      label->SetCaption(Shorter);
      ASSERT_TRUE(Painted(Form.get()));
      if (*Shorter) {
        // ShowsText compares the extent of everything that differs from the back colour, so a
        // remnant to the right of the new text makes the area too wide and fails.
        EXPECT_TRUE(ShowsText(c.Parent, Before, Shorter, label->Font(), label->Font()->Color(), c.Parent->Color()));
        continue;
      }
      int Left = 0;
      // ShowsText fails for a text that draws nothing, so for the empty caption every pixel of the
      // old area is compared with the back colour instead.
      for (int y = Before.Top; y < Before.Bottom; ++y)
        for (int x = Before.Left; x < Before.Right; ++x)
          if (PixelOf(c.Parent, x, y) != ColorToRGB(c.Parent->Color())) ++Left;
      EXPECT_EQ(Left, 0) << "pixels of the former text left once the caption emptied";
    }
    // The first and third cases put their label at the same place on the form; one left over would
    // be seen through the transparent one.
    delete label;
  }
}

// --- Scroll bar -------------------------------------------------------------------------------

TEST_F(StdFormTest, ScrollBarStepsAndClamps) {
  auto* bar = Add<TScrollBar>(10, 10, 200);
  bar->SetParams(5, 0, 50);
  bar->SmallChange = 2;
  bar->LargeChange = 10;
  std::vector<TScrollCode> codes;
  struct Recorder : TObject {
    std::vector<TScrollCode>* Codes;
    void Scroll(TObject*, TScrollCode Code, int&) { Codes->push_back(Code); }
  } recorder;
  recorder.Codes = &codes;
  bar->OnScroll = TScrollEvent(&recorder, &Recorder::Scroll);
  ShowForm();
  HWND h = bar->Handle();
  // Windows sends a scroll bar's notifications to its parent with the bar's handle in LPARAM, so
  // the messages go to the form, which must pass them on. The position goes from 5 to 5 + 2 = 7,
  // then 7 - 10 is held at 0, then to the maximum, 50.
  SendMessageA(Form->Handle(), WM_HSCROLL, SB_LINEDOWN, LPARAM(h));
  EXPECT_EQ(bar->Position(), 7);
  SendMessageA(Form->Handle(), WM_HSCROLL, SB_PAGEUP, LPARAM(h));
  EXPECT_EQ(bar->Position(), 0);
  SendMessageA(Form->Handle(), WM_HSCROLL, SB_BOTTOM, LPARAM(h));
  EXPECT_EQ(bar->Position(), 50);
  EXPECT_EQ(GetScrollPos(h, SB_CTL), 50);
  EXPECT_EQ(codes, (std::vector<TScrollCode>{scLineDown, scPageUp, scBottom}));
  // The keyboard scrolls the focused bar.
  bar->SetFocus();
  Press(VK_LEFT);
  // One small change back from 50: 50 - 2.
  EXPECT_EQ(bar->Position(), 48);
  // A minimum above the maximum is refused. Lowering the maximum below the position is allowed,
  // and pulls 48 down to 20.
  EXPECT_THROW(bar->SetParams(0, 10, 5), EInvalidOperation);
  bar->SetMax(20);
  EXPECT_EQ(bar->Position(), 20);
}

}  // namespace
