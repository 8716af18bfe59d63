// This file implements the thread hooks of the bar library.
#include "kwBarHooks.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "DropDownLists.h"
#include "Forms.h"
#include "KeysTypedAhead.h"
#include "ScopeGuard.h"
#include "UtilityWindow.h"
#include "WindowMessageWatcher.h"
#include "kwBarHint.h"
#include "kwBarItem.h"
#include "kwBarItemControl.h"
#include "kwBarManager.h"
#include "kwBarPopupMenu.h"
#include "kwBarUtils.h"
#include "kwBarWindow.h"
#include "kwBars.h"

bool BarHooksSuspended = false;
bool BarKeyboardBlocked = false;

namespace {
bool KeysHooked = false;
HHOOK MouseHook = nullptr;
std::vector<TkwBarManager*> HookUsers;
bool AltPressedAlone = false;
bool ForwardedKeyPending = false;
WPARAM ForwardedKey = 0;
bool InMouseHook = false;
bool HandingFormMessage = false;

bool KeyDown(int Key) { return GetKeyState(Key) < 0; }

// The keys the hook takes for an open bar or menu, handed to it from the message loop once each
// key has left the input queue. Handled inside the hook, a command that opens a modal dialog would
// run its loop while the key is still first in the queue, and the dialog would take it again
// (Return pressing its default button). The relay is a window of its own: a key message posted to
// the bar window would go through the application's key translation first.
class TKeyRelay : public TObject {
 public:
  static constexpr UINT WM_RELAYKEY = WM_USER + 1;
  struct TKey {
    HWND Target;
    UINT Msg;
    WPARAM Key;
    LPARAM Info;
  };
  void Post(HWND Target, UINT Msg, WPARAM Key, LPARAM Info) {
    if (!FWindow) FWindow = AllocateHWnd(TWndMethod(this, &TKeyRelay::WndProc));
    FPending.push_back({Target, Msg, Key, Info});
    PostMessageA(FWindow, WM_RELAYKEY, 0, 0);
  }
  void WndProc(TMessage& Message) {
    if (Message.Msg != WM_RELAYKEY) {
      Message.Result = DefWindowProcA(FWindow, Message.Msg, Message.WParam, Message.LParam);
      return;
    }
    if (FPending.empty()) return;
    TKey key = FPending.front();
    FPending.pop_front();
    // The bar may have closed since: its window is then gone, or no longer a bar's.
    if (IsWindow(key.Target)) SendMessageA(key.Target, key.Msg, key.Key, key.Info);
  }

