// This file implements the tests' questions to the display server, and its holding of the
// keyboard, over Xlib.
#include "DisplayServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace {

// A window gone between two questions is no fault of the test's: the error is ignored.
int IgnoreDisplayError(Display*, XErrorEvent*) { return 0; }

// The connection, opened on first use (on the display of DISPLAY) and kept for the program's life.
Display* Connection() {
  // Opened once, even with several threads asking at the same time. A failure is kept too: the
  // callers then get null each time and answer with 0, false or nothing.
  static Display* Opened = [] {
    Display* D = XOpenDisplay(nullptr);
    // Xlib has one error handler for the whole process, and its default one ends the program.
    if (D != nullptr) XSetErrorHandler(&IgnoreDisplayError);
    return D;
  }();
  return Opened;
}

// The windows a property of the root window lists (its type WINDOW, 32-bit items).
std::vector<unsigned long> RootWindows(const char* Property) {
  std::vector<unsigned long> Windows;
  Display* D = Connection();
  if (D == nullptr) return Windows;
  // True asks for an existing atom without making one: a name the server does not know cannot be a
  // property of the root window.
  Atom Name = XInternAtom(D, Property, True);
  if (Name == None) return Windows;
  Atom Type = None;
  int Format = 0;
  unsigned long Count = 0, Left = 0;
  unsigned char* Data = nullptr;
  // Reads at most 4096 items from the start. Success is also the answer for a property that is not
  // set, with the type None, which is why the type and format are checked before the data is used.
  if (XGetWindowProperty(D, DefaultRootWindow(D), Name, 0, 4096, False, XA_WINDOW, &Type, &Format, &Count, &Left,
                         &Data) == Success &&
      Data != nullptr) {
    // Xlib hands 32-bit items as longs.
    if (Type == XA_WINDOW && Format == 32) {
      const auto* Items = reinterpret_cast<const unsigned long*>(Data);
      Windows.assign(Items, Items + Count);
    }
    XFree(Data);
  }
  return Windows;
}

// What the followed windows were told: the key presses given to them, the window manager's maps.
struct TFollowed {
  bool Mapped = false;
  // Set by the first WM_STATE written after the window is mapped; MarkedAt means something only
  // while this is true.
  bool Marked = false;
  unsigned long MarkedAt = 0;
};
// Guards the state below, HeldManager included. Handle and ReadEvents do not take it themselves:
// their callers hold it. It is not recursive, so Now must not be called with it held.
std::mutex FollowLock;
std::map<Window, TFollowed> Followed;
// One list for all the followed windows, not emptied when a window is followed anew.
std::vector<unsigned long> Presses;
// A window of the connection's own, never shown, whose property changes the display stamps.
Window Stamps = None;
unsigned long LastStamp = 0;
// Requests for the time sent and answered: Now reads events until the second count reaches its own
// request's number.
unsigned long StampsAsked = 0, StampsAnswered = 0;

void Handle(Display* D, const XEvent& Event) {
  if (Event.type == PropertyNotify && Event.xproperty.window == Stamps) {
    ++StampsAnswered;
    LastStamp = Event.xproperty.time;
    return;
  }
  auto found = Followed.find(Event.xany.window);
  if (found == Followed.end()) return;
  switch (Event.type) {
    case KeyPress: Presses.push_back(Event.xkey.time); break;
    // A new mapping forgets the mark of the one before. The event carries no time of its own, so
    // the moment is taken from the WM_STATE change that follows.
    case MapNotify: found->second = TFollowed{true, false, 0}; break;
    case UnmapNotify: found->second = TFollowed{}; break;
    case PropertyNotify:
      if (found->second.Mapped && !found->second.Marked &&
          Event.xproperty.atom == XInternAtom(D, "WM_STATE", False) && Event.xproperty.state == PropertyNewValue)
        found->second.Marked = true, found->second.MarkedAt = Event.xproperty.time;
      break;
    default: break;
  }
}

void ReadEvents(Display* D) {
  // XNextEvent would block on an empty queue, so it is called only while events are pending.
  while (XPending(D) > 0) {
    XEvent Event;
    XNextEvent(D, &Event);
    Handle(D, Event);
  }
}

