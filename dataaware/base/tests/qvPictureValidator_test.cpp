// Tests of the picture-mask validator: every picture character, groups, alternatives,
// repetitions, optional parts, auto-fill and malformed pictures.
#include <gtest/gtest.h>

#include "qvPictureValidator.h"

namespace {

// One row of the tables below: a picture, the text matched against it, and what the match must
// answer and leave in the text.
struct TPictureMatchCase {
  // Becomes the last part of the test's name, so it must be unique within its suite and made of
  // letters and digits.
  const char* Name;
  String Picture;
  String Text;
  // Passed straight to MatchPicture, where it asks for the literals that follow the typed text to
  // be appended.
  bool Fill;
  int Result;
  String After;  // the text once matched
};

class MatchTest : public ::testing::TestWithParam<TPictureMatchCase> {};

// Runs every row of the three suites. The validator is built without auto-fill, so the Fill of the
// row alone decides.
TEST_P(MatchTest, ResultAndText) {
  const TPictureMatchCase& C = GetParam();
  TqvPictureValidator Validator(C.Picture, false);
  // MatchPicture rewrites its argument in place, so it works on a copy of the constant row.
  String Text = C.Text;
  EXPECT_EQ(Validator.MatchPicture(Text, C.Fill), C.Result);
  // Checked for failed matches too. With "AB#", the text "ac" is refused at its second character
  // but has become "Ac", as the first was already stored in the picture's case.
  EXPECT_EQ(Text, C.After);
}

// One picture character at a time. prIncomplete means that the text fits so far and the picture
// wants more; prError means that no further typing could make it fit. In Latin-1, "\xE9" is é and
// "\xC9" its capital, which shows that letters beyond ASCII are accepted and put in upper case.
INSTANTIATE_TEST_SUITE_P(
    Characters, MatchTest,
    ::testing::Values(
        TPictureMatchCase{"DigitAccepted", "#", "7", false, prComplete, "7"},
        TPictureMatchCase{"DigitRefusesLetter", "#", "a", false, prError, "a"},
        TPictureMatchCase{"EmptyText", "#", "", false, prEmpty, ""},
        TPictureMatchCase{"LetterAsTyped", "??", "aB", false, prComplete, "aB"},
        TPictureMatchCase{"LetterAbove128", "?", "\xE9", false, prComplete, "\xE9"},
        TPictureMatchCase{"LetterRefusesDigit", "?", "1", false, prError, "1"},
        TPictureMatchCase{"UpperLetters", "&&", "ab", false, prComplete, "AB"},
        TPictureMatchCase{"UpperAccentedLetter", "&", "\xE9", false, prComplete, "\xC9"},
        TPictureMatchCase{"LowerLetters", "~~", "AB", false, prComplete, "ab"},
        TPictureMatchCase{"AnyUpper", "!!!", "a1-", false, prComplete, "A1-"},
        TPictureMatchCase{"AnyAsTyped", "@@@", "a 1", false, prComplete, "a 1"},
        TPictureMatchCase{"LiteralStoredInThePicturesCase", "AB#", "ab1", false, prComplete, "AB1"},
        TPictureMatchCase{"LiteralMismatch", "AB#", "ac", false, prError, "Ac"},
        TPictureMatchCase{"EscapedPictureCharacterIsALiteral", ";##", "#5", false, prComplete, "#5"},
        TPictureMatchCase{"EscapedLiteralRefusesADigit", ";#", "5", false, prError, "5"},
        TPictureMatchCase{"CharactersLeftOver", "##", "123", false, prError, "123"},
        TPictureMatchCase{"IncompleteWithoutFill", "##/##", "12", false, prIncomplete, "12"}),
    [](const auto& Info) { return Info.param.Name; });

// Repetitions, groups and optional parts, with texts that stop at each boundary. After "1", the
// picture "#*2[#]" is complete because what it repeats is optional, while "#*2#" still wants two
// digits. "#*#" is complete as well, since a repetition without a count may occur zero times. In
// "##[-##]", typing the dash commits to the optional part, so "12-3" is incomplete although "12"
// was complete.
INSTANTIATE_TEST_SUITE_P(
    Structure, MatchTest,
    ::testing::Values(
        TPictureMatchCase{"CountedRepetition", "*3#", "123", false, prComplete, "123"},
        TPictureMatchCase{"CountedRepetitionShort", "*3#", "12", false, prIncomplete, "12"},
        TPictureMatchCase{"CountedRepetitionLong", "*3#", "1234", false, prError, "1234"},
        TPictureMatchCase{"OpenRepetition", "*#", "12345", false, prComplete, "12345"},
        TPictureMatchCase{"OpenRepetitionStopsAtALetter", "*#", "12a", false, prError, "12a"},
        TPictureMatchCase{"RepeatedGroup", "*2{#-}", "1-2-", false, prComplete, "1-2-"},
        TPictureMatchCase{"GroupAlternativeA", "{A,B}#", "a1", false, prComplete, "A1"},
        TPictureMatchCase{"GroupAlternativeB", "{A,B}#", "b2", false, prComplete, "B2"},
        TPictureMatchCase{"GroupNoAlternative", "{A,B}#", "c3", false, prError, "c3"},
        TPictureMatchCase{"TopLevelAlternatives", "##,&&", "ab", false, prComplete, "AB"},
        TPictureMatchCase{"TopLevelAlternativesMixed", "##,&&", "1a", false, prError, "1a"},
        TPictureMatchCase{"OptionalRestIsComplete", "##[-##]", "12", false, prComplete, "12"},
        TPictureMatchCase{"InsideTheOptionalPart", "##[-##]", "12-3", false, prIncomplete, "12-3"},
        TPictureMatchCase{"OptionalPartFilled", "##[-##]", "12-34", false, prComplete, "12-34"},
        TPictureMatchCase{"OptionalPartRefused", "##[-##]", "12x", false, prError, "12x"},
        TPictureMatchCase{"NestedOptionalOuter", "#[-#[-#]]", "1", false, prComplete, "1"},
        TPictureMatchCase{"NestedOptionalMiddle", "#[-#[-#]]", "1-2", false, prComplete, "1-2"},
        TPictureMatchCase{"NestedOptionalInner", "#[-#[-#]]", "1-2-3", false, prComplete, "1-2-3"},
        TPictureMatchCase{"NestedOptionalOpen", "#[-#[-#]]", "1-2-", false, prIncomplete, "1-2-"},
        TPictureMatchCase{"OptionalCountedRepetitionOfAGroup", "#*2[#]", "1", false, prComplete, "1"},
        TPictureMatchCase{"CountedRepetitionIsNotOptional", "#*2#", "1", false, prIncomplete, "1"},
        TPictureMatchCase{"OpenRepetitionIsOptional", "#*#", "1", false, prComplete, "1"},
        TPictureMatchCase{"GroupWithAnOptionalAlternative", "#{a,[b]}", "1", false, prComplete, "1"},
        TPictureMatchCase{"GroupWithoutOptionalAlternative", "#{a,b}", "1", false, prIncomplete, "1"}),
    [](const auto& Info) { return Info.param.Name; });

// Filling goes on up to the next character the user must type: for "(###) ###", the text "(123"
// gains both the parenthesis and the blank, then stops at the digit. A blank typed at the very end
// is turned into the expected literal even when Fill is false, so "12 " becomes "12/"; a blank
// inside the text is an error.
INSTANTIATE_TEST_SUITE_P(
    Fill, MatchTest,
    ::testing::Values(
        TPictureMatchCase{"SlashAppended", "##/##", "12", true, prIncomplete, "12/"},
        TPictureMatchCase{"SeveralLiteralsAppended", "(###) ###", "(123", true, prIncomplete, "(123) "},
        TPictureMatchCase{"EscapedLiteralAppended", "##;*", "12", true, prComplete, "12*"},
        TPictureMatchCase{"NothingToAppend", "###", "12", true, prIncomplete, "12"},
        TPictureMatchCase{"FinalBlankBecomesTheLiteral", "##/##", "12 ", false, prIncomplete, "12/"},
        TPictureMatchCase{"FinalBlankInAGroup", "{#/}", "1 ", false, prComplete, "1/"},
        // The first alternative matched the final blank against a blank: the second may not
        // turn that blank into its own literal.
        TPictureMatchCase{"FinalBlankOnlyOncePerLevel", "{# x,#/}", "1 ", false, prIncomplete, "1 "},
        TPictureMatchCase{"InnerBlankIsNotReplaced", "##/##", "1 2", false, prError, "1 2"}),
    [](const auto& Info) { return Info.param.Name; });

TEST(PictureSyntax, MalformedPicturesGiveSyntax) {
  // An empty picture, an escape with nothing after it, brackets left open or never opened, and a
  // repetition of nothing. The last one has as many closing as opening braces, so counting them is
  // not enough: their order matters.
  for (const String& Picture : {String(), String("##;"), String("[#"), String("#]"), String("{#"), String("#*"),
                                String("#}{")}) {
    TqvPictureValidator Validator(Picture, false);
    String Text = "1";
    EXPECT_EQ(Validator.MatchPicture(Text, false), prSyntax) << Picture;
    EXPECT_EQ(Validator.Status, 1) << Picture;
  }
  // The near misses of the list above. An escaped star or bracket is a literal and needs no
  // partner, and a star followed by something to repeat is well formed.
  for (const String& Picture : {String("#;*"), String(";[#"), String("*#"), String("[#]{#}")}) {
    TqvPictureValidator Validator(Picture, false);
    EXPECT_EQ(Validator.Status, 0) << Picture;
  }
}

TEST(PictureValidator, EmptyPictureAcceptsInputButNothingIsValid) {
  TqvPictureValidator Validator("", true);
  // Already set once the validator is built, before any text is matched.
  EXPECT_EQ(Validator.Status, 1);
  String Text = "abc";
  // With this picture, typing is let through while the final check refuses everything, even the
  // empty text that a well-formed picture accepts.
  EXPECT_TRUE(Validator.IsValidInput(Text, false));
  EXPECT_FALSE(Validator.IsValid("abc"));
  EXPECT_FALSE(Validator.IsValid(""));
}

TEST(PictureValidator, InputFillsAsTheOptionsSay) {
  TqvPictureValidator Filling("##/##", true);
  // The second constructor argument adds 1 to the options: 5 here against 4 for the plain
  // validator below.
  EXPECT_EQ(Filling.Options, 5);
  String Text = "12";
  EXPECT_TRUE(Filling.IsValidInput(Text, false));
  EXPECT_EQ(Text, "12/");
  Text = "12";
  // The second argument suppresses the filling for this call, although the validator was built to
  // fill.
  EXPECT_TRUE(Filling.IsValidInput(Text, true));
  EXPECT_EQ(Text, "12");
  Text = "1a";
  EXPECT_FALSE(Filling.IsValidInput(Text, false));

  TqvPictureValidator Plain("##/##", false);
  EXPECT_EQ(Plain.Options, 4);
  Text = "12";
  // An unfinished text is accepted as input, since the rest may still be typed; only IsValid
  // demands the whole.
  EXPECT_TRUE(Plain.IsValidInput(Text, false));
  EXPECT_EQ(Text, "12");
}

// The final check, stricter than the one made while typing. "12" is refused although this
// validator could add the slash, because digits would still be missing, and "12/345" has one digit
// too many. An empty text passes, so a field may be left blank.
TEST(PictureValidator, IsValidWantsACompleteOrEmptyText) {
  TqvPictureValidator Validator("##/##", true);
  EXPECT_TRUE(Validator.IsValid("12/34"));
  EXPECT_TRUE(Validator.IsValid(""));
  EXPECT_FALSE(Validator.IsValid("12"));
  EXPECT_FALSE(Validator.IsValid("12/345"));
}

}  // namespace
