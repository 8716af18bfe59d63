// The spreadsheet export's dialog as the program opens it, for the tests of the export: the
// stand-in main window, the data module over the base beside the program, then the dialog.
#pragma once

#include "AppTestSupport.h"
#include "pUtilZH.h"
#include "pdmVelbor.h"

// Makes the main window (into Main), the data module and the dialog, of a class of the test's, and
// shows the dialog.
template <class TDialogue>
TDialogue* OuvrirExportZH(AppTest::TTestMainForm*& Main) {
  Application->CreateForm(Main);
  Application->CreateForm(dmVelbor);
  TDialogue* Dialogue = CreateForm<TDialogue>(Application);
  Dialogue->Show();
  return Dialogue;
}

// Frees what OuvrirExportZH made, whatever of it is still there.
inline void FermerExportZH(TForm* Dialogue, AppTest::TTestMainForm* Main) {
  if (FormExiste(Dialogue)) Dialogue->Free();
  if (dmVelbor != nullptr) dmVelbor->Free();
  if (Main != nullptr) Main->Free();
  Application->ProcessMessages();
}
