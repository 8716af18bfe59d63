// Tests of the bar manager on a form: its main-menu bar, items and links shown in order,
// accelerators, links removed while shown, style resolution, metrics and form descriptions.
#include "BarTestSupport.h"
#include "Filer.h"
#include "ScopeGuard.h"
#include "kwBarPainter.h"
#include "kwBarUtils.h"

namespace {

// Exercises a bar manager on real forms, from its bars and links down to its form description. The
// first fixture puts five linked buttons on a main-menu bar and shows the form, so its tests start
// from live windows and controls, change a link, an item or the bar, and check that captions,
// controls and counts follow. The later tests build their own managers, or take the bare one of
// the base fixture, for ownership, fonts, docking, design and reading. Objects belong to the form:
// freeing it takes its manager along, so a test that replaces Form must also renew or clear
// Manager.
class MainMenuBar : public BarFormTest {
 protected:
  // The base set-up comes first because the bar and the buttons are added to what it makes. The
  // links are in place and the bar is visible before the form is shown, so each test begins with
  // shown links that already have controls.
  void SetUp() override {
    BarFormTest::SetUp();
    Bar = AddBar("MainMenu", true);
    // The order is relied on by index throughout: 0 is Fichier, 1 Edition, 2 Outils, 3 Gestion des
    // fiches and 4 the question mark, both in Items and among the shown links.
    for (const char* caption : {"&Fichier", "&Edition", "&Outils", "&Gestion des fiches", "?"})
      Items.push_back(AddButton(caption));
    for (TTestBarButton* item : Items) Link(Bar, item);
    Bar->SetVisible(true);
    ShowForm();
  }
  // Walks the shown links, not the whole collection, so a link that exists but is hidden is left
  // out. Captions keep their accelerator marks.
  std::vector<String> ShownCaptions() const {
    std::vector<String> captions;
    for (int i = 0; i < Bar->ItemLinks()->GetShownItemCount(); ++i)
      captions.push_back(Bar->ItemLinks()->GetShownItem(i)->GetCaption());
    return captions;
  }
  TkwBar* Bar = nullptr;
  std::vector<TTestBarButton*> Items;
};

TEST_F(MainMenuBar, IsDockedAtTheTopWithItsLinksShownInOrder) {
  // The ASSERT lines guard pointers used further down: a null window or site ends the test here
  // instead of crashing it.
  TTestBarWindow* window = WindowOf(Bar);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(window->Handle()));
  TkwDockSite* top = Manager->Bars()->EdgeDockSite(dsTop);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(window->DockSite(), top);
  EXPECT_EQ(window->Parent(), top);
  EXPECT_EQ(Manager->MainMenuBar(), Bar);
  EXPECT_TRUE(Bar->MultiLine());
  EXPECT_TRUE(Bar->WholeRow());
  EXPECT_EQ(ShownCaptions(), (std::vector<String>{"&Fichier", "&Edition", "&Outils", "&Gestion des fiches", "?"}));
  // Every shown link has its control, and the controls lie left to right.
  int right = 0;
  // Each link must start at or after the right edge of the one before; starting from 0, links may
  // touch or leave a gap but not overlap.
  for (int i = 0; i < Bar->ItemLinks()->GetShownItemCount(); ++i) {
    TkwBarItemLink* link = Bar->ItemLinks()->GetShownItem(i);
    ASSERT_NE(link->Control(), nullptr) << link->GetCaption();
    EXPECT_EQ(link->Control()->BarWindow(), window);
    EXPECT_GE(link->ItemRect.Left, right);
    right = link->ItemRect.Right;
  }
  RedrawNow(Form->Handle());
  SaveScreenshot(Form->Handle(), "main-menu-bar");
}

// The search begins at the link after the start, goes round past the end and looks at the start
// last. With no start it begins at the first link. For G from link 0 it passes 1 and 2 and stops
// at 3.
TEST_F(MainMenuBar, FindsAcceleratorsFromTheLinkAfterTheStartRoundToTheStart) {
  TkwBarItemLinks* links = Bar->ItemLinks();
  struct Case {
    WORD Key;
    int Shift;
    int After;     // index of the start link, -1 for none
    int Expected;  // index of the link found, -1 for none
  } cases[] = {
      {'F', 0, -1, 0},  {'E', 0, -1, 1}, {'O', 0, -1, 2},  {'G', 0, 0, 3},
      {'E', 2, -1, 1},   // Alt is ignored
      {'E', 1, -1, 1},   // an upper-case accelerator answers with or without Shift
      {'F', 0, 0, 0},    // the only match is the start: found again once round
      {'Z', 0, -1, -1},  // no match at all, from no start
      {'Z', 0, 2, -1},   // no match at all, from a start
      {'1', 0, -1, -1},
  };
  // An index of -1 becomes a null pointer on both sides: no start link for the search, and nothing
  // found for the result.
  for (const Case& c : cases) {
    TkwBarItemLink* after = c.After >= 0 ? links->GetShownItem(c.After) : nullptr;
    TkwBarItemLink* found = links->FindByAccelerator(c.Key, c.Shift, after);
    TkwBarItemLink* expected = c.Expected >= 0 ? links->GetShownItem(c.Expected) : nullptr;
    EXPECT_EQ(found, expected) << "key " << char(c.Key) << " shift " << c.Shift << " after " << c.After;
  }
}

