// Tests of bars moved by the mouse while the customizing window is open: a docked bar taken by its
// grip and a floating bar taken by its caption are moved by the bars' drag with the mouse held by
// the customizing window, dock at another site or float, stay where Escape leaves them, and the
// window stays open and usable afterwards.
#include <gtest/gtest.h>

#include "ItemsTestSupport.h"
#include "TestDeadline.h"
#include "kwBarCustomizingForm.h"
#include "kwDockControl.h"

namespace {

TRect WindowRect(HWND Wnd) {
  RECT r;
  GetWindowRect(Wnd, &r);
  return r;
}

class CustomizingBarDrag : public BarItemsTest {
 protected:
  void SetUp() override {
    BarItemsTest::SetUp();
    RegisterBarCustomizing();
    Manager->Categories()->Add("Fichier");
    Standard = AddBar("Standard", false);
    for (const char* caption : {"Enregistrer", "Imprimer", "Fermer"}) Link(Standard, AddItem<TkwBarButton>(caption));
    Open = AddItem<TkwBarButton>("&Ouvrir");
    Open->SetCategory(1);
  }
  void TearDown() override {
    // A case that failed before its drag's last step ran: that step still comes, and must find the
    // case's objects.
    if (Dragged && !Ran) {
      EXPECT_TRUE(WaitFor("the drag's last step run", [&] { return Ran; }));
    }
    if (Manager) Manager->SetCustomizing(false);
    BarItemsTest::TearDown();
  }
  // Shows the form and the bar, then opens the customizing window beside the form, clear of the
  // places the bar is dragged to.
  void Customize() {
    ShowForm();
    // Made once the form has its window, a floating bar's window is owned by it.
    Standard->SetVisible(true);
    ASSERT_TRUE(WaitFor("the bar shown", [&] { return IsWindowVisible(WindowOf(Standard)->Handle()); }));
    ASSERT_TRUE(Painted());
    Manager->SetCustomizing(true);
    Window = GetActiveCustomizingForm();
    ASSERT_NE(Window, nullptr);
    Window->SetBounds(Form->Left() + Form->Width() + 20, Form->Top(), Window->Width(), Window->Height());
    ASSERT_TRUE(WaitFor("the customizing window painted", [&] {
      return IsWindowVisible(Window->Handle()) && !GetUpdateRect(Window->Handle(), nullptr, FALSE);
    }));
    ASSERT_FALSE(IsWindowEnabled(Form->Handle())) << "the customizing window disables the form";
    ASSERT_TRUE(Painted());
  }
  TkwDockControl* Site(TkwBarDockingStyle Style) const {
    return dynamic_cast<TkwDockControl*>(Manager->Bars()->EdgeDockSite(Style));
  }
  TPoint InClient(int X, int Y) const { return Form->ClientToScreen(TPoint(X, Y)); }
  // The grip of the docked bar (left of its items), or the left end of the floating bar's caption.
  TPoint Grip() const {
    TkwBarControl* window = WindowOf(Standard);
    TRect frame = WindowRect(window->Handle());
    if (!window->IsFloating()) return TPoint(frame.Left + 4, (frame.Top + frame.Bottom) / 2);
    TRect caption = window->GetCaptionRect();
    return TPoint(frame.Left + caption.Left + 6, frame.Top + (caption.Top + caption.Bottom) / 2);
  }
  // Presses the grip and moves to To, the move queued behind the press; there, once Reached holds,
  // Then runs inside the drag after noting who holds the mouse (by default the button goes up).
  void DragTo(TPoint To, std::function<bool()> Reached, std::function<void()> Then = nullptr) {
    TPoint grip = Grip();
    Dragged = true;
    MoveMouseTo(grip);
    AwaitNoDoubleClick(grip);
    MouseButton(true, grip);
    MouseEventAt(To, 0);
    if (!Then) Then = [To] { MouseEventAt(To, MOUSEEVENTF_LEFTUP); };
    WhenDraggedTo(Manager, To, Reached, [this, Then] {
      Ran = true;
      HeldBy = GetCapture();
      Then();
    });
  }
  bool DragOver() const { return !Manager->Bars()->Dragging; }
  // After a drag that docked the bar in the site of Style: the customizing window held the mouse,
  // and the bar's window is a shown child of that site, its drag over, its place written back.
  void ExpectDockedIn(TkwBarDockingStyle Style) {
    EXPECT_EQ(HeldBy, Window->Handle()) << "the customizing window holds the mouse during the drag";
    TkwBarControl* window = WindowOf(Standard);
    EXPECT_EQ(window->DockSite(), Site(Style));
    EXPECT_EQ(window->Parent(), Site(Style));
    EXPECT_TRUE(GetWindowLongA(window->Handle(), GWL_STYLE) & WS_CHILD);
    EXPECT_TRUE(IsWindowVisible(window->Handle()));
    EXPECT_FALSE(window->IsMoving());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Standard->DockedDockingStyle(), Style) << "the place is written back into the bar";
  }
  // The customizing window is still the one open, shown and active (it takes the keys), and its
  // form still disabled by it.
  ::testing::AssertionResult StillCustomizing() const {
    if (GetActiveCustomizingForm() != Window) return ::testing::AssertionFailure() << "the customizing window went";
    if (!IsWindowVisible(Window->Handle())) return ::testing::AssertionFailure() << "the customizing window is hidden";
    if (!Manager->IsRunTimeCustomizing()) return ::testing::AssertionFailure() << "customizing ended";
    if (IsWindowEnabled(Form->Handle())) return ::testing::AssertionFailure() << "the form was enabled";
    if (GetActiveWindow() != Window->Handle())
      return ::testing::AssertionFailure() << "the customizing window lost the activation to " << GetActiveWindow()
                                           << (GetActiveWindow() == Form->Handle() ? ", the disabled form" : "");
    return ::testing::AssertionSuccess();
  }
  // Drags the command Open from the customizing window's list onto the middle of Target.
  void DragCommandOnto(TkwBarItemLink* Target) {
    Window->PageControl->SetActivePage(Window->TabSheet2);
    Window->LCategories->SetItemIndex(1);
    Window->LCategoriesClick(nullptr);
    ASSERT_TRUE(::Painted(Window));
    TRect row = Window->LCommands->ItemRect(Window->LCommands->Items()->IndexOfObject(Open));
    TPoint from = OnScreen(Window->LCommands, row.Left + 40, (row.Top + row.Bottom) / 2);
    ClickAt(from);
    ASSERT_TRUE(WaitFor("the command selected", [&] { return Window->LCommands->ItemIndex() >= 0; }));
    AwaitNoDoubleClick(from);
    TPoint into = CentreOf(Target);
    MoveMouseTo(from);
    SendDragInput(from, into, true);
  }
  TkwBar* Standard = nullptr;
  TkwBarButton* Open = nullptr;
  TkwBarCustomizingForm* Window = nullptr;
  bool Dragged = false;
  bool Ran = false;
  HWND HeldBy = nullptr;
  // An error raised inside the drag's loop shows its message there, and the case would wait for
  // ever: the watch ends the program, naming the case.
  TTestDeadline Watch{60};
};

