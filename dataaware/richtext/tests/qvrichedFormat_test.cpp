// Tests of the rich-text control's measures (twips to inches and centimetres and back, the rounded
// forms the dialogs show) and of its character and paragraph formatting.
#include <gtest/gtest.h>

#include "FormatSettings.h"

#include "Qvintl.h"
#include "RichTextTestSupport.h"

namespace {

// Checks how the control turns measures into twips and text, and how its character and paragraph
// formatting calls change a document. The two measure tests call the control without showing the
// form. The others show it, load a short text, act on a selection or on the caret's paragraph, and
// read the result back through the control's getters or from the window. Selections are set again
// before most character reads, because the getters answer for what is selected at that moment. The
// number format is global, so the fixture saves it, sets a point as decimal separator and puts it
// back afterwards.
class RichFormatTest : public RichFormTest {
 protected:
  void SetUp() override {
    RichFormTest::SetUp();
    SavedSettings = FormatSettings;
    // The typed and shown texts below, such as "2.5" and "1.27 cm", use a point; under a locale
    // with a decimal comma they would not match.
    FormatSettings.DecimalSeparator = '.';
  }
  void TearDown() override {
    // Restored even when a test fails, since the settings are global and would otherwise leak into
    // the tests that run next.
    FormatSettings = SavedSettings;
    RichFormTest::TearDown();
  }
  TFormatSettings SavedSettings;
};

TEST_F(RichFormatTest, MeasuresConvertInBothUnits) {
  struct TCase {
    TqvMeasurementUnits Units;
    const char* Typed;
    int Twips;
  };
  // The centimetre cases count 567 twips to the centimetre: 2.5 cm gives 1417.5, expected as 1418,
  // where 1440 / 2.54 would give 1417.3 and so 1417. Inches are 1440 twips, so -0.25 gives -360.
  // The unit's suffix may be missing or in capitals, and a trailing blank is accepted.
  const TCase Typed[] = {
      {muCentimeters, "2.5", 1418},  {muCentimeters, "1 cm", 567},  {muCentimeters, "2.5 CM", 1418},
      {muInches, "0.5''", 720},      {muInches, "1", 1440},         {muInches, "-0.25 ", -360},
  };
  for (const TCase& C : Typed) {
    // The unit is a setting of the control, so it must be set before each conversion: a bare "1"
    // means 1440 twips in inches.
    Edit->MeasurementUnits = C.Units;
    EXPECT_EQ(Edit->MeasureToTwips(C.Typed), C.Twips) << C.Typed;
  }
  Edit->MeasurementUnits = muInches;
  EXPECT_DOUBLE_EQ(Edit->TwipsToMeasure(720), 0.5);
  EXPECT_EQ(Edit->FormatMeasure(0.5), "0.5''");
  Edit->MeasurementUnits = muCentimeters;
  // 720 twips are half an inch, or 1.27 cm. Dividing by 567 would give about 1.2698 and fail this
  // comparison, so the way back is not the plain inverse of the way in.
  EXPECT_DOUBLE_EQ(Edit->TwipsToMeasure(720), 1.27);
  EXPECT_EQ(Edit->FormatMeasure(1.27), "1.27 cm");
  EXPECT_THROW(Edit->MeasureToTwips("deux"), EConvertError);
}

TEST_F(RichFormatTest, RoundedMeasuresGoToTheStepAtOrBelow) {
  struct TCase {
    TqvMeasurementUnits Units;
    int Steps;
    double Value;
    const char* Shown;
  };
  // 0.3 inch is 2.4 eighths and shows as 3 eighths; 0.25 is exactly 2 eighths and stays. In
  // hundredths, 12.3 shows as 12 but 12.4 as 13. A negative value mirrors the positive one. A step
  // count of 0 falls back on the unit's own step: 0.3 inch then reads as with 8 steps, and 1.27 cm
  // shows as 1.3.
  const TCase Cases[] = {
      {muInches, 8, 0.3, "0.375''"},  {muInches, 8, 0.25, "0.25''"},  {muInches, 0, 0.3, "0.375''"},
      {muInches, 100, 0.123, "0.12''"}, {muInches, 100, 0.124, "0.13''"}, {muCentimeters, 0, 1.27, "1.3 cm"}, {muInches, 8, -0.3, "-0.375''"},
  };
  for (const TCase& C : Cases) {
    Edit->MeasurementUnits = C.Units;
    EXPECT_EQ(Edit->FormatMeasureRounded(C.Steps, C.Value), C.Shown) << C.Value << " in steps of " << C.Steps;
  }
}

TEST_F(RichFormatTest, AStyleEndsUpTheInverseOfWhatTheWindowReported) {
  ShowForm();
  struct TCase {
    const char* Name;
    int Start;
    int Length;
    int Effect;
    bool On;
    TFontStyle Style;
    bool Expected;
  };
  // Whichever way the caller asks: a bold selection becomes plain, a plain one bold; a mixed one
  // (bold and plain) follows what the window reports for it.
  const TCase Cases[] = {
      {"bold, asked bold", 0, 4, 0, true, fsBold, false},     {"bold, asked plain", 0, 4, 0, false, fsBold, false},
      {"plain, asked plain", 5, 4, 0, false, fsBold, true},   {"plain, asked bold", 5, 4, 0, true, fsBold, true},
      {"italic", 5, 4, 1, true, fsItalic, true},              {"underline", 5, 4, 2, false, fsUnderline, true},
      {"strikeout", 5, 4, 3, true, fsStrikeOut, true},        {"strikeout, asked off", 5, 4, 3, false, fsStrikeOut, true},
  };
  for (const TCase& C : Cases) {
    // Loaded again for each case, so that one toggle is not undone or doubled by the next. "gras"
    // is at 0 to 3 and "maigre" starts at 5, after the space.
    LoadRich(Edit, "{\\rtf1\\ansi {\\b gras} maigre\\par}");
    SelectRange(Edit, C.Start, C.Length);
    Edit->ToggleSelEffect(C.Effect, C.On);
    SelectRange(Edit, C.Start, C.Length);
    EXPECT_EQ(Edit->SelAttributes()->Style().Contains(C.Style), C.Expected) << C.Name;
  }
  // A mixed selection: its effects word as the window reports it, inverted for the whole of it.
  for (bool On : {true, false}) {
    // The escaped letter counts as one character, so the text has 12: "penché" in italics at 0 to
    // 5, a space, then "droit" in plain from 7.
    LoadRich(Edit, "{\\rtf1\\ansi {\\i pench\\'e9} droit\\par}");
    SelectRange(Edit, 0, 12);
    CHARFORMAT2A Format{};
    Format.cbSize = sizeof(Format);
    // Asked before the toggle, which changes the very state the expectation is built on.
    SendMessageA(Edit->Handle(), EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&Format));
    const bool Reported = (Format.dwEffects & CFE_ITALIC) != 0;
    Edit->ToggleItalic(On);
    // One sample in each part: 0 lies in the italic word and 8 in the plain one, so both must have
    // ended up the same.
    for (int At : {0, 8}) {
      SelectRange(Edit, At, 3);
      EXPECT_EQ(Edit->SelAttributes()->Style().Contains(fsItalic), !Reported) << "mixed, asked " << On << ", at " << At;
    }
  }
}

