// This file implements the caption drag fed from another thread.
#include "CaptionDragFeeder.h"

#include <algorithm>

namespace {
// Asks the test's thread to send one mouse event: posted to the thread, taken by the hook on its
// messages (whichever loop takes it, the system's move loop among them).
const UINT kSendMouse = WM_APP + 0x3c1;
}  // namespace

void TCaptionDragFeeder::Send(TPoint At, DWORD Flags) {
  PostThreadMessageA(Gui, kSendMouse, WPARAM(Flags), MAKELPARAM(At.X, At.Y));
}

bool TCaptionDragFeeder::FrameAtEnd() const {
  RECT r{};
  return GetWindowRect(Frame, &r) && r.left == FrameEnd.X && r.top == FrameEnd.Y;
}

bool TCaptionDragFeeder::ResendUntil(TPoint At, const std::function<bool()>& Done) {
  const DWORD start = GetTickCount();
  DWORD sent = start;
  while (!Done()) {
    const DWORD now = GetTickCount();
    if (now - start >= DWORD(kWaitLimit)) return Done();
    if (now - sent >= 50) {
      Send(At, 0);
      sent = now;
      continue;
    }
    WaitForSingleObject(Stepped, std::min<DWORD>(50 - (now - sent), DWORD(kWaitLimit) - (now - start)));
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
  f.Looped = f.ResendUntil(f.Out, [&] {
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
  f.ResendUntil(end, [&] { return f.FrameAtEnd(); });
  f.Send(end, MOUSEEVENTF_LEFTUP);
  return 0;
}

namespace {

// While it lives, wakes the feeder at each step of the drag on the thread that made it (the test's,
// where the frame and the system's move loop are): a message the move loop takes (the loop runs,
// so the thread is in its move), and the frame told of its new place (it is there already). The
// loop takes no message of its own as it starts: one is posted as the frame is told the move
// begins, for the loop to take first. It also sends the events the feeder asks for, from the
// test's thread, as the display hears of input sent there (from the feeder's own thread the
// display's pointer stays behind, and reports of it take the pointer back for a while after).
class TDragSteps {
 public:
  explicit TDragSteps(TCaptionDragFeeder& Feeder) {
    Watched = &Feeder;
    Feeder.Stepped = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    Sent = SetWindowsHookExA(WH_CALLWNDPROC, &Sending, nullptr, GetCurrentThreadId());
    Filtered = SetWindowsHookExA(WH_MSGFILTER, &InModalLoop, nullptr, GetCurrentThreadId());
    Taken = SetWindowsHookExA(WH_GETMESSAGE, &Taking, nullptr, GetCurrentThreadId());
  }
  ~TDragSteps() {
    if (Taken) UnhookWindowsHookEx(Taken);
    if (Filtered) UnhookWindowsHookEx(Filtered);
    if (Sent) UnhookWindowsHookEx(Sent);
    if (Watched->Stepped) CloseHandle(Watched->Stepped);
    Watched->Stepped = nullptr;
    Watched = nullptr;
  }
  TDragSteps(const TDragSteps&) = delete;
  TDragSteps& operator=(const TDragSteps&) = delete;
  bool Ready() const { return Sent && Filtered && Taken && Watched->Stepped; }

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
    if (Code >= 0 && Watched) {
      SendAsked(reinterpret_cast<MSG*>(LParam));
      SetEvent(Watched->Stepped);
    }
    return CallNextHookEx(nullptr, Code, WParam, LParam);
  }
  static LRESULT CALLBACK Taking(int Code, WPARAM WParam, LPARAM LParam) {
    if (Code == HC_ACTION && WParam == PM_REMOVE) SendAsked(reinterpret_cast<MSG*>(LParam));
    return CallNextHookEx(nullptr, Code, WParam, LParam);
  }
  // An event the feeder asked for is sent once, and its message handled as nothing.
  static void SendAsked(MSG* Message) {
    if (Message->hwnd != nullptr || Message->message != kSendMouse) return;
    MouseEventAt(TPoint(short(LOWORD(Message->lParam)), short(HIWORD(Message->lParam))), DWORD(Message->wParam));
    Message->message = WM_NULL;
  }
  static inline TCaptionDragFeeder* Watched = nullptr;
  HHOOK Sent = nullptr;
  HHOOK Filtered = nullptr;
  HHOOK Taken = nullptr;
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
  Feeder.Gui = GetCurrentThreadId();
  Feeder.Looped = false;
  TFullWindowDrag wholeWindows;
  TDragSteps steps(Feeder);
  if (!steps.Ready()) return testing::AssertionFailure() << "no hook on the drag's steps";
  HANDLE thread = CreateThread(nullptr, 0, &TCaptionDragFeeder::Run, &Feeder, 0, nullptr);
  if (thread == nullptr) return testing::AssertionFailure() << "no feeding thread";
  testing::AssertionResult done = WaitFor(What, Done);
  // The thread's own waits end within their deadlines; the hooks it waits on live until then.
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  if (!Feeder.Looped) return testing::AssertionFailure() << "the system's move loop never ran";
  if (!done) {
    RECT r{};
    GetWindowRect(Feeder.Frame, &r);
    done << "; the frame's corner at (" << r.left << ", " << r.top << "), its end (" << Feeder.FrameEnd.X << ", "
         << Feeder.FrameEnd.Y << ")";
  }
  return done;
}
