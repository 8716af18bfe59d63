// Tests of the exchange dialog's runs on an operator's desktop: the program's windows on the display
// under a window manager, the keys typed and the clicks made through the display server while an
// import or an export runs, and the real message boxes it shows, answered there. What is checked is
// what the operator meets: which keys and clicks stop a run, the stop question waiting for the
// answer given to it, the keys typed meanwhile doing nothing.
#include <gtest/gtest.h>

#include "WinApi.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AppTestSupport.h"
#include "DateTime.h"
#include "DisplayInput.h"
#include "ExchangeDialogSteps.h"
#include "ExchangeFile.h"
#include "FileUtils.h"
#include "InventoryExchange.h"
#include "OperatorDesktopFixture.h"
#include "OperatorTables.h"
#include "OsPort.h"
#include "OxFilenameEdit.h"
#include "OxProgressBar.h"
#include "SqliteSession.h"
#include "StrUtils.h"
#include "TestDatabase.h"
#include "UiTestSupport.h"
#include "pFrmMain.h"
#include "pMiseAJourBase.h"
#include "pUtilZH.h"
#include "pdmVelbor.h"
#include "pfrmEchangeKelvor.h"
#include "pfrmRequeteExport.h"

namespace {

const char* const kArret = "Voulez vous arrêter la procédure"_a;
const char* const kFinExportation = "Fin de l'exportation";
constexpr int kZonesLongues = 60;

// The boxes the program shows, answered at the keyboard as the operator reads them: the stop
// question with Arret ("n" gives its "Non", Return its default "Oui"), every other with Return.
struct TReponses {
  explicit TReponses(const char* Arret)
      : Question([](const String& Texte) { return Texte == kArret; }, {Arret}),
        Autres([](const String& Texte) { return Texte != kArret; }, {"Return"}) {}
  TBoxesAnswered Question;
  TBoxesAnswered Autres;
};

int NombreDeZones(const char* Motif) {
  return AppTest::ReadNumber(String("select count(*) from T_ZONE_HUMIDE where ZH_CODE like '") + Motif + "'");
}

class ExchangeRunDesktopTest : public OperatorDesktopTest {
 protected:
  // In a folder of their own: "long.uzh", an inventory file of kZonesLongues new wetlands.
  void SetUp() override {
    OperatorDesktopTest::SetUp();
    Dossier = OsPort::TempFolder() + "velbor_echange_clavier\\";
    OsPort::CreateDirectory(Dossier);
    for (const char* f : {"long.uzh", "long.uzh2", "source.uzh", "source.uzh2", "sortie.uzh", "sortie.uzh2",
                          "erreur.log", "zone1.uzh", "zone1-coupe.uzh", "nouvelle.uzh", "zone1-modifiee.uzh",
                          "zone1-modifiee.uzh2"})
      OsPort::DeleteFile(Dossier + f);
    auto Session = AppTest::OpenModuleDatabase();
    TUnattendedHost Hote;
    TExchangeResult R = Exchange::ExportInventaire(*Session, "073ASTERS0002", "073ASTERS0002", Dossier + "source.uzh",
                                                   EncodeDate(2026, 12, 10), Hote);
    ASSERT_EQ(R.Outcome, TExchangeResult::Done) << R.Message;
    Exchange::WriteFileBytes(Dossier + "long.uzh", FichierLong(Dossier + "source.uzh", kZonesLongues));
  }
  // The choice and the file, as the dialog has them once the operator picked them, then Ok pressed
  // with Return (Ok is the dialog's default button): the key goes to the window that has the
  // keyboard, wherever the window manager has just put the dialog shown again.
  void Lancer(TRadioButton* TfrmEchangeKelvor::*Bouton, const char* Fichier) {
    (frmEchangeKelvor->*Bouton)->SetChecked(true);
    frmEchangeKelvor->OxFilenameEdit->SetText(Dossier + Fichier);
    DisplayKeys("Return");
  }
  // "zone1-coupe.uzh": the export of 073ASTERS0001 from Session without its activity "01" (which
  // rows of the operator's refer to).
  void SansActivite01(SqliteSession& Session) {
    TUnattendedHost Hote;
    TExchangeResult R = Exchange::ExportInventaire(Session, "073ASTERS0001", "073ASTERS0001", Dossier + "zone1.uzh",
                                                   EncodeDate(2026, 12, 10), Hote);
    ASSERT_EQ(R.Outcome, TExchangeResult::Done) << R.Message;
    std::vector<String> Lignes = Exchange::SplitLines(Exchange::ReadFileBytes(Dossier + "zone1.uzh"));
    Lignes.pop_back();
    ASSERT_EQ(std::erase_if(Lignes, [](const String& L) { return L.rfind("ASZ|073ASTERS0001|01|", 0) == 0; }), 1u);
    String Coupe;
    for (const String& L : Lignes) Coupe += L + "\r\n";
    Exchange::WriteFileBytes(Dossier + "zone1-coupe.uzh", Coupe + "FIN|INVZH|" + IntToStr(int(Lignes.size()) + 1) + "|");
  }
  // Input sent through the display while a run lets its messages run, then waited for in the
  // program's queue before the run goes on: the run takes it at its next row.
  static void PendantLeTravail(std::function<void()> Envoyer, UINT Genres) {
    Envoyer();
    EXPECT_TRUE(AwaitInputQueued(Genres));
  }
  // "Import-Export" from the main window, the walk run inside it; false when a step was not reached.
  static bool Echanger(TEtapes& Parcours) {
    Parcours.Lancer();
    EXPECT_TRUE(frmMainForm->actFormatKELVOR->Execute());
    EXPECT_TRUE(WaitFor("the dialog freed", [] { return !FormExiste(frmEchangeKelvor); }));
    return Parcours.Finies();
  }

