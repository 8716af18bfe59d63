// This file implements the inventory transfers: the export (one ZHI, PNZ and VAZ record per
// wetland, then one record per row of its 31 exported detail tables, written at the end) and the
// all-or-nothing import (main records first, sorted, then the detail records in file order).
#include "InventoryExchange.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "ExchangeFile.h"
#include "ExchangeRows.h"
#include "FloatFormat.h"
#include "ImportedRows.h"
#include "OsPort.h"
#include "ReferencesKept.h"
#include "SqliteSession.h"
#include "SqliteStatement.h"
#include "SqlTokens.h"
#include "StrUtils.h"
#include "TextOrder.h"
#include "WorkFile.h"

namespace Exchange {

namespace {

// A detail record: its tag, its table and its fields, each a column name or "#k" for the k-th
// column of the table (the format fixes some fields by position); and the fields that identify its
// row among the wetland's, those of the table's unique key (none for the tables whose rows carry no
// code: other names, history, water measures, orientations, whose rows are placed in the file's
// order, TImportedRows::PlanInOrder).
struct TDetailRecord {
  const char* Tag;
  const char* Table;
  std::vector<const char*> Fields;
  std::vector<std::size_t> Key;
};

// In the order the records follow the wetland's ZHI, PNZ and VAZ records.
const TDetailRecord DetailRecords[] = {
    {"AZH", "T_ALIAS", {"ZH_CODE", "ALIAS_LIB"}, {}},
    {"HFZ", "T_HISTORIQUE", {"ZH_CODE", "HISTO_DATE", "HISTO_ORGANISME", "HISTO_AUTEUR", "ACTION_CODE"}, {}},
    {"RBZ", "T_REF_BIBLIO", {"ZH_CODE", "REF_TITRE", "REF_AUTEUR", "REF_ANNEE"}, {0, 1, 2, 3}},
    {"IZH", "T_IGN", {"ZH_CODE", "CARTE_IGN_CODE", "CARTE_IGN_NOM", "CARTE_IGN_SERIE", "CARTE_IGN_ECHELLE"}, {0, 1}},
    {"CDZ", "T_DEL_CARTO_ZH", {"ZH_CODE", "DEL_CARTO_CODE"}, {0, 1}},
    {"CMZ", "T_COMMUNE_ZH", {"ZH_CODE", "COM_CODE"}, {0, 1}},
    {"EHZ", "T_SYS_AQUI_ZH", {"ZH_CODE", "ENT_HYDRO_CODE"}, {0, 1}},
    {"BHZ", "T_ZONE_HYDRO_ZH", {"ZH_CODE", "ZONE_HYDRO_CODE"}, {0, 1}},
    {"SDZ", "T_SDAGE_ZH", {"ZH_CODE", "TSD_CODE", "SDZ_TYPO"}, {0, 1, 2}},
    {"CBZ", "T_CORINE_BIO_ZH", {"ZH_CODE", "TCB_CODE", "TCB_FLG"}, {0, 1}},
    {"PCZ", "T_TYPO_PHY_ZH", {"ZH_CODE", "TPC_CODE"}, {0, 1}},
    {"SEZ", "T_SORTIE_EAU_ZH", {"ZH_CODE", "RES_CODE", "TYPE_ES_CODE"}, {0, 1, 2}},
    {"EEZ", "T_ENT_EAU_ZH", {"ZH_CODE", "RES_CODE", "TYPE_ES_CODE"}, {0, 1, 2}},
    {"FHZ", "T_FONCT_HYDRO_ZH", {"ZH_CODE", "IFZ_CODE", "FHZ_RANG"}, {0, 1}},
    {"QUZ", "T_QUALITE_EAU_ZH", {"ZH_CODE", "#2", "#3"}, {}},
    {"IVZ", "T_INVENTAIRE", {}, {0, 2, 3}},  // fields made by InventoryFields, columns InventoryColumns
    {"AOZ", "T_OISEAUX_ZH", {"ZH_CODE", "#2"}, {0, 1}},
    {"EVH", "T_ESP_VEG_ZH", {"ZH_CODE", "#2"}, {0, 1}},
    {"EAH", "T_ESP_ANI_ZH", {"ZH_CODE", "#2"}, {0, 1}},
    {"HAZ", "T_HABITAT_ZH", {"ZH_CODE", "HABITAT_CODE"}, {0, 1}},
    {"AAZ", "T_ACT_HUM_ZH2", {"ZH_CODE", "#2", "#3", "#4"}, {0, 1}},
    {"ASZ", "T_ACT_HUM_ZH", {"ZH_CODE", "ACT_HUM_CODE", "ACT_HUM_ZH_ORDRE", "ACT_HUM_ZH_REM"}, {0, 1}},
    {"FBZ", "T_FONCT_BIO_ZH", {"ZH_CODE", "IFZ_CODE", "FBZ_ORDRE", "FBZ_REM"}, {0, 1}},
    {"FAZ", "T_FACT_INF_ZH1", {"ZH_CODE", "FAI_CODE", "FSZ_ORDRE"}, {0, 1}},
    {"FSZ", "T_FACT_INF_ZH2", {"ZH_CODE", "FAI_CODE", "FSZ_ORDRE"}, {0, 1}},
    {"VSZ", "T_VAL_SE_ZH", {"ZH_CODE", "VAL_SE_CODE", "VSZ_ORDRE", "VSZ_REM"}, {0, 1}},
    {"SFZ", "T_STATUT_FONC_ZH", {"ZH_CODE", "SFO_CODE", "SFZ_ORDRE", "SFZ_REM"}, {0, 1}},
    {"MEZ", "T_MES_PROT_ZH", {"ZH_CODE", "MEN_CODE", "MEN_ORDRE", "MEZ_REM"}, {0, 1}},
    {"MMA", "T_MES_PROT_MA", {"ZH_CODE", "MEN_CODE", "MMA_CODE", "MMA_REM"}, {0, 1}},
    {"ICZ", "T_INST_CF_ZH", {"ZH_CODE", "ICF_CODE", "ICZ_DATE", "ICZ_DUREE", "ICZ_REM"}, {0, 1}},
    {"ORZ", "T_ORIENT_ZH", {"ZH_CODE", "ORZ_RANG", "ORZ_RECOM", "ORZ_MODAL"}, {}},
};

// The fields of the records taken from T_ZONE_HUMIDE, in their order.
const std::vector<String> ZhiNames = {
    "ZH_CODE",       "ZH_NOM",       "ZH_STATUT",   "ZH_TYPE",      "ZH_FILIATION", "ZH_NOM_ENVELOPPE",
    "ZH_CARTE",      "ZH_MENACE",    "ZH_DESC_PAYS", "ZH_DESC_PAYS_AUTOUR", "ZH_ALTITUDE", "ZH_SYS_ALT",
    "ZH_SUPERFICIE", "ZH_PRECISION", "ZH_LONGUEUR", "ZH_CONNEXION", "ZH_FLGCANAUX", "ZH_FLGOUVRAGE",
    "ZH_FLGMESURE",  "ZH_ETENDUE",   "ZH_FREQUENCE", "ZH_COMMENTAIRE"};
const std::vector<String> PnzNames = {"ZH_CODE",       "ZH_NBR_VEG",  "ZH_INF_VEG", "ZH_NBR_2_4",
                                      "ZH_NBR_OISEAU", "ZH_INF_ANIM", "ZH_NBR_HAB", "ZH_INF_HAB"};
const std::vector<String> VazNames = {"ZH_CODE",           "ZH_DIAG_PAT",  "ZH_DIAG_PAT_REM", "ZH_DIAG_HYDRO",
                                      "ZH_DIAG_HYDRO_REM", "ZH_FONCT_VAL", "ZH_MENACE"};

// A statement prepared once for the run, with its columns found by name.
class TRowReader {
 public:
  explicit TRowReader(SqliteStatement Statement) : FStatement(std::move(Statement)) {
    for (int i = 0; i < FStatement.ColumnCount(); ++i) FNames.push_back(UpperCase(FStatement.ColumnName(i)));
  }
  SqliteStatement& Statement() { return FStatement; }

