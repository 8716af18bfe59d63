// This file implements Variant: construction, conversions, arrays, comparison and arithmetic.
#include "Variant.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "DateTimeFormat.h"
#include "FloatFormat.h"
#include "StrUtils.h"
#include "TextOrder.h"

namespace {

// Currency values live in the integer field as ten-thousandths, so 1.5 is stored as 15000. Code
// that moves between stored and real amounts has to apply this factor exactly once.
constexpr long long kCurrencyScale = 10000;
// 2^63 as a double: the first real number outside the Int64 range.
constexpr double kInt64Limit = 9223372036854775808.0;

// Raised when the source type or text has no reading in the target type. A readable value that is
// merely too large goes to OverflowError instead, so callers can tell the two apart by exception
// type.
[[noreturn]] void CastError(TVarType From, TVarType To) {
  throw EVariantTypeCastError("Impossible de convertir un variant de type (" + VarTypeAsText(From) +
                              ") en type (" + VarTypeAsText(To) + ")");
}

[[noreturn]] void OverflowError(TVarType From, TVarType To) {
  throw EVariantOverflowError(String("Débordement lors de la conversion du variant de type ("_a) +
                              VarTypeAsText(From) + ") en type (" + VarTypeAsText(To) + ")");
}

[[noreturn]] void InvalidOp() { throw EVariantInvalidOpError("Opération variant incorrecte"_a); }

[[noreturn]] void FloatOverflow() { throw EOverflow("Débordement en virgule flottante"_a); }

// Boolean and Currency also keep their value in the integer field, yet they are left out here
// because this tests the type itself, not how it is stored.
bool IsIntegerType(TVarType Type) {
  return Type == varSmallint || Type == varInteger || Type == varByte || Type == varInt64;
}

// The types a value can be converted to and a typed array can hold. Empty, Null, Variant and array
// types fall to false, so callers that accept varVariant test for it separately.
bool IsSimpleType(TVarType Type) {
  switch (Type) {
    case varSmallint: case varInteger: case varSingle: case varDouble: case varCurrency:
    case varDate: case varBoolean: case varByte: case varInt64: case varString:
      return true;
    default:
      return false;
  }
}

// Half to even, as the platform's Round; the caller checks the range.
double RoundEven(double Value) { return std::nearbyint(Value); }

long long RealToInt64(double Value, TVarType From, TVarType To) {
  double r = RoundEven(Value);
  // The test is written as a negated "in range" so that NaN, which fails both comparisons, is
  // rejected too. The upper bound is exclusive because 2^63 itself does not fit in Int64, while
  // -2^63 does.
  if (!(r >= -kInt64Limit && r < kInt64Limit)) OverflowError(From, To);
  return static_cast<long long>(r);
}

// Scales first and rounds afterwards, so rounding happens at the fourth decimal: 1.23456 becomes
// 12345.6 and then 12346, meaning 1.2346. NaN and infinities fail the range test below and raise
// the overflow error.
long long RealToCurrencyScaled(long double Value, TVarType From) {
  long double r = std::nearbyint(Value * kCurrencyScale);
  if (!(r >= -static_cast<long double>(kInt64Limit) && r < static_cast<long double>(kInt64Limit)))
    OverflowError(From, varCurrency);
  return static_cast<long long>(r);
}

// Quotient of a ten-thousandths product, rounded half to even.
long long DivideRoundEven(__int128 Value, long long Divisor) {
  // Division truncates toward zero and the remainder keeps the sign of Value, hence the absolute
  // value taken below. The tie test assumes a positive Divisor.
  __int128 q = Value / Divisor;
  __int128 r = Value % Divisor;
  __int128 twice = (r < 0 ? -r : r) * 2;
  // Moves the quotient one step away from zero when past the half, or on an exact half with an odd
  // quotient. With divisor 10000, 25000 gives q=2 and a tie, so it stays 2; 35000 gives q=3 and a
  // tie, so it becomes 4; -35000 becomes -4.
  if (twice > Divisor || (twice == Divisor && (q % 2) != 0)) q += Value < 0 ? -1 : 1;
  if (q > LLONG_MAX || q < LLONG_MIN) FloatOverflow();
  return static_cast<long long>(q);
}

bool IsTrueText(const String& Text) { return SameText(Text, "True"); }
bool IsFalseText(const String& Text) { return SameText(Text, "False"); }

}  // namespace

// The numeric reading of a value, used by comparison and arithmetic.
struct VariantAccess {
  // The kind decides both how operands are combined and the type of the result. Empty, Boolean and
  // the integer types up to 32 bits share kInt32; text is read as kDouble.
  enum Kind { kInt32, kInt64, kCurrency, kDouble, kDate };
  struct Number {
    Kind K;
    long long I;  // kInt32, kInt64; kCurrency in ten-thousandths
    double D;     // kDouble, kDate
  };

  static bool IsArray(const Variant& V) { return (V.FType & varArray) != 0; }

