// This file implements the bringing up to date of an older database (see pMiseAJourBase.h).
#include "pMiseAJourBase.h"

#include "ScopeGuard.h"
#include "SqlTokens.h"
#include "SqliteError.h"
#include "SqliteSession.h"
#include "SqliteStatement.h"
#include "StrUtils.h"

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

// Word for word as base/schema.sql writes them (SQLite keeps the text without IF NOT EXISTS):
// the indexes of versions 3, 4 and 5.
const char* const kIndexesOfTheOrders[] = {
    "CREATE INDEX IF NOT EXISTS \"T_TAXON_ANI_THEME_LATIN\" ON \"T_TAXON_ANI\" (\"TAXON_THEME\", \"TAXON_LATIN\")",
    "CREATE INDEX IF NOT EXISTS \"T_TAXON_VEG_THEME_LATIN\" ON \"T_TAXON_VEG\" (\"TAXON_THEME\", \"TAXON_LATIN\")",
    "CREATE INDEX IF NOT EXISTS \"D_COMMUNE_COM_LIB\" ON \"D_COMMUNE\" (\"COM_LIB\")",
    "CREATE INDEX IF NOT EXISTS \"D_COMMUNE_COM_CODE_DEP_CODE\" ON \"D_COMMUNE\" (\"COM_CODE\", \"DEP_CODE\") WHERE "
    "\"DEP_CODE\" IS NOT NULL",
    "CREATE INDEX IF NOT EXISTS \"T_HISTORIQUE_ZH_CODE_HISTO_DATE\" ON \"T_HISTORIQUE\" (\"ZH_CODE\", \"HISTO_DATE\") "
    "WHERE \"HISTO_DATE\" IS NOT NULL",
    "CREATE INDEX IF NOT EXISTS \"T_ZONE_HUMIDE_ACTIVES\" ON \"T_ZONE_HUMIDE\" (\"ZH_CODE\", \"ZH_NOM\", \"ZH_STATUT\") "
    "WHERE \"ZH_STATUT\" = 'A'",
};

long long Nombre(SqliteSession& Session, const String& Sql) {
  SqliteStatement statement = Session.PrepareNative(Sql);
  return statement.Step() ? statement.ColumnInt64(0) : 0;
}

// The name a table is made under before it takes the place of the one it mends.
constexpr const char* kTableRefaite = "velbor_table_refaite";

