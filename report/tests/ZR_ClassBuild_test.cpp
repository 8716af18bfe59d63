// Tests of the page build and band loop over a fixture query: master and detail data, group
// headers and footers, titles, page headers and footers, summaries and aggregates, page breaks,
// two passes for the page count, empty data, repeated reports, scripts and build errors; checked on
// the objects, positions and texts of the prepared pages.
#include <gtest/gtest.h>

#include "ZrReportFixture.h"

namespace {

// A list of the fixture's wetlands grouped by region with their species.
class ZrBandLoop : public ZrReportTest {
 protected:
  void SetUp() override {
    ZrReportTest::SetUp();
    Page = AddPage();
    TzrBandView* title = AddBand(Page, btReportTitle, 20, 30);
    AddMemo(Page, "Title", 20, 20, 300, 20, "Inventaire");
    Header = AddBand(Page, btPageHeader, 60, 20);
    Header->Flags |= zrbfOnFirstPage;
    AddMemo(Page, "Header", 20, 60, 300, 18, "Liste des zones");
    Group = AddBand(Page, btGroupHeader, 90, 20, "[qZones.\"REGION\"]");
    AddMemo(Page, "GroupHead", 20, 90, 300, 18, "Région : [qZones.\"REGION\"]"_a);
    Master = AddBand(Page, btMasterDataKind, 120, 20, "zrZones", "MasterData1");
    AddMemo(Page, "Zone", 40, 120, 400, 18, "[qZones.\"CODE\"] [qZones.\"NOM\"]");
    Detail = AddBand(Page, btDetailDataKind, 150, 16, "zrEspeces");
    AddMemo(Page, "Espece", 60, 150, 300, 16, "[qEspeces.\"ESPECE\"]");
    AddBand(Page, btGroupFooter, 180, 20);
    AddMemo(Page, "GroupFoot", 20, 180, 300, 18, "Surface : [SUM([qZones.\"SURFACE\"])]");
    AddBand(Page, btReportSummary, 210, 20);
    AddMemo(Page, "Total", 20, 210, 300, 18, "Total : [SUM([qZones.\"SURFACE\"])] ha");
    Footer = AddBand(Page, btPageFooter, 1000, 20);
    AddMemo(Page, "Foot", 20, 1000, 300, 18, "Page [PAGE#] / [TOTALPAGES]");
    (void)title;
  }

  TzrPage* Page = nullptr;
  TzrBandView* Header = nullptr;
  TzrBandView* Group = nullptr;
  TzrBandView* Master = nullptr;
  TzrBandView* Detail = nullptr;
  TzrBandView* Footer = nullptr;
};

TEST_F(ZrBandLoop, MasterDetailWithGroupsPrintsEveryBandInOrder) {
  Master->Flags |= zrbfPrintIfSubsetEmpty;
  ASSERT_TRUE(Report->Prepare());
  ASSERT_EQ(Report->EMFPages()->Count(), 1);
  EXPECT_EQ(Trace(0), (std::vector<String>{
                          "Title:Inventaire",
                          "Header:Liste des zones",
                          "GroupHead:Région : Bretagne"_a,
                          "Zone:001 Marais de Brière"_a,
                          "Espece:Butor étoilé"_a,
                          "Espece:Loutre",
                          "Zone:002 Etang du Moulin",
                          "Zone:003 Tourbière de Gerbier"_a,
                          "Espece:Droséra"_a,
                          "GroupFoot:Surface : 16,75",
                          "GroupHead:Région : Provence"_a,
                          "Zone:004 Camargue",
                          "Espece:Cistude",
                          "Espece:Flamant rose",
                          "Espece:Héron pourpré"_a,
                          "Zone:005 Etang de Berre",
                          "Espece:Sterne",
                          "GroupFoot:Surface : 101,25",
                          "Total:Total : 118 ha",
                          "Foot:Page 1 / 0",
                      }));
}

TEST_F(ZrBandLoop, BandsStackFromTheTopMarginAtTheirHeights) {
  Master->Flags |= zrbfPrintIfSubsetEmpty;
  ASSERT_TRUE(Report->Prepare());
  std::vector<TPrintedObject> objects = PrintedObjects(0);
  ASSERT_GE(objects.size(), 6u);
  // A4 on the virtual printer: 18-pixel printable offsets, bands in the order they print.
  int top = TemplatePage()->TopOffset();
  EXPECT_EQ(top, 18);
  struct Expected {
    const char* Name;
    int Left;
    int Top;
  };
  const Expected expected[] = {{"Title", 20, top},
                               {"Header", 20, top + 30},
                               {"GroupHead", 20, top + 50},
                               {"Zone", 40, top + 70},
                               {"Espece", 60, top + 90},
                               {"Espece", 60, top + 106}};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(objects[i].Name, expected[i].Name) << i;
    EXPECT_EQ(objects[i].Left, expected[i].Left) << i;
    EXPECT_EQ(objects[i].Top, expected[i].Top) << i;
  }
  // The page footer sits at the bottom limit less its height.
  const TPrintedObject& foot = objects.back();
  EXPECT_EQ(foot.Name, "Foot");
  const TzrPrintArea& area = TemplatePage()->PrintArea;
  EXPECT_EQ(foot.Top, area.OffsetY + area.PrintableHeight - 20);
  // The template is the stored one again after the build.
  EXPECT_EQ(Report->FindObjectByName("Zone")->Top, 120);
  EXPECT_EQ(Report->FindObjectByName("Zone")->Memo()->Strings(0), "[qZones.\"CODE\"] [qZones.\"NOM\"]");
}

