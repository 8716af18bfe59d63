// Tests of the one rule of the record window's drop-down lists on an operator's desktop, with the
// demonstration set imported: every kind of list (a grid's code list, a lookup combo of each
// library, the data-aware combo box, the native combo box of the record's coded values) opened on
// 073DEMO  0001 in edit mode, a row highlighted, then what the operator does next, at the operator's
// pace and typed ahead. The operator's choice (Tab, F8, Return) writes the row highlighted; anything
// else (a window or a menu that opens, Alt, a scroll bar, another field clicked, a question answered
// "Non" or "Oui") writes nothing, and once the keyboard is back in the combo the list is there as it
// was, its text and its row, and Return writes that row.
#include <gtest/gtest.h>

#include "WinApi.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DemoDesktopFixture.h"
#include "ListsAndMenus.h"
#include "OperatorDesktopFixture.h"
#include "Qvdbgrid.h"
#include "ScreenshotFiles.h"
#include "ZR_View.h"
#include "pdmVelbor.h"
#include "pfrmAproposde.h"

namespace {

// A kind of list, and where on its page the operator goes with it open.
struct TGenre {
  const char* Nom;
  const char* Page;
  const char* Combo;
  const char* Plus;     // the "+" that adds a row and drops the list down, or null: the combo's arrow
  const char* Donnees;  // the data module's dataset of the field the combo writes
  const char* Champ;
  const char* Deplace;  // typed in the open list: the row it highlights is another than the field's
  const char* Suite;    // typed once the list is back, before Return ("": nothing)
  const char* Barre;    // the control whose vertical scroll bar is clicked
  const char* Autre;    // another field clicked, or null: the cell right of the combo's, in its grid
  const char* Table;    // for a new row: its table, from which what F8 stored is taken away again
};

const TGenre kGenres[] = {
    {"GridCodeList", "1_1", "qvDBLkcboCommune", "qvNavBtnCommunePlus", "qCommune", "COM_CODE", "7 3 0", "1 0",
     "OxDBGrdAlias", nullptr, "T_COMMUNE_ZH"},
    {"LookupCombo", "2_3", "qvDBLkcboConnexion", nullptr, "qDetailZoneHumide", "ZH_CONNEXION", "Down", "",
     "qvDBGrdSortieEau", "qvDBGrdEntEau", nullptr},
    {"ComboBox", "2_4", "qvDBCboType", "qvNavBtnInventairePlus", "qInventaire", "INV_TYPE", "Down", "",
     "DBCtrGdInventaire", "dbeInvCouv", "T_INVENTAIRE"},
    {"UtilityLookupCombo", "2_3", "OxDBLkcboFrequence", nullptr, "qDetailZoneHumide", "ZH_FREQUENCE", "Down", "",
     "qvDBGrdSortieEau", "qvDBGrdEntEau", nullptr},
    {"NativeComboBox", "1_1", "OxDBCboTypeZH", nullptr, "qDetailZoneHumide", "ZH_TYPE", "Down", "", "OxDBGrdAlias",
     "dbeNomUsuel", nullptr},
};

// What the operator does with the list open.
enum class TGeste { Fenetre, Menu, Alt, Barre, Autre, Tab, F8, Return, Non, Oui };
const TGeste kGestes[] = {TGeste::Fenetre, TGeste::Menu, TGeste::Alt,    TGeste::Barre, TGeste::Autre,
                          TGeste::Tab,     TGeste::F8,   TGeste::Return, TGeste::Non,   TGeste::Oui};

const char* NomDuGeste(TGeste Geste) {
  switch (Geste) {
    case TGeste::Fenetre: return "a window opening (? > A propos de ...)";
    case TGeste::Menu: return "a menu command (Etats > Liste des fiches actives)";
    case TGeste::Alt: return "Alt alone, then Escape";
    case TGeste::Barre: return "a click on a scroll bar";
    case TGeste::Autre: return "a click on another field";
    case TGeste::Tab: return "Tab";
    case TGeste::F8: return "F8";
    case TGeste::Return: return "Return";
    case TGeste::Non: return "F9, Non";
    case TGeste::Oui: return "F9, Oui";
  }
  return "";
}

bool Choisit(TGeste Geste) { return Geste == TGeste::Tab || Geste == TGeste::F8 || Geste == TGeste::Return; }

// The lists on the screen, the native combo box's included.
std::string ListesALEcran(TWinControl* Combo) {
  std::string Names;
  for (const String& Name : ::ListesALEcran()) Names += " " + std::string(Name.c_str());
  if (auto* Natif = dynamic_cast<TCustomComboBox*>(Combo); Natif != nullptr && Natif->DroppedDown())
    Names += " " + Natif->Name();
  return Names;
}

// The window the window manager names active, with the display's keyboard.
bool ActiveAvecLeClavier(TWinControl* Form) {
  const unsigned long Affichee = Form != nullptr && Form->HandleAllocated() ? DisplayWindowOf(Form->Handle()) : 0;
  return Affichee != 0 && ManagerActiveWindow() == Affichee && DisplayFocusWindow() == Affichee;
}

class OpenListsTest : public ListKindsTest<TGenre> {
 protected:
  void SetUp() override {
    DemoDesktopTest::SetUp();
    ASSERT_EQ(AppTest::PlaceReportTemplates(), "") << "a template not copied beside the program";
  }
  void TearDown() override {
    DemoDesktopTest::TearDown();
    AppTest::RemoveReportTemplates();
  }

