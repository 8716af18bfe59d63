// This file implements TfrmPreparationEtat, the report-preparation window.
#include "Object.h"
#include "pfrmPreparationEtat.h"

VELBOR_IMPLEMENT_CLASS(TfrmPreparationEtat)
VELBOR_FIELDS(TfrmPreparationEtat, VELBOR_FIELD(Label1), VELBOR_FIELD(Label2))

namespace {

struct TfrmPreparationEtatClassRegistration {
  TfrmPreparationEtatClassRegistration() { RegisterClass(TLabel::StaticClass()); }
} frmPreparationEtatClassRegistration;

}  // namespace

// The window shows without taking the activation: the window the operator works in keeps it and
// its focus. Under Wine, handing the activation to a top-level window and back to the frame costs
// both sides their activation messages and repaints and the focus moved out of the record window
// and back. Shown, the window is still put at the top of the windows that stay on top; a click on
// it activates it as any window. The preparation is a run of work: what the operator types
// meanwhile does nothing, and the clicks wait for its end (pFrmMainEtats.cpp).
void TfrmPreparationEtat::WndProc(TMessage& Message) {
  if (Message.Msg == WM_WINDOWPOSCHANGING) {
    auto* Pos = reinterpret_cast<WINDOWPOS*>(Message.LParam);
    if (Pos->flags & SWP_SHOWWINDOW) Pos->flags |= SWP_NOACTIVATE;
  }
  TForm::WndProc(Message);
}