TEST_F(RichFormatTest, SetSelFontAppliesFaceSizeColourAndStyle) {
  ShowForm();
  LoadRich(Edit, "{\\rtf1\\ansi texte\\par}");
  SelectRange(Edit, 0, 5);
  Edit->SetSelFont("Arial", 14, clRed, TFontStyles{fsItalic});
  SelectRange(Edit, 0, 5);
  EXPECT_EQ(Edit->SelAttributes()->Name(), "Arial");
  // A point is 20 twips, so 14 points read back as 280.
  EXPECT_EQ(Edit->GetSelSizeTwips(), 280);
  EXPECT_EQ(Edit->SelAttributes()->Color(), TColor(RGB(255, 0, 0)));
  EXPECT_TRUE(Edit->SelAttributes()->Style().Contains(fsItalic));
  // clNone leaves the colour alone.
  Edit->SetSelFont("Arial", 10, clNone, TFontStyles{});
  SelectRange(Edit, 0, 5);
  EXPECT_EQ(Edit->SelAttributes()->Color(), TColor(RGB(255, 0, 0)));
}

// The alignment goes by its text, compared with the paragraph dialog's entries in turn (left,
// right, justified): any other text, the centre's entry among them, gives centred.
TEST_F(RichFormatTest, AlignmentIsChosenByItsText) {
  ShowForm();
  LoadRich(Edit, "{\\rtf1\\ansi ligne\\par}");
  TqvRichEditParagraphDlg* Texts = qvIntl->RichEdit()->ParagraphDialog();
  // Each expected alignment differs from the one before it, and the first from the left alignment
  // of the loaded text, so a call that changed nothing would fail.
  const struct {
    String Text;
    TqvParaAlignment Expected;
  } Cases[] = {
      {Texts->AlignRight, qpaRight},   {Texts->AlignLeft, qpaLeft},    {Texts->AlignJustify, qpaJustify},
      {Texts->AlignCenter, qpaCenter}, {Texts->AlignRight, qpaRight},  {String(), qpaCenter},
      {Texts->AlignLeft, qpaLeft},     {"Droite ou gauche", qpaCenter},
  };
  for (const auto& C : Cases) {
    // Mask 1 stands for the alignment alone; the zeros and the null tab list for the other
    // settings are not applied.
    Edit->SetParaFormat(1, C.Text, false, 0, 0, 0, 0, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(Edit->GetParaAlignment(), C.Expected) << "\"" << C.Text << "\"";
  }
  // Entries that read alike: the first compared wins.
  String SavedLeft = Texts->AlignLeft, SavedRight = Texts->AlignRight;
  // These texts belong to the shared language object, not to this control, so they are put back
  // below for the tests that follow.
  Texts->AlignLeft = "Aligner";
  Texts->AlignRight = "Aligner";
  Edit->SetParaFormat(1, "Aligner", false, 0, 0, 0, 0, nullptr, 0, 0, 0, 0);
  EXPECT_EQ(Edit->GetParaAlignment(), qpaLeft);
  Texts->AlignLeft = SavedLeft;
  Texts->AlignRight = SavedRight;
}

TEST_F(RichFormatTest, ParagraphFormatTakesOnlyWhatItsMaskSays) {
  ShowForm();
  LoadRich(Edit, "{\\rtf1\\ansi premier\\par second\\par}");
  SelectRange(Edit, 0, 3);
  int Tabs[40];
  for (int i = 0; i < 40; ++i) Tabs[i] = 360 * (i + 1);
  Edit->SetParaFormat(32, String(), false, 0, 0, 0, 40, Tabs, 0, 0, 0, 0);
  PARAFORMAT2 Format;
  Edit->GetParaFormat(Format);
  // An assertion that stops the test, because the next line reads the 32nd stop.
  ASSERT_EQ(Format.cTabCount, 32) << "a list of 40 stops keeps its first 32";
  // The low 24 bits of a tab entry hold its position; the high 8 hold its alignment and leader.
  EXPECT_EQ(Format.rgxTabs[31] & 0xFFFFFF, 360 * 32);
  // Indents only (mask 20): start 720, offset 360; the tabs stay.
  Edit->SetParaFormat(20, qvIntl->RichEdit()->ParagraphDialog()->AlignCenter, false, 360, 0, 720, 0, nullptr, 0, 0, 0, 0);
  int Offset, Right, Start;
  Edit->GetParaIndents(Offset, Right, Start);
  EXPECT_EQ(Offset, 360);
  EXPECT_EQ(Start, 720);
  // The centre's text was passed, but mask 20 is 16 + 4 and lacks the alignment's 1, so the
  // paragraph stays left.
  EXPECT_EQ(Edit->GetParaAlignment(), qpaLeft);
  Edit->GetParaFormat(Format);
  EXPECT_EQ(Format.cTabCount, 32);
  // Spacing: 1.5 lines is the multiple rule at 30 twentieths.
  Edit->SetParaFormat(477, qvIntl->RichEdit()->ParagraphDialog()->AlignLeft, false, 0, 0, 0, 0, nullptr, 120, 240, 0, 1);
  Edit->GetParaFormat(Format);
  EXPECT_EQ(Format.dySpaceBefore, 120);
  EXPECT_EQ(Format.dySpaceAfter, 240);
  // Under rule 5 the spacing is counted in twentieths of a line, so 30 / 20 gives the 1.5 lines.
  // Mask 477 contains the alignment's 1 but not the tabs' 32.
  EXPECT_EQ(Format.bLineSpacingRule, 5);
  EXPECT_EQ(Format.dyLineSpacing, 30);
  // The other paragraph kept its own format.
  SelectRange(Edit, 9, 0);
  // "premier" and its paragraph mark take positions 0 to 7, so a caret at 9 is inside "second".
  Edit->GetParaFormat(Format);
  EXPECT_EQ(Format.cTabCount, 0);
}

TEST_F(RichFormatTest, BulletsGoOnAndOff) {
  ShowForm();
  LoadRich(Edit, "{\\rtf1\\ansi point\\par}");
  Edit->SetBullet(true);
  EXPECT_EQ(Edit->Paragraph()->Numbering(), nsBullet);
  int Offset, Right, Start;
  Edit->GetParaIndents(Offset, Right, Start);
  // Setting the bullet also sets a hanging indent of 720 twips, half an inch, though the call
  // names no measure.
  EXPECT_EQ(Offset, 720);
  Edit->SetBullet(false);
  EXPECT_EQ(Edit->Paragraph()->Numbering(), nsNone);
}

TEST_F(RichFormatTest, TheHighlightIsPaintedAndCleared) {
  ShowForm();
  LoadRich(Edit, "{\\rtf1\\ansi surlign\\'e9 ici\\par}");
  SelectRange(Edit, 0, 8);
  Edit->SetSelBackColor(Edit->HighlightColor);
  EXPECT_EQ(Edit->SelLength(), 0) << "the selection collapses";
  SelectRange(Edit, 0, 8);
  EXPECT_EQ(ColorToRGB(Edit->GetSelBackColor()), COLORREF(RGB(255, 255, 0)));
  SelectRange(Edit, 0, 8);
  // A colour of -1 takes the highlight away; the range then reads back as the control's own
  // background. It has to be selected again first, as painting collapses the selection.
  Edit->SetSelBackColor(TColor(-1));
  SelectRange(Edit, 0, 8);
  EXPECT_EQ(ColorToRGB(Edit->GetSelBackColor()), ColorToRGB(Edit->Color()));

  EXPECT_EQ(WindowText(Edit), "surligné ici"_a);
}

// Clearing removes the highlight control words only: a text that spells one stays.
TEST_F(RichFormatTest, ClearingHighlightsKeepsTheText) {
  ShowForm();
  // Highlight 1 is the first listed colour, yellow. The doubled backslash is an escaped one, which
  // makes the second "highlight1" plain text. Of the two spaces after highlight 0, the first ends
  // the control word and the second belongs to the text.
  LoadRich(Edit, "{\\rtf1\\ansi{\\colortbl;\\red255\\green255\\blue0;}\\highlight1 jaune \\\\highlight1\\highlight0  fin\\par}");
  ASSERT_EQ(WindowText(Edit), "jaune \\highlight1 fin");
  SelectRange(Edit, 0, 6);
  ASSERT_EQ(ColorToRGB(Edit->GetSelBackColor()), COLORREF(RGB(255, 255, 0)));
  Edit->SelectAll();
  Edit->ClearHighlights();
  EXPECT_EQ(WindowText(Edit), "jaune \\highlight1 fin");
  SelectRange(Edit, 0, 6);
  EXPECT_EQ(ColorToRGB(Edit->GetSelBackColor()), ColorToRGB(Edit->Color()));
}

// Clearing a part of the text clears that part only, and keeps its other formatting.
TEST_F(RichFormatTest, ClearingHighlightsOfAPartKeepsTheRest) {
  ShowForm();
  LoadRich(Edit, "{\\rtf1\\ansi{\\colortbl;\\red255\\green255\\blue0;}\\highlight1 jaune {\\b gras} encore\\par "
                 "suite\\par}");
  // "jaune " fills 0 to 5, so this is the bold "gras", highlighted by the setting it inherits from
  // around its group.
  SelectRange(Edit, 6, 4);
  Edit->ClearHighlights();
  EXPECT_EQ(WindowText(Edit), "jaune gras encore\rsuite");
  SelectRange(Edit, 6, 4);
  EXPECT_EQ(ColorToRGB(Edit->GetSelBackColor()), ColorToRGB(Edit->Color()));
  EXPECT_TRUE(Edit->SelAttributes()->Style().Contains(fsBold));
  // The neighbours on both sides, "jaune" at 0 and the start of "encore" at 11, must still be
  // yellow.
  for (int At : {0, 11}) {
    SelectRange(Edit, At, 5);
    EXPECT_EQ(ColorToRGB(Edit->GetSelBackColor()), COLORREF(RGB(255, 255, 0))) << At;
  }
}

}  // namespace