 private:
  HWND FWindow = nullptr;
  std::deque<TKey> FPending;
};

TKeyRelay& KeyRelay() {
  static TKeyRelay relay;
  return relay;
}

// Whether any key other than Alt is down.
bool OtherKeyDown() {
  BYTE state[256];
  if (!GetKeyboardState(state)) return false;
  for (int key = 1; key < 256; ++key) {
    if (key == VK_MENU || key == VK_LMENU || key == VK_RMENU) continue;
    if (state[key] & 0x80) return true;
  }
  return false;
}

// The manager of the active form, and the one whose menus the keys reach.
void ChooseManagers(TkwBarManager*& Manager, TkwBarManager*& MenuManager) {
  Manager = MenuManager = nullptr;
  HWND active = GetActiveWindow();
  auto* form = dynamic_cast<TCustomForm*>(FindControl(active));
  if (!form || !form->Enabled() || form->ComponentState().Contains(csDesigning)) return;
  if (form->FormStyle() == fsMDIForm)
    if (TCustomForm* child = form->ActiveMDIChild()) form = child;
  Manager = FindManagerOfForm(form);
  MenuManager = Manager;
  TCustomForm* main = Application.Exists() ? Application->MainForm() : nullptr;
  if (form->FormStyle() == fsMDIChild && main) MenuManager = FindManagerOfForm(main);
  if (!MenuManager && main && main != form && main->Enabled() &&
      (form->FormStyle() == fsNormal || form->FormStyle() == fsStayOnTop))
    if (TkwBarManager* mainManager = FindManagerOfForm(main); mainManager && mainManager->AllowCallFromAnotherForm)
      MenuManager = mainManager;
  if (!Manager) Manager = MenuManager;
}

// The control that holds the focus, and the manager of its form.
TWinControl* FocusedControl(TkwBarManager*& Manager) {
  Manager = nullptr;
  TWinControl* control = FindControlOfWindow(GetFocus());
  if (!control) return nullptr;
  Manager = FindManagerOfForm(GetParentForm(control));
  return control;
}

TkwBarWindow* MainMenuWindow(TkwBarManager* Manager) {
  TkwBar* bar = Manager ? Manager->MainMenuBar() : nullptr;
  TkwBarWindow* window = bar && bar->Visible() ? bar->GetControl() : nullptr;
  return window && window->HandleAllocated() && IsWindowVisible(window->Handle()) ? window : nullptr;
}

// The main menu bar first, then every other visible bar.
std::vector<TkwBar*> ShortCutBars(TkwBarManager* Manager) {
  std::vector<TkwBar*> bars;
  if (!Manager) return bars;
  if (Manager->MainMenuBar()) bars.push_back(Manager->MainMenuBar());
  for (int i = 0; Manager->Bars() && i < Manager->Bars()->Count(); ++i) {
    TkwBar* bar = Manager->Bars()->Items(i);
    if (!bar->IsMainMenu() && bar->Visible()) bars.push_back(bar);
  }
  return bars;
}

bool ExecuteShortCutIn(TkwBarManager* Manager, TShortCut ShortCut) {
  for (TkwBar* bar : ShortCutBars(Manager))
    if (bar->ItemLinks()->ExecuteShortCut(ShortCut)) return true;
  return false;
}

// The accelerator of a bar of Manager typed with Alt. A disabled item ends the search without
// effect; the only match is clicked (a sub-item opens its menu with its first entry selected),
// several matches select the first one.
bool RunAccelerator(TkwBarManager* Manager, WORD Key, int Shift) {
  for (TkwBar* bar : ShortCutBars(Manager)) {
    TkwBarItemLinks* links = bar->ItemLinks();
    TkwBarItemLink* link = links->FindByAccelerator(Key, Shift, nullptr);
    if (!link) continue;
    if (!link->Item() || !link->Item()->Enabled()) return true;
    TkwBarWindow* window = bar->GetControl();
    if (!window || !window->HandleAllocated()) return false;
    if (!link->Control()) link->CreateItemControl();
    TkwBarItemControl* control = link->Control();
    if (!control) return false;
    TkwBarItemLink* next = links->FindByAccelerator(Key, Shift, link);
    bool only = !next || next == link;
    window->BeginMenuMode(control);
    if (only && IsLiveBarControl(window) && (control->HasSubMenu() || control->ClosesMenusOnClick()))
      SendMessageA(window->Handle(), WM_KEYDOWN, VK_RETURN, 0);
    return true;
  }
  return false;
}

// The modifiers as the keys taken so far left them: the state of the keyboard itself may be ahead
// of the key being handled (keys typed faster than they are taken).
bool ModifierDown(int Key) { return GetKeyState(Key) < 0; }

bool ProcessShortCut(TkwBarManager* Manager, TkwBarManager* MenuManager, WORD Key) {
  TShortCut shortCut = TShortCut(Key);
  if (ModifierDown(VK_SHIFT)) shortCut |= 0x2000;
  if (ModifierDown(VK_CONTROL)) shortCut |= 0x4000;
  bool alt = ModifierDown(VK_MENU);
  if (alt) shortCut |= 0x8000;
  // A popup menu linked to the focused control comes first.
  TkwBarManager* focusManager = nullptr;
  TWinControl* focused = FocusedControl(focusManager);
  if (focused && focusManager && focusManager->PopupMenuLinks()->ExecuteShortCutFor(focused, shortCut)) return true;
  if (ExecuteShortCutIn(Manager, shortCut)) return true;
  if (MenuManager != Manager && ExecuteShortCutIn(MenuManager, shortCut)) return true;
  if (!alt) return false;
  int shift = (ModifierDown(VK_SHIFT) ? 1 : 0) | (ModifierDown(VK_CONTROL) ? 4 : 0);
  if (RunAccelerator(Manager, Key, shift)) return true;
  return MenuManager != Manager && RunAccelerator(MenuManager, Key, shift);
}

// The context-menu key and Shift+F10: the popup menu linked to the focused control, at the caret.
bool ShowFocusedPopup() {
  TkwBarManager* manager = nullptr;
  TWinControl* control = FocusedControl(manager);
  if (!control || !manager) return false;
  return manager->PopupMenuLinks()->ShowPopupFor(control, GetFocus(), TPoint(-1, -1), true);
}

// What the keyboard hook decides for one key: true swallows it.
bool HandleKey(WPARAM Key, LPARAM Info) {
  bool up = (Info & 0x80000000) != 0;
  if (up && ForwardedKeyPending && Key == ForwardedKey) {
    ForwardedKeyPending = false;
    return true;
  }
  TkwBarWindow* active = GetActiveBarControl();
  TkwBarManager* activeManager = active ? active->GetBarManager() : nullptr;
  if (active && !(activeManager && activeManager->DetachingSubMenu)) {
    // An open in-place editor takes its keys itself (it passes on what the bar must see).
    TkwBarItemControl* selected = active->SelectedControl();
    bool editing = selected && selected->IsEditing();
    if (!active->IsCustomizing() && active->HandleAllocated() && !editing) {
      if (!up) {
        ForwardedKeyPending = true;
        ForwardedKey = Key;
      }
      // The key-up of a forwarded key is swallowed too, also when the key closed the menus: it
      // never reaches the focused control (an Alt released there would open the form's system
      // menu). The bar takes it from the message loop (see TKeyRelay). F1 is swallowed as well:
      // the system asks the focused control for help all the same (WM_KEYF1, whatever the hooks
      // do with the key), and that help reaches the menus' manager as its form's WM_HELP.
      KeyRelay().Post(active->Handle(), up ? WM_KEYUP : WM_KEYDOWN, Key, Info);
      return true;
    }
    if (editing) return false;
    if (Key == VK_ESCAPE && active->HandleAllocated() && GetCapture() == active->Handle()) {
      ReleaseCapture();
      return true;
    }
  }
  // A mouse held by a drag keeps the keys from the bars; a dropped list's own hold does not.
  if (HWND capture = GetCapture(); capture && !DropDownLists::IsListWindow(capture)) return false;
  bool shiftOnly = KeyDown(VK_SHIFT) && !KeyDown(VK_CONTROL) && !KeyDown(VK_MENU);
  if ((Key == VK_APPS && up) || (Key == VK_F10 && !up && shiftOnly))
    if (ShowFocusedPopup()) return true;
  TkwBarManager *manager, *menuManager;
  ChooseManagers(manager, menuManager);
  if (!menuManager || menuManager->IsCustomizing() || menuManager->MenuModeBarControl()) return false;
  if (!up && Key == VK_MENU) {
    AltPressedAlone = true;
    return false;
  }
  if (!up) {
    AltPressedAlone = false;
    return ProcessShortCut(manager, menuManager, WORD(Key));
  }
  TkwBarWindow* main = MainMenuWindow(menuManager);
  bool alone = Key == VK_MENU && AltPressedAlone && !OtherKeyDown();
  bool f10 = Key == VK_F10 && menuManager->UseF10ForMenu && !KeyDown(VK_SHIFT) && !KeyDown(VK_CONTROL) &&
             !KeyDown(VK_MENU);
  AltPressedAlone = false;
  if (main && (alone || f10)) {
    main->BeginMenuMode(nullptr);
    return true;
  }
  return false;
}

// The keyboard hook's routine, a key routine of the filter of the keys typed ahead (KeysTypedAhead.h):
// it sees only the keys typed once the window they go to showed. True swallows the key.
bool KeyboardProc(WPARAM Key, LPARAM Info) {
  if (BarKeyboardBlocked) return true;
  if (Key == VK_PROCESSKEY) return false;
  bool swallow = false;
  try {
    swallow = HandleKey(Key, Info);
  } catch (...) {
    // Nothing leaves the routine: the key goes on as if unhandled.
  }
  return swallow && !BarHooksSuspended;
}

bool IsButtonDown(WPARAM Message) {
  switch (Message) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCMBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: case WM_NCRBUTTONDBLCLK: case WM_NCMBUTTONDBLCLK:
      return true;
    default:
      return false;
  }
}

