// Tests of Alt pressed and released alone while a list is dropped down or a field is typed in, in the
// record window, on an operator's desktop with the demonstration set imported: a grid's code list, a
// lookup combo and the native combo box of the record's coded values, each opened in edit mode, a row
// highlighted, and the record's name typed in; then Alt alone and the keys that follow, at the
// operator's pace and in a burst. The menu bar takes the keyboard at once and shows it (its first menu
// highlighted) and answers the keys as a menu bar does: each menu's letter, the highlighted one's too,
// its arrows and Tab, Return, F8 (nothing); the operator's Escapes (one for a menu open, one for the
// bar) leave it and give the list or the field back as it was, where F8 saves the row highlighted or
// the text typed. No key vanishes between the two.
#include <gtest/gtest.h>

#include "WinApi.h"

#include <map>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DemoDesktopFixture.h"
#include "ListsAndMenus.h"
#include "OperatorDesktopFixture.h"
#include "ScreenshotFiles.h"
#include "kwBarUtils.h"
#include "pdmVelbor.h"

namespace AltSeul {

// A kind of list, or a field, where the operator opens it, and what the keys typed in it highlight
// or write.
struct TGenre {
  const char* Nom;
  const char* Page;
  const char* Combo;    // the combo, or the field typed in
  const char* Plus;     // the "+" that adds a row and drops the list down, or null: the combo's arrow
  const char* Donnees;  // the data module's dataset of the field the combo writes
  const char* Champ;
  const char* Tape;     // typed in the open list, or in the field
  const char* Table;    // for a new row: its table
  bool Liste;           // a list dropped down, or a field clicked into
};

const TGenre kGenres[] = {
    {"GridCodeList", "1_1", "qvDBLkcboCommune", "qvNavBtnCommunePlus", "qCommune", "COM_CODE", "7 3 0", "T_COMMUNE_ZH",
     true},
    {"LookupCombo", "2_1", "OxDBLkcboSysAlt", nullptr, "qDetailZoneHumide", "ZH_SYS_ALT", "Down", nullptr, true},
    {"NativeComboBox", "1_1", "OxDBCboTypeZH", nullptr, "qDetailZoneHumide", "ZH_TYPE", "Down", nullptr, true},
    {"TypedField", "1_1", "dbeNomUsuel", nullptr, "qDetailZoneHumide", "ZH_NOM", "End space n o r d", nullptr, false},
};

// What the menu bar shows once the keys after Alt are taken: an entry highlighted, an entry's menu
// open, or nothing (the menu bar left).
enum class TBarre { Surlignee, MenuOuvert, Quittee };

// The keys typed after Alt alone, and what the menu bar does with them.
struct TSuite {
  const char* Nom;
  const char* Touches;
  TBarre Barre;
  const char* Entree;  // the entry highlighted or opened ("": the child window's icon)
};

const TSuite kSuites[] = {
    {"the highlighted menu's letter", "f", TBarre::MenuOuvert, "Fichier"},
    {"Edition's letter", "e", TBarre::MenuOuvert, "Edition"},
    {"Outils' letter", "o", TBarre::MenuOuvert, "Outils"},
    {"Gestion des fiches' letter", "g", TBarre::MenuOuvert, "Gestion des fiches"},
    {"Dictionnaires' letter", "d", TBarre::MenuOuvert, "Dictionnaires"},
    {"Etats' letter", "t", TBarre::MenuOuvert, "Etats"},
    {"figures, no accelerator", "1 0", TBarre::Surlignee, "Fichier"},
    {"Right", "Right", TBarre::Surlignee, "Edition"},
    {"Left", "Left", TBarre::Surlignee, ""},
    {"Down", "Down", TBarre::MenuOuvert, "Fichier"},
    {"Return", "Return", TBarre::MenuOuvert, "Fichier"},
    {"Tab", "Tab", TBarre::Surlignee, "Edition"},
    {"F8", "F8", TBarre::Surlignee, "Fichier"},
    {"Escape", "Escape", TBarre::Quittee, ""},
};

TkwBarManager* Barres() { return frmMainForm->kwBarManager1; }

// The entry of the main menu bar of that caption ("": the maximised child window's icon, which has
// none).
TkwBarItemLink* Entree(const char* Caption) { return LienDuMenu(frmMainForm->MainMenuBar->ItemLinks(), Caption); }

// What the screen shows of a menu bar's entry.
std::vector<COLORREF> Vue(TkwBarItemLink* Lien) {
  TRect R = Lien->ItemRect;
  MapWindowPoints(Lien->GetBarControl()->Handle(), nullptr, reinterpret_cast<POINT*>(&R), 2);
  return PixelsOf(TWindowDC(nullptr), R.Left, R.Top, R.Width(), R.Height());
}
// Whether the screen shows the entry otherwise than Avant (as the same bar drew it without the
// keyboard: a highlight, a menu open).
testing::AssertionResult Changee(TkwBarItemLink* Lien, const std::vector<COLORREF>& Avant) {
  if (Vue(Lien) != Avant) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the entry '" << RemoveAmpersands(Lien->GetCaption()) << "' looks as without the keyboard";
}

// The caption of the entry the menu bar highlights (without its "&"), or "(none)".
std::string Surlignee() {
  TkwBarWindow* Barre = frmMainForm->MainMenuBar->GetControl();
  TkwBarItemControl* Choisie = Barre != nullptr ? Barre->SelectedControl() : nullptr;
  return Choisie != nullptr ? std::string(RemoveAmpersands(Choisie->Link()->GetCaption()).c_str()) : "(none)";
}

// Whether the menu of that entry shows.
bool MenuOuvert(TkwBarItemLink* Lien) {
  auto* SousMenu = dynamic_cast<TkwBarSubItem*>(Lien->Item());
  TkwBarWindow* Menu = SousMenu != nullptr ? SousMenu->ItemLinks()->BarControl() : nullptr;
  return Menu != nullptr && Menu->HandleAllocated() && IsWindowVisible(Menu->Handle());
}

class AltAloneTest : public ListKindsTest<TGenre> {
 protected:
  String Stockee() const {
    if (G().Table != nullptr)
      return LireTexte(String("SELECT group_concat(") + G().Champ + ") FROM (SELECT " + G().Champ + " FROM " +
                       G().Table + " WHERE ZH_CODE = '" + kFiche + "' ORDER BY " + G().Champ + ")");
    return LireTexte(String("SELECT ") + G().Champ + " FROM T_ZONE_HUMIDE WHERE ZH_CODE = '" + kFiche + "'");
  }
  std::string Ou() const {
    TWinControl* Focus = FindControl(GetFocus());
    return "keyboard in " + std::string(Focus != nullptr ? Focus->Name().c_str() : "none") + ", menu bar " +
           (Barres()->MenuModeBarControl() != nullptr ? "in menu mode on " + Surlignee() : std::string("left")) +
           (ListeOuverte(Combo()) ? ", the list shown" : "") + (DropDownLists::IsAside(Combo()) ? ", set aside" : "") +
           ", field '" + ValeurDuChamp().c_str() + "', combo '" + Combo()->Text().c_str() + "'";
  }
  // The list shown with the keyboard in its combo, or the keyboard in the field.
  bool CommeOuvert() const { return (!G().Liste || ListeOuverte(Combo())) && ClavierDansLeCombo(); }
  // What F8 would store: the row the list highlights, or the text typed in the field.
  String AEcrire() const { return G().Liste ? ValeurSurlignee(Combo()) : Combo()->Text(); }

