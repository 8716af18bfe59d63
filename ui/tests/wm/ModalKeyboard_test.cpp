// Tests of the class library's modal windows on a display whose windows a window manager manages,
// as an operator's desktop is: a modal form, a message box or the input dialog stays above the
// window it disables whatever the operator clicks, and keeps the keyboard; once it closes, the
// window manager names the program's window active again and the keys typed at the keyboard
// reach it, without a click; and a click where the display shows it is taken, on a loaded machine.
#include <gtest/gtest.h>

#include <functional>

#include "BusyLoops.h"
#include "CommonDialogs.h"
#include "Dialogs.h"
#include "DisplayInput.h"
#include "Forms.h"
#include "ScreenshotFiles.h"
#include "TestDeadline.h"
#include "UiTestSupport.h"

namespace {

// What is done with a modal window once the window manager has made it active; it ends with the
// window closed from the keyboard.
using TModalAct = std::function<void(HWND Window)>;

// Closes a modal window from the program, for a case whose window the keyboard could not reach.
void CloseFromTheProgram(HWND Window) {
  if (Window == ShownDialog()) PostMessageA(Window, WM_COMMAND, IDCANCEL, 0);
  else PostMessageA(Window, WM_CLOSE, 0, 0);
}

// Once the window Which returns shows, Act runs with it as soon as the window manager has made it
// the active window, without a click; looked for from inside the modal loop that shows it, until
// the waits' limit. A window the window manager leaves inactive fails the case and is closed from
// the program.
void WhenActive(std::function<HWND()> Which, TModalAct Act) {
  LaterWhen(
      [Which] {
        HWND Window = Which();
        return Window != nullptr && DisplayWindowOf(Window) != 0;
      },
      [Which, Act] {
        HWND Window = Which();
        testing::AssertionResult Active = ManagerActivates(Window);
        if (Active) {
          Act(Window);
        } else {
          ADD_FAILURE() << "the modal window is not the active one as it opens: " << Active.message();
          CloseFromTheProgram(Window);
        }
      },
      "the modal window on the display");
}

class ModalKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->CreateForm(Main);
    ASSERT_EQ(Application->MainForm(), Main);
    Main->SetCaption("Fenêtre principale"_a);
    Main->SetBounds(100, 100, 400, 200);
    Edit = new TTestEdit(Main);
    Edit->SetParent(Main);
    Edit->SetBounds(10, 10, 200, 21);
    Main->SetActiveControl(Edit);
    Main->Show();
    ASSERT_TRUE(Painted(Main));
    ASSERT_NE(DisplayWindowOf(Main->Handle()), 0u) << "the windows are in a virtual desktop";
    // As the operator clicks the window to start with.
    ASSERT_TRUE(DisplayActivated(Main->Handle()));
    ASSERT_TRUE(TypingReachesMain());
  }
  void TearDown() override {
    if (Main != nullptr) Main->Free();
    Main = nullptr;
    PumpPending();
  }

  // The window manager names the main form active, and the display gives its window the keyboard.
  testing::AssertionResult KeyboardBackOnMain() {
    unsigned long Own = DisplayWindowOf(Main->Handle());
    return WaitFor("the main form active for the window manager, its window with the keyboard",
                   [Own] { return ManagerActiveWindow() == Own && DisplayFocusWindow() == Own; });
  }
  // Typed at the keyboard, the text reaches the main form's edit.
  testing::AssertionResult TypingReachesMain() {
    SetWindowTextA(Edit->Handle(), "");
    DisplayType("abc");
    return WaitFor("the typed text in the main form's edit", [this] {
      char Text[16] = "";
      GetWindowTextA(Edit->Handle(), Text, sizeof(Text));
      return String(Text) == "abc";
    });
  }

  TForm* Main = nullptr;
  TTestEdit* Edit = nullptr;
  TTestDeadline Deadline{120};
};

