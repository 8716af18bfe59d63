// Tests of the dataset and field services: text tests by type, the picture check before posting,
// the filter switch and its Escape probe, display labels, joined texts, SQL tokens, rich text,
// and the engine-table paths that answer "not found".
#include <gtest/gtest.h>

#include <vector>

#include "Dialogs.h"
#include "Field.h"
#include "FormatSettings.h"
#include "Qvintl.h"
#include "qvDataSetUtils.h"
#include "qvTestDataSet.h"

namespace {

// The French settings make the comma the decimal sign, so "1,5" passes where "1.5" fails. An empty
// text passes for a number type. A date-time field takes a date alone but not a time alone,
// although qvIsValidDateTimeText by itself wants both parts. Strings, large integers and booleans
// pass whatever their text.
TEST(TextForType, TableOfTypesAndTexts) {
  FormatSettings = TFormatSettings::French();
  struct {
    TFieldType Type;
    String Text;
    bool Ok;
  } Cases[] = {
      {ftInteger, "-12", true},       {ftSmallint, "1a", false},          {ftAutoInc, "7", true},
      {ftWord, "", true},             {ftFloat, "1,5", true},             {ftCurrency, "1.5", false},
      {ftBCD, "2", true},             {ftFMTBcd, "x", false},             {ftDate, "3/4/2024", true},
      {ftDate, "3/4/2024 10:00", false}, {ftTime, "10:00", true},         {ftTime, "10", false},
      {ftDateTime, "3/4/2024 10:00", true}, {ftDateTime, "3/4/2024", true}, {ftTimeStamp, "10:00", false},
      {ftString, "anything", true},   {ftLargeint, "not checked", true},  {ftBoolean, "?", true},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(qvIsValidTextForType(C.Type, C.Text), C.Ok) << GetEnumName(&EnumTypeInfo((TFieldType*)nullptr), C.Type)
                                                          << " '" << C.Text << "'";
}

// The families are narrower than their names suggest: ftBCD is not numeric here, and a memo can be
// searched while raw bytes, blobs and graphics cannot.
TEST(TextForType, FieldTypeFamilies) {
  EXPECT_TRUE(qvIsNumericFieldType(ftAutoInc));
  EXPECT_TRUE(qvIsNumericFieldType(ftCurrency));
  EXPECT_FALSE(qvIsNumericFieldType(ftBCD));
  EXPECT_FALSE(qvIsNumericFieldType(ftString));
  for (TFieldType Raw : {ftBytes, ftVarBytes, ftBlob, ftGraphic}) EXPECT_FALSE(qvIsSearchableFieldType(Raw));
  EXPECT_TRUE(qvIsSearchableFieldType(ftMemo));
  EXPECT_TRUE(qvIsSearchableFieldType(ftString));
}

class DataSetServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FormatSettings = TFormatSettings::French();
    // Both rows serve the picture tests: 12 fits a two-digit picture and 12345 overflows a
    // three-digit one. The empty Variants leave those fields null.
    Set.AddRow({"Etang", 12, Variant(), 1.5, "Arles", Variant()});
    Set.AddRow({"Marais", 12345, Variant(), 2.5, "Nîmes"_a, Variant()});
    Set.Open();
  }
  // gtest builds a new fixture for each test, so masks, read-only flags and filter options set on
  // this dataset do not reach the next test.
  TSettingsDataSet Set{SettingsColumns()};
};

// A search is stricter than the check by type: an empty text is refused for a date, an integer or
// a float field, yet accepted for a string field. A null field is refused, not dereferenced.
TEST_F(DataSetServicesTest, SearchTextIsRefusedEmptyForNumbersAndDates) {
  EXPECT_FALSE(qvIsValidSearchText(nullptr, "x"));
  EXPECT_FALSE(qvIsValidSearchText(Set.FieldByName("DATE_OBS"), ""));
  EXPECT_FALSE(qvIsValidSearchText(Set.FieldByName("CODE"), ""));
  EXPECT_FALSE(qvIsValidSearchText(Set.FieldByName("SURFACE"), ""));
  EXPECT_TRUE(qvIsValidSearchText(Set.FieldByName("NOM"), ""));
  EXPECT_FALSE(qvIsValidSearchText(Set.FieldByName("CODE"), "abc"));
  EXPECT_TRUE(qvIsValidSearchText(Set.FieldByName("CODE"), "42"));
  EXPECT_TRUE(qvIsValidTextForField(Set.FieldByName("DATE_OBS"), "1/2/2003"));
}

