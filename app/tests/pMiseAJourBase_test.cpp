// Tests of the bringing up to date of an older database: a version 1 database (the schema before
// the keys with empty parts), 2 (before the indexes of the species order), 3 (before the index of
// the communes' order), 4 (before the indexes of the lists of wetlands) or 5 (its long texts
// declared MEMO, which SQLite stores "007" in as the number 7) comes out with the schema of
// base/schema.sql, whole or but for the keys its rows already break, every row kept; a database
// of another version, or one that takes no write, is left alone, and so is one whose bringing up
// to date fails, which the program's opening then keeps from writes while its long texts are MEMO,
// saying why. The tables an operator added keep their schema, rows and sequences, also when the
// process is killed or the disk fills up on the way, and foreign keys they already broke do not
// stop the bringing up to date, which names their rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <functional>
#include <map>
#include <random>

#include <sqlite3.h>
#include <unistd.h>

#include "AppTestSupport.h"
#include "FileUtils.h"
#include "KilledProcess.h"
#include "KillingVfs.h"
#include "OperatorTables.h"
#include "OsPort.h"
#include "SqliteError.h"
#include "SqliteStatement.h"
#include "StockSqliteTool.h"
#include "StrUtils.h"
#include "TestDatabase.h"
#include "WinApi.h"
#include "pMiseAJourBase.h"

namespace {

const char* const kClesVersion2[] = {"T_ENT_EAU_ZH_CLE", "T_INVENTAIRE_CLE", "T_REF_BIBLIO_CLE", "T_SDAGE_ZH_CLE",
                                     "T_SORTIE_EAU_ZH_CLE"};
const char* const kIndexVersion3[] = {"T_TAXON_ANI_THEME_LATIN", "T_TAXON_VEG_THEME_LATIN"};
const char* const kIndexVersion4[] = {"D_COMMUNE_COM_LIB"};
const char* const kIndexVersion5[] = {"D_COMMUNE_COM_CODE_DEP_CODE", "T_HISTORIQUE_ZH_CODE_HISTO_DATE",
                                      "T_ZONE_HUMIDE_ACTIVES"};

// Two dumps of rows (Lignes) alike, or the first line where they differ: a whole dump of a base at
// national size in a failure message would be tens of megabytes.
::testing::AssertionResult MemesLignes(const String& Lu, const String& Attendu) {
  if (Lu == Attendu) return ::testing::AssertionSuccess();
  std::size_t Debut = 0;
  while (Debut < Lu.size() && Debut < Attendu.size()) {
    std::size_t Fin = Lu.find('\n', Debut);
    if (Fin == String::npos || Lu.compare(Debut, Fin - Debut + 1, Attendu, Debut, Fin - Debut + 1) != 0) break;
    Debut = Fin + 1;
  }
  auto Ligne = [&](const String& Texte) {
    return Debut >= Texte.size() ? String("<end>") : Texte.substr(Debut, Texte.find('\n', Debut) - Debut);
  };
  return ::testing::AssertionFailure() << "rows differ from: " << Ligne(Lu) << "\n  expected: " << Ligne(Attendu);
}

class MiseAJourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Path = OsPort::TempFolder() + "velbor-version-" + IntToStr(int(std::random_device()() & 0x7FFFFFFF)) + ".mdb";
    Session = std::make_unique<SqliteSession>(Path, TSqliteOpenMode::CreateIfMissing);
    TestDatabase::CreateSchema(*Session);
    Courant = Objets();
    TextesLongs = Memos();
    EnVersion5();
  }
  void TearDown() override {
    Session.reset();
    OsPort::DeleteFile(Path);
    OsPort::DeleteFile(Path + "-journal");
  }
  // The database as version 5 made it, with the test rows: made afresh.
  void EnVersion5() {
    Session.reset();
    OsPort::DeleteFile(Path);
    OsPort::DeleteFile(Path + "-journal");
    Session = std::make_unique<SqliteSession>(Path, TSqliteOpenMode::CreateIfMissing);
    Run(AppTest::SchemaVersion5());
    TestDatabase::LoadFixture(*Session);
  }
  // The database as version 4 made it: the same schema without the indexes of version 5; as
  // version 3 made it: without the index of version 4 either; as version 2 made it: without the
  // indexes of version 3 either; and as version 1 made it: without the keys of version 2 either.
  void EnVersion4() {
    for (const char* Index : kIndexVersion5) Run("DROP INDEX \"" + String(Index) + "\"");
    Run("PRAGMA user_version = 4");
  }
  void EnVersion3() {
    EnVersion4();
    for (const char* Index : kIndexVersion4) Run("DROP INDEX \"" + String(Index) + "\"");
    Run("PRAGMA user_version = 3");
  }
  void EnVersion2() {
    EnVersion3();
    for (const char* Index : kIndexVersion3) Run("DROP INDEX \"" + String(Index) + "\"");
    Run("PRAGMA user_version = 2");
  }
  void EnVersion1() {
    EnVersion2();
    for (const char* Index : kClesVersion2) Run("DROP INDEX \"" + String(Index) + "\"");
    Run("PRAGMA user_version = 1");
  }
  // A table an operator added with the stock tool (foreign keys on, as the program has them),
  // whose rows refer to each wetland of the test rows: Reference is what follows REFERENCES.
  void TableDeLOperateur(const String& Table, const String& Reference) {
    Run("CREATE TABLE " + Table + " (\"ID\" INTEGER PRIMARY KEY, \"ZH_CODE\" VARCHAR(13) REFERENCES " + Reference +
        ", \"VISITE\" TEXT)");
    Run("INSERT INTO " + Table + " (\"ZH_CODE\", \"VISITE\") SELECT ZH_CODE, 'visite de ' || ZH_CODE FROM T_ZONE_HUMIDE");
  }
  // A version 5 database with a few wetlands more and the operator's tables of OperatorTables.h
  // (every kind of reference, a view, triggers, an AUTOINCREMENT with a MEMO), its long texts
  // holding numbers.
  void EnVersion5AvecLesTablesDeLOperateur();
  // The rows SQLite finds whose foreign key finds no row where it points.
  long long LiensRompus() { return Nombre("SELECT count(*) FROM pragma_foreign_key_check"); }
  void Run(const String& Sql) { Session->ExecuteScript(Sql); }
  // The base brought up to date, a refusal failing the test with its message.
  TMiseAJourBase MettreAJourSansRefus() {
    try {
      return MettreBaseAJour(*Session);
    } catch (const Exception& E) {
      ADD_FAILURE() << "refused: " << E.Message;
      return TMiseAJourBase();
    }
  }
  long long Nombre(const String& Sql) {
    SqliteStatement Statement = Session->PrepareNative(Sql);
    return Statement.Step() ? Statement.ColumnInt64(0) : -1;
  }
  std::map<String, String> Objets() {
    std::map<String, String> Result;
    SqliteStatement Statement = Session->PrepareNative("SELECT name, sql FROM sqlite_master WHERE sql IS NOT NULL");
    while (Statement.Step()) Result[Statement.ColumnText(0)] = Statement.ColumnText(1);
    return Result;
  }
  // The long-text columns, table by table.
  std::map<String, std::vector<String>> Memos() {
    std::map<String, std::vector<String>> Result;
    SqliteStatement Statement = Session->PrepareNative(
        "SELECT m.name, c.name FROM sqlite_master m, pragma_table_info(m.name) c WHERE m.type = 'table' AND "
        "upper(c.type) IN ('MEMO', 'TEXT') ORDER BY m.name, c.cid");
    while (Statement.Step()) Result[Statement.ColumnText(0)].push_back(Statement.ColumnText(1));
    return Result;
  }
  // Every row of every table, with its rowid (a table without rowid in the order of its key), each
  // value with its storage class: what the file holds, the schema apart. MemosEnTexte: a number a
  // long text of the program's tables holds is given as the text it reads as (a long text of the
  // operator's tables is given as it is).
  String Lignes(bool MemosEnTexte = false) {
    String Result;
    std::vector<String> Tables;
    {
      SqliteStatement Liste = Session->PrepareNative("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
      while (Liste.Step()) Tables.push_back(Liste.ColumnText(0));
    }
    for (const String& Table : Tables) Result += LignesDe(Table, MemosEnTexte);
    return Result;
  }
  String LignesDe(const String& Table, bool MemosEnTexte = false) {
    const bool SansRowid = Nombre("SELECT wr FROM pragma_table_list WHERE schema = 'main' AND name = '" + Table + "'") == 1;
    SqliteStatement Statement = Session->PrepareNative(SansRowid ? "SELECT * FROM \"" + Table + "\" ORDER BY 1"
                                                                 : "SELECT rowid, * FROM \"" + Table + "\" ORDER BY rowid");
    const auto Long = TextesLongs.find(Table);
    String Result;
    while (Statement.Step()) {
      Result += Table;
      for (int i = 0; i < Statement.ColumnCount(); ++i) {
        TSqliteValueType Type = Statement.ColumnType(i);
        if (MemosEnTexte && Type != TSqliteValueType::Null && Long != TextesLongs.end() &&
            std::find(Long->second.begin(), Long->second.end(), Statement.ColumnName(i)) != Long->second.end())
          Type = TSqliteValueType::Text;
        Result += "|" + IntToStr(int(Type)) + ":";
        if (Statement.ColumnType(i) != TSqliteValueType::Null) Result += Statement.ColumnText(i);
      }
      Result += "\n";
    }
    return Result;
  }
  // The objects of the schema that base/schema.sql does not make: the operator's.
  std::map<String, String> ObjetsDeLOperateur() {
    std::map<String, String> Result = Objets();
    for (const auto& [Nom, Sql] : Courant) Result.erase(Nom);
    return Result;
  }

  // The disk fills up at each stage of the opening of the database Base makes, as the program
  // opens it (a size limit of the file stands for the disk, swept from its size to what the whole
  // work needs): each failure leaves the database as it was, schema, version and rows, its foreign
  // keys checked again, kept from every write, the operator told that the disk is full, where, and
  // that the database is read only; with room enough it is brought up to date without a word.
  void RemplirLeDisqueAChaqueEtape(const std::function<void()>& Base) {
    int Echecs = 0;
    const long long Depart = Nombre("PRAGMA page_count");
    bool Passe = false;
    for (long long Limite = Depart; Limite < Depart + 400 && !Passe; ++Limite) {
      SCOPED_TRACE(Limite);
      Base();
      const String Lu = Lignes();
      const std::map<String, String> Schema = Objets();
      Run("PRAGMA max_page_count = " + IntToStr(int(Limite)));
      TOuvertureBase Ouverture;
      try {
        Ouverture = PreparerBase(*Session);
      } catch (const Exception& E) {
        ADD_FAILURE() << E.Message;
        break;
      }
      if (Ouverture.LectureSeule) {
        ++Echecs;
        for (const char* Mot : {"n'a pas pu \xEAtre mise \xE0 jour (en refaisant la table ", "le disque est plein",
                                "lecture seule", "Lib\xE9rez de la place"})
          EXPECT_NE(Ouverture.Avertissement.find(Mot), String::npos) << Mot << "\n" << Ouverture.Avertissement;
        EXPECT_EQ(Nombre("PRAGMA user_version"), 5);
        EXPECT_EQ(Objets(), Schema);
        EXPECT_TRUE(MemesLignes(Lignes(), Lu));
        EXPECT_THROW(Run("UPDATE T_ZONE_HUMIDE SET ZH_COMMENTAIRE = '1.50'"), ESqliteError) << "a write went through";
      } else {
        Passe = true;
        EXPECT_EQ(Ouverture.Avertissement, "");
      }
      EXPECT_EQ(Nombre("PRAGMA foreign_keys"), 1);
    }
    EXPECT_TRUE(Passe) << "with room enough the database is brought up to date";
    EXPECT_GT(Echecs, 0) << "no limit made it fail";
  }

  String Path;
  std::unique_ptr<SqliteSession> Session;
  std::map<String, String> Courant;  // the schema of base/schema.sql
  std::map<String, std::vector<String>> TextesLongs;  // its long texts, table by table
};

