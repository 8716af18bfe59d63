// Tests of the customizing window of a manager being designed, on real windows: the "... modify"
// buttons and their menus (entries enabled by the state of the lists), categories added,
// inserted, renamed, hidden and deleted, commands added, deleted, cleared and moved by the menus
// and the keys, and the sub-menu editor opened from the commands menu.
#include "DesignCustomizingTest.h"

namespace {

// The buttons show only while the manager is designed; each drops its own menu below itself.
TEST_F(DesignCustomizing, ModifyButtonsDropTheirMenusBelowThem) {
  ASSERT_NE(Window->CategoriesPopupButton, nullptr);
  ASSERT_NE(Window->CommandsPopupButton, nullptr);
  EXPECT_EQ(Window->CategoriesPopupButton->Caption(), "... modify");
  EXPECT_EQ(Window->CategoriesPopupButton->DropDownMenu(), Window->CategoriesPopupMenu);
  EXPECT_EQ(Window->CommandsPopupButton->DropDownMenu(), Window->CommandsPopupMenu);
  EXPECT_EQ(Window->CategoriesPopupMenu->BarManager(), Window->BarManager1);
  EXPECT_EQ(Window->CategoriesAdd->Caption(), "Add...");
  EXPECT_EQ(Window->CommandsSubMenuEditor->Caption(), "SubMenu Editor...");
  EXPECT_EQ(Window->CommandsMoveUp->ShortCut(), TShortCut(scCtrl | VK_UP));
  EXPECT_EQ(Window->CommandsMoveDown->ShortCut(), TShortCut(scCtrl | VK_DOWN));
  SelectCategory(1);
  ASSERT_TRUE(::Painted(Window));
  RECT w;
  GetWindowRect(Window->Handle(), &w);
  SaveScreenArea(TRect(w.left, w.top, w.right, w.bottom), "customizing-design-commands");

  TCheckableButton* button = Window->CommandsPopupButton;
  TPoint corner = button->ClientToScreen(TPoint(0, button->Height()));
  RECT menu{};
  bool down = false;
  WithMenu(button, [&](TkwBarPopupMenu* Menu) {
    down = button->Down();
    GetWindowRect(Menu->GetSubMenuControl()->Handle(), &menu);
    SaveScreenArea(TRect(menu.left - 120, menu.top - 40, menu.right + 8, menu.bottom + 8), "customizing-design-menu");
    PressKey(VK_ESCAPE);
  });
  EXPECT_TRUE(down);
  EXPECT_EQ(menu.left, corner.X);
  EXPECT_EQ(menu.top, corner.Y);

  // Pressing the button while its menu shows closes the menu and does not reopen it.
  WithMenu(button, [&](TkwBarPopupMenu*) { ClickControl(button); });
  PumpPending();
  EXPECT_FALSE(Window->CommandsPopupMenu->IsShown());
  EXPECT_FALSE(button->Down());
  // The next press opens it again.
  WithMenu(button, [&](TkwBarPopupMenu*) { PressKey(VK_ESCAPE); });
}

// A manager that is not designed has neither buttons nor menus.
TEST(CustomizingRunTime, NoModifyButtons) {
  RegisterBarCustomizing();
  TFormPtr<TForm> form(CreateForm<TForm>(nullptr));
  auto* manager = new TkwBarManager(form.get());
  form->Show();
  manager->SetCustomizing(true);
  TkwBarCustomizingForm* window = GetActiveCustomizingForm();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->CategoriesPopupButton, nullptr);
  EXPECT_EQ(window->CommandsPopupButton, nullptr);
  EXPECT_EQ(window->BarManager1, nullptr);
  manager->SetCustomizing(false);
}

