// Tests of forms on the virtual desktop: building from a description, focus and Tab navigation,
// activation, modal results, MDI children, exceptions raised in handlers, and a form with nested
// controls written to a description and read back.
#include "Component.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "ExtCtrls.h"
#include "Filer.h"
#include "Format.h"
#include "ImageList.h"
#include "ScopeGuard.h"
#include "ScreenshotFiles.h"
#include "StdCtrls.h"
#include "TestForms.h"

namespace {

// Every test runs with a modal script in place, so that a message box nobody expected is recorded
// instead of waiting for a user.
class TUiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    RegisterTestClasses();
    Application->Initialize();
  }
};
const auto* const UiEnvironment = ::testing::AddGlobalTestEnvironment(new TUiEnvironment);

class FormTest : public ::testing::Test {
 protected:
  void TearDown() override {
    PumpPending();
    EXPECT_TRUE(Script.Unexpected.empty()) << "unexpected question: " << Script.Unexpected.front().Text;
  }
  // A frame made the application's main form, shown and active, with Caption when one is given.
  static TTestFrameForm* ShownFrame(const char* Caption = nullptr) {
    TTestFrameForm* frame = nullptr;
    Application->CreateForm(frame);
    if (Caption != nullptr) frame->SetCaption(Caption);
    frame->Show();
    Activate(frame);
    return frame;
  }
  TModalScript Script;
};

// A window's title, as the system has it.
String TitleOf(HWND Window) {
  char text[256] = {};
  GetWindowTextA(Window, text, sizeof text);
  return String(text);
}

TEST_F(FormTest, IsBuiltFromItsDescription) {
  TFormPtr<TTestDialog> f(CreateForm<TTestDialog>(nullptr));
  EXPECT_EQ(f->Created, 1);
  ASSERT_NE(f->Edit1, nullptr);
  ASSERT_NE(f->Edit2, nullptr);
  ASSERT_NE(f->Edit3, nullptr);
  ASSERT_NE(f->OkButton, nullptr);
  EXPECT_EQ(f->Caption(), "Fiche d'essai é"_a);
  EXPECT_EQ(f->OkButton->Parent(), f.get());
  EXPECT_TRUE(f->OkButton->Default);
  EXPECT_EQ(f->CancelButton->ModalResult, mrCancel);
  EXPECT_EQ(f->ActiveControl(), f->Edit1);
  // Edit3 is described before Edit2; the Tab order follows TabOrder, not the reading order.
  EXPECT_EQ(f->Edit1->TabOrder(), 0);
  EXPECT_EQ(f->Edit2->TabOrder(), 1);
  EXPECT_EQ(f->Edit3->TabOrder(), 2);

  HWND h = f->Handle();
  RECT client;
  GetClientRect(h, &client);
  EXPECT_EQ(client.right, 260);
  EXPECT_EQ(client.bottom, 120);
  char text[64];
  GetWindowTextA(h, text, sizeof(text));
  EXPECT_EQ(String(text), "Fiche d'essai é"_a);
  EXPECT_EQ(GetParent(f->Edit1->Handle()), h);
  EXPECT_EQ(f->Edit3->Text(), "trois");
  // What the user types in the native edit is the control's text.
  SetWindowTextA(f->Edit2->Handle(), "modifié"_a);
  EXPECT_EQ(f->Edit2->Text(), "modifié"_a);
}

TEST_F(FormTest, TabAndShiftTabMoveTheFocusInTabOrder) {
  TFormPtr<TTestDialog> f(CreateForm<TTestDialog>(nullptr));
  f->Show();
  Activate(f.get());
  EXPECT_EQ(f->Shown, 1);
  ASSERT_EQ(GetFocus(), f->Edit1->Handle());
  EXPECT_TRUE(f->Active());
  EXPECT_EQ(Screen->ActiveForm(), f.get());
  EXPECT_EQ(Screen->ActiveControl(), f->Edit1);
  f->FocusLog.clear();

  Press(VK_TAB);
  EXPECT_EQ(GetFocus(), f->Edit2->Handle());
  {
    // The key reaches the focused edit as a reflected key-down, which asks the control before the
    // form moves the focus.
    TMessageRecorder recorder(f->Edit2, {CN_KEYDOWN, CM_CHILDKEY, CM_WANTSPECIALKEY, CM_EXIT, WM_KEYDOWN});
    Press(VK_TAB);
    EXPECT_EQ(recorder.Seen, (std::vector<UINT>{CN_KEYDOWN, CM_CHILDKEY, CM_WANTSPECIALKEY, CM_EXIT}));
  }
  EXPECT_EQ(GetFocus(), f->Edit3->Handle());
  Press(VK_TAB, true);
  EXPECT_EQ(GetFocus(), f->Edit2->Handle());
  EXPECT_EQ(f->ActiveControl(), f->Edit2);
  EXPECT_EQ(Screen->ActiveControl(), f->Edit2);
  EXPECT_EQ(f->FocusLog, (std::vector<String>{"exit Edit1", "enter Edit2", "exit Edit2", "enter Edit3", "exit Edit3",
                                               "enter Edit2"}));
  // An edit takes the arrow keys itself: the focus stays.
  Press(VK_DOWN);
  EXPECT_EQ(GetFocus(), f->Edit2->Handle());
}

TEST_F(FormTest, SetFocusAndHidingTheFocusedControl) {
  TFormPtr<TTestDialog> f(CreateForm<TTestDialog>(nullptr));
  f->Show();
  Activate(f.get());
  f->Edit3->SetFocus();
  EXPECT_TRUE(f->Edit3->Focused());
  EXPECT_EQ(f->ActiveControl(), f->Edit3);
  // A hidden or disabled control cannot take the focus.
  f->Edit2->SetEnabled(false);
  EXPECT_FALSE(f->Edit2->CanFocus());
  EXPECT_THROW(f->SetActiveControl(f->Edit2), EInvalidOperation);
  // Hiding the focused control gives the focus back to its form.
  f->Edit3->Hide();
  EXPECT_EQ(f->ActiveControl(), nullptr);
  EXPECT_FALSE(IsWindowVisible(f->Edit3->Handle()));
}

TEST_F(FormTest, ActivationMovesBetweenForms) {
  TFormPtr<TTestDialog> a(CreateForm<TTestDialog>(nullptr));
  TFormPtr<TTestDialog> b(CreateForm<TTestDialog>(nullptr));
  // A second live instance keeps its class's name with a suffix.
  EXPECT_NE(a->Name(), b->Name());
  for (TTestDialog* f : {a.get(), b.get()}) {
    f->OnActivate = TNotifyEvent(f, &TTestDialog::FormActivate);
    f->OnDeactivate = TNotifyEvent(f, &TTestDialog::FormDeactivate);
  }
  a->Show();
  Activate(a.get());
  EXPECT_EQ(a->Activations, 1);
  b->Show();
  Activate(b.get());
  EXPECT_TRUE(b->Active());
  EXPECT_FALSE(a->Active());
  EXPECT_EQ(a->Deactivations, 1);
  EXPECT_EQ(b->Activations, 1);
  EXPECT_EQ(Screen->ActiveForm(), b.get());
  EXPECT_EQ(Screen->Forms(0), b.get());
  EXPECT_EQ(GetFocus(), b->Edit1->Handle());
  Activate(a.get());
  EXPECT_EQ(a->Activations, 2);
  EXPECT_EQ(Screen->Forms(0), a.get());
  EXPECT_EQ(GetFocus(), a->Edit1->Handle());
}

TEST_F(FormTest, LiveFormsAreListedByTheScreen) {
  int before = Screen->FormCount();
  auto* f = CreateForm<TTestDialog>(nullptr);
  EXPECT_EQ(Screen->FormCount(), before + 1);
  bool listed = false;
  for (int i = 0; i < Screen->FormCount(); ++i) listed = listed || Screen->Forms(i) == f;
  EXPECT_TRUE(listed);
  f->Free();
  EXPECT_EQ(Screen->FormCount(), before);
  EXPECT_THROW(Screen->Forms(Screen->FormCount()), EListError);
}

struct ModalCase {
  const char* Name;
  void (*Act)(TTestDialog* Form);
  TModalResult Expected;
};

const ModalCase ModalCases[] = {
    {"Escape presses the cancel button", [](TTestDialog*) { PressKey(VK_ESCAPE); }, mrCancel},
    {"Return presses the default button", [](TTestDialog*) { PressKey(VK_RETURN); }, mrOk},
    {"a click on OK", [](TTestDialog* f) { ClickAt(f->OkButton->ClientToScreen(TPoint(10, 10))); }, mrOk},
    {"a result set by code", [](TTestDialog* f) { f->SetModalResult(mrNo); }, mrNo},
    {"closing the form", [](TTestDialog* f) { f->Close(); }, mrCancel},
};

class ModalTest : public FormTest, public ::testing::WithParamInterface<ModalCase> {};

TEST_P(ModalTest, EndsWithTheResultOfWhatEndedIt) {
  TFormPtr<TTestDialog> f(CreateForm<TTestDialog>(nullptr));
  TTestDialog* form = f.get();
  const ModalCase& c = GetParam();
  Later([form, &c] {
    Activate(form);
    c.Act(form);
  });
  TModalResult result = f->ShowModal();
  EXPECT_EQ(result, c.Expected);
  EXPECT_FALSE(f->Visible());
  EXPECT_FALSE(IsWindowVisible(f->Handle()));
  EXPECT_FALSE(f->FormState().Contains(fsModal));
}

INSTANTIATE_TEST_SUITE_P(Forms, ModalTest, ::testing::ValuesIn(ModalCases),
                         [](const ::testing::TestParamInfo<ModalCase>& Info) { return "Case" + std::to_string(Info.index); });

