// This file implements the translation of SQLite's errors into the layer's French messages.
#include "SqliteError.h"

#include <sqlite3.h>

#include "SqliteTypes.h"
#include "StrUtils.h"

// Turns an SQLite result code into a thrown ESqliteError that carries a French message, a kind,
// the code and the failed statement. RaiseSqliteError takes the connection's message, keeps the
// part after its first ": " and tries the constraint codes first, then the general failures by
// primary code. For a violated key, the table and columns come from the message itself or, when
// SQLite names only an index, from that index's definition in the schema. The connection must
// still hold the error when this runs, since the text is read from it.
ESqliteError::ESqliteError(String Msg, TSqliteErrorKind ErrorKind, int Code, String TableName, String ColumnName,
                           String Statement)
    : EDatabaseError(std::move(Msg)),
      Kind(ErrorKind),
      ResultCode(Code),
      Table(std::move(TableName)),
      Column(std::move(ColumnName)),
      Sql(std::move(Statement)) {}

namespace {

// "UNIQUE constraint failed: T.A, T.B" -> table T, columns "A, B".
void SplitColumns(const String& List, String& Table, String& Columns) {
  // Traced on "T.A, T.B": the comma is at 3, so the first item is "T.A", giving table T and column
  // A; start moves to 5, and the last item adds B, for "A, B". An empty list leaves both results
  // empty.
  std::size_t start = 0;
  while (start <= List.size()) {
    std::size_t comma = List.find(", ", start);
    String item = List.substr(start, comma == String::npos ? String::npos : comma - start);
    std::size_t dot = item.find('.');
    if (dot != String::npos) {
      if (Table.empty()) Table = item.substr(0, dot);
      item = item.substr(dot + 1);
    }
    Columns += (Columns.empty() ? "" : ", ") + item;
    if (comma == String::npos) break;
    start = comma + 2;
  }
}

// The columns an index names, in order, from the statement that made it: the first identifier of
// each of its terms (a term may be an expression over a column, as in IFNULL("C", '')).
String IndexColumns(const String& Sql) {
  // The search for the parenthesis starts at " ON ", so one in the index's name before it is not
  // taken for the column list. Without " ON " the search starts past the end and the result is
  // empty.
  std::size_t open = Sql.find('(', Sql.find(" ON "));
  if (open == String::npos) return String();
  String columns, term;
  bool named = false;
  int depth = 0;
  for (std::size_t i = open + 1; i < Sql.size(); ++i) {
    char c = Sql[i];
    if (c == '\'') {
      i = Sql.find('\'', i + 1);  // a literal names nothing ('' inside it runs the same way)
      if (i == String::npos) break;
    } else if (c == '"' && !named) {
      std::size_t close = Sql.find('"', i + 1);
      if (close == String::npos) break;
      term = Sql.substr(i + 1, close - i - 1);
      named = true;
      i = close;
    } else if (c == '(') {
      ++depth;
    } else if ((c == ',' || c == ')') && depth == 0) {
      columns += (columns.empty() ? "" : ", ") + term;
      term.clear();
      named = false;
      // The list ends here, so a WHERE clause of a partial index adds no column.
      if (c == ')') break;
    } else if (c == ')') {
      --depth;
    }
  }
  return columns;
}

// "index 'NAME'", as SQLite names a unique index on expressions: its table and columns, read from
// the schema; false when they cannot be.
bool ResolveIndex(sqlite3* Db, const String& Detail, String& Table, String& Columns) {
  const String prefix = "index '";
  // The prefix itself ends with a quote, so the size test is needed: for a detail of just "index
  // '", the name's length below would wrap around.
  if (!Db || !StartsStr(prefix, Detail) || Detail.size() <= prefix.size() || Detail.back() != '\'') return false;
  std::string name = AnsiToUtf8(Detail.substr(prefix.size(), Detail.size() - prefix.size() - 1));
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(Db, "SELECT tbl_name, sql FROM sqlite_master WHERE type = 'index' AND name = ?1", -1,
                         &statement, nullptr) != SQLITE_OK) {
    return false;
  }
  bool found = false;
  sqlite3_bind_text(statement, 1, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
  // The sql column is NULL for the indexes SQLite makes itself for UNIQUE and PRIMARY KEY, which
  // leave nothing to parse.
  if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 1)) {
    Table = Utf8ToAnsi(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    Columns = IndexColumns(Utf8ToAnsi(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))));
    found = !Columns.empty();
  }
  sqlite3_finalize(statement);
  return found;
}

String DetailOf(const String& Message) {
  // The space matters: a CHECK name such as "taille:13:ZH_CODE" holds colons of its own and stays
  // whole. A message without ": " gives an empty detail.
  std::size_t colon = Message.find(": ");
  return colon == String::npos ? String() : Message.substr(colon + 2);
}

}  // namespace

