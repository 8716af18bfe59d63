// Tests of the record window on an operator's desktop: the program's windows on the display
// itself under a window manager, the keys typed at the keyboard through the display server and
// the message boxes real ones, answered there. What is checked is what the operator meets: which
// window has the keyboard after a box, what a refusal says, whether the edit buttons answer.
#include <gtest/gtest.h>

#include "WinApi.h"

#include <shlobj.h>

#include <cstring>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DBCtrls.h"
#include "DateTime.h"
#include "ExchangeFile.h"
#include "InventoryExchange.h"
#include "DisplayInput.h"
#include "ExchangeDialogSteps.h"
#include "MainWindowFixture.h"
#include "OsPort.h"
#include "OxFilenameEdit.h"
#include "OxLookOut.h"
#include "OxLookupEdit.h"
#include "OperateurPendantLeTravail.h"
#include "OperatorDesktopFixture.h"
#include "UiTestSupport.h"
#include "pFrmMain.h"
#include "pFrmZoneHumide.h"
#include "pRechFicheConsult.h"
#include "pRechercheCommune.h"
#include "pfrmCreation.h"
#include "pfrmEchangeKelvor.h"
#include "pfrmPersonnalisation.h"
#include "pUtilZH.h"
#include "pVelbor.h"
#include "pdmVelbor.h"
#include "pfrmAttention.h"
#include "Qvdbgrid.h"
#include "ScreenshotFiles.h"
#include "ListsAndMenus.h"
#include "ZR_View.h"
#include "kwBarControl.h"
#include "kwBars.h"
#include "qvdblook.h"
#include "qvdbdatetimepicker.h"
#include "StrUtils.h"
#include "FileUtils.h"
#include "TextOrder.h"

namespace {

// 1 December 1997, the year of the reference of 073ASTERS0001 as the test base holds it.
constexpr double kAnneeDeDepart = 35796;

// --- Refused values and the cancel ---------------------------------------------------------------

struct TRefus {
  const char* Page;
  const char* Editeur;
  const char* Tape;
  const char* Message;
  const char* Annuler;  // how the operator cancels: "F9" at the keyboard, or "clic" on Annulation
};

const TRefus kRefus[] = {
    {"2_1", "dbeLongueur", "12345678901234567890",
     "12345678901234567890 n'est pas une valeur correcte pour le champ 'Longueur (km)'. Les valeurs autorisées vont de "
     "-999999999999,999 à 999999999999,999."_a,
     "F9"},
    {"2_1", "dbeSuperficie", "12345678901234567890",
     "12345678901234567890 n'est pas une valeur correcte pour le champ 'Superficie (ha)'. Les valeurs autorisées vont de "
     "-99999999999,9999 à 99999999999,9999."_a,
     "clic"},
    {"3_4", "DBEdit21", "13/2004", "format de date incorrect, saisir MM/AAAA.", "clic"},
    {"3_4", "DBEdit21", "13/2004", "format de date incorrect, saisir MM/AAAA.", "F9"},
};

// A value its field refuses, typed at the keyboard and left with Tab: the refusal names the field
// by its label and quotes what was typed; closed with Return, the window has the keyboard again;
// and the cancel, from F9 or a click on Annulation, drops the edits whatever the field holds
// (it asked whether to lose them, and the record is as it was).
TEST_F(OperatorDesktopTest, TheCancelDropsAValueItsFieldRefuses) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  for (const TRefus& R : kRefus) {
    SCOPED_TRACE(String(R.Editeur) + " " + R.Annuler);
    Modifier("073ASTERS0001");
    Page(R.Page);
    auto* Edit = Controle<TDBEdit>(R.Editeur);
    ASSERT_NE(Edit, nullptr);
    ClickControl(Edit);
    ASSERT_TRUE(WaitFor("the editor focused", [&] { return Edit->Focused(); }));
    Edit->SelectAll();
    DisplayType(R.Tape);
    ASSERT_TRUE(WaitFor("the text typed", [&] { return Edit->Text() == R.Tape; })) << Edit->Text();
    {
      TBoxesAnswered Boites;
      DisplayKeys("Tab");
      ASSERT_TRUE(Boites.Await(1));
      EXPECT_EQ(Boites.Texts()[0], R.Message);
    }
    EXPECT_TRUE(ClavierSurLaFenetre());
    ASSERT_TRUE(WaitFor("the editor focused again", [&] { return Edit->Focused(); }));
    TBoxesAnswered Boites;
    if (String(R.Annuler) == "F9") DisplayKeys("F9");
    else ClickControl(F->bbtnAnnulation);
    EXPECT_TRUE(WaitFor("the list after the cancel", [&] { return SurLaListe() && !EnEdition(); }));
    ASSERT_TRUE(Boites.Await(1));
    EXPECT_EQ(Boites.Texts()[0], "Les informations saisies seront perdues\r\nVoulez vous continuer ?");
    EXPECT_EQ(Boites.Texts().size(), 1u);
    EXPECT_TRUE(ClavierSurLaFenetre());
  }
}

// How the operator types: ahead (every key sent at once, the program taking them after, as a busy
// machine does); one key at a time, each taken and the program at rest before the next (an
// operator who reads the screen between two keys); or at an operator's own pace, a key every
// 0.7 s whatever the program does meanwhile, at rest or not, its slower timers falling due between
// two keys (a pause, not a wait for the program, which waits for conditions as ever).
enum class TCadence { Rapide, AuPas, Operateur };

void PrintTo(TCadence Cadence, std::ostream* Os) {
  *Os << (Cadence == TCadence::Rapide ? "Rapide" : Cadence == TCadence::AuPas ? "AuPas" : "Operateur");
}

constexpr int kPauseOperateur = 700;

// One key (xdotool's name) or, with Texte, one character, at the pace, sent after the one before.
void Frapper(TCadence Cadence, const std::string& Touche, bool Texte) {
  if (Cadence == TCadence::AuPas) {
    ASSERT_TRUE(ToucheAuPas(Touche, Texte));
    return;
  }
  if (Texte) DisplayType(Touche);
  else DisplayKeys(Touche);
  if (Cadence == TCadence::Operateur) PumpFor(kPauseOperateur);
}

// The operator's pause before a key or a click that follows typing: none typing ahead, the
// program at rest one key at a time (it is after each key), 0.7 s at the operator's own pace.
void Pause(TCadence Cadence) {
  if (Cadence == TCadence::AuPas) ASSERT_TRUE(AuRepos());
  else if (Cadence == TCadence::Operateur) PumpFor(kPauseOperateur);
}

// Keys in xdotool's names, separated by blanks, then Text typed, at that pace.
void Saisir(TCadence Cadence, const std::string& Keys, const std::string& Text) {
  if (Cadence == TCadence::Rapide) {
    if (!Keys.empty()) DisplayKeys(Keys);
    if (!Text.empty()) DisplayType(Text);
    return;
  }
  std::size_t Start = 0;
  while (Start < Keys.size()) {
    std::size_t Stop = Keys.find(' ', Start);
    if (Stop == std::string::npos) Stop = Keys.size();
    if (Stop > Start) Frapper(Cadence, Keys.substr(Start, Stop - Start), false);
    Start = Stop + 1;
  }
  for (char C : Text) Frapper(Cadence, std::string(1, C), true);
}

// What the cancel finds focused, of each kind the record's pages hold: an edit, a memo, the
// record's own lookup combo and combo box, a grid with its editor, a grid alone, a lookup combo
// over a grid's cell and a panel grid; some holding a value their field refuses.
struct TSaisie {
  const char* Fiche;
  const char* Page;
  const char* Controle;
  const char* Champ;    // for a grid, the field whose cell is clicked ("": the control is clicked)
  const char* Combo;    // the lookup combo over that cell, clicked then ("": none)
  const char* Touches;  // keys pressed there before typing ("": none)
  const char* Tape;     // typed there ("": nothing)
  const char* Classe;   // the class of the control focused when the cancel comes
};

const TSaisie kSaisies[] = {
    {"073ASTERS0001", "2_1", "dbeAltitude", "", "", "End shift+Home", "999", "TDBEdit"},
    {"073ASTERS0001", "2_1", "dbeSuperficie", "", "", "End shift+Home", "123456789012", "TDBEdit"},
    {"073ASTERS0001", "2_1", "DBMemoDescPays", "", "", "ctrl+End", " en amont", "TDBMemo"},
    {"073ASTERS0001", "2_1", "OxDBLkcboSysAlt", "", "", "", "", "TOxDBLookupCombo"},
    {"073ASTERS0001", "1_1", "OxDBCboStatut", "", "", "", "", "TOxDBComboBox"},
    {"073ASTERS0001", "1_3", "qvDBGrdRefBiblio", "REF_ANNEE", "", "", "1985", "TqvDBGrid"},
    {"073ASTERS0001", "1_3", "qvDBGrdRefBiblio", "REF_ANNEE", "", "", "abcd", "TqvDBGrid"},
    {"073ASTERS0001", "1_3", "qvDBGrdHistorique", "HISTO_DATE", "", "", "", "TqvDBGrid"},
    {"073ASTERS0001", "1_1", "qvDBGrdCommune", "COM_CODE", "qvDBLkcboCommune", "", "7300", "TqvDBLookupCombo"},
    {"073ASTERS0002", "2_6bis", "DBCtrlGrdFonctBio", "", "", "", "", "TDBCtrlGrid"},
};

class CancelTest : public OperatorDesktopTest, public testing::WithParamInterface<TCadence> {
 protected:
  // The control of S focused as the operator focuses it, and what S types typed there at the pace.
  void Preparer(const TSaisie& S) {
    Modifier(S.Fiche);
    Page(S.Page);
    auto* Cible = Controle<TWinControl>(S.Controle);
    ASSERT_NE(Cible, nullptr);
    if (*S.Champ != 0) {
      auto* Grille = dynamic_cast<TqvDBGrid*>(Cible);
      ASSERT_NE(Grille, nullptr);
      Grille->SelectColumnOfField(S.Champ);
      ASSERT_TRUE(Painted(F));
      TRect Cellule = Grille->CellRect(Grille->Col(), Grille->Row());
      ClickAt(OnScreen(Grille, (Cellule.Left + Cellule.Right) / 2, (Cellule.Top + Cellule.Bottom) / 2));
      if (*S.Combo != 0) {
        auto* Combo = Controle<TWinControl>(S.Combo);
        ASSERT_NE(Combo, nullptr);
        ASSERT_TRUE(WaitFor("the combo over the cell", [&] { return Combo->Showing(); }));
        ClickControl(Combo);
      }
    } else {
      ClickControl(Cible);
    }
    // A combo box's own list, dropped by the click, takes the keys until it closes (the operator
    // closes it first).
    if (auto* Combo = dynamic_cast<TCustomComboBox*>(Cible)) {
      ASSERT_TRUE(WaitFor("the list dropped", [&] { return Combo->DroppedDown(); }));
      DisplayKeys("Escape");
      ASSERT_TRUE(WaitFor("the list closed", [&] { return !Combo->DroppedDown(); }));
    }
    ASSERT_TRUE(WaitFor("the control focused", [&] {
      TWinControl* Actif = Screen->ActiveControl();
      return Actif != nullptr && Actif->ClassName() == S.Classe;
    })) << (Screen->ActiveControl() ? Screen->ActiveControl()->ClassName() : String("none"));
    Saisir(GetParam(), S.Touches, S.Tape);
  }
  // The cancel, from F9 or a click on Annulation through the display, at the pace: at once
  // after the keys, or after the operator's pause.
  void Annuler(const char* Comment) {
    Pause(GetParam());
    if (String(Comment) == "F9") DisplayKeys("F9");
    else DisplayClick(CentreOf(F->bbtnAnnulation));
  }
  // What was typed, in the window that has the keyboard: the focused control, or the editor over
  // a grid's cell (the grid is then the form's active control).
  static String Tape() {
    auto* Edit = dynamic_cast<TCustomEdit*>(FindControl(GetFocus()));
    return Edit != nullptr ? Edit->Text() : String();
  }
};

// Whatever kind of control has the focus, the cancel, from F9 or a click on Annulation, asks
// whether to lose the edits, and nothing else: a text its field would refuse is neither written
// nor refused on the way (the year "abcd" is no date). Answered "Non", the record stays in edit
// mode on its page, the control keeps what was typed, unwritten, and has the keyboard again;
// answered "Oui" then, every edit goes, what that control holds included.
TEST_P(CancelTest, NonKeepsWhatAnyFocusedControlHoldsAndOuiDropsIt) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  for (const TSaisie& S : kSaisies) {
    for (const char* Comment : {"F9", "clic"}) {
      SCOPED_TRACE(String(S.Controle) + " '" + S.Tape + "' " + Comment);
      Prolonger(120);
      Preparer(S);
      ASSERT_TRUE(WaitFor("the text typed", [&] { return *S.Tape == 0 || Pos(S.Tape, Tape()) > 0; })) << Tape();
      const HWND Clavier = GetFocus();
      TWinControl* const Actif = Screen->ActiveControl();
      const String Avant = Tape();
      const String Page = F->OxPageControl->ActivePage()->Name();
      {
        TBoxesAnswered Non({"n"});
        Annuler(Comment);
        ASSERT_TRUE(Non.Await(1));
        EXPECT_EQ(Non.Texts()[0], "Les informations saisies seront perdues\r\nVoulez vous continuer ?");
        EXPECT_TRUE(WaitFor("the keyboard back where the operator typed",
                            [&] { return GetFocus() == Clavier && Screen->ActiveControl() == Actif; }))
            << (Screen->ActiveControl() ? Screen->ActiveControl()->Name() : String("none"));
        EXPECT_TRUE(ClavierSurLaFenetre());
        PumpPending();
        EXPECT_EQ(Non.Texts().size(), 1u) << Non.Texts().back();
      }
      EXPECT_TRUE(EnEdition());
      EXPECT_EQ(F->OxPageControl->ActivePage()->Name(), Page);
      EXPECT_EQ(Tape(), Avant);

      TBoxesAnswered Oui;
      Annuler(Comment);
      EXPECT_TRUE(WaitFor("the list after the cancel", [&] { return SurLaListe() && !EnEdition(); }));
      ASSERT_TRUE(Oui.Await(1));
      EXPECT_EQ(Oui.Texts()[0], "Les informations saisies seront perdues\r\nVoulez vous continuer ?");
      EXPECT_EQ(Oui.Texts().size(), 1u);
      EXPECT_TRUE(ClavierSurLaFenetre());
    }
  }
  EXPECT_EQ(AppTest::ReadNumber("SELECT ZH_ALTITUDE FROM T_ZONE_HUMIDE WHERE ZH_CODE = '073ASTERS0001'"), 231);
  EXPECT_EQ(AppTest::ReadNumber("SELECT count(*) FROM T_ZONE_HUMIDE WHERE ZH_CODE = '073ASTERS0001' AND "
                                "ZH_DESC_PAYS LIKE '%en amont'"),
            0);
  EXPECT_EQ(AppTest::ReadNumber("SELECT REF_ANNEE FROM T_REF_BIBLIO WHERE ZH_CODE = '073ASTERS0001'"), kAnneeDeDepart);
  EXPECT_EQ(AppTest::ReadNumber("SELECT count(*) FROM T_COMMUNE_ZH WHERE ZH_CODE = '073ASTERS0001'"), 2);
}

