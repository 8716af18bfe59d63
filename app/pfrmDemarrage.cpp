// This file implements TfrmDemarrage, the start-up window.
#include "Object.h"
#include "pfrmDemarrage.h"

#include "pFrmMain.h"
#include "pUtilZH.h"

TfrmDemarrage* frmDemarrage = nullptr;

VELBOR_IMPLEMENT_CLASS(TfrmDemarrage)
VELBOR_HANDLERS(TfrmDemarrage, VELBOR_HANDLER(FormDestroy))
VELBOR_FIELDS(TfrmDemarrage, VELBOR_FIELD(Panel1), VELBOR_FIELD(OxGradient1), VELBOR_FIELD(Label1), VELBOR_FIELD(Label2))

namespace {

struct TfrmDemarrageClassRegistration {
  TfrmDemarrageClassRegistration() {
    for (TClass Class : {TPanel::StaticClass(), TLabel::StaticClass()}) RegisterClass(Class);
    RegisterOxGradient();
  }
} frmDemarrageClassRegistration;

}  // namespace

void TfrmDemarrage::FormDestroy(TObject*) {
  if (frmDemarrage == this) frmDemarrage = nullptr;
  // The record window opens once: here when the main window was never painted before.
  if (FormExiste(frmMainForm) && frmMainForm->Tag == 0) {
    frmMainForm->Tag = 1;
    frmMainForm->SetWindowState(wsMaximized);
    Application->ProcessMessages();
    frmMainForm->actGestionFiches->Execute();
  }
}

void TfrmDemarrage::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_WINDOWPOSCHANGING: WMWindowPosChanging(Message); break;
    default: TForm::Dispatch(Message); break;
  }
}

// The window shows without taking the activation. Shown active, it was a window that Wine hands to
// the window manager: its showing went through the manager, and its hiding, at the main window's
// first paint, waited until the manager had reported it shown. Left to itself, it shows and goes
// at once, above the managed windows. While a modal window or box runs
// it steps down among the others (Application's NormalizeTopMosts): it then becomes a managed
// window, so that the manager stacks what asks the operator above it, for a window with a system
// menu is always managed; without a caption the menu neither shows nor changes its looks.
void TfrmDemarrage::WMWindowPosChanging(TMessage& Message) {
  auto* Position = reinterpret_cast<WINDOWPOS*>(Message.LParam);
  if (Position->flags & SWP_SHOWWINDOW) Position->flags |= SWP_NOACTIVATE;
  if (!(Position->flags & SWP_NOZORDER) && Position->hwndInsertAfter == HWND_NOTOPMOST) {
    const LONG Style = GetWindowLongA(Handle(), GWL_STYLE);
    if (!(Style & WS_SYSMENU)) SetWindowLongA(Handle(), GWL_STYLE, Style | WS_SYSMENU);
  }
  TForm::Dispatch(Message);
}
