// This file implements the inventory transfers: ExportInventaire writes the wetlands of a code
// range, with all their detail rows, to an inventory exchange file; ImportInventaire reads one in.
#pragma once

#include "DateTime.h"
#include "ExchangeHost.h"

class SqliteSession;

namespace Exchange {

// Writes the wetlands whose codes lie between FirstCode and LastCode (an empty bound is open), in
// code order, to Path (which the DEB record carries). The file goes through a work file beside it
// (Path + "2", TWorkFile) and replaces Path only once complete, so a cancelled, failed or killed
// run leaves an existing Path as it was. Today is the date of the DEB record. A value the format cannot carry refuses the whole
// export, naming the wetland, the field and the characters around the fault.
TExchangeResult ExportInventaire(SqliteSession& Session, const String& FirstCode, const String& LastCode,
                                 const String& Path, TDateTime Today, IExchangeHost& Host);

// Replaces every wetland of the file (its main row and its rows in the 31 exported detail tables)
// and adds the new ones, in one transaction, writing only what differs (TImportedRows): a row the
// file holds as the base has it is not written, a changed one is updated in the columns that
// changed, a detail row of a wetland of the file that the file no longer holds is deleted, a new
// one inserted; so the base's triggers see the changes and no others. The rows of the tables
// without a key are left in the file's order (TImportedRows::PlanInOrder), as the export reads them. A file with a control
// character (other than a tab) is refused whole, and so is a base that takes no write
// (WhyNoImport), before anything is written. Then a copy of the database, "sauvvelbor.mdb" beside
// it, is taken with SQLite's online backup. Any refused row, value that does not convert, failing
// delete or cancel rolls everything back (the copy is put back only if the rollback fails, and the
// message then says where it is); a full disk stops the run at once. Refused rows are listed in
// "erreur.log" beside the file, and so are the detail records left out for an empty identifying
// field and the ZNIEFF types taken from the generation (the dictionary giving none), which the
// message of a successful import counts.
// The rows of other tables (an operator's own) that refer by a foreign key to the wetlands replaced
// or to their detail rows keep their rows and keys (TReferencesKept); an import that would leave
// one pointing to a row that is no more is rolled back, the message and the log naming the rows.
// The work list, written beside the file (its path + "2", TWorkFile) while the import runs, is
// deleted however the run ends, and by the next start when the run was killed.
TExchangeResult ImportInventaire(SqliteSession& Session, const String& Path, IExchangeHost& Host);

// Deletes what a copy of the database cut short (the program killed while an import wrote
// "sauvvelbor.mdb") left beside DatabaseFile: the copy's temporary file "sauvvelbor.mdb.~tmp" and
// its journal. An import does it before its copy, the program's start (PreparerBase) too, so that
// such a file does not wait beside the base for the next import. What cannot be deleted is left.
void RemoveUnfinishedBackup(const String& DatabaseFile);

}  // namespace Exchange