TEST_F(ZrBandLoop, MasterRowWithoutDetailIsDroppedUnlessPrintIfSubsetEmpty) {
  ASSERT_TRUE(Report->Prepare());
  std::vector<String> zones = Texts(0, "Zone");
  EXPECT_EQ(zones, (std::vector<String>{"001 Marais de Brière"_a, "003 Tourbière de Gerbier"_a, "004 Camargue",
                                        "005 Etang de Berre"}));
}

TEST_F(ZrBandLoop, SecondPrepareGivesTheSamePages) {
  Master->Flags |= zrbfPrintIfSubsetEmpty;
  ASSERT_TRUE(Report->Prepare());
  std::vector<String> first = Trace(0);
  ASSERT_TRUE(Report->Prepare());
  EXPECT_EQ(Trace(0), first);
}

// Between two builds the template's expressions and the query's rows may change: the second build
// prints what the template and the data say then, not what the first one worked out.
TEST_F(ZrReportTest, ASecondBuildFollowsTheExpressionsAndTheQueryAsTheyAreThen) {
  TzrPage* page = AddPage();
  AddBand(page, btMasterDataKind, 20, 20, "zrZones");
  AddMemo(page, "Nom", 20, 20, 200, 18, "[qZones.\"NOM\"]");
  AddMemo(page, "Taille", 240, 20, 200, 18, "[IF([qZones.\"SURFACE\"] > 5, 'grande', 'petite')]");
  ASSERT_TRUE(Report->Prepare());
  EXPECT_EQ(Texts(0, "Nom"), (std::vector<String>{"Marais de Brière"_a, "Etang du Moulin", "Tourbière de Gerbier"_a,
                                                  "Camargue", "Etang de Berre"}));
  EXPECT_EQ(Texts(0, "Taille"), (std::vector<String>{"grande", "petite", "petite", "grande", "petite"}));

  // Another expression in the same object, and the query read again with other values under the
  // same column names.
  auto* taille = dynamic_cast<TzrMemoView*>(Report->FindObjectByName("Taille"));
  ASSERT_NE(taille, nullptr);
  taille->Memo()->SetText("[IF([qZones.\"SURFACE\"] > 5, 'vaste', 'petite')]");
  Zones->Close();
  Zones->SQL()->SetText("select CODE, upper(NOM) as NOM, REGION, SURFACE * 10 as SURFACE from ZONE order by REGION, CODE");
  Zones->Open();
  ASSERT_TRUE(Report->Prepare());
  EXPECT_EQ(Texts(0, "Nom"), (std::vector<String>{"MARAIS DE BRIÈRE"_a, "ETANG DU MOULIN", "TOURBIÈRE DE GERBIER"_a,
                                                  "CAMARGUE", "ETANG DE BERRE"}));
  EXPECT_EQ(Texts(0, "Taille"), (std::vector<String>{"vaste", "vaste", "vaste", "vaste", "vaste"}));
}

// Pages only 200 pixels high: the list breaks over several pages.
class ZrPageBreaks : public ZrBandLoop {
 protected:
  void SetUp() override {
    ZrBandLoop::SetUp();
    Master->Flags |= zrbfPrintIfSubsetEmpty;
    // A custom paper whose printable height leaves room for about six rows.
    Page->ApplyPaper(zrCustomPaper, 2100, 0, zrDefaultBin, 700);
    Footer->Top = Page->PrintArea.PageHeight - 60;
    Report->FindObjectByName("Foot")->Top = Footer->Top;
  }
};