// Which entries the menus offer follows the selected category and command.
TEST_F(DesignCustomizing, MenuEntriesEnabledByState) {
  Manager->SetCategoryVisible(2, false);
  struct TCategoryCase {
    const char* Name;
    int Row;
    bool Selected, VisibleDown;
    int ItemsVisible;
    bool Delete;
  };
  const TCategoryCase categoryCases[] = {
      {"shown category", 1, true, true, int(ivAlways), true},
      {"hidden category", 2, true, false, int(ivAlways), true},
      {"no category", -1, false, false, -1, false},
  };
  for (const TCategoryCase& c : categoryCases) {
    SCOPED_TRACE(c.Name);
    SelectCategory(c.Row);
    WithMenu(Window->CategoriesPopupButton, [&](TkwBarPopupMenu*) {
      EXPECT_TRUE(Window->CategoriesAdd->Enabled());
      EXPECT_EQ(Window->CategoriesInsert->Enabled(), c.Selected);
      EXPECT_EQ(Window->CategoriesRename->Enabled(), c.Selected);
      EXPECT_EQ(Window->CategoriesVisible->Enabled(), c.Selected);
      EXPECT_EQ(Window->CategoriesVisible->Down(), c.VisibleDown);
      EXPECT_EQ(Window->CategoriesItemsVisible->Enabled(), c.Selected);
      EXPECT_EQ(Window->CategoriesItemsVisible->ItemIndex(), c.ItemsVisible);
      EXPECT_EQ(Window->CategoriesDelete->Enabled(), c.Delete);
      PressKey(VK_ESCAPE);
    });
  }

  struct TCommandCase {
    const char* Name;
    TkwBarItem* Command;
    bool Delete, MoveUp, MoveDown, SubMenu;
  };
  const TCommandCase commandCases[] = {
      {"first", Open, true, false, true, false},
      {"middle", Save, true, true, true, false},
      {"last, a sub-item", Recent, true, true, false, true},
      {"none", nullptr, false, false, false, false},
  };
  SelectCategory(1);
  for (const TCommandCase& c : commandCases) {
    SCOPED_TRACE(c.Name);
    if (c.Command)
      SelectCommand(c.Command);
    else
      Window->LCommands->SetItemIndex(-1);
    WithMenu(Window->CommandsPopupButton, [&](TkwBarPopupMenu*) {
      EXPECT_TRUE(Window->CommandsAdd->Enabled());
      EXPECT_EQ(Window->CommandsDelete->Enabled(), c.Delete);
      EXPECT_TRUE(Window->CommandsClear->Enabled());
      EXPECT_EQ(Window->CommandsMoveUp->Enabled(), c.MoveUp);
      EXPECT_EQ(Window->CommandsMoveDown->Enabled(), c.MoveDown);
      EXPECT_EQ(Window->CommandsSubMenuEditor->Enabled(), c.SubMenu);
      PressKey(VK_ESCAPE);
    });
  }
}

// Categories added at the end, inserted before the selected one and renamed through the name
// dialog in its category modes; the list follows and selects the category.
TEST_F(DesignCustomizing, CategoriesAddedInsertedAndRenamed) {
  SelectCategory(1);
  String caption;
  AnswerNameDialog("Affichage", &caption);
  ChooseFromMenu(Window->CategoriesPopupButton, Window->CategoriesAdd);
  ASSERT_TRUE(WaitFor("the category added", [&] { return Manager->Categories()->Count() == 4; }));
  EXPECT_EQ(caption, "Add Category");
  EXPECT_EQ(Categories(), (std::vector<String>{"Default", "Fichier", "Outils", "Affichage"}));
  EXPECT_EQ(Rows(Window->LCategories), Categories());
  EXPECT_EQ(Window->LCategories->ItemIndex(), 3);

  SelectCategory(1);
  AnswerNameDialog("Édition"_a, &caption);
  ChooseFromMenu(Window->CategoriesPopupButton, Window->CategoriesInsert);
  ASSERT_TRUE(WaitFor("the category inserted", [&] { return Manager->Categories()->Count() == 5; }));
  EXPECT_EQ(caption, "Insert Category");
  EXPECT_EQ(Categories(), (std::vector<String>{"Default", "Édition"_a, "Fichier", "Outils", "Affichage"}));
  EXPECT_EQ(Window->LCategories->ItemIndex(), 1);
  EXPECT_EQ(Open->Category(), 2) << "the items follow their category";
  EXPECT_EQ(Zoom->Category(), 3);

  // The Insert key inserts too.
  SelectCategory(3);
  AnswerNameDialog("Aide");
  Window->LCategories->SetFocus();
  PressKey(VK_INSERT);
  ASSERT_TRUE(WaitFor("the category inserted by key", [&] { return Manager->Categories()->Count() == 6; }));
  EXPECT_EQ(Manager->Categories()->Get(3), "Aide");

  SelectCategory(4);
  AnswerNameDialog("Outillage", &caption);
  ChooseFromMenu(Window->CategoriesPopupButton, Window->CategoriesRename);
  ASSERT_TRUE(WaitFor("the category renamed", [&] { return Manager->Categories()->Get(4) == "Outillage"; }));
  EXPECT_EQ(caption, "Rename Category");
  EXPECT_EQ(Window->LCategories->Items()->Get(4), "Outillage");
  EXPECT_EQ(Zoom->Category(), 4);
}

