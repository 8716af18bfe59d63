// This file implements TfrmDictionnaire, the dictionary window, and its 35 derived windows.
#include "Object.h"
#include "pfrmDictionnaire.h"

#include <memory>

#include "ADODB.h"
#include "Dialogs.h"
#include "FileUtils.h"
#include "ScopeGuard.h"
#include "pUtilZH.h"
#include "pdmVelbor.h"
#include "qvExportOptions.h"

// Serves 35 dictionary windows with one form: a table line gives a window its caption, dataset,
// columns and check box, and the derived classes add nothing but their names. At creation the
// class name picks the line, the grid is tied to its dataset, and the mode and the dataset's name
// decide whether rows may be changed. That decision, kept in FModifiable, later governs insertion,
// the saving of the current row and the refresh of the record window's lists on closing.
// RegisterDictionnaires must run before a window is made by name.
VELBOR_IMPLEMENT_CLASS(TfrmDictionnaire)
VELBOR_HANDLERS(TfrmDictionnaire, VELBOR_HANDLER(FormCreate), VELBOR_HANDLER(FormClose),
                VELBOR_HANDLER(DBNavigatorInsertClick), VELBOR_HANDLER(bbtnSaveClick), VELBOR_HANDLER(bbtnFermerClick))
VELBOR_FIELDS(TfrmDictionnaire, VELBOR_FIELD(DBGrid), VELBOR_FIELD(DBNavigator), VELBOR_FIELD(DBNavigatorFirst),
              VELBOR_FIELD(DBNavigatorPriorPage), VELBOR_FIELD(DBNavigatorPrior), VELBOR_FIELD(DBNavigatorNext),
              VELBOR_FIELD(DBNavigatorNextPage), VELBOR_FIELD(DBNavigatorLast), VELBOR_FIELD(DBNavigatorInsert),
              VELBOR_FIELD(DBNavigatorDelete), VELBOR_FIELD(DBNavigatorPost), VELBOR_FIELD(bbtnSave),
              VELBOR_FIELD(bbtnFermer), VELBOR_FIELD(OxSelectDirectory))

// The derived windows: a class each, so that the main window makes them by name; everything they
// change is in their line of DescriptionsDictionnaires.
#define VELBOR_DICTIONNAIRE(Classe)                                        \
  class Classe : public TfrmDictionnaire {                                 \
    VELBOR_DECLARE_CLASS(Classe, TfrmDictionnaire)                         \
   public:                                                                 \
    explicit Classe(TComponent* AOwner) : TfrmDictionnaire(AOwner) {}      \
  };                                                                       \
  VELBOR_IMPLEMENT_CLASS(Classe)

