// This file implements the bar library's registries and routines.
#include "kwBarUtils.h"

#include <algorithm>
#include <vector>

#include "Resources.h"
#include "ScreenInfoDC.h"
#include "StrUtils.h"
#include "TextOrder.h"
#include "kjControls.h"
#include "kwBarItem.h"
#include "kwBarItemControl.h"
#include "kwBarManager.h"
#include "kwBarWindow.h"
#include "kwBars.h"
#include "kwOffice11Colors.h"

bool GlyphBlending = true;

namespace {
struct TItemClassRecord {
  TClass ItemClass;
  TClass ControlClass;
  bool Listed;
};
// Kept in order of registration: lookups take the first record that fits, and the index of
// GetListedItemClass counts in this order.
std::vector<TItemClassRecord> ItemClassRegistry;
// Not owned. The list serves to tell whether a pointer kept elsewhere still denotes a window.
std::vector<TkwBarWindow*> LiveBarControls;
TkwBarWindow* ActiveBarControl = nullptr;
std::vector<TkwBarManager*> ManagerList;
std::vector<TkwBarItem*> TemporaryItems;
// Filled by StartBarLibrary; an entry point that this Windows lacks stays nullptr and must be
// tested before a call.
TkwLateUser32 User32;
bool Started = false;
bool Win9x = false;
bool Win95 = false;
// These initial values also stand when the version cannot be read.
bool NewMenuInfo = true;
int ColorDepth = 32;
TOwnedBrush Checker;

// Mouse-leave emulation: the tracked window and its timer.
HWND TrackedWindow = nullptr;
UINT_PTR TrackingTimer = 0;

// An entry point of a module by name, as the function type the caller knows it by.
template <class F>
F ProcAddress(HMODULE Module, const char* Name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(Module, Name)));
}

// Pixels whose x and y are both even or both odd get the face colour, the others the highlight:
// (0, 0) and (1, 1) are face, (1, 0) is highlight. The brush keeps its own copy of the pattern, so
// the bitmap may go at the end.
void MakeCheckerBrush() {
  TBitmap pattern;
  pattern.SetPixelFormat(pf24bit);
  pattern.SetSize(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      pattern.Canvas()->SetPixels(x, y, (x % 2) == (y % 2) ? clBtnFace : clBtnHighlight);
  Checker.Reset(CreatePatternBrush(pattern.Handle()));
}

void ReadScreenDepth() { ColorDepth = ScreenBitsPerPixel(); }

// Stands in for the system's leave tracking: at each tick it compares the window under the mouse
// with the tracked one, and EndMouseLeaveTracking stops the timer and sends the message.
void CALLBACK TrackingTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  // The system calls this procedure, and an exception must not pass through its code.
  try {
    POINT p;
    GetCursorPos(&p);
    if (TrackedWindow && GetWindowAtScreenPoint(p) != TrackedWindow) EndMouseLeaveTracking(TrackedWindow);
  } catch (...) {
  }
}

// Its destructor runs at program exit. It is declared after the registries above, so it is
// destroyed before them and FinishBarLibrary still finds them intact.
struct TBarLibraryFinisher {
  ~TBarLibraryFinisher() { FinishBarLibrary(); }
} BarLibraryFinisher;
}  // namespace

// --- Start and end -----------------------------------------------------------------------------

