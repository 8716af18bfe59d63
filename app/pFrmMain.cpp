// This file implements TfrmMainForm, the program's MDI frame with its commands.
#include "Object.h"
#include "pFrmMain.h"

#include <map>

#include "ADODB.h"
#include "Dialogs.h"
#include "FileUtils.h"
#include "Jpeg.h"
#include "OxBackground.h"
#include "Resources.h"
#include "kwBarButton.h"
#include "kwBarExtItems.h"
#include "kwBarItems.h"
#include "kwBarManager.h"
#include "kwBarSubItem.h"
#include "kwBars.h"
#include "pExportZH.h"
#include "pImagesCommandes.h"
#include "pUtilZH.h"
#include "pdmVelbor.h"
#include "pfrmAdministration.h"
#include "pfrmAproposde.h"
#include "pfrmDemarrage.h"
#include "pfrmEchangeKelvor.h"
#include "pfrmPersonnalisation.h"

// Builds the commands, menus and background of the main MDI window, then turns each command into
// the opening, reuse or closing of another window. FormCreate runs the construction in a fixed
// order: the actions come first, because the later steps use their pointers or look them up by
// name. One table describes the dictionary commands, so a single execute handler and a single
// update handler serve them all. Windows made by class name are remembered and reused while they
// exist. Close requests from the window manager pass through Dispatch, which may postpone them,
// and FormClose decides whether the program really ends.
TfrmMainForm* frmMainForm = nullptr;

VELBOR_IMPLEMENT_CLASS(TfrmMainForm)
VELBOR_HANDLERS(TfrmMainForm, VELBOR_HANDLER(FormCreate), VELBOR_HANDLER(FormPaint), VELBOR_HANDLER(FormClose))
VELBOR_FIELDS(TfrmMainForm, VELBOR_FIELD(ActionManager1), VELBOR_FIELD(ActionList1), VELBOR_FIELD(qzBackground1))

const TCommandeDictionnaire CommandesDictionnaires[35] = {
    {"actZoneHydro", "Renseignements généraux"_a, "Bassin versant de surface", "TfrmZoneHydro"},
    {"actEntHydro", "Renseignements généraux"_a, "Bassin versant souterrain", "Tfrmenthydro"},
    {"actCommune", "Renseignements généraux"_a, "Commune", "TfrmCommune"},
    {"actDepartement", "Renseignements généraux"_a, "Département"_a, "TfrmDepartement"},
    {"actRegion", "Renseignements généraux"_a, "Région"_a, "TfrmRegion"},
    {"actTypeActions", "Renseignements généraux"_a, "Type d'actions", "TfrmTypeActions"},
    {"actActHum", "Description et fonctionnement", "Activités humaines"_a, "TfrmActHum"},
    {"actCorineBio", "Description et fonctionnement", "Code CORINE BIOTOPE", "TfrmCorineBio"},
    {"actEteSub", "Description et fonctionnement", "Etendue de submersion", "TfrmEteSub"},
    {"actFactInf", "Description et fonctionnement", "Facteurs d'influence", "Tfrmfactinf"},
    {"actFreqSub", "Description et fonctionnement", "Fréquence de submersion"_a, "TfrmFreqSub"},
    {"actIntFonct", "Description et fonctionnement", "Intérêt fonctionnel"_a, "TfrmIntFonct"},
    {"actRythmeES", "Description et fonctionnement", "Permanence des E/S d'eau", "TfrmRythmeES"},
    {"actPsic", "Description et fonctionnement", "PSIC", "TfrmPsic"},
    {"actRamsar", "Description et fonctionnement", "RAMSAR", "TfrmRamsar"},
    {"actSysAlt", "Description et fonctionnement", "Système altimétrique"_a, "TfrmSysAlt"},
    {"actTaxon", "Description et fonctionnement", "Taxon réglementaire"_a, "TfrmTaxon"},
    {"actTypeES", "Description et fonctionnement", "Type d'E/S des eaux", "TfrmTypeES"},
    {"actHabitat", "Description et fonctionnement", "Type d'habitat", "TfrmHabitat"},
    {"actConnexion", "Description et fonctionnement", "Type de connexion", "TfrmConnexion"},
    {"actSdage", "Description et fonctionnement", "Typologie SDAGE", "TfrmSdage"},
    {"actTypoPhy", "Description et fonctionnement", "Typologie physique des cours d'eau", "TfrmTypoPhy"},
    {"actValSE", "Description et fonctionnement", "Valeurs socio-économiques"_a, "TfrmValSE"},
    {"actZICO", "Description et fonctionnement", "ZICO", "TfrmZICO"},
    {"actZNIEFF", "Description et fonctionnement", "ZNIEFF", "TfrmZnieff"},
    {"actZPS", "Description et fonctionnement", "ZPS", "TfrmZPS"},
    {"actInstCf", "Contexte", "Instruments contractuels et financiers", "TfrmInstCf"},
    {"actMesProtEn", "Contexte", "Mesures de protection", "TfrmMesProtEn"},
    {"actStatutFonc", "Contexte", "Statuts fonciers", "TfrmStatutFonc"},
    {"actDiagHyd", "Evaluation", "Type de diagnostic hydraulique", "Tfrmdiag_hyd"},
    {"actDiagPat", "Evaluation", "Type de diagnostic patrimonial", "TfrmDiag_pat"},
    {"actCarteIGN", "Cartes", "Carte IGN", "TfrmCarteIGN"},
    {"actDelCarto", "Cartes", "Critères de délimitation cartographique"_a, "Tfrmdelcarto"},
    {"actTaxonAni", "Options", "Liste d'espèces animales"_a, "TfrmTaxonAni"},
    {"actTaxonVeg", "Options", "Liste d'espèces végétales"_a, "TfrmTaxonVeg"},
};