TEST_F(ZrPageBreaks, PageHeaderAndFooterRepeatOnEveryPage) {
  Header->Flags &= ~zrbfOnFirstPage;
  ASSERT_TRUE(Report->Prepare());
  int count = Report->EMFPages()->Count();
  ASSERT_GE(count, 2);
  const TzrPrintArea& area = TemplatePage()->PrintArea;
  EXPECT_TRUE(Texts(0, "Header").empty()) << "the page header has no OnFirstPage";
  std::vector<String> all;
  for (int p = 0; p < count; ++p) {
    if (p > 0) {
      EXPECT_EQ(Texts(p, "Header"), std::vector<String>{"Liste des zones"}) << p;
    }
    EXPECT_EQ(Texts(p, "Foot"), std::vector<String>{"Page " + IntToStr(p + 1) + " / 0"}) << p;
    for (const String& t : Texts(p, "Zone")) all.push_back(t);
    // No object passes the page's bottom limit.
    for (const TPrintedObject& o : PrintedObjects(p))
      if (o.Name != "Foot") {
        EXPECT_LE(o.Top + o.Height, area.OffsetY + area.PrintableHeight - 20) << o.Name;
      }
  }
  EXPECT_EQ(all.size(), FixtureWetlands().size()) << "every wetland printed once";
}

TEST_F(ZrPageBreaks, TwoPassesGiveTheTotalPageCountOnTheFirstPage) {
  Report->DoublePass = 1;
  ASSERT_TRUE(Report->Prepare());
  int count = Report->EMFPages()->Count();
  ASSERT_GE(count, 2);
  for (int p = 0; p < count; ++p)
    EXPECT_EQ(Texts(p, "Foot"), std::vector<String>{"Page " + IntToStr(p + 1) + " / " + IntToStr(count)}) << p;
  EXPECT_EQ(Report->DoublePass, 1) << "the template keeps its flag";
}

// A single pass does not count its pages: TOTALPAGES keeps the count of the last two-pass build.
// So does the first pass of a two-pass build, until it has counted its own.
TEST_F(ZrPageBreaks, SinglePassKeepsTheCountOfTheLastTwoPassBuild) {
  Report->DoublePass = 1;
  ASSERT_TRUE(Report->Prepare());
  int count = zrEngine.TotalPages;
  ASSERT_GE(count, 2);
  Report->DoublePass = 0;
  ASSERT_TRUE(Report->Prepare());
  EXPECT_EQ(Texts(0, "Foot"), std::vector<String>{"Page 1 / " + IntToStr(count)});
  EXPECT_EQ(zrEngine.TotalPages, count);

  zrEngine.TotalPages = 7;
  Report->DoublePass = 1;
  Report->FindObjectByName("Title")->Script()->SetText("if FINALPASS = 0 then VuAuPremierPassage := TOTALPAGES");
  ASSERT_TRUE(Report->Prepare());
  EXPECT_EQ(zrGlobals().ScriptVariables()->GetByName("VuAuPremierPassage").AsInteger(), 7);
  EXPECT_EQ(Texts(0, "Foot"), std::vector<String>{"Page 1 / " + IntToStr(count)});
}

TEST_F(ZrBandLoop, EmptyMasterGivesNoPageUnlessPrintIfEmpty) {
  Zones->Close();
  Zones->SQL()->SetText("select CODE, NOM, REGION, SURFACE from ZONE where 1 = 0");
  Zones->Open();
  Report->PrintIfEmpty = false;
  ASSERT_TRUE(Report->Prepare());
  EXPECT_EQ(Report->EMFPages()->Count(), 0);
  Report->PrintIfEmpty = true;
  ASSERT_TRUE(Report->Prepare());
  ASSERT_EQ(Report->EMFPages()->Count(), 1);
  EXPECT_EQ(Texts(0, "Title"), std::vector<String>{"Inventaire"});
  EXPECT_EQ(Texts(0, "Total"), std::vector<String>{"Total : 0 ha"});
  EXPECT_TRUE(Texts(0, "Zone").empty());
}

TEST_F(ZrBandLoop, MultipleReportRepeatsThePagesOncePerRecord) {
  // The report's data source repeats the whole report: three records, three copies.
  auto* three = new TzrUserDataset(Form.get());
  three->SetName("zrTrois");
  three->RangeEnd = reCount;
  three->RangeEndCount = 3;
  Report->SetDataset(three);
  Report->ReportType = rtMultiple;
  Master->Flags |= zrbfPrintIfSubsetEmpty;
  ASSERT_TRUE(Report->Prepare());
  ASSERT_EQ(Report->EMFPages()->Count(), 3);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(Texts(p, "Zone").size(), FixtureWetlands().size()) << p;
}