  String Dossier;
};

// During an export of every wetland the operator types Return, then clicks Quitter: the question
// "Voulez vous arrêter la procédure" shows and waits for the operator, whose "Non" lets the export
// run to its end. (The question opened inside the messages the export let run, and read the Return
// waiting in the queue: "Oui", its default, stopped the export unread.)
TEST_F(ExchangeRunDesktopTest, AReturnTypedBeforeQuitterIsClickedDoesNotAnswerTheStopQuestion) {
  {
    // The wetlands of the long file in the base, for a long export.
    auto Session = AppTest::OpenModuleDatabase();
    TUnattendedHost Hote;
    TExchangeResult R = Exchange::ImportInventaire(*Session, Dossier + "long.uzh", Hote);
    ASSERT_EQ(NombreDeZones("073ASTERS1%"), kZonesLongues) << R.Message;
  }
  const int Zones = NombreDeZones("%");
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  TReponses Boites("n");
  TEtapes Parcours;
  Parcours.Puis("the dialog", &DialogueAuRepos,
                [&] { Lancer(&TfrmEchangeKelvor::rbtnExportInventaire, "sortie.uzh"); });
  Parcours.Puis(
      "the range dialog",
      [] {
        return FormExiste(frmRequeteExport) && frmRequeteExport->Visible() &&
               ManagerActiveWindow() == DisplayWindowOf(frmRequeteExport->Handle());
      },
      [] { DisplayClick(CentreOf(frmRequeteExport->bbtnOk)); });
  Parcours.Puis("the export under way", &RunEnCours, [] {
    PendantLeTravail(
        [] {
          DisplayKeys("Return");
          DisplayClick(CentreOf(frmEchangeKelvor->bbtnAnnuler));
        },
        QS_KEY | QS_MOUSEBUTTON);
  });
  Parcours.Puis("the export's end told", [&] { return Boites.Autres.Texts().size() >= 1 && DialogueAuRepos(); },
                [] { DisplayClick(CentreOf(frmEchangeKelvor->bbtnAnnuler)); });
  EXPECT_TRUE(Echanger(Parcours));
  EXPECT_EQ(Boites.Question.Texts().size(), 1u) << "the stop question answered by the operator";
  EXPECT_EQ(Boites.Autres.Texts(), std::vector<String>{kFinExportation});
  ASSERT_TRUE(OsPort::FileExists(Dossier + "sortie.uzh")) << "the export went through";
  int Exportees = 0;
  for (const String& Ligne : Exchange::SplitLines(Exchange::ReadFileBytes(Dossier + "sortie.uzh")))
    Exportees += Ligne.substr(0, 4) == "ZHI|";
  EXPECT_EQ(Exportees, Zones) << "every wetland exported";
  EXPECT_TRUE(ClavierSurLaFenetre());
}

// Alt+Q (Quitter's underlined letter) or Escape pressed while an import runs asks whether to stop
// it, as a click on Quitter does: "Non" lets the import run to its end, "Oui" stops it and leaves
// the base as it was. (Every key typed during a run waited for its end and was then dropped: no
// key could stop a run.)
TEST_F(ExchangeRunDesktopTest, AltQOrEscapeDuringAnImportAsksToStopIt) {
  const struct {
    const char* Nom;
    const char* Touches;
    const char* Reponse;  // to the stop question: "Return" gives its default "Oui", "n" its "Non"
    bool Arrete;
  } Cas[] = {
      {"Alt+Q, Oui", "alt+q", "Return", true},
      {"Escape, Oui", "Escape", "Return", true},
      {"Alt+Q, Non", "alt+q", "n", false},
      {"Escape, Non", "Escape", "n", false},
  };
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    // Each case is an import of its own, watched for its own time.
    Prolonger(240);
    const int Avant = NombreDeZones("%");
    const int LonguesAvant = NombreDeZones("073ASTERS1%");
    TReponses Boites(C.Reponse);
    TEtapes Parcours;
    Parcours.Puis("the dialog", &DialogueAuRepos,
                  [&] { Lancer(&TfrmEchangeKelvor::rbtnImportInventaire, "long.uzh"); });
    Parcours.Puis("the import under way", &RunEnCours,
                  [&] { PendantLeTravail([&] { DisplayKeys(C.Touches); }, QS_KEY); });
    Parcours.Puis("the import's end told", [&] { return Boites.Autres.Texts().size() >= 2 && DialogueAuRepos(); },
                  [] { DisplayClick(CentreOf(frmEchangeKelvor->bbtnAnnuler)); });
    EXPECT_TRUE(Echanger(Parcours));
    EXPECT_EQ(Boites.Question.Texts().size(), 1u) << "the stop question asked, answered by the operator";
    ASSERT_EQ(Boites.Autres.Texts().size(), 2u);
    EXPECT_EQ(Boites.Autres.Texts()[0], kConfirmationInventaires);
    if (C.Arrete) {
      EXPECT_NE(Boites.Autres.Texts()[1], kFinImportation);
      EXPECT_EQ(NombreDeZones("%"), Avant) << "the base as it was";
      EXPECT_EQ(NombreDeZones("073ASTERS1%"), LonguesAvant);
    } else {
      EXPECT_EQ(Boites.Autres.Texts()[1], kFinImportation);
      EXPECT_EQ(NombreDeZones("073ASTERS1%"), kZonesLongues);
    }
    ASSERT_NE(Fiche(), nullptr);
    EXPECT_TRUE(ClavierSurLaFenetre());
  }
}

