// Tests of the main window's reports on the test database: the two lists and the three sheets of
// the current wetland prepared from the templates the build makes and read back page by page (the
// coded values by their labels, a name on two lines, the bibliography's year, the connection
// picture), the question before a sheet drops a record's pending edits, the preparation window and
// the cursor put back on every path, a missing template named in a message, the RTF export of the
// detailed sheet read back by the rich edit, printing on the PDF printer (the sheets of a rich
// record read back with their texts, picture and fonts), and screenshots of previews.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <vector>

#include "ADODB.h"
#include "AppTestSupport.h"
#include "FileUtils.h"
#include "FormatSettings.h"
#include "OsPort.h"
#include "PrintedPdfs.h"
#include "Printers.h"
#include "ScopeGuard.h"
#include "ScreenshotFiles.h"
#include "SqliteSession.h"
#include "StrUtils.h"
#include "Streams.h"
#include "TestDeadline.h"
#include "TextOrder.h"
#include "UiTestSupport.h"
#include "ZR_ClassMemo.h"
#include "ZR_ClassReport.h"
#include "ZR_ClassViews.h"
#include "ZR_DBSet.h"
#include "ZR_E_RTF.h"
#include "ZR_View.h"
#include "MainWindowFixture.h"
#include "pFrmMain.h"
#include "pFrmZoneHumide.h"
#include "pUtilZH.h"
#include "pdmVelbor.h"
#include "pfrmDictionnaire.h"
#include "pfrmPreparationEtat.h"
// The class library's dialogs and rich edit come last: the API macros they bring do not reach the
// declarations above.
#include "RichEdit.h"
#include "Dialogs.h"

namespace {


// One printed object: its name, its lines joined by "|", its place, and for a memo the lines the
// page shows, laid out in its box as the preview and the printer lay them out, with the height
// they take.
struct TObjetImprime {
  String Name;
  String Text;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::vector<String> LinesShown;
  int TextHeight = 0;
  // The size of a picture's graphic (0 when it has none).
  int PictureWidth = 0, PictureHeight = 0;
  int Bottom() const { return Top + Height; }
};

std::vector<TObjetImprime> ObjetsDeLaPage(TzrEMFPages* Pages, int Index) {
  std::vector<TObjetImprime> Objets;
  TzrPage* Page = Pages->UnpackPage(Index);
  for (int i = 0; i < Page->ObjectCount(); ++i) {
    TzrView* View = Page->Objects(i);
    TObjetImprime Objet;
    Objet.Name = View->Name;
    Objet.Left = View->Left;
    Objet.Top = View->Top;
    Objet.Width = View->Width;
    Objet.Height = View->Height;
    for (int k = 0; k < View->Memo()->Count(); ++k) {
      String Line = View->Memo()->Strings(k);
      Line.erase(std::remove(Line.begin(), Line.end(), zrLineEnd), Line.end());
      if (Line.empty() && k == View->Memo()->Count() - 1) continue;
      if (k > 0) Objet.Text += "|";
      Objet.Text += Line;
    }
    if (auto* Memo = dynamic_cast<TzrMemoView*>(View)) {
      TStringList* Lines = Memo->OutLines();
      Lines->Assign(Memo->Memo());
      Memo->PreWrapped = Lines->Text().find(zrLineEnd) != String::npos;
      if (Lines->Count() > 0 && Lines->Strings(Lines->Count() - 1) == String(1, zrLineEnd)) Lines->Delete(Lines->Count() - 1);
      Memo->LayOutLines();
      for (String Line : Memo->LaidOutLines()) {
        Line.erase(std::remove(Line.begin(), Line.end(), zrLineEnd), Line.end());
        Objet.LinesShown.push_back(Line);
      }
      Objet.TextHeight = Memo->TextExtent;
    }
    if (auto* Picture = dynamic_cast<TzrPictureView*>(View); Picture != nullptr && Picture->Picture()->Graphic() != nullptr) {
      Objet.PictureWidth = Picture->Picture()->Graphic()->Width();
      Objet.PictureHeight = Picture->Picture()->Graphic()->Height();
    }
    Objets.push_back(Objet);
  }
  Pages->Pages(Index).Page.reset();
  return Objets;
}

// Every text of every page, in print order.
std::vector<String> TousLesTextes(TzrEMFPages* Pages) {
  std::vector<String> Textes;
  for (int p = 0; p < Pages->Count(); ++p)
    for (const TObjetImprime& Objet : ObjetsDeLaPage(Pages, p)) Textes.push_back(Objet.Text);
  return Textes;
}

bool Contient(const std::vector<String>& Textes, const String& Texte) {
  return std::find(Textes.begin(), Textes.end(), Texte) != Textes.end();
}

// Records, each time a report starts building, whether the preparation window shows above it.
class TTemoinPreparation : public TObject {
 public:
  void DebutEtat() { Visible.push_back(FormExiste(frmPreparationEtat) && frmPreparationEtat->Visible()); }
  std::vector<bool> Visible;
};

// The main window as the program makes it (its first paint opens the record window), with the
// templates the build makes beside the program.
class EtatsTest : public AppTest::MainWindowFixture {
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

  // The preview windows open now.
  std::vector<TzrPreviewForm*> Apercus() {
    std::vector<TzrPreviewForm*> Found;
    for (int i = 0; i < frmMainForm->MDIChildCount(); ++i)
      if (auto* Apercu = dynamic_cast<TzrPreviewForm*>(frmMainForm->MDIChildren(i))) Found.push_back(Apercu);
    return Found;
  }

  // Runs Action and answers the pages of the preview it opened.
  TzrEMFPages* Executer(TAction* Action) {
    TzrPreviewForm* Apercu = ExecuterApercu(Action);
    return Apercu != nullptr ? Apercu->Pages() : nullptr;
  }
  TzrPreviewForm* ExecuterApercu(TAction* Action) {
    const std::vector<TzrPreviewForm*> Avant = Apercus();
    Action->Execute();
    PumpPending();
    std::vector<TzrPreviewForm*> Nouveaux;
    for (TzrPreviewForm* Apercu : Apercus())
      if (std::find(Avant.begin(), Avant.end(), Apercu) == Avant.end()) Nouveaux.push_back(Apercu);
    if (Nouveaux.size() != 1) {
      ADD_FAILURE() << Nouveaux.size() << " previews opened by " << Action->Name();
      return nullptr;
    }
    return Nouveaux.front();
  }

  // Prepares again the report a command just showed (the preview took its pages) and prints it on
  // the PDF printer under a title of its own: the PDF's path, empty when none came.
  std::string ImprimerEnPdf(TzrReport* Report) {
    if (Report == frmMainForm->zrReportListeActive) frmMainForm->qListeActive->Open();
    if (!Report->Prepare()) return std::string();
    std::string Titre = UniqueTitle("velboretat");
    Report->Title = Titre;
    if (!Report->PrintPrepared("", 1, 0, true)) return std::string();
    std::vector<std::string> Pdfs = WaitForPdfs(Titre, 1);
    return Pdfs.size() == 1 ? Pdfs[0] : std::string();
  }

  // Selects the wetland of that code in the record list.
  void Selectionner(const String& Code) {
    ASSERT_TRUE(dmVelbor->qListeZoneHumide->Locate("zh_code", Variant(Code), {})) << Code;
  }

  // The preparation window and the cursor as the command leaves them.
  void VerifierRemisEnEtat() {
    EXPECT_TRUE(!FormExiste(frmPreparationEtat) || !frmPreparationEtat->Visible());
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_EQ(frmMainForm->ActionList1->Tag, 0) << "the report flag";
  }

  TModalScript Modal;
};

// --- The lists -------------------------------------------------------------------------------

TEST_F(EtatsTest, TheListsShowEachWetlandOfTheirStatusOnceWithTitleTotalAndPageNumbers) {
  struct TCas {
    const char* Nom;
    TAction* TfrmMainForm::*Action;
    const char* Titre;
    std::vector<String> Codes;
    std::vector<String> Noms;
  } Cas[] = {
      {"actives", &TfrmMainForm::actListedesZHactives, "Liste des fiches actives",
       {"073ASTERS0001", "073ASTERS0002"}, {"Marais de l'Étang Noir"_a, "Tourbière du Col"_a}},
      {"gelées"_a, &TfrmMainForm::actListedesZHgeles, "Liste des fiches gelées"_a, {"971PNG   0001"},
       {"Mangrove de Belle-Plaine"}},
  };
  TTemoinPreparation Temoin;
  frmMainForm->zrReportListeActive->OnBeginDoc = TzrSimpleEvent(&Temoin, &TTemoinPreparation::DebutEtat);
  frmMainForm->zrReportListeNonActive->OnBeginDoc = TzrSimpleEvent(&Temoin, &TTemoinPreparation::DebutEtat);
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    TzrEMFPages* Pages = Executer(frmMainForm->*C.Action);
    ASSERT_NE(Pages, nullptr);
    ASSERT_EQ(Pages->Count(), 1);
    std::vector<TObjetImprime> Objets = ObjetsDeLaPage(Pages, 0);
    auto Textes = [&](const String& Name) {
      std::vector<String> T;
      for (const TObjetImprime& O : Objets)
        if (O.Name == Name) T.push_back(O.Text);
      return T;
    };
    EXPECT_EQ(Textes("Titre"), std::vector<String>{C.Titre});
    EXPECT_EQ(Textes("Code"), C.Codes) << "every wetland of the status once, by code";
    EXPECT_EQ(Textes("Nom"), C.Noms);
    EXPECT_EQ(Textes("Total"), std::vector<String>{"Nombre de fiches : " + IntToStr(int(C.Codes.size()))});
    EXPECT_EQ(Textes("Page"), std::vector<String>{"Page 1 / 1"});
    VerifierRemisEnEtat();
  }
  EXPECT_EQ(Temoin.Visible, (std::vector<bool>{true, true})) << "built behind the preparation window";
  frmMainForm->zrReportListeActive->OnBeginDoc = nullptr;
  frmMainForm->zrReportListeNonActive->OnBeginDoc = nullptr;
  // The department of the first commune, the status in words and the dates of the history.
  TzrEMFPages* Pages = Executer(frmMainForm->actListedesZHactives);
  ASSERT_NE(Pages, nullptr);
  std::vector<TObjetImprime> Objets = ObjetsDeLaPage(Pages, 0);
  std::vector<String> Ligne;
  for (const TObjetImprime& O : Objets)
    if (O.Name == "Dep" || O.Name == "Statut" || O.Name == "Creation" || O.Name == "Maj") Ligne.push_back(O.Text);
  ASSERT_GE(Ligne.size(), 8u);
  EXPECT_EQ(std::vector<String>(Ligne.begin(), Ligne.begin() + 8),
            (std::vector<String>{"73", "Active", "12/03/2004", "30/06/2005", "73", "Active", "12/03/2004", "12/03/2004"}));
  EXPECT_FALSE(frmMainForm->qListeActive->Active()) << "the data link closes the list after the report";
}

// --- The preparation window --------------------------------------------------------------------

// Runs its work each time a report starts building.
class TPendantPreparation : public TObject {
 public:
  explicit TPendantPreparation(std::function<void()> Work) : FWork(std::move(Work)) {}
  void DebutEtat() {
    ++Fois;
    FWork();
  }
  int Fois = 0;

 private:
  std::function<void()> FWork;
};

// The wetland current in the record list.
String FicheCourante() { return dmVelbor->qListeZoneHumide->FieldByName("zh_code")->AsString(); }