  // Empty is 0 and True is -1, as the platform's numbers; text is read as a real number.
  static Number ToNumber(const Variant& V) {
    switch (V.FType) {
      case varEmpty: return {kInt32, 0, 0};
      // True is stored as 1 but counts as -1, so the stored field must not be used directly in
      // arithmetic.
      case varBoolean: return {kInt32, V.FInteger ? -1 : 0, 0};
      case varSmallint: case varInteger: case varByte: return {kInt32, V.FInteger, 0};
      case varInt64: return {kInt64, V.FInteger, 0};
      case varCurrency: return {kCurrency, V.FInteger, 0};
      case varSingle: case varDouble: return {kDouble, 0, V.FFloat};
      case varDate: return {kDate, 0, V.FFloat};
      // Text lands here and is parsed by AsDouble, which raises a cast error if it is not a
      // number. Null and arrays would raise the same error, so callers deal with them beforehand.
      default: return {kDouble, 0, V.AsDouble()};
    }
  }

  // Gives the value in whole units, dividing Currency by its scale: a stored 15000 comes back as
  // 1.5.
  static long double Real(const Number& N) {
    switch (N.K) {
      case kInt32: case kInt64: return static_cast<long double>(N.I);
      case kCurrency: return static_cast<long double>(N.I) / kCurrencyScale;
      default: return N.D;
    }
  }

  static bool IsExact(const Number& N) { return N.K == kInt32 || N.K == kInt64 || N.K == kCurrency; }

  // Brings integers and Currency to the same ten-thousandths unit so they can be added or compared
  // exactly: Integer 2 becomes 20000 and lines up with Currency 1.5 held as 15000. The 128-bit
  // type is needed because an Int64 times 10000 can exceed 64 bits.
  static __int128 Scaled(const Number& N) {
    return N.K == kCurrency ? __int128(N.I) : __int128(N.I) * kCurrencyScale;
  }

  // NaN fails all three tests and ends as vrNotEqual, which makes the ordering operators as well
  // as equality false for it.
  static TVariantRelationship Order(long double A, long double B) {
    if (A == B) return vrEqual;
    if (A < B) return vrLessThan;
    if (A > B) return vrGreaterThan;
    return vrNotEqual;  // NaN
  }

  static TVariantRelationship CompareNumbers(const Number& A, const Number& B) {
    if ((A.K == kInt32 || A.K == kInt64) && (B.K == kInt32 || B.K == kInt64))
      return A.I == B.I ? vrEqual : A.I < B.I ? vrLessThan : vrGreaterThan;
    // At least one side is Currency here. Comparing scaled integers avoids the rounding a
    // floating-point reading could introduce.
    if (IsExact(A) && IsExact(B)) {
      __int128 a = Scaled(A), b = Scaled(B);
      return a == b ? vrEqual : a < b ? vrLessThan : vrGreaterThan;
    }
    return Order(Real(A), Real(B));
  }

  // Wide says that an operand was already Int64, and the result then stays Int64 even if small.
  // Otherwise the result is Integer when it fits in an int and Int64 when it does not.
  static Variant MakeInteger(long long Value, bool Wide) {
    if (!Wide && Value >= INT_MIN && Value <= INT_MAX) return Variant(static_cast<int>(Value));
    return Variant(Value);
  }

  // An infinite result is an overflow only if the operands were finite; an infinity that was
  // already in an operand is passed on as a value.
  static Variant MakeReal(long double Value, Kind K, bool InputsFinite) {
    if (InputsFinite && std::isinf(Value)) FloatOverflow();
    return K == kDate ? Variant::FromDate(static_cast<double>(Value))
                      : Variant(static_cast<double>(Value));
  }

  enum Op { kAdd, kSub, kMul };

