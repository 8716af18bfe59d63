// Tests of dock sites and the tool bar window's places: a floating bar docked and floated again
// (by its docking style, by double clicks, and dragged by its caption onto a site or off them; a
// docked bar dragged by its grip), its position written back into the bar, two bars
// sharing a row or taking a row each, a crowded row that hides links behind the mark, where a
// dragged bar would land, and the empty edge sites, which make their windows only when a bar docks.
#include <algorithm>
#include <tuple>

#include "BarWindowsTestSupport.h"
#include "StrUtils.h"
#include "TestDeadline.h"
#include "kwBarUtils.h"
#include "kwDockControl.h"

namespace {

TRect WindowRect(HWND Wnd) {
  RECT r;
  GetWindowRect(Wnd, &r);
  return r;
}

// A double click at a screen point, through the input queue.
void DoubleClickAt(TPoint Point) {
  MoveMouseTo(Point);
  std::vector<INPUT> inputs = {MouseInput(Point, MOUSEEVENTF_LEFTDOWN), MouseInput(Point, MOUSEEVENTF_LEFTUP),
                               MouseInput(Point, MOUSEEVENTF_LEFTDOWN), MouseInput(Point, MOUSEEVENTF_LEFTUP)};
  SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}

class Docking : public BarWindowsTest {
 protected:
  TkwBar* AddToolbar(const String& Caption, int Buttons) {
    TkwBar* bar = AddBar(Caption, false);
    for (int i = 0; i < Buttons; ++i) Link(bar, AddButton(Caption + IntToStr(i + 1)));
    return bar;
  }
  TkwDockControl* Site(TkwBarDockingStyle Style) const {
    return dynamic_cast<TkwDockControl*>(Manager->Bars()->EdgeDockSite(Style));
  }
  TkwDockControl* Top() const { return Site(dsTop); }
  TkwDockControl* Left() const { return Site(dsLeft); }
  // A toolbar floating 150 pixels into the shown form and one docked at its top, both on the
  // screen; null bars when either did not show.
  std::pair<TkwBar*, TkwBar*> ShowAFloatingAndADockedBar() {
    TkwBar* floating = AddToolbar("Outils", 2);
    floating->SetDockingStyle(dsNone);
    floating->SetFloatLeft(Form->Left() + 150);
    floating->SetFloatTop(Form->Top() + 150);
    TkwBar* docked = AddToolbar("Standard", 2);
    ShowForm();
    floating->SetVisible(true);
    docked->SetVisible(true);
    for (TkwBar* bar : {floating, docked})
      if (!WaitFor("the bar shown", [&] { return IsWindowVisible(WindowOf(bar)->Handle()); })) return {};
    return {floating, docked};
  }
};

// The windows of a class among a window's descendants.
std::vector<HWND> ChildWindowsOfClass(HWND Parent, const char* ClassName) {
  struct Search {
    const char* Name;
    std::vector<HWND> Found;
    static BOOL CALLBACK Visit(HWND Wnd, LPARAM Param) {
      auto* search = reinterpret_cast<Search*>(Param);
      char name[64] = {};
      GetClassNameA(Wnd, name, sizeof(name));
      if (lstrcmpA(name, search->Name) == 0) search->Found.push_back(Wnd);
      return TRUE;
    }
  } search{ClassName, {}};
  EnumChildWindows(Parent, &Search::Visit, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// The edge sites nothing docks at make no window. Asked where a bar would land, an empty one
// answers with the strip along the form's edge that the form's alignment gives it, and a bar docked
// there finds the site made at that strip.
TEST_F(Docking, AnEmptyEdgeSiteMakesItsWindowOnlyWhenABarDocksThere) {
  TkwBar* standard = AddToolbar("Standard", 2);
  standard->SetVisible(true);
  ShowForm();
  ASSERT_TRUE(Painted(WindowOf(standard)));
  EXPECT_EQ(ChildWindowsOfClass(Form->Handle(), "TkwDockControl"), std::vector<HWND>{Top()->Handle()});
  TRect client = Form->ClientRect();
  TPoint corner = Form->ClientToScreen(TPoint(0, 0));
  // The bottom site first: the left and right ones then stand between the top and bottom ones.
  for (TkwBarDockingStyle style : {dsBottom, dsLeft, dsRight}) {
    SCOPED_TRACE(int(style));
    TkwDockControl* site = Site(style);
    ASSERT_NE(site, nullptr);
    TRect zone = site->GetDockingZone();
    TPoint origin = site->ClientToScreen(TPoint(0, 0));
    EXPECT_FALSE(site->HandleAllocated()) << "asked where a bar would land";
    TkwBar* bar = AddToolbar("Outils" + IntToStr(int(style)), 2);
    bar->SetDockingStyle(style);
    bar->SetVisible(true);
    TkwBarControl* window = WindowOf(bar);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor("the docked bar shown", [&] { return IsWindowVisible(window->Handle()); }));
    ASSERT_TRUE(site->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(site->Handle()));
    EXPECT_EQ(window->Parent(), site);
    TRect dock = WindowRect(site->Handle());
    TRect top = WindowRect(Top()->Handle());
    if (style == dsBottom) {
      EXPECT_EQ(origin.Y, corner.Y + client.Bottom);
      EXPECT_EQ(dock.Bottom, origin.Y);
      EXPECT_EQ(dock.Height(), window->Height());
      EXPECT_EQ(zone, TRect(dock.Left - 23, dock.Bottom - 23, dock.Right + 23, dock.Bottom + 23));
    } else {
      TRect bottom = WindowRect(Site(dsBottom)->Handle());
      EXPECT_EQ(origin.Y, top.Bottom);
      EXPECT_EQ(dock.Top, top.Bottom);
      EXPECT_EQ(dock.Bottom, bottom.Top);
      EXPECT_EQ(dock.Width(), window->Width());
      int edge = style == dsLeft ? dock.Left : dock.Right;
      EXPECT_EQ(origin.X, style == dsLeft ? corner.X : corner.X + client.Right);
      EXPECT_EQ(edge, origin.X);
      EXPECT_EQ(zone, TRect(edge - 23, dock.Top, edge + 23, dock.Bottom));
    }
  }
  EXPECT_EQ(ChildWindowsOfClass(Form->Handle(), "TkwDockControl").size(), 4u);
}

// The position messages a window was sent while it is set.
HWND Watched = nullptr;
int PositionMessages = 0;
LRESULT CALLBACK CountPositionMessages(int Code, WPARAM WParam, LPARAM LParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(LParam);
  if (Code == HC_ACTION && sent->hwnd == Watched && sent->message == WM_WINDOWPOSCHANGING) ++PositionMessages;
  return CallNextHookEx(nullptr, Code, WParam, LParam);
}

// A site laid out comes above the form's other child windows; one above them already is left
// where it is (no position message).
TEST_F(Docking, ALaidOutSiteComesAboveItsSiblingsOnlyWhenItIsNotThere) {
  TkwBar* standard = AddToolbar("Standard", 2);
  standard->SetVisible(true);
  ShowForm();
  ASSERT_TRUE(Painted(WindowOf(standard)));
  const HWND site = Top()->Handle();
  HWND other = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 60, 50, 20, Form->Handle(), nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, CountPositionMessages, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  Watched = site;
  const struct {
    const char* Case;
    bool OtherAbove;
  } Cases[] = {{"a sibling above the site", true}, {"the site above its siblings", false}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Case);
    SetWindowPos(Case.OtherAbove ? other : site, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_EQ(GetWindow(Form->Handle(), GW_CHILD), Case.OtherAbove ? other : site);
    PositionMessages = 0;
    Top()->UpdateLayout();
    EXPECT_EQ(GetWindow(Form->Handle(), GW_CHILD), site);
    EXPECT_EQ(PositionMessages, Case.OtherAbove ? 1 : 0);
  }
  Watched = nullptr;
  UnhookWindowsHookEx(hook);
  DestroyWindow(other);
}

// A docked bar dragged to an edge whose site has no window yet docks there: the steps the bars'
// drag loop takes with the cursor over the edge, then the end of the drag.
TEST_F(Docking, ABarDraggedToAnEmptyEdgeDocksThere) {
  TkwBar* bar = AddToolbar("Standard", 2);
  bar->SetVisible(true);
  ShowForm();
  TRect client = Form->ClientRect();
  const struct {
    TkwBarDockingStyle Style;
    TPoint At;  // in the form's client area
  } cases[] = {{dsLeft, TPoint(2, client.Bottom / 2)},
               {dsRight, TPoint(client.Right - 2, client.Bottom / 2)},
               {dsBottom, TPoint(client.Right / 2, client.Bottom - 2)}};
  TkwBars* bars = Manager->Bars();
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Style));
    bar->SetDockingStyle(dsTop);
    TkwBarControl* window = WindowOf(bar);
    ASSERT_TRUE(WaitFor("the bar docked at the top", [&] { return IsWindowVisible(window->Handle()); }));
    ASSERT_FALSE(Site(c.Style)->HandleAllocated());
    TPoint at = Form->ClientToScreen(c.At);
    TkwDockSite* target = nullptr;
    bars->Dragging = true;
    window->SetMoving(true);
    EXPECT_EQ(bars->FindDockTarget(bar, at, target), c.Style);
    bars->DragStep(window, at);
    window->SetMoving(false);
    bars->Dragging = false;
    if (window->DockSite()) window->DockSite()->FinishBarMove(window);
    EXPECT_EQ(bar->DockingStyle(), c.Style);
    EXPECT_EQ(window->DockSite(), Site(c.Style));
    EXPECT_EQ(window->Parent(), Site(c.Style));
    ASSERT_TRUE(Site(c.Style)->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(Site(c.Style)->Handle()));
    EXPECT_EQ(Site(c.Style)->IsVerticalDock() ? Site(c.Style)->Width() : Site(c.Style)->Height(),
              Site(c.Style)->IsVerticalDock() ? window->Width() : window->Height());
    EXPECT_TRUE(Painted(window));
  }
}

