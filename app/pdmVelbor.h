// This file implements the program's data module TdmVelbor: the database connection, every
// dataset the windows show (dictionaries, lookup queries, the list and the current wetland with
// its details), and the checks that run when a detail row is typed.
#pragma once

#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "ADODB.h"
#include "Colors.h"
#include "Field.h"
#include "Forms.h"
#include "Qvdatsrc.h"
#include "SqliteChangeMark.h"
#include "pEmpreinteFichier.h"
#include "ReentryGuard.h"
#include "qmtMemTable.h"

// What the data module asks of the record window. The record window derives from it and
// publishes itself in frmZoneHumide; the module reaches it only after FormExiste.
class TfrmZoneHumideBase : public TForm {
  VELBOR_DECLARE_CLASS(TfrmZoneHumideBase, TForm)
 public:
  explicit TfrmZoneHumideBase(TComponent* AOwner) : TForm(AOwner) {}
  TfrmZoneHumideBase(TComponent* AOwner, bool CreateNew) : TForm(AOwner, CreateNew) {}
  // The modification flag: the Tag of the button OxExBtnModif.
  virtual int OxExBtnModifTag() = 0;
  virtual void SetOxExBtnModifTag(int Value) = 0;
  // The colour of the active page of the side bar OxLookOut.
  virtual TColor OxLookOutActivePageColor() = 0;
  virtual void SetOxLookOutActivePageColor(TColor Value) = 0;
  // The edit-mode flag: the Tag of bbtnValidation.
  virtual void SetBbtnValidationTag(int Value) = 0;
  // Runs ts1_1Enter for the active tab sheet of OxPageControl.
  virtual void ts1_1EnterActivePage() = 0;
  // Repaints the inventory-type edit dbeType.
  virtual void RepaintDbeType() = 0;
  // The inventory-code combo lkCboCodeInventaire: its lookup table and whether it accepts a typed
  // code (csDropDown) or only listed ones (csDropDownList).
  virtual void SetLkCboCodeInventaireLookupTable(TDataSet* Table) = 0;
  virtual void SetLkCboCodeInventaireFreeEntry(bool FreeEntry) = 0;
  // The side bar's "Générale" page: the window goes back to its list, asking first whether to
  // drop a record being edited. The exchange dialog runs it before an export or an import.
  virtual void lopGeneraleClick(TObject* Sender) = 0;
  // Leaves the record's edits, when it holds any, through the question "Les informations saisies
  // seront perdues": false on "Non", everything as it was. The main window's close asks it.
  virtual bool EditionLaissee() = 0;
};
extern TfrmZoneHumideBase* frmZoneHumide;

// The preparation window of the reports: while it is visible the module skips its per-record
// work. Set by that window's unit.
extern TCustomForm* frmPreparationEtat;

// The record window's lookup combo whose detail row is being edited (ComboActif): what the
// notice repair and the inventory handlers use of it.
class ILookupComboActif {
 public:
  virtual ~ILookupComboActif() = default;
  virtual TDataSource* GetDataSource() = 0;
  virtual String GetDataField() = 0;
  virtual void DropDown() = 0;
  // Clears the text typed in the combo's edit.
  virtual void ClearEditText() = 0;
  virtual void RefreshLookupDisplay() = 0;
};

// A reading of the record and its details for a report: the record's statement, each dataset
// with the statement and parameters it read with, and the database's change mark then.
struct TLectureDetails {
  String Select;
  std::vector<std::pair<TDataSet*, String>> Lectures;
  TSqliteChangeMark Marque;
  bool operator==(const TLectureDetails&) const = default;
};

class TdmVelbor : public TDataModule {
  VELBOR_DECLARE_CLASS(TdmVelbor, TDataModule)
 public:
  explicit TdmVelbor(TComponent* AOwner);
  ~TdmVelbor() override;
  // Reads the description, which connects and opens the datasets; a database file that cannot
  // serve stops it with a sentence naming the file and what is wrong with it.
  void AfterConstruction() override;

  // The connection string for a program whose file lies in ProgramFolder (no trailing
  // separator): the provider's property list, with the database in "base\velbor.mdb" there.
  static String ConnectionStringFor(const String& ProgramFolder);

  // The combo whose row is being edited; the record window sets it and clears it before the combo
  // goes away.
  ILookupComboActif* ComboActif() const { return FComboActif; }
  void SetComboActif(ILookupComboActif* Value) { FComboActif = Value; }
  // The duplicate-check snapshot of the detail last edited (null before the first edit). Its Tag
  // is 1 while a check or a repair is in progress.
  TqmtMemTable* CopieControle() const { return FCopieControle; }
  // True while the record's after-scroll rounding runs.
  bool ArrondiEnCours() const { return FArrondiEnCours; }

