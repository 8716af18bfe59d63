// This file implements TfrmEchangeKelvor, the exchange dialog: the choice of operation and file,
// the dispatch of Ok, the cancel request of Quitter, and the window's share of each operation
// (questions, progress, final message) around the exchange operations, which it serves as their
// host.
#include "FileUtils.h"
#include "Object.h"
#include "pfrmEchangeKelvor.h"

#include <optional>

#include "ADODB.h"
#include "DateTime.h"
#include "Dialogs.h"
#include "DictionaryExchange.h"
#include "InventoryExchange.h"
#include "OxFilenameEdit.h"
#include "OxProgressBar.h"
#include "ScopeGuard.h"
#include "StrUtils.h"
#include "pUtilZH.h"
#include "pdmVelbor.h"
#include "pfrmDictionnaire.h"
#include "pfrmRequeteExport.h"

TfrmEchangeKelvor* frmEchangeKelvor = nullptr;

VELBOR_IMPLEMENT_CLASS(TfrmEchangeKelvor)
VELBOR_HANDLERS(TfrmEchangeKelvor, VELBOR_HANDLER(FormCreate), VELBOR_HANDLER(FormPaint), VELBOR_HANDLER(FormClose),
                VELBOR_HANDLER(FormCloseQuery), VELBOR_HANDLER(rbtnImportInventaireClick),
                VELBOR_HANDLER(rbtnImportDictionnaireClick), VELBOR_HANDLER(bbtnOkClick),
                VELBOR_HANDLER(bbtnAnnulerClick))
VELBOR_FIELDS(TfrmEchangeKelvor, VELBOR_FIELD(GroupBox1), VELBOR_FIELD(rbtnImportInventaire),
              VELBOR_FIELD(rbtnImportDictionnaire), VELBOR_FIELD(rbtnExportInventaire),
              VELBOR_FIELD(rbtnExportDictionnaire), VELBOR_FIELD(Label1), VELBOR_FIELD(OxFilenameEdit),
              VELBOR_FIELD(bbtnOk), VELBOR_FIELD(bbtnAnnuler), VELBOR_FIELD(OxSpecialProgress1))

namespace {

// The description creates its controls by class name. Registered with the first dialog, not at
// static initialisation: the controls' registration is theirs to do, at any time.
void EnregistrerClassesEchange() {
  static bool Fait = false;
  if (Fait) return;
  Fait = true;
  for (TClass Class : {TGroupBox::StaticClass(), TRadioButton::StaticClass(), TLabel::StaticClass(),
                       TBitBtn::StaticClass()})
    RegisterClass(Class);
  RegisterOxFilenameEdit();
  RegisterOxSpecialProgress();
}

// The message-box flags of the dialog's questions and messages.
constexpr unsigned kAvertissementEchange = MB_OK | MB_ICONWARNING;  // 48
constexpr unsigned kQuestionEchange = MB_YESNO | MB_ICONWARNING;    // 52

// The database the operations work on: the data module's connection, opened when it is not.
SqliteSession& SessionBase() {
  if (dmVelbor == nullptr) throw EDatabaseError("La base de données n'est pas ouverte"_a);
  if (!dmVelbor->ADOConnection->Connected()) dmVelbor->ADOConnection->Open();
  return *dmVelbor->ADOConnection->Session();
}

}  // namespace

TfrmEchangeKelvor::TfrmEchangeKelvor(TComponent* AOwner) : TForm(AOwner) { EnregistrerClassesEchange(); }

TfrmEchangeKelvor::~TfrmEchangeKelvor() {
  if (frmEchangeKelvor == this) frmEchangeKelvor = nullptr;
}

// --- The window ---------------------------------------------------------------------------------

void TfrmEchangeKelvor::FormCreate(TObject*) {
  // No sender: the file edit is set for the inventory import, the button selected at start.
  rbtnImportInventaireClick(nullptr);
}

void TfrmEchangeKelvor::FormPaint(TObject*) {
  // Administrator mode may be turned on while the dialog exists: it is read at every paint.
  rbtnExportDictionnaire->SetEnabled(ModeAdministrateur);
}

void TfrmEchangeKelvor::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void TfrmEchangeKelvor::FormCloseQuery(TObject*, bool& CanClose) {
  // The operation uses the window's components until it ends.
  if (Occupe()) CanClose = false;
}

void TfrmEchangeKelvor::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CLOSE: WMClose(Message); break;
    default: TForm::Dispatch(Message); break;
  }
}

void TfrmEchangeKelvor::WMClose(TMessage& Message) {
  // The title bar's close button during a run is Quitter: the window must outlive the operation,
  // and the questions before it.
  if (FEnCours) FArretDemande = true;
  else if (!Occupe()) TForm::Dispatch(Message);
}

