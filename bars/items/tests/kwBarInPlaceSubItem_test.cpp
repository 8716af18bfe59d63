// Tests of the in-place sub-item: its links shown below its entry in the same menu while
// expanded (by a click or by Right and Left), the entry kept selected, the events once per
// toggle, the separator kept after the block, an entry of the block clicked, and the item on a
// tool bar opening an ordinary sub-menu.
#include "ItemsTestSupport.h"
#include "kwBarInPlaceSubItem.h"
#include "kwBarUtils.h"

namespace {

// Fixture with a main menu whose one sub-item, File, holds three links: a button, the in-place
// item and another button. The in-place item has two links of its own. Tests read the open menu
// through the helpers below, which look it up afresh on each call.
class InPlaceSubItems : public BarItemsTest {
 protected:
  void SetUp() override {
    BarItemsTest::SetUp();
    Menu = AddBar("Menu", true);
    File = AddItem<TkwBarSubItem>("&Fichier");
    Link(Menu, File);
    Link(File->ItemLinks(), AddItem<TkwBarButton>("&Ouvrir"));
    InPlace = AddItem<TkwBarInPlaceSubItem>("&Derniers");
    // Both handlers append to Events, so one list shows how often each event ran and in which
    // order.
    InPlace->OnAfterExpand = TkwInPlaceSubItemEvent(this, &InPlaceSubItems::AfterExpand);
    InPlace->OnBeforeCollapse = TkwInPlaceSubItemEvent(this, &InPlaceSubItems::BeforeCollapse);
    Marsh = AddItem<TkwBarButton>("Marais");
    Marsh->OnClick = Counting();
    Link(InPlace->ItemLinks(), Marsh);
    Link(InPlace->ItemLinks(), AddItem<TkwBarButton>("Tourbière"_a));
    // Linked between the two buttons, so the block has an entry after it: &Quitter, at index 2 of
    // the designed links.
    Link(File->ItemLinks(), InPlace);
    Link(File->ItemLinks(), AddItem<TkwBarButton>("&Quitter"));
    Menu->SetVisible(true);
    ShowForm();
    // A fatal failure here keeps the test body from running on a form that never came up.
    ASSERT_TRUE(Painted());
  }
  void AfterExpand(TkwBarInPlaceSubItem*, TkwBarItemLink* Link) { Events.push_back("expand " + Link->Item()->Caption()); }
  void BeforeCollapse(TkwBarInPlaceSubItem*, TkwBarItemLink* Link) {
    Events.push_back("collapse " + Link->Item()->Caption());
  }
  // The captions of the menu's entries, in order.
  std::vector<String> Entries() const {
    // Reads the shown items, not the designed links: with the menu open and the item expanded it
    // gives five captions, while Count() stays 3.
    std::vector<String> captions;
    TkwBarItemLinks* links = File->ItemLinks();
    for (int i = 0; i < links->GetShownItemCount(); ++i) captions.push_back(links->GetShownItem(i)->Item()->Caption());
    return captions;
  }
  // Entries of the block are found only while they are shown in File's menu, otherwise the result
  // is null. Callers pass it straight to CentreOf, so the menu must be open, and expanded when
  // Marsh is wanted.
  TkwBarItemLink* EntryOf(TkwBarItem* Item) const {
    TkwBarItemLinks* links = File->ItemLinks();
    for (int i = 0; i < links->GetShownItemCount(); ++i)
      if (links->GetShownItem(i)->Item() == Item) return links->GetShownItem(i);
    return nullptr;
  }
  // Null both when the menu is closed and when no entry is selected, so it can be polled at any
  // time.
  TkwBarItem* SelectedItem() const {
    TkwBarSubMenuControl* menu = MenuOf(File);
    TkwBarItemControl* selected = menu ? menu->SelectedControl() : nullptr;
    return selected ? selected->GetItem() : nullptr;
  }
  // Painted means visible with no update region pending. The menu is looked up on each poll, so
  // one that is not open yet counts as not painted instead of being dereferenced.
  [[nodiscard]] testing::AssertionResult MenuPainted() {
    return WaitFor("the menu painted", [&] {
      TkwBarSubMenuControl* menu = MenuOf(File);
      return menu && IsWindowVisible(menu->Handle()) && !GetUpdateRect(menu->Handle(), nullptr, FALSE);
    });
  }
  TkwBar* Menu = nullptr;
  TkwBarSubItem* File = nullptr;
  TkwBarInPlaceSubItem* InPlace = nullptr;
  TkwBarButton* Marsh = nullptr;
  std::vector<String> Events;
};

// The captions Entries() must give in either state. The two lists differ only by the block, which
// comes right after its own entry.
const std::vector<String> Collapsed{"&Ouvrir", "&Derniers", "&Quitter"};
const std::vector<String> Expanded{"&Ouvrir", "&Derniers", "Marais", "Tourbière"_a, "&Quitter"};

TEST_F(InPlaceSubItems, AClickShowsTheLinksBelowTheEntryInTheSameMenu) {
  InPlace->OnClick = Counting();
  ASSERT_TRUE(OpenMenu(Menu->ItemLinks()->Items(0), File));
  EXPECT_EQ(Entries(), Collapsed);
  TkwBarSubMenuControl* menu = MenuOf(File);
  // Kept to compare heights later: the same window must grow to hold the two added entries.
  RECT before;
  GetWindowRect(menu->Handle(), &before);
  ClickAt(CentreOf(EntryOf(InPlace)));
  // The state and the painting are waited for separately, as the item can already be expanded
  // while the menu is still to be redrawn.
  ASSERT_TRUE(WaitFor("expanded", [&] { return InPlace->Expanded(); }));
  ASSERT_TRUE(MenuPainted());
  EXPECT_EQ(MenuOf(File), menu) << "the same menu, no sub-menu";
  EXPECT_EQ(MenuOf(InPlace), nullptr);
  EXPECT_EQ(Entries(), Expanded);
  EXPECT_EQ(SelectedItem(), InPlace) << "the entry stays selected";
  EXPECT_EQ(Events, (std::vector<String>{"expand &Derniers"}));
  EXPECT_EQ(Clicks[InPlace], 1) << "the item's own click runs once per toggle";
  RECT after;
  GetWindowRect(menu->Handle(), &after);
  EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
  SaveScreenArea(TRect(after.left, after.top, after.right, after.bottom), "in-place-sub-item");

  // The entry is looked up again rather than reusing a link or point from before the menu was laid
  // out anew.
  ClickAt(CentreOf(EntryOf(InPlace)));
  ASSERT_TRUE(WaitFor("collapsed", [&] { return !InPlace->Expanded(); }));
  ASSERT_TRUE(MenuPainted());
  EXPECT_EQ(Entries(), Collapsed);
  EXPECT_EQ(SelectedItem(), InPlace);
  EXPECT_EQ(Events, (std::vector<String>{"expand &Derniers", "collapse &Derniers"}));
  // The count runs on over both toggles: one click to expand, one to collapse.
  EXPECT_EQ(Clicks[InPlace], 2);
}

TEST_F(InPlaceSubItems, RightExpandsAndLeftCollapses) {
  ASSERT_TRUE(OpenMenu(Menu->ItemLinks()->Items(0), File));
  // The first Down selects &Ouvrir, the second &Derniers.
  Press(VK_DOWN);
  Press(VK_DOWN);
  ASSERT_TRUE(WaitFor("the entry selected", [&] { return SelectedItem() == InPlace; }));
  Press(VK_RIGHT);
  ASSERT_TRUE(WaitFor("expanded", [&] { return InPlace->Expanded(); }));
  EXPECT_EQ(Entries(), Expanded);
  EXPECT_EQ(SelectedItem(), InPlace);
  // Works on the in-place entry because expanding left it selected. Left must only take the block
  // away here, hence the check that the menu is still open.
  Press(VK_LEFT);
  ASSERT_TRUE(WaitFor("collapsed", [&] { return !InPlace->Expanded(); }));
  EXPECT_EQ(Entries(), Collapsed);
  ASSERT_NE(MenuOf(File), nullptr) << "the menu stays open";
  EXPECT_EQ(SelectedItem(), InPlace);
}

TEST_F(InPlaceSubItems, AnEntryOfTheBlockIsClickedOnce) {
  // Expanded before any menu exists, so the block has to be put in when the menu opens.
  InPlace->SetExpanded(true);
  ASSERT_TRUE(OpenMenu(Menu->ItemLinks()->Items(0), File));
  EXPECT_EQ(Entries(), Expanded) << "an item expanded before shows its block at once";
  ClickAt(CentreOf(EntryOf(Marsh)));
  ASSERT_TRUE(WaitFor("the menu closed", [&] { return !MenuOf(File); }));
  EXPECT_EQ(Clicks[Marsh], 1);
  // Still &Ouvrir, &Derniers and &Quitter: the two block entries were only shown in the menu,
  // never added to File's own links.
  EXPECT_EQ(File->ItemLinks()->Count(), 3) << "the block leaves the designed links";
}

TEST_F(InPlaceSubItems, TheEntryAfterTheBlockKeepsASeparatorWhileExpanded) {
  InPlace->KeepBeginGroupWhileExpanded = true;
  // Taken from the designed links, where its index is 2 in both states. Among the shown entries it
  // moves from 2 to 4 when the block opens.
  TkwBarItemLink* quit = File->ItemLinks()->Items(2);
  ASSERT_TRUE(OpenMenu(Menu->ItemLinks()->Items(0), File));
  EXPECT_FALSE(quit->BeginGroup());
  InPlace->SetExpanded(true);
  ASSERT_TRUE(MenuPainted());
  EXPECT_EQ(Entries(), Expanded);
  // The separator was not designed on this link. It comes with the expansion and has to go again
  // on collapse, as checked below.
  EXPECT_TRUE(quit->BeginGroup());
  InPlace->SetExpanded(false);
  ASSERT_TRUE(MenuPainted());
  EXPECT_EQ(Entries(), Collapsed);
  EXPECT_FALSE(quit->BeginGroup());
  // With the menu closed there is no block: the entry right after the item is the one.
  Press(VK_ESCAPE);
  ASSERT_TRUE(WaitFor("the menu closed", [&] { return !MenuOf(File); }));
  // No wait is needed before the check: with no menu to repaint, the link's BeginGroup must follow
  // the call directly.
  InPlace->SetExpanded(true);
  EXPECT_TRUE(quit->BeginGroup());
  InPlace->SetExpanded(false);
  EXPECT_FALSE(quit->BeginGroup());
}

// Built on the plain fixture because the item has to sit directly on a tool bar, not in a menu.
TEST_F(BarItemsTest, OnAToolBarTheInPlaceSubItemOpensASubMenu) {
  TkwBar* bar = AddBar("Outils", false);
  auto* inPlace = AddItem<TkwBarInPlaceSubItem>("Derniers");
  Link(inPlace->ItemLinks(), AddItem<TkwBarButton>("Marais"));
  Link(inPlace->ItemLinks(), AddItem<TkwBarButton>("Tourbière"_a));
  Link(bar, inPlace);
  bar->SetVisible(true);
  ShowForm();
  ASSERT_TRUE(Painted());
  ASSERT_TRUE(OpenMenu(bar->ItemLinks()->Items(0), inPlace));
  EXPECT_EQ(MenuOf(inPlace)->ItemLinks()->GetShownItemCount(), 2);
  // The links show in a menu of the item's own, so opening it must not count as expanding.
  EXPECT_FALSE(inPlace->Expanded());
}

// A container item freed with its form while its menu is open: the menu, freed with the item's
// links, must not call the half-freed container back.
TEST_F(BarItemsTest, AContainerGoesWithItsFormWhileItsMenuIsOpen) {
  TkwBar* bar = AddBar("Outils", false);
  auto* container = AddItem<TkwBarContainerItem>("Derniers");
  Link(container->ItemLinks(), AddItem<TkwBarButton>("Marais"));
  Link(bar, container);
  bar->SetVisible(true);
  ShowForm();
  ASSERT_TRUE(Painted());
  ASSERT_TRUE(OpenMenu(bar->ItemLinks()->Items(0), container));
  // Fetched while the menu is still open, since the container it is looked up by goes with the
  // form.
  TkwBarSubMenuControl* menu = MenuOf(container);
  // From here on bar, container and menu may no longer be dereferenced; menu serves only as an
  // address to ask about.
  Form.reset();
  EXPECT_FALSE(IsLiveBarControl(menu));
}
}  // namespace
