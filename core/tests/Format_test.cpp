// Tests of Format: each directive type with width and precision, arguments taken by "*" and by
// index, the locale settings read at call time, and the errors of bad directives and arguments.
#include <gtest/gtest.h>

#include <climits>

#include "Exceptions.h"
#include "Format.h"
#include "FormatSettings.h"

namespace {

// Some tests change the global FormatSettings. TearDown runs even after a failed expectation and
// puts the French settings back, so the changes do not reach the next test, whose expected texts
// use a decimal comma.
class FormatTest : public ::testing::Test {
 protected:
  void TearDown() override { FormatSettings = TFormatSettings::French(); }
};

struct TOneArgCase {
  const char* Fmt;
  TVarRec Arg;
  const char* Expected;
};

TEST_F(FormatTest, IntegersWithWidthPrecisionAndHex) {
  // Precision is applied before width: 7 under %5.3d becomes 007, then two blanks fill the five
  // columns. In hex a negative value keeps the size of its type, so -1 gives eight digits and -1LL
  // sixteen.
  const TOneArgCase cases[] = {
      {"%d", 42, "42"},
      {"%d", -42, "-42"},
      {"%D", 7, "7"},
      {"[%5d]", 42, "[   42]"},
      {"[%-5d]", 42, "[42   ]"},
      {"[%1d]", 12345, "[12345]"},  // a width never cuts
      {"%.5d", -42, "-00042"},      // precision counts digits, the sign goes first
      {"[%5.3d]", 7, "[  007]"},
      {"%d", 1LL << 40, "1099511627776"},
      {"%d", 4000000000u, "4000000000"},
      {"%d", ULLONG_MAX, "18446744073709551615"},
      {"%u", -1, "4294967295"},
      {"%u", 42u, "42"},
      {"%x", 255, "FF"},
      {"%X", 48879, "BEEF"},
      {"%.4x", 255, "00FF"},
      {"[%2.2x]", 10, "[0A]"},
      {"%x", -1, "FFFFFFFF"},
      {"%x", -1LL, "FFFFFFFFFFFFFFFF"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, and the streamed Fmt tells which row failed.
  for (const auto& c : cases) EXPECT_EQ(Format(c.Fmt, {c.Arg}), c.Expected) << c.Fmt;
}

TEST_F(FormatTest, FloatsUseTheLocalSeparatorsAndCurrency) {
  // Halves round away from zero: 2.5 gives 3. 2.675 is stored slightly below that value yet must
  // give 2,68, so rounding the exact binary value would break this row. Under %e and %g precision
  // counts significant digits, not decimals: %.3e of -1234.5 gives -1,23E+003. Literals are split
  // after \xA0 because a hex escape would otherwise swallow the digits that follow.
  const TOneArgCase cases[] = {
      {"%f", 1.5, "1,50"},
      {"%.3f", 2.0 / 3, "0,667"},
      {"%.0f", 2.5, "3"},
      {"%.2f", 2.675, "2,68"},
      {"%.2f", -0.001, "0,00"},
      {"[%8.2f]", 3.14159, "[    3,14]"},
      {"[%-8.2f]", -3.14159, "[-3,14   ]"},
      {"%f", 1e17, "100000000000000000,00"},
      {"%e", 1000.0, "1,00000000000000E+003"},
      {"%.3e", -1234.5, "-1,23E+003"},
      {"%e", 0.0, "0,00000000000000E+000"},
      {"%.2e", 1.5e-10, "1,5E-010"},
      {"%g", 1.5, "1,5"},
      {"%g", 0.1 + 0.2, "0,3"},
      {"%.3g", 1234.5, "1,23E3"},
      {"%g", 1e-7, "1E-7"},
      {"%n", 1234567.891, "1\xA0" "234\xA0" "567,89"},
      {"%.0n", -1234.5, "-1\xA0" "235"},
      {"%m", -1234.5, "-1\xA0" "234,50 \x80"},
      {"%.1m", 2.25, "2,3 \x80"},
      {"%f", 1.5L, "1,50"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.Fmt, {c.Arg}), c.Expected) << c.Fmt;
}

TEST_F(FormatTest, FloatsReadTheSettingsAtCallTime) {
  FormatSettings.DecimalSeparator = '.';
  FormatSettings.ThousandSeparator = ',';
  FormatSettings.CurrencyString = "$";
  FormatSettings.CurrencyFormat = 0;
  // Only %m takes its default decimals from here, hence $1.500, while %n and %f stay at two.
  FormatSettings.CurrencyDecimals = 3;
  EXPECT_EQ(Format("%n|%m|%f", {1234567.891, 1.5, 0.25}), "1,234,567.89|$1.500|0.25");
}

TEST_F(FormatTest, TextCharactersAndPointers) {
  const String accented = "déjà"_a;
  const char* none = nullptr;
  // The table points into its arguments: they must outlive it.
  const String abcdef("abcdef");
  // Precision cuts the text before width pads it: abcdef under %5.2s becomes ab, then gets three
  // blanks. A null C string formats as empty text, and a null pointer still prints eight digits.
  const TOneArgCase cases[] = {
      {"%s", "abc", "abc"},
      {"%s", accented, "déjà"_a},
      {"[%5s]", "ab", "[   ab]"},
      {"[%-5s]", "ab", "[ab   ]"},
      {"%.2s", "abcdef", "ab"},
      {"[%5.2s]", abcdef, "[   ab]"},
      {"%.0s", "abc", ""},
      {"%s", 'c', "c"},
      {"[%s]", none, "[]"},
      {"%p", reinterpret_cast<const void*>(0x1234), "00001234"},
      {"%p", static_cast<const void*>(nullptr), "00000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.Fmt, {c.Arg}), c.Expected) << c.Fmt;
}

TEST_F(FormatTest, PercentSignsAndPlainText) {
  EXPECT_EQ(Format("", {}), "");
  EXPECT_EQ(Format("no directive", {}), "no directive");
  EXPECT_EQ(Format("%d%%", {75}), "75%");
  EXPECT_EQ(Format("%%d", {}), "%d");
  EXPECT_EQ(Format("%d", {1, 2}), "1");  // extra arguments are ignored
}

TEST_F(FormatTest, StarTakesWidthAndPrecisionFromTheArguments) {
  // A star uses up an argument ahead of the value: 8 is the width, # is padded with seven blanks,
  // and the last blank goes to the second %s.
  EXPECT_EQ(Format("%*s%s", {8, "#", " "}), "       # ");
  EXPECT_EQ(Format("[%-*s]", {4, "ab"}), "[ab  ]");
  EXPECT_EQ(Format("%.*f", {3, 1.0}), "1,000");
  EXPECT_EQ(Format("[%*.*f]", {8, 2, 3.14159}), "[    3,14]");
  // This differs from C printf, where a negative star width means left alignment.
  EXPECT_EQ(Format("[%*d]", {-3, 5}), "[5]");  // a negative width pads nothing
}

TEST_F(FormatTest, IndexSelectsTheArgumentAndTheFollowingOnesContinueFromIt) {
  EXPECT_EQ(Format("%1:s %0:s", {"a", "b"}), "b a");
  // An index moves the current position: 1 gives b, the next directive c, then 0 gives a and the
  // next b.
  EXPECT_EQ(Format("%1:s %s %0:s %s", {"a", "b", "c"}), "b c a b");
  EXPECT_EQ(Format("%0:s-%0:s", {"x"}), "x-x");
  EXPECT_EQ(Format("[%0:-4d]", {7}), "[7   ]");
  EXPECT_EQ(Format("%*:s", {1, "y"}), "y");  // index from the arguments: 1 names "y"
}

// Up to two arguments; Count says how many the call passes.
struct TBadCase {
  const char* Fmt;
  int Count;
  TVarRec First = 0;
  TVarRec Second = 0;
};

// Each count needs its own call, since a braced list has a fixed length. Always passing both
// fields would give "%d %d" a second argument of 0 and hide the missing one.
String FormatBadCase(const TBadCase& c) {
  if (c.Count == 0) return Format(c.Fmt, {});
  if (c.Count == 1) return Format(c.Fmt, {c.First});
  return Format(c.Fmt, {c.First, c.Second});
}

TEST_F(FormatTest, BadDirectivesAndMismatchedArgumentsRaiseConvertError) {
  // Types must match without conversion: even the integer 1 is refused by %f. Indexes start at 0,
  // so %2:d is out of range with two arguments.
  const TBadCase cases[] = {
      {"%d", 1, 1.5},     {"%d", 1, "12"},    {"%d", 1, true},      {"%x", 1, 2.0},
      {"%f", 1, 1},       {"%e", 1, "1"},     {"%m", 1, '1'},       {"%s", 1, 1},
      {"%s", 1, 2.5},     {"%s", 1, false},   {"%p", 1, 1},         {"%s", 0},
      {"%d %d", 1, 1},    {"%2:d", 2, 1, 2},  {"%*d", 2, "x", 1},   {"%.*f", 2, 1.5, 1.0},
      {"%", 1, 1},        {"abc%", 0},        {"%5", 1, 1},         {"%z", 1, 1},
      {"%-", 1, 1},
  };
  for (const auto& c : cases) EXPECT_THROW(FormatBadCase(c), EConvertError) << c.Fmt;
  // EXPECT_THROW checks only the type, so the message text needs a catch of its own.
  try {
    Format("%d", {"x"});
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "Format '%d' incorrect ou incompatible avec l'argument");
  }
}

}  // namespace