  // The index of a column name or "#k"; EDatabaseError when the table has no such column.
  int IndexOf(const String& Field) const {
    if (!Field.empty() && Field[0] == '#') return StrToInt(Field.substr(1)) - 1;
    for (std::size_t i = 0; i < FNames.size(); ++i)
      if (FNames[i] == Field) return int(i);
    throw EDatabaseError("Colonne " + Field + " introuvable dans " + FStatement.Sql());
  }
  String Text(const String& Field) const { return ColumnAsText(FStatement, IndexOf(Field)); }
  bool IsNull(const String& Field) const { return FStatement.ColumnIsNull(IndexOf(Field)); }
  double Number(const String& Field) const { return IsNull(Field) ? 0.0 : FStatement.ColumnDouble(IndexOf(Field)); }

 private:
  SqliteStatement FStatement;
  std::vector<String> FNames;
};

std::vector<String> NamesOf(const std::vector<const char*>& Fields) { return {Fields.begin(), Fields.end()}; }

// The statement reading a wetland's rows of a detail table (its code the first parameter), a record
// each: the rows the same in every column once (DISTINCT), but the other names. The rows of a table
// without a key come in rowid order, that of the file they were imported from, whatever index SQLite
// reads them through: an operator's (T_ALIAS (ZH_CODE, ALIAS_LIB)) would give them sorted by its
// columns. Of equal rows the first is written, in its place: grouped by every column, an operator's
// too, as DISTINCT compares them (in the column's collation, nulls alike).
SqliteStatement DetailRows(SqliteSession& Session, const TDetailRecord& Record) {
  const String table = Record.Table;
  if (!Record.Key.empty()) return Session.Prepare("select distinct * from " + table + " where ZH_CODE = ?");
  if (table == "T_ALIAS") return Session.PrepareNative("SELECT * FROM T_ALIAS WHERE ZH_CODE = ?1 ORDER BY rowid");
  String columns;
  for (const TSqliteColumnInfo& column : Session.TableColumns(table))
    columns += (columns.empty() ? "" : ", ") + QuoteSql(column.Name);
  return Session.PrepareNative("SELECT * FROM " + table + " WHERE rowid IN (SELECT min(rowid) FROM " + table +
                               " WHERE ZH_CODE = ?1 GROUP BY " + columns + ") ORDER BY rowid");
}

// The IVZ record of a row of T_INVENTAIRE: the kind and generation come from INV_TYPE.
std::vector<String> InventoryFields(const TRowReader& Row, const String& Code) {
  String kind, generation, type = Trim(Row.Text("INV_TYPE"));
  int value = 0;
  if (!TryStrToInt(type, value))
    throw EConvertError("zone humide " + Code + ", table T_INVENTAIRE, champ INV_TYPE : '" + type +
                        "' n'est pas un nombre entier");
  switch (value) {
    case 1: kind = "ZNIEFF"; generation = "1"; break;
    case 2: kind = "ZNIEFF"; generation = "2"; break;
    case 3: kind = "ZICO"; break;
    case 4: kind = "RAMSAR"; break;
    case 5: kind = "PSIC"; break;
    case 6: kind = "ZPS"; break;
    default: break;
  }
  return {Row.Text("ZH_CODE"), kind, Row.Text("INV_CODE"), "", "", Row.Text("INV_LIB"), generation, generation,
          Row.Text("INV_COUV")};
}

const String CancelledExportText = "Exportation annulée : le fichier n'a pas été écrit"_a;

}  // namespace

TExchangeResult ExportInventaire(SqliteSession& Session, const String& FirstCode, const String& LastCode,
                                 const String& Path, TDateTime Today, IExchangeHost& Host) {
  String folder = FolderOf(Path);
  if (Path.empty() || (!folder.empty() && !OsPort::DirectoryExists(folder)))
    return {TExchangeResult::Refused, "Le chemin " + Path + " n'est pas valide\r\nVeuillez recommencer !"};
  if (!FirstCode.empty() && !LastCode.empty() && FirstCode > LastCode)
    return {TExchangeResult::Refused, "La zone humide de début doit être inférieure à celle de fin"_a};

  try {
    // The range is bound, never pasted: a code is the operator's text.
    String where = " where 1 = 1";
    if (!FirstCode.empty()) where += " and ZH_CODE >= ?";
    if (!LastCode.empty()) where += " and ZH_CODE <= ?";
    auto bindRange = [&](SqliteStatement& S) {
      int i = 1;
      if (!FirstCode.empty()) S.BindText(i++, FirstCode);
      if (!LastCode.empty()) S.BindText(i++, LastCode);
    };
    SqliteStatement count = Session.Prepare("select count(*) from T_ZONE_HUMIDE" + where);
    bindRange(count);
    int total = count.Step() ? int(count.ColumnInt64(0)) : 0;
    Host.ProgressStart(total, String());

    TRowReader wetlands(Session.Prepare("select * from T_ZONE_HUMIDE" + where + " order by ZH_CODE"));
    bindRange(wetlands.Statement());
    std::vector<std::unique_ptr<TRowReader>> details;
    for (const TDetailRecord& d : DetailRecords) details.push_back(std::make_unique<TRowReader>(DetailRows(Session, d)));

    TExchangeWriter writer(KindInventory, Path, Today);
    const std::vector<String> ivzNames = {"ZH_CODE", "INV_TYPE", "INV_CODE", "", "", "INV_LIB", "INV_TYPE", "INV_TYPE",
                                          "INV_COUV"};

    while (wetlands.Statement().Step()) {
      if (Host.CancelRequested()) return {TExchangeResult::Cancelled, CancelledExportText};
      const TRowReader& w = wetlands;
      String code = w.Text("ZH_CODE");
      String context = "Zone humide " + code;

      std::vector<String> zhi;
      for (const String& name : ZhiNames) {
        if (name == "ZH_STATUT") zhi.push_back(w.Text(name) == "A" ? "Active" : "Gelé"_a);
        else if (name == "ZH_ALTITUDE") zhi.push_back(NombreVersTexte(Arrondi(w.Number(name), 0)));
        else if (name == "ZH_SUPERFICIE") zhi.push_back(NombreVersTexte(Arrondi(w.Number(name), 4)));
        else if (name == "ZH_LONGUEUR") zhi.push_back(NombreVersTexte(Arrondi(w.Number(name), 3)));
        else zhi.push_back(w.Text(name));
      }
      writer.AddRecord("ZHI", zhi, context, ZhiNames);
      for (const auto& [tag, names] : {std::pair<const char*, const std::vector<String>*>{"PNZ", &PnzNames},
                                       std::pair<const char*, const std::vector<String>*>{"VAZ", &VazNames}}) {
        std::vector<String> fields;
        for (const String& name : *names) fields.push_back(w.Text(name));
        writer.AddRecord(tag, fields, context, *names);
      }

      for (std::size_t t = 0; t < details.size(); ++t) {
        const TDetailRecord& d = DetailRecords[t];
        TRowReader& rows = *details[t];
        rows.Statement().Reset();
        rows.Statement().BindText(1, code);
        String where = context + ", table " + d.Table;
        while (rows.Statement().Step()) {
          if (d.Fields.empty()) {
            writer.AddRecord(d.Tag, InventoryFields(rows, code), where, ivzNames);
          } else {
            std::vector<String> fields;
            for (const char* f : d.Fields) fields.push_back(rows.Text(f));
            writer.AddRecord(d.Tag, fields, where, NamesOf(d.Fields));
          }
          if (Host.CancelRequested()) return {TExchangeResult::Cancelled, CancelledExportText};
        }
      }
      Host.ProgressStep();
    }
    writer.SaveToFile(Path, Session.FileName());
  } catch (const EExchangeValue& E) {
    return {TExchangeResult::Refused, "Exportation refusée, aucun fichier n'a été écrit : "_a + E.Message};
  } catch (const Exception& E) {
    return {TExchangeResult::Failed, "Exportation impossible, aucun fichier n'a été écrit : "_a + E.Message};
  }
  return {TExchangeResult::Done, "Fin de l'exportation"};
}

namespace {

// The columns of T_ZONE_HUMIDE that the ZHI, PNZ and VAZ records give, each once.
std::vector<String> MainColumns() {
  std::vector<String> columns;
  for (const std::vector<String>* names : {&ZhiNames, &PnzNames, &VazNames})
    for (const String& name : *names)
      if (std::find(columns.begin(), columns.end(), name) == columns.end()) columns.push_back(name);
  return columns;
}

// The columns of T_INVENTAIRE an IVZ record gives, in the order Inventory puts its values.
const std::vector<String> InventoryColumns = {"ZH_CODE", "INV_TYPE_ZNIEFF", "INV_TYPE", "INV_CODE", "INV_LIB",
                                              "INV_COUV"};

// Compares wetland codes as the base does (ZH_CODE's collation): in small letters a code names the
// same wetland.
struct TCodeOrder {
  bool operator()(const String& A, const String& B) const { return AnsiCompareText(A, B) < 0; }
};

// The value conversions of an import run, and its writes. A wetland's main row is made from its
// ZHI, PNZ and VAZ records, and written once they are all read, before any detail row; the detail
// records are written in the file's order, those of the tables without a key once they are all
// read, a wetland at a time, so that the base holds them in the file's order; then the detail rows
// of the wetlands the file gives that it no longer holds are deleted. Every row goes through
// TImportedRows, so that what the file holds as the base has it is not written at all: the base,
// its triggers and an operator's among them, see the changes the import brings and no others.
class TInventoryWriter {
 public:
  // What to do with a row refused: given the record that gave it and the base's error. A failure
  // that ends the import (EndsTheImport) goes on up instead.
  using TRefused = std::function<void(const String& Record, const Exception& E)>;