void StartBarLibrary() {
  if (Started) return;
  // Set before the work, so that a call that comes back here during the steps below returns at
  // once.
  Started = true;
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof(version);
  if (GetVersionExA(&version)) {
    Win9x = version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
    // Windows 95 is version 4.0, Windows 98 is 4.10: within this platform the minor version tells
    // them apart.
    Win95 = Win9x && version.dwMinorVersion == 0;
    // True from Windows 98 and Windows 2000 on: 4.10 of the 9x line passes, NT 4.0 does not.
    NewMenuInfo = (Win9x && version.dwMinorVersion > 0) ||
                  (version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 5);
  }
  User32.Module = LoadLibraryA("USER32");
  // By the old convention of LoadLibrary, values up to 32 are error codes; nullptr fails the test
  // as well.
  if (reinterpret_cast<INT_PTR>(User32.Module) > 32) {
    User32.TrackMouseEvent = ProcAddress<decltype(User32.TrackMouseEvent)>(User32.Module, "TrackMouseEvent");
    User32.UpdateLayeredWindow = ProcAddress<decltype(User32.UpdateLayeredWindow)>(User32.Module, "UpdateLayeredWindow");
    User32.AnimateWindow = ProcAddress<decltype(User32.AnimateWindow)>(User32.Module, "AnimateWindow");
    User32.SetLayeredWindowAttributes = ProcAddress<decltype(User32.SetLayeredWindowAttributes)>(User32.Module, "SetLayeredWindowAttributes");
  }
  ReadScreenDepth();
  MakeCheckerBrush();
  static const char* const cursors[4] = {"KWBARDRAGCURSOR", "KWBARDRAGCOPYCURSOR", "KWBARDRAGNODROPCURSOR",
                                         "KWBAREDITSIZINGCURSOR"};
  // The cursor numbers follow the order of the names, the last being crkwBarDrag + 3, so neither
  // can be reordered alone.
  for (int i = 0; i < 4; ++i) Screen->SetCursorResource(crkwBarDrag + i, MainInstance(), cursors[i]);
  StartLookAndFeelControls();
}

void FinishBarLibrary() {
  if (!Started) return;
  // Classes are unregistered in the reverse order of their registration.
  for (auto it = ItemClassRegistry.rbegin(); it != ItemClassRegistry.rend(); ++it) UnRegisterClass(it->ItemClass);
  ItemClassRegistry.clear();
  LiveBarControls.clear();
  Checker.Reset();
  // Managers still alive belong to forms the program did not free; their owners would free them.
  ManagerList.clear();
  // Only the list is emptied; the items themselves are not freed here.
  TemporaryItems.clear();
  if (reinterpret_cast<INT_PTR>(User32.Module) > 32) FreeLibrary(User32.Module);
  // Drops the entry points of the module just released. With Started false again, a later
  // StartBarLibrary sets everything up anew.
  User32 = TkwLateUser32();
  Started = false;
}

TkwLateUser32& LateUser32() {
  StartBarLibrary();
  return User32;
}

// These four only read what StartBarLibrary found out. Before it has run they give the initial
// values: false, false, true and 32.
bool IsWin9x() { return Win9x; }
bool IsWin95() { return Win95; }
bool HasNewMenuInfo() { return NewMenuInfo; }
int ScreenColorDepth() { return ColorDepth; }

// The brush stays owned by the library. BarSystemColorsChanged replaces it, so callers should ask
// for it each time rather than keep the handle.
HBRUSH CheckerBrush() {
  StartBarLibrary();
  return Checker;
}

void BarSystemColorsChanged() {
  ReadScreenDepth();
  // The colours are fixed in the brush's pixels when it is made, so new system colours need a new
  // brush.
  MakeCheckerBrush();
}

// --- Registries ---------------------------------------------------------------------------------

void RegisterBarItemClass(TClass ItemClass, TClass ControlClass, bool Listed) {
  ItemClassRegistry.push_back({ItemClass, ControlClass, Listed});
  RegisterClass(ItemClass);
}

void UnregisterBarItemClass(TClass ItemClass) {
  auto it = std::find_if(ItemClassRegistry.begin(), ItemClassRegistry.end(),
                         [&](const TItemClassRecord& r) { return r.ItemClass == ItemClass; });
  // A class that was not registered here is left alone, also in the class registry.
  if (it == ItemClassRegistry.end()) return;
  ItemClassRegistry.erase(it);
  UnRegisterClass(ItemClass);
}

int GetListedItemClassCount() {
  return int(std::count_if(ItemClassRegistry.begin(), ItemClassRegistry.end(),
                           [](const TItemClassRecord& r) { return r.Listed; }));
}

// The index counts listed classes only. With records A (listed), B (not listed) and C (listed),
// index 1 gives C and index 2 gives nullptr.
TClass GetListedItemClass(int Index) {
  int n = 0;
  for (const TItemClassRecord& r : ItemClassRegistry)
    if (r.Listed && n++ == Index) return r.ItemClass;
  return nullptr;
}

int BarItemClassRecordCount() { return int(ItemClassRegistry.size()); }

// Only the exact class matches: a class derived from a registered one needs a record of its own.
TClass GetItemControlClass(TClass ItemClass) {
  for (const TItemClassRecord& r : ItemClassRegistry)
    if (r.ItemClass == ItemClass) return r.ControlClass;
  return nullptr;
}

