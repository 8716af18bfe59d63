// Tests of the group-items dialog on real windows: its rows, the rows chosen with the mouse and
// the keyboard coming back on OK, Cancel, and how the rows are painted.
#include <gtest/gtest.h>

#include "ItemsTestSupport.h"
#include "kwBarAddGroupItems.h"
#include "kwBarGroups.h"

namespace {

class GroupItemsDialog : public BarItemsTest {
 protected:
  void SetUp() override {
    BarItemsTest::SetUp();
    Manager->Categories()->Add("Fichier");
    Manager->Categories()->Add("Vide");
    Manager->Categories()->Add("Édition"_a);
    Open = Item("Ouvrir", "btnOuvrir", 1);
    Save = Item("Enregistrer", "btnEnregistrer", 1);
    Copy = Item("Copier", "btnCopier", 3);
    Default = Item("Aide", "btnAide", 0);
    Target = Group("grpCible");
    Other = Group("grpAutre");
    Target->Add(Save);
    ShowForm();
  }
  TkwBarButton* Item(const String& Caption, const String& Name, int Category) {
    auto* item = AddItem<TkwBarButton>(Caption);
    item->SetName(Name);
    item->SetCategory(Category);
    return item;
  }
  TkwBarGroup* Group(const String& Name) {
    auto* group = new TkwBarGroup(Form.get());
    group->SetName(Name);
    group->SetBarManager(Manager);
    return group;
  }
  // Runs Work on the open dialog, once it shows and is painted.
  void OnDialog(std::function<void(TfrmAddGroupItems*)> Work) {
    Later([=] {
      ASSERT_TRUE(WaitFor("the group-items dialog", [] {
        return TfrmAddGroupItems::Active && TfrmAddGroupItems::Active->Visible() &&
               GetForegroundWindow() == TfrmAddGroupItems::Active->Handle() &&
               !GetUpdateRect(TfrmAddGroupItems::Active->lbGroupItems->Handle(), nullptr, FALSE);
      }));
      // A failed assertion or an exception in Work must not leave the modal dialog open.
      TfrmAddGroupItems* dialog = TfrmAddGroupItems::Active;
      try {
        Work(dialog);
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
      if (TfrmAddGroupItems::Active == dialog && dialog->ModalResult() == mrNone) dialog->SetModalResult(mrCancel);
    });
  }
  TPoint RowCentre(TListBox* List, int Row) {
    TRect r = List->ItemRect(Row);
    return OnScreen(List, r.Left + 20, (r.Top + r.Bottom) / 2);
  }
  TkwBarButton *Open = nullptr, *Save = nullptr, *Copy = nullptr, *Default = nullptr;
  TkwBarGroup *Target = nullptr, *Other = nullptr;
};

struct Row {
  String Text;
  TObject* Object;
};

// The rows: the other groups under their header, then each category with items under its own
// (the empty category has none); the item rows carry the items, the headers nothing.
TEST_F(GroupItemsDialog, RowsListGroupsThenCategoriesWithItems) {
  std::vector<Row> rows;
  String caption;
  int rowHeight = 0, expectedHeight = 0;
  bool erased = true;
  OnDialog([&](TfrmAddGroupItems* dialog) {
    caption = dialog->Caption();
    TListBox* list = dialog->lbGroupItems;
    for (int i = 0; i < list->Count(); ++i) rows.push_back({list->Items()->Get(i), list->Items()->Objects(i)});
    rowHeight = list->ItemHeight();
    expectedHeight = dialog->Canvas()->TextHeight("Qq") + 2;  // the list has the dialog's font
    erased = SendMessageA(list->Handle(), WM_ERASEBKGND, 0, 0) == 1;
    SaveScreenshot(dialog->Handle(), "group-items-dialog");
    ClickControl(dialog->btnCancel);
  });
  std::vector<TComponent*> result;
  EXPECT_FALSE(ShowAddGroupItemsDialog(Target, result));
  EXPECT_EQ(caption, "Add Group Items");
  const Row expected[] = {
      {"~< Groups >", nullptr}, {"grpAutre", Other},
      {"~Default", nullptr},    {"Aide", Default},
      {"~Fichier", nullptr},    {"Ouvrir", Open},   {"Enregistrer", Save},
      {"~Édition"_a, nullptr},  {"Copier", Copy},
  };
  ASSERT_EQ(rows.size(), std::size(expected));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].Text, expected[i].Text);
    EXPECT_EQ(rows[i].Object, expected[i].Object);
  }
  EXPECT_EQ(rowHeight, expectedHeight);
  EXPECT_TRUE(erased) << "WM_ERASEBKGND answered 1";
  EXPECT_TRUE(result.empty());
}

// With one group only (the target), no group header.
TEST_F(GroupItemsDialog, NoGroupRowsWhenTheTargetIsTheOnlyGroup) {
  delete Other;
  Other = nullptr;
  String first;
  OnDialog([&](TfrmAddGroupItems* dialog) {
    first = dialog->lbGroupItems->Items()->Get(0);
    Press(VK_ESCAPE);
  });
  std::vector<TComponent*> result;
  EXPECT_FALSE(ShowAddGroupItemsDialog(Target, result));
  EXPECT_EQ(first, "~Default");
  EXPECT_TRUE(result.empty());
}

