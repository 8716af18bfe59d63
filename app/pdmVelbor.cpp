// This file implements the program's data module TdmVelbor: connection set-up, record selection,
// rounding of the record's measures, defaults of new rows, the duplicate and existence checks of
// the detail rows with their notice, and the messages of refused posts.
#include "pdmVelbor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <exception>
#include <vector>

#include "DateTime.h"
#include "DateTimeFormat.h"
#include "FileUtils.h"
#include "FloatFormat.h"
#include "FormatSettings.h"
#include "OsPort.h"
#include "ScopeGuard.h"
#include "SqliteError.h"
#include "SqliteSession.h"
#include "SqliteStatement.h"
#include "Streams.h"
#include "StrUtils.h"
#include "TextOrder.h"
#include "pMiseAJourBase.h"
#include "pUtilZH.h"
#include "pfrmAttention.h"

TdmVelbor* dmVelbor = nullptr;
TfrmZoneHumideBase* frmZoneHumide = nullptr;
TCustomForm* frmPreparationEtat = nullptr;

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TfrmZoneHumideBase)

namespace {

// The details whose refused posts the module rewrites, with the sentence that replaces the
// missing-value message. Their description names each one's handler "<dataset>PostError"; the
// handler table makes every such name lead to DetailPostError.
struct TPostErreur {
  const char* DataSet;
  const char* Message;
};
const TPostErreur kPostErreurs[] = {
    {"qInstContFinacier", "Le code des instruments contractuels et financiers doit avoir une valeur"},
    {"qFonctBio", "Le code des fonctions biologiques doit avoir une valeur"},
    {"qActHum", "Le code des activités humaines au sein de la zone humide doit avoir une valeur"_a},
    {"qActHum2", "Le code des activités humaines autour de la zone humide doit avoir une valeur"_a},
    {"qValSE", "Le code des valeurs socio-économiques doit avoir une valeur"_a},
    {"qStatutFoncier", "Le code des statuts fonciers doit avoir une valeur"},
    {"qMesureProt", "Le code des mesures de protection des espaces doit avoir une valeur"},
    {"qMesureProtAqua", "Le code des mesures de protection des milieux aquatiques doit avoir une valeur"},
    {"qZoneHydroZh", "Le code des bassins versants de surface doit avoir une valeur"},
    {"qCorineBio", "Le code Corine BIOTOPE doit avoir une valeur"},
    {"qSDAGE", "Le code SDAGE doit avoir une valeur"},
    {"qSDAGEPrincipale", "Le code des SDAGE doit avoir une valeur"},
    {"qEspAni", "Le code des espèces animales doit avoir une valeur"_a},
    {"qEspVeg", "Le code des espèces végétales doit avoir une valeur"_a},
    {"qFactInf", "Le code des facteurs influençant doit avoir une valeur"_a},
    {"qFactInf2", "Le code des facteurs influençant doit avoir une valeur"_a},
    {"qHabitat", "Le code des habitats doit avoir une valeur"},
    {"qOiseaux", "Le code des oiseaux doit avoir une valeur"},
    {"qTypoPhy", "Le code des typologies physiques des cours d'eau doit avoir une valeur"},
    {"qFonctHydro", "Le code des fonctions hydrologique et hydraulique doit avoir une valeur"},
    {"qSortieEau", "Le code des sorties d'eau doit avoir une valeur"},
    {"qEntEau", "Le code des entrées d'eau doit avoir une valeur"_a},
    {"qDelCartoZh", "Le code des critères de délimitation doit avoir une valeur"_a},
    {"qIGN", "Le code des cartes IGN doit avoir une valeur"},
    {"qInventaire", "Le code inventaire doit avoir une valeur"},
    {"qCommune", "Le code des communes doit avoir une valeur"},
    {"qEspAniDiren", "Le code des espèces animales régionales doit avoir une valeur"_a},
    {"qEspVegDiren", "Le code des espèces végétales régionales doit avoir une valeur"_a},
};

std::vector<THandlerEntry> PostErrorHandlers(void (TdmVelbor::*Method)(TDataSet*, EDatabaseError*, TDataAction&)) {
  // The names live as long as the table that points at them.
  static std::vector<String> names;
  names.reserve(std::size(kPostErreurs));
  std::vector<THandlerEntry> entries;
  for (const TPostErreur& p : kPostErreurs) {
    names.push_back(String(p.DataSet) + "PostError");
    entries.push_back(THandlerBuilder<TdmVelbor>::Handler(names.back().c_str(), Method));
  }
  return entries;
}

}  // namespace

VELBOR_IMPLEMENT_CLASS(TdmVelbor)
VELBOR_HANDLERS_AND(TdmVelbor, PostErrorHandlers(&Self::DetailPostError),
  VELBOR_HANDLER(ADOConnectionAfterConnect),
  VELBOR_HANDLER(DataModuleCreate),
  VELBOR_HANDLER(qListeZoneHumideAfterScroll),
  VELBOR_HANDLER(qDetailZoneHumideAfterOpen),
  VELBOR_HANDLER(qDetailZoneHumideAfterScroll),
  VELBOR_HANDLER(qDetailZoneHumideCalcFields),
  VELBOR_HANDLER(qDetailZoneHumideNewRecord),
  VELBOR_HANDLER(dsQZoneHumideStateChange),
  VELBOR_HANDLER(qDetailZoneHumideZH_CONNEXIONChange),
  VELBOR_HANDLER(qDetailZoneHumideZH_ALTITUDEChange),
  VELBOR_HANDLER(qDetailZoneHumideZH_SUPERFICIEChange),
  VELBOR_HANDLER(qDetailZoneHumideZH_LONGUEURChange),
  VELBOR_HANDLER(qHistoriqueNewRecord),
  VELBOR_HANDLER(qHistoriqueCalcFields),
  VELBOR_HANDLER(qInventaireCalcFields),
  VELBOR_HANDLER(qCorineBioBeforeInsert),
  VELBOR_HANDLER(qCorineBioTCB_CODEChange),
  VELBOR_HANDLER(qEntEauTYPE_ES_CODEChange),
  VELBOR_HANDLER(qSortieEauRES_CODEChange),
  VELBOR_HANDLER(qRefBiblioREF_TITREChange),
  VELBOR_HANDLER(qRefBiblioREF_AUTEURChange),
  VELBOR_HANDLER(qRefBiblioREF_ANNEEChange),
  VELBOR_HANDLER(qRefBiblioREF_ANNEESetText),
  VELBOR_HANDLER(qIGNCARTE_IGN_CODEChange),
  VELBOR_HANDLER(qInventaireINV_TYPEChange),
  VELBOR_HANDLER(qInventaireINV_CODEChange),
  VELBOR_HANDLER(qInstContFinacierICZ_DATEGetText),
  VELBOR_HANDLER(qInstContFinacierICZ_DATESetText),
  VELBOR_HANDLER(qSDAGEPrincipaleBeforePost))
