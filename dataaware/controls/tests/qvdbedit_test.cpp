// Tests of the masked data-aware edit with real keys: typing against picture masks, a refused
// exit and a refused commit, a text that is no number, pasting without touching the clipboard,
// date completion on Space, display text against edit text, the length of the bound field,
// Escape, and the frame's borders on screen.
#include "ControlsTestSupport.h"

#include "Clipbrd.h"
#include "DateTime.h"
#include "Qvdbcomb.h"
#include "Qvdbdlg.h"
#include "Qvdotdot.h"
#include "ScopeGuard.h"
#include "qvdbdatetimepicker.h"
#include "qvdbedit.h"
#include "qvdblook.h"

namespace {

// Compared in two ways below: looked for inside the text of a message box, and matched exactly
// against the message of the raised exception.
const char* const PictureMessage = "Valeur d'entrée incorrecte. Utiliser Echap pour abandonner les modifications"_a;

// Searches the questions recorded so far for Text as a substring, so a box may hold more words
// around it. A match proves that the question came up at some point, not that it was the last one.
bool Asked(const TModalScript& Script, const String& Text) {
  for (const TModalQuestion& Q : Script.Asked)
    if (Q.Text.find(Text) != String::npos) return true;
  return false;
}

class EditTest : public ControlsFormTest {
 protected:
  // An edit with no field behind it, so what it does comes from its own properties. Top is a
  // parameter so that a test can place several without overlap.
  TqvDBEdit* Unbound(int Top = 20) { return Add<TqvDBEdit>(20, Top, 160); }
};

// --- Typing against a picture ---------------------------------------------------------------------

struct TPictureCase {
  // Becomes the last part of the test's name through the lambda given to the instantiation, so it
  // must be unique among the cases and hold nothing but letters, digits or underscores.
  const char* Name;
  const char* Picture;
  // Whether the mask's fixed characters are put in for the user. When false, a key that does not
  // match the fixed character due next is refused.
  bool AutoFill;
  // The keys pressed, one character at a time, the refused ones included.
  const char* Typed;
  const char* Text;
};

class PictureTypingTest : public EditTest, public ::testing::WithParamInterface<TPictureCase> {};

TEST_P(PictureTypingTest, TheTextIsWhatThePictureLetThrough) {
  const TPictureCase& C = GetParam();
  TqvDBEdit* Edit = Unbound();
  Edit->Picture()->SetPictureMask(C.Picture);
  Edit->Picture()->SetAutoFill(C.AutoFill);
  ShowForm();
  ASSERT_TRUE(GiveFocus(Edit));
  TypeText(C.Typed);
  EXPECT_EQ(Edit->Text(), C.Text);
  // The caret must stand after the last character, filled-in ones included; left before a
  // filled-in hyphen, it would send the next digit to the wrong place.
  EXPECT_EQ(Edit->SelStart(), int(Edit->Text().size()));
}

// With "###-####" and no fill, 1234567 stops at 123: the mask waits for a hyphen, so 4, 5, 6 and 7
// are each refused. With fill the hyphen comes by itself and the same keys give 123-4567. A
// refused key does not end the typing: in "1a2" the letter is dropped and the 2 still lands,
// giving 12.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureTypingTest,
    ::testing::Values(TPictureCase{"HyphenFilledIn", "###-####", true, "1234567", "123-4567"},
                      TPictureCase{"EighthDigitRefused", "###-####", true, "12345678", "123-4567"},
                      TPictureCase{"WithoutFillTheHyphenMustBeTyped", "###-####", false, "1234567", "123"},
                      TPictureCase{"HyphenTypedWithoutFill", "###-####", false, "123-4567", "123-4567"},
                      TPictureCase{"SlashesFilledIn", "##/##/####", true, "15032024", "15/03/2024"},
                      TPictureCase{"UpperCaseLetters", "&&&", true, "abc", "ABC"},
                      TPictureCase{"LetterRefusedByDigits", "###", true, "1a2", "12"},
                      TPictureCase{"OptionalPartTaken", "##[-##]", true, "12-34", "12-34"}),
    [](const auto& Info) { return Info.param.Name; });

// --- Refusals -------------------------------------------------------------------------------------

