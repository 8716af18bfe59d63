// Tests of the record window's grids on an operator's desktop, with the demonstration set
// imported. A row being typed (in a grid whose rows take a list: a new one with its list open, a new
// one with its code typed whole, an existing one being changed; in a grid whose cells are text: a
// new row, or an existing cell typed at its end), then what takes the view from it (a click on the
// grid's own scroll bars, its track, an arrow, its thumb dragged, or below its rows; a round trip to
// another page by the side bar or the keys), then the operator's next keys and F8, at the operator's
// pace and typed ahead. The row typed stays the grid's current row with what was typed, the next keys
// go on where they were typed, and F8 stores that row and no other change. A row nobody typed in (its
// list opened and closed by Escape) is no row being typed: the scroll bar moves the records.
#include <gtest/gtest.h>

#include "WinApi.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DBCGrids.h"
#include "DateTime.h"
#include "DemoDesktopFixture.h"
#include "Grids.h"
#include "ListsAndMenus.h"
#include "OperatorDesktopFixture.h"
#include "Qvdbgrid.h"
#include "ScreenshotFiles.h"
#include "SqliteSession.h"
#include "SqliteStatement.h"
#include "TextOrder.h"
#include "pdmVelbor.h"

namespace defilement_grilles {

// How the row being typed was begun, and how far.
enum class TLigne { NouvelleListeOuverte, NouvelleCodeEntier, Existante };
const TLigne kLignes[] = {TLigne::NouvelleListeOuverte, TLigne::NouvelleCodeEntier, TLigne::Existante};

const char* NomDeLaLigne(TLigne Ligne) {
  switch (Ligne) {
    case TLigne::NouvelleListeOuverte: return "a new row, its list open";
    case TLigne::NouvelleCodeEntier: return "a new row, its code typed whole";
    case TLigne::Existante: return "an existing row being changed";
  }
  return "";
}

// What the operator does with the row being typed: a click on the grid's own vertical scroll bar
// (its track, an arrow, its thumb dragged to the other end), a round trip to another page by the
// side bar or by the keys (F6 then F5), a click on the grid's horizontal scroll bar's track, or one
// on the grid's empty area below its rows.
enum class TGeste { Piste, Fleche, Pouce, AllerRetour, TouchesDePage, BarreHorizontale, SousLesLignes };
// Every grid whose rows take a list, every kind of row.
const TGeste kGestes[] = {TGeste::Piste, TGeste::Fleche, TGeste::Pouce, TGeste::AllerRetour};
// The vertical scroll bar alone.
const TGeste kBarreVerticale[] = {TGeste::Piste, TGeste::Fleche, TGeste::Pouce};
// The round trips.
const TGeste kAllersRetours[] = {TGeste::AllerRetour, TGeste::TouchesDePage};

const char* const kNomsCourts[] = {"piste", "fleche", "pouce", "aller-retour", "f6-f5", "barre-horizontale",
                                   "sous-les-lignes"};

const char* NomDuGeste(TGeste Geste) {
  switch (Geste) {
    case TGeste::Piste: return "a click on the scroll bar's track";
    case TGeste::Fleche: return "a click on a scroll bar's arrow";
    case TGeste::Pouce: return "the scroll bar's thumb dragged";
    case TGeste::AllerRetour: return "a round trip to another page by the side bar";
    case TGeste::TouchesDePage: return "a round trip to the next page by F6, back by F5";
    case TGeste::BarreHorizontale: return "a click on the horizontal scroll bar's track";
    case TGeste::SousLesLignes: return "a click on the grid's empty area below its rows";
  }
  return "";
}

// What is typed for one kind of row: Avant in its open list, Apres once the view was taken away
// (typed ahead, the two go with the gesture in one burst); and the grid's rows F8 stores then, in
// their order.
struct TSaisie {
  const char* Debut;  // typed at the operator's pace once the row is begun, until its list is open
  const char* Avant;
  const char* Apres;
  const char* Suite;  // typed at the operator's pace after Apres, before F8 (another cell's list)
  std::vector<const char*> Stockees;
};

// A grid whose rows take a list, on 073DEMO  0001.
struct TGrille {
  const char* Nom;
  const char* Page;       // its page, by the side bar's button
  const char* Ailleurs;   // the page of the round trip, in the same group
  const char* Grille;
  const char* Plus;       // its "+", which adds a row and drops the first list down
  const char* Existante;  // the control of the existing row's list, clicked to change that row
  int Rang;               // the existing row changed (0: the first)
  const char* Table;
  const char* Ligne;      // a stored row, as SQL over Table
  TSaisie Saisies[3];     // by TLigne
  std::vector<TGeste> EnPlus;  // also played on the new row with its list open
  // An existing row whose list was dropped down and closed by Escape: the rows added beforehand
  // (Table's columns and values, for INSERT), so that the scroll bar has records to move (the panel
  // grid shows six panels and disables its bar for fewer rows), and the rows stored then.
  const char* Ajout;
  std::vector<const char*> SansSaisie;
};

const TGrille kGrilles[] = {
    {"Communes", "1_1", "1_2", "qvDBGrdCommune", "qvNavBtnCommunePlus", "qvDBLkcboCommune", 0, "T_COMMUNE_ZH",
     "COM_CODE",
     {{"", "7 3 0", "1 0 Tab", "", {"73010", "73085", "73180", "73218", "73286"}},
      {"", "7 3 0 1 0", "Tab", "", {"73010", "73085", "73180", "73218", "73286"}},
      {"alt+Down", "7 3 0", "1 0 Tab", "", {"73010", "73180", "73218", "73286"}}},
     {TGeste::BarreHorizontale, TGeste::SousLesLignes},
     "",
     {"73085", "73180", "73218", "73286"}},
    {"Inlets", "2_3", "2_4", "qvDBGrdEntEau", "qvNavBtnEntEauPlus", "qvDBLkcboEntEau", 0, "T_ENT_EAU_ZH",
     "TYPE_ES_CODE || '/' || RES_CODE",
     {{"", "3", "Tab", "Tab alt+Down 4 Tab", {"2/1", "3/4", "5/1", "6/2"}},
      {"3 Tab Tab alt+Down", "4", "Tab", "", {"2/1", "3/4", "5/1", "6/2"}},
      {"alt+Down", "4", "Tab", "", {"2/4", "5/1", "6/2"}}},
     {TGeste::BarreHorizontale, TGeste::SousLesLignes},
     "",
     {"2/1", "5/1", "6/2"}},
    {"Inventories", "2_4", "2_3", "DBCtrGdInventaire", "qvNavBtnInventairePlus", "lkCboCodeInventaire", 0,
     "T_INVENTAIRE", "INV_TYPE || '|' || INV_CODE",
     {{"", "Down Down", "Return", "Tab alt+Down 8 2 0 0 3 1 3 9 0 Return",
       {"2|820030145", "2|820031390", "6|FR8212004"}},
      {"Down Down Return Tab alt+Down", "8 2 0 0 3 1 3 9 0", "Return", "",
       {"2|820030145", "2|820031390", "6|FR8212004"}},
      {"alt+Down", "8 2 0 0 3 1 3 9 0", "Return", "", {"2|820031390", "6|FR8212004"}}},
     {TGeste::SousLesLignes},
     "(ZH_CODE, INV_TYPE, INV_CODE) VALUES ('073DEMO  0001', '3', 'RA1'), ('073DEMO  0001', '4', 'FR7200024'), "
     "('073DEMO  0001', '5', 'FR8201771'), ('073DEMO  0001', '5', 'FR5300021'), ('073DEMO  0001', '6', 'FR2410013')",
     {"2|820030145", "3|RA1", "4|FR7200024", "5|FR5300021", "5|FR8201771", "6|FR2410013", "6|FR8212004"}},
};

// A grid whose cells are text, on 073DEMO  0001: a new row typed in Champ's cell, or the first row
// shown typed at the end of that cell.
struct TGrilleTexte {
  const char* Nom;
  const char* Page;
  const char* Ailleurs;
  const char* Grille;
  const char* Plus;    // its "+", which adds a row with the keyboard in a cell of it
  const char* Champ;   // the field typed in an existing row, the column of Table stored
  const char* Table;
  // The history's "+" writes its row of the day at once and gives the keyboard to its author's
  // cell, typed in there; the rows of the day are read apart from the others (the save writes one).
  bool DuJour;
  const char* ChampNouvelle;  // the field typed in a new row: Champ when null
};

const TGrilleTexte kGrillesTexte[] = {
    {"Aliases", "1_1", "1_2", "OxDBGrdAlias", "qvNavBtnAliasPlus", "ALIAS_LIB", "T_ALIAS", false, nullptr},
    {"Bibliography", "1_3", "1_2", "qvDBGrdRefBiblio", "qvNavBtnRefBiblioPlus", "REF_TITRE", "T_REF_BIBLIO", false,
     nullptr},
    {"History", "1_3", "1_2", "qvDBGrdHistorique", "qvNavBtnHistoriquePlus", "HISTO_ORGANISME", "T_HISTORIQUE", true,
     "HISTO_AUTEUR"},
};

// The rows of a table for the demonstration wetland, as Ligne makes them, in their order; with
// Condition, only the rows it holds for.
std::vector<String> LignesStockees(const String& Table, const String& Ligne, const String& Condition = String()) {
  std::vector<String> Lues;
  auto Base = AppTest::OpenModuleDatabase();
  SqliteStatement Lecture = Base->Prepare("SELECT " + Ligne + " FROM " + Table + " WHERE ZH_CODE = '" + kFiche + "'" +
                                          (Condition.empty() ? String() : " AND " + Condition) + " ORDER BY 1");
  while (Lecture.Step()) Lues.push_back(Lecture.ColumnIsNull(0) ? String("(null)") : Lecture.ColumnText(0));
  return Lues;
}

std::string Texte(std::vector<String> Lignes, bool Trier = false) {
  if (Trier) std::sort(Lignes.begin(), Lignes.end());
  std::string Tout;
  for (const String& L : Lignes) Tout += (Tout.empty() ? "" : ", ") + std::string(L.c_str());
  return "{" + Tout + "}";
}

// The places of a control's scroll bar on the screen, along the bar.
struct TBarre {
  RECT Cadre{};
  int Fleche = 0;                   // the length of an arrow
  int PouceHaut = 0, PouceBas = 0;  // the thumb, from the bar's start (equal: no thumb)
  bool Montree = false;
};

TBarre BarreDe(TWinControl* Controle, LONG Laquelle = OBJID_VSCROLL) {
  SCROLLBARINFO Info{};
  Info.cbSize = sizeof(Info);
  TBarre B;
  if (!GetScrollBarInfo(Controle->Handle(), Laquelle, &Info)) return B;
  B.Cadre = Info.rcScrollBar;
  B.Montree = (Info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)) == 0;
  // Wine gives the thumb's length as the arrow's (dxyLineButton): the arrow is the system's size.
  B.Fleche = GetSystemMetrics(Laquelle == OBJID_VSCROLL ? SM_CYVSCROLL : SM_CXHSCROLL);
  B.PouceHaut = Info.xyThumbTop;
  B.PouceBas = Info.xyThumbBottom;
  return B;
}