// What "Non" kept is the operator's: typed on after the answer and validated with F8, it is what
// the record holds.
struct TGardee {
  const char* Page;
  const char* Controle;
  const char* Champ;    // the grid's cell clicked ("": the control is clicked)
  const char* Touches;
  const char* Tape;     // typed before the cancel
  const char* Suite;    // typed after "Non"
  const char* Lecture;  // what the database holds after F8, read as a number
  double Valeur;
};

const TGardee kGardees[] = {
    {"2_1", "dbeAltitude", "", "End shift+Home", "99", "9", "SELECT ZH_ALTITUDE FROM T_ZONE_HUMIDE WHERE ZH_CODE = '073ASTERS0001'", 999},
    {"2_1", "DBMemoDescPays", "", "ctrl+End", " en am", "ont",
     "SELECT count(*) FROM T_ZONE_HUMIDE WHERE ZH_CODE = '073ASTERS0001' AND ZH_DESC_PAYS LIKE '%au pied du mont en amont'", 1},
    {"1_3", "qvDBGrdRefBiblio", "REF_ANNEE", "", "198", "5", "SELECT REF_ANNEE FROM T_REF_BIBLIO WHERE ZH_CODE = '073ASTERS0001'", 31048},
};

TEST_P(CancelTest, WhatNonKeptIsTypedOnAndValidated) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  for (const TGardee& G : kGardees) {
    for (const char* Comment : {"F9", "clic"}) {
      SCOPED_TRACE(String(G.Controle) + " " + Comment);
      Prolonger(120);
      AppTest::OpenModuleDatabase()->ExecuteScript(
          "UPDATE T_ZONE_HUMIDE SET ZH_ALTITUDE = 231, ZH_DESC_PAYS = 'Marais tourbeux' || char(13, 10) || 'en rive du "
          "lac' || char(13, 10) || 'au pied du mont' WHERE ZH_CODE = '073ASTERS0001'; UPDATE T_REF_BIBLIO SET REF_ANNEE = " +
          IntToStr(int(kAnneeDeDepart)) + " WHERE ZH_CODE = '073ASTERS0001'");
      const TSaisie S{"073ASTERS0001", G.Page, G.Controle, G.Champ, "", G.Touches, G.Tape, *G.Champ != 0 ? "TqvDBGrid" : ""};
      Modifier(S.Fiche);
      Page(S.Page);
      auto* Cible = Controle<TWinControl>(S.Controle);
      ASSERT_NE(Cible, nullptr);
      if (auto* Grille = dynamic_cast<TqvDBGrid*>(Cible)) {
        Grille->SelectColumnOfField(S.Champ);
        ASSERT_TRUE(Painted(F));
        TRect Cellule = Grille->CellRect(Grille->Col(), Grille->Row());
        ClickAt(OnScreen(Grille, (Cellule.Left + Cellule.Right) / 2, (Cellule.Top + Cellule.Bottom) / 2));
        ASSERT_TRUE(WaitFor("the cell focused", [&] { return Grille->Focused() || Grille->ContainsControl(Screen->ActiveControl()); }));
      } else {
        ClickControl(Cible);
        ASSERT_TRUE(WaitFor("the control focused", [&] { return Cible->Focused(); }));
      }
      Saisir(GetParam(), S.Touches, S.Tape);
      {
        TBoxesAnswered Non({"n"});
        Annuler(Comment);
        ASSERT_TRUE(Non.Await(1));
      }
      Saisir(GetParam(), "", G.Suite);
      ASSERT_TRUE(WaitFor("the text typed on", [&] {
        return Pos(String(G.Tape) + G.Suite, Tape()) > 0;
      })) << Tape();
      Pause(GetParam());
      TBoxesAnswered Aucune;
      DisplayKeys("F8");
      ASSERT_TRUE(WaitFor("the list after the validation", [&] { return SurLaListe() && !EnEdition(); }));
      EXPECT_TRUE(Aucune.Texts().empty()) << Aucune.Texts()[0];
      EXPECT_EQ(AppTest::ReadNumber(G.Lecture), G.Valeur);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cadences, CancelTest, testing::Values(TCadence::Rapide, TCadence::AuPas));

// The month of a contract takes at most its seven characters, "MM/AAAA".
TEST_F(OperatorDesktopTest, TheMonthOfAContractTakesSevenCharacters) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Modifier("073ASTERS0001");
  Page("3_4");
  auto* Edit = Controle<TDBEdit>("DBEdit21");
  ASSERT_NE(Edit, nullptr);
  ClickControl(Edit);
  ASSERT_TRUE(WaitFor("the editor focused", [&] { return Edit->Focused(); }));
  Edit->SelectAll();
  DisplayType("02/20045678");
  ASSERT_TRUE(WaitFor("the text typed", [&] { return Edit->Text().size() >= 7; }));
  PumpPending();
  EXPECT_EQ(Edit->Text(), "02/2004");
}

// --- Check boxes of the detail grids -------------------------------------------------------------

struct TCaseACocher {
  const char* Grille;
  const char* Champ;
};

const TCaseACocher kCasesACocher[] = {
    {"qvDBGrdCorineBio", "TCB_FLG"},            // "Habitat déterminant"
    {"qvDBGrdEspVegDiren", "TAXON_FLG_CRIT"},   // "avec critères" of the plant species
    {"qvDBGrdEspAniDiren", "TAXON_FLG_CRIT"},   // and of the animal species
};

// In edit mode, a single click on a check box of a detail grid ticks it or clears it (Space did,
// a click did not).
TEST_F(OperatorDesktopTest, ASingleClickTicksACheckBoxOfTheRecord) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Modifier("073ASTERS0001");
  for (const TCaseACocher& C : kCasesACocher) {
    SCOPED_TRACE(C.Grille);
    auto* Grille = Controle<TqvDBGrid>(C.Grille);
    ASSERT_NE(Grille, nullptr);
    TWinControl* Feuille = Grille->Parent();
    while (Feuille != nullptr && dynamic_cast<TTabSheet*>(Feuille) == nullptr) Feuille = Feuille->Parent();
    ASSERT_NE(Feuille, nullptr);
    Page(Feuille->Name().substr(2));
    TDataSet* Details = Grille->DataSource()->DataSet();
    ASSERT_FALSE(Details->IsEmpty());
    Details->First();
    Grille->SelectColumnOfField(C.Champ);
    ASSERT_TRUE(Painted(F));
    TField* Champ = Details->FieldByName(C.Champ);
    const String Avant = Champ->AsString();
    TRect Cellule = Grille->CellRect(Grille->Col(), Grille->Row());
    ClickAt(OnScreen(Grille, (Cellule.Left + Cellule.Right) / 2, (Cellule.Top + Cellule.Bottom) / 2));
    EXPECT_TRUE(WaitFor("the box ticked or cleared", [&] { return Champ->AsString() != Avant; }))
        << "still " << Avant;
  }
}

// --- The year of a bibliographic reference --------------------------------------------------------

struct TAnnee {
  const char* Touches;  // typed in the year's cell, as xdotool names them ("" for none)
  const char* Texte;    // then typed as text
  double Stockee;       // the date stored after Tab and Validation (0: none, the field emptied)
};

const TAnnee kAnnees[] = {
    {"", "1985", 31048},       // a whole year: its first of January
    {"BackSpace", "", 0},      // the year rubbed out: no year
};

// The year of a reference is typed as text in its cell, never in a date picker: four characters
// are stored as the first of January of that year, the text rubbed out empties it (any other text
// is refused: pFrmZoneHumideCorrections_test.cpp). Typed at the
// keyboard, left with Tab and validated with F8, as the operator does; read back from the file.
// The grid makes a date picker by class name for a date cell when the class is registered, as it
// is in every program that links the picker: the test registers it, so that the grid has it here.
TEST_F(OperatorDesktopTest, TheYearOfAReferenceIsTypedAsText) {
  RegisterClass(TqvDBDateTimePicker::StaticClass());
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  for (const TAnnee& A : kAnnees) {
    SCOPED_TRACE(String(A.Touches) + A.Texte);
    AppTest::OpenModuleDatabase()->ExecuteScript("UPDATE T_REF_BIBLIO SET REF_ANNEE = " + IntToStr(int(kAnneeDeDepart)) +
                                                 " WHERE ZH_CODE = '073ASTERS0001'");
    Modifier("073ASTERS0001");
    Page("1_3");
    auto* Grille = Controle<TqvDBGrid>("qvDBGrdRefBiblio");
    ASSERT_NE(Grille, nullptr);
    ASSERT_EQ(dmVelbor->qRefBiblio->FieldByName("REF_ANNEE")->AsDateTime(), kAnneeDeDepart);
    Grille->SelectColumnOfField("REF_ANNEE");
    ASSERT_TRUE(Painted(F));
    TRect Cellule = Grille->CellRect(Grille->Col(), Grille->Row());
    ClickAt(OnScreen(Grille, (Cellule.Left + Cellule.Right) / 2, (Cellule.Top + Cellule.Bottom) / 2));
    ASSERT_TRUE(WaitFor("the year's cell focused", [&] {
      bool Dedans = Grille->Focused() || Grille->ContainsControl(Screen->ActiveControl());
      return Dedans && Grille->SelectedField() != nullptr && Grille->SelectedField()->FieldName() == "REF_ANNEE";
    }));
    if (*A.Touches != 0) DisplayKeys(A.Touches);
    if (*A.Texte != 0) DisplayType(A.Texte);
    DisplayKeys("Tab");
    EXPECT_TRUE(WaitFor("the year's cell left", [&] {
      return Grille->Focused() && Grille->SelectedField() != nullptr && Grille->SelectedField()->FieldName() != "REF_ANNEE";
    }));
    DisplayKeys("F8");
    ASSERT_TRUE(WaitFor("the list after the validation", [&] { return SurLaListe() && !EnEdition(); }));
    if (A.Stockee == 0) {
      EXPECT_EQ(AppTest::ReadNumber("SELECT count(*) FROM T_REF_BIBLIO WHERE ZH_CODE = '073ASTERS0001' AND REF_ANNEE IS NULL"), 1)
          << "stored: " << AppTest::ReadNumber("SELECT REF_ANNEE FROM T_REF_BIBLIO WHERE ZH_CODE = '073ASTERS0001'");
    } else {
      EXPECT_EQ(AppTest::ReadNumber("SELECT REF_ANNEE FROM T_REF_BIBLIO WHERE ZH_CODE = '073ASTERS0001'"), A.Stockee);
    }
  }
}

// A year its field refuses, typed in its cell and left with Tab: the refusal says so once and the
// operator is back in the cell with it. F8 then, at once, one key at a time or at the operator's
// own pace: the refusal once more, once (it came back after each Return, three times, and a key
// typed meanwhile went to a box), the record still in edit mode and the operator in the cell; F9
// then asks its question. The operator's own pace, a key every 0.7 s, is tried here alone: the
// faults of the cancel and of the rank show one key at a time as they do at that pace.
class RefusedYearTest : public OperatorDesktopTest, public testing::WithParamInterface<TCadence> {};

TEST_P(RefusedYearTest, ARefusedYearIsAnnouncedOnceAtEachTry) {
  RegisterClass(TqvDBDateTimePicker::StaticClass());
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  const String Refus = "'19x8' n'est pas une date correcte.";
  Modifier("073ASTERS0001");
  Page("1_3");
  auto* Grille = Controle<TqvDBGrid>("qvDBGrdRefBiblio");
  ASSERT_NE(Grille, nullptr);
  Grille->SelectColumnOfField("REF_ANNEE");
  ASSERT_TRUE(Painted(F));
  TRect Cellule = Grille->CellRect(Grille->Col(), Grille->Row());
  ClickAt(OnScreen(Grille, (Cellule.Left + Cellule.Right) / 2, (Cellule.Top + Cellule.Bottom) / 2));
  // The grid, or the editor over its cell, has the keyboard, on the year.
  auto DansLaCellule = [&] {
    TWinControl* Clavier = FindControl(GetFocus());
    return Clavier != nullptr && (Clavier == Grille || Clavier->Parent() == Grille) && Grille->SelectedField() != nullptr &&
           Grille->SelectedField()->FieldName() == "REF_ANNEE";
  };
  auto Ou = [&] {
    TWinControl* C = FindControl(GetFocus());
    auto* Edit = dynamic_cast<TCustomEdit*>(C);
    return (C ? C->ClassName() + " " + C->Name() : String("none")) + " '" + (Edit ? Edit->Text() : String()) + "' " +
           (Grille->SelectedField() ? Grille->SelectedField()->FieldName() : String());
  };
  {
    TBoxesAnswered Boites;
    Saisir(GetParam(), "", "19x8");
    Saisir(GetParam(), "Tab", "");
    ASSERT_TRUE(Boites.Await(1));
    EXPECT_TRUE(WaitFor("back in the year's cell", DansLaCellule)) << Ou();
    PumpPending();
    EXPECT_EQ(Boites.Texts(), std::vector<String>{Refus});
  }
  {
    TBoxesAnswered Boites;
    Saisir(GetParam(), "F8", "");
    ASSERT_TRUE(Boites.Await(1));
    EXPECT_TRUE(WaitFor("back in the year's cell", DansLaCellule)) << Ou();
    EXPECT_TRUE(ClavierSurLaFenetre());
    PumpPending();
    EXPECT_EQ(Boites.Texts(), std::vector<String>{Refus});
    EXPECT_TRUE(EnEdition());
  }
  TBoxesAnswered Question;
  Saisir(GetParam(), "F9", "");
  ASSERT_TRUE(Question.Await(1));
  EXPECT_EQ(Question.Texts()[0], "Les informations saisies seront perdues\r\nVoulez vous continuer ?");
  EXPECT_TRUE(WaitFor("the list after the cancel", [&] { return SurLaListe() && !EnEdition(); }));
  EXPECT_EQ(Question.Texts().size(), 1u);
  EXPECT_EQ(AppTest::ReadNumber("SELECT REF_ANNEE FROM T_REF_BIBLIO WHERE ZH_CODE = '073ASTERS0001'"), kAnneeDeDepart);
}