bool IsRightButtonUp(WPARAM Message) { return Message == WM_RBUTTONUP || Message == WM_NCRBUTTONUP; }

// Whether Wnd is a window of the active chain (from the active window up to its root), or a child
// of one (an item's edit window).
TkwBarWindow* ChainWindowOf(HWND Wnd) {
  for (TkwBarWindow* w = GetActiveBarControl(); w; w = w->ParentBarControl())
    if (w->HandleAllocated() && Wnd && (w->Handle() == Wnd || IsChild(w->Handle(), Wnd))) return w;
  return nullptr;
}

// Whether Wnd is the window that the selected control of the active window has dropped down (a
// combo's list), one of its children, or a popup it owns (a calendar's month list).
bool IsActiveDropDown(HWND Wnd) {
  TkwBarWindow* active = GetActiveBarControl();
  TkwBarItemControl* selected = active ? active->SelectedControl() : nullptr;
  HWND dropDown = selected ? selected->GetDropDownWindow() : nullptr;
  return dropDown && Wnd && (Wnd == dropDown || IsChild(dropDown, Wnd) || GetWindow(Wnd, GW_OWNER) == dropDown);
}

bool OverChainItem(HWND Wnd, POINT ScreenPoint) {
  TkwBarWindow* window = ChainWindowOf(Wnd);
  if (!window) return false;
  POINT p = ScreenPoint;
  ::ScreenToClient(window->Handle(), &p);
  return window->GetItemControlAtPos(TPoint(p.x, p.y)) != nullptr;
}

