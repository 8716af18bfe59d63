// Tests of a report's preparation on an operator's desktop: the program's windows on the display
// under a window manager, keys typed and clicks made through the display server while the list of
// active wetlands is prepared, and the windows the preparation opens, answered there or left alone.
#include <gtest/gtest.h>

#include "WinApi.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DisplayInput.h"
#include "OperateurPendantLeTravail.h"
#include "OperatorDesktopFixture.h"
#include "StdCtrls.h"
#include "UiTestSupport.h"
#include "ZR_ClassReport.h"
#include "ZR_View.h"
#include "pFrmMain.h"
#include "pUtilZH.h"
#include "pdmVelbor.h"
#include "pfrmPreparationEtat.h"

namespace {

// Runs its work each time the report starts building, from inside the preparation.
class TPendantPreparation : public TObject {
 public:
  explicit TPendantPreparation(std::function<void()> Work) : FWork(std::move(Work)) {}
  void DebutEtat() { FWork(); }

 private:
  std::function<void()> FWork;
};

class PreparationDesktopTest : public OperatorDesktopTest {
 protected:
  void SetUp() override {
    OperatorDesktopTest::SetUp();
    ASSERT_EQ(AppTest::PlaceReportTemplates(), "") << "a template not copied beside the program";
  }
  void TearDown() override {
    if (frmMainForm != nullptr) frmMainForm->zrReportListeActive->OnBeginDoc = nullptr;
    OperatorDesktopTest::TearDown();
    AppTest::RemoveReportTemplates();
  }
  // "Liste des fiches actives", Pendant run as its build starts; an error the command raises is
  // the engine's report of the build's error, as its box is.
  static void PreparerListe(TPendantPreparation& Pendant) {
    frmMainForm->zrReportListeActive->OnBeginDoc = TzrSimpleEvent(&Pendant, &TPendantPreparation::DebutEtat);
    try {
      frmMainForm->actListedesZHactives->Execute();
    } catch (const Exception&) {
    }
    frmMainForm->zrReportListeActive->OnBeginDoc = nullptr;
    PumpPending();
  }
};

// A Return typed while the list is prepared from a template that names a field that does not
// exist: the engine's box that tells the error waits for the operator. (Left in the queue, the
// Return closed the box as it opened, before it was read.)
TEST_F(PreparationDesktopTest, AKeyTypedDuringAPreparationDoesNotAnswerTheBoxItOpens) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  TzrReport* Report = frmMainForm->zrReportListeActive;
  ASSERT_EQ(AppTest::BreakActiveListTemplate(Report), "");
  TBoxesAnswered Boites({"Return"});
  TPendantPreparation Pendant([] {
    DisplayKeys("Return");
    EXPECT_TRUE(AwaitInputQueued(QS_KEY));
  });
  PreparerListe(Pendant);
  ASSERT_TRUE(Boites.Await(1));
  EXPECT_NE(Boites.Texts()[0].find("PAS_DE_CHAMP"), String::npos) << Boites.Texts()[0];
  EXPECT_TRUE(ClavierSurLaFenetre());
}

