// This file implements the WHERE clause builder and its merging into a SELECT statement.
#include "qvFilterWhere.h"

#include <cmath>

#include "DataSet.h"
#include "DateTimeFormat.h"
#include "FloatFormat.h"
#include "FormatSettings.h"
#include "SqlTokens.h"
#include "StrUtils.h"
#include "TextOrder.h"

// Turns filter criteria into a WHERE condition with bound parameters and merges such a condition
// into SQL text. qvBuildWhereClause runs a TWhereBuilder, which finds each criterion's field in
// the catalogue, writes its test as lines and collects the values in the same clause object. Typed
// values pass through the hooks on the way: a text that a hook changed is bound as text, an
// unchanged one is handled by its field's type. qvEncodeQueryDateTime supplies the date texts the
// hooks see. qvMergeWhereClause stands apart and works on the tokens of the statement.
String qvEncodeQueryDateTime(TDateTime Value, TFieldType Type, TqvQueryFormatDateMode Mode) {
  int Year, Month, Day, Hour, Min, Sec, MSec;
  DecodeDate(Value, Year, Month, Day);
  DecodeTime(Value, Hour, Min, Sec, MSec);
  String Date;
  switch (Mode) {
    case qfdMonthDayYear: Date = IntToStr(Month) + "/" + IntToStr(Day) + "/" + IntToStr(Year); break;
    case qfdDayMonthYear: Date = IntToStr(Day) + "/" + IntToStr(Month) + "/" + IntToStr(Year); break;
    case qfdYearMonthDay: Date = IntToStr(Year) + "/" + IntToStr(Month) + "/" + IntToStr(Day); break;
  }
  String Time = IntToStr(Hour) + ":" + IntToStr(Min) + ":" + IntToStr(Sec);
  if (Type == ftDate) return Date;
  if (Type == ftTime) return Time;
  return Date + " " + Time;
}

// The hook edits a copy, so callers can compare the result with what they passed in to learn
// whether it changed anything.
String TqvValueHooks::Value(TFieldType Type, const String& FieldName, const String& Text) const {
  String Result = Text;
  if (OnEncodeValue) OnEncodeValue(Type, FieldName, Result);
  return Result;
}

// The final text is compared with the first encoding, so a hook that writes back the same text
// counts as no change. Single values pass a null RangeFieldName because their typed text has
// already been through OnEncodeValue.
bool TqvValueHooks::ShapedMoment(TDateTime Moment, TFieldType Type, const String& FieldName,
                                 const String* RangeFieldName, String& Text) const {
  String Encoded = qvEncodeQueryDateTime(Moment, Type, DateMode);
  Text = Encoded;
  if (OnEncodeDateTime) OnEncodeDateTime(Moment, Type, FieldName, Text);
  if (RangeFieldName != nullptr) Text = Value(Type, *RangeFieldName, Text);
  return Text != Encoded;
}

String TqvWhereClause::Text() const {
  String Result;
  // Connectors bring their own leading blanks, so "(A)", " and", "(B)" become "(A)  and (B)" with
  // two blanks before "and", which SQL ignores.
  for (const String& Line : Lines) Result += (Result.empty() ? "" : " ") + Line;
  return Result;
}

