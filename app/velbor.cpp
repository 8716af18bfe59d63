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
  Application->Initialize();
  // The heap room the start fills, its pages first written on a worker while the program's thread
  // shows the start-up window (pTasDemarrage.h). Not before the first window: the display driver
  // starts with it and reads the input method's tables, over a megabyte, a character at a time
  // through the C library's streams, which lock at every character once a second thread exists
  // (some 13 ms more of the start's processor time).
  TTasDemarrage Tas(12 << 20);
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
