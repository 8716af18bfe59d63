// This file implements the tab controls over SysTabControl32: TCustomTabControl/TTabControl, and
// TPageControl with its TTabSheet pages (hidden tabs, the active page, Ctrl+Tab, the change
// events), and the loading of the common control classes.
#include "ComCtrls.h"

#include <algorithm>

#include "Format.h"
#include "Forms.h"
#include "ScopeGuard.h"
#include "StandardCursor.h"

namespace {

DWORD WINAPI CommonControlsLoader(LPVOID) {
  // The library stays loaded: its classes are registered by the main thread's first call.
  LoadLibraryA("comctl32.dll");
  return 0;
}

// Starts loading the library on a worker thread (once per process), so that
// InitCommonControlClasses finds it loaded.
void PreloadCommonControls() {
  static bool started = false;
  if (started) return;
  started = true;
  // The worker holds the loader's lock for all of the loading (tens of milliseconds), and the
  // program's thread takes that lock to load a standard cursor: those a form shows as it is made
  // (the hourglass of its creation handler, the arrow of each window's class) are loaded first.
  StandardCursor(IDC_WAIT);
  StandardCursor(IDC_ARROW);
  // Loading the library takes tens of milliseconds; a failed start leaves it to the first call.
  if (HANDLE thread = CreateThread(nullptr, 0, CommonControlsLoader, nullptr, 0, nullptr)) CloseHandle(thread);
}

}  // namespace

// The flag is set only on success, so after a failure the next window creation tries again.
void InitCommonControlClasses() {
  static bool done = false;
  if (done) return;
  INITCOMMONCONTROLSEX icc{};
  icc.dwSize = sizeof(icc);
  icc.dwICC = ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_TREEVIEW_CLASSES | ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS |
              ICC_LISTVIEW_CLASSES;
  done = InitCommonControlsEx(&icc) != FALSE;
}

// --- TCustomTabControl ----------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TCustomTabControl)
VELBOR_PUBLISHED(TCustomTabControl,
  Prop("Tabs", &Self::Tabs, &Self::SetTabs),
  Prop("TabIndex", &Self::TabIndex, &Self::SetTabIndex).Default(-1),
  Prop("TabPosition", &Self::TabPosition, &Self::SetTabPosition).Default(tpTop),
  Prop("Style", &Self::Style, &Self::SetStyle).Default(tsTabs),
  Prop("MultiLine", &Self::MultiLine, &Self::SetMultiLine).Default(false),
  Prop("HotTrack", &Self::HotTrack, &Self::SetHotTrack).Default(false),
  Prop("OwnerDraw", &Self::OwnerDraw, &Self::SetOwnerDraw).Default(false),
  Prop("TabHeight", &Self::TabHeight, &Self::SetTabHeight).Default(0),
  Prop("TabWidth", &Self::TabWidth, &Self::SetTabWidth).Default(0),
  Prop("Images", &Self::Images, &Self::SetImages),
  Prop("OnChange", &Self::OnChange),
  Prop("OnChanging", &Self::OnChanging),
  Prop("OnDrawTab", &Self::OnDrawTab),
  Prop("OnGetImageIndex", &Self::OnGetImageIndex))

VELBOR_IMPLEMENT_CLASS(TTabControl)

