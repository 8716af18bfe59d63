// This file implements the number fields: TNumericField with its formats, the integer fields
// (TIntegerField, TSmallintField, TWordField, TAutoIncField, TLargeintField) and the real ones
// (TFloatField, TCurrencyField, TBCDField).
#include <climits>
#include <cmath>
#include <cstdint>

#include "DataSet.h"
#include "Field.h"
#include "FloatFormat.h"
#include "FormatSettings.h"
#include "StrUtils.h"

namespace {

// "12 n'est pas une valeur correcte pour le champ 'X'. Les valeurs autorisées vont de 0 à 10".
[[noreturn]] void RangeError(TField* Field, double Value, double Min, double Max) {
  // The three numbers go through FloatToStr, so the message quotes plain numbers whatever
  // DisplayFormat the field has.
  DatabaseErrorFmt(FieldConsts::SFieldRangeError,
                   {FloatToStr(Value), Field->DisplayName(), FloatToStr(Min), FloatToStr(Max)});
}

// The platform's Round: to the nearest integer, halves to the even one.
double RoundHalfEven(double Value) { return std::nearbyint(Value); }

}  // namespace

// --- TNumericField -------------------------------------------------------------------------------

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TNumericField)
VELBOR_PUBLISHED(TNumericField,
  Prop("Alignment", &Self::Alignment, &Self::SetAlignment).Default(taRightJustify),
  Prop("DisplayFormat", &Self::DisplayFormat, &Self::SetDisplayFormat),
  Prop("EditFormat", &Self::EditFormat, &Self::SetEditFormat))

TNumericField::TNumericField(TComponent* AOwner) : TField(AOwner) {
  // Set on the member itself; it must stay equal to the Default given for Alignment in the
  // published list above.
  FAlignment = taRightJustify;
  // The set is rebuilt from nothing with signs and digits only; TFloatField adds its own
  // characters afterwards. The index is cast to unsigned char because a plain char may be
  // negative.
  FValidChars.reset();
  for (char c : String("+-0123456789")) FValidChars.set(static_cast<unsigned char>(c));
}

void TNumericField::SetDisplayFormat(const String& Value) {
  FDisplayFormat = Value;
  PropertyChanged(false);
}

void TNumericField::SetEditFormat(const String& Value) {
  FEditFormat = Value;
  PropertyChanged(false);
}

// Display text takes DisplayFormat even when that is empty. Edit text takes EditFormat and falls
// back to DisplayFormat when it is empty: with "#,##0" and no EditFormat, both texts use "#,##0".
// An empty result tells GetText to format without a pattern.
const String& TNumericField::FormatFor(bool DisplayText) const {
  return DisplayText || FEditFormat.empty() ? FDisplayFormat : FEditFormat;
}

// --- TIntegerField -------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TIntegerField)
VELBOR_PUBLISHED(TIntegerField,
  Prop("MaxValue", &Self::MaxValue, &Self::SetMaxValue).Default(0),
  Prop("MinValue", &Self::MinValue, &Self::SetMinValue).Default(0))

TIntegerField::TIntegerField(TComponent* AOwner) : TNumericField(AOwner), FMinRange(INT_MIN), FMaxRange(INT_MAX) {
  SetDataType(ftInteger);
}

void TIntegerField::SetMinValue(int Value) {
  FMinValue = Value;
  PropertyChanged(false);
}

void TIntegerField::SetMaxValue(int Value) {
  FMaxValue = Value;
  PropertyChanged(false);
}

// Reads through a variable of the exact width the record stores, then widens it to int. On a null
// field it returns false and leaves Value as it was, which is how the callers tell null from 0.
bool TIntegerField::ReadValue(int& Value) {
  std::int32_t Native = 0;
  if (!GetData(&Native)) return false;
  Value = Native;
  return true;
}

// Tests no range itself: SetAsInteger does that before it calls here.
void TIntegerField::WriteValue(int Value) {
  std::int32_t Native = Value;
  SetData(&Native);
}

// Null reads as 0 here; AsString and AsVariant keep the two apart.
int TIntegerField::AsInteger() {
  int Value = 0;
  return ReadValue(Value) ? Value : 0;
}

void TIntegerField::SetAsInteger(int Value) {
  // As soon as one limit is non-zero both apply, in place of the type's range: MaxValue 10 with
  // MinValue left at 0 accepts 0 to 10. Both at 0 mean no limits, and the range set by the
  // constructor counts.
  if (FMinValue != 0 || FMaxValue != 0) {
    if (Value < FMinValue || Value > FMaxValue) RangeError(this, Value, FMinValue, FMaxValue);
  } else if (Value < FMinRange || Value > FMaxRange) {
    RangeError(this, Value, FMinRange, FMaxRange);
  }
  WriteValue(Value);
}