// Adds a second link answering to F at index 5, behind the five of the fixture, so that the start
// link decides which of the two is found.
TEST_F(MainMenuBar, AcceleratorsSkipDisabledItemsAndWrapRound) {
  TTestBarButton* second = AddButton("&Fenêtre"_a);
  Link(Bar, second);
  TkwBarItemLinks* links = Bar->ItemLinks();
  TkwBarItemLink* fichier = links->GetShownItem(0);
  TkwBarItemLink* fenetre = links->GetShownItem(5);
  // From link 0 the next F is link 5; from link 5 the search runs past the end and comes back to
  // link 0.
  EXPECT_EQ(links->FindByAccelerator('F', 0, fichier), fenetre);
  EXPECT_EQ(links->FindByAccelerator('F', 0, fenetre), fichier);
  // With link 0 disabled, a search without start passes it and reaches 5. A search from 5 goes
  // round, passes 0 again and ends on its own start.
  Items[0]->SetEnabled(false);
  EXPECT_EQ(links->FindByAccelerator('F', 0, nullptr), fenetre);
  EXPECT_EQ(links->FindByAccelerator('F', 0, fenetre), fenetre);
}

// A sub-menu's links are searched among its visible links, whether a window shows them or not.
TEST_F(MainMenuBar, FindsAcceleratorsInASubMenuAndEndsWhenNoneMatches) {
  // The sub-menu is never opened here. Its links have no window, so the search has to work from
  // the visibility of the links alone.
  auto* fichier = new TTestSubItem(Form.get());
  fichier->SetCategory(0);
  TkwBarItemLinks* menu = fichier->ItemLinks();
  for (const char* caption : {"&Nouveau", "&Ouvrir...", "&1 Zones humides", "Cac&he", "&Quitter"})
    menu->Add()->SetItem(AddButton(caption));
  // Hides the link at index 3, whose key is H. Items() still counts hidden links, so the indexes
  // in the table below do not shift: Q from link 1 passes 2 and the hidden 3 and is found at 4.
  menu->Items(3)->SetVisible(false);
  struct Case {
    WORD Key;
    int Shift;
    int After;
    int Expected;
  } cases[] = {
      {'O', 0, -1, 1}, {'Q', 0, 1, 4}, {'N', 0, 4, 0},  // round past the end
      {'1', 0, -1, 2},                                   // a digit, without Shift
      {'1', 1, -1, -1},                                  // a digit with Shift is another key
      {'Z', 0, -1, -1}, {'Z', 0, 2, -1},                 // no match, from no start and from one
      {'O', 0, 1, 1},                                    // the only match is the start
  };
  for (const Case& c : cases) {
    TkwBarItemLink* after = c.After >= 0 ? menu->Items(c.After) : nullptr;
    TkwBarItemLink* expected = c.Expected >= 0 ? menu->Items(c.Expected) : nullptr;
    EXPECT_EQ(menu->FindByAccelerator(c.Key, c.Shift, after), expected)
        << "key " << char(c.Key) << " shift " << c.Shift << " after " << c.After;
  }
  // The hidden link is never found, even by its own key.
  EXPECT_EQ(menu->FindByAccelerator('H', 0, nullptr), nullptr);
}

TEST_F(MainMenuBar, AHiddenToolbarAnswersNoAccelerator) {
  // Hides the window while the bar keeps it. SetVisible(false) on the bar would free the window
  // instead, which is another case, tested further down.
  Bar->GetControl()->Hide();
  EXPECT_EQ(Bar->ItemLinks()->FindByAccelerator('F', 0, nullptr), nullptr);
}

