// This file implements the dictionary transfers: the export of the 32 reference dictionaries and
// their import by code (rows added or changed, never deleted).
#include "DictionaryExchange.h"

#include <map>
#include <memory>

#include "ExchangeFile.h"
#include "ExchangeRows.h"
#include "FloatFormat.h"
#include "SqliteSession.h"
#include "SqliteStatement.h"
#include "StrUtils.h"

namespace Exchange {

namespace {

// One nomenclature of the file. Name is the word its 002 and 003 records carry and the one
// ParseDictionaryLine matches to find Table again.
struct TNomenclature {
  const char* Name;
  const char* Table;
  // How the columns after code and label fill the last two fields of a 003 record: Column3 puts
  // the third column in the fifth field, EntreeSortie turns the third and fourth columns into the
  // letters E and S in the fifth, Columns3And4 puts them as they are in the fourth and fifth.
  enum { None, Column3, EntreeSortie, Columns3And4 } Extra;
};

// The nomenclatures in the order of the file; code and label are columns 1 and 2.
const TNomenclature Nomenclatures[] = {
    {"TYPE_ACTION", "D_TYPE_ACTIONS", TNomenclature::None},   {"TYPO_SDAGE", "D_SDAGE", TNomenclature::None},
    {"INT_FONC", "D_INT_FONCT", TNomenclature::Column3},      {"TYPO_CB", "D_CORINE_BIO", TNomenclature::Column3},
    {"TYPO_CE", "D_TYPO_PHY", TNomenclature::None},           {"RYTHME_ES", "D_RYTHME_ES", TNomenclature::None},
    {"TYPE_ES", "D_TYPE_ES", TNomenclature::EntreeSortie},    {"TYPE_CXN", "D_CONNEXION", TNomenclature::None},
    {"SYS_ALTI", "D_SYS_ALT", TNomenclature::Columns3And4},   {"FRE_SUB", "D_FREQ_SUB", TNomenclature::None},
    {"ET_SUB", "D_ETE_SUB", TNomenclature::None},             {"HAB", "D_HABITAT", TNomenclature::None},
    {"ACTI_HUM", "D_ACT_HUM", TNomenclature::None},           {"FAC_INF", "D_FACT_INF", TNomenclature::None},
    {"VAL_SE", "D_VAL_SE", TNomenclature::None},              {"STATUT_FONCIER", "D_STATUT_FONC", TNomenclature::None},
    {"MESURE_PROT", "D_MES_PROT_EN", TNomenclature::Column3}, {"INST_CONTRAT", "D_INST_CF", TNomenclature::None},
    {"CRIT_CARTO", "D_DEL_CARTO", TNomenclature::None},       {"DIAG_HYDRAU", "D_DIAG_HYD", TNomenclature::None},
    {"DIAG_PATR", "D_DIAG_PAT", TNomenclature::None},
};

// Exported in this order, ahead of the nomenclatures. The import writes line by line, so regions
// come before the departments that carry their code, and departments before the communes. A name
// added here needs its branch in RowFields, otherwise it leaves as an IVZ record.
const char* const OtherDictionaries[] = {"D_REGION", "D_DEPARTEMENT", "D_COMMUNE", "D_ENT_HYDRO", "D_ZONE_HYDRO",
                                         "D_TAXON",  "D_ZICO",        "D_ZNIEFF",  "D_RAMSAR",    "D_ZPS", "D_PSIC"};

std::vector<String> Empties(int Count) { return std::vector<String>(std::size_t(Count)); }

// The record of one row of a dictionary other than the nomenclatures.
std::vector<String> RowFields(const String& Table, const SqliteStatement& Row, String& Tag) {
  // Numbers columns from 1, where ColumnAsText counts from 0. The rows come from "select *", so
  // these numbers depend on the order of the columns in each table.
  auto c = [&](int Column) { return ColumnAsText(Row, Column - 1); };
  std::vector<String> f;
  if (Table == "D_REGION") {
    Tag = "RGN";
    // The second field stays blank here and for the departments; ParseDictionaryLine reads past it
    // to reach the label.
    f = {c(1), "", c(2), ""};
  } else if (Table == "D_DEPARTEMENT") {
    Tag = "DEP";
    f = {c(1), "", c(2), c(3)};
  } else if (Table == "D_COMMUNE" || Table == "D_ENT_HYDRO" || Table == "D_ZONE_HYDRO") {
    Tag = Table == "D_COMMUNE" ? "COM" : Table == "D_ENT_HYDRO" ? "SAQ" : "ZOH";
    // The label leaves in capitals: one stored as "Lyon" is written "LYON", and importing that
    // file then changes the stored label. A commune's department is not written, as the import
    // derives it from the code.
    f = {c(1), UpperCase(c(2))};
    // Blank fields pad the record to its full width: 7 fields for COM, 33 for SAQ and 6 for ZOH,
    // code and label included.
    std::vector<String> rest = Empties(Tag == "COM" ? 5 : Tag == "SAQ" ? 31 : 4);
    f.insert(f.end(), rest.begin(), rest.end());
  } else if (Table == "D_TAXON") {
    Tag = "TAH";
    // The first ten columns in table order, which must stay the order in which ParseDictionaryLine
    // names them.
    for (int i = 1; i <= 10; ++i) f.push_back(c(i));
  } else {
    Tag = "IVZ";
    // The inventories share one layout of nine fields: a blank one, the kind, the code, then what
    // each table has. The first must stay blank, since the import passes over an IVZ line where it
    // is filled. Table columns do not follow the order of the fields: for D_ZNIEFF, column 5 goes
    // before column 4.
    if (Table == "D_ZICO") f = {"", "ZICO", c(1), "", "", c(2), "", "", ""};
    else if (Table == "D_ZNIEFF") f = {"", "ZNIEFF", c(1), c(2), c(3), c(5), c(4), c(6), ""};
    else f = {"", Table.substr(2), c(1), c(3), c(4), c(2), "", "", ""};
  }
  return f;
}

bool Cancelled(IExchangeHost& Host) { return Host.CancelRequested(); }

}  // namespace

// Counts all the rows for the progress bar, adds the records to the writer table by table, and
// saves once at the very end, so a cancel or an error on the way returns before SaveToFile is
// reached. Errors raised inside the try become a Failed result; those raised while counting go to
// the caller.
TExchangeResult ExportDictionnaires(SqliteSession& Session, const String& Path, TDateTime Today, IExchangeHost& Host) {
  TExchangeWriter writer(KindDictionary, Path, Today);
  int total = 0;
  // The total counts rows alone, because walk makes one progress step per row; the 002 records
  // make none.
  auto count = [&](const String& Table) {
    SqliteStatement s = Session.Prepare("select count(*) from " + Table);
    if (s.Step()) total += int(s.ColumnInt64(0));
  };
  for (const char* t : OtherDictionaries) count(t);
  for (const TNomenclature& n : Nomenclatures) count(n.Table);
  Host.ProgressStart(total, String());

  // Hands each row of a table to AddRow and returns false as soon as a cancel is seen, the current
  // row having been added already. The callers must then return without saving.
  auto walk = [&](const String& Table, auto&& AddRow) {
    SqliteStatement rows = Session.Prepare("select * from " + Table);
    while (rows.Step()) {
      AddRow(rows);
      Host.ProgressStep();
      if (Cancelled(Host)) return false;
    }
    return true;
  };
  try {
    for (const char* table : OtherDictionaries) {
      // Asked before each table as well, since walk looks for a cancel only after a row and an
      // empty table has none.
      if (Cancelled(Host)) return {TExchangeResult::Cancelled, "Exportation annulée : aucun fichier n'a été écrit"_a};
      bool more = walk(table, [&](const SqliteStatement& row) {
        String tag;
        std::vector<String> fields = RowFields(table, row, tag);
        writer.AddRecord(tag, fields, String(table) + " " + ColumnAsText(row, 0));
      });
      if (!more) return {TExchangeResult::Cancelled, "Exportation annulée : aucun fichier n'a été écrit"_a};
    }
    for (const TNomenclature& n : Nomenclatures) {
      if (Cancelled(Host)) return {TExchangeResult::Cancelled, "Exportation annulée : aucun fichier n'a été écrit"_a};
      // Heads the 003 records of its nomenclature, and is written even when the table is empty.
      // The import skips it, because each 003 record repeats the name.
      writer.AddRecord("002", {n.Name, n.Table, "", "", "ZHI", "2002-1"});
      bool more = walk(n.Table, [&](const SqliteStatement& row) {
        String fourth, fifth;
        // Column indexes count from 0 here, so 2 is the third column. For EntreeSortie, a row with
        // both flags set gives "ES", one with only the second gives "S", and one with neither
        // leaves the field blank.
        switch (n.Extra) {
          case TNomenclature::None: break;
          case TNomenclature::Column3: fifth = ColumnAsText(row, 2); break;
          case TNomenclature::EntreeSortie:
            fifth = String(row.ColumnInt64(2) != 0 ? "E" : "") + (row.ColumnInt64(3) != 0 ? "S" : "");
            break;
          case TNomenclature::Columns3And4:
            fourth = ColumnAsText(row, 2);
            fifth = ColumnAsText(row, 3);
            break;
        }
        writer.AddRecord("003", {n.Name, ColumnAsText(row, 0), ColumnAsText(row, 1), fourth, fifth},
                         String(n.Table) + " " + ColumnAsText(row, 0));
      });
      if (!more) return {TExchangeResult::Cancelled, "Exportation annulée : aucun fichier n'a été écrit"_a};
    }
    // Inside the try, so that a file that cannot be written is reported as a failed export like
    // any other error.
    writer.SaveToFile(Path, Session.FileName());
  } catch (const Exception& E) {
    return {TExchangeResult::Failed, "Exportation impossible : "_a + E.Message};
  }
  return {TExchangeResult::Done, "Fin de l'exportation"};
}

namespace {

// One dictionary row to bring up to date: the key and the compared columns with their texts
// (booleans as "1" or "0").
struct TRowUpdate {
  // Table, KeyColumn and the column names in Values are pasted into the SQL text, so they must
  // come from the program's own names or from a word checked against them, as ParseDictionaryLine
  // does. Key and the value texts are bound as parameters.
  String Table;
  String KeyColumn;
  String Key;
  // Must hold at least one column, or the select built by Apply has no column list. Its order is
  // also that of the parameters in the update and the insert.
  std::vector<std::pair<String, String>> Values;
};

// Prepared statements and column kinds of the import, kept for the whole run.
class TDictionaryWriter {
 public:
  // Keeps a reference to the session and statements prepared on it, so the session must outlive
  // the writer.
  explicit TDictionaryWriter(SqliteSession& Session) : FSession(Session) {}

