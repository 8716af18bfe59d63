// Tests of the exchange dialog over the program's data module: its file edit for each choice,
// administrator mode, Quitter, the messages of Ok, an export run end to end through the range
// dialog, the cancel request (Quitter and the title bar) during a run, the progress bar drawn on
// the screen at each step, and imports that refresh the data module's datasets; an import asked
// for beside the real record window while a record is being edited.
#include "OsPort.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "AppTestSupport.h"
#include "DateTime.h"
#include "Dialogs.h"
#include "ExchangeFile.h"
#include "FormatSettings.h"
#include "InventoryExchange.h"
#include "OxFilenameEdit.h"
#include "OxLookupCombo.h"
#include "OxProgressBar.h"
#include "RecordWindowFixture.h"
#include "StrUtils.h"
#include "UiTestSupport.h"
#include "pFrmZoneHumide.h"
#include "pUtilZH.h"
#include "ScopeGuard.h"
#include "ScreenshotFiles.h"
#include "SqliteStatement.h"
#include "pdmVelbor.h"
#include "pfrmEchangeKelvor.h"
#include "pfrmRequeteExport.h"

using namespace Exchange;

namespace {

// The record window as the exchange dialog reaches it: counts its returns to the list.
class TFicheEssai : public TfrmZoneHumideBase {
  VELBOR_DECLARE_CLASS(TFicheEssai, TfrmZoneHumideBase)
 public:
  explicit TFicheEssai(TComponent* AOwner) : TfrmZoneHumideBase(AOwner, true) {}
  int RetoursListe = 0;
  int OxExBtnModifTag() override { return 0; }
  void SetOxExBtnModifTag(int) override {}
  TColor OxLookOutActivePageColor() override { return clMedGray; }
  void SetOxLookOutActivePageColor(TColor) override {}
  void SetBbtnValidationTag(int) override {}
  void ts1_1EnterActivePage() override {}
  void RepaintDbeType() override {}
  void SetLkCboCodeInventaireLookupTable(TDataSet*) override {}
  void SetLkCboCodeInventaireFreeEntry(bool) override {}
  void lopGeneraleClick(TObject*) override { ++RetoursListe; }
  bool EditionLaissee() override { return true; }
};
VELBOR_IMPLEMENT_CLASS(TFicheEssai)

// The exchange dialog with a hook in its progress: Action runs at the given step of the run, from
// inside the operation, as a click or a close would arrive there.
class TEchangeEssai : public TfrmEchangeKelvor {
 public:
  explicit TEchangeEssai(TComponent* AOwner) : TfrmEchangeKelvor(AOwner) {}
  int Pas = 0;
  int PasAction = -1;
  std::function<void()> Action;
  // The bar's captions while the run stepped, each once in the order shown.
  std::vector<String> Legendes;

 protected:
  void ProgressStep() override {
    TfrmEchangeKelvor::ProgressStep();
    if (Legendes.empty() || Legendes.back() != OxSpecialProgress1->Caption())
      Legendes.push_back(OxSpecialProgress1->Caption());
    if (++Pas == PasAction && Action) Action();
  }
};

// A question as the dialog asked it: caption, flags and text.
struct TQuestion {
  String Caption;
  unsigned Flags;
  String Text;
  bool operator==(const TQuestion&) const = default;
};
std::ostream& operator<<(std::ostream& Out, const TQuestion& Q) {
  return Out << "[" << Q.Caption << " " << Q.Flags << "] " << Q.Text;
}
std::vector<TQuestion> QuestionsDe(const TModalScript& Script) {
  std::vector<TQuestion> List;
  for (const TModalQuestion& Q : Script.Asked) List.push_back({Q.Caption, Q.Flags, Q.Text});
  return List;
}

const String FinExport = "Fin de l'exportation";
const String FinImport = "Fin de l'importation";

class EchangeKelvorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FormatSettings = TFormatSettings::French();
    ModeAdministrateur = false;
    AppTest::MakeModuleDatabase();
    Dossier = OsPort::TempFolder() + "velbor_echange_fenetre\\";
    OsPort::CreateDirectory(Dossier);
    for (const char* f : {"out.uzh", "out.uzh2", "in.uzh", "in.uzh2", "in.rzh", "erreur.log"})
      OsPort::DeleteFile(Dossier + f);
    Arrange();
    Application->CreateForm(Main);
    Application->CreateForm(dmVelbor);
    Form = CreateForm<TEchangeEssai>(Application);
    frmEchangeKelvor = Form;
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    if (FormExiste(frmRequeteExport)) frmRequeteExport->Free();
    if (FormExiste(Form)) Form->Free();
    if (FormExiste(frmZoneHumide)) frmZoneHumide->Free();
    frmZoneHumide = nullptr;
    if (dmVelbor != nullptr) dmVelbor->Free();
    if (Main != nullptr) Main->Free();
    Application->ProcessMessages();
    ModeAdministrateur = false;
  }
  // What a test puts in the database or on disk before the module loads.
  virtual void Arrange() {}

  std::vector<TQuestion> Questions() const { return QuestionsDe(Script); }
  // The choice of operation, by its button, and the file.
  void Choisir(TRadioButton* Bouton, const String& Fichier) {
    Bouton->SetChecked(true);
    Form->OxFilenameEdit->SetText(Fichier);
  }
  TFicheEssai* OuvrirFiche() {
    auto* Fiche = new TFicheEssai(Application);
    frmZoneHumide = Fiche;
    return Fiche;
  }
  // The range dialog, once the export shows it: Work runs on it from inside its modal loop.
  static void DansRequete(std::function<void(TfrmRequeteExport*)> Work) {
    Later([Work] {
      if (FormExiste(frmRequeteExport) && frmRequeteExport->Visible()) Work(frmRequeteExport);
      else DansRequete(Work);
    });
  }
  static void FermerRequeteParTitre() {
    DansRequete([](TfrmRequeteExport* R) { SendMessageA(R->Handle(), WM_CLOSE, 0, 0); });
  }
  // The wetland codes of the ZHI records of a file.
  static String CodesZHI(const String& Fichier) {
    String Codes;
    for (const String& Ligne : SplitLines(ReadFileBytes(Fichier)))
      if (Ligne.substr(0, 4) == "ZHI|") Codes += Ligne.substr(4, 13) + ";";
    return Codes;
  }
  void ExpectIdle() {
    EXPECT_TRUE(Form->bbtnOk->Enabled());
    EXPECT_TRUE(Form->bbtnAnnuler->Enabled());
    EXPECT_FALSE(Form->EnCours());
    EXPECT_EQ(Form->Tag, 0);
    // The bar at rest, as the dialog opens, whatever ran ("0%"): no pass told, no position.
    EXPECT_EQ(Form->OxSpecialProgress1->Position(), 0);
    EXPECT_EQ(Form->OxSpecialProgress1->TextOption(), toPercent);
    EXPECT_EQ(Form->OxSpecialProgress1->Caption(), "");
    EXPECT_EQ(Screen->Cursor(), crDefault);
  }

  TModalScript Script;
  AppTest::TTestMainForm* Main = nullptr;
  TEchangeEssai* Form = nullptr;
  String Dossier;
};

