// This file implements the account of the program a GUI test gives when a step does not come.
#include "ProgramState.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "DisplayInput.h"
#include "DisplayServer.h"
#include "Forms.h"

namespace {

// --- What is awaited, from any thread ---

struct TAwaitedCondition {
  // Tells apart two waits with the same text, so that each TAwaiting removes its own entry.
  unsigned Id;
  std::string What;
  // GetTickCount when the wait began, in milliseconds.
  DWORD Since;
};

// Allocated once and never deleted, like the two lists below, so that a thread still waiting while
// the program's static objects are destroyed finds the mutex alive.
std::mutex& AwaitedConditionsLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

// The reference is to the shared list itself: hold AwaitedConditionsLock from before the call
// until the last use of it.
std::vector<TAwaitedCondition>& AwaitedConditions() {
  static auto* awaited = new std::vector<TAwaitedCondition>;
  return *awaited;
}

// The parts the test program adds (test thread only).
std::vector<const std::function<std::string()>*>& StateReports() {
  // The list owns nothing: each pointer is to the FDescribe inside a living TStateReport, whose
  // destructor takes it out. No lock guards it.
  static auto* reports = new std::vector<const std::function<std::string()>*>;
  return *reports;
}

// --- Windows, as the system gives them without a message ---

std::string HexText(unsigned long Value) {
  char text[24];
  std::snprintf(text, sizeof(text), "0x%lx", Value);
  return text;
}

std::string HandleText(HWND Window) { return Window == nullptr ? "none" : HexText(reinterpret_cast<unsigned long>(Window)); }

// A failed call leaves the buffer as it was set, so a window that has just gone gives an empty
// name.
std::string WindowClassOf(HWND Window) {
  char name[80] = "";
  GetClassNameA(Window, name, sizeof(name));
  return name;
}

// The caption, read from the window's own store (no message: the window's thread may be stuck),
// in UTF-8.
std::string WindowCaptionOf(HWND Window) {
  WCHAR wide[160] = {};
  const int length = InternalGetWindowText(Window, wide, int(std::size(wide)));
  if (length <= 0) return std::string();
  // Large enough for the longest caption read: 159 UTF-16 units at no more than 3 bytes each make
  // 477, and 479 are offered.
  char text[480] = "";
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, length, text, sizeof(text) - 1, nullptr, nullptr);
  std::string caption(text, std::size_t(std::max(bytes, 0)));
  // Line breaks become spaces so that a window keeps to one line of the account.
  for (char& c : caption)
    if (c == '\r' || c == '\n') c = ' ';
  return caption;
}

// The class library's object of the window (its class and name), on the test thread only.
std::string LibraryObjectOf(HWND Window, bool OnTestThread) {
  // Empty means "no object known", which is also the answer for every window when the caller is on
  // another thread; ThreadWindowsAccount then counts all hidden windows by class.
  if (!OnTestThread) return std::string();
  TWinControl* control = FindControl(Window);
  if (control == nullptr) return std::string();
  std::string text = control->ClassName();
  if (!control->Name().empty()) text += " " + control->Name();
  if (auto* form = dynamic_cast<TCustomForm*>(control); form != nullptr && form->FormState().Contains(fsModal))
    text += ", shown modal";
  return text;
}

// One window: its handle, class, caption, object and state.
std::string DescribeWindow(HWND Window, bool OnTestThread) {
  if (Window == nullptr) return "none";
  // A handle can outlive its window, so nothing more than its number is given once the system no
  // longer knows it.
  if (!IsWindow(Window)) return HandleText(Window) + " (destroyed)";
  std::string text = HandleText(Window) + " " + WindowClassOf(Window) + " \"" + WindowCaptionOf(Window) + "\"";
  const std::string control = LibraryObjectOf(Window, OnTestThread);
  if (!control.empty()) text += " (" + control + ")";
  return text;
}

// A window, and the top-level window it lies in when it is a child.
std::string DescribeWindowInRoot(HWND Window, bool OnTestThread) {
  std::string text = DescribeWindow(Window, OnTestThread);
  // GA_ROOT gives a top-level window back as its own root; comparing the two avoids describing it
  // twice.
  const HWND root = Window != nullptr ? GetAncestor(Window, GA_ROOT) : nullptr;
  if (root != nullptr && root != Window) text += ", in " + DescribeWindow(root, OnTestThread);
  return text;
}