  explicit TInventoryWriter(SqliteSession& Session) : FSession(Session) {}

  static bool IsMainRecord(const String& Record) {
    return Record.compare(0, 4, "ZHI|") == 0 || Record.compare(0, 4, "PNZ|") == 0 ||
           Record.compare(0, 4, "VAZ|") == 0;
  }

  // Reads a ZHI, PNZ or VAZ record into its wetland's main row, which WriteMainRows writes; raises on
  // a value that does not convert, or a PNZ or VAZ record of a wetland neither the file nor the base
  // holds.
  void ReadMain(const String& Record) {
    TExchangeFields f(Record, true);
    if (Record.compare(0, 4, "ZHI|") == 0) return MainRecord(Record, f);
    UpdateMain(Record.compare(0, 4, "PNZ|") == 0 ? PnzNames : VazNames, Record, f);
  }

  // Writes the main rows read, in the order of their codes. False when the operator asked to stop
  // before they were all written.
  bool WriteMainRows(IExchangeHost& Host, const TRefused& Refused) {
    if (!FMainRows) FMainRows = std::make_unique<TImportedRows>(FSession, "T_ZONE_HUMIDE", FMainColumns,
                                                                std::vector<std::size_t>{0});
    for (const auto& [code, row] : FMain) {
      if (Host.CancelRequested()) return false;
      FWriting = row.Record;
      try {
        FMainRows->Write(row.Values);
      } catch (const Exception& E) {
        if (EndsTheImport(FSession, E)) throw;
        Refused(row.Record, E);
      }
      FWriting.clear();
    }
    return true;
  }