VELBOR_FIELDS(TdmVelbor,
  VELBOR_FIELD(ADOConnection),
  VELBOR_FIELD(D_ACT_HUM),
  VELBOR_FIELD(dsD_ACT_HUM),
  VELBOR_FIELD(D_COMMUNE),
  VELBOR_FIELD(dsD_COMMUNE),
  VELBOR_FIELD(D_CONNEXION),
  VELBOR_FIELD(dsD_CONNEXION),
  VELBOR_FIELD(D_CORINE_BIO),
  VELBOR_FIELD(dsD_CORINE_BIO),
  VELBOR_FIELD(D_DEL_CARTO),
  VELBOR_FIELD(dsD_DEL_CARTO),
  VELBOR_FIELD(D_DEPARTEMENT),
  VELBOR_FIELD(dsD_DEPARTEMENT),
  VELBOR_FIELD(D_DIAG_HYD),
  VELBOR_FIELD(dsD_DIAG_HYD),
  VELBOR_FIELD(D_DIAG_PAT),
  VELBOR_FIELD(dsD_DIAG_PAT),
  VELBOR_FIELD(D_ENT_HYDRO),
  VELBOR_FIELD(dsD_ENT_HYDRO),
  VELBOR_FIELD(D_ETE_SUB),
  VELBOR_FIELD(dsD_ETE_SUB),
  VELBOR_FIELD(D_FACT_INF),
  VELBOR_FIELD(dsD_FACT_INF),
  VELBOR_FIELD(D_FREQ_SUB),
  VELBOR_FIELD(dsD_FREQ_SUB),
  VELBOR_FIELD(D_HABITAT),
  VELBOR_FIELD(dsD_HABITAT),
  VELBOR_FIELD(D_INST_CF),
  VELBOR_FIELD(dsD_INST_CF),
  VELBOR_FIELD(D_INT_FONCT),
  VELBOR_FIELD(dsD_INT_FONCT),
  VELBOR_FIELD(D_MES_PROT_EN),
  VELBOR_FIELD(dsD_MES_PROT_EN),
  VELBOR_FIELD(D_PSIC),
  VELBOR_FIELD(dsD_PSIC),
  VELBOR_FIELD(D_RAMSAR),
  VELBOR_FIELD(dsD_RAMSAR),
  VELBOR_FIELD(D_REGION),
  VELBOR_FIELD(dsD_REGION),
  VELBOR_FIELD(D_RYTHME_ES),
  VELBOR_FIELD(dsD_RYTHME_ES),
  VELBOR_FIELD(D_SDAGE),
  VELBOR_FIELD(dsD_SDAGE),
  VELBOR_FIELD(D_STATUT_FONC),
  VELBOR_FIELD(dsD_STATUT_FONC),
  VELBOR_FIELD(D_SYS_ALT),
  VELBOR_FIELD(dsD_SYS_ALT),
  VELBOR_FIELD(D_TAXON),
  VELBOR_FIELD(dsD_TAXON),
  VELBOR_FIELD(D_TYPE_ACTIONS),
  VELBOR_FIELD(dsD_TYPE_ACTIONS),
  VELBOR_FIELD(D_TYPE_ES),
  VELBOR_FIELD(dsD_TYPE_ES),
  VELBOR_FIELD(D_TYPO_PHY),
  VELBOR_FIELD(dsD_TYPO_PHY),
  VELBOR_FIELD(D_VAL_SE),
  VELBOR_FIELD(dsD_VAL_SE),
  VELBOR_FIELD(D_ZICO),
  VELBOR_FIELD(dsD_ZICO),
  VELBOR_FIELD(D_ZNIEFF),
  VELBOR_FIELD(dsD_ZNIEFF),
  VELBOR_FIELD(D_ZONE_HYDRO),
  VELBOR_FIELD(dsD_ZONE_HYDRO),
  VELBOR_FIELD(D_ZPS),
  VELBOR_FIELD(dsD_ZPS),
  VELBOR_FIELD(T_CARTE_IGN),
  VELBOR_FIELD(dsT_CARTE_IGN),
  VELBOR_FIELD(T_TAXON_ANI),
  VELBOR_FIELD(dsT_TAXON_ANI),
  VELBOR_FIELD(T_TAXON_VEG),
  VELBOR_FIELD(dsT_TAXON_VEG),
  VELBOR_FIELD(qINT_FONCT_HYDRO),
  VELBOR_FIELD(qINT_FONCT_BIO),
  VELBOR_FIELD(qTypeEntree),
  VELBOR_FIELD(qTypeSortie),
  VELBOR_FIELD(qTypeInventaire),
  VELBOR_FIELD(qType1),
  VELBOR_FIELD(qType2),
  VELBOR_FIELD(qType3),
  VELBOR_FIELD(qType4),
  VELBOR_FIELD(qType5),
  VELBOR_FIELD(qType6),
  VELBOR_FIELD(qType7),
  VELBOR_FIELD(qListeZoneHumide),
  VELBOR_FIELD(dsqListeZoneHumide),
  VELBOR_FIELD(qDetailZoneHumide),
  VELBOR_FIELD(dsQZoneHumide),
  VELBOR_FIELD(qActHum2),
  VELBOR_FIELD(dsActHum2),
  VELBOR_FIELD(qActHum),
  VELBOR_FIELD(dsActHum),
  VELBOR_FIELD(qAlias),
  VELBOR_FIELD(dsAlias),
  VELBOR_FIELD(qCommune),
  VELBOR_FIELD(dsCommune),
  VELBOR_FIELD(qCorineBio),
  VELBOR_FIELD(dsCorineBio),
  VELBOR_FIELD(qDelCartoZh),
  VELBOR_FIELD(dsDelCartoZh),
  VELBOR_FIELD(qEntEau),
  VELBOR_FIELD(dsEntEau),
  VELBOR_FIELD(qEspAniDiren),
  VELBOR_FIELD(dsEspAniDiren),
  VELBOR_FIELD(qEspAni),
  VELBOR_FIELD(dsEspAni),
  VELBOR_FIELD(qEspVegDiren),
  VELBOR_FIELD(dsEspVegDiren),
  VELBOR_FIELD(qEspVeg),
  VELBOR_FIELD(dsEspVeg),
  VELBOR_FIELD(qFactInf2),
  VELBOR_FIELD(dsFactInf2),
  VELBOR_FIELD(qFactInf),
  VELBOR_FIELD(dsFactInf),
  VELBOR_FIELD(qFonctBio),
  VELBOR_FIELD(dsFonctBio),
  VELBOR_FIELD(qFonctHydro),
  VELBOR_FIELD(dsFonctHydro),
  VELBOR_FIELD(qHabitat),
  VELBOR_FIELD(dsHabitat),
  VELBOR_FIELD(qHistorique),
  VELBOR_FIELD(dsHistorique),
  VELBOR_FIELD(qIGN),
  VELBOR_FIELD(dsIGN),
  VELBOR_FIELD(qInstContFinacier),
  VELBOR_FIELD(dsInstContFinacier),
  VELBOR_FIELD(qInventaire),
  VELBOR_FIELD(dsInventaire),
  VELBOR_FIELD(qMesureProtAqua),
  VELBOR_FIELD(dsMesureProtAqua),
  VELBOR_FIELD(qMesureProt),
  VELBOR_FIELD(dsMesureProt),
  VELBOR_FIELD(qOiseaux),
  VELBOR_FIELD(dsOiseaux),
  VELBOR_FIELD(qOrientZH),
  VELBOR_FIELD(dsOrientZH),
  VELBOR_FIELD(qQualiteEau),
  VELBOR_FIELD(dsQualiteEau),
  VELBOR_FIELD(qRefBiblio),
  VELBOR_FIELD(dsRefBiblio),
  VELBOR_FIELD(qSDAGEPrincipale),
  VELBOR_FIELD(dsSDAGEPrincipale),
  VELBOR_FIELD(qSDAGE),
  VELBOR_FIELD(dsSDAGE),
  VELBOR_FIELD(qSortieEau),
  VELBOR_FIELD(dsSortieEau),
  VELBOR_FIELD(qStatutFoncier),
  VELBOR_FIELD(dsStatutFoncier),
  VELBOR_FIELD(qSysAquiZH),
  VELBOR_FIELD(dsSysAquiZH),
  VELBOR_FIELD(qTypoPhy),
  VELBOR_FIELD(dsTypoPhy),
  VELBOR_FIELD(qValSE),
  VELBOR_FIELD(dsValSE),
  VELBOR_FIELD(qZoneHydroZh),
  VELBOR_FIELD(dsZoneHydroZH),
  VELBOR_FIELD(qmtMemTableImage),
  VELBOR_FIELD(dsqmtMemTableImage))

namespace {

// The description creates these by class name; their libraries do not register them.
struct TdmVelborClassRegistration {
  TdmVelborClassRegistration() {
    RegisterClass(TqmtMemTable::StaticClass());
    RegisterClass(TqvDataSource::StaticClass());
  }
} dmVelborClassRegistration;

const char* const kDejaExistante = "Information déjà existante !"_a;
const char* const kCodeInexistant = "Code inexistant !"_a;
const char* const kAnneeAvant1900 = "L'année doit être supérieur à 1900 !"_a;
// The blank the notice's repair puts in a refused code: a text of the single character of code 0,
// which a string field keeps as an empty text.
const String kCodeProvisoire(1, '\0');

bool EnEdition(TDataSet* DataSet) { return DataSet->State() == dsEdit || DataSet->State() == dsInsert; }

void EditerSiBesoin(TDataSet* DataSet) {
  if (!EnEdition(DataSet)) DataSet->Edit();
}

// "NAME = 'value'" with the value quoted, so that an apostrophe stays inside the text.
String Egal(const String& FieldName, const String& Value) { return FieldName + " = " + QuotedStr(Value); }

void TraiterMessagesModule() { TraiterMessagesEnAttente(); }

// The report flag: the Tag of the main window's action list, when the main window is there.
TComponent* ActionList1() {
  if (!Application.Exists() || Application->MainForm() == nullptr) return nullptr;
  return Application->MainForm()->FindComponent("ActionList1");
}

}  // namespace

// Gives the snapshot's Tag back its value (0 outside a check) when a check or a repair ends,
// whichever way it ends: a Tag left at 1 would switch the checks off for the rest of the run.
class TCheckInProgress {
 public:
  explicit TCheckInProgress(TdmVelbor* Module) : FModule(Module), FPrevious(Module->CopieTag()) {}
  ~TCheckInProgress() { FModule->SetCopieTag(FPrevious); }
  TCheckInProgress(const TCheckInProgress&) = delete;
  TCheckInProgress& operator=(const TCheckInProgress&) = delete;

 private:
  TdmVelbor* FModule;
  int FPrevious;
};

TdmVelbor::TdmVelbor(TComponent* AOwner) : TDataModule(AOwner) {}

