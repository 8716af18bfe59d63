// This file implements what the tests of the look-and-feel and bar manager core share.
#include "BarTestSupport.h"

#include <algorithm>

#include "ScreenshotFiles.h"
#include "kwBarUtils.h"

// --- Items and their control --------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TTestBarButton)

void TTestBarButton::DoClick() {
  // Counted before the inherited click, so whatever that runs already sees the new number.
  ++Clicks;
  TkwBarItem::DoClick();
}

VELBOR_IMPLEMENT_CLASS(TTestSubItem)
VELBOR_PUBLISHED(TTestSubItem, Prop("ItemLinks", &Self::ItemLinks, &Self::SetItemLinks))

TTestSubItem::TTestSubItem(TComponent* AOwner) : TkwBarItem(AOwner) {
  // The item owns this list and frees it in its destructor.
  FLinks = new TkwBarItemLinks(BarManager(), this);
}

TTestSubItem::~TTestSubItem() {
  delete FLinks;
  // The base destructor still runs after this body, and null leaves it no stale pointer to follow.
  FLinks = nullptr;
}

VELBOR_IMPLEMENT_CLASS(TTestItemControl)

int TTestItemControl::CalcWidth() {
  TkwBarWindow* window = BarWindow();
  // Without a window there is no font to measure with, so a fixed width is given.
  if (!window) return 40;
  // Measured on the screen: the window may not have its own yet.
  String caption = RemoveAmpersands(GetCaption());
  TWindowDC screen;
  TSelectedObject font(screen, window->Font()->Handle());
  SIZE size{0, 0};
  GetTextExtentPoint32A(screen, caption.c_str(), int(caption.size()), &size);
  // Twelve pixels are added to the text: a caption 30 pixels wide makes a control of 42.
  return size.cx + 12;
}

// --- Dock site --------------------------------------------------------------------------------

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TTestDockSite)

TTestDockSite::TTestDockSite(TkwBarManager* Manager, TkwBarDockingStyle Style) : TkwDockSite(Manager, Style) {
  // Indexed by the docking style, so the entries must keep the order of TkwBarDockingStyle's
  // values.
  static const TAlign aligns[5] = {alNone, alLeft, alTop, alRight, alBottom};
  SetAlign(aligns[Style]);
  SetBounds(0, 0, 0, 0);
  SetParent(Manager->OwnerForm());
  SetBarManager(Manager);
}

TTestDockSite::~TTestDockSite() {
  // The site does not own its windows; it only takes back the pointer to itself that each one
  // holds.
  for (TkwBarWindow* window : FWindows) window->SetDockSite(nullptr);
}

void TTestDockSite::DockBarWindow(TkwBarWindow* Window, TPoint) {
  // A window that is already listed keeps its place, and a new one goes to the end. The point is
  // ignored, so the order of docking alone decides where a bar lies.
  if (std::find(FWindows.begin(), FWindows.end(), Window) == FWindows.end()) FWindows.push_back(Window);
  Window->SetParent(this);
  Window->SetDockSite(this);
  Window->RepaintBar();
  UpdateLayout();
}

// Leaves the window's parent as it is; TTestBarWindow::SetDockingStyle drops it when the bar
// becomes floating. The windows that remain close up in the new layout.
void TTestDockSite::UndockBarWindow(TkwBarWindow* Window) {
  FWindows.erase(std::remove(FWindows.begin(), FWindows.end(), Window), FWindows.end());
  Window->SetDockSite(nullptr);
  UpdateLayout();
}

// Stacks the windows in list order, 24 pixels each: three bars at the top lie at 0, 24 and 48 and
// give a dock size of 72, while an empty site shrinks to 0. Along the site a window gets at least
// one pixel, since the site itself starts with empty bounds.
void TTestDockSite::UpdateLayout() {
  bool horizontal = FixedStyle() == dsTop || FixedStyle() == dsBottom;
  int offset = 0;
  for (TkwBarWindow* window : FWindows) {
    int thickness = 24;
    if (horizontal)
      window->SetBounds(0, offset, std::max(Width(), 1), thickness);
    else
      window->SetBounds(offset, 0, thickness, std::max(Height(), 1));
    offset += thickness;
  }
  SetDockSize(offset);
}