// The keys typed while an import runs that do not press Quitter do nothing: no question, the end is
// told until the operator answers it, and the dialog at rest afterwards has the file it had and
// the keyboard on Ok, with nothing started again.
TEST_F(ExchangeRunDesktopTest, TheOtherKeysTypedDuringAnImportReachNothing) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  TReponses Boites("n");
  TEtapes Parcours;
  String Fichier;
  bool SurOk = false;
  Parcours.Puis("the dialog", &DialogueAuRepos, [&] {
    Lancer(&TfrmEchangeKelvor::rbtnImportInventaire, "long.uzh");
    Fichier = frmEchangeKelvor->OxFilenameEdit->Text();
  });
  Parcours.Puis("the import under way", &RunEnCours, [] {
    PendantLeTravail([] { DisplayKeys("Tab space Return x BackSpace alt+o Delete Tab Return"); }, QS_KEY);
  });
  Parcours.Puis("the import's end told", [&] { return Boites.Autres.Texts().size() >= 2 && DialogueAuRepos(); }, [&] {
    SurOk = frmEchangeKelvor->ActiveControl() == frmEchangeKelvor->bbtnOk;
    EXPECT_EQ(frmEchangeKelvor->OxFilenameEdit->Text(), Fichier);
    DisplayClick(CentreOf(frmEchangeKelvor->bbtnAnnuler));
  });
  EXPECT_TRUE(Echanger(Parcours));
  EXPECT_TRUE(Boites.Question.Texts().empty()) << "no stop asked";
  EXPECT_EQ(Boites.Autres.Texts(), (std::vector<String>{kConfirmationInventaires, kFinImportation}));
  EXPECT_TRUE(SurOk) << "the keyboard back on Ok";
  EXPECT_EQ(NombreDeZones("073ASTERS1%"), kZonesLongues);
  EXPECT_TRUE(ClavierSurLaFenetre());
}

