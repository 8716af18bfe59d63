// This file implements the setting aside of where the operator types while a question is asked.
#include "DropDownLists.h"

#include "Controls.h"
#include "Messages.h"

TListAsideInput ListAsideInput(const TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
      // Shift, Ctrl and Alt alone type nothing: they wait for the key they go with.
      if (Message.WParam == VK_SHIFT || Message.WParam == VK_CONTROL || Message.WParam == VK_MENU)
        return TListAsideInput::Leaves;
      return TListAsideInput::ResumesList;
    case WM_CHAR:
    case WM_SYSCHAR:
    case CN_CHAR:
    case CN_SYSCHAR:
    case WM_MOUSEWHEEL:
      return TListAsideInput::ResumesList;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return TListAsideInput::ResumesListAndEnds;
    default:
      return TListAsideInput::Leaves;
  }
}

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

TTypingSetAside::TTypingSetAside() {
  HWND Typed = GetFocus();
  FWatch = std::make_unique<TWatch>(Typed != nullptr ? FindControl(Typed) : nullptr);
  if (auto* List = dynamic_cast<IDropDownList*>(FWatch->Control); List != nullptr && List->DropDownOpen())
    List->SetListAside();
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
  TWinControl* Typed = FWatch->Control;
  if (Typed == nullptr) return;
  if (Typed->CanFocus()) Typed->SetFocus();
  // A list it did not set aside (none was open) is left as it is: ResumeList does nothing then.
  if (auto* List = dynamic_cast<IDropDownList*>(Typed)) List->ResumeList();
}

void TTypingSetAside::Drop() {
  FAnswered = true;
  if (auto* List = dynamic_cast<IDropDownList*>(FWatch->Control)) List->DiscardList();
}