void TfrmEchangeKelvor::rbtnImportInventaireClick(TObject* Sender) {
  PreparerFichier(Sender, "Fichier EDI uzh|*.uzh", "uzh", "Exportation d'inventaires", "Importation d'inventaires");
}

void TfrmEchangeKelvor::rbtnImportDictionnaireClick(TObject* Sender) {
  PreparerFichier(Sender, "Fichier EDI rzh|*.rzh", "rzh", "Exportation des dictionnaires",
                  "Importation des dictionnaires");
}

void TfrmEchangeKelvor::PreparerFichier(TObject* Sender, const String& Filtre, const String& Extension,
                                        const String& Export, const String& Import) {
  auto* Bouton = dynamic_cast<TControl*>(Sender);
  bool Exportation = Bouton != nullptr && UpperCase(Bouton->Caption()).find("EXPORTATION") != String::npos;
  // A file given for one operation is not another's: the file just imported would otherwise be
  // offered as the export's destination. (No sender is the choice the dialog opens on.)
  TObject* Choix = Sender != nullptr ? Sender : rbtnImportInventaire;
  if (Choix != FChoixFichier) {
    FChoixFichier = Choix;
    OxFilenameEdit->SetText(String());
  }
  OxFilenameEdit->SetFilter(Filtre);
  OxFilenameEdit->SetDefaultExt(Extension);
  if (Exportation) {
    Label1->SetCaption("Fichier destination");
    OxFilenameEdit->SetBounds(104, OxFilenameEdit->Top(), 305, OxFilenameEdit->Height());
    OxFilenameEdit->SetDialogTitle(Export);
  } else {
    Label1->SetCaption("Fichier source");
    OxFilenameEdit->SetBounds(80, OxFilenameEdit->Top(), 329, OxFilenameEdit->Height());
    OxFilenameEdit->SetDialogTitle(Import);
  }
  TraiterMessagesDuDialogue();
}

String TfrmEchangeKelvor::FichierSaisi() const {
  // The file edit puts a path holding a blank in double quotes; a file name never holds one.
  return StringReplace(OxFilenameEdit->Text(), "\"", "", rfReplaceAll);
}

void TfrmEchangeKelvor::bbtnOkClick(TObject*) {
  TReentryScope Ok(FOk);
  if (!Ok.Entered() || FEnCours) return;
  ChoixFige(true);
  TScopeGuard Rendre([&] { ChoixFige(false); });
  if (OxFilenameEdit->Text().empty()) {
    Application->MessageBox("Le fichier doit être renseigné"_a, "Attention", kAvertissementEchange);
    return;
  }
  if (rbtnExportDictionnaire->Checked()) return ExportDictionnaires();
  if (rbtnExportInventaire->Checked()) return ExportInventaires();
  bool Existe = FileExists(FichierSaisi());
  if (Existe && rbtnImportDictionnaire->Checked()) return ImportDictionnaires();
  if (Existe && rbtnImportInventaire->Checked()) return ImportInventaires();
  Application->MessageBox("Le fichier n'existe pas", "Attention", kAvertissementEchange);
}

void TfrmEchangeKelvor::bbtnAnnulerClick(TObject*) {
  // During a run the click comes from the messages the run lets run after a row: it is noted, and
  // the run asks its question once that row is done (CancelRequested), outside the message pump.
  // Before the run (a question being answered, the record window going back to its list) there
  // is nothing to stop yet, and the dialog must outlive what Ok started.
  if (FEnCours) FArretDemande = true;
  else if (!Occupe()) Close();
}

void TfrmEchangeKelvor::ChoixFige(bool Busy) {
  bbtnOk->SetEnabled(!Busy);
  for (TRadioButton* Choix : {rbtnImportInventaire, rbtnImportDictionnaire, rbtnExportInventaire})
    Choix->SetEnabled(!Busy);
  rbtnExportDictionnaire->SetEnabled(!Busy && ModeAdministrateur);
  OxFilenameEdit->SetEnabled(!Busy);
  // Quitter is left out of the tab order meanwhile: the dialog active again after a question
  // would give it the focus as its first control left, and a Return typed ahead would press it,
  // asking to stop the run, or closing the dialog once it is idle. The focus stays on the dialog,
  // where Return presses Ok, disabled; it comes back to the control that had it (Ok, mostly) with
  // the dialog's choices.
  bbtnAnnuler->SetTabStop(!Busy);
  if (Busy) {
    FFocusAvant = ActiveControl();
    if (FFocusAvant == bbtnAnnuler) SetActiveControl(nullptr);
    return;
  }
  TWinControl* Retour = FFocusAvant != nullptr ? FFocusAvant : bbtnOk;
  FFocusAvant = nullptr;
  if ((ActiveControl() == nullptr || ActiveControl() == bbtnAnnuler) && Retour->CanFocus()) SetActiveControl(Retour);
}