TCustomTabControl::TCustomTabControl(TComponent* AOwner) : TWinControl(AOwner) {
  // The classes are needed once the window is made (CreateParams): a form's description read
  // meanwhile, the library loads beside it.
  PreloadCommonControls();
  ControlStyle = {csAcceptsControls, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
  FTabs = new TStringList();
  // Any change to the list, including the Assign in SetTabs, comes back through this event and
  // rebuilds the native tabs.
  FTabs->OnChange = TNotifyEvent(this, &TCustomTabControl::TabsChanged);
  FCanvas = new TCanvas();
}

// The window goes first, because its message handlers use the canvas and the tab list deleted
// after it.
TCustomTabControl::~TCustomTabControl() {
  Destroying();
  DestroyHandle();
  delete FCanvas;
  delete FTabs;
}

void TCustomTabControl::SetTabs(TStrings* Value) { FTabs->Assign(Value); }

void TCustomTabControl::TabsChanged(TObject*) { UpdateTabs(); }

// While a window exists, the native control holds the true selection; FSavedTabIndex stands in for
// it before creation and between two windows.
int TCustomTabControl::TabIndex() const {
  if (!HandleAllocated()) return FSavedTabIndex;
  return int(SendMessageA(FHandle, TCM_GETCURSEL, 0, 0));
}

// TCM_SETCURSEL sends no change notifications, so a selection made in code raises neither
// OnChanging nor OnChange.
void TCustomTabControl::SetTabIndex(int Value) {
  FSavedTabIndex = Value;
  if (HandleAllocated()) SendMessageA(FHandle, TCM_SETCURSEL, WPARAM(Value), 0);
}

// The position is a window style that CreateParams works out, so a change needs a new window. The
// same goes for the style, multi-line, hot-track and owner-draw setters below.
void TCustomTabControl::SetTabPosition(TTabPosition Value) {
  if (FTabPosition == Value) return;
  FTabPosition = Value;
  RecreateWnd();
}

void TCustomTabControl::SetStyle(TTabStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  RecreateWnd();
}

void TCustomTabControl::SetMultiLine(bool Value) {
  if (FMultiLine == Value) return;
  FMultiLine = Value;
  RecreateWnd();
}

void TCustomTabControl::SetHotTrack(bool Value) {
  if (FHotTrack == Value) return;
  FHotTrack = Value;
  RecreateWnd();
}

void TCustomTabControl::SetOwnerDraw(bool Value) {
  if (FOwnerDraw == Value) return;
  FOwnerDraw = Value;
  RecreateWnd();
}

// CreateWnd sends the tab size to the control, so the new value takes effect through a new window.
void TCustomTabControl::SetTabHeight(int Value) {
  if (FTabHeight == Value) return;
  FTabHeight = Value;
  RecreateWnd();
}

void TCustomTabControl::SetTabWidth(int Value) {
  if (FTabWidth == Value) return;
  FTabWidth = Value;
  RecreateWnd();
}

void TCustomTabControl::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  // The notification request moves from the old list to the new one. It lets Notification drop the
  // pointer when the list is destroyed.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  if (HandleAllocated()) {
    // A null list detaches the images. The tabs are then rebuilt because each item's image index
    // depends on whether a list is set.
    SendMessageA(FHandle, TCM_SETIMAGELIST, 0, LPARAM(FImages ? FImages->Handle() : nullptr));
    UpdateTabs();
  }
}

void TCustomTabControl::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) SetImages(nullptr);
}

TRect TCustomTabControl::DisplayRect() {
  TRect r = ClientRect();
  // Without a window there are no tabs to leave room for (yet).
  if (!HandleAllocated()) return r;
  // FALSE asks for the conversion from the window's rectangle to the area left for the pages.
  SendMessageA(FHandle, TCM_ADJUSTRECT, FALSE, LPARAM(AsRECT(r)));
  return r;
}

// The native control answers -1 when no tab lies at the point.
int TCustomTabControl::IndexOfTabAt(int X, int Y) {
  TCHITTESTINFO info{};
  info.pt = POINT{X, Y};
  return int(SendMessageA(Handle(), TCM_HITTEST, 0, LPARAM(&info)));
}

TRect TCustomTabControl::TabRect(int Index) {
  RECT r{};
  SendMessageA(Handle(), TCM_GETITEMRECT, WPARAM(Index), LPARAM(&r));
  return r;
}

void TCustomTabControl::ScrollTabs(int Delta) {
  // The native control scrolls its tab row through its arrow buttons' scroll messages.
  HWND updown = FindWindowExA(Handle(), nullptr, UPDOWN_CLASSA, nullptr);
  // The arrows exist only when the tabs do not fit in their row; without them there is nothing to
  // scroll.
  if (!updown) return;
  // The position is in the low word. The sum below is held at 0 or more: from position 2, a Delta
  // of -3 asks for 0, not -1.
  int pos = LOWORD(SendMessageA(updown, UDM_GETPOS, 0, 0));
  SendMessageA(FHandle, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, std::max(pos + Delta, 0)), 0);
}

