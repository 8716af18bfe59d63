// Tests of damaged report templates on the main window's reports: each template the build makes,
// with seeded mutations of a few of its bytes, is loaded, prepared against the test database and
// its pages drawn, each within a time and a memory bound; every message it gives names the file.
// A byte found damaging by hand (a top margin of sixteen million pixels) and an empty file are
// refused with a message that names the file, and nothing is prepared from them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include "ADODB.h"
#include "AppTestSupport.h"
#include "FileUtils.h"
#include "MainWindowFixture.h"
#include "OsPort.h"
#include "StrUtils.h"
#include "Streams.h"
#include "UiTestSupport.h"
#include "ZR_ClassReport.h"
#include "ZR_ClassWindows.h"
#include "ZR_View.h"
#include "pFrmMain.h"
#include "pUtilZH.h"
#include "pdmVelbor.h"
// The class library's dialogs come last: the API macros they bring do not reach the declarations
// above.
#include "Dialogs.h"

namespace {

struct TModele {
  const char* Fichier;
  TzrReport* TfrmMainForm::*Report;
  TADOQuery* TfrmMainForm::*Liste;  // the list query a list command opens, or nullptr
  TAction* TfrmMainForm::*Commande;  // the operator's command that prints it
};

const TModele kModeles[] = {
    {"ListeActive.zrf", &TfrmMainForm::zrReportListeActive, &TfrmMainForm::qListeActive,
     &TfrmMainForm::actListedesZHactives},
    {"ListeNonActive.zrf", &TfrmMainForm::zrReportListeNonActive, &TfrmMainForm::qListeNonActive,
     &TfrmMainForm::actListedesZHgeles},
    {"ENTETE_Signaletique.zrf", &TfrmMainForm::zrReportEnteteSignaletique, nullptr, &TfrmMainForm::actFichesignaltique},
    {"ENTETE_detaillee.zrf", &TfrmMainForm::zrReportEnteteDetail, nullptr, &TfrmMainForm::actFichedtaill},
    {"ENTETE_SYNTHESE.zrf", &TfrmMainForm::zrReportEnteteSynthese, nullptr, &TfrmMainForm::actFichedesynthse1},
};

std::string Octets(const String& Chemin) {
  TMemoryStream Flux;
  Flux.LoadFromFile(Chemin);
  return std::string(static_cast<const char*>(Flux.Memory()), std::size_t(Flux.Size()));
}

void Ecrire(const String& Chemin, const std::string& Donnees) {
  TFileStream Fichier(Chemin, fmCreate);
  if (!Donnees.empty()) Fichier.WriteBuffer(Donnees.data(), std::int64_t(Donnees.size()));
}

// The process's resident memory, in megabytes.
long MemoireResidente() {
  std::ifstream Status("/proc/self/status");
  std::string Ligne;
  while (std::getline(Status, Ligne))
    if (Ligne.compare(0, 6, "VmRSS:") == 0) return std::atol(Ligne.c_str() + 6) / 1024;
  return 0;
}

// Watches one case at a time from a plain thread touching no window: a case still running after
// its time, or a process grown past its memory bound, is named and the program ends (a loop of
// the engine never returns to the test to be checked).
class TBornes {
 public:
  TBornes(int Secondes, long Megaoctets) : FSecondes(Secondes), FMegaoctets(Megaoctets), FVeille([this] { Veiller(); }) {}
  ~TBornes() {
    {
      std::lock_guard<std::mutex> Verrou(FVerrou);
      FFin = true;
    }
    FReveil.notify_all();
    FVeille.join();
  }
  void Debut(const std::string& Cas) {
    std::lock_guard<std::mutex> Verrou(FVerrou);
    FCas = Cas;
    FDebut = std::chrono::steady_clock::now();
    FMemoireDebut = MemoireResidente();
  }