namespace {

// The database file of the program whose file lies in ProgramFolder.
String DatabaseFileIn(const String& ProgramFolder) { return ProgramFolder + "\\base\\velbor.mdb"; }

// Why the database file File cannot serve the program, in its operator's words; empty when nothing
// is found wrong with it (the failure lies elsewhere). Failure is the message of the error that
// stopped the module: the engine names there a table the file lacks.
String DiagnosticBase(const String& File, const String& Failure) {
  const String Nom = EntreGuillemets(File);
  if (!OsPort::FileExists(File))
    return "La base de données "_a + Nom + " est introuvable : le programme ne peut pas démarrer sans elle."_a;
  const String Etrangere = "Le fichier "_a + Nom + " n'est pas une base de données de ce programme"_a;
  const String Endommagee = "La base de données "_a + Nom +
                            " est endommagée : elle ne peut plus être lue. Remettez à sa place une copie saine "
                            "de la base."_a;
  // Every database file of the engine begins with these 16 bytes.
  static const char Signature[] = "SQLite format 3";
  String Entete(sizeof Signature, '\0');
  {
    TFileStream Flux(File, fmOpenRead | fmShareDenyNone);
    Entete.resize(std::size_t(Flux.Read(Entete.data(), std::int64_t(Entete.size()))));
  }
  if (Entete != String(Signature, sizeof Signature))
    return Etrangere + " : il est vide, d'un autre type, ou endommagé au point de ne plus en être une."_a;
  try {
    SqliteSession Session(File);
    bool Fiches = false;
    SqliteStatement Tables = Session.PrepareNative("SELECT name FROM sqlite_master WHERE type = 'table'");
    while (Tables.Step()) Fiches = Fiches || SameText(Tables.ColumnText(0), "T_ZONE_HUMIDE");
    if (!Fiches) return Etrangere + " : il ne contient pas ses tables."_a;
    SqliteStatement Controle = Session.PrepareNative("PRAGMA quick_check(1)");
    if (!Controle.Step() || Controle.ColumnText(0) != "ok") return Endommagee;
  } catch (const ESqliteError& E) {
    if (E.Kind == TSqliteErrorKind::Busy)
      return "La base de données "_a + Nom +
             " est utilisée par un autre programme : fermez-le, puis démarrez celui-ci à nouveau."_a;
    return Endommagee;
  }
  const String Absente = "no such table: ";
  if (std::size_t At = Failure.find(Absente); At != String::npos) {
    std::size_t Debut = At + Absente.size();
    std::size_t Fin = Debut;
    auto Identifiant = [](char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '_'; };
    while (Fin < Failure.size() && Identifiant(Failure[Fin])) ++Fin;
    return "La base de données "_a + Nom + " n'est pas complète : il lui manque la table "_a +
           Failure.substr(Debut, Fin - Debut) + ", que le programme lit."_a;
  }
  return String();
}

}  // namespace

void TdmVelbor::AfterConstruction() {
  try {
    TDataModule::AfterConstruction();
    for (int i = 0; i < ComponentCount(); ++i)
      if (auto* Detail = dynamic_cast<TDataSet*>(Components(i)); Detail != nullptr && Detail->Tag == 6) {
        Detail->AfterPost = TDataSetNotifyEvent(this, &TdmVelbor::DetailAfterPost);
        Detail->AfterCancel = TDataSetNotifyEvent(this, &TdmVelbor::DetailAfterCancel);
      }
  } catch (const Exception& E) {
    String Raison;
    try {
      Raison = DiagnosticBase(DatabaseFileIn(ExtractFileDir(OsPort::ProgramPath())), E.Message);
    } catch (const Exception&) {
      // A file that cannot even be looked at: the failure is told as it came.
    }
    if (Raison.empty()) throw;
    throw EDatabaseError(Raison);
  }
}

TdmVelbor::~TdmVelbor() {
  // The snapshot belongs to the application and outlives the module.
  if (FCopieControle != nullptr) FCopieControle->RemoveFreeNotification(this);
  if (dmVelbor == this) dmVelbor = nullptr;
}

void TdmVelbor::Notification(TComponent* AComponent, TOperation Operation) {
  TDataModule::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FCopieControle) FCopieControle = nullptr;
}

// --- Connection and creation ----------------------------------------------------------------------

String TdmVelbor::ConnectionStringFor(const String& ProgramFolder) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=" + DatabaseFileIn(ProgramFolder) +
         ";Mode=ReadWrite;Extended Properties=\"\";Jet OLEDB:System database=\"\";"
         "Jet OLEDB:Registry Path=\"\";Jet OLEDB:Database Password=\"\";Jet OLEDB:Engine Type=5;"
         "Jet OLEDB:Database Locking Mode=1;Jet OLEDB:Global Partial Bulk Ops=2;"
         "Jet OLEDB:Global Bulk Transactions=1;Jet OLEDB:New Database Password=\"\";"
         "Jet OLEDB:Create System Database=False;Jet OLEDB:Encrypt Database=False;"
         "Jet OLEDB:Don't Copy Locale on Compact=False;Jet OLEDB:Compact Without Replica Repair=False;"
         "Jet OLEDB:SFP=False";
}

void TdmVelbor::ADOConnectionAfterConnect(TObject*) {
  FormatSettings.DecimalSeparator = ',';
  // Computed once per module: Tag 1 marks the string as set.
  if (ADOConnection->Tag != 0) return;
  String Text = ConnectionStringFor(ExtractFileDir(OsPort::ProgramPath()));
  if (Text == ADOConnection->ConnectionString()) return;
  if (ADOConnection->Connected()) ADOConnection->Close();
  ADOConnection->SetConnectionString(Text);
  ADOConnection->Tag = 1;
}

void TdmVelbor::DataModuleCreate(TObject*) {
  FormatSettings.DecimalSeparator = ',';
  CheminBase = ExtractFileDir(OsPort::ProgramPath()) + "\\base\\";
  BornerNombresFiche();
  // The database is brought up to date, or kept from every write when it cannot be (or was made by
  // a newer version); the operator is told what and why.
  if (!ADOConnection->Connected()) return;
  const TOuvertureBase Ouverture = PreparerBase(*ADOConnection->Session());
  if (!Ouverture.Avertissement.empty())
    Application->MessageBox(Ouverture.Avertissement.c_str(), "Attention", MB_OK | MB_ICONWARNING);
}

// --- Shared steps of the handlers -----------------------------------------------------------------

bool TdmVelbor::PreparationVisible() const {
  return FormExiste(frmPreparationEtat) && frmPreparationEtat->Visible();
}

bool TdmVelbor::DrapeauEtat() const {
  TComponent* Flag = ActionList1();
  return Flag != nullptr && Flag->Tag == 1;
}

void TdmVelbor::SetDrapeauEtat(int Value) {
  if (TComponent* Flag = ActionList1()) Flag->Tag = Value;
}

void TdmVelbor::RepeindreFenetrePrincipale() {
  if (Application.Exists() && Application->MainForm() != nullptr) Application->MainForm()->Repaint();
}

void TdmVelbor::SetCopieTag(int Value) {
  if (FCopieControle != nullptr) FCopieControle->Tag = Value;
}

int TdmVelbor::CopieTag() const { return FCopieControle != nullptr ? FCopieControle->Tag : 0; }

void TdmVelbor::ReconstruireCopie(TDataSet* DataSet) {
  // Filling posts the pending row of DataSet into its cache, so the copy holds every row, in the
  // dataset's order.
  RemplirCopie(DataSet, DataSet);
  FCopieLigne = DataSet->RecNo();
}

void TdmVelbor::CopierSansPoster(TDataSet* DataSet) {
  auto* Detail = dynamic_cast<TCustomADODataSet*>(DataSet);
  if (Detail == nullptr) {
    ReconstruireCopie(DataSet);
    return;
  }
  // A clone reads the rows of the detail's cache, the row being written as it was before (a row
  // being inserted is not there yet): what the snapshot made when its insert or edit began held.
  TADODataSet Lignes(nullptr);
  Lignes.SetCloneSource(Detail);
  Lignes.Open();
  RemplirCopie(&Lignes, DataSet);
  FCopieLigne = DataSet->State() == dsEdit ? DataSet->RecNo() : -1;
}

void TdmVelbor::RemplirCopie(TDataSet* Lignes, TDataSet* DataSet) {
  if (FCopieControle != nullptr) {
    FCopieControle->RemoveFreeNotification(this);
    delete FCopieControle;
    FCopieControle = nullptr;
  }
  FCopieSource = nullptr;
  FCopieLigne = -1;
  auto* Copie = new TqmtMemTable(Application);
  FCopieControle = Copie;
  Copie->FreeNotification(this);
  Copie->FillFromDataSet(Lignes, mtcpoStructure | mtcpoProperties);
  // Values compare whole (a trailing '*' is not a prefix) and without regard to case, as the
  // database's keys do.
  Copie->SetFilterOptions({foCaseInsensitive, foNoPartialCompare});
  FCopieSource = DataSet;
}

bool TdmVelbor::CopieContient(const String& Filter, TDataSet* DataSet) {
  if (FCopieControle == nullptr) return false;
  FCopieControle->SetFilterText(Filter);
  FCopieControle->SetFiltered(true);
  TDataSet* Source = FCopieSource;
  TraiterMessagesModule();
  // The work run meanwhile may have edited another detail's row, which made that detail's
  // snapshot: this check reads its own detail's again, made as it stood, its row left as it is.
  if (DataSet != nullptr && Source == DataSet && FCopieSource != DataSet) {
    CopierSansPoster(DataSet);
    FCopieControle->SetFilterText(Filter);
    FCopieControle->SetFiltered(true);
  }
  // The row being edited is in the copy as it was when its edit began: it is passed over, so that
  // a code typed again on its own row repeats nothing.
  bool Edition = DataSet != nullptr && DataSet == FCopieSource && DataSet->State() == dsEdit;
  int Ligne = Edition && FCopieLigne > 0 && DataSet->RecNo() == FCopieLigne ? FCopieLigne : -1;
  if (Ligne < 0) return FCopieControle->RecordCount() > 0;
  for (FCopieControle->First(); !FCopieControle->Eof(); FCopieControle->Next())
    if (FCopieControle->RecNo() != Ligne) return true;
  return false;
}