// Without a handler the change is allowed; a handler refuses it by setting the flag to false.
bool TCustomTabControl::CanChange() {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TCustomTabControl::Change() {
  if (OnChange) OnChange(this);
}

// A handler replaces the default drawing entirely. CNDrawItem has already attached the canvas to
// the tab's context and given it the control's font and brush.
void TCustomTabControl::DrawTab(int TabIndex, const TRect& Rect, bool Active) {
  if (OnDrawTab) {
    OnDrawTab(this, TabIndex, Rect, Active);
    return;
  }
  FCanvas->FillRect(Rect);
  std::vector<String> captions = TabCaptions();
  if (TabIndex >= 0 && TabIndex < int(captions.size())) {
    FCanvas->TextOut(Rect.Left + 4, Rect.Top + 2, captions[std::size_t(TabIndex)]);
  }
}

// Without a handler, tab 3 shows image 3. TPageControl starts from the sheet's own ImageIndex
// instead.
int TCustomTabControl::GetImageIndex(int TabIndex) {
  int index = TabIndex;
  if (OnGetImageIndex) OnGetImageIndex(this, TabIndex, index);
  return index;
}

std::vector<String> TCustomTabControl::TabCaptions() const {
  std::vector<String> captions;
  for (int i = 0; i < FTabs->Count(); ++i) captions.push_back(FTabs->Get(i));
  return captions;
}

// Rebuilds all native tabs from TabCaptions. The flag stops a nested rebuild, for instance when an
// OnGetImageIndex handler changes the tabs while the items are being inserted.
void TCustomTabControl::UpdateTabs() {
  if (!HandleAllocated() || FUpdating) return;
  FUpdating = true;
  // Read before the items are deleted, since the native selection goes with them.
  int index = TabIndex();
  SendMessageA(FHandle, TCM_DELETEALLITEMS, 0, 0);
  std::vector<String> captions = TabCaptions();
  for (std::size_t i = 0; i < captions.size(); ++i) {
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = const_cast<char*>(captions[i].c_str());
    item.iImage = FImages ? GetImageIndex(int(i)) : -1;
    SendMessageA(FHandle, TCM_INSERTITEMA, WPARAM(i), LPARAM(&item));
  }
  // Keeps the selection inside the new range: index 4 with three tabs left becomes 2, and with no
  // tabs it becomes -1.
  if (index >= int(captions.size())) index = int(captions.size()) - 1;
  SendMessageA(FHandle, TCM_SETCURSEL, WPARAM(index), 0);
  FUpdating = false;
  // The number of tab rows may have changed, and with it the area left for the children.
  Realign();
}

void TCustomTabControl::AdjustClientRect(TRect& Rect) {
  // The incoming rectangle is replaced, not narrowed: the display area is measured afresh from the
  // client area, then the base applies its own adjustment.
  Rect = DisplayRect();
  TWinControl::AdjustClientRect(Rect);
}

void TCustomTabControl::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // The tab class must be registered before a window can be based on it.
  InitCommonControlClasses();
  CreateSubClass(Params, WC_TABCONTROLA);
  Params.Style |= WS_CLIPCHILDREN | TCS_TOOLTIPS;
  if (FMultiLine) Params.Style |= TCS_MULTILINE;
  if (FHotTrack) Params.Style |= TCS_HOTTRACK;
  if (FOwnerDraw) Params.Style |= TCS_OWNERDRAWFIXED;
  // TabWidth has an effect only with fixed-width tabs; at 0 each tab fits its caption.
  if (FTabWidth > 0) Params.Style |= TCS_FIXEDWIDTH;
  switch (FStyle) {
    case tsTabs: break;
    case tsButtons: Params.Style |= TCS_BUTTONS; break;
    case tsFlatButtons: Params.Style |= TCS_BUTTONS | TCS_FLATBUTTONS; break;
  }
  switch (FTabPosition) {
    case tpTop: break;
    case tpBottom: Params.Style |= TCS_BOTTOM; break;
    // Vertical tabs work only in a multi-line control, so that style is added whatever FMultiLine
    // says. TCS_RIGHT has the same bit as TCS_BOTTOM, and TCS_VERTICAL decides which of the two is
    // meant.
    case tpLeft: Params.Style |= TCS_VERTICAL | TCS_MULTILINE; break;
    case tpRight: Params.Style |= TCS_VERTICAL | TCS_RIGHT | TCS_MULTILINE; break;
  }
  // Without these class styles, a resize does not repaint the whole control, which reduces
  // flicker.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TCustomTabControl::CreateWnd() {
  TWinControl::CreateWnd();
  // The images and the tab size go in before UpdateTabs inserts the items that use them.
  if (FImages) SendMessageA(FHandle, TCM_SETIMAGELIST, 0, LPARAM(FImages->Handle()));
  if (FTabHeight > 0 || FTabWidth > 0) {
    SendMessageA(FHandle, TCM_SETITEMSIZE, 0, MAKELPARAM(FTabWidth, FTabHeight));
  }
  UpdateTabs();
  // UpdateTabs took its index from the new, still empty control, so the remembered selection has
  // to be applied after it.
  SendMessageA(FHandle, TCM_SETCURSEL, WPARAM(FSavedTabIndex), 0);
}