TEST_F(MiseAJourTest, AVersion1DatabaseGetsTheSchemaOfTheCurrentVersion) {
  EnVersion1();
  ASSERT_NE(Objets(), Courant);
  EXPECT_TRUE(MettreBaseAJour(*Session).ClesLaissees.empty());
  EXPECT_EQ(Nombre("PRAGMA user_version"), kVersionBase);
  EXPECT_EQ(Objets(), Courant);
  // Its keys hold with empty parts from now on.
  Run("INSERT INTO T_ENT_EAU_ZH VALUES ('073ASTERS0001', NULL, '03')");
  EXPECT_THROW(Run("INSERT INTO T_ENT_EAU_ZH VALUES ('073ASTERS0001', NULL, '03')"), ESqliteError);
  // Once up to date, nothing more is done.
  EXPECT_TRUE(MettreBaseAJour(*Session).ClesLaissees.empty());
  EXPECT_EQ(Objets(), Courant);
}

TEST_F(MiseAJourTest, AVersion2To4DatabaseGetsTheIndexesAddedSince) {
  for (int Version : {2, 3, 4}) {
    SCOPED_TRACE(Version);
    if (Version == 2) EnVersion2();
    else if (Version == 3) EnVersion3();
    else EnVersion4();
    ASSERT_NE(Objets(), Courant);
    EXPECT_TRUE(MettreBaseAJour(*Session).ClesLaissees.empty());
    EXPECT_EQ(Nombre("PRAGMA user_version"), kVersionBase);
    EXPECT_EQ(Objets(), Courant);
  }
}

TEST_F(MiseAJourTest, AKeyTheRowsBreakIsLeftOutAndAddedOnceTheyAreMended) {
  EnVersion1();
  Run("INSERT INTO T_SORTIE_EAU_ZH VALUES ('073ASTERS0001', NULL, '03')");
  Run("INSERT INTO T_SORTIE_EAU_ZH VALUES ('073ASTERS0001', NULL, '03')");
  EXPECT_EQ(MettreBaseAJour(*Session).ClesLaissees, std::vector<String>{"T_SORTIE_EAU_ZH"});
  EXPECT_EQ(Nombre("PRAGMA user_version"), 1);
  EXPECT_EQ(Nombre("SELECT count(*) FROM sqlite_master WHERE name = 'T_SORTIE_EAU_ZH_CLE'"), 0);
  EXPECT_EQ(Nombre("SELECT count(*) FROM sqlite_master WHERE name = 'T_ENT_EAU_ZH_CLE'"), 1);
  EXPECT_EQ(Nombre("SELECT count(*) FROM T_SORTIE_EAU_ZH WHERE RES_CODE IS NULL"), 2) << "the rows are the operator's";

  Run("DELETE FROM T_SORTIE_EAU_ZH WHERE rowid = (SELECT max(rowid) FROM T_SORTIE_EAU_ZH)");
  EXPECT_TRUE(MettreBaseAJour(*Session).ClesLaissees.empty());
  EXPECT_EQ(Nombre("PRAGMA user_version"), kVersionBase);
  EXPECT_EQ(Objets(), Courant);
}

// What an operator typed in the long texts under version 5, as SQLite stored it there, and the
// text the program read of it.
struct TTexteStocke {
  const char* Tape;
  const char* Stocke;  // typeof() under MEMO
  const char* Lu;      // the text the program read, and that the long text holds once mended
};

const TTexteStocke kTextesStockes[] = {
    {"007", "integer", "7"},       {"1.50", "real", "1.5"},  {"2e3", "integer", "2000"},
    {" 12 ", "integer", "12"},      {"0.1", "real", "0.1"},   {"Marais", "text", "Marais"},
};