namespace {

// The description creates its components by class name.
struct TfrmMainFormClassRegistration {
  // The static object declared with this type runs this constructor before the program's main
  // function, so the classes are registered before any description that names them is read.
  TfrmMainFormClassRegistration() {
    RegisterActionClasses();
    RegisterOxBackground();
  }
} frmMainFormClassRegistration;

// The windows the commands make by class name, by class name: their own units publish no global
// here. A closed window frees itself, so an entry is read through FormExiste.
std::map<String, TCustomForm*>& FenetresParClasse() {
  // Being local to the function, the map is built at the first call and does not depend on the
  // order of static initialisation. Entries are not erased when a window closes; OuvrirFenetre
  // overwrites them when it makes the window again.
  static std::map<String, TCustomForm*> Fenetres;
  return Fenetres;
}

// The windows of the commands that are made by class name: the record window, the spreadsheet
// export and the dictionaries.
const char kFenetreFiches[] = "TfrmZoneHumide";
const char kFenetreExport[] = "TfrmExportZH";

// The texts and shortcut of one standard edit command, kept apart from the action because each
// command exists twice, once in each action list.
struct TActionEdition {
  const char* Caption;
  const char* Hint;
  TShortCut ShortCut;
};

// The order is fixed by the index CreerActions passes to NouvelleEdition: 0 cut, 1 copy, 2 paste,
// 3 select all, 4 undo, 5 delete. In a hint, by VCL convention, the part before the bar is the
// short text and the part after it the long one.
const TActionEdition kEditions[6] = {
    {"Cou&per", "Couper|Couper la sélection et la mettre dans le Presse-papiers"_a, TShortCut(scCtrl | 'X')},
    {"&Copier", "Copier|Copier la sélection et la mettre dans le Presse-papiers"_a, TShortCut(scCtrl | 'C')},
    {"Co&ller", "Coller|Insérer le contenu du Presse-papiers"_a, TShortCut(scCtrl | 'V')},
    {"&Tout sélectionner"_a, "Tout sélectionner|Sélectionner le document entier"_a, TShortCut(scCtrl | 'A')},
    {"&Défaire"_a, "Défaire|Annuler la dernière modification"_a, TShortCut(scCtrl | 'Z')},
    {"S&upprimer", "Supprimer|Effacer la sélection"_a, TShortCut(VK_DELETE)},
};

// Index must lie between 0 and 5, as it is not checked against kEditions. The concrete type T is
// returned so that the result fits the typed field of the form.
template <class T>
T* NouvelleEdition(TComponent* Owner, TActionList* List, const char* Name, int Index) {
  auto* Action = new T(Owner);
  Action->SetName(Name);
  Action->SetCategory("Edition");
  Action->SetCaption(kEditions[Index].Caption);
  Action->SetHint(kEditions[Index].Hint);
  Action->SetShortCut(kEditions[Index].ShortCut);
  Action->SetActionList(List);
  return Action;
}

}  // namespace

