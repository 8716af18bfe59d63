// This file implements the keys and the focus of TfrmZoneHumide's record pages: what the 21 window
// hooks of the form description do to route Up, Down and Tab inside the control grids, the key
// filters of the editors, and what entering or leaving a detail grid or a control grid does. The
// description creates the hooks and binds every handler below to its controls.
#include "pFrmZoneHumide.h"
#include "pUtilZH.h"

#include "FormatSettings.h"
#include "OxWindowHook.h"
#include "StrUtils.h"
#include "qvdbedit.h"

namespace {

// What a window hook of the description does: the control grid that Up and Down scroll while the
// control's list is closed, where Shift+Tab and Tab go. A hook is switched on when its control is
// entered and switches itself off the first time it acts, so it acts at most once per entry.
struct TCrochet {
  const char* Nom;
  const char* Grille;        // scrolled by Up and Down, or null
  bool RetourAnnulation;     // Shift+Tab goes to Annulation while it is visible
  const char* Retour;        // otherwise Shift+Tab goes to this control (null: no Shift+Tab)
  bool SuivantValidation;    // Tab goes to Validation while it is visible
  const char* SuivantDonnees;  // otherwise Tab focuses this dataset's field...
  const char* SuivantChamp;    // ...(null with a dataset: the code field, field 1)
  bool Memo;                 // the shared memo handler: the next code field, errors swallowed
};

const TCrochet kCrochets[] = {
    {"OxWindowHook1", "DBCtrGdInventaire", true, "dbeInvCouv", false, nullptr, nullptr, false},
    {"OxWindowHook3", "DBCtrGdInventaire", false, nullptr, false, nullptr, nullptr, false},
    {"OxWindowHook2", nullptr, false, nullptr, true, "qInventaire", "INV_TYPE", false},
    {"OxWindowHook4", "DBCtrlGrdFonctBio", true, "DBMemo10", false, nullptr, nullptr, false},
    {"OxWindowHook5", "DBCtrlGrdActHum", true, "DBMemo20", false, nullptr, nullptr, false},
    {"OxWindowHook6", "DBCtrlGrdActHum2", false, "DBMemo19", false, nullptr, nullptr, false},
    {"OxWindowHook7", "DBCtrlGrdValSE", true, "DBMemo14", false, nullptr, nullptr, false},
    {"OxWindowHook8", "DBCtrlGrdStatutFoncier", true, "DBMemo15", false, nullptr, nullptr,
     false},
    {"OxWindowHook9", "DBCtrlGrdMesureProt", true, "DBMemo16", false, nullptr, nullptr, false},
    {"OxWindowHook10", "DBCtrlGrdMesureProtAqua", true, "DBMemo17", false, nullptr, nullptr,
     false},
    {"OxWindowHook11", "DBCtrlGrdInstContFinacier", true, "DBMemo18", false, nullptr,
     nullptr, false},
    {"OxWindowHook12", nullptr, true, "DBEdit2", false, nullptr, nullptr, false},
    {"OxWHookActHum", nullptr, false, nullptr, false, "qActHum2", "ACT_HUM_CODE", false},
    {"OxWHookActHum2", nullptr, false, nullptr, true, "qActHum", "ACT_HUM_CODE", false},
    {"OxWHookFonctBio", nullptr, false, nullptr, true, nullptr, nullptr, true},
    {"OxWHookValSE", nullptr, false, nullptr, true, nullptr, nullptr, true},
    {"OxWHookStatutFoncier", nullptr, false, nullptr, true, nullptr, nullptr, true},
    {"OxWHookMesureProt", nullptr, false, nullptr, true, nullptr, nullptr, true},
    {"OxWHookMesureProtAqua", nullptr, false, nullptr, true, nullptr, nullptr, true},
    {"OxWHookInstContFinacier", nullptr, false, nullptr, true, nullptr, nullptr, true},
    {"OxWHookOrientZH", nullptr, false, nullptr, true, nullptr, nullptr, true},
};

const TCrochet* CrochetNomme(const String& Nom) {
  for (const TCrochet& C : kCrochets)
    if (Nom == C.Nom) return &C;
  return nullptr;
}

// What the editors' handlers let run while they work: paints and the program's own posted work.
// The operator's keys typed ahead wait for the handler to end, and go where the focus is then.
void TraiterMessagesSaisie() { TraiterMessagesEnAttente(); }

TDBCtrlGrid* GrilleDe(TControl* Control) {
  for (TControl* C = Control; C != nullptr; C = C->Parent())
    if (auto* Grille = dynamic_cast<TDBCtrlGrid*>(C)) return Grille;
  return nullptr;
}

TDataSet* DonneesDe(TDBCtrlGrid* Grille) {
  if (Grille == nullptr || Grille->DataSource() == nullptr) return nullptr;
  return Grille->DataSource()->DataSet();
}

// Gives the focus to Control when it can take it; false otherwise.
bool Focaliser(TWinControl* Control) {
  if (Control == nullptr || !Control->CanFocus()) return false;
  Control->SetFocus();
  return true;
}

// The caret at the start of an editor entered. A box of one line entered from the keyboard keeps
// its text selected, so that what is typed replaces it: the rank the program filled in as the
// orientation's texts were typed ("3", typed after Tab, made it "33"), or a cover typed before.
void CaretAuDebut(TObject* Sender) {
  auto* Edit = dynamic_cast<TCustomEdit*>(Sender);
  if (Edit == nullptr) return;
  if (Edit->SelectsTextOnEntry() && GetKeyState(VK_LBUTTON) >= 0) return;
  Edit->SetSelStart(0);
  Edit->SetSelLength(0);
}

// Whether the combo's list is shown: Up and Down then belong to the list.
bool ListeOuverte(TControl* Control) {
  auto* Edit = dynamic_cast<TqvDBCustomEdit*>(Control);
  return Edit != nullptr && Edit->IsDroppedDown();
}

void LireSeule(TDataSet* DataSet, bool Lecture) {
  if (DataSet == nullptr) return;
  for (int i = 0; i < DataSet->FieldCount(); ++i) DataSet->Fields()->Fields(i)->SetReadOnly(Lecture);
}

}  // namespace

