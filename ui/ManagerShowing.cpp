// This file implements when the window manager showed a window of the program, against the keys'
// times (ManagerShowing.h).
//
// The display gives both moments in its own time: the window manager's map of the window, and each
// key press, which the program's own connection is given too (ManagerMaps.h). A key's message
// carries the display's time moved onto the tick count's scale by the display driver, by a
// difference the driver keeps to itself (Wine 8.0 sets it from the first event it reads and raises
// it whenever an event reads as later than the tick count). So a key read is found among the
// presses the display gave by that difference, learnt from the presses found before (at first, as
// the program measures it: the display's time asked, less the tick count read at its answer), and
// judged against the map in the display's time, to the millisecond. Measured alone, the difference
// was 3 ms off the driver's, enough for a Return typed as the box showed to be taken.
#include "ManagerShowing.h"

#include <mutex>
#include <unordered_map>

#include "ManagedPlace.h"
#include "ManagerMaps.h"

namespace {

// A window followed: its display window, and once known the moment, in the display's time, the
// window manager showed it.
struct TFollowedWindow {
  unsigned long Display = 0;
  bool Known = false;
  unsigned long ShownAt = 0;
};

// The windows followed, of every thread that shows windows, and the display's time less the tick
// count as the display driver takes it. Plain storage of the process rather than the thread's, as
// the rest of the filter's state is not; made on first use and never destroyed: the filter may still
// run while the program's objects are destroyed as it exits.
std::mutex Lock;
std::unordered_map<HWND, TFollowedWindow>& Followed() {
  static auto* Map = new std::unordered_map<HWND, TFollowedWindow>;
  return *Map;
}
LONG DisplayAhead = 0;
bool Learnt = false;  // DisplayAhead found from a key press the display gave
int Measures = 0;

// The difference measured, while no key has taught it: the greatest seen, the quickest answer's.
void MeasureDisplayAhead() {
  const unsigned long Display = ManagerMaps::Now();
  const DWORD Tick = GetTickCount();
  if (Display == 0 || Learnt) return;
  const LONG Ahead = LONG(DWORD(Display) - Tick);
  if (Measures++ == 0 || Ahead - DisplayAhead > 0) DisplayAhead = Ahead;
}

// A key typed within this of the window manager's showing was typed as it showed: the display stamps
// its map a moment after the frame shows, and no operator reads a box that soon.
constexpr long kAtTheShowing = 2;
// How far the reckoned time of a key can be from the display's own: the difference measured, before a
// key teaches it, was a few milliseconds off.
constexpr long kNearTheShowing = 100;

// The display's own time of a key press typed at KeyTime, when it gave it to a window followed (the
// difference it shows is the driver's, learnt), or Guess. Under Lock.
unsigned long PressFound(DWORD KeyTime, unsigned long Guess) {
  unsigned long Typed = Guess;
  if (!ManagerMaps::PressTypedAt(Guess, Typed)) return Guess;
  DisplayAhead = LONG(DWORD(Typed) - KeyTime);
  Learnt = true;
  return Typed;
}

}  // namespace

void FollowManagerShowing(HWND Window, UINT ShowFlags) {
  std::lock_guard<std::mutex> Held(Lock);
  Followed().erase(Window);
  if (!WindowManagerPlaces(Window, ShowFlags)) return;
  const auto Display = reinterpret_cast<unsigned long>(GetPropA(Window, "__wine_x11_whole_window"));
  // No display window of its own (a virtual desktop), or none the window manager maps.
  if (Display == 0 || !ManagerMaps::Follow(Display)) return;
  for (int i = Measures == 0 ? 3 : 0; i > 0; --i) MeasureDisplayAhead();
  Followed()[Window] = TFollowedWindow{Display};
}

void ForgetManagerShowing(HWND Window) {
  std::lock_guard<std::mutex> Held(Lock);
  auto found = Followed().find(Window);
  if (found == Followed().end()) return;
  ManagerMaps::Forget(found->second.Display);
  Followed().erase(found);
}

bool PressTypedBeforeTheManagerShowed(HWND Window, DWORD KeyTime, DWORD Reading) {
  std::lock_guard<std::mutex> Held(Lock);
  auto found = Followed().find(Window);
  if (found == Followed().end()) return false;
  TFollowedWindow& Shown = found->second;
  if (!Shown.Known) {
    switch (ManagerMaps::ShownAt(Shown.Display, true, Shown.ShownAt)) {
      case ManagerMaps::TShown::NotYet:
        // The display had not shown it when asked, after the key reached the program.
        return true;
      case ManagerMaps::TShown::NotFollowed:
        Followed().erase(found);
        return false;
      case ManagerMaps::TShown::Shown:
        Shown.Known = true;
        break;
    }
  }
  unsigned long Typed = KeyTime + DisplayAhead;
  const long Margin = long(Reading) > kAtTheShowing ? long(Reading) : kAtTheShowing;
  // Far from the showing, as reckoned, the key is asked no further: the display is asked only of the
  // keys that come near it, not of every key typed in a window long shown.
  if (long(Typed - Shown.ShownAt) > Margin + kNearTheShowing) return false;
  Typed = PressFound(KeyTime, Typed);
  return long(Typed - Shown.ShownAt) <= Margin;
}

unsigned long DisplayTimeOf(DWORD MessageTime) {
  std::lock_guard<std::mutex> Held(Lock);
  return MessageTime + DisplayAhead;
}

DWORD MessageTimeOf(unsigned long DisplayTime) {
  std::lock_guard<std::mutex> Held(Lock);
  return DWORD(DisplayTime) - DWORD(DisplayAhead);
}

unsigned long KeyPressDisplayTime(DWORD KeyTime) {
  std::lock_guard<std::mutex> Held(Lock);
  return PressFound(KeyTime, KeyTime + DisplayAhead);
}
