// This file implements the list of the program's own tables: those base/schema.sql makes, each
// with its long-text columns. Every other table of a database is the operator's (added with the
// stock sqlite3 tool: photos, follow-ups, notes), whose rows, schema and sequence the program
// leaves as they are.
#pragma once

#include <vector>

#include "AnsiString.h"

struct TProgramTable {
  const char* Name;
  // Its long-text columns (declared TEXT; MEMO up to schema version 5), in column order.
  std::vector<const char*> LongTexts;
};

// The tables base/schema.sql makes, in name order.
const std::vector<TProgramTable>& ProgramTables();

// The program's table named Table (ASCII case ignored, as SQLite compares names); null for a table
// of the operator's.
const TProgramTable* FindProgramTable(const String& Table);
inline bool IsProgramTable(const String& Table) { return FindProgramTable(Table) != nullptr; }
