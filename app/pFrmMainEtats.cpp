// This file implements the main window's reports: the two lists and the three sheets of the
// current wetland, read from their template files and prepared behind the preparation window, the
// 39 data links through which the templates read the data module, and the detailed sheet's RTF
// export.
#include "Object.h"
#include "pFrmMain.h"

#include <vector>

#include "ADODB.h"
#include "FileUtils.h"
#include "ScopeGuard.h"
#include "SqlTokens.h"
#include "StrUtils.h"
#include "ZR_ClassReport.h"
#include "ZR_DBSet.h"
#include "ZR_E_RTF.h"
#include "ZR_Rich.h"
#include "ZR_Shape.h"
#include "ZR_View.h"
#include "pUtilZH.h"
#include "pdmVelbor.h"
#include "pfrmPreparationEtat.h"
// The class library's dialogs come last: the API macros they bring do not reach the declarations
// above.
#include "CommonDialogs.h"
#include "Dialogs.h"
#include "WinApi.h"

namespace {

// The data links and the datasets they read. Their names are what the templates refer to: they
// never change. The two list links read the window's own queries (nullptr here).
struct TLienEtat {
  const char* Lien;
  const char* DataSet;
};
const TLienEtat kLiensModule[] = {
    {"zrDetailZoneHumide", "qDetailZoneHumide"},
    {"zrAlias", "qAlias"},
    {"zrHistorique", "qHistorique"},
    {"zrZoneHydroZh", "qZoneHydroZh"},
    {"zrCommune", "qCommune"},
    {"zrCorineBio", "qCorineBio"},
    {"zrRefBiblio", "qRefBiblio"},
    {"zrSortieEau", "qSortieEau"},
    {"zrEspVeg", "qEspVeg"},
    {"zrOiseaux", "qOiseaux"},
    {"zrActHum", "qActHum"},
    {"zrFactInf", "qFactInf"},
    {"zrValSE", "qValSE"},
    {"zrMesureProt", "qMesureProt"},
    {"zrINT_FONCT_BIO", "qINT_FONCT_BIO"},
    {"zrHabitat", "qHabitat"},
    {"zrInstContFinacier", "qInstContFinacier"},
    {"zrFREQ_SUB", "D_FREQ_SUB"},
    {"zrDBDataSetImage", "qmtMemTableImage"},
    {"zrSDAGE", "qSDAGE"},
    {"zrOrientZH", "qOrientZH"},
    {"zrSysAquiZH", "qSysAquiZH"},
    {"zrIGN", "qIGN"},
    {"zrInventaire", "qInventaire"},
    {"zrTypoPhy", "qTypoPhy"},
    {"zrEntEau", "qEntEau"},
    {"zrFonctHydro", "qFonctHydro"},
    {"zrEspAni", "qEspAni"},
    {"zrFonctBio", "qFonctBio"},
    {"zrActHum2", "qActHum2"},
    {"zrFactInf2", "qFactInf2"},
    {"zrStatutFoncier", "qStatutFoncier"},
    {"zrMesureProtAqua", "qMesureProtAqua"},
    {"zrDelCartoZh", "qDelCartoZh"},
    {"zrQualiteEau", "qQualiteEau"},
    {"zrSYSALT", "D_SYS_ALT"},
    {"zrETE_SUB", "D_ETE_SUB"},
};

// The lists read each wetland's code and name as stored, its status, the department of its first
// commune and the dates of its first and last history rows (none without history: the templates
// print nothing for it). Each column is a table's column or a subquery selecting one, so each
// keeps the type its table declares and the query runs once when the list opens (a computed
// column would be typed from a first reading of all the rows). Each wetland reads its communes and
// its history through the indexes on the wetland's code, and the subquery gives back the value it
// found, without reading its row again. Of two departments that differ by case alone the commune
// with the smaller code gives it; no commune with a department, no dated history: no value. The
// conditions on the status and on values that are not null also let SQLite read the indexes that
// hold only those rows (the active wetlands, the communes' departments, the dated history) alone.
String SqlListe(const char* Statut, const String& Plage = String()) {
  return String("select z.ZH_CODE, z.ZH_NOM, z.ZH_STATUT, "
                "(select c.DEP_CODE from T_COMMUNE_ZH cz, D_COMMUNE c where cz.ZH_CODE = z.ZH_CODE "
                "and c.COM_CODE = cz.COM_CODE and c.DEP_CODE is not null "
                "order by c.DEP_CODE, cz.COM_CODE limit 1) as DEP_CODE, "
                "(select h.HISTO_DATE from T_HISTORIQUE h where h.ZH_CODE = z.ZH_CODE and h.HISTO_DATE is not null "
                "order by h.HISTO_DATE limit 1) as DATE_CREATION, "
                "(select h.HISTO_DATE from T_HISTORIQUE h where h.ZH_CODE = z.ZH_CODE and h.HISTO_DATE is not null "
                "order by h.HISTO_DATE desc limit 1) as DATE_MAJ "
                "from T_ZONE_HUMIDE z where z.ZH_STATUT = '") +
         Statut + "'" + Plage + " order by z.ZH_CODE";
}

// The list of active wetlands, the longest, is read in parts at once, each on its own connection:
// the wetlands before the first cut code, those from each cut to the next, and those from the last
// cut on. The cuts are read first, together by one statement, so that each wetland falls in
// exactly one part even if another program commits between the parts' starts (each would
// otherwise find its own); the codes at even steps through the active wetlands only balance the
// parts. Each cut is a wetland after the first, so no part is empty: fewer wetlands give fewer
// parts, and fewer than two none (the statement is then read whole). Four parts: with two the
// first pass still waited for the first part's rows; six read no faster and open more connections.
constexpr int kPartiesListe = 4;

std::vector<String> PartiesListe(const char* Statut) {
  const String Actives = String(" from T_ZONE_HUMIDE m where m.ZH_STATUT = '") + Statut + "'";
  // The i-th cut is at offset ceil(count * i / parts): past the first wetland, and past the end
  // (no code) when there are too few.
  String Sql = "with n(c) as (select count(*)" + Actives + ") select ";
  for (int i = 1; i < kPartiesListe; ++i)
    Sql += String(i > 1 ? ", " : "") + "(select m.ZH_CODE" + Actives + " order by m.ZH_CODE limit 1 offset (select (c * " +
           IntToStr(i) + " + " + IntToStr(kPartiesListe - 1) + ") / " + IntToStr(kPartiesListe) + " from n))";
  TADOQuery Coupes(nullptr);
  Coupes.SetConnection(dmVelbor->ADOConnection);
  Coupes.SetLockType(ltReadOnly);
  Coupes.SQL()->SetText(Sql);
  Coupes.Open();
  std::vector<String> Codes;
  for (int i = 0; i < kPartiesListe - 1; ++i) {
    TField* Coupe = Coupes.Fields()->Fields(i);
    if (Coupe->IsNull()) break;
    const String Code = QuoteSql(Coupe->AsString(), '\'');
    if (Codes.empty() || Codes.back() != Code) Codes.push_back(Code);
  }
  if (Codes.empty()) return {};
  std::vector<String> Parties{SqlListe(Statut, " and z.ZH_CODE < " + Codes.front())};
  for (std::size_t i = 1; i < Codes.size(); ++i)
    Parties.push_back(SqlListe(Statut, " and z.ZH_CODE >= " + Codes[i - 1] + " and z.ZH_CODE < " + Codes[i]));
  Parties.push_back(SqlListe(Statut, " and z.ZH_CODE >= " + Codes.back()));
  return Parties;
}

}  // namespace

