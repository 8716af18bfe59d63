// This file implements TfrmEchangeKelvor, the modal dialog that runs the four exchange operations
// (inventory import and export, dictionary import and export) with their file, progress bar and
// cancel request.
#pragma once

#include "Buttons.h"
#include "ExchangeHost.h"
#include "Forms.h"
#include "ReentryGuard.h"
#include "StdCtrls.h"

class TOxFilenameEdit;
class TOxSpecialProgress;

class TfrmEchangeKelvor : public TForm, protected IExchangeHost {
  VELBOR_DECLARE_CLASS(TfrmEchangeKelvor, TForm)
 public:
  explicit TfrmEchangeKelvor(TComponent* AOwner);
  ~TfrmEchangeKelvor() override;

  // The code range of the inventory export, written by the range dialog: empty bounds are open.
  String CodeDebut;
  String CodeFin;

  // True from the start of an operation's work (after its questions) to its final message.
  bool EnCours() const { return FEnCours; }

  // The four operations, run by bbtnOkClick for the selected button.
  void ExportInventaires();
  void ImportInventaires();
  void ExportDictionnaires();
  void ImportDictionnaires();

  // Components of the description.
  TGroupBox* GroupBox1 = nullptr;
  TRadioButton* rbtnImportInventaire = nullptr;
  TRadioButton* rbtnImportDictionnaire = nullptr;
  TRadioButton* rbtnExportInventaire = nullptr;
  TRadioButton* rbtnExportDictionnaire = nullptr;
  TLabel* Label1 = nullptr;
  TOxFilenameEdit* OxFilenameEdit = nullptr;
  TBitBtn* bbtnOk = nullptr;
  TBitBtn* bbtnAnnuler = nullptr;
  TOxSpecialProgress* OxSpecialProgress1 = nullptr;

  // Handlers bound by the description.
  void FormCreate(TObject* Sender);
  void FormPaint(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void rbtnImportInventaireClick(TObject* Sender);
  void rbtnImportDictionnaireClick(TObject* Sender);
  void bbtnOkClick(TObject* Sender);
  void bbtnAnnulerClick(TObject* Sender);

 protected:
  // What the operations see of the window: the progress bar, and the cancel request (Tag 1) read
  // after the pending messages ran, so that Quitter is serviced during a run: a stop asked during
  // the row just done is asked about there.
  void ProgressStart(int Maximum, const String& Caption) override;
  void ProgressStep() override;
  bool CancelRequested() override;

  void Dispatch(TMessage& Message) override;

  // protected messages
  void WMClose(TMessage& Message);

 private:
  // Sets the file edit, the label and the dialog for a kind of file and a direction.
  void PreparerFichier(TObject* Sender, const String& Filtre, const String& Extension, const String& Export,
                       const String& Import);
  // The file the operations read or write: the file edit's text without its double quotes. Every
  // use of the file goes through here.
  String FichierSaisi() const;
  // The export's checks of the target: its folder exists, and the operator agrees to replace it.
  bool CibleAcceptee();
  // Asks whether to stop the running operation; Yes sets the cancel request.
  void DemanderArret();
  // Lets the screen live while the dialog works: the paints, sent messages and posted work run;
  // the operator's keys and clicks wait for the dialog's loop, but during a run the clicks on the
  // dialog itself and the keys that press Quitter ask for its end, and the other keys do nothing.
  void TraiterMessagesDuDialogue();
  // The run of an operation: Ok disabled and the hourglass while it works; then the data module's
  // datasets reopened when Rouvrir says the database changed, the progress bar and the cancel
  // request cleared, the operation's own message, and Ok and Quitter enabled again.
  template <class TOperation>
  void Executer(TOperation Operation, bool (*Rouvrir)(const TExchangeResult&));
  // Puts the record window back on its list (its own question while a record is edited); false
  // when the operator kept the record's edits.
  bool FermerFiche();
  // The same before an import, which does not run while the record keeps its edits: false then,
  // after saying so.
  bool FermerFichePourImporter();
  // Before an import, whose end reads the data module's datasets again: the rows being typed in
  // the dictionary windows, which edit those datasets, are written first. False when one is
  // refused, after saying which window and why: nothing is imported then.
  bool EnregistrerDictionnairesPourImporter();
  // The progress bar at rest, as the dialog opens: no position, no pass told ("0%").
  void BarreAuRepos();
  // Ok, the choice of operation and the file edit taken from the operator (Busy) or given back.
  void ChoixFige(bool Busy);
  // Whether Ok's work is under way: its questions, the record window's return to its list, the
  // run and its final message.
  bool Occupe() const { return FOk.Held() || FEnCours; }

  // Held from the click on Ok to the end of what it starts: the questions, the record window's
  // return to its list and the run let messages run, and Ok is the default button, so a queued
  // Return or click would start a second operation inside the first.
  TReentryFlag FOk;
  bool FEnCours = false;
  // Quitter or the close box pressed during the run, not asked about yet: the question is asked
  // between two rows, never inside the messages a row lets run.
  bool FArretDemande = false;
  // The control that had the focus when Ok's work began, given it back at the end.
  TWinControl* FFocusAvant = nullptr;
  // The choice whose file the file edit holds: another choice starts from an empty file.
  TObject* FChoixFichier = nullptr;
};

extern TfrmEchangeKelvor* frmEchangeKelvor;
