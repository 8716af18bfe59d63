// Tests of the keys typed just before a window shows, on an operator's desktop: the program's
// windows on the display under a window manager, the keys typed through the display server at a
// measured moment before the window shows (0 to 80 ms) and handed on to the program once it has
// shown and been drawn, as a loaded display hands them on, beside busy loops or not. Whatever acts
// on a key (the menu bar's accelerators, its open menus and its commands' shortcuts, a grid passing
// its keys on) takes none of them: the window that showed stays as it was.
#include <gtest/gtest.h>

#include "WinApi.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DisplayServer.h"
#include "DemoDesktopFixture.h"
#include "ListsAndMenus.h"
#include "OperateurPendantLeTravail.h"
#include "OperatorDesktopFixture.h"
#include "Qvdbgrid.h"
#include "kwBarUtils.h"
#include "pFrmMain.h"
#include "pUtilZH.h"
#include "pdmVelbor.h"
#include "pfrmDictionnaire.h"
#include "pfrmPersonnalisation.h"

namespace TouchesAvantFenetre {

// What the operator types, in xdotool's names, and how many of its keys are not modifiers (the
// releases the program takes from its queue).
// The window that shows, and how the operator opens it.
enum class TFenetre { Apercu, Dictionnaire, Dialogue, Question };

struct TFrappe {
  const char* Nom;
  const char* Touches;
  int Prises;
  // The window where the same keys, typed once it has shown, act.
  TFenetre Temoin;
};

const TFrappe kFrappes[] = {
    {"AltLetter", "alt+g", 1, TFenetre::Apercu},                   // the menu "Gestion des fiches"
    {"MenuKeys", "alt+f Down Return", 3, TFenetre::Apercu},        // Fichier > Fermer
    {"Shortcut", "ctrl+a", 1, TFenetre::Apercu},                   // Edition > Tout sélectionner
    {"GridKeys", "Down Tab Return", 3, TFenetre::Dictionnaire},   // a grid's record, column and Return
};
const TFenetre kFenetres[] = {TFenetre::Apercu, TFenetre::Dictionnaire, TFenetre::Dialogue, TFenetre::Question};

const char* NomDeLaFenetre(TFenetre Fenetre) {
  switch (Fenetre) {
    case TFenetre::Apercu: return "the preview of Etats > Fiche signaletique";
    case TFenetre::Dictionnaire: return "the dictionary window of the communes, its grid with the keyboard";
    case TFenetre::Dialogue: return "the dialog of Outils > Personnalisation";
    case TFenetre::Question: return "the question of F9 in edit mode, the keyboard in a grid";
  }
  return "";
}

// The class of the window's own top-level window or MDI child.
const char* ClasseDeLaFenetre(TFenetre Fenetre) {
  switch (Fenetre) {
    case TFenetre::Apercu: return "TzrPreviewForm";
    case TFenetre::Dictionnaire: return "TfrmCommune";
    case TFenetre::Dialogue: return "TfrmPersonnalisation";
    case TFenetre::Question: return "#32770";
  }
  return "";
}

// The moments before the window shows at which the keys are typed, in milliseconds.
const int kAvances[] = {0, 10, 20, 40, 80};

// The moment each key the program takes was typed (its message's time), as the program reads it
// before anything acts on it: the first Nombre presses other than modifiers read once Mesurer is set.
class TMomentsDesTouches {
 public:
  TMomentsDesTouches() {
    Actuel = this;
    FCrochet = SetWindowsHookExA(WH_GETMESSAGE, &Lire, nullptr, GetCurrentThreadId());
  }
  ~TMomentsDesTouches() {
    UnhookWindowsHookEx(FCrochet);
    Actuel = nullptr;
  }
  TMomentsDesTouches(const TMomentsDesTouches&) = delete;
  TMomentsDesTouches& operator=(const TMomentsDesTouches&) = delete;
  bool Mesurer = false;
  std::size_t Nombre = 0;
  std::vector<DWORD> Appuis;