// Works from the action's name, not its address: "actCommune" gives "TfrmCommune", while
// "actFermer" matches nothing and gives an empty string. A null action also gives an empty string,
// so callers can pass the result of a failed cast directly.
String FenetreDeLAction(const TBasicAction* Action) {
  if (Action == nullptr) return String();
  const String Name = Action->Name();
  if (Name == "actGestionFiches") return kFenetreFiches;
  if (Name == "actVersEXCEL") return kFenetreExport;
  for (const TCommandeDictionnaire& Commande : CommandesDictionnaires)
    if (Name == Commande.Action) return Commande.Fenetre;
  return String();
}

// The name given here is more than a label: ActionDictionnaire, FenetreDeLAction and the picture
// lookup in CreerMenu all find the command by it, so renaming an action means changing those
// places too.
TAction* TfrmMainForm::NouvelleAction(const char* Name, const char* Category, const char* Caption,
                                      TNotifyEvent OnExecute) {
  auto* Action = new TAction(this);
  Action->SetName(Name);
  Action->SetCategory(Category);
  Action->SetCaption(Caption);
  Action->OnExecute = OnExecute;
  Action->SetActionList(ActionManager1);
  return Action;
}

void TfrmMainForm::CreerActions() {
  using Self = TfrmMainForm;
  // Binds a method of this window as an event, so the handlers are valid as long as the window
  // that also owns the actions.
  auto Handler = [this](void (Self::*Method)(TObject*)) { return TNotifyEvent(this, Method); };
  const TNotifyEvent None;
  actGestionFiches = NouvelleAction("actGestionFiches", "Gestion des Fiches", "Gestion des Fiches",
                                    Handler(&Self::mnuFicheClick));
  actFormatKELVOR = NouvelleAction("actFormatKELVOR", "Echanges", "Import-Export", Handler(&Self::mnuFormatKELVORClick));
  actVersEXCEL = NouvelleAction("actVersEXCEL", "Echanges", "Vers EXCEL", Handler(&Self::mnuVersEXCELClick));
  actFermer = NouvelleAction("actFermer", "Fichier", "Fermer", Handler(&Self::mnuFermerClick));
  // This one update handler also enables or disables actReduire and actRestaurer, which is why
  // those two get no OnUpdate of their own.
  actFermer->OnUpdate = Handler(&Self::actFermerUpdate);
  actReduire = NouvelleAction("actReduire", "Fichier", "Reduire", Handler(&Self::actReduireExecute));
  actRestaurer = NouvelleAction("actRestaurer", "Fichier", "Restaurer", Handler(&Self::actRestaurerExecute));
  actQuitter = NouvelleAction("actQuitter", "Fichier", "Quitter", Handler(&Self::mnuQuitterClick));
  actPersonnalisation = NouvelleAction("actPersonnalisation", "Outils", "Personnalisation",
                                       Handler(&Self::mnuPersonnalisationClick));
  actAdministration = NouvelleAction("actAdministration", "Outils", "Administration",
                                     Handler(&Self::mnuAdministrationClick));
  // The reports and the record sheet's RTF export get their handlers with the reports (CreerEtats).
  actListedesZHactives = NouvelleAction("actListedesZHactives", "Etats", "Liste des fiches actives", None);
  actListedesZHactives->SetImageIndex(1);
  actListedesZHgeles = NouvelleAction("actListedesZHgeles", "Etats", "Liste des fiches gelées"_a, None);
  actFichesignaltique = NouvelleAction("actFichesignaltique", "Etats", "Fiche signalétique"_a, None);
  actFichedtaill = NouvelleAction("actFichedtaill", "Etats", "Fiche détaillée"_a, None);
  actFichedesynthse1 = NouvelleAction("actFichedesynthse1", "Etats", "Fiche de synthèse"_a, None);
  actEnregistrerSous = NouvelleAction("actEnregistrerSous", "Etats", "Enregistrer sous ...", None);
  actAproposde = NouvelleAction("actAproposde", "?", "A propos de ...", Handler(&Self::mnuAproposdeClick));
  actDictionnaire = NouvelleAction("actDictionnaire", "Dictionnaires", "Dictionnaires", None);
  // These actions have no field in the form. They are reached later through ActionDictionnaire,
  // which finds them by the name given in the table.
  for (const TCommandeDictionnaire& Commande : CommandesDictionnaires) {
    TAction* Action = NouvelleAction(Commande.Action, Commande.Categorie, Commande.Libelle,
                                     Handler(&Self::mnuDictionnaireClick));
    Action->OnUpdate = Handler(&Self::actFenetreUpdate);
  }
  // These two commands also open their window by class name, so they share the dictionaries'
  // update handler and must be known to FenetreDeLAction.
  actGestionFiches->OnUpdate = Handler(&Self::actFenetreUpdate);
  actVersEXCEL->OnUpdate = Handler(&Self::actFenetreUpdate);

  // The same six commands are made once for each list. Only the list and the component name
  // differ; the numbers select the row of kEditions.
  EditCut1 = NouvelleEdition<TEditCut>(this, ActionList1, "EditCut1", 0);
  EditCopy1 = NouvelleEdition<TEditCopy>(this, ActionList1, "EditCopy1", 1);
  EditPaste1 = NouvelleEdition<TEditPaste>(this, ActionList1, "EditPaste1", 2);
  EditSelectAll1 = NouvelleEdition<TEditSelectAll>(this, ActionList1, "EditSelectAll1", 3);
  EditUndo1 = NouvelleEdition<TEditUndo>(this, ActionList1, "EditUndo1", 4);
  EditDelete1 = NouvelleEdition<TEditDelete>(this, ActionList1, "EditDelete1", 5);
  EditCut2 = NouvelleEdition<TEditCut>(this, ActionManager1, "EditCut2", 0);
  EditCopy2 = NouvelleEdition<TEditCopy>(this, ActionManager1, "EditCopy2", 1);
  EditPaste2 = NouvelleEdition<TEditPaste>(this, ActionManager1, "EditPaste2", 2);
  EditSelectAll2 = NouvelleEdition<TEditSelectAll>(this, ActionManager1, "EditSelectAll2", 3);
  EditUndo2 = NouvelleEdition<TEditUndo>(this, ActionManager1, "EditUndo2", 4);
  // CreerMenu still links an entry to this action; the hidden state is held by the action, not
  // decided in the menu code.
  EditUndo2->SetVisible(false);
  EditDelete2 = NouvelleEdition<TEditDelete>(this, ActionManager1, "EditDelete2", 5);
}