// Where a click on a bar's track lands: on its longer stretch beside the thumb, from the bar's start.
int SurLaPiste(const TBarre& B, int Longueur) {
  if (B.PouceBas <= B.PouceHaut) return Longueur / 2;
  const int Avant = B.PouceHaut - B.Fleche, Apres = Longueur - B.Fleche - B.PouceBas;
  return Avant >= Apres ? B.Fleche + Avant / 2 : B.PouceBas + Apres / 2;
}

// What the tables of the record window's grids share: the grid and its dataset, where the keyboard
// is, the table kept and put back around each case, the operator's clicks and keys, the round trips
// to another page, and F8 with what it stored.
template <class TGenre>
class GridRowTest : public DemoDesktopTest, public testing::WithParamInterface<TGenreAllure<TGenre>> {
 protected:
  const TGenre& G() const { return *this->GetParam().Genre; }
  TAllure Allure() const { return this->GetParam().Allure; }
  TWinControl* Grille() const { return Controle<TWinControl>(G().Grille); }
  TDataSet* Donnees() const {
    if (auto* Grid = dynamic_cast<TqvDBGrid*>(Grille())) return Grid->DataSource()->DataSet();
    if (auto* Panneaux = dynamic_cast<TDBCtrlGrid*>(Grille())) return Panneaux->DataSource()->DataSet();
    return nullptr;
  }
  static String Nom(HWND Fenetre) {
    for (HWND W = Fenetre; W != nullptr; W = GetParent(W))
      if (TWinControl* C = FindControl(W)) return C->Name().empty() ? String(C->ClassName()) : C->Name();
    return "none";
  }
  std::string Ou() const {
    TDataSet* D = Donnees();
    std::string Etat = D->State() == dsInsert ? "insert" : D->State() == dsEdit ? "edit" : "browse";
    return "keyboard in " + std::string(Nom(GetFocus()).c_str()) + ", the grid's dataset in " + Etat +
           (D->Modified() ? " (modified)" : "") + " on row " + std::to_string(D->RecNo()) + ", lists on the screen:" + [] {
             std::string Noms;
             for (const String& N : ListesALEcran()) Noms += " " + std::string(N.c_str());
             return Noms;
           }();
  }