TEST_F(FormTest, ModalFormDisablesTheOthersAndRefusesWhenVisible) {
  TFormPtr<TTestDialog> owner(CreateForm<TTestDialog>(nullptr));
  TFormPtr<TTestDialog> f(CreateForm<TTestDialog>(nullptr));
  owner->Show();
  Activate(owner.get());
  bool ownerEnabledDuringModal = true;
  TTestDialog* form = f.get();
  TTestDialog* other = owner.get();
  Later([&ownerEnabledDuringModal, form, other] {
    ownerEnabledDuringModal = IsWindowEnabled(other->Handle()) != 0;
    form->SetModalResult(mrOk);
  });
  EXPECT_EQ(f->ShowModal(), mrOk);
  EXPECT_FALSE(ownerEnabledDuringModal);
  EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
  // A visible form cannot become modal.
  EXPECT_THROW(owner->ShowModal(), EInvalidOperation);
}

struct TOwnedModalCase {
  const char* Name;
  // Done to the form while it runs; true when its window is to be made again.
  bool (*WhileRunning)(TTestDialog* Form);
};

const TOwnedModalCase kOwnedModalCases[] = {
    {"as it opens", [](TTestDialog*) { return false; }},
    {"its window made again while it runs",
     [](TTestDialog* f) {
       f->SetBorderIcons(f->BorderIcons().Contains(biHelp) ? TBorderIcons{biSystemMenu} : TBorderIcons{biSystemMenu, biHelp});
       return true;
     }},
};

