// Tests of Variant: type codes, conversions and their errors, comparison across types, arithmetic
// with type promotion and Null propagation, logical against bitwise operations, and arrays.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

#include "DateTime.h"
#include "FormatSettings.h"
#include "Variant.h"

// Readable failure messages: the type name and the text of the value.
static void PrintTo(const Variant& V, std::ostream* Out) {
  *Out << VarTypeAsText(VarType(V));
  // AsString raises for Null and for arrays, so these print their type name alone; otherwise the
  // printer itself would throw while reporting a failure.
  if (!VarIsNull(V) && !VarIsArray(V)) *Out << " " << AnsiToUtf8(V.AsString());
}

namespace {

// Every test runs under the French settings and leaves them so.
class VariantTest : public ::testing::Test {
 protected:
  // FormatSettings is global and is read by the conversions between text and numbers, so a value
  // left by another test would change results here.
  void SetUp() override { FormatSettings = TFormatSettings::French(); }
  // Also runs when a test has failed, which matters because the separator test changes the global
  // and does not put it back itself.
  void TearDown() override { FormatSettings = TFormatSettings::French(); }
};

// Checks the type apart from the value, since == works across types: 2 equals 2.0, so a wrong
// promotion would pass on value alone. Not usable for arrays, because comparing them raises.
void ExpectVariant(const Variant& Actual, TVarType Type, const Variant& Value) {
  EXPECT_EQ(VarTypeAsText(VarType(Actual)), VarTypeAsText(Type));
  EXPECT_TRUE(Actual == Value) << "got " << ::testing::PrintToString(Actual) << ", expected "
                               << ::testing::PrintToString(Value);
}

// The class name and message of what Action raises; "" when it raises nothing.
struct Raised {
  // Holds the class name as text, such as "EDivByZero", so tables can list the expected class next
  // to the message.
  String Kind;
  String Message;
};
// Catches the common base class, and ClassName then tells the classes apart. Exceptions outside
// that hierarchy go through and fail the test.
Raised RaisedBy(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const Exception& e) {
    return {e.ClassName(), e.Message};
  }
  // Both texts are empty, so an action that fails to raise cannot match an expected class name.
  return {};
}

// Day number 38352, with the time of day as a fraction of a day. Adding 0.75 means 18:00, and
// 0.4375 means 10:30.
const TDateTime kNewYearsEve = EncodeDate(2004, 12, 31);

TEST_F(VariantTest, ConstructorsGiveThePlatformTypeCodes) {
  // An unsigned int becomes Int64 because its upper half would not fit in Integer. ULLONG_MAX does
  // not fit in Int64 either, so it becomes Double and loses exact digits.
  struct Case {
    const char* Name;
    Variant Value;
    TVarType Type;
  } cases[] = {
      {"unassigned", Variant(), varEmpty},
      {"null", Variant::Null(), varNull},
      {"int", Variant(7), varInteger},
      {"long long", Variant(7LL), varInt64},
      {"unsigned", Variant(7u), varInt64},
      {"huge unsigned", Variant(ULLONG_MAX), varDouble},
      {"double", Variant(2.5), varDouble},
      {"bool", Variant(true), varBoolean},
      {"literal", Variant("abc"), varString},
      {"String", Variant(String("abc")), varString},
      {"null char pointer", Variant(static_cast<const char*>(nullptr)), varString},
      {"date", Variant::FromDate(kNewYearsEve), varDate},
      {"currency", Variant::FromCurrency(1.5), varCurrency},
      {"smallint", Variant::FromSmallint(-3), varSmallint},
      {"byte", Variant::FromByte(200), varByte},
      {"single", Variant::FromSingle(1.5f), varSingle},
      {"array", VarArrayOf({1, 2}), TVarType(varArray | varVariant)},
  };
  for (const Case& c : cases) {
    // Adds the row's name to failure messages; without it a failing row of a loop could not be
    // told from the others.
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(VarType(c.Value), c.Type);
  }
  EXPECT_TRUE(VarIsEmpty(Variant()) && VarIsClear(Variant()));
  EXPECT_TRUE(VarIsNull(Variant::Null()));
  // Empty and Null are separate states, and neither test accepts the other's value.
  EXPECT_FALSE(VarIsEmpty(Variant::Null()) || VarIsNull(Variant()));
  // A null pointer gives a String variant holding the empty text, not Null or Empty.
  EXPECT_EQ(Variant(static_cast<const char*>(nullptr)).AsString(), "");
  EXPECT_TRUE(VarIsNumeric(Variant::FromCurrency(1)) && VarIsNumeric(Variant(1.0)));
  // Dates, booleans and texts are not numeric by type, even where the conversion to a number would
  // work, as for "1".
  EXPECT_FALSE(VarIsNumeric(Variant::FromDate(1)) || VarIsNumeric(Variant(true)) ||
               VarIsNumeric(Variant("1")));
}

