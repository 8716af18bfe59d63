// Tests of the demonstration set shipped in samples/: its two exchange files imported into the
// starting database as a new operator imports them, and its reference lists loaded; every row of
// the inventory file in the database, every code the wetlands hold known to its dictionary, and
// every sheet of each wetland shown in the record window without a message, with a row added from
// the set's lists on every sheet that takes one.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "AppTestSupport.h"
#include "DictionaryExchange.h"
#include "Dialogs.h"
#include "FileUtils.h"
#include "ExchangeFile.h"
#include "ExchangeHost.h"
#include "InventoryExchange.h"
#include "OsPort.h"
#include "RecordWindowFixture.h"
#include "RecordWindowTimings.h"
#include "ScreenshotFiles.h"
#include "SqliteSession.h"
#include "SqliteStatement.h"
#include "StrUtils.h"
#include "UiTestSupport.h"
#include "pFrmZoneHumide.h"
#include "pdmVelbor.h"
#include "pfrmAttention.h"
#include "qvdblook.h"

using namespace Exchange;

namespace {

// The samples, copied to a folder of the test's own: an import writes its log and work list
// beside the file it reads.
String SampleCopy(const String& Name) {
  String Folder = OsPort::TempFolder() + "velbor_demo\\";
  OsPort::CreateDirectory(Folder);
  String Copy = Folder + Name;
  EXPECT_TRUE(OsPort::CopyFile(OsPort::WindowsPath(VELBOR_SAMPLES_DIR "/") + Name, Copy, false)) << Name;
  return Copy;
}

// The records of an exchange file by tag (continuation lines belong to the record above them).
std::map<String, int> RecordsByTag(const String& Path) {
  std::map<String, int> Count;
  for (const String& Line : SplitLines(AppTest::ReadFileText(Path))) {
    if (Line.size() < 4 || Line[3] != '|') continue;
    String Tag = Line.substr(0, 3);
    if (Tag != "DEC" && Tag != "EMT" && Tag != "DES" && Tag != "DEB" && Tag != "FIN") ++Count[Tag];
  }
  return Count;
}

class DemoSamplesTest : public AppTest::RecordWindowFixture {
 protected:
  // The starting database as the build makes it, then the operator's first imports.
  void Arrange() override {
    ASSERT_TRUE(OsPort::CopyFile(OsPort::WindowsPath(VELBOR_STARTING_DATABASE), AppTest::ModuleDatabasePath(), false));
    auto Session = AppTest::OpenModuleDatabase();
    TUnattendedHost Host;
    Dictionnaires = SampleCopy("demo-dictionnaires.rzh");
    Inventaires = SampleCopy("demo-inventaires.uzh");
    TExchangeResult Result = ImportDictionnaires(*Session, Dictionnaires, Host);
    ASSERT_EQ(Result.Outcome, TExchangeResult::Done) << Result.Message;
    Result = ImportInventaire(*Session, Inventaires, Host);
    ASSERT_EQ(Result.Outcome, TExchangeResult::Done) << Result.Message;
    EXPECT_FALSE(OsPort::FileExists(ExtractFilePath(Inventaires) + "erreur.log"));
    // The lists the exchange files do not carry, as the stock tool reads the file (UTF-8).
    Session->ExecuteScript(Utf8ToAnsi(AppTest::ReadFileText(SampleCopy("demo-listes.sql"))));
  }
  static int Count(const String& Sql) { return int(AppTest::ReadNumber(Sql)); }

