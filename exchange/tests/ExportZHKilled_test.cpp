// Tests of what the spreadsheet export leaves beside the base and beside the operator's file when
// it is killed (kill -9, as a crash or a power cut ends it) while it writes its workbook: once the
// program starts again, or exports again, nothing but what was there, the operator's older export
// (or the new one whole) and the operator's own files named like a work file as they were.
#include "OsPort.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "Dialogs.h"
#include "ExchangeFile.h"
#include "ExportZHDialog.h"
#include "FileUtils.h"
#include "FormatSettings.h"
#include "KilledProcess.h"
#include "KillingVfs.h"
#include "OxFilenameEdit.h"
#include "SqliteSession.h"
#include "StrUtils.h"
#include "UiTestSupport.h"
#include "WorkFileFolders.h"
#include "XlsxReader.h"
#include "pExportZH.h"
#include "pMiseAJourBase.h"

using namespace Exchange;
using namespace WorkFiles;

namespace {

// What the parent hands the export it runs in a process of its own.
const char* const kFichier = "VELBOR_EXPORT_TUE_FICHIER";
// Killed before the n-th change of the disk made through the program (0: none)...
const char* const kAvant = "VELBOR_EXPORT_TUE_AVANT";
// ... or at a step of the workbook's save (kDebut, kEcriture, kFin).
const char* const kEtape = "VELBOR_EXPORT_TUE_ETAPE";
const char* const kCompte = "VELBOR_EXPORT_TUE_COMPTE";

// The save's first step: the rows go into the library's own files, the work file beside the
// operator's is there, empty.
const char* const kDebut = "debut";
// The work file being written, once it holds bytes (at the last step when it is written whole
// before the process sees it grow, or when no new file showed beside the target).
const char* const kEcriture = "ecriture";
// The last step: the work file whole, before it replaces the target.
const char* const kFin = "fin";

const int kZones = 150;

void Tuer() { kill(getpid(), SIGKILL); }

// Kills the process once one of the files it watches (by their host paths) holds bytes.
class TTueurALEcriture {
 public:
  ~TTueurALEcriture() {
    FArret = true;
    if (FFil.joinable()) FFil.join();
  }
  void Surveiller(std::vector<std::string> Fichiers) {
    FFil = std::thread([this, Fichiers] {
      while (!FArret) {
        for (const std::string& Fichier : Fichiers) {
          struct stat Etat {};
          if (stat(Fichier.c_str(), &Etat) == 0 && Etat.st_size > 0) Tuer();
        }
        usleep(200);
      }
    });
  }
  bool Surveille() const { return FFil.joinable(); }

 private:
  std::atomic<bool> FArret{false};
  std::thread FFil;
};

// The export, killed at the step of its save its parent names. Avant: the files beside the target
// before the export, so that the work file is the one that was not there.
class TExportTue : public TfrmExportZH {
 public:
  explicit TExportTue(TComponent* AOwner) : TfrmExportZH(AOwner) {}
  String Etape;
  String Cible;
  std::vector<String> Avant;

 protected:
  bool EnregistrementAvance(std::uint64_t Fait, std::uint64_t Total) override {
    const bool Suite = TfrmExportZH::EnregistrementAvance(Fait, Total);
    if (Etape == kDebut) Tuer();
    if (Etape == kEcriture && !FTueur.Surveille()) {
      const String Dossier = ExtractFilePath(Cible);
      std::vector<std::string> Nouveaux;
      for (const String& Nom : OsPort::ListFolder(Dossier, "*"))
        if (Dossier + Nom != Cible && std::find(Avant.begin(), Avant.end(), Nom) == Avant.end())
          Nouveaux.push_back(OsPort::HostPath(Dossier + Nom));
      FTueur.Surveiller(Nouveaux);
    }
    if ((Etape == kFin || Etape == kEcriture) && Fait == Total) Tuer();
    return Suite;
  }

