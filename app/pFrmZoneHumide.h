// This file implements TfrmZoneHumide, the record window: the list of wetlands, one record shown
// page by page (26 tab sheets chosen from the side bar), edit mode with its validation and
// cancellation, the add and delete buttons of the detail grids and the window's keys.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "ADODB.h"
#include "ActnList.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "DBCGrids.h"
#include "DBCtrls.h"
#include "ExtCtrls.h"
#include "ReentryGuard.h"
#include "ImageList.h"
#include "OxDBComboBox.h"
#include "OxLookOut.h"
#include "OxLookupCombo.h"
#include "OxPageControl.h"
#include "Qvdbcomb.h"
#include "Qvdbgrid.h"
#include "Qvdotdot.h"
#include "StdCtrls.h"
#include "pBarreVerticale.h"
#include "pdmVelbor.h"
#include "qmtMemTable.h"
#include "qvdblook.h"
#include "qvidlg.h"

// The combo of the record window whose detail row is being edited, as the data module sees it
// (ComboActif): a lookup combo or the inventory-nature combo box.
class TComboActifFiche : public ILookupComboActif {
 public:
  TqvDBCustomCombo* Combo = nullptr;
  TDataSource* GetDataSource() override { return Combo->DataSource(); }
  String GetDataField() override { return Combo->DataField(); }
  void DropDown() override { Combo->DropDown(); }
  void ClearEditText() override { Combo->Clear(); }
  void RefreshLookupDisplay() override {
    if (auto* Lookup = dynamic_cast<TqvDBCustomLookupCombo*>(Combo)) Lookup->RefreshLookupDisplay();
  }
};

class TfrmZoneHumide : public TfrmZoneHumideBase {
  VELBOR_DECLARE_CLASS(TfrmZoneHumide, TfrmZoneHumideBase)
 public:
  explicit TfrmZoneHumide(TComponent* AOwner);
  ~TfrmZoneHumide() override;

  // What the data module asks of the window.
  int OxExBtnModifTag() override { return OxExBtnModif->Tag; }
  void SetOxExBtnModifTag(int Value) override { OxExBtnModif->Tag = Value; }
  TColor OxLookOutActivePageColor() override;
  void SetOxLookOutActivePageColor(TColor Value) override;
  void SetBbtnValidationTag(int Value) override { bbtnValidation->Tag = Value; }
  void ts1_1EnterActivePage() override { ts1_1Enter(OxPageControl->ActivePage()); }
  void RepaintDbeType() override;
  void SetLkCboCodeInventaireLookupTable(TDataSet* Table) override;
  void SetLkCboCodeInventaireFreeEntry(bool FreeEntry) override;
  void lopGeneraleClick(TObject* Sender) override;

  // Edit mode: the validation button shows exactly while a record page is edited.
  bool EnEdition() const { return bbtnValidation->Visible(); }

