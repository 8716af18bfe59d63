// This file implements the rule of the lists that drop down over the screen (see DropDownLists.h):
// the list open, the row of its control's record it was set aside on, the thread mouse hook that
// watches the presses while it is open, and the question's hold on it.
#include "DropDownLists.h"

#include <optional>

#include "Controls.h"
#include "DataSet.h"
#include "DataSource.h"
#include "Messages.h"
#include "ScopeGuard.h"

namespace {

// Posted by the hook to the open list's control: a press elsewhere, at the point of the screen
// LParam holds (WParam 1, or 2 for a double click's: a press the list's own window took, with the
// mouse captured, to be given again where it was aimed once the list is set aside).
UINT PressElsewhereMessage() {
  static const UINT Message = RegisterWindowMessageA("VelborDropDownPressElsewhere");
  return Message;
}
// Posted to the open list's control as the keyboard comes back to it, or a menu loop ends: the
// focus change over, the list set aside shows again.
UINT ShowAgainMessage() {
  static const UINT Message = RegisterWindowMessageA("VelborDropDownShowAgain");
  return Message;
}

LRESULT CALLBACK PressHook(int Code, WPARAM WParam, LPARAM LParam);

// The list open in the program, and how it stands. Its control is followed by a free notification
// (it is not ours).
class TOpenList : public TComponent {
 public:
  TOpenList() : TComponent(nullptr) {}
  ~TOpenList() override { Forget(); }

  TWinControl* Control = nullptr;
  IDropDownList* List = nullptr;
  // Hidden, writing nothing, until the keyboard is back.
  bool Aside = false;
  // The row of the control's record it was set aside on (none: no record open; an empty bookmark: a
  // row not yet written): the list was opened on that row's value, and another row closes it.
  std::optional<TBookmark> AsideRow;
  // Set aside by a press that left its control the keyboard: the control's next key, character,
  // wheel turn or press shows it again.
  bool KeyboardStayed = false;
  // Questions asked over it: they decide what becomes of it.
  int Questions = 0;
  // Being closed, its row chosen or not: the record the close writes or gives back (a new row the
  // grid posts as Tab leaves it, the field as it was entered) is no other row to close it on again.
  bool Closing = false;

  void Take(TWinControl* AControl, IDropDownList* AList) {
    Forget();
    Control = AControl;
    List = AList;
    Control->FreeNotification(this);
    if (Hook == nullptr) Hook = SetWindowsHookExA(WH_MOUSE, &PressHook, nullptr, GetCurrentThreadId());
  }
  void Forget() {
    if (Control != nullptr) Control->RemoveFreeNotification(this);
    Control = nullptr;
    List = nullptr;
    Aside = KeyboardStayed = Closing = false;
    AsideRow.reset();
    Questions = 0;
    if (Hook != nullptr) UnhookWindowsHookEx(Hook);
    Hook = nullptr;
  }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == Control) Forget();
  }

 private:
  HHOOK Hook = nullptr;
};

TOpenList& Open() {
  static TOpenList List;
  return List;
}

// Menu loops under way (the menu bar's, a window's menu): the keyboard is the menus'.
int MenuLoops = 0;
// The key the message being handled handles (0: none).
WORD KeyInHand = 0;

bool Held() { return Open().Questions > 0 || MenuLoops > 0; }

// The link a control of the library reads and writes its record through (CM_GETDATALINK), or null.
TDataLink* LinkOf(TWinControl* Control) { return reinterpret_cast<TDataLink*>(Control->Perform(CM_GETDATALINK)); }

// The row Control's record stands on, or none when it has no record open.
std::optional<TBookmark> RowOf(TWinControl* Control) {
  TDataLink* Link = LinkOf(Control);
  TDataSet* Set = Link != nullptr ? Link->DataSet() : nullptr;
  if (Set == nullptr || !Set->Active()) return std::nullopt;
  return Set->GetBookmark();
}

// Whether the keyboard is in the open list's control (or in a window of its own: a combo's edit).
bool KeyboardInControl() {
  TWinControl* Control = Open().Control;
  if (Control == nullptr || !Control->HandleAllocated()) return false;
  HWND Focus = GetFocus();
  return Focus != nullptr && (Focus == Control->Handle() || IsChild(Control->Handle(), Focus));
}

void SetAside(bool KeyboardStays) {
  TOpenList& L = Open();
  if (L.Control == nullptr) return;
  if (!L.Aside) {
    L.Aside = true;
    L.KeyboardStayed = KeyboardStays;
    L.AsideRow = RowOf(L.Control);
    L.List->HideDropDown();
  } else if (!KeyboardStays) {
    L.KeyboardStayed = false;
  }
}