TEST_F(DataSetServicesTest, FieldKindsAndRecordScan) {
  TField* Nom = Set.FieldByName("NOM");
  EXPECT_FALSE(qvIsCalcOrLookupField(Nom));
  // No dataset here descends from the engine-based datasets: every search scans records.
  EXPECT_TRUE(qvNeedsRecordScan(Nom));
  EXPECT_TRUE(qvIsCompatibleDataSet(&Set));
  EXPECT_FALSE(qvIsCompatibleDataSet(nullptr));
  TBookmark First = Set.GetBookmark();
  Set.Next();
  TBookmark Second = Set.GetBookmark();
  // The sign alone carries the order: negative when the first bookmark stands before the second,
  // zero for the same record.
  EXPECT_LT(qvCompareBookmarks(&Set, First, Second), 0);
  EXPECT_EQ(qvCompareBookmarks(&Set, Second, Second), 0);
}

// It descends from TObject because the event is built from an object and one of its methods.
class TInvalidValueLog : public TObject {
 public:
  void Report(TDataSet*, TField* Field) { Fields.push_back(Field->FieldName()); }
  std::vector<String> Fields;
};

TEST_F(DataSetServicesTest, PicturesCheckStopsAtTheFirstInvalidWritableField) {
  Set.PictureMasks()->Clear();
  Set.PictureMasks()->Add("NOM\t###");   // "Marais": invalid, but read-only below
  Set.PictureMasks()->Add("CODE\t###");  // 12345: one digit too many
  // With the comma as decimal sign, surfaces show as "2,5" and "1,5", which this picture accepts.
  Set.PictureMasks()->Add("SURFACE\t#;,#");  // "," escaped: it separates alternatives
  Set.Last();
  // The flag serves to the end of the test: "Etang" in the first record does not fit "###" either,
  // so without it the last check would raise an error for NOM.
  Set.FieldByName("NOM")->SetReadOnly(true);
  TInvalidValueLog Log;
  try {
    qvValidateDataSetPictures(&Set, TqvInvalidValueEvent(&Log, &TInvalidValueLog::Report));
    FAIL() << "no error raised";
  } catch (const EDatabaseError& E) {
    EXPECT_EQ(E.Message, "Invalid characters. Field : CODE");
  }
  // One entry proves two things: the event fires before the exception leaves the routine, and NOM,
  // being read-only, was passed over without a report.
  EXPECT_EQ(Log.Fields, (std::vector<String>{"CODE"}));

  // The first record fits ("12" is a beginning of "###", and an incomplete text does not fit).
  Set.First();
  EXPECT_THROW(qvValidateDataSetPictures(&Set, nullptr), EDatabaseError);
  // Index 1 is the CODE picture, the second one added after Clear. With two digits wanted, 12 is
  // complete and the same record passes.
  Set.PictureMasks()->Put(1, "CODE\t##");
  EXPECT_NO_THROW(qvValidateDataSetPictures(&Set, nullptr));
}

// Brackets mark an optional part, so "12" is complete for "##[-##]" but unfinished for "##/##". An
// empty picture does not mean "no check": it refuses "12".
TEST(PictureText, EmptyTextAlwaysMatches) {
  EXPECT_TRUE(qvTextMatchesPicture("###", ""));
  EXPECT_TRUE(qvTextMatchesPicture("##[-##]", "12"));
  EXPECT_FALSE(qvTextMatchesPicture("##/##", "12"));
  EXPECT_FALSE(qvTextMatchesPicture("", "12"));
}

// A dataset that publishes OnFilterOptions has ofoEnabled added or removed there, its other
// options kept. One without that property is read through Filtered, and the switch leaves Filtered
// as it was.
TEST_F(DataSetServicesTest, FilterOptionsThroughThePublishedSetOrFiltered) {
  Set.OnFilterOptions = {ofoCancelOnEscape};
  EXPECT_EQ(qvGetFilterOptions(&Set), TqvOnFilterOptions{ofoCancelOnEscape});
  qvSetFilterEnabled(&Set, true);
  EXPECT_EQ(Set.OnFilterOptions, (TqvOnFilterOptions{ofoEnabled, ofoCancelOnEscape}));
  qvSetFilterEnabled(&Set, false);
  EXPECT_EQ(Set.OnFilterOptions, TqvOnFilterOptions{ofoCancelOnEscape});

  TVectorDataSet Plain({{"ID", ftInteger}});
  EXPECT_EQ(qvGetFilterOptions(&Plain), TqvOnFilterOptions{});
  Plain.SetFiltered(true);
  EXPECT_EQ(qvGetFilterOptions(&Plain), TqvOnFilterOptions{ofoEnabled});
  qvSetFilterEnabled(&Plain, false);  // nothing to switch
  EXPECT_TRUE(Plain.Filtered());
}

