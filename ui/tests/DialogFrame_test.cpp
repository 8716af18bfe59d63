// Tests of the platform's frame for dialogs and boxes: a dialog form and a system message box of
// the program carry a region as large as themselves (the window manager then leaves them to the
// system's caption, with its close button alone), kept at their size; other windows carry none.
#include <gtest/gtest.h>

#include "DialogFrame.h"
#include "Forms.h"
#include "TestForms.h"
#include "UiTestSupport.h"

namespace {

// The box of a window's region, or an empty rectangle when it has none.
RECT RegionBox(HWND Window) {
  RECT box{};
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  if (GetWindowRgn(Window, region) != ERROR) GetRgnBox(region, &box);
  DeleteObject(region);
  return box;
}

// The window's own rectangle, at the origin.
RECT WholeWindow(HWND Window) {
  RECT bounds{};
  GetWindowRect(Window, &bounds);
  return RECT{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
}

bool SameRect(const RECT& A, const RECT& B) {
  return A.left == B.left && A.top == B.top && A.right == B.right && A.bottom == B.bottom;
}

class DialogFrameTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestClasses(); }
};

TEST_F(DialogFrameTest, ADialogFormHasTheRegionOfItsWholeWindowAtEverySize) {
  TFormPtr<TTestDialog> Dialog(CreateForm<TTestDialog>(nullptr));
  Dialog->Show();
  ASSERT_TRUE(Painted(Dialog.get()));
  ASSERT_TRUE(HasDialogFrame(Dialog->Handle()));
  EXPECT_TRUE(SameRect(RegionBox(Dialog->Handle()), WholeWindow(Dialog->Handle())));
  // Grown, it is not cut to its former size.
  Dialog->SetBounds(Dialog->Left(), Dialog->Top(), Dialog->Width() + 60, Dialog->Height() + 40);
  PumpPending();
  EXPECT_TRUE(SameRect(RegionBox(Dialog->Handle()), WholeWindow(Dialog->Handle())));
}

// Windows with a sizing border or minimise and maximise buttons keep the window manager's frame.
TEST_F(DialogFrameTest, OtherWindowsKeepNoRegion) {
  const struct {
    const char* What;
    TFormBorderStyle Border;
    TBorderIcons Icons;
  } Cases[] = {
      {"sizeable", bsSizeable, {biSystemMenu}},
      {"single with its buttons", bsSingle, {biSystemMenu, biMinimize, biMaximize}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    TFormPtr<TTestDialog> Form(CreateForm<TTestDialog>(nullptr));
    Form->SetBorderStyle(Case.Border);
    Form->SetBorderIcons(Case.Icons);
    Form->Show();
    ASSERT_TRUE(Painted(Form.get()));
    EXPECT_FALSE(HasDialogFrame(Form->Handle()));
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(Form->Handle(), region), ERROR);
    DeleteObject(region);
  }
}

// The system's message box of the program's thread: sized by the system once made, its region is
// its whole window when it shows.
TEST_F(DialogFrameTest, ASystemMessageBoxHasTheRegionOfItsWholeWindow) {
  Application->Handle();
  bool Seen = false;
  bool Framed = false;
  auto Box = [] { return FindWindowA("#32770", "Cadre de message"); };
  LaterWhen([&] { return Box() != nullptr && IsWindowVisible(Box()); },
            [&] {
              Seen = true;
              Framed = HasDialogFrame(Box()) && SameRect(RegionBox(Box()), WholeWindow(Box()));
              PostMessageA(Box(), WM_COMMAND, IDOK, 0);
            },
            "the message box");
  MessageBoxA(nullptr, "Fin de l'importation", "Cadre de message", MB_OK);
  EXPECT_TRUE(Seen) << "the box showed";
  EXPECT_TRUE(Framed);
}

}  // namespace
