// This file implements the caption drag fed from another thread.
#include "CaptionDragFeeder.h"

#include <algorithm>

#include "TestDeadline.h"

namespace {
// Asks the test's thread to send one mouse event (WParam: its flags; LParam: its position).
const UINT kSendMouse = WM_APP + 0x3c1;
const char kRequestsClass[] = "CaptionDragRequests";
// The longest a drag may hold the test's thread before the program is stopped: beyond the
// feeder's own deadlines, met only by a loop that takes no message at all.
constexpr int kDragWatchSeconds = 90;
}  // namespace

void TCaptionDragFeeder::Send(TPoint At, DWORD Flags) {
  // Sent, not posted: a loop that peeks at some messages only (the mouse's, as the wait for the
  // pointer to leave the drag rectangle does) leaves a posted request in the queue for ever, and
  // with it the input the loop waits for.
  SendNotifyMessageA(Requests, kSendMouse, WPARAM(Flags), MAKELPARAM(At.X, At.Y));
}

bool TCaptionDragFeeder::FrameAtEnd() const {
  RECT r{};
  return GetWindowRect(Frame, &r) && r.left == FrameEnd.X && r.top == FrameEnd.Y;
}

bool TCaptionDragFeeder::InDragLoops() const {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  return GetGUIThreadInfo(Gui, &info) && ((info.flags & GUI_INMOVESIZE) || info.hwndCapture == Frame);
}

bool TCaptionDragFeeder::ResendUntil(TPoint At, DWORD Flags, const std::function<bool()>& Done) {
  const DWORD start = GetTickCount();
  DWORD sent = start;
  while (!Done()) {
    const DWORD now = GetTickCount();
    if (now - start >= DWORD(kWaitLimit)) return Done();
    if (now - sent >= 50) {
      Send(At, Flags);
      sent = now;
      continue;
    }
    WaitForSingleObject(Stepped, std::min<DWORD>(50 - (now - sent), DWORD(kWaitLimit) - (now - start)));
  }
  return true;
}

bool TCaptionDragFeeder::AwaitState(const std::function<bool()>& Done) const {
  const DWORD start = GetTickCount();
  while (!Done()) {
    const DWORD now = GetTickCount();
    if (now - start >= DWORD(kWaitLimit)) return Done();
    WaitForSingleObject(Stepped, std::min<DWORD>(50, DWORD(kWaitLimit) - (now - start)));
  }
  return true;
}

DWORD WINAPI TCaptionDragFeeder::Run(void* Param) {
  TCaptionDragFeeder& f = *static_cast<TCaptionDragFeeder*>(Param);
  if (f.Press) f.Send(f.Grab, MOUSEEVENTF_LEFTDOWN);
  f.Send(f.Out, 0);
  // A late report of the pointer's way to the grab, coming after the move out, takes its place in
  // the queue (a move replaces the move before it): until the loop runs, the pointer goes out
  // again every 50 ms (a move to where the pointer is already makes no message).
  f.Looped = f.ResendUntil(f.Out, 0, [&] {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return GetGUIThreadInfo(f.Gui, &info) && (info.flags & GUI_INMOVESIZE);
  });
  for (TPoint step : f.Steps) f.Send(step, 0);
  // The loop ends at the last pointer move it took, and a loaded display reports earlier
  // positions late, taking the pointer back; the pointer's own position cannot tell (the system
  // answers with the display's when its own has not changed for a while), the frame can, with
  // whole windows dragged. While the frame is away from the end the pointer goes there again
  // every 50 ms; once the frame is there, the button goes up. The release carries the end as its
  // position, so a late report taken meanwhile is undone by the release's own move.
  TPoint end = f.Steps.empty() ? f.Out : f.Steps.back();
  f.ResendUntil(end, 0, [&] { return f.FrameAtEnd(); });
  f.Send(end, MOUSEEVENTF_LEFTUP);
  // Every loop of the drag ends as it takes the release. Once the test's thread has sent it, a loop
  // still holding that thread after kWaitLimit never will: the release goes again until it lets go,
  // so that the test fails with what it saw instead of waiting for ever.
  if (f.AwaitState([&] { return f.Released.load(); })) {
    f.LoopsEnded = f.AwaitState([&] { return !f.InDragLoops(); });
    if (!f.LoopsEnded) f.ResendUntil(end, MOUSEEVENTF_LEFTUP, [&] { return !f.InDragLoops(); });
  }
  return 0;
}