void TdmVelbor::AfficherAvertissement(const String& Text) {
  ++FAvertissements;
  // The check runs inside the write of the field: the notice shows once the write has ended.
  if (FormExiste(frmAttention)) frmAttention->Annoncer(Text);
}

void TdmVelbor::ParcourirChamps(TField* Field) {
  TDataSet* DataSet = Field->DataSet();
  for (int i = DataSet->FieldCount() - 1; i >= 0; --i) {
    TField* Other = DataSet->Fields()->Fields(i);
    if (Other == Field) continue;
    Other->FocusControl();
    TraiterMessagesModule();
  }
  RepeindreFenetrePrincipale();
  Field->FocusControl();
  TraiterMessagesModule();
}

// --- The list and the record ----------------------------------------------------------------------

void TdmVelbor::qListeZoneHumideAfterScroll(TDataSet*) {
  // The code is quoted: a code holding an apostrophe selects its own record.
  String Select = "select * from T_ZONE_HUMIDE where ZH_CODE = " +
                  QuotedStr(qListeZoneHumide->FieldByName("zh_code")->AsString());
  if (qDetailZoneHumide->Active() && DrapeauEtat() && DetailsTelsQuEnBase(Select)) {
    // A report prints the rows as stored: those read for this record are still them. The
    // connection picture follows the record as stored too (an edit dropped may have changed it).
    qDetailZoneHumideZH_CONNEXIONChange(qDetailZoneHumide->FieldByName("ZH_CONNEXION"));
    SetDrapeauEtat(0);
  } else if (DrapeauEtat()) {
    // A report reads the record and each of its details once, as stored. The details are closed
    // first: open, each would read its rows again as the record closes (for no record) and as it
    // opens (through their master link), before being read for the report.
    FDerniereLecture = {};
    Screen->SetCursor(crHourGlass);
    TScopeGuard restore([&] { Screen->SetCursor(crDefault); });
    std::vector<TDataSet*> Details;
    for (int i = 0; i < ComponentCount(); ++i)
      if (auto* Detail = dynamic_cast<TDataSet*>(Components(i)); Detail != nullptr && Detail->Tag == 6)
        Details.push_back(Detail);
    std::size_t Desactives = 0;
    TScopeGuard enableControls([&] {
      for (std::size_t i = 0; i < Desactives; ++i) Details[i]->EnableControls();
    });
    for (TDataSet* Detail : Details) {
      Detail->DisableControls();
      ++Desactives;
    }
    for (TDataSet* Detail : Details) Detail->Close();
    qDetailZoneHumide->Close();
    qDetailZoneHumide->SetCommandText(Select);
    qDetailZoneHumide->Open();
    for (TDataSet* Detail : Details) Detail->Open();
    FDerniereLecture = LectureDetails(Select);
    SetDrapeauEtat(0);
  } else if (qDetailZoneHumide->Active()) {
    qDetailZoneHumide->Close();
    qDetailZoneHumide->SetCommandText(Select);
  } else if (qDetailZoneHumide->CommandText() != Select) {
    qDetailZoneHumide->SetCommandText(Select);
  }
  if (FormExiste(frmZoneHumide)) frmZoneHumide->SetOxExBtnModifTag(0);
}

TLectureDetails TdmVelbor::LectureDetails(const String& Select) {
  TLectureDetails Lecture;
  Lecture.Select = Select;
  // The statement and the parameters each dataset read with: a detail read again since for
  // another record (the master link reads it again when the record moves) reads otherwise.
  auto Signature = [](TCustomADODataSet* DataSet) {
    String Texte = DataSet->CommandText();
    for (int i = 0; i < DataSet->Parameters()->Count(); ++i) {
      const Variant& Valeur = DataSet->Parameters()->Items(i)->Value();
      Texte += "\n" + IntToStr(int(VarType(Valeur))) + ":" + VarToStr(Valeur);
    }
    return Texte;
  };
  Lecture.Lectures.emplace_back(qDetailZoneHumide, Signature(qDetailZoneHumide));
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* Detail = dynamic_cast<TCustomADODataSet*>(Components(i));
    if (Detail != nullptr && Detail->Tag == 6) Lecture.Lectures.emplace_back(Detail, Signature(Detail));
  }
  if (SqliteSession* Session = ADOConnection->Session()) Lecture.Marque = ChangeMarkOf(*Session);
  return Lecture;
}

bool TdmVelbor::DetailsTelsQuEnBase(const String& Select) {
  if (FDerniereLecture.Lectures.empty() || FDerniereLecture.Marque == TSqliteChangeMark{}) return false;
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* DataSet = dynamic_cast<TDataSet*>(Components(i));
    if (DataSet == nullptr || (DataSet != qDetailZoneHumide && DataSet->Tag != 6)) continue;
    auto* Ado = dynamic_cast<TCustomADODataSet*>(DataSet);
    if (Ado == nullptr || !Ado->Active() || Ado->State() != dsBrowse || Ado->HasPendingChanges()) return false;
  }
  return LectureDetails(Select) == FDerniereLecture;
}

void TdmVelbor::RouvrirDonnees() {
  TReentryScope Reouverture(DonneesEnReouverture);
  String Code;
  if (qListeZoneHumide->Active() && !qListeZoneHumide->IsEmpty())
    Code = qListeZoneHumide->FieldByName("zh_code")->AsString();
  // Only the database's datasets: the picture table lives in memory and would lose its rows.
  std::vector<TDataSet*> Ouverts;
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* DataSet = dynamic_cast<TCustomADODataSet*>(Components(i)); DataSet != nullptr && DataSet->Active())
      Ouverts.push_back(DataSet);
  // Closed from the last, so that the details go before their record; reopened in the
  // description's order, the list first and the record before its details. The record is closed
  // when the list is placed, so the list's scroll only points it at the wetland.
  for (auto It = Ouverts.rbegin(); It != Ouverts.rend(); ++It) (*It)->Close();
  if (std::find(Ouverts.begin(), Ouverts.end(), qListeZoneHumide) != Ouverts.end()) {
    qListeZoneHumide->Open();
    if (!Code.empty()) qListeZoneHumide->Locate("zh_code", Code, {});
  }
  for (TDataSet* DataSet : Ouverts)
    if (!DataSet->Active()) DataSet->Open();
  RelireListesDesFenetres();
  // The record window's title named no wetland while the list was empty: it names the list's
  // wetland now that there is one, as at a start on a filled database.
  if (Code.empty() && !qDetailZoneHumide->Active() && qListeZoneHumide->Active() && !qListeZoneHumide->IsEmpty())
    qDetailZoneHumideAfterOpen(nullptr);
}

void TdmVelbor::RelireListesDesFenetres() {
  // The windows' own lists on the database (the record window's birds, species, measures and
  // basins, opened once when it was made) are read again too, or the rows just written would
  // stay out of them until the window is made again. A list holding edits is left as it is.
  for (int f = 0; f < Screen->FormCount(); ++f) {
    TCustomForm* Fenetre = Screen->Forms(f);
    for (int i = 0; i < Fenetre->ComponentCount(); ++i) {
      auto* Liste = dynamic_cast<TCustomADODataSet*>(Fenetre->Components(i));
      if (Liste == nullptr || !Liste->Active() || Liste->Connection() != ADOConnection) continue;
      if (Liste->State() != dsBrowse || Liste->HasPendingChanges()) continue;
      Liste->Close();
      Liste->Open();
    }
  }
}

void TdmVelbor::qDetailZoneHumideAfterOpen(TDataSet*) {
  if (!FormExiste(frmZoneHumide)) return;
  frmZoneHumide->SetCaption("Zone humide - " + qListeZoneHumide->FieldByName("zh_code")->AsString() + " " +
                            qListeZoneHumide->FieldByName("zh_nom")->AsString());
}

void TdmVelbor::qDetailZoneHumideNewRecord(TDataSet* DataSet) { DataSet->FieldByName("ZH_STATUT")->SetAsString("A"); }

void TdmVelbor::dsQZoneHumideStateChange(TObject*) {
  if (!FormExiste(frmZoneHumide) || FArrondiEnCours) return;
  // Placing the edit buttons lets messages run, where a key (F8, F9) can post or cancel the
  // record: the state shown is then shown again once this run ends, never from inside it.
  TReentryScope Montre(FEtatMontre);
  if (!Montre.Entered()) return;
  do MontrerEtatFiche();
  while (Montre.AskedAgain() && FormExiste(frmZoneHumide));
}

