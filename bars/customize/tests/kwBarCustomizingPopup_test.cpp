// Tests of the toolbars popup and the customizing popup on real windows: right clicks open them,
// their entries show the bars and the link as they are, and choosing an entry changes them.
#include <gtest/gtest.h>

#include "Dialogs.h"
#include "ItemsTestSupport.h"
#include "kwBarCustomizingForm.h"
#include "kwBarCustomizingPopup.h"
#include "kwBarUtils.h"

namespace {

struct TEntryState {
  String Caption;
  bool Enabled;
  bool Down;
  bool BeginGroup;
  bool operator==(const TEntryState&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const TEntryState& State) {
  return Out << '"' << State.Caption << "\" enabled " << State.Enabled << " down " << State.Down << " group "
             << State.BeginGroup;
}

std::vector<TEntryState> EntryStatesOf(TkwBarItemLinks* Links) {
  std::vector<TEntryState> entries;
  for (int i = 0; i < Links->Count(); ++i) {
    TkwBarItemLink* link = Links->Items(i);
    auto* button = dynamic_cast<TkwBarButton*>(link->Item());
    entries.push_back({link->Item()->Caption(), link->Item()->Enabled(), button && button->Down(), link->BeginGroup()});
  }
  return entries;
}

class BarPopups : public BarItemsTest {
 public:
  void CountPopup(TkwBarManager*, TkwBarItemLinks* Links) {
    ++Popups;
    ShownLinks = Links ? Links->Count() : -1;
  }

