// This file implements the date and time picker's formats and parts, its keys and typed digits,
// its clipboard and its clicks (see qvdbdatetimepicker.h).
#include "qvdbdatetimepicker.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "DateTimeFormat.h"
#include "FormatSettings.h"
#include "Forms.h"
#include "ScopeGuard.h"
#include "qvControlUtils.h"
#include "qvPropAccess.h"

namespace {

// Truncates towards zero and so pairs with TimeFractionOf on both sides of day zero: -1.25 is day
// -1 at 0.25, six in the morning, not day -2.
TDateTime WholeDayOf(TDateTime Value) { return std::trunc(Value); }
double TimeFractionOf(TDateTime Value) { return std::fabs(Value - std::trunc(Value)); }

char Lower(char C) { return char(std::tolower(static_cast<unsigned char>(C))); }

// One piece of an expanded format: a token (lower-case letters, or an AM/PM token as written) or
// one literal character.
struct TPiece {
  // An empty token marks a literal piece; TokenKind gives 0 for it, so literals drop out of the
  // part counts without a separate test.
  String Token;
  char Literal = 0;
};

// Word must be in lower case, since only the text's side is folded. A text that ends before the
// word does is no match.
bool StartsNoCase(const String& Text, std::size_t At, const char* Word) {
  for (std::size_t i = 0; Word[i] != 0; ++i)
    if (At + i >= Text.size() || Lower(Text[At + i]) != Word[i]) return false;
  return true;
}

// Splits a format into runs of one letter, in any case, and single literals: "dd/mm/yyyy" gives
// dd, '/', mm, '/', yyyy. PartCount, GetPartInfo, Kind and the typing checks rely on this one
// split, so that part numbers mean the same everywhere.
std::vector<TPiece> Tokenize(const String& Format) {
  std::vector<TPiece> Pieces;
  String TimeSep(1, FormatSettings.TimeSeparator);
  for (std::size_t i = 0; i < Format.size();) {
    char L = Lower(Format[i]);
    if (L == 'a') {
      const char* Forms[] = {"am/pm", "a/p", "ampm"};
      bool Found = false;
      for (const char* Form : Forms) {
        if (StartsNoCase(Format, i, Form)) {
          std::size_t Length = std::char_traits<char>::length(Form);
          // The AM/PM token keeps its case because TokenText shows its halves as written: "AM/PM"
          // gives "AM", "a/p" gives "a".
          Pieces.push_back({Format.substr(i, Length), 0});
          i += Length;
          Found = true;
          break;
        }
      }
      // An 'a' that starts none of the three forms is an ordinary character.
      if (!Found) Pieces.push_back({String(), Format[i++]});
      continue;
    }
    if (L == 'd' || L == 'm' || L == 'y' || L == 'h' || L == 'n' || L == 's') {
      std::size_t End = i + 1;
      while (End < Format.size() && Lower(Format[End]) == L) ++End;
      // The run is stored in lower case, so later code compares tokens and their first letters
      // without folding them again.
      String Token(End - i, L);
      // m or mm just after "hour, time separator" is the minute.
      if (L == 'm' && Token.size() <= 2) {
        // Walks back over time separators; the first other piece decides. In "h:mm" that is the
        // hour, so mm becomes nn. With nothing between them, as in "hmm", k + 1 equals the size
        // and the run stays a month; so it does after a space.
        for (std::size_t k = Pieces.size(); k-- > 0;) {
          if (Pieces[k].Token.empty() && (Pieces[k].Literal == ':' || Pieces[k].Literal == FormatSettings.TimeSeparator))
            continue;
          if (!Pieces[k].Token.empty() && Pieces[k].Token[0] == 'h' && k + 1 < Pieces.size()) Token.assign(Token.size(), 'n');
          break;
        }
      }
      Pieces.push_back({Token, 0});
      i = End;
      continue;
    }
    Pieces.push_back({String(), Format[i++]});
  }
  return Pieces;
}

// The kind of a token: d day, w week day, m month, y year, h hour, n minute, s second, a AM/PM.
char TokenKind(const String& Token) {
  if (Token.empty()) return 0;
  char L = Lower(Token[0]);
  // One or two d's are the day's number, three or more its name. The split matters because a name
  // takes letters and a number takes digits.
  if (L == 'd') return Token.size() >= 3 ? 'w' : 'd';
  if (L == 'a') return 'a';
  return L;
}

bool IsDateKind(char Kind) { return Kind == 'd' || Kind == 'w' || Kind == 'm' || Kind == 'y'; }

// Decides which tokens the user can stop on. In a date-only picker with the format "dd/mm/yyyy
// hh:nn" the hour and minute are still shown, but parts 1 to 3 are the only ones.
bool IsPartFor(char Kind, TqvDTEditDataType Type) {
  if (Kind == 0) return false;
  if (Type == qvDTEdtDateTime) return true;
  return IsDateKind(Kind) == (Type == qvDTEdtDate);
}

String TwoDigits(int N) {
  String S = std::to_string(N);
  return S.size() < 2 ? "0" + S : S;
}

// What the formatting shows for a token.
String TokenText(const String& Token, TDateTime Value, bool AmPm) {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Min = 0, Sec = 0, MSec = 0;
  DecodeDateTime(Value, Year, Month, Day, Hour, Min, Sec, MSec);
  std::size_t N = Token.size();
  switch (TokenKind(Token)) {
    case 'd': return N == 1 ? std::to_string(Day) : TwoDigits(Day);
    // DayOfWeek counts from 1 for Sunday, while the name tables start at index 0.
    case 'w': return N == 3 ? FormatSettings.ShortDayNames[DayOfWeek(Value) - 1] : FormatSettings.LongDayNames[DayOfWeek(Value) - 1];
    case 'm':
      if (N == 1) return std::to_string(Month);
      if (N == 2) return TwoDigits(Month);
      return N == 3 ? FormatSettings.ShortMonthNames[Month - 1] : FormatSettings.LongMonthNames[Month - 1];
    case 'y': {
      // Padded to four digits first, so that cutting off the first two works for early years too:
      // year 5 is "0005" and its short form "05".
      String Y = std::to_string(Year);
      while (Y.size() < 4) Y = "0" + Y;
      return N <= 2 ? Y.substr(2) : Y;
    }
    case 'h': {
      int H = Hour;
      // On the 12-hour clock hours 0 and 12 both show as 12, and 13 shows as 1.
      if (AmPm) H = Hour % 12 == 0 ? 12 : Hour % 12;
      return N == 1 ? std::to_string(H) : TwoDigits(H);
    }
    case 'n': return N == 1 ? std::to_string(Min) : TwoDigits(Min);
    case 's': return N == 1 ? std::to_string(Sec) : TwoDigits(Sec);
    case 'a': {
      String L;
      for (char C : Token) L += Lower(C);
      // The ampm form takes the locale's strings; the two slash forms carry their own text and are
      // split at the slash below.
      if (L == "ampm") return Hour < 12 ? FormatSettings.TimeAMString : FormatSettings.TimePMString;
      std::size_t Slash = Token.find('/');
      return Hour < 12 ? Token.substr(0, Slash) : Token.substr(Slash + 1);
    }
  }
  return String();
}

// Replaces every Find by With, left to right, without rescanning what was put in.
String ReplaceAll(const String& Text, const String& Find, const String& With) {
  // Find must not be empty: an empty match would leave i where it is and the loop would not end.
  String Out;
  for (std::size_t i = 0; i < Text.size();) {
    if (Text.compare(i, Find.size(), Find) == 0) {
      Out += With;
      i += Find.size();
    } else {
      Out += Text[i++];
    }
  }
  return Out;
}

// The callers pass the expanded format, so an AM/PM that comes from the locale's time format
// behind c or t is seen as well. The answer switches both the display and the typing of hours to
// the 12-hour clock.
bool HasAmPm(const String& Format) {
  return std::any_of(Format.begin(), Format.end(), [](char C) { return Lower(C) == 'a'; });
}

}  // namespace