// The new item is owned by the window, while the link only gives its place in Parent. It is
// returned so that the caller can fill its own ItemLinks, which is how menus are nested.
TkwBarSubItem* TfrmMainForm::SousMenu(TkwBarItemLinks* Parent, const String& Caption, bool BeginGroup) {
  auto* Item = new TkwBarSubItem(this);
  Item->SetCaption(Caption);
  Item->SetCategory(0);
  Item->SetVisible(ivAlways);
  TkwBarItemLink* Link = Parent->Add();
  Link->SetItem(Item);
  Link->SetBeginGroup(BeginGroup);
  return Item;
}

// No caption or handler is set here, because the entry takes them from Action. Action must
// therefore exist already, and CreerActions has to run before CreerMenu.
TkwBarItem* TfrmMainForm::Entree(TkwBarItemLinks* Parent, TBasicAction* Action, bool BeginGroup, bool Large) {
  TkwBarItem* Item = Large ? new TkwBarLargeButton(this) : new TkwBarButton(this);
  Item->SetCategory(0);
  Item->SetAction(Action);
  TkwBarItemLink* Link = Parent->Add();
  Link->SetItem(Item);
  Link->SetBeginGroup(BeginGroup);
  return Item;
}

void TfrmMainForm::CreerMenu() {
  RegisterBarItems();
  // Each command shows its picture: the actions carry the index, their entries follow them.
  ImagesCommandes = new TImageList(this, 16, 16);
  ImagesCommandes->SetName("ImagesCommandes");
  DifererImagesCommandes(ImagesCommandes);
  // Goes through the components the window owns rather than one action list, so the actions of
  // both ActionManager1 and ActionList1 get their index. An action created after this loop would
  // not get one here.
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* Action = dynamic_cast<TCustomAction*>(Components(i))) Action->SetImageIndex(IndexImageCommande(Action->Name()));

  kwBarManager1 = new TkwBarManager(this);
  kwBarManager1->SetName("kwBarManager1");
  kwBarManager1->SetAllowReset(false);
  kwBarManager1->SetScaled(false);
  kwBarManager1->Font()->SetName("Tahoma");
  kwBarManager1->Font()->SetHeight(-11);
  kwBarManager1->LookAndFeel()->SetKind(lfUltraFlat);
  kwBarManager1->SetStyle(bmsUseLookAndFeel);
  kwBarManager1->SetUseSystemFont(true);
  kwBarManager1->SetImages(ImagesCommandes);
  kwBarManager1->SetLargeImages(ImagesCommandes);

  MainMenuBar = kwBarManager1->Bars()->Add();
  MainMenuBar->SetCaption("MainMenu");
  MainMenuBar->SetIsMainMenu(true);
  MainMenuBar->SetDockingStyle(dsTop);
  MainMenuBar->SetMultiLine(true);
  MainMenuBar->OneOnRow = true;
  MainMenuBar->SetShowMark(false);
  TkwBarItemLinks* Bar = MainMenuBar->ItemLinks();

  TkwBarSubItem* Fichier = SousMenu(Bar, "&Fichier");
  TkwBarSubItem* Echanges = SousMenu(Fichier->ItemLinks(), "Echanges");
  Entree(Echanges->ItemLinks(), actFormatKELVOR);
  Entree(Echanges->ItemLinks(), actVersEXCEL);
  Entree(Fichier->ItemLinks(), actFermer, true);
  Entree(Fichier->ItemLinks(), actReduire);
  Entree(Fichier->ItemLinks(), actRestaurer);
  Entree(Fichier->ItemLinks(), actQuitter, true);

  TkwBarSubItem* Edition = SousMenu(Bar, "&Edition");
  // The only entry that asks for a plain button; the other calls to Entree keep the default large
  // one.
  Entree(Edition->ItemLinks(), EditCut1, false, false);
  for (TBasicAction* Action : {static_cast<TBasicAction*>(EditCopy2), static_cast<TBasicAction*>(EditPaste2),
                               static_cast<TBasicAction*>(EditSelectAll2), static_cast<TBasicAction*>(EditUndo2),
                               static_cast<TBasicAction*>(EditDelete2)})
    Entree(Edition->ItemLinks(), Action);

  TkwBarSubItem* Outils = SousMenu(Bar, "&Outils");
  Entree(Outils->ItemLinks(), actPersonnalisation);
  Entree(Outils->ItemLinks(), actAdministration);

  TkwBarSubItem* Fiches = SousMenu(Bar, "&Gestion des fiches");
  Entree(Fiches->ItemLinks(), actGestionFiches);

  // The dictionaries by category, in the order of the table.
  TkwBarSubItem* Dictionnaires = SousMenu(Bar, "&Dictionnaires");
  // Categorie must match the text in CommandesDictionnaires exactly, since it is compared as a
  // string; Caption is what the menu shows, with its access key. A table category absent from this
  // list would leave its commands without an entry.
  const struct {
    const char* Categorie;
    const char* Caption;
  } Categories[] = {{"Renseignements généraux"_a, "&Renseignements généraux"_a},
                    {"Description et fonctionnement", "D&escription et fonctionnement"},
                    {"Contexte", "C&ontexte"},
                    {"Evaluation", "E&valuation"},
                    {"Cartes", "&Cartes"},
                    {"Options", "O&ptions"}};
  // Reads the whole table once per category, so entries keep the table's order even if a
  // category's rows are not adjacent. For "Cartes" this gives actCarteIGN, then actDelCarto.
  for (const auto& Categorie : Categories) {
    TkwBarSubItem* Menu = SousMenu(Dictionnaires->ItemLinks(), Categorie.Caption);
    for (const TCommandeDictionnaire& Commande : CommandesDictionnaires)
      if (String(Commande.Categorie) == Categorie.Categorie) Entree(Menu->ItemLinks(), ActionDictionnaire(Commande.Action));
  }

  TkwBarSubItem* Etats = SousMenu(Bar, "&E&tats");
  for (TAction* Action : {actListedesZHactives, actListedesZHgeles, actFichesignaltique, actFichedtaill,
                          actFichedesynthse1})
    Entree(Etats->ItemLinks(), Action);

  TkwBarSubItem* Aide = SousMenu(Bar, "?");
  Entree(Aide->ItemLinks(), actAproposde);

  // The two commands no entry shows still have their button, in no menu.
  for (TAction* Action : {actEnregistrerSous, actDictionnaire}) {
    auto* Item = new TkwBarLargeButton(this);
    Item->SetCategory(0);
    Item->SetAction(Action);
  }

  MainMenuBar->SetVisible(true);
}