  // Components of the description.
  TPanel* Panel1 = nullptr;
  TOxLookOut* OxLookOut = nullptr;
  TOxLookOutPage* lopGenerale = nullptr;
  TOxLookOutPage* lop1 = nullptr;
  TOxExpressButton* oxebtnListe = nullptr;
  TOxExpressButton* OxExpressButton10 = nullptr;
  TOxExpressButton* OxExBtnCreation = nullptr;
  TOxExpressButton* OxExBtnModif = nullptr;
  TOxPageControl* OxPageControl = nullptr;
  TTabSheet* tsListe = nullptr;
  TTabSheet* ts1_1 = nullptr;
  TTabSheet* ts2_4 = nullptr;
  TqvDBGrid* OxDBGrid1 = nullptr;
  TBitBtn* bbtnValidation = nullptr;
  TBitBtn* bbtnAnnulation = nullptr;
  TActionList* ActionList1 = nullptr;
  TImageList* ImageList1 = nullptr;
  TDBMemo* dbeNomUsuel = nullptr;
  TDBMemo* dbeType = nullptr;
  TDBCtrlGrid* DBCtrGdInventaire = nullptr;
  TADOQuery* qRegion = nullptr;
  TADOQuery* qDep = nullptr;
  TADOQuery* qCommune = nullptr;
  TADOQuery* qVegetal = nullptr;
  TADOQuery* qAnimal = nullptr;
  TADOQuery* qOiseaux = nullptr;
  TADOQuery* qMesureProtectionEspaces = nullptr;
  TADOQuery* qMesureProtectionAqua = nullptr;
  TADOQuery* qVegetalDiren = nullptr;
  TADOQuery* qAnimalDiren = nullptr;
  TADOQuery* qRechercheEnveloppe = nullptr;
  TADOQuery* qZoneHydroLib = nullptr;
  TADOQuery* qSysAquiLib = nullptr;
  TDataSource* dsqRegion = nullptr;
  TDataSource* dsqDep = nullptr;
  TDataSource* dsqCommune = nullptr;
  TqmtMemTable* qmtDiagHydro = nullptr;
  TqvDBComboBox* qvDBCboType = nullptr;
  TqvDBLookupCombo* lkCboCodeInventaire = nullptr;
  TqvDBComboDlg* qvDBComboDlg1 = nullptr;
  TqvDBComboDlg* qvDBCboDlgCommune = nullptr;
  TqvLookupDialog* qvLookupDialog1 = nullptr;
  // The record's coded values: lists of fixed texts storing their codes, and lookups over the
  // dictionaries (the hydraulic diagnosis over the window's four grades).
  TOxDBComboBox* OxDBCboTypeZH = nullptr;
  TOxDBComboBox* OxDBCboFiliation = nullptr;
  TOxDBComboBox* OxDBCboStatut = nullptr;
  TOxDBComboBox* OxDBCboPrecision = nullptr;
  TOxDBComboBox* OxDBCboDiagPat = nullptr;
  TOxDBLookupCombo* OxDBLkcboSysAlt = nullptr;
  TOxDBLookupCombo* OxDBLkcboFrequence = nullptr;
  TOxDBLookupCombo* OxDBLkcboEtendue = nullptr;
  TOxDBLookupCombo* OxDBLkcboDiagHydro = nullptr;

