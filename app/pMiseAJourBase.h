// This file implements the bringing up to date of a database made by an earlier version of the
// program's schema (base/schema.sql): an operator's database is never replaced by a newer
// starting database, so what a newer schema adds reaches it here, when the program opens it.
#pragma once

#include <vector>

#include "AnsiString.h"
#include "Exceptions.h"

class SqliteSession;

// The database's rows break its foreign keys (rows of the operator's own tables that refer to rows
// that are not there): it is not brought up to date, and the message names them.
VELBOR_EXCEPTION(ELiensRompus, Exception)

// The version base/schema.sql writes (PRAGMA user_version).
inline constexpr int kVersionBase = 6;

// Brings a version 1 to 5 database to the current version, in one transaction; a database of any
// other version is left as it is. Version 2 adds the unique indexes that hold the detail keys with
// empty parts; version 3 the indexes of the species lists' order; version 4 the index of the
// communes' order; version 5 the indexes the lists of wetlands read the active wetlands, their
// departments and their history dates from; version 6 declares the long texts TEXT in place of
// MEMO, so that they are stored as typed ("007" stayed a number, 7, under MEMO), every row kept and
// a number a long text already holds turned into the text it reads as. A key that the rows already
// break cannot be added: the others are, the version stays (the next opening tries again) and the
// tables of the keys left out are answered. Every row of every table comes through, those of the
// tables the operator added that refer to the program's tables too (their references are neither
// refused nor followed while the tables are made again); a database whose foreign keys some rows
// already break is left as it was, and ELiensRompus names those rows. A database that takes no
// write (a read-only file or folder) is left as it is, and nothing is answered. Any other failure
// leaves the database as it was and is raised.
std::vector<String> MettreBaseAJour(SqliteSession& Session);

// A database of a later version than kVersionBase, made by a newer version of the program, is
// kept from any write through Session (its writes fail, saying the base is read-only): what this
// version writes could break what the newer one relies on. True when it is so.
bool ProtegerBasePlusRecente(SqliteSession& Session);
