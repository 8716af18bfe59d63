// Tests of the common controls on the virtual desktop: page control navigation and its change
// events, hidden tabs, status bar panels, tree nodes, header sections, the up-down with its
// associated edit, the progress bar and the splitter's drag.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>

#include "ComCtrls.h"
#include "Splitter.h"
#include "ScopeGuard.h"
#include "TextOrder.h"
#include "TestForms.h"

namespace {

// Presses the keys in order and releases them in reverse (Ctrl+Shift+Tab...), and handled.
void PressKeysTogether(std::initializer_list<WORD> Keys) {
  // All events go into one batch: for Ctrl, Shift, Tab it holds Ctrl down, Shift down, Tab down,
  // Tab up, Shift up, Ctrl up.
  std::vector<INPUT> in;
  for (WORD k : Keys) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = k;
    i.ki.wScan = WORD(MapVirtualKeyA(k, MAPVK_VK_TO_VSC));
    in.push_back(i);
  }
  // Releasing in reverse keeps the modifiers down until the main key is up again.
  for (auto it = std::rbegin(Keys); it != std::rend(Keys); ++it) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = *it;
    i.ki.wScan = WORD(MapVirtualKeyA(*it, MAPVK_VK_TO_VSC));
    i.ki.dwFlags = KEYEVENTF_KEYUP;
    in.push_back(i);
  }
  // The first key is the one whose release ends the batch. Keys must not be empty, since its first
  // element is read here.
  SendKeys(in, *Keys.begin());
}


// Receives the events of the controls under test and writes each as a short text, so that a test
// can compare both which events came and their order with one vector. Its public settings decide
// what the handlers answer when a control asks for permission.
class TEventLog : public TObject {
 public:
  std::vector<String> Events;
  // The answer given to each question about changing a tab, a node, an up-down value or a node's
  // expansion. Tests set it to false to check that a refusal leaves the control as it was.
  bool AllowChange = true;
  // The largest size CanResize accepts; a negative value means no limit.
  int SplitterLimit = -1;
  void Changing(TObject*, bool& Allow) {
    Events.push_back("changing");
    Allow = AllowChange;
  }
  void Changed(TObject*) { Events.push_back("change"); }
  // Gives texts such as "show Sheet2". The cast is unchecked, so this may be attached only to
  // events whose sender is a component.
  void Named(TObject* Sender, const char* What) { Events.push_back(String(What) + " " + static_cast<TComponent*>(Sender)->Name()); }
  void Shown(TObject* Sender) { Named(Sender, "show"); }
  void Hidden(TObject* Sender) { Named(Sender, "hide"); }
  void Entered(TObject* Sender) { Named(Sender, "enter"); }
  void Exited(TObject* Sender) { Named(Sender, "exit"); }
  void NodeChanging(TObject*, TTreeNode* Node, bool& Allow) {
    Events.push_back("changing " + Node->Text());
    Allow = AllowChange;
  }
  // A change may come with no node, which is logged as "-".
  void NodeChanged(TObject*, TTreeNode* Node) { Events.push_back("change " + (Node ? Node->Text() : String("-"))); }
  void NodeExpanding(TObject*, TTreeNode* Node, bool& Allow) {
    Events.push_back("expanding " + Node->Text());
    Allow = AllowChange;
  }
  void NodeExpanded(TObject*, TTreeNode* Node) { Events.push_back("expanded " + Node->Text()); }
  void NodeCollapsed(TObject*, TTreeNode* Node) { Events.push_back("collapsed " + Node->Text()); }
  void NodeDeleted(TObject*, TTreeNode* Node) { Events.push_back("deleted " + Node->Text()); }
  void SectionClicked(THeaderControl*, THeaderSection* Section) { Events.push_back("click " + Section->Text()); }
  void SectionResized(THeaderControl*, THeaderSection* Section) {
    Events.push_back("resize " + Section->Text() + " " + std::to_string(Section->Width()));
  }
  void UpDownClicked(TObject*, TUDBtnType Button) { Events.push_back(Button == btNext ? "next" : "prev"); }
  // The splitter's questions are counted instead of logged: their number depends on how many moves
  // the drag delivers, and Events could then not be compared exactly.
  int CanResizeCount = 0;
  void CanResize(TObject*, int& NewSize, bool& Accept) {
    ++CanResizeCount;
    // It only ever refuses and otherwise leaves Accept as it came. With a limit of 80, size 80
    // passes and 81 is refused.
    if (SplitterLimit >= 0 && NewSize > SplitterLimit) Accept = false;
  }
  void Moved(TObject*) { Events.push_back("moved"); }
};

// Gives each test a visible, active form, with a log for its controls' events. TearDown frees the
// form while Log still exists, so events raised as the controls are destroyed still find their
// receiver.
class ComCtrlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form.reset(new TForm(nullptr));
    Form->SetBounds(60, 60, 460, 340);
    Form->Show();
    Activate(Form.get());
  }
  void TearDown() override {
    // Messages still queued are handled while the controls they are for exist.
    PumpPending();
    Form.reset();
    // The text after the check is evaluated only when it fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(Script.Unexpected.empty()) << "unexpected question: " << Script.Unexpected.front().Text;
  }
  template <class T>
  T* Make(TWinControl* Parent, const char* Name) {
    // The form owns the control, whatever its parent is, and frees it with itself; tests keep
    // plain pointers. A test may also delete a control early.
    auto* c = new T(Form.get());
    c->SetName(Name);
    c->SetParent(Parent);
    return c;
  }
  // A panel 100 pixels wide at the left, a splitter after it that resizes it as it is dragged and
  // tells the log, and a panel filling the rest (returned).
  TTestPanel* SplitterAfterLeftPanel(TTestPanel*& Left, TSplitter*& Splitter) {
    Left = Make<TTestPanel>(Form.get(), "LeftPanel");
    Left->SetWidth(100);
    Left->SetAlign(alLeft);
    Splitter = Make<TSplitter>(Form.get(), "Split");
    // Among controls aligned left, the position decides the order: 150 is to the right of the 100
    // pixel panel, so the splitter docks after it, at 100, and not before it.
    Splitter->SetLeft(150);
    Splitter->SetAlign(alLeft);
    Splitter->ResizeStyle = rsUpdate;
    Splitter->OnMoved = TNotifyEvent(&Log, &TEventLog::Moved);
    Splitter->OnCanResize = TCanResizeEvent(&Log, &TEventLog::CanResize);
    auto* client = Make<TTestPanel>(Form.get(), "ClientPanel");
    client->SetAlign(alClient);
    // Lets the alignment settle, so that callers can read final positions.
    PumpPending();
    return client;
  }
  TModalScript Script;
  TFormPtr<TForm> Form;
  TEventLog Log;
};

