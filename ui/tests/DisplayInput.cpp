// This file implements the tests' keys and clicks through the display server and the display's
// view of the active window and of the stacking.
#include "DisplayInput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "DisplayServer.h"
#include "PrintedPdfs.h"
#include "UiTestSupport.h"

namespace {
// An argument for the shell, quoted.
std::string Quoted(const std::string& Text) {
  std::string out = "'";
  for (char c : Text) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

BOOL CALLBACK FindShownDialog(HWND Window, LPARAM Found) {
  char Class[16] = "";
  GetClassNameA(Window, Class, sizeof(Class));
  if (lstrcmpA(Class, "#32770") != 0 || !IsWindowVisible(Window)) return TRUE;
  *reinterpret_cast<HWND*>(Found) = Window;
  return FALSE;
}
}  // namespace

HWND ShownDialog() {
  HWND Found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindShownDialog, LPARAM(&Found));
  return Found;
}

unsigned long DisplayWindowOf(HWND Window) {
  return reinterpret_cast<unsigned long>(GetPropA(Window, "__wine_x11_whole_window"));
}

unsigned long ManagerActiveWindow() { return DisplayServer::ActiveWindow(); }

unsigned long DisplayFocusWindow() { return DisplayServer::FocusWindow(); }

std::string ManagerHintsOf(HWND Window) {
  return HostCommand("xprop -id " + std::to_string(DisplayWindowOf(Window)) +
                     " _NET_WM_WINDOW_TYPE _NET_WM_STATE WM_TRANSIENT_FOR");
}

testing::AssertionResult ManagerActivates(HWND Window) {
  const unsigned long Own = DisplayWindowOf(Window);
  testing::AssertionResult Active = WaitFor("the window active for the window manager, with the keyboard", [Own] {
    return Own != 0 && ManagerActiveWindow() == Own && DisplayFocusWindow() == Own;
  });
  if (Active) return Active;
  char Names[64];
  std::snprintf(Names, sizeof(Names), "0x%lx; active: 0x%lx", Own, ManagerActiveWindow());
  return Active << " (the window " << Names << "; the window manager was told:\n" << ManagerHintsOf(Window) << ")";
}

void DisplayActivate(HWND Window) {
  HostCommand("xdotool windowactivate " + std::to_string(DisplayWindowOf(Window)));
}

testing::AssertionResult DisplayActivated(HWND Window) {
  const unsigned long Own = DisplayWindowOf(Window);
  auto Active = [Own] { return Own != 0 && ManagerActiveWindow() == Own && DisplayFocusWindow() == Own; };
  const DWORD Start = GetTickCount();
  do {
    DisplayActivate(Window);
    if (PumpUntil(Active, 1000)) return testing::AssertionSuccess();
  } while (GetTickCount() - Start < DWORD(kWaitLimit));
  return ManagerActivates(Window);
}

void DisplayKeys(const std::string& Keys) { HostCommand("xdotool key --delay 20 " + Keys); }

void DisplayType(const std::string& Text) { HostCommand("xdotool type --delay 20 " + Quoted(Text)); }

void DisplayClick(TPoint ScreenPos) {
  HostCommand("xdotool mousemove " + std::to_string(ScreenPos.X) + " " + std::to_string(ScreenPos.Y) +
              " click 1");
}

namespace {
// Watches a form for the cursor asked with a press of the left button, which the system sends a
// disabled window in place of the press.
class TRefusedPressWatch : public TObject {
 public:
  explicit TRefusedPressWatch(TControl* Control) : FControl(Control), FSaved(Control->WindowProc) {
    Control->WindowProc = TWndMethod(this, &TRefusedPressWatch::Hook);
  }
  ~TRefusedPressWatch() override { FControl->WindowProc = FSaved; }
  bool Seen = false;

 private:
  void Hook(TMessage& Message) {
    if (Message.Msg == WM_SETCURSOR && HIWORD(Message.LParam) == WM_LBUTTONDOWN) Seen = true;
    FSaved(Message);
  }
  TControl* FControl;
  TWndMethod FSaved;
};
}  // namespace

testing::AssertionResult DisplayClickOnDisabled(TCustomForm* Form, TPoint ScreenPos) {
  TRefusedPressWatch Watch(Form);
  DisplayClick(ScreenPos);
  return WaitFor("the click refused by the disabled form", [&] { return Watch.Seen; });
}

std::vector<unsigned long> ManagerStacking() { return DisplayServer::Stacking(); }

testing::AssertionResult ManagerStacksAbove(HWND Upper, HWND Lower) {
  const unsigned long Above = DisplayWindowOf(Upper), Below = DisplayWindowOf(Lower);
  const std::vector<unsigned long> Stacking = ManagerStacking();
  auto AtAbove = std::find(Stacking.begin(), Stacking.end(), Above);
  auto AtBelow = std::find(Stacking.begin(), Stacking.end(), Below);
  if (AtAbove != Stacking.end() && AtBelow != Stacking.end() && AtAbove > AtBelow) return testing::AssertionSuccess();
  std::string Order;
  for (unsigned long W : Stacking) {
    char Name[32];
    std::snprintf(Name, sizeof(Name), " 0x%lx", W);
    Order += Name;
    if (W == Above) Order += " (the one to be above)";
    if (W == Below) Order += " (the one to be below)";
  }
  return testing::AssertionFailure() << "the window manager stacks, lowest first:" << Order;
}
