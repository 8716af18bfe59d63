// This file implements what the display tells the program of the window manager's showing of its
// windows (ManagerMaps.h), over a connection of the program's own to the display, apart from the
// display driver's.
#include "ManagerMaps.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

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
    return C;
  }();
  return *Opened;
}

void Handle(TConnection& C, const XEvent& Event) {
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