// --- Formats and parts ------------------------------------------------------------------------------

String TqvDBCustomDateTimePicker::GetEffectiveDisplayFormat(bool UseDefaults) {
  if (!FDisplayFormatDT.empty()) return FDisplayFormatDT;
  TField* F = Field();
  if (auto* DateTimeField = dynamic_cast<TDateTimeField*>(F); DateTimeField != nullptr && !DateTimeField->DisplayFormat().empty())
    return DateTimeField->DisplayFormat();
  // An empty result tells the caller that nobody chose a format. Kind and FormatValue need that
  // difference, because they treat a chosen format and a locale default differently.
  if (!UseDefaults) return String();
  bool Long = FDateFormat == dfLong;
  // A bound picker takes its kind from the field's class; FUnboundDataType counts when there is no
  // field.
  bool TimeKind = F != nullptr ? dynamic_cast<TTimeField*>(F) != nullptr : FUnboundDataType == qvDTEdtTime;
  bool DateKind = F != nullptr ? dynamic_cast<TDateField*>(F) != nullptr : FUnboundDataType == qvDTEdtDate;
  if (TimeKind) return Long ? FormatSettings.LongTimeFormat : FormatSettings.ShortTimeFormat;
  if (DateKind) return Long ? FormatSettings.LongDateFormat : FormatSettings.ShortDateFormat;
  return Long ? FormatSettings.LongDateFormat + " " + FormatSettings.LongTimeFormat : String("c");
}

String TqvDBCustomDateTimePicker::GetExpandedDisplayFormat() {
  String Format = GetEffectiveDisplayFormat(true);
  // c goes first, so that a shorthand inside the locale formats it brings in is written out by the
  // replacements that follow.
  Format = ReplaceAll(Format, "c", FormatSettings.ShortDateFormat + " " + FormatSettings.LongTimeFormat);
  // The longer shorthand must go before the shorter one: with ddddd replaced first, six d's would
  // become the short date and a stray d. The same holds for tt and t.
  Format = ReplaceAll(Format, "dddddd", FormatSettings.LongDateFormat);
  Format = ReplaceAll(Format, "ddddd", FormatSettings.ShortDateFormat);
  Format = ReplaceAll(Format, "tt", FormatSettings.LongTimeFormat);
  return ReplaceAll(Format, "t", FormatSettings.ShortTimeFormat);
}

// Tells which tokens are editable parts. A date or time field settles it by its class; for other
// fields a chosen format without a date token makes the picker a time picker, so "hh:mm" gives
// time, its mm being read as minutes.
TqvDTEditDataType TqvDBCustomDateTimePicker::Kind() {
  TField* F = Field();
  if (F == nullptr) return FUnboundDataType;
  if (dynamic_cast<TDateField*>(F) != nullptr) return qvDTEdtDate;
  if (dynamic_cast<TTimeField*>(F) != nullptr) return qvDTEdtTime;
  String Format = GetEffectiveDisplayFormat(false);
  if (Format.empty()) return qvDTEdtDateTime;
  // c is written out as a date here because Tokenize would take it for a literal and the format
  // would seem to have no date.
  for (const TPiece& Piece : Tokenize(ReplaceAll(Format, "c", FormatSettings.ShortDateFormat)))
    if (IsDateKind(TokenKind(Piece.Token))) return qvDTEdtDateTime;
  return qvDTEdtTime;
}

bool TqvDBCustomDateTimePicker::HasTimePart() {
  TField* F = Field();
  if (F == nullptr) return FUnboundDataType != qvDTEdtDate;
  if (dynamic_cast<TDateField*>(F) != nullptr) return false;
  String Format = GetEffectiveDisplayFormat(true);
  // Searches the unexpanded format, so the shorthands T and C count as time besides the letters H,
  // N and S. M is not looked for, being a minute only after an hour, which has already matched.
  for (char C : Format) {
    char U = char(std::toupper(static_cast<unsigned char>(C)));
    if (U == 'H' || U == 'N' || U == 'S' || U == 'T' || U == 'C') return true;
  }
  return false;
}

// Must count by the same rule as GetPartInfo, since the callers walk parts from 1 to this number.
// It counts what the format has, not what is shown; see VisiblePartCount.
int TqvDBCustomDateTimePicker::PartCount() {
  TqvDTEditDataType Type = Kind();
  int Count = 0;
  for (const TPiece& Piece : Tokenize(GetExpandedDisplayFormat()))
    if (IsPartFor(TokenKind(Piece.Token), Type)) ++Count;
  return Count;
}

// N counts from 1. The text is built piece by piece up to the part, so its offsets fit the shown
// text: for 5 March 2024 in "dd/mm/yyyy" part 2 has Text "05/03", Start 3, Length 2 and Token
// "mm". A number past the last part returns empty strings, which callers test for.
TqvDTPartInfo TqvDBCustomDateTimePicker::GetPartInfo(int N, TDateTime Value) {
  TqvDTPartInfo Info;
  String Format = GetExpandedDisplayFormat();
  bool AmPm = HasAmPm(Format);
  TqvDTEditDataType Type = Kind();
  String Text;
  int Counter = 0;
  for (const TPiece& Piece : Tokenize(Format)) {
    if (Piece.Token.empty()) {
      char C = Piece.Literal;
      // The two separators stand for the locale's own characters; without this the built text
      // would differ from the formatted one where the locale uses others.
      if (C == '/') C = FormatSettings.DateSeparator;
      else if (C == ':') C = FormatSettings.TimeSeparator;
      Text += C;
      continue;
    }
    String Shown = TokenText(Piece.Token, Value, AmPm);
    int Start = int(Text.size());
    Text += Shown;
    // Tokens that are not parts for this kind have already added their text, which keeps the
    // offsets of later parts right, but they take no number.
    if (!IsPartFor(TokenKind(Piece.Token), Type)) continue;
    if (++Counter == N) {
      Info.Text = Text;
      Info.Start = Start;
      Info.Length = int(Shown.size());
      Info.Token = Piece.Token;
      return Info;
    }
  }
  return Info;
}

// True when the picker shows a date-time in the default way, where the text may end after the
// date. The key handling asks this before it lets the time be dropped, brought into view or
// skipped.
bool TqvDBCustomDateTimePicker::UsesDefaultFormat() {
  if (Kind() != qvDTEdtDateTime) return false;
  TField* F = Field();
  if (F != nullptr) {
    auto* DateTimeField = dynamic_cast<TDateTimeField*>(F);
    String FieldFormat = DateTimeField != nullptr ? DateTimeField->DisplayFormat() : String();
    if (FDisplayFormatDT.empty() && FieldFormat.empty()) return true;
    return FieldFormat == "c";
  }
  return FDisplayFormatDT == "c" || (FDisplayFormatDT.empty() && FDateFormat == dfShort);
}

// With the default format the time may be missing from the text. The first part whose text reaches
// the shown length is the last visible one: with "05/03/2024" shown, part 3 reaches 10 characters
// and the answer is 3, though the format may hold six parts. An empty text gives 1 when the format
// has parts.
int TqvDBCustomDateTimePicker::VisiblePartCount() {
  int Count = PartCount();
  if (!UsesDefaultFormat()) return Count;
  int Length = int(Text().size());
  for (int N = 1; N <= Count; ++N)
    if (int(GetPartInfo(N, FValue).Text.size()) >= Length) return N;
  return Count;
}

bool TqvDBCustomDateTimePicker::IsTextComplete() {
  if (!UsesDefaultFormat()) return true;
  // The text of the last part runs from the start, so its length is that of the complete display
  // up to that part; a shorter text means that the time is left out.
  return Text().size() >= GetPartInfo(PartCount(), FValue).Text.size();
}