void TIntegerField::SetAsLargeInt(long long Value) {
  // Tested before the conversion to int, which would otherwise drop the high bits: 4294967297
  // would arrive in SetAsInteger as 1.
  if (Value < INT_MIN || Value > INT_MAX) RangeError(this, double(Value), FMinRange, FMaxRange);
  SetAsInteger(int(Value));
}

void TIntegerField::SetAsFloat(double Value) {
  // Halves go to the even neighbour: 2.5 is stored as 2, 3.5 as 4.
  double Rounded = RoundHalfEven(Value);
  // Written as a negated "inside" test so that a NaN, for which each comparison is false, is
  // refused too. It must come before the conversion, which is undefined for a double outside int.
  // The message quotes the value before rounding.
  if (!(Rounded >= INT_MIN && Rounded <= INT_MAX)) RangeError(this, Value, FMinRange, FMaxRange);
  SetAsInteger(int(Rounded));
}

String TIntegerField::AsString() {
  int Value = 0;
  return ReadValue(Value) ? IntToStr(Value) : String();
}

void TIntegerField::SetAsString(const String& Value) {
  // An empty text means null, not 0 and not an error.
  if (Value.empty()) {
    Clear();
    return;
  }
  // Parsed as 64 bits so that a number too large for the column gets the range message:
  // "3000000000" is read here and refused in SetAsLargeInt, while "12x" is refused as no integer.
  long long Number = 0;
  if (!TryStrToInt64(Value, Number)) DatabaseErrorFmt(FieldConsts::SInvalidIntegerValue, {Value, DisplayName()});
  SetAsLargeInt(Number);
}

void TIntegerField::GetText(String& Text, bool DisplayText) {
  int Value = 0;
  if (!ReadValue(Value)) {
    Text.clear();
    return;
  }
  // The pattern is applied to the value as a double, which holds any int exactly.
  const String& Pattern = FormatFor(DisplayText);
  Text = Pattern.empty() ? IntToStr(Value) : FormatFloat(Pattern, Value);
}

Variant TIntegerField::AsVariant() {
  int Value = 0;
  if (!ReadValue(Value)) return Variant::Null();
  return Variant(Value);
}

// Taken as 64 bits, so that a number beyond int is refused by SetAsLargeInt instead of being cut
// on the way.
void TIntegerField::SetVarValue(const Variant& Value) { SetAsLargeInt(Value.AsInt64()); }

// --- TSmallintField, TWordField, TAutoIncField ---------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TSmallintField)

TSmallintField::TSmallintField(TComponent* AOwner) : TIntegerField(AOwner) {
  SetDataType(ftSmallint);
  // The span of a signed 16-bit integer, which SetAsInteger tests while MinValue and MaxValue are
  // both 0. It is set after the base constructor, which starts with the full int range.
  FMinRange = -32768;
  FMaxRange = 32767;
}

bool TSmallintField::ReadValue(int& Value) {
  // GetData receives only an address, so the variable must have the column's own width, two bytes.
  std::int16_t Native = 0;
  if (!GetData(&Native)) return false;
  Value = Native;
  return true;
}

void TSmallintField::WriteValue(int Value) {
  std::int16_t Native = std::int16_t(Value);
  SetData(&Native);
}

VELBOR_IMPLEMENT_CLASS(TWordField)

TWordField::TWordField(TComponent* AOwner) : TIntegerField(AOwner) {
  SetDataType(ftWord);
  FMinRange = 0;
  FMaxRange = 65535;
}

bool TWordField::ReadValue(int& Value) {
  // Unsigned, so that the bytes FF FF read as 65535 and not as -1.
  std::uint16_t Native = 0;
  if (!GetData(&Native)) return false;
  Value = Native;
  return true;
}

void TWordField::WriteValue(int Value) {
  std::uint16_t Native = std::uint16_t(Value);
  SetData(&Native);
}

VELBOR_IMPLEMENT_CLASS(TAutoIncField)

TAutoIncField::TAutoIncField(TComponent* AOwner) : TIntegerField(AOwner) { SetDataType(ftAutoInc); }

// --- TLargeintField ------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TLargeintField)
VELBOR_PUBLISHED(TLargeintField,
  Prop("MaxValue", &Self::MaxValue, &Self::SetMaxValue).Default(0),
  Prop("MinValue", &Self::MinValue, &Self::SetMinValue).Default(0))

TLargeintField::TLargeintField(TComponent* AOwner) : TNumericField(AOwner) { SetDataType(ftLargeint); }

long long TLargeintField::AsLargeInt() {
  std::int64_t Native = 0;
  return GetData(&Native) ? Native : 0;
}