INSTANTIATE_TEST_SUITE_P(Cadences, RefusedYearTest, testing::Values(TCadence::Rapide, TCadence::AuPas, TCadence::Operateur));

// --- The rank of a row-form grid ----------------------------------------------------------------

struct TRang {
  const char* Page;
  const char* Plus;
  const char* Code;  // the code's lookup combo
  const char* Rang;  // the rank's box
  const char* Table;
  const char* Colonne;
};

const TRang kRangs[] = {
    {"2_6bis", "qvNavBtnFonctBioPlus", "qvDBlkcboFonctBio", "DBEditRang1", "T_FONCT_BIO_ZH", "FBZ_ORDRE"},
    {"2_7", "qvNavBtnActHumPlus", "qvDBLkcboActHum", "DBEditRang2", "T_ACT_HUM_ZH", "ACT_HUM_ZH_ORDRE"},
    {"2_7", "qvNavBtnActHum2Plus", "qvDBLkcboActHum2", "DBEditRang3", "T_ACT_HUM_ZH2", "ACT_HUM_ZH_ORDRE"},
    {"2_9", "qvNavBtnValSEPlus", "qvDBLkcbodmValSE", "DBEditRang4", "T_VAL_SE_ZH", "VSZ_ORDRE"},
    {"3_1", "qvNavBtnStatutFoncierPlus", "qvDBLkcboStatutFoncier", "DBEditRang5", "T_STATUT_FONC_ZH", "SFZ_ORDRE"},
    {"3_2", "qvNavBtnMesureProtPlus", "qvDBLkcboMesureProt", "DBEditRang6", "T_MES_PROT_ZH", "MEN_ORDRE"},
    {"3_3", "qvNavBtnMesureProtAquaPlus", "qvDBLkcboMesureProtAqua", "DBEditRang7", "T_MES_PROT_MA", "MMA_CODE"},
};

class RankTest : public OperatorDesktopTest, public testing::WithParamInterface<TCadence> {};

// A new row of a row-form grid, its code chosen in its list with the keys: the rank box is filled
// with the row's number; Tab from the code enters the box with its text selected, as the
// platform's edits are entered from the keyboard, so the rank typed replaces it (typing "3" stored
// 13: the caret stood after the number filled in). Validated with F8 and read back from the file.
TEST_P(RankTest, ARankTypedAfterTabReplacesTheOneFilledIn) {
  // A protection measure of the aquatic environments, for its list.
  AppTest::OpenModuleDatabase()->ExecuteScript("INSERT INTO D_MES_PROT_EN VALUES ('21', 'Arr\xEAt\xE9 de biotope', '2')");
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  for (const TRang& R : kRangs) {
    SCOPED_TRACE(R.Rang);
    Prolonger(120);
    const String Lignes = String("SELECT count(*) FROM ") + R.Table + " WHERE ZH_CODE = '073ASTERS0002'";
    ASSERT_EQ(AppTest::ReadNumber(Lignes), 0);
    Modifier("073ASTERS0002");
    Page(R.Page);
    auto* Code = Controle<TqvDBLookupCombo>(R.Code);
    auto* Rang = Controle<TCustomEdit>(R.Rang);
    ASSERT_NE(Code, nullptr);
    ASSERT_NE(Rang, nullptr);
    TDataSet* Table = Code->DataSource()->DataSet();
    DisplayClick(CentreOf(Controle<TControl>(R.Plus)));
    ASSERT_TRUE(WaitFor("the new row, the code's list open", [&] { return Table->State() == dsInsert && Code->ListVisible(); }));
    // The code chosen in its list: the rank filled in. (Keys typed ahead of the list's choice are
    // another matter, the lists'.)
    Saisir(GetParam(), "Down Return", "");
    ASSERT_TRUE(WaitFor("the code chosen, the rank filled in", [&] {
      return !Code->ListVisible() && !Code->Field()->IsNull() && !Rang->Text().empty();
    })) << "'" << Rang->Text() << "'";
    const String Rempli = Rang->Text();
    Saisir(GetParam(), "Tab", "3");
    ASSERT_TRUE(WaitFor("the rank typed in its box", [&] { return Rang->Focused() && Rang->Text() != Rempli; }))
        << "'" << Rang->Text() << "'";
    Pause(GetParam());
    TBoxesAnswered Boites;
    DisplayKeys("F8");
    ASSERT_TRUE(WaitFor("the list after the validation", [&] { return SurLaListe() && !EnEdition(); }));
    EXPECT_TRUE(Boites.Texts().empty()) << Boites.Texts()[0];
    EXPECT_EQ(AppTest::ReadNumber(Lignes), 1);
    EXPECT_EQ(AppTest::ReadNumber(String("SELECT ") + R.Colonne + " FROM " + R.Table + " WHERE ZH_CODE = '073ASTERS0002'"), 3);
    AppTest::OpenModuleDatabase()->ExecuteScript(String("DELETE FROM ") + R.Table + " WHERE ZH_CODE = '073ASTERS0002'");
  }
}

INSTANTIATE_TEST_SUITE_P(Cadences, RankTest, testing::Values(TCadence::Rapide, TCadence::AuPas));

// --- The permanence of water inlets and outlets --------------------------------------------------

struct TPermanence {
  const char* Plus;    // the "+" of the list
  const char* Tape;    // typed in the permanence's cell after the type is chosen ("": nothing)
  const char* Boite;   // the message that answers it ("": none)
  const char* Table;
  const char* Stocke;  // the permanence stored with the type "01" after F8 ("": the row is not saved)
};

const TPermanence kPermanences[] = {
    {"qvNavBtnEntEauPlus", "2", "", "T_ENT_EAU_ZH", "2"},
    {"qvNavBtnSortieEauPlus", "2", "", "T_SORTIE_EAU_ZH", "2"},
    {"qvNavBtnSortieEauPlus", "9", "Code inexistant !", "T_SORTIE_EAU_ZH", ""},
    {"qvNavBtnEntEauPlus", "", "", "T_ENT_EAU_ZH", ""},
    {"qvNavBtnSortieEauPlus", "", "", "T_SORTIE_EAU_ZH", ""},
};

// A new inlet or outlet, its type chosen from its list with the keys: a permanence typed in its
// cell is taken as in the other lookup cells, and a code that no permanence holds is refused
// with a message; a permanence never chosen keeps the record from being saved, as an empty code
// does, naming the list (the exchange files carry no inlet or outlet without it).
TEST_F(OperatorDesktopTest, ThePermanenceOfAnInletOrOutletIsTypedOrTheSaveIsRefused) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  for (const TPermanence& P : kPermanences) {
    SCOPED_TRACE(String(P.Plus) + " '" + P.Tape + "'");
    const String Compte = String("SELECT count(*) FROM ") + P.Table + " WHERE ZH_CODE = '073ASTERS0001'";
    const double Avant = AppTest::ReadNumber(Compte);
    Modifier("073ASTERS0001");
    Page("2_3");
    auto* Plus = Controle<TControl>(P.Plus);
    ASSERT_NE(Plus, nullptr);
    ClickControl(Plus);
    auto* Type = dynamic_cast<TqvDBLookupCombo*>(FindControl(GetFocus()));
    ASSERT_TRUE(WaitFor("the type's list dropped", [&] {
      Type = dynamic_cast<TqvDBLookupCombo*>(FindControl(GetFocus()));
      return Type != nullptr && Type->IsDroppedDown();
    }));
    auto* Grille = dynamic_cast<TqvDBGrid*>(Type->Parent());
    ASSERT_NE(Grille, nullptr);
    TDataSet* Lignes = Grille->DataSource()->DataSet();
    // The first type of the list, then the permanence's cell.
    DisplayKeys("Down Return");
    ASSERT_TRUE(WaitFor("the type chosen", [&] { return Lignes->FieldByName("TYPE_ES_CODE")->AsString() == "01"; }));
    DisplayKeys("Tab Tab");
    ASSERT_TRUE(WaitFor("the permanence's cell", [&] {
      return Grille->SelectedField() != nullptr && Grille->SelectedField()->FieldName() == "RES_CODE";
    }));
    if (*P.Tape != 0) {
      TBoxesAnswered Boites;
      DisplayType(P.Tape);
      // Tab once the code shows in the cell, as the operator reads it before going on.
      ASSERT_TRUE(WaitFor("the code typed in the cell", [&] {
        auto* Edit = dynamic_cast<TCustomEdit*>(FindControl(GetFocus()));
        return Edit != nullptr && Edit->Text() == P.Tape;
      }));
      DisplayKeys("Tab");
      ASSERT_TRUE(WaitFor("the permanence's cell left", [&] {
        return Grille->SelectedField() != nullptr && Grille->SelectedField()->FieldName() != "RES_CODE";
      }));
      if (*P.Boite != 0) {
        ASSERT_TRUE(Boites.Await(1));
        EXPECT_EQ(Boites.Texts()[0], P.Boite);
        EXPECT_TRUE(Lignes->FieldByName("RES_CODE")->IsNull()) << Lignes->FieldByName("RES_CODE")->AsString();
      } else {
        EXPECT_TRUE(WaitFor("the permanence taken", [&] { return Lignes->FieldByName("RES_CODE")->AsString() == P.Tape; }))
            << "'" << Lignes->FieldByName("RES_CODE")->AsString() << "'";
        PumpPending();
        EXPECT_TRUE(Boites.Texts().empty()) << Boites.Texts()[0];
      }
    }
    auto Boites = std::make_unique<TBoxesAnswered>();
    DisplayKeys("F8");
    if (*P.Stocke != 0) {
      ASSERT_TRUE(WaitFor("the list after the validation", [&] { return SurLaListe() && !EnEdition(); }));
      EXPECT_TRUE(Boites->Texts().empty());
      EXPECT_EQ(AppTest::ReadNumber(Compte), Avant + 1);
      EXPECT_EQ(AppTest::ReadNumber(String("SELECT count(*) FROM ") + P.Table +
                                    " WHERE ZH_CODE = '073ASTERS0001' AND TYPE_ES_CODE = '01' AND RES_CODE = '" + P.Stocke + "'"),
                1);
      AppTest::OpenModuleDatabase()->ExecuteScript(String("DELETE FROM ") + P.Table +
                                                   " WHERE ZH_CODE = '073ASTERS0001' AND RES_CODE = '" + P.Stocke + "'");
      continue;
    }
    ASSERT_TRUE(Boites->Await(1));
    const String Liste = String(P.Table) == "T_ENT_EAU_ZH" ? "Entrée(s)"_a : "Sortie(s)";
    EXPECT_EQ(Boites->Texts()[0], "La fiche n'a pas été enregistrée.\r\nLa liste "_a + String("\xAB\xA0") + Liste +
                                     "\xA0\xBB contient une ligne sans permanence : choisissez-en une ou supprimez la ligne.");
    EXPECT_TRUE(EnEdition());
    EXPECT_EQ(AppTest::ReadNumber(Compte), Avant);
    Boites.reset();
    TBoxesAnswered Question;
    DisplayKeys("F9");
    ASSERT_TRUE(Question.Await(1));
    ASSERT_TRUE(WaitFor("the list after the cancel", [&] { return SurLaListe() && !EnEdition(); }));
    EXPECT_EQ(AppTest::ReadNumber(Compte), Avant);
  }
}

// A code typed in a cell of an inlet or outlet that the record holds, the Tab typed at once after
// it, as an operator types ahead: the first key of the cell starts the row's edit, which enters the
// grid's column again, whose handler lets messages run; the Tab ran there, before the key had put
// its character in the cell, and the code was lost.
struct TCodeTapeDAvance {
  const char* Nom;
  const char* Grille;
  const char* Champ;
  const char* Tape;  // a code the row does not hold, that makes no row like another
};

void PrintTo(const TCodeTapeDAvance& C, std::ostream* Os) { *Os << C.Nom; }

class WaterCellTypeAheadTest : public OperatorDesktopTest, public testing::WithParamInterface<TCodeTapeDAvance> {};

TEST_P(WaterCellTypeAheadTest, TheCodeTypedWithTheTabRightAfterItIsKept) {
  const TCodeTapeDAvance& C = GetParam();
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Modifier("073ASTERS0001");
  Page("2_3");
  auto* Grille = Controle<TqvDBGrid>(C.Grille);
  ASSERT_NE(Grille, nullptr);
  TDataSet* Lignes = Grille->DataSource()->DataSet();
  Lignes->First();
  const String Avant = Lignes->FieldByName(C.Champ)->AsString();
  ASSERT_NE(Avant, C.Tape);
  int Colonne = -1;
  for (int i = 0; i < Grille->GetFieldCount(); ++i)
    if (Grille->GetFields(i)->FieldName() == C.Champ) Colonne = i;
  ASSERT_GE(Colonne, 0);
  TRect Cellule = Grille->CellRect(Colonne + Grille->IndicatorOffset(), Grille->TitleRowCount());
  ClickAt(OnScreen(Grille, (Cellule.Left + Cellule.Right) / 2, (Cellule.Top + Cellule.Bottom) / 2));
  ASSERT_TRUE(WaitFor("the cell", [&] {
    HWND Focus = GetFocus();
    return (Focus == Grille->Handle() || IsChild(Grille->Handle(), Focus)) && Grille->SelectedField() != nullptr &&
           Grille->SelectedField()->FieldName() == C.Champ;
  }));
  PumpPending();
  {
    TBoxesAnswered Boites;
    std::string Touches;
    for (const char* Car = C.Tape; *Car != 0; ++Car) Touches += std::string(1, *Car) + " ";
    DisplayKeys(Touches + "Tab");
    ASSERT_TRUE(WaitFor("the cell left", [&] {
      return Grille->SelectedField() != nullptr && Grille->SelectedField()->FieldName() != C.Champ;
    }));
    EXPECT_TRUE(WaitFor("the code typed taken", [&] { return Lignes->FieldByName(C.Champ)->AsString() == C.Tape; }))
        << "'" << Lignes->FieldByName(C.Champ)->AsString() << "'";
    PumpPending();
    EXPECT_TRUE(Boites.Texts().empty()) << Boites.Texts()[0];
    EXPECT_EQ(Grille->SelectedIndex(), Colonne + 1) << "one Tab, one cell further";
  }
  TBoxesAnswered Question;
  DisplayKeys("F9");
  ASSERT_TRUE(Question.Await(1));
  EXPECT_EQ(Question.Texts()[0], MsgPerteSaisie);
  ASSERT_TRUE(WaitFor("the list after the cancel", [&] { return SurLaListe() && !EnEdition(); }));
}