void TTestDockSite::SetDockSize(int Value) {
  // Kept so that a test can see which sizes arrived while the manager was loading; the value is
  // passed on in either case.
  if (BarManager() && BarManager()->IsLoading()) SizesGivenWhileLoading.push_back(Value);
  TkwDockSite::SetDockSize(Value);
}

void TTestDockSite::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

// --- Windows ----------------------------------------------------------------------------------

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TTestBarWindow)

TTestBarWindow::TTestBarWindow(TkwBar* ABar) : TkwBarWindow(ABar->GetBarManager(), ABar->ItemLinks()), FBar(ABar) {
  SetVisible(false);
  SetBounds(100, 100, 50, 30);
}

// The controls go while this object is still whole, since virtual calls made from the base
// destructor no longer reach this class.
TTestBarWindow::~TTestBarWindow() { DestroyControls(); }

void TTestBarWindow::CreateParams(TCreateParams& Params) {
  TkwBarWindow::CreateParams(Params);
  // A docked window keeps the inherited parameters of a child window.
  if (DockingStyle() != dsNone) return;
  // Floating: a small window of its own, owned by the form.
  Params.Style = WS_POPUP | WS_BORDER | WS_CLIPCHILDREN;
  Params.ExStyle = WS_EX_TOOLWINDOW;
}

// A floating bar first leaves its parent control and then takes the form's handle as its window
// parent. Any other style clears that handle again, and DockBarWindow supplies the site as the
// parent.
void TTestBarWindow::SetDockingStyle(TkwBarDockingStyle Value) {
  TkwBarWindow::SetDockingStyle(Value);
  if (Value == dsNone) {
    if (Parent()) SetParent(nullptr);
    SetParentWindow(FBar->GetBarManager()->OwnerForm()->Handle());
  } else {
    SetParentWindow(nullptr);
  }
}

TSize TTestBarWindow::CalcFloatingSize() {
  // The item rectangles are only as fresh as the last rebuild, so one is made before measuring.
  // The size then reaches four pixels past the rightmost item, or past the grip when the bar shows
  // nothing.
  RepaintBar();
  int right = kGripWidth;
  TkwBarItemLinks* links = ItemLinks();
  for (int i = 0; i < links->GetShownItemCount(); ++i) right = std::max(right, links->GetShownItem(i)->ItemRect.Right);
  return TSize{right + 4, 26};
}

// Without a Control the first selectable link's control is taken; if there is none either, menu
// mode still begins, with null as the selection.
void TTestBarWindow::BeginMenuMode(TkwBarItemControl* Control) {
  ++MenuModeEntries;
  SetActive(true);
  if (!Control)
    if (TkwBarItemLink* first = ItemLinks()->GetFirstSelectableLink()) Control = first->Control();
  SetSelectedItem(Control);
  if (TkwBarManager* manager = GetBarManager()) manager->SetMenuModeBarControl(this);
}

void TTestBarWindow::SetActive(bool Value) {
  TkwBarWindow::SetActive(Value);
  TkwBarManager* manager = GetBarManager();
  // Clears the manager's record only while it still names this window, so a bar that has taken
  // over menu mode in the meantime keeps it.
  if (!Value && manager && manager->MenuModeBarControl() == this) manager->SetMenuModeBarControl(nullptr);
}

// Builds the controls anew and lays them out from left to right behind the grip. The old
// rectangles are cleared first, so links no longer shown keep no place. With widths 42 and 30 and
// a group before the second, the items start 0 and 48 pixels after the grip, and the second ends
// at 78. A link without a control counts as 40 wide.
void TTestBarWindow::RepaintBar() {
  ++RebuildCount;
  DestroyControls();
  CreateControls();
  TkwBarItemLinks* links = ItemLinks();
  links->ClearItemRects();
  int x = kGripWidth;
  for (int i = 0; i < links->GetShownItemCount(); ++i) {
    TkwBarItemLink* link = links->GetShownItem(i);
    TkwBarItemControl* control = link->Control();
    int width = control ? control->GetWidth() : 40;
    if (link->BeginGroup()) x += 6;
    link->ItemRect = Bounds(x, 2, width, 20);
    x += width;
  }
  Invalidate();
}