// Deleting a category asks first; OK deletes it with its items, Cancel keeps it; the Delete key
// asks too; the last category is never deleted.
TEST_F(DesignCustomizing, CategoryDeletedAfterConfirmation) {
  SelectCategory(1);
  {
    TModalScript script;
    script.Push(IDCANCEL);
    ChooseFromMenu(Window->CategoriesPopupButton, Window->CategoriesDelete);
    ASSERT_TRUE(WaitFor("the question", [&] { return !script.Asked.empty(); }));
    EXPECT_EQ(script.Asked[0].Text, "Are you sure you want to delete the 'Fichier' category?");
    EXPECT_EQ(script.Asked[0].Flags & (MB_TYPEMASK | MB_ICONMASK), unsigned(MB_OKCANCEL | MB_ICONEXCLAMATION));
    EXPECT_EQ(Manager->Categories()->Count(), 3);
    EXPECT_EQ(Manager->IndexOfItem(Open), 0);
  }
  {
    TModalScript script;
    script.Push(IDOK);
    ChooseFromMenu(Window->CategoriesPopupButton, Window->CategoriesDelete);
    ASSERT_TRUE(WaitFor("the category deleted", [&] { return Manager->Categories()->Count() == 2; }));
    EXPECT_EQ(Categories(), (std::vector<String>{"Default", "Outils"}));
    EXPECT_EQ(Manager->GetItemCount(), 1) << "the category's items went with it";
    EXPECT_EQ(Zoom->Category(), 1);
    EXPECT_EQ(Window->LCategories->ItemIndex(), 1);
    EXPECT_EQ(Rows(Window->LCommands), (std::vector<String>{"Zoom"}));
  }
  {
    TModalScript script;
    script.Push(IDOK);
    Window->LCategories->SetFocus();
    PressKey(VK_DELETE);
    ASSERT_TRUE(WaitFor("the category deleted by key", [&] { return Manager->Categories()->Count() == 1; }));
  }
  // One category left: nothing is asked and nothing goes.
  {
    TModalScript script;
    SelectCategory(0);
    Window->LCategories->SetFocus();
    PressKey(VK_DELETE);
    PumpPending();
    EXPECT_TRUE(script.Asked.empty());
    EXPECT_EQ(Manager->Categories()->Count(), 1);
    WithMenu(Window->CategoriesPopupButton, [&](TkwBarPopupMenu*) {
      EXPECT_FALSE(Window->CategoriesDelete->Enabled());
      PressKey(VK_ESCAPE);
    });
  }
}

// The visible entry toggles the category's visibility; the items-visible entry sets what its
// items show.
TEST_F(DesignCustomizing, CategoryVisibilityToggled) {
  SelectCategory(2);
  ChooseFromMenu(Window->CategoriesPopupButton, Window->CategoriesVisible);
  ASSERT_TRUE(WaitFor("the category hidden", [&] { return !Manager->GetCategoryVisible(2); }));
  EXPECT_EQ(Rows(Window->LCategories).size(), 3u) << "a designed manager lists hidden categories";
  ChooseFromMenu(Window->CategoriesPopupButton, Window->CategoriesVisible);
  ASSERT_TRUE(WaitFor("the category shown", [&] { return Manager->GetCategoryVisible(2); }));

  WithMenu(Window->CategoriesPopupButton, [&](TkwBarPopupMenu*) {
    Window->CategoriesItemsVisible->SetItemIndex(int(ivInCustomizing));
    PressKey(VK_ESCAPE);
  });
  EXPECT_EQ(Manager->GetCategoryItemsVisible(2), ivInCustomizing);
  EXPECT_EQ(Manager->GetCategoryItemsVisible(1), ivAlways);
}