  // Writes the row of a detail record; raises on a refused row or a value that does not convert.
  // A detail record whose identifying fields are not all given is left out, as the format's
  // readers do: the result is then the name of its first empty one, and empty when the row was
  // written.
  String ApplyDetail(const String& Record) {
    FGuess.clear();
    TExchangeFields f(Record, true);
    if (Record.compare(0, 4, "IVZ|") == 0) return Inventory(f);
    for (std::size_t k = 0; k < std::size(DetailRecords); ++k) {
      const TDetailRecord& d = DetailRecords[k];
      if (Record.size() >= 4 && Record.compare(0, 3, d.Tag) == 0 && Record[3] == '|') return Detail(k, Record, f);
    }
    // Tags in small letters ("zhi|" too) pass the record-start tests but have no parser.
    throw EExchangeValue("enregistrement inconnu \"" + Record.substr(0, 4) + "\"");
  }

  // What the last record applied stored on a guess, for the log: empty when nothing was guessed.
  const String& Guess() const { return FGuess; }

  // Writes the rows of the tables without a key that the detail records gave, a wetland at a time,
  // in the file's order (TImportedRows::PlanInOrder). A row refused names its record. False when the
  // operator asked to stop before they were all written.
  bool WriteRowsInFileOrder(IExchangeHost& Host, const TRefused& Refused) {
    std::size_t unwritten = 0;
    for (TDetailTable& table : FDetails) {
      // Both in the order of the codes: a wetland given whole is found walking its main records.
      auto replaced = FReplaced.begin();
      for (const auto& [code, rows] : table.InFileOrder) {
        while (replaced != FReplaced.end() && TCodeOrder()(replaced->first, code)) ++replaced;
        const bool whole = replaced != FReplaced.end() && !TCodeOrder()(code, replaced->first);
        std::vector<TRowWrite> writes;
        FWriting = rows.Records.front();
        try {
          writes = table.Rows->PlanInOrder(rows.Values, whole);
        } catch (const Exception& E) {
          if (EndsTheImport(FSession, E)) throw;
          Refused(FWriting, E);
        }
        // The stop is asked before each wetland whose rows are written, and every 64 that are not:
        // asking lets the dialog's messages run, as it does after each record already.
        if ((!writes.empty() || ++unwritten % 64 == 0) && Host.CancelRequested()) return false;
        for (const TRowWrite& write : writes) {
          FWriting = rows.Records[write.Row];
          try {
            table.Rows->WriteRow(write, rows.Values[write.Row]);
          } catch (const Exception& E) {
            if (EndsTheImport(FSession, E)) throw;
            Refused(FWriting, E);
          }
        }
        FWriting.clear();
      }
    }
    return true;
  }

  // Deletes the detail rows of the wetlands whose main records the file gives that no detail record
  // gave again. A row refused names its wetland's main record, once per wetland. The rows are
  // listed table by table, one statement for all the wetlands, as a statement per table and wetland
  // made the import several times slower than writing its rows.
  void DeleteDetailsNotInFile(const TRefused& Refused) {
    if (FReplaced.empty()) return;
    // The codes are keyed in the columns' collation, so that each table's rows are found through
    // its key instead of one built for the look-up.
    FSession.ExecuteScript(
        "DROP TABLE IF EXISTS temp.IMPORT_ZH_CODE;"
        "CREATE TEMP TABLE IMPORT_ZH_CODE (ZH_CODE TEXT COLLATE VELBOR PRIMARY KEY)");
    {
      SqliteStatement insert = FSession.PrepareNative("INSERT OR IGNORE INTO temp.IMPORT_ZH_CODE VALUES (?)");
      for (const auto& [code, record] : FReplaced) {
        insert.Reset();
        insert.BindText(1, code);
        insert.Execute();
      }
    }
    std::set<String, TCodeOrder> refused;
    for (std::size_t k = 0; k < std::size(DetailRecords); ++k) {
      TImportedRows& rows = DetailRows(k);
      for (const auto& [rowId, code] : rows.NotKept("IMPORT_ZH_CODE")) {
        if (refused.count(code) != 0) continue;
        auto replaced = FReplaced.find(code);
        FWriting = replaced != FReplaced.end() ? replaced->second : String();
        try {
          rows.Delete(rowId);
        } catch (const Exception& E) {
          if (EndsTheImport(FSession, E)) throw;
          refused.insert(code);
          Refused(FWriting, E);
        }
        FWriting.clear();
      }
    }
    FSession.ExecuteScript("DROP TABLE temp.IMPORT_ZH_CODE");
  }