// The operator's own tables, made with the stock tool (OperatorTables.h), refer to the wetlands
// and to their activities in each way SQLite has (a plain reference to 073ASTERS0001 alone), and
// the operator's triggers on the program's tables delete a wetland's note with it and journal every
// row created, changed or deleted. Imported through the dialog, a file that gives the same rows
// again ends with "Fin de l'importation", every row of those tables as it was and nothing journaled;
// a file of 073ASTERS0001 without the activity that a row of the operator's refers to is refused,
// the message naming the table and the row, and the base is as it was. (The import deleted the rows
// of ON DELETE CASCADE and emptied the keys of SET NULL, and said "Fin de l'importation"; a plain
// reference refused the wetland. Then, each wetland imported being deleted and inserted again, the
// trigger deleted its note, and the journal told of every row of it deleted and created.)
TEST_F(ExchangeRunDesktopTest, AnImportKeepsTheOperatorsRowsAndRefusesToLeaveOnePointingToNothing) {
  {
    auto Session = AppTest::OpenModuleDatabase();
    // The base as the exchange files carry it (source.uzh, exported before, gives its null measures
    // as 0).
    TestDatabase::KeepWhatTheFormatCarries(*Session);
    TestDatabase::LoadOperatorTables(*Session);
    TestDatabase::LoadOperatorTriggers(*Session);
    // A plain reference to 073ASTERS0001 alone.
    Session->ExecuteScript("DELETE FROM OP_SUIVI WHERE ZH_CODE <> '073ASTERS0001'");
    ASSERT_NO_FATAL_FAILURE(SansActivite01(*Session));
  }
  auto LignesDeLOperateur = [] {
    auto Session = AppTest::OpenModuleDatabase();
    return TestDatabase::OperatorTableRows(*Session) +
           TestDatabase::TableRowsWithTypes(*Session, TestDatabase::kOperatorTriggerTables);
  };
  const String Avant = LignesDeLOperateur();
  const double Notes = AppTest::ReadNumber("select count(*) from OP_REMARQUE");
  ASSERT_GT(Notes, 0);
  const struct {
    const char* Cas;
    const char* Fichier;
    bool Importe;
  } Cas[] = {
      {"073ASTERS0002, referred to with a cascade, set null, a deferred key, a chain", "source.uzh", true},
      {"073ASTERS0001, referred to plainly too, and its activity", "zone1.uzh", true},
      {"073ASTERS0001 without the activity a row refers to", "zone1-coupe.uzh", false},
  };
  Demarrer();
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Cas);
    TReponses Boites("n");
    TEtapes Parcours;
    Parcours.Puis("the dialog", &DialogueAuRepos, [&] { Lancer(&TfrmEchangeKelvor::rbtnImportInventaire, C.Fichier); });
    Parcours.Puis("the import's end told", [&] { return Boites.Autres.Texts().size() >= 2 && DialogueAuRepos(); },
                  [] { DisplayClick(CentreOf(frmEchangeKelvor->bbtnAnnuler)); });
    EXPECT_TRUE(Echanger(Parcours));
    ASSERT_EQ(Boites.Autres.Texts().size(), 2u);
    EXPECT_EQ(Boites.Autres.Texts()[0], kConfirmationInventaires);
    const String& Fin = Boites.Autres.Texts()[1];
    if (C.Importe) {
      EXPECT_EQ(Fin, kFinImportation);
    } else {
      EXPECT_EQ(Fin.rfind("L'importation ne s'est pas effectu\xE9" "e correctement", 0), 0u) << AnsiToUtf8(Fin);
      EXPECT_NE(Fin.find("- OP_ACTIVITE vers T_ACT_HUM_ZH : 1 ligne (rowid 1 : ZH_CODE = '073ASTERS0001', "
                         "ACT_HUM_CODE = '01')"),
                String::npos)
          << AnsiToUtf8(Fin);
      EXPECT_EQ(AppTest::ReadNumber("select count(*) from T_ACT_HUM_ZH where ZH_CODE = '073ASTERS0001'"), 2)
          << "the base as it was";
    }
    EXPECT_EQ(TestDatabase::OperatorMovements(*AppTest::OpenModuleDatabase()), std::vector<String>{})
        << "the operator's triggers saw rows written";
    EXPECT_EQ(AppTest::ReadNumber("select count(*) from OP_REMARQUE"), Notes);
    EXPECT_EQ(LignesDeLOperateur(), Avant);
    {
      // The program's own connection enforces the references again.
      SqliteStatement Cles = dmVelbor->ADOConnection->Session()->PrepareNative("PRAGMA foreign_keys");
      ASSERT_TRUE(Cles.Step());
      EXPECT_EQ(Cles.ColumnInt64(0), 1);
    }
    ASSERT_NE(Fiche(), nullptr);
    EXPECT_TRUE(ClavierSurLaFenetre());
  }
}