// --- The window ---------------------------------------------------------------------------------

TEST_F(EchangeKelvorTest, EachChoiceSetsTheFileEditForItsKindAndDirection) {
  struct Cas {
    TRadioButton* TfrmEchangeKelvor::*Bouton;
    const char* Label;
    int Left;
    int Width;
    const char* Filtre;
    const char* Extension;
    const char* Titre;
  };
  const Cas Depart = {&TfrmEchangeKelvor::rbtnImportInventaire, "Fichier source", 80, 329, "Fichier EDI uzh|*.uzh",
                      "uzh", "Importation d'inventaires"};
  const Cas Choix[] = {
      {&TfrmEchangeKelvor::rbtnExportInventaire, "Fichier destination", 104, 305, "Fichier EDI uzh|*.uzh", "uzh",
       "Exportation d'inventaires"},
      {&TfrmEchangeKelvor::rbtnImportDictionnaire, "Fichier source", 80, 329, "Fichier EDI rzh|*.rzh", "rzh",
       "Importation des dictionnaires"},
      {&TfrmEchangeKelvor::rbtnExportDictionnaire, "Fichier destination", 104, 305, "Fichier EDI rzh|*.rzh", "rzh",
       "Exportation des dictionnaires"},
      Depart,
  };
  auto Verifier = [this](const Cas& C) {
    EXPECT_TRUE((Form->*C.Bouton)->Checked()) << C.Titre;
    EXPECT_EQ(Form->Label1->Caption(), C.Label) << C.Titre;
    EXPECT_EQ(Form->OxFilenameEdit->Left(), C.Left) << C.Titre;
    EXPECT_EQ(Form->OxFilenameEdit->Width(), C.Width) << C.Titre;
    EXPECT_EQ(Form->OxFilenameEdit->Filter(), C.Filtre) << C.Titre;
    EXPECT_EQ(Form->OxFilenameEdit->DefaultExt(), C.Extension) << C.Titre;
    EXPECT_EQ(Form->OxFilenameEdit->DialogTitle(), C.Titre);
  };
  // At start: the inventory import.
  Verifier(Depart);
  EXPECT_EQ(Form->Caption(), "Import Export");
  // A file given for one operation is not carried to the next one chosen: the file just imported
  // is no export's destination.
  for (const Cas& C : Choix) {
    Form->OxFilenameEdit->SetText(Dossier + "in.uzh");
    (Form->*C.Bouton)->SetChecked(true);
    Verifier(C);
    EXPECT_EQ(Form->OxFilenameEdit->Text(), "") << C.Titre;
  }
  // The same choice clicked again keeps its file.
  Form->OxFilenameEdit->SetText(Dossier + "in.uzh");
  Form->rbtnImportInventaireClick(Form->rbtnImportInventaire);
  EXPECT_EQ(Form->OxFilenameEdit->Text(), Dossier + "in.uzh");
  EXPECT_TRUE(Script.Asked.empty());
}

TEST_F(EchangeKelvorTest, ExportOfAllDictionariesIsOfferedAtPaintInAdministratorModeOnly) {
  for (bool Administrateur : {true, false, true}) {
    ModeAdministrateur = Administrateur;
    Form->Repaint();
    EXPECT_EQ(Form->rbtnExportDictionnaire->Enabled(), Administrateur);
    EXPECT_TRUE(Form->rbtnImportDictionnaire->Enabled());
  }
}

TEST_F(EchangeKelvorTest, QuitterWhileIdleClosesAndFreesTheDialogWithoutAQuestion) {
  Form->bbtnAnnuler->Click();
  Application->ProcessMessages();
  EXPECT_FALSE(FormExiste(Form));
  EXPECT_EQ(frmEchangeKelvor, nullptr);
  EXPECT_TRUE(Script.Asked.empty());
}

TEST_F(EchangeKelvorTest, OkRefusesAMissingFileOrFolderWithItsMessageAndRunsNothing) {
  struct Cas {
    TRadioButton* TfrmEchangeKelvor::*Bouton;
    String Fichier;
    String Message;
  } cas[] = {
      {&TfrmEchangeKelvor::rbtnImportInventaire, "", "Le fichier doit être renseigné"_a},
      // Even for an export, before any other check.
      {&TfrmEchangeKelvor::rbtnExportInventaire, "", "Le fichier doit être renseigné"_a},
      {&TfrmEchangeKelvor::rbtnExportDictionnaire, "", "Le fichier doit être renseigné"_a},
      {&TfrmEchangeKelvor::rbtnImportInventaire, Dossier + "absent.uzh", "Le fichier n'existe pas"},
      {&TfrmEchangeKelvor::rbtnImportDictionnaire, "\"" + Dossier + "absent.rzh\"", "Le fichier n'existe pas"},
      {&TfrmEchangeKelvor::rbtnExportInventaire, Dossier + "absent\\out.uzh",
       "Le chemin " + Dossier + "absent\\out.uzh n'est pas valid\r\nVeuillez recommencer !"},
      {&TfrmEchangeKelvor::rbtnExportDictionnaire, "\"" + Dossier + "absent\\out.rzh\"",
       "Le chemin " + Dossier + "absent\\out.rzh n'est pas valid\r\nVeuillez recommencer !"},
  };
  auto* Fiche = OuvrirFiche();
  for (const Cas& C : cas) {
    Script.Asked.clear();
    Choisir(Form->*C.Bouton, C.Fichier);
    Form->bbtnOk->Click();
    EXPECT_EQ(Questions(), (std::vector<TQuestion>{{"Attention", 48, C.Message}})) << C.Fichier;
    EXPECT_FALSE(FormExiste(frmRequeteExport));
    ExpectIdle();
  }
  // Only the inventory export reaches the record window before its checks of the target.
  EXPECT_EQ(Fiche->RetoursListe, 1);
}