  // The record whose row was being written when a failure ended the import; empty between rows.
  const String& Writing() const { return FWriting; }

  // Drops the prepared statements (before a rollback or a copy over the database).
  void Clear() {
    FStatements.clear();
    FMainRows.reset();
    FDetails.clear();
  }

 private:
  // A main row as the records read so far make it, with the record named when it is refused.
  struct TMainRow {
    String Record;
    std::vector<Variant> Values;  // by place in FMainColumns; unassigned: the base's value kept
  };

  // The rows of one wetland the file gives for a table without a key, in the file's order.
  struct TRowsOfWetland {
    std::vector<String> Records;
    std::vector<std::vector<Variant>> Values;
  };

  // A detail table's rows with the kind of value each of its columns takes.
  struct TDetailTable {
    std::unique_ptr<TImportedRows> Rows;
    std::vector<TSqliteColumnKind> Kinds;
    std::vector<String> Columns;  // the columns the record's fields go to
    std::map<String, TRowsOfWetland, TCodeOrder> InFileOrder;  // of a table without a key, by code
  };

  std::size_t MainIndex(const String& Name) const {
    return std::size_t(std::find(FMainColumns.begin(), FMainColumns.end(), Name) - FMainColumns.begin());
  }

  // A ZHI record gives the wetland's whole main row: the counts, notes and diagnoses are empty
  // unless its PNZ and VAZ records give them. A second ZHI record of the same code replaces the
  // first.
  void MainRecord(const String& Record, TExchangeFields& F) {
    std::vector<String> v(ZhiNames.size());
    for (String& value : v) value = F.Next();
    const String& code = v[0];
    if (code.empty()) throw EExchangeValue("zone humide sans code");
    TMainRow row{Record, std::vector<Variant>(FMainColumns.size(), Variant::Null())};
    for (std::size_t i = 0; i < ZhiNames.size(); ++i) {
      const String& name = ZhiNames[i];
      Variant& value = row.Values[MainIndex(name)];
      if (name == "ZH_STATUT") value = Variant(v[i] == "Active" ? "A" : "G");
      else if (name == "ZH_ALTITUDE") value = Rounded(v[i], 0);
      else if (name == "ZH_SUPERFICIE") value = Rounded(v[i], 4);
      else if (name == "ZH_LONGUEUR") value = Rounded(v[i], 3);
      else value = ValueOf(KindOf("T_ZONE_HUMIDE", name), v[i]);
    }
    FMain.erase(code);
    FMain.emplace(code, std::move(row));
    FReplaced.erase(code);
    FReplaced.emplace(code, Record);
  }

  // PNZ and VAZ give part of the main row; VAZ keeps the two diagnostics when empty. Of a wetland
  // whose main record the file does not give, they change the base's row in those columns.
  void UpdateMain(const std::vector<String>& Names, const String& Record, TExchangeFields& F) {
    String code = F.Next();
    std::vector<String> v(Names.size() - 1);
    for (String& value : v) value = F.Next();
    auto it = FMain.find(code);
    if (it == FMain.end()) {
      SqliteStatement& s = Statement("select ZH_CODE from T_ZONE_HUMIDE where ZH_CODE = ?");
      s.BindText(1, code);
      const bool held = s.Step();
      // The row is found by its code as the base spells it, which the record does not change.
      TMainRow row{Record, std::vector<Variant>(FMainColumns.size())};
      if (held) row.Values[0] = Variant(s.ColumnText(0));
      s.Reset();
      if (!held) throw EDatabaseError("La zone humide " + code + " n'existe pas");
      it = FMain.emplace(code, std::move(row)).first;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
      const String& name = Names[i + 1];
      bool keep = name == "ZH_DIAG_PAT" || name == "ZH_DIAG_HYDRO";
      if (keep && v[i].empty()) continue;
      it->second.Values[MainIndex(name)] = ValueOf(KindOf("T_ZONE_HUMIDE", name), v[i]);
    }
  }

  String Inventory(TExchangeFields& F) {
    String v[9];
    for (String& s : v) s = F.Next();
    if (v[0].empty()) return "ZH_CODE";
    if (v[2].empty()) return "INV_CODE";
    int type = 7;
    if (v[1] == "ZNIEFF" && v[6] == "1") type = 1;
    else if (v[1] == "ZNIEFF" && v[6] == "2") type = 2;
    else if (v[1] == "ZICO") type = 3;
    else if (v[1] == "RAMSAR") type = 4;
    else if (v[1] == "PSIC") type = 5;
    else if (v[1] == "ZPS") type = 6;
    const std::size_t index = InventoryIndex();
    TDetailTable& table = Table(index);
    const String texts[] = {v[0], ZnieffType(v[1], v[2], v[6]), IntToStr(type), v[2], v[5], v[8]};
    std::vector<Variant> values;
    for (std::size_t i = 0; i < table.Columns.size(); ++i) values.push_back(ValueOf(table.Kinds[i], texts[i]));
    table.Rows->Write(values);
    return String();
  }

