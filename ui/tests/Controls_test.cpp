// Tests of controls: the WindowProc chain and its hooks, alignment and anchors, re-parenting,
// painting into another device context, the system's frame of a framed control, the order of
// child windows, a child's Invalidate leaving its parent valid, a window-less control's repaint,
// inherited font, colour and reading order, free notification of the popup menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Filer.h"
#include "ScopeGuard.h"
#include "ScrollBox.h"
#include "TestForms.h"
#include "UiTestSupport.h"
#include "WindowMessageWatcher.h"

namespace {

// A hook that chains itself in front of a control's WindowProc, as window-message hooks do, and
// that can leave the chain whatever its place in it.
class TChainHook : public TObject {
 public:
  TChainHook(TControl* Control, const char* Name, std::vector<String>* Log) : FControl(Control), FName(Name), FLog(Log) {
    FPrevious = Control->WindowProc;
    if (auto* below = dynamic_cast<TChainHook*>(FPrevious.Object())) below->FAbove = this;
    FBelow = dynamic_cast<TChainHook*>(FPrevious.Object());
    Control->WindowProc = TWndMethod(this, &TChainHook::Hook);
  }
  void Remove() {
    if (FControl->WindowProc == TWndMethod(this, &TChainHook::Hook)) {
      FControl->WindowProc = FPrevious;
    } else if (FAbove) {
      FAbove->FPrevious = FPrevious;
    }
    if (FAbove) FAbove->FBelow = FBelow;
    if (FBelow) FBelow->FAbove = FAbove;
  }

 private:
  void Hook(TMessage& Message) {
    if (Message.Msg == WM_SETTEXT) FLog->push_back(FName);
    FPrevious(Message);
  }
  TControl* FControl;
  String FName;
  std::vector<String>* FLog;
  TWndMethod FPrevious;
  TChainHook* FAbove = nullptr;
  TChainHook* FBelow = nullptr;
};

class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Layout.reset(CreateForm<TTestLayout>(nullptr));
    Layout->Show();
    PumpPending();
  }
  void TearDown() override {
    Layout.reset();
    EXPECT_TRUE(Script.Unexpected.empty());
  }
  TModalScript Script;
  TFormPtr<TTestLayout> Layout;
};

TEST_F(ControlTest, WindowProcHooksChainAndRestoreInEitherOrder) {
  for (bool topFirst : {true, false}) {
    auto* edit = new TTestEdit(Layout.get());
    edit->SetParent(Layout->Client1);
    TWndMethod original = edit->WindowProc;
    std::vector<String> log;
    TChainHook a(edit, "A", &log);
    TChainHook b(edit, "B", &log);
    // Messages sent to the window, and messages performed on the object, go through the chain.
    SendMessageA(edit->Handle(), WM_SETTEXT, 0, LPARAM("premier"));
    edit->Perform(WM_SETTEXT, 0, LPARAM("second"));
    EXPECT_EQ(log, (std::vector<String>{"B", "A", "B", "A"}));
    EXPECT_EQ(edit->Text(), "second");
    log.clear();
    (topFirst ? b : a).Remove();
    SendMessageA(edit->Handle(), WM_SETTEXT, 0, LPARAM("trois"));
    EXPECT_EQ(log, (std::vector<String>{topFirst ? "A" : "B"}));
    EXPECT_EQ(edit->Text(), "trois");
    log.clear();
    (topFirst ? a : b).Remove();
    EXPECT_TRUE(edit->WindowProc == original);
    SendMessageA(edit->Handle(), WM_SETTEXT, 0, LPARAM("quatre"));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(edit->Text(), "quatre");
    delete edit;
  }
}

TEST_F(ControlTest, HookCanSwallowAMessageAndChangeItsParameters) {
  struct TKeyFilter : TObject {
    TWndMethod Previous;
    void Hook(TMessage& Message) {
      // Tab taken away before the control sees it, as the record pages' hooks do.
      if (Message.Msg == CM_CHILDKEY && Message.WParam == VK_TAB) {
        Message.WParam = 0;
        Message.Result = 1;
        return;
      }
      Previous(Message);
    }
  } filter;
  TTestEdit* edit = new TTestEdit(Layout.get());
  edit->SetParent(Layout->Client1);
  filter.Previous = edit->WindowProc;
  edit->WindowProc = TWndMethod(&filter, &TKeyFilter::Hook);
  EXPECT_EQ(edit->Perform(CN_KEYDOWN, VK_TAB, 0), 1);
  edit->WindowProc = filter.Previous;
  delete edit;
}

struct AlignCase {
  const char* Control;
  TRect Before;  // form client 400 x 300
  TRect After;   // form client 500 x 400
};

