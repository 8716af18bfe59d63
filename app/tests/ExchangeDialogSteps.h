// The operator's steps through the exchange dialog and the boxes it shows, and what they meet,
// for the desktop tests.
#pragma once

#include "WinApi.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnsiString.h"
#include "DisplayInput.h"
#include "ExchangeFile.h"
#include "OxProgressBar.h"
#include "StrUtils.h"
#include "UiTestSupport.h"
#include "pUtilZH.h"
#include "pfrmEchangeKelvor.h"

inline const char* const kConfirmationInventaires =
    "Attention !\n\rVous allez importer des inventaires :\n\r1/Les inventaires déjà présents dans votre base seront "
    "modifiés.\n\r2/Les inventaires absents de votre base seront ajoutés.\n\rVoulez-vous continuer ?"_a;
inline const char* const kFinImportation = "Fin de l'importation";

// An inventory file of Nombre new wetlands 073ASTERS1000, 073ASTERS1001... (each the export of
// 073ASTERS0002 renamed), long enough for keys to be typed while it is imported or exported.
inline String FichierLong(const String& Source, int Nombre) {
  std::vector<String> Lignes = Exchange::SplitLines(Exchange::ReadFileBytes(Source));
  String Contenu;
  for (std::size_t i = 0; i < 4; ++i) Contenu += Lignes[i] + "\r\n";
  const std::vector<String> Corps(Lignes.begin() + 4, Lignes.end() - 1);
  for (int n = 0; n < Nombre; ++n)
    for (const String& Ligne : Corps)
      Contenu += StringReplace(Ligne, "073ASTERS0002", "073ASTERS" + IntToStr(1000 + n), rfReplaceAll) + "\r\n";
  return Contenu + "FIN|INVZH|" + IntToStr(4 + Nombre * int(Corps.size()) + 1) + "|";
}

// The exchange dialog as a failure tells it: whether it exists, shows, runs, and where its bar is.
inline std::string EtatDuDialogue() {
  TfrmEchangeKelvor* D = frmEchangeKelvor;
  if (!FormExiste(D)) return "  exchange dialog: none\n";
  std::string Etat = "  exchange dialog: ";
  Etat += D->Visible() ? "shown" : "hidden";
  if (D->FormState().Contains(fsModal)) Etat += ", modal";
  Etat += D->EnCours() ? ", a run under way" : ", no run";
  Etat += D->bbtnOk->Enabled() ? ", Ok enabled" : ", Ok disabled";
  Etat += ", its bar at " + std::to_string(D->OxSpecialProgress1->Position()) + " of " +
          std::to_string(D->OxSpecialProgress1->Maximum());
  return Etat + "\n";
}

// The exchange dialog shown and waiting for the operator: no run, no box, painted, the window
// manager's active window with the display's keyboard.
inline bool DialogueAuRepos() {
  TfrmEchangeKelvor* D = frmEchangeKelvor;
  return FormExiste(D) && D->Visible() && D->FormState().Contains(fsModal) && !D->EnCours() && D->bbtnOk->Enabled() &&
         ShownDialog() == nullptr && DisplayWindowOf(D->Handle()) != 0 &&
         ManagerActiveWindow() == DisplayWindowOf(D->Handle()) && DisplayFocusWindow() == DisplayWindowOf(D->Handle()) &&
         !GetUpdateRect(D->Handle(), nullptr, FALSE);
}

// A run of the dialog under way between two rows, its bar moved, no box shown, and the dialog back
// with the display's keyboard (a range dialog closed before the run gives it back when the window
// manager gets to it): keys typed now reach the run.
inline bool RunEnCours() {
  TfrmEchangeKelvor* D = frmEchangeKelvor;
  return FormExiste(D) && D->EnCours() && D->OxSpecialProgress1->Position() > 0 && ShownDialog() == nullptr &&
         DisplayFocusWindow() == DisplayWindowOf(D->Handle());
}

// The operator's steps in a modal window, acted from inside the loops that show it: each acts once
// its condition holds, looked at every 20 ms, the next waiting for it. A step fails when three times
// the waits' limit go by without its condition and without the program moving on (the exchange
// dialog's state, its run's bar among it, the same all along): a run is waited for at whatever pace
// the machine gives it, a run that stalls is not. The failure names the step and tells what the
// program was doing; the steps then end, and the exchange dialog is closed once it is idle, so that
// the case goes on to its checks. Once the last step has acted, the dialog is awaited closed in the
// same way (the last step closes it). While they last, the account of the program tells the step
// awaited and the exchange dialog's state.
class TEtapes {
 public:
  TEtapes() : FState(std::make_shared<TState>()), FEtat(&EtatDuDialogue) {}
  ~TEtapes() {
    FState->Stop = true;
    FState->Attente.reset();
  }
  void Puis(const char* Quoi, std::function<bool()> Pret, std::function<void()> Agir) {
    FState->Etapes.push_back({Quoi, std::move(Pret), std::move(Agir)});
  }
  void Lancer() {
    FState->Debut = GetTickCount();
    Attendre(*FState);
    Suivre(FState);
  }
  bool Finies() const { return FState->Suivante == FState->Etapes.size(); }

 private:
  struct TEtape {
    const char* Quoi;
    std::function<bool()> Pret;
    std::function<void()> Agir;
  };
  struct TState {
    bool Stop = false;
    // A step failed: the dialog is closed once idle.
    bool Abandonnees = false;
    std::size_t Suivante = 0;
    // Since when the step has waited with the program standing still, in that state.
    DWORD Debut = 0;
    std::string Progres;
    std::vector<TEtape> Etapes;
    // The step awaited, named for the account of the program.
    std::unique_ptr<TAwaiting> Attente;
  };
  static void Attendre(TState& State) {
    State.Attente.reset();
    State.Attente = std::make_unique<TAwaiting>(std::string("the step: ") + Quoi(State));
  }
  static const char* Quoi(const TState& State) {
    return State.Suivante < State.Etapes.size() ? State.Etapes[State.Suivante].Quoi
                                                : "the dialog closed by the last step";
  }
  static bool DialogueInactif() {
    return FormExiste(frmEchangeKelvor) && !frmEchangeKelvor->EnCours() && frmEchangeKelvor->bbtnOk->Enabled();
  }
  static void Suivre(std::shared_ptr<TState> State) {
    Later(
        [State] {
          if (State->Stop) return;
          if (State->Abandonnees) {
            if (!FormExiste(frmEchangeKelvor)) return;
            if (DialogueInactif()) return frmEchangeKelvor->Close();
          } else if (State->Suivante == State->Etapes.size() && !FormExiste(frmEchangeKelvor)) {
            State->Attente.reset();
            return;
          } else if (State->Suivante < State->Etapes.size() && State->Etapes[State->Suivante].Pret()) {
            const TEtape& Etape = State->Etapes[State->Suivante];
            ++State->Suivante;
            State->Debut = GetTickCount();
            State->Progres.clear();
            Attendre(*State);
            Etape.Agir();
          } else if (std::string Etat = EtatDuDialogue(); Etat != State->Progres) {
            State->Progres = Etat;
            State->Debut = GetTickCount();
          } else if (GetTickCount() - State->Debut > DWORD(3 * kWaitLimit)) {
            ADD_FAILURE() << "waited " << 3 * kWaitLimit << " ms for " << Quoi(*State)
                          << " with the program standing still\n" << ProgramState();
            State->Abandonnees = true;
            State->Attente.reset();
          }
          Suivre(State);
        },
        20);
  }
  std::shared_ptr<TState> FState;
  TStateReport FEtat;
};
