// This file implements the question asked before the edits of the record being edited are left
// ("Les informations saisies seront perdues"): one way of asking it for every caller (the record
// window's keys, its "Annulation", its group "Gestion des fiches" and its close, the main window's
// close), so that all of them leave the edit alike when it is answered.
#pragma once

#include "WinApi.h"

// Asks MsgPerteSaisie (caption "Attention", Yes and No, the warning icon); true for "Oui". While
// it is asked, a code list open where the operator types is set aside, choosing nothing. Answered
// "Non", everything is as it was before the question: the keyboard back in the control the
// operator typed in, the list open again with what was typed. Answered "Oui", the list closes
// choosing nothing: the caller drops the edits.
bool PerteSaisieAcceptee();

// Whether a press of the mouse asks that question: while a record is edited, a press on
// "Annulation", on the side bar's group "Gestion des fiches", or on a close box of the record window
// (the one the main menu shows while it is maximised) or of the main window. The record window sets
// it as the presses that leave an open code list to the question (qvSetListKeepingPress): the
// press that closed the list took its row, before the question had been asked.
bool PressionDemandePerteSaisie(UINT Message, const MOUSEHOOKSTRUCT& Press);