 private:
  static LRESULT CALLBACK Lire(int Code, WPARAM WParam, LPARAM LParam) {
    const auto* Message = reinterpret_cast<const MSG*>(LParam);
    if (Code == HC_ACTION && (WParam & PM_REMOVE) != 0 && Actuel != nullptr && Actuel->Mesurer &&
        Actuel->Appuis.size() < Actuel->Nombre && (Message->message == WM_KEYDOWN || Message->message == WM_SYSKEYDOWN) && Message->wParam != VK_MENU &&
        Message->wParam != VK_CONTROL && Message->wParam != VK_SHIFT)
      Actuel->Appuis.push_back(Message->time);
    return CallNextHookEx(nullptr, Code, WParam, LParam);
  }
  static inline TMomentsDesTouches* Actuel = nullptr;
  HHOOK FCrochet = nullptr;
};

// A command of the menu bar whose runs are counted, kept enabled whatever has the keyboard: "Tout
// selectionner" (Ctrl+A) of the menu Edition, in both lists of the main window.
class TExecutions : public TObject {
 public:
  TExecutions() {
    for (TAction* Action : Actions()) {
      Action->OnExecute = TNotifyEvent(this, &TExecutions::Executer);
      Action->OnUpdate = TNotifyEvent(this, &TExecutions::Permettre);
    }
  }
  ~TExecutions() override {
    for (TAction* Action : Actions()) {
      Action->OnExecute = nullptr;
      Action->OnUpdate = nullptr;
    }
  }
  int Nombre = 0;

 private:
  static std::vector<TAction*> Actions() { return {frmMainForm->EditSelectAll1, frmMainForm->EditSelectAll2}; }
  void Executer(TObject*) { ++Nombre; }
  void Permettre(TObject* Sender) {
    if (auto* Action = dynamic_cast<TAction*>(Sender)) Action->SetEnabled(true);
  }
};

struct TCas {
  const TFrappe* Frappe;
  bool Occupe;
};

void PrintTo(const TCas& Cas, std::ostream* Os) { *Os << Cas.Frappe->Nom << (Cas.Occupe ? " beside busy loops" : ""); }

std::vector<TCas> Cas() {
  std::vector<TCas> Tous;
  for (const TFrappe& Frappe : kFrappes)
    for (bool Occupe : {false, true}) Tous.push_back({&Frappe, Occupe});
  return Tous;
}

class KeysBeforeAWindowTest : public OperatorDesktopTest, public testing::WithParamInterface<TCas> {
 protected:
  void SetUp() override {
    OperatorDesktopTest::SetUp();
    RegisterDictionnaires();
    ASSERT_EQ(AppTest::PlaceReportTemplates(), "") << "a template not copied beside the program";
  }
  void TearDown() override {
    OperatorDesktopTest::TearDown();
    AppTest::RemoveReportTemplates();
  }