struct TModalCase {
  const char* Name;
  // The name of its screenshots.
  const char* Picture;
  // Opens the modal window over the main form and runs Act with it once the window manager has
  // made it active; returns once it is closed.
  std::function<void(TModalAct Act)> Run;
};

// Shows a modal form of the given frame, with a default button Ok, over the main form; Act runs
// with it once the window manager has made it active.
void ShowModalForm(TFormBorderStyle Border, TBorderIcons Icons, TModalAct Act) {
  TFormPtr<TForm> Dialog(new TForm(Application));
  Dialog->SetCaption("Dialogue");
  Dialog->SetBorderStyle(Border);
  Dialog->SetBorderIcons(Icons);
  Dialog->SetPosition(poScreenCenter);
  Dialog->SetBounds(0, 0, 240, 120);
  auto* Ok = new TTestButton(Dialog.get());
  Ok->SetParent(Dialog.get());
  Ok->SetCaption("Ok");
  Ok->Default = true;
  Ok->ModalResult = mrOk;
  TForm* Shown = Dialog.get();
  WhenActive([Shown] { return Shown->HandleAllocated() && Shown->Visible() ? Shown->Handle() : nullptr; }, Act);
  EXPECT_EQ(Dialog->ShowModal(), mrOk);
}

// The frames the program's modal windows have: a dialog's frame, a single border (the new-record
// and search dialogs), a sizing border (the memo and record-view dialogs), and the system's boxes.
const TModalCase kModalCases[] = {
    {"a modal form", "formulaire", [](TModalAct Act) { ShowModalForm(bsDialog, {biSystemMenu}, Act); }},
    {"a modal form of a single border", "bordure-simple",
     [](TModalAct Act) { ShowModalForm(bsSingle, {biSystemMenu}, Act); }},
    {"a sizeable modal form", "redimensionnable",
     [](TModalAct Act) { ShowModalForm(bsSizeable, {biSystemMenu, biMinimize, biMaximize}, Act); }},
    {"a message box", "message",
     [](TModalAct Act) {
       WhenActive(&ReadableDialog, Act);
       EXPECT_EQ(MessageDlg("'19x8' n'est pas une date correcte.", mtError, {mbOK}, 0), mrOk);
     }},
    {"the input dialog", "saisie",
     [](TModalAct Act) {
       WhenActive(&ReadableDialog, Act);
       String Value = "x";
       EXPECT_TRUE(InputQuery("Question", "Valeur :", Value));
     }},
};

// Each modal window is the window manager's active window as it opens, whatever its frame: a form
// of a single border or a sizing border opened with the main form still active for the window
// manager (its title bar coloured so, the form's not), the keys going to the form unseen. Closed
// with the keyboard, the modal window gives the keyboard back to the window under it: the window
// manager names it active and the keys typed next reach it (an operator's F8, F9 or Alt+F went
// nowhere until a click).
TEST_F(ModalKeyboardTest, EachModalWindowOpensActiveAndGivesTheKeyboardBackOnceClosed) {
  for (const TModalCase& Case : kModalCases) {
    SCOPED_TRACE(Case.Name);
    const char* Picture = Case.Picture;
    Case.Run([Picture](HWND) {
      PumpPending();
      SaveScreenshotOf(TWindowDC(nullptr), 0, 0, Screen->Width(), Screen->Height(), String("ouvert-") + Picture);
      DisplayKeys("Return");
    });
    EXPECT_TRUE(KeyboardBackOnMain());
    EXPECT_TRUE(TypingReachesMain());
  }
}