// A window the preparation opens (as a report's dialog page does) takes the keys typed in it and
// the clicks on it as any modal window: the text typed, then its Ok by Return or by a click.
TEST_F(PreparationDesktopTest, AWindowThePreparationOpensTakesTheOperatorsKeysAndClicks) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  for (const char* Fin : {"Return", "clic"}) {
    SCOPED_TRACE(Fin);
    int Resultat = mrNone;
    String Texte;
    TPendantPreparation Pendant([&] {
      TFormPtr<TForm> Dialogue(CreateForm<TForm>(nullptr));
      Dialogue->SetBounds(200, 200, 300, 150);
      Dialogue->SetCaption("Dialogue");
      auto* Saisie = new TEdit(Dialogue.get());
      Saisie->SetParent(Dialogue.get());
      Saisie->SetBounds(10, 10, 200, 24);
      auto* Ok = new TButton(Dialogue.get());
      Ok->SetParent(Dialogue.get());
      Ok->SetBounds(10, 50, 80, 25);
      Ok->SetCaption("Ok");
      Ok->SetDefault(true);
      Ok->ModalResult = mrOk;
      Dialogue->SetActiveControl(Saisie);
      const std::string Comment = Fin;
      TForm* Vu = Dialogue.get();
      LaterWhen([Vu] { return Vu->Visible() && ManagerActiveWindow() == DisplayWindowOf(Vu->Handle()); },
                [Vu, Saisie, Ok, Comment] {
                  DisplayType("abc");
                  LaterWhen([Saisie] { return Saisie->Text() == "abc"; }, [Ok, Comment] {
                    if (Comment == "clic") DisplayClick(CentreOf(Ok));
                    else DisplayKeys("Return");
                  });
                });
      Resultat = Dialogue->ShowModal();
      Texte = Saisie->Text();
    });
    PreparerListe(Pendant);
    EXPECT_EQ(Resultat, mrOk);
    EXPECT_EQ(Texte, "abc");
    EXPECT_TRUE(ClavierSurLaFenetre());
  }
}

// The list of active wetlands prepared on a base of 5,124 wetlands (5,121 copies of a fixture's
// with its details), as long as the operators' lists take: about a second from the command to the
// preview.
class PreparationLongueDesktopTest : public PreparationDesktopTest {
 protected:
  void SetUp() override {
    PreparationDesktopTest::SetUp();
    AppTest::CopyWetland("073ASTERS0001", "073COPIE", 5121);
  }
  // The preview windows open now.
  static std::vector<TzrPreviewForm*> Apercus() {
    std::vector<TzrPreviewForm*> Found;
    for (int i = 0; i < frmMainForm->MDIChildCount(); ++i)
      if (auto* Apercu = dynamic_cast<TzrPreviewForm*>(frmMainForm->MDIChildren(i))) Found.push_back(Apercu);
    return Found;
  }
  // Once the program is at rest, the one preview the command opened is there, active, with the
  // keyboard, and the record list is still on Courante; then the preview is closed.
  void ApercuRestePuisFerme(const String& Courante) {
    ASSERT_TRUE(AuRepos());
    std::vector<TzrPreviewForm*> Ouverts = Apercus();
    EXPECT_EQ(Ouverts.size(), 1u) << "the preview closed by a key typed before it showed";
    if (Ouverts.size() == 1) {
      EXPECT_TRUE(Ouverts[0]->Visible());
      EXPECT_EQ(frmMainForm->ActiveMDIChild(), Ouverts[0]);
    }
    EXPECT_EQ(dmVelbor->qListeZoneHumide->FieldByName("ZH_CODE")->AsString(), Courante) << "the record list moved";
    EXPECT_TRUE(ClavierSurLaFenetre());
    for (TzrPreviewForm* Apercu : Ouverts) Apercu->Close();
    ASSERT_TRUE(WaitFor("the preview closed", [] { return Apercus().empty(); }));
  }
};

// The build's steps as the operator's thread and the program's see them: a page begun, and the
// build's end, where the program's thread waits for what the operator sends.
class TEtapesDeLaPreparation : public TObject {
 public:
  void PageCommencee(int) { Commencee = true; }
  void FinDuCalcul() {
    Fini = true;
    if (Operateur != nullptr) {
      EXPECT_TRUE(Operateur->AttendreEnvoi());
    }
  }
  std::atomic<bool> Commencee{false};
  std::atomic<bool> Fini{false};
  const TOperateur* Operateur = nullptr;
};