String TqvDBCustomDateTimePicker::FormatValue(TDateTime Value) {
  bool Named = !DataField().empty() || DataSource() != nullptr;
  // A picker that names a field or source but has no field at the moment shows nothing, whatever
  // value it holds.
  if (Named && Field() == nullptr) return String();
  // Day zero is the empty value for a date or date-time. A time picker is exempt, because there 0
  // is midnight.
  if (WholeDayOf(Value) == 0 && Kind() != qvDTEdtTime) return String();
  bool Explicit = !GetEffectiveDisplayFormat(false).empty();
  // For a date-time in the default long format, a value without a time of day falls through and
  // shows its long date alone.
  if (Explicit || FDateFormat == dfShort || TimeFractionOf(Value) != 0)
    return FormatDateTime(GetEffectiveDisplayFormat(true), Value);
  return FormatDateTime(FormatSettings.LongDateFormat, Value);
}

// Brings the selection in line with FCurrentPart and FTyping; call it after changing either. A
// picker that cannot be edited has its whole text selected, and an open calendar leaves no
// selection.
void TqvDBCustomDateTimePicker::SelectCurrentPart() {
  if (!HandleAllocated()) return;
  if (!CanEditValue()) {
    SelectAll();
    return;
  }
  if (IsDroppedDown()) {
    SetSelStart(0);
    SetSelLength(0);
    return;
  }
  TqvDTPartInfo Part = GetPartInfo(FCurrentPart, FValue);
  SetSelStart(Part.Start);
  SetSelLength(FTyping ? 0 : Part.Length);
  // While digits are being typed the caret stands behind them: for a part starting at 3 with one
  // digit typed it goes to 4.
  if (FTyping) SetSelStart(Part.Start + int(FTypedDigits.size()));
}

// Puts a two-digit year into the hundred years that start at Epoch. With 1950, 50 becomes 1950 and
// 49 first becomes 1949, then 2049.
int TqvDBCustomDateTimePicker::TwoDigitYearToFull(int YY) const {
  int Year = YY + (Epoch / 100) * 100;
  if (YY < Epoch % 100) Year += 100;
  return Year;
}

// --- Composition ------------------------------------------------------------------------------------

TqvDBCustomDateTimePicker::TWorking TqvDBCustomDateTimePicker::Decode(TDateTime Value) const {
  TWorking W;
  DecodeDateTime(Value, W.Year, W.Month, W.Day, W.Hour, W.Minute, W.Second, W.MSec);
  // A decoded year of 0 is no calendar date, and DaysInAMonth and EncodeDate need one. Day zero
  // itself, 30 December 1899, is put in its place.
  if (W.Year == 0) {
    W.Year = 1899;
    W.Month = 12;
    W.Day = 30;
  }
  return W;
}

// Both limits are included and compared by whole days, so a time of day in a limit does not shut
// out its own day. A date that does not exist counts as outside.
bool TqvDBCustomDateTimePicker::InsideLimits(int Year, int Month, int Day) const {
  TDateTime D = 0;
  if (!TryEncodeDate(Year, Month, Day, D)) return false;
  return D >= WholeDayOf(EffectiveMinDate()) && D <= WholeDayOf(EffectiveMaxDate());
}

void TqvDBCustomDateTimePicker::ClampToLimits(TWorking& W) const {
  // The day is cut to the month first, because EncodeDate needs an existing date: 31 January
  // stepped to February 2024 becomes the 29th.
  W.Day = std::min(W.Day, DaysInAMonth(W.Year, W.Month));
  TDateTime D = EncodeDate(W.Year, W.Month, W.Day);
  TDateTime Limit = 0;
  if (D < WholeDayOf(EffectiveMinDate())) Limit = EffectiveMinDate();
  else if (D > WholeDayOf(EffectiveMaxDate())) Limit = EffectiveMaxDate();
  else return;
  // Year, month and day are taken over from the limit together; the time parts of W stay.
  DecodeDate(Limit, W.Year, W.Month, W.Day);
}

// Turns edited parts back into the value; the keys and the typed digits come through here. A date
// outside the limits is not stored, and the text goes back to the value the picker has.
void TqvDBCustomDateTimePicker::ComposeParts(const TWorking& Parts) {
  TDateTime Time = EncodeTime(Parts.Hour, Parts.Minute, Parts.Second, Parts.MSec);
  if (Kind() == qvDTEdtTime) {
    SetTime(Time);
    // Midnight is the number 0, the same as the empty value, so its text is put up here
    // explicitly.
    if (Time == 0) ShowText(FormatValue(FValue));
    return;
  }
  TWorking W = Parts;
  // Works on a copy, so the caller's parts keep the day they had before it is cut to the month.
  W.Day = std::min(W.Day, DaysInAMonth(W.Year, W.Month));
  TDateTime Day = EncodeDate(W.Year, W.Month, W.Day);
  // Before day zero the time is subtracted, since the whole day and the fraction are read apart by
  // truncation: day -1 at six in the morning is -1.25, where adding would give -0.75.
  TDateTime Value = Day < 0 ? Day - Time : Day + Time;
  // Checked here because SetDateTime raises an error for a value outside the limits, and an
  // ordinary keystroke should not end in one.
  if (Day >= WholeDayOf(EffectiveMinDate()) && Day <= WholeDayOf(EffectiveMaxDate())) SetDateTime(Value);
  else RefreshText();
}

namespace {

// Whether the format shows a part of kind A (d day, m month, y year) and, after it, one of kind B.
bool ComesBefore(const std::vector<TPiece>& Pieces, char A, char B) {
  auto PlaceOf = [&](char Kind) {
    for (std::size_t i = 0; i < Pieces.size(); ++i)
      if (TokenKind(Pieces[i].Token) == Kind) return int(i);
    return -1;
  };
  int PlaceA = PlaceOf(A), PlaceB = PlaceOf(B);
  // A missing kind has place -1. The test is then false whichever of the two is missing.
  return PlaceA >= 0 && PlaceB > PlaceA;
}

// The year of a date whose year is still to be typed: Year, or for a 29 February the first leap
// year from Year on.
int YearToHold(int Year, int Month, int Day) {
  if (Month != 2 || Day != 29) return Year;
  // From 2023 this finds 2024, from 2097 it finds 2104, as 2100 is no leap year. If none is left
  // up to 9999 the year stays as it is and the caller's check of the day refuses the date.
  for (int Leap = Year; Leap <= 9999; ++Leap)
    if (IsLeapYear(Leap)) return Leap;
  return Year;
}

}  // namespace

