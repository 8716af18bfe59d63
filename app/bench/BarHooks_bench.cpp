// This file implements the bar library's part of the benchmark: a window of the program that is
// not the class library's (an owner-data list view of 100,000 rows, as in a common dialog over a
// large folder), active, paged down from its first row to its 40th page, and 10,000 messages sent
// to its frame, while a form with a bar manager is open beside it, against the same with no bar
// manager in the process; in turn.
#include <cstdio>
#include <optional>
#include <vector>

#include "BenchFigures.h"
#include "Forms.h"
#include "kwBarManager.h"
#include "kwBarWindows.h"
// After the class library's headers: the API macros it brings do not reach their declarations.
#include <commctrl.h>

namespace {

using namespace Bench;

constexpr int kRows = 100000;
constexpr int kPages = 40;
constexpr int kMessages = 10000;

LRESULT CALLBACK ListParentProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_NOTIFY) {
    auto* info = reinterpret_cast<NMLVDISPINFOA*>(LParam);
    if (info->hdr.code == LVN_GETDISPINFOA && (info->item.mask & LVIF_TEXT)) {
      static char text[64];
      std::snprintf(text, sizeof text, "Fichier %06d.dat", info->item.iItem);
      info->item.pszText = text;
      return 0;
    }
  }
  return DefWindowProcA(Window, Msg, WParam, LParam);
}

// A top-level window of its own holding the list view, shown and made the active window.
struct TNativeList {
  HWND Frame = nullptr;
  HWND List = nullptr;
  TNativeList() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ListParentProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "VelborBenchListParent";
    RegisterClassA(&wc);
    Frame = CreateWindowExA(0, wc.lpszClassName, "Liste", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 600, 500, nullptr,
                            nullptr, wc.hInstance, nullptr);
    List = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, 0, 0, 580, 460,
                           Frame, nullptr, wc.hInstance, nullptr);
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 400;
    column.pszText = const_cast<char*>("Nom");
    SendMessageA(List, LVM_INSERTCOLUMNA, 0, LPARAM(&column));
    SendMessageA(List, LVM_SETITEMCOUNT, kRows, 0);
  }
  ~TNativeList() { DestroyWindow(Frame); }
  // Made active as the operator does; false when it never became the active window.
  bool Activate() {
    SetForegroundWindow(Frame);
    SetFocus(List);
    for (Clock::time_point start = Clock::now(); Milliseconds(start) < 10000;) {
      Application->ProcessMessages();
      if (GetActiveWindow() == Frame) return true;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return false;
  }
  // kMessages messages sent to the list's frame, as a list view sends its notifications.
  double SendMessages() {
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kMessages; ++i) SendMessageA(Frame, WM_NULL, 0, 0);
    return Milliseconds(start);
  }
  // From the first row, kPages pages down, each painted.
  double PageDown() {
    SendMessageA(List, WM_KEYDOWN, VK_HOME, 0);
    UpdateWindow(List);
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kPages; ++i) {
      SendMessageA(List, WM_KEYDOWN, VK_NEXT, 0);
      UpdateWindow(List);
    }
    return Milliseconds(start);
  }
};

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

}  // namespace

int BarHooksBench(int Rounds) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  RegisterBarWindowClasses();
  TNativeList list;
  std::vector<double> managed, bare, managedSent, bareSent;
  for (int round = 0; round < Rounds; ++round)
    for (int k = 0; k < 2; ++k) {
      bool withManager = (round + k) % 2 == 0;
      std::optional<TManagedForm> form;
      if (withManager) form.emplace();
      if (!list.Activate()) throw Exception("the list never became active");
      (withManager ? managed : bare).push_back(list.PageDown());
      (withManager ? managedSent : bareSent).push_back(list.SendMessages());
    }
  std::printf("an owner-data list view of %d rows, active, %d pages down, then %d messages sent to its frame\n"
              "(%d rounds, in turn):\n",
              kRows, kPages, kMessages, Rounds);
  Print("pages down, beside a form with a bar manager", managed);
  Print("pages down, with no bar manager in the process", bare);
  Print("messages sent, beside a form with a bar manager", managedSent);
  Print("messages sent, with no bar manager in the process", bareSent);
  double pages = Median(managed) / Median(bare), sent = Median(managedSent) / Median(bareSent);
  std::printf("  with / without a bar manager: pages %.2fx, messages %.2fx; within 1.5x: %s\n", pages, sent,
              pages <= 1.5 && sent <= 1.5 ? "met" : "NOT MET");
  return 0;
}