  // The notice window closed: repairs the refused row (TfrmAttention calls it); asked while a
  // check runs, once that check has ended.
  void ReparerLigneRefusee();

  // Closes and reopens every open dataset of the database, so that they show rows written
  // behind their back (an import): the record list stays on its wetland when it still exists.
  // The lists the windows hold open on the module's connection are read again with them.
  void RouvrirDonnees();
  void RelireListesDesFenetres();

  // Components of the description.
  TADOConnection* ADOConnection = nullptr;
  TADODataSet* D_ACT_HUM = nullptr;
  TDataSource* dsD_ACT_HUM = nullptr;
  TADODataSet* D_COMMUNE = nullptr;
  TDataSource* dsD_COMMUNE = nullptr;
  TADODataSet* D_CONNEXION = nullptr;
  TDataSource* dsD_CONNEXION = nullptr;
  TADODataSet* D_CORINE_BIO = nullptr;
  TDataSource* dsD_CORINE_BIO = nullptr;
  TADODataSet* D_DEL_CARTO = nullptr;
  TDataSource* dsD_DEL_CARTO = nullptr;
  TADODataSet* D_DEPARTEMENT = nullptr;
  TDataSource* dsD_DEPARTEMENT = nullptr;
  TADODataSet* D_DIAG_HYD = nullptr;
  TDataSource* dsD_DIAG_HYD = nullptr;
  TADODataSet* D_DIAG_PAT = nullptr;
  TDataSource* dsD_DIAG_PAT = nullptr;
  TADODataSet* D_ENT_HYDRO = nullptr;
  TDataSource* dsD_ENT_HYDRO = nullptr;
  TADODataSet* D_ETE_SUB = nullptr;
  TDataSource* dsD_ETE_SUB = nullptr;
  TADODataSet* D_FACT_INF = nullptr;
  TDataSource* dsD_FACT_INF = nullptr;
  TADODataSet* D_FREQ_SUB = nullptr;
  TDataSource* dsD_FREQ_SUB = nullptr;
  TADODataSet* D_HABITAT = nullptr;
  TDataSource* dsD_HABITAT = nullptr;
  TADODataSet* D_INST_CF = nullptr;
  TDataSource* dsD_INST_CF = nullptr;
  TADODataSet* D_INT_FONCT = nullptr;
  TDataSource* dsD_INT_FONCT = nullptr;
  TADODataSet* D_MES_PROT_EN = nullptr;
  TDataSource* dsD_MES_PROT_EN = nullptr;
  TADODataSet* D_PSIC = nullptr;
  TDataSource* dsD_PSIC = nullptr;
  TADODataSet* D_RAMSAR = nullptr;
  TDataSource* dsD_RAMSAR = nullptr;
  TADODataSet* D_REGION = nullptr;
  TDataSource* dsD_REGION = nullptr;
  TADODataSet* D_RYTHME_ES = nullptr;
  TDataSource* dsD_RYTHME_ES = nullptr;
  TADODataSet* D_SDAGE = nullptr;
  TDataSource* dsD_SDAGE = nullptr;
  TADODataSet* D_STATUT_FONC = nullptr;
  TDataSource* dsD_STATUT_FONC = nullptr;
  TADODataSet* D_SYS_ALT = nullptr;
  TDataSource* dsD_SYS_ALT = nullptr;
  TADODataSet* D_TAXON = nullptr;
  TDataSource* dsD_TAXON = nullptr;
  TADODataSet* D_TYPE_ACTIONS = nullptr;
  TDataSource* dsD_TYPE_ACTIONS = nullptr;
  TADODataSet* D_TYPE_ES = nullptr;
  TDataSource* dsD_TYPE_ES = nullptr;
  TADODataSet* D_TYPO_PHY = nullptr;
  TDataSource* dsD_TYPO_PHY = nullptr;
  TADODataSet* D_VAL_SE = nullptr;
  TDataSource* dsD_VAL_SE = nullptr;
  TADODataSet* D_ZICO = nullptr;
  TDataSource* dsD_ZICO = nullptr;
  TADODataSet* D_ZNIEFF = nullptr;
  TDataSource* dsD_ZNIEFF = nullptr;
  TADODataSet* D_ZONE_HYDRO = nullptr;
  TDataSource* dsD_ZONE_HYDRO = nullptr;
  TADODataSet* D_ZPS = nullptr;
  TDataSource* dsD_ZPS = nullptr;
  TADODataSet* T_CARTE_IGN = nullptr;
  TDataSource* dsT_CARTE_IGN = nullptr;
  TADODataSet* T_TAXON_ANI = nullptr;
  TDataSource* dsT_TAXON_ANI = nullptr;
  TADODataSet* T_TAXON_VEG = nullptr;
  TDataSource* dsT_TAXON_VEG = nullptr;
  TADOQuery* qINT_FONCT_HYDRO = nullptr;
  TADOQuery* qINT_FONCT_BIO = nullptr;
  TADOQuery* qTypeEntree = nullptr;
  TADOQuery* qTypeSortie = nullptr;
  TADOQuery* qTypeInventaire = nullptr;
  TADOQuery* qType1 = nullptr;
  TADOQuery* qType2 = nullptr;
  TADOQuery* qType3 = nullptr;
  TADOQuery* qType4 = nullptr;
  TADOQuery* qType5 = nullptr;
  TADOQuery* qType6 = nullptr;
  TADOQuery* qType7 = nullptr;
  TADOQuery* qListeZoneHumide = nullptr;
  TDataSource* dsqListeZoneHumide = nullptr;
  TADODataSet* qDetailZoneHumide = nullptr;
  TDataSource* dsQZoneHumide = nullptr;
  TADODataSet* qActHum2 = nullptr;
  TDataSource* dsActHum2 = nullptr;
  TADODataSet* qActHum = nullptr;
  TDataSource* dsActHum = nullptr;
  TADODataSet* qAlias = nullptr;
  TDataSource* dsAlias = nullptr;
  TADODataSet* qCommune = nullptr;
  TDataSource* dsCommune = nullptr;
  TADODataSet* qCorineBio = nullptr;
  TDataSource* dsCorineBio = nullptr;
  TADODataSet* qDelCartoZh = nullptr;
  TDataSource* dsDelCartoZh = nullptr;
  TADODataSet* qEntEau = nullptr;
  TDataSource* dsEntEau = nullptr;
  TADODataSet* qEspAniDiren = nullptr;
  TDataSource* dsEspAniDiren = nullptr;
  TADODataSet* qEspAni = nullptr;
  TDataSource* dsEspAni = nullptr;
  TADODataSet* qEspVegDiren = nullptr;
  TDataSource* dsEspVegDiren = nullptr;
  TADODataSet* qEspVeg = nullptr;
  TDataSource* dsEspVeg = nullptr;
  TADODataSet* qFactInf2 = nullptr;
  TDataSource* dsFactInf2 = nullptr;
  TADODataSet* qFactInf = nullptr;
  TDataSource* dsFactInf = nullptr;
  TADODataSet* qFonctBio = nullptr;
  TDataSource* dsFonctBio = nullptr;
  TADODataSet* qFonctHydro = nullptr;
  TDataSource* dsFonctHydro = nullptr;
  TADODataSet* qHabitat = nullptr;
  TDataSource* dsHabitat = nullptr;
  TADODataSet* qHistorique = nullptr;
  TDataSource* dsHistorique = nullptr;
  TADODataSet* qIGN = nullptr;
  TDataSource* dsIGN = nullptr;
  TADODataSet* qInstContFinacier = nullptr;
  TDataSource* dsInstContFinacier = nullptr;
  TADODataSet* qInventaire = nullptr;
  TqvDataSource* dsInventaire = nullptr;
  TADODataSet* qMesureProtAqua = nullptr;
  TDataSource* dsMesureProtAqua = nullptr;
  TADODataSet* qMesureProt = nullptr;
  TDataSource* dsMesureProt = nullptr;
  TADODataSet* qOiseaux = nullptr;
  TDataSource* dsOiseaux = nullptr;
  TADODataSet* qOrientZH = nullptr;
  TDataSource* dsOrientZH = nullptr;
  TADODataSet* qQualiteEau = nullptr;
  TDataSource* dsQualiteEau = nullptr;
  TADODataSet* qRefBiblio = nullptr;
  TDataSource* dsRefBiblio = nullptr;
  TADODataSet* qSDAGEPrincipale = nullptr;
  TDataSource* dsSDAGEPrincipale = nullptr;
  TADODataSet* qSDAGE = nullptr;
  TDataSource* dsSDAGE = nullptr;
  TADODataSet* qSortieEau = nullptr;
  TDataSource* dsSortieEau = nullptr;
  TADODataSet* qStatutFoncier = nullptr;
  TDataSource* dsStatutFoncier = nullptr;
  TADODataSet* qSysAquiZH = nullptr;
  TDataSource* dsSysAquiZH = nullptr;
  TADODataSet* qTypoPhy = nullptr;
  TDataSource* dsTypoPhy = nullptr;
  TADODataSet* qValSE = nullptr;
  TDataSource* dsValSE = nullptr;
  TADODataSet* qZoneHydroZh = nullptr;
  TDataSource* dsZoneHydroZH = nullptr;
  TqmtMemTable* qmtMemTableImage = nullptr;
  TDataSource* dsqmtMemTableImage = nullptr;