 protected:
  void SetUp() override {
    BarItemsTest::SetUp();
    RegisterBarCustomizing();
    MainMenu = AddBar("Menu principal", true);
    Standard = AddBar("Standard", false);
    Edition = AddBar("Édition"_a, false);
    Open = AddItem<TkwBarButton>("&Ouvrir");
    Save = AddItem<TkwBarButton>("Enregistrer");
    Zones = AddItem<TkwBarSubItem>("Zones");
    Link(MainMenu, AddItem<TkwBarButton>("Aide"));
    OpenLink = Link(Standard, Open);
    SaveLink = Link(Standard, Save);
    ZonesLink = Link(Standard, Zones, true);
    Link(Edition, AddItem<TkwBarButton>("Couper"));
    MainMenu->SetVisible(true);
    Standard->SetVisible(true);
    Edition->SetVisible(false);
    ShowForm();
  }
  void TearDown() override {
    if (Manager) {
      Manager->HideAllMenus();
      Manager->SetCustomizing(false);
    }
    BarItemsTest::TearDown();
  }
  // Customizing with the Standard bar floating below the form: the customizing window disables
  // the form, and with it its docked bars.
  void Customize() {
    Standard->SetFloatLeft(80);
    Standard->SetFloatTop(460);
    Standard->SetDockingStyle(dsNone);
    Manager->SetCustomizing(true);
    ASSERT_NE(GetActiveCustomizingForm(), nullptr);
    ASSERT_TRUE(Painted());
  }
  TkwBarCustomizingPopup* OpenPopupOn(TkwBarItemLink* Link) {
    RightClickAt(CentreOf(Link));
    EXPECT_TRUE(WaitFor("the customizing popup shown", [] {
      TkwBarCustomizingPopup* popup = GetActiveCustomizingPopup();
      return popup && popup->HandleAllocated() && IsWindowVisible(popup->Handle()) &&
             !GetUpdateRect(popup->Handle(), nullptr, FALSE);
    }));
    return GetActiveCustomizingPopup();
  }
  TkwBarItemLink* EntryOf(TkwBarSubMenuControl* Popup, int Tag) {
    for (int i = 0; i < Popup->ItemLinks()->Count(); ++i)
      if (Popup->ItemLinks()->Items(i)->Item()->Tag == Tag) return Popup->ItemLinks()->Items(i);
    return nullptr;
  }
  void Choose(TkwBarSubMenuControl* Popup, int Tag) {
    TkwBarItemLink* entry = EntryOf(Popup, Tag);
    ASSERT_NE(entry, nullptr);
    ClickAt(CentreOf(entry));
    ASSERT_TRUE(WaitFor("the popup closed", [] { return GetActiveCustomizingPopup() == nullptr; }));
  }
  TkwBar* MainMenu = nullptr;
  TkwBar* Standard = nullptr;
  TkwBar* Edition = nullptr;
  TkwBarButton* Open = nullptr;
  TkwBarButton* Save = nullptr;
  TkwBarSubItem* Zones = nullptr;
  TkwBarItemLink* OpenLink = nullptr;
  TkwBarItemLink* SaveLink = nullptr;
  TkwBarItemLink* ZonesLink = nullptr;
  int Popups = 0;
  int ShownLinks = 0;
};

// --- Toolbars popup -------------------------------------------------------------------------------

// A right click on a dock site lists the closable bars, checked when visible, then the customize
// command; choosing a bar shows it.
TEST_F(BarPopups, ToolbarsPopupFromADockListsAndTogglesTheBars) {
  ASSERT_TRUE(Painted());
  TkwDockSite* dock = WindowOf(Standard)->DockSite();
  ASSERT_NE(dock, nullptr);
  // A point of the dock that no bar covers.
  TPoint at;
  for (int y = 2; y < dock->Height() && !at.X; y += 2)
    for (int x = dock->Width() - 4; x > 0 && !at.X; x -= 8)
      if (TPoint p = OnScreen(dock, x, y); WindowFromPoint(POINT{p.X, p.Y}) == dock->Handle()) at = p;
  ASSERT_NE(at.X, 0) << "the bars cover the whole dock";
  RightClickAt(at);
  ASSERT_TRUE(WaitFor("the toolbars popup shown", [] {
    TkwBarToolbarsPopup* popup = GetActiveToolbarsPopup();
    return popup && popup->HandleAllocated() && IsWindowVisible(popup->Handle()) &&
           !GetUpdateRect(popup->Handle(), nullptr, FALSE);
  }));
  TkwBarToolbarsPopup* popup = GetActiveToolbarsPopup();
  RECT shown{};
  GetWindowRect(popup->Handle(), &shown);
  EXPECT_EQ(TPoint(shown.left, shown.top), at);
  EXPECT_EQ(EntryStatesOf(popup->ItemLinks()), (std::vector<TEntryState>{{"Standard", true, true, false},
                                                                     {"Édition"_a, true, false, false},
                                                                     {"&Customize...", true, false, true}}));
  SaveScreenshot(popup->Handle(), "toolbars-popup");

  ClickAt(CentreOf(popup->ItemLinks()->Items(1)));
  ASSERT_TRUE(WaitFor("the bar shown", [&] { return Edition->Visible() && GetActiveToolbarsPopup() == nullptr; }));
  EXPECT_TRUE(Standard->Visible());
}

// A right click on a docked tool bar opens the same popup; its customize command enters
// customizing mode with the customizing window.
TEST_F(BarPopups, ToolbarsPopupFromABarOpensTheCustomizingWindow) {
  ASSERT_TRUE(Painted());
  RightClickAt(CentreOf(OpenLink));
  ASSERT_TRUE(WaitFor("the toolbars popup shown", [] {
    TkwBarToolbarsPopup* popup = GetActiveToolbarsPopup();
    return popup && popup->HandleAllocated() && IsWindowVisible(popup->Handle());
  }));
  TkwBarToolbarsPopup* popup = GetActiveToolbarsPopup();
  ASSERT_EQ(popup->ItemLinks()->Count(), 3);
  ClickAt(CentreOf(popup->ItemLinks()->Items(2)));
  ASSERT_TRUE(WaitFor("the customizing window", [] { return GetActiveCustomizingForm() != nullptr; }));
  EXPECT_TRUE(Manager->IsRunTimeCustomizing());
  EXPECT_FALSE(Edition->Visible());
}

// "&Customize..." is offered disabled while a customizing window is open, whichever manager's:
// there is one such window, and another manager's command could not open its own.
TEST_F(BarPopups, TheCustomizeEntryIsDisabledWhileACustomizingWindowIsOpen) {
  TFormPtr<TForm> other(CreateForm<TForm>(nullptr));
  auto* otherManager = new TkwBarManager(other.get());
  otherManager->Bars()->Add()->SetCaption("Autre");
  auto customizeEntry = [](TkwBarManager* M) {
    TkwBarItemLinks links(M, nullptr);
    M->BuildToolbarsListLinks(&links);
    TkwBarItem* item = links.Items(links.Count() - 1)->Item();
    TEntryState entry{item->Caption(), item->Enabled(), false, false};
    links.Clear();
    FreeUnlinkedTemporaryItems();
    return entry;
  };
  EXPECT_EQ(customizeEntry(otherManager), (TEntryState{"&Customize...", true, false, false}));
  Manager->SetCustomizing(true);
  ASSERT_NE(GetActiveCustomizingForm(), nullptr);
  ASSERT_FALSE(otherManager->IsRunTimeCustomizing());
  EXPECT_EQ(customizeEntry(otherManager), (TEntryState{"&Customize...", false, false, false}));
  EXPECT_EQ(customizeEntry(Manager), (TEntryState{"&Customize...", false, false, false}));
  Manager->SetCustomizing(false);
  EXPECT_EQ(customizeEntry(otherManager), (TEntryState{"&Customize...", true, false, false}));
}

// The form that its customizing window disabled hands its activation on to that window.
TEST_F(BarPopups, ActivatingTheDisabledFormActivatesTheCustomizingWindow) {
  Customize();
  TkwBarCustomizingForm* window = GetActiveCustomizingForm();
  ASSERT_FALSE(IsWindowEnabled(Form->Handle()));
  // The activations the window hears, with the window they name.
  struct TActivations : TObject {
    TControl* Control;
    TWndMethod Saved;
    std::vector<std::pair<WPARAM, HWND>> Seen;
    explicit TActivations(TControl* AControl) : Control(AControl), Saved(AControl->WindowProc) {
      Control->WindowProc = TWndMethod(this, &TActivations::Hook);
    }
    ~TActivations() override { Control->WindowProc = Saved; }
    void Hook(TMessage& Message) {
      if (Message.Msg == WM_ACTIVATE) Seen.emplace_back(Message.WParam, reinterpret_cast<HWND>(Message.LParam));
      Saved(Message);
    }
  } activations(window);
  SendMessageA(Form->Handle(), WM_ACTIVATE, WA_CLICKACTIVE, 0);
  EXPECT_EQ(activations.Seen, (std::vector<std::pair<WPARAM, HWND>>{{WA_CLICKACTIVE, Form->Handle()}}));
}

// A manager that cannot customize and whose bars may not be listed opens nothing.
TEST_F(BarPopups, NoToolbarsPopupWithNothingToList) {
  Manager->CanCustomize = false;
  Standard->SetAllowClose(false);
  Edition->SetAllowClose(false);
  ASSERT_TRUE(Painted());
  TMessageRecorder recorder(WindowOf(Standard), {WM_RBUTTONDOWN});
  RightClickAt(CentreOf(OpenLink));
  ASSERT_TRUE(WaitFor("the press handled", [&] { return !recorder.Seen.empty(); }));
  PumpPending();
  EXPECT_EQ(GetActiveToolbarsPopup(), nullptr);
}

// --- Customizing popup ----------------------------------------------------------------------------

// The entries for a button link: the link's own paint style down; "Begin a Group" disabled on
// the first link and down on a link that begins a group. The event sees the eight entries.
TEST_F(BarPopups, CustomizingPopupEntriesFollowTheLink) {
  Manager->OnShowCustomizingPopup = TkwBarManagerLinksEvent(static_cast<BarPopups*>(this), &BarPopups::CountPopup);
  SaveLink->SetUserPaintStyle(psCaption);
  SaveLink->SetBeginGroup(true);
  Customize();
  // The first entry draws no separator, whatever its flag.
  const std::vector<TEntryState> common = {{"&Reset", true, false, false}, {"&Delete", true, false, false},
                                           {"&Name:", true, false, true}};
  auto with = [&](std::vector<TEntryState> Rest) {
    std::vector<TEntryState> all = common;
    all.insert(all.end(), Rest.begin(), Rest.end());
    return all;
  };
  const std::pair<TkwBarItemLink*, std::vector<TEntryState>> cases[] = {
      {OpenLink, with({{"Defa&ult style", true, true, true},
                       {"&Text Only (Always)", true, false, false},
                       {"Text &Only (in Menus)", true, false, false},
                       {"Image &and Text", true, false, false},
                       {"Begin a &Group", false, false, true}})},
      {SaveLink, with({{"Defa&ult style", true, false, true},
                       {"&Text Only (Always)", true, true, false},
                       {"Text &Only (in Menus)", true, false, false},
                       {"Image &and Text", true, false, false},
                       {"Begin a &Group", true, true, true}})},
      {ZonesLink, with({{"Defa&ult style", false, true, true},
                        {"&Text Only (Always)", false, false, false},
                        {"Text &Only (in Menus)", false, false, false},
                        {"Image &and Text", false, false, false},
                        {"Begin a &Group", true, true, true}})},
  };
  int n = 0;
  for (const auto& [link, entries] : cases) {
    SCOPED_TRACE(link->Item()->Caption());
    TkwBarCustomizingPopup* popup = OpenPopupOn(link);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GetCustomizingPopupLink(), link);
    EXPECT_EQ(EntryStatesOf(popup->ItemLinks()), entries);
    auto* name = dynamic_cast<TkwBarEdit*>(EntryOf(popup, 2)->Item());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Text(), link->GetCaption());
    EXPECT_EQ(Popups, ++n);
    EXPECT_EQ(ShownLinks, 8);
    if (link == SaveLink) SaveScreenshot(popup->Handle(), "customizing-popup");
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitFor("the popup closed", [] { return GetActiveCustomizingPopup() == nullptr; }));
    EXPECT_EQ(WindowOf(Standard)->SelectedControl(), nullptr) << "closing clears the link's selection";
  }
}

