// This file implements the inventory transfers: the export (one ZHI, PNZ and VAZ record per
// wetland, then one record per row of its 31 exported detail tables, written at the end) and the
// all-or-nothing import (main records first, sorted, then the detail records in file order).
#include "InventoryExchange.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "ExchangeFile.h"
#include "ExchangeRows.h"
#include "FloatFormat.h"
#include "OsPort.h"
#include "ReferencesKept.h"
#include "ScopeGuard.h"
#include "SqliteSession.h"
#include "SqliteStatement.h"
#include "StrUtils.h"
#include "TextOrder.h"

namespace Exchange {

namespace {

// A detail record: its tag, its table and its fields, each a column name or "#k" for the k-th
// column of the table (the format fixes some fields by position).
struct TDetailRecord {
  const char* Tag;
  const char* Table;
  std::vector<const char*> Fields;
};

// In the order the records follow the wetland's ZHI, PNZ and VAZ records.
const TDetailRecord DetailRecords[] = {
    {"AZH", "T_ALIAS", {"ZH_CODE", "ALIAS_LIB"}},
    {"HFZ", "T_HISTORIQUE", {"ZH_CODE", "HISTO_DATE", "HISTO_ORGANISME", "HISTO_AUTEUR", "ACTION_CODE"}},
    {"RBZ", "T_REF_BIBLIO", {"ZH_CODE", "REF_TITRE", "REF_AUTEUR", "REF_ANNEE"}},
    {"IZH", "T_IGN", {"ZH_CODE", "CARTE_IGN_CODE", "CARTE_IGN_NOM", "CARTE_IGN_SERIE", "CARTE_IGN_ECHELLE"}},
    {"CDZ", "T_DEL_CARTO_ZH", {"ZH_CODE", "DEL_CARTO_CODE"}},
    {"CMZ", "T_COMMUNE_ZH", {"ZH_CODE", "COM_CODE"}},
    {"EHZ", "T_SYS_AQUI_ZH", {"ZH_CODE", "ENT_HYDRO_CODE"}},
    {"BHZ", "T_ZONE_HYDRO_ZH", {"ZH_CODE", "ZONE_HYDRO_CODE"}},
    {"SDZ", "T_SDAGE_ZH", {"ZH_CODE", "TSD_CODE", "SDZ_TYPO"}},
    {"CBZ", "T_CORINE_BIO_ZH", {"ZH_CODE", "TCB_CODE", "TCB_FLG"}},
    {"PCZ", "T_TYPO_PHY_ZH", {"ZH_CODE", "TPC_CODE"}},
    {"SEZ", "T_SORTIE_EAU_ZH", {"ZH_CODE", "RES_CODE", "TYPE_ES_CODE"}},
    {"EEZ", "T_ENT_EAU_ZH", {"ZH_CODE", "RES_CODE", "TYPE_ES_CODE"}},
    {"FHZ", "T_FONCT_HYDRO_ZH", {"ZH_CODE", "IFZ_CODE", "FHZ_RANG"}},
    {"QUZ", "T_QUALITE_EAU_ZH", {"ZH_CODE", "#2", "#3"}},
    {"IVZ", "T_INVENTAIRE", {}},  // fields made by InventoryFields
    {"AOZ", "T_OISEAUX_ZH", {"ZH_CODE", "#2"}},
    {"EVH", "T_ESP_VEG_ZH", {"ZH_CODE", "#2"}},
    {"EAH", "T_ESP_ANI_ZH", {"ZH_CODE", "#2"}},
    {"HAZ", "T_HABITAT_ZH", {"ZH_CODE", "HABITAT_CODE"}},
    {"AAZ", "T_ACT_HUM_ZH2", {"ZH_CODE", "#2", "#3", "#4"}},
    {"ASZ", "T_ACT_HUM_ZH", {"ZH_CODE", "ACT_HUM_CODE", "ACT_HUM_ZH_ORDRE", "ACT_HUM_ZH_REM"}},
    {"FBZ", "T_FONCT_BIO_ZH", {"ZH_CODE", "IFZ_CODE", "FBZ_ORDRE", "FBZ_REM"}},
    {"FAZ", "T_FACT_INF_ZH1", {"ZH_CODE", "FAI_CODE", "FSZ_ORDRE"}},
    {"FSZ", "T_FACT_INF_ZH2", {"ZH_CODE", "FAI_CODE", "FSZ_ORDRE"}},
    {"VSZ", "T_VAL_SE_ZH", {"ZH_CODE", "VAL_SE_CODE", "VSZ_ORDRE", "VSZ_REM"}},
    {"SFZ", "T_STATUT_FONC_ZH", {"ZH_CODE", "SFO_CODE", "SFZ_ORDRE", "SFZ_REM"}},
    {"MEZ", "T_MES_PROT_ZH", {"ZH_CODE", "MEN_CODE", "MEN_ORDRE", "MEZ_REM"}},
    {"MMA", "T_MES_PROT_MA", {"ZH_CODE", "MEN_CODE", "MMA_CODE", "MMA_REM"}},
    {"ICZ", "T_INST_CF_ZH", {"ZH_CODE", "ICF_CODE", "ICZ_DATE", "ICZ_DUREE", "ICZ_REM"}},
    {"ORZ", "T_ORIENT_ZH", {"ZH_CODE", "ORZ_RANG", "ORZ_RECOM", "ORZ_MODAL"}},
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
  TRowReader(SqliteSession& Session, const String& Sql) : FStatement(Session.Prepare(Sql)) {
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

    TRowReader wetlands(Session, "select * from T_ZONE_HUMIDE" + where + " order by ZH_CODE");
    bindRange(wetlands.Statement());
    std::vector<std::unique_ptr<TRowReader>> details;
    for (const TDetailRecord& d : DetailRecords) {
      String distinct = String(d.Table) == "T_ALIAS" ? "" : "distinct ";
      details.push_back(std::make_unique<TRowReader>(
          Session, "select " + distinct + "* from " + d.Table + " where ZH_CODE = ?"));
    }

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
    writer.SaveToFile(Path);
  } catch (const EExchangeValue& E) {
    return {TExchangeResult::Refused, "Exportation refusée, aucun fichier n'a été écrit : "_a + E.Message};
  } catch (const Exception& E) {
    return {TExchangeResult::Failed, "Exportation impossible, aucun fichier n'a été écrit : "_a + E.Message};
  }
  return {TExchangeResult::Done, "Fin de l'exportation"};
}

namespace {

// The prepared statements, column kinds and value conversions of an import run.
class TInventoryWriter {
 public:
  explicit TInventoryWriter(SqliteSession& Session) : FSession(Session) {}