// While a report is built the preparation window shows its two texts above the main window, while
// the main window keeps the activation and the record list the focus; afterwards the window is
// hidden and nothing else moved.
TEST_F(EtatsTest, ThePreparationWindowShowsOnTopWithItsTextsWhileTheRecordWindowKeepsTheFocus) {
  TqvDBGrid* Liste = Fiche()->OxDBGrid1;
  struct TCas {
    const char* Nom;
    TAction* TfrmMainForm::*Action;
    TzrReport* TfrmMainForm::*Report;
  } Cas[] = {{"list", &TfrmMainForm::actListedesZHactives, &TfrmMainForm::zrReportListeActive},
             {"detailed sheet", &TfrmMainForm::actFichedtaill, &TfrmMainForm::zrReportEnteteDetail}};
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    Activate(frmMainForm);
    ASSERT_TRUE(GiveFocus(Liste));
    const HWND Focus = GetFocus();
    TPendantPreparation Pendant([&] {
      ASSERT_TRUE(FormExiste(frmPreparationEtat));
      auto* Preparation = static_cast<TfrmPreparationEtat*>(frmPreparationEtat);
      const HWND Fenetre = Preparation->Handle();
      EXPECT_TRUE(IsWindowVisible(Fenetre));
      EXPECT_NE(GetWindowLongA(Fenetre, GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << "stays on top";
      bool Dessus = false;
      for (HWND W = GetWindow(Fenetre, GW_HWNDNEXT); W != nullptr && !Dessus; W = GetWindow(W, GW_HWNDNEXT))
        Dessus = W == frmMainForm->Handle();
      EXPECT_TRUE(Dessus) << "above the main window";
      for (TLabel* Texte : {Preparation->Label1, Preparation->Label2})
        EXPECT_TRUE(ShowsText(Preparation, Texte->BoundsRect(), Texte->Caption(), Texte->Font(), Texte->Font()->Color(),
                              Preparation->Color()))
            << Texte->Caption();
      EXPECT_EQ(GetActiveWindow(), frmMainForm->Handle()) << "the main window keeps the activation";
      EXPECT_EQ(GetFocus(), Focus) << "the record list keeps the focus";
    });
    TzrReport* Report = frmMainForm->*C.Report;
    Report->OnBeginDoc = TzrSimpleEvent(&Pendant, &TPendantPreparation::DebutEtat);
    TzrEMFPages* Pages = Executer(frmMainForm->*C.Action);
    Report->OnBeginDoc = nullptr;
    ASSERT_NE(Pages, nullptr);
    EXPECT_EQ(Pendant.Fois, 1);
    VerifierRemisEnEtat();
    EXPECT_EQ(GetActiveWindow(), frmMainForm->Handle());
    for (TzrPreviewForm* Apercu : Apercus()) Apercu->Free();
    PumpPending();
  }
}

// What the operator sends to the record window while a report is prepared is not acted on: a key
// in the record list and a click on another of its rows leave the current wetland where it was.
// The same key or click once the report is shown moves it.
TEST_F(EtatsTest, AKeyOrAClickSentToTheRecordWindowDuringAPreparationIsNotActedOn) {
  TqvDBGrid* Liste = Fiche()->OxDBGrid1;
  auto TroisiemeLigne = [&] {
    TRect Cellule = Liste->CellRect(0, 3);
    return OnScreen(Liste, (Cellule.Left + Cellule.Right) / 2, (Cellule.Top + Cellule.Bottom) / 2);
  };
  auto Cliquer = [&] {
    MouseEventAt(TroisiemeLigne(), 0);
    MouseButton(true, TroisiemeLigne());
    MouseButton(false, TroisiemeLigne());
  };
  struct TCas {
    const char* Nom;
    std::function<void()> Envoyer;
  } Cas[] = {{"Down in the list", [] { PressKey(VK_DOWN); }}, {"a click on the third row", Cliquer}};
  TzrReport* Report = frmMainForm->zrReportListeActive;
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    Selectionner("073ASTERS0001");
    Activate(frmMainForm);
    ASSERT_TRUE(GiveFocus(Liste));
    AwaitNoDoubleClick(TroisiemeLigne());
    TPendantPreparation Pendant(C.Envoyer);
    Report->OnBeginDoc = TzrSimpleEvent(&Pendant, &TPendantPreparation::DebutEtat);
    TzrEMFPages* Pages = Executer(frmMainForm->actListedesZHactives);
    Report->OnBeginDoc = nullptr;
    ASSERT_NE(Pages, nullptr);
    ASSERT_EQ(Pendant.Fois, 1);
    PumpPending();
    EXPECT_EQ(FicheCourante(), "073ASTERS0001");
    EXPECT_EQ(Apercus().size(), 1u);
    VerifierRemisEnEtat();
    // The record window in front again, the same input moves the list.
    for (TzrPreviewForm* Apercu : Apercus()) Apercu->Free();
    PumpPending();
    Activate(frmMainForm);
    ASSERT_TRUE(GiveFocus(Liste));
    AwaitNoDoubleClick(TroisiemeLigne());
    C.Envoyer();
    EXPECT_TRUE(WaitFor("the input acted on", [] { return FicheCourante() != "073ASTERS0001"; }));
  }
}

// The list's query reads only columns of tables: its fields have the types the tables declare
// (a computed column is typed from a first reading of all the rows, which runs the query twice),
// and a wetland with neither commune nor history prints no department and no dates.
TEST_F(EtatsTest, TheListReadsDeclaredColumnsAndPrintsNothingForAMissingCommuneOrHistory) {
  {
    std::unique_ptr<SqliteSession> Base = AppTest::OpenModuleDatabase();
    Base->Execute("DELETE FROM T_HISTORIQUE WHERE ZH_CODE = '073ASTERS0002'");
    Base->Execute("DELETE FROM T_COMMUNE_ZH WHERE ZH_CODE = '073ASTERS0002'");
  }
  TADOQuery* Liste = frmMainForm->qListeActive;
  Liste->Open();
  const struct {
    const char* Champ;
    TFieldType Type;
  } Champs[] = {{"DEP_CODE", ftString}, {"DATE_CREATION", ftDateTime}, {"DATE_MAJ", ftDateTime}};
  for (const auto& C : Champs) {
    TField* Champ = Liste->FindField(C.Champ);
    ASSERT_NE(Champ, nullptr) << C.Champ;
    EXPECT_EQ(Champ->DataType(), C.Type) << C.Champ;
  }
  EXPECT_EQ(Liste->FieldByName("DEP_CODE")->Size(), 3) << "the size the commune table declares";
  Liste->Close();
  TzrEMFPages* Pages = Executer(frmMainForm->actListedesZHactives);
  ASSERT_NE(Pages, nullptr);
  std::vector<String> Ligne;
  for (const TObjetImprime& O : ObjetsDeLaPage(Pages, 0))
    if (O.Name == "Dep" || O.Name == "Statut" || O.Name == "Creation" || O.Name == "Maj") Ligne.push_back(O.Text);
  EXPECT_EQ(Ligne, (std::vector<String>{"73", "Active", "12/03/2004", "30/06/2005", "", "Active", "", ""}));
}

// Each row of a list's query in the form "code|name|status|department|creation|update", each
// number marked with its SQLite type.
std::vector<String> LignesDeLaRequete(SqliteSession& Base, const String& Sql) {
  SqliteStatement Requete = Base.Prepare(Sql);
  std::vector<String> Lignes;
  while (Requete.Step()) {
    String Ligne;
    for (int i = 0; i < Requete.ColumnCount(); ++i) {
      if (i > 0) Ligne += "|";
      switch (Requete.ColumnType(i)) {
        case TSqliteValueType::Null: Ligne += "null"; break;
        case TSqliteValueType::Integer: Ligne += "i" + Requete.ColumnText(i); break;
        case TSqliteValueType::Float: Ligne += "f" + Requete.ColumnText(i); break;
        default: Ligne += Requete.ColumnText(i); break;
      }
    }
    Lignes.push_back(Ligne);
  }
  return Lignes;
}

// The lists' query reads for each wetland the department of its commune with the smallest one and
// the dates of its first and last history rows. The same rows, in the same order, as the plain
// grouping of the communes and the history joined to the wetlands, over the awkward cases: no
// commune or history at all, a commune missing from the dictionary or without department, a tie
// between departments that differ by case alone, dates missing or equal, rows naming their
// wetland in another case, and codes whose order is not the order of their bytes.
TEST_F(EtatsTest, TheListsQueryReadsTheRowsOfThePlainGroupingOfCommunesAndHistory) {
  std::unique_ptr<SqliteSession> Base = AppTest::OpenModuleDatabase();
  Base->ExecuteScript(
      "INSERT INTO D_COMMUNE (COM_CODE, COM_LIB, DEP_CODE) VALUES "
      "('99001', 'Un', '74'), ('99002', 'Deux', '73'), ('99003', 'Trois', NULL), "
      "('99004', 'Quatre', '2b'), ('99005', 'Cinq', '2B'), ('99006', 'Six', NULL);"
      "INSERT INTO T_ZONE_HUMIDE (ZH_CODE, ZH_NOM, ZH_STATUT) VALUES "
      "('073ZSANSRIEN', 'Sans commune ni historique', 'A'), "
      "('073ZPLUSIEUR', 'Plusieurs communes', 'A'), "
      "('073zegalites', 'Egalites', 'A'), "
      "('073ZSANSDATE', 'Historique sans date', 'A'), "
      "('073ZSANSDEPT', 'Communes sans departement', 'A'), "
      "('073ZGELEE001', 'Gelee', 'G');"
      // A commune unknown to the dictionary, one without department, then two departments.
      "INSERT INTO T_COMMUNE_ZH (ZH_CODE, COM_CODE) VALUES "
      "('073ZPLUSIEUR', '99999'), ('073ZPLUSIEUR', '99003'), ('073ZPLUSIEUR', '99001'), "
      "('073ZPLUSIEUR', '99002'), "
      // Departments equal but for their case, the larger commune written first; the wetland named
      // in capitals.
      "('073ZEGALITES', '99005'), ('073ZEGALITES', '99004'), "
      "('073ZSANSDEPT', '99006'), ('073ZSANSDEPT', '99003'), ('073ZGELEE001', '99002');"
      // Dates out of order, an empty one, the first and the last date each written twice.
      "INSERT INTO T_HISTORIQUE (ZH_CODE, HISTO_DATE, ACTION_CODE) VALUES "
      "('073ZPLUSIEUR', 38100, 'M'), ('073ZPLUSIEUR', NULL, 'M'), ('073ZPLUSIEUR', 38000, 'C'), "
      "('073zegalites', 38000, 'C'), ('073ZEGALITES', 38000, 'C'), ('073ZEGALITES', 38500, 'M'), "
      "('073zegalites', 38500, 'M'), ('073ZEGALITES', 38200, 'M'), "
      "('073ZSANSDATE', NULL, 'C'), ('073ZSANSDATE', NULL, 'M'), ('073ZGELEE001', 38300, 'G');");

  auto Groupement = [](const char* Statut) {
    return String("select z.ZH_CODE, z.ZH_NOM, z.ZH_STATUT, d.DEP_CODE, c.DATE_CREATION, m.DATE_MAJ "
                  "from T_ZONE_HUMIDE z "
                  "left join (select cz.ZH_CODE, c.DEP_CODE, min(c.DEP_CODE) from T_COMMUNE_ZH cz, D_COMMUNE c "
                  "where c.COM_CODE = cz.COM_CODE group by cz.ZH_CODE) d on d.ZH_CODE = z.ZH_CODE "
                  "left join (select ZH_CODE, HISTO_DATE as DATE_CREATION, min(HISTO_DATE) "
                  "from T_HISTORIQUE group by ZH_CODE) c on c.ZH_CODE = z.ZH_CODE "
                  "left join (select ZH_CODE, HISTO_DATE as DATE_MAJ, max(HISTO_DATE) "
                  "from T_HISTORIQUE group by ZH_CODE) m on m.ZH_CODE = z.ZH_CODE "
                  "where z.ZH_STATUT = '") +
           Statut + "' order by z.ZH_CODE";
  };
  const std::vector<String> Actives = LignesDeLaRequete(*Base, frmMainForm->qListeActive->SQL()->Text());
  EXPECT_EQ(Actives, LignesDeLaRequete(*Base, Groupement("A")));
  EXPECT_EQ(LignesDeLaRequete(*Base, frmMainForm->qListeNonActive->SQL()->Text()),
            LignesDeLaRequete(*Base, Groupement("G")));
  // The active list is read in parts at once: together the same rows, in the same order (codes in
  // small letters among them), a wetland added since the command cut the list included.
  auto EnParties = [&] {
    std::vector<String> Lignes;
    for (const String& Partie : frmMainForm->qListeActive->ReadAheadParts) {
      const std::vector<String> Lues = LignesDeLaRequete(*Base, Partie);
      EXPECT_FALSE(Lues.empty());
      Lignes.insert(Lignes.end(), Lues.begin(), Lues.end());
    }
    return Lignes;
  };
  // The command finds where to cut the list.
  ASSERT_NE(Executer(frmMainForm->actListedesZHactives), nullptr);
  ASSERT_EQ(frmMainForm->qListeActive->ReadAheadParts.size(), 4u);
  EXPECT_EQ(EnParties(), Actives);
  {
    SqliteTransaction UneDePlus(*Base);
    Base->ExecuteScript("INSERT INTO T_ZONE_HUMIDE (ZH_CODE, ZH_NOM, ZH_STATUT) VALUES ('073zimpaire', 'Impaire', 'A')");
    EXPECT_EQ(EnParties(), LignesDeLaRequete(*Base, frmMainForm->qListeActive->SQL()->Text()));
  }
  // Commits between the parts' reads: a wetland added before where the list was cut, and each
  // part's first wetland frozen before the part is read. Each part still starts where the one
  // before it ended: no wetland read twice or left out.
  {
    const std::vector<String>& Parties = frmMainForm->qListeActive->ReadAheadParts;
    std::vector<String> Lignes = LignesDeLaRequete(*Base, Parties[0]);
    SqliteTransaction Entre(*Base);
    std::vector<String> Attendues = Actives;
    for (std::size_t i = 1; i < Parties.size(); ++i) {
      const String Premiere = LignesDeLaRequete(*Base, Parties[i]).at(0);
      Base->ExecuteScript("INSERT INTO T_ZONE_HUMIDE (ZH_CODE, ZH_NOM, ZH_STATUT) VALUES ('000AVANT000" + IntToStr(int(i)) +
                          "', 'Avant', 'A'); UPDATE T_ZONE_HUMIDE SET ZH_STATUT = 'G' WHERE ZH_CODE = '" +
                          Premiere.substr(0, Premiere.find('|')) + "'");
      const std::vector<String> Lues = LignesDeLaRequete(*Base, Parties[i]);
      Lignes.insert(Lignes.end(), Lues.begin(), Lues.end());
      Attendues.erase(std::find(Attendues.begin(), Attendues.end(), Premiere));
    }
    EXPECT_EQ(Lignes, Attendues);
  }
  // A base that could not be brought up to date (it takes no write) lacks the indexes the query
  // reads from: the same rows, read from the tables.
  {
    SqliteTransaction SansIndex(*Base);
    Base->ExecuteScript(
        "DROP INDEX D_COMMUNE_COM_CODE_DEP_CODE; DROP INDEX T_HISTORIQUE_ZH_CODE_HISTO_DATE; DROP INDEX T_ZONE_HUMIDE_ACTIVES");
    EXPECT_EQ(LignesDeLaRequete(*Base, frmMainForm->qListeActive->SQL()->Text()), Actives);
  }

  // What each case reads, spelled out.
  std::vector<String> Fixture;
  for (const String& Ligne : Actives)
    if (AnsiSameText(Ligne.substr(0, 4), "073Z")) Fixture.push_back(Ligne);
  EXPECT_EQ(Fixture, (std::vector<String>{
                         "073zegalites|Egalites|A|2b|i38000|i38500",
                         "073ZPLUSIEUR|Plusieurs communes|A|73|i38000|i38100",
                         "073ZSANSDATE|Historique sans date|A|null|null|null",
                         "073ZSANSDEPT|Communes sans departement|A|null|null|null",
                         "073ZSANSRIEN|Sans commune ni historique|A|null|null|null",
                     }));
}