// A page control with three sheets, each holding an edit.
class PageControlTest : public ComCtrlsTest {
 protected:
  void SetUp() override {
    // The form must exist before the pages are made on it.
    ComCtrlsTest::SetUp();
    Pages = Make<TPageControl>(Form.get(), "Pages");
    Pages->SetBounds(10, 10, 400, 250);
    for (int i = 0; i < 3; ++i) {
      String n = std::to_string(i + 1);
      Sheets[i] = Make<TTabSheet>(Pages, ("Sheet" + n).c_str());
      Sheets[i]->SetCaption("Page " + n);
      Edits[i] = Make<TTestEdit>(Sheets[i], ("Edit" + n).c_str());
      Edits[i]->SetBounds(10, 10, 100, 21);
      // The handlers are in place before setup ends, so events raised by setup itself may be in
      // the log. Tests that compare the whole log clear it just before the step they check.
      Sheets[i]->OnShow = TNotifyEvent(&Log, &TEventLog::Shown);
      Sheets[i]->OnHide = TNotifyEvent(&Log, &TEventLog::Hidden);
      Sheets[i]->OnEnter = TNotifyEvent(&Log, &TEventLog::Entered);
      Sheets[i]->OnExit = TNotifyEvent(&Log, &TEventLog::Exited);
    }
    Pages->OnChanging = TTabChangingEvent(&Log, &TEventLog::Changing);
    Pages->OnChange = TNotifyEvent(&Log, &TEventLog::Changed);
    PumpPending();
  }
  // Asks the window itself rather than the page control's own list, so that a difference between
  // the two shows.
  int NativeTabCount() { return int(SendMessageA(Pages->Handle(), TCM_GETITEMCOUNT, 0, 0)); }
  String NativeTabText(int Index) {
    // The window writes into this buffer, so a caption longer than 63 characters would come back
    // cut.
    char text[64] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    SendMessageA(Pages->Handle(), TCM_GETITEMA, WPARAM(Index), LPARAM(&item));
    return text;
  }
  TPageControl* Pages = nullptr;
  TTabSheet* Sheets[3] = {};
  TTestEdit* Edits[3] = {};
};

TEST_F(PageControlTest, PagesFillTheDisplayAreaAndOnlyTheActiveOneShows) {
  EXPECT_EQ(Pages->PageCount(), 3);
  EXPECT_EQ(Pages->ActivePage(), Sheets[0]);
  EXPECT_EQ(Pages->TabIndex(), 0);
  EXPECT_EQ(NativeTabCount(), 3);
  EXPECT_EQ(NativeTabText(2), "Page 3");
  // The sheet covers exactly the area the tabs leave free.
  EXPECT_EQ(Sheets[0]->BoundsRect(), Pages->DisplayRect());
  EXPECT_TRUE(IsWindowVisible(Sheets[0]->Handle()));
  EXPECT_FALSE(Sheets[1]->Showing());
  // Setting the page from code shows and hides sheets but is not the user's change.
  Log.Events.clear();
  Pages->SetActivePage(Sheets[2]);
  EXPECT_EQ(Pages->TabIndex(), 2);
  EXPECT_EQ(Pages->ActivePageIndex(), 2);
  EXPECT_TRUE(Sheets[2]->Showing());
  EXPECT_FALSE(Sheets[0]->Showing());
  // The new sheet is shown before the old one is hidden, and neither "changing" nor "change"
  // appears.
  EXPECT_EQ(Log.Events, (std::vector<String>{"show Sheet3", "hide Sheet1"}));
  Sheets[1]->SetCaption("Deuxième"_a);
  EXPECT_EQ(NativeTabText(1), "Deuxième"_a);
  // The active sheet moves from the last place to the first, giving the order 3, 1, 2. It stays
  // active, so the selected tab index goes from 2 to 0 with it.
  Sheets[2]->SetPageIndex(0);
  EXPECT_EQ(Pages->Pages(0), Sheets[2]);
  EXPECT_EQ(NativeTabText(0), "Page 3");
  EXPECT_EQ(Pages->TabIndex(), 0);
  // Three pages have the indexes 0 to 2, so 3 is the first one out of range.
  EXPECT_THROW(Pages->Pages(3), EListError);
}

TEST_F(PageControlTest, ClickingATabAsksOnChangingWhichMayRefuse) {
  // The middle of the second tab, in screen coordinates as the mouse needs them. The refused click
  // leaves the tabs where they are, so the same point serves for both clicks.
  TPoint tab = Pages->ClientToScreen(TPoint((Pages->TabRect(1).Left + Pages->TabRect(1).Right) / 2,
                                            (Pages->TabRect(1).Top + Pages->TabRect(1).Bottom) / 2));
  Log.AllowChange = false;
  Log.Events.clear();
  ClickAt(tab);
  // After a refusal nothing follows the question: no sheet is shown or hidden and no "change" is
  // reported.
  EXPECT_EQ(Log.Events, (std::vector<String>{"changing"}));
  EXPECT_EQ(Pages->ActivePage(), Sheets[0]);
  EXPECT_EQ(Pages->TabIndex(), 0);
  Log.AllowChange = true;
  Log.Events.clear();
  ClickAt(tab);
  EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
  // The question comes before any sheet is touched, and the report comes once both have been
  // switched.
  EXPECT_EQ(Log.Events, (std::vector<String>{"changing", "show Sheet2", "hide Sheet1", "change"}));
}

