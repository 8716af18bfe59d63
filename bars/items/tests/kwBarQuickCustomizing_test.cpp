// Tests of quick customizing: the window a tool bar's mark opens (the links that did not fit and
// the "&Add or Remove Buttons" entry), its check entries showing and hiding the tool bar's links,
// its place beside the mark inside the work area, and its closing by the mark.
#include "Filer.h"
#include "ItemsTestSupport.h"
#include "kwBarHint.h"
#include "kwBarQuickCustomizing.h"
#include "kwBarUtils.h"

namespace {

class QuickCustomizing : public BarItemsTest {
 protected:
  // A docked tool bar of Count buttons with captions, on the form shown.
  void Build(int Count) {
    Toolbar = AddBar("Standard", false);
    for (int i = 1; i <= Count; ++i) Link(Toolbar, AddItem<TkwBarButton>("Bouton " + std::to_string(i)));
    Toolbar->SetVisible(true);
    ShowForm();
    ASSERT_TRUE(Painted());
  }
  TkwBarQuickControl* Quick() const { return TkwBarQuickControl::Current(); }
  TPoint MarkCentre() const {
    TRect r = WindowOf(Toolbar)->GetMarkScreenRect();
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  [[nodiscard]] testing::AssertionResult OpenQuick() {
    ClickAt(MarkCentre());
    return WaitFor("the quick window shown", [&] {
      return Quick() && Quick()->HandleAllocated() && IsWindowVisible(Quick()->Handle()) &&
             !GetUpdateRect(Quick()->Handle(), nullptr, FALSE);
    });
  }
  // The captions of the window's entries.
  std::vector<String> QuickCaptions() const {
    std::vector<String> captions;
    TkwBarItemLinks* links = Quick()->ItemLinks();
    for (int i = 0; i < links->Count(); ++i) captions.push_back(links->Items(i)->GetCaption());
    return captions;
  }
  // The captions of the tool bar's links that the layout left out.
  std::vector<String> HiddenCaptions() const {
    std::vector<String> captions;
    TkwBarItemLinks* links = Toolbar->ItemLinks();
    for (int i = 0; i < links->Count(); ++i)
      if (links->Items(i)->GetShownIndex() < 0 || links->Items(i)->ItemRect.IsEmpty())
        captions.push_back(links->Items(i)->GetCaption());
    return captions;
  }
  TkwBarItemLink* AddRemoveLink() const {
    TkwBarItemLinks* links = Quick()->ItemLinks();
    return links->Items(links->Count() - 1);
  }
  TRect QuickRect() const {
    RECT r;
    GetWindowRect(Quick()->Handle(), &r);
    return r;
  }
  void TearDown() override {
    if (Quick()) Quick()->Toolbar()->SetMarkState(msNormal);
    BarItemsTest::TearDown();
  }
  TkwBar* Toolbar = nullptr;
};

// Twelve captioned buttons do not fit a 560-pixel form: the window lists those left out, then the
// entry, below the mark and right-aligned with it.
TEST_F(QuickCustomizing, TheMarkOpensTheLinksThatDidNotFit) {
  Build(12);
  std::vector<String> hidden = HiddenCaptions();
  ASSERT_FALSE(hidden.empty()) << "the fixture's bar must be too narrow";
  ASSERT_LT(hidden.size(), 12u);
  ASSERT_TRUE(OpenQuick());
  std::vector<String> expected = hidden;
  expected.push_back("&Add or Remove Buttons");
  EXPECT_EQ(QuickCaptions(), expected);
  EXPECT_TRUE(AddRemoveLink()->Item()->Enabled());
  EXPECT_EQ(WindowOf(Toolbar)->MarkState(), msPressed);
  TRect mark = WindowOf(Toolbar)->GetMarkScreenRect();
  TRect r = QuickRect();
  EXPECT_EQ(r.Top, mark.Bottom);
  EXPECT_EQ(r.Right, mark.Right);
  // The entries of the window know where they are; those of the bar do not take its place.
  ASSERT_NE(Quick()->ItemLinks()->Items(0)->Control(), nullptr);
  EXPECT_TRUE(Quick()->ItemLinks()->Items(0)->Control()->IsInQuickControl());
  EXPECT_FALSE(Toolbar->ItemLinks()->Items(0)->Control()->IsInQuickControl());
  // The frame answers as a plain border (it neither sizes nor moves the window).
  HWND quick = Quick()->Handle();
  EXPECT_EQ(SendMessageA(quick, WM_NCHITTEST, 0, MAKELPARAM(r.Left, r.Top + r.Height() / 2)), HTBORDER);
  EXPECT_EQ(SendMessageA(quick, WM_NCHITTEST, 0, MAKELPARAM(r.Left + r.Width() / 2, r.Bottom - 1)), HTBORDER);
  EXPECT_EQ(SendMessageA(quick, WM_NCHITTEST, 0, MAKELPARAM(r.Left + r.Width() / 2, r.Top + r.Height() / 2)), HTCLIENT);
  // Each entry has a place inside the window.
  for (int i = 0; i < Quick()->ItemLinks()->Count(); ++i)
    EXPECT_FALSE(Quick()->ItemLinks()->Items(i)->ItemRect.IsEmpty()) << i;
  SaveScreenArea(TRect(mark.Left - r.Width(), mark.Top, mark.Right + 2, r.Bottom + 2), "quick-customizing");
}

// A bar whose links all fit still has its mark (this style shows it always): the window shows the
// entry alone.
TEST_F(QuickCustomizing, ABarWhoseLinksFitShowsTheEntryAlone) {
  Build(2);
  ASSERT_TRUE(HiddenCaptions().empty());
  ASSERT_TRUE(WindowOf(Toolbar)->MarkExists());
  ASSERT_TRUE(OpenQuick());
  EXPECT_EQ(QuickCaptions(), std::vector<String>{"&Add or Remove Buttons"});
}

// Without quick customizing the entry is disabled and opens no menu.
TEST_F(QuickCustomizing, WithoutQuickCustomizingTheEntryOpensNothing) {
  Build(12);
  Toolbar->SetAllowQuickCustomizing(false);
  ASSERT_TRUE(Painted());
  ASSERT_TRUE(OpenQuick());
  auto* entry = dynamic_cast<TkwBarQuickSubItem*>(AddRemoveLink()->Item());
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(entry->Enabled());
  ClickAt(CentreOf(AddRemoveLink()));
  PumpPending();
  EXPECT_EQ(MenuOf(entry), nullptr);
  EXPECT_EQ(entry->ItemLinks()->Count(), 0);
}

// The entry's menu lists every link of the bar, ticked when shown, then "&Customize..."; a click
// hides or shows the link on the bar at once and the menu stays open.
TEST_F(QuickCustomizing, ACheckEntryHidesAndShowsItsLinkWithTheMenuOpen) {
  Build(3);
  Manager->SetAllowReset(false);
  ASSERT_TRUE(OpenQuick());
  auto* entry = dynamic_cast<TkwBarQuickSubItem*>(AddRemoveLink()->Item());
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(OpenMenu(AddRemoveLink(), entry));
  TkwBarItemLinks* menu = entry->ItemLinks();
  ASSERT_EQ(menu->Count(), 4);
  for (int i = 0; i < 3; ++i) {
    auto* control = dynamic_cast<TkwBarQuickCustItemControl*>(menu->Items(i)->Control());
    ASSERT_NE(control, nullptr) << i;
    EXPECT_EQ(control->ToolbarLink(), Toolbar->ItemLinks()->Items(i));
    EXPECT_EQ(control->GetCaption(), "Bouton " + std::to_string(i + 1));
  }
  EXPECT_EQ(menu->Items(3)->GetCaption(), "&Customize...") << "no reset entry when the manager cannot reset";
  // The menu has a check band for the entries' check column (the painters draw the glyph column
  // after it).
  EXPECT_TRUE(MenuOf(entry)->IsQuickCustomizingMenu());
  EXPECT_GT(MenuOf(entry)->GetCheckBandWidth(), 0);
  EXPECT_TRUE(menu->Items(3)->BeginGroup());
  {
    TRect q = QuickRect();
    RECT m;
    GetWindowRect(MenuOf(entry)->Handle(), &m);
    SaveScreenArea(TRect(std::min<int>(q.Left, m.left), q.Top, std::max<int>(q.Right, m.right),
                         std::max<int>(q.Bottom, m.bottom)),
                   "quick-customizing-menu");
  }
  TkwBarItemLink* second = Toolbar->ItemLinks()->Items(1);
  TRect before = second->ItemRect;
  ClickAt(CentreOf(menu->Items(1)));
  ASSERT_TRUE(WaitFor("the link hidden", [&] { return !second->Visible(); }));
  ASSERT_TRUE(WaitFor("the bar laid out again", [&] { return second->ItemRect.IsEmpty() && Painted(); }));
  EXPECT_NE(MenuOf(entry), nullptr) << "the menu stays open";
  EXPECT_EQ(Toolbar->ItemLinks()->Items(2)->ItemRect.Left, before.Left) << "the third button moved into its place";
  ClickAt(CentreOf(menu->Items(1)));
  ASSERT_TRUE(WaitFor("the link shown", [&] { return second->Visible() && !second->ItemRect.IsEmpty(); }));
  EXPECT_NE(MenuOf(entry), nullptr);
}

// A manager read from its form description can reset a bar: the entry's menu offers "&Reset
// Toolbar", beginning a group, before "&Customize...".
TEST_F(QuickCustomizing, AFormReadFromItsDescriptionOffersTheReset) {
  RegisterBarManagerClasses();
  Form->SetName("frmBarres");
  Manager->SetName("kwBarManager1");
  Toolbar = AddBar("Standard", false);
  for (int i = 1; i <= 3; ++i) {
    auto* button = AddItem<TkwBarButton>("Bouton " + std::to_string(i));
    button->SetName("btBouton" + std::to_string(i));
    Link(Toolbar, button);
  }
  Toolbar->SetVisible(true);
  String text = WriteComponentToText(Form.get());
  Form.reset(CreateForm<TForm>(nullptr));
  ASSERT_NO_THROW(ReadComponentFromText(Form.get(), text, "frmBarres")) << text;
  Manager = dynamic_cast<TkwBarManager*>(Form->FindComponent("kwBarManager1"));
  ASSERT_NE(Manager, nullptr);
  Toolbar = Manager->Bars()->Items(0);
  ShowForm();
  ASSERT_TRUE(Painted());
  ASSERT_TRUE(Manager->CanReset());
  ASSERT_TRUE(Toolbar->CanReset());
  ASSERT_TRUE(OpenQuick());
  auto* entry = dynamic_cast<TkwBarQuickSubItem*>(AddRemoveLink()->Item());
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(OpenMenu(AddRemoveLink(), entry));
  TkwBarItemLinks* menu = entry->ItemLinks();
  ASSERT_EQ(menu->Count(), 5);
  EXPECT_EQ(menu->Items(3)->GetCaption(), "&Reset Toolbar");
  EXPECT_TRUE(menu->Items(3)->BeginGroup());
  EXPECT_EQ(menu->Items(4)->GetCaption(), "&Customize...");
  EXPECT_FALSE(menu->Items(4)->BeginGroup());
}

// Near the bottom of the work area the window opens above the mark; near its right edge it keeps
// inside.
TEST_F(QuickCustomizing, TheWindowKeepsInsideTheWorkArea) {
  Build(12);
  TRect area = GetMonitorWorkArea(TPoint(100, 100));
  Form->SetBounds(60, area.Bottom - 90, 560, 90);
  ASSERT_TRUE(Painted());
  ASSERT_TRUE(OpenQuick());
  TRect mark = WindowOf(Toolbar)->GetMarkScreenRect();
  TRect r = QuickRect();
  ASSERT_GT(mark.Bottom + r.Height(), area.Bottom) << "the fixture must leave no room below";
  EXPECT_EQ(r.Bottom, mark.Top);
  EXPECT_EQ(r.Right, mark.Right);
  // A mark at the right edge, half outside: the window's right edge stays on the work area.
  TRect edge(area.Right - 5, area.Top + 50, area.Right + 6, area.Top + 70);
  Quick()->ShowNearRect(edge);
  r = QuickRect();
  EXPECT_EQ(r.Right, area.Right);
  EXPECT_EQ(r.Top, edge.Bottom);
}

// A bar docked on the left with its captions turned: the window opens right of the mark, its top
// on the mark's top; with no room on the right it opens left of the mark.
TEST_F(QuickCustomizing, TheWindowOfATurnedBarOpensBesideTheMark) {
  Toolbar = AddBar("Standard", false, dsLeft);
  for (int i = 1; i <= 12; ++i) Link(Toolbar, AddItem<TkwBarButton>("Bouton " + std::to_string(i)));
  Toolbar->SetVisible(true);
  ShowForm();
  ASSERT_TRUE(Painted());
  ASSERT_TRUE(IsRotatedBarControl(WindowOf(Toolbar)));
  ASSERT_TRUE(OpenQuick());
  TRect mark = WindowOf(Toolbar)->GetMarkScreenRect();
  TRect r = QuickRect();
  EXPECT_EQ(r.Left, mark.Right);
  EXPECT_EQ(r.Top, mark.Top);
  TRect area = GetMonitorWorkArea(TPoint(100, 100));
  TRect edge(area.Right - 10, area.Bottom - 5, area.Right, area.Bottom + 15);
  Quick()->ShowNearRect(edge);
  r = QuickRect();
  EXPECT_EQ(r.Right, edge.Left);
  EXPECT_EQ(r.Bottom, area.Bottom);
}

// The window closes once another bar window holds the mouse when the selection moves; while
// none does, the shared timer runs out and the window stays.
TEST_F(QuickCustomizing, AnotherBarHoldingTheMouseClosesTheWindow) {
  TkwBar* other = AddBar("Edition", false, dsBottom);
  Link(other, AddItem<TkwBarButton>("Couper"));
  other->SetVisible(true);
  Build(12);
  ASSERT_TRUE(OpenQuick());
  PressKey(VK_RIGHT);
  ASSERT_TRUE(WaitFor("an entry selected", [&] { return Quick()->SelectedControl() != nullptr; }));
  ASSERT_TRUE(WaitFor("the timer run out", [] { return !TkwBarQuickControl::TimerRunning(); }));
  ASSERT_NE(Quick(), nullptr) << "no other bar window held the mouse";
  HWND window = Quick()->Handle();
  SetCapture(WindowOf(other)->Handle());
  PressKey(VK_RIGHT);
  EXPECT_TRUE(WaitFor("the window closed", [&] { return !Quick() && !IsWindow(window); }));
  ReleaseCapture();
  EXPECT_NE(WindowOf(Toolbar)->MarkState(), msPressed);
}

// A control selected in a bar window outside menu mode closes the window of another bar at once;
// a control selected on the window's own tool bar leaves it open. (The mouse cannot do it while the
// window is open: the bars outside its chain drop the mouse then; the program selects.)
TEST_F(QuickCustomizing, ASelectionOnAnotherBarClosesTheWindow) {
  TkwBar* other = AddBar("Edition", false, dsBottom);
  TkwBarItemLink* cut = Link(other, AddItem<TkwBarButton>("Couper"));
  other->SetVisible(true);
  Build(12);
  ASSERT_TRUE(OpenQuick());
  TkwBarItemLink* own = Toolbar->ItemLinks()->Items(0);
  ASSERT_NE(own->Control(), nullptr);
  WindowOf(Toolbar)->SetSelectedItem(own->Control());
  ASSERT_TRUE(WaitFor("the timer run out", [] { return !TkwBarQuickControl::TimerRunning(); }));
  ASSERT_NE(Quick(), nullptr) << "closed by a selection on its own tool bar";
  ASSERT_FALSE(WindowOf(other)->IsActive());
  HWND window = Quick()->Handle();
  ASSERT_NE(cut->Control(), nullptr);
  WindowOf(other)->SetSelectedItem(cut->Control());
  EXPECT_EQ(Quick(), nullptr);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(WindowOf(other)->SelectedControl(), cut->Control());
  EXPECT_EQ(WindowOf(Toolbar)->MarkState(), msNormal);
}

// The pointer resting on the mark shows what it opens; the hint goes when the mark opens its
// window, and when the pointer leaves it.
TEST_F(QuickCustomizing, AHotMarkSaysMoreButtons) {
  Build(12);
  auto hintShows = [] { return BarHintWindow() && IsWindowVisible(BarHintWindow()->Handle()); };
  MoveMouseTo(MarkCentre());
  ASSERT_TRUE(WaitFor("the mark lit", [&] { return WindowOf(Toolbar)->MarkState() == msHot; }));
  ASSERT_TRUE(WaitFor("the mark's hint", hintShows));
  EXPECT_EQ(BarHintWindow()->Text(), "More Buttons");
  ASSERT_TRUE(OpenQuick());
  EXPECT_FALSE(hintShows());
  WindowOf(Toolbar)->SetMarkState(msHot);
  ASSERT_TRUE(WaitFor("the mark's hint again", hintShows));
  MoveMouseTo(TPoint(Form->Left() + 20, Form->Top() + 200));
  ASSERT_TRUE(WaitFor("the mark cooled", [&] { return WindowOf(Toolbar)->MarkState() == msNormal; }));
  EXPECT_FALSE(hintShows());
}

// A mark lit while its bar watches no leave of the pointer (the leave was reported while the mark's
// window was open, or the pointer came back without a move the bar saw) still cools when the
// pointer goes.
TEST_F(QuickCustomizing, AMarkLitUnderThePointerCoolsWhenItLeaves) {
  Build(12);
  MoveMouseTo(MarkCentre());
  ASSERT_TRUE(WaitFor("the mark lit", [&] { return WindowOf(Toolbar)->MarkState() == msHot; }));
  HWND bar = WindowOf(Toolbar)->Handle();
  TRACKMOUSEEVENT cancel{sizeof(TRACKMOUSEEVENT), TME_CANCEL | TME_LEAVE, bar, 0};
  TrackMouseEvent(&cancel);
  WindowOf(Toolbar)->SetMarkState(msNormal);
  ASSERT_FALSE(IsMouseLeaveTracked(bar));
  WindowOf(Toolbar)->SetMarkState(msHot);
  MoveMouseTo(TPoint(Form->Left() + 20, Form->Top() + 200));
  EXPECT_TRUE(WaitFor("the mark cooled", [&] { return WindowOf(Toolbar)->MarkState() == msNormal; }));
}

// The pressed mark and its window make one shape: the mark's edge that touches the window has no
// frame line, and takes the mark's inside colour.
TEST_F(QuickCustomizing, ThePressedMarkIsJoinedToItsWindow) {
  Build(12);
  ASSERT_TRUE(OpenQuick());
  TRect mark = WindowOf(Toolbar)->GetMarkScreenRect();
  ASSERT_EQ(QuickRect().Top, mark.Bottom);
  COLORREF frame = GetSysColor(COLOR_HIGHLIGHT);
  TPoint inside(mark.Left + 1, mark.Top + 1), join(mark.Left + 1, mark.Bottom - 1), corner(mark.Left, mark.Bottom - 1);
  ASSERT_TRUE(WaitFor("the mark drawn pressed", [&] { return ScreenPixel(corner) == frame; }));
  EXPECT_NE(ScreenPixel(inside), frame);
  EXPECT_EQ(ScreenPixel(join), ScreenPixel(inside));
  EXPECT_EQ(ScreenPixel(TPoint(mark.Left, mark.Top)), frame);
  SaveScreenArea(TRect(mark.Left - 20, mark.Top - 2, mark.Right + 2, mark.Bottom + 10), "quick-customizing-joined-mark");
}

// A second click on the mark closes the window, and the same click does not open it again.
TEST_F(QuickCustomizing, ClickingTheMarkAgainCloses) {
  Build(12);
  ASSERT_TRUE(OpenQuick());
  HWND window = Quick()->Handle();
  ClickAt(MarkCentre());
  ASSERT_TRUE(WaitFor("the window closed", [&] { return !Quick() && !IsWindow(window); }));
  PumpPending();
  EXPECT_EQ(Quick(), nullptr);
  EXPECT_NE(WindowOf(Toolbar)->MarkState(), msPressed);
  // And the next click opens it again.
  ASSERT_TRUE(OpenQuick());
}

// The form goes while the window is open: the window and its bar go with it.
TEST_F(QuickCustomizing, TheFormGoesWithTheWindowOpen) {
  Build(12);
  ASSERT_TRUE(OpenQuick());
  HWND window = Quick()->Handle();
  Form.reset();
  Manager = nullptr;
  EXPECT_EQ(Quick(), nullptr);
  EXPECT_FALSE(IsWindow(window));
}
}  // namespace