// A folder whose name holds a blank: the file button puts such a path in double quotes, which
// every operation must see through.
class EchangeDossierBlancTest : public EchangeKelvorTest {
 protected:
  void Arrange() override {
    Blanc = Dossier + "dossier avec blanc\\";
    OsPort::CreateDirectory(Blanc);
    for (const char* f : {"dicos.rzh", "inv.uzh", "erreur.log", "inv.uzh2"}) OsPort::DeleteFile(Blanc + f);
  }
  // The operation's button, then the file chosen in the dialog of the file edit's button.
  void ChoisirParLeBouton(TRadioButton* Bouton, const String& Fichier) {
    Bouton->SetChecked(true);
    TModalAnswer Choisi;
    Choisi.Result = 1;
    Choisi.Value = Fichier;
    Script.Push(Choisi);
    ClickAt(CentreOf(Form->OxFilenameEdit->Button()));
  }
  String Blanc;
};

TEST_F(EchangeDossierBlancTest, EveryOperationTakesAFileChosenWithTheButtonInAFolderWithABlank) {
  ModeAdministrateur = true;
  Activate(Form);
  struct Cas {
    TRadioButton* TfrmEchangeKelvor::*Bouton;
    const char* Fichier;
    String Fin;
  } cas[] = {
      {&TfrmEchangeKelvor::rbtnExportDictionnaire, "dicos.rzh", FinExport},
      {&TfrmEchangeKelvor::rbtnImportDictionnaire, "dicos.rzh", FinImport},
      {&TfrmEchangeKelvor::rbtnExportInventaire, "inv.uzh", FinExport},
      {&TfrmEchangeKelvor::rbtnImportInventaire, "inv.uzh", FinImport},
  };
  for (const Cas& C : cas) {
    const String Chemin = Blanc + C.Fichier;
    Script.Asked.clear();
    ChoisirParLeBouton(Form->*C.Bouton, Chemin);
    ASSERT_EQ(Form->OxFilenameEdit->Text(), "\"" + Chemin + "\"") << "the edit quotes a path with a blank";
    // The imports are confirmed; the inventory export shows its range dialog.
    if (Form->rbtnImportDictionnaire->Checked() || Form->rbtnImportInventaire->Checked()) Script.Push(IDYES);
    if (Form->rbtnExportInventaire->Checked()) FermerRequeteParTitre();
    Script.Push(IDOK);
    Form->bbtnOk->Click();
    ASSERT_FALSE(Questions().empty());
    EXPECT_EQ(Questions().back(), (TQuestion{"Message", 0, C.Fin})) << Chemin;
    ExpectIdle();
  }
  // The files name themselves without the quotes, and the round trip kept the wetlands.
  for (const auto& [Fichier, Sorte] : {std::pair<String, String>{"dicos.rzh", KindDictionary},
                                        std::pair<String, String>{"inv.uzh", KindInventory}}) {
    std::vector<String> Lignes = SplitLines(ReadFileBytes(Blanc + Fichier));
    ASSERT_GE(Lignes.size(), 4u);
    EXPECT_TRUE(Lignes[3].starts_with("DEB|" + Sorte + "|" + Blanc + Fichier + "|")) << Lignes[3];
  }
  EXPECT_EQ(AppTest::ReadNumber("select count(*) from T_ZONE_HUMIDE"), 3);
  EXPECT_FALSE(OsPort::FileExists(Blanc + "erreur.log"));
  EXPECT_TRUE(Script.Unexpected.empty());
}

// --- Inventory export ---------------------------------------------------------------------------

class EchangeExportTest : public EchangeKelvorTest {
 protected:
  void Arrange() override { WriteFileBytes(Dossier + "out.uzh", "ancien"); }
  const String Cible() const { return Dossier + "out.uzh"; }
  TQuestion Detruit() const {
    return {"Attention", 52, "Le fichier " + Cible() + " sera detruit\r\nVoulez vous continuer ?"};
  }
};

TEST_F(EchangeExportTest, ExportRunsThroughTheRangeDialogAndAnEmptyRangeEachTime) {
  struct Cas {
    const char* Nom;
    std::function<void()> Requete;
    const char* Codes;
  } cas[] = {
      {"first code chosen",
       [] {
         DansRequete([](TfrmRequeteExport* R) {
           R->OxDBLkcboDebut->SetValue("073ASTERS0002");
           R->bbtnOk->Click();
         });
       },
       "073ASTERS0002;971PNG   0001;"},
      // The second export of the same dialog starts from an empty range again.
      {"dialog closed by its title bar", FermerRequeteParTitre, "073ASTERS0001;073ASTERS0002;971PNG   0001;"},
  };
  auto* Fiche = OuvrirFiche();
  Choisir(Form->rbtnExportInventaire, "\"" + Cible() + "\"");
  int Retours = 0;
  for (const Cas& C : cas) {
    Script.Asked.clear();
    Script.Push(IDYES);
    Script.Push(IDOK);
    C.Requete();
    Form->bbtnOk->Click();
    EXPECT_EQ(Questions(), (std::vector<TQuestion>{Detruit(), {"Message", 0, FinExport}})) << C.Nom;
    EXPECT_EQ(CodesZHI(Cible()), C.Codes) << C.Nom;
    EXPECT_TRUE(TrailerMatches(SplitLines(ReadFileBytes(Cible())), KindInventory)) << C.Nom;
    EXPECT_FALSE(OsPort::FileExists(Cible() + "2"));
    EXPECT_FALSE(FormExiste(frmRequeteExport)) << C.Nom;
    EXPECT_EQ(Fiche->RetoursListe, ++Retours);
    ExpectIdle();
  }
  EXPECT_TRUE(Script.Unexpected.empty());
}

TEST_F(EchangeExportTest, RefusingToReplaceTheTargetStopsBeforeTheRangeDialog) {
  Choisir(Form->rbtnExportInventaire, Cible());
  Script.Push(IDNO);
  Form->bbtnOk->Click();
  EXPECT_EQ(Questions(), std::vector<TQuestion>{Detruit()});
  EXPECT_FALSE(FormExiste(frmRequeteExport));
  EXPECT_EQ(ReadFileBytes(Cible()), "ancien");
  ExpectIdle();
}

