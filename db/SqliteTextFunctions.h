// This file implements the program's own text functions for SQLite: the collation kTextCollation
// (the program's text order) and kUpperFunction (the upper-casing of every letter 1252 holds). Every
// connection of the program registers them, and so does the collation extension that other tools
// load, so that both compute the same. The includer brings SQLite's interface first: <sqlite3.h>,
// or <sqlite3ext.h> in an extension, whose calls go through the loading program's table.
#pragma once

#include <string>

#include "AnsiString.h"
#include "JetDialect.h"
#include "SqliteTypes.h"
#include "TextOrder.h"

namespace SqliteText {

// SQLite is C: nothing may be thrown into it. Comparing two texts allocates; when memory runs out
// they compare equal, which at worst refuses a row as a duplicate.
inline int Collate(void*, int LengthA, const void* A, int LengthB, const void* B) {
  try {
    return CompareUtf8Text(LengthA, A, LengthB, B);
  } catch (...) {
    return 0;
  }
}

// kUpperFunction(x): every letter that 1252 holds upper-cased (é -> É, œ -> Œ), as the program
// upper-cases what it searches for; other characters as they are, NULL as NULL. SQLite's upper()
// changes ASCII letters only, and keeps that meaning on the program's connections too: the base's
// indexes on upper() hold the values of whichever tool wrote each row.
inline void Upper(sqlite3_context* Context, int, sqlite3_value** Args) {
  if (sqlite3_value_type(Args[0]) == SQLITE_NULL) {
    sqlite3_result_null(Context);
    return;
  }
  try {
    const unsigned char* bytes = sqlite3_value_text(Args[0]);
    WideString text = Utf8ToWide(std::string(reinterpret_cast<const char*>(bytes), std::size_t(sqlite3_value_bytes(Args[0]))));
    for (char16_t& c : text) {
      int b = cp1252::FromUnicode(c);
      if (b >= 0) c = cp1252::ToUnicode(static_cast<unsigned char>(AnsiUpperChar(char(b))));
    }
    const std::string result = WideToUtf8(text);
    sqlite3_result_text64(Context, result.data(), result.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  } catch (...) {
    sqlite3_result_error_nomem(Context);
  }
}

// Registers both on Db; SQLite's result code.
inline int Register(sqlite3* Db) {
  int rc = sqlite3_create_collation_v2(Db, kTextCollation, SQLITE_UTF8, nullptr, Collate, nullptr);
  if (rc != SQLITE_OK) return rc;
  return sqlite3_create_function_v2(Db, kUpperFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Upper, nullptr,
                                    nullptr, nullptr);
}

}  // namespace SqliteText
