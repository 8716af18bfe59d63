// This file implements the place of a shown top-level window asked again once a window manager has
// it (ManagedPlace.h).
#include "ManagedPlace.h"

namespace {

struct TOwnedSearch {
  HWND Owner;
  bool Found;
};

BOOL CALLBACK FindOwned(HWND Window, LPARAM Search) {
  auto* search = reinterpret_cast<TOwnedSearch*>(Search);
  search->Found = GetWindow(Window, GW_OWNER) == search->Owner;
  return !search->Found;
}

// Whether a window of the window's thread is owned by it.
bool OwnsWindows(HWND Window) {
  TOwnedSearch search{Window, false};
  EnumThreadWindows(GetWindowThreadProcessId(Window, nullptr), &FindOwned, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// Whether the window covers the work area of its monitor.
bool CoversWorkArea(HWND Window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  RECT bounds{};
  if (!GetMonitorInfoA(MonitorFromWindow(Window, MONITOR_DEFAULTTOPRIMARY), &monitor) || !GetWindowRect(Window, &bounds))
    return false;
  return bounds.left <= monitor.rcWork.left && bounds.top <= monitor.rcWork.top && bounds.right >= monitor.rcWork.right &&
         bounds.bottom >= monitor.rcWork.bottom;
}

}  // namespace

bool WindowManagerPlaces(HWND Window, UINT ShowFlags) {
  const LONG style = GetWindowLongA(Window, GWL_STYLE);
  if ((style & (WS_CHILD | WS_POPUP)) == WS_CHILD) return false;
  // Wine's rule for the windows it lets the window manager manage: those shown active, with a
  // caption or a sizing border, a popup with a system menu or covering the work area, an
  // application window, a window that owns others.
  if (!(ShowFlags & SWP_NOACTIVATE) || Window == GetActiveWindow()) return true;
  if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_THICKFRAME)) return true;
  if ((style & WS_POPUP) && ((style & WS_SYSMENU) || CoversWorkArea(Window))) return true;
  if (GetWindowLongA(Window, GWL_EXSTYLE) & WS_EX_APPWINDOW) return true;
  return OwnsWindows(Window);
}

void AskPlaceAgainOnceShown(HWND Window, const WINDOWPOS& Changed) {
  if (!(Changed.flags & SWP_SHOWWINDOW) || !WindowManagerPlaces(Window, Changed.flags)) return;
  SetWindowPos(Window, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}
