// Tests of the program's start that need a process of their own: what the start sets going once
// per process must not have been set going by an earlier case.
#include <gtest/gtest.h>

#include "ComCtrls.h"
#include "Forms.h"
#include "MainWindowFixture.h"
#include "WinApi.h"
#include "pFrmMain.h"
#include "pFrmZoneHumide.h"
#include "pUtilZH.h"
#include "pVelbor.h"
#include "pfrmDemarrage.h"

namespace {

// What held as the start-up window was first hidden.
struct TAuMasquage {
  bool Vu = false;
  bool Chargement = false;
  bool FicheOuverte = false;
};
TAuMasquage* AuMasquage = nullptr;

LRESULT CALLBACK GuetterMasquage(int Code, WPARAM WParam, LPARAM LParam) {
  const auto* Message = reinterpret_cast<const CWPSTRUCT*>(LParam);
  char Classe[64] = {};
  if (Code >= 0 && AuMasquage != nullptr && !AuMasquage->Vu && Message->message == WM_WINDOWPOSCHANGING &&
      (reinterpret_cast<const WINDOWPOS*>(Message->lParam)->flags & SWP_HIDEWINDOW) &&
      GetClassNameA(Message->hwnd, Classe, sizeof Classe) && lstrcmpA(Classe, "TfrmDemarrage") == 0) {
    AuMasquage->Vu = true;
    AuMasquage->Chargement = CommonControlsPreloadStarted();
    AuMasquage->FicheOuverte = FormExiste(frmZoneHumide);
  }
  return CallNextHookEx(nullptr, Code, WParam, LParam);
}

using StartTest = AppTest::MainWindowFixture;

// The record window's page control needs the common controls' library: the main window's first
// paint, which opens the record window, starts loading it on a worker before it hides the
// start-up window, so that it loads while the program's thread waits on the window manager, not
// once the record window's reading has begun.
TEST_F(StartTest, TheCommonControlsStartLoadingBeforeTheStartUpWindowHidesAndTheRecordWindowIsRead) {
  // Nothing in this process made a common control yet.
  ASSERT_FALSE(CommonControlsPreloadStarted());
  TAuMasquage Vu;
  AuMasquage = &Vu;
  HHOOK Hook = SetWindowsHookExA(WH_CALLWNDPROC, GuetterMasquage, nullptr, GetCurrentThreadId());
  ASSERT_NE(Hook, nullptr);
  DemarrerVelbor();
  UnhookWindowsHookEx(Hook);
  AuMasquage = nullptr;

  ASSERT_TRUE(Vu.Vu);
  EXPECT_FALSE(Vu.FicheOuverte);
  EXPECT_TRUE(Vu.Chargement);
  // The start went on as before: the record window shows, maximized, its page control made.
  ASSERT_TRUE(FormExiste(frmZoneHumide));
  auto* Fiche = dynamic_cast<TfrmZoneHumide*>(frmZoneHumide);
  ASSERT_NE(Fiche, nullptr);
  EXPECT_TRUE(IsZoomed(Fiche->Handle()));
  EXPECT_TRUE(Fiche->OxPageControl->HandleAllocated());
  EXPECT_NE(GetModuleHandleA("comctl32.dll"), nullptr);
  EXPECT_EQ(frmDemarrage, nullptr);
}

}  // namespace