void TfrmMainForm::ChargerFond() {
  // The picture is compiled into the program; it is stretched over the MDI client area.
  TResourceStream Stream(MainInstance(), "FONDPRINCIPAL", MAKEINTRESOURCEA(10));  // RT_RCDATA
  TJPEGImage Jpeg;
  Jpeg.LoadFromStream(&Stream);
  // The local Jpeg is destroyed when this method returns, so the decoding below is asked of the
  // graphic the picture holds, not of this object.
  qzBackground1->Image()->Picture()->SetGraphic(&Jpeg);
  // Decoded on a worker thread while the window is built and laid out: its first paint needs it.
  if (auto* Fond = dynamic_cast<TJPEGImage*>(qzBackground1->Image()->Picture()->Graphic())) Fond->DecodeAhead();
  qzBackground1->Image()->SetMode(bmStretch);
  qzBackground1->Image()->SetTileWidth(859);
  qzBackground1->Image()->SetTileHeight(563);
  qzBackground1->Clients()->AddClient(this);
}

// The table is checked before FindComponent, so the name of another command, such as "actQuitter",
// gives nullptr even though a component of that name exists.
TAction* TfrmMainForm::ActionDictionnaire(const String& Name) const {
  for (const TCommandeDictionnaire& Commande : CommandesDictionnaires)
    if (Name == Commande.Action) return dynamic_cast<TAction*>(FindComponent(Name));
  return nullptr;
}