// Choosing a paint style or "Begin a Group" changes the link; "Reset" drops the user caption and
// paint style again; "Delete" removes the link.
TEST_F(BarPopups, CustomizingPopupCommandsChangeTheLink) {
  Customize();
  Choose(OpenPopupOn(SaveLink), 6);
  EXPECT_EQ(SaveLink->UserPaintStyle(), psCaptionGlyph);
  EXPECT_TRUE(SaveLink->UserDefine().Contains(udPaintStyle));
  Choose(OpenPopupOn(SaveLink), 7);
  EXPECT_TRUE(SaveLink->BeginGroup());

  SaveLink->SetUserCaption("Sauver");
  ASSERT_EQ(SaveLink->GetCaption(), "Sauver");
  Choose(OpenPopupOn(SaveLink), 0);
  EXPECT_TRUE(SaveLink->UserDefine().Empty());
  EXPECT_EQ(SaveLink->GetCaption(), "Enregistrer");
  EXPECT_EQ(SaveLink->GetPaintStyle(), Save->PaintStyle());

  Choose(OpenPopupOn(SaveLink), 1);
  ASSERT_EQ(Standard->ItemLinks()->Count(), 2);
  EXPECT_EQ(Standard->ItemLinks()->Items(0)->Item(), Open);
  EXPECT_EQ(Standard->ItemLinks()->Items(1)->Item(), Zones);
}