  // Checks run from the most specific to the most general: arrays, Null, text joining, dates,
  // Currency, reals, then integers. The order matters, since an earlier kind decides the result
  // type when two kinds meet, such as Date with Currency.
  static Variant Arithmetic(const Variant& A, const Variant& B, Op O) {
    if (IsArray(A) || IsArray(B)) InvalidOp();
    if (A.FType == varNull || B.FType == varNull) return Variant::Null();
    // Addition joins text when both sides are text, or when one is text and the other Empty. Text
    // with a number is added numerically, so "2" + 3 gives the Double 5. Subtraction and
    // multiplication never join text.
    if (O == kAdd) {
      bool textA = A.FType == varString, textB = B.FType == varString;
      if ((textA && (textB || B.FType == varEmpty)) || (textB && A.FType == varEmpty))
        return Variant(A.AsString() + B.AsString());
    }
    Number a = ToNumber(A), b = ToNumber(B);
    // A date is a count of days. Date minus date is a plain Double number of days, any other sum
    // or difference involving a date is a Date, and a product is a Double.
    if (a.K == kDate || b.K == kDate) {
      Kind k = kDouble;
      if (O == kAdd) k = kDate;
      if (O == kSub) k = (a.K == kDate && b.K == kDate) ? kDouble : kDate;
      return Real(a, b, O, k);
    }
    if (a.K == kCurrency || b.K == kCurrency) {
      // A real operand does not turn the result into Double: it is rounded back to Currency. For
      // example 1.5 * 0.33333 is 0.499995, scaled to 4999.95 and rounded to 5000, giving 0.5. The
      // negated range test also stops NaN and infinity before the cast.
      if (a.K == kDouble || b.K == kDouble) {
        long double r = std::nearbyint(Apply(Real(a), Real(b), O) * kCurrencyScale);
        if (!(std::fabs(r) < static_cast<long double>(kInt64Limit))) FloatOverflow();
        return Variant::FromCurrencyScaled(static_cast<long long>(r));
      }
      // Both sides are now in ten-thousandths. Sums and differences can be used as they are, but a
      // product of two scaled values carries the factor twice.
      __int128 x = Scaled(a), y = Scaled(b);
      if (O == kMul) {
        // One side in whole units needs no rescaling.
        if (a.K != kCurrency) return Variant::FromCurrencyScaled(Checked(__int128(a.I) * y));
        if (b.K != kCurrency) return Variant::FromCurrencyScaled(Checked(x * __int128(b.I)));
        // Removes the extra factor: 1.5 * 2.25 is 15000 * 22500 = 337500000, which divided by
        // 10000 gives 33750, meaning 3.375.
        return Variant::FromCurrencyScaled(DivideRoundEven(x * y, kCurrencyScale));
      }
      return Variant::FromCurrencyScaled(Checked(O == kAdd ? x + y : x - y));
    }
    if (a.K == kDouble || b.K == kDouble) return Real(a, b, O, kDouble);
    // Integers: widen to Int64, then to Double, rather than overflow.
    __int128 r = O == kAdd ? __int128(a.I) + b.I : O == kSub ? __int128(a.I) - b.I : __int128(a.I) * b.I;
    bool wide = a.K == kInt64 || b.K == kInt64;
    // The 128-bit intermediate holds any Int64 sum or product, so the range is tested after the
    // fact. Integer 2147483647 + 1 comes out as Int64 2147483648; a result beyond Int64 becomes a
    // Double and may lose low digits.
    if (r >= LLONG_MIN && r <= LLONG_MAX) return MakeInteger(static_cast<long long>(r), wide);
    return Variant(static_cast<double>(r));
  }

  static long double Apply(long double X, long double Y, Op O) {
    return O == kAdd ? X + Y : O == kSub ? X - Y : X * Y;
  }

  // Works in long double but narrows to double before the overflow check. A result such as 1e308 *
  // 10 may still be finite in the wider type, and it is the narrowing that turns it into the
  // infinity MakeReal looks for.
  static Variant Real(const Number& A, const Number& B, Op O, Kind K) {
    long double x = Real(A), y = Real(B);
    double r = static_cast<double>(Apply(x, y, O));
    return MakeReal(r, K, std::isfinite(x) && std::isfinite(y));
  }

  // Currency has no wider type to fall back on, unlike integers, so a scaled result outside 64
  // bits raises an error.
  static long long Checked(__int128 Value) {
    if (Value > LLONG_MAX || Value < LLONG_MIN) FloatOverflow();
    return static_cast<long long>(Value);
  }

  // The integer reading used by div, mod and the bitwise operations.
  static long long ToInteger(const Variant& V) { return ConvertToInt64(V, varInt64); }

  // Reads a value as Int64, rounding reals and Currency half to even: a stored Currency of 25000
  // gives 2. Target does not affect the result; it is there to name the requested type in error
  // messages. Null and arrays end in the cast error.
  static long long ConvertToInt64(const Variant& V, TVarType Target) {
    switch (V.FType) {
      case varEmpty: return 0;
      case varBoolean: return V.FInteger ? -1 : 0;
      case varSmallint: case varInteger: case varByte: case varInt64: return V.FInteger;
      case varSingle: case varDouble: case varDate: return RealToInt64(V.FFloat, V.FType, Target);
      case varCurrency: return DivideRoundEven(V.FInteger, kCurrencyScale);
      case varString: {
        long long i;
        // Integer parsing comes first so that long whole numbers keep all their digits; a double
        // cannot represent every Int64 exactly. Text such as "2.5" falls through to the real
        // reading and rounds to 2.
        if (TryStrToInt64(V.FString, i)) return i;
        double d;
        if (TryStrToFloat(V.FString, d)) return RealToInt64(d, varString, Target);
        break;
      }
      default: break;
    }
    CastError(V.FType, Target);
  }

  // Converts through Int64 first and applies the narrower limits afterwards, so rounding is done
  // before the test: 255.4 fits a Byte as 255, while 300 raises the overflow error. Both bounds
  // are inclusive.
  static long long RangeChecked(const Variant& V, TVarType Target, long long Low, long long High) {
    long long i = ConvertToInt64(V, Target);
    if (i < Low || i > High) OverflowError(V.FType, Target);
    return i;
  }

  static bool WideInteger(const Variant& A, const Variant& B) {
    return A.FType == varInt64 || B.FType == varInt64;
  }

  static void CheckOperands(const Variant& A, const Variant& B) {
    if (IsArray(A) || IsArray(B)) InvalidOp();
  }

  enum LogicOp { kAnd, kOr, kXor };

