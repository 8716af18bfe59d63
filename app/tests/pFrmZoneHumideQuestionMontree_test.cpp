// Tests of the question "Les informations saisies seront perdues" where the operator's timing meets
// it, on an operator's desktop with the demonstration set imported: a press on the record window's
// close box with keys typed at once over an open list, a click that asks the question and keys typed
// with it in one burst, the question asked in edit mode with nothing typed, and a Return typed at the
// edge of the window manager's showing of the question's box.
#include <gtest/gtest.h>

#include "WinApi.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DemoDesktopFixture.h"
#include "KeysTypedAhead.h"
#include "DisplayServer.h"
#include "DemandesDeLaQuestion.h"
#include "ListsAndMenus.h"
#include "OperateurPendantLeTravail.h"
#include "OxDBComboBox.h"
#include "pFrmMain.h"
#include "pUtilZH.h"
#include "pdmVelbor.h"

namespace {

// When the operator's Return is typed against the window manager's showing of the question's box:
// so many milliseconds of the display's time before the window manager is let go to map it, or
// (Avant < 0) as the test's connection to the display sees it mapped.
struct TBord {
  const char* Nom;
  int Avant;
};
// A key press typed within this of the window manager's showing, in the display's time, was typed
// before the operator can have read the box (the program's own margin).
constexpr long kALaMontree = long(kBoxReadingTime);
const TBord kBords[] = {{"80 ms before", 80}, {"40 ms before", 40}, {"20 ms before", 20},
                        {"10 ms before", 10}, {"0 ms before", 0},   {"as it shows", -1}};

class QuestionShownTest : public DemoDesktopTest {
 protected:
  // The record's name typed on: an edit that "Oui" drops.
  void NomTape() {
    Page("1_1");
    auto* NomUsuel = Controle<TWinControl>("dbeNomUsuel");
    ClickControl(NomUsuel);
    ASSERT_TRUE(WaitFor("the name focused", [&] { return GetFocus() == NomUsuel->Handle(); }));
    Taper("ctrl+End space n o r d", TAllure::AuPas);
  }
  String Nom() const { return dmVelbor->qDetailZoneHumide->FieldByName("ZH_NOM")->AsString(); }
  // Return typed at each edge of the question's showing (kBords), beside busy loops or not; the
  // measured offsets added to Mesures.
  void ReturnAuBord(bool Occupe, std::string& Mesures);
  // The edits dropped (F9, "Oui"), the list shown.
  void Abandonner() {
    if (!EnEdition()) return;
    TBoxesAnswered Oui({"Return"});
    DisplayKeys("Escape F9");
    ASSERT_TRUE(Oui.Await(1));
    ASSERT_TRUE(WaitFor("the edits dropped", [] { return !EnEdition(); }));
    ASSERT_TRUE(AuRepos());
  }
};

// --- A press on the record window's close box with keys typed after it, over an open list -------

// How the operator clicks the close box with "Précision"'s list open and types "Down Return" after
// it: at the operator's pace (the question answered before the keys), or in one burst, beside busy
// loops or not; how many times.
struct TClicPuisTouches {
  const char* Nom;
  TAllure Allure;
  bool Occupe;
  int Fois;
};
const TClicPuisTouches kClicsPuisTouches[] = {{"Slowly", TAllure::AuPas, false, 1},
                                              {"InABurst", TAllure::DAvance, false, 2},
                                              {"InABurstBesideBusyLoops", TAllure::DAvance, true, 4}};
void PrintTo(const TClicPuisTouches& C, std::ostream* Os) { *Os << C.Nom; }

class PressThenKeysTest : public QuestionShownTest, public testing::WithParamInterface<TClicPuisTouches> {};

// A press and the keys typed after it are answered in the order typed: the press on the close box
// asks the question, and the keys, typed before it showed, do not reach it; "Non" gives the list back
// as it was, nothing chosen, the keyboard in its combo, where "Down Return" typed then chooses the
// next row. The native list held the mouse, and the press it took was given again behind the keys:
// they moved and chose the list's row first, and the press came late (beside busy loops, 1 time in 4,
// no question at all and the list still open).
TEST_P(PressThenKeysTest, ThePressIsAnsweredBeforeTheKeysTypedAfterIt) {
  const TClicPuisTouches& C = GetParam();
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  for (int Fois = 0; Fois < C.Fois; ++Fois) {
    SCOPED_TRACE("time " + std::to_string(Fois + 1));
    Modifier(kFiche);
    Page("2_1");
    auto* Combo = Controle<TOxDBComboBox>("OxDBCboPrecision");
    ASSERT_NE(Combo, nullptr);
    TField* Precision = dmVelbor->qDetailZoneHumide->FieldByName("ZH_PRECISION");
    ASSERT_TRUE(AuRepos());
    DisplayClick(OnScreen(Combo, Combo->ClientWidth() - 6, Combo->ClientHeight() / 2));
    ASSERT_TRUE(WaitFor("the list dropped down, the keyboard in its combo", [&] {
      return Combo->DroppedDown() && (GetFocus() == Combo->Handle() || IsChild(Combo->Handle(), GetFocus()));
    }));
    ASSERT_TRUE(AuRepos());
    const String Texte = Combo->Text(), Valeur = Precision->AsString();
    {
      std::optional<TBouclesOccupees> Boucles;
      if (C.Occupe) Boucles.emplace(TBusyLoops::ProgramProcessors());
      TTouchesPrises Prises;
      if (C.Allure == TAllure::AuPas) {
        TBoxesAnswered Non({"n"});
        DisplayClick(CroixDuMenu());
        ASSERT_TRUE(Non.Await(1)) << "the press asked nothing";
        EXPECT_EQ(Non.Texts()[0], MsgPerteSaisie);
      } else {
        // Answered once the keys of the burst are taken: typed before it showed, they left it there.
        TQuestionLue Question(2, "n");
        DisplayClick(CroixDuMenu());
        DisplayKeys("Down Return");
        ASSERT_TRUE(WaitFor("the question answered", [&] { return Question.Answered() && ShownDialog() == nullptr; }))
            << "the list " << (Combo->DroppedDown() ? "open" : "closed") << ", '" << Combo->Text() << "'";
        EXPECT_EQ(Question.Text(), MsgPerteSaisie);
      }
    }
    ASSERT_EQ(Fiche(), F) << "the record window stays";
    EXPECT_TRUE(EnEdition());
    ASSERT_TRUE(WaitFor("the list shown again, the keyboard in its combo", [&] {
      return ListeOuverte(Combo) && (GetFocus() == Combo->Handle() || IsChild(Combo->Handle(), GetFocus()));
    })) << "the list " << (Combo->DroppedDown() ? "open" : "closed") << ", '" << Combo->Text() << "'";
    ASSERT_EQ(Combo->Text(), Texte) << "a row was chosen";
    EXPECT_EQ(Precision->AsString(), Valeur);
    ASSERT_TRUE(ClavierSurLaFenetre());
    ASSERT_TRUE(ToucheAuPas("Down"));
    ASSERT_TRUE(ToucheAuPas("Return"));
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_NE(Combo->Text(), Texte) << "the keys typed once the question was answered did not reach the list";
    ASSERT_NO_FATAL_FAILURE(Abandonner());
  }
}

INSTANTIATE_TEST_SUITE_P(Paces, PressThenKeysTest, testing::ValuesIn(kClicsPuisTouches),
                         [](const testing::TestParamInfo<TClicPuisTouches>& Info) { return std::string(Info.param.Nom); });

// --- A click that asks the question, and keys typed with it in one burst ---------------------------

// Where the click that asks the question lands, and what the operator was typing when it came.
enum class TClic { CloseBox, SideBar };
enum class TEnCours { ListOpen, NameTyped };
// When the keys of the burst come: once the program has taken the click, while it asks the
// question; as soon as the display shows the question, as on a machine that shows it between the
// click and the keys; or right after the click, while the window manager may still hold it.
enum class TQuand { WhileAsked, AsItShows, RightAfterTheClick };

// A click and keys typed with it in one burst, as a quick operator makes them who means the keys for
// the list or the field; how many times.
struct TRafale {
  const char* Nom;
  TClic Clic;
  TEnCours Saisie;
  std::vector<const char*> Touches;
  TQuand Quand;
  int Fois;
};
const TRafale kRafales[] = {
    {"CloseBoxListDownAsItShows", TClic::CloseBox, TEnCours::ListOpen, {"Down"}, TQuand::AsItShows, 2},
    {"CloseBoxListKeysAsItShows", TClic::CloseBox, TEnCours::ListOpen, {"Down", "Return"}, TQuand::AsItShows, 2},
    {"CloseBoxListReturnAsItShows", TClic::CloseBox, TEnCours::ListOpen, {"Return"}, TQuand::AsItShows, 2},
    {"CloseBoxNameReturnAsItShows", TClic::CloseBox, TEnCours::NameTyped, {"Return"}, TQuand::AsItShows, 2},
    {"SideBarListDownAsItShows", TClic::SideBar, TEnCours::ListOpen, {"Down"}, TQuand::AsItShows, 1},
    {"SideBarNameReturnAsItShows", TClic::SideBar, TEnCours::NameTyped, {"Return"}, TQuand::AsItShows, 1},
    {"CloseBoxListKeysWhileAsked", TClic::CloseBox, TEnCours::ListOpen, {"Down", "Return"}, TQuand::WhileAsked, 2},
    {"SideBarNameReturnWhileAsked", TClic::SideBar, TEnCours::NameTyped, {"Return"}, TQuand::WhileAsked, 1},
    {"CloseBoxListKeysRightAfterTheClick", TClic::CloseBox, TEnCours::ListOpen, {"Down", "Return"}, TQuand::RightAfterTheClick, 2},
    {"CloseBoxNameReturnRightAfterTheClick", TClic::CloseBox, TEnCours::NameTyped, {"Return"}, TQuand::RightAfterTheClick, 2},
    {"SideBarListKeysRightAfterTheClick", TClic::SideBar, TEnCours::ListOpen, {"Down", "Return"}, TQuand::RightAfterTheClick, 1},
};
void PrintTo(const TRafale& R, std::ostream* Os) { *Os << R.Nom; }

// Whether the program has taken a release of the left button from its queue since the object was
// made (watched on the thread that makes it, for as long as it lives).
class TRelachePrise {
 public:
  TRelachePrise() {
    Actuelle = this;
    FCrochet = SetWindowsHookExA(WH_MOUSE, &Voir, nullptr, GetCurrentThreadId());
  }
  ~TRelachePrise() {
    UnhookWindowsHookEx(FCrochet);
    Actuelle = nullptr;
  }
  TRelachePrise(const TRelachePrise&) = delete;
  TRelachePrise& operator=(const TRelachePrise&) = delete;
  bool Prise() const { return FPrise; }

