// This file implements TfrmZoneHumide, the record window.
#include "pFrmZoneHumide.h"

#include "DateTime.h"
#include "DateTimeFormat.h"
#include "Dialogs.h"
#include "DropDownLists.h"
#include "Graphics.h"
#include "Modules.h"
#include "OxWindowHook.h"
#include "Qvdbigrd.h"
#include "ScopeGuard.h"
#include "ScrollBox.h"
#include "Timer.h"
#include "StrUtils.h"
#include "TextOrder.h"
#include "FloatFormat.h"
#include "Jpeg.h"
#include "Resources.h"
#include "pRechFicheConsult.h"
#include "pLibellesChamps.h"
#include "pQuestionPerteSaisie.h"
#include "pRechercheCommune.h"
#include "pUtilZH.h"
#include "pfrmAttention.h"
#include "pfrmCreation.h"
#include "qvDBNavigator.h"

namespace {

// The grids' "+" buttons: the detail of the data module each adds to, the field that takes the
// focus, the limit some lists have, and the combo whose list opens on the new row: in a grid
// cell (the grid's column that combo edits is made current first), on a control-grid panel, or
// the inventory's nature combo.
struct TAjout {
  const char* Handler;
  const char* DataSet;
  const char* Field;
  bool IgnoreSousNotice;  // does nothing while the duplicate notice shows
  const char* Limite;     // message of the five-row limit, or null
  const char* Combo;      // the combo dropped down on the new row, or null
};

const TAjout kAjouts[] = {
    {"qvNavBtnAliasPlusClick", "qAlias", "ALIAS_LIB", false, nullptr, nullptr},
    {"qvNavBtnCommunePlusClick", "qCommune", "COM_CODE", true, nullptr, "qvDBLkcboCommune"},
    {"qvNavBtnZoneHydroPlusClick", "qZoneHydroZh", "ZONE_HYDRO_CODE", true, nullptr, "qvDBLkcboZoneHydro"},
    {"qvNavBtnSysAquiZHPlusClick", "qSysAquiZH", "ENT_HYDRO_CODE", false, nullptr, "qvDBLkcboSysAquiZH"},
    {"qvNavBtnRefBiblioClick", "qRefBiblio", "REF_TITRE", false, nullptr, nullptr},
    {"qvNavBtnSDAGEPrincipalePlusClick", "qSDAGEPrincipale", "TSD_CODE", true, nullptr, "qvDBLkpCboSDAGEPrincipale"},
    {"qvNavBtnSDAGEPlusClick", "qSDAGE", "TSD_CODE", true, nullptr, "qvDBLkpCboSDAGE"},
    {"qvNavBtnTypoPhyPlusClick", "qTypoPhy", "TPC_CODE", true, nullptr, "qvDBLkcboTypoPhy"},
    {"qvDBNavCorineInsertClick", "qCorineBio", "TCB_CODE", false, nullptr, "qvDBLkCboCorine"},
    {"qvNavBtnSortieEauClick", "qSortieEau", "TYPE_ES_CODE", true, nullptr, "qvDBLkcboTypeSortieEau"},
    {"qvNavBtnEntEauPlusClick", "qEntEau", "TYPE_ES_CODE", true, nullptr, "qvDBLkcboTypeEntEau"},
    {"qvNavBtndmQualiteEauPlusClick", "qQualiteEau", "QU_LOC_MES", false, nullptr, nullptr},
    {"qvNavBtnFonctHydroPlusClick", "qFonctHydro", "IFZ_CODE", true, nullptr, "qvDBLkcboFonctHydro"},
    {"qvNavBtnInvPlusClick", "qInventaire", "INV_TYPE", true, nullptr, "qvDBCboType"},
    {"qvNavBtnEspVegClick", "qEspVeg", "TAXON_CODE", true, "5 espèces maximum"_a, "qvDBLkcboEspVeg2"},
    {"qvNavBtnEspAniPlusClick", "qEspAni", "TAXON_CODE", true, "5 espèces maximum"_a, "qvDBLkcboEspAni2"},
    {"qvNavBtnOiseauxPlusClick", "qOiseaux", "TAXON_CODE", true, "5 oiseaux maximum", "qvDBLkcboOiseaux2"},
    {"qvNavBtnHabitatClick", "qHabitat", "HABITAT_CODE", true, "5 habitats maximum", "qvDBLkcboHabitat"},
    {"qvNavBtnFonctBioClick", "qFonctBio", "IFZ_CODE", true, nullptr, "qvDBlkcboFonctBio"},
    {"qvNavBtnActHumPlusClick", "qActHum", "ACT_HUM_CODE", true, nullptr, "qvDBLkcboActHum"},
    {"qvNavBtnActHum2PlusClick", "qActHum2", "ACT_HUM_CODE", true, nullptr, "qvDBLkcboActHum2"},
    {"qvNavBtnFactInfPlusClick", "qFactInf", "FAI_CODE", true, nullptr, "qvDBLkcboFactInf"},
    {"qvNavBtnFactInf2PlusClick", "qFactInf2", "FAI_CODE", true, nullptr, "qvDBLkcboFactInf2"},
    {"qvNavBtnValSEPlusClick", "qValSE", "VAL_SE_CODE", true, nullptr, "qvDBLkcbodmValSE"},
    {"qvNavBtnStatutFoncierClick", "qStatutFoncier", "SFO_CODE", true, nullptr, "qvDBLkcboStatutFoncier"},
    {"qvNavBtnMesureProtPlusClick", "qMesureProt", "MEN_CODE", true, nullptr, "qvDBLkcboMesureProt"},
    {"qvNavBtnMesureProtAquaPlusClick", "qMesureProtAqua", "MEN_CODE", true, nullptr, "qvDBLkcboMesureProtAqua"},
    {"qvNavBtnInstContFinacierPlusClick", "qInstContFinacier", "ICF_CODE", true, nullptr, "qvDBLkcboInstContFinacier"},
    {"qvNavBtnOrientZHPlusClick", "qOrientZH", "ORZ_RECOM", true, nullptr, nullptr},
    {"qvNavBtnDelCartoZhClick", "qDelCartoZh", "DEL_CARTO_CODE", true, nullptr, "qvDBlkcboDelCartoZh"},
    {"qvNavBtnIGNPlusClick", "qIGN", "CARTE_IGN_CODE", true, nullptr, "qvDBLkCboIGN"},
    {"qvDBNavEspeceVegZHPlusClick", "qEspVegDiren", "TAXON_CODE", true, nullptr, "qvDBLkCboEspeceVeg"},
    {"qvDBNavEspeceAniZHPlusClick", "qEspAniDiren", "TAXON_CODE", true, nullptr, "qvDBLkCboEspeceAni"},
    {"qvNavBtnHistoriquePlusClick", "qHistorique", "HISTO_AUTEUR", false, nullptr, nullptr},
};

// The record pages' side-bar buttons, by sheet.
const char* const kPages[] = {"1_1", "1_2", "1_3", "2_1", "2_2", "2_3", "2_3bis", "2_4", "2_5",
                              "2_5bis", "2_6", "2_6bis", "2_7", "2_8", "2_9", "3_1", "3_2", "3_3",
                              "3_4", "4_1", "5_1", "6_1", "7_1", "7_2", "7_3"};

std::vector<THandlerEntry> TableHandlers() {
  // The names live as long as the table that points at them.
  static std::vector<String> names;
  names.reserve(std::size(kPages) + std::size(kAjouts));
  std::vector<THandlerEntry> entries;
  for (const char* Page : kPages) {
    names.push_back("oxeBtn" + String(Page) + "Click");
    entries.push_back(THandlerBuilder<TfrmZoneHumide>::Handler(names.back().c_str(), &TfrmZoneHumide::PageButtonClick));
  }
  for (const TAjout& Ajout : kAjouts)
    entries.push_back(THandlerBuilder<TfrmZoneHumide>::Handler(Ajout.Handler, &TfrmZoneHumide::NavPlusClick));
  return entries;
}

constexpr TColor kCouleurEdition = clSkyBlue;
constexpr TColor kCouleurConsultation = clMedGray;

void TraiterMessages() { TraiterMessagesEnAttente(); }

// The field of the grid's column that the combo edits ("field;LookupCombo;combo" among the
// grid's cell controls); Default when none names it.
String ColonneDuCombo(TqvDBGrid* Grid, const String& Combo, const String& Default) {
  TStrings* Lignes = Grid->ControlType();
  for (int i = 0; i < Lignes->Count(); ++i) {
    const String& Ligne = Lignes->Strings(i);
    std::size_t Fin = Ligne.find(';');
    if (Fin != String::npos && EndsText(";" + Combo, Ligne)) return Ligne.substr(0, Fin);
  }
  return Default;
}

// The values of a dataset's stored fields in one row, as text (null apart), to compare rows.
using TLigne = std::vector<std::pair<bool, Variant>>;

TLigne LireLigne(TDataSet* DataSet) {
  TLigne Ligne;
  for (int i = 0; i < DataSet->FieldCount(); ++i) {
    TField* Field = DataSet->Fields()->Fields(i);
    if (Field->FieldKind() != fkData) continue;
    Ligne.emplace_back(Field->IsNull(), Field->IsNull() ? Variant() : Field->Value());
  }
  return Ligne;
}

bool MemeLigne(const TLigne& A, const TLigne& B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) {
    if (A[i].first != B[i].first) return false;
    if (!A[i].first && !(A[i].second == B[i].second)) return false;
  }
  return true;
}

// What a detail shows before the save: its rows, read through its cursor.
struct TEtatDetail {
  TCustomADODataSet* DataSet;
  std::vector<TLigne> Lignes;
};

std::vector<TLigne> LireLignes(TDataSet* DataSet) {
  std::vector<TLigne> Lignes;
  DataSet->DisableControls();
  TScopeGuard enable([&] { DataSet->EnableControls(); });
  TBookmark Mark = DataSet->GetBookmark();
  TScopeGuard back([&] {
    if (DataSet->BookmarkValid(Mark)) DataSet->GotoBookmark(Mark);
    DataSet->FreeBookmark(Mark);
  });
  for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) Lignes.push_back(LireLigne(DataSet));
  return Lignes;
}