// A keyboard message of the thread's queue.
struct TKey {
  UINT Message;
  WPARAM Key;
  // Message and key must both match, so the key-down and the key-up of Escape count as different
  // entries when the lists are compared.
  bool operator==(const TKey&) const = default;
};

// Empties the thread's queue; the keyboard messages it held, in order.
std::vector<TKey> DrainKeys() {
  std::vector<TKey> Keys;
  MSG Msg;
  // A null window and an open range (0, 0) also bring the messages posted to the thread itself.
  // PeekMessage returns zero on an empty queue, so the loop ends without waiting.
  while (PeekMessageA(&Msg, nullptr, 0, 0, PM_REMOVE)) {
    // This range includes the system keys, so the F10 message that the probe leaves behind shows
    // up in the result.
    if (Msg.message >= WM_KEYFIRST && Msg.message <= WM_KEYLAST) Keys.push_back({Msg.message, Msg.wParam});
  }
  return Keys;
}

// The probe takes the next key-down, key-up or character message off the queue, whatever it is: an
// Escape key-down turns the filter off, anything else is dropped.
TEST_F(DataSetServicesTest, EscapeProbeTakesTheNextKeyboardMessage) {
  const TKey EscDown{WM_KEYDOWN, VK_ESCAPE}, EscUp{WM_KEYUP, VK_ESCAPE}, ReturnUp{WM_KEYUP, VK_RETURN};
  const TKey ADown{WM_KEYDOWN, 'A'}, AUp{WM_KEYUP, 'A'}, BChar{WM_CHAR, 'b'}, F10Down{WM_SYSKEYDOWN, VK_F10};
  struct {
    const char* What;
    std::vector<TKey> Queued;
    bool Pressed;
    std::vector<TKey> Left;
  } Cases[] = {
      {"empty queue", {}, false, {}},
      {"another key is dropped", {ADown}, false, {}},
      {"Escape alone", {EscDown}, true, {}},
      {"behind the key-up of Enter", {ReturnUp, EscDown}, false, {EscDown}},
      {"behind typing", {ADown, AUp, BChar, EscDown, EscUp}, false, {AUp, BChar, EscDown, EscUp}},
      {"a character", {BChar, EscDown}, false, {EscDown}},
      {"a key-up of Escape is no press", {EscUp, ADown}, false, {ADown}},
      {"two presses, one taken", {EscDown, EscDown}, true, {EscDown}},
      {"a system key is not among them", {F10Down, EscDown}, true, {F10Down}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    // Draining first removes what an earlier case left. PeekMessage also makes sure that the
    // thread has a message queue, which PostThreadMessage needs.
    DrainKeys();
    // Set again for each case, since a detected Escape removes ofoEnabled from the shared dataset.
    Set.OnFilterOptions = {ofoEnabled, ofoCancelOnEscape};
    for (const TKey& K : C.Queued) ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), K.Message, K.Key, 0));
    EXPECT_EQ(qvFilterEscapePressed(&Set), C.Pressed);
    EXPECT_EQ(Set.OnFilterOptions.Contains(ofoEnabled), !C.Pressed);
    EXPECT_EQ(DrainKeys(), C.Left);
  }
}

// Case is ignored, and "~" and a blank count as the same in either text. The whole label must
// match: "Surface" finds nothing, because the field now has the label "Surface (ha)" and its own
// name no longer stands in for one.
TEST_F(DataSetServicesTest, FieldOfADisplayLabel) {
  Set.FieldByName("LIB_COMMUNE")->SetDisplayLabel("Commune~du site");
  Set.FieldByName("SURFACE")->SetDisplayLabel("Surface (ha)");
  EXPECT_EQ(qvFieldNameFromDisplayLabel(&Set, "commune du~site"), "LIB_COMMUNE");
  EXPECT_EQ(qvFieldNameFromDisplayLabel(&Set, "SURFACE (HA)"), "SURFACE");
  EXPECT_EQ(qvFieldNameFromDisplayLabel(&Set, "CODE"), "CODE");  // the label falls back on the name
  EXPECT_EQ(qvFieldNameFromDisplayLabel(&Set, "Surface"), "");
}