TEST_F(VariantTest, ConversionsToNumbersRoundHalfToEvenAndReadTextWithTheDecimalComma) {
  struct Case {
    const char* Name;
    Variant Value;
    // A half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -7.5 gives -8. The date row
    // has 38352.75 days and rounds to 38353.
    long long Integer;
    // The last row holds 2 to the power 53 plus 1, which a double cannot represent, so it falls to
    // 9007199254740992. AsInt64 must return the odd number, which rules out a detour through
    // double.
    double Real;
  } cases[] = {
      {"empty", Variant(), 0, 0},
      {"true is -1", Variant(true), -1, -1},
      {"false", Variant(false), 0, 0},
      {"2.5 rounds down to even", Variant(2.5), 2, 2.5},
      {"3.5 rounds up to even", Variant(3.5), 4, 3.5},
      {"-2.5", Variant(-2.5), -2, -2.5},
      {"integer text", Variant("42"), 42, 42},
      {"decimal comma text", Variant("2,5"), 2, 2.5},
      {"negative text", Variant("-7,5"), -8, -7.5},
      {"currency", Variant::FromCurrency(1.5), 2, 1.5},
      {"currency four decimals", Variant::FromCurrency(-1.2345), -1, -1.2345},
      {"date and time", Variant::FromDate(kNewYearsEve + 0.75), 38353, kNewYearsEve + 0.75},
      {"int64 beyond double precision", Variant(9007199254740993LL), 9007199254740993LL,
       9007199254740992.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Value.AsInt64(), c.Integer);
    EXPECT_DOUBLE_EQ(c.Value.AsDouble(), c.Real);
    // Leaves out rows whose result does not fit in an int, because AsInteger raises an overflow
    // error for those.
    if (c.Integer >= INT_MIN && c.Integer <= INT_MAX) {
      EXPECT_EQ(c.Value.AsInteger(), c.Integer);
    }
  }
}

TEST_F(VariantTest, CurrencyKeepsFourDecimals) {
  // The scaled form counts ten-thousandths: 1.23456 is 12345.6 of them and rounds to 12346, while
  // -1.23454 is -12345.4 and rounds to -12345.
  EXPECT_EQ(Variant::FromCurrency(1.23456).AsCurrencyScaled(), 12346);
  EXPECT_EQ(Variant::FromCurrency(-1.23454).AsCurrencyScaled(), -12345);
  EXPECT_DOUBLE_EQ(Variant::FromCurrency(1.23456).AsCurrency(), 1.2346);
  EXPECT_EQ(Variant(3).AsCurrencyScaled(), 30000);
  // Text goes through the decimal comma first: "0,125" is 0.125, which makes 1250 ten-thousandths.
  EXPECT_EQ(Variant("0,125").AsCurrencyScaled(), 1250);
  EXPECT_EQ(Variant::FromCurrencyScaled(12345).AsString(), "1,2345");
}

TEST_F(VariantTest, ConversionsToText) {
  struct Case {
    const char* Name;
    Variant Value;
    // A date shows its time part only if there is one: 0.4375 of a day is 10.5 hours, hence
    // 10:30:00. A whole double has no decimal separator, so 3.0 reads "3".
    String Text;
  } cases[] = {
      {"empty", Variant(), ""},
      {"integer", Variant(-42), "-42"},
      {"int64", Variant(1234567890123LL), "1234567890123"},
      {"double uses the decimal comma", Variant(2.5), "2,5"},
      {"whole double", Variant(3.0), "3"},
      {"currency", Variant::FromCurrency(1.5), "1,5"},
      {"true", Variant(true), "True"},
      {"false", Variant(false), "False"},
      {"date alone", Variant::FromDate(kNewYearsEve), "31/12/2004"},
      {"date and time", Variant::FromDate(kNewYearsEve + 0.4375), "31/12/2004 10:30:00"},
      {"text", Variant("déjà"_a), "déjà"_a},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Value.AsString(), c.Text);
    EXPECT_EQ(VarToStr(c.Value), c.Text);
  }
  // This is where VarToStr and AsString part ways: Null gives the empty text here, while AsString
  // raises.
  EXPECT_EQ(VarToStr(Variant::Null()), "");
  EXPECT_EQ(VarToStrDef(Variant::Null(), "n/a"), "n/a");
  // The fallback replaces Null and leaves a real value alone.
  EXPECT_EQ(VarToStrDef(Variant(5), "n/a"), "5");
}

