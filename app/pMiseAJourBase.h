// This file implements the bringing up to date of a database made by an earlier version of the
// program's schema (base/schema.sql): an operator's database is never replaced by a newer
// starting database, so what a newer schema adds reaches it here, when the program opens it.
#pragma once

#include <vector>

#include "AnsiString.h"
#include "Exceptions.h"

class SqliteSession;

// The database could not be brought up to date, and is as it was. The message says in the
// operator's words what was being done (the table) and why it failed; Conseil what to do about it.
class EMiseAJourImpossible : public Exception {
 public:
  EMiseAJourImpossible(String Quoi, String ConseilDonne) : Exception(std::move(Quoi)), Conseil(std::move(ConseilDonne)) {}
  const char* ClassName() const override { return "EMiseAJourImpossible"; }
  String Conseil;
};

// The version base/schema.sql writes (PRAGMA user_version).
inline constexpr int kVersionBase = 7;

// What bringing a database up to date did that the operator must know.
struct TMiseAJourBase {
  // The tables whose key (version 2) the rows break: left out, and the version kept, so that the
  // next opening tries again.
  std::vector<String> ClesLaissees;
  // The rows that already broke a foreign key before (the operator's, left as they were), each
  // table with the table it points to, how many rows and the first of their rowids (or keys, in a
  // table without rowids); empty when none.
  String LiensDejaRompus;
  // The foreign keys no one can check (they name a column, or a primary key, that the table they
  // point to lacks), each with its table, the table it points to and why; empty when none.
  String LiensNonVerifies;
  // The indexes whose entries call upper() that rows break once built again with SQLite's upper()
  // (two rows, one entry of a UNIQUE index), each with its table: left as they were, and the
  // version kept, so that the next opening tries again.
  std::vector<String> IndexLaisses;
  // The tables whose CHECK rule calls upper() and holds rows that break it with SQLite's upper():
  // the operator's rows, left as they are.
  std::vector<String> ReglesNonRespectees;
  // The database takes no write (a read-only file or folder): nothing was done.
  bool SansEcriture = false;
};

// Brings a version 1 to 6 database to the current version, in one transaction; a database of any
// other version is left as it is. Version 2 adds the unique indexes that hold the detail keys with
// empty parts; version 3 the indexes of the species lists' order; version 4 the index of the
// communes' order; version 5 the indexes the lists of wetlands read the active wetlands, their
// departments and their history dates from; version 6 declares the program's long texts TEXT in
// place of MEMO, so that they are stored as typed ("007" stayed a number, 7, under MEMO), every row
// kept and a number a long text already holds turned into the text it reads as; version 7 builds
// again every index whose entries call upper(), which the program's connections computed their own
// way up to version 6, with SQLite's upper() (the program's is velbor_upper since). Only the
// program's own tables (ProgramTables.h) are made again, and in them only those long texts: the
// tables the operator added keep their schema text, rows and sequence, whatever they declare.
// A key that the rows break cannot be added, nor an index they break built again: the others are,
// the version stays (the next opening tries again) and the keys and indexes left out are answered,
// as are the tables whose CHECK rule calling upper() their rows break. Foreign keys some rows
// already break are the operator's: the database is brought up to date as long as it breaks no
// other, and those rows are answered. A database that takes no write is left as it is
// (SansEcriture). Any other failure leaves the database as it was and raises EMiseAJourImpossible.
TMiseAJourBase MettreBaseAJour(SqliteSession& Session);

// How the program may use the database it opens, and what it tells the operator.
struct TOuvertureBase {
  bool LectureSeule = false;  // every write through the session is refused, saying so
  String Avertissement;       // what the operator reads (empty: nothing)
};

// What the program does with its database when it opens it: deletes what a copy an import was
// taking left beside it, the work files of the exchanges that a run ended on the way left (their
// notes beside it) and a journal SQLite left cold, brings it up to date, and makes sure that no long text of its own is ever
// stored otherwise than as typed through Session. A database that still declares one MEMO (it
// could not be brought up to date: a full disk, another program writing to it, a version this
// program does not know...) is kept from every write, as is a database of a later version than
// kVersionBase, made by a newer version of the program (what this one writes could break what the
// newer one relies on); the warning says which and why.
TOuvertureBase PreparerBase(SqliteSession& Session);
