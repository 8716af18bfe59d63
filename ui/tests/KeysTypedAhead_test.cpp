// Tests of the rule that no window takes a key typed before it showed, however late the key reaches
// the program: keys sent through the system's input queue with the moment they were typed (their
// message's time, as the display gives it), and read once a new window has shown over the one they
// were typed in; and the keys typed into a window already shown, which reach it whenever read.
#include <gtest/gtest.h>

#include <vector>

#include "KeysTypedAhead.h"
#include "StdCtrls.h"
#include "UiTestSupport.h"

namespace {

// A key pressed and released at the tick count Time, the moment the operator typed it, through the
// system's input queue: sent, not waited for.
void SendKeyTypedAt(WORD Key, DWORD Time) {
  INPUT Inputs[2] = {KeyInput(Key, false), KeyInput(Key, true)};
  Inputs[0].ki.time = Inputs[1].ki.time = Time;
  SendInput(2, Inputs, sizeof(INPUT));
}

// The presses and releases of one key that reached a form, through its key preview.
class TKeysSeen : public TObject {
 public:
  explicit TKeysSeen(WORD Watched) : FWatched(Watched) {}
  void KeyDown(TObject*, WORD& Key, TShiftState) { Presses += Key == FWatched; }
  void KeyUp(TObject*, WORD& Key, TShiftState) { Releases += Key == FWatched; }
  int Presses = 0;
  int Releases = 0;

 private:
  WORD FWatched;
};

// A window whose edit has the keyboard; a second window with an edit is shown over it.
class KeysBeforeShowing : public testing::Test {
 protected:
  void SetUp() override {
    Under.reset(NewWindow(120, UnderEdit));
    Under->Show();
    Activate(Under.get());
    ASSERT_TRUE(GiveFocus(UnderEdit));
  }
  void TearDown() override { PumpPending(); }

  TForm* NewWindow(int Left, TEdit*& Edit) {
    TForm* Form = CreateForm<TForm>(nullptr);
    Form->SetBounds(Left, 120, 320, 150);
    Edit = new TEdit(Form);
    Edit->SetParent(Form);
    Edit->SetBounds(10, 10, 200, 24);
    Form->SetActiveControl(Edit);
    return Form;
  }
  // The window over, shown and drawn, its edit with the keyboard; its key preview counts the
  // presses and releases of Watched.
  void ShowOver(TKeysSeen& Seen) {
    Over.reset(NewWindow(480, OverEdit));
    Over->KeyPreview = true;
    Over->OnKeyDown = TKeyEvent(&Seen, &TKeysSeen::KeyDown);
    Over->OnKeyUp = TKeyEvent(&Seen, &TKeysSeen::KeyUp);
    Over->Show();
    Activate(Over.get());
    ASSERT_TRUE(GiveFocus(OverEdit));
  }