  // Looks the row up by its key, then does one of three things: nothing when all the values are
  // the same, an update of all the columns in Values when one differs, an insert when the key is
  // not found. Errors are left to the caller, which decides whether they concern one line or the
  // whole import.
  void Apply(const TRowUpdate& U) {
    String columns;
    for (const auto& v : U.Values) columns += (columns.empty() ? "" : ", ") + v.first;
    SqliteStatement& find = Statement("select " + columns + " from " + U.Table + " where " + U.KeyColumn + " = ?");
    // The statement is shared by all rows of the table, and SQLite refuses to bind parameters to
    // one that has been stepped and not reset, as an earlier row stopped by an error may leave it.
    find.Reset();
    BindValue(find, 1, U.Table, U.KeyColumn, U.Key);
    bool found = find.Step();
    if (found) {
      bool same = true;
      // Compared as text, stopping at the first difference. A number spelled otherwise than
      // ColumnAsText gives it therefore counts as a change and is written again.
      for (std::size_t i = 0; i < U.Values.size() && same; ++i)
        same = ColumnAsText(find, int(i)) == U.Values[i].second;
      // Comes after the comparison, because the row's columns can no longer be read once the
      // statement is reset, and before the update, so that no read of the table stays open while
      // it is written.
      find.Reset();
      if (same) return;
      String sets;
      for (const auto& v : U.Values) sets += (sets.empty() ? "" : ", ") + v.first + " = ?";
      SqliteStatement& update = Statement("update " + U.Table + " set " + sets + " where " + U.KeyColumn + " = ?");
      int i = 1;
      for (const auto& v : U.Values) BindValue(update, i++, U.Table, v.first, v.second);
      // The key takes the number after the last value. For D_COMMUNE the text is "update D_COMMUNE
      // set COM_LIB = ?, DEP_CODE = ? where COM_CODE = ?": values 1 and 2, key 3.
      BindValue(update, i, U.Table, U.KeyColumn, U.Key);
      update.Execute();
    } else {
      find.Reset();
      // One mark for the key, then one per value; the key is parameter 1 here, where the update
      // has it last.
      String marks = "?";
      for (std::size_t i = 0; i < U.Values.size(); ++i) marks += ", ?";
      SqliteStatement& insert =
          Statement("insert into " + U.Table + " (" + U.KeyColumn + ", " + columns + ") values (" + marks + ")");
      BindValue(insert, 1, U.Table, U.KeyColumn, U.Key);
      int i = 2;
      for (const auto& v : U.Values) BindValue(insert, i++, U.Table, v.first, v.second);
      insert.Execute();
    }
  }

