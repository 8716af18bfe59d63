// This file implements the values of a row as the base compares them: SQLite's storage classes
// written as tagged bytes, and the affinity of a declared type applied to a parameter.
#include "ComparedValues.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "SqliteStatement.h"
#include "StrUtils.h"

namespace Exchange {

namespace {

// A tag, then the value's 8 bytes: the parts of a row put end to end stay apart.
template <class T> std::string Fixed(char Tag, T Value) {
  static_assert(sizeof(T) == 8);
  std::string bytes(1 + sizeof(T), Tag);
  std::memcpy(bytes.data() + 1, &Value, sizeof(T));
  return bytes;
}

// A tag, the size, then the bytes.
std::string Sized(char Tag, std::string_view Bytes) {
  const std::uint32_t size = std::uint32_t(Bytes.size());
  std::string bytes(1 + sizeof(size), Tag);
  std::memcpy(bytes.data() + 1, &size, sizeof(size));
  return bytes.append(Bytes);
}

}  // namespace

std::string ComparedValue(const SqliteStatement& Statement, int Column) {
  switch (Statement.ColumnType(Column)) {
    case TSqliteValueType::Integer:
      return Fixed('i', std::int64_t(Statement.ColumnInt64(Column)));
    case TSqliteValueType::Float: {
      // SQLite compares an integer with a real by their exact values: a real that is an integer
      // within the integers' range is that integer (-0.0 is 0); a NaN is never stored (it is NULL).
      const double value = Statement.ColumnDouble(Column);
      if (std::trunc(value) == value && value >= -9223372036854775808.0 && value < 9223372036854775808.0)
        return Fixed('i', std::int64_t(value));
      return Fixed('r', value);
    }
    case TSqliteValueType::Text:
      return Sized('t', Statement.ColumnUtf8(Column));
    case TSqliteValueType::Blob:
      return Sized('b', Statement.ColumnBlob(Column));
    case TSqliteValueType::Null:
      break;
  }
  return "n";
}

String ComparedForm(const String& DeclaredType, int Parameter) {
  const String type = UpperCase(DeclaredType), p = "?" + IntToStr(Parameter);
  auto has = [&](const char* Part) { return type.find(Part) != String::npos; };
  // SQLite's rules, in their order: INT, then the texts, then none (BLOB or no type), then the
  // numbers (REAL, FLOAT, DOUBLE, and NUMERIC for every other name: DATETIME, BOOLEAN, MEMO).
  const bool text = !has("INT") && (has("CHAR") || has("CLOB") || has("TEXT"));
  const bool none = !has("INT") && !text && (has("BLOB") || type.empty());
  if (text) return "CASE WHEN typeof(" + p + ") IN ('integer', 'real') THEN CAST(" + p + " AS TEXT) ELSE " + p + " END";
  if (none) return p;
  // A text becomes a number when it reads as one whole: SQLite's own comparison of the text with
  // its cast (which has the numeric affinity) tells, as it tells in the column.
  return "CASE WHEN typeof(" + p + ") = 'text' AND " + p + " = CAST(" + p + " AS NUMERIC) THEN CAST(" + p +
         " AS NUMERIC) ELSE " + p + " END";
}

}  // namespace Exchange