// The bound dataset's picture for CODE: two digits, a hyphen, two digits.
class BoundPictureTest : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    // The mask belongs to the dataset and is filed under the field's name, with tabs between the
    // parts. The edit is given no mask of its own; the first test below checks that it picks this
    // one up through its binding.
    DataSet->PictureMasks()->Add("CODE\t##-##\tT\tT");
    Edit = Bound<TqvDBEdit>("CODE", 20);
    ShowForm();
  }
  TqvDBEdit* Edit = nullptr;
};

TEST_F(BoundPictureTest, AnIncompleteTextKeepsTheUserInTheEditWithTheMessage) {
  EXPECT_EQ(Edit->Picture()->PictureMask(), "##-##");
  EXPECT_FALSE(Edit->Picture()->AllowInvalidExit());
  ASSERT_TRUE(GiveFocus(Edit));
  TypeText("12");
  // The hyphen is filled in as soon as the second digit is typed, so the incomplete text is three
  // characters long, the length expected of the selection further down.
  EXPECT_EQ(Edit->Text(), "12-");
  // The answer has to be queued before Tab is pressed, because the message comes up while leaving
  // the edit is being handled.
  Script.Push(IDOK);
  // Tab needs another control to go to; without one, keeping the focus would prove nothing.
  Other();
  Press(VK_TAB);
  PumpPending();
  EXPECT_TRUE(Asked(Script, PictureMessage)) << AskedTexts(Script);
  EXPECT_TRUE(Edit->Focused());
  EXPECT_EQ(Edit->SelStart(), 0);
  EXPECT_EQ(Edit->SelLength(), 3);
  EXPECT_TRUE(Edit->Modified());
  // The refused text has not reached the field, which still holds the record's first value.
  EXPECT_EQ(FieldOf("CODE")->AsString(), "01A");
  // Completed, the text leaves with the focus.
  Press(VK_END);
  // The refusal left the whole text selected. End has dropped that selection, so these digits are
  // added after "12-" instead of replacing it.
  TypeText("34");
  Press(VK_TAB);
  PumpPending();
  EXPECT_FALSE(Edit->Focused());
  EXPECT_EQ(FieldOf("CODE")->AsString(), "12-34");
}

TEST_F(BoundPictureTest, ARefusedCommitSelectsTheTextKeepsTheFocusAndTheModifiedFlag) {
  ASSERT_TRUE(GiveFocus(Edit));
  // The edit's text is all selected when it gets the focus, so this one digit replaces 01A. One
  // digit is too few for the hyphen to be filled in, hence a selection of one character below.
  TypeText("7");
  ASSERT_EQ(Edit->Text(), "7");
  ASSERT_EQ(Edit->SelStart(), 1);
  // Caught by hand instead of with EXPECT_THROW, so that the message can be checked too; the flag
  // makes the test fail if nothing is raised.
  bool Raised = false;
  try {
    // A direct commit reports the refusal to its caller as an exception, where leaving with Tab
    // shows a message box. The state of the edit afterwards is the same in both cases.
    Edit->CommitToRecord();
  } catch (EInvalidOperation& E) {
    Raised = true;
    EXPECT_EQ(E.Message, PictureMessage);
  }
  EXPECT_TRUE(Raised);
  EXPECT_TRUE(Edit->Focused());
  EXPECT_EQ(Edit->SelStart(), 0);
  EXPECT_EQ(Edit->SelLength(), 1);
  EXPECT_TRUE(Edit->Modified());
  EXPECT_EQ(FieldOf("CODE")->AsString(), "01A");
  // Posting asks the edit too: the record is not written.
  EXPECT_THROW(DataSet->Post(), EInvalidOperation);
  // The exception stops the post before the record is written, so the dataset is still in edit
  // state and has to be cancelled.
  EXPECT_EQ(DataSet->State(), dsEdit);
  DataSet->Cancel();
}

TEST_F(EditTest, AnUnboundPictureRefusesTheExitWithoutAMessage) {
  TqvDBEdit* Edit = Unbound();
  Edit->Picture()->SetPictureMask("##-##");
  ShowForm();
  ASSERT_TRUE(GiveFocus(Edit));
  TypeText("1");
  Other();
  Press(VK_TAB);
  PumpPending();
  EXPECT_TRUE(Edit->Focused());
  // With no message shown, this flag is how the refusal can be told from a Tab that simply did
  // nothing.
  EXPECT_TRUE(Edit->ExitRefused());
  EXPECT_TRUE(Script.Asked.empty()) << AskedTexts(Script);
  // Allowed, the same text leaves.
  Edit->Picture()->SetAllowInvalidExit(true);
  Press(VK_TAB);
  PumpPending();
  EXPECT_FALSE(Edit->Focused());
  EXPECT_EQ(Edit->Text(), "1");
}