TEST_F(Docking, AFloatingBarDocksAndFloatsAgain) {
  TkwBar* bar = AddToolbar("Outils", 3);
  bar->SetDockingStyle(dsNone);
  bar->SetFloatLeft(Form->Left() + 150);
  bar->SetFloatTop(Form->Top() + 150);
  ShowForm();
  bar->SetVisible(true);
  TkwBarControl* window = WindowOf(bar);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitFor("the floating bar shown", [&] { return IsWindowVisible(window->Handle()); }));
  EXPECT_TRUE(window->IsFloating());
  EXPECT_EQ(window->Parent(), nullptr);
  EXPECT_EQ(GetWindowLongA(window->Handle(), GWL_STYLE) & WS_CHILD, 0);
  EXPECT_EQ(WindowRect(window->Handle()).Left, Form->Left() + 150);
  EXPECT_EQ(Top()->Height(), 0) << "nothing docked yet";
  ASSERT_TRUE(Painted(window));
  SaveScreenshot(window->Handle(), "floating-toolbar");

  bar->SetDockingStyle(dsTop);
  TkwBarControl* docked = WindowOf(bar);
  ASSERT_NE(docked, nullptr);
  ASSERT_TRUE(WaitFor("the docked bar shown", [&] { return IsWindowVisible(docked->Handle()); }));
  EXPECT_FALSE(docked->IsFloating());
  EXPECT_EQ(docked->DockSite(), Top());
  EXPECT_EQ(docked->Parent(), Top());
  EXPECT_EQ(Top()->Height(), docked->Height());
  EXPECT_EQ(Top()->GetRowCount(), 1);

  bar->SetDockingStyle(dsNone);
  TkwBarControl* floating = WindowOf(bar);
  ASSERT_NE(floating, nullptr);
  ASSERT_TRUE(WaitFor("floating again", [&] { return IsWindowVisible(floating->Handle()); }));
  EXPECT_EQ(Top()->GetRowCount(), 0);
  EXPECT_EQ(Top()->Height(), 0);
  EXPECT_EQ(WindowRect(floating->Handle()).Left, bar->FloatLeft());
}