TEST_F(ZrBandLoop, LineNumbersAndRecordCounter) {
  Master->Flags |= zrbfPrintIfSubsetEmpty;
  Report->FindObjectByName("Zone")->Memo()->SetText("[LINE#]/[LINETHROUGH#]/[CURRENT#]");
  ASSERT_TRUE(Report->Prepare());
  // LINE# starts again after each group break; LINETHROUGH# runs on; CURRENT# counts every record
  // printed on the page, the species included (001 has two, 003 one, 004 three).
  EXPECT_EQ(Texts(0, "Zone"), (std::vector<String>{"1/1/1", "2/2/4", "3/3/5", "1/4/7", "2/5/11"}));
}

TEST_F(ZrBandLoop, ScriptThatDoesNotCompileIsReportedAsBuildError) {
  TzrView* zone = Report->FindObjectByName("Zone");
  zone->Script()->SetText("begin Visible := 1");
  EXPECT_FALSE(Report->Prepare());
  EXPECT_EQ(Report->EMFPages()->Count(), 0);
  ASSERT_EQ(Modal.Unexpected.size(), 1u);
  const TModalQuestion q = Modal.Unexpected[0];
  Modal.Unexpected.clear();
  EXPECT_EQ(q.Caption, "Erreur");
  EXPECT_NE(q.Text.find("Une erreur s'est produite durant la préparation"_a), String::npos) << q.Text;
  EXPECT_NE(q.Text.find("Object: Zone"), String::npos) << q.Text;
  EXPECT_NE(q.Text.find("Etat: zrEtat"), String::npos) << q.Text;
  EXPECT_NE(q.Text.find("Line 2/1: Need \";\" or \"end\" here"), String::npos) << q.Text;
  // The template is intact: the script reads as it was written.
  EXPECT_EQ(Report->FindObjectByName("Zone")->Script()->Strings(0), "begin Visible := 1");
}

TEST_F(ZrBandLoop, ObjectScriptRunsBeforeItsObjectPrints) {
  Master->Flags |= zrbfPrintIfSubsetEmpty;
  // Hides the species of the Provence wetlands and writes the surface of the others.
  TzrView* zone = Report->FindObjectByName("Zone");
  zone->Script()->SetText("if [qZones.\"REGION\"] = 'Provence' then Visible := 0 else Memo := [qZones.\"SURFACE\"]");
  ASSERT_TRUE(Report->Prepare());
  EXPECT_EQ(Texts(0, "Zone"), (std::vector<String>{"10,5", "2", "4,25"}));
}

// A template file read again is made into objects again only when it holds other bytes or when the
// template was changed since it was read; a build whose scripts changed objects puts them back, so
// the next command's pages are the file's.
TEST_F(ZrBandLoop, TemplateFileReadAgainBuildsWhatTheFileHolds) {
  Master->Flags |= zrbfPrintIfSubsetEmpty;
  const String script = "if [qZones.\"REGION\"] = 'Provence' then Visible := 0 else Memo := [qZones.\"SURFACE\"]";
  Report->FindObjectByName("Zone")->Script()->SetText(script);
  const String file = Folder + "\\liste.zrf";
  auto WriteFile = [&] {
    TFileStream out(file, fmCreate);
    Report->WriteTemplate(&out);
  };
  auto PreparedBytes = [&] {
    TMemoryStream stream;
    Report->EMFPages()->WritePreparedFile(&stream);
    return ZrFixtureBytes::StreamBytes(&stream);
  };
  WriteFile();
  ASSERT_TRUE(Report->LoadTemplateFile(file));
  ASSERT_TRUE(Report->Prepare());
  const std::vector<String> zones = Texts(0, "Zone");
  ASSERT_EQ(zones, (std::vector<String>{"10,5", "2", "4,25"}));
  const std::string pages = PreparedBytes();

  // The report information's date of change is set by every build and is no part of the
  // comparison: still there after the next read, it shows the file was not made into objects again.
  const TDateTime marker(1234.5);
  Report->Info.Changed = marker;
  ASSERT_TRUE(Report->LoadTemplateFile(file));
  EXPECT_EQ(double(Report->Info.Changed), double(marker)) << "the same bytes over an unchanged template";
  EXPECT_EQ(Report->FileName, file);
  ASSERT_TRUE(Report->Prepare());
  EXPECT_EQ(PreparedBytes(), pages);

  // An object changed since the read: the file is read again.
  Report->Info.Changed = marker;
  Report->FindObjectByName("Zone")->Script()->Clear();
  ASSERT_TRUE(Report->LoadTemplateFile(file));
  EXPECT_NE(double(Report->Info.Changed), double(marker));
  ASSERT_EQ(Report->FindObjectByName("Zone")->Script()->Count(), 1);
  EXPECT_EQ(Report->FindObjectByName("Zone")->Script()->Strings(0), script);
  ASSERT_TRUE(Report->Prepare());
  EXPECT_EQ(PreparedBytes(), pages);

  // The file changed while the program runs: the next read prints it at once.
  Report->FindObjectByName("Title")->Memo()->SetText("Inventaire 2026");
  WriteFile();
  Report->FindObjectByName("Title")->Memo()->SetText("Inventaire");
  ASSERT_TRUE(Report->LoadTemplateFile(file));
  ASSERT_TRUE(Report->Prepare());
  EXPECT_EQ(Texts(0, "Title"), (std::vector<String>{"Inventaire 2026"}));
  EXPECT_EQ(Texts(0, "Zone"), zones);
}