  // Runs the parser of the record's tag; raises on a refused row or a value that does not convert.
  // A detail record whose identifying fields are not all given is left out, as the format's
  // readers do: the result is then the name of its first empty one, and empty when the row was
  // written.
  String Apply(const String& Record) {
    FGuess.clear();
    TExchangeFields f(Record, true);
    if (Record.compare(0, 4, "ZHI|") == 0) {
      MainRecord(Record, f);
      return String();
    }
    if (Record.compare(0, 4, "PNZ|") == 0) {
      UpdateMain(FPnz, PnzNames, f);
      return String();
    }
    if (Record.compare(0, 4, "VAZ|") == 0) {
      UpdateMain(FVaz, VazNames, f);
      return String();
    }
    if (Record.compare(0, 4, "IVZ|") == 0) return Inventory(f);
    for (std::size_t k = 0; k < std::size(DetailRecords); ++k) {
      const TDetailRecord& d = DetailRecords[k];
      if (Record.size() >= 4 && Record.compare(0, 3, d.Tag) == 0 && Record[3] == '|') return Detail(k, f);
    }
    // Tags in small letters ("zhi|" too) pass the record-start tests but have no parser.
    throw EExchangeValue("enregistrement inconnu \"" + Record.substr(0, 4) + "\"");
  }

  // What the last record applied stored on a guess, for the log: empty when nothing was guessed.
  const String& Guess() const { return FGuess; }

  // The wetlands' detail rows go once all the main records are in, before the first detail
  // record: one statement per table for all of them, as a statement per table and wetland made the
  // import several times slower than inserting its rows.
  bool DetailsCleared() const { return FDetailsCleared; }

