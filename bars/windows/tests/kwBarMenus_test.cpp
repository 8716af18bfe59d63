// Tests of menus with real keys and clicks: the main menu entered with Alt, walked with the
// arrows, opened with an accelerator or the mouse, cascading menus, clicks on entries, and
// Escape; the focused control never sees the keys the menus take.
#include "BarWindowsTestSupport.h"
#include "ScopeGuard.h"
#include "kwBarUtils.h"

namespace {

class Menus : public BarWindowsTest {
 protected:
  void SetUp() override {
    BarWindowsTest::SetUp();
    Edit = new TTestEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(20, 120, 160, 22);
    Bar = AddBar("Menu", true);
    File = AddSubItem("&Fichier");
    EditMenu = AddSubItem("&Edition");
    Tools = AddSubItem("&Outils");
    for (TkwBarSubItem* item : {File, EditMenu, Tools}) Link(Bar, item);
    Open = AddButton("&Ouvrir");
    Save = AddButton("&Enregistrer");
    Quit = AddButton("&Quitter");
    Link(File->ItemLinks(), Open);
    Link(File->ItemLinks(), Save);
    Link(File->ItemLinks(), Quit, true);
    Copy = AddButton("&Copier");
    Paste = AddButton("&Coller");
    Link(EditMenu->ItemLinks(), Copy);
    Link(EditMenu->ItemLinks(), Paste);
    Options = AddSubItem("O&ptions");
    Link(Tools->ItemLinks(), Options);
    Link(Tools->ItemLinks(), AddButton("&Rechercher"));
    First = AddButton("Premier");
    Link(Options->ItemLinks(), First);
    Link(Options->ItemLinks(), AddButton("Second"));
    Bar->SetVisible(true);
    ShowForm();
    Edit->SetFocus();
    ASSERT_TRUE(WaitFor("the edit focused", [&] { return GetFocus() == Edit->Handle(); }));
  }
  TkwBarControl* Window() const { return WindowOf(Bar); }
  TkwBarItemControl* EntryControl(int Index) const { return Bar->ItemLinks()->Items(Index)->Control(); }
  TkwBarItemControl* ControlOf(TkwBarItem* Item) const {
    return Item->GetLinkCount() > 0 ? Item->GetLink(0)->Control() : nullptr;
  }
  // The menu open from a sub-item (nullptr when closed).
  TkwBarSubMenuControl* Shown(TkwBarSubItem* Item) const {
    TkwBarSubMenuControl* menu = MenuOf(Item);
    return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle()) ? menu : nullptr;
  }
  bool Selected(TkwBarSubMenuControl* Menu, TkwBarItem* Item) const {
    return Menu && ControlOf(Item) && Menu->SelectedControl() == ControlOf(Item);
  }
  bool NoMenuMode() const { return !GetActiveBarControl() && !Manager->MenuModeBarControl(); }

  TTestEdit* Edit = nullptr;
  TkwBar* Bar = nullptr;
  TkwBarSubItem *File = nullptr, *EditMenu = nullptr, *Tools = nullptr, *Options = nullptr;
  TkwBarButton *Open = nullptr, *Save = nullptr, *Quit = nullptr, *Copy = nullptr, *Paste = nullptr;
  TkwBarButton* First = nullptr;
};

TEST_F(Menus, AltAloneEntersMenuModeOnTheFirstEntryAndEscapeLeavesIt) {
  TMessageRecorder keys(Edit, {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYUP});
  Press(VK_MENU);
  ASSERT_TRUE(WaitFor("menu mode", [&] { return GetActiveBarControl() == Window(); }));
  EXPECT_EQ(Manager->MenuModeBarControl(), Window());
  EXPECT_EQ(Window()->SelectedControl(), EntryControl(0));
  EXPECT_EQ(Shown(File), nullptr);
  Press(VK_ESCAPE);
  ASSERT_TRUE(WaitFor("menu mode left", [&] { return NoMenuMode(); }));
  EXPECT_EQ(Window()->SelectedControl(), nullptr);
  EXPECT_EQ(GetFocus(), Edit->Handle());
  // The edit saw neither the Escape nor Alt's release.
  for (UINT message : keys.Seen) EXPECT_NE(message, UINT(WM_KEYUP)) << "a key reached the edit";
}