// Keys typed through the display server while the list of active wetlands is prepared, the
// preparation window shown: as the build lays out its pages, or as it has laid them out, before
// the preview shows (the build lets no message run from its end on), alone or in a burst beside a
// busy loop. The preview opens and stays, with the keyboard, and the keys reached nothing (the
// record list where they were typed has not moved). The keys are sent before the build ends, and
// read by the program only once it looks at its queue again, as the operator's are. (Left in the
// queue at the end of the preparation, the keys went to the preview it opened: Escape closed it
// 50 to 80 ms after it showed, and Down moved the list.)
TEST_F(PreparationLongueDesktopTest, KeysTypedDuringThePreparationDoNotReachThePreviewItOpens) {
  enum TMoment { PagesEnCours, PagesFaites };
  const struct {
    const char* Nom;
    TMoment Moment;
    const char* Touches;
    int Boucles;
  } Cas[] = {
      {"Escape as the pages are laid out", PagesEnCours, "Escape", 0},
      {"Escape once they are", PagesFaites, "Escape", 0},
      {"a burst beside a busy loop once they are", PagesFaites, "Escape Down Return Escape space", 2},
  };
  Demarrer();
  TzrReport* Report = frmMainForm->zrReportListeActive;
  const HWND Preparation = frmPreparationEtat->Handle();
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    const String Courante = dmVelbor->qListeZoneHumide->FieldByName("ZH_CODE")->AsString();
    TEtapesDeLaPreparation Etapes;
    Report->OnBeginPage = TzrPageEvent(&Etapes, &TEtapesDeLaPreparation::PageCommencee);
    Report->OnEndDoc = TzrSimpleEvent(&Etapes, &TEtapesDeLaPreparation::FinDuCalcul);
    {
      const std::atomic<bool>& Quand = C.Moment == PagesEnCours ? Etapes.Commencee : Etapes.Fini;
      TOperateur Operateur([&Quand, Preparation] { return Quand && IsWindowVisible(Preparation); },
                           [&C] { DisplayKeys(C.Touches); });
      Etapes.Operateur = &Operateur;
      TBouclesOccupees Boucles(C.Boucles);
      frmMainForm->actListedesZHactives->Execute();
      EXPECT_TRUE(Operateur.AEnvoye());
    }
    Report->OnBeginPage = nullptr;
    Report->OnEndDoc = nullptr;
    ASSERT_NO_FATAL_FAILURE(ApercuRestePuisFerme(Courante));
  }
}

// A sheet of the current wetland printed on a base of 5,124 wetlands, the list on its first row,
// beside busy loops on every processor of the program, with Escape typed in the window just before
// the preview shows (as the preview is made) that reaches the program only once the preparation has
// ended: a key still on its way from the display when the preparation dropped the keys typed during
// it (here the display holds it). Typed before the preview showed, it is not the preview's: the
// preview stays, with the keyboard, and the record list has not moved. (Taken, it closed the preview
// as it opened: 7 of 9 runs of an Escape typed 60 to 90 ms after the command, where the key fell 11
// to 39 ms before the preview's caption showed.)
TEST_F(PreparationLongueDesktopTest, AKeyTypedJustBeforeAPreviewShowsDoesNotReachIt) {
  const struct {
    const char* Nom;
    TAction* TfrmMainForm::*Commande;
  } Cas[] = {
      {"actFichesignaltique", &TfrmMainForm::actFichesignaltique},
      {"actFichedesynthse1", &TfrmMainForm::actFichedesynthse1},
      {"actFichedtaill", &TfrmMainForm::actFichedtaill},
  };
  Demarrer();
  const String Premiere = dmVelbor->qListeZoneHumide->FieldByName("ZH_CODE")->AsString();
  TBouclesOccupees Boucles(TBusyLoops::ProgramProcessors());
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    TTouchesPrises Prises;
    const int Avant = TTouchesPrises::Prises;
    {
      TClavierRetenu Clavier;
      ASSERT_TRUE(Clavier.Retenu()) << "the display did not hold the keyboard";
      TALaCreation Frappe("TzrPreviewForm", [] { DisplayKeys("Escape"); });
      (frmMainForm->*C.Commande)->Execute();
      EXPECT_TRUE(Frappe.Fait());
    }
    ASSERT_TRUE(WaitFor("the Escape taken", [Avant] { return TTouchesPrises::Prises > Avant; }));
    ASSERT_NO_FATAL_FAILURE(ApercuRestePuisFerme(Premiere));
  }
}

}  // namespace