  // Handlers bound by the description.
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormPaint(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void oxebtnListeClick(TObject* Sender);
  // The side-bar buttons of the record pages (oxeBtn1_1Click ... oxeBtn7_3Click).
  void PageButtonClick(TObject* Sender);
  void lop1Click(TObject* Sender);
  void OxExBtnCreationClick(TObject* Sender);
  void OxExpressButton10Click(TObject* Sender);
  void OxExBtnModifClick(TObject* Sender);
  void oxeBtn3_1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void actPlusExecute(TObject* Sender);
  void actMoinsExecute(TObject* Sender);
  void actFichePlusExecute(TObject* Sender);
  void actFicheMoisExecute(TObject* Sender);
  void actValiderExecute(TObject* Sender);
  void actAnnulerExecute(TObject* Sender);
  void actModifExecute(TObject* Sender);
  void ts1_1Enter(TObject* Sender);
  void ts1_1Exit(TObject* Sender);
  void tsListeShow(TObject* Sender);
  void ts2_3Show(TObject* Sender);
  void OxDBGrid1TitleButtonClick(TObject* Sender, const String& AFieldName);
  void OxDBGrid1CalcTitleImage(TObject* Sender, TField* Field, TqvTitleImageAttributes& Attributes);
  void OxDBGrid1DblClick(TObject* Sender);
  void OxDBGrid1Enter(TObject* Sender);
  void OxDBGrid1Exit(TObject* Sender);
  // Validation and Annulation.
  void OxExpressButton7Click(TObject* Sender);
  void bbtnAnnulationClick(TObject* Sender);
  // The "+" buttons of the detail navigators, one table of cases (qvNavBtnAliasPlusClick...).
  void NavPlusClick(TObject* Sender);
  // The "-" buttons: every detail but the history, and the history's.
  void qvNavBtnAliasMoinsClick(TObject* Sender);
  void qvNavButton181Click(TObject* Sender);
  // The inventory navigator's moves: the current row needs its nature and its code.
  void qvNavButton81Click(TObject* Sender);
  // The lookup combos: the one dropped down becomes the active combo (OnDropDown of the detail
  // combos and of the nature combo); the inventory-code list follows the row's nature (on entering
  // the combo, with the keys below).
  void qvDBLkcboCommuneDropDown(TObject* Sender);
  void lkCboCodeInventaireBeforeDropDown(TObject* Sender);
  void qvDBlkcboFonctBioBeforeDropDown(TObject* Sender);
  // The reference envelope's ellipsis: the envelopes already named, to pick one.
  void qvDBComboDlg1CustomDlg(TObject* Sender);
  // The ellipsis of the commune grid's region column: the commune picker, in edit mode.
  void qvDBCboDlgCommuneCustomDlg(TObject* Sender);
  // A new column of the inlets grid, a new cell of the outlets grid: what is pending (the cell's
  // combo placed over it, its paint) runs before the operator's next key.
  void qvDBGrdEntEauColEnter(TObject* Sender);
  void qvDBGrdSortieEauColEnter(TObject* Sender);

  // Runs the validation; false when nothing was written (the edits stay on screen).
  bool Valider();
  // A row the validation refuses: its detail, the row, and the field whose cell takes what the
  // row lacks (its code, or a water inlet's or outlet's permanence). None: no detail.
  struct TLigneRefusee {
    TDataSet* Detail = nullptr;
    TBookmark Ligne;  // empty: the detail's current row
    TField* Manque = nullptr;
  };
  // The first cached row whose code is the notice's blank (or any empty text), or whose
  // permanence was never chosen.
  TLigneRefusee LigneSansCode();
  // The first new row, still without its code, that had a text typed in its lookup combo that no
  // row of the list holds.
  TLigneRefusee LigneAvecSaisieRefusee();
  // Tells the operator which list holds the row and what it lacks, then puts the keyboard in the
  // cell that takes it, in that row: where the correction goes.
  void RefuserLigne(const TLigneRefusee& Ligne);
  // The caption of the box that holds a detail's grid (its name when none).
  String NomDeLaListe(TDataSet* Detail);
  // The record page that holds Control shown, as F5 and F6 show a page.
  void MontrerPageDe(TControl* Control);
  // A name typed in a detail row's lookup combo that no row of its list holds: refused (the combo
  // shows what it showed before), the row remembered for the validation.
  void NomHorsListe(TObject* Sender, TDataSet* LookupTable, const String& NewValue, bool& Accept);
  // Drops the record's unsaved edits, whatever has the focus: what is typed in the control that
  // has the keyboard, the rows cached in its details and its own changes; the record leaves edit
  // state. Run by Annulation, and by every "Oui" to losing the edits.
  void AbandonnerEdition();
  // Leaves the record's edits through the question "Les informations saisies seront perdues", asked
  // whenever the record is in edit mode (its edit buttons shown), typed into or not, and out of it
  // when the record still holds edits: true when it asks nothing, or on "Oui" (the edits are
  // dropped); false on "Non", everything as it was, the keyboard and the lists included. Every way
  // that leaves the record or reads it again (FermerFiche, the list shown, F12, F3 and F4, the group
  // "Gestion des fiches", the window's and the main window's close) asks here, before what it shows
  // changes.
  bool EditionLaissee() override;

  // Keys and focus of the record pages (pFrmZoneHumideClavier.cpp): the window hooks that route
  // Up, Down and Tab inside the control grids, the key filters, and what entering or leaving a
  // detail grid does. The description creates the hooks and binds these to their controls.
  void OxWindowHookBeforeMessage(TObject* Sender, TMessage& Msg, bool& Handled);
  void OxDBGrdAliasEnter(TObject* Sender);
  void DBCtrGdInventaireEnter(TObject* Sender);
  void DBCtrGdInventaireExit(TObject* Sender);
  void DBCtrGdInventairePaintPanel(TDBCtrlGrid* DBCtrlGrid, int Index);
  void lkCboCodeInventaireEnter(TObject* Sender);
  void qvDBCboTypeEnter(TObject* Sender);
  void dbeInvCouvEnter(TObject* Sender);
  // The code combos of the coded panels; the second kind also becomes the active combo.
  void qvDBlkcboFonctBioEnter(TObject* Sender);
  void qvDBLkcboActHumEnter(TObject* Sender);
  // The last editor of each coded panel, and the orientations' rank and texts.
  void DBMemo10Enter(TObject* Sender);
  void DBMemo2Enter(TObject* Sender);
  void DBMemo2Change(TObject* Sender);
  void dbeAltitudeKeyPress(TObject* Sender, char& Key);
  void dbeSuperficieEnter(TObject* Sender);
  void DBEdit21KeyPress(TObject* Sender, char& Key);
  void dbeInvLibKeyPress(TObject* Sender, char& Key);
  void dbeInvLibKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  // The remark, rank and label editors of the coded panels (DBEdit1KeyDown ... DBMemo2KeyDown).
  void DBEdit1KeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

 protected:
  void Loaded() override;

 private:
  TTabSheet* Sheet(const String& Name) const;
  // The record list's Code column and background picture.
  void PreparerListe();
  TColor CouleurEdition() const;
  void ColorierGroupeActif(bool Edition);
  void ActiverGroupe(int Index);
  void PlacerBoutons();
  // The list has a vertical scroll bar only when its records are more than the rows the grid
  // shows.
  void AccorderBarreDeLaListe();
  // The same rule applied again whenever the list's records change (an import, a search).
  std::unique_ptr<TBarreVerticaleSuivie> FBarreListe;
  void RafraichirDetails();
  // Opens the record the list shows (what the list's exit does), unless it is open.
  void OuvrirFiche();
  // Closes the record (what the list's entry does, and showing the list), its edits left first
  // through EditionLaissee: false, nothing changed, when the operator keeps them. The one way a
  // record is closed.
  bool FermerFiche();
  // Whether the record holds edits: the record or a detail being written, or rows cached in a
  // detail and not saved.
  bool FicheModifiee() const;
  // Whether every detail is open on the record's master link and holds the open record's rows.
  bool DetailsSuiventFiche() const;
  bool NoticeVisible() const;
  bool InventaireComplet();
  // Puts what the inventory panel's editors hold into the current row, as leaving them does.
  void PrendreSaisieInventaire();
  TDataSet* DataSetOfNavigatorButton(TObject* Sender) const;
  // The focused control of a field shows its field's value again, dropping what was typed: the
  // cancel, once the operator has said the edits go, drops every edit, and the check of a typed
  // value as the control is left must not stop it.
  void AbandonnerSaisieEnCours();
  // The cancel button's messages: its press leaves the focus where it is, so that the control
  // typed into keeps what it holds until the operator has answered the cancel's question.
  void AnnulationWindowProc(TMessage& Message);
  TWndMethod FAnnulationWindowProc;
  bool FAnnulationPressee = false;  // the button pressed, the mouse captured until its release
  // Held while the water grids' column entry lets messages run: a key handled there (a Tab typed
  // ahead) changes the column again, which does not run the entry inside itself.
  TReentryFlag FColonneEau;
  // Makes Combo the data module's active combo (null: none).
  void SetComboActif(TqvDBCustomCombo* Combo);
  // Puts the dataset of a combo's data source in edit state, unless it edits or inserts already.
  static void EditerSourceDe(TqvDBCustomEdit* Combo);

  TComboActifFiche FComboActif;
  // The details whose new row had a typed text refused by its lookup combo: the validation names
  // such a row rather than drop it in silence. A row appended again starts afresh.
  std::set<TDataSet*> FSaisiesRefusees;
  // The record whose details the entry of a record page has just read, while the list's exit is
  // still to come: that exit then has nothing left to read.
  String FDetailsLusPour;
  // While the list closes the record (its focus, or its scroll when it is read again): the
  // record stays closed.
  bool FFermetureFiche = false;
  // The pages not shown yet are laid out at the size of the shown one while the program waits,
  // one at each turn of the timer, so that their first showing does not lay them out.
  void PreparerPages(TObject* Sender);
  class TTimer* FPreparation = nullptr;
  int FPagePreparee = 0;  // the index of the last page laid out
  bool FPreparationFinie = false;
};

// Makes the record window known to the form reader and to the main window's commands.
void RegisterFrmZoneHumide();