void TTestBarWindow::StorePositionInBar() {
  // While the bar floats, its position must not overwrite the docked one stored in the bar.
  if (!DockSite()) return;
  FBar->SetDockedLeft(Left());
  FBar->SetDockedTop(Top());
}

void TTestBarWindow::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(ClientRect());
  TkwBarItemLinks* links = ItemLinks();
  // The clear brush lets the captions be drawn without a filled background; only the selected item
  // switches to a solid brush, and back again after its fill.
  canvas->Brush()->SetStyle(bsClear);
  for (int i = 0; i < links->GetShownItemCount(); ++i) {
    TkwBarItemLink* link = links->GetShownItem(i);
    TkwBarItemControl* control = link->Control();
    bool selected = control && control->IsSelected();
    if (selected) {
      canvas->Brush()->SetStyle(bsSolid);
      canvas->Brush()->SetColor(clHighlight);
      canvas->FillRect(link->ItemRect);
      canvas->Brush()->SetStyle(bsClear);
    }
    canvas->Font()->SetColor(selected ? clHighlightText : clBtnText);
    String caption = link->GetCaption();
    DrawTextA(canvas->Handle(), caption.c_str(), int(caption.size()), AsRECT(link->ItemRect),
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  canvas->Brush()->SetStyle(bsSolid);
}

void TTestBarWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Handled completely here: the rebuild is done at once and the inherited dispatch does not see
    // the message.
    case WM_KWBARRELAYOUT:
      ++RelayoutMessages;
      RepaintBar();
      return;
    case WM_LBUTTONDOWN: {
      // The casts to short keep the sign of coordinates left of or above the window, as a captured
      // mouse reports them: 0xFFFB becomes -5 and not 65531.
      TPoint at(short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam)));
      // The grip moves the bar; while customizing, a press on a link drags the link.
      if (at.X < kGripWidth && !IsActive()) {
        FBar->GetBars()->TrackBarDrag(this);
        return;
      }
      TkwBarManager* manager = GetBarManager();
      // While customizing, a press that hits no control falls through to the inherited handling.
      if (manager->IsCustomizing())
        if (TkwBarItemControl* control = GetItemControlAtPos(at)) {
          manager->DragItemLink(control->GetItem(), control->Link());
          return;
        }
      break;
    }
    case WM_KEYDOWN:
      // In menu mode the bar swallows each key, whether or not it matches an item; otherwise keys
      // take the inherited way. Escape leaves through SetActive, which also clears the manager's
      // record.
      if (IsActive()) {
        if (Message.WParam == VK_ESCAPE) {
          SetActive(false);
        } else {
          TestMenuKey(this, WORD(Message.WParam));
        }
        return;
      }
      break;
    default:
      break;
  }
  TkwBarWindow::Dispatch(Message);
}

// Gives true when the key was used, false when it matched no accelerator with a control. Submenus
// move with Up and Down, bars with Left and Right.
bool TestMenuKey(TkwBarWindow* Window, WORD Key) {
  TkwBarItemLinks* links = Window->ItemLinks();
  TkwBarItemControl* selected = Window->SelectedControl();
  TkwBarItemLink* current = selected ? selected->Link() : nullptr;
  bool forward = Window->IsSubMenu() ? Key == VK_DOWN : Key == VK_RIGHT;
  bool back = Window->IsSubMenu() ? Key == VK_UP : Key == VK_LEFT;
  if (forward || back) {
    TkwBarItemLink* next = forward ? links->GetNextSelectableLink(current) : links->GetPrevSelectableLink(current);
    // With no selectable link to move to, the selection stays, but the key still counts as used.
    if (next) Window->SetSelectedItem(next->Control());
    return true;
  }
  if (Key == VK_RETURN) {
    if (selected) selected->ControlClick(false);
    return true;
  }
  TkwBarItemLink* found = links->FindByAccelerator(Key, 0, current);
  if (!found || !found->Control()) return false;
  // The item is selected before its click, so the click finds it as the current one. Clicks by key
  // pass false to ControlClick, those by mouse in TTestMenuWindow pass true.
  Window->SetSelectedItem(found->Control());
  found->Control()->ControlClick(false);
  return true;
}

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TTestMenuWindow)