// A name typed in the name entry becomes the link's caption; an empty one keeps the caption and
// says why.
TEST_F(BarPopups, CustomizingPopupNameEntry) {
  // The name editor takes the focus from the forms; the floating bar stays for the next popup.
  Manager->SetHideFloatingBarsWhenInactive(false);
  Customize();
  struct TCase {
    const char* Typed;
    const char* Caption;
    bool Message;
  };
  const TCase cases[] = {{"Sauver", "Sauver", false}, {"", "Sauver", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    TModalScript script;
    script.Push(IDOK);
    ASSERT_TRUE(Painted());
    TkwBarCustomizingPopup* popup = OpenPopupOn(SaveLink);
    ASSERT_NE(popup, nullptr);
    ClickAt(CentreOf(EntryOf(popup, 2)));
    ASSERT_TRUE(WaitFor("the editor", [] { return GetFocus() && GetFocus() != GetActiveWindow(); }));
    PressKey(VK_HOME);
    PressKey(VK_END, true);
    PressKey(VK_DELETE);
    if (*c.Typed) TypeText(c.Typed);
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitFor("the name taken", [&] { return SaveLink->GetCaption() == c.Caption && (!c.Message || !script.Asked.empty()); }));
    if (GetActiveCustomizingPopup()) {
      PressKey(VK_ESCAPE);
      ASSERT_TRUE(WaitFor("the popup closed", [] { return GetActiveCustomizingPopup() == nullptr; }));
    }
    ASSERT_EQ(script.Asked.size(), c.Message ? 1u : 0u);
    if (c.Message) {
      EXPECT_EQ(script.Asked[0].Text, "A command name cannot be blank. Please enter a name.");
      EXPECT_EQ(script.Asked[0].Flags & MB_ICONMASK, unsigned(MB_ICONERROR));
    }
  }
}