 private:
  // Prepares each distinct SQL text once and returns the same statement afterwards. The reference
  // stays good while others are added, which Apply needs as it holds find while asking for the
  // update or the insert.
  SqliteStatement& Statement(const String& Sql) {
    auto it = FStatements.find(Sql);
    if (it == FStatements.end())
      it = FStatements.emplace(Sql, std::make_unique<SqliteStatement>(FSession.Prepare(Sql))).first;
    return *it->second;
  }

  // The first question about a table loads the kinds of all its columns. A column the table does
  // not list gets the enumeration's zero value, which is then kept like the others.
  TSqliteColumnKind Kind(const String& Table, const String& Column) {
    auto it = FKinds.find(Table + "." + Column);
    if (it != FKinds.end()) return it->second;
    for (const TSqliteColumnInfo& c : FSession.TableColumns(Table))
      FKinds[Table + "." + c.Name] = ColumnKindOf(c.DeclaredType);
    return FKinds[Table + "." + Column];
  }

  // Empty text is null; numbers are read with the decimal comma (EConvertError otherwise).
  void BindValue(SqliteStatement& S, int Index, const String& Table, const String& Column, const String& Text) {
    // This holds for the key too: "= NULL" is true for no row in SQLite, so a line with an empty
    // code finds nothing and goes on to the insert.
    if (Text.empty()) {
      S.BindNull(Index);
      return;
    }
    switch (Kind(Table, Column)) {
      case TSqliteColumnKind::Integer:
      // Whole numbers pass through a double as well: SQLite stores 12.0 as the integer 12 in a
      // column of integer affinity.
      case TSqliteColumnKind::Float: S.BindDouble(Index, StrToFloat(Text)); break;
      case TSqliteColumnKind::Boolean: S.BindInt64(Index, TexteVersBooleen(Text) ? 1 : 0); break;
      default: S.BindText(Index, Text); break;
    }
  }