const TCodeTapeDAvance kCodesTapesDAvance[] = {
    {"InletPermanence", "qvDBGrdEntEau", "RES_CODE", "0"},
    {"InletType", "qvDBGrdEntEau", "TYPE_ES_CODE", "02"},
    {"OutletPermanence", "qvDBGrdSortieEau", "RES_CODE", "1"},
};
INSTANTIATE_TEST_SUITE_P(Cells, WaterCellTypeAheadTest, testing::ValuesIn(kCodesTapesDAvance),
                         [](const testing::TestParamInfo<TCodeTapeDAvance>& Info) { return std::string(Info.param.Nom); });

// --- The RTF export's save dialog -----------------------------------------------------------------

// The folder the shown file dialog is in (empty when none shows).
String DossierDuDialogue() {
  HWND Dialogue = ShownDialog();
  if (Dialogue == nullptr) return String();
  char Dossier[MAX_PATH] = "";
  if (SendMessageA(Dialogue, CDM_GETFOLDERPATH, MAX_PATH, LPARAM(Dossier)) <= 0) return String();
  return ExcludeTrailingPathDelimiter(Dossier);
}

// The detailed sheet's RTF export asks where to write in the operator's documents folder the
// first time, then in the folder of the last file chosen in the run (not in the program's folder).
TEST_F(OperatorDesktopTest, TheRtfExportAsksInTheDocumentsThenInTheLastFolderChosen) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  char Documents[MAX_PATH] = "";
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, Documents), S_OK);
  const String Choisi = AppTest::ProgramFolder() + "export-rtf";
  ForceDirectories(Choisi);
  DeleteFile(Choisi + "\\fiche.rtf");
  for (const String& Attendu : {String(Documents), Choisi}) {
    SCOPED_TRACE(Attendu);
    String Vu;
    bool Repondu = false;
    LaterWhen(
        [] {
          HWND Dialogue = ShownDialog();
          return Dialogue != nullptr && DisplayWindowOf(Dialogue) != 0 &&
                 ManagerActiveWindow() == DisplayWindowOf(Dialogue) && !DossierDuDialogue().empty();
        },
        [&] {
          Vu = DossierDuDialogue();
          Repondu = true;
          // The file named whole in the name's box, as the operator types it.
          DisplayType(std::string(Choisi + "\\fiche.rtf"));
          DisplayKeys("Return");
        },
        "the file dialog active for the window manager, its folder shown");
    ASSERT_TRUE(frmMainForm->actEnregistrerSous->Execute());
    ASSERT_TRUE(Repondu);
    EXPECT_TRUE(SameText(Vu, ExcludeTrailingPathDelimiter(Attendu))) << Vu;
    EXPECT_TRUE(FileExists(Choisi + "\\fiche.rtf"));
    EXPECT_TRUE(ClavierSurLaFenetre());
  }
}

// --- The commune picker --------------------------------------------------------------------------

// After the commune picker's Ok, the commune added, Validation and Annulation answer the mouse:
// a click on Annulation asks whether to lose the edits.
TEST_F(OperatorDesktopTest, AfterTheCommunePickerTheEditButtonsAnswer) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Modifier("073ASTERS0002");
  auto* Grille = Controle<TqvDBGrid>("qvDBGrdCommune");
  ASSERT_NE(Grille, nullptr);
  // The region cell clicked twice, as the operator opens the picker.
  TRect Cellule = Grille->CellRect(1, 1);
  TPoint Region = OnScreen(Grille, Cellule.Left + 3, (Cellule.Top + Cellule.Bottom) / 2);
  bool Choisi = false;
  LaterWhen(
      [] {
        return FormExiste(frmRechercheCommune) && frmRechercheCommune->Visible() &&
               ManagerActiveWindow() == DisplayWindowOf(frmRechercheCommune->Handle());
      },
      [&] {
        TfrmRechercheCommune* Picker = frmRechercheCommune;
        ClickControl(Picker->OxLkeCommune);
        DisplayType("Aix-les-Bains");
        if (WaitFor("the commune typed", [&] { return Picker->OxLkeCommune->Text() == "Aix-les-Bains"; })) {
          Choisi = true;
          ClickControl(Picker->bbtnOk);
        }
      },
      "the commune picker active for the window manager");
  ClickAt(Region);
  ClickAt(Region);
  ASSERT_TRUE(WaitFor("the picker chosen and closed", [&] { return Choisi && !FormExiste(frmRechercheCommune); }));
  EXPECT_EQ(dmVelbor->qCommune->FieldByName("COM_CODE")->AsString(), "73008");
  ASSERT_TRUE(Painted(F));
  EXPECT_TRUE(ClavierSurLaFenetre());
  EXPECT_TRUE(F->bbtnValidation->Visible());
  EXPECT_TRUE(F->bbtnValidation->Enabled());
  EXPECT_TRUE(F->bbtnAnnulation->Enabled());
  TBoxesAnswered Boites;
  ClickControl(F->bbtnAnnulation);
  ASSERT_TRUE(Boites.Await(1));
  EXPECT_EQ(Boites.Texts()[0], "Les informations saisies seront perdues\r\nVoulez vous continuer ?");
  EXPECT_TRUE(WaitFor("the list after the cancel", [&] { return SurLaListe() && !EnEdition(); }));
  EXPECT_EQ(AppTest::ReadNumber("select count(*) from T_COMMUNE_ZH where ZH_CODE = '073ASTERS0002'"), 1);
}

// --- The dialogs above the main window -----------------------------------------------------------

struct TDialogueModal {
  const char* Nom;  // the name of its screenshot
  // The record edited first (nullptr: none, the list shown).
  const char* Fiche;
  // Opens the dialog as the operator does; returns once it is closed.
  void (*Ouvrir)(TfrmZoneHumide* F);
  // The dialog, once it exists.
  TCustomForm* (*Dialogue)();
};

void CliquerDeuxFoisLaRegion(TfrmZoneHumide* F) {
  auto* Grille = dynamic_cast<TqvDBGrid*>(F->FindComponent("qvDBGrdCommune"));
  ASSERT_NE(Grille, nullptr);
  TRect Cellule = Grille->CellRect(1, 1);
  TPoint Region = OnScreen(Grille, Cellule.Left + 3, (Cellule.Top + Cellule.Bottom) / 2);
  ClickAt(Region);
  ClickAt(Region);
}

// A button of the side bar clicked, its group opened first, as the operator does.
void CliquerBoutonDeLaBarre(TfrmZoneHumide* F, TOxCustomLookOutButton* Bouton) {
  auto* Groupe = dynamic_cast<TOxLookOutPage*>(Bouton->Parent());
  ASSERT_NE(Groupe, nullptr);
  if (F->OxLookOut->GetActivePage() != Groupe) ClickAt(OnScreen(Groupe, Groupe->Width() / 2, 9));
  ASSERT_TRUE(WaitFor("the group opened", [&] { return F->OxLookOut->GetActivePage() == Groupe; }));
  ClickControl(Bouton);
}

// "Création" and the search dialog have a single border, "Personnalisation" and the commune picker
// a dialog's frame.
const TDialogueModal kDialogues[] = {
    {"creation", nullptr, [](TfrmZoneHumide* F) { CliquerBoutonDeLaBarre(F, F->OxExBtnCreation); },
     [] { return FormExiste(frmCreation) ? static_cast<TCustomForm*>(frmCreation) : nullptr; }},
    {"recherche", nullptr, [](TfrmZoneHumide* F) { CliquerBoutonDeLaBarre(F, F->OxExpressButton10); },
     [] { return FormExiste(frmRechFicheConsult) ? static_cast<TCustomForm*>(frmRechFicheConsult) : nullptr; }},
    {"personnalisation", nullptr, [](TfrmZoneHumide*) { frmMainForm->actPersonnalisation->Execute(); },
     [] { return FormExiste(frmPersonnalisation) ? static_cast<TCustomForm*>(frmPersonnalisation) : nullptr; }},
    {"commune", "073ASTERS0002", &CliquerDeuxFoisLaRegion,
     [] { return FormExiste(frmRechercheCommune) ? static_cast<TCustomForm*>(frmRechercheCommune) : nullptr; }},
};

// Runs Agir with the dialog once the program has shown, activated and painted it; looked for from
// inside the modal loop that shows it, until the waits' limit.
void QuandOuvert(TCustomForm* (*Dialogue)(), std::function<void(TCustomForm*)> Agir) {
  LaterWhen(
      [Dialogue] {
        TCustomForm* Ouvert = Dialogue();
        return Ouvert != nullptr && Ouvert->Visible() && GetActiveWindow() == Ouvert->Handle() && Painted(Ouvert);
      },
      [Dialogue, Agir] { Agir(Dialogue()); }, "the dialog shown, active and painted");
}

// Opens the dialog as the operator does and runs Agir with it once it
// shows; returns once the dialog is closed.
testing::AssertionResult OuvrirPuis(TfrmZoneHumide* F, const TDialogueModal& D, std::function<void(TCustomForm*)> Agir) {
  bool Vu = false;
  QuandOuvert(D.Dialogue, [&](TCustomForm* Dialogue) {
    Vu = true;
    Agir(Dialogue);
  });
  D.Ouvrir(F);
  return WaitFor("the dialog shown and closed", [&] { return Vu && D.Dialogue() == nullptr; });
}

// Each dialog is the window manager's active window as it opens, without a click: "Création" and
// the search dialog, of a single border, opened with the main window still active for the window
// manager (its title bar coloured so, theirs not), while the keys typed went to them unseen.
// Closed, each gives the keyboard back to the main window.
TEST_F(OperatorDesktopTest, EachDialogIsTheActiveWindowAsItOpens) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  for (const TDialogueModal& D : kDialogues) {
    SCOPED_TRACE(D.Nom);
    if (D.Fiche != nullptr) Modifier(D.Fiche);
    ASSERT_TRUE(OuvrirPuis(F, D, [&](TCustomForm* Dialogue) {
      EXPECT_TRUE(ManagerActivates(Dialogue->Handle()));
      SaveScreenshotOf(TWindowDC(nullptr), 0, 0, Screen->Width(), Screen->Height(), String("ouvert-") + D.Nom);
      Dialogue->Close();
    }));
    EXPECT_TRUE(ClavierSurLaFenetre());
  }
}

// A department of two digits, Ok pressed at the keyboard in "Création": the message box that
// refuses it is the active window as it opens, and "Création" again once it is closed with Return,
// its department still there to correct.
TEST_F(OperatorDesktopTest, TheRefusalOfADepartmentIsActiveThenCreationAgain) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  EXPECT_TRUE(OuvrirPuis(F, kDialogues[0], [&](TCustomForm* Dialogue) {
    auto* Creation = static_cast<TfrmCreation*>(Dialogue);
    EXPECT_TRUE(ManagerActivates(Creation->Handle()));
    Creation->eDep->SetText("45");
    TBoxesAnswered Boites;
    DisplayKeys("Return");
    const testing::AssertionResult Refus = Boites.Await(1);
    EXPECT_TRUE(Refus);
    if (Refus) {
      EXPECT_EQ(Boites.Texts()[0], "Le département doit avoir 3 chiffres"_a);
      EXPECT_TRUE(ManagerActivates(Creation->Handle()));
      EXPECT_EQ(Creation->eDep->Text(), "45");
    }
    Creation->Close();
  }));
  EXPECT_TRUE(ClavierSurLaFenetre());
}

// F9 in edit mode, with Return typed just before the question "Les informations saisies seront
// perdues" shows (as its box is made) that reaches the program only once the question shows, beside
// busy loops on every processor of the program: a key still on its way from the display when the
// box dropped the keys queued (here the display holds it). Typed before the question showed, the
// Return does not answer it (it took its "Oui" unread, and the edits went): the question waits,
// and "n" typed once it shows keeps the record in edit mode.
TEST_F(OperatorDesktopTest, AKeyTypedJustBeforeTheQuestionShowsDoesNotAnswerIt) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Modifier("073ASTERS0001");
  ASSERT_TRUE(EnEdition());
  TBouclesOccupees Boucles(TBusyLoops::ProgramProcessors());
  TTouchesPrises Prises;
  std::optional<TClavierRetenu> Clavier;
  TALaCreation Frappe("#32770", [&] {
    Clavier.emplace();
    DisplayKeys("Return");
  });
  String Texte;
  bool Attendue = false;
  int Avant = 0;
  // Once the window manager has made the question active and F9 has been taken whole, the display
  // hands the Return on; once it is taken, the question is still there to be answered.
  LaterWhen(
      [&] {
        HWND Question = ShownDialog();
        return Frappe.Fait() && Question != nullptr && DisplayWindowOf(Question) != 0 &&
               ManagerActiveWindow() == DisplayWindowOf(Question) && HIWORD(GetQueueStatus(QS_KEY)) == 0;
      },
      [&] {
        char Text[1024] = "";
        GetDlgItemTextA(ShownDialog(), 0xFFFF, Text, sizeof(Text));
        Texte = Text;
        EXPECT_TRUE(Clavier.has_value() && Clavier->Retenu()) << "the display did not hold the keyboard";
        Avant = TTouchesPrises::Prises;
        if (Clavier.has_value()) Clavier->Rendre();
        LaterWhen([&] { return TTouchesPrises::Prises > Avant && (ShownDialog() == nullptr || ReadableDialog() != nullptr); },
                  [&] {
                    Attendue = ShownDialog() != nullptr;
                    if (Attendue) DisplayKeys("n");
                  },
                  "the Return taken");
      },
      "the question active for the window manager");
  DisplayKeys("F9");
  ASSERT_TRUE(WaitFor("the question answered", [&] { return Frappe.Fait() && Avant > 0 && ShownDialog() == nullptr; }));
  EXPECT_EQ(Texte, MsgPerteSaisie);
  EXPECT_TRUE(Attendue) << "the Return typed before the question showed answered it";
  EXPECT_TRUE(EnEdition()) << "the edits were dropped";
  if (EnEdition()) {
    // The operator types once the window manager has given the window the keyboard back.
    ASSERT_TRUE(ClavierSurLaFenetre());
    TBoxesAnswered Oui;
    DisplayKeys("F9");
    ASSERT_TRUE(Oui.Await(1));
  }
}