int TTestMenuWindow::Live = 0;

TTestMenuWindow::TTestMenuWindow(TkwBarManager* Manager, TkwBarItemLinks* Links) : TkwBarWindow(Manager, Links) {
  // Counts the menu windows in existence, which lets a test see whether the deferred deletion in
  // HideAll has taken place.
  ++Live;
  SetVisible(false);
}

TTestMenuWindow::~TTestMenuWindow() {
  --Live;
  DestroyControls();
}

void TTestMenuWindow::CreateParams(TCreateParams& Params) {
  TkwBarWindow::CreateParams(Params);
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
}

// Lays the items out in rows of 120 by 20; the two extra pixels each way make room for the border.
// Three items give a window of 122 by 62, and an empty menu keeps the height of one row, 22.
void TTestMenuWindow::RepaintBar() {
  DestroyControls();
  CreateControls();
  TkwBarItemLinks* links = ItemLinks();
  for (int i = 0; i < links->GetShownItemCount(); ++i) links->GetShownItem(i)->ItemRect = Bounds(0, i * 20, 120, 20);
  SetBounds(Left(), Top(), 122, std::max(1, links->GetShownItemCount()) * 20 + 2);
  Invalidate();
}

void TTestMenuWindow::HideAll() {
  // The calls below may lead back here, and the flag makes the second entry do nothing. It is not
  // reset, because a closed menu is on its way to deletion.
  if (FClosing) return;
  FClosing = true;
  SetActive(false);
  // A window that has no handle yet has nothing to hide.
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  NotifyCloseUp();
  // Freed once the message that closed it is over (a control of it may be running a click).
  TTestMenuWindow* self = this;
  Later([self] {
    // Something else may have freed the window before this runs, so the pointer is looked up among
    // the live controls before it is deleted.
    if (IsLiveBarControl(self)) delete self;
  });
}

// Needs the rectangles of a finished RepaintBar and a valid index. The second row, from 20 to 40,
// gives the client point (60, 30), which is then turned into screen coordinates.
TPoint TTestMenuWindow::LinkCentre(int ShownIndex) {
  TkwBarItemLink* link = ItemLinks()->GetShownItem(ShownIndex);
  const TRect& r = link->ItemRect;
  return ClientToScreen(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
}

void TTestMenuWindow::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(clWindow);
  canvas->FillRect(ClientRect());
  TkwBarItemLinks* links = ItemLinks();
  canvas->Brush()->SetStyle(bsClear);
  for (int i = 0; i < links->GetShownItemCount(); ++i) {
    TkwBarItemLink* link = links->GetShownItem(i);
    bool selected = link->Control() && link->Control()->IsSelected();
    if (selected) {
      canvas->Brush()->SetStyle(bsSolid);
      canvas->Brush()->SetColor(clHighlight);
      canvas->FillRect(link->ItemRect);
      canvas->Brush()->SetStyle(bsClear);
    }
    canvas->Font()->SetColor(selected ? clHighlightText : clWindowText);
    String caption = link->GetCaption();
    // A copy, so that the indent of the text does not shrink the link's own rectangle, which
    // LinkCentre reads.
    TRect r = link->ItemRect;
    r.Left += 6;
    DrawTextA(canvas->Handle(), caption.c_str(), int(caption.size()), AsRECT(r), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
  canvas->Brush()->SetStyle(bsSolid);
}

void TTestMenuWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
      if (Message.WParam == VK_ESCAPE)
        HideAll();
      else
        TestMenuKey(this, WORD(Message.WParam));
      return;
    case WM_MOUSEMOVE:
      // Moving to a place without an item keeps the last selection.
      if (TkwBarItemControl* control = GetItemControlAtPos(TPoint(short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam)))))
        SetSelectedItem(control);
      return;
    case WM_LBUTTONUP:
      // The release clicks, not the press, and a release beside the items does nothing.
      if (TkwBarItemControl* control = GetItemControlAtPos(TPoint(short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam)))))
        control->ControlClick(true);
      return;
    case WM_MOUSEACTIVATE:
      // A menu never takes the activation from the form.
      Message.Result = MA_NOACTIVATE;
      return;
    default:
      break;
  }
  TkwBarWindow::Dispatch(Message);
}