// The events of a dataset and its fields, set aside while the rows a failed save wrote are put
// back into its cache: the checks of the data module already ran when they were typed.
class TEvenementsSuspendus {
 public:
  explicit TEvenementsSuspendus(TDataSet* DataSet) : FDataSet(DataSet) {
    FBeforeInsert = DataSet->BeforeInsert;
    FOnNewRecord = DataSet->OnNewRecord;
    FBeforePost = DataSet->BeforePost;
    FAfterScroll = DataSet->AfterScroll;
    DataSet->BeforeInsert = {};
    DataSet->OnNewRecord = {};
    DataSet->BeforePost = {};
    DataSet->AfterScroll = {};
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
      TField* Field = DataSet->Fields()->Fields(i);
      FChanges.push_back(Field->OnChange);
      FReadOnly.push_back(Field->ReadOnly());
      Field->OnChange = {};
      Field->SetReadOnly(false);
    }
  }
  ~TEvenementsSuspendus() {
    FDataSet->BeforeInsert = FBeforeInsert;
    FDataSet->OnNewRecord = FOnNewRecord;
    FDataSet->BeforePost = FBeforePost;
    FDataSet->AfterScroll = FAfterScroll;
    for (int i = 0; i < FDataSet->FieldCount() && i < int(FChanges.size()); ++i) {
      FDataSet->Fields()->Fields(i)->OnChange = FChanges[std::size_t(i)];
      FDataSet->Fields()->Fields(i)->SetReadOnly(FReadOnly[std::size_t(i)]);
    }
  }

 private:
  TDataSet* FDataSet;
  TDataSetNotifyEvent FBeforeInsert, FOnNewRecord, FBeforePost, FAfterScroll;
  std::vector<TFieldNotifyEvent> FChanges;
  std::vector<bool> FReadOnly;
};

// Puts back into a detail's cache the rows it showed before a save that was rolled back: the
// rows read again from the file that the detail no longer showed are deleted, those it showed
// that the file lacks are appended.
void RestaurerDetail(const TEtatDetail& Etat) {
  TCustomADODataSet* DataSet = Etat.DataSet;
  DataSet->DisableControls();
  TScopeGuard enable([&] { DataSet->EnableControls(); });
  TEvenementsSuspendus Suspendus(DataSet);
  DataSet->Requery();
  std::vector<bool> Retenues(Etat.Lignes.size(), false);
  DataSet->First();
  while (!DataSet->Eof()) {
    TLigne Ligne = LireLigne(DataSet);
    bool Trouvee = false;
    for (std::size_t i = 0; i < Etat.Lignes.size(); ++i) {
      if (Retenues[i] || !MemeLigne(Etat.Lignes[i], Ligne)) continue;
      Retenues[i] = Trouvee = true;
      break;
    }
    if (Trouvee) DataSet->Next();
    else DataSet->Delete();
  }
  for (std::size_t i = 0; i < Etat.Lignes.size(); ++i) {
    if (Retenues[i]) continue;
    DataSet->Append();
    std::size_t k = 0;
    for (int f = 0; f < DataSet->FieldCount(); ++f) {
      TField* Field = DataSet->Fields()->Fields(f);
      if (Field->FieldKind() != fkData) continue;
      const auto& Valeur = Etat.Lignes[i][k++];
      if (Valeur.first) Field->Clear();
      else Field->SetValue(Valeur.second);
    }
    DataSet->Post();
  }
  DataSet->First();
}

// Picture Index of ImageList1 on a 32 x 32 canvas whose transparent colour is filled: a list of
// records (0), a magnifying glass (1), a new sheet (2), a sheet and a pencil (3), the arrows of the
// sort order (11 down, 12 up); the others are left empty.
void DessinerImageBarre(TCanvas* C, int Index) {
  const TColor Encre = TColor(0x282828), Papier = clWhite, Bleu = TColor(0xBE5A1E), Vert = TColor(0x288C14);
  auto Plein = [C](TColor Couleur) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Couleur);
    C->Pen()->SetColor(Couleur == clWhite ? TColor(0x282828) : Couleur);
    C->Pen()->SetWidth(1);
  };
  auto Feuille = [&](int L, int T, int R, int B) {
    Plein(Papier);
    C->Pen()->SetColor(Encre);
    C->Polygon({TPoint(L, T), TPoint(R - 6, T), TPoint(R, T + 6), TPoint(R, B), TPoint(L, B)});
    C->MoveTo(R - 6, T);
    C->LineTo(R - 6, T + 6);
    C->LineTo(R, T + 6);
  };
  auto Lignes = [&](int L, int R, int T, int B) {
    C->Pen()->SetColor(TColor(0x808080));
    for (int y = T; y < B; y += 4) {
      C->MoveTo(L, y);
      C->LineTo(R, y);
    }
  };
  switch (Index) {
    case 0:  // the list: a sheet of rows, the first one selected
      Feuille(5, 3, 27, 29);
      Lignes(9, 24, 14, 27);
      Plein(Bleu);
      C->FillRect(TRect(8, 8, 24, 12));
      break;
    case 1:  // the search: a magnifying glass
      Plein(TColor(0xF0D8A8));
      C->Pen()->SetColor(Encre);
      C->Pen()->SetWidth(2);
      C->Ellipse(4, 4, 21, 21);
      Plein(Encre);
      C->Pen()->SetWidth(4);
      C->MoveTo(19, 19);
      C->LineTo(27, 27);
      C->Pen()->SetWidth(1);
      break;
    case 2:  // the creation: a new sheet and a plus
      Feuille(4, 3, 24, 29);
      Lignes(8, 20, 12, 26);
      Plein(Vert);
      C->FillRect(TRect(21, 14, 25, 28));
      C->FillRect(TRect(16, 19, 30, 23));
      break;
    case 3:  // the modification: a sheet and a pencil across it
      Feuille(4, 3, 24, 29);
      Lignes(8, 20, 12, 26);
      Plein(TColor(0x28B4F0));
      C->Pen()->SetColor(Encre);
      C->Polygon({TPoint(27, 9), TPoint(30, 12), TPoint(16, 26), TPoint(13, 23)});
      Plein(Encre);
      C->Polygon({TPoint(13, 23), TPoint(16, 26), TPoint(11, 28)});
      break;
    case 11:
    case 12:
      Plein(clNavy);
      if (Index == 11) C->Polygon({TPoint(10, 12), TPoint(22, 12), TPoint(16, 20)});
      else C->Polygon({TPoint(10, 20), TPoint(22, 20), TPoint(16, 12)});
      break;
  }
}

}  // namespace

VELBOR_IMPLEMENT_CLASS(TfrmZoneHumide)
VELBOR_HANDLERS_AND(TfrmZoneHumide, TableHandlers(),
  VELBOR_HANDLER(FormCreate),
  VELBOR_HANDLER(FormShow),
  VELBOR_HANDLER(FormPaint),
  VELBOR_HANDLER(FormResize),
  VELBOR_HANDLER(FormClose),
  VELBOR_HANDLER(oxebtnListeClick),
  VELBOR_HANDLER(lopGeneraleClick),
  VELBOR_HANDLER(lop1Click),
  VELBOR_HANDLER(OxExBtnCreationClick),
  VELBOR_HANDLER(OxExpressButton10Click),
  VELBOR_HANDLER(OxExBtnModifClick),
  VELBOR_HANDLER(oxeBtn3_1MouseMove),
  VELBOR_HANDLER(actPlusExecute),
  VELBOR_HANDLER(actMoinsExecute),
  VELBOR_HANDLER(actFichePlusExecute),
  VELBOR_HANDLER(actFicheMoisExecute),
  VELBOR_HANDLER(actValiderExecute),
  VELBOR_HANDLER(actAnnulerExecute),
  VELBOR_HANDLER(actModifExecute),
  VELBOR_HANDLER(ts1_1Enter),
  VELBOR_HANDLER(ts1_1Exit),
  VELBOR_HANDLER(tsListeShow),
  VELBOR_HANDLER(ts2_3Show),
  VELBOR_HANDLER(OxDBGrid1TitleButtonClick),
  VELBOR_HANDLER(OxDBGrid1CalcTitleImage),
  VELBOR_HANDLER(OxDBGrid1DblClick),
  VELBOR_HANDLER(OxDBGrid1Enter),
  VELBOR_HANDLER(OxDBGrid1Exit),
  VELBOR_HANDLER(OxExpressButton7Click),
  VELBOR_HANDLER(bbtnAnnulationClick),
  VELBOR_HANDLER(qvNavBtnAliasMoinsClick),
  VELBOR_HANDLER(qvNavButton181Click),
  VELBOR_HANDLER(qvNavButton81Click),
  VELBOR_HANDLER(qvDBLkcboCommuneDropDown),
  VELBOR_HANDLER(lkCboCodeInventaireEnter),
  VELBOR_HANDLER(lkCboCodeInventaireBeforeDropDown),
  VELBOR_HANDLER(qvDBlkcboFonctBioBeforeDropDown),
  VELBOR_HANDLER(qvDBComboDlg1CustomDlg), VELBOR_HANDLER(qvDBCboDlgCommuneCustomDlg),
  VELBOR_HANDLER(qvDBGrdEntEauColEnter), VELBOR_HANDLER(qvDBGrdSortieEauColEnter),
  VELBOR_HANDLER(OxWindowHookBeforeMessage), VELBOR_HANDLER(OxDBGrdAliasEnter),
  VELBOR_HANDLER(DBCtrGdInventaireEnter), VELBOR_HANDLER(DBCtrGdInventaireExit),
  VELBOR_HANDLER(DBCtrGdInventairePaintPanel), VELBOR_HANDLER(qvDBCboTypeEnter),
  VELBOR_HANDLER(dbeInvCouvEnter), VELBOR_HANDLER(qvDBlkcboFonctBioEnter),
  VELBOR_HANDLER(qvDBLkcboActHumEnter), VELBOR_HANDLER(DBMemo10Enter), VELBOR_HANDLER(DBMemo2Enter),
  VELBOR_HANDLER(DBMemo2Change), VELBOR_HANDLER(dbeAltitudeKeyPress), VELBOR_HANDLER(dbeSuperficieEnter),
  VELBOR_HANDLER(DBEdit21KeyPress), VELBOR_HANDLER(dbeInvLibKeyPress), VELBOR_HANDLER(dbeInvLibKeyDown),
  VELBOR_HANDLER(DBEdit1KeyDown))