  // The record edited on the kind's page, its list dropped down by its "+" or its arrow, or its
  // field clicked into, the keys typed in it.
  void Ouvrir() {
    Modifier(kFiche);
    ASSERT_TRUE(EnEdition());
    if (F->OxPageControl->ActivePage()->Name() != String("ts") + G().Page) Page(G().Page);
    ASSERT_TRUE(WaitFor("the keyboard on the record's page", [&] {
      TWinControl* Focus = FindControl(GetFocus());
      return Focus != nullptr && F->OxPageControl->ActivePage()->ContainsControl(Focus);
    }));
    ASSERT_TRUE(AuRepos());
    if (!G().Liste) {
      ClickControl(Combo());
    } else if (G().Plus != nullptr) {
      ClickControl(Controle<TControl>(G().Plus));
    } else {
      DisplayClick(OnScreen(Combo(), Combo()->ClientWidth() - 6, Combo()->ClientHeight() / 2));
    }
    ASSERT_TRUE(WaitFor("the list dropped down or the field clicked into, with the keyboard",
                        [&] { return CommeOuvert(); }))
        << Ou();
    ASSERT_TRUE(AuRepos());
    Taper(G().Tape, TAllure::AuPas);
    ASSERT_TRUE(RecherchesFaites());
  }

  // Alt alone, then the keys: one by one, each taken and the program at rest before the next, or
  // all at once.
  void AltPuis(const TSuite& S) {
    if (GetParam().Allure == TAllure::DAvance) {
      TTouchesPrises Prises;
      const int Avant = TTouchesPrises::Prises;
      DisplayKeys(std::string("alt ") + S.Touches);
      ASSERT_TRUE(WaitFor("the keys taken", [&] { return TTouchesPrises::Prises >= Avant + int(Separer(S.Touches).size()); }));
      ASSERT_TRUE(AuRepos());
      return;
    }
    DisplayKeys("alt");
    ASSERT_TRUE(WaitFor("the menu bar in menu mode", [] { return Barres()->MenuModeBarControl() != nullptr; })) << Ou();
    ASSERT_TRUE(AuRepos());
    // The menu bar shows at once that it has the keyboard: its first menu highlighted.
    EXPECT_EQ(Surlignee(), "Fichier");
    EXPECT_TRUE(Changee(Entree("Fichier"), FFichier)) << "Fichier not highlighted on the screen";
    if (FPremiere) SaveScreenshotOf(TWindowDC(nullptr), 0, 0, Screen->Width(), Screen->Height(), String("alt-seul-") + G().Nom);
    for (const std::string& Touche : Separer(S.Touches)) ASSERT_TRUE(ToucheAuPas(Touche));
    // What the operator sees of the menu bar highlighting the child window's icon.
    if (FPremiere && std::string(S.Touches) == "Left") {
      SaveScreenshotOf(TWindowDC(nullptr), 0, 0, Screen->Width(), Screen->Height(), String("alt-seul-icone-") + G().Nom);
      FPremiere = false;
    }
  }