TEST_F(MainMenuBar, ALinkRemovedWhileShownLeavesItsWindowAndItsItem) {
  TTestBarWindow* window = WindowOf(Bar);
  TkwBarItemLink* outils = Bar->ItemLinks()->GetShownItem(2);
  TkwBarItemControl* control = outils->Control();
  // The control is selected first so that the window and the manager both hold a pointer to it
  // when its link goes; the checks after the deletion need something to be cleared.
  window->SelectItemIfFree(control);
  ASSERT_EQ(window->SelectedControl(), control);
  ASSERT_EQ(Manager->SelectedItemControl(), control);
  int rebuilds = window->RebuildCount;
  // From here on outils and control point to freed objects and must not be used. Deleting the link
  // also has to take it off the bar and off its item.
  delete outils;
  EXPECT_EQ(ShownCaptions(), (std::vector<String>{"&Fichier", "&Edition", "&Gestion des fiches", "?"}));
  EXPECT_EQ(Items[2]->GetLinkCount(), 0);
  EXPECT_EQ(window->SelectedControl(), nullptr);
  EXPECT_EQ(Manager->SelectedItemControl(), nullptr);
  // Asks for at least one more rebuild, not for an exact number, while the next check wants the
  // same window kept rather than a new one made.
  EXPECT_GT(window->RebuildCount, rebuilds);
  EXPECT_EQ(WindowOf(Bar), window);
  for (int i = 0; i < Bar->ItemLinks()->GetShownItemCount(); ++i)
    EXPECT_NE(Bar->ItemLinks()->GetShownItem(i)->Control(), nullptr);
  // The item itself lives on and can be linked again.
  Link(Bar, Items[2]);
  // A new link is appended: Outils now comes last and does not return to its former place at index
  // 2.
  EXPECT_EQ(ShownCaptions().back(), "&Outils");
  RedrawNow(Form->Handle());
  SaveScreenshot(Form->Handle(), "main-menu-bar-link-moved");
}

TEST_F(MainMenuBar, AnItemFreedWhileShownTakesItsLinksAlong) {
  // The fixture's vector would keep a pointer to the freed button, so the entry is erased too.
  // Afterwards Items[1] is Outils.
  delete Items[1];
  Items.erase(Items.begin() + 1);
  EXPECT_EQ(ShownCaptions(), (std::vector<String>{"&Fichier", "&Outils", "&Gestion des fiches", "?"}));
  // Both counts fall from 5 to 4: the link leaves the bar's collection and the item leaves the
  // manager.
  EXPECT_EQ(Bar->ItemLinks()->Count(), 4);
  EXPECT_EQ(Manager->GetItemCount(), 4);
}

// A link has nothing to show without item: taking its item away frees it.
TEST_F(MainMenuBar, ALinkLosingItsItemGoes) {
  TkwBarItemLink* edition = Bar->ItemLinks()->GetShownItem(1);
  // This call frees the link. The pointer is afterwards compared with the remaining ones by
  // address and must not be dereferenced.
  edition->SetItem(nullptr);
  EXPECT_EQ(Bar->ItemLinks()->Count(), 4);
  for (int i = 0; i < Bar->ItemLinks()->Count(); ++i) EXPECT_NE(Bar->ItemLinks()->Items(i), edition) << i;
  EXPECT_EQ(Items[1]->GetLinkCount(), 0);
  EXPECT_EQ(ShownCaptions(), (std::vector<String>{"&Fichier", "&Outils", "&Gestion des fiches", "?"}));
}

TEST_F(MainMenuBar, HidingAnItemHidesItsLinkAndShowingItBringsItBack) {
  // Hiding the item does not remove its link: Items(3) is still the same link, but it has no
  // control and is missing among the shown ones until the item is visible again.
  Items[3]->SetVisible(ivNever);
  EXPECT_EQ(ShownCaptions(), (std::vector<String>{"&Fichier", "&Edition", "&Outils", "?"}));
  EXPECT_EQ(Bar->ItemLinks()->Items(3)->Control(), nullptr);
  Items[3]->SetVisible(ivAlways);
  EXPECT_EQ(ShownCaptions().size(), 5u);
  EXPECT_NE(Bar->ItemLinks()->Items(3)->Control(), nullptr);
}

TEST_F(MainMenuBar, HidingTheBarFreesItsWindowAndShowingMakesANewOne) {
  Bar->SetVisible(false);
  EXPECT_EQ(Bar->GetControl(), nullptr);
  // The cast to the test class gives access to WindowCount, which shows that the dock site has let
  // go of the window as well as the bar.
  EXPECT_EQ(static_cast<TTestDockSite*>(Manager->Bars()->EdgeDockSite(dsTop))->WindowCount(), 0);
  for (int i = 0; i < Bar->ItemLinks()->Count(); ++i) EXPECT_EQ(Bar->ItemLinks()->Items(i)->Control(), nullptr);
  Bar->SetVisible(true);
  // The window is asked for again, since the one shown before was freed with the bar hidden.
  ASSERT_NE(WindowOf(Bar), nullptr);
  EXPECT_TRUE(IsWindowVisible(WindowOf(Bar)->Handle()));
}

TEST_F(MainMenuBar, ClickingAControlClicksItsItemOnce) {
  TkwBarItemControl* control = Bar->ItemLinks()->GetShownItem(1)->Control();
  control->ControlClick(true);
  EXPECT_EQ(Items[1]->Clicks, 1);
  EXPECT_EQ(Items[0]->Clicks, 0);
  Items[1]->SetEnabled(false);
  // The control is fetched anew after the item changed, so the test does not depend on the earlier
  // one surviving. The click on the disabled item leaves the count at 1.
  Bar->ItemLinks()->GetShownItem(1)->Control()->ControlClick(true);
  EXPECT_EQ(Items[1]->Clicks, 1);
}

}  // namespace

