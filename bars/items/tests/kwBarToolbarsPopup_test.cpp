// Tests of the toolbars popup's opening with each of the manager's menu animations: the popup
// animates with the manager's kind, reaches the size it has without animation, and a real click on
// an entry reaches the popup, not the form below.
#include "ItemsTestSupport.h"
#include "kwBarToolbarsPopup.h"
#include "kwBarUtils.h"

namespace {

struct TOpeningCase {
  const char* Name;
  TkwBarMenuAnimations Kind;
};

class ToolbarsPopupOpening : public BarItemsTest, public testing::WithParamInterface<TOpeningCase> {
 protected:
  void SetUp() override {
    BarItemsTest::SetUp();
    Standard = AddBar("Standard", false);
    Edition = AddBar("Édition"_a, false);
    Link(Standard, AddItem<TkwBarButton>("Ouvrir"));
    Link(Edition, AddItem<TkwBarButton>("Couper"));
    Standard->SetVisible(true);
    Edition->SetVisible(false);
    ShowForm();
    // The pointer away from where the popup opens: a popup opening under it would take it as
    // hot from the start.
    MoveMouseTo(OnScreen(Form.get(), 450, 230));
  }
  void TearDown() override {
    if (TkwBarToolbarsPopup* popup = GetActiveToolbarsPopup()) popup->CloseAndFree();
    BarItemsTest::TearDown();
  }
  // Opens the popup on the form's empty client area, below the docked bar.
  TkwBarToolbarsPopup* Open() {
    ShowToolbarsPopup(Form.get(), Manager, At());
    return GetActiveToolbarsPopup();
  }
  TPoint At() { return OnScreen(Form.get(), 180, 120); }
  [[nodiscard]] testing::AssertionResult ShownWhole(TkwBarToolbarsPopup* Popup) {
    return WaitFor("the popup shown whole", [&] {
      return GetActiveToolbarsPopup() == Popup && Popup->HandleAllocated() && !Popup->IsAnimating() &&
             IsWindowVisible(Popup->Handle()) && !GetUpdateRect(Popup->Handle(), nullptr, FALSE);
    });
  }
  static TRect WindowRect(TkwBarToolbarsPopup* Popup) {
    RECT r;
    GetWindowRect(Popup->Handle(), &r);
    return r;
  }
  TkwBar* Standard = nullptr;
  TkwBar* Edition = nullptr;
};

bool WorkerAnimates(TkwBarMenuAnimations Kind) { return Kind == maUnfold || Kind == maSlide; }

TEST_P(ToolbarsPopupOpening, ReachesItsFullSizeAndTakesTheClick) {
  ASSERT_TRUE(Painted());
  // Its bounds without animation.
  TkwBarToolbarsPopup* popup = Open();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(ShownWhole(popup));
  TRect whole = WindowRect(popup);
  ASSERT_GT(whole.Height(), 3 * 16);
  popup->CloseAndFree();
  ASSERT_EQ(GetActiveToolbarsPopup(), nullptr);
  ASSERT_TRUE(Painted());

  Manager->SetMenuAnimations(GetParam().Kind);
  popup = Open();
  ASSERT_NE(popup, nullptr);
  // The kind is the manager's, a random one picked among the three; the worker runs for the
  // unfold and the slide only (it waits for this thread to take its first frame).
  TkwBarMenuAnimations kind = popup->AnimationKind();
  if (GetParam().Kind == maRandom)
    EXPECT_TRUE(kind == maUnfold || kind == maSlide || kind == maFade) << int(kind);
  else
    EXPECT_EQ(kind, GetParam().Kind);
  EXPECT_EQ(popup->IsAnimating(), WorkerAnimates(kind));
  ASSERT_TRUE(ShownWhole(popup));
  EXPECT_EQ(WindowRect(popup), whole);
  EXPECT_EQ(TPoint(whole.Left, whole.Top), At());
  SaveScreenshot(popup->Handle(), String("toolbars-popup-") + GetParam().Name);

  // The second entry shows the hidden bar.
  TkwBarItemLink* entry = popup->ItemLinks()->Items(1);
  ASSERT_EQ(entry->GetCaption(), "Édition"_a);
  ClickAt(CentreOf(entry));
  ASSERT_TRUE(WaitFor("the bar shown", [&] { return Edition->Visible() && GetActiveToolbarsPopup() == nullptr; }));
  EXPECT_TRUE(Standard->Visible());
}

INSTANTIATE_TEST_SUITE_P(, ToolbarsPopupOpening,
                         testing::Values(TOpeningCase{"none", maNone}, TOpeningCase{"unfold", maUnfold},
                                         TOpeningCase{"slide", maSlide}, TOpeningCase{"fade", maFade},
                                         TOpeningCase{"random", maRandom}),
                         [](const testing::TestParamInfo<TOpeningCase>& Info) { return String(Info.param.Name); });

}  // namespace
