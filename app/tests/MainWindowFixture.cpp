// This file implements the fixture of the tests over the main window.
#include "MainWindowFixture.h"

#include "AppTestSupport.h"
#include "FileUtils.h"
#include "FormatSettings.h"
#include "UiTestSupport.h"
#include "pFrmMain.h"
#include "pFrmZoneHumide.h"
#include "pUtilZH.h"
#include "pVelbor.h"
#include "pdmVelbor.h"
#include "pfrmAdministration.h"
#include "pfrmAproposde.h"
#include "pfrmAttention.h"
#include "pfrmDemarrage.h"
#include "pfrmEchangeKelvor.h"
#include "pfrmPersonnalisation.h"
#include "pfrmPreparationEtat.h"

namespace AppTest {

namespace {

// Goes through FormExiste because a window may already have been freed by its own closing. The
// pointer comes by reference, so the caller's variable is null afterwards whether or not anything
// was freed.
template <class T>
void Liberer(T*& Form) {
  if (FormExiste(Form)) Form->Free();
  Form = nullptr;
}

}  // namespace

void MainWindowFixture::SetUp() {
  Deadline = std::make_unique<TTestDeadline>(120);
  FormatSettings = TFormatSettings::French();
  RegisterFrmZoneHumide();
  MakeModuleDatabase();
  ForceDirectories(kDossierParametres);
  // Read before the next line overwrites the file. With no file, FSaved stays empty and TearDown
  // only deletes the one written here.
  if (FileExists(kFichierParametres)) FSaved = ReadFileText(kFichierParametres);
  WriteFileText(kFichierParametres, kParametres);
  ModeAdministrateur = false;
}

void MainWindowFixture::Prolonger(int Seconds) {
  // The old watch ends before the new one is made, so two never run together. Seconds count from
  // this call and are not added to what was left: Prolonger(240) called after 50 s lets the case
  // run until 290 s.
  Deadline.reset();
  Deadline = std::make_unique<TTestDeadline>(Seconds);
}

// The windows and the module go before the settings file is put back, so nothing they write while
// closing can outlast it. The watch is released last and still covers a hang in the freeing.
void MainWindowFixture::TearDown() {
  FreeAll();
  DeleteFile(kFichierParametres);
  if (FSaved) WriteFileText(kFichierParametres, *FSaved);
  NomUtilisateur.clear();
  Organisme.clear();
  ModeAdministrateur = false;
  FormatSettings = TFormatSettings::French();
  Deadline.reset();
}

void MainWindowFixture::FreeAll() {
  Application->ProcessMessages();
  // The module must not keep a pointer to a combo that is about to be freed with its form.
  if (dmVelbor != nullptr) dmVelbor->SetComboActif(nullptr);
  // Liberer clears only this local copy, hence the separate reset of frmZoneHumide below.
  TfrmZoneHumideBase* Record = frmZoneHumide;
  Liberer(Record);
  frmZoneHumide = nullptr;
  Liberer(frmEchangeKelvor);
  Liberer(frmPersonnalisation);
  Liberer(frmAproposde);
  Liberer(frmPreparationEtat);
  Liberer(frmAttention);
  Liberer(frmMainForm);
  Liberer(frmDemarrage);
  if (dmVelbor != nullptr) dmVelbor->Free();
  dmVelbor = nullptr;
}

// A Width of 0 keeps the form's own size, and Height is then ignored. A failed assertion only
// leaves this function, so a caller has to check for it before using the windows.
void MainWindowFixture::CreerFenetrePrincipale(int Width, int Height) {
  Application->CreateForm(dmVelbor);
  Application->CreateForm(frmMainForm);
  frmMainForm->SetWindowState(wsNormal);
  if (Width > 0) frmMainForm->SetBounds(0, 0, Width, Height);
  frmMainForm->Show();
  ASSERT_TRUE(Painted(frmMainForm));
  // The first paint of the frame's own area opens the record window; at a size where the bar
  // and the client area cover it all, the command does, as at the end of the program's start.
  PumpPending();
  if (Fiche() == nullptr) frmMainForm->actGestionFiches->Execute();
  ASSERT_NE(Fiche(), nullptr);
  ASSERT_TRUE(Painted(Fiche()));
}

// FormExiste comes first because a dynamic_cast on a form already freed would read released
// memory.
TfrmZoneHumide* MainWindowFixture::Fiche() {
  return FormExiste(frmZoneHumide) ? dynamic_cast<TfrmZoneHumide*>(frmZoneHumide) : nullptr;
}

void MainWindowFixture::FermerFiche() {
  if (Fiche() != nullptr) Fiche()->Close();
  ASSERT_TRUE(WaitFor("the record window freed", [] { return !FormExiste(frmZoneHumide); }));
}

void MainWindowFixture::Modifier(const String& Code) {
  TfrmZoneHumide* Record = Fiche();
  ASSERT_NE(Record, nullptr);
  // The edit command works on the list's current record, so the list is moved there first; the
  // last assertion checks that the detail followed it to the same code.
  ASSERT_TRUE(dmVelbor->qListeZoneHumide->Locate("zh_code", Code, {})) << Code;
  // What the side bar's "Modification" and F12 run.
  Record->OxExBtnModifClick(Record->OxExBtnModif);
  ASSERT_TRUE(WaitFor("edit mode", [] { return EnEdition(); }));
  ASSERT_EQ(dmVelbor->qDetailZoneHumide->State(), dsEdit);
  ASSERT_EQ(dmVelbor->qDetailZoneHumide->FieldByName("ZH_CODE")->AsString(), Code);
}

bool MainWindowFixture::EnEdition() { return Fiche() != nullptr && Fiche()->bbtnValidation->Visible(); }

}  // namespace AppTest
