// This file implements the reading of database values as exchange fields, the error log written
// beside an imported file, and the failures that end an import.
#pragma once

#include <vector>

#include "AnsiString.h"

class Exception;
class SqliteSession;
class SqliteStatement;

namespace Exchange {

// The value of column Index of the current row as the format writes it: null empty, numbers in
// the general form, booleans 1 or 0, dates yyyy/mm/dd, text as stored.
String ColumnAsText(const SqliteStatement& Statement, int Index);

// The folder part of a path, with its final backslash.
String FolderOf(const String& Path);

// Saves the log lines (CR LF after each) as "erreur.log" beside ImportedFile, or deletes an older
// one when there are none.
void WriteErrorLog(const String& ImportedFile, const std::vector<String>& Lines);

// Whether a failure of an import's write must end the import: the disk is full, or SQLite ended
// the transaction itself (as it does on a full disk or an I/O error), so that every statement
// after it would be written for good, outside any transaction.
bool EndsTheImport(const SqliteSession& Session, const Exception& E);

// Why an import cannot write to the database, said before it reads or writes anything: the base
// takes no write (opened read only, a read-only file or folder) or another program writes to it.
// "L'importation n'a pas été effectuée : la base de données « ... » est en lecture seule : ...";
// empty when the base takes writes.
String WhyNoImport(SqliteSession& Session);

}  // namespace Exchange