 private:
  void Veiller() {
    std::unique_lock<std::mutex> Verrou(FVerrou);
    while (!FReveil.wait_for(Verrou, std::chrono::milliseconds(50), [this] { return FFin; })) {
      if (FCas.empty()) continue;
      auto Ecoule = std::chrono::steady_clock::now() - FDebut;
      long Memoire = MemoireResidente();
      if (Ecoule > std::chrono::seconds(FSecondes) || Memoire > FMemoireDebut + FMegaoctets) {
        std::fprintf(stderr, "\n%s: still running after %lld ms, %ld MB resident (%ld MB at its start)\n", FCas.c_str(),
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(Ecoule).count()),
                     Memoire, FMemoireDebut);
        std::fflush(stderr);
        std::_Exit(1);
      }
    }
  }
  const int FSecondes;
  const long FMegaoctets;
  std::mutex FVerrou;
  std::condition_variable FReveil;
  bool FFin = false;
  std::string FCas;
  std::chrono::steady_clock::time_point FDebut;
  long FMemoireDebut = 0;
  std::thread FVeille;
};

// Answers the password prompt of a template whose protected flag a mutation set: refused.
bool MotDePasseRefuse(String&) { return false; }

class ModelesAbimes : public AppTest::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // Beside the program, where the data module will look (CheminBase is set only once it runs).
    for (const TModele& M : kModeles)
      ASSERT_TRUE(CopyFile(Source(M), Installed(M))) << M.Fichier;
    CreerFenetrePrincipale(1000, 740);
    FPrompt = zrPasswordPrompt;
    zrPasswordPrompt = &MotDePasseRefuse;
  }
  void TearDown() override {
    zrPasswordPrompt = FPrompt;
    MainWindowFixture::TearDown();
    for (const TModele& M : kModeles) DeleteFile(Installed(M));
  }

  static String Installed(const TModele& M) { return AppTest::ProgramFolder() + "base\\" + M.Fichier; }

  static String Source(const TModele& M) { return OsPort::WindowsPath(VELBOR_REPORT_TEMPLATES) + "\\" + M.Fichier; }

  // Loads the template file of M into its report, prepares it as the command does and draws every
  // page it made. Answers whether it was prepared.
  bool PreparerEtDessiner(const TModele& M) {
    TzrReport* Report = frmMainForm->*M.Report;
    if (!Report->LoadTemplateFile(CheminBase + M.Fichier)) return false;
    if (M.Liste != nullptr) {
      (frmMainForm->*M.Liste)->Open();
    } else {
      // As the sheet commands do: the list's scroll handler, with the report flag up, selects the
      // current wetland again and reads it with its details.
      frmMainForm->ActionList1->Tag = 1;
      dmVelbor->qListeZoneHumideAfterScroll(dmVelbor->qListeZoneHumide);
      frmMainForm->ActionList1->Tag = 0;
    }
    bool Prepare = Report->Prepare();
    TzrEMFPages* Pages = Report->EMFPages();
    for (int i = 0; i < Pages->Count(); ++i) {
      const TzrPrintArea& Zone = Pages->Pages(i).PrintArea;
      TBitmap Image;
      Image.SetPixelFormat(pf24bit);
      Image.SetSize(Zone.PageWidth, Zone.PageHeight);
      Pages->Pages(i).DrawingEnabled = true;
      Pages->Draw(i, Image.Canvas(), TRect(0, 0, Zone.PageWidth, Zone.PageHeight));
      Pages->Pages(i).Page.reset();
    }
    return Prepare;
  }

  // The previews open in the main window.
  static int Apercus() {
    int n = 0;
    for (int i = 0; i < frmMainForm->MDIChildCount(); ++i)
      if (dynamic_cast<TzrPreviewForm*>(frmMainForm->MDIChildren(i)) != nullptr) ++n;
    return n;
  }

  // The messages shown since the last call.
  std::vector<String> Messages() {
    std::vector<String> Textes;
    for (const TModalQuestion& Q : Modal.Unexpected) Textes.push_back(Q.Text);
    Modal.Unexpected.clear();
    return Textes;
  }

  TModalScript Modal;

 private:
  TzrPasswordPrompt FPrompt = nullptr;
};

// The number of mutations of each template: a few dozen in the suite, as many as asked for by hand
// (VELBOR_MUTATIONS=5000).
int NombreDeMutations() {
  const char* Demande = std::getenv("VELBOR_MUTATIONS");
  int n = Demande != nullptr ? std::atoi(Demande) : 0;
  return n > 0 ? n : 60;
}