// Each long text of a version 5 database, given in its first row each of the texts above in turn:
// once brought up to date, each long text is declared TEXT, the schema is that of base/schema.sql,
// every row of every table is kept with its rowid and its values (a number a long text held is
// the text it read as), the file is sound, a view an operator made over a table still reads, and
// what is typed from then on is stored as typed.
TEST_F(MiseAJourTest, AVersion5DatabaseStoresItsLongTextsAsTypedWithEveryRowKept) {
  std::map<String, std::vector<String>> Longs = Memos();
  std::size_t Colonnes = 0;
  for (const auto& [Table, Noms] : Longs) Colonnes += Noms.size();
  ASSERT_EQ(Colonnes, 24u);
  ASSERT_EQ(Longs.size(), 13u);
  struct TEcrit {
    String Table, Colonne;
    const TTexteStocke* Texte;
  };
  std::vector<TEcrit> Ecrits;
  std::size_t n = 0;
  for (const auto& [Table, Noms] : Longs) {
    ASSERT_GT(Nombre("SELECT count(*) FROM \"" + Table + "\""), 0) << Table;
    for (const String& Colonne : Noms) {
      const TTexteStocke& T = kTextesStockes[n++ % std::size(kTextesStockes)];
      SqliteStatement Ecrire = Session->PrepareNative("UPDATE \"" + Table + "\" SET \"" + Colonne +
                                                      "\" = ? WHERE rowid = (SELECT min(rowid) FROM \"" + Table + "\")");
      Ecrire.BindText(1, T.Tape);
      Ecrire.Step();
      Ecrits.push_back({Table, Colonne, &T});
    }
  }
  auto Lire = [&](const TEcrit& E, const char* Expression) {
    SqliteStatement Lecture = Session->PrepareNative("SELECT " + String(Expression) + "(\"" + E.Colonne + "\") FROM \"" +
                                                     E.Table + "\" WHERE rowid = (SELECT min(rowid) FROM \"" + E.Table + "\")");
    return Lecture.Step() ? Lecture.ColumnText(0) : String("<none>");
  };
  for (const TEcrit& E : Ecrits) ASSERT_EQ(Lire(E, "typeof"), E.Texte->Stocke) << E.Table << "." << E.Colonne;
  Run("CREATE VIEW \"V_NOMS\" AS SELECT ZH_CODE, ZH_COMMENTAIRE FROM T_ZONE_HUMIDE");
  const String Avant = Lignes(true);
  const long long Vues = Nombre("SELECT count(*) FROM V_NOMS");

  EXPECT_TRUE(MettreBaseAJour(*Session).ClesLaissees.empty());
  EXPECT_EQ(Nombre("PRAGMA user_version"), kVersionBase);
  std::map<String, String> Apres = Objets();
  EXPECT_EQ(Apres.erase("V_NOMS"), 1u);
  EXPECT_EQ(Apres, Courant);
  EXPECT_TRUE(MemesLignes(Lignes(), Avant));
  for (const TEcrit& E : Ecrits) {
    SCOPED_TRACE(E.Table + "." + E.Colonne);
    EXPECT_EQ(Lire(E, "typeof"), "text");
    EXPECT_EQ(Lire(E, ""), E.Texte->Lu);
  }
  SqliteStatement Controle = Session->PrepareNative("PRAGMA integrity_check");
  ASSERT_TRUE(Controle.Step());
  EXPECT_EQ(Controle.ColumnText(0), "ok");
  EXPECT_EQ(Nombre("SELECT count(*) FROM V_NOMS"), Vues);

  for (const TEcrit& E : Ecrits) {
    for (const char* Tape : {"007", "1.50", "2e3", " 12 "}) {
      SCOPED_TRACE(E.Table + "." + E.Colonne + " '" + Tape + "'");
      SqliteStatement Ecrire = Session->PrepareNative("UPDATE \"" + E.Table + "\" SET \"" + E.Colonne +
                                                      "\" = ? WHERE rowid = (SELECT min(rowid) FROM \"" + E.Table + "\")");
      Ecrire.BindText(1, Tape);
      Ecrire.Step();
      EXPECT_EQ(Lire(E, "typeof"), "text");
      EXPECT_EQ(Lire(E, ""), Tape);
    }
  }
  // Once up to date, nothing more is done.
  EXPECT_TRUE(MettreBaseAJour(*Session).ClesLaissees.empty());
  Apres = Objets();
  Apres.erase("V_NOMS");
  EXPECT_EQ(Apres, Courant);
}

// A full disk at any stage of the bringing up to date of a version 5 database whose long texts hold
// numbers leaves it as it was; with room enough it gets the current schema, its long texts text.
TEST_F(MiseAJourTest, AFullDiskAtAnyStageLeavesTheDatabaseAsItWas) {
  RemplirLeDisqueAChaqueEtape([&] {
    EnVersion5();
    Run("UPDATE T_ZONE_HUMIDE SET ZH_COMMENTAIRE = '007'; UPDATE T_ORIENT_ZH SET ORZ_RECOM = '2e3'");
  });
  EXPECT_EQ(Objets(), Courant);
  EXPECT_EQ(Nombre("SELECT count(*) FROM T_ZONE_HUMIDE WHERE typeof(ZH_COMMENTAIRE) <> 'text'"), 0);
}

// A database of another version (the stock tool's copy of it through a dump keeps no version) is
// left as it is; as its long texts are still declared MEMO, the program's opening keeps it from
// every write and says why.
TEST_F(MiseAJourTest, ADatabaseOfAnotherVersionIsLeftAloneAndKeptFromWritesWhileItsLongTextsAreMemos) {
  EnVersion1();
  Run("PRAGMA user_version = 0");
  std::map<String, String> Avant = Objets();
  EXPECT_TRUE(MettreBaseAJour(*Session).ClesLaissees.empty());
  EXPECT_EQ(Objets(), Avant);
  EXPECT_EQ(Nombre("PRAGMA user_version"), 0);

  const TOuvertureBase Ouverture = PreparerBase(*Session);
  EXPECT_TRUE(Ouverture.LectureSeule);
  for (const char* Mot : {"(version 0 de son sch\xE9ma)", "d\xE9""clar\xE9s MEMO (dans la table D_RYTHME_ES et 12 autres)",
                          "lecture seule"})
    EXPECT_NE(Ouverture.Avertissement.find(Mot), String::npos) << Mot << "\n" << Ouverture.Avertissement;
  EXPECT_THROW(Run("UPDATE T_ZONE_HUMIDE SET ZH_COMMENTAIRE = '007'"), ESqliteError);
  EXPECT_EQ(Objets(), Avant);
}

// A database that takes no write, as a read-only file (the connection made to refuse every write
// stands in for it, as the super-user writes to any file) or in a read-only folder (no journal can
// be made beside it; a journal's name pointing into a folder that does not exist stands in for it):
// it is read as it stands and nothing is raised; the program's opening keeps it from writes through
// its connection too (its long texts are still MEMO) and says why; once it takes writes, it is
// brought up to date.
TEST_F(MiseAJourTest, ADatabaseThatTakesNoWriteIsLeftAsItStandsAndBroughtUpToDateLater) {
  const std::string Journal = OsPort::HostPath(Path) + "-journal";
  const struct {
    const char* Cas;
    int Version;
    bool DossierEnLectureSeule;
  } Cas[] = {
      {"version 4, read-only file", 4, false},
      {"version 4, read-only folder", 4, true},
      {"version 1, read-only file", 1, false},
      {"version 1, read-only folder", 1, true},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Cas);
    EnVersion5();
    if (C.Version == 4) EnVersion4();
    else EnVersion1();
    ASSERT_EQ(Nombre("PRAGMA user_version"), C.Version);
    const std::map<String, String> Avant = Objets();
    if (C.DossierEnLectureSeule) {
      ASSERT_EQ(symlink("/nonexistent-velbor-folder/journal", Journal.c_str()), 0);
    } else {
      Run("PRAGMA query_only = ON");
    }
    EXPECT_THROW(Run("DELETE FROM T_ALIAS"), ESqliteError) << "the database must take no write";
    const TMiseAJourBase MiseAJour = MettreBaseAJour(*Session);
    EXPECT_TRUE(MiseAJour.SansEcriture);
    EXPECT_TRUE(MiseAJour.ClesLaissees.empty());
    const TOuvertureBase Ouverture = PreparerBase(*Session);
    EXPECT_TRUE(Ouverture.LectureSeule);
    EXPECT_NE(Ouverture.Avertissement.find("n'accepte aucune \xE9""criture"), String::npos) << Ouverture.Avertissement;
    if (C.DossierEnLectureSeule) unlink(Journal.c_str());
    Run("PRAGMA query_only = OFF");
    EXPECT_EQ(Nombre("PRAGMA user_version"), C.Version);
    EXPECT_EQ(Objets(), Avant);

    EXPECT_TRUE(MettreBaseAJour(*Session).ClesLaissees.empty());
    EXPECT_EQ(Nombre("PRAGMA user_version"), kVersionBase);
    EXPECT_EQ(Objets(), Courant);
  }
}

