// Tests of the libraries' base: resource strings read from the module or replaced by a
// localiser's table, the cursors registered with the screen, the child components of library
// controls, and the shut-down of the control services, which never raises.
#include "BarTestSupport.h"
#include "Resources.h"
#include "kjControls.h"
#include "kwBarUtils.h"

namespace {

// The assertion ends the test if a table is still installed, since replaced strings would make
// every comparison below meaningless. Each string is then read twice, straight from the module and
// through the library's lookup, and both must give the same text.
TEST(ResourceStrings, AreTheModuleStringsWithoutATable) {
  ASSERT_EQ(ResourceStringOverrides(), nullptr);
  struct Case {
    PResStringRec Res;
    const char* Text;
  } cases[] = {{&kjSDefaultCategory, "Default"},
               {&kwSCustomize, "&Customize..."},
               {&kwSManagerSecond, "A Form should contain only a single TkwBarManager"},
               {&kwSRecursiveSubItems, "You cannot create recursive subitems"},
               {&kwSMoreButtons, "More Buttons"},
               {&kwSExpandMenu, "Expand (Ctrl-Down)"},
               {&kwSDragMenuToFloat, "Drag to make this menu float"}};
  for (const Case& c : cases) {
    char buffer[256];
    // LoadStringA returns the length without the terminator, 7 for "Default", and 0 when the
    // identifier is missing, so a lost resource shows up as an empty string that fails the
    // comparison.
    int length = LoadStringA(MainInstance(), UINT(c.Res->Identifier), buffer, sizeof(buffer));
    EXPECT_EQ(String(buffer, std::size_t(length)), c.Text);
    EXPECT_EQ(GetLocalizedResourceString(c.Res), c.Text);
  }
}

TEST(ResourceStrings, ALocalisersTableReplacesTheStringsItHolds) {
  TkjResourceStringOverrides* table = InstallResourceStringOverrides();
  table->Add(&kwSCustomize, "&Personnaliser...");
  EXPECT_EQ(GetLocalizedResourceString(&kwSCustomize), "&Personnaliser...");
  // A string the table does not hold still comes from the module.
  EXPECT_EQ(GetLocalizedResourceString(&kjSDefaultCategory), "Default");
  // Adding the same resource again replaces its text, so the count stays at 1.
  table->Add(&kwSCustomize, "P&ersonnaliser...");
  EXPECT_EQ(table->Count(), 1);
  EXPECT_EQ(GetLocalizedResourceString(&kwSCustomize), "P&ersonnaliser...");
  // The table is shared by the whole program: freeing it brings the module's strings back and
  // keeps later tests from seeing this one's captions.
  FreeResourceStringOverrides();
  EXPECT_EQ(GetLocalizedResourceString(&kwSCustomize), "&Customize...");
}

TEST(Cursors, AreRegisteredAtTheirIdentifiersAndShownByControls) {
  StartBarLibrary();
  for (int i = 0; i < 14; ++i) {
    // For a cursor already loaded from the module LoadCursorA returns the same shared handle, so
    // handles can be compared directly. The order of the names must follow the identifiers: name i
    // belongs to crkjDragCopy + i.
    HCURSOR module = LoadCursorA(MainInstance(), LookAndFeelCursorNames[i]);
    ASSERT_NE(module, nullptr) << LookAndFeelCursorNames[i];
    EXPECT_EQ(Screen->Cursors(crkjDragCopy + i), module) << LookAndFeelCursorNames[i];
  }
  EXPECT_EQ(Screen->Cursors(crkwBarDragCopy), LoadCursorA(MainInstance(), "KWBARDRAGCOPYCURSOR"));
  EXPECT_EQ(Screen->Cursors(crkwBarEditSizing), LoadCursorA(MainInstance(), "KWBAREDITSIZINGCURSOR"));
  // A control whose Cursor is 2113 shows the library's drag cursor.
  TFormPtr<TForm> form(CreateForm<TForm>(nullptr));
  auto* panel = new TTestPanel(form.get());
  panel->SetParent(form.get());
  panel->SetBounds(10, 10, 100, 60);
  panel->SetCursor(crkjDrag);
  form->Show();
  // Sending the message directly makes the result independent of where the real pointer is.
  SendMessageA(panel->Handle(), WM_SETCURSOR, WPARAM(panel->Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorA(MainInstance(), "KJ_DRAGCURSOR"));
}

// A library control that keeps child components.
class THostControl : public TCustomControl, public IkjChildComponentHost {
 public:
  explicit THostControl(TComponent* AOwner) : TCustomControl(AOwner) {}
  void AddChildComponent(TkjControlChildComponent* Child) override {
    Children.push_back(Child);
    Child->SetControl(this);
  }
  void RemoveChildComponent(TkjControlChildComponent* Child) override {
    // Removing a child that is not in the list changes nothing.
    Children.erase(std::remove(Children.begin(), Children.end(), Child), Children.end());
  }
  std::vector<TkjControlChildComponent*> Children;
};

TEST(ChildComponents, JoinTheirControlAsParentAndLeaveItWhenFreed) {
  TComponent owner(nullptr);
  // Declared after its owner, the host is destroyed first, so the owner never tries to delete an
  // object on the stack.
  THostControl host(&owner);
  auto* child = new TkjControlChildComponent(&owner);
  child->SetParentComponent(&host);
  ASSERT_EQ(host.Children.size(), 1u);
  EXPECT_TRUE(child->HasParent());
  EXPECT_EQ(child->GetParentComponent(), &host);
  delete child;
  EXPECT_TRUE(host.Children.empty());
}

TEST(ControlServices, EndWithoutRaisingWhenATimerIsStillRegistered) {
  TFormPtr<TForm> form(CreateForm<TForm>(nullptr));
  HWND wnd = form->Handle();
  // The minute-long interval keeps the timer from firing during the test.
  ASSERT_NE(SetTimer(wnd, 77, 60000, nullptr), 0u);
  AddMouseTrackingTimer(wnd, 77);
  EXPECT_EQ(MouseTrackingTimerCount(), 1);
  EXPECT_NO_THROW(FinishLookAndFeelControls());
  EXPECT_EQ(MouseTrackingTimerCount(), 0);
  // The forgotten timer was stopped.
  EXPECT_FALSE(KillTimer(wnd, 77));
  // Starts the services again, as later tests in the same process need them; the cursor shows that
  // they are back.
  StartLookAndFeelControls();
  EXPECT_EQ(Screen->Cursors(crkjDrag), LoadCursorA(MainInstance(), "KJ_DRAGCURSOR"));
}

}  // namespace