  // The grid's table and the record's row as the demonstration set has them, kept beside them
  // once, and put back after each case.
  void Garder() {
    auto Base = AppTest::OpenModuleDatabase();
    Base->ExecuteScript(String("DROP TABLE IF EXISTS gardee; CREATE TABLE gardee AS SELECT * FROM ") + G().Table +
                        " WHERE ZH_CODE = '" + kFiche + "'; DROP TABLE IF EXISTS fiche_gardee; " +
                        "CREATE TABLE fiche_gardee AS SELECT * FROM T_ZONE_HUMIDE WHERE ZH_CODE = '" + kFiche + "'");
    FNom = LireTexte(String("SELECT ZH_NOM FROM T_ZONE_HUMIDE WHERE ZH_CODE = '") + kFiche + "'");
  }
  void Remettre() {
    AppTest::OpenModuleDatabase()->ExecuteScript(
        String("DELETE FROM ") + G().Table + " WHERE ZH_CODE = '" + kFiche + "'; INSERT INTO " + G().Table +
        " SELECT * FROM gardee; DELETE FROM T_ZONE_HUMIDE WHERE ZH_CODE = '" + kFiche +
        "'; INSERT INTO T_ZONE_HUMIDE SELECT * FROM fiche_gardee");
  }

  // The record edited, its grid's page shown by the side bar, the keyboard on it.
  void SurLaPage() {
    ASSERT_NO_FATAL_FAILURE(EditeeSurLaPage(G().Page));
    ASSERT_TRUE(AuRepos());
  }

  static bool Dans(TWinControl* Controle, HWND Fenetre) {
    return Controle->HandleAllocated() && Fenetre != nullptr &&
           (Fenetre == Controle->Handle() || IsChild(Controle->Handle(), Fenetre));
  }
  // The operator's clicks on the same cell are seconds apart.
  TClicsEspaces FClics;
  void Cliquer(TPoint Point) { FClics.Cliquer(Point); }

