// This file implements the benchmark of the bar layout read from an ini file, against a bare read
// of the same file (its text read and parsed into a TMemIniFile): a tool bar of 250 to 20,000
// links (and of 20,000 hidden), and a layout of two bars and five links in a file that also holds
// the sections of 50,000 and 200,000 other forms. The bars are real tool bars, docked and shown.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Forms.h"
#include "IniFiles.h"
#include "OsPort.h"
#include "StrUtils.h"
#include "kwBarManager.h"
#include "kwBars.h"
#include "kwBarWindows.h"
#include "kwTestItems.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point Start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - Start).count();
}

double Median(std::vector<double> Times) {
  std::sort(Times.begin(), Times.end());
  return Times[Times.size() / 2];
}

void PumpPending() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void WriteFileText(const String& Path, const String& Text) {
  OsPort::FileHandle file = OsPort::CreateFile(Path);
  if (file == OsPort::InvalidHandle) throw Exception("Impossible d'écrire "_a + Path);
  OsPort::WriteFile(file, Text.data(), std::int64_t(Text.size()));
  OsPort::CloseFile(file);
}

const char* const kPrefix = "frmBench.kwBarManager1.";
const char* const kItems[] = {"btnOuvrir", "btnEnregistrer", "btnImprimer", "btnCopier", "btnColler"};

// The sections of a layout of two docked bars: the first with Links links, the second with one.
String LayoutText(int Links, bool FirstShown = true) {
  const String p = kPrefix;
  String text = "[" + p + "Main]\r\nLargeIcons=0\r\nMenuAnimations=0\r\nShowHint=1\r\nShowShortCutInHint=1\r\nBarCount=2\r\n";
  const int counts[] = {Links, 1};
  for (int bar = 0; bar < 2; ++bar) {
    const String section = p + "Bar" + IntToStr(bar);
    text += "\r\n[" + section + "]\r\nCaption=" + (bar ? "Outils" : "Standard") +
            "\r\nDockedDockingStyle=2\r\nDockedLeft=0\r\nDockedTop=0\r\nOneOnRow=0\r\nRow=" + IntToStr(bar) +
            "\r\nFloatLeft=0\r\nFloatTop=0\r\nFloatClientWidth=0\r\nFloatClientHeight=0\r\nDockingStyle=2\r\nVisible=" +
            (bar || FirstShown ? "1" : "0") + "\r\nItemLinkCount=" + IntToStr(counts[bar]) + "\r\n";
    for (int j = 0; j < counts[bar]; ++j)
      text += "\r\n[" + section + ".ItemLink" + IntToStr(j) + "]\r\nItemName=" + kItems[(j + bar) % 5] +
              "\r\nBeginGroup=0\r\nUserDefine=0\r\nVisible=1\r\nUseCount=0\r\nRecentIndex=" + IntToStr(j) + "\r\n";
  }
  return text;
}

// Sections of Forms other forms' managers, before the layout read.
String OtherForms(int Forms) {
  String text;
  for (int k = 0; k < Forms; ++k)
    text += "[frmAutre" + IntToStr(k) + ".kwBarManager1.Bar0]\r\nCaption=Autre\r\nRow=0\r\nVisible=1\r\n\r\n";
  return text;
}

struct TFigures {
  double Bare;
  double Layout;
};

// The median times of Rounds bare reads of the file and of Rounds layout reads, each layout read
// after the form's own small layout was read back (so that every round reads the same change).
TFigures Measure(TkwBarManager* Manager, const String& File, const String& Text, const String& Designed, int Rounds) {
  std::vector<double> bare, layout;
  for (int round = 0; round < Rounds; ++round) {
    WriteFileText(File, Designed);
    Manager->LoadFromIniFile(File);
    PumpPending();
    WriteFileText(File, Text);
    Clock::time_point start = Clock::now();
    { TMemIniFile ini(File); }
    bare.push_back(Milliseconds(start));
    start = Clock::now();
    Manager->LoadFromIniFile(File);
    layout.push_back(Milliseconds(start));
    PumpPending();
  }
  return {Median(bare), Median(layout)};
}

}  // namespace

// The number of rounds is the first argument (5 by default).
int main(int argc, char** argv) {
  try {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    RegisterBarWindowClasses();
    RegisterTestItems();
    std::unique_ptr<TForm> form(CreateForm<TForm>(nullptr));
    form->SetName("frmBench");
    form->SetBounds(0, 0, 1000, 600);
    auto* manager = new TkwBarManager(form.get());
    manager->SetName("kwBarManager1");
    manager->SetMenuAnimations(maNone);
    for (const char* name : kItems) {
      auto* button = new TkwBarButton(form.get());
      button->SetName(name);
      button->SetCaption(String("&") + (name + 3));
    }
    for (int bar = 0; bar < 2; ++bar) {
      TkwBar* added = manager->Bars()->Add();
      added->SetCaption(bar ? "Outils" : "Standard");
      added->SetDockingStyle(dsTop);
      added->ItemLinks()->Add()->SetItem(manager->FindItemByName(kItems[bar]));
      added->SetVisible(true);
    }
    form->Show();
    PumpPending();

    const String file = OsPort::TempFolder() + "velbor-bars-layout-bench.ini";
    const String designed = LayoutText(3);
    std::printf("rounds: %d\n", rounds);
    for (int links : {250, 1000, 4000, 20000}) {
      TFigures f = Measure(manager, file, LayoutText(links), designed, rounds);
      std::printf("a tool bar of %5d links: layout read %8.1f ms, bare read %6.1f ms (%.1fx)\n", links, f.Layout,
                  f.Bare, f.Layout / f.Bare);
      if (links == 20000)
        std::printf("   goal: under 500 ms: %s\n", f.Layout < 500 ? "met" : "NOT MET");
    }
    TFigures hidden = Measure(manager, file, LayoutText(20000, false), designed, rounds);
    std::printf("the same bar hidden (no window to lay out): layout read %8.1f ms, bare read %6.1f ms (%.1fx)\n",
                hidden.Layout, hidden.Bare, hidden.Layout / hidden.Bare);
    for (int forms : {50000, 200000}) {
      TFigures f = Measure(manager, file, OtherForms(forms) + LayoutText(5), designed, rounds);
      std::printf("two bars among %6d other forms: layout read %8.1f ms, bare read %6.1f ms (%.1fx)\n", forms,
                  f.Layout, f.Bare, f.Layout / f.Bare);
      if (forms == 200000)
        std::printf("   goal: within 2x the bare read: %s\n", f.Layout < 2 * f.Bare ? "met" : "NOT MET");
    }
    OsPort::DeleteFile(file);
    form.reset();
    RunPendingBarCommands();
    PumpPending();
    return 0;
  } catch (Exception& E) {
    std::printf("failed: %s\n", AnsiToUtf8(E.Message).c_str());
    return 1;
  }
}