namespace {

// A window is named in three places that must agree: this list, which makes its class, kFenetres,
// which registers it, and DescriptionsDictionnaires, which describes it. A class missing from the
// last still compiles, but opens with the bare settings of the form's description.
VELBOR_DICTIONNAIRE(TfrmActHum)
VELBOR_DICTIONNAIRE(TfrmCarteIGN)
VELBOR_DICTIONNAIRE(TfrmCommune)
VELBOR_DICTIONNAIRE(TfrmConnexion)
VELBOR_DICTIONNAIRE(TfrmCorineBio)
VELBOR_DICTIONNAIRE(Tfrmdelcarto)
VELBOR_DICTIONNAIRE(TfrmDepartement)
VELBOR_DICTIONNAIRE(Tfrmdiag_hyd)
VELBOR_DICTIONNAIRE(TfrmDiag_pat)
VELBOR_DICTIONNAIRE(Tfrmenthydro)
VELBOR_DICTIONNAIRE(TfrmEteSub)
VELBOR_DICTIONNAIRE(Tfrmfactinf)
VELBOR_DICTIONNAIRE(TfrmFreqSub)
VELBOR_DICTIONNAIRE(TfrmHabitat)
VELBOR_DICTIONNAIRE(TfrmInstCf)
VELBOR_DICTIONNAIRE(TfrmIntFonct)
VELBOR_DICTIONNAIRE(TfrmMesProtEn)
VELBOR_DICTIONNAIRE(TfrmPsic)
VELBOR_DICTIONNAIRE(TfrmRamsar)
VELBOR_DICTIONNAIRE(TfrmRegion)
VELBOR_DICTIONNAIRE(TfrmRythmeES)
VELBOR_DICTIONNAIRE(TfrmSdage)
VELBOR_DICTIONNAIRE(TfrmStatutFonc)
VELBOR_DICTIONNAIRE(TfrmSysAlt)
VELBOR_DICTIONNAIRE(TfrmTaxon)
VELBOR_DICTIONNAIRE(TfrmTaxonAni)
VELBOR_DICTIONNAIRE(TfrmTaxonVeg)
VELBOR_DICTIONNAIRE(TfrmTypeActions)
VELBOR_DICTIONNAIRE(TfrmTypeES)
VELBOR_DICTIONNAIRE(TfrmTypoPhy)
VELBOR_DICTIONNAIRE(TfrmValSE)
VELBOR_DICTIONNAIRE(TfrmZICO)
VELBOR_DICTIONNAIRE(TfrmZnieff)
VELBOR_DICTIONNAIRE(TfrmZoneHydro)
VELBOR_DICTIONNAIRE(TfrmZPS)
#undef VELBOR_DICTIONNAIRE

const TClass kFenetres[] = {
    TfrmActHum::StaticClass(),     TfrmCarteIGN::StaticClass(),  TfrmCommune::StaticClass(),
    TfrmConnexion::StaticClass(),  TfrmCorineBio::StaticClass(), Tfrmdelcarto::StaticClass(),
    TfrmDepartement::StaticClass(), Tfrmdiag_hyd::StaticClass(), TfrmDiag_pat::StaticClass(),
    Tfrmenthydro::StaticClass(),   TfrmEteSub::StaticClass(),    Tfrmfactinf::StaticClass(),
    TfrmFreqSub::StaticClass(),    TfrmHabitat::StaticClass(),   TfrmInstCf::StaticClass(),
    TfrmIntFonct::StaticClass(),   TfrmMesProtEn::StaticClass(), TfrmPsic::StaticClass(),
    TfrmRamsar::StaticClass(),     TfrmRegion::StaticClass(),    TfrmRythmeES::StaticClass(),
    TfrmSdage::StaticClass(),      TfrmStatutFonc::StaticClass(), TfrmSysAlt::StaticClass(),
    TfrmTaxon::StaticClass(),      TfrmTaxonAni::StaticClass(),  TfrmTaxonVeg::StaticClass(),
    TfrmTypeActions::StaticClass(), TfrmTypeES::StaticClass(),   TfrmTypoPhy::StaticClass(),
    TfrmValSE::StaticClass(),      TfrmZICO::StaticClass(),      TfrmZnieff::StaticClass(),
    TfrmZoneHydro::StaticClass(),  TfrmZPS::StaticClass(),
};

// The dictionaries operators keep themselves, editable in every mode: the map sheets, the two
// regional species lists, and the habitat types.
const char* const kToujoursModifiables[] = {"T_CARTE_IGN", "T_TAXON_ANI", "T_TAXON_VEG", "D_HABITAT"};

// The record window's combos whose lists the editable dictionaries feed.
const char* const kCombosFiche[] = {"qvDBLkCboEspeceVeg", "qvDBLkCboEspeceAni", "qvDBLkCboIGN"};

// One grid column to a line, with tabs between the field name, the width in characters and the
// title. A "~" breaks a title over the two title lines these windows ask for: TAXON_PROT_NAT is 30
// characters wide, with "Protection" above "nationale".
const char* const kEspecesAnimales =
    "TAXON_CODE\t10\tCode\nTAXON_THEME\t30\tThème\nTAXON_ORDRE\t30\tOrdre\nTAXON_CLASSE\t30\tClasse\n"
    "TAXON_FAMILLE\t30\tFamille\nTAXON_LATIN\t30\tNom Latin\nTAXON_AUTEUR\t30\tAuteur\n"
    "TAXON_FR\t30\tNom Français\nTAXON_PROT_NAT\t30\tProtection~nationale\n"
    "TAXON_PROT_REG\t30\tProtection~régionale\nTAXON_ANNEXE_1\t4\tDirective~Oiseaux\n"
    "TAXON_ANNEXE_2\t10\tDirective~Habitat\nTAXON_FLG\t4\tEspèces~déterminantes strictes\n"
    "TAXON_LR\t10\tListe rouge~France"_a;
const char* const kEspecesVegetales =
    "TAXON_CODE\t10\tCode\nTAXON_THEME\t30\tThème\nTAXON_ORDRE\t30\tOrdre\nTAXON_CLASSE\t30\tClasse\n"
    "TAXON_FAMILLE\t30\tFamille\nTAXON_LATIN\t30\tNom Latin\nTAXON_AUTEUR\t30\tAuteur\n"
    "TAXON_FR\t30\tNom Français\nTAXON_PROT_NAT\t30\tProtection~nationale\n"
    "TAXON_PROT_REG\t30\tProtection~regionale\nTAXON_ANNEXE_2\t30\tDirective~Habitat\n"
    "TAXON_FLG\t4\tEspèces~déterminantes strictes\nTAXON_LR\t10\tListe rouge~France"_a;
// The field, the control, then the values that stand for a ticked and an unticked box.
const char kCaseTaxon[] = "TAXON_FLG;CheckBox;VRAI;FAUX";

}  // namespace

