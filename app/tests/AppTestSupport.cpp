// This file implements the database and main window the program's tests and benchmark share.
#include "AppTestSupport.h"

#include <regex>
#include <vector>

#include "FileUtils.h"
#include "OsPort.h"
#include "SqliteStatement.h"
#include "StockSqliteTool.h"
#include "StrUtils.h"
#include "Streams.h"
#include "TestDatabase.h"
#include "ZR_ClassReport.h"
#include "ZR_ClassViews.h"

namespace AppTest {

// Prepares files beside the running program, then lets tests arrange and read rows through
// short-lived sessions on the database there. MakeModuleDatabase also creates the "base" folder,
// which PlaceReportTemplates copies into without creating it, so a fresh folder needs the database
// first. BreakActiveListTemplate in turn needs the templates placed. Helpers that add wetlands
// work on whatever the database currently holds.
String ProgramFolder() { return ExtractFilePath(OsPort::ProgramPath()); }

namespace {
const char* const kReportTemplates[] = {"ListeActive.zrf", "ListeNonActive.zrf", "ENTETE_Signaletique.zrf",
                                        "ENTETE_detaillee.zrf", "ENTETE_SYNTHESE.zrf"};
}  // namespace

String PlaceReportTemplates() {
  // Stops at the first template that cannot be copied and returns its name; those before it stay
  // in place.
  for (const char* Template : kReportTemplates)
    if (!CopyFile(OsPort::WindowsPath(VELBOR_REPORT_TEMPLATES) + "\\" + Template, ProgramFolder() + "base\\" + Template))
      return Template;
  return String();
}

void RemoveReportTemplates() {
  for (const char* Template : kReportTemplates) DeleteFile(ProgramFolder() + "base\\" + Template);
}

String BreakActiveListTemplate(TzrReport* Report) {
  const String Path = ProgramFolder() + "base\\ListeActive.zrf";
  if (!Report->LoadTemplateFile(Path)) return "ListeActive.zrf not read";
  TzrView* Code = Report->FindObjectByName("Code");
  if (Code == nullptr) return "no view Code in ListeActive.zrf";
  Code->Memo()->SetText("[qListeActive.\"PAS_DE_CHAMP\"] [INCONNU(1)]");
  // The template is already loaded into Report, so recreating the file loses nothing. Only the
  // placed copy changes, and placing the templates again starts from the intact source.
  TFileStream File(Path, fmCreate);
  Report->WriteTemplate(&File);
  return String();
}

String ModuleDatabasePath() { return ProgramFolder() + "base\\velbor.mdb"; }

void MakeModuleDatabase(bool WithFixture) {
  ForceDirectories(ProgramFolder() + "base");
  // A file that cannot be deleted stops the run here; otherwise the schema would be created over
  // the previous test's tables and rows.
  if (FileExists(ModuleDatabasePath()) && !::DeleteFileA(ModuleDatabasePath().c_str()))
    throw EFCreateError("Impossible de remplacer " + ModuleDatabasePath());
  SqliteSession Session(ModuleDatabasePath(), TSqliteOpenMode::CreateIfMissing);
  TestDatabase::CreateSchema(Session);
  if (WithFixture) TestDatabase::LoadFixture(Session);
}

String SchemaVersion5() {
  // Only quoted upper-case columns followed by COLLATE change: "ALIAS_LIB" TEXT COLLATE becomes
  // "ALIAS_LIB" MEMO COLLATE, the two groups keeping the name and spacing.
  String Schema = std::regex_replace(TestDatabase::ReadSql("schema.sql"), std::regex(R"(("[A-Z_0-9]+" +)TEXT( +COLLATE))"),
                                     "$1MEMO$2");
  return std::regex_replace(Schema, std::regex(R"(PRAGMA user_version = \d+;)"), "PRAGMA user_version = 5;");
}

std::unique_ptr<SqliteSession> OpenModuleDatabase() { return std::make_unique<SqliteSession>(ModuleDatabasePath()); }

double ReadNumber(const String& Sql) {
  auto Session = OpenModuleDatabase();
  SqliteStatement Statement = Session->Prepare(Sql);
  return Statement.Step() ? Statement.ColumnDouble(0) : 0;
}

String TypeWetlandOutOfIndexOrder() {
  // The indexes exist before the rows, so a query without ORDER BY may return either insertion or
  // index order, depending on SQLite's plan. Equal keys, such as the two dates 38000, leave even a
  // sorted query free to choose unless it names another column.
  return StockSqliteTool::Run(
      ModuleDatabasePath(),
      "CREATE INDEX OP_ALIAS ON T_ALIAS (ZH_CODE, ALIAS_LIB);"
      "CREATE INDEX OP_QUALITE ON T_QUALITE_EAU_ZH (ZH_CODE, QU_LOC_MES, QU_NAT_MESURES);"
      "CREATE INDEX OP_HISTORIQUE ON T_HISTORIQUE (ZH_CODE, HISTO_DATE);"
      "CREATE INDEX OP_ORIENT ON T_ORIENT_ZH (ZH_CODE, ORZ_RANG, ORZ_RECOM);"
      "INSERT INTO T_ZONE_HUMIDE (ZH_CODE, ZH_NOM, ZH_STATUT) VALUES ('074ORDRES0001', 'Lac des Ordres', 'A');"
      "INSERT INTO T_ALIAS VALUES ('074ORDRES0001', 'Saules'), ('074ORDRES0001', 'Aulnaie'), "
      "('074ORDRES0001', 'Marais');"
      "INSERT INTO T_QUALITE_EAU_ZH VALUES ('074ORDRES0001', 'Source', 'pH'), ('074ORDRES0001', 'Exutoire', "
      "'Nitrates'), ('074ORDRES0001', 'Canal', 'Débit');"
      "INSERT INTO T_HISTORIQUE VALUES ('074ORDRES0001', 38400, 'M', 'Martin', 'CEN'), "
      "('074ORDRES0001', 38000, 'M', 'Dupont', 'CEN'), ('074ORDRES0001', 38200, 'M', 'Petit', 'CEN'), "
      "('074ORDRES0001', 38000, 'M', 'Durand', 'CEN');"
      "INSERT INTO T_ORIENT_ZH VALUES ('074ORDRES0001', 2, 'Restaurer', 'Travaux'), "
      "('074ORDRES0001', 1, 'Maintenir', 'Fauche'), ('074ORDRES0001', 1, 'Entretenir', 'Convention');"_a);
}

void CopyWetland(const String& Code, const String& Prefix, int Copies) {
  auto Session = OpenModuleDatabase();
  std::vector<String> Tables;
  {
    // Finds the tables from the catalogue by their ZH_CODE column, so a table added to the schema
    // is copied too. The enclosing block ends this read before the script runs.
    SqliteStatement Noms = Session->PrepareNative(
        "SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND "
        "EXISTS (SELECT 1 FROM pragma_table_info(m.name) c WHERE c.name = 'ZH_CODE') ORDER BY m.name");
    while (Noms.Step()) Tables.push_back(Noms.ColumnText(0));
  }
  String Script = "BEGIN;";
  for (const String& Table : Tables) {
    // Every column but a row number of the table's own, which each copy takes anew.
    SqliteStatement Colonnes = Session->PrepareNative(
        "SELECT name FROM pragma_table_info('" + Table + "') WHERE NOT (pk = 1 AND upper(type) = 'INTEGER') ORDER BY cid");
    // Two parallel lists keep each column opposite its value. With Prefix "074COPIE", T_ALIAS
    // gives "ZH_CODE,ALIAS_LIB" and "printf('074COPIE%05d', n.i),T.ALIAS_LIB".
    String Noms, Valeurs;
    while (Colonnes.Step()) {
      const String Nom = Colonnes.ColumnText(0);
      Noms += (Noms.empty() ? "" : ",") + Nom;
      Valeurs += (Valeurs.empty() ? "" : ",") + (Nom == "ZH_CODE" ? "printf('" + Prefix + "%05d', n.i)" : "T." + Nom);
    }
    // The recursive n counts from 1 to Copies and is crossed with the wetland's rows: 4 rows and 3
    // copies insert 12. Its first row is unconditional, so Copies below 1 still makes one copy.
    Script += "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + IntToStr(Copies) +
              ") INSERT INTO " + Table + " (" + Noms + ") SELECT " + Valeurs + " FROM " + Table + " T, n WHERE T.ZH_CODE = '" +
              Code + "';";
  }
  // One transaction covers all the tables, which spares a disk commit for each insert.
  Session->ExecuteScript(Script + "COMMIT;");
}

VELBOR_IMPLEMENT_CLASS(TTestMainForm)

TTestMainForm::TTestMainForm(TComponent* AOwner) : TForm(AOwner, true) {
  // The form owns this plain component and frees it; the name is what a lookup by FindComponent
  // matches.
  ActionList1 = new TComponent(this);
  ActionList1->SetName("ActionList1");
  SetCaption("Velbor");
}

// Draws nothing, and only counts the calls so that a test can compare Paints before and after an
// action.
void TTestMainForm::Paint() { ++Paints; }

String ReadFileText(const String& Name) {
  TFileStream File(Name, fmOpenRead);
  String Text(std::size_t(File.Size()), '\0');
  File.Read(Text.data(), File.Size());
  return Text;
}

void WriteFileText(const String& Name, const String& Text) {
  // Bytes go out unchanged, with no conversion of encoding or line ends.
  TFileStream File(Name, fmCreate);
  File.Write(Text.data(), std::int64_t(Text.size()));
}

}  // namespace AppTest