TEST_F(VariantTest, ConversionsToBooleanAndDate) {
  struct BoolCase {
    Variant Value;
    // A text may be a boolean word in any case or a number, where non-zero means true. "0,5" and
    // the smallest currency step, 0.0001, are true, so the test for zero must come before any
    // rounding to an integer.
    bool Expected;
  } bools[] = {
      {Variant("true"), true}, {Variant("FALSE"), false}, {Variant("0"), false},
      {Variant("0,5"), true},  {Variant(0), false},       {Variant(-3), true},
      {Variant(0.0), false},   {Variant(), false},        {Variant::FromCurrencyScaled(1), true},
  };
  for (const BoolCase& c : bools) {
    SCOPED_TRACE(::testing::PrintToString(c.Value));
    EXPECT_EQ(c.Value.AsBoolean(), c.Expected);
  }
  EXPECT_DOUBLE_EQ(Variant("31/12/2004").AsDate(), kNewYearsEve);
  EXPECT_DOUBLE_EQ(Variant("31/12/2004 10:30").AsDate(), kNewYearsEve + 0.4375);
  // A text that is not a date can still be a day count with a fraction: half past 38352 days is
  // noon on that day.
  EXPECT_DOUBLE_EQ(Variant("38352,5").AsDate(), 38352.5);
  EXPECT_DOUBLE_EQ(Variant(38352).AsDate(), 38352.0);
}

TEST_F(VariantTest, TextFollowsTheDecimalSeparatorInForce) {
  // Takes effect at once in both directions. The comma is then no longer a decimal sign, so "2,5"
  // is refused instead of being read as 2 or 25.
  FormatSettings.DecimalSeparator = '.';
  EXPECT_EQ(Variant(2.5).AsString(), "2.5");
  EXPECT_DOUBLE_EQ(Variant("2.5").AsDouble(), 2.5);
  EXPECT_THROW(Variant("2,5").AsDouble(), EVariantTypeCastError);
}