  // What the combo holds and writes as it is left or the record saved.
  String ValeurTenue() const {
    TWinControl* C = Combo();
    if (auto* Natif = dynamic_cast<TOxDBComboBox*>(C)) return Natif->GetComboText();
    if (auto* Codes = dynamic_cast<TqvDBCustomComboBox*>(C)) return Codes->GetStoredValue();
    if (auto* Ox = dynamic_cast<TOxDBLookupCombo*>(C)) return Ox->Value();
    return ValeurDuChamp();
  }
  std::string Ou() const {
    TWinControl* Focus = FindControl(GetFocus());
    return "keyboard in " + std::string(Focus != nullptr ? Focus->Name().c_str() : "none") + ", lists on the screen:" +
           ListesALEcran(Combo()) + (DropDownLists::IsAside(Combo()) ? " (the combo's set aside)" : "") +
           (DropDownLists::IsOpen(Combo()) ? " (the combo's open)" : "") + ", field '" + ValeurDuChamp().c_str() +
           "', combo '" + Combo()->Text().c_str() + "'";
  }

  // The point of the screen where the combo showed as its list dropped down.
  TPoint FOuvert;
  bool FPremierRetour = true;
  // The operator's clicks on the same arrow are seconds apart.
  TClicsEspaces FClics;
  void Cliquer(TPoint Point) { FClics.Cliquer(Point); }