  // The ZNIEFF type of an inventory record. Its seventh field is the type for the format's
  // readers, but the writers put the generation there (and again in the eighth): the type of a
  // ZNIEFF of the dictionary is its row's, so that a type 1 of the second generation comes back
  // as a type 1. A site the dictionary gives no type keeps the field as it stands: a guess, which
  // Guess describes for the log.
  String ZnieffType(const String& Kind, const String& Code, const String& Field) {
    if (Kind != "ZNIEFF") return Field;
    SqliteStatement& s = Statement("select INV_TYPE_ZNIEFF from D_ZNIEFF where INV_NATIONAL = ?");
    s.BindText(1, Code);
    const bool held = s.Step();
    String type = held && !s.ColumnIsNull(0) ? s.ColumnText(0) : String();
    s.Reset();
    if (!type.empty()) return type;
    if (!Field.empty())
      FGuess = Field + " (la génération), la ZNIEFF "_a + Code +
               (held ? " n'a pas de type dans le dictionnaire" : " est absente du dictionnaire");
    return Field;
  }

  // One row of a detail table, its fields put in the columns the export took them from. History
  // and bibliography rows need only their code, the others also their second field. The row of a
  // table without a key waits for the wetland's other rows (WriteRowsInFileOrder).
  String Detail(std::size_t Index, const String& Record, TExchangeFields& F) {
    const TDetailRecord& d = DetailRecords[Index];
    std::vector<String> v(d.Fields.size());
    for (String& value : v) value = F.Next();
    TDetailTable& table = Table(Index);
    bool codeOnly = std::strcmp(d.Table, "T_HISTORIQUE") == 0 || std::strcmp(d.Table, "T_REF_BIBLIO") == 0;
    if (v[0].empty()) return table.Columns[0];
    if (!codeOnly && v[1].empty()) return table.Columns[1];
    std::vector<Variant> values;
    for (std::size_t i = 0; i < v.size(); ++i) values.push_back(ValueOf(table.Kinds[i], v[i]));
    if (!d.Key.empty()) {
      table.Rows->Write(values);
      return String();
    }
    // A file's wetlands come mostly in the order of their codes: each new one goes at the end.
    auto& wetlands = table.InFileOrder;
    const bool last = wetlands.empty() || TCodeOrder()(std::prev(wetlands.end())->first, v[0]);
    TRowsOfWetland& rows = wetlands.try_emplace(last ? wetlands.end() : wetlands.lower_bound(v[0]), v[0])->second;
    rows.Records.push_back(Record);
    rows.Values.push_back(std::move(values));
    return String();
  }

  static std::size_t InventoryIndex() {
    for (std::size_t k = 0; k < std::size(DetailRecords); ++k)
      if (std::strcmp(DetailRecords[k].Tag, "IVZ") == 0) return k;
    return std::size(DetailRecords);
  }

  // The rows of the detail table of DetailRecords[Index], made at their first use.
  TDetailTable& Table(std::size_t Index) {
    if (FDetails.size() <= Index) FDetails.resize(std::size(DetailRecords));
    TDetailTable& table = FDetails[Index];
    if (table.Rows) return table;
    const TDetailRecord& d = DetailRecords[Index];
    if (d.Fields.empty()) table.Columns = InventoryColumns;
    for (const char* field : d.Fields) {
      String column = field;
      if (column[0] == '#') column = Columns(d.Table).at(std::size_t(StrToInt(column.substr(1)) - 1)).Name;
      table.Columns.push_back(column);
    }
    for (const String& column : table.Columns) table.Kinds.push_back(KindOf(d.Table, column));
    table.Rows = std::make_unique<TImportedRows>(FSession, d.Table, table.Columns, d.Key);
    return table;
  }
  TImportedRows& DetailRows(std::size_t Index) { return *Table(Index).Rows; }

  SqliteStatement& Statement(const String& Sql) {
    auto it = FStatements.find(Sql);
    if (it == FStatements.end())
      it = FStatements.emplace(Sql, std::make_unique<SqliteStatement>(FSession.Prepare(Sql))).first;
    it->second->Reset();
    it->second->ClearBindings();
    return *it->second;
  }

  const std::vector<TSqliteColumnInfo>& Columns(const String& Table) {
    auto it = FColumns.find(Table);
    if (it == FColumns.end()) it = FColumns.emplace(Table, FSession.TableColumns(Table)).first;
    return it->second;
  }

  // The kind of value a column takes; text for a name the table does not have.
  TSqliteColumnKind KindOf(const String& Table, const String& Column) {
    TSqliteColumnKind kind = TSqliteColumnKind::Text;
    for (const TSqliteColumnInfo& c : Columns(Table))
      if (SameText(c.Name, Column)) kind = ColumnKindOf(c.DeclaredType);
    return kind;
  }

  // Empty text is null (a boolean false); numbers take the decimal comma, dates the format's
  // yyyy/mm/dd; EConvertError otherwise.
  static Variant ValueOf(TSqliteColumnKind Kind, const String& Text) {
    if (Kind == TSqliteColumnKind::Boolean) return Variant(TexteVersBooleen(Text));
    if (Text.empty()) return Variant::Null();
    switch (Kind) {
      case TSqliteColumnKind::Integer:
      case TSqliteColumnKind::Float: return Variant(StrToFloat(Text));
      case TSqliteColumnKind::Date: return Variant(double(TexteVersDate(Text)));
      default: return Variant(Text);
    }
  }

  static Variant Rounded(const String& Text, int Decimals) {
    return Text.empty() ? Variant::Null() : Variant(Arrondi(StrToFloat(Text), Decimals));
  }