// The record window is tracked by its global frmZoneHumide and the others by the map. A caller
// that gets nullptr may create the window, as OuvrirFenetre does.
TCustomForm* TfrmMainForm::FenetreCommande(const String& ClassName) const {
  if (ClassName == kFenetreFiches) return FormExiste(frmZoneHumide) ? frmZoneHumide : nullptr;
  auto Found = FenetresParClasse().find(ClassName);
  // FormExiste has to come before any use of the pointer, because the window may have been
  // destroyed since it was stored.
  if (Found == FenetresParClasse().end() || !FormExiste(Found->second)) return nullptr;
  // A window made since at the address of the closed one is another window: its own is made again.
  if (Found->second->ClassName() != ClassName) return nullptr;
  return Found->second;
}

// At most one window per class is kept: an existing one is shown again with its state, otherwise
// the class is looked up by name and an instance created with Application as owner.
void TfrmMainForm::OuvrirFenetre(const String& ClassName, bool Modal) {
  TCustomForm* Fenetre = FenetreCommande(ClassName);
  if (Fenetre == nullptr) {
    TClass Class = GetClass(ClassName);
    // A class that is not registered ends the command without a message; actFenetreUpdate makes
    // the same test to disable the command beforehand.
    if (Class == nullptr) return;
    Fenetre = dynamic_cast<TCustomForm*>(Class->Create(Application));
    if (Fenetre == nullptr) return;
    // The pointer is stored before AfterConstruction, so a lookup made while that runs finds this
    // window instead of creating a second one.
    if (ClassName == kFenetreFiches) frmZoneHumide = dynamic_cast<TfrmZoneHumideBase*>(Fenetre);
    else FenetresParClasse()[ClassName] = Fenetre;
    Fenetre->AfterConstruction();
  }
  if (Modal) Fenetre->ShowModal();
  else Fenetre->Show();
}

// --- Window ---------------------------------------------------------------------------------

std::optional<TWindowState> TfrmMainForm::EtatDeDepart;

// The inherited call comes first because it finishes reading the description; setting the state
// before it could be undone by the description's own value.
void TfrmMainForm::Loaded() {
  TForm::Loaded();
  if (EtatDeDepart) SetWindowState(*EtatDeDepart);
}

namespace {

// The timer that brings the window manager's close back once the input before it is handled.
constexpr UINT_PTR kFermetureAttendue = 0x4643;

}  // namespace

