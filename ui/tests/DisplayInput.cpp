// This file implements the tests' keys typed through the display server and the display's view of
// the active window.
#include "DisplayInput.h"

#include <cstdio>
#include <cstdlib>

#include "PrintedPdfs.h"

namespace {
// The window number a command printed, read as xprop and xdotool print it (hexadecimal "0x..." or
// decimal).
unsigned long WindowNumber(const std::string& Text) {
  std::size_t at = Text.find("0x");
  if (at != std::string::npos) return std::strtoul(Text.c_str() + at, nullptr, 16);
  return std::strtoul(Text.c_str(), nullptr, 10);
}

// An argument for the shell, quoted.
std::string Quoted(const std::string& Text) {
  std::string out = "'";
  for (char c : Text) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

BOOL CALLBACK FindShownDialog(HWND Window, LPARAM Found) {
  char Class[16] = "";
  GetClassNameA(Window, Class, sizeof(Class));
  if (lstrcmpA(Class, "#32770") != 0 || !IsWindowVisible(Window)) return TRUE;
  *reinterpret_cast<HWND*>(Found) = Window;
  return FALSE;
}
}  // namespace

HWND ShownDialog() {
  HWND Found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindShownDialog, LPARAM(&Found));
  return Found;
}

unsigned long DisplayWindowOf(HWND Window) {
  return reinterpret_cast<unsigned long>(GetPropA(Window, "__wine_x11_whole_window"));
}

unsigned long ManagerActiveWindow() {
  std::string text = HostCommand("xprop -root _NET_ACTIVE_WINDOW");
  std::size_t hash = text.find('#');
  return hash == std::string::npos ? 0 : WindowNumber(text.substr(hash + 1));
}

unsigned long DisplayFocusWindow() { return WindowNumber(HostCommand("xdotool getwindowfocus -f")); }

void DisplayActivate(HWND Window) {
  HostCommand("xdotool windowactivate " + std::to_string(DisplayWindowOf(Window)));
}

void DisplayKeys(const std::string& Keys) { HostCommand("xdotool key --delay 20 " + Keys); }

void DisplayType(const std::string& Text) { HostCommand("xdotool type --delay 20 " + Quoted(Text)); }
