// Tests of a report's preparation on an operator's desktop: the program's windows on the display
// under a window manager, keys typed and clicks made through the display server while the list of
// active wetlands is prepared, and the windows the preparation opens, answered there.
#include <gtest/gtest.h>

#include "WinApi.h"

#include <functional>
#include <string>

#include "AppTestSupport.h"
#include "DisplayInput.h"
#include "OperatorDesktopFixture.h"
#include "StdCtrls.h"
#include "UiTestSupport.h"
#include "ZR_ClassReport.h"
#include "pFrmMain.h"
#include "pUtilZH.h"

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
  Demarrer();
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
  Demarrer();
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

}  // namespace