// A command added through the new-item dialog joins the selected category and is selected.
TEST_F(DesignCustomizing, CommandAddedThroughTheDialog) {
  SelectCategory(2);
  int category = -1;
  WhenReady([] { return TkwBarItemAddEditor::Active && TkwBarItemAddEditor::Active->Visible(); }, [&] {
    TkwBarItemAddEditor* dialog = TkwBarItemAddEditor::Active;
    category = dialog->ComboBox2->ItemIndex();
    dialog->Edit2->SetText("Loupe");
    ClickControl(dialog->BOk);
  });
  ChooseFromMenu(Window->CommandsPopupButton, Window->CommandsAdd);
  ASSERT_TRUE(WaitFor("the command added", [&] { return Manager->GetItemCount() == 5; }));
  EXPECT_EQ(category, 2);
  TkwBarItem* added = Manager->GetItem(4);
  EXPECT_EQ(added->Caption(), "Loupe");
  EXPECT_EQ(added->Category(), 2);
  EXPECT_EQ(Rows(Window->LCommands), (std::vector<String>{"Zoom", "Loupe"}));
  EXPECT_EQ(Window->LCommands->ItemIndex(), 1);
}

// Commands moved by Ctrl+Down and Ctrl+Up, deleted by the Delete key and cleared after a question.
TEST_F(DesignCustomizing, CommandsMovedDeletedAndCleared) {
  SelectCategory(1);
  SelectCommand(Open);
  Window->LCommands->SetFocus();
  PressCombo(VK_CONTROL, VK_DOWN);
  ASSERT_TRUE(WaitFor("moved down", [&] { return Manager->IndexOfItem(Open) == 1; }));
  EXPECT_EQ(Rows(Window->LCommands), (std::vector<String>{"Enregistrer", "&Ouvrir", "Récents"_a}));
  EXPECT_EQ(Window->LCommands->ItemIndex(), 1);
  PressCombo(VK_CONTROL, VK_DOWN);
  ASSERT_TRUE(WaitFor("moved down again", [&] { return Manager->IndexOfItem(Open) == 2; }));
  PressCombo(VK_CONTROL, VK_UP);
  ASSERT_TRUE(WaitFor("moved up", [&] { return Manager->IndexOfItem(Open) == 1; }));
  EXPECT_EQ(Window->LCommands->ItemIndex(), 1);
  // Through the menu too.
  ChooseFromMenu(Window->CommandsPopupButton, Window->CommandsMoveUp);
  ASSERT_TRUE(WaitFor("moved up by the menu", [&] { return Manager->IndexOfItem(Open) == 0; }));

  Window->LCommands->SetFocus();
  PressKey(VK_DELETE);
  ASSERT_TRUE(WaitFor("deleted", [&] { return Manager->GetItemCount() == 3; }));
  Open = nullptr;
  EXPECT_EQ(Rows(Window->LCommands), (std::vector<String>{"Enregistrer", "Récents"_a}));
  EXPECT_EQ(Window->LCommands->ItemIndex(), 0);

  {
    TModalScript script;
    script.Push(IDCANCEL);
    ChooseFromMenu(Window->CommandsPopupButton, Window->CommandsClear);
    ASSERT_TRUE(WaitFor("the question", [&] { return !script.Asked.empty(); }));
    EXPECT_EQ(script.Asked[0].Text, "Are you sure you want to delete all commands in the 'Fichier' category?");
    EXPECT_EQ(Manager->GetItemCount(), 3);
  }
  {
    TModalScript script;
    script.Push(IDOK);
    ChooseFromMenu(Window->CommandsPopupButton, Window->CommandsClear);
    ASSERT_TRUE(WaitFor("cleared", [&] { return Manager->GetItemCount() == 1; }));
    EXPECT_EQ(Manager->GetItem(0), Zoom);
    EXPECT_EQ(Window->LCommands->Count(), 0);
  }
}