// A number shown through a display format is read back through it; a text that is no number is
// refused with the conversion message, the user stays in the edit and the field keeps its value.
TEST_F(EditTest, ATextThatIsNoNumberIsRefusedWithTheConversionMessage) {
  TqvDBEdit* Edit = Bound<TqvDBEdit>("SURFACE", 20);
  ShowForm();
  ASSERT_TRUE(GiveFocus(Edit));
  // Taking the focus selects the whole text, so the typing that follows replaces it.
  EXPECT_EQ(Edit->SelLength(), int(Edit->Text().size()));
  // The comma is the decimal separator and passes as a key, even a second time. The text as a
  // whole is judged on leaving, and two commas make it no number.
  TypeText("1,2,3");
  Other();
  Script.Push(IDOK);
  Press(VK_TAB);
  PumpPending();
  EXPECT_TRUE(Asked(Script, "'1,2,3' n'est pas une valeur en virgule flottante correcte")) << AskedTexts(Script);
  EXPECT_TRUE(Edit->Focused());
  // All five characters of "1,2,3" are selected, so the next typing replaces the wrong text
  // without any deleting.
  EXPECT_EQ(Edit->SelLength(), 5);
  EXPECT_DOUBLE_EQ(FieldOf("SURFACE")->AsFloat(), 1234.5);
  TypeText("42,5");
  Press(VK_TAB);
  PumpPending();
  EXPECT_FALSE(Edit->Focused());
  EXPECT_DOUBLE_EQ(FieldOf("SURFACE")->AsFloat(), 42.5);
}

// Here the filter works key by key: the letter and the semicolon never enter the text, and the 7
// and the 8 close up to 78. No exit or message is involved.
TEST_F(EditTest, LettersAreRefusedInANumberWithADisplayFormat) {
  TqvDBEdit* Edit = Bound<TqvDBEdit>("SURFACE", 20);
  ShowForm();
  ASSERT_TRUE(GiveFocus(Edit));
  TypeText("7a;8");
  EXPECT_EQ(Edit->Text(), "78");
}

// --- Clipboard ------------------------------------------------------------------------------------

TEST_F(EditTest, PastingTwoLinesIntoABorderlessEditTakesTheFirstAndLeavesTheClipboardAlone) {
  TqvDBEdit* Edit = Unbound();
  Edit->SetBorderStyle(bsNone);
  ShowForm();
  const String Copied = "première ligne\r\nseconde"_a;
  Clipboard()->SetAsText(Copied);
  // Windows raises this number at each change of the clipboard. Read after the text is set, it
  // also reveals a paste that alters the clipboard and then puts the same text back, which
  // comparing the text alone would miss.
  DWORD Sequence = GetClipboardSequenceNumber();
  ASSERT_TRUE(GiveFocus(Edit));
  // The signs typed before and after the paste show that the text goes in at the caret and that
  // the caret ends up behind it.
  TypeText("<");
  PressCombo(VK_CONTROL, 'V');
  TypeText(">");
  EXPECT_EQ(Edit->Text(), "<première ligne>"_a);
  EXPECT_TRUE(Edit->Modified());
  EXPECT_EQ(Clipboard()->AsText(), Copied);
  EXPECT_EQ(GetClipboardSequenceNumber(), Sequence);
}

TEST_F(EditTest, PastingIntoABorderedEditTakesTheWholeText) {
  TqvDBEdit* Edit = Unbound();
  ShowForm();
  Clipboard()->SetAsText("abc");
  ASSERT_TRUE(GiveFocus(Edit));
  PressCombo(VK_CONTROL, 'V');
  EXPECT_EQ(Edit->Text(), "abc");
  EXPECT_EQ(Clipboard()->AsText(), "abc");
}

// --- Dates ----------------------------------------------------------------------------------------