// Taken by its grip, a docked bar docks at the bottom; the customizing window held the mouse
// meanwhile, stays open, and a command dragged from it lands on the bar in its new place.
TEST_F(CustomizingBarDrag, ADockedBarTakenByItsGripDocksAtAnotherSite) {
  Customize();
  TRect client = Form->ClientRect();
  TPoint bottom = InClient(client.Right / 2, client.Bottom - 2);
  DragTo(bottom, [this] { return Standard->DockingStyle() == dsBottom; });
  ASSERT_TRUE(WaitFor("the bar docked at the bottom", [&] { return Ran && DragOver() && Standard->DockingStyle() == dsBottom; }));
  ExpectDockedIn(dsBottom);
  EXPECT_EQ(Site(dsTop)->GetRowCount(), 0);
  ASSERT_EQ(Site(dsBottom)->GetRowCount(), 1);
  EXPECT_EQ(Site(dsBottom)->GetRow(0)->GetColCount(), 1);
  EXPECT_TRUE(StillCustomizing());
  ASSERT_TRUE(Painted());
  SaveScreenshot(Form->Handle(), "customizing-bar-dragged-by-its-grip-to-the-bottom");

  DragCommandOnto(Standard->ItemLinks()->Items(1));
  ASSERT_TRUE(WaitFor("the command dropped", [&] { return Open->GetLinkCount() == 1 && !Manager->DraggingItem; }));
  EXPECT_EQ(Standard->ItemLinks()->Count(), 4);
  EXPECT_EQ(WindowOf(Standard)->DockSite(), Site(dsBottom));
  EXPECT_TRUE(StillCustomizing());
}