// The sub-menu editor entry opens the editor on the selected sub-item's links; a right click on
// a command opens the same menu.
TEST_F(DesignCustomizing, SubMenuEditorEntryOpensTheEditor) {
  SelectCategory(1);
  SelectCommand(Recent);
  ChooseFromMenu(Window->CommandsPopupButton, Window->CommandsSubMenuEditor);
  ASSERT_TRUE(WaitFor("the editor", [] { return GetActiveSubMenuEditor() != nullptr; }));
  EXPECT_EQ(GetActiveSubMenuEditor()->ItemLinks(), Recent->ItemLinks());
  GetActiveSubMenuEditor()->Free();

  int row = Window->LCommands->Items()->IndexOfObject(Save);
  TRect r = Window->LCommands->ItemRect(row);
  TPoint at = Window->LCommands->ClientToScreen(TPoint(r.Left + 30, (r.Top + r.Bottom) / 2));
  bool shown = false;
  WhenReady([&] { return Window->CommandsPopupMenu->IsShown(); }, [&] {
    shown = true;
    PressKey(VK_ESCAPE);
  });
  AwaitNoDoubleClick(at);
  RightClickAt(at);
  ASSERT_TRUE(WaitFor("the menu closed", [&] { return shown && !Window->CommandsPopupMenu->IsShown(); }));
  EXPECT_EQ(Window->LCommands->ItemIndex(), row);
}

// Categories reordered by dragging them with the mouse in the category list.
class DesignCategoryDrag : public DesignCustomizing {
 protected:
  TPoint RowPoint(int Row) const {
    TRect r = Window->LCategories->ItemRect(Row);
    return OnScreen(Window->LCategories, r.Left + 30, (r.Top + r.Bottom) / 2);
  }
  // The category of each item, by name.
  std::vector<String> ItemCategories() const {
    std::vector<String> names;
    for (TkwBarItem* item : {static_cast<TkwBarItem*>(Open), static_cast<TkwBarItem*>(Save),
                             static_cast<TkwBarItem*>(Recent), static_cast<TkwBarItem*>(Zoom)})
      names.push_back(Manager->Categories()->Get(item->Category()));
    return names;
  }
  // Presses on Row, drags past the threshold along the row, then to To; once the pointer is there
  // and the drag marks MarkRow (-1: no mark), runs AtTarget, which ends the drag (a release or
  // Escape). Returns once the drag has ended.
  void DragCategory(int Row, TPoint To, int MarkRow, std::function<void()> AtTarget) {
    TPoint from = RowPoint(Row);
    AwaitNoDoubleClick(from);
    MoveMouseTo(from);
    bool dragging = false, reached = false;
    WhenReady([&] { return Window->DraggedCategory() >= 0; },
              [=, this, &dragging, &reached] {
                dragging = Window->DraggedCategory() == Row;
                MouseEventAt(To, 0);
                // The display may report an earlier position after the move: the move is made
                // again until the pointer stays. The drag is ended in any case, late, so that a
                // failure cannot leave it running.
                DWORD start = GetTickCount();
                WhenReady(
                    [=, this, &reached] {
                      POINT p{};
                      bool there = GetCursorPos(&p) && p.x == To.X && p.y == To.Y;
                      if (!there) MouseEventAt(To, 0);
                      reached = there && Window->CategoryDropRow() == MarkRow;
                      return reached || GetTickCount() - start > DWORD(kWaitLimit / 2);
                    },
                    AtTarget);
              });
    MouseButton(true, from);
    MouseEventAt(TPoint(from.X + 12, from.Y), 0);
    MouseEventAt(TPoint(from.X + 20, from.Y), 0);
    LastMousePos() = To;
    ASSERT_TRUE(WaitFor("the drag ended", [&] {
      return dragging && Window->DraggedCategory() < 0 && !(GetKeyState(VK_LBUTTON) & 0x8000);
    }));
    EXPECT_TRUE(reached) << "the pointer at its target, the mark on row " << MarkRow;
  }
};