void AddBarControl(TkwBarWindow* Window) { LiveBarControls.push_back(Window); }

void RemoveBarControl(TkwBarWindow* Window) {
  LiveBarControls.erase(std::remove(LiveBarControls.begin(), LiveBarControls.end(), Window), LiveBarControls.end());
  // The active window must not outlive its entry in the list.
  if (ActiveBarControl == Window) ActiveBarControl = nullptr;
}

// Compares addresses only, so P may point to a window that is gone.
bool IsLiveBarControl(const void* P) {
  return P && std::find(LiveBarControls.begin(), LiveBarControls.end(), P) != LiveBarControls.end();
}

int LiveBarControlCount() { return int(LiveBarControls.size()); }
// The index is not checked: it must lie from 0 to LiveBarControlCount() - 1. GetBarManager below
// has the same rule with BarManagerCount().
TkwBarWindow* LiveBarControl(int Index) { return LiveBarControls[std::size_t(Index)]; }
TkwBarWindow* GetActiveBarControl() { return ActiveBarControl; }
void SetActiveBarControl(TkwBarWindow* Window) { ActiveBarControl = Window; }

void AddBarManager(TkwBarManager* Manager) { ManagerList.push_back(Manager); }

void RemoveBarManager(TkwBarManager* Manager) {
  ManagerList.erase(std::remove(ManagerList.begin(), ManagerList.end(), Manager), ManagerList.end());
}

int BarManagerCount() { return int(ManagerList.size()); }
TkwBarManager* GetBarManager(int Index) { return ManagerList[std::size_t(Index)]; }

TkwBarManager* FindManagerOfForm(const TCustomForm* Form) {
  if (!Form) return nullptr;
  for (TkwBarManager* manager : ManagerList)
    if (manager->OwnerForm() == Form) return manager;
  return nullptr;
}

void NotifyDesignerOfManager(TkwBarManager* Manager) {
  if (Manager) Manager->DesignerModified();
}

// Keeps menus from containing themselves. If sub-item A already holds sub-item B, a link to A in
// B's list is refused: the owner is B, and A's links have B. Without an owner or an item there is
// nothing to check.
bool IsItemLinkAllowed(const TObject* Owner, const TkwBarItem* Item) {
  if (!Owner || !Item) return true;
  auto* ownerItem = dynamic_cast<const TkwBarItem*>(Owner);
  if (TkwBarItemLinks* sub = Item->GetSubItemLinks())
    if (Owner == Item || (ownerItem && sub->HasItem(ownerItem))) return false;
  // A button's drop-down menu: neither that menu nor a sub-item it shows may take the button.
  if (TkwBarItemLinks* dropDown = Item->GetDropDownLinks())
    if (dropDown->OwnerObject() == Owner || (ownerItem && dropDown->HasItem(ownerItem))) return false;
  return true;
}

String MakeUniqueItemName(TkwBarManager* Manager, TClass ItemClass) {
  // The leading letter of the class name is dropped: a class named TkwBarGroup gives kwBarGroup1,
  // then kwBarGroup2.
  String base = String(ItemClass->Name).substr(1);
  // Finds the lowest free number, comparing names without regard to case. Without a manager the
  // first name is taken as it is.
  for (int n = 1;; ++n) {
    String name = base + IntToStr(n);
    bool taken = false;
    for (int i = 0; Manager && i < Manager->GetItemCount() && !taken; ++i)
      taken = SameText(Manager->GetItem(i)->Name(), name);
    if (!taken) return name;
  }
}

void AddTemporaryItem(TkwBarItem* Item) {
  if (!IsTemporaryItem(Item)) TemporaryItems.push_back(Item);
}

void RemoveTemporaryItem(TkwBarItem* Item) {
  TemporaryItems.erase(std::remove(TemporaryItems.begin(), TemporaryItems.end(), Item), TemporaryItems.end());
}

bool IsTemporaryItem(const TkwBarItem* Item) {
  return std::find(TemporaryItems.begin(), TemporaryItems.end(), Item) != TemporaryItems.end();
}

int TemporaryItemCount() { return int(TemporaryItems.size()); }