// A few bytes of the file set to another value, chosen by the seed: mostly one byte, sometimes a
// few; the value often one that a length, a count or a size turns into something extreme.
std::string Mutation(const std::string& Original, std::uint32_t Graine) {
  std::mt19937 Hasard(Graine);
  std::string Donnees = Original;
  static const unsigned char kExtremes[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
  const int Octets = std::uniform_int_distribution<int>(0, 4)(Hasard) < 3 ? 1 : 1 + int(Hasard() % 4);
  for (int k = 0; k < Octets; ++k) {
    std::size_t Position = Hasard() % Donnees.size();
    unsigned char Valeur = Hasard() % 2 == 0 ? kExtremes[Hasard() % std::size(kExtremes)] : static_cast<unsigned char>(Hasard());
    Donnees[Position] = static_cast<char>(Valeur);
  }
  return Donnees;
}

class MutationsDesModeles : public ModelesAbimes, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(MutationsDesModeles, ArePreparedOrRefusedWithinTheirBoundsNamingTheFile) {
  const int n = NombreDeMutations();
  Prolonger(60 + n);
  const std::size_t m = GetParam();
  const TModele& M = kModeles[m];
  const std::string Original = Octets(Source(M));
  ASSERT_FALSE(Original.empty()) << M.Fichier;
  TBornes Bornes(20, 400);
  for (int Graine = 1; Graine <= n; ++Graine) {
    const std::string Cas = std::string(M.Fichier) + ", mutation " + std::to_string(Graine);
    Ecrire(CheminBase + M.Fichier, Mutation(Original, std::uint32_t(Graine) * 7919u + std::uint32_t(m)));
    Bornes.Debut(Cas);
    try {
      PreparerEtDessiner(M);
    } catch (const Exception& E) {
      ADD_FAILURE() << Cas << ": raised " << E.Message;
    }
    for (const String& Texte : Messages())
      EXPECT_NE(Texte.find(M.Fichier), String::npos) << Cas << ": a message that does not name the file:\n" << Texte;
  }
  Bornes.Debut(std::string());
  // The template as it was still prepares.
  ASSERT_TRUE(CopyFile(Source(M), CheminBase + M.Fichier));
  EXPECT_TRUE(PreparerEtDessiner(M)) << M.Fichier;
  EXPECT_GT((frmMainForm->*M.Report)->EMFPages()->Count(), 0) << M.Fichier;
  for (const String& Texte : Messages()) ADD_FAILURE() << M.Fichier << ": " << Texte;
}

INSTANTIATE_TEST_SUITE_P(ChaqueModele, MutationsDesModeles, ::testing::Range<std::size_t>(0, std::size(kModeles)),
                         [](const ::testing::TestParamInfo<std::size_t>& Info) {
                           std::string Nom = kModeles[Info.param].Fichier;
                           return Nom.substr(0, Nom.find('.'));
                         });

// The template with the "new page after" bit of a band's flags set: the band found by its name
// (a counted string), its flags after its record version and place.
std::string NouvellePageApres(const std::string& Modele, const std::string& Bande) {
  std::string Nom = std::string(1, char(Bande.size())) + std::string(1, '\0') + Bande + std::string(1, '\0');
  std::size_t Position = Modele.find(Nom);
  if (Position == std::string::npos) return std::string();
  std::string Donnees = Modele;
  Donnees[Position + Nom.size() + 2 + 16] |= 0x02;
  return Donnees;
}

// The operator's command: the message names the file, and no preview opens. A page header or footer
// asking a new page after it (one bit, which a damaged list template was found to hold) would begin
// pages inside pages until the program's stack ran out. A protected flag set by one damaged byte
// asks a password, which is not given: the template is not loaded (a preview of one blank page
// opened before, with no word of why).
TEST_F(ModelesAbimes, AHugeTopMarginAnEmptyFileAPageBandAskingANewPageAndAnUnansweredPasswordAreRefusedWithTheFileNamed) {
  const TModele& Liste = kModeles[0];
  const std::string Original = Octets(Source(Liste));
  std::string Marge = Original;
  // The third byte of the first page's top margin: 38 becomes 16,646,182 pixels.
  ASSERT_EQ(Marge.substr(30, 4), std::string("\x26\x00\x00\x00", 4));
  Marge[32] = '\xFE';
  const std::string EnTete = NouvellePageApres(Original, "EnTete");
  const std::string Pied = NouvellePageApres(Original, "Pied");
  ASSERT_FALSE(EnTete.empty());
  ASSERT_FALSE(Pied.empty());
  // The report information ends with the generator's version (88), the protected flag and two
  // dates of eight bytes.
  std::string Protege = Original;
  ASSERT_EQ(Protege.substr(Protege.size() - 18, 2), std::string("\x58\x00", 2));
  Protege[Protege.size() - 17] = '\x01';
  const struct {
    const char* Nom;
    std::string Donnees;
  } Cas[] = {{"top margin", Marge},
             {"empty file", std::string()},
             {"page header asking a new page", EnTete},
             {"page footer asking a new page", Pied},
             {"protected flag", Protege}};
  TBornes Bornes(20, 400);
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    Bornes.Debut(C.Nom);
    Ecrire(CheminBase + Liste.Fichier, C.Donnees);
    frmMainForm->actListedesZHactives->Execute();
    PumpPending();
    std::vector<String> Textes = Messages();
    ASSERT_EQ(Textes.size(), 1u);
    EXPECT_NE(Textes[0].find(CheminBase + Liste.Fichier), String::npos) << Textes[0];
    EXPECT_EQ(Apercus(), 0);
    EXPECT_FALSE(frmMainForm->qListeActive->Active()) << "the list query is not left open";
  }
  Bornes.Debut(std::string());
}