 private:
  TTueurALEcriture FTueur;
};

// The process the kill test starts: the export of every wetland into the file its parent names,
// over the base beside the program, answering "Oui" to the replacement of the older export;
// killed where its parent says (not killed: it writes to the file its parent names how many
// changes the export made to the disk through the program). Run only by that test.
TEST(ExportZHTueProcessus, DISABLED_ExporteToutesLesZones) {
  FormatSettings = TFormatSettings::French();
  const String Fichier = OsPort::GetEnvironmentVariable(kFichier);
  ASSERT_FALSE(Fichier.empty());
  TModalScript Script;
  Script.Push(IDYES);
  Script.Push(IDOK);
  AppTest::TTestMainForm* Main = nullptr;
  TExportTue* Form = OuvrirExportZH<TExportTue>(Main);
  Form->Etape = OsPort::GetEnvironmentVariable(kEtape);
  Form->Cible = Fichier;
  Form->Avant = OsPort::ListFolder(ExtractFilePath(Fichier), "*");
  ASSERT_TRUE(Painted(Form));
  Form->cbTousSites->SetChecked(true);
  Form->eRepertoire->SetText(Fichier);

  KillingVfs::Install(StrToInt64(OsPort::GetEnvironmentVariable(kAvant)));
  KillingVfs::CountPortChanges();
  Form->bbOk->Click();
  OsPort::SetChangeHook(nullptr);
  ASSERT_FALSE(Script.Asked.empty());
  ASSERT_EQ(Script.Asked.back().Text, "Fin de l'exportation");
  WriteFileBytes(OsPort::GetEnvironmentVariable(kCompte), IntToStr(KillingVfs::Operations()));
  FermerExportZH(Form, Main);
}

// The base the data module opens beside the program, with kZones wetlands more, and the operator's
// folder elsewhere, with an older export "zh.xlsx"; the data module and the export's dialog open,
// for the exports made again after a kill.
class ExportZHTueTest : public WorkFileTest {
 protected:
  void SetUp() override {
    WorkFileTest::SetUp();
    FormatSettings = TFormatSettings::French();
    AppTest::MakeModuleDatabase();
    AppTest::CopyWetland("073ASTERS0001", "073TUEES", kZones);
    BaseFolder = AppTest::ProgramFolder() + "base\\";
    Base = AppTest::ModuleDatabasePath();
    for (const String& Nom : Notes()) OsPort::DeleteFile(BaseFolder + Nom);
    Form = OuvrirExportZH<TfrmExportZH>(Main);
    ASSERT_TRUE(Painted(Form));
  }
  void TearDown() override {
    FermerExportZH(Form, Main);
    WorkFileTest::TearDown();
  }

  String Cible() const { return OperatorFolder + "zh.xlsx"; }
  String Compte() { return PathOf("compte"); }

  // Runs the export in a process of its own, killed before the Avant-th change (0: not killed)
  // or at Etape; whether it ended within a minute.
  bool Lancer(long long Avant, const String& Etape) {
    return KilledProcess::RunOwnTest("ExportZHTueProcessus.DISABLED_ExporteToutesLesZones",
                                     {{kFichier, Cible()}, {kAvant, IntToStr(Avant)}, {kEtape, Etape}, {kCompte, Compte()}});
  }

  // The export made again here, as the operator does once the program is back.
  void ExporterEncore() {
    TModalScript Script;
    Script.Push(IDYES);
    Script.Push(IDOK);
    Form->cbTousSites->SetChecked(true);
    Form->eRepertoire->SetText(Cible());
    Form->bbOk->Click();
    Application->ProcessMessages();
    ASSERT_FALSE(Script.Asked.empty());
    EXPECT_EQ(Script.Asked.back().Text, "Fin de l'exportation");
  }

  // Whether the file at Chemin is a whole export: its 32 sheets, every wetland in the first.
  static bool ExportEntier(const String& Chemin) {
    try {
      const XlsxBook Classeur = ReadXlsx(OsPort::HostPath(Chemin));
      return Classeur.Sheets.size() == 32 && Classeur.Sheets[0].Cells.count("A" + std::to_string(kZones + 4)) == 1;
    } catch (const std::exception&) {
      return false;
    }
  }

