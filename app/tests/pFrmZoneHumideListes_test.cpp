// Tests of the record window's drop-down code lists on an operator's desktop: each list opened by
// a "+", a code or a name typed in it and the cell left with Tab, at the operator's pace and typed
// ahead of the program, through the display server under the window manager. What is checked is
// what the operator meets: no list left on the screen, a click where one was writing nothing, the
// code typed stored, every key of a burst taken where it would have gone one by one, and a row
// typed into never dropped in silence.
#include <gtest/gtest.h>

#include "WinApi.h"

#include <set>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DBCGrids.h"
#include "ListsAndMenus.h"
#include "OperatorDesktopFixture.h"
#include "Qvdbgrid.h"
#include "SqliteStatement.h"
#include "StrUtils.h"
#include "pdmVelbor.h"
#include "qvDBNavigator.h"

namespace {

// The dictionary rows the cases choose from, beside those of the test database: each list holds
// rows before the one typed, so that a click on the list's first row would choose another.
const char* const kDictionnaires = R"SQL(
INSERT INTO D_COMMUNE VALUES ('73010', 'Albens', '73'), ('73012', 'Allondaz', '73');
INSERT INTO D_ZONE_HYDRO VALUES ('V131', 'Le Fier'), ('V132', 'Le Chéran');
INSERT INTO D_ENT_HYDRO VALUES ('125AC02', 'Molasses du Genevois'), ('125AC03', 'Calcaires des Bauges');
INSERT INTO D_SDAGE VALUES ('6', 'Marais et landes humides de plaines', NULL), ('8', 'Régions d''étangs', NULL);
INSERT INTO D_TYPO_PHY VALUES ('2', 'Fossés', NULL), ('3', 'Lônes', NULL);
INSERT INTO D_CORINE_BIO VALUES ('37.2', 'Prairies humides eutrophes', 2), ('44.92', 'Saussaies marécageuses', 2);
INSERT INTO D_INT_FONCT VALUES
  ('13', 'Soutien naturel d''étiage', '2'), ('14', 'Recharge des nappes', '2'),
  ('32', 'Zone de passage', '1'), ('33', 'Zone de repos', '1');
INSERT INTO D_TAXON VALUES
  ('V1614', 'Apium repens', 'Ache rampante', 'Apiales', 'Apiaceae', 'Angiospermes', 0, 0, 0, 0),
  ('V1615', 'Drosera rotundifolia', 'Rossolis', 'Caryophyllales', 'Droseraceae', 'Angiospermes', 0, 0, 0, 0),
  ('V1700', 'Sphagnum palustre', 'Sphaigne des marais', 'Sphagnales', 'Sphagnaceae', 'Bryophytes', 0, 0, 0, 0),
  ('A100', 'Bufo bufo', 'Crapaud commun', 'Anura', 'Bufonidae', 'Amphibiens', 0, 0, 0, 0),
  ('A1337', 'Castor fiber', 'Castor d''Europe', 'Rodentia', 'Castoridae', 'Mammifères', 0, 0, 0, 0),
  ('A1338', 'Lutra lutra', 'Loutre d''Europe', 'Carnivora', 'Mustelidae', 'Mammifères', 0, 0, 0, 0),
  ('A027', 'Ardea alba', 'Grande aigrette', 'Pelecaniformes', 'Ardeidae', 'Oiseaux', 1, 0, 0, 0),
  ('A028', 'Ardea cinerea', 'Héron cendré', 'Pelecaniformes', 'Ardeidae', 'Oiseaux', 1, 0, 0, 0);
INSERT INTO D_HABITAT VALUES ('6410', 'Prairies à Molinie');
INSERT INTO D_FACT_INF VALUES ('30', 'Pollutions'), ('31', 'Drainage');
INSERT INTO D_DEL_CARTO VALUES ('30', 'Sols hydromorphes'), ('40', 'Limites topographiques');
INSERT INTO T_CARTE_IGN VALUES ('3333O', 'Chambéry', '1:25000', 'TOP 25'), ('3334O', 'Annecy', '1:25000', 'TOP 25');
INSERT INTO T_TAXON_VEG VALUES
  (201, 'Bryophytes', 'Sphagnales', 'Sphagnopsida', 'Sphagnaceae', 'Sphagnum palustre', 'L., 1753',
   'Sphaigne des marais', NULL, NULL, NULL, 0, 'LC'),
  (202, 'Ptéridophytes', 'Osmundales', 'Polypodiopsida', 'Osmundaceae', 'Osmunda regalis', 'L., 1753',
   'Osmonde royale', 'Article 1', NULL, NULL, 0, 'LC');
INSERT INTO T_TAXON_ANI VALUES
  (101, 'Amphibiens', 'Anura', 'Amphibia', 'Bufonidae', 'Bufo bufo', 'Linnaeus, 1758', 'Crapaud commun',
   'Article 3', NULL, NULL, NULL, 0, 'LC'),
  (102, 'Oiseaux', 'Pelecaniformes', 'Aves', 'Ardeidae', 'Ardea cinerea', 'Linnaeus, 1758', 'Héron cendré',
   'Article 3', NULL, NULL, NULL, 0, 'LC');
INSERT INTO D_ACT_HUM VALUES ('20', 'Pêche');
INSERT INTO D_VAL_SE VALUES ('02', 'Production agricole'), ('03', 'Intérêt paysager');
INSERT INTO D_STATUT_FONC VALUES ('03', 'Domaine de l''État'), ('04', 'Propriété d''une association');
INSERT INTO D_MES_PROT_EN VALUES
  ('13', 'Réserve naturelle', '1'), ('21', 'Arrêté de biotope', '2'), ('22', 'Réserve de pêche', '2');
INSERT INTO D_INST_CF VALUES ('03', 'Contrat Natura 2000');
)SQL";