TEST_F(VariantTest, ImpossibleConversionsRaiseWithBothTypeNames) {
  struct Case {
    const char* Name;
    // Kept as a function so that the exception is raised inside RaisedBy; evaluated while the
    // table is built, it would end the test.
    std::function<void()> Action;
    const char* Kind;
    // The source named is the type the variant really holds: "40000" to Smallint reports String,
    // although the text was a valid number on the way. Going through VarAsType reports the
    // requested target, as with Currency for Null.
    String Message;
  } cases[] = {
      {"null to integer", [] { (void)Variant::Null().AsInteger(); }, "EVariantTypeCastError",
       "Impossible de convertir un variant de type (Null) en type (Integer)"},
      {"null to text", [] { (void)Variant::Null().AsString(); }, "EVariantTypeCastError",
       "Impossible de convertir un variant de type (Null) en type (String)"},
      {"null to boolean", [] { (void)Variant::Null().AsBoolean(); }, "EVariantTypeCastError",
       "Impossible de convertir un variant de type (Null) en type (Boolean)"},
      {"word to double", [] { (void)Variant("abc").AsDouble(); }, "EVariantTypeCastError",
       "Impossible de convertir un variant de type (String) en type (Double)"},
      {"word to int64", [] { (void)Variant("12x").AsInt64(); }, "EVariantTypeCastError",
       "Impossible de convertir un variant de type (String) en type (Int64)"},
      {"word to boolean", [] { (void)Variant("yes").AsBoolean(); }, "EVariantTypeCastError",
       "Impossible de convertir un variant de type (String) en type (Boolean)"},
      {"word to date", [] { (void)Variant("hier").AsDate(); }, "EVariantTypeCastError",
       "Impossible de convertir un variant de type (String) en type (Date)"},
      {"array to text", [] { (void)VarArrayOf({1}).AsString(); }, "EVariantTypeCastError",
       "Impossible de convertir un variant de type (Array Variant) en type (String)"},
      {"null through VarAsType", [] { (void)VarAsType(Variant::Null(), varCurrency); },
       "EVariantTypeCastError",
       "Impossible de convertir un variant de type (Null) en type (Currency)"},
      {"double beyond Integer", [] { (void)Variant(3e9).AsInteger(); }, "EVariantOverflowError",
       "Débordement lors de la conversion du variant de type (Double) en type (Integer)"_a},
      {"int64 beyond Integer", [] { (void)Variant(1LL << 40).AsInteger(); },
       "EVariantOverflowError",
       "Débordement lors de la conversion du variant de type (Int64) en type (Integer)"_a},
      {"byte range", [] { (void)VarAsType(Variant(256), varByte); }, "EVariantOverflowError",
       "Débordement lors de la conversion du variant de type (Integer) en type (Byte)"_a},
      {"smallint range", [] { (void)VarAsType(Variant("40000"), varSmallint); },
       "EVariantOverflowError",
       "Débordement lors de la conversion du variant de type (String) en type (Smallint)"_a},
      {"currency range", [] { (void)Variant(1e300).AsCurrency(); }, "EVariantOverflowError",
       "Débordement lors de la conversion du variant de type (Double) en type (Currency)"_a},
      {"not a simple type", [] { (void)VarAsType(Variant(1), 0x0009); },
       "EVariantBadVarTypeError", "Type variant incorrect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Raised r = RaisedBy(c.Action);
    // The class separates a value with no meaning in the target type from one that is merely too
    // large. 3e9 is a valid number above 2147483647, so it is an overflow and not a cast error.
    EXPECT_EQ(r.Kind, c.Kind);
    EXPECT_EQ(r.Message, c.Message);
  }
}

TEST_F(VariantTest, VarAsTypeConvertsToEachSimpleType) {
  struct Case {
    const char* Name;
    Variant Value;
    TVarType Type;
    // May have another type than the result, since values compare across types: the Smallint -300
    // is checked against an Integer -300. The Type column proves the exact code.
    Variant Expected;
  } cases[] = {
      {"text to integer", Variant("12"), varInteger, Variant(12)},
      {"double to int64", Variant(2.5), varInt64, Variant(2LL)},
      {"integer to text", Variant(12), varString, Variant("12")},
      {"double to currency", Variant(2.34567), varCurrency, Variant::FromCurrency(2.3457)},
      {"text to date", Variant("31/12/2004"), varDate, Variant::FromDate(kNewYearsEve)},
      {"integer to boolean", Variant(1), varBoolean, Variant(true)},
      {"text to smallint", Variant("-300"), varSmallint, Variant(-300)},
      {"double to byte", Variant(254.6), varByte, Variant(255)},
      {"double to single", Variant(0.1), varSingle, Variant(static_cast<double>(0.1f))},
      {"anything to empty", Variant("x"), varEmpty, Variant()},
      {"anything to null", Variant(1), varNull, Variant::Null()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Rounding comes before the range check: 254.6 becomes 255 and still fits in a byte. For
    // Single the expected value is 0.1f widened, because 0.1 itself is a different double.
    // Converting to Empty or Null drops the value.
    ExpectVariant(VarAsType(c.Value, c.Type), c.Type, c.Expected);
  }
}

TEST_F(VariantTest, ComparisonAcrossTypes) {
  struct Case {
    const char* Name;
    Variant A, B;
    // vrNotEqual means that there is no order at all, as with Null against a number or NaN against
    // 1. Two Nulls are equal, yet Null and Empty are not.
    TVariantRelationship Expected;
  } cases[] = {
      {"integer and double", Variant(1), Variant(1.0), vrEqual},
      {"integers", Variant(2), Variant(10), vrLessThan},
      {"numeric text against a number", Variant("2"), Variant(10), vrLessThan},
      {"number against numeric text", Variant(10), Variant("2,5"), vrGreaterThan},
      {"two texts compare as text", Variant("2"), Variant("10"), vrGreaterThan},
      {"text order", Variant("abc"), Variant("abd"), vrLessThan},
      {"case counts, lower first", Variant("a"), Variant("A"), vrLessThan},
      {"accents after letters", Variant("école"_a), Variant("fleuve"), vrLessThan},
      {"null and null", Variant::Null(), Variant::Null(), vrEqual},
      {"null and a number", Variant::Null(), Variant(1), vrNotEqual},
      {"null and empty", Variant(), Variant::Null(), vrNotEqual},
      {"empty and empty", Variant(), Variant(), vrEqual},
      {"empty is zero", Variant(), Variant(0), vrEqual},
      {"empty is the empty text", Variant(), Variant(""), vrEqual},
      {"empty before text", Variant(), Variant("a"), vrLessThan},
      {"false before true", Variant(true), Variant(false), vrGreaterThan},
      {"boolean against its text", Variant(true), Variant("True"), vrEqual},
      {"true is -1 among numbers", Variant(true), Variant(-1), vrEqual},
      {"date against its text", Variant::FromDate(kNewYearsEve), Variant("31/12/2004"), vrEqual},
      {"date against a number", Variant::FromDate(kNewYearsEve), Variant(38353), vrLessThan},
      {"currency against double", Variant::FromCurrency(1.5), Variant(1.5), vrEqual},
      {"currency against integer", Variant::FromCurrency(2.0001), Variant(2), vrGreaterThan},
      {"int64 beyond double precision", Variant(9007199254740993LL),
       Variant(9007199254740992LL), vrGreaterThan},
      {"not a number", Variant(std::nan("")), Variant(1), vrNotEqual},
  };
  // Two texts compare as text, so "2" comes after "10", but one number on either side makes the
  // comparison numeric and "2" comes before 10. Text order is not byte order: "a" precedes "A",
  // and "école" precedes "fleuve" although its first letter has an accent.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TVariantRelationship r = VarCompareValue(c.A, c.B);
    EXPECT_EQ(r, c.Expected);
    // The operators must agree with VarCompareValue. For vrNotEqual only != holds and the other
    // five are false, so callers cannot take "not less" to mean "greater or equal" when Null or
    // NaN may occur.
    EXPECT_EQ(c.A == c.B, c.Expected == vrEqual);
    EXPECT_EQ(c.A != c.B, c.Expected != vrEqual);
    EXPECT_EQ(c.A < c.B, c.Expected == vrLessThan);
    EXPECT_EQ(c.A <= c.B, c.Expected == vrLessThan || c.Expected == vrEqual);
    EXPECT_EQ(c.A > c.B, c.Expected == vrGreaterThan);
    EXPECT_EQ(c.A >= c.B, c.Expected == vrGreaterThan || c.Expected == vrEqual);
  }
  // A word against a number is an error, not an unequal pair, because the text has to be converted
  // first.
  EXPECT_THROW((void)(Variant("abc") == Variant(1)), EVariantTypeCastError);
  // Arrays have no comparison, even between two with the same contents.
  EXPECT_THROW((void)(VarArrayOf({1}) == VarArrayOf({1})), EVariantInvalidOpError);
}

TEST_F(VariantTest, ArithmeticPromotesTypes) {
  // Shared by the date rows. A date plus or minus a number of days stays a date, while the
  // difference of two dates is a plain Double, here 3.0 days.
  const Variant date = Variant::FromDate(kNewYearsEve);
  struct Case {
    const char* Name;
    // Computed while the table is built, so an operation that raises would stop the test before
    // the first row is checked. Operations expected to raise therefore live in ArithmeticErrors,
    // behind functions.
    Variant Result;
    // Results widen instead of wrapping: INT_MAX + 1 gives the Int64 2147483648, and LLONG_MAX + 1
    // gives a Double. An Int64 operand keeps the result Int64 even when it is small, as with 5 +
    // 1.
    TVarType Type;
    // Currency products are rounded on the scaled integers: 5 * 5000 / 10000 is 2.5 and gives 2,
    // while 15 * 5000 / 10000 is 7.5 and gives 8. Working in doubles could tip such halves the
    // wrong way.
    Variant Expected;
  } cases[] = {
      {"integer sum", Variant(2) + Variant(3), varInteger, Variant(5)},
      {"integer difference", Variant(2) - Variant(3), varInteger, Variant(-1)},
      {"integer overflow widens to Int64", Variant(INT_MAX) + Variant(1), varInt64,
       Variant(2147483648LL)},
      {"integer product widens", Variant(65536) * Variant(65536), varInt64,
       Variant(4294967296LL)},
      {"Int64 stays Int64", Variant(5LL) + Variant(1), varInt64, Variant(6LL)},
      {"Int64 overflow widens to Double", Variant(LLONG_MAX) + Variant(1), varDouble,
       Variant(9223372036854775808.0)},
      {"integer and double", Variant(2) * Variant(2.5), varDouble, Variant(5.0)},
      {"two texts join", Variant("ab") + Variant("cd"), varString, Variant("abcd")},
      {"numeric texts join too", Variant("1") + Variant("2"), varString, Variant("12")},
      {"empty and text join", Variant() + Variant("x"), varString, Variant("x")},
      {"text plus number adds", Variant("2,5") + Variant(1), varDouble, Variant(3.5)},
      {"texts multiply as numbers", Variant("2") * Variant("3"), varDouble, Variant(6.0)},
      {"empty is zero", Variant() + Variant(1), varInteger, Variant(1)},
      {"true is -1", Variant(true) + Variant(1), varInteger, Variant(0)},
      {"currency and integer", Variant::FromCurrency(1.5) + Variant(1), varCurrency,
       Variant::FromCurrency(2.5)},
      {"currency and double", Variant::FromCurrency(1.5) * Variant(2.5), varCurrency,
       Variant::FromCurrency(3.75)},
      {"currency product rounds half to even, down",
       Variant::FromCurrencyScaled(5) * Variant::FromCurrencyScaled(5000), varCurrency,
       Variant::FromCurrencyScaled(2)},
      {"currency product rounds half to even, up",
       Variant::FromCurrencyScaled(15) * Variant::FromCurrencyScaled(5000), varCurrency,
       Variant::FromCurrencyScaled(8)},
      {"date plus days", date + Variant(1), varDate, Variant::FromDate(kNewYearsEve + 1)},
      {"days plus date", Variant(0.5) + date, varDate, Variant::FromDate(kNewYearsEve + 0.5)},
      {"date minus days", date - Variant(0.5), varDate, Variant::FromDate(kNewYearsEve - 0.5)},
      {"date minus date", date - Variant::FromDate(kNewYearsEve - 3), varDouble, Variant(3.0)},
      {"date times number", date * Variant(2), varDouble, Variant(2 * kNewYearsEve)},
      {"division is real", Variant(7) / Variant(2), varDouble, Variant(3.5)},
      {"exact division is still real", Variant(6) / Variant(3), varDouble, Variant(2.0)},
      {"integer division truncates", VarIntDiv(Variant(-7), Variant(2)), varInteger, Variant(-3)},
      {"integer division rounds reals first", VarIntDiv(Variant(7.5), Variant(2)), varInteger,
       Variant(4)},
      {"integer division of Int64", VarIntDiv(Variant(1LL << 40), Variant(2)), varInt64,
       Variant(1LL << 39)},
      {"mod", VarMod(Variant(7), Variant(3)), varInteger, Variant(1)},
      {"mod keeps the dividend's sign", VarMod(Variant(-7), Variant(3)), varInteger, Variant(-1)},
      {"mod of a negative divisor", VarMod(Variant(7), Variant(-3)), varInteger, Variant(1)},
      {"negation", -Variant(5), varInteger, Variant(-5)},
      {"negating the smallest Integer widens", -Variant(INT_MIN), varInt64,
       Variant(2147483648LL)},
      {"negated currency", -Variant::FromCurrency(1.5), varCurrency, Variant::FromCurrency(-1.5)},
      {"negated text", -Variant("2,5"), varDouble, Variant(-2.5)},
  };
  // With + two texts are joined, so "1" and "2" give "12"; with * they are numbers and give 6.0.
  // One numeric operand is enough to turn + into addition, as "2,5" + 1 shows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Integer division rounds its operands first and then cuts towards zero: 7.5 becomes 8 and
    // gives 4, while -7 by 2 gives -3. The remainder takes the sign of the dividend, so -7 mod 3
    // is -1 and 7 mod -3 is 1.
    ExpectVariant(c.Result, c.Type, c.Expected);
  }
}