// A typed value is taken when the date it makes exists and lies within the limits. The parts the
// format shows after it are still to be typed: they make room for it (the month moves to one long
// enough for the day, the year to a leap year for 29 February, the day is cut to the month).
bool TqvDBCustomDateTimePicker::IsValidPartValue(char Kind, int Number, TWorking& W) {
  // W is changed while the value is tested, even when the answer is false in the end. A caller
  // must use W after true and drop it after false.
  String Format = GetExpandedDisplayFormat();
  std::vector<TPiece> Pieces = Tokenize(Format);
  switch (Kind) {
    case 'd':
      if (Number < 1 || Number > 31) return false;
      // In a day-first format the month is still to come: 31 typed while the value is in February
      // moves it to January. With the month first, 31 in April is refused below.
      if (Number > DaysInAMonth(W.Year, W.Month) && ComesBefore(Pieces, 'd', 'm')) {
        W.Month = 1;
        while (DaysInAMonth(W.Year, W.Month) < Number) ++W.Month;
      }
      // In "mm/dd/yyyy", 29 typed for February 2023 moves the year on to 2024, as the year has yet
      // to be typed.
      if (ComesBefore(Pieces, 'd', 'y')) W.Year = YearToHold(W.Year, W.Month, Number);
      return Number <= DaysInAMonth(W.Year, W.Month) && InsideLimits(W.Year, W.Month, Number);
    case 'm':
      if (Number < 1 || Number > 12) return false;
      if (ComesBefore(Pieces, 'm', 'y')) W.Year = YearToHold(W.Year, Number, W.Day);
      // Unlike a typed day, a typed month does not fail for being short: with the 31st held, month
      // 4 gives the 30th.
      W.Day = std::min(W.Day, DaysInAMonth(W.Year, Number));
      return InsideLimits(W.Year, Number, W.Day);
    case 'y':
      if (Number < 1 || Number > 9999) return false;
      // Only a day typed before the year is kept as typed; otherwise the day is still to come.
      if (!ComesBefore(Pieces, 'd', 'y')) W.Day = std::min(W.Day, DaysInAMonth(Number, W.Month));
      // In "dd/mm/yyyy" a held 29 February makes 2023 fail here; in a year-first format the day
      // was cut to the 28th just above and the year is taken.
      return W.Day <= DaysInAMonth(Number, W.Month) && InsideLimits(Number, W.Month, W.Day);
    // On the 12-hour clock 0 is refused and 12 stands for both midnight and noon; AdjustHour12
    // picks which.
    case 'h': return HasAmPm(Format) ? Number >= 1 && Number <= 12 : Number < 24;
    case 'n':
    case 's': return Number < 60;
  }
  return false;
}

namespace {
// A typed hour stays in the half of the day the old hour was in. With 15 held, typing 5 gives 17
// and 12 stays 12; with 9 held, 5 stays 5 and 12 gives 0.
int AdjustHour12(bool AmPm, int Old, int Typed) {
  if (!AmPm) return Typed;
  if (Typed == 12 && Old < 12) return 0;
  if (Old > 11 && Typed < 12) return Typed + 12;
  return Typed;
}

void StorePart(char Kind, int Number, int& Year, int& Month, int& Day, int& Hour, int& Minute, int& Second, bool AmPm) {
  switch (Kind) {
    case 'd': Day = Number; break;
    case 'm': Month = Number; break;
    case 'y': Year = Number; break;
    // Hour is still the old hour when it is passed on, which is how the half of the day is known.
    case 'h': Hour = AdjustHour12(AmPm, Hour, Number); break;
    case 'n': Minute = Number; break;
    case 's': Second = Number; break;
  }
}
}  // namespace

// Lays the typed digits over the value's text without touching the value: "05/03/2024" with 1
// typed for the month shows "05/1/2024". It starts from FValue each time, so the part's offsets,
// also taken from FValue, still fit.
void TqvDBCustomDateTimePicker::ShowTypedDigits(const TqvDTPartInfo& Part) {
  String Shown = FormatValue(FValue);
  // A part behind the end of the shown text, such as a time that is left out, has no place to put
  // digits.
  if (Part.Start > int(Shown.size())) return;
  Shown.replace(std::size_t(Part.Start), std::size_t(Part.Length), FTypedDigits);
  ShowText(Shown);
  SetSelStart(Part.Start + int(FTypedDigits.size()));
  SetSelLength(0);
}

// WasTyping tells whether FTypedDigits belongs to this part; KeyDown has already cleared FTyping
// when it calls. A complete number is stored and composed here, so KeyDown must not compose again.
// A negative result means refusal, with FTypedDigits unchanged for KeyDown to resume.
int TqvDBCustomDateTimePicker::TypedDigit(int Digit, TWorking& W, const TqvDTPartInfo& Part, bool WasTyping) {
  char K = TokenKind(Part.Token);
  bool AmPm = HasAmPm(GetExpandedDisplayFormat());
  // The typing state ends before the value is composed, so the refreshed text and selection are
  // those of a finished part. A short year is widened here, which is why the callers pass it as
  // typed.
  auto Complete = [&](int Number) {
    if (K == 'y' && Part.Token.size() <= 2) Number = TwoDigitYearToFull(Number);
    FTypedDigits.clear();
    FTyping = false;
    StorePart(K, Number, W.Year, W.Month, W.Day, W.Hour, W.Minute, W.Second, AmPm);
    ComposeParts(W);
    RefreshText();
    return Number;
  };
  if (K == 'y' && Part.Token.size() > 2) {
    // Digits left from an earlier, finished entry are dropped unless typing is still going on.
    String Digits = (WasTyping ? FTypedDigits : String()) + char('0' + Digit);
    if (Digits.size() < 4) {
      FTypedDigits = Digits;
      FTyping = true;
      ShowTypedDigits(Part);
      return Digit;
    }
    int Number = std::stoi(Digits);
    // 0000 is not a year; it brings back the year the value had in FEntryValue.
    if (Number == 0) Number = Decode(FEntryValue).Year;
    // Refused, the three digits before it stay typed: the next digit is the fourth again.
    if (!IsValidPartValue('y', Number, W)) return -1;
    return Complete(Number);
  }
  if (WasTyping && FTypedDigits.size() == 1) {
    int Number = (FTypedDigits[0] - '0') * 10 + Digit;
    int Checked = K == 'y' ? TwoDigitYearToFull(Number) : K == 'h' ? Number : Number;
    // A short year is tested in its full form but handed on with its two digits, as Complete
    // widens it itself; widening it twice would give a wrong year.
    if (!IsValidPartValue(K, Checked, W)) return -1;
    return Complete(Number);
  }
  // Some first digits cannot begin a two-digit value, such as 4 for a day, 2 for a month, 6 for a
  // minute, or 3 for an hour on the 24-hour clock. They complete the part at once; the others wait
  // for a second digit. A year digit waits in every case.
  bool NoSecond = false;
  switch (K) {
    case 'd': NoSecond = Digit > 3; break;
    case 'h': NoSecond = AmPm ? Digit > 1 : Digit > 2; break;
    case 'm': NoSecond = Digit > 1; break;
    case 'n':
    case 's': NoSecond = Digit > 5; break;
    default: break;
  }
  if (!NoSecond) {
    if (K == 'y' && DecadeEndsBeforeMinimum(Digit)) return -1;
    FTypedDigits = String(1, char('0' + Digit));
    FTyping = true;
    ShowTypedDigits(Part);
    return Digit;
  }
  if (!IsValidPartValue(K, Digit, W)) return -1;
  return Complete(Digit);
}

// The decade a first two-digit-year digit opens, its years widened by the epoch: when the latest
// of them ends before the minimum, no second digit could make a year within the limits. An epoch
// that does not end in 0 splits a decade over two centuries; the later one's years count too.
bool TqvDBCustomDateTimePicker::DecadeEndsBeforeMinimum(int Digit) const {
  int Latest = 0;
  // With Epoch 1950 the digit 5 opens 1950 to 1959, so a minimum in 2000 refuses it. With 1955 it
  // opens 1955 to 1959 and 2050 to 2054, the latest is 2054, and the digit is allowed.
  for (int Last = 0; Last <= 9; ++Last) Latest = std::max(Latest, TwoDigitYearToFull(Digit * 10 + Last));
  // Such a year could not be encoded; the digit is let through and the complete year is checked
  // later.
  if (Latest < 1 || Latest > 9999) return false;
  return EncodeDate(Latest, 12, 31) < WholeDayOf(EffectiveMinDate());
}