// A line holds the window's class, its caption, the dataset's name, the columns (null to show the
// dataset's own fields), the number of title lines and the check-box setting (null for none). The
// data module must have a source named "ds" plus the dataset's name: D_REGION needs dsD_REGION.
// The size is written out: a 36th line does not compile until it is raised, and a line taken away
// leaves an empty entry at the end.
const TDescriptionDictionnaire DescriptionsDictionnaires[35] = {
    {"TfrmActHum", "Activité humaines"_a, "D_ACT_HUM", nullptr, 1, nullptr},
    {"TfrmCarteIGN", "Carte IGN", "T_CARTE_IGN", nullptr, 1, nullptr},
    {"TfrmCommune", "Commune", "D_COMMUNE", "COM_CODE\t5\tCode\nCOM_LIB\t35\tLibelle", 1, nullptr},
    {"TfrmConnexion", "frmConnexion", "D_CONNEXION", "CONNEXION_CODE\t1\tCode\nCONNEXION_LIB\t100\tLibelle", 1,
     nullptr},
    {"TfrmCorineBio", "Corine biotope", "D_CORINE_BIO", "TCB_CODE\t5\tTCB_CODE\nTCB_LIB\t200\tTCB_LIB", 1,
     nullptr},
    {"Tfrmdelcarto", "Délimitation cartographique"_a, "D_DEL_CARTO", nullptr, 1, nullptr},
    {"TfrmDepartement", "Département"_a, "D_DEPARTEMENT", nullptr, 1, nullptr},
    {"Tfrmdiag_hyd", "Diagnostic hydraulique", "D_DIAG_HYD", nullptr, 1, nullptr},
    {"TfrmDiag_pat", "Diagnostic patrimonial", "D_DIAG_PAT", nullptr, 1, nullptr},
    {"Tfrmenthydro", "Bassin versant souterrain", "D_ENT_HYDRO", nullptr, 1, nullptr},
    {"TfrmEteSub", "Etendue de submersion", "D_ETE_SUB", nullptr, 1, nullptr},
    {"Tfrmfactinf", "Facteurs d'influence", "D_FACT_INF", nullptr, 1, nullptr},
    {"TfrmFreqSub", "Fréquence de submersion"_a, "D_FREQ_SUB", nullptr, 1, nullptr},
    {"TfrmHabitat", "Habitat", "D_HABITAT", "HABITAT_CODE\t10\tCode\nHABITAT_LIB\t200\tHABITAT_LIB", 1, nullptr},
    {"TfrmInstCf", "Instruments contractuels et financiers", "D_INST_CF", nullptr, 1, nullptr},
    {"TfrmIntFonct", "Intérêt fonctionnel"_a, "D_INT_FONCT", nullptr, 1, nullptr},
    {"TfrmMesProtEn", "Mesures de protection", "D_MES_PROT_EN", nullptr, 1, nullptr},
    {"TfrmPsic", "Psic", "D_PSIC", "INV_NATIONAL\t9\tNational\nINV_LIB\t255\tINV_LIB\nINV_REG\t8\tRegion\nREG_CODE\t2\tCode",
     1, nullptr},
    {"TfrmRamsar", "Ramsar", "D_RAMSAR", nullptr, 1, nullptr},
    {"TfrmRegion", "Région"_a, "D_REGION", nullptr, 1, nullptr},
    {"TfrmRythmeES", "Permanence des entrées/sorties des eaux"_a, "D_RYTHME_ES", nullptr, 1, nullptr},
    {"TfrmSdage", "Sdage", "D_SDAGE", "TSD_CODE\t2\tTSD_CODE\nTSD_LIB\t200\tTSD_LIB\nTSD_DEF\t10\tDefinition", 1,
     nullptr},
    {"TfrmStatutFonc", "Statut foncier", "D_STATUT_FONC", nullptr, 1, nullptr},
    {"TfrmSysAlt", "Système altimétrique"_a, "D_SYS_ALT",
     "SYS_ALT_CODE\t2\tCode\nSYS_ALT_LIB\t100\tLibelle\nSYS_ALT_ORDRE\t2\tOrdre\nSYS_ALT_TERRITOIRE\t100\tTerritoire",
     1, nullptr},
    {"TfrmTaxon", "Taxon", "D_TAXON",
     "TAXON_CODE\t10\tTAXON_CODE\nTAXON_LATIN\t100\tTAXON_LATIN\nTAXON_FR\t100\tTAXON FR\n"
     "TAXON_CLAS_ORDRE\t50\tTAXON_CLAS_ORDRE\nTAXON_FAMILLE\t100\tTAXON FAMILLE\nTAXON_THEME\t50\tTAXON THEME\n"
     "TAXON_OISEAUX\t4\tTAXON_OISEAUX\nTAXON_ANNEXE_2\t4\tTAXON_ANNEXE_2\nTAXON_ANNEXE_4\t4\tTAXON_ANNEXE_4\n"
     "TAXON_PRIORITAIRE\t4\tTAXON_PRIORITAIRE", 1, nullptr},
    {"TfrmTaxonAni", "Liste d'espèces animales options"_a, "T_TAXON_ANI", kEspecesAnimales, 2, kCaseTaxon},
    {"TfrmTaxonVeg", "Liste d'espèces végétales options"_a, "T_TAXON_VEG", kEspecesVegetales, 2, kCaseTaxon},
    {"TfrmTypeActions", "Type d'actions", "D_TYPE_ACTIONS", "ACTION_CODE\t1\tCode\nACTION_LIB\t20\tLibellé"_a, 1,
     nullptr},
    {"TfrmTypeES", "Type d'entrées/sorties des eaux"_a, "D_TYPE_ES", nullptr, 1, nullptr},
    {"TfrmTypoPhy", "Typologie physique des cours d'eau", "D_TYPO_PHY", nullptr, 1, nullptr},
    {"TfrmValSE", "Valeurs socio-économiques"_a, "D_VAL_SE", "VAL_SE_CODE\t2\tCode\nVAL_SE_LIB\t200\tLibellé"_a, 1,
     nullptr},
    {"TfrmZICO", "ZICO", "D_ZICO", nullptr, 1, nullptr},
    {"TfrmZnieff", "Znieff", "D_ZNIEFF", nullptr, 1, nullptr},
    // The surface basins' codes take 5 characters of "0": at 4, a code with a wide letter ("W130")
    // was cut.
    {"TfrmZoneHydro", "Bassin versant de surface", "D_ZONE_HYDRO", "ZONE_HYDRO_CODE\t5\tCode\nZONE_HYDRO_LIb\t80\tLibelle",
     1, nullptr},
    {"TfrmZPS", "ZPS", "D_ZPS", nullptr, 1, nullptr},
};

