// This file implements the platform's frame for the program's dialogs and boxes (DialogFrame.h).
#include "DialogFrame.h"

#include <cstring>

#include "KeysTypedAhead.h"
#include "ManagedPlace.h"

namespace {

// The original window procedure of a system dialog box followed since its creation.
const char* const kOriginalProc = "VelborDialogFrameProc";

LRESULT CALLBACK SystemDialogProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto original = reinterpret_cast<WNDPROC>(GetPropA(Window, kOriginalProc));
  if (original == nullptr) return DefWindowProcW(Window, Msg, WParam, LParam);
  if (Msg == WM_NCDESTROY) {
    SetWindowLongPtrW(Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    RemovePropA(Window, kOriginalProc);
    NoteWindowGone(Window);
    return CallWindowProcW(original, Window, Msg, WParam, LParam);
  }
  // The box takes no key typed before it is drawn (KeysTypedAhead.h).
  if (Msg == WM_WINDOWPOSCHANGING && (reinterpret_cast<const WINDOWPOS*>(LParam)->flags & SWP_SHOWWINDOW) &&
      !(GetWindowLongA(Window, GWL_STYLE) & WS_VISIBLE)) {
    NoteWindowShowing(Window, reinterpret_cast<const WINDOWPOS*>(LParam)->flags);
  }
  LRESULT result = CallWindowProcW(original, Window, Msg, WParam, LParam);
  if (Msg == WM_PAINT) NoteWindowPainted(Window);
  // The box has its region from its creation (FollowSystemDialogs). It sizes itself once made
  // (WM_INITDIALOG) and may again: its region follows it. Once shown, it is where the display shows
  // it (ManagedPlace.h).
  if (Msg == WM_WINDOWPOSCHANGED) {
    KeepDialogFrame(Window);
    AskPlaceAgainOnceShown(Window, *reinterpret_cast<const WINDOWPOS*>(LParam));
  }
  return result;
}

LRESULT CALLBACK FollowSystemDialogs(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code == HCBT_CREATEWND) {
    auto window = reinterpret_cast<HWND>(WParam);
    const CREATESTRUCTA* create = reinterpret_cast<const CBT_CREATEWNDA*>(LParam)->lpcs;
    char name[16] = {};
    // A top-level window of the system's dialog class. Its procedure is swapped through the wide
    // calls, so that the box keeps the character set it was made with.
    if (!(create->style & WS_CHILD)) {
      if (GetClassNameA(window, name, int(sizeof name)) > 0 && std::strcmp(name, "#32770") == 0 &&
          GetPropA(window, kOriginalProc) == nullptr) {
        LONG_PTR original = GetWindowLongPtrW(window, GWLP_WNDPROC);
        SetPropA(window, kOriginalProc, reinterpret_cast<HANDLE>(original));
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SystemDialogProc));
        // The region before the window's first placing, at the size it is made with: Wine then
        // makes its display window undecorated from the start. Given once the box was made, the
        // window manager's report of the decorated window it had first placed could come after
        // it, under load, and Wine shrank the box to that size, its buttons cut off.
        if (HasDialogFrame(create->style, create->dwExStyle) && create->cx > 0 && create->cy > 0)
          SetWindowRgn(window, CreateRectRgn(0, 0, create->cx, create->cy), FALSE);
      }
    }
  }
  return CallNextHookEx(nullptr, Code, WParam, LParam);
}

}  // namespace

bool HasDialogFrame(LONG Style, LONG ExStyle) {
  if (Style & WS_CHILD) return false;
  if ((Style & WS_CAPTION) != WS_CAPTION) return false;
  if (Style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) return false;
  // A tool window is left undecorated already, and draws its small caption itself.
  return !(ExStyle & WS_EX_TOOLWINDOW);
}

bool HasDialogFrame(HWND Window) {
  if (Window == nullptr) return false;
  return HasDialogFrame(GetWindowLongA(Window, GWL_STYLE), GetWindowLongA(Window, GWL_EXSTYLE));
}

void KeepDialogFrame(HWND Window) {
  if (!HasDialogFrame(Window)) return;
  RECT bounds;
  if (!GetWindowRect(Window, &bounds)) return;
  const int width = bounds.right - bounds.left;
  const int height = bounds.bottom - bounds.top;
  if (width <= 0 || height <= 0) return;
  HRGN now = CreateRectRgn(0, 0, 0, 0);
  RECT box{};
  const int kind = GetWindowRgn(Window, now);
  if (kind == SIMPLEREGION) GetRgnBox(now, &box);
  DeleteObject(now);
  if (kind == SIMPLEREGION && box.left == 0 && box.top == 0 && box.right == width && box.bottom == height) return;
  // The window owns the region once given.
  SetWindowRgn(Window, CreateRectRgn(0, 0, width, height), IsWindowVisible(Window));
}

void KeepSystemDialogFrames() {
  // One hook per thread that makes windows, for as long as the thread lives.
  static thread_local HHOOK hook = nullptr;
  if (hook == nullptr) hook = SetWindowsHookExA(WH_CBT, &FollowSystemDialogs, nullptr, GetCurrentThreadId());
}