// Finishes a part that was left before it was complete, so 1 in the month part becomes January. It
// does nothing when no digits are pending, and callers can use it before any move. It must run
// before FCurrentPart changes, because the digits belong to the current part.
void TqvDBCustomDateTimePicker::ApplyTypedText() {
  if (IsDroppedDown() || !FTyping) return;
  // Cleared first, so that SelectCurrentPart at the end selects the whole part instead of placing
  // the caret among digits.
  FTyping = false;
  String Digits = FTypedDigits;
  FTypedDigits.clear();
  TWorking W = Decode(FValue);
  TqvDTPartInfo Part = GetPartInfo(FCurrentPart, FValue);
  char K = TokenKind(Part.Token);
  bool AmPm = HasAmPm(GetExpandedDisplayFormat());
  int Number = Digits.empty() ? 0 : std::stoi(Digits);
  bool Take = true;
  if (K == 'y') {
    // One or two digits are widened by the epoch even in a four-digit part, so 24 becomes 2024
    // with Epoch 1950. Three digits are taken as the year they spell.
    if (Digits.size() <= 2) Number = TwoDigitYearToFull(Number);
    else if (Number == 0) Take = false;
  } else if (K == 'd' || K == 'm') {
    Take = Number != 0;
  } else if (K == 'w' || K == 'a' || K == 0) {
    Take = false;
  }
  if (Take && IsValidPartValue(K, Number, W)) {
    StorePart(K, Number, W.Year, W.Month, W.Day, W.Hour, W.Minute, W.Second, AmPm);
    ComposeParts(W);
  }
  // The text is rebuilt from the value in either case, which removes digits that were refused.
  ShowText(FormatValue(FValue));
  SelectCurrentPart();
  SetModifiedFlag(true);
}

// --- Keys -----------------------------------------------------------------------------------------

void TqvDBCustomDateTimePicker::StepKey(WORD Key, TWorking& W, const String& Token) {
  // Changes the working copy and leaves storing to KeyDown. Each part goes round within its own
  // range without carrying: 31 January steps up to 1 January, December to January of the same
  // year, 59 minutes to the start of the same hour. The year stops at its ends.
  bool Up = Key == VK_UP;
  int Interval = FInterval->EffectiveMinutesInterval();
  switch (TokenKind(Token)) {
    case 'a': W.Hour = W.Hour < 12 ? W.Hour + 12 : W.Hour - 12; break;
    case 'd': {
      int N = DaysInAMonth(W.Year, W.Month);
      W.Day = Up ? W.Day % N + 1 : (W.Day == 1 ? N : W.Day - 1);
      ClampToLimits(W);
      break;
    }
    case 'w': {
      // The week-day part goes round within its week.
      TDateTime D = EncodeDate(W.Year, W.Month, W.Day);
      int Into = DaysIntoWeek(D);
      // Into is 0 to 6 from the first day of the week; the last day steps up by going back six.
      if (Up) D += Into == 6 ? -6 : 1;
      else D += Into == 0 ? 6 : -1;
      DecodeDate(D, W.Year, W.Month, W.Day);
      ClampToLimits(W);
      break;
    }
    case 'm':
      W.Month = Up ? W.Month % 12 + 1 : (W.Month == 1 ? 12 : W.Month - 1);
      ClampToLimits(W);
      break;
    case 'y':
      W.Year = std::clamp(W.Year + (Up ? 1 : -1), 1, 9999);
      ClampToLimits(W);
      break;
    // Adding 23 instead of subtracting 1 keeps the remainder from going negative at hour 0.
    case 'h': W.Hour = Up ? (W.Hour + 1) % 24 : (W.Hour + 23) % 24; break;
    case 'n':
      if (Up) {
        W.Minute = (W.Minute + Interval) % 60;
        // Rounds down after the step: with an interval of 15, 7 goes to 22 and then to 15, and 52
        // goes to 7 and then to 0.
        if (FInterval->RoundMinutes) W.Minute -= W.Minute % Interval;
      } else if (FInterval->RoundMinutes && W.Minute % Interval != 0) {
        // Going down, an odd minute first drops to the step below it: 52 becomes 45, and the next
        // press gives 30.
        W.Minute -= W.Minute % Interval;
      } else {
        // The interval is at most 60, so adding 60 keeps the sum from going below 0: 5 less 15
        // becomes 50.
        W.Minute = (W.Minute - Interval + 60) % 60;
      }
      break;
    case 's': W.Second = Up ? (W.Second + 1) % 60 : (W.Second + 59) % 60; break;
  }
}

int TqvDBCustomDateTimePicker::DaysIntoWeek(TDateTime D) const {
  // DayOfWeek counts 1 Sunday ... 7 Saturday; the first day's index 0 Monday ... 6 Sunday.
  int FromMonday = (DayOfWeek(D) + 5) % 7;
  // Adding 7 keeps the difference positive before the remainder: in a week starting on Sunday,
  // index 6, Monday gives 0 - 6 + 7 = 1.
  return (FromMonday - qvFirstDayIndex(FCalendarAttributes->FirstDayOfWeek) + 7) % 7;
}

// Home and End take the current part to the first or last value the limits leave it, the other
// parts kept: the day to the month's first or last (the limit's, in its month), the month to January
// or December (the limit's month or the one next to it, in its year), the year to the limit's year
// or the one next to it, so that the date stays within the limits.
void TqvDBCustomDateTimePicker::HomeEndKey(bool End, TWorking& W, const String& Token) {
  int LimitY = 0, LimitM = 0, LimitD = 0;
  DecodeDate(End ? EffectiveMaxDate() : EffectiveMinDate(), LimitY, LimitM, LimitD);
  // Whether a month and day lie past the limit's, in the direction of the key.
  auto Past = [&](int Month, int Day) {
    // Month times 100 plus day orders dates within a year: 20 March is 320, before 15 June at 615.
    int Here = Month * 100 + Day, Limit = LimitM * 100 + LimitD;
    return End ? Here > Limit : Here < Limit;
  };
  // Points from the limit back into the allowed range, for the month or year next to it.
  int Step = End ? -1 : 1;
  switch (TokenKind(Token)) {
    case 'a':
      if (End && W.Hour < 12) W.Hour += 12;
      if (!End && W.Hour > 11) W.Hour -= 12;
      break;
    case 'd':
      if (W.Year == LimitY && W.Month == LimitM) W.Day = LimitD;
      else W.Day = End ? DaysInAMonth(W.Year, W.Month) : 1;
      break;
    case 'w': {
      TDateTime D = EncodeDate(W.Year, W.Month, W.Day);
      int Into = DaysIntoWeek(D);
      DecodeDate(End ? D + 6 - Into : D - Into, W.Year, W.Month, W.Day);
      ClampToLimits(W);
      break;
    }
    case 'm':
      if (W.Year != LimitY) W.Month = End ? 12 : 1;
      else W.Month = std::clamp(Past(LimitM, W.Day) ? LimitM + Step : LimitM, 1, 12);
      break;
    // The same test by month and day: with that maximum, End on 20 August stops at 2023, and on 10
    // March at 2024.
    case 'y': W.Year = std::clamp(Past(W.Month, W.Day) ? LimitY + Step : LimitY, 1, 9999); break;
    case 'h': W.Hour = End ? 23 : 0; break;
    case 'n': W.Minute = End ? 59 : 0; break;
    case 's': W.Second = End ? 59 : 0; break;
  }
}