// Each wetland's department and dates are read from indexes alone: no lookup of a row by its id,
// no table row read for a commune or a history line; and the active wetlands themselves (some
// 10,000 on national data) are read from an index alone too.
TEST_F(EtatsTest, TheListsQueryReadsEachWetlandsDepartmentAndDatesFromIndexesAlone) {
  std::unique_ptr<SqliteSession> Base = AppTest::OpenModuleDatabase();
  const struct {
    TADOQuery* Liste;
    bool ZonesLuesDansUnIndex;
  } Listes[] = {{frmMainForm->qListeActive, true}, {frmMainForm->qListeNonActive, false}};
  // Enough active wetlands for the list to be read in every part it can have.
  Base->ExecuteScript("INSERT INTO T_ZONE_HUMIDE (ZH_CODE, ZH_NOM, ZH_STATUT) VALUES ('073ZPARTIE01', 'Un', 'A'), "
                      "('073ZPARTIE02', 'Deux', 'A'), ('073ZPARTIE03', 'Trois', 'A'), ('073ZPARTIE04', 'Quatre', 'A')");
  // The command finds where to cut the active list.
  ASSERT_NE(Executer(frmMainForm->actListedesZHactives), nullptr);
  std::vector<std::pair<String, bool>> Requetes;
  for (const auto& L : Listes) {
    Requetes.emplace_back(L.Liste->SQL()->Text(), L.ZonesLuesDansUnIndex);
    // The parts the active list is read in, too.
    for (const String& Partie : L.Liste->ReadAheadParts) Requetes.emplace_back(Partie, L.ZonesLuesDansUnIndex);
  }
  ASSERT_EQ(Requetes.size(), 6u);
  for (const auto& [Texte, ZonesLuesDansUnIndex] : Requetes) {
    SCOPED_TRACE(Texte);
    SqliteStatement Plan = Base->Prepare("explain query plan " + Texte);
    // The steps that read a table or an index: those of the subqueries (under another step) and,
    // for the active wetlands, the outer one.
    std::vector<String> Lectures;
    while (Plan.Step()) {
      const String Etape = Plan.ColumnText(3);
      EXPECT_EQ(Etape.find("INTEGER PRIMARY KEY"), String::npos) << Etape;
      const bool Lecture = StartsText("SEARCH", Etape) || StartsText("SCAN", Etape);
      if (Lecture && (Plan.ColumnInt64(1) != 0 || ZonesLuesDansUnIndex)) Lectures.push_back(Etape);
    }
    EXPECT_GE(Lectures.size(), 4u);
    for (const String& Lecture : Lectures) EXPECT_NE(Lecture.find("USING COVERING INDEX"), String::npos) << Lecture;
  }
}

// However few the active wetlands, the parts the list is read in hold each of them once, in the
// list's order, none of them empty (fewer wetlands than parts make fewer parts), and the list
// prints them all. Fewer than two: the list is read whole.
TEST_F(EtatsTest, TheActiveListsPartsReadEachWetlandOnceWhateverTheirNumber) {
  std::unique_ptr<SqliteSession> Base = AppTest::OpenModuleDatabase();
  Base->ExecuteScript("INSERT INTO T_ZONE_HUMIDE (ZH_CODE, ZH_NOM, ZH_STATUT) VALUES ('073ZPARTIE01', 'Un', 'A'), "
                      "('073ZPARTIE02', 'Deux', 'A'), ('073ZPARTIE03', 'Trois', 'A'), ('073ZPARTIE04', 'Quatre', 'A'), "
                      "('073ZPARTIE05', 'Cinq', 'A')");
  for (int Nombre : {0, 1, 2, 3, 5, 8}) {
    SCOPED_TRACE(Nombre);
    Base->ExecuteScript("update T_ZONE_HUMIDE set ZH_STATUT = case when ZH_CODE in (select ZH_CODE from T_ZONE_HUMIDE "
                        "order by ZH_CODE limit " + IntToStr(Nombre) + ") then 'A' else 'G' end");
    TzrEMFPages* Pages = Executer(frmMainForm->actListedesZHactives);
    ASSERT_NE(Pages, nullptr);
    EXPECT_TRUE(Contient(TousLesTextes(Pages), "Nombre de fiches : " + IntToStr(Nombre)));
    const std::vector<String>& Parties = frmMainForm->qListeActive->ReadAheadParts;
    if (Nombre < 2) {
      EXPECT_TRUE(Parties.empty()) << "nothing to share";
      for (TzrPreviewForm* Apercu : Apercus()) Apercu->Free();
      continue;
    }
    EXPECT_LE(Parties.size(), std::size_t(Nombre));
    std::vector<String> Lignes;
    for (const String& Partie : Parties) {
      const std::vector<String> Lues = LignesDeLaRequete(*Base, Partie);
      EXPECT_FALSE(Lues.empty()) << Partie;
      Lignes.insert(Lignes.end(), Lues.begin(), Lues.end());
    }
    const std::vector<String> Toutes = LignesDeLaRequete(*Base, frmMainForm->qListeActive->SQL()->Text());
    EXPECT_EQ(Toutes.size(), std::size_t(Nombre));
    EXPECT_EQ(Lignes, Toutes);
    for (TzrPreviewForm* Apercu : Apercus()) Apercu->Free();
  }
}

TEST_F(EtatsTest, AListWithNoWetlandPrintsItsTitleAndAZeroTotal) {
  AppTest::OpenModuleDatabase()->ExecuteScript("update T_ZONE_HUMIDE set ZH_STATUT = 'A'");
  TzrEMFPages* Pages = Executer(frmMainForm->actListedesZHgeles);
  ASSERT_NE(Pages, nullptr);
  std::vector<String> Textes = TousLesTextes(Pages);
  EXPECT_TRUE(Contient(Textes, "Liste des fiches gelées"_a));
  EXPECT_TRUE(Contient(Textes, "Nombre de fiches : 0"));
  EXPECT_FALSE(Contient(Textes, "Mangrove de Belle-Plaine"));
}

TEST_F(EtatsTest, TheTemplatesReadTheDataThroughTheNamedLinks) {
  // The names are what the template files refer to.
  const struct {
    const char* Lien;
    const char* DataSet;
  } Liens[] = {
      {"zrDetailZoneHumide", "qDetailZoneHumide"}, {"zrAlias", "qAlias"}, {"zrHistorique", "qHistorique"},
      {"zrZoneHydroZh", "qZoneHydroZh"}, {"zrCommune", "qCommune"}, {"zrCorineBio", "qCorineBio"},
      {"zrRefBiblio", "qRefBiblio"}, {"zrSortieEau", "qSortieEau"}, {"zrEspVeg", "qEspVeg"},
      {"zrOiseaux", "qOiseaux"}, {"zrActHum", "qActHum"}, {"zrFactInf", "qFactInf"}, {"zrValSE", "qValSE"},
      {"zrMesureProt", "qMesureProt"}, {"zrINT_FONCT_BIO", "qINT_FONCT_BIO"}, {"zrHabitat", "qHabitat"},
      {"zrInstContFinacier", "qInstContFinacier"}, {"zrFREQ_SUB", "D_FREQ_SUB"},
      {"zrDBDataSetImage", "qmtMemTableImage"}, {"zrSDAGE", "qSDAGE"}, {"zrOrientZH", "qOrientZH"},
      {"zrSysAquiZH", "qSysAquiZH"}, {"zrIGN", "qIGN"}, {"zrInventaire", "qInventaire"}, {"zrTypoPhy", "qTypoPhy"},
      {"zrEntEau", "qEntEau"}, {"zrFonctHydro", "qFonctHydro"}, {"zrEspAni", "qEspAni"}, {"zrFonctBio", "qFonctBio"},
      {"zrActHum2", "qActHum2"}, {"zrFactInf2", "qFactInf2"}, {"zrStatutFoncier", "qStatutFoncier"},
      {"zrMesureProtAqua", "qMesureProtAqua"}, {"zrDelCartoZh", "qDelCartoZh"}, {"zrQualiteEau", "qQualiteEau"},
      {"zrSYSALT", "D_SYS_ALT"}, {"zrETE_SUB", "D_ETE_SUB"},
  };
  int Comptes = 0;
  for (int i = 0; i < frmMainForm->ComponentCount(); ++i)
    if (dynamic_cast<TzrDBDataSet*>(frmMainForm->Components(i)) != nullptr) ++Comptes;
  EXPECT_EQ(Comptes, 39);
  for (const auto& L : Liens) {
    auto* Lien = dynamic_cast<TzrDBDataSet*>(frmMainForm->FindComponent(L.Lien));
    ASSERT_NE(Lien, nullptr) << L.Lien;
    ASSERT_NE(Lien->DataSet(), nullptr) << L.Lien;
    EXPECT_EQ(Lien->DataSet()->Owner(), dmVelbor) << L.Lien;
    EXPECT_EQ(Lien->DataSet()->Name(), L.DataSet) << L.Lien;
    EXPECT_FALSE(Lien->OpenDataSource) << L.Lien;
    EXPECT_FALSE(Lien->CloseDataSource) << L.Lien;
  }
  for (const auto& [Nom, Liste] : {std::pair<const char*, TDataSet*>{"zrListeActive", frmMainForm->qListeActive},
                                   {"zrListeNonActive", frmMainForm->qListeNonActive}}) {
    auto* Lien = dynamic_cast<TzrDBDataSet*>(frmMainForm->FindComponent(Nom));
    ASSERT_NE(Lien, nullptr) << Nom;
    EXPECT_EQ(Lien->DataSet(), Liste);
    EXPECT_TRUE(Lien->CloseDataSource) << Nom;
  }
}

// --- The sheets of the current wetland ---------------------------------------------------------

TEST_F(EtatsTest, WithoutARecordWindowASheetPrintsTheFirstWetlandOfTheList) {
  FermerFiche();
  TzrEMFPages* Pages = Executer(frmMainForm->actFichesignaltique);
  ASSERT_NE(Pages, nullptr);
  EXPECT_TRUE(Contient(TousLesTextes(Pages), "073ASTERS0001 - Marais de l'Étang Noir"_a));
}

TEST_F(EtatsTest, TheDetailedSheetHasEverySectionWithItsRowsAndTheTextsExact) {
  Selectionner("073ASTERS0001");
  TzrEMFPages* Pages = Executer(frmMainForm->actFichedtaill);
  ASSERT_NE(Pages, nullptr);
  EXPECT_GE(Pages->Count(), 2) << "the whole record does not fit on one page";
  std::vector<String> Textes = TousLesTextes(Pages);
  ASSERT_FALSE(Textes.empty());
  EXPECT_TRUE(Contient(Textes, "Fiche détaillée"_a));
  EXPECT_TRUE(Contient(Textes, "073ASTERS0001 - Marais de l'Étang Noir"_a)) << "accents and apostrophe exact";
  EXPECT_TRUE(Contient(Textes, "Page 1 / " + IntToStr(Pages->Count())));
  // Each section's title, then a text that only one of its rows prints.
  const struct {
    const char* Section;
    const char* Ligne;
  } Sections[] = {
      {"Autres dénominations"_a, "Marais de Chautagne"},
      {"Communes", "Chambéry"_a},
      {"Activités humaines dans la zone"_a, "Fauche tardive"},
      {"Activités humaines autour de la zone"_a, "Peupleraie|en limite nord"},
      {"Historique", "Lefèvre"_a},
      {"Description du site", "Marais tourbeux|en rive du lac|au pied du mont"},
      {"Menaces", "Drainage agricole|Remblais"},
  };
  for (const auto& S : Sections) {
    EXPECT_TRUE(Contient(Textes, S.Section)) << S.Section;
    EXPECT_TRUE(Contient(Textes, S.Ligne)) << S.Ligne;
  }
  // The other detail sections, by their titles.
  const char* const Titres[] = {"Cartes IGN", "Critères de délimitation cartographique"_a,
                                "Codes CORINE biotopes", "Habitats", "Entrées d'eau"_a, "Sorties d'eau",
                                "Fonctions hydrologiques", "Fonctions biologiques", "Valeurs socio-économiques"_a,
                                "Facteurs d'influence dans la zone", "Statuts fonciers", "Mesures de protection",
                                "Instruments contractuels et financiers", "Orientations", "Qualité de l'eau"_a,
                                "Espèces végétales"_a, "Espèces animales"_a, "Oiseaux", "Références bibliographiques"_a,
                                "Inventaires", "Typologie SDAGE", "Bassins versants de surface"};
  for (const char* Titre : Titres) EXPECT_TRUE(Contient(Textes, Titre)) << Titre;
  // Every section prints at least one row of the wetland's details (the test database holds one
  // for each): the cells between its title and the next title, across pages.
  std::vector<std::pair<String, int>> Lignes;
  for (int p = 0; p < Pages->Count(); ++p)
    for (const TObjetImprime& Objet : ObjetsDeLaPage(Pages, p)) {
      if (Objet.Name.compare(0, 7, "Section") == 0) Lignes.push_back({Objet.Text, 0});
      else if (Objet.Name.compare(0, 7, "Cellule") == 0 && !Lignes.empty()) ++Lignes.back().second;
    }
  EXPECT_GE(Lignes.size(), 31u);
  for (const auto& [Titre, Cellules] : Lignes) {
    if (Titre == "Identification" || Titre == "Caractéristiques"_a || Titre == "Évaluation"_a) continue;
    EXPECT_GT(Cellules, 0) << "no row under " << Titre;
  }
  VerifierRemisEnEtat();
}

