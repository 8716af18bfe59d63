// Tests of a side-bar button's action: the action's Checked becomes the button's Down and its
// ImageIndex the button's, with the control's own properties; a button read from its form keeps
// the Down and ImageIndex it was given; the link goes with the action.
#include <gtest/gtest.h>

#include <memory>

#include "ActnList.h"
#include "Filer.h"
#include "Forms.h"
#include "OxLookOut.h"
#include "UiTestSupport.h"

namespace {

class LookOutButtonActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Action = new TAction(Form.get());
    Action->SetCaption("Fiche");
    Action->SetHint("La fiche de la zone");
    Action->SetChecked(true);
    Action->SetImageIndex(4);
    Button = new TOxExpressButton(Form.get());
  }
  TFormPtr<TForm> Form{CreateForm<TForm>(nullptr)};
  TAction* Action = nullptr;
  TOxExpressButton* Button = nullptr;
};

TEST_F(LookOutButtonActionTest, TheButtonTakesTheActionsCheckedImageIndexAndCaption) {
  Button->SetAction(Action);
  ASSERT_NE(Button->LookOutActionLink(), nullptr);
  EXPECT_EQ(Button->Action(), Action);
  EXPECT_TRUE(Button->Down());
  EXPECT_EQ(Button->ImageIndex(), 4);
  EXPECT_EQ(Button->Caption(), "Fiche");
  EXPECT_EQ(Button->Hint, "La fiche de la zone");

  // Later changes of the action reach the button.
  Action->SetChecked(false);
  EXPECT_FALSE(Button->Down());
  Action->SetImageIndex(7);
  EXPECT_EQ(Button->ImageIndex(), 7);
  Action->SetEnabled(false);
  EXPECT_FALSE(Button->Enabled());
}

TEST_F(LookOutButtonActionTest, CheckedIsLinkedWhileItEqualsDown) {
  Button->SetAction(Action);
  TOxLookOutButtonActionLink* Link = Button->LookOutActionLink();
  EXPECT_TRUE(Link->IsCheckedLinked());
  Button->SetDown(false);
  EXPECT_FALSE(Link->IsCheckedLinked());
  Link->SetChecked(true);  // an unlinked client is left alone
  EXPECT_FALSE(Button->Down());
  Button->SetDown(true);
  Link->SetChecked(false);
  EXPECT_FALSE(Button->Down());
}

// A button read from its form with an action fills only its defaults from it: Down while the
// button is up, ImageIndex while it is -1; the caption it was given stays. The actions come after
// the buttons in the description, so that they can only be linked once every value of the buttons
// has been read: what the buttons keep is the rule's doing, not the reading order's.
TEST_F(LookOutButtonActionTest, AButtonReadFromItsFormKeepsWhatItWasGiven) {
  RegisterOxLookOut();
  RegisterActionClasses();
  const char* Text =
      "object FicheForm: TForm\n"
      "  object Own: TOxExpressButton\n"
      "    Action = ActListe\n"
      "    Caption = 'Liste'\n"
      "    Down = True\n"
      "    ImageIndex = 2\n"
      "  end\n"
      "  object Plain: TOxExpressButton\n"
      "    Action = ActFiche\n"
      "  end\n"
      "  object Actions: TActionList\n"
      "    object ActFiche: TAction\n"
      "      Caption = 'Fiche'\n"
      "      Checked = True\n"
      "      ImageIndex = 5\n"
      "    end\n"
      "    object ActListe: TAction\n"
      "      Caption = 'Toutes'\n"
      "      ImageIndex = 6\n"
      "    end\n"
      "  end\n"
      "end\n";
  TFormPtr<TForm> Read(CreateForm<TForm>(nullptr));
  ReadComponentFromText(Read.get(), Text, "fiche");
  auto* Own = dynamic_cast<TOxExpressButton*>(Read->FindComponent("Own"));
  auto* Plain = dynamic_cast<TOxExpressButton*>(Read->FindComponent("Plain"));
  ASSERT_TRUE(Own && Plain);
  ASSERT_EQ(Own->Action(), Read->FindComponent("ActListe"));
  // Down although its action is not checked, its own picture and caption.
  EXPECT_TRUE(Own->Down());
  EXPECT_EQ(Own->ImageIndex(), 2);
  EXPECT_EQ(Own->Caption(), "Liste");
  EXPECT_TRUE(Plain->Down());
  EXPECT_EQ(Plain->ImageIndex(), 5);
  EXPECT_EQ(Plain->Caption(), "Fiche");
  // Linked, later changes of the action reach the button all the same.
  static_cast<TAction*>(Read->FindComponent("ActListe"))->SetImageIndex(7);
  EXPECT_EQ(Own->ImageIndex(), 7);
  EXPECT_NE(WriteComponentToText(Read.get()).find("Action = ActFiche"), String::npos);
}

TEST_F(LookOutButtonActionTest, TheLinkGoesWithTheAction) {
  Button->SetAction(Action);
  delete Action;
  EXPECT_EQ(Button->Action(), nullptr);
  EXPECT_EQ(Button->LookOutActionLink(), nullptr);
  EXPECT_TRUE(Button->Down());  // what the action gave stays
  EXPECT_EQ(Button->ImageIndex(), 4);
}

}  // namespace