namespace {

// Switches on the hooks watching Control, if any does.
void ActiverCrochetDe(TComponent* Form, TObject* Control) {
  for (int i = 0; i < Form->ComponentCount(); ++i)
    if (auto* Hook = dynamic_cast<TOxWindowHook*>(Form->Components(i)))
      if (Hook->Control() != nullptr && Hook->Control() == Control) Hook->SetActive(true);
}

}  // namespace

// --- The hooks -----------------------------------------------------------------------------------

void TfrmZoneHumide::OxWindowHookBeforeMessage(TObject* Sender, TMessage& Msg, bool& Handled) {
  auto* Hook = dynamic_cast<TOxWindowHook*>(Sender);
  const TCrochet* C = Hook != nullptr ? CrochetNomme(Hook->Name()) : nullptr;
  if (C == nullptr) return;
  bool Fleche = Msg.Msg == WM_KEYDOWN && (Msg.WParam == VK_UP || Msg.WParam == VK_DOWN);
  bool Tabulation = (Msg.Msg == CN_KEYDOWN || Msg.Msg == CM_DIALOGKEY) && Msg.WParam == VK_TAB;
  if (Fleche) {
    auto* Grille = C->Grille != nullptr ? dynamic_cast<TDBCtrlGrid*>(FindComponent(C->Grille)) : nullptr;
    if (Grille == nullptr || ListeOuverte(Hook->Control())) return;
    bool Bas = Msg.WParam == VK_DOWN;
    Hook->SetActive(false);
    // The control never sees the key: the grid moves to the next or previous row instead.
    Msg.WParam = 0;
    Handled = true;
    Grille->DoKey(Bas ? gkScrollDown : gkScrollUp);
    return;
  }
  if (!Tabulation) return;
  bool Majuscule = GetKeyState(VK_SHIFT) < 0;
  if (Majuscule ? (C->Retour == nullptr && !C->RetourAnnulation)
                : (C->SuivantDonnees == nullptr && !C->SuivantValidation && !C->Memo))
    return;
  Hook->SetActive(false);
  // The key is taken whole: neither the control nor the form's tab order sees it.
  Msg.WParam = 0;
  Msg.Result = 1;
  Handled = true;
  if (Majuscule) {
    if (C->RetourAnnulation && bbtnAnnulation->Visible() && Focaliser(bbtnAnnulation)) return;
    if (C->Retour != nullptr) Focaliser(dynamic_cast<TWinControl*>(FindComponent(C->Retour)));
    return;
  }
  // The shared memo handler also voids the message itself.
  if (C->Memo) Msg.Msg = 0;
  if (C->SuivantValidation && bbtnValidation->Visible() && Focaliser(bbtnValidation)) return;
  if (C->Memo) {
    try {
      if (TDataSet* DataSet = DonneesDe(GrilleDe(Hook->Control())))
        if (DataSet->FieldCount() > 1) DataSet->Fields()->Fields(1)->FocusControl();
    } catch (Exception&) {
      // The focus stays where it is: a Tab that cannot move on is not an error.
    }
    TraiterMessagesSaisie();
    return;
  }
  if (auto* DataSet = dynamic_cast<TDataSet*>(dmVelbor->FindComponent(C->SuivantDonnees)))
    if (TField* Field = DataSet->FindField(C->SuivantChamp)) Field->FocusControl();
}

