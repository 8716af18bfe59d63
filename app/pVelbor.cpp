// This file implements the program's start-up.
#include "pVelbor.h"

#include "Forms.h"
#include "ScopeGuard.h"
#include "pFrmMain.h"
#include "pdmVelbor.h"
#include "pfrmAproposde.h"
#include "pfrmAttention.h"
#include "pfrmDemarrage.h"
#include "pfrmPreparationEtat.h"

void DemarrerVelbor() {
  // The program's title, as its project gives it: the caption of the application's boxes (an
  // error report) and of its button on the task bar.
  Application->SetTitle("Inventaire des zones humides");
  // Made with new, not CreateForm: the main window, created below, must be the main form.
  frmDemarrage = new TfrmDemarrage(Application);
  frmDemarrage->AfterConstruction();
  frmDemarrage->Show();
  frmDemarrage->Update();

  Application->CreateForm(dmVelbor);
  // The main window shows maximized; it knows so before it makes its bars.
  TfrmMainForm::EtatDeDepart = wsMaximized;
  {
    TScopeGuard Fait([] { TfrmMainForm::EtatDeDepart.reset(); });
    Application->CreateForm(frmMainForm);
  }
  Application->CreateForm(frmAttention);
  TfrmPreparationEtat* Preparation = nullptr;
  Application->CreateForm(Preparation);
  frmPreparationEtat = Preparation;
  Application->CreateForm(frmAproposde);

  // The first paint opens the record window (TfrmMainForm::FormPaint).
  frmMainForm->SetVisible(true);
  Application->ProcessMessages();

  // Freeing clears frmDemarrage (its FormDestroy).
  if (frmDemarrage != nullptr) {
    frmDemarrage->Hide();
    frmDemarrage->Free();
  }
  Application->ProcessMessages();
}