// Moves a name or AM/PM part to the next value that begins with the letter. True means that the
// part takes letters, even if none matched and W stayed as it was; false means a numeric part,
// where the letter is dropped.
bool TqvDBCustomDateTimePicker::LetterKey(char Letter, TWorking& W, const String& Token) {
  char L = Lower(Letter);
  char K = TokenKind(Token);
  if (K == 'm' && Token.size() >= 3) {
    auto Begins = [&](int Month) {
      return Lower(FormatSettings.ShortMonthNames[Month - 1][0]) == L || Lower(FormatSettings.LongMonthNames[Month - 1][0]) == L;
    };
    // The first pass skips months too short for the day, the second takes them and cuts the day.
    // From 31 January, J passes over June and lands on July, while F finds nothing until the
    // second pass gives the end of February.
    for (int Pass = 0; Pass < 2; ++Pass) {
      for (int i = 1; i <= 12; ++i) {
        // Starts at the month after the current one and reaches the current one last, so repeated
        // presses go round the months with that letter.
        int Month = (W.Month - 1 + i) % 12 + 1;
        if (!Begins(Month) || (Pass == 0 && DaysInAMonth(W.Year, Month) < W.Day)) continue;
        if (!InsideLimits(W.Year, Month, std::min(W.Day, DaysInAMonth(W.Year, Month)))) continue;
        W.Month = Month;
        W.Day = std::min(W.Day, DaysInAMonth(W.Year, Month));
        return true;
      }
    }
    return true;
  }
  if (K == 'w') {
    TDateTime D = EncodeDate(W.Year, W.Month, W.Day);
    int Into = DaysIntoWeek(D);
    for (int i = 1; i <= 7; ++i) {
      int Index = (Into + i) % 7;
      // The candidate stays in the week of D, wherever the search started. On a Tuesday, T goes to
      // that week's Thursday, and pressed again back to Tuesday.
      TDateTime Candidate = D - Into + Index;
      int Dow = DayOfWeek(Candidate) - 1;
      if (Lower(FormatSettings.ShortDayNames[Dow][0]) != L && Lower(FormatSettings.LongDayNames[Dow][0]) != L) continue;
      int Y = 0, M = 0, Dd = 0;
      DecodeDate(Candidate, Y, M, Dd);
      // A matching day outside the limits is passed over and the search goes on to another with
      // the same letter.
      if (!InsideLimits(Y, M, Dd)) continue;
      W.Year = Y;
      W.Month = M;
      W.Day = Dd;
      return true;
    }
    return true;
  }
  if (K == 'a') {
    String Lowered;
    for (char C : Token) Lowered += Lower(C);
    char AmLetter = 'a', PmLetter = 'p';
    if (Lowered == "ampm") {
      // An empty string gives 0, which no typed letter equals.
      AmLetter = FormatSettings.TimeAMString.empty() ? 0 : Lower(FormatSettings.TimeAMString[0]);
      PmLetter = FormatSettings.TimePMString.empty() ? 0 : Lower(FormatSettings.TimePMString[0]);
      // Strings that begin alike cannot be told apart by a letter, so a letter key switches
      // between the two halves.
      if (AmLetter == PmLetter) {
        W.Hour = W.Hour < 12 ? W.Hour + 12 : W.Hour - 12;
        return true;
      }
    }
    if (L == PmLetter && W.Hour < 12) W.Hour += 12;
    else if (L == AmLetter && W.Hour >= 12) W.Hour -= 12;
    return true;
  }
  return false;
}

// Inside a grid, the keys that move between cells go to the grid when the picker has nothing to do
// with them: at the ends of its text, or when it cannot be edited. True when the key is dealt with.
bool TqvDBCustomDateTimePicker::HandGridKey(TWinControl* Grid, WORD& Key, TShiftState Shift) {
  // Takes the state of the text before any key is acted on. The inspector hands over Left and
  // Right at the ends of the text without asking for the grid's always-editor option.
  bool Inspector = qvIsInInspector(this);
  bool Dropped = IsDroppedDown();
  bool Ctrl = Shift.Contains(ssCtrl);
  bool AlwaysEditor = (qvGetOrdPropByName(Grid, "Options") & (1LL << 1)) != 0;  // dgAlwaysShowEditor
  int Length = int(Text().size());
  int Start = SelStart();
  bool AtStart = Start == 0;
  bool AtEnd = Start + SelLength() >= Length;
  bool AllText = IsWholeTextSelected();
  bool Hand = false;
  switch (Key) {
    // Escape belongs to the picker while there is a change to undo, and to the grid after that.
    case VK_ESCAPE: Hand = !Modified(); break;
    case VK_PRIOR:
    case VK_NEXT: Hand = !Dropped && !Shift.Contains(ssAlt); break;
    case VK_END: Hand = AlwaysEditor && !Dropped && (Ctrl || (AtEnd && AllText)); break;
    case VK_HOME: Hand = AlwaysEditor && !Dropped && (Ctrl || (AtStart && AllText)); break;
    case VK_LEFT:
      Hand = Inspector ? !Dropped && (Ctrl || AtStart) : AlwaysEditor && !Dropped && (Ctrl || AtStart);
      break;
    case VK_RIGHT: Hand = Inspector ? !Dropped && (Ctrl || AtEnd) : AlwaysEditor && (Ctrl || AtEnd); break;
    // Up and Down step the current part unless the whole text is selected or Ctrl is held; then
    // they move between the rows of the grid.
    case VK_UP:
    case VK_DOWN: Hand = Ctrl || AllText; break;
    case VK_INSERT: Hand = !Shift.Contains(ssShift); break;
    case VK_DELETE: Hand = Ctrl; break;
    case VK_F2:
      // The grid's handler sees F2 first and may change the key; if it is still F2, the picker
      // goes from whole-cell selection to its first part.
      if (Grid->OnKeyDown) Grid->OnKeyDown(Grid, Key, Shift);
      if (Key == VK_F2) {
        SetSelStart(Length);
        SetSelLength(0);
        FCurrentPart = 1;
        SelectCurrentPart();
      }
      Key = 0;
      return true;
    default: break;
  }
  // A picker that cannot be edited has no parts to move between, so these keys go to the grid
  // wherever the caret is.
  if (!CanEditValue() && (Key == VK_HOME || Key == VK_END || Key == VK_LEFT || Key == VK_RIGHT)) Hand = true;
  if (Hand) {
    GiveKeyToGrid(Grid, Key, Shift);
    Key = 0;
    return true;
  }
  bool Active = Screen->ActiveControl() == this;
  if (Grid->OnKeyDown && !((Key == VK_RETURN || Key == VK_TAB) && !Active)) {
    // The handler gets the key by reference; setting it to 0 ends the handling here.
    Grid->OnKeyDown(Grid, Key, Shift);
    if (Key == 0) return true;
  }
  return false;
}