void TCustomTabControl::DestroyWnd() {
  // Must be read while the window still exists. CreateWnd restores it, which carries the selection
  // across RecreateWnd.
  FSavedTabIndex = TabIndex();
  TWinControl::DestroyWnd();
}

void TCustomTabControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_NOTIFY: CNNotify(Message); break;
    case CN_DRAWITEM: CNDrawItem(Message); break;
    case WM_SIZE: WMSize(Message); break;
    default: TWinControl::Dispatch(Message); break;
  }
}

void TCustomTabControl::CNNotify(TMessage& Message) {
  auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
  switch (hdr->code) {
    case TCN_SELCHANGING:
      // A non-zero answer keeps the current tab.
      Message.Result = CanChange() ? 0 : 1;
      break;
    case TCN_SELCHANGE:
      // The native control has already moved its selection when this arrives, so TabIndex returns
      // the new tab.
      FSavedTabIndex = TabIndex();
      Change();
      break;
    default:
      TWinControl::Dispatch(Message);
      break;
  }
}

void TCustomTabControl::CNDrawItem(TMessage& Message) {
  auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
  {
    // The canvas draws into the context of the message only inside this block. Font and brush are
    // assigned for each tab, because an OnDrawTab handler may have changed them for the previous
    // one.
    TCanvasDCScope scope(FCanvas, dis->hDC);
    FCanvas->Font()->Assign(Font());
    FCanvas->Brush()->Assign(Brush());
    DrawTab(int(dis->itemID), dis->rcItem, (dis->itemState & ODS_SELECTED) != 0);
  }
  Message.Result = 1;
}

void TCustomTabControl::WMSize(TMessage& Message) {
  // The base goes first, so that the realignment works with the new size.
  TWinControl::Dispatch(Message);
  // The tab rows may wrap differently: the display area moves.
  Realign();
}

// --- TTabSheet ------------------------------------------------------------------------------

namespace {
bool IsPageIndexStored(TObject*) { return true; }
}  // namespace

VELBOR_IMPLEMENT_CLASS(TTabSheet)
VELBOR_PUBLISHED(TTabSheet,
  Prop("PageIndex", &Self::PageIndex, &Self::SetPageIndex).Stored(&IsPageIndexStored),
  Prop("TabVisible", &Self::TabVisible, &Self::SetTabVisible).Default(true),
  Prop("ImageIndex", &Self::ImageIndex, &Self::SetImageIndex).Default(-1),
  Prop("Highlighted", &Self::Highlighted).Default(false),
  Prop("OnShow", &Self::OnShow),
  Prop("OnHide", &Self::OnHide))

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  ControlStyle = {csAcceptsControls, csNoDesignVisible};
  // The sheet fills the page control's display area, which AdjustClientRect supplies. It stays
  // hidden until ChangeActivePage shows it.
  SetAlign(alClient);
  SetVisible(false);
}

TTabSheet::~TTabSheet() {
  Destroying();
  // Leaving the list here lets the control activate another page. When the control itself is being
  // destroyed, it has already cleared FPageControl and this step is skipped.
  if (FPageControl) FPageControl->RemovePage(this);
  FPageControl = nullptr;
}

void TTabSheet::SetPageControl(TPageControl* Value) { SetParent(Value); }