// Once the program has shown, activated and painted the dialog, the operator clicks the main window
// beside it through the display server: the dialog stays above the main window, the window manager
// gives it the keyboard and the keys typed reach it; then it is closed.
void CliquerACoteDe(TCustomForm* Dialogue, const TDialogueModal& D) {
  const HWND Fenetre = Dialogue->Handle();
  RECT Cadre;
  GetWindowRect(Fenetre, &Cadre);
  const TPoint ACote =
      frmMainForm->ClientToScreen(TPoint(frmMainForm->ClientWidth() / 8, frmMainForm->ClientHeight() * 7 / 8));
  EXPECT_FALSE(PtInRect(&Cadre, POINT{ACote.X, ACote.Y})) << "the point clicked is on the dialog";
  EXPECT_TRUE(DisplayClickOnDisabled(frmMainForm, ACote));
  EXPECT_TRUE(ManagerStacksAbove(Fenetre, frmMainForm->Handle()));
  const unsigned long Propre = DisplayWindowOf(Fenetre);
  EXPECT_TRUE(WaitFor("the dialog active for the window manager, with the keyboard",
                      [Propre] { return ManagerActiveWindow() == Propre && DisplayFocusWindow() == Propre; }));
  EXPECT_TRUE(Painted(Dialogue));
  SaveScreenshotOf(TWindowDC(nullptr), 0, 0, Screen->Width(), Screen->Height(), String("clic-a-cote-") + D.Nom);
  DisplayType("zz");
  EXPECT_TRUE(WaitFor("the typed text in the dialog's focused edit", [Fenetre] {
    char Texte[64] = "";
    HWND Focus = GetFocus();
    GetWindowTextA(Focus, Texte, sizeof(Texte));
    return Focus != nullptr && GetAncestor(Focus, GA_ROOT) == Fenetre && std::strstr(Texte, "zz") != nullptr;
  }));
  EXPECT_TRUE(ManagerStacksAbove(Fenetre, frmMainForm->Handle()));
  Dialogue->Close();
}

// A click on the main window beside a dialog, through the display server, leaves the dialog above
// it, and the keys typed next go to the dialog: it went under the maximised main window for good,
// which then showed grey and ignored clicks, while the keys acted on the hidden dialog. Closed,
// the dialog gives the keyboard back to the main window.
TEST_F(OperatorDesktopTest, AClickBesideADialogLeavesItAboveTheMainWindow) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  for (const TDialogueModal& D : kDialogues) {
    SCOPED_TRACE(D.Nom);
    if (D.Fiche != nullptr) Modifier(D.Fiche);
    ASSERT_TRUE(OuvrirPuis(F, D, [&](TCustomForm* Dialogue) { CliquerACoteDe(Dialogue, D); }));
    EXPECT_TRUE(ClavierSurLaFenetre());
  }
}

// --- Handlers that let messages run -------------------------------------------------------------

// Waits, letting no message run, until a message of one of the kinds in Flags (QS_KEY, QS_TIMER)
// stands in the thread's queue; false at the deadline.
bool AwaitQueued(UINT Flags) {
  DWORD Start = GetTickCount();
  while ((LOWORD(GetQueueStatus(Flags)) & Flags) == 0) {
    if (GetTickCount() - Start >= DWORD(kWaitLimit)) return false;
    Sleep(5);
  }
  return true;
}

// A handler watched for runs inside itself: its event is wrapped, and a run entered while another
// is under way posts a piece of work; when that nested run lets the pending messages run, the work
// runs while both runs are on the stack, and counts. Given a key, the first run has it typed ahead
// (through the system's input) before it starts, as an operator types on a busy machine (or the
// first run where When holds).
template <class TSender>
class TRunInsideItself {
  using THandler = TEvent<void(TSender*)>;

 public:
  TRunInsideItself(THandler& Event, WORD KeyAhead = 0, std::function<bool()> When = nullptr)
      : FState(std::make_shared<TState>()), FEvent(Event), FSaved(Event) {
    FState->Handler = Event;
    FState->KeyAhead = KeyAhead;
    FState->When = std::move(When);
    FWrapper.State = FState;
    Event = THandler(&FWrapper, &TWrapper::Run);
  }
  ~TRunInsideItself() { FEvent = FSaved; }
  int Runs() const { return FState->Runs; }
  // Messages handled by a run started inside another run.
  int NestedWork() const { return FState->NestedWork; }

 private:
  struct TState {
    THandler Handler;
    WORD KeyAhead = 0;
    std::function<bool()> When;  // the run that has the key typed ahead (null: the first)
    int Depth = 0;
    int Runs = 0;
    int NestedWork = 0;
  };
  struct TWrapper : TObject {
    std::shared_ptr<TState> State;
    void Run(TSender* Sender) {
      std::shared_ptr<TState> S = State;
      ++S->Runs;
      ++S->Depth;
      if (S->Depth >= 2) {
        Later([S] {
          if (S->Depth >= 2) ++S->NestedWork;
        });
      } else if (S->KeyAhead != 0 && (!S->When || S->When())) {
        WORD Key = S->KeyAhead;
        S->KeyAhead = 0;
        SendKey(Key, false);
        SendKey(Key, true);
        // The key in the queue before the handler lets messages run (a key that never came fails
        // the test's later checks).
        AwaitQueued(QS_KEY);
      }
      struct TLeave {
        TState* S;
        ~TLeave() { --S->Depth; }
      } Leave{S.get()};
      if (S->Handler) S->Handler(Sender);
    }
  };
  std::shared_ptr<TState> FState;
  TWrapper FWrapper;
  THandler& FEvent;
  THandler FSaved;
};

// --- Checks that move the focus inside a field's write ------------------------------------------

// A reference the wetland has already, typed again: the title, Tab, the author, Tab. The check
// of the pair moves the focus to the title's cell and back, which wrote the author's cell again
// inside its own write, and the check ran inside itself until the stack ran out. The notice shows
// once, the program goes on and the row stays as typed.
TEST_F(OperatorDesktopTest, AReferenceLikeAnExistingOneIsNoticedOnce) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Modifier("073ASTERS0001");
  Page("1_3");
  auto* Grille = Controle<TqvDBGrid>("qvDBGrdRefBiblio");
  ASSERT_NE(Grille, nullptr);
  TDataSet* Biblio = dmVelbor->qRefBiblio;
  ClickControl(Controle<TControl>("qvNavBtnRefBiblioPlus"));
  ASSERT_TRUE(WaitFor("the new row", [&] { return Biblio->State() == dsInsert; }));
  auto Tape = [&](const String& Texte) {
    DisplayType(Texte);
    return WaitFor("the text typed in the cell", [&] {
      return Grille->InplaceEditor() != nullptr && Grille->InplaceEditor()->Text() == Texte;
    });
  };
  ASSERT_TRUE(Tape("Les marais du Bourget"));
  DisplayKeys("Tab");
  ASSERT_TRUE(WaitFor("the author's cell", [&] { return Grille->SelectedField() == Biblio->FieldByName("REF_AUTEUR"); }));
  ASSERT_TRUE(Tape("Martin J."));
  TRunInsideItself<TField> Controle(Biblio->FieldByName("REF_AUTEUR")->OnChange);
  TNoticeWatch Notice;
  DisplayKeys("Tab");
  ASSERT_TRUE(Notice.Shown());
  EXPECT_EQ(frmAttention->Label1->Caption(), "Information déjà existante !"_a);
  ASSERT_TRUE(Notice.Closed());
  EXPECT_EQ(Notice.Shows(), 1);
  EXPECT_EQ(Controle.Runs(), 1);
  EXPECT_TRUE(ClavierSurLaFenetre());
  EXPECT_EQ(Biblio->State(), dsInsert);
  EXPECT_EQ(Biblio->FieldByName("REF_TITRE")->AsString(), "Les marais du Bourget");
  EXPECT_EQ(Biblio->FieldByName("REF_AUTEUR")->AsString(), "Martin J.");
  EXPECT_TRUE(F->bbtnValidation->Visible());
}

// A map sheet the wetland has already, typed in the code's list and chosen with Return: the
// check empties the code and moves the focus to the scale and back, each of which changed the code
// again inside its change. The notice shows once and the code is empty.
TEST_F(OperatorDesktopTest, AMapSheetLikeAnExistingOneIsNoticedOnce) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Modifier("073ASTERS0001");
  Page("6_1");
  auto* Combo = Controle<TqvDBLookupCombo>("qvDBLkCboIGN");
  ASSERT_NE(Combo, nullptr);
  TDataSet* Cartes = dmVelbor->qIGN;
  ASSERT_TRUE(CodeTapeSurNouvelleLigne("qvNavBtnIGNPlus", Combo, Cartes, "3332O"));
  TRunInsideItself<TField> Controle(Cartes->FieldByName("CARTE_IGN_CODE")->OnChange);
  TNoticeWatch Notice;
  DisplayKeys("Return");
  ASSERT_TRUE(Notice.Shown());
  EXPECT_EQ(frmAttention->Label1->Caption(), "Information déjà existante !"_a);
  EXPECT_EQ(Notice.Shows(), 1);
  EXPECT_TRUE(Cartes->FieldByName("CARTE_IGN_CODE")->IsNull());
  EXPECT_EQ(Controle.NestedWork(), 0);
  ASSERT_TRUE(Notice.Closed());
  EXPECT_EQ(Notice.Shows(), 1);
  EXPECT_TRUE(ClavierSurLaFenetre());
}

// The nature of an inventory row chosen in its list, where the wetland has a row of that nature
// whose code was left empty: the nature's check asks its question in a message box, moves the
// focus and drops the lists down, all inside the nature's change. The question is asked once.
class OperatorDesktopInventoryTest : public OperatorDesktopTest {
 protected:
  void SetUp() override {
    OperatorDesktopTest::SetUp();
    AppTest::OpenModuleDatabase()->ExecuteScript(
        "INSERT INTO T_INVENTAIRE VALUES ('073ASTERS0001', NULL, '3', '', 'Sans code', 'Partielle')");
  }
};

TEST_F(OperatorDesktopInventoryTest, ANatureLikeAnExistingRowIsAskedOnce) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Modifier("073ASTERS0001");
  Page("2_4");
  auto* Nature = Controle<TqvDBComboBox>("qvDBCboType");
  ASSERT_NE(Nature, nullptr);
  TDataSet* Inventaires = dmVelbor->qInventaire;
  ClickControl(Controle<TControl>("qvNavBtnInventairePlus"));
  ASSERT_TRUE(WaitFor("the new row, the nature's list open", [&] {
    return Inventaires->State() == dsInsert && Nature->ListVisible();
  }));
  TBoxesAnswered Boites;
  TRunInsideItself<TField> Controle(Inventaires->FieldByName("INV_TYPE")->OnChange);
  // "ZICO", the third nature of the list, chosen and left with Tab.
  DisplayKeys("Down");
  ASSERT_TRUE(WaitFor("the first nature shown", [&] { return !Nature->Text().empty(); }));
  DisplayKeys("Down Down Return Tab");
  ASSERT_TRUE(Boites.Await(1));
  EXPECT_EQ(Boites.Texts()[0], "Information déjà existante !"_a);
  PumpPending();
  ASSERT_TRUE(WaitFor("the nature written", [&] { return Inventaires->FieldByName("INV_TYPE")->AsString() == "3"; }));
  PumpFor(500);  // from the nature written: no second question comes
  EXPECT_EQ(Boites.Texts().size(), 1u);
  EXPECT_EQ(Controle.NestedWork(), 0);
  EXPECT_TRUE(ClavierSurLaFenetre());
}

// --- The code's list after the notice --------------------------------------------------------------

// Whether a list of the record window's lookup combos shows on the screen.
bool UneListeVisible(TfrmZoneHumide* Fiche) {
  for (int i = 0; i < Fiche->ComponentCount(); ++i) {
    auto* Combo = dynamic_cast<TqvDBCustomLookupCombo*>(Fiche->Components(i));
    if (Combo != nullptr && Combo->List() != nullptr && Combo->List()->HandleAllocated() &&
        IsWindowVisible(Combo->List()->Handle()))
      return true;
  }
  return false;
}

// A Corine code the wetland has already, typed in the code's list and chosen with Return: after
// Ok on the notice the code's list drops down again for another code. It stayed on the screen
// over every page, whatever the operator did: Escape closes it, and a change of page leaves no
// list on the screen.
TEST_F(OperatorDesktopTest, TheCodesListAfterTheNoticeClosesWithEscapeAndWithItsPage) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  for (const char* Sortie : {"Escape", "page"}) {
    SCOPED_TRACE(Sortie);
    Modifier("073ASTERS0001");
    Page("2_2");
    auto* Combo = Controle<TqvDBLookupCombo>("qvDBLkCboCorine");
    ASSERT_NE(Combo, nullptr);
    TDataSet* Corine = dmVelbor->qCorineBio;
    ASSERT_TRUE(CodeTapeSurNouvelleLigne("qvNavBtnCorineBioPlus", Combo, Corine, "22.1"));
    TNoticeWatch Notice;
    DisplayKeys("Return");
    ASSERT_TRUE(Notice.Shown());
    ASSERT_TRUE(Notice.Closed());
    ASSERT_TRUE(WaitFor("the code's list open again", [&] { return UneListeVisible(F); }));
    ASSERT_TRUE(ClavierSurLaFenetre());
    if (String(Sortie) == "Escape") {
      DisplayKeys("Escape");
      EXPECT_TRUE(WaitFor("the list closed", [&] { return !UneListeVisible(F); }));
    } else {
      Page("2_1");
      EXPECT_TRUE(WaitFor("no list on the screen", [&] { return !UneListeVisible(F); }));
    }
    PumpPending();
    EXPECT_FALSE(UneListeVisible(F));
    // The edits dropped, for the next case.
    TBoxesAnswered Boites;
    DisplayKeys("F9");
    ASSERT_TRUE(WaitFor("the list after the cancel", [&] { return SurLaListe() && !EnEdition(); }));
    EXPECT_FALSE(UneListeVisible(F));
  }
}

// --- Checks under keys typed ahead ----------------------------------------------------------------

// Each sequence below is typed twice, once slowly (each key waited for before the next) and once
// typed ahead (every key sent before the program handles the first), and both must end the same
// way: each key where it would have gone typed slowly, each written code checked. A window the
// sequence opens takes no key typed before it showed: typed ahead, the keys meant for it are typed
// once it shows, as the operator reads it before answering.

// One step of the operator's typing: keys in xdotool's names, or a text, what shows it taken, and
// whether it opens a window that the next steps answer.
struct TFrappe {
  std::string Touches;
  bool Texte;
  const char* Attendu;
  std::function<bool()> Pris;
  bool OuvreUneFenetre = false;
};

TFrappe Touches(std::string Keys, const char* Attendu, std::function<bool()> Pris) {
  return TFrappe{std::move(Keys), false, Attendu, std::move(Pris)};
}