// --- Entering the editors ------------------------------------------------------------------------

void TfrmZoneHumide::qvDBCboTypeEnter(TObject* Sender) {
  ActiverCrochetDe(this, Sender);
  TraiterMessagesSaisie();
}

void TfrmZoneHumide::dbeInvCouvEnter(TObject* Sender) {
  ActiverCrochetDe(this, Sender);
  TraiterMessagesSaisie();
  CaretAuDebut(Sender);
}

void TfrmZoneHumide::qvDBlkcboFonctBioEnter(TObject* Sender) {
  TraiterMessagesSaisie();
  ActiverCrochetDe(this, Sender);
}

void TfrmZoneHumide::qvDBLkcboActHumEnter(TObject* Sender) {
  TraiterMessagesSaisie();
  ActiverCrochetDe(this, Sender);
  // The duplicate notice answers through this combo.
  if (auto* Combo = dynamic_cast<TqvDBCustomCombo*>(Sender)) SetComboActif(Combo);
}

void TfrmZoneHumide::lkCboCodeInventaireEnter(TObject* Sender) {
  // The nature of the row chooses the list of codes; "Autre" (7) lets the code be typed.
  SetLkCboCodeInventaireFreeEntry(false);
  TdmVelbor* dm = dmVelbor;
  String Nature = dm->qInventaire->Active() ? dm->qInventaire->FieldByName("INV_TYPE")->AsString() : String();
  TADOQuery* const Listes[] = {dm->qType1, dm->qType2, dm->qType3, dm->qType4, dm->qType5, dm->qType6, dm->qType7};
  if (Nature.empty()) {
    SetLkCboCodeInventaireLookupTable(dm->qType7);
  } else if (Nature.size() == 1 && Nature[0] >= '1' && Nature[0] <= '7') {
    SetLkCboCodeInventaireLookupTable(Listes[Nature[0] - '1']);
    if (Nature == "7") SetLkCboCodeInventaireFreeEntry(true);
  }
  TraiterMessagesSaisie();
  ActiverCrochetDe(this, Sender);
}