// While an in-place editor gives the focus back to the customizing window, the popup and then
// the window of its link stay above it; let go, neither stays topmost.
TEST_F(BarPopups, CustomizingTopmostKeepsThePopupAndItsBarAbove) {
  Customize();
  TkwBarCustomizingPopup* popup = OpenPopupOn(SaveLink);
  ASSERT_NE(popup, nullptr);
  HWND bar = WindowOf(Standard)->Handle();
  auto topmost = [](HWND Wnd) { return (GetWindowLongA(Wnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
  ASSERT_FALSE(topmost(bar));
  SetCustomizingTopmost(true);
  EXPECT_TRUE(topmost(popup->Handle()));
  EXPECT_TRUE(topmost(bar));
  // The popup above the bar: met first going down the Z order.
  HWND first = nullptr;
  for (HWND w = GetTopWindow(nullptr); w && !first; w = GetNextWindow(w, GW_HWNDNEXT))
    if (w == popup->Handle() || w == bar) first = w;
  EXPECT_EQ(first, popup->Handle());
  SetCustomizingTopmost(false);
  EXPECT_FALSE(topmost(popup->Handle()));
  EXPECT_FALSE(topmost(bar));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor("the popup closed", [] { return GetActiveCustomizingPopup() == nullptr; }));
}

}  // namespace

namespace {

// The customizing window disables the form; its docked bars still take the mouse while the manager
// customizes: a right press on a docked link opens the link's popup, and a link dragged along
// the docked bar moves.
TEST_F(BarPopups, DockedBarsTakeTheMouseWhileCustomizing) {
  Manager->SetCustomizing(true);
  ASSERT_NE(GetActiveCustomizingForm(), nullptr);
  ASSERT_FALSE(IsWindowEnabled(Form->Handle()));
  ASSERT_TRUE(Painted());
  ASSERT_EQ(Standard->DockingStyle(), dsTop);
  TkwBarCustomizingPopup* popup = OpenPopupOn(SaveLink);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(GetCustomizingPopupLink(), SaveLink);
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor("the popup closed", [] { return GetActiveCustomizingPopup() == nullptr; }));

  // "Enregistrer" dragged before "&Ouvrir".
  TPoint from = CentreOf(SaveLink);
  TRect target = ScreenRectOf(OpenLink);
  TPoint into(target.Left + 3, (target.Top + target.Bottom) / 2);
  AwaitNoDoubleClick(from);
  MoveMouseTo(from);
  std::vector<INPUT> inputs{MouseInput(from, MOUSEEVENTF_LEFTDOWN), MouseInput(TPoint(from.X - 6, from.Y), 0),
                            MouseInput(TPoint(from.X - 15, from.Y), 0), MouseInput(into, 0),
                            MouseInput(into, MOUSEEVENTF_LEFTUP)};
  SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
  LastMousePos() = into;
  ASSERT_TRUE(WaitFor("the link moved", [&] {
    return !Manager->DraggingItem && Standard->ItemLinks()->Count() == 3 &&
           Standard->ItemLinks()->Items(0)->Item() == Save;
  })) << [&] { String t; for (int i = 0; i < Standard->ItemLinks()->Count(); ++i) t += Standard->ItemLinks()->Items(i)->Item()->Caption() + ","; return t + (Manager->DraggingItem ? " dragging" : ""); }();
  EXPECT_EQ(Standard->ItemLinks()->Items(1)->Item(), Open);
}

}  // namespace
