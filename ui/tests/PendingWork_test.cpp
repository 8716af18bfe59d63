// Tests of the handlers' pump (TApplication::ProcessPendingWork) and of the runs of work it serves
// (TWorkRun), with real input sent through the system's input queue as the operator's keyboard and
// mouse send it: the program's posted work runs, the keys and clicks wait for the message loop and
// are then handled, in their order, by the control that has the focus when each comes; in a run
// the clicks on its cancel window and the keys that press its cancel button run at once, the
// other keys do nothing, then or once it has ended, and a box the run opens reads only the keys
// typed once it shows.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "DisplayInput.h"
#include "StdCtrls.h"
#include "UiTestSupport.h"

namespace {

// Whether input of a kind of Kinds is in the queue now, none handled.
bool StillQueued(UINT Kinds) { return (HIWORD(GetQueueStatus(Kinds)) & Kinds) != 0; }

class TClickCount : public TObject {
 public:
  int Clicks = 0;
  void Click(TObject*) { ++Clicks; }
};

// Keys sent through the system's input queue, not waited for: each a key pressed (Up false) or
// released.
struct TKey {
  WORD Code;
  bool Up;
};
void SendKeys(const std::vector<TKey>& Keys) {
  for (const TKey& Key : Keys) SendKey(Key.Code, Key.Up);
}
std::vector<TKey> Typed(WORD Code) { return {{Code, false}, {Code, true}}; }
std::vector<TKey> WithAlt(WORD Code) { return {{VK_MENU, false}, {Code, false}, {Code, true}, {VK_MENU, true}}; }

// A window with two edits, the first one focused, and beside it a progress window with an edit and
// its cancel button "&Annuler".
class PendingWork : public testing::Test {
 protected:
  void SetUp() override {
    Progress.reset(CreateForm<TForm>(nullptr));
    Progress->SetBounds(480, 120, 220, 130);
    ProgressEdit = new TEdit(Progress.get());
    ProgressEdit->SetParent(Progress.get());
    ProgressEdit->SetBounds(10, 10, 190, 24);
    Cancel = new TButton(Progress.get());
    Cancel->SetParent(Progress.get());
    Cancel->SetBounds(60, 50, 90, 28);
    Cancel->SetCaption("&Annuler");
    Cancel->OnClick = TNotifyEvent(&Count, &TClickCount::Click);
    Progress->Show();
    Main.reset(CreateForm<TForm>(nullptr));
    Main->SetBounds(120, 120, 320, 150);
    Edit = NewEdit(10);
    Other = NewEdit(60);
    Main->Show();
    Activate(Main.get());
    ASSERT_TRUE(Painted(Progress.get()));
    ASSERT_TRUE(GiveFocus(Edit));
  }
  void TearDown() override { PumpPending(); }

  TEdit* NewEdit(int Top) {
    auto* Result = new TEdit(Main.get());
    Result->SetParent(Main.get());
    Result->SetBounds(10, Top, 200, 24);
    return Result;
  }
  void Click(TWinControl* Control) {
    const TPoint At = CentreOf(Control);
    AwaitNoDoubleClick(At);
    MouseButton(true, At);
    MouseButton(false, At);
  }
  // What a run with the progress window as its cancel does with the input queued now.
  void PumpInRun() {
    TWorkRun Run(Progress.get(), Cancel);
    Application->ProcessPendingWork();
  }