// The release of the right or middle press that closed the menus: it belongs to the menus too.
WPARAM SwallowedRelease = 0;

WPARAM ReleaseOf(WPARAM Press) {
  switch (Press) {
    case WM_RBUTTONDOWN: return WM_RBUTTONUP;
    case WM_NCRBUTTONDOWN: return WM_NCRBUTTONUP;
    case WM_MBUTTONDOWN: return WM_MBUTTONUP;
    case WM_NCMBUTTONDOWN: return WM_NCMBUTTONUP;
    default: return 0;
  }
}

// Closes the open menus on a click outside them; true swallows the message.
bool CloseMenusOnClick(WPARAM Message, const MOUSEHOOKSTRUCT* Mouse) {
  HWND under = WindowFromPoint(Mouse->pt);
  bool counts = true;
  if (Message == WM_RBUTTONUP || Message == WM_MBUTTONUP || Message == WM_NCRBUTTONUP || Message == WM_NCMBUTTONUP)
    counts = ChainWindowOf(under) != nullptr;
  TkwBarWindow* active = GetActiveBarControl();
  TkwBarManager* manager = active ? active->GetBarManager() : nullptr;
  if (counts && !(manager && manager->DraggingItem)) {
    for (int guard = 0; guard < 64; ++guard) {
      active = GetActiveBarControl();
      if (!active) break;
      bool overChain = ChainWindowOf(under) != nullptr || IsActiveDropDown(under);
      bool leftUpOutside = Message == WM_LBUTTONUP && !OverChainItem(under, Mouse->pt) &&
                           (!active->IsSubMenu() || active->ParentBarControl());
      if ((IsButtonDown(Message) || leftUpOutside) && !overChain) {
        SwallowedRelease = ReleaseOf(Message);
        active->HideAll();
      } else {
        break;
      }
      if (GetActiveBarControl() == active) break;
    }
  }
  return !counts || (Mouse->hwnd && !IsWindowVisible(Mouse->hwnd));
}