TFrappe Texte(std::string Text, const char* Attendu, std::function<bool()> Pris) {
  return TFrappe{std::move(Text), true, Attendu, std::move(Pris)};
}

// Keys that open a window (the notice) which the steps after them answer.
TFrappe Fenetre(std::string Keys, const char* Attendu, std::function<bool()> Pris) {
  TFrappe Frappe = Touches(std::move(Keys), Attendu, std::move(Pris));
  Frappe.OuvreUneFenetre = true;
  return Frappe;
}



class TypeAheadTest : public OperatorDesktopTest, public testing::WithParamInterface<TAllure> {
 protected:
  // The record of Code edited, on the page of Suffixe.
  void Ouvrir(const String& Code, const String& Suffixe) {
    ASSERT_NO_FATAL_FAILURE(Demarrer());
    ASSERT_FALSE(HasFatalFailure());
    Modifier(Code);
    ASSERT_FALSE(HasFatalFailure());
    Page(Suffixe);
  }
  // The steps typed at the test's pace: slowly, each awaited; typed ahead, all sent, then the
  // last one's condition awaited, each window a step opens awaited before the steps that answer it.
  testing::AssertionResult Taper(const std::vector<TFrappe>& Frappes) {
    for (const TFrappe& F : Frappes) {
      if (F.Texte) DisplayType(F.Touches);
      else DisplayKeys(F.Touches);
      if (GetParam() == TAllure::AuPas || F.OuvreUneFenetre) {
        testing::AssertionResult Pris = WaitFor(F.Attendu, F.Pris);
        if (!Pris) return Pris;
      }
    }
    return WaitFor(Frappes.back().Attendu, Frappes.back().Pris);
  }
  // The edits dropped with F9, answering its question.
  void Annuler() {
    TBoxesAnswered Question;
    if (frmAttention->Visible()) TNoticeWatch().Closed();
    DisplayKeys("F9");
    ASSERT_TRUE(Question.Await(1));
    ASSERT_TRUE(WaitFor("the list after the cancel", [&] { return SurLaListe() && !EnEdition(); }));
  }
  // The text of the control that has the focus.
  static String TexteFocalise() {
    auto* Edit = dynamic_cast<TWinControl*>(FindControl(GetFocus()));
    return Edit != nullptr ? Edit->Text() : String();
  }
  static bool ColonneDe(TqvDBGrid* Grille, const char* Champ) {
    return Grille->SelectedField() != nullptr && SameText(Grille->SelectedField()->FieldName(), Champ);
  }
};

// A new inlet or outlet, its type chosen in its list, then Tab Tab, a permanence, Tab: a
// permanence that no list holds is refused with "Code inexistant !" and left empty, and a pair the
// wetland has already (inlet 01, 1) is noticed. Typed ahead, the permanence was written while the
// type's check let messages run; its own check, finding that one under way, did nothing, and the
// code stayed without a word.
struct TPermanenceTapee {
  const char* Nom;
  const char* Grille;
  const char* Plus;
  const char* Permanence;
  bool Doublon;  // the pair repeats an inlet of the wetland (the notice); else the code is refused
};

const TPermanenceTapee kPermanencesTapees[] = {
    {"an outlet's permanence no list holds", "qvDBGrdSortieEau", "qvNavBtnSortieEauPlus", "9", false},
    {"an inlet like an existing one", "qvDBGrdEntEau", "qvNavBtnEntEauPlus", "1", true},
};

TEST_P(TypeAheadTest, AnInletsOrOutletsPermanenceIsChecked) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  for (const TPermanenceTapee& P : kPermanencesTapees) {
    SCOPED_TRACE(P.Nom);
    Modifier("073ASTERS0001");
    Page("2_3");
    auto* Grille = Controle<TqvDBGrid>(P.Grille);
    ASSERT_NE(Grille, nullptr);
    TDataSet* Lignes = Grille->DataSource()->DataSet();
    ClickControl(Controle<TControl>(P.Plus));
    ASSERT_TRUE(WaitFor("the type's list dropped", [&] {
      auto* Type = dynamic_cast<TqvDBLookupCombo*>(FindControl(GetFocus()));
      return Type != nullptr && Type->IsDroppedDown();
    }));
    auto Boites = std::make_unique<TBoxesAnswered>();
    TNoticeWatch Notice;
    const String Permanence = P.Permanence;
    ASSERT_TRUE(Taper({
        Touches("Down Return", "the type chosen", [&] { return Lignes->FieldByName("TYPE_ES_CODE")->AsString() == "01"; }),
        Touches("Tab Tab", "the permanence's cell", [&] { return ColonneDe(Grille, "RES_CODE"); }),
        Texte(P.Permanence, "the code typed in the cell", [&] { return TexteFocalise() == Permanence; }),
        Touches("Tab", "the refusal or the notice", [&] { return !Boites->Texts().empty() || frmAttention->Visible(); }),
    }));
    if (P.Doublon) {
      ASSERT_TRUE(Notice.Shown());
      EXPECT_EQ(frmAttention->Label1->Caption(), "Information déjà existante !"_a);
      EXPECT_EQ(Notice.Shows(), 1);
      EXPECT_EQ(Lignes->FieldByName("RES_CODE")->AsString(), Permanence);
    } else {
      ASSERT_TRUE(Boites->Await(1));
      EXPECT_EQ(Boites->Texts(), std::vector<String>{"Code inexistant !"});
      EXPECT_TRUE(Lignes->FieldByName("RES_CODE")->IsNull()) << Lignes->FieldByName("RES_CODE")->AsString();
    }
    PumpPending();
    EXPECT_EQ(Lignes->FieldByName("TYPE_ES_CODE")->AsString(), "01");
    Boites.reset();
    Annuler();
  }
}

// A new inventory row: its nature chosen in its list, Tab, a code typed in the code's list, Tab.
// The code's check gives the row the code's label and ZNIEFF type, or notices a row the wetland
// has already. Typed ahead, the code was written while the nature's check let messages run, and
// its check was skipped: no label, and a repeated row unnoticed until the save.
struct TInventaireTape {
  const char* Nom;
  const char* Fiche;
  const char* Code;
  const char* Libelle;     // null: the row repeats one the wetland has (the notice)
  const char* TypeZnieff;
};

const TInventaireTape kInventaires[] = {
    {"ItsLabel", "073ASTERS0002", "820000397", "Ensemble du lac du Bourget", "2"},
    {"ARepeatedRow", "073ASTERS0001", "820030287", nullptr, nullptr},
};

TEST_P(TypeAheadTest, AnInventoryCodeIsChecked) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  for (const TInventaireTape& I : kInventaires) {
    SCOPED_TRACE(I.Nom);
    Modifier(I.Fiche);
    Page("2_4");
    TDataSet* Inventaires = dmVelbor->qInventaire;
    ClickControl(Controle<TControl>("qvNavBtnInventairePlus"));
    ASSERT_TRUE(WaitFor("the new row, the nature's list open", [&] {
      return Inventaires->State() == dsInsert && F->qvDBCboType->ListVisible();
    }));
    TNoticeWatch Notice;
    const String Code = I.Code;
    ASSERT_TRUE(Taper({
        Touches("Down Return", "the nature shown", [&] { return !F->qvDBCboType->Text().empty(); }),
        Touches("Tab", "the nature written, the code's list", [&] {
          return Inventaires->FieldByName("INV_TYPE")->AsString() == "1" && F->lkCboCodeInventaire->Focused();
        }),
        Touches("alt+Down", "the code's list open", [&] { return F->lkCboCodeInventaire->ListVisible(); }),
        Texte(I.Code, "the code typed", [&] { return F->lkCboCodeInventaire->Text() == Code; }),
        Touches("Return", "the code written", [&] {
          return Inventaires->FieldByName("INV_CODE")->AsString() == Code || frmAttention->Visible();
        }),
    }));
    PumpPending();
    if (I.Libelle != nullptr) {
      EXPECT_FALSE(frmAttention->Visible()) << frmAttention->Label1->Caption();
      EXPECT_EQ(Inventaires->FieldByName("INV_CODE")->AsString(), Code);
      EXPECT_EQ(Inventaires->FieldByName("INV_LIB")->AsString(), I.Libelle);
      EXPECT_EQ(Inventaires->FieldByName("INV_TYPE_ZNIEFF")->AsString(), I.TypeZnieff);
    } else {
      ASSERT_TRUE(Notice.Shown());
      EXPECT_EQ(frmAttention->Label1->Caption(), "Information déjà existante !"_a);
      EXPECT_EQ(Notice.Shows(), 1);
    }
    Annuler();
  }
}

// A new reference: its title, Tab, its author, Tab. Typed ahead, the author's letters went into
// the editor still on the title's cell while the title's write and check ran, and the Tab after
// them asked for a write that the running one refused: the author was lost without a word.
TEST_P(TypeAheadTest, AReferencesTitleAndAuthorAreKept) {
  Ouvrir("073ASTERS0001", "1_3");
  auto* Grille = Controle<TqvDBGrid>("qvDBGrdRefBiblio");
  ASSERT_NE(Grille, nullptr);
  TDataSet* Biblio = dmVelbor->qRefBiblio;
  ClickControl(Controle<TControl>("qvNavBtnRefBiblioPlus"));
  ASSERT_TRUE(WaitFor("the new row", [&] { return Biblio->State() == dsInsert && ColonneDe(Grille, "REF_TITRE"); }));
  auto Editeur = [&] { return Grille->InplaceEditor() != nullptr ? Grille->InplaceEditor()->Text() : String(); };
  {
    TBoxesAnswered Boites;
    EXPECT_TRUE(Taper({
        Texte("Les tourbieres du Jura", "the title typed", [&] { return Editeur() == "Les tourbieres du Jura"; }),
        Touches("Tab", "the author's cell", [&] { return ColonneDe(Grille, "REF_AUTEUR"); }),
        Texte("Dupont A.", "the author typed", [&] { return Editeur() == "Dupont A."; }),
        Touches("Tab", "the year's cell", [&] { return ColonneDe(Grille, "REF_ANNEE"); }),
    }));
    PumpPending();
    EXPECT_EQ(Biblio->FieldByName("REF_TITRE")->AsString(), "Les tourbieres du Jura");
    EXPECT_EQ(Biblio->FieldByName("REF_AUTEUR")->AsString(), "Dupont A.");
    EXPECT_FALSE(frmAttention->Visible()) << frmAttention->Label1->Caption();
    EXPECT_TRUE(Boites.Texts().empty()) << Boites.Texts()[0];
  }
  Annuler();
}

// A Corine code the wetland has, chosen in the new row's list: the notice; Ok, then a code the
// dictionary lacks typed in the list the repair drops down, and Return. The repair runs before the
// keys that follow the Ok, and the code then chosen is checked: "Code inexistant !". Typed ahead,
// the repair let the keys run inside itself, and the code was written unchecked.
TEST_P(TypeAheadTest, TheCodeChosenAfterTheNoticeIsChecked) {
  Ouvrir("073ASTERS0001", "2_2");
  auto* Combo = Controle<TqvDBLookupCombo>("qvDBLkCboCorine");
  ASSERT_NE(Combo, nullptr);
  TDataSet* Corine = dmVelbor->qCorineBio;
  ASSERT_TRUE(CodeTapeSurNouvelleLigne("qvNavBtnCorineBioPlus", Combo, Corine, "22.1"));
  TNoticeWatch Notice;
  ASSERT_TRUE(Taper({
      Fenetre("Return", "the notice shown", [&] { return frmAttention->Visible() && GetActiveWindow() == frmAttention->Handle(); }),
      Touches("Return", "the notice closed, the list open again", [&] { return !frmAttention->Visible() && Combo->ListVisible(); }),
      Texte("99.9", "the code typed", [&] { return Combo->Text() == "99.9"; }),
      Touches("Return", "the second notice", [&] { return frmAttention->Visible() && Notice.Shows() >= 2; }),
  }));
  ASSERT_TRUE(Notice.Shown());
  EXPECT_EQ(frmAttention->Label1->Caption(), "Code inexistant !");
  EXPECT_EQ(Notice.Shows(), 2);
  EXPECT_EQ(Corine->FieldByName("TCB_CODE")->AsString(), "99.9");
  Annuler();
}

INSTANTIATE_TEST_SUITE_P(Paces, TypeAheadTest, testing::Values(TAllure::AuPas, TAllure::DAvance),
                         [](const testing::TestParamInfo<TAllure>& Info) {
                           return std::string(Info.param == TAllure::AuPas ? "Slowly" : "TypedAhead");
                         });

// --- Handlers that let messages run, continued ---------------------------------------------------

// Tab in the inlets grid, with a second Tab typed ahead: the column entry lets messages run, where
// the second Tab changed the column again and its entry ran inside the first.
TEST_F(OperatorDesktopTest, TheInletsColumnEntryDoesNotRunInsideItself) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Modifier("073ASTERS0001");
  Page("2_3");
  auto* Grille = Controle<TqvDBGrid>("qvDBGrdEntEau");
  ASSERT_NE(Grille, nullptr);
  TRect Cellule = Grille->CellRect(1, 1);
  ClickAt(OnScreen(Grille, (Cellule.Left + Cellule.Right) / 2, (Cellule.Top + Cellule.Bottom) / 2));
  ASSERT_TRUE(WaitFor("the grid's first column", [&] {
    HWND Focus = GetFocus();
    return (Focus == Grille->Handle() || IsChild(Grille->Handle(), Focus)) && Grille->SelectedIndex() == 0;
  }));
  TRunInsideItself<TObject> Entree(Grille->OnColEnter, VK_TAB);
  DisplayKeys("Tab");
  ASSERT_TRUE(WaitFor("both Tabs taken", [&] { return Entree.Runs() >= 2; }));
  PumpPending();
  EXPECT_EQ(Entree.NestedWork(), 0);
  EXPECT_TRUE(ClavierSurLaFenetre());
}

// F12 on the list, with F9 typed ahead: the record's state shown (the group's colour, the edit
// buttons placed) lets messages run, where F9 cancelled the edit and the state change ran inside
// the first. The cancel's state is shown all the same, once the first run ends.
TEST_F(OperatorDesktopTest, TheRecordsStateIsNotShownInsideItself) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  ASSERT_TRUE(GiveFocus(F->OxDBGrid1));
  ASSERT_TRUE(dmVelbor->qListeZoneHumide->Locate("zh_code", "073ASTERS0001", {}));
  TBoxesAnswered Boites;
  TRunInsideItself<TObject> Etat(dmVelbor->dsQZoneHumide->OnStateChange, VK_F9,
                        [] { return dmVelbor->qDetailZoneHumide->State() == dsEdit; });
  DisplayKeys("F12");
  ASSERT_TRUE(Boites.Await(1));
  EXPECT_EQ(Boites.Texts()[0], "Les informations saisies seront perdues\r\nVoulez vous continuer ?");
  ASSERT_TRUE(WaitFor("the list after the cancel", [&] { return SurLaListe() && dmVelbor->qDetailZoneHumide->State() != dsEdit; }));
  PumpPending();
  EXPECT_EQ(Etat.NestedWork(), 0);
  EXPECT_FALSE(F->bbtnValidation->Visible());
  EXPECT_EQ(F->OxLookOut->GetActivePage()->Color(), clMedGray);
}

