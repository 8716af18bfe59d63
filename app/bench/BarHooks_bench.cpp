// This file implements the bar library's part of the benchmark: a window of the program that is
// not the class library's (an owner-data list view of 100,000 rows, as in a common dialog over a
// large folder), active, paged down from its first row to its 40th page, and 10,000 messages sent
// to its frame, while a form with a bar manager is open beside it, against the same with no bar
// manager in the process, and against a bare winelib program without the class library paging the
// same list (BareList.cpp); in turn.
#include <cstdio>
#include <fstream>
#include <optional>
#include <vector>

#include "AppTestSupport.h"
#include "BenchFigures.h"
#include "Forms.h"
#include "OsPort.h"
#include "OwnerDataList.h"
#include "kwBarHooks.h"
#include "kwBarManager.h"
#include "kwBarWindows.h"

namespace {

using namespace Bench;

// A form of the class library made without a description.
class TBenchForm : public TForm {
  VELBOR_DECLARE_CLASS(TBenchForm, TForm)
 public:
  explicit TBenchForm(TComponent* AOwner) : TForm(AOwner, true) {}
};
VELBOR_IMPLEMENT_CLASS(TBenchForm)

// A form with a bar manager, shown, as the program's windows are.
struct TManagedForm {
  TForm* Form;
  TManagedForm() : Form(new TBenchForm(nullptr)) {
    Form->SetBounds(700, 100, 300, 200);
    new TkwBarManager(Form);
    Form->Show();
    Application->ProcessMessages();
  }
  ~TManagedForm() {
    Form->Free();
    Application->ProcessMessages();
  }
};

// The bare program's pages down and messages sent, in milliseconds, in a process of its own.
struct TBareFigures {
  double Pages = -1, Sent = -1;
};
TBareFigures RunBareList() {
  const String result = AppTest::ProgramFolder() + "bare-list.txt";
  OsPort::DeleteFile(result);
  TBareFigures figures;
  TProcess program;
  if (!program.Start("\"" + Module(OsPort::WindowsPath(VELBOR_BARE_LIST)) + "\" \"" + OsPort::HostPath(result) + "\""))
    return figures;
  if (!program.Ended(120000)) {
    TerminateProcess(program.Info.hProcess, 1);
    return figures;
  }
  std::ifstream in(OsPort::HostPath(result));
  in >> figures.Pages >> figures.Sent;
  OsPort::DeleteFile(result);
  return figures;
}

}  // namespace

int BarHooksBench(int Rounds) {
  RegisterBarWindowClasses();
  TOwnerDataList list;
  std::vector<double> managed, bare, managedSent, bareSent, program, programSent;
  // Rounds beside a bar manager whose list activation installed the window-procedure hook (for as
  // long as the change lasts), and whose pages were timed while it was still installed.
  int installed = 0, hooked = 0;
  for (int round = 0; round < Rounds; ++round)
    for (int k = 0; k < 3; ++k) {
      int side = (round + k) % 3;
      if (side == 2) {
        TBareFigures figures = RunBareList();
        if (figures.Pages < 0) throw Exception("the bare program paged nothing");
        program.push_back(figures.Pages);
        programSent.push_back(figures.Sent);
        continue;
      }
      bool withManager = side == 0;
      std::optional<TManagedForm> form;
      if (withManager) form.emplace();
      bool sawHook = false;
      if (!list.Activate([&] {
            sawHook = sawHook || BarWindowProcHookInstalled();
            Application->ProcessMessages();
          }))
        throw Exception("the list never became active");
      if (withManager && sawHook) ++installed;
      if (withManager && BarWindowProcHookInstalled()) ++hooked;
      (withManager ? managed : bare).push_back(list.PageDown());
      (withManager ? managedSent : bareSent).push_back(list.SendMessages());
    }
  std::printf("an owner-data list view of %d rows, active, %d pages down, then %d messages sent to its frame\n"
              "(%d rounds, in turn):\n",
              TOwnerDataList::kRows, TOwnerDataList::kPages, TOwnerDataList::kMessages, Rounds);
  Print("pages down, beside a form with a bar manager", managed);
  Print("pages down, with no bar manager in the process", bare);
  Print("pages down, bare winelib program without the class library", program);
  Print("messages sent, beside a form with a bar manager", managedSent);
  Print("messages sent, with no bar manager in the process", bareSent);
  Print("messages sent, bare winelib program without the class library", programSent);
  std::printf("  rounds beside a bar manager whose list activation installed the window-procedure hook: %d of %d;\n"
              "  timed while it was still installed: %d\n",
              installed, Rounds, hooked);
  double pages = Median(managed) / Median(bare), sent = Median(managedSent) / Median(bareSent);
  std::printf("  with / without a bar manager: pages %.2fx, messages %.2fx; within 1.5x: %s\n", pages, sent,
              pages <= 1.5 && sent <= 1.5 ? "met" : "NOT MET");
  std::printf("  program's process without a bar manager / bare program: pages %.2fx, messages %.2fx\n",
              Median(bare) / Median(program), Median(bareSent) / Median(programSent));
  return 0;
}