TEST_F(EditTest, SpaceCompletesTheDayTheMonthAndTheYearFromToday) {
  // Half a day is added to make it noon; the date stored at the end is compared with midnight, so
  // the time of day must not get into the field.
  TFixedClock Clock(EncodeDate(2024, 3, 7) + 0.5);
  SetClock(&Clock);
  // Declared after the clock and so destroyed before it: the global pointer is reset while the
  // clock still exists, even when an ASSERT leaves the test early.
  TScopeGuard Restore([] { SetClock(nullptr); });
  // Moves to a record whose date is empty, so that each part has to come from the clock.
  DataSet->Next();
  TqvDBEdit* Edit = Bound<TqvDBEdit>("DATE_OBS", 20);
  ShowForm();
  ASSERT_TRUE(GiveFocus(Edit));
  EXPECT_EQ(Edit->Text(), "");
  // One Space per part: the day with its separator, the month with its separator, then the year,
  // which takes none.
  const char* const Steps[] = {"07/", "07/03/", "07/03/2024"};
  for (const char* Step : Steps) {
    Press(VK_SPACE);
    EXPECT_EQ(Edit->Text(), Step);
  }
  Other();
  Press(VK_TAB);
  PumpPending();
  EXPECT_EQ(FieldOf("DATE_OBS")->AsDateTime(), EncodeDate(2024, 3, 7));
}

TEST_F(EditTest, SpaceAfterATypedDayOnlyAddsTheSeparator) {
  TFixedClock Clock(EncodeDate(2024, 3, 7));
  SetClock(&Clock);
  TScopeGuard Restore([] { SetClock(nullptr); });
  TqvDBEdit* Edit = Unbound();
  Edit->SetUnboundDataType(qvEdtDate);
  ShowForm();
  ASSERT_TRUE(GiveFocus(Edit));
  // A typed day is kept: the first Space adds just the slash, and the second takes the month, 03,
  // from the clock.
  TypeText("21");
  Press(VK_SPACE);
  EXPECT_EQ(Edit->Text(), "21/");
  Press(VK_SPACE);
  EXPECT_EQ(Edit->Text(), "21/03/");
  // Ctrl+Space is a plain blank.
  Edit->SetText(String());
  PressCombo(VK_CONTROL, VK_SPACE);
  EXPECT_EQ(Edit->Text(), " ");
}

// --- Display and edit texts -----------------------------------------------------------------------

TEST_F(EditTest, ANumberShowsItsDisplayTextRightAlignedUntilTheEditHasTheFocus) {
  TqvDBEdit* Edit = Bound<TqvDBEdit>("SURFACE", 20, 200);
  ShowUnfocused();
  ASSERT_TRUE(Painted(Form.get()));
  String Display = FieldOf("SURFACE")->DisplayText();
  // A no-break space separates the thousands. The literal is cut in two because a hexadecimal
  // escape takes in every hex digit that follows, so "\xA0234" would be read as one oversized
  // character.
  EXPECT_EQ(Display, "1\xA0" "234,50");
  EXPECT_EQ(Edit->Text(), Display);
  TRect Client = Edit->ClientRect();
  // Looking at one half of the client area at a time tells the alignment: the display text must be
  // found in the right half, the edit text, once focused, in the left half.
  TRect RightHalf(Client.Right / 2, 0, Client.Right, Client.Bottom);
  TRect LeftHalf(0, 0, Client.Right / 2, Client.Bottom);
  EXPECT_TRUE(ShowsText(Edit, RightHalf, Display, Edit->Font(), clWindowText, clWindow));
  ASSERT_TRUE(GiveFocus(Edit));
  EXPECT_EQ(Edit->Text(), FieldOf("SURFACE")->EditText());
  // Removes the selection made on taking the focus; selected text is painted in the highlight
  // colours and would not match the window colours asked for below.
  Press(VK_END);
  // The blinking caret is no part of the text.
  HideCaret(Edit->Handle());
  ASSERT_TRUE(Painted(Form.get()));
  EXPECT_TRUE(ShowsText(Edit, LeftHalf, Edit->Text(), Edit->Font(), clWindowText, clWindow));
}

TEST_F(EditTest, ADisabledEditWritesItsOwnTextInTheGreyTextColour) {
  TqvDBEdit* Edit = Bound<TqvDBEdit>("SURFACE", 20, 200);
  Edit->SetEnabled(false);
  ShowUnfocused();
  ASSERT_TRUE(Painted(Form.get()));
  TRect Client = Edit->ClientRect();
  EXPECT_TRUE(ShowsText(Edit, TRect(Client.Right / 2, 0, Client.Right, Client.Bottom), FieldOf("SURFACE")->DisplayText(),
                        Edit->Font(), clGrayText, clWindow));
}