  SqliteSession& FSession;
  const std::vector<String> FMainColumns = MainColumns();
  std::map<String, TMainRow, TCodeOrder> FMain;  // by code, in the order they are written
  std::map<String, String, TCodeOrder> FReplaced;  // the codes of the file's main records, with the last
  String FGuess;
  String FWriting;
  std::map<String, std::unique_ptr<SqliteStatement>> FStatements;
  std::map<String, std::vector<TSqliteColumnInfo>> FColumns;
  std::unique_ptr<TImportedRows> FMainRows;
  std::vector<TDetailTable> FDetails;  // by place in DetailRecords
};

// The work list: the main records (with their continuation lines) sorted by code, then the data
// records in file order, each with its continuation lines joined by ESC. False on a cancel.
bool BuildWorkList(const std::vector<String>& Lines, IExchangeHost& Host, std::vector<String>& Work) {
  std::vector<String> main;
  String record;
  bool inside = false;
  for (const String& line : Lines) {
    if (Host.CancelRequested()) return false;
    String start = line.substr(0, 4);
    if (IsMainStart(start)) {
      if (inside) main.push_back(record);
      inside = true;
      record = line;
    } else if (inside && !IsHeaderStart(start) && !IsDataStart(start)) {
      record.append(1, Esc).append(line);
    } else if (inside) {
      inside = false;
      main.push_back(record);
      record.clear();
    }
    Host.ProgressStep();
  }
  if (inside) main.push_back(record);
  std::stable_sort(main.begin(), main.end(),
                   [](const String& A, const String& B) { return AnsiCompareText(A, B) < 0; });
  Work = std::move(main);

  record.clear();
  for (const String& line : Lines) {
    if (Host.CancelRequested()) return false;
    String start = line.substr(0, 4);
    bool data = IsDataStart(start);
    if (data || IsHeaderStart(start) || IsMainStart(start)) {
      if (!record.empty()) Work.push_back(record);
      record = data ? line : String();
    } else if (!record.empty()) {
      record.append(1, Esc).append(line);
    }
    Host.ProgressStep();
  }
  if (!record.empty()) Work.push_back(record);
  return true;
}

const String UnchangedBase = "Votre base d'inventaires est restée dans son état de départ."_a;

// The tables an import writes: the main table and the detail tables of the exchanged records.
std::vector<String> WrittenTables() {
  std::vector<String> tables = {"T_ZONE_HUMIDE"};
  for (const TDetailRecord& d : DetailRecords) tables.push_back(d.Table);
  return tables;
}

// The copy of the database an import takes, beside it, and the temporary file it is written to.
String BackupOf(const String& DatabaseFile) { return FolderOf(DatabaseFile) + "sauvvelbor.mdb"; }
String PartialOf(const String& Backup) { return Backup + ".~tmp"; }

// Deletes the temporary file of a copy and its journal; false when the file stays (a folder in its
// place, which nothing deletes), the system's error then telling why.
bool RemovePartial(const String& Partial) {
  OsPort::DeleteFile(Partial + "-journal");
  return !OsPort::FileExists(Partial) || OsPort::DeleteFile(Partial);
}

// Takes a copy of the database into Backup, through a temporary file beside it: a copy that
// fails (a full disk) leaves the older copy whole and no part of the new one.
void SaveDatabase(SqliteSession& Session, const String& Backup) {
  const String partial = PartialOf(Backup);
  try {
    if (!RemovePartial(partial)) throw EFCreateError("Impossible de remplacer " + partial + " : " + OsPort::LastErrorMessage());
    {
      SqliteSession copy(partial, TSqliteOpenMode::CreateIfMissing);
      Session.CopyDatabaseTo(copy);
    }
    if (!OsPort::RenameFile(partial, Backup, true))
      throw EFCreateError("Impossible de remplacer " + Backup + " : " + OsPort::LastErrorMessage());
  } catch (const Exception&) {
    RemovePartial(partial);
    throw;
  }
}

}  // namespace

void RemoveUnfinishedBackup(const String& DatabaseFile) { RemovePartial(PartialOf(BackupOf(DatabaseFile))); }

TExchangeResult ImportInventaire(SqliteSession& Session, const String& Path, IExchangeHost& Host) {
  std::vector<String> lines;
  try {
    lines = SplitLines(ReadFileBytes(Path));
  } catch (const Exception& E) {
    return {TExchangeResult::Failed, E.Message};
  }
  if (lines.empty()) return {TExchangeResult::Refused, "Le fichier est vide : rien n'a été importé"_a};
  if (!TrailerMatches(lines, KindInventory)) return {TExchangeResult::Refused, "Nombre de trame erroné"_a};
  if (std::size_t line = FirstLineWithControlCharacter(lines); line > 0)
    return {TExchangeResult::Refused, ControlCharacterRefusal(lines, line)};

  // A base that takes no write gets no copy either: the import would write a whole one beside it,
  // then fail at its first row.
  if (const String why = WhyNoImport(Session); !why.empty())
    return {TExchangeResult::Refused, why + "\r\n" + UnchangedBase};
  const String backup = BackupOf(Session.FileName());
  try {
    SaveDatabase(Session, backup);
  } catch (const Exception& E) {
    return {TExchangeResult::Failed, "Erreur lors de la sauvegarde de la base : " + E.Message + "\r\n" + UnchangedBase};
  }

  const TExchangeResult cancelled = {TExchangeResult::Cancelled, "Importation annulée. "_a + UnchangedBase};
  Host.ProgressStart(2 * int(lines.size()), "1 - Lecture des données"_a);
  std::vector<String> work;
  if (!BuildWorkList(lines, Host, work)) return cancelled;
  String saved;
  std::size_t size = 0;
  for (const String& r : work) size += r.size() + 2;
  saved.reserve(size);
  for (const String& r : work) saved.append(r).append("\r\n");
  // The work list serves this run alone: it goes however the run ends (a refused row, a cancel, a
  // full disk that cut it short), and at the next start when the run is killed, so that no file of
  // the import is left beside the operator's.
  std::optional<TWorkFile> workList;
  try {
    workList.emplace(Session.FileName(), Path);
    // A working copy, deleted once the import is done: not forced to the disk.
    workList->Write(saved, false);
  } catch (const Exception& E) {
    return {TExchangeResult::Failed, E.Message + "\r\n" + UnchangedBase};
  }

  Host.ProgressStart(int(work.size()), "2 - Enregistrement des données"_a);
  // One line per record refused or left out, and one for a failure that stopped the run: the
  // engine's messages may span lines.
  std::vector<String> log;
  int refused = 0;
  int skipped = 0;
  auto refuse = [&](const String& Record, const Exception& E) {
    String why = StringReplace(NormaliseLineBreaks(E.Message), "\r\n", " ", rfReplaceAll);
    log.push_back((Record.empty() ? String() : "Trame : " + Record + " ") + "Erreur : " + why);
    ++refused;
  };
  auto leaveOut = [&](const String& Record, const String& EmptyField) {
    log.push_back("Trame : " + Record + " Non importée : "_a + EmptyField + " est vide");
    ++skipped;
  };
  // A value the file does not give, stored on a guess: the row is imported, and listed.
  int guessed = 0;
  auto guess = [&](const String& Record, const String& What) {
    log.push_back("Trame : " + Record + " Type de ZNIEFF supposé : "_a + What);
    ++guessed;
  };
  // A failure that ends the import is raised on to the end of the run, where current, or else the
  // record whose row the writer was writing, names its record (if any).
  String current;
  // The rows of other tables that refer to the wetlands the import writes, or to their detail rows,
  // stay as they were while it changes them; a reference the import would leave broken is found
  // before the commit.
  std::optional<TReferencesKept> references;
  try {
    references.emplace(Session, WrittenTables(), backup);
  } catch (const Exception& E) {
    return {TExchangeResult::Failed, E.Message + "\r\n" + UnchangedBase};
  }
  TBrokenReport broken;
  bool stopped = false;
  String failure;
  TInventoryWriter writer(Session);
  const TInventoryWriter::TRefused refusedRow = [&](const String& Record, const Exception& E) { refuse(Record, E); };
  // The records of one kind (the main records, or the detail records) in the work list's order;
  // false on a stop.
  auto apply = [&](bool Main) {
    for (const String& record : work) {
      if (TInventoryWriter::IsMainRecord(record) != Main) continue;
      if (Host.CancelRequested()) return false;
      current = record;
      try {
        if (Main) writer.ReadMain(record);
        else if (String empty = writer.ApplyDetail(record); !empty.empty()) leaveOut(record, empty);
        else if (!writer.Guess().empty()) guess(record, writer.Guess());
      } catch (const Exception& E) {
        if (EndsTheImport(Session, E)) throw;
        refuse(record, E);
      }
      current.clear();
      Host.ProgressStep();
    }
    return true;
  };
  try {
    Session.BeginTransaction();
    stopped = !apply(true) || !writer.WriteMainRows(Host, refusedRow) || !apply(false) ||
              !writer.WriteRowsInFileOrder(Host, refusedRow);
    if (!stopped) writer.DeleteDetailsNotInFile(refusedRow);
    if (!stopped && refused == 0) {
      broken = references->Broken();
      if (broken.Empty()) Session.Commit();
    }
  } catch (const Exception& E) {
    // The transaction could not start or commit, or the engine ended it.
    failure = E.Message;
    refuse(!current.empty() ? current : writer.Writing(), E);
  }
  writer.Clear();

  log.insert(log.end(), broken.LogLines.begin(), broken.LogLines.end());
  if (stopped || refused > 0 || !failure.empty() || !broken.Empty()) {
    // All or nothing: the rollback undoes every row; should it fail, the copy goes back in.
    String restoreError;
    try {
      if (Session.InTransaction()) Session.Rollback();
    } catch (const Exception& E) {
      try {
        SqliteSession copy(backup, TSqliteOpenMode::OpenExisting);
        copy.CopyDatabaseTo(Session);
      } catch (const Exception& F) {
        restoreError = E.Message + " ; " + F.Message;
      }
    }
    String logError;
    if (!log.empty()) {
      try {
        WriteErrorLog(Path, log);
      } catch (const Exception& E) {
        logError = "\r\n" + E.Message;
      }
    }
    String outcome = restoreError.empty()
                         ? UnchangedBase
                         : "La base n'a pas pu être remise dans son état de départ ("_a + restoreError +
                               ").\r\nUne copie de la base prise avant l'importation se trouve dans "_a + backup + ".";
    if (stopped && refused == 0) return {TExchangeResult::Cancelled, "Importation annulée.\r\n"_a + outcome};
    if (!broken.Empty())
      return {TExchangeResult::Failed,
              "L'importation ne s'est pas effectuée correctement : elle laisserait des lignes de la base désigner "
              "par leurs clés étrangères des lignes qui n'existeraient plus :"_a +
                  broken.Description + "\r\nCes lignes sont répertoriées dans le fichier erreur.log."_a + logError +
                  "\r\n" + outcome};
    String why = (!failure.empty() ? failure
                                   : IntToStr(refused) + " erreur(s) répertoriée(s) dans le fichier erreur.log."_a) +
                 logError;
    return {stopped ? TExchangeResult::Cancelled : TExchangeResult::Failed,
            "L'importation ne s'est pas effectuée correctement.\r\n"_a + why + "\r\n" + outcome};
  }

  String logError;
  try {
    WriteErrorLog(Path, log);  // a clean run deletes an older log
  } catch (const Exception& E) {
    // The database is imported all the same; the message says why the lines it tells of are not
    // listed.
    if (!log.empty()) logError = "\r\n" + E.Message;
  }
  String message = "Fin de l'importation";
  if (skipped > 0)
    message += "\r\n" + IntToStr(skipped) +
               " trame(s) incomplète(s) non importée(s), répertoriée(s) dans le fichier erreur.log."_a;
  if (guessed > 0)
    message += "\r\n" + IntToStr(guessed) +
               " type(s) de ZNIEFF supposé(s) d'après la génération (ZNIEFF sans type dans le dictionnaire), "
               "répertorié(s) dans le fichier erreur.log."_a;
  if (!broken.Unchecked.empty())
    message += "\r\nCes clés étrangères ne peuvent être vérifiées, par ce programme ni par SQLite :"_a +
               broken.Unchecked;
  return {TExchangeResult::Done, message + logError};
}

}  // namespace Exchange