// The tables an operator added with the stock tool that refer to the wetlands, plainly or with ON
// DELETE CASCADE: the table the upgrade makes again is dropped while they refer to it.
const struct {
  const char* Cas;
  const char* Reference;
} kReferences[] = {
    {"plain reference", "\"T_ZONE_HUMIDE\"(\"ZH_CODE\")"},
    {"ON DELETE CASCADE", "\"T_ZONE_HUMIDE\"(\"ZH_CODE\") ON DELETE CASCADE"},
};

void MiseAJourTest::EnVersion5AvecLesTablesDeLOperateur() {
  EnVersion5();
  TestDatabase::LoadWetlands(*Session, 10);
  TestDatabase::LoadOperatorTables(*Session);
}

// A version 5 database with a table of the operator's that refers to the wetlands: it is brought
// up to date with every row of every table, the operator's too; its references still hold and are
// still enforced, the foreign keys of the connection on again.
TEST_F(MiseAJourTest, AVersion5DatabaseKeepsTheRowsOfTheOperatorsTablesThatReferToItsTables) {
  for (const auto& R : kReferences) {
    SCOPED_TRACE(R.Cas);
    EnVersion5();
    TableDeLOperateur("\"T_SUIVI\"", R.Reference);
    ASSERT_EQ(Nombre("SELECT count(*) FROM T_SUIVI"), 3);
    const String Avant = Lignes(true);

    const std::vector<String> Laissees = MettreAJourSansRefus().ClesLaissees;
    EXPECT_TRUE(Laissees.empty());
    EXPECT_EQ(Nombre("PRAGMA user_version"), kVersionBase);
    EXPECT_EQ(Nombre("SELECT count(*) FROM T_SUIVI"), 3);
    EXPECT_TRUE(MemesLignes(Lignes(), Avant));
    std::map<String, String> Apres = Objets();
    EXPECT_EQ(Apres.erase("T_SUIVI"), 1u);
    EXPECT_EQ(Apres, Courant);
    EXPECT_EQ(LiensRompus(), 0);
    EXPECT_EQ(Nombre("PRAGMA foreign_keys"), 1);
    // The reference points at the wetlands made again.
    EXPECT_THROW(Run("INSERT INTO T_SUIVI (ZH_CODE) VALUES ('999INCONNU001')"), ESqliteError);
    if (std::string(R.Cas) == "plain reference") {
      EXPECT_THROW(Run("DELETE FROM T_ZONE_HUMIDE WHERE ZH_CODE = '073ASTERS0001'"), ESqliteError);
      EXPECT_EQ(Nombre("SELECT count(*) FROM T_SUIVI"), 3);
    } else {
      Run("DELETE FROM T_ZONE_HUMIDE WHERE ZH_CODE = '073ASTERS0001'");
      EXPECT_EQ(Nombre("SELECT count(*) FROM T_SUIVI"), 2);
    }
  }
}

// A database whose rows already broke foreign keys before it is opened (made with the keys off in
// the stock tool), or whose reference names columns that are no key: those rows are the
// operator's, and bringing it up to date breaks no other. It is brought up to date, the rows of the
// operator's tables as they were; the answer names each table, the table it points to and the rows.
TEST_F(MiseAJourTest, ADatabaseWhoseForeignKeysWereBrokenBeforeIsBroughtUpToDateTheRowsNamed) {
  const struct {
    const char* Cas;
    const char* Rompre;  // with the keys off
    const char* Nomme;
    String TMiseAJourBase::*Ou = &TMiseAJourBase::LiensDejaRompus;
  } Cas[] = {
      {"a visit of a wetland that is not there", "UPDATE T_SUIVI SET ZH_CODE = '999INCONNU001' WHERE ID = 2",
       "T_SUIVI vers T_ZONE_HUMIDE : 1 ligne (rowid 2)"},
      {"a photo of a visit that is not there, on a visit of a wetland that is not there",
       "CREATE TABLE T_PHOTO (\"ID\" INTEGER PRIMARY KEY, \"SUIVI\" INTEGER REFERENCES T_SUIVI(ID) ON DELETE CASCADE);"
       "INSERT INTO T_PHOTO VALUES (7, 40); INSERT INTO T_PHOTO VALUES (8, 41); INSERT INTO T_PHOTO VALUES (9, 1);"
       "UPDATE T_SUIVI SET ZH_CODE = '999INCONNU001' WHERE ID = 3",
       "T_PHOTO vers T_SUIVI : 2 lignes (rowid 7, 8)"},
      {"rows of a table without rowids, named by their keys",
       "CREATE TABLE T_MOT (\"MOT\" TEXT PRIMARY KEY, \"ZH_CODE\" TEXT REFERENCES T_ZONE_HUMIDE(ZH_CODE)) WITHOUT ROWID;"
       "INSERT INTO T_MOT VALUES ('foin', '999INCONNU001'), ('paille', '073ASTERS0001'), ('sentier', '999INCONNU002')",
       "T_MOT vers T_ZONE_HUMIDE : 2 lignes (MOT = 'foin', ZH_CODE = '999INCONNU001' ; MOT = 'sentier', ZH_CODE = "
       "'999INCONNU002')"},
      // SQLite cannot follow it: checked all the same, a name that is a wetland's and one that is not.
      {"a reference to columns that are no key",
       "CREATE TABLE T_NOMS (\"NOM\" TEXT REFERENCES T_ZONE_HUMIDE(ZH_NOM));"
       "INSERT INTO T_NOMS SELECT ZH_NOM FROM T_ZONE_HUMIDE; INSERT INTO T_NOMS VALUES ('Marais disparu')",
       "T_NOMS vers T_ZONE_HUMIDE : 1 ligne (rowid 4)"},
      {"a reference to a column its table lacks",
       "CREATE TABLE T_NOMS (\"NOM\" TEXT REFERENCES T_ZONE_HUMIDE(ZH_NOMX)); INSERT INTO T_NOMS VALUES ('Marais')",
       "T_NOMS vers T_ZONE_HUMIDE : T_ZONE_HUMIDE n'a pas de colonne ZH_NOMX", &TMiseAJourBase::LiensNonVerifies},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Cas);
    EnVersion5();
    TableDeLOperateur("\"T_SUIVI\"", kReferences[1].Reference);
    Run("PRAGMA foreign_keys = OFF");
    Run(C.Rompre);
    Run("PRAGMA foreign_keys = ON");
    const String Complet = Lignes(true);
    const std::map<String, String> AjoutsAvant = ObjetsDeLOperateur();
    const TMiseAJourBase MiseAJour = MettreAJourSansRefus();
    EXPECT_NE((MiseAJour.*C.Ou).find(C.Nomme), String::npos) << MiseAJour.LiensDejaRompus << MiseAJour.LiensNonVerifies;
    EXPECT_TRUE(MiseAJour.ClesLaissees.empty());
    EXPECT_EQ(Nombre("PRAGMA user_version"), kVersionBase);
    EXPECT_EQ(ObjetsDeLOperateur(), AjoutsAvant);
    EXPECT_TRUE(MemesLignes(Lignes(), Complet));
    EXPECT_EQ(Nombre("PRAGMA foreign_keys"), 1);
  }
}

// A reference of the operator's that no one can check (to a column its table lacks): the program
// opening the base brings it up to date and says which reference, and why, in a warning of its own.
TEST_F(MiseAJourTest, AReferenceNoOneCanCheckIsNamedWhenTheBaseIsOpened) {
  Run("PRAGMA foreign_keys = OFF; CREATE TABLE T_NOMS (\"NOM\" TEXT REFERENCES T_ZONE_HUMIDE(ZH_NOMX));"
      "INSERT INTO T_NOMS VALUES ('Marais'); PRAGMA foreign_keys = ON");
  const TOuvertureBase Ouverture = PreparerBase(*Session);
  EXPECT_FALSE(Ouverture.LectureSeule);
  EXPECT_EQ(Nombre("PRAGMA user_version"), kVersionBase);
  for (const char* Mot : {"a \xE9t\xE9 mise \xE0 jour", "ne peuvent \xEAtre v\xE9rifi\xE9" "es",
                          "\r\n- T_NOMS vers T_ZONE_HUMIDE : T_ZONE_HUMIDE n'a pas de colonne ZH_NOMX\r\n"})
    EXPECT_NE(Ouverture.Avertissement.find(Mot), String::npos) << Mot << "\n" << Ouverture.Avertissement;
  EXPECT_EQ(Ouverture.Avertissement.find("d\xE9signaient d\xE9j\xE0"), String::npos) << Ouverture.Avertissement;
}

