// Tests of the record window's grids whose rows take a list, on an operator's desktop, with the
// demonstration set imported: a row being typed (a new one with its list open, a new one with its
// code typed whole, an existing one being changed), then a click on the grid's own vertical scroll
// bar (its track, an arrow, its thumb dragged) or a round trip to another page by the side bar, then
// the operator's next keys and F8, at the operator's pace and typed ahead. The row typed stays the
// grid's current row with what was typed, the next keys go on where they were typed, and F8 stores
// that row and no other change.
#include <gtest/gtest.h>

#include "WinApi.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DBCGrids.h"
#include "DemoDesktopFixture.h"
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
// (its track, an arrow, its thumb dragged to the other end), or a round trip to another page by the
// side bar.
enum class TGeste { Piste, Fleche, Pouce, AllerRetour };
const TGeste kGestes[] = {TGeste::Piste, TGeste::Fleche, TGeste::Pouce, TGeste::AllerRetour};

const char* const kNomsCourts[] = {"piste", "fleche", "pouce", "aller-retour"};

const char* NomDuGeste(TGeste Geste) {
  switch (Geste) {
    case TGeste::Piste: return "a click on the scroll bar's track";
    case TGeste::Fleche: return "a click on a scroll bar's arrow";
    case TGeste::Pouce: return "the scroll bar's thumb dragged";
    case TGeste::AllerRetour: return "a round trip to another page by the side bar";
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
};

// The grid's rows before: communes 73085, 73180, 73218, 73286; inlets type/permanence 2/1, 5/1, 6/2;
// inventories nature|code 2|820030145 and 6|FR8212004.
const TGrille kGrilles[] = {
    {"Communes", "1_1", "1_2", "qvDBGrdCommune", "qvNavBtnCommunePlus", "qvDBLkcboCommune", 0, "T_COMMUNE_ZH",
     "COM_CODE",
     {{"", "7 3 0", "1 0 Tab", "", {"73010", "73085", "73180", "73218", "73286"}},
      {"", "7 3 0 1 0", "Tab", "", {"73010", "73085", "73180", "73218", "73286"}},
      {"alt+Down", "7 3 0", "1 0 Tab", "", {"73010", "73180", "73218", "73286"}}}},
    {"Inlets", "2_3", "2_4", "qvDBGrdEntEau", "qvNavBtnEntEauPlus", "qvDBLkcboEntEau", 0, "T_ENT_EAU_ZH",
     "TYPE_ES_CODE || '/' || RES_CODE",
     {{"", "3", "Tab", "Tab alt+Down 4 Tab", {"2/1", "3/4", "5/1", "6/2"}},
      {"3 Tab Tab alt+Down", "4", "Tab", "", {"2/1", "3/4", "5/1", "6/2"}},
      {"alt+Down", "4", "Tab", "", {"2/4", "5/1", "6/2"}}}},
    {"Inventories", "2_4", "2_3", "DBCtrGdInventaire", "qvNavBtnInventairePlus", "lkCboCodeInventaire", 0,
     "T_INVENTAIRE", "INV_TYPE || '|' || INV_CODE",
     {{"", "Down Down", "Return", "Tab alt+Down 8 2 0 0 3 1 3 9 0 Return",
       {"2|820030145", "2|820031390", "6|FR8212004"}},
      {"Down Down Return Tab alt+Down", "8 2 0 0 3 1 3 9 0", "Return", "",
       {"2|820030145", "2|820031390", "6|FR8212004"}},
      {"alt+Down", "8 2 0 0 3 1 3 9 0", "Return", "", {"2|820031390", "6|FR8212004"}}}},
};

// The rows of a table for the demonstration wetland, as Ligne makes them, in their order.
std::vector<String> LignesStockees(const String& Table, const String& Ligne) {
  std::vector<String> Lues;
  auto Base = AppTest::OpenModuleDatabase();
  SqliteStatement Lecture =
      Base->Prepare("SELECT " + Ligne + " FROM " + Table + " WHERE ZH_CODE = '" + kFiche + "' ORDER BY 1");
  while (Lecture.Step()) Lues.push_back(Lecture.ColumnText(0));
  return Lues;
}

std::string Texte(const std::vector<String>& Lignes) {
  std::string Tout;
  for (const String& L : Lignes) Tout += (Tout.empty() ? "" : ", ") + std::string(L.c_str());
  return "{" + Tout + "}";
}

// The places of a control's vertical scroll bar on the screen.
struct TBarre {
  RECT Cadre{};
  int Fleche = 0;                 // the height of an arrow
  int PouceHaut = 0, PouceBas = 0;  // the thumb, from the bar's top (equal: no thumb)
};

TBarre BarreDe(TWinControl* Controle) {
  SCROLLBARINFO Info{};
  Info.cbSize = sizeof(Info);
  TBarre B;
  if (!GetScrollBarInfo(Controle->Handle(), OBJID_VSCROLL, &Info)) return B;
  B.Cadre = Info.rcScrollBar;
  // Wine gives the thumb's length as the arrow's (dxyLineButton): the arrow is the system's size.
  B.Fleche = GetSystemMetrics(SM_CYVSCROLL);
  B.PouceHaut = Info.xyThumbTop;
  B.PouceBas = Info.xyThumbBottom;
  return B;
}

class GridScrollTest : public DemoDesktopTest, public testing::WithParamInterface<TGenreAllure<TGrille>> {
 protected:
  const TGrille& G() const { return *GetParam().Genre; }
  TWinControl* Grille() const { return Controle<TWinControl>(G().Grille); }
  TDataSet* Donnees() const {
    if (auto* Grid = dynamic_cast<TqvDBGrid*>(Grille())) return Grid->DataSource()->DataSet();
    if (auto* Panneaux = dynamic_cast<TDBCtrlGrid*>(Grille())) return Panneaux->DataSource()->DataSet();
    return nullptr;
  }
  static String Nom(HWND Fenetre) {
    for (HWND W = Fenetre; W != nullptr; W = GetParent(W))
      if (TWinControl* C = FindControl(W)) return C->Name();
    return "none";
  }
  std::string Ou() const {
    TDataSet* D = Donnees();
    std::string Etat = D->State() == dsInsert ? "insert" : D->State() == dsEdit ? "edit" : "browse";
    return "keyboard in " + std::string(Nom(GetFocus()).c_str()) + ", the grid's dataset in " + Etat +
           " on row " + std::to_string(D->RecNo()) + ", lists on the screen:" + [] {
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

  // The record edited, its grid's page shown by the side bar, the keyboard on it.
  void SurLaPage() {
    ASSERT_NO_FATAL_FAILURE(EditeeSurLaPage(G().Page));
    ASSERT_TRUE(AuRepos());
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

  // A side-bar button of the grid's group clicked, as the operator clicks it.
  void CliquerPage(const char* Suffixe) {
    Cliquer(CentreOf(Controle<TControl>(String("oxeBtn") + Suffixe)));
  }
  bool PageMontree(const char* Suffixe) const {
    return F->OxPageControl->ActivePage()->Name() == String("ts") + Suffixe;
  }

  // The gesture, and at the operator's pace its end waited for.
  void Geste(TGeste Geste, TAllure Allure) {
    if (Geste == TGeste::AllerRetour) {
      CliquerPage(G().Ailleurs);
      if (Allure == TAllure::AuPas) {
        ASSERT_TRUE(WaitFor("the other page shown", [&] { return PageMontree(G().Ailleurs); }));
        ASSERT_TRUE(Painted(F));
        ASSERT_TRUE(AuRepos());
      }
      CliquerPage(G().Page);
      if (Allure == TAllure::AuPas) {
        ASSERT_TRUE(WaitFor("the page shown again", [&] { return PageMontree(G().Page); }));
        ASSERT_TRUE(Painted(F));
        ASSERT_TRUE(AuRepos());
      }
      return;
    }
    const TBarre B = BarreDe(Grille());
    ASSERT_GT(B.Cadre.bottom - B.Cadre.top, 2 * B.Fleche) << "the grid shows no vertical scroll bar";
    const int X = (B.Cadre.left + B.Cadre.right) / 2;
    const int Haut = B.Cadre.top, Bas = B.Cadre.bottom;
    // Where the bar is pressed: never on an open list, whose row a click would choose.
    RECT Liste{};
    for (HWND W = GetTopWindow(nullptr); W != nullptr; W = GetWindow(W, GW_HWNDNEXT)) {
      TWinControl* C = IsWindowVisible(W) ? FindControl(W) : nullptr;
      if (C != nullptr && dynamic_cast<TCustomForm*>(C) == nullptr) GetWindowRect(W, &Liste);
    }
    auto Libre = [&](int Y) { return !PtInRect(&Liste, POINT{X, Y}); };
    const bool Pouce = B.PouceBas > B.PouceHaut;
    switch (Geste) {
      case TGeste::Fleche: {
        const int Y = Libre(Haut + B.Fleche / 2) ? Haut + B.Fleche / 2 : Bas - B.Fleche / 2;
        ASSERT_TRUE(Libre(Y));
        Cliquer(TPoint(X, Y));
        break;
      }
      case TGeste::Piste: {
        // The longer stretch of the track, beside the thumb.
        int Y = (Haut + Bas) / 2;
        if (Pouce) {
          const int Dessus = B.PouceHaut - B.Fleche, Dessous = (Bas - Haut) - B.Fleche - B.PouceBas;
          Y = Dessus >= Dessous ? Haut + B.Fleche + Dessus / 2 : Haut + B.PouceBas + Dessous / 2;
          ASSERT_GT(std::max(Dessus, Dessous), 2) << "the thumb fills the track";
        }
        ASSERT_TRUE(Libre(Y));
        Cliquer(TPoint(X, Y));
        break;
      }
      case TGeste::Pouce: {
        const int Depart = Pouce ? Haut + (B.PouceHaut + B.PouceBas) / 2 : (Haut + Bas) / 2;
        const int Arrivee = Depart - Haut < (Bas - Haut) / 2 ? Bas - B.Fleche - 1 : Haut + B.Fleche + 1;
        ASSERT_TRUE(Libre(Depart));
        DisplayDrag(TPoint(X, Depart), TPoint(X, Arrivee));
        break;
      }
      case TGeste::AllerRetour: break;
    }
    if (Allure == TAllure::AuPas) {
      ASSERT_TRUE(AuRepos());
      ASSERT_TRUE(RecherchesFaites());
    }
  }

  void UnCas(TLigne Ligne, TGeste Geste) {
    const TAllure Allure = GetParam().Allure;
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
      ASSERT_NO_FATAL_FAILURE(this->Geste(Geste, Allure));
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
    }
    if (!F8DansLaRafale) {
      if (*S.Suite != 0) {
        ASSERT_TRUE(AuRepos());
        ASSERT_TRUE(RecherchesFaites());
        ASSERT_NO_FATAL_FAILURE(Taper(S.Suite, TAllure::AuPas));
      }
      DisplayKeys("F8");
    }
    // Saved, or refused with a box (answered with its Ok): the edits are then dropped.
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
    std::vector<String> Attendues(S.Stockees.begin(), S.Stockees.end());
    EXPECT_EQ(Texte(LignesStockees(G().Table, G().Ligne)), Texte(Attendues));
    EXPECT_EQ(LireTexte(String("SELECT ZH_NOM FROM T_ZONE_HUMIDE WHERE ZH_CODE = '") + kFiche + "'"), FNom);
    Remettre();
  }

  String FNom;  // the record's name, which keys typed on the page's first field would change
};

// Each way of taking the view from a row being typed, for each kind of row, in one session. Before:
// the scroll bar dropped the new row and put the grid's last existing row under the keyboard, its
// code selected, and the keys typed next replaced that code (10002 stored in place of 73286); a
// page round trip gave the keyboard to the first field of the page ("10Marais de Chautagne").
TEST_P(GridScrollTest, TheRowTypedStaysUnderTheKeyboardWhateverMovesTheView) {
  Prolonger(240);
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Garder();
  for (TLigne Ligne : kLignes)
    for (TGeste Geste : kGestes) {
      UnCas(Ligne, Geste);
      if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, GridScrollTest, testing::ValuesIn(AuxDeuxAllures(kGrilles)), NomDuCas<TGrille>);

}  // namespace defilement_grilles