// The cancel request during a run: Quitter or the title bar's close button, at the second
// wetland of three, answered Yes or No.
TEST_F(EchangeExportTest, CancelRequestDuringARunIsAskedAndStopsTheExportOnYesOnly) {
  const TQuestion Arret = {"Message", 52, "Voulez vous arrêter la procédure"_a};
  struct Cas {
    const char* Nom;
    bool ParTitre;
    int Reponse;
    bool Arrete;
  } cas[] = {
      {"Quitter, Yes", false, IDYES, true},
      {"Quitter, No", false, IDNO, false},
      {"title bar, Yes", true, IDYES, true},
      {"title bar, No", true, IDNO, false},
  };
  for (const Cas& C : cas) {
    WriteFileBytes(Cible(), "ancien");
    Script.Asked.clear();
    Form->Pas = 0;
    Form->PasAction = 1;
    Form->Action = [this, &C] {
      // The bar counts the wetlands, as a percentage.
      EXPECT_EQ(Form->OxSpecialProgress1->Maximum(), 3);
      EXPECT_EQ(Form->OxSpecialProgress1->Position(), 1);
      EXPECT_EQ(Form->OxSpecialProgress1->TextOption(), toPercent);
      EXPECT_TRUE(Form->EnCours());
      EXPECT_FALSE(Form->bbtnOk->Enabled());
      // The operation and its file cannot change under the run.
      EXPECT_FALSE(Form->rbtnExportInventaire->Enabled());
      EXPECT_FALSE(Form->OxFilenameEdit->Enabled());
      EXPECT_EQ(Screen->Cursor(), crHourGlass);
      if (C.ParTitre) SendMessageA(Form->Handle(), WM_CLOSE, 0, 0);
      else Form->bbtnAnnuler->Click();
    };
    Choisir(Form->rbtnExportInventaire, Cible());
    Script.Push(IDYES);
    Script.Push(C.Reponse);
    Script.Push(IDOK);
    FermerRequeteParTitre();
    Form->bbtnOk->Click();
    Application->ProcessMessages();

    ASSERT_TRUE(FormExiste(Form)) << C.Nom;
    std::vector<TQuestion> Q = Questions();
    ASSERT_EQ(Q.size(), 3u) << C.Nom;
    EXPECT_EQ(Q[0], Detruit());
    EXPECT_EQ(Q[1], Arret) << C.Nom;
    EXPECT_EQ(Q[2].Caption, "Message");
    if (C.Arrete) {
      // The old file stays: the export replaces it only once the new one is complete.
      EXPECT_NE(Q[2].Text, FinExport) << C.Nom;
      EXPECT_EQ(ReadFileBytes(Cible()), "ancien") << C.Nom;
    } else {
      EXPECT_EQ(Q[2].Text, FinExport) << C.Nom;
      EXPECT_EQ(CodesZHI(Cible()), "073ASTERS0001;073ASTERS0002;971PNG   0001;") << C.Nom;
    }
    EXPECT_FALSE(OsPort::FileExists(Cible() + "2"));
    ExpectIdle();
  }
  EXPECT_TRUE(Script.Unexpected.empty());
}

// During a run, the operator clicks Quitter after typing Return, through the system's input
// queue: the run takes the click, which asks whether to stop it; the key, typed while the dialog
// worked, does nothing, neither inside the run nor once it has ended (on the dialog at rest it
// would press Ok and start the export again).
TEST_F(EchangeExportTest, ARunTakesTheClickOnQuitterAndTheKeysTypedMeanwhileDoNothing) {
  Activate(Form);
  ASSERT_TRUE(GiveFocus(Form->bbtnOk));
  Form->Pas = 0;
  Form->PasAction = 1;
  Form->Action = [this] {
    SendKey(VK_RETURN, false);
    SendKey(VK_RETURN, true);
    const TPoint Quitter = CentreOf(Form->bbtnAnnuler);
    MouseEventAt(Quitter, 0);
    MouseButton(true, Quitter);
    MouseButton(false, Quitter);
  };
  Choisir(Form->rbtnExportInventaire, Cible());
  Script.Push(IDYES);  // the target replaced
  Script.Push(IDYES);  // the run stopped
  Script.Push(IDOK);   // its end told
  FermerRequeteParTitre();
  Form->bbtnOk->Click();
  PumpPending();
  std::vector<TQuestion> Q = Questions();
  ASSERT_EQ(Q.size(), 3u);
  EXPECT_EQ(Q[0], Detruit());
  EXPECT_EQ(Q[1], (TQuestion{"Message", 52, "Voulez vous arrêter la procédure"_a}));
  EXPECT_EQ(Q[2].Caption, "Message");
  EXPECT_NE(Q[2].Text, FinExport);
  EXPECT_EQ(ReadFileBytes(Cible()), "ancien");
  ExpectIdle();
  EXPECT_EQ(Form->ActiveControl(), Form->bbtnOk);
  EXPECT_TRUE(Script.Unexpected.empty());
}

// --- Imports ------------------------------------------------------------------------------------

// The contents of an inventory file of a new wetland 073ASTERS0009, made from the export of
// 073ASTERS0002 with its rows (through Dossier's "source.uzh").
String FichierNouvelleZone(const String& Dossier) {
  auto Session = AppTest::OpenModuleDatabase();
  struct : IExchangeHost {
    void ProgressStart(int, const String&) override {}
    void ProgressStep() override {}
    bool CancelRequested() override { return false; }
  } Hote;
  String Source = Dossier + "source.uzh";
  TExchangeResult R =
      ExportInventaire(*Session, "073ASTERS0002", "073ASTERS0002", Source, EncodeDate(2026, 12, 10), Hote);
  EXPECT_EQ(R.Outcome, TExchangeResult::Done) << R.Message;
  return StringReplace(ReadFileBytes(Source), "073ASTERS0002", "073ASTERS0009", rfReplaceAll);
}

class EchangeImportTest : public EchangeKelvorTest {
 protected:
  void Arrange() override { Valide = FichierNouvelleZone(Dossier); }
  String Fichier() const { return Dossier + "in.uzh"; }
  // The record window open on Code with its details, as when the operator looks at it.
  void OuvrirSur(const String& Code) {
    ASSERT_TRUE(dmVelbor->qListeZoneHumide->Locate("zh_code", Code, {}));
    dmVelbor->qDetailZoneHumide->Open();
    for (int i = 0; i < dmVelbor->ComponentCount(); ++i)
      if (auto* Detail = dynamic_cast<TDataSet*>(dmVelbor->Components(i)); Detail != nullptr && Detail->Tag == 6)
        Detail->Open();
  }
  const String Confirmation =
      "Attention !\n\rVous allez importer des inventaires :\n\r1/Les inventaires déjà présents dans votre base seront "
      "modifiés.\n\r2/Les inventaires absents de votre base seront ajoutés.\n\rVoulez-vous continuer ?"_a;
  String Valide;
};