void TdmVelbor::MontrerEtatFiche() {
  bool Edition = qDetailZoneHumide->State() == dsEdit || frmZoneHumide->OxExBtnModifTag() == 1;
  frmZoneHumide->SetOxLookOutActivePageColor(Edition ? clSkyBlue : clMedGray);
  frmZoneHumide->SetBbtnValidationTag(frmZoneHumide->OxLookOutActivePageColor() == clSkyBlue ? 1 : 0);
  if (DrapeauEtat()) return;
  try {
    frmZoneHumide->ts1_1EnterActivePage();
  } catch (Exception&) {
    // Placing the edit buttons is cosmetic: the state change goes on.
  }
}

namespace {

struct TLibelleCode {
  const char* Code;
  const char* Text;
};

String LibelleDe(const String& Code, std::initializer_list<TLibelleCode> Table) {
  for (const TLibelleCode& Entry : Table)
    if (Code == Entry.Code) return Entry.Text;
  return String();
}

}  // namespace

void TdmVelbor::qDetailZoneHumideCalcFields(TDataSet* DataSet) {
  auto Code = [DataSet](const char* Name) { return DataSet->FieldByName(Name)->AsString(); };
  auto Set = [DataSet](const char* Name, const String& Text) { DataSet->FieldByName(Name)->SetAsString(Text); };
  Set("libType", LibelleDe(Code("ZH_TYPE"), {{"1", "Elémentaire"_a}, {"2", "Enveloppe de référence"_a}}));
  Set("libStatut", LibelleDe(Code("ZH_STATUT"), {{"A", "Active"}, {"G", "Gelée"_a}}));
  Set("libFiliation", LibelleDe(Code("ZH_FILIATION"), {{"0", "Inconnu"}, {"1", "Rattaché"_a}, {"X", "Sans Objet"}}));
  Set("libCot1",
      LibelleDe(Code("ZH_DIAG_HYDRO"),
                {{"1", R"(Fonctionnement observé proche de l'"équilibre naturel")"_a},
                 {"2", R"(Fonctionnement observé "sensiblement dégradé ne remettant pas en cause les équilibres naturels")"_a},
                 {"3", R"(Fonctionnement observé "dégradé, perturbant les équilibres naturels")"_a},
                 {"4", R"(Fonctionnement observé "très dégradé, les équilibres étant rompus")"_a}}));
  Set("libCot2", LibelleDe(Code("ZH_DIAG_PAT"), {{"1", "Habitats non dégradés"_a},
                                                 {"2", "Habitats partiellement dégradés"_a},
                                                 {"3", "Habitats très fortement dégradés"_a}}));
  Set("libPrecision", LibelleDe(Code("ZH_PRECISION"),
                                {{"1", "Précise"_a}, {"2", "Moyennement précise"_a}, {"3", "Approximative"}}));
}

String TdmVelbor::ImageConnexion(const String& Code) {
  if (Code.empty()) return String();
  const String Fichier = ExtractFilePath(OsPort::ProgramPath()) + "base\\connexion" + Code + ".bmp";
  TEmpreinteFichier Empreinte;
  if (!EmpreinteFichier(Fichier, Empreinte)) {
    FImageLue = {};
    return String();
  }
  // The record's scrolls come here: a file as it was when read is not read again.
  if (FImageLue.Fichier == Fichier && FichierInchange(FImageLue.Empreinte, Empreinte)) return FImageLue.Octets;
  FImageLue = {};
  try {
    TMemoryStream File;
    File.LoadFromFile(Fichier);
    FImageLue.Octets.assign(static_cast<const char*>(File.Memory()), std::size_t(File.Size()));
  } catch (EStreamError&) {
    return String();
  }
  FImageLue.Fichier = Fichier;
  FImageLue.Empreinte = Empreinte;
  return FImageLue.Octets;
}

void TdmVelbor::qDetailZoneHumideZH_CONNEXIONChange(TField*) {
  // The picture of the record's connection type as its file holds it now; none when the record has
  // no type or the file is missing (the record is shown all the same).
  const String Code = qDetailZoneHumide->FieldByName("ZH_CONNEXION")->AsString();
  FConnexionMontree.reset();
  const String Picture = ImageConnexion(Code);
  qmtMemTableImage->Open();
  auto* Image = static_cast<TBlobField*>(qmtMemTableImage->FieldByName("image"));
  // The picture the row holds already is not written again (each writing has the record window's
  // picture read and drawn anew, about a millisecond and a half).
  if (qmtMemTableImage->State() == dsBrowse && qmtMemTableImage->RecordCount() == 1 && Image->AsString() == Picture) {
    FConnexionMontree = Code;
    return;
  }
  qmtMemTableImage->Edit();  // makes the single row the first time
  Image->Clear();
  if (!Picture.empty()) Image->SetAsString(Picture);
  qmtMemTableImage->Post();
  FConnexionMontree = Code;
}

// --- Rounding of the measures ---------------------------------------------------------------------

namespace {

struct TMesure {
  const char* Field;
  int Digits;
  const char* Format;
};
const TMesure kMesures[] = {{"ZH_ALTITUDE", 0, "#"}, {"ZH_SUPERFICIE", 4, "#.####"}, {"ZH_LONGUEUR", 3, "#.###"}};

bool ArrondiDiffere(TField* Field, int Digits, double& Rounded) {
  if (Field->IsNull()) return false;
  double Value = Field->AsFloat();
  Rounded = RoundTo(Value, -Digits);
  return Rounded != Value;
}

}  // namespace

void TdmVelbor::BornerNombresFiche() {
  for (int i = 0; i < qDetailZoneHumide->FieldCount(); ++i) {
    auto* Field = dynamic_cast<TFloatField*>(qDetailZoneHumide->Fields()->Fields(i));
    if (Field == nullptr) continue;
    int Digits = 0;
    for (const TMesure& M : kMesures)
      if (Field->FieldName() == M.Field) Digits = M.Digits;
    // A double holds 15 significant digits: beyond, a typed number would be stored changed and
    // shown in the exponent form ("1E20") instead of its display format. Such a number is refused.
    const double Max = std::pow(10.0, 15 - Digits) - std::pow(10.0, -Digits);
    Field->SetMinValue(-Max);
    Field->SetMaxValue(Max);
  }
}

void TdmVelbor::Arrondir(TField* Field, int Digits) {
  double Rounded;
  if (!ArrondiDiffere(Field, Digits, Rounded)) return;
  EditerSiBesoin(Field->DataSet());
  Field->SetAsFloat(Rounded);  // runs this handler again, which stops at the test above
}

void TdmVelbor::qDetailZoneHumideZH_ALTITUDEChange(TField* Sender) { Arrondir(Sender, 0); }
void TdmVelbor::qDetailZoneHumideZH_SUPERFICIEChange(TField* Sender) { Arrondir(Sender, 4); }
void TdmVelbor::qDetailZoneHumideZH_LONGUEURChange(TField* Sender) { Arrondir(Sender, 3); }

void TdmVelbor::qDetailZoneHumideAfterScroll(TDataSet* DataSet) {
  TField* Connexion = DataSet->FieldByName("ZH_CONNEXION");
  const bool Preparation = PreparationVisible();
  // A report's bands move the record some ninety times a preparation. The command's reading of
  // the record, before the preparation, looked at the picture's file: while the connection type
  // stays the one shown, its picture stays as it was then, until the operator's next scroll.
  if (!Preparation || FConnexionMontree != Connexion->AsString()) qDetailZoneHumideZH_CONNEXIONChange(Connexion);
  if (Preparation) return;
  FArrondiEnCours = true;
  TScopeGuard restore([&] { FArrondiEnCours = false; });
  if (EnEdition(DataSet)) {
    // The display precision is left as it is: it counts significant digits, so the rounding's
    // decimals there would show an area of 12.3456 as "12,35" and an altitude as nothing, for
    // every record after. The stored values are rounded, which is what matters.
    for (const TMesure& M : kMesures) {
      TField* Field = DataSet->FieldByName(M.Field);
      double Rounded;
      if (ArrondiDiffere(Field, M.Digits, Rounded)) Field->SetAsFloat(Rounded);
    }
  } else {
    // Showing a record never writes it: the measures only show rounded (a typed measure is
    // stored rounded by its change handlers).
    for (const TMesure& M : kMesures) {
      auto* Field = static_cast<TFloatField*>(DataSet->FieldByName(M.Field));
      double Rounded;
      if (ArrondiDiffere(Field, M.Digits, Rounded)) Field->SetDisplayFormat(M.Format);
    }
  }
}

// --- Details: defaults, calculated fields, texts --------------------------------------------------

void TdmVelbor::qHistoriqueNewRecord(TDataSet* DataSet) {
  DataSet->FieldByName("HISTO_DATE")->SetAsDateTime(Date());
  DataSet->FieldByName("HISTO_AUTEUR")->SetAsString(NomUtilisateur);
  DataSet->FieldByName("HISTO_ORGANISME")->SetAsString(Organisme);
  DataSet->FieldByName("ACTION_CODE")->SetAsString("M");
}

void TdmVelbor::qHistoriqueCalcFields(TDataSet* DataSet) {
  TField* Date = DataSet->FieldByName("HISTO_DATE");
  DataSet->FieldByName("libDate")->SetAsString(Date->IsNull() ? String() : FormatDateTime("dd/mm/yyyy", Date->AsDateTime()));
}