// Runs in a fixed order: drop-down keys, the grid, the inherited handling, checks on field and
// editing, the open calendar, filling an empty picker, translating keys, and then the action on
// the current part. Key set to 0 at any stage means that it is dealt with.
void TqvDBCustomDateTimePicker::KeyDown(WORD& Key, TShiftState Shift) {
  if (GetKeyState(VK_MENU) < 0) Shift.Include(ssAlt);
  // The character of an Escape that closes the calendar must not reset the picker as well.
  if (Key == VK_ESCAPE && IsDroppedDown() && !Shift.Contains(ssAlt)) FClosedByEsc = true;
  HandleDropDownKeys(Key, Shift);
  if (Key == 0) return;
  if (TWinControl* Grid = ParentGrid("TCustomGrid"); Grid != nullptr && HandGridKey(Grid, Key, Shift)) return;
  TWinControl::KeyDown(Key, Shift);
  if (Key == 0) return;
  // Backspace moves to the part before, taking what is being typed, unless it erases the whole text.
  if (Key == VK_BACK && !IsWholeTextSelected()) Key = VK_LEFT;
  bool Named = !DataField().empty() || DataSource() != nullptr;
  TField* F = Field();
  if (Named && F == nullptr) return;
  if (F != nullptr && F->Required() && (Key == VK_BACK || Key == VK_DELETE)) {
    // A required field keeps its day: only the time shown after it may be dropped.
    bool DropsTimeOnly = !IsWholeTextSelected() && UsesDefaultFormat() && IsTextComplete() &&
                         !IsDateKind(TokenKind(GetPartInfo(FCurrentPart, FValue).Token));
    // Backspace and Delete are swallowed for a required field, except where the time alone would
    // go.
    if (!DropsTimeOnly) {
      Key = 0;
      return;
    }
  }
  if (Shift.Contains(ssShift) && Key == VK_RIGHT && FCurrentPart == 1) {
    SelectAll();
    Key = 0;
    return;
  }
  if (!CanEditValue()) {
    // The edit's own read-only state follows CanEditValue at each key that gets this far; it is
    // lifted again below once editing is allowed.
    TCustomEdit::SetReadOnly(true);
    Key = 0;
    return;
  }
  TCustomEdit::SetReadOnly(false);
  if (Shift.Contains(ssCtrl) || Key == VK_TAB) return;
  if (IsDroppedDown()) {
    // With the calendar open, the keys move its date and not the parts of the text.
    if (FCalendar->HandleKey(Key, Shift)) Key = 0;
    return;
  }
  bool Alt = Shift.Contains(ssAlt);
  bool EditingKey = Key == VK_BACK || Key == VK_SPACE || Key == VK_RIGHT || Key == VK_DELETE ||
                    (Key >= 48 && Key <= 111) || Key > 145;
  if (EditingKey && !Alt && Text().empty()) {
    bool Empty = FValue == 0 || (Kind() != qvDTEdtTime && WholeDayOf(FValue) == 0);
    if (Empty) {
      StartLinkEdit();
      FEmpty = false;
      if (Kind() == qvDTEdtTime) {
        bool Digit = (Key >= '0' && Key <= '9') || (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9);
        // A digit starts from midnight so that the parts not yet typed are zero; another key
        // starts from the present time.
        FValue = Digit ? 0 : TimeFractionOf(Now());
        ShowText(FormatValue(FValue));
      } else {
        TDateTime Start = InitialValue();
        if (!AutoFillDateAndTime && GetExpandedDisplayFormat().find('d') == String::npos) {
          int Y = 0, M = 0, D = 0;
          DecodeDate(Start, Y, M, D);
          // When the format shows no day, the first is used: it exists in each month, so later
          // month changes do not have to cut it.
          Start = EncodeDate(Y, M, 1);
        }
        SetDateTime(Start);
      }
      SetModifiedFlag(true);
      FCurrentPart = 1;
      SelectCurrentPart();
      // These keys just bring up the starting value. A digit or letter goes on and acts on part 1
      // of it.
      if (Key == VK_DELETE || Key == VK_BACK || Key == VK_SPACE || Key == VK_RIGHT) {
        Key = 0;
        return;
      }
    }
  } else if (!Text().empty() && IsWholeTextSelected() && !FTyping) {
    FCurrentPart = 1;
  }
  if (Alt) return;

  // Keys that mean another key here.
  if (Key == VK_ADD || Key == VK_OEM_PLUS) Key = VK_UP;
  else if (Key == VK_SUBTRACT || Key == VK_OEM_MINUS) Key = VK_DOWN;
  else if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9) Key = WORD('0' + (Key - VK_NUMPAD0));
  else if (FTyping) {
    // VkKeyScanA gives the virtual key in the low byte and the shift state in the high byte, or -1
    // when no key types the character. While digits are pending, the separator's key acts as
    // Right: 5 and then the date separator finishes the day and moves to the month.
    SHORT DateSep = VkKeyScanA(FormatSettings.DateSeparator);
    SHORT TimeSep = VkKeyScanA(FormatSettings.TimeSeparator);
    bool ShiftDown = Shift.Contains(ssShift);
    auto Types = [&](SHORT Scan) { return Scan != -1 && LOBYTE(Scan) == Key && ((HIBYTE(Scan) & 1) != 0) == ShiftDown; };
    if (Key == VK_DIVIDE || Types(DateSep) || Types(TimeSep)) Key = VK_RIGHT;
  }

  // The plus and minus keys have codes above 128 too; they were turned into Up and Down before
  // this test and so do not count as letters.
  bool Letter = (Key >= 'A' && Key <= 'Z') || Key > 128;
  bool Digit = Key >= '0' && Key <= '9';
  bool Step = Key == VK_DELETE || Key == VK_BACK || Key == VK_DOWN || Key == VK_UP || Key == VK_HOME ||
              Key == VK_END || Letter || Digit;
  TWorking W;
  TqvDTPartInfo Part;
  // Kept before FTyping is cleared below; TypedDigit needs it to know a second digit from a first,
  // and a refused key puts it back.
  bool WasTyping = FTyping;
  if (Step) {
    FEmpty = false;
    if (Shift.Contains(ssShift) && (Key == VK_HOME || Key == VK_END)) {
      SelectAll();
      Key = 0;
      return;
    }
    // While a part is being typed Backspace takes a digit back (below); Delete is ignored.
    if (Key == VK_DELETE && FTyping) {
      Key = 0;
      return;
    }
    // A digit continues the pending ones, so they must not be applied yet. The stepping keys apply
    // them first, so that the step starts from what the user sees.
    if (Letter || Digit) FTyping = false;
    else if (Key != VK_DELETE && Key != VK_BACK) ApplyTypedText();
    if (FValue == 0 && (Key == VK_END || Key == VK_HOME || Key == VK_UP || Key == VK_DOWN)) FValue = InitialValue();
    // Read after the pending digits are applied, or the step would work on the old value.
    W = Decode(FValue);
    Part = GetPartInfo(FCurrentPart, FValue);
    StartLinkEdit();
  }

  switch (Key) {
    case VK_BACK:
    case VK_DELETE:
      if (WasTyping && !FTypedDigits.empty()) {
        FTypedDigits.pop_back();
        FTyping = true;
        ShowTypedDigits(Part);
      } else if (UsesDefaultFormat() && IsTextComplete() && !IsDateKind(TokenKind(Part.Token))) {
        // Takes the time away and keeps the day. The text then ends after the date, so the current
        // part moves back to the last one still shown.
        SetDateTime(WholeDayOf(FValue));
        FCurrentPart = VisiblePartCount();
        SelectCurrentPart();
      } else {
        FTyping = false;
        FTypedDigits.clear();
        SetDateTime(0);
        FValue = 0;
        ShowText(String());
        FCurrentPart = 1;
        FEmpty = true;
      }
      SetModifiedFlag(true);
      Key = 0;
      return;
    case VK_SPACE:
    case VK_RIGHT:
      if (FCurrentPart < PartCount()) {
        ApplyTypedText();
        // In the default format the part after the date may not be shown yet. Right then gives the
        // value a time, so that "05/03/2024" goes on to show its hours.
        if (UsesDefaultFormat() && FCurrentPart + 1 > VisiblePartCount()) {
          // The time comes into view: the current time of day on the value's day.
          TDateTime Day = WholeDayOf(FValue);
          double Time = TimeFractionOf(Now());
          if (Day == 0) {
            Day = ::Date();
            Time = 0;
          }
          SetDateTime(Day + Time);
          SetModifiedFlag(true);
        }
        // Limited by what is visible after the change, since a time of exactly midnight may still
        // be left out.
        FCurrentPart = std::min(FCurrentPart + 1, VisiblePartCount());
      } else {
        ApplyTypedText();
      }
      SelectCurrentPart();
      Key = 0;
      return;
    case VK_LEFT:
      ApplyTypedText();
      FCurrentPart = std::clamp(FCurrentPart - 1, 1, std::max(1, VisiblePartCount()));
      SelectCurrentPart();
      Key = 0;
      return;
    case VK_UP:
    case VK_DOWN: StepKey(Key, W, Part.Token); break;
    case VK_HOME:
    case VK_END: HomeEndKey(Key == VK_END, W, Part.Token); break;
    case VK_F2: SelectCurrentPart(); return;
    default:
      if (Letter) {
        if (Part.Token.empty() || !LetterKey(char(Key), W, Part.Token)) {
          // The letter had no meaning for this part; typing goes on where it was.
          FTyping = WasTyping;
          Key = 0;
          return;
        }
      } else if (Digit) {
        if (Part.Token.empty() || TokenKind(Part.Token) == 'w' || TokenKind(Part.Token) == 'a') {
          FTyping = WasTyping;
          return;
        }
        int Number = TypedDigit(Key - '0', W, Part, WasTyping);
        if (Number < 0) {
          MessageBeep(0);
          // The pending digits are still in FTypedDigits, so restoring the flag lets the user try
          // another digit in the same place.
          FTyping = WasTyping;
          Key = 0;
          SelectCurrentPart();
          return;
        }
        SetModifiedFlag(true);
        // A complete part passes on to the next, which is how a date can be typed straight
        // through; an incomplete one keeps the caret behind its digits.
        if (!FTyping) {
          if (FCurrentPart < VisiblePartCount()) ++FCurrentPart;
          SelectCurrentPart();
        }
        return;
      } else {
        return;
      }
  }
  TDateTime Old = FValue;
  ComposeParts(W);
  // When a step brings the time to midnight, the default format may drop it from the text, and the
  // current part has to return to one that is still shown.
  if (UsesDefaultFormat() && TimeFractionOf(Old) != 0 && W.Hour == 0 && W.Minute == 0 && W.Second == 0)
    FCurrentPart = VisiblePartCount();
  SelectCurrentPart();
  SetModifiedFlag(true);
  if (Key == VK_UP || Key == VK_DOWN || Key == VK_HOME || Key == VK_END) Key = 0;
}