const AlignCase AlignCases[] = {
    {"Top1", Bounds(0, 0, 400, 30), Bounds(0, 0, 500, 30)},
    {"Top2", Bounds(0, 30, 400, 20), Bounds(0, 30, 500, 20)},
    {"Bottom1", Bounds(0, 260, 400, 40), Bounds(0, 360, 500, 40)},
    {"Left1", Bounds(0, 50, 60, 210), Bounds(0, 50, 60, 310)},
    {"Right1", Bounds(350, 50, 50, 210), Bounds(450, 50, 50, 310)},
    {"Client1", Bounds(60, 50, 290, 210), Bounds(60, 50, 390, 310)},
    // Inside Client1: right and bottom anchored keeps the distances; left and right stretches.
    {"Corner", Bounds(200, 150, 60, 20), Bounds(300, 250, 60, 20)},
    {"Stretch", Bounds(10, 10, 100, 20), Bounds(10, 10, 200, 20)},
};

TEST_F(ControlTest, AlignmentAndAnchorsFollowTheParentsSize) {
  for (const AlignCase& c : AlignCases) {
    auto* control = static_cast<TControl*>(Layout->FindComponent(c.Control));
    ASSERT_NE(control, nullptr) << c.Control;
    EXPECT_EQ(control->BoundsRect(), c.Before) << c.Control;
  }
  Layout->SetClientWidth(500);
  Layout->SetClientHeight(400);
  PumpPending();
  for (const AlignCase& c : AlignCases) {
    auto* control = static_cast<TControl*>(Layout->FindComponent(c.Control));
    EXPECT_EQ(control->BoundsRect(), c.After) << c.Control;
    // The windows are where the objects say.
    RECT r;
    GetWindowRect(static_cast<TWinControl*>(control)->Handle(), &r);
    MapWindowPoints(nullptr, GetParent(static_cast<TWinControl*>(control)->Handle()), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(TRect(r), c.After) << c.Control;
  }
}

TEST_F(ControlTest, HidingAnAlignedControlGivesItsSpaceBack) {
  Layout->Top1->Hide();
  EXPECT_EQ(Layout->Top2->Top(), 0);
  EXPECT_EQ(Layout->Left1->BoundsRect(), Bounds(0, 20, 60, 240));
  Layout->Top1->Show();
  EXPECT_EQ(Layout->Top2->Top(), 30);
  // Constraints hold against the alignment: the rest goes to the client.
  Layout->Left1->Constraints()->SetMaxWidth(40);
  EXPECT_EQ(Layout->Left1->Width(), 40);
  EXPECT_EQ(Layout->Client1->BoundsRect(), Bounds(40, 50, 310, 210));
}

TEST_F(ControlTest, ReparentingKeepsTheWindowAndItsContent) {
  auto* edit = new TTestEdit(Layout.get());
  edit->SetParent(Layout->Client1);
  HWND h = edit->Handle();
  SetWindowTextA(h, "saisi à la main"_a);
  SendMessageA(h, EM_SETMODIFY, TRUE, 0);
  edit->SetParent(Layout->Left1);
  EXPECT_EQ(edit->Handle(), h);
  EXPECT_EQ(GetParent(h), Layout->Left1->Handle());
  EXPECT_EQ(edit->Text(), "saisi à la main"_a);
  EXPECT_TRUE(SendMessageA(h, EM_GETMODIFY, 0, 0));
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_EQ(Layout->Client1->ControlCount(), 2);
  EXPECT_EQ(Layout->Left1->Controls(0), edit);
  // Without a parent the window goes; the text is kept for the next one.
  edit->SetParent(nullptr);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(edit->HandleAllocated());
  EXPECT_EQ(edit->Text(), "saisi à la main"_a);
  delete edit;
}

// Every message of every window looks up the window's control: the table is the program's own,
// so the lookup asks the wine server nothing (no window property), and it forgets a window when
// the window goes, whoever destroys it.
TEST_F(ControlTest, AWindowsControlIsFoundWithoutAWindowPropertyAndForgottenWithTheWindow) {
  auto* form = CreateForm<TTestLayout>(nullptr);
  HWND formHandle = form->Handle();
  HWND panelHandle = form->Client1->Handle();
  HWND buttonHandle = form->Corner->Handle();
  EXPECT_EQ(FindControl(formHandle), form);
  EXPECT_EQ(FindControl(panelHandle), form->Client1);
  EXPECT_EQ(FindControl(buttonHandle), form->Corner);
  EXPECT_EQ(GetPropA(panelHandle, "VelborControl"), nullptr);
  // The messages still reach the control through the table.
  SendMessageA(panelHandle, WM_SETTEXT, 0, LPARAM("par le tableau"));
  EXPECT_EQ(form->Client1->Caption(), "par le tableau");

  // Windows the library did not make find nothing.
  EXPECT_EQ(FindControl(GetDesktopWindow()), nullptr);
  HWND plain = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, formHandle, nullptr, nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(FindControl(plain), nullptr);

  // Destroyed by the system with their parent, the children's windows are forgotten too.
  DestroyWindow(formHandle);
  EXPECT_FALSE(IsWindow(panelHandle));
  EXPECT_EQ(FindControl(formHandle), nullptr);
  EXPECT_EQ(FindControl(panelHandle), nullptr);
  EXPECT_EQ(FindControl(buttonHandle), nullptr);
  EXPECT_FALSE(form->Client1->HandleAllocated());
  // A new window of the same control is found again.
  HWND again = form->Client1->Handle();
  EXPECT_EQ(FindControl(again), form->Client1);
  delete form;
  EXPECT_EQ(FindControl(again), nullptr);
}

// The watcher of the library's windows sees their messages before their controls do, and no
// message of other windows; a control it frees is not reached afterwards.
struct TWatched {
  HWND Wnd;
  UINT Msg;
};
std::vector<TWatched> WatchedMessages;
TControl* FreedByWatcher = nullptr;
HWND FreeingWindow = nullptr;

void RecordingWatcher(HWND Wnd, UINT Msg, WPARAM, LPARAM) {
  WatchedMessages.push_back({Wnd, Msg});
  if (Wnd == FreeingWindow && Msg == WM_USER + 7) {
    FreeingWindow = nullptr;
    delete FreedByWatcher;
  }
}

TEST_F(ControlTest, TheWatcherSeesTheLibrarysWindowsBeforeTheirControls) {
  TTestPanel* panel = Layout->Client1;
  HWND panelHandle = panel->Handle();
  HWND plain = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, Layout->Handle(), nullptr, nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  WatchedMessages.clear();
  EXPECT_EQ(SetWindowMessageWatcher(&RecordingWatcher), nullptr);
  SendMessageA(panelHandle, WM_SETTEXT, 0, LPARAM("vu"));
  SendMessageA(plain, WM_SETTEXT, 0, LPARAM("pas vu"));
  PostMessageA(panelHandle, WM_NULL, 0, 0);
  PumpPending();
  auto seen = [&](HWND Wnd, UINT Msg) {
    return std::any_of(WatchedMessages.begin(), WatchedMessages.end(),
                       [&](const TWatched& W) { return W.Wnd == Wnd && W.Msg == Msg; });
  };
  EXPECT_TRUE(seen(panelHandle, WM_SETTEXT));
  EXPECT_TRUE(seen(panelHandle, WM_NULL)) << "posted messages too";
  EXPECT_FALSE(seen(plain, WM_SETTEXT));
  EXPECT_EQ(panel->Caption(), "vu");

  // The watcher frees a control in the middle of one of its messages.
  auto* doomed = new TTestPanel(Layout.get());
  doomed->SetParent(Layout.get());
  HWND doomedHandle = doomed->Handle();
  FreedByWatcher = doomed;
  FreeingWindow = doomedHandle;
  SendMessageA(doomedHandle, WM_USER + 7, 0, 0);
  EXPECT_FALSE(IsWindow(doomedHandle));
  EXPECT_EQ(FindControl(doomedHandle), nullptr);
  EXPECT_EQ(SetWindowMessageWatcher(nullptr), &RecordingWatcher);
  DestroyWindow(plain);
}

TEST_F(ControlTest, PaintToDrawsTheControlIntoAnotherContext) {
  Layout->Top1->SetColor(clRed);
  Layout->Top1->SawPaintCopy = false;
  TOwnedBitmap bitmap(CreateCompatibleBitmap(TWindowDC(), 400, 30));
  TBitmapDC memory(bitmap);
  RECT all{0, 0, 400, 30};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  Layout->Top1->PaintTo(memory, 0, 0);
  EXPECT_EQ(GetPixel(memory, 5, 5), RGB(255, 0, 0));
  EXPECT_TRUE(Layout->Top1->SawPaintCopy);
  EXPECT_FALSE(Layout->Top1->ControlState.Contains(csPaintCopy));
}

// A panel in a sunken frame, as an edit with a button inside it.
class TFramedPanel : public TTestPanel {
 public:
  using TTestPanel::TTestPanel;

 protected:
  void CreateParams(TCreateParams& Params) override {
    TTestPanel::CreateParams(Params);
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  }
};

// The copy of a framed control has its children where the screen shows them: inside the frame,
// from the top-left of the client area.
TEST_F(ControlTest, PaintToDrawsTheChildrenOfAFramedControlInsideItsFrame) {
  auto* Framed = new TFramedPanel(Layout.get());
  Framed->SetParent(Layout->Client1);
  Framed->SetBounds(0, 0, 60, 30);
  Framed->SetColor(clWhite);
  auto* Child = new TTestPanel(Layout.get());
  Child->SetParent(Framed);
  Child->SetBounds(0, 0, 10, 10);
  Child->SetColor(clRed);
  POINT Origin{0, 0};
  ClientToScreen(Framed->Handle(), &Origin);
  RECT Window;
  GetWindowRect(Framed->Handle(), &Window);
  int Edge = Origin.x - Window.left;
  ASSERT_GT(Edge, 0);
  TOwnedBitmap bitmap(CreateCompatibleBitmap(TWindowDC(), 60, 30));
  TBitmapDC memory(bitmap);
  RECT all{0, 0, 60, 30};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  Framed->PaintTo(memory, 0, 0);
  EXPECT_EQ(GetPixel(memory, Edge, Edge), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(memory, Edge + 9, Edge + 9), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(memory, Edge + 10, Edge + 10), RGB(255, 255, 255));
  EXPECT_NE(GetPixel(memory, Edge - 1, Edge - 1), RGB(255, 0, 0));
}

// A copy of a control painted into another context leaves what its window still has to draw to
// its own next paint: a scroll box (painted by the system's procedure, with a child) invalidated,
// then copied.
TEST_F(ControlTest, PaintToLeavesWhatTheWindowHasToDrawForItsNextPaint) {
  auto* Box = new TScrollBox(Layout.get());
  Box->SetParent(Layout->Client1);
  Box->SetBounds(0, 0, 60, 40);
  auto* Child = new TTestPanel(Layout.get());
  Child->SetParent(Box);
  Child->SetBounds(0, 0, 10, 10);
  ASSERT_TRUE(Painted(Layout.get()));
  ASSERT_FALSE(GetUpdateRect(Box->Handle(), nullptr, FALSE));
  InvalidateRect(Box->Handle(), nullptr, TRUE);
  ASSERT_TRUE(GetUpdateRect(Box->Handle(), nullptr, FALSE));
  TOwnedBitmap bitmap(CreateCompatibleBitmap(TWindowDC(), 60, 40));
  TBitmapDC memory(bitmap);
  Box->PaintTo(memory, 0, 0);
  EXPECT_TRUE(GetUpdateRect(Box->Handle(), nullptr, FALSE)) << "the copy validated the window";
  EXPECT_TRUE(Painted(Layout.get()));
}

// The windows of a parent's controls lie in the order of its controls, the last one on top, above
// a window the parent holds that is not a control's; a parent's only window is on top.
TEST_F(ControlTest, ControlsWindowsLieInTheOrderOfTheControlsAboveOtherWindows) {
  auto* Parent = new TTestPanel(Layout.get());
  Parent->SetParent(Layout->Client1);
  Parent->SetBounds(0, 0, 80, 40);
  auto* Alone = new TTestPanel(Layout.get());
  Alone->SetParent(Parent);
  Alone->SetBounds(0, 0, 10, 10);
  EXPECT_EQ(GetWindow(Parent->Handle(), GW_CHILD), Alone->Handle());
  EXPECT_EQ(GetWindow(Alone->Handle(), GW_HWNDNEXT), nullptr);

  auto* Other = new TTestPanel(Layout.get());
  Other->SetParent(Layout->Client1);
  Other->SetBounds(0, 0, 80, 40);
  HWND Foreign = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, Other->Handle(), nullptr,
                                 nullptr, nullptr);
  ASSERT_NE(Foreign, nullptr);
  TScopeGuard Destroy([Foreign] { DestroyWindow(Foreign); });
  auto* First = new TTestPanel(Layout.get());
  First->SetParent(Other);
  First->SetBounds(0, 0, 10, 10);
  auto* Second = new TTestPanel(Layout.get());
  Second->SetParent(Other);
  Second->SetBounds(20, 0, 10, 10);
  const std::vector<HWND> Expected{Second->Handle(), First->Handle(), Foreign};
  std::vector<HWND> Order;
  for (HWND w = GetWindow(Other->Handle(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) Order.push_back(w);
  EXPECT_EQ(Order, Expected);
}

// A panel that counts the times it is asked for the cursor.
class TCursorAskedPanel : public TTestPanel {
 public:
  using TTestPanel::TTestPanel;
  int Asked = 0;

 protected:
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_SETCURSOR) ++Asked;
    TTestPanel::WndProc(Message);
  }
};