  // Keys in xdotool's names, at the case's pace.
  void Taper(const std::string& Touches, TAllure Allure) {
    if (Touches.empty()) return;
    if (Allure == TAllure::DAvance) {
      DisplayKeys(Touches);
      return;
    }
    for (const std::string& Touche : Separer(Touches)) {
      ASSERT_TRUE(ToucheAuPas(Touche));
      ASSERT_TRUE(RecherchesFaites()) << Touche;
    }
  }

  bool PageMontree(const char* Suffixe) const {
    return F->OxPageControl->ActivePage()->Name() == String("ts") + Suffixe;
  }
  // A round trip from the grid's page: the side bar's button of another page of the group, then
  // the page's own (AllerRetour), or F6 then F5 (TouchesDePage); at the operator's pace each page
  // waited for.
  void AllerRetour(TGeste Geste, TAllure Allure) {
    const bool AuPas = Allure == TAllure::AuPas;
    auto Montree = [&](const char* Quoi, bool Propre) {
      ASSERT_TRUE(WaitFor(Quoi, [&] { return PageMontree(G().Page) == Propre; }));
      ASSERT_TRUE(Painted(F));
      ASSERT_TRUE(AuRepos());
    };
    if (Geste == TGeste::TouchesDePage) {
      if (!AuPas) {
        DisplayKeys("F6 F5");
        return;
      }
      ASSERT_TRUE(ToucheAuPas("F6"));
      ASSERT_NO_FATAL_FAILURE(Montree("the next page shown", false));
      ASSERT_TRUE(ToucheAuPas("F5"));
      ASSERT_NO_FATAL_FAILURE(Montree("the page shown again", true));
      return;
    }
    Cliquer(CentreOf(Controle<TControl>(String("oxeBtn") + G().Ailleurs)));
    if (AuPas) {
      ASSERT_NO_FATAL_FAILURE(Montree("the other page shown", false));
    }
    Cliquer(CentreOf(Controle<TControl>(String("oxeBtn") + G().Page)));
    if (AuPas) {
      ASSERT_NO_FATAL_FAILURE(Montree("the page shown again", true));
    }
  }

  // F8 unless it went with the burst, and its end: the record saved, or its save refused with a box
  // (answered with its Ok, the case failing on it: the edits are then dropped).
  void Enregistrer(std::unique_ptr<TBoxesAnswered> Boites, bool F8Tape) {
    if (!F8Tape) DisplayKeys("F8");
    ASSERT_TRUE(WaitFor("the record saved, or its save refused", [&] {
      return (SurLaListe() && !EnEdition()) || Boites->Texts().size() > 0;
    })) << Ou();
    ASSERT_TRUE(Boites->Await(Boites->Texts().size()));
    ASSERT_TRUE(AuRepos());
    EXPECT_TRUE(Boites->Texts().empty()) << Boites->Texts().front();
    Boites.reset();
    if (EnEdition()) {
      TBoxesAnswered Oui({"o"});
      DisplayKeys("Escape F9");
      ASSERT_TRUE(Oui.Await(1));
      ASSERT_TRUE(WaitFor("the edits dropped", [] { return !EnEdition(); }));
    }
  }
  // The record's name as it was: keys typed on the page's first field would have changed it.
  void NomInchange() {
    EXPECT_EQ(LireTexte(String("SELECT ZH_NOM FROM T_ZONE_HUMIDE WHERE ZH_CODE = '") + kFiche + "'"), FNom);
  }

  String FNom;
};

class GridScrollTest : public GridRowTest<TGrille> {
 protected:
  // Whether a lookup combo's list shows the row of its value among the rows it draws.
  static bool RangeeMontree(TqvDBCustomLookupCombo* Combo) {
    TDataLink* Lien = Combo->List()->DataLink();
    TField* Cle = Combo->LookupTable()->FindField(Combo->LookupField());
    if (Lien == nullptr || !Lien->Active() || Cle == nullptr) return false;
    const int Active = Lien->ActiveRecord();
    bool Montree = false;
    for (int i = 0; i < Lien->RecordCount() && !Montree; ++i) {
      Lien->SetActiveRecord(i);
      Montree = Cle->AsString() == Combo->LookupValue();
    }
    Lien->SetActiveRecord(Active);
    return Montree;
  }