VELBOR_FIELDS(TfrmZoneHumide,
  VELBOR_FIELD(Panel1), VELBOR_FIELD(OxLookOut), VELBOR_FIELD(lopGenerale), VELBOR_FIELD(lop1),
  VELBOR_FIELD(oxebtnListe), VELBOR_FIELD(OxExpressButton10), VELBOR_FIELD(OxExBtnCreation),
  VELBOR_FIELD(OxExBtnModif), VELBOR_FIELD(OxPageControl), VELBOR_FIELD(tsListe), VELBOR_FIELD(ts1_1),
  VELBOR_FIELD(ts2_4), VELBOR_FIELD(OxDBGrid1), VELBOR_FIELD(bbtnValidation), VELBOR_FIELD(bbtnAnnulation),
  VELBOR_FIELD(ActionList1), VELBOR_FIELD(ImageList1), VELBOR_FIELD(dbeNomUsuel), VELBOR_FIELD(dbeType),
  VELBOR_FIELD(DBCtrGdInventaire), VELBOR_FIELD(qRegion), VELBOR_FIELD(qDep), VELBOR_FIELD(qCommune),
  VELBOR_FIELD(qVegetal), VELBOR_FIELD(qAnimal), VELBOR_FIELD(qOiseaux), VELBOR_FIELD(qMesureProtectionEspaces),
  VELBOR_FIELD(qMesureProtectionAqua), VELBOR_FIELD(qVegetalDiren), VELBOR_FIELD(qAnimalDiren),
  VELBOR_FIELD(qRechercheEnveloppe), VELBOR_FIELD(qZoneHydroLib), VELBOR_FIELD(qSysAquiLib),
  VELBOR_FIELD(dsqRegion), VELBOR_FIELD(dsqDep), VELBOR_FIELD(dsqCommune), VELBOR_FIELD(qmtDiagHydro),
  VELBOR_FIELD(qvDBCboType), VELBOR_FIELD(lkCboCodeInventaire), VELBOR_FIELD(qvDBComboDlg1), VELBOR_FIELD(qvDBCboDlgCommune),
  VELBOR_FIELD(qvLookupDialog1), VELBOR_FIELD(OxDBCboTypeZH), VELBOR_FIELD(OxDBCboFiliation),
  VELBOR_FIELD(OxDBCboStatut), VELBOR_FIELD(OxDBCboPrecision), VELBOR_FIELD(OxDBCboDiagPat),
  VELBOR_FIELD(OxDBLkcboSysAlt), VELBOR_FIELD(OxDBLkcboFrequence), VELBOR_FIELD(OxDBLkcboEtendue),
  VELBOR_FIELD(OxDBLkcboDiagHydro))

void RegisterFrmZoneHumide() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterOxLookOut();
  RegisterOxPageControl();
  RegisterDBGridClasses();
  RegisterDBControls();
  RegisterActionClasses();
  RegisterOxLookupControls();
  RegisterOxDBComboBox();
  RegisterOxWindowHook();
  for (TClass Class : {TfrmZoneHumide::StaticClass(), TPanel::StaticClass(), TGroupBox::StaticClass(),
                       TLabel::StaticClass(), TScrollBox::StaticClass(), TBitBtn::StaticClass(),
                       TImageList::StaticClass(), TADOQuery::StaticClass(), TDataSource::StaticClass(),
                       TqmtMemTable::StaticClass(), TStringField::StaticClass(), TDBCtrlGrid::StaticClass(),
                       TqvDBNavigator::StaticClass(), TqvNavButton::StaticClass(), TTabSheet::StaticClass(),
                       TqvDBLookupCombo::StaticClass(), TqvDBComboBox::StaticClass(), TqvDBComboDlg::StaticClass(),
                       TqvLookupDialog::StaticClass()})
    RegisterClass(Class);
}

TfrmZoneHumide::TfrmZoneHumide(TComponent* AOwner) : TfrmZoneHumideBase(AOwner) {}

TfrmZoneHumide::~TfrmZoneHumide() {
  // The module must not keep a combo that goes with the window.
  if (dmVelbor != nullptr && dmVelbor->ComboActif() == &FComboActif) dmVelbor->SetComboActif(nullptr);
}

void TfrmZoneHumide::Loaded() {
  TfrmZoneHumideBase::Loaded();
  frmZoneHumide = this;
}

TTabSheet* TfrmZoneHumide::Sheet(const String& Name) const { return dynamic_cast<TTabSheet*>(FindComponent(Name)); }

TColor TfrmZoneHumide::OxLookOutActivePageColor() {
  TOxLookOutPage* Page = OxLookOut->GetActivePage();
  return Page != nullptr ? Page->Color() : clNone;
}

void TfrmZoneHumide::SetOxLookOutActivePageColor(TColor Value) {
  if (TOxLookOutPage* Page = OxLookOut->GetActivePage()) Page->SetColor(Value);
}

void TfrmZoneHumide::RepaintDbeType() {
  if (dbeType != nullptr) dbeType->Repaint();
}

void TfrmZoneHumide::SetLkCboCodeInventaireLookupTable(TDataSet* Table) {
  if (Table != nullptr && lkCboCodeInventaire->LookupTable() != Table) lkCboCodeInventaire->SetLookupTable(Table);
}

void TfrmZoneHumide::SetLkCboCodeInventaireFreeEntry(bool FreeEntry) {
  lkCboCodeInventaire->SetStyle(FreeEntry ? csDropDown : csDropDownList);
}

bool TfrmZoneHumide::NoticeVisible() const { return FormExiste(frmAttention) && frmAttention->Annoncee(); }

TColor TfrmZoneHumide::CouleurEdition() const { return kCouleurEdition; }

void TfrmZoneHumide::ColorierGroupeActif(bool Edition) {
  SetOxLookOutActivePageColor(Edition ? kCouleurEdition : kCouleurConsultation);
}

void TfrmZoneHumide::ActiverGroupe(int Index) {
  if (TOxLookOutPage* Page = OxLookOut->GetPage(Index)) OxLookOut->SetActivePage(Page);
  TraiterMessages();
}

void TfrmZoneHumide::PlacerBoutons() {
  bbtnValidation->SetTop(472);
  bbtnAnnulation->SetTop(472);
  bbtnAnnulation->SetLeft(504);
  bbtnValidation->SetLeft(384);
}

// --- Creation, showing, closing -------------------------------------------------------------------

void TfrmZoneHumide::FormCreate(TObject*) {
  FAnnulationWindowProc = bbtnAnnulation->WindowProc;
  bbtnAnnulation->WindowProc = TWndMethod(this, &TfrmZoneHumide::AnnulationWindowProc);
  Screen->SetCursor(crHourGlass);
  OxLookOut->SetActivePage(lopGenerale);
  oxebtnListeClick(nullptr);
  Screen->SetCursor(crDefault);
  for (TDataSet* DataSet : std::initializer_list<TDataSet*>{qRegion, qDep, qCommune, qVegetal, qAnimal, qOiseaux,
                                                            qMesureProtectionEspaces, qMesureProtectionAqua,
                                                            qVegetalDiren, qAnimalDiren, qRechercheEnveloppe,
                                                            qZoneHydroLib, qSysAquiLib, qmtDiagHydro})
    DataSet->Open();
  const char* const Libelles[] = {
      R"(Fonctionnement observé proche de l'"équilibre naturel")"_a,
      R"(Fonctionnement observé "sensiblement dégradé ne remettant pas en cause les équilibres naturels")"_a,
      R"(Fonctionnement observé "dégradé, perturbant les équilibres naturels")"_a,
      R"(Fonctionnement observé "très dégradé, les équilibres étant rompus")"_a};
  for (int i = 0; i < 4; ++i) qmtDiagHydro->InsertRecord({Variant(IntToStr(i + 1)), Variant(Libelles[i])});
  // A grid whose dataset has calculated fields leaves the fields as they are when it opens: its
  // settings lines are put on the fields once here, so that it shows their columns and titles.
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* Grille = dynamic_cast<TqvDBGrid*>(Components(i));
    TDataSet* Donnees = Grille != nullptr && Grille->DataSource() != nullptr ? Grille->DataSource()->DataSet() : nullptr;
    if (Donnees == nullptr || !Grille->UseTFields() || Grille->Selected()->Count() == 0) continue;
    for (int f = 0; f < Donnees->FieldCount(); ++f) {
      if (!Donnees->Fields()->Fields(f)->Calculated()) continue;
      Grille->RefreshSelectedFromDataSet();
      break;
    }
  }
  // A value refused in an editor of the pages is told by the label the operator reads beside it.
  NommerChampsParLeursEtiquettes(this);
  // ImageList1: 13 pictures of 32 x 32: the record management buttons of the side bar at 0 to 3,
  // the arrows of the list's sort order at 11 (down) and 12 (up). They are drawn side by side on
  // one strip, which the list cuts into its pictures: a bitmap and a copy of it for each picture
  // cost more than the drawing.
  const int Images = 13;
  TBitmap Bande;
  Bande.SetWidth(Images * 32);
  Bande.SetHeight(32);
  TCanvas* C = Bande.Canvas();
  C->Brush()->SetColor(clFuchsia);
  C->FillRect(TRect(0, 0, Images * 32, 32));
  for (int i = 0; i < Images; ++i) {
    // Each picture is drawn in its own coordinates, its square moved to its place on the strip.
    SetViewportOrgEx(C->Handle(), 32 * i, 0, nullptr);
    DessinerImageBarre(C, i);
  }
  SetViewportOrgEx(C->Handle(), 0, 0, nullptr);
  ImageList1->AddMasked(&Bande, clFuchsia);
  PreparerListe();
  FBarreListe = std::make_unique<TBarreVerticaleSuivie>(OxDBGrid1);
  // The lookup combos of the detail grids that show a name rather than the code they write (the
  // species by theme or Latin name, the communes and basins by name) tell the window of a name no
  // row holds. A code typed that no row holds is the data module's to refuse.
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* Combo = dynamic_cast<TqvDBLookupCombo*>(Components(i));
    if (Combo == nullptr || dynamic_cast<TqvDBGrid*>(Combo->Parent()) == nullptr || Combo->DataField().empty() ||
        Combo->Selected()->Count() == 0)
      continue;
    const String& Colonne = Combo->Selected()->Strings(0);
    if (!SameText(Colonne.substr(0, Colonne.find('\t')), Combo->LookupField().substr(0, Combo->LookupField().find(';'))))
      Combo->OnNotInList = TNotInListEvent(this, &TfrmZoneHumide::NomHorsListe);
  }
}

void TfrmZoneHumide::PreparerListe() {
  // The Code column holds the widest code there can be in the grid's font: a department of
  // three digits (or 2A, 2B), an owner of six letters or digits, a sequence of four digits.
  TBitmap Mesure;
  TCanvas* Canvas = Mesure.Canvas();
  Canvas->Font()->Assign(OxDBGrid1->Font());
  auto PlusLarge = [Canvas](const String& Caracteres) {
    int Largeur = 0;
    for (char c : Caracteres) Largeur = std::max(Largeur, Canvas->TextWidth(String(1, c)));
    return Largeur;
  };
  const String Chiffres = "0123456789";
  int Code = 3 * PlusLarge(Chiffres + "AB") + 6 * PlusLarge(Chiffres + "ABCDEFGHIJKLMNOPQRSTUVWXYZ") +
             4 * PlusLarge(Chiffres);
  // The grid gives a column its width in characters of the width of "0", and 4 pixels of
  // margin, as much as the text takes on its two sides.
  int Zero = std::max(Canvas->TextWidth("0"), 1);
  OxDBGrid1->Selected()->Put(0, "zh_code\t" + IntToStr((Code + Zero - 1) / Zero) + "\tCode");
  OxDBGrid1->RefreshSelectedFromDataSet();

  // The program's background picture, stretched behind the list.
  TResourceStream Flux(MainInstance(), "FONDPRINCIPAL", MAKEINTRESOURCEA(10));  // RT_RCDATA
  TJPEGImage Fond;
  Fond.LoadFromStream(&Flux);
  TPicture Image;
  Image.SetGraphic(&Fond);
  TqvGridPaintOptions* Peinture = OxDBGrid1->PaintOptions();
  Peinture->SetBackgroundDrawStyle(bdsStretch);
  Peinture->SetBackgroundOptions({coBlendFixedColumn});
  Peinture->SetBackgroundBitmap(&Image);
}