// A row clicked and the next one added with Shift+Down (a synthesized mouse move would drop a
// held Ctrl or Shift under Wine) come back on OK, in list order; a header among the selected
// rows contributes nullptr, which the group ignores.
TEST_F(GroupItemsDialog, OkAppendsTheSelectedRows) {
  OnDialog([&](TfrmAddGroupItems* dialog) {
    TListBox* list = dialog->lbGroupItems;
    ClickAt(RowCentre(list, 4));  // "~Fichier"
    ASSERT_TRUE(WaitFor("the header selected", [&] { return list->Selected(4); }));
    Press(VK_DOWN, true);
    ASSERT_TRUE(WaitFor("two rows selected", [&] { return list->SelCount() == 2 && list->Selected(5); }));
    SaveScreenshot(dialog->Handle(), "group-items-dialog-selected");
    ClickControl(dialog->btnOk);
  });
  std::vector<TComponent*> result{Copy};
  ASSERT_TRUE(ShowAddGroupItemsDialog(Target, result));
  EXPECT_EQ(result, (std::vector<TComponent*>{Copy, nullptr, Open})) << "appended after what was there";
  EXPECT_EQ(TfrmAddGroupItems::Active, nullptr);
  for (TComponent* member : result) Target->Add(member);
  EXPECT_EQ(Target->Count(), 3);
  EXPECT_EQ(Target->IndexOf(Open), 2);
}

// Selected rows are dropped on Cancel.
TEST_F(GroupItemsDialog, CancelReturnsNothing) {
  OnDialog([&](TfrmAddGroupItems* dialog) {
    TListBox* list = dialog->lbGroupItems;
    ClickAt(RowCentre(list, 1));
    ASSERT_TRUE(WaitFor("a row selected", [&] { return list->Selected(1); }));
    ClickControl(dialog->btnCancel);
  });
  std::vector<TComponent*> result;
  EXPECT_FALSE(ShowAddGroupItemsDialog(Target, result));
  EXPECT_TRUE(result.empty());
}

// Painting: a header on button face, a member of the target drawn in button face on the window
// colour (nothing of the text colour), a selected row in the highlight colour, the area below
// the last row in button face, the split line of an item row in the window-text colour.
TEST_F(GroupItemsDialog, RowsArePaintedByKind) {
  struct Probe {
    const char* What;
    int Row;  // -1: below the last row
    int X;    // from the left of the row; -1: the middle
    COLORREF Expected;
  };
  std::vector<std::pair<const char*, std::pair<COLORREF, COLORREF>>> seen;
  OnDialog([&](TfrmAddGroupItems* dialog) {
    TListBox* list = dialog->lbGroupItems;
    list->SetSelected(5, true);
    ASSERT_TRUE(WaitFor("the list repainted", [&] { return !GetUpdateRect(list->Handle(), nullptr, FALSE); }));
    PumpPending();
    const Probe probes[] = {
        {"header", 4, list->ClientWidth() - 3, GetSysColor(COLOR_BTNFACE)},
        {"member of the target", 6, list->ClientWidth() / 4 * 3, GetSysColor(COLOR_WINDOW)},
        {"selected row", 5, list->ClientWidth() - 3, GetSysColor(COLOR_HIGHLIGHT)},
        {"split line", 8, -1, GetSysColor(COLOR_WINDOWTEXT)},
        {"below the last row", -1, 5, GetSysColor(COLOR_BTNFACE)},
    };
    for (const Probe& probe : probes) {
      TRect r = probe.Row >= 0 ? list->ItemRect(probe.Row) : list->ItemRect(list->Count() - 1);
      int y = probe.Row >= 0 ? (r.Top + r.Bottom) / 2 : r.Bottom + 4;
      int x = probe.X >= 0 ? probe.X : (r.Left + r.Right) / 2;
      seen.push_back({probe.What, {PixelOf(list, x, y), probe.Expected}});
    }
    // A member row has no pixel in the window-text colour: its text is drawn in button face.
    TRect member = list->ItemRect(6);
    bool textColour = false, faceText = false;
    for (int x = member.Left; x < (member.Left + member.Right) / 2 - 1; ++x)
      for (int y = member.Top; y < member.Bottom; ++y) {
        COLORREF c = PixelOf(list, x, y);
        textColour |= c == GetSysColor(COLOR_WINDOWTEXT);
        faceText |= c == GetSysColor(COLOR_BTNFACE);
      }
    EXPECT_FALSE(textColour);
    EXPECT_TRUE(faceText);
    ClickControl(dialog->btnCancel);
  });
  std::vector<TComponent*> result;
  EXPECT_FALSE(ShowAddGroupItemsDialog(Target, result));
  for (auto& [what, colours] : seen) EXPECT_EQ(colours.first, colours.second) << what;
}

}  // namespace