void TfrmEchangeKelvor::TraiterMessagesDuDialogue() {
  // During a run (Executer), the clicks on the dialog (Quitter, the close box of its title bar: the
  // other controls are disabled) and the keys that press Quitter are taken as they come; every
  // other click waits for the end of the run, every other key does nothing.
  TraiterMessagesEnAttente();
}

void TfrmEchangeKelvor::DemanderArret() {
  // Asked once for however many requests came during the row.
  FArretDemande = false;
  if (Application->MessageBox("Voulez vous arrêter la procédure"_a, "Message", kQuestionEchange) != IDYES) return;
  Tag = 1;
  TraiterMessagesDuDialogue();
}

// --- The host of the operations -----------------------------------------------------------------

void TfrmEchangeKelvor::ProgressStart(int Maximum, const String& Caption) {
  OxSpecialProgress1->SetPosition(0);
  OxSpecialProgress1->SetMaximum(0);
  // The exports and the dictionary import show a percentage, the inventory import its pass.
  if (Caption.empty()) {
    OxSpecialProgress1->SetTextOption(toPercent);
  } else {
    OxSpecialProgress1->SetCaption(Caption);
    OxSpecialProgress1->SetTextOption(toCaption);
  }
  OxSpecialProgress1->SetMaximum(Maximum);
}

void TfrmEchangeKelvor::ProgressStep() { OxSpecialProgress1->SetPosition(OxSpecialProgress1->Position() + 1); }

bool TfrmEchangeKelvor::CancelRequested() {
  TraiterMessagesDuDialogue();
  // The stop asked during the row just done is asked here, between two rows.
  if (FArretDemande && Tag != 1) DemanderArret();
  return Tag == 1;
}

// --- The operations -------------------------------------------------------------------------------

template <class TOperation>
void TfrmEchangeKelvor::Executer(TOperation Operation, bool (*Rouvrir)(const TExchangeResult&)) {
  // Whatever way the run ends, the dialog goes back to idle: Ok and Quitter enabled, no request.
  struct TFin {
    TfrmEchangeKelvor* Form;
    ~TFin() {
      Screen->SetCursor(crDefault);
      Form->Tag = 0;
      Form->FArretDemande = false;
      Form->FEnCours = false;
      Form->bbtnOk->SetEnabled(true);
      Form->bbtnAnnuler->SetEnabled(true);
    }
  } Fin{this};
  // The run with its cancel: Quitter, clicked or pressed from the keyboard (Alt+Q, Escape, Space or
  // Return once it has the keyboard), asks to stop it; the other keys typed meanwhile do nothing,
  // and the boxes it opens (the stop question, its end) read only the keys typed once they show.
  std::optional<TWorkRun> Travail;
  Travail.emplace(this, bbtnAnnuler);
  FEnCours = true;
  FArretDemande = false;
  Tag = 0;
  bbtnOk->SetEnabled(false);
  Screen->SetCursor(crHourGlass);
  TExchangeResult Result;
  try {
    Result = Operation(SessionBase());
  } catch (const Exception& E) {
    Result = {TExchangeResult::Failed, E.Message};
  }
  if (Rouvrir != nullptr && Rouvrir(Result) && dmVelbor != nullptr) dmVelbor->RouvrirDonnees();
  Screen->SetCursor(crDefault);
  // The bar goes back to rest: an import's last pass is no longer running once its end is told.
  BarreAuRepos();
  Tag = 0;
  // A run that did not go through says why, never "Fin de ...".
  unsigned Icone = 0;
  if (Result.Outcome == TExchangeResult::Refused || Result.Outcome == TExchangeResult::Failed) Icone = MB_ICONERROR;
  TraiterMessagesDuDialogue();
  Application->MessageBox(Result.Message, "Message", MB_OK | Icone);
  // The end told, the run is over: what the operator types now waits for the dialog's loop.
  Travail.reset();
  TraiterMessagesDuDialogue();
}

void TfrmEchangeKelvor::BarreAuRepos() {
  OxSpecialProgress1->SetPosition(0);
  OxSpecialProgress1->SetCaption(String());
  OxSpecialProgress1->SetTextOption(toPercent);
}

bool TfrmEchangeKelvor::FermerFiche() {
  if (FormExiste(frmZoneHumide)) frmZoneHumide->lopGeneraleClick(nullptr);
  // Answering No to the loss of the edits keeps the record in edit state.
  if (dmVelbor == nullptr || !dmVelbor->qDetailZoneHumide->Active()) return true;
  TDataSetState Etat = dmVelbor->qDetailZoneHumide->State();
  return Etat != dsEdit && Etat != dsInsert;
}