// F8 typed on a record shown outside edit mode saves it as the button would: nothing of the record
// changes, it gets its "M" history row of the day, and the window goes back to the list.
TEST_F(OperatorDesktopTest, F8OutsideEditModeWritesTheRowOfTheDayAndGoesBackToTheList) {
  const String Aujourdhui = IntToStr(int(Date()));
  auto LignesDuJour = [&] {
    return AppTest::ReadNumber("SELECT count(*) FROM T_HISTORIQUE WHERE ZH_CODE = '073ASTERS0001' AND "
                               "ACTION_CODE = 'M' AND HISTO_DATE >= " + Aujourdhui);
  };
  const double Fiches = AppTest::ReadNumber("SELECT count(*) FROM T_ZONE_HUMIDE");
  ASSERT_EQ(LignesDuJour(), 0);
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  ASSERT_TRUE(dmVelbor->qListeZoneHumide->Locate("zh_code", "073ASTERS0001", {}));
  Page("1_1");
  ASSERT_EQ(dmVelbor->qDetailZoneHumide->FieldByName("ZH_CODE")->AsString(), "073ASTERS0001");
  ASSERT_FALSE(EnEdition());
  ASSERT_TRUE(ClavierSurLaFenetre());
  TBoxesAnswered Boites;
  DisplayKeys("F8");
  ASSERT_TRUE(WaitFor("the list after F8", [&] { return SurLaListe(); }));
  PumpPending();
  EXPECT_EQ(LignesDuJour(), 1);
  EXPECT_EQ(AppTest::ReadNumber("SELECT count(*) FROM T_ZONE_HUMIDE"), Fiches);
  EXPECT_FALSE(EnEdition());
  EXPECT_TRUE(Boites.Texts().empty()) << "nothing asked";
  EXPECT_EQ(dmVelbor->qListeZoneHumide->FieldByName("zh_code")->AsString(), "073ASTERS0001");
  EXPECT_TRUE(ClavierSurLaFenetre());
}

// A timer that repaints the main window once, as the checks repaint it in the middle of their work.
void CALLBACK RepeindreFenetrePrincipale(HWND, UINT, UINT_PTR Timer, DWORD) {
  KillTimer(nullptr, Timer);
  frmMainForm->Repaint();
}

// The main window painted while a repaint of it is due: the paint lets messages run, where the
// repaint ran the paint inside itself.
TEST_F(OperatorDesktopTest, TheMainWindowsPaintDoesNotRunInsideItself) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  PumpPending();
  TRunInsideItself<TObject> Peinture(frmMainForm->OnPaint);
  DWORD Set = GetTickCount();
  SetTimer(nullptr, 0, 1, &RepeindreFenetrePrincipale);
  // The timer due before the paint below starts: a timer comes due once its time has passed, which
  // the system makes at least USER_TIMER_MINIMUM ms (its message cannot be looked for in the queue
  // without letting messages run: the program's window timers stand before it).
  while (GetTickCount() - Set <= DWORD(USER_TIMER_MINIMUM) + 1) Sleep(1);
  frmMainForm->Repaint();
  ASSERT_TRUE(WaitFor("the window repainted twice", [&] { return Peinture.Runs() >= 2; }));
  PumpPending();
  EXPECT_EQ(Peinture.NestedWork(), 0);
}

// --- The exchange dialog ----------------------------------------------------------------------------

// Every question the program asks, in order, shown as the real box it is; the question to stop a
// run is answered "Non" without a box.
class TQuestionsVues : public IModalResponder {
 public:
  TQuestionsVues() : FPrecedent(SetModalResponder(this)) {}
  ~TQuestionsVues() override { SetModalResponder(FPrecedent); }
  TModalAnswer Answer(const TModalQuestion& Question) override {
    Textes.push_back(Question.Text);
    if (Question.Text == "Voulez vous arrêter la procédure"_a) return TModalAnswer{IDNO, {}, {}};
    SetModalResponder(FPrecedent);
    TModalAnswer Reponse = AskModal(Question);
    SetModalResponder(this);
    return Reponse;
  }
  std::vector<String> Textes;

 private:
  IModalResponder* FPrecedent;
};

const char* const kConfirmationDictionnaires =
    "Attention !\n\rVous allez importer des dictionnaires :\n\rLes dictionnaires de votre base seront "
    "modifiés.\n\rVoulez-vous continuer ?"_a;

class OperatorExchangeTest : public OperatorDesktopTest {
 protected:
  // An inventory file of a new wetland 073ASTERS0009 (the export of 073ASTERS0002 renamed) and a
  // dictionary file of a new region, in a folder of their own.
  void SetUp() override {
    OperatorDesktopTest::SetUp();
    Dossier = OsPort::TempFolder() + "velbor_echange_bureau\\";
    OsPort::CreateDirectory(Dossier);
    for (const char* f : {"in.uzh", "in.uzh2", "in.rzh", "long.uzh", "long.uzh2", "source.uzh", "erreur.log"})
      OsPort::DeleteFile(Dossier + f);
    {
      auto Session = AppTest::OpenModuleDatabase();
      TUnattendedHost Hote;
      TExchangeResult R = Exchange::ExportInventaire(*Session, "073ASTERS0002", "073ASTERS0002", Dossier + "source.uzh",
                                                     EncodeDate(2026, 12, 10), Hote);
      ASSERT_EQ(R.Outcome, TExchangeResult::Done) << R.Message;
    }
    Exchange::WriteFileBytes(Dossier + "in.uzh", StringReplace(Exchange::ReadFileBytes(Dossier + "source.uzh"),
                                                               "073ASTERS0002", "073ASTERS0009", rfReplaceAll));
    Exchange::TExchangeWriter Dictionnaires(Exchange::KindDictionary, Dossier + "in.rzh", EncodeDate(2026, 12, 10));
    Dictionnaires.AddRecord("RGN", {"99", "", "Région d'essai"_a, ""});
    Exchange::WriteFileBytes(Dossier + "in.rzh", Dictionnaires.Contents());
  }
  // The choice and the file, as the dialog has them once the operator picked them.
  void Choisir(TRadioButton* TfrmEchangeKelvor::*Bouton, const char* Fichier) {
    (frmEchangeKelvor->*Bouton)->SetChecked(true);
    frmEchangeKelvor->OxFilenameEdit->SetText(Dossier + Fichier);
  }

  String Dossier;
};

// A record being edited, "Import-Export": in its dialog the inventories imported with a click on
// Ok, Return on each question, then again once the first has ended; Quitter; then the same with
// the dictionaries in another dialog. Each import asks and tells its end once, and the program
// goes on: on a busy machine Wine ended it, its main thread's stack used up, as the dialog,
// released as it closed, was freed inside its own ShowModal (the record window, activated under
// it, let the pending messages run) and ShowModal then hid a window that no longer existed.
TEST_F(OperatorExchangeTest, TwoImportsOfEachKindInOneDialogByClicksAndReturns) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Modifier("073ASTERS0001");
  const struct {
    const char* Nom;
    TRadioButton* TfrmEchangeKelvor::*Bouton;
    const char* Fichier;
    std::vector<String> Premier;  // the boxes of the first import, in order; then the second's
    std::vector<String> Second;
  } Cas[] = {
      {"inventories", &TfrmEchangeKelvor::rbtnImportInventaire, "in.uzh",
       {kConfirmationInventaires, MsgPerteSaisie, kFinImportation}, {kConfirmationInventaires, kFinImportation}},
      {"dictionaries", &TfrmEchangeKelvor::rbtnImportDictionnaire, "in.rzh",
       {kConfirmationDictionnaires, kFinImportation}, {kConfirmationDictionnaires, kFinImportation}},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    TBoxesAnswered Boites;
    TEtapes Etapes;
    Etapes.Puis("the dialog", &DialogueAuRepos, [&] {
      Choisir(C.Bouton, C.Fichier);
      DisplayClick(CentreOf(frmEchangeKelvor->bbtnOk));
    });
    Etapes.Puis("the first import's end told", [&] { return Boites.Texts().size() >= C.Premier.size() && DialogueAuRepos(); },
                [] { DisplayClick(CentreOf(frmEchangeKelvor->bbtnOk)); });
    Etapes.Puis("the second import's end told",
                [&] { return Boites.Texts().size() >= C.Premier.size() + C.Second.size() && DialogueAuRepos(); },
                [] { DisplayClick(CentreOf(frmEchangeKelvor->bbtnAnnuler)); });
    Etapes.Lancer();
    ASSERT_TRUE(frmMainForm->actFormatKELVOR->Execute());
    EXPECT_TRUE(Etapes.Finies());
    std::vector<String> Attendues = C.Premier;
    Attendues.insert(Attendues.end(), C.Second.begin(), C.Second.end());
    EXPECT_EQ(Boites.Texts(), Attendues);
    EXPECT_TRUE(WaitFor("the dialog freed", [] { return !FormExiste(frmEchangeKelvor); }));
    EXPECT_TRUE(ClavierSurLaFenetre());
  }
  EXPECT_EQ(AppTest::ReadNumber("select count(*) from T_ZONE_HUMIDE where ZH_CODE = '073ASTERS0009'"), 1);
  EXPECT_EQ(AppTest::ReadNumber("select count(*) from D_REGION where REG_CODE = '99'"), 1);
  EXPECT_FALSE(EnEdition());
  ASSERT_NE(Fiche(), nullptr);
  EXPECT_TRUE(Painted(Fiche()));
}

// Return on the dialog, Return on the inventory import's question, and Return again while the
// import runs, as a typist's second Return comes: the import runs to its end, the second Return
// does nothing (it neither asks to stop the import, nor stops it, nor closes the box that tells
// its end before the operator has read it), and the focus is on Ok again at the end. (Once Ok was
// disabled, the dialog, active again after the question, gave the focus to Quitter, and the import
// let the keys run: the second Return asked "Voulez vous arrêter la procédure", whose "Oui", the
// default, a third Return gave.)
TEST_F(OperatorExchangeTest, AReturnTypedDuringAnImportNeitherAsksToStopItNorStopsIt) {
  Exchange::WriteFileBytes(Dossier + "long.uzh", FichierLong(Dossier + "source.uzh", 60));
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  TQuestionsVues Vues;
  TBoxesAnswered Fin([](const String& Texte) { return Texte == kFinImportation; });
  TEtapes Etapes;
  Etapes.Puis("the dialog", &DialogueAuRepos, [&] {
    Choisir(&TfrmEchangeKelvor::rbtnImportInventaire, "long.uzh");
    DisplayKeys("Return");
  });
  Etapes.Puis("the question active, read",
              [] {
                HWND Box = ReadableDialog();
                return Box != nullptr && DisplayWindowOf(Box) != 0;
              },
              [] { DisplayKeys("Return"); });
  Etapes.Puis("the import under way", [] { return FormExiste(frmEchangeKelvor) && frmEchangeKelvor->EnCours(); },
              [] { DisplayKeys("Return"); });
  Etapes.Puis("the import's end told",
              [&] { return !Vues.Textes.empty() && Vues.Textes.back() == kFinImportation && DialogueAuRepos(); },
              [] {
                EXPECT_EQ(frmEchangeKelvor->ActiveControl(), frmEchangeKelvor->bbtnOk);
                DisplayClick(CentreOf(frmEchangeKelvor->bbtnAnnuler));
              });
  Etapes.Lancer();
  ASSERT_TRUE(frmMainForm->actFormatKELVOR->Execute());
  EXPECT_TRUE(Etapes.Finies());
  EXPECT_EQ(Vues.Textes, (std::vector<String>{kConfirmationInventaires, kFinImportation}));
  // The end is told until the operator answers it: the Return typed during the import did not
  // close the box unread.
  EXPECT_EQ(Fin.Texts(), std::vector<String>{kFinImportation});
  EXPECT_EQ(AppTest::ReadNumber("select count(*) from T_ZONE_HUMIDE where ZH_CODE like '073ASTERS1%'"), 60);
  EXPECT_TRUE(WaitFor("the dialog freed", [] { return !FormExiste(frmEchangeKelvor); }));
  EXPECT_TRUE(ClavierSurLaFenetre());
}

// The window manager's close (Alt+F4) pressed while an import runs asks whether to stop it, as
// Quitter does; answered "Non", the import goes on to its end and the dialog stays.
TEST_F(OperatorExchangeTest, TheWindowManagersCloseDuringAnImportAsksToStopIt) {
  Exchange::WriteFileBytes(Dossier + "long.uzh", FichierLong(Dossier + "source.uzh", 60));
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  TQuestionsVues Vues;
  TBoxesAnswered Boites([](const String& Texte) { return Texte != "Voulez vous arrêter la procédure"_a; });
  TEtapes Etapes;
  Etapes.Puis("the dialog", &DialogueAuRepos, [&] {
    Choisir(&TfrmEchangeKelvor::rbtnImportInventaire, "long.uzh");
    DisplayClick(CentreOf(frmEchangeKelvor->bbtnOk));
  });
  Etapes.Puis("the import under way", [] { return FormExiste(frmEchangeKelvor) && frmEchangeKelvor->EnCours(); },
              [] { DisplayKeys("alt+F4"); });
  Etapes.Puis("the import's end told",
              [&] { return !Vues.Textes.empty() && Vues.Textes.back() == kFinImportation && DialogueAuRepos(); },
              [] { DisplayClick(CentreOf(frmEchangeKelvor->bbtnAnnuler)); });
  Etapes.Lancer();
  ASSERT_TRUE(frmMainForm->actFormatKELVOR->Execute());
  EXPECT_TRUE(Etapes.Finies());
  EXPECT_EQ(Vues.Textes,
            (std::vector<String>{kConfirmationInventaires, "Voulez vous arrêter la procédure"_a, kFinImportation}));
  EXPECT_EQ(AppTest::ReadNumber("select count(*) from T_ZONE_HUMIDE where ZH_CODE like '073ASTERS1%'"), 60);
  EXPECT_TRUE(WaitFor("the dialog freed", [] { return !FormExiste(frmEchangeKelvor); }));
}

}  // namespace