// Taken by its caption over the top site, a floating bar docks there.
TEST_F(CustomizingBarDrag, AFloatingBarTakenByItsCaptionDocksOverASite) {
  Standard->SetDockingStyle(dsNone);
  Standard->SetFloatLeft(Form->Left() + 120);
  Standard->SetFloatTop(Form->Top() + 110);
  Customize();
  ASSERT_TRUE(WindowOf(Standard)->IsFloating());
  TPoint top = InClient(Form->ClientRect().Right / 2, 2);
  DragTo(top, [this] { return Standard->DockingStyle() == dsTop; });
  ASSERT_TRUE(WaitFor("the bar docked at the top", [&] { return Ran && DragOver() && Standard->DockingStyle() == dsTop; }));
  ExpectDockedIn(dsTop);
  ASSERT_EQ(Site(dsTop)->GetRowCount(), 1);
  EXPECT_TRUE(StillCustomizing());
  ASSERT_TRUE(Painted());
  SaveScreenshot(Form->Handle(), "customizing-floating-bar-dragged-to-the-top");
}

// Taken off every site, the docked bar floats under the pointer; Escape ends the drag there and
// leaves the customizing window open, which then closes by its button.
TEST_F(CustomizingBarDrag, EscapeLeavesTheBarWhereItIsAndTheWindowOpen) {
  Customize();
  TPoint middle = InClient(250, 150);
  DragTo(
      middle,
      [this, middle] {
        return Standard->DockingStyle() == dsNone && WindowRect(WindowOf(Standard)->Handle()).Contains(middle);
      },
      [] { SendKey(VK_ESCAPE, false); });
  ASSERT_TRUE(WaitFor("the drag over, the bar floating", [&] { return Ran && DragOver() && Standard->DockingStyle() == dsNone; }));
  MouseEventAt(middle, MOUSEEVENTF_LEFTUP);
  SendKey(VK_ESCAPE, true);
  PumpPending();
  EXPECT_EQ(HeldBy, Window->Handle()) << "the customizing window holds the mouse during the drag";
  TkwBarControl* window = WindowOf(Standard);
  EXPECT_EQ(Standard->DockingStyle(), dsNone) << "Escape does not take the bar back";
  EXPECT_TRUE(window->IsFloating());
  EXPECT_EQ(GetWindow(window->Handle(), GW_OWNER), Form->Handle());
  EXPECT_TRUE(IsWindowVisible(window->Handle()));
  EXPECT_TRUE(WindowRect(window->Handle()).Contains(middle)) << "the pointer keeps its hold of the bar";
  EXPECT_EQ(Site(dsTop)->GetRowCount(), 0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(StillCustomizing()) << "Escape ends the drag, not the customizing";

  ClickControl(Window->BClose);
  ASSERT_TRUE(WaitFor("the customizing window closed", [] { return GetActiveCustomizingForm() == nullptr; }));
  EXPECT_FALSE(Manager->IsRunTimeCustomizing());
  EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
  EXPECT_EQ(Standard->DockingStyle(), dsNone);
}

}  // namespace