void TfrmMainForm::CreerEtats() {
  // The preview, print and export windows the reports open are made by class name.
  RegisterReportWindows();
  auto NouveauLien = [this](const String& Name, TDataSet* DataSet) {
    auto* Lien = new TzrDBDataSet(this);
    Lien->SetName(Name);
    Lien->SetDataSet(DataSet);
    // No link opens its dataset: the module keeps them open, and a list command opens its query.
    Lien->OpenDataSource = false;
    return Lien;
  };
  for (const TLienEtat& Lien : kLiensModule) {
    auto* DataSet = dmVelbor != nullptr ? dynamic_cast<TDataSet*>(dmVelbor->FindComponent(Lien.DataSet)) : nullptr;
    TzrDBDataSet* Cree = NouveauLien(Lien.Lien, DataSet);
    if (String(Lien.Lien) == "zrDetailZoneHumide") zrDetailZoneHumide = Cree;
  }

  auto NouvelleListe = [this](const char* Name, const char* Statut, TCursorType Curseur) {
    auto* Liste = new TADOQuery(this);
    Liste->SetName(Name);
    if (dmVelbor != nullptr) Liste->SetConnection(dmVelbor->ADOConnection);
    Liste->CursorType = Curseur;
    Liste->SetLockType(ltReadOnly);
    // Opened by its command, the list's rows are read on a worker while the report loads its
    // template, shows its preparation and lays the rows out.
    Liste->ExecuteOptions.Include(eoAsyncFetch);
    Liste->SQL()->SetText(SqlListe(Statut));
    return Liste;
  };
  qListeActive = NouvelleListe("qListeActive", "A", ctStatic);
  qListeNonActive = NouvelleListe("qListeNonActive", "G", ctKeyset);
  // The list links close their query after the report; the next command opens it again.
  NouveauLien("zrListeActive", qListeActive)->CloseDataSource = true;
  NouveauLien("zrListeNonActive", qListeNonActive)->CloseDataSource = true;

  // Each report is titled after its command: its preview's caption and its print job say which
  // report they are.
  auto NouvelEtat = [this](const char* Name, TzrReportType Type, const char* Titre) {
    auto* Report = new TzrReport(this);
    Report->SetName(Name);
    Report->Title = Titre;
    Report->InitialZoom = pzDefault;
    Report->MDIPreview = true;
    Report->ModalPreview = false;
    Report->ModifyPrepared = false;
    Report->PreviewButtons = TzrPreviewButtons{pbZoom, pbSave, pbPrint, pbFind, pbExit};
    Report->ShowProgress = false;
    Report->RebuildPrinter = false;
    Report->ReportType = Type;
    return Report;
  };
  zrReportListeActive = NouvelEtat("zrReportListeActive", rtSimple, "Liste des fiches actives");
  zrReportListeNonActive = NouvelEtat("zrReportListeNonActive", rtSimple, "Liste des fiches gelées"_a);
  zrReportEnteteSignaletique = NouvelEtat("zrReportEnteteSignaletique", rtSimple, "Fiche signalétique"_a);
  zrReportEnteteDetail = NouvelEtat("zrReportEnteteDetail", rtMultiple, "Fiche détaillée"_a);
  zrReportEnteteDetail->SetDataset(zrDetailZoneHumide);
  zrReportEnteteSynthese = NouvelEtat("zrReportEnteteSynthese", rtMultiple, "Fiche de synthèse"_a);

  // Their presence makes the shape and rich-text objects available to the templates.
  new TzrShapeObject(this);
  new TzrRichObject(this);

  zrRTFExport1 = new TzrRTFExport(this);
  zrRTFExport1->SetName("zrRTFExport1");
  zrRTFExport1->Default = true;
  zrRTFExport1->ShowDialog = false;
  zrRTFExport1->ScaleX = 1.0;
  zrRTFExport1->ScaleY = 0.8;
  zrRTFExport1->KillEmptyLines = false;
  zrRTFExport1->ConvertToOEM = true;
  zrRTFExport1->ExportFrames = true;
  zrRTFExport1->UsePseudographic = true;

  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->SetName("SaveDialog1");
  SaveDialog1->Filter = "format RTF|*.rtf|format CSV|*.csv";

  using Self = TfrmMainForm;
  actListedesZHactives->OnExecute = TNotifyEvent(this, &Self::mnuListedesZHactivesClick);
  actListedesZHgeles->OnExecute = TNotifyEvent(this, &Self::mnuListedesZHgelesClick);
  actFichesignaltique->OnExecute = TNotifyEvent(this, &Self::mnuFichesignaltiqueClick);
  actFichedtaill->OnExecute = TNotifyEvent(this, &Self::mnuFichedtaillClick);
  actFichedesynthse1->OnExecute = TNotifyEvent(this, &Self::mnuFichedesynthse1Click);
  actEnregistrerSous->OnExecute = TNotifyEvent(this, &Self::actEnregistrerSousExecute);
}