// The keys of xdotool that type each text in turn, a text being a key's name itself when it is
// one ("Tab"): a letter, a digit, "space" or "period" a character.
std::vector<std::string> Touches(std::initializer_list<std::string> Texts) {
  std::vector<std::string> Keys;
  for (const std::string& Text : Texts) {
    if (Text == "Tab") {
      Keys.push_back(Text);
      continue;
    }
    for (char C : Text) Keys.push_back(C == ' ' ? "space" : C == '.' ? "period" : std::string(1, C));
  }
  return Keys;
}

std::string Ensemble(const std::vector<std::string>& Keys) {
  std::string All;
  for (const std::string& Key : Keys) All += (All.empty() ? "" : " ") + Key;
  return All;
}

std::string Noms(const std::vector<String>& Names) {
  std::string All;
  for (const String& Name : Names) All += " " + Name;
  return All;
}

class RecordListsTest : public OperatorDesktopTest {
 protected:
  void SetUp() override {
    OperatorDesktopTest::SetUp();
    AppTest::OpenModuleDatabase()->ExecuteScript(kDictionnaires);
  }
  // The page that holds a control, shown as the operator shows it.
  void PageDe(const String& Nom) {
    TWinControl* Feuille = Controle<TControl>(Nom)->Parent();
    while (Feuille != nullptr && dynamic_cast<TTabSheet*>(Feuille) == nullptr) Feuille = Feuille->Parent();
    ASSERT_NE(Feuille, nullptr) << Nom;
    Page(Feuille->Name().substr(2));
  }
  // Keys typed at a pace: one by one, each taken and the program at rest before the next, or all
  // at once.
  void Taper(const std::vector<std::string>& Keys, TAllure Allure) {
    if (Allure == TAllure::DAvance) {
      DisplayKeys(Ensemble(Keys));
      return;
    }
    for (const std::string& Key : Keys) ASSERT_TRUE(ToucheAuPas(Key));
  }
  // The "+" of a list, then Keys: at the operator's pace the list is waited for first; typed ahead
  // the click and the keys are sent together.
  void PlusPuis(const String& Plus, TDataSet* Lignes, const std::vector<std::string>& Keys, TAllure Allure) {
    auto* Bouton = Controle<TControl>(Plus);
    ASSERT_NE(Bouton, nullptr);
    if (Allure == TAllure::DAvance) {
      DisplayClick(CentreOf(Bouton));
      DisplayKeys(Ensemble(Keys));
      return;
    }
    ClickControl(Bouton);
    ASSERT_TRUE(WaitFor("the new row and its list", [&] {
      auto* Combo = dynamic_cast<TqvDBCustomLookupCombo*>(FindControl(GetFocus()));
      return Lignes->State() == dsInsert && Combo != nullptr && Combo->ListVisible();
    }));
    Taper(Keys, Allure);
  }
  // Validates with F8 and waits for the list of records.
  testing::AssertionResult Valider() {
    TBoxesAnswered Boites;
    DisplayKeys("F8");
    testing::AssertionResult Fait = WaitFor("the list after the validation", [this] { return SurLaListe() && !EnEdition(); });
    if (!Boites.Texts().empty()) return testing::AssertionFailure() << "asked: " << Boites.Texts()[0];
    return Fait;
  }
  // F8 refused: the list of the group box captioned Liste holds a row without its code (or
  // without what Manque names, "permanence : choisissez-en une"), and the record stays in edit mode.
  void ValidationRefusee(const String& Liste, const String& Manque = "code : choisissez-en un") {
    {
      TBoxesAnswered Boites;
      DisplayKeys("F8");
      ASSERT_TRUE(Boites.Await(1));
      EXPECT_EQ(Boites.Texts()[0], "La fiche n'a pas été enregistrée.\r\nLa liste "_a + String("\xAB\xA0") + Trim(Liste) +
                                       "\xA0\xBB contient une ligne sans " + Manque + " ou supprimez la ligne.");
    }
    EXPECT_TRUE(EnEdition());
  }
  // Cancels the edits with F9 and "Oui".
  void Annuler() {
    TBoxesAnswered Question;
    DisplayKeys("F9");
    ASSERT_TRUE(Question.Await(1));
    ASSERT_TRUE(WaitFor("the list after the cancel", [this] { return SurLaListe() && !EnEdition(); }));
  }
};