void FreeUnlinkedTemporaryItems() {
  for (int i = int(TemporaryItems.size()) - 1; i >= 0; --i) {
    // Freeing one item may take others out of the list. With five items, if freeing index 4
    // removes three in all, indexes 3 and 2 are skipped and the loop goes on at 1.
    if (i >= int(TemporaryItems.size())) continue;
    TkwBarItem* item = TemporaryItems[std::size_t(i)];
    if (item->GetLinkCount() == 0) delete item;  // leaves the list in its destructor
  }
}

TkwBarItemVisible VisibleToItemVisible(bool Visible) { return Visible ? ivAlways : ivNever; }

namespace {
TClass SystemMenuItemClass = nullptr;
}

void SetMDISystemMenuItemClass(TClass ItemClass) { SystemMenuItemClass = ItemClass; }
TClass MDISystemMenuItemClass() { return SystemMenuItemClass; }

// The static lives inside the function, so it exists at the first call however early that comes.
// The reference lets the caller fill in the hooks.
TkwCustomizingFormHooks& CustomizingFormHooks() {
  static TkwCustomizingFormHooks hooks;
  return hooks;
}

HWND OpenCustomizingWindow() {
  TkwCustomizingFormHooks& hooks = CustomizingFormHooks();
  return hooks.Window ? hooks.Window() : nullptr;
}

TkwFormDesignerModified& FormDesignerModifiedHook() {
  static TkwFormDesignerModified hook = nullptr;
  return hook;
}

bool IsMDISystemMenuLink(const TkwBarItemLink* Link) {
  return Link && Link->Item() && SystemMenuItemClass && Link->Item()->ClassType() == SystemMenuItemClass;
}

// --- Windows ------------------------------------------------------------------------------------

namespace {
// The window that opened Window: its parent bar window, or for a menu without one, the window of
// the item control that owns it.
TkwBarWindow* OpenerOf(TkwBarWindow* Window) {
  // A parent that is no longer alive ends the climb; the owning item control is asked only when
  // there is no parent at all.
  if (TkwBarWindow* parent = Window->ParentBarControl()) return IsLiveBarControl(parent) ? parent : nullptr;
  if (!Window->IsSubMenu()) return nullptr;
  TkwBarItemControl* owner = Window->OwnerItemControl();
  TkwBarWindow* window = owner ? owner->BarWindow() : nullptr;
  return IsLiveBarControl(window) ? window : nullptr;
}
}  // namespace

// Climbs from opener to opener, as from a submenu through its menu to the toolbar. A window
// without an opener is its own root, and an opener being destroyed is not entered.
TkwBarWindow* GetRootBarControl(TkwBarWindow* Window) {
  TkwBarWindow* current = Window;
  while (current && !current->IsDestroying()) {
    TkwBarWindow* opener = OpenerOf(current);
    if (!opener || opener->IsDestroying()) break;
    current = opener;
  }
  return current;
}

TkwBarWindow* GetRootToolbarControl(TkwBarWindow* Window) {
  TkwBarWindow* root = GetRootBarControl(Window);
  // A root that is itself a menu, such as a popup menu shown on its own, has no toolbar.
  return root && !root->IsSubMenu() ? root : nullptr;
}

TkwBarWindow* GetItemControlRootBar(TkwBarItemControl* Control) {
  return Control ? GetRootBarControl(Control->BarWindow()) : nullptr;
}

TkwBarWindow* GetItemControlRootToolbar(TkwBarItemControl* Control) {
  return Control ? GetRootToolbarControl(Control->BarWindow()) : nullptr;
}


// Goes up until a window belongs to a control of the library, so a plain inner window leads to the
// control around it.
TWinControl* FindControlOfWindow(HWND Wnd) {
  while (Wnd) {
    if (TWinControl* control = FindControl(Wnd)) return control;
    Wnd = GetParent(Wnd);
  }
  return nullptr;
}

// True for descendants at any depth, but not for the window itself.
bool IsChildWindowOf(HWND Wnd, HWND Ancestor) { return Wnd && Ancestor && IsChild(Ancestor, Wnd); }

HWND GetDeepestChildAtPoint(HWND Wnd, POINT ClientPoint) {
  HWND current = Wnd;
  POINT p = ClientPoint;
  for (;;) {
    // Looks at direct children only, hence the loop. It returns the window itself where no child
    // lies under the point and nullptr when the point is outside; both end the descent.
    HWND child = ChildWindowFromPointEx(current, p, CWP_SKIPINVISIBLE);
    if (!child || child == current) return current;
    MapWindowPoints(current, child, &p, 1);
    current = child;
  }
}