TEST_F(VariantTest, CompoundAssignmentAccumulates) {
  Variant total = 0;
  // 1 + 2 + 3 + 4 makes 10, and the type stays Integer through the whole loop.
  for (int i = 1; i <= 4; ++i) total += Variant(i);
  ExpectVariant(total, varInteger, Variant(10));
  // The variable takes the type of the result, not its former one: 10 / 4 turns an Integer into
  // the Double 2.5.
  total /= Variant(4);
  ExpectVariant(total, varDouble, Variant(2.5));
  Variant text = "a";
  text += Variant("b");
  ExpectVariant(text, varString, Variant("ab"));
}

TEST_F(VariantTest, NullPropagatesThroughOperations) {
  const Variant null = Variant::Null();
  struct Case {
    const char* Name;
    // Deferred so that an operation which raises instead of returning Null does so under the trace
    // with its row name. The shared null is captured by reference and outlives the table.
    std::function<Variant()> Operation;
  } cases[] = {
      {"null + 1", [&] { return null + Variant(1); }},
      {"text + null", [&] { return Variant("a") + null; }},
      {"1 - null", [&] { return Variant(1) - null; }},
      {"null * text", [&] { return null * Variant("x"); }},
      {"null / 0 does not divide", [&] { return null / Variant(0); }},
      {"div by zero with null", [&] { return VarIntDiv(Variant(1), null); }},
      {"null mod 0", [&] { return VarMod(null, Variant(0)); }},
      {"null and true", [&] { return VarAnd(null, Variant(true)); }},
      {"false or null", [&] { return VarOr(Variant(false), null); }},
      {"null xor 1", [&] { return VarXor(null, Variant(1)); }},
      {"not null", [&] { return VarNot(null); }},
      {"minus null", [&] { return -null; }},
  };
  // Null has to be tested before conversion or calculation: null / 0 must not raise, and null *
  // "x" must not try to read "x" as a number. The logical functions follow the same rule, so
  // neither operand settles the result alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_TRUE(VarIsNull(c.Operation()));
  }
}

