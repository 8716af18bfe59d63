// This file implements the change mark of a database connection.
#include "SqliteChangeMark.h"

#include <sqlite3.h>

#include "SqliteStatement.h"

namespace {

long long Pragma(SqliteSession& Session, const char* Name) {
  SqliteStatement statement = Session.PrepareNative(String("PRAGMA ") + Name);
  return statement.Step() ? statement.ColumnInt64(0) : -1;
}

}  // namespace

TSqliteChangeMark ChangeMarkOf(SqliteSession& Session) {
  return {sqlite3_total_changes64(Session.Handle()), Pragma(Session, "data_version"),
          Pragma(Session, "schema_version")};
}
