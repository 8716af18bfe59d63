// Tests of the spreadsheet export on an operator's desktop: the program's windows on the display
// under a window manager, the export of 5,124 wetlands with their details ("Tous les sites"), and
// the clicks and keys the operator sends through the display server while the workbook is saved,
// with the real message boxes it shows, answered there.
#include <gtest/gtest.h>

#include "WinApi.h"

#include <map>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DisplayInput.h"
#include "OperateurPendantLeTravail.h"
#include "OperatorDesktopFixture.h"
#include "OsPort.h"
#include "OxFilenameEdit.h"
#include "OxProgressBar.h"
#include "UiTestSupport.h"
#include "XlsxReader.h"
#include "pExportZH.h"
#include "pFrmMain.h"
#include "pUtilZH.h"

namespace {

const char* const kQuestionArretExport = "Voulez vous arrêter la procédure"_a;
const char* const kFinExportClasseur = "Fin de l'exportation";
const char* const kExportClasseurAnnulee = "Exportation annulée : le fichier n'a pas été écrit"_a;
// The fixture's three wetlands and 5,121 copies of the first, with its rows in every detail table.
constexpr int kZonesExportees = 5124;

// The number of rows the first sheet of a workbook holds, and how many sheets it has.
struct TClasseurLu {
  int Feuilles = 0;
  int LignesPremiere = 0;
};
TClasseurLu LireClasseur(const String& Fichier) {
  TClasseurLu Lu;
  std::map<std::string, std::string> Parties = ReadZip(OsPort::HostPath(Fichier));
  for (const auto& [Nom, Contenu] : Parties)
    if (Nom.rfind("xl/worksheets/sheet", 0) == 0) ++Lu.Feuilles;
  const std::string& Premiere = Parties["xl/worksheets/sheet1.xml"];
  for (std::size_t At = Premiere.find("<row "); At != std::string::npos; At = Premiere.find("<row ", At + 1))
    ++Lu.LignesPremiere;
  return Lu;
}

class ExportSaveDesktopTest : public OperatorDesktopTest {
 protected:
  void SetUp() override {
    OperatorDesktopTest::SetUp();
    Dossier = OsPort::TempFolder() + "velbor_export_bureau\\";
    OsPort::CreateDirectory(Dossier);
    Effacer();
    AppTest::CopyWetland("073ASTERS0001", "073COPIE", kZonesExportees - 3);
  }
  void TearDown() override {
    if (FormExiste(Export)) Export->Free();
    OperatorDesktopTest::TearDown();
    Effacer();
  }
  void Effacer() {
    OsPort::DeleteFile(Cible());
    OsPort::DeleteFile(Cible() + "2");
  }
  String Cible() const { return Dossier + "zh.xlsx"; }
  // "Vers EXCEL" from the main window: the export's dialog, the window manager's active window.
  void Ouvrir() {
    ASSERT_TRUE(frmMainForm->actVersEXCEL->Execute());
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* Trouvee = dynamic_cast<TfrmExportZH*>(Screen->Forms(i))) Export = Trouvee;
    ASSERT_NE(Export, nullptr);
    ASSERT_TRUE(Painted(Export));
    // Shown beside the main window, the dialog is made active as the operator's click makes it.
    ASSERT_TRUE(DisplayActivated(Export->Handle()));
  }

  String Dossier;
  TfrmExportZH* Export = nullptr;
};

// While the workbook of every wetland is saved (the save under way once its work file is
// begun, after the sheets are filled), the operator clicks Fermer, types Alt+F or Escape, or types
// a burst of keys ending with Escape beside a busy loop: the stop question shows and waits for the
// answer; "Oui" stops the save, and neither the workbook nor its work file is left; "Non"
// lets it write the whole workbook, and the end is told. The other keys of the burst reach nothing
// (the file edit keeps its name). (The save let no message run: the click and the keys waited for
// its end, no question was asked, the whole workbook was written and "Fin de l'exportation" told.)
TEST_F(ExportSaveDesktopTest, AStopAskedWhileTheWorkbookIsSavedIsAskedAndHonoured) {
  enum TGeste { Clic, Touches };
  const struct {
    const char* Nom;
    TGeste Geste;
    const char* Touches;
    const char* Reponse;  // to the stop question: Return gives its default "Oui", "n" its "Non"
    int Boucles;
  } Cas[] = {
      {"a click on Fermer, Oui", Clic, "", "Return", 0},
      {"Alt+F, Oui", Touches, "alt+f", "Return", 0},
      {"Escape, Non", Touches, "Escape", "n", 0},
      {"a burst beside a busy loop, Oui", Touches, "a Return BackSpace Escape", "Return", 2},
  };
  Demarrer();
  Ouvrir();
  // The work file the save writes into beside the target.
  const String Temporaire = Cible() + "2";
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    Effacer();
    Export->cbTousSites->SetChecked(true);
    Export->eRepertoire->SetText(Cible());
    const TPoint Fermer = CentreOf(Export->bbFermer);
    TBoxesAnswered Question([](const String& Texte) { return Texte == kQuestionArretExport; }, {C.Reponse});
    TBoxesAnswered Autres([](const String& Texte) { return Texte != kQuestionArretExport; }, {"Return"});
    TOperateur Operateur([Temporaire] { return OsPort::FileExists(Temporaire); },
                         [&C, Fermer] {
                           if (C.Geste == Clic) DisplayClick(Fermer);
                           else DisplayKeys(C.Touches);
                         });
    TfrmExportZH* Dialogue = Export;
    TRetenue Retenue(Operateur,
                     [Dialogue, Temporaire] { return Dialogue->EnCours() && OsPort::FileExists(Temporaire); });
    TBouclesOccupees Boucles(C.Boucles);
    DisplayClick(CentreOf(Export->bbOk));
    ASSERT_TRUE(WaitFor(
        "the export's end told", [&] { return !Dialogue->EnCours() && !Autres.Texts().empty(); }, 6 * kWaitLimit));
    ASSERT_TRUE(Autres.Await(1));
    EXPECT_TRUE(Operateur.AEnvoye());
    EXPECT_TRUE(Retenue.Retenu()) << "the save let no message run";
    EXPECT_EQ(Question.Texts().size(), 1u) << "the stop question asked, answered by the operator";
    EXPECT_FALSE(OsPort::FileExists(Temporaire));
    if (String(C.Reponse) == "Return") {
      EXPECT_EQ(Autres.Texts(), std::vector<String>{kExportClasseurAnnulee});
      EXPECT_FALSE(OsPort::FileExists(Cible())) << "a workbook written after the stop";
    } else {
      EXPECT_EQ(Autres.Texts(), std::vector<String>{kFinExportClasseur});
      ASSERT_TRUE(OsPort::FileExists(Cible()));
      const TClasseurLu Lu = LireClasseur(Cible());
      EXPECT_EQ(Lu.Feuilles, 32);
      EXPECT_EQ(Lu.LignesPremiere, kZonesExportees + 1) << "every wetland under the captions";
    }
    EXPECT_EQ(Export->eRepertoire->Text(), Cible()) << "a key typed during the export reached the file edit";
    EXPECT_TRUE(Export->bbOk->Enabled());
    EXPECT_EQ(Export->OxSpecialProgress1->Position(), 0);
  }
}

}  // namespace
