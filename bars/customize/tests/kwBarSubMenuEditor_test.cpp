// Tests of the sub-menu editor on real windows, for a manager being designed: the editor opened on
// a sub-item with its menu hanging below it, commands dragged onto that menu and links dragged off
// it with the real mouse, the menu following the editor, commands that the menu may not take, and
// the ways the editor goes.
#include <gtest/gtest.h>

#include "CaptionDragFeeder.h"
#include "ItemsTestSupport.h"
#include "kwBarCustomizingForm.h"
#include "kwBarPopupMenu.h"
#include "kwBarSubMenuEditor.h"
#include "kwBarUtils.h"

namespace {

class SubMenuEditor : public BarItemsTest {
 protected:
  void SetUp() override {
    BarItemsTest::SetUp();
    RegisterBarCustomizing();
    MakeFormDesigned();
    Manager->Categories()->Add("Fichier");
    MainMenu = AddBar("Menu principal", true);
    File = Add<TkwBarSubItem>("&Fichier");
    Open = Add<TkwBarButton>("&Ouvrir");
    Save = Add<TkwBarButton>("Enregistrer");
    Print = Add<TkwBarButton>("Imprimer");
    Recent = Add<TkwBarSubItem>("Récents"_a);
    Link(MainMenu, File);
    Link(File->ItemLinks(), Open);
    Link(File->ItemLinks(), Save);
    // A sub-item that shows the edited one.
    Link(Recent->ItemLinks(), File);
    MainMenu->SetVisible(true);
    ShowForm();
  }
  void TearDown() override {
    if (TkwBarSubMenuEditor* editor = GetActiveSubMenuEditor()) editor->Free();
    if (Manager) Manager->SetCustomizing(false);
    BarItemsTest::TearDown();
  }
  template <class T>
  T* Add(const String& Caption) {
    T* item = AddItem<T>(Caption);
    item->SetCategory(1);
    return item;
  }
  TkwBarSubMenuControl* Menu() const { return MenuOf(File); }
  // Opens the editor on the sub-item and waits until it and its menu show, painted.
  TkwBarSubMenuEditor* OpenEditor() {
    ShowSubMenuEditor(File->ItemLinks());
    return AwaitEditor();
  }
  TkwBarSubMenuEditor* AwaitEditor() {
    TkwBarSubMenuEditor* editor = GetActiveSubMenuEditor();
    EXPECT_NE(editor, nullptr);
    if (!editor) return nullptr;
    EXPECT_TRUE(WaitFor("the editor and its menu shown", [&] {
      TkwBarSubMenuControl* menu = Menu();
      return editor->HandleAllocated() && IsWindowVisible(editor->Handle()) && menu && menu->HandleAllocated() &&
             IsWindowVisible(menu->Handle()) && !GetUpdateRect(menu->Handle(), nullptr, FALSE) &&
             !GetUpdateRect(editor->Handle(), nullptr, FALSE);
    }));
    return editor;
  }
  // The commands of the "Fichier" category in the customizing window; the screen point of a row.
  TPoint CommandRow(TkwBarItem* Item) {
    TkwBarCustomizingForm* window = GetActiveCustomizingForm();
    EXPECT_NE(window, nullptr);
    if (!window) return TPoint();
    window->LCategories->SetItemIndex(1);
    window->LCategoriesClick(nullptr);
    int row = window->LCommands->Items()->IndexOfObject(Item);
    EXPECT_GE(row, 0);
    EXPECT_TRUE(::Painted(window));
    TRect r = window->LCommands->ItemRect(row);
    return OnScreen(window->LCommands, r.Left + 40, (r.Top + r.Bottom) / 2);
  }
  // A point of the editor's caption bar, left of its buttons.
  static TPoint CaptionPoint(TkwBarSubMenuEditor* Editor) {
    RECT r;
    GetWindowRect(Editor->Handle(), &r);
    return TPoint(r.left + 12, (r.top + r.bottom) / 2);
  }
  // A point where the editor's frame answers HTCLOSE.
  static TPoint CloseButtonPoint(TkwBarSubMenuEditor* Editor) {
    RECT r;
    GetWindowRect(Editor->Handle(), &r);
    int y = (r.top + r.bottom) / 2;
    for (int x = r.right - 1; x > r.left; --x)
      if (SendMessageA(Editor->Handle(), WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) return TPoint(x - 4, y);
    ADD_FAILURE() << "no close button";
    return TPoint(r.right - 8, y);
  }
  std::vector<TkwBarItem*> Items(TkwBarItemLinks* Links) const {
    std::vector<TkwBarItem*> items;
    for (int i = 0; i < Links->Count(); ++i) items.push_back(Links->Items(i)->Item());
    return items;
  }
  TkwBar* MainMenu = nullptr;
  TkwBarSubItem* File = nullptr;
  TkwBarButton* Open = nullptr;
  TkwBarButton* Save = nullptr;
  TkwBarButton* Print = nullptr;
  TkwBarSubItem* Recent = nullptr;
};

// Opened from the customizing window's command: customizing mode on its commands page; the editor
// a bare caption bar owned as the customizing window is, its sub-item's menu right below it, the
// editor as wide as the menu.
TEST_F(SubMenuEditor, OpensWithItsMenuBelowAsWideAsIt) {
  Manager->SetCustomizing(true);
  TkwBarCustomizingForm* window = GetActiveCustomizingForm();
  ASSERT_NE(window, nullptr);
  window->PageControl->SetActivePage(window->TabSheet1);
  CommandRow(File);
  window->LCommands->SetItemIndex(window->LCommands->Items()->IndexOfObject(File));
  window->CommandsSubMenuEditorClick(nullptr);
  TkwBarSubMenuEditor* editor = AwaitEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(window->PageControl->ActivePage(), window->TabSheet2);
  EXPECT_EQ(editor->Caption(), "Palisar SubMenu Editor");
  EXPECT_EQ(editor->ItemLinks(), File->ItemLinks());
  RECT client;
  GetClientRect(editor->Handle(), &client);
  EXPECT_EQ(client.bottom - client.top, 0) << "only the caption bar";
  EXPECT_EQ(GetWindowLongA(editor->Handle(), GWL_STYLE) & (WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME),
            LONG(WS_POPUP | WS_CAPTION | WS_SYSMENU));
  EXPECT_EQ(GetWindow(editor->Handle(), GW_OWNER), GetWindow(window->Handle(), GW_OWNER));

  RECT e, m;
  GetWindowRect(editor->Handle(), &e);
  GetWindowRect(Menu()->Handle(), &m);
  EXPECT_EQ(m.left, e.left);
  EXPECT_EQ(m.top, e.bottom);
  EXPECT_EQ(e.right - e.left, m.right - m.left) << "the editor takes the menu's width";
  // Not to be sized: as small and as large as it is.
  MINMAXINFO track{};
  SendMessageA(editor->Handle(), WM_GETMINMAXINFO, 0, LPARAM(&track));
  EXPECT_EQ(track.ptMinTrackSize.x, m.right - m.left);
  EXPECT_EQ(track.ptMaxTrackSize.x, m.right - m.left);
  EXPECT_EQ(track.ptMinTrackSize.y, e.bottom - e.top);
  EXPECT_EQ(track.ptMaxTrackSize.y, e.bottom - e.top);
  EXPECT_EQ(Menu()->ItemLinks()->GetShownItemCount(), 2);
  // Neither hides the other's commands.
  RECT w, overlap;
  GetWindowRect(window->Handle(), &w);
  EXPECT_FALSE(IntersectRect(&overlap, &w, &e));
  EXPECT_FALSE(IntersectRect(&overlap, &w, &m));
  SaveScreenArea(TRect(e.left - 8, e.top - 8, m.right + 8, m.bottom + 8), "submenu-editor");

  // A command that is not a sub-item leaves the editor as it is.
  window->LCommands->SetItemIndex(window->LCommands->Items()->IndexOfObject(Print));
  window->CommandsSubMenuEditorClick(nullptr);
  EXPECT_EQ(GetActiveSubMenuEditor(), editor);
  EXPECT_EQ(editor->ItemLinks(), File->ItemLinks());
}

// A command dragged with the mouse from the customizing window over the editor opens the editor's
// menu, and dropped on the menu joins the sub-item's links where it lands; a link dragged off the
// menu leaves them.
TEST_F(SubMenuEditor, CommandDraggedOntoItsMenuAndLinkDraggedOff) {
  TkwBarSubMenuEditor* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  TRect save = ScreenRectOf(File->ItemLinks()->Items(1));
  TPoint into(save.Left + save.Width() / 2, save.Top + 3);
  TPoint over = CaptionPoint(editor);
  TPoint from = CommandRow(Print);
  AwaitNoDoubleClick(from);
  MoveMouseTo(from);
  // The press in the customizing window closes the menu; over the editor it opens again.
  bool menuClosed = false, menuReopened = false;
  WhenReady([&] { return Manager->DraggingItem; },
            [&] {
              menuClosed = Menu() == nullptr;
              MouseEventAt(over, 0);
              WhenReady([&] { return Menu() && Menu()->HandleAllocated() && IsWindowVisible(Menu()->Handle()); },
                        [&] {
                          menuReopened = Menu() != nullptr;
                          MouseEventAt(into, 0);
                          MouseEventAt(into, MOUSEEVENTF_LEFTUP);
                        });
            });
  // The drop comes from inside the drag, once the menu has opened again.
  SendDragInput(from, into, false);
  ASSERT_TRUE(WaitFor("the command dropped", [&] { return File->ItemLinks()->Count() == 3 && !Manager->DraggingItem; }))
      << File->ItemLinks()->Count() << " links";
  EXPECT_TRUE(menuClosed);
  EXPECT_TRUE(menuReopened);
  EXPECT_EQ(Items(File->ItemLinks()), (std::vector<TkwBarItem*>{Open, Print, Save})) << "before the row it landed on";
  EXPECT_EQ(Print->GetLinkCount(), 1);
  ASSERT_TRUE(WaitFor("the menu shows the new link", [&] {
    return Menu() && Menu()->ItemLinks()->GetShownItemCount() == 3 && !GetUpdateRect(Menu()->Handle(), nullptr, FALSE);
  }));

  // "&Ouvrir" dragged off the menu onto the form's free area.
  TkwBarItemLink* openLink = File->ItemLinks()->Items(0);
  TPoint on = CentreOf(openLink);
  TPoint away = OnScreen(Form.get(), Form->ClientWidth() / 2, Form->ClientHeight() - 20);
  AwaitNoDoubleClick(on);
  MoveMouseTo(on);
  bool pending = false, dragging = false;
  WhenReady([&] { return Manager->DragItem == Open; },
            [&] {
              pending = Manager->DragItem == Open;
              MouseEventAt(TPoint(on.X + 12, on.Y + 12), 0);
              WhenReady([&] { return Manager->DraggingItem; },
                        [&] {
                          dragging = Manager->DraggingItem;
                          MouseEventAt(away, 0);
                          MouseEventAt(away, MOUSEEVENTF_LEFTUP);
                        });
            });
  MouseEventAt(on, MOUSEEVENTF_LEFTDOWN);
  LastMousePos() = away;
  ASSERT_TRUE(WaitFor("the link removed", [&] { return File->ItemLinks()->Count() == 2 && !Manager->DraggingItem; }))
      << "pressed " << pending << ", dragged " << dragging;
  EXPECT_EQ(Items(File->ItemLinks()), (std::vector<TkwBarItem*>{Print, Save}));
  EXPECT_EQ(Open->GetLinkCount(), 0);
}

// Moved by its caption with the mouse, the editor takes its menu along without activating it.
TEST_F(SubMenuEditor, MovedByItsCaptionItTakesItsMenuAlong) {
  TkwBarSubMenuEditor* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  // The customizing window active: the press on the caption activates the editor too.
  Activate(GetActiveCustomizingForm());
  RECT before;
  GetWindowRect(editor->Handle(), &before);
  TPoint from = CaptionPoint(editor);
  TPoint to(from.X - 120, from.Y + 90);
  AwaitNoDoubleClick(from);
  MoveMouseTo(from);
  // Fed from a thread of their own as the system's move loop, on this thread, takes them: the
  // press, the pointer kept where it was pressed until the loop runs (the loop starts from where
  // the pointer is), then the moves through to the end, which the editor reaches before the button
  // goes up.
  TCaptionDragFeeder feeder;
  feeder.Frame = editor->Handle();
  feeder.Grab = from;
  feeder.Out = from;
  feeder.Steps = {TPoint(from.X - 10, from.Y + 5), TPoint(from.X - 60, from.Y + 45), to};
  feeder.FrameEnd = TPoint(before.left - 120, before.top + 90);
  LastMousePos() = to;
  ASSERT_TRUE(DragCaption(feeder, "the editor moved and the button up",
                          [&] { return feeder.FrameAtEnd() && !(GetKeyState(VK_LBUTTON) & 0x8000); }));
  ASSERT_TRUE(WaitFor("the menu followed", [&] {
    if (!Menu() || !Menu()->HandleAllocated() || !IsWindowVisible(Menu()->Handle())) return false;
    RECT e, m;
    GetWindowRect(editor->Handle(), &e);
    GetWindowRect(Menu()->Handle(), &m);
    return m.left == e.left && m.top == e.bottom;
  }));
  PumpPending();
  EXPECT_EQ(GetActiveWindow(), editor->Handle()) << "the menu is not activated";
  EXPECT_EQ(Menu()->Left(), editor->Left());
}

// Over the editor, a dragged command opens its menu unless the menu would then contain itself:
// the sub-item itself, or a sub-item that shows it.
TEST_F(SubMenuEditor, OnlyACommandTheMenuMayTakeOpensIt) {
  // A button whose drop-down menu shows the sub-item.
  auto* dropDown = new TkwBarPopupMenu(Form.get());
  dropDown->SetBarManager(Manager);
  Link(dropDown->ItemLinks(), File);
  auto* history = Add<TkwBarButton>("Historique");
  history->SetButtonStyle(bsDropDown);
  history->SetDropDownMenu(dropDown);
  TkwBarSubMenuEditor* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  struct Case {
    const char* What;
    TkwBarItem* Dragged;
    bool Opens;
  };
  const Case cases[] = {{"a button", Print, true},
                        {"the sub-item itself", File, false},
                        {"a sub-item showing it", Recent, false},
                        {"a button whose drop-down shows it", history, false}};
  TPoint over = CaptionPoint(editor);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Menu()->CloseAndFree();
    ASSERT_EQ(Menu(), nullptr);
    // Moved over the editor and released there: outside every bar, so nothing is dropped.
    std::vector<INPUT> inputs{MouseInput(TPoint(over.X + 2, over.Y), 0), MouseInput(over, 0),
                              MouseInput(over, MOUSEEVENTF_LEFTUP)};
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
    LastMousePos() = over;
    Manager->DragItemLink(c.Dragged, nullptr, true);
    EXPECT_FALSE(Manager->DraggingItem);
    EXPECT_EQ(Menu() != nullptr, c.Opens);
    EXPECT_EQ(Items(File->ItemLinks()), (std::vector<TkwBarItem*>{Open, Save}));
    if (!Menu()) editor->FormActivate(nullptr);
    ASSERT_NE(Menu(), nullptr) << "outside a drag the menu opens";
  }
}

// Dragged over a sub-item's entry on a bar, a command opens the entry's menu unless the menu would
// then contain itself.
TEST_F(SubMenuEditor, ASubItemEntryOpensOnlyForWhatItsMenuMayTake) {
  Manager->SetCustomizing(true);
  ASSERT_TRUE(Painted());
  TkwBarItemLink* fileLink = MainMenu->ItemLinks()->Items(0);
  TPoint on = CentreOf(fileLink);
  TPoint off = OnScreen(Form.get(), Form->ClientWidth() / 2, Form->ClientHeight() - 20);
  struct Case {
    const char* What;
    TkwBarItem* Dragged;
    bool Opens;
  };
  const Case cases[] = {{"a button", Print, true}, {"the sub-item itself", File, false}, {"a sub-item showing it", Recent, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ASSERT_EQ(Menu(), nullptr);
    // Looked at while the pointer rests on the entry, then released off every bar.
    bool hovered = false, opened = false;
    WhenReady([&] { return fileLink->Control() && WindowOf(MainMenu)->SelectedControl() == fileLink->Control(); },
              [&] {
                hovered = fileLink->Control() && WindowOf(MainMenu)->SelectedControl() == fileLink->Control();
                opened = Menu() != nullptr;
                MouseEventAt(off, 0);
                MouseEventAt(off, MOUSEEVENTF_LEFTUP);
              });
    MouseEventAt(TPoint(on.X + 2, on.Y), 0);
    MouseEventAt(on, 0);
    LastMousePos() = off;
    Manager->DragItemLink(c.Dragged, nullptr, true);
    EXPECT_TRUE(hovered);
    EXPECT_EQ(opened, c.Opens);
    EXPECT_EQ(Items(File->ItemLinks()), (std::vector<TkwBarItem*>{Open, Save}));
    if (Menu() && fileLink->Control()) fileLink->Control()->ControlInactivate(true);
  }
}

// The editor goes, its menu with it, whichever way: its close button, the sub-item freed, the
// editor attached to nothing, customizing mode left.
TEST_F(SubMenuEditor, GoesWithItsMenu) {
  struct Case {
    const char* What;
    std::function<void(TkwBarSubMenuEditor*)> End;
  };
  const Case cases[] = {
      {"close button", [](TkwBarSubMenuEditor* Editor) { ClickAt(CloseButtonPoint(Editor)); }},
      {"sub-item freed", [this](TkwBarSubMenuEditor*) {
         delete File;
         File = nullptr;
       }},
      {"attached to nothing", [](TkwBarSubMenuEditor* Editor) { Editor->SetItemLinks(nullptr); }},
      {"customizing left", [this](TkwBarSubMenuEditor*) { Manager->SetCustomizing(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    if (!File) {
      File = Add<TkwBarSubItem>("&Fichier");
      Link(File->ItemLinks(), Save);
    }
    TkwBarSubMenuEditor* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    HWND menuWindow = Menu()->Handle();
    c.End(editor);
    ASSERT_TRUE(WaitFor("the editor gone", [] { return GetActiveSubMenuEditor() == nullptr; }));
    PumpPending();
    EXPECT_FALSE(IsWindow(menuWindow));
    if (File) {
      EXPECT_EQ(File->ItemLinks()->BarControl(), nullptr);
    }
  }
}

}  // namespace