// Byte 59 of each template the build makes is the type of its one page (0 a report page, 1 a dialog
// page): set to 1, the template has no page that prints, and its report would be made of no page,
// the command showing nothing and saying nothing. Through the operator's command, and read by its
// report, the template is refused as it is read, with one message naming the file and the cause;
// no preview opens, and the template as it was prints again.
TEST_F(ModelesAbimes, ATemplateWhosePageIsADialogPageIsRefusedNamingTheFile) {
  TBornes Bornes(20, 400);
  for (const TModele& M : kModeles) {
    SCOPED_TRACE(M.Fichier);
    const std::string Original = Octets(Source(M));
    ASSERT_GT(Original.size(), 60u);
    ASSERT_EQ(Original[59], '\0') << "the page's type";
    std::string Dialogue = Original;
    Dialogue[59] = '\x01';
    Ecrire(CheminBase + M.Fichier, Dialogue);
    auto UnRefus = [&](const char* Chemin) {
      std::vector<String> Textes = Messages();
      ASSERT_EQ(Textes.size(), 1u) << Chemin;
      EXPECT_NE(Textes[0].find(CheminBase + M.Fichier), String::npos) << Chemin << ": " << Textes[0];
      EXPECT_NE(Textes[0].find("Aucune page ne s'imprime"), String::npos) << Chemin << ": " << Textes[0];
    };

    Bornes.Debut(std::string(M.Fichier) + ", command");
    (frmMainForm->*M.Commande)->Execute();
    PumpPending();
    UnRefus("the command");
    EXPECT_EQ(Apercus(), 0);
    EXPECT_EQ((frmMainForm->*M.Report)->EMFPages()->Count(), 0);
    if (M.Liste != nullptr) {
      EXPECT_FALSE((frmMainForm->*M.Liste)->Active()) << "the list query is not left open";
    }

    Bornes.Debut(std::string(M.Fichier) + ", read");
    EXPECT_FALSE((frmMainForm->*M.Report)->LoadTemplateFile(CheminBase + M.Fichier));
    UnRefus("the reading");

    Bornes.Debut(std::string(M.Fichier) + ", as it was");
    ASSERT_TRUE(CopyFile(Source(M), CheminBase + M.Fichier));
    EXPECT_TRUE(PreparerEtDessiner(M));
    EXPECT_GT((frmMainForm->*M.Report)->EMFPages()->Count(), 0);
    for (const String& Texte : Messages()) ADD_FAILURE() << Texte;
  }
  Bornes.Debut(std::string());
}

}  // namespace