void TryShowAgain() {
  TOpenList& L = Open();
  if (L.Control == nullptr || !L.Aside || Held() || !KeyboardInControl() || !IsWindowVisible(L.Control->Handle())) return;
  L.Aside = false;
  L.KeyboardStayed = false;
  L.AsideRow.reset();
  L.List->ShowDropDownAgain();
}

void Choose() {
  TOpenList& L = Open();
  if (L.Control == nullptr) return;
  L.Closing = true;
  TScopeGuard Done([&] { L.Closing = false; });
  L.List->ChooseFromDropDown();
}

void Discard() {
  TOpenList& L = Open();
  if (L.Control == nullptr) return;
  L.Closing = true;
  TScopeGuard Done([&] { L.Closing = false; });
  L.List->CloseDropDownUnchosen();
}

// A press taken from the list's own window, given again where it was aimed, at Point on the screen
// (DoubleClick: the second press of a double click). Posted, as the window under the point would
// have had it: a posted message is taken before the input still queued, so that the press is
// answered before the keys and clicks the operator made after it, as they were made. Given again
// as new input, it came after them: the keys typed with the click went to the list, which showed
// again over them, and the click came too late, or again to the list.
void PressAgain(POINT Point, bool DoubleClick) {
  HWND Target = WindowFromPoint(Point);
  if (Target == nullptr) return;
  const LRESULT Where = SendMessageA(Target, WM_NCHITTEST, 0, MAKELPARAM(Point.x, Point.y));
  if (Where == HTCLIENT) {
    POINT Client = Point;
    ScreenToClient(Target, &Client);
    WPARAM Keys = MK_LBUTTON;
    if (GetKeyState(VK_SHIFT) < 0) Keys |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) Keys |= MK_CONTROL;
    const bool Pairs = DoubleClick && (GetClassLongA(Target, GCL_STYLE) & CS_DBLCLKS) != 0;
    PostMessageA(Target, Pairs ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, Keys, MAKELPARAM(Client.x, Client.y));
  } else if (Where != HTNOWHERE && Where != HTERROR) {
    PostMessageA(Target, DoubleClick ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN, WPARAM(Where),
                 MAKELPARAM(Point.x, Point.y));
  }
}

// The keyboard leaves the open list's control for NewFocus.
void KeyboardLeaving(HWND NewFocus) {
  TOpenList& L = Open();
  // Within the control (a combo's own edit) the keyboard stays; a question or a menu that takes
  // it decides for itself.
  if (NewFocus != nullptr && L.Control->HandleAllocated() &&
      (NewFocus == L.Control->Handle() || IsChild(L.Control->Handle(), NewFocus)))
    return;
  if (Held()) return;
  bool Choosing = KeyInHand == VK_TAB || KeyInHand == VK_RETURN;
  if (Choosing && (!L.Aside || L.KeyboardStayed)) {
    Choose();
    return;
  }
  SetAside(false);
}

// What a message to its control does to a list set aside: a key (other than Shift, Ctrl or Alt
// alone), a character or the wheel shows it again and goes on to the control; a press in the
// control shows it again and ends there; anything else leaves it.
enum class TInput { Leaves, ShowsAgain, ShowsAgainAndEnds };
TInput InputOf(const TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
      // Shift, Ctrl and Alt alone type nothing: they wait for the key they go with.
      if (Message.WParam == VK_SHIFT || Message.WParam == VK_CONTROL || Message.WParam == VK_MENU) return TInput::Leaves;
      return TInput::ShowsAgain;
    case WM_CHAR:
    case WM_SYSCHAR:
    case CN_CHAR:
    case CN_SYSCHAR:
    case WM_MOUSEWHEEL:
      return TInput::ShowsAgain;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return TInput::ShowsAgainAndEnds;
    default:
      return TInput::Leaves;
  }
}