void TfrmZoneHumide::FormShow(TObject*) {
  dmVelbor->qDetailZoneHumideAfterOpen(nullptr);
  // Made at the size it shows at (opened maximized), the window's only resize came while it was
  // made, before its list had its rows: the list's scroll bar is set again for the size it shows.
  AccorderBarreDeLaListe();
  // The record pages are laid out while the program waits: a timer's message comes only when no
  // other message, paints included, is waiting. A hidden page is not aligned, so a page shown
  // for the first time was laid out then, every control of it placed and sized again.
  if (FPreparation == nullptr && !FPreparationFinie) {
    FPreparation = new TTimer(this);
    FPreparation->SetInterval(10);
    FPreparation->SetOnTimer(TNotifyEvent(this, &TfrmZoneHumide::PreparerPages));
  }
}

void TfrmZoneHumide::PreparerPages(TObject*) {
  // One page at each turn, so that a key or a click waits little behind it. The page takes the
  // place its showing gives it, and its window.
  TTabSheet* Modele = OxPageControl->ActivePage();
  TTabSheet* Page = nullptr;
  while (Page == nullptr && FPagePreparee + 1 < OxPageControl->PageCount()) {
    TTabSheet* Candidate = OxPageControl->Pages(++FPagePreparee);
    if (!Candidate->Visible()) Page = Candidate;
  }
  if (Page != nullptr && Modele != nullptr) {
    try {
      Page->SetBounds(Modele->Left(), Modele->Top(), Modele->Width(), Modele->Height());
      Page->HandleNeeded();
    } catch (Exception&) {
      // Laying a page out early only saves time: it is laid out when shown anyway.
    }
  }
  if (FPagePreparee + 1 >= OxPageControl->PageCount()) {
    FPreparationFinie = true;
    FPreparation->SetEnabled(false);
  }
}

void TfrmZoneHumide::FormPaint(TObject*) {
  if (Caption() == "Zone humide") dmVelbor->qDetailZoneHumideAfterOpen(nullptr);
}

void TfrmZoneHumide::FormResize(TObject*) {
  try {
    PlacerBoutons();
  } catch (Exception&) {
    // Placing the buttons is cosmetic.
  }
  AccorderBarreDeLaListe();
}

void TfrmZoneHumide::AccorderBarreDeLaListe() {
  if (!AccorderBarreVerticale(OxDBGrid1)) return;
  OxDBGrid1->Repaint();
  TraiterMessages();
}

void TfrmZoneHumide::FormClose(TObject*, TCloseAction& Action) {
  Action = caFree;
  if (!EditionLaissee()) {
    Action = caNone;
    return;
  }
  dmVelbor->qDetailZoneHumideAfterOpen(nullptr);
  if (frmZoneHumide == this) frmZoneHumide = nullptr;
}

// --- Side bar --------------------------------------------------------------------------------------

void TfrmZoneHumide::oxebtnListeClick(TObject*) {
  // The list shows no record: the one shown is left first, through the question when it holds
  // edits, before anything on the screen changes.
  if (!EditionLaissee()) return;
  OxPageControl->SetActivePage(tsListe);
  oxebtnListe->Repaint();
  TraiterMessages();
}

void TfrmZoneHumide::PageButtonClick(TObject* Sender) {
  // Sender is the button, or null when a group runs its first button: then the active group's.
  auto* Button = dynamic_cast<TComponent*>(Sender);
  if (Button == nullptr) {
    TOxLookOutPage* Page = OxLookOut->GetActivePage();
    if (Page == nullptr || Page->GetButtonCount() == 0) return;
    Button = Page->GetButton(0);
  }
  String Cle = Copy(Button->Name(), 7, 255);  // "oxeBtn2_3bis" -> "2_3bis"
  TTabSheet* Page = Sheet("ts" + Cle);
  if (Page == nullptr) return;
  // From the list, the record its exit opens is opened while the page is still hidden: the
  // page's grids then show with their rows and are drawn once, not empty first and again at
  // once with their rows and scroll bars (a themed scroll bar costs milliseconds to draw).
  if (OxPageControl->ActivePage() == tsListe) OuvrirFiche();
  OxPageControl->SetActivePage(Page);
  // These two sheets take the edit buttons when the focus first enters them.
  if (Cle == "2_5bis" || Cle == "2_6bis") return;
  ts1_1Enter(Page);
}

void TfrmZoneHumide::lop1Click(TObject*) {
  ColorierGroupeActif((dmVelbor->qDetailZoneHumide->Active() && dmVelbor->qDetailZoneHumide->State() == dsEdit) ||
                      OxExBtnModif->Tag == 1);
  TraiterMessages();
  TOxLookOutPage* Page = OxLookOut->GetActivePage();
  if (Page != nullptr && Page->GetButtonCount() > 0) {
    TOxCustomLookOutButton* First = Page->GetButton(0);
    if (First->OnClick) First->OnClick(nullptr);
  }
  TraiterMessages();
}

void TfrmZoneHumide::OxExpressButton10Click(TObject*) {
  // The dialog's creation puts the default cursor back.
  Screen->SetCursor(crHourGlass);
  if (!FormExiste(frmRechFicheConsult)) frmRechFicheConsult = CreateForm<TfrmRechFicheConsult>(Application);
  frmRechFicheConsult->ShowModal();
}

void TfrmZoneHumide::OxExBtnCreationClick(TObject*) {
  if (!FormExiste(frmCreation)) frmCreation = CreateForm<TfrmCreation>(Application);
  frmCreation->ShowModal();
  if (OxExBtnCreation->Tag == 1) {
    OxExBtnCreation->Tag = 0;
    OxExBtnModifClick(nullptr);
    return;
  }
  lopGenerale->Click();
  oxebtnListeClick(nullptr);
}

void TfrmZoneHumide::oxeBtn3_1MouseMove(TObject* Sender, TShiftState, int, int) {
  auto* Button = dynamic_cast<TOxCustomLookOutButton*>(Sender);
  if (Button == nullptr || !Button->Down()) return;
  auto* Page = dynamic_cast<TOxLookOutPage*>(Button->Parent());
  TColor Groupe = Page != nullptr ? Page->Color() : clBtnFace;
  if (Button->FillColor() == clBtnFace) {
    if (Groupe != clBtnFace) Button->SetFillColor(Groupe);
  } else {
    Button->SetFillColor(clBtnFace);
  }
}

// --- Pages -----------------------------------------------------------------------------------------

void TfrmZoneHumide::RafraichirDetails() {
  TDataSet* Fiche = dmVelbor->qDetailZoneHumide;
  if (!Fiche->Active()) Fiche->Open();
  Variant Code = Fiche->FieldByName("ZH_CODE")->Value();
  for (int i = 0; i < dmVelbor->ComponentCount(); ++i) {
    auto* Detail = dynamic_cast<TCustomADODataSet*>(dmVelbor->Components(i));
    if (Detail == nullptr || Detail->Tag != 6 || Detail->Parameters()->Count() == 0) continue;
    if (!Detail->Active() || !(Detail->Parameters()->Items(0)->Value() == Code)) {
      Detail->Close();
      Detail->Open();
    } else {
      Detail->Requery();
    }
    TraiterMessages();
  }
}

bool TfrmZoneHumide::DetailsSuiventFiche() const {
  TDataSet* Fiche = dmVelbor->qDetailZoneHumide;
  if (!Fiche->Active()) return false;
  Variant Code = Fiche->FieldByName("ZH_CODE")->Value();
  for (int i = 0; i < dmVelbor->ComponentCount(); ++i) {
    auto* Detail = dynamic_cast<TCustomADODataSet*>(dmVelbor->Components(i));
    if (Detail == nullptr || Detail->Tag != 6 || Detail->Parameters()->Count() == 0) continue;
    TDataSource* Maitre = Detail->GetDataSource();
    if (!Detail->Active() || Maitre == nullptr || Maitre->DataSet() != Fiche ||
        !(Detail->Parameters()->Items(0)->Value() == Code))
      return false;
  }
  return true;
}

void TfrmZoneHumide::ts1_1Enter(TObject* Sender) {
  auto* Page = dynamic_cast<TTabSheet*>(Sender);
  if (Page == nullptr) return;
  if (Page != tsListe) {
    // The record opened again (the list had it closed): its details are read for it, as the
    // list's exit does. Not while the list closes it: the state change of that close runs this
    // entry on the page being left, which would open the record again at once.
    if (!dmVelbor->qDetailZoneHumide->Active() && !FFermetureFiche) {
      RafraichirDetails();
      if (OxPageControl->ActivePage() != tsListe)
        FDetailsLusPour = dmVelbor->qDetailZoneHumide->FieldByName("ZH_CODE")->AsString();
    }
  }
  try {
    TWinControl* Cible = Page;
    if (Page->ControlCount() > 0)
      if (auto* Boite = dynamic_cast<TScrollBox*>(Page->Controls(0))) Cible = Boite;
    bbtnValidation->SetParent(Cible);
    bbtnAnnulation->SetParent(Cible);
  } catch (Exception&) {
    bbtnValidation->SetEnabled(true);
    bbtnAnnulation->SetEnabled(true);
    return;
  }
  bbtnValidation->SetEnabled(true);
  bbtnAnnulation->SetEnabled(true);
  try {
    bool Visible = bbtnValidation->Tag == 1 && Page != tsListe;
    bbtnValidation->SetVisible(Visible);
    bbtnAnnulation->SetVisible(Visible);
  } catch (Exception&) {
    // Showing the buttons is cosmetic.
  }
  String Cle = UpperCase("oxebtn" + Copy(Page->Name(), 3, 255));
  if (TOxLookOutPage* Groupe = OxLookOut->GetActivePage()) {
    for (int i = 0; i < Groupe->GetButtonCount(); ++i) {
      TOxCustomLookOutButton* Button = Groupe->GetButton(i);
      if (UpperCase(Button->Name()) == Cle) Button->SetDown(true);
      TraiterMessages();
    }
  }
  OxExBtnModif->Tag = 0;
  PlacerBoutons();
  TraiterMessages();
}