  // Chooses between truth values and bits. Null on either side gives Null, even when the other
  // operand alone would settle the result.
  static Variant Logic(const Variant& A, const Variant& B, LogicOp O) {
    CheckOperands(A, B);
    if (A.FType == varNull || B.FType == varNull) return Variant::Null();
    // Logical mode needs a Boolean paired with a Boolean or text. Boolean with a number is
    // bitwise, with True read as -1 (all bits set), so True and 6 gives 6. Two texts are also
    // combined bitwise, as integers.
    bool logical = (A.FType == varBoolean && (B.FType == varBoolean || B.FType == varString)) ||
                   (B.FType == varBoolean && A.FType == varString);
    if (logical) {
      bool x = A.AsBoolean(), y = B.AsBoolean();
      return Variant(O == kAnd ? (x && y) : O == kOr ? (x || y) : (x != y));
    }
    long long x = ToInteger(A), y = ToInteger(B);
    return MakeInteger(O == kAnd ? (x & y) : O == kOr ? (x | y) : (x ^ y), WideInteger(A, B));
  }
};

// ---- construction

Variant::Variant(int Value) : FType(varInteger), FInteger(Value) {}
// An unsigned value may exceed the int range, so it is held as Int64 rather than Integer.
Variant::Variant(unsigned Value) : FType(varInt64), FInteger(Value) {}
Variant::Variant(long Value) : FType(varInt64), FInteger(Value) {}
Variant::Variant(long long Value) : FType(varInt64), FInteger(Value) {}
Variant::Variant(unsigned long Value) : Variant(static_cast<unsigned long long>(Value)) {}
// Values above the Int64 maximum are kept as Double, which preserves the magnitude but not
// necessarily the last digits.
Variant::Variant(unsigned long long Value) {
  if (Value <= static_cast<unsigned long long>(LLONG_MAX)) {
    FType = varInt64;
    FInteger = static_cast<long long>(Value);
  } else {
    FType = varDouble;
    FFloat = static_cast<double>(Value);
  }
}
Variant::Variant(double Value) : FType(varDouble), FFloat(Value) {}
Variant::Variant(bool Value) : FType(varBoolean), FInteger(Value ? 1 : 0) {}
// A null pointer is accepted and becomes empty text, giving a String variant rather than an Empty
// or Null one.
Variant::Variant(const char* Value) : FType(varString), FString(Value ? Value : "") {}
Variant::Variant(const String& Value) : FType(varString), FString(Value) {}
Variant::Variant(String&& Value) : FType(varString), FString(std::move(Value)) {}

Variant Variant::Null() {
  Variant v;
  v.FType = varNull;
  return v;
}

// Builds a real-valued variant and then changes just the type tag; the day count stays in the
// floating-point field, where the Date conversions read it.
Variant Variant::FromDate(TDateTime Value) {
  Variant v(Value);
  v.FType = varDate;
  return v;
}

Variant Variant::FromCurrency(double Value) {
  if (!std::isfinite(Value)) OverflowError(varDouble, varCurrency);
  return FromCurrencyScaled(RealToCurrencyScaled(Value, varDouble));
}

// Takes an amount already in ten-thousandths and stores it unchanged: 15000 means 1.5. Passing a
// plain amount here would make it 10000 times too small; FromCurrency does the scaling.
Variant Variant::FromCurrencyScaled(long long Value) {
  Variant v;
  v.FType = varCurrency;
  v.FInteger = Value;
  return v;
}

Variant Variant::FromSmallint(short Value) {
  Variant v(static_cast<int>(Value));
  v.FType = varSmallint;
  return v;
}

Variant Variant::FromByte(unsigned char Value) {
  Variant v(static_cast<int>(Value));
  v.FType = varByte;
  return v;
}

// The value is kept in the double field, but it has already been rounded to float precision by the
// parameter type.
Variant Variant::FromSingle(float Value) {
  Variant v(static_cast<double>(Value));
  v.FType = varSingle;
  return v;
}

// ---- conversions

int Variant::AsInteger() const {
  return static_cast<int>(VariantAccess::RangeChecked(*this, varInteger, INT_MIN, INT_MAX));
}

long long Variant::AsInt64() const { return VariantAccess::ConvertToInt64(*this, varInt64); }

// Shared numeric reading for the real conversions, and the parser ToNumber relies on for text.
// Null, arrays and text that is not a number raise a cast error; Empty is 0.
double Variant::AsDouble() const {
  switch (FType) {
    case varEmpty: return 0;
    case varBoolean: return FInteger ? -1 : 0;
    case varSmallint: case varInteger: case varByte: case varInt64:
      return static_cast<double>(FInteger);
    case varSingle: case varDouble: case varDate: return FFloat;
    case varCurrency: return static_cast<double>(static_cast<long double>(FInteger) / kCurrencyScale);
    case varString: {
      double d;
      if (TryStrToFloat(FString, d)) return d;
      break;
    }
    default: break;
  }
  CastError(FType, varDouble);
}