// Each command reads its template file: one replaced while the program runs prints at once, and
// printed again, or put back, prints what the file then holds.
TEST_F(EtatsTest, ATemplateChangedWhileTheProgramRunsPrintsAtOnce) {
  Selectionner("073ASTERS0001");
  const String Fichier = CheminBase + "ENTETE_detaillee.zrf";
  const String Origine = AppTest::ReadFileText(Fichier);
  TScopeGuard RemettreLeModele([&] { AppTest::WriteFileText(Fichier, Origine); });
  const String Titre = "Fiche détaillée"_a;
  const String Autre = "Fiche DÉTAILLÉE"_a;  // as long: the counted texts of the file keep their sizes
  String Change = Origine;
  for (std::size_t At = Change.find(Titre); At != String::npos; At = Change.find(Titre, At))
    Change.replace(At, Titre.size(), Autre);
  ASSERT_NE(Change, Origine);
  const struct {
    const String* Contenu;
    const String* Imprime;
    const String* Absent;
  } Etapes[] = {{&Origine, &Titre, &Autre}, {&Change, &Autre, &Titre}, {&Change, &Autre, &Titre}, {&Origine, &Titre, &Autre}};
  for (const auto& E : Etapes) {
    SCOPED_TRACE(AnsiToUtf8(*E.Imprime));
    AppTest::WriteFileText(Fichier, *E.Contenu);
    TzrEMFPages* Pages = Executer(frmMainForm->actFichedtaill);
    ASSERT_NE(Pages, nullptr);
    const std::vector<String> Textes = TousLesTextes(Pages);
    EXPECT_TRUE(Contient(Textes, *E.Imprime));
    EXPECT_FALSE(Contient(Textes, *E.Absent));
    EXPECT_TRUE(Contient(Textes, "073ASTERS0001 - Marais de l'Étang Noir"_a));
  }
}

TEST_F(EtatsTest, TheSheetsPrintTheWetlandSelectedInTheList) {
  const struct {
    const char* Nom;
    TAction* TfrmMainForm::*Action;
    const char* Titre;
  } Cas[] = {{"signalétique"_a, &TfrmMainForm::actFichesignaltique, "Fiche signalétique"_a},
             {"synthèse"_a, &TfrmMainForm::actFichedesynthse1, "Fiche de synthèse"_a},
             {"détaillée"_a, &TfrmMainForm::actFichedtaill, "Fiche détaillée"_a}};
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    Selectionner("073ASTERS0002");
    TzrEMFPages* Pages = Executer(frmMainForm->*C.Action);
    ASSERT_NE(Pages, nullptr);
    std::vector<String> Textes = TousLesTextes(Pages);
    EXPECT_TRUE(Contient(Textes, C.Titre));
    EXPECT_TRUE(Contient(Textes, "073ASTERS0002 - Tourbière du Col"_a));
    EXPECT_FALSE(Contient(Textes, "073ASTERS0001 - Marais de l'Étang Noir"_a));
    EXPECT_TRUE(Contient(Textes, "Chambéry"_a)) << "the commune of the selected wetland";
    EXPECT_FALSE(Contient(Textes, "Aix-les-Bains")) << "a commune of another wetland";
    VerifierRemisEnEtat();
  }
}

// A wetland whose measures and counts are empty (null in the file, empty on its page) prints them
// empty on the three sheets, as its page shows them, and so does the detailed sheet's RTF: a 0
// would read as measured. Each sheet's memos that show one of these fields as it stands are found
// in its template.
TEST_F(EtatsTest, AMeasureWithoutValuePrintsNothingOnTheSheetsAndInTheRtf) {
  const char* const Champs[] = {"ZH_ALTITUDE", "ZH_SUPERFICIE", "ZH_LONGUEUR", "ZH_NBR_VEG",
                                "ZH_NBR_2_4",  "ZH_NBR_OISEAU", "ZH_NBR_HAB"};
  String Vider;
  for (const char* Champ : Champs) Vider += String(Vider.empty() ? "" : ", ") + Champ + " = null";
  AppTest::OpenModuleDatabase()->ExecuteScript("update T_ZONE_HUMIDE set " + Vider +
                                               " where ZH_CODE = '073ASTERS0001'");
  const struct {
    const char* Nom;
    TAction* TfrmMainForm::*Action;
    TzrReport* TfrmMainForm::*Report;
    std::size_t Champs;  // of the fields above that the sheet prints
  } Cas[] = {{"signalétique"_a, &TfrmMainForm::actFichesignaltique, &TfrmMainForm::zrReportEnteteSignaletique, 3},
             {"synthèse"_a, &TfrmMainForm::actFichedesynthse1, &TfrmMainForm::zrReportEnteteSynthese, 7},
             {"détaillée"_a, &TfrmMainForm::actFichedtaill, &TfrmMainForm::zrReportEnteteDetail, 7}};
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    Selectionner("073ASTERS0001");
    TzrEMFPages* Pages = Executer(frmMainForm->*C.Action);
    ASSERT_NE(Pages, nullptr);
    TzrReport* Report = frmMainForm->*C.Report;
    std::set<String> Valeurs;
    for (int p = 0; p < Report->Pages()->Count(); ++p)
      for (int i = 0; i < Report->Pages()->Pages(p)->ObjectCount(); ++i) {
        TzrView* View = Report->Pages()->Pages(p)->Objects(i);
        for (const char* Champ : Champs)
          if (View->Memo()->Text() == "[dmVelbor.qDetailZoneHumide.\"" + String(Champ) + "\"]\r\n")
            Valeurs.insert(View->Name);
      }
    ASSERT_EQ(Valeurs.size(), C.Champs);
    std::size_t Imprimees = 0;
    for (int p = 0; p < Pages->Count(); ++p)
      for (const TObjetImprime& Objet : ObjetsDeLaPage(Pages, p))
        if (Valeurs.count(Objet.Name) > 0) {
          ++Imprimees;
          EXPECT_EQ(Objet.Text, "") << Objet.Name;
        }
    EXPECT_EQ(Imprimees, C.Champs) << "each printed once";
    EXPECT_TRUE(Contient(TousLesTextes(Pages), "Longueur (km) :"));
  }

  // The detailed sheet's RTF, read back by the rich edit: nothing after the labels of the measures.
  const String Cible = AppTest::ProgramFolder() + "mesures.rtf";
  TModalAnswer Reponse;
  Reponse.Result = 1;
  Reponse.Value = Cible;
  Modal.Push(Reponse);
  frmMainForm->actEnregistrerSous->Execute();
  Modal.Asked.clear();
  auto* Riche = new TRichEdit(frmMainForm);
  TScopeGuard Liberer([&] {
    delete Riche;
    DeleteFile(Cible);
  });
  Riche->SetParent(frmMainForm);
  Riche->SetWordWrap(false);
  Riche->SetBounds(0, 0, 1500, 300);
  Riche->Lines()->LoadFromFile(Cible);
  int Trouves = 0;
  for (int i = 0; i < Riche->Lines()->Count(); ++i) {
    const String Ligne = Riche->Lines()->Strings(i);
    for (const char* Libelle : {"Altitude (m) :", "Superficie (ha) :", "Longueur (km) :", "Espèces végétales :"_a,
                                "Espèces animales :"_a, "Oiseaux :", "Habitats :"}) {
      std::size_t At = Ligne.find(Libelle);
      if (At == String::npos) continue;
      ++Trouves;
      // What follows the label up to the next label (a text ending in " :") is blank.
      String Suite = Trim(Ligne.substr(At + std::strlen(Libelle)));
      std::size_t Fin = Suite.find_first_of("\t");
      const String Valeur = Trim(Fin == String::npos ? Suite : Suite.substr(0, Fin));
      EXPECT_TRUE(Valeur.empty() || (Valeur.size() > 2 && Valeur.compare(Valeur.size() - 2, 2, " :") == 0))
          << Libelle << " in: " << Ligne;
    }
  }
  EXPECT_GE(Trouves, 7);
}

// Counts the openings of a dataset.
class TTemoinOuvertures : public TObject {
 public:
  void Ouvert(TDataSet*) { ++Ouvertures; }
  int Ouvertures = 0;
};

// A second sheet of the same record reads nothing again while the database holds the rows it read;
// a row written since, through the program's connection or another, or the details read for
// another record meanwhile, make it read them again and print them as stored.
TEST_F(EtatsTest, ASheetReadsTheDetailsAgainOnlyWhenTheDatabaseMayHoldOtherRows) {
  const String Modifie = "Marais de Chautagne modifié"_a;
  const struct {
    const char* Nom;
    std::function<void()> Entre;  // what happens between the two sheets
    bool Relu;
    const char* Alias;  // the alias of 073ASTERS0001 the second sheet prints
  } Cas[] = {
      {"nothing written", [] {}, false, "Marais de Chautagne"},
      {"a row written through the program's connection",
       [&] { dmVelbor->ADOConnection->Execute("update T_ALIAS set ALIAS_LIB = '" + Modifie + "'"); }, true,
       "Marais de Chautagne modifié"_a},
      {"a row written by another connection",
       [&] { AppTest::OpenModuleDatabase()->ExecuteScript("update T_ALIAS set ALIAS_LIB = '" + Modifie + "'"); },
       true, "Marais de Chautagne modifié"_a},
      {"the details of another record read meanwhile",
       [&] {
         Selectionner("073ASTERS0002");
         ASSERT_NE(Executer(frmMainForm->actFichedtaill), nullptr);
         Selectionner("073ASTERS0001");
       },
       true, "Marais de Chautagne"},
  };
  TTemoinOuvertures Temoin;
  dmVelbor->qAlias->AfterOpen = TDataSetNotifyEvent(&Temoin, &TTemoinOuvertures::Ouvert);
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    AppTest::OpenModuleDatabase()->ExecuteScript("update T_ALIAS set ALIAS_LIB = 'Marais de Chautagne'");
    Selectionner("073ASTERS0001");
    ASSERT_NE(Executer(frmMainForm->actFichedtaill), nullptr);
    C.Entre();
    Temoin.Ouvertures = 0;
    TzrEMFPages* Pages = Executer(frmMainForm->actFichedtaill);
    ASSERT_NE(Pages, nullptr);
    std::vector<String> Textes = TousLesTextes(Pages);
    EXPECT_TRUE(Contient(Textes, "073ASTERS0001 - Marais de l'Étang Noir"_a));
    EXPECT_TRUE(Contient(Textes, C.Alias)) << "the alias as stored";
    EXPECT_EQ(Temoin.Ouvertures > 0, C.Relu) << Temoin.Ouvertures << " openings of the aliases";
    VerifierRemisEnEtat();
  }
  dmVelbor->qAlias->AfterOpen = nullptr;
}

// Counts the statements the program's connection runs that read the record of a wetland and its
// aliases (one of its details).
class TTemoinLectures {
 public:
  TTemoinLectures() { sqlite3_trace_v2(Base(), SQLITE_TRACE_STMT, &TTemoinLectures::Trace, this); }
  ~TTemoinLectures() { sqlite3_trace_v2(Base(), 0, nullptr, nullptr); }
  int Fiche = 0, Alias = 0;

 private:
  static sqlite3* Base() { return dmVelbor->ADOConnection->Session()->Handle(); }
  static int Trace(unsigned, void* Context, void* Statement, void*) {
    auto* Self = static_cast<TTemoinLectures*>(Context);
    const char* Sql = sqlite3_sql(static_cast<sqlite3_stmt*>(Statement));
    if (Sql == nullptr) return 0;
    if (strncasecmp(Sql, "select * from T_ZONE_HUMIDE where ZH_CODE", 41) == 0) ++Self->Fiche;
    if (strncasecmp(Sql, "select", 6) == 0 && std::strstr(Sql, "from T_ALIAS") != nullptr) ++Self->Alias;
    return 0;
  }
};