TEST_F(ZrBandLoop, StopReportEndsTheBuild) {
  Master->Flags |= zrbfPrintIfSubsetEmpty;
  Master->Script()->SetText("begin if [qZones.\"CODE\"] = '003' then STOPREPORT end");
  EXPECT_FALSE(Report->Prepare()) << "a stopped build did not run to its end";
  ASSERT_EQ(Report->EMFPages()->Count(), 1);
  EXPECT_EQ(Texts(0, "Zone"), (std::vector<String>{"001 Marais de Brière"_a, "002 Etang du Moulin"}));
}

// SHOWBAND prints the band it names at once, also a band that is printing: a band that shows
// itself by a count in its script prints as often as it asks (each showing inside the last), then
// the build goes on.
TEST_F(ZrReportTest, ABandShownByItsOwnScriptPrintsAsOftenAsItAsks) {
  TzrPage* page = AddPage();
  page->Script()->SetText("Fois := 0");
  AddBand(page, btReportTitle, 20, 20, String(), "Titre")
      ->Script()
      ->SetText("begin if Fois < 3 then begin Fois := Fois + 1; SHOWBAND('titre') end end");
  AddMemo(page, "Titre", 20, 20, 300, 18, "Inventaire");
  AddBand(page, btReportSummary, 60, 20);
  AddMemo(page, "Total", 20, 60, 300, 18, "Fin après [Fois] fois"_a);
  ASSERT_TRUE(Report->Prepare());
  EXPECT_TRUE(Modal.Unexpected.empty());
  ASSERT_EQ(Report->EMFPages()->Count(), 1);
  EXPECT_EQ(Trace(0), (std::vector<String>{"Titre:Inventaire", "Titre:Inventaire", "Titre:Inventaire",
                                           "Titre:Inventaire", "Total:Fin après 3 fois"_a}));
  // One below the other.
  std::vector<TPrintedObject> objects = PrintedObjects(0);
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(objects[i].Top, objects[i - 1].Top + 20) << i;
}

// Layouts a damaged template could give, that would otherwise make pages for ever: each build stops
// with an error naming its bound, and no page is kept.
class ZrRunawayBuild : public ZrReportTest {
 public:
  // For the cases' layouts.
  using ZrReportTest::AddBand;
  using ZrReportTest::AddMemo;
  using ZrReportTest::AddPage;
  using ZrReportTest::TemplatePage;
  using ZrReportTest::Report;
};