void RaiseSqliteError(sqlite3* Db, int ResultCode, const String& Sql, const String& FileName) {
  // Copied before anything else, because ResolveIndex prepares a statement on the same connection,
  // which replaces its error message. Without a connection only the general text of the code is
  // available.
  String message = Db ? Utf8ToAnsi(sqlite3_errmsg(Db)) : Utf8ToAnsi(sqlite3_errstr(ResultCode));
  String detail = DetailOf(message);
  String table, column;
  // These cases compare the full extended code, which the session turns on when it connects; with
  // the primary code alone, no constraint could be told from another. Each case throws, so only
  // codes not listed here go on below.
  switch (ResultCode) {
    case SQLITE_CONSTRAINT_NOTNULL:
      SplitColumns(detail, table, column);
      throw ESqliteError("Le champ '"_a + column + "' doit avoir une valeur", TSqliteErrorKind::Required, ResultCode,
                         table, column, Sql);
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
      // Tried first for an index on expressions; a detail that lists plain columns lacks the
      // "index '" prefix and is split directly.
      if (!ResolveIndex(Db, detail, table, column)) SplitColumns(detail, table, column);
      throw ESqliteError("Valeur en double : la clé ("_a + column + ") existe déjà dans la table "_a + table +
                             " ; les doublons ne sont pas autorisés"_a,
                         TSqliteErrorKind::Duplicate, ResultCode, table, column, Sql);
    case SQLITE_CONSTRAINT_CHECK:
      if (StartsStr(kTextSizeConstraint, detail)) {
        // "taille:13:ZH_CODE": the size, then the column.
        String rest = detail.substr(String(kTextSizeConstraint).size());
        // With "13:ZH_CODE" the colon is at 2: the size is "13" and the column "ZH_CODE". The
        // table stays empty, as this detail does not name it.
        std::size_t colon = rest.find(':');
        String size = rest.substr(0, colon);
        column = colon == String::npos ? String() : rest.substr(colon + 1);
        throw ESqliteError("La valeur du champ '"_a + column + "' est trop longue (" + size + " caractères au plus)"_a,
                           TSqliteErrorKind::TooLong, ResultCode, table, column, Sql);
      }
      throw ESqliteError("Une règle de validation de la base n'est pas respectée : "_a + detail,
                         TSqliteErrorKind::Check, ResultCode, table, column, Sql);
    case SQLITE_CONSTRAINT_FOREIGNKEY:
      throw ESqliteError("L'opération est refusée : elle romprait l'intégrité référentielle entre les tables"_a,
                         TSqliteErrorKind::ForeignKey, ResultCode, table, column, Sql);
    default:
      break;
  }
  String where = FileName.empty() ? String() : " « "_a + FileName + " »"_a;
  String statement = Sql.empty() ? String() : "\r\nInstruction : " + Sql;
  // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 5,
  // SQLITE_BUSY. All variants of a failure thus share one message, while the exception keeps the
  // full code.
  switch (ResultCode & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      throw ESqliteError("La base de données"_a + where + " est verrouillée par un autre programme : "_a + message +
                             statement,
                         TSqliteErrorKind::Busy, ResultCode, table, column, Sql);
    case SQLITE_READONLY:
      throw ESqliteError("La base de données"_a + where + " est en lecture seule : elle ne peut pas être modifiée"_a,
                         TSqliteErrorKind::ReadOnly, ResultCode, table, column, Sql);
    case SQLITE_FULL:
      throw ESqliteError("Le disque est plein : la base de données"_a + where + " ne peut plus être écrite"_a,
                         TSqliteErrorKind::DiskFull, ResultCode, table, column, Sql);
    case SQLITE_CANTOPEN:
      if (!Sql.empty()) {
        // The database is open: what a statement cannot open is the journal it makes beside the
        // file, in a folder that takes no new file.
        String folder = FileName.substr(0, FileName.find_last_of("\\/") + 1);
        throw ESqliteError("La base de données"_a + where + " ne peut pas être modifiée : son dossier « "_a + folder +
                               " » est en lecture seule (le fichier de travail de la base ne peut y être créé)"_a,
                           TSqliteErrorKind::ReadOnly, ResultCode, table, column, Sql);
      }
      // With no statement given, the file itself could not be opened, so it is reported like an
      // unusable one.
      [[fallthrough]];
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      throw ESqliteError("Le fichier"_a + where + " n'est pas une base de données utilisable : "_a + message,
                         TSqliteErrorKind::NotADatabase, ResultCode, table, column, Sql);
    default:
      throw ESqliteError("Erreur de la base de données"_a + where + " : " + message + statement,
                         TSqliteErrorKind::Other, ResultCode, table, column, Sql);
  }
}