namespace {
TkwBarWindow* MakeBarWindow(TkwBar* Bar) { return new TTestBarWindow(Bar); }
TkwBarWindow* MakeMenuWindow(TkwBarManager* Manager, TkwBarItemLinks* Links) {
  return new TTestMenuWindow(Manager, Links);
}
TkwDockSite* MakeEdgeDockSite(TkwBarManager* Manager, TkwBarDockingStyle Style) {
  return new TTestDockSite(Manager, Style);
}
}  // namespace

// The item and form classes are registered once per process, but the window factories are set on
// each call, so a test that runs after RemoveTestBarWindows gets them back.
void InstallTestBarClasses() {
  static bool registered = false;
  if (!registered) {
    registered = true;
    RegisterBarItemClass(TTestBarButton::StaticClass(), TTestItemControl::StaticClass(), true);
    RegisterBarItemClass(TTestSubItem::StaticClass(), TTestItemControl::StaticClass(), true);
    RegisterBarManagerClasses();
    RegisterClass(TForm::StaticClass());
  }
  TkwBarWindowClasses classes;
  classes.CreateBarWindow = &MakeBarWindow;
  classes.CreateMenuWindow = &MakeMenuWindow;
  classes.CreateEdgeDockSite = &MakeEdgeDockSite;
  SetBarWindowClasses(classes);
}

void RemoveTestBarWindows() { SetBarWindowClasses(TkwBarWindowClasses()); }

// --- Form fixture -------------------------------------------------------------------------------

void BarFormTest::SetUp() {
  InstallTestBarClasses();
  Form.reset(CreateForm<TForm>(nullptr));
  Form->SetBounds(60, 60, 480, 240);
  Form->SetCaption("Barres"_a);
  Manager = new TkwBarManager(Form.get());
}

void BarFormTest::TearDown() {
  // The manager has the form as its owner and is freed with it, so its pointer is only cleared
  // afterwards and must not be deleted here.
  Form.reset();
  Manager = nullptr;
}

void BarFormTest::ShowForm() {
  Form->Show();
  Activate(Form.get());
}

TkwBar* BarFormTest::AddBar(const String& Caption, bool MainMenu) {
  TkwBar* bar = Manager->Bars()->Add();
  bar->SetCaption(Caption);
  bar->SetIsMainMenu(MainMenu);
  bar->SetDockingStyle(dsTop);
  return bar;
}

TTestBarButton* BarFormTest::AddButton(const String& Caption) {
  // Owned by the form, so a test must not delete it.
  auto* item = new TTestBarButton(Form.get());
  item->SetCaption(Caption);
  item->SetCategory(0);
  return item;
}

TkwBarItemLink* BarFormTest::Link(TkwBar* Bar, TkwBarItem* Item, bool BeginGroup) {
  TkwBarItemLink* link = Bar->ItemLinks()->Add();
  link->SetItem(Item);
  link->SetBeginGroup(BeginGroup);
  return link;
}

// Gives nullptr when the bar has no window or one of another class.
TTestBarWindow* BarFormTest::WindowOf(TkwBar* Bar) { return dynamic_cast<TTestBarWindow*>(Bar->GetControl()); }

// --- Visual style ----------------------------------------------------------------------------

int TFakeVisualStyle::OpenCount = 0;
// Both counters run on across instances; the constructor does not reset them.
int TFakeVisualStyle::CloseCount = 0;