void TfrmZoneHumide::ts1_1Exit(TObject* Sender) {
  if (Sender == tsListe) {
    // Read once per opening: the page entered may have read them already, for this very record.
    TDataSet* Fiche = dmVelbor->qDetailZoneHumide;
    bool DejaLus = !FDetailsLusPour.empty() && Fiche->Active() &&
                   Fiche->FieldByName("ZH_CODE")->AsString() == FDetailsLusPour;
    FDetailsLusPour.clear();
    if (!DejaLus) {
      Screen->SetCursor(crHourGlass);
      TScopeGuard restore([] { Screen->SetCursor(crDefault); });
      RafraichirDetails();
      TraiterMessages();
    }
  }
  bbtnValidation->SetEnabled(false);
  bbtnAnnulation->SetEnabled(false);
}

void TfrmZoneHumide::tsListeShow(TObject*) {
  FDetailsLusPour.clear();
  // The list shows no record: the one left is closed, as the list's grid closes it when it takes
  // the keyboard, whatever showed the list (after "Oui" the keyboard is on no control of the list).
  // Left open behind the list, F8 there would save it, giving it a history row of the day. The
  // ways to the list have left its edits already; were one to come with edits, they stay.
  if (!FermerFiche()) return;
  bbtnValidation->SetVisible(false);
}

void TfrmZoneHumide::ts2_3Show(TObject*) {
  dmVelbor->qDetailZoneHumideZH_CONNEXIONChange(dmVelbor->qDetailZoneHumide->FindField("ZH_CONNEXION"));
}

// --- Keys ------------------------------------------------------------------------------------------

void TfrmZoneHumide::actPlusExecute(TObject*) {
  if (dmVelbor->ComboActif() != nullptr && NoticeVisible()) return;
  int Index = OxPageControl->ActivePageIndex();
  if (Index >= OxPageControl->PageCount() - 1) return;
  TTabSheet* Page = OxPageControl->Pages(Index + 1);
  OxPageControl->SetActivePage(Page);
  ActiverGroupe(StrToIntDef(Copy(Page->Caption(), 3, 1), 0));
  ts1_1Enter(Page);
  ColorierGroupeActif(dmVelbor->qDetailZoneHumide->Active() && dmVelbor->qDetailZoneHumide->State() == dsEdit);
}

void TfrmZoneHumide::actMoinsExecute(TObject*) {
  if (dmVelbor->ComboActif() != nullptr && NoticeVisible()) return;
  int Index = OxPageControl->ActivePageIndex();
  if (Index <= 0) return;
  TTabSheet* Page = OxPageControl->Pages(Index - 1);
  if (Page == tsListe && !EditionLaissee()) return;
  OxExBtnModif->Tag = 0;
  OxPageControl->SetActivePage(Page);
  ActiverGroupe(StrToIntDef(Copy(Page->Caption(), 3, 1), 0));
  ts1_1Enter(Page);
  ColorierGroupeActif(dmVelbor->qDetailZoneHumide->Active() && dmVelbor->qDetailZoneHumide->State() == dsEdit);
}

void TfrmZoneHumide::actFichePlusExecute(TObject*) {
  // The list's move reads the next record over the one shown: its edits are left first.
  if (!EditionLaissee()) return;
  bbtnValidation->SetVisible(false);
  bbtnAnnulation->SetVisible(false);
  TDataSet* Liste = dmVelbor->qListeZoneHumide;
  if (!Liste->Eof()) {
    if (TComponent* Actions = Application->MainForm() ? Application->MainForm()->FindComponent("ActionList1") : nullptr)
      Actions->Tag = 1;
    Liste->Next();
  }
  OxExBtnModif->Tag = 0;
}

void TfrmZoneHumide::actFicheMoisExecute(TObject*) {
  if (!EditionLaissee()) return;
  bbtnValidation->SetVisible(false);
  bbtnAnnulation->SetVisible(false);
  TDataSet* Liste = dmVelbor->qListeZoneHumide;
  if (!Liste->Bof()) {
    if (TComponent* Actions = Application->MainForm() ? Application->MainForm()->FindComponent("ActionList1") : nullptr)
      Actions->Tag = 1;
    Liste->Prior();
  }
  OxExBtnModif->Tag = 0;
}

void TfrmZoneHumide::actValiderExecute(TObject*) {
  // F8 chooses as Tab does: the row highlighted in a list open where the operator types is written
  // before the save.
  DropDownLists::ChooseWhereTyping();
  // The save runs in any mode: outside edit mode it writes the record's history row of the day,
  // when it has none, and goes back to the list.
  if (bbtnValidation->CanFocus()) {
    TWinControl* Quitte = ActiveControl();
    bbtnValidation->SetFocus();
    // The control left wrote what it held. A value its field refused has been said once, and the
    // operator is back in that control to correct it: the validation waits for it (the save would
    // only meet the same refusal again, once for each time it writes the control's value).
    TWinControl* Actif = ActiveControl();
    if (Quitte != nullptr && Actif != nullptr && Actif != bbtnValidation &&
        (Quitte->ContainsControl(Actif) || Actif->ContainsControl(Quitte)))
      return;
  }
  OxExpressButton7Click(nullptr);
}

void TfrmZoneHumide::actAnnulerExecute(TObject*) {
  // The question comes first, the focus where the operator is typing: the button's focus would
  // make the control typed into write what it holds, or refuse it, before the operator says
  // whether it goes. The button takes the focus once the edits go (bbtnAnnulationClick).
  bbtnAnnulationClick(nullptr);
}

void TfrmZoneHumide::AbandonnerSaisieEnCours() {
  TWinControl* Control = ActiveControl();
  if (Control == nullptr || !Control->HandleAllocated()) return;
  // A data-aware control answers with a link of its own kind, or none.
  auto* Link = reinterpret_cast<TDataLink*>(Control->Perform(CM_GETDATALINK, 0, 0));
  if (auto* Champ = dynamic_cast<TFieldDataLink*>(Link)) {
    // An edit, a memo, a combo: what was typed gives way to the field's value.
    if (Champ->Editing()) Champ->Reset();
  } else if (auto* Grille = dynamic_cast<TqvGridDataLink*>(Link)) {
    // A grid: its editor's text gives way to the cell's value (the editor has the keyboard, the
    // grid is the form's active control).
    if (Grille->Modified()) Grille->Reset();
  }
  // The record's lookup combos and the panel grids hold nothing unwritten: a choice is written
  // into its field as it is made, and a panel grid's editors are controls of their own.
}

void TfrmZoneHumide::AnnulationWindowProc(TMessage& Message) {
  // The button is pressed and released as the platform's are, but its press leaves the focus
  // where it is (the platform's button takes it as it is pressed): the control typed into keeps
  // what it holds, unwritten and unchecked, until the operator has answered the cancel's question.
  HWND Bouton = bbtnAnnulation->Handle();
  auto Dessus = [&] {
    POINT Point{short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam))};
    RECT Rect;
    GetClientRect(Bouton, &Rect);
    return PtInRect(&Rect, Point) != FALSE;
  };
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      FAnnulationPressee = true;
      SetCapture(Bouton);
      SendMessageA(Bouton, BM_SETSTATE, TRUE, 0);
      Message.Result = 0;
      return;
    case WM_MOUSEMOVE:
      if (!FAnnulationPressee) break;
      SendMessageA(Bouton, BM_SETSTATE, Dessus() ? TRUE : FALSE, 0);
      Message.Result = 0;
      return;
    case WM_LBUTTONUP:
      if (!FAnnulationPressee) break;
      {
        bool Clic = Dessus();
        FAnnulationPressee = false;
        ReleaseCapture();
        SendMessageA(Bouton, BM_SETSTATE, FALSE, 0);
        Message.Result = 0;
        if (Clic) bbtnAnnulation->Click();
      }
      return;
    case WM_CAPTURECHANGED:
      // Another window took the mouse (a box shown): the press is over, without a click.
      if (FAnnulationPressee) {
        FAnnulationPressee = false;
        SendMessageA(Bouton, BM_SETSTATE, FALSE, 0);
      }
      break;
    default:
      break;
  }
  FAnnulationWindowProc(Message);
}

void TfrmZoneHumide::actModifExecute(TObject*) { OxExBtnModifClick(nullptr); }

// --- The list --------------------------------------------------------------------------------------

void TfrmZoneHumide::OxDBGrid1TitleButtonClick(TObject*, const String& AFieldName) {
  TADOQuery* Liste = dmVelbor->qListeZoneHumide;
  String Sql = Liste->SQL()->Text();
  int Position = Pos("ORDER BY", UpperCase(Sql));
  String Tete = Position > 0 ? Copy(Sql, 1, Position - 1) : Sql;
  String Ordre = Position > 0 ? Copy(Sql, Position, 256) : String();
  bool Descendant = Pos("DESC", UpperCase(Ordre)) > 0;
  // Only the two known columns are ever written into the statement.
  String Champ = UpperCase(AFieldName);
  if (Champ == "ZH_CODE" || Champ == "ZH_NOM") Ordre = " ORDER BY " + Champ + (Descendant ? "" : " DESC");
  Screen->SetCursor(crHourGlass);
  TScopeGuard restore([] { Screen->SetCursor(crDefault); });
  Liste->Close();
  Liste->SQL()->SetText(TrimRight(Tete) + Ordre);
  Liste->Open();
}

void TfrmZoneHumide::OxDBGrid1CalcTitleImage(TObject*, TField* Field, TqvTitleImageAttributes& Attributes) {
  Attributes.ImageIndex = -1;
  if (Field == nullptr) return;
  String Sql = UpperCase(dmVelbor->qListeZoneHumide->SQL()->Text());
  if (Pos("ORDER BY " + UpperCase(Field->FieldName()), Sql) == 0) return;
  Attributes.ImageIndex = Pos("DESC", Sql) > 0 ? 11 : 12;
}

void TfrmZoneHumide::OxDBGrid1DblClick(TObject*) {
  if (OxExBtnModif->Tag == 1) lop1->SetColor(kCouleurEdition);
  TraiterMessages();
  OxLookOut->SetActivePage(lop1);
  lop1Click(lop1);
  Screen->SetCursor(crDefault);
}

void TfrmZoneHumide::OxDBGrid1Enter(TObject*) { FermerFiche(); }

