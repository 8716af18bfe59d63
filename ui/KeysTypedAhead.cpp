// This file implements how the program's windows keep out the keys typed before they showed: when
// each window showed and was drawn, the thread's filter that judges every key a loop takes by the
// moment it was typed, and the key routines it calls for the keys it lets through.
#include "KeysTypedAhead.h"

#include <algorithm>
#include <bitset>
#include <unordered_map>
#include <vector>

#include "KeysAfterAClick.h"
#include "ManagerShowing.h"

namespace {

// How far a window that was shown has been drawn, and since when it takes keys: the tick count at
// which it started to show, then the end of each of its paints until the thread had nothing left
// to paint.
struct TShowing {
  enum TStage { Shown, Painting, Drawn };
  TStage Stage = Shown;
  DWORD Since = 0;
  // For a box that asks or tells: how long after it showed a key press is still not for it.
  DWORD Reading = 0;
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
// The next window that starts to show is a box that asks or tells (TBoxShowing).
thread_local bool NextIsBox = false;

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

// A window of the system's dialog class: a message box, the input box.
bool IsSystemDialog(HWND Window) {
  char Class[8] = "";
  return GetClassNameA(Window, Class, sizeof(Class)) == 6 && lstrcmpA(Class, "#32770") == 0;
}

// Whether Key was typed before the window it goes to was drawn.
bool TypedBeforeItsWindowShowed(const MSG& Key) {
  auto found = ShowingsOfThread().find(ShownWindowOf(Key.hwnd));
  if (found == ShowingsOfThread().end()) return false;
  TShowing& Showing = found->second;
  // Not painted yet: the operator cannot have seen it.
  if (Showing.Stage == TShowing::Shown) return true;
  const LONG sinceDrawn = LONG(Key.time - Showing.Since);
  // A key typed after its last paint so far: the window was drawn for it, and what it paints later
  // does not move that moment on.
  if (sinceDrawn >= 0 && Showing.Stage == TShowing::Painting) SetStage(Showing, TShowing::Drawn);
  if (sinceDrawn < 0) return true;
  const bool press = Key.message == WM_KEYDOWN || Key.message == WM_SYSKEYDOWN;
  if (!press) return false;
  // A box is read some time after it is drawn, and, when the window manager maps it, after it has
  // mapped it.
  if (sinceDrawn < LONG(Showing.Reading)) return true;
  return PressTypedBeforeTheManagerShowed(found->first, Key.time, Showing.Reading);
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

// The key typed that a loop of the thread is taking from the keyboard, noted by a keyboard hook just
// before the filter sees its message: a key message the program posted (a grid passing a key on, a
// character) comes without it.
struct TKeyTyped {
  bool Noted = false;
  WPARAM Key = 0;
  LPARAM Info = 0;
};
thread_local TKeyTyped KeyTyped;

// Taking a key aside (TakeKeyAside) is under way.
thread_local int TakingAside = 0;

struct TRoutine {
  TKeyRoutine Routine;
  TKeyRoutineRank Rank;
};
// Made on first use and never destroyed, as the windows shown above.
std::vector<TRoutine>& RoutinesOfThread() {
  thread_local auto* Routines = new std::vector<TRoutine>;
  return *Routines;
}

bool Registered(TKeyRoutine Routine) {
  const std::vector<TRoutine>& Routines = RoutinesOfThread();
  return std::any_of(Routines.begin(), Routines.end(), [Routine](const TRoutine& R) { return R.Routine == Routine; });
}

// Whether a routine swallows the key. A routine may add or remove one (a grid taking or losing the
// keyboard): the routines are those of the key's start, less those removed meanwhile.
bool RoutinesSwallow(WPARAM Key, LPARAM Info) {
  const std::vector<TRoutine> Routines = RoutinesOfThread();
  for (const TRoutine& R : Routines)
    if (Registered(R.Routine) && R.Routine(Key, Info)) return true;
  return false;
}

bool IsPressOrRelease(UINT Message) {
  return Message == WM_KEYDOWN || Message == WM_SYSKEYDOWN || Message == WM_KEYUP || Message == WM_SYSKEYUP;
}

// The work of the two hooks below. A function the system calls (CALLBACK, the system's calling
// convention) reads no thread-local variable itself: GCC 12 loads the variable's address into a
// register in which the function keeps one of its own arguments (rdi), and the argument is lost (the
// key data noted was that address). Each hook hands its arguments to a function of the compiler's
// own convention, never inlined into it.
[[gnu::noinline]] void NoteKey(WPARAM Key, LPARAM Info) { KeyTyped = {true, Key, Info}; }

[[gnu::noinline]] void FilterMessage(MSG& Msg) {
  const TKeyTyped Typed = KeyTyped;
  KeyTyped.Noted = false;
  // A timer is taken from the queue only once the thread has no window left to paint.
  if (Msg.message == WM_TIMER || Msg.message == kSystemTimer) NoteNothingLeftToPaint();
  const bool FromKeyboard = Typed.Noted && IsPressOrRelease(Msg.message) && Msg.lParam == Typed.Info;
  try {
    LetKeysSetAsideGo();
    if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return;
    if (FromKeyboard && SetAsideForAClick(Msg, TakingAside > 0)) {
      // Typed after a click still to come: it comes back behind it (KeysAfterAClick.h).
      Msg.message = WM_NULL;
    } else if (KeptOut(Msg)) {
      // A key kept out comes as a message that means nothing: the loop that took it handles it as
      // it handles any.
      Msg.message = WM_NULL;
    } else if (TakingAside > 0) {
      // What the press was taken for is done: its release and repeats are nothing either.
      if (Msg.message == WM_KEYDOWN || Msg.message == WM_SYSKEYDOWN) DroppedPresses[BYTE(Msg.wParam)] = true;
    } else if (FromKeyboard && RoutinesSwallow(Typed.Key, Msg.lParam)) {
      Msg.message = WM_NULL;
    }
  } catch (...) {
    // Nothing leaves a hook: the key goes on to the loop.
  }
}

LRESULT CALLBACK NoteKeyTyped(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code == HC_ACTION) NoteKey(WParam, LParam);
  return CallNextHookEx(nullptr, Code, WParam, LParam);
}

LRESULT CALLBACK FilterKeys(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code == HC_ACTION && (WParam & PM_REMOVE) != 0) FilterMessage(*reinterpret_cast<MSG*>(LParam));
  return CallNextHookEx(nullptr, Code, WParam, LParam);
}

}  // namespace

