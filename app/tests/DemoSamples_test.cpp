// Tests of the demonstration set shipped in samples/: its two exchange files imported into the
// starting database as a new operator imports them, every row of the inventory file in the
// database, every code the wetlands hold known to its dictionary, and every sheet of each
// wetland shown in the record window without a message.
#include <gtest/gtest.h>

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
      {"T_ESP_VEG_ZH", "TAXON_CODE", "select TAXON_CODE from D_TAXON"},
      {"T_ESP_ANI_ZH", "TAXON_CODE", "select TAXON_CODE from D_TAXON"},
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

// Each wetland opens from the list and shows every sheet, without a message; the sheets of the
// first are kept as screenshots.
TEST_F(DemoSamplesTest, EachWetlandShowsEverySheet) {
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
  for (const TModalQuestion& Q : Questions.Asked) ADD_FAILURE() << "asked: " << Q.Caption << ": " << Q.Text;
}

}  // namespace