  // The operator's Escapes, one by one: one for the menu he expected open, which leaves its entry
  // highlighted, and one for the menu bar.
  void QuitterLaBarre(const TSuite& S) {
    if (S.Barre == TBarre::MenuOuvert) {
      ASSERT_TRUE(ToucheAuPas("Escape")) << Ou();
      EXPECT_FALSE(MenuOuvert(Entree(S.Entree))) << "the first Escape left the menu open";
      EXPECT_NE(Barres()->MenuModeBarControl(), nullptr) << "the first Escape left the menu bar; " << Ou();
      EXPECT_EQ(Surlignee(), S.Entree);
    }
    ASSERT_TRUE(ToucheAuPas("Escape")) << Ou();
    ASSERT_EQ(Barres()->MenuModeBarControl(), nullptr) << Ou();
  }

  void UneSuite(const TSuite& S, const String& Texte, const String& Ligne, const String& Avant) {
    SCOPED_TRACE(std::string("Alt alone, then ") + S.Nom);
    ASSERT_NO_FATAL_FAILURE(AltPuis(S));
    ASSERT_TRUE(RecherchesFaites());
    EXPECT_EQ(ValeurDuChamp(), Avant) << "written under the menu bar's keys";
    EXPECT_EQ(Stockee(), FStockee) << "stored under the menu bar's keys";
    EXPECT_TRUE(EnEdition()) << "the record left edit mode";
    if (S.Barre == TBarre::Quittee) {
      EXPECT_EQ(Barres()->MenuModeBarControl(), nullptr) << Ou();
      EXPECT_FALSE(Changee(Entree("Fichier"), FFichier)) << "Fichier still highlighted on the screen";
    } else {
      TkwBarItemLink* Lien = Entree(S.Entree);
      ASSERT_NE(Lien, nullptr) << S.Entree;
      EXPECT_NE(Barres()->MenuModeBarControl(), nullptr) << "the menu bar left; " << Ou();
      EXPECT_EQ(Surlignee(), S.Entree) << Ou();
      EXPECT_EQ(MenuOuvert(Lien), S.Barre == TBarre::MenuOuvert) << S.Entree;
      EXPECT_TRUE(Changee(Lien, FVues[Lien]));
      EXPECT_FALSE(ListeOuverte(Combo())) << "a list over the menu bar's keys";
      EXPECT_TRUE(ClavierDansLeCombo()) << Ou();
      ASSERT_NO_FATAL_FAILURE(QuitterLaBarre(S));
    }
    // The keyboard back in the combo, the list there as it was; or in the field, its text kept.
    ASSERT_TRUE(WaitFor("the list shown again or the field, with the keyboard", [&] { return CommeOuvert(); })) << Ou();
    ASSERT_TRUE(AuRepos());
    EXPECT_EQ(Combo()->Text(), Texte);
    EXPECT_EQ(AEcrire(), Ligne);
  }