// The search ignores case and returns a zero-based index, or -1. The flag chooses the joint, a
// blank when true and a line break when false; neither is added after the last line.
TEST(JoinedTexts, IndexOfTextAndStringsToText) {
  TStringList List;
  List.Add("select *");
  List.Add("FROM T");
  EXPECT_EQ(qvIndexOfText(&List, "from t"), 1);
  EXPECT_EQ(qvIndexOfText(&List, "where"), -1);
  EXPECT_STREQ(qvStringsToText(&List, true).get(), "select * FROM T");
  EXPECT_STREQ(qvStringsToText(&List, false).get(), "select *\r\nFROM T");
  TStringList Empty;
  EXPECT_STREQ(qvStringsToText(&Empty, false).get(), "");
}

// Pos counts from 1 and is carried from call to call. A longer word leaves it on the character
// after the word (SELECT: 7), a one-letter word two past its start (A: 3), an operator just past
// itself (">" at 3: 4). At the end of the text the token is empty and Pos stays, so a caller's
// loop must stop on the empty token.
TEST(SqlToken, TokensInTurn) {
  struct {
    String Text;
    std::vector<std::pair<String, int>> Steps;
  } Cases[] = {
      {"SELECT T.NOM FROM T", {{"SELECT", 7}, {"T.NOM", 13}, {"FROM", 18}, {"T", 21}, {"", 21}}},
      {"A='x y'", {{"A", 3}, {"'x y'", 8}}},
      {"X >= $1", {{"X", 3}, {">", 4}, {"=", 5}, {"$1", 8}}},
      {"N \"abc", {{"N", 3}, {"", 3}, {"", 3}}},  // an unterminated quote does not advance
      {"lower", {{"l", 2}}},                      // lower case ends a word: callers upper-case first
  };
  for (const auto& C : Cases) {
    int Pos = 1;
    for (std::size_t i = 0; i < C.Steps.size(); ++i) {
      // The filler shows that the routine clears the token itself when it finds none.
      String Token = "junk";
      qvGetSqlToken(C.Text, Pos, Token);
      EXPECT_EQ(Token, C.Steps[i].first) << C.Text << " step " << i;
      EXPECT_EQ(Pos, C.Steps[i].second) << C.Text << " step " << i;
    }
  }
}

// The flag allows a look at the data of the current record. Without it the control type alone
// decides, so the same RTF memo is first refused, then recognized.
TEST_F(DataSetServicesTest, RichTextByControlTypeOrByData) {
  TField* Note = Set.FieldByName("NOTE");
  Set.SetMemo(0, "NOTE", "{\\rtf1\\ansi texte}");
  Set.SetMemo(1, "NOTE", "texte simple");
  Set.First();
  EXPECT_FALSE(qvIsRichTextField(Note, false));
  EXPECT_TRUE(qvIsRichTextField(Note, true));
  Set.Next();
  EXPECT_FALSE(qvIsRichTextField(Note, true));
  // The control type says so without reading the data.
  Set.ControlType()->Add("NOTE;RichEdit");
  EXPECT_TRUE(qvIsRichTextField(Note, false));
  // Only blob fields qualify.
  Set.ControlType()->Add("NOM;RichEdit");
  EXPECT_FALSE(qvIsRichTextField(Set.FieldByName("NOM"), true));
}

// The fixture's dataset is not an engine table, so these routines return false or an empty text
// and leave the cursor on record 1. An empty answer name fails silently; a name with an unknown
// alias also shows an error.
TEST_F(DataSetServicesTest, EngineTablePathsAnswerNotFound) {
  EXPECT_FALSE(qvFindNearestInIndex(&Set, "Et", 0));
  EXPECT_EQ(Set.RecNo(), 1);
  EXPECT_FALSE(qvTableHasIndex(&Set));
  EXPECT_FALSE(qvTableHasQuery(&Set));
  EXPECT_EQ(qvGetTableFieldPicture(&Set, "NOM"), "");
  EXPECT_EQ(qvGetAliasPath("VELBOR"), "");
  // It must exist before the calls below, as it collects in Asked the messages they show.
  TModalScript Script;
  EXPECT_FALSE(qvPrepareAnswerTable(&Set, nullptr, ""));
  EXPECT_TRUE(Script.Asked.empty());
  EXPECT_FALSE(qvPrepareAnswerTable(&Set, nullptr, ":VELBOR:ANSWER.DB"));
  ASSERT_EQ(Script.Asked.size(), 1u);
  EXPECT_EQ(Script.Asked[0].Text, "Invalid Alias in QBE");
  EXPECT_EQ(Script.Asked[0].DlgType, mtError);
}

}  // namespace