std::string WindowStateOf(HWND Window) {
  std::string text = IsWindowVisible(Window) ? "visible" : "hidden";
  if (!IsWindowEnabled(Window)) text += ", disabled";
  if (IsIconic(Window)) text += ", minimised";
  if (IsZoomed(Window)) text += ", maximised";
  if (HWND owner = GetWindow(Window, GW_OWNER)) text += ", owned by " + HandleText(owner);
  // The rectangle is in screen coordinates and its right and bottom lie just outside the window:
  // left 120 and right 440 read as 320 wide.
  RECT r{};
  if (GetWindowRect(Window, &r)) {
    char place[64];
    std::snprintf(place, sizeof(place), ", at (%ld, %ld) %ld x %ld", long(r.left), long(r.top), long(r.right - r.left),
                  long(r.bottom - r.top));
    text += place;
  }
  return text;
}

// Windows carries the address of the caller's vector, which must outlive the enumeration; TRUE
// asks for the next window.
BOOL CALLBACK CollectThreadWindow(HWND Window, LPARAM Windows) {
  reinterpret_cast<std::vector<HWND>*>(Windows)->push_back(Window);
  return TRUE;
}

// The thread's top-level windows, topmost first: the shown ones each on a line, with the hidden
// ones of the class library; the other hidden ones (the system's and the library's helpers)
// counted by class.
std::string ThreadWindowsAccount(DWORD Thread, bool OnTestThread, const GUITHREADINFO& Info) {
  std::vector<HWND> windows;
  EnumThreadWindows(Thread, &CollectThreadWindow, LPARAM(&windows));
  std::string text = "  windows of the test thread, topmost first:\n";
  std::map<std::string, int> others;
  for (HWND window : windows) {
    const bool shown = IsWindowVisible(window);
    if (!shown && LibraryObjectOf(window, OnTestThread).empty()) {
      ++others[WindowClassOf(window)];
      continue;
    }
    text += "    " + DescribeWindow(window, OnTestThread) + ": " + WindowStateOf(window);
    if (window == Info.hwndActive) text += " [active]";
    // The focus is usually on a control inside the top-level window, so its descendants count as
    // well as the window itself.
    if (Info.hwndFocus != nullptr && (window == Info.hwndFocus || IsChild(window, Info.hwndFocus)))
      text += " [has the focus]";
    text += "\n";
  }
  if (!others.empty()) {
    text += "    and hidden:";
    // A class met once is given by name alone, one met three times as "name x3"; the map puts the
    // names in sorted order.
    for (const auto& [name, count] : others) text += " " + name + (count > 1 ? " x" + std::to_string(count) : "");
    text += "\n";
  }
  return text;
}

std::string ThreadLoopsAccount(const GUITHREADINFO& Info, bool OnTestThread) {
  std::string text = "  active window: " + DescribeWindow(Info.hwndActive, OnTestThread) + "\n";
  text += "  focus: " + DescribeWindowInRoot(Info.hwndFocus, OnTestThread) + "\n";
  if (Info.hwndCapture != nullptr) text += "  mouse captured by: " + DescribeWindowInRoot(Info.hwndCapture, OnTestThread) + "\n";
  if (Info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE))
    text += "  in a menu's loop, owned by " + DescribeWindow(Info.hwndMenuOwner, OnTestThread) + "\n";
  if (Info.flags & GUI_INMOVESIZE) text += "  in the move or size loop of " + DescribeWindow(Info.hwndMoveSize, OnTestThread) + "\n";
  return text;
}

// --- On the test thread only ---

std::string QueuedMessageName(UINT Message) {
  // Any message not listed is given by its number, so a double click of the left button reads
  // 0x203.
  switch (Message) {
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_KEYUP: return "WM_KEYUP";
    case WM_CHAR: return "WM_CHAR";
    case WM_SYSKEYDOWN: return "WM_SYSKEYDOWN";
    case WM_SYSKEYUP: return "WM_SYSKEYUP";
    case WM_SYSCHAR: return "WM_SYSCHAR";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
    case WM_RBUTTONUP: return "WM_RBUTTONUP";
    case WM_NCLBUTTONDOWN: return "WM_NCLBUTTONDOWN";
    case WM_NCLBUTTONUP: return "WM_NCLBUTTONUP";
    default: return HexText(Message);
  }
}