  // What the keys could have acted on, read once the window has shown, before they come.
  struct TEtat {
    HWND Clavier = nullptr;
    int Enregistrement = 0;
    int Colonne = 0;
    String Nom;
  };
  static TqvDBGrid* GrilleDe(TFenetre Fenetre) {
    if (Fenetre == TFenetre::Dictionnaire) {
      auto* Dictionnaire = dynamic_cast<TfrmDictionnaire*>(frmMainForm->ActiveMDIChild());
      return Dictionnaire != nullptr ? Dictionnaire->DBGrid : nullptr;
    }
    if (Fenetre == TFenetre::Question) return dynamic_cast<TqvDBGrid*>(Fiche()->FindComponent("qvDBGrdCommune"));
    return nullptr;
  }
  static TEtat Lire(TFenetre Fenetre) {
    TEtat E;
    E.Clavier = GetFocus();
    if (TqvDBGrid* Grille = GrilleDe(Fenetre); Grille != nullptr && Grille->DataSource()->DataSet() != nullptr) {
      E.Enregistrement = Grille->DataSource()->DataSet()->RecNo();
      E.Colonne = Grille->Col();
    }
    if (Fenetre == TFenetre::Dialogue && frmPersonnalisation != nullptr) E.Nom = frmPersonnalisation->eNom->Text();
    return E;
  }
  // The window shown, drawn, with the keyboard for the window manager, and no run of work under way.
  static bool Montree(TFenetre Fenetre, HWND Fenetre_) {
    if (Fenetre_ == nullptr || !IsWindowVisible(Fenetre_) || Application->InWorkRun()) return false;
    HWND Principale = Fenetre == TFenetre::Apercu || Fenetre == TFenetre::Dictionnaire ? frmMainForm->Handle() : Fenetre_;
    if (ManagerActiveWindow() != DisplayWindowOf(Principale) || DisplayFocusWindow() != DisplayWindowOf(Principale))
      return false;
    if (Fenetre == TFenetre::Apercu || Fenetre == TFenetre::Dictionnaire)
      return frmMainForm->ActiveMDIChild() != nullptr && frmMainForm->ActiveMDIChild()->Handle() == Fenetre_;
    return GetActiveWindow() == Fenetre_;
  }
  // Nothing left to paint of the window.
  static bool Dessinee(HWND Fenetre_) {
    if (TWinControl* Control = FindControl(Fenetre_)) return Painted(Control);
    PumpPending();
    return !GetUpdateRect(Fenetre_, nullptr, FALSE);
  }
  // Whether the window is still there, as it showed.
  static bool Toujours(TFenetre Fenetre, HWND Fenetre_) {
    if (!IsWindow(Fenetre_) || !IsWindowVisible(Fenetre_)) return false;
    if (Fenetre == TFenetre::Apercu || Fenetre == TFenetre::Dictionnaire)
      return frmMainForm->ActiveMDIChild() != nullptr && frmMainForm->ActiveMDIChild()->Handle() == Fenetre_;
    return GetActiveWindow() == Fenetre_;
  }

  // What each window needs before it is opened.
  void Preparer(TFenetre Fenetre) {
    if (Fenetre != TFenetre::Question) return;
    if (!EnEdition()) Modifier("073ASTERS0001");
    ASSERT_TRUE(EnEdition());
    if (F->OxPageControl->ActivePage()->Name() != "ts1_1") Page("1_1");
    auto* Grille = Controle<TqvDBGrid>("qvDBGrdCommune");
    ClickAt(OnScreen(Grille, Grille->CellRect(Grille->IndicatorOffset() + 1, Grille->TopRow()).Left + 10,
                     (Grille->CellRect(1, Grille->TopRow()).Top + Grille->CellRect(1, Grille->TopRow()).Bottom) / 2));
    ASSERT_TRUE(WaitFor("the keyboard in the communes' grid", [&] {
      HWND Focus = GetFocus();
      return Focus != nullptr && (Focus == Grille->Handle() || IsChild(Grille->Handle(), Focus));
    }));
    ASSERT_TRUE(AuRepos());
  }
  // The operator's command that opens the window (a modal one returns once it is closed).
  void Ouvrir(TFenetre Fenetre) {
    switch (Fenetre) {
      case TFenetre::Apercu: frmMainForm->actFichesignaltique->Execute(); break;
      case TFenetre::Dictionnaire: frmMainForm->ActionDictionnaire("actCommune")->Execute(); break;
      case TFenetre::Dialogue: frmMainForm->actPersonnalisation->Execute(); break;
      case TFenetre::Question: DisplayKeys("F9"); break;
    }
  }
  void Fermer(TFenetre Fenetre, HWND Fenetre_) {
    switch (Fenetre) {
      case TFenetre::Apercu:
      case TFenetre::Dictionnaire:
        if (auto* Form = dynamic_cast<TCustomForm*>(FindControl(Fenetre_))) Form->Close();
        break;
      case TFenetre::Dialogue: frmPersonnalisation->SetModalResult(mrCancel); break;
      // Once the operator can have read it: a key typed sooner is not for it.
      case TFenetre::Question: LaterWhen([] { return ReadableDialog() != nullptr; }, [] { DisplayKeys("n"); }, "the question read"); break;
    }
  }