TEST_F(Menus, ArrowsWalkTheMainMenuAndItsMenus) {
  TMessageRecorder keys(Edit, {WM_KEYDOWN});
  Press(VK_MENU);
  ASSERT_TRUE(WaitFor("menu mode", [&] { return GetActiveBarControl() == Window(); }));
  Press(VK_RIGHT);
  EXPECT_EQ(Window()->SelectedControl(), EntryControl(1));
  EXPECT_EQ(Shown(EditMenu), nullptr) << "moving along the bar opens nothing yet";
  Press(VK_DOWN);
  ASSERT_TRUE(WaitFor("Edition's menu", [&] { return Shown(EditMenu) != nullptr; }));
  EXPECT_TRUE(Selected(Shown(EditMenu), Copy)) << "a menu opened by the keyboard selects its first entry";
  Press(VK_DOWN);
  EXPECT_TRUE(Selected(Shown(EditMenu), Paste));
  Press(VK_DOWN);
  EXPECT_TRUE(Selected(Shown(EditMenu), Copy)) << "the walk wraps";
  // Right moves to the next main-menu entry and opens its menu at once.
  Press(VK_RIGHT);
  ASSERT_TRUE(WaitFor("Outils' menu", [&] { return Shown(Tools) != nullptr; }));
  EXPECT_EQ(Shown(EditMenu), nullptr);
  EXPECT_EQ(Window()->SelectedControl(), EntryControl(2));
  EXPECT_TRUE(Selected(Shown(Tools), Options));
  // Right on a cascading entry opens its menu with its first entry selected.
  Press(VK_RIGHT);
  ASSERT_TRUE(WaitFor("the cascading menu", [&] { return Shown(Options) != nullptr; }));
  EXPECT_TRUE(Selected(Shown(Options), First));
  // Left closes the cascading menu, then moves back along the bar.
  Press(VK_LEFT);
  ASSERT_TRUE(WaitFor("the cascading menu closed", [&] { return Shown(Options) == nullptr; }));
  EXPECT_NE(Shown(Tools), nullptr);
  Press(VK_LEFT);
  ASSERT_TRUE(WaitFor("Edition's menu again", [&] { return Shown(EditMenu) != nullptr; }));
  EXPECT_EQ(Shown(Tools), nullptr);
  // Escape closes the menu and keeps the entry selected; a second one leaves menu mode.
  Press(VK_ESCAPE);
  ASSERT_TRUE(WaitFor("the menu closed", [&] { return Shown(EditMenu) == nullptr; }));
  EXPECT_EQ(GetActiveBarControl(), Window());
  EXPECT_EQ(Window()->SelectedControl(), EntryControl(1));
  Press(VK_ESCAPE);
  ASSERT_TRUE(WaitFor("menu mode left", [&] { return NoMenuMode(); }));
  EXPECT_TRUE(keys.Seen.empty()) << "the menus' keys reached the edit";
  EXPECT_EQ(Copy->Clicks + Paste->Clicks + First->Clicks, 0);
}

TEST_F(Menus, AnAcceleratorOpensItsMenuAndAnEntrysLetterClicksIt) {
  PressCombo(VK_MENU, 'F');
  ASSERT_TRUE(WaitFor("Fichier's menu", [&] { return Shown(File) != nullptr; }));
  EXPECT_TRUE(Selected(Shown(File), Open));
  Press('Q');
  ASSERT_TRUE(WaitFor("the menus closed", [&] { return NoMenuMode() && !MenuOf(File); }));
  EXPECT_EQ(Quit->Clicks, 1);
  EXPECT_EQ(Open->Clicks, 0);
}