long long Variant::AsCurrencyScaled() const {
  switch (FType) {
    case varEmpty: return 0;
    case varBoolean: return FInteger ? -kCurrencyScale : 0;
    case varSmallint: case varInteger: case varByte: case varInt64:
      // Compares against the limits divided by the scale, because testing after the multiplication
      // would be too late: signed overflow is undefined. Whole amounts up to 922337203685477 in
      // either direction pass.
      if (FInteger > LLONG_MAX / kCurrencyScale || FInteger < LLONG_MIN / kCurrencyScale)
        OverflowError(FType, varCurrency);
      return FInteger * kCurrencyScale;
    case varSingle: case varDouble: case varDate:
      if (!std::isfinite(FFloat)) OverflowError(FType, varCurrency);
      return RealToCurrencyScaled(FFloat, FType);
    case varCurrency: return FInteger;
    case varString: {
      double d;
      if (TryStrToFloat(FString, d)) return RealToCurrencyScaled(d, varString);
      break;
    }
    default: break;
  }
  CastError(FType, varCurrency);
}

// Goes through the scaled form, so any source is rounded to four decimals before being returned as
// a double: 1.23456 gives 1.2346.
double Variant::AsCurrency() const {
  return static_cast<double>(static_cast<long double>(AsCurrencyScaled()) / kCurrencyScale);
}

// Numbers are true when nonzero. The words True and False are tried before parsing text as a
// number, so "0" is false and "2" is true, while other words raise a cast error.
bool Variant::AsBoolean() const {
  switch (FType) {
    case varEmpty: return false;
    case varBoolean: case varSmallint: case varInteger: case varByte: case varInt64:
    case varCurrency:
      return FInteger != 0;
    case varSingle: case varDouble: case varDate: return FFloat != 0;
    case varString: {
      if (IsTrueText(FString)) return true;
      if (IsFalseText(FString)) return false;
      double d;
      if (TryStrToFloat(FString, d)) return d != 0;
      break;
    }
    default: break;
  }
  CastError(FType, varBoolean);
}

String Variant::AsString() const {
  switch (FType) {
    case varEmpty: return String();
    case varBoolean: return FInteger ? "True" : "False";
    case varSmallint: case varInteger: case varByte: case varInt64: return IntToStr(FInteger);
    // A float carries about seven significant digits. Formatting its double form at full precision
    // would show digits that come from the conversion, so 0.1 could appear with a tail.
    case varSingle: return FloatToStrF(FFloat, ffGeneral, 7, 0);
    case varDouble: return FloatToStr(FFloat);
    case varCurrency: return CurrToStr(AsCurrency());
    case varDate: return DateTimeToStr(FFloat);
    case varString: return FString;
    default: break;
  }
  CastError(FType, varString);
}

// Text is tried as a date and time first and then as a plain number of days. Numeric types,
// Boolean and Empty go through AsDouble and are taken as day counts.
TDateTime Variant::AsDate() const {
  switch (FType) {
    case varDate: return FFloat;
    case varString: {
      TDateTime d;
      if (TryStrToDateTime(FString, d)) return d;
      double n;
      if (TryStrToFloat(FString, n)) return n;
      break;
    }
    case varNull: break;
    default:
      // An array's type is the array flag combined with its element type, so it matches no case
      // above and must be excluded here to reach the cast error for Date.
      if (!(FType & varArray)) return AsDouble();
      break;
  }
  CastError(FType, varDate);
}

// ---- type tests

TVarType VarType(const Variant& Value) { return Value.Type(); }
bool VarIsEmpty(const Variant& Value) { return Value.Type() == varEmpty; }
bool VarIsNull(const Variant& Value) { return Value.Type() == varNull; }
bool VarIsClear(const Variant& Value) { return Value.Type() == varEmpty; }
bool VarIsArray(const Variant& Value) { return (Value.Type() & varArray) != 0; }
bool VarIsStr(const Variant& Value) { return Value.Type() == varString; }
bool VarIsType(const Variant& Value, TVarType Type) { return Value.Type() == Type; }

// Boolean and Date do not count as numeric, although arithmetic accepts both. Text is not numeric
// either, even when it would parse as a number.
bool VarIsNumeric(const Variant& Value) {
  TVarType t = Value.Type();
  return IsIntegerType(t) || t == varSingle || t == varDouble || t == varCurrency;
}

// Masks off the array flag to name the element type and puts it back as a prefix, giving names
// such as "Array Integer". An unlisted type is shown as a dollar sign and its hexadecimal code.
String VarTypeAsText(TVarType Type) {
  String prefix = (Type & varArray) ? "Array " : "";
  switch (Type & varTypeMask) {
    case varEmpty: return prefix + "Empty";
    case varNull: return prefix + "Null";
    case varSmallint: return prefix + "Smallint";
    case varInteger: return prefix + "Integer";
    case varSingle: return prefix + "Single";
    case varDouble: return prefix + "Double";
    case varCurrency: return prefix + "Currency";
    case varDate: return prefix + "Date";
    case varBoolean: return prefix + "Boolean";
    case varVariant: return prefix + "Variant";
    case varByte: return prefix + "Byte";
    case varInt64: return prefix + "Int64";
    case varString: return prefix + "String";
    default: return prefix + "$" + IntToHex(Type & varTypeMask, 4);
  }
}