// The Tag of these editors is 1 when Return was typed in them: the caret then stays where it was.
void TfrmZoneHumide::DBMemo10Enter(TObject* Sender) {
  ActiverCrochetDe(this, Sender);
  auto* Editor = dynamic_cast<TComponent*>(Sender);
  if (Editor == nullptr) return;
  if (Editor->Tag != 0) Editor->Tag = 0;
  else CaretAuDebut(Sender);
}

void TfrmZoneHumide::DBMemo2Enter(TObject* Sender) {
  // DBMemo9 shares the handler but has no hook: its Tab follows the tab order.
  auto* Editor = dynamic_cast<TComponent*>(Sender);
  if (Editor == nullptr) return;
  if (Editor->Name() == "DBMemo2") ActiverCrochetDe(this, Sender);
  if (Editor->Tag != 0) Editor->Tag = 0;
  else CaretAuDebut(Sender);
}

// A recommendation or its implementation typed on a row without a rank numbers the row last.
void TfrmZoneHumide::DBMemo2Change(TObject* Sender) {
  auto* Memo = dynamic_cast<TCustomMemo*>(Sender);
  TDataSet* Orientations = dmVelbor->qOrientZH;
  if (Memo == nullptr || Memo->Text().empty() || !Orientations->Active() || !EnEdition()) return;
  TField* Rang = Orientations->FieldByName("ORZ_RANG");
  if (!Rang->IsNull() && !Rang->AsString().empty()) return;
  if (Orientations->State() != dsEdit && Orientations->State() != dsInsert) Orientations->Edit();
  Rang->SetAsInteger(Orientations->RecordCount() + 1);
}

// --- Key filters ---------------------------------------------------------------------------------

void TfrmZoneHumide::dbeAltitudeKeyPress(TObject*, char& Key) {
  FormatSettings.DecimalSeparator = ',';
  if (Key == '.') Key = ',';
}

void TfrmZoneHumide::dbeSuperficieEnter(TObject* Sender) {
  auto* Edit = dynamic_cast<TDBEdit*>(Sender);
  if (Edit == nullptr || Edit->Field() == nullptr) return;
  TFieldChars Chiffres;
  Chiffres.set(static_cast<unsigned char>(','));
  for (char c = '0'; c <= '9'; ++c) Chiffres.set(static_cast<unsigned char>(c));
  Edit->Field()->SetValidChars(Chiffres);
}

void TfrmZoneHumide::DBEdit21KeyPress(TObject*, char& Key) {
  unsigned char k = static_cast<unsigned char>(Key);
  if (k < 32 || Key == '/' || (Key >= '0' && Key <= '9')) return;
  Key = 0;
}

void TfrmZoneHumide::dbeInvLibKeyPress(TObject*, char& Key) {
  if (Key == '\t') Key = 0;
}

void TfrmZoneHumide::dbeInvLibKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_DOWN && Key != VK_UP) return;
  DBCtrGdInventaire->DoKey(Key == VK_DOWN ? gkScrollDown : gkScrollUp);
  Key = 0;
}

void TfrmZoneHumide::DBEdit1KeyDown(TObject* Sender, WORD& Key, TShiftState) {
  auto* Editor = dynamic_cast<TControl*>(Sender);
  if (Editor == nullptr) return;
  switch (Key) {
    case VK_DOWN:
    case VK_UP:
      if (TDBCtrlGrid* Grille = GrilleDe(Editor)) Grille->DoKey(Key == VK_DOWN ? gkScrollDown : gkScrollUp);
      Key = 0;
      break;
    case VK_TAB: Key = 0; break;
    case VK_RETURN: Editor->Tag = 1; break;
    default: break;
  }
}

// --- Entering and leaving the detail grids -------------------------------------------------------