  // Handlers bound by the description.
  void ADOConnectionAfterConnect(TObject* Sender);
  void DataModuleCreate(TObject* Sender);
  void qListeZoneHumideAfterScroll(TDataSet* DataSet);
  void qDetailZoneHumideAfterOpen(TDataSet* DataSet);
  void qDetailZoneHumideAfterScroll(TDataSet* DataSet);
  void qDetailZoneHumideCalcFields(TDataSet* DataSet);
  void qDetailZoneHumideNewRecord(TDataSet* DataSet);
  void dsQZoneHumideStateChange(TObject* Sender);
  void qDetailZoneHumideZH_CONNEXIONChange(TField* Sender);
  void qDetailZoneHumideZH_ALTITUDEChange(TField* Sender);
  void qDetailZoneHumideZH_SUPERFICIEChange(TField* Sender);
  void qDetailZoneHumideZH_LONGUEURChange(TField* Sender);
  void qHistoriqueNewRecord(TDataSet* DataSet);
  void qHistoriqueCalcFields(TDataSet* DataSet);
  void qInventaireCalcFields(TDataSet* DataSet);
  void qCorineBioBeforeInsert(TDataSet* DataSet);
  void qCorineBioTCB_CODEChange(TField* Sender);
  void qEntEauTYPE_ES_CODEChange(TField* Sender);
  void qSortieEauRES_CODEChange(TField* Sender);
  void qRefBiblioREF_TITREChange(TField* Sender);
  void qRefBiblioREF_AUTEURChange(TField* Sender);
  void qRefBiblioREF_ANNEEChange(TField* Sender);
  void qRefBiblioREF_ANNEESetText(TField* Sender, const String& Text);
  void qIGNCARTE_IGN_CODEChange(TField* Sender);
  void qInventaireINV_TYPEChange(TField* Sender);
  void qInventaireINV_CODEChange(TField* Sender);
  void qInstContFinacierICZ_DATEGetText(TField* Sender, String& Text, bool DisplayText);
  void qInstContFinacierICZ_DATESetText(TField* Sender, const String& Text);
  void qSDAGEPrincipaleBeforePost(TDataSet* DataSet);
  // The post errors of the details: the missing-value message becomes the detail's own sentence.
  // Every detail's handler name in the description (qActHumPostError...) leads here.
  void DetailPostError(TDataSet* DataSet, EDatabaseError* E, TDataAction& Action);

