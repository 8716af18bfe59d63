// This file implements the question asked before the edits of the record being edited are left.
#include "pQuestionPerteSaisie.h"

#include "Dialogs.h"
#include "Forms.h"
#include "kwBarControl.h"
#include "pUtilZH.h"
#include "pdmVelbor.h"
#include "qvdblook.h"

bool PerteSaisieAcceptee() {
  // Where the operator types: the focused window (the editor of a grid's cell included), and the
  // code list open there. The box takes the keyboard: the list left open would take its row as
  // the focus leaves, or close over a hidden cell, and write a code nobody chose.
  HWND Saisie = GetFocus();
  auto* Combo = dynamic_cast<TqvDBCustomLookupCombo*>(FindControl(Saisie));
  if (Combo != nullptr) Combo->SetListAside();
  bool Oui = MessageBox(MsgPerteSaisie, "Attention", MB_YESNO | MB_ICONWARNING) == IDYES;
  // The control may have gone meanwhile (a window freed by a message run in the box's loop).
  TWinControl* Control = IsWindow(Saisie) ? FindControl(Saisie) : nullptr;
  if (Combo != nullptr && Control != Combo) Combo = nullptr;
  if (Oui) {
    if (Combo != nullptr) Combo->DiscardList();
    return true;
  }
  if (Control != nullptr && Control->CanFocus()) Control->SetFocus();
  if (Combo != nullptr) Combo->ResumeList();
  return false;
}

bool PressionDemandePerteSaisie(UINT Message, const MOUSEHOOKSTRUCT& Press) {
  if (!FormExiste(frmZoneHumide) || !frmZoneHumide->HandleAllocated()) return false;
  auto* Validation = dynamic_cast<TControl*>(frmZoneHumide->FindComponent("bbtnValidation"));
  if (Validation == nullptr || !Validation->Visible()) return false;
  TCustomForm* Principale = Application->MainForm();
  if (Message == WM_NCLBUTTONDOWN)
    return Press.wHitTestCode == HTCLOSE &&
           (Press.hwnd == frmZoneHumide->Handle() || (Principale != nullptr && Press.hwnd == Principale->Handle()));
  TWinControl* Control = FindControl(Press.hwnd);
  if (Control == nullptr) return false;
  if (Control == frmZoneHumide->FindComponent("bbtnAnnulation")) return true;
  POINT Point = Press.pt;
  ScreenToClient(Press.hwnd, &Point);
  // "Gestion des fiches" shows as its title band while a record page is edited (another group is
  // open): its window, or its place on the side bar while it has none.
  if (auto* Gestion = dynamic_cast<TControl*>(frmZoneHumide->FindComponent("lopGenerale"))) {
    if (Control == Gestion) return true;
    if (Control == Gestion->Parent() && Gestion->BoundsRect().Contains(TPoint(Point.x, Point.y))) return true;
  }
  // The close button the main menu shows for the maximised record window.
  if (auto* Barre = dynamic_cast<TkwBarControl*>(Control)) {
    return Principale != nullptr && Principale->ActiveMDIChild() == frmZoneHumide && Barre->IsMDIButtonsShown() &&
           Barre->GetCaptionButtonRect(2).Contains(TPoint(Point.x, Point.y));
  }
  return false;
}