 private:
  static LRESULT CALLBACK Voir(int Code, WPARAM WParam, LPARAM LParam) {
    if (Code == HC_ACTION && Actuelle != nullptr && (WParam == WM_LBUTTONUP || WParam == WM_NCLBUTTONUP))
      Actuelle->FPrise = true;
    return CallNextHookEx(nullptr, Code, WParam, LParam);
  }
  static inline TRelachePrise* Actuelle = nullptr;
  std::atomic<bool> FPrise{false};
  HHOOK FCrochet = nullptr;
};

// The question's box as the burst sees it: the box once it shows, and the moment, in the display's
// time, the window manager showed it (0: not seen mapped).
struct TBoiteSuivie {
  std::atomic<HWND> Fenetre{nullptr};
  std::atomic<unsigned long> Montree{0};
};

class BurstWithTheClickTest : public QuestionShownTest, public testing::WithParamInterface<TRafale> {
 protected:
  // The record edited, and the operator typing in it as the case says: the control typed in and
  // the field it writes.
  void EnSaisie(TWinControl*& Saisie, TField*& Champ) {
    if (Fiche() == nullptr) {
      frmMainForm->actGestionFiches->Execute();
      ASSERT_TRUE(WaitFor("the record window", [] { return Fiche() != nullptr; }));
      F = Fiche();
      ASSERT_TRUE(Painted(F));
    }
    if (!EnEdition()) Modifier(kFiche);
    if (GetParam().Saisie == TEnCours::NameTyped) {
      ASSERT_NO_FATAL_FAILURE(NomTape());
      Saisie = Controle<TWinControl>("dbeNomUsuel");
      Champ = dmVelbor->qDetailZoneHumide->FieldByName("ZH_NOM");
    } else {
      Page("2_1");
      auto* Combo = Controle<TOxDBComboBox>("OxDBCboPrecision");
      ASSERT_NE(Combo, nullptr);
      Saisie = Combo;
      Champ = dmVelbor->qDetailZoneHumide->FieldByName("ZH_PRECISION");
      ASSERT_TRUE(AuRepos());
      DisplayClick(OnScreen(Combo, Combo->ClientWidth() - 6, Combo->ClientHeight() / 2));
      ASSERT_TRUE(WaitFor("the list dropped down", [&] { return Combo->DroppedDown(); }));
    }
    ASSERT_TRUE(AuRepos());
  }
  // The burst: the question is on the screen once its keys are taken, nothing chosen in it; "n"
  // then gives back the record as it was, the keyboard in the control typed in. How long after the
  // window manager showed the question each key was typed, in the display's time, added to Mesures.
  // Tard: a key came once the question could be read (the operator's thread held back that long by
  // the busy machine), where it may answer it: the burst is left unjudged, the record put back.
  void Rafale(std::string& Mesures, bool& Tard);
};

void BurstWithTheClickTest::Rafale(std::string& Mesures, bool& Tard) {
  const TRafale& R = GetParam();
  TWinControl* Saisie = nullptr;
  TField* Champ = nullptr;
  ASSERT_NO_FATAL_FAILURE(EnSaisie(Saisie, Champ));
  const String Texte = Saisie->Text(), Valeur = Champ->AsString();
  const TPoint Point = R.Clic == TClic::CloseBox ? CroixDuMenu() : OnScreen(F->lopGenerale, F->lopGenerale->Width() / 2, 9);
  ASSERT_TRUE(DisplayPlacesAgree(frmMainForm->Handle()));
  const int Cles = int(R.Touches.size());
  bool Tapees = false, Lue = false;
  String Question;
  int Focus = 0;
  unsigned long Montree = 0;
  std::vector<unsigned long> Pressions;
  {
    TBouclesOccupees Boucles(TBusyLoops::ProgramProcessors());
    TTouchesPrises Prises;
    TQuestionLue Lecture(Cles, "n");
    // The display follows the main window, which has its keyboard, and the question's box from
    // the moment it is asked to show, for the moments the keys were typed and the box shown.
    DisplayServer::Follow(DisplayWindowOf(frmMainForm->Handle()));
    const std::size_t Avant = DisplayServer::KeyPressTimes().size();
    // The box and the moment the window manager showed it, kept for as long as the poll that
    // watches for the map runs, which may outlive the burst when the box goes between two looks.
    auto Boite = std::make_shared<TBoiteSuivie>();
    TALaCreation Affichage(
        "#32770",
        [&Affichage, Boite] {
          DisplayServer::Follow(DisplayWindowOf(Affichage.Fenetre()));
          Boite->Fenetre = Affichage.Fenetre();
        },
        TALaCreation::Affichage);
    LaterWhen(
        [Boite] {
          const HWND Fenetre = Boite->Fenetre;
          unsigned long Temps = 0;
          if (Fenetre == nullptr || (IsWindow(Fenetre) && !DisplayServer::MappedAt(DisplayWindowOf(Fenetre), Temps))) return false;
          Boite->Montree = Temps;
          return true;
        },
        [] {}, "the question shown by the window manager");
    TRelachePrise Relache;
    std::function<bool(const DisplayServer::TViewable&)> Pret;
    if (R.Quand == TQuand::AsItShows)
      Pret = [&](const DisplayServer::TViewable& Montre) {
        const HWND Fenetre = Boite->Fenetre;
        return Fenetre != nullptr && Montre(DisplayWindowOf(Fenetre));
      };
    else if (R.Quand == TQuand::WhileAsked)
      Pret = [&](const DisplayServer::TViewable&) { return Relache.Prise(); };
    else
      Pret = [](const DisplayServer::TViewable&) { return true; };
    TOperateur Operateur([] { return true; },
                         [&] { Tapees = DisplayServer::ClickThenKeys(Point.X, Point.Y, R.Touches, 30, Pret, kWaitLimit); });
    ASSERT_TRUE(WaitFor("the burst taken, the question answered or gone", [&] {
      const HWND Fenetre = Boite->Fenetre;
      return Operateur.AEnvoye() && Fenetre != nullptr && !IsWindow(Fenetre) && TTouchesPrises::Prises >= Cles;
    })) << "the question " << (Boite->Fenetre.load() != nullptr ? "asked" : "never asked");
    ASSERT_TRUE(Tapees) << (R.Quand == TQuand::AsItShows ? "the question not shown" : "the click not taken");
    Lue = Lecture.Answered();
    Question = Lecture.Text();
    Focus = Lecture.Focus();
    Pressions = DisplayServer::KeyPressTimes();
    Pressions.erase(Pressions.begin(), Pressions.begin() + long(std::min(Avant, Pressions.size())));
    Montree = Boite->Montree;
  }
  std::string Ecarts;
  for (int i = 0; i < Cles && i < int(Pressions.size()); ++i)
    Ecarts += (Ecarts.empty() ? "" : "/") + (Montree != 0 ? std::to_string(long(Pressions[i] - Montree)) : std::string("?"));
  Mesures += std::string(Mesures.empty() ? "" : ", ") + Ecarts;
  Tard = false;
  for (int i = 0; i < Cles && i < int(Pressions.size()); ++i)
    Tard = Tard || (Montree != 0 && long(Pressions[i] - Montree) >= long(kBoxReadingTime));
  if (Tard) {
    Mesures += " (too late, again)";
    if (Fiche() == nullptr) {
      F = nullptr;
    } else if (ShownDialog() == nullptr) {
      ASSERT_NO_FATAL_FAILURE(Abandonner());
    }
    return;
  }
  ASSERT_EQ(Fiche(), F) << "the record window closed: a key typed with the click answered \"Oui\" (typed " << Ecarts
                        << " ms after the question showed)";
  ASSERT_TRUE(Lue) << "the question answered unread by the keys typed " << Ecarts << " ms after it showed";
  EXPECT_EQ(Question, MsgPerteSaisie);
  EXPECT_EQ(Focus, IDYES) << "a key typed " << Ecarts << " ms after the question showed moved its keyboard";
  // "Non": the record as it was before the click, the keys of the burst gone nowhere.
  ASSERT_TRUE(AuRepos());
  EXPECT_TRUE(EnEdition());
  ASSERT_TRUE(WaitFor("the keyboard back in the control typed in", [&] {
    return GetFocus() == Saisie->Handle() || IsChild(Saisie->Handle(), GetFocus());
  }));
  if (R.Saisie == TEnCours::ListOpen) {
    ASSERT_TRUE(WaitFor("the list shown again", [&] { return ListeOuverte(Saisie); }));
  }
  EXPECT_EQ(Saisie->Text(), Texte) << "a key of the burst reached the control";
  EXPECT_EQ(Champ->AsString(), Valeur) << "a key of the burst wrote the field";
  ASSERT_NO_FATAL_FAILURE(Abandonner());
}

// The question asked by a click on the record window's close box or the side bar's "Gestion des
// fiches", with a list open or a name typed, and keys typed in the same burst as the click, real
// input through the display under its window manager, beside busy loops: whenever the keys come,
// the question is on the screen once they are taken, nothing chosen, and "Non" gives the record back
// as it was. Read from the window manager's map alone, keys typed as the question showed (1 to 89
// ms after its map) answered it: "Down Return" its "Non", a Return its "Oui" (the window closed,
// the name typed lost). Typed right after the click, the keys reached the program before the click
// the window manager held: a Return went into "Nom usuel", "Down Return" chose the list's next row.
TEST_P(BurstWithTheClickTest, KeysTypedWithTheClickDoNotAnswerTheQuestion) {
  const TRafale& R = GetParam();
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  std::string Mesures;
  for (int Fois = 0, Essais = 0; Fois < R.Fois;) {
    SCOPED_TRACE("time " + std::to_string(Fois + 1));
    bool Tard = false;
    ASSERT_NO_FATAL_FAILURE(Rafale(Mesures, Tard));
    if (!Tard) ++Fois;
    else ASSERT_LT(++Essais, 3) << "the keys came too late for the burst three times: " << Mesures;
  }
  // How long after the question showed the keys were typed, in ms (negative: before it).
  RecordProperty("typed_after_shown", Mesures);
  std::printf("  %s: the keys typed %s ms after the question showed\n", R.Nom, Mesures.c_str());
}

INSTANTIATE_TEST_SUITE_P(Bursts, BurstWithTheClickTest, testing::ValuesIn(kRafales),
                         [](const testing::TestParamInfo<TRafale>& Info) { return std::string(Info.param.Nom); });

// --- The question in edit mode with nothing typed ------------------------------------------------

// The ways out of the record that ask the question.
const TDemande* const kSortiesDemandees[] = {&kF3, &kF4, &kF5, &kF12, &kCtrlF4, &kGestion, &kBoutonFermer};

// The record in edit mode with nothing typed (F12 on the list, F4 to the next record through the
// question answered "Oui", F12 again): every way out asks the question once, edit mode being what it
// asks for, and "Non" leaves the record edited on its page. Shown out of edit mode, the same record
// is left by the same way without a question.
TEST_F(QuestionShownTest, EditModeAloneAsksTheQuestion) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  for (const TDemande* S : kSortiesDemandees) {
    SCOPED_TRACE(S->Nom);
    if (Fiche() == nullptr) {
      frmMainForm->actGestionFiches->Execute();
      ASSERT_TRUE(WaitFor("the record window", [] { return Fiche() != nullptr; }));
      F = Fiche();
      ASSERT_TRUE(Painted(F));
    }
    if (!SurLaListe()) DisplayClick(OnScreen(F->lopGenerale, F->lopGenerale->Width() / 2, 9));
    ASSERT_TRUE(WaitFor("the list", [this] { return SurLaListe(); }));
    ASSERT_TRUE(dmVelbor->qListeZoneHumide->Locate("zh_code", kFiche, {}));
    ASSERT_TRUE(ToucheAuPas("F12"));
    ASSERT_TRUE(EnEdition());
    {
      TBoxesAnswered Oui({"Return"});
      ASSERT_TRUE(ToucheAuPas("F4"));
      ASSERT_TRUE(Oui.Await(1)) << "F4 asked nothing";
    }
    ASSERT_FALSE(EnEdition());
    ASSERT_TRUE(ToucheAuPas("F12"));
    ASSERT_TRUE(EnEdition());
    const String Code = dmVelbor->qDetailZoneHumide->FieldByName("ZH_CODE")->AsString();
    const String Page = F->OxPageControl->ActivePage()->Name();
    EXPECT_NE(Code, kFiche);
    {
      TBoxesAnswered Non({"n"});
      Demander(*S, F);
      ASSERT_TRUE(Non.Await(1)) << "nothing asked in edit mode";
      ASSERT_TRUE(AuRepos());
      EXPECT_EQ(Non.Texts().size(), 1u);
      EXPECT_EQ(Non.Texts()[0], MsgPerteSaisie);
    }
    ASSERT_EQ(Fiche(), F);
    EXPECT_TRUE(EnEdition());
    EXPECT_EQ(dmVelbor->qDetailZoneHumide->State(), dsEdit);
    EXPECT_EQ(dmVelbor->qDetailZoneHumide->FieldByName("ZH_CODE")->AsString(), Code);
    EXPECT_EQ(F->OxPageControl->ActivePage()->Name(), Page);
    ASSERT_NO_FATAL_FAILURE(Abandonner());
    ASSERT_TRUE(WaitFor("the list", [this] { return SurLaListe(); }));
    ASSERT_TRUE(dmVelbor->qListeZoneHumide->Locate("zh_code", kFiche, {}));
    ASSERT_TRUE(ToucheAuPas("F6"));
    ASSERT_FALSE(EnEdition());
    {
      TBoxesAnswered Aucune;
      Demander(*S, F);
      ASSERT_TRUE(AuRepos());
      EXPECT_TRUE(Aucune.Texts().empty()) << "asked out of edit mode";
    }
    // F12 has started editing the record it stayed on.
    if (Fiche() != nullptr) {
      ASSERT_NO_FATAL_FAILURE(Abandonner());
    }
  }
}