// Turning a dock's drawing off takes its visible flag away: a lock taken while the bar shows (an
// item hidden, as an action's update does) must give it back, however deep the locks nest.
TEST_F(Docking, ADockedBarStaysShownThroughRedrawLocks) {
  TkwBar* bar = AddToolbar("Outils", 2);
  TkwBarButton* extra = AddButton("Plus");
  Link(bar, extra);
  ShowForm();
  bar->SetVisible(true);
  ASSERT_TRUE(WaitFor("the docked bar shown", [&] { return IsWindowVisible(WindowOf(bar)->Handle()); }));
  ASSERT_TRUE(IsWindowVisible(Top()->Handle()));
  Manager->SetRedrawLocked(true);
  Manager->SetRedrawLocked(true);
  Manager->SetRedrawLocked(false);
  EXPECT_TRUE(IsWindowVisible(Top()->Handle())) << "after a lock and its release";
  extra->SetVisible(ivNever);
  PumpPending();
  EXPECT_TRUE(IsWindowVisible(Top()->Handle())) << "after an item was hidden";
  EXPECT_TRUE(IsWindowVisible(WindowOf(bar)->Handle()));
  EXPECT_TRUE(Painted(WindowOf(bar)));
}

TEST_F(Docking, DoubleClicksToggleBetweenFloatingAndTheDockedPlace) {
  TkwBar* bar = AddToolbar("Outils", 3);
  bar->SetVisible(true);
  ShowForm();
  TkwBarControl* window = WindowOf(bar);
  ASSERT_TRUE(Painted(window));
  // The grip left of the items is the drag area of a docked bar.
  TRect rect = WindowRect(window->Handle());
  DoubleClickAt(TPoint(rect.Left + 4, (rect.Top + rect.Bottom) / 2));
  ASSERT_TRUE(WaitFor("the bar floating", [&] { return bar->DockingStyle() == dsNone && WindowOf(bar); }));
  TkwBarControl* floating = WindowOf(bar);
  ASSERT_TRUE(WaitFor("the floating window shown", [&] { return IsWindowVisible(floating->Handle()); }));
  EXPECT_EQ(bar->DockedDockingStyle(), dsTop);
  ASSERT_TRUE(Painted(floating));
  // Its caption takes it back.
  TRect caption = floating->GetCaptionRect();
  TRect frame = WindowRect(floating->Handle());
  DoubleClickAt(TPoint(frame.Left + caption.Left + 6, frame.Top + (caption.Top + caption.Bottom) / 2));
  ASSERT_TRUE(WaitFor("the bar docked", [&] { return bar->DockingStyle() == dsTop && WindowOf(bar); }));
  EXPECT_EQ(WindowOf(bar)->DockSite(), Top());
}

// A new border makes the form's window anew, and its owned windows go with the old one: the
// floating bar comes back in a window of its own where it was, the docked bar in its dock.
TEST_F(Docking, BarsComeBackWhenTheFormsWindowIsMadeAgain) {
  TkwBar* floating = nullptr;
  TkwBar* docked = nullptr;
  std::tie(floating, docked) = ShowAFloatingAndADockedBar();
  ASSERT_TRUE(floating && docked);
  HWND old = Form->Handle();
  HWND oldFloating = WindowOf(floating)->Handle();
  Form->SetBorderStyle(bsSingle);
  ASSERT_NE(Form->Handle(), old);
  EXPECT_FALSE(IsWindow(oldFloating));
  for (TkwBar* bar : {floating, docked}) {
    SCOPED_TRACE(bar->Caption());
    EXPECT_TRUE(bar->Visible());
    TkwBarControl* window = WindowOf(bar);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->HandleAllocated());
    ASSERT_TRUE(WaitFor("the bar shown again", [&] { return IsWindowVisible(window->Handle()); }));
  }
  EXPECT_EQ(GetWindow(WindowOf(floating)->Handle(), GW_OWNER), Form->Handle());
  EXPECT_EQ(WindowRect(WindowOf(floating)->Handle()).Left, Form->Left() + 150);
  EXPECT_EQ(WindowOf(docked)->DockSite(), Top());
  EXPECT_TRUE(IsChild(Form->Handle(), WindowOf(docked)->Handle()));
}