// A base of the previous version, whose long texts the program makes text when it opens it, with
// the operator's own: a journal written by a trigger whose statement spells the wetlands' table in
// small letters, and a table whose rows refer to an activity of a wetland and to a commune by its
// name (a reference SQLite cannot follow: no key holds the names). Once the program has opened it,
// an import of a new wetland writes the journal, and an import of 073ASTERS0001 without the
// activity a row of the operator's refers to is refused, naming it. (The trigger was dropped with
// its table and not made again: the journal stopped, without a word. SQLite's own check failed for
// the whole table over the reference to the names, so the one to the activity was checked by
// nobody: "Fin de l'importation", and the row left pointing to nothing.)
TEST_F(ExchangeRunDesktopTest, AnOlderBaseKeepsTheOperatorsTriggerAndEveryReferenceIsChecked) {
  Exchange::WriteFileBytes(Dossier + "nouvelle.uzh", FichierLong(Dossier + "source.uzh", 1));
  {
    auto Session = AppTest::OpenModuleDatabase();
    ASSERT_NO_FATAL_FAILURE(SansActivite01(*Session));
  }
  const String Base = AppTest::ModuleDatabasePath();
  ASSERT_TRUE(OsPort::DeleteFile(Base));
  {
    SqliteSession Ancienne(Base, TSqliteOpenMode::CreateIfMissing);
    Ancienne.ExecuteScript(AppTest::SchemaVersion5());
    TestDatabase::LoadFixture(Ancienne);
    // As the stock tool makes them, the keys off.
    Ancienne.ExecuteScript(
        "PRAGMA foreign_keys = OFF;"
        "CREATE TABLE OP_JOURNAL (ID INTEGER PRIMARY KEY, ZH_CODE TEXT, QUOI TEXT);"
        "CREATE TRIGGER OP_ZH_CREEE AFTER INSERT ON t_zone_humide BEGIN "
        "INSERT INTO OP_JOURNAL (ZH_CODE, QUOI) VALUES (new.ZH_CODE, 'cr\xE9" "ation'); END;"
        "CREATE TABLE OP_ACTIVITE_LIEU (ID INTEGER PRIMARY KEY, ZH_CODE TEXT, ACT_HUM_CODE TEXT, "
        "LIEU TEXT REFERENCES D_COMMUNE(COM_LIB), "
        "FOREIGN KEY (ZH_CODE, ACT_HUM_CODE) REFERENCES T_ACT_HUM_ZH(ZH_CODE, ACT_HUM_CODE));"
        "INSERT INTO OP_ACTIVITE_LIEU VALUES (1, '073ASTERS0001', '01', 'Aix-les-Bains');"
        "PRAGMA foreign_keys = ON");
  }
  const struct {
    const char* Cas;
    const char* Fichier;
    bool Importe;
  } Cas[] = {
      {"a new wetland, journalled", "nouvelle.uzh", true},
      {"073ASTERS0001 without the activity a row refers to", "zone1-coupe.uzh", false},
  };
  TReponses Boites("n");
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  EXPECT_TRUE(Boites.Autres.Texts().empty()) << "nothing to say at the opening";
  EXPECT_EQ(AppTest::ReadNumber("PRAGMA user_version"), kVersionBase) << "the base brought up to date";
  std::size_t Vues = Boites.Autres.Texts().size();
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Cas);
    TEtapes Parcours;
    Parcours.Puis("the dialog", &DialogueAuRepos, [&] { Lancer(&TfrmEchangeKelvor::rbtnImportInventaire, C.Fichier); });
    Parcours.Puis("the import's end told", [&] { return Boites.Autres.Texts().size() >= Vues + 2 && DialogueAuRepos(); },
                  [] { DisplayClick(CentreOf(frmEchangeKelvor->bbtnAnnuler)); });
    EXPECT_TRUE(Echanger(Parcours));
    ASSERT_EQ(Boites.Autres.Texts().size(), Vues + 2);
    EXPECT_EQ(Boites.Autres.Texts()[Vues], kConfirmationInventaires);
    const String& Fin = Boites.Autres.Texts()[Vues + 1];
    Vues += 2;
    if (C.Importe) {
      EXPECT_EQ(Fin, kFinImportation);
      EXPECT_EQ(AppTest::ReadNumber("select count(*) from OP_JOURNAL where ZH_CODE = '073ASTERS1000'"), 1)
          << "the operator's trigger wrote the journal";
    } else {
      EXPECT_EQ(Fin.rfind("L'importation ne s'est pas effectu\xE9" "e correctement", 0), 0u) << AnsiToUtf8(Fin);
      EXPECT_NE(Fin.find("- OP_ACTIVITE_LIEU vers T_ACT_HUM_ZH : 1 ligne (rowid 1 : ZH_CODE = '073ASTERS0001', "
                         "ACT_HUM_CODE = '01')"),
                String::npos)
          << AnsiToUtf8(Fin);
      EXPECT_EQ(AppTest::ReadNumber("select count(*) from T_ACT_HUM_ZH where ZH_CODE = '073ASTERS0001'"), 2)
          << "the base as it was";
    }
    ASSERT_NE(Fiche(), nullptr);
    EXPECT_TRUE(ClavierSurLaFenetre());
  }
}

