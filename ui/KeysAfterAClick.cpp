// This file implements how the keys typed after a click wait for it (KeysAfterAClick.h): the keys
// set aside, sent again through the system's input once their click has come, and recognised as
// they come back.
#include "KeysAfterAClick.h"

#include <deque>
#include <vector>

#include "ManagerMaps.h"
#include "ManagerShowing.h"

namespace {

// A key typed, as its message told it: press or release, virtual-key code, key data, time, and the
// display's time it was typed at.
struct TKeySetAside {
  bool Press = false;
  WPARAM Key = 0;
  LPARAM Info = 0;
  DWORD Time = 0;
  unsigned long Typed = 0;
};

// The keys set aside, in the order typed, and until when they wait at most (the tick count).
thread_local std::vector<TKeySetAside>* SetAside = nullptr;
thread_local DWORD WaitUntil = 0;
// The keys sent again and not back yet, and when they were sent.
thread_local std::deque<TKeySetAside>* OnTheirWay = nullptr;
thread_local DWORD SentAt = 0;
// The timer that wakes the thread when the keys' time is up.
thread_local UINT_PTR Wake = 0;

// Made on first use and never destroyed: the filter may still run while the thread's objects are
// destroyed as the program exits.
std::vector<TKeySetAside>& KeysSetAside() {
  if (SetAside == nullptr) SetAside = new std::vector<TKeySetAside>;
  return *SetAside;
}
std::deque<TKeySetAside>& KeysOnTheirWay() {
  if (OnTheirWay == nullptr) OnTheirWay = new std::deque<TKeySetAside>;
  return *OnTheirWay;
}

bool IsPress(UINT Message) { return Message == WM_KEYDOWN || Message == WM_SYSKEYDOWN; }
// A key's scan code and extended bit, from its key data.
LPARAM ScanCode(const TKeySetAside& Key) { return (Key.Info >> 16) & 0x1FF; }

// A press or a release of a pointer button given to the program, as its messages name them.
enum class TButtonMessage { None, Press, Release };
TButtonMessage ButtonMessage(WPARAM Message) {
  switch (Message) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN: case WM_XBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK: case WM_XBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCMBUTTONDOWN: case WM_NCXBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: case WM_NCRBUTTONDBLCLK: case WM_NCMBUTTONDBLCLK: case WM_NCXBUTTONDBLCLK:
      return TButtonMessage::Press;
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: case WM_XBUTTONUP:
    case WM_NCLBUTTONUP: case WM_NCRBUTTONUP: case WM_NCMBUTTONUP: case WM_NCXBUTTONUP:
      return TButtonMessage::Release;
    default:
      return TButtonMessage::None;
  }
}

// Whether a click made before the display's time Typed has not come yet: Until, the tick count at
// which the key stops waiting for it.
bool ClickAwaited(unsigned long Typed, DWORD& Until) {
  unsigned long Made = 0;
  if (!ManagerMaps::ButtonNotGivenBefore(Typed, kClickAwaitedAtMost, Made)) return false;
  Until = MessageTimeOf(Made) + kClickAwaitedAtMost;
  return true;
}

// The keys set aside sent again, in their order, each with the time it was typed: the system's input
// queue hands them on behind what it holds already, the click among it.
void SendAgain() {
  std::vector<TKeySetAside>& Keys = KeysSetAside();
  if (Wake != 0) KillTimer(nullptr, Wake);
  Wake = 0;
  std::vector<INPUT> Inputs(Keys.size());
  for (std::size_t i = 0; i < Keys.size(); ++i) {
    INPUT& In = Inputs[i];
    In.type = INPUT_KEYBOARD;
    In.ki.wVk = WORD(Keys[i].Key);
    In.ki.wScan = WORD((Keys[i].Info >> 16) & 0xFF);
    In.ki.dwFlags = (Keys[i].Info & (1 << 24) ? KEYEVENTF_EXTENDEDKEY : 0) | (Keys[i].Press ? 0 : KEYEVENTF_KEYUP);
    In.ki.time = Keys[i].Time;
  }
  const UINT Sent = SendInput(UINT(Inputs.size()), Inputs.data(), sizeof(INPUT));
  std::deque<TKeySetAside>& Way = KeysOnTheirWay();
  Way.insert(Way.end(), Keys.begin(), Keys.begin() + long(Sent));
  SentAt = GetTickCount();
  Keys.clear();
}

