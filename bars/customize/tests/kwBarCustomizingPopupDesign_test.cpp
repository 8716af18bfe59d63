// Tests of the customizing popup on a manager being designed: a right press on an empty place of
// a tool bar or a menu offers the design commands, which add items there or delete the tool bar.
#include <gtest/gtest.h>

#include <sstream>

#include "ItemsTestSupport.h"
#include "kwBarCustomizingForm.h"
#include "kwBarCustomizingPopup.h"
#include "ScopeGuard.h"
#include "kwBarUtils.h"

namespace {

// The captions and group starts of a popup's entries.
std::vector<std::pair<String, bool>> EntriesOf(TkwBarItemLinks* Links) {
  std::vector<std::pair<String, bool>> entries;
  for (int i = 0; i < Links->Count(); ++i)
    entries.emplace_back(Links->Items(i)->Item()->Caption(), Links->Items(i)->BeginGroup());
  return entries;
}

// A form being designed, with a tool bar across the form's width beside its two links, a main menu with an
// empty sub-item, and the categories "Fichier" and "Default".
class DesignPopup : public BarItemsTest {
 public:
  // Records whether a design command runs when a link is added or a bar goes.
  void LinkAdded(TkwBarManager*, TkwBarItemLink* Link) {
    if (Link->Collection() == Tools->ItemLinks()) FlagSeen.push_back(IsRunningCustomizingDesignCommand());
  }
  void BarDeleted(TkwBarManager*, TkwBar*) { FlagSeen.push_back(IsRunningCustomizingDesignCommand()); }
  void Report(TObject*, Exception* E) { Reported.push_back(E->Message); }

