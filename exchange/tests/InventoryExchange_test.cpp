// Tests of the inventory transfers over the fixture database: the golden file of an export, the
// code range, refused values, line breaks, cancels and failures; the import's round trip, its
// replacements, and its restore after every kind of error or cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <memory>

#include <unistd.h>

#include "ExchangeFile.h"
#include "ExchangeRows.h"
#include "Format.h"
#include "FullDiskSweep.h"
#include "InventoryExchange.h"
#include "OperatorTables.h"
#include "OsPort.h"
#include "SqliteSession.h"
#include "StrUtils.h"
#include "TestDatabase.h"
#include "TextOrder.h"
#include "../../db/tests/TestFolder.h"

using namespace Exchange;

namespace {

class TInventoryHost : public IExchangeHost {
 public:
  int Maximum = -1, Steps = 0, CancelAfter = -1;
  void ProgressStart(int Max, const String&) override { Maximum = Max; }
  void ProgressStep() override { ++Steps; }
  bool CancelRequested() override { return CancelAfter >= 0 && Steps >= CancelAfter; }
};

// The export of the three fixture wetlands, written by hand from the format; the DEB path is
// replaced by the test's own.
const char* const Golden =
    "DEC|,5  11 \r\n"
    "EMT|27419035500048|1|VIRQ|||||Lyon|69|Service des zones humides|\r\n"
    "DES|27419035500048|1|||||||||\r\n"
    "DEB|INVZH|@PATH@|2026/12/10||1.0||||||||2002-1|\r\n"
    "ZHI|073ASTERS0001|Marais de l'\xC9tang Noir|Active|1|0||Carte IGN 3332O|Drainage agricole\r\nRemblais|"
    "Marais tourbeux\r\nen rive du lac\r\nau pied du mont|Prairies humides|231|1|12,3456|1|1,5|1|1|0|1|2|1|"
    "Fiche \xE0 compl\xE9ter|\r\n"
    "PNZ|073ASTERS0001|4|Flore riche|2|1|Loutre observ\xE9""e|2|Deux habitats|\r\n"
    "VAZ|073ASTERS0001|1||2|Foss\xE9s anciens|Expansion des crues|Drainage agricole\r\nRemblais|\r\n"
    "AZH|073ASTERS0001|Marais de Chautagne|\r\n"
    "HFZ|073ASTERS0001|2004/03/12|Conservatoire d'espaces naturels|Dupont|C|\r\n"
    "HFZ|073ASTERS0001|2005/06/30|Conservatoire d'espaces naturels|Lef\xE8vre|M|\r\n"
    "RBZ|073ASTERS0001|Les marais du Bourget|Martin J.|1998/01/01|\r\n"
    "IZH|073ASTERS0001|3332O|Aix-les-Bains|TOP 25|1:25000|\r\n"
    "CDZ|073ASTERS0001|10|\r\n"
    "CDZ|073ASTERS0001|20|\r\n"
    "CMZ|073ASTERS0001|73008|\r\n"
    "CMZ|073ASTERS0001|73065|\r\n"
    "EHZ|073ASTERS0001|125AC01|\r\n"
    "BHZ|073ASTERS0001|V130|\r\n"
    "SDZ|073ASTERS0001|5|1|\r\n"
    "SDZ|073ASTERS0001|7|0|\r\n"
    "CBZ|073ASTERS0001|22.1|0|\r\n"
    "CBZ|073ASTERS0001|53.1|1|\r\n"
    "PCZ|073ASTERS0001|1|\r\n"
    "SEZ|073ASTERS0001|0|03|\r\n"
    "EEZ|073ASTERS0001|1|01|\r\n"
    "EEZ|073ASTERS0001|2|02|\r\n"
    "FHZ|073ASTERS0001|11|1|\r\n"
    "FHZ|073ASTERS0001|12|2|\r\n"
    "QUZ|073ASTERS0001|Exutoire|Nitrates|\r\n"
    "IVZ|073ASTERS0001|ZNIEFF|820030287|||Lac du Bourget|1|1|Totale|\r\n"
    "IVZ|073ASTERS0001|ZPS|FR8212004|||Lac du Bourget|||Partielle|\r\n"
    "AOZ|073ASTERS0001|2891|\r\n"
    "EVH|073ASTERS0001|81569|\r\n"
    "EAH|073ASTERS0001|60630|\r\n"
    "HAZ|073ASTERS0001|7140|\r\n"
    "AAZ|073ASTERS0001|02|1|Peupleraie\r\nen limite nord|\r\n"
    "ASZ|073ASTERS0001|01|1|Fauche tardive|\r\n"
    "ASZ|073ASTERS0001|10|2||\r\n"
    "FBZ|073ASTERS0001|31|1|Reproduction de la loutre|\r\n"
    "FAZ|073ASTERS0001|10|1|\r\n"
    "FSZ|073ASTERS0001|20|1|\r\n"
    "VSZ|073ASTERS0001|01|1|Captage communal|\r\n"
    "SFZ|073ASTERS0001|01|1||\r\n"
    "SFZ|073ASTERS0001|02|2|Rives|\r\n"
    "MEZ|073ASTERS0001|12|1|Classement de 1987|\r\n"
    "MMA|073ASTERS0001|11|1||\r\n"
    "ICZ|073ASTERS0001|01|2004/02/01|5 ans|Sign\xE9 en pr\xE9""fecture|\r\n"
    "ORZ|073ASTERS0001|1|Maintenir la fauche|Convention avec\r\nles exploitants|\r\n"
    "ZHI|073ASTERS0002|Tourbi\xE8re du Col|Active|2|X||||||1480||0||0||0|0|0||||\r\n"
    "PNZ|073ASTERS0002||||||||\r\n"
    "VAZ|073ASTERS0002|||||||\r\n"
    "AZH|073ASTERS0002|Tourbi\xE8re haute|\r\n"
    "AZH|073ASTERS0002|Tourbi\xE8re haute|\r\n"
    "HFZ|073ASTERS0002|2004/03/12|Conservatoire d'espaces naturels|Dupont|C|\r\n"
    "CMZ|073ASTERS0002|73065|\r\n"
    "QUZ|073ASTERS0002|Source|pH|\r\n"
    "ZHI|971PNG   0001|Mangrove de Belle-Plaine|Gel\xE9|1|1||||||0||0||0||0|0|0||||\r\n"
    "PNZ|971PNG   0001||||||||\r\n"
    "VAZ|971PNG   0001|||||||\r\n"
    "FIN|INVZH|66|";

class InventoryExchangeTest : public TestFolder {
 protected:
  void SetUp() override {
    // A folder of the test's own: two runs of the tests at once (two checkouts) never share it.
    TestFolder::SetUp();
    Folder += "\\";
    Session = std::make_unique<SqliteSession>(Folder + "base.db", TSqliteOpenMode::CreateIfMissing);
    TestDatabase::CreateSchema(*Session);
    TestDatabase::LoadFixture(*Session);
    Target = Folder + "out.uzh";
  }
  void TearDown() override {
    Session.reset();
    Folder.pop_back();
    TestFolder::TearDown();
  }

  TExchangeResult Export(const String& First, const String& Last, TInventoryHost& Host) {
    return ExportInventaire(*Session, First, Last, Target, EncodeDate(2026, 12, 10), Host);
  }
  // The wetland codes of the ZHI records of a file.
  static String ZhiCodes(const String& Bytes) {
    String codes;
    for (const String& line : SplitLines(Bytes))
      if (line.substr(0, 4) == "ZHI|") codes += line.substr(4, 13) + ";";
    return codes;
  }
  // An export that must not have touched the old target.
  void ExpectOldFileKept(const TExchangeResult& R) {
    EXPECT_EQ(R.Message.find("Fin de"), String::npos) << R.Message;
    EXPECT_EQ(ReadFileBytes(Target), "ancien");
    EXPECT_FALSE(OsPort::FileExists(Target + "2"));
  }