TEST_F(VariantTest, ArithmeticErrors) {
  struct Case {
    const char* Name;
    std::function<void()> Action;
    // Zero by zero has its own class, EInvalidOp, apart from EZeroDivide. Mod by 0.2 counts as a
    // division by zero because the divisor is rounded to 0 first.
    const char* Kind;
  } cases[] = {
      {"real division by zero", [] { (void)(Variant(1) / Variant(0)); }, "EZeroDivide"},
      {"zero by zero", [] { (void)(Variant(0.0) / Variant(0)); }, "EInvalidOp"},
      {"integer division by zero", [] { (void)VarIntDiv(Variant(1), Variant(0)); }, "EDivByZero"},
      {"mod by zero", [] { (void)VarMod(Variant(1), Variant(0.2)); }, "EDivByZero"},
      {"word plus number", [] { (void)(Variant("abc") + Variant(1)); }, "EVariantTypeCastError"},
      {"word in div", [] { (void)VarIntDiv(Variant("abc"), Variant(1)); },
       "EVariantTypeCastError"},
      {"array plus number", [] { (void)(VarArrayOf({1}) + Variant(1)); },
       "EVariantInvalidOpError"},
      {"real overflow", [] { (void)(Variant(1e308) * Variant(10)); }, "EOverflow"},
      {"currency overflow",
       [] { (void)(Variant::FromCurrencyScaled(LLONG_MAX) + Variant::FromCurrency(1)); },
       "EOverflow"},
      {"smallest Int64 div -1", [] { (void)VarIntDiv(Variant(LLONG_MIN), Variant(-1)); },
       "EIntOverflow"},
  };
  // Widening has its limits. Currency has no wider type to go to, 1e308 * 10 exceeds the range of
  // a double, and the smallest Int64 divided by -1 would be 2 to the power 63, so these raise.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(RaisedBy(c.Action).Kind, c.Kind);
  }
  EXPECT_EQ(RaisedBy([] { (void)VarIntDiv(Variant(1), Variant(0)); }).Message,
            "Division par zéro"_a);
  // The remainder is 0, but C++ leaves LLONG_MIN % -1 undefined because the quotient does not fit.
  // The case therefore needs handling of its own and must not raise as VarIntDiv does.
  ExpectVariant(VarMod(Variant(LLONG_MIN), Variant(-1)), varInt64, Variant(0LL));
}