TEST_F(EchangeImportTest, ImportRefreshesTheModuleListWhichKeepsItsWetland) {
  auto* Fiche = OuvrirFiche();
  OuvrirSur("971PNG   0001");
  WriteFileBytes(Fichier(), Valide);
  Choisir(Form->rbtnImportInventaire, Fichier());
  Script.Push(IDYES);
  Script.Push(IDOK);
  Form->bbtnOk->Click();

  EXPECT_EQ(Questions(), (std::vector<TQuestion>{{"Message", 52, Confirmation}, {"Message", 0, FinImport}}));
  EXPECT_EQ(Fiche->RetoursListe, 1);
  TdmVelbor* dm = dmVelbor;
  EXPECT_EQ(dm->qListeZoneHumide->RecordCount(), 4);
  EXPECT_EQ(dm->qListeZoneHumide->FieldByName("zh_code")->AsString(), "971PNG   0001");
  ASSERT_TRUE(dm->qDetailZoneHumide->Active());
  EXPECT_EQ(dm->qDetailZoneHumide->FieldByName("ZH_CODE")->AsString(), "971PNG   0001");
  // The dictionaries and their look-ups come back too.
  ASSERT_TRUE(dm->D_COMMUNE->Active());
  ASSERT_TRUE(dm->D_COMMUNE->Locate("COM_CODE", "73065", {}));
  EXPECT_EQ(dm->D_COMMUNE->FieldByName("LIBDEP")->AsString(), "Savoie");
  // The new wetland's rows came with it, and the list reaches it.
  // The bar showed the passes by their captions, and none once the import ended (ExpectIdle).
  EXPECT_EQ(Form->Legendes, (std::vector<String>{"1 - Lecture des données"_a, "2 - Enregistrement des données"_a}));
  ASSERT_TRUE(dm->qListeZoneHumide->Locate("zh_code", "073ASTERS0009", {}));
  EXPECT_EQ(dm->qListeZoneHumide->FieldByName("zh_nom")->AsString(), "Tourbière du Col"_a);
  ExpectIdle();
}

// A ZNIEFF type taken from the generation is a line of "erreur.log", not an error: the import goes
// through, its message (without the error icon) says that lines were logged, and the module reads
// the imported wetland.
TEST_F(EchangeImportTest, AZnieffTypeGuessedIsLoggedAndTheImportGoesThrough) {
  TExchangeWriter Ecrivain(KindInventory, Fichier(), EncodeDate(2026, 12, 10));
  std::vector<String> Zhi(22);
  Zhi[0] = "073ASTERS0009";
  Zhi[1] = "Tourbière du Col"_a;
  Zhi[2] = "Active";
  Ecrivain.AddRecord("ZHI", Zhi);
  Ecrivain.AddRecord("IVZ", {"073ASTERS0009", "ZNIEFF", "820099001", "", "", "Absente", "2", "2", ""});
  WriteFileBytes(Fichier(), Ecrivain.Contents());
  Choisir(Form->rbtnImportInventaire, Fichier());
  Script.Push(IDYES);
  Script.Push(IDOK);
  Form->bbtnOk->Click();
  EXPECT_EQ(Questions(),
            (std::vector<TQuestion>{{"Message", 52, Confirmation},
                                    {"Message", 0,
                                     "Fin de l'importation\r\n1 type(s) de ZNIEFF supposé(s) d'après la génération "
                                     "(ZNIEFF sans type dans le dictionnaire), répertorié(s) dans le fichier "
                                     "erreur.log."_a}}));
  EXPECT_EQ(SplitLines(ReadFileBytes(Dossier + "erreur.log")),
            std::vector<String>{"Trame : IVZ|073ASTERS0009|ZNIEFF|820099001|||Absente|2|2|| Type de ZNIEFF supposé : 2 "
                                "(la génération), la ZNIEFF 820099001 est absente du dictionnaire"_a});
  EXPECT_EQ(AppTest::ReadNumber("select count(*) from T_INVENTAIRE where ZH_CODE = '073ASTERS0009' and "
                                "INV_TYPE_ZNIEFF = '2'"),
            1);
  EXPECT_TRUE(dmVelbor->qListeZoneHumide->Locate("zh_code", "073ASTERS0009", {}));
  EXPECT_TRUE(Script.Unexpected.empty());
  ExpectIdle();
}

// The bar moves on the screen as the run goes: at every step it is drawn at once, before any
// message runs, the screen showing the filled part as far as the bar's picture has it.
TEST_F(EchangeImportTest, TheBarIsDrawnOnTheScreenAtEachStep) {
  WriteFileBytes(Fichier(), Valide);
  Choisir(Form->rbtnImportInventaire, Fichier());
  Script.Push(IDYES);
  Script.Push(IDOK);
  TOxSpecialProgress* Barre = Form->OxSpecialProgress1;
  // Whole on the screen, where the screen can be read back.
  Form->SetBounds(40, 40, Form->Width(), Form->Height());
  ASSERT_TRUE(WaitFor("the dialog painted", [&] { return !GetUpdateRect(Form->Handle(), nullptr, FALSE); }));
  // Row 3, inside the frame and above the text.
  const int Ligne = 3;
  int Vus = 0;
  Form->PasAction = 1;
  Form->Action = [&] {
    Form->PasAction += 1;
    const int Rempli = Barre->FilledWidth();
    if (Rempli < 3 || Rempli + 1 > Barre->Width() - 4) return;
    ++Vus;
    TWindowDC Ecran(Barre->Parent()->Handle());
    for (int x : {Rempli, Rempli + 1}) {
      EXPECT_EQ(GetPixel(Ecran, Barre->Left() + x, Barre->Top() + Ligne),
                COLORREF(Barre->Buffer()->Canvas()->Pixels(x, Ligne)))
          << "step " << Form->Pas << ", column " << x << " of " << Rempli;
    }
    EXPECT_NE(COLORREF(Barre->Buffer()->Canvas()->Pixels(Rempli, Ligne)), ColorToRGB(Barre->Color()));
    EXPECT_EQ(COLORREF(Barre->Buffer()->Canvas()->Pixels(Rempli + 1, Ligne)), ColorToRGB(Barre->Color()));
  };
  Form->bbtnOk->Click();
  EXPECT_EQ(Questions().back().Text, FinImport);
  EXPECT_GT(Vus, 10);
  ExpectIdle();
}

