// This file implements utility windows and the listeners of the system's broadcast changes.
#include "UtilityWindow.h"

#include <algorithm>
#include <vector>

#include "Forms.h"
#include "Resources.h"

namespace {
const char* const UtilWindowClass = "TPUtilWindow";

LRESULT CALLBACK UtilWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto* method = reinterpret_cast<TWndMethod*>(GetWindowLongPtrA(Wnd, GWLP_USERDATA));
  if (!method || !*method) return DefWindowProcA(Wnd, Msg, WParam, LParam);
  TMessage m{Msg, WParam, LParam, 0};
  try {
    (*method)(m);
  } catch (...) {
    try {
      HandleApplicationException(method->Object());
    } catch (...) {
    }
  }
  return m.Result;
}

HWND MakeUtilityWindow(TWndMethod Method, HWND Parent) {
  HINSTANCE instance = MainInstance();
  WNDCLASSA cls{};
  if (!GetClassInfoA(instance, UtilWindowClass, &cls)) {
    cls.lpfnWndProc = &UtilWindowProc;
    cls.hInstance = instance;
    cls.lpszClassName = UtilWindowClass;
    RegisterClassA(&cls);
  }
  HWND wnd = CreateWindowExA(WS_EX_TOOLWINDOW, UtilWindowClass, "", WS_POPUP, 0, 0, 0, 0, Parent, nullptr, instance,
                             nullptr);
  if (!wnd) throw EOSError("Impossible de créer une fenêtre utilitaire"_a);
  if (Method) SetWindowLongPtrA(wnd, GWLP_USERDATA, LONG_PTR(new TWndMethod(Method)));
  return wnd;
}

// Never freed: listeners made by static objects leave it while the program exits.
std::vector<TWndMethod>& SystemChangeListeners() {
  static auto* listeners = new std::vector<TWndMethod>();
  return *listeners;
}

bool IsSystemChange(UINT Msg) {
  switch (Msg) {
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
    case WM_SETTINGCHANGE:
    case WM_DISPLAYCHANGE:
    case WM_FONTCHANGE:
      return true;
    default:
      return false;
  }
}
}  // namespace

// A top-level window has a window of the display server made with it, a few milliseconds each
// under Wine; a message-only window has none.
HWND AllocateHWnd(TWndMethod Method) { return MakeUtilityWindow(Method, HWND_MESSAGE); }

HWND AllocateTopLevelHWnd(TWndMethod Method) { return MakeUtilityWindow(Method, nullptr); }

void DeallocateHWnd(HWND Wnd) {
  if (!Wnd) return;
  auto* method = reinterpret_cast<TWndMethod*>(GetWindowLongPtrA(Wnd, GWLP_USERDATA));
  SetWindowLongPtrA(Wnd, GWLP_USERDATA, 0);
  DestroyWindow(Wnd);
  delete method;
}

void AddSystemChangeListener(TWndMethod Method) {
  auto& listeners = SystemChangeListeners();
  if (std::find(listeners.begin(), listeners.end(), Method) == listeners.end()) listeners.push_back(Method);
  SystemChangeWindow();
}

void RemoveSystemChangeListener(TWndMethod Method) {
  auto& listeners = SystemChangeListeners();
  listeners.erase(std::remove(listeners.begin(), listeners.end(), Method), listeners.end());
}

HWND SystemChangeWindow() { return Application->Handle(); }

void NotifySystemChangeListeners(const TMessage& Message) {
  if (!IsSystemChange(Message.Msg)) return;
  // A copy: a listener may add or remove listeners while it is told.
  std::vector<TWndMethod> listeners = SystemChangeListeners();
  for (const TWndMethod& listener : listeners) {
    auto& current = SystemChangeListeners();
    if (std::find(current.begin(), current.end(), listener) == current.end()) continue;
    TMessage copy = Message;
    try {
      listener(copy);
    } catch (...) {
      HandleApplicationException(listener.Object());
    }
  }
}
