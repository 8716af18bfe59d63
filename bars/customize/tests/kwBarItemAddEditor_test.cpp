// Tests of the new-item dialog on real windows: its class and category lists, the proposed name,
// the item made on OK, and a name that cannot be taken keeping the dialog open.
#include <gtest/gtest.h>

#include "ItemsTestSupport.h"
#include "kwBarItemAddEditor.h"
#include "kwBarUtils.h"

namespace {

class NewItemDialog : public BarItemsTest {
 protected:
  void SetUp() override {
    BarItemsTest::SetUp();
    Manager->Categories()->Add("Fichier");
    Manager->Categories()->Add("Édition"_a);
    Existing = AddItem<TkwBarButton>("Ouvrir");
    Existing->SetName("Ouvrir");
    ShowForm();
  }
  // Runs Work on the open dialog, once it shows.
  void OnDialog(std::function<void(TkwBarItemAddEditor*)> Work) {
    Later([=] {
      ASSERT_TRUE(WaitFor("the new-item dialog", [] {
        return TkwBarItemAddEditor::Active && TkwBarItemAddEditor::Active->Visible() &&
               GetForegroundWindow() == TkwBarItemAddEditor::Active->Handle();
      }));
      Work(TkwBarItemAddEditor::Active);
    });
  }
  TkwBarButton* Existing = nullptr;
};

// The lists, the proposed name and the preselected category; a class chosen by key proposes its
// own name; OK makes an item of that class, owned by the form, with name, caption and category.
TEST_F(NewItemDialog, OkMakesAnItemOfTheChosenClass) {
  ASSERT_GT(GetListedItemClassCount(), 1);
  std::vector<String> classes, categories, proposed;
  String caption;
  int category = -1;
  TClass chosen = GetListedItemClass(1);
  String firstName = MakeUniqueItemName(Manager, GetListedItemClass(0));
  String chosenName = MakeUniqueItemName(Manager, chosen);
  OnDialog([&](TkwBarItemAddEditor* dialog) {
    caption = dialog->Caption();
    for (int i = 0; i < dialog->ComboBox1->Items()->Count(); ++i) classes.push_back(dialog->ComboBox1->Items()->Get(i));
    for (int i = 0; i < dialog->ComboBox2->Items()->Count(); ++i) categories.push_back(dialog->ComboBox2->Items()->Get(i));
    category = dialog->ComboBox2->ItemIndex();
    EXPECT_EQ(dialog->ComboBox1->ItemIndex(), 0);
    EXPECT_EQ(GetFocus(), dialog->Edit1->Handle());
    proposed.push_back(dialog->Edit1->Text());
    SaveScreenshot(dialog->Handle(), "new-item-dialog");
    // The second class, reached by a key in the class list.
    ASSERT_TRUE(GiveFocus(dialog->ComboBox1));
    Press(VK_DOWN);
    EXPECT_TRUE(WaitFor("the second class chosen", [&] { return dialog->ComboBox1->ItemIndex() == 1; }));
    proposed.push_back(dialog->Edit1->Text());
    ASSERT_TRUE(GiveFocus(dialog->Edit2));
    TypeText("Enregistrer");
    ASSERT_TRUE(WaitFor("the caption typed", [&] { return dialog->Edit2->Text() == "Enregistrer"; }));
    ClickControl(dialog->BOk);
  });
  int before = Manager->GetItemCount();
  TkwBarItem* item = ShowAddItemDialog(Manager, 2);
  EXPECT_EQ(caption, "Add New Palisar Item");
  ASSERT_EQ(classes.size(), std::size_t(GetListedItemClassCount()));
  for (int i = 0; i < GetListedItemClassCount(); ++i) EXPECT_EQ(classes[std::size_t(i)], GetListedItemClass(i)->Name);
  EXPECT_EQ(categories, (std::vector<String>{"Default", "Fichier", "Édition"_a}));
  EXPECT_EQ(category, 2);
  ASSERT_EQ(proposed.size(), 2u);
  EXPECT_EQ(proposed[0], firstName);
  EXPECT_EQ(proposed[1], chosenName);

  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->ClassType(), chosen);
  EXPECT_EQ(item->Name(), chosenName);
  EXPECT_EQ(item->Caption(), "Enregistrer");
  EXPECT_EQ(item->Category(), 2);
  EXPECT_EQ(item->Owner(), Form.get());
  EXPECT_EQ(Manager->GetItemCount(), before + 1);
  EXPECT_EQ(TkwBarItemAddEditor::Active, nullptr);
}

// A category index out of range selects row 0; Cancel makes nothing.
TEST_F(NewItemDialog, CancelMakesNothing) {
  int category = -1;
  OnDialog([&](TkwBarItemAddEditor* dialog) {
    category = dialog->ComboBox2->ItemIndex();
    ClickControl(dialog->BCancel);
  });
  int before = Manager->GetItemCount();
  EXPECT_EQ(ShowAddItemDialog(Manager, 7), nullptr);
  EXPECT_EQ(category, 0);
  EXPECT_EQ(Manager->GetItemCount(), before);
}

// A name that is no identifier, or that another component of the form has, leaves the dialog
// open with no message, a free name proposed again and no item made.
TEST_F(NewItemDialog, ANameThatCannotBeTakenKeepsTheDialogOpen) {
  const char* names[] = {"2 boutons", "Ouvrir"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    TModalScript script;
    bool stayed = false;
    String proposedAgain;
    int itemsWhileOpen = -1;
    OnDialog([&](TkwBarItemAddEditor* dialog) {
      ASSERT_TRUE(GiveFocus(dialog->Edit1));
      dialog->Edit1->SetText("");
      TypeText(name);
      ASSERT_TRUE(WaitFor("the name typed", [&] { return dialog->Edit1->Text() == name; }));
      Press(VK_RETURN);
      ASSERT_TRUE(WaitFor("a name proposed again", [&] { return dialog->Edit1->Text() != name; }));
      PumpPending();
      stayed = TkwBarItemAddEditor::Active == dialog && dialog->Visible();
      proposedAgain = dialog->Edit1->Text();
      itemsWhileOpen = Manager->GetItemCount();
      ClickControl(dialog->BCancel);
    });
    int before = Manager->GetItemCount();
    EXPECT_EQ(ShowAddItemDialog(Manager, 0), nullptr);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(proposedAgain, MakeUniqueItemName(Manager, GetListedItemClass(0)));
    EXPECT_EQ(itemsWhileOpen, before) << "the failed item is freed";
    EXPECT_TRUE(script.Asked.empty()) << "no message";
  }
  EXPECT_EQ(Existing->Name(), "Ouvrir");
}

}  // namespace