TEST_F(VariantTest, LogicIsLogicalOnBooleansAndBitwiseOnIntegers) {
  struct Case {
    const char* Name;
    Variant Result;
    // The result is Boolean when both sides are booleans or one is a boolean and the other its
    // text. With a number the operation works on bits, and true counts as -1, all bits set, so
    // true and 6 gives 6.
    TVarType Type;
    // In bits 12 is 1100 and 10 is 1010: and gives 1000 (8), or gives 1110 (14), xor gives 0110
    // (6).
    Variant Expected;
  } cases[] = {
      {"true and false", VarAnd(Variant(true), Variant(false)), varBoolean, Variant(false)},
      {"true or false", VarOr(Variant(true), Variant(false)), varBoolean, Variant(true)},
      {"true xor true", VarXor(Variant(true), Variant(true)), varBoolean, Variant(false)},
      {"boolean and its text", VarAnd(Variant(true), Variant("False")), varBoolean,
       Variant(false)},
      {"12 and 10", VarAnd(Variant(12), Variant(10)), varInteger, Variant(8)},
      {"12 or 10", VarOr(Variant(12), Variant(10)), varInteger, Variant(14)},
      {"12 xor 10", VarXor(Variant(12), Variant(10)), varInteger, Variant(6)},
      {"true is all bits", VarAnd(Variant(true), Variant(6)), varInteger, Variant(6)},
      {"numeric texts are integers", VarOr(Variant("1"), Variant("2")), varInteger, Variant(3)},
      {"Int64 stays Int64", VarAnd(Variant((1LL << 40) | 1), Variant(3)), varInt64,
       Variant(1LL)},
      {"not true", VarNot(Variant(true)), varBoolean, Variant(false)},
      {"not of boolean text", VarNot(Variant("true")), varBoolean, Variant(false)},
      {"not zero is all bits", VarNot(Variant(0)), varInteger, Variant(-1)},
      {"not of Int64", VarNot(Variant(5LL)), varInt64, Variant(-6LL)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Two numeric texts give an Integer, so "1" or "2" is 3 and not a joined text. Int64 survives
    // even when the result would fit in Integer, as in the row that yields 1.
    ExpectVariant(c.Result, c.Type, c.Expected);
  }
}

TEST_F(VariantTest, ArraysOfVariants) {
  // Both bounds are inclusive, so 1 to 3 makes three elements, each starting as Empty.
  Variant a = VarArrayCreate(1, 3, varVariant);
  ASSERT_TRUE(VarIsArray(a));
  EXPECT_EQ(VarType(a), varArray | varVariant);
  EXPECT_EQ(VarArrayDimCount(a), 1);
  // The second argument is the dimension, counted from 1. These arrays have one, so asking for
  // dimension 2 raises below.
  EXPECT_EQ(VarArrayLowBound(a, 1), 1);
  EXPECT_EQ(VarArrayHighBound(a, 1), 3);
  EXPECT_TRUE(VarIsEmpty(a.GetElement(1)) && VarIsEmpty(a.GetElement(3)));

  a.PutElement(1, Variant("un"));
  // VarArrayPut takes the value before the index, while PutElement takes the index first. Numbers
  // convert to variants, so swapped arguments may still compile.
  VarArrayPut(a, Variant(2.5), 3);
  ExpectVariant(VarArrayGet(a, 1), varString, Variant("un"));
  ExpectVariant(a.GetElement(3), varDouble, Variant(2.5));
  // Indexes follow the declared bounds and are not shifted to zero: 0 and 4 both lie just outside
  // 1 to 3.
  EXPECT_THROW(a.GetElement(0), EVariantBadIndexError);
  EXPECT_THROW(a.PutElement(4, Variant(1)), EVariantBadIndexError);
  EXPECT_THROW(VarArrayHighBound(a, 2), EVariantBadIndexError);

  // Copying a variant copies its array.
  Variant copy = a;
  // Writing to the copy and then reading the original shows that no storage is shared between
  // them.
  copy.PutElement(1, Variant("autre"));
  EXPECT_EQ(a.GetElement(1).AsString(), "un");
  // So does assigning one, over an array or a plain value; a plain value assigned drops the array.
  Variant assigned = VarArrayOf({7});
  assigned = a;
  assigned.PutElement(3, Variant(9));
  ExpectVariant(a.GetElement(3), varDouble, Variant(2.5));
  // The bounds came along with the elements: this array had an upper bound of 0 before the
  // assignment.
  EXPECT_EQ(VarArrayHighBound(assigned, 1), 3);
  Variant wasPlain("texte");
  wasPlain = a;
  ExpectVariant(wasPlain.GetElement(1), varString, Variant("un"));
  wasPlain = Variant(4);
  ExpectVariant(wasPlain, varInteger, Variant(4));
  EXPECT_THROW(wasPlain.GetElement(1), EVariantNotAnArrayError);
  const Variant& self = assigned;
  // An assignment that released the old array before copying would lose the contents here; the 9
  // written above must still be there.
  assigned = self;
  ExpectVariant(assigned.GetElement(3), varInteger, Variant(9));
  // An array stored in one of its own elements keeps its contents as they were.
  assigned.PutElement(2, assigned);
  // The inner array is a copy taken before the write, so its own element 2 is still Empty and no
  // endless nesting arises.
  ExpectVariant(assigned.GetElement(2).GetElement(3), varInteger, Variant(9));
  EXPECT_TRUE(VarIsEmpty(assigned.GetElement(2).GetElement(2)));

  // Changes the upper bound alone. Elements that remain keep their values, a new one starts as
  // Empty, and shrinking drops those past the end.
  VarArrayRedim(a, 4);
  EXPECT_EQ(VarArrayHighBound(a, 1), 4);
  EXPECT_EQ(a.GetElement(1).AsString(), "un");
  EXPECT_TRUE(VarIsEmpty(a.GetElement(4)));
  VarArrayRedim(a, 1);
  EXPECT_EQ(VarArrayHighBound(a, 1), 1);

  // An upper bound one below the lower one is a valid empty array, since 4 - 5 + 1 is 0. One step
  // further is refused.
  Variant empty = VarArrayCreate(5, 4, varVariant);
  EXPECT_EQ(VarArrayHighBound(empty, 1) - VarArrayLowBound(empty, 1) + 1, 0);
  EXPECT_THROW(VarArrayCreate(5, 3, varVariant), EVariantArrayCreateError);
}

TEST_F(VariantTest, ArrayOfValuesAndTypedArrays) {
  // Elements keep their own types, including a nested array, and the lower bound is 0, so four
  // values end at index 3.
  Variant list = VarArrayOf({1, "deux", 3.5, VarArrayOf({4})});
  EXPECT_EQ(VarArrayLowBound(list, 1), 0);
  EXPECT_EQ(VarArrayHighBound(list, 1), 3);
  ExpectVariant(list.GetElement(1), varString, Variant("deux"));
  ExpectVariant(list.GetElement(3).GetElement(0), varInteger, Variant(4));

  // A typed array starts at the type's zero and converts what it is given.
  Variant numbers = VarArrayCreate(0, 1, varInteger);
  // The element type is combined with the array flag in the type code, which is how a typed array
  // differs from one of variants.
  EXPECT_EQ(VarType(numbers), varArray | varInteger);
  ExpectVariant(numbers.GetElement(0), varInteger, Variant(0));
  // Conversion happens on the write, so a later read gives the Integer 12 and not the text.
  numbers.PutElement(1, Variant("12"));
  ExpectVariant(numbers.GetElement(1), varInteger, Variant(12));
  EXPECT_THROW(numbers.PutElement(0, Variant("douze")), EVariantTypeCastError);
  // Null has no Integer form, so a typed array refuses it, whereas an array of variants can hold
  // values of mixed types.
  EXPECT_THROW(numbers.PutElement(0, Variant::Null()), EVariantTypeCastError);
  ExpectVariant(VarArrayCreate(0, 0, varString).GetElement(0), varString, Variant(""));

  EXPECT_THROW(Variant(1).GetElement(0), EVariantNotAnArrayError);
  EXPECT_THROW(VarArrayLowBound(Variant("x"), 1), EVariantNotAnArrayError);
  // Asking for the number of dimensions is allowed on a plain value and gives 0, while asking for
  // a bound or an element raises.
  EXPECT_EQ(VarArrayDimCount(Variant(1)), 0);
  // Null is a state without values of its own, so it is refused as an element type.
  EXPECT_THROW(VarArrayCreate(0, 1, varNull), EVariantBadVarTypeError);
}

}  // namespace