// The codes of a detail table for a record, as stored (Filtre: a condition more, "" for none).
std::multiset<String> Codes(const String& Table, const String& Champ, const String& Fiche, const String& Filtre) {
  std::multiset<String> Lus;
  auto Base = AppTest::OpenModuleDatabase();
  SqliteStatement Lecture = Base->Prepare("SELECT " + Champ + " FROM " + Table + " WHERE ZH_CODE = '" + Fiche + "'" +
                                          (Filtre.empty() ? String() : " AND " + Filtre));
  while (Lecture.Step()) Lus.insert(Lecture.ColumnText(0));
  return Lus;
}

// --- A code's list belongs to its cell -------------------------------------------------------------

struct TGrilleDeCodes {
  const char* Nom;
  const char* Fiche;
  const char* Plus;    // the "+" of the list
  const char* Combo;   // the lookup combo whose list drops down on the new row
  const char* Table;   // the detail table
  const char* Champ;   // its code
  const char* Filtre;  // a condition more on the table's rows ("": none)
  const char* Tape;    // typed in the open list: a code, or the start of the name the list shows
  const char* Stocke;  // the code the row takes
  const char* Liste;   // for a row that needs more than its code to be saved, the list's caption
};

void PrintTo(const TGrilleDeCodes& G, std::ostream* Os) { *Os << G.Nom; }