// The sheet of the wetland selected in the list reads its record and each detail once, whether
// the details were closed or left open for another wetland when the list closed the record, and
// prints what it read; the controls of the details are enabled again, and a second sheet reads
// nothing.
TEST_F(EtatsTest, ASheetReadsTheSelectedRecordAndEachDetailOnce) {
  const struct {
    const char* Nom;
    std::function<void()> Avant;
  } Cas[] = {
      {"the record and its details closed",
       [] {
         for (int i = 0; i < dmVelbor->ComponentCount(); ++i)
           if (auto* Detail = dynamic_cast<TDataSet*>(dmVelbor->Components(i)); Detail != nullptr && Detail->Tag == 6)
             Detail->Close();
         dmVelbor->qDetailZoneHumide->Close();
       }},
      {"the details left open for another wetland",
       [&] {
         Selectionner("073ASTERS0002");
         ASSERT_NE(Executer(frmMainForm->actFichedtaill), nullptr);
         ASSERT_TRUE(dmVelbor->qAlias->Active());
         // As the list does when it takes the focus.
         dmVelbor->qDetailZoneHumide->Close();
       }},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    C.Avant();
    Selectionner("073ASTERS0001");
    ASSERT_FALSE(dmVelbor->qDetailZoneHumide->Active());
    TTemoinLectures Lectures;
    TzrEMFPages* Pages = Executer(frmMainForm->actFichedtaill);
    ASSERT_NE(Pages, nullptr);
    EXPECT_EQ(Lectures.Fiche, 1) << "openings of the record";
    EXPECT_EQ(Lectures.Alias, 1) << "readings of the aliases";
    std::vector<String> Textes = TousLesTextes(Pages);
    EXPECT_TRUE(Contient(Textes, "073ASTERS0001 - Marais de l'Étang Noir"_a));
    EXPECT_TRUE(Contient(Textes, "Marais de Chautagne")) << "the alias of the selected wetland";
    EXPECT_EQ(dmVelbor->qDetailZoneHumide->FieldByName("ZH_CODE")->AsString(), "073ASTERS0001");
    for (int i = 0; i < dmVelbor->ComponentCount(); ++i)
      if (auto* Detail = dynamic_cast<TDataSet*>(dmVelbor->Components(i)); Detail != nullptr && Detail->Tag == 6) {
        EXPECT_TRUE(Detail->Active()) << Detail->Name();
        EXPECT_FALSE(Detail->ControlsDisabled()) << Detail->Name();
      }
    VerifierRemisEnEtat();
    Lectures.Fiche = Lectures.Alias = 0;
    ASSERT_NE(Executer(frmMainForm->actFichedtaill), nullptr);
    EXPECT_EQ(Lectures.Fiche + Lectures.Alias, 0) << "a second sheet of the same record";
  }
}

// The controls of the record and of its details hear of a sheet once, when it is prepared, not at
// each of its bands' moves through them (the detailed sheet moves the record some fifty times a
// pass) nor at the details' reading before; the record window then shows the record printed, the
// first sheet of a record as the next.
TEST_F(EtatsTest, TheRecordsControlsHearOfASheetOnceItIsPrepared) {
  class TTemoinAvis : public TDataLink {
   public:
    int Avis = 0;

   protected:
    void RecordChanged(TField*) override { ++Avis; }
  };
  TTemoinAvis Enregistrement, Alias;
  Enregistrement.SetDataSource(dmVelbor->dsQZoneHumide);
  Alias.SetDataSource(dmVelbor->dsAlias);
  TScopeGuard Detacher([&] {
    Enregistrement.SetDataSource(nullptr);
    Alias.SetDataSource(nullptr);
  });
  Selectionner("073ASTERS0002");
  ASSERT_NE(Executer(frmMainForm->actFichedtaill), nullptr);
  Selectionner("073ASTERS0001");
  for (const char* Cas : {"the record read for the sheet", "the record as the first sheet read it"}) {
    SCOPED_TRACE(Cas);
    Enregistrement.Avis = Alias.Avis = 0;
    TzrEMFPages* Pages = Executer(frmMainForm->actFichedtaill);
    ASSERT_NE(Pages, nullptr);
    EXPECT_TRUE(Contient(TousLesTextes(Pages), "Marais de Chautagne")) << "the alias of the selected wetland";
    EXPECT_EQ(Enregistrement.Avis, 1) << "the record's controls";
    EXPECT_EQ(Alias.Avis, 1) << "the aliases' controls";
    EXPECT_EQ(this->Fiche()->dbeNomUsuel->Text(), "Marais de l'Étang Noir"_a);
    EXPECT_EQ(dmVelbor->dsAlias->DataSet()->FieldByName("ZH_CODE")->AsString(), "073ASTERS0001");
    VerifierRemisEnEtat();
  }
}

// --- What the sheets say ------------------------------------------------------------------------

// The text of the object printed next to the right of the one whose text is Text, on the same line
// (its lines joined by blanks); empty when there is none.
String ADroiteDe(const std::vector<TObjetImprime>& Objets, const String& Text) {
  const TObjetImprime* Gauche = nullptr;
  for (const TObjetImprime& O : Objets)
    if (O.Text == Text) {
      Gauche = &O;
      break;
    }
  if (Gauche == nullptr) return String();
  const TObjetImprime* Voisin = nullptr;
  for (const TObjetImprime& O : Objets)
    if (O.Top == Gauche->Top && O.Left > Gauche->Left && (Voisin == nullptr || O.Left < Voisin->Left)) Voisin = &O;
  if (Voisin == nullptr) return String();
  String Valeur = Voisin->Text;
  std::replace(Valeur.begin(), Valeur.end(), '|', ' ');
  return Valeur;
}

// Every label of a report ("Type :") with the value printed right of it, over all its pages.
std::map<String, String> LibellesEtValeurs(TzrEMFPages* Pages) {
  std::map<String, String> Valeurs;
  for (int p = 0; p < Pages->Count(); ++p) {
    std::vector<TObjetImprime> Objets = ObjetsDeLaPage(Pages, p);
    for (const TObjetImprime& O : Objets)
      if (O.Text.size() > 2 && O.Text.compare(O.Text.size() - 2, 2, " :") == 0 && !Valeurs.count(O.Text))
        Valeurs[O.Text] = ADroiteDe(Objets, O.Text);
  }
  return Valeurs;
}

bool SeChevauchent(const TObjetImprime& A, const TObjetImprime& B) {
  return A.Left < B.Left + B.Width && B.Left < A.Left + A.Width && A.Top < B.Bottom() && B.Top < A.Bottom();
}

// The sheets of the current wetland, and what each shows besides the identification.
struct TFiche {
  const char* Nom;
  TAction* TfrmMainForm::*Action;
  TzrReport* TfrmMainForm::*Report;
  bool Hydrologie;   // altimetric system, submersion, diagnoses and SDAGE types
  bool Inventaires;  // the inventories that cover the site
  bool Biblio;       // the bibliography
};
const TFiche kFiches[] = {
    {"signalétique"_a, &TfrmMainForm::actFichesignaltique, &TfrmMainForm::zrReportEnteteSignaletique, false, true, false},
    {"synthèse"_a, &TfrmMainForm::actFichedesynthse1, &TfrmMainForm::zrReportEnteteSynthese, true, false, false},
    {"détaillée"_a, &TfrmMainForm::actFichedtaill, &TfrmMainForm::zrReportEnteteDetail, true, true, true},
};

// The labels of the coded values of 073ASTERS0001, as the record window shows them.
struct TLibelle {
  const char* Libelle;
  const char* Valeur;
};
const TLibelle kIdentite[] = {
    {"Statut :", "Active"},          {"Type :", "Elémentaire"_a}, {"Filiation :", "Inconnu"},
    {"Précision :"_a, "Précise"_a}, {"Connexion :", "Traversée"_a},
};
const TLibelle kHydrologie[] = {
    {"Système altimétrique :"_a, "NGF (IGN 1969)"},
    {"Fréquence de submersion :"_a, "Jamais submergé"_a},
    {"Étendue de submersion :"_a, "Partiellement submergé"_a},
    {"Diagnostic hydraulique :",
     R"(Fonctionnement observé "sensiblement dégradé ne remettant pas en cause les équilibres naturels")"_a},
    {"Diagnostic patrimonial :", "Habitats non dégradés"_a},
    {"Type principal :", "5 - Bordures de cours d'eau"},
};

// A name that takes two lines wherever it prints (at most 100 characters).
const char* const kNomLong = "Marais tourbeux de l'Étang Noir, prairies humides et roselières des rives du lac du Bourget"_a;

void DonnerLeNomLong() {
  AppTest::OpenModuleDatabase()->ExecuteScript("update T_ZONE_HUMIDE set ZH_NOM = " + QuotedStr(kNomLong) +
                                               " where ZH_CODE = '073ASTERS0001'");
}

// A connection picture of 48 x 30 pixels in two colours, written where the program reads it.
void EcrireSchemaDeConnexion(const String& Code) {
  TBitmap Schema;
  Schema.SetPixelFormat(pf24bit);
  Schema.SetSize(48, 30);
  Schema.Canvas()->Brush()->SetColor(TColor(0x00C000));
  Schema.Canvas()->FillRect(TRect(0, 0, 48, 30));
  Schema.Canvas()->Brush()->SetColor(TColor(0xC00000));
  Schema.Canvas()->FillRect(TRect(8, 8, 40, 22));
  Schema.SaveToFile(CheminBase + "connexion" + Code + ".bmp");
}

TEST_F(EtatsTest, EveryCodedValueOfTheSheetsPrintsItsLabel) {
  Selectionner("073ASTERS0001");
  for (const TFiche& F : kFiches) {
    SCOPED_TRACE(F.Nom);
    TzrEMFPages* Pages = Executer(frmMainForm->*F.Action);
    ASSERT_NE(Pages, nullptr);
    std::map<String, String> Valeurs = LibellesEtValeurs(Pages);
    for (const TLibelle& L : kIdentite) EXPECT_EQ(Valeurs[L.Libelle], L.Valeur) << L.Libelle;
    std::vector<String> Textes = TousLesTextes(Pages);
    if (F.Hydrologie) {
      for (const TLibelle& L : kHydrologie) EXPECT_EQ(Valeurs[L.Libelle], L.Valeur) << L.Libelle;
      EXPECT_TRUE(Contient(Textes, "Zones humides de bas-fonds en tête de bassin"_a)) << "the other SDAGE types";
    }
    if (F.Inventaires) {
      EXPECT_TRUE(Contient(Textes, "ZNIEFF 1ère génération"_a)) << "the inventory's type";
      EXPECT_TRUE(Contient(Textes, "ZPS"));
    }
  }
}

// The texts of the line of a table printed with the cell whose text is Text, left to right; empty
// when no cell prints it.
std::vector<String> LigneDe(TzrEMFPages* Pages, const String& Text) {
  for (int p = 0; p < Pages->Count(); ++p) {
    std::vector<TObjetImprime> Objets = ObjetsDeLaPage(Pages, p);
    auto Cellule = std::find_if(Objets.begin(), Objets.end(), [&](const TObjetImprime& O) { return O.Text == Text; });
    if (Cellule == Objets.end()) continue;
    std::vector<TObjetImprime> Ligne;
    for (const TObjetImprime& O : Objets)
      if (O.Top == Cellule->Top) Ligne.push_back(O);
    std::sort(Ligne.begin(), Ligne.end(), [](const TObjetImprime& A, const TObjetImprime& B) { return A.Left < B.Left; });
    std::vector<String> Textes;
    for (const TObjetImprime& O : Ligne) Textes.push_back(O.Text);
    return Textes;
  }
  return {};
}

