// Tests of the groups page of the customizing window of a manager being designed, on real
// windows: groups added with unique names and deleted (the selection moving to the next or the
// previous group), members added through the group-items dialog and deleted, and groups and
// members moved up and down by the buttons, the move buttons following the list that had the focus.
#include "DesignCustomizingTest.h"
#include "kwBarAddGroupItems.h"
#include "kwBarGroups.h"

namespace {

class DesignGroups : public DesignCustomizing {
 protected:
  void SetUp() override {
    DesignCustomizing::SetUp();
    if (HasFatalFailure()) return;
    Files = Group("kwBarGroup1", {Open, Save, Recent});
    Tools = Group("grpOutils", {Zoom});
    UpdateCustomizingFormGroups();
    Window->PageControl->SetActivePage(Window->TabSheet5);
    ASSERT_TRUE(WaitFor("the groups page painted", [&] {
      return IsWindowVisible(Window->lbGroups->Handle()) && !GetUpdateRect(Window->Handle(), nullptr, FALSE) &&
             !GetUpdateRect(Window->lbGroups->Handle(), nullptr, FALSE);
    }));
  }
  TkwBarGroup* Group(const String& Name, std::vector<TComponent*> Members) {
    auto* group = new TkwBarGroup(Form.get());
    group->SetName(Name);
    group->SetBarManager(Manager);
    for (TComponent* member : Members) group->Add(member);
    return group;
  }
  std::vector<String> GroupNames() const {
    std::vector<String> names;
    for (int i = 0; i < Manager->GetGroupCount(); ++i) names.push_back(Manager->GetGroup(i)->Name());
    return names;
  }
  static std::vector<TComponent*> Members(TkwBarGroup* Group) {
    std::vector<TComponent*> members;
    for (int i = 0; i < Group->Count(); ++i) members.push_back(Group->Items(i));
    return members;
  }
  static std::vector<int> SelectedRows(TListBox* List) {
    std::vector<int> rows;
    for (int i = 0; i < List->Count(); ++i)
      if (List->Selected(i)) rows.push_back(i);
    return rows;
  }
  // Clicks a row with the mouse: it takes the focus and becomes the only selected row.
  void ClickRow(TListBox* List, int Row) {
    TRect r = List->ItemRect(Row);
    ClickAt(OnScreen(List, r.Left + 20, (r.Top + r.Bottom) / 2));
    ASSERT_TRUE(WaitFor("the row clicked", [&] { return GetFocus() == List->Handle() && List->Selected(Row); }));
  }
  TkwBarGroup* Files = nullptr;
  TkwBarGroup* Tools = nullptr;
};

// The page lists the manager's groups and the members of the selected one; it is saved as a
// picture for a designer's eye.
TEST_F(DesignGroups, PageListsGroupsAndTheSelectedGroupsMembers) {
  EXPECT_EQ(Window->TabSheet5->Caption(), "Groups");
  EXPECT_EQ(Rows(Window->lbGroups), (std::vector<String>{"kwBarGroup1", "grpOutils"}));
  EXPECT_EQ(Window->lbGroups->ItemIndex(), 0);
  EXPECT_EQ(Rows(Window->lbGroupItems), (std::vector<String>{"btnOuvrir", "btnEnregistrer", "siRecents"}));
  ClickRow(Window->lbGroups, 1);
  ASSERT_TRUE(WaitFor("the members of the second group", [&] { return Window->lbGroupItems->Count() == 1; }));
  EXPECT_EQ(Window->lbGroupItems->Items()->Objects(0), Zoom);
  EXPECT_TRUE(Window->btnGroupDelete->Enabled());
  EXPECT_FALSE(Window->btnGroupItemDelete->Enabled());  // no member selected
  EXPECT_TRUE(Window->btnMoveUp->Enabled());            // the groups list has the focus
  EXPECT_FALSE(Window->btnMoveDown->Enabled());
  ClickRow(Window->lbGroups, 0);
  ClickRow(Window->lbGroupItems, 1);
  ASSERT_TRUE(WaitFor("painted", [&] { return !GetUpdateRect(Window->lbGroupItems->Handle(), nullptr, FALSE); }));
  RECT w;
  GetWindowRect(Window->Handle(), &w);
  SaveScreenArea(TRect(w.left, w.top, w.right, w.bottom), "customizing-design-groups");
}

// New groups take the first free "kwBarGroupN" name among the form's components and are
// selected; a deleted group's row goes to the next group, or to the previous one when it was last.
TEST_F(DesignGroups, GroupsAddedWithUniqueNamesAndDeleted) {
  ClickControl(Window->btnGroupAdd);
  ASSERT_TRUE(WaitFor("a group added", [&] { return Manager->GetGroupCount() == 3; }));
  ClickControl(Window->btnGroupAdd);
  ASSERT_TRUE(WaitFor("another group added", [&] { return Manager->GetGroupCount() == 4; }));
  EXPECT_EQ(GroupNames(), (std::vector<String>{"kwBarGroup1", "grpOutils", "kwBarGroup2", "kwBarGroup3"}));
  EXPECT_EQ(Manager->GetGroup(3)->Owner(), Form.get());
  EXPECT_EQ(Rows(Window->lbGroups), GroupNames());
  EXPECT_EQ(Window->lbGroups->ItemIndex(), 3);
  EXPECT_EQ(Window->lbGroupItems->Count(), 0);

  struct Case {
    int Row;                  // the row deleted
    bool ByKey;               // the Delete key in the list, else the button
    std::vector<String> Left;
    int Selected;
  } cases[] = {
      {1, false, {"kwBarGroup1", "kwBarGroup2", "kwBarGroup3"}, 1},  // the next one
      {2, true, {"kwBarGroup1", "kwBarGroup2"}, 1},                  // the last: the previous one
      {0, false, {"kwBarGroup2"}, 0},
      {0, true, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Row);
    ClickRow(Window->lbGroups, c.Row);
    int before = Manager->GetGroupCount();
    if (c.ByKey)
      PressKey(VK_DELETE);
    else
      ClickControl(Window->btnGroupDelete);
    ASSERT_TRUE(WaitFor("the group deleted", [&] { return Manager->GetGroupCount() == before - 1; }));
    EXPECT_EQ(GroupNames(), c.Left);
    EXPECT_EQ(Rows(Window->lbGroups), c.Left);
    EXPECT_EQ(Window->lbGroups->ItemIndex(), c.Selected);
  }
  Files = Tools = nullptr;
  EXPECT_FALSE(Window->btnGroupDelete->Enabled());
  EXPECT_FALSE(Window->btnGroupItemAdd->Enabled());
  // The Insert key adds one too, named again from 1.
  Window->lbGroups->SetFocus();
  PressKey(VK_INSERT);
  ASSERT_TRUE(WaitFor("a group added by the key", [&] { return Manager->GetGroupCount() == 1; }));
  EXPECT_EQ(GroupNames(), (std::vector<String>{"kwBarGroup1"}));
}

// The group-items dialog, answered here, adds the chosen rows (a header row adds nothing); the
// added members are selected. Cancel adds nothing.
TEST_F(DesignGroups, MembersAddedThroughTheDialog) {
  ClickRow(Window->lbGroups, 1);
  auto answer = [&](std::vector<TComponent*> Pick, TModalResult Result) {
    WhenReady(
        [] {
          return TfrmAddGroupItems::Active && TfrmAddGroupItems::Active->Visible() &&
                 !GetUpdateRect(TfrmAddGroupItems::Active->lbGroupItems->Handle(), nullptr, FALSE);
        },
        [=] {
          TListBox* list = TfrmAddGroupItems::Active->lbGroupItems;
          list->SetSelected(0, true);  // the "< Groups >" header
          for (TComponent* member : Pick) list->SetSelected(list->Items()->IndexOfObject(member), true);
          TfrmAddGroupItems::Active->SetModalResult(Result);
        });
  };
  answer({Files, Save}, mrCancel);
  ClickControl(Window->btnGroupItemAdd);
  ASSERT_TRUE(WaitFor("the dialog closed", [] { return TfrmAddGroupItems::Active == nullptr; }));
  EXPECT_EQ(Members(Tools), (std::vector<TComponent*>{Zoom}));

  answer({Files, Save}, mrOk);
  Window->lbGroupItems->SetFocus();
  PressKey(VK_INSERT);
  ASSERT_TRUE(WaitFor("the members added", [&] { return Tools->Count() == 3; }));
  EXPECT_EQ(Members(Tools), (std::vector<TComponent*>{Zoom, Files, Save}));
  EXPECT_EQ(Rows(Window->lbGroupItems), (std::vector<String>{"btnZoom", "kwBarGroup1", "btnEnregistrer"}));
  EXPECT_EQ(SelectedRows(Window->lbGroupItems), (std::vector<int>{1, 2}));
}

// A group that holds the target cannot join it: the other chosen rows join all the same, and the
// refusal is reported.
TEST_F(DesignGroups, RecursiveGroupRefusedTheOthersAdded) {
  Tools->Add(Files);
  ClickRow(Window->lbGroups, 0);
  WhenReady([] { return TfrmAddGroupItems::Active && TfrmAddGroupItems::Active->Visible(); }, [=, this] {
    TListBox* list = TfrmAddGroupItems::Active->lbGroupItems;
    list->SetSelected(list->Items()->IndexOfObject(Tools), true);
    list->SetSelected(list->Items()->IndexOfObject(Zoom), true);
    TfrmAddGroupItems::Active->SetModalResult(mrOk);
  });
  TModalScript script;
  script.Push(IDOK);
  ClickControl(Window->btnGroupItemAdd);
  ASSERT_TRUE(WaitFor("the error reported", [&] { return !script.Asked.empty(); }));
  EXPECT_EQ(script.Asked[0].Text, "You cannot create recursive groups.");
  EXPECT_EQ(Members(Files), (std::vector<TComponent*>{Open, Save, Recent, Zoom}));
  EXPECT_EQ(Rows(Window->lbGroupItems), (std::vector<String>{"btnOuvrir", "btnEnregistrer", "siRecents", "btnZoom"}));
  EXPECT_EQ(SelectedRows(Window->lbGroupItems), (std::vector<int>{3}));
}

// Selected members are deleted by the button and the Delete key; the row after them is selected.
TEST_F(DesignGroups, SelectedMembersDeleted) {
  ClickRow(Window->lbGroupItems, 0);
  PressCombo(VK_SHIFT, VK_DOWN);
  ASSERT_TRUE(WaitFor("two rows selected", [&] { return SelectedRows(Window->lbGroupItems).size() == 2; }));
  EXPECT_TRUE(Window->btnGroupItemDelete->Enabled());
  ClickControl(Window->btnGroupItemDelete);
  ASSERT_TRUE(WaitFor("two members deleted", [&] { return Files->Count() == 1; }));
  EXPECT_EQ(Members(Files), (std::vector<TComponent*>{Recent}));
  EXPECT_EQ(Rows(Window->lbGroupItems), (std::vector<String>{"siRecents"}));
  EXPECT_EQ(SelectedRows(Window->lbGroupItems), (std::vector<int>{0}));
  Window->lbGroupItems->SetFocus();
  PressKey(VK_DELETE);
  ASSERT_TRUE(WaitFor("the last member deleted", [&] { return Files->Count() == 0; }));
  EXPECT_EQ(Window->lbGroupItems->Count(), 0);
  // The items themselves stay.
  EXPECT_EQ(Manager->GetItemCount(), 4);
}

// The move buttons move the selected group, or the selected members when the members list had
// the focus last; they are enabled only where a move is possible.
TEST_F(DesignGroups, GroupsAndMembersMovedUpAndDown) {
  ClickRow(Window->lbGroups, 0);
  EXPECT_FALSE(Window->btnMoveUp->Enabled());
  ClickControl(Window->btnMoveDown);
  ASSERT_TRUE(WaitFor("the group moved down", [&] { return Manager->GetGroup(1) == Files; }));
  EXPECT_EQ(Rows(Window->lbGroups), (std::vector<String>{"grpOutils", "kwBarGroup1"}));
  EXPECT_EQ(Window->lbGroups->ItemIndex(), 1);
  EXPECT_FALSE(Window->btnMoveDown->Enabled());
  ClickControl(Window->btnMoveUp);
  ASSERT_TRUE(WaitFor("the group moved up", [&] { return Manager->GetGroup(0) == Files; }));
  EXPECT_EQ(Window->lbGroups->ItemIndex(), 0);

  ClickRow(Window->lbGroupItems, 1);
  PressCombo(VK_SHIFT, VK_DOWN);
  ASSERT_TRUE(WaitFor("two members selected", [&] { return SelectedRows(Window->lbGroupItems).size() == 2; }));
  ClickControl(Window->btnMoveUp);
  ASSERT_TRUE(WaitFor("the members moved up", [&] { return Files->Items(0) == Save; }));
  EXPECT_EQ(Members(Files), (std::vector<TComponent*>{Save, Recent, Open}));
  EXPECT_EQ(SelectedRows(Window->lbGroupItems), (std::vector<int>{0, 1}));
  EXPECT_FALSE(Window->btnMoveUp->Enabled());
  EXPECT_EQ(Manager->GetGroup(0), Files);  // the groups stayed
  ClickControl(Window->btnMoveDown);
  ASSERT_TRUE(WaitFor("the members moved down", [&] { return Files->Items(2) == Recent; }));
  EXPECT_EQ(Members(Files), (std::vector<TComponent*>{Open, Save, Recent}));
  EXPECT_EQ(SelectedRows(Window->lbGroupItems), (std::vector<int>{1, 2}));
}

// A command deleted on the commands page leaves its groups, and the members list with it.
TEST_F(DesignGroups, DeletedCommandLeavesTheMembersList) {
  Window->PageControl->SetActivePage(Window->TabSheet2);
  SelectCategory(1);
  SelectCommand(Save);
  Window->LCommands->SetFocus();
  PressKey(VK_DELETE);
  ASSERT_TRUE(WaitFor("deleted", [&] { return Manager->GetItemCount() == 3; }));
  Save = nullptr;
  EXPECT_EQ(Rows(Window->lbGroupItems), (std::vector<String>{"btnOuvrir", "siRecents"}));
}

// Groups and members changed in code while the page shows are shown at once: the selected group
// stays selected wherever it goes.
TEST_F(DesignGroups, PageFollowsChangesMadeInCode) {
  using Names = std::vector<String>;
  TkwBarGroup* added = Group("grpAffichage", {});
  EXPECT_EQ(Rows(Window->lbGroups), (Names{"kwBarGroup1", "grpOutils", "grpAffichage"}));
  added->SetName("grpVue");
  EXPECT_EQ(Rows(Window->lbGroups), (Names{"kwBarGroup1", "grpOutils", "grpVue"}));
  added->SetIndex(0);
  EXPECT_EQ(Rows(Window->lbGroups), (Names{"grpVue", "kwBarGroup1", "grpOutils"}));
  EXPECT_EQ(Window->lbGroups->ItemIndex(), 1) << "the selection follows its group";
  delete added;
  EXPECT_EQ(Rows(Window->lbGroups), (Names{"kwBarGroup1", "grpOutils"}));
  EXPECT_EQ(Window->lbGroups->ItemIndex(), 0);

  struct Case {
    const char* Name;
    std::function<void()> Change;
    Names Members;
  } cases[] = {
      {"member added", [&] { Files->Add(Zoom); }, {"btnOuvrir", "btnEnregistrer", "siRecents", "btnZoom"}},
      {"member moved", [&] { Files->Move(3, 0); }, {"btnZoom", "btnOuvrir", "btnEnregistrer", "siRecents"}},
      {"member removed", [&] { Files->Remove(Save); }, {"btnZoom", "btnOuvrir", "siRecents"}},
      {"member freed", [&] {
         delete Recent;
         Recent = nullptr;
       }, {"btnZoom", "btnOuvrir"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Change();
    EXPECT_EQ(Rows(Window->lbGroupItems), c.Members);
  }
  EXPECT_TRUE(::Painted(Window));
}

}  // namespace
