// Tests of the all-commands page of the customizing window of a manager being designed, on real
// windows: the rows with and without the shortcut filter, their three columns, and the list's
// horizontal extent.
#include "DesignCustomizingTest.h"
#include "Menus.h"

namespace {

class DesignAllCommands : public DesignCustomizing {
 protected:
  void SetUp() override {
    DesignCustomizing::SetUp();
    if (HasFatalFailure()) return;
    Open->SetShortCut(scCtrl | 'O');
    Zoom->SetShortCut(scCtrl | scShift | 'Z');
    UpdateCustomizingFormCommands();
    Window->PageControl->SetActivePage(Window->TabSheet4);
    ASSERT_TRUE(WaitFor("the all-commands page painted", [&] {
      return IsWindowVisible(Window->LAllCommands->Handle()) && !GetUpdateRect(Window->Handle(), nullptr, FALSE) &&
             !GetUpdateRect(Window->LAllCommands->Handle(), nullptr, FALSE);
    }));
  }
  int Extent() const { return int(SendMessageA(Window->LAllCommands->Handle(), LB_GETHORIZONTALEXTENT, 0, 0)); }
  // The width of a text in the list's font.
  int Width(const String& Text) const {
    TBitmap measure;
    measure.Canvas()->Font()->Assign(Window->LAllCommands->Font());
    return measure.Canvas()->TextWidth(Text);
  }
};

// Every command with a category, in the manager's order; with the box ticked (by the mouse) only
// those that may have a shortcut (the sub-item may not). The extent is the widest name, caption
// and shortcut text put together, plus 30.
TEST_F(DesignAllCommands, RowsWithAndWithoutTheShortCutFilter) {
  EXPECT_EQ(Window->TabSheet4->Caption(), " All commands ");
  EXPECT_EQ(Window->PageControl->Pages(3), Window->TabSheet4);
  EXPECT_EQ(Window->CBShowCommandsWithShortCut->Caption(), "Show commands that may have a shortcut");
  struct Case {
    bool Filtered;
    std::vector<String> Rows;
  } cases[] = {
      {false, {"btnOuvrir", "btnEnregistrer", "siRecents", "btnZoom"}},
      {true, {"btnOuvrir", "btnEnregistrer", "btnZoom"}},
      {false, {"btnOuvrir", "btnEnregistrer", "siRecents", "btnZoom"}},
  };
  int widestCaption = std::max({Width("Ouvrir"), Width("Enregistrer"), Width("Récents"_a), Width("Zoom")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Filtered);
    if (Window->CBShowCommandsWithShortCut->Checked() != c.Filtered) ClickControl(Window->CBShowCommandsWithShortCut);
    ASSERT_TRUE(WaitFor("the list refilled", [&] { return Window->LAllCommands->Count() == int(c.Rows.size()); }));
    EXPECT_EQ(Rows(Window->LAllCommands), c.Rows);
    int caption = c.Filtered ? std::max({Width("Ouvrir"), Width("Enregistrer"), Width("Zoom")}) : widestCaption;
    EXPECT_EQ(Extent(), Width("btnEnregistrer") + caption + Width(ShortCutToText(scCtrl | scShift | 'Z')) + 30);
  }
  ASSERT_TRUE(WaitFor("painted", [&] { return !GetUpdateRect(Window->LAllCommands->Handle(), nullptr, FALSE); }));
  RECT w;
  GetWindowRect(Window->Handle(), &w);
  SaveScreenArea(TRect(w.left, w.top, w.right, w.bottom), "customizing-design-all-commands");
}

// A command deleted on the commands page leaves the list; a longer shortcut widens the extent.
TEST_F(DesignAllCommands, ListFollowsTheCommands) {
  Window->PageControl->SetActivePage(Window->TabSheet2);
  SelectCategory(1);
  SelectCommand(Recent);
  Window->LCommands->SetFocus();
  PressKey(VK_DELETE);
  ASSERT_TRUE(WaitFor("deleted", [&] { return Manager->GetItemCount() == 3; }));
  Recent = nullptr;
  EXPECT_EQ(Rows(Window->LAllCommands), (std::vector<String>{"btnOuvrir", "btnEnregistrer", "btnZoom"}));
  int before = Extent();
  Save->SetShortCut(scCtrl | scShift | scAlt | VK_F12);
  UpdateCustomizingFormCommands();
  EXPECT_EQ(Extent() - before,
            Width(ShortCutToText(scCtrl | scShift | scAlt | VK_F12)) - Width(ShortCutToText(scCtrl | scShift | 'Z')));
}

// A command without a category is neither listed, with or without the filter, nor measured for
// the columns.
TEST_F(DesignAllCommands, CommandsWithoutACategoryLeftOut) {
  auto* loose = new TkwBarButton(Form.get());
  loose->SetName("btnSansCategorieDuTout");
  loose->SetCaption("Une commande sans catégorie au titre très long"_a);
  loose->SetShortCut(scCtrl | scShift | scAlt | VK_F12);
  ASSERT_EQ(loose->BarManager(), Manager);
  ASSERT_EQ(loose->Category(), -1);
  int widestCaption = std::max({Width("Ouvrir"), Width("Enregistrer"), Width("Récents"_a), Width("Zoom")});
  struct Case {
    bool Filtered;
    std::vector<String> Rows;
  } cases[] = {
      {true, {"btnOuvrir", "btnEnregistrer", "btnZoom"}},
      {false, {"btnOuvrir", "btnEnregistrer", "siRecents", "btnZoom"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Filtered);
    ClickControl(Window->CBShowCommandsWithShortCut);
    ASSERT_TRUE(WaitFor("the list refilled", [&] {
      return Window->CBShowCommandsWithShortCut->Checked() == c.Filtered && Window->LAllCommands->Count() == int(c.Rows.size());
    }));
    EXPECT_EQ(Rows(Window->LAllCommands), c.Rows);
    int caption = c.Filtered ? std::max({Width("Ouvrir"), Width("Enregistrer"), Width("Zoom")}) : widestCaption;
    EXPECT_EQ(Extent(), Width("btnEnregistrer") + caption + Width(ShortCutToText(scCtrl | scShift | 'Z')) + 30);
  }
}

// Captions, shortcuts and names changed in code while the window is open resize the columns at once;
// a command freed leaves the lists.
TEST_F(DesignAllCommands, ColumnsFollowChangesMadeInCode) {
  String longCaption = "Zoom sur toute la sélection"_a;
  struct Case {
    const char* Name;
    std::function<void()> Change;
    int Extent;
  } cases[] = {
      {"a longer caption", [&] { Zoom->SetCaption(longCaption); },
       Width("btnEnregistrer") + Width(longCaption) + Width(ShortCutToText(scCtrl | scShift | 'Z')) + 30},
      {"a shorter shortcut", [&] { Zoom->SetShortCut(scCtrl | 'Z'); },
       Width("btnEnregistrer") + Width(longCaption) +
           std::max(Width(ShortCutToText(scCtrl | 'O')), Width(ShortCutToText(scCtrl | 'Z'))) + 30},
      {"a longer shortcut", [&] { Save->SetShortCut(scCtrl | scShift | scAlt | VK_F12); },
       Width("btnEnregistrer") + Width(longCaption) + Width(ShortCutToText(scCtrl | scShift | scAlt | VK_F12)) + 30},
      {"a longer name", [&] { Save->SetName("btnEnregistrerLaFiche"); },
       Width("btnEnregistrerLaFiche") + Width(longCaption) + Width(ShortCutToText(scCtrl | scShift | scAlt | VK_F12)) +
           30},
  };
  SelectCategory(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Change();
    EXPECT_EQ(Extent(), c.Extent);
  }
  EXPECT_EQ(Rows(Window->LAllCommands),
            (std::vector<String>{"btnOuvrir", "btnEnregistrerLaFiche", "siRecents", "btnZoom"}));
  // A command freed in code leaves both lists, and the columns narrow to what is left.
  delete Save;
  Save = nullptr;
  EXPECT_EQ(Rows(Window->LAllCommands), (std::vector<String>{"btnOuvrir", "siRecents", "btnZoom"}));
  EXPECT_EQ(Rows(Window->LCommands), (std::vector<String>{"&Ouvrir", "Récents"_a}));
  EXPECT_EQ(Extent(), std::max({Width("btnOuvrir"), Width("siRecents"), Width("btnZoom")}) + Width(longCaption) +
                          std::max(Width(ShortCutToText(scCtrl | 'O')), Width(ShortCutToText(scCtrl | 'Z'))) + 30);
  Open->SetCaption("Ouvrir un fichier");
  EXPECT_TRUE(::Painted(Window));
}

}  // namespace