void TLargeintField::SetAsLargeInt(long long Value) {
  // Only the limits need a test: a long long already spans the whole range of the column. As in
  // TIntegerField, both at 0 mean none.
  if ((FMinValue != 0 || FMaxValue != 0) && (Value < FMinValue || Value > FMaxValue))
    RangeError(this, double(Value), double(FMinValue), double(FMaxValue));
  std::int64_t Native = Value;
  SetData(&Native);
}

int TLargeintField::AsInteger() {
  long long Value = AsLargeInt();
  // A value that does not fit an int raises the range error instead of losing its high bits.
  if (Value < INT_MIN || Value > INT_MAX) RangeError(this, double(Value), INT_MIN, INT_MAX);
  return int(Value);
}

void TLargeintField::SetAsFloat(double Value) {
  // Rounding comes first, since the rounded number is the one that must fit. The lower bound -2^63
  // is itself a double and is accepted; a NaN fails the test below and is refused.
  double Rounded = RoundHalfEven(Value);
  // 2^63 is the first double above the range.
  if (!(Rounded >= -9223372036854775808.0 && Rounded < 9223372036854775808.0))
    RangeError(this, Value, -9223372036854775808.0, 9223372036854775807.0);
  SetAsLargeInt(static_cast<long long>(Rounded));
}

String TLargeintField::AsString() {
  std::int64_t Native = 0;
  return GetData(&Native) ? IntToStr(Native) : String();
}

void TLargeintField::SetAsString(const String& Value) {
  if (Value.empty()) {
    Clear();
    return;
  }
  long long Number = 0;
  if (!TryStrToInt64(Value, Number)) DatabaseErrorFmt(FieldConsts::SInvalidIntegerValue, {Value, DisplayName()});
  SetAsLargeInt(Number);
}

void TLargeintField::GetText(String& Text, bool DisplayText) {
  std::int64_t Native = 0;
  if (!GetData(&Native)) {
    Text.clear();
    return;
  }
  const String& Pattern = FormatFor(DisplayText);
  Text = Pattern.empty() ? IntToStr(Native) : FormatFloat(Pattern, double(Native));
}

Variant TLargeintField::AsVariant() {
  std::int64_t Native = 0;
  if (!GetData(&Native)) return Variant::Null();
  return Variant(static_cast<long long>(Native));
}

void TLargeintField::SetVarValue(const Variant& Value) { SetAsLargeInt(Value.AsInt64()); }

// --- TFloatField ---------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TFloatField)
VELBOR_PUBLISHED(TFloatField,
  Prop("Currency", &Self::Currency, &Self::SetCurrency).Default(false),
  Prop("MaxValue", &Self::MaxValue, &Self::SetMaxValue),
  Prop("MinValue", &Self::MinValue, &Self::SetMinValue),
  Prop("Precision", &Self::Precision, &Self::SetPrecision).Default(15))

TFloatField::TFloatField(TComponent* AOwner) : TNumericField(AOwner) {
  SetDataType(ftFloat);
  // The decimal separator is read once, when the field is made; a later change of FormatSettings
  // does not alter the set of this field.
  for (char c : {'E', 'e', FormatSettings.DecimalSeparator}) FValidChars.set(static_cast<unsigned char>(c));
}

void TFloatField::SetCurrency(bool Value) {
  if (Value == FCurrency) return;
  FCurrency = Value;
  PropertyChanged(false);
}

void TFloatField::SetPrecision(int Value) {
  // A double holds 15 significant digits; a fixed-point column counts the digits it stores.
  bool Fixed = DataType() == ftBCD || DataType() == ftFMTBcd;
  // The bounds depend on the data type, so the type has to be set before the precision. On a float
  // field 20 becomes 15 and 0 becomes 2; on a BCD field both are kept.
  int Low = Fixed ? 0 : 2, High = Fixed ? 32 : 15;
  Value = std::max(Low, std::min(High, Value));
  // Compared after the clamping, so asking for 20 and then 30 on a float field changes nothing the
  // second time and notifies nobody.
  if (Value == FPrecision) return;
  FPrecision = Value;
  PropertyChanged(false);
}

double TFloatField::AsFloat() {
  double Value = 0;
  return GetData(&Value) ? Value : 0;
}

void TFloatField::SetAsFloat(double Value) {
  if ((FMinValue != 0 || FMaxValue != 0) && (Value < FMinValue || Value > FMaxValue))
    RangeError(this, Value, FMinValue, FMaxValue);
  SetData(&Value);
}

int TFloatField::AsInteger() {
  // Null counts as 0. The range is tested on the rounded number: 2147483647.4 gives 2147483647,
  // while 2147483647.5 rounds to 2147483648 and is refused.
  double Rounded = RoundHalfEven(AsFloat());
  if (!(Rounded >= INT_MIN && Rounded <= INT_MAX)) RangeError(this, Rounded, INT_MIN, INT_MAX);
  return int(Rounded);
}

