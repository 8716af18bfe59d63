// This file implements the bringing up to date of an older database (see pMiseAJourBase.h).
#include "pMiseAJourBase.h"

#include <algorithm>

#include "BrokenReferences.h"
#include "InventoryExchange.h"
#include "OsPort.h"
#include "ProgramTables.h"
#include "ScopeGuard.h"
#include "SqlTokens.h"
#include "SqliteError.h"
#include "SqliteSession.h"
#include "SqliteStatement.h"
#include "StrUtils.h"
#include "TextOrder.h"
#include "WorkFile.h"
#include "pUtilZH.h"

namespace {

struct TCle {
  const char* Table;
  const char* Index;
  // Word for word the statement of base/schema.sql, so that the schema comes out the same.
  const char* Sql;
};

const TCle kClesVersion2[] = {
    {"T_ENT_EAU_ZH", "T_ENT_EAU_ZH_CLE",
     "CREATE UNIQUE INDEX \"T_ENT_EAU_ZH_CLE\" ON \"T_ENT_EAU_ZH\" (\"ZH_CODE\", \"TYPE_ES_CODE\", "
     "IFNULL(\"RES_CODE\", '') COLLATE VELBOR)"},
    {"T_INVENTAIRE", "T_INVENTAIRE_CLE",
     "CREATE UNIQUE INDEX \"T_INVENTAIRE_CLE\" ON \"T_INVENTAIRE\" (\"ZH_CODE\", IFNULL(\"INV_TYPE\", '') COLLATE "
     "VELBOR, \"INV_CODE\")"},
    {"T_REF_BIBLIO", "T_REF_BIBLIO_CLE",
     "CREATE UNIQUE INDEX \"T_REF_BIBLIO_CLE\" ON \"T_REF_BIBLIO\" (\"ZH_CODE\", IFNULL(\"REF_TITRE\", '') COLLATE "
     "VELBOR, IFNULL(\"REF_AUTEUR\", '') COLLATE VELBOR, IFNULL(\"REF_ANNEE\", ''))"},
    {"T_SDAGE_ZH", "T_SDAGE_ZH_CLE",
     "CREATE UNIQUE INDEX \"T_SDAGE_ZH_CLE\" ON \"T_SDAGE_ZH\" (\"ZH_CODE\", \"TSD_CODE\", IFNULL(\"SDZ_TYPO\", ''))"},
    {"T_SORTIE_EAU_ZH", "T_SORTIE_EAU_ZH_CLE",
     "CREATE UNIQUE INDEX \"T_SORTIE_EAU_ZH_CLE\" ON \"T_SORTIE_EAU_ZH\" (\"ZH_CODE\", \"TYPE_ES_CODE\", "
     "IFNULL(\"RES_CODE\", '') COLLATE VELBOR)"},
};

struct TIndexDesOrdres {
  const char* Table;
  // Word for word as base/schema.sql writes it (SQLite keeps the text without IF NOT EXISTS).
  const char* Sql;
};

// The indexes of versions 3, 4 and 5.
const TIndexDesOrdres kIndexesOfTheOrders[] = {
    {"T_TAXON_ANI",
     "CREATE INDEX IF NOT EXISTS \"T_TAXON_ANI_THEME_LATIN\" ON \"T_TAXON_ANI\" (\"TAXON_THEME\", \"TAXON_LATIN\")"},
    {"T_TAXON_VEG",
     "CREATE INDEX IF NOT EXISTS \"T_TAXON_VEG_THEME_LATIN\" ON \"T_TAXON_VEG\" (\"TAXON_THEME\", \"TAXON_LATIN\")"},
    {"D_COMMUNE", "CREATE INDEX IF NOT EXISTS \"D_COMMUNE_COM_LIB\" ON \"D_COMMUNE\" (\"COM_LIB\")"},
    {"D_COMMUNE",
     "CREATE INDEX IF NOT EXISTS \"D_COMMUNE_COM_CODE_DEP_CODE\" ON \"D_COMMUNE\" (\"COM_CODE\", \"DEP_CODE\") WHERE "
     "\"DEP_CODE\" IS NOT NULL"},
    {"T_HISTORIQUE",
     "CREATE INDEX IF NOT EXISTS \"T_HISTORIQUE_ZH_CODE_HISTO_DATE\" ON \"T_HISTORIQUE\" (\"ZH_CODE\", \"HISTO_DATE\") "
     "WHERE \"HISTO_DATE\" IS NOT NULL"},
    {"T_ZONE_HUMIDE",
     "CREATE INDEX IF NOT EXISTS \"T_ZONE_HUMIDE_ACTIVES\" ON \"T_ZONE_HUMIDE\" (\"ZH_CODE\", \"ZH_NOM\", \"ZH_STATUT\") "
     "WHERE \"ZH_STATUT\" = 'A'"},
};

long long Nombre(SqliteSession& Session, const String& Sql) {
  SqliteStatement statement = Session.PrepareNative(Sql);
  return statement.Step() ? statement.ColumnInt64(0) : 0;
}

// An index or trigger of the schema, made by its statement (the indexes of the keys SQLite makes
// itself have none, and come back with their table).
struct TObjetDuSchema {
  String Nom, Sql;
};

// The indexes and triggers of the database that have a statement, in the order they were made.
std::vector<TObjetDuSchema> IndexEtDeclencheurs(SqliteSession& Session) {
  std::vector<TObjetDuSchema> Objets;
  SqliteStatement Liste = Session.PrepareNative(
      "SELECT name, sql FROM sqlite_master WHERE type IN ('index', 'trigger') AND sql IS NOT NULL ORDER BY rowid");
  while (Liste.Step()) Objets.push_back({Liste.ColumnText(0), Liste.ColumnText(1)});
  return Objets;
}

// The name a table is made under before it takes the place of the one it mends.
constexpr const char* kTableRefaite = "velbor_table_refaite";

// Statement is a table's CREATE TABLE as the schema keeps it. Gives it with its name replaced by
// Nom and the type MEMO of each column of LongTexts (ASCII case ignored) by TEXT (the same width,
// so the columns stay aligned); false when none of them is declared MEMO. A MEMO is a type where it
// follows a column's name at the start of its definition; comments, names, literals and the other
// columns are left as they are.
bool SansMemo(const String& Statement, const String& Nom, const std::vector<const char*>& LongTexts, String& Resultat) {
  std::vector<TSqlToken> Jetons = TokenizeSql(Statement);
  std::vector<std::size_t> Sens;  // the tokens that mean something, in order
  for (std::size_t i = 0; i < Jetons.size(); ++i)
    if (!Jetons[i].IsSpace() && Jetons[i].Kind != TSqlTokenKind::End) Sens.push_back(i);
  // CREATE TABLE [IF NOT EXISTS] name
  std::size_t Place = 2;
  if (Sens.size() > 4 && Jetons[Sens[2]].IsWord("IF")) Place = 5;
  if (Sens.size() <= Place) return false;
  auto EstTexteLong = [&](std::size_t k) {
    const TSqlToken& Jeton = Jetons[Sens[k]];
    if (Jeton.Kind != TSqlTokenKind::Word && Jeton.Kind != TSqlTokenKind::QuotedName &&
        Jeton.Kind != TSqlTokenKind::BracketName)
      return false;
    return std::any_of(LongTexts.begin(), LongTexts.end(), [&](const char* Colonne) { return SameText(Jeton.Name(), Colonne); });
  };
  bool Memo = false;
  std::vector<String> Textes;
  for (const TSqlToken& Jeton : Jetons) Textes.push_back(Jeton.Text);
  Textes[Sens[Place]] = QuoteSql(Nom);
  for (std::size_t k = Place + 3; k < Sens.size(); ++k) {
    const TSqlToken& Jeton = Jetons[Sens[k]];
    const TSqlToken& Avant = Jetons[Sens[k - 2]];
    if (Jeton.Kind == TSqlTokenKind::Word && Jeton.IsWord("MEMO") && EstTexteLong(k - 1) &&
        (Avant.IsSymbol("(") || Avant.IsSymbol(","))) {
      Textes[Sens[k]] = "TEXT";
      Memo = true;
    }
  }
  Resultat.clear();
  for (const String& Texte : Textes) Resultat += Texte;
  return Memo;
}

// The long texts of versions 1 to 5 were declared MEMO, a type SQLite reads with the numeric
// affinity: a remark typed "007" was stored as the number 7, "2e3" as 2000. Each of the program's
// tables that has such a long text is made again with TEXT in its place, as SQLite advises for a
// change ALTER TABLE cannot make: the new table is made beside the old one, takes its rows (their
// rowids too: the detail rows have no other identity), the old one goes and the new one takes its
// name, then its indexes and triggers (the operator's among them) are made again word for word,
// and its sequence, should it have one, is put back where it stood. A number a long text holds is
// stored as the text it reads as, which is what the program showed of it: the text affinity
// converts it so. The operator's tables are not made again: whatever they declare (MEMO, WITHOUT
// ROWID, a check on a column's type, AUTOINCREMENT), they are theirs as they are. The renaming is
// SQLite's older one, which leaves the views alone: a view over the table (an operator's) would
// otherwise make it fail while its table is gone, and it reads the new table by its name once the
// renaming is done. Etape names the table being made again, for a failure's message.
void MettreTexteAuxMemos(SqliteSession& Session, String& Etape) {
  Session.ExecuteScript("PRAGMA legacy_alter_table = ON");
  TScopeGuard Retablir([&] {
    try {
      Session.ExecuteScript("PRAGMA legacy_alter_table = OFF");
    } catch (const ESqliteError&) {
      // The setting is the connection's alone and changes nothing in the file.
    }
  });
  const bool Sequences = Nombre(Session, "SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_sequence'") != 0;
  for (const TProgramTable& Programme : ProgramTables()) {
    if (Programme.LongTexts.empty()) continue;
    String Table, Creation;
    {
      SqliteStatement Lecture = Session.PrepareNative(
          "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE AND sql IS NOT NULL");
      Lecture.BindText(1, Programme.Name);
      if (!Lecture.Step()) continue;  // a table the base lacks: the module names it when it reads it
      Table = Lecture.ColumnText(0);
      Creation = Lecture.ColumnText(1);
    }
    String Refaite;
    if (!SansMemo(Creation, kTableRefaite, Programme.LongTexts, Refaite)) continue;
    Etape = "en refaisant la table "_a + Table;
    const std::vector<TObjetDuSchema> Avant = IndexEtDeclencheurs(Session);
    const bool Rowid =
        Nombre(Session, "SELECT wr FROM pragma_table_list WHERE schema = 'main' AND name = " + QuoteSql(Table, '\'')) == 0;
    bool AvaitSequence = false;
    long long Sequence = 0;
    if (Sequences) {
      SqliteStatement Lecture = Session.PrepareNative("SELECT seq FROM sqlite_sequence WHERE name = ?");
      Lecture.BindText(1, Table);
      AvaitSequence = Lecture.Step();
      if (AvaitSequence) Sequence = Lecture.ColumnInt64(0);
    }
    String Colonnes;
    for (const TSqliteColumnInfo& Colonne : Session.TableColumns(Table))
      Colonnes += (Colonnes.empty() ? "" : ", ") + QuoteSql(Colonne.Name);
    if (Rowid) Colonnes = "rowid, " + Colonnes;
    Session.ExecuteScript(Refaite);
    Session.ExecuteScript("INSERT INTO " + QuoteSql(kTableRefaite) + " (" + Colonnes + ") SELECT " + Colonnes + " FROM " +
                          QuoteSql(Table));
    Session.ExecuteScript("DROP TABLE " + QuoteSql(Table));
    // What went with the table is made again. Found by what is gone rather than by tbl_name, which
    // holds a trigger's table as its statement spells it ("t_zone_humide", "T_Zone_Humide").
    const std::vector<TObjetDuSchema> Restants = IndexEtDeclencheurs(Session);
    Session.ExecuteScript("ALTER TABLE " + QuoteSql(kTableRefaite) + " RENAME TO " + QuoteSql(Table));
    for (const TObjetDuSchema& Objet : Avant)
      if (std::none_of(Restants.begin(), Restants.end(), [&](const TObjetDuSchema& R) { return R.Nom == Objet.Nom; }))
        Session.ExecuteScript(Objet.Sql);
    if (AvaitSequence) {
      // The rows copied set it to their highest rowid: an id of a row deleted since would be given
      // again.
      Session.ExecuteScript("DELETE FROM sqlite_sequence WHERE name = " + QuoteSql(Table, '\'') +
                            "; INSERT INTO sqlite_sequence (name, seq) VALUES (" + QuoteSql(Table, '\'') + ", " +
                            IntToStr(Sequence) + ")");
    }
  }
  Etape.clear();
}

// Runs Sql on its own, a key or an index made or built again: when rows break it (two rows, one
// entry of a UNIQUE index), nothing of it stays and false is answered, so that one the rows break
// leaves the others done; any other failure is raised.
bool SaufDoublons(SqliteSession& Session, const String& Sql) {
  Session.ExecuteScript("SAVEPOINT velbor_seul");
  try {
    Session.ExecuteScript(Sql);
  } catch (const ESqliteError& E) {
    Session.ExecuteScript("ROLLBACK TO velbor_seul");
    Session.ExecuteScript("RELEASE velbor_seul");
    if (E.Kind != TSqliteErrorKind::Duplicate) throw;
    return false;
  }
  Session.ExecuteScript("RELEASE velbor_seul");
  return true;
}

// Whether a statement of the schema calls upper(): its name, bare, quoted or bracketed, then "(".
bool AppelleUpper(const String& Sql) {
  const std::vector<TSqlToken> Jetons = TokenizeSql(Sql);
  const TSqlToken* Avant = nullptr;  // the token before, blanks and comments apart
  for (const TSqlToken& Jeton : Jetons) {
    if (Jeton.IsSpace()) continue;
    if (Avant != nullptr && Jeton.IsSymbol("(") &&
        (Avant->Kind == TSqlTokenKind::Word || Avant->Kind == TSqlTokenKind::QuotedName ||
         Avant->Kind == TSqlTokenKind::BracketName) &&
        SameText(Avant->Name(), "upper"))
      return true;
    Avant = &Jeton;
  }
  return false;
}

// Up to version 6 the program's connections defined upper() again, upper-casing every letter of
// 1252, where SQLite and every other tool upper-case the ASCII letters alone; upper() is SQLite's
// everywhere since (the program's own is velbor_upper). An index holds the entries the connection
// that wrote each row computed: one the program made or rebuilt (the upgrade to version 6 made the
// indexes of its tables again) holds the program's upper-casing, one the stock tool made holds
// SQLite's, and the program's for the rows it added since. An entry SQLite does not compute again
// is not found when its row changes: the write is refused as a damaged file, and the tool's
// integrity check reports the row missing from the index. So every index whose entries call
// upper(), in its expressions or its condition, or through a generated column of its table, is
// built again; one that the rows break (two rows, one entry of a UNIQUE index) is left as it was
// and named, and the version kept. The rows of a table whose CHECK calls upper() were checked the
// program's way when it wrote them: those that break it SQLite's way are the operator's, named.
void ReconstruireLesIndexDUpper(SqliteSession& Session, String& Etape, TMiseAJourBase& Resultat) {
  struct TObjet {
    String Type, Nom, Table, Sql;
  };
  std::vector<TObjet> Objets;
  {
    SqliteStatement Liste = Session.PrepareNative(
        "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE type IN ('table', 'index') AND sql IS NOT NULL "
        "ORDER BY rowid");
    while (Liste.Step()) Objets.push_back({Liste.ColumnText(0), Liste.ColumnText(1), Liste.ColumnText(2), Liste.ColumnText(3)});
  }
  std::vector<String> Tables;  // the tables whose statement calls upper(): every index of theirs
  for (const TObjet& Objet : Objets)
    if (Objet.Type == "table" && AppelleUpper(Objet.Sql)) Tables.push_back(Objet.Nom);
  auto DeCesTables = [&](const String& Table) {
    return std::any_of(Tables.begin(), Tables.end(), [&](const String& T) { return SameText(T, Table); });
  };
  struct TAReconstruire {
    String Nom, Etape, Laisse;
  };
  std::vector<TAReconstruire> AReconstruire;
  for (const String& Table : Tables)
    AReconstruire.push_back({Table, "en reconstruisant les index de la table "_a + Table, "les index de la table "_a + Table});
  for (const TObjet& Objet : Objets)
    if (Objet.Type == "index" && !DeCesTables(Objet.Table) && AppelleUpper(Objet.Sql))
      AReconstruire.push_back({Objet.Nom, "en reconstruisant l'index "_a + Objet.Nom + " de la table " + Objet.Table,
                               Objet.Nom + " (table " + Objet.Table + ")"});
  for (const TAReconstruire& Index : AReconstruire) {
    Etape = Index.Etape;
    // Named with its schema, a name is never taken for a collation's.
    if (!SaufDoublons(Session, "REINDEX main." + QuoteSql(Index.Nom))) Resultat.IndexLaisses.push_back(Index.Laisse);
  }
  for (const String& Table : Tables) {
    Etape = "en vérifiant les règles de la table "_a + Table;
    SqliteStatement Controle = Session.PrepareNative("PRAGMA quick_check(" + QuoteSql(Table) + ")");
    bool Enfreinte = false;
    while (Controle.Step()) Enfreinte = Enfreinte || Controle.ColumnText(0).rfind("CHECK constraint failed", 0) == 0;
    if (Enfreinte) Resultat.ReglesNonRespectees.push_back(Table);
  }
  Etape.clear();
}

// The broken rows named for the operator: each table with the table it points to, how many rows
// and the first of them, by their rowids ("- T_SUIVI vers T_ZONE_HUMIDE : 2 lignes (rowid 7, 8)")
// or, in a table without rowids, by their keys ("(CLE = 'a' ; CLE = 'b')"), one line each; a
// bounded part of them, however many there are. Liens is in order.
String NommerLiensRompus(const std::vector<TBrokenReference>& Liens) {
  constexpr std::size_t kLiensNommes = 10;
  constexpr std::size_t kLignesNommees = 5;
  String Texte;
  std::size_t Nommes = 0;
  bool Autres = false;
  for (std::size_t i = 0; i < Liens.size();) {
    std::size_t Fin = i;
    while (Fin < Liens.size() && Liens[Fin].Table == Liens[i].Table && Liens[Fin].Parent == Liens[i].Parent) ++Fin;
    if (Nommes == kLiensNommes) {
      Autres = true;
      break;
    }
    ++Nommes;
    const std::size_t Lignes = Fin - i;
    Texte += "\r\n- " + Liens[i].Table + " vers " + Liens[i].Parent + " : " + IntToStr(int(Lignes)) +
             (Lignes > 1 ? " lignes" : " ligne");
    // A row that breaks two references of its table is named once.
    std::vector<long long> Rowids;
    std::vector<String> Cles;
    for (std::size_t k = i; k < Fin; ++k) {
      if (Liens[k].HasRowId) {
        Rowids.push_back(Liens[k].RowId);
      } else if (const String Cle = NameOfRow(Liens[k]); std::find(Cles.begin(), Cles.end(), Cle) == Cles.end()) {
        Cles.push_back(Cle);
      }
    }
    std::sort(Rowids.begin(), Rowids.end());
    Rowids.erase(std::unique(Rowids.begin(), Rowids.end()), Rowids.end());
    std::vector<String> Noms;
    for (long long Rowid : Rowids) Noms.push_back(IntToStr(Rowid));
    Noms.insert(Noms.end(), Cles.begin(), Cles.end());
    Texte += Rowids.empty() ? " (" : " (rowid ";
    for (std::size_t k = 0; k < Noms.size() && k < kLignesNommees; ++k)
      Texte += (k == 0 ? "" : Rowids.empty() ? " ; " : ", ") + Noms[k];
    Texte += Noms.size() > kLignesNommees ? "...)" : ")";
    i = Fin;
  }
  if (Autres) Texte += "\r\n- et d'autres tables"_a;
  return Texte;
}

// The references no one can check, one line each with the reason ("- T_NOMS vers T_ZONE_HUMIDE :
// T_ZONE_HUMIDE n'a pas de colonne NOM"), a bounded part of them.
String NommerLiensNonVerifies(const std::vector<TUncheckedReference>& Liens) {
  constexpr std::size_t kLiensNommes = 10;
  String Texte;
  for (std::size_t i = 0; i < Liens.size(); ++i) {
    if (i == kLiensNommes) return Texte + "\r\n- et d'autres"_a;
    Texte += "\r\n- " + Liens[i].Table + " vers " + Liens[i].Parent + " : " + Liens[i].Why;
  }
  return Texte;
}

// Names one after the other, as a sentence gives them ("A, B, C").
String EnUneLigne(const std::vector<String>& Noms) {
  String Texte;
  for (const String& Nom : Noms) Texte += (Texte.empty() ? "" : ", ") + Nom;
  return Texte;
}

// "La base de données « ... »", as the messages name it.
String LaBase(SqliteSession& Session) { return "La base de données "_a + EntreGuillemets(Session.FileName()); }

// Why a statement of the bringing up to date failed, and what the operator can do, in their words.
EMiseAJourImpossible EchecDeMiseAJour(SqliteSession& Session, const String& Etape, const Exception& Cause) {
  String Pourquoi;
  String Conseil = "Corrigez ce qui est indiqué, puis démarrez à nouveau le programme : il la mettra à jour."_a;
  const auto* Base = dynamic_cast<const ESqliteError*>(&Cause);
  const TSqliteErrorKind Genre = Base != nullptr ? Base->Kind : TSqliteErrorKind::Other;
  switch (Genre) {
    case TSqliteErrorKind::DiskFull:
      Pourquoi = "le disque est plein";
      Conseil = "Libérez de la place sur le disque, puis démarrez à nouveau le programme : il la mettra à jour."_a;
      break;
    case TSqliteErrorKind::Busy:
      Pourquoi = "elle est utilisée par un autre programme"_a;
      Conseil = "Fermez l'autre programme, puis démarrez à nouveau celui-ci : il la mettra à jour."_a;
      break;
    case TSqliteErrorKind::NotADatabase:
      Pourquoi = "elle est endommagée"_a;
      Conseil = "Remettez à sa place une copie saine de la base."_a;
      break;
    default: {
      // The layer's French message, without the statement it adds for developers.
      Pourquoi = Cause.Message.substr(0, Cause.Message.find("\r\nInstruction"));
      if (!Pourquoi.empty()) Pourquoi[0] = AnsiLowerCase(Pourquoi.substr(0, 1))[0];
      break;
    }
  }
  return EMiseAJourImpossible(LaBase(Session) + " n'a pas pu être mise à jour"_a +
                                  (Etape.empty() ? String() : " (" + Etape + ")") + " : " + Pourquoi + ".",
                              Conseil);
}

// Adds what the versions after Version brought, in one transaction. The tables are made again as
// SQLite's documentation says a table's definition is changed: with the foreign keys off (they can
// be switched only outside a transaction), so that dropping a table the operator's own tables refer
// to neither is refused (a plain reference) nor deletes their rows (ON DELETE CASCADE), and every
// key is checked before the commit: the rows whose key was broken before are the operator's, and
// the work is kept only when it broke no other. The keys are on again after it, whatever happened.
TMiseAJourBase AjouterCeQuiManque(SqliteSession& Session, long long Version, String& Etape) {
  TMiseAJourBase Resultat;
  const bool Cles = Nombre(Session, "PRAGMA foreign_keys") != 0;
  if (Cles) Session.ExecuteScript("PRAGMA foreign_keys = OFF");
  TScopeGuard RetablirCles([&] {
    if (!Cles) return;
    try {
      Session.ExecuteScript("PRAGMA foreign_keys = ON");
    } catch (const ESqliteError&) {
      // A setting of the connection alone, which a statement cannot refuse outside a transaction.
    }
  });
  SqliteTransaction transaction(Session);
  const TReferencesChecked Avant = FindBrokenReferences(Session, DatabaseTables(Session));
  if (Version == 1) {
    for (const TCle& cle : kClesVersion2) {
      if (Nombre(Session, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = '" + String(cle.Index) +
                              "'") != 0) {
        continue;
      }
      Etape = String("en protégeant la table "_a) + cle.Table + " contre les doublons";
      if (!SaufDoublons(Session, cle.Sql)) Resultat.ClesLaissees.push_back(cle.Table);
    }
  }
  // Plain indexes: no row can break them.
  for (const TIndexDesOrdres& Index : kIndexesOfTheOrders) {
    Etape = String("en ajoutant un index à la table "_a) + Index.Table;
    Session.ExecuteScript(Index.Sql);
  }
  MettreTexteAuxMemos(Session, Etape);
  ReconstruireLesIndexDUpper(Session, Etape, Resultat);
  const std::vector<TBrokenReference> Nouveaux =
      BrokenSince(Avant.Broken, FindBrokenReferences(Session, DatabaseTables(Session)).Broken);
  if (!Nouveaux.empty())
    throw EMiseAJourImpossible(LaBase(Session) +
                                   " n'a pas pu être mise à jour : une fois ses tables refaites, des lignes y "
                                   "désigneraient par leurs clés étrangères des lignes qui n'existent pas :"_a +
                                   NommerLiensRompus(Nouveaux),
                               "Corrigez ces lignes ou leurs clés, puis démarrez à nouveau le programme : il la mettra "
                               "à jour."_a);
  if (Resultat.ClesLaissees.empty() && Resultat.IndexLaisses.empty())
    Session.ExecuteScript("PRAGMA user_version = " + IntToStr(kVersionBase));
  transaction.Commit();
  Resultat.LiensDejaRompus = NommerLiensRompus(Avant.Broken);
  Resultat.LiensNonVerifies = NommerLiensNonVerifies(Avant.Unchecked);
  return Resultat;
}

// The program's tables whose long texts the database still declares with a type SQLite does not
// store as typed (MEMO, read with the numeric affinity), in name order.
std::vector<String> TablesAuxTextesChanges(SqliteSession& Session) {
  std::vector<String> Tables;
  for (const TProgramTable& Programme : ProgramTables()) {
    if (Programme.LongTexts.empty()) continue;
    SqliteStatement Colonnes = Session.PrepareNative("SELECT name, upper(type) FROM pragma_table_info(?)");
    Colonnes.BindText(1, Programme.Name);
    while (Colonnes.Step()) {
      const String Nom = Colonnes.ColumnText(0), Type = Colonnes.ColumnText(1);
      const bool Long = std::any_of(Programme.LongTexts.begin(), Programme.LongTexts.end(),
                                    [&](const char* Colonne) { return SameText(Nom, Colonne); });
      // SQLite's rule: a declared type holding CHAR, CLOB or TEXT gives the text affinity.
      const bool Texte = Type.find("CHAR") != String::npos || Type.find("CLOB") != String::npos ||
                         Type.find("TEXT") != String::npos;
      if (Long && !Texte) {
        Tables.push_back(Programme.Name);
        break;
      }
    }
  }
  return Tables;
}

}  // namespace