  AppTest::TTestMainForm* Main = nullptr;
  TfrmExportZH* Form = nullptr;
};

// The export killed before each change of the disk it makes through the program (the notes, its
// work file, the replace of the target, their deletion) and at the steps of its save (its first
// step, while the library writes the work file, its last step): then started again, or the
// export made again, it leaves nothing beside the base but what was there, and beside the
// operator's file its older export (or the new one whole) and its own "zh.xlsx2" and
// "zh.xlsx.tmp" as they were.
TEST_F(ExportZHTueTest, KilledWhileItWritesTheNextStartOrExportLeavesOnlyWhatWasThere) {
  const String Ancien = "le classeur d'une exportation plus ancienne";
  for (bool Propres : {false, true}) {
    SCOPED_TRACE(Propres ? "beside the operator's own \"zh.xlsx2\" and \"zh.xlsx.tmp\"" : "beside the older export alone");
    TFolder Operateur = {{"zh.xlsx", Ancien}};
    if (Propres) Operateur["zh.xlsx2"] = Operateur["zh.xlsx.tmp"] = kOperatorsOwn;
    Restore(OperatorFolder, Operateur);
    const TFolder AcoteDeLaBase = Contents(BaseFolder);
    // What differs beside the operator's file from what was there, the target apart when it holds
    // a new export whole.
    auto AcoteDuFichier = [&] {
      const TFolder Apres = Contents(OperatorFolder);
      TFolder Attendu = Operateur;
      const auto Export = Apres.find("zh.xlsx");
      if (Export != Apres.end() && Export->second != Ancien && ExportEntier(Cible())) Attendu["zh.xlsx"] = Export->second;
      return Differences(Apres, Attendu);
    };

    // Not killed: the changes it makes, and the export whole.
    ASSERT_TRUE(Lancer(0, ""));
    ASSERT_TRUE(OsPort::FileExists(Compte())) << "the export went through";
    const long long Changements = StrToInt64(ReadRaw(Compte()));
    OsPort::DeleteFile(Compte());
    ASSERT_GE(Changements, 1);
    EXPECT_TRUE(ExportEntier(Cible()));
    EXPECT_EQ(NamesOf(Contents(BaseFolder)), NamesOf(AcoteDeLaBase));
    EXPECT_EQ(AcoteDuFichier(), "");

    // Each change, then the program started or the export made again in turn; each step of the
    // save, followed by both.
    struct TPoint {
      long long Avant;
      String Etape;
      bool Demarrage;
    };
    std::vector<TPoint> Points;
    for (long long n = 1; n <= Changements; ++n) Points.push_back({n, "", n % 2 == 1});
    for (const char* Etape : {kDebut, kEcriture, kFin})
      for (bool Demarrage : {true, false}) Points.push_back({0, Etape, Demarrage});
    int Laisses = 0;
    for (const TPoint& P : Points) {
      SCOPED_TRACE("killed " + (P.Etape.empty() ? "before change " + IntToStr(int(P.Avant)) + " of " + IntToStr(int(Changements))
                                                 : "at the save's step \"" + P.Etape + "\"") +
                   (P.Demarrage ? ", then started" : ", then exported again"));
      Restore(BaseFolder, AcoteDeLaBase);
      Restore(OperatorFolder, Operateur);
      ASSERT_TRUE(Lancer(P.Avant, P.Etape));
      EXPECT_FALSE(OsPort::FileExists(Compte())) << "the process was not killed";
      OsPort::DeleteFile(Compte());
      const String Laisse = Differences(Contents(OperatorFolder), Operateur) + Differences(Contents(BaseFolder), AcoteDeLaBase);
      if (!Laisse.empty()) {
        ++Laisses;
        std::printf("killed %s: left %s", P.Etape.empty() ? ("before change " + IntToStr(int(P.Avant))).c_str() : P.Etape.c_str(),
                    StringReplace(Laisse, "\n", "; ", rfReplaceAll).c_str());
        std::printf("\n");
      }
      if (P.Demarrage) {
        SqliteSession Session(Base);
        PreparerBase(Session);
      } else {
        ExporterEncore();
      }
      EXPECT_EQ(NamesOf(Contents(BaseFolder)), NamesOf(AcoteDeLaBase)) << "beside the base, only what was there";
      EXPECT_EQ(AcoteDuFichier(), "") << "beside the operator's file, its files as they were (its older export, or the new one whole)";
    }
    EXPECT_GT(Laisses, 0) << "no kill left anything for the start or the export";
  }
}

}  // namespace
