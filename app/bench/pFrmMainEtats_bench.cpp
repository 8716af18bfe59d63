// This file implements the reports' part of the benchmark, on the national-size database: the list
// of active wetlands from its command to its preview painted, against the same pages laid out bare
// (the same template, its texts already written out and its rows counted rather than read: the
// engine's layout without reading or evaluating anything), and the detailed sheet of one wetland
// from its command to its preview painted, each after a pause of the operator (300 ms of the
// program's message loop). The two lists run in turn, round after round.
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "ADODB.h"
#include "AppTestSupport.h"
#include "BenchFigures.h"
#include "RecordWindowTimings.h"
#include "StrUtils.h"
#include "ZR_ClassMemo.h"
#include "ZR_ClassReport.h"
#include "ZR_ClassViews.h"
#include "ZR_DSet.h"
#include "ZR_View.h"
#include "pFrmMain.h"
#include "pUtilZH.h"
#include "pdmVelbor.h"

namespace {

using namespace Bench;

std::vector<TzrPreviewForm*> Previews() {
  std::vector<TzrPreviewForm*> found;
  for (int i = 0; i < frmMainForm->MDIChildCount(); ++i)
    if (auto* preview = dynamic_cast<TzrPreviewForm*>(frmMainForm->MDIChildren(i))) found.push_back(preview);
  return found;
}

// The processor time of the program's thread for each timed run: on a machine shared with other
// work it says what the program itself spent, where the elapsed time also holds the waits for a
// processor.
std::map<const void*, std::vector<double>> ProcessorTimes;

// Runs Command, then handles messages until the preview it opened is painted; the preview is
// closed afterwards. The time to the preview painted, negative when none came; its processor time
// goes to ProcessorTimes[Series] when a series is given.
template <class TCommand>
double ToPreviewPainted(TCommand Command, TzrEMFPages** Pages = nullptr, const void* Series = nullptr) {
  const std::vector<TzrPreviewForm*> before = Previews();
  const double cpu = AppTest::ThreadCpuMilliseconds();
  Clock::time_point start = Clock::now();
  Command();
  TzrPreviewForm* opened = nullptr;
  DWORD deadline = GetTickCount() + 30000;
  while (opened == nullptr && GetTickCount() < deadline) {
    Application->ProcessMessages();
    for (TzrPreviewForm* preview : Previews())
      if (std::find(before.begin(), before.end(), preview) == before.end()) opened = preview;
  }
  if (opened == nullptr || !AppTest::PumpUntilPainted(opened, 30000)) return -1;
  double ms = Milliseconds(start);
  if (Series != nullptr) ProcessorTimes[Series].push_back(AppTest::ThreadCpuMilliseconds() - cpu);
  if (Pages != nullptr) *Pages = opened->Pages();
  return ms;
}

void ClosePreviews() {
  for (TzrPreviewForm* preview : Previews()) preview->Free();
  Application->ProcessMessages();
}

// The texts the list printed on its first page, by object name: the first of each.
std::map<String, String> FirstTexts(TzrEMFPages* Pages) {
  std::map<String, String> texts;
  TzrPage* page = Pages->UnpackPage(0);
  for (int i = 0; i < page->ObjectCount(); ++i) {
    TzrView* view = page->Objects(i);
    if (!texts.count(view->Name)) texts[view->Name] = view->Memo()->Text();
  }
  Pages->Pages(0).Page.reset();
  return texts;
}

// The list's template with every text replaced by what the list printed for it and its data band
// over a count of rows: the same pages, laid out with nothing read or evaluated.
void MakeBareList(TzrReport* Bare, const std::map<String, String>& Texts, int Rows) {
  if (!Bare->LoadTemplateFile(CheminBase + "ListeActive.zrf")) throw Exception("no list template");
  auto* rows = new TzrUserDataset(frmMainForm);
  rows->SetName("zrLignesNues");
  rows->RangeEnd = reCount;
  rows->RangeEndCount = Rows;
  for (int p = 0; p < Bare->Pages()->Count(); ++p) {
    TzrPage* page = Bare->Pages()->Pages(p);
    for (int i = 0; i < page->ObjectCount(); ++i) {
      TzrView* view = page->Objects(i);
      if (auto* band = dynamic_cast<TzrBandView*>(view)) {
        if (band->FormatText == "zrListeActive") band->FormatText = rows->Name();
      } else if (auto found = Texts.find(view->Name); found != Texts.end()) {
        view->Memo()->SetText(found->second);
      }
    }
  }
}

}  // namespace