  // The main records written so far, each with its wetland's code.
  const std::vector<std::pair<String, String>>& Written() const { return FWritten; }

  void ClearDetails() {
    FDetailsCleared = true;
    if (FWritten.empty()) return;
    // The codes are keyed in the columns' collation, so that each delete walks that key instead
    // of building one.
    FSession.ExecuteScript(
        "DROP TABLE IF EXISTS temp.IMPORT_ZH_CODE;"
        "CREATE TEMP TABLE IMPORT_ZH_CODE (ZH_CODE TEXT COLLATE VELBOR PRIMARY KEY)");
    {
      SqliteStatement insert = FSession.PrepareNative("INSERT OR IGNORE INTO temp.IMPORT_ZH_CODE VALUES (?)");
      for (const auto& written : FWritten) {
        insert.Reset();
        insert.BindText(1, written.first);
        insert.Execute();
      }
    }
    for (const TDetailRecord& d : DetailRecords)
      FSession.ExecuteScript("DELETE FROM " + String(d.Table) + " WHERE ZH_CODE IN (SELECT ZH_CODE FROM temp.IMPORT_ZH_CODE)");
    FSession.ExecuteScript("DROP TABLE temp.IMPORT_ZH_CODE");
  }

  // The same for one wetland, table by table: after ClearDetails failed, tells which wetland's rows
  // cannot go.
  void ClearDetailsOf(const String& Code) {
    for (const TDetailRecord& d : DetailRecords) Run("delete from " + String(d.Table) + " where ZH_CODE = ?", Code);
  }

  // Drops the prepared statements (before a rollback or a copy over the database).
  void Clear() {
    FStatements.clear();
    FZhi = FPnz = FVaz = FInventory = TPlan();
    FDetails.clear();
  }

 private:
  // A statement prepared once for the run, with the kind of value each of its parameters takes.
  struct TPlan {
    SqliteStatement* Statement = nullptr;
    std::vector<TSqliteColumnKind> Kinds;
    std::vector<String> Columns;  // of a detail record: the columns its fields go to
  };

  // Prepares the plan's statement, which binds Columns of Table in their order.
  void Prepare(TPlan& Plan, const String& Sql, const String& Table, const std::vector<String>& Columns) {
    Plan.Statement = &Statement(Sql);
    Plan.Kinds.clear();
    for (const String& column : Columns) Plan.Kinds.push_back(KindOf(Table, column));
  }

  // The plan's statement, ready for new values: every use binds all its parameters.
  static SqliteStatement& Fresh(TPlan& Plan) {
    Plan.Statement->Reset();
    return *Plan.Statement;
  }

  static String InsertSql(const String& Table, const std::vector<String>& Columns) {
    String list, marks;
    for (const String& column : Columns) {
      list += (list.empty() ? "" : ", ") + column;
      marks += marks.empty() ? "?" : ", ?";
    }
    return "insert into " + Table + " (" + list + ") values (" + marks + ")";
  }

  void MainRecord(const String& Record, TExchangeFields& F) {
    std::vector<String> v(ZhiNames.size());
    for (String& value : v) value = F.Next();
    const String& code = v[0];
    if (code.empty()) throw EExchangeValue("zone humide sans code");
    // Its detail rows go with those of the file's other wetlands (ClearDetails).
    Run("delete from T_ZONE_HUMIDE where ZH_CODE = ?", code);
    FWritten.emplace_back(code, Record);

    if (!FZhi.Statement) Prepare(FZhi, InsertSql("T_ZONE_HUMIDE", ZhiNames), "T_ZONE_HUMIDE", ZhiNames);
    SqliteStatement& insert = Fresh(FZhi);
    for (std::size_t i = 0; i < ZhiNames.size(); ++i) {
      const String& name = ZhiNames[i];
      int index = int(i) + 1;
      if (name == "ZH_STATUT") insert.BindText(index, v[i] == "Active" ? "A" : "G");
      else if (name == "ZH_ALTITUDE") BindRounded(insert, index, v[i], 0);
      else if (name == "ZH_SUPERFICIE") BindRounded(insert, index, v[i], 4);
      else if (name == "ZH_LONGUEUR") BindRounded(insert, index, v[i], 3);
      else Bind(insert, index, FZhi.Kinds[i], v[i]);
    }
    insert.Execute();
  }