  String Target;
  std::unique_ptr<SqliteSession> Session;
};

TEST_F(InventoryExchangeTest, ExportOfEveryWetlandMatchesGoldenFile) {
  WriteFileBytes(Target, "ancien");  // replaced once the new file is complete
  TInventoryHost host;
  TExchangeResult r = Export("", "", host);
  ASSERT_EQ(r.Outcome, TExchangeResult::Done) << r.Message;
  EXPECT_EQ(r.Message, "Fin de l'exportation");
  EXPECT_EQ(host.Maximum, 3);
  EXPECT_EQ(host.Steps, 3);
  String expected = StringReplace(Golden, "@PATH@", Target, rfReplaceAll);
  String got = ReadFileBytes(Target);
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(TrailerMatches(SplitLines(got), KindInventory));
  EXPECT_FALSE(OsPort::FileExists(Target + "2"));
}

TEST_F(InventoryExchangeTest, RangeBoundsAreInclusiveAndOptional) {
  struct Case {
    const char* First;
    const char* Last;
    const char* Codes;
  } cases[] = {
      {"073ASTERS0002", "", "073ASTERS0002;971PNG   0001;"},
      {"", "073ASTERS0002", "073ASTERS0001;073ASTERS0002;"},
      {"073ASTERS0002", "073ASTERS0002", "073ASTERS0002;"},
      // A code is compared as a value: pasted into the SQL, this one would select every wetland.
      {"073ASTERS0001' or '1'='1", "", "073ASTERS0002;971PNG   0001;"},
  };
  for (const Case& c : cases) {
    TInventoryHost host;
    TExchangeResult r = Export(c.First, c.Last, host);
    ASSERT_EQ(r.Outcome, TExchangeResult::Done) << c.First << " " << r.Message;
    String file = ReadFileBytes(Target);
    EXPECT_EQ(ZhiCodes(file), c.Codes) << c.First << " - " << c.Last;
    EXPECT_TRUE(TrailerMatches(SplitLines(file), KindInventory));
  }
}

TEST_F(InventoryExchangeTest, ReversedRangeAndMissingFolderAreRefused) {
  TInventoryHost host;
  EXPECT_EQ(Export("971PNG   0001", "073ASTERS0001", host).Outcome, TExchangeResult::Refused);
  TExchangeResult r = ExportInventaire(*Session, "", "", Folder + "absent\\out.uzh", EncodeDate(2026, 12, 10), host);
  EXPECT_EQ(r.Outcome, TExchangeResult::Refused);
  EXPECT_NE(r.Message.find("absent"), String::npos) << r.Message;
}

TEST_F(InventoryExchangeTest, ValuesTheFormatCannotCarryRefuseTheExport) {
  struct Case {
    const char* Sql;
    const char* Field;
    const char* Wetland;
    const char* Characters;
  } cases[] = {
      {"update T_ALIAS set ALIAS_LIB = 'Lac|Nord' where ZH_CODE = '073ASTERS0002'", "ALIAS_LIB", "073ASTERS0002",
       "(\"Lac|Nord\")"},
      {"update T_ZONE_HUMIDE set ZH_COMMENTAIRE = 'Voir' || char(13, 10) || 'CMZ|73008' where ZH_CODE = '971PNG   0001'",
       "ZH_COMMENTAIRE", "971PNG   0001", "(\"Voir CMZ|73008\")"},
      {"update T_ORIENT_ZH set ORZ_MODAL = 'Voir' || char(10) || 'zhi|x'", "ORZ_MODAL", "073ASTERS0001",
       "(\"Voir zhi|x\")"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();  // a fresh database for each value
    WriteFileBytes(Target, "ancien");
    Session->Execute(c.Sql);
    TInventoryHost host;
    TExchangeResult r = Export("", "", host);
    EXPECT_EQ(r.Outcome, TExchangeResult::Refused) << c.Field;
    EXPECT_NE(r.Message.find(c.Field), String::npos) << r.Message;
    EXPECT_NE(r.Message.find(c.Wetland), String::npos) << r.Message;
    EXPECT_NE(r.Message.find(c.Characters), String::npos) << r.Message;
    ExpectOldFileKept(r);
  }
}

TEST_F(InventoryExchangeTest, LineBreaksOfValuesBecomeCrLfAndAreCounted) {
  Session->Execute("update T_ORIENT_ZH set ORZ_MODAL = 'un' || char(10) || 'deux' || char(13) || 'trois'");
  TInventoryHost host;
  ASSERT_EQ(Export("073ASTERS0001", "073ASTERS0001", host).Outcome, TExchangeResult::Done);
  String file = ReadFileBytes(Target);
  EXPECT_NE(file.find("|un\r\ndeux\r\ntrois|\r\n"), String::npos);
  EXPECT_EQ(file.find("\n\r"), String::npos);
  EXPECT_TRUE(TrailerMatches(SplitLines(file), KindInventory));
}

TEST_F(InventoryExchangeTest, CancelKeepsTheOldFileAndSaysSo) {
  for (int after : {0, 1, 2}) {
    WriteFileBytes(Target, "ancien");
    TInventoryHost host;
    host.CancelAfter = after;
    TExchangeResult r = Export("", "", host);
    EXPECT_EQ(r.Outcome, TExchangeResult::Cancelled) << after;
    ExpectOldFileKept(r);
  }
}

TEST_F(InventoryExchangeTest, UnreadableValueFailsWithoutTouchingTheOldFile) {
  WriteFileBytes(Target, "ancien");
  Session->Execute("update T_INVENTAIRE set INV_TYPE = 'x' where INV_CODE = 'FR8212004'");
  TInventoryHost host;
  TExchangeResult r = Export("", "", host);
  EXPECT_EQ(r.Outcome, TExchangeResult::Failed);
  EXPECT_NE(r.Message.find("073ASTERS0001"), String::npos) << r.Message;
  EXPECT_NE(r.Message.find("INV_TYPE"), String::npos) << r.Message;
  ExpectOldFileKept(r);
}

// The tables an import writes, main table first.
const char* const ImportedTables[] = {
    "T_ZONE_HUMIDE",    "T_ALIAS",          "T_HISTORIQUE",   "T_REF_BIBLIO",     "T_IGN",          "T_DEL_CARTO_ZH",
    "T_COMMUNE_ZH",     "T_SYS_AQUI_ZH",    "T_ZONE_HYDRO_ZH", "T_SDAGE_ZH",      "T_CORINE_BIO_ZH", "T_TYPO_PHY_ZH",
    "T_SORTIE_EAU_ZH",  "T_ENT_EAU_ZH",     "T_FONCT_HYDRO_ZH", "T_QUALITE_EAU_ZH", "T_INVENTAIRE",  "T_OISEAUX_ZH",
    "T_ESP_VEG_ZH",     "T_ESP_ANI_ZH",     "T_HABITAT_ZH",   "T_ACT_HUM_ZH2",    "T_ACT_HUM_ZH",   "T_FONCT_BIO_ZH",
    "T_FACT_INF_ZH1",   "T_FACT_INF_ZH2",   "T_VAL_SE_ZH",    "T_STATUT_FONC_ZH", "T_MES_PROT_ZH",  "T_MES_PROT_MA",
    "T_INST_CF_ZH",     "T_ORIENT_ZH",      "T_ESP_ANI_DIREN_ZH", "T_ESP_VEG_DIREN_ZH"};

// Every row of a table, sorted, as text.
String TableRows(SqliteSession& Session, const char* Table) {
  std::vector<String> rows;
  SqliteStatement s = Session.Prepare(String("select * from ") + Table);
  while (s.Step()) {
    String row;
    for (int i = 0; i < s.ColumnCount(); ++i) row += (s.ColumnIsNull(i) ? String("<null>") : ColumnAsText(s, i)) + "|";
    rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  String all;
  for (const String& r : rows) all += "  " + r + "\n";
  return all;
}

// Every row of the wetland tables, sorted within each table, as text.
String Dump(SqliteSession& Session) {
  String all;
  for (const char* table : ImportedTables) all += String(table) + ":\n" + TableRows(Session, table);
  return all;
}

class InventoryImportTest : public InventoryExchangeTest {
 protected:
  void SetUp() override {
    InventoryExchangeTest::SetUp();
    for (const char* f : {"in.uzh", "in.uzh2", "erreur.log", "sauvvelbor.mdb"}) OsPort::DeleteFile(Folder + f);
    Source = Folder + "in.uzh";
  }
  TExchangeResult Import(const String& Bytes, TInventoryHost& Host) {
    WriteFileBytes(Source, Bytes);
    return ImportInventaire(*Session, Source, Host);
  }
  // An inventory file holding Records with its header and trailer.
  static String FileOf(const std::vector<std::pair<String, std::vector<String>>>& Records) {
    TExchangeWriter w(KindInventory, "in.uzh", EncodeDate(2026, 12, 10));
    for (const auto& r : Records) w.AddRecord(r.first, r.second);
    return w.Contents();
  }
  static std::vector<String> Zhi(const String& Code, const String& Name) {
    std::vector<String> f(22);
    f[0] = Code;
    f[1] = Name;
    f[2] = "Active";
    return f;
  }
  String Query(const String& Sql) {
    SqliteStatement s = Session->Prepare(Sql);
    return s.Step() ? (s.ColumnIsNull(0) ? String("<null>") : s.ColumnText(0)) : String("<none>");
  }
  // A session on Name, made a copy of From first (the test's session closed when it is on Name).
  std::unique_ptr<SqliteSession> Reopen(const String& From, const String& Name) {
    if (Session && SameText(Session->FileName(), Folder + Name)) Session.reset();
    EXPECT_TRUE(OsPort::CopyFile(Folder + From, Folder + Name, false)) << From;
    return std::make_unique<SqliteSession>(Folder + Name);
  }
  // A copy of the base, Name, without the wetlands (their regional species lists apart, which an
  // import leaves alone): a file of every wetland imported there replaces them.
  void CopyWithoutWetlands(const String& Name) {
    auto empty = Reopen("base.db", Name);
    for (const char* table : ImportedTables)
      if (String(table).find("DIREN") == String::npos) empty->ExecuteScript(String("delete from ") + table);
  }
  // The lines of Lines (without a trailer) as a file, with its trailer.
  static String FileOfLines(const std::vector<String>& Lines) {
    String file;
    for (const String& line : Lines) file += line + "\r\n";
    return file + "FIN|INVZH|" + IntToStr(int(Lines.size()) + 1) + "|";
  }
  // The lines of an export of every wetland of the base, without its trailer.
  std::vector<String> ExportedLines() {
    TInventoryHost out;
    EXPECT_EQ(Export("", "", out).Outcome, TExchangeResult::Done);
    std::vector<String> lines = SplitLines(ReadFileBytes(Target));
    lines.pop_back();
    return lines;
  }
  // The import of the file of Lines over a copy of "start.db", made the test's base; false, the
  // failure told, when it is not done.
  bool ImportOverStart(const std::vector<String>& Lines) {
    Session = Reopen("start.db", "base.db");
    TInventoryHost in;
    TExchangeResult r = Import(FileOfLines(Lines), in);
    EXPECT_EQ(r.Outcome, TExchangeResult::Done) << AnsiToUtf8(r.Message);
    return r.Outcome == TExchangeResult::Done;
  }

  String Source;
};

// Export, import into a fresh database that holds the dictionaries only, export again: the wetland
// with a row in every detail table comes back table by table. Rows whose second field is empty (a
// water measure without its place, an inlet without permanence, an orientation without rank)
// cannot come back, as the format's readers skip them: each is listed in the log and counted.
TEST_F(InventoryImportTest, RoundTripIntoAFreshDatabaseGivesTheSameRowsAndLogsTheRowsLeftOut) {
  Session->ExecuteScript(
      "insert into T_QUALITE_EAU_ZH values ('073ASTERS0001', NULL, 'Phosphates');"
      "insert into T_ENT_EAU_ZH values ('073ASTERS0002', NULL, '01');"
      "insert into T_ORIENT_ZH values ('073ASTERS0002', NULL, 'Suivre le niveau', NULL);");
  const std::vector<String> LeftOut = {
      "QUZ|073ASTERS0001||Phosphates| Non import\xE9" "e : QU_LOC_MES est vide",
      "EEZ|073ASTERS0002||01| Non import\xE9" "e : RES_CODE est vide",
      "ORZ|073ASTERS0002||Suivre le niveau|| Non import\xE9" "e : ORZ_RANG est vide",
  };
  TInventoryHost out;
  ASSERT_EQ(Export("", "", out).Outcome, TExchangeResult::Done);
  String exported = ReadFileBytes(Target);

  // The limits of the format, applied to the source: null measures of the main record come back
  // as 0, times of history dates are dropped, identical detail rows (but other names) come back
  // once, the regional species lists are not exchanged, and the rows above are left out. The
  // ZNIEFF type comes back whole: the fixture's ZNIEFF is of type 2 and of the first generation.
  ASSERT_EQ(Query("select INV_TYPE || '/' || INV_TYPE_ZNIEFF from T_INVENTAIRE where INV_CODE = '820030287'"), "1/2");
  TestDatabase::KeepWhatTheFormatCarries(*Session);
  Session->ExecuteScript(
      "delete from T_QUALITE_EAU_ZH where QU_LOC_MES is null; delete from T_ENT_EAU_ZH where RES_CODE is null;"
      "delete from T_ORIENT_ZH where ORZ_RANG is null;"
      "delete from T_ESP_ANI_DIREN_ZH; delete from T_ESP_VEG_DIREN_ZH;");
  std::map<String, String> expected;
  for (const char* table : ImportedTables) expected[table] = TableRows(*Session, table);

  // A fresh database: the dictionaries, imported first as an operator does, and no wetland.
  Session.reset();
  OsPort::DeleteFile(Folder + "base.db");
  Session = std::make_unique<SqliteSession>(Folder + "base.db", TSqliteOpenMode::CreateIfMissing);
  TestDatabase::CreateSchema(*Session);
  TestDatabase::LoadFixture(*Session);
  for (const char* table : ImportedTables) Session->Execute(String("delete from ") + table);
  WriteFileBytes(Folder + "erreur.log", "ancien");
  TInventoryHost in;
  TExchangeResult r = Import(exported, in);
  ASSERT_EQ(r.Outcome, TExchangeResult::Done) << r.Message;
  EXPECT_EQ(r.Message, "Fin de l'importation\r\n3 trame(s) incompl\xE8te(s) non import\xE9" "e(s), r\xE9pertori\xE9"
                       "e(s) dans le fichier erreur.log.");
  for (const char* table : ImportedTables) EXPECT_EQ(TableRows(*Session, table), expected[table]) << table;
  EXPECT_EQ(Query("select ZH_DESC_PAYS from T_ZONE_HUMIDE where ZH_CODE = '073ASTERS0001'"),
            "Marais tourbeux\r\nen rive du lac\r\nau pied du mont");
  std::vector<String> log = SplitLines(ReadFileBytes(Folder + "erreur.log"));
  std::vector<String> expectedLog;
  for (const String& line : LeftOut) expectedLog.push_back("Trame : " + line);
  std::sort(log.begin(), log.end());
  std::sort(expectedLog.begin(), expectedLog.end());
  EXPECT_EQ(log, expectedLog) << "the older log is replaced by the rows left out";
  EXPECT_FALSE(OsPort::FileExists(Source + "2"));
  {
    SqliteSession backup(Folder + "sauvvelbor.mdb");
    SqliteStatement s = backup.Prepare("select count(*) from T_ZONE_HUMIDE");
    ASSERT_TRUE(s.Step());
    EXPECT_EQ(s.ColumnInt64(0), 0) << "the backup is the database before the import";
  }

  // Exported again, the imported rows give the same lines but those left out.
  TInventoryHost again;
  ASSERT_EQ(Export("", "", again).Outcome, TExchangeResult::Done);
  std::vector<String> first = SplitLines(exported);
  std::vector<String> second = SplitLines(ReadFileBytes(Target));
  std::vector<String> kept;
  for (const String& line : std::vector<String>(first.begin(), first.end() - 1)) {
    bool out = std::any_of(LeftOut.begin(), LeftOut.end(), [&](const String& l) { return l.starts_with(line + " "); });
    if (!out) kept.push_back(line);
  }
  ASSERT_EQ(kept.size() + LeftOut.size() + 1, first.size()) << "each row left out was in the first export";
  EXPECT_EQ(std::vector<String>(second.begin(), second.end() - 1), kept);
  EXPECT_TRUE(TrailerMatches(second, KindInventory));

  // A second import of that file leaves nothing out, and deletes the log.
  TInventoryHost clean;
  TExchangeResult r2 = Import(ReadFileBytes(Target), clean);
  ASSERT_EQ(r2.Outcome, TExchangeResult::Done) << r2.Message;
  EXPECT_EQ(r2.Message, "Fin de l'importation");
  EXPECT_FALSE(OsPort::FileExists(Folder + "erreur.log")) << "a clean run deletes an older log";
}

TEST_F(InventoryImportTest, WetlandIsReplacedWholeAndDetailsMayPrecedeTheirMainRecord) {
  TInventoryHost host;
  std::vector<String> memo = Zhi("073ASTERS0001", "Nouveau nom");
  memo[21] = "ligne un\r\nligne deux";
  TExchangeResult r = Import(FileOf({{"CMZ", {"073ASTERS0001", "73065"}},
                                     {"ZHI", memo},
                                     {"IVZ", {"073ASTERS0001", "ZNIEFF", "8200", "", "", "Lac", "1", "1", ""}},
                                     {"IVZ", {"073ASTERS0001", "Autre", "8201", "", "", "Lac", "", "", ""}},
                                     {"IVZ", {"073ASTERS0001", "ZNIEFF", "820000397", "", "", "Lac", "1", "1", ""}},
                                     {"IVZ", {"073ASTERS0001", "ZICO", "RA4", "", "", "Lac", "", "", ""}},
                                     {"HFZ", {"073ASTERS0001", "", "Org", "Moi", "C"}},
                                     {"AZH", {"073ASTERS0001", ""}},
                                     {"ZHI", Zhi("001NEW   0001", "Ajout")}}),
                             host);
  ASSERT_EQ(r.Outcome, TExchangeResult::Done) << r.Message;
  const std::pair<const char*, const char*> checks[] = {
      {"select ZH_NOM || '/' || ZH_STATUT from T_ZONE_HUMIDE where ZH_CODE = '073ASTERS0001'", "Nouveau nom/A"},
      {"select ZH_COMMENTAIRE from T_ZONE_HUMIDE where ZH_CODE = '073ASTERS0001'", "ligne un\r\nligne deux"},
      {"select group_concat(COM_CODE) from T_COMMUNE_ZH where ZH_CODE = '073ASTERS0001'", "73065"},
      {"select count(*) from T_ACT_HUM_ZH where ZH_CODE = '073ASTERS0001'", "0"},
      {"select count(*) from T_ALIAS where ZH_CODE = '073ASTERS0001'", "0"},  // empty second field: skipped
      {"select count(*) from T_ESP_ANI_DIREN_ZH where ZH_CODE = '073ASTERS0001'", "1"},
      // A ZNIEFF the dictionary does not hold keeps the seventh field as its type; one it holds
      // takes its row's type, whatever the generation the file carries there.
      {"select INV_TYPE || '/' || INV_TYPE_ZNIEFF from T_INVENTAIRE where INV_CODE = '8200'", "1/1"},
      {"select INV_TYPE || '/' || INV_TYPE_ZNIEFF from T_INVENTAIRE where INV_CODE = '820000397'", "1/2"},
      {"select coalesce(INV_TYPE_ZNIEFF, 'aucun') from T_INVENTAIRE where INV_CODE = 'RA4'", "aucun"},
      {"select INV_TYPE from T_INVENTAIRE where INV_CODE = '8201'", "7"},
      {"select coalesce(HISTO_DATE, 'aucune') from T_HISTORIQUE where ZH_CODE = '073ASTERS0001'", "aucune"},
      {"select count(*) from T_COMMUNE_ZH where ZH_CODE = '073ASTERS0002'", "1"},
      {"select ZH_NOM from T_ZONE_HUMIDE where ZH_CODE = '001NEW   0001'", "Ajout"},
  };
  for (const auto& c : checks) EXPECT_EQ(Query(c.first), c.second) << c.first;
}

// The records a reader leaves out, each for the empty field that identifies its row; the others
// are imported. History and bibliography rows need only their wetland's code.
TEST_F(InventoryImportTest, EachRecordLeftOutNamesItsEmptyField) {
  const std::pair<std::pair<String, std::vector<String>>, const char*> cases[] = {
      {{"AZH", {"073ASTERS0002", ""}}, "ALIAS_LIB"},
      {{"IVZ", {"073ASTERS0002", "ZICO", "", "", "", "Lac", "", "", ""}}, "INV_CODE"},
      {{"IVZ", {"", "ZICO", "RA4", "", "", "Lac", "", "", ""}}, "ZH_CODE"},
      {{"HFZ", {"", "2004/03/12", "Org", "Moi", "M"}}, "ZH_CODE"},
      {{"ICZ", {"073ASTERS0002", "", "2004/03/12", "", ""}}, "ICF_CODE"},
      {{"HFZ", {"073ASTERS0002", "", "Org", "Moi", "M"}}, nullptr},
      {{"RBZ", {"073ASTERS0002", "", "", ""}}, nullptr},
  };
  std::vector<std::pair<String, std::vector<String>>> records = {{"ZHI", Zhi("073ASTERS0002", "Remplac\xE9")}};
  std::vector<String> expected;
  for (const auto& c : cases) {
    records.push_back(c.first);
    if (c.second == nullptr) continue;
    String record = c.first.first + "|";
    for (const String& f : c.first.second) record += f + "|";
    expected.push_back("Trame : " + record + " Non import\xE9" "e : " + c.second + " est vide");
  }
  TInventoryHost host;
  TExchangeResult r = Import(FileOf(records), host);
  ASSERT_EQ(r.Outcome, TExchangeResult::Done) << r.Message;
  EXPECT_NE(r.Message.find("\r\n5 trame(s) incompl\xE8te(s)"), String::npos) << r.Message;
  EXPECT_EQ(SplitLines(ReadFileBytes(Folder + "erreur.log")), expected);
  EXPECT_EQ(Query("select count(*) from T_HISTORIQUE where ZH_CODE = '073ASTERS0002'"), "1");
  EXPECT_EQ(Query("select count(*) from T_REF_BIBLIO where ZH_CODE = '073ASTERS0002'"), "1");
  EXPECT_EQ(Query("select count(*) from T_INVENTAIRE where ZH_CODE = '073ASTERS0002'"), "0");
}

// A ZNIEFF whose type the dictionary does not give (a site it does not hold, or holds without a
// type) takes the seventh field, which the writers fill with the generation: a guess. The row is
// imported all the same, and each such record is a line of the log naming its site, counted by the
// final message. A type the dictionary gives, another kind of inventory and an empty seventh
// field guess nothing.
TEST_F(InventoryImportTest, AZnieffTypeTheDictionaryDoesNotGiveIsTheGenerationListedInTheLog) {
  Session->Execute("insert into D_ZNIEFF values ('820099002', NULL, '82', NULL, 'Sans type', '1')");
  struct TCase {
    std::vector<String> Fields;
    const char* Stored;  // INV_TYPE/INV_TYPE_ZNIEFF
    String Logged;  // what the log says after "Type de ZNIEFF supposé : "; empty for no line
  };
  const TCase cases[] = {
      {{"073ASTERS0002", "ZNIEFF", "820099001", "", "", "Absente", "2", "2", ""}, "2/2",
       "2 (la génération), la ZNIEFF 820099001 est absente du dictionnaire"_a},
      {{"073ASTERS0002", "ZNIEFF", "820099002", "", "", "Sans type", "1", "1", ""}, "1/1",
       "1 (la génération), la ZNIEFF 820099002 n'a pas de type dans le dictionnaire"_a},
      {{"073ASTERS0002", "ZNIEFF", "820000397", "", "", "Tenue", "1", "1", ""}, "1/2", ""},
      {{"073ASTERS0002", "ZNIEFF", "820099003", "", "", "Sans génération"_a, "", "", ""}, "7/<null>", ""},
      {{"073ASTERS0002", "ZICO", "RA4", "", "", "Lac", "", "", ""}, "3/<null>", ""},
  };
  std::vector<std::pair<String, std::vector<String>>> records = {{"ZHI", Zhi("073ASTERS0002", "Remplacé"_a)},
                                                                 {"AZH", {"073ASTERS0002", ""}}};
  std::vector<String> expected = {"Trame : AZH|073ASTERS0002|| Non import\xE9" "e : ALIAS_LIB est vide"};
  for (const TCase& c : cases) {
    records.push_back({"IVZ", c.Fields});
    if (c.Logged.empty()) continue;
    String record = "IVZ|";
    for (const String& f : c.Fields) record += f + "|";
    expected.push_back("Trame : " + record + " Type de ZNIEFF supposé : "_a + c.Logged);
  }
  TInventoryHost host;
  TExchangeResult r = Import(FileOf(records), host);
  ASSERT_EQ(r.Outcome, TExchangeResult::Done) << r.Message;
  EXPECT_EQ(r.Message, "Fin de l'importation\r\n1 trame(s) incomplète(s) non importée(s), répertoriée(s) dans le "
                       "fichier erreur.log.\r\n2 type(s) de ZNIEFF supposé(s) d'après la génération (ZNIEFF sans "
                       "type dans le dictionnaire), répertorié(s) dans le fichier erreur.log."_a);
  EXPECT_EQ(SplitLines(ReadFileBytes(Folder + "erreur.log")), expected);
  // Imported, not restored.
  EXPECT_EQ(Query("select ZH_NOM from T_ZONE_HUMIDE where ZH_CODE = '073ASTERS0002'"), "Remplacé"_a);
  for (const TCase& c : cases)
    EXPECT_EQ(Query("select INV_TYPE || '/' || coalesce(INV_TYPE_ZNIEFF, '<null>') from T_INVENTAIRE where INV_CODE = '" +
                    c.Fields[2] + "'"),
              c.Stored)
        << c.Fields[2];
}

TEST_F(InventoryImportTest, MainRecordsAloneEmptyTheDetailsOfTheirWetlandsOnly) {
  // The code compares in the text order: in small letters it names the same wetland.
  for (const char* code : {"073ASTERS0001", "073asters0001"}) {
    TearDown();
    SetUp();
    TInventoryHost host;
    TExchangeResult r = Import(FileOf({{"ZHI", Zhi(code, "Vide")}}), host);
    ASSERT_EQ(r.Outcome, TExchangeResult::Done) << code << ": " << r.Message;
    const std::pair<const char*, const char*> checks[] = {
        {"select count(*) from T_ZONE_HUMIDE where ZH_CODE = '073ASTERS0001'", "1"},
        {"select count(*) from T_COMMUNE_ZH where ZH_CODE = '073ASTERS0001'", "0"},
        {"select count(*) from T_ALIAS where ZH_CODE = '073ASTERS0001'", "0"},
        {"select count(*) from T_HISTORIQUE where ZH_CODE = '073ASTERS0001'", "0"},
        {"select count(*) from T_INVENTAIRE where ZH_CODE = '073ASTERS0001'", "0"},
        {"select count(*) from T_VAL_SE_ZH where ZH_CODE = '073ASTERS0001'", "0"},
        {"select count(*) from T_ESP_ANI_DIREN_ZH where ZH_CODE = '073ASTERS0001'", "1"},  // not exchanged
        {"select count(*) from T_COMMUNE_ZH where ZH_CODE = '073ASTERS0002'", "1"},        // another wetland
        {"select count(*) from T_ALIAS where ZH_CODE = '073ASTERS0002'", "2"},
    };
    for (const auto& c : checks) EXPECT_EQ(Query(c.first), c.second) << code << ": " << c.first;
  }
}

TEST_F(InventoryImportTest, AnyErrorRestoresTheDatabaseAndIsLogged) {
  struct Case {
    const char* What;
    std::vector<std::pair<String, std::vector<String>>> Records;
    const char* Sql;  // run before the import
  };
  std::vector<String> zhi = Zhi("073ASTERS0002", "Remplacé");
  const Case cases[] = {
      {"refused row", {{"ZHI", zhi}, {"CMZ", {"073ASTERS0002", "73065"}}, {"CMZ", {"073ASTERS0002", "73065"}}}, ""},
      {"refused row of a table without a key", {{"ZHI", zhi}, {"AZH", {"073ASTERS0002", String(101, 'x')}}}, ""},
      {"bad date", {{"ZHI", zhi}, {"HFZ", {"073ASTERS0002", "2004/13/45", "", "", ""}}}, ""},
      {"bad number", {{"ZHI", zhi}, {"PNZ", {"073ASTERS0002", "beaucoup", "", "", "", "", "", ""}}}, ""},
      {"unknown wetland", {{"ZHI", zhi}, {"VAZ", {"999XX    0001", "", "", "", "", "", ""}}}, ""},
      {"lower-case tag", {{"ZHI", zhi}, {"cmz", {"073ASTERS0002", "73008"}}}, ""},
      // Behind a data record a small-letter main record is not one of its lines.
      {"lower-case main tag", {{"AZH", {"073ASTERS0002", "Autre nom"}}, {"zhi", zhi}}, ""},
      {"failing delete", {{"ZHI", zhi}},
       "create trigger no_delete before delete on T_ALIAS begin select raise(abort, 'suppression interdite'); end"},
      {"failing update", {{"ZHI", zhi}},
       "create trigger no_update before update on T_ZONE_HUMIDE begin select raise(abort, 'modification interdite'); "
       "end"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    if (*c.Sql) Session->Execute(c.Sql);
    String before = Dump(*Session);
    TInventoryHost host;
    TExchangeResult r = Import(FileOf(c.Records), host);
    EXPECT_EQ(r.Outcome, TExchangeResult::Failed) << c.What;
    EXPECT_EQ(r.Message.find("Fin de"), String::npos) << c.What << ": " << r.Message;
    EXPECT_NE(r.Message.find("erreur.log"), String::npos) << c.What << ": " << r.Message;
    EXPECT_NE(r.Message.find("tat de d\xE9part"), String::npos) << c.What << ": " << r.Message;
    EXPECT_EQ(Dump(*Session), before) << c.What;
    std::vector<String> log = SplitLines(ReadFileBytes(Folder + "erreur.log"));
    ASSERT_EQ(log.size(), 1u) << c.What << ": " << ReadFileBytes(Folder + "erreur.log");
    EXPECT_EQ(log[0].substr(0, 8), "Trame : ") << c.What;
    EXPECT_NE(log[0].find(" Erreur : "), String::npos) << c.What;
    EXPECT_FALSE(OsPort::FileExists(Source + "2")) << c.What << ": no work list is left beside the file";
  }
}

// A disk that fills up partway: SQLite ends the transaction itself, so the import must stop there,
// or every record after it would be written for good. The database's size limit is swept from its
// size before the import to past what the whole import needs, so that the disk fills at every
// stage (main records, detail records, deletes of old details, the commit). The operator's tables
// that refer to the wetland replaced are as they were too, and so are those their triggers on the
// program's tables write.
TEST_F(InventoryImportTest, AFullDiskAtAnyStageLeavesTheDatabaseAsItWasAndSaysSo) {
  TestDatabase::LoadOperatorTables(*Session);
  TestDatabase::LoadOperatorTriggers(*Session);
  std::vector<std::pair<String, std::vector<String>>> records;
  records.push_back({"ZHI", Zhi("073ASTERS0002", "Remplacé"_a)});
  records.push_back({"CMZ", {"073ASTERS0002", "73008"}});
  const String remark(300, 'r');
  for (int i = 0; i < 60; ++i) {
    String code = "001NEW   " + Format("%.4d", {i});
    std::vector<String> zhi = Zhi(code, "Ajout " + IntToStr(i));
    zhi[21] = remark;
    records.push_back({"ZHI", zhi});
    records.push_back({"AZH", {code, remark.substr(0, 100)}});
    records.push_back({"ASZ", {code, "01", "1", remark}});
  }
  const String file = FileOf(records);
  const auto operatorsRows = [&] {
    return TestDatabase::OperatorTableRows(*Session) +
           TestDatabase::TableRowsWithTypes(*Session, TestDatabase::kOperatorTriggerTables);
  };
  const String operatorTables = TestDatabase::OperatorTableRows(*Session);
  const String before = Dump(*Session) + operatorsRows();
  const auto pages = [&] { return StrToInt(Query("PRAGMA page_count")); };
  const int start = pages();

  const int failures = SweepDatabaseSizeLimit(
      start, 400,
      [&]() -> SqliteSession& {
        TearDown();
        SetUp();
        TestDatabase::LoadOperatorTables(*Session);
        TestDatabase::LoadOperatorTriggers(*Session);
        return *Session;
      },
      [&] {
        TInventoryHost host;
        return Import(file, host);
      },
      [&](int limit, const TExchangeResult& r) {
        EXPECT_EQ(r.Outcome, TExchangeResult::Failed) << limit;
        EXPECT_NE(r.Message.find("disque est plein"), String::npos) << limit << ": " << r.Message;
        EXPECT_NE(r.Message.find("tat de d\xE9part"), String::npos) << limit << ": " << r.Message;
        EXPECT_TRUE(Dump(*Session) + operatorsRows() == before)
            << limit << ": rows of the file were left in the database, or the operator's changed";
        EXPECT_EQ(Query("PRAGMA foreign_keys"), "1") << limit;
        EXPECT_NE(ReadFileBytes(Folder + "erreur.log").find("disque est plein"), String::npos) << limit;
        EXPECT_FALSE(OsPort::FileExists(Source + "2")) << limit << ": no work list is left beside the file";
      });
  EXPECT_GT(pages(), start) << "the import grew the database";
  EXPECT_GT(failures, 10) << "the limits swept fill the disk at many points of the import";
  // Renamed, the wetland replaced is told of by the operator's trigger on its name; their other rows
  // are as they were.
  EXPECT_EQ(Query("select count(*) from OP_JOURNAL where TEXTE = 'renommee'"), "1");
  Session->ExecuteScript("DELETE FROM OP_JOURNAL WHERE TEXTE = 'renommee'");
  EXPECT_EQ(TestDatabase::OperatorTableRows(*Session), operatorTables) << "the import that went through kept them";
  EXPECT_EQ(Query("select count(*) from OP_REMARQUE where ZH_CODE = '073ASTERS0002'"), "1")
      << "the wetland replaced was not deleted: its note is there";
  EXPECT_EQ(Query("select count(*) from OP_MOUVEMENT where TABLE_NOM = 'T_ZONE_HUMIDE' and MOUVEMENT <> 'creation'"), "1")
      << "the wetland replaced changed, and the file's others were created";
}

// A backup that cannot be taken (here its working copy is a folder that holds a file, which
// nothing deletes) stops the import before anything is written, and the operator is told that the
// database is as it was, as after every other failure.
TEST_F(InventoryImportTest, ABackupThatCannotBeTakenStopsTheImportAndSaysTheDatabaseIsUnchanged) {
  const String partial = Folder + "sauvvelbor.mdb.~tmp";
  ASSERT_TRUE(OsPort::CreateDirectory(partial));
  WriteFileBytes(partial + "\\bloque", "x");
  const String before = Dump(*Session);
  TInventoryHost host;
  TExchangeResult r = Import(FileOf({{"ZHI", Zhi("001NEW   0001", "Ajout")}}), host);
  OsPort::DeleteFile(partial + "\\bloque");
  OsPort::RemoveDirectory(partial);
  EXPECT_EQ(r.Outcome, TExchangeResult::Failed);
  EXPECT_EQ(r.Message.rfind("Erreur lors de la sauvegarde de la base : ", 0), 0u) << AnsiToUtf8(r.Message);
  EXPECT_NE(r.Message.find("sauvvelbor.mdb.~tmp"), String::npos) << AnsiToUtf8(r.Message);
  EXPECT_NE(r.Message.find("\r\nVotre base d'inventaires est rest\xE9" "e dans son \xE9tat de d\xE9part."),
            String::npos)
      << AnsiToUtf8(r.Message);
  EXPECT_TRUE(Dump(*Session) == before);
  EXPECT_FALSE(OsPort::FileExists(Folder + "sauvvelbor.mdb"));
}

TEST_F(InventoryImportTest, BrokenFilesAreRefusedWithoutChange) {
  String good = FileOf({{"ZHI", Zhi("001NEW   0001", "Ajout")}});
  TExchangeWriter dictionary(KindDictionary, "x", EncodeDate(2026, 12, 10));
  String before = Dump(*Session);
  const std::pair<String, const char*> cases[] = {
      {good.substr(0, good.size() - 2), "cut last line"},
      {"AZH|001NEW   0001|x|\r\n" + good, "wrong count"},
      {dictionary.Contents(), "other kind"},
      {StringReplace(good, "FIN|INVZH|6|", "FIN|INVZH|six|", rfReplaceAll), "count not a number"},
      {"", "empty file"},
  };
  for (const auto& c : cases) {
    TInventoryHost host;
    TExchangeResult r = Import(c.first, host);
    EXPECT_EQ(r.Outcome, TExchangeResult::Refused) << c.second;
    EXPECT_EQ(Dump(*Session), before) << c.second;
  }
  EXPECT_FALSE(OsPort::FileExists(Folder + "sauvvelbor.mdb")) << "nothing is saved before the file is checked";
}

// A control character in a file (a NUL made a second wetland whose code held it, an ESC became a
// line break) refuses the whole file, naming its line; a tab is text.
TEST_F(InventoryImportTest, ControlCharactersRefuseTheFileNamingTheLine) {
  // Lines 1 to 4 are the header: the main record is line 5, the alias line 6.
  const String good = FileOf({{"ZHI", Zhi("073ASTERS0002", "Remplac\xE9")}, {"AZH", {"073ASTERS0002", "Autre nom"}}});
  const String before = Dump(*Session);
  const struct {
    String File;
    const char* Expected;
  } cases[] = {
      {StringReplace(good, "ZHI|073ASTERS0002", String("ZHI|073ASTE\0S0002", 17), {}), "ligne 5 contient un caract\xE8re de contr\xF4le (code 0)"},
      {StringReplace(good, "Autre nom", "Autre\x1Bnom", {}), "ligne 6 contient un caract\xE8re de contr\xF4le (code 27)"},
      // The bytes the code page leaves undefined are C1 control characters once read.
      {StringReplace(good, "Autre nom", "Autre\x81nom", {}), "ligne 6 contient un caract\xE8re de contr\xF4le (code 129)"},
      {StringReplace(good, "Autre nom", "Autre\x8Dnom", {}), "ligne 6 contient un caract\xE8re de contr\xF4le (code 141)"},
      {StringReplace(good, "Autre nom", "Autre\x8Fnom", {}), "ligne 6 contient un caract\xE8re de contr\xF4le (code 143)"},
      {StringReplace(good, "Autre nom", "Autre\x90nom", {}), "ligne 6 contient un caract\xE8re de contr\xF4le (code 144)"},
      {StringReplace(good, "Autre nom", "Autre\x9Dnom", {}), "ligne 6 contient un caract\xE8re de contr\xF4le (code 157)"},
  };
  for (const auto& c : cases) {
    TInventoryHost host;
    TExchangeResult r = Import(c.File, host);
    EXPECT_EQ(r.Outcome, TExchangeResult::Refused) << c.Expected;
    EXPECT_NE(r.Message.find(c.Expected), String::npos) << AnsiToUtf8(r.Message);
    EXPECT_NE(r.Message.find("rien n'a \xE9t\xE9 import\xE9"), String::npos) << AnsiToUtf8(r.Message);
    EXPECT_TRUE(Dump(*Session) == before) << c.Expected;
  }
  // A tab is text, and so are the code page's letters and signs next to the undefined bytes.
  TInventoryHost host;
  TExchangeResult r = Import(StringReplace(good, "Autre nom", "Autre\tnom \x80\x8C\x8E\x9C\x9E", {}), host);
  ASSERT_EQ(r.Outcome, TExchangeResult::Done) << AnsiToUtf8(r.Message);
  EXPECT_EQ(Query("select ALIAS_LIB from T_ALIAS where ZH_CODE = '073ASTERS0002'"), "Autre\tnom \x80\x8C\x8E\x9C\x9E");
}

// --- The operator's own tables ---------------------------------------------------------------------

// The rows SQLite finds whose foreign key points to no row.
long long BrokenReferences(SqliteSession& Session) {
  SqliteStatement s = Session.PrepareNative("SELECT count(*) FROM pragma_foreign_key_check");
  return s.Step() ? s.ColumnInt64(0) : -1;
}

// The rows of an operator's table whose ZH_CODE and ACT_HUM_CODE name no activity of a wetland,
// counted without the program's search (whatever other references the table holds).
long long ActivitiesMissing(SqliteSession& Session, const String& Table) {
  SqliteStatement s = Session.PrepareNative("SELECT count(*) FROM " + Table +
                                            " o WHERE NOT EXISTS (SELECT 1 FROM T_ACT_HUM_ZH a WHERE a.ZH_CODE = "
                                            "o.ZH_CODE AND a.ACT_HUM_CODE = o.ACT_HUM_CODE)");
  return s.Step() ? s.ColumnInt64(0) : -1;
}

// A table of the operator's without rowids, ON DELETE CASCADE to the wetlands.
const char* const LabelsWithoutRowid =
    "CREATE TABLE OP_ETIQUETTE (ZH_CODE VARCHAR(13) REFERENCES T_ZONE_HUMIDE(ZH_CODE) ON DELETE CASCADE, MOT TEXT, "
    "PRIMARY KEY (ZH_CODE, MOT)) WITHOUT ROWID;"
    "INSERT INTO OP_ETIQUETTE SELECT ZH_CODE, 'tourbe' FROM T_ZONE_HUMIDE";

// The tables an operator added with the stock tool (OperatorTables.h) refer to the wetlands and to
// their activities in each way SQLite has; an import that replaces every wetland with the same rows
// keeps every row of them as it was, with its keys, and the keys of the connection are on again.
// (With the keys on, a plain reference refused every wetland it referred to; without it, the
// deletes of the replacement emptied the tables of ON DELETE CASCADE, a chain of them and one
// without rowids, and the keys of SET NULL.)
TEST_F(InventoryImportTest, TheOperatorsTablesKeepEveryRowThatRefersToTheWetlandsReplaced) {
  const struct {
    const char* Kind;
    const char* Sql;
  } cases[] = {
      {"every kind of reference", ""},
      {"every kind but a plain reference", "DELETE FROM OP_SUIVI"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind);
    TearDown();
    SetUp();
    TestDatabase::LoadWetlands(*Session, 20);
    TestDatabase::LoadOperatorTables(*Session);
    Session->ExecuteScript(LabelsWithoutRowid);
    if (*c.Sql) Session->ExecuteScript(c.Sql);
    const String rows = TestDatabase::OperatorTableRows(*Session) + TableRows(*Session, "OP_ETIQUETTE");
    TInventoryHost out;
    ASSERT_EQ(Export("", "", out).Outcome, TExchangeResult::Done);
    TInventoryHost in;
    TExchangeResult r = Import(ReadFileBytes(Target), in);
    EXPECT_EQ(r.Outcome, TExchangeResult::Done) << AnsiToUtf8(r.Message);
    EXPECT_EQ(r.Message, "Fin de l'importation");
    EXPECT_EQ(TestDatabase::OperatorTableRows(*Session) + TableRows(*Session, "OP_ETIQUETTE"), rows);
    EXPECT_EQ(BrokenReferences(*Session), 0);
    EXPECT_EQ(Query("PRAGMA foreign_keys"), "1");
  }
}

// The operator's triggers on the program's tables (LoadOperatorTriggers: notes deleted with their
// wetland or activity, a journal of every row created, changed or deleted) see what an import
// changed and nothing else: a file that holds the base as it is (as far as the format carries it)
// writes nothing; a changed value is an update of its row, and only of the columns that changed
// (the fixture's trigger on a wetland's name tells of a rename alone); a detail row the file no
// longer holds is deleted, a new one inserted; a row of a table without a key (other names) changed
// in its place is an update of it (below). Whatever the case, a file of every
// wetland leaves the base that replacing them gives: the same file imported into the base without
// them. (Each wetland imported was deleted and inserted again with all its detail rows: every note
// went, and the journal told of each row of the file deleted and created.)
TEST_F(InventoryImportTest, TheOperatorsTriggersSeeWhatTheImportChangedAndNothingElse) {
  using TLines = std::vector<String>;
  // The line of Lines that starts with Start, with From replaced by To.
  const auto change = [](TLines& Lines, const String& Start, const String& From, const String& To) {
    auto line = std::find_if(Lines.begin(), Lines.end(), [&](const String& L) { return L.rfind(Start, 0) == 0; });
    ASSERT_NE(line, Lines.end()) << Start;
    ASSERT_NE(line->find(From), String::npos) << *line;
    *line = StringReplace(*line, From, To, {});
  };
  const struct {
    const char* Case;
    std::function<void(TLines&)> Edit;
    std::vector<String> Seen;  // by the journal's triggers
    int NotesLeft;             // of the activities
    int Renamed;               // told by the fixture's trigger on ZH_NOM
    const char* Sql = nullptr;  // what it gives after the import
    const char* Gives = nullptr;
  } cases[] = {
      {"the file as exported", [](TLines&) {}, {}, 42, 0},
      {"a name in capitals",
       [&](TLines& L) { change(L, "ZHI|001OPERAT0000|", "|Zone humide 0|", "|ZONE HUMIDE 0|"); },
       {"T_ZONE_HUMIDE modification 001OPERAT0000"}, 42, 1},
      {"a remark that reads as a number, typed otherwise",
       [&](TLines& L) { change(L, "ZHI|001OPERAT0000|", "|007|", "|7|"); },
       {"T_ZONE_HUMIDE modification 001OPERAT0000"}, 42, 0},
      {"an activity's remark changed",
       [&](TLines& L) { change(L, "ASZ|001OPERAT0000|01|", "|2e3|", "|2e4|"); },
       {"T_ACT_HUM_ZH modification 001OPERAT0000"}, 42, 0},
      {"an activity no longer in the file",
       [](TLines& L) { std::erase_if(L, [](const String& l) { return l.rfind("ASZ|001OPERAT0000|02|", 0) == 0; }); },
       {"T_ACT_HUM_ZH suppression 001OPERAT0000"}, 41, 0},
      {"an activity added", [](TLines& L) { L.push_back("ASZ|001OPERAT0000|10|3|Nouvelle|"); },
       {"T_ACT_HUM_ZH creation 001OPERAT0000"}, 42, 0},
      {"another name changed",
       [&](TLines& L) { change(L, "AZH|073ASTERS0001|", "|Marais de Chautagne|", "|Marais de Chautagne nord|"); },
       {"T_ALIAS modification 073ASTERS0001"}, 42, 0},
      {"a wetland without its counts",
       [](TLines& L) { std::erase_if(L, [](const String& l) { return l.rfind("PNZ|073ASTERS0001|", 0) == 0; }); },
       {"T_ZONE_HUMIDE modification 073ASTERS0001"}, 42, 0},
      {"a wetland's code in small letters",
       [&](TLines& L) { change(L, "ZHI|073ASTERS0002|", "073ASTERS0002", "073asters0002"); },
       {"T_ZONE_HUMIDE modification 073asters0002"}, 42, 0},
      {"a new wetland",
       [](TLines& L) {
         L.push_back("ZHI|001NEW   0001|Ajout|Active|" + String(19, '|'));
         L.push_back("CMZ|001NEW   0001|73008|");
       },
       {"T_COMMUNE_ZH creation 001NEW   0001", "T_ZONE_HUMIDE creation 001NEW   0001"}, 42, 0},
      // Of a wetland whose main record the file does not give, the counts and diagnoses change its
      // row in their columns (an empty diagnosis keeps the base's), in one update; its detail rows
      // stay.
      {"a wetland's counts and diagnoses alone",
       [](TLines& L) {
         L = {L[0], L[1], L[2], L[3], "PNZ|073ASTERS0001|5|Flore riche|2|1|Loutre observ\xE9" "e|2|Deux habitats|",
              "VAZ|073ASTERS0001||Remarque|2|Foss\xE9s anciens|Expansion des crues|Drainage|"};
       },
       {"T_ZONE_HUMIDE modification 073ASTERS0001"}, 42, 0,
       "select ZH_NBR_VEG || '/' || ZH_DIAG_PAT || '/' || ZH_DIAG_PAT_REM || '/' || ZH_MENACE || '/' || "
       "(select count(*) from T_COMMUNE_ZH c where c.ZH_CODE = z.ZH_CODE) from T_ZONE_HUMIDE z "
       "where ZH_CODE = '073ASTERS0001'",
       "5.0/1/Remarque/Drainage/2"},
  };
  // Each case starts from a copy of the base made once, and of that base without its wetlands:
  // every file of the cases gives all the base's wetlands, so that importing it there is replacing
  // them.
  TestDatabase::LoadWetlands(*Session, 20);
  TestDatabase::KeepWhatTheFormatCarries(*Session);
  CopyWithoutWetlands("empty.db");
  TestDatabase::LoadOperatorTables(*Session);
  TestDatabase::LoadOperatorTriggers(*Session);
  const TLines exported = ExportedLines();
  Reopen("base.db", "start.db").reset();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    TLines lines = exported;
    c.Edit(lines);
    if (!ImportOverStart(lines)) continue;
    EXPECT_EQ(TestDatabase::OperatorMovements(*Session), c.Seen);
    EXPECT_EQ(Query("select count(*) from OP_REMARQUE"), "23") << "a note goes with its wetland, when deleted";
    EXPECT_EQ(Query("select count(*) from OP_REMARQUE_ACTIVITE"), IntToStr(c.NotesLeft));
    EXPECT_EQ(Query("select count(*) from OP_JOURNAL where TEXTE = 'renommee'"), IntToStr(c.Renamed));
    if (c.Sql) {
      EXPECT_EQ(Query(c.Sql), c.Gives);
    }
    if (std::count_if(lines.begin(), lines.end(), [](const String& l) { return l.rfind("ZHI|", 0) == 0; }) < 23)
      continue;

    auto replaced = Reopen("empty.db", "replaced.db");
    TInventoryHost again;
    ASSERT_EQ(ImportInventaire(*replaced, Source, again).Outcome, TExchangeResult::Done);
    EXPECT_TRUE(Dump(*Session) == Dump(*replaced)) << "the base is not the one replacing the wetlands gives";
  }
}

// The rows of the tables without a key (other names, history, water measures, orientations) are in
// the base's rowid order, the order in which the export, the record window and other tools read
// them. An import leaves a wetland's rows of them in the file's order, so that an export gives the
// file back, as after an import into a base without the wetland; a column an operator added to
// such a table keeps its value in each row kept, changed in its place or moved. A row changed is an
// update of its columns that changed; a row inserted goes after the table's last, and the rows the
// file gives after it follow it there (moved: updated with their values as they were, which a
// trigger on the columns, UPDATE OF, does not see); a row removed is deleted. (A changed row was
// deleted and inserted again: it went after the others, the export gave the lines in another
// order than the file's, and the operator's column lost its value.)
TEST_F(InventoryImportTest, TheRowsOfATableWithoutAKeyKeepTheFilesOrderAndTheOperatorsColumn) {
  using TLines = std::vector<String>;
  // The line of Lines that starts with Start and holds Part.
  const auto at = [](TLines& Lines, const String& Start, const String& Part) {
    auto line = std::find_if(Lines.begin(), Lines.end(), [&](const String& L) {
      return L.rfind(Start, 0) == 0 && L.find(Part) != String::npos;
    });
    EXPECT_NE(line, Lines.end()) << Start << Part;
    return line;
  };
  const String history = "HFZ|073ASTERS0001|", names = "AZH|073ASTERS0001|", measures = "QUZ|073ASTERS0001|";
  const struct {
    const char* Case;
    std::function<void(TLines&)> Edit;
    std::vector<String> Seen;    // by the journal of the rows created, changed and deleted
    std::vector<String> Values;  // by the triggers on the columns: a value before and after
    const char* History;         // 073ASTERS0001's rows in rowid order: author, then the operator's column
    const char* Names;           // the same of its other names
    const char* Measures = "Exutoire/Nitrates:Exutoire Canal/-:Canal";
  } cases[] = {
      {"the file as exported", [](TLines&) {}, {}, {},
       "Dupont:Dupont Lef\xE8vre:Lef\xE8vre Martin:Martin Durand:Durand",
       "Marais de Chautagne:Marais de Chautagne Marais du Rhone:Marais du Rhone Les Mottets:Les Mottets"},
      {"a history row and another name changed",
       [&](TLines& L) {
         *at(L, history, "|Lef\xE8vre|") = StringReplace(*at(L, history, "|Lef\xE8vre|"), "Lef\xE8vre", "Lefebvre", {});
         *at(L, names, "|Marais de Chautagne|") = names + "Marais de Chautagne nord|";
       },
       {"T_ALIAS modification 073ASTERS0001", "T_HISTORIQUE modification 073ASTERS0001"},
       {"Lef\xE8vre > Lefebvre", "Marais de Chautagne > Marais de Chautagne nord"},
       "Dupont:Dupont Lefebvre:Lef\xE8vre Martin:Martin Durand:Durand",
       "Marais de Chautagne nord:Marais de Chautagne Marais du Rhone:Marais du Rhone Les Mottets:Les Mottets"},
      {"a history row inserted in the middle",
       [&](TLines& L) { L.insert(at(L, history, "|Lef\xE8vre|"), history + "2005/01/03|Commune|Petit|M|"); },
       {"T_HISTORIQUE creation 073ASTERS0001", "T_HISTORIQUE modification 073ASTERS0001",
        "T_HISTORIQUE modification 073ASTERS0001", "T_HISTORIQUE modification 073ASTERS0001"},
       {},
       "Dupont:Dupont Petit:- Lef\xE8vre:Lef\xE8vre Martin:Martin Durand:Durand",
       "Marais de Chautagne:Marais de Chautagne Marais du Rhone:Marais du Rhone Les Mottets:Les Mottets"},
      {"a history row removed from the middle", [&](TLines& L) { L.erase(at(L, history, "|Lef\xE8vre|")); },
       {"T_HISTORIQUE suppression 073ASTERS0001"}, {},
       "Dupont:Dupont Martin:Martin Durand:Durand",
       "Marais de Chautagne:Marais de Chautagne Marais du Rhone:Marais du Rhone Les Mottets:Les Mottets"},
      {"history rows reordered",
       [&](TLines& L) { std::iter_swap(at(L, history, "|Lef\xE8vre|"), at(L, history, "|Martin|")); },
       {"T_HISTORIQUE modification 073ASTERS0001", "T_HISTORIQUE modification 073ASTERS0001"}, {},
       "Dupont:Dupont Martin:Martin Lef\xE8vre:Lef\xE8vre Durand:Durand",
       "Marais de Chautagne:Marais de Chautagne Marais du Rhone:Marais du Rhone Les Mottets:Les Mottets"},
      {"another name removed from the middle, another added at the end",
       [&](TLines& L) {
         L.insert(at(L, names, "|Les Mottets|") + 1, names + "Les Saules|");
         L.erase(at(L, names, "|Marais du Rhone|"));
       },
       {"T_ALIAS creation 073ASTERS0001", "T_ALIAS suppression 073ASTERS0001"}, {},
       "Dupont:Dupont Lef\xE8vre:Lef\xE8vre Martin:Martin Durand:Durand",
       "Marais de Chautagne:Marais de Chautagne Les Mottets:Les Mottets Les Saules:-"},
      {"another name given twice",
       [&](TLines& L) { L.insert(at(L, names, "|Marais de Chautagne|"), names + "Marais de Chautagne|"); },
       {"T_ALIAS creation 073ASTERS0001", "T_ALIAS modification 073ASTERS0001", "T_ALIAS modification 073ASTERS0001"},
       {},
       "Dupont:Dupont Lef\xE8vre:Lef\xE8vre Martin:Martin Durand:Durand",
       "Marais de Chautagne:Marais de Chautagne Marais de Chautagne:- Marais du Rhone:Marais du Rhone "
       "Les Mottets:Les Mottets"},
      {"a water measure's nature emptied, another's given",
       [&](TLines& L) {
         *at(L, measures, "|Exutoire|") = measures + "Exutoire||";
         *at(L, measures, "|Canal|") = measures + "Canal|D\xE9" "bit|";
       },
       {"T_QUALITE_EAU_ZH modification 073ASTERS0001", "T_QUALITE_EAU_ZH modification 073ASTERS0001"}, {},
       "Dupont:Dupont Lef\xE8vre:Lef\xE8vre Martin:Martin Durand:Durand",
       "Marais de Chautagne:Marais de Chautagne Marais du Rhone:Marais du Rhone Les Mottets:Les Mottets",
       "Exutoire/-:Exutoire Canal/D\xE9" "bit:Canal"},
      // Without its main record, a wetland's rows are added to, in the file's order, and none moves
      // or goes.
      {"other names alone, without their wetland's main record",
       [&](TLines& L) { L = {L[0], L[1], L[2], L[3], names + "Les Saules|", names + "Marais de Chautagne|"}; },
       {"T_ALIAS creation 073ASTERS0001"}, {},
       "Dupont:Dupont Lef\xE8vre:Lef\xE8vre Martin:Martin Durand:Durand",
       "Marais de Chautagne:Marais de Chautagne Marais du Rhone:Marais du Rhone Les Mottets:Les Mottets "
       "Les Saules:-"},
  };
  // 073ASTERS0001 with four history rows, three other names and two water measures, one without
  // its nature, whose rowids rows of 073ASTERS0002 lie between; an operator's column VISE on those
  // tables, which tells each row by the values it had; the journals.
  Session->ExecuteScript(
      "insert into T_HISTORIQUE values ('073ASTERS0001', 39000, 'M', 'Martin', 'Commune'), "
      "('073ASTERS0001', 39500, 'M', 'Durand', 'Commune');"
      "insert into T_ALIAS values ('073ASTERS0001', 'Marais du Rhone'), ('073ASTERS0001', 'Les Mottets');"
      "insert into T_QUALITE_EAU_ZH values ('073ASTERS0001', 'Canal', NULL);");
  TestDatabase::KeepWhatTheFormatCarries(*Session);
  CopyWithoutWetlands("empty.db");
  Session->ExecuteScript(
      "alter table T_HISTORIQUE add column VISE TEXT; update T_HISTORIQUE set VISE = HISTO_AUTEUR;"
      "alter table T_ALIAS add column VISE TEXT; update T_ALIAS set VISE = ALIAS_LIB;"
      "alter table T_QUALITE_EAU_ZH add column VISE TEXT; update T_QUALITE_EAU_ZH set VISE = QU_LOC_MES;"
      "create table OP_VALEURS (TEXTE TEXT);"
      "create trigger OP_HISTORIQUE_VALEURS after update of ZH_CODE, HISTO_DATE, ACTION_CODE, HISTO_AUTEUR, "
      "HISTO_ORGANISME on T_HISTORIQUE begin insert into OP_VALEURS values (old.HISTO_AUTEUR || ' > ' || "
      "new.HISTO_AUTEUR); end;"
      "create trigger OP_ALIAS_VALEURS after update of ZH_CODE, ALIAS_LIB on T_ALIAS begin "
      "insert into OP_VALEURS values (old.ALIAS_LIB || ' > ' || new.ALIAS_LIB); end;");
  TestDatabase::LoadOperatorTriggers(*Session);
  const TLines exported = ExportedLines();
  Reopen("base.db", "start.db").reset();
  const auto rows = [&](const char* Values, const char* Table) {
    return Query(String("select group_concat(") + Values + " || ':' || coalesce(VISE, '-'), ' ') from (select * from " +
                 Table + " where ZH_CODE = '073ASTERS0001' order by rowid)");
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    TLines lines = exported;
    c.Edit(lines);
    if (!ImportOverStart(lines)) continue;
    EXPECT_EQ(TestDatabase::OperatorMovements(*Session), c.Seen);
    std::vector<String> values;
    {
      SqliteStatement s = Session->PrepareNative("select TEXTE from OP_VALEURS order by TEXTE");
      while (s.Step()) values.push_back(s.ColumnText(0));
    }
    EXPECT_EQ(values, c.Values);
    EXPECT_EQ(rows("HISTO_AUTEUR", "T_HISTORIQUE"), c.History);
    EXPECT_EQ(rows("ALIAS_LIB", "T_ALIAS"), c.Names);
    EXPECT_EQ(rows("QU_LOC_MES || '/' || coalesce(QU_NAT_MESURES, '-')", "T_QUALITE_EAU_ZH"), c.Measures);
    if (std::none_of(lines.begin(), lines.end(), [](const String& l) { return l.rfind("ZHI|", 0) == 0; })) continue;
    TInventoryHost again;
    ASSERT_EQ(Export("", "", again).Outcome, TExchangeResult::Done);
    const String file = FileOfLines(lines);
    EXPECT_EQ(ReadFileBytes(Target), file) << "the export gives the file back";

    Session = Reopen("empty.db", "replaced.db");
    TInventoryHost first, back;
    ASSERT_EQ(ImportInventaire(*Session, Source, first).Outcome, TExchangeResult::Done);
    ASSERT_EQ(Export("", "", back).Outcome, TExchangeResult::Done);
    EXPECT_EQ(ReadFileBytes(Target), file) << "imported into a base without the wetlands";
  }
}

// At national size, 10,003 wetlands and some 68,000 rows in the operator's tables: the import of
// every wetland keeps every row of them, and the operator's triggers on the program's tables see
// nothing happen. The time it takes is printed.
TEST_F(InventoryImportTest, AtNationalSizeAnImportOfEveryWetlandKeepsTheOperatorsRows) {
  TestDatabase::LoadWetlands(*Session, 10000);
  TestDatabase::KeepWhatTheFormatCarries(*Session);
  TestDatabase::LoadOperatorTables(*Session);
  TestDatabase::LoadOperatorTriggers(*Session);
  const String rows = TestDatabase::OperatorTableRows(*Session);
  const String triggered = TestDatabase::TableRowsWithTypes(*Session, TestDatabase::kOperatorTriggerTables);
  TInventoryHost out;
  ASSERT_EQ(Export("", "", out).Outcome, TExchangeResult::Done);
  const auto start = std::chrono::steady_clock::now();
  TInventoryHost in;
  TExchangeResult r = Import(ReadFileBytes(Target), in);
  std::cout << "[          ] " << Query("select count(*) from T_ZONE_HUMIDE") << " wetlands, "
            << std::count(rows.begin(), rows.end(), '\n') << " rows of the operator's: imported in "
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()
            << " ms\n";
  EXPECT_EQ(r.Outcome, TExchangeResult::Done) << AnsiToUtf8(r.Message.substr(0, 500));
  EXPECT_EQ(Query("select count(*) from T_ZONE_HUMIDE"), "10003");
  EXPECT_TRUE(TestDatabase::OperatorTableRows(*Session) == rows) << "the operator's rows changed";
  EXPECT_EQ(BrokenReferences(*Session), 0);
  // A file equal to the base writes nothing: no trigger of the operator's sees a row deleted,
  // created or changed, and the notes that go with a wetland deleted are all there.
  EXPECT_EQ(TestDatabase::OperatorMovements(*Session).size(), 0u);
  EXPECT_EQ(Query("select count(*) from OP_REMARQUE"), "10003");
  EXPECT_TRUE(TestDatabase::TableRowsWithTypes(*Session, TestDatabase::kOperatorTriggerTables) == triggered);
}

// An activity that rows of the operator's refer to, which the file's version of its wetland no
// longer has: the import would leave those rows pointing to nothing, so it is refused, the message
// naming the table, the first rows with their keys (of a table without rowids, how many), the log
// every row, and the base is as it was, the operator's rows too. With the activity in the file, the
// same import goes through.
TEST_F(InventoryImportTest, AnImportThatWouldLeaveAnOperatorsRowPointingToNothingIsRefusedNamingIt) {
  const String key01 = "(ZH_CODE = '073ASTERS0001', ACT_HUM_CODE = '01')";
  const struct {
    const char* Kind;
    const char* Table;
    String Tables;  // made and filled before the import; empty: those of OperatorTables.h
    String Named;   // in the message
    std::vector<String> Logged;
  } cases[] = {
      {"a table with rowids", "OP_ACTIVITE", "",
       "- OP_ACTIVITE vers T_ACT_HUM_ZH : 1 ligne (rowid 1 : ZH_CODE = '073ASTERS0001', ACT_HUM_CODE = '01')\r\n",
       {"Erreur : la ligne de rowid 1 de OP_ACTIVITE " + key01 +
        " d\xE9signerait une ligne de T_ACT_HUM_ZH absente apr\xE8s l'importation"}},
      {"a table without rowids", "OP_MOT",
       "CREATE TABLE OP_MOT (ZH_CODE TEXT, ACT_HUM_CODE TEXT, MOT TEXT, PRIMARY KEY (ZH_CODE, ACT_HUM_CODE, MOT), "
       "FOREIGN KEY (ZH_CODE, ACT_HUM_CODE) REFERENCES T_ACT_HUM_ZH (ZH_CODE, ACT_HUM_CODE)) WITHOUT ROWID;"
       "INSERT INTO OP_MOT VALUES ('073ASTERS0001', '01', 'foin'), ('073ASTERS0001', '01', 'paille'),"
       " ('073ASTERS0001', '10', 'sentier')",
       "- OP_MOT vers T_ACT_HUM_ZH : 2 lignes (ZH_CODE = '073ASTERS0001', ACT_HUM_CODE = '01', MOT = 'foin' ; "
       "ZH_CODE = '073ASTERS0001', ACT_HUM_CODE = '01', MOT = 'paille')\r\n",
       {"Erreur : la ligne de OP_MOT (ZH_CODE = '073ASTERS0001', ACT_HUM_CODE = '01', MOT = 'foin') d\xE9signerait une "
        "ligne de T_ACT_HUM_ZH absente apr\xE8s l'importation",
        "Erreur : la ligne de OP_MOT (ZH_CODE = '073ASTERS0001', ACT_HUM_CODE = '01', MOT = 'paille') d\xE9signerait une "
        "ligne de T_ACT_HUM_ZH absente apr\xE8s l'importation"}},
      // SQLite's own check fails for the whole table over the reference to a commune's name, which
      // no key holds: the reference to the activity was checked by nobody.
      {"a reference SQLite cannot follow beside it", "OP_LIEU",
       "PRAGMA foreign_keys = OFF;"
       "CREATE TABLE OP_LIEU (ID INTEGER PRIMARY KEY, ZH_CODE TEXT, ACT_HUM_CODE TEXT, LIEU TEXT REFERENCES "
       "D_COMMUNE(COM_LIB), FOREIGN KEY (ZH_CODE, ACT_HUM_CODE) REFERENCES T_ACT_HUM_ZH (ZH_CODE, ACT_HUM_CODE));"
       "INSERT INTO OP_LIEU VALUES (1, '073ASTERS0001', '01', 'Aix-les-Bains'), (2, '073ASTERS0001', '10', 'Chamb\xE9ry');"
       "PRAGMA foreign_keys = ON",
       "- OP_LIEU vers T_ACT_HUM_ZH : 1 ligne (rowid 1 : ZH_CODE = '073ASTERS0001', ACT_HUM_CODE = '01')\r\n",
       {"Erreur : la ligne de rowid 1 de OP_LIEU " + key01 +
        " d\xE9signerait une ligne de T_ACT_HUM_ZH absente apr\xE8s l'importation"}},
      {"many rows", "OP_PASSAGE",
       "CREATE TABLE OP_PASSAGE (ID INTEGER PRIMARY KEY, ZH_CODE TEXT, ACT_HUM_CODE TEXT, "
       "FOREIGN KEY (ZH_CODE, ACT_HUM_CODE) REFERENCES T_ACT_HUM_ZH (ZH_CODE, ACT_HUM_CODE));"
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12)"
       " INSERT INTO OP_PASSAGE SELECT i, '073ASTERS0001', '01' FROM n",
       "- OP_PASSAGE vers T_ACT_HUM_ZH : 12 lignes (rowid 1 : " + key01.substr(1, key01.size() - 2) + " ; rowid 2 : " +
           key01.substr(1, key01.size() - 2) + " ; rowid 3 : " + key01.substr(1, key01.size() - 2) + " ; rowid 4 : " +
           key01.substr(1, key01.size() - 2) + " ; rowid 5 : " + key01.substr(1, key01.size() - 2) + " ; ...)\r\n",
       {}},
  };
  const String without01 = FileOf({{"ZHI", Zhi("073ASTERS0001", "Remplac\xE9")},
                                   {"ASZ", {"073ASTERS0001", "10", "2", ""}}});
  const String with01 = FileOf({{"ZHI", Zhi("073ASTERS0001", "Remplac\xE9")},
                                {"ASZ", {"073ASTERS0001", "01", "1", "Fauche tardive"}},
                                {"ASZ", {"073ASTERS0001", "10", "2", ""}}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind);
    TearDown();
    SetUp();
    if (c.Tables.empty()) TestDatabase::LoadOperatorTables(*Session);
    else Session->ExecuteScript(c.Tables);
    const String operatorRows = TableRows(*Session, c.Table);
    ASSERT_NE(operatorRows, "");
    const String before = Dump(*Session);
    TInventoryHost host;
    TExchangeResult r = Import(without01, host);
    EXPECT_EQ(r.Outcome, TExchangeResult::Failed);
    EXPECT_EQ(r.Message.find("Fin de"), String::npos) << AnsiToUtf8(r.Message);
    EXPECT_NE(r.Message.find(c.Named), String::npos) << AnsiToUtf8(r.Message);
    EXPECT_EQ(r.Message.find(" vers ", r.Message.find(c.Named) + c.Named.size()), String::npos)
        << "no other reference is named: " << AnsiToUtf8(r.Message);
    EXPECT_NE(r.Message.find("Votre base d'inventaires est rest\xE9" "e dans son \xE9tat de d\xE9part."), String::npos)
        << AnsiToUtf8(r.Message);
    EXPECT_LT(r.Message.size(), 1000u);
    EXPECT_TRUE(Dump(*Session) == before) << "the base as it was";
    EXPECT_EQ(TableRows(*Session, c.Table), operatorRows);
    const std::vector<String> log = SplitLines(ReadFileBytes(Folder + "erreur.log"));
    if (!c.Logged.empty()) EXPECT_EQ(log, c.Logged);
    else EXPECT_EQ(log.size(), 12u);
    EXPECT_EQ(Query("PRAGMA foreign_keys"), "1");

    TInventoryHost again;
    r = Import(with01, again);
    EXPECT_EQ(r.Outcome, TExchangeResult::Done) << AnsiToUtf8(r.Message);
    EXPECT_EQ(TableRows(*Session, c.Table), operatorRows);
    EXPECT_EQ(ActivitiesMissing(*Session, c.Table), 0);
  }
}

// A row of the operator's broken before the import (activity 99 not there yet) and a file that
// brings 99 and drops 10: the import would leave the row of 10 pointing to nothing, which was not
// broken before, though as many rows are broken after as before. It is refused, naming that row,
// in every kind of table. (In a table without rowids the broken rows were counted, and the import
// was taken.) With 10 in the file too, it goes through, and no row points to nothing.
TEST_F(InventoryImportTest, ARowBrokenBeforeTheImportHidesNoneThatItWouldBreak) {
  const char* const reference = "FOREIGN KEY (ZH_CODE, ACT_HUM_CODE) REFERENCES T_ACT_HUM_ZH (ZH_CODE, ACT_HUM_CODE)";
  const struct {
    const char* Kind;
    String Table;
    String Named;
  } cases[] = {
      {"rowids",
       "CREATE TABLE OP_VISITE (ID INTEGER PRIMARY KEY, ZH_CODE TEXT, ACT_HUM_CODE TEXT, " + String(reference) + ");"
       "INSERT INTO OP_VISITE VALUES (1, '073ASTERS0001', '99'), (2, '073ASTERS0001', '10')",
       "rowid 2 : ZH_CODE = '073ASTERS0001', ACT_HUM_CODE = '10'"},
      {"without rowids",
       "CREATE TABLE OP_VISITE (ID TEXT PRIMARY KEY, ZH_CODE TEXT, ACT_HUM_CODE TEXT, " + String(reference) +
           ") WITHOUT ROWID; INSERT INTO OP_VISITE VALUES ('a', '073ASTERS0001', '99'), ('b', '073ASTERS0001', '10')",
       "ID = 'b', ZH_CODE = '073ASTERS0001', ACT_HUM_CODE = '10'"},
      {"without rowids, keyed by the referring columns",
       "CREATE TABLE OP_VISITE (ZH_CODE TEXT, ACT_HUM_CODE TEXT, PRIMARY KEY (ZH_CODE, ACT_HUM_CODE), " +
           String(reference) + ") WITHOUT ROWID; INSERT INTO OP_VISITE VALUES ('073ASTERS0001', '99'), ('073ASTERS0001', '10')",
       "ZH_CODE = '073ASTERS0001', ACT_HUM_CODE = '10'"},
  };
  const std::pair<String, std::vector<String>> main = {"ZHI", Zhi("073ASTERS0001", "Remplac\xE9")};
  const std::pair<String, std::vector<String>> asz01 = {"ASZ", {"073ASTERS0001", "01", "1", ""}};
  const std::pair<String, std::vector<String>> asz10 = {"ASZ", {"073ASTERS0001", "10", "2", ""}};
  const std::pair<String, std::vector<String>> asz99 = {"ASZ", {"073ASTERS0001", "99", "3", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind);
    TearDown();
    SetUp();
    Session->ExecuteScript("PRAGMA foreign_keys = OFF;" + c.Table + "; PRAGMA foreign_keys = ON");
    ASSERT_EQ(ActivitiesMissing(*Session, "OP_VISITE"), 1);
    const String operatorRows = TableRows(*Session, "OP_VISITE");
    const String before = Dump(*Session);
    TInventoryHost host;
    TExchangeResult r = Import(FileOf({main, asz01, asz99}), host);
    EXPECT_EQ(r.Outcome, TExchangeResult::Failed) << AnsiToUtf8(r.Message);
    EXPECT_NE(r.Message.find("\r\n- OP_VISITE vers T_ACT_HUM_ZH : 1 ligne (" + c.Named + ")\r\n"), String::npos)
        << AnsiToUtf8(r.Message);
    EXPECT_EQ(SplitLines(ReadFileBytes(Folder + "erreur.log")).size(), 1u);
    EXPECT_TRUE(Dump(*Session) == before) << "the base as it was";
    EXPECT_EQ(TableRows(*Session, "OP_VISITE"), operatorRows);

    TInventoryHost again;
    r = Import(FileOf({main, asz01, asz10, asz99}), again);
    EXPECT_EQ(r.Outcome, TExchangeResult::Done) << AnsiToUtf8(r.Message);
    EXPECT_EQ(ActivitiesMissing(*Session, "OP_VISITE"), 0);
    EXPECT_EQ(TableRows(*Session, "OP_VISITE"), operatorRows);
  }
}

// A base that takes no write (the program opens read only a base of a later version, or one it
// could not bring up to date; a folder where SQLite cannot make its journal) is told so before
// anything is written: no copy "sauvvelbor.mdb" beside it (the import wrote a whole one, then
// failed at its first row), no work list, no log, the base as it was. Once it takes writes, the
// same file is imported.
TEST_F(InventoryImportTest, ABaseThatTakesNoWriteIsToldSoAndGetsNoCopy) {
  const std::string journal = OsPort::HostPath(Folder + "base.db") + "-journal";
  const struct {
    const char* Kind;
    std::function<void()> Keep, Release;
    const char* Said;
  } cases[] = {
      {"opened read only", [&] { Session->ExecuteScript("PRAGMA query_only = ON"); },
       [&] { Session->ExecuteScript("PRAGMA query_only = OFF"); },
       "est en lecture seule : elle ne peut pas \xEAtre modifi\xE9" "e."},
      // A journal's name pointing into a folder that does not exist stands in for the folder, as the
      // super-user writes into any folder.
      {"in a folder that takes no file",
       [&] { ASSERT_EQ(symlink("/nonexistent-velbor-folder/journal", journal.c_str()), 0); },
       [&] { unlink(journal.c_str()); }, "ne peut pas \xEAtre modifi\xE9" "e : son dossier"},
  };
  const String file = FileOf({{"ZHI", Zhi("001NEW   0001", "Ajout")}, {"AZH", {"001NEW   0001", "Autre nom"}}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind);
    const String before = Dump(*Session);
    c.Keep();
    TInventoryHost host;
    TExchangeResult r = Import(file, host);
    const String after = Dump(*Session);
    c.Release();
    EXPECT_EQ(r.Outcome, TExchangeResult::Refused);
    EXPECT_EQ(r.Message.rfind("L'importation n'a pas \xE9t\xE9 effectu\xE9" "e : la base de donn\xE9" "es \xAB", 0), 0u)
        << AnsiToUtf8(r.Message);
    EXPECT_NE(r.Message.find(c.Said), String::npos) << AnsiToUtf8(r.Message);
    EXPECT_NE(r.Message.find("\r\nVotre base d'inventaires est rest\xE9" "e dans son \xE9tat de d\xE9part."), String::npos)
        << AnsiToUtf8(r.Message);
    EXPECT_EQ(r.Message.find("Instruction"), String::npos) << AnsiToUtf8(r.Message);
    EXPECT_TRUE(after == before);
    for (const char* written : {"sauvvelbor.mdb", "sauvvelbor.mdb.~tmp", "in.uzh2", "erreur.log"})
      EXPECT_FALSE(OsPort::FileExists(Folder + written)) << written;
    EXPECT_EQ(host.Steps, 0) << "nothing read";
  }
  TInventoryHost host;
  TExchangeResult r = Import(file, host);
  EXPECT_EQ(r.Outcome, TExchangeResult::Done) << AnsiToUtf8(r.Message);
  EXPECT_EQ(Query("select ALIAS_LIB from T_ALIAS where ZH_CODE = '001NEW   0001'"), "Autre nom");
}

// References the operator's rows broke before the import (rows made with the keys off, in a table
// with rowids and in one without) are not the import's: they stop nothing and stay as they were,
// while one the import would break is still refused, and named alone. A reference to columns that
// are no key, which SQLite cannot follow, is checked as the others are; one to a column that its
// table lacks is checked by no one, and the end of the import says so.
TEST_F(InventoryImportTest, ReferencesBrokenBeforeTheImportDoNotStopIt) {
  TestDatabase::LoadOperatorTables(*Session);
  Session->ExecuteScript(LabelsWithoutRowid);
  Session->ExecuteScript(
      "PRAGMA foreign_keys = OFF;"
      "INSERT INTO OP_SUIVI (ZH_CODE, VISITE) VALUES ('999DISPARU001', 'visite perdue');"
      "INSERT INTO OP_ETIQUETTE VALUES ('999DISPARU001', 'perdue');"
      "CREATE TABLE OP_NOMS (NOM TEXT REFERENCES T_ZONE_HUMIDE(ZH_NOM));"
      "INSERT INTO OP_NOMS VALUES ('Tourbi\xE8re du Col');"
      "CREATE TABLE OP_FANTOME (NOM TEXT REFERENCES T_ZONE_HUMIDE(ZH_NOMX));"
      "INSERT INTO OP_FANTOME VALUES ('Marais');"
      "PRAGMA foreign_keys = ON");
  const auto operatorRows = [&] {
    return TestDatabase::OperatorTableRows(*Session) + TableRows(*Session, "OP_ETIQUETTE") +
           TableRows(*Session, "OP_NOMS");
  };
  const String rows = operatorRows();
  TInventoryHost out;
  ASSERT_EQ(Export("", "", out).Outcome, TExchangeResult::Done);
  const String file = ReadFileBytes(Target);
  TInventoryHost in;
  TExchangeResult r = Import(file, in);
  EXPECT_EQ(r.Outcome, TExchangeResult::Done) << AnsiToUtf8(r.Message);
  EXPECT_EQ(r.Message, "Fin de l'importation\r\nCes cl\xE9s \xE9trang\xE8res ne peuvent \xEAtre v\xE9rifi\xE9" "es, par ce "
                       "programme ni par SQLite :\r\n- OP_FANTOME vers T_ZONE_HUMIDE : T_ZONE_HUMIDE n'a pas de colonne "
                       "ZH_NOMX");
  EXPECT_EQ(operatorRows(), rows);

  // The file without the wetland's activity "01": refused for that activity's row, which the file
  // no longer gives, and for it alone.
  const String before = Dump(*Session);
  std::vector<String> lines = SplitLines(file);
  lines.pop_back();
  std::erase_if(lines, [](const String& line) { return line.rfind("ASZ|073ASTERS0001|01|", 0) == 0; });
  String cut;
  for (const String& line : lines) cut += line + "\r\n";
  cut += "FIN|INVZH|" + IntToStr(int(lines.size()) + 1) + "|";
  TInventoryHost refused;
  r = Import(cut, refused);
  EXPECT_EQ(r.Outcome, TExchangeResult::Failed) << AnsiToUtf8(r.Message);
  EXPECT_NE(r.Message.find("- OP_ACTIVITE vers T_ACT_HUM_ZH : 1 ligne (rowid 1 : "), String::npos)
      << AnsiToUtf8(r.Message);
  for (const char* other : {"999DISPARU001", "OP_SUIVI", "OP_ETIQUETTE", "OP_NOMS", "OP_FANTOME"})
    EXPECT_EQ(r.Message.find(other), String::npos) << other << ": " << AnsiToUtf8(r.Message);
  EXPECT_TRUE(Dump(*Session) == before);
  EXPECT_EQ(operatorRows(), rows);
}

TEST_F(InventoryImportTest, CancelInEachPassLeavesTheDatabaseAsItWas) {
  String file = FileOf({{"ZHI", Zhi("073ASTERS0001", "Remplacé")}, {"CMZ", {"073ASTERS0001", "73065"}},
                        {"ZHI", Zhi("001NEW   0001", "Ajout")}, {"AZH", {"073ASTERS0001", "Autre nom"}}});
  int lines = int(SplitLines(file).size());
  String before = Dump(*Session);
  // Steps count the lines of passes 1 and 2, then the records of the last pass (four), after which
  // the rows of the tables without a key are written.
  for (int after : {1, lines + 1, 2 * lines + 1, 2 * lines + 4}) {
    TInventoryHost host;
    host.CancelAfter = after;
    TExchangeResult r = Import(file, host);
    EXPECT_EQ(r.Outcome, TExchangeResult::Cancelled) << after;
    EXPECT_EQ(r.Message.find("Fin de"), String::npos) << r.Message;
    EXPECT_NE(r.Message.find("annul"), String::npos) << r.Message;
    EXPECT_EQ(Dump(*Session), before) << after;
    EXPECT_EQ(host.Steps, after) << "the run stops at the request";
    EXPECT_FALSE(OsPort::FileExists(Source + "2")) << after << ": no work list is left beside the file";
  }
}

}  // namespace