bool TfrmZoneHumide::FermerFiche() {
  if (!EditionLaissee()) return false;
  if (!dmVelbor->qDetailZoneHumide->Active()) return true;
  FFermetureFiche = true;
  TScopeGuard fin([this] { FFermetureFiche = false; });
  dmVelbor->qDetailZoneHumide->Close();
  return true;
}

bool TfrmZoneHumide::EditionLaissee() {
  // Edit mode alone asks, whatever was typed: the operator who pressed F12 is told before the edit
  // goes. Out of edit mode, only edits the record still holds do.
  if (!EnEdition() && !FicheModifiee()) return true;
  if (!PerteSaisieAcceptee()) return false;
  AbandonnerEdition();
  return true;
}

bool TfrmZoneHumide::FicheModifiee() const {
  TDataSet* Fiche = dmVelbor->qDetailZoneHumide;
  auto Ecrite = [](TDataSet* DataSet) {
    return DataSet->Active() && (DataSet->State() == dsEdit || DataSet->State() == dsInsert);
  };
  if (Ecrite(Fiche)) return true;
  for (int i = 0; i < dmVelbor->ComponentCount(); ++i) {
    auto* Detail = dynamic_cast<TCustomADODataSet*>(dmVelbor->Components(i));
    if (Detail != nullptr && Detail->Tag == 6 && (Ecrite(Detail) || (Detail->Active() && Detail->HasPendingChanges())))
      return true;
  }
  return false;
}

void TfrmZoneHumide::OxDBGrid1Exit(TObject*) { OuvrirFiche(); }

void TfrmZoneHumide::OuvrirFiche() {
  TDataSet* Fiche = dmVelbor->qDetailZoneHumide;
  if (Fiche->Active()) return;
  Fiche->Open();
  // The details follow the record they are the details of: opening it has just read theirs, so
  // the list's exit that comes next has nothing left to read.
  if (DetailsSuiventFiche()) FDetailsLusPour = Fiche->FieldByName("ZH_CODE")->AsString();
}

// --- Edit mode -------------------------------------------------------------------------------------

void TfrmZoneHumide::OxExBtnModifClick(TObject*) {
  // The record is read again below, from the list: edits it holds are left first, through the
  // question, and "Non" leaves everything as it was (F12 typed in edit mode reopened the record
  // and dropped them without a word).
  if (!EditionLaissee()) return;
  Screen->SetCursor(crHourGlass);
  TScopeGuard restore([] { Screen->SetCursor(crDefault); });
  OxExBtnModif->Tag = 1;
  // From a record page the list is shown first, so that its grid can take the focus: the record
  // shown is the list's current row, opened again below; then the operator is back on the page.
  TTabSheet* Retour = OxPageControl->ActivePage() != tsListe ? OxPageControl->ActivePage() : nullptr;
  if (Retour != nullptr) oxebtnListeClick(nullptr);
  if (OxDBGrid1->CanFocus()) OxDBGrid1->SetFocus();
  OxDBGrid1Enter(OxDBGrid1);
  OxDBGrid1DblClick(nullptr);
  TDataSet* Fiche = dmVelbor->qDetailZoneHumide;
  if (!Fiche->Active()) Fiche->Open();
  Fiche->Edit();
  if (Retour != nullptr && Retour != OxPageControl->ActivePage()) {
    OxPageControl->SetActivePage(Retour);
    ActiverGroupe(StrToIntDef(Copy(Retour->Caption(), 3, 1), 0));
    ts1_1Enter(Retour);
    ColorierGroupeActif(true);
  }
}

void TfrmZoneHumide::lopGeneraleClick(TObject*) {
  auto Edition = [this] {
    TDataSet* Fiche = dmVelbor->qDetailZoneHumide;
    return (Fiche->Active() && Fiche->State() == dsEdit) || OxExBtnModif->Tag == 1;
  };
  if (!EditionLaissee()) {
    TTabSheet* Page = OxPageControl->ActivePage();
    ActiverGroupe(StrToIntDef(Copy(Page->Caption(), 3, 1), 0));
    ts1_1Enter(Page);
    ColorierGroupeActif(Edition());
    TraiterMessages();
    return;
  }
  OxLookOut->SetActivePage(lopGenerale);
  oxebtnListeClick(nullptr);
  ColorierGroupeActif(Edition());
  OxExBtnModif->Tag = 0;
  TraiterMessages();
}

void TfrmZoneHumide::NomHorsListe(TObject* Sender, TDataSet*, const String&, bool& Accept) {
  Accept = false;
  auto* Combo = dynamic_cast<TqvDBCustomLookupCombo*>(Sender);
  TDataSet* Lignes = Combo != nullptr && Combo->DataSource() != nullptr ? Combo->DataSource()->DataSet() : nullptr;
  if (Lignes == nullptr || Lignes->State() != dsInsert) return;
  FSaisiesRefusees.insert(Lignes);
  // The row counts as typed into (its record's code written again, as it stands): neither the
  // grid's exit nor a move drops it as an untouched row.
  if (TField* Fiche = Lignes->FindField("ZH_CODE")) Fiche->SetAsString(Fiche->AsString());
}

TfrmZoneHumide::TLigneRefusee TfrmZoneHumide::LigneAvecSaisieRefusee() {
  for (TDataSet* Detail : FSaisiesRefusees) {
    if (!Detail->Active() || Detail->State() != dsInsert) continue;
    // The row's code is the field its lookup combos write.
    TField* SansCode = nullptr;
    for (int i = 0; i < ComponentCount(); ++i) {
      auto* Combo = dynamic_cast<TqvDBLookupCombo*>(Components(i));
      if (Combo == nullptr || Combo->DataSource() == nullptr || Combo->DataSource()->DataSet() != Detail) continue;
      TField* Code = Detail->FindField(Combo->DataField());
      if (Code == nullptr) continue;
      if (!Trim(Code->AsString()).empty()) {
        SansCode = nullptr;
        break;
      }
      SansCode = Code;
    }
    if (SansCode != nullptr) return TLigneRefusee{Detail, TBookmark(), SansCode};
  }
  return TLigneRefusee();
}

String TfrmZoneHumide::NomDeLaListe(TDataSet* Detail) {
  // The list is named by the caption of the box that holds its grid.
  for (int c = 0; c < ComponentCount(); ++c) {
    auto* Grille = dynamic_cast<TWinControl*>(Components(c));
    TDataSource* Source = nullptr;
    if (auto* Grid = dynamic_cast<TqvCustomDBGrid*>(Grille)) Source = Grid->DataSource();
    else if (auto* CtrlGrid = dynamic_cast<TDBCtrlGrid*>(Grille)) Source = CtrlGrid->DataSource();
    if (Source == nullptr || Source->DataSet() != Detail) continue;
    for (TWinControl* Boite = Grille->Parent(); Boite != nullptr; Boite = Boite->Parent())
      if (dynamic_cast<TGroupBox*>(Boite) != nullptr && !Trim(Boite->Caption()).empty()) return Trim(Boite->Caption());
  }
  return Detail->Name();
}

void TfrmZoneHumide::MontrerPageDe(TControl* Control) {
  TControl* Feuille = Control;
  while (Feuille != nullptr && dynamic_cast<TTabSheet*>(Feuille) == nullptr) Feuille = Feuille->Parent();
  auto* Page = static_cast<TTabSheet*>(Feuille);
  if (Page == nullptr || Page == OxPageControl->ActivePage()) return;
  OxPageControl->SetActivePage(Page);
  ActiverGroupe(StrToIntDef(Copy(Page->Caption(), 3, 1), 0));
  ts1_1Enter(Page);
  ColorierGroupeActif(dmVelbor->qDetailZoneHumide->Active() && dmVelbor->qDetailZoneHumide->State() == dsEdit);
}

namespace {

// What a refused row lacks, named: its permanence (a water inlet's or outlet's), else its code.
String MessageLigneIncomplete(const String& Liste, TField* Manque) {
  bool Permanence = Manque != nullptr && SameText(Manque->FieldName(), "RES_CODE");
  return "La fiche n'a pas été enregistrée.\r\nLa liste "_a + EntreGuillemets(Liste) + " contient une ligne sans "_a +
         (Permanence ? "permanence : choisissez-en une" : "code : choisissez-en un") + " ou supprimez la ligne.";
}

}  // namespace

TfrmZoneHumide::TLigneRefusee TfrmZoneHumide::LigneSansCode() {
  // The code of a detail row is its last field tagged 3, the one the notice's repair blanks when it
  // refuses a code: a text of the single character 0, which reads as an empty text, so that the
  // row can be cached while the operator chooses another code. Saved, it made a row that no
  // exchange file can carry back. A code left null is refused by the post where it is required;
  // the permanence of a water inlet or outlet is not required (the row is cached between its type
  // and its permanence), so a permanence never chosen is looked for here.
  TdmVelbor* dm = dmVelbor;
  for (int i = 0; i < dm->ComponentCount(); ++i) {
    auto* Detail = dynamic_cast<TCustomADODataSet*>(dm->Components(i));
    if (Detail == nullptr || Detail->Tag != 6 || !Detail->Active() || !Detail->HasPendingChanges()) continue;
    TField* Code = nullptr;
    for (int f = 0; f < Detail->FieldCount(); ++f)
      if (Detail->Fields()->Fields(f)->Tag == 3) Code = Detail->Fields()->Fields(f);
    if (dynamic_cast<TStringField*>(Code) == nullptr) continue;
    TBookmark SansCode;
    {
      Detail->DisableControls();
      TScopeGuard enable([&] { Detail->EnableControls(); });
      TBookmark Mark = Detail->GetBookmark();
      TScopeGuard back([&] {
        if (Detail->BookmarkValid(Mark)) Detail->GotoBookmark(Mark);
        Detail->FreeBookmark(Mark);
      });
      for (Detail->First(); !Detail->Eof() && SansCode.empty(); Detail->Next())
        if (Code->IsNull() ? SameText(Code->FieldName(), "RES_CODE") : Trim(Code->AsString()).empty())
          SansCode = Detail->GetBookmark();
    }
    if (!SansCode.empty()) return TLigneRefusee{Detail, SansCode, Code};
  }
  return TLigneRefusee();
}