// After Alt alone, each entry's letter opens its menu, that of the entry Alt highlighted too; the
// first Escape closes the menu and keeps its entry highlighted, the second leaves menu mode. The
// highlighted entry's own letter once did nothing, and the operator's two Escapes then left the
// menus and reached the edit.
TEST_F(Menus, AfterAltAloneEachEntrysLetterOpensItsMenuTheHighlightedOnesToo) {
  TMessageRecorder keys(Edit, {WM_KEYDOWN, WM_CHAR});
  const std::pair<WORD, TkwBarSubItem*> Entries[] = {{'F', File}, {'E', EditMenu}, {'O', Tools}};
  for (auto [Key, Item] : Entries) {
    SCOPED_TRACE(RemoveAmpersands(Item->Caption()).c_str());
    Press(VK_MENU);
    ASSERT_TRUE(WaitFor("menu mode", [&] { return GetActiveBarControl() == Window(); }));
    ASSERT_EQ(Window()->SelectedControl(), EntryControl(0));
    Press(Key);
    ASSERT_TRUE(WaitFor("the entry's menu", [&] { return Shown(Item) != nullptr; }));
    EXPECT_EQ(Window()->SelectedControl(), ControlOf(Item));
    Press(VK_ESCAPE);
    ASSERT_TRUE(WaitFor("the menu closed", [&] { return Shown(Item) == nullptr; }));
    EXPECT_EQ(GetActiveBarControl(), Window());
    EXPECT_EQ(Window()->SelectedControl(), ControlOf(Item));
    Press(VK_ESCAPE);
    ASSERT_TRUE(WaitFor("menu mode left", [&] { return NoMenuMode(); }));
  }
  EXPECT_TRUE(keys.Seen.empty()) << "the menus' keys reached the edit";
  EXPECT_EQ(GetFocus(), Edit->Handle());
}

// In an open menu the selected entry's own letter clicks it, as any entry's letter that no other
// shares.
TEST_F(Menus, TheSelectedEntrysOwnLetterClicksIt) {
  PressCombo(VK_MENU, 'F');
  ASSERT_TRUE(WaitFor("Fichier's menu", [&] { return Selected(Shown(File), Open); }));
  Press('O');
  ASSERT_TRUE(WaitFor("the menus closed", [&] { return NoMenuMode() && !MenuOf(File); }));
  EXPECT_EQ(Open->Clicks, 1);
}

TEST_F(Menus, ALetterTwoEntriesShareMovesBetweenThemWithoutClicking) {
  PressCombo(VK_MENU, 'E');
  ASSERT_TRUE(WaitFor("Edition's menu", [&] { return Shown(EditMenu) != nullptr; }));
  ASSERT_TRUE(Selected(Shown(EditMenu), Copy));
  Press('C');
  EXPECT_TRUE(Selected(Shown(EditMenu), Paste));
  Press('C');
  EXPECT_TRUE(Selected(Shown(EditMenu), Copy));
  EXPECT_EQ(Copy->Clicks + Paste->Clicks, 0);
  Press(VK_RETURN);
  ASSERT_TRUE(WaitFor("the menus closed", [&] { return NoMenuMode(); }));
  EXPECT_EQ(Copy->Clicks, 1);
}

TEST_F(Menus, TheMouseOpensMenusWithoutSelectionAndClicksAnEntryOnce) {
  ClickAt(CentreOf(Bar->ItemLinks()->Items(0)));
  ASSERT_TRUE(WaitFor("Fichier's menu", [&] { return Shown(File) != nullptr; }));
  EXPECT_EQ(Shown(File)->SelectedControl(), nullptr) << "a menu opened by the mouse selects nothing";
  // Moving along the bar opens the neighbouring menu at once.
  MoveMouseTo(CentreOf(Bar->ItemLinks()->Items(1)));
  ASSERT_TRUE(WaitFor("Edition's menu", [&] { return Shown(EditMenu) != nullptr && !MenuOf(File); }));
  ClickAt(CentreOf(Paste->GetLink(0)));
  ASSERT_TRUE(WaitFor("the menus closed", [&] { return NoMenuMode() && !MenuOf(EditMenu); }));
  EXPECT_EQ(Paste->Clicks, 1);
  EXPECT_EQ(Copy->Clicks, 0);
}

TEST_F(Menus, ASecondClickOnAnOpenEntryClosesItsMenu) {
  TPoint entry = CentreOf(Bar->ItemLinks()->Items(0));
  ClickAt(entry);
  ASSERT_TRUE(WaitFor("Fichier's menu", [&] { return Shown(File) != nullptr; }));
  ClickAt(entry);
  ASSERT_TRUE(WaitFor("the menu closed", [&] { return !MenuOf(File) && NoMenuMode(); }));
}

// Whether Upper lies above Lower in the order of the top-level windows.
bool IsAbove(HWND Upper, HWND Lower) {
  for (HWND below = GetWindow(Upper, GW_HWNDNEXT); below; below = GetWindow(below, GW_HWNDNEXT))
    if (below == Lower) return true;
  return false;
}