// The detailed sheet prints every value the operator can enter: the record's yes/no boxes and
// each CORINE code's "Habitat déterminant" as words, and an inventory's ZNIEFF type in its row.
TEST_F(EtatsTest, TheDetailedSheetPrintsTheBoxesAsWordsAndTheZnieffType) {
  Selectionner("073ASTERS0001");
  TzrEMFPages* Pages = Executer(frmMainForm->actFichedtaill);
  ASSERT_NE(Pages, nullptr);
  std::map<String, String> Valeurs = LibellesEtValeurs(Pages);
  const TLibelle Cases[] = {{"Canaux :", "Oui"}, {"Ouvrages :", "Non"}, {"Mesures de qualité des eaux :"_a, "Oui"}};
  for (const TLibelle& L : Cases) EXPECT_EQ(Valeurs[L.Libelle], L.Valeur) << L.Libelle;
  std::vector<String> Textes = TousLesTextes(Pages);
  EXPECT_TRUE(Contient(Textes, "Habitat déterminant"_a));
  EXPECT_TRUE(Contient(Textes, "Type ZNIEFF"));
  EXPECT_EQ(LigneDe(Pages, "22.1"), (std::vector<String>{"22.1", "Eaux douces", "Non"}));
  EXPECT_EQ(LigneDe(Pages, "53.1"), (std::vector<String>{"53.1", "Roselières"_a, "Oui"}));
  EXPECT_EQ(LigneDe(Pages, "820030287"),
            (std::vector<String>{"ZNIEFF 1ère génération"_a, "820030287", "Lac du Bourget", "2", "Totale"}));
  EXPECT_EQ(LigneDe(Pages, "FR8212004"), (std::vector<String>{"ZPS", "FR8212004", "Lac du Bourget", "", "Partielle"}));
  // The other way round: a record whose boxes are the opposite prints the opposite words.
  AppTest::OpenModuleDatabase()->ExecuteScript(
      "update T_ZONE_HUMIDE set ZH_FLGCANAUX = 0, ZH_FLGOUVRAGE = 1, ZH_FLGMESURE = NULL where ZH_CODE = '073ASTERS0001';"
      "update T_CORINE_BIO_ZH set TCB_FLG = 1 - TCB_FLG where ZH_CODE = '073ASTERS0001'");
  Pages = Executer(frmMainForm->actFichedtaill);
  ASSERT_NE(Pages, nullptr);
  Valeurs = LibellesEtValeurs(Pages);
  const TLibelle Inverses[] = {{"Canaux :", "Non"}, {"Ouvrages :", "Oui"}, {"Mesures de qualité des eaux :"_a, "Non"}};
  for (const TLibelle& L : Inverses) EXPECT_EQ(Valeurs[L.Libelle], L.Valeur) << L.Libelle;
  EXPECT_EQ(LigneDe(Pages, "22.1"), (std::vector<String>{"22.1", "Eaux douces", "Oui"}));
}

// A name that needs two lines grows its box and its band on the sheets and on the list: each box
// holds all its lines, and nothing else is printed over it.
TEST_F(EtatsTest, ANameOfTwoLinesIsPrintedWholeAndNothingOverIt) {
  DonnerLeNomLong();
  Selectionner("073ASTERS0001");
  std::vector<TAction* TfrmMainForm::*> Actions = {&TfrmMainForm::actListedesZHactives};
  for (const TFiche& F : kFiches) Actions.push_back(F.Action);
  for (TAction* TfrmMainForm::*Action : Actions) {
    SCOPED_TRACE((frmMainForm->*Action)->Name());
    TzrEMFPages* Pages = Executer(frmMainForm->*Action);
    ASSERT_NE(Pages, nullptr);
    int Vus = 0;
    int SurDeuxLignes = 0;
    for (int p = 0; p < Pages->Count(); ++p) {
      std::vector<TObjetImprime> Objets = ObjetsDeLaPage(Pages, p);
      for (const TObjetImprime& Nom : Objets) {
        String Texte = Nom.Text;
        std::replace(Texte.begin(), Texte.end(), '|', ' ');
        if (Texte.find(kNomLong) == String::npos) continue;
        ++Vus;
        if (Nom.LinesShown.size() >= 2) ++SurDeuxLignes;
        EXPECT_GE(Nom.Height, Nom.TextHeight) << Nom.Name << " holds its " << Nom.LinesShown.size() << " lines";
        for (const TObjetImprime& Autre : Objets)
          if (&Autre != &Nom && SeChevauchent(Nom, Autre)) ADD_FAILURE() << Autre.Name << " printed over " << Nom.Name;
      }
    }
    EXPECT_GE(Vus, 1);
    EXPECT_GE(SurDeuxLignes, 1) << "the name takes two lines somewhere";
  }
}

TEST_F(EtatsTest, TheBibliographyPrintsTheYearAloneAndNothingWhenItIsUnknown) {
  const struct {
    const char* Annee;
    const char* Imprime;
  } Cas[] = {{"35796", "1998"}, {"NULL", ""}};
  Selectionner("073ASTERS0001");
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Annee);
    AppTest::OpenModuleDatabase()->ExecuteScript(String("update T_REF_BIBLIO set REF_ANNEE = ") + C.Annee);
    TzrEMFPages* Pages = Executer(frmMainForm->actFichedtaill);
    ASSERT_NE(Pages, nullptr);
    bool Vue = false;
    for (int p = 0; p < Pages->Count(); ++p) {
      std::vector<TObjetImprime> Objets = ObjetsDeLaPage(Pages, p);
      if (std::none_of(Objets.begin(), Objets.end(), [](const TObjetImprime& O) { return O.Text == "Les marais du Bourget"; }))
        continue;
      Vue = true;
      EXPECT_EQ(ADroiteDe(Objets, "Les marais du Bourget"), C.Imprime);
    }
    EXPECT_TRUE(Vue) << "the reference is printed";
  }
}

TEST_F(EtatsTest, TheSheetsPrintTheConnectionPictureOfTheRecordsCode) {
  EcrireSchemaDeConnexion("1");
  TScopeGuard Effacer([] { DeleteFile(CheminBase + "connexion1.bmp"); });
  auto Images = [](TzrEMFPages* Pages) {
    std::vector<std::pair<int, int>> Tailles;
    for (int p = 0; p < Pages->Count(); ++p)
      for (const TObjetImprime& O : ObjetsDeLaPage(Pages, p))
        if (O.PictureWidth > 0) Tailles.push_back({O.PictureWidth, O.PictureHeight});
    return Tailles;
  };
  Selectionner("073ASTERS0001");
  for (const TFiche& F : kFiches) {
    SCOPED_TRACE(F.Nom);
    TzrEMFPages* Pages = Executer(frmMainForm->*F.Action);
    ASSERT_NE(Pages, nullptr);
    EXPECT_EQ(Images(Pages), (std::vector<std::pair<int, int>>{{48, 30}})) << "the picture of the code 1, once";
  }
  // A code whose picture is not there prints none.
  AppTest::OpenModuleDatabase()->ExecuteScript("update T_ZONE_HUMIDE set ZH_CONNEXION = '2' where ZH_CODE = '073ASTERS0001'");
  TzrEMFPages* Pages = Executer(frmMainForm->actFichedtaill);
  ASSERT_NE(Pages, nullptr);
  EXPECT_TRUE(Images(Pages).empty());
}

TEST_F(EtatsTest, ASheetAsksBeforeDroppingPendingEditsAndNoKeepsThem) {
  Modifier("073ASTERS0002");
  dmVelbor->qDetailZoneHumide->FieldByName("ZH_NOM")->SetAsString("Nom à moitié saisi"_a);
  const std::size_t Avant = Apercus().size();

  Modal.Push(IDNO);
  frmMainForm->actFichesignaltique->Execute();
  PumpPending();
  ASSERT_EQ(Modal.Asked.size(), 1u);
  EXPECT_EQ(Modal.Asked[0].Text, MsgPerteSaisie);
  EXPECT_EQ(Modal.Asked[0].Caption, "Attention");
  EXPECT_TRUE(EnEdition()) << "\"Non\" keeps the record in edit mode";
  EXPECT_EQ(dmVelbor->qDetailZoneHumide->FieldByName("ZH_NOM")->AsString(), "Nom à moitié saisi"_a);
  EXPECT_EQ(Apercus().size(), Avant) << "and prints nothing";
  VerifierRemisEnEtat();

  Modal.Push(IDYES);
  TzrEMFPages* Pages = Executer(frmMainForm->actFichesignaltique);
  ASSERT_EQ(Modal.Asked.size(), 2u);
  EXPECT_FALSE(EnEdition());
  EXPECT_NE(dmVelbor->qDetailZoneHumide->State(), dsEdit);
  EXPECT_EQ(AppTest::ReadNumber("select count(*) from T_ZONE_HUMIDE where ZH_NOM = 'Nom à moitié saisi'"_a), 0);
  ASSERT_NE(Pages, nullptr);
  EXPECT_GE(Pages->Count(), 1);
  // Without edits nothing is asked.
  EXPECT_NE(Executer(frmMainForm->actFichedesynthse1), nullptr);
  EXPECT_EQ(Modal.Asked.size(), 2u);
}

// --- Failures ----------------------------------------------------------------------------------

TEST_F(EtatsTest, AMissingTemplateIsNamedAndNothingIsLeftBehind) {
  const struct {
    const char* Fichier;
    TAction* TfrmMainForm::*Action;
    const char* Titre;
  } Cas[] = {{"ListeActive.zrf", &TfrmMainForm::actListedesZHactives, "Liste des fiches actives"},
             {"ENTETE_detaillee.zrf", &TfrmMainForm::actFichedtaill, "Fiche détaillée"_a}};
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Fichier);
    ASSERT_TRUE(DeleteFile(CheminBase + C.Fichier));
    Modal.Push(IDOK);
    const std::size_t Avant = Apercus().size();
    (frmMainForm->*C.Action)->Execute();
    PumpPending();
    ASSERT_EQ(Modal.Asked.size(), 1u);
    EXPECT_EQ(Modal.Asked[0].Caption, "Erreur");
    EXPECT_NE(Modal.Asked[0].Text.find(C.Titre), String::npos) << Modal.Asked[0].Text;
    EXPECT_NE(Modal.Asked[0].Text.find(CheminBase + C.Fichier), String::npos) << Modal.Asked[0].Text;
    EXPECT_EQ(Apercus().size(), Avant);
    EXPECT_FALSE(frmMainForm->qListeActive->Active()) << "the list query is not left open";
    VerifierRemisEnEtat();
    Modal.Asked.clear();
  }
}

TEST_F(EtatsTest, ATemplateNamingAnUnknownFieldPutsThePreparationWindowBack) {
  // A template whose data band reads a link that does not exist: the engine reports the error.
  TzrReport* Report = frmMainForm->zrReportListeActive;
  ASSERT_EQ(AppTest::BreakActiveListTemplate(Report), "");
  bool Leve = false;
  try {
    frmMainForm->actListedesZHactives->Execute();
  } catch (const Exception&) {
    Leve = true;
  }
  PumpPending();
  // The engine reports the error in its message box (or raises it): either way the window it
  // was built behind and the cursor are put back.
  const bool Signale = !Modal.Unexpected.empty() && Modal.Unexpected[0].Caption == "Erreur";
  EXPECT_TRUE(Leve || Signale);
  Modal.Unexpected.clear();
  EXPECT_TRUE(FormExiste(frmPreparationEtat)) << "the preparation window was made for the build";
  VerifierRemisEnEtat();
}

// --- RTF export ---------------------------------------------------------------------------------

TEST_F(EtatsTest, TheDetailedSheetExportedToRtfReadsBackInTheRichEdit) {
  Selectionner("073ASTERS0001");
  ASSERT_NE(Executer(frmMainForm->actFichedtaill), nullptr);
  const String Cible = AppTest::ProgramFolder() + "fiche.rtf";
  AppTest::WriteFileText(Cible, "ancien contenu");
  TModalAnswer Reponse;
  Reponse.Result = 1;
  Reponse.Value = Cible;
  Modal.Push(Reponse);
  frmMainForm->actEnregistrerSous->Execute();
  ASSERT_EQ(Modal.Asked.size(), 1u);
  EXPECT_EQ(Modal.Asked[0].Fields["Filter"], "format RTF|*.rtf|format CSV|*.csv");
  String Rtf = AppTest::ReadFileText(Cible);
  ASSERT_EQ(Rtf.compare(0, 5, "{\\rtf"), 0) << Rtf.substr(0, 40);
  // The export writes "<target>.~xxxxxx" beside the target and renames it over the target.
  for (const String& Nom : OsPort::ListFolder(AppTest::ProgramFolder(), "fiche.rtf.~*")) ADD_FAILURE() << "left behind: " << Nom;

  auto* Riche = new TRichEdit(frmMainForm);
  Riche->SetParent(frmMainForm);
  // One line per paragraph: the control does not wrap them.
  Riche->SetWordWrap(false);
  Riche->SetBounds(0, 0, 1500, 300);
  Riche->Lines()->LoadFromFile(Cible);
  String Texte = Riche->Lines()->Text();
  for (const char* Attendu : {"Fiche détaillée"_a, "Marais de l'Étang Noir"_a, "Chambéry"_a, "Fauche tardive", "Lefèvre"_a})
    EXPECT_NE(Texte.find(Attendu), String::npos) << Attendu;
  delete Riche;
  DeleteFile(Cible);
}

TEST_F(EtatsTest, AFailedRtfExportLeavesNeitherATemporaryFileNorTheHourglass) {
  Selectionner("073ASTERS0001");
  ASSERT_NE(Executer(frmMainForm->actFichedtaill), nullptr);
  const String Dossier = AppTest::ProgramFolder() + "export-rtf";
  ForceDirectories(Dossier);
  // A name that is a folder: the pages are written, then the replacement fails. A folder that does
  // not exist: nothing can be written.
  ForceDirectories(Dossier + "\\dossier.rtf");
  const struct {
    const char* Nom;
    const char* Cible;
  } Cas[] = {{"target is a folder", "\\dossier.rtf"}, {"missing folder", "\\absent\\fiche.rtf"}};
  // The look-up below sees such a file when one is there.
  AppTest::WriteFileText(Dossier + "\\autre.rtf.~0a1b2c", "reste");
  ASSERT_EQ(OsPort::ListFolder(Dossier, "*.~*").size(), 1u);
  DeleteFile(Dossier + "\\autre.rtf.~0a1b2c");
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    TModalAnswer Reponse;
    Reponse.Result = 1;
    Reponse.Value = Dossier + C.Cible;
    Modal.Push(Reponse);
    bool Echec = false;
    try {
      frmMainForm->actEnregistrerSous->Execute();
    } catch (const Exception&) {
      Echec = true;
    }
    EXPECT_TRUE(Echec) << "the failure reaches the operator";
    EXPECT_EQ(Screen->Cursor(), crDefault);
    // The export's temporary file is "<target>.~xxxxxx".
    EXPECT_TRUE(OsPort::ListFolder(Dossier, "*.~*").empty()) << "no temporary file left";
  }
  EXPECT_TRUE(DirectoryExists(Dossier + "\\dossier.rtf")) << "the target is left as it was";
  RemoveDir(Dossier + "\\dossier.rtf");
  RemoveDir(Dossier);
}