  // The record edited on the kind's page.
  void SurLaPage() { EditeeSurLaPage(G().Page); }
  // The list dropped down as the operator drops it: by the "+" of its grid, or its arrow.
  void Ouvrir() {
    // The record window placing its keyboard as it enters edit mode is over first.
    ASSERT_TRUE(AuRepos());
    if (G().Plus != nullptr) ClickControl(Controle<TControl>(G().Plus));
    else Cliquer(OnScreen(Combo(), Combo()->ClientWidth() - 6, Combo()->ClientHeight() / 2));
    ASSERT_TRUE(WaitFor("the list dropped down, the keyboard in its combo",
                        [&] { return ListeOuverte(Combo()) && ClavierDansLeCombo(); }))
        << Ou();
    ASSERT_TRUE(AuRepos());
    FOuvert = OnScreen(Combo(), 8, Combo()->ClientHeight() / 2);
  }
  // Keys in xdotool's names, one by one at the operator's pace (each taken and the program at rest
  // before the next), or all at once.
  void Taper(const std::string& Touches, TAllure Allure) {
    if (Touches.empty()) return;
    if (Allure == TAllure::DAvance) {
      DisplayKeys(Touches);
      return;
    }
    for (const std::string& Touche : Separer(Touches)) ASSERT_TRUE(ToucheAuPas(Touche));
  }
  // Touches typed at the table's pace, then Derniere sent and not waited for: what it does is the
  // case's to wait for.
  void TaperPuis(const std::string& Touches, const char* Derniere, TAllure Allure) {
    if (Allure == TAllure::DAvance) {
      DisplayKeys(Touches + " " + Derniere);
      return;
    }
    Taper(Touches, Allure);
    DisplayKeys(Derniere);
  }
  // The point of the screen where the operator clicks another field.
  TPoint AutreChamp() const {
    if (G().Autre == nullptr) {
      // The next cell of the combo's row, in its grid.
      TWinControl* C = Combo();
      return OnScreen(C->Parent(), C->Left() + C->Width() + 20, C->Top() + C->Height() / 2);
    }
    auto* Autre = Controle<TWinControl>(G().Autre);
    if (dynamic_cast<TqvDBGrid*>(Autre) != nullptr) {
      // A cell of the grid's first row.
      auto* Grille = static_cast<TqvDBGrid*>(Autre);
      TRect Cellule = Grille->CellRect(Grille->IndicatorOffset(), Grille->TopRow());
      return OnScreen(Grille, Cellule.Left + 10, (Cellule.Top + Cellule.Bottom) / 2);
    }
    // The field's top left: the list's combo may hide the rest of it.
    return OnScreen(Autre, 6, 6);
  }
  // An arrow of a control's vertical scroll bar: the one at its foot, or at its head when the list
  // dropped down over the foot.
  TPoint FlecheDeLaBarre() const {
    auto* Barre = Controle<TWinControl>(G().Barre);
    RECT Fenetre;
    GetWindowRect(Barre->Handle(), &Fenetre);
    TPoint Client = Barre->ClientToScreen(TPoint(0, 0));
    int Bord = Client.X - Fenetre.left;
    POINT Pied{Fenetre.right - Bord - GetSystemMetrics(SM_CXVSCROLL) / 2,
               Client.Y + Barre->ClientHeight() - GetSystemMetrics(SM_CYVSCROLL) / 2};
    RECT Liste{};
    auto* Deroulante = dynamic_cast<IDropDownList*>(Combo());
    if (HWND L = Deroulante != nullptr ? Deroulante->DropDownWindow() : nullptr; L != nullptr && IsWindowVisible(L))
      GetWindowRect(L, &Liste);
    if (!PtInRect(&Liste, Pied)) return TPoint(Pied.x, Pied.y);
    return TPoint(Pied.x, Client.Y + GetSystemMetrics(SM_CYVSCROLL) / 2);
  }

  // What the list shows with the keys typed: its row and its text, and the row once the keys that
  // follow are typed. Read once per kind, at the operator's pace, the list then closed with Escape.
  struct TAttendu {
    String Avant, Surlignee, Texte, Finale;
  };
  TAttendu Reconnaitre() {
    TAttendu A;
    SurLaPage();
    EXPECT_NO_FATAL_FAILURE(Ouvrir());
    A.Avant = ValeurDuChamp();
    Taper(G().Deplace, TAllure::AuPas);
    A.Surlignee = ValeurSurlignee(Combo());
    A.Texte = Combo()->Text();
    A.Finale = A.Surlignee;
    if (*G().Suite != 0) {
      Taper(G().Suite, TAllure::AuPas);
      A.Finale = ValeurSurlignee(Combo());
    }
    EXPECT_NE(A.Surlignee, A.Avant) << "the keys highlight another row than the field's";
    Abandonner();
    return A;
  }