  // The sentence that replaces the missing-value message of a detail's post; empty for a dataset
  // without post-error handler.
  static String MessageValeurManquante(const String& DataSetName);
  // What the operator reads of a refusal E of the database while DataSet (the record or a detail)
  // is written: the module's sentence for a missing code or a repeated one, the field named by its
  // label; never a component's or a column's name.
  static String MessageRefus(TDataSet* DataSet, const Exception& E);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TCheckInProgress;
  // A check of the field's value (the field is null for the notice's repair).
  using TControle = void (TdmVelbor::*)(TField* Field);
  // A check asked while another runs: the field's dataset and name, and its row: the row's
  // bookmark, or, for a row being inserted, none until the row is posted (the bookmark comes then)
  // or dropped (the check goes with it); and the dataset's closings then (closed since, its rows
  // are gone).
  struct TControleDiffere {
    TControle Controle;
    TDataSet* DataSet;
    String Champ;
    TBookmark Ligne;
    bool EnInsertion;
    int Fermetures;
    bool MemeLigne(const TControleDiffere& Autre) const {
      return DataSet == Autre.DataSet && EnInsertion == Autre.EnInsertion && Ligne == Autre.Ligne &&
             Fermetures == Autre.Fermetures;
    }
  };
  // Runs Controle for Field, then the checks asked meanwhile; asked while a check runs, defers it
  // until that one ends. A write of the checks themselves asks for nothing.
  void Controler(TControle Controle, TField* Field);
  void Differer(TControle Controle, TField* Field);
  // Where a detail stood when a waiting check moved it to the check's own row: the operator's row,
  // whether it was being edited, and the detail's closings then.
  struct TPositionDetail {
    TDataSet* DataSet;
    TBookmark Ligne;
    bool EnEdition;
    int Fermetures;
  };
  // Runs a waiting check on its row, and leaves the row as the check run at once would have: a row
  // still being written stays so, a row posted since is posted with what the check wrote. Records
  // in Positions where it moved a detail from.
  void ControlerDiffere(const TControleDiffere& Differe, std::vector<TPositionDetail>& Positions);
  // Gives each detail back the row it stood on, in edit again if it was, once the waiting checks
  // have run.
  void RendrePositions(const std::vector<TPositionDetail>& Positions);
  // A detail's row posted or dropped: the checks waiting for it while it was being inserted take
  // the row written, or go with the row dropped.
  void DetailAfterPost(TDataSet* DataSet);
  void DetailAfterCancel(TDataSet* DataSet);
  // Empties a field as a check's own write.
  void Vider(TField* Field);
  // The checks; the handlers bound to the fields call them through Controler.
  void ControleCode(TField* Sender);
  void ControlePaire(TField* Sender);
  void ControleReference(TField* Sender);
  void ControleCarte(TField* Sender);
  void ControleNature(TField* Sender);
  void ControleCodeInventaire(TField* Sender);
  void Reparation(TField* Unused);
  // Rebuilds the snapshot from DataSet (posting its pending row into its cache).
  void ReconstruireCopie(TDataSet* DataSet);
  // Rebuilds the snapshot from the rows of DataSet's cache, its row being written left as it is.
  void CopierSansPoster(TDataSet* DataSet);
  // Makes the snapshot of DataSet from Lignes (DataSet itself, or a clone of it).
  void RemplirCopie(TDataSet* Lignes, TDataSet* DataSet);
  // Filters the snapshot with Filter; true when rows match other than the one DataSet is editing
  // (that row is in the snapshot as it was when its edit began: it repeats nothing).
  bool CopieContient(const String& Filter, TDataSet* DataSet);
  void SetCopieTag(int Value);
  int CopieTag() const;
  void AfficherAvertissement(const String& Text);
  // Moves the focus through the other fields of the row, from the last, then back to Field.
  void ParcourirChamps(TField* Field);
  void RepeindreFenetrePrincipale();
  // The record's state on the record window: the group's colour, the edit buttons.
  void MontrerEtatFiche();
  bool PreparationVisible() const;
  bool DrapeauEtat() const;
  void SetDrapeauEtat(int Value);
  void Arrondir(TField* Field, int Digits);
  // Bounds the record's numbers to what their field holds exactly, with the decimals it keeps.
  void BornerNombresFiche();
  TADOQuery* RequeteInventaire(const String& InvType, bool& Known);
  // What the record and its details are read with now, and the database's change mark.
  TLectureDetails LectureDetails(const String& Select);
  // Whether the record and its details are open as a report's last reading of them left them,
  // with the rows the database holds: no edit under way, no change waiting in a cache, nothing
  // written to the file since.
  bool DetailsTelsQuEnBase(const String& Select);
  // The bytes of the picture of a connection type, empty when the code is empty or its file is
  // missing or unreadable.
  String ImageConnexion(const String& Code);