void TfrmZoneHumide::RefuserLigne(const TLigneRefusee& Ligne) {
  MessageBox(MessageLigneIncomplete(NomDeLaListe(Ligne.Detail), Ligne.Manque), "Attention", MB_OK | MB_ICONERROR);
  // The keyboard goes to the cell that takes what the row lacks: left on "Validation", the keys
  // typed to correct the row went nowhere, though the grid showed its caret in that cell.
  TDataSet* Detail = Ligne.Detail;
  TWinControl* Grille = nullptr;
  for (int i = 0; i < ComponentCount() && Grille == nullptr; ++i) {
    auto* Control = dynamic_cast<TWinControl*>(Components(i));
    TDataSource* Source = nullptr;
    if (auto* Grid = dynamic_cast<TqvCustomDBGrid*>(Control)) Source = Grid->DataSource();
    else if (auto* CtrlGrid = dynamic_cast<TDBCtrlGrid*>(Control)) Source = CtrlGrid->DataSource();
    if (Source != nullptr && Source->DataSet() == Detail) Grille = Control;
  }
  if (Grille == nullptr || Ligne.Manque == nullptr) return;
  try {
    MontrerPageDe(Grille);
    if (!Grille->CanFocus()) return;
    Grille->SetFocus();
    if (!Ligne.Ligne.empty() && Detail->BookmarkValid(Ligne.Ligne) &&
        Detail->CompareBookmarks(Ligne.Ligne, Detail->GetBookmark()) != 0)
      Detail->GotoBookmark(Ligne.Ligne);
    auto* Grid = dynamic_cast<TqvDBGrid*>(Grille);
    if (Grid == nullptr) {
      Ligne.Manque->FocusControl();
      return;
    }
    // The column whose lookup combo writes the field (the grid's cell controls, "column;kind;control"):
    // the field's own, or a name looked up by it (the species by their theme); else the field's.
    const String Manque = Ligne.Manque->FieldName();
    String Colonne = Manque;
    TqvDBLookupCombo* Combo = nullptr;
    TStrings* Cellules = Grid->ControlType();
    for (int i = 0; i < Cellules->Count() && Combo == nullptr; ++i) {
      const String& Cellule = Cellules->Strings(i);
      std::size_t Fin = Cellule.find(';');
      if (Fin == String::npos) continue;
      auto* Candidat = dynamic_cast<TqvDBLookupCombo*>(FindComponent(Cellule.substr(Cellule.rfind(';') + 1)));
      TField* Champ = Detail->FindField(Cellule.substr(0, Fin));
      if (Candidat == nullptr || Champ == nullptr ||
          !(SameText(Champ->FieldName(), Manque) || SameText(Champ->KeyFields(), Manque) ||
            SameText(Candidat->DataField(), Manque)))
        continue;
      Combo = Candidat;
      Colonne = Champ->FieldName();
    }
    Grid->SelectColumnOfField(Colonne);
    // The combo placed over its cell.
    TraiterMessagesEnAttente();
    if (Combo != nullptr && Combo->Showing() && Combo->CanFocus()) Combo->SetFocus();
  } catch (Exception&) {
    // The refusal is said; the keyboard stays where it is.
  }
}

bool TfrmZoneHumide::Valider() {
  TdmVelbor* dm = dmVelbor;
  TDataSet* Fiche = dm->qDetailZoneHumide;
  TADODataSet* Historique = dm->qHistorique;
  OxExBtnModif->Tag = 0;
  Screen->SetCursor(crHourGlass);
  TScopeGuard restore([] { Screen->SetCursor(crDefault); });

  // A new row whose typed name its list refused is not dropped in silence with the untouched
  // rows below: the operator is told which list holds it, and keeps every edit.
  if (TLigneRefusee Ligne = LigneAvecSaisieRefusee(); Ligne.Detail != nullptr) {
    RefuserLigne(Ligne);
    return false;
  }

  // What every detail shows now, to put it back if the save is refused.
  std::vector<TEtatDetail> Etats;
  for (int i = 0; i < dm->ComponentCount(); ++i) {
    auto* Detail = dynamic_cast<TCustomADODataSet*>(dm->Components(i));
    if (Detail == nullptr || Detail->Tag != 6 || !Detail->Active()) continue;
    // A row still being typed (a panel's new row) goes into the cache first, so that it is saved.
    Detail->CheckBrowseMode();
    if (Detail == Historique || Detail->HasPendingChanges()) Etats.push_back({Detail, LireLignes(Detail)});
  }

  // A row still waiting for its code is not saved: the operator is told which list holds it, and
  // keeps every edit.
  if (TLigneRefusee Ligne = LigneSansCode(); Ligne.Detail != nullptr) {
    RefuserLigne(Ligne);
    return false;
  }

  // The history row of the day.
  for (int i = 0; i < Historique->FieldCount(); ++i) Historique->Fields()->Fields(i)->SetReadOnly(false);
  if (Fiche->Active()) {
    TField* Statut = Fiche->FieldByName("ZH_STATUT");
    String Aujourdhui = FormatDateTime("dd/mm/yyyy", Date());
    if (!(Statut->OldValue() == Statut->Value())) {
      if (!Statut->IsNull() && Statut->AsString() == "G") {
        Historique->Append();
        Historique->FieldByName("HISTO_DATE")->SetAsDateTime(Date());
        Historique->FieldByName("HISTO_AUTEUR")->SetAsString(NomUtilisateur);
        Historique->FieldByName("HISTO_ORGANISME")->SetAsString(Organisme);
        Historique->FieldByName("ACTION_CODE")->SetAsString("G");
        Historique->Post();
      }
    } else {
      bool DejaFaite = false;
      Historique->DisableControls();
      {
        TScopeGuard enable([&] { Historique->EnableControls(); });
        for (Historique->First(); !Historique->Eof() && !DejaFaite; Historique->Next()) {
          String Action = Historique->FieldByName("ACTION_CODE")->AsString();
          DejaFaite = FormatDateTime("dd/mm/yyyy", Historique->FieldByName("HISTO_DATE")->AsDateTime()) == Aujourdhui &&
                      (Action == "M" || Action == "C");
        }
      }
      if (!DejaFaite) {
        Historique->Append();
        Historique->Post();
      }
    }
  }
  TraiterMessages();

  // The details and the record in one transaction: all of it is written, or nothing.
  TADOConnection* Connexion = dm->ADOConnection;
  std::vector<TCustomADODataSet*> Ecrits;
  String Echec;
  Connexion->BeginTrans();
  try {
    for (int i = 0; i < dm->ComponentCount(); ++i) {
      auto* Detail = dynamic_cast<TCustomADODataSet*>(dm->Components(i));
      if (Detail == nullptr || Detail->Tag != 6 || !Detail->Active() || !Detail->HasPendingChanges()) continue;
      try {
        Detail->UpdateBatch(arAll);
      } catch (Exception& E) {
        Echec = TdmVelbor::MessageRefus(Detail, E);
        throw;
      }
      Ecrits.push_back(Detail);
    }
    if (Fiche->Active() && Fiche->State() == dsEdit) {
      try {
        Fiche->Post();
      } catch (Exception& E) {
        Echec = TdmVelbor::MessageRefus(Fiche, E);
        throw;
      }
    }
    Connexion->CommitTrans();
  } catch (Exception& E) {
    try {
      if (Connexion->InTransaction()) Connexion->RollbackTrans();
    } catch (Exception&) {
      // The transaction is gone with its connection: nothing was written.
    }
    if (Echec.empty()) Echec = E.Message;
    // The details written before the refusal show again what the operator typed; the history
    // row added above goes, so that the next validation decides it again.
    for (const TEtatDetail& Etat : Etats) {
      bool Ecrit = std::find(Ecrits.begin(), Ecrits.end(), Etat.DataSet) != Ecrits.end();
      if (Ecrit || Etat.DataSet == Historique) RestaurerDetail(Etat);
    }
    MessageBox("La fiche n'a pas été enregistrée.\r\n"_a + Echec, "Attention", MB_OK | MB_ICONERROR);
    return false;
  }
  for (TCustomADODataSet* Detail : Ecrits) {
    if (!Detail->IsEmpty()) Detail->First();
    TraiterMessages();
  }
  FSaisiesRefusees.clear();
  return true;
}

void TfrmZoneHumide::OxExpressButton7Click(TObject*) {
  if (NoticeVisible()) return;
  if (!Valider()) return;
  TDataSet* Liste = dmVelbor->qListeZoneHumide;
  try {
    if (OxPageControl->ActivePage() != nullptr && OxPageControl->ActivePage()->CanFocus())
      OxPageControl->ActivePage()->SetFocus();
  } catch (Exception&) {
    // The focus is cosmetic here.
  }
  if (dbeNomUsuel->Field() != nullptr && dbeNomUsuel->Text() != Liste->FieldByName("zh_nom")->AsString()) {
    String Code = Liste->FieldByName("zh_code")->AsString();
    // The list's scroll closes the record, as the list's focus is about to: it stays closed.
    FFermetureFiche = true;
    dmVelbor->qDetailZoneHumide->DisableControls();
    TScopeGuard enable([this] {
      dmVelbor->qDetailZoneHumide->EnableControls();
      FFermetureFiche = false;
    });
    Liste->Close();
    Liste->Open();
    Liste->Locate("zh_code", Code, {});
    // The caption names the record by its new name.
    dmVelbor->qDetailZoneHumideAfterOpen(nullptr);
  }
  lopGeneraleClick(nullptr);
  oxebtnListeClick(nullptr);
}

void TfrmZoneHumide::bbtnAnnulationClick(TObject*) {
  if (NoticeVisible()) return;
  // "Non": every edit stays, the one being typed included, and the operator goes on typing there.
  if (!PerteSaisieAcceptee()) return;
  // The control typed into shows its field's value again before the focus leaves it, so that
  // what it held is neither written nor refused on the way out.
  AbandonnerSaisieEnCours();
  if (EnEdition() && bbtnAnnulation->CanFocus()) bbtnAnnulation->SetFocus();
  OxExBtnModif->Tag = 0;
  Screen->SetCursor(crHourGlass);
  TScopeGuard restore([] { Screen->SetCursor(crDefault); });
  AbandonnerEdition();
  lopGeneraleClick(nullptr);
  oxebtnListeClick(nullptr);
}

void TfrmZoneHumide::AbandonnerEdition() {
  // What is typed in the control that has the keyboard goes too: written as the focus leaves it,
  // it would put an edit back, or be refused.
  AbandonnerSaisieEnCours();
  FSaisiesRefusees.clear();
  TdmVelbor* dm = dmVelbor;
  for (int i = 0; i < dm->ComponentCount(); ++i) {
    auto* Detail = dynamic_cast<TCustomADODataSet*>(dm->Components(i));
    if (Detail == nullptr || Detail->Tag != 6 || !Detail->Active()) continue;
    if (Detail->State() == dsEdit || Detail->State() == dsInsert) Detail->Cancel();
    Detail->CancelBatch(arAll);
    TraiterMessages();
  }
  try {
    if (dm->qDetailZoneHumide->State() == dsEdit) dm->qDetailZoneHumide->Cancel();
  } catch (Exception&) {
    // The record keeps what it holds.
  }
}

// --- Add and delete buttons ------------------------------------------------------------------------