  // The row begun as the operator begins it: the grid's "+", or a click on the existing row's list.
  void Commencer(TLigne Ligne) {
    TDataSet* D = Donnees();
    if (Ligne != TLigne::Existante) {
      Cliquer(CentreOf(Controle<TControl>(G().Plus)));
      ASSERT_TRUE(WaitFor("the new row, its list open", [&] {
        return D->State() == dsInsert && ListesALEcran().size() == 1;
      })) << Ou();
      ASSERT_TRUE(AuRepos());
      return;
    }
    auto* Combo = Controle<TWinControl>(G().Existante);
    if (auto* Grid = dynamic_cast<TqvDBGrid*>(Grille())) {
      // The cell of the combo's column on the row.
      int Colonne = -1;
      auto* Lookup = dynamic_cast<TqvDBCustomCombo*>(Combo);
      for (int i = 0; i < Grid->GetFieldCount() && Colonne < 0; ++i)
        if (SameText(Grid->GetFields(i)->FieldName(), Lookup->DataField())) Colonne = i + Grid->IndicatorOffset();
      ASSERT_GE(Colonne, 0);
      // The grid entered by a click takes its first column as it is entered: the cell is clicked
      // again, as the operator clicks it once the grid shows where the keyboard is.
      TRect Cellule = Grid->CellRect(Colonne, Grid->TopRow() + G().Rang);
      const TPoint Point = OnScreen(Grid, (Cellule.Left + Cellule.Right) / 2, (Cellule.Top + Cellule.Bottom) / 2);
      for (int Clic = 0; Clic < 3 && !Dans(Combo, GetFocus()); ++Clic) {
        Cliquer(Point);
        ASSERT_TRUE(WaitFor("the keyboard in the grid", [&] { return Dans(Grid, GetFocus()); })) << Ou();
        ASSERT_TRUE(AuRepos());
      }
    } else {
      ASSERT_EQ(G().Rang, 0) << "the panel grid's controls are on its current row";
      D->First();
      ASSERT_TRUE(AuRepos());
      Cliquer(OnScreen(Combo, 8, Combo->Height() / 2));
    }
    ASSERT_TRUE(WaitFor("the keyboard in the existing row's combo", [&] { return Dans(Combo, GetFocus()); })) << Ou();
    ASSERT_TRUE(AuRepos());
  }

  // The rectangle of the open list on the screen, if it shows: a click there would choose its row.
  static RECT ListeALEcran() {
    RECT Liste{};
    for (HWND W = GetTopWindow(nullptr); W != nullptr; W = GetWindow(W, GW_HWNDNEXT))
      if (IsWindowVisible(W) && DropDownLists::IsListWindow(W)) GetWindowRect(W, &Liste);
    return Liste;
  }

  // A point of the grid's empty area below its rows, on the screen: below the last row of the data
  // grid, on the panel below the current one (the new row, the last) of the panel grid; away from
  // the list.
  void SousLesLignes(TPoint& Point) {
    const RECT Liste = ListeALEcran();
    TRect Vide;
    if (auto* Grid = dynamic_cast<TqvDBGrid*>(Grille())) {
      const TRect Derniere = Grid->CellRect(Grid->IndicatorOffset(), Grid->RowCount() - 1);
      ASSERT_FALSE(Derniere.IsEmpty()) << "the grid's last row shows";
      Vide = TRect(0, Derniere.Bottom + 1, Grid->ClientWidth(), Grid->ClientHeight());
    } else if (auto* Panneaux = dynamic_cast<TDBCtrlGrid*>(Grille())) {
      // The row being typed is the last one shown.
      ASSERT_LT(Panneaux->PanelIndex() + 1, Panneaux->PanelCount()) << "no panel below the rows";
      Vide = Panneaux->PanelBounds(Panneaux->PanelIndex() + 1);
    }
    ASSERT_GT(Vide.Height(), 4) << "the grid has no empty area below its rows";
    // The farther half from the list, which drops down below the cell being typed.
    const TPoint Gauche = OnScreen(Grille(), Vide.Left + Vide.Width() / 4, (Vide.Top + Vide.Bottom) / 2);
    const TPoint Droite = OnScreen(Grille(), Vide.Left + 3 * Vide.Width() / 4, (Vide.Top + Vide.Bottom) / 2);
    Point = PtInRect(&Liste, POINT{Gauche.X, Gauche.Y}) ? Droite : Gauche;
    ASSERT_FALSE(PtInRect(&Liste, POINT{Point.X, Point.Y})) << "the list covers the grid's empty area";
  }

  // The gesture, and at the operator's pace its end waited for. Vers le bas: the arrow clicked is
  // the bottom one.
  void Geste(TGeste Geste, TAllure Allure, bool VersLeBas = false) {
    if (Geste == TGeste::AllerRetour || Geste == TGeste::TouchesDePage) {
      ASSERT_NO_FATAL_FAILURE(AllerRetour(Geste, Allure));
      return;
    }
    const RECT Liste = ListeALEcran();
    auto Libre = [&](int X, int Y) { return !PtInRect(&Liste, POINT{X, Y}); };
    if (Geste == TGeste::SousLesLignes) {
      TPoint Point;
      ASSERT_NO_FATAL_FAILURE(SousLesLignes(Point));
      Cliquer(Point);
    } else if (Geste == TGeste::BarreHorizontale) {
      const TBarre B = BarreDe(Grille(), OBJID_HSCROLL);
      ASSERT_TRUE(B.Montree && B.Cadre.right - B.Cadre.left > 2 * B.Fleche) << "the grid shows no horizontal scroll bar";
      const int X = B.Cadre.left + SurLaPiste(B, B.Cadre.right - B.Cadre.left), Y = (B.Cadre.top + B.Cadre.bottom) / 2;
      ASSERT_TRUE(Libre(X, Y));
      Cliquer(TPoint(X, Y));
    } else {
      const TBarre B = BarreDe(Grille());
      ASSERT_GT(B.Cadre.bottom - B.Cadre.top, 2 * B.Fleche) << "the grid shows no vertical scroll bar";
      const int X = (B.Cadre.left + B.Cadre.right) / 2;
      const int Haut = B.Cadre.top, Bas = B.Cadre.bottom;
      const bool Pouce = B.PouceBas > B.PouceHaut;
      switch (Geste) {
        case TGeste::Fleche: {
          const int Dessus = Haut + B.Fleche / 2, Dessous = Bas - B.Fleche / 2;
          const int Y = VersLeBas ? Dessous : Libre(X, Dessus) ? Dessus : Dessous;
          ASSERT_TRUE(Libre(X, Y));
          Cliquer(TPoint(X, Y));
          break;
        }
        case TGeste::Piste: {
          ASSERT_TRUE(!Pouce || std::max(B.PouceHaut - B.Fleche, (Bas - Haut) - B.Fleche - B.PouceBas) > 2)
              << "the thumb fills the track";
          const int Y = Haut + SurLaPiste(B, Bas - Haut);
          ASSERT_TRUE(Libre(X, Y));
          Cliquer(TPoint(X, Y));
          break;
        }
        case TGeste::Pouce: {
          const int Depart = Pouce ? Haut + (B.PouceHaut + B.PouceBas) / 2 : (Haut + Bas) / 2;
          const int Arrivee = Depart - Haut < (Bas - Haut) / 2 ? Bas - B.Fleche - 1 : Haut + B.Fleche + 1;
          ASSERT_TRUE(Libre(X, Depart));
          DisplayDrag(TPoint(X, Depart), TPoint(X, Arrivee));
          break;
        }
        default: break;
      }
    }
    if (Allure == TAllure::AuPas) {
      ASSERT_TRUE(AuRepos());
      ASSERT_TRUE(RecherchesFaites());
    }
  }

