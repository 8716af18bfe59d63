// This file implements the reading of database values as exchange fields, the error log and the
// failures that end an import.
#include "ExchangeRows.h"

#include "ExchangeFile.h"
#include "OsPort.h"
#include "SqliteError.h"
#include "SqliteSession.h"
#include "SqliteStatement.h"
#include "StrUtils.h"

namespace Exchange {

// Turns columns of the current row into exchange text, and supports an import around its failures:
// a check beforehand that the base takes writes, a test of whether a failed write is final, and a
// log beside the imported file. The functions keep no state between calls.
String ColumnAsText(const SqliteStatement& Statement, int Index) {
  // Settled before the kind is looked at, so a null number stays distinct from 0.
  if (Statement.ColumnIsNull(Index)) return String();
  switch (Statement.ColumnKind(Index)) {
    case TSqliteColumnKind::Integer:
    case TSqliteColumnKind::Float:
      return NombreVersTexte(Statement.ColumnDouble(Index));
    case TSqliteColumnKind::Boolean:
      return BooleenVersTexte(Statement.ColumnInt64(Index) != 0);
    case TSqliteColumnKind::Date:
      return DateVersTexte(Statement.ColumnDouble(Index));
    default:
      return Statement.ColumnText(Index);
  }
}

String FolderOf(const String& Path) {
  std::size_t slash = Path.find_last_of("\\/:");
  // "C:zh.txt" gives "C:"; a bare "zh.txt" gives an empty folder, which leaves the log's path
  // relative.
  return slash == String::npos ? String() : Path.substr(0, slash + 1);
}

void WriteErrorLog(const String& ImportedFile, const std::vector<String>& Lines) {
  String path = FolderOf(ImportedFile) + "erreur.log";
  if (Lines.empty()) {
    // A log from an earlier run would otherwise pass for this one's.
    if (OsPort::FileExists(path)) OsPort::DeleteFile(path);
    return;
  }
  String bytes;
  for (const String& line : Lines) bytes += line + "\r\n";
  WriteFileBytes(path, bytes);
}

bool EndsTheImport(const SqliteSession& Session, const Exception& E) {
  const auto* error = dynamic_cast<const ESqliteError*>(&E);
  // Meaningful only once the import has begun its transaction: with none open, every exception
  // counts as final. A conversion error inside an open one gives false, and the import can go on
  // to its next record.
  return !Session.InTransaction() || (error && error->Kind == TSqliteErrorKind::DiskFull);
}

String WhyNoImport(SqliteSession& Session) {
  try {
    Session.CheckWritable();
  } catch (const ESqliteError& E) {
    // In the operator's words, without the statement the layer adds for developers.
    String why = E.Message.substr(0, E.Message.find("\r\nInstruction"));
    // Lowered because the text continues a sentence after a colon.
    if (!why.empty()) why[0] = AnsiLowerCase(why.substr(0, 1))[0];
    return "L'importation n'a pas été effectuée : "_a + why + ".";
  }
  return String();
}

}  // namespace Exchange