// A detail grid is entered on its first field, its fields writable only in edit mode.
void TfrmZoneHumide::OxDBGrdAliasEnter(TObject* Sender) {
  dmVelbor->SetComboActif(nullptr);
  auto* Grille = dynamic_cast<TqvDBGrid*>(Sender);
  TDataSet* DataSet = Grille != nullptr && Grille->DataSource() != nullptr ? Grille->DataSource()->DataSet() : nullptr;
  if (DataSet == nullptr || !DataSet->Active()) return;
  // Outside edit mode the grid edits nothing: no editor or lookup combo shows over its cells.
  if (Grille->ReadOnly != !EnEdition()) {
    Grille->ReadOnly = !EnEdition();
    Grille->Invalidate();
  }
  // Back in the grid because it refused the value of a cell (its exit put the focus back there):
  // the cell keeps the value to correct, which moving to the first column would write, and
  // refuse, again. Back on a row being typed (its page shown again), the keyboard goes on in the
  // cell it was typed in.
  bool ValeurRefusee = Grille->DataLink() != nullptr && Grille->DataLink()->Modified();
  if (DataSet->FieldCount() > 0 && !ValeurRefusee && !Grille->IsRowBeingTyped())
    DataSet->Fields()->Fields(0)->FocusControl();
  LireSeule(DataSet, !EnEdition());
}

// A control grid is entered on its code (the nature for the inventories), in the edit colour; its
// rows are editable only in edit mode.
void TfrmZoneHumide::DBCtrGdInventaireEnter(TObject* Sender) {
  dmVelbor->SetComboActif(nullptr);
  auto* Grille = dynamic_cast<TDBCtrlGrid*>(Sender);
  TDataSet* DataSet = DonneesDe(Grille);
  if (DataSet == nullptr) return;
  LireSeule(DataSet, !EnEdition());
  Grille->DataSource()->AutoEdit = EnEdition();
  // Entered through a control of its row being typed (its page shown again), the keyboard stays
  // in that control.
  TWinControl* Tape = ActiveControl();
  bool DansLaLigne = Grille->IsRowBeingTyped() && Tape != nullptr && Tape != Grille && Grille->ContainsControl(Tape);
  if (DataSet->Active() && !DansLaLigne) {
    TField* Champ = UpperCase(DataSet->Name()) == "QINVENTAIRE" ? DataSet->FindField("INV_TYPE")
                    : DataSet->FieldCount() > 1                ? DataSet->Fields()->Fields(1)
                                                               : nullptr;
    if (Champ != nullptr) Champ->FocusControl();
  }
  Grille->SetSelectedColor(CouleurEdition());
}

// Leaving a control grid drops a row that was appended and never filled; hidden with its page,
// the grid is not left, and the row waits there for the page's return.
void TfrmZoneHumide::DBCtrGdInventaireExit(TObject* Sender) {
  auto* Grille = dynamic_cast<TDBCtrlGrid*>(Sender);
  TDataSet* DataSet = DonneesDe(Grille);
  if (DataSet == nullptr) return;
  Grille->SetSelectedColor(Grille->Color());
  if (DataSet->Active() && !DataSet->Modified() && !TPageControl::LeftWithItsPage(Grille)) DataSet->Cancel();
}

// The label of an inventory row is typed only for the nature "Autre" (7), in edit mode.
void TfrmZoneHumide::DBCtrGdInventairePaintPanel(TDBCtrlGrid* DBCtrlGrid, int Index) {
  // The editors sit on the current row's panel: only that row decides.
  if (DBCtrlGrid == nullptr || Index != DBCtrlGrid->PanelIndex()) return;
  auto* Libelle = dynamic_cast<TDBEdit*>(FindComponent("dbeInvLib"));
  if (Libelle == nullptr) return;
  TDataSet* Inventaire = dmVelbor->qInventaire;
  bool Libre = EnEdition() && Inventaire->Active() && Inventaire->FieldByName("INV_TYPE")->AsString() == "7";
  Libelle->SetReadOnly(!Libre);
  Libelle->SetTabStop(Libre);
}