int ReportBench(int Rounds) {
  Bench::PlaceBaseFiles();
  OpenMainWindow();

  TzrEMFPages* listed = nullptr;
  if (ToPreviewPainted([] { frmMainForm->actListedesZHactives->Execute(); }, &listed) < 0 || listed == nullptr)
    throw Exception("no preview of the list");
  const int pages = listed->Count();
  const std::map<String, String> texts = FirstTexts(listed);
  ClosePreviews();
  const int rows = int(AppTest::ReadNumber("select count(*) from T_ZONE_HUMIDE where ZH_STATUT = 'A'"));
  auto* bare = new TzrReport(frmMainForm);
  bare->SetName("zrListeNue");
  bare->MDIPreview = true;
  bare->ModalPreview = false;
  bare->ShowProgress = false;
  MakeBareList(bare, texts, rows);

  std::vector<double> lists, bares, queries, sheets;
  int barePages = 0;
  for (int round = 0; round < Rounds; ++round) {
    // The list's query alone: opened and read to its last row, as the list's first pass reads it.
    TADOQuery* query = frmMainForm->qListeActive;
    const double cpu = AppTest::ThreadCpuMilliseconds();
    Clock::time_point start = Clock::now();
    query->Open();
    query->Last();
    queries.push_back(Milliseconds(start));
    ProcessorTimes[&queries].push_back(AppTest::ThreadCpuMilliseconds() - cpu);
    if (query->RecordCount() != rows) throw Exception("the list's query read another count of rows");
    query->Close();
    for (int k = 0; k < 2; ++k) {
      if ((round + k) % 2 == 0) {
        lists.push_back(ToPreviewPainted([] { frmMainForm->actListedesZHactives->Execute(); }, nullptr, &lists));
      } else {
        TzrEMFPages* laid = nullptr;
        bares.push_back(ToPreviewPainted(
            [&] {
              bare->Prepare();
              bare->ShowPreview();
            },
            &laid, &bares));
        if (laid != nullptr) barePages = laid->Count();
      }
      ClosePreviews();
    }
  }
  // The fixture's first wetland has rows in all 34 details.
  if (!dmVelbor->qListeZoneHumide->Locate("zh_code", "073ASTERS0001", {})) throw Exception("no wetland to print");
  for (int round = 0; round < Rounds; ++round) {
    // The operator's pause before the command (the wetland chosen, or a preview closed): the
    // list's row painted after a move is not the command's.
    Pause(300);
    sheets.push_back(ToPreviewPainted([] { frmMainForm->actFichedtaill->Execute(); }, nullptr, &sheets));
    ClosePreviews();
  }
  for (const std::vector<double>* times : {&lists, &bares, &sheets})
    if (std::find_if(times->begin(), times->end(), [](double t) { return t < 0; }) != times->end())
      throw Exception("a report never showed its preview");

  std::printf("reports on the national-size database (%d rounds, the lists in turn):\n", Rounds);
  char what[96];
  std::snprintf(what, sizeof what, "list of active wetlands (%d rows, %d pages), command to preview", rows, pages);
  Print(what, lists);
  Print("  processor time of the program's thread", ProcessorTimes[&lists]);
  std::printf("    list rounds (elapsed/processor):");
  for (std::size_t i = 0; i < lists.size(); ++i) std::printf(" %.0f/%.0f", lists[i], ProcessorTimes[&lists][i]);
  std::printf("\n    bare rounds:");
  for (std::size_t i = 0; i < bares.size(); ++i) std::printf(" %.0f/%.0f", bares[i], ProcessorTimes[&bares][i]);
  std::printf("\n");
  std::snprintf(what, sizeof what, "the same pages laid out bare (%d pages)", barePages);
  Print(what, bares);
  Print("  processor time of the program's thread", ProcessorTimes[&bares]);
  double ratio = Median(lists) / Median(bares);
  std::printf("  list / bare layout: %.2fx (processor time %.2fx); within 2x: %s; list under 150 ms: %s\n", ratio,
              Median(ProcessorTimes[&lists]) / Median(ProcessorTimes[&bares]), ratio <= 2 ? "met" : "NOT MET",
              Median(lists) < 150 ? "met" : "NOT MET");
  Print("the list's query alone, opened and read to its end", queries);
  Print("  processor time of the program's thread", ProcessorTimes[&queries]);
  Print("detailed sheet of one wetland, command to preview", sheets);
  Print("  processor time of the program's thread", ProcessorTimes[&sheets]);
  // The first sheet reads the record's details; the others find them read.
  std::printf("    each run in turn (elapsed / processor ms):");
  for (std::size_t i = 0; i < sheets.size(); ++i) std::printf(" %.1f/%.1f", sheets[i], ProcessorTimes[&sheets][i]);
  std::printf("\n");
  std::printf("  detailed sheet under 100 ms: %s (every run: %s)\n", Median(sheets) < 100 ? "met" : "NOT MET",
              *std::max_element(sheets.begin(), sheets.end()) < 100 ? "met" : "not met");

  CloseMainWindow();
  return 0;
}