  void UnCas(TLigne Ligne, TGeste Geste) {
    const TAllure Allure = this->Allure();
    const TSaisie& S = G().Saisies[int(Ligne)];
    SCOPED_TRACE(std::string(NomDeLaLigne(Ligne)) + ", " + NomDuGeste(Geste));
    Prolonger(120);
    ASSERT_NO_FATAL_FAILURE(SurLaPage());
    TDataSet* D = Donnees();
    ASSERT_NO_FATAL_FAILURE(Commencer(Ligne));
    ASSERT_NO_FATAL_FAILURE(Taper(S.Debut, TAllure::AuPas));
    ASSERT_TRUE(WaitFor("the row's list open", [] { return ListesALEcran().size() == 1; })) << Ou();
    ASSERT_TRUE(AuRepos());
    auto Boites = std::make_unique<TBoxesAnswered>();
    // Typed ahead, F8 goes with the burst unless keys follow in another cell.
    const bool F8DansLaRafale = Allure == TAllure::DAvance && *S.Suite == 0;
    if (Allure == TAllure::DAvance) {
      Taper(S.Avant, Allure);
      ASSERT_NO_FATAL_FAILURE(this->Geste(Geste, Allure));
      Taper(std::string(S.Apres) + (F8DansLaRafale ? " F8" : ""), Allure);
    } else {
      ASSERT_NO_FATAL_FAILURE(Taper(S.Avant, Allure));
      ASSERT_EQ(ListesALEcran().size(), 1u) << "the row's list open; " << Ou();
      TWinControl* Tenu = FindControl(GetFocus());
      ASSERT_NE(Tenu, nullptr);
      const TDataSetState Etat = D->State();
      const int Rang = D->RecNo();
      const TBarre Barre = BarreDe(Grille());
      auto* Grid = dynamic_cast<TqvDBGrid*>(Grille());
      const int Gauche = Grid != nullptr ? Grid->LeftCol() : 0;
      ASSERT_NO_FATAL_FAILURE(this->Geste(Geste, Allure));
      // The horizontal bar scrolls the columns all the same.
      if (Geste == TGeste::BarreHorizontale) {
        EXPECT_GT(Grid->LeftCol(), Gauche) << "the columns did not scroll";
      }
      // The row typed is still the grid's current one, and the keyboard where it was typed.
      EXPECT_EQ(D->State(), Etat) << Ou();
      if (Ligne == TLigne::Existante) {
        EXPECT_EQ(D->RecNo(), Rang) << Ou();
      }
      EXPECT_EQ(Nom(GetFocus()), Tenu->Name()) << Ou();
      // The thumb shows where the current row is, a dragged one put back.
      EXPECT_EQ(BarreDe(Grille()).PouceHaut, Barre.PouceHaut);
      // A list back on the screen shows its row highlighted among its rows (its table is shared
      // with the grid's other cells, which move it meanwhile).
      if (auto* Liste = dynamic_cast<TqvDBCustomLookupCombo*>(Tenu); Liste != nullptr && ListeOuverte(Liste)) {
        EXPECT_TRUE(RangeeMontree(Liste)) << "the list does not show its row " << Liste->LookupValue();
      }
      // What the operator sees then, once per grid and gesture (build.../screenshots).
      if (Ligne == TLigne::NouvelleListeOuverte && Painted(F))
        SaveScreenshotOf(TWindowDC(nullptr), 0, 0, Screen->Width(), Screen->Height(),
                         String("defilement-") + G().Nom + "-" + kNomsCourts[int(Geste)]);
      ASSERT_NO_FATAL_FAILURE(Taper(S.Apres, Allure));
      // The cell the next key went to shows.
      if (Grid != nullptr) {
        EXPECT_FALSE(Grid->CellRect(Grid->Col(), Grid->Row()).IsEmpty()) << "the cell typed is out of sight; " << Ou();
      }
    }
    if (!F8DansLaRafale && *S.Suite != 0) {
      ASSERT_TRUE(AuRepos());
      ASSERT_TRUE(RecherchesFaites());
      ASSERT_NO_FATAL_FAILURE(Taper(S.Suite, TAllure::AuPas));
    }
    ASSERT_NO_FATAL_FAILURE(Enregistrer(std::move(Boites), F8DansLaRafale));
    std::vector<String> Attendues(S.Stockees.begin(), S.Stockees.end());
    EXPECT_EQ(Texte(LignesStockees(G().Table, G().Ligne)), Texte(Attendues));
    NomInchange();
    Remettre();
  }

