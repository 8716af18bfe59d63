// This file implements what the bar manager does with the messages of its owner form: floating
// bars kept in step with the form's activation, minimizing and hiding, the layout saved when the
// window goes, display and setting changes, and the merging of an active MDI child's main menu
// into the main menu bar of the MDI frame.
#include "kwBarManager.h"

#include <algorithm>
#include <vector>

#include "ScopeGuard.h"
#include "UtilityWindow.h"
#include "kwBarItem.h"
#include "kwBarItemControl.h"
#include "kwBarUtils.h"
#include "kwBarWindow.h"
#include "kwBars.h"
#include "kwDockSite.h"

namespace {
// The windows of the visible floating bars of a manager.
std::vector<TkwBarWindow*> FloatingWindows(TkwBars* Bars) {
  std::vector<TkwBarWindow*> windows;
  for (int i = 0; Bars && i < Bars->Count(); ++i) {
    TkwBar* bar = Bars->Items(i);
    TkwBarWindow* window = bar->GetControl();
    if (bar->Visible() && window && bar->DockingStyle() == dsNone && window->HandleAllocated()) windows.push_back(window);
  }
  return windows;
}

// Work of a manager that runs once the message that asked for it is over: the merge after a change
// of the active child (the system is still activating, creating or destroying children meanwhile,
// and a child still being made reads its description and shows its bars), the floating bars after
// a close (which may yet be refused). A manager freed meanwhile is skipped.
class TLaterQueue : public TObject {
 public:
  static constexpr UINT WM_RUNLATER = WM_USER + 1;
  using TWork = void (*)(TkwBarManager* Manager);
  void Add(TkwBarManager* Manager, TWork Work) {
    if (!Window) Window = AllocateHWnd(TWndMethod(this, &TLaterQueue::WndProc));
    std::pair<TkwBarManager*, TWork> entry(Manager, Work);
    if (std::find(Pending.begin(), Pending.end(), entry) != Pending.end()) return;
    Pending.push_back(entry);
    PostMessageA(Window, WM_RUNLATER, 0, 0);
  }
  void WndProc(TMessage& Message) {
    if (Message.Msg != WM_RUNLATER) {
      Message.Result = DefWindowProcA(Window, Message.Msg, Message.WParam, Message.LParam);
      return;
    }
    std::vector<std::pair<TkwBarManager*, TWork>> pending;
    pending.swap(Pending);
    for (auto [manager, work] : pending)
      for (int i = 0; i < BarManagerCount(); ++i)
        if (GetBarManager(i) == manager) work(manager);
  }

 private:
  std::vector<std::pair<TkwBarManager*, TWork>> Pending;
  HWND Window = nullptr;
};

TLaterQueue& Later() {
  static TLaterQueue* queue = new TLaterQueue();
  return *queue;
}

void MergeLater(TkwBarManager* Manager) { Later().Add(Manager, [](TkwBarManager* m) { m->MDIChildChanged(nullptr); }); }

// Whether a child's own main menu bar joins the frame's when it is active.
bool MergesAMenu(TCustomForm* Child) {
  TkwBarManager* manager = Child ? FindManagerOfForm(Child) : nullptr;
  return manager && manager->MainMenuBar();
}

bool IsSameProcess(HWND Wnd) {
  DWORD process = 0;
  GetWindowThreadProcessId(Wnd, &process);
  return process == GetCurrentProcessId();
}

}  // namespace

// --- Owner-form messages ------------------------------------------------------------------------