// A right click on a control with a popup-menu link opens that menu; true when it will show.
bool ShowClickedPopup(const MOUSEHOOKSTRUCT* Mouse) {
  TWinControl* control = FindControlOfWindow(Mouse->hwnd);
  if (!control) return false;
  TkwBarManager* manager = FindManagerOfForm(GetParentForm(control));
  if (!manager || !manager->PopupMenuLinks()->HasLinkFor(control)) return false;
  return manager->PopupMenuLinks()->ShowPopupFor(control, Mouse->hwnd, TPoint(Mouse->pt.x, Mouse->pt.y), true);
}

// While a manager customizes, its customizing window disables the owner form, and the system
// then gives the form's docked bars no mouse input (it reports the form's non-client area
// instead). Those messages are turned back into the client messages of the bar window under the
// mouse (or holding the capture) and posted to it; true when one was.
bool RouteToCustomizedBar(WPARAM Message, const MOUSEHOOKSTRUCT* Mouse) {
  if (Message < WM_NCMOUSEMOVE || Message > WM_NCMBUTTONDBLCLK) return false;
  HWND form = Mouse->hwnd;
  if (!form || IsWindowEnabled(form)) return false;
  HWND target = GetCapture();
  if (!target) {
    POINT p = Mouse->pt;
    ::ScreenToClient(form, &p);
    target = GetDeepestChildAtPoint(form, p);
  }
  auto* bar = dynamic_cast<TkwBarWindow*>(FindControlOfWindow(target));
  if (!bar || !IsLiveBarControl(bar) || !bar->HandleAllocated() || !bar->IsCustomizing() ||
      !IsChild(form, bar->Handle()))
    return false;
  UINT client = UINT(Message - WM_NCMOUSEMOVE + WM_MOUSEMOVE);
  WPARAM keys = 0;
  if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
  bool left = client == WM_LBUTTONDOWN || client == WM_LBUTTONDBLCLK ||
              (client != WM_LBUTTONUP && GetKeyState(VK_LBUTTON) < 0);
  bool right = client == WM_RBUTTONDOWN || client == WM_RBUTTONDBLCLK ||
               (client != WM_RBUTTONUP && GetKeyState(VK_RBUTTON) < 0);
  if (left) keys |= MK_LBUTTON;
  if (right) keys |= MK_RBUTTON;
  POINT p = Mouse->pt;
  ::ScreenToClient(bar->Handle(), &p);
  // Posted: the window handles it once the system is done with the message it replaces.
  PostMessageA(bar->Handle(), client, keys, MAKELPARAM(p.x, p.y));
  return true;
}

LRESULT CALLBACK MouseProc(int Code, WPARAM Message, LPARAM Info) {
  if (Code < 0 || InMouseHook) return CallNextHookEx(MouseHook, Code, Message, Info);
  InMouseHook = true;
  bool swallow = false;
  try {
    auto* mouse = reinterpret_cast<MOUSEHOOKSTRUCT*>(Info);
    if (RouteToCustomizedBar(Message, mouse)) {
      swallow = true;
    } else if (SwallowedRelease && Message == SwallowedRelease) {
      SwallowedRelease = 0;
      swallow = true;
    } else if (GetActiveBarControl()) {
      swallow = CloseMenusOnClick(Message, mouse);
    } else if (IsRightButtonUp(Message)) {
      swallow = ShowClickedPopup(mouse);
    }
    if (IsButtonDown(Message) && ReleaseOf(Message) != SwallowedRelease) SwallowedRelease = 0;
  } catch (...) {
    // Nothing leaves a hook.
  }
  InMouseHook = false;
  if (swallow) return 1;
  return CallNextHookEx(MouseHook, Code, Message, Info);
}