class LostWindows : public Docking {
 public:
  void VisibleChanged(TkwBarManager*, TkwBar* Bar) { Told.emplace_back(Bar, Bar->Visible()); }

 protected:
  std::vector<std::pair<TkwBar*, bool>> Told;
};

// The form's window destroyed from outside takes the bars' windows with it: the bars read hidden
// (the toolbars list shows them unchecked) and are told so once the message is over, until the
// form's window is made again and they show in new windows. (After such a destroy the class library
// makes the form's child windows again without showing them: only the floating bar's window is
// looked for on the screen.)
TEST_F(LostWindows, BarsReadHiddenWhileTheFormHasNoWindow) {
  TkwBar* floating = nullptr;
  TkwBar* docked = nullptr;
  std::tie(floating, docked) = ShowAFloatingAndADockedBar();
  ASSERT_TRUE(floating && docked);
  Manager->OnBarVisibleChange = TkwBarManagerBarEvent(static_cast<LostWindows*>(this), &LostWindows::VisibleChanged);
  DestroyWindow(Form->Handle());
  EXPECT_FALSE(Form->HandleAllocated());
  for (TkwBar* bar : {floating, docked}) {
    SCOPED_TRACE(bar->Caption());
    EXPECT_FALSE(bar->Visible());
    EXPECT_TRUE(!WindowOf(bar) || !WindowOf(bar)->HandleAllocated());
  }
  EXPECT_TRUE(Told.empty()) << "told once the message is over";
  PumpPending();
  EXPECT_EQ(Told.size(), 2u);
  for (auto [bar, visible] : Told) EXPECT_FALSE(visible) << bar->Caption();
  Told.clear();
  Form->HandleNeeded();
  Activate(Form.get());
  for (TkwBar* bar : {floating, docked}) {
    SCOPED_TRACE(bar->Caption());
    EXPECT_TRUE(bar->Visible());
    ASSERT_NE(WindowOf(bar), nullptr);
    ASSERT_TRUE(WindowOf(bar)->HandleAllocated());
  }
  ASSERT_TRUE(WaitFor("the floating bar shown again", [&] { return IsWindowVisible(WindowOf(floating)->Handle()); }));
  EXPECT_EQ(Told.size(), 2u);
  EXPECT_EQ(GetWindow(WindowOf(floating)->Handle(), GW_OWNER), Form->Handle());
  EXPECT_EQ(WindowRect(WindowOf(floating)->Handle()).Left, Form->Left() + 150);
  EXPECT_EQ(WindowOf(docked)->DockSite(), Top());
  Manager->OnBarVisibleChange = TkwBarManagerBarEvent();
}

class FormClose : public Docking {
 public:
  void CloseQuery(TObject*, bool& CanClose) { CanClose = !Refuse; }

 protected:
  bool Refuse = true;
};

