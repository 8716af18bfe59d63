// Tests of the MDI child's system-menu entry: a menu of the system turned into bar items, and in a
// frame's main menu the entry of a maximized child opening the child's menu and sending the
// chosen command to the child.
#include "ItemsTestSupport.h"
#include "Menus.h"
#include "kwBarSystemMenuItem.h"
#include "kwBarUtils.h"
#include "kwDockControl.h"

namespace {

void AddEntry(HMENU Menu, UINT Id, const char* Text, HBITMAP Picture = nullptr, UINT State = 0, HMENU Sub = nullptr) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | (Picture ? MIIM_BITMAP : 0) | (Sub ? MIIM_SUBMENU : 0);
  info.wID = Id;
  info.dwTypeData = const_cast<char*>(Text);
  info.fState = State;
  info.hbmpItem = Picture;
  info.hSubMenu = Sub;
  InsertMenuItemA(Menu, GetMenuItemCount(Menu), TRUE, &info);
}

TEST_F(BarItemsTest, ASystemMenuBecomesBarItemsWithItsCaptionsShortcutsAndStates) {
  HMENU more = CreatePopupMenu();
  AddEntry(more, 300, "Suite");
  HMENU menu = CreatePopupMenu();
  AddEntry(menu, SC_RESTORE, "&Restaurer", HBMMENU_POPUP_RESTORE);
  AddEntry(menu, SC_MOVE, "&Déplacer"_a, nullptr, MFS_GRAYED);
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AddEntry(menu, SC_CLOSE, "&Fermer\tCtrl+F4", HBMMENU_POPUP_CLOSE);
  AddEntry(menu, 200, "Option", nullptr, MFS_CHECKED);
  AddEntry(menu, 0, "Plus", nullptr, 0, more);

  TSystemMenuSubItem item(nullptr);
  int before = TemporaryItemCount();
  item.BuildFromSystemMenu(&item, menu);
  DestroyMenu(menu);
  TkwBarItemLinks* links = item.ItemLinks();
  ASSERT_EQ(links->Count(), 5);
  EXPECT_EQ(TemporaryItemCount(), before + 6) << "every item made is a temporary one";
  struct Expected {
    const char* Caption;
    int Tag;
    bool Enabled, BeginGroup, Glyph;
    TShortCut Key;
  };
  const Expected expected[] = {
      {"&Restaurer", SC_RESTORE, true, false, true, 0},
      {"&Déplacer"_a, SC_MOVE, false, false, false, 0},
      {"&Fermer", SC_CLOSE, true, true, true, ShortCut(VK_F4, TShiftState{ssCtrl})},
      {"Option", 200, true, false, false, 0},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(expected[i].Caption);
    auto* button = dynamic_cast<TkwBarButton*>(links->Items(i)->Item());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Caption(), expected[i].Caption);
    EXPECT_EQ(button->Tag, expected[i].Tag);
    EXPECT_EQ(button->Enabled(), expected[i].Enabled);
    EXPECT_EQ(links->Items(i)->BeginGroup(), expected[i].BeginGroup);
    EXPECT_EQ(!button->Glyph()->Empty(), expected[i].Glyph);
    EXPECT_EQ(button->ShortCut(), expected[i].Key);
  }
  auto* option = dynamic_cast<TkwBarButton*>(links->Items(3)->Item());
  EXPECT_EQ(option->ButtonStyle(), bsChecked);
  EXPECT_TRUE(option->Down());
  auto* sub = dynamic_cast<TkwBarSubItem*>(links->Items(4)->Item());
  ASSERT_NE(sub, nullptr);
  ASSERT_EQ(sub->ItemLinks()->Count(), 1);
  EXPECT_EQ(sub->ItemLinks()->Items(0)->Item()->Caption(), "Suite");
  item.ItemLinks()->Clear();
  sub->ItemLinks()->Clear();
  FreeUnlinkedTemporaryItems();
  EXPECT_EQ(TemporaryItemCount(), before);
}