// A press outside both the open list and its control tells the control (posted: the hook decides
// nothing itself). A press the list's own window takes (it holds the mouse, as the native combo
// box's does) is taken from it, to be given again once the list is set aside: it would only close
// the list, lost for what it was aimed at.
LRESULT CALLBACK PressHook(int Code, WPARAM WParam, LPARAM LParam) {
  bool Press = WParam == WM_LBUTTONDOWN || WParam == WM_NCLBUTTONDOWN || WParam == WM_LBUTTONDBLCLK ||
               WParam == WM_NCLBUTTONDBLCLK;
  if (Code != HC_ACTION || !Press) return CallNextHookEx(nullptr, Code, WParam, LParam);
  try {
    TOpenList& L = Open();
    if (L.Control != nullptr && !L.Aside && L.Control->HandleAllocated()) {
      POINT Point = reinterpret_cast<MOUSEHOOKSTRUCT*>(LParam)->pt;
      RECT ControlRect{}, ListRect{};
      GetWindowRect(L.Control->Handle(), &ControlRect);
      HWND ListWindow = L.List->DropDownWindow();
      if (ListWindow != nullptr && IsWindowVisible(ListWindow)) GetWindowRect(ListWindow, &ListRect);
      if (!PtInRect(&ControlRect, Point) && !PtInRect(&ListRect, Point)) {
        bool Taken = ListWindow != nullptr && GetCapture() == ListWindow;
        bool Double = WParam == WM_LBUTTONDBLCLK || WParam == WM_NCLBUTTONDBLCLK;
        PostMessageA(L.Control->Handle(), PressElsewhereMessage(), Taken ? (Double ? 2 : 1) : 0,
                     MAKELPARAM(Point.x, Point.y));
        if (Taken) return 1;
      }
    }
  } catch (...) {
    // Nothing leaves a hook: the press goes on as if unwatched.
  }
  return CallNextHookEx(nullptr, Code, WParam, LParam);
}

}  // namespace

namespace DropDownLists {

void Opened(TWinControl* Control, IDropDownList* List) {
  TOpenList& L = Open();
  if (L.Control == Control && L.List == List) {
    L.Aside = L.KeyboardStayed = false;
    L.AsideRow.reset();
    return;
  }
  if (L.Control != nullptr) Discard();
  L.Take(Control, List);
}

void Closed(TWinControl* Control) {
  if (Open().Control == Control) Open().Forget();
}

bool IsOpen(const TWinControl* Control) { return Control != nullptr && Open().Control == Control; }

bool IsAside(const TWinControl* Control) { return IsOpen(Control) && Open().Aside; }

bool IsOpenIn(const TWinControl* Container) {
  TWinControl* Control = Open().Control;
  return Container != nullptr && Control != nullptr && (Control == Container || Container->ContainsControl(Control));
}

void ShowAgain(TWinControl* Control) {
  if (!IsAside(Control)) return;
  if (!KeyboardInControl() && Control->CanFocus()) Control->SetFocus();
  TryShowAgain();
}

void CloseUnchosen(TWinControl* Control) {
  if (IsOpen(Control)) Discard();
}

bool WritesNothing(const TWinControl* Control) { return IsAside(Control); }

void RecordShown(TWinControl* Control) {
  // Closed unchosen again by what its own close shows, the list would give the field back as it
  // was entered, which shows the record again, and so on without end.
  if (!IsAside(Control) || Open().Closing) return;
  std::optional<TBookmark> Row = RowOf(Control);
  if (!Row || Row != Open().AsideRow) Discard();
}

void ChoiceUndone(TWinControl* Control) {
  auto* Link = dynamic_cast<TFieldDataLink*>(LinkOf(Control));
  if (Link != nullptr && Link->Editing()) Link->Reset();
}

bool IsListWindow(HWND Window) {
  TOpenList& L = Open();
  return Window != nullptr && L.Control != nullptr && Window == L.List->DropDownWindow();
}

void ChooseWhereTyping() {
  TOpenList& L = Open();
  if (L.Control == nullptr || Held() || !KeyboardInControl() || (L.Aside && !L.KeyboardStayed)) return;
  Choose();
}

bool BeforeMessage(TWinControl* Control, TMessage& Message) {
  if (Message.Msg == WM_ENTERMENULOOP) {
    ++MenuLoops;
    SetAside(true);
    return false;
  }
  if (Message.Msg == WM_EXITMENULOOP) {
    if (MenuLoops > 0) --MenuLoops;
    if (MenuLoops == 0 && Open().Control != nullptr && Open().Control->HandleAllocated())
      PostMessageA(Open().Control->Handle(), ShowAgainMessage(), 0, 0);
    return false;
  }
  TOpenList& L = Open();
  if (Control != L.Control || Control == nullptr) return false;
  if (Message.Msg == PressElsewhereMessage()) {
    if (!L.Aside) SetAside(true);
    if (Message.WParam != 0)
      PressAgain(POINT{short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam))}, Message.WParam == 2);
    Message.Result = 0;
    return true;
  }
  if (Message.Msg == ShowAgainMessage()) {
    TryShowAgain();
    Message.Result = 0;
    return true;
  }
  switch (Message.Msg) {
    case WM_KILLFOCUS:
      KeyboardLeaving(reinterpret_cast<HWND>(Message.WParam));
      return false;
    case WM_SETFOCUS:
      // Posted: the focus change ends first (the form records its active control).
      if (L.Aside) PostMessageA(Control->Handle(), ShowAgainMessage(), 0, 0);
      return false;
    default:
      break;
  }
  if (!L.Aside || Held()) return false;
  TInput Input = InputOf(Message);
  if (Input == TInput::Leaves) return false;
  if (Input == TInput::ShowsAgainAndEnds) {
    // A press brings the keyboard back with it: the list shows again, and the press that would
    // toggle it (choosing the row a closed list holds) ends here.
    DropDownLists::ShowAgain(Control);
    return true;
  }
  TryShowAgain();
  return false;
}