// What waits in the thread's queue, and the first key and the first click with their window. Only
// looked at: nothing is taken.
std::string QueueAccount() {
  // The high word tells what is in the queue now; the low word would tell only what came since the
  // last look.
  const UINT status = HIWORD(GetQueueStatus(QS_ALLINPUT));
  std::string text = "  queued:";
  if (status == 0) return text + " nothing\n";
  const struct {
    UINT Kind;
    const char* Name;
  } kinds[] = {{QS_KEY, "keys"},       {QS_MOUSEBUTTON, "clicks"}, {QS_MOUSEMOVE, "mouse moves"},
               {QS_POSTMESSAGE, "posted messages"}, {QS_TIMER, "timers"}, {QS_PAINT, "paints"},
               {QS_SENDMESSAGE, "sent messages"},   {QS_HOTKEY, "hot keys"}};
  // Each kind found adds its name and a comma, and the last comma then becomes the line's end:
  // keys and timers give " keys, timers".
  for (const auto& kind : kinds)
    if (status & kind.Kind) text += std::string(" ") + kind.Name + ",";
  text.back() = '\n';
  MSG msg;
  // PM_NOREMOVE leaves the key for the program's loop. PeekMessage may still deliver messages sent
  // from other threads, so window procedures can run during this call.
  if (PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE | PM_NOYIELD))
    text += "    first key: " + QueuedMessageName(msg.message) + " " + HexText(msg.wParam) + " to " + DescribeWindow(msg.hwnd, true) + "\n";
  // The range starts just after WM_MOUSEMOVE, so a waiting move is not taken for a click. Clicks
  // on a window's frame and caption have numbers of their own and are looked for only when this
  // first range holds nothing.
  if (PeekMessageA(&msg, nullptr, WM_LBUTTONDOWN, WM_MOUSELAST, PM_NOREMOVE | PM_NOYIELD) ||
      PeekMessageA(&msg, nullptr, WM_NCLBUTTONDOWN, WM_NCXBUTTONDBLCLK, PM_NOREMOVE | PM_NOYIELD))
    text += "    first click: " + QueuedMessageName(msg.message) + " to " + DescribeWindow(msg.hwnd, true) + "\n";
  return text;
}

std::string RunsAccount() {
  // Tested before anything is asked of Application, so that an account can be given when there is
  // none.
  if (!Application.Exists()) return "  no application\n";
  std::string text = "  modal runs under way: " + std::to_string(Application->ModalRunCount());
  if (Application->ModalRunEnding()) text += " (one ending)";
  text += "\n";
  if (Application->InWorkRun()) {
    text += "  a run of work, its window " + DescribeWindow(Application->WorkRunWindow(), true);
    text += Application->WorkRunHolds() ? "; its rules hold (it takes the keys)\n"
                                        : "; a modal run began inside it (which takes the input)\n";
  }
  return text;
}

// The window of the program's that a display window is (or the display's number alone).
std::string DisplayWindowAccount(unsigned long Display, const std::vector<HWND>& Windows) {
  // Zero must be answered first: DisplayWindowOf also gives 0 for a window with no display window,
  // and the search would otherwise name such a window as the match.
  if (Display == 0) return "none";
  for (HWND window : Windows)
    if (DisplayWindowOf(window) == Display) return HexText(Display) + " = " + DescribeWindow(window, true);
  return HexText(Display) + " (none of the program's)";
}

// What the window manager holds, when the program's windows are the display's own.
std::string WindowManagerAccount() {
  std::vector<HWND> windows;
  EnumThreadWindows(GetCurrentThreadId(), &CollectThreadWindow, LPARAM(&windows));
  // One shown window with a display number is enough; without any, the whole section is left out.
  const bool onDisplay =
      std::any_of(windows.begin(), windows.end(), [](HWND w) { return IsWindowVisible(w) && DisplayWindowOf(w) != 0; });
  if (!onDisplay) return std::string();
  if (!DisplayServer::ManagerRunning()) return "  window manager: none manages the display\n";
  std::string text = "  window manager: active " + DisplayWindowAccount(ManagerActiveWindow(), windows) + "\n";
  text += "  display's keyboard on " + DisplayWindowAccount(DisplayFocusWindow(), windows) + "\n";
  // Where the display has each shown window: a click lands where the display has it.
  for (HWND window : windows) {
    // Set beside the place WindowStateOf gives for the same window, this shows whether the program
    // and the display disagree on where it is. A window whose geometry the display does not give
    // is passed over.
    int x = 0, y = 0, width = 0, height = 0;
    if (!IsWindowVisible(window) || !DisplayServer::RootGeometry(DisplayWindowOf(window), x, y, width, height)) continue;
    text += "  the display has " + HexText(DisplayWindowOf(window)) + " at (" + std::to_string(x) + ", " +
            std::to_string(y) + ") " + std::to_string(width) + " x " + std::to_string(height) + "\n";
  }
  return text;
}