 protected:
  void SetUp() override {
    BarItemsTest::SetUp();
    RegisterBarCustomizing();
    MakeFormDesigned();
    // "Default" second, where a new item must find it.
    Manager->Categories()->Insert(0, "Fichier");
    ASSERT_EQ(Manager->Categories()->IndexOf("Default"), 1);
    MainMenu = AddBar("Menu principal", true);
    Zones = AddItem<TkwBarSubItem>("Zones");
    Link(MainMenu, Zones);
    Tools = AddBar("Outils", false);
    Tools->SetWholeRow(true);
    Open = Link(Tools, AddItem<TkwBarButton>("Ouvrir"));
    Save = Link(Tools, AddItem<TkwBarButton>("Enregistrer"));
    MainMenu->SetVisible(true);
    Tools->SetVisible(true);
    ShowForm();
  }
  void TearDown() override {
    if (Manager) {
      Manager->HideAllMenus();
      Manager->SetCustomizing(false);
    }
    Form->SetDesigning(false);
    BarItemsTest::TearDown();
  }
  // A point of the tool bar's client area right of its links.
  TPoint EmptyPlaceOfTools() {
    TkwBarControl* window = WindowOf(Tools);
    TRect client = window->ClientRect();
    TPoint at((Save->ItemRect.Right + client.Right) / 2, (client.Top + client.Bottom) / 2);
    return window->ClientToScreen(at);
  }
  TkwBarCustomizingPopup* OpenPopupAt(TPoint At) {
    RightClickAt(At);
    EXPECT_TRUE(WaitFor("the customizing popup shown", [] {
      TkwBarCustomizingPopup* popup = GetActiveCustomizingPopup();
      return popup && popup->HandleAllocated() && IsWindowVisible(popup->Handle()) &&
             !GetUpdateRect(popup->Handle(), nullptr, FALSE);
    }));
    return GetActiveCustomizingPopup();
  }
  // Customizing with the window open on the commands of "Default".
  void Customize() {
    Manager->SetCustomizing(true);
    TkwBarCustomizingForm* window = GetActiveCustomizingForm();
    ASSERT_NE(window, nullptr);
    window->LCategories->SetItemIndex(1);
    window->LCategoriesClick(nullptr);
    ASSERT_TRUE(Painted());
  }
  // Chooses the design command Tag of the popup ("Add Item"'s entries through its menu).
  void Choose(TkwBarCustomizingPopup* Popup, int Tag) {
    ASSERT_NE(Popup, nullptr);
    TkwBarItemLink* entry = EntryOf(Popup, Tag <= -100 ? -2 : Tag);
    ASSERT_NE(entry, nullptr);
    if (Tag <= -100) {
      auto* addItem = static_cast<TkwBarSubItem*>(entry->Item());
      ASSERT_TRUE(OpenMenu(entry, addItem));
      entry = addItem->ItemLinks()->Items(-100 - Tag);
    }
    ClickAt(CentreOf(entry));
    ASSERT_TRUE(WaitFor("the popup closed", [] { return GetActiveCustomizingPopup() == nullptr; }));
    PumpPending();
  }
  // Where a click meant to open "Zones" left things, for a failure's message.
  std::string ZonesClickState() {
    std::ostringstream out;
    TkwBarItemLink* first = MainMenu->ItemLinks()->Count() ? MainMenu->ItemLinks()->Items(0) : nullptr;
    POINT pointer{};
    GetCursorPos(&pointer);
    out << "main menu links " << MainMenu->ItemLinks()->Count() << ", first "
        << (first && first->Item() ? first->Item()->Caption().c_str() : "none") << ", menu bar active "
        << WindowOf(MainMenu)->IsActive() << ", dragging " << Manager->DraggingItem << ", capture "
        << (GetCapture() != nullptr) << ", pointer " << pointer.x << "," << pointer.y;
    return out.str();
  }
  std::vector<bool> FlagSeen;
  std::vector<String> Reported;
  TkwBarItemLink* EntryOf(TkwBarSubMenuControl* Popup, int Tag) {
    for (int i = 0; i < Popup->ItemLinks()->Count(); ++i)
      if (Popup->ItemLinks()->Items(i)->Item()->Tag == Tag) return Popup->ItemLinks()->Items(i);
    return nullptr;
  }
  TkwBar* MainMenu = nullptr;
  TkwBar* Tools = nullptr;
  TkwBarSubItem* Zones = nullptr;
  TkwBarItemLink* Open = nullptr;
  TkwBarItemLink* Save = nullptr;
};

// The design commands show on an empty place only; "Delete Bar" only in a tool bar. "Add Item"
// lists the item classes offered to users, by class name.
TEST_F(DesignPopup, EntriesOfAnEmptyPlace) {
  ASSERT_TRUE(Painted());
  ASSERT_TRUE(Manager->IsDesigning());
  const std::vector<std::pair<String, bool>> inMenu = {
      {"Add &SubItem", false}, {"Add &Button", false}, {"Add &Item", false}};
  std::vector<std::pair<String, bool>> inToolbar = inMenu;
  inToolbar.emplace_back("Delete Bar", true);

  TkwBarCustomizingPopup* popup = OpenPopupAt(EmptyPlaceOfTools());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(EntriesOf(popup->ItemLinks()), inToolbar);
  EXPECT_EQ(GetCustomizingPopupLink(), nullptr);
  auto* addItem = dynamic_cast<TkwBarSubItem*>(EntryOf(popup, -2)->Item());
  ASSERT_NE(addItem, nullptr);
  ASSERT_GT(GetListedItemClassCount(), 2);
  ASSERT_EQ(addItem->ItemLinks()->Count(), GetListedItemClassCount());
  for (int i = 0; i < GetListedItemClassCount(); ++i) {
    EXPECT_EQ(addItem->ItemLinks()->Items(i)->Item()->Caption(), GetListedItemClass(i)->Name);
    EXPECT_EQ(addItem->ItemLinks()->Items(i)->Item()->Tag, -100 - i);
  }
  ASSERT_TRUE(OpenMenu(EntryOf(popup, -2), addItem));
  RECT both{};
  RECT shown{};
  GetWindowRect(popup->Handle(), &both);
  GetWindowRect(MenuOf(addItem)->Handle(), &shown);
  UnionRect(&both, &both, &shown);
  SaveScreenArea(TRect(both.left, both.top, both.right, both.bottom), "design-popup");
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor("the menu closed", [&] { return !MenuOf(addItem); }));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor("the popup closed", [] { return GetActiveCustomizingPopup() == nullptr; }));

  // A click on a bar's entry leaves the mouse free (the menu it opens takes the next press).
  ClickAt(CentreOf(MainMenu->ItemLinks()->Items(0)));
  ASSERT_TRUE(WaitFor("the menu shown", [&] {
    TkwBarSubMenuControl* menu = MenuOf(Zones);
    return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle());
  })) << ZonesClickState();
  EXPECT_EQ(GetCapture(), nullptr);
  TkwBarSubMenuControl* menu = MenuOf(Zones);
  TRect r = menu->ClientRect();
  popup = OpenPopupAt(menu->ClientToScreen(TPoint(r.Width() / 2, r.Height() / 2)));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(EntriesOf(popup->ItemLinks()), inMenu);
}