// Whether each control of a window lies inside its client area.
testing::AssertionResult ShowsWhole(HWND Window) {
  RECT Client;
  GetClientRect(Window, &Client);
  for (HWND Child = GetWindow(Window, GW_CHILD); Child != nullptr; Child = GetWindow(Child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(Child)) continue;
    RECT Bounds;
    GetWindowRect(Child, &Bounds);
    MapWindowPoints(nullptr, Window, reinterpret_cast<POINT*>(&Bounds), 2);
    if (Bounds.left < Client.left || Bounds.top < Client.top || Bounds.right > Client.right ||
        Bounds.bottom > Client.bottom) {
      char Text[64] = "";
      GetWindowTextA(Child, Text, sizeof(Text));
      return testing::AssertionFailure() << "\"" << Text << "\" at " << Bounds.left << ", " << Bounds.top << " to "
                                         << Bounds.right << ", " << Bounds.bottom << " out of a client area of "
                                         << Client.right << " x " << Client.bottom;
    }
  }
  return testing::AssertionSuccess();
}

// Each modal window shows whole under the window manager, its controls inside it, every time: the
// input dialog, given its region only once it was placed, shrank at times to the size of its
// inside, its buttons cut off.
TEST_F(ModalKeyboardTest, EachModalWindowShowsWhole) {
  for (int Round = 1; Round <= 10; ++Round) {
    for (const TModalCase& Case : kModalCases) {
      SCOPED_TRACE(testing::Message() << Case.Name << ", time " << Round);
      Case.Run([](HWND Window) {
        PumpPending();
        EXPECT_TRUE(ShowsWhole(Window));
        DisplayKeys("Return");
      });
    }
  }
}

// The main form maximised, as the program's is: a modal window over it covers part of it.
class ModalAboveMainTest : public ModalKeyboardTest {
 protected:
  void SetUp() override {
    ModalKeyboardTest::SetUp();
    if (HasFatalFailure()) return;
    Main->SetWindowState(wsMaximized);
    ASSERT_TRUE(Painted(Main));
    ASSERT_TRUE(KeyboardBackOnMain());
  }

  // Clicks the main form beside the modal window through the display server, as the operator
  // does; then the modal window is still above the main form, the window manager gives it the
  // keyboard, and Return typed there closes it.
  TModalAct ClickBesideThenReturn(const char* Picture) {
    return [this, Picture](HWND Window) {
      RECT Box;
      GetWindowRect(Window, &Box);
      const TPoint Beside = Main->ClientToScreen(TPoint(Main->ClientWidth() / 8, Main->ClientHeight() * 7 / 8));
      EXPECT_FALSE(PtInRect(&Box, POINT{Beside.X, Beside.Y})) << "the point clicked is on the modal window";
      EXPECT_TRUE(DisplayClickOnDisabled(Main, Beside));
      EXPECT_TRUE(ManagerStacksAbove(Window, Main->Handle()));
      unsigned long Modal = DisplayWindowOf(Window);
      EXPECT_TRUE(WaitFor("the modal window active for the window manager, with the keyboard",
                          [Modal] { return ManagerActiveWindow() == Modal && DisplayFocusWindow() == Modal; }));
      EXPECT_TRUE(ManagerStacksAbove(Window, Main->Handle()));
      SaveScreenshotOf(TWindowDC(nullptr), 0, 0, Screen->Width(), Screen->Height(),
                       String("clic-a-cote-") + Picture);
      DisplayKeys("Return");
    };
  }
};

// A click on the main form beside a modal window leaves the modal window above it, with the
// keyboard: a modal form, owned as the main form by the application's hidden window, went under
// the main form for good, the main form grey and deaf to clicks, and the keys went on acting on a
// window no one saw. Once closed from the keyboard, the main form has the keyboard again.
TEST_F(ModalAboveMainTest, AClickBesideTheModalWindowLeavesItAboveTheMainForm) {
  for (const TModalCase& Case : kModalCases) {
    SCOPED_TRACE(Case.Name);
    Case.Run(ClickBesideThenReturn(Case.Picture));
    EXPECT_TRUE(KeyboardBackOnMain());
    EXPECT_TRUE(TypingReachesMain());
  }
}

