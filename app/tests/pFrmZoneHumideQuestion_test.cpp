// Tests of the question "Les informations saisies seront perdues" and of the refusals of the
// record window on an operator's desktop, with the demonstration set imported: asked while a
// code's list is open, by each key and click that asks it, and answered "Non", everything is as it
// was before the question, the list and the keyboard included; after a refusal or a notice, the
// keyboard is where the correction goes.
#include <gtest/gtest.h>

#include "WinApi.h"

#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DictionaryExchange.h"
#include "ExchangeHost.h"
#include "InventoryExchange.h"
#include "DemoDesktopFixture.h"
#include "ListsAndMenus.h"
#include "DemandesDeLaQuestion.h"
#include "OperatorDesktopFixture.h"
#include "OsPort.h"
#include "Qvdbgrid.h"
#include "SqliteSession.h"
#include "StrUtils.h"
#include "OxDBComboBox.h"
#include "OxLookupCombo.h"
#include "kwBarControl.h"
#include "kwBarSubItem.h"
#include "kwBarUtils.h"
#include "kwBars.h"
#include "pFrmMain.h"
#include "pUtilZH.h"
#include "pdmVelbor.h"
#include "pfrmAttention.h"

namespace {

class QuestionDesktopTest : public DemoDesktopTest {
 protected:
  // The record as it was before a case: edits left are dropped (F9, "Oui"), and the rows of Table
  // beyond the first Count of the record Code (those the case stored) are deleted.
  void RemettreLaFiche(const char* Table, double Count, const char* Code = kFiche) {
    if (EnEdition()) {
      TBoxesAnswered Oui;
      DisplayKeys("Escape F9");
      ASSERT_TRUE(WaitFor("the edits dropped", [] { return !EnEdition(); }));
    }
    AppTest::OpenModuleDatabase()->ExecuteScript(String("DELETE FROM ") + Table + " WHERE ZH_CODE = '" + Code +
                                                 "' AND rowid NOT IN (SELECT rowid FROM " + Table + " WHERE ZH_CODE = '" +
                                                 Code + "' ORDER BY rowid LIMIT " + IntToStr(int(Count)) + ")");
  }
};

// --- "Non" while a code's list is open --------------------------------------------------------------

// A list whose code is being typed when the question comes: the "+" that opens it on a new row,
// what is typed in it before the question, and after "Non"; the row then stored.
struct TListeOuverte {
  const char* Page;
  const char* Plus;
  const char* Combo;
  const char* Avant;  // typed in the open list before the question
  const char* Apres;  // typed after "Non", F8 included
  const char* Table;
  const char* Ligne;  // the condition on the stored row
};

const TListeOuverte kCommunes{"1_1", "qvNavBtnCommunePlus", "qvDBLkcboCommune", "7 3 0", "1 0 Tab Escape F8",
                              "T_COMMUNE_ZH", "COM_CODE = '73010'"};
const TListeOuverte kFonctionsHydro{"2_3bis", "qvNavBtnFonctHydroPlus", "qvDBLkcboFonctHydro", "0 2", "Tab 4 Tab F8",
                                    "T_FONCT_HYDRO_ZH", "IFZ_CODE = '02' AND FHZ_RANG = 4"};
const TListeOuverte kEntrees{"2_3", "qvNavBtnEntEauPlus", "qvDBLkcboTypeEntEau", "3", "Tab Tab 4 Tab F8", "T_ENT_EAU_ZH",
                             "TYPE_ES_CODE = '3' AND RES_CODE = '4'"};

struct TCasNon {
  const char* Nom;
  const TListeOuverte* Liste;
  const TDemande* Demande;
};

void PrintTo(const TCasNon& Cas, std::ostream* Os) { *Os << Cas.Nom; }

const TCasNon kCasNon[] = {
    {"Communes_F9", &kCommunes, &kF9},
    {"Communes_F3", &kCommunes, &kF3},
    {"Communes_F4", &kCommunes, &kF4},
    {"Communes_F5", &kCommunes, &kF5},
    {"Communes_F12", &kCommunes, &kF12},
    {"Communes_CtrlF4", &kCommunes, &kCtrlF4},
    {"Communes_AltF4", &kCommunes, &kAltF4},
    {"Communes_Annulation", &kCommunes, &kAnnulation},
    {"Communes_CloseBox", &kCommunes, &kBoutonFermer},
    {"Communes_GestionDesFiches", &kCommunes, &kGestion},
    {"Communes_FileMenuClose", &kCommunes, &kMenuFermer},
    {"Communes_FileMenuQuit", &kCommunes, &kMenuQuitter},
    {"Communes_RecordSheetMenu", &kCommunes, &kMenuEtat},
    {"WaterFunctions_F9", &kFonctionsHydro, &kF9},
    {"WaterFunctions_F4", &kFonctionsHydro, &kF4},
    {"WaterFunctions_CtrlF4", &kFonctionsHydro, &kCtrlF4},
    {"WaterFunctions_AltF4", &kFonctionsHydro, &kAltF4},
    {"Inlets_F9", &kEntrees, &kF9},
    {"Inlets_F4", &kEntrees, &kF4},
    {"Inlets_CtrlF4", &kEntrees, &kCtrlF4},
};

class NonWithAListOpenTest : public QuestionDesktopTest, public testing::WithParamInterface<TCasNon> {};

// A code typed in the list the "+" opened, then the question asked by a key or a click, at the
// operator's pace and typed ahead; answered "Non": the one question, and everything as it was
// before it: the record edited on its page, the list open with what was typed and nothing chosen,
// the keyboard in the cell. The keys typed after it go on there, and F8 stores the row typed, and
// nothing else. The list closed taking its first match for the part typed (73001 for "730"), and
// the keyboard did not come back: the next keys went to another row's cell, or chose another code.
TEST_P(NonWithAListOpenTest, EverythingIsAsItWasBeforeTheQuestion) {
  const TCasNon& Cas = GetParam();
  const TListeOuverte& L = *Cas.Liste;
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  const String Lignes = String("SELECT count(*) FROM ") + L.Table + " WHERE ZH_CODE = '" + kFiche + "'";
  const double Avant = AppTest::ReadNumber(Lignes);
  const double QualiteAvant = AppTest::ReadNumber(
      "SELECT count(*) FROM T_QUALITE_EAU_ZH WHERE QU_LOC_MES = 'Canal de Chautagne, pont de Motz'");
  for (TAllure Allure : {TAllure::AuPas, TAllure::DAvance}) {
    SCOPED_TRACE(NomAllure(Allure));
    Modifier(kFiche);
    Page(L.Page);
    auto* Combo = Controle<TqvDBLookupCombo>(L.Combo);
    ASSERT_NE(Combo, nullptr);
    TDataSet* Detail = Combo->DataSource()->DataSet();
    ClickControl(Controle<TControl>(L.Plus));
    ASSERT_TRUE(WaitFor("the new row, its list open", [&] { return Detail->State() == dsInsert && Combo->ListVisible(); }));
    const String Page = F->OxPageControl->ActivePage()->Name();
    {
      TBoxesAnswered Non({"n"});
      if (Cas.Demande->Touche != nullptr && Allure == TAllure::DAvance) {
        DisplayKeys(std::string(L.Avant) + " " + Cas.Demande->Touche);
      } else {
        Taper(L.Avant, Allure);
        Demander(*Cas.Demande, F);
      }
      ASSERT_TRUE(Non.Await(1));
      ASSERT_TRUE(RecherchesFaites());
      EXPECT_EQ(Non.Texts()[0], MsgPerteSaisie);
      EXPECT_EQ(Non.Texts().size(), 1u);
    }
    ASSERT_EQ(Fiche(), F) << "the record window stays";
    EXPECT_TRUE(EnEdition());
    EXPECT_EQ(F->OxPageControl->ActivePage()->Name(), Page);
    std::string Tape;
    for (const std::string& Key : Separer(L.Avant)) Tape += Key;
    // What was typed, and after it the rest of the code the list found, selected (typed over by the
    // next key), once the keyboard is back in the combo, which shows its list again then.
    EXPECT_TRUE(WaitFor("the list shown again, the keyboard in its combo",
                        [&] { return Combo->ListVisible() && GetFocus() == Combo->Handle(); }));
    EXPECT_EQ(Combo->Text().substr(0, Tape.size()), Tape) << Combo->Text();
    EXPECT_EQ(Combo->SelStart(), int(Tape.size()));
    EXPECT_EQ(Combo->SelStart() + Combo->SelLength(), int(Combo->Text().size()));
    EXPECT_EQ(GetFocus(), Combo->Handle()) << (FindControl(GetFocus()) ? FindControl(GetFocus())->Name() : String("none"));
    EXPECT_EQ(Detail->State(), dsInsert);
    EXPECT_TRUE(Combo->Field()->IsNull()) << Combo->Field()->AsString();
    EXPECT_TRUE(ClavierSurLaFenetre());
    {
      TBoxesAnswered Aucune;
      Taper(L.Apres, Allure);
      EXPECT_TRUE(WaitFor("the list after the validation", [this] { return SurLaListe() && !EnEdition(); }));
      EXPECT_TRUE(Aucune.Texts().empty()) << Aucune.Texts()[0];
    }
    EXPECT_EQ(AppTest::ReadNumber(Lignes), Avant + 1);
    EXPECT_EQ(AppTest::ReadNumber(Lignes + " AND " + L.Ligne), 1);
    EXPECT_EQ(AppTest::ReadNumber(
                  "SELECT count(*) FROM T_QUALITE_EAU_ZH WHERE QU_LOC_MES = 'Canal de Chautagne, pont de Motz'"),
              QualiteAvant);
    // The next pace starts from the same record: what this one stored goes.
    RemettreLaFiche(L.Table, Avant);
  }
}

INSTANTIATE_TEST_SUITE_P(Askers, NonWithAListOpenTest, testing::ValuesIn(kCasNon),
                         [](const testing::TestParamInfo<TCasNon>& Info) { return std::string(Info.param.Nom); });

// --- A question reads only the keys typed once it shows ----------------------------------------------

// How the question is answered once it shows, and whether the edits stay.
struct TReponseLue {
  const char* Nom;
  const char* Touche;
  bool Gardee;
};

void PrintTo(const TReponseLue& R, std::ostream* Os) { *Os << R.Nom; }

const TReponseLue kReponsesLues[] = {{"Non", "n", true}, {"Oui", "Return", false}};

class TypedAheadQuestionTest : public QuestionDesktopTest, public testing::WithParamInterface<TReponseLue> {};

// A code typed in the list the "+" opened, F9 and Return typed ahead of the program, all in one
// burst: the Return was typed before the question showed, so it does not answer it (it took its
// default "Oui" unread, and the edits went). The question is still there once the burst has been
// taken; typed then, "Non" keeps the edits, the list open with "730" in the cell and the keyboard
// there, and the row is stored by F8; Return drops them.
TEST_P(TypedAheadQuestionTest, TheQuestionReadsOnlyTheKeysTypedOnceItShows) {
  const TReponseLue& R = GetParam();
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  const String Lignes = String("SELECT count(*) FROM T_COMMUNE_ZH WHERE ZH_CODE = '") + kFiche + "'";
  const double Avant = AppTest::ReadNumber(Lignes);
  Modifier(kFiche);
  Page("1_1");
  auto* Combo = Controle<TqvDBLookupCombo>("qvDBLkcboCommune");
  ASSERT_NE(Combo, nullptr);
  TDataSet* Detail = Combo->DataSource()->DataSet();
  ClickControl(Controle<TControl>("qvNavBtnCommunePlus"));
  ASSERT_TRUE(WaitFor("the new row, its list open", [&] { return Detail->State() == dsInsert && Combo->ListVisible(); }));
  {
    TTouchesPrises Prises;
    TQuestionLue Question(5, R.Touche);
    DisplayKeys("7 3 0 F9 Return");
    ASSERT_TRUE(WaitFor("the question answered, or the edits gone", [&] {
      return (Question.Answered() && ShownDialog() == nullptr) || !EnEdition();
    }));
    ASSERT_TRUE(Question.Answered()) << "the question did not wait for a key typed once it showed; the edits "
                                     << (EnEdition() ? "stay" : "went");
    EXPECT_EQ(Question.Text(), MsgPerteSaisie);
    ASSERT_TRUE(WaitFor("the question answered", [] { return ShownDialog() == nullptr; }));
    ASSERT_TRUE(RecherchesFaites());
  }
  if (!R.Gardee) {
    ASSERT_TRUE(WaitFor("the edits dropped", [] { return !EnEdition(); }));
    EXPECT_EQ(AppTest::ReadNumber(Lignes), Avant);
    return;
  }
  ASSERT_EQ(Fiche(), F);
  EXPECT_TRUE(EnEdition());
  EXPECT_TRUE(WaitFor("the list shown again, the keyboard in its combo",
                      [&] { return Combo->ListVisible() && GetFocus() == Combo->Handle(); }));
  EXPECT_EQ(Combo->Text().substr(0, 3), "730") << Combo->Text();
  EXPECT_EQ(Detail->State(), dsInsert);
  EXPECT_EQ(GetFocus(), Combo->Handle()) << (FindControl(GetFocus()) ? FindControl(GetFocus())->Name() : String("none"));
  EXPECT_TRUE(ClavierSurLaFenetre());
  TBoxesAnswered Aucune;
  Taper("1 0 Tab Escape F8", TAllure::AuPas);
  EXPECT_TRUE(WaitFor("the list after the validation", [this] { return SurLaListe() && !EnEdition(); }));
  EXPECT_TRUE(Aucune.Texts().empty()) << Aucune.Texts()[0];
  EXPECT_EQ(AppTest::ReadNumber(Lignes + " AND COM_CODE = '73010'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, TypedAheadQuestionTest, testing::ValuesIn(kReponsesLues),
                         [](const testing::TestParamInfo<TReponseLue>& Info) { return std::string(Info.param.Nom); });


// The visible top-level windows of the program that are no form (a code's list), by the name of
// the control that owns each.
BOOL CALLBACK NoterListeMontree(HWND Window, LPARAM Names) {
  TWinControl* Control = IsWindowVisible(Window) ? FindControl(Window) : nullptr;
  if (Control != nullptr && dynamic_cast<TCustomForm*>(Control) == nullptr)
    reinterpret_cast<std::vector<String>*>(Names)->push_back(Control->Owner() != nullptr ? Control->Owner()->Name()
                                                                                          : Control->ClassName());
  return TRUE;
}

std::string ListesMontrees() {
  std::vector<String> Names;
  EnumThreadWindows(GetCurrentThreadId(), &NoterListeMontree, LPARAM(&Names));
  std::string All;
  for (const String& Name : Names) All += " " + Name;
  return All;
}

struct TCasOui {
  const char* Nom;
  const TDemande* Demande;
};

void PrintTo(const TCasOui& Cas, std::ostream* Os) { *Os << Cas.Nom; }

const TCasOui kCasOui[] = {{"F9", &kF9},           {"F4", &kF4},
                           {"CtrlF4", &kCtrlF4},   {"Annulation", &kAnnulation},
                           {"CloseBox", &kBoutonFermer}, {"GestionDesFiches", &kGestion}};

class OuiWithAListOpenTest : public QuestionDesktopTest, public testing::WithParamInterface<TCasOui> {};

// The same question answered "Oui": the record leaves edit mode, nothing of the row typed is
// stored, and no list stays on the screen.
TEST_P(OuiWithAListOpenTest, EverythingTypedGoes) {
  const TDemande& Demande = *GetParam().Demande;
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  const String Lignes = String("SELECT count(*) FROM T_COMMUNE_ZH WHERE ZH_CODE = '") + kFiche + "'";
  const double Avant = AppTest::ReadNumber(Lignes);
  Modifier(kFiche);
  Page("1_1");
  auto* Combo = Controle<TqvDBLookupCombo>("qvDBLkcboCommune");
  ASSERT_NE(Combo, nullptr);
  TDataSet* Detail = Combo->DataSource()->DataSet();
  ClickControl(Controle<TControl>("qvNavBtnCommunePlus"));
  ASSERT_TRUE(WaitFor("the new row, its list open", [&] { return Detail->State() == dsInsert && Combo->ListVisible(); }));
  Taper("7 3 0", TAllure::AuPas);
  {
    TBoxesAnswered Oui({"o"});
    Demander(Demande, F);
    ASSERT_TRUE(Oui.Await(1));
    ASSERT_TRUE(WaitFor("the edits dropped", [] { return !EnEdition(); }));
    PumpPending();
    EXPECT_EQ(Oui.Texts().size(), 1u);
  }
  EXPECT_EQ(ListesMontrees(), "");
  EXPECT_TRUE(Fiche() == nullptr || dmVelbor->qCommune->State() == dsBrowse || !dmVelbor->qCommune->Active());
  EXPECT_EQ(AppTest::ReadNumber(Lignes), Avant);
}

INSTANTIATE_TEST_SUITE_P(Askers, OuiWithAListOpenTest, testing::ValuesIn(kCasOui),
                         [](const testing::TestParamInfo<TCasOui>& Info) { return std::string(Info.param.Nom); });


const TDemande* const kDemandes[] = {&kF9, &kF3, &kF4, &kF5, &kCtrlF4, &kAltF4, &kAnnulation, &kBoutonFermer, &kGestion};

class NonWithoutAListTest : public QuestionDesktopTest, public testing::WithParamInterface<const TDemande*> {};

// With no list open, the same question answered "Non", whichever key or click asked it, gives
// the keyboard back to the control typed in, which keeps its text: typed on there, F8 stores it.
TEST_P(NonWithoutAListTest, TheKeyboardIsBackInTheControlTypedIn) {
  const TDemande& Demande = *GetParam();
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Modifier(kFiche);
  Page("1_1");
  auto* Nom = Controle<TWinControl>("dbeNomUsuel");
  ASSERT_NE(Nom, nullptr);
  ClickControl(Nom);
  ASSERT_TRUE(WaitFor("the name focused", [&] { return GetFocus() == Nom->Handle(); }));
  Taper("ctrl+End space b i", TAllure::AuPas);
  {
    TBoxesAnswered Non({"n"});
    Demander(Demande, F);
    ASSERT_TRUE(Non.Await(1));
    ASSERT_TRUE(RecherchesFaites());
    EXPECT_EQ(Non.Texts().size(), 1u);
  }
  ASSERT_EQ(Fiche(), F);
  EXPECT_TRUE(EnEdition());
  EXPECT_EQ(GetFocus(), Nom->Handle()) << (FindControl(GetFocus()) ? FindControl(GetFocus())->Name() : String("none"));
  TBoxesAnswered Aucune;
  Taper("s F8", TAllure::AuPas);
  EXPECT_TRUE(WaitFor("the list after the validation", [this] { return SurLaListe() && !EnEdition(); }));
  EXPECT_TRUE(Aucune.Texts().empty()) << Aucune.Texts()[0];
  EXPECT_EQ(AppTest::ReadNumber(String("SELECT count(*) FROM T_ZONE_HUMIDE WHERE ZH_CODE = '") + kFiche +
                                "' AND ZH_NOM LIKE '% bis'"),
            1);
}

INSTANTIATE_TEST_SUITE_P(Askers, NonWithoutAListTest, testing::ValuesIn(kDemandes),
                         [](const testing::TestParamInfo<const TDemande*>& Info) { return std::string(Info.param->Nom); });


// --- "Non" while one of the record's own lists is open ----------------------------------------------

// A list of a record page that is no grid's: the combo that drops it (by its button, or by the
// "+" of its panel grid), and the field it writes (the record's, or its panel's row's, which F8
// would refuse without the rest of the row).
struct TListeDeLaFiche {
  const char* Nom;
  const char* Page;
  const char* Combo;
  const char* Plus;  // the "+" that adds a row and drops the list, or null
  const char* Champ;
};

void PrintTo(const TListeDeLaFiche& L, std::ostream* Os) { *Os << L.Nom; }

const TListeDeLaFiche kListesDeLaFiche[] = {
    {"AltimetricSystem", "2_1", "OxDBLkcboSysAlt", nullptr, "ZH_SYS_ALT"},
    {"Frequency", "2_3", "OxDBLkcboFrequence", nullptr, "ZH_FREQUENCE"},
    {"Connection", "2_3", "qvDBLkcboConnexion", nullptr, "ZH_CONNEXION"},
    {"InventoryNature", "2_4", "qvDBCboType", "qvNavBtnInventairePlus", "INV_TYPE"},
};

struct TCasListeDeLaFiche {
  const TDemande* Demande;
  TAllure Allure;
};

class NonWithARecordListOpenTest : public QuestionDesktopTest, public testing::WithParamInterface<TListeDeLaFiche> {};

// A list of a record page dropped, Down on another row, then the question asked by a key, a menu
// command or the side bar, at the operator's pace and typed ahead; "Non": the list open again on
// the row highlighted, the field as it was, the keyboard in the combo; Return and Tab then write
// the row chosen, and F8 stores it. The list closed as the question took the keyboard (or as the
// menu was clicked, taking the row), the combo showed its old value again, and F8 stored it.
TEST_P(NonWithARecordListOpenTest, TheListComesBackOnItsRowAndItsChoiceIsStored) {
  const TListeDeLaFiche& L = GetParam();
  Demarrer();
  const String Lecture = String("SELECT coalesce(") + L.Champ + ", '') FROM T_ZONE_HUMIDE WHERE ZH_CODE = '" + kFiche + "'";
  const String Depart = L.Plus == nullptr ? LireTexte(Lecture) : String();
  const TCasListeDeLaFiche Cas[] = {{&kF9, TAllure::AuPas},
                                    {&kF9, TAllure::DAvance},
                                    {&kMenuFermer, TAllure::AuPas},
                                    {&kGestion, TAllure::DAvance}};
  for (const TCasListeDeLaFiche& C : Cas) {
    SCOPED_TRACE(String(C.Demande->Nom) + ", " + NomAllure(C.Allure));
    Prolonger(120);
    Modifier(kFiche);
    Page(L.Page);
    auto* Combo = Controle<TWinControl>(L.Combo);
    ASSERT_NE(Combo, nullptr);
    if (L.Plus != nullptr) ClickControl(Controle<TControl>(L.Plus));
    else DisplayClick(OnScreen(Combo, Combo->ClientWidth() - 6, Combo->ClientHeight() / 2));
    ASSERT_TRUE(WaitFor("the list dropped", [&] { return ListeOuverte(Combo) && GetFocus() == Combo->Handle(); }));
    ASSERT_TRUE(AuRepos());
    TField* Champ = (L.Plus != nullptr ? dmVelbor->qInventaire : dmVelbor->qDetailZoneHumide)->FieldByName(L.Champ);
    const String Avant = Champ->AsString();
    const String Ouverture = ValeurSurlignee(Combo);
    {
      TBoxesAnswered Non({"n"});
      if (C.Allure == TAllure::DAvance && C.Demande->Touche != nullptr) {
        DisplayKeys(std::string("Down ") + C.Demande->Touche);
      } else {
        Taper("Down", C.Allure);
        ASSERT_TRUE(WaitFor("another row highlighted", [&] { return ValeurSurlignee(Combo) != Ouverture; }));
        Demander(*C.Demande, F);
      }
      ASSERT_TRUE(Non.Await(1)) << Non.Texts().size() << " answered";
      ASSERT_TRUE(AuRepos());
      EXPECT_EQ(Non.Texts().size(), 1u);
      if (!Non.Texts().empty()) {
        EXPECT_EQ(Non.Texts()[0], MsgPerteSaisie);
      }
    }
    const String Choix = ValeurSurlignee(Combo);
    ASSERT_EQ(Fiche(), F);
    EXPECT_TRUE(EnEdition());
    EXPECT_NE(Choix, Ouverture) << "the row highlighted before the question";
    EXPECT_TRUE(ListeOuverte(Combo)) << "the list open again";
    EXPECT_EQ(GetFocus(), Combo->Handle()) << (FindControl(GetFocus()) ? FindControl(GetFocus())->Name() : String("none"));
    EXPECT_EQ(Champ->AsString(), Avant);
    EXPECT_TRUE(ClavierSurLaFenetre());
    if (L.Plus != nullptr) {
      Taper("Return Tab", C.Allure);
      ASSERT_TRUE(AuRepos());
      EXPECT_EQ(Champ->AsString(), Choix) << "the row chosen before the question";
      TBoxesAnswered Oui({"o"});
      DisplayKeys("F9");
      ASSERT_TRUE(Oui.Await(1));
      ASSERT_TRUE(WaitFor("the edits dropped", [] { return !EnEdition(); }));
      continue;
    }
    {
      TBoxesAnswered Aucune;
      Taper("Return Tab F8", C.Allure);
      EXPECT_TRUE(WaitFor("the list after the validation", [this] { return SurLaListe() && !EnEdition(); }));
      EXPECT_TRUE(Aucune.Texts().empty()) << Aucune.Texts()[0];
    }
    EXPECT_EQ(LireTexte(Lecture), Choix) << "the row chosen before the question";
    AppTest::OpenModuleDatabase()->ExecuteScript(String("UPDATE T_ZONE_HUMIDE SET ") + L.Champ + " = " +
                                                 (Depart.empty() ? String("NULL") : "'" + Depart + "'") +
                                                 " WHERE ZH_CODE = '" + kFiche + "'");
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, NonWithARecordListOpenTest, testing::ValuesIn(kListesDeLaFiche),
                         [](const testing::TestParamInfo<TListeDeLaFiche>& Info) { return std::string(Info.param.Nom); });

// --- "Oui", then F8 on the list ------------------------------------------------------------------------

// An edit dropped by "Oui", whichever key or click asked, then F8 on the list the window went back
// to: nothing was modified, so the record gets no history row (F9's "Oui" gave it an "M" row of the
// day, as if it had been validated).
TEST_F(QuestionDesktopTest, FEightOnTheListAfterOuiWritesNoHistoryRow) {
  Demarrer();
  const String Lignes = String("SELECT count(*) FROM T_HISTORIQUE WHERE ZH_CODE = '") + kFiche + "'";
  const double Avant = AppTest::ReadNumber(Lignes);
  const String Nom = LireTexte(String("SELECT ZH_NOM FROM T_ZONE_HUMIDE WHERE ZH_CODE = '") + kFiche + "'");
  for (const TDemande* Demande : {&kF9, &kAnnulation, &kGestion}) {
    for (TAllure Allure : {TAllure::AuPas, TAllure::DAvance}) {
      SCOPED_TRACE(String(Demande->Nom) + ", " + NomAllure(Allure));
      Modifier(kFiche);
      Page("1_1");
      auto* NomUsuel = Controle<TWinControl>("dbeNomUsuel");
      ClickControl(NomUsuel);
      ASSERT_TRUE(WaitFor("the name focused", [&] { return GetFocus() == NomUsuel->Handle(); }));
      Taper("ctrl+End space b i s", Allure);
      {
        TBoxesAnswered Oui({"o"});
        Demander(*Demande, F);
        ASSERT_TRUE(Oui.Await(1));
        ASSERT_TRUE(WaitFor("the list, the edits dropped", [this] { return SurLaListe() && !EnEdition(); }));
      }
      ASSERT_TRUE(AuRepos());
      {
        TBoxesAnswered Aucune;
        Taper("F8", Allure);
        ASSERT_TRUE(AuRepos());
        EXPECT_TRUE(Aucune.Texts().empty()) << Aucune.Texts()[0];
      }
      EXPECT_TRUE(SurLaListe());
      EXPECT_EQ(AppTest::ReadNumber(Lignes), Avant);
      EXPECT_EQ(LireTexte(String("SELECT ZH_NOM FROM T_ZONE_HUMIDE WHERE ZH_CODE = '") + kFiche + "'"), Nom);
    }
  }
}

// --- What reads the record again while it is edited --------------------------------------------------

// A record edited on its first page, its name changed and an alias row being typed, then a key
// that reads it again; answered so, whether the edits stay, and where the window is when they go.
struct TRelecture {
  const char* Nom;
  const char* Fiche;
  const char* Avant;    // typed on the page outside edit mode before F12 edits it; null: none
  const char* Touche;
  const char* Reponse;  // the key that answers the question
  bool Gardee;
  bool EditionApres;    // when they go: whether the record is edited afresh
};

void PrintTo(const TRelecture& R, std::ostream* Os) { *Os << R.Nom; }

// The last wetland of the demonstration set's list, where F4 has no next one to move to.
constexpr char kDerniereFiche[] = "073DEMO  0002";

const TRelecture kRelectures[] = {
    {"F12_Non", kFiche, nullptr, "F12", "n", true, true},
    {"F12_Oui", kFiche, nullptr, "F12", "Return", false, true},
    {"F4OnTheLastRecord_Oui", kDerniereFiche, "F4", "F4", "Return", false, false},
};

class ReadAgainTest : public QuestionDesktopTest, public testing::WithParamInterface<TRelecture> {};

// F12 (edit the record, which reads it again from the list) or F4 on the list's last record (read
// the next one, there is none) typed with the name changed and an alias typed in a new row, at
// the operator's pace and typed ahead: one question. "Non": everything as it was, the keyboard in
// the alias's cell, and what is typed next and F8 store the name and the alias; "Oui": the edits
// go at once, F12 editing the record afresh on its page, as stored, and F8 stores nothing of them.
// F12 read the record again without a word: the name and the row typed were gone, and F8 stored
// the old values; F4's "Oui" there left the edits on the record and F8 stored them.
TEST_P(ReadAgainTest, TheEditsAreLeftOnlyThroughTheQuestion) {
  const TRelecture& R = GetParam();
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  const String LireNom = String("SELECT ZH_NOM FROM T_ZONE_HUMIDE WHERE ZH_CODE = '") + R.Fiche + "'";
  const String Nom = LireTexte(LireNom);
  const String Alias = String("SELECT count(*) FROM T_ALIAS WHERE ZH_CODE = '") + R.Fiche + "'";
  const double Avant = AppTest::ReadNumber(Alias);
  for (TAllure Allure : {TAllure::AuPas, TAllure::DAvance}) {
    SCOPED_TRACE(NomAllure(Allure));
    Prolonger(120);
    if (R.Avant == nullptr) {
      Modifier(R.Fiche);
      Page("1_1");
    } else {
      ASSERT_TRUE(dmVelbor->qListeZoneHumide->Locate("zh_code", R.Fiche, {}));
      Page("1_1");
      Taper(Separer(std::string(R.Avant) + " F12"), TAllure::AuPas);
      ASSERT_TRUE(WaitFor("edit mode", [] { return EnEdition(); }));
      ASSERT_EQ(dmVelbor->qDetailZoneHumide->FieldByName("ZH_CODE")->AsString(), R.Fiche);
    }
    auto* NomUsuel = Controle<TWinControl>("dbeNomUsuel");
    ClickControl(NomUsuel);
    ASSERT_TRUE(WaitFor("the name focused", [&] { return GetFocus() == NomUsuel->Handle(); }));
    Taper("ctrl+End space b i s", TAllure::AuPas);
    auto* Grille = Controle<TqvDBGrid>("OxDBGrdAlias");
    ClickControl(Controle<TControl>("qvNavBtnAliasPlus"));
    ASSERT_TRUE(WaitFor("the new alias row, its cell focused", [&] {
      return dmVelbor->qAlias->State() == dsInsert && (Grille->Focused() || Grille->ContainsControl(Screen->ActiveControl()));
    }));
    {
      TBoxesAnswered Reponse({R.Reponse});
      Taper(Separer(std::string("N o r d ") + R.Touche), Allure);
      ASSERT_TRUE(Reponse.Await(1)) << R.Touche << " asked nothing; the record " << (EnEdition() ? "edited" : "browsed")
                                    << ", its name " << dmVelbor->qDetailZoneHumide->FieldByName("ZH_NOM")->AsString();
      ASSERT_TRUE(AuRepos());
      EXPECT_EQ(Reponse.Texts().size(), 1u);
      EXPECT_EQ(Reponse.Texts()[0], MsgPerteSaisie);
    }
    ASSERT_EQ(Fiche(), F);
    EXPECT_EQ(F->OxPageControl->ActivePage(), F->ts1_1);
    EXPECT_EQ(dmVelbor->qDetailZoneHumide->FieldByName("ZH_CODE")->AsString(), R.Fiche);
    if (R.Gardee) {
      EXPECT_TRUE(EnEdition());
      EXPECT_EQ(dmVelbor->qDetailZoneHumide->FieldByName("ZH_NOM")->AsString(), Nom + " bis");
      EXPECT_EQ(dmVelbor->qAlias->State(), dsInsert);
      TWinControl* Clavier = FindControl(GetFocus());
      EXPECT_TRUE(Clavier != nullptr && (Clavier == Grille || Grille->ContainsControl(Clavier)))
          << (Clavier != nullptr ? Clavier->Name() : String("none"));
      EXPECT_TRUE(ClavierSurLaFenetre());
      {
        TBoxesAnswered Aucune;
        Taper("space e s t F8", Allure);
        EXPECT_TRUE(WaitFor("the list after the validation", [this] { return SurLaListe() && !EnEdition(); }));
        EXPECT_TRUE(Aucune.Texts().empty()) << Aucune.Texts()[0];
      }
      EXPECT_EQ(LireTexte(LireNom), Nom + " bis");
      EXPECT_EQ(AppTest::ReadNumber(Alias + " AND ALIAS_LIB = 'Nord est'"), 1);
      AppTest::OpenModuleDatabase()->ExecuteScript("UPDATE T_ZONE_HUMIDE SET ZH_NOM = " + QuotedStr(Nom) +
                                                   " WHERE ZH_CODE = '" + R.Fiche + "'");
      RemettreLaFiche("T_ALIAS", Avant, R.Fiche);
      continue;
    }
    EXPECT_EQ(EnEdition(), R.EditionApres);
    EXPECT_EQ(dmVelbor->qDetailZoneHumide->State(), R.EditionApres ? dsEdit : dsBrowse);
    EXPECT_EQ(dmVelbor->qDetailZoneHumide->FieldByName("ZH_NOM")->AsString(), Nom);
    EXPECT_EQ(dmVelbor->qAlias->State(), dsBrowse);
    EXPECT_FALSE(static_cast<TCustomADODataSet*>(dmVelbor->qAlias)->HasPendingChanges());
    {
      TBoxesAnswered Aucune;
      Taper("F8", Allure);
      EXPECT_TRUE(WaitFor("the list after F8", [this] { return SurLaListe() && !EnEdition(); }));
      ASSERT_TRUE(AuRepos());
      EXPECT_TRUE(Aucune.Texts().empty()) << Aucune.Texts()[0];
    }
    EXPECT_EQ(LireTexte(LireNom), Nom);
    EXPECT_EQ(AppTest::ReadNumber(Alias), Avant);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, ReadAgainTest, testing::ValuesIn(kRelectures),
                         [](const testing::TestParamInfo<TRelecture>& Info) { return std::string(Info.param.Nom); });

// --- "n F8" typed at once after the question ---------------------------------------------------------

// A code typed in the list the "+" opened and F9, at the operator's pace or typed ahead; the
// question answered with "n" and F8 typed in one burst, once the window manager has made the box
// active or as soon as it is on the screen: the list comes back with the code typed, F8 takes its
// row and stores it.
TEST_F(QuestionDesktopTest, NonAndFEightTypedAtOnceStoreTheRowTyped) {
  Demarrer();
  const String Lignes = String("SELECT count(*) FROM T_COMMUNE_ZH WHERE ZH_CODE = '") + kFiche + "'";
  const double Avant = AppTest::ReadNumber(Lignes);
  struct TCas {
    TAllure Allure;
    bool Aussitot;
  };
  for (const TCas& C : {TCas{TAllure::AuPas, false}, TCas{TAllure::DAvance, false}, TCas{TAllure::AuPas, true},
                        TCas{TAllure::DAvance, true}}) {
    const TAllure Allure = C.Allure;
    SCOPED_TRACE(std::string(NomAllure(Allure)) + (C.Aussitot ? ", answered as soon as the box shows" : ""));
    Prolonger(120);
    Modifier(kFiche);
    Page("1_1");
    auto* Combo = Controle<TqvDBLookupCombo>("qvDBLkcboCommune");
    ASSERT_NE(Combo, nullptr);
    TDataSet* Detail = Combo->DataSource()->DataSet();
    ClickControl(Controle<TControl>("qvNavBtnCommunePlus"));
    ASSERT_TRUE(WaitFor("the new row, its list open", [&] { return Detail->State() == dsInsert && Combo->ListVisible(); }));
    {
      TTouchesPrises Prises;
      TQuestionLue Question(6, "n F8", C.Aussitot);
      Taper("7 3 0 1 0 F9", Allure);
      ASSERT_TRUE(WaitFor("the question answered", [&] { return Question.Answered() && ShownDialog() == nullptr; }));
      EXPECT_EQ(Question.Text(), MsgPerteSaisie);
    }
    EXPECT_TRUE(WaitFor("the list after the validation", [this] { return SurLaListe() && !EnEdition(); }))
        << "list " << (Combo->ListVisible() ? "open" : "closed") << ", focus "
        << (FindControl(GetFocus()) ? FindControl(GetFocus())->Name() : String("none"));
    ASSERT_TRUE(AuRepos());
    EXPECT_EQ(AppTest::ReadNumber(Lignes + " AND COM_CODE = '73010'"), 1);
    RemettreLaFiche("T_COMMUNE_ZH", Avant);
  }
}

// --- After a refusal or a notice, the keyboard where the correction goes -----------------------------

// The grid a lookup combo edits the cells of.
TqvDBGrid* GrilleDe(TControl* Combo) { return dynamic_cast<TqvDBGrid*>(Combo->Parent()); }

// A new row that the validation refuses: the keys that make it after its "+", the refusal, and
// the keys that correct it once the refusal is closed; the row then stored.
struct TRefusLigne {
  const char* Nom;
  const char* Page;
  const char* Plus;
  const char* Avant;      // typed after "+", before F8
  const char* Message;    // the refusal
  const char* Correction; // the combo of the cell the keyboard is in after the refusal
  const char* Champ;      // the field of that cell
  const char* Apres;      // typed after the refusal, F8 included
  const char* Table;
  const char* Ligne;      // the condition on the stored row
};

void PrintTo(const TRefusLigne& R, std::ostream* Os) { *Os << R.Nom; }

const TRefusLigne kRefusLignes[] = {
    {"InletWithoutPermanence", "2_3", "qvNavBtnEntEauPlus", "3 Tab Tab F8",
     "La fiche n'a pas été enregistrée.\r\nLa liste «\u00A0Entrée(s)\u00A0» contient une ligne sans permanence : choisissez-en "
     "une ou supprimez la ligne."_a,
     "qvDBLkcboEntEau", "RES_CODE", "4 Tab F8", "T_ENT_EAU_ZH", "TYPE_ES_CODE = '3' AND RES_CODE = '4'"},
    {"OutletWithoutPermanence", "2_3", "qvNavBtnSortieEauPlus", "3 Tab Tab F8",
     "La fiche n'a pas été enregistrée.\r\nLa liste «\u00A0Sortie(s)\u00A0» contient une ligne sans permanence : choisissez-en "
     "une ou supprimez la ligne."_a,
     "qvDBLkcboSortieEau", "RES_CODE", "3 Tab F8", "T_SORTIE_EAU_ZH", "TYPE_ES_CODE = '3' AND RES_CODE = '3'"},
    {"PlantWithANameNoRowHolds", "2_5", "qvNavBtnEspVegPlus", "Z Tab F8",
     "La fiche n'a pas été enregistrée.\r\nLa liste «\u00A0Espèces végétales ( directive Habitat )\u00A0» contient une ligne "
     "sans code : choisissez-en un ou supprimez la ligne."_a,
     "qvDBLkcboEspVeg2", "libelle", "P l a n Tab F8", "T_ESP_VEG_ZH", "TAXON_CODE = 'V1614'"},
};

class RefusedRowTest : public QuestionDesktopTest, public testing::WithParamInterface<TRefusLigne> {};

// F8 refuses a new row that lacks its permanence, or its code: the refusal names what is missing
// (it said "sans code" of a row that had its code), and once it is closed the keyboard is in the
// cell that takes the missing value, in that row: typed there, the value goes into the row and F8
// stores it. The caret showed in the cell, but the keys typed went nowhere, and F8 refused again.
TEST_P(RefusedRowTest, TheKeyboardIsInTheCellOfWhatIsMissing) {
  const TRefusLigne& R = GetParam();
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  const String Lignes = String("SELECT count(*) FROM ") + R.Table + " WHERE ZH_CODE = '" + kFiche + "'";
  const double Avant = AppTest::ReadNumber(Lignes);
  for (TAllure Allure : {TAllure::AuPas, TAllure::DAvance}) {
    SCOPED_TRACE(NomAllure(Allure));
    Modifier(kFiche);
    Page(R.Page);
    auto* Navigateur = Controle<TControl>(R.Plus);
    ASSERT_NE(Navigateur, nullptr);
    auto* Correction = Controle<TqvDBLookupCombo>(R.Correction);
    ASSERT_NE(Correction, nullptr);
    TDataSet* Detail = Correction->DataSource()->DataSet();
    ClickControl(Navigateur);
    ASSERT_TRUE(WaitFor("the new row, its list open", [&] {
      auto* Combo = dynamic_cast<TqvDBCustomLookupCombo*>(FindControl(GetFocus()));
      return Detail->State() == dsInsert && Combo != nullptr && Combo->ListVisible();
    }));
    {
      TBoxesAnswered Refus;
      Taper(R.Avant, TAllure::AuPas);
      ASSERT_TRUE(Refus.Await(1)) << (Refus.Texts().empty() ? String("no box") : Refus.Texts()[0]);
      ASSERT_TRUE(RecherchesFaites());
      EXPECT_EQ(Refus.Texts()[0], R.Message);
      EXPECT_EQ(Refus.Texts().size(), 1u);
    }
    EXPECT_TRUE(EnEdition());
    EXPECT_EQ(GetFocus(), Correction->Handle())
        << (FindControl(GetFocus()) ? FindControl(GetFocus())->Name() : String("none"));
    ASSERT_NE(GrilleDe(Correction), nullptr);
    ASSERT_NE(GrilleDe(Correction)->SelectedField(), nullptr);
    EXPECT_EQ(GrilleDe(Correction)->SelectedField()->FieldName(), R.Champ);
    EXPECT_TRUE(Correction->Field()->AsString().empty()) << Correction->Field()->AsString();
    {
      TBoxesAnswered Aucune;
      Taper(R.Apres, Allure);
      EXPECT_TRUE(WaitFor("the list after the validation", [this] { return SurLaListe() && !EnEdition(); }));
      EXPECT_TRUE(Aucune.Texts().empty()) << Aucune.Texts()[0];
    }
    EXPECT_EQ(AppTest::ReadNumber(Lignes), Avant + 1);
    EXPECT_EQ(AppTest::ReadNumber(Lignes + " AND " + R.Ligne), 1);
    RemettreLaFiche(R.Table, Avant);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, RefusedRowTest, testing::ValuesIn(kRefusLignes),
                         [](const testing::TestParamInfo<TRefusLigne>& Info) { return std::string(Info.param.Nom); });

// A code the record's list holds already, typed in a new row of a grid with a code and a name
// column, and Tab: the notice "Information déjà existante !", and once it is closed, the keyboard is
// in the code's cell the check emptied (it was in the name column, and the code typed next was
// lost); the right code typed there is stored.
struct TDoublon {
  const char* Nom;
  const char* Page;
  const char* Plus;
  const char* Combo;
  const char* Doublon;  // typed after "+": a code the record holds, and Tab
  const char* Apres;    // typed once the notice is closed, F8 included
  const char* Table;
  const char* Ligne;
};

void PrintTo(const TDoublon& D, std::ostream* Os) { *Os << D.Nom; }

const TDoublon kDoublons[] = {
    {"Corine", "2_2", "qvNavBtnCorineBioPlus", "qvDBLkCboCorine", "5 3 period 1 1 Tab", "5 4 period 5 Tab F8",
     "T_CORINE_BIO_ZH", "TCB_CODE = '54.5'"},
    {"Communes", "1_1", "qvNavBtnCommunePlus", "qvDBLkcboCommune", "7 3 0 8 5 Tab", "7 3 0 1 0 Tab Escape F8",
     "T_COMMUNE_ZH", "COM_CODE = '73010'"},
};

class DuplicateNoticeTest : public QuestionDesktopTest, public testing::WithParamInterface<TDoublon> {};

TEST_P(DuplicateNoticeTest, TheKeyboardIsInTheCodesCellAfterTheNotice) {
  const TDoublon& D = GetParam();
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  const String Lignes = String("SELECT count(*) FROM ") + D.Table + " WHERE ZH_CODE = '" + kFiche + "'";
  const double Avant = AppTest::ReadNumber(Lignes);
  for (TAllure Allure : {TAllure::AuPas, TAllure::DAvance}) {
    SCOPED_TRACE(NomAllure(Allure));
    Modifier(kFiche);
    Page(D.Page);
    auto* Combo = Controle<TqvDBLookupCombo>(D.Combo);
    ASSERT_NE(Combo, nullptr);
    TDataSet* Detail = Combo->DataSource()->DataSet();
    ClickControl(Controle<TControl>(D.Plus));
    ASSERT_TRUE(WaitFor("the new row, its list open", [&] { return Detail->State() == dsInsert && Combo->ListVisible(); }));
    {
      TNoticeWatch Notice;
      Taper(D.Doublon, TAllure::AuPas);
      ASSERT_TRUE(Notice.Shown());
      EXPECT_EQ(frmAttention->Label1->Caption(), "Information déjà existante !"_a);
      ASSERT_TRUE(Notice.Closed());
    }
    ASSERT_TRUE(ClavierSurLaFenetre());
    if (Allure == TAllure::AuPas) {
      ASSERT_TRUE(RecherchesFaites());
      EXPECT_EQ(GetFocus(), Combo->Handle()) << (FindControl(GetFocus()) ? FindControl(GetFocus())->Name() : String("none"));
      ASSERT_NE(GrilleDe(Combo)->SelectedField(), nullptr);
      EXPECT_EQ(GrilleDe(Combo)->SelectedField()->FieldName(), Combo->DataField());
    }
    {
      TBoxesAnswered Aucune;
      Taper(D.Apres, Allure);
      EXPECT_TRUE(WaitFor("the list after the validation", [this] { return SurLaListe() && !EnEdition(); }));
      EXPECT_TRUE(Aucune.Texts().empty()) << Aucune.Texts()[0];
    }
    EXPECT_EQ(AppTest::ReadNumber(Lignes), Avant + 1);
    EXPECT_EQ(AppTest::ReadNumber(Lignes + " AND " + D.Ligne), 1);
    RemettreLaFiche(D.Table, Avant);
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, DuplicateNoticeTest, testing::ValuesIn(kDoublons),
                         [](const testing::TestParamInfo<TDoublon>& Info) { return std::string(Info.param.Nom); });

}  // namespace