  // The edits dropped (F9, "Oui"), and what F8 stored taken away again.
  void Abandonner() {
    if (EnEdition()) {
      TBoxesAnswered Oui({"o"});
      DisplayKeys("Escape F9");
      ASSERT_TRUE(Oui.Await(1));
      ASSERT_TRUE(WaitFor("the edits dropped", [] { return !EnEdition(); }));
    }
    ASSERT_TRUE(AuRepos());
  }

  // The list back as it was once the keyboard is in the combo again: a click brings it back when
  // it is not; the keys that follow go on to it, and Return writes the row then highlighted.
  void Retrouver(const TAttendu& A, TAllure Allure) {
    // Where the combo showed when its list dropped down: a grid hides its cell's combo with the
    // cell left, and the operator clicks the cell again.
    if (!ListeOuverte(Combo())) Cliquer(FOuvert);
    if (*G().Suite == 0) {
      ASSERT_TRUE(WaitFor("the list shown again, the keyboard in its combo",
                          [&] { return ListeOuverte(Combo()) && ClavierDansLeCombo(); }))
          << Ou();
      ASSERT_TRUE(AuRepos());
      // What the operator sees of the list back, once per kind (build/.../screenshots).
      if (FPremierRetour && Painted(F)) {
        SaveScreenshotOf(TWindowDC(nullptr), 0, 0, Screen->Width(), Screen->Height(),
                         String("liste-revenue-") + G().Nom);
        FPremierRetour = false;
      }
      EXPECT_EQ(ValeurSurlignee(Combo()), A.Surlignee) << "the row highlighted before";
      EXPECT_EQ(Combo()->Text(), A.Texte);
      Taper("Return", Allure);
    } else {
      ASSERT_TRUE(AuRepos());
      Taper(std::string(G().Suite) + " Return", Allure);
    }
    ASSERT_TRUE(WaitFor("the row written", [&] { return !ListeOuverte(Combo()) && ValeurTenue() == A.Finale; }))
        << "'" << ValeurTenue() << "', " << Ou();
  }