// An MDI frame; made the application's main form, so that MDI children can be made in it.
class TSystemMenuFrame : public TForm {
  VELBOR_DECLARE_CLASS(TSystemMenuFrame, TForm)
 public:
  explicit TSystemMenuFrame(TComponent* AOwner) : TForm(AOwner, true) { SetFormStyle(fsMDIForm); }
};
VELBOR_IMPLEMENT_CLASS(TSystemMenuFrame)

class SystemMenuItems : public BarItemsTest {
 protected:
  void SetUp() override {
    BarItemsTest::SetUp();
    Form.reset();
    ASSERT_EQ(Application->MainForm(), nullptr);
    TSystemMenuFrame* frame = nullptr;
    Application->CreateForm(frame);
    Form.reset(frame);
    Form->SetBounds(60, 60, 520, 300);
    Manager = new TkwBarManager(Form.get());
    Manager->SetStyle(bmsFlat);
    Menu = AddBar("Menu", true);
    Link(Menu, AddItem<TkwBarSubItem>("&Fichier"));
    Menu->SetVisible(true);
    ShowForm();
    Child = new TForm(Form.get());
    Child->SetFormStyle(fsMDIChild);
    Child->SetCaption("Fiche");
    Child->SetBounds(10, 10, 200, 120);
    Child->Show();
    Child->SetWindowState(wsMaximized);
    ASSERT_TRUE(WaitFor("the system entry first in the menu", [&] {
      return Menu->ItemLinks()->Count() > 0 && dynamic_cast<TSystemMenuSubItem*>(Menu->ItemLinks()->Items(0)->Item());
    }));
    ASSERT_TRUE(Painted());
  }
  TSystemMenuSubItem* Entry() const { return dynamic_cast<TSystemMenuSubItem*>(Menu->ItemLinks()->Items(0)->Item()); }
  // The link of the entry sending a command, in the open system menu.
  TkwBarItemLink* CommandLink(int Command) const {
    TkwBarItemLinks* links = Entry()->ItemLinks();
    for (int i = 0; i < links->Count(); ++i)
      if (links->Items(i)->Item()->Tag == Command) return links->Items(i);
    return nullptr;
  }

 public:
  // Counts the child's closes and refuses them, so that the child stays.
  void ChildClosing(TObject*, TCloseAction& Action) {
    ++Closes;
    Action = caNone;
  }

 protected:
  TkwBar* Menu = nullptr;
  TForm* Child = nullptr;
  int Closes = 0;
};

TEST_F(SystemMenuItems, TheEntryOfAMaximizedChildSendsTheChosenCommandToTheChild) {
  TSystemMenuSubItem* entry = Entry();
  TkwBarItemLink* link = Menu->ItemLinks()->Items(0);
  EXPECT_EQ(entry->GetChildWindow(), Child->Handle());
  EXPECT_EQ(link->ItemRect.Width(), GetSystemMetrics(SM_CXSMICON));
  TRect bar = ScreenRectOf(link);
  SaveScreenArea(TRect(bar.Left - 2, bar.Top - 2, bar.Left + 200, bar.Bottom + 2), "system-menu-entry");
  ASSERT_TRUE(OpenMenu(link, entry));
  ASSERT_NE(CommandLink(SC_CLOSE), nullptr);
  // A standard child's Close shows the close picture and the shortcut written after its tab.
  EXPECT_FALSE(CommandLink(SC_CLOSE)->Item()->Glyph()->Empty());
  EXPECT_EQ(CommandLink(SC_CLOSE)->Item()->ShortCut(), ShortCut(VK_F4, TShiftState{ssCtrl}));
  int items = TemporaryItemCount();
  // Opened again, the entries are made anew, not added to the last ones.
  Press(VK_ESCAPE);
  ASSERT_TRUE(WaitFor("the menu closed", [&] { return !MenuOf(entry); }));
  ASSERT_TRUE(OpenMenu(link, entry));
  EXPECT_EQ(TemporaryItemCount(), items);
  TkwBarItemLink* restore = CommandLink(SC_RESTORE);
  ASSERT_NE(restore, nullptr);
  TRect menuRect;
  {
    RECT r;
    GetWindowRect(MenuOf(entry)->Handle(), &r);
    menuRect = TRect(r.left, r.top, r.right, r.bottom);
  }
  SaveScreenArea(menuRect, "system-menu-open");
  ClickAt(CentreOf(restore));
  ASSERT_TRUE(WaitFor("the child restored", [&] { return !IsZoomed(Child->Handle()); }));
  EXPECT_TRUE(IsZoomed(Form->Handle()) == FALSE) << "the frame is left as it was";
  ASSERT_TRUE(WaitFor("the system entry gone", [&] { return !dynamic_cast<TSystemMenuSubItem*>(Menu->ItemLinks()->Items(0)->Item()); }));
}