  // PNZ and VAZ change the row their ZHI wrote; VAZ keeps the two diagnostics when empty.
  void UpdateMain(TPlan& Cached, const std::vector<String>& Names, TExchangeFields& F) {
    String code = F.Next();
    std::vector<String> v(Names.size() - 1);
    for (String& value : v) value = F.Next();
    if (!Cached.Statement) {
      String sets;
      for (std::size_t i = 1; i < Names.size(); ++i) {
        bool keep = Names[i] == "ZH_DIAG_PAT" || Names[i] == "ZH_DIAG_HYDRO";
        sets += (sets.empty() ? "" : ", ") + Names[i] + (keep ? " = coalesce(?, " + Names[i] + ")" : " = ?");
      }
      Prepare(Cached, "update T_ZONE_HUMIDE set " + sets + " where ZH_CODE = ?", "T_ZONE_HUMIDE",
              std::vector<String>(Names.begin() + 1, Names.end()));
    }
    SqliteStatement& update = Fresh(Cached);
    for (std::size_t i = 0; i < v.size(); ++i) Bind(update, int(i) + 1, Cached.Kinds[i], v[i]);
    update.BindText(int(v.size()) + 1, code);
    if (update.Execute() == 0) throw EDatabaseError("La zone humide " + code + " n'existe pas");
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
    static const std::vector<String> columns = {"ZH_CODE", "INV_TYPE_ZNIEFF", "INV_TYPE", "INV_CODE", "INV_LIB", "INV_COUV"};
    if (!FInventory.Statement) Prepare(FInventory, InsertSql("T_INVENTAIRE", columns), "T_INVENTAIRE", columns);
    SqliteStatement& insert = Fresh(FInventory);
    String values[] = {v[0], ZnieffType(v[1], v[2], v[6]), IntToStr(type), v[2], v[5], v[8]};
    for (int i = 0; i < 6; ++i) Bind(insert, i + 1, FInventory.Kinds[std::size_t(i)], values[i]);
    insert.Execute();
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
  // and bibliography rows need only their code, the others also their second field.
  String Detail(std::size_t Index, TExchangeFields& F) {
    const TDetailRecord& d = DetailRecords[Index];
    std::vector<String> v(d.Fields.size());
    for (String& value : v) value = F.Next();
    if (FDetails.size() <= Index) FDetails.resize(std::size(DetailRecords));
    TPlan& plan = FDetails[Index];
    if (!plan.Statement) {
      for (const char* field : d.Fields) {
        String column = field;
        if (column[0] == '#') column = Columns(d.Table).at(std::size_t(StrToInt(column.substr(1)) - 1)).Name;
        plan.Columns.push_back(column);
      }
      Prepare(plan, InsertSql(d.Table, plan.Columns), d.Table, plan.Columns);
    }
    bool codeOnly = std::strcmp(d.Table, "T_HISTORIQUE") == 0 || std::strcmp(d.Table, "T_REF_BIBLIO") == 0;
    if (v[0].empty()) return plan.Columns[0];
    if (!codeOnly && v[1].empty()) return plan.Columns[1];
    SqliteStatement& insert = Fresh(plan);
    for (std::size_t i = 0; i < v.size(); ++i) Bind(insert, int(i) + 1, plan.Kinds[i], v[i]);
    insert.Execute();
    return String();
  }

  void Run(const String& Sql, const String& Code) {
    SqliteStatement& s = Statement(Sql);
    s.BindText(1, Code);
    s.Execute();
  }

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
  void Bind(SqliteStatement& S, int Index, TSqliteColumnKind Kind, const String& Text) {
    if (Kind == TSqliteColumnKind::Boolean) return S.BindInt64(Index, TexteVersBooleen(Text) ? 1 : 0);
    if (Text.empty()) return S.BindNull(Index);
    switch (Kind) {
      case TSqliteColumnKind::Integer:
      case TSqliteColumnKind::Float: S.BindDouble(Index, StrToFloat(Text)); break;
      case TSqliteColumnKind::Date: S.BindDouble(Index, TexteVersDate(Text)); break;
      default: S.BindText(Index, Text); break;
    }
  }

  void BindRounded(SqliteStatement& S, int Index, const String& Text, int Decimals) {
    if (Text.empty()) S.BindNull(Index);
    else S.BindDouble(Index, Arrondi(StrToFloat(Text), Decimals));
  }

  SqliteSession& FSession;
  std::vector<std::pair<String, String>> FWritten;  // code and main record
  bool FDetailsCleared = false;
  String FGuess;
  std::map<String, std::unique_ptr<SqliteStatement>> FStatements;
  std::map<String, std::vector<TSqliteColumnInfo>> FColumns;
  TPlan FZhi, FPnz, FVaz, FInventory;
  std::vector<TPlan> FDetails;  // by place in DetailRecords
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

// Takes a copy of the database into Backup, through a temporary file beside it: a copy that
// fails (a full disk) leaves the older copy whole and no part of the new one.
void SaveDatabase(SqliteSession& Session, const String& Backup) {
  const String partial = Backup + ".~tmp";
  try {
    if (OsPort::FileExists(partial) && !OsPort::DeleteFile(partial))
      throw EFCreateError("Impossible de remplacer " + partial + " : " + OsPort::LastErrorMessage());
    {
      SqliteSession copy(partial, TSqliteOpenMode::CreateIfMissing);
      Session.CopyDatabaseTo(copy);
    }
    if (!OsPort::RenameFile(partial, Backup, true))
      throw EFCreateError("Impossible de remplacer " + Backup + " : " + OsPort::LastErrorMessage());
  } catch (const Exception&) {
    OsPort::DeleteFile(partial);
    throw;
  }
}

}  // namespace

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
  String backup = FolderOf(Session.FileName()) + "sauvvelbor.mdb";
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
  // full disk that cut it short), so that no file of the import is left beside the operator's.
  TScopeGuard dropWorkList([&] { OsPort::DeleteFile(Path + "2"); });
  try {
    // A working copy, deleted once the import is done: not forced to the disk.
    WriteFileBytes(Path + "2", saved, false);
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
  // A failure that ends the import is raised on to the end of the run, where current names its
  // record (if any).
  String current;
  // The detail rows of the wetlands written go before the first detail record (or at the end of a
  // file of main records only); should that fail, wetland by wetland, naming the main record of
  // each wetland whose rows cannot go.
  auto clearDetails = [&](TInventoryWriter& Writer) {
    try {
      Writer.ClearDetails();
    } catch (const Exception& E) {
      if (EndsTheImport(Session, E)) throw;
      for (const auto& written : Writer.Written()) {
        current = written.second;
        try {
          Writer.ClearDetailsOf(written.first);
        } catch (const Exception& F) {
          if (EndsTheImport(Session, F)) throw;
          refuse(written.second, F);
        }
      }
      current.clear();
    }
  };
  // The rows of other tables that refer to the wetlands replaced, or to their detail rows, stay
  // as they were while the import deletes and inserts them again; a reference the import would
  // leave broken is found before the commit.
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
  try {
    Session.BeginTransaction();
    for (const String& record : work) {
      if (Host.CancelRequested()) {
        stopped = true;
        break;
      }
      if (!writer.DetailsCleared() && record.compare(0, 4, "ZHI|") != 0) clearDetails(writer);
      current = record;
      try {
        if (String empty = writer.Apply(record); !empty.empty()) leaveOut(record, empty);
        else if (!writer.Guess().empty()) guess(record, writer.Guess());
      } catch (const Exception& E) {
        if (EndsTheImport(Session, E)) throw;
        refuse(record, E);
      }
      current.clear();
      Host.ProgressStep();
    }
    if (!stopped && !writer.DetailsCleared()) clearDetails(writer);
    if (!stopped && refused == 0) {
      broken = references->Broken();
      if (broken.Empty()) Session.Commit();
    }
  } catch (const Exception& E) {
    // The transaction could not start or commit, or the engine ended it.
    failure = E.Message;
    refuse(current, E);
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