namespace {

// While it lives, wakes the feeder at each step of the drag on the thread that made it (the test's,
// where the frame and the system's move loop are): a message the move loop takes (the loop runs,
// so the thread is in its move), and the frame told of its new place (it is there already). The
// loop takes no message of its own as it starts: one is posted as the frame is told the move
// begins, for the loop to take first. Its window, of the same thread, sends the events the feeder
// asks for, from the test's thread, as the display hears of input sent there (from the feeder's own
// thread the display's pointer stays behind, and reports of it take the pointer back for a while
// after).
class TDragSteps {
 public:
  explicit TDragSteps(TCaptionDragFeeder& Feeder) {
    Watched = &Feeder;
    Feeder.Stepped = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    static const ATOM requests = [] {
      WNDCLASSA c{};
      c.lpfnWndProc = &Requested;
      c.hInstance = GetModuleHandleA(nullptr);
      c.lpszClassName = kRequestsClass;
      return RegisterClassA(&c);
    }();
    if (requests != 0)
      Feeder.Requests = CreateWindowExA(0, kRequestsClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        GetModuleHandleA(nullptr), nullptr);
    Sent = SetWindowsHookExA(WH_CALLWNDPROC, &Sending, nullptr, GetCurrentThreadId());
    Filtered = SetWindowsHookExA(WH_MSGFILTER, &InModalLoop, nullptr, GetCurrentThreadId());
  }
  ~TDragSteps() {
    if (Filtered) UnhookWindowsHookEx(Filtered);
    if (Sent) UnhookWindowsHookEx(Sent);
    if (Watched->Requests) DestroyWindow(Watched->Requests);
    if (Watched->Stepped) CloseHandle(Watched->Stepped);
    Watched->Requests = nullptr;
    Watched->Stepped = nullptr;
    Watched = nullptr;
  }
  TDragSteps(const TDragSteps&) = delete;
  TDragSteps& operator=(const TDragSteps&) = delete;
  bool Ready() const { return Sent && Filtered && Watched->Stepped && Watched->Requests; }

 private:
  static LRESULT CALLBACK Sending(int Code, WPARAM WParam, LPARAM LParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(LParam);
    if (Code == HC_ACTION && Watched && sent->hwnd == Watched->Frame) {
      if (sent->message == WM_ENTERSIZEMOVE) PostMessageA(sent->hwnd, WM_NULL, 0, 0);
      if (sent->message == WM_WINDOWPOSCHANGED) SetEvent(Watched->Stepped);
    }
    return CallNextHookEx(nullptr, Code, WParam, LParam);
  }
  static LRESULT CALLBACK InModalLoop(int Code, WPARAM WParam, LPARAM LParam) {
    if (Code >= 0 && Watched) SetEvent(Watched->Stepped);
    return CallNextHookEx(nullptr, Code, WParam, LParam);
  }
  // An event the feeder asked for, sent once; a release is reported once sent.
  static LRESULT CALLBACK Requested(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    if (Message != kSendMouse) return DefWindowProcA(Window, Message, WParam, LParam);
    MouseEventAt(TPoint(short(LOWORD(LParam)), short(HIWORD(LParam))), DWORD(WParam));
    if (Watched && (WParam & MOUSEEVENTF_LEFTUP)) {
      Watched->Released = true;
      SetEvent(Watched->Stepped);
    }
    return 0;
  }
  static inline TCaptionDragFeeder* Watched = nullptr;
  HHOOK Sent = nullptr;
  HHOOK Filtered = nullptr;
};

// While it lives, the system drags whole windows, so that the frame shows where the move loop is.
class TFullWindowDrag {
 public:
  TFullWindowDrag() {
    SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &FSaved, 0);
    SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, 0);
  }
  ~TFullWindowDrag() { SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, FSaved, nullptr, 0); }
  TFullWindowDrag(const TFullWindowDrag&) = delete;
  TFullWindowDrag& operator=(const TFullWindowDrag&) = delete;

 private:
  BOOL FSaved = FALSE;
};

}  // namespace

testing::AssertionResult DragCaption(TCaptionDragFeeder& Feeder, const char* What, const std::function<bool()>& Done) {
  // A loop of the drag that takes no message at all would hold the thread past every wait here.
  TTestDeadline watch(kDragWatchSeconds);
  Feeder.Gui = GetCurrentThreadId();
  Feeder.Looped = false;
  Feeder.Released = false;
  Feeder.LoopsEnded = false;
  TFullWindowDrag wholeWindows;
  TDragSteps steps(Feeder);
  if (!steps.Ready()) return testing::AssertionFailure() << "no hook or request window for the drag";
  HANDLE thread = CreateThread(nullptr, 0, &TCaptionDragFeeder::Run, &Feeder, 0, nullptr);
  if (thread == nullptr) return testing::AssertionFailure() << "no feeding thread";
  testing::AssertionResult done = WaitFor(What, Done);
  // The feeder's last steps (the release, the loops let go) are requests this thread handles: it
  // takes its messages until the feeder ends, which its own deadlines bound (five of kWaitLimit).
  const bool ended = PumpUntil([&] { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }, 6 * kWaitLimit);
  if (!ended) {
    // The hooks and the feeder it reads go with this call.
    TerminateThread(thread, 1);
    WaitForSingleObject(thread, kWaitLimit);
  }
  CloseHandle(thread);
  if (!ended) return testing::AssertionFailure() << "the feeding thread did not end within " << 6 * kWaitLimit << " ms";
  if (!Feeder.Looped) return testing::AssertionFailure() << "the system's move loop never ran";
  if (!Feeder.Released)
    return testing::AssertionFailure() << "the release was never sent: the test's thread handled no request within "
                                       << kWaitLimit << " ms";
  if (!Feeder.LoopsEnded)
    return testing::AssertionFailure() << "the drag's loops still held the test's thread " << kWaitLimit
                                       << " ms after the release (released again)";
  if (!done) {
    RECT r{};
    GetWindowRect(Feeder.Frame, &r);
    done << "; the frame's corner at (" << r.left << ", " << r.top << "), its end (" << Feeder.FrameEnd.X << ", "
         << Feeder.FrameEnd.Y << ")";
  }
  return done;
}