namespace {

// --- The manager itself -------------------------------------------------------------------------------

TEST(BarManagerOwner, MustBeAFormWithoutAManager) {
  InstallTestBarClasses();
  // A manager without owner falls back on the main form, as the next test shows, so the refusal
  // can be seen only while the application has none.
  ASSERT_EQ(Application->MainForm(), nullptr);
  // A plain try is used, not EXPECT_THROW, because the message is compared too. FAIL is reached
  // when the constructor returns without throwing.
  try {
    TkwBarManager manager(nullptr);
    FAIL() << "a manager without owner";
  } catch (EInvalidOperation& e) {
    EXPECT_EQ(e.Message, "TkwBarManager should have as its Owner - TForm (TCustomForm)");
  }
  TComponent component(nullptr);
  EXPECT_THROW(TkwBarManager manager(&component), EInvalidOperation);
  TFormPtr<TForm> form(CreateForm<TForm>(nullptr));
  // The form owns this manager and frees it, so the test does not delete it.
  auto* first = new TkwBarManager(form.get());
  try {
    new TkwBarManager(form.get());
    FAIL() << "a second manager";
  } catch (EInvalidOperation& e) {
    EXPECT_EQ(e.Message, "A Form should contain only a single TkwBarManager");
  }
  EXPECT_EQ(FindManagerOfForm(form.get()), first);
  // The refused second manager must leave nothing behind: the form still owns one component, and
  // the manager found for it is the first.
  EXPECT_EQ(form->ComponentCount(), 1);
}

TEST(BarManagerOwner, IsTheMainFormWhenNoneIsGiven) {
  InstallTestBarClasses();
  TForm* main = nullptr;
  // The form created through the application becomes its main form. It is then handed to an owning
  // pointer, so that the test can free it and watch what follows.
  Application->CreateForm(main);
  TFormPtr<TForm> owner(main);
  ASSERT_EQ(Application->MainForm(), main);
  auto* manager = new TkwBarManager(nullptr);
  EXPECT_EQ(manager->Owner(), main);
  EXPECT_EQ(manager->OwnerForm(), main);
  EXPECT_EQ(FindManagerOfForm(main), manager);
  // Freeing the form takes the manager along; both the application's main form and the count of
  // managers must reflect that.
  owner.reset();
  EXPECT_EQ(Application->MainForm(), nullptr);
  EXPECT_EQ(BarManagerCount(), 0);
}

TEST(BarManagerRecentThreshold, FollowsThePercentageOfRecentItems) {
  // The expected values follow 100 / (100 - percents): 95 gives 100 / 5 = 20, 50 gives 2 and 0
  // gives 1. At 100 the divisor would be zero, and the threshold is 0 instead.
  struct Case {
    int Percents;
    int Threshold;
  } cases[] = {{100, 0}, {99, 100}, {95, 20}, {90, 10}, {50, 2}, {0, 1}};
  for (const Case& c : cases) EXPECT_EQ(RecentThresholdOf(c.Percents), c.Threshold) << c.Percents;
}

// Takes the base fixture as it is; each test adds the bars and items it needs, and several replace
// the form and manager altogether.
class BarManager : public BarFormTest {};

TEST_F(BarManager, StartsWithTheDefaultsOfItsProperties) {
  EXPECT_EQ(Manager->Style(), bmsEnhanced);
  EXPECT_TRUE(Manager->UseSystemFont());
  EXPECT_EQ(Manager->Categories()->Count(), 1);
  EXPECT_EQ(Manager->Categories()->Strings(0), "Default");
  // A threshold of 20 is the one that belongs to 95 percent in the table of RecentThresholdOf
  // above.
  EXPECT_EQ(Manager->RecentThreshold(), 20);
  EXPECT_EQ(Manager->MenuAnimations(), maNone);
  EXPECT_EQ(Manager->ButtonArrowWidth(), 11);
  EXPECT_EQ(Manager->ImageListBkColor(), clFuchsia);
  EXPECT_EQ(Manager->GlyphSize(), 16);
  EXPECT_EQ(Manager->ButtonSize(), 23);
  EXPECT_EQ(Manager->ButtonWidth(), 22);
  EXPECT_EQ(Manager->ArrowWidth(), 11);
  for (TkwBarDockingStyle style : {dsLeft, dsTop, dsRight, dsBottom})
    EXPECT_NE(Manager->Bars()->EdgeDockSite(style), nullptr) << style;
  EXPECT_EQ(Manager->DockControlCount(), 4);
}

TEST_F(BarManager, RefusesOutOfRangeValues) {
  // Values below the range are ignored and leave the defaults of 11, 13 and 21 standing. The
  // percentage further down behaves differently: 150 is cut to 100, which gives the threshold 0.
  Manager->SetButtonArrowWidth(1);
  Manager->SetLargeButtonArrowWidth(0);
  Manager->SetWaitForDockingTime(-5);
  EXPECT_EQ(Manager->ButtonArrowWidth(), 11);
  EXPECT_EQ(Manager->LargeButtonArrowWidth(), 13);
  EXPECT_EQ(Manager->WaitForDockingTime(), 21);
  Manager->SetMostRecentItemsPercents(150);
  EXPECT_EQ(Manager->MostRecentItemsPercents(), 100);
  EXPECT_EQ(Manager->RecentThreshold(), 0);
  // The arrow width is made odd, and doubled with large icons.
  Manager->SetButtonArrowWidth(12);
  EXPECT_EQ(Manager->ArrowWidth(), 13);
  // Goes back to 11 to show the doubling by itself: 11 doubled is 22, made odd 23. With 12 and
  // small icons the result above was 13.
  Manager->SetButtonArrowWidth(11);
  Manager->SetLargeIcons(true);
  EXPECT_EQ(Manager->ArrowWidth(), 23);
  EXPECT_EQ(Manager->GlyphSize(), 32);
}

TEST_F(BarManager, AFontSetFromOutsideEndsTheSystemFontButItsOwnDoesNot) {
  // The manager changes its own font here, and that must not count as a font given from outside:
  // the flag stays on, while SetFont below turns it off.
  Manager->ApplySystemFont();
  EXPECT_TRUE(Manager->UseSystemFont());
  TFont font;
  font.SetName("Tahoma");
  font.SetHeight(-11);
  Manager->SetFont(&font);
  EXPECT_FALSE(Manager->UseSystemFont());
  EXPECT_NE(Manager->MenuFont(), nullptr);
  Manager->SetUseSystemFont(true);
  EXPECT_TRUE(Manager->UseSystemFont());
  NONCLIENTMETRICSA metrics{};
  // Windows reads the size from the structure itself, so it must be filled in before the call.
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  // The expected height is read from the running system, since the menu font differs from one
  // machine to another.
  EXPECT_EQ(Manager->Font()->Height(), metrics.lfMenuFont.lfHeight);
}

TEST_F(BarManager, ABarWithoutItsOwnFontFollowsTheManagers) {
  // Not scaled: the manager's font keeps the height it is given.
  Manager->SetScaled(false);
  TkwBar* bar = AddBar("Outils", false);
  TFont font;
  font.SetName("Tahoma");
  font.SetHeight(-15);
  Manager->SetFont(&font);
  EXPECT_EQ(bar->Font()->Height(), -15);
  EXPECT_FALSE(bar->UseOwnFont());
  // The same font object is reused with new heights. The bar still has -20 after it is changed to
  // -9 for the manager, so the bar must hold its own copy and not a reference.
  font.SetHeight(-20);
  bar->SetFont(&font);
  EXPECT_TRUE(bar->UseOwnFont());
  EXPECT_NE(bar->OwnFontHandle(), nullptr);
  font.SetHeight(-9);
  Manager->SetFont(&font);
  EXPECT_EQ(bar->Font()->Height(), -20);
  // Giving up its own font, the bar takes the manager's present height of -9, not the -15 it had
  // before, and its font handle is gone.
  bar->SetUseOwnFont(false);
  EXPECT_EQ(bar->Font()->Height(), -9);
  EXPECT_EQ(bar->OwnFontHandle(), nullptr);
}

TEST_F(BarManager, DocksByTheBarsAndTheManagersRules) {
  TkwBar* bar = AddBar("Outils", false);
  TTestDockSite freeSite(Manager, dsNone);
  bool refuse = false;
  struct Case {
    const char* Name;
    TkwBarDockingStyle Style;
    TkwDockSite* Site;
    bool Expected;
  } cases[] = {{"an edge", dsTop, nullptr, true},
               {"an edge the bar refuses", dsLeft, nullptr, false},
               {"an edge the manager refuses", dsBottom, nullptr, false},
               {"a free site", dsTop, &freeSite, true}};
  // The bar refuses the left edge and the manager the bottom one; either refusal is enough. The
  // top edge is in neither set and stays allowed.
  bar->NotDocking = {dsLeft};
  Manager->NotDocking = {dsBottom};
  for (const Case& c : cases) EXPECT_EQ(Manager->CanDock(bar, c.Style, c.Site), c.Expected) << c.Name;
  // A free site has its own switch, which refuses the bar although the top style is still allowed
  // by both sets.
  freeSite.AllowDocking = false;
  EXPECT_FALSE(Manager->CanDock(bar, dsTop, &freeSite));
  // The event has the last word.
  struct THandler : TObject {
    bool* Refuse;
    // Overwrites the answer whatever the other rules said. Refuse is a pointer, so the test can
    // change the reply after the event has been connected.
    void Docking(TkwBar*, TkwBarDockingStyle, TkwDockSite*, bool& CanDocking) { CanDocking = !*Refuse; }
  } handler;
  handler.Refuse = &refuse;
  Manager->OnDocking = TkwBarDockingEvent(&handler, &THandler::Docking);
  refuse = true;
  EXPECT_FALSE(Manager->CanDock(bar, dsTop, nullptr));
  // The event refers to a handler local to this test, while the manager outlives it, so it has to
  // be disconnected before the handler goes.
  Manager->OnDocking = nullptr;
}

TEST_F(BarManager, RenamingItInDesignRenamesTheItemsNamedAfterIt) {
  // Freeing the form frees its manager too; Manager points nowhere until the new one is assigned,
  // and AddButton must wait for that. The new form is put in design state before its manager is
  // made.
  Form.reset();
  Form.reset(CreateForm<TForm>(nullptr));
  Form->SetDesigning(true);
  Manager = new TkwBarManager(Form.get());
  Manager->SetName("kwBarManager1");
  // The prefix is matched without regard to case and replaced, the rest being kept:
  // KWBARMANAGER1Open becomes MenusOpen. The next name lacks the final 1 of the manager's name, so
  // it does not match and stays.
  AddButton("Ouvrir")->SetName("KWBARMANAGER1Open");
  AddButton("Gestion")->SetName("kwBarManager");
  AddButton("Autre")->SetName("Fermer");
  Manager->SetName("Menus");
  EXPECT_NE(Form->FindComponent("MenusOpen"), nullptr);
  EXPECT_NE(Form->FindComponent("kwBarManager"), nullptr);
  EXPECT_NE(Form->FindComponent("Fermer"), nullptr);
  // Outside design nothing follows.
  Form->SetDesigning(false);
}

namespace {
// Kept outside the test because TellDesigner receives nothing but the form and needs a place to
// record it. The test must empty it when done.
std::vector<TCustomForm*> FormsTold;
void TellDesigner(TCustomForm* Form) { FormsTold.push_back(Form); }
}  // namespace

// A design change marks the manager modified; a form designer, when one is registered, hears of
// it only for a manager being designed.
TEST_F(BarManager, DesignChangesReachTheFormDesignerOfADesignedForm) {
  FormDesignerModifiedHook() = &TellDesigner;
  // The hook is shared by the whole program. The guard takes it out even when the test ends early,
  // so later tests do not report to this list.
  TScopeGuard unregister([] {
    FormDesignerModifiedHook() = nullptr;
    FormsTold.clear();
  });
  Manager->DesignerModified();
  EXPECT_TRUE(Manager->Modified());
  EXPECT_TRUE(FormsTold.empty());
  Form.reset();
  Form.reset(CreateForm<TForm>(nullptr));
  Form->SetDesigning(true);
  Manager = new TkwBarManager(Form.get());
  Manager->DesignerModified();
  EXPECT_TRUE(Manager->Modified());
  // The list must hold the designed form exactly once; the call for the first form, which was not
  // being designed, added nothing.
  EXPECT_EQ(FormsTold, std::vector<TCustomForm*>{Form.get()});
  Form->SetDesigning(false);
}

TEST_F(BarManager, HidesABarLeftEmptyByItsCategoryAndShowsItAgain) {
  Manager->SetAutoHideEmptyBars(true);
  // Default already has index 0, so the new category gets index 1, which the item and the calls
  // below use.
  Manager->Categories()->Add("Etats");
  TkwBar* bar = AddBar("Etats", false);
  TTestBarButton* item = AddButton("Liste");
  item->SetCategory(1);
  Link(bar, item);
  bar->SetVisible(true);
  // Hides the items through their category. The bar's single link goes with its item, so the bar
  // is empty and hides itself; HiddenBecauseEmpty records why, and is cleared when the items
  // return and the bar shows again.
  Manager->SetCategoryItemsVisible(1, ivNever);
  EXPECT_EQ(item->Visible(), ivNever);
  EXPECT_FALSE(bar->Visible());
  EXPECT_TRUE(bar->HiddenBecauseEmpty);
  Manager->SetCategoryItemsVisible(1, ivAlways);
  EXPECT_TRUE(bar->Visible());
  EXPECT_FALSE(bar->HiddenBecauseEmpty);
  EXPECT_EQ(Manager->GetCategoryItemsVisible(1), ivAlways);
  // No category has index 7; the question is answered with ivNever instead of failing.
  EXPECT_EQ(Manager->GetCategoryItemsVisible(7), ivNever);
}

TEST_F(BarManager, EveryItemWithACategoryIsEnabledWhileCustomizing) {
  TTestBarButton* item = AddButton("Quitter");
  item->SetEnabled(false);
  // This button is given no category, so customizing does not enable it.
  auto* temporary = new TTestBarButton(Form.get());
  temporary->SetEnabled(false);
  Manager->SetCustomizing(true);
  EXPECT_TRUE(item->Enabled());
  EXPECT_FALSE(temporary->Enabled());
  Manager->SetCustomizing(false);
  // Customizing overrides the answer without losing the item's own setting: false comes back as
  // soon as it ends.
  EXPECT_FALSE(item->Enabled());
}

// The edge sizes go out and come back in the order left, right, top, bottom.
TEST_F(BarManager, WritesAndReadsTheEdgeDockSizesInTheirOrder) {
  Form->SetName("frmDocks");
  Manager->SetName("kwBarManager1");
  const TkwBarDockingStyle order[4] = {dsLeft, dsRight, dsTop, dsBottom};
  // Four different sizes, so that two edges written or read in the wrong order cannot pass
  // unnoticed.
  const int sizes[4] = {5, 7, 23, 11};
  for (int i = 0; i < 4; ++i) Manager->Bars()->EdgeDockSite(order[i])->SetDockSize(sizes[i]);
  String text = WriteComponentToText(Form.get());
  EXPECT_NE(text.find("DockControlHeights = (\r\n      5\r\n      7\r\n      23\r\n      11)"), String::npos)
      << text;
  // Read into another form: each site is given its size while the manager is read (the layout
  // at the end of loading then fits the sites to their bars).
  TFormPtr<TForm> copy(CreateForm<TForm>(nullptr));
  // The text now holds all that is needed. The manager goes with the form, so its pointer is
  // cleared as well.
  Form.reset();
  Manager = nullptr;
  ReadComponentFromText(copy.get(), text, "copy");
  auto* manager = dynamic_cast<TkwBarManager*>(copy->FindComponent("kwBarManager1"));
  ASSERT_NE(manager, nullptr);
  for (int i = 0; i < 4; ++i) {
    auto* site = static_cast<TTestDockSite*>(manager->Bars()->EdgeDockSite(order[i]));
    // Each site must have been given one size, its own, during reading. The final dock size would
    // not do for this check, because the layout may change it afterwards.
    EXPECT_EQ(site->SizesGivenWhileLoading, std::vector<int>{sizes[i]}) << order[i];
  }
}

// A form that inherits its design reads its manager from two descriptions: its bars cannot be
// reset to one design.
TEST_F(BarManager, CannotResetWhenReadFromAnAncestorAndADescendant) {
  Form.reset();
  Manager = nullptr;
  Form.reset(CreateForm<TForm>(nullptr));
  Form->SetName("frmBase");
  ReadComponentFromText(Form.get(),
                        "object frmBase: TForm\n"
                        "  object kwBarManager1: TkwBarManager\n"
                        "    Categories = (\n"
                        "      'Default')\n"
                        "  end\n"
                        "end\n",
                        "base");
  auto* manager = dynamic_cast<TkwBarManager*>(Form->FindComponent("kwBarManager1"));
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->AllowReset());
  EXPECT_TRUE(manager->CanReset());
  // Read on top of the same form: the inherited entries change the existing manager and do not
  // create a second one.
  ReadComponentFromText(Form.get(),
                        "inherited frmBase: TForm\n"
                        "  inherited kwBarManager1: TkwBarManager\n"
                        "    ShowHint = False\n"
                        "  end\n"
                        "end\n",
                        "descendant");
  // Shows that the second description really was applied. AllowReset keeps its value, while
  // CanReset turns false because two descriptions are involved.
  EXPECT_FALSE(manager->ShowHint());
  EXPECT_TRUE(manager->AllowReset());
  EXPECT_FALSE(manager->CanReset());
}