// Membership follows the parent. The sheet leaves its old page control before the base moves it,
// and joins the new one afterwards, since InsertPage may activate it at once and needs the parent
// in place. A parent that is not a TPageControl leaves the sheet in no page list.
void TTabSheet::SetParent(TWinControl* AParent) {
  auto* newControl = dynamic_cast<TPageControl*>(AParent);
  if (FPageControl && FPageControl != newControl) {
    FPageControl->RemovePage(this);
    FPageControl = nullptr;
  }
  TWinControl::SetParent(AParent);
  if (newControl && FPageControl != newControl) {
    FPageControl = newControl;
    newControl->InsertPage(this);
  }
}

// The position among all pages, hidden tabs included, or -1 outside a page control. Compare
// TabIndex, which counts visible tabs only.
int TTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  auto& pages = FPageControl->FPages;
  return int(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int Value) {
  if (!FPageControl) return;
  auto& pages = FPageControl->FPages;
  // Out-of-range values go to the nearest end: with three pages, 9 becomes 2. The list holds at
  // least this sheet, so the upper bound is never negative.
  Value = std::clamp(Value, 0, int(pages.size()) - 1);
  int current = PageIndex();
  if (current == Value) return;
  // Value is the position in the finished list. Moving A to 2 in A, B, C first leaves B, C, then
  // gives B, C, A.
  pages.erase(pages.begin() + current);
  pages.insert(pages.begin() + Value, this);
  FPageControl->UpdateTabs();
  // UpdateTabs keeps the selected number, not the selected page, so the selection must be matched
  // to the active page again.
  FPageControl->UpdateTabIndex();
}

// Counts the visible tabs before this one. With pages A, B (hidden) and C, the sheet C has
// PageIndex 2 but TabIndex 1. A hidden tab answers -1.
int TTabSheet::TabIndex() const {
  if (!FTabVisible || !FPageControl) return -1;
  int index = 0;
  for (TTabSheet* p : FPageControl->FPages) {
    if (p == this) return index;
    if (p->FTabVisible) ++index;
  }
  return -1;
}

// Only the tab comes or goes; the active page stays as it is. If its own tab is hidden, the page
// stays shown and no tab is selected.
void TTabSheet::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  FTabVisible = Value;
  if (FPageControl) {
    FPageControl->UpdateTabs();
    FPageControl->UpdateTabIndex();
  }
}

void TTabSheet::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  if (FPageControl) FPageControl->UpdateTabs();
}

// A sheet without a tab needs no rebuild: SetTabVisible reads the caption when the tab appears.
void TTabSheet::SetTextImpl(const String& Value) {
  TWinControl::SetTextImpl(Value);
  if (FPageControl && FTabVisible) {
    FPageControl->UpdateTabs();
    FPageControl->UpdateTabIndex();
  }
}

void TTabSheet::DoShow() {
  if (OnShow) OnShow(this);
}

void TTabSheet::DoHide() {
  if (OnHide) OnHide(this);
}

void TTabSheet::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); break;
    default: TWinControl::Dispatch(Message); break;
  }
}

// The base handles the change first; the events come after it.
void TTabSheet::CMShowingChanged(TMessage& Message) {
  TWinControl::Dispatch(Message);
  if (Showing()) DoShow();
  else DoHide();
}

// --- TPageControl ---------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TPageControl)
VELBOR_PUBLISHED(TPageControl,
  Prop("ActivePage", &Self::ActivePage, &Self::SetActivePage))

TPageControl::TPageControl(TComponent* AOwner) : TCustomTabControl(AOwner) {
  // This replaces the set given by the base constructor and leaves out csAcceptsControls: the
  // sheets hold the controls.
  ControlStyle = {csDoubleClicks, csOpaque};
}

TPageControl::~TPageControl() {
  Destroying();
  // The sheets go with the control's children; each leaves the page list as it goes.
  for (TTabSheet* p : FPages) p->FPageControl = nullptr;
  // With their FPageControl cleared, the sheets no longer call RemovePage as they are destroyed,
  // so none reaches into a control that is partly gone.
  FPages.clear();
  FActivePage = nullptr;
}

TTabSheet* TPageControl::Pages(int Index) const {
  if (Index < 0 || Index >= PageCount()) throw EListError(Format("Indice de liste hors limites (%d)", {Index}));
  return FPages[std::size_t(Index)];
}