void TdmVelbor::qInventaireCalcFields(TDataSet* DataSet) {
  int Type;
  String Text;
  if (TryStrToInt(DataSet->FieldByName("INV_TYPE")->AsString(), Type)) {
    switch (Type) {
      case 1: Text = "ZNIEFF 1ère génération"_a; break;
      case 2: Text = "ZNIEFF 2ème génération"_a; break;
      case 3: Text = "ZICO"; break;
      case 4: Text = "RAMSAR"; break;
      case 5: Text = "PSIC"; break;
      case 6: Text = "ZPS"; break;
      default: Text = "Autre"; break;
    }
  }
  DataSet->FieldByName("libCode")->SetAsString(Text);
}

void TdmVelbor::qInstContFinacierICZ_DATEGetText(TField* Sender, String& Text, bool) {
  Text = Sender->IsNull() ? String() : FormatDateTime("mm/yyyy", Sender->AsDateTime());
}

void TdmVelbor::qInstContFinacierICZ_DATESetText(TField* Sender, const String& Text) {
  if (Text.empty()) return;
  const String Pattern = "00/0000";
  bool Valid = Text.size() == Pattern.size();
  for (std::size_t i = 0; Valid && i < Pattern.size(); ++i)
    Valid = Pattern[i] == '0' ? (Text[i] >= '0' && Text[i] <= '9') : Text[i] == Pattern[i];
  int Month = Valid ? (Text[0] - '0') * 10 + (Text[1] - '0') : 0;
  if (!Valid || Month < 1 || Month > 12) DatabaseError("format de date incorrect, saisir MM/AAAA");
  Sender->SetAsDateTime(EncodeDate(StrToInt(Text.substr(3)), Month, 1));
}

void TdmVelbor::qRefBiblioREF_ANNEESetText(TField* Sender, const String& Text) {
  // The year rubbed out: the reference has none.
  if (Text.empty()) {
    Sender->Clear();
    return;
  }
  // Any other text that the year's rules would empty is refused as typed, and the row keeps the
  // year it holds: emptied, it took that year's place at the next save without a word. A refusal
  // quotes what was typed, not the date made of it.
  TDateTime Annee;
  if (Text.size() != 4 || !TryStrToDate("01/01/" + Text, Annee))
    throw EConvertError("'" + Text + "' n'est pas une date correcte");
  int Year, Month, Day;
  DecodeDate(Annee, Year, Month, Day);
  if (Year < 1900) {
    Application->MessageBox(kAnneeAvant1900, "Attention", MB_OK | MB_ICONERROR);
    Abort();
  }
  Sender->SetAsDateTime(Annee);
}

void TdmVelbor::qRefBiblioREF_ANNEEChange(TField* Sender) {
  if (Sender->IsNull()) return;
  int Year, Month, Day;
  DecodeDate(Sender->AsDateTime(), Year, Month, Day);
  if (Year >= 1900) return;
  Sender->Clear();
  TraiterMessagesModule();
  // The field starts with Tag 3: the first refusal is silent, then they warn one in two.
  if (Sender->Tag != 0) {
    Sender->Tag = 0;
  } else {
    Sender->Tag = 1;
    Application->MessageBox(kAnneeAvant1900, "Attention", MB_OK | MB_ICONERROR);
  }
}

void TdmVelbor::qSDAGEPrincipaleBeforePost(TDataSet* DataSet) {
  TField* Typo = DataSet->FieldByName("SDZ_TYPO");
  if (Typo->IsNull()) Typo->SetAsBoolean(true);
}

// --- The duplicate-check snapshot and the code checks ----------------------------------------------

void TdmVelbor::qCorineBioBeforeInsert(TDataSet* DataSet) {
  if (CopieTag() != 0) return;
  ReconstruireCopie(DataSet);
}

// --- Checks asked while another runs ---------------------------------------------------------------

void TdmVelbor::Controler(TControle Controle, TField* Field) {
  if (FEcriturePropre.Held()) return;
  if (FControle.Held()) {
    Differer(Controle, Field);
    return;
  }
  TReentryScope Scope(FControle);
  // A check's error reaches the write that asked for it; the checks asked meanwhile run all the
  // same, and the first error goes on once they have.
  std::exception_ptr Erreur;
  try {
    (this->*Controle)(Field);
  } catch (...) {
    Erreur = std::current_exception();
  }
  std::vector<TPositionDetail> Positions;
  while (!FDifferes.empty()) {
    TControleDiffere Differe = std::move(FDifferes.front());
    FDifferes.pop_front();
    try {
      ControlerDiffere(Differe, Positions);
    } catch (...) {
      if (!Erreur) Erreur = std::current_exception();
    }
  }
  try {
    RendrePositions(Positions);
  } catch (...) {
    if (!Erreur) Erreur = std::current_exception();
  }
  if (Erreur) std::rethrow_exception(Erreur);
}

void TdmVelbor::Differer(TControle Controle, TField* Field) {
  TControleDiffere Differe{Controle, nullptr, String(), TBookmark(), false, 0};
  if (Field != nullptr) {
    TDataSet* DataSet = Field->DataSet();
    Differe.DataSet = DataSet;
    Differe.Champ = Field->FieldName();
    Differe.EnInsertion = DataSet->State() == dsInsert;
    if (!Differe.EnInsertion) Differe.Ligne = DataSet->GetBookmark();
    Differe.Fermetures = DataSet->CloseCount();
  }
  // Asked twice for one row before it runs, it runs once, with the values the row holds by then;
  // asked for another row, it runs for that row too.
  for (const TControleDiffere& Attente : FDifferes)
    if (Attente.Controle == Controle && SameText(Attente.Champ, Differe.Champ) && Attente.MemeLigne(Differe)) return;
  FDifferes.push_back(std::move(Differe));
}

void TdmVelbor::DetailAfterPost(TDataSet* DataSet) {
  // The row being inserted is the one posted, current now.
  for (TControleDiffere& Attente : FDifferes)
    if (Attente.DataSet == DataSet && Attente.EnInsertion) {
      Attente.Ligne = DataSet->GetBookmark();
      Attente.EnInsertion = false;
    }
}

void TdmVelbor::DetailAfterCancel(TDataSet* DataSet) {
  // A row being inserted ends posted or dropped: dropped here, its checks have nothing to check.
  std::erase_if(FDifferes, [DataSet](const TControleDiffere& Attente) { return Attente.DataSet == DataSet && Attente.EnInsertion; });
}

void TdmVelbor::ControlerDiffere(const TControleDiffere& Differe, std::vector<TPositionDetail>& Positions) {
  TField* Field = nullptr;
  TDataSet* DataSet = Differe.DataSet;
  bool Reouverte = false;
  if (DataSet != nullptr) {
    // A detail closed since (the edits dropped) holds nothing left to check.
    if (!DataSet->Active() || DataSet->CloseCount() != Differe.Fermetures ||
        (Field = DataSet->FindField(Differe.Champ)) == nullptr)
      return;
    // The check runs on its own row or not at all: a row deleted since, or dropped while it was
    // being inserted (its request went with it), has nothing left to check, and the current row
    // is another's. It runs as it would have run inside the write: on the row written, in edit,
    // with the snapshot of its detail (another check may have posted the row and made the snapshot
    // of another detail meanwhile).
    if (Differe.EnInsertion) {
      if (DataSet->State() != dsInsert) return;
    } else {
      if (Differe.Ligne.empty() || !DataSet->BookmarkValid(Differe.Ligne)) return;
      if (DataSet->State() == dsInsert || DataSet->CompareBookmarks(Differe.Ligne, DataSet->GetBookmark()) != 0) {
        // The row the operator is on, given back once the waiting checks have run.
        if (DataSet->State() != dsInsert &&
            std::none_of(Positions.begin(), Positions.end(), [&](const TPositionDetail& P) { return P.DataSet == DataSet; }))
          Positions.push_back(TPositionDetail{DataSet, DataSet->GetBookmark(), DataSet->State() == dsEdit,
                                              DataSet->CloseCount()});
        DataSet->GotoBookmark(Differe.Ligne);
      }
    }
    // A row still being written keeps its state: its detail's snapshot is made without posting it.
    if (FCopieSource != DataSet && CopieTag() == 0) {
      if (EnEdition(DataSet)) CopierSansPoster(DataSet);
      else ReconstruireCopie(DataSet);
    }
    Reouverte = !EnEdition(DataSet);
    EditerSiBesoin(DataSet);
  }
  const int Avertissements = FAvertissements;
  (this->*Differe.Controle)(Field);
  // A row posted since its write (by the check that was running, or by a move to another row) is
  // posted again with what its check wrote, as that post would have taken it had the check run
  // inside the write; left in edit, it differed from the same check run at once. A row this check
  // refused waits for the notice's repair, as it does after a check run at once; the notice another
  // check asked for (the one under way when this one was asked) is that row's, not this one's.
  const bool Refusee = FAvertissements != Avertissements;
  if (Reouverte && EnEdition(DataSet) && !Refusee) DataSet->Post();
}