  // The keys typed Avance ms before the window shows, handed on once it is drawn: nothing acts on
  // them. Prints how long before the window showed they were typed.
  void UnCas(TFenetre Fenetre, int Avance) {
    const TFrappe& Frappe = *GetParam().Frappe;
    SCOPED_TRACE(std::string(NomDeLaFenetre(Fenetre)) + ", typed " + std::to_string(Avance) + " ms before it shows");
    ASSERT_NO_FATAL_FAILURE(Preparer(Fenetre));
    TExecutions ToutSelectionner;
    TTouchesPrises Prises;
    TMomentsDesTouches Moments;
    Moments.Nombre = std::size_t(Frappe.Prises);
    std::optional<TClavierRetenu> Clavier;
    // When the last key was typed and the window showed, by the display's clock (the keys are typed
    // before xdotool ends), and when the window showed by the program's.
    unsigned long Tapee = 0, MontreeAlEcran = 0;
    DWORD Montre = 0;
    TALaCreation AuMontrer(
        ClasseDeLaFenetre(Fenetre),
        [&] {
          Clavier.emplace();
          DisplayKeys(Frappe.Touches);
          Tapee = DisplayServer::Now();
          MontreeAlEcran = DisplayServer::AwaitTime(Tapee + static_cast<unsigned long>(Avance), kWaitLimit);
          EXPECT_NE(MontreeAlEcran, 0u) << "the display's clock " << Avance << " ms past the keys typed";
          Montre = GetTickCount();
        },
        TALaCreation::Affichage);
    bool Fait = false;
    LaterWhen([&] { return Montree(Fenetre, AuMontrer.Fenetre()) && Dessinee(AuMontrer.Fenetre()); },
              [&] {
                EXPECT_TRUE(Clavier.has_value() && Clavier->Retenu()) << "the display did not hold the keyboard";
                const TEtat Avant = Lire(Fenetre);
                const int Deja = TTouchesPrises::Prises;
                Moments.Mesurer = true;
                if (Clavier.has_value()) Clavier->Rendre();
                LaterWhen([&, Avant, Deja] { return TTouchesPrises::Prises >= Deja + Frappe.Prises; },
                          [&, Avant] {
                            PumpPending();
                            const HWND W = AuMontrer.Fenetre();
                            EXPECT_EQ(GetActiveBarControl(), nullptr) << "a menu opened";
                            EXPECT_EQ(frmMainForm->kwBarManager1->MenuModeBarControl(), nullptr) << "the menu bar took the keys";
                            EXPECT_EQ(ToutSelectionner.Nombre, 0) << "Tout selectionner ran";
                            EXPECT_TRUE(Toujours(Fenetre, W)) << "the window closed or lost the keyboard";
                            const TEtat Apres = Lire(Fenetre);
                            EXPECT_EQ(Apres.Clavier, Avant.Clavier) << "the keyboard moved";
                            EXPECT_EQ(Apres.Enregistrement, Avant.Enregistrement) << "the grid's record moved";
                            EXPECT_EQ(Apres.Colonne, Avant.Colonne) << "the grid's column moved";
                            EXPECT_EQ(Apres.Nom, Avant.Nom) << "the dialog's name changed";
                            if (GetActiveBarControl() != nullptr) GetActiveBarControl()->HideAll();
                            if (Toujours(Fenetre, W)) Fermer(Fenetre, W);
                            Fait = true;
                          },
                          "the keys taken");
              },
              "the window shown and drawn, with the keyboard");
    Ouvrir(Fenetre);
    ASSERT_TRUE(WaitFor("the case done", [&] { return Fait; }));
    ASSERT_TRUE(WaitFor("the window closed", [&] { return !IsWindow(AuMontrer.Fenetre()) || !IsWindowVisible(AuMontrer.Fenetre()); }));
    ASSERT_TRUE(AuRepos());
    // The moments measured: by the display's clock, which stamps the keys (the program reads them on
    // its own tick count, which Wine moves on in steps and converts the display's time to with an
    // offset of its own: tens of milliseconds earlier, at times a few later).
    if (Moments.Appuis.empty()) {
      ADD_FAILURE() << "no key reached a loop: something took them before";
      return;
    }
    const DWORD Premier = *std::min_element(Moments.Appuis.begin(), Moments.Appuis.end());
    const DWORD Dernier = *std::max_element(Moments.Appuis.begin(), Moments.Appuis.end());
    std::printf("  %s, %s: the last key typed %lu ms or more before it showed (asked %d); read by the program as "
                "typed %ld to %ld ms before\n",
                Frappe.Nom, NomDeLaFenetre(Fenetre), MontreeAlEcran - Tapee, Avance, long(LONG(Montre - Dernier)),
                long(LONG(Montre - Premier)));
  }

