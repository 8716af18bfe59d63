// This file implements TfrmAttention, the non-modal notice of a refused detail row.
#include "Object.h"
#include "pfrmAttention.h"

#include "pdmVelbor.h"
#include "pUtilZH.h"

TfrmAttention* frmAttention = nullptr;

VELBOR_IMPLEMENT_CLASS(TfrmAttention)
VELBOR_HANDLERS(TfrmAttention, VELBOR_HANDLER(FormClose), VELBOR_HANDLER(Button1Click))
VELBOR_FIELDS(TfrmAttention, VELBOR_FIELD(Image1), VELBOR_FIELD(Label1), VELBOR_FIELD(Button1))

namespace {

// The description creates its controls by class name.
struct TfrmAttentionClassRegistration {
  TfrmAttentionClassRegistration() {
    for (TClass Class : {TImage::StaticClass(), TLabel::StaticClass(), TButton::StaticClass()}) RegisterClass(Class);
  }
} frmAttentionClassRegistration;

// Posted by Annoncer: the notice shows when the message loop comes back to it.
constexpr UINT WM_ANNONCE = WM_APP + 0x41;
// Posted as the notice closes: the row is repaired once the notice is hidden and the record
// window active again, so that the code's list it drops down opens under the combo's focus.
constexpr UINT WM_REPARATION = WM_APP + 0x42;

}  // namespace

void TfrmAttention::Annoncer(const String& Text) {
  Label1->SetCaption(Text);
  if (FAnnonceEnAttente) return;
  FAnnonceEnAttente = true;
  PostMessageA(Handle(), WM_ANNONCE, 0, 0);
}

void TfrmAttention::Retirer() {
  FAnnonceEnAttente = false;
  Hide();
}

void TfrmAttention::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ANNONCE: WMAnnonce(Message); break;
    case WM_REPARATION: WMReparation(Message); break;
    default: TForm::Dispatch(Message); break;
  }
}

void TfrmAttention::WMAnnonce(TMessage&) {
  if (!FAnnonceEnAttente) return;
  FAnnonceEnAttente = false;
  Show();
}

void TfrmAttention::DoShow() {
  // The warning sign is read as the notice first shows: made at start, the notice mostly never
  // shows, and reading and copying the system's icon was most of the cost of making it.
  if (Image1 != nullptr && Image1->Picture()->Graphic() == nullptr) {
    // The system's warning sign; the icon is copied because the picture frees what it holds.
    TIcon Icon;
    Icon.SetHandle(CopyIcon(LoadIconA(nullptr, MAKEINTRESOURCEA(32515))));  // IDI_WARNING
    Image1->Picture()->SetIcon(&Icon);
  }
  TForm::DoShow();
}

void TfrmAttention::FormClose(TObject*, TCloseAction&) {
  // Closing only hides the notice (it lives for the whole run); the refused row is repaired once
  // it is hidden.
  PostMessageA(Handle(), WM_REPARATION, 0, 0);
}

void TfrmAttention::WMReparation(TMessage&) {
  if (dmVelbor != nullptr) dmVelbor->ReparerLigneRefusee();
}

void TfrmAttention::Button1Click(TObject*) { Close(); }