// The operator's indexes and triggers on a program's table that is made again, its name spelled
// every way SQLite takes it (its case, quoted, in brackets, in backquotes): each is there again
// after, word for word, and the triggers still write the journal. (SQLite keeps a trigger's table
// as its statement spells it: read by the table's name, those spelled otherwise were dropped with
// the table and not made again, without a word.)
TEST_F(MiseAJourTest, TheOperatorsIndexesAndTriggersComeBackWordForWordHoweverTheyNameTheirTable) {
  const char* const Tables[] = {"T_ZONE_HUMIDE", "t_zone_humide", "T_Zone_Humide", "\"t_zone_humide\"",
                                "[T_ZONE_HUMIDE]", "`T_zone_HUMIDE`"};
  Run("CREATE TABLE OP_JOURNAL (ID INTEGER PRIMARY KEY, DECLENCHEUR TEXT, ZH_CODE TEXT)");
  for (std::size_t i = 0; i < std::size(Tables); ++i) {
    const String N = IntToStr(int(i));
    Run("CREATE TRIGGER OP_RENOMMEE_" + N + " AFTER UPDATE OF ZH_NOM ON " + Tables[i] +
        " BEGIN INSERT INTO OP_JOURNAL (DECLENCHEUR, ZH_CODE) VALUES ('" + N + "', new.ZH_CODE); END");
    Run("CREATE INDEX OP_NOM_" + N + " ON " + Tables[i] + " (ZH_NOM, ZH_CODE)");
  }
  const std::map<String, String> AjoutsAvant = ObjetsDeLOperateur();
  ASSERT_EQ(AjoutsAvant.size(), 1 + 2 * std::size(Tables));
  MettreAJourSansRefus();
  EXPECT_EQ(Nombre("PRAGMA user_version"), kVersionBase);
  EXPECT_EQ(ObjetsDeLOperateur(), AjoutsAvant);
  Run("UPDATE T_ZONE_HUMIDE SET ZH_NOM = 'Marais' WHERE ZH_CODE = '073ASTERS0001'");
  EXPECT_EQ(Nombre("SELECT count(DISTINCT DECLENCHEUR) FROM OP_JOURNAL WHERE ZH_CODE = '073ASTERS0001'"),
            static_cast<long long>(std::size(Tables)));
}

// Many broken rows in many tables: the answer names a bounded part of them.
TEST_F(MiseAJourTest, TheNamesOfManyBrokenKeysStayShort) {
  Run("PRAGMA foreign_keys = OFF");
  for (int t = 0; t < 30; ++t) {
    const String Table = "\"T_OP" + IntToStr(t) + "\"";
    Run("CREATE TABLE " + Table + " (\"ZH_CODE\" VARCHAR(13) REFERENCES T_ZONE_HUMIDE(ZH_CODE))");
    Run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) INSERT INTO " + Table +
        " SELECT 'X' || i FROM n");
  }
  Run("PRAGMA foreign_keys = ON");
  const String Noms = MettreBaseAJour(*Session).LiensDejaRompus;
  EXPECT_NE(Noms.find("T_OP0 vers T_ZONE_HUMIDE : 2000 lignes (rowid 1, 2, 3, 4, 5...)"), String::npos) << Noms;
  EXPECT_NE(Noms.find("et d'autres tables"), String::npos) << Noms;
  EXPECT_LT(Noms.size(), 1500u) << Noms;
  EXPECT_EQ(Nombre("PRAGMA user_version"), kVersionBase);
}

// What keeps a version 5 database from being brought up to date, other than a full disk (swept
// below): the program's opening leaves it as it was and keeps it from every write, so that no long
// text is stored as a number, and the operator reads what and why, the table named, in their words.
TEST_F(MiseAJourTest, ADatabaseThatCannotBeBroughtUpToDateIsOpenedReadOnlySayingWhy) {
  std::unique_ptr<SqliteSession> Outil;  // another program, the stock tool
  const struct {
    const char* Cas;
    std::function<void()> Preparer;
    std::vector<const char*> Mots;
  } Cas[] = {
      {"a key of the operator's that the long texts made text would break",
       [&] {
         // The dictionary's definition '007' is stored as 7 under MEMO, which the operator's '007'
         // finds; once text, it is '7', which '007' does not.
         Run("UPDATE D_SDAGE SET TSD_DEF = '007' WHERE TSD_CODE = '5'; UPDATE D_SDAGE SET TSD_DEF = 'Bordure' WHERE "
             "TSD_CODE = '7'; CREATE UNIQUE INDEX OP_SDAGE_DEF ON D_SDAGE (TSD_DEF);"
             "CREATE TABLE OP_DEF (DEF TEXT REFERENCES D_SDAGE(TSD_DEF)); INSERT INTO OP_DEF VALUES ('007')");
         ASSERT_EQ(LiensRompus(), 0);
       },
       {"une fois ses tables refaites", "OP_DEF vers D_SDAGE : 1 ligne (rowid 1)", "Corrigez ces lignes"}},
      // SQLite's own check failed for the whole table over the reference to a commune's name: the
      // key to the definition was checked by nobody, and the base brought up to date.
      {"the same key, in a table whose other key SQLite cannot follow",
       [&] {
         Run("UPDATE D_SDAGE SET TSD_DEF = '007' WHERE TSD_CODE = '5'; UPDATE D_SDAGE SET TSD_DEF = 'Bordure' WHERE "
             "TSD_CODE = '7'; CREATE UNIQUE INDEX OP_SDAGE_DEF ON D_SDAGE (TSD_DEF);"
             "PRAGMA foreign_keys = OFF; CREATE TABLE OP_DEF (LIEU TEXT REFERENCES D_COMMUNE(COM_LIB), DEF TEXT "
             "REFERENCES D_SDAGE(TSD_DEF)); INSERT INTO OP_DEF VALUES ('Aix-les-Bains', '007'); PRAGMA foreign_keys = ON");
       },
       {"une fois ses tables refaites", "OP_DEF vers D_SDAGE : 1 ligne (rowid 1)", "Corrigez ces lignes"}},
      {"a check the operator gave a program's long text",
       [&] {
         String Sdage = Objets().at("D_SDAGE");
         Sdage.insert(Sdage.rfind(')'), ", CHECK (typeof(\"TSD_DEF\") <> 'text')");
         Run("UPDATE D_SDAGE SET TSD_DEF = '2e3'; PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = " +
             QuotedStr(Sdage) + " WHERE name = 'D_SDAGE'; PRAGMA writable_schema = OFF");
         Session = std::make_unique<SqliteSession>(Path, TSqliteOpenMode::OpenExisting);
       },
       {"(en refaisant la table D_SDAGE) : une r\xE8gle de validation", "typeof(\"TSD_DEF\") <> 'text'"}},
      {"another program writing to it",
       [&] {
         Outil = std::make_unique<SqliteSession>(Path, TSqliteOpenMode::OpenExisting);
         Outil->ExecuteScript("BEGIN IMMEDIATE");
       },
       {"utilis\xE9""e par un autre programme", "Fermez l'autre programme"}},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Cas);
    EnVersion5();
    Run("UPDATE T_ZONE_HUMIDE SET ZH_COMMENTAIRE = '1.50'");
    C.Preparer();
    const String Lu = Lignes();
    const std::map<String, String> Schema = Objets();
    TOuvertureBase Ouverture;
    try {
      Ouverture = PreparerBase(*Session);
    } catch (const Exception& E) {
      ADD_FAILURE() << E.Message;
    }
    Outil.reset();
    EXPECT_TRUE(Ouverture.LectureSeule);
    std::vector<const char*> Mots = C.Mots;
    Mots.insert(Mots.end(), {"n'a pas pu \xEAtre mise \xE0 jour", "lecture seule", "MEMO (dans la table D_RYTHME_ES"});
    for (const char* Mot : Mots)
      EXPECT_NE(Ouverture.Avertissement.find(Mot), String::npos) << Mot << "\n" << Ouverture.Avertissement;
    for (const char* Mot : {"velbor_table_refaite", "Instruction"})
      EXPECT_EQ(Ouverture.Avertissement.find(Mot), String::npos) << Mot << "\n" << Ouverture.Avertissement;
    EXPECT_EQ(Nombre("PRAGMA user_version"), 5);
    EXPECT_EQ(Objets(), Schema);
    EXPECT_TRUE(MemesLignes(Lignes(), Lu));
    EXPECT_EQ(Nombre("PRAGMA foreign_keys"), 1);
    EXPECT_THROW(Run("UPDATE T_ZONE_HUMIDE SET ZH_COMMENTAIRE = '007'"), ESqliteError) << "a write went through";
  }
}