// Searches for the exact class name and gives a pointer into the table, valid for the whole run.
// Null when no line has that name, as for TfrmDictionnaire itself.
const TDescriptionDictionnaire* DescriptionDictionnaire(const String& Fenetre) {
  for (const TDescriptionDictionnaire& Description : DescriptionsDictionnaires)
    if (Fenetre == Description.Fenetre) return &Description;
  return nullptr;
}

// Registers the control classes the form's description refers to, then the windows themselves.
// Later calls return at once.
void RegisterDictionnaires() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterDBGridClasses();
  for (TClass Class : {TfrmDictionnaire::StaticClass(), TqvDBGrid::StaticClass(), TqvDBNavigator::StaticClass(),
                       TqvNavButton::StaticClass(), TBitBtn::StaticClass(), TSaveDialog::StaticClass()})
    RegisterClass(Class);
  for (TClass Class : kFenetres) RegisterClass(Class);
}

// Reached through the grid's source, so it follows what Decrire has tied. Null while the grid, its
// source or the source's dataset is missing.
TDataSet* TfrmDictionnaire::DataSet() const {
  TDataSource* Source = DBGrid != nullptr ? DBGrid->DataSource() : nullptr;
  return Source != nullptr ? Source->DataSet() : nullptr;
}

void TfrmDictionnaire::Decrire(const TDescriptionDictionnaire& Description) {
  SetCaption(Description.Caption);
  // For "T_CARTE_IGN" the component sought is "dsT_CARTE_IGN". A name not found, or found on a
  // component that is no data source, gives null and stops the window with an error naming the
  // dataset. dmVelbor must exist by now.
  auto* Source = dynamic_cast<TDataSource*>(dmVelbor->FindComponent(String("ds") + Description.DataSet));
  if (Source == nullptr) throw EInvalidOperation(String("Jeu de données inconnu : "_a) + Description.DataSet);
  // The grid and the navigator act on the same dictionary, the connection types' included.
  DBGrid->SetDataSource(Source);
  DBNavigator->SetDataSource(Source);
  // A window given its columns shows exactly them, with their titles: not the labels of the
  // dataset's fields, which other windows share.
  DBGrid->SetUseTFields(Description.Colonnes == nullptr);
  DBGrid->SetTitleLines(Description.LignesDeTitre);
  if (Description.Colonnes != nullptr) {
    auto Lignes = std::make_unique<TStringList>();
    Lignes->SetText(Description.Colonnes);
    DBGrid->SetSelected(Lignes.get());
  }
  // The two species lists alone have one, for TAXON_FLG; in the other windows the grid's edit
  // options stay untouched.
  if (Description.ControlType != nullptr) {
    auto Lignes = std::make_unique<TStringList>();
    Lignes->Add(Description.ControlType);
    DBGrid->SetControlType(Lignes.get());
    DBGrid->EditControlOptions = {ecoCheckboxSingleClick, ecoSearchOwnerForm};
  }
}