bool TfrmMainForm::ChargerModele(TzrReport* Report, const String& File) {
  const String Chemin = CheminBase + File;
  // A missing file leaves the report as it was: the operator is told which template is missing
  // instead of seeing nothing happen. A damaged one is refused by the engine, whose message names
  // the file; so is a protected one whose password was not given, which leaves the report unnamed
  // and without a template: nothing is prepared from it.
  Screen->SetCursor(crDefault);
  if (FileExists(Chemin)) return Report->LoadTemplateFile(Chemin) && Report->FileName == Chemin;
  MessageBox("Le modèle de l'état "_a + EntreGuillemets(Report->Title) + " est introuvable :\r\n" + Chemin,
             "Erreur", MB_OK | MB_ICONERROR);
  return false;
}

void TfrmMainForm::PreparerEtMontrer(TzrReport* Report) {
  if (!FormExiste(frmPreparationEtat)) {
    TfrmPreparationEtat* Preparation = nullptr;
    Application->CreateForm(Preparation);
    frmPreparationEtat = Preparation;
  }
  Screen->SetCursor(crDefault);
  // A run of work without a cancel, the preview it opens included: the keys typed while the report
  // is prepared do nothing (the record list they would move, the commands they would start, lie
  // under the preparation) and, dropped as the run ends, none reaches the preview; a box the
  // preparation opens (a build error, a report's dialog page) reads only the keys typed once it
  // shows, as any modal window does; the clicks wait for the end of the preparation.
  TWorkRun Preparation;
  {
    // An error of the build leaves neither the window nor the hourglass behind it.
    TScopeGuard Cacher([] {
      if (FormExiste(frmPreparationEtat)) frmPreparationEtat->Hide();
      Screen->SetCursor(crDefault);
    });
    // Made visible, the window is at the top of the windows that stay on top already: brought to
    // the front again, as Show does, it would be placed a second time for nothing.
    frmPreparationEtat->SetVisible(true);
    frmPreparationEtat->Update();
    Report->Prepare();
  }
  Report->ShowPreview();
}