  SqliteSession& FSession;
  std::map<String, std::unique_ptr<SqliteStatement>> FStatements;
  // Keyed by table and column joined with a dot, as in "D_COMMUNE.COM_LIB".
  std::map<String, TSqliteColumnKind> FKinds;
};

// Reads a flag and writes it back, so that the different spellings of one boolean give one text
// and Apply does not take a spelling for a change.
String B(const String& Text) { return BooleenVersTexte(TexteVersBooleen(Text)); }

// The update a line carries; false for a line that is no dictionary record.
bool ParseDictionaryLine(const String& Line, TRowUpdate& U) {
  // The separator is part of the tag, so a longer word starting with the same three letters does
  // not match.
  String tag = Line.substr(0, 4);
  TExchangeFields f(Line);
  if (tag == "COM|") {
    String code = f.Next(), label = f.Next();
    // The department is the start of the commune's code: three characters when it begins with 97
    // (overseas: "97105" gives "971"), two otherwise ("01004" gives "01", "2A004" gives "2A").
    String dep = code.substr(0, 2) == "97" ? code.substr(0, 3) : code.substr(0, 2);
    U = {"D_COMMUNE", "COM_CODE", code, {{"COM_LIB", label}, {"DEP_CODE", dep}}};
  } else if (tag == "DEP|") {
    String code = f.Next();
    f.Next();
    String label = f.Next(), region = f.Next();
    U = {"D_DEPARTEMENT", "DEP_CODE", code, {{"DEP_LIB", label}, {"REG_CODE", region}}};
  } else if (tag == "RGN|") {
    String code = f.Next();
    f.Next();
    U = {"D_REGION", "REG_CODE", code, {{"REG_LIB", f.Next()}}};
  } else if (tag == "SAQ|" || tag == "ZOH|") {
    // The fields after the label are left unread.
    String code = f.Next(), label = f.Next();
    if (tag == "SAQ|") U = {"D_ENT_HYDRO", "ENT_HYDRO_CODE", code, {{"ENT_HYDRO_LIB", label}}};
    else U = {"D_ZONE_HYDRO", "ZONE_HYDRO_CODE", code, {{"ZONE_HYDRO_LIB", label}}};
  } else if (tag == "TAH|") {
    String v[10];
    // Each Next() moves on by one field, so all ten are read in order before they are given their
    // columns.
    for (String& s : v) s = f.Next();
    U = {"D_TAXON", "TAXON_CODE", v[0],
         {{"TAXON_LATIN", v[1]}, {"TAXON_FR", v[2]}, {"TAXON_CLAS_ORDRE", v[3]}, {"TAXON_FAMILLE", v[4]},
          {"TAXON_THEME", v[5]}, {"TAXON_OISEAUX", B(v[6])}, {"TAXON_ANNEXE_2", B(v[7])},
          {"TAXON_ANNEXE_4", B(v[8])}, {"TAXON_PRIORITAIRE", B(v[9])}}};
  } else if (tag == "IVZ|") {
    String v[9];
    for (String& s : v) s = f.Next();
    if (!v[0].empty()) return false;
    // The kind chooses the table. It becomes part of a table name only after being compared with
    // RAMSAR, ZPS and PSIC; any other word makes the line no dictionary record.
    if (v[1] == "ZICO") U = {"D_ZICO", "INV_NATIONAL", v[2], {{"INV_LIB_ZICO", v[5]}}};
    else if (v[1] == "ZNIEFF")
      U = {"D_ZNIEFF", "INV_NATIONAL", v[2],
           {{"INV_REG", v[3]}, {"REG_CODE", v[4]}, {"INV_LIB_ZNIEFF", v[5]}, {"INV_TYPE_ZNIEFF", v[6]},
            {"INV_GEN_ZNIEFF", v[7]}}};
    else if (v[1] == "RAMSAR" || v[1] == "ZPS" || v[1] == "PSIC")
      U = {"D_" + v[1], v[1] == "RAMSAR" ? "INV_EUROP" : "INV_NATIONAL", v[2],
           {{"INV_REG", v[3]}, {"REG_CODE", v[4]}, {"INV_LIB", v[5]}}};
    else return false;
  } else if (tag == "003|") {
    String name = f.Next(), code = f.Next(), label = f.Next();
    String fourth = f.Next(), fifth = f.Next();
    const TNomenclature* n = nullptr;
    // The names in the table are all different, so at most one matches.
    for (const TNomenclature& m : Nomenclatures)
      if (name == m.Name) n = &m;
    if (!n) return false;
    U.Table = n->Table;
    U.Key = code;
    U.Values.clear();
    // The nomenclatures' code and label columns, and their third values, by table.
    static const std::map<String, std::vector<String>> Columns = {
        {"D_TYPE_ACTIONS", {"ACTION_CODE", "ACTION_LIB"}}, {"D_SDAGE", {"TSD_CODE", "TSD_LIB"}},
        {"D_INT_FONCT", {"IFZ_CODE", "IFZ_LIB", "IFZ_TYPE"}}, {"D_CORINE_BIO", {"TCB_CODE", "TCB_LIB", "TCB_RANG"}},
        {"D_TYPO_PHY", {"TPC_CODE", "TPC_LIB"}}, {"D_RYTHME_ES", {"RES_CODE", "RES_LIB"}},
        {"D_TYPE_ES", {"TYPE_ES_CODE", "TYPE_ES_LIB"}}, {"D_CONNEXION", {"CONNEXION_CODE", "CONNEXION_LIB"}},
        {"D_SYS_ALT", {"SYS_ALT_CODE", "SYS_ALT_LIB"}}, {"D_FREQ_SUB", {"FREQ_SUB_CODE", "FREQ_SUB_LIB"}},
        {"D_ETE_SUB", {"ETE_SUB_CODE", "ETE_SUB_LIB"}}, {"D_HABITAT", {"HABITAT_CODE", "HABITAT_LIB"}},
        {"D_ACT_HUM", {"ACT_HUM_CODE", "ACT_HUM_LIB"}}, {"D_FACT_INF", {"FAI_CODE", "FAI_LIB"}},
        {"D_VAL_SE", {"VAL_SE_CODE", "VAL_SE_LIB"}}, {"D_STATUT_FONC", {"SFO_CODE", "SFO_LIB"}},
        {"D_MES_PROT_EN", {"MEN_CODE", "MEN_LIB", "MEN_TYPE"}}, {"D_INST_CF", {"ICF_CODE", "ICF_LIB"}},
        {"D_DEL_CARTO", {"DEL_CARTO_CODE", "DEL_CARTO_LIB"}}, {"D_DIAG_HYD", {"DIAG_HYD_CODE", "DIAG_HYD_LIB"}},
        {"D_DIAG_PAT", {"DIAG_PAT_CODE", "DIAG_PAT_LIB"}}};
    // at() throws for a table without an entry, so a nomenclature added to Nomenclatures needs its
    // columns listed here too.
    const std::vector<String>& c = Columns.at(n->Table);
    U.KeyColumn = c[0];
    U.Values.push_back({c[1], label});
    // A third name is listed only for the tables marked Column3, whose value the export puts in
    // the fifth field.
    if (c.size() > 2) U.Values.push_back({c[2], fifth});
    if (n->Extra == TNomenclature::EntreeSortie) {
      // The flags come from what follows the label, whichever field holds them.
      String rest = fourth + "|" + fifth + "|" + f.Next();
      // Only capitals count: "ES" sets both flags, "S" the second alone, and neither letter clears
      // both. The bars that join the fields cannot be taken for a letter.
      U.Values.push_back({"TYPE_ES_FLGENTREE", BooleenVersTexte(rest.find('E') != String::npos)});
      U.Values.push_back({"TYPE_ES_FLGSORTIE", BooleenVersTexte(rest.find('S') != String::npos)});
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Reads and checks the whole file before touching the base, then applies its lines in one
// transaction, writes the error log and picks the result. A failure that undid everything is told
// first, then a cancel, then refused lines.
TExchangeResult ImportDictionnaires(SqliteSession& Session, const String& Path, IExchangeHost& Host) {
  std::vector<String> lines;
  try {
    lines = SplitLines(ReadFileBytes(Path));
  } catch (const Exception& E) {
    return {TExchangeResult::Failed, E.Message};
  }
  if (lines.empty()) return {TExchangeResult::Refused, "Le fichier est vide : rien n'a été importé"_a};
  if (!TrailerMatches(lines, KindDictionary)) return {TExchangeResult::Refused, "Nombre de trame erroné"_a};
  // Lines are numbered from 1 here; 0 means that none has a control character.
  if (std::size_t line = FirstLineWithControlCharacter(lines); line > 0)
    return {TExchangeResult::Refused, ControlCharacterRefusal(lines, line)};

  Host.ProgressStart(int(lines.size()), String());
  std::vector<String> log;
  // An error that belongs to no line, such as a failed commit, is logged without the line's text.
  auto logLine = [&log](const String& Line, const Exception& E) {
    log.push_back((Line.empty() ? String() : "Trame : " + Line + " ") + "Erreur : " + E.Message);
  };
  bool cancelled = false;
  String failure;  // what ended the run, all its rows undone
  // Filled only while Apply runs, so that the outer catch can tell a failure on a line from one
  // outside any line.
  String current;  // the line being written
  try {
    TDictionaryWriter writer(Session);
    // One transaction for speed; a refused row fails its own statement only, and a cancel
    // keeps the rows already written, as row-by-row writing would. A failure that ends the
    // import (a full disk) undoes every row.
    SqliteTransaction transaction(Session);
    for (const String& line : lines) {
      // Leaves the loop rather than the function, so that the commit below still runs and keeps
      // the rows written so far.
      if (Host.CancelRequested()) {
        cancelled = true;
        break;
      }
      String tag = line.substr(0, 4);
      TRowUpdate update;
      if (IsHeaderStart(tag) || tag == "002|") {
        Host.ProgressStep();
      } else if (ParseDictionaryLine(line, update)) {
        current = line;
        try {
          writer.Apply(update);
        } catch (const Exception& E) {
          // Rethrown to the outer catch, which skips the commit. Any other error is logged against
          // its line and the loop goes on with the next.
          if (EndsTheImport(Session, E)) throw;
          logLine(line, E);
        }
        // Without this, a commit that fails would be logged against the last line written.
        current.clear();
        Host.ProgressStep();
      }
    }
    transaction.Commit();
  } catch (const Exception& E) {
    // The transaction could not start or commit, or the engine ended it: the transaction's end
    // rolls back what it still holds.
    failure = E.Message;
    logLine(current, E);
  }
  // Done once the transaction is over and in a try of its own, so that a log that cannot be
  // written does not undo rows already committed.
  try {
    WriteErrorLog(Path, log);
  } catch (const Exception& E) {
    log.push_back(E.Message);
    if (!failure.empty()) failure += "\r\n" + E.Message;
  }
  if (!failure.empty())
    return {TExchangeResult::Failed, "L'importation a échoué : "_a + failure +
                                         "\r\nAucune ligne n'a été enregistrée, les dictionnaires sont restés dans "
                                         "leur état de départ."_a};
  // Comes before the refused lines, so after a cancel the message does not count them.
  if (cancelled) return {TExchangeResult::Cancelled, "Importation annulée : les lignes déjà lues ont été enregistrées"_a};
  if (!log.empty())
    return {TExchangeResult::Failed, IntToStr(static_cast<long long>(log.size())) +
                                         " ligne(s) refusée(s), répertoriée(s) dans le fichier erreur.log"_a};
  return {TExchangeResult::Done, "Fin de l'importation"};
}

}  // namespace Exchange