String VarToStr(const Variant& Value) { return VarIsNull(Value) ? String() : Value.AsString(); }

// Default replaces Null alone. Empty yields empty text through AsString, and an array still raises
// a cast error.
String VarToStrDef(const Variant& Value, const String& Default) {
  return VarIsNull(Value) ? Default : Value.AsString();
}

Variant VarAsType(const Variant& Value, TVarType Type) {
  // Targets Empty and Null discard the value whatever it is, arrays included, and varVariant
  // returns it as it stands. These come before the simple-type check, which would refuse all
  // three.
  if (Type == varEmpty) return Variant();
  if (Type == varNull) return Variant::Null();
  if (Type == varVariant) return Value;
  if (!IsSimpleType(Type)) throw EVariantBadVarTypeError("Type variant incorrect");
  // Must precede the Null and array rejection's conversions below: a value already of the right
  // type is returned without being reparsed or rounded.
  if (Value.Type() == Type) return Value;
  if (VarIsNull(Value) || VarIsArray(Value)) CastError(Value.Type(), Type);
  switch (Type) {
    case varSmallint:
      return Variant::FromSmallint(
          static_cast<short>(VariantAccess::RangeChecked(Value, varSmallint, SHRT_MIN, SHRT_MAX)));
    case varByte:
      return Variant::FromByte(
          static_cast<unsigned char>(VariantAccess::RangeChecked(Value, varByte, 0, 255)));
    case varInteger: return Variant(Value.AsInteger());
    case varInt64: return Variant(Value.AsInt64());
    case varSingle: {
      double d = Value.AsDouble();
      // A finite value beyond the float range is an error, since the cast to float could not
      // represent it. Infinities and NaN skip the test and are carried over.
      if (std::isfinite(d) && std::fabs(d) > FLT_MAX) OverflowError(Value.Type(), varSingle);
      return Variant::FromSingle(static_cast<float>(d));
    }
    case varDouble: return Variant(Value.AsDouble());
    case varCurrency: return Variant::FromCurrencyScaled(Value.AsCurrencyScaled());
    case varDate: return Variant::FromDate(Value.AsDate());
    case varBoolean: return Variant(Value.AsBoolean());
    default: return Variant(Value.AsString());
  }
}

// ---- arrays

void Variant::CheckArray() const {
  if (!(FType & varArray)) throw EVariantNotAnArrayError("Le variant n'est pas un tableau");
}

namespace {
// The initial element of a new array: Empty in an array of variants, else the type's zero.
Variant ZeroOf(TVarType ElementType) {
  if (ElementType == varVariant) return Variant();
  // Handled apart because converting the number 0 to String would give the text "0" instead of
  // empty text.
  if (ElementType == varString) return Variant(String());
  return VarAsType(Variant(0), ElementType);
}
}  // namespace

Variant VarArrayCreate(int LowBound, int HighBound, TVarType ElementType) {
  if (ElementType != varVariant && !IsSimpleType(ElementType))
    throw EVariantBadVarTypeError("Type variant incorrect");
  // Computed in 64 bits because the difference of two int bounds can overflow an int. Bounds 0 to
  // 4 give 5 elements, 5 to 4 give a valid array with none, and 5 to 3 give -1 and raise the
  // creation error.
  long long count = static_cast<long long>(HighBound) - LowBound + 1;
  if (count < 0) throw EVariantArrayCreateError("Erreur lors de la création du tableau variant"_a);
  Variant v;
  v.FType = varArray | ElementType;
  v.FLowBound = LowBound;
  Variant zero = ZeroOf(ElementType);
  // The vector receives one copy of the zero element per position, and the variant owns it through
  // the unique pointer.
  v.FElements = std::make_unique<std::vector<Variant>>(static_cast<std::size_t>(count), zero);
  return v;
}

Variant VarArrayOf(std::initializer_list<Variant> Values) {
  Variant v;
  v.FType = varArray | varVariant;
  v.FElements = std::make_unique<std::vector<Variant>>(Values);
  return v;
}

int VarArrayDimCount(const Variant& Value) { return VarIsArray(Value) ? 1 : 0; }

namespace {
// Arrays here have a single dimension, so 1 is the sole accepted dimension number.
void CheckDim(int Dim) {
  if (Dim != 1) throw EVariantBadIndexError("Indice de variant ou de tableau hors limites");
}
}  // namespace

int VarArrayLowBound(const Variant& Value, int Dim) {
  Value.CheckArray();
  CheckDim(Dim);
  return Value.FLowBound;
}

int VarArrayHighBound(const Variant& Value, int Dim) {
  Value.CheckArray();
  CheckDim(Dim);
  // With no elements the result is the low bound minus 1, so a loop from low to high bound runs
  // zero times.
  return static_cast<int>(Value.FLowBound + static_cast<long long>(Value.ElementCount()) - 1);
}