// Joins the parts into one text. GetQueueStatus and PeekMessage see only the calling thread's
// queue, and the library's objects and the added reports belong to the test thread, so another
// thread gets just the awaited conditions, the active and focused windows and the window list.
std::string ProgramAccount(DWORD Thread, bool OnTestThread) {
  GUITHREADINFO info{};
  // GetGUIThreadInfo fails unless cbSize is set. The zeroed structure makes a failure read as no
  // active window and no focus.
  info.cbSize = sizeof(info);
  GetGUIThreadInfo(Thread, &info);
  std::string text = "The program then:\n" + AwaitedNow();
  if (OnTestThread) text += RunsAccount();
  text += ThreadLoopsAccount(info, OnTestThread);
  if (OnTestThread) text += QueueAccount();
  text += ThreadWindowsAccount(Thread, OnTestThread, info);
  if (OnTestThread) {
    text += WindowManagerAccount();
    // A report must not create or destroy a TStateReport while it runs, as that would change the
    // list being walked.
    for (const auto* report : StateReports()) {
      std::string lines = (*report)();
      if (lines.empty()) continue;
      // Ends the report's last line, so that the next report starts on its own; the test for empty
      // text above makes back() valid.
      if (lines.back() != '\n') lines += '\n';
      text += lines;
    }
  }
  return text;
}

}  // namespace

// Call it on the test thread: the calling thread is taken to be that one, and its objects and
// queue are read.
std::string ProgramState() { return ProgramAccount(GetCurrentThreadId(), true); }

// For a thread that watches the test thread and may find it stuck: Thread is the test thread's id,
// not the caller's.
std::string ProgramStateOf(DWORD Thread) { return ProgramAccount(Thread, false); }

// The address of the member is registered, so the object must stay where it was built for as long
// as it lives.
TStateReport::TStateReport(std::function<std::string()> Describe) : FDescribe(std::move(Describe)) {
  StateReports().push_back(&FDescribe);
}

// Found by address, so reports may end in any order.
TStateReport::~TStateReport() {
  auto& reports = StateReports();
  reports.erase(std::remove(reports.begin(), reports.end(), &FDescribe), reports.end());
}

// The counter is raised under the lock, so two threads beginning to wait at once still get
// different numbers.
TAwaiting::TAwaiting(std::string What) {
  static unsigned last = 0;
  std::lock_guard<std::mutex> lock(AwaitedConditionsLock());
  FId = ++last;
  AwaitedConditions().push_back({FId, std::move(What), GetTickCount()});
}

// Removal goes by number, not by position, since waits of several threads can end in any order.
TAwaiting::~TAwaiting() {
  std::lock_guard<std::mutex> lock(AwaitedConditionsLock());
  auto& awaited = AwaitedConditions();
  awaited.erase(std::remove_if(awaited.begin(), awaited.end(), [this](const TAwaitedCondition& a) { return a.Id == FId; }),
                awaited.end());
}

// Takes the lock itself, and the mutex is not recursive: calling this with the lock held would
// hang.
std::string AwaitedNow() {
  std::lock_guard<std::mutex> lock(AwaitedConditionsLock());
  if (AwaitedConditions().empty()) return "  awaited: nothing\n";
  std::string text;
  // Read under the lock, as each Since is, so no entry is later than now. The unsigned difference
  // stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 is 512 ms, shown as 0.5 s.
  const DWORD now = GetTickCount();
  for (const TAwaitedCondition& a : AwaitedConditions()) {
    char since[32];
    std::snprintf(since, sizeof(since), "%.1f", double(now - a.Since) / 1000);
    text += "  awaited for " + std::string(since) + " s: " + a.What + "\n";
  }
  return text;
}