void TdmVelbor::RendrePositions(const std::vector<TPositionDetail>& Positions) {
  for (const TPositionDetail& P : Positions) {
    TDataSet* DataSet = P.DataSet;
    // A detail closed since, a row deleted, or a row a check left waiting for the notice's repair
    // stays as it is.
    if (!DataSet->Active() || DataSet->CloseCount() != P.Fermetures || DataSet->State() != dsBrowse ||
        !DataSet->BookmarkValid(P.Ligne))
      continue;
    if (DataSet->CompareBookmarks(P.Ligne, DataSet->GetBookmark()) != 0) DataSet->GotoBookmark(P.Ligne);
    if (P.EnEdition) DataSet->Edit();
  }
}

void TdmVelbor::Vider(TField* Field) {
  TReentryScope Propre(FEcriturePropre);
  Field->Clear();
}

// --- The common code check ------------------------------------------------------------------------

void TdmVelbor::qCorineBioTCB_CODEChange(TField* Sender) { Controler(&TdmVelbor::ControleCode, Sender); }

void TdmVelbor::ControleCode(TField* Sender) {
  if (CopieTag() != 0) return;
  TCheckInProgress Check(this);
  TDataSet* DataSet = Sender->DataSet();

  // Order numbers of a new row.
  for (int i = DataSet->FieldCount() - 1; i >= 0; --i) {
    TField* Field = DataSet->Fields()->Fields(i);
    if (Field->Tag != 2 || !Field->IsNull()) continue;
    EditerSiBesoin(DataSet);
    Field->SetAsInteger(DataSet->RecordCount() + 1);
  }

  // The same code twice in this wetland's rows.
  bool Doublon = false;
  try {
    Doublon = CopieContient(Egal(Sender->FieldName(), Sender->AsString()), DataSet);
  } catch (Exception&) {
    // The row stays as typed.
  }
  if (Doublon) {
    try {
      SetCopieTag(1);
      TraiterMessagesModule();
      EditerSiBesoin(DataSet);
      if (Sender->Tag == 3) {
        Vider(Sender);
      } else {
        for (int i = 0; i < DataSet->FieldCount(); ++i)
          if (DataSet->Fields()->Fields(i)->Tag == 3) Vider(DataSet->Fields()->Fields(i));
      }
      ParcourirChamps(Sender);
    } catch (Exception&) {
      // Focusing a control that cannot take the focus: the notice comes all the same.
    }
    AfficherAvertissement(kDejaExistante);
    return;
  }

  // The code must be in the dictionary the row's label comes from.
  TraiterMessagesModule();
  for (int i = DataSet->FieldCount() - 1; i >= 0; --i) {
    TField* Libelle = DataSet->Fields()->Fields(i);
    if (Sender->AsString().empty() || Libelle->Tag != 1 || Libelle->LookupDataSet() == nullptr) continue;
    SetCopieTag(1);
    Variant Trouve = Libelle->LookupDataSet()->Lookup(Sender->FieldName(), Sender->AsString(), Sender->FieldName());
    if (!VarIsNull(Trouve)) continue;
    // The operator is told; the code stays as typed.
    ParcourirChamps(Sender);
    AfficherAvertissement(kCodeInexistant);
  }

  SetCopieTag(0);
  ReconstruireCopie(DataSet);
}

namespace {

// Whether the list that labels Field (the lookup field keyed on it) holds its value; an empty
// value, or a field that no lookup labels, is in its list.
bool CodeDansSaListe(TField* Field) {
  if (Field->IsNull() || Field->AsString().empty()) return true;
  TDataSet* DataSet = Field->DataSet();
  for (int i = 0; i < DataSet->FieldCount(); ++i) {
    TField* Libelle = DataSet->Fields()->Fields(i);
    if (Libelle->FieldKind() != fkLookup || Libelle->LookupDataSet() == nullptr || !SameText(Libelle->KeyFields(), Field->FieldName()))
      continue;
    return !VarIsNull(Libelle->LookupDataSet()->Lookup(Libelle->LookupKeyFields(), Field->AsString(), Libelle->LookupKeyFields()));
  }
  return true;
}

// The other half of a water inlet's or outlet's identity.
const char* AutreMoitie(TField* Field) { return SameText(Field->FieldName(), "RES_CODE") ? "TYPE_ES_CODE" : "RES_CODE"; }

}  // namespace

void TdmVelbor::qEntEauTYPE_ES_CODEChange(TField* Sender) { Controler(&TdmVelbor::ControlePaire, Sender); }

void TdmVelbor::ControlePaire(TField* Sender) {
  if (CopieTag() != 0) return;
  TCheckInProgress Check(this);
  TDataSet* DataSet = Sender->DataSet();
  // A typed permanence that its list does not hold is refused: the row would keep a code without
  // a label, which the exchange files would carry on. It stays empty, to be chosen.
  if (SameText(Sender->FieldName(), "RES_CODE") && !CodeDansSaListe(Sender)) {
    SetCopieTag(1);
    Vider(Sender);
    SetCopieTag(0);
    // A message box rather than the notice: the notice's closing would put a blank in the code.
    Application->MessageBox(kCodeInexistant, "Attention", MB_OK | MB_ICONERROR);
  }
  try {
    TField* Autre = DataSet->FieldByName(AutreMoitie(Sender));
    String Filtre = Egal(Sender->FieldName(), Sender->AsString()) + " and " +
                    (Autre->AsString().empty() ? Autre->FieldName() + " = NULL" : Egal(Autre->FieldName(), Autre->AsString()));
    if (CopieContient(Filtre, DataSet)) {
      SetCopieTag(1);
      TraiterMessagesModule();
      if (TField* Libelle = DataSet->FindField("libtype")) Libelle->FocusControl();
      TraiterMessagesModule();
      RepeindreFenetrePrincipale();
      Sender->FocusControl();
      TraiterMessagesModule();
      AfficherAvertissement(kDejaExistante);
      SetCopieTag(0);
    }
  } catch (Exception&) {
    // The row stays as typed.
  }
  // Also after a repeated pair: the row goes into the cache, where the database's key refuses it
  // at the validation unless the operator changes it.
  ReconstruireCopie(DataSet);
}

void TdmVelbor::qSortieEauRES_CODEChange(TField* Sender) { Controler(&TdmVelbor::ControlePaire, Sender); }

void TdmVelbor::qRefBiblioREF_TITREChange(TField* Sender) { Controler(&TdmVelbor::ControleReference, Sender); }

void TdmVelbor::ControleReference(TField* Sender) {
  // The focus moved to the other field of the pair makes its cell write the row again: that
  // write's check runs once this one ends.
  TCheckInProgress Check(this);
  TDataSet* DataSet = Sender->DataSet();
  bool Titre = SameText(Sender->FieldName(), "REF_TITRE");
  try {
    TField* Autre = DataSet->FieldByName(Titre ? "REF_AUTEUR" : "REF_TITRE");
    if (CopieContient(Egal(Sender->FieldName(), Sender->AsString()) + " and " + Egal(Autre->FieldName(), Autre->AsString()),
                      DataSet)) {
      SetCopieTag(1);
      TraiterMessagesModule();
      Autre->FocusControl();
      TraiterMessagesModule();
      RepeindreFenetrePrincipale();
      Sender->FocusControl();
      TraiterMessagesModule();
      AfficherAvertissement(kDejaExistante);
    }
  } catch (Exception&) {
    // The row stays as typed.
  }
}

void TdmVelbor::qRefBiblioREF_AUTEURChange(TField* Sender) { Controler(&TdmVelbor::ControleReference, Sender); }

void TdmVelbor::qIGNCARTE_IGN_CODEChange(TField* Sender) { Controler(&TdmVelbor::ControleCarte, Sender); }

void TdmVelbor::ControleCarte(TField* Sender) {
  TDataSet* DataSet = Sender->DataSet();
  try {
    String Code = Sender->AsString();
    if (!CopieContient(Egal(Sender->FieldName(), Code), DataSet)) {
      if (VarIsNull(T_CARTE_IGN->Lookup("CARTE_IGN_CODE", Code, "CARTE_IGN_CODE"))) return;
      for (const char* Name : {"CARTE_IGN_NOM", "CARTE_IGN_ECHELLE", "CARTE_IGN_SERIE"})
        DataSet->FieldByName(Name)->SetAsVariant(T_CARTE_IGN->Lookup("CARTE_IGN_CODE", Code, Name));
      return;
    }
    TraiterMessagesModule();
    EditerSiBesoin(DataSet);
    Vider(Sender);
    DataSet->FieldByName("CARTE_IGN_ECHELLE")->FocusControl();
    TraiterMessagesModule();
    RepeindreFenetrePrincipale();
    Sender->FocusControl();
    TraiterMessagesModule();
    AfficherAvertissement(kDejaExistante);
  } catch (Exception&) {
    // The row stays as typed.
  }
}

// --- Inventories ----------------------------------------------------------------------------------

TADOQuery* TdmVelbor::RequeteInventaire(const String& InvType, bool& Known) {
  Known = true;
  if (InvType.empty()) return qType7;
  int Type;
  if (TryStrToInt(InvType, Type)) {
    TADOQuery* const Requetes[] = {qType1, qType2, qType3, qType4, qType5, qType6, qType7};
    if (Type >= 1 && Type <= 7) return Requetes[Type - 1];
  }
  Known = false;
  return nullptr;
}