// An operator's base at national size: 10,003 wetlands with their detail rows, and the tables the
// operator added that refer to them in every way SQLite offers, with a view and triggers (one on
// the wetlands); one of the wetlands was deleted since with the keys off, and five rows of the
// operator's point to it. Once brought up to date, the program's long texts are text, every row of
// every table kept; the operator's tables, view and triggers keep their schema text, their rows
// keep their values and storage classes (a MEMO of the operator's holds what it held) and their
// sequence stays where it was, so that no id of a deleted row is given again; the rows already
// broken are named, and no other key is broken. The time the bringing up to date takes is printed.
TEST_F(MiseAJourTest, AnOperatorsBaseAtNationalSizeKeepsTheOperatorsTablesAsTheyWere) {
  TestDatabase::LoadWetlands(*Session, 10000);
  TestDatabase::LoadOperatorTables(*Session);
  Run("PRAGMA foreign_keys = OFF; DELETE FROM T_ZONE_HUMIDE WHERE ZH_CODE = '002OPERAT0001'; PRAGMA foreign_keys = ON");
  ASSERT_EQ(LiensRompus(), 5);
  ASSERT_EQ(Nombre("SELECT count(*) FROM T_ZONE_HUMIDE"), 10002);
  long long DeLOperateur = 0;
  for (const char* Table : TestDatabase::kOperatorTables) DeLOperateur += Nombre("SELECT count(*) FROM " + String(Table));
  ASSERT_EQ(Nombre("SELECT seq FROM sqlite_sequence WHERE name = 'OP_JOURNAL'"), 10003);
  ASSERT_EQ(Nombre("SELECT max(ID) FROM OP_JOURNAL"), 9953);
  ASSERT_GT(Nombre("SELECT count(*) FROM OP_JOURNAL WHERE typeof(TEXTE) = 'real'"), 4000);
  const std::map<String, String> AjoutsAvant = ObjetsDeLOperateur();
  const String Complet = Lignes(true);
  const long long Vues = Nombre("SELECT count(*) FROM V_SUIVI");
  std::cout << "[          ] " << Nombre("SELECT count(*) FROM T_ZONE_HUMIDE") << " wetlands, " << DeLOperateur
            << " rows in " << std::size(TestDatabase::kOperatorTables) << " tables of the operator's\n";

  const auto Debut = std::chrono::steady_clock::now();
  const TMiseAJourBase MiseAJour = MettreAJourSansRefus();
  std::cout << "[          ] brought up to date in "
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Debut).count()
            << " ms\n";

  EXPECT_EQ(Nombre("PRAGMA user_version"), kVersionBase);
  EXPECT_EQ(ObjetsDeLOperateur(), AjoutsAvant);
  std::map<String, String> DuProgramme = Objets();
  for (const auto& [Nom, Sql] : AjoutsAvant) DuProgramme.erase(Nom);
  EXPECT_EQ(DuProgramme, Courant);
  EXPECT_TRUE(MemesLignes(Lignes(), Complet));
  EXPECT_EQ(Nombre("SELECT seq FROM sqlite_sequence WHERE name = 'OP_JOURNAL'"), 10003);
  EXPECT_EQ(Nombre("SELECT count(*) FROM V_SUIVI"), Vues);
  for (const char* Table : {"OP_SUIVI", "OP_PHOTO", "OP_NOTE", "OP_CONTROLE", "OP_JOURNAL"})
    EXPECT_NE(MiseAJour.LiensDejaRompus.find(String(Table) + " vers T_ZONE_HUMIDE : 1 ligne (rowid "), String::npos)
        << Table << MiseAJour.LiensDejaRompus;
  EXPECT_EQ(LiensRompus(), 5);
  EXPECT_EQ(Nombre("PRAGMA foreign_keys"), 1);
  // The triggers still write the journal, with ids no deleted row had.
  Run("INSERT INTO OP_SUIVI (ZH_CODE, VISITE) VALUES ('073ASTERS0001', 'visite')");
  Run("UPDATE T_ZONE_HUMIDE SET ZH_NOM = 'Marais' WHERE ZH_CODE = '073ASTERS0001'");
  EXPECT_EQ(Nombre("SELECT count(*) FROM OP_JOURNAL WHERE ID BETWEEN 9954 AND 10003"), 0) << "ids of deleted rows given again";
  EXPECT_EQ(Nombre("SELECT count(*) FROM OP_JOURNAL WHERE ID > 10003"), 2);
  EXPECT_THROW(Run("INSERT INTO OP_ACTIVITE VALUES ('073ASTERS0001', '99', 'x')"), ESqliteError);
}

// Tables of the operator's with a long text declared MEMO, which the program does not make again:
// one without rowid, one whose check needs the long text to be a number, one with AUTOINCREMENT
// whose last rows were deleted. The base is brought up to date, and each stays as it was: its
// schema text, its rows as stored, its sequence.
TEST_F(MiseAJourTest, TheOperatorsTablesWithMemosAreLeftAsTheyWere) {
  const struct {
    const char* Cas;
    const char* Creer;
  } Cas[] = {
      {"without rowid",
       "CREATE TABLE OP_WR (K TEXT PRIMARY KEY, V MEMO) WITHOUT ROWID; INSERT INTO OP_WR VALUES ('a', '007'), ('b', 'mot')"},
      {"a check on the type of a memo",
       "CREATE TABLE OP_MESURE (ID INTEGER PRIMARY KEY, M MEMO CHECK (typeof(M) IN ('integer', 'real')));"
       "INSERT INTO OP_MESURE (M) VALUES ('1.50'), ('007')"},
      {"autoincrement, its last rows deleted", ""},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Cas);
    EnVersion5();
    TestDatabase::LoadWetlands(*Session, 30);
    TestDatabase::LoadOperatorTables(*Session);
    Run(C.Creer);
    const std::map<String, String> AjoutsAvant = ObjetsDeLOperateur();
    const String Complet = Lignes(true);
    const long long Sequence = Nombre("SELECT seq FROM sqlite_sequence WHERE name = 'OP_JOURNAL'");
    ASSERT_GT(Sequence, Nombre("SELECT max(ID) FROM OP_JOURNAL"));
    MettreAJourSansRefus();
    EXPECT_EQ(Nombre("PRAGMA user_version"), kVersionBase);
    EXPECT_EQ(ObjetsDeLOperateur(), AjoutsAvant);
    EXPECT_TRUE(MemesLignes(Lignes(), Complet));
    EXPECT_EQ(Nombre("SELECT seq FROM sqlite_sequence WHERE name = 'OP_JOURNAL'"), Sequence);
  }
}

// The disk fills up at any stage of the opening of a version 5 database that holds the operator's
// tables of OperatorTables.h: the database is as it was, rows and schema of the operator's tables
// too, and kept from writes; with room enough it is brought up to date with every row, the
// operator's tables as they were.
TEST_F(MiseAJourTest, AFullDiskAtAnyStageLeavesTheOperatorsTablesAsTheyWere) {
  auto Base = [&] { EnVersion5AvecLesTablesDeLOperateur(); };
  Base();
  const String Complet = Lignes(true);
  const std::map<String, String> AjoutsAvant = ObjetsDeLOperateur();
  RemplirLeDisqueAChaqueEtape(Base);
  EXPECT_EQ(Nombre("PRAGMA user_version"), kVersionBase);
  EXPECT_TRUE(MemesLignes(Lignes(), Complet));
  EXPECT_EQ(ObjetsDeLOperateur(), AjoutsAvant);
}