void TkwBarManager::HandleOwnerFormMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (!FOwnerForm) return;
  if (FOwnerForm->ComponentState().Contains(csDestroying)) {
    // Only the end of the window matters now: the layout is kept for the next run.
    if (Msg == WM_DESTROY && !FDesignMode) {
      if (StoreInRegistry) SaveToRegistry(RegistryPath);
      if (StoreInIniFile) SaveToIniFile(IniFileName);
    }
    return;
  }
  switch (Msg) {
    case WM_CREATE: {
      if (FBarsToShow.empty()) break;
      for (TkwDockSite* site : std::vector<TkwDockSite*>(FDockSites)) site->HandleNeeded();
      std::vector<TkwBar*> bars;
      bars.swap(FBarsToShow);
      for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
        // The bar's window went with the form's old one: it is hidden and shown again, in a new one.
        if ((*it)->Visible()) (*it)->SetVisible(false);
        (*it)->SetVisible(true);
      }
      break;
    }
    case WM_ACTIVATE: {
      bool active = LOWORD(WParam) != WA_INACTIVE;
      HWND other = reinterpret_cast<HWND>(LParam);
      // Deactivated in favour of one of its own bar windows: still active.
      if (!active && other)
        if (auto* window = dynamic_cast<TkwBarWindow*>(FindControl(other));
            window && IsLiveBarControl(window) && window->GetBarManager() == this)
          break;
      SetFormActive(active, false, other);
      // A form that its customizing window disabled passes its activation on to that window.
      if (active && !FActivationGuard && FRunTimeCustomizing && FOwnerForm->HandleAllocated() &&
          !IsWindowEnabled(FOwnerForm->Handle()))
        if (HWND customizing = OpenCustomizingWindow())
          SendMessageA(customizing, WM_ACTIVATE, WParam, reinterpret_cast<LPARAM>(FOwnerForm->Handle()));
      break;
    }
    case WM_SYSCOLORCHANGE: {
      SystemColorsChanged();
      for (TkwBarWindow* window : FloatingWindows(FBars)) window->UpdateFrame();
      if (FOwnerForm->FormStyle() == fsMDIForm)
        for (int i = 0; i < FOwnerForm->MDIChildCount(); ++i)
          if (TkwBarManager* child = FindManagerOfForm(FOwnerForm->MDIChildren(i)))
            child->HandleOwnerFormMessage(Msg, WParam, LParam);
      break;
    }
    case WM_WININICHANGE:
      if (WParam == SPI_SETNONCLIENTMETRICS) ApplySystemFont();
      if (WParam == SPI_SETWORKAREA) KeepFloatingBarsOnScreen();
      break;
    case WM_ACTIVATEAPP:
      if (WParam == 0) {
        SetFormActive(false, false, nullptr);
        if (FSelectedItemControl) {
          TkwBarWindow* window = FSelectedItemControl->BarWindow();
          if (window && IsLiveBarControl(window) && window->HandleAllocated())
            SendMessageA(window->Handle(), WM_MOUSELEAVE, 0, 0);
        }
        SetSelectedItemControl(nullptr);
      }
      break;
    case WM_WINDOWPOSCHANGING:
      if (reinterpret_cast<const WINDOWPOS*>(LParam)->flags & SWP_HIDEWINDOW) SetFormActive(false, true, nullptr);
      break;
    case WM_WINDOWPOSCHANGED:
      // The customizing window shows and hides with its form.
      if (IsRunTimeCustomizing() && CustomizingFormHooks().OwnerFormMoved)
        CustomizingFormHooks().OwnerFormMoved(this, *reinterpret_cast<const WINDOWPOS*>(LParam));
      break;
    case WM_HELP:
      if (!FDesignMode && LParam) ShowItemHelp(*reinterpret_cast<const HELPINFO*>(LParam));
      break;
    case WM_DISPLAYCHANGE:
      KeepFloatingBarsOnScreen();
      break;
    case WM_SYSCOMMAND: {
      // The low four bits of the command are the system's own.
      WPARAM command = WParam & 0xFFF0;
      if (command == SC_CLOSE && FDesignMode)
        if (TkwBarWindow* active = GetActiveBarControl(); active && active->GetBarManager() == this) active->HideAll();
      if (command == SC_MINIMIZE || command == SC_CLOSE) ShowFloatingBarWindows(false);
      if (command == SC_MAXIMIZE || command == SC_RESTORE) ShowFloatingBarWindows(true);
      // A close may yet be refused: the form stays, and its floating bars come back.
      if (command == SC_CLOSE) Later().Add(this, [](TkwBarManager* m) { m->ShowFloatingBarsAfterRefusedClose(); });
      break;
    }
    case WM_MDIACTIVATE:
      if (FOwnerForm->FormStyle() == fsMDIChild && FOwnerForm->HandleAllocated())
        SetFormActive(reinterpret_cast<HWND>(LParam) == FOwnerForm->Handle(), false, nullptr);
      break;
    default:
      break;
  }
}

// --- Help ---------------------------------------------------------------------------------------------

namespace {
int HelpContextOf(const TkwBarItemControl* Control) {
  TkwBarItem* item = Control ? Control->GetItem() : nullptr;
  return item ? item->HelpContext() : 0;
}
}  // namespace