TEST_F(EditTest, APasswordEditShowsOneMarkPerCharacterAlsoUnfocused) {
  TqvDBEdit* Edit = Unbound();
  Edit->SetPasswordChar('*');
  Edit->Frame()->SetEnabled(true);
  Edit->SetText("secret");
  ShowUnfocused();
  ASSERT_TRUE(Painted(Form.get()));
  // The two bottom rows are left out, since the frame draws its line there.
  TRect Inside(0, 0, Edit->ClientWidth(), Edit->ClientHeight() - 2);
  EXPECT_TRUE(ShowsText(Edit, Inside, "******", Edit->Font(), clWindowText, clWindow));
}

TEST_F(EditTest, ChangingTheFieldLetsTheNewFieldsSizeLimitTheText) {
  TqvDBEdit* Edit = Bound<TqvDBEdit>("CODE", 20);
  ShowForm();
  // Nobody set this limit: it is the size of the CODE field, and it follows the binding to the 20
  // of LIB.
  EXPECT_EQ(Edit->MaxLength(), 10);
  Edit->SetDataField("LIB");
  EXPECT_EQ(Edit->MaxLength(), 20);
  EXPECT_EQ(Edit->Text(), "Marais");
  // A length of its own stays.
  Edit->SetMaxLength(4);
  Edit->SetDataField("CODE");
  // Once set by hand, the limit no longer follows the field: CODE would give 10, yet 4 remains.
  EXPECT_EQ(Edit->MaxLength(), 4);
}

TEST_F(EditTest, EscapePutsTheFieldsTextBack) {
  TqvDBEdit* Edit = Bound<TqvDBEdit>("LIB", 20);
  ShowForm();
  ASSERT_TRUE(GiveFocus(Edit));
  TypeText("Lac");
  EXPECT_EQ(Edit->Text(), "Lac");
  // The first key typed puts the dataset into edit state, through the source's automatic editing.
  EXPECT_EQ(DataSet->State(), dsEdit);
  Press(VK_ESCAPE);
  EXPECT_EQ(Edit->Text(), "Marais");
  EXPECT_FALSE(Edit->Modified());
  // The restored text, six characters long, is selected as a whole, ready to be typed over again.
  EXPECT_EQ(Edit->SelLength(), 6);
}

// Without automatic editing the source does not let a key open the record for editing, so the keys
// are dropped and the text never differs from the field.
TEST_F(EditTest, TypingIntoASourceThatCannotAutoEditIsDropped) {
  Source->AutoEdit = false;
  TqvDBEdit* Edit = Bound<TqvDBEdit>("LIB", 20);
  ShowForm();
  ASSERT_TRUE(GiveFocus(Edit));
  TypeText("xy");
  EXPECT_EQ(Edit->Text(), "Marais");
  EXPECT_EQ(DataSet->State(), dsBrowse);
}

// --- The class tree -------------------------------------------------------------------------------

// The controls built on the library's combo (the dialog edit, the combo box, the date-time picker,
// the lookup combos) are edits of the class library over the platform's edit window, so that
// every caller that asks for an edit, by type or by class name, gets one.
TEST_F(EditTest, TheCombosAndThePickerAreEditsOfTheClassLibrary) {
  const std::vector<TWinControl*> Controls = {Add<TqvDBComboDlg>(20, 20, 160), Add<TqvDBComboBox>(20, 50, 160),
                                              Add<TqvDBDateTimePicker>(20, 80, 160),
                                              Add<TqvDBLookupCombo>(20, 110, 160),
                                              Add<TqvDBLookupComboDlg>(20, 140, 160)};
  ShowForm();
  for (TWinControl* Control : Controls) {
    SCOPED_TRACE(Control->ClassName());
    EXPECT_NE(dynamic_cast<TCustomEdit*>(Control), nullptr);
    // The check by name is separate from the cast: it asks the class library's own type
    // information, which callers working with class names depend on.
    EXPECT_TRUE(Control->InheritsFrom("TCustomEdit"));
    // Only the platform's edit keeps a text limit.
    SendMessageA(Control->Handle(), EM_SETLIMITTEXT, 7, 0);
    // The limit read back must be the one just sent, which shows that the window behind the
    // control handles edit messages itself.
    EXPECT_EQ(SendMessageA(Control->Handle(), EM_GETLIMITTEXT, 0, 0), 7);
  }
}