TEST_F(EchangeImportTest, ImportThatChangesNothingSaysWhyAndLeavesTheModuleAlone) {
  struct Cas {
    const char* Nom;
    String Contenu;
    std::vector<int> Reponses;
    std::vector<TQuestion> Attendu;
  } cas[] = {
      {"declined", Valide, {IDNO}, {{"Message", 52, Confirmation}}},
      {"wrong trailer", StringReplace(Valide, "FIN|INVZH|", "FIN|INVZH|1", rfReplaceAll), {IDYES, IDOK},
       {{"Message", 52, Confirmation}, {"Message", MB_ICONERROR, "Nombre de trame erroné"_a}}},
  };
  auto* Fiche = OuvrirFiche();
  OuvrirSur("073ASTERS0002");
  for (const Cas& C : cas) {
    Script.Asked.clear();
    WriteFileBytes(Fichier(), C.Contenu);
    Choisir(Form->rbtnImportInventaire, Fichier());
    for (int Reponse : C.Reponses) Script.Push(Reponse);
    Form->bbtnOk->Click();
    EXPECT_EQ(Questions(), C.Attendu) << C.Nom;
    EXPECT_EQ(AppTest::ReadNumber("select count(*) from T_ZONE_HUMIDE"), 3) << C.Nom;
    EXPECT_EQ(dmVelbor->qListeZoneHumide->RecordCount(), 3);
    EXPECT_EQ(dmVelbor->qListeZoneHumide->FieldByName("zh_code")->AsString(), "073ASTERS0002");
    ExpectIdle();
  }
  EXPECT_TRUE(Script.Unexpected.empty());
  // A declined import does not touch the record window.
  EXPECT_EQ(Fiche->RetoursListe, 1);
}

TEST_F(EchangeImportTest, DictionaryImportRefreshesTheDictionaryDatasets) {
  TExchangeWriter Ecrivain(KindDictionary, Dossier + "in.rzh", EncodeDate(2026, 12, 10));
  Ecrivain.AddRecord("RGN", {"99", "", "Région d'essai"_a, ""});
  WriteFileBytes(Dossier + "in.rzh", Ecrivain.Contents());
  ASSERT_FALSE(dmVelbor->D_REGION->Locate("REG_CODE", "99", {}));
  Choisir(Form->rbtnImportDictionnaire, Dossier + "in.rzh");
  Script.Push(IDYES);
  Script.Push(IDOK);
  Form->bbtnOk->Click();
  const String Confirmation =
      "Attention !\n\rVous allez importer des dictionnaires :\n\rLes dictionnaires de votre base seront modifiés.\n\r"
      "Voulez-vous continuer ?"_a;
  EXPECT_EQ(Questions(), (std::vector<TQuestion>{{"Message", 52, Confirmation}, {"Message", 0, FinImport}}));
  ASSERT_TRUE(dmVelbor->D_REGION->Locate("REG_CODE", "99", {}));
  EXPECT_EQ(dmVelbor->D_REGION->FieldByName("REG_LIB")->AsString(), "Région d'essai"_a);
  ExpectIdle();
}

// --- Beside the real record window -----------------------------------------------------------------

const char* const kCodeEdite = "073ASTERS0001";

class EchangeFicheTest : public AppTest::RecordWindowFixture {
 protected:
  // An inventory file of a new wetland 073ASTERS0009 (the export of 073ASTERS0002 renamed) and a
  // dictionary file of a new region, beside each other.
  void Arrange() override {
    Dossier = OsPort::TempFolder() + "velbor_echange_fiche\\";
    OsPort::CreateDirectory(Dossier);
    for (const char* f : {"in.uzh", "in.uzh2", "in.rzh", "listes.rzh", "source.uzh", "erreur.log"})
      OsPort::DeleteFile(Dossier + f);
    WriteFileBytes(Dossier + "in.uzh", FichierNouvelleZone(Dossier));
    TExchangeWriter Dictionnaires(KindDictionary, Dossier + "in.rzh", EncodeDate(2026, 12, 10));
    Dictionnaires.AddRecord("RGN", {"99", "", "Région d'essai"_a, ""});
    WriteFileBytes(Dossier + "in.rzh", Dictionnaires.Contents());
    // A file of a new bird, animal, plant, protection measure of each kind and underground and
    // surface basin: rows of the lists the record window reads itself.
    TExchangeWriter Listes(KindDictionary, Dossier + "listes.rzh", EncodeDate(2026, 12, 10));
    Listes.AddRecord("SAQ", {"999ZZ99", "NAPPE D'ESSAI"});
    Listes.AddRecord("ZOH", {"Z999", "BASSIN D'ESSAI"});
    Listes.AddRecord("TAH", {"A999", "Ardea essaia", "Héron d'essai"_a, "Pelecaniformes", "Ardeidae", "Oiseaux", "1", "0", "0", "0"});
    Listes.AddRecord("TAH", {"A1999", "Lutra essaia", "Loutre d'essai", "Carnivora", "Mustelidae", "Mammifères"_a, "0", "1", "1", "0"});
    Listes.AddRecord("TAH", {"V1999", "Liparis essaia", "Liparis d'essai", "Asparagales", "Orchidaceae", "Plantes", "0", "1", "1", "0"});
    Listes.AddRecord("002", {"MESURE_PROT", "D_MES_PROT_EN", "", "", "ZHI", "2002-1"});
    Listes.AddRecord("003", {"MESURE_PROT", "91", "Mesure d'essai des espaces", "", "1"});
    Listes.AddRecord("003", {"MESURE_PROT", "92", "Mesure d'essai des milieux aquatiques", "", "2"});
    WriteFileBytes(Dossier + "listes.rzh", Listes.Contents());
  }
  void SetUp() override {
    AppTest::RecordWindowFixture::SetUp();
    Echange = CreateForm<TfrmEchangeKelvor>(Application);
    frmEchangeKelvor = Echange;
  }
  void CloseOwnWindows() override {
    if (FormExiste(Echange)) Echange->Free();
  }

  std::vector<TQuestion> Questions() const { return QuestionsDe(Script); }
  // F12 on the record window's list: kCodeEdite in edit mode; then a new name and a new alias, as the
  // operator types them.
  void Editer() {
    Activate(Cadre);
    if (Fiche->OxPageControl->ActivePage() != Fiche->tsListe) Fiche->oxebtnListeClick(nullptr);
    ASSERT_TRUE(dmVelbor->qListeZoneHumide->Locate("zh_code", kCodeEdite, {}));
    ASSERT_TRUE(GiveFocus(Fiche->OxDBGrid1));
    Press(VK_F12);
    ASSERT_TRUE(WaitFor("edit mode", [&] { return Fiche->bbtnValidation->Visible(); }));
    ASSERT_EQ(dmVelbor->qDetailZoneHumide->State(), dsEdit);
    dmVelbor->qDetailZoneHumide->FieldByName("ZH_NOM")->SetAsString("Nom abandonné"_a);
    dmVelbor->qAlias->Append();
    dmVelbor->qAlias->FieldByName("ALIAS_LIB")->SetAsString("Alias abandonné"_a);
    dmVelbor->qAlias->Post();
  }
  // The exchange dialog in front, with the focus: the record window's list cannot take it.
  void Lancer(TRadioButton* Bouton, const String& Fichier) {
    Echange->Show();
    Activate(Echange);
    Bouton->SetChecked(true);
    Echange->OxFilenameEdit->SetText(Fichier);
    Echange->bbtnOk->Click();
    PumpPending();
  }
  bool EditionsEcrites() const {
    return AppTest::ReadNumber("select count(*) from T_ZONE_HUMIDE where ZH_NOM = 'Nom abandonné'"_a) +
               AppTest::ReadNumber("select count(*) from T_ALIAS where ALIAS_LIB = 'Alias abandonné'"_a) >
           0;
  }