TKeyInHand::TKeyInHand(const TMessage& Message) {
  WORD Key = 0;
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case CN_KEYDOWN: Key = WORD(Message.WParam); break;
    // With Alt held a key chooses nothing (Alt+Tab is the window manager's); the message says so
    // itself, where the keyboard's state read now may still hold an Alt released in another window.
    case WM_SYSKEYDOWN:
    case CN_SYSKEYDOWN: break;
    case WM_CHAR:
    case CN_CHAR:
      if (Message.WParam == '\t') Key = VK_TAB;
      else if (Message.WParam == '\r') Key = VK_RETURN;
      break;
    default: return;
  }
  FKey = true;
  FPrevious = KeyInHand;
  KeyInHand = Key;
}

TKeyInHand::~TKeyInHand() {
  if (FKey) KeyInHand = FPrevious;
}

void CancelMode(TWinControl* Control, TControl* Sender) {
  TOpenList& L = Open();
  if (Control != L.Control || Control == nullptr || Sender == Control) return;
  if (Sender != nullptr && L.List->IsPartOfDropDown(Sender)) return;
  if (!L.Aside) SetAside(true);
}

void ShowingChanged(TWinControl* Control) {
  TOpenList& L = Open();
  if (L.Control == nullptr || L.Aside || (Control != L.Control && !Control->ContainsControl(L.Control))) return;
  if (L.Control->HandleAllocated() && IsWindowVisible(L.Control->Handle())) return;
  SetAside(false);
}

}  // namespace DropDownLists

// --- TTypingSetAside ---------------------------------------------------------------------------

class TTypingSetAside::TWatch : public TComponent {
 public:
  explicit TWatch(TWinControl* Typed) : TComponent(nullptr), Control(Typed) {
    if (Control != nullptr) Control->FreeNotification(this);
  }
  ~TWatch() override {
    if (Control != nullptr) Control->RemoveFreeNotification(this);
  }
  // The control, or nullptr once it is freed.
  TWinControl* Control;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == Control) Control = nullptr;
  }
};

namespace {
// The control of the library that holds the keyboard (a window of its own, such as a combo box's
// edit, counts as its control's).
TWinControl* TypedIn() {
  for (HWND Window = GetFocus(); Window != nullptr; Window = GetParent(Window))
    if (TWinControl* Control = FindControl(Window)) return Control;
  return nullptr;
}
}  // namespace

TTypingSetAside::TTypingSetAside() {
  FWatch = std::make_unique<TWatch>(TypedIn());
  TOpenList& L = Open();
  if (L.Control != nullptr && FWatch->Control != nullptr &&
      (L.Control == FWatch->Control || L.Control->ContainsControl(FWatch->Control))) {
    FHolds = true;
    ++L.Questions;
    SetAside(false);
  }
}

TTypingSetAside::~TTypingSetAside() {
  if (FAnswered) return;
  try {
    GiveBack();
  } catch (...) {
    // Nothing of what was typed is lost: the control keeps it, with or without the keyboard.
  }
}

void TTypingSetAside::GiveBack() {
  FAnswered = true;
  if (FHolds && Open().Questions > 0) --Open().Questions;
  FHolds = false;
  TWinControl* Typed = FWatch->Control;
  if (Typed == nullptr) return;
  if (Typed->CanFocus()) Typed->SetFocus();
  TryShowAgain();
}

void TTypingSetAside::Drop() {
  FAnswered = true;
  bool Held = FHolds;
  if (FHolds && Open().Questions > 0) --Open().Questions;
  FHolds = false;
  if (Held) Discard();
}