TEST_F(PageControlTest, CtrlTabTurnsThePagesSkippingHiddenTabs) {
  // From here page and tab indexes differ: the third sheet is still page 2, but with the second
  // tab hidden it has tab 1, and the hidden one has -1.
  Sheets[1]->SetTabVisible(false);
  EXPECT_EQ(NativeTabCount(), 2);
  EXPECT_EQ(Sheets[1]->TabIndex(), -1);
  EXPECT_EQ(Sheets[2]->TabIndex(), 1);
  EXPECT_EQ(NativeTabText(1), "Page 3");
  // The keys go to the focused window, so the focus has to be inside the page control for it to
  // turn the pages.
  ASSERT_TRUE(GiveFocus(Edits[0]));
  Log.Events.clear();
  PressKeysTogether({VK_CONTROL, VK_TAB});
  EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
  EXPECT_EQ(Pages->TabIndex(), 1);
  // The focus follows to the new page: the old sheet is left, the new one entered.
  EXPECT_EQ(GetFocus(), Edits[2]->Handle());
  // The order matters: the new sheet is visible before the focus enters it, and the old one is
  // hidden only after the focus has left it.
  EXPECT_EQ(Log.Events,
            (std::vector<String>{"changing", "show Sheet3", "exit Sheet1", "enter Sheet3", "hide Sheet1", "change"}));
  // Backwards, the hidden second page is skipped as well, which leads from the third straight to
  // the first.
  PressKeysTogether({VK_CONTROL, VK_SHIFT, VK_TAB});
  EXPECT_EQ(Pages->ActivePage(), Sheets[0]);
  // A refused change leaves the page, and the key does nothing else.
  Log.AllowChange = false;
  PressKeysTogether({VK_CONTROL, VK_TAB});
  EXPECT_EQ(Pages->ActivePage(), Sheets[0]);
  // The active page may have its tab hidden: it stays shown, and no tab is selected.
  Log.AllowChange = true;
  Pages->SetActivePage(Sheets[1]);
  EXPECT_TRUE(Sheets[1]->Showing());
  EXPECT_EQ(Pages->TabIndex(), -1);
  Sheets[1]->SetTabVisible(true);
  // The tab returns to its place between the other two, and as its page is the active one it is
  // selected at once.
  EXPECT_EQ(Pages->TabIndex(), 1);
}

TEST_F(PageControlTest, FreeingASheetLeavesThePageList) {
  Pages->SetActivePage(Sheets[1]);
  // Deleting the active sheet directly must take it off the page control and make the following
  // sheet active, with the native tab removed too.
  delete Sheets[1];
  EXPECT_EQ(Pages->PageCount(), 2);
  EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
  EXPECT_EQ(NativeTabCount(), 2);
  // Here the sheet only leaves the page control. The object lives on, owned by the form, and must
  // no longer report a page control or an index.
  Sheets[0]->SetPageControl(nullptr);
  EXPECT_EQ(Pages->PageCount(), 1);
  EXPECT_EQ(Sheets[0]->PageControl(), nullptr);
  EXPECT_EQ(Sheets[0]->PageIndex(), -1);
}

