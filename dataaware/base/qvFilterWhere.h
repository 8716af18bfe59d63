// This file implements the SQL WHERE clause of the filter dialog's criteria: every value the
// operator typed is a bound parameter (never pasted into the text), every criterion and every
// alternative of a value is parenthesised, and the clause is merged into a SELECT statement
// around its existing condition. The program's hooks see each value as the text it would have
// been written as, and may shape it: a value a hook changed is bound as the text it gave, whatever
// the field's type, and a pattern it gave for a case-sensitive criterion still tells case apart.
#pragma once

#include <utility>
#include <vector>

#include "DBConsts.h"
#include "DateTime.h"
#include "Event.h"
#include "Variant.h"
#include "qvFilterCriteria.h"

// Rewrites a value written into SQL or a filter text (AFieldName: the field as the text names it).
using TqvOnEncodeValueEvent = TEvent<void(TFieldType AFieldType, const String& AFieldName, String& AUserValue)>;
// Rewrites an encoded date, time or date-time.
using TqvOnEncodeDateTimeEvent =
    TEvent<void(TDateTime ADateTime, TFieldType AFieldType, const String& AFieldName, String& FormattedDateStr)>;

// The date, time or date-time of Value as SQL and filter texts encode it: its parts as decimal
// numbers without leading zeros, the date's in Mode's order ("3/5/2024" month first), the time's
// as hour:minute:second, a date-time as the date, a blank and the time.
String qvEncodeQueryDateTime(TDateTime Value, TFieldType Type, TqvQueryFormatDateMode Mode);

// The program's say on the values written: OnEncodeValue on each value, OnEncodeDateTime on each
// encoded date, time or date-time.
struct TqvValueHooks {
  TqvQueryFormatDateMode DateMode = qfdMonthDayYear;
  TqvOnEncodeValueEvent OnEncodeValue;
  TqvOnEncodeDateTimeEvent OnEncodeDateTime;

  // Text after OnEncodeValue.
  String Value(TFieldType Type, const String& FieldName, const String& Text) const;
  // A moment encoded in DateMode's order, after OnEncodeDateTime and then, for a range end
  // (RangeFieldName not null), OnEncodeValue with that name. True when a hook changed the text
  // (Text: the hook's); false when it stands as encoded, and the engine takes the moment in its
  // own form.
  bool ShapedMoment(TDateTime Moment, TFieldType Type, const String& FieldName, const String* RangeFieldName,
                    String& Text) const;
};

struct TqvWhereOptions {
  TqvValueOperators Operators;
  TqvValueHooks Hooks;
  String UpperFunction = "Upper";
  bool QuoteFieldNames = false;  // quote every column name, not only those that need it
  char UpperRangePadChar = 'z';  // pads the end of a text range to the field's size
  String ParamPrefix = "qvWhere";
};

struct TqvWhereClause {
  // One line per connector (" and", "  and not", "  not") and per parenthesised criterion.
  std::vector<String> Lines;
  // The values, by parameter name (without ':'), in order of use.
  std::vector<std::pair<String, Variant>> Params;
  // The lines joined by blanks: the condition to put after WHERE.
  String Text() const;
};

// The clause of Criteria, their fields looked up in Catalogue by FieldName (ignoring case), or by
// the display label for a criterion without a field name. EDatabaseError for a field missing from
// the catalogue ("TqvFilterDialog: Field not found (name)") and for a value that is not of the
// field's type (a number, a date, a Boolean: "Invalid value for name: value").
TqvWhereClause qvBuildWhereClause(const std::vector<TqvFieldInfo>& Criteria,
                                  const std::vector<TqvDBFieldInfo>& Catalogue, const TqvWhereOptions& Options);

// Sql with Condition added: "... WHERE (existing) AND (Condition) GROUP BY ...", or a WHERE clause
// of its own before the first GROUP, HAVING, UNION, ORDER, ... of the statement's own level, or at
// the end. Keywords inside parentheses (sub-queries), literals, quoted names and comments are
// passed over. An empty condition leaves Sql unchanged.
String qvMergeWhereClause(const String& Sql, const String& Condition);
