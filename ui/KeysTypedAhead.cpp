// This file implements how the program's windows keep out the keys typed before they showed: when
// each window showed and was drawn, and the thread's filter that judges every key a loop takes by
// the moment it was typed.
#include "KeysTypedAhead.h"

#include <bitset>
#include <unordered_map>

#include "ManagerShowing.h"

namespace {

// How far a window that was shown has been drawn, and since when it takes keys: the tick count at
// which it started to show, then the end of each of its paints until the thread had nothing left
// to paint.
struct TShowing {
  enum TStage { Shown, Painting, Drawn };
  TStage Stage = Shown;
  DWORD Since = 0;
};

// The windows shown on this thread (the top-level windows and MDI children that told it), and how
// many of them are not yet drawn.
// Made on first use and never destroyed: the filter and the window procedures may still run while
// the thread's objects are destroyed as the program exits (a window destroyed then pumps).
std::unordered_map<HWND, TShowing>& ShowingsOfThread() {
  thread_local auto* Map = new std::unordered_map<HWND, TShowing>;
  return *Map;
}
thread_local int BeingDrawn = 0;

void SetStage(TShowing& Showing, TShowing::TStage Stage) {
  if (Showing.Stage != TShowing::Drawn) --BeingDrawn;
  Showing.Stage = Stage;
  if (Stage != TShowing::Drawn) ++BeingDrawn;
}

// The window the operator sees show that holds Window: the MDI child or the top-level window it
// lies in (a control that shows in a window already shown is part of it).
HWND ShownWindowOf(HWND Window) {
  for (HWND w = Window; w != nullptr; w = GetParent(w)) {
    if (!(GetWindowLongA(w, GWL_STYLE) & WS_CHILD) || (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_MDICHILD)) return w;
  }
  return nullptr;
}

// Whether Key was typed before the window it goes to was drawn.
bool TypedBeforeItsWindowShowed(const MSG& Key) {
  auto found = ShowingsOfThread().find(ShownWindowOf(Key.hwnd));
  if (found == ShowingsOfThread().end()) return false;
  TShowing& Showing = found->second;
  // Not painted yet: the operator cannot have seen it.
  if (Showing.Stage == TShowing::Shown) return true;
  const bool before = LONG(Key.time - Showing.Since) < 0;
  // A key typed after its last paint so far: the window was drawn for it, and what it paints later
  // does not move that moment on.
  if (!before && Showing.Stage == TShowing::Painting) SetStage(Showing, TShowing::Drawn);
  // Drawn, a window the window manager maps shows only once it has mapped it.
  const bool press = Key.message == WM_KEYDOWN || Key.message == WM_SYSKEYDOWN;
  return before || (press && PressTypedBeforeTheManagerShowed(found->first, Key.time));
}

// The presses kept out whose release (and repeats) are still to come: a key is one press and its
// release, and a key held down from before the window showed repeats into it.
thread_local std::bitset<256> DroppedPresses;

bool KeptOut(const MSG& Key) {
  const bool press = Key.message == WM_KEYDOWN || Key.message == WM_SYSKEYDOWN;
  const bool release = Key.message == WM_KEYUP || Key.message == WM_SYSKEYUP;
  const std::size_t code = BYTE(Key.wParam);
  if ((press || release) && DroppedPresses[code] && (release || (HIWORD(Key.lParam) & KF_REPEAT) != 0)) {
    if (release) DroppedPresses[code] = false;
    return true;
  }
  const bool before = TypedBeforeItsWindowShowed(Key);
  if (press) DroppedPresses[code] = before;
  return before;
}

// The system's own timer (the caret's blink), which comes, as a timer does, once nothing is left to
// paint.
constexpr UINT kSystemTimer = 0x0118;

LRESULT CALLBACK FilterKeys(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code == HC_ACTION && (WParam & PM_REMOVE) != 0) {
    auto& Msg = *reinterpret_cast<MSG*>(LParam);
    // A timer is taken from the queue only once the thread has no window left to paint.
    if (Msg.message == WM_TIMER || Msg.message == kSystemTimer) NoteNothingLeftToPaint();
    // A key kept out comes as a message that means nothing: the loop that took it handles it as it
    // handles any.
    if (Msg.message >= WM_KEYFIRST && Msg.message <= WM_KEYLAST && KeptOut(Msg)) Msg.message = WM_NULL;
  }
  return CallNextHookEx(nullptr, Code, WParam, LParam);
}

}  // namespace

void NoteWindowShowing(HWND Window, UINT ShowFlags) {
  auto [found, made] = ShowingsOfThread().try_emplace(Window);
  if (made || found->second.Stage == TShowing::Drawn) ++BeingDrawn;
  found->second = TShowing{TShowing::Shown, GetTickCount()};
  FollowManagerShowing(Window, ShowFlags);
}

void NoteWindowPainted(HWND Window) {
  if (BeingDrawn == 0) return;
  auto found = ShowingsOfThread().find(ShownWindowOf(Window));
  if (found != ShowingsOfThread().end() && found->second.Stage != TShowing::Drawn) {
    SetStage(found->second, TShowing::Painting);
    found->second.Since = GetTickCount();
  }
  // The last paint the thread had to do: every window shown is drawn, and what it paints later (a
  // field's new value, a list moved) has nothing to do with the keys typed before.
  if (HIWORD(GetQueueStatus(QS_PAINT)) == 0) NoteNothingLeftToPaint();
}

void NoteWindowGone(HWND Window) {
  ForgetManagerShowing(Window);
  auto found = ShowingsOfThread().find(Window);
  if (found == ShowingsOfThread().end()) return;
  if (found->second.Stage != TShowing::Drawn) --BeingDrawn;
  ShowingsOfThread().erase(found);
}

void NoteNothingLeftToPaint() {
  if (BeingDrawn == 0) return;
  // A window shown that painted nothing through the procedures that tell (none of its windows
  // paints itself, or it showed covered) takes keys from the moment it showed.
  for (auto& [Window, Showing] : ShowingsOfThread())
    if (Showing.Stage != TShowing::Drawn) SetStage(Showing, TShowing::Drawn);
}

void KeepKeysFromWindowsShownLater() {
  // One filter per thread that takes keys, for as long as the thread lives.
  static thread_local HHOOK hook = nullptr;
  if (hook == nullptr) hook = SetWindowsHookExA(WH_GETMESSAGE, &FilterKeys, nullptr, GetCurrentThreadId());
}