// One handler for the 35 windows: ClassName() gives the derived class, TfrmHabitat for instance,
// whose line leads to D_HABITAT. Decrire comes first because DataSet() reads the source it sets; a
// dataset already open is left as it is.
void TfrmDictionnaire::FormCreate(TObject*) {
  const TDescriptionDictionnaire* Description = DescriptionDictionnaire(ClassName());
  if (Description != nullptr) Decrire(*Description);
  TDataSet* Table = DataSet();
  if (Table != nullptr && !Table->Active()) Table->Open();
  const String Nom = Table != nullptr ? Table->Name() : String();
  // Administrator mode opens every dictionary to change; otherwise the dataset's name decides, so
  // that T_CARTE_IGN can be changed and D_COMMUNE cannot. The mode is read once here: a window
  // already open keeps the rights it was made with.
  bool Modifiable = ModeAdministrateur;
  for (const char* Toujours : kToujoursModifiables)
    if (Nom == Toujours) Modifiable = true;
  // What the operator may not change is shown read-only: without the navigator, the grid takes
  // no typed value, no insertion and no deletion either.
  FModifiable = Modifiable;
  DBNavigator->SetVisible(Modifiable);
  // Without the navigator the export button takes its place at the left.
  if (!Modifiable) bbtnSave->SetLeft(DBNavigator->Left());
  DBGrid->ReadOnly = !Modifiable;
  if (Modifiable) DBGrid->KeyOptions = {dgAllowDelete, dgAllowInsert};
  else DBGrid->KeyOptions = {};
  FBarre = std::make_unique<TBarreVerticaleSuivie>(DBGrid);
  AccorderBarreVerticale(DBGrid);
}