  TModalScript Script;
  TfrmEchangeKelvor* Echange = nullptr;
  String Dossier;
};

// "Oui" drops the record's edits and the import runs; "Non" keeps them, and the dialog says that
// nothing was imported. Either way the operator is told what happened.
TEST_F(EchangeFicheTest, AnImportAskedDuringAnEditRunsOnOuiAndSaysWhyNotOnNon) {
  const TQuestion Perte = {"Attention", MB_YESNO | MB_ICONWARNING,
                           "Les informations saisies seront perdues\r\nVoulez vous continuer ?"};
  const TQuestion ConfirmationDictionnaires = {
      "Message", 52,
      "Attention !\n\rVous allez importer des dictionnaires :\n\rLes dictionnaires de votre base seront "
      "modifiés.\n\rVoulez-vous continuer ?"_a};
  const TQuestion ConfirmationInventaires = {
      "Message", 52,
      "Attention !\n\rVous allez importer des inventaires :\n\r1/Les inventaires déjà présents dans votre base "
      "seront modifiés.\n\r2/Les inventaires absents de votre base seront ajoutés.\n\rVoulez-vous continuer ?"_a};
  const TQuestion Fin = {"Message", 0, "Fin de l'importation"};
  const TQuestion Gardee = {"Message", MB_ICONWARNING,
                            "L'importation n'a pas été effectuée : les modifications de la fiche en cours ont été conservées."_a};
  struct Cas {
    const char* Nom;
    TRadioButton* TfrmEchangeKelvor::*Bouton;
    const char* Fichier;
    TQuestion Confirmation;
    int Reponse;
    const char* Importe;  // what the import adds, counted
  } cas[] = {
      {"dictionaries, Non", &TfrmEchangeKelvor::rbtnImportDictionnaire, "in.rzh", ConfirmationDictionnaires, IDNO,
       "select count(*) from D_REGION where REG_CODE = '99'"},
      {"dictionaries, Oui", &TfrmEchangeKelvor::rbtnImportDictionnaire, "in.rzh", ConfirmationDictionnaires, IDYES,
       "select count(*) from D_REGION where REG_CODE = '99'"},
      {"inventories, Non", &TfrmEchangeKelvor::rbtnImportInventaire, "in.uzh", ConfirmationInventaires, IDNO,
       "select count(*) from T_ZONE_HUMIDE where ZH_CODE = '073ASTERS0009'"},
      {"inventories, Oui", &TfrmEchangeKelvor::rbtnImportInventaire, "in.uzh", ConfirmationInventaires, IDYES,
       "select count(*) from T_ZONE_HUMIDE where ZH_CODE = '073ASTERS0009'"},
  };
  for (const Cas& C : cas) {
    SCOPED_TRACE(C.Nom);
    if (!Fiche->EnEdition()) Editer();
    Script.Asked.clear();
    Script.Push(IDYES);
    Script.Push(C.Reponse);
    Script.Push(IDOK);
    Lancer(Echange->*C.Bouton, Dossier + C.Fichier);
    bool Oui = C.Reponse == IDYES;
    EXPECT_EQ(Questions(), (std::vector<TQuestion>{C.Confirmation, Perte, Oui ? Fin : Gardee}));
    EXPECT_EQ(AppTest::ReadNumber(C.Importe), Oui ? 1 : 0);
    EXPECT_FALSE(EditionsEcrites());
    EXPECT_TRUE(Echange->bbtnOk->Enabled());
    if (Oui) {
      // The edits are gone from the record and its details; the window shows its list.
      EXPECT_NE(dmVelbor->qDetailZoneHumide->State(), dsEdit);
      EXPECT_FALSE(dmVelbor->qAlias->Active() && dmVelbor->qAlias->HasPendingChanges());
      EXPECT_EQ(Fiche->OxPageControl->ActivePage(), Fiche->tsListe);
      EXPECT_FALSE(Fiche->EnEdition());
    } else {
      // Still on the page, in edit mode, with every edit.
      EXPECT_TRUE(Fiche->EnEdition());
      EXPECT_EQ(dmVelbor->qDetailZoneHumide->State(), dsEdit);
      EXPECT_EQ(dmVelbor->qDetailZoneHumide->FieldByName("ZH_NOM")->AsString(), "Nom abandonné"_a);
      EXPECT_TRUE(dmVelbor->qAlias->HasPendingChanges());
    }
  }
  EXPECT_TRUE(Script.Unexpected.empty());
}

// The first dictionary import, the record window open: the lists the window opened itself when it
// was made (the birds, the animals and plants, the protection measures, the basins by their
// labels) show the new rows at once, as the module's own dictionaries do.
TEST_F(EchangeFicheTest, ADictionaryImportIsReadByTheRecordWindowsOwnLists) {
  const struct {
    TADOQuery* TfrmZoneHumide::*Liste;
    const char* Champ;
    const char* Code;
  } Cas[] = {
      {&TfrmZoneHumide::qOiseaux, "TAXON_CODE", "A999"},
      {&TfrmZoneHumide::qAnimal, "TAXON_CODE", "A1999"},
      {&TfrmZoneHumide::qVegetal, "TAXON_CODE", "V1999"},
      {&TfrmZoneHumide::qMesureProtectionEspaces, "MEN_CODE", "91"},
      {&TfrmZoneHumide::qMesureProtectionAqua, "MEN_CODE", "92"},
      {&TfrmZoneHumide::qSysAquiLib, "ENT_HYDRO_CODE", "999ZZ99"},
      {&TfrmZoneHumide::qZoneHydroLib, "ZONE_HYDRO_CODE", "Z999"},
  };
  for (const auto& C : Cas) {
    ASSERT_TRUE((Fiche->*C.Liste)->Active()) << C.Code;
    ASSERT_FALSE((Fiche->*C.Liste)->Locate(C.Champ, C.Code, {})) << C.Code;
  }
  Script.Push(IDYES);
  Script.Push(IDOK);
  Lancer(Echange->rbtnImportDictionnaire, Dossier + "listes.rzh");
  ASSERT_EQ(Questions().size(), 2u);
  EXPECT_EQ(Questions().back().Text, "Fin de l'importation");
  for (const auto& C : Cas) {
    ASSERT_TRUE((Fiche->*C.Liste)->Active()) << C.Code;
    EXPECT_TRUE((Fiche->*C.Liste)->Locate(C.Champ, C.Code, {})) << C.Code << " in " << (Fiche->*C.Liste)->Name();
  }
  // A bird is no plant, and a measure of one kind is not listed with the other.
  EXPECT_FALSE(Fiche->qVegetal->Locate("TAXON_CODE", "A999", {}));
  EXPECT_FALSE(Fiche->qMesureProtectionAqua->Locate("MEN_CODE", "91", {}));
  EXPECT_TRUE(Script.Unexpected.empty());
}

