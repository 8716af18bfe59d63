// This file implements the tests' keys and clicks through the display server and the display's
// view of the active window and of the stacking.
#include "DisplayInput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "DisplayServer.h"
#include "KeysTypedAhead.h"
#include "PrintedPdfs.h"
#include "UiTestSupport.h"

namespace {
// An argument for the shell, quoted.
std::string Quoted(const std::string& Text) {
  std::string out = "'";
  for (char c : Text) {
    // A quote cannot be escaped inside single quotes, so it closes them, adds an escaped quote and
    // opens them again: it's becomes 'it'\''s'. The other characters mean nothing to the shell in
    // there.
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

// Called for one window after another: TRUE goes on to the next, FALSE ends the search at the
// first visible window of class #32770, the system's class for dialog boxes.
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
  // The result is not looked at, since a search that the callback ends returns FALSE just as a
  // failed one does; Found tells them apart, still null when no dialog showed.
  EnumThreadWindows(GetCurrentThreadId(), &FindShownDialog, LPARAM(&Found));
  return Found;
}

HWND ReadableDialog() {
  // Kept from call to call, as a wait asks again and again. The time runs from the first call that
  // finds the box active, and a box that loses the activation for a moment keeps that time.
  static HWND Seen = nullptr;
  static DWORD SeenAt = 0;
  HWND Box = ShownDialog();
  // A window manager names the active window of the display's own windows (none does in a virtual
  // desktop).
  const unsigned long Own = Box != nullptr && DisplayServer::ManagerRunning() ? DisplayWindowOf(Box) : 0;
  // Forgotten once no box shows, so that a later box given the same handle starts its own reading
  // time.
  if (Box == nullptr) Seen = nullptr;
  if (Box == nullptr || GetActiveWindow() != Box || (Own != 0 && ManagerActiveWindow() != Own)) return nullptr;
  if (Box != Seen) {
    Seen = Box;
    SeenAt = GetTickCount();
  }
  // A few milliseconds more than the reading time: the tick count moves on in steps.
  return GetTickCount() - SeenAt > kBoxReadingTime + 20 ? Box : nullptr;
}

unsigned long DisplayWindowOf(HWND Window) {
  // Wine keeps the X window's id as a property of the top-level window; a window without the
  // property gives null, hence 0.
  return reinterpret_cast<unsigned long>(GetPropA(Window, "__wine_x11_whole_window"));
}

unsigned long ManagerActiveWindow() { return DisplayServer::ActiveWindow(); }

unsigned long DisplayFocusWindow() { return DisplayServer::FocusWindow(); }

std::string ManagerHintsOf(HWND Window) {
  return HostCommand("xprop -id " + std::to_string(DisplayWindowOf(Window)) +
                     " _NET_WM_WINDOW_TYPE _NET_WM_STATE WM_TRANSIENT_FOR");
}

testing::AssertionResult ManagerActivates(HWND Window) {
  // Read once, before the wait: a window that has no display window yet when this is called cannot
  // pass, as 0 is refused below.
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
  // Each round sends one request and then pumps messages while it waits for the effect, so at
  // least one request goes out whatever the limit. Past the limit ManagerActivates has the last
  // word, for its failure text.
  const DWORD Start = GetTickCount();
  do {
    DisplayActivate(Window);
    if (PumpUntil(Active, 1000)) return testing::AssertionSuccess();
  } while (GetTickCount() - Start < DWORD(kWaitLimit));
  return ManagerActivates(Window);
}

// Keys goes to the shell unquoted, so that names parted by spaces arrive as separate keys;
// DisplayType quotes its text, which has to arrive as one argument.
void DisplayKeys(const std::string& Keys) { HostCommand("xdotool key --delay 20 " + Keys); }

void DisplayKeyEvents(const std::string& Events) { HostCommand("xdotool " + Events); }

void DisplayType(const std::string& Text) { HostCommand("xdotool type --delay 20 " + Quoted(Text)); }

namespace {
// The display's rectangle of a top-level window, and the one the program would give it: the
// window's own when the program draws its whole frame (a dialog), its client's when the window
// manager draws the frame. False when the display has none or the sizes match neither layout.
bool DisplayAndProgramPlaces(HWND Window, RECT& Display, RECT& Program) {
  int x = 0, y = 0, width = 0, height = 0;
  if (!IsWindowVisible(Window) || !DisplayServer::RootGeometry(DisplayWindowOf(Window), x, y, width, height))
    return false;
  Display = RECT{x, y, x + width, y + height};
  RECT whole{};
  GetWindowRect(Window, &whole);
  RECT client{};
  GetClientRect(Window, &client);
  // The client rectangle starts at (0, 0) of its own window. Its two corners are mapped to the
  // screen so that it compares with the display's rectangle.
  MapWindowPoints(Window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  // The size tells which layout applies: with a window of 420 x 320 and a client of 412 x 293, a
  // display window of 412 x 293 selects the client's rectangle. No match leaves Program as it was.
  for (const RECT& candidate : {whole, client}) {
    if (candidate.right - candidate.left == width && candidate.bottom - candidate.top == height) {
      Program = candidate;
      return true;
    }
  }
  return false;
}

std::string PlaceText(const RECT& R) {
  return "(" + std::to_string(R.left) + ", " + std::to_string(R.top) + ") " + std::to_string(R.right - R.left) +
         " x " + std::to_string(R.bottom - R.top);
}
}  // namespace

bool DisplayPlacesAsProgram(HWND Window) {
  RECT display{}, program{};
  // Nothing to compare counts as agreement, here and in DisplayPlacesAgree, so a virtual desktop
  // holds up no click.
  if (!DisplayAndProgramPlaces(Window, display, program)) return true;
  return display.left == program.left && display.top == program.top;
}

testing::AssertionResult DisplayPlacesAgree(HWND Window) {
  RECT display{}, program{};
  const DWORD start = GetTickCount();
  do {
    if (!DisplayAndProgramPlaces(Window, display, program)) return testing::AssertionSuccess();
    if (display.left == program.left && display.top == program.top) return testing::AssertionSuccess();
    // The display's events are read and handled while the thread waits; input stays queued.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  } while (GetTickCount() - start < DWORD(kWaitLimit));
  // Both rectangles are those of the last round, the ones that were found to differ.
  return testing::AssertionFailure() << "the display shows the window at " << PlaceText(display)
                                     << ", the program has it at " << PlaceText(program);
}

TPoint DisplayCentreOf(HWND Control) {
  RECT bounds{};
  GetWindowRect(Control, &bounds);
  TPoint centre((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
  RECT display{}, program{};
  // Moves the centre by the distance between the two places: with the program's window at (100,
  // 100) and the display's at (104, 126), a centre of (150, 120) becomes (154, 146). Without a
  // display rectangle the program's own point stands.
  if (DisplayAndProgramPlaces(GetAncestor(Control, GA_ROOT), display, program))
    centre = TPoint(centre.X + display.left - program.left, centre.Y + display.top - program.top);
  return centre;
}

void DisplayClick(TPoint ScreenPos) {
  HWND window = GetAncestor(WindowFromPoint(POINT{ScreenPos.X, ScreenPos.Y}), GA_ROOT);
  // A point over no window of the program is clicked unchecked. A failed check is recorded without
  // ending the call, so the click is sent all the same.
  if (window != nullptr) {
    EXPECT_TRUE(DisplayPlacesAgree(window)) << "(a click at " << ScreenPos.X << ", " << ScreenPos.Y << ")";
  }
  DisplayClickOnScreen(ScreenPos);
}

void DisplayDrag(TPoint From, TPoint To) {
  HWND window = GetAncestor(WindowFromPoint(POINT{From.X, From.Y}), GA_ROOT);
  if (window != nullptr) {
    EXPECT_TRUE(DisplayPlacesAgree(window)) << "(a drag from " << From.X << ", " << From.Y << ")";
  }
  // One xdotool command carries the whole drag, so the release follows the press without another
  // process to start in between.
  HostCommand("xdotool mousemove " + std::to_string(From.X) + " " + std::to_string(From.Y) + " mousedown 1 mousemove " +
              std::to_string(To.X) + " " + std::to_string(To.Y) + " mouseup 1");
}

void DisplayClickOnScreen(TPoint DisplayPos) {
  HostCommand("xdotool mousemove " + std::to_string(DisplayPos.X) + " " + std::to_string(DisplayPos.Y) + " click 1");
}

namespace {
// Watches a form for the cursor asked with a press of the left button, which the system sends a
// disabled window in place of the press.
class TRefusedPressWatch : public TObject {
 public:
  explicit TRefusedPressWatch(TControl* Control) : FControl(Control), FSaved(Control->WindowProc) {
    Control->WindowProc = TWndMethod(this, &TRefusedPressWatch::Hook);
  }
  // Puts back the handler found at construction: the control has to outlive the watch, and a
  // handler set over this one meanwhile would be lost.
  ~TRefusedPressWatch() override { FControl->WindowProc = FSaved; }
  bool Seen = false;

 private:
  void Hook(TMessage& Message) {
    // The high word of LParam holds the mouse message that caused the cursor request, so a mere
    // move of the pointer does not count as a press.
    if (Message.Msg == WM_SETCURSOR && HIWORD(Message.LParam) == WM_LBUTTONDOWN) Seen = true;
    FSaved(Message);
  }
  TControl* FControl;
  TWndMethod FSaved;
};
}  // namespace

testing::AssertionResult DisplayClickOnDisabled(TCustomForm* Form, TPoint ScreenPos) {
  // In place before the click is sent, or the refused press could pass unseen; the form's own
  // handler is back on return.
  TRefusedPressWatch Watch(Form);
  DisplayClick(ScreenPos);
  return WaitFor("the click refused by the disabled form", [&] { return Watch.Seen; });
}

std::vector<unsigned long> ManagerStacking() { return DisplayServer::Stacking(); }

testing::AssertionResult ManagerStacksAbove(HWND Upper, HWND Lower) {
  const unsigned long Above = DisplayWindowOf(Upper), Below = DisplayWindowOf(Lower);
  const std::vector<unsigned long> Stacking = ManagerStacking();
  // The list runs from the lowest up, so the later position is the higher window: in a list A, B,
  // C, the window C (2) is above A (0). A window missing from the list makes the check fail.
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