void TPageControl::SetActivePage(TTabSheet* Page) {
  // A page of another control is ignored, while null is accepted and leaves no page active.
  if (Page && Page->FPageControl != this) return;
  // While the form is loading, the choice is only remembered; Loaded applies it once the pages are
  // there.
  if (ComponentState().Contains(csLoading)) {
    FNewActivePage = Page;
    return;
  }
  ChangeActivePage(Page);
  UpdateTabIndex();
}

int TPageControl::ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int Value) {
  // Any index outside the list, such as -1, leaves no page active.
  SetActivePage(Value >= 0 && Value < PageCount() ? FPages[std::size_t(Value)] : nullptr);
}

// Walks the pages as a ring, starting after CurPage. CurPage itself is tested last, so it is
// returned when no other page qualifies. Null means an empty list or, with CheckTabVisible, no
// visible tab.
TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const {
  int count = PageCount();
  if (count == 0) return nullptr;
  auto it = std::find(FPages.begin(), FPages.end(), CurPage);
  // A page not in the list starts the walk just outside it: forward, the first page tested is 0;
  // backward, it is the last one.
  int start = it == FPages.end() ? (GoForward ? count - 1 : 0) : int(it - FPages.begin());
  int i = start;
  do {
    // Adding count - 1 steps back without going negative: with three pages, going back from 0
    // gives (0 + 3 - 1) % 3 = 2.
    i = GoForward ? (i + 1) % count : (i + count - 1) % count;
    TTabSheet* p = FPages[std::size_t(i)];
    if (!CheckTabVisible || p->TabVisible()) return p;
  } while (i != start);
  return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
  TTabSheet* page = FindNextPage(FActivePage, GoForward, CheckTabVisible);
  // OnChanging may refuse, as with a click on a tab. The inherited Change is called below because
  // the page has already been switched and only the event remains to be raised.
  if (page && page != FActivePage && CanChange()) {
    SetActivePage(page);
    TCustomTabControl::Change();
  }
}

// Shared by all page controls. It is set only while ChangeActivePage takes the focus out of a
// page, and lets LeftWithItsPage recognise controls that lose it for that reason.
TTabSheet* TPageControl::FPageBeingLeft = nullptr;

bool TPageControl::LeftWithItsPage(const TControl* Control) {
  return FPageBeingLeft != nullptr && Control != nullptr &&
         (Control == FPageBeingLeft || FPageBeingLeft->ContainsControl(Control));
}

void TPageControl::ChangeActivePage(TTabSheet* Page) {
  if (FActivePage == Page) return;
  TCustomForm* form = GetParentForm(this);
  bool focusInside = form && FActivePage && form->ActiveControl() && FActivePage->ContainsControl(form->ActiveControl());
  // Page changes can nest when a handler turns another page. The guard puts back the outer value
  // on every way out, exceptions included.
  TTabSheet* outerLeft = FPageBeingLeft;
  if (focusInside) FPageBeingLeft = FActivePage;
  TScopeGuard leftAgain([&] { FPageBeingLeft = outerLeft; });
  if (Page) {
    Page->BringToFront();
    // The new page is shown before the old one is hidden, so that the focus has a visible place to
    // go.
    Page->SetVisible(true);
    if (focusInside) {
      // The focus follows to the new page's first control, or to the tabs.
      TWinControl* next = Page->FindNextControl(nullptr, true, true, false);
      if (next && next->CanFocus()) form->FocusControl(next);
      else if (CanFocus()) form->FocusControl(this);
      // The focus is settled, so the call below is left for the case where Page is null and the
      // tabs must take it.
      focusInside = false;
    }
  }
  if (focusInside && CanFocus()) form->FocusControl(this);
  TTabSheet* old = FActivePage;
  // Set after the new page is shown and the focus moved: code run by those steps still sees the
  // old page as active. The old page is hidden last.
  FActivePage = Page;
  if (old && old != Page) old->SetVisible(false);
}

// With no active page, or one whose tab is hidden, the index is -1 and no tab is selected.
void TPageControl::UpdateTabIndex() {
  int index = FActivePage ? FActivePage->TabIndex() : -1;
  SetTabIndex(index);
}

