// This file implements TfrmAttention, the non-modal notice that tells why a detail row was
// refused; closing it repairs the row.
#pragma once

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

class TfrmAttention : public TForm {
  VELBOR_DECLARE_CLASS(TfrmAttention, TForm)
 public:
  explicit TfrmAttention(TComponent* AOwner) : TForm(AOwner) {}

  TImage* Image1 = nullptr;
  TLabel* Label1 = nullptr;
  TButton* Button1 = nullptr;

  void FormClose(TObject* Sender, TCloseAction& Action);
  void Button1Click(TObject* Sender);

  // Shows the notice with Text once the handlers running now have ended: the check that refuses a
  // row runs inside a control's write of the field, and showing the notice there would take the
  // focus from that control while it writes. Asked again before it shows, it shows once, with the
  // last text.
  void Annoncer(const String& Text);
  // Hides the notice, and drops one asked for and not shown yet.
  void Retirer();
  // Whether the notice is shown, or asked for and about to show.
  bool Annoncee() const { return Visible() || FAnnonceEnAttente; }

 protected:
  void DoShow() override;
  void Dispatch(TMessage& Message) override;

 private:
  void WMAnnonce(TMessage& Message);
  void WMReparation(TMessage& Message);
  bool FAnnonceEnAttente = false;
};

extern TfrmAttention* frmAttention;