// A category dropped on another row takes that row; the items keep their category by name, the
// list selects the moved category and shows its commands. Dropped on its own row or off the
// rows, nothing changes. While it is dragged over another row, a line in the text colour marks
// the edge it would take.
TEST_F(DesignCategoryDrag, CategoryDroppedOnAnotherRowTakesIt) {
  const std::vector<String> itemCategories = ItemCategories();
  struct Case {
    const char* Name;
    int From;
    int To;  // the row released on; -1: on the command list
    std::vector<String> Order;
    int Selected;
  } cases[] = {
      {"first to last", 0, 2, {"Fichier", "Outils", "Default"}, 2},
      {"last to first", 2, 0, {"Default", "Fichier", "Outils"}, 0},
      {"down by one", 1, 2, {"Default", "Outils", "Fichier"}, 2},
      {"onto itself", 1, 1, {"Default", "Outils", "Fichier"}, 1},
      {"released outside", 2, -1, {"Default", "Outils", "Fichier"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    bool moves = c.To >= 0 && c.To != c.From;
    TPoint to = c.To >= 0 ? RowPoint(c.To) : ::CentreOf(Window->LCommands);
    COLORREF mark = CLR_INVALID;
    DragCategory(c.From, to, moves ? c.To : -1, [&, moves] {
      if (moves) {
        TRect r = Window->LCategories->ItemRect(c.To);
        mark = PixelOf(Window->LCategories, r.Left + 5, c.To < c.From ? r.Top : r.Bottom - 1);
        if (c.From == 0) {
          RECT w;
          GetWindowRect(Window->Handle(), &w);
          SaveScreenArea(TRect(w.left, w.top, w.right, w.bottom), "customizing-design-category-drag");
        }
      }
      MouseEventAt(to, MOUSEEVENTF_LEFTUP);
    });
    if (moves) {
      EXPECT_EQ(mark, GetSysColor(COLOR_WINDOWTEXT)) << "the drop line";
    }
    EXPECT_EQ(Categories(), c.Order);
    EXPECT_EQ(Rows(Window->LCategories), c.Order);
    EXPECT_EQ(ItemCategories(), itemCategories);
    EXPECT_EQ(Window->LCategories->ItemIndex(), c.Selected);
    std::vector<String> commands;
    for (TkwBarItem* item : {static_cast<TkwBarItem*>(Open), static_cast<TkwBarItem*>(Save),
                             static_cast<TkwBarItem*>(Recent), static_cast<TkwBarItem*>(Zoom)})
      if (item->Category() == c.Selected) commands.push_back(item->Caption());
    EXPECT_EQ(Rows(Window->LCommands), commands);
    ASSERT_TRUE(::Painted(Window));
    EXPECT_EQ(GetActiveCustomizingForm(), Window);
  }
}

// Escape during the drag leaves the categories as they were, and the window open.
TEST_F(DesignCategoryDrag, EscapeCancelsTheDrag) {
  TPoint to = RowPoint(2);
  DragCategory(0, to, 2, [to] {
    PressKey(VK_ESCAPE);
    MouseEventAt(to, MOUSEEVENTF_LEFTUP);
  });
  PumpPending();
  EXPECT_EQ(Categories(), (std::vector<String>{"Default", "Fichier", "Outils"}));
  EXPECT_EQ(Open->Category(), 1);
  EXPECT_EQ(Zoom->Category(), 2);
  EXPECT_EQ(Window->CategoryDropRow(), -1);
  EXPECT_EQ(GetActiveCustomizingForm(), Window);
}

// A click without a drag selects the category and shows its commands; the pointer moved on
// afterwards, the button up, leaves the selection alone.
TEST_F(DesignCategoryDrag, ClickWithoutDragSelects) {
  ClickAt(RowPoint(2));
  ASSERT_TRUE(WaitFor("the category's commands", [&] { return Rows(Window->LCommands) == std::vector<String>{"Zoom"}; }));
  EXPECT_EQ(Window->LCategories->ItemIndex(), 2);
  MoveMouseTo(RowPoint(0));
  PumpPending();
  EXPECT_EQ(Window->LCategories->ItemIndex(), 2);
  EXPECT_EQ(Categories(), (std::vector<String>{"Default", "Fichier", "Outils"}));
  EXPECT_EQ(Window->DraggedCategory(), -1);
}

}  // namespace