// Closes and reopens the lookup datasets of the record window's species and map sheet combos, so
// that they offer the rows just changed. The three are refreshed whichever editable dictionary is
// closing.
void TfrmDictionnaire::RafraichirListesFiche() {
  if (!FormExiste(frmZoneHumide)) return;
  Screen->SetCursor(crHourGlass);
  TScopeGuard Curseur([] { Screen->SetCursor(crDefault); });
  for (const char* Nom : kCombosFiche) {
    TComponent* Combo = frmZoneHumide->FindComponent(Nom);
    // The dataset is reached through the property's name, so no combo type is needed here; a combo
    // without that property is skipped.
    if (Combo == nullptr || GetPropInfo(Combo, "LookupTable") == nullptr) continue;
    auto* Liste = dynamic_cast<TDataSet*>(GetObjectProp(Combo, "LookupTable"));
    if (Liste == nullptr) continue;
    Liste->Close();
    Liste->Open();
  }
  // Runs while the hourglass is still up: the guard puts the cursor back as the method returns, or
  // earlier if a reopening throws.
  TraiterMessagesEnAttente();
}

// Every way of closing (the "Fermer" button, the title bar, the main window's "Fermer") passes
// here: an editable dictionary refreshes the record window's lists before the window goes.
void TfrmDictionnaire::FormClose(TObject*, TCloseAction& Action) {
  // The row is posted before the lists are read again, or they would miss it. A refused row throws
  // out of this handler, so neither the refresh nor the caFree below is reached.
  if (FModifiable) {
    EnregistrerLigneEnCours();
    RafraichirListesFiche();
  }
  Action = caFree;
}

// Does nothing when no row is being edited or inserted, in a read-only window or without a
// dataset. A refusal comes out as an exception: FormClose lets it pass,
// EnregistrerLignesDesDictionnaires turns it into a text.
void TfrmDictionnaire::EnregistrerLigneEnCours() {
  TDataSet* Table = DataSet();
  // The post takes the text still in the grid's editor too.
  if (FModifiable && Table != nullptr && (Table->State() == dsEdit || Table->State() == dsInsert)) Table->Post();
}

// Posts the current row of the open dictionary windows and returns an empty text when none was
// refused. It stops at the first refusal: with three windows open and the second refused, the
// first is already saved and the third is not tried.
String EnregistrerLignesDesDictionnaires() {
  for (int i = 0; i < Screen->FormCount(); ++i) {
    auto* Fenetre = dynamic_cast<TfrmDictionnaire*>(Screen->Forms(i));
    if (Fenetre == nullptr) continue;
    try {
      Fenetre->EnregistrerLigneEnCours();
    } catch (const Exception& E) {
      return "La ligne en cours de saisie dans la fenêtre "_a + EntreGuillemets(Fenetre->Caption()) + " est refusée :\r\n"_a +
             TdmVelbor::MessageRefus(Fenetre->DataSet(), E);
    }
  }
  return String();
}

// Adds a row at the end of the table. FModifiable is tested here too, so a read-only window takes
// no row however the handler is reached.
void TfrmDictionnaire::DBNavigatorInsertClick(TObject*) {
  TDataSet* Table = DataSet();
  if (Table == nullptr || !FModifiable) return;
  if (DBGrid->CanFocus()) DBGrid->SetFocus();
  Table->Append();
  // The column is found by field name, not by position, as the grid may show the fields in an
  // order of its own.
  if (Table->FieldCount() > 0) DBGrid->SelectColumnOfField(Table->Fields()->Fields(0)->FieldName());
  TraiterMessagesEnAttente();
}

void TfrmDictionnaire::bbtnSaveClick(TObject*) {
  TDataSet* Table = DataSet();
  if (Table == nullptr) return;
  // D_REGION is offered as D_REGION.csv; the operator may choose another name in the dialog, so it
  // is read back after Execute.
  OxSelectDirectory->FileName = Table->Name() + ".csv";
  if (!OxSelectDirectory->Execute()) return;
  const String Fichier = OxSelectDirectory->FileName;
  if (FileExists(Fichier) &&
      MessageBox("Le fichier existe déjà, voulez vous l'écraser"_a, "Attention", MB_YESNO | MB_ICONWARNING) != IDYES)
    return;
  DBGrid->ExportOptions()->SetFileName(Fichier);
  // Set after the questions, which keep the normal cursor; the guard restores it even when Save
  // throws.
  Screen->SetCursor(crHourGlass);
  TScopeGuard Curseur([] { Screen->SetCursor(crDefault); });
  DBGrid->ExportOptions()->Save();
}

void TfrmDictionnaire::bbtnFermerClick(TObject*) { Close(); }