// Handles the character that follows KeyDown. Digits and letters have done their work there, so
// here they are swallowed; Return, Escape and a space on an empty picker are acted on here.
void TqvDBCustomDateTimePicker::KeyPress(char& Key) {
  TWinControl* Grid = ParentGrid("TCustomGrid");
  if (Grid != nullptr && Grid->OnKeyPress) {
    Grid->OnKeyPress(Grid, Key);
    if (Key == 0) return;
  }
  unsigned char Code = static_cast<unsigned char>(Key);
  bool Control = Code < 32;
  // Control characters other than Backspace pass even when editing is not allowed, so that Escape
  // and copying still work.
  if (!(Control && Code != VK_BACK) && !CanEditValue()) {
    Key = 0;
    return;
  }
  TWinControl::KeyPress(Key);
  if (Key == 0) return;
  Code = static_cast<unsigned char>(Key);
  bool Named = !DataField().empty() || DataSource() != nullptr;
  // Passed over when KeyDown has already filled the text for the same key press.
  if (Key == ' ' && Text().empty()) {
    Key = 0;
    if (Named && Field() == nullptr) return;
    StartLinkEdit();
    FEmpty = false;
    SetDateTime(Kind() == qvDTEdtDate ? ::Date() : Now());
    SetModifiedFlag(true);
    SelectCurrentPart();
    return;
  }
  if (Grid != nullptr && (Code == VK_RETURN || Code == VK_TAB)) {
    Key = 0;
    return;
  }
  if (Code == VK_RETURN) {
    ApplyTypedText();
    SelectCurrentPart();
    Key = 0;
    return;
  }
  if (Code == VK_ESCAPE) {
    Key = 0;
    if (FClosedByEsc) {
      // The flag serves for one Escape; the next one resets the picker.
      FClosedByEsc = false;
      return;
    }
    FTyping = false;
    FTypedDigits.clear();
    if (Field() != nullptr) {
      // A bound picker goes back to what the field holds; an unbound one has no field and returns
      // to the value kept in FEntryValue.
      FDataLink->Reset();
    } else {
      FValue = FEntryValue;
      ShowText(GetDisplayText(FValue));
    }
    SetModified(false);
    FCurrentPart = 1;
    if (!Text().empty()) FEmpty = false;
    // In a grid the cell is left for the grid.
    if (Grid != nullptr && !qvIsInInspector(this)) {
      if (Grid->CanFocus()) Grid->SetFocus();
    } else {
      SelectAll();
    }
    return;
  }
  // Every character is the picker's to interpret: the edit takes none.
  if (Code == VK_BACK || Code == 22 || Code == 24 || Code >= 32) Key = 0;
}

// --- Mouse and clipboard ----------------------------------------------------------------------------

int TqvDBCustomDateTimePicker::PartUnderMouse(int X) {
  // Gives the number of the part at X, or 0 when the format has none. It measures the text up to
  // the end of each part in turn and stops at the first that ends right of X, so a click on a
  // separator chooses the part after it and a click behind the text the last shown part.
  TDateTime Value = IsDroppedDown() ? FCalendar->Date() : FValue;
  int TextLength = int(Text().size());
  HDC DC = GetDC(FHandle);
  HGDIOBJ OldFont = SelectObject(DC, Font()->Handle());
  // The parts are measured from where the text starts: the left margin, or further right in a
  // right-aligned (right-to-left) window.
  int Start = short(LOWORD(SendMessageA(FHandle, EM_POSFROMCHAR, 0, 0)));
  int Chosen = 0;
  for (int N = 1;; ++N) {
    TqvDTPartInfo Part = GetPartInfo(N, Value);
    if (Part.Text.empty()) break;
    SIZE Size{};
    GetTextExtentPoint32A(DC, Part.Text.c_str(), int(Part.Text.size()), &Size);
    Chosen = N;
    if (Part.Start + Part.Length >= TextLength || X < Start + Size.cx ||
        (UsesDefaultFormat() && int(Part.Text.size()) >= TextLength))
      break;
  }
  // The old font goes back before the DC is released, so that the picker's font does not stay
  // selected in it.
  SelectObject(DC, OldFont);
  ReleaseDC(FHandle, DC);
  return Chosen;
}

void TqvDBCustomDateTimePicker::WMLButtonDown(TMessage& Message) {
  if (Text().empty()) {
    TqvDBCustomCombo::Dispatch(Message);
    return;
  }
  TqvDBCustomCombo::Dispatch(Message);
  if (!Focused()) return;
  // Pending digits go into the old part before the click chooses another, and the text must be
  // final before it is measured.
  ApplyTypedText();
  int N = PartUnderMouse(short(LOWORD(Message.LParam)));
  if (N > 0) {
    FCurrentPart = N;
    // The part is chosen: the edit's own drag-selection ends here.
    if (GetCapture() == FHandle) ReleaseCapture();
    SelectCurrentPart();
  }
}

void TqvDBCustomDateTimePicker::WMLButtonDblClk(TMessage& Message) {
  TqvDBCustomCombo::Dispatch(Message);
  SelectAll();
}

void TqvDBCustomDateTimePicker::WMCut(TMessage& Message) {
  StartLinkEdit();
  // The edit copies its selection first, while the text is still there. After that the whole value
  // is emptied, even if one part was selected.
  TqvDBCustomCombo::Dispatch(Message);
  if (!CanEditValue()) return;
  FValue = 0;
  ShowText(String());
  FCurrentPart = 1;
  FEmpty = true;
  SetModifiedFlag(true);
}

// A pasted text is read whole; one that does not read, or lies outside the limits, leaves the
// value and the shown text as they were.
void TqvDBCustomDateTimePicker::WMPaste(TMessage& Message) {
  if (!CanEditValue()) return;
  StartLinkEdit();
  String Before = Text();
  // The edit itself fetches the clipboard: its whole text is replaced by the pasted one, which is
  // read and then put back, so the value changes through SetDateTime and not through the text.
  SelectAll();
  TqvDBCustomCombo::Dispatch(Message);
  String Pasted = Text();
  ShowText(Before);
  TDateTime Value = 0;
  try {
    if (Kind() == qvDTEdtTime) {
      // 0 is also the empty value, so a pasted midnight leaves the old time.
      if (TryStrToTime(Pasted, Value) && Value != 0) SetDateTime(Value);
    } else if ((TryStrToDateTime(Pasted, Value) || TryStrToDate(Pasted, Value)) && WholeDayOf(Value) != 0) {
      SetDateTime(Value);
    }
  } catch (const EDateTimeError&) {
  }
  ShowText(FormatValue(FValue));
  SelectCurrentPart();
  SetModifiedFlag(true);
}