void TPageControl::SetTabsVisible(bool Value) {
  bool changed = false;
  for (TTabSheet* p : FPages) {
    // The fields are set directly instead of through SetTabVisible, so the tabs are rebuilt once
    // at the end and not for each page.
    changed = changed || p->FTabVisible != Value;
    p->FTabVisible = Value;
  }
  if (!changed) return;
  UpdateTabs();
  UpdateTabIndex();
}

// The inverse of TTabSheet::TabIndex. With A, B (hidden) and C, tab 1 counts down to 0 at A,
// passes B without counting and returns C.
TTabSheet* TPageControl::PageForTab(int TabIndex) const {
  if (TabIndex < 0) return nullptr;
  for (TTabSheet* p : FPages) {
    if (p->TabVisible() && TabIndex-- == 0) return p;
  }
  return nullptr;
}

// Reached after the user picks a tab: the native selection has moved, and the page now follows it
// before OnChange is raised.
void TPageControl::Change() {
  if (TTabSheet* page = PageForTab(TabIndex())) ChangeActivePage(page);
  TCustomTabControl::Change();
}

int TPageControl::GetImageIndex(int TabIndex) {
  TTabSheet* page = PageForTab(TabIndex);
  int index = page ? page->ImageIndex() : -1;
  if (OnGetImageIndex) OnGetImageIndex(this, TabIndex, index);
  return index;
}

// Hidden tabs are left out here just as in TabIndex and PageForTab. The three must agree, or tab
// numbers would point to the wrong pages.
std::vector<String> TPageControl::TabCaptions() const {
  std::vector<String> captions;
  for (TTabSheet* p : FPages) {
    if (p->TabVisible()) captions.push_back(p->Caption());
  }
  return captions;
}

void TPageControl::ShowControl(TControl* AControl) {
  if (auto* page = dynamic_cast<TTabSheet*>(AControl); page && page->FPageControl == this) SetActivePage(page);
}

void TPageControl::InsertPage(TTabSheet* Page) {
  FPages.push_back(Page);
  UpdateTabs();
  // The first page becomes the active one; the others wait hidden.
  if (!FActivePage && !ComponentState().Contains(csLoading)) SetActivePage(Page);
  else UpdateTabIndex();
}

void TPageControl::RemovePage(TTabSheet* Page) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  TTabSheet* next = nullptr;
  if (Page == FActivePage && !ComponentState().Contains(csDestroying)) {
    // Chosen before the erase, because the search starts from the page's place in the list. Pages
    // with hidden tabs also qualify.
    next = FindNextPage(Page, true, false);
    // The ring search returns the page itself when it is the only one.
    if (next == Page) next = nullptr;
  }
  FPages.erase(it);
  // A page removed during loading must not be activated later by Loaded.
  if (FNewActivePage == Page) FNewActivePage = nullptr;
  if (Page == FActivePage) {
    // Cleared first, so that ChangeActivePage does not treat the departing page as the old one and
    // hide it or move focus from it.
    FActivePage = nullptr;
    if (next) ChangeActivePage(next);
  }
  if (!ComponentState().Contains(csDestroying)) {
    UpdateTabs();
    UpdateTabIndex();
  }
}

void TPageControl::Loaded() {
  TCustomTabControl::Loaded();
  // The page remembered during loading wins; otherwise the first page is shown, if there is one.
  TTabSheet* page = FNewActivePage ? FNewActivePage : (FPages.empty() ? nullptr : FPages.front());
  FNewActivePage = nullptr;
  UpdateTabs();
  ChangeActivePage(page);
  UpdateTabIndex();
}

void TPageControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGKEY: CMDialogKey(Message); break;
    default: TCustomTabControl::Dispatch(Message); break;
  }
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the pages while the focus is on the control or one of its pages.
void TPageControl::CMDialogKey(TMessage& Message) {
  // A negative GetKeyState means the key is down. IsChild accepts the focus at any depth inside
  // the pages.
  if (Message.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 && HandleAllocated() &&
      (Focused() || IsChild(FHandle, GetFocus()))) {
    // Shift up goes forward, Shift down goes back. The key counts as handled even when the page
    // stays the same.
    SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
    Message.Result = 1;
    return;
  }
  TCustomTabControl::Dispatch(Message);
}