void NoteWindowShowing(HWND Window, UINT ShowFlags) {
  auto [found, made] = ShowingsOfThread().try_emplace(Window);
  if (made || found->second.Stage == TShowing::Drawn) ++BeingDrawn;
  // The reading time is a box's alone: a form that shows first (work the box's opening runs) takes
  // keys as any window does.
  const bool Box = NextIsBox && IsSystemDialog(Window);
  found->second = TShowing{TShowing::Shown, GetTickCount(), Box ? kBoxReadingTime : 0};
  if (Box) NextIsBox = false;
  FollowManagerShowing(Window, ShowFlags);
}

TBoxShowing::TBoxShowing() : FOuter(NextIsBox) { NextIsBox = true; }

TBoxShowing::~TBoxShowing() { NextIsBox = FOuter; }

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
  static thread_local HHOOK Filter = nullptr;
  static thread_local HHOOK Noting = nullptr;
  if (Filter == nullptr) Filter = SetWindowsHookExA(WH_GETMESSAGE, &FilterKeys, nullptr, GetCurrentThreadId());
  if (Noting == nullptr) Noting = SetWindowsHookExA(WH_KEYBOARD, &NoteKeyTyped, nullptr, GetCurrentThreadId());
  FollowClicksGiven();
}

bool TakeKeyAside(MSG& Msg) {
  ++TakingAside;
  const bool Taken = PeekMessageA(&Msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) != FALSE;
  --TakingAside;
  return Taken;
}

void AddKeyRoutine(TKeyRoutine Routine, TKeyRoutineRank Rank) {
  KeepKeysFromWindowsShownLater();
  if (Registered(Routine)) return;
  std::vector<TRoutine>& Routines = RoutinesOfThread();
  auto After = std::find_if(Routines.begin(), Routines.end(), [Rank](const TRoutine& R) { return R.Rank > Rank; });
  Routines.insert(After, {Routine, Rank});
}

void RemoveKeyRoutine(TKeyRoutine Routine) {
  std::vector<TRoutine>& Routines = RoutinesOfThread();
  Routines.erase(std::remove_if(Routines.begin(), Routines.end(), [Routine](const TRoutine& R) { return R.Routine == Routine; }),
                 Routines.end());
}