  String Dictionnaires, Inventaires;
};

const char* const kWetlands[] = {"073DEMO  0001", "073DEMO  0002", "045DEMO  0001", "029DEMO  0001"};

// Every record of the inventory file is a row: nothing is left out on the way in.
TEST_F(DemoSamplesTest, EveryRecordOfTheInventoryFileIsARow) {
  const std::map<String, String> Tables = {
      {"ZHI", "T_ZONE_HUMIDE"},   {"AZH", "T_ALIAS"},          {"HFZ", "T_HISTORIQUE"},
      {"RBZ", "T_REF_BIBLIO"},    {"IZH", "T_IGN"},            {"CDZ", "T_DEL_CARTO_ZH"},
      {"CMZ", "T_COMMUNE_ZH"},    {"EHZ", "T_SYS_AQUI_ZH"},    {"BHZ", "T_ZONE_HYDRO_ZH"},
      {"SDZ", "T_SDAGE_ZH"},      {"CBZ", "T_CORINE_BIO_ZH"},  {"PCZ", "T_TYPO_PHY_ZH"},
      {"SEZ", "T_SORTIE_EAU_ZH"}, {"EEZ", "T_ENT_EAU_ZH"},     {"FHZ", "T_FONCT_HYDRO_ZH"},
      {"QUZ", "T_QUALITE_EAU_ZH"}, {"IVZ", "T_INVENTAIRE"},    {"AOZ", "T_OISEAUX_ZH"},
      {"EVH", "T_ESP_VEG_ZH"},    {"EAH", "T_ESP_ANI_ZH"},     {"HAZ", "T_HABITAT_ZH"},
      {"AAZ", "T_ACT_HUM_ZH2"},   {"ASZ", "T_ACT_HUM_ZH"},     {"FBZ", "T_FONCT_BIO_ZH"},
      {"FAZ", "T_FACT_INF_ZH1"},  {"FSZ", "T_FACT_INF_ZH2"},   {"VSZ", "T_VAL_SE_ZH"},
      {"SFZ", "T_STATUT_FONC_ZH"}, {"MEZ", "T_MES_PROT_ZH"},   {"MMA", "T_MES_PROT_MA"},
      {"ICZ", "T_INST_CF_ZH"},    {"ORZ", "T_ORIENT_ZH"}};
  std::map<String, int> Records = RecordsByTag(Inventaires);
  EXPECT_EQ(Records["ZHI"], 4);
  for (const auto& [Tag, Table] : Tables) {
    EXPECT_EQ(Count("select count(*) from " + Table + " where ZH_CODE like '%DEMO%'"), Records[Tag]) << Tag << " " << Table;
  }
  // The main record's three lines are one row; a memo spread over two lines keeps its line break.
  EXPECT_EQ(Records["PNZ"], 4);
  EXPECT_EQ(Records["VAZ"], 4);
  EXPECT_EQ(Count("select count(*) from T_ZONE_HUMIDE where ZH_CARTE like '%dossier.' || char(13, 10) || 'Limites%'"), 1);
  EXPECT_EQ(Count("select count(*) from T_ZONE_HUMIDE where ZH_STATUT = 'G'"), 1);
  // The communes of the starting database keep their names: the dictionary file holds none.
  EXPECT_EQ(Count("select count(*) from D_COMMUNE where COM_CODE = '73085' and COM_LIB = 'Chindrieux'"), 1);
}

// Every code the wetlands hold names a row of its dictionary, so each sheet shows its label.
TEST_F(DemoSamplesTest, EveryCodeTheWetlandsHoldIsInItsDictionary) {
  struct TLien {
    const char* Table;
    const char* Column;
    const char* Dictionary;  // with its key and, where the lookup narrows it, its condition
  };
  const TLien Liens[] = {
      {"T_ZONE_HUMIDE", "ZH_SYS_ALT", "select SYS_ALT_CODE from D_SYS_ALT"},
      {"T_ZONE_HUMIDE", "ZH_CONNEXION", "select CONNEXION_CODE from D_CONNEXION"},
      {"T_ZONE_HUMIDE", "ZH_FREQUENCE", "select FREQ_SUB_CODE from D_FREQ_SUB"},
      {"T_ZONE_HUMIDE", "ZH_ETENDUE", "select ETE_SUB_CODE from D_ETE_SUB"},
      {"T_ZONE_HUMIDE", "ZH_DIAG_HYDRO", "select DIAG_HYD_CODE from D_DIAG_HYD"},
      {"T_ZONE_HUMIDE", "ZH_DIAG_PAT", "select DIAG_PAT_CODE from D_DIAG_PAT"},
      {"T_HISTORIQUE", "ACTION_CODE", "select ACTION_CODE from D_TYPE_ACTIONS"},
      {"T_COMMUNE_ZH", "COM_CODE", "select COM_CODE from D_COMMUNE"},
      {"T_SYS_AQUI_ZH", "ENT_HYDRO_CODE", "select ENT_HYDRO_CODE from D_ENT_HYDRO"},
      {"T_ZONE_HYDRO_ZH", "ZONE_HYDRO_CODE", "select ZONE_HYDRO_CODE from D_ZONE_HYDRO"},
      {"T_DEL_CARTO_ZH", "DEL_CARTO_CODE", "select DEL_CARTO_CODE from D_DEL_CARTO"},
      {"T_SDAGE_ZH", "TSD_CODE", "select TSD_CODE from D_SDAGE"},
      {"T_CORINE_BIO_ZH", "TCB_CODE", "select TCB_CODE from D_CORINE_BIO"},
      {"T_TYPO_PHY_ZH", "TPC_CODE", "select TPC_CODE from D_TYPO_PHY"},
      {"T_ENT_EAU_ZH", "RES_CODE", "select RES_CODE from D_RYTHME_ES"},
      {"T_ENT_EAU_ZH", "TYPE_ES_CODE", "select TYPE_ES_CODE from D_TYPE_ES where TYPE_ES_FLGENTREE"},
      {"T_SORTIE_EAU_ZH", "RES_CODE", "select RES_CODE from D_RYTHME_ES"},
      {"T_SORTIE_EAU_ZH", "TYPE_ES_CODE", "select TYPE_ES_CODE from D_TYPE_ES where TYPE_ES_FLGSORTIE"},
      {"T_FONCT_HYDRO_ZH", "IFZ_CODE", "select IFZ_CODE from D_INT_FONCT where IFZ_TYPE = '2'"},
      {"T_FONCT_BIO_ZH", "IFZ_CODE", "select IFZ_CODE from D_INT_FONCT where IFZ_TYPE = '1'"},
      {"T_HABITAT_ZH", "HABITAT_CODE", "select HABITAT_CODE from D_HABITAT"},
      {"T_ACT_HUM_ZH", "ACT_HUM_CODE", "select ACT_HUM_CODE from D_ACT_HUM"},
      {"T_ACT_HUM_ZH2", "ACT_HUM_CODE", "select ACT_HUM_CODE from D_ACT_HUM"},
      {"T_FACT_INF_ZH1", "FAI_CODE", "select FAI_CODE from D_FACT_INF"},
      {"T_FACT_INF_ZH2", "FAI_CODE", "select FAI_CODE from D_FACT_INF"},
      {"T_VAL_SE_ZH", "VAL_SE_CODE", "select VAL_SE_CODE from D_VAL_SE"},
      {"T_STATUT_FONC_ZH", "SFO_CODE", "select SFO_CODE from D_STATUT_FONC"},
      {"T_MES_PROT_ZH", "MEN_CODE", "select MEN_CODE from D_MES_PROT_EN where MEN_TYPE = '1'"},
      {"T_MES_PROT_MA", "MEN_CODE", "select MEN_CODE from D_MES_PROT_EN where MEN_TYPE = '2'"},
      {"T_INST_CF_ZH", "ICF_CODE", "select ICF_CODE from D_INST_CF"},
      {"T_OISEAUX_ZH", "TAXON_CODE", "select TAXON_CODE from D_TAXON where TAXON_OISEAUX"},
      // The plant and animal lists are those taxa whose codes begin with "V" and "A".
      {"T_ESP_VEG_ZH", "TAXON_CODE", "select TAXON_CODE from D_TAXON where TAXON_CODE like 'V%'"},
      {"T_ESP_ANI_ZH", "TAXON_CODE", "select TAXON_CODE from D_TAXON where TAXON_CODE like 'A%'"},
      {"T_IGN", "CARTE_IGN_CODE", "select CARTE_IGN_CODE from T_CARTE_IGN"},
  };
  for (const TLien& L : Liens) {
    String Where = String(" where ZH_CODE like '%DEMO%' and ") + L.Column + " is not null";
    EXPECT_GT(Count(String("select count(*) from ") + L.Table + Where), 0) << L.Table << "." << L.Column << " is used";
    EXPECT_EQ(Count(String("select count(*) from ") + L.Table + Where + " and " + L.Column + " not in (" +
                    L.Dictionary + ")"),
              0)
        << L.Table << "." << L.Column;
  }
  // The inventories name the sites of their kind's dictionary.
  EXPECT_EQ(Count("select count(*) from T_INVENTAIRE where INV_TYPE in ('1', '2') and INV_CODE not in "
                  "(select INV_NATIONAL from D_ZNIEFF where INV_GEN_ZNIEFF = INV_TYPE)"),
            0);
  EXPECT_EQ(Count("select count(*) from T_INVENTAIRE where INV_TYPE = '4' and INV_CODE not in (select INV_EUROP from D_RAMSAR)"), 0);
  EXPECT_EQ(Count("select count(*) from T_INVENTAIRE where INV_TYPE = '5' and INV_CODE not in (select INV_NATIONAL from D_PSIC)"), 0);
  EXPECT_EQ(Count("select count(*) from T_INVENTAIRE where INV_TYPE = '6' and INV_CODE not in (select INV_NATIONAL from D_ZPS)"), 0);
  EXPECT_EQ(Count("select count(*) from T_INVENTAIRE where INV_TYPE = '7'"), 0);
}

// A row on every sheet that takes one: the detail's "+" button, and a code that the wetland does
// not hold yet chosen from the list its combo drops down (the set's own lists). The principal
// SDAGE type (one at most, which every wetland has) and the history (written by the validation)
// are left out.
struct TAjoutDemo {
  const char* Sheet;
  const char* Button;
  const char* DataSet;
  const char* Table;
  const char* Combo;  // the combo whose list gives the code; null for a row of texts
  // Fields set besides, as "FIELD=value" ("" when none).
  const char* Autres;
};

const TAjoutDemo kAjouts[] = {
    {"ts1_1", "qvNavBtnAliasPlus", "qAlias", "T_ALIAS", nullptr, "ALIAS_LIB=Marais de démonstration"_a},
    {"ts1_1", "qvNavBtnCommunePlus", "qCommune", "T_COMMUNE_ZH", "qvDBLkcboCommune", ""},
    {"ts1_2", "qvNavBtnZoneHydroZHPlus", "qZoneHydroZh", "T_ZONE_HYDRO_ZH", "qvDBLkcboZoneHydro", ""},
    {"ts1_2", "qvNavBtnSysAquiZHPlus", "qSysAquiZH", "T_SYS_AQUI_ZH", "qvDBLkcboSysAquiZH", ""},
    {"ts1_3", "qvNavBtnRefBiblioPlus", "qRefBiblio", "T_REF_BIBLIO", nullptr,
     "REF_TITRE=Notes de terrain;REF_AUTEUR=Équipe de démonstration"_a},
    {"ts2_2", "qvNavBtnSDAGEPlus", "qSDAGE", "T_SDAGE_ZH", "qvDBLkpCboSDAGE", ""},
    {"ts2_2", "qvNavBtnTypoPhyPlus", "qTypoPhy", "T_TYPO_PHY_ZH", "qvDBLkcboTypoPhy", ""},
    {"ts2_2", "qvNavBtnCorineBioPlus", "qCorineBio", "T_CORINE_BIO_ZH", "qvDBLkCboCorine", ""},
    {"ts2_3", "qvNavBtnSortieEauPlus", "qSortieEau", "T_SORTIE_EAU_ZH", "qvDBLkcboTypeSortieEau", "RES_CODE=3"},
    {"ts2_3", "qvNavBtnEntEauPlus", "qEntEau", "T_ENT_EAU_ZH", "qvDBLkcboTypeEntEau", "RES_CODE=3"},
    {"ts2_3bis", "qvNavBtnQualiteEauPlus", "qQualiteEau", "T_QUALITE_EAU_ZH", nullptr,
     "QU_LOC_MES=Point de démonstration;QU_NAT_MESURES=Température"_a},
    {"ts2_3bis", "qvNavBtnFonctHydroPlus", "qFonctHydro", "T_FONCT_HYDRO_ZH", "qvDBLkcboFonctHydro", ""},
    {"ts2_4", "qvNavBtnInventairePlus", "qInventaire", "T_INVENTAIRE", "lkCboCodeInventaire", ""},
    {"ts2_5", "qvNavBtnEspVegPlus", "qEspVeg", "T_ESP_VEG_ZH", "qvDBLkcboEspVeg2", ""},
    {"ts2_5bis", "qvNavBtnEspAniPlus", "qEspAni", "T_ESP_ANI_ZH", "qvDBLkcboEspAni2", ""},
    {"ts2_5bis", "qvNavBtnOiseauxPlus", "qOiseaux", "T_OISEAUX_ZH", "qvDBLkcboOiseaux2", ""},
    {"ts2_6", "qvNavBtnHabitatPlus", "qHabitat", "T_HABITAT_ZH", "qvDBLkcboHabitat", ""},
    {"ts2_6bis", "qvNavBtnFonctBioPlus", "qFonctBio", "T_FONCT_BIO_ZH", "qvDBlkcboFonctBio", ""},
    {"ts2_7", "qvNavBtnActHumPlus", "qActHum", "T_ACT_HUM_ZH", "qvDBLkcboActHum", ""},
    {"ts2_7", "qvNavBtnActHum2Plus", "qActHum2", "T_ACT_HUM_ZH2", "qvDBLkcboActHum2", ""},
    {"ts2_8", "qvNavBtnFactInfPlus", "qFactInf", "T_FACT_INF_ZH1", "qvDBLkcboFactInf", ""},
    {"ts2_8", "qvNavBtnFactInf2Plus", "qFactInf2", "T_FACT_INF_ZH2", "qvDBLkcboFactInf2", ""},
    {"ts2_9", "qvNavBtnValSEPlus", "qValSE", "T_VAL_SE_ZH", "qvDBLkcbodmValSE", ""},
    {"ts3_1", "qvNavBtnStatutFoncierPlus", "qStatutFoncier", "T_STATUT_FONC_ZH", "qvDBLkcboStatutFoncier", ""},
    {"ts3_2", "qvNavBtnMesureProtPlus", "qMesureProt", "T_MES_PROT_ZH", "qvDBLkcboMesureProt", ""},
    {"ts3_3", "qvNavBtnMesureProtAquaPlus", "qMesureProtAqua", "T_MES_PROT_MA", "qvDBLkcboMesureProtAqua", ""},
    {"ts3_4", "qvNavBtnInstContFinacierPlus", "qInstContFinacier", "T_INST_CF_ZH", "qvDBLkcboInstContFinacier",
     "ICZ_DUREE=3 ans"},
    {"ts5_1", "qvNavBtnOrientZHPlus", "qOrientZH", "T_ORIENT_ZH", nullptr,
     "ORZ_RANG=9;ORZ_RECOM=Suivre la végétation;ORZ_MODAL=Relevés annuels"_a},
    {"ts6_1", "qvNavBtnDelCartoZhPlus", "qDelCartoZh", "T_DEL_CARTO_ZH", "qvDBlkcboDelCartoZh", ""},
    {"ts6_1", "qvNavBtnIGNPlus", "qIGN", "T_IGN", "qvDBLkCboIGN", ""},
    {"ts7_1", "qvNavBtnEspVegDirenPlus", "qEspVegDiren", "T_ESP_VEG_DIREN_ZH", "qvDBLkCboEspeceVeg", ""},
    {"ts7_2", "qvNavBtnEspAniDirenPlus", "qEspAniDiren", "T_ESP_ANI_DIREN_ZH", "qvDBLkCboEspeceAni", ""},
};

// The values a field of the detail holds for the wetland shown.
std::vector<String> ValeursDe(TDataSet* Detail, const String& Champ) {
  std::vector<String> Valeurs;
  Detail->DisableControls();
  for (Detail->First(); !Detail->Eof(); Detail->Next()) Valeurs.push_back(Detail->FieldByName(Champ)->AsString());
  Detail->EnableControls();
  return Valeurs;
}

// The first code of the combo's list that is not among Pris; empty when the list has none.
String CodeLibre(TqvDBLookupCombo* Combo, const std::vector<String>& Pris) {
  TDataSet* Liste = Combo->LookupTable();
  if (Liste == nullptr || !Liste->Active()) return String();
  String Libre;
  Liste->DisableControls();
  TBookmark Marque = Liste->GetBookmark();
  for (Liste->First(); !Liste->Eof() && Libre.empty(); Liste->Next()) {
    String Code = Liste->FieldByName(Combo->LookupField())->AsString();
    if (std::find(Pris.begin(), Pris.end(), Code) == Pris.end()) Libre = Code;
  }
  if (Liste->BookmarkValid(Marque)) Liste->GotoBookmark(Marque);
  Liste->FreeBookmark(Marque);
  Liste->EnableControls();
  return Libre;
}

// Each wetland opens from the list and shows every sheet, without a message (the sheets of the
// first are kept as screenshots); then, in edit mode, it takes a row on every sheet that takes one,
// from the set's own lists, and the validation writes them all.
TEST_F(DemoSamplesTest, EachWetlandShowsEverySheetAndTakesARowOnEach) {
  TModalScript Questions;
  for (const char* Code : kWetlands) {
    ASSERT_TRUE(AppTest::ShowSheet(Fiche, 0).Done());
    ASSERT_TRUE(AppTest::OpenFromList(Fiche, Code).Done()) << Code;
    EXPECT_EQ(dmVelbor->qDetailZoneHumide->FieldByName("ZH_CODE")->AsString(), Code);
    for (int i = 1; i < Fiche->OxPageControl->PageCount(); ++i) {
      ASSERT_TRUE(AppTest::ShowSheet(Fiche, i).Done()) << Code << " sheet " << i;
      if (String(Code) == kWetlands[0]) {
        RECT Window;
        GetWindowRect(Fiche->Handle(), &Window);
        HDC Screen = GetDC(nullptr);
        SaveScreenshotOf(Screen, Window.left, Window.top, Window.right - Window.left, Window.bottom - Window.top,
                         "demo-" + Fiche->OxPageControl->Pages(i)->Name());
        ReleaseDC(nullptr, Screen);
      }
    }
  }
  auto Compte = [](const char* Table, const String& Code) {
    return AppTest::ReadNumber(String("select count(*) from ") + Table + " where ZH_CODE = " + QuotedStr(Code));
  };
  for (const char* Code : kWetlands) {
    SCOPED_TRACE(Code);
    std::map<String, double> Avant;
    for (const TAjoutDemo& A : kAjouts) Avant[A.Table] = Compte(A.Table, Code);
    ASSERT_TRUE(AppTest::ShowSheet(Fiche, 0).Done());
    ASSERT_TRUE(dmVelbor->qListeZoneHumide->Locate("zh_code", Code, {}));
    ASSERT_TRUE(GiveFocus(Fiche->OxDBGrid1));
    Press(VK_F12);
    ASSERT_TRUE(WaitFor("edit mode", [&] { return Fiche->EnEdition(); }));
    for (int i = 1; i < Fiche->OxPageControl->PageCount(); ++i) {
      ASSERT_TRUE(AppTest::ShowSheet(Fiche, i).Done()) << "sheet " << i;
      const String Sheet = Fiche->OxPageControl->Pages(i)->Name();
      for (const TAjoutDemo& A : kAjouts) {
        if (Sheet != A.Sheet) continue;
        SCOPED_TRACE(A.DataSet);
        auto* Detail = dynamic_cast<TDataSet*>(dmVelbor->FindComponent(A.DataSet));
        auto* Combo = A.Combo != nullptr ? dynamic_cast<TqvDBLookupCombo*>(Fiche->FindComponent(A.Combo)) : nullptr;
        auto* Bouton = dynamic_cast<TControl*>(Fiche->FindComponent(A.Button));
        ASSERT_NE(Detail, nullptr);
        ASSERT_NE(Bouton, nullptr);
        ASSERT_TRUE(A.Combo == nullptr || Combo != nullptr) << A.Combo;
        const String Champ = Combo != nullptr ? Combo->DataField() : String();
        const std::vector<String> Pris = Champ.empty() ? std::vector<String>() : ValeursDe(Detail, Champ);
        const int Lignes = Detail->RecordCount();
        Bouton->OnClick(Bouton);
        PumpPending();
        ASSERT_EQ(Detail->State(), dsInsert) << "the new row";
        if (String(A.DataSet) == "qInventaire") {
          // The nature first, ZICO, which none of the wetlands names: its list gives the code.
          Detail->FieldByName("INV_TYPE")->SetAsString("3");
          if (Detail->State() == dsBrowse) Detail->Edit();
          // Then the code's combo, as the operator goes on to it.
          ASSERT_TRUE(GiveFocus(Fiche->lkCboCodeInventaire));
          if (Detail->State() == dsBrowse) Detail->Edit();
        }
        if (Combo != nullptr) {
          String Libre = CodeLibre(Combo, Pris);
          ASSERT_FALSE(Libre.empty()) << "the list of " << A.Combo << " offers a code the wetland has not";
          Detail->FieldByName(Champ)->SetAsString(Libre);
          if (Detail->State() == dsBrowse) Detail->Edit();
        }
        for (String Reste = A.Autres; !Reste.empty();) {
          std::size_t Fin = std::min(Reste.find(';'), Reste.size());
          String Autre = Reste.substr(0, Fin);
          Reste.erase(0, std::min(Fin + 1, Reste.size()));
          std::size_t Egal = Autre.find('=');
          Detail->FieldByName(Autre.substr(0, Egal))->SetAsString(Utf8ToAnsi(Autre.substr(Egal + 1)));
        }
        Detail->CheckBrowseMode();
        PumpPending();
        EXPECT_FALSE(frmAttention->Visible()) << AnsiToUtf8(frmAttention->Label1->Caption());
        EXPECT_EQ(Detail->RecordCount(), Lignes + 1);
      }
    }
    Press(VK_F8);
    ASSERT_TRUE(WaitFor("the list after the validation", [&] { return !Fiche->EnEdition() || !Questions.Asked.empty(); }));
    ASSERT_TRUE(Questions.Asked.empty()) << AnsiToUtf8(Questions.Asked[0].Text);
    for (const TAjoutDemo& A : kAjouts) EXPECT_EQ(Compte(A.Table, Code), Avant[A.Table] + 1) << A.Table;
  }
  for (const TModalQuestion& Q : Questions.Asked) ADD_FAILURE() << "asked: " << Q.Caption << ": " << AnsiToUtf8(Q.Text);
}

}  // namespace