namespace {
const char16_t* FakeFile = u"";
const char16_t* FakeColor = u"";
// Fake handles are rising non-zero numbers with no object behind them, so each opening can be told
// from the last, and the real library must not be given one.
std::uintptr_t NextTheme = 0x1000;
bool FakeActive = false;

BOOL WINAPI FakeIsThemeActive() { return FakeActive ? TRUE : FALSE; }
HTHEME WINAPI FakeOpenThemeData(HWND, LPCWSTR) {
  ++TFakeVisualStyle::OpenCount;
  return reinterpret_cast<HTHEME>(NextTheme++);
}
HRESULT WINAPI FakeCloseThemeData(HTHEME) {
  ++TFakeVisualStyle::CloseCount;
  return S_OK;
}
// This fake and the two below report failure and leave their output untouched, so callers have to
// go by the result.
HRESULT WINAPI FakeGetThemeColor(HTHEME, int, int, int, COLORREF*) { return E_FAIL; }
HRESULT WINAPI FakeGetThemePartSize(HTHEME, HDC, int, int, const RECT*, THEMESIZE, SIZE*) { return E_FAIL; }
HRESULT WINAPI FakeDrawThemeBackground(HTHEME, HDC, int, int, const RECT*, const RECT*) { return E_FAIL; }
HRESULT WINAPI FakeGetCurrentThemeName(LPWSTR File, int FileChars, LPWSTR Color, int ColorChars, LPWSTR Size,
                                       int SizeChars) {
  // Cuts the text to the buffer and ends it with a zero: with 5 characters of room, "NormalSize"
  // becomes "Norm". A size of 0 writes nothing.
  auto copy = [](LPWSTR To, int Chars, const char16_t* From) {
    int i = 0;
    for (; From[i] && i + 1 < Chars; ++i) To[i] = WCHAR(From[i]);
    if (Chars > 0) To[i] = 0;
  };
  copy(File, FileChars, FakeFile);
  copy(Color, ColorChars, FakeColor);
  copy(Size, SizeChars, u"NormalSize");
  return S_OK;
}

// The counterpart of the cast in Entry: the function must have the very signature the matching
// wrapper casts back to.
template <class F>
FARPROC AsProc(F Function) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(Function));
}
}  // namespace

namespace {
// Waits without blocking: each round schedules the next through Later, 10 ms on, so messages are
// handled in between. The closure holds a copy of Awaiting, which therefore lives until the last
// round.
void PollUntilReady(std::function<bool()> Ready, std::function<void()> Action, DWORD Deadline,
                    std::shared_ptr<TAwaiting> Awaiting) {
  Later(
      [=] {
        // Readiness is tested before the deadline, so a state reached late but in time for this
        // round is no failure.
        if (Ready()) return Action();
        if (GetTickCount() <= Deadline) return PollUntilReady(Ready, Action, Deadline, Awaiting);
        ADD_FAILURE() << "waited " << kWaitLimit << " ms for the state the bars' work waits for\n" << ProgramState();
        // Runs even after the failure is recorded, so the steps chained behind it still take place
        // and the test can end.
        Action();
      },
      10);
}
}  // namespace

void WhenReady(std::function<bool()> Ready, std::function<void()> Action, DWORD Deadline) {
  // Zero stands for the default, kWaitLimit milliseconds from now.
  if (!Deadline) Deadline = GetTickCount() + kWaitLimit;
  PollUntilReady(std::move(Ready), std::move(Action), Deadline,
                 std::make_shared<TAwaiting>("the state the bars' work waits for (WhenReady)"));
}

void WhenDraggedTo(TkwBarManager* Manager, TPoint To, std::function<bool()> Reached, std::function<void()> Then) {
  WhenReady(
      [Manager, To, Reached] {
        // Before the drag has begun the pointer is left alone, since a move would not yet belong
        // to it.
        if (!Manager->Bars()->Dragging) return false;
        POINT now{};
        // The pointer's place alone is not enough: the bars must also have reacted, which Reached
        // tells. Until both hold, each round repeats the move.
        if (GetCursorPos(&now) && now.x == To.X && now.y == To.Y && Reached()) return true;
        MovePointerAgain(To);
        return false;
      },
      Then);
}