// Closing the form hides its floating bars as the close begins; a close the form refuses brings
// them back.
TEST_F(FormClose, HidesTheFloatingBarsUnlessTheCloseIsRefused) {
  TkwBar* bar = AddToolbar("Outils", 2);
  bar->SetDockingStyle(dsNone);
  bar->SetFloatLeft(Form->Left() + 150);
  bar->SetFloatTop(Form->Top() + 150);
  Form->OnCloseQuery = TCloseQueryEvent(static_cast<FormClose*>(this), &FormClose::CloseQuery);
  ShowForm();
  bar->SetVisible(true);
  HWND window = WindowOf(bar)->Handle();
  ASSERT_TRUE(WaitFor("the bar shown", [&] { return IsWindowVisible(window); }));
  SendMessageA(Form->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindowVisible(window)) << "hidden as the close began";
  ASSERT_TRUE(IsWindowVisible(Form->Handle()));
  ASSERT_TRUE(WaitFor("the bar back", [&] { return IsWindowVisible(window); }));
  EXPECT_TRUE(bar->Visible());
  Refuse = false;
  SendMessageA(Form->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_FALSE(IsWindowVisible(Form->Handle()));
  PumpPending();
  EXPECT_FALSE(IsWindowVisible(window));
}

// A docked bar taken by its grip: the bars' drag loop moves it while the button is down.
class GripDrag : public Docking {
 protected:
  void SetUp() override {
    Docking::SetUp();
    Bar = AddToolbar("Outils", 3);
    Bar->SetVisible(true);
    ShowForm();
    ASSERT_TRUE(Painted(WindowOf(Bar)));
  }
  // Where the drag takes the bar: the grip, left of the items (the drag area of a bar docked at the
  // top or the bottom).
  virtual TPoint Grip() const {
    TRect rect = WindowRect(WindowOf(Bar)->Handle());
    return TPoint(rect.Left + 4, (rect.Top + rect.Bottom) / 2);
  }
  TPoint InClient(int X, int Y) const { return Form->ClientToScreen(TPoint(X, Y)); }
  // Once the pointer is at To and Reached holds, runs Then from inside the drag's loop.
  void AtThen(TPoint To, std::function<bool()> Reached, std::function<void()> Then) {
    WhenDraggedTo(Manager, To, Reached, Then);
  }
  // Presses the grip and moves to To; there, once Reached holds, Then runs (by default the button
  // goes up). The move is queued behind the press: the drag starts with the pointer further on.
  void DragTo(TPoint To, std::function<bool()> Reached, std::function<void()> Then = nullptr) {
    TPoint grip = Grip();
    MoveMouseTo(grip);
    AwaitNoDoubleClick(grip);
    MouseButton(true, grip);
    MouseEventAt(To, 0);
    if (!Then) Then = [To] { MouseEventAt(To, MOUSEEVENTF_LEFTUP); };
    AtThen(To, Reached, Then);
  }
  bool DragOver() const { return !Manager->Bars()->Dragging; }
  TkwBar* Bar = nullptr;
  // An error raised inside the drag's loop shows its message there, and the case would wait for
  // ever: the watch ends the program, naming the case.
  TTestDeadline Watch{60};
};

// Taken by its grip, a docked bar docks at another edge and back, its window a child of the site
// it lands in; the site it left keeps no row of it.
TEST_F(GripDrag, MovesADockedBarToAnotherEdgeAndBack) {
  TRect client = Form->ClientRect();
  TPoint bottom = InClient(client.Right / 2, client.Bottom - 2);
  // Docked there, it follows the pointer along the site.
  TPoint along(bottom.X + 40, bottom.Y);
  int left = 0;
  DragTo(bottom, [&] { return Bar->DockingStyle() == dsBottom; },
         [&] {
           left = WindowRect(WindowOf(Bar)->Handle()).Left;
           MouseEventAt(along, 0);
           AtThen(along, [&] { return WindowRect(WindowOf(Bar)->Handle()).Left == left + 40; },
                  [&] { MouseEventAt(along, MOUSEEVENTF_LEFTUP); });
         });
  ASSERT_TRUE(WaitFor("the bar docked at the bottom", [&] { return Bar->DockingStyle() == dsBottom && DragOver(); }));
  TkwBarControl* window = WindowOf(Bar);
  EXPECT_EQ(WindowRect(window->Handle()).Left, left + 40);
  EXPECT_EQ(window->DockSite(), Site(dsBottom));
  EXPECT_EQ(window->Parent(), Site(dsBottom));
  EXPECT_TRUE(GetWindowLongA(window->Handle(), GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(IsWindowVisible(window->Handle()));
  EXPECT_FALSE(window->IsMoving());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Top()->GetRowCount(), 0);
  ASSERT_EQ(Site(dsBottom)->GetRowCount(), 1);
  EXPECT_EQ(Site(dsBottom)->GetRow(0)->GetColCount(), 1) << "one column, not one per step of the drag";
  EXPECT_EQ(Bar->DockedDockingStyle(), dsBottom) << "the place is written back into the bar";
  ASSERT_TRUE(Painted(window));
  SaveScreenshot(Form->Handle(), "bar-dragged-by-its-grip-to-the-bottom");

  DragTo(InClient(client.Right / 2, 2), [&] { return Bar->DockingStyle() == dsTop; });
  ASSERT_TRUE(WaitFor("the bar docked at the top", [&] { return Bar->DockingStyle() == dsTop && DragOver(); }));
  EXPECT_EQ(WindowOf(Bar)->DockSite(), Top());
  EXPECT_EQ(Site(dsBottom)->GetRowCount(), 0);
  ASSERT_EQ(Top()->GetRowCount(), 1);
  EXPECT_EQ(Top()->GetRow(0)->GetColCount(), 1);
}

// Off every site the bar floats at once, in a window of its own where the pointer holds it; Escape
// ends the drag there.
TEST_F(GripDrag, OffTheSitesTheBarFloatsAndEscapeLeavesItThere) {
  TPoint middle = InClient(250, 150);
  DragTo(
      middle,
      [&] { return Bar->DockingStyle() == dsNone && WindowRect(WindowOf(Bar)->Handle()).Contains(middle); },
      [] { SendKey(VK_ESCAPE, false); });
  ASSERT_TRUE(WaitFor("the drag over, the bar floating", [&] { return DragOver() && Bar->DockingStyle() == dsNone; }));
  MouseEventAt(middle, MOUSEEVENTF_LEFTUP);
  SendKey(VK_ESCAPE, true);
  PumpPending();
  TkwBarControl* window = WindowOf(Bar);
  EXPECT_EQ(Bar->DockingStyle(), dsNone) << "Escape does not take the bar back";
  EXPECT_TRUE(window->IsFloating());
  EXPECT_EQ(window->Parent(), nullptr);
  EXPECT_EQ(GetWindowLongA(window->Handle(), GWL_STYLE) & WS_CHILD, 0);
  EXPECT_EQ(GetWindow(window->Handle(), GW_OWNER), Form->Handle());
  EXPECT_TRUE(IsWindowVisible(window->Handle()));
  EXPECT_TRUE(WindowRect(window->Handle()).Contains(middle)) << "the pointer keeps its hold of the bar";
  EXPECT_EQ(Top()->GetRowCount(), 0);
  EXPECT_EQ(GetCapture(), nullptr);
  ASSERT_TRUE(Painted(window));
  SaveScreenshot(window->Handle(), "bar-dragged-by-its-grip-floating");
}

// Floated off its site and taken onto another in the same drag, the bar docks there: its window,
// made again as a popup of the form, is made once more as a child of the site.
TEST_F(GripDrag, FloatedOffItsSiteItDocksAtAnotherInTheSameDrag) {
  TRect client = Form->ClientRect();
  TPoint middle = InClient(250, 150);
  TPoint bottom = InClient(client.Right / 2, client.Bottom - 2);
  DragTo(middle, [&] { return Bar->DockingStyle() == dsNone; },
         [&] {
           MouseEventAt(bottom, 0);
           AtThen(bottom, [&] { return Bar->DockingStyle() == dsBottom; },
                  [bottom] { MouseEventAt(bottom, MOUSEEVENTF_LEFTUP); });
         });
  ASSERT_TRUE(WaitFor("the bar docked at the bottom", [&] { return Bar->DockingStyle() == dsBottom && DragOver(); }));
  TkwBarControl* window = WindowOf(Bar);
  EXPECT_EQ(window->DockSite(), Site(dsBottom));
  EXPECT_EQ(window->Parent(), Site(dsBottom));
  EXPECT_TRUE(GetWindowLongA(window->Handle(), GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(IsWindowVisible(window->Handle()));
  EXPECT_FALSE(window->IsMoving());
  EXPECT_EQ(Top()->GetRowCount(), 0);
  ASSERT_EQ(Site(dsBottom)->GetRowCount(), 1);
  EXPECT_EQ(Site(dsBottom)->GetRow(0)->GetColCount(), 1);
  ASSERT_TRUE(Painted(window));
}

// A floating bar taken by its caption: the bars' drag loop moves it too, and docks it over a site.
class FloatingCaptionDrag : public GripDrag {
 protected:
  void SetUp() override {
    Docking::SetUp();
    Bar = AddToolbar("Outils", 3);
    Bar->SetDockingStyle(dsNone);
    Bar->SetFloatLeft(Form->Left() + 120);
    Bar->SetFloatTop(Form->Top() + 110);
    ShowForm();
    Bar->SetVisible(true);
    ASSERT_TRUE(WaitFor("the floating bar shown", [&] { return IsWindowVisible(WindowOf(Bar)->Handle()); }));
    ASSERT_TRUE(Painted(WindowOf(Bar)));
    Start = WindowRect(WindowOf(Bar)->Handle());
  }
  // The left end of the caption, clear of the close button.
  TPoint Grip() const override {
    TRect caption = WindowOf(Bar)->GetCaptionRect();
    TRect frame = WindowRect(WindowOf(Bar)->Handle());
    return TPoint(frame.Left + caption.Left + 6, frame.Top + (caption.Top + caption.Bottom) / 2);
  }
  // Runs Then inside the drag, noting that it ran and whether the bars' drag loop was the one
  // running.
  std::function<void()> NotingTheLoop(std::function<void()> Then) {
    return [this, Then] {
      InBarsDrag = Manager->Bars()->Dragging;
      Ran = true;
      Then();
    };
  }
  TRect Start;
  bool InBarsDrag = false;
  bool Ran = false;
};

// Taken over the top site, the floating bar docks there, in a child window of the site.
TEST_F(FloatingCaptionDrag, OverTheTopSiteTheBarDocksThere) {
  TPoint top = InClient(Form->ClientRect().Right / 2, 2);
  DragTo(top, [&] { return Bar->DockingStyle() == dsTop; }, NotingTheLoop([top] { MouseEventAt(top, MOUSEEVENTF_LEFTUP); }));
  ASSERT_TRUE(WaitFor("the bar docked at the top", [&] { return Bar->DockingStyle() == dsTop && DragOver(); }));
  EXPECT_TRUE(InBarsDrag) << "the bars' drag loop moved the bar";
  TkwBarControl* window = WindowOf(Bar);
  EXPECT_EQ(window->DockSite(), Top());
  EXPECT_EQ(window->Parent(), Top());
  EXPECT_TRUE(GetWindowLongA(window->Handle(), GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(IsWindowVisible(window->Handle()));
  EXPECT_FALSE(window->IsMoving());
  EXPECT_EQ(GetCapture(), nullptr);
  ASSERT_EQ(Top()->GetRowCount(), 1);
  EXPECT_EQ(Top()->GetRow(0)->GetColCount(), 1);
  EXPECT_EQ(Top()->Height(), window->Height());
  EXPECT_EQ(Bar->DockedDockingStyle(), dsTop) << "the place is written back into the bar";
  ASSERT_TRUE(Painted(window));
  SaveScreenshot(Form->Handle(), "floating-bar-dragged-by-its-caption-to-the-top");
}

// Off every site the bar follows the pointer, which keeps its hold where it took the caption;
// Escape ends the drag there, and the bar does not go back to where it was.
TEST_F(FloatingCaptionDrag, OffTheSitesTheBarFollowsThePointerAndEscapeLeavesItThere) {
  TPoint grip = Grip();
  TPoint away(Form->Left() + Form->Width() + 120, Form->Top() + 140);
  const int dx = away.X - grip.X, dy = away.Y - grip.Y;
  HWND frame = WindowOf(Bar)->Handle();
  auto there = [&] {
    TRect r = WindowRect(frame);
    return r.Left == Start.Left + dx && r.Top == Start.Top + dy;
  };
  DragTo(away, there, NotingTheLoop([] { SendKey(VK_ESCAPE, false); }));
  ASSERT_TRUE(WaitFor("Escape sent, the drag over", [&] { return Ran && DragOver(); }));
  MouseEventAt(away, MOUSEEVENTF_LEFTUP);
  SendKey(VK_ESCAPE, true);
  PumpPending();
  EXPECT_TRUE(InBarsDrag) << "the bars' drag loop moved the bar";
  TkwBarControl* window = WindowOf(Bar);
  EXPECT_EQ(window->Handle(), frame) << "a floating bar that stays floating keeps its window";
  EXPECT_EQ(Bar->DockingStyle(), dsNone);
  TRect r = WindowRect(frame);
  EXPECT_EQ(r.Left, Start.Left + dx) << "Escape does not take the bar back";
  EXPECT_EQ(r.Top, Start.Top + dy);
  EXPECT_EQ(r.Width(), Start.Width());
  EXPECT_EQ(r.Height(), Start.Height());
  EXPECT_EQ(Bar->FloatLeft(), r.Left) << "the place is written back into the bar";
  EXPECT_EQ(Bar->FloatTop(), r.Top);
  EXPECT_EQ(GetWindow(frame, GW_OWNER), Form->Handle());
  EXPECT_TRUE(IsWindowVisible(frame));
  EXPECT_EQ(Top()->GetRowCount(), 0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(window->IsMoving());
}

TEST_F(Docking, AMovedFloatingBarWritesItsPositionBack) {
  TkwBar* bar = AddToolbar("Outils", 2);
  bar->SetDockingStyle(dsNone);
  bar->SetFloatLeft(Form->Left() + 100);
  bar->SetFloatTop(Form->Top() + 100);
  ShowForm();
  bar->SetVisible(true);
  TkwBarControl* window = WindowOf(bar);
  ASSERT_TRUE(WaitFor("shown", [&] { return IsWindowVisible(window->Handle()); }));
  SetWindowPos(window->Handle(), nullptr, 300, 420, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(bar->FloatLeft(), 300);
  EXPECT_EQ(bar->FloatTop(), 420);
  EXPECT_EQ(bar->FloatClientWidth(), window->ClientRect().Width());
}

TEST_F(Docking, AFloatingBarDraggedOffTheWorkAreaStaysReachable) {
  TkwBar* bar = AddToolbar("Outils", 2);
  bar->SetDockingStyle(dsNone);
  bar->SetFloatLeft(Form->Left() + 100);
  bar->SetFloatTop(Form->Top() + 100);
  ShowForm();
  bar->SetVisible(true);
  TkwBarControl* window = WindowOf(bar);
  ASSERT_TRUE(WaitFor("shown", [&] { return IsWindowVisible(window->Handle()); }));
  TRect area = GetMonitorWorkArea(TPoint(100, 100));
  SetWindowPos(window->Handle(), nullptr, area.Right + 500, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  TRect r = WindowRect(window->Handle());
  EXPECT_EQ(r.Right, area.Right);
  SetWindowPos(window->Handle(), nullptr, 200, area.Top - 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_GE(WindowRect(window->Handle()).Bottom, area.Top + 1);
}

TEST_F(Docking, TwoBarsShareARowSideBySide) {
  TkwBar* first = AddToolbar("Un", 2);
  TkwBar* second = AddToolbar("Deux", 3);
  second->SetDockedLeft(300);
  first->SetVisible(true);
  second->SetVisible(true);
  ShowForm();
  TkwBarControl* a = WindowOf(first);
  TkwBarControl* b = WindowOf(second);
  ASSERT_TRUE(Painted(b));
  EXPECT_EQ(Top()->GetRowCount(), 1);
  ASSERT_EQ(Top()->GetRow(0)->GetColCount(), 2);
  EXPECT_EQ(a->Top(), b->Top());
  EXPECT_EQ(a->Left(), 0);
  EXPECT_EQ(b->Left(), 300) << "a bar with room stays where it was put";
  EXPECT_EQ(Top()->Height(), std::max(a->Height(), b->Height()));
  EXPECT_EQ(a->Height(), b->Height()) << "the bars of a row take its thickness";
  EXPECT_FALSE(a->LinksHidden());
  EXPECT_FALSE(b->LinksHidden());
  SaveScreenshot(Top()->Handle(), "dock-two-bars-one-row");
}

TEST_F(Docking, AWholeRowBarTakesARowOfItsOwnAcrossTheDock) {
  TkwBar* menu = AddBar("Menu", true);
  Link(menu, AddSubItem("&Fichier"));
  TkwBar* tools = AddToolbar("Outils", 2);
  tools->SetDockedTop(40);
  menu->SetVisible(true);
  tools->SetVisible(true);
  ShowForm();
  ASSERT_TRUE(Painted(WindowOf(tools)));
  ASSERT_EQ(Top()->GetRowCount(), 2);
  EXPECT_EQ(Top()->GetRow(0)->GetCol(0)->BarControl, WindowOf(menu));
  EXPECT_EQ(Top()->GetRow(1)->GetCol(0)->BarControl, WindowOf(tools));
  EXPECT_EQ(WindowOf(menu)->Width(), Top()->ClientRect().Width());
  EXPECT_EQ(WindowOf(tools)->Top(), WindowOf(menu)->Height());
  EXPECT_EQ(Top()->Height(), WindowOf(menu)->Height() + WindowOf(tools)->Height());
  // A bar dropped on the main menu's row gets a row of its own: the main menu is alone on its.
  TkwBar* more = AddToolbar("Plus", 1);
  more->SetDockedLeft(200);
  more->SetVisible(true);
  ASSERT_EQ(Top()->GetRowCount(), 3);
  for (int i = 0; i < Top()->GetRowCount(); ++i) EXPECT_EQ(Top()->GetRow(i)->GetColCount(), 1) << i;
}

TEST_F(Docking, ACrowdedRowSqueezesTheLaterBarBehindItsMark) {
  Form->SetWidth(400);
  TkwBar* first = AddToolbar("Premier", 4);
  TkwBar* second = AddToolbar("Second", 6);
  second->SetDockedLeft(250);
  first->SetVisible(true);
  second->SetVisible(true);
  ShowForm();
  TkwBarControl* a = WindowOf(first);
  TkwBarControl* b = WindowOf(second);
  ASSERT_TRUE(Painted(b));
  ASSERT_EQ(Top()->GetRowCount(), 1);
  EXPECT_EQ(a->Left(), 0);
  int length = Top()->ClientRect().Width();
  ASSERT_LT(a->DockNaturalLength + b->DockMinLength, length) << "the scene leaves the first bar its length";
  ASSERT_GT(a->DockNaturalLength + b->DockNaturalLength, length) << "the scene crowds the row";
  EXPECT_EQ(a->Width(), a->DockNaturalLength) << "the first bar keeps its natural length";
  EXPECT_EQ(b->Left(), a->Width());
  EXPECT_EQ(b->Left() + b->Width(), length) << "the squeezed last bar reaches the end of the row";
  EXPECT_TRUE(b->LinksHidden());
  EXPECT_TRUE(b->MarkExists());
  // The links that do not fit have no place; those before them lie within the bar.
  TkwBarItemLinks* links = second->ItemLinks();
  bool hidden = false;
  for (int i = 0; i < links->GetShownItemCount(); ++i) {
    const TRect& r = links->GetShownItem(i)->ItemRect;
    if (r.IsEmpty()) {
      hidden = true;
    } else {
      EXPECT_FALSE(hidden) << "a placed link after a hidden one";
      EXPECT_LE(r.Right, b->GetMarkRect().Left);
    }
  }
  EXPECT_TRUE(hidden);
  SaveScreenshot(Top()->Handle(), "dock-crowded-row");
}

TEST_F(Docking, ABarInALeftDockStandsInAColumn) {
  TkwBar* bar = AddToolbar("Outils", 3);
  bar->SetDockingStyle(dsLeft);
  bar->SetVisible(true);
  ShowForm();
  TkwBarControl* window = WindowOf(bar);
  ASSERT_TRUE(Painted(window));
  EXPECT_TRUE(window->IsVertical());
  EXPECT_EQ(window->DockSite(), Left());
  EXPECT_EQ(Left()->Width(), window->Width());
  EXPECT_GT(window->Height(), window->Width());
  TkwBarItemLinks* links = bar->ItemLinks();
  for (int i = 1; i < links->GetShownItemCount(); ++i)
    EXPECT_GE(links->GetShownItem(i)->ItemRect.Top, links->GetShownItem(i - 1)->ItemRect.Bottom);
}

TEST_F(Docking, WhereADraggedBarLands) {
  TkwBar* bar = AddToolbar("Outils", 2);
  bar->SetVisible(true);
  ShowForm();
  ASSERT_TRUE(Painted(WindowOf(bar)));
  int thickness = Top()->RowThickness(0);
  ASSERT_GT(thickness, 14);
  TPoint origin(0, 0);
  ClientToScreen(Top()->Handle(), AsPOINT(&origin));
  // Boundary zones of one row: before the row, the row itself with its band of 5 pixels that
  // makes a new row, and the rest of the row, which lands after it.
  struct Case {
    int Y;
    int Row;
    bool NewRow;
  } cases[] = {{-20, 0, false}, {-12, 0, true}, {-7, 0, false}, {0, 0, false},
               {8, 0, false},   {9, 1, true},   {13, 1, true}, {14, 1, true}};
  for (const Case& c : cases) {
    bool newRow = false;
    int row = Top()->GetRowAtPoint(TPoint(origin.X + 10, origin.Y + c.Y), newRow);
    EXPECT_EQ(row, c.Row) << "y " << c.Y;
    EXPECT_EQ(newRow, c.NewRow) << "y " << c.Y;
  }
  TRect zone = Top()->GetDockingZone();
  TRect dock = WindowRect(Top()->Handle());
  EXPECT_EQ(zone.Top, dock.Top - 23);
  EXPECT_EQ(zone.Left, dock.Left - 23);
}

}  // namespace