// A double click on the icon closes the menu its first press opened and runs the child's default
// command (Close) once, sent to the child.
TEST_F(SystemMenuItems, ADoubleClickRunsTheChildsDefaultCommandOnce) {
  Child->OnClose = TCloseEvent(static_cast<SystemMenuItems*>(this), &SystemMenuItems::ChildClosing);
  TkwBarItemLink* link = Menu->ItemLinks()->Items(0);
  TPoint point = CentreOf(link);
  AwaitNoDoubleClick(point);
  MoveMouseTo(point);
  MouseButton(true, point);
  MouseButton(false, point);
  MouseButton(true, point);
  ReleaseButton(point);
  ASSERT_TRUE(WaitFor("the child asked to close", [&] { return Closes > 0; }));
  ASSERT_TRUE(WaitFor("the menu closed", [&] { return !MenuOf(Entry()); }));
  PumpPending();
  EXPECT_EQ(Closes, 1);
  EXPECT_TRUE(IsWindowVisible(Form->Handle()));
  EXPECT_TRUE(IsZoomed(Child->Handle())) << "the close was refused: the child is as it was";
}

// A maximized child without a system menu puts no entry in the frame's menu.
TEST_F(SystemMenuItems, AChildWithoutSystemMenuHasNoEntry) {
  auto* bare = new TForm(Form.get());
  bare->SetFormStyle(fsMDIChild);
  bare->SetCaption("Sans menu");
  bare->Show();
  // The MDI client gives each child a system menu: taken away from the window itself.
  HWND window = bare->Handle();
  SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) & ~WS_SYSMENU);
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  bare->SetWindowState(wsMaximized);
  ASSERT_TRUE(WaitFor("the new child active and maximized", [&] {
    return IsZoomed(bare->Handle()) && HWND(SendMessageA(GetParent(bare->Handle()), WM_MDIGETACTIVE, 0, 0)) == bare->Handle();
  }));
  ASSERT_EQ(GetWindowLongA(bare->Handle(), GWL_STYLE) & WS_SYSMENU, 0);
  ASSERT_TRUE(Painted());
  PumpPending();
  ASSERT_GT(Menu->ItemLinks()->Count(), 0);
  EXPECT_EQ(dynamic_cast<TSystemMenuSubItem*>(Menu->ItemLinks()->Items(0)->Item()), nullptr);
  EXPECT_EQ(Menu->ItemLinks()->Items(0)->Item()->Caption(), "&Fichier");
}

// Counts the paints of a control's window.
class TPaintCount : public TObject {
 public:
  explicit TPaintCount(TControl* Control) : FControl(Control), FSaved(Control->WindowProc) {
    Control->WindowProc = TWndMethod(this, &TPaintCount::Hook);
  }
  ~TPaintCount() override { FControl->WindowProc = FSaved; }
  int Count = 0;

 private:
  void Hook(TMessage& Message) {
    if (Message.Msg == WM_PAINT) ++Count;
    FSaved(Message);
  }
  TControl* FControl;
  TWndMethod FSaved;
};