// --- A sheet's preview ----------------------------------------------------------------------------

namespace {

// The tests of a sheet's preview: the templates beside the program, and the detailed sheet of the
// listed wetland shown by its command, painted.
class PreviewDesktopTest : public OperatorDesktopTest {
 protected:
  void SetUp() override {
    OperatorDesktopTest::SetUp();
    ASSERT_EQ(AppTest::PlaceReportTemplates(), "") << "a template not copied beside the program";
    // As in a run that saved nothing from a preview yet.
    TzrPreviewForm::LastSaveFolder.clear();
  }
  void TearDown() override {
    OperatorDesktopTest::TearDown();
    AppTest::RemoveReportTemplates();
  }
  void MontrerFicheDetaillee() {
    {
      // A message box the command shows fails the test with its text (answered, so that the
      // command returns).
      TBoxesAnswered Boites;
      ASSERT_TRUE(frmMainForm->actFichedtaill->Execute());
      PumpPending();
      ASSERT_TRUE(Boites.Texts().empty()) << Boites.Texts()[0];
    }
    ASSERT_TRUE(WaitFor("the preview shown", [&] {
      Apercu = ApercuOuvert();
      return Apercu != nullptr && Apercu->Visible() && Painted(Apercu);
    }));
  }
  TzrPreviewForm* Apercu = nullptr;
};

// The ways an operator closes a preview.
struct TFermetureApercu {
  const char* Nom;
  void (*Fermer)(TzrPreviewForm* Apercu);
};
void PrintTo(const TFermetureApercu& Fermeture, std::ostream* Os) { *Os << Fermeture.Nom; }

// The close button the main menu shows for a maximised child, on the screen.
TPoint BoutonFermerDuMenu() {
  auto* Barre = dynamic_cast<TkwBarControl*>(frmMainForm->MainMenuBar->GetControl());
  EXPECT_TRUE(Barre != nullptr && Barre->IsMDIButtonsShown());
  if (Barre == nullptr) return TPoint();
  const TRect Bouton = Barre->GetCaptionButtonRect(2);
  return Barre->ClientToScreen(TPoint((Bouton.Left + Bouton.Right) / 2, (Bouton.Top + Bouton.Bottom) / 2));
}

const TFermetureApercu kFermeturesApercu[] = {
    {"ItsCloseButton", [](TzrPreviewForm* Apercu) { DisplayClick(CentreOf(Apercu->ExitBtn)); }},
    {"Escape", [](TzrPreviewForm*) { DisplayKeys("Escape"); }},
    {"CtrlF4", [](TzrPreviewForm*) { DisplayKeys("ctrl+F4"); }},
    {"TheMainMenusCloseButton", [](TzrPreviewForm*) { DisplayClick(BoutonFermerDuMenu()); }},
    {"TheFileMenusClose", [](TzrPreviewForm*) { ASSERT_TRUE(frmMainForm->actFermer->Execute()); }},
};

class PreviewClosedTest : public PreviewDesktopTest, public testing::WithParamInterface<TFermetureApercu> {};

}  // namespace

// The record window shows maximised; a sheet's preview opens maximised over it; however the
// operator closes the preview, the record window is the active window again, maximised as it was
// (not restored to its designed size), with the keyboard.
TEST_P(PreviewClosedTest, AfterAMaximisedPreviewClosesTheRecordWindowIsMaximisedAgain) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  ASSERT_TRUE(IsZoomed(F->Handle()));
  MontrerFicheDetaillee();
  EXPECT_TRUE(IsZoomed(Apercu->Handle()));
  ASSERT_TRUE(ClavierSurLaFenetre());
  GetParam().Fermer(Apercu);
  ASSERT_TRUE(WaitFor("the preview closed", [] { return ApercuOuvert() == nullptr; }));
  ASSERT_TRUE(WaitFor("the record window active", [&] { return frmMainForm->ActiveMDIChild() == F; }));
  ASSERT_TRUE(Painted(F));
  EXPECT_TRUE(IsZoomed(F->Handle()));
  EXPECT_EQ(F->WindowState(), wsMaximized);
  RECT Client;
  GetClientRect(frmMainForm->ClientHandle(), &Client);
  RECT Fenetre;
  GetWindowRect(F->Handle(), &Fenetre);
  EXPECT_GE(Fenetre.right - Fenetre.left, Client.right) << "the record window covers the MDI client";
  EXPECT_TRUE(ClavierSurLaFenetre());
}

INSTANTIATE_TEST_SUITE_P(Closes, PreviewClosedTest, testing::ValuesIn(kFermeturesApercu),
                         [](const testing::TestParamInfo<TFermetureApercu>& Info) { return Info.param.Nom; });

namespace {

// The file dialog shown, active for the window manager, with its folder known.
bool DialogueFichierPret() {
  HWND Dialogue = ShownDialog();
  return Dialogue != nullptr && DisplayWindowOf(Dialogue) != 0 && ManagerActiveWindow() == DisplayWindowOf(Dialogue) &&
         !DossierDuDialogue().empty();
}

// What the operator meets in a file dialog: its folder and its place on screen.
struct TDialogueVu {
  String Dossier;
  RECT Place{};
};

// Once the file dialog shows, notes its folder and place, then types Keys into it (a file name,
// then Return; or Escape).
void QuandDialogueFichier(TDialogueVu& Vu, bool& Repondu, std::string Nom, std::string Touche) {
  LaterWhen(DialogueFichierPret, [&Vu, &Repondu, Nom, Touche] {
    Vu.Dossier = DossierDuDialogue();
    GetWindowRect(ShownDialog(), &Vu.Place);
    Repondu = true;
    if (!Nom.empty()) DisplayType(Nom);
    DisplayKeys(Touche);
  });
}

// Whether Inner's centre is Over's, but for what keeping Inner on the screen moved it by.
testing::AssertionResult CentreSur(const RECT& Inner, const RECT& Over) {
  const int Dx = (Inner.left + Inner.right) / 2 - (Over.left + Over.right) / 2;
  const int Dy = (Inner.top + Inner.bottom) / 2 - (Over.top + Over.bottom) / 2;
  if (std::abs(Dx) <= 1 && std::abs(Dy) <= 1) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the dialog at (" << Inner.left << ", " << Inner.top << ")-(" << Inner.right
                                     << ", " << Inner.bottom << ") is off the centre of (" << Over.left << ", "
                                     << Over.top << ")-(" << Over.right << ", " << Over.bottom << ") by " << Dx
                                     << ", " << Dy;
}

}  // namespace

// A file chosen for an import first (the program's last file dialog is then in that folder); the
// detailed sheet's preview saved as RTF by its Save button: the dialog opens over the preview, in
// the operator's documents folder; saved again, in the folder of the file just written.
TEST_F(PreviewDesktopTest, ThePreviewsSaveDialogOpensOverItInTheProgramsFolderChoice) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  char Documents[MAX_PATH] = "";
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, Documents), S_OK);
  const String Echange = AppTest::ProgramFolder() + "echange-choisi";
  const String Choisi = AppTest::ProgramFolder() + "rtf-choisi";
  ForceDirectories(Echange);
  ForceDirectories(Choisi);
  DeleteFile(Choisi + "\\fiche.rtf");
  {
    // The exchange file chosen in its folder, as the import asks for it.
    TStringList Fichier;
    Fichier.Add("ZH|1");
    Fichier.SaveToFile(Echange + "\\inventaire.uzh");
    TOpenDialog Ouvrir(nullptr);
    Ouvrir.Filter = "Inventaire|*.uzh";
    Ouvrir.InitialDir = Echange;
    TDialogueVu Vu;
    bool Repondu = false;
    QuandDialogueFichier(Vu, Repondu, std::string(Echange + "\\inventaire.uzh"), "Return");
    ASSERT_TRUE(Ouvrir.Execute());
    ASSERT_TRUE(Repondu);
  }
  MontrerFicheDetaillee();
  RECT SurEcran;
  GetWindowRect(Apercu->Handle(), &SurEcran);
  struct TFois {
    String Attendu;
    std::string Nom, Touche;
  } Fois[] = {{String(Documents), std::string(Choisi + "\\fiche.rtf"), "Return"}, {Choisi, "", "Escape"}};
  for (const TFois& Une : Fois) {
    SCOPED_TRACE(Une.Attendu);
    TDialogueVu Vu;
    bool Repondu = false;
    QuandDialogueFichier(Vu, Repondu, Une.Nom, Une.Touche);
    ClickControl(Apercu->SaveBtn);
    ASSERT_TRUE(WaitFor("the save dialog answered", [&] { return Repondu && ShownDialog() == nullptr; }));
    EXPECT_TRUE(SameText(Vu.Dossier, ExcludeTrailingPathDelimiter(Une.Attendu))) << Vu.Dossier;
    EXPECT_TRUE(CentreSur(Vu.Place, SurEcran));
  }
  EXPECT_TRUE(WaitFor("the sheet written", [&] { return FileExists(Choisi + "\\fiche.rtf"); }));
}

// --- The surface basins' code list ----------------------------------------------------------------

namespace {

// The surface basins' page of a record in edit mode, with W130 among the codes (and Extra codes
// more), a new row added by its "+" and its code's list dropped down.
class SurfaceBasinsTest : public OperatorDesktopTest {
 protected:
  void OuvrirLaListeDesCodes(int Extra) {
    String Codes = "INSERT INTO D_ZONE_HYDRO VALUES ('W130', 'L''Isère de l''Arc au Drac'), ('W999', 'Bassin d''essai');"_a;
    for (int i = 10; i < 10 + Extra; ++i)
      Codes += "INSERT INTO D_ZONE_HYDRO VALUES ('W2" + IntToStr(i) + "', 'Bassin " + IntToStr(i) + "');";
    AppTest::OpenModuleDatabase()->ExecuteScript(Codes);
    ASSERT_NO_FATAL_FAILURE(Demarrer());
    Modifier("073ASTERS0001");
    Page("1_2");
    Combo = Controle<TqvDBLookupCombo>("qvDBLkcboZoneHydro");
    ASSERT_NE(Combo, nullptr);
    ClickControl(Controle<TControl>("qvNavBtnZoneHydroZHPlus"));
    ASSERT_TRUE(WaitFor("the new row, the code's list open", [&] {
      return dmVelbor->qZoneHydroZh->State() == dsInsert && Combo->ListVisible();
    }));
  }
  TqvDBLookupCombo* Combo = nullptr;
};

}  // namespace

// A surface basin added to the record by its "+", its code's list dropped down (more codes than
// its rows, so with its scroll bar): the list's code column shows "W130" whole, as the list's
// font draws it ("W13(" was reported); the list's screenshot is kept.
TEST_F(SurfaceBasinsTest, TheSurfaceBasinsCodeListShowsItsCodesWhole) {
  ASSERT_NO_FATAL_FAILURE(OuvrirLaListeDesCodes(20));
  TqvPopupGrid* Liste = Combo->List();
  ASSERT_TRUE(Painted(Liste));
  PumpPending();
  {
    HDC Screen = GetDC(nullptr);
    RECT R;
    GetWindowRect(Liste->Handle(), &R);
    SaveScreenshotOf(Screen, R.left, R.top, R.right - R.left, R.bottom - R.top, "40-bassins-liste");
    ReleaseDC(nullptr, Screen);
  }
  bool Vu = false;
  for (int Ligne = Liste->FixedRows(); Ligne < Liste->RowCount() && !Vu; ++Ligne) {
    TRect Cellule = Liste->CellRect(Liste->FixedCols(), Ligne);
    TRect Zone(Cellule.Left + 1, Cellule.Top + 1, Cellule.Right - 1, Cellule.Bottom - 1);
    for (TColor Fond : {clWindow, clHighlight})
      if (ShowsText(Liste, Zone, "W130", Liste->Font(), Fond == clWindow ? clWindowText : clHighlightText, Fond)) Vu = true;
  }
  EXPECT_TRUE(Vu) << "no cell of the list's code column shows W130 as its font draws it";
  DisplayKeys("Escape");
}

// The code chosen from that list by typing its start and Return shows whole in the combo itself,
// in the grid's code column: the edit is not scrolled, and its last character ends left of the
// combo's button and of the edit's right margin ("W13(" was seen there).
TEST_F(SurfaceBasinsTest, TheSurfaceBasinsComboShowsTheChosenCodeWhole) {
  ASSERT_NO_FATAL_FAILURE(OuvrirLaListeDesCodes(0));
  DisplayType("W13");
  DisplayKeys("Return");
  ASSERT_TRUE(WaitFor("W130 chosen, the list closed", [&] {
    return !Combo->ListVisible() && Combo->Text() == "W130"_a && Combo->Visible();
  }));
  ASSERT_TRUE(Painted(Combo));
  PumpPending();
  RECT Place;
  GetWindowRect(Combo->Handle(), &Place);
  {
    HDC Screen = GetDC(nullptr);
    SaveScreenshotOf(Screen, Place.left - 40, Place.top - 20, 200, 60, "41-bassins-combo");
    ReleaseDC(nullptr, Screen);
  }
  // Where the edit's text may show: from its left margin to its right margin, and not under the
  // button, a child window the edit clips.
  DWORD Margins = DWORD(SendMessageA(Combo->Handle(), EM_GETMARGINS, 0, 0));
  RECT Client;
  GetClientRect(Combo->Handle(), &Client);
  int Right = Client.right - HIWORD(Margins);
  if (HWND Button = GetWindow(Combo->Handle(), GW_CHILD); Button != nullptr && IsWindowVisible(Button)) {
    RECT B;
    GetWindowRect(Button, &B);
    MapWindowPoints(nullptr, Combo->Handle(), reinterpret_cast<POINT*>(&B), 2);
    Right = std::min(Right, int(B.left));
  }
  int First = short(LOWORD(SendMessageA(Combo->Handle(), EM_POSFROMCHAR, 0, 0)));
  int Last = short(LOWORD(SendMessageA(Combo->Handle(), EM_POSFROMCHAR, 3, 0)));
  SIZE Zero{};
  {
    TWindowDC DC(Combo->Handle());
    TSelectedObject Font(DC, Combo->Font()->Handle());
    GetTextExtentPoint32A(DC, "0", 1, &Zero);
  }
  EXPECT_GE(First, int(LOWORD(Margins))) << "the edit is scrolled: its first character starts at " << First;
  EXPECT_LE(Last + Zero.cx, Right) << "the last character ends at " << Last + Zero.cx << ", the text shows up to "
                                   << Right << " (combo " << Client.right << " wide, margins " << LOWORD(Margins)
                                   << " and " << HIWORD(Margins) << ")";
  DisplayKeys("Escape");
}
