// Tests of the handlers' pump (TApplication::ProcessPendingWork) with real input, sent through the
// system's input queue as the operator's keyboard and mouse send it: the program's posted work
// runs, the keys and clicks wait for the message loop and are then handled, in their order, by the
// control that has the focus when each comes; the clicks on the cancel window given run at once.
#include <gtest/gtest.h>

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

// A window with two edits, the first one focused, and beside it a progress window with its cancel
// button.
class PendingWork : public testing::Test {
 protected:
  void SetUp() override {
    Progress.reset(CreateForm<TForm>(nullptr));
    Progress->SetBounds(480, 120, 220, 110);
    Cancel = new TButton(Progress.get());
    Cancel->SetParent(Progress.get());
    Cancel->SetBounds(60, 30, 90, 28);
    Cancel->SetCaption("Annuler");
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

  TClickCount Count;
  TFormPtr<TForm> Progress;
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

TEST_F(PendingWork, AClickOnTheCancelWindowRunsTheKeysStillWait) {
  PressKey('Y');
  Click(Cancel);
  ASSERT_TRUE(AwaitInputQueued(QS_KEY | QS_MOUSEBUTTON));
  // Without a cancel window, the click waits like the key.
  Application->ProcessPendingWork();
  EXPECT_EQ(Count.Clicks, 0);
  Application->ProcessPendingWork(Progress->Handle());
  EXPECT_EQ(Count.Clicks, 1);
  EXPECT_EQ(Edit->Text(), "");
  EXPECT_TRUE(StillQueued(QS_KEY));
  // A click on another window is not the cancel window's.
  PumpPending();
  ASSERT_TRUE(GiveFocus(Edit));
  Click(Other);
  ASSERT_TRUE(AwaitInputQueued(QS_MOUSEBUTTON));
  Application->ProcessPendingWork(Progress->Handle());
  EXPECT_EQ(GetFocus(), Edit->Handle());
  EXPECT_TRUE(StillQueued(QS_MOUSEBUTTON));
  EXPECT_EQ(Count.Clicks, 1);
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