  // An existing row whose list was dropped down (Alt+Down) and closed by Escape: nothing was typed
  // in it, so the scroll bar moves the records as for any row not being typed, and F8 stores the
  // rows as they were.
  void UnCasSansSaisie(TGeste Geste) {
    const TAllure Allure = this->Allure();
    SCOPED_TRACE(std::string("an existing row, its list dropped down and closed by Escape, ") + NomDuGeste(Geste));
    Prolonger(120);
    if (*G().Ajout != 0)
      AppTest::OpenModuleDatabase()->ExecuteScript(String("INSERT INTO ") + G().Table + " " + G().Ajout);
    ASSERT_NO_FATAL_FAILURE(SurLaPage());
    TDataSet* D = Donnees();
    ASSERT_NO_FATAL_FAILURE(Commencer(TLigne::Existante));
    const int Rang = D->RecNo();
    auto Boites = std::make_unique<TBoxesAnswered>();
    ASSERT_NO_FATAL_FAILURE(Taper("alt+Down Escape", Allure));
    if (Allure == TAllure::AuPas) {
      ASSERT_TRUE(ListesALEcran().empty()) << Ou();
    }
    ASSERT_NO_FATAL_FAILURE(this->Geste(Geste, Allure, true));
    ASSERT_TRUE(WaitFor("the scroll bar's move of the records", [&] {
      return D->State() == dsBrowse && D->RecNo() != Rang;
    })) << Ou();
    ASSERT_TRUE(AuRepos());
    ASSERT_NO_FATAL_FAILURE(Enregistrer(std::move(Boites), false));
    std::vector<String> Attendues(G().SansSaisie.begin(), G().SansSaisie.end());
    EXPECT_EQ(Texte(LignesStockees(G().Table, G().Ligne)), Texte(Attendues));
    NomInchange();
    Remettre();
  }
};

