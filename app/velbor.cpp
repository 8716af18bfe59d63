// This file implements the program entry.
#include "WinApi.h"

#include "Forms.h"
#include "ZR_View.h"
#include "kwBarCustomizingForm.h"
#include "kwBarItems.h"
#include "kwBarWindows.h"
#include "pFrmZoneHumide.h"
#include "pTasDemarrage.h"
#include "pVelbor.h"
#include "pfrmDictionnaire.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // The heap room the start fills, its pages first written on a worker while the program's thread
  // makes its first window (pTasDemarrage.h).
  TTasDemarrage Tas(12 << 20);
  Application->Initialize();
  StartReportEngine();
  RegisterBarWindowClasses();
  RegisterBarItems();
  RegisterBarCustomizing();
  RegisterFrmZoneHumide();
  RegisterDictionnaires();
  // A failure while the data module connects ends start-up with its report.
  try {
    DemarrerVelbor();
  } catch (Exception& E) {
    Application->ShowException(&E);
    return 1;
  }
  Application->Run();
  DoneApplication();
  return 0;
}
