// This file implements what the display tells the program of the window manager's showing of its
// windows (ManagerMaps.h), over a connection of the program's own to the display, apart from the
// display driver's.
#include "ManagerMaps.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <deque>
#include <mutex>
#include <unordered_map>

namespace {

// A window followed: mapped by the window manager, and the first moment the display stamped since.
struct TFollowed {
  bool Mapped = false;
  bool Stamped = false;
  unsigned long Time = 0;
};

// A press or a release of a pointer button, as the display told it at once (XInput2's raw events,
// which no grab holds back), and whether it was made on a window the program follows: found out only
// when a key asks, by where the pointer is then.
struct TButton {
  unsigned long Time = 0;
  bool Press = false;
  int Button = 0;
  enum TOn { Unknown, Program, Elsewhere } On = Unknown;
};

struct TConnection {
  Display* D = nullptr;
  // A window of the connection's own, never shown: the display stamps each change of its property
  // with its time.
  ::Window Own = None;
  Atom Mark = None;
  Atom ManagerCheck = None;
  unsigned long Asked = 0, Answered = 0, LastStamp = 0;
  std::unordered_map<::Window, TFollowed> Followed;
  // The times of the last key presses given to the followed windows.
  std::deque<unsigned long> Presses;
  // The input extension's code (-1: no raw events), the last button events the display told, and
  // the moment up to which the presses (0) and the releases (1) made were given to the program.
  int Input = -1;
  std::deque<TButton> Buttons;
  unsigned long GivenUpTo[2] = {0, 0};
  bool Given[2] = {false, false};
};

std::mutex Lock;
Display* OwnDisplay = nullptr;
XErrorHandler DriversHandler = nullptr;

// A followed window destroyed before a request about it reached the display is no fault: the
// connection's errors are ignored. The handler is the process's: the display driver's connections
// keep theirs.
int OwnErrors(Display* D, XErrorEvent* Error) {
  if (D == OwnDisplay) return 0;
  return DriversHandler != nullptr ? DriversHandler(D, Error) : 0;
}

// Opened on first use, on the display of DISPLAY, and kept for the program's life (none: no
// display, and nothing is followed).
TConnection& Connection() {
  static TConnection* Opened = [] {
    auto* C = new TConnection;
    C->D = XOpenDisplay(nullptr);
    if (C->D == nullptr) return C;
    OwnDisplay = C->D;
    DriversHandler = XSetErrorHandler(&OwnErrors);
    ::Window Root = DefaultRootWindow(C->D);
    XSetWindowAttributes Attributes{};
    C->Own = XCreateWindow(C->D, Root, -1, -1, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent, 0, &Attributes);
    XSelectInput(C->D, C->Own, PropertyChangeMask);
    C->Mark = XInternAtom(C->D, "_VELBOR_TIME", False);
    C->ManagerCheck = XInternAtom(C->D, "_NET_SUPPORTING_WM_CHECK", False);
    // Every press and release of the pointer's buttons, told on the root window as the display takes
    // them, even while a grab (the window manager's) holds the event itself back: asked as a client of
    // the extension's version 2.1 or later, to which the display sends them whatever grab is active.
    int Event = 0, Error = 0, Major = 2, Minor = 2;
    if (XQueryExtension(C->D, "XInputExtension", &C->Input, &Event, &Error) &&
        XIQueryVersion(C->D, &Major, &Minor) == Success && (Major > 2 || Minor >= 1)) {
      unsigned char Bits[XIMaskLen(XI_LASTEVENT)] = {};
      XISetMask(Bits, XI_RawButtonPress);
      XISetMask(Bits, XI_RawButtonRelease);
      XIEventMask Mask{XIAllMasterDevices, int(sizeof Bits), Bits};
      XISelectEvents(C->D, Root, &Mask, 1);
    } else {
      C->Input = -1;
    }
    return C;
  }();
  return *Opened;
}

// A raw button event noted (the wheel's steps, buttons 4 to 7, are no clicks).
void HandleButton(TConnection& C, XEvent& Event) {
  XGenericEventCookie& Cookie = Event.xcookie;
  if (!XGetEventData(C.D, &Cookie)) return;
  if (Cookie.evtype == XI_RawButtonPress || Cookie.evtype == XI_RawButtonRelease) {
    const auto* Raw = static_cast<const XIRawEvent*>(Cookie.data);
    if (Raw->detail < 4 || Raw->detail > 7) {
      C.Buttons.push_back(TButton{Raw->time, Cookie.evtype == XI_RawButtonPress, Raw->detail});
      if (C.Buttons.size() > 64) C.Buttons.pop_front();
    }
  }
  XFreeEventData(C.D, &Cookie);
}

void Handle(TConnection& C, XEvent& Event) {
  if (Event.type == GenericEvent && Event.xcookie.extension == C.Input) {
    HandleButton(C, Event);
    return;
  }
  if (Event.type == PropertyNotify && Event.xproperty.window == C.Own) {
    ++C.Answered;
    C.LastStamp = Event.xproperty.time;
    // The first moment stamped since the windows mapped without a mark of their own.
    for (auto& [Window, State] : C.Followed)
      if (State.Mapped && !State.Stamped) State.Stamped = true, State.Time = Event.xproperty.time;
    return;
  }
  auto found = C.Followed.find(Event.xany.window);
  if (found == C.Followed.end()) return;
  TFollowed& State = found->second;
  switch (Event.type) {
    case KeyPress:
      C.Presses.push_back(Event.xkey.time);
      if (C.Presses.size() > 64) C.Presses.pop_front();
      break;
    case MapNotify:
      State = TFollowed{true, false, 0};
      break;
    case UnmapNotify:
      State = TFollowed{};
      break;
    case DestroyNotify:
      C.Followed.erase(found);
      break;
    case PropertyNotify:
      // The window manager marks the window's state as it maps it (WM_STATE, then the others).
      if (State.Mapped && !State.Stamped) State.Stamped = true, State.Time = Event.xproperty.time;
      break;
    default:
      break;
  }
}

// What the display has sent so far, read without waiting.
void Read(TConnection& C) {
  while (XPending(C.D) > 0) {
    XEvent Event;
    XNextEvent(C.D, &Event);
    Handle(C, Event);
  }
}

// The display's time now: a change of the connection's own property, and its stamp awaited, the
// events before it handled in their order.
unsigned long Stamp(TConnection& C) {
  XChangeProperty(C.D, C.Own, C.Mark, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
  const unsigned long Awaited = ++C.Asked;
  while (C.Answered < Awaited) {
    XEvent Event;
    XNextEvent(C.D, &Event);
    Handle(C, Event);
  }
  return C.LastStamp;
}

// Whether the pointer is over a window the program follows (or one inside it), as the display has it
// now: where it was when a button was pressed, unless it moved since.
bool PointerOnProgram(TConnection& C) {
  ::Window Over = DefaultRootWindow(C.D);
  // The window manager's frame, then the windows inside it down to the program's.
  for (int Depth = 0; Depth < 8; ++Depth) {
    ::Window Root = None, Child = None;
    int RootX = 0, RootY = 0, X = 0, Y = 0;
    unsigned int Keys = 0;
    if (!XQueryPointer(C.D, Over, &Root, &Child, &RootX, &RootY, &X, &Y, &Keys) || Child == None) return false;
    if (C.Followed.count(Child) != 0) return true;
    Over = Child;
  }
  return false;
}

// Whether a button event was made on a program's window: a press, where the pointer is; a release,
// where its press was (the display gives the release to whoever had the press).
bool OnProgram(TConnection& C, std::deque<TButton>::iterator Event) {
  if (Event->On == TButton::Unknown) {
    if (Event->Press) {
      Event->On = PointerOnProgram(C) ? TButton::Program : TButton::Elsewhere;
    } else {
      Event->On = TButton::Elsewhere;
      for (auto Press = Event; Press != C.Buttons.begin();) {
        --Press;
        if (Press->Press && Press->Button == Event->Button) {
          Event->On = OnProgram(C, Press) ? TButton::Program : TButton::Elsewhere;
          break;
        }
      }
    }
  }
  return Event->On == TButton::Program;
}

// Whether the program has not been given a button event, as far as it told (ButtonGiven).
bool NotGiven(const TConnection& C, const TButton& Event) {
  const int Kind = Event.Press ? 0 : 1;
  return !C.Given[Kind] || long(Event.Time - C.GivenUpTo[Kind]) > 0;
}

bool ManagerRunning(TConnection& C) {
  Atom Type = None;
  int Format = 0;
  unsigned long Count = 0, Left = 0;
  unsigned char* Data = nullptr;
  ::Window Check = None;
  if (XGetWindowProperty(C.D, DefaultRootWindow(C.D), C.ManagerCheck, 0, 1, False, XA_WINDOW, &Type, &Format, &Count,
                         &Left, &Data) == Success &&
      Data != nullptr) {
    if (Type == XA_WINDOW && Format == 32 && Count == 1) Check = *reinterpret_cast<const ::Window*>(Data);
    XFree(Data);
  }
  XWindowAttributes Attributes;
  return Check != None && XGetWindowAttributes(C.D, Check, &Attributes) != 0;
}

}  // namespace

namespace ManagerMaps {

bool Follow(unsigned long Window) {
  std::lock_guard<std::mutex> Held(Lock);
  TConnection& C = Connection();
  if (C.D == nullptr || Window == None || !ManagerRunning(C)) return false;
  XWindowAttributes Attributes;
  if (XGetWindowAttributes(C.D, Window, &Attributes) == 0 || Attributes.override_redirect) return false;
  XSelectInput(C.D, Window, StructureNotifyMask | PropertyChangeMask | KeyPressMask);
  TFollowed& State = C.Followed[Window];
  State = TFollowed{};
  // Shown already: the moment it was is past knowing, and the next stamp stands for it.
  State.Mapped = Attributes.map_state != IsUnmapped;
  // The display has the request before the display driver asks for the window to be mapped.
  XSync(C.D, False);
  Read(C);
  return true;
}

void Forget(unsigned long Window) {
  std::lock_guard<std::mutex> Held(Lock);
  TConnection& C = Connection();
  if (C.D == nullptr || C.Followed.erase(Window) == 0) return;
  XSelectInput(C.D, Window, NoEventMask);
  XFlush(C.D);
}

TShown ShownAt(unsigned long Window, bool Ask, unsigned long& Time) {
  std::lock_guard<std::mutex> Held(Lock);
  TConnection& C = Connection();
  if (C.D == nullptr) return TShown::NotFollowed;
  Read(C);
  auto found = C.Followed.find(Window);
  if (found == C.Followed.end()) return TShown::NotFollowed;
  if (!found->second.Mapped && Ask) {
    XSync(C.D, False);
    Read(C);
    found = C.Followed.find(Window);
    if (found == C.Followed.end()) return TShown::NotFollowed;
  }
  if (!found->second.Mapped) return TShown::NotYet;
  if (!found->second.Stamped) {
    Stamp(C);
    found = C.Followed.find(Window);
    if (found == C.Followed.end() || !found->second.Stamped) return TShown::NotYet;
  }
  Time = found->second.Time;
  return TShown::Shown;
}

unsigned long Now() {
  std::lock_guard<std::mutex> Held(Lock);
  TConnection& C = Connection();
  return C.D != nullptr ? Stamp(C) : 0;
}

bool ButtonNotGivenNear(unsigned long Time, unsigned long Within, unsigned long After) {
  std::lock_guard<std::mutex> Held(Lock);
  TConnection& C = Connection();
  if (C.D == nullptr || C.Input < 0) return false;
  Read(C);
  for (const TButton& Event : C.Buttons)
    if (Event.On != TButton::Elsewhere && NotGiven(C, Event) && long(Time - Event.Time) <= long(Within) &&
        long(Event.Time - Time) <= long(After))
      return true;
  return false;
}

bool ButtonNotGivenBefore(unsigned long Time, unsigned long Within, unsigned long& First) {
  std::lock_guard<std::mutex> Held(Lock);
  TConnection& C = Connection();
  if (C.D == nullptr || C.Input < 0) return false;
  Read(C);
  for (auto Event = C.Buttons.begin(); Event != C.Buttons.end(); ++Event) {
    const long Before = long(Time - Event->Time);
    if (Before < 0 || Before > long(Within) || !NotGiven(C, *Event) || !OnProgram(C, Event)) continue;
    First = Event->Time;
    return true;
  }
  return false;
}

void ButtonGiven(bool Press, unsigned long Time) {
  std::lock_guard<std::mutex> Held(Lock);
  TConnection& C = Connection();
  if (C.D == nullptr || C.Input < 0) return;
  // The events the display sent before it handed this one on are read first: they are given too.
  Read(C);
  const int Kind = Press ? 0 : 1;
  if (!C.Given[Kind] || long(Time - C.GivenUpTo[Kind]) > 0) C.GivenUpTo[Kind] = Time;
  C.Given[Kind] = true;
}

bool PressTypedAt(unsigned long Guess, unsigned long& Time) {
  std::lock_guard<std::mutex> Held(Lock);
  TConnection& C = Connection();
  if (C.D == nullptr) return false;
  XSync(C.D, False);
  Read(C);
  long Nearest = 100;
  bool Found = false;
  for (unsigned long Press : C.Presses) {
    const long Apart = long(Press - Guess);
    if ((Apart < 0 ? -Apart : Apart) <= Nearest) {
      Nearest = Apart < 0 ? -Apart : Apart;
      Time = Press;
      Found = true;
    }
  }
  return Found;
}

}  // namespace ManagerMaps