// --- Killed on the way ----------------------------------------------------------------------------

// What the parent hands the upgrade it runs in a process of its own.
const char* const kBaseEnfant = "VELBOR_UPGRADE_BASE";
const char* const kArretEnfant = "VELBOR_UPGRADE_KILL_BEFORE";
const char* const kCompteEnfant = "VELBOR_UPGRADE_COUNT_FILE";

String Environnement(const char* Nom) {
  char Valeur[1024] = {};
  DWORD n = GetEnvironmentVariableA(Nom, Valeur, sizeof Valeur);
  return n > 0 && n < sizeof Valeur ? String(Valeur, n) : String();
}

// The process the kill test starts: the program's opening of an older database, that is the
// upgrade, on the database its parent names, killed before the write its parent names (none: it
// writes the number of writes it made to the file its parent names). Run only by that test.
TEST(MiseAJourEnfant, DISABLED_BringsTheNamedDatabaseUpToDate) {
  const String Chemin = Environnement(kBaseEnfant);
  ASSERT_FALSE(Chemin.empty());
  KillingVfs::Install(StrToInt64(Environnement(kArretEnfant)));
  SqliteSession Session(Chemin, TSqliteOpenMode::OpenExisting);
  EXPECT_TRUE(MettreBaseAJour(Session).ClesLaissees.empty());
  const String Compte = Environnement(kCompteEnfant);
  if (!Compte.empty()) AppTest::WriteFileText(Compte, IntToStr(KillingVfs::Operations()));
}

// Starts this program's upgrade process on Path, killed before the KillBefore-th write (0: not
// killed); answers whether it ended within a minute.
bool Enfant(const String& Path, long long KillBefore, const String& Compte) {
  return KilledProcess::RunOwnTest("MiseAJourEnfant.DISABLED_BringsTheNamedDatabaseUpToDate",
                                   {{kBaseEnfant, Path}, {kArretEnfant, IntToStr(KillBefore)}, {kCompteEnfant, Compte}});
}

// The program killed (kill -9) at points spread over the upgrade of a version 5 database holding
// the operator's tables of OperatorTables.h, down to the last writes of its commit: the next
// opening finds the database whole, as it was, and brings it up to date with every row of every
// table, the operator's tables as they were.
TEST_F(MiseAJourTest, KilledAtAnyPointTheNextOpeningFindsTheDatabaseWholeAndBringsItUpToDate) {
  const String Compte = Path + ".count";
  auto Base = [&] { EnVersion5AvecLesTablesDeLOperateur(); };
  Base();
  const String Avant = Lignes();
  const std::map<String, String> SchemaAvant = Objets();
  const String Complet = Lignes(true);
  std::map<String, String> SchemaApres = Courant;
  for (const auto& [Nom, Sql] : ObjetsDeLOperateur()) SchemaApres[Nom] = Sql;

  // Not killed: how many writes the upgrade makes.
  Session.reset();
  OsPort::DeleteFile(Compte);
  ASSERT_TRUE(Enfant(Path, 0, Compte));
  const long long Ecritures = StrToInt64(AppTest::ReadFileText(Compte));
  OsPort::DeleteFile(Compte);
  ASSERT_GT(Ecritures, 20);
  Session = std::make_unique<SqliteSession>(Path, TSqliteOpenMode::OpenExisting);
  EXPECT_EQ(Nombre("PRAGMA user_version"), kVersionBase);
  EXPECT_TRUE(MemesLignes(Lignes(), Complet));

  std::vector<long long> Points{1, 2, 3};
  for (int k = 1; k < 10; ++k) Points.push_back(Ecritures * k / 10);
  for (long long k = Ecritures - 3; k <= Ecritures; ++k) Points.push_back(k);
  std::sort(Points.begin(), Points.end());
  Points.erase(std::unique(Points.begin(), Points.end()), Points.end());
  for (long long Point : Points) {
    SCOPED_TRACE("killed before write " + IntToStr(Point) + " of " + IntToStr(Ecritures));
    Base();
    Session.reset();
    ASSERT_TRUE(Enfant(Path, Point, Compte));
    EXPECT_FALSE(OsPort::FileExists(Compte)) << "the process was not killed";
    EXPECT_TRUE(OsPort::FileExists(Path + "-journal")) << "the process was not killed inside the upgrade";
    // Every write precedes the commit (the journal's deletion is the last): the next opening
    // finds the database as it was.
    Session = std::make_unique<SqliteSession>(Path, TSqliteOpenMode::OpenExisting);
    {
      SqliteStatement Controle = Session->PrepareNative("PRAGMA integrity_check");
      ASSERT_TRUE(Controle.Step());
      EXPECT_EQ(Controle.ColumnText(0), "ok");
    }
    EXPECT_EQ(Nombre("PRAGMA user_version"), 5);
    EXPECT_EQ(Objets(), SchemaAvant);
    EXPECT_TRUE(MemesLignes(Lignes(), Avant));
    // And brings it up to date.
    EXPECT_TRUE(MettreBaseAJour(*Session).ClesLaissees.empty());
    EXPECT_EQ(Nombre("PRAGMA user_version"), kVersionBase);
    EXPECT_EQ(Objets(), SchemaApres);
    EXPECT_TRUE(MemesLignes(Lignes(), Complet));
    EXPECT_EQ(LiensRompus(), 0);
  }
}

// --- upper() ------------------------------------------------------------------------------------

