// This file implements the ways the tests of the record window on an operator's desktop ask the
// question "Les informations saisies seront perdues": the record window's keys and clicks, and the
// main window's commands that leave the record, each made as the operator makes it.
#pragma once

#include "WinApi.h"

#include "DisplayInput.h"
#include "ListsAndMenus.h"
#include "StrUtils.h"
#include "UiTestSupport.h"
#include "pFrmZoneHumide.h"

// How the operator asks the question: a key, or clicks.
struct TDemande {
  const char* Nom;
  const char* Touche;                      // the key that asks, or null
  void (*Cliquer)(TfrmZoneHumide* Fiche);  // else the clicks that ask
};

inline void Demander(const TDemande& Demande, TfrmZoneHumide* Fiche) {
  if (Demande.Touche != nullptr) DisplayKeys(Demande.Touche);
  else Demande.Cliquer(Fiche);
}

const TDemande kF9{"F9", "F9", nullptr};
const TDemande kF3{"F3", "F3", nullptr};
const TDemande kF4{"F4", "F4", nullptr};
const TDemande kF5{"F5", "F5", nullptr};
const TDemande kF12{"F12", "F12", nullptr};
const TDemande kCtrlF4{"CtrlF4", "ctrl+F4", nullptr};
const TDemande kAltF4{"AltF4", "alt+F4", nullptr};
const TDemande kAnnulation{"Annulation", nullptr, [](TfrmZoneHumide* Fiche) { DisplayClick(CentreOf(Fiche->bbtnAnnulation)); }};
const TDemande kBoutonFermer{"CloseBox", nullptr, [](TfrmZoneHumide*) { DisplayClick(CroixDuMenu()); }};
const TDemande kGestion{"GestionDesFiches", nullptr, [](TfrmZoneHumide* Fiche) {
                          DisplayClick(OnScreen(Fiche->lopGenerale, Fiche->lopGenerale->Width() / 2, 9));
                        }};
// The main window's commands that leave the record: its close, the program's end, a record sheet.
const TDemande kMenuFermer{"FileMenuClose", nullptr, [](TfrmZoneHumide*) { CliquerMenu("Fichier", "Fermer"); }};
const TDemande kMenuQuitter{"FileMenuQuit", nullptr, [](TfrmZoneHumide*) { CliquerMenu("Fichier", "Quitter"); }};
const TDemande kMenuEtat{"RecordSheetMenu", nullptr,
                         [](TfrmZoneHumide*) { CliquerMenu("Etats", "Fiche signalétique"_a); }};

