// This file implements the operator of the desktop tests who acts while the program works: on a
// thread of its own, once the state it watches holds (a window shown, a file begun), it types or
// clicks through the display server, whatever the program's thread is doing, as an operator
// watching the screen does; processors kept busy beside the program, as on a loaded machine; keys
// the display holds on their way to the program; and work done as a window is made, or as it starts
// to show.
#pragma once

#include <gtest/gtest.h>

#include "WinApi.h"

#include <atomic>
#include <bitset>
#include <functional>
#include <memory>
#include <vector>

#include "BusyLoops.h"
#include "DisplayServer.h"
#include "UiTestSupport.h"

class TOperateur {
 public:
  // Watches Pret on its thread, then runs Agir there once (keys or clicks through the display
  // server). Pret reads only what another thread may read: a window's state through the system,
  // a file, an atomic flag.
  TOperateur(std::function<bool()> Pret, std::function<void()> Agir)
      : FPret(std::move(Pret)), FAgir(std::move(Agir)), FEnvoye(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    FFil = CreateThread(nullptr, 0, &TOperateur::Suivre, this, 0, nullptr);
  }
  ~TOperateur() {
    FArret = true;
    WaitForSingleObject(FFil, INFINITE);
    CloseHandle(FFil);
    CloseHandle(FEnvoye);
  }
  TOperateur(const TOperateur&) = delete;
  TOperateur& operator=(const TOperateur&) = delete;

  // Whether the input was sent: the display server has handled it (xdotool ends once the server
  // has) and handed it to the program's connection, where the program reads it the next time it
  // looks at its queue.
  bool AEnvoye() const { return WaitForSingleObject(FEnvoye, 0) == WAIT_OBJECT_0; }
  // Waits until the input is sent, reading nothing of the program's queue meanwhile: the input is
  // read later, when the program next looks, and goes to the window that has the keyboard then,
  // as the operator's does while the program works.
  testing::AssertionResult AttendreEnvoi() const {
    if (WaitForSingleObject(FEnvoye, DWORD(3 * kWaitLimit)) == WAIT_OBJECT_0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "waited " << 3 * kWaitLimit << " ms for the operator's input";
  }

 private:
  static DWORD WINAPI Suivre(void* Parametre) {
    auto* Self = static_cast<TOperateur*>(Parametre);
    while (!Self->FArret) {
      if (Self->FPret()) {
        Self->FAgir();
        SetEvent(Self->FEnvoye);
        return 0;
      }
      Sleep(2);
    }
    return 0;
  }

  std::function<bool()> FPret;
  std::function<void()> FAgir;
  std::atomic<bool> FArret{false};
  HANDLE FEnvoye;
  HANDLE FFil = nullptr;
};

// Holds the program's thread, each time it lets its messages run while Tant holds, until the
// operator's input is sent: the work that lets its messages run (a save, a build) then reads the
// input before it goes on, however fast this machine does the work. Looked at from inside the
// program's loops, for as long as the object lives.
class TRetenue {
 public:
  TRetenue(const TOperateur& Operateur, std::function<bool()> Tant) : FState(std::make_shared<TState>()) {
    FState->Operateur = &Operateur;
    FState->Tant = std::move(Tant);
    Suivre(FState);
  }
  ~TRetenue() { FState->Arret = true; }
  TRetenue(const TRetenue&) = delete;
  TRetenue& operator=(const TRetenue&) = delete;
  // Whether the program's thread was held (the operator's input came while the work ran).
  bool Retenu() const { return FState->Retenu; }

 private:
  struct TState {
    bool Arret = false;
    bool Retenu = false;
    const TOperateur* Operateur = nullptr;
    std::function<bool()> Tant;
  };
  static void Suivre(std::shared_ptr<TState> State) {
    Later(
        [State] {
          if (State->Arret) return;
          if (State->Tant()) {
            State->Retenu = true;
            EXPECT_TRUE(State->Operateur->AttendreEnvoi());
            return;
          }
          Suivre(State);
        },
        5);
  }
  std::shared_ptr<TState> FState;
};

// Processors kept busy while the object lives, as the other programs of a loaded machine keep them.
using TBouclesOccupees = TBusyLoops;

// The keys typed through the display while the object lives reach the program only once it is
// released (Rendre, or its end), each with the moment it was typed: keys still on their way from
// the display while the program goes on, as on a loaded machine (DisplayServer::HoldKeyboard).
class TClavierRetenu {
 public:
  TClavierRetenu() : FRetenu(DisplayServer::HoldKeyboard()) {}
  ~TClavierRetenu() { Rendre(); }
  TClavierRetenu(const TClavierRetenu&) = delete;
  TClavierRetenu& operator=(const TClavierRetenu&) = delete;
  bool Retenu() const { return FRetenu; }
  void Rendre() {
    if (FRetenu) DisplayServer::ReleaseKeyboard();
    FRetenu = false;
  }