const TGrilleDeCodes kGrilles[] = {
    {"Communes", "073ASTERS0001", "qvNavBtnCommunePlus", "qvDBLkcboCommune", "T_COMMUNE_ZH", "COM_CODE", "", "73010",
     "73010", nullptr},
    {"SurfaceBasins", "073ASTERS0001", "qvNavBtnZoneHydroZHPlus", "qvDBLkcboZoneHydro", "T_ZONE_HYDRO_ZH",
     "ZONE_HYDRO_CODE", "", "V132", "V132", nullptr},
    {"UndergroundBasins", "073ASTERS0001", "qvNavBtnSysAquiZHPlus", "qvDBLkcboSysAquiZH", "T_SYS_AQUI_ZH",
     "ENT_HYDRO_CODE", "", "125AC03", "125AC03", nullptr},
    {"MainSdage", "073ASTERS0002", "qvNavBtnSDAGEPrincipalePlus", "qvDBLkpCboSDAGEPrincipale", "T_SDAGE_ZH", "TSD_CODE",
     "SDZ_TYPO = 1", "7", "7", nullptr},
    {"OtherSdage", "073ASTERS0001", "qvNavBtnSDAGEPlus", "qvDBLkpCboSDAGE", "T_SDAGE_ZH", "TSD_CODE", "SDZ_TYPO = 0",
     "8", "8", nullptr},
    {"PhysicalTypology", "073ASTERS0001", "qvNavBtnTypoPhyPlus", "qvDBLkcboTypoPhy", "T_TYPO_PHY_ZH", "TPC_CODE", "",
     "3", "3", nullptr},
    {"Corine", "073ASTERS0001", "qvNavBtnCorineBioPlus", "qvDBLkCboCorine", "T_CORINE_BIO_ZH", "TCB_CODE", "", "44.92",
     "44.92", nullptr},
    {"Outlets", "073ASTERS0001", "qvNavBtnSortieEauPlus", "qvDBLkcboTypeSortieEau", "T_SORTIE_EAU_ZH", "TYPE_ES_CODE",
     "", "03", "03", " Sortie(s) "},
    {"Inlets", "073ASTERS0001", "qvNavBtnEntEauPlus", "qvDBLkcboTypeEntEau", "T_ENT_EAU_ZH", "TYPE_ES_CODE", "", "02",
     "02", " Entrée(s) "_a},
    {"HydrologicalFunctions", "073ASTERS0001", "qvNavBtnFonctHydroPlus", "qvDBLkcboFonctHydro", "T_FONCT_HYDRO_ZH",
     "IFZ_CODE", "", "14", "14", nullptr},
    {"PlantSpecies", "073ASTERS0001", "qvNavBtnEspVegPlus", "qvDBLkcboEspVeg2", "T_ESP_VEG_ZH", "TAXON_CODE", "",
     "Bryo", "V1700", nullptr},
    {"AnimalSpecies", "073ASTERS0001", "qvNavBtnEspAniPlus", "qvDBLkcboEspAni2", "T_ESP_ANI_ZH", "TAXON_CODE", "",
     "Mamm", "A1337", nullptr},
    {"Birds", "073ASTERS0001", "qvNavBtnOiseauxPlus", "qvDBLkcboOiseaux2", "T_OISEAUX_ZH", "TAXON_CODE", "",
     "Ardea c", "A028", nullptr},
    {"Habitats", "073ASTERS0001", "qvNavBtnHabitatPlus", "qvDBLkcboHabitat", "T_HABITAT_ZH", "HABITAT_CODE", "", "6410",
     "6410", nullptr},
    {"FactorsWithin", "073ASTERS0001", "qvNavBtnFactInfPlus", "qvDBLkcboFactInf", "T_FACT_INF_ZH1", "FAI_CODE", "",
     "31", "31", nullptr},
    {"FactorsAround", "073ASTERS0001", "qvNavBtnFactInf2Plus", "qvDBLkcboFactInf2", "T_FACT_INF_ZH2", "FAI_CODE", "",
     "30", "30", nullptr},
    {"DelimitationCriteria", "073ASTERS0001", "qvNavBtnDelCartoZhPlus", "qvDBlkcboDelCartoZh", "T_DEL_CARTO_ZH",
     "DEL_CARTO_CODE", "", "40", "40", nullptr},
    {"MapSheets", "073ASTERS0001", "qvNavBtnIGNPlus", "qvDBLkCboIGN", "T_IGN", "CARTE_IGN_CODE", "", "3334O", "3334O",
     nullptr},
    {"PlantSpeciesList", "073ASTERS0001", "qvNavBtnEspVegDirenPlus", "qvDBLkCboEspeceVeg", "T_ESP_VEG_DIREN_ZH",
     "TAXON_CODE", "", "Pt", "202", nullptr},
    {"AnimalSpeciesList", "073ASTERS0001", "qvNavBtnEspAniDirenPlus", "qvDBLkCboEspeceAni", "T_ESP_ANI_DIREN_ZH",
     "TAXON_CODE", "", "Ois", "102", nullptr},
    {"BiologicalFunctions", "073ASTERS0001", "qvNavBtnFonctBioPlus", "qvDBlkcboFonctBio", "T_FONCT_BIO_ZH",
     "IFZ_CODE", "", "33", "33", nullptr},
    {"ActivitiesWithin", "073ASTERS0001", "qvNavBtnActHumPlus", "qvDBLkcboActHum", "T_ACT_HUM_ZH", "ACT_HUM_CODE", "",
     "20", "20", nullptr},
    {"ActivitiesAround", "073ASTERS0001", "qvNavBtnActHum2Plus", "qvDBLkcboActHum2", "T_ACT_HUM_ZH2", "ACT_HUM_CODE",
     "", "10", "10", nullptr},
    {"SocioEconomicValues", "073ASTERS0001", "qvNavBtnValSEPlus", "qvDBLkcbodmValSE", "T_VAL_SE_ZH", "VAL_SE_CODE", "",
     "03", "03", nullptr},
    {"LandStatus", "073ASTERS0001", "qvNavBtnStatutFoncierPlus", "qvDBLkcboStatutFoncier", "T_STATUT_FONC_ZH",
     "SFO_CODE", "", "04", "04", nullptr},
    {"ProtectionOfSites", "073ASTERS0001", "qvNavBtnMesureProtPlus", "qvDBLkcboMesureProt", "T_MES_PROT_ZH", "MEN_CODE",
     "", "13", "13", nullptr},
    {"ProtectionOfWaters", "073ASTERS0001", "qvNavBtnMesureProtAquaPlus", "qvDBLkcboMesureProtAqua", "T_MES_PROT_MA",
     "MEN_CODE", "", "22", "22", nullptr},
    {"ContractualInstruments", "073ASTERS0001", "qvNavBtnInstContFinacierPlus", "qvDBLkcboInstContFinacier",
     "T_INST_CF_ZH", "ICF_CODE", "", "03", "03", nullptr},
};

