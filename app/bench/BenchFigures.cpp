// This file implements the main window the benchmark's parts open.
#include "BenchFigures.h"

#include "ADODB.h"
#include "AppTestSupport.h"
#include "FileUtils.h"
#include "FormatSettings.h"
#include "OsPort.h"
#include "StrUtils.h"
#include "RecordWindowTimings.h"
#include "ScopeGuard.h"
#include "pFrmMain.h"
#include "pFrmZoneHumide.h"
#include "pUtilZH.h"
#include "pdmVelbor.h"
#include "pfrmPersonnalisation.h"

namespace Bench {

String Module(const String& Program) { return FileExists(Program + ".so") ? Program + ".so" : Program; }

bool TProcess::Start(const String& CommandLine) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  String line = CommandLine;
  return CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &Info);
}

TProcess::~TProcess() {
  if (Info.hProcess) CloseHandle(Info.hProcess);
  if (Info.hThread) CloseHandle(Info.hThread);
}

void OpenMainWindow() {
  FormatSettings.DecimalSeparator = ',';
  RegisterFrmZoneHumide();
  // Without a settings file the program asks for the operator first: give it one.
  if (!FileExists(kFichierParametres)) {
    ForceDirectories(kDossierParametres);
    EcrireParametres("Banc d'essai", "Mesure");
  }
  Application->CreateForm(dmVelbor);
  // Maximized, as the program starts it: the window its description gives is minimized, and the
  // children of a minimized frame are never painted (a preview would count as painted unseen).
  TfrmMainForm::EtatDeDepart = wsMaximized;
  {
    TScopeGuard Fait([] { TfrmMainForm::EtatDeDepart.reset(); });
    Application->CreateForm(frmMainForm);
  }
  frmMainForm->Show();
  if (!AppTest::PumpUntilPainted(frmMainForm, 30000)) throw Exception("the main window was never painted");
  if (IsIconic(frmMainForm->Handle())) throw Exception("the main window is minimized: its windows would never paint");
  if (!FormExiste(frmZoneHumide)) frmMainForm->actGestionFiches->Execute();
  if (!AppTest::PumpUntilPainted(frmMainForm, 30000)) throw Exception("the record window was never painted");
  while (TCustomADODataSet::ContinueIdleWork()) {
  }
}

void PlaceBaseFiles() {
  auto Place = [](const char* Folder, const String& Name) {
    if (!OsPort::CopyFile(OsPort::WindowsPath(Folder) + "\\" + Name, AppTest::ProgramFolder() + "base\\" + Name, false))
      throw Exception("cannot copy " + Name);
  };
  for (const char* name : {"ListeActive.zrf", "ENTETE_detaillee.zrf"}) Place(VELBOR_REPORT_TEMPLATES, name);
  for (int code = 1; code <= 6; ++code) Place(VELBOR_CONNEXION_PICTURES, "connexion" + IntToStr(code) + ".bmp");
}

void Pause(int Milliseconds) {
  DWORD deadline = GetTickCount() + DWORD(Milliseconds);
  while (GetTickCount() < deadline) {
    Application->ProcessMessages();
    if (!TCustomADODataSet::ContinueIdleWork()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

void CloseMainWindow() {
  Application->ProcessMessages();
  if (FormExiste(frmZoneHumide)) frmZoneHumide->Free();
  frmZoneHumide = nullptr;
  if (FormExiste(frmMainForm)) frmMainForm->Free();
  frmMainForm = nullptr;
  if (dmVelbor != nullptr) dmVelbor->Free();
  dmVelbor = nullptr;
}

}  // namespace Bench