// Statement is a table's CREATE TABLE as the schema keeps it. Gives it with its name replaced by
// Nom and each column type MEMO by TEXT (the same width, so the columns stay aligned); false when
// it has no MEMO column. A MEMO is a type where it follows a column's name at the start of its
// definition; comments, names and literals are left as they are.
bool SansMemo(const String& Statement, const String& Nom, String& Resultat) {
  std::vector<TSqlToken> Jetons = TokenizeSql(Statement);
  std::vector<std::size_t> Sens;  // the tokens that mean something, in order
  for (std::size_t i = 0; i < Jetons.size(); ++i)
    if (!Jetons[i].IsSpace() && Jetons[i].Kind != TSqlTokenKind::End) Sens.push_back(i);
  // CREATE TABLE [IF NOT EXISTS] name
  std::size_t Place = 2;
  if (Sens.size() > 4 && Jetons[Sens[2]].IsWord("IF")) Place = 5;
  if (Sens.size() <= Place) return false;
  auto EstNom = [&](std::size_t k) {
    TSqlTokenKind Kind = Jetons[Sens[k]].Kind;
    return Kind == TSqlTokenKind::Word || Kind == TSqlTokenKind::QuotedName || Kind == TSqlTokenKind::BracketName;
  };
  bool Memo = false;
  std::vector<String> Textes;
  for (const TSqlToken& Jeton : Jetons) Textes.push_back(Jeton.Text);
  Textes[Sens[Place]] = QuoteSql(Nom);
  for (std::size_t k = Place + 3; k < Sens.size(); ++k) {
    const TSqlToken& Jeton = Jetons[Sens[k]];
    const TSqlToken& Avant = Jetons[Sens[k - 2]];
    if (Jeton.Kind == TSqlTokenKind::Word && Jeton.IsWord("MEMO") && EstNom(k - 1) &&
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
// affinity: a remark typed "007" was stored as the number 7, "2e3" as 2000. Each table that has
// such a column is made again with TEXT in its place, as SQLite advises for a change ALTER TABLE
// cannot make: the new table is made beside the old one, takes its rows (their rowids too: the
// detail rows have no other identity), the old one goes and the new one takes its name, then its
// indexes and triggers are made again word for word. A number a memo holds is stored as the text
// it reads as, which is what the program showed of it: the text affinity converts it so. The
// renaming is SQLite's older one, which leaves the views alone: a view over the table (an
// operator's, made with the stock tool) would otherwise make it fail while its table is gone, and
// it reads the new table by its name once the renaming is done.
void MettreTexteAuxMemos(SqliteSession& Session) {
  Session.ExecuteScript("PRAGMA legacy_alter_table = ON");
  TScopeGuard Retablir([&] {
    try {
      Session.ExecuteScript("PRAGMA legacy_alter_table = OFF");
    } catch (const ESqliteError&) {
      // The setting is the connection's alone and changes nothing in the file.
    }
  });
  std::vector<std::pair<String, String>> Tables;
  {
    SqliteStatement Liste = Session.PrepareNative(
        "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' "
        "ESCAPE '\\' ORDER BY name");
    while (Liste.Step()) Tables.emplace_back(Liste.ColumnText(0), Liste.ColumnText(1));
  }
  for (const auto& [Table, Creation] : Tables) {
    String Refaite;
    if (!SansMemo(Creation, kTableRefaite, Refaite)) continue;
    std::vector<String> Suite;  // its indexes and triggers
    {
      SqliteStatement Objets = Session.PrepareNative(
          "SELECT sql FROM sqlite_master WHERE tbl_name = ? AND type IN ('index', 'trigger') AND sql IS NOT NULL "
          "ORDER BY rowid");
      Objets.BindText(1, Table);
      while (Objets.Step()) Suite.push_back(Objets.ColumnText(0));
    }
    String Colonnes;
    for (const TSqliteColumnInfo& Colonne : Session.TableColumns(Table))
      Colonnes += ", " + QuoteSql(Colonne.Name);
    Session.ExecuteScript(Refaite);
    Session.ExecuteScript("INSERT INTO " + QuoteSql(kTableRefaite) + " (rowid" + Colonnes + ") SELECT rowid" + Colonnes +
                          " FROM " + QuoteSql(Table));
    Session.ExecuteScript("DROP TABLE " + QuoteSql(Table));
    Session.ExecuteScript("ALTER TABLE " + QuoteSql(kTableRefaite) + " RENAME TO " + QuoteSql(Table));
    for (const String& Objet : Suite) Session.ExecuteScript(Objet);
  }
}

// The rows whose foreign key finds no row where it points, named for the operator: each table
// with the table it points to, how many rows and the first of their rowids; a table whose
// reference SQLite cannot follow (its columns are no key of the table it points to) is named too.
// Empty when every key holds. Reads the whole base, but keeps only a bounded part of what it finds.
String LiensRompus(SqliteSession& Session) {
  struct TLien {
    String Table, Parent;
    long long Lignes = 0;
    std::vector<long long> Premieres;
  };
  constexpr std::size_t kLiensNommes = 10;
  constexpr std::size_t kLignesNommees = 5;
  std::vector<TLien> Liens;
  std::size_t Autres = 0;
  std::vector<String> Tables;
  {
    SqliteStatement Liste = Session.PrepareNative(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name");
    while (Liste.Step()) Tables.push_back(Liste.ColumnText(0));
  }
  auto Lien = [&](const String& Table, const String& Parent) -> TLien* {
    for (TLien& L : Liens)
      if (L.Table == Table && L.Parent == Parent) return &L;
    if (Liens.size() >= kLiensNommes) {
      ++Autres;
      return nullptr;
    }
    Liens.push_back({Table, Parent});
    return &Liens.back();
  };
  for (const String& Table : Tables) {
    try {
      SqliteStatement Controle = Session.PrepareNative("PRAGMA foreign_key_check(" + QuoteSql(Table) + ")");
      while (Controle.Step()) {
        TLien* L = Lien(Table, Controle.ColumnText(2));
        if (L == nullptr) continue;
        ++L->Lignes;
        if (Controle.ColumnType(1) != TSqliteValueType::Null && L->Premieres.size() < kLignesNommees)
          L->Premieres.push_back(Controle.ColumnInt64(1));
      }
    } catch (const ESqliteError& E) {
      // A reference to columns that are no key of their table: SQLite refuses to follow it, with
      // its plain error. Any other failure is the check's own.
      if ((E.ResultCode & 0xFF) != 1) throw;
      SqliteStatement Cibles = Session.PrepareNative("SELECT DISTINCT \"table\" FROM pragma_foreign_key_list(?)");
      Cibles.BindText(1, Table);
      while (Cibles.Step())
        if (TLien* L = Lien(Table, Cibles.ColumnText(0))) L->Lignes = -1;
    }
  }
  String Texte;
  for (const TLien& L : Liens) {
    Texte += "\r\n- " + L.Table + " vers " + L.Parent + " : ";
    if (L.Lignes < 0) {
      Texte += "les colonnes désignées n'en sont pas une clé"_a;
      continue;
    }
    Texte += IntToStr(L.Lignes) + (L.Lignes > 1 ? " lignes" : " ligne");
    if (!L.Premieres.empty()) {
      Texte += " (rowid";
      for (std::size_t i = 0; i < L.Premieres.size(); ++i) Texte += (i == 0 ? " " : ", ") + IntToStr(L.Premieres[i]);
      if (L.Lignes > static_cast<long long>(L.Premieres.size())) Texte += "...";
      Texte += ")";
    }
  }
  if (Autres > 0) Texte += "\r\n- et d'autres tables"_a;
  return Texte;
}

// Adds what the versions after Version brought, in one transaction. The tables are made again as
// SQLite's documentation says a table's definition is changed: with the foreign keys off (they can
// be switched only outside a transaction), so that dropping a table the operator's own tables refer
// to neither is refused (a plain reference) nor deletes their rows (ON DELETE CASCADE); every key
// is checked before the commit, and the keys are on again after it, whatever happened.
std::vector<String> AjouterCeQuiManque(SqliteSession& Session, long long Version) {
  std::vector<String> laissees;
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
  if (Version == 1) {
    for (const TCle& cle : kClesVersion2) {
      if (Nombre(Session, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = '" + String(cle.Index) +
                              "'") != 0) {
        continue;
      }
      // Each key alone: one that the rows break leaves the others in place.
      Session.ExecuteScript("SAVEPOINT cle");
      try {
        Session.ExecuteScript(cle.Sql);
      } catch (const ESqliteError& E) {
        Session.ExecuteScript("ROLLBACK TO cle");
        Session.ExecuteScript("RELEASE cle");
        if (E.Kind != TSqliteErrorKind::Duplicate) throw;
        laissees.push_back(cle.Table);
        continue;
      }
      Session.ExecuteScript("RELEASE cle");
    }
  }
  // Plain indexes: no row can break them.
  for (const char* index : kIndexesOfTheOrders) Session.ExecuteScript(index);
  MettreTexteAuxMemos(Session);
  if (Cles) {
    const String Rompus = LiensRompus(Session);
    if (!Rompus.empty())
      throw ELiensRompus("La base de données n'a pas été mise à jour : des lignes y désignent par leurs clés étrangères "
                         "des lignes qui n'existent pas :"_a +
                         Rompus +
                         "\r\nElle reste telle qu'elle était. Corrigez ces lignes : elle sera mise à jour au prochain "
                         "démarrage."_a);
  }
  if (laissees.empty()) Session.ExecuteScript("PRAGMA user_version = " + IntToStr(kVersionBase));
  transaction.Commit();
  return laissees;
}

}  // namespace

bool ProtegerBasePlusRecente(SqliteSession& Session) {
  if (Nombre(Session, "PRAGMA user_version") <= kVersionBase) return false;
  Session.ExecuteScript("PRAGMA query_only = ON");
  return true;
}

std::vector<String> MettreBaseAJour(SqliteSession& Session) {
  long long version = Nombre(Session, "PRAGMA user_version");
  if (version < 1 || version >= kVersionBase) return {};
  try {
    return AjouterCeQuiManque(Session, version);
  } catch (const ESqliteError& E) {
    // A base that takes no write is read as it stands: its queries read the same rows without the
    // newer indexes, and no row can break the keys it lacks while nothing is written to it. The
    // next opening that can write brings it up to date.
    if (E.Kind == TSqliteErrorKind::ReadOnly) return {};
    throw;
  }
}