void SendThemeChanged() {
  // SendMessage returns only after the receiver has run, so handles, flag and notificators are up
  // to date afterwards. Without the library there is no receiver and nothing is sent.
  if (HWND receiver = ThemeChangeReceiverWindow()) SendMessageA(receiver, WM_THEMECHANGED, 0, 0);
}

TFakeVisualStyle::TFakeVisualStyle(const char16_t* FileName, const char16_t* ColorName, bool Active) {
  // Makes sure the real binding is complete before it is saved, and that a receiver exists for the
  // message at the end.
  StartThemes();
  TkwThemeBinding& binding = ThemeBinding();
  FSaved = binding;
  FakeFile = FileName;
  FakeColor = ColorName;
  binding.Entries[teIsThemeActive] = AsProc(&FakeIsThemeActive);
  binding.Entries[teOpenThemeData] = AsProc(&FakeOpenThemeData);
  binding.Entries[teCloseThemeData] = AsProc(&FakeCloseThemeData);
  binding.Entries[teGetThemeColor] = AsProc(&FakeGetThemeColor);
  binding.Entries[teGetThemePartSize] = AsProc(&FakeGetThemePartSize);
  binding.Entries[teDrawThemeBackground] = AsProc(&FakeDrawThemeBackground);
  binding.Entries[teGetCurrentThemeName] = AsProc(&FakeGetCurrentThemeName);
  FakeActive = Active;
  // Comes last, with the fakes in place, so that the active flag is read again through
  // FakeIsThemeActive.
  SendThemeChanged();
}

TFakeVisualStyle::~TFakeVisualStyle() {
  // The style goes inactive first: the fake handles are closed by the fake entries, and nothing
  // opens new ones.
  FakeActive = false;
  SendThemeChanged();
  ThemeBinding() = FSaved;
  // The second message makes the theme state read the active flag from the restored entries.
  SendThemeChanged();
}

// --- System colours -----------------------------------------------------------------------------

TSystemColors::TSystemColors(const std::map<int, COLORREF>& Colors) {
  std::vector<COLORREF> colors;
  // The three lists grow together, so position i speaks of the same colour in each. The old value
  // has to be read before SetSysColors below replaces it.
  for (const auto& [index, color] : Colors) {
    FIndexes.push_back(index);
    FSaved.push_back(GetSysColor(index));
    colors.push_back(color);
  }
  SetSysColors(int(FIndexes.size()), FIndexes.data(), colors.data());
}

// SetSysColors acts on the whole desktop session and not just this process, so the saved colours
// must be put back.
TSystemColors::~TSystemColors() { SetSysColors(int(FIndexes.size()), FIndexes.data(), FSaved.data()); }

// --- Screenshots --------------------------------------------------------------------------------

void RedrawNow(HWND Window) {
  // RDW_UPDATENOW has the window and its children painted before the call returns, so pixels can
  // be read right after it; RDW_FRAME includes the non-client area.
  RedrawWindow(Window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

COLORREF WindowPixel(HWND Window, int X, int Y) {
  TWindowDC dc(Window, TWindowDC::WholeWindow);
  // A point outside the clipping region gives CLR_INVALID and not a colour.
  return GetPixel(dc, X, Y);
}

void SaveScreenshot(HWND Window, const String& Name) {
  RECT r;
  GetWindowRect(Window, &r);
  // The picture is taken from the screen at the window's place, so anything lying over the window
  // is in it too.
  TWindowDC screen;
  SaveScreenshotOf(screen, r.left, r.top, r.right - r.left, r.bottom - r.top, Name);
}

void SaveBitmapPng(TBitmap* Bitmap, const String& Name) {
  int w = Bitmap->Width();
  int h = Bitmap->Height();
  std::vector<COLORREF> pixels(std::size_t(w * h));
  // Stores the pixels row by row: in a bitmap 10 wide, the pixel at x 2, y 1 goes to index 12.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels[std::size_t(y * w + x)] = ColorToRGB(Bitmap->Canvas()->Pixels(x, y));
  WriteScreenshotPng(Name, w, h, pixels);
}