void TfrmMainForm::Dispatch(TMessage& Message) {
  // Windows uses the low four bits of this parameter internally, so they are masked before
  // comparing: 0xF063 & 0xFFF0 gives 0xF060, which is SC_CLOSE.
  if (Message.Msg == WM_SYSCOMMAND && (Message.WParam & 0xFFF0) == SC_CLOSE) {
    FermetureDemandee(Message);
    return;
  }
  // Only this timer is taken here; any other timer of the window goes on to the inherited
  // handling.
  if (Message.Msg == WM_TIMER && Message.WParam == kFermetureAttendue) {
    WMTimer(Message);
    return;
  }
  TForm::Dispatch(Message);
}

void TfrmMainForm::FermetureDemandee(TMessage& Message) {
  // The high word tells which kinds of input are in the queue now. The low word tells only what
  // arrived since the last check, so it would miss keys already reported by an earlier call.
  if (HandleAllocated() && HIWORD(GetQueueStatus(QS_KEY | QS_MOUSEBUTTON)) != 0) {
    // Setting a timer with the same identifier on the same window replaces the earlier one, so
    // several close requests during the wait leave a single timer pending.
    SetTimer(Handle(), kFermetureAttendue, 0, nullptr);
    Message.Result = 0;
    return;
  }
  // Calls the inherited method directly: going through this class's Dispatch would bring the same
  // message back here without end.
  TForm::Dispatch(Message);
}