// Through the dialog, over a base whose history and other names have a column of the operator's,
// an import of 073ASTERS0001 changing one history row and one other name: an export then gives the
// file's lines back in their order, the operator's column keeps its value in every row, and the
// operator's journal tells of the two rows changed and nothing else. (Each row changed went after
// the wetland's others with the operator's column empty, and the journal told of a row deleted and
// one created for each.)
TEST_F(ExchangeRunDesktopTest, AnImportKeepsTheOrderOfTheRowsWithoutAKeyAndTheOperatorsColumn) {
  {
    auto Session = AppTest::OpenModuleDatabase();
    TestDatabase::KeepWhatTheFormatCarries(*Session);
    Session->ExecuteScript(
        "insert into T_HISTORIQUE values ('073ASTERS0001', 39000, 'M', 'Martin', 'Commune');"
        "insert into T_ALIAS values ('073ASTERS0001', 'Les Mottets');"
        "alter table T_HISTORIQUE add column VISE TEXT; update T_HISTORIQUE set VISE = 'vu';"
        "alter table T_ALIAS add column VISE TEXT; update T_ALIAS set VISE = 'vu';");
    TestDatabase::LoadOperatorTriggers(*Session);
    TUnattendedHost Hote;
    TExchangeResult R = Exchange::ExportInventaire(*Session, "073ASTERS0001", "073ASTERS0001", Dossier + "zone1.uzh",
                                                   EncodeDate(2026, 12, 10), Hote);
    ASSERT_EQ(R.Outcome, TExchangeResult::Done) << R.Message;
  }
  // The file as exported, the first other name and the second history row changed.
  String Modifiee = Exchange::ReadFileBytes(Dossier + "zone1.uzh");
  for (const auto& [Avant, Apres] : {std::pair<String, String>{"|Marais de Chautagne|", "|Marais de Chautagne nord|"},
                                     {"|Lef\xE8vre|", "|Lefebvre|"}}) {
    ASSERT_NE(Modifiee.find(Avant), String::npos) << AnsiToUtf8(Avant);
    Modifiee = StringReplace(Modifiee, Avant, Apres, {});
  }
  Exchange::WriteFileBytes(Dossier + "zone1-modifiee.uzh", Modifiee);
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  TReponses Boites("n");
  TEtapes Parcours;
  Parcours.Puis("the dialog", &DialogueAuRepos,
                [&] { Lancer(&TfrmEchangeKelvor::rbtnImportInventaire, "zone1-modifiee.uzh"); });
  Parcours.Puis("the import's end told", [&] { return Boites.Autres.Texts().size() >= 2 && DialogueAuRepos(); },
                [] { DisplayClick(CentreOf(frmEchangeKelvor->bbtnAnnuler)); });
  EXPECT_TRUE(Echanger(Parcours));
  ASSERT_EQ(Boites.Autres.Texts().size(), 2u);
  EXPECT_EQ(Boites.Autres.Texts()[1], kFinImportation);

  auto Session = AppTest::OpenModuleDatabase();
  EXPECT_EQ(TestDatabase::OperatorMovements(*Session),
            (std::vector<String>{"T_ALIAS modification 073ASTERS0001", "T_HISTORIQUE modification 073ASTERS0001"}));
  for (const char* Table : {"T_HISTORIQUE", "T_ALIAS"})
    EXPECT_EQ(AppTest::ReadNumber(String("select count(*) from ") + Table +
                                  " where ZH_CODE = '073ASTERS0001' and VISE is not 'vu'"),
              0)
        << Table << ": the operator's column emptied";
  TUnattendedHost Hote;
  TExchangeResult R = Exchange::ExportInventaire(*Session, "073ASTERS0001", "073ASTERS0001", Dossier + "zone1.uzh",
                                                 EncodeDate(2026, 12, 10), Hote);
  ASSERT_EQ(R.Outcome, TExchangeResult::Done) << R.Message;
  EXPECT_EQ(Exchange::ReadFileBytes(Dossier + "zone1.uzh"), Modifiee) << "the export gives the file back";
}

