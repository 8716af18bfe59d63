// Tests that the application lets go of the controls it follows without owning them (the control
// under the mouse, the control whose hint is waiting or shown) when one is freed, whatever became
// of the other reference, with real mouse input and the application's idle passes.
#include "StdCtrlsTestSupport.h"

#include "Buttons.h"
#include "StdCtrls.h"

namespace {

class ControlReferencesTest : public StdFormTest {
 protected:
  static void SetUpTestSuite() { Application->Initialize(); }
  void SetUp() override {
    StdFormTest::SetUp();
    Plus = Add<TSpeedButton>(10, 10, 40, 30);
    Plus->SetCaption("+");
    Plus->Hint = "Insérer un nouvel enregistrement"_a;
    Plus->SetShowHint(true);
    Fermer = Add<TButton>(300, 250, 90, 27);
    Fermer->SetCaption("Fermer");
    Fermer->OnClick = TNotifyEvent(this, &ControlReferencesTest::FreePlus);
    ShowForm();
  }
  void TearDown() override {
    Application->HintPause = SavedHintPause;
    Application->CancelHint();
    StdFormTest::TearDown();
  }
  void FreePlus(TObject*) {
    delete Plus;
    Plus = nullptr;
  }
  bool HintShown() const { return Application->HintWindow() && IsWindowVisible(Application->HintWindow()); }

  TSpeedButton* Plus = nullptr;
  TButton* Fermer = nullptr;
  const int SavedHintPause = Application->HintPause;
};

// The mouse rests on "+" until its hint shows, then clicks a button that frees "+": the move to
// the button cancels the hint, and the freed "+" must not stay the control under the mouse, which
// the next idle pass would tell it left.
TEST_F(ControlReferencesTest, TheControlUnderTheMouseIsForgottenWhenFreedAfterItsHintWasCancelled) {
  MoveMouseTo(CentreOf(Plus));
  ASSERT_TRUE(IdleUntil("the hint of +", [&] { return HintShown() && Application->HintControl() == Plus; }));
  ASSERT_EQ(Application->MouseControl(), Plus);
  const void* Freed = Plus;
  ClickControl(Fermer);
  ASSERT_EQ(Plus, nullptr);
  EXPECT_EQ(Application->HintControl(), nullptr);
  EXPECT_NE(Application->MouseControl(), Freed);
  EXPECT_TRUE(IdleUntil("the button under the mouse", [&] { return Application->MouseControl() == Fermer; }));
}

// The mouse rests on "+" and leaves the program's windows before the hint shows: "+" is no longer
// under the mouse, but its hint still waits, and must be forgotten when "+" is freed.
TEST_F(ControlReferencesTest, TheHintsControlIsForgottenWhenFreedAfterTheMouseLeftIt) {
  Application->HintPause = 60000;
  MoveMouseTo(CentreOf(Plus));
  ASSERT_TRUE(IdleUntil("+ under the mouse with its hint waiting",
                        [&] { return Application->MouseControl() == Plus && Application->HintControl() == Plus; }));
  RECT Window;
  GetWindowRect(Form->Handle(), &Window);
  MoveMouseTo(TPoint(Window.right + 20, Window.bottom + 20));
  ASSERT_TRUE(IdleUntil("no control under the mouse", [] { return Application->MouseControl() == nullptr; }));
  ASSERT_EQ(Application->HintControl(), Plus);
  FreePlus(nullptr);
  EXPECT_EQ(Application->HintControl(), nullptr);
  EXPECT_FALSE(HintShown());
}

}  // namespace