// Changes the high bound while the low bound stays put. Elements that still fit keep their values,
// those past the new end are dropped, and added ones start at the zero of the element type. As on
// creation, a count of 0 is allowed.
void VarArrayRedim(Variant& Value, int HighBound) {
  Value.CheckArray();
  long long count = static_cast<long long>(HighBound) - Value.FLowBound + 1;
  if (count < 0) throw EVariantArrayCreateError("Erreur lors de la création du tableau variant"_a);
  TVarType element = Value.FType & varTypeMask;
  if (!Value.FElements) Value.FElements = std::make_unique<std::vector<Variant>>();
  Value.FElements->resize(static_cast<std::size_t>(count), ZeroOf(element));
}

Variant Variant::GetElement(int Index) const {
  CheckArray();
  // Turns the caller's index into a zero-based offset, in 64 bits to avoid overflow: with low
  // bound 1, index 3 is offset 2. The element is returned by value, so changing the result does
  // not touch the array.
  long long i = static_cast<long long>(Index) - FLowBound;
  if (i < 0 || i >= static_cast<long long>(ElementCount()))
    throw EVariantBadIndexError("Indice de variant ou de tableau hors limites");
  return (*FElements)[static_cast<std::size_t>(i)];
}

void Variant::PutElement(int Index, const Variant& Value) {
  CheckArray();
  long long i = static_cast<long long>(Index) - FLowBound;
  if (i < 0 || i >= static_cast<long long>(ElementCount()))
    throw EVariantBadIndexError("Indice de variant ou de tableau hors limites");
  // Typed arrays convert the incoming value so that all elements keep the declared type; an array
  // of variants stores it as given. A failed conversion throws before the assignment, leaving the
  // old element in place.
  TVarType element = FType & varTypeMask;
  (*FElements)[static_cast<std::size_t>(i)] = element == varVariant ? Value : VarAsType(Value, element);
}

Variant VarArrayGet(const Variant& Value, int Index) { return Value.GetElement(Index); }
void VarArrayPut(Variant& Value, const Variant& Element, int Index) {
  Value.PutElement(Index, Element);
}

// ---- comparison

TVariantRelationship VarCompareValue(const Variant& A, const Variant& B) {
  VariantAccess::CheckOperands(A, B);
  TVarType ta = A.Type(), tb = B.Type();
  // Null equals Null and is unequal to everything else, without any order. Both < and > are
  // therefore false when one side is Null.
  if (ta == varNull || tb == varNull) return ta == tb ? vrEqual : vrNotEqual;
  if (ta == varEmpty && tb == varEmpty) return vrEqual;
  bool textA = ta == varString, textB = tb == varString;
  // Empty stands for empty text when compared with text, so the two are equal if the text is
  // empty. Against a number, Empty counts as 0 instead.
  if ((textA && (textB || tb == varEmpty)) || (textB && ta == varEmpty)) {
    int c = AnsiCompareStr(A.AsString(), B.AsString());
    return c == 0 ? vrEqual : c < 0 ? vrLessThan : vrGreaterThan;
  }
  // Reads both sides as dates, so the text may be either a date or a number of days. This must
  // come before the numeric comparison, where date text would fail to parse.
  if ((textA || textB) && (ta == varDate || tb == varDate))
    return VariantAccess::Order(A.AsDate(), B.AsDate());
  // False sorts before True here, although True counts as -1 numerically. Compared with a number,
  // a Boolean takes the numeric path below, so True equals -1 and not 1.
  if ((ta == varBoolean && (tb == varBoolean || textB)) || (tb == varBoolean && textA)) {
    bool x = A.AsBoolean(), y = B.AsBoolean();
    return x == y ? vrEqual : !x ? vrLessThan : vrGreaterThan;
  }
  return VariantAccess::CompareNumbers(VariantAccess::ToNumber(A), VariantAccess::ToNumber(B));
}

bool operator==(const Variant& A, const Variant& B) { return VarCompareValue(A, B) == vrEqual; }
bool operator<(const Variant& A, const Variant& B) { return VarCompareValue(A, B) == vrLessThan; }
bool operator>(const Variant& A, const Variant& B) { return VarCompareValue(A, B) == vrGreaterThan; }

// Tests the two accepted outcomes instead of negating operator>, because vrNotEqual (Null or NaN)
// must make both <= and >= false.
bool operator<=(const Variant& A, const Variant& B) {
  TVariantRelationship r = VarCompareValue(A, B);
  return r == vrLessThan || r == vrEqual;
}

bool operator>=(const Variant& A, const Variant& B) {
  TVariantRelationship r = VarCompareValue(A, B);
  return r == vrGreaterThan || r == vrEqual;
}

// ---- arithmetic

Variant operator+(const Variant& A, const Variant& B) {
  return VariantAccess::Arithmetic(A, B, VariantAccess::kAdd);
}

Variant operator-(const Variant& A, const Variant& B) {
  return VariantAccess::Arithmetic(A, B, VariantAccess::kSub);
}

Variant operator*(const Variant& A, const Variant& B) {
  return VariantAccess::Arithmetic(A, B, VariantAccess::kMul);
}