bool IsMDIClient(HWND Wnd) {
  char name[32];
  return Wnd && GetClassNameA(Wnd, name, sizeof(name)) && lstrcmpiA(name, "MDICLIENT") == 0;
}

// The messages of a form reach its manager; a WM_ACTIVATE of a window without manager whose
// parent is a visible form with one reaches that one.
void HandFormMessage(HWND Target, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_HELP) {
    // While a menu is open, help is the business of the form of its manager.
    if (TkwBarWindow* active = GetActiveBarControl()) {
      TkwBarManager* manager = active->GetBarManager();
      TCustomForm* form = manager ? manager->OwnerForm() : nullptr;
      if (form && form->HandleAllocated() && Target != form->Handle() && !IsChild(form->Handle(), Target)) {
        manager->HandleOwnerFormMessage(Msg, WParam, LParam);
        return;
      }
    }
  }
  auto* form = dynamic_cast<TCustomForm*>(FindControl(Target));
  if (TkwBarManager* manager = FindManagerOfForm(form)) {
    manager->HandleOwnerFormMessage(Msg, WParam, LParam);
    return;
  }
  if (Msg != WM_ACTIVATE) return;
  HWND parent = GetParent(Target);
  auto* parentForm = dynamic_cast<TCustomForm*>(FindControl(parent));
  if (parentForm && IsWindowVisible(parent))
    if (TkwBarManager* manager = FindManagerOfForm(parentForm))
      manager->HandleOwnerFormMessage(Msg, WParam, LParam);
}

// The frame's manager hears when one of its MDI children is activated or goes.
void HandMDIChildMessage(HWND Target, UINT Msg) {
  if (Msg != WM_DESTROY && Msg != WM_CHILDACTIVATE && Msg != WM_MDIACTIVATE) return;
  HWND client = GetParent(Target);
  if (!IsMDIClient(client)) return;
  auto* frame = dynamic_cast<TCustomForm*>(FindControl(GetParent(client)));
  if (TkwBarManager* manager = FindManagerOfForm(frame)) manager->RequestMDIChildChanged();
}

// The messages the managers act on (HandleOwnerFormMessage, the MDI children): no other message
// needs looking at.
bool IsWatchedMessage(UINT Msg) {
  switch (Msg) {
    case WM_CREATE: case WM_DESTROY: case WM_ACTIVATE: case WM_SYSCOLORCHANGE: case WM_WININICHANGE:
    case WM_ACTIVATEAPP: case WM_WINDOWPOSCHANGING: case WM_WINDOWPOSCHANGED: case WM_HELP: case WM_DISPLAYCHANGE:
    case WM_SYSCOMMAND: case WM_MDIACTIVATE: case WM_CHILDACTIVATE:
      return true;
    default:
      return false;
  }
}

// The form's message to its manager, not re-entered: a manager's handling sends messages of its own.
void HandFormMessageOnce(HWND Target, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (HandingFormMessage) return;
  HandingFormMessage = true;
  TScopeGuard handed([] { HandingFormMessage = false; });
  HandFormMessage(Target, Msg, WParam, LParam);
}

void HandWatchedMessage(HWND Target, UINT Msg, WPARAM WParam, LPARAM LParam) {
  try {
    HandFormMessageOnce(Target, Msg, WParam, LParam);
  } catch (...) {
    // Nothing leaves the window procedure's watcher.
  }
  try {
    HandMDIChildMessage(Target, Msg);
  } catch (...) {
    // Nothing leaves the window procedure's watcher.
  }
}

// Whether Wnd is a window of this thread that is not the class library's (a message box, a common
// dialog).
bool IsOtherWindowOfThread(HWND Wnd) {
  return Wnd && !FindControl(Wnd) && GetWindowThreadProcessId(Wnd, nullptr) == GetCurrentThreadId();
}