// WindowFromPoint passes over disabled windows; the descent from its result finds disabled
// children too.
HWND GetWindowAtScreenPoint(POINT ScreenPoint) {
  HWND wnd = WindowFromPoint(ScreenPoint);
  if (!wnd) return nullptr;
  POINT p = ScreenPoint;
  ScreenToClient(wnd, &p);
  return GetDeepestChildAtPoint(wnd, p);
}

TRect GetMonitorWorkArea(TPoint ScreenPoint) {
  using TMonitorFromPoint = HMONITOR(WINAPI*)(POINT, DWORD);
  using TGetMonitorInfo = BOOL(WINAPI*)(HMONITOR, LPMONITORINFO);
  // The monitor functions are looked up at run time, since Windows 95 lacks them. There, or when
  // the call fails, the work area of the primary monitor is used.
  TkwLateUser32& user32 = LateUser32();
  auto fromPoint = user32.Module ? ProcAddress<TMonitorFromPoint>(user32.Module, "MonitorFromPoint")
                                 : nullptr;
  auto getInfo = user32.Module ? ProcAddress<TGetMonitorInfo>(user32.Module, "GetMonitorInfoA")
                               : nullptr;
  if (fromPoint && getInfo) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    // The nearest monitor is asked for, so a point outside all monitors still gets a work area.
    if (getInfo(fromPoint(POINT{ScreenPoint.X, ScreenPoint.Y}, MONITOR_DEFAULTTONEAREST), &info))
      return TRect(info.rcWork);
  }
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return TRect(work);
}