TEST_F(Menus, EnteringMenuModeBringsTheFormAboveAnOrdinaryWindowOverIt) {
  // A window of another program lies over a part of the form away from the bar, without being
  // activated; the keyboard enters menu mode (a click would raise the form by itself).
  HWND other = CreateWindowExA(0, "STATIC", "", WS_POPUP, Form->Left() + 300, Form->Top() + 150, 120, 80, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  TScopeGuard destroyed([&] { DestroyWindow(other); });
  SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ASSERT_TRUE(IsAbove(other, Form->Handle()));
  ASSERT_EQ(GetFocus(), Edit->Handle());
  Press(VK_MENU);
  ASSERT_TRUE(WaitFor("menu mode", [&] { return GetActiveBarControl() == Window(); }));
  EXPECT_TRUE(IsAbove(Form->Handle(), other));
  Press(VK_ESCAPE);
  ASSERT_TRUE(WaitFor("menu mode left", [&] { return NoMenuMode(); }));
}

TEST_F(Menus, AClickOutsideClosesTheMenus) {
  ClickAt(CentreOf(Bar->ItemLinks()->Items(0)));
  ASSERT_TRUE(WaitFor("Fichier's menu", [&] { return Shown(File) != nullptr; }));
  ClickAt(OnScreen(Form.get(), 400, 200));
  ASSERT_TRUE(WaitFor("the menus closed", [&] { return !MenuOf(File) && NoMenuMode(); }));
  EXPECT_EQ(Open->Clicks + Save->Clicks + Quit->Clicks, 0);
}

TEST_F(Menus, HoveringACascadingEntryOpensItsMenuAfterTheDelay) {
  ClickAt(CentreOf(Bar->ItemLinks()->Items(2)));
  ASSERT_TRUE(WaitFor("Outils' menu", [&] { return Shown(Tools) != nullptr; }));
  DWORD start = GetTickCount();
  MoveMouseTo(CentreOf(Options->GetLink(0)));
  ASSERT_TRUE(WaitFor("the cascading menu", [&] { return Shown(Options) != nullptr; }));
  EXPECT_GE(GetTickCount() - start, 300u) << "it opens after its delay, not at once";
  EXPECT_EQ(Shown(Options)->SelectedControl(), nullptr);
  // Its owner entry stays selected while the pointer is over the cascading menu.
  MoveMouseTo(CentreOf(First->GetLink(0)));
  ASSERT_TRUE(WaitFor("the entry selected", [&] { return Selected(Shown(Options), First); }));
  EXPECT_TRUE(Selected(Shown(Tools), Options));
}

TEST_F(Menus, ADisabledEntryReachedByTheKeyboardIsSelectedButNotUnderTheMouse) {
  Save->SetEnabled(false);
  PressCombo(VK_MENU, 'F');
  ASSERT_TRUE(WaitFor("Fichier's menu", [&] { return Shown(File) != nullptr; }));
  Press(VK_DOWN);
  EXPECT_TRUE(ControlOf(Save)->IsSelected());
  Press(VK_RETURN);
  EXPECT_EQ(Save->Clicks, 0);
  EXPECT_NE(Shown(File), nullptr) << "Enter on a disabled entry does nothing";
  MoveMouseTo(CentreOf(Quit->GetLink(0)));
  MoveMouseTo(CentreOf(Save->GetLink(0)));
  ASSERT_TRUE(WaitFor("the disabled entry under the mouse",
                      [&] { return Shown(File)->SelectedControl() == ControlOf(Save); }));
  EXPECT_FALSE(ControlOf(Save)->IsSelected());
  Press(VK_ESCAPE);
}

// Help asked for with menus open (F1 pressed, as an operator does: the system turns the key into
// help asked of the focused control, which its form hears) or over a bar: the help of the item it
// is about. There is no help file: what reaches the application's help is recorded.
class MenuHelp : public Menus {
 public:
  void HelpAsked(UINT Command, ULONG_PTR Data, bool& CallHelp) {
    Asked.emplace_back(Command, Data);
    CallHelp = false;
  }

 protected:
  void SetUp() override {
    Menus::SetUp();
    Application->OnHelp = THelpEvent(this, &MenuHelp::HelpAsked);
    File->SetHelpContext(5);
    Open->SetHelpContext(42);
    Options->SetHelpContext(7);
  }
  void TearDown() override {
    Application->OnHelp = THelpEvent();
    Menus::TearDown();
  }
  // Help asked about the window under Point, as the system reports a click of the help mode (the
  // caption's "?" button).
  void AskHelp(TPoint Point) {
    HWND under = WindowFromPoint(POINT{Point.X, Point.Y});
    HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, 0, under, 0, {Point.X, Point.Y}};
    SendMessageA(Form->Handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  }
  // Below the middle of an item, where a help popup hangs.
  TPoint BelowItem(TkwBarItem* Item) {
    TRect r = ScreenRectOf(Item->GetLink(0));
    return TPoint((r.Left + r.Right) / 2, r.Bottom);
  }
  std::vector<std::pair<UINT, ULONG_PTR>> Asked;
};

TEST_F(MenuHelp, GoesToTheSelectedEntryAndClosesTheMenus) {
  PressCombo(VK_MENU, 'F');
  ASSERT_TRUE(WaitFor("Fichier's menu", [&] { return Selected(Shown(File), Open); }));
  Press(VK_F1);
  ASSERT_TRUE(WaitFor("the menus closed", [&] { return NoMenuMode(); }));
  EXPECT_EQ(Asked, (std::vector<std::pair<UINT, ULONG_PTR>>{{HELP_CONTEXT, 42}}));
  EXPECT_EQ(MenuOf(File), nullptr);
}

// An entry without help context: the nearest item up the menus with one.
TEST_F(MenuHelp, AnEntryWithoutContextTakesTheNearestItemAbove) {
  PressCombo(VK_MENU, 'O');
  ASSERT_TRUE(WaitFor("Outils' menu", [&] { return Selected(Shown(Tools), Options); }));
  Press(VK_RIGHT);
  ASSERT_TRUE(WaitFor("the cascading menu", [&] { return Selected(Shown(Options), First); }));
  Press(VK_F1);
  ASSERT_TRUE(WaitFor("the menus closed", [&] { return NoMenuMode(); }));
  EXPECT_EQ(Asked, (std::vector<std::pair<UINT, ULONG_PTR>>{{HELP_CONTEXT, 7}}));
}

// None up to the bar: the menus close, and the bar window's own context is asked for when it has
// one.
TEST_F(MenuHelp, NoContextUpToTheBarAsksForTheBarsOwn) {
  for (int barContext : {0, 11}) {
    SCOPED_TRACE(barContext);
    Asked.clear();
    Window()->HelpContext = barContext;
    PressCombo(VK_MENU, 'E');
    ASSERT_TRUE(WaitFor("Edition's menu", [&] { return Selected(Shown(EditMenu), Copy); }));
    Press(VK_F1);
    ASSERT_TRUE(WaitFor("the menus closed", [&] { return NoMenuMode(); }));
    if (barContext)
      EXPECT_EQ(Asked, (std::vector<std::pair<UINT, ULONG_PTR>>{{HELP_CONTEXT, ULONG_PTR(barContext)}}));
    else
      EXPECT_TRUE(Asked.empty());
  }
}

// Without menu mode, help over a bar is about the item under the pointer; a form with a help
// button shows it as a popup below the item.
TEST_F(MenuHelp, OverABarTakesTheItemUnderThePointer) {
  AskHelp(CentreOf(File->GetLink(0)));
  EXPECT_EQ(Asked, (std::vector<std::pair<UINT, ULONG_PTR>>{{HELP_CONTEXT, 5}}));
  Asked.clear();
  Form->SetBorderIcons({biSystemMenu, biHelp});
  ASSERT_TRUE(WaitFor("the bar shown again", [&] { return WindowOf(Bar) && IsWindowVisible(WindowOf(Bar)->Handle()); }));
  TPoint below = BelowItem(File);
  AskHelp(CentreOf(File->GetLink(0)));
  EXPECT_EQ(Asked, (std::vector<std::pair<UINT, ULONG_PTR>>{{HELP_SETPOPUP_POS, ULONG_PTR(MAKELONG(below.X, below.Y))},
                                                             {HELP_CONTEXTPOPUP, 5}}));
}

}  // namespace
