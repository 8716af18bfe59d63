// Tests of the exchange dialog as the program opens it: the main window's "Import-Export" shows it
// modally beside the record window, a record being edited, and the operator runs imports in it one
// after another with clicks on Ok, then closes it.
#include "OsPort.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "AppTestSupport.h"
#include "DateTime.h"
#include "Dialogs.h"
#include "ExchangeFile.h"
#include "FileUtils.h"
#include "InventoryExchange.h"
#include "MainWindowFixture.h"
#include "OxFilenameEdit.h"
#include "StrUtils.h"
#include "UiTestSupport.h"
#include "pFrmMain.h"
#include "pFrmZoneHumide.h"
#include "pUtilZH.h"
#include "pdmVelbor.h"
#include "pfrmEchangeKelvor.h"

using namespace Exchange;

namespace {

class EchangeProgrammeTest : public AppTest::MainWindowFixture {
 protected:
  void SetUp() override {
    AppTest::MainWindowFixture::SetUp();
    Dossier = OsPort::TempFolder() + "velbor_echange_programme\\";
    OsPort::CreateDirectory(Dossier);
    for (const char* f : {"in.uzh", "in.uzh2", "in.rzh", "source.uzh", "erreur.log"}) OsPort::DeleteFile(Dossier + f);
    // A file of a new wetland 073ASTERS0009 (the export of 073ASTERS0002 renamed) and a file of a
    // new region.
    {
      auto Session = AppTest::OpenModuleDatabase();
      TUnattendedHost Hote;
      TExchangeResult R = ExportInventaire(*Session, "073ASTERS0002", "073ASTERS0002", Dossier + "source.uzh",
                                           EncodeDate(2026, 12, 10), Hote);
      ASSERT_EQ(R.Outcome, TExchangeResult::Done) << R.Message;
    }
    WriteFileBytes(Dossier + "in.uzh",
                   StringReplace(ReadFileBytes(Dossier + "source.uzh"), "073ASTERS0002", "073ASTERS0009", rfReplaceAll));
    TExchangeWriter Dictionnaires(KindDictionary, Dossier + "in.rzh", EncodeDate(2026, 12, 10));
    Dictionnaires.AddRecord("RGN", {"99", "", "Région d'essai"_a, ""});
    WriteFileBytes(Dossier + "in.rzh", Dictionnaires.Contents());
  }

  // "Import-Export" from the main window; in its dialog, the import of Fichier by its button run
  // twice with a click on Ok, each time once the one before has ended; then Quitter.
  void ImporterDeuxFois(TRadioButton* TfrmEchangeKelvor::*Bouton, const String& Fichier) {
    int Lancees = 0;
    bool Ferme = false;
    TfrmEchangeKelvor* Ouvert = nullptr;
    LaterWhen([] { return FormExiste(frmEchangeKelvor) && frmEchangeKelvor->FormState().Contains(fsModal) &&
                          frmEchangeKelvor->Visible(); },
              [&] {
                TfrmEchangeKelvor* Dialogue = frmEchangeKelvor;
                Ouvert = Dialogue;
                ASSERT_TRUE(Painted(Dialogue));
                (Dialogue->*Bouton)->SetChecked(true);
                Dialogue->OxFilenameEdit->SetText(Fichier);
                for (int i = 0; i < 2; ++i) {
                  ASSERT_TRUE(WaitFor("Ok enabled", [&] { return Dialogue->bbtnOk->Enabled() && !Dialogue->EnCours(); }));
                  ClickControl(Dialogue->bbtnOk);
                  ++Lancees;
                  ASSERT_TRUE(WaitFor("the import ended", [&] {
                    return !Dialogue->EnCours() && Dialogue->bbtnOk->Enabled() && Script.Asked.size() > 0 &&
                           Script.Asked.back().Text == "Fin de l'importation";
                  }));
                  Script.Asked.clear();
                }
                ClickControl(Dialogue->bbtnAnnuler);
                Ferme = true;
              });
    ASSERT_TRUE(frmMainForm->actFormatKELVOR->Execute());
    // Freed as it closed, once its run has ended: after ShowModal has returned.
    EXPECT_TRUE(FormExiste(Ouvert));
    PumpPending();
    EXPECT_EQ(Lancees, 2);
    EXPECT_TRUE(Ferme);
    EXPECT_FALSE(FormExiste(frmEchangeKelvor));
  }

  TModalScript Script;
  String Dossier;
};

// A record being edited; the inventories imported twice in one dialog, then the dictionaries twice
// in another: each import asks, runs and ends once, and the program goes on. (On a busy machine
// the dialog, released as it closed, was freed inside its own ShowModal, by the pending messages
// the record window let run as it was activated under the dialog, and Wine ended the program.)
TEST_F(EchangeProgrammeTest, TwoImportsOfEachKindInOneDialogEachRunOnce) {
  Prolonger(240);
  CreerFenetrePrincipale();
  Modifier("073ASTERS0001");
  // The first import's questions: go on, lose the record's edits, the end; the second's: go on,
  // the end.
  for (int R : {IDYES, IDYES, IDOK, IDYES, IDOK}) Script.Push(R);
  ImporterDeuxFois(&TfrmEchangeKelvor::rbtnImportInventaire, Dossier + "in.uzh");
  EXPECT_EQ(AppTest::ReadNumber("select count(*) from T_ZONE_HUMIDE where ZH_CODE = '073ASTERS0009'"), 1);
  for (int R : {IDYES, IDOK, IDYES, IDOK}) Script.Push(R);
  ImporterDeuxFois(&TfrmEchangeKelvor::rbtnImportDictionnaire, Dossier + "in.rzh");
  EXPECT_EQ(AppTest::ReadNumber("select count(*) from D_REGION where REG_CODE = '99'"), 1);
  EXPECT_EQ(Script.Pending(), 0u);
  EXPECT_TRUE(Script.Unexpected.empty());
  EXPECT_FALSE(EnEdition());
  ASSERT_NE(Fiche(), nullptr);
}

}  // namespace