class CodeListTest : public RecordListsTest, public testing::WithParamInterface<TGrilleDeCodes> {};

// "+" drops the code's list down on the new row; a code (or the start of a name) is typed into the
// list and the cell is left with Tab, at the operator's pace and typed ahead. The row takes what
// was typed, and no list of the program is left on the screen: one stayed over every page, its
// combo gone with its cell, and a click on it changed nothing on the screen yet had F8 store the
// code clicked. A click where the list was writes nothing: the record is saved with the code
// typed. (Inlets and outlets need their permanence too: the save is refused naming the list, after
// the rows were written from the window, and the row still holds the code typed.)
TEST_P(CodeListTest, TheListLeavesWithItsCellAndAClickWhereItWasWritesNothing) {
  const TGrilleDeCodes& G = GetParam();
  Prolonger(240);
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  for (TAllure Allure : {TAllure::AuPas, TAllure::DAvance}) {
    SCOPED_TRACE(NomAllure(Allure));
    const std::multiset<String> Avant = Codes(G.Table, G.Champ, G.Fiche, G.Filtre);
    Modifier(G.Fiche);
    PageDe(G.Plus);
    auto* Combo = Controle<TqvDBCustomLookupCombo>(G.Combo);
    ASSERT_NE(Combo, nullptr);
    TDataSet* Lignes = Combo->DataSource()->DataSet();
    ASSERT_TRUE(ListesALEcran().empty()) << Noms(ListesALEcran());
    {
      // No message is asked meanwhile (one would be answered, and named).
      TBoxesAnswered Boites;
      PlusPuis(G.Plus, Lignes, Touches({G.Tape, "Tab"}), Allure);
      ASSERT_TRUE(WaitFor("the code taken, its cell left", [&] {
        return Lignes->FieldByName(G.Champ)->AsString() == G.Stocke && !Combo->Focused();
      })) << "'" << Lignes->FieldByName(G.Champ)->AsString() << "'";
      ASSERT_TRUE(AuRepos());
      EXPECT_TRUE(ListesALEcran().empty()) << Noms(ListesALEcran());
      // Where the list was, on its first row: another code than the one typed.
      TRect Liste = Combo->List()->BoundsRect();
      ASSERT_FALSE(Liste.IsEmpty());
      int Ligne = Combo->List()->DefaultRowHeight();
      ClickAt(TPoint((Liste.Left + Liste.Right) / 2, Liste.Top + 1 + Combo->List()->TitleRows() * Ligne + Ligne / 2));
      ASSERT_TRUE(AuRepos());
      EXPECT_TRUE(ListesALEcran().empty()) << Noms(ListesALEcran());
      EXPECT_EQ(Lignes->FieldByName(G.Champ)->AsString(), G.Stocke);
      EXPECT_TRUE(Boites.Texts().empty()) << Boites.Texts().front();
    }
    if (G.Liste == nullptr) {
      EXPECT_TRUE(Valider());
      std::multiset<String> Attendus = Avant;
      Attendus.insert(G.Stocke);
      EXPECT_EQ(Codes(G.Table, G.Champ, G.Fiche, G.Filtre), Attendus);
      AppTest::OpenModuleDatabase()->ExecuteScript(String("DELETE FROM ") + G.Table + " WHERE ZH_CODE = '" + G.Fiche +
                                                   "' AND " + G.Champ + " = '" + G.Stocke + "'");
    } else {
      ValidationRefusee(G.Liste, "permanence : choisissez-en une");
      EXPECT_EQ(Lignes->FieldByName(G.Champ)->AsString(), G.Stocke);
      Annuler();
      EXPECT_EQ(Codes(G.Table, G.Champ, G.Fiche, G.Filtre), Avant);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, CodeListTest, testing::ValuesIn(kGrilles),
                         [](const testing::TestParamInfo<TGrilleDeCodes>& Info) { return std::string(Info.param.Nom); });

// --- A text no row holds --------------------------------------------------------------------------

// "+" of the plant species, the grid scrolled sideways so that its Thème column is out of sight:
// the caret goes to the combo of that column, which shows in the grid. It went there out of sight,
// and the operator typed a Latin name where the list searches themes.
TEST_F(RecordListsTest, ThePlusOfThePlantSpeciesShowsTheColumnItTypesIn) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Modifier("073ASTERS0001");
  Page("2_5");
  auto* Combo = Controle<TqvDBLookupCombo>("qvDBLkcboEspVeg2");
  ASSERT_NE(Combo, nullptr);
  auto* Grille = dynamic_cast<TqvDBGrid*>(Combo->Parent());
  ASSERT_NE(Grille, nullptr);
  // The horizontal scroll bar's right arrow, clicked until the first column is out of sight.
  TRect Client = Grille->ClientRect();
  TPoint Fleche = OnScreen(Grille, Client.Right - 6, Client.Bottom + GetSystemMetrics(SM_CYHSCROLL) / 2);
  for (int i = 0; i < 4 && Grille->LeftCol() <= Grille->IndicatorOffset(); ++i) ClickAt(Fleche);
  ASSERT_GT(Grille->LeftCol(), Grille->IndicatorOffset());
  ClickControl(Controle<TControl>("qvNavBtnEspVegPlus"));
  ASSERT_TRUE(WaitFor("the species list open", [&] { return Combo->ListVisible() && Combo->Focused(); }));
  ASSERT_TRUE(Painted(F));
  EXPECT_EQ(Grille->LeftCol(), Grille->IndicatorOffset());
  EXPECT_EQ(Grille->SelectedField()->FieldName(), "libelle");
  TRect Cellule = Grille->CellRect(Grille->Col(), Grille->Row());
  EXPECT_FALSE(Cellule.IsEmpty());
  EXPECT_EQ(Combo->Left(), Cellule.Left);
  EXPECT_EQ(Combo->Top(), Cellule.Top);
  Annuler();
}

struct TTexteHorsListe {
  const char* Nom;
  const char* Plus;
  const char* Combo;
  const char* Table;
  const char* Tape;  // a text no row of the list begins with
  const char* Liste;
};

void PrintTo(const TTexteHorsListe& T, std::ostream* Os) { *Os << T.Nom; }

const TTexteHorsListe kTextesHorsListe[] = {
    {"PlantSpecies", "qvNavBtnEspVegPlus", "qvDBLkcboEspVeg2", "T_ESP_VEG_ZH", "P",
     " Espèces végétales ( directive Habitat )  "_a},
    {"Birds", "qvNavBtnOiseauxPlus", "qvDBLkcboOiseaux2", "T_OISEAUX_ZH", "Zz", " Oiseaux ( directive Oiseaux ) "},
    {"PlantSpeciesList", "qvNavBtnEspVegDirenPlus", "qvDBLkCboEspeceVeg", "T_ESP_VEG_DIREN_ZH", "Z",
     " Liste des espèces végétales "_a},
};

class TextNotInListTest : public RecordListsTest, public testing::WithParamInterface<TTexteHorsListe> {};

// A text that no row of the list begins with, then Tab: the row takes no code (it took the list's
// first row, a species nobody chose), and F8 names the list rather than drop the row in silence;
// nothing is stored.
TEST_P(TextNotInListTest, ATextNoRowHoldsIsNoChoiceAndTheRowIsNamedAtTheValidation) {
  const TTexteHorsListe& T = GetParam();
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  const String Compte = String("SELECT count(*) FROM ") + T.Table + " WHERE ZH_CODE = '073ASTERS0001'";
  const double Avant = AppTest::ReadNumber(Compte);
  for (TAllure Allure : {TAllure::AuPas, TAllure::DAvance}) {
    SCOPED_TRACE(NomAllure(Allure));
    Modifier("073ASTERS0001");
    PageDe(T.Plus);
    auto* Combo = Controle<TqvDBCustomLookupCombo>(T.Combo);
    ASSERT_NE(Combo, nullptr);
    TDataSet* Lignes = Combo->DataSource()->DataSet();
    PlusPuis(T.Plus, Lignes, Touches({T.Tape, "Tab"}), Allure);
    ASSERT_TRUE(WaitFor("the cell left", [&] { return !Combo->Focused() && !Combo->ListVisible(); }));
    ASSERT_TRUE(AuRepos());
    EXPECT_TRUE(Lignes->FieldByName("TAXON_CODE")->IsNull()) << Lignes->FieldByName("TAXON_CODE")->AsString();
    EXPECT_TRUE(ListesALEcran().empty()) << Noms(ListesALEcran());
    ValidationRefusee(T.Liste);
    Annuler();
    EXPECT_EQ(AppTest::ReadNumber(Compte), Avant);
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, TextNotInListTest, testing::ValuesIn(kTextesHorsListe),
                         [](const testing::TestParamInfo<TTexteHorsListe>& Info) { return std::string(Info.param.Nom); });

// --- Keys typed ahead in a new row -----------------------------------------------------------------

struct TSaisieDeLigne {
  const char* Nom;
  const char* Plus;
  const char* Table;
  std::vector<std::string> Touches;  // typed after "+", the list of the first column open
  std::vector<std::pair<const char*, const char*>> Champs;  // the row's fields after them
  const char* Colonne;  // the grid's column where the focus ends
};

void PrintTo(const TSaisieDeLigne& S, std::ostream* Os) { *Os << S.Nom; }

const TSaisieDeLigne kSaisiesDeLigne[] = {
    // The type, Tab past its label, the permanence, Tab.
    {"Inlet", "qvNavBtnEntEauPlus", "T_ENT_EAU_ZH", Touches({"02", "Tab", "Tab", "1", "Tab"}),
     {{"TYPE_ES_CODE", "02"}, {"RES_CODE", "1"}}, "libPermanence"},
    {"Outlet", "qvNavBtnSortieEauPlus", "T_SORTIE_EAU_ZH", Touches({"01", "Tab", "Tab", "2", "Tab"}),
     {{"TYPE_ES_CODE", "01"}, {"RES_CODE", "2"}}, "libPermanence"},
    // A Latin name, Tab.
    {"Bird", "qvNavBtnOiseauxPlus", "T_OISEAUX_ZH", Touches({"Ardea cinerea", "Tab"}), {{"TAXON_CODE", "A028"}},
     "libFr"},
    // The theme, Tab, the Latin name (in its column, which takes nothing), Tab.
    {"AnimalSpecies", "qvNavBtnEspAniPlus", "T_ESP_ANI_ZH", Touches({"Mammif", "Tab", "Castor fiber", "Tab"}),
     {{"TAXON_CODE", "A1337"}}, "libFr"},
};

class RowTypeAheadTest : public RecordListsTest, public testing::WithParamInterface<TSaisieDeLigne> {};

// The keys of a new row typed at once after "+", as a quick operator types them, and one by one:
// each key goes where it goes when typed slowly, the choice of the list made before the Tab that
// follows it leaves the cell. Typed ahead, the permanence was lost with the focus left on its label,
// and a species typed with its Tab left the row empty, dropped at F8 without a word. The row is
// saved.
TEST_P(RowTypeAheadTest, EachKeyGoesWhereItGoesTypedSlowly) {
  const TSaisieDeLigne& S = GetParam();
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  for (TAllure Allure : {TAllure::AuPas, TAllure::DAvance}) {
    SCOPED_TRACE(NomAllure(Allure));
    Modifier("073ASTERS0002");
    PageDe(S.Plus);
    auto* Navigateur = dynamic_cast<TqvDBNavigator*>(Controle<TControl>(S.Plus)->Parent());
    ASSERT_NE(Navigateur, nullptr);
    TDataSet* Lignes = Navigateur->DataSource()->DataSet();
    TqvDBGrid* Grille = nullptr;
    for (int i = 0; i < F->ComponentCount() && Grille == nullptr; ++i)
      if (auto* G = dynamic_cast<TqvDBGrid*>(F->Components(i)); G != nullptr && G->DataSource() == Navigateur->DataSource())
        Grille = G;
    ASSERT_NE(Grille, nullptr);
    {
      // No message is asked meanwhile (one would be answered, and named).
      TBoxesAnswered Boites;
      PlusPuis(S.Plus, Lignes, S.Touches, Allure);
      ASSERT_TRUE(WaitFor("the last column reached", [&] {
        return Grille->SelectedField() != nullptr && Grille->SelectedField()->FieldName() == S.Colonne;
      })) << (Grille->SelectedField() != nullptr ? Grille->SelectedField()->FieldName() : String("none"));
      ASSERT_TRUE(AuRepos());
      EXPECT_EQ(Grille->SelectedField()->FieldName(), S.Colonne);
      for (const auto& [Champ, Valeur] : S.Champs) EXPECT_EQ(Lignes->FieldByName(Champ)->AsString(), Valeur) << Champ;
      EXPECT_TRUE(Boites.Texts().empty()) << Boites.Texts().front();
    }
    EXPECT_TRUE(Valider());
    for (const auto& [Champ, Valeur] : S.Champs)
      EXPECT_EQ(AppTest::ReadNumber(String("SELECT count(*) FROM ") + S.Table + " WHERE ZH_CODE = '073ASTERS0002' AND " +
                                    Champ + " = '" + Valeur + "'"),
                1)
          << Champ;
    AppTest::OpenModuleDatabase()->ExecuteScript(String("DELETE FROM ") + S.Table + " WHERE ZH_CODE = '073ASTERS0002'");
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, RowTypeAheadTest, testing::ValuesIn(kSaisiesDeLigne),
                         [](const testing::TestParamInfo<TSaisieDeLigne>& Info) { return std::string(Info.param.Nom); });

}  // namespace