  TFormPtr<TForm> Under;
  TEdit* UnderEdit = nullptr;
  TFormPtr<TForm> Over;
  TEdit* OverEdit = nullptr;
};

// A key typed in the window under, a moment before the new window was asked to show, reaches the
// program only once the new one has shown and has the keyboard: neither its press nor its release
// reaches the new window (an Escape typed as a report's preparation ends closed the preview it
// opened), nor the window it was typed in. The key typed once the new window shows reaches it.
TEST_F(KeysBeforeShowing, AKeyTypedBeforeAWindowShowedReachesNothing) {
  TKeysSeen Seen('X');
  const DWORD Typed = GetTickCount() - 10;
  ASSERT_NO_FATAL_FAILURE(ShowOver(Seen));
  SendKeyTypedAt('X', Typed);
  Press('Y');
  EXPECT_EQ(OverEdit->Text(), "y");
  EXPECT_EQ(Seen.Presses, 0);
  EXPECT_EQ(Seen.Releases, 0);
  EXPECT_EQ(UnderEdit->Text(), "");
}

// A key typed once the window was made visible, but read before the program drew it: the operator
// cannot have seen it. Keys typed once it is drawn reach it.
TEST_F(KeysBeforeShowing, AKeyTypedBeforeTheWindowIsDrawnReachesNothing) {
  TEdit* Edit = nullptr;
  TFormPtr<TForm> Shown(NewWindow(480, Edit));
  Shown->Show();
  ASSERT_EQ(GetFocus(), Edit->Handle());
  PressKey('X');
  ASSERT_TRUE(AwaitInputQueued(QS_KEY));
  ASSERT_TRUE(Painted(Shown.get()));
  Press('Y');
  EXPECT_EQ(Edit->Text(), "y");
}

// Keys typed ahead into the window that has the keyboard while a handler works without reading
// them (a field's slow check, which draws the field's new value) are its own: read once the handler
// has ended, they reach it in the order typed, however long after their typing and whatever the
// window drew meanwhile.
TEST_F(KeysBeforeShowing, KeysTypedAheadIntoAWindowShownReachItWheneverRead) {
  const DWORD Typed = GetTickCount();
  bool Ran = false;
  Later([&] {
    SendKeyTypedAt('A', Typed);
    SendKeyTypedAt('B', Typed);
    EXPECT_TRUE(AwaitInputQueued(QS_KEY));
    Under->Invalidate();
    Under->Update();
    Ran = true;
  });
  ASSERT_TRUE(WaitFor("the handler run", [&] { return Ran; }));
  EXPECT_TRUE(WaitFor("the keys typed ahead", [&] { return UnderEdit->Text() == "ab"; })) << UnderEdit->Text();
}

// The time a box that asks or tells gives the operator to read it is the box's own: a form that
// shows while a box is being asked, before the box (work its opening runs), takes a key typed once
// it is drawn, however soon.
TEST_F(KeysBeforeShowing, AFormShownAsABoxIsAskedTakesTheKeysTypedOnceItIsDrawn) {
  TKeysSeen Seen('X');
  {
    TBoxShowing Asked;
    ASSERT_NO_FATAL_FAILURE(ShowOver(Seen));
    ASSERT_TRUE(Painted(Over.get()));
    Press('X');
  }
  EXPECT_EQ(OverEdit->Text(), "x");
  EXPECT_EQ(Seen.Presses, 1);
}

// A key held down from before the window showed: its repeats, typed once it shows, are the same
// key, and reach nothing; a key pressed anew does.
TEST_F(KeysBeforeShowing, AKeyHeldFromBeforeTheWindowShowedRepeatsIntoNothing) {
  TKeysSeen Seen('X');
  const DWORD Typed = GetTickCount() - 10;
  ASSERT_NO_FATAL_FAILURE(ShowOver(Seen));
  INPUT Held = KeyInput('X', false);
  Held.ki.time = Typed;
  SendInput(1, &Held, sizeof(INPUT));
  // The repeats a held key sends, at the moments they come.
  INPUT Repeat = KeyInput('X', false);
  SendInput(1, &Repeat, sizeof(INPUT));
  SendInput(1, &Repeat, sizeof(INPUT));
  SendKey('X', true);
  Press('X');
  EXPECT_EQ(OverEdit->Text(), "x");
  EXPECT_EQ(Seen.Presses, 1);
  EXPECT_EQ(Seen.Releases, 1);
}

// A form shown modally outside a run of work reads only the keys typed once it shows: "x" typed
// before (queued as it opens) was meant for the window under it.
TEST_F(KeysBeforeShowing, AFormShownModallyTakesNoKeyTypedBeforeItShowed) {
  TEdit* Edit = nullptr;
  TFormPtr<TForm> Dialog(NewWindow(480, Edit));
  auto* Ok = new TTestButton(Dialog.get());
  Ok->SetParent(Dialog.get());
  Ok->SetBounds(10, 60, 80, 25);
  Ok->Default = true;
  Ok->ModalResult = mrOk;
  PressKey('X');
  ASSERT_TRUE(AwaitInputQueued(QS_KEY));
  TForm* Shown = Dialog.get();
  LaterWhen([Shown] { return Shown->Visible() && GetActiveWindow() == Shown->Handle(); },
            [Edit] {
              EXPECT_TRUE(Painted(Edit->Parent()));
              Press('Y');
              PressKey(VK_RETURN);
            });
  EXPECT_EQ(Dialog->ShowModal(), mrOk);
  EXPECT_EQ(Edit->Text(), "y");
  PumpPending();
  EXPECT_EQ(UnderEdit->Text(), "");
}

// The keys two routines of the filter saw, the menus' and a control's, in order; the menus' swallows
// the keys of Swallowed.
struct TRoutinesSeen {
  static inline std::vector<WPARAM> Menus, Controls;
  static inline WPARAM Swallowed = 0;
  static bool MenusRoutine(WPARAM Key, LPARAM Info) {
    if ((Info & 0x80000000) == 0) Menus.push_back(Key);
    return Key == Swallowed;
  }
  static bool ControlsRoutine(WPARAM Key, LPARAM Info) {
    if ((Info & 0x80000000) == 0) Controls.push_back(Key);
    return false;
  }
  TRoutinesSeen() {
    Menus.clear();
    Controls.clear();
    Swallowed = 0;
    // Added in the other order than they run.
    AddKeyRoutine(&ControlsRoutine, TKeyRoutineRank::Controls);
    AddKeyRoutine(&MenusRoutine, TKeyRoutineRank::Menus);
  }
  ~TRoutinesSeen() {
    RemoveKeyRoutine(&MenusRoutine);
    RemoveKeyRoutine(&ControlsRoutine);
  }
};

// What acts on a key wherever it goes sees only the keys the filter lets through, typed: a key typed
// in the window under, read once a new window has shown, reaches no routine, nor do the keys a box
// drops, nor a key the program posts; the keys typed once the window shows reach the menus' routine
// first, and a key it swallows reaches neither the control's routine nor the edit.
TEST_F(KeysBeforeShowing, KeyRoutinesSeeOnlyTheKeysTypedOnceTheirWindowShowed) {
  TRoutinesSeen Seen;
  TKeysSeen Over('X');
  const DWORD Typed = GetTickCount() - 10;
  ASSERT_NO_FATAL_FAILURE(ShowOver(Over));
  SendKeyTypedAt('X', Typed);
  Press('Y');
  PressKey('D');
  ASSERT_TRUE(AwaitInputQueued(QS_KEY));
  DropKeysTypedAhead();
  PostMessageA(OverEdit->Handle(), WM_KEYDOWN, 'P', 1);
  PostMessageA(OverEdit->Handle(), WM_KEYUP, 'P', LPARAM(0xC0000001u));
  Seen.Swallowed = 'Z';
  Press('Z');
  EXPECT_EQ(TRoutinesSeen::Menus, (std::vector<WPARAM>{'Y', 'Z'}));
  EXPECT_EQ(TRoutinesSeen::Controls, std::vector<WPARAM>{'Y'});
  EXPECT_EQ(OverEdit->Text(), "yp");
  EXPECT_EQ(Over.Presses, 0);
}

}  // namespace