void SetWindowAlphaBlend(HWND Wnd, BYTE Alpha) {
  TkwLateUser32& user32 = LateUser32();
  if (!user32.SetLayeredWindowAttributes) return;
  LONG exStyle = GetWindowLongA(Wnd, GWL_EXSTYLE);
  if (Alpha < 255) {
    // The window must have the layered style before its alpha can be set.
    if (!(exStyle & WS_EX_LAYERED)) SetWindowLongA(Wnd, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    user32.SetLayeredWindowAttributes(Wnd, 0, Alpha, LWA_ALPHA);
  } else if (exStyle & WS_EX_LAYERED) {
    // At 255 the window is opaque and the layered style goes; the window and its children must
    // then be painted again.
    SetWindowLongA(Wnd, GWL_EXSTYLE, exStyle & ~WS_EX_LAYERED);
    RedrawWindow(Wnd, nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
  }
}

bool IsVerticalBarControl(const TkwBarWindow* Window) {
  return Window && !Window->IsSubMenu() && Window->Bar() &&
         (Window->DockingStyle() == dsLeft || Window->DockingStyle() == dsRight);
}

bool IsRotatedBarControl(const TkwBarWindow* Window) {
  return IsVerticalBarControl(Window) && Window->Bar()->RotateWhenVertical();
}

bool IsPrimaryMouseButtonDown() {
  // GetAsyncKeyState reports the physical buttons, so with swapped buttons the primary one is the
  // right.
  int key = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  return (GetAsyncKeyState(key) & 0x8000) != 0;
}

bool IsSecondaryMouseButtonDown() {
  int key = GetSystemMetrics(SM_SWAPBUTTON) ? VK_LBUTTON : VK_RBUTTON;
  return (GetAsyncKeyState(key) & 0x8000) != 0;
}

// With a drag width of 4 and X at 100, the rectangle runs from 98 to 102; the mouse may move
// inside it without starting a drag.
TRect DragRectAround(TPoint Point) {
  int width = GetSystemMetrics(SM_CXDRAG), height = GetSystemMetrics(SM_CYDRAG);
  TRect still(Point.X - width / 2, Point.Y - height / 2, 0, 0);
  still.Right = still.Left + width;
  still.Bottom = still.Top + height;
  return still;
}

bool DragDetected(HWND Window, POINT ScreenPoint) {
  // Negative means down: a button already released cannot start a drag.
  if (GetKeyState(VK_LBUTTON) >= 0) return false;
  const TRect still = DragRectAround(TPoint(ScreenPoint.x, ScreenPoint.y));
  SetCapture(Window);
  // Another window taking the mouse ends the wait as a release would.
  while (GetCapture() == Window) {
    MSG msg;
    // Takes mouse messages only, and these are consumed here; the others stay in the queue for the
    // caller's loop.
    while (PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
      if (msg.message == WM_LBUTTONUP || (msg.message == WM_MOUSEMOVE && !still.Contains(TPoint(msg.pt.x, msg.pt.y)))) {
        ReleaseCapture();
        // True when the mouse left the rectangle with the button down, false when the button was
        // released first.
        return msg.message == WM_MOUSEMOVE;
      }
    }
    // PeekMessage also delivers sent messages, whose handlers may take the capture away. It is
    // tested again so as not to sleep when the wait is already over.
    if (GetCapture() == Window) WaitMessage();
  }
  return false;
}

String RemoveAmpersands(const String& Caption) {
  String result = Caption;
  std::size_t i = 0;
  while (i + 1 < result.size()) {
    // The character after a removed ampersand is stepped over, so a doubled one leaves one: "A &&
    // B" becomes "A & B". An ampersand at the very end stays.
    if (result[i] == '&') result.erase(i, 1);
    ++i;
  }
  return result;
}

void EnsureMinItemWidth(int& Width) {
  if (Width < 20) Width = 20;
}

// --- Mouse-leave tracking -----------------------------------------------------------------------

void BeginMouseLeaveTracking(HWND Wnd) {
  if (IsMouseLeaveTracked(Wnd)) return;
  TkwLateUser32& user32 = LateUser32();
  if (user32.TrackMouseEvent) {
    // The system drops the request once it has reported the leave, so tracking must be begun again
    // after each one.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, Wnd, 0};
    user32.TrackMouseEvent(&track);
    return;
  }
  // The emulation has room for one window: the earlier one gets its leave message now.
  if (TrackedWindow) EndMouseLeaveTracking(TrackedWindow);
  TrackedWindow = Wnd;
  // A timer without a window gets its number from the system, and KillTimer needs that number
  // later.
  TrackingTimer = SetTimer(nullptr, 0, 50, &TrackingTimerProc);
}

HWND MouseLeaveTrackedWindow() {
  TkwLateUser32& user32 = LateUser32();
  if (user32.TrackMouseEvent) {
    // A query changes nothing: the system fills the record with the current request, and the leave
    // flag tells whether there is one.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_QUERY, nullptr, 0};
    user32.TrackMouseEvent(&track);
    return (track.dwFlags & TME_LEAVE) ? track.hwndTrack : nullptr;
  }
  return TrackedWindow;
}

bool IsMouseLeaveTracked(HWND Wnd) { return Wnd && MouseLeaveTrackedWindow() == Wnd; }

void EndMouseLeaveTracking(HWND Wnd) {
  if (!IsMouseLeaveTracked(Wnd)) return;
  TkwLateUser32& user32 = LateUser32();
  if (user32.TrackMouseEvent) {
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_CANCEL | TME_LEAVE, Wnd, 0};
    user32.TrackMouseEvent(&track);
  } else {
    KillTimer(nullptr, TrackingTimer);
    TrackingTimer = 0;
    // Cleared before the message is sent, so that its handler may begin tracking again.
    TrackedWindow = nullptr;
  }
  // Sent on both paths, so the window is told of the end of tracking in the same way with and
  // without the system's support.
  SendMessageA(Wnd, WM_MOUSELEAVE, 0, 0);
}

// --- Message pumping ----------------------------------------------------------------------------

namespace {
void DispatchRange(UINT First, UINT Last) {
  MSG msg;
  // Looks without removing, so that GetMessage below finds a message and does not block.
  while (PeekMessageA(&msg, nullptr, First, Last, PM_NOREMOVE)) {
    int got = GetMessageA(&msg, nullptr, First, Last);
    if (got == -1) return;
    // WM_QUIT comes through whatever the range. It is posted again so that the program's main loop
    // sees it too.
    if (got == 0) {
      PostQuitMessage(int(msg.wParam));
      return;
    }
    DispatchMessageA(&msg);
  }
}
}  // namespace

void DispatchMouseMessages() { DispatchRange(WM_MOUSEFIRST, 0x020A); }
// A paint message keeps coming until the window's update region is validated, so this returns once
// no window of the thread has anything left to paint.
void DispatchPaintMessages() { DispatchRange(WM_PAINT, WM_PAINT); }

// --- Sounds, fonts, colours ---------------------------------------------------------------------

void PlayMenuSound(int Index) {
  static const char* const aliases[2] = {"MenuPopup", "MenuCommand"};
  if (Index < 0 || Index > 1) return;
  // Plays in the background, and stays silent instead of beeping when the user has assigned no
  // sound.
  PlaySoundA(aliases[Index], nullptr, SND_ALIAS | SND_NOWAIT | SND_NODEFAULT | SND_ASYNC);
}

// The copy is a font object of its own, so it does not depend on how long the original lives. A
// handle that cannot be read gives an empty result.
TOwnedFont CloneFontHandle(HFONT Font) {
  LOGFONTA logFont{};
  if (!GetObjectA(Font, sizeof(logFont), &logFont)) return TOwnedFont();
  return TOwnedFont(CreateFontIndirectA(&logFont));
}

// Scaled keeps the font's face and style but takes the height of the system's icon titles.
void CreateBarFontHandle(TFont* Font, TOwnedFont& Handle, bool Scaled) {
  Handle.Reset();
  if (!Scaled) {
    Handle = CloneFontHandle(Font->Handle());
    return;
  }
  LOGFONTA logFont{};
  GetObjectA(Font->Handle(), sizeof(logFont), &logFont);
  LOGFONTA iconTitle{};
  SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof(iconTitle), &iconTitle, 0);
  logFont.lfHeight = iconTitle.lfHeight;
  // Negative heights measure the characters, so a greater value is a smaller font: -8 becomes -11,
  // while -13 stays.
  if (logFont.lfHeight > -11) logFont.lfHeight = -11;
  Handle.Reset(CreateFontIndirectA(&logFont));
}