  // The same keys typed once the window has shown and the program is at rest: they act there (the
  // menu opens, the preview closes, the command runs, the grid moves).
  void Temoin() {
    const TFrappe& Frappe = *GetParam().Frappe;
    SCOPED_TRACE(std::string("the keys typed once ") + NomDeLaFenetre(Frappe.Temoin) + " has shown");
    TExecutions ToutSelectionner;
    HWND Fenetre = nullptr;
    {
      TALaCreation AuMontrer(ClasseDeLaFenetre(Frappe.Temoin), [] {}, TALaCreation::Affichage);
      Ouvrir(Frappe.Temoin);
      ASSERT_TRUE(WaitFor("the window shown and drawn, with the keyboard", [&] {
        return Montree(Frappe.Temoin, AuMontrer.Fenetre()) && Dessinee(AuMontrer.Fenetre());
      }));
      Fenetre = AuMontrer.Fenetre();
    }
    ASSERT_TRUE(AuRepos());
    const TEtat Avant = Lire(Frappe.Temoin);
    TTouchesPrises Prises;
    const int Deja = TTouchesPrises::Prises;
    DisplayKeys(Frappe.Touches);
    ASSERT_TRUE(WaitFor("the keys taken", [&] { return TTouchesPrises::Prises >= Deja + Frappe.Prises; }));
    ASSERT_TRUE(AuRepos());
    const TEtat Apres = Lire(Frappe.Temoin);
    const bool Agi = GetActiveBarControl() != nullptr || ToutSelectionner.Nombre > 0 || !Toujours(Frappe.Temoin, Fenetre) ||
                     Apres.Enregistrement != Avant.Enregistrement || Apres.Colonne != Avant.Colonne;
    EXPECT_TRUE(Agi) << "the keys typed once the window showed did nothing";
    if (GetActiveBarControl() != nullptr) GetActiveBarControl()->HideAll();
    if (Toujours(Frappe.Temoin, Fenetre)) Fermer(Frappe.Temoin, Fenetre);
    ASSERT_TRUE(WaitFor("the window closed", [&] { return !IsWindow(Fenetre) || !IsWindowVisible(Fenetre); }));
    ASSERT_TRUE(AuRepos());
  }
};

TEST_P(KeysBeforeAWindowTest, NothingActsOnTheWindowThatShowedAfterThem) {
  Prolonger(400);
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  std::optional<TBouclesOccupees> Boucles;
  if (GetParam().Occupe) Boucles.emplace(TBusyLoops::ProgramProcessors());
  ASSERT_NO_FATAL_FAILURE(Temoin());
  for (TFenetre Fenetre : kFenetres)
    for (int Avance : kAvances) {
      UnCas(Fenetre, Avance);
      if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysBeforeAWindowTest, testing::ValuesIn(Cas()),
                         [](const testing::TestParamInfo<TCas>& Info) {
                           return std::string(Info.param.Frappe->Nom) + (Info.param.Occupe ? "_Busy" : "_Quiet");
                         });

}  // namespace TouchesAvantFenetre