// upper() as the program's connections defined it up to version 6: every letter of 1252.
void UpperDeLAncienProgramme(sqlite3_context* Context, int, sqlite3_value** Args) {
  if (sqlite3_value_type(Args[0]) == SQLITE_NULL) return sqlite3_result_null(Context);
  const std::string Texte(reinterpret_cast<const char*>(sqlite3_value_text(Args[0])),
                          std::size_t(sqlite3_value_bytes(Args[0])));
  const std::string Majuscules = AnsiToUtf8(AnsiUpperCase(Utf8ToAnsi(Texte)));
  sqlite3_result_text64(Context, Majuscules.data(), Majuscules.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// A database whose indexes, rules and rows the stock tool and the program up to version 6 made,
// each with its own upper(): the stock tool's SQLite's (the ASCII letters), the program's its own.
class UpperTest : public MiseAJourTest {
 protected:
  // The database as version 6 made it, with the test rows.
  void EnVersion6() {
    Session.reset();
    OsPort::DeleteFile(Path);
    OsPort::DeleteFile(Path + "-journal");
    Session = std::make_unique<SqliteSession>(Path, TSqliteOpenMode::CreateIfMissing);
    TestDatabase::CreateSchema(*Session);
    TestDatabase::LoadFixture(*Session);
    Run("PRAGMA user_version = 6");
  }
  // Sql run by the stock sqlite3 tool with the collation extension, the program's session closed.
  void ParLOutil(const String& Sql) {
    if (Sql.empty()) return;
    Session.reset();
    EXPECT_EQ(StockSqliteTool::Run(Path, Sql), "") << Sql;
    Session = std::make_unique<SqliteSession>(Path);
  }
  // Sql run by the program up to version 6, whose connections computed upper() their own way.
  void ParLAncienProgramme(const String& Sql) {
    if (Sql.empty()) return;
    Session.reset();
    {
      SqliteSession Ancien(Path);
      ASSERT_EQ(sqlite3_create_function_v2(Ancien.Handle(), "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                           UpperDeLAncienProgramme, nullptr, nullptr, nullptr),
                SQLITE_OK);
      Ancien.ExecuteScript(Sql);
    }
    Session = std::make_unique<SqliteSession>(Path);
  }
  String Outil(const String& Sql) { return StockSqliteTool::Run(Path, Sql); }
};

// Each way an index's entries come to hold the program's former upper(): once the program opens
// the database, the version is the current one, no word is said, the schema's text and every row
// are as they were, and the stock tool's integrity check passes; then the program's writes of the
// names with small accented letters, and the tool's after them, go through and leave it sound.
const struct {
  const char* Cas;
  int Version;
  const char* Outil;           // made first, by the stock tool
  const char* Ancien;          // then by the program up to version 6
  const char* Ecriture;        // written by the program, then by the tool
} kIndexDUpper[] = {
    {"the tool's index, rebuilt by the old program", 6, "CREATE INDEX ZH_NOM_MAJ ON T_ZONE_HUMIDE (upper(ZH_NOM))",
     "REINDEX ZH_NOM_MAJ", "UPDATE T_ZONE_HUMIDE SET ZH_NOM = ZH_NOM || ' (revue)'"},
    {"the tool's index, a wetland added by the old program", 6,
     "CREATE INDEX ZH_NOM_MAJ ON T_ZONE_HUMIDE (upper(ZH_NOM))",
     "INSERT INTO T_ZONE_HUMIDE (ZH_CODE, ZH_NOM, ZH_STATUT, ZH_TYPE, ZH_FILIATION) "
     "VALUES ('001NEW   0001', 'Prés salés', 'A', '1', '0')",
     "UPDATE T_ZONE_HUMIDE SET ZH_NOM = ZH_NOM || ' (revue)'"},
    {"an index whose condition calls upper(), made by the old program", 6, "",
     "CREATE INDEX ZH_TOURBIERES ON T_ZONE_HUMIDE (ZH_CODE) WHERE upper(ZH_NOM) LIKE 'TOURBIÈRE%'",
     "UPDATE T_ZONE_HUMIDE SET ZH_NOM = 'Tourbière haute' WHERE ZH_CODE = '073ASTERS0002'"},
    {"an index on a generated column of the operator's table, its rows written by the old program", 6,
     "CREATE TABLE T_NOTES (ID INTEGER PRIMARY KEY, ZH_CODE TEXT, NOTE TEXT, CLE TEXT GENERATED ALWAYS AS "
     "(\"UPPER\"(NOTE)) VIRTUAL); CREATE INDEX T_NOTES_CLE ON T_NOTES (CLE)",
     "INSERT INTO T_NOTES (ZH_CODE, NOTE) VALUES ('073ASTERS0002', 'Tourbière à revoir'), ('073ASTERS0001', NULL)",
     "UPDATE T_NOTES SET NOTE = coalesce(NOTE, 'Étang') || ' (vue)'"},
    {"version 5: the tool's index on a table the upgrade makes again", 5,
     "CREATE INDEX ZH_NOM_MAJ ON T_ZONE_HUMIDE (upper(ZH_NOM))", "",
     "UPDATE T_ZONE_HUMIDE SET ZH_NOM = ZH_NOM || ' (revue)'"},
    {"version 5: the old program's index on the operator's table", 5,
     "CREATE TABLE T_SUIVI (ID INTEGER PRIMARY KEY, NOM TEXT)",
     "INSERT INTO T_SUIVI (NOM) VALUES ('Étang asséché'), ('mare'); CREATE INDEX T_SUIVI_NOM ON T_SUIVI (upper(NOM))",
     "UPDATE T_SUIVI SET NOM = NOM || ' (vue)'"},
};

TEST_F(UpperTest, EveryIndexOfTheFormerUpperIsBuiltAgainAsSqliteComputesIt) {
  for (const auto& C : kIndexDUpper) {
    SCOPED_TRACE(C.Cas);
    if (C.Version == 6) EnVersion6();
    else EnVersion5();
    ParLOutil(Utf8ToAnsi(C.Outil));
    ParLAncienProgramme(Utf8ToAnsi(C.Ancien));
    if (*C.Ancien) {
      ASSERT_NE(Outil("PRAGMA integrity_check"), "ok") << "the old program's entries are not SQLite's";
    }
    const std::map<String, String> DeLOperateur = ObjetsDeLOperateur();
    const String Avant = Lignes(true);

    const TOuvertureBase Ouverture = PreparerBase(*Session);
    EXPECT_EQ(Ouverture.Avertissement, "");
    EXPECT_FALSE(Ouverture.LectureSeule);
    EXPECT_EQ(Nombre("PRAGMA user_version"), kVersionBase);
    EXPECT_EQ(ObjetsDeLOperateur(), DeLOperateur);
    EXPECT_TRUE(MemesLignes(Lignes(), Avant));
    EXPECT_EQ(Outil("PRAGMA integrity_check"), "ok");

    EXPECT_NO_THROW(Run(Utf8ToAnsi(C.Ecriture)));
    EXPECT_EQ(Outil("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(Outil(Utf8ToAnsi(C.Ecriture) + "; PRAGMA integrity_check"), "ok");
  }
}

// Two rows that only the program's former upper() told apart, under a UNIQUE index of the tool's
// on upper(): built again, the index would hold one entry for both. It is left as it was and named,
// the rest is done and the version kept; once the operator has dropped it, mended the rows and
// made it again, the next opening builds it again and ends the work.
TEST_F(UpperTest, AUniqueIndexTheRowsBreakIsLeftAsItWasNamedAndBuiltOnceTheyAreMended) {
  EnVersion6();
  ParLOutil("CREATE UNIQUE INDEX ZH_NOM_UNIQUE ON T_ZONE_HUMIDE (upper(ZH_NOM))");
  ParLAncienProgramme("INSERT INTO T_ZONE_HUMIDE (ZH_CODE, ZH_NOM, ZH_STATUT, ZH_TYPE, ZH_FILIATION) "
                      "VALUES ('001NEW   0001', 'tourbière du col', 'A', '1', '0')"_a);
  const std::map<String, String> Schema = Objets();
  const String Avant = Lignes();

  const TOuvertureBase Ouverture = PreparerBase(*Session);
  EXPECT_FALSE(Ouverture.LectureSeule);
  for (const char* Mot : {"reconstruire ces index, qui appellent upper() : ZH_NOM_UNIQUE (table T_ZONE_HUMIDE).",
                          "Supprimez ces index", "au prochain d\xE9marrage"})
    EXPECT_NE(Ouverture.Avertissement.find(Mot), String::npos) << Mot << "\n" << Ouverture.Avertissement;
  EXPECT_EQ(Nombre("PRAGMA user_version"), 6);
  EXPECT_EQ(Objets(), Schema);
  EXPECT_TRUE(MemesLignes(Lignes(), Avant));

  ParLOutil("DROP INDEX ZH_NOM_UNIQUE");
  Run("DELETE FROM T_ZONE_HUMIDE WHERE ZH_CODE = '001NEW   0001'");
  ParLOutil("CREATE UNIQUE INDEX ZH_NOM_UNIQUE ON T_ZONE_HUMIDE (upper(ZH_NOM))");
  EXPECT_EQ(PreparerBase(*Session).Avertissement, "");
  EXPECT_EQ(Nombre("PRAGMA user_version"), kVersionBase);
  EXPECT_EQ(Outil("PRAGMA integrity_check"), "ok");
}

// A CHECK rule of the operator's that calls upper(), which the old program's rows met its own way
// and break SQLite's way: the rows are the operator's, left as they are; the table is named.
TEST_F(UpperTest, RowsThatBreakACheckCallingUpperAreLeftAsTheyAreAndTheirTableNamed) {
  EnVersion6();
  ParLOutil("CREATE TABLE T_NOMS (ID INTEGER PRIMARY KEY, NOM TEXT CHECK (upper(NOM) NOT GLOB '*[àâçéèêëîïôûù]*'))"_a);
  ParLAncienProgramme("INSERT INTO T_NOMS (NOM) VALUES ('Prés salés'), ('Marais')"_a);
  const std::map<String, String> Schema = Objets();
  const String Avant = Lignes();

  const TOuvertureBase Ouverture = PreparerBase(*Session);
  EXPECT_FALSE(Ouverture.LectureSeule);
  for (const char* Mot : {"a \xE9t\xE9 mise \xE0 jour", "leur r\xE8gle CHECK qui l'appelle", "telles quelles : T_NOMS."})
    EXPECT_NE(Ouverture.Avertissement.find(Mot), String::npos) << Mot << "\n" << Ouverture.Avertissement;
  EXPECT_EQ(Nombre("PRAGMA user_version"), kVersionBase);
  EXPECT_EQ(Objets(), Schema);
  EXPECT_TRUE(MemesLignes(Lignes(), Avant));
  EXPECT_EQ(Outil("PRAGMA integrity_check"), "CHECK constraint failed in T_NOMS");
  // The program now refuses what the tool refuses.
  EXPECT_THROW(Run("INSERT INTO T_NOMS (NOM) VALUES ('Prés')"_a), ESqliteError);
}

}  // namespace