void TfrmMainForm::WMTimer(TMessage&) {
  // A window timer repeats until it is killed. It is stopped before the close is sent, because the
  // question asked on closing runs its own message loop, in which the timer could fire again.
  KillTimer(Handle(), kFermetureAttendue);
  // The close is sent back through the window's message handling, so the queue is examined again,
  // and input that arrived meanwhile postpones the close once more.
  Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void TfrmMainForm::FormCreate(TObject*) {
  // The spreadsheet export is made by class name: registered before its command is first updated.
  RegisterExportZH();
  // The order matters: CreerEtats completes report actions created by CreerActions, and CreerMenu
  // links entries to actions that must already exist.
  CreerActions();
  CreerEtats();
  CreerMenu();
  ChargerFond();
  ModeAdministrateur = false;
  if (FileExists(kFichierParametres)) {
    LireParametres();
  } else {
    // First start on this workstation: the operator gives the names the history rows carry.
    if (!DirectoryExists(kDossierParametres)) ForceDirectories(kDossierParametres);
    // The dialog is modal, so on a first start the rest of this handler waits until the operator
    // closes it.
    mnuPersonnalisationClick(this);
  }
  std::vector<String> Arguments;
  // Starts at 1 because parameter 0 is the program's own path. The arguments can only switch
  // administrator mode on; without a match the mode is left as it stands.
  for (int i = 1; i <= ParamCount(); ++i) Arguments.push_back(ParamStr(i));
  if (ArgumentsAdministrateur(Arguments)) ModeAdministrateur = true;
}

void TfrmMainForm::FormPaint(TObject*) {
  // The checks repaint this window in the middle of their work, and the messages run here can
  // repaint it again: a paint inside the paint does nothing.
  TReentryScope Peinture(FPeinture);
  if (!Peinture.Entered()) return;
  if (FormExiste(frmDemarrage)) {
    try {
      frmDemarrage->Hide();
    } catch (...) {
      // The start-up window going away while it hides changes nothing here.
    }
  }
  TraiterMessagesEnAttente();
  // The record window opens once, at the first paint; the start-up window's destruction does it
  // otherwise. Tag is set first: the messages processed below can paint again.
  if (Tag == 0) {
    Tag = 1;
    TraiterMessagesEnAttente();
    // Goes through the action and so through mnuFicheClick, which reuses the record window if it
    // already exists.
    actGestionFiches->Execute();
  }
  // Runs while FPeinture is still held, so a repaint of this window caused by the opening returns
  // at once instead of starting this sequence again.
  TraiterMessagesEnAttente();
}

void TfrmMainForm::FormClose(TObject*, TCloseAction& Action) {
  // This value stands unless a record window exists and EditionLaissee returns false. Without a
  // record window, no question is asked and the close goes ahead.
  Action = caFree;
  // A record being edited is left as every way out of it leaves it: through the record window's
  // question, "Oui" dropping its edits, "Non" keeping the program open with everything as it was.
  if (FormExiste(frmZoneHumide) && !frmZoneHumide->EditionLaissee()) Action = caNone;
}

// --- Commands -------------------------------------------------------------------------------

void TfrmMainForm::mnuFicheClick(TObject*) { OuvrirFenetre(kFenetreFiches, false); }

void TfrmMainForm::mnuFormatKELVORClick(TObject*) {
  // One dialog is kept and reused while it exists, so a second use of the command shows the same
  // instance. The test also covers a dialog destroyed in the meantime.
  if (!FormExiste(frmEchangeKelvor)) {
    frmEchangeKelvor = new TfrmEchangeKelvor(Application);
    frmEchangeKelvor->AfterConstruction();
  }
  frmEchangeKelvor->ShowModal();
}

void TfrmMainForm::mnuVersEXCELClick(TObject*) {
  Screen->SetCursor(crHourGlass);
  // Lets waiting messages, such as repaints, be handled before the window's creation occupies the
  // thread.
  TraiterMessagesEnAttente();
  try {
    OuvrirFenetre(kFenetreExport, false);
  } catch (...) {
    // The cursor belongs to the whole screen, so it must also be put back when the opening fails;
    // the exception then continues to the caller.
    Screen->SetCursor(crDefault);
    throw;
  }
  Screen->SetCursor(crDefault);
}

void TfrmMainForm::mnuFermerClick(TObject*) {
  // With no active child the command does nothing. The update handler normally disables it then,
  // but the test keeps a direct call harmless.
  if (TCustomForm* Child = ActiveMDIChild()) Child->Close();
}

// Bound to actFermer alone but sets all three child commands, which therefore stay in step: with 0
// children all are disabled, with 1 or more all are enabled.
void TfrmMainForm::actFermerUpdate(TObject*) {
  const bool Children = MDIChildCount() > 0;
  actFermer->SetEnabled(Children);
  actReduire->SetEnabled(Children);
  actRestaurer->SetEnabled(Children);
}

void TfrmMainForm::actReduireExecute(TObject*) {
  if (TCustomForm* Child = ActiveMDIChild()) Child->SetWindowState(wsMinimized);
}

void TfrmMainForm::actRestaurerExecute(TObject*) {
  if (TCustomForm* Child = ActiveMDIChild()) Child->SetWindowState(wsNormal);
}

// Calls Close directly, so it does not go through the wait for pending input in FermetureDemandee;
// FormClose still has its say.
void TfrmMainForm::mnuQuitterClick(TObject*) { Close(); }

void TfrmMainForm::mnuPersonnalisationClick(TObject*) {
  if (!FormExiste(frmPersonnalisation)) {
    frmPersonnalisation = new TfrmPersonnalisation(Application);
    frmPersonnalisation->AfterConstruction();
  }
  frmPersonnalisation->ShowModal();
}

void TfrmMainForm::mnuAdministrationClick(TObject*) {
  // Unlike the personalisation and exchange dialogs, a new instance is made at each use. The
  // comparison below runs only once ShowModal has returned.
  auto* Dialog = new TfrmAdministration(Application);
  Dialog->AfterConstruction();
  Dialog->ShowModal();
  if (MotDePasseSaisi == kMotDePasseAdministrateur) {
    // Once the mode is on, the command has no further use in this run. CreerActions gives this
    // action no OnUpdate, so no update handler enables it again.
    actAdministration->SetEnabled(false);
    ModeAdministrateur = true;
  } else {
    MessageBox("Mot de passe incorrect !", "Erreur", MB_OK | MB_ICONERROR);
  }
}

void TfrmMainForm::mnuAproposdeClick(TObject*) {
  TraiterMessagesEnAttente();
  // The window is not created here: if it does not exist, the command shows nothing.
  if (FormExiste(frmAproposde)) frmAproposde->Show();
  TraiterMessagesEnAttente();
}

void TfrmMainForm::mnuDictionnaireClick(TObject* Sender) {
  // Sender is the action that was executed, and its name selects the window; this is how one
  // handler serves the whole table.
  OuvrirFenetre(FenetreDeLAction(dynamic_cast<TBasicAction*>(Sender)), false);
}

void TfrmMainForm::actFenetreUpdate(TObject* Sender) {
  auto* Action = dynamic_cast<TCustomAction*>(Sender);
  // For actCommune, the command is enabled only if "TfrmCommune" is a registered class. The test
  // is repeated at each update, so a class registered later enables its command without further
  // code.
  if (Action != nullptr) Action->SetEnabled(GetClass(FenetreDeLAction(Action)) != nullptr);
}