// The Ok button of a modal window: the system boxes' (IDOK), the forms' ("Ok").
HWND OkButtonOf(HWND Window) {
  HWND Ok = GetDlgItem(Window, IDOK);
  return Ok != nullptr ? Ok : FindWindowExA(Window, nullptr, nullptr, "Ok");
}

// Watches the thread's mouse for the left button released on a window.
class TReleaseWatch {
 public:
  explicit TReleaseWatch(HWND Target) {
    FTarget = Target;
    FSeen = false;
    FHook = SetWindowsHookExA(WH_MOUSE, &Watch, nullptr, GetCurrentThreadId());
  }
  ~TReleaseWatch() { UnhookWindowsHookEx(FHook); }
  bool Seen() const { return FSeen; }

 private:
  static LRESULT CALLBACK Watch(int Code, WPARAM WParam, LPARAM LParam) {
    if (Code == HC_ACTION && WParam == WM_LBUTTONUP && reinterpret_cast<const MOUSEHOOKSTRUCT*>(LParam)->hwnd == FTarget)
      FSeen = true;
    return CallNextHookEx(nullptr, Code, WParam, LParam);
  }
  static inline HWND FTarget = nullptr;
  static inline bool FSeen = false;
  HHOOK FHook;
};

// Clicks a button of a modal window where the display shows it, and waits for the button to take
// the click; a click not taken fails the case, telling where the program has the window, and the
// window is closed from the program.
void ClickWhereShown(HWND Window, HWND Button) {
  ASSERT_NE(Button, nullptr) << "the modal window has no such button";
  RECT Program{};
  GetWindowRect(Window, &Program);
  TReleaseWatch Release(Button);
  const TPoint At = DisplayCentreOf(Button);
  DisplayClickOnScreen(At);
  testing::AssertionResult Taken = WaitFor("the click taken by the button", [&Release] { return Release.Seen(); });
  if (!Taken) {
    ADD_FAILURE() << Taken.message() << ": the click at " << At.X << ", " << At.Y << " on the window the program has at "
                  << Program.left << ", " << Program.top << " (" << (DisplayPlacesAsProgram(Window) ? "" : "not ")
                  << "where the display shows it)";
    CloseFromTheProgram(Window);
  }
}

// A click where the display shows a modal window is taken by it, each time, beside busy loops on
// the processors of the program, its display server and its window manager: Wine, handling late
// the window manager's report of a dialog being shown (once it had framed the dialog, before it
// had placed the frame), had the dialog at the screen's corner while the display showed it at
// its place, and hit-tested every click there, the operator's "Oui" or "Ok" going to the window
// beneath, until the dialog moved (one dialog in twenty-five, beside busy loops).
TEST_F(ModalKeyboardTest, EachModalWindowTakesAClickWhereTheDisplayShowsIt) {
  // The open dialog takes keys and clicks as soon as it is shown: no reading time is awaited.
  const TModalCase kOpenDialog{"the open dialog", "ouvrir", [](TModalAct Act) {
                                 WhenActive(&ShownDialog, Act);
                                 TOpenDialog Dialog(nullptr);
                                 Dialog.Title = "Ouvrir un inventaire";
                                 EXPECT_FALSE(Dialog.Execute());
                               }};
  // Ok asks the open dialog for a name first: its Cancel closes it.
  const TModalAct ClickOk = [](HWND Window) { ClickWhereShown(Window, OkButtonOf(Window)); };
  const TModalAct ClickCancel = [](HWND Window) { ClickWhereShown(Window, GetDlgItem(Window, IDCANCEL)); };
  TBusyLoops Busy(2 * TBusyLoops::ProgramProcessors());
  for (int Round = 1; Round <= 6; ++Round) {
    for (const TModalCase& Case : kModalCases) {
      SCOPED_TRACE(testing::Message() << Case.Name << ", time " << Round);
      Case.Run(ClickOk);
    }
  }
  SCOPED_TRACE(kOpenDialog.Name);
  kOpenDialog.Run(ClickCancel);
}

}  // namespace
