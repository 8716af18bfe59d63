// Tests of the keys typed right after a click, on a display whose windows a window manager manages:
// the window manager takes the press first (it focuses and raises the window, then passes the press
// on) while the display hands on at once the keys typed after it; the program takes them after the
// click all the same, and a click the window manager keeps lets them go on after a while.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "BusyLoops.h"
#include "DisplayInput.h"
#include "DisplayServer.h"
#include "Forms.h"
#include "KeysAfterAClick.h"
#include "TestDeadline.h"
#include "UiTestSupport.h"

namespace {

std::string TextOf(TWinControl* Edit) {
  char Text[64] = "";
  GetWindowTextA(Edit->Handle(), Text, sizeof(Text));
  return Text;
}

// The left button clicked at a point of the display and Key typed After milliseconds later, through
// the display's test extension: the operator's hand, whatever the program does meanwhile.
bool ClickThenKeyAfter(TPoint At, const char* Key, int After) {
  std::optional<std::chrono::steady_clock::time_point> Clicked;
  return DisplayServer::ClickThenKeys(
      At.X, At.Y, {Key}, 0,
      [&](const DisplayServer::TViewable&) {
        const auto Now = std::chrono::steady_clock::now();
        if (!Clicked) Clicked = Now;
        return Now - *Clicked >= std::chrono::milliseconds(After);
      },
      kWaitLimit);
}

// A form with two edits side by side, the keyboard in the left one, active for the window manager.
class KeysAfterAClickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->CreateForm(Main);
    Main->SetCaption("Deux champs");
    Main->SetBounds(100, 100, 440, 120);
    Left = new TTestEdit(Main);
    Left->SetParent(Main);
    Left->SetBounds(10, 10, 190, 24);
    Right = new TTestEdit(Main);
    Right->SetParent(Main);
    Right->SetBounds(220, 10, 190, 24);
    Main->SetActiveControl(Left);
    Main->Show();
    ASSERT_TRUE(Painted(Main));
    ASSERT_NE(DisplayWindowOf(Main->Handle()), 0u) << "the windows are in a virtual desktop";
    ASSERT_TRUE(DisplayActivated(Main->Handle()));
  }
  void TearDown() override {
    if (Main != nullptr) Main->Free();
    Main = nullptr;
    PumpPending();
  }
  // Both edits emptied, the keyboard in From.
  testing::AssertionResult KeyboardIn(TTestEdit* From) {
    SetWindowTextA(Left->Handle(), "");
    SetWindowTextA(Right->Handle(), "");
    SetFocus(From->Handle());
    return WaitFor("the keyboard in the edit", [From] { return GetFocus() == From->Handle(); });
  }
  testing::AssertionResult Typed() {
    return WaitFor("the key typed in an edit", [this] { return !TextOf(Left).empty() || !TextOf(Right).empty(); });
  }

  TForm* Main = nullptr;
  TTestEdit* Left = nullptr;
  TTestEdit* Right = nullptr;
  TTestDeadline Deadline{240};
};

// A key typed 0 to 40 ms after a click on the other edit, beside busy loops: it goes where the click
// put the keyboard, each time. Taken in the order the display handed them on, the key went into the
// edit the keyboard was in before the click whenever the window manager held the click longer than
// the gap.
TEST_F(KeysAfterAClickTest, AKeyTypedJustAfterAClickGoesWhereTheClickPutTheKeyboard) {
  TBusyLoops Busy(2 * TBusyLoops::ProgramProcessors());
  for (int After : {0, 10, 40}) {
    for (int Time = 0; Time < 4; ++Time) {
      SCOPED_TRACE("typed " + std::to_string(After) + " ms after the click, time " + std::to_string(Time + 1));
      TTestEdit* From = Time % 2 == 0 ? Left : Right;
      TTestEdit* To = From == Left ? Right : Left;
      ASSERT_TRUE(KeyboardIn(From));
      PumpPending();
      ASSERT_TRUE(ClickThenKeyAfter(DisplayCentreOf(To->Handle()), "x", After));
      ASSERT_TRUE(Typed());
      EXPECT_EQ(TextOf(To), "x") << "the key did not go to the edit clicked";
      EXPECT_EQ(TextOf(From), "") << "the key went where the keyboard was before the click";
      ASSERT_TRUE(WaitFor("the keyboard in the edit clicked", [To] { return GetFocus() == To->Handle(); }));
    }
  }
}

// A key typed once the program has taken the click before it, press and release (the keyboard moved
// to the edit clicked, the button up for the program): nothing is awaited, and the key lands as soon
// as it is read, each time, rather than a second after the click.
TEST_F(KeysAfterAClickTest, AKeyTypedOnceTheClickIsTakenIsNotHeldBack) {
  for (int Time = 0; Time < 12; ++Time) {
    SCOPED_TRACE("time " + std::to_string(Time + 1));
    TTestEdit* From = Time % 2 == 0 ? Left : Right;
    TTestEdit* To = From == Left ? Right : Left;
    ASSERT_TRUE(KeyboardIn(From));
    PumpPending();
    const DWORD Clicked = GetTickCount();
    DisplayClick(DisplayCentreOf(To->Handle()));
    ASSERT_TRUE(WaitFor("the click taken, press and release",
                        [To] { return GetFocus() == To->Handle() && GetKeyState(VK_LBUTTON) >= 0; }));
    PumpPending();
    const DWORD TypedAt = GetTickCount();
    DisplayServer::PressKey("x");
    ASSERT_TRUE(Typed());
    const DWORD Landed = GetTickCount();
    EXPECT_EQ(TextOf(To), "x");
    // Held back, the key would land a second after the click, long after it was typed.
    if (TypedAt - Clicked < kClickAwaitedAtMost / 2) {
      EXPECT_LT(Landed - TypedAt, kClickAwaitedAtMost / 2)
          << "the key waited for a click the program had taken (typed " << TypedAt - Clicked << " ms after it)";
    }
  }
}

// The window manager stopped, a click on the right edit and a key 10 ms after: the window manager
// never passes the click on while it is stopped, and the key goes on after the longest wait, into
// the edit the keyboard is in; once the window manager goes on, the click reaches the program.
TEST_F(KeysAfterAClickTest, AKeyWaitsForAClickTheWindowManagerHoldsNoLongerThanItsLimit) {
  ASSERT_TRUE(KeyboardIn(Left));
  PumpPending();
  ASSERT_TRUE(DisplayServer::HoldWindowManager()) << "the window manager not stopped";
  const TPoint At = DisplayCentreOf(Right->Handle());
  const DWORD Clicked = GetTickCount();
  const bool Sent = ClickThenKeyAfter(At, "x", 10);
  const bool Came = Typed();
  const DWORD Waited = GetTickCount() - Clicked;
  DisplayServer::ReleaseWindowManager();
  ASSERT_TRUE(Sent);
  ASSERT_TRUE(Came);
  EXPECT_EQ(TextOf(Left), "x");
  EXPECT_GE(Waited, kClickAwaitedAtMost - 50) << "the key did not wait for the click";
  ASSERT_TRUE(WaitFor("the click taken once the window manager goes on", [this] { return GetFocus() == Right->Handle(); }));
  EXPECT_EQ(TextOf(Right), "");
}

}  // namespace