// --- A Return typed at the edge of the window manager's showing of the question ------------------

// The last key press the followed windows were given, in the display's time, once there is one more
// than Avant.
unsigned long PressionApres(std::size_t Avant) {
  for (DWORD Debut = GetTickCount(); GetTickCount() - Debut < DWORD(kWaitLimit);) {
    std::vector<unsigned long> Pressions = DisplayServer::KeyPressTimes();
    if (Pressions.size() > Avant) return Pressions.back();
  }
  return 0;
}

// F9 typed in edit mode with the name typed on; the window manager held as the question's box is
// made, so that the program draws the box well before the window manager maps it; Return typed
// through the display at the case's moment against that map, then the window manager let go. The
// Return was typed before the box showed, or as it showed: it does not answer it, and "n" typed once
// the window manager has made the box active and it can be read keeps the edits. Judged against the moment the program drew the
// box, a Return typed after that and before the window manager mapped it (2 ms before, 5 ms after
// the drawing) answered "Oui" unread, and the name typed went.
void QuestionShownTest::ReturnAuBord(bool Occupe, std::string& Mesures) {
  for (const TBord& B : kBords) {
    SCOPED_TRACE(B.Nom);
    if (!EnEdition()) {
      Modifier(kFiche);
      ASSERT_NO_FATAL_FAILURE(NomTape());
    }
    const String Nom = this->Nom();
    std::optional<TBouclesOccupees> Boucles;
    if (Occupe) Boucles.emplace(TBusyLoops::ProgramProcessors());
    TGestionnaireRetenu Gestionnaire;
    std::atomic<unsigned long> Boite{0};
    std::atomic<std::size_t> Avant{0};
    TALaCreation Retenir("#32770", [&] { EXPECT_TRUE(Gestionnaire.Retenir()) << "the window manager not held"; });
    // Once the program has shown and drawn the box (its loop idle, nothing left to paint), the
    // display follows it and the main window, which has the display's keyboard meanwhile.
    LaterWhen(
        [&] {
          HWND Question = ShownDialog();
          return Retenir.Fait() && Question != nullptr && IsWindowVisible(Question) && GetUpdateRect(Question, nullptr, FALSE) == 0;
        },
        [&] {
          DisplayServer::Follow(DisplayWindowOf(frmMainForm->Handle()));
          DisplayServer::Follow(DisplayWindowOf(ShownDialog()));
          Avant = DisplayServer::KeyPressTimes().size();
          Boite = DisplayWindowOf(ShownDialog());
        },
        "the question drawn");
    std::atomic<unsigned long> Tapee{0}, MappeeVue{0};
    std::atomic<bool> HorlogeAtteinte{true};
    TOperateur Operateur([&] { return Boite.load() != 0; },
                         [&] {
                           if (B.Avant >= 0) {
                             DisplayServer::PressKey("Return");
                             Tapee = PressionApres(Avant);
                             HorlogeAtteinte = DisplayServer::AwaitTime(Tapee + B.Avant, kWaitLimit) != 0;
                             Gestionnaire.Relacher();
                             return;
                           }
                           Gestionnaire.Relacher();
                           unsigned long Vue = 0;
                           for (DWORD Debut = GetTickCount(); !DisplayServer::MappedAt(Boite, Vue) &&
                                                              GetTickCount() - Debut < DWORD(kWaitLimit);) {
                           }
                           DisplayServer::PressKey("Return");
                           Tapee = PressionApres(Avant);
                           MappeeVue = Vue;
                         });
    TTouchesPrises Prises;
    const int Prisees = TTouchesPrises::Prises;
    // Once the Return is typed and taken (with F9's release) and the window manager has mapped the
    // box and made it active, the box is still there to be answered once read: "n" keeps the edits.
    unsigned long Montree = 0;
    bool Vue = false, Restee = false;
    LaterWhen(
        [&] {
          const bool Partie = ShownDialog() == nullptr;
          return Operateur.AEnvoye() && (Partie || (DisplayServer::MappedAt(Boite, Montree) &&
                                                    TTouchesPrises::Prises >= Prisees + 2 && ManagerActiveWindow() == Boite &&
                                                    ReadableDialog() != nullptr));
        },
        [&] {
          Vue = true;
          Restee = ShownDialog() != nullptr;
          if (Restee) DisplayKeys("n");
        },
        "the Return typed and taken, the question shown by the window manager");
    DisplayKeys("F9");
    ASSERT_TRUE(WaitFor("the question answered", [&] { return Vue && ShownDialog() == nullptr; }));
    EXPECT_TRUE(HorlogeAtteinte) << "the display's clock " << B.Avant << " ms past the Return typed";
    // The map as the display told it while the box showed (none: it went before it was mapped).
    if (Montree == 0) Montree = MappeeVue;
    const std::string Ecart = Montree != 0 ? std::to_string(long(Montree - Tapee)) + " ms" : "(never mapped)";
    Mesures += std::string(Mesures.empty() ? "" : ", ") + B.Nom + ": " + Ecart;
    const long Retard = Montree != 0 ? long(Tapee - Montree) : 0;
    if (Retard > kALaMontree) {
      // Typed as it showed, the Return came later than that on a very busy machine: typed once the
      // box could be read, it answers it.
      EXPECT_FALSE(Restee) << "the Return typed " << Retard << " ms after the box showed did not answer it";
      ASSERT_NO_FATAL_FAILURE(Abandonner());
      continue;
    }
    ASSERT_TRUE(Restee) << "the Return typed before the window manager showed the box answered it (typed " << Ecart
                        << " before its map)";
    ASSERT_TRUE(AuRepos());
    EXPECT_TRUE(EnEdition());
    EXPECT_EQ(this->Nom(), Nom);
  }
}

TEST_F(QuestionShownTest, AReturnTypedBeforeTheWindowManagerShowsTheQuestionDoesNotAnswerIt) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  std::string Calme, Occupe;
  ASSERT_NO_FATAL_FAILURE(ReturnAuBord(false, Calme));
  ASSERT_NO_FATAL_FAILURE(ReturnAuBord(true, Occupe));
  RecordProperty("quiet", Calme);
  RecordProperty("busy", Occupe);
  Abandonner();
}

}  // namespace