TEST_F(ZrRunawayBuild, StopsWithAnErrorInsteadOfMakingPagesForEver) {
  struct TCase {
    const char* Name;
    const char* Source;  // the data band's count of records
    int BandHeight;
    int Flags;
    int FontSize;  // of the band's memo
    const char* Expected;
  } cases[] = {
      {"a band repeated a hundred million times", "99999999", 20, 0, 10, "100000"},
      {"a page for each of twenty thousand records", "20000", 20, zrbfFormNewPage, 10, "10000 pages"},
      {"a line taller than any page", "1", 2000, 0, 900, "ne tient sur aucune page"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Report->Pages()->Clear();
    TzrPage* page = AddPage();
    AddBand(page, btMasterDataKind, 20, c.BandHeight, c.Source, "Lignes")->Flags |= c.Flags;
    TzrMemoView* memo = AddMemo(page, "Ligne", 20, 20, 300, c.BandHeight - 2, "Ligne [LINE#]");
    memo->Font()->SetSize(c.FontSize);
    EXPECT_FALSE(Report->Prepare());
    EXPECT_EQ(Report->EMFPages()->Count(), 0);
    ASSERT_EQ(Modal.Unexpected.size(), 1u);
    const String text = Modal.Unexpected[0].Text;
    Modal.Unexpected.clear();
    EXPECT_NE(text.find(c.Expected), String::npos) << text;
    EXPECT_NE(text.find("Etat: zrEtat"), String::npos) << text;
  }
}

// The objects of the report's template, by page: their names, in order.
std::vector<String> TemplateObjects(TzrReport* Report) {
  std::vector<String> names;
  for (int p = 0; p < Report->Pages()->Count(); ++p)
    for (int i = 0; i < Report->Pages()->Pages(p)->ObjectCount(); ++i)
      names.push_back(IntToStr(p) + ":" + Report->Pages()->Pages(p)->Objects(i)->Name);
  return names;
}

// What no template file may hold (ZR_TemplateFile.h) a template made in memory may not hold either:
// its build would print bands or pages for ever, or print nothing. It is refused before its build,
// with the reason the file would be refused for, and stays as it was made.
TEST_F(ZrRunawayBuild, ATemplateNoFileMayHoldIsRefusedBeforeItsBuildAndKept) {
  struct TCase {
    const char* Name;
    void (*Make)(ZrRunawayBuild*, TzrPage*);
    const char* Expected;
  } cases[] = {
      {"a page header asking a new page after it",
       [](ZrRunawayBuild* T, TzrPage* P) { T->AddBand(P, btPageHeader, 20, 20, String(), "EnTete")->Flags |= zrbfFormNewPage; },
       "Bande EnTete : un en-tête de page ne peut commencer une nouvelle page"_a},
      {"child bands following one another in a loop",
       [](ZrRunawayBuild* T, TzrPage* P) {
         T->AddBand(P, btReportTitle, 0, 20, String(), "Titre")->ChildBand = "A";
         T->AddBand(P, btChild, 40, 20, String(), "A")->ChildBand = "B";
         T->AddBand(P, btChild, 60, 20, String(), "B")->ChildBand = "A";
       },
       "Bande A : ses bandes filles se suivent en boucle"},
      {"a sub-report printing its own page",
       [](ZrRunawayBuild*, TzrPage* P) {
         auto* sub = new TzrSubReportView();
         sub->Name = "Soi";
         sub->PlaceAt(200, 105, 100, 10);
         sub->SubPage = 0;
         P->AddObject(sub);
       },
       "Sous-état Soi : il imprime sa propre page (page 1)"_a},
      {"its only page a dialog page", [](ZrRunawayBuild*, TzrPage* P) { P->PageType = ptDialog; },
       "Aucune page ne s'imprime : la page de l'état est une page de dialogue"_a},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Report->Pages()->Clear();
    TzrPage* page = AddPage();
    c.Make(this, page);
    AddBand(page, btMasterDataKind, 100, 20, "zrZones", "Lignes");
    AddMemo(page, "Ligne", 20, 100, 150, 18, "[qZones.\"NOM\"]");
    const std::vector<String> made = TemplateObjects(Report);
    EXPECT_FALSE(Report->Prepare());
    EXPECT_EQ(Report->EMFPages()->Count(), 0);
    ASSERT_EQ(Modal.Unexpected.size(), 1u);
    const String text = Modal.Unexpected[0].Text;
    Modal.Unexpected.clear();
    EXPECT_NE(text.find(c.Expected), String::npos) << text;
    EXPECT_NE(text.find("Etat: zrEtat"), String::npos) << text;
    EXPECT_EQ(TemplateObjects(Report), made) << "the template is kept as it was";
  }
}

// What the build never reaches does not stop it, though it would loop if it did: the "new page" of
// a page header on a page printed only inside a later page's sub-report (that page begins no page
// of its own, so never prints its page header), and child bands in a loop that no band the build
// prints leads to. The pages are built, and the template is not refused.
TEST_F(ZrRunawayBuild, WhatTheBuildNeverReachesDoesNotStopIt) {
  struct TCase {
    const char* Name;
    void (*Make)(ZrRunawayBuild*, TzrPage*);
  } cases[] = {
      {"a page header asking a new page on a page printed inside a later page",
       [](ZrRunawayBuild* T, TzrPage* P) {
         T->AddBand(P, btPageHeader, 20, 20, String(), "EnTete")->Flags |= zrbfFormNewPage;
         T->AddMemo(P, "Entete", 20, 20, 300, 18, "En-tête"_a);
         T->AddBand(P, btMasterDataKind, 60, 20, "zrZones", "Lignes");
         T->AddMemo(P, "Ligne", 20, 60, 300, 18, "[qZones.\"NOM\"]");
         TzrPage* outer = T->AddPage();
         T->AddBand(outer, btReportTitle, 20, 40, String(), "Titre");
         auto* sub = new TzrSubReportView();
         sub->Name = "Details";
         sub->PlaceAt(20, 22, 300, 10);
         sub->SubPage = 0;
         outer->AddObject(sub);
       }},
      {"child bands in a loop that nothing prints",
       [](ZrRunawayBuild* T, TzrPage* P) {
         T->AddBand(P, btMasterDataKind, 20, 20, "zrZones", "Lignes");
         T->AddMemo(P, "Ligne", 20, 20, 300, 18, "[qZones.\"NOM\"]");
         T->AddBand(P, btChild, 100, 20, String(), "A")->ChildBand = "B";
         T->AddBand(P, btChild, 130, 20, String(), "B")->ChildBand = "A";
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Report->Pages()->Clear();
    c.Make(this, AddPage());
    EXPECT_TRUE(Report->Prepare());
    for (const TModalQuestion& q : Modal.Unexpected) ADD_FAILURE() << q.Text;
    Modal.Unexpected.clear();
    EXPECT_EQ(Report->EMFPages()->Count(), 1);
    if (Report->EMFPages()->Count() != 1) continue;
    EXPECT_EQ(Texts(0, "Ligne").size(), 5u);
    EXPECT_TRUE(Texts(0, "Entete").empty());
  }
}

// What the file's checks cannot see stops the build with its error, which names its cause, once
// pages or bands nest beyond any layout's need: a script that begins a page from a page header, or
// makes visible a child band that closes a loop; bands that show themselves by SHOWBAND without
// end, from a band's script or a memo's; chains of child bands or of sub-reports longer than the
// bound. Evaluations nested too deep by a chain of variables are not put on SHOWBAND. The template
// stays as it was.
TEST_F(ZrRunawayBuild, PagesAndBandsMadeInsideThemselvesStopTheBuildNamingTheCause) {
  struct TCase {
    const char* Name;
    void (*Make)(ZrRunawayBuild*, TzrPage*);
    const char* Expected;
  } cases[] = {
      {"a page header whose script asks a new page",
       [](ZrRunawayBuild* T, TzrPage* P) {
         TzrBandView* header = T->AddBand(P, btPageHeader, 20, 20, String(), "EnTete");
         header->Flags |= zrbfOnFirstPage;
         header->Script()->SetText("begin NEWPAGE end");
       },
       "commence une page pendant qu'il en commence une"},
      {"child bands in a loop that a script closes",
       [](ZrRunawayBuild* T, TzrPage* P) {
         T->AddBand(P, btReportTitle, 0, 2, String(), "Titre")->ChildBand = "A";
         TzrBandView* a = T->AddBand(P, btChild, 40, 2, String(), "A");
         a->ChildBand = "B";
         a->Script()->SetText("begin B.Visible := 1 end");
         TzrBandView* b = T->AddBand(P, btChild, 60, 2, String(), "B");
         b->ChildBand = "A";
         b->Visible = false;
       },
       "s'imprime à l'intérieur d'elle-même sans fin (ses bandes filles se suivent en boucle)"_a},
      {"a band that shows itself without end",
       [](ZrRunawayBuild* T, TzrPage* P) {
         T->AddBand(P, btReportTitle, 0, 20, String(), "Titre")->Script()->SetText("begin SHOWBAND('titre') end");
       },
       "La bande Titre est montrée par SHOWBAND à l'intérieur d'elle-même sans fin"_a},
      {"two bands that show each other without end",
       [](ZrRunawayBuild* T, TzrPage* P) {
         T->AddBand(P, btReportTitle, 0, 20, String(), "Titre")->Script()->SetText("begin SHOWBAND('Autre') end");
         T->AddBand(P, btChild, 40, 20, String(), "Autre")->Script()->SetText("begin SHOWBAND('Titre') end");
       },
       "est montrée par SHOWBAND à l'intérieur d'elle-même sans fin"_a},
      {"a memo that shows its own band without end",
       [](ZrRunawayBuild* T, TzrPage* P) {
         T->AddBand(P, btReportTitle, 0, 20, String(), "Titre");
         T->AddMemo(P, "Texte", 20, 0, 200, 18, "Inventaire")->Script()->SetText("begin SHOWBAND('Titre') end");
       },
       "La bande Titre est montrée par SHOWBAND à l'intérieur d'elle-même sans fin"_a},
      {"a memo of a stretched band that shows its band without end, as the band measures it",
       [](ZrRunawayBuild* T, TzrPage* P) {
         T->AddBand(P, btReportTitle, 0, 20, String(), "Titre")->Flags |= zrbfStretched;
         T->AddMemo(P, "Texte", 20, 0, 200, 18, "Inventaire")->Script()->SetText("begin SHOWBAND('Titre') end");
       },
       "La bande Titre est montrée par SHOWBAND à l'intérieur d'elle-même sans fin"_a},
      {"memos of two bands that show each other's band without end",
       [](ZrRunawayBuild* T, TzrPage* P) {
         T->AddBand(P, btReportTitle, 0, 20, String(), "Titre");
         T->AddMemo(P, "Texte", 20, 0, 200, 18, "Inventaire")->Script()->SetText("begin SHOWBAND('Autre') end");
         T->AddBand(P, btChild, 40, 20, String(), "Autre");
         T->AddMemo(P, "Suite", 20, 40, 200, 18, "Suite")->Script()->SetText("begin SHOWBAND('Titre') end");
       },
       "est montrée par SHOWBAND à l'intérieur d'elle-même sans fin"_a},
      {"a band's script and a memo of the band it shows, showing each other's band without end",
       [](ZrRunawayBuild* T, TzrPage* P) {
         T->AddBand(P, btReportTitle, 0, 20, String(), "Titre")->Script()->SetText("begin SHOWBAND('Autre') end");
         T->AddBand(P, btChild, 40, 20, String(), "Autre");
         T->AddMemo(P, "Suite", 20, 40, 200, 18, "Suite")->Script()->SetText("begin SHOWBAND('Titre') end");
       },
       "est montrée par SHOWBAND à l'intérieur d'elle-même sans fin"_a},
      {"a chain of 200 child bands",
       [](ZrRunawayBuild* T, TzrPage* P) {
         TzrBandView* previous = T->AddBand(P, btReportTitle, 0, 1, String(), "Titre");
         for (int i = 1; i <= 200; ++i) {
           TzrBandView* child = T->AddBand(P, btChild, 1 + i, 1, String(), "Suite" + IntToStr(i));
           previous->ChildBand = child->Name;
           previous = child;
         }
       },
       "La bande Suite128 s'imprimerait à l'intérieur de 128 autres bandes"_a},
      {"a chain of 150 sub-reports",
       [](ZrRunawayBuild* T, TzrPage*) {
         // Each page's row prints the next page in a sub-report; the last page's row a text.
         for (int p = 1; p <= 150; ++p) T->AddPage();
         for (int p = 0; p <= 150; ++p) {
           TzrPage* page = T->TemplatePage(p);
           T->AddBand(page, btMasterDataKind, 200, 20, "1", "Ligne" + IntToStr(p));
           if (p == 150) {
             T->AddMemo(page, "Fin", 20, 200, 100, 10, "fin");
             continue;
           }
           auto* sub = new TzrSubReportView();
           sub->Name = "Sous" + IntToStr(p);
           sub->PlaceAt(20, 202, 100, 10);
           sub->SubPage = p + 1;
           page->AddObject(sub);
         }
       },
       "autres bandes (bandes filles ou sous-états enchaînés) : c'est plus que l'état n'en permet"_a},
      {"a band shown twice by its script, whose memo reads a chain of 70 variables: not SHOWBAND's doing",
       [](ZrRunawayBuild* T, TzrPage* P) {
         for (int i = 0; i < 70; ++i)
           T->Report->Dictionary()->Variables()->SetByName("V" + IntToStr(i), Variant("V" + IntToStr(i + 1) + " + 1"));
         T->Report->Dictionary()->Variables()->SetByName("V70", Variant("1"));
         P->Script()->SetText("Fois := 0");
         T->AddBand(P, btReportTitle, 0, 20, String(), "Titre")
             ->Script()
             ->SetText("begin if Fois < 2 then begin Fois := Fois + 1; SHOWBAND('Titre') end end");
         T->AddMemo(P, "Texte", 20, 0, 200, 18, "[V0]");
       },
       "Expressions imbriquées trop profondément : une variable est-elle définie par elle-même ?"_a},
      {"a memo that shows its own band without end, in the first pass of two",
       [](ZrRunawayBuild* T, TzrPage* P) {
         T->Report->DoublePass = 1;
         T->AddBand(P, btReportTitle, 0, 20, String(), "Titre");
         T->AddMemo(P, "Texte", 20, 0, 200, 18, "Inventaire")->Script()->SetText("begin SHOWBAND('Titre') end");
       },
       "La bande Titre est montrée par SHOWBAND à l'intérieur d'elle-même sans fin"_a},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Report->Pages()->Clear();
    Report->DoublePass = 0;
    TzrPage* page = AddPage();
    c.Make(this, page);
    const std::vector<String> made = TemplateObjects(Report);
    EXPECT_FALSE(Report->Prepare());
    EXPECT_EQ(Report->EMFPages()->Count(), 0);
    ASSERT_EQ(Modal.Unexpected.size(), 1u);
    const String text = Modal.Unexpected[0].Text;
    Modal.Unexpected.clear();
    EXPECT_NE(text.find(c.Expected), String::npos) << text;
    EXPECT_NE(text.find("Etat: zrEtat"), String::npos) << text;
    EXPECT_EQ(TemplateObjects(Report), made);
  }
}

}  // namespace