// The frame's menu bar laid out again with its bars where they were (as when a child's menu is
// merged into it) draws itself again, but its dock, which draws only its background around the
// bars, is not painted again.
TEST_F(SystemMenuItems, TheMenuBarLaidOutAgainInPlaceLeavesItsDockUnpainted) {
  auto* bar = dynamic_cast<TkwBarControl*>(Menu->ItemLinks()->Items(0)->GetBarControl());
  ASSERT_NE(bar, nullptr);
  auto* dock = dynamic_cast<TkwDockControl*>(bar->DockSite());
  ASSERT_NE(dock, nullptr);
  PumpPending();
  ASSERT_TRUE(Painted());
  TRect before = bar->BoundsRect();
  TPaintCount barPaints(bar), dockPaints(dock);
  bar->RepaintBar();
  ASSERT_TRUE(Painted());
  PumpPending();
  ASSERT_EQ(bar->BoundsRect(), before);
  EXPECT_EQ(barPaints.Count, 1);
  EXPECT_EQ(dockPaints.Count, 0);
}

// An icon of Size pixels: Left's colour on the left half, Right's on the right, no transparent
// pixel.
HICON TwoColourIcon(int Size, COLORREF Left = RGB(255, 0, 0), COLORREF Right = RGB(0, 0, 255)) {
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateCompatibleBitmap(screen, Size, Size);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, colour);
  RECT left{0, 0, Size / 2, Size}, right{Size / 2, 0, Size, Size};
  HBRUSH red = CreateSolidBrush(Left), blue = CreateSolidBrush(Right);
  FillRect(dc, &left, red);
  FillRect(dc, &right, blue);
  SelectObject(dc, old);
  DeleteObject(red);
  DeleteObject(blue);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  HBITMAP mask = CreateBitmap(Size, Size, 1, 1, nullptr);
  HDC maskDc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldMask = SelectObject(maskDc, mask);
  PatBlt(maskDc, 0, 0, Size, Size, BLACKNESS);
  SelectObject(maskDc, oldMask);
  DeleteDC(maskDc);
  ICONINFO info{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(colour);
  return icon;
}

// How many pixels of the link's rectangle differ from Icon drawn by DrawIconEx at that size on
// the bar's item background.
int PixelsDifferingFromIcon(TkwBarWindow* Bar, const TRect& R, HICON Icon) {
  int width = R.Width(), height = R.Height();
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP expected = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(dc, expected);
  COLORREF back = PixelOf(Bar, R.Left, R.Bottom);  // the bar's background just below the icon
  HBRUSH brush = CreateSolidBrush(back);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  DrawIconEx(dc, 0, 0, Icon, width, height, 0, nullptr, DI_NORMAL);
  int differing = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (PixelOf(Bar, R.Left + x, R.Top + y) != GetPixel(dc, x, y)) ++differing;
  SelectObject(dc, old);
  DeleteObject(expected);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return differing;
}

// The areas of a window its paints covered.
class TPaintedRegion : public TObject {
 public:
  explicit TPaintedRegion(TControl* Control)
      : Region(CreateRectRgn(0, 0, 0, 0)), FControl(Control), FSaved(Control->WindowProc) {
    Control->WindowProc = TWndMethod(this, &TPaintedRegion::Hook);
  }
  ~TPaintedRegion() override {
    FControl->WindowProc = FSaved;
    DeleteObject(Region);
  }
  HRGN Region;

 private:
  void Hook(TMessage& Message) {
    if (Message.Msg == WM_PAINT && Message.WParam == 0) {
      HRGN update = CreateRectRgn(0, 0, 0, 0);
      if (GetUpdateRgn(static_cast<TWinControl*>(FControl)->Handle(), update, FALSE) != ERROR)
        CombineRgn(Region, Region, update, RGN_OR);
      DeleteObject(update);
    }
    FSaved(Message);
  }
  TControl* FControl;
  TWndMethod FSaved;
};