// Each way of taking the view from a row being typed, for each kind of row, in one session. Before:
// the scroll bar dropped the new row and put the grid's last existing row under the keyboard, its
// code selected, and the keys typed next replaced that code (10002 stored in place of 73286); a
// page round trip gave the keyboard to the first field of the page ("10Marais de Chautagne"); a
// click on the inlets' horizontal scroll bar dropped the new row and took the keyboard off the
// page, and one below their rows emptied it. A list dropped down on an existing row and closed by
// Escape left the row in edit, and the scroll bar moved nothing until a second Escape.
TEST_P(GridScrollTest, TheRowTypedStaysUnderTheKeyboardWhateverMovesTheView) {
  Prolonger(240);
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Garder();
  for (TLigne Ligne : kLignes)
    for (TGeste Geste : kGestes) {
      UnCas(Ligne, Geste);
      if (HasFatalFailure()) return;
    }
  for (TGeste Geste : G().EnPlus) {
    UnCas(TLigne::NouvelleListeOuverte, Geste);
    if (HasFatalFailure()) return;
  }
  for (TGeste Geste : kBarreVerticale) {
    UnCasSansSaisie(Geste);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, GridScrollTest, testing::ValuesIn(AuxDeuxAllures(kGrilles)), NomDuCas<TGrille>);

// A text cell typed in, then a round trip to another page: the cell's editor holds what was typed,
// with its caret where it was, when the page shows again, and the next keys go on after it.
class TextCellRoundTripTest : public GridRowTest<TGrilleTexte> {
 protected:
  TqvDBGrid* Grid() const { return dynamic_cast<TqvDBGrid*>(Grille()); }
  bool EditeurAuClavier() const {
    TInplaceEdit* Editeur = Grid()->InplaceEditor();
    return Editeur != nullptr && Editeur->HandleAllocated() && GetFocus() == Editeur->Handle();
  }

  // The first row shown, Champ's cell clicked until its editor has the keyboard (the grid entered by
  // a click takes its first column; a click on the current cell shows its editor).
  void EntrerDansLaCellule() {
    TqvDBGrid* Grid = this->Grid();
    int Colonne = -1;
    for (int i = 0; i < Grid->GetFieldCount() && Colonne < 0; ++i)
      if (SameText(Grid->GetFields(i)->FieldName(), G().Champ)) Colonne = i + Grid->IndicatorOffset();
    ASSERT_GE(Colonne, 0);
    const TRect Cellule = Grid->CellRect(Colonne, Grid->TopRow());
    ASSERT_FALSE(Cellule.IsEmpty()) << "the cell shows";
    const TPoint Point = OnScreen(Grid, (Cellule.Left + Cellule.Right) / 2, (Cellule.Top + Cellule.Bottom) / 2);
    for (int Clic = 0; Clic < 3 && !EditeurAuClavier(); ++Clic) {
      Cliquer(Point);
      ASSERT_TRUE(WaitFor("the keyboard in the grid", [&] { return Dans(Grid, GetFocus()); })) << Ou();
      ASSERT_TRUE(AuRepos());
    }
    ASSERT_TRUE(EditeurAuClavier()) << Ou();
  }

  void UnCas(bool Nouvelle, TGeste Geste) {
    const TAllure Allure = this->Allure();
    SCOPED_TRACE(std::string(Nouvelle ? "a new row" : "an existing row's cell typed at its end") + ", " +
                 NomDuGeste(Geste));
    Prolonger(120);
    ASSERT_NO_FATAL_FAILURE(SurLaPage());
    TDataSet* D = Donnees();
    const String Jour = std::to_string(int(double(Date()))).c_str();
    const String Condition = G().DuJour ? "HISTO_DATE < " + Jour : String();
    const char* ChampNouvelle = G().ChampNouvelle != nullptr ? G().ChampNouvelle : G().Champ;
    std::vector<String> Attendues = LignesStockees(G().Table, G().Champ, Condition);
    String Tape;
    std::string Avant, Apres;
    if (Nouvelle) {
      Cliquer(CentreOf(Controle<TControl>(G().Plus)));
      ASSERT_TRUE(WaitFor("the new row, the keyboard in the grid", [&] {
        return (G().DuJour || D->State() == dsInsert) && Dans(Grille(), GetFocus()) &&
               SameText(Grid()->SelectedField()->FieldName(), ChampNouvelle);
      })) << Ou();
      ASSERT_TRUE(AuRepos());
      Avant = "z z";
      Apres = "a l";
      Tape = "zz";
      if (!G().DuJour) Attendues.push_back("zzal");
    } else {
      ASSERT_NO_FATAL_FAILURE(EntrerDansLaCellule());
      const String Valeur = D->FieldByName(G().Champ)->AsString();
      auto Changee = std::find(Attendues.begin(), Attendues.end(), Valeur);
      ASSERT_NE(Changee, Attendues.end()) << Valeur;
      *Changee = Valeur + "xy";
      Avant = "End x";
      Apres = "y";
      Tape = Valeur + "x";
    }
    auto Boites = std::make_unique<TBoxesAnswered>();
    if (Allure == TAllure::DAvance) {
      DisplayKeys(Avant);
      ASSERT_NO_FATAL_FAILURE(AllerRetour(Geste, Allure));
      DisplayKeys(Apres + " F8");
    } else {
      ASSERT_NO_FATAL_FAILURE(Taper(Avant, Allure));
      TInplaceEdit* Editeur = Grid()->InplaceEditor();
      ASSERT_TRUE(EditeurAuClavier()) << Ou();
      ASSERT_EQ(Editeur->Text(), Tape);
      const TDataSetState Etat = D->State();
      ASSERT_NO_FATAL_FAILURE(AllerRetour(Geste, Allure));
      // The row, the cell's text and its caret as they were, the keyboard in the cell.
      EXPECT_EQ(D->State(), Etat) << Ou();
      EXPECT_TRUE(EditeurAuClavier()) << Ou();
      EXPECT_EQ(Editeur->Text(), Tape);
      EXPECT_EQ(Editeur->SelStart(), int(Tape.size()));
      EXPECT_EQ(Editeur->SelLength(), 0) << "the cell's text selected: the next key replaces it";
      ASSERT_NO_FATAL_FAILURE(Taper(Apres, Allure));
    }
    ASSERT_NO_FATAL_FAILURE(Enregistrer(std::move(Boites), Allure == TAllure::DAvance));
    EXPECT_EQ(Texte(LignesStockees(G().Table, G().Champ, Condition), true), Texte(Attendues, true));
    if (Nouvelle && G().DuJour) {
      const std::vector<String> DuJour = LignesStockees(G().Table, ChampNouvelle, "HISTO_DATE >= " + Jour);
      EXPECT_TRUE(std::find(DuJour.begin(), DuJour.end(), String("zzal")) != DuJour.end())
          << "the rows of the day: " << Texte(DuJour);
    }
    NomInchange();
    Remettre();
  }
};

// A new row and an existing cell, each way round, in one session.
// Before: the cell's text came back selected, without what was typed before the trip, and the next
// key replaced it: the alias "Marais de la Chautagne" stored as "y", a new alias "zz" then "al" as
// "al".
TEST_P(TextCellRoundTripTest, TheCellKeepsWhatWasTypedAndItsCaret) {
  Prolonger(240);
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Garder();
  for (bool Nouvelle : {true, false}) {
    for (TGeste Geste : kAllersRetours) {
      UnCas(Nouvelle, Geste);
      if (HasFatalFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, TextCellRoundTripTest, testing::ValuesIn(AuxDeuxAllures(kGrillesTexte)),
                         NomDuCas<TGrilleTexte>);

}  // namespace defilement_grilles
