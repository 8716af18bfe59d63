// This file implements the loadable SQLite extension that gives stock SQLite tools the program's
// own text functions (db/SqliteTextFunctions.h), so that they can check, compact and write the
// database file:
//
//   sqlite3 velbor.mdb -cmd '.load build/tools-host/velbor_collation'
//
// - the collation the schema declares on every text column: without it such a tool fails on every
//   statement that reads an index of a text column ("no such collation sequence"). The comparison
//   is the program's own code (core/TextOrder.cpp), so the indexes a tool writes are in the order
//   the program reads them in;
// - velbor_upper(x), the program's upper-casing of every letter 1252 holds (SQLite's upper()
//   changes the ASCII letters alone), so that a tool can search as the program does.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "SqliteTextFunctions.h"

namespace {

int Register(sqlite3* Db, const sqlite3_api_routines* Api) {
  SQLITE_EXTENSION_INIT2(Api);
  return SqliteText::Register(Db);
}

}  // namespace

// The entry point SQLite looks for in a file named velbor_collation, and the generic one it tries
// first, so that the file may be renamed.
extern "C" __attribute__((visibility("default"))) int sqlite3_velborcollation_init(sqlite3* Db, char**,
                                                                                  const sqlite3_api_routines* Api) {
  return Register(Db, Api);
}

extern "C" __attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3* Db, char**,
                                                                            const sqlite3_api_routines* Api) {
  return Register(Db, Api);
}
