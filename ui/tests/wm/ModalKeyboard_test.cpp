// Tests of the class library's modal windows on a display whose windows a window manager manages,
// as an operator's desktop is: once a modal form, a message box or the input dialog closes, the
// window manager names the program's window active again and the keys typed at the keyboard
// reach it, without a click.
#include <gtest/gtest.h>

#include <functional>

#include "Dialogs.h"
#include "DisplayInput.h"
#include "Forms.h"
#include "TestDeadline.h"
#include "UiTestSupport.h"

namespace {

// Once the window Which returns is the one the window manager names active, Return is pressed at
// the keyboard; looked for from inside the modal loop that shows it, until the waits' limit.
void ReturnWhenActive(std::function<HWND()> Which, DWORD Start = GetTickCount()) {
  Later(
      [=] {
        HWND Window = Which();
        if (Window != nullptr && DisplayWindowOf(Window) != 0 && ManagerActiveWindow() == DisplayWindowOf(Window)) {
          DisplayKeys("Return");
        } else if (GetTickCount() - Start < DWORD(kWaitLimit)) {
          ReturnWhenActive(Which, Start);
        } else {
          ADD_FAILURE() << "the modal window was never the active one";
        }
      },
      20);
}

class ModalKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->CreateForm(Main);
    ASSERT_EQ(Application->MainForm(), Main);
    Main->SetCaption("Fenêtre principale"_a);
    Main->SetBounds(100, 100, 400, 200);
    Edit = new TTestEdit(Main);
    Edit->SetParent(Main);
    Edit->SetBounds(10, 10, 200, 21);
    Main->SetActiveControl(Edit);
    Main->Show();
    ASSERT_TRUE(Painted(Main));
    ASSERT_NE(DisplayWindowOf(Main->Handle()), 0u) << "the windows are in a virtual desktop";
    // As the operator clicks the window to start with.
    DisplayActivate(Main->Handle());
    ASSERT_TRUE(KeyboardBackOnMain());
    ASSERT_TRUE(TypingReachesMain());
  }
  void TearDown() override {
    if (Main != nullptr) Main->Free();
    Main = nullptr;
    PumpPending();
  }

  // The window manager names the main form active, and the display gives its window the keyboard.
  testing::AssertionResult KeyboardBackOnMain() {
    unsigned long Own = DisplayWindowOf(Main->Handle());
    return WaitFor("the main form active for the window manager, its window with the keyboard",
                   [Own] { return ManagerActiveWindow() == Own && DisplayFocusWindow() == Own; });
  }
  // Typed at the keyboard, the text reaches the main form's edit.
  testing::AssertionResult TypingReachesMain() {
    SetWindowTextA(Edit->Handle(), "");
    DisplayType("abc");
    return WaitFor("the typed text in the main form's edit", [this] {
      char Text[16] = "";
      GetWindowTextA(Edit->Handle(), Text, sizeof(Text));
      return String(Text) == "abc";
    });
  }

  TForm* Main = nullptr;
  TTestEdit* Edit = nullptr;
  TTestDeadline Deadline{120};
};

struct TModalCase {
  const char* Name;
  // Opens the modal window over the main form and has Return pressed at the keyboard once the
  // window manager has made it active; returns once it is closed.
  std::function<void()> Run;
};

const TModalCase kModalCases[] = {
    {"a modal form",
     [] {
       TFormPtr<TForm> Dialog(new TForm(Application));
       Dialog->SetCaption("Dialogue");
       Dialog->SetBorderStyle(bsDialog);
       Dialog->SetPosition(poScreenCenter);
       Dialog->SetBounds(0, 0, 240, 120);
       auto* Ok = new TTestButton(Dialog.get());
       Ok->SetParent(Dialog.get());
       Ok->SetCaption("Ok");
       Ok->Default = true;
       Ok->ModalResult = mrOk;
       TForm* Shown = Dialog.get();
       ReturnWhenActive([Shown] { return Shown->HandleAllocated() && Shown->Visible() ? Shown->Handle() : nullptr; });
       EXPECT_EQ(Dialog->ShowModal(), mrOk);
     }},
    {"a message box",
     [] {
       ReturnWhenActive(&ShownDialog);
       EXPECT_EQ(MessageDlg("'19x8' n'est pas une date correcte.", mtError, {mbOK}, 0), mrOk);
     }},
    {"the input dialog",
     [] {
       ReturnWhenActive(&ShownDialog);
       String Value = "x";
       EXPECT_TRUE(InputQuery("Question", "Valeur :", Value));
     }},
};

// Closed with the keyboard, each modal window gives the keyboard back to the window under it: the
// window manager names it active and the keys typed next reach it (an operator's F8, F9 or Alt+F
// went nowhere until a click).
TEST_F(ModalKeyboardTest, ClosedWithTheKeyboardTheModalWindowGivesTheKeyboardBack) {
  for (const TModalCase& Case : kModalCases) {
    SCOPED_TRACE(Case.Name);
    Case.Run();
    EXPECT_TRUE(KeyboardBackOnMain());
    EXPECT_TRUE(TypingReachesMain());
  }
}

}  // namespace