// The client area of a bar as it shows, pixel by pixel.
std::vector<COLORREF> ShownPixels(TkwBarWindow* Bar) {
  TRect r = Bar->ClientRect();
  std::vector<COLORREF> pixels;
  for (int y = 0; y < r.Bottom; ++y)
    for (int x = 0; x < r.Right; ++x) pixels.push_back(PixelOf(Bar, x, y));
  return pixels;
}

// The entry shows the child's small icon where the link is, as DrawIconEx draws it at that size:
// the small icon, else the big one made small, else (a child without an icon, as every form of
// the program is) the system's application icon, as the system's own MDI menu shows it. The
// small copy it draws is kept over the bar's paints while the child shows the same icon, and made
// again when the child shows another.
TEST_F(SystemMenuItems, TheEntryShowsTheChildsSmallIcon) {
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 128, 0), yellow = RGB(255, 255, 0);
  HICON smallIcon = TwoColourIcon(GetSystemMetrics(SM_CXSMICON), red, blue);
  HICON otherIcon = TwoColourIcon(GetSystemMetrics(SM_CXSMICON), green, yellow);
  HICON bigIcon = TwoColourIcon(GetSystemMetrics(SM_CXICON), yellow, green);
  HICON bigMadeSmall = TwoColourIcon(GetSystemMetrics(SM_CXSMICON), yellow, green);
  // IDI_APPLICATION, its own small image.
  HICON application = static_cast<HICON>(
      CopyImage(LoadIconA(nullptr, MAKEINTRESOURCEA(32512)), IMAGE_ICON, 16, 16, LR_COPYFROMRESOURCE));
  ASSERT_TRUE(smallIcon && otherIcon && bigIcon && bigMadeSmall && application);
  struct Case {
    const char* Name;
    HICON Small, Big, Shown;
    COLORREF Left, Right;  // the halves' colours; CLR_NONE: not two colours
  };
  // The first case is the child's icon at the fixture's first paint: the copy made ahead.
  const Case cases[] = {
      {"no icon", nullptr, nullptr, application, CLR_NONE, CLR_NONE},
      {"small icon", smallIcon, nullptr, smallIcon, red, blue},
      {"another small icon", otherIcon, nullptr, otherIcon, green, yellow},
      {"big icon only", nullptr, bigIcon, bigMadeSmall, yellow, green},
      {"small icon again", smallIcon, nullptr, smallIcon, red, blue},
      {"no icon again", nullptr, nullptr, application, CLR_NONE, CLR_NONE},
  };
  TkwBarItemLink* link = Menu->ItemLinks()->Items(0);
  TkwBarWindow* bar = link->GetBarControl();
  ASSERT_NE(bar, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SendMessageA(Child->Handle(), WM_SETICON, ICON_SMALL, LPARAM(c.Small));
    SendMessageA(Child->Handle(), WM_SETICON, ICON_BIG, LPARAM(c.Big));
    InvalidateRect(bar->Handle(), nullptr, TRUE);
    ASSERT_TRUE(Painted());
    TRect r = link->ItemRect;
    ASSERT_EQ(r.Width(), GetSystemMetrics(SM_CXSMICON));
    if (c.Left != CLR_NONE) {
      EXPECT_EQ(PixelOf(bar, r.Left + 2, r.Top + r.Height() / 2), c.Left);
      EXPECT_EQ(PixelOf(bar, r.Right - 3, r.Top + r.Height() / 2), c.Right);
    }
    EXPECT_EQ(PixelsDifferingFromIcon(bar, r, c.Shown), 0) << "of " << r.Width() * r.Height() << " pixels";
    HICON kept = KeptSmallIconOf(Child->Handle());
    ASSERT_NE(kept, nullptr);
    InvalidateRect(bar->Handle(), nullptr, TRUE);
    ASSERT_TRUE(Painted());
    EXPECT_EQ(KeptSmallIconOf(Child->Handle()), kept) << "the copy is kept over the paints";
    EXPECT_EQ(PixelsDifferingFromIcon(bar, r, c.Shown), 0) << "painted again from the kept copy";
    if (c.Big == nullptr && c.Small == nullptr) {
      TRect screen = ScreenRectOf(link);
      SaveScreenArea(TRect(screen.Left - 2, screen.Top - 2, screen.Left + 60, screen.Bottom + 2), "system-menu-icon");
    }
  }
  SendMessageA(Child->Handle(), WM_SETICON, ICON_SMALL, 0);
  SendMessageA(Child->Handle(), WM_SETICON, ICON_BIG, 0);
  DestroyIcon(smallIcon);
  DestroyIcon(otherIcon);
  DestroyIcon(bigIcon);
  DestroyIcon(bigMadeSmall);
  DestroyIcon(application);
}

