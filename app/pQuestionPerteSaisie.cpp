// This file implements the question asked before the edits of the record being edited are left.
#include "pQuestionPerteSaisie.h"

#include "Dialogs.h"
#include "DropDownLists.h"
#include "pUtilZH.h"

bool PerteSaisieAcceptee() {
  // The box takes the keyboard: a list left open would take its row as the focus leaves, or close
  // over a hidden cell, and write a code nobody chose.
  TTypingSetAside Saisie;
  bool Oui = MessageBox(MsgPerteSaisie, "Attention", MB_YESNO | MB_ICONWARNING) == IDYES;
  if (Oui) Saisie.Drop();
  else Saisie.GiveBack();
  return Oui;
}