 private:
  bool FRetenu;
};

// The window manager held while the object lives, from Retenir until Relacher (or the object's end):
// a window the program shows meanwhile is drawn by the program but mapped by the window manager
// only once it is let go, as a busy window manager maps it late (DisplayServer::HoldWindowManager).
// Held and let go from any thread.
class TGestionnaireRetenu {
 public:
  TGestionnaireRetenu() = default;
  ~TGestionnaireRetenu() { Relacher(); }
  TGestionnaireRetenu(const TGestionnaireRetenu&) = delete;
  TGestionnaireRetenu& operator=(const TGestionnaireRetenu&) = delete;
  bool Retenir() {
    FRetenu = DisplayServer::HoldWindowManager();
    return FRetenu;
  }
  void Relacher() {
    if (FRetenu.exchange(false)) DisplayServer::ReleaseWindowManager();
  }

 private:
  std::atomic<bool> FRetenu{false};
};

// Runs Agir on the program's thread once, as the first window of the class Classe is made ("#32770"
// for a message box), before it shows, or (Affichage) as it starts to show, made and asked to show
// but neither visible nor drawn yet, for as long as the object lives.
class TALaCreation {
 public:
  enum TMoment { Creation, Affichage };
  TALaCreation(const char* Classe, std::function<void()> Agir, TMoment Moment = Creation)
      : FClasse(Classe), FAgir(std::move(Agir)) {
    Actuelle = this;
    FCrochet = Moment == Creation ? SetWindowsHookExA(WH_CBT, &Creee, nullptr, GetCurrentThreadId())
                                  : SetWindowsHookExA(WH_CALLWNDPROC, &Montree, nullptr, GetCurrentThreadId());
  }
  ~TALaCreation() {
    UnhookWindowsHookEx(FCrochet);
    Actuelle = nullptr;
  }
  TALaCreation(const TALaCreation&) = delete;
  TALaCreation& operator=(const TALaCreation&) = delete;
  bool Fait() const { return FFenetre != nullptr; }
  // The window it ran for (nullptr: none yet).
  HWND Fenetre() const { return FFenetre; }

 private:
  static void Voir(HWND Fenetre) {
    if (Actuelle == nullptr || Actuelle->FFenetre != nullptr) return;
    char Classe[64] = "";
    GetClassNameA(Fenetre, Classe, sizeof(Classe));
    if (lstrcmpA(Classe, Actuelle->FClasse) != 0) return;
    Actuelle->FFenetre = Fenetre;
    try {
      Actuelle->FAgir();
    } catch (...) {
      ADD_FAILURE() << "the work done as a " << Actuelle->FClasse << " was made or shown raised";
    }
  }
  static LRESULT CALLBACK Creee(int Code, WPARAM WParam, LPARAM LParam) {
    if (Code == HCBT_CREATEWND) Voir(reinterpret_cast<HWND>(WParam));
    return CallNextHookEx(nullptr, Code, WParam, LParam);
  }
  static LRESULT CALLBACK Montree(int Code, WPARAM WParam, LPARAM LParam) {
    const auto* Message = reinterpret_cast<const CWPSTRUCT*>(LParam);
    if (Code == HC_ACTION && Message->message == WM_WINDOWPOSCHANGING &&
        (reinterpret_cast<const WINDOWPOS*>(Message->lParam)->flags & SWP_SHOWWINDOW) != 0 &&
        !IsWindowVisible(Message->hwnd))
      Voir(Message->hwnd);
    return CallNextHookEx(nullptr, Code, WParam, LParam);
  }
  static inline TALaCreation* Actuelle = nullptr;
  const char* FClasse;
  std::function<void()> FAgir;
  HWND FFenetre = nullptr;
  HHOOK FCrochet = nullptr;
};