// A press on a menu entry is a click as long as the pointer stays within the drag rectangle (the
// system's SM_CXDRAG by SM_CYDRAG pixels centred on the press): a pointer that trembles by a pixel
// or two still opens the menu. Beyond it the entry is dragged, and dropped on itself.
TEST_F(DesignPopup, APressThatStaysWithinTheDragRectangleOpensTheMenu) {
  ASSERT_TRUE(Painted());
  ASSERT_EQ(GetSystemMetrics(SM_CXDRAG), 4);
  ASSERT_EQ(GetSystemMetrics(SM_CYDRAG), 4);
  struct Case {
    int DX, DY;
    bool Opens;
  } cases[] = {{1, 0, true}, {-2, 0, true}, {0, 1, true}, {-1, -2, true}, {1, 1, true},
               {2, 0, false}, {-3, 0, false}, {0, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "moved by " << c.DX << "," << c.DY);
    TPoint at = CentreOf(MainMenu->ItemLinks()->Items(0));
    TPoint moved(at.X + c.DX, at.Y + c.DY);
    AwaitNoDoubleClick(at);
    MoveMouseTo(at);
    // The press's handler reads the move and the release itself: they are queued behind it.
    MouseButton(true, at);
    MouseEventAt(moved, 0);
    ReleaseButton(moved);
    auto shown = [&] {
      TkwBarSubMenuControl* menu = MenuOf(Zones);
      return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle());
    };
    if (c.Opens) {
      EXPECT_TRUE(WaitFor("the menu shown", shown)) << ZonesClickState();
    } else {
      EXPECT_TRUE(WaitFor("the drag over", [&] { return !Manager->DraggingItem; }));
      EXPECT_FALSE(shown());
    }
    EXPECT_EQ(MainMenu->ItemLinks()->Count(), 1);
    Manager->HideAllMenus();
    ASSERT_TRUE(WaitFor("the menu closed", [&] { return !shown(); }));
  }
}

// Each add command makes an item of its class on the form, named after the class, in the
// category "Default", captioned "New Item", linked at the end of the bar and selected there; the
// customizing window lists it among the commands of "Default".
TEST_F(DesignPopup, AddCommandsMakeANewItemOnTheBar) {
  Open->Item()->SetName("kwBarButton1");
  int edit = -1;
  for (int i = 0; i < GetListedItemClassCount(); ++i)
    if (GetListedItemClass(i) == TkwBarEdit::StaticClass()) edit = i;
  ASSERT_GE(edit, 0);
  struct TCase {
    int Tag;
    TClass Class;
    const char* Name;
  };
  const TCase cases[] = {{-4, TkwBarSubItem::StaticClass(), "kwBarSubItem1"},
                         {-3, TkwBarButton::StaticClass(), "kwBarButton2"},
                         {-100 - edit, TkwBarEdit::StaticClass(), "kwBarEdit1"}};
  Manager->OnItemLinkAdd = TkwBarManagerLinkEvent(static_cast<DesignPopup*>(this), &DesignPopup::LinkAdded);
  Customize();
  TkwBarCustomizingForm* window = GetActiveCustomizingForm();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FlagSeen.clear();
    int links = Tools->ItemLinks()->Count();
    int commands = window->LCommands->Count();
    Choose(OpenPopupAt(EmptyPlaceOfTools()), c.Tag);
    ASSERT_EQ(Tools->ItemLinks()->Count(), links + 1);
    TkwBarItemLink* link = Tools->ItemLinks()->Items(links);
    TkwBarItem* item = link->Item();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ClassType(), c.Class);
    EXPECT_EQ(item->Name(), c.Name);
    EXPECT_EQ(item->Owner(), Form.get());
    EXPECT_EQ(item->Category(), 1);
    EXPECT_EQ(item->Caption(), "New Item");
    EXPECT_EQ(FlagSeen, std::vector<bool>{true});
    EXPECT_FALSE(IsRunningCustomizingDesignCommand());
    ASSERT_NE(link->Control(), nullptr);
    EXPECT_EQ(WindowOf(Tools)->SelectedControl(), link->Control());
    EXPECT_EQ(Manager->SelectedItemControl(), link->Control());
    EXPECT_EQ(window->LCommands->Count(), commands + 1);
    EXPECT_GE(window->LCommands->Items()->IndexOfObject(item), 0);
  }
  ASSERT_TRUE(Painted());
  SaveScreenshot(WindowOf(Tools)->Handle(), "design-added-items");
}