// --- The frame ------------------------------------------------------------------------------------

// The pixel in the middle of each side of the client area.
struct TSides {
  unsigned Left, Top, Right, Bottom;
};
// Right and Bottom of a client rectangle lie one past the last pixel, hence the minus one. The
// middle of each side is taken because a corner belongs to two sides, and the bottom line alone
// would then count as a left or right one.
TSides SidesOf(TWinControl* Control) {
  TRect C = Control->ClientRect();
  TPixelArea P = CaptureArea(Control, C);
  int MidX = C.Right / 2, MidY = C.Bottom / 2;
  return {P.At(0, MidY), P.At(MidX, 0), P.At(C.Right - 1, MidY), P.At(MidX, C.Bottom - 1)};
}

TEST_F(EditTest, TheFrameDrawsABottomLineUnfocusedAndABoxFocused) {
  TqvDBEdit* Edit = Unbound();
  Edit->SetText("Étang"_a);
  Edit->Frame()->SetEnabled(true);
  // Enabling the frame takes the edit's own border away, so the lines are drawn inside the client
  // area, where SidesOf reads them.
  EXPECT_EQ(Edit->BorderStyle(), bsNone);
  ShowUnfocused();
  ASSERT_TRUE(Painted(Form.get()));
  unsigned Line = PixelValue(clWindowFrame), Back = PixelValue(clWindow);
  TSides Unfocused = SidesOf(Edit);
  EXPECT_EQ(Unfocused.Bottom, Line);
  EXPECT_EQ(Unfocused.Top, Back);
  EXPECT_EQ(Unfocused.Left, Back);
  EXPECT_EQ(Unfocused.Right, Back);
  // The picture is written for a person to look at; no check reads it back.
  WritePng(CaptureArea(Form.get(), Bounds(10, 10, 190, 40)), BuildPicturePath("qvdbedit_frame_unfocused.png"));
  ASSERT_TRUE(GiveFocus(Edit));
  Press(VK_END);
  HideCaret(Edit->Handle());
  ASSERT_TRUE(Painted(Form.get()));
  TSides Focused = SidesOf(Edit);
  EXPECT_EQ(Focused.Bottom, Line);
  EXPECT_EQ(Focused.Top, Line);
  EXPECT_EQ(Focused.Left, Line);
  EXPECT_EQ(Focused.Right, Line);
  WritePng(CaptureArea(Form.get(), Bounds(10, 10, 190, 40)), BuildPicturePath("qvdbedit_frame_focused.png"));
  // The text itself stays readable on the window colour.
  EXPECT_TRUE(ShowsText(Edit, TRect(1, 1, Edit->ClientWidth() - 1, Edit->ClientHeight() - 1), "Étang"_a, Edit->Font(),
                        clWindowText, clWindow));
}

TEST_F(EditTest, AnUnfocusedFrameFillsWithItsColourAndWritesInItsFontColour) {
  TqvDBEdit* Edit = Unbound();
  Edit->SetText("Saulaie");
  Edit->Frame()->SetEnabled(true);
  // The two colours differ from the window's defaults, so finding them on screen shows that the
  // frame's settings were used and not the edit's own.
  Edit->Frame()->NonFocusColor = RGBToColor(255, 255, 200);
  Edit->Frame()->NonFocusFontColor = RGBToColor(0, 0, 160);
  ShowUnfocused();
  ASSERT_TRUE(Painted(Form.get()));
  // Above the frame's two lines (the inner one is the window colour, as a mono edge draws it).
  TRect Inside(0, 0, Edit->ClientWidth(), Edit->ClientHeight() - 2);
  WritePng(CaptureArea(Form.get(), Bounds(10, 10, 190, 40)), BuildPicturePath("qvdbedit_frame_colours.png"));
  EXPECT_TRUE(ShowsText(Edit, Inside, "Saulaie", Edit->Font(), RGBToColor(0, 0, 160), RGBToColor(255, 255, 200)));
}

}  // namespace