TDataSet* TfrmZoneHumide::DataSetOfNavigatorButton(TObject* Sender) const {
  auto* Control = dynamic_cast<TControl*>(Sender);
  auto* Navigator = Control != nullptr ? dynamic_cast<TqvDBNavigator*>(Control->Parent()) : nullptr;
  if (Navigator == nullptr || Navigator->DataSource() == nullptr) return nullptr;
  return Navigator->DataSource()->DataSet();
}

bool TfrmZoneHumide::InventaireComplet() {
  TDataSet* Inventaire = dmVelbor->qInventaire;
  if (Inventaire->IsEmpty()) return true;
  if (Inventaire->FieldByName("INV_TYPE")->AsString().empty()) {
    Inventaire->FieldByName("INV_TYPE")->FocusControl();
    throw Exception("La nature doit être renseignée"_a);
  }
  if (Inventaire->FieldByName("INV_CODE")->AsString().empty()) {
    Inventaire->FieldByName("INV_CODE")->FocusControl();
    throw Exception("Le code doit être renseigné"_a);
  }
  return true;
}

void TfrmZoneHumide::NavPlusClick(TObject* Sender) {
  auto* Button = dynamic_cast<TComponent*>(Sender);
  TDataSet* DataSet = DataSetOfNavigatorButton(Sender);
  if (Button == nullptr || DataSet == nullptr) return;
  const TAjout* Ajout = nullptr;
  // The button's handler is found by the navigator's data set.
  for (const TAjout& Candidat : kAjouts)
    if (dmVelbor->FindComponent(Candidat.DataSet) == DataSet) Ajout = &Candidat;
  if (Ajout == nullptr) return;
  if (Ajout->IgnoreSousNotice && NoticeVisible()) return;
  if (Ajout->Limite != nullptr) {
    // The limit counts the rows the wetland has, not those its grid shows: the grids of the
    // animal species and of the birds have room for four rows, and a count of the rows shown
    // would never reach five there, letting a sixth row in, then a seventh.
    if (DataSet->RecordCount() >= 5) {
      MessageBox(Ajout->Limite, "Attention", MB_OK | MB_ICONEXCLAMATION);
      return;
    }
  }
  if (!EnEdition()) return;
  String Nom = DataSet->Name();
  if (Nom == "qSDAGEPrincipale" && DataSet->RecordCount() > 0) return;
  if (Nom == "qHistorique") {
    String Aujourdhui = FormatDateTime("dd/mm/yyyy", Date());
    bool Existe = false;
    DataSet->DisableControls();
    {
      TScopeGuard enable([&] { DataSet->EnableControls(); });
      for (DataSet->First(); !DataSet->Eof() && !Existe; DataSet->Next())
        Existe = FormatDateTime("dd/mm/yyyy", DataSet->FieldByName("HISTO_DATE")->AsDateTime()) == Aujourdhui &&
                 DataSet->FieldByName("ACTION_CODE")->AsString() == "M";
    }
    if (Existe) {
      MessageBox("Date déjà existante !"_a, "Attention", MB_OK | MB_ICONERROR);
      return;
    }
    DataSet->Append();
    DataSet->Post();
    // The first call enters the grid, whose entry selects its first column (the date); the
    // second, in the grid, selects the author.
    TField* Auteur = DataSet->FieldByName("HISTO_AUTEUR");
    Auteur->FocusControl();
    Auteur->FocusControl();
    return;
  }
  if (Nom == "qInventaire") {
    PrendreSaisieInventaire();
    // An unsaved change: typed in the row, or put into the cache since the last save (the
    // module's duplicate check writes a row there as soon as its nature or code is chosen).
    TUpdateStatus Statut = DataSet->UpdateStatus();
    if (DataSet->Modified() || Statut == usInserted || Statut == usModified) InventaireComplet();
  }
  auto* Combo = Ajout->Combo != nullptr ? dynamic_cast<TqvDBCustomCombo*>(FindComponent(Ajout->Combo)) : nullptr;
  // A combo that edits a grid's cells: the grid takes the focus on the combo's column, so that
  // the new row shows the combo over its cell.
  auto* Grille = Combo != nullptr ? dynamic_cast<TqvDBGrid*>(Combo->Parent()) : nullptr;
  if (Grille != nullptr) {
    if (Grille->CanFocus()) Grille->SetFocus();
    Grille->SelectColumnOfField(ColonneDuCombo(Grille, Combo->Name(), Ajout->Field));
  }
  DataSet->Append();
  FSaisiesRefusees.erase(DataSet);
  // The new row painted, the combo placed over its cell; the keys typed after the click wait for
  // the list that opens below, where the operator types them.
  TraiterMessagesEnAttente();
  if (Grille == nullptr) {
    if (TField* Field = DataSet->FindField(Ajout->Field)) {
      try {
        Field->FocusControl();
      } catch (Exception&) {
        // A field without a control on screen leaves the focus where it is.
      }
    }
  }
  // The operator picks the code at once.
  if (Combo != nullptr && Combo->Showing()) {
    if (Combo->CanFocus()) Combo->SetFocus();
    Combo->DropDown();
  }
}

void TfrmZoneHumide::qvNavBtnAliasMoinsClick(TObject* Sender) {
  TDataSet* DataSet = DataSetOfNavigatorButton(Sender);
  if (DataSet == nullptr || NoticeVisible() || !EnEdition() || DataSet->IsEmpty()) return;
  if (MessageBox("Supprimer l'enregistrement ?", "Attention", MB_YESNO | MB_ICONQUESTION) == IDYES) DataSet->Delete();
}

void TfrmZoneHumide::qvNavButton181Click(TObject*) {
  TDataSet* Historique = dmVelbor->qHistorique;
  if (!EnEdition() || Historique->IsEmpty() || Historique->FieldByName("ACTION_CODE")->AsString() == "C") return;
  if (MessageBox("Supprimer l'enregistrement ?", "Attention", MB_YESNO | MB_ICONQUESTION) == IDYES) Historique->Delete();
}

void TfrmZoneHumide::PrendreSaisieInventaire() {
  TDataSet* Inventaire = dmVelbor->qInventaire;
  if (TField* Couverture = Inventaire->FindField("INV_COUV")) {
    try {
      Couverture->FocusControl();
    } catch (Exception&) {
      // The panel is not on screen: its editors hold nothing.
    }
  }
  TraiterMessages();
  // The editor that keeps the focus writes what it holds too.
  if (Inventaire->State() == dsEdit || Inventaire->State() == dsInsert) Inventaire->UpdateRecord();
}

void TfrmZoneHumide::qvNavButton81Click(TObject*) {
  if (!EnEdition()) return;
  PrendreSaisieInventaire();
  InventaireComplet();
}

// --- Lookup combos ---------------------------------------------------------------------------------

void TfrmZoneHumide::SetComboActif(TqvDBCustomCombo* Combo) {
  FComboActif.Combo = Combo;
  dmVelbor->SetComboActif(Combo != nullptr ? &FComboActif : nullptr);
}

void TfrmZoneHumide::EditerSourceDe(TqvDBCustomEdit* Combo) {
  TDataSource* Source = Combo->DataSource();
  TDataSet* DataSet = Source != nullptr ? Source->DataSet() : nullptr;
  // An empty detail has no row to edit: its "+" appends one.
  if (DataSet == nullptr || !DataSet->Active() || DataSet->IsEmpty()) return;
  if (DataSet->State() != dsEdit && DataSet->State() != dsInsert) DataSet->Edit();
}

void TfrmZoneHumide::qvDBLkcboCommuneDropDown(TObject* Sender) {
  // Only the two combo classes themselves: a descendant is not a combo of these pages.
  auto* Combo = dynamic_cast<TqvDBCustomCombo*>(Sender);
  if (Combo == nullptr ||
      (Combo->ClassType() != TqvDBLookupCombo::StaticClass() && Combo->ClassType() != TqvDBComboBox::StaticClass()))
    return;
  SetComboActif(Combo);
  if (EnEdition()) EditerSourceDe(Combo);
}

void TfrmZoneHumide::lkCboCodeInventaireBeforeDropDown(TObject*) {
  if (!EnEdition() || NoticeVisible()) return;
  TDataSet* Inventaire = dmVelbor->qInventaire;
  if (Inventaire->Active() && !Inventaire->IsEmpty() && Inventaire->State() != dsEdit && Inventaire->State() != dsInsert)
    Inventaire->Edit();
}

void TfrmZoneHumide::qvDBlkcboFonctBioBeforeDropDown(TObject* Sender) {
  if (!EnEdition() || NoticeVisible()) return;
  if (auto* Combo = dynamic_cast<TqvDBCustomEdit*>(Sender)) EditerSourceDe(Combo);
  // The keys typed ahead wait for the list, which opens next.
  TraiterMessagesEnAttente();
}

void TfrmZoneHumide::qvDBCboDlgCommuneCustomDlg(TObject*) {
  if (!EnEdition()) return;
  if (!FormExiste(frmRechercheCommune)) frmRechercheCommune = CreateForm<TfrmRechercheCommune>(Application);
  frmRechercheCommune->ShowModal();
  // The commune the picker added moved the grid off the cell whose button opened it, and that
  // button hid: the focus came back to the window itself, out of the page, whose exit greyed the
  // edit buttons. Back in the commune grid, the page is entered again and they work.
  auto* Grille = dynamic_cast<TWinControl*>(FindComponent("qvDBGrdCommune"));
  if (ActiveControl() == nullptr && Grille != nullptr && Grille->CanFocus()) Grille->SetFocus();
}

void TfrmZoneHumide::qvDBComboDlg1CustomDlg(TObject*) {
  // The envelopes named so far, read again: another record may have named a new one.
  qRechercheEnveloppe->Close();
  TraiterMessages();
  qRechercheEnveloppe->Open();
  if (!EnEdition()) return;
  if (qvLookupDialog1->Execute()) {
    TDataSet* Enveloppes = qvLookupDialog1->LookupTable();
    if (Enveloppes != nullptr && Enveloppes->FieldCount() > 0)
      qvDBComboDlg1->SetText(Enveloppes->Fields()->Fields(0)->AsString());
  }
}

// The column is entered in the middle of the first key typed in a cell too (the row's edit it
// starts enters it again): the operator's keys and clicks typed ahead wait for that key to end,
// and an entry asked inside this one lets the messages run once it ends.
void TfrmZoneHumide::qvDBGrdEntEauColEnter(TObject*) {
  TReentryScope Colonne(FColonneEau);
  if (!Colonne.Entered()) return;
  do TraiterMessagesEnAttente();
  while (Colonne.AskedAgain());
}

void TfrmZoneHumide::qvDBGrdSortieEauColEnter(TObject*) { qvDBGrdEntEauColEnter(nullptr); }