TEST_F(ComCtrlsTest, TabControlTabsAndChangeEvents) {
  auto* tabs = Make<TTabControl>(Form.get(), "Tabs");
  tabs->SetBounds(10, 10, 300, 100);
  // Each line of the text becomes one tab.
  tabs->Tabs()->SetText("Nord\r\nSud\r\nEst");
  tabs->OnChanging = TTabChangingEvent(&Log, &TEventLog::Changing);
  tabs->OnChange = TNotifyEvent(&Log, &TEventLog::Changed);
  EXPECT_EQ(SendMessageA(tabs->Handle(), TCM_GETITEMCOUNT, 0, 0), 3);
  // A selection made from code raises no event: the log compared below holds only the pair from
  // the click.
  tabs->SetTabIndex(1);
  TRect r = tabs->TabRect(2);
  EXPECT_EQ(tabs->IndexOfTabAt((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), 2);
  ClickAt(tabs->ClientToScreen(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)));
  EXPECT_EQ(tabs->TabIndex(), 2);
  EXPECT_EQ(Log.Events, (std::vector<String>{"changing", "change"}));
  // The deleted tab is the selected one and the last, so the selection falls back from 2 to 1.
  tabs->Tabs()->Delete(2);
  EXPECT_EQ(SendMessageA(tabs->Handle(), TCM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(tabs->TabIndex(), 1);
  // The bottom of the display area may touch the control's bottom edge but not pass it.
  EXPECT_LT(tabs->DisplayRect().Top + tabs->DisplayRect().Height(), tabs->Height() + 1);
}

TEST_F(ComCtrlsTest, StatusBarShowsItsPanelsAndSimpleText) {
  auto* bar = Make<TStatusBar>(Form.get(), "Bar");
  // The empty third text checks that a panel without text still gets its part.
  for (const char* text : {"Prêt"_a, "Fiche 3/12", ""}) {
    TStatusPanel* p = bar->Panels()->Add();
    p->SetText(text);
    p->SetWidth(120);
  }
  bar->Panels()->Items(1)->SetAlignment(taRightJustify);
  EXPECT_EQ(bar->Align(), alBottom);
  // With no bounds set, the bar docks itself at the bottom of the client area.
  EXPECT_EQ(bar->Top() + bar->Height(), Form->ClientHeight());
  // Called with no array, the message only returns the number of parts.
  EXPECT_EQ(SendMessageA(bar->Handle(), SB_GETPARTS, 0, 0), 3);
  EXPECT_EQ(bar->PartText(0), "Prêt"_a);
  // The native bar keeps the alignment tabs in the text it stores.
  EXPECT_EQ(bar->PartText(1), "\t\tFiche 3/12");
  bar->Panels()->Items(0)->SetText("Modifié"_a);
  EXPECT_EQ(bar->PartText(0), "Modifié"_a);
  int edges[4] = {};
  SendMessageA(bar->Handle(), SB_GETPARTS, 4, LPARAM(edges));
  // The window stores right edges and not widths, so they add up: 120, then 120 + 120 = 240.
  EXPECT_EQ(edges[0], 120);
  EXPECT_EQ(edges[1], 240);
  bar->Panels()->Items(0)->SetWidth(80);
  SendMessageA(bar->Handle(), SB_GETPARTS, 4, LPARAM(edges));
  // Narrowing the first panel shifts the edge of the second: 80 + 120 = 200.
  EXPECT_EQ(edges[1], 200);
  bar->SetSimplePanel(true);
  bar->SetSimpleText("Enregistrement...");
  EXPECT_TRUE(SendMessageA(bar->Handle(), SB_ISSIMPLE, 0, 0));
  EXPECT_EQ(bar->PartText(0), "Enregistrement...");
  // The panel is deleted while the simple text covers the panels, so the window must have two
  // parts once they are shown again.
  bar->Panels()->Delete(2);
  bar->SetSimplePanel(false);
  EXPECT_EQ(SendMessageA(bar->Handle(), SB_GETPARTS, 0, 0), 2);
}

// A tree with two roots: "Zones humides", holding "Marais" and "Tourbière", the latter holding
// "Haut-marais", and then "Cours d'eau". The nodes start collapsed, so only the roots are visible
// until a test expands them.
class TreeViewTest : public ComCtrlsTest {
 protected:
  void SetUp() override {
    ComCtrlsTest::SetUp();
    // Not made through Make, which would set the parent at once; here the nodes have to come
    // first.
    Tree = new TTreeView(Form.get());
    Tree->SetBounds(10, 10, 250, 250);
    // Nodes made before the window exists wait for it.
    Wetlands = Tree->Items()->Add(nullptr, "Zones humides");
    Marsh = Tree->Items()->AddChild(Wetlands, "Marais");
    Peat = Tree->Items()->AddChild(Wetlands, "Tourbière"_a);
    Tree->Items()->AddChild(Peat, "Haut-marais");
    // The node passed to Add names the level to add to, not the parent, so this becomes a second
    // root beside "Zones humides".
    Rivers = Tree->Items()->Add(Wetlands, "Cours d'eau");
    Tree->OnChanging = TTVChangingEvent(&Log, &TEventLog::NodeChanging);
    Tree->OnChange = TTVChangedEvent(&Log, &TEventLog::NodeChanged);
    Tree->OnExpanding = TTVExpandingEvent(&Log, &TEventLog::NodeExpanding);
    Tree->OnExpanded = TTVExpandedEvent(&Log, &TEventLog::NodeExpanded);
    Tree->OnCollapsed = TTVExpandedEvent(&Log, &TEventLog::NodeCollapsed);
    Tree->OnDeletion = TTVExpandedEvent(&Log, &TEventLog::NodeDeleted);
    // The parent comes last, after nodes and handlers, so that the window is filled from nodes
    // that already exist.
    Tree->SetParent(Form.get());
    PumpPending();
  }
  TTreeView* Tree = nullptr;
  TTreeNode* Wetlands = nullptr;
  TTreeNode* Marsh = nullptr;
  TTreeNode* Peat = nullptr;
  TTreeNode* Rivers = nullptr;
};

TEST_F(TreeViewTest, NodesKeepTheirPlaceInTheTreeAndInTheWindow) {
  EXPECT_EQ(Tree->Items()->Count(), 5);
  std::vector<String> order;
  // Items run through the tree from top to bottom, each node before its children.
  for (int i = 0; i < Tree->Items()->Count(); ++i) order.push_back(Tree->Items()->Item(i)->Text());
  EXPECT_EQ(order, (std::vector<String>{"Zones humides", "Marais", "Tourbière"_a, "Haut-marais", "Cours d'eau"}));
  // Levels count from 0 at the roots: "Tourbière" is on level 1 and its child on level 2.
  EXPECT_EQ(Peat->Item(0)->Level(), 2);
  EXPECT_EQ(Peat->Index(), 1);
  EXPECT_EQ(Rivers->AbsoluteIndex(), 4);
  // GetPrev follows the order of the whole tree across levels, so before the second root comes the
  // deepest node of the first.
  EXPECT_EQ(Rivers->GetPrev(), Peat->Item(0));
  EXPECT_TRUE(Peat->Item(0)->HasAsParent(Wetlands));
  EXPECT_EQ(SendMessageA(Tree->Handle(), TVM_GETCOUNT, 0, 0), 5);
  ASSERT_NE(Peat->ItemId(), nullptr);
  // The link works both ways: the node knows its window item, and the item leads back to the node.
  EXPECT_EQ(Tree->NodeFromItem(Peat->ItemId()), Peat);
  TTreeNode* first = Tree->Items()->AddChildFirst(Wetlands, "Lagune");
  EXPECT_EQ(Wetlands->Item(0), first);
  // The window must also have the new node as first child, not just the tree's own list.
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageA(Tree->Handle(), TVM_GETNEXTITEM, TVGN_CHILD,
                                                     LPARAM(Wetlands->ItemId()))),
            first->ItemId());
  TTreeNode* before = Tree->Items()->Insert(Rivers, "Mare");
  EXPECT_EQ(Rivers->GetPrevSibling(), before);
  // Two nodes were added to the five, so the valid indexes are 0 to 6.
  EXPECT_THROW(Tree->Items()->Item(7), EListError);
  Log.Events.clear();
  Peat->Delete();
  // Deleting a node takes its children along, and the child is reported before its parent. Of the
  // seven nodes five remain.
  EXPECT_EQ(Log.Events, (std::vector<String>{"deleted Haut-marais", "deleted Tourbière"_a}));
  EXPECT_EQ(Tree->Items()->Count(), 5);
  EXPECT_EQ(SendMessageA(Tree->Handle(), TVM_GETCOUNT, 0, 0), 5);
}