// In a menu the new link goes at the end of the menu's links.
TEST_F(DesignPopup, AddButtonInAnEmptyMenu) {
  ASSERT_TRUE(Painted());
  ClickAt(CentreOf(MainMenu->ItemLinks()->Items(0)));
  ASSERT_TRUE(WaitFor("the menu shown", [&] {
    TkwBarSubMenuControl* menu = MenuOf(Zones);
    return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle());
  })) << ZonesClickState();
  TkwBarSubMenuControl* menu = MenuOf(Zones);
  TRect r = menu->ClientRect();
  Choose(OpenPopupAt(menu->ClientToScreen(TPoint(r.Width() / 2, r.Height() / 2))), -3);
  ASSERT_EQ(Zones->ItemLinks()->Count(), 1);
  TkwBarItem* item = Zones->ItemLinks()->Items(0)->Item();
  EXPECT_EQ(item->ClassType(), TkwBarButton::StaticClass());
  EXPECT_EQ(item->Name(), "kwBarButton1");
}

// "Delete Bar" deletes the tool bar and its row in the customizing window.
TEST_F(DesignPopup, DeleteBarRemovesTheBarAndItsRow) {
  Manager->OnBarDelete = TkwBarManagerBarEvent(static_cast<DesignPopup*>(this), &DesignPopup::BarDeleted);
  Customize();
  TkwBarCustomizingForm* window = GetActiveCustomizingForm();
  ASSERT_EQ(window->BarsListBox->Count(), 2);
  Choose(OpenPopupAt(EmptyPlaceOfTools()), -1);
  ASSERT_EQ(Manager->Bars()->Count(), 1);
  EXPECT_EQ(Manager->Bars()->Items(0), MainMenu);
  Tools = nullptr;
  ASSERT_EQ(window->BarsListBox->Count(), 1);
  EXPECT_EQ(window->BarsListBox->Items()->Get(0), "Menu principal");
  EXPECT_EQ(FlagSeen, std::vector<bool>{true});
}

// An item that cannot be made (its name is taken by another component of the form) is not left
// behind, and the error reaches the application.
TEST_F(DesignPopup, AFailedAddLeavesNothing) {
  auto* other = new TComponent(Form.get());
  other->SetName("kwBarButton1");
  Application->OnException = TExceptionEvent(static_cast<DesignPopup*>(this), &DesignPopup::Report);
  TScopeGuard restore([] { Application->OnException = nullptr; });
  ASSERT_TRUE(Painted());
  auto items = [&] {
    int count = 0;
    for (int i = 0; i < Manager->GetItemCount(); ++i) count += !IsTemporaryItem(Manager->GetItem(i));
    return count;
  };
  int before = items();
  int components = Form->ComponentCount();
  Choose(OpenPopupAt(EmptyPlaceOfTools()), -3);
  ASSERT_TRUE(WaitFor("the error reported", [&] { return !Reported.empty(); }));
  EXPECT_NE(Reported[0].find("kwBarButton1"), String::npos) << Reported[0];
  EXPECT_EQ(items(), before);
  EXPECT_EQ(Form->ComponentCount(), components);
  EXPECT_EQ(Tools->ItemLinks()->Count(), 2);
  EXPECT_FALSE(IsRunningCustomizingDesignCommand());
}

}  // namespace