namespace {
// Groups the field types that are parsed and tested alike. Other is tested like text for a single
// value but gives no test for a range.
enum class TKind { Integer, Float, Boolean, Date, Time, DateTime, Text, Other };

TKind KindOf(TFieldType Type) {
  switch (Type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: return TKind::Integer;
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: return TKind::Float;
    case ftBoolean: return TKind::Boolean;
    case ftDate: return TKind::Date;
    case ftTime: return TKind::Time;
    case ftDateTime: case ftTimeStamp: return TKind::DateTime;
    case ftString: case ftFixedChar: case ftWideString: case ftMemo: case ftFmtMemo: case ftGuid: return TKind::Text;
    default: return TKind::Other;
  }
}

// A name that SQL reads as an identifier without quotes.
bool IsPlainName(const String& Name) {
  // "Total2024" passes and "2024Total" does not; accented letters also fail the loop below and so
  // lead to quotes.
  if (Name.empty() || (Name[0] >= '0' && Name[0] <= '9')) return false;
  for (char C : Name)
    if (!((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_')) return false;
  return true;
}

// Half a millisecond, in days: the tolerance of a stored time against the one typed.
constexpr double HalfMSec = 0.5 / MSecsPerDay;

// Holds references to the catalogue and the options, so both must outlive it.
class TWhereBuilder {
 public:
  TWhereBuilder(const std::vector<TqvDBFieldInfo>& Catalogue, const TqvWhereOptions& Options)
      : FCatalogue(Catalogue), FOptions(Options) {}

  TqvWhereClause Build(const std::vector<TqvFieldInfo>& Criteria) {
    for (std::size_t i = 0; i < Criteria.size(); ++i) Criterion(Criteria[i], i == 0);
    // Moves the clause out, which leaves the builder good for one call.
    return std::move(FClause);
  }

 private:
  String Quote(const String& Name) const {
    return FOptions.QuoteFieldNames || !IsPlainName(Name) ? QuoteSql(Name) : Name;
  }
  // Field names are tried over the whole catalogue before display labels, so a label that equals
  // some entry's field name selects that entry. Labels are not tried at all when the criterion has
  // a field name. DatabaseError raises, so the end is never reached.
  const TqvDBFieldInfo& Find(const TqvFieldInfo& Criterion) const {
    String Name = Criterion.FieldName.empty() ? Criterion.DisplayLabel : Criterion.FieldName;
    for (const TqvDBFieldInfo& Entry : FCatalogue)
      if (AnsiSameText(Entry.FieldName, Name)) return Entry;
    if (Criterion.FieldName.empty())
      for (const TqvDBFieldInfo& Entry : FCatalogue)
        if (AnsiSameText(Entry.DisplayLabel, Name)) return Entry;
    DatabaseError("TqvFilterDialog: Field not found (" + Name + ")");
  }
  // Binds one value and returns its placeholder. The number comes from the values already stored:
  // with the prefix "qvWhere" the third is stored as "qvWhere3" and written ":qvWhere3". Call it
  // once for each placeholder in the text.
  String Param(const Variant& Value) {
    String Name = FOptions.ParamPrefix + IntToStr(int(FClause.Params.size()) + 1);
    FClause.Params.emplace_back(Name, Value);
    return ":" + Name;
  }
  // Marked noreturn so that the branches of PartTest that end here need no return value.
  [[noreturn]] static void Invalid(const TqvDBFieldInfo& Field, const String& Value) {
    DatabaseError("Invalid value for " + Field.FieldName + ": " + Value);
  }

  void Criterion(const TqvFieldInfo& C, bool First) {
    const TqvDBFieldInfo& Field = Find(C);
    String F = Field.TableName.empty() ? Quote(Field.SQLFieldName)
                                       : Quote(Field.TableName) + "." + Quote(Field.SQLFieldName);
    String Clause;
    if (C.MatchType == fdMatchRange) {
      // The test is written before its connector, since a range without a test must not add one.
      Clause = Range(C, Field, F);
      if (Clause.empty()) return;  // both ends open: nothing to test
      if (!First) FClause.Lines.push_back(" and");
    } else if (C.MatchType <= fdMatchEnd) {
      // This branch relies on the order of the match types: those for single values must not come
      // after fdMatchEnd. A type beyond it, other than the range tested above, adds nothing.
      Clause = Value(C, Field, F);
      if (Clause.empty()) return;
      // "not" stands before the outer parentheses that Value writes, so it negates all
      // alternatives together.
      if (C.NonMatching) FClause.Lines.push_back(First ? "  not" : "  and not");
      else if (!First) FClause.Lines.push_back(" and");
    } else {
      return;
    }
    FClause.Lines.push_back(Clause);
  }

  // "(part or part ...)": each part one parenthesised test.
  String Value(const TqvFieldInfo& C, const TqvDBFieldInfo& Field, const String& F) {
    // Joining is empty for a value without an operator. Parts Smith and Jones joined by OrChar,
    // matched exactly and without case on a text column Name, give "((Upper(Name) = :qvWhere1) or
    // (Upper(Name) = :qvWhere2))", bound to SMITH and JONES.
    String Joining = qvFindValueOperator(C.FilterValue, FOptions.Operators);
    bool Or = !Joining.empty() && AnsiSameText(Joining, FOptions.Operators.OrChar);
    String Result;
    for (String Part : qvValueParts(C.FilterValue, Joining, FOptions.Operators)) {
      // The null word is tested first: it becomes "is NULL", binds no value and does not reach the
      // hooks or the parsing, where a number field would reject it.
      String Test = AnsiSameText(Part, FOptions.Operators.NullChar) ? F + " is NULL" : PartTest(C, Field, F, Part);
      Result += (Result.empty() ? "" : Or ? " or " : " and ") + ("(" + Test + ")");
    }
    return Result.empty() ? Result : "(" + Result + ")";
  }

  // A value shaped by OnEncodeValue.
  String Hooked(const TqvDBFieldInfo& Field, const String& Text) const {
    return FOptions.Hooks.Value(Field.FieldType, Field.FieldName, Text);
  }

  // Numbers, Booleans and moments share one pattern: the hook sees the typed text, a changed text
  // is compared with "=" as text, and an unchanged one must parse or Invalid raises. The match
  // type matters only in the default case.
  String PartTest(const TqvFieldInfo& C, const TqvDBFieldInfo& Field, const String& F, const String& Part) {
    switch (KindOf(Field.FieldType)) {
      case TKind::Integer: {
        String Text = Hooked(Field, Part);
        if (Text != Part) return F + " = " + Param(Variant(Text));
        long long V;
        // Blanks around the number are dropped, so " 42 " is bound as the integer 42, while "4x"
        // raises.
        if (!TryStrToInt64(Trim(Text), V)) Invalid(Field, Text);
        return F + " = " + Param(Variant(V));
      }
      case TKind::Float: {
        String Text = Hooked(Field, Part);
        if (Text != Part) return F + " = " + Param(Variant(Text));
        double V;
        if (!TryStrToFloat(Trim(Text), V)) Invalid(Field, Text);
        return F + " = " + Param(Variant(V));
      }
      case TKind::Boolean: {
        // Stored as 0 and 1 (or -1 by older writers): any non-zero value is true.
        String Text = Hooked(Field, Part);
        if (Text != Part) return F + " = " + Param(Variant(Text));
        // These words are accepted in upper or lower case. The tests compare with a constant zero
        // and so bind no parameter.
        String U = AnsiUpperCase(Trim(Text));
        if (U == "TRUE" || U == "VRAI" || U == "1" || U == "-1") return F + " <> 0";
        if (U == "FALSE" || U == "FAUX" || U == "0") return F + " = 0";
        Invalid(Field, Text);
      }
      case TKind::Date: case TKind::DateTime: case TKind::Time: {
        String Text = Hooked(Field, Part);
        if (Text != Part) return F + " = " + Param(Variant(Text));
        TDateTime V;
        bool Time = KindOf(Field.FieldType) == TKind::Time;
        // A time field takes a time alone; the other two kinds take a date with or without a time.
        if (!(Time ? TryStrToTime(Text, V) : TryStrToDateTime(Text, V))) Invalid(Field, Text);
        String Shaped;
        if (FOptions.Hooks.ShapedMoment(V, Field.FieldType, Field.FieldName, nullptr, Shaped))
          return F + " = " + Param(Variant(Shaped));
        // A date alone stands for the whole day.
        if (!Time && !HasTime(Text))
          return F + " >= " + Param(Variant(V)) + " and " + F + " < " + Param(Variant(V + 1));
        // Moments are fractions of a day, and equality could miss through rounding. The test is
        // therefore a window one millisecond wide, its lower end included and its upper end not.
        return F + " >= " + Param(Variant(V - HalfMSec)) + " and " + F + " < " +
               Param(Variant(V + HalfMSec));
      }
      default: {
        // The value as a LIKE pattern would write it, which OnEncodeValue sees: a pattern it
        // changes is bound as it stands, wildcards and all.
        String Shaped = C.CaseSensitive ? Part : AnsiUpperCase(Part);
        // "ab" without case becomes "AB%" for a start match, "%AB" for an end match and "%AB%" for
        // a match anywhere.
        if (C.MatchType == fdMatchStart || C.MatchType == fdMatchAny) Shaped += "%";
        if (C.MatchType == fdMatchAny || C.MatchType == fdMatchEnd) Shaped = "%" + Shaped;
        String Text = Hooked(Field, Shaped);
        // With the pattern untouched, TextTest starts again from the typed part, because Shaped
        // does not escape wildcards that the operator typed.
        if (Text == Shaped) return TextTest(C, F, Part);
        // Memo and blob columns are tested with LIKE even for an exact match.
        bool Exact = C.MatchType == fdMatchExact && Field.FieldType != ftBlob && Field.FieldType != ftMemo &&
                     Field.FieldType != ftOraBlob && Field.FieldType != ftOraClob;
        // LIKE and the columns' own collation ignore case: a case-sensitive test is the same
        // pattern written for GLOB.
        if (C.CaseSensitive) return F + " GLOB " + Param(Variant(GlobOfLike(Text, !Exact)));
        // The text was upper-cased before the hook saw it and is not upper-cased again after.
        return FOptions.UpperFunction + "(" + F + ")" + (Exact ? " = " : " LIKE ") + Param(Variant(Text));
      }
    }
  }

  // Text as a GLOB pattern that matches what it matches as a LIKE pattern (with Wildcards) or as a
  // plain value, with case: "%" and "_" become "*" and "?", GLOB's own wildcards stand for
  // themselves.
  static String GlobOfLike(const String& Text, bool Wildcards) {
    // With Wildcards, "A%_*" becomes "A*?[*]"; without, "%" and "_" stay as they are and only
    // GLOB's own signs are bracketed.
    String Pattern;
    for (char Ch : Text) {
      if (Wildcards && Ch == '%') Pattern += '*';
      else if (Wildcards && Ch == '_') Pattern += '?';
      else if (Ch == '*' || Ch == '?' || Ch == '[') Pattern += String("[") + Ch + "]";
      else Pattern += Ch;
    }
    return Pattern;
  }

  // Tells a whole day from a moment by the typed text, not the parsed value: with ":" as
  // separator, "3/5/2024" is a day and "3/5/2024 0:00" is a moment.
  static bool HasTime(const String& Text) { return Text.find(FormatSettings.TimeSeparator) != String::npos; }

  // Text: a case-insensitive test compares upper-cased texts with LIKE (its wildcards in the value
  // escaped); a case-sensitive one uses GLOB, which tells case apart (its wildcards escaped too).
  String TextTest(const TqvFieldInfo& C, const String& F, const String& Part) {
    if (C.CaseSensitive) {
      String Pattern;
      // Brackets make a wildcard literal: "a*" matched anywhere becomes "*a[*]*". A lone "]" has
      // no special meaning in GLOB and needs none.
      for (char Ch : Part) {
        if (Ch == '*' || Ch == '?' || Ch == '[') Pattern += String("[") + Ch + "]";
        else Pattern += Ch;
      }
      if (C.MatchType == fdMatchStart || C.MatchType == fdMatchAny) Pattern += "*";
      if (C.MatchType == fdMatchAny || C.MatchType == fdMatchEnd) Pattern = "*" + Pattern;
      return F + " GLOB " + Param(Variant(Pattern));
    }
    String U = FOptions.UpperFunction + "(" + F + ")";
    String Value = AnsiUpperCase(Part);
    // "=" knows no wildcards, so the value is bound without escaping.
    if (C.MatchType == fdMatchExact) return U + " = " + Param(Variant(Value));
    String Pattern;
    // The value's own signs are escaped before the outer wildcards are added: "50%" as a start
    // match becomes "50\%%", the first "%" literal and the second a wildcard.
    for (char Ch : Value) {
      if (Ch == '%' || Ch == '_' || Ch == '\\') Pattern += '\\';
      Pattern += Ch;
    }
    if (C.MatchType == fdMatchStart || C.MatchType == fdMatchAny) Pattern += "%";
    if (C.MatchType == fdMatchAny || C.MatchType == fdMatchEnd) Pattern = "%" + Pattern;
    return U + " LIKE " + Param(Variant(Pattern)) + " ESCAPE '\\'";
  }

  String Range(const TqvFieldInfo& C, const TqvDBFieldInfo& Field, const String& F) {
    String Min = C.MinValue, Max = C.MaxValue;
    // An end left open stays an empty Variant, and the tests below are written only for ends that
    // are set. Ends 10 and 20 on a column Qty give "((Qty >= :qvWhere1) and (Qty <= :qvWhere2))".
    Variant Low, High;
    bool HighExclusive = false;
    TKind Kind = KindOf(Field.FieldType);
    // A range end shaped by OnEncodeValue, under the column's name.
    auto End = [&](const String& Text) { return FOptions.Hooks.Value(Field.FieldType, Field.SQLFieldName, Text); };
    // Sets Out to the hook's text if it changed, else to the number as a double, also for integer
    // and Boolean fields. An empty end leaves Out alone.
    auto Number = [&](const String& Text, Variant& Out) {
      if (Text.empty()) return;
      String Shaped = End(Text);
      if (Shaped != Text) {
        Out = Variant(Shaped);
        return;
      }
      double V;
      if (!TryStrToFloat(Trim(Shaped), V)) Invalid(Field, Shaped);
      Out = Variant(V);
    };
    auto Moment = [&](const String& Text, Variant& Out, bool IsEnd) {
      if (Text.empty()) return;
      TDateTime V;
      bool Time = Kind == TKind::Time;
      if (!(Time ? TryStrToTime(Text, V) : TryStrToDateTime(Text, V))) Invalid(Field, Text);
      String Shaped;
      // An end shaped by a hook returns here, before the whole-day step, and is tested with "<="
      // as the hook wrote it.
      if (FOptions.Hooks.ShapedMoment(V, Field.FieldType, Field.FieldName, &Field.SQLFieldName, Shaped)) {
        Out = Variant(Shaped);
        return;
      }
      // An end given as a date alone takes in the whole of that day.
      if (IsEnd && !Time && !HasTime(Text)) {
        // With month-first dates, an end of "3/5/2024" becomes 3/6/2024 tested with "<", so a
        // record of 23:59 on the 5th is still included.
        V += 1;
        HighExclusive = true;
      }
      Out = Variant(V);
    };
    switch (Kind) {
      case TKind::Text:
        if (!Min.empty()) Low = Variant(End(Min));
        // Padding comes before the hook. With size 5 and pad "z", "Sm" becomes "Smzzz", so "Smith"
        // falls inside the range. The lower end needs none, as "Sm" already sorts before longer
        // texts that begin with it.
        if (!Max.empty()) High = Variant(End(qvPadUpperRange(Max, Field.Size, FOptions.UpperRangePadChar)));
        break;
      case TKind::Integer: case TKind::Float: case TKind::Boolean:
        Number(Min, Low);
        Number(Max, High);
        break;
      case TKind::Date: case TKind::Time: case TKind::DateTime:
        Moment(Min, Low, false);
        Moment(Max, High, true);
        break;
      default:
        // An empty result makes Criterion drop the range, as it does when both ends are open.
        return String();
    }
    String Result;
    if (!VarIsEmpty(Low)) Result = "(" + F + " >= " + Param(Low) + ")";
    if (!VarIsEmpty(High))
      Result += (Result.empty() ? "" : " and ") + ("(" + F + (HighExclusive ? " < " : " <= ") + Param(High) + ")");
    return Result.empty() ? Result : "(" + Result + ")";
  }

  const std::vector<TqvDBFieldInfo>& FCatalogue;
  const TqvWhereOptions& FOptions;
  TqvWhereClause FClause;
};

// WHERE is listed so that the merge can find it; the other words mark where its condition ends. A
// word added here moves the place where conditions are inserted.
bool IsClauseKeyword(const TSqlToken& T) {
  for (const char* Word : {"WHERE", "GROUP", "HAVING", "UNION", "PLAN", "ORDER", "FOR", "LIMIT", "EXCEPT", "INTERSECT", "WINDOW"})
    if (T.IsWord(Word)) return true;
  return false;
}
}  // namespace

TqvWhereClause qvBuildWhereClause(const std::vector<TqvFieldInfo>& Criteria,
                                  const std::vector<TqvDBFieldInfo>& Catalogue, const TqvWhereOptions& Options) {
  return TWhereBuilder(Catalogue, Options).Build(Criteria);
}

String qvMergeWhereClause(const String& Sql, const String& Condition) {
  if (Condition.empty()) return Sql;
  std::vector<TSqlToken> Tokens = TokenizeSql(Sql);
  // The clause keywords of the statement's own level.
  int Depth = 0, Where = -1, After = -1;
  // Counting parentheses keeps sub-queries out. The loop stops at the first clause keyword that is
  // not the statement's first WHERE, so in a UNION the condition goes to the first SELECT.
  for (int i = 0; i < int(Tokens.size()); ++i) {
    const TSqlToken& T = Tokens[std::size_t(i)];
    if (T.IsSymbol("(")) ++Depth;
    else if (T.IsSymbol(")")) --Depth;
    else if (Depth == 0 && T.Kind == TSqlTokenKind::Word && IsClauseKeyword(T)) {
      if (Where < 0 && T.IsWord("WHERE")) {
        Where = i;
      } else {
        After = i;
        break;
      }
    }
  }
  // The end of the text's meaningful part, before trailing blanks, comments and ";".
  std::size_t End = Sql.size();
  // Walks back from the last token, so for "select * from T ;" End lands right after T and the
  // rest is kept as the tail.
  for (int i = int(Tokens.size()) - 1; i >= 0; --i) {
    const TSqlToken& T = Tokens[std::size_t(i)];
    if (T.Kind == TSqlTokenKind::End || T.IsSpace() || T.IsSymbol(";")) {
      End = T.Start;
      continue;
    }
    break;
  }
  // The place where the condition ends or is inserted: the next clause if there is one, else the
  // end of the meaningful text.
  std::size_t Stop = After >= 0 ? Tokens[std::size_t(After)].Start : End;
  String Tail = Sql.substr(Stop);
  if (Where >= 0) {
    std::size_t From = Tokens[std::size_t(Where)].Stop;
    String Existing = Trim(Sql.substr(From, Stop - From));
    // Both sides get parentheses so that an "or" in either keeps its meaning. "select * from T
    // where A = 1 order by B" with "C = 2" gives "select * from T WHERE (A = 1) AND (C = 2) order
    // by B".
    return Sql.substr(0, Tokens[std::size_t(Where)].Start) + "WHERE (" + Existing + ") AND (" + Condition + ")" +
           (After >= 0 ? " " : "") + Tail;
  }
  String Head = TrimRight(Sql.substr(0, Stop));
  // "select * from T;" with "C = 2" gives "select * from T WHERE (C = 2);", the semicolon staying
  // last.
  return Head + " WHERE (" + Condition + ")" + (After >= 0 ? " " : "") + Tail;
}
