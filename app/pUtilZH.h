// This file implements the state every window of the program shares: the database folder, the
// administrator flag, the operator read from the settings file, and the live-window test.
#pragma once

#include <vector>

#include "AnsiString.h"
#include "ReentryGuard.h"
#include "WinApi.h"

class TObject;

// The folder of the database file, report templates and connection pictures: the program's
// folder followed by "\base\". Set when the data module is created.
extern String CheminBase;
// Every dictionary editable and every dictionary exportable.
extern bool ModeAdministrateur;
// The operator and the organisation written into history rows.
extern String NomUtilisateur;
extern String Organisme;
// The entry of the administrator password dialog.
extern String MotDePasseSaisi;

// The settings file and its folder (fixed paths of the workstation).
inline constexpr const char* kFichierParametres = "c:\\velbor\\velbor.ini";
inline constexpr const char* kDossierParametres = "c:\\velbor";
inline constexpr const char* kSectionParametres = "parametres";

// Reads "nom" and "organisme" of the settings file into NomUtilisateur and Organisme when the
// section exists; a missing file, section or key is not an error (the names stay or read empty).
void LireParametres();

// True when Form is one of the live forms of the screen. A global window pointer keeps its value
// after its window freed itself, so every create-or-reuse asks this first.
bool FormExiste(TObject* Form);

// True when one of the command-line arguments asks for administrator mode: "\a", in any case.
bool ArgumentsAdministrateur(const std::vector<String>& Arguments);

// A name quoted in a message: trimmed of its blanks, between guillemets that non-breaking spaces
// hold to it, so that a message box never parts them as it breaks its lines (a list named by its
// box's caption, " Espèces végétales ( directive Habitat )  ").
String EntreGuillemets(const String& Nom);

// The question asked before the edits of the current record are dropped (caption "Attention",
// Yes/No).
extern const char* const MsgPerteSaisie;

// Held while the data module closes and reopens its datasets: the handlers the closing and the
// opening run (the record's state change, the grids' column entries) then let no message run, for
// a message run there would start work (a queued click, a key) on datasets half closed.
extern TReentryFlag DonneesEnReouverture;
// Lets the screen live in the middle of a handler's work (a field's check, a page's entry, an
// import): the paints, the sent messages and the program's own posted work run, but the operator's
// keys and clicks wait for the message loop, so that each is handled after the one being handled
// has ended, by the control that has the focus then, as if typed slowly
// (TApplication::ProcessPendingWork); during a run of work (TWorkRun: an import, an export), the
// clicks on its window and the keys that press its cancel button run, to stop the work, and the
// other keys do nothing. Nothing runs while the data module reopens its datasets.
void TraiterMessagesEnAttente();