  ILookupComboActif* FComboActif = nullptr;
  TqmtMemTable* FCopieControle = nullptr;
  // Held by the duplicate checks and the notice's repair: they move the focus, empty fields and
  // let messages run, which can write a row again (a control's write as the focus leaves it, a
  // choice a list posted) and ask for a check inside the check. Such a check waits in FDifferes
  // and runs once the check under way has ended, in the order asked.
  TReentryFlag FControle;
  std::deque<TControleDiffere> FDifferes;
  // Held while a check writes a checked field itself (a refused code emptied, the repair's
  // placeholder): that write asks for no check.
  TReentryFlag FEcriturePropre;
  TReentryFlag FEtatMontre;  // held while the record's state is shown on the record window
  int FAvertissements = 0;   // how many times the checks have asked for the notice
  // The dataset the snapshot was filled from, and the number of its current row then (the row an
  // edit that follows changes), -1 when it had none.
  TDataSet* FCopieSource = nullptr;
  int FCopieLigne = -1;
  bool FArrondiEnCours = false;
  TLectureDetails FDerniereLecture;  // the details as a report last read them again
  // The last connection picture read: its file, the file's stamp then and its bytes.
  struct TImageLue {
    String Fichier;
    TEmpreinteFichier Empreinte;
    String Octets;
  };
  TImageLue FImageLue;
  // The connection type whose picture the picture's row holds, as its file was when last looked at.
  std::optional<String> FConnexionMontree;
};

extern TdmVelbor* dmVelbor;
