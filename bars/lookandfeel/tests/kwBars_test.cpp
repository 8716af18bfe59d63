// Tests of the bars and item links: recently used links and the shown view, the recent order a
// loaded state leaves, availability, group marks, recursive sub-items, main-menu flags, captions
// and names, docking moves, non-client sizes and the status-bar size grip.
#include "BarTestSupport.h"
#include "kwBarPainter.h"
#include "ScopeGuard.h"
#include "kwBarPopupMenu.h"
#include "kwBarUtils.h"

namespace {

class Bars : public BarFormTest {
 protected:
  // A tool bar of links to items captioned A, B, C... (not shown).
  TkwBar* BarOf(int Count) {
    TkwBar* bar = AddBar("Outils", false);
    for (int i = 0; i < Count; ++i) Link(bar, AddButton(String(1, char('A' + i))));
    return bar;
  }
  std::vector<String> Shown(TkwBar* Bar) {
    std::vector<String> captions;
    for (int i = 0; i < Bar->ItemLinks()->GetShownItemCount(); ++i)
      captions.push_back(Bar->ItemLinks()->GetShownItem(i)->GetCaption());
    return captions;
  }
};

TEST_F(Bars, ShowTheRecentlyUsedLinksAboveTheThresholdInTheirOrder) {
  TkwBar* bar = BarOf(4);
  TkwBarItemLinks* links = bar->ItemLinks();
  // Use counts A 0, B 0, C 20, D 40; recent order D, C, A, B.
  int counts[4] = {0, 0, 20, 40};
  for (int i = 0; i < 4; ++i) links->Items(i)->UseCount = counts[i];
  // The order of these two calls matters: D goes to the front, then C to second place. The other
  // way round, D would push C on to third.
  links->Items(3)->SetRecentIndex(0);
  links->Items(2)->SetRecentIndex(1);
  ASSERT_EQ(links->GetRecentItem(0), links->Items(3));
  ASSERT_EQ(links->GetRecentItem(1), links->Items(2));
  // Threshold 0 + 40 x 5 / 100 = 2: from index 3 down, C (20) is the first: two links.
  EXPECT_EQ(links->CalcRecentItemCount(), 2);
  // Limits the view to the first two of the recent order, D and C, yet the bar shows them in the
  // order of its links: C, D.
  links->SetRecentItemCount(2);
  EXPECT_EQ(Shown(bar), (std::vector<String>{"C", "D"}));
  links->RestoreRecentItemCount();
  EXPECT_EQ(Shown(bar).size(), 4u);
}

TEST_F(Bars, EqualUseCountsShowEveryLink) {
  TkwBar* bar = BarOf(3);
  // With no difference in use to go by, no shortened view is worked out; -1 stands for no limit.
  EXPECT_EQ(bar->ItemLinks()->CalcRecentItemCount(), -1);
}

TEST_F(Bars, TheStandardStyleUsesNoRecentView) {
  Manager->SetStyle(bmsStandard);
  TkwBar* bar = BarOf(3);
  bar->ItemLinks()->SetRecentItemCount(5);
  EXPECT_EQ(bar->ItemLinks()->RecentItemCount(), -1);
  EXPECT_EQ(bar->ItemLinks()->CalcRecentItemCount(), -1);
}

TEST_F(Bars, ALinkToAHiddenItemIsNotAvailableAndItsUseChangesNothing) {
  TkwBar* bar = BarOf(3);
  TkwBarItemLinks* links = bar->ItemLinks();
  TkwBarItemLink* b = links->Items(1);
  b->Item()->SetVisible(ivNever);
  EXPECT_FALSE(b->IsAvailable());
  EXPECT_EQ(links->IndexOfAvailable(b), -1);
  int index = b->GetRecentIndex();
  int count = b->UseCount;
  // B's item is hidden, so marking the link used leaves its place and count untouched. The same
  // call on C, which is available, puts it at the front of the recent order with a count one above
  // the threshold.
  b->MarkUsed(true);
  EXPECT_EQ(b->GetRecentIndex(), index);
  EXPECT_EQ(b->UseCount, count);
  links->Items(2)->MarkUsed(true);
  EXPECT_EQ(links->GetRecentItem(0), links->Items(2));
  EXPECT_EQ(links->Items(2)->UseCount, Manager->RecentThreshold() + 1);
}

TEST_F(Bars, ALinkUsedWhileHiddenBehindTheRecentViewAsksItsDockedBarToReLayOut) {
  TkwBar* bar = BarOf(3);
  bar->SetVisible(true);
  ShowForm();
  TkwBarItemLinks* links = bar->ItemLinks();
  links->Items(0)->UseCount = 50;
  links->Items(0)->SetRecentIndex(0);
  links->SetRecentItemCount(1);
  ASSERT_EQ(Shown(bar), std::vector<String>{"A"});
  TTestBarWindow* window = WindowOf(bar);
  // Showing the form may already have caused relayouts, so the later count is compared with this
  // one. The link marked next is C, outside the one-link view; the request comes as a message,
  // hence the wait, and must come once.
  int before = window->RelayoutMessages;
  links->Items(2)->MarkUsed(true);
  ASSERT_TRUE(WaitFor("the bar to re-lay out", [&] { return window->RelayoutMessages > before; }));
  EXPECT_EQ(window->RelayoutMessages, before + 1);
}

// A command used in a popup menu counts for the link whose control opened the menu too.
TEST_F(Bars, AUseInAPopupMenuCountsForTheLinkWhoseControlOpenedIt) {
  TkwBar* bar = BarOf(3);
  bar->SetVisible(true);
  ShowForm();
  TkwBarItemLink* opener = bar->ItemLinks()->Items(2);
  if (!opener->Control()) opener->CreateItemControl();
  ASSERT_NE(opener->Control(), nullptr);
  auto* menu = new TkwBarPopupMenu(Form.get());
  TScopeGuard freeMenu([&] { delete menu; });
  menu->ItemLinks()->Add()->SetItem(AddButton("Coller"));
  menu->ItemLinks()->CreateBarControl();
  auto* window = dynamic_cast<TTestMenuWindow*>(menu->ItemLinks()->BarControl());
  ASSERT_NE(window, nullptr);
  // Set by hand, as the menu is not opened from the control here. It is cleared again before the
  // guard frees the menu.
  window->Opener = opener->Control();
  // Were the opener already at the front, the check of its place after the use would prove
  // nothing.
  ASSERT_NE(bar->ItemLinks()->GetRecentItem(0), opener);
  int count = opener->UseCount;
  menu->ItemLinks()->Items(0)->MarkUsed(true);
  window->Opener = nullptr;
  EXPECT_EQ(bar->ItemLinks()->GetRecentItem(0), opener);
  EXPECT_EQ(opener->UseCount, count + 1);
}

// Applying a loaded state orders the recent links as taking each link's mark in turn, from the last
// to the first, then placing each loaded recent index from the lowest, would: a used link to the
// front, an unused one to the back, a link whose item is hidden where it was; then the links of an
// index in their order.
TEST_F(Bars, TheLoadedStateOrdersTheRecentLinksAsTakingEachInTurnWould) {
  TkwBar* bar = BarOf(6);
  TkwBarItemLinks* links = bar->ItemLinks();
  auto recent = [&] {
    String order;
    for (int i = 0; i < links->GetRecentCount(); ++i) order += links->GetRecentItem(i)->GetCaption();
    return order;
  };
  links->Items(2)->Item()->SetVisible(ivNever);
  const bool used[] = {true, false, true, false, true, true};
  for (int i = 0; i < 6; ++i) links->Items(i)->SetMostRecentlyUsed(used[i]);
  // Each call puts its link at the front, so the letters end up in reverse: FDBACE.
  for (const char* caption : {"E", "C", "A", "B", "D", "F"}) links->Items(caption[0] - 'A')->SetRecentIndex(0);
  ASSERT_EQ(recent(), "FDBACE");
  // Step by step, from F back to A: FDBACE, EFDBAC, EFBACD after D, the same after C, then EFACDB
  // and AEFCDB. A used link ends with the threshold as its count, an unused one with 0.
  links->ApplyLoadedState(false);
  // F, E to the front; D to the back; C stays; B to the back; A to the front.
  EXPECT_EQ(recent(), "AEFCDB");
  EXPECT_EQ(links->Items(1)->UseCount, 0);
  EXPECT_EQ(links->Items(4)->UseCount, Manager->RecentThreshold());

  // Loaded recent indexes: B and D at 0 (B first), A at 2, C none.
  links->Items(2)->Item()->SetVisible(ivAlways);
  for (int i = 0; i < 6; ++i) links->Items(i)->SetMostRecentlyUsed(true);
  // Here -1 means no loaded index. With the six links marked as used, the marks alone give ABCDEF;
  // B to 0 gives BACDEF, D to 0 then gives DBACEF, and A is already at 2.
  const int pending[] = {2, 0, -1, 0, -1, -1};
  for (int i = 0; i < 6; ++i) {
    links->Items(i)->PendingRecentIndex = pending[i];
    links->Items(i)->PendingUseCount = 10 + i;
  }
  links->ApplyLoadedState(false);
  EXPECT_EQ(recent(), "DBACEF");
  // A loaded count is taken together with a loaded index: D gets 10 + 3, while C, with no index,
  // gets the threshold and not its 12. The pending index goes back to -1, so applying again would
  // not place the link once more.
  EXPECT_EQ(links->Items(3)->UseCount, 13);
  EXPECT_EQ(links->Items(3)->PendingRecentIndex, -1);
  EXPECT_EQ(links->Items(2)->UseCount, Manager->RecentThreshold());
}

TEST_F(Bars, AGroupMarkMovesToTheNextShownLinkAndNeverStartsTheBar) {
  TkwBar* bar = BarOf(4);
  TkwBarItemLinks* links = bar->ItemLinks();
  // Marking the first link does not make BeginGroup true, as there is no link before it to part it
  // from.
  links->Items(0)->SetBeginGroup(true);
  links->Items(2)->SetBeginGroup(true);
  EXPECT_FALSE(links->Items(0)->BeginGroup());
  EXPECT_TRUE(links->Items(2)->BeginGroup());
  // C's link hidden (its item still available): its mark shows on D.
  links->Items(2)->SetVisible(false);
  EXPECT_TRUE(links->Items(3)->BeginGroup());
  EXPECT_FALSE(links->Items(1)->BeginGroup());
  // C's item gone altogether: the mark goes with it.
  links->Items(2)->Item()->SetVisible(ivNever);
  EXPECT_FALSE(links->Items(3)->BeginGroup());
}

TEST_F(Bars, ADraggedFirstLinkTakesTheNextLinksGroupStartAlong) {
  TkwBar* bar = BarOf(3);
  TkwBarItemLinks* links = bar->ItemLinks();
  links->Items(1)->SetBeginGroup(true);
  // Tells the deletion that this link is the one being dragged. It must be reset afterwards, as it
  // would point to a freed link.
  Manager->DragLink = links->Items(0);
  delete links->Items(0);
  Manager->DragLink = nullptr;
  EXPECT_FALSE(links->Items(0)->BeginGroup());
  EXPECT_EQ(links->Items(0)->GetCaption(), "B");
}

TEST_F(Bars, ASubItemCannotContainItself) {
  auto* outer = new TTestSubItem(Form.get());
  auto* inner = new TTestSubItem(Form.get());
  outer->ItemLinks()->Add()->SetItem(inner);
  // outer already holds inner, so a link from inner to outer would close a circle, and a walk down
  // through sub-items, such as the search for a shortcut, could go round without end.
  TkwBarItemLink* back = inner->ItemLinks()->Add();
  try {
    back->SetItem(outer);
    FAIL() << "a recursive sub-item";
  } catch (Exception& e) {
    EXPECT_EQ(e.Message, "You cannot create recursive subitems");
  }
  // The refused link stays in inner without an item, and outer has gained no link to itself.
  EXPECT_EQ(back->Item(), nullptr);
  EXPECT_EQ(outer->GetLinkCount(), 0);
  EXPECT_THROW(outer->ItemLinks()->Add()->SetItem(outer), Exception);
  EXPECT_TRUE(outer->ItemLinks()->HasItem(inner));
  EXPECT_FALSE(inner->ItemLinks()->HasItem(outer));
}

TEST_F(Bars, TheMainMenuKeepsItsLinesAndLosesThemWithTheFlag) {
  TkwBar* bar = AddBar("MainMenu", true);
  bar->SetMultiLine(false);
  EXPECT_TRUE(bar->MultiLine());
  TkwBar* other = AddBar("Autre", false);
  // One bar at a time has the flag, so giving it to this one takes it from the first. Clearing it
  // below does not hand it back: MainMenuBar is then null.
  other->SetIsMainMenu(true);
  EXPECT_FALSE(bar->IsMainMenu());
  EXPECT_EQ(Manager->MainMenuBar(), other);
  other->SetIsMainMenu(false);
  EXPECT_FALSE(other->MultiLine());
  EXPECT_FALSE(other->WholeRow());
  EXPECT_EQ(Manager->MainMenuBar(), nullptr);
  other->SetIsMainMenu(true);
  EXPECT_FALSE(other->IsClosable());
}

TEST_F(Bars, CaptionsAreUniqueAndNameTheBarsThatHaveNoName) {
  TkwBar* first = AddBar("Outils", false);
  EXPECT_EQ(first->Name(), "Outils");
  TkwBar* second = Manager->Bars()->Add();
  // The caption is already in use, so the setter leaves this one empty without raising an error.
  second->SetCaption("Outils");
  EXPECT_EQ(second->Caption(), "");
  second->SetName("Edition1");
  TkwBar* third = Manager->Bars()->Add();
  third->SetName("Outils");
  TkwBar* fourth = Manager->Bars()->Add();
  // Free as a caption, so it is kept, and as the bar has no name yet it becomes the name too.
  // Edition and Edition1 are then both taken, which leaves Edition2.
  fourth->SetCaption("Edition");
  EXPECT_EQ(fourth->Name(), "Edition");
  EXPECT_EQ(Manager->Bars()->MakeUniqueName("Edition"), "Edition2");
  EXPECT_EQ(Manager->FindBarByCaption("Edition"), fourth);
  EXPECT_EQ(Manager->FindBarByCaption("edition"), nullptr);
}

TEST_F(Bars, MoveBetweenEdgeDockSites) {
  TkwBar* bar = BarOf(2);
  bar->SetVisible(true);
  ShowForm();
  auto* top = static_cast<TTestDockSite*>(Manager->Bars()->EdgeDockSite(dsTop));
  auto* bottom = static_cast<TTestDockSite*>(Manager->Bars()->EdgeDockSite(dsBottom));
  EXPECT_EQ(top->WindowCount(), 1);
  int changes = 0;
  struct THandler : TObject {
    int* Count;
    void Changed(TkwBarManager*, TkwBar*) { ++*Count; }
  } handler;
  handler.Count = &changes;
  Manager->OnBarDockingStyleChange = TkwBarManagerBarEvent(&handler, &THandler::Changed);
  bar->SetDockingStyle(dsBottom);
  EXPECT_EQ(bar->DockingStyle(), dsBottom);
  EXPECT_EQ(top->WindowCount(), 0);
  EXPECT_EQ(bottom->WindowCount(), 1);
  ASSERT_NE(WindowOf(bar), nullptr);
  EXPECT_EQ(WindowOf(bar)->Parent(), bottom);
  EXPECT_EQ(Shown(bar), (std::vector<String>{"A", "B"}));
  EXPECT_EQ(changes, 1);
  // handler is a local object, so the event must let go of it before the test ends.
  Manager->OnBarDockingStyleChange = nullptr;
  RedrawNow(Form->Handle());
  SaveScreenshot(Form->Handle(), "bar-docked-at-the-bottom");
}

TEST_F(Bars, NonClientSizesComeFromThePainterAndTheDocking) {
  TkwBar* bar = BarOf(1);
  const TkwBarPainter* painter = Manager->Painter();
  // Floating, the sizing border and the border count on both sides, and the caption adds to the
  // height alone. Docked at the top, the grip adds to the width; with bbsNone neither grip nor
  // borders take up any.
  EXPECT_EQ(bar->GetNonClientWidth(dsNone), 2 * painter->GetSizingBorderWidth() + 2 * painter->GetBorderWidth());
  EXPECT_EQ(bar->GetNonClientHeight(dsNone), 2 * painter->GetSizingBorderHeight() + 2 * painter->GetBorderWidth() +
                                                 painter->GetFloatingCaptionHeight());
  TRect borders = painter->GetDockedBorderRect();
  EXPECT_EQ(bar->GetNonClientWidth(dsTop), borders.Left + borders.Right + Manager->GripSize());
  EXPECT_EQ(bar->GetNonClientHeight(dsTop), borders.Top + borders.Bottom);
  bar->SetBorderStyle(bbsNone);
  EXPECT_EQ(bar->GetNonClientWidth(dsTop), 0);
}

TEST_F(Bars, AStatusBarShowsItsSizeGripUnlessTheFormIsMaximized) {
  TkwBar* bar = BarOf(1);
  bar->SetBorderStyle(bbsNone);
  bar->SetDockingStyle(dsBottom);
  bar->SetWholeRow(true);
  bar->SetVisible(true);
  ShowForm();
  ASSERT_TRUE(bar->IsStatusBarStyle());
  EXPECT_TRUE(bar->ShowsSizeGrip());
  bar->SetSizeGrip(false);
  EXPECT_FALSE(bar->ShowsSizeGrip());
  // Turned on again first, so that the maximized form is the sole reason for the grip to be gone.
  bar->SetSizeGrip(true);
  Form->SetWindowState(wsMaximized);
  EXPECT_FALSE(bar->ShowsSizeGrip());
}

TEST_F(Bars, ExecuteTheShortCutOfAnEnabledItemThroughSubItems) {
  TkwBar* bar = AddBar("MainMenu", true);
  auto* sub = new TTestSubItem(Form.get());
  sub->SetCategory(0);
  Link(bar, sub);
  TTestBarButton* save = AddButton("&Enregistrer");
  save->SetShortCut(scCtrl | 'S');
  sub->ItemLinks()->Add()->SetItem(save);
  // The shortcut belongs to an item one level down, inside the sub-item, and is found from the
  // bar's own links. Shortcut 0 means none and must not match an item that has no shortcut, such
  // as the sub-item.
  EXPECT_TRUE(bar->ItemLinks()->ExecuteShortCut(scCtrl | 'S'));
  EXPECT_EQ(save->Clicks, 1);
  EXPECT_FALSE(bar->ItemLinks()->ExecuteShortCut(scCtrl | 'T'));
  EXPECT_FALSE(bar->ItemLinks()->ExecuteShortCut(0));
  save->SetEnabled(false);
  EXPECT_FALSE(bar->ItemLinks()->ExecuteShortCut(scCtrl | 'S'));
  EXPECT_EQ(save->Clicks, 1);
}

TEST_F(Bars, TheHintFollowsTheCaptionUntilItIsItsOwn) {
  TTestBarButton* item = AddButton("&Ouvrir...");
  EXPECT_EQ(item->Hint(), "Ouvrir");
  // The part before the vertical line equals the caption without its ampersand and dots, so it
  // goes on following the caption, while the part after it is kept. Once the hint is set to other
  // words, a new caption leaves it alone.
  item->SetHint("Ouvrir|Ouvrir une fiche");
  item->SetCaption("&Fermer...");
  EXPECT_EQ(item->Hint(), "Fermer|Ouvrir une fiche");
  item->SetHint("Autre chose");
  item->SetCaption("&Quitter");
  EXPECT_EQ(item->Hint(), "Autre chose");
  auto* sub = new TTestSubItem(Form.get());
  sub->SetCaption("&Fichier");
  EXPECT_EQ(sub->Hint(), "");
}

}  // namespace