// The windows of the class library hand their messages over from their window procedure: no
// window-procedure hook is needed for them, and under Wine such a hook costs requests to the wine
// server for every message sent in the thread while it is installed (a list view of a common
// dialog paged down 150 times slower). The thread's other windows matter to a manager only by
// their activation and by the help they ask for. A change of the active window that one of them
// takes part in is told beforehand by the computer-based-training hook (which costs nothing for
// the messages themselves); the window-procedure hook is then installed until that change's
// WM_ACTIVATE has gone by, and hears every message meanwhile, the watcher standing aside. The help
// they ask for reaches a library window too: the system passes it on from a window to its parent
// or owner.
HHOOK CbtHook = nullptr;
HHOOK WndProcHook = nullptr;
// The WM_ACTIVATE the window-procedure hook waits for: the activation of PendingTarget, or its
// deactivation when the active window goes to another thread (PendingActive false). A change that
// another hook of the thread refused leaves the hook installed until the next one.
HWND PendingTarget = nullptr;
bool PendingActive = false;
bool Pending = false;
// The message of a library window that the window-procedure hook handed over as it took itself
// away: the window's own procedure, which gets it next, does not hand it over again.
HWND HandedTarget = nullptr;
UINT HandedMessage = 0;

LRESULT CALLBACK WndProcHookProc(int Code, WPARAM WParam, LPARAM LParam);

// A hidden window that takes the window-procedure hook away once the messages it was installed for
// have gone by: what is posted to it as the hook is installed comes after them.
class THookKeeper : public TObject {
 public:
  static constexpr UINT WM_CHECKHOOK = WM_USER + 1;
  void Install() {
    if (!WndProcHook) WndProcHook = SetWindowsHookExA(WH_CALLWNDPROC, &WndProcHookProc, nullptr, GetCurrentThreadId());
    if (FCheckPosted) return;
    if (!FWindow) FWindow = AllocateHWnd(TWndMethod(this, &THookKeeper::WndProc));
    FCheckPosted = PostMessageA(FWindow, WM_CHECKHOOK, 0, 0) != FALSE;
  }
  // The hook goes once nothing waits for it. A WM_ACTIVATE still awaited (a handler of the change
  // that handled the thread's messages in the middle of it) takes it away when it comes.
  void RemoveWhenDone() {
    if (Pending && PendingTarget && IsWindow(PendingTarget)) return;
    Pending = false;
    Remove();
  }
  void Remove() {
    if (WndProcHook) UnhookWindowsHookEx(WndProcHook);
    WndProcHook = nullptr;
  }
  bool CheckPosted() const { return FCheckPosted; }
  void WndProc(TMessage& Message) {
    if (Message.Msg != WM_CHECKHOOK) {
      Message.Result = DefWindowProcA(FWindow, Message.Msg, Message.WParam, Message.LParam);
      return;
    }
    FCheckPosted = false;
    RemoveWhenDone();
  }

 private:
  HWND FWindow = nullptr;
  bool FCheckPosted = false;
};

THookKeeper& HookKeeper() {
  static THookKeeper keeper;
  return keeper;
}

LRESULT CALLBACK CbtProc(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code == HCBT_ACTIVATE) {
    try {
      HWND window = reinterpret_cast<HWND>(WParam);
      const auto* change = reinterpret_cast<const CBTACTIVATESTRUCT*>(LParam);
      HWND previous = change ? change->hWndActive : nullptr;
      if (IsOtherWindowOfThread(window) || IsOtherWindowOfThread(previous)) {
        PendingTarget = window ? window : previous;
        PendingActive = window != nullptr;
        Pending = true;
        HookKeeper().Install();
      }
    } catch (...) {
      // Nothing leaves a hook: the change goes on unheard.
    }
  }
  return CallNextHookEx(CbtHook, Code, WParam, LParam);
}