TEST_F(EtatsTest, OnlyAnRtfNameIsExportedWhateverItsCase) {
  const struct {
    const char* Nom;
    bool Exporte;
  } Cas[] = {{"fiche.RTF", true}, {"fiche2.rtf", true}, {"fiche.doc", false}, {"fiche.csv", false}};
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    const String Cible = AppTest::ProgramFolder() + C.Nom;
    DeleteFile(Cible);
    TModalAnswer Reponse;
    Reponse.Result = 1;
    Reponse.Value = Cible;
    Modal.Push(Reponse);
    frmMainForm->actEnregistrerSous->Execute();
    EXPECT_EQ(FileExists(Cible), C.Exporte);
    DeleteFile(Cible);
  }
  // Cancelled: nothing.
  Modal.Push(0);
  frmMainForm->actEnregistrerSous->Execute();
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

// --- Printing and the preview ---------------------------------------------------------------------

TEST_F(EtatsTest, AListAndASheetPrintedOnThePdfPrinterReadBack) {
  if (Printer()->Printers()->IndexOf("PDF") < 0) GTEST_SKIP() << "no printer named PDF: scripts/printer-env.sh installs it";
  Printer()->SetPrinterIndex(Printer()->Printers()->IndexOf("PDF"));
  const struct {
    TAction* TfrmMainForm::*Action;
    TzrReport* TfrmMainForm::*Report;
    std::vector<const char*> Attendus;
  } Cas[] = {{&TfrmMainForm::actListedesZHactives, &TfrmMainForm::zrReportListeActive,
              {"Liste des fiches actives", "073ASTERS0002", "Marais de l'Étang Noir"_a, "Nombre de fiches : 2"}},
             {&TfrmMainForm::actFichesignaltique, &TfrmMainForm::zrReportEnteteSignaletique,
              {"Fiche signalétique"_a, "Tourbière du Col"_a, "Chambéry"_a}}};
  Selectionner("073ASTERS0002");
  for (const auto& C : Cas) {
    ASSERT_NE(Executer(frmMainForm->*C.Action), nullptr);
    std::string Pdf = ImprimerEnPdf(frmMainForm->*C.Report);
    ASSERT_FALSE(Pdf.empty());
    std::string Texte = PdfText(Pdf);
    for (const char* Attendu : C.Attendus) EXPECT_NE(Texte.find(AnsiToUtf8(Attendu)), std::string::npos) << Attendu << "\n" << Texte;
    std::remove(Pdf.c_str());
  }
}

// The lines of a PDF's text, blanks runs made one blank. The printer driver's hyphen reads back as
// a soft hyphen: it is read as the hyphen it is.
std::vector<std::string> LignesDuPdf(std::string Texte) {
  for (std::size_t at; (at = Texte.find("\xC2\xAD")) != std::string::npos;) Texte.replace(at, 2, "-");
  std::vector<std::string> Lignes(1);
  for (char c : Texte) {
    if (c == '\n' || c == '\f') {
      Lignes.emplace_back();
    } else if (c != ' ' || (!Lignes.back().empty() && Lignes.back().back() != ' ')) {
      Lignes.back() += c;
    }
  }
  for (std::string& L : Lignes)
    while (!L.empty() && L.back() == ' ') L.pop_back();
  return Lignes;
}

// Whether a line holds A and the next line B.
bool SurDeuxLignesDuPdf(const std::vector<std::string>& Lignes, const std::string& A, const std::string& B) {
  for (std::size_t i = 0; i + 1 < Lignes.size(); ++i)
    if (Lignes[i].find(A) != std::string::npos && Lignes[i + 1].find(B) != std::string::npos) return true;
  return false;
}

// The three sheets of a rich record on paper: every coded value with its label, the title on its
// two lines, the year of the bibliography, the connection picture, and the fonts of the sheet
// embedded in the PDF, upright, bold and italic.
TEST_F(EtatsTest, TheSheetsOfARichRecordReadBackFromThePdfPrinter) {
  if (Printer()->Printers()->IndexOf("PDF") < 0) GTEST_SKIP() << "no printer named PDF: scripts/printer-env.sh installs it";
  Printer()->SetPrinterIndex(Printer()->Printers()->IndexOf("PDF"));
  DonnerLeNomLong();
  EcrireSchemaDeConnexion("1");
  TScopeGuard Effacer([] { DeleteFile(CheminBase + "connexion1.bmp"); });
  Selectionner("073ASTERS0001");
  for (const TFiche& F : kFiches) {
    SCOPED_TRACE(F.Nom);
    TzrEMFPages* Pages = Executer(frmMainForm->*F.Action);
    ASSERT_NE(Pages, nullptr);
    // The title's lines as the preview lays them out: the code and the name take two.
    std::vector<String> Titre;
    for (const TObjetImprime& O : ObjetsDeLaPage(Pages, 0))
      if (O.Name == "Zone") Titre = O.LinesShown;
    ASSERT_EQ(Titre.size(), 2u) << "the title takes two lines";
    std::string Pdf = ImprimerEnPdf(frmMainForm->*F.Report);
    ASSERT_FALSE(Pdf.empty());
    TScopeGuard EffacerPdf([Pdf] { std::remove(Pdf.c_str()); });
    const std::string Texte = PdfText(Pdf);
    const std::vector<std::string> Lignes = LignesDuPdf(Texte);
    auto Ligne = [&](const String& Libelle, const String& Valeur) {
      // A long value wraps: its first words are on the label's line.
      String Debut = Valeur.size() <= 24 ? Valeur : Valeur.substr(0, Valeur.rfind(' ', 24));
      std::string Attendu = AnsiToUtf8(Libelle + " " + Debut);
      return std::any_of(Lignes.begin(), Lignes.end(), [&](const std::string& L) { return L.find(Attendu) != std::string::npos; });
    };
    for (const TLibelle& L : kIdentite) EXPECT_TRUE(Ligne(L.Libelle, L.Valeur)) << L.Libelle << "\n" << Texte;
    if (F.Hydrologie) {
      for (const TLibelle& L : kHydrologie) EXPECT_TRUE(Ligne(L.Libelle, L.Valeur)) << L.Libelle << "\n" << Texte;
    }
    EXPECT_TRUE(SurDeuxLignesDuPdf(Lignes, AnsiToUtf8(Titre[0]), AnsiToUtf8(Titre[1]))) << Texte;
    EXPECT_TRUE(Ligne("Nom :", kNomLong)) << Texte;
    if (F.Biblio) {
      EXPECT_TRUE(Ligne("Les marais du Bourget", "1998")) << Texte;
      EXPECT_EQ(Texte.find("01/01/1998"), std::string::npos);
    }
    // The picture of the connection, at its own size, on the first page.
    std::string Images = HostCommand("pdfimages -list '" + Pdf + "'");
    EXPECT_TRUE(std::regex_search(Images, std::regex("\\n +1 +[0-9]+ +image +48 +30 "))) << Images;
    // The sheet's faces: one family, upright, bold and italic, every one embedded.
    std::string Polices = HostCommand("pdffonts '" + Pdf + "'");
    std::set<std::string> Familles;
    std::set<std::string> Styles;
    const std::regex LigneDePolice("\\n(\\S+) +.* (yes|no) +(yes|no) +(yes|no) +[0-9]+ +[0-9]+");
    for (auto it = std::sregex_iterator(Polices.begin(), Polices.end(), LigneDePolice); it != std::sregex_iterator(); ++it) {
      std::string Nom = (*it)[1];
      Nom = Nom.substr(Nom.find('+') + 1);  // the subset's tag
      std::size_t Tiret = Nom.find('-');
      Familles.insert(Nom.substr(0, Tiret));
      Styles.insert(Tiret == std::string::npos ? std::string() : Nom.substr(Tiret + 1));
      EXPECT_EQ((*it)[2], "yes") << Nom << " embedded\n" << Polices;
    }
    EXPECT_EQ(Familles.size(), 1u) << Polices;
    EXPECT_EQ(Styles, (std::set<std::string>{"", "Bold", "Italic"})) << Polices;
  }
}

// Over the record window, maximised as it opens, a dictionary and the previews open maximised too
// (the dictionary's window and the preview are made in the normal state), each preview captioned
// with its report; closing each brings the one behind back maximised.
TEST_F(EtatsTest, OverTheMaximisedRecordWindowADictionaryAndThePreviewsOpenMaximised) {
  RegisterDictionnaires();
  frmMainForm->SetWindowState(wsMaximized);
  ASSERT_TRUE(Painted(frmMainForm));
  TfrmZoneHumide* Fiche = this->Fiche();
  ASSERT_TRUE(IsZoomed(Fiche->Handle()));
  auto Agrandie = [](TCustomForm* Fenetre) {
    return IsZoomed(Fenetre->Handle()) && Fenetre->WindowState() == wsMaximized &&
           frmMainForm->ActiveMDIChild() == Fenetre;
  };
  TAction* Commune = frmMainForm->ActionDictionnaire("actCommune");
  ASSERT_NE(Commune, nullptr);
  ASSERT_TRUE(Commune->Execute());
  TCustomForm* Dictionnaire = frmMainForm->FenetreCommande("TfrmCommune");
  ASSERT_NE(Dictionnaire, nullptr);
  ASSERT_TRUE(Painted(Dictionnaire));
  EXPECT_TRUE(Agrandie(Dictionnaire));
  // The maximised frame reaches past the screen's edges: the screen is what shows.
  auto Ecran = [](const char* Nom) {
    HDC Ecran = GetDC(nullptr);
    SaveScreenshotOf(Ecran, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), Nom);
    ReleaseDC(nullptr, Ecran);
  };
  Ecran("fiche-dictionnaire");

  Selectionner("073ASTERS0001");
  const struct {
    TAction* Action;
    const char* Caption;
  } Cas[] = {
      {frmMainForm->actListedesZHactives, "Prévisualiser - Liste des fiches actives"_a},
      {frmMainForm->actListedesZHgeles, "Prévisualiser - Liste des fiches gelées"_a},
      {frmMainForm->actFichesignaltique, "Prévisualiser - Fiche signalétique"_a},
      {frmMainForm->actFichedtaill, "Prévisualiser - Fiche détaillée"_a},
      {frmMainForm->actFichedesynthse1, "Prévisualiser - Fiche de synthèse"_a},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Caption);
    TzrPreviewForm* Apercu = ExecuterApercu(C.Action);
    ASSERT_NE(Apercu, nullptr);
    ASSERT_TRUE(Painted(Apercu));
    EXPECT_EQ(Apercu->Caption(), C.Caption);
    EXPECT_TRUE(Agrandie(Apercu));
    if (C.Action == frmMainForm->actListedesZHactives) Ecran("fiche-dictionnaire-apercu");
    Apercu->Close();
    ASSERT_TRUE(WaitFor("the preview freed", [&] { return Apercus().empty(); }));
    EXPECT_TRUE(Agrandie(Dictionnaire)) << "the dictionary behind it";
  }
  Dictionnaire->Close();
  ASSERT_TRUE(WaitFor("the dictionary freed", [&] { return frmMainForm->FenetreCommande("TfrmCommune") == nullptr; }));
  EXPECT_TRUE(Agrandie(Fiche)) << "the record window behind them";
}

// The pixels of a window's client area (its children drawn in it), as they are on screen, the
// caret left out.
std::vector<COLORREF> PixelsOf(HWND Fenetre) {
  RECT r;
  GetClientRect(Fenetre, &r);
  HideCaret(nullptr);
  HDC dc = GetDC(Fenetre);
  std::vector<COLORREF> Pixels;
  for (int y = 0; y < r.bottom; y += 2) {
    for (int x = 0; x < r.right; x += 2) Pixels.push_back(GetPixel(dc, x, y));
  }
  ReleaseDC(Fenetre, dc);
  ShowCaret(nullptr);
  return Pixels;
}