void TkwBarManager::ShowItemHelp(const HELPINFO& Info) {
  if (Info.iContextType != HELPINFO_WINDOW) return;
  TkwBarItemControl* control = nullptr;
  TkwBarWindow* window = GetActiveBarControl();
  if (window) {
    // The selected entry, else up the menus the item that opened each, until one has a context.
    control = window->SelectedControl();
    while (!HelpContextOf(control) && window->ParentBarControl()) {
      control = window->OwnerItemControl();
      window = window->ParentBarControl();
    }
    if (!HelpContextOf(control)) {
      HideAllMenus();
      if (window->HelpContext) ShowHelp(window->HelpContext, nullptr);
      return;
    }
  } else if (auto* under = dynamic_cast<TkwBarWindow*>(FindControl(HWND(Info.hItemHandle)));
             under && IsLiveBarControl(under) && under->HandleAllocated()) {
    window = under;
    control = under->GetItemControlAtPos(under->ScreenToClient(TPoint(Info.MousePos.x, Info.MousePos.y)));
  }
  if (!control || !control->Link()) return;
  // The popup hangs below the middle of the item.
  const TRect& r = control->Link()->ItemRect;
  TPoint point = window->ClientToScreen(TPoint((r.Left + r.Right) / 2, r.Bottom));
  int context = HelpContextOf(control);
  HideAllMenus();
  if (context) ShowHelp(context, &point);
}

void TkwBarManager::ShowHelp(int Context, const TPoint* PopupPoint) {
  if (!Application.Exists()) return;
  if (FOwnerForm && FOwnerForm->BorderIcons().Contains(biHelp)) {
    if (PopupPoint) Application->HelpCommand(HELP_SETPOPUP_POS, ULONG_PTR(MAKELONG(PopupPoint->X, PopupPoint->Y)));
    Application->HelpCommand(HELP_CONTEXTPOPUP, ULONG_PTR(Context));
  } else {
    Application->HelpContext(Context);
  }
}

void TkwBarManager::ShowFloatingBarWindows(bool Show) {
  for (TkwBarWindow* window : FloatingWindows(FBars)) {
    if (Show) {
      ShowWindow(window->Handle(), SW_SHOWNOACTIVATE);
      UpdateWindow(window->Handle());
    } else if (IsWindowVisible(window->Handle())) {
      ShowWindow(window->Handle(), SW_HIDE);
    }
  }
}

void TkwBarManager::ShowFloatingBarsAfterRefusedClose() {
  // A form that closed is hidden; one asking a question is disabled meanwhile, and its floating
  // bars come back when it is active again.
  if (!FOwnerForm || !FOwnerForm->HandleAllocated()) return;
  HWND form = FOwnerForm->Handle();
  if (!IsWindowVisible(form) || !IsWindowEnabled(form) || IsIconic(form)) return;
  if (FHideFloatingBarsWhenInactive && !FFormActive) return;
  ShowFloatingBarWindows(true);
}

void TkwBarManager::SetFormActive(bool Active, bool Forced, HWND OtherWindow) {
  FFormActive = Active;
  UpdateFloatingBars(Active, Forced, OtherWindow);
}

