// This file implements the record window's part of the benchmark: on the national-size database,
// a record opened from the list to its first sheet painted, each of the 26 sheets shown from the
// side bar, and the validation of a record whose 20 detail rows were all changed, each in elapsed
// and processor time against its target. Each path comes after the operator's pause, in which the
// program does what its message loop does while waiting.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "ADODB.h"
#include "AppTestSupport.h"
#include "BenchFigures.h"
#include "Format.h"
#include "FormatSettings.h"
#include "RecordWindowTimings.h"
#include "StrUtils.h"
#include "pFrmZoneHumide.h"
#include "pUtilZH.h"
#include "pdmVelbor.h"
#include "pfrmAttention.h"

namespace {

using Bench::Median;
using Bench::Pause;

// The main window as the record window sees it: an MDI frame holding the action list whose Tag
// is the report flag.
class TBenchFrame : public TForm {
  VELBOR_DECLARE_CLASS(TBenchFrame, TForm)
 public:
  explicit TBenchFrame(TComponent* AOwner) : TForm(AOwner, true) {
    SetFormStyle(fsMDIForm);
    SetBounds(0, 0, 1000, 700);
    SetCaption("Velbor");
    auto* Actions = new TComponent(this);
    Actions->SetName("ActionList1");
  }
};
VELBOR_IMPLEMENT_CLASS(TBenchFrame)

// The wetland whose details the validation changes: 20 other names.
const char* const kValidated = "073ASTERS0002";

struct TSeries {
  std::vector<double> Elapsed, Cpu;
  void Add(const AppTest::TRecordTiming& T) {
    if (!T.Done()) throw Exception("a path of the record window never reached its end");
    Elapsed.push_back(T.Elapsed);
    Cpu.push_back(T.Cpu);
  }
};


void PrintSeries(const char* What, std::vector<double> Times) {
  std::sort(Times.begin(), Times.end());
  std::printf("  %-58s median %7.1f ms  best %7.1f ms  worst %7.1f ms\n", What, Times[Times.size() / 2],
              Times.front(), Times.back());
}

void Report(const char* What, const TSeries& S, double Target) {
  PrintSeries(What, S.Elapsed);
  PrintSeries("  processor time", S.Cpu);
  std::printf("  %s under %.0f ms: %s (worst: %s)\n", What, Target, Median(S.Elapsed) < Target ? "met" : "NOT MET",
              *std::max_element(S.Elapsed.begin(), S.Elapsed.end()) < Target ? "met" : "not met");
}

}  // namespace

int RecordWindowBench(int Rounds) {
  Bench::PlaceBaseFiles();
  // The validated wetland's 20 names in the alias table.
  {
    auto Session = AppTest::OpenModuleDatabase();
    Session->Execute(String("delete from T_ALIAS where ZH_CODE = '") + kValidated + "'");
    for (int k = 0; k < 20; ++k)
      Session->Execute(Format("insert into T_ALIAS values ('%s', 'Nom %.2d')", {kValidated, k}));
  }
  FormatSettings.DecimalSeparator = ',';
  RegisterFrmZoneHumide();
  NomUtilisateur = "Banc d'essai";
  Organisme = "Mesure";
  TBenchFrame* Cadre = nullptr;
  Application->CreateForm(Cadre);
  Cadre->Show();
  Application->CreateForm(dmVelbor);
  Application->CreateForm(frmAttention);
  TfrmZoneHumide* Fiche = nullptr;
  Application->CreateForm(Fiche);
  Fiche->Show();
  if (!AppTest::PumpUntilPainted(Cadre)) throw Exception("the record window was never painted");
  std::printf("record window on %d wetlands (%d rounds):\n", dmVelbor->qListeZoneHumide->RecordCount(), Rounds);

  // Records far apart in the list, each opened from the list and left for it again.
  TSeries opens, sheets, validations;
  for (int round = 0; round < Rounds; ++round) {
    for (int k = 0; k < 3; ++k) {
      int z = (round * 3 + k) * 997 % 10000;
      Bench::Pause(Bench::kOperatorPause);
      opens.Add(AppTest::OpenFromList(Fiche, Format("%.3dBENCH%.5d", {z % 1000, z})));
      Bench::Pause(Bench::kOperatorPause);
      Fiche->lopGeneraleClick(nullptr);
    }
  }
  // Every sheet in turn, the list's too, on the open record.
  std::vector<double> worstBySheet(std::size_t(Fiche->OxPageControl->PageCount()), 0);
  for (int round = 0; round < Rounds; ++round) {
    int z = 5000 + round * 13;
    Bench::Pause(Bench::kOperatorPause);
    opens.Add(AppTest::OpenFromList(Fiche, Format("%.3dBENCH%.5d", {z % 1000, z})));
    for (int i = 1; i <= Fiche->OxPageControl->PageCount(); ++i) {
      int sheet = i % Fiche->OxPageControl->PageCount();  // the list last
      Bench::Pause(Bench::kOperatorPause);
      AppTest::TRecordTiming t = AppTest::ShowSheet(Fiche, sheet);
      sheets.Add(t);
      worstBySheet[std::size_t(sheet)] = std::max(worstBySheet[std::size_t(sheet)], t.Elapsed);
    }
  }
  // The record in edit mode, its 20 names changed, then validated.
  for (int round = 0; round < Rounds; ++round) {
    if (!dmVelbor->qListeZoneHumide->Locate("zh_code", kValidated, {})) throw Exception("no validated wetland");
    Fiche->OxExBtnModifClick(nullptr);
    if (!AppTest::PumpUntilPainted(Fiche) || !Fiche->EnEdition()) throw Exception("edit mode never came");
    TDataSet* Alias = dmVelbor->qAlias;
    if (Alias->RecordCount() != 20) throw Exception("the validated wetland has not 20 names");
    for (Alias->First(); !Alias->Eof(); Alias->Next()) {
      Alias->Edit();
      Alias->FieldByName("ALIAS_LIB")->SetAsString(Format("Nom %.2d, tour %d", {Alias->RecNo(), round}));
      Alias->Post();
    }
    dmVelbor->qDetailZoneHumide->FieldByName("ZH_NOM")->SetAsString(Format("Marais du tour %d", {round}));
    Bench::Pause(Bench::kOperatorPause);
    validations.Add(AppTest::Validate(Fiche));
  }
  double written = AppTest::ReadNumber(Format("select count(*) from T_ALIAS where ZH_CODE = '%s' and "
                                              "ALIAS_LIB like '%%, tour %d'", {kValidated, Rounds - 1}));

  Report("opening a record from the list to its first sheet painted", opens, 100);
  Report("a sheet shown from the side bar, painted", sheets, 30);
  std::printf("  the slowest sheets (worst of the rounds):");
  std::vector<int> order(worstBySheet.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  std::sort(order.begin(), order.end(), [&](int a, int b) { return worstBySheet[std::size_t(a)] > worstBySheet[std::size_t(b)]; });
  for (std::size_t i = 0; i < 4 && i < order.size(); ++i)
    std::printf(" %s %.1f ms", Fiche->OxPageControl->Pages(order[i])->Name().c_str(), worstBySheet[std::size_t(order[i])]);
  std::printf("\n");
  Report("validation, 20 detail rows changed, to the list painted", validations, 100);
  std::printf("  rows the last validation wrote: %.0f of 20\n", written);

  if (FormExiste(frmZoneHumide)) frmZoneHumide->Free();
  frmZoneHumide = nullptr;
  frmAttention->Free();
  frmAttention = nullptr;
  dmVelbor->Free();
  dmVelbor = nullptr;
  Cadre->Free();
  return written == 20 ? 0 : 1;
}