// A base the program opens read only (made by a later version of the program, it says so at the
// start): an import through the dialog is refused at once, saying that the base takes no write,
// and writes nothing, not even its copy "sauvvelbor.mdb" beside the base (the import wrote a whole
// copy, then failed at its first row).
TEST_F(ExchangeRunDesktopTest, AnImportOnABaseOpenedReadOnlyWritesNothingAndSaysWhy) {
  AppTest::OpenModuleDatabase()->ExecuteScript("PRAGMA user_version = 99");
  const String Copie = ExtractFilePath(AppTest::ModuleDatabasePath()) + "sauvvelbor.mdb";
  OsPort::DeleteFile(Copie);
  const int Zones = NombreDeZones("%");
  TReponses Boites("n");
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  ASSERT_EQ(Boites.Autres.Texts().size(), 1u);
  EXPECT_NE(Boites.Autres.Texts()[0].find("lecture seule"), String::npos) << AnsiToUtf8(Boites.Autres.Texts()[0]);
  TEtapes Parcours;
  Parcours.Puis("the dialog", &DialogueAuRepos, [&] { Lancer(&TfrmEchangeKelvor::rbtnImportInventaire, "source.uzh"); });
  Parcours.Puis("the import's end told", [&] { return Boites.Autres.Texts().size() >= 3 && DialogueAuRepos(); },
                [] { DisplayClick(CentreOf(frmEchangeKelvor->bbtnAnnuler)); });
  EXPECT_TRUE(Echanger(Parcours));
  ASSERT_EQ(Boites.Autres.Texts().size(), 3u);
  EXPECT_EQ(Boites.Autres.Texts()[1], kConfirmationInventaires);
  const String& Fin = Boites.Autres.Texts()[2];
  EXPECT_EQ(Fin.rfind("L'importation n'a pas \xE9t\xE9 effectu\xE9" "e : la base de donn\xE9" "es", 0), 0u) << AnsiToUtf8(Fin);
  EXPECT_NE(Fin.find("est en lecture seule"), String::npos) << AnsiToUtf8(Fin);
  EXPECT_FALSE(OsPort::FileExists(Copie)) << "no copy written";
  EXPECT_FALSE(OsPort::FileExists(Dossier + "source.uzh2"));
  EXPECT_EQ(NombreDeZones("%"), Zones);
  ASSERT_NE(Fiche(), nullptr);
  EXPECT_TRUE(ClavierSurLaFenetre());
}

}  // namespace