// The result is a Double for all operand types, integers and Currency included: 7 / 2 is 3.5. Null
// on either side takes precedence over a zero divisor.
Variant operator/(const Variant& A, const Variant& B) {
  VariantAccess::CheckOperands(A, B);
  if (VarIsNull(A) || VarIsNull(B)) return Variant::Null();
  double x = A.AsDate(), y = B.AsDate();  // a date divides as its number of days
  if (y == 0) {
    // Zero or NaN over zero has no defined quotient and is reported as an invalid operation; any
    // other dividend is a division by zero.
    if (x == 0 || std::isnan(x)) throw EInvalidOp("Opération en virgule flottante incorrecte"_a);
    throw EZeroDivide("Division en virgule flottante par zéro"_a);
  }
  double r = x / y;
  // A finite dividend that yields infinity means the quotient is too large, as in 1e308 / 0.1. An
  // infinite dividend simply gives its infinity back.
  if (std::isinf(r) && std::isfinite(x)) FloatOverflow();
  return Variant(r);
}

// The compound operators compute a new value before assigning it, so A keeps its old value if the
// operation throws. The type of A may change: an Integer plus a Double leaves a Double.
Variant& operator+=(Variant& A, const Variant& B) { return A = A + B; }
Variant& operator-=(Variant& A, const Variant& B) { return A = A - B; }
Variant& operator*=(Variant& A, const Variant& B) { return A = A * B; }
Variant& operator/=(Variant& A, const Variant& B) { return A = A / B; }

Variant VarNeg(const Variant& A) {
  if (VarIsArray(A)) InvalidOp();
  if (VarIsNull(A)) return Variant::Null();
  VariantAccess::Number n = VariantAccess::ToNumber(A);
  switch (n.K) {
    case VariantAccess::kInt32: case VariantAccess::kInt64:
      // The Int64 minimum has no positive counterpart in 64 bits, so its negation is returned as a
      // Double. The smallest Integer needs no such care, since MakeInteger widens 2147483648 to
      // Int64.
      if (n.I == LLONG_MIN) return Variant(-static_cast<double>(n.I));
      return VariantAccess::MakeInteger(-n.I, n.K == VariantAccess::kInt64);
    case VariantAccess::kCurrency:
      // The same limit for Currency is an error, because the result must remain Currency.
      if (n.I == LLONG_MIN) FloatOverflow();
      return Variant::FromCurrencyScaled(-n.I);
    case VariantAccess::kDate: return Variant::FromDate(-n.D);
    default: return Variant(-n.D);
  }
}

Variant operator-(const Variant& A) { return VarNeg(A); }

// Operands are rounded to integers first and the quotient is then truncated toward zero: 7.5 by 2
// becomes 8 by 2 and gives 4, while -7 by 2 gives -3.
Variant VarIntDiv(const Variant& A, const Variant& B) {
  VariantAccess::CheckOperands(A, B);
  if (VarIsNull(A) || VarIsNull(B)) return Variant::Null();
  long long x = VariantAccess::ToInteger(A), y = VariantAccess::ToInteger(B);
  if (y == 0) throw EDivByZero("Division par zéro"_a);
  // This quotient would be 2^63, one more than Int64 can hold, and the division itself would be
  // undefined, so it has to be caught beforehand.
  if (x == LLONG_MIN && y == -1) throw EIntOverflow("Débordement d'entier"_a);
  return VariantAccess::MakeInteger(x / y, VariantAccess::WideInteger(A, B));
}

Variant VarMod(const Variant& A, const Variant& B) {
  VariantAccess::CheckOperands(A, B);
  if (VarIsNull(A) || VarIsNull(B)) return Variant::Null();
  long long x = VariantAccess::ToInteger(A), y = VariantAccess::ToInteger(B);
  if (y == 0) throw EDivByZero("Division par zéro"_a);
  // The remainder takes the dividend's sign; -1 is special-cased because LLONG_MIN % -1 traps.
  return VariantAccess::MakeInteger(y == -1 ? 0 : x % y, VariantAccess::WideInteger(A, B));
}

// ---- logic

Variant VarAnd(const Variant& A, const Variant& B) {
  return VariantAccess::Logic(A, B, VariantAccess::kAnd);
}

Variant VarOr(const Variant& A, const Variant& B) {
  return VariantAccess::Logic(A, B, VariantAccess::kOr);
}

Variant VarXor(const Variant& A, const Variant& B) {
  return VariantAccess::Logic(A, B, VariantAccess::kXor);
}

// Negates truth for a Boolean or for the words True and False, returning a Boolean. Anything else
// is read as an integer and has its bits inverted, so 5 gives -6, the text "5" also gives -6, and
// Empty gives -1.
Variant VarNot(const Variant& A) {
  if (VarIsArray(A)) InvalidOp();
  switch (A.Type()) {
    case varNull: return Variant::Null();
    case varBoolean: return Variant(!A.AsBoolean());
    case varString:
      if (IsTrueText(A.AsString()) || IsFalseText(A.AsString())) return Variant(!A.AsBoolean());
      break;
    default: break;
  }
  // Inverting the bits of a value in the int range stays in that range, so the result is Integer
  // unless the operand was Int64 or its integer reading was already wider.
  return VariantAccess::MakeInteger(~VariantAccess::ToInteger(A), A.Type() == varInt64);
}
