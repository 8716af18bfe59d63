// Tests of the paragraph and tab-stop dialogs, answered by the keyboard and the mouse: the
// measures they show and take, an empty field, the first line's place, an alignment left unchosen,
// a field that holds no measure, the line spacing entries and a value typed for single spacing, and
// tab stops set, cleared and ignored.
#include <gtest/gtest.h>

#include "FormatSettings.h"

#include "Qvintl.h"
#include "RichTextTestSupport.h"
#include "qvRichDialogs.h"

namespace {

class RichDialogTest : public RichFormTest {
 protected:
  void SetUp() override {
    RichFormTest::SetUp();
    ShowForm();
    LoadRich(Edit, "{\\rtf1\\ansi premier paragraphe\\par second\\par}");
    SelectRange(Edit, 0, 0);
  }
  // Runs Work inside the dialog of class T once it shows; a dialog Work left open is cancelled,
  // so that the test fails instead of waiting.
  template <class T, class F>
  void WhenShown(F Work) {
    Later([this, Work] {
      T* Dialog = FindForm<T>();
      ASSERT_NE(Dialog, nullptr);
      Activate(Dialog);
      Work(Dialog);
      if (Dialog->ModalResult() == mrNone && Dialog->Visible()) Opened = true;
    });
  }
  int Indent(int Which) {
    int Indents[3];
    Edit->GetParaIndents(Indents[0], Indents[1], Indents[2]);
    return Indents[Which];
  }
  bool Opened = false;
};

enum { kOffset, kRight, kStart };

TEST_F(RichDialogTest, TheParagraphDialogShowsAndAppliesTheParagraphsFormat) {
  Edit->SetParaFormat(20 | 8, String(), false, 360, 720, 1440, 0, nullptr, 0, 0, 0, 0);
  String Left, FirstLine, Right, Alignment;
  WhenShown<TqvRichParagraphDialog>([&](TqvRichParagraphDialog* D) {
    Left = D->LeftEdit->Text();
    FirstLine = D->FirstLineEdit->Text();
    Right = D->RightEdit->Text();
    Alignment = D->AlignmentCombo->Text();
    SaveScreenshot(D->Handle(), "paragraph-dialog");
    RetypeInto(D->LeftEdit, "1");
    RetypeInto(D->FirstLineEdit, "-0,5");
    RetypeInto(D->RightEdit, "0,25");
    RetypeInto(D->BeforeParagraphEdit, "0,1");
    ClickControl(D->AlignmentCombo);
    Press(VK_DOWN);
    Press(VK_RETURN);
    Press(VK_RETURN);
  });
  EXPECT_TRUE(Edit->ShowParagraphDialog());
  EXPECT_FALSE(Opened);
  // 1440 + 360 twips is 1.25 inch, shown in eighths; the first line 360 twips back.
  EXPECT_EQ(Left, "1,25''");
  EXPECT_EQ(FirstLine, "-0,25''");
  EXPECT_EQ(Right, "0,5''");
  EXPECT_EQ(Alignment, qvIntl->RichEdit()->ParagraphDialog()->AlignLeft);
  EXPECT_EQ(Indent(kStart), 720);
  EXPECT_EQ(Indent(kOffset), 720);
  EXPECT_EQ(Indent(kRight), 360);
  PARAFORMAT2 Format;
  Edit->GetParaFormat(Format);
  EXPECT_EQ(Format.dySpaceBefore, 144);
  EXPECT_EQ(Edit->GetParaAlignment(), qpaCenter);
}

// A field left empty passes the dialog's check; its conversion then fails with the platform's
// conversion error, raised to the caller, and nothing is applied.
TEST_F(RichDialogTest, AnEmptyFieldRaisesTheConversionErrorAndChangesNothing) {
  Edit->SetParaFormat(20, String(), false, 360, 0, 1440, 0, nullptr, 0, 0, 0, 0);
  for (int Field = 0; Field < 3; ++Field) {
    SCOPED_TRACE(Field);
    Opened = false;
    WhenShown<TqvRichParagraphDialog>([&](TqvRichParagraphDialog* D) {
      TEdit* Fields[] = {D->LeftEdit, D->FirstLineEdit, D->BeforeParagraphEdit};
      RetypeInto(D->RightEdit, "1");
      RetypeInto(Fields[Field], "");
      ClickControl(D->OKBtn);
    });
    try {
      Edit->ShowParagraphDialog();
      ADD_FAILURE() << "applied";
    } catch (const EConvertError& E) {
      EXPECT_EQ(E.Message, "'' n'est pas une valeur en virgule flottante correcte");
    }
    EXPECT_FALSE(Opened) << "the empty field passed the dialog's check";
    EXPECT_EQ(Indent(kStart), 1440);
    EXPECT_EQ(Indent(kOffset), 360);
    EXPECT_EQ(Indent(kRight), 0);
  }
}

// The first line starts at the left indent plus its own (negative: further left), and the other
// lines at the left indent, however far left that puts the first: start := L + F and offset :=
// min(-F, L).
TEST_F(RichDialogTest, TheFirstLineIsPlacedFromTheLeftIndent) {
  const struct {
    const char* Left;
    const char* FirstLine;
    int Start, Offset;
  } Cases[] = {
      {"0,5", "-0,5", 0, 720},     // a hanging indent
      {"1", "0,25", 1800, -360},   // a first line further in
      {"0,5", "-1", -720, 720},    // a first line left of the margin
      {"0", "0,5", 720, -720},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(String(C.Left) + " " + C.FirstLine);
    WhenShown<TqvRichParagraphDialog>([&](TqvRichParagraphDialog* D) {
      RetypeInto(D->LeftEdit, C.Left);
      RetypeInto(D->FirstLineEdit, C.FirstLine);
      ClickControl(D->OKBtn);
    });
    EXPECT_TRUE(Edit->ShowParagraphDialog());
    EXPECT_EQ(Indent(kStart), C.Start);
    EXPECT_EQ(Indent(kOffset), C.Offset);
  }
}

// The alignment goes by the combo's text: a justified paragraph, whose alignment the list does not
// hold without the justify button's option, shows none, and confirmed so it becomes centred.
TEST_F(RichDialogTest, AnAlignmentLeftUnchosenGivesCentred) {
  ASSERT_FALSE(Edit->EditorOptions.Contains(reoShowJustifyButton));
  Edit->SetParaFormat(1, qvIntl->RichEdit()->ParagraphDialog()->AlignJustify, false, 0, 0, 0, 0, nullptr, 0, 0, 0, 0);
  ASSERT_EQ(Edit->GetParaAlignment(), qpaJustify);
  String Shown = "?";
  WhenShown<TqvRichParagraphDialog>([&](TqvRichParagraphDialog* D) {
    Shown = D->AlignmentCombo->Text();
    ClickControl(D->OKBtn);
  });
  EXPECT_TRUE(Edit->ShowParagraphDialog());
  EXPECT_EQ(Shown, "");
  EXPECT_EQ(Edit->GetParaAlignment(), qpaCenter);
}

TEST_F(RichDialogTest, AFieldWithoutAMeasureKeepsTheDialogOpen) {
  bool StayedOpen = false, FocusOnIt = false;
  WhenShown<TqvRichParagraphDialog>([&](TqvRichParagraphDialog* D) {
    RetypeInto(D->RightEdit, "loin");
    ClickControl(D->OKBtn);
    StayedOpen = D->Visible() && D->ModalResult() == mrNone;
    FocusOnIt = D->RightEdit->Focused();
    RetypeInto(D->RightEdit, "30");  // beyond 22 inches
    ClickControl(D->OKBtn);
    StayedOpen = StayedOpen && D->Visible() && D->ModalResult() == mrNone;
    RetypeInto(D->RightEdit, "1");
    ClickControl(D->OKBtn);
  });
  EXPECT_TRUE(Edit->ShowParagraphDialog());
  EXPECT_TRUE(StayedOpen);
  EXPECT_TRUE(FocusOnIt);
  EXPECT_EQ(Indent(kRight), 1440);
}

TEST_F(RichDialogTest, LineSpacingEntriesGiveTheirValue) {
  String Exactly, Multiple;
  WhenShown<TqvRichParagraphDialog>([&](TqvRichParagraphDialog* D) {
    ClickControl(D->LineSpacingComboBox);
    for (int i = 0; i < 4; ++i) Press(VK_DOWN);
    Exactly = D->WithinParagraphEdit->Text();
    Press(VK_DOWN);
    Multiple = D->WithinParagraphEdit->Text();
    Press(VK_RETURN);
    RetypeInto(D->WithinParagraphEdit, "2");
    ClickControl(D->OKBtn);
  });
  EXPECT_TRUE(Edit->ShowParagraphDialog());
  EXPECT_EQ(Exactly, "0,16''");
  EXPECT_EQ(Multiple, "1");
  PARAFORMAT2 Format;
  Edit->GetParaFormat(Format);
  EXPECT_EQ(Format.bLineSpacingRule, 5);
  EXPECT_EQ(Format.dyLineSpacing, 40);
}

// A value typed while single, 1.5 lines or double is chosen (they take none) makes it multiple.
TEST_F(RichDialogTest, AValueTypedForSingleSpacingMakesItMultiple) {
  std::vector<int> Chosen;
  WhenShown<TqvRichParagraphDialog>([&](TqvRichParagraphDialog* D) {
    for (int Entry : {0, 1, 2}) {
      D->LineSpacingComboBox->SetItemIndex(Entry);
      RetypeInto(D->WithinParagraphEdit, "3");
      Chosen.push_back(D->LineSpacingComboBox->ItemIndex());
    }
    ClickControl(D->OKBtn);
  });
  EXPECT_TRUE(Edit->ShowParagraphDialog());
  EXPECT_EQ(Chosen, (std::vector<int>{5, 5, 5}));
  PARAFORMAT2 Format;
  Edit->GetParaFormat(Format);
  EXPECT_EQ(Format.bLineSpacingRule, 5);
  EXPECT_EQ(Format.dyLineSpacing, 60);
}

TEST_F(RichDialogTest, CancelChangesNothing) {
  WhenShown<TqvRichParagraphDialog>([&](TqvRichParagraphDialog* D) {
    RetypeInto(D->LeftEdit, "2");
    Press(VK_ESCAPE);
  });
  EXPECT_FALSE(Edit->ShowParagraphDialog());
  EXPECT_EQ(Indent(kStart), 0);
}

// --- Tab stops --------------------------------------------------------------------------------

TEST_F(RichDialogTest, TabStopsAreTypedInAnyOrderAndKeptSorted) {
  std::vector<String> Listed;
  WhenShown<TqvRichTabDialog>([&](TqvRichTabDialog* D) {
    ClickControl(D->Edit1);
    for (const char* Position : {"2", "0,5", "1", "1"}) {
      TypeText(Position);
      Press(VK_RETURN);
    }
    for (int i = 0; i < D->ListBox1->Items()->Count(); ++i) Listed.push_back(D->ListBox1->Items()->Strings(i));
    SaveScreenshot(D->Handle(), "tab-dialog");
    ClickControl(D->OKButton);
  });
  EXPECT_TRUE(Edit->ShowTabsDialog());
  EXPECT_EQ(Listed, (std::vector<String>{"0,5''", "1''", "2''"}));
  PARAFORMAT2 Format;
  Edit->GetParaFormat(Format);
  ASSERT_EQ(Format.cTabCount, 3);
  EXPECT_EQ(Format.rgxTabs[0], 720);
  EXPECT_EQ(Format.rgxTabs[1], 1440);
  EXPECT_EQ(Format.rgxTabs[2], 2880);
}

// A position that is no tab stop is ignored without a word: a negative one or one beyond 22 inches
// is not added by Set; at OK a negative one passes (it is no farther than 22 inches) and the dialog
// closes without it, one beyond 22 inches keeps the dialog open on the entry.
TEST_F(RichDialogTest, AnOutOfRangeTabStopIsIgnoredSilently) {
  bool NotAdded = false, StayedOpen = false, FocusOnIt = false;
  WhenShown<TqvRichTabDialog>([&](TqvRichTabDialog* D) {
    ClickControl(D->Edit1);
    TypeText("-1");
    ClickControl(D->Button1);
    RetypeInto(D->Edit1, "23");
    ClickControl(D->Button1);
    NotAdded = D->ListBox1->Items()->Count() == 0 && D->Edit1->Text() == "23";
    ClickControl(D->OKButton);
    StayedOpen = D->Visible() && D->ModalResult() == mrNone;
    FocusOnIt = D->Edit1->Focused();
    RetypeInto(D->Edit1, "1,5");
    ClickControl(D->Button1);
    RetypeInto(D->Edit1, "-2");
    ClickControl(D->OKButton);
  });
  EXPECT_TRUE(Edit->ShowTabsDialog());
  EXPECT_TRUE(NotAdded);
  EXPECT_TRUE(StayedOpen);
  EXPECT_TRUE(FocusOnIt);
  EXPECT_TRUE(Script.Asked.empty() && Script.Unexpected.empty()) << "no message";
  PARAFORMAT2 Format;
  Edit->GetParaFormat(Format);
  ASSERT_EQ(Format.cTabCount, 1) << "the negative entry left at OK is not set";
  EXPECT_EQ(Format.rgxTabs[0], 2160);
}

// A position of blanks and inch marks alone passes the check as an empty field does; its number
// then fails to convert, with the platform's conversion error, which the program shows, and the
// list stays as it was.
TEST_F(RichDialogTest, ATabPositionWithoutItsNumberRaisesTheConversionError) {
  Script.Push(mrOk);
  int Listed = -1;
  WhenShown<TqvRichTabDialog>([&](TqvRichTabDialog* D) {
    ClickControl(D->Edit1);
    TypeText(" ''");
    ClickControl(D->Button1);
    Listed = D->ListBox1->Items()->Count();
    Press(VK_ESCAPE);
  });
  EXPECT_FALSE(Edit->ShowTabsDialog());
  EXPECT_EQ(Listed, 0);
  ASSERT_EQ(Script.Asked.size(), 1u);
  EXPECT_EQ(Script.Asked[0].Text.find("'' n'est pas une valeur en virgule flottante correcte"), 0u) << Script.Asked[0].Text;
}

TEST_F(RichDialogTest, TabStopsAreClearedOneByOneOrAll) {
  int Tabs[] = {720, 1440, 2160};
  Edit->SetParaFormat(32, String(), false, 0, 0, 0, 3, Tabs, 0, 0, 0, 0);
  std::vector<String> Shown;
  WhenShown<TqvRichTabDialog>([&](TqvRichTabDialog* D) {
    for (int i = 0; i < D->ListBox1->Items()->Count(); ++i) Shown.push_back(D->ListBox1->Items()->Strings(i));
    D->ListBox1->SetSelected(1, true);
    ClickControl(D->Button2);
    ClickControl(D->OKButton);
  });
  EXPECT_TRUE(Edit->ShowTabsDialog());
  EXPECT_EQ(Shown, (std::vector<String>{"0,5''", "1''", "1,5''"}));
  PARAFORMAT2 Format;
  Edit->GetParaFormat(Format);
  ASSERT_EQ(Format.cTabCount, 2);
  EXPECT_EQ(Format.rgxTabs[1], 2160);
  WhenShown<TqvRichTabDialog>([&](TqvRichTabDialog* D) {
    ClickControl(D->Button4);
    ClickControl(D->OKButton);
  });
  EXPECT_TRUE(Edit->ShowTabsDialog());
  Edit->GetParaFormat(Format);
  EXPECT_EQ(Format.cTabCount, 0);
}

}  // namespace