// The program's path: the main window's manager read from its form description.
TEST_F(BarManager, IsReadWithItsMainMenuBarFromAFormDescription) {
  Form.reset();
  Form.reset(CreateForm<TForm>(nullptr));
  Form->SetName("frmMenus");
  // The links name their items before the objects of those items appear in the text, so the names
  // can be resolved only once the items have been read. The third link is given as not visible.
  ReadComponentFromText(Form.get(),
                        "object frmMenus: TForm\n"
                        "  Left = 60\n"
                        "  Top = 60\n"
                        "  Width = 480\n"
                        "  Height = 240\n"
                        "  Caption = 'Inventaire'\n"
                        "  object kwBarManager1: TkwBarManager\n"
                        "    AllowReset = False\n"
                        "    Scaled = False\n"
                        "    Font.Name = 'Tahoma'\n"
                        "    Font.Height = -11\n"
                        "    Bars = <\n"
                        "      item\n"
                        "        Caption = 'MainMenu'\n"
                        "        DockedDockingStyle = dsTop\n"
                        "        DockingStyle = dsTop\n"
                        "        IsMainMenu = True\n"
                        "        ItemLinks = <\n"
                        "          item\n"
                        "            Item = mnuFichier\n"
                        "            Visible = True\n"
                        "          end\n"
                        "          item\n"
                        "            BeginGroup = True\n"
                        "            Item = mnuOutils\n"
                        "            Visible = True\n"
                        "          end\n"
                        "          item\n"
                        "            Item = mnuCache\n"
                        "            Visible = False\n"
                        "          end>\n"
                        "        MultiLine = True\n"
                        "        Name = 'MainMenu'\n"
                        "        OneOnRow = True\n"
                        "        ShowMark = False\n"
                        "        Visible = True\n"
                        "        WholeRow = True\n"
                        "      end>\n"
                        "    Categories = (\n"
                        "      'Default')\n"
                        "    Style = bmsUseLookAndFeel\n"
                        "    UseSystemFont = True\n"
                        "    DockControlHeights = (\n"
                        "      0\n"
                        "      0\n"
                        "      23\n"
                        "      0)\n"
                        "    object mnuFichier: TTestBarButton\n"
                        "      Caption = '&Fichier'\n"
                        "      Category = 0\n"
                        "      Visible = ivAlways\n"
                        "    end\n"
                        "    object mnuOutils: TTestBarButton\n"
                        "      Caption = '&Outils'\n"
                        "      Category = 0\n"
                        "    end\n"
                        "    object mnuCache: TTestBarButton\n"
                        "      Caption = 'Cach\xE9'\n"
                        "      Category = 0\n"
                        "    end\n"
                        "  end\n"
                        "end\n",
                        "frmMenus");
  Manager = dynamic_cast<TkwBarManager*>(Form->FindComponent("kwBarManager1"));
  ASSERT_NE(Manager, nullptr);
  // The description asks for bmsUseLookAndFeel, which is resolved to a concrete style, here
  // bmsFlat.
  EXPECT_EQ(Manager->GetEffectiveStyle(), bmsFlat);
  EXPECT_FALSE(Manager->AllowReset());
  EXPECT_FALSE(Manager->CanReset());
  EXPECT_FALSE(Manager->Scaled());
  // The description also gives a font name and height. Reading these does not end the use of the
  // system font, unlike a call of SetFont.
  EXPECT_TRUE(Manager->UseSystemFont());
  EXPECT_EQ(Manager->MenuAnimations(), maNone);
  EXPECT_EQ(Manager->GetItemCount(), 3);
  ASSERT_EQ(Manager->Bars()->Count(), 1);
  TkwBar* bar = Manager->Bars()->Items(0);
  EXPECT_EQ(Manager->MainMenuBar(), bar);
  EXPECT_TRUE(bar->Visible());
  EXPECT_TRUE(bar->FromResource);
  EXPECT_TRUE(bar->OneOnRow);
  EXPECT_FALSE(bar->ShowMark());
  ShowForm();
  TTestBarWindow* window = WindowOf(bar);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->DockSite(), Manager->Bars()->EdgeDockSite(dsTop));
  TkwBarItemLinks* links = bar->ItemLinks();
  // Three items were read but two links are shown: mnuCache exists with a link that is hidden.
  ASSERT_EQ(links->GetShownItemCount(), 2);
  EXPECT_EQ(links->GetShownItem(0)->GetCaption(), "&Fichier");
  EXPECT_EQ(links->GetShownItem(1)->GetCaption(), "&Outils");
  EXPECT_TRUE(links->GetShownItem(1)->BeginGroup());
  EXPECT_EQ(links->FindByAccelerator('O', 0, nullptr), links->GetShownItem(1));
  RedrawNow(Form->Handle());
  SaveScreenshot(Form->Handle(), "main-menu-bar-from-description");
  // Written back, the links name their items.
  String text = WriteComponentToText(Form.get());
  EXPECT_NE(text.find("Item = mnuOutils"), String::npos) << text;
  EXPECT_NE(text.find("IsMainMenu = True"), String::npos);
  EXPECT_NE(text.find("DockControlHeights"), String::npos);
  // And read again into another form, the bar shows the same links.
  TFormPtr<TForm> copy(CreateForm<TForm>(nullptr));
  // From here on Manager, bar, window and links refer to freed objects; what follows works on the
  // copy alone.
  Form.reset();
  ReadComponentFromText(copy.get(), text, "copy");
  auto* manager = dynamic_cast<TkwBarManager*>(copy->FindComponent("kwBarManager1"));
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->Bars()->Count(), 1);
  TkwBarItemLinks* copied = manager->Bars()->Items(0)->ItemLinks();
  ASSERT_EQ(copied->GetShownItemCount(), 2);
  EXPECT_EQ(copied->GetShownItem(1)->GetCaption(), "&Outils");
  EXPECT_TRUE(copied->GetShownItem(1)->BeginGroup());
  EXPECT_EQ(copied->GetShownItem(0)->Item()->Category(), 0);
  EXPECT_EQ(manager->GetEffectiveStyle(), bmsFlat);
  // The manager was freed with Form, so the fixture is left without a stale pointer to it.
  Manager = nullptr;
}

}  // namespace