void TfrmMainForm::ImprimerListe(TADOQuery* Liste, TzrReport* Report, const String& File) {
  Screen->SetCursor(crHourGlass);
  TScopeGuard Curseur([] { Screen->SetCursor(crDefault); });
  TraiterMessagesEnAttente();
  const bool Ouverte = Liste->Active();
  if (!Ouverte && Liste == qListeActive) Liste->ReadAheadParts = PartiesListe("A");
  if (!Ouverte) Liste->Open();
  if (!ChargerModele(Report, File)) {
    // Nothing was printed: the query goes back to the state the command found.
    if (!Ouverte) Liste->Close();
    return;
  }
  PreparerEtMontrer(Report);
}

bool TfrmMainForm::SaisieAbandonnee() {
  if (!FormExiste(frmZoneHumide)) return true;
  auto Edition = [] {
    auto* Validation = dynamic_cast<TControl*>(frmZoneHumide->FindComponent("bbtnValidation"));
    return Validation != nullptr && Validation->Visible();
  };
  if (!Edition()) return true;
  // The record window asks, drops the edits on "Oui" and goes back to its list; on "Non" it stays
  // in edit mode and the report is not made.
  frmZoneHumide->lopGeneraleClick(this);
  return FormExiste(frmZoneHumide) && !Edition();
}