long long TFloatField::AsLargeInt() {
  double Rounded = RoundHalfEven(AsFloat());
  if (!(Rounded >= -9223372036854775808.0 && Rounded < 9223372036854775808.0))
    RangeError(this, Rounded, -9223372036854775808.0, 9223372036854775807.0);
  return static_cast<long long>(Rounded);
}

// Ignores the formats, Currency and Precision, which belong to GetText.
String TFloatField::AsString() {
  double Value = 0;
  return GetData(&Value) ? FloatToStr(Value) : String();
}

void TFloatField::SetAsString(const String& Value) {
  if (Value.empty()) {
    Clear();
    return;
  }
  double Number = 0;
  if (!TryStrToFloat(Value, Number)) DatabaseErrorFmt(FieldConsts::SInvalidFloatValue, {Value, DisplayName()});
  // A refusal quotes the number as it was typed: formatted again from its double, twenty typed
  // digits read "1,23456789012346E19".
  if ((FMinValue != 0 || FMaxValue != 0) && (Number < FMinValue || Number > FMaxValue))
    DatabaseErrorFmt(FieldConsts::SFieldRangeError, {Value, DisplayName(), FloatToStr(FMinValue), FloatToStr(FMaxValue)});
  // The setter tests the limits once more, for callers that bring a double and no text.
  SetAsFloat(Number);
}

void TFloatField::GetText(String& Text, bool DisplayText) {
  double Value = 0;
  if (!GetData(&Value)) {
    Text.clear();
    return;
  }
  const String& Pattern = FormatFor(DisplayText);
  if (!Pattern.empty()) {
    Text = FormatFloat(Pattern, Value);
    return;
  }
  // A precision of 0, the default of TBCDField, or one above the 15 digits a double holds, falls
  // back to 15: a BCD column declared with 20 digits shows 15.
  int Digits = FPrecision > 0 && FPrecision <= 15 ? FPrecision : 15;
  if (FCurrency) {
    // Only the displayed text has the currency form; the text to edit is a plain fixed-point
    // number with the same count of decimals.
    Text = FloatToStrF(Value, DisplayText ? ffCurrency : ffFixed, Digits, FormatSettings.CurrencyDecimals);
  } else {
    Text = FloatToStrF(Value, ffGeneral, Digits, 0);
  }
}

Variant TFloatField::AsVariant() {
  double Value = 0;
  if (!GetData(&Value)) return Variant::Null();
  return Variant(Value);
}

void TFloatField::SetVarValue(const Variant& Value) { SetAsFloat(Value.AsDouble()); }

// --- TCurrencyField, TBCDField -------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TCurrencyField)
VELBOR_PUBLISHED(TCurrencyField, Prop("Currency", &Self::Currency, &Self::SetCurrency).Default(true))

TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner) {
  SetDataType(ftCurrency);
  // Set on the member itself, in agreement with the Default(true) published above. Only the
  // formatting differs from TFloatField: the value is still read and written as a double.
  FCurrency = true;
}

VELBOR_IMPLEMENT_CLASS(TBCDField)
VELBOR_PUBLISHED(TBCDField,
  Prop("Precision", &Self::Precision, &Self::SetPrecision).Default(0),
  Prop("Size", &Self::Size, &Self::SetSize).Default(4))

TBCDField::TBCDField(TComponent* AOwner) : TFloatField(AOwner) {
  SetDataType(ftBCD);
  // Size and precision are written straight to the members and must match the published defaults,
  // 4 and 0. SetPrecision accepts 0 here only because the data type is already ftBCD.
  FSize = 4;
  FPrecision = 0;
}

void TBCDField::CheckTypeSize(int Value) {
  // SetAsFloat negates this size to get the power of ten it rounds to, so a negative one would
  // round away whole digits. The top, 32, is also the highest precision SetPrecision allows a BCD
  // field.
  if (Value < 0 || Value > 32) DatabaseError(FieldConsts::SInvalidFieldSize);
}

// Rounding comes before the limits are tested: with Size 2 and MaxValue 10, 10.004 becomes 10 and
// is accepted. A half goes to the even digit, so 0.125 is stored as 0.12.
void TBCDField::SetAsFloat(double Value) {
  // The column keeps Size decimals; the rest is rounded away here, halves to even.
  TFloatField::SetAsFloat(RoundTo(Value, -Size()));
}

Variant TBCDField::AsVariant() {
  double Value = 0;
  // The field's value is exchanged as a double; only the variant returned has the currency type.
  if (!GetData(&Value)) return Variant::Null();
  return Variant::FromCurrency(Value);
}