// A second child opened maximized over the first (as a preview over the record window), neither
// with a menu of its own: the frame's menu bar keeps its entries and is not rebuilt, its other
// entries not drawn again; the system entry draws the second child's icon, and the bar shows what
// a full repaint of it shows. When the second goes, the entry draws the first child's icon again.
TEST_F(SystemMenuItems, AnotherMaximizedChildKeepsTheMenuBarAndItsEntryDrawsThatChildsIcon) {
  HICON icon = TwoColourIcon(GetSystemMetrics(SM_CXSMICON));
  // The first child has no icon: it shows the system's application icon, its own small image.
  HICON application = static_cast<HICON>(
      CopyImage(LoadIconA(nullptr, MAKEINTRESOURCEA(32512)), IMAGE_ICON, 16, 16, LR_COPYFROMRESOURCE));
  ASSERT_TRUE(icon && application);
  TkwBarItemLink* entry = Menu->ItemLinks()->Items(0);
  TkwBarItemLink* fichier = Menu->ItemLinks()->Items(1);
  TkwBarWindow* bar = entry->GetBarControl();
  ASSERT_NE(bar, nullptr);
  PumpPending();
  ASSERT_TRUE(Painted());
  ASSERT_EQ(PixelsDifferingFromIcon(bar, entry->ItemRect, application), 0);
  auto* second = new TForm(Form.get());
  {
    TPaintedRegion painted(bar);
    second->SetFormStyle(fsMDIChild);
    second->SetCaption("Apercu");
    second->Show();
    SendMessageA(second->Handle(), WM_SETICON, ICON_SMALL, LPARAM(icon));
    ASSERT_TRUE(WaitFor("the second child maximized and merged", [&] {
      return IsZoomed(second->Handle()) && Manager->LastMDIChild() == second;
    }));
    ASSERT_TRUE(Painted());
    ASSERT_EQ(Menu->ItemLinks()->Count(), 2);
    EXPECT_EQ(Menu->ItemLinks()->Items(0), entry);
    EXPECT_EQ(Menu->ItemLinks()->Items(1), fichier);
    RECT other = fichier->ItemRect;
    EXPECT_FALSE(RectInRegion(painted.Region, &other)) << "the frame's own entry drawn again";
  }
  EXPECT_EQ(Entry()->GetChildWindow(), second->Handle());
  EXPECT_EQ(TemporaryItemCount(), 1);
  EXPECT_EQ(PixelsDifferingFromIcon(bar, entry->ItemRect, icon), 0);
  std::vector<COLORREF> shown = ShownPixels(bar);
  InvalidateRect(bar->Handle(), nullptr, TRUE);
  ASSERT_TRUE(Painted());
  EXPECT_TRUE(ShownPixels(bar) == shown) << "the bar differs from a full repaint of it";
  second->Free();
  ASSERT_TRUE(WaitFor("the first child merged again", [&] {
    return Manager->LastMDIChild() == Child && Menu->ItemLinks()->Count() == 2 && Entry() != nullptr;
  }));
  ASSERT_TRUE(Painted());
  EXPECT_TRUE(IsZoomed(Child->Handle()));
  EXPECT_EQ(PixelsDifferingFromIcon(bar, Menu->ItemLinks()->Items(0)->ItemRect, application), 0);
  DestroyIcon(icon);
  DestroyIcon(application);
}

}  // namespace