// The window manager's process, as openbox names it on the root window (0: not known).
pid_t ManagerProcess() {
  Display* D = Connection();
  if (D == nullptr) return 0;
  Atom Name = XInternAtom(D, "_OPENBOX_PID", True);
  if (Name == None) return 0;
  Atom Type = None;
  int Format = 0;
  unsigned long Count = 0, Left = 0;
  unsigned char* Data = nullptr;
  pid_t Process = 0;
  if (XGetWindowProperty(D, DefaultRootWindow(D), Name, 0, 1, False, XA_CARDINAL, &Type, &Format, &Count, &Left, &Data) ==
          Success &&
      Data != nullptr) {
    // Anything but a single 32-bit number leaves the process 0, which HoldWindowManager refuses.
    if (Type == XA_CARDINAL && Format == 32 && Count == 1) Process = pid_t(*reinterpret_cast<const unsigned long*>(Data));
    XFree(Data);
  }
  return Process;
}
pid_t HeldManager = 0;

}  // namespace

namespace DisplayServer {

unsigned long ActiveWindow() {
  std::vector<unsigned long> Active = RootWindows("_NET_ACTIVE_WINDOW");
  return Active.empty() ? 0 : Active.front();
}

unsigned long FocusWindow() {
  Display* D = Connection();
  if (D == nullptr) return 0;
  ::Window Focus = None;
  int Revert = 0;
  XGetInputFocus(D, &Focus, &Revert);
  // PointerRoot (1) and None (0) name no window.
  return Focus == PointerRoot ? 0 : Focus;
}

std::vector<unsigned long> Stacking() { return RootWindows("_NET_CLIENT_LIST_STACKING"); }

bool ManagerRunning() {
  Display* D = Connection();
  std::vector<unsigned long> Check = RootWindows("_NET_SUPPORTING_WM_CHECK");
  XWindowAttributes Attributes;
  // The property can outlast the window manager that set it, so the window it names has to exist
  // as well.
  return D != nullptr && !Check.empty() && XGetWindowAttributes(D, Check.front(), &Attributes) != 0;
}

bool RootGeometry(unsigned long Window, int& X, int& Y, int& Width, int& Height) {
  Display* D = Connection();
  XWindowAttributes Attributes;
  ::Window Child = None;
  // The window's own attributes place it within its parent, the manager's frame once it has one;
  // translating its corner (0, 0) to the root window gives the place on the screen.
  if (D == nullptr || Window == 0 || XGetWindowAttributes(D, Window, &Attributes) == 0 ||
      !XTranslateCoordinates(D, Window, DefaultRootWindow(D), 0, 0, &X, &Y, &Child))
    return false;
  Width = Attributes.width;
  Height = Attributes.height;
  return true;
}

bool HoldKeyboard() {
  Display* D = Connection();
  if (D == nullptr) return false;
  // Grabbed for no window of the program's, and frozen: the events wait in the server.
  const int Grabbed = XGrabKeyboard(D, DefaultRootWindow(D), False, GrabModeAsync, GrabModeSync, CurrentTime);
  XSync(D, False);
  return Grabbed == GrabSuccess;
}

void ReleaseKeyboard() {
  Display* D = Connection();
  if (D == nullptr) return;
  // The server hands on what it held before it answers: the keys are on their way once this returns.
  XUngrabKeyboard(D, CurrentTime);
  XSync(D, False);
}

bool HoldWindowManager() {
  std::lock_guard<std::mutex> Held(FollowLock);
  // Holds are not counted: a second one changes nothing, and a single release lets the manager go
  // on.
  if (HeldManager != 0) return true;
  const pid_t Manager = ManagerProcess();
  // The check comes first because kill takes 0 or a negative number for a group of processes, 0
  // being the tests' own.
  if (Manager <= 0 || kill(Manager, SIGSTOP) != 0) return false;
  HeldManager = Manager;
  return true;
}

void ReleaseWindowManager() {
  std::lock_guard<std::mutex> Held(FollowLock);
  if (HeldManager != 0) kill(HeldManager, SIGCONT);
  HeldManager = 0;
}

bool Viewable(unsigned long Window) {
  Display* D = Connection();
  XWindowAttributes Attributes;
  return D != nullptr && Window != 0 && XGetWindowAttributes(D, Window, &Attributes) != 0 &&
         Attributes.map_state == IsViewable;
}

unsigned long Now() {
  Display* D = Connection();
  if (D == nullptr) return 0;
  std::lock_guard<std::mutex> Held(FollowLock);
  // Made on the first call and kept. Its property events are selected before the first change, or
  // the answer awaited below would not come.
  if (Stamps == None) {
    XSetWindowAttributes Attributes{};
    Stamps = XCreateWindow(D, DefaultRootWindow(D), -1, -1, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent, 0,
                           &Attributes);
    XSelectInput(D, Stamps, PropertyChangeMask);
  }
  // Appending nothing leaves the property's data alone, yet the server still reports a change,
  // stamped with its time.
  XChangeProperty(D, Stamps, XInternAtom(D, "_VELBOR_TEST_TIME", False), XA_INTEGER, 8, PropModeAppend, nullptr, 0);
  const unsigned long Awaited = ++StampsAsked;
  // Events of the followed windows read on the way go through Handle too, so none is lost to the
  // wait.
  while (StampsAnswered < Awaited) {
    XEvent Event;
    XNextEvent(D, &Event);
    Handle(D, Event);
  }
  return LastStamp;
}

unsigned long AwaitTime(unsigned long Time, int Limit) {
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Limit);
  for (;;) {
    const unsigned long Read = Now();
    // The difference is taken as signed: a time of 5000 read against 5200 gives -200 and waits on,
    // where an unsigned one would be huge and pass at once.
    if (Read != 0 && long(Read - Time) >= 0) return Read;
    if (Read == 0 || std::chrono::steady_clock::now() > Deadline) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void Follow(unsigned long Window) {
  Display* D = Connection();
  if (D == nullptr || Window == 0) return;
  std::lock_guard<std::mutex> Held(FollowLock);
  XWindowAttributes Attributes;
  TFollowed& State = Followed[Window];
  State = TFollowed{};
  // Events are selected before the state is asked for: a window mapped between the two requests
  // shows in the attributes, where the other order could miss it.
  XSelectInput(D, Window, KeyPressMask | StructureNotifyMask | PropertyChangeMask);
  if (XGetWindowAttributes(D, Window, &Attributes) != 0) State.Mapped = Attributes.map_state != IsUnmapped;
  ReadEvents(D);
}

std::vector<unsigned long> KeyPressTimes() {
  Display* D = Connection();
  if (D == nullptr) return {};
  std::lock_guard<std::mutex> Held(FollowLock);
  // The round trip brings in the events the server has already sent; False keeps them in the queue
  // for ReadEvents.
  XSync(D, False);
  ReadEvents(D);
  return Presses;
}

bool MappedAt(unsigned long Window, unsigned long& Time) {
  Display* D = Connection();
  if (D == nullptr) return false;
  std::lock_guard<std::mutex> Held(FollowLock);
  XSync(D, False);
  ReadEvents(D);
  auto found = Followed.find(Window);
  // Being mapped is not enough: until WM_STATE is written there is no moment to give, and Time is
  // left untouched.
  if (found == Followed.end() || !found->second.Marked) return false;
  Time = found->second.MarkedAt;
  return true;
}

void PressKey(const char* Name) {
  Display* D = Connection();
  if (D == nullptr) return;
  // The name gives a key without its modifiers: no Shift is pressed for a capital letter.
  const KeyCode Code = XKeysymToKeycode(D, XStringToKeysym(Name));
  XTestFakeKeyEvent(D, Code, True, CurrentTime);
  XTestFakeKeyEvent(D, Code, False, CurrentTime);
  XSync(D, False);
}

bool ClickThenKeys(int X, int Y, const std::vector<const char*>& Keys, int KeysApart,
                   const std::function<bool(const TViewable& Viewable)>& Ready, int Limit) {
  Display* D = XOpenDisplay(nullptr);
  if (D == nullptr) return false;
  // Asks over this call's connection, which is closed at the end, so Ready must not keep it for
  // later.
  const TViewable Viewable = [D](unsigned long Window) {
    XWindowAttributes Attributes;
    return Window != 0 && XGetWindowAttributes(D, Window, &Attributes) != 0 && Attributes.map_state == IsViewable;
  };
  // Screen -1 stands for the one the pointer is on.
  XTestFakeMotionEvent(D, -1, X, Y, CurrentTime);
  XTestFakeButtonEvent(D, 1, True, CurrentTime);
  XTestFakeButtonEvent(D, 1, False, CurrentTime);
  XSync(D, False);
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Limit);
  bool Typed = true;
  // Ready is asked at least once, whatever Limit is, and with no pause between the questions, so
  // that the first key follows closely once it holds. On a timeout the click has been made but no
  // key is sent.
  while (!Ready(Viewable)) {
    if (std::chrono::steady_clock::now() > Deadline) {
      Typed = false;
      break;
    }
  }
  for (std::size_t i = 0; Typed && i < Keys.size(); ++i) {
    // The pause starts once the server has the key before: three keys with KeysApart 50 go out at
    // about 0, 50 and 100 ms.
    if (i > 0) {
      XSync(D, False);
      std::this_thread::sleep_for(std::chrono::milliseconds(KeysApart));
    }
    const KeyCode Code = XKeysymToKeycode(D, XStringToKeysym(Keys[i]));
    XTestFakeKeyEvent(D, Code, True, CurrentTime);
    XTestFakeKeyEvent(D, Code, False, CurrentTime);
  }
  XSync(D, False);
  XCloseDisplay(D);
  return Typed;
}

}  // namespace DisplayServer
