// This file implements the values of a row as the base compares them, as bytes: two values have the
// same bytes exactly when SQLite holds them the same ("IS" in the binary collation, once the
// column's affinity applies), so that rows are compared and looked up in memory as the base would
// compare them.
#pragma once

#include <string>

#include "AnsiString.h"

class SqliteStatement;

namespace Exchange {

// The bytes of column Column of the statement's current row: a number by its value (7 and 7.0
// alike, as SQLite compares an integer with a real), a text or a blob by its bytes (never the same
// as each other), NULL. The bytes of a row's values put end to end tell its values apart.
std::string ComparedValue(const SqliteStatement& Statement, int Column);

// An expression giving the value of parameter ?Parameter as a column declared DeclaredType compares
// it with its own values, its affinity applied as SQLite's rules give it from the declared type: a
// number becomes its text in a text column; a text that reads as a number becomes that number in a
// numeric one ("007" is 7 in a column declared MEMO or DOUBLE, not in a VARCHAR); a column without
// a type takes the value as it is.
String ComparedForm(const String& DeclaredType, int Parameter);

}  // namespace Exchange
