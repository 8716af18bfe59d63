// This file implements the handlers' pump (TApplication::ProcessPendingWork), the runs of work it
// serves with their cancel window (TWorkRun), and the modal runs' part in them (TModalRun): what a
// handler that lets the screen live does with the operator's keys and clicks, and the keys typed
// ahead of a box that a modal run drops.
#include "Forms.h"
#include "KeysTypedAhead.h"
#include "StdCtrls.h"

namespace {

// A key or a click, or what the controls post for one (a character, a key a grid passes on).
bool IsOperatorInput(UINT Message) {
  return (Message >= WM_KEYFIRST && Message <= WM_KEYLAST) || (Message >= WM_MOUSEFIRST && Message <= WM_MOUSELAST) ||
         (Message >= WM_NCMOUSEMOVE && Message <= WM_NCXBUTTONDBLCLK);
}

// Takes the next press, release or double click of a mouse button (in the client area or out of
// it) meant for Window or one of its children; the pointer's moves stay queued.
bool TakeClickOn(HWND Window, MSG& Msg) {
  if (Window == nullptr || !IsWindow(Window) || HIWORD(GetQueueStatus(QS_MOUSEBUTTON)) == 0) return false;
  return PeekMessageA(&Msg, Window, WM_LBUTTONDOWN, WM_MOUSELAST, PM_REMOVE) ||
         PeekMessageA(&Msg, Window, WM_NCLBUTTONDOWN, WM_NCXBUTTONDBLCLK, PM_REMOVE);
}

// Takes the next key out of the queue, aside (nothing but the taker acts on it): a press, a release,
// or a character posted for one. Asking for the keys also has the display's pending events read, so
// that those typed so far are all in the queue.
bool TakeKey(MSG& Msg) { return TakeKeyAside(Msg); }

}  // namespace

// --- The runs of work ---------------------------------------------------------------------------

TWorkRun::TWorkRun(TWinControl* CancelWindow, TButton* CancelButton)
    : FOuter(Application->FWorkRun), FModalLevel(Application->FModalLevel) {
  if (CancelWindow != nullptr && CancelWindow->HandleAllocated()) FCancelWindow = CancelWindow->Handle();
  if (CancelButton != nullptr && CancelButton->HandleAllocated()) FCancelButton = CancelButton->Handle();
  Application->FWorkRun = this;
}

TWorkRun::~TWorkRun() {
  // The keys typed since the pump last ran were meant for the run, where they do nothing: dropped
  // before anything reads the queue again, none reaches what the run leaves on the screen (a
  // window it opened at its end, the control focused afterwards). The clicks stay queued.
  DropKeysTypedAhead();
  Application->FWorkRun = FOuter;
}

TButton* TWorkRun::ButtonPressedBy(const MSG& Key) const {
  if (Key.message != WM_KEYDOWN && Key.message != WM_SYSKEYDOWN) return nullptr;
  // A key held down presses the button once.
  if ((HIWORD(Key.lParam) & KF_REPEAT) != 0) return nullptr;
  // Looked up by its window at each key: a button freed meanwhile is pressed by none.
  auto* Button = dynamic_cast<TButton*>(FindControl(FCancelButton));
  if (Button == nullptr || !Button->CanFocus() || !IsWindowEnabled(FCancelWindow)) return nullptr;
  // Typed in the cancel window, where its button's keys mean it: the window or one of its controls
  // has the keyboard.
  if (Key.hwnd == nullptr || GetAncestor(Key.hwnd, GA_ROOT) != FCancelWindow) return nullptr;
  const WORD Code = WORD(Key.wParam);
  // (With no window of the program focused, every key comes as a system key: Alt is told apart by
  // its own flag.)
  const bool Alt = (HIWORD(Key.lParam) & KF_ALTDOWN) != 0;
  const bool Control = GetKeyState(VK_CONTROL) < 0;
  const bool Shift = GetKeyState(VK_SHIFT) < 0;
  if (Alt) {
    // Alt and the letter its caption underlines ("&Quitter": Alt+Q).
    if (Control) return nullptr;
    const UINT Character = MapVirtualKeyA(Code, MAPVK_VK_TO_CHAR) & 0xFFFF;
    return Character != 0 && IsAccel(WORD(Character), Button->Caption()) ? Button : nullptr;
  }
  if (Control || Shift) return nullptr;
  if (Code == VK_ESCAPE) return Button;
  // Space and Return press the button that has the keyboard.
  if ((Code == VK_SPACE || Code == VK_RETURN) && Key.hwnd == FCancelButton) return Button;
  return nullptr;
}

const TWorkRun* TApplication::ActiveWorkRun() const {
  // Inside a modal run that began during the work (a question it asks, a window it opens), the
  // input is that run's.
  return FWorkRun != nullptr && FWorkRun->FModalLevel == FModalLevel ? FWorkRun : nullptr;
}

// --- The pump -----------------------------------------------------------------------------------

void TApplication::DispatchPendingWork(MSG& Msg) {
  bool handled = false;
  if (OnMessage) OnMessage(Msg, handled);
  if (!handled) DispatchMessageA(&Msg);
}

void TApplication::ProcessPendingWork() {
  // A modal run ending: its caller's loop handles them once the run has returned.
  if (FModalRunEnding) return;
  const TWorkRun* Run = ActiveWorkRun();
  const HWND CancelWindow = Run != nullptr ? Run->FCancelWindow : nullptr;
  constexpr UINT posted = PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE;
  for (MSG msg;;) {
    // The posted messages first, in their order, up to the first key or click posted (a character
    // TranslateMessage posted, a key a grid passes on): what follows it waits with it. Looking at
    // the posted messages alone delivers the sent ones; the input queue is never read.
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | posted) && !IsOperatorInput(msg.message) &&
        PeekMessageA(&msg, nullptr, msg.message, msg.message, PM_REMOVE | posted)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(int(msg.wParam));
        return;
      }
      DispatchPendingWork(msg);
      continue;
    }
    // During a run each key is taken as it comes: one that presses the cancel button runs as its
    // click does, the others do nothing.
    if (Run != nullptr && TakeKey(msg)) {
      if (TButton* Button = Run->ButtonPressedBy(msg)) Button->Click();
      continue;
    }
    if (TakeClickOn(CancelWindow, msg)) {
      DispatchPendingWork(msg);
      continue;
    }
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT)) return;
    DispatchMessageA(&msg);
  }
}

// --- Modal runs ---------------------------------------------------------------------------------

void DropKeysTypedAhead() {
  MSG msg;
  while (TakeKey(msg)) {
  }
}

TModalRun::TModalRun() : FOuterEnding(Application->FModalRunEnding) {
  // A box or a window that a run of work opens (its stop question, a refusal, its end) reads only
  // the keys typed once it shows: those typed before were meant for the run, where they did
  // nothing (a Return typed during an export answered "Oui" to the stop question before it was
  // read).
  if (Application->ActiveWorkRun() != nullptr) DropKeysTypedAhead();
  ++Application->FModalLevel;
  Application->FModalRunEnding = false;
}

TModalRun::~TModalRun() {
  --Application->FModalLevel;
  Application->FModalRunEnding = FOuterEnding;
}

void TModalRun::Ending() { Application->FModalRunEnding = true; }
