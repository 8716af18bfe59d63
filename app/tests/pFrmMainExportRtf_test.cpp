// Tests of the detailed sheet's RTF export as a word processor reads it: the file the preview's
// save writes is converted to text by LibreOffice (headless), and its lines are compared with the
// objects of the preview's pages: the texts of a row on one line, left to right; rows top to
// bottom, never two rows on one line; and converted to PDF, it has as many pages as the preview,
// each text where the report places it across the page. It needs LibreOffice and the PDF tools
// (scripts/install-deps.sh installs them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "FileUtils.h"
#include "MainWindowFixture.h"
#include "OsPort.h"
#include "PrintedPdfs.h"
#include "StrUtils.h"
#include "UiTestSupport.h"
#include "ZR_ClassMemo.h"
#include "ZR_ClassReport.h"
#include "ZR_View.h"
#include "pFrmMain.h"
#include "pUtilZH.h"
#include "pdmVelbor.h"
// The class library's dialogs come last: the API macros they bring do not reach the declarations
// above.
#include "Dialogs.h"

namespace {

// One printed text of the preview: its page, its place and its words.
struct TTexte {
  int Page;
  int Top, Bottom, Left;
  std::string Mots;  // UTF-8, blanks reduced to one
  int Debut;         // where its lines begin across the page, in report pixels; -1 when not aligned left
};

std::string Mots(const std::string& Text) {
  std::string out;
  for (char c : Text) {
    bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == zrLineEnd;
    if (blank) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Where Word stands in Line as a word of its own (blanks or the line's ends around it), at From or
// after: a short word ("1", a page number) is never found inside a longer one ("073ASTERS0001").
std::size_t FindWord(const std::string& Line, const std::string& Word, std::size_t From) {
  for (std::size_t c = Line.find(Word, From); c != std::string::npos; c = Line.find(Word, c + 1)) {
    bool before = c == 0 || Line[c - 1] == ' ';
    bool after = c + Word.size() == Line.size() || Line[c + Word.size()] == ' ';
    if (before && after) return c;
  }
  return std::string::npos;
}

std::vector<TTexte> TextesDeLApercu(TzrEMFPages* Pages) {
  std::vector<TTexte> Textes;
  for (int p = 0; p < Pages->Count(); ++p) {
    TzrPage* Page = Pages->UnpackPage(p);
    for (int i = 0; i < Page->ObjectCount(); ++i) {
      auto* Memo = dynamic_cast<TzrMemoView*>(Page->Objects(i));
      if (Memo == nullptr) continue;
      std::string Texte = Mots(AnsiToUtf8(Memo->Memo()->Text()));
      int Debut = (Memo->Alignment & 3) == zrtaLeft ? Memo->Left + Memo->GapX : -1;
      if (!Texte.empty()) Textes.push_back({p, Memo->Top, Memo->Top + Memo->Height, Memo->Left, Texte, Debut});
    }
    Pages->Pages(p).Page.reset();
  }
  return Textes;
}

class ExportRtf : public AppTest::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_EQ(AppTest::PlaceReportTemplates(), "") << "a template not copied beside the program";
    CreerFenetrePrincipale(1000, 740);
  }
  void TearDown() override {
    for (const TModalQuestion& q : Modal.Unexpected) ADD_FAILURE() << "unexpected question: " << q.Caption << " / " << q.Text;
    MainWindowFixture::TearDown();
    AppTest::RemoveReportTemplates();
  }
  // Shows the detailed sheet of the record, saves it as RTF from the preview and checks what
  // LibreOffice reads of it; the preview stays open.
  void ExporterEtRelire();
  TModalScript Modal;
};

void ExportRtf::ExporterEtRelire() {
  ASSERT_FALSE(HostCommand("command -v soffice").empty()) << "LibreOffice is missing: scripts/install-deps.sh installs it";
  ASSERT_TRUE(dmVelbor->qListeZoneHumide->Locate("zh_code", Variant("073ASTERS0001"), {}));
  frmMainForm->actFichedtaill->Execute();
  PumpPending();
  TzrPreviewForm* Apercu = nullptr;
  for (int i = 0; i < frmMainForm->MDIChildCount(); ++i)
    if (auto* Form = dynamic_cast<TzrPreviewForm*>(frmMainForm->MDIChildren(i))) Apercu = Form;
  ASSERT_NE(Apercu, nullptr);
  const std::vector<TTexte> Textes = TextesDeLApercu(Apercu->Pages());
  ASSERT_GT(Textes.size(), 100u);

  const String Dossier = AppTest::ProgramFolder() + "export-" + IntToStr(int(std::random_device()() % 100000));
  ForceDirectories(Dossier);
  const String Fichier = Dossier + "\\fiche.rtf";
  TModalAnswer Reponse;
  Reponse.Result = 1;
  Reponse.Value = Fichier;
  Modal.Push(Reponse);
  frmMainForm->actEnregistrerSous->Execute();
  ASSERT_TRUE(FileExists(Fichier));
  const std::string Hote = OsPort::HostPath(Dossier);
  // Each conversion is a run of the office suite of its own (the first one making its profile),
  // which takes a good part of the case's two minutes on a loaded machine. Its process is waited
  // for (HostCommand returns when it ends) within a bound of its own, and the case's watch, there
  // for a loop of the program's windows, gives it that bound on top of the case's time.
  const int Conversion = 300;
  const std::string Lancer = "cd '" + Hote + "' && timeout " + std::to_string(Conversion) +
                             " soffice -env:UserInstallation=file://" + Hote + "/profil --headless --convert-to ";
  Prolonger(Conversion + 120);
  HostCommand(Lancer + "'txt:Text (encoded):UTF8' fiche.rtf");
  std::vector<std::string> Lignes;
  {
    std::string Texte = HostCommand("cat '" + Hote + "/fiche.txt'");
    ASSERT_FALSE(Texte.empty()) << "LibreOffice converted nothing (within " << Conversion << " s)";
    std::size_t At = 0;
    while (At < Texte.size()) {
      std::size_t End = Texte.find('\n', At);
      if (End == std::string::npos) End = Texte.size();
      Lignes.push_back(Texte.substr(At, End - At));
      At = End + 1;
    }
  }
  // Where each text of the preview is in the converted text: its line, and its place on the line.
  // The texts are looked for in the preview's order of pages, rows and left edges, each after the
  // one before it on its page.
  std::vector<TTexte> Ordre = Textes;
  std::stable_sort(Ordre.begin(), Ordre.end(), [](const TTexte& a, const TTexte& b) {
    if (a.Page != b.Page) return a.Page < b.Page;
    return a.Top != b.Top ? a.Top < b.Top : a.Left < b.Left;
  });
  struct TPlace {
    std::size_t Ligne, Colonne;
  };
  std::vector<TPlace> Places;
  TPlace Curseur{0, 0};
  for (const TTexte& T : Ordre) {
    // A text of several lines comes out a line at a time: its first word is looked for.
    std::string Premier = T.Mots.substr(0, T.Mots.find(' '));
    TPlace Trouve{Lignes.size(), 0};
    for (std::size_t l = Curseur.Ligne; l < Lignes.size() && Trouve.Ligne == Lignes.size(); ++l) {
      std::size_t From = l == Curseur.Ligne ? Curseur.Colonne : 0;
      std::size_t c = FindWord(Mots(Lignes[l]), Premier, From);
      if (c != std::string::npos) Trouve = {l, c + Premier.size()};
    }
    ASSERT_LT(Trouve.Ligne, Lignes.size()) << "\"" << T.Mots << "\" (page " << T.Page + 1 << ", top " << T.Top
                                           << ") is missing, or out of order, in the converted text";
    Places.push_back(Trouve);
    Curseur = Trouve;
  }
  // Two texts on different rows of the preview are never on one line of the converted text.
  for (std::size_t i = 1; i < Ordre.size(); ++i) {
    if (Ordre[i].Page == Ordre[i - 1].Page && Ordre[i].Top >= Ordre[i - 1].Bottom) {
      EXPECT_NE(Places[i].Ligne, Places[i - 1].Ligne)
          << "\"" << Ordre[i - 1].Mots << "\" and \"" << Ordre[i].Mots << "\" on one line: " << Lignes[Places[i].Ligne];
    }
  }
  // As many pages as the preview: no page of the sheet overflows onto a second sheet.
  Prolonger(Conversion + 120);
  HostCommand(Lancer + "pdf fiche.rtf");
  const std::string Info = HostCommand("pdfinfo '" + Hote + "/fiche.pdf'");
  const std::size_t Pages = Info.find("Pages:");
  ASSERT_NE(Pages, std::string::npos) << "LibreOffice made no PDF (within " << Conversion << " s): " << Info;
  EXPECT_EQ(std::atoi(Info.c_str() + Pages + 6), Apercu->Pages()->Count());
  // Each text aligned left begins where the report places it from the paper's edge, at the
  // export's horizontal scale (the main window's 1.0: 20 / 1.3 twips, 1 / 1.3 point, a pixel). A
  // text is found by its first word where that word begins no other text of its page.
  HostCommand("pdftotext -bbox '" + Hote + "/fiche.pdf' '" + Hote + "/fiche.html'");
  const std::string Boites = HostCommand("cat '" + Hote + "/fiche.html'");
  ASSERT_NE(Boites.find("<word"), std::string::npos) << "pdftotext read no word";
  struct TMot {
    int Page;
    double Gauche;
    std::string Texte;
  };
  std::vector<TMot> MotsPdf;
  int PagePdf = -1;
  for (std::size_t At = 0; (At = Boites.find('<', At)) != std::string::npos; ++At) {
    if (Boites.compare(At, 5, "<page") == 0) ++PagePdf;
    if (Boites.compare(At, 5, "<word") != 0) continue;
    std::size_t X = Boites.find("xMin=\"", At);
    std::size_t Debut = Boites.find('>', At) + 1;
    std::size_t Fin = Boites.find("</word>", Debut);
    MotsPdf.push_back({PagePdf, std::atof(Boites.c_str() + X + 6), Boites.substr(Debut, Fin - Debut)});
  }
  auto Premier = [](const std::string& Texte) { return Texte.substr(0, Texte.find(' ')); };
  int Verifies = 0;
  for (const TTexte& T : Textes) {
    const std::string Mot = Premier(T.Mots);
    if (T.Debut < 0 || Mot.find_first_of("&<>\"'") != std::string::npos) continue;
    if (std::count_if(Textes.begin(), Textes.end(), [&](const TTexte& A) {
          return A.Page == T.Page && Premier(A.Mots) == Mot;
        }) != 1)
      continue;
    std::vector<double> Places;
    for (const TMot& M : MotsPdf)
      if (M.Page == T.Page && M.Texte == Mot) Places.push_back(M.Gauche);
    if (Places.size() != 1) continue;
    EXPECT_NEAR(Places[0], T.Debut / 1.3, 1.0) << "\"" << T.Mots << "\" (page " << T.Page + 1 << ")";
    ++Verifies;
  }
  EXPECT_GT(Verifies, 40) << "texts found once by their first word";
  // Kept for a look when the case failed.
  if (!HasFailure()) HostCommand("rm -rf '" + Hote + "'");
}

TEST_F(ExportRtf, LibreOfficeReadsTheRowsOfThePreviewInOrderOnAsManyPages) { ExporterEtRelire(); }

// A long name takes two lines in the sheet's title and in its "Nom :" box, whose rows grow: each
// page of the sheet is still one page of the document, and the title's first line, which fills its
// box, stays whole (a word processor broke it at the page's right margin, and its third line pushed
// the first page's footer onto a page of its own).
TEST_F(ExportRtf, ANameOfTwoLinesKeepsEachPageOfTheSheetOnOnePage) {
  AppTest::OpenModuleDatabase()->ExecuteScript(
      "update T_ZONE_HUMIDE set ZH_NOM = " +
      QuotedStr("Marais de Chautagne, prairies et roselières au bord du canal de Savières et les berges du Rhône"_a) +
      " where ZH_CODE = '073ASTERS0001'");
  ExporterEtRelire();
  // The name did take two lines in its box.
  TzrPreviewForm* Apercu = nullptr;
  for (int i = 0; i < frmMainForm->MDIChildCount(); ++i)
    if (auto* Form = dynamic_cast<TzrPreviewForm*>(frmMainForm->MDIChildren(i))) Apercu = Form;
  ASSERT_NE(Apercu, nullptr);
  TzrPage* Page = Apercu->Pages()->UnpackPage(0);
  TzrView* Nom = nullptr;
  for (int i = 0; i < Page->ObjectCount(); ++i)
    if (Page->Objects(i)->Name == "Valeur7") Nom = Page->Objects(i);
  ASSERT_NE(Nom, nullptr);
  EXPECT_EQ(Nom->Memo()->Count(), 2);
  Apercu->Pages()->Pages(0).Page.reset();
}

}  // namespace