// The questions answered from the script; while the first is answered, as the operator presses
// Return on the question, a second Return is typed ahead, on Ok (the dialog's default button): it
// waits in the queue while the record window goes back to its list.
class TRetourTapeDAvance : public IModalResponder {
 public:
  explicit TRetourTapeDAvance(TModalScript& Script) : FScript(Script), FPrecedent(SetModalResponder(this)) {}
  ~TRetourTapeDAvance() override { SetModalResponder(FPrecedent); }
  TModalAnswer Answer(const TModalQuestion& Question) override {
    if (!FTape) {
      FTape = true;
      // The dialog as the question finds it: its choices and its file taken from the operator.
      if (frmEchangeKelvor != nullptr && Painted(frmEchangeKelvor)) {
        RECT Rect;
        GetWindowRect(frmEchangeKelvor->Handle(), &Rect);
        HDC Ecran = GetDC(nullptr);
        SaveScreenshotOf(Ecran, Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top,
                         "echange-question-en-cours");
        ReleaseDC(nullptr, Ecran);
      }
      SendKey(VK_RETURN, false);
      SendKey(VK_RETURN, true);
    }
    return static_cast<IModalResponder&>(FScript).Answer(Question);
  }

 private:
  TModalScript& FScript;
  IModalResponder* FPrecedent;
  bool FTape = false;
};

// A Return typed ahead while an import's question is answered, the record being edited: the
// record window's return to its list lets messages run, and the Return reached Ok there, which
// started a second import inside the first (its question, its return to the list, its run). The
// second Ok starts nothing: one question, one loss of the edits, one import, one final message.
TEST_F(EchangeFicheTest, AnOkTypedAheadDuringAnImportStartsNothing) {
  const TQuestion Perte = {"Attention", MB_YESNO | MB_ICONWARNING,
                           "Les informations saisies seront perdues\r\nVoulez vous continuer ?"};
  const TQuestion Fin = {"Message", 0, "Fin de l'importation"};
  struct Cas {
    const char* Nom;
    TRadioButton* TfrmEchangeKelvor::*Bouton;
    const char* Fichier;
    const char* Importe;
  } cas[] = {
      {"inventories", &TfrmEchangeKelvor::rbtnImportInventaire, "in.uzh",
       "select count(*) from T_ZONE_HUMIDE where ZH_CODE = '073ASTERS0009'"},
      {"dictionaries", &TfrmEchangeKelvor::rbtnImportDictionnaire, "in.rzh",
       "select count(*) from D_REGION where REG_CODE = '99'"},
  };
  for (const Cas& C : cas) {
    SCOPED_TRACE(C.Nom);
    if (!Fiche->EnEdition()) Editer();
    Script.Asked.clear();
    Script.Push(IDYES);
    Script.Push(IDYES);
    Script.Push(IDOK);
    Echange->Show();
    Activate(Echange);
    (Echange->*C.Bouton)->SetChecked(true);
    Echange->OxFilenameEdit->SetText(Dossier + C.Fichier);
    ASSERT_TRUE(GiveFocus(Echange->bbtnOk));
    {
      TRetourTapeDAvance Retour(Script);
      Echange->bbtnOk->Click();
      PumpPending();
    }
    std::vector<TQuestion> Q = Questions();
    ASSERT_EQ(Q.size(), 3u);
    EXPECT_EQ(Q[1], Perte);
    EXPECT_EQ(Q[2], Fin);
    EXPECT_EQ(AppTest::ReadNumber(C.Importe), 1);
    EXPECT_FALSE(Echange->EnCours());
    EXPECT_TRUE(Echange->bbtnOk->Enabled());
    EXPECT_TRUE(Echange->rbtnImportInventaire->Enabled());
    EXPECT_TRUE(Echange->OxFilenameEdit->Enabled());
    EXPECT_EQ(Fiche->OxPageControl->ActivePage(), Fiche->tsListe);
  }
  EXPECT_TRUE(Script.Unexpected.empty());
}

// A database without any wetland, as at the first start, before the first import.
class EchangeBaseVideTest : public EchangeFicheTest {
 protected:
  void Arrange() override {
    EchangeFicheTest::Arrange();
    auto Base = AppTest::OpenModuleDatabase();
    std::vector<String> Tables;
    SqliteStatement Liste = Base->PrepareNative(
        "SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) c WHERE m.type = 'table' AND "
        "c.name = 'ZH_CODE' AND m.name <> 'T_ZONE_HUMIDE'");
    while (Liste.Step()) Tables.push_back(Liste.ColumnText(0));
    for (const String& Table : Tables) Base->ExecuteScript("DELETE FROM " + Table);
    Base->ExecuteScript("DELETE FROM T_ZONE_HUMIDE");
  }
};

// The record window's title named no wetland while the list was empty; once the first import
// fills the list, it names the list's wetland, as at a start on a filled database, and so does
// the main window's title.
TEST_F(EchangeBaseVideTest, TheFirstImportNamesTheListsWetlandInTheTitles) {
  ASSERT_TRUE(Painted(Fiche));
  ASSERT_TRUE(dmVelbor->qListeZoneHumide->IsEmpty());
  EXPECT_EQ(Fiche->Caption(), "Zone humide -  ");
  Script.Push(IDYES);
  Script.Push(IDOK);
  Lancer(Echange->rbtnImportInventaire, Dossier + "in.uzh");
  ASSERT_EQ(Questions().size(), 2u);
  EXPECT_EQ(Questions()[1].Text, FinImport);
  ASSERT_EQ(dmVelbor->qListeZoneHumide->RecordCount(), 1);
  EXPECT_EQ(Fiche->Caption(), "Zone humide - 073ASTERS0009 Tourbi\xE8re du Col");
  ASSERT_TRUE(IsZoomed(Fiche->Handle()));
  char Titre[300] = {};
  GetWindowTextA(Cadre->Handle(), Titre, int(sizeof Titre));
  EXPECT_NE(String(Titre).find("[Zone humide - 073ASTERS0009 Tourbi\xE8re du Col]"), String::npos) << Titre;
}

}  // namespace