void TkwBarManager::UpdateFloatingBars(bool Active, bool Forced, HWND OtherWindow) {
  if (FActivationGuard || !FBars) return;
  FActivationGuard = true;
  TScopeGuard guard([&] { FActivationGuard = false; });
  bool hides = FHideFloatingBarsWhenInactive || Forced;
  std::vector<TkwBarWindow*> floating = FloatingWindows(FBars);
  if (!hides)
    for (TkwBarWindow* window : floating) window->RefreshCaptionState();
  if (Active) {
    if (FOwnerForm && FOwnerForm->HandleAllocated() && IsIconic(FOwnerForm->Handle())) return;
    for (TkwBarWindow* window : floating) ShowWindow(window->Handle(), SW_SHOWNOACTIVATE);
    return;
  }
  HWND form = FOwnerForm && FOwnerForm->HandleAllocated() ? FOwnerForm->Handle() : nullptr;
  if (OtherWindow && form && IsChildWindowOf(OtherWindow, form)) return;
  if (TkwBarWindow* active = GetActiveBarControl()) {
    TkwBarManager* activeManager = active->GetBarManager();
    bool closes = activeManager == this;
    if (!closes && FOwnerForm && FOwnerForm->FormStyle() == fsMDIForm && activeManager) {
      TCustomForm* activeForm = activeManager->OwnerForm();
      TkwBarItemControl* selected = active->SelectedControl();
      closes = activeForm && activeForm->FormStyle() == fsMDIChild && !(selected && selected->ShowsInPlace());
    }
    if (closes) active->HideAll();
  }
  if (!hides) return;
  if (OtherWindow && IsSameProcess(OtherWindow) && !(Application.Exists() && OtherWindow == Application->Handle()) &&
      !dynamic_cast<TCustomForm*>(FindControl(OtherWindow)))
    return;
  // FloatingWindows again: closing the menus may have changed the bars.
  for (TkwBarWindow* window : FloatingWindows(FBars))
    SetWindowPos(window->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  if (form) SendMessageA(form, WM_NCACTIVATE, FALSE, 0);
}

void TkwBarManager::KeepFloatingBarsOnScreen() {
  if (!FOwnerForm || !FBars) return;
  TRect bounds = FOwnerForm->BoundsRect();
  if (FOwnerForm->HandleAllocated()) {
    RECT r;
    GetWindowRect(FOwnerForm->Handle(), &r);
    bounds = TRect(r);
  }
  TRect work = GetMonitorWorkArea(TPoint((bounds.Left + bounds.Right) / 2, (bounds.Top + bounds.Bottom) / 2));
  for (int i = 0; i < FBars->Count(); ++i) {
    TkwBar* bar = FBars->Items(i);
    if (bar->DockingStyle() != dsNone) continue;
    TkwBarWindow* window = bar->GetControl();
    TRect r;
    if (window && window->HandleAllocated()) {
      RECT w;
      GetWindowRect(window->Handle(), &w);
      r = TRect(w);
    } else {
      r = Bounds(bar->FloatLeft(), bar->FloatTop(), bar->FloatClientWidth() + bar->GetNonClientWidth(dsNone),
                 bar->FloatClientHeight() + bar->GetNonClientHeight(dsNone));
    }
    int dx = 0, dy = 0;
    if (r.Bottom > work.Bottom) dy = work.Bottom - r.Bottom;
    if (r.Top + dy < work.Top) dy = work.Top - r.Top;
    if (r.Right > work.Right) dx = work.Right - r.Right;
    if (r.Left + dx < work.Left) dx = work.Left - r.Left;
    if (dx == 0 && dy == 0) continue;
    if (window && window->HandleAllocated())
      SetWindowPos(window->Handle(), nullptr, r.Left + dx, r.Top + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else {
      bar->SetFloatLeft(r.Left + dx);
      bar->SetFloatTop(r.Top + dy);
    }
  }
}

// --- MDI menu merging -----------------------------------------------------------------------------

void TkwBarManager::TellLostBarsLater() {
  Later().Add(this, [](TkwBarManager* m) {
    for (int i = 0; i < m->Bars()->Count(); ++i) {
      TkwBar* bar = m->Bars()->Items(i);
      if (!bar->FHiddenUntold) continue;
      bar->FHiddenUntold = false;
      bar->VisibleChanged();
    }
  });
}

void TkwBarManager::RequestMDIChildChanged() {
  ForgetActiveMDIChild();
  MergeLater(this);
}

void TkwBarManager::MDIChildChanged(HWND) {
  // Merging hides and shows bars of the children, which sends them messages of their own.
  if (FMerging) return;
  FMerging = true;
  TScopeGuard merged([&] { FMerging = false; });
  HWND childWindow = GetActiveMDIChild();
  auto* child = dynamic_cast<TCustomForm*>(FindControl(childWindow));
  if (child && child->ComponentState().Contains(csDestroying)) child = nullptr;
  if (child && child->FormState().Contains(fsCreating)) {
    MergeLater(this);
    return;
  }
  bool zoomed = childWindow && IsZoomed(childWindow);
  // The same child in the same state (activated again, refreshed): the merge stands, and the menu
  // bar is not rebuilt.
  if (child == FLastMDIChild && zoomed == FLastChildZoomed) return;
  // One maximized child after another (a preview opened over a maximized window), neither of which
  // merges a menu: the frame's menu keeps its entries, the system menu's entry standing for the
  // active child, whichever it is. The bar is not rebuilt; only what shows the child is drawn again.
  if (child && FLastMDIChild && zoomed && FLastChildZoomed && FMainMenuBar && !MergesAMenu(child) &&
      !MergesAMenu(FLastMDIChild) && MDISystemMenuItemClass() && (GetWindowLongA(childWindow, GWL_STYLE) & WS_SYSMENU)) {
    TkwBarItemLinks* links = FMainMenuBar->ItemLinks();
    if (links->Count() > 0 && IsMDISystemMenuLink(links->Items(0))) {
      FLastMDIChild->RemoveFreeNotification(this);
      FLastMDIChild = child;
      child->FreeNotification(this);
      if (TkwBarWindow* window = FMainMenuBar->GetControl()) window->RepaintMDIChildParts();
      return;
    }
  }
  TkwBar* main = FMainMenuBar;
  bool locked = main && main->UpdateLock();
  if (main) main->SetUpdateLock(true);
  TScopeGuard unlock([&] {
    if (main && main == FMainMenuBar) main->SetUpdateLock(locked);
  });
  if (child == FLastMDIChild) {
    if (zoomed != FLastChildZoomed) MergeChildMenu(child, zoomed, AlwaysMerge, false);
  } else {
    MergeChildMenu(FLastMDIChild, false, false, true);
    MergeChildMenu(child, true, false, false);
  }
  if (zoomed != FLastChildZoomed && FMainMenuBar)
    if (TkwBarWindow* window = FMainMenuBar->GetControl()) window->RepaintBar();
  // The merge is kept by the child form itself: when it is freed, its entries go with it.
  if (FLastMDIChild != child) {
    if (FLastMDIChild) FLastMDIChild->RemoveFreeNotification(this);
    FLastMDIChild = child;
    if (child) child->FreeNotification(this);
  }
  FLastChildZoomed = zoomed;
}

void TkwBarManager::MergeChildMenu(TCustomForm* Child, bool Activate, bool SystemMenuOnly, bool KeepLocked) {
  if (!FMainMenuBar || !Child) return;
  // A child on its way out still has its manager and items: its entries leave the frame's menu.
  bool dying = Child->ComponentState().Contains(csDestroying);
  if (Activate && dying) return;
  TkwBarItemLinks* links = FMainMenuBar->ItemLinks();
  HWND childWindow = Child->HandleAllocated() ? Child->Handle() : nullptr;
  bool zoomed = childWindow && IsZoomed(childWindow);
  if (Activate) {
    TClass systemMenu = MDISystemMenuItemClass();
    bool hasSystemMenu = childWindow && (GetWindowLongA(childWindow, GWL_STYLE) & WS_SYSMENU);
    if (zoomed && hasSystemMenu && systemMenu && !(links->Count() > 0 && IsMDISystemMenuLink(links->Items(0)))) {
      auto* item = static_cast<TkwBarItem*>(systemMenu->Create(nullptr));
      AddTemporaryItem(item);
      auto* link = static_cast<TkwBarItemLink*>(links->Insert(0));
      link->SetItem(item);
    }
  } else if (links->Count() > 0 && IsMDISystemMenuLink(links->Items(0))) {
    delete links->Items(0);
    FreeUnlinkedTemporaryItems();
  }
  if (SystemMenuOnly) return;
  TkwBarManager* childManager = FindManagerOfForm(Child);
  TkwBar* childMain = childManager ? childManager->MainMenuBar() : nullptr;
  if (!childMain) return;
  bool locked = FMainMenuBar->UpdateLock();
  if (Activate) {
    if (!AlwaysMerge && !zoomed) return;
    FSavedChildMenuVisible = childMain->Visible();
    if (OnMenuMerge) {
      OnMenuMerge(this, childManager, true);
    } else {
      FMainMenuBar->SetUpdateLock(true);
      TkwBarItemLinks* childLinks = childMain->ItemLinks();
      for (int i = 0; i < childLinks->GetVisibleItemCount(); ++i) links->Add()->Assign(childLinks->GetVisibleItem(i));
      FMainMenuBar->SetUpdateLock(locked);
    }
    // The form does not size itself to its bars: hiding its menu leaves its size as it is.
    childMain->SetVisible(false);
    return;
  }
  FMainMenuBar->SetUpdateLock(true);
  for (int i = links->Count() - 1; i >= 0; --i) {
    TkwBarItem* item = links->Items(i)->Item();
    if (item && item->BarManager() == childManager) delete links->Items(i);
  }
  if (!KeepLocked) FMainMenuBar->SetUpdateLock(locked);
  if (OnMenuMerge) OnMenuMerge(this, childManager, false);
  if (!AlwaysMerge && !dying && !childMain->Visible()) childMain->SetVisible(FSavedChildMenuVisible);
}