// A preview opened straight over the record window, maximised as it opens, is made maximised: the
// client restores the record window while it makes the preview (nothing of the record window shows
// meanwhile, and it keeps the layout of its maximised size), and maximises it again once the
// preview closes, where it shows as a fresh paint draws it.
TEST_F(EtatsTest, APreviewOpenedOverTheMaximisedRecordWindowOpensMaximisedAndGivesItBack) {
  TfrmZoneHumide* Fiche = this->Fiche();
  ASSERT_TRUE(IsZoomed(Fiche->Handle()));
  ASSERT_TRUE(Painted(frmMainForm));
  TControl* Liste = Fiche->OxDBGrid1;
  const TRect ListeAvant = Liste->BoundsRect();
  TzrPreviewForm* Apercu = ExecuterApercu(frmMainForm->actListedesZHactives);
  ASSERT_NE(Apercu, nullptr);
  ASSERT_TRUE(Painted(Apercu));
  EXPECT_TRUE(IsZoomed(Apercu->Handle()));
  EXPECT_EQ(frmMainForm->ActiveMDIChild(), Apercu);
  EXPECT_EQ(Liste->BoundsRect(), ListeAvant) << "the record window was laid out again under the preview";
  Apercu->Close();
  ASSERT_TRUE(WaitFor("the preview freed", [&] { return Apercus().empty(); }));
  EXPECT_TRUE(IsZoomed(Fiche->Handle()));
  EXPECT_EQ(frmMainForm->ActiveMDIChild(), Fiche);
  EXPECT_EQ(Liste->BoundsRect(), ListeAvant);
  ASSERT_TRUE(Painted(frmMainForm));
  PumpPending();
  const std::vector<COLORREF> Montre = PixelsOf(Fiche->Handle());
  RedrawWindow(Fiche->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  ASSERT_TRUE(Painted(frmMainForm));
  PumpPending();
  EXPECT_EQ(Montre, PixelsOf(Fiche->Handle())) << "the record window does not show as a fresh paint draws it";
}

// The drawing messages sent to the record window and its controls while a hook counts them, and
// while a maximised child not shown yet (one being made) lies on top of the MDI client.
class TDessinsDeLaFiche {
 public:
  explicit TDessinsDeLaFiche(HWND Fiche) : FHook(SetWindowsHookExA(WH_CALLWNDPROC, Appel, nullptr, GetCurrentThreadId())) {
    Fenetre = Fiche;
    Count = 0;
  }
  ~TDessinsDeLaFiche() { UnhookWindowsHookEx(FHook); }
  TDessinsDeLaFiche(const TDessinsDeLaFiche&) = delete;
  TDessinsDeLaFiche& operator=(const TDessinsDeLaFiche&) = delete;
  bool Accroche() const { return FHook != nullptr; }
  static int Count;

 private:
  static LRESULT CALLBACK Appel(int Code, WPARAM WParam, LPARAM LParam) {
    const auto* Message = reinterpret_cast<const CWPSTRUCT*>(LParam);
    if (Code == HC_ACTION && (Message->message == WM_NCPAINT || Message->message == WM_ERASEBKGND) &&
        (Message->hwnd == Fenetre || IsChild(Fenetre, Message->hwnd))) {
      HWND Dessus = GetWindow(GetParent(Fenetre), GW_CHILD);
      if (Dessus != Fenetre && IsZoomed(Dessus) && !IsWindowVisible(Dessus)) ++Count;
    }
    return CallNextHookEx(nullptr, Code, WParam, LParam);
  }
  static HWND Fenetre;
  HHOOK FHook;
};
int TDessinsDeLaFiche::Count = 0;
HWND TDessinsDeLaFiche::Fenetre = nullptr;

// Over the record window maximised in the maximised main window (as the program starts), a preview
// is made maximised: the client restores the record window meanwhile, which draws nothing of its
// frame or controls then (the preview covers it all). The list's and the sheet's previews, each
// opened and closed in turn, show as a fresh paint draws them, and the record window behind shows
// so again once each one closes.
TEST_F(EtatsTest, TheRecordWindowUnderAPreviewBeingMadeDrawsNothingAndShowsWholeAfterwards) {
  frmMainForm->SetWindowState(wsMaximized);
  TfrmZoneHumide* Fiche = this->Fiche();
  ASSERT_TRUE(IsZoomed(Fiche->Handle()));
  ASSERT_TRUE(Painted(frmMainForm));
  Selectionner("073ASTERS0001");
  // A fresh paint of the whole window and its controls, then its pixels.
  auto Redessine = [](HWND Fenetre) {
    RedrawWindow(Fenetre, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    EXPECT_TRUE(WaitFor("the window painted again", [&] {
      PumpPending();
      return !GetUpdateRect(Fenetre, nullptr, FALSE);
    }));
    return PixelsOf(Fenetre);
  };
  const struct {
    TAction* Action;
    const char* Caption;
    const char* Capture;
  } Cas[] = {
      {frmMainForm->actListedesZHactives, "Prévisualiser - Liste des fiches actives"_a, "apercu-liste-agrandi"},
      {frmMainForm->actFichedtaill, "Prévisualiser - Fiche détaillée"_a, "apercu-fiche-agrandi"},
      {frmMainForm->actListedesZHactives, "Prévisualiser - Liste des fiches actives"_a, nullptr},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Caption);
    TzrPreviewForm* Apercu = nullptr;
    {
      TDessinsDeLaFiche Dessins(Fiche->Handle());
      ASSERT_TRUE(Dessins.Accroche());
      Apercu = ExecuterApercu(C.Action);
      ASSERT_NE(Apercu, nullptr);
      ASSERT_TRUE(Painted(Apercu));
      EXPECT_EQ(TDessinsDeLaFiche::Count, 0) << "the record window drew under the preview being made";
    }
    EXPECT_TRUE(IsZoomed(Apercu->Handle()));
    EXPECT_FALSE(IsZoomed(Fiche->Handle())) << "the client restores the record window under a maximised child";
    EXPECT_EQ(Apercu->Caption(), C.Caption);
    EXPECT_EQ(frmMainForm->ActiveMDIChild(), Apercu);
    EXPECT_EQ(Apercu->Label1->Caption(), "Page 1/" + IntToStr(Apercu->Pages()->Count()));
    PumpPending();
    const std::vector<COLORREF> Montre = PixelsOf(Apercu->Handle());
    EXPECT_EQ(Montre, Redessine(Apercu->Handle())) << "the preview does not show as a fresh paint draws it";
    if (C.Capture != nullptr) {
      HDC Ecran = GetDC(nullptr);
      SaveScreenshotOf(Ecran, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), C.Capture);
      ReleaseDC(nullptr, Ecran);
    }
    Apercu->Close();
    ASSERT_TRUE(WaitFor("the preview freed", [&] { return Apercus().empty(); }));
    EXPECT_TRUE(IsZoomed(Fiche->Handle()));
    EXPECT_EQ(frmMainForm->ActiveMDIChild(), Fiche);
    ASSERT_TRUE(Painted(frmMainForm));
    PumpPending();
    const std::vector<COLORREF> Fond = PixelsOf(Fiche->Handle());
    EXPECT_EQ(Fond, Redessine(Fiche->Handle())) << "the record window does not show as a fresh paint draws it";
  }
}

TEST_F(EtatsTest, ThePreviewOfTheDetailedSheetIsKeptForAPersonToLookAt) {
  frmMainForm->SetWindowState(wsNormal);
  frmMainForm->SetBounds(0, 0, 1000, 740);
  ASSERT_TRUE(WaitFor("the main window at its size", [] { return !IsIconic(frmMainForm->Handle()); }));
  // A name on two lines and a connection picture, as a full record has them.
  DonnerLeNomLong();
  EcrireSchemaDeConnexion("1");
  TScopeGuard Effacer([] { DeleteFile(CheminBase + "connexion1.bmp"); });
  Selectionner("073ASTERS0001");
  TzrPreviewForm* Apercu = ExecuterApercu(frmMainForm->actFichedtaill);
  ASSERT_NE(Apercu, nullptr);
  ASSERT_TRUE(IsZoomed(Apercu->Handle()));
  ASSERT_TRUE(Painted(Apercu));
  HDC Ecran = GetDC(nullptr);
  RECT Zone;
  GetWindowRect(frmMainForm->Handle(), &Zone);
  SaveScreenshotOf(Ecran, Zone.left, Zone.top, Zone.right - Zone.left, Zone.bottom - Zone.top, "apercu-fiche-detaillee");
  // The sections of the details, on the second page.
  Apercu->GoToPage(2);
  ASSERT_TRUE(Painted(Apercu));
  SaveScreenshotOf(Ecran, Zone.left, Zone.top, Zone.right - Zone.left, Zone.bottom - Zone.top, "apercu-fiche-detaillee-page2");
  // The measures of water quality with their box, on the third.
  Apercu->GoToPage(3);
  ASSERT_TRUE(Painted(Apercu));
  SaveScreenshotOf(Ecran, Zone.left, Zone.top, Zone.right - Zone.left, Zone.bottom - Zone.top, "apercu-fiche-detaillee-page3");
  ReleaseDC(nullptr, Ecran);
  Apercu = ExecuterApercu(frmMainForm->actListedesZHactives);
  ASSERT_NE(Apercu, nullptr);
  ASSERT_TRUE(IsZoomed(Apercu->Handle()));
  ASSERT_TRUE(Painted(Apercu));
  Ecran = GetDC(nullptr);
  SaveScreenshotOf(Ecran, Zone.left, Zone.top, Zone.right - Zone.left, Zone.bottom - Zone.top, "apercu-liste-actives");
  ReleaseDC(nullptr, Ecran);
}

}  // namespace

namespace {

// Where an object of that name first prints: its page (-1 when nowhere) and its box.
struct TOuImprime {
  int Page = -1;
  TObjetImprime Objet;
};
TOuImprime PremierImprime(TzrEMFPages* Pages, const String& Nom) {
  for (int p = 0; p < Pages->Count(); ++p)
    for (const TObjetImprime& O : ObjetsDeLaPage(Pages, p))
      if (O.Name == Nom) return {p, O};
  return {};
}

// The room a page leaves between its lowest object above the footer and the footer's band.
int PlaceLaissee(TzrEMFPages* Pages, int Page) {
  std::vector<TObjetImprime> Objets = ObjetsDeLaPage(Pages, Page);
  int Pied = 0, Bas = 0;
  for (const TObjetImprime& O : Objets)
    if (O.Name == "Page") Pied = O.Top - 2;  // the footer band's top: its memo lies 2 below it
  for (const TObjetImprime& O : Objets)
    if (O.Name != "Page" && O.Bottom() <= Pied) Bas = std::max(Bas, O.Bottom());
  return Pied - Bas;
}

}  // namespace

// A section's heading (40 pixels: its title and its column titles) is never left alone at the foot
// of a page: rows of financial instruments push the "Orientations" heading down until it would fit
// above the footer and its first row would not; it then starts the next page, with its row.
TEST_F(EtatsTest, ASectionHeadingStartsTheNextPageRatherThanEndOneAlone) {
  AppTest::OpenModuleDatabase()->ExecuteScript(
      "insert into T_ORIENT_ZH (ZH_CODE, ORZ_RANG, ORZ_RECOM, ORZ_MODAL) values "
      "('073ASTERS0001', 1, 'Restaurer les prairies inondables', 'Convention')");
  Selectionner("073ASTERS0001");
  TzrEMFPages* Pages = Executer(frmMainForm->actFichedtaill);
  ASSERT_NE(Pages, nullptr);
  TOuImprime Titre = PremierImprime(Pages, "Section286");
  ASSERT_GE(Titre.Page, 0) << "the Orientations heading";
  std::vector<TObjetImprime> Objets = ObjetsDeLaPage(Pages, Titre.Page);
  auto Pied = std::find_if(Objets.begin(), Objets.end(), [](const TObjetImprime& O) { return O.Name == "Page"; });
  ASSERT_NE(Pied, Objets.end());
  // The room under the heading's band (its title lies 4 below the band's top), down to the footer.
  const int Place = (Pied->Top - 2) - (Titre.Objet.Top - 4);
  // Rows of 16 pixels, added above the heading, leave it between 40 and 55 pixels.
  const int Lignes = std::max(0, (Place - 55 + 15) / 16);
  std::string Sql;
  for (int i = 0; i < Lignes; ++i)
    Sql += "insert into T_INST_CF_ZH (ZH_CODE, ICF_CODE, ICZ_DUREE) values ('073ASTERS0001', '" +
           std::string{char('Q' + i / 26), char('A' + i % 26)} + "', '5 ans');\n";
  if (!Sql.empty()) AppTest::OpenModuleDatabase()->ExecuteScript(Sql);
  Selectionner("073ASTERS0001");
  Pages = Executer(frmMainForm->actFichedtaill);
  ASSERT_NE(Pages, nullptr);
  Titre = PremierImprime(Pages, "Section286");
  TOuImprime Rang = PremierImprime(Pages, "Colonne287");
  TOuImprime Ligne = PremierImprime(Pages, "Cellule292");
  EXPECT_EQ(Rang.Page, Titre.Page) << "the column titles go with the heading";
  EXPECT_EQ(Ligne.Page, Titre.Page) << "the first row goes with its heading";
  EXPECT_GT(Ligne.Objet.Top, Titre.Objet.Top);
  // The case: the page before had room for the heading alone, not for its first row as well.
  ASSERT_GT(Titre.Page, 0);
  const int Restait = PlaceLaissee(Pages, Titre.Page - 1);
  EXPECT_GE(Restait, 40) << "the rows added did not bring the heading to the foot of a page";
  EXPECT_LT(Restait, 56) << "the rows added did not bring the heading to the foot of a page";
}
