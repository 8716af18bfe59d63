// This file implements the question asked before the edits of the record being edited are left
// ("Les informations saisies seront perdues"): one way of asking it for every caller (the record
// window's keys, its "Annulation", its group "Gestion des fiches" and its close, the main window's
// close and commands), so that all of them leave the edit alike when it is answered.
#pragma once

// Asks MsgPerteSaisie (caption "Attention", Yes and No, the warning icon); true for "Oui". What
// the operator was typing when it is asked is set aside while it shows (TTypingSetAside): the list
// open there, hidden, chooses nothing, and the keyboard the question takes writes nothing.
// Answered "Non", everything is as it was before the question: the keyboard back in the control
// the operator typed in, its list open again with what was typed and the row highlighted.
// Answered "Oui", the list closes choosing nothing: the caller drops the edits.
bool PerteSaisieAcceptee();