COLORREF GetNearestScreenColor(TColor Color) { return NearestScreenColor(Color); }

int GetEditThemeState(TWinControl* Edit) {
  // Disabled comes before read-only. The read-only style is read from the window, so an enabled
  // edit without a handle gives 1.
  if (!Edit->Enabled()) return 4;
  if (Edit->HandleAllocated() && (GetWindowLongA(Edit->Handle(), GWL_STYLE) & ES_READONLY)) return 6;
  return 1;
}

COLORREF GetThemedEditFillColor(HTHEME Theme, int State) {
  COLORREF color = GetSysColor(COLOR_WINDOW);
  constexpr int EpEditText = 1, TmtFillColor = 3802;
  // Only the disabled state asks the theme; the others keep the system's window colour, as does a
  // failed query.
  if (State == 4 && Theme && ThemeLibraryAvailable()) {
    COLORREF themed;
    if (SUCCEEDED(ThemeGetColor(Theme, EpEditText, State, TmtFillColor, &themed))) color = themed;
  }
  return color;
}

COLORREF GetThemedEditTextColor(HTHEME Theme, int State) {
  constexpr int EpEditText = 1, TmtTextColor = 3803;
  COLORREF themed;
  if (Theme && ThemeLibraryAvailable() && SUCCEEDED(ThemeGetColor(Theme, EpEditText, State, TmtTextColor, &themed)))
    return themed;
  // Reached without a theme or when it names no colour: grey for the disabled state, else the
  // normal text colour.
  return GetSysColor(State == 4 ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
}

COLORREF GetThemedToolbarColor() {
  constexpr int TmtFillColor = 3802;
  COLORREF themed;
  HTHEME theme = GetThemeHandleForKind(tkToolBar);
  if (theme && SUCCEEDED(ThemeGetColor(theme, 0, 0, TmtFillColor, &themed))) return themed;
  return GetSysColor(COLOR_BTNFACE);
}

bool GetModalLoopMessage(MSG& Msg) {
  BOOL got = GetMessageA(&Msg, nullptr, 0, 0);
  // A failed GetMessage leaves nothing to dispatch, so the caller's loop must end.
  if (got == -1) return false;
  if (got == 0) {
    // Put back for the loop outside: nested modal loops thus end one after another until the main
    // loop gets it.
    PostQuitMessage(int(Msg.wParam));
    return false;
  }
  return true;
}