  void Cas(TGeste Geste, const TAttendu& A) {
    const TAllure Allure = GetParam().Allure;
    SCOPED_TRACE(NomDuGeste(Geste));
    Prolonger(120);
    ASSERT_NO_FATAL_FAILURE(SurLaPage());
    const double Lignes = G().Table != nullptr ? AppTest::ReadNumber(String("SELECT count(*) FROM ") + G().Table +
                                                                     " WHERE ZH_CODE = '" + kFiche + "'")
                                               : 0;
    ASSERT_NO_FATAL_FAILURE(Ouvrir());
    const std::string Deplace = G().Deplace;
    // Whether the list is there again once the keyboard is back.
    bool Revient = !Choisit(Geste) && Geste != TGeste::Oui;
    switch (Geste) {
      case TGeste::Fenetre: {
        bool Vue = false;
        String Pendant;
        std::string ListesPendant;
        LaterWhen([] { return frmAproposde != nullptr && frmAproposde->Visible() && ActiveAvecLeClavier(frmAproposde); },
                  [&] {
                    Vue = true;
                    Pendant = ValeurDuChamp();
                    ListesPendant = ListesALEcran(Combo());
                    DisplayKeys("Return");
                  },
                  "the About box with the keyboard");
        Taper(Deplace, Allure);
        CliquerMenu("?", "A propos de ...");
        ASSERT_TRUE(WaitFor("the About box shown and closed",
                            [&] { return Vue && !frmAproposde->Visible() && ActiveAvecLeClavier(frmMainForm); }));
        EXPECT_EQ(Pendant, A.Avant) << "written as the window opened";
        EXPECT_EQ(ListesPendant, "") << "a list over the window";
        break;
      }
      case TGeste::Menu: {
        Taper(Deplace, Allure);
        CliquerMenu("Etats", "Liste des fiches actives");
        ASSERT_TRUE(WaitFor("the preview shown, with the keyboard", [&] {
          TzrPreviewForm* Apercu = ApercuOuvert();
          return Apercu != nullptr && Apercu->Visible() && frmMainForm->ActiveMDIChild() == Apercu &&
                 ActiveAvecLeClavier(frmMainForm) && Painted(Apercu);
        }));
        EXPECT_EQ(ValeurDuChamp(), A.Avant) << "written as the window opened";
        EXPECT_EQ(ListesALEcran(Combo()), "") << "a list over the window";
        DisplayKeys("Escape");
        ASSERT_TRUE(WaitFor("the preview closed, the record window active",
                            [&] { return ApercuOuvert() == nullptr && frmMainForm->ActiveMDIChild() == F; }));
        break;
      }
      case TGeste::Alt: {
        TaperPuis(Deplace, "alt", Allure);
        ASSERT_TRUE(WaitFor("the menu bar's keys", [] { return frmMainForm->kwBarManager1->MenuModeBarControl() != nullptr; }));
        ASSERT_TRUE(RecherchesFaites());
        EXPECT_EQ(ListesALEcran(Combo()), "") << "a list under the menu bar's keys";
        EXPECT_EQ(ValeurDuChamp(), A.Avant);
        DisplayKeys("Escape");
        ASSERT_TRUE(WaitFor("the menu bar left", [] { return frmMainForm->kwBarManager1->MenuModeBarControl() == nullptr; }));
        break;
      }
      case TGeste::Barre:
      case TGeste::Autre: {
        const TPoint Clic = Geste == TGeste::Barre ? FlecheDeLaBarre() : AutreChamp();
        Taper(Deplace, Allure);
        Cliquer(Clic);
        ASSERT_TRUE(WaitFor("the list set aside", [&] { return DropDownLists::IsAside(Combo()); })) << Ou();
        ASSERT_TRUE(AuRepos());
        ASSERT_TRUE(RecherchesFaites());
        EXPECT_EQ(ListesALEcran(Combo()), "");
        EXPECT_EQ(ValeurDuChamp(), A.Avant) << "written by the click";
        if (Geste == TGeste::Barre) {
          EXPECT_TRUE(ClavierDansLeCombo()) << "a scroll bar takes no keyboard; " << Ou();
        } else {
          EXPECT_FALSE(ClavierDansLeCombo()) << "the field clicked has the keyboard";
        }
        break;
      }
      case TGeste::Tab:
      case TGeste::Return: {
        Taper(Deplace + (Geste == TGeste::Tab ? " Tab" : " Return"), Allure);
        ASSERT_TRUE(WaitFor("the row written", [&] { return !ListeOuverte(Combo()) && ValeurTenue() == A.Surlignee; }))
            << "'" << ValeurTenue() << "', " << Ou();
        ASSERT_TRUE(AuRepos());
        EXPECT_EQ(ListesALEcran(Combo()), "");
        if (Geste == TGeste::Tab) {
          EXPECT_FALSE(ClavierDansLeCombo()) << "Tab leaves the combo";
        }
        if (Geste == TGeste::Tab || dynamic_cast<TqvDBCustomLookupCombo*>(Combo()) != nullptr) {
          EXPECT_EQ(ValeurDuChamp(), A.Surlignee);
        }
        break;
      }
      case TGeste::F8: {
        TBoxesAnswered Boites;
        Taper(Deplace + " F8", Allure);
        if (G().Table != nullptr && String(G().Table) == "T_INVENTAIRE") {
          // The row chosen lacks its code: the save is refused, the nature written.
          ASSERT_TRUE(Boites.Await(1));
          EXPECT_EQ(ValeurDuChamp(), A.Surlignee);
          break;
        }
        ASSERT_TRUE(WaitFor("the record saved, the list of records shown", [&] { return SurLaListe() && !EnEdition(); }))
            << Ou();
        EXPECT_TRUE(Boites.Texts().empty()) << Boites.Texts().front();
        if (G().Table != nullptr) {
          EXPECT_EQ(AppTest::ReadNumber(String("SELECT count(*) FROM ") + G().Table + " WHERE ZH_CODE = '" + kFiche +
                                        "' AND " + G().Champ + " = '" + A.Surlignee + "'"),
                    1);
          AppTest::OpenModuleDatabase()->ExecuteScript(String("DELETE FROM ") + G().Table + " WHERE ZH_CODE = '" +
                                                       kFiche + "' AND " + G().Champ + " = '" + A.Surlignee + "'");
        } else {
          EXPECT_EQ(LireTexte(String("SELECT ") + G().Champ + " FROM T_ZONE_HUMIDE WHERE ZH_CODE = '" + kFiche + "'"),
                    A.Surlignee);
          AppTest::OpenModuleDatabase()->ExecuteScript(String("UPDATE T_ZONE_HUMIDE SET ") + G().Champ + " = " +
                                                       (A.Avant.empty() ? String("NULL") : "'" + A.Avant + "'") +
                                                       " WHERE ZH_CODE = '" + kFiche + "'");
        }
        break;
      }
      case TGeste::Non: {
        {
          TBoxesAnswered Non({"n"});
          TaperPuis(Deplace, "F9", Allure);
          ASSERT_TRUE(Non.Await(1));
          ASSERT_TRUE(RecherchesFaites());
          EXPECT_EQ(Non.Texts().size(), 1u);
        }
        ASSERT_TRUE(WaitFor("the list shown again, the keyboard in its combo",
                            [&] { return ListeOuverte(Combo()) && ClavierDansLeCombo(); }))
            << Ou();
        EXPECT_EQ(ValeurDuChamp(), A.Avant);
        break;
      }
      case TGeste::Oui: {
        {
          TBoxesAnswered Oui({"o"});
          TaperPuis(Deplace, "F9", Allure);
          ASSERT_TRUE(Oui.Await(1));
          ASSERT_TRUE(WaitFor("the edits dropped", [] { return !EnEdition(); }));
        }
        ASSERT_TRUE(AuRepos());
        EXPECT_EQ(ListesALEcran(Combo()), "");
        break;
      }
    }
    if (Revient) {
      ASSERT_NO_FATAL_FAILURE(Retrouver(A, Allure));
    }
    // Nothing stored but what F8 saved.
    if (G().Table != nullptr && Geste != TGeste::F8) {
      EXPECT_EQ(AppTest::ReadNumber(String("SELECT count(*) FROM ") + G().Table + " WHERE ZH_CODE = '" + kFiche + "'"),
                Lignes);
    } else if (G().Table == nullptr && Geste != TGeste::F8) {
      EXPECT_EQ(LireTexte(String("SELECT ") + G().Champ + " FROM T_ZONE_HUMIDE WHERE ZH_CODE = '" + kFiche + "'"),
                A.Avant);
    }
    Abandonner();
  }
};

// Each thing the operator does with the list open, in turn, on the same record: the choosing keys
// write the row highlighted; everything else writes nothing and gives the list back as it was. The
// window's keys reach it whatever list is open (F8 saves, F9 asks). Before: a window, a menu
// command, a scroll bar or another field wrote the row the list highlighted (73001 for "730"), Alt
// let Tab write it under the menu bar's keys, the native combo box kept F9, F8 and Tab from the
// window, and the utility library's lookup combo let Tab and F8 keep the old value.
TEST_P(OpenListsTest, OnlyTheOperatorsChoiceWritesARowAndTheListComesBackAsItWas) {
  Prolonger(240);
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  const TAttendu A = Reconnaitre();
  ASSERT_FALSE(HasFatalFailure());
  for (TGeste Geste : kGestes) {
    Cas(Geste, A);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, OpenListsTest, testing::ValuesIn(AuxDeuxAllures(kGenres)), NomDuCas<TGenre>);

}  // namespace
