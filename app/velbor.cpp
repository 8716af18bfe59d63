// This file implements the program entry.
#include "WinApi.h"

#include "Forms.h"
#include "LargeBlocks.h"
#include "ZR_View.h"
#include "kwBarCustomizingForm.h"
#include "kwBarItems.h"
#include "kwBarWindows.h"
#include "pFrmZoneHumide.h"
#include "pVelbor.h"
#include "pfrmDictionnaire.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // The start makes some megabytes of small objects (the record window alone 3.5 MB): in huge
  // pages each 2 MiB costs one trap to the system rather than 512. 16 MiB hold the start's.
  ReserveHeapInHugePages(std::size_t(16) << 20);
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