TEST_F(TreeViewTest, ExpandingAndSelectingByProgramAndByUser) {
  Log.Events.clear();
  // With false only this node opens; the nodes below it keep their state.
  Wetlands->Expand(false);
  EXPECT_TRUE(Wetlands->Expanded());
  EXPECT_FALSE(Peat->Expanded());
  EXPECT_EQ(Log.Events, (std::vector<String>{"expanding Zones humides", "expanded Zones humides"}));
  EXPECT_TRUE(SendMessageA(Tree->Handle(), TVM_GETITEMSTATE, WPARAM(Wetlands->ItemId()), TVIS_EXPANDED) &
              TVIS_EXPANDED);
  // The user clicks a node: it is asked for, then selected.
  Log.Events.clear();
  TRect r = Marsh->DisplayRect(true);
  // The rectangle is that of the text alone, and it exists only because the parent has been
  // expanded. An empty one would send the click to a wrong place, so the test stops here.
  ASSERT_FALSE(r.IsEmpty());
  ClickAt(Tree->ClientToScreen(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)));
  EXPECT_EQ(Tree->Selected(), Marsh);
  EXPECT_TRUE(Marsh->Selected());
  EXPECT_EQ(Tree->GetNodeAt((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), Marsh);
  EXPECT_EQ(Log.Events, (std::vector<String>{"changing Marais", "change Marais"}));
  // Keys: Down selects the next node, Right opens it.
  Press(VK_DOWN);
  EXPECT_EQ(Tree->Selected(), Peat);
  Press(VK_RIGHT);
  EXPECT_TRUE(Peat->Expanded());
  // Only the last event is compared, because the two keys also log the steps before it.
  EXPECT_EQ(Log.Events.back(), "expanded Tourbière"_a);
  // A refused change keeps the selection.
  Log.AllowChange = false;
  // Unlike a page set from code, a node selected from code is asked about too, so the handler can
  // refuse it.
  Tree->SetSelected(Rivers);
  EXPECT_EQ(Tree->Selected(), Peat);
  // The nodes, their expanded state and the selection survive a re-created window.
  Log.AllowChange = true;
  Tree->SetShowLines(false);
  EXPECT_EQ(SendMessageA(Tree->Handle(), TVM_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(Tree->Selected(), Peat);
  // The item handle is asked for again: handles from before belong to the old window and mean
  // nothing in the new one.
  EXPECT_TRUE(SendMessageA(Tree->Handle(), TVM_GETITEMSTATE, WPARAM(Peat->ItemId()), TVIS_EXPANDED) & TVIS_EXPANDED);
  Log.Events.clear();
  Tree->FullCollapse();
  EXPECT_FALSE(Wetlands->Expanded());
  EXPECT_FALSE(Peat->Expanded());
  // Other nodes may report their collapse as well, so the event is searched for and its place in
  // the log is left open.
  EXPECT_NE(std::find(Log.Events.begin(), Log.Events.end(), "collapsed Zones humides"), Log.Events.end());
}

// The texts of the window's own items under Parent (the roots for nullptr), in the window's order.
std::vector<String> NativeChildren(TCustomTreeView* Tree, TTreeNode* Parent) {
  std::vector<String> texts;
  // The walk starts at the first child or the first root, then follows the siblings until the
  // window returns no further item.
  HTREEITEM item = reinterpret_cast<HTREEITEM>(
      SendMessageA(Tree->Handle(), TVM_GETNEXTITEM, Parent ? TVGN_CHILD : TVGN_ROOT, LPARAM(Parent ? Parent->ItemId() : nullptr)));
  for (; item; item = reinterpret_cast<HTREEITEM>(SendMessageA(Tree->Handle(), TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(item)))) {
    // The window copies the text here, so texts longer than 63 characters would be cut.
    char buffer[64] = {};
    TVITEMA tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = buffer;
    tv.cchTextMax = sizeof buffer;
    SendMessageA(Tree->Handle(), TVM_GETITEMA, 0, LPARAM(&tv));
    texts.push_back(buffer);
  }
  return texts;
}

// The same list as NativeChildren, but read from the node objects. Comparing the two shows whether
// the tree's own order and the window's agree.
std::vector<String> ModelChildren(TCustomTreeView* Tree, TTreeNode* Parent) {
  std::vector<String> texts;
  for (TTreeNode* n = Parent ? Parent->GetFirstChild() : Tree->Items()->GetFirstNode(); n; n = n->GetNextSibling())
    texts.push_back(n->Text());
  return texts;
}

// Receives the tree's questions about sorting and about pictures. A log attached to the tree must
// be detached before it goes out of scope, since the tree lives until TearDown.
class TSortLog : public TObject {
 public:
  int Calls = 0;
  LPARAM LastData = -1;
  // Reverse text order.
  void Compare(TObject*, TTreeNode* Node1, TTreeNode* Node2, LPARAM Data, int& Result) {
    ++Calls;
    LastData = Data;
    // Swapping the two nodes turns the usual text order around.
    Result = AnsiCompareText(Node2->Text(), Node1->Text());
  }
  std::vector<String> Drawn;
  void GetImage(TObject*, TTreeNode* Node) {
    Drawn.push_back("image " + Node->Text());
    // The picture follows the level, roots getting 1 and their children 2, so that a test can tell
    // the answer was stored in the right node.
    Node->SetImageIndex(Node->Level() + 1);
  }
  void GetSelected(TObject*, TTreeNode* Node) {
    Drawn.push_back("selected " + Node->Text());
    Node->SetSelectedIndex(0);
  }
};

// Shortest text first.
int CALLBACK ByLength(LPARAM Node1, LPARAM Node2, LPARAM Data) {
  // Runs at each comparison, so wrong data is reported wherever the sort passes it.
  EXPECT_EQ(Data, 7);
  // The sizes are converted before subtracting, since unsigned ones could not go below zero:
  // "Cours d'eau" with 11 characters against "Zones humides" with 13 gives -2, which puts it
  // first.
  return int(reinterpret_cast<TTreeNode*>(Node1)->Text().size()) - int(reinterpret_cast<TTreeNode*>(Node2)->Text().size());
}

TEST_F(TreeViewTest, SortTypeKeepsSiblingsInOrderInTheModelAndInTheWindow) {
  using Texts = std::vector<String>;
  // Without a sort type nodes stay where they are added.
  Tree->Items()->Add(Rivers, "Ancienne gravière"_a);
  EXPECT_EQ(NativeChildren(Tree, nullptr), (Texts{"Zones humides", "Cours d'eau", "Ancienne gravière"_a}));
  // Setting the type sorts the nodes already there, not just those added later.
  Tree->SetSortType(stText);
  // The null entry stands for the roots. The cast is needed because a bare nullptr and a node
  // pointer would give the list no common type.
  for (TTreeNode* parent : {static_cast<TTreeNode*>(nullptr), Wetlands}) {
    SCOPED_TRACE(parent ? parent->Text() : String("roots"));
    EXPECT_EQ(ModelChildren(Tree, parent), NativeChildren(Tree, parent));
  }
  EXPECT_EQ(NativeChildren(Tree, nullptr), (Texts{"Ancienne gravière"_a, "Cours d'eau", "Zones humides"}));
  // Added and renamed nodes take their place; accents and case do not come first.
  Tree->Items()->AddChild(Wetlands, "lagune");
  // The renamed node has to move: "Marais" stood before "Tourbière", "Vasière" belongs after it.
  Marsh->SetText("Vasière"_a);
  EXPECT_EQ(NativeChildren(Tree, Wetlands), (Texts{"lagune", "Tourbière"_a, "Vasière"_a}));
  EXPECT_EQ(ModelChildren(Tree, Wetlands), NativeChildren(Tree, Wetlands));
  EXPECT_EQ(Wetlands->Item(0)->Text(), "lagune");
  // Nodes added within an update (as when read from a description) are in order when it ends.
  Tree->Items()->BeginUpdate();
  Tree->Items()->AddChild(Wetlands, "Mare");
  Tree->Items()->AddChild(Wetlands, "Étang"_a);
  Tree->Items()->EndUpdate();
  EXPECT_EQ(NativeChildren(Tree, Wetlands), (Texts{"Étang"_a, "lagune", "Mare", "Tourbière"_a, "Vasière"_a}));
  EXPECT_EQ(ModelChildren(Tree, Wetlands), NativeChildren(Tree, Wetlands));
  // The higher index goes first. Deleting item 0 before it would move "Mare" from 2 to 1, and
  // "Tourbière" would be deleted instead.
  Wetlands->Item(2)->Delete();  // the checks below expect the three nodes from before
  Wetlands->Item(0)->Delete();
  // OnCompare decides when assigned.
  TSortLog sortLog;
  Tree->OnCompare = TTVCompareEvent(&sortLog, &TSortLog::Compare);
  // With true the children are sorted too, as the check of the nodes under "Zones humides" shows.
  EXPECT_TRUE(Tree->AlphaSort(true));
  EXPECT_GT(sortLog.Calls, 0);
  EXPECT_EQ(NativeChildren(Tree, nullptr), (Texts{"Zones humides", "Cours d'eau", "Ancienne gravière"_a}));
  EXPECT_EQ(NativeChildren(Tree, Wetlands), (Texts{"Vasière"_a, "Tourbière"_a, "lagune"}));
  // Only the top level without ARecurse; CustomSort passes its data along.
  Tree->SetSortType(stNone);
  // Detaches the local log, and leaves the order to the function passed to CustomSort.
  Tree->OnCompare = TTVCompareEvent();
  EXPECT_TRUE(Tree->CustomSort(ByLength, 7, false));
  // By length: 11, 13 and 17 characters.
  EXPECT_EQ(NativeChildren(Tree, nullptr), (Texts{"Cours d'eau", "Zones humides", "Ancienne gravière"_a}));
  EXPECT_EQ(ModelChildren(Tree, nullptr), NativeChildren(Tree, nullptr));
  // Had the children been sorted too, "lagune" with its 6 characters would be first.
  EXPECT_EQ(NativeChildren(Tree, Wetlands), (Texts{"Vasière"_a, "Tourbière"_a, "lagune"}));
  // The order survives a re-created window.
  Tree->SetShowLines(false);
  EXPECT_EQ(NativeChildren(Tree, nullptr), (Texts{"Cours d'eau", "Zones humides", "Ancienne gravière"_a}));
}

TEST_F(TreeViewTest, StateImagesAndStateIndexReachTheWindow) {
  // A local list, gone at the end of the test while the tree still exists. The tree must then let
  // go of it, which the next test checks.
  TImageList states(nullptr, 16, 16);
  auto picture = std::make_unique<TBitmap>();
  picture->SetSize(16, 16);
  // Three pictures make the indexes 0 to 2 available; the test uses 1 and 2.
  for (int i = 0; i < 3; ++i) states.Add(picture.get(), nullptr);
  Tree->SetStateImages(&states);
  EXPECT_EQ(HIMAGELIST(SendMessageA(Tree->Handle(), TVM_GETIMAGELIST, TVSIL_STATE, 0)), states.Handle());
  auto nativeState = [&](TTreeNode* Node) {
    // The window keeps the state picture's number in bits 12 to 15 of the item's state, where 0
    // means no picture; the shift brings it down to a plain number.
    return int((SendMessageA(Tree->Handle(), TVM_GETITEMSTATE, WPARAM(Node->ItemId()), TVIS_STATEIMAGEMASK) &
                TVIS_STATEIMAGEMASK) >> 12);
  };
  EXPECT_EQ(Marsh->StateIndex(), -1);
  EXPECT_EQ(nativeState(Marsh), 0);
  Marsh->SetStateIndex(2);
  EXPECT_EQ(nativeState(Marsh), 2);
  // Set before the node has a window item, and kept through a re-created window.
  TTreeNode* added = Tree->Items()->AddChild(Peat, "Bas-marais");
  added->SetStateIndex(1);
  // This setting re-creates the window, so what is read next comes from the new items.
  Tree->SetShowRoot(false);
  EXPECT_EQ(nativeState(Marsh), 2);
  EXPECT_EQ(nativeState(added), 1);
  EXPECT_EQ(HIMAGELIST(SendMessageA(Tree->Handle(), TVM_GETIMAGELIST, TVSIL_STATE, 0)), states.Handle());
  // Any negative index counts as none and is stored as -1, which the window has as 0.
  Marsh->SetStateIndex(-5);
  EXPECT_EQ(Marsh->StateIndex(), -1);
  EXPECT_EQ(nativeState(Marsh), 0);
  // Copies keep the state index.
  TTreeView copy(Form.get());
  // The copy has no parent, so this compares nodes alone, without a window.
  copy.Items()->Assign(Tree->Items());
  // Counted from the top: "Zones humides" 0, "Marais" 1, "Tourbière" 2, "Haut-marais" 3,
  // "Bas-marais" 4.
  EXPECT_EQ(copy.Items()->Item(4)->Text(), "Bas-marais");
  EXPECT_EQ(copy.Items()->Item(4)->StateIndex(), 1);
}

TEST_F(TreeViewTest, StateImagesFreedAreLetGo) {
  auto* states = new TImageList(Form.get(), 16, 16);
  Tree->SetStateImages(states);
  // The tree must hear of this by itself: both its own pointer and the handle given to the window
  // would otherwise refer to a list that is gone.
  delete states;
  EXPECT_EQ(Tree->StateImages(), nullptr);
  EXPECT_EQ(HIMAGELIST(SendMessageA(Tree->Handle(), TVM_GETIMAGELIST, TVSIL_STATE, 0)), nullptr);
}

TEST_F(TreeViewTest, PicturesAreAskedForWhenANodeIsDrawn) {
  TImageList images(nullptr, 16, 16);
  auto picture = std::make_unique<TBitmap>();
  picture->SetSize(16, 16);
  // Four pictures, so that level + 1 is a valid index for the deepest node too, which is on level
  // 2.
  for (int i = 0; i < 4; ++i) images.Add(picture.get(), nullptr);
  Tree->SetImages(&images);
  TSortLog log;
  Tree->OnGetImageIndex = TTVExpandedEvent(&log, &TSortLog::GetImage);
  Tree->OnGetSelectedIndex = TTVExpandedEvent(&log, &TSortLog::GetSelected);
  // The handlers point at the local log, while the tree lives on into TearDown, which handles
  // messages and may paint. Declared after the log, the guard runs before the log is destroyed,
  // even when an ASSERT leaves the test early.
  TScopeGuard unhook([&] { Tree->OnGetImageIndex = Tree->OnGetSelectedIndex = TTVExpandedEvent(); });
  Wetlands->Expand(false);
  // The selected picture is asked for only when a selected node is drawn, so one is selected.
  Tree->SetSelected(Marsh);
  InvalidateRect(Tree->Handle(), nullptr, TRUE);
  auto asked = [&](const String& What) { return std::find(log.Drawn.begin(), log.Drawn.end(), What) != log.Drawn.end(); };
  // Painting comes with the messages, at no fixed moment, so the test waits for the requests and
  // does not look at once.
  ASSERT_TRUE(WaitFor("the visible nodes drawn", [&] { return asked("image Marais") && asked("selected Marais"); }));
  EXPECT_TRUE(asked("image Zones humides"));
  EXPECT_FALSE(asked("image Haut-marais")) << "a node inside a closed one is not drawn";
  // "Marais" is on level 1, so GetImage gave it 2; the root got 1.
  EXPECT_EQ(Marsh->ImageIndex(), 2);
  EXPECT_EQ(Wetlands->ImageIndex(), 1);
  // Asked for again at each drawing, without drawing in a loop.
  log.Drawn.clear();
  PumpPending();
  // The handlers set an index while the node is being drawn. If that caused another drawing, it
  // would ask again without end, and requests would turn up here.
  EXPECT_TRUE(log.Drawn.empty());
  Tree->Invalidate();
  ASSERT_TRUE(WaitFor("the nodes drawn again", [&] { return asked("image Marais"); }));
}

TEST_F(ComCtrlsTest, HeaderSectionsReportClicksAndResizes) {
  auto* header = Make<THeaderControl>(Form.get(), "Header");
  for (const char* text : {"Code", "Nom", "Surface"}) {
    THeaderSection* s = header->Sections()->Add();
    s->SetText(text);
    s->SetWidth(80);
  }
  header->Sections()->Items(1)->SetWidth(120);
  header->OnSectionClick = TSectionNotifyEvent(&Log, &TEventLog::SectionClicked);
  header->OnSectionResize = TSectionNotifyEvent(&Log, &TEventLog::SectionResized);
  EXPECT_EQ(SendMessageA(header->Handle(), HDM_GETITEMCOUNT, 0, 0), 3);
  RECT item{};
  SendMessageA(header->Handle(), HDM_GETITEMRECT, 2, LPARAM(&item));
  // The third section starts where the first two end: 80 + 120 = 200. Its own 80 pixels bring its
  // right edge to 280.
  EXPECT_EQ(item.left, 200);
  EXPECT_EQ(header->Sections()->Items(2)->Left(), 200);
  EXPECT_EQ(header->Sections()->Items(2)->Right(), 280);
  // The mouse is used only once the header has been drawn.
  ASSERT_TRUE(Painted(header));
  // 230 lies within the third section, 200 to 280, and well away from the dividers, where a press
  // would begin a resize.
  ClickAt(header->ClientToScreen(TPoint(230, header->Height() / 2)));
  EXPECT_EQ(Log.Events, (std::vector<String>{"click Surface"}));
  // Dragging the divider after "Code" widens it.
  Log.Events.clear();
  // 79 is the last pixel of the first section, within reach of its divider. A drag of 40 pixels
  // makes 80 into about 120, and the check allows 2 pixels for where the divider was gripped.
  DragMouse(header->ClientToScreen(TPoint(79, header->Height() / 2)),
            header->ClientToScreen(TPoint(119, header->Height() / 2)));
  EXPECT_NEAR(header->Sections()->Items(0)->Width(), 120, 2);
  ASSERT_FALSE(Log.Events.empty());
  // The first 11 characters are "resize Code"; the width after them may vary and is left out.
  EXPECT_EQ(Log.Events.back().substr(0, 11), "resize Code");
  // Limits hold for the program too.
  header->Sections()->Items(1)->SetMaxWidth(100);
  // The new limit cuts the present width of 120 at once, and the window's item follows.
  EXPECT_EQ(header->Sections()->Items(1)->Width(), 100);
  SendMessageA(header->Handle(), HDM_GETITEMRECT, 1, LPARAM(&item));
  EXPECT_EQ(item.right - item.left, 100);
}

TEST_F(ComCtrlsTest, UpDownStepsTheValueOfItsAssociatedEdit) {
  auto* edit = Make<TTestEdit>(Form.get(), "Value");
  edit->SetBounds(10, 10, 80, 21);
  auto* updown = Make<TUpDown>(Form.get(), "Spin");
  updown->SetMin(0);
  updown->SetMax(10);
  updown->SetPosition(5);
  updown->SetAssociate(edit);
  updown->OnClick = TUDClickEvent(&Log, &TEventLog::UpDownClicked);
  updown->OnChanging = TUDChangingEvent(&Log, &TEventLog::Changing);
  PumpPending();
  // The edit receives the position on being associated, without any click.
  EXPECT_EQ(edit->Text(), "5");
  // The up-down sits against the edit's right edge.
  EXPECT_EQ(updown->Left(), edit->Left() + edit->Width());
  // Three pixels below the top edge is within the upper button, the one that counts up.
  ClickAt(updown->ClientToScreen(TPoint(updown->Width() / 2, 3)));
  EXPECT_EQ(updown->Position(), 6);
  EXPECT_EQ(edit->Text(), "6");
  EXPECT_EQ(Log.Events, (std::vector<String>{"changing", "next"}));
  // The arrow keys in the edit step too; the range holds.
  ASSERT_TRUE(GiveFocus(edit));
  // From 6, four presses reach the maximum of 10 and the last two must change nothing.
  for (int i = 0; i < 6; ++i) Press(VK_UP);
  EXPECT_EQ(updown->Position(), 10);
  EXPECT_EQ(edit->Text(), "10");
  Press(VK_DOWN);
  EXPECT_EQ(edit->Text(), "9");
  EXPECT_EQ(Log.Events.back(), "prev");
  Log.AllowChange = false;
  Press(VK_DOWN);
  // The refusal holds back both the position and the text, so the two stay in step.
  EXPECT_EQ(updown->Position(), 9);
  EXPECT_EQ(edit->Text(), "9");
  // The associated edit going away is noticed.
  delete edit;
  // The pointer must be cleared, or the next change of position would write to a freed edit.
  EXPECT_EQ(updown->Associate(), nullptr);
  updown->SetPosition(42);
  // Values from code are held to the range as well: 42 becomes 10.
  EXPECT_EQ(updown->Position(), 10);
}

TEST_F(ComCtrlsTest, ProgressBarPositionStaysInItsRange) {
  auto* bar = Make<TProgressBar>(Form.get(), "Progress");
  bar->SetMax(50);
  bar->SetStep(20);
  bar->StepIt();
  EXPECT_EQ(bar->Position(), 20);
  bar->StepIt();
  bar->StepIt();
  // Three steps of 20 would make 60, which is cut to the maximum of 50.
  EXPECT_EQ(bar->Position(), 50);
  EXPECT_EQ(SendMessageA(bar->Handle(), PBM_GETPOS, 0, 0), 50);
  bar->StepBy(-45);
  EXPECT_EQ(bar->Position(), 5);
  bar->SetMin(10);
  // Raising the minimum above the current 5 pulls the position up with it.
  EXPECT_EQ(bar->Position(), 10);
  bar->SetPosition(-3);
  EXPECT_EQ(bar->Position(), 10);
  // With TRUE the message returns the lower limit, with FALSE the upper one.
  EXPECT_EQ(SendMessageA(bar->Handle(), PBM_GETRANGE, TRUE, 0), 10);
  // A new window keeps the range and the position.
  bar->SetSmooth(true);
  EXPECT_EQ(SendMessageA(bar->Handle(), PBM_GETPOS, 0, 0), 10);
  EXPECT_EQ(SendMessageA(bar->Handle(), PBM_GETRANGE, FALSE, 0), 50);
}

TEST_F(ComCtrlsTest, SplitterDragResizesTheControlBeforeIt) {
  TTestPanel* left = nullptr;
  TSplitter* splitter = nullptr;
  TTestPanel* client = SplitterAfterLeftPanel(left, splitter);
  ASSERT_EQ(splitter->Left(), 100);
  EXPECT_EQ(splitter->ResizeControl(), left);
  // One pixel inside the splitter, in screen coordinates. It is worked out anew before each drag,
  // because the splitter moves with the panel.
  TPoint grip = Form->ClientToScreen(TPoint(splitter->Left() + 1, 100));
  DragMouse(grip, TPoint(grip.X + 60, grip.Y));
  EXPECT_EQ(left->Width(), 160);
  EXPECT_EQ(splitter->Left(), 160);
  // The client panel begins after the splitter, which is 3 pixels wide: 160 + 3.
  EXPECT_EQ(client->Left(), 163);
  EXPECT_EQ(Log.Events, (std::vector<String>{"moved"}));
  // Not below MinSize; with AutoSnap off a small size sticks to it.
  splitter->AutoSnap = false;
  grip = Form->ClientToScreen(TPoint(splitter->Left() + 1, 100));
  DragMouse(grip, TPoint(grip.X - 150, grip.Y));
  // The drag asks for 160 - 150 = 10 pixels, less than MinSize, so the panel stops there.
  EXPECT_EQ(left->Width(), splitter->MinSize());
  // OnCanResize refuses sizes past its limit: sizes within it pass, and the last accepted one
  // stays when the drag goes further.
  Log.SplitterLimit = 80;
  grip = Form->ClientToScreen(TPoint(splitter->Left() + 1, 100));
  DragMouse(grip, TPoint(grip.X + 40, grip.Y));
  // This full move passes the handler only while MinSize + 40 is not above the limit of 80.
  EXPECT_EQ(left->Width(), splitter->MinSize() + 40);
  grip = Form->ClientToScreen(TPoint(splitter->Left() + 1, 100));
  DragMouse(grip, TPoint(grip.X + 200, grip.Y));
  EXPECT_LE(left->Width(), 80);
  // The pointer reaches the grip by way of the pixel left of it: a loaded display can report that
  // pixel after the press, a size one less that the handler accepts, and every later size of this
  // drag is refused.
  EXPECT_GE(left->Width(), splitter->MinSize() + 40 - 1);
}

TEST_F(ComCtrlsTest, SplitterDragEndsWhenTheControlItResizesIsFreed) {
  TTestPanel* left = nullptr;
  TSplitter* splitter = nullptr;
  SplitterAfterLeftPanel(left, splitter);
  TPoint grip = Form->ClientToScreen(TPoint(splitter->Left() + 1, 100));
  // The drag is made in separate steps here, because the panel has to be freed while the button is
  // down.
  MoveMouseTo(grip);
  PressButton(grip);
  TPoint along(grip.X + 20, grip.Y);
  MoveMouseTo(along);
  // A loaded display can report an earlier place of the pointer late, after it arrived (the
  // neighbouring pixel the move went by, say): the panel follows that place too, while the pointer
  // itself is where the drag goes. Until the panel is there, the pointer is moved off and back now
  // and then, so that the last move the splitter sees is the one to where the drag goes.
  DWORD lastNudge = GetTickCount();
  ASSERT_TRUE(WaitFor("the panel following the drag", [&] {
    // The panel's 100 pixels and the 20 of the move.
    if (left->Width() == 120) return true;
    // At most one nudge every 100 ms. The unsigned difference stays right even when the tick count
    // wraps to zero between the two readings.
    if (GetTickCount() - lastNudge >= 100) {
      MovePointerAgain(along);
      lastNudge = GetTickCount();
    }
    return false;
  })) << "panel " << left->Width() << " wide";
  delete left;
  // Taken after the panel is gone, so that any later question from the splitter shows as a higher
  // count.
  const int Asked = Log.CanResizeCount;
  MoveMouseTo(TPoint(grip.X + 40, grip.Y));
  // The button must come up in any case, or it would stay down for what follows.
  ReleaseButton(TPoint(grip.X + 40, grip.Y));
  EXPECT_EQ(Log.CanResizeCount, Asked) << "the drag went on without its control";
  EXPECT_TRUE(Log.Events.empty()) << "nothing moved";
  // With the panel gone the splitter is the first control at the left, so alignment brings it to
  // the edge.
  EXPECT_EQ(splitter->Left(), 0);
}

}  // namespace

// Every common control a form description may name is known to the form reader once registered.
TEST(ComCtrlsRegistration, EveryCommonControlIsFoundByItsName) {
  const std::initializer_list<TClass> Classes = {TTabControl::StaticClass(),  TTabSheet::StaticClass(),
                                                 TPageControl::StaticClass(), TStatusBar::StaticClass(),
                                                 TTreeView::StaticClass(),    THeaderControl::StaticClass(),
                                                 TUpDown::StaticClass(),      TProgressBar::StaticClass(),
                                                 TImageList::StaticClass()};
  // Taking every class out first makes the test independent of earlier registrations: what is
  // found afterwards can only come from RegisterComCtrls.
  for (TClass Class : Classes) UnRegisterClass(Class);
  for (TClass Class : Classes) EXPECT_EQ(GetClass(Class->Name), nullptr);
  RegisterComCtrls();
  // Compares the class itself, so a name registered for another class would fail too.
  for (TClass Class : Classes) EXPECT_EQ(GetClass(Class->Name), Class) << Class->Name;
}