// The thread's timer only wakes its loop: the filter lets the keys go as it takes the timer's
// message (LetKeysSetAsideGo).
VOID CALLBACK Woken(HWND, UINT, UINT_PTR, DWORD) {}

// The work of the hook below, in the compiler's own convention (a function the system calls reads
// no thread-local variable itself: KeysTypedAhead.cpp says why).
[[gnu::noinline]] void NoteButtonGiven(WPARAM Message) {
  const TButtonMessage Kind = ButtonMessage(Message);
  if (Kind == TButtonMessage::None) return;
  // Given now: made at the latest now, on the display's clock (its difference from the tick count
  // is the one the display driver stamps the messages with).
  ManagerMaps::ButtonGiven(Kind == TButtonMessage::Press, DisplayTimeOf(GetTickCount()));
  LetKeysSetAsideGo();
}

// A press or a release the thread takes from its queue, whatever becomes of it (a press on a window
// a modal window disables is taken and dropped).
LRESULT CALLBACK ClickGiven(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code == HC_ACTION) NoteButtonGiven(WParam);
  return CallNextHookEx(nullptr, Code, WParam, LParam);
}

}  // namespace

bool SetAsideForAClick(const MSG& Key, bool Dropping) {
  const TKeySetAside Typed{IsPress(Key.message), Key.wParam, Key.lParam, Key.time, 0};
  std::deque<TKeySetAside>& Way = KeysOnTheirWay();
  if (!Way.empty()) {
    if (Way.front().Press == Typed.Press && Way.front().Time == Typed.Time && ScanCode(Way.front()) == ScanCode(Typed)) {
      Way.pop_front();
      return false;
    }
    // Keys sent again that never came back (the system's input dropped them) hold nothing up.
    if (GetTickCount() - SentAt > kClickAwaitedAtMost) Way.clear();
  }
  if (Dropping) return false;
  std::vector<TKeySetAside>& Keys = KeysSetAside();
  // Keys typed before it wait, or are on their way: it goes behind them.
  const bool Behind = !Keys.empty() || !Way.empty();
  TKeySetAside Waiting = Typed;
  Waiting.Typed = DisplayTimeOf(Key.time);
  // The cheap question first, on the reckoned time: most keys have no click near them.
  if (!Behind && !ManagerMaps::ButtonNotGivenNear(Waiting.Typed, kClickAwaitedAtMost, 20)) return false;
  if (Keys.empty()) {
    if (Typed.Press) Waiting.Typed = KeyPressDisplayTime(Key.time);
    DWORD Until = 0;
    const bool Awaited = ClickAwaited(Waiting.Typed, Until);
    if (!Awaited && Way.empty()) return false;
    WaitUntil = Awaited ? Until : GetTickCount();
    if (Awaited) {
      const LONG Left = LONG(Until - GetTickCount());
      Wake = SetTimer(nullptr, Wake, UINT(Left > 0 ? Left : 1), &Woken);
    }
  }
  Keys.push_back(Waiting);
  LetKeysSetAsideGo();
  return true;
}

void LetKeysSetAsideGo() {
  if (SetAside == nullptr || SetAside->empty()) return;
  DWORD Until = 0;
  if (LONG(GetTickCount() - WaitUntil) < 0 && ClickAwaited(SetAside->front().Typed, Until)) return;
  SendAgain();
}

void FollowClicksGiven() {
  static thread_local HHOOK Hook = nullptr;
  if (Hook == nullptr) Hook = SetWindowsHookExA(WH_MOUSE, &ClickGiven, nullptr, GetCurrentThreadId());
}