void TfrmMainForm::ImprimerFiche(TzrReport* Report, const String& File) {
  if (!SaisieAbandonnee()) return;
  Screen->SetCursor(crHourGlass);
  TScopeGuard Curseur([] { Screen->SetCursor(crDefault); });
  TraiterMessagesEnAttente();
  if (!FileExists(CheminBase + File)) {
    ChargerModele(Report, File);
    return;
  }
  // The record and its details, which the sheets' bands move through (some fifty times a pass):
  // their controls are told once, when the preview shows, rather than at each move of the build and
  // once more after it; the details' are held from their reading on. The record window they fill
  // lies under the preview then. (The record's are held once it is read: held, it would not lead its
  // details to its rows.)
  std::vector<TDataSet*> Retenus;
  TScopeGuard Rendre([&] {
    for (TDataSet* DataSet : Retenus) DataSet->EnableControls();
  });
  auto Retenir = [&](TDataSet* DataSet) {
    DataSet->DisableControls();
    Retenus.push_back(DataSet);
  };
  for (int i = 0; i < dmVelbor->ComponentCount(); ++i)
    if (auto* Detail = dynamic_cast<TDataSet*>(dmVelbor->Components(i)); Detail != nullptr && Detail->Tag == 6)
      Retenir(Detail);
  // The report flag makes the list's scroll handler select the current wetland again and read it
  // with its details (opened first, a closed record would be read twice, and its details with it
  // through their master link); the handler puts it back to 0, and so does this guard when it fails.
  ActionList1->Tag = 1;
  {
    TScopeGuard Drapeau([this] { ActionList1->Tag = 0; });
    dmVelbor->qListeZoneHumideAfterScroll(dmVelbor->qListeZoneHumide);
  }
  if (!ChargerModele(Report, File)) return;
  Retenir(dmVelbor->qDetailZoneHumide);
  PreparerEtMontrer(Report);
}

void TfrmMainForm::mnuListedesZHactivesClick(TObject*) {
  ImprimerListe(qListeActive, zrReportListeActive, "ListeActive.zrf");
}

void TfrmMainForm::mnuListedesZHgelesClick(TObject*) {
  ImprimerListe(qListeNonActive, zrReportListeNonActive, "ListeNonActive.zrf");
}

void TfrmMainForm::mnuFichesignaltiqueClick(TObject*) {
  ImprimerFiche(zrReportEnteteSignaletique, "ENTETE_Signaletique.zrf");
}

void TfrmMainForm::mnuFichedtaillClick(TObject*) {
  ImprimerFiche(zrReportEnteteDetail, "ENTETE_detaillee.zrf");
}

void TfrmMainForm::mnuFichedesynthse1Click(TObject*) {
  ImprimerFiche(zrReportEnteteSynthese, "ENTETE_SYNTHESE.zrf");
}

void TfrmMainForm::actEnregistrerSousExecute(TObject*) {
  // The dialog asks in the folder of the last file chosen in the run, else in the operator's
  // documents: the current folder, the program's, is no place for a record sheet.
  SaveDialog1->InitialDir = FDossierRtf.empty() ? DocumentsFolder() : FDossierRtf;
  if (!SaveDialog1->Execute()) return;
  if (SaveDialog1->Files()->Count() == 0) return;
  const String Fichier = SaveDialog1->Files()->Strings(0);
  FDossierRtf = ExtractFileDir(Fichier);
  // Only an RTF name is exported, whatever its case; a CSV choice does nothing.
  if (Fichier.size() < 3 || AnsiUpperCase(Fichier.substr(Fichier.size() - 3)) != "RTF") return;
  Screen->SetCursor(crHourGlass);
  TScopeGuard Curseur([] { Screen->SetCursor(crDefault); });
  // The sheet as the report holds it now, without selecting the record again; its record is opened
  // when nothing opened it yet (it stays as it is otherwise). The export writes a work file beside
  // the target (noted beside the base) and replaces the target only once it is complete.
  if (dmVelbor != nullptr) dmVelbor->qDetailZoneHumide->Open();
  zrReportEnteteDetail->Prepare();
  zrReportEnteteDetail->ExportToFile(zrRTFExport1, Fichier);
}