bool TfrmEchangeKelvor::FermerFichePourImporter() {
  if (FermerFiche()) return true;
  Application->MessageBox(
      "L'importation n'a pas été effectuée : les modifications de la fiche en cours ont été conservées."_a, "Message",
      MB_OK | MB_ICONWARNING);
  return false;
}

bool TfrmEchangeKelvor::EnregistrerDictionnairesPourImporter() {
  const String Refus = EnregistrerLignesDesDictionnaires();
  if (Refus.empty()) return true;
  Application->MessageBox("L'importation n'a pas été effectuée.\r\n"_a + Refus, "Message", MB_OK | MB_ICONWARNING);
  return false;
}

bool TfrmEchangeKelvor::CibleAcceptee() {
  String Chemin = FichierSaisi();
  String Dossier = ExtractFilePath(Chemin);
  if (Dossier.empty() || !DirectoryExists(Dossier)) {
    Application->MessageBox("Le chemin " + Chemin + " n'est pas valid\r\nVeuillez recommencer !", "Attention",
                            kAvertissementEchange);
    return false;
  }
  // The operation replaces the file only once the new one is complete: nothing is deleted here,
  // so a cancelled or failed run keeps the old file.
  if (FileExists(Chemin) &&
      Application->MessageBox("Le fichier " + Chemin + " sera detruit\r\nVoulez vous continuer ?", "Attention",
                              kQuestionEchange) != IDYES)
    return false;
  return true;
}

void TfrmEchangeKelvor::ExportInventaires() {
  CodeDebut.clear();
  CodeFin.clear();
  // The export reads the database on its own statements and leaves the record list alone, so a
  // record the operator keeps editing loses nothing: the export goes on.
  FermerFiche();
  if (!CibleAcceptee()) return;
  if (!FormExiste(frmRequeteExport)) frmRequeteExport = CreateForm<TfrmRequeteExport>(Owner());
  // Whatever ended the range dialog, the export goes on with the range it left.
  frmRequeteExport->ShowModal();
  TraiterMessagesDuDialogue();
  Executer(
      [this](SqliteSession& Session) {
        return Exchange::ExportInventaire(Session, CodeDebut, CodeFin, FichierSaisi(), Date(), *this);
      },
      nullptr);
}

void TfrmEchangeKelvor::ExportDictionnaires() {
  if (!CibleAcceptee()) return;
  Executer(
      [this](SqliteSession& Session) {
        return Exchange::ExportDictionnaires(Session, FichierSaisi(), Date(), *this);
      },
      nullptr);
}

void TfrmEchangeKelvor::ImportInventaires() {
  OxSpecialProgress1->SetCaption(String());
  OxSpecialProgress1->SetTextOption(toCaption);
  if (Application->MessageBox("Attention !\n\rVous allez importer des inventaires :\n\r1/Les inventaires déjà présents "
                              "dans votre base seront modifiés.\n\r2/Les inventaires absents de votre base seront "
                              "ajoutés.\n\rVoulez-vous continuer ?"_a,
                              "Message", kQuestionEchange) != IDYES)
    return BarreAuRepos();
  // A record being edited must not be posted over the imported rows, nor lose its edits when the
  // datasets are reopened: an operator who keeps them does not import.
  if (!EnregistrerDictionnairesPourImporter() || !FermerFichePourImporter()) return BarreAuRepos();
  OxSpecialProgress1->SetCaption("Vérification du nombre de trame"_a);
  TraiterMessagesDuDialogue();
  // The import is all or nothing: only a complete one changed the database.
  Executer([this](SqliteSession& Session) { return Exchange::ImportInventaire(Session, FichierSaisi(), *this); },
           [](const TExchangeResult& Result) { return Result.Outcome == TExchangeResult::Done; });
}

void TfrmEchangeKelvor::ImportDictionnaires() {
  if (Application->MessageBox("Attention !\n\rVous allez importer des dictionnaires :\n\rLes dictionnaires de votre "
                              "base seront modifiés.\n\rVoulez-vous continuer ?"_a,
                              "Message", kQuestionEchange) != IDYES)
    return;
  if (!EnregistrerDictionnairesPourImporter() || !FermerFichePourImporter()) return;
  // Rows are written one by one: a cancelled or partly refused import changed the dictionaries
  // too. Only a refused file changed nothing.
  Executer(
      [this](SqliteSession& Session) { return Exchange::ImportDictionnaires(Session, FichierSaisi(), *this); },
      [](const TExchangeResult& Result) { return Result.Outcome != TExchangeResult::Refused; });
}