void TdmVelbor::qInventaireINV_TYPEChange(TField* Sender) { Controler(&TdmVelbor::ControleNature, Sender); }

void TdmVelbor::ControleNature(TField* Sender) {
  // The code emptied here, the message box, the focus moves and the lists dropped down below all
  // run inside the nature's change.
  if (PreparationVisible()) return;
  TDataSet* DataSet = Sender->DataSet();
  if (EnEdition(DataSet)) {
    Screen->SetCursor(crHourGlass);
    TScopeGuard restore([&] {
      if (FormExiste(frmZoneHumide)) frmZoneHumide->RepaintDbeType();
      Screen->SetCursor(crDefault);
    });
    DataSet->FieldByName("INV_LIB")->Clear();
    DataSet->FieldByName("INV_TYPE_ZNIEFF")->Clear();
    TField* Code = DataSet->FieldByName("INV_CODE");
    if (!Code->AsString().empty()) Vider(Code);
  }

  String Type = Sender->AsString();
  if (FormExiste(frmZoneHumide)) {
    frmZoneHumide->SetLkCboCodeInventaireFreeEntry(false);
    if (Type.empty()) {
      frmZoneHumide->SetLkCboCodeInventaireLookupTable(qType7);
    } else {
      // A type that is not a number is refused here, as the conversion refuses it.
      int Value = StrToInt(Type);
      bool Known;
      if (TADOQuery* Requete = RequeteInventaire(Type, Known)) frmZoneHumide->SetLkCboCodeInventaireLookupTable(Requete);
      if (Value == 7) frmZoneHumide->SetLkCboCodeInventaireFreeEntry(true);
    }
  }

  if (!(FormExiste(frmAttention) && frmAttention->Annoncee())) {
    try {
      String Filtre = Egal("inv_code", DataSet->FieldByName("INV_CODE")->AsString()) + " and " + Egal(Sender->FieldName(), Type);
      if (CopieContient(Filtre, DataSet)) {
        TraiterMessagesModule();
        if (TField* Libelle = DataSet->FindField("libcode")) Libelle->FocusControl();
        TraiterMessagesModule();
        RepeindreFenetrePrincipale();
        Application->MessageBox(kDejaExistante, "Attention", MB_OK | MB_ICONERROR);
        Sender->FocusControl();
        if (FComboActif != nullptr) {
          TraiterMessagesModule();
          FComboActif->DropDown();
          Sender->FocusControl();
          TraiterMessagesModule();
          FComboActif->DropDown();
        }
      }
    } catch (Exception&) {
      // The row stays as typed.
    }
  }
  ReconstruireCopie(DataSet);
}

void TdmVelbor::qInventaireINV_CODEChange(TField* Sender) { Controler(&TdmVelbor::ControleCodeInventaire, Sender); }

void TdmVelbor::ControleCodeInventaire(TField* Sender) {
  if (PreparationVisible() || CopieTag() != 0) return;
  TCheckInProgress Check(this);
  TDataSet* DataSet = Sender->DataSet();
  TField* Type = DataSet->FieldByName("INV_TYPE");
  try {
    if (CopieContient(Egal("inv_type", Type->AsString()) + " and " + Egal(Sender->FieldName(), Sender->AsString()),
                      DataSet)) {
      SetCopieTag(1);
      TraiterMessagesModule();
      DataSet->FieldByName("INV_TYPE_ZNIEFF")->Clear();
      DataSet->FieldByName("INV_LIB")->Clear();
      if (TField* Libelle = DataSet->FindField("libcode")) Libelle->FocusControl();
      TraiterMessagesModule();
      RepeindreFenetrePrincipale();
      Sender->FocusControl();
      TraiterMessagesModule();
      AfficherAvertissement(kDejaExistante);
      return;
    }
    ReconstruireCopie(DataSet);
  } catch (Exception&) {
    // The row stays as typed.
  }

  EditerSiBesoin(DataSet);
  DataSet->FieldByName("INV_TYPE_ZNIEFF")->Clear();
  DataSet->FieldByName("INV_LIB")->Clear();
  bool Known;
  if (TADOQuery* Requete = RequeteInventaire(Type->AsString(), Known)) {
    String Code = Sender->AsString();
    if (!VarIsNull(Requete->Lookup("code", Code, "code"))) {
      EditerSiBesoin(DataSet);
      DataSet->FieldByName("INV_LIB")->SetAsVariant(Requete->Lookup("code", Code, "lib"));
      // Only the two ZNIEFF generations carry a ZNIEFF type; an empty type is none of them.
      int Value;
      if (TryStrToInt(Type->AsString(), Value) && Value < 3)
        DataSet->FieldByName("INV_TYPE_ZNIEFF")->SetAsVariant(Requete->Lookup("code", Code, "type"));
    }
  }
  Screen->SetCursor(crDefault);
  if (FComboActif != nullptr && SameText(FComboActif->GetDataField(), Sender->FieldName())) {
    try {
      FComboActif->RefreshLookupDisplay();
    } catch (Exception&) {
      // Only the combo's text is late.
    }
  }
}

// --- The notice's repair --------------------------------------------------------------------------

void TdmVelbor::ReparerLigneRefusee() { Controler(&TdmVelbor::Reparation, nullptr); }

void TdmVelbor::Reparation(TField*) {
  if (FComboActif == nullptr) return;
  TCheckInProgress Check(this);
  SetCopieTag(1);
  TDataSource* Source = FComboActif->GetDataSource();
  TDataSet* DataSet = Source != nullptr ? Source->DataSet() : nullptr;
  if (DataSet == nullptr) return;
  TField* Code = nullptr;
  for (int i = 0; i < DataSet->FieldCount(); ++i)
    if (DataSet->Fields()->Fields(i)->Tag == 3) Code = DataSet->Fields()->Fields(i);
  // The refused code gives way to a blank that is not null, so that the row is posted, and the
  // snapshots made from it later too, while the operator chooses another code in the list
  // dropped down below.
  if (Code != nullptr) Code->SetRequired(false);
  if (!EnEdition(DataSet)) Source->Edit();
  if (Code != nullptr) {
    TReentryScope Propre(FEcriturePropre);
    Code->SetAsString(kCodeProvisoire);
  }
  TraiterMessagesModule();
  ReconstruireCopie(DataSet);
  if (Code != nullptr && DataSet->Name() != "qInventaire") Code->SetRequired(true);
  // The list opens in the cell of the combo's field, the keyboard with it. The check left the focus
  // on that field's control, but the key whose write ran the check went on (Tab to the next
  // column), and the code typed next went into another cell.
  if (TField* Champ = DataSet->FindField(FComboActif->GetDataField())) {
    try {
      Champ->FocusControl();
    } catch (Exception&) {
      // A field with no control on screen: the list waits for its combo's focus.
    }
  }
  FComboActif->DropDown();
  FComboActif->ClearEditText();
  TraiterMessagesModule();
}

// --- Refused posts --------------------------------------------------------------------------------

String TdmVelbor::MessageValeurManquante(const String& DataSetName) {
  for (const TPostErreur& Entry : kPostErreurs)
    if (DataSetName == Entry.DataSet) return Entry.Message;
  return String();
}

String TdmVelbor::MessageRefus(TDataSet* DataSet, const Exception& E) {
  const auto* Sqlite = dynamic_cast<const ESqliteError*>(&E);
  const TSqliteErrorKind Kind = Sqlite != nullptr ? Sqlite->Kind : TSqliteErrorKind::Other;
  // The detail's sentence names it: "Le code des communes doit avoir une valeur".
  const String Manquant = MessageValeurManquante(DataSet->Name());
  const String FinManquant = " doit avoir une valeur";
  auto Libelle = [&](const String& Column) {
    TField* Field = Column.empty() ? nullptr : DataSet->FindField(Column);
    return EntreGuillemets(Field != nullptr ? Field->DisplayLabel() : Column);
  };
  if (Kind == TSqliteErrorKind::Required || (Sqlite == nullptr && E.Message.find(FinManquant) != String::npos)) {
    if (!Manquant.empty()) return Manquant;
    if (Sqlite != nullptr) return "Le champ "_a + Libelle(Sqlite->Column) + FinManquant;
    return E.Message;
  }
  if (Kind == TSqliteErrorKind::Duplicate) {
    String Texte = "Information déjà existante !"_a;
    if (EndsStr(FinManquant, Manquant))
      Texte += " " + Manquant.substr(0, Manquant.size() - FinManquant.size()) + " figure deux fois dans la fiche.";
    return Texte;
  }
  if (Kind == TSqliteErrorKind::TooLong) {
    // "La valeur du champ 'X' est trop longue (n caractères au plus)": the field by its label.
    std::size_t Parenthese = E.Message.rfind(" (");
    return "La valeur du champ "_a + Libelle(Sqlite->Column) + " est trop longue"_a +
           (Parenthese == String::npos ? String() : E.Message.substr(Parenthese));
  }
  return E.Message;
}

void TdmVelbor::DetailPostError(TDataSet* DataSet, EDatabaseError* E, TDataAction&) {
  if (FormExiste(frmAttention)) frmAttention->Retirer();
  if (E->Message.find("doit avoir une valeur") != String::npos) E->Message = MessageValeurManquante(DataSet->Name());
}