  // How each entry of the menu bar looks without the keyboard.
  std::map<TkwBarItemLink*, std::vector<COLORREF>> FVues;
  std::vector<COLORREF> FFichier;
  String FStockee;
  // The screen kept once per kind, as the operator sees the menu bar after Alt (build/.../screenshots).
  bool FPremiere = true;
};

// Alt alone and each of the keys after it, in turn, the list open on the same row or the field's
// text typed: the menu bar shows its first menu highlighted at once and answers the keys (each
// menu's letter opens it, the highlighted one's too, figures do nothing, the arrows and Tab move its
// highlight, Down and Return open the highlighted menu, F8 does nothing); nothing is written, and once
// the operator's Escapes have left it the list is back as it was with the keyboard, or the field with
// its text, where F8 saves the row highlighted or the text. Alt highlighting the child window's icon,
// drawn without a highlight, would leave the keys that follow reaching nothing the operator sees, and
// a grid passing Tab on as well would move to the next column, its code empty, for F8 to save the
// record without the commune. The highlighted menu's letter opening nothing, the operator's second
// Escape closed the list unchosen or put the field back.
TEST_P(AltAloneTest, TheMenuBarShowsItTookTheKeyboardAndAnswersTheKeysAsAMenuBarDoes) {
  Prolonger(240);
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  ASSERT_NO_FATAL_FAILURE(Ouvrir());
  const String Texte = Combo()->Text(), Ligne = AEcrire(), Avant = ValeurDuChamp();
  ASSERT_NE(Ligne, Avant) << "the keys typed highlight another row than the field's, or write another text";
  FStockee = Stockee();
  TkwBarItemLinks* Liens = frmMainForm->MainMenuBar->ItemLinks();
  for (int i = 0; i < Liens->Count(); ++i) FVues[Liens->Items(i)] = Vue(Liens->Items(i));
  FFichier = FVues[Entree("Fichier")];
  // The first sequence that goes wrong is the operator's last before F8, which then shows what it
  // leaves stored.
  for (const TSuite& S : kSuites) {
    UneSuite(S, Texte, Ligne, Avant);
    if (HasFailure()) break;
  }
  // F8 saves the row the list highlights, or the text typed.
  TBoxesAnswered Boites;
  ASSERT_TRUE(ToucheAuPas("F8"));
  ASSERT_TRUE(WaitFor("the record saved, or its save refused", [&] { return !EnEdition() || !Boites.Texts().empty(); }))
      << Ou();
  ASSERT_TRUE(Boites.Await(Boites.Texts().size()));
  EXPECT_TRUE(Boites.Texts().empty()) << Boites.Texts().front();
  if (G().Table != nullptr) {
    EXPECT_EQ(AppTest::ReadNumber(String("SELECT count(*) FROM ") + G().Table + " WHERE ZH_CODE = '" + kFiche +
                                  "' AND " + G().Champ + " = '" + Ligne + "'"),
              1);
  } else {
    EXPECT_EQ(Stockee(), Ligne);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, AltAloneTest, testing::ValuesIn(AuxDeuxAllures(kGenres)), NomDuCas<TGenre>);

}  // namespace AltSeul
