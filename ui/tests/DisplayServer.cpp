// This file implements the tests' questions to the display server, and its holding of the
// keyboard, over Xlib.
#include "DisplayServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// A window gone between two questions is no fault of the test's: the error is ignored.
int IgnoreDisplayError(Display*, XErrorEvent*) { return 0; }

// The connection, opened on first use (on the display of DISPLAY) and kept for the program's life.
Display* Connection() {
  static Display* Opened = [] {
    Display* D = XOpenDisplay(nullptr);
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
  Atom Name = XInternAtom(D, Property, True);
  if (Name == None) return Windows;
  Atom Type = None;
  int Format = 0;
  unsigned long Count = 0, Left = 0;
  unsigned char* Data = nullptr;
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
  return D != nullptr && !Check.empty() && XGetWindowAttributes(D, Check.front(), &Attributes) != 0;
}

bool RootGeometry(unsigned long Window, int& X, int& Y, int& Width, int& Height) {
  Display* D = Connection();
  XWindowAttributes Attributes;
  ::Window Child = None;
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

unsigned long Time() {
  Display* D = Connection();
  if (D == nullptr) return 0;
  // A property of a window of the connection's own changed: the server stamps the change with its
  // time and tells it at once.
  static ::Window Stamp = [D] {
    ::Window W = XCreateSimpleWindow(D, DefaultRootWindow(D), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(D, W, PropertyChangeMask);
    return W;
  }();
  static const Atom Name = XInternAtom(D, "VELBOR_TEST_TIME", False);
  XChangeProperty(D, Stamp, Name, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent Event;
  XWindowEvent(D, Stamp, PropertyChangeMask, &Event);
  return Event.xproperty.time;
}

}  // namespace DisplayServer