// While it runs, a modal form is owned by the form it disables (a window manager keeps it above
// that form) and is a window of the task list (a window manager activates it as it shows), its
// window made again included; closed, it is the application's again and off the task list, so
// that a form kept for later outlives the form that owned it meanwhile.
TEST_F(FormTest, AModalFormIsOwnedByTheFormItDisablesWhileItRuns) {
  for (const TOwnedModalCase& Case : kOwnedModalCases) {
    SCOPED_TRACE(Case.Name);
    TFormPtr<TTestDialog> owner(CreateForm<TTestDialog>(nullptr));
    TFormPtr<TTestDialog> f(CreateForm<TTestDialog>(nullptr));
    owner->Show();
    Activate(owner.get());
    TTestDialog* form = f.get();
    HWND ownerWhileRunning = nullptr;
    bool onTaskListWhileRunning = false;
    bool madeAgain = false;
    Later([&, form] {
      HWND first = form->Handle();
      bool recreate = Case.WhileRunning(form);
      madeAgain = form->Handle() != first;
      EXPECT_EQ(madeAgain, recreate);
      ownerWhileRunning = GetWindow(form->Handle(), GW_OWNER);
      onTaskListWhileRunning = (GetWindowLongA(form->Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0;
      form->SetModalResult(mrOk);
    });
    EXPECT_EQ(f->ShowModal(), mrOk);
    EXPECT_EQ(ownerWhileRunning, owner->Handle());
    EXPECT_TRUE(onTaskListWhileRunning);
    EXPECT_EQ(GetWindow(f->Handle(), GW_OWNER), Application->Handle());
    EXPECT_FALSE(GetWindowLongA(f->Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
    HWND kept = f->Handle();
    owner.reset();
    EXPECT_TRUE(IsWindow(kept)) << "the kept form's window went with the form that owned it";
  }
}

// A stay-on-top window (a start-up window) over the place a modal form opens: while the form runs
// it shows above it, and the stay-on-top window is topmost again afterwards, the form, which it
// owned meanwhile, not.
TEST_F(FormTest, AModalFormShowsAboveTheStayOnTopWindowsWhileItRuns) {
  TFormPtr<TForm> splash(new TForm(nullptr));
  splash->SetBorderStyle(bsNone);
  splash->SetFormStyle(fsStayOnTop);
  splash->SetBounds(60, 40, 500, 300);
  splash->Show();
  ASSERT_TRUE(Painted(splash.get()));
  auto TopMost = [&] { return (GetWindowLongA(splash->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
  ASSERT_TRUE(TopMost());
  TFormPtr<TTestDialog> f(CreateForm<TTestDialog>(nullptr));
  TTestDialog* form = f.get();
  bool splashTopMost = true;
  HWND atOk = nullptr;
  Later([&] {
    EXPECT_TRUE(Painted(form));
    splashTopMost = TopMost();
    const TPoint ok = CentreOf(form->OkButton);
    atOk = GetAncestor(WindowFromPoint(POINT{ok.X, ok.Y}), GA_ROOT);
    ClickControl(form->OkButton);
    if (!WaitFor("the click on OK", [form] { return form->ModalResult() != mrNone; })) form->SetModalResult(mrAbort);
  });
  EXPECT_EQ(f->ShowModal(), mrOk) << "the OK button was covered";
  EXPECT_FALSE(splashTopMost);
  EXPECT_EQ(atOk, form->Handle());
  EXPECT_TRUE(TopMost()) << "topmost again once the form closed";
  EXPECT_FALSE(GetWindowLongA(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) << "the form left on top with the window that owned it";
}

// A form that frees itself as it closes (caFree), run modally over another form: as it ends, its
// OnHide and the activation of the form under it let pending messages run, as the program's
// handlers do when a control is entered. None runs there: the form's release, posted as it
// closed, and the work posted with it run once ShowModal has returned, where the release ran
// inside the run's ending and the rest of the ending went on with a freed form.
TEST_F(FormTest, AModalFormFreedAsItClosesOutlivesItsRunWhateverItsEndingAsksToRun) {
  struct TWatch : TObject {
    bool Returned = false;
    bool Freed = false;
    bool FreedInsideTheRun = false;
    bool InEnding = false;
    bool WorkRan = false;
    bool WorkRanInsideTheEnding = false;
    void Close(TObject*, TCloseAction& Action) { Action = caFree; }
    void Pump(TObject*) {
      InEnding = true;
      Application->ProcessMessages();
      InEnding = false;
    }
    void Destroy(TObject*) {
      Freed = true;
      FreedInsideTheRun = !Returned;
    }
  } watch;
  TFormPtr<TTestDialog> under(CreateForm<TTestDialog>(nullptr));
  under->Show();
  Activate(under.get());
  under->OnActivate = TNotifyEvent(&watch, &TWatch::Pump);
  auto* f = CreateForm<TTestDialog>(nullptr);
  f->OnClose = TCloseEvent(&watch, &TWatch::Close);
  f->OnHide = TNotifyEvent(&watch, &TWatch::Pump);
  f->OnDestroy = TNotifyEvent(&watch, &TWatch::Destroy);
  Later([&watch, f] {
    Later([&watch] {
      watch.WorkRan = true;
      watch.WorkRanInsideTheEnding = watch.InEnding;
    });
    f->Close();
  });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  watch.Returned = true;
  EXPECT_FALSE(watch.Freed);
  EXPECT_FALSE(watch.WorkRan);
  EXPECT_TRUE(WaitFor("the form freed", [&] { return watch.Freed; }));
  EXPECT_FALSE(watch.FreedInsideTheRun);
  EXPECT_TRUE(watch.WorkRan);
  EXPECT_FALSE(watch.WorkRanInsideTheEnding);
  EXPECT_TRUE(GetActiveWindow() == under->Handle());
}

TEST_F(FormTest, CloseQueryCanRefuseAndCloseActionsApply) {
  TFormPtr<TTestDialog> f(CreateForm<TTestDialog>(nullptr));
  struct TVeto : TObject {
    bool Allow = false;
    TCloseAction Action = caHide;
    void Query(TObject*, bool& CanClose) { CanClose = Allow; }
    void Close(TObject*, TCloseAction& A) { A = Action; }
  } veto;
  f->OnCloseQuery = TEvent<void(TObject*, bool&)>(&veto, &TVeto::Query);
  f->OnClose = TCloseEvent(&veto, &TVeto::Close);
  f->Show();
  f->Close();
  EXPECT_TRUE(f->Visible());
  veto.Allow = true;
  veto.Action = caNone;
  f->Close();
  EXPECT_TRUE(f->Visible());
  veto.Action = caHide;
  f->Close();
  EXPECT_FALSE(f->Visible());
  // caFree releases the form after the message that closed it.
  TTestDialog* released = f.release();
  bool gone = true;
  veto.Action = caFree;
  released->Show();
  int before = Screen->FormCount();
  released->Close();
  EXPECT_EQ(Screen->FormCount(), before);
  PumpPending();
  EXPECT_EQ(Screen->FormCount(), before - 1);
  for (int i = 0; i < Screen->FormCount(); ++i) gone = gone && Screen->Forms(i) != released;
  EXPECT_TRUE(gone);
}

struct RaisedCase {
  const char* Name;
  void (*Raise)();
  int Questions;
  const char* Text;
};

const RaisedCase RaisedCases[] = {
    {"an error", [] { throw EConvertError("Valeur refusée"_a); }, 1, "Valeur refusée."},
    {"an error ending with a dot", [] { throw Exception("Fin."); }, 1, "Fin."},
    {"Abort", [] { Abort(); }, 0, ""},
};

class RaisedInHandler : public TObject {
 public:
  explicit RaisedInHandler(void (*R)()) : Raise(R) {}
  void Click(TObject*) { Raise(); }
  void Report(TObject* Sender, Exception* E) {
    Reported = E->Message;
    ReportedSender = Sender;
  }
  void (*Raise)();
  String Reported;
  TObject* ReportedSender = nullptr;
};

class HandlerExceptionTest : public FormTest, public ::testing::WithParamInterface<RaisedCase> {};

TEST_P(HandlerExceptionTest, ReachesTheApplicationNotTheCaller) {
  const RaisedCase& c = GetParam();
  TFormPtr<TTestDialog> f(CreateForm<TTestDialog>(nullptr));
  RaisedInHandler handler(c.Raise);
  f->OkButton->OnClick = TNotifyEvent(&handler, &RaisedInHandler::Click);
  f->Show();
  // The click comes back from the native button as a notification to the form, reflected to
  // the button; the exception leaves through the window procedure.
  EXPECT_NO_THROW(SendMessageA(f->OkButton->Handle(), BM_CLICK, 0, 0));
  ASSERT_EQ(int(Script.Asked.size()), c.Questions);
  if (c.Questions) {
    EXPECT_EQ(Script.Asked[0].Kind, TModalKind::MessageBox);
    EXPECT_EQ(Script.Asked[0].Text, Utf8ToAnsi(c.Text));
    EXPECT_EQ(Script.Asked[0].Caption, Application->Title());
    EXPECT_EQ(Script.Asked[0].Flags, unsigned(MB_OK | MB_ICONSTOP));
    Script.Unexpected.clear();
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, HandlerExceptionTest, ::testing::ValuesIn(RaisedCases),
                         [](const ::testing::TestParamInfo<RaisedCase>& Info) { return "Case" + std::to_string(Info.index); });

TEST_F(FormTest, OnExceptionReplacesTheMessageBox) {
  TFormPtr<TTestDialog> f(CreateForm<TTestDialog>(nullptr));
  RaisedInHandler handler([] { throw EConvertError("x"); });
  f->OkButton->OnClick = TNotifyEvent(&handler, &RaisedInHandler::Click);
  Application->OnException = TExceptionEvent(&handler, &RaisedInHandler::Report);
  f->Show();
  SendMessageA(f->OkButton->Handle(), BM_CLICK, 0, 0);
  Application->OnException = nullptr;
  EXPECT_EQ(handler.Reported, "x");
  EXPECT_EQ(handler.ReportedSender, f.get());
  EXPECT_TRUE(Script.Asked.empty());
}

TEST_F(FormTest, MDIChildrenAreCreatedActivatedArrangedAndFreed) {
  TTestFrameForm* frame = nullptr;
  Application->CreateForm(frame);
  ASSERT_EQ(Application->MainForm(), frame);
  ASSERT_NE(frame->ClientHandle(), nullptr);
  frame->Show();
  Activate(frame);
  TTestChildForm::Destroyed = 0;
  auto* c1 = CreateForm<TTestChildForm>(Application);
  auto* c2 = CreateForm<TTestChildForm>(Application);
  EXPECT_TRUE(WaitFor("the second child's edit to have the focus",
                      [&] { return GetFocus() == c2->ChildEdit->Handle(); }));
  EXPECT_TRUE(c1->Visible());
  EXPECT_EQ(GetParent(c1->Handle()), frame->ClientHandle());
  EXPECT_EQ(frame->MDIChildCount(), 2);
  EXPECT_EQ(frame->ActiveMDIChild(), c2);
  EXPECT_EQ(frame->MDIChildren(0), c2);
  EXPECT_EQ(GetFocus(), c2->ChildEdit->Handle()) << "DEBUG " << (FindControl(GetFocus()) ? FindControl(GetFocus())->Name() : String("?")) << " fg=" << (FindControl(GetForegroundWindow()) ? FindControl(GetForegroundWindow())->Name() : String("?")) << " client=" << (GetFocus() == frame->ClientHandle()) << " ac=" << (c2->ActiveControl() ? c2->ActiveControl()->Name() : String("none")) << " active=" << c2->Active();

  frame->Next();
  EXPECT_TRUE(WaitFor("the first child's edit to have the focus",
                      [&] { return GetFocus() == c1->ChildEdit->Handle(); }));
  EXPECT_EQ(frame->ActiveMDIChild(), c1);
  EXPECT_EQ(GetFocus(), c1->ChildEdit->Handle());
  EXPECT_EQ(Screen->ActiveForm(), c1);

  frame->Cascade();
  PumpPending();
  RECT r1, r2;
  GetWindowRect(c1->Handle(), &r1);
  GetWindowRect(c2->Handle(), &r2);
  EXPECT_NE(r1.left, r2.left);
  EXPECT_NE(r1.top, r2.top);
  EXPECT_EQ(c1->Left(), int(r1.left - [&] {
              POINT p{0, 0};
              ClientToScreen(frame->ClientHandle(), &p);
              return p.x;
            }()));

  // Closing with caFree frees the child once the close is over.
  c1->Close();
  EXPECT_EQ(TTestChildForm::Destroyed, 0);
  PumpPending();
  EXPECT_EQ(TTestChildForm::Destroyed, 1);
  EXPECT_EQ(frame->MDIChildCount(), 1);
  EXPECT_EQ(frame->ActiveMDIChild(), c2);
  // An MDI child cannot be hidden.
  EXPECT_THROW(c2->Hide(), EInvalidOperation);

  c2->Free();
  EXPECT_EQ(TTestChildForm::Destroyed, 2);
  EXPECT_EQ(frame->MDIChildCount(), 0);
  frame->Free();
  EXPECT_EQ(Application->MainForm(), nullptr);
}

// Where an MDI frame's client window stood, in its parent's coordinates, each time it was moved or
// sized and each time it erased its background, recorded by a procedure put in front of its own.
struct TClientPlaces {
  static inline WNDPROC Previous = nullptr;
  static inline std::vector<TRect> Moved, Erased;
  static TRect Place(HWND Wnd) {
    RECT r;
    GetWindowRect(Wnd, &r);
    MapWindowPoints(nullptr, GetParent(Wnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  static LRESULT CALLBACK Record(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg == WM_WINDOWPOSCHANGED) {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(LParam);
      if ((pos->flags & (SWP_NOSIZE | SWP_NOMOVE)) != (SWP_NOSIZE | SWP_NOMOVE)) Moved.push_back(Place(Wnd));
    } else if (Msg == WM_ERASEBKGND) {
      Erased.push_back(Place(Wnd));
    }
    return CallWindowProcA(Previous, Wnd, Msg, WParam, LParam);
  }
};

String PlacesBelow(const std::vector<TRect>& Places, int Top) {
  String out;
  for (const TRect& r : Places)
    if (r.Top != Top) out += Format("(%d,%d %dx%d) ", {r.Left, r.Top, r.Width(), r.Height()});
  return out;
}

// The frame places its client window under its aligned controls: the client is never stretched
// over the whole frame first (and erased there) when the frame is shown maximized, restored or
// resized.
TEST_F(FormTest, AnMDIFramesClientOnlyEverTakesTheRoomItsAlignedControlsLeave) {
  TFormPtr<TForm> frame(CreateForm<TForm>(nullptr));
  frame->SetFormStyle(fsMDIForm);
  frame->SetBounds(40, 40, 400, 300);
  auto* bar = new TPanel(frame.get());
  bar->SetParent(frame.get());
  bar->SetAlign(alTop);
  bar->SetHeight(30);
  frame->HandleNeeded();
  HWND client = frame->ClientHandle();
  ASSERT_NE(client, nullptr);
  TClientPlaces::Moved.clear();
  TClientPlaces::Erased.clear();
  TClientPlaces::Previous =
      WNDPROC(SetWindowLongPtrA(client, GWLP_WNDPROC, LONG_PTR(&TClientPlaces::Record)));

  frame->SetWindowState(wsMaximized);
  frame->Show();
  ASSERT_TRUE(Painted(frame.get()));
  frame->SetWindowState(wsNormal);
  PumpPending();
  frame->SetBounds(40, 40, 500, 350);
  PumpPending();

  EXPECT_FALSE(TClientPlaces::Moved.empty());
  EXPECT_FALSE(TClientPlaces::Erased.empty());
  EXPECT_EQ(PlacesBelow(TClientPlaces::Moved, 30), "");
  EXPECT_EQ(PlacesBelow(TClientPlaces::Erased, 30), "");
  // And it fills what is left.
  TRect room = frame->ClientRect();
  EXPECT_EQ(TClientPlaces::Place(client), Rect(0, 30, room.Right, room.Bottom));
  SetWindowLongPtrA(client, GWLP_WNDPROC, LONG_PTR(TClientPlaces::Previous));
}

// Windows moved or sized while the frame they lie in shows.
struct TMovesWhileShown {
  static inline HWND Frame = nullptr;
  // Kept as the window's long value: a map of WNDPROC would lose the calling convention.
  static inline std::map<HWND, LONG_PTR> Previous;
  static inline std::vector<HWND> Moved;
  static void Watch(HWND Wnd) { Previous[Wnd] = SetWindowLongPtrA(Wnd, GWLP_WNDPROC, LONG_PTR(&Record)); }
  static void Unwatch() {
    for (auto& [wnd, proc] : Previous) SetWindowLongPtrA(wnd, GWLP_WNDPROC, proc);
    Previous.clear();
  }
  static LRESULT CALLBACK Record(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg == WM_WINDOWPOSCHANGED && IsWindowVisible(Frame)) {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(LParam);
      if ((pos->flags & (SWP_NOSIZE | SWP_NOMOVE)) != (SWP_NOSIZE | SWP_NOMOVE)) Moved.push_back(Wnd);
    }
    return CallWindowProcA(WNDPROC(Previous[Wnd]), Wnd, Msg, WParam, LParam);
  }
};

// A frame made minimized and shown maximized, as the program's main window is, stays hidden while
// it is given its normal bounds, and places its aligned controls and its client at the maximized
// size before it shows: nothing is moved, and drawn again, on the visible window. Its window is not
// made minimized while it is hidden (a minimized window keeps the icon's size, which a window
// manager would report back once it shows maximized), and it keeps its normal bounds to be
// restored to.
TEST_F(FormTest, AFrameShownMaximizedPlacesItsControlsBeforeItShows) {
  TFormPtr<TForm> frame(CreateForm<TForm>(nullptr));
  frame->SetFormStyle(fsMDIForm);
  frame->SetWindowState(wsMinimized);
  auto* bar = new TPanel(frame.get());
  bar->SetParent(frame.get());
  bar->SetAlign(alTop);
  bar->SetHeight(30);
  auto* side = new TPanel(frame.get());
  side->SetParent(frame.get());
  side->SetAlign(alLeft);
  side->SetWidth(50);
  frame->HandleNeeded();
  EXPECT_FALSE(IsIconic(frame->Handle()));

  frame->SetBounds(40, 40, 400, 300);
  EXPECT_FALSE(IsWindowVisible(frame->Handle()));
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(frame->Handle(), &placement);
  EXPECT_EQ(TRect(placement.rcNormalPosition), Rect(40, 40, 440, 340));

  TMovesWhileShown::Frame = frame->Handle();
  TMovesWhileShown::Moved.clear();
  for (HWND wnd : {bar->Handle(), side->Handle(), frame->ClientHandle()}) TMovesWhileShown::Watch(wnd);
  frame->SetWindowState(wsMaximized);
  frame->Show();
  ASSERT_TRUE(Painted(frame.get()));
  TMovesWhileShown::Unwatch();
  EXPECT_TRUE(IsZoomed(frame->Handle()));
  EXPECT_EQ(TMovesWhileShown::Moved.size(), 0u);
  const TRect room = frame->ClientRect();
  EXPECT_EQ(bar->BoundsRect(), Rect(0, 0, room.Right, 30));
  EXPECT_EQ(side->BoundsRect(), Rect(0, 30, 50, room.Bottom));
  EXPECT_EQ(TClientPlaces::Place(frame->ClientHandle()), Rect(50, 30, room.Right, room.Bottom));
  RECT window;
  GetWindowRect(frame->Handle(), &window);
  EXPECT_GT(window.right - window.left, 400);
  GetWindowPlacement(frame->Handle(), &placement);
  EXPECT_EQ(TRect(placement.rcNormalPosition), Rect(40, 40, 440, 340));
  frame->SetWindowState(wsNormal);
  PumpPending();
  EXPECT_EQ(frame->BoundsRect(), Rect(40, 40, 440, 340));
}

// A form made hidden and shown maximized, the frame and a plain form alike, keeps the place it
// shows at: giving it back its normal bounds once it shows moved the visible window to the work
// area's corner (where a window manager moved it back again). It is restored to those bounds.
TEST_F(FormTest, AFormShownMaximizedIsNotMovedOnceItShows) {
  for (TFormStyle Style : {fsMDIForm, fsNormal}) {
    SCOPED_TRACE(int(Style));
    TFormPtr<TForm> form(CreateForm<TForm>(nullptr));
    form->SetFormStyle(Style);
    form->SetBounds(40, 40, 400, 300);
    form->HandleNeeded();
    TMovesWhileShown::Frame = form->Handle();
    TMovesWhileShown::Moved.clear();
    TMovesWhileShown::Watch(form->Handle());
    form->SetWindowState(wsMaximized);
    form->Show();
    RECT shown;
    GetWindowRect(form->Handle(), &shown);
    ASSERT_TRUE(Painted(form.get()));
    TMovesWhileShown::Unwatch();
    EXPECT_TRUE(IsZoomed(form->Handle()));
    EXPECT_EQ(TMovesWhileShown::Moved.size(), 0u);
    RECT now;
    GetWindowRect(form->Handle(), &now);
    EXPECT_EQ(TRect(now), TRect(shown));
    EXPECT_GT(now.right - now.left, 400);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(form->Handle(), &placement);
    EXPECT_EQ(TRect(placement.rcNormalPosition), Rect(40, 40, 440, 340));
    form->SetWindowState(wsNormal);
    PumpPending();
    EXPECT_FALSE(IsZoomed(form->Handle()));
    EXPECT_EQ(form->BoundsRect(), Rect(40, 40, 440, 340));
  }
}

// Each change of place or size of one window (WM_WINDOWPOSCHANGED moving or sizing it) and each
// request to place it (WM_WINDOWPOSCHANGING), recorded by a procedure put in front of its own.
struct TPlacings {
  static inline HWND Watched = nullptr;
  static inline LONG_PTR Previous = 0;
  static inline std::vector<TRect> Moves;
  static inline std::vector<UINT> RequestFlags;
  static inline int Requests = 0;
  static void Watch(HWND Wnd) {
    Watched = Wnd;
    Moves.clear();
    RequestFlags.clear();
    Requests = 0;
    Previous = SetWindowLongPtrA(Wnd, GWLP_WNDPROC, LONG_PTR(&Record));
  }
  static void Unwatch() { SetWindowLongPtrA(Watched, GWLP_WNDPROC, Previous); }
  static LRESULT CALLBACK Record(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(LParam);
    if (Msg == WM_WINDOWPOSCHANGING) {
      ++Requests;
      RequestFlags.push_back(pos->flags);
    }
    if (Msg == WM_WINDOWPOSCHANGED && (pos->flags & (SWP_NOSIZE | SWP_NOMOVE)) != (SWP_NOSIZE | SWP_NOMOVE))
      Moves.push_back(Bounds(pos->x, pos->y, pos->cx, pos->cy));
    return CallWindowProcA(WNDPROC(Previous), Wnd, Msg, WParam, LParam);
  }
};

// A form minimized, hidden, and set to show maximized meanwhile, shows maximized.
TEST_F(FormTest, AFormHiddenWhileMinimizedShowsInTheStateItWasGivenSince) {
  TFormPtr<TForm> form(CreateForm<TForm>(nullptr));
  form->SetBounds(40, 40, 400, 300);
  form->Show();
  ASSERT_TRUE(Painted(form.get()));
  form->SetWindowState(wsMinimized);
  PumpPending();
  ASSERT_TRUE(IsIconic(form->Handle()));
  form->Hide();
  form->SetWindowState(wsMaximized);
  form->Show();
  PumpPending();
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  EXPECT_FALSE(IsIconic(form->Handle()));
  EXPECT_TRUE(IsZoomed(form->Handle()));
}

// A form centred on the screen is made there: showing it moves nothing. Resized between its making
// and its showing, it is moved once as it shows, centred at its new size.
TEST_F(FormTest, AFormCentredOnTheScreenIsMadeWhereItShows) {
  const struct {
    const char* Name;
    TPosition Position;
    int WidthAtShow;
  } Cases[] = {{"screen centre", poScreenCenter, 300},
               {"desktop centre", poDesktopCenter, 300},
               {"resized before it shows", poScreenCenter, 420}};
  const TRect area = Screen->WorkAreaRect();
  auto Centred = [&](int Width, int Height) {
    return Bounds(area.Left + (area.Width() - Width) / 2, area.Top + (area.Height() - Height) / 2, Width, Height);
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    TFormPtr<TForm> form(CreateForm<TForm>(nullptr));
    form->SetBorderStyle(bsNone);
    form->SetBounds(10, 10, 300, 200);
    form->SetPosition(c.Position);
    form->HandleNeeded();
    RECT made;
    GetWindowRect(form->Handle(), &made);
    EXPECT_EQ(TRect(made), Centred(300, 200));
    if (c.WidthAtShow != 300) form->SetWidth(c.WidthAtShow);
    TPlacings::Watch(form->Handle());
    form->Show();
    ASSERT_TRUE(Painted(form.get()));
    TPlacings::Unwatch();
    RECT shown;
    GetWindowRect(form->Handle(), &shown);
    EXPECT_EQ(TRect(shown), Centred(c.WidthAtShow, 200));
    EXPECT_EQ(form->BoundsRect(), Centred(c.WidthAtShow, 200));
    if (c.WidthAtShow == 300) {
      EXPECT_TRUE(TPlacings::Moves.empty()) << "moved " << TPlacings::Moves.size() << " times as it showed";
    } else {
      EXPECT_EQ(TPlacings::Moves, std::vector<TRect>{Centred(c.WidthAtShow, 200)});
    }
  }
}

// Brought to the front, a window already first among its siblings is not placed again; one behind
// another is put first.
TEST_F(FormTest, BringingToTheFrontPlacesOnlyAWindowThatIsBehindAnother) {
  TFormPtr<TForm> form(CreateForm<TForm>(nullptr));
  form->SetBounds(30, 30, 300, 200);
  auto* back = new TPanel(form.get());
  back->SetParent(form.get());
  back->SetBounds(10, 10, 100, 100);
  auto* front = new TPanel(form.get());
  front->SetParent(form.get());
  front->SetBounds(50, 50, 100, 100);
  form->Show();
  ASSERT_TRUE(Painted(form.get()));
  front->BringToFront();
  ASSERT_EQ(GetWindow(form->Handle(), GW_CHILD), front->Handle());

  TPlacings::Watch(front->Handle());
  front->BringToFront();
  TPlacings::Unwatch();
  EXPECT_EQ(TPlacings::Requests, 0);
  EXPECT_EQ(GetWindow(form->Handle(), GW_CHILD), front->Handle());

  TPlacings::Watch(back->Handle());
  back->BringToFront();
  TPlacings::Unwatch();
  EXPECT_EQ(TPlacings::Requests, 1);
  EXPECT_EQ(GetWindow(form->Handle(), GW_CHILD), back->Handle());
  EXPECT_EQ(form->Controls(form->ControlCount() - 1), back) << "the control list follows the windows";
}

// A window moved or resized where nothing shows (a hidden form, or a control on one) asks the
// system to leave the erase that follows a move until its parent paints: the hidden parent has
// nothing to erase. Where the parent shows, the erase is left to the system, done at once; and the
// control moved while hidden shows at its new place once its form shows.
TEST_F(FormTest, AMoveWhereNothingShowsLeavesTheEraseToThePaint) {
  const struct {
    const char* Name;
    bool FormShown;
    bool MoveForm;
    bool Deferred;
  } Cases[] = {{"control on a hidden form", false, false, true},
               {"hidden form", false, true, true},
               {"control on a shown form", true, false, false},
               {"shown form", true, true, false}};
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    TFormPtr<TForm> form(CreateForm<TForm>(nullptr));
    form->SetBorderStyle(bsNone);
    form->SetColor(clWhite);
    form->SetBounds(30, 30, 200, 150);
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetBevelOuter(bvNone);
    panel->SetColor(clBlue);
    panel->SetBounds(10, 10, 40, 30);
    form->HandleNeeded();
    if (c.FormShown) {
      form->Show();
      ASSERT_TRUE(Painted(form.get()));
    }
    TWinControl* moved = c.MoveForm ? static_cast<TWinControl*>(form.get()) : panel;
    TPlacings::Watch(moved->Handle());
    if (c.MoveForm) form->SetBounds(40, 40, 220, 160);
    else panel->SetBounds(100, 60, 40, 30);
    TPlacings::Unwatch();
    ASSERT_EQ(TPlacings::RequestFlags.size(), 1u);
    EXPECT_EQ((TPlacings::RequestFlags[0] & SWP_DEFERERASE) != 0, c.Deferred);
    if (!c.FormShown) form->Show();
    ASSERT_TRUE(Painted(form.get()));
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    TWindowDC dc(form->Handle());
    const POINT panelAt = c.MoveForm ? POINT{20, 20} : POINT{110, 70};
    const POINT emptyAt = c.MoveForm ? POINT{110, 70} : POINT{20, 20};
    EXPECT_EQ(GetPixel(dc, panelAt.x, panelAt.y), RGB(0, 0, 255)) << "the control where it was put";
    EXPECT_EQ(GetPixel(dc, emptyAt.x, emptyAt.y), RGB(255, 255, 255)) << "the form's background elsewhere";
  }
}

// A form made hidden in each state takes it when it shows.
TEST_F(FormTest, AFormMadeHiddenShowsInItsWindowState) {
  const struct {
    TWindowState State;
    bool Iconic, Zoomed;
  } Cases[] = {{wsMinimized, true, false}, {wsMaximized, false, true}, {wsNormal, false, false}};
  for (const auto& c : Cases) {
    SCOPED_TRACE(int(c.State));
    TFormPtr<TForm> form(CreateForm<TForm>(nullptr));
    form->SetWindowState(c.State);
    form->HandleNeeded();
    form->Show();
    PumpPending();
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    EXPECT_EQ(IsIconic(form->Handle()) != 0, c.Iconic);
    EXPECT_EQ(IsZoomed(form->Handle()) != 0, c.Zoomed);
  }
}

// An MDI client is made without its scroll bars showing: the system hides them at the frame's
// first layout anyway, and drawing them at the client's first paint only to hide them again costs
// more than the rest of that paint.
TEST_F(FormTest, AnMDIClientHasNoScrollBarsShowingFromItsCreation) {
  TFormPtr<TForm> frame(CreateForm<TForm>(nullptr));
  frame->SetFormStyle(fsMDIForm);
  frame->HandleNeeded();
  HWND client = frame->ClientHandle();
  ASSERT_NE(client, nullptr);
  auto Bars = [client] { return GetWindowLongA(client, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL); };
  EXPECT_EQ(Bars(), 0);
  frame->Show();
  ASSERT_TRUE(Painted(frame.get()));
  EXPECT_EQ(Bars(), 0);
}

// The client makes a child hidden and restored, then the child shows in the state its description
// gives: maximised, it fills the client area; normal, it keeps its designed size.
TEST_F(FormTest, AnMDIChildOpensInTheWindowStateOfItsDescription) {
  TTestFrameForm* frame = ShownFrame();
  const struct {
    const char* Name;
    std::function<TForm*()> Create;
    bool Maximized;
  } Cases[] = {
      {"wsMaximized", [] { return CreateForm<TTestMaximizedChildForm>(Application); }, true},
      {"wsNormal", [] { return CreateForm<TTestChildForm>(Application); }, false},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    TForm* child = c.Create();
    ASSERT_TRUE(Painted(child));
    EXPECT_EQ(IsZoomed(child->Handle()) != 0, c.Maximized);
    EXPECT_EQ(child->WindowState(), c.Maximized ? wsMaximized : wsNormal);
    RECT area, client;
    GetClientRect(frame->ClientHandle(), &area);
    GetClientRect(child->Handle(), &client);
    if (c.Maximized) {
      EXPECT_EQ(client.right, area.right);
      EXPECT_EQ(client.bottom, area.bottom);
    } else {
      EXPECT_LT(client.right, area.right);
      RECT window;
      GetWindowRect(child->Handle(), &window);
      EXPECT_EQ(window.right - window.left, 200);
      EXPECT_EQ(window.bottom - window.top, 150);
    }
    child->Free();
    PumpPending();
  }
  frame->Free();
}

// A panel that counts the times its window was moved or sized once made, and tells whether the
// form it lies on showed restored when it was made.
class TMoveCountingPanel : public TPanel {
 public:
  using TPanel::TPanel;
  int Moves = 0;
  bool ParentShownRestored = false;

 protected:
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_CREATE) ParentShownRestored = IsWindowVisible(GetParent(Handle())) && !IsZoomed(GetParent(Handle()));
    if (Message.Msg == WM_WINDOWPOSCHANGED) {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
      if ((pos->flags & (SWP_NOSIZE | SWP_NOMOVE)) != (SWP_NOSIZE | SWP_NOMOVE)) ++Moves;
    }
    TPanel::WndProc(Message);
  }
};

// A child opened maximised, with a panel down its right side.
class TMaximizedChildWithSide : public TTestMaximizedChildForm {
 public:
  explicit TMaximizedChildWithSide(TComponent* AOwner)
      : TTestMaximizedChildForm(AOwner), Side(new TMoveCountingPanel(this)) {
    Side->SetParent(this);
    Side->SetAlign(alRight);
    Side->SetWidth(40);
  }
  TMoveCountingPanel* Side;
};

// The client shows the child it makes: one opened maximised is made so, and makes its controls
// where they show at that size, never showing restored meanwhile nor moving (and drawing again)
// each control as it maximises; restored, it lays them out at its own size.
TEST_F(FormTest, AChildOpenedMaximisedMakesItsControlsWhereTheyShow) {
  TTestFrameForm* frame = ShownFrame();
  auto* child = CreateForm<TMaximizedChildWithSide>(Application);
  ASSERT_TRUE(Painted(child));
  ASSERT_TRUE(IsZoomed(child->Handle()));
  RECT area;
  GetClientRect(frame->ClientHandle(), &area);
  EXPECT_EQ(child->Side->BoundsRect(), Rect(area.right - 40, 0, area.right, area.bottom));
  EXPECT_EQ(child->Side->Moves, 0);
  EXPECT_FALSE(child->Side->ParentShownRestored);
  child->SetWindowState(wsNormal);
  PumpPending();
  EXPECT_FALSE(IsZoomed(child->Handle()));
  EXPECT_EQ(child->Side->BoundsRect(), Rect(child->ClientWidth() - 40, 0, child->ClientWidth(), child->ClientHeight()));
  child->Free();
  frame->Free();
}

// A panel that tells whether its form showed when its window was made, and counts the times it was
// drawn (frame, background or content) while its form was hidden and once it showed.
class TShowWatchingPanel : public TPanel {
 public:
  using TPanel::TPanel;
  bool MadeWhileFormShowed = false;
  int DrawnWhileFormHidden = 0;
  int PaintedOnceFormShowed = 0;

 protected:
  void WndProc(TMessage& Message) override {
    const bool shows = IsWindowVisible(GetParent(Handle())) != 0;
    if (Message.Msg == WM_CREATE) MadeWhileFormShowed = shows;
    if (Message.Msg == WM_NCPAINT || Message.Msg == WM_ERASEBKGND || Message.Msg == WM_PAINT) {
      if (!shows) ++DrawnWhileFormHidden;
      else if (Message.Msg == WM_PAINT) ++PaintedOnceFormShowed;
    }
    TPanel::WndProc(Message);
  }
};

// An MDI child, maximised or not by its description, with a red panel down its left side.
template <class Child>
class TChildWithWatchedPanel : public Child {
 public:
  explicit TChildWithWatchedPanel(TComponent* AOwner) : Child(AOwner), Side(new TShowWatchingPanel(this)) {
    Side->SetParent(this);
    Side->SetAlign(alLeft);
    Side->SetWidth(40);
    Side->SetColor(clRed);
  }
  TShowWatchingPanel* Side;
};

// Makes such a child, telling which panel it holds.
template <class Child>
TForm* CreateChildWithWatchedPanel(TShowWatchingPanel*& Side) {
  auto* child = CreateForm<TChildWithWatchedPanel<Child>>(Application);
  Side = child->Side;
  return child;
}

// The client makes a child hidden: its controls get their windows before it shows, rather than
// each being shown, and drawn at once, on a window already on screen; they are drawn once it shows,
// and a maximised child's title joins the frame's as it shows.
TEST_F(FormTest, AnMDIChildsControlsAreMadeBeforeItShowsAndDrawnOnceItDoes) {
  TTestFrameForm* frame = ShownFrame("Cadre");
  const struct {
    const char* Name;
    TForm* (*Create)(TShowWatchingPanel*&);
    bool Maximized;
  } Cases[] = {
      {"wsMaximized", &CreateChildWithWatchedPanel<TTestMaximizedChildForm>, true},
      {"wsNormal", &CreateChildWithWatchedPanel<TTestChildForm>, false},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    TShowWatchingPanel* side = nullptr;
    TForm* child = c.Create(side);
    ASSERT_TRUE(Painted(child));
    EXPECT_FALSE(side->MadeWhileFormShowed);
    EXPECT_EQ(side->DrawnWhileFormHidden, 0);
    EXPECT_TRUE(IsWindowVisible(side->Handle()));
    EXPECT_GE(side->PaintedOnceFormShowed, 1);
    EXPECT_EQ(PixelOf(side, 20, side->Height() / 2), ColorToRGB(clRed));
    EXPECT_EQ(frame->ActiveMDIChild(), child);
    EXPECT_EQ(TitleOf(frame->Handle()), c.Maximized ? "Cadre - [" + child->Caption() + "]" : String("Cadre"));
    child->Free();
    PumpPending();
  }
  frame->Free();
}

// A maximised child titled as its description is read, before its window is made.
template <const char* Title>
class TTitledMaximizedChild : public TTestMaximizedChildForm {
 public:
  using TTestMaximizedChildForm::TTestMaximizedChildForm;

 protected:
  void Loaded() override {
    TTestMaximizedChildForm::Loaded();
    SetCaption(Title);
  }
};
constexpr char kFirstTitle[] = "Premier";
constexpr char kSecondTitle[] = "Second";

// The frame's title names the maximised child that shows: a second one opened over the first
// takes its place there, and the first is named again once the second goes.
TEST_F(FormTest, TheFramesTitleNamesTheMaximisedChildOpenedOverAnother) {
  TTestFrameForm* frame = ShownFrame("Cadre");
  auto Title = [&] { return TitleOf(frame->Handle()); };
  auto* first = CreateForm<TTitledMaximizedChild<kFirstTitle>>(Application);
  ASSERT_TRUE(Painted(first));
  EXPECT_EQ(Title(), "Cadre - [Premier]");
  auto* second = CreateForm<TTitledMaximizedChild<kSecondTitle>>(Application);
  ASSERT_TRUE(Painted(second));
  EXPECT_EQ(frame->ActiveMDIChild(), second);
  EXPECT_EQ(Title(), "Cadre - [Second]");
  second->Free();
  ASSERT_TRUE(WaitFor("the first child active", [&] { return frame->ActiveMDIChild() == first; }));
  EXPECT_EQ(Title(), "Cadre - [Premier]");
  first->Free();
  frame->Free();
}

constexpr char kLongTitle[] =
    "Zone humide - 073ASTERS0001 Marais de la confluence du Guiers et du Rh\xF4ne entre Saint-Genix et "
    "le pont de Groslee, rive gauche, avec ses prairies humides";

// The system joins the frame's title and its maximised child's in a buffer of some 160
// characters: a record's long title lost its end there. It is joined whole, whichever way it came:
// the child opened maximised with it, the child's title changed, or the frame's.
TEST_F(FormTest, TheFramesTitleJoinsALongChildTitleWhole) {
  TTestFrameForm* frame = ShownFrame("Inventaire des zones humides");
  auto Title = [&] { return TitleOf(frame->Handle()); };
  auto* child = CreateForm<TTitledMaximizedChild<kLongTitle>>(Application);
  ASSERT_TRUE(Painted(child));
  EXPECT_EQ(Title(), "Inventaire des zones humides - [" + String(kLongTitle) + "]");
  const String Other = String(kLongTitle) + " et sa roseli\xE8re";
  child->SetCaption(Other);
  EXPECT_EQ(Title(), "Inventaire des zones humides - [" + Other + "]");
  frame->SetCaption("Inventaire des zones humides et des mares");
  EXPECT_EQ(Title(), "Inventaire des zones humides et des mares - [" + Other + "]");
  child->SetWindowState(wsNormal);
  ASSERT_TRUE(WaitFor("the child restored", [&] { return !IsZoomed(child->Handle()); }));
  EXPECT_EQ(Title(), "Inventaire des zones humides et des mares");
  child->Free();
  frame->Free();
}

// Counts the frame changes (WM_WINDOWPOSCHANGED with SWP_FRAMECHANGED) one window is told of.
HWND FrameWatched = nullptr;
int FrameChanges = 0;
LRESULT CALLBACK CountFrameChanges(int Code, WPARAM WParam, LPARAM LParam) {
  const auto* m = reinterpret_cast<const CWPSTRUCT*>(LParam);
  if (Code == HC_ACTION && m->hwnd == FrameWatched && m->message == WM_WINDOWPOSCHANGED &&
      (reinterpret_cast<const WINDOWPOS*>(m->lParam)->flags & SWP_FRAMECHANGED)) {
    ++FrameChanges;
  }
  return CallNextHookEx(nullptr, Code, WParam, LParam);
}

// A maximised child's title joins the frame's as it shows, from the caption the frame has then,
// and the frame is not told that its frame changed (each such change has the window manager take
// in the frame's decorations again), neither as the client maximises the child nor as the title
// joins.
TEST_F(FormTest, AMaximisedChildsTitleJoinsTheFramesCaptionWithoutChangingTheFrameAgain) {
  TTestFrameForm* frame = ShownFrame("Cadre");
  auto Title = [&] { return TitleOf(frame->Handle()); };
  FrameWatched = frame->Handle();
  FrameChanges = 0;
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, &CountFrameChanges, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  {
    TScopeGuard unhook([hook] { UnhookWindowsHookEx(hook); });
    auto* first = CreateForm<TTitledMaximizedChild<kFirstTitle>>(Application);
    ASSERT_TRUE(Painted(first));
    EXPECT_EQ(Title(), "Cadre - [Premier]");
    EXPECT_EQ(FrameChanges, 0);
  }
  TForm* first = dynamic_cast<TForm*>(frame->ActiveMDIChild());
  ASSERT_NE(first, nullptr);
  // A caption given to the frame while the child shows is the one the next child's title joins.
  frame->SetCaption("Autre cadre");
  EXPECT_EQ(Title(), "Autre cadre - [Premier]");
  auto* second = CreateForm<TTitledMaximizedChild<kSecondTitle>>(Application);
  ASSERT_TRUE(Painted(second));
  EXPECT_EQ(Title(), "Autre cadre - [Second]");
  second->Free();
  ASSERT_TRUE(WaitFor("the first child active", [&] { return frame->ActiveMDIChild() == first; }));
  EXPECT_EQ(Title(), "Autre cadre - [Premier]");
  first->Free();
  frame->Free();
}

// The rows of a window above its client area (its borders and caption, as the system draws them
// when there is no window manager), as they are on screen.
std::vector<COLORREF> TopRowsOf(HWND Window) {
  RECT window;
  GetWindowRect(Window, &window);
  POINT client{0, 0};
  ClientToScreen(Window, &client);
  TWindowDC dc(Window, DCX_WINDOW);
  return PixelsOf(dc, 0, 0, window.right - window.left, client.y - window.top);
}

// As maximised children open over each other and close, the system joins their titles to the
// frame's without the frame being told that its frame changed: its caption, borders and client
// area are then exactly what drawing the whole frame again gives.
TEST_F(FormTest, MaximisedChildrenComingAndGoingLeaveTheFramesFrameAsADrawingOfItAgainGivesIt) {
  TTestFrameForm* frame = ShownFrame("Cadre");
  const HWND window = frame->Handle();
  RECT clientBefore;
  GetClientRect(window, &clientBefore);
  FrameWatched = window;
  FrameChanges = 0;
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, &CountFrameChanges, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  TScopeGuard unhook([hook] { UnhookWindowsHookEx(hook); });
  std::vector<COLORREF> previous = TopRowsOf(window);
  // The frame's top rows once the step's messages ran, against the same rows once the whole frame
  // was drawn again; they must also have changed with the title.
  auto CheckFrame = [&](const char* Step, const String& Title) {
    SCOPED_TRACE(Step);
    PumpPending();
    EXPECT_EQ(TitleOf(window), Title);
    EXPECT_EQ(FrameChanges, 0);
    const std::vector<COLORREF> shown = TopRowsOf(window);
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    PumpPending();
    EXPECT_TRUE(shown == TopRowsOf(window)) << "the frame's caption is not what drawing it again gives";
    EXPECT_FALSE(shown == previous) << "the frame's caption did not change with its title";
    previous = shown;
    RECT client;
    GetClientRect(window, &client);
    EXPECT_TRUE(EqualRect(&client, &clientBefore));
  };
  auto* first = CreateForm<TTitledMaximizedChild<kFirstTitle>>(Application);
  ASSERT_TRUE(Painted(first));
  CheckFrame("the first child opened", "Cadre - [Premier]");
  auto* second = CreateForm<TTitledMaximizedChild<kSecondTitle>>(Application);
  ASSERT_TRUE(Painted(second));
  CheckFrame("the second opened over it", "Cadre - [Second]");
  second->Free();
  ASSERT_TRUE(WaitFor("the first child active", [&] { return frame->ActiveMDIChild() == first; }));
  CheckFrame("the second closed", "Cadre - [Premier]");
  first->Free();
  ASSERT_TRUE(WaitFor("no child left", [&] { return frame->MDIChildCount() == 0; }));
  CheckFrame("the first closed", "Cadre");
  frame->Free();
}

// The client area a window's styles and menu give it at its present size.
SIZE ClientSizeForFrame(HWND Window) {
  RECT window;
  GetWindowRect(Window, &window);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, DWORD(GetWindowLongA(Window, GWL_STYLE)), GetMenu(Window) != nullptr,
                     DWORD(GetWindowLongA(Window, GWL_EXSTYLE)));
  return SIZE{(window.right - window.left) - (frame.right - frame.left),
              (window.bottom - window.top) - (frame.bottom - frame.top)};
}

// A change of the frame's styles or menu still reaches it, and its frame is computed again, even
// when a resize computed it with the new styles before the change was told: the window manager
// takes the styles in only then.
TEST_F(FormTest, AChangeOfTheFramesStylesOrMenuStillChangesItsFrame) {
  const UINT Told = SWP_FRAMECHANGED | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  auto SetStyle = [](HWND Window, int Which, DWORD Set, DWORD Clear) {
    SetWindowLongA(Window, Which, LONG((DWORD(GetWindowLongA(Window, Which)) | Set) & ~Clear));
  };
  // Resizes the frame without telling it of a change of frame.
  auto Grow = [](HWND Window) {
    RECT r;
    GetWindowRect(Window, &r);
    SetWindowPos(Window, nullptr, 0, 0, r.right - r.left + 10, r.bottom - r.top + 10,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  const struct {
    const char* Name;
    // Changes the frame, telling it; the frame changes it told.
    std::function<int(HWND)> Change;
  } Cases[] = {
      {"the styles changed",
       [&](HWND W) {
         SetStyle(W, GWL_STYLE, 0, WS_CAPTION);
         SetWindowPos(W, nullptr, 0, 0, 0, 0, Told);
         return 1;
       }},
      {"the extended styles changed",
       [&](HWND W) {
         SetStyle(W, GWL_EXSTYLE, WS_EX_TOOLWINDOW, 0);
         SetWindowPos(W, nullptr, 0, 0, 0, 0, Told);
         return 1;
       }},
      {"the styles changed and the frame resized before it was told",
       [&](HWND W) {
         SetStyle(W, GWL_STYLE, 0, WS_CAPTION);
         Grow(W);
         SetWindowPos(W, nullptr, 0, 0, 0, 0, Told);
         return 1;
       }},
      {"the styles changed and back, the frame resized between",
       [&](HWND W) {
         SetStyle(W, GWL_STYLE, 0, WS_CAPTION);
         Grow(W);
         SetStyle(W, GWL_STYLE, WS_CAPTION, 0);
         SetWindowPos(W, nullptr, 0, 0, 0, 0, Told);
         return 1;
       }},
      {"a menu given and taken away",
       [&](HWND W) {
         HMENU menu = CreateMenu();
         AppendMenuA(menu, MF_STRING, 1, "Fichier");
         SetMenu(W, menu);
         SetMenu(W, nullptr);
         DestroyMenu(menu);
         return 2;
       }},
      {"a menu's bar drawn again",
       [&](HWND W) {
         HMENU menu = CreateMenu();
         AppendMenuA(menu, MF_STRING, 1, "Fichier");
         SetMenu(W, menu);
         AppendMenuA(menu, MF_STRING, 2, "Edition");
         DrawMenuBar(W);
         return 2;
       }},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    TTestFrameForm* frame = ShownFrame("Cadre");
    const HWND window = frame->Handle();
    // A maximised child shows, as when the system's MDI code changes the frame.
    auto* child = CreateForm<TTitledMaximizedChild<kFirstTitle>>(Application);
    ASSERT_TRUE(Painted(child));
    FrameWatched = window;
    FrameChanges = 0;
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, &CountFrameChanges, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    int told = 0;
    {
      TScopeGuard unhook([hook] { UnhookWindowsHookEx(hook); });
      told = c.Change(window);
    }
    EXPECT_EQ(FrameChanges, told);
    RECT client;
    GetClientRect(window, &client);
    const SIZE expected = ClientSizeForFrame(window);
    EXPECT_EQ(client.right, expected.cx);
    EXPECT_EQ(client.bottom, expected.cy);
    if (HMENU menu = GetMenu(window)) {
      SetMenu(window, nullptr);
      DestroyMenu(menu);
    }
    child->Free();
    frame->Free();
    PumpPending();
  }
}

// As on the platform: while the active child is maximised, a child opened in the normal state
// opens maximised too, and the one behind it is maximised again when it comes back up, whether the
// new one closes or the operator switches to it.
TEST_F(FormTest, AChildOpenedOverAMaximisedOneOpensMaximisedAndTheOtherStaysMaximisedBehindIt) {
  TTestFrameForm* frame = ShownFrame();
  auto Fills = [&](TForm* Child) {
    RECT area, client;
    GetClientRect(frame->ClientHandle(), &area);
    GetClientRect(Child->Handle(), &client);
    return IsZoomed(Child->Handle()) && Child->WindowState() == wsMaximized && client.right == area.right &&
           client.bottom == area.bottom;
  };
  auto* first = CreateForm<TTestMaximizedChildForm>(Application);
  ASSERT_TRUE(Painted(first));
  ASSERT_TRUE(Fills(first));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "the new child closed" : "the operator switching back");
    auto* second = CreateForm<TTestChildForm>(Application);
    ASSERT_TRUE(Painted(second));
    EXPECT_EQ(frame->ActiveMDIChild(), second);
    EXPECT_TRUE(Fills(second)) << "the new child opened in the normal state";
    if (round == 0) {
      second->Close();
      ASSERT_TRUE(WaitFor("the new child freed", [&] { return frame->MDIChildCount() == 1; }));
    } else {
      frame->Next();
      ASSERT_TRUE(WaitFor("the first child active", [&] { return frame->ActiveMDIChild() == first; }));
    }
    PumpPending();
    EXPECT_TRUE(Fills(first)) << "the child behind was left restored";
    if (round == 1) {
      frame->Next();
      ASSERT_TRUE(WaitFor("the second child active", [&] { return frame->ActiveMDIChild() == second; }));
      EXPECT_TRUE(Fills(second));
      second->Free();
    }
  }
  first->Free();
  frame->Free();
}

// A child that counts, from the moment it begins to show, the times the system works its maximised
// size out and computes its frame.
template <class TBase>
class TShowCountingChild : public TBase {
 public:
  using TBase::TBase;
  int MaximizedSizesAsked = 0;
  int FramesComputed = 0;

 protected:
  void DoShow() override {
    FShowing = true;
    TBase::DoShow();
  }
  void WndProc(TMessage& Message) override {
    if (FShowing && Message.Msg == WM_GETMINMAXINFO) ++MaximizedSizesAsked;
    if (FShowing && Message.Msg == WM_NCCALCSIZE) ++FramesComputed;
    TBase::WndProc(Message);
  }

 private:
  bool FShowing = false;
};

// A child made maximised, by its description or opened over a maximised one, has its maximised
// place, frame and state from its making: it shows and is activated, its control taking the focus
// and its title joined to the frame's, without the system maximising it again.
TEST_F(FormTest, AChildMadeMaximisedShowsWithoutBeingMaximisedAgain) {
  TTestFrameForm* frame = ShownFrame("Cadre");
  auto Fills = [&](TForm* Child) {
    RECT area, client;
    GetClientRect(frame->ClientHandle(), &area);
    GetClientRect(Child->Handle(), &client);
    return IsZoomed(Child->Handle()) && client.right == area.right && client.bottom == area.bottom;
  };
  // A child just made: painted, maximised and active, its maximised place never asked again.
  auto ShownMaximised = [&](auto* Child) {
    ASSERT_TRUE(Painted(Child));
    EXPECT_TRUE(Fills(Child));
    EXPECT_EQ(Child->MaximizedSizesAsked, 0);
    EXPECT_EQ(Child->FramesComputed, 0);
    EXPECT_EQ(frame->ActiveMDIChild(), Child);
  };
  auto* first = CreateForm<TShowCountingChild<TTestMaximizedChildForm>>(Application);
  ASSERT_NO_FATAL_FAILURE(ShownMaximised(first));
  auto* second = CreateForm<TShowCountingChild<TTestChildForm>>(Application);
  ASSERT_NO_FATAL_FAILURE(ShownMaximised(second));
  EXPECT_TRUE(WaitFor("the second child's edit to have the focus",
                      [&] { return GetFocus() == second->ChildEdit->Handle(); }));
  EXPECT_EQ(TitleOf(frame->Handle()), "Cadre - [" + second->Caption() + "]");
  EXPECT_FALSE(IsZoomed(first->Handle())) << "the client restores the child behind";
  second->Free();
  ASSERT_TRUE(WaitFor("the first child active", [&] { return frame->ActiveMDIChild() == first; }));
  EXPECT_TRUE(Fills(first));
  first->Free();
  frame->Free();
}

// A maximised child that makes a window of its own each time its window is resized, as a control
// made again when its size changes does.
class TChildMakingWindowsOnResize : public TTestMaximizedChildForm {
 public:
  using TTestMaximizedChildForm::TTestMaximizedChildForm;
  int WindowsMade = 0;

 protected:
  void WndProc(TMessage& Message) override {
    TTestMaximizedChildForm::WndProc(Message);
    if (Message.Msg != WM_SIZE || !HandleAllocated()) return;
    auto* panel = new TPanel(this);
    panel->SetParent(this);
    panel->HandleNeeded();
    ++WindowsMade;
  }
};

// The client restores the maximised child while it makes a new maximised one: the windows the
// restored child makes meanwhile leave the new child joined to its own window.
TEST_F(FormTest, AChildOpenedMaximisedOverOneThatMakesWindowsAsItIsRestoredGetsItsWindow) {
  TTestFrameForm* frame = ShownFrame();
  auto* first = CreateForm<TChildMakingWindowsOnResize>(Application);
  ASSERT_TRUE(Painted(first));
  ASSERT_TRUE(IsZoomed(first->Handle()));
  const int before = first->WindowsMade;
  TTestMaximizedChildForm* second = nullptr;
  ASSERT_NO_THROW(second = CreateForm<TTestMaximizedChildForm>(Application));
  EXPECT_GT(first->WindowsMade, before) << "the child behind was not resized while the new one was made";
  ASSERT_TRUE(Painted(second));
  EXPECT_TRUE(IsZoomed(second->Handle()));
  EXPECT_EQ(frame->ActiveMDIChild(), second);
  second->Free();
  first->Free();
  frame->Free();
}

// A panel that counts the times it was drawn (frame, background or content) while a maximised
// child shows over its form, and the times its window was resized.
class TCoverWatchingPanel : public TPanel {
 public:
  using TPanel::TPanel;
  int DrawnWhileCovered = 0;
  int Painted = 0;
  int Resized = 0;

 protected:
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_NCPAINT || Message.Msg == WM_ERASEBKGND || Message.Msg == WM_PAINT) {
      if (Covered()) ++DrawnWhileCovered;
      if (Message.Msg == WM_PAINT) ++Painted;
    }
    if (Message.Msg == WM_SIZE) ++Resized;
    TPanel::WndProc(Message);
  }

 private:
  bool Covered() const {
    HWND form = GetParent(const_cast<TCoverWatchingPanel*>(this)->Handle());
    for (HWND above = GetWindow(form, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
      if (IsWindowVisible(above) && IsZoomed(above)) return true;
    }
    return false;
  }
};

// A maximised child with a captioned panel down its left side and another filling the rest.
class TMaximizedChildWithCoverWatch : public TTestMaximizedChildForm {
 public:
  explicit TMaximizedChildWithCoverWatch(TComponent* AOwner)
      : TTestMaximizedChildForm(AOwner), Side(new TCoverWatchingPanel(this)), Body(new TCoverWatchingPanel(this)) {
    Side->SetParent(this);
    Side->SetAlign(alLeft);
    Side->SetWidth(120);
    Side->SetColor(clRed);
    Side->SetCaption("Volet");
    Body->SetParent(this);
    Body->SetAlign(alClient);
    Body->SetColor(clYellow);
    Body->SetCaption("Corps");
  }
  TCoverWatchingPanel* Side;
  TCoverWatchingPanel* Body;
};

// The pixels of a window's client area (its children drawn in it), as they are on screen.
std::vector<COLORREF> ClientPixels(HWND Window) {
  RECT r;
  GetClientRect(Window, &r);
  TWindowDC dc(Window);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < r.bottom; y += 3) {
    for (int x = 0; x < r.right; x += 3) pixels.push_back(GetPixel(dc, x, y));
  }
  return pixels;
}

// The client restores a maximised child while it makes a new maximised one over it: the windows of
// the child behind, then wholly covered, are not drawn while the new one shows, and they show as a
// fresh paint draws them once it goes.
TEST_F(FormTest, AChildCoveredByAMaximisedOneIsNotDrawnUntilItShowsAgain) {
  TTestFrameForm* frame = ShownFrame();
  auto* first = CreateForm<TMaximizedChildWithCoverWatch>(Application);
  ASSERT_TRUE(Painted(first));
  ASSERT_TRUE(IsZoomed(first->Handle()));
  const TRect bodyShown = first->Body->BoundsRect();
  const int resizedBefore = first->Body->Resized + first->Side->Resized;
  auto* second = CreateForm<TTestMaximizedChildForm>(Application);
  ASSERT_TRUE(Painted(second));
  ASSERT_TRUE(IsZoomed(second->Handle()));
  PumpPending();
  EXPECT_FALSE(IsZoomed(first->Handle())) << "the child behind was not restored";
  EXPECT_EQ(first->Side->DrawnWhileCovered, 0);
  EXPECT_EQ(first->Body->DrawnWhileCovered, 0);
  // Nothing of it shows at the size it is restored to: its controls keep the layout of its
  // maximised size, which it gets back.
  EXPECT_EQ(first->Body->Resized + first->Side->Resized, resizedBefore) << "laid out while covered";
  const int paintedBefore = first->Side->Painted;
  second->Free();
  ASSERT_TRUE(WaitFor("the first child active", [&] { return frame->ActiveMDIChild() == first; }));
  ASSERT_TRUE(Painted(frame));
  PumpPending();
  ASSERT_TRUE(IsZoomed(first->Handle()));
  EXPECT_EQ(first->Body->Resized + first->Side->Resized, resizedBefore) << "laid out again at the size it had";
  EXPECT_EQ(first->Body->BoundsRect(), bodyShown);
  EXPECT_GT(first->Side->Painted, paintedBefore) << "the child behind was not drawn again";
  const std::vector<COLORREF> shown = ClientPixels(first->Handle());
  RedrawWindow(first->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  ASSERT_TRUE(Painted(frame));
  EXPECT_EQ(shown, ClientPixels(first->Handle())) << "the child behind does not show as a fresh paint draws it";
  EXPECT_EQ(PixelOf(first->Side, 10, 10), ColorToRGB(clRed));
  EXPECT_EQ(PixelOf(first->Body, 10, 10), ColorToRGB(clYellow));
  first->Free();
  frame->Free();
}

// The layout a covered child skipped is done once something of it shows at another size: here the
// maximised child over it is restored, and the one behind shows at its restored size.
TEST_F(FormTest, AChildUncoveredAtAnotherSizeIsLaidOutForItBeforeItIsDrawn) {
  TTestFrameForm* frame = ShownFrame();
  auto* first = CreateForm<TMaximizedChildWithCoverWatch>(Application);
  ASSERT_TRUE(Painted(first));
  auto* second = CreateForm<TTestMaximizedChildForm>(Application);
  ASSERT_TRUE(Painted(second));
  ASSERT_FALSE(IsZoomed(first->Handle()));
  second->SetWindowState(wsNormal);
  ASSERT_TRUE(WaitFor("the maximised child restored", [&] { return !IsZoomed(second->Handle()); }));
  // Put where the whole of the first one shows.
  second->SetBounds(first->Left() + first->Width(), first->Top(), second->Width(), second->Height());
  auto LaidOut = [&] {
    const TRect client = first->ClientRect();
    return first->Side->BoundsRect() == TRect(0, 0, first->Side->Width(), client.Bottom) &&
           first->Body->BoundsRect() == TRect(first->Side->Width(), 0, client.Right, client.Bottom);
  };
  ASSERT_TRUE(WaitFor("the child behind laid out at its size", LaidOut));
  ASSERT_TRUE(Painted(frame));
  PumpPending();
  const std::vector<COLORREF> shown = ClientPixels(first->Handle());
  RedrawWindow(first->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  ASSERT_TRUE(Painted(frame));
  EXPECT_EQ(shown, ClientPixels(first->Handle())) << "the child behind does not show as a fresh paint draws it";
  EXPECT_EQ(PixelOf(first->Body, first->Body->Width() - 5, first->Body->Height() - 5), ColorToRGB(clYellow));
  second->Free();
  first->Free();
  frame->Free();
}

TEST_F(FormTest, MDIChildNeedsAFrame) {
  TTestChildForm* child = nullptr;
  EXPECT_THROW(
      {
        child = CreateForm<TTestChildForm>(nullptr);
      },
      EInvalidOperation);
  EXPECT_EQ(child, nullptr);
}

// A window's description holds its controls under their parents: written, read into another
// window and written again, it comes back the same, with each control in its place.
TEST_F(FormTest, AFormWithNestedPanelsIsWrittenWholeAndReadBackTheSame) {
  for (TClass c : {TPanel::StaticClass(), TEdit::StaticClass(), TLabel::StaticClass(), TImageList::StaticClass()})
    RegisterClass(c);
  TFormPtr<TForm> form(CreateForm<TForm>(nullptr));
  form->SetName("frmPanneaux");
  auto* outer = new TPanel(form.get());
  outer->SetName("Exterieur");
  outer->SetParent(form.get());
  outer->SetBounds(8, 8, 300, 200);
  auto* inner = new TPanel(form.get());
  inner->SetName("Interieur");
  inner->SetParent(outer);
  inner->SetBounds(10, 10, 200, 120);
  auto* edit = new TEdit(form.get());
  edit->SetName("Saisie");
  edit->SetParent(inner);
  edit->SetBounds(4, 40, 150, 21);
  auto* label = new TLabel(form.get());
  label->SetName("Titre");
  label->SetParent(inner);
  label->SetCaption("Nom du site");
  auto* images = new TImageList(form.get());
  images->SetName("Images");
  auto* side = new TPanel(form.get());
  side->SetName("Cote");
  side->SetParent(form.get());

  String text = WriteComponentToText(form.get());
  for (const char* line : {"\r\n  object Exterieur: TPanel\r\n", "\r\n    object Interieur: TPanel\r\n",
                           "\r\n      object Saisie: TEdit\r\n", "\r\n      object Titre: TLabel\r\n",
                           "\r\n  object Cote: TPanel\r\n", "\r\n  object Images: TImageList\r\n"}) {
    EXPECT_NE(text.find(line), String::npos) << line << text;
  }

  form.reset();  // its name is free again
  TFormPtr<TForm> copy(CreateForm<TForm>(nullptr));
  ReadComponentFromText(copy.get(), text, "panneaux");
  auto* copiedInner = dynamic_cast<TPanel*>(copy->FindComponent("Interieur"));
  auto* copiedEdit = dynamic_cast<TEdit*>(copy->FindComponent("Saisie"));
  ASSERT_TRUE(copiedInner && copiedEdit);
  EXPECT_EQ(copiedInner->Parent(), copy->FindComponent("Exterieur"));
  EXPECT_EQ(copiedEdit->Parent(), copiedInner);
  EXPECT_EQ(copiedEdit->Top(), 40);
  EXPECT_EQ(static_cast<TControl*>(copy->FindComponent("Titre"))->Parent(), copiedInner);
  EXPECT_EQ(static_cast<TControl*>(copy->FindComponent("Cote"))->Parent(), copy.get());
  EXPECT_EQ(WriteComponentToText(copy.get()), text);
}

}  // namespace