LRESULT CALLBACK WndProcHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code < 0) return CallNextHookEx(WndProcHook, Code, WParam, LParam);
  const auto* message = reinterpret_cast<const CWPSTRUCT*>(LParam);
  bool awaited = false;
  if (message && IsWatchedMessage(message->message)) {
    try {
      HandFormMessageOnce(message->hwnd, message->message, message->wParam, message->lParam);
    } catch (...) {
      // Nothing leaves a hook.
    }
    awaited = Pending && message->message == WM_ACTIVATE && message->hwnd == PendingTarget &&
              (LOWORD(message->wParam) != WA_INACTIVE) == PendingActive;
  }
  LRESULT result = CallNextHookEx(WndProcHook, Code, WParam, LParam);
  if (message && IsWatchedMessage(message->message)) {
    try {
      HandMDIChildMessage(message->hwnd, message->message);
    } catch (...) {
      // Nothing leaves a hook.
    }
  }
  if (awaited) {
    Pending = false;
    // The posted check ran in the middle of the change: the hook goes now.
    if (!HookKeeper().CheckPosted()) {
      HookKeeper().Remove();
      if (FindControl(message->hwnd)) {
        HandedTarget = message->hwnd;
        HandedMessage = message->message;
      }
    }
  }
  return result;
}

// The library's windows hand their messages over, unless the window-procedure hook hears every
// message for now or has just handed this one over.
void WatchLibraryWindow(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (WndProcHook || !IsWatchedMessage(Msg)) return;
  if (HandedTarget) {
    bool handed = Wnd == HandedTarget && Msg == HandedMessage;
    HandedTarget = nullptr;
    if (handed) return;
  }
  HandWatchedMessage(Wnd, Msg, WParam, LParam);
}
}  // namespace

void HandBarKey(WPARAM Key, LPARAM Info, bool AltAlone) {
  bool suspended = BarHooksSuspended;
  BarHooksSuspended = true;
  if (AltAlone) AltPressedAlone = true;
  // The routine lets nothing leave it.
  KeyboardProc(Key, Info);
  BarHooksSuspended = suspended;
}

void InstallBarHooks(TkwBarManager* Manager) {
  if (std::find(HookUsers.begin(), HookUsers.end(), Manager) == HookUsers.end()) HookUsers.push_back(Manager);
  if (!Manager->IsDesigning()) CreateBarHintWindow();
  DWORD thread = GetCurrentThreadId();
  if (!KeysHooked) AddKeyRoutine(&KeyboardProc, TKeyRoutineRank::Menus);
  KeysHooked = true;
  if (!MouseHook) MouseHook = SetWindowsHookExA(WH_MOUSE, &MouseProc, nullptr, thread);
  if (!CbtHook) CbtHook = SetWindowsHookExA(WH_CBT, &CbtProc, nullptr, thread);
  SetWindowMessageWatcher(&WatchLibraryWindow);
}

void RemoveBarHooks(TkwBarManager* Manager) {
  HookUsers.erase(std::remove(HookUsers.begin(), HookUsers.end(), Manager), HookUsers.end());
  if (!HookUsers.empty()) return;
  SetWindowMessageWatcher(nullptr);
  HookKeeper().Remove();
  Pending = false;
  HandedTarget = nullptr;
  if (CbtHook) UnhookWindowsHookEx(CbtHook);
  CbtHook = nullptr;
  if (MouseHook) UnhookWindowsHookEx(MouseHook);
  if (KeysHooked) RemoveKeyRoutine(&KeyboardProc);
  MouseHook = nullptr;
  KeysHooked = false;
  AltPressedAlone = ForwardedKeyPending = false;
  FreeBarHintWindow();
}

bool BarHooksInstalled() { return KeysHooked; }
HHOOK BarMouseHook() { return MouseHook; }
bool BarWindowProcHookInstalled() { return WndProcHook != nullptr; }
HHOOK BarActivationHook() { return CbtHook; }