  TClickCount Count;
  TFormPtr<TForm> Progress;
  TEdit* ProgressEdit = nullptr;
  TButton* Cancel = nullptr;
  TFormPtr<TForm> Main;
  TEdit* Edit = nullptr;
  TEdit* Other = nullptr;
};

TEST_F(PendingWork, PostedWorkRunsWhileAKeyAndAClickWaitForTheLoop) {
  bool Ran = false;
  Later([&] { Ran = true; });
  PressKey('X');
  Click(Other);
  ASSERT_TRUE(AwaitInputQueued(QS_KEY | QS_MOUSEBUTTON));
  Application->ProcessPendingWork();
  EXPECT_TRUE(Ran);
  EXPECT_EQ(Edit->Text(), "");
  EXPECT_EQ(GetFocus(), Edit->Handle());
  EXPECT_TRUE(StillQueued(QS_KEY));
  EXPECT_TRUE(StillQueued(QS_MOUSEBUTTON));
  // The loop runs them in their order: the key in the edit focused when it comes, then the click.
  EXPECT_TRUE(WaitFor("the click", [&] { return GetFocus() == Other->Handle(); }));
  EXPECT_EQ(Edit->Text(), "x");
  EXPECT_EQ(Other->Text(), "");
}

// In a run, a click on the cancel window runs as it comes; a key typed meanwhile does nothing,
// neither then nor once the run has ended; a click on another window waits for the loop. Outside
// a run the click on the cancel window waits like the key.
TEST_F(PendingWork, InARunAClickOnTheCancelWindowRunsAndTheKeysTypedDoNothing) {
  PressKey('Y');
  Click(Cancel);
  ASSERT_TRUE(AwaitInputQueued(QS_KEY | QS_MOUSEBUTTON));
  Application->ProcessPendingWork();
  EXPECT_EQ(Count.Clicks, 0);
  EXPECT_TRUE(StillQueued(QS_KEY));
  PumpInRun();
  EXPECT_EQ(Count.Clicks, 1);
  EXPECT_FALSE(StillQueued(QS_KEY));
  PumpPending();
  EXPECT_EQ(Edit->Text(), "");
  EXPECT_EQ(ProgressEdit->Text(), "");
  // A click on another window is not the cancel window's: it waits, and then runs.
  Activate(Main.get());
  ASSERT_TRUE(GiveFocus(Edit));
  Click(Other);
  ASSERT_TRUE(AwaitInputQueued(QS_MOUSEBUTTON));
  PumpInRun();
  EXPECT_EQ(GetFocus(), Edit->Handle());
  EXPECT_TRUE(StillQueued(QS_MOUSEBUTTON));
  EXPECT_EQ(Count.Clicks, 1);
  EXPECT_TRUE(WaitFor("the click", [&] { return GetFocus() == Other->Handle(); }));
}

// In a run, the keys typed in the progress window that press its cancel button run as a click on
// it, once per key; every other key does nothing, and none is left for the loop.
TEST_F(PendingWork, InARunTheKeysThatPressTheCancelButtonRunAsItsClickTheOthersDoNothing) {
  // Where the keyboard is: on a control, or on the progress window itself with no control focused
  // (every key then comes as a system key).
  enum TFocus { OnCancel, OnProgressEdit, OnMainEdit, OnProgressWindow };
  const struct {
    const char* Name;
    TFocus Focus;
    std::vector<TKey> Keys;
    int Clicks;
    bool CancelEnabled = true;
  } Cases[] = {
      {"Escape, the button focused", OnCancel, Typed(VK_ESCAPE), 1},
      {"Escape, the window's edit focused", OnProgressEdit, Typed(VK_ESCAPE), 1},
      {"Escape, no control focused", OnProgressWindow, Typed(VK_ESCAPE), 1},
      {"Alt and the underlined letter", OnProgressEdit, WithAlt('A'), 1},
      {"Alt and the underlined letter, no control focused", OnProgressWindow, WithAlt('A'), 1},
      {"Space on the button", OnCancel, Typed(VK_SPACE), 1},
      {"Return on the button", OnCancel, Typed(VK_RETURN), 1},
      {"Escape held down", OnCancel, {{VK_ESCAPE, false}, {VK_ESCAPE, false}, {VK_ESCAPE, true}}, 1},
      {"Escape twice", OnCancel, {{VK_ESCAPE, false}, {VK_ESCAPE, true}, {VK_ESCAPE, false}, {VK_ESCAPE, true}}, 2},
      {"Return in the window's edit", OnProgressEdit, Typed(VK_RETURN), 0},
      {"Return, no control focused", OnProgressWindow, Typed(VK_RETURN), 0},
      {"Space in the window's edit", OnProgressEdit, Typed(VK_SPACE), 0},
      {"the underlined letter without Alt", OnProgressEdit, Typed('A'), 0},
      {"Alt and another letter", OnCancel, WithAlt('X'), 0},
      {"Shift and Escape", OnCancel, {{VK_SHIFT, false}, {VK_ESCAPE, false}, {VK_ESCAPE, true}, {VK_SHIFT, true}}, 0},
      {"Escape in another window", OnMainEdit, Typed(VK_ESCAPE), 0},
      {"Escape, the button disabled", OnProgressEdit, Typed(VK_ESCAPE), 0, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Count.Clicks = 0;
    Cancel->SetEnabled(Case.CancelEnabled);
    TWinControl* Focus = Case.Focus == OnCancel ? static_cast<TWinControl*>(Cancel)
                         : Case.Focus == OnMainEdit ? Edit
                                                    : ProgressEdit;
    // The forms forget the control they last focused, which the previous case may have taken
    // from the keyboard behind their back.
    Progress->SetActiveControl(nullptr);
    Main->SetActiveControl(nullptr);
    Activate(dynamic_cast<TCustomForm*>(Focus->Parent()));
    ASSERT_TRUE(GiveFocus(Focus));
    if (Case.Focus == OnProgressWindow) {
      ::SetFocus(nullptr);
      PumpPending();
      ASSERT_EQ(GetFocus(), nullptr);
      ASSERT_EQ(GetActiveWindow(), Progress->Handle());
    }
    SendKeys(Case.Keys);
    ASSERT_TRUE(AwaitInputQueued(QS_KEY));
    PumpInRun();
    EXPECT_EQ(Count.Clicks, Case.Clicks);
    EXPECT_FALSE(StillQueued(QS_KEY)) << "every key taken";
    // None reaches a control once the run has ended.
    PumpPending();
    EXPECT_EQ(Count.Clicks, Case.Clicks);
    EXPECT_EQ(ProgressEdit->Text(), "");
    EXPECT_EQ(Edit->Text(), "");
    EXPECT_EQ(GetFocus(), Case.Focus == OnProgressWindow ? nullptr : Focus->Handle());
    Cancel->SetEnabled(true);
  }
}

// A run's end drops the keys typed since its pump last ran (the work went on without letting its
// messages run), so that none reaches what the run leaves on the screen: a window it opened at its
// end, focused, gets none of them. The clicks stay for the loop, each to what lies under it.
TEST_F(PendingWork, TheKeysARunLeftInTheQueueAreDroppedAsItEndsAndTheClicksStay) {
  TFormPtr<TForm> Opened;
  TEdit* OpenedEdit = nullptr;
  {
    TWorkRun Run(Progress.get(), Cancel);
    Application->ProcessPendingWork();
    // The click first: sent, it may wait for the system's double-click time, letting messages run.
    Click(Other);
    PressKey('Z');
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(AwaitInputQueued(QS_KEY | QS_MOUSEBUTTON));
    // The work's end opens a window and gives it the keyboard, without a modal run of its own.
    Opened.reset(CreateForm<TForm>(nullptr));
    Opened->SetBounds(480, 300, 220, 80);
    OpenedEdit = new TEdit(Opened.get());
    OpenedEdit->SetParent(Opened.get());
    OpenedEdit->SetBounds(10, 10, 190, 24);
    Opened->SetActiveControl(OpenedEdit);
    Opened->Show();
  }
  EXPECT_FALSE(StillQueued(QS_KEY));
  EXPECT_TRUE(StillQueued(QS_MOUSEBUTTON));
  EXPECT_EQ(Count.Clicks, 0);
  EXPECT_TRUE(WaitFor("the click", [&] { return GetFocus() == Other->Handle(); }));
  EXPECT_EQ(OpenedEdit->Text(), "");
  EXPECT_EQ(Edit->Text(), "");
  EXPECT_EQ(Other->Text(), "");
  EXPECT_TRUE(Opened->Visible());
}

// A message box a run opens (its stop question): the Return typed before it shows does not answer
// it; the operator's "Non" does.
TEST_F(PendingWork, ABoxARunOpensReadsOnlyTheKeysTypedOnceItShows) {
  TWorkRun Run(Progress.get(), Cancel);
  PressKey(VK_RETURN);
  ASSERT_TRUE(AwaitInputQueued(QS_KEY));
  LaterWhen([] { return ReadableDialog() != nullptr; }, [] { PressKey('N'); });
  const int Answer = Application->MessageBox("Voulez vous arrêter la procédure"_a, "Message", MB_YESNO | MB_ICONWARNING);
  EXPECT_EQ(Answer, IDNO);
  EXPECT_EQ(Count.Clicks, 0);
}

// A window a run opens takes its input as any modal window: the keys typed into it, a pump run by
// a handler inside it (which leaves them queued for its loop, not for the run), its default button.
TEST_F(PendingWork, AWindowARunOpensTakesItsInputAsUsual) {
  TFormPtr<TForm> Dialog(CreateForm<TForm>(nullptr));
  Dialog->SetBounds(160, 300, 260, 120);
  auto* Entry = new TEdit(Dialog.get());
  Entry->SetParent(Dialog.get());
  Entry->SetBounds(10, 10, 200, 24);
  auto* Ok = new TButton(Dialog.get());
  Ok->SetParent(Dialog.get());
  Ok->SetBounds(10, 50, 80, 25);
  Ok->SetCaption("Ok");
  Ok->SetDefault(true);
  Ok->ModalResult = mrOk;
  Dialog->SetActiveControl(Entry);
  bool WaitedInside = false;
  LaterWhen([&] { return Dialog->Visible() && GetFocus() == Entry->Handle(); },
            [&] {
              TypeText("ab");
              PressKey('C');
              EXPECT_TRUE(AwaitInputQueued(QS_KEY));
              Application->ProcessPendingWork();
              WaitedInside = StillQueued(QS_KEY);
              PumpPending();
              Press(VK_RETURN);
            });
  TWorkRun Run(Progress.get(), Cancel);
  PressKey('X');
  ASSERT_TRUE(AwaitInputQueued(QS_KEY));
  EXPECT_EQ(Dialog->ShowModal(), mrOk);
  EXPECT_TRUE(WaitedInside);
  EXPECT_EQ(Entry->Text(), "abc");
  EXPECT_EQ(Count.Clicks, 0);
}

TEST_F(PendingWork, NothingRunsWhileAModalRunEndsAndAQuitIsLeftForTheLoop) {
  bool Ran = false;
  {
    TModalRun Run;
    Run.Ending();
    Later([&] { Ran = true; });
    Application->ProcessPendingWork();
    EXPECT_FALSE(Ran);
  }
  Application->ProcessPendingWork();
  EXPECT_TRUE(Ran);
  // The work posted before the quit runs; the quit is posted again for the loop.
  Ran = false;
  Later([&] { Ran = true; });
  PostQuitMessage(7);
  Application->ProcessPendingWork();
  EXPECT_TRUE(Ran);
  MSG Quit;
  ASSERT_TRUE(PeekMessageA(&Quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(Quit.wParam, 7u);
}

}  // namespace