TMiseAJourBase MettreBaseAJour(SqliteSession& Session) {
  String Etape;
  try {
    long long version = Nombre(Session, "PRAGMA user_version");
    if (version < 1 || version >= kVersionBase) return {};
    return AjouterCeQuiManque(Session, version, Etape);
  } catch (const EMiseAJourImpossible&) {
    throw;
  } catch (const ESqliteError& E) {
    // A base that takes no write is read as it stands: its queries read the same rows without the
    // newer indexes. The next opening that can write brings it up to date.
    if (E.Kind == TSqliteErrorKind::ReadOnly) {
      TMiseAJourBase SansEcriture;
      SansEcriture.SansEcriture = true;
      return SansEcriture;
    }
    throw EchecDeMiseAJour(Session, Etape, E);
  } catch (const Exception& E) {
    throw EchecDeMiseAJour(Session, Etape, E);
  }
}

TOuvertureBase PreparerBase(SqliteSession& Session) {
  // A copy an import was taking when the program was killed is no use to anyone, nor are the work
  // files of an import or export it was running, wherever the operator's file lay. The exports of
  // the libraries (the grid's, the report engine's) note theirs beside this base too.
  Exchange::RemoveUnfinishedBackup(Session.FileName());
  SetWorkFileBase(Session.FileName());
  RemoveUnfinishedWorkFiles(Session.FileName());
  // The opening rolled back the journal of a write the program was killed in; one still there is
  // cold (the write was killed before it touched the base, which SQLite then ignores) and would
  // wait beside the base for the next write. A write rolled back at once takes it away; another
  // program writing holds the base, and its journal is left alone.
  if (OsPort::FileExists(Session.FileName() + "-journal")) {
    try {
      Session.CheckWritable();
    } catch (const ESqliteError&) {
      // A base that takes no write keeps it: nothing can be written there, nor rolled back.
    }
  }
  TOuvertureBase Ouverture;
  auto LectureSeule = [&] {
    Session.ExecuteScript("PRAGMA query_only = ON");
    Ouverture.LectureSeule = true;
  };
  const long long Version = Nombre(Session, "PRAGMA user_version");
  if (Version > kVersionBase) {
    LectureSeule();
    Ouverture.Avertissement =
        LaBase(Session) +
        " a été créée par une version plus récente du programme.\r\nElle est ouverte en lecture seule : aucune "
        "modification n'y sera enregistrée. Utilisez la version la plus récente du programme pour la modifier."_a;
    return Ouverture;
  }
  String Quoi, Conseil;
  bool SansEcriture = false;
  std::vector<String> Avertissements;
  try {
    const TMiseAJourBase MiseAJour = MettreBaseAJour(Session);
    SansEcriture = MiseAJour.SansEcriture;
    if (!MiseAJour.LiensDejaRompus.empty())
      Avertissements.push_back(LaBase(Session) +
                               " a été mise à jour. Des lignes y désignaient déjà, par leurs clés étrangères, des "
                               "lignes qui n'existent pas ; elles sont restées telles quelles :"_a +
                               MiseAJour.LiensDejaRompus + "\r\nCorrigez-les quand vous le pourrez."_a);
    if (!MiseAJour.LiensNonVerifies.empty())
      Avertissements.push_back(LaBase(Session) +
                               " a été mise à jour. Ces clés étrangères de ses tables ne désignent aucune colonne "
                               "qui puisse tenir leurs valeurs : elles ne peuvent être vérifiées, par ce programme ni "
                               "par SQLite :"_a +
                               MiseAJour.LiensNonVerifies + "\r\nCorrigez-les quand vous le pourrez."_a);
    if (!MiseAJour.ClesLaissees.empty())
      Avertissements.push_back("Des lignes en double dans la base empêchent de protéger ces tables contre les doublons : "_a +
                               EnUneLigne(MiseAJour.ClesLaissees) +
                               ".\r\nCorrigez ces lignes : la protection sera ajoutée au prochain démarrage."_a);
    if (!MiseAJour.IndexLaisses.empty())
      Avertissements.push_back("Des lignes en double dans la base empêchent de reconstruire ces index, qui appellent "
                               "upper() : "_a +
                               EnUneLigne(MiseAJour.IndexLaisses) +
                               ".\r\nSupprimez ces index, corrigez les lignes en double, puis créez de nouveau les index : "
                               "le programme les reconstruira au prochain démarrage."_a);
    if (!MiseAJour.ReglesNonRespectees.empty())
      Avertissements.push_back(LaBase(Session) +
                               " a été mise à jour. La fonction upper() y est désormais celle de SQLite et des autres outils, "
                               "qui ne change que les lettres sans accent ; des lignes de ces tables ne respectent pas "
                               "leur règle CHECK qui l'appelle, et sont restées telles quelles : "_a +
                               EnUneLigne(MiseAJour.ReglesNonRespectees) + ".\r\nCorrigez-les quand vous le pourrez."_a);
  } catch (const EMiseAJourImpossible& E) {
    Quoi = E.Message;
    Conseil = E.Conseil;
  }
  // A base that takes no write, or whose version this program does not bring up to date, is told
  // of only when it has something to keep from the writes.
  const std::vector<String> Memos = TablesAuxTextesChanges(Session);
  if (!Memos.empty() && Quoi.empty() && SansEcriture) {
    Quoi = LaBase(Session) + " n'a pas pu être mise à jour : le fichier ou son dossier n'accepte aucune écriture."_a;
    Conseil = "Rendez-les modifiables, puis démarrez à nouveau le programme : il la mettra à jour."_a;
  } else if (!Memos.empty() && Quoi.empty()) {
    Quoi = LaBase(Session) + " déclare ses textes longs d'une façon que ce programme ne sait pas mettre à jour "
                             "(version "_a +
           IntToStr(int(Version)) + " de son schéma)."_a;
  }
  if (!Quoi.empty()) {
    String Texte = Quoi;
    if (!Memos.empty()) {
      // Written to as it stands, a long text typed "007" would be stored as the number 7.
      LectureSeule();
      Texte += "\r\nElle est ouverte en lecture seule : aucune modification n'y sera enregistrée, car ses textes longs "
               "y sont encore déclarés MEMO (dans la table "_a +
               Memos.front() + (Memos.size() > 1 ? " et " + IntToStr(int(Memos.size() - 1)) + " autres" : String()) +
               ") : un texte tapé « 007 » y serait enregistré comme le nombre 7."_a;
    }
    if (!Conseil.empty()) Texte += "\r\n" + Conseil;
    Avertissements.insert(Avertissements.begin(), Texte);
  }
  for (const String& Texte : Avertissements) Ouverture.Avertissement += (Ouverture.Avertissement.empty() ? "" : "\r\n\r\n") + Texte;
  return Ouverture;
}
