// This file implements the change mark of a database connection: what moves whenever the rows of
// the file may have changed, so that rows read earlier can be known to be still those stored.
#pragma once

#include "SqliteSession.h"

struct TSqliteChangeMark {
  long long OwnChanges = -1;     // rows this connection inserted, updated or deleted since it opened
  long long DataVersion = -1;    // moves when another connection commits
  long long SchemaVersion = -1;  // moves with every change of the tables' definitions
  bool operator==(const TSqliteChangeMark&) const = default;
};

// The mark now. Two equal marks taken through one connection: no row of the file changed between
// them, by this connection or another.
TSqliteChangeMark ChangeMarkOf(SqliteSession& Session);