// The cursor of a window inside controls (an edit of the system's, with its own cursor) is the
// one it sets: its parent control is asked first, and does not ask its own parent in turn.
TEST_F(ControlTest, AWindowInsideControlsSetsItsCursorWithoutTheirParentsBeingAsked) {
  auto* Outer = new TCursorAskedPanel(Layout.get());
  Outer->SetParent(Layout->Client1);
  Outer->SetBounds(0, 0, 80, 40);
  auto* Inner = new TCursorAskedPanel(Layout.get());
  Inner->SetParent(Outer);
  Inner->SetBounds(0, 0, 60, 30);
  HWND Edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, Inner->Handle(), nullptr, nullptr,
                              nullptr);
  ASSERT_NE(Edit, nullptr);
  TScopeGuard Destroy([Edit] { DestroyWindow(Edit); });
  SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  SendMessageA(Edit, WM_SETCURSOR, WPARAM(Edit), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_IBEAM));
  EXPECT_EQ(Inner->Asked, 1);
  EXPECT_EQ(Outer->Asked, 0);
}

// The system draws the frame of a control that has one (a sunken edge here); only a window with
// nothing outside its client area is spared the system's painting of that area.
TEST_F(ControlTest, TheSystemDrawsTheFrameOfAFramedControl) {
  Layout->Client1->SetColor(clRed);
  auto* Framed = new TFramedPanel(Layout.get());
  Framed->SetParent(Layout->Client1);
  Framed->SetBounds(0, 0, 60, 30);
  Framed->SetColor(clWhite);
  ASSERT_TRUE(Painted(Layout.get()));
  RECT Window;
  GetWindowRect(Framed->Handle(), &Window);
  TWindowDC Screen;
  // The sunken edge's outer line: the shadow colour at the top and left, the highlight at the
  // bottom and right.
  EXPECT_EQ(GetPixel(Screen, Window.left, Window.top + 15), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(GetPixel(Screen, Window.left + 30, Window.top), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(GetPixel(Screen, Window.right - 1, Window.top + 15), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(GetPixel(Screen, Window.left + 30, Window.bottom - 1), GetSysColor(COLOR_BTNHIGHLIGHT));
}

// The windows of a form's controls, made as it shows, lie in the order of the controls: a control
// placed later is above the ones before it, whether its window is made with the form's or made
// later for a control then shown.
TEST(ControlWindows, ChildWindowsLieInTheOrderOfTheirControls) {
  TFormPtr<TForm> Form(CreateForm<TForm>(nullptr));
  Form->SetBounds(40, 40, 300, 200);
  std::vector<TTestPanel*> Panels;
  for (int i = 0; i < 3; ++i) {
    auto* Panel = new TTestPanel(Form.get());
    Panel->SetParent(Form.get());
    Panel->SetBounds(10 * i, 10 * i, 100, 60);
    Panels.push_back(Panel);
  }
  auto* Hidden = new TTestPanel(Form.get());
  Hidden->SetVisible(false);
  Hidden->SetParent(Form.get());
  Hidden->SetBounds(5, 5, 100, 60);
  Form->Show();
  ASSERT_TRUE(Painted(Form.get()));
  auto Order = [&Form] {
    std::vector<HWND> Windows;
    for (HWND w = GetWindow(Form->Handle(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) Windows.push_back(w);
    return Windows;
  };
  EXPECT_EQ(Order(), (std::vector<HWND>{Panels[2]->Handle(), Panels[1]->Handle(), Panels[0]->Handle()}));
  Hidden->SetVisible(true);
  ASSERT_TRUE(Painted(Form.get()));
  EXPECT_EQ(Order(),
            (std::vector<HWND>{Hidden->Handle(), Panels[2]->Handle(), Panels[1]->Handle(), Panels[0]->Handle()}));
  // Where they overlap, the later control shows.
  POINT Inside{25, 25};
  ClientToScreen(Form->Handle(), &Inside);
  EXPECT_EQ(WindowFromPoint(Inside), Hidden->Handle());
}

// Controls that fill themselves with their canvas's brush as they find it; the brush is given a
// colour before the first paint or in it.
template <class TBase>
class TBrushFiller : public TBase {
 public:
  using TBase::TBase;
  TColor PaintColor = clNone;

 protected:
  void Paint() override {
    if (PaintColor != clNone) this->Canvas()->Brush()->SetColor(PaintColor);
    this->Canvas()->FillRect(this->ClientRect());
  }
};

// A control's canvas is made when first asked for: before the first paint, and then that paint
// uses it with what was set on it, or by the paint itself; it stays the control's.
TEST_F(ControlTest, ACanvasFirstAskedForBeforeOrInThePaintIsTheOneThatPaints) {
  struct TCase {
    const char* Name;
    bool Windowed;
    bool SetBeforePaint;
  };
  const TCase Cases[] = {
      {"window-less, brush set before", false, true},
      {"window-less, brush set in the paint", false, false},
      {"windowed, brush set before", true, true},
      {"windowed, brush set in the paint", true, false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TControl* Control;
    TCanvas* Canvas = nullptr;
    if (Case.Windowed) {
      auto* Filler = new TBrushFiller<TCustomControl>(Layout.get());
      if (!Case.SetBeforePaint) Filler->PaintColor = clBlue;
      Control = Filler;
      if (Case.SetBeforePaint) Canvas = Filler->Canvas();
    } else {
      auto* Filler = new TBrushFiller<TGraphicControl>(Layout.get());
      if (!Case.SetBeforePaint) Filler->PaintColor = clBlue;
      Control = Filler;
      if (Case.SetBeforePaint) Canvas = Filler->Canvas();
    }
    if (Canvas != nullptr) Canvas->Brush()->SetColor(clBlue);
    Control->SetParent(Layout->Client1);
    // Clear of the parent's other children, which start at (10, 10).
    Control->SetBounds(0, 0, 8, 8);
    Layout->Client1->SetColor(clWhite);
    TOwnedBitmap bitmap(CreateCompatibleBitmap(TWindowDC(), 40, 40));
    TBitmapDC memory(bitmap);
    RECT all{0, 0, 40, 40};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    Layout->Client1->PaintTo(memory, 0, 0);
    EXPECT_EQ(GetPixel(memory, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(memory, 7, 7), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(memory, 8, 8), RGB(255, 255, 255)) << "the parent beside it";
    TCanvas* After = Case.Windowed ? static_cast<TCustomControl*>(Control)->Canvas()
                                   : static_cast<TGraphicControl*>(Control)->Canvas();
    if (Canvas != nullptr) {
      EXPECT_EQ(After, Canvas);
    }
    ASSERT_NE(dynamic_cast<TControlCanvas*>(After), nullptr);
    EXPECT_EQ(static_cast<TControlCanvas*>(After)->Control(), Control);
    delete Control;
  }
}

// A child's Invalidate repaints the child alone; its parent hears of it without being repainted,
// except, under a transparent child, the part of the parent that shows through it.
TEST_F(ControlTest, AChildsInvalidateLeavesItsParentValid) {
  TTestPanel* Parent = Layout->Client1;
  auto* Child = new TTestPanel(Layout.get());
  Child->SetParent(Parent);
  Child->SetBounds(10, 10, 60, 30);
  RECT Update;
  auto Painted = [&] {
    return !GetUpdateRect(Parent->Handle(), &Update, FALSE) && !GetUpdateRect(Child->Handle(), &Update, FALSE) &&
           !GetUpdateRect(Layout->Handle(), &Update, FALSE);
  };
  ASSERT_TRUE(WaitFor("everything painted", Painted));
  int ParentPaints = Parent->PaintCount;
  int ChildPaints = Child->PaintCount;
  Child->Invalidate();
  EXPECT_TRUE(GetUpdateRect(Child->Handle(), &Update, FALSE));
  EXPECT_FALSE(GetUpdateRect(Parent->Handle(), &Update, FALSE)) << "the parent is left valid";
  EXPECT_FALSE(GetUpdateRect(Layout->Handle(), &Update, FALSE)) << "and so is the form";
  ASSERT_TRUE(WaitFor("the child repainted", [&] { return Child->PaintCount > ChildPaints && Painted(); }));
  EXPECT_EQ(Parent->PaintCount, ParentPaints);

  SetWindowLongA(Child->Handle(), GWL_EXSTYLE, GetWindowLongA(Child->Handle(), GWL_EXSTYLE) | WS_EX_TRANSPARENT);
  ASSERT_TRUE(WaitFor("everything painted", Painted));
  Child->Invalidate();
  ASSERT_TRUE(GetUpdateRect(Parent->Handle(), &Update, FALSE)) << "the parent shows through a transparent child";
  EXPECT_EQ(TRect(Update), Child->BoundsRect()) << "only the part under the child";
  EXPECT_FALSE(GetUpdateRect(Layout->Handle(), &Update, FALSE));
  ASSERT_TRUE(WaitFor("everything painted", Painted));
  delete Child;
}

// A window-less control repainted is drawn at once on its parent's window, under the window-less
// controls above it. An opaque one covers its rectangle, so the parent does not paint there first;
// a see-through one has the parent paint the part under it.
TEST_F(ControlTest, AWindowlessControlRepaintsAtOnceAndAnOpaqueOneWithoutItsParentsPaint) {
  TTestPanel* Parent = Layout->Client1;
  struct TCase {
    const char* Name;
    bool Opaque;
    int ParentPaints;
  };
  const TCase Cases[] = {{"opaque", true, 0}, {"see-through", false, 1}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    auto* Below = new TBrushFiller<TGraphicControl>(Layout.get());
    auto* Above = new TBrushFiller<TGraphicControl>(Layout.get());
    Below->PaintColor = clBlue;
    Above->PaintColor = clRed;
    for (TGraphicControl* Control : {static_cast<TGraphicControl*>(Below), static_cast<TGraphicControl*>(Above)}) {
      if (Case.Opaque) Control->ControlStyle.Include(csOpaque);
      else Control->ControlStyle.Exclude(csOpaque);
      Control->SetParent(Parent);
    }
    // Clear of the parent's buttons, the one above overlapping the other's lower right corner.
    Below->SetBounds(10, 40, 30, 30);
    Above->SetBounds(25, 55, 30, 30);
    RECT Update;
    ASSERT_TRUE(WaitFor("everything painted", [&] {
      return !GetUpdateRect(Parent->Handle(), &Update, FALSE) && !GetUpdateRect(Layout->Handle(), &Update, FALSE);
    }));
    const int Paints = Parent->PaintCount;
    Below->PaintColor = clLime;
    Below->Repaint();
    {
      TWindowDC Screen(Parent->Handle());
      EXPECT_EQ(GetPixel(Screen, 15, 45), RGB(0, 255, 0)) << "drawn at once";
      EXPECT_EQ(GetPixel(Screen, 35, 65), RGB(255, 0, 0)) << "under the control above it";
      EXPECT_EQ(GetPixel(Screen, 45, 45), ColorToRGB(Parent->Color())) << "the parent beside it";
    }
    EXPECT_FALSE(GetUpdateRect(Parent->Handle(), &Update, FALSE)) << "nothing left to paint";
    EXPECT_EQ(Parent->PaintCount, Paints + Case.ParentPaints);
    delete Below;
    delete Above;
  }
}

TEST_F(ControlTest, FontAndColourComeFromTheParentUntilSet) {
  Layout->Client1->Font()->SetName("Arial");
  EXPECT_EQ(Layout->Corner->Font()->Name(), "Arial");
  EXPECT_TRUE(Layout->Corner->ParentFont());
  Layout->Corner->Font()->SetHeight(-20);
  EXPECT_FALSE(Layout->Corner->ParentFont());
  Layout->Client1->Font()->SetName("Courier New");
  EXPECT_EQ(Layout->Corner->Font()->Name(), "Arial");
  EXPECT_EQ(Layout->Stretch->Font()->Name(), "Courier New");
  // The window uses the control's font.
  EXPECT_EQ(HFONT(SendMessageA(Layout->Stretch->Handle(), WM_GETFONT, 0, 0)), Layout->Stretch->Font()->Handle());
  Layout->Client1->SetColor(clYellow);
  EXPECT_EQ(Layout->Corner->Color(), clYellow);
  EXPECT_EQ(Layout->Corner->Brush()->Color(), clYellow);
}

TEST_F(ControlTest, TheReadingOrderComesFromTheParentUntilSet) {
  Layout->SetBiDiMode(bdRightToLeft);
  for (TControl* c : std::initializer_list<TControl*>{Layout->Client1, Layout->Corner, Layout->Stretch}) {
    EXPECT_EQ(c->BiDiMode(), bdRightToLeft) << c->Name();
    EXPECT_TRUE(c->ParentBiDiMode()) << c->Name();
    EXPECT_TRUE(c->UseRightToLeftAlignment()) << c->Name();
  }
  Layout->Corner->SetBiDiMode(bdLeftToRight);
  EXPECT_FALSE(Layout->Corner->ParentBiDiMode());
  Layout->SetBiDiMode(bdRightToLeftReadingOnly);
  EXPECT_EQ(Layout->Stretch->BiDiMode(), bdRightToLeftReadingOnly);
  EXPECT_FALSE(Layout->Stretch->UseRightToLeftAlignment()) << "only the reading order is right to left";
  EXPECT_EQ(Layout->Corner->BiDiMode(), bdLeftToRight);
  Layout->Corner->SetParentBiDiMode(true);
  EXPECT_EQ(Layout->Corner->BiDiMode(), bdRightToLeftReadingOnly);
  // A control placed later takes its new parent's.
  auto* placed = new TTestButton(Layout.get());
  placed->SetParent(Layout->Client1);
  EXPECT_EQ(placed->BiDiMode(), bdRightToLeftReadingOnly);

  // Setting it repaints the control mirrored at once.
  Layout->Corner->SetParentBiDiMode(false);
  ASSERT_TRUE(Painted(Layout.get()));
  Layout->Corner->SetBiDiMode(bdRightToLeft);
  RECT update;
  EXPECT_TRUE(GetUpdateRect(Layout->Corner->Handle(), &update, FALSE));
}

// A description holds the reading order of the controls that do not take their parent's, and
// gives it back when read.
TEST_F(ControlTest, TheReadingOrderSetOnAControlIsKeptInItsDescription) {
  RegisterTestClasses();
  TFormPtr<TForm> form(CreateForm<TForm>(nullptr));
  form->SetName("frmSens");
  form->SetBiDiMode(bdRightToLeft);
  auto* left = new TTestPanel(form.get());
  left->SetName("Gauche");
  left->SetParent(form.get());
  left->SetBiDiMode(bdLeftToRight);
  auto* inner = new TTestButton(form.get());
  inner->SetName("Dedans");
  inner->SetParent(left);
  auto* right = new TTestPanel(form.get());
  right->SetName("Droite");
  right->SetParent(form.get());

  String text = WriteComponentToText(form.get());
  std::size_t rightAt = text.find("object Droite");
  ASSERT_NE(rightAt, String::npos) << text;
  String rightPart = text.substr(rightAt, text.find("end", rightAt) - rightAt);
  EXPECT_EQ(rightPart.find("BiDiMode"), String::npos) << "the parent's is not written again: " << text;

  form.reset();  // its name is free again
  TFormPtr<TForm> copy(CreateForm<TForm>(nullptr));
  ReadComponentFromText(copy.get(), text, "sens");
  auto* copiedLeft = dynamic_cast<TControl*>(copy->FindComponent("Gauche"));
  auto* copiedInner = dynamic_cast<TControl*>(copy->FindComponent("Dedans"));
  auto* copiedRight = dynamic_cast<TControl*>(copy->FindComponent("Droite"));
  ASSERT_TRUE(copiedLeft && copiedInner && copiedRight);
  EXPECT_EQ(copy->BiDiMode(), bdRightToLeft);
  EXPECT_EQ(copiedLeft->BiDiMode(), bdLeftToRight);
  EXPECT_FALSE(copiedLeft->ParentBiDiMode());
  EXPECT_EQ(copiedInner->BiDiMode(), bdLeftToRight);
  EXPECT_TRUE(copiedInner->ParentBiDiMode());
  EXPECT_EQ(copiedRight->BiDiMode(), bdRightToLeft);
  EXPECT_TRUE(copiedRight->ParentBiDiMode());
}

TEST_F(ControlTest, PopupMenuReferenceIsClearedWhenTheMenuGoes) {
  auto* menu = new TComponent(nullptr);
  Layout->Corner->SetPopupMenu(menu);
  EXPECT_EQ(Layout->Corner->PopupMenu(), menu);
  delete menu;
  EXPECT_EQ(Layout->Corner->PopupMenu(), nullptr);
}

TEST_F(ControlTest, BroadcastStopsAtTheFirstAnswer) {
  struct TAnswer : TObject {
    int Calls = 0;
    LRESULT Result = 0;
    TWndMethod Previous;
    void Hook(TMessage& Message) {
      if (Message.Msg == CM_SYSCOLORCHANGE + 0x100) {
        ++Calls;
        Message.Result = Result;
        return;
      }
      Previous(Message);
    }
  } first, second;
  first.Result = 1;
  first.Previous = Layout->Corner->WindowProc;
  second.Previous = Layout->Stretch->WindowProc;
  Layout->Corner->WindowProc = TWndMethod(&first, &TAnswer::Hook);
  Layout->Stretch->WindowProc = TWndMethod(&second, &TAnswer::Hook);
  TMessage m{CM_SYSCOLORCHANGE + 0x100, 0, 0, 0};
  Layout->Client1->Broadcast(m);
  EXPECT_EQ(m.Result, 1);
  EXPECT_EQ(first.Calls, 1);
  EXPECT_EQ(second.Calls, 0);
  Layout->Corner->WindowProc = first.Previous;
  Layout->Stretch->WindowProc = second.Previous;
}

TEST_F(ControlTest, ClientAndScreenCoordinates) {
  TPoint origin = Layout->Client1->ClientToScreen(TPoint(0, 0));
  POINT p{0, 0};
  ClientToScreen(Layout->Client1->Handle(), &p);
  EXPECT_EQ(origin, TPoint(p.x, p.y));
  EXPECT_EQ(Layout->Corner->ScreenToClient(Layout->Corner->ClientToScreen(TPoint(3, 4))), TPoint(3, 4));
  EXPECT_EQ(Layout->Client1->ControlAtPos(TPoint(205, 155), false, true), Layout->Corner);
  EXPECT_EQ(Layout->Client1->ControlAtPos(TPoint(5, 200), false, true), nullptr);
}

}  // namespace
