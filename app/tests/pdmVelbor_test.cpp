// Tests of the data module: loading on a test database, record selection, the record's rounding
// and picture, the defaults and texts of detail rows, the duplicate and existence checks with
// their notice and its repair, and the messages of refused posts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <vector>

#include <unistd.h>

#include "AppTestSupport.h"
#include "DateTime.h"
#include "DateTimeFormat.h"
#include "Dialogs.h"
#include "FileUtils.h"
#include "FormatSettings.h"
#include "OsPort.h"
#include "ScopeGuard.h"
#include "SqliteError.h"
#include "Streams.h"
#include "SqliteSession.h"
#include "SqliteStatement.h"
#include "StrUtils.h"
#include "TestDatabase.h"
#include "TextOrder.h"
#include "pMiseAJourBase.h"
#include "pUtilZH.h"
#include "pdmVelbor.h"
#include "pfrmAttention.h"
#include "pfrmPreparationEtat.h"

namespace {

// The record window as the module reaches it: records what the module asks of it.
class TFakeZoneHumide : public TfrmZoneHumideBase {
  VELBOR_DECLARE_CLASS(TFakeZoneHumide, TfrmZoneHumideBase)
 public:
  explicit TFakeZoneHumide(TComponent* AOwner) : TfrmZoneHumideBase(AOwner, true) {}
  int ModifTag = 0;
  TColor PageColor = clNone;
  int ValidationTag = -1;
  int Enters = 0;
  int DbeTypeRepaints = 0;
  TDataSet* CodeLookupTable = nullptr;
  int FreeEntry = -1;
  int RetoursListe = 0;

  int OxExBtnModifTag() override { return ModifTag; }
  void SetOxExBtnModifTag(int Value) override { ModifTag = Value; }
  TColor OxLookOutActivePageColor() override { return PageColor; }
  void SetOxLookOutActivePageColor(TColor Value) override { PageColor = Value; }
  void SetBbtnValidationTag(int Value) override { ValidationTag = Value; }
  void ts1_1EnterActivePage() override {
    ++Enters;
    throw EInvalidOperation("Impossible de focaliser une fenêtre invisible"_a);
  }
  void RepaintDbeType() override { ++DbeTypeRepaints; }
  void SetLkCboCodeInventaireLookupTable(TDataSet* Table) override { CodeLookupTable = Table; }
  void SetLkCboCodeInventaireFreeEntry(bool Value) override { FreeEntry = Value ? 1 : 0; }
  void lopGeneraleClick(TObject*) override { ++RetoursListe; }
  bool EditionLaissee() override { return true; }
};
VELBOR_IMPLEMENT_CLASS(TFakeZoneHumide)

// The record window's lookup combo of a detail row.
class TFakeCombo : public ILookupComboActif {
 public:
  TFakeCombo(TDataSource* Source, const String& Field) : Source(Source), Field(Field) {}
  TDataSource* Source;
  String Field;
  int DropDowns = 0;
  int Clears = 0;
  int Refreshes = 0;
  TDataSource* GetDataSource() override { return Source; }
  String GetDataField() override { return Field; }
  void DropDown() override { ++DropDowns; }
  void ClearEditText() override { ++Clears; }
  void RefreshLookupDisplay() override { ++Refreshes; }
};

class DataModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FormatSettings = TFormatSettings::French();
    AppTest::MakeModuleDatabase();
    Arrange();
    Application->CreateForm(Main);
    Application->CreateForm(dmVelbor);
    Application->CreateForm(frmAttention);
    dm = dmVelbor;
  }
  void TearDown() override {
    if (dmVelbor != nullptr) dmVelbor->SetComboActif(nullptr);
    if (frmZoneHumide != nullptr) {
      frmZoneHumide->Free();
      frmZoneHumide = nullptr;
    }
    if (frmAttention != nullptr) {
      frmAttention->Free();
      frmAttention = nullptr;
    }
    if (dmVelbor != nullptr) dmVelbor->Free();
    if (Main != nullptr) Main->Free();
    NomUtilisateur.clear();
    Organisme.clear();
    FormatSettings = TFormatSettings::French();
  }
  // Rows a test adds to the database before the module loads.
  virtual void Arrange() {}

  void Execute(const String& Sql) { AppTest::OpenModuleDatabase()->Execute(Sql); }

  // The record of Code selected through the list, opened with its details, as the record window
  // does when it enters a record page.
  void OuvrirFiche(const String& Code) {
    ASSERT_TRUE(dm->qListeZoneHumide->Locate("zh_code", Code, {})) << Code;
    dm->qDetailZoneHumide->Open();
    for (int i = 0; i < dm->ComponentCount(); ++i)
      if (auto* Detail = dynamic_cast<TDataSet*>(dm->Components(i)); Detail != nullptr && Detail->Tag == 6)
        Detail->Open();
  }

  TFakeZoneHumide* OuvrirFenetreFiche() {
    auto* Window = new TFakeZoneHumide(Application);
    frmZoneHumide = Window;
    return Window;
  }

  // The notice shows once the write that ran the check has ended: when the messages pending
  // then have run.
  bool NoticeMontree(const String& Text) {
    Application->ProcessMessages();
    return frmAttention->Visible() && frmAttention->Label1->Caption() == Text;
  }

  AppTest::TTestMainForm* Main = nullptr;
  TdmVelbor* dm = nullptr;
};

// --- Loading ----------------------------------------------------------------------------------------

TEST_F(DataModuleTest, LoadingConnectsToTheBaseFolderBesideTheProgramAndOpensTheStoredDatasets) {
  EXPECT_TRUE(dm->ADOConnection->Connected());
  EXPECT_EQ(dm->ADOConnection->Tag, 1);
  EXPECT_EQ(dm->ADOConnection->DatabaseFile(), AppTest::ModuleDatabasePath());
  EXPECT_EQ(CheminBase, AppTest::ProgramFolder() + "base\\");
  EXPECT_EQ(FormatSettings.DecimalSeparator, ',');

  int Details = 0;
  for (int i = 0; i < dm->ComponentCount(); ++i) {
    auto* DataSet = dynamic_cast<TDataSet*>(dm->Components(i));
    if (DataSet == nullptr) continue;
    String Name = DataSet->Name();
    bool Stored = Name.starts_with("D_") || Name.starts_with("T_") || Name.starts_with("qType") ||
                  Name.starts_with("qINT_FONCT") || Name == "qListeZoneHumide" || Name == "qmtMemTableImage";
    if (DataSet->Tag == 6) {
      ++Details;
      auto* Detail = dynamic_cast<TADODataSet*>(DataSet);
      ASSERT_NE(Detail, nullptr) << Name;
      EXPECT_EQ(Detail->LockType(), ltBatchOptimistic) << Name;
      EXPECT_EQ(Detail->GetDataSource(), dm->dsQZoneHumide) << Name;
      EXPECT_EQ(Detail->Parameters()->ParamByName("ZH_CODE")->Size, 510) << Name;
    }
    EXPECT_EQ(DataSet->Active(), Stored) << Name;
  }
  EXPECT_EQ(Details, 34);
  EXPECT_FALSE(dm->qDetailZoneHumide->Active());
  EXPECT_EQ(dm->qListeZoneHumide->RecordCount(), 3);
  EXPECT_EQ(dm->qType7->RecordCount(), 1);
  EXPECT_EQ(dm->qType7->FieldByName("code")->AsString(), "0");
  EXPECT_EQ(dm->dsInventaire->ClassName(), "TqvDataSource");
}

TEST_F(DataModuleTest, TheConnectionStringListsTheProviderPropertiesInOrder) {
  String Folder = ExtractFileDir(OsPort::ProgramPath());
  const std::pair<const char*, String> Expected[] = {
      {"Provider", "Microsoft.Jet.OLEDB.4.0"},
      {"User ID", "Admin"},
      {"Data Source", Folder + "\\base\\velbor.mdb"},
      {"Mode", "ReadWrite"},
      {"Extended Properties", ""},
      {"Jet OLEDB:System database", ""},
      {"Jet OLEDB:Registry Path", ""},
      {"Jet OLEDB:Database Password", ""},
      {"Jet OLEDB:Engine Type", "5"},
      {"Jet OLEDB:Database Locking Mode", "1"},
      {"Jet OLEDB:Global Partial Bulk Ops", "2"},
      {"Jet OLEDB:Global Bulk Transactions", "1"},
      {"Jet OLEDB:New Database Password", ""},
      {"Jet OLEDB:Create System Database", "False"},
      {"Jet OLEDB:Encrypt Database", "False"},
      {"Jet OLEDB:Don't Copy Locale on Compact", "False"},
      {"Jet OLEDB:Compact Without Replica Repair", "False"},
      {"Jet OLEDB:SFP", "False"},
  };
  String Text = dm->ADOConnection->ConnectionString();
  std::vector<TConnectionProperty> Properties = ParseConnectionString(Text);
  ASSERT_EQ(Properties.size(), std::size(Expected)) << Text;
  for (std::size_t i = 0; i < Properties.size(); ++i) {
    EXPECT_EQ(Properties[i].Name, Expected[i].first);
    EXPECT_EQ(Properties[i].Value, Expected[i].second) << Expected[i].first;
  }
  EXPECT_FALSE(Text.ends_with(";"));
  EXPECT_NE(Text.find("Extended Properties=\"\";"), String::npos);
}

TEST_F(DataModuleTest, LookupsReachRegionLabelsThroughTheDepartment) {
  ASSERT_TRUE(dm->D_COMMUNE->Locate("COM_CODE", "73065", {}));
  EXPECT_EQ(dm->D_COMMUNE->FieldByName("LIBDEP")->AsString(), "Savoie");
  EXPECT_EQ(dm->D_COMMUNE->FieldByName("LIBREG")->AsString(), "Auvergne-Rhône-Alpes"_a);
  // The dictionary keeps commune names longer than the 35 characters of old.
  EXPECT_EQ(dm->D_COMMUNE->FieldByName("COM_LIB")->Size(), 50);
}

// --- Record selection -------------------------------------------------------------------------------

TEST_F(DataModuleTest, ScrollingTheListRepointsTheClosedRecord) {
  auto* Window = OuvrirFenetreFiche();
  Window->ModifTag = 1;
  ASSERT_TRUE(dm->qListeZoneHumide->Locate("zh_code", "073ASTERS0002", {}));
  EXPECT_EQ(dm->qDetailZoneHumide->CommandText(), "select * from T_ZONE_HUMIDE where ZH_CODE = '073ASTERS0002'");
  EXPECT_FALSE(dm->qDetailZoneHumide->Active());
  EXPECT_EQ(Window->ModifTag, 0);

  dm->qDetailZoneHumide->Open();
  EXPECT_EQ(Window->Caption(), "Zone humide - 073ASTERS0002 Tourbière du Col"_a);
  EXPECT_EQ(dm->qDetailZoneHumide->FieldByName("libType")->AsString(), "Enveloppe de référence"_a);
  // An open record is closed by the next scroll and left for the record window to open.
  ASSERT_TRUE(dm->qListeZoneHumide->Locate("zh_code", "073ASTERS0001", {}));
  EXPECT_FALSE(dm->qDetailZoneHumide->Active());
}

class ApostropheCodeTest : public DataModuleTest {
  void Arrange() override {
    Execute("INSERT INTO T_ZONE_HUMIDE (ZH_CODE, ZH_NOM, ZH_STATUT) VALUES ('073L''ILE01', 'Marais de l''Île', 'A')"_a);
    Execute("INSERT INTO T_COMMUNE_ZH VALUES ('073L''ILE01', '73008')");
  }
};

TEST_F(ApostropheCodeTest, ACodeHoldingAnApostropheSelectsItsOwnRecord) {
  OuvrirFiche("073L'ILE01");
  ASSERT_TRUE(dm->qDetailZoneHumide->Active());
  EXPECT_EQ(dm->qDetailZoneHumide->RecordCount(), 1);
  EXPECT_EQ(dm->qDetailZoneHumide->FieldByName("ZH_NOM")->AsString(), "Marais de l'Île"_a);
  EXPECT_EQ(dm->qCommune->RecordCount(), 1);
  EXPECT_EQ(dm->qCommune->FieldByName("LIBELLE")->AsString(), "Aix-les-Bains");
}

// A wetland whose detail rows without a key the operator typed with the stock sqlite3 tool, in an
// order that none of the indexes the operator made there follows.
class OperatorIndexDetailsTest : public DataModuleTest {
  void Arrange() override { ASSERT_EQ(AppTest::TypeWetlandOutOfIndexOrder(), ""); }
};

// The record window's detail grids and the sheets show the rows in the order they were typed: the
// other names and water measures in the base's rowid order, the history by date, the latest first,
// and the orientations by rank, each in that order among those of one date or rank.
TEST_F(OperatorIndexDetailsTest, TheDetailsWithoutAKeyShowTheirRowsInTheBasesOrder) {
  OuvrirFiche("074ORDRES0001");
  const auto rows = [](TDataSet* Detail, std::initializer_list<const char*> Fields) {
    std::vector<String> Rows;
    for (Detail->First(); !Detail->Eof(); Detail->Next()) {
      String Row;
      for (const char* Field : Fields) Row += (Row.empty() ? "" : "/") + Detail->FieldByName(Field)->AsString();
      Rows.push_back(Row);
    }
    return Rows;
  };
  EXPECT_EQ(rows(dm->qAlias, {"ALIAS_LIB"}), (std::vector<String>{"Saules", "Aulnaie", "Marais"}));
  EXPECT_EQ(rows(dm->qQualiteEau, {"QU_LOC_MES", "QU_NAT_MESURES"}),
            (std::vector<String>{"Source/pH", "Exutoire/Nitrates", "Canal/Débit"_a}));
  EXPECT_EQ(rows(dm->qHistorique, {"HISTO_AUTEUR"}), (std::vector<String>{"Martin", "Petit", "Dupont", "Durand"}));
  EXPECT_EQ(rows(dm->qOrientZH, {"ORZ_RECOM"}), (std::vector<String>{"Maintenir", "Entretenir", "Restaurer"}));
}

TEST_F(DataModuleTest, AReportReselectionReopensTheRecordAndEveryDetailThenClearsTheFlag) {
  OuvrirFiche("073ASTERS0002");
  Main->ActionList1->Tag = 1;
  ASSERT_TRUE(dm->qListeZoneHumide->Locate("zh_code", "073ASTERS0001", {}));
  EXPECT_TRUE(dm->qDetailZoneHumide->Active());
  EXPECT_EQ(dm->qDetailZoneHumide->FieldByName("ZH_CODE")->AsString(), "073ASTERS0001");
  EXPECT_EQ(dm->qCorineBio->RecordCount(), 2);
  EXPECT_EQ(dm->qHistorique->RecordCount(), 2);
  EXPECT_EQ(Main->ActionList1->Tag, 0);
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(DataModuleTest, TheRecordWindowIsColouredWhileTheRecordIsEdited) {
  auto* Window = OuvrirFenetreFiche();
  OuvrirFiche("073ASTERS0002");
  dm->qDetailZoneHumide->Edit();
  EXPECT_EQ(Window->PageColor, clSkyBlue);
  EXPECT_EQ(Window->ValidationTag, 1);
  dm->qDetailZoneHumide->Cancel();
  EXPECT_EQ(Window->PageColor, clMedGray);
  EXPECT_EQ(Window->ValidationTag, 0);
  int Enters = Window->Enters;
  EXPECT_GT(Enters, 0);  // its error is ignored
  // The modification flag keeps the colour; a report re-selection does not place the buttons.
  Window->ModifTag = 1;
  Main->ActionList1->Tag = 1;
  dm->qDetailZoneHumide->Edit();
  dm->qDetailZoneHumide->Cancel();
  EXPECT_EQ(Window->PageColor, clSkyBlue);
  EXPECT_EQ(Window->Enters, Enters + 0);
}

// --- Rounding of the measures -----------------------------------------------------------------------

struct TArrondi {
  const char* Field;
  double Typed;
  double Stored;
};

class RoundingTest : public DataModuleTest, public ::testing::WithParamInterface<TArrondi> {};

TEST_P(RoundingTest, ATypedMeasureIsStoredRounded) {
  OuvrirFiche("073ASTERS0002");
  dm->qDetailZoneHumide->Edit();
  dm->qDetailZoneHumide->FieldByName(GetParam().Field)->SetAsFloat(GetParam().Typed);
  EXPECT_DOUBLE_EQ(dm->qDetailZoneHumide->FieldByName(GetParam().Field)->AsFloat(), GetParam().Stored);
}

// Showing a record never writes it, whatever its stored measures.
TEST_P(RoundingTest, ShowingARecordLeavesItsStoredMeasureAsItIs) {
  char Value[64];
  std::snprintf(Value, sizeof Value, "%.6f", GetParam().Typed);
  Execute(Format("UPDATE T_ZONE_HUMIDE SET %s = %s WHERE ZH_CODE = '073ASTERS0002'", {GetParam().Field, String(Value)}));
  OuvrirFiche("073ASTERS0002");
  EXPECT_EQ(dm->qDetailZoneHumide->State(), dsBrowse);
  EXPECT_FALSE(dm->ArrondiEnCours());
  EXPECT_FALSE(dm->qDetailZoneHumide->Modified());
  double Stored =
      AppTest::ReadNumber(Format("SELECT %s FROM T_ZONE_HUMIDE WHERE ZH_CODE = '073ASTERS0002'", {GetParam().Field}));
  EXPECT_DOUBLE_EQ(Stored, GetParam().Typed);
}

INSTANTIATE_TEST_SUITE_P(Measures, RoundingTest,
                         ::testing::Values(TArrondi{"ZH_SUPERFICIE", 12.345678, 12.3457},
                                           TArrondi{"ZH_LONGUEUR", 1.23456, 1.235},
                                           TArrondi{"ZH_ALTITUDE", 245.5, 246},
                                           TArrondi{"ZH_ALTITUDE", 244.5, 244}));

// A number the field cannot hold exactly with the decimals it keeps (20 digits typed as a length)
// is refused with a message quoting the value as typed, naming the field by the label the operator
// sees and giving the allowed range, and the field keeps its value; the largest one it holds is
// shown whole.
TEST_F(DataModuleTest, ARecordNumberTooLargeForItsFieldIsRefused) {
  struct TCas {
    const char* Field;
    const char* Label;
    const char* Largest;
    const char* Range;
  } Cas[] = {
      {"ZH_LONGUEUR", "Longueur (km)", "999999999999,999", "-999999999999,999 à 999999999999,999"_a},
      {"ZH_SUPERFICIE", "Superficie (ha)", "99999999999,9999", "-99999999999,9999 à 99999999999,9999"_a},
      {"ZH_ALTITUDE", "Altitude (m)", "999999999999999", "-999999999999999 à 999999999999999"_a},
      {"ZH_NBR_VEG", "Nombre d'espèces végétales (directive Habitat)"_a, "999999999999999",
       "-999999999999999 à 999999999999999"_a},
  };
  OuvrirFiche("073ASTERS0001");
  dm->qDetailZoneHumide->Edit();
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Field);
    TField* Field = dm->qDetailZoneHumide->FieldByName(C.Field);
    Field->SetText("12");
    try {
      Field->SetText("100000000000000000000");
      ADD_FAILURE() << "accepted";
    } catch (EDatabaseError& E) {
      EXPECT_EQ(E.Message, String("100000000000000000000 n'est pas une valeur correcte pour le champ '") + C.Label +
                               "'. Les valeurs autorisées vont de "_a + C.Range);
    }
    EXPECT_EQ(Field->AsFloat(), 12);
    Field->SetText(C.Largest);
    EXPECT_EQ(Field->DisplayText(), C.Largest);
  }
}

// --- Connection picture -----------------------------------------------------------------------------

TEST_F(DataModuleTest, TheConnectionPictureFollowsTheRecordAndAMissingOneLeavesItEmpty) {
  String Picture = AppTest::ProgramFolder() + "base\\connexion1.bmp";
  {
    TFileStream File(Picture, fmCreate);
    File.Write("BMimage", 7);
  }
  Execute("UPDATE T_ZONE_HUMIDE SET ZH_CONNEXION = '1' WHERE ZH_CODE = '073ASTERS0002'");
  Execute("UPDATE T_ZONE_HUMIDE SET ZH_CONNEXION = '2' WHERE ZH_CODE = '971PNG   0001'");
  OuvrirFiche("073ASTERS0002");
  EXPECT_EQ(dm->qmtMemTableImage->RecordCount(), 1);
  EXPECT_EQ(dm->qmtMemTableImage->FieldByName("image")->AsString(), "BMimage");

  // connexion2.bmp does not exist: the record is shown all the same, without a picture.
  dm->qDetailZoneHumide->Close();
  ASSERT_TRUE(dm->qListeZoneHumide->Locate("zh_code", "971PNG   0001", {}));
  EXPECT_NO_THROW(dm->qDetailZoneHumide->Open());
  EXPECT_TRUE(dm->qDetailZoneHumide->Active());
  EXPECT_EQ(dm->qmtMemTableImage->RecordCount(), 1);
  EXPECT_TRUE(dm->qmtMemTableImage->FieldByName("image")->IsNull());
  ::DeleteFileA(Picture.c_str());
}

// The picture is written to its row only when it changed: the record scrolled again (a detailed
// sheet's bands scroll it some sixty times) leaves the row alone, and a file written since, or gone,
// is read again.
TEST_F(DataModuleTest, TheConnectionPictureIsWrittenAgainOnlyWhenItChanged) {
  struct TPosts : TObject {
    int Count = 0;
    void Posted(TDataSet*) { ++Count; }
  } Posts;
  String Picture = AppTest::ProgramFolder() + "base\\connexion1.bmp";
  auto Write = [&](const String& Bytes) {
    TFileStream File(Picture, fmCreate);
    File.Write(Bytes.data(), std::int64_t(Bytes.size()));
  };
  Write("BMimage");
  Execute("UPDATE T_ZONE_HUMIDE SET ZH_CONNEXION = '1' WHERE ZH_CODE = '073ASTERS0002'");
  OuvrirFiche("073ASTERS0002");
  TField* Image = dm->qmtMemTableImage->FieldByName("image");
  ASSERT_EQ(Image->AsString(), "BMimage");
  dm->qmtMemTableImage->AfterPost = TDataSetNotifyEvent(&Posts, &TPosts::Posted);
  auto Scroll = [&] { dm->qDetailZoneHumideAfterScroll(dm->qDetailZoneHumide); };

  Scroll();
  Scroll();
  EXPECT_EQ(Posts.Count, 0);
  EXPECT_EQ(Image->AsString(), "BMimage");

  Write("BMautre");
  Scroll();
  EXPECT_EQ(Posts.Count, 1);
  EXPECT_EQ(Image->AsString(), "BMautre");

  ::DeleteFileA(Picture.c_str());
  Scroll();
  EXPECT_EQ(Posts.Count, 2);
  EXPECT_TRUE(Image->IsNull());
  dm->qmtMemTableImage->AfterPost = nullptr;
}

// A report's bands scroll the record some ninety times while it is prepared: the picture stays the
// one the command's reading of the record looked at, unless the record's connection type is
// another; once the preparation is over, the operator's next scroll looks at the file again.
TEST_F(DataModuleTest, TheConnectionPictureFileIsNotLookedAtAgainWhileAReportIsPrepared) {
  String Picture = AppTest::ProgramFolder() + "base\\connexion1.bmp";
  auto Write = [&](const String& Bytes) {
    TFileStream File(Picture, fmCreate);
    File.Write(Bytes.data(), std::int64_t(Bytes.size()));
  };
  TScopeGuard Effacer([&] { ::DeleteFileA(Picture.c_str()); });
  Write("BMimage");
  Execute("UPDATE T_ZONE_HUMIDE SET ZH_CONNEXION = '1' WHERE ZH_CODE = '073ASTERS0002'");
  OuvrirFiche("073ASTERS0002");
  TField* Image = dm->qmtMemTableImage->FieldByName("image");
  ASSERT_EQ(Image->AsString(), "BMimage");
  auto Scroll = [&] { dm->qDetailZoneHumideAfterScroll(dm->qDetailZoneHumide); };

  TfrmPreparationEtat* Preparation = nullptr;
  Application->CreateForm(Preparation);
  frmPreparationEtat = Preparation;
  TScopeGuard Liberer([] {
    frmPreparationEtat->Free();
    frmPreparationEtat = nullptr;
  });
  Preparation->SetVisible(true);
  Write("BMchange");
  Scroll();
  Scroll();
  EXPECT_EQ(Image->AsString(), "BMimage") << "the file was looked at again during the preparation";

  // Another connection type shown meanwhile: the record's own is looked at again at its scroll.
  dm->qDetailZoneHumide->Edit();
  dm->qDetailZoneHumide->FieldByName("ZH_CONNEXION")->SetAsString("2");
  EXPECT_TRUE(Image->IsNull());
  dm->qDetailZoneHumide->Cancel();
  Scroll();
  EXPECT_EQ(Image->AsString(), "BMchange");

  Write("BMencore!");
  Scroll();
  EXPECT_EQ(Image->AsString(), "BMchange");
  Preparation->SetVisible(false);
  Scroll();
  EXPECT_EQ(Image->AsString(), "BMencore!") << "the operator's scroll after the preparation kept an old picture";
}

// The picture's file is read again when its size or write time changed since it was read, and at
// every scroll while it was written in the last seconds (two writings in the same step of the file
// system's clock keep the same stamp); otherwise its bytes are taken as read. Each step writes the
// file, gives it a write time and scrolls the record.
TEST_F(DataModuleTest, TheConnectionPictureFileIsReadAgainWhenItsStampChangedOrIsRecent) {
  String Picture = AppTest::ProgramFolder() + "base\\connexion1.bmp";
  FILETIME Maintenant;
  GetSystemTimeAsFileTime(&Maintenant);
  auto Avant = [&](std::uint64_t Secondes) {
    ULARGE_INTEGER T;
    T.LowPart = Maintenant.dwLowDateTime;
    T.HighPart = Maintenant.dwHighDateTime;
    T.QuadPart -= Secondes * 10000000;
    return FILETIME{T.LowPart, T.HighPart};
  };
  struct TEtape {
    const char* Octets;
    std::uint64_t Age;  // seconds before the test's start
    const char* Vu;
  } Etapes[] = {
      {"BMimage", 3600, "BMimage"},
      {"BMautre", 3600, "BMimage"},     // same size and write time: not read again
      {"BMautre", 7200, "BMautre"},     // another write time
      {"BMimage+", 7200, "BMimage+"},   // another size
      {"BMneuf!!", 0, "BMneuf!!"},      // written now
      {"BMfrais!", 0, "BMfrais!"},      // the same stamp, but recent: read again
  };
  Execute("UPDATE T_ZONE_HUMIDE SET ZH_CONNEXION = '1' WHERE ZH_CODE = '073ASTERS0002'");
  for (std::size_t i = 0; i < std::size(Etapes); ++i) {
    const TEtape& E = Etapes[i];
    SCOPED_TRACE(i);
    {
      TFileStream File(Picture, fmCreate);
      File.Write(E.Octets, std::int64_t(std::strlen(E.Octets)));
    }
    HANDLE Fichier = CreateFileA(Picture.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(Fichier, INVALID_HANDLE_VALUE);
    const FILETIME Ecriture = Avant(E.Age);
    EXPECT_TRUE(SetFileTime(Fichier, nullptr, nullptr, &Ecriture));
    CloseHandle(Fichier);
    if (i == 0)
      OuvrirFiche("073ASTERS0002");
    else
      dm->qDetailZoneHumideAfterScroll(dm->qDetailZoneHumide);
    EXPECT_EQ(dm->qmtMemTableImage->FieldByName("image")->AsString(), E.Vu);
  }
  ::DeleteFileA(Picture.c_str());
}

// --- Defaults and texts of detail rows --------------------------------------------------------------

TEST_F(DataModuleTest, AHistoryRowCarriesTodayAndTheOperator) {
  NomUtilisateur = "Lefèvre"_a;
  Organisme = "Conservatoire d'espaces naturels";
  OuvrirFiche("073ASTERS0002");
  dm->qHistorique->Append();
  EXPECT_EQ(dm->qHistorique->FieldByName("HISTO_DATE")->AsDateTime(), Date());
  EXPECT_EQ(dm->qHistorique->FieldByName("HISTO_AUTEUR")->AsString(), NomUtilisateur);
  EXPECT_EQ(dm->qHistorique->FieldByName("HISTO_ORGANISME")->AsString(), Organisme);
  EXPECT_EQ(dm->qHistorique->FieldByName("ACTION_CODE")->AsString(), "M");
  EXPECT_EQ(dm->qHistorique->FieldByName("ZH_CODE")->AsString(), "073ASTERS0002");
  EXPECT_EQ(dm->qHistorique->FieldByName("libDate")->AsString(), FormatDateTime("dd/mm/yyyy", Date()));
}

TEST_F(DataModuleTest, InventoryLabelsComeFromTheType) {
  OuvrirFiche("073ASTERS0001");
  std::map<String, String> Labels;
  for (dm->qInventaire->First(); !dm->qInventaire->Eof(); dm->qInventaire->Next())
    Labels[dm->qInventaire->FieldByName("INV_TYPE")->AsString()] = dm->qInventaire->FieldByName("libCode")->AsString();
  EXPECT_EQ(Labels["1"], "ZNIEFF 1ère génération"_a);
  EXPECT_EQ(Labels["6"], "ZPS");
}

struct TMoisSaisi {
  const char* Text;
  bool Accepted;
};

TEST_F(DataModuleTest, AContractMonthIsTypedAsMonthAndYear) {
  OuvrirFiche("073ASTERS0001");
  TField* Month = dm->qInstContFinacier->FieldByName("ICZ_DATE");
  EXPECT_EQ(Month->DisplayText(), "02/2004");
  dm->qInstContFinacier->Edit();
  Month->SetText("");
  EXPECT_EQ(Month->AsDateTime(), EncodeDate(2004, 2, 1));
  for (const TMoisSaisi& Case : {TMoisSaisi{"13/2004", false}, TMoisSaisi{"1/2004", false},
                                 TMoisSaisi{"01-2004", false}, TMoisSaisi{"11/2005", true}}) {
    if (Case.Accepted) {
      Month->SetText(Case.Text);
      EXPECT_EQ(Month->AsDateTime(), EncodeDate(2005, 11, 1));
      EXPECT_EQ(Month->Text(), "11/2005");
    } else {
      try {
        Month->SetText(Case.Text);
        ADD_FAILURE() << Case.Text;
      } catch (EDatabaseError& E) {
        EXPECT_EQ(E.Message, "format de date incorrect, saisir MM/AAAA") << Case.Text;
      }
    }
  }
}

// Each text typed into the year field is refused quoting it, and the field keeps Held.
void ExpectRefusedAsNoDate(TField* Year, std::initializer_list<const char*> Texts, const char* Held) {
  for (const char* Typed : Texts) {
    try {
      Year->SetText(Typed);
      ADD_FAILURE() << Typed;
    } catch (EConvertError& E) {
      EXPECT_EQ(E.Message, String("'") + Typed + "' n'est pas une date correcte");
    }
    EXPECT_EQ(Year->DisplayText(), Held) << Typed;
  }
}

// A year typed that its rules would empty is refused as typed, and the field keeps its year: a
// text of another length than four (the empty text alone empties the field), a year before 1900,
// told in its box. Emptied, the year took the place of the one the row held at the next save,
// without a word.
TEST_F(DataModuleTest, ABibliographyYearItsRulesWouldEmptyIsRefusedAsTyped) {
  TModalScript Script;
  OuvrirFiche("073ASTERS0001");
  TField* Year = dm->qRefBiblio->FieldByName("REF_ANNEE");
  dm->qRefBiblio->Edit();
  Year->SetText("2003");
  ExpectRefusedAsNoDate(Year, {"850", "19855", " 2003", "x"}, "2003");
  EXPECT_TRUE(Script.Asked.empty());
  for (const char* Typed : {"1850", "1851"}) {
    EXPECT_THROW(Year->SetText(Typed), EAbort) << Typed;
    EXPECT_EQ(Year->DisplayText(), "2003") << Typed;
  }
  ASSERT_EQ(Script.Asked.size(), 2u);
  for (const TModalQuestion& Q : Script.Asked) {
    EXPECT_EQ(Q.Text, "L'année doit être supérieur à 1900 !"_a);
    EXPECT_EQ(Q.Caption, "Attention");
  }
  Year->SetText("");
  EXPECT_TRUE(Year->IsNull());
}

// A year before 1900 written otherwise than typed is emptied by the change check, silently the
// first time, then with its warning one time in two.
TEST_F(DataModuleTest, ABibliographyYearBefore1900WrittenOtherwiseIsEmptiedSilentlyThenWithAWarning) {
  TModalScript Script;
  OuvrirFiche("073ASTERS0001");
  TField* Year = dm->qRefBiblio->FieldByName("REF_ANNEE");
  dm->qRefBiblio->Edit();
  Year->SetAsDateTime(EncodeDate(1850, 1, 1));
  EXPECT_TRUE(Year->IsNull());
  EXPECT_TRUE(Script.Asked.empty());
  Year->SetAsDateTime(EncodeDate(1851, 1, 1));
  EXPECT_TRUE(Year->IsNull());
  ASSERT_EQ(Script.Asked.size(), 1u);
  EXPECT_EQ(Script.Asked[0].Text, "L'année doit être supérieur à 1900 !"_a);
  EXPECT_EQ(Script.Asked[0].Caption, "Attention");
}

// Four characters that make no year are refused with what the operator typed, not the date the
// module made of them; the field keeps its value.
TEST_F(DataModuleTest, ABibliographyYearThatIsNoYearIsRefusedQuotingWhatWasTyped) {
  OuvrirFiche("073ASTERS0001");
  TField* Year = dm->qRefBiblio->FieldByName("REF_ANNEE");
  dm->qRefBiblio->Edit();
  Year->SetText("2003");
  ExpectRefusedAsNoDate(Year, {"19x8", "abcd", "-999"}, "2003");
}

// An older database whose rows already break one of the newer keys: the module opens it, adds the
// other keys and tells the operator which tables are left unprotected.
class OlderDatabaseTest : public DataModuleTest {
 protected:
  TModalScript Script;
  void Arrange() override {
    auto Base = AppTest::OpenModuleDatabase();
    for (const char* Index : {"T_ENT_EAU_ZH_CLE", "T_INVENTAIRE_CLE", "T_REF_BIBLIO_CLE", "T_SDAGE_ZH_CLE",
                              "T_SORTIE_EAU_ZH_CLE"})
      Base->ExecuteScript("DROP INDEX " + String(Index));
    Base->ExecuteScript("PRAGMA user_version = 1");
    Base->ExecuteScript("INSERT INTO T_ENT_EAU_ZH VALUES ('073ASTERS0001', NULL, '03')");
    Base->ExecuteScript("INSERT INTO T_ENT_EAU_ZH VALUES ('073ASTERS0001', NULL, '03')");
  }
};

TEST_F(OlderDatabaseTest, OpeningItAddsTheKeysItCanAndTellsOfTheOthers) {
  ASSERT_EQ(Script.Asked.size(), 1u);
  EXPECT_EQ(Script.Asked[0].Caption, "Attention");
  EXPECT_NE(Script.Asked[0].Text.find("T_ENT_EAU_ZH."), String::npos) << Script.Asked[0].Text;
  auto Base = AppTest::OpenModuleDatabase();
  auto Nombre = [&](const char* Sql) {
    SqliteStatement Statement = Base->PrepareNative(Sql);
    return Statement.Step() ? Statement.ColumnInt64(0) : -1;
  };
  EXPECT_EQ(Nombre("PRAGMA user_version"), 1);
  EXPECT_EQ(Nombre("SELECT count(*) FROM sqlite_master WHERE name = 'T_SORTIE_EAU_ZH_CLE'"), 1);
  EXPECT_EQ(Nombre("SELECT count(*) FROM T_ENT_EAU_ZH WHERE TYPE_ES_CODE = '03'"), 2);
}

// A database of version 5, whose long texts are declared MEMO and hold numbers where texts that
// read as numbers were typed: the module opens it, mends it without a word, and its datasets,
// opened before the mending, write what is typed in a long text as a text from then on.
class MemoDatabaseTest : public DataModuleTest {
 protected:
  TModalScript Script;
  void Arrange() override {
    const String Path = AppTest::ModuleDatabasePath();
    ASSERT_TRUE(::DeleteFileA(Path.c_str()));
    SqliteSession Base(Path, TSqliteOpenMode::CreateIfMissing);
    Base.ExecuteScript(AppTest::SchemaVersion5());
    TestDatabase::LoadFixture(Base);
    Base.ExecuteScript("UPDATE T_ZONE_HUMIDE SET ZH_COMMENTAIRE = '007' WHERE ZH_CODE = '073ASTERS0001';"
                       "UPDATE D_SDAGE SET TSD_DEF = '2e3'");
  }
  static String Lire(const String& Sql) {
    auto Base = AppTest::OpenModuleDatabase();
    SqliteStatement Statement = Base->PrepareNative(Sql);
    return Statement.Step() ? Statement.ColumnText(0) : String("<none>");
  }
};

TEST_F(MemoDatabaseTest, OpeningItMendsItsLongTextsAndTheDatasetsWriteThemAsTyped) {
  EXPECT_TRUE(Script.Asked.empty());
  EXPECT_EQ(Lire("PRAGMA user_version"), IntToStr(kVersionBase));
  EXPECT_EQ(Lire("SELECT count(*) FROM sqlite_master m, pragma_table_info(m.name) c WHERE m.type = 'table' AND "
                 "upper(c.type) = 'MEMO'"),
            "0");
  EXPECT_EQ(Lire("SELECT typeof(ZH_COMMENTAIRE) || '|' || ZH_COMMENTAIRE FROM T_ZONE_HUMIDE WHERE ZH_CODE = '073ASTERS0001'"),
            "text|7");
  // A dictionary open since the module loaded.
  TDataSet* Sdage = dynamic_cast<TDataSet*>(dm->FindComponent("D_SDAGE"));
  ASSERT_NE(Sdage, nullptr);
  ASSERT_TRUE(Sdage->Active());
  Sdage->First();
  const String Code = Sdage->FieldByName("TSD_CODE")->AsString();
  EXPECT_EQ(Sdage->FieldByName("TSD_DEF")->AsString(), "2000");
  Sdage->Edit();
  Sdage->FieldByName("TSD_DEF")->SetAsString("007");
  Sdage->Post();
  EXPECT_EQ(Lire("SELECT typeof(TSD_DEF) || '|' || TSD_DEF FROM D_SDAGE WHERE TSD_CODE = '" + Code + "'"), "text|007");
  // The record, read after.
  OuvrirFiche("073ASTERS0001");
  dm->qDetailZoneHumide->Edit();
  dm->qDetailZoneHumide->FieldByName("ZH_COMMENTAIRE")->SetAsString("1.50");
  dm->qDetailZoneHumide->Post();
  EXPECT_EQ(Lire("SELECT typeof(ZH_COMMENTAIRE) || '|' || ZH_COMMENTAIRE FROM T_ZONE_HUMIDE WHERE ZH_CODE = '073ASTERS0001'"),
            "text|1.50");
}

// A database of version 5 holding a table the operator added with the stock tool, whose rows
// refer to the wetlands (Reference), and those rows broken or not: made before the module loads.
class OperatorTableDatabaseTest : public DataModuleTest {
 protected:
  TModalScript Script;
  const char* Reference = "T_ZONE_HUMIDE(ZH_CODE)";
  bool Rompre = false;
  void Arrange() override {
    const String Path = AppTest::ModuleDatabasePath();
    ASSERT_TRUE(::DeleteFileA(Path.c_str()));
    SqliteSession Base(Path, TSqliteOpenMode::CreateIfMissing);
    Base.ExecuteScript(AppTest::SchemaVersion5());
    TestDatabase::LoadFixture(Base);
    Base.ExecuteScript("CREATE TABLE T_SUIVI (ID INTEGER PRIMARY KEY, ZH_CODE VARCHAR(13) REFERENCES " + String(Reference) +
                       ", VISITE TEXT);"
                       "INSERT INTO T_SUIVI (ZH_CODE, VISITE) SELECT ZH_CODE, 'visite' FROM T_ZONE_HUMIDE");
    if (Rompre)
      Base.ExecuteScript("PRAGMA foreign_keys = OFF; UPDATE T_SUIVI SET ZH_CODE = '999INCONNU001' WHERE ID = 2;"
                         "PRAGMA foreign_keys = ON");
  }
  static long long Nombre(const char* Sql) {
    auto Base = AppTest::OpenModuleDatabase();
    SqliteStatement Statement = Base->PrepareNative(Sql);
    return Statement.Step() ? Statement.ColumnInt64(0) : -1;
  }
  static String Lire(const char* Sql) {
    auto Base = AppTest::OpenModuleDatabase();
    SqliteStatement Statement = Base->PrepareNative(Sql);
    return Statement.Step() ? Statement.ColumnText(0) : String("<none>");
  }
};

class PlainReferenceDatabaseTest : public OperatorTableDatabaseTest {};
class CascadingReferenceDatabaseTest : public OperatorTableDatabaseTest {
 protected:
  void Arrange() override {
    Reference = "T_ZONE_HUMIDE(ZH_CODE) ON DELETE CASCADE";
    OperatorTableDatabaseTest::Arrange();
  }
};
class BrokenReferenceDatabaseTest : public OperatorTableDatabaseTest {
 protected:
  void Arrange() override {
    Rompre = true;
    OperatorTableDatabaseTest::Arrange();
  }
};

// The module opens it and brings it up to date without a word, the operator's rows kept: the
// program starts on it (it stopped at every start with a plain reference, and a cascading one lost
// the operator's rows).
TEST_F(PlainReferenceDatabaseTest, OpeningItBringsItUpToDateWithTheOperatorsRows) {
  EXPECT_TRUE(Script.Asked.empty());
  EXPECT_EQ(Nombre("PRAGMA user_version"), kVersionBase);
  EXPECT_EQ(Nombre("SELECT count(*) FROM T_SUIVI"), 3);
  EXPECT_TRUE(dm->qListeZoneHumide->Active());
}

TEST_F(CascadingReferenceDatabaseTest, OpeningItBringsItUpToDateWithTheOperatorsRows) {
  EXPECT_TRUE(Script.Asked.empty());
  EXPECT_EQ(Nombre("PRAGMA user_version"), kVersionBase);
  EXPECT_EQ(Nombre("SELECT count(*) FROM T_SUIVI"), 3);
}

// Rows whose key finds no wetland, broken before the program opens the base (made with the keys off
// in the stock tool): they are the operator's, and bringing the base up to date breaks no other.
// The module brings it up to date, tells the operator which rows were already broken, and a long
// text typed from then on is stored as typed (under MEMO, "1.50" was stored as 1.5, "007" as 7).
TEST_F(BrokenReferenceDatabaseTest, OpeningItBringsItUpToDateAndNamesTheRowsAlreadyBroken) {
  ASSERT_EQ(Script.Asked.size(), 1u);
  EXPECT_EQ(Script.Asked[0].Caption, "Attention");
  EXPECT_NE(Script.Asked[0].Text.find("T_SUIVI vers T_ZONE_HUMIDE : 1 ligne (rowid 2)"), String::npos)
      << Script.Asked[0].Text;
  EXPECT_EQ(Nombre("PRAGMA user_version"), kVersionBase);
  EXPECT_EQ(Nombre("SELECT count(*) FROM T_SUIVI"), 3);
  EXPECT_EQ(Nombre("SELECT count(*) FROM T_SUIVI WHERE ZH_CODE = '999INCONNU001'"), 1) << "the operator's row as it was";
  EXPECT_TRUE(dm->qListeZoneHumide->Active());
  EXPECT_EQ(dm->qListeZoneHumide->RecordCount(), 3);
  OuvrirFiche("073ASTERS0001");
  for (const char* Tape : {"1.50", "007", "2e3"}) {
    SCOPED_TRACE(Tape);
    dm->qDetailZoneHumide->Edit();
    dm->qDetailZoneHumide->FieldByName("ZH_COMMENTAIRE")->SetAsString(Tape);
    dm->qDetailZoneHumide->Post();
    EXPECT_EQ(Lire("SELECT typeof(ZH_COMMENTAIRE) || '|' || ZH_COMMENTAIRE FROM T_ZONE_HUMIDE WHERE ZH_CODE = "
                   "'073ASTERS0001'"),
              "text|" + String(Tape));
  }
}

// A version 5 database that another program (the stock tool, a write of its own under way) keeps
// from being brought up to date: the module opens it read only, and says what and why in the
// operator's words; a long text cannot be stored as a number, for nothing is written.
class LockedOlderDatabaseTest : public DataModuleTest {
 protected:
  TModalScript Script;
  std::unique_ptr<SqliteSession> Outil;
  void Arrange() override {
    const String Path = AppTest::ModuleDatabasePath();
    ASSERT_TRUE(::DeleteFileA(Path.c_str()));
    {
      SqliteSession Base(Path, TSqliteOpenMode::CreateIfMissing);
      Base.ExecuteScript(AppTest::SchemaVersion5());
      TestDatabase::LoadFixture(Base);
    }
    Outil = AppTest::OpenModuleDatabase();
    Outil->ExecuteScript("BEGIN IMMEDIATE");
  }
  void TearDown() override {
    if (Outil != nullptr) Outil->ExecuteScript("ROLLBACK");
    Outil.reset();
    DataModuleTest::TearDown();
  }
};

TEST_F(LockedOlderDatabaseTest, OpeningItReadsItReadOnlyAndSaysWhy) {
  ASSERT_EQ(Script.Asked.size(), 1u);
  const String& Texte = Script.Asked[0].Text;
  EXPECT_EQ(Script.Asked[0].Caption, "Attention");
  EXPECT_NE(Texte.find("n'a pas pu \xEAtre mise \xE0 jour"), String::npos) << Texte;
  EXPECT_NE(Texte.find("utilis\xE9""e par un autre programme"), String::npos) << Texte;
  EXPECT_NE(Texte.find("la table "), String::npos) << Texte;
  EXPECT_NE(Texte.find("lecture seule"), String::npos) << Texte;
  EXPECT_EQ(Texte.find("velbor_table_refaite"), String::npos) << Texte;
  EXPECT_EQ(Texte.find("Instruction"), String::npos) << Texte;
  EXPECT_EQ(dm->qListeZoneHumide->RecordCount(), 3);
  Outil->ExecuteScript("ROLLBACK");
  Outil.reset();
  OuvrirFiche("073ASTERS0001");
  dm->qDetailZoneHumide->Edit();
  dm->qDetailZoneHumide->FieldByName("ZH_COMMENTAIRE")->SetAsString("1.50");
  try {
    dm->qDetailZoneHumide->Post();
    ADD_FAILURE() << "the write went through";
  } catch (const EDatabaseError& E) {
    EXPECT_NE(E.Message.find("lecture seule"), String::npos) << E.Message;
  }
  dm->qDetailZoneHumide->Cancel();
  auto Base = AppTest::OpenModuleDatabase();
  SqliteStatement Version = Base->PrepareNative("PRAGMA user_version");
  ASSERT_TRUE(Version.Step());
  EXPECT_EQ(Version.ColumnInt64(0), 5);
  SqliteStatement Remarque =
      Base->PrepareNative("SELECT count(*) FROM T_ZONE_HUMIDE WHERE typeof(ZH_COMMENTAIRE) IN ('integer', 'real')");
  ASSERT_TRUE(Remarque.Step());
  EXPECT_EQ(Remarque.ColumnInt64(0), 0);
}

// A database made by a newer version of the program: the module opens it, says so, and nothing
// is written to it.
class NewerDatabaseTest : public DataModuleTest {
 protected:
  TModalScript Script;
  void Arrange() override { AppTest::OpenModuleDatabase()->ExecuteScript("PRAGMA user_version = 99"); }
};

TEST_F(NewerDatabaseTest, OpeningItTellsTheOperatorAndRefusesEveryWrite) {
  ASSERT_EQ(Script.Asked.size(), 1u);
  EXPECT_EQ(Script.Asked[0].Caption, "Attention");
  EXPECT_NE(Script.Asked[0].Text.find("version plus r\xE9""cente"), String::npos) << Script.Asked[0].Text;
  EXPECT_NE(Script.Asked[0].Text.find("lecture seule"), String::npos) << Script.Asked[0].Text;
  try {
    dm->ADOConnection->Session()->ExecuteScript("DELETE FROM T_ALIAS");
    ADD_FAILURE() << "the write went through";
  } catch (const EDatabaseError& E) {
    EXPECT_NE(E.Message.find("lecture seule"), String::npos) << E.Message;
  }
  auto Base = AppTest::OpenModuleDatabase();
  SqliteStatement Version = Base->PrepareNative("PRAGMA user_version");
  ASSERT_TRUE(Version.Step());
  EXPECT_EQ(Version.ColumnInt64(0), 99) << "the module leaves the version alone";
  SqliteStatement Aliases = Base->PrepareNative("SELECT count(*) FROM T_ALIAS");
  ASSERT_TRUE(Aliases.Step());
  EXPECT_GT(Aliases.ColumnInt64(0), 0);
}

// A database of the previous version in a folder that takes no new file (no journal can be made
// beside it; a journal's name pointing into a folder that does not exist stands in for the folder,
// as the super-user writes into any folder): the module opens it as it stands, says nothing, and
// lists its wetlands.
class ReadOnlyOlderDatabaseTest : public DataModuleTest {
 protected:
  TModalScript Script;
  std::string Journal = OsPort::HostPath(AppTest::ModuleDatabasePath()) + "-journal";
  void Arrange() override {
    auto Base = AppTest::OpenModuleDatabase();
    Base->ExecuteScript("DROP INDEX D_COMMUNE_COM_CODE_DEP_CODE; DROP INDEX T_HISTORIQUE_ZH_CODE_HISTO_DATE; "
                        "DROP INDEX T_ZONE_HUMIDE_ACTIVES; PRAGMA user_version = 4");
    Base.reset();
    ASSERT_EQ(symlink("/nonexistent-velbor-folder/journal", Journal.c_str()), 0);
  }
  void TearDown() override {
    unlink(Journal.c_str());
    DataModuleTest::TearDown();
  }
};

TEST_F(ReadOnlyOlderDatabaseTest, OpeningItReadsItAsItStands) {
  EXPECT_TRUE(Script.Asked.empty());
  EXPECT_GT(dm->qListeZoneHumide->RecordCount(), 0);
  SqliteStatement Version = dm->ADOConnection->Session()->PrepareNative("PRAGMA user_version");
  ASSERT_TRUE(Version.Step());
  EXPECT_EQ(Version.ColumnInt64(0), 4);
}

// A database file the module cannot use stops its creation with one French sentence that names the
// file and what is wrong with it: no component's place in the description, no engine's English.
TEST(UnusableDatabase, TheModuleSaysWhatIsWrongWithTheFile) {
  FormatSettings = TFormatSettings::French();
  const String Path = AppTest::ModuleDatabasePath();
  auto Remplacer = [&](const String& Bytes) {
    TFileStream File(Path, fmCreate);
    if (!Bytes.empty()) File.WriteBuffer(Bytes.data(), std::int64_t(Bytes.size()));
  };
  auto Lire = [&] {
    TFileStream File(Path, fmOpenRead);
    String Bytes(std::size_t(File.Size()), '\0');
    File.ReadBuffer(Bytes.data(), std::int64_t(Bytes.size()));
    return Bytes;
  };
  const struct {
    const char* What;
    std::function<void()> Damage;
    const char* Expected;
  } Cases[] = {
      {"missing", [&] { ASSERT_TRUE(OsPort::DeleteFile(Path)); }, "est introuvable"},
      {"empty", [&] { Remplacer(""); }, "n'est pas une base de donn\xE9""es de ce programme"},
      {"another kind of file", [&] { Remplacer("Compte rendu de terrain\r\n" + String(5000, 'x')); },
       "n'est pas une base de donn\xE9""es de ce programme"},
      {"another program's database",
       [&] {
         ASSERT_TRUE(OsPort::DeleteFile(Path));
         SqliteSession Autre(Path, TSqliteOpenMode::CreateIfMissing);
         Autre.ExecuteScript("CREATE TABLE CLIENTS (NOM TEXT); INSERT INTO CLIENTS VALUES ('Dupont')");
       },
       "n'est pas une base de donn\xE9""es de ce programme"},
      {"a table missing", [&] { AppTest::OpenModuleDatabase()->ExecuteScript("DROP TABLE D_ACT_HUM"); },
       "n'est pas compl\xE8te : il lui manque la table D_ACT_HUM"},
      {"damaged pages",
       [&] {
         // The first page (the list of tables) is whole; every other is overwritten.
         String Bytes = Lire();
         ASSERT_GT(Bytes.size(), 8192u);
         for (std::size_t i = 4096; i < Bytes.size(); ++i) Bytes[i] = char(0x55 ^ (i & 0x3F));
         Remplacer(Bytes);
       },
       "est endommag\xE9""e"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    AppTest::MakeModuleDatabase();
    Case.Damage();
    TModalScript Script;
    AppTest::TTestMainForm* Main = nullptr;
    Application->CreateForm(Main);
    TScopeGuard FreeMain([&] { Main->Free(); });
    try {
      Application->CreateForm(dmVelbor);
      ADD_FAILURE() << "the module was made";
      dmVelbor->Free();
      continue;
    } catch (const Exception& E) {
      EXPECT_EQ(dmVelbor, nullptr);
      EXPECT_NE(E.Message.find(Case.Expected), String::npos) << E.Message;
      EXPECT_NE(E.Message.find(Path), String::npos) << E.Message;
      for (const char* Foreign : {"TdmVelbor", "database", "malformed", "no such", "Instruction", "select", "file is"})
        EXPECT_EQ(E.Message.find(Foreign), String::npos) << Foreign << " in " << E.Message;
    }
    EXPECT_TRUE(Script.Asked.empty()) << "the failure is the one message";
  }
  AppTest::MakeModuleDatabase();
}

// --- Duplicate and existence checks -----------------------------------------------------------------

TEST_F(DataModuleTest, ARepeatedCodeIsEmptiedAndNoticed) {
  OuvrirFiche("073ASTERS0001");
  dm->qCorineBio->Append();
  dm->qCorineBio->FieldByName("TCB_CODE")->SetAsString("22.1");
  EXPECT_TRUE(dm->qCorineBio->FieldByName("TCB_CODE")->IsNull());
  EXPECT_TRUE(NoticeMontree("Information déjà existante !"_a));
  ASSERT_NE(dm->CopieControle(), nullptr);
  EXPECT_EQ(dm->CopieControle()->Tag, 0);
  EXPECT_EQ(dm->qCorineBio->State(), dsInsert);
}

// The pixels Icon draws at 32 x 32 over white.
std::vector<std::uint32_t> PixelsOfIcon(HICON Icon) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 32;
  info.bmiHeader.biHeight = -32;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 32, 32};
  FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  DrawIconEx(dc, 0, 0, Icon, 32, 32, 0, nullptr, DI_NORMAL);
  GdiFlush();
  std::vector<std::uint32_t> pixels(static_cast<std::uint32_t*>(bits), static_cast<std::uint32_t*>(bits) + 32 * 32);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

TEST_F(DataModuleTest, TheNoticeShowsTheSystemsWarningSign) {
  OuvrirFiche("073ASTERS0001");
  dm->qCorineBio->Append();
  dm->qCorineBio->FieldByName("TCB_CODE")->SetAsString("22.1");
  ASSERT_TRUE(NoticeMontree("Information déjà existante !"_a));
  auto* Sign = dynamic_cast<TIcon*>(frmAttention->Image1->Picture()->Graphic());
  ASSERT_NE(Sign, nullptr);
  ASSERT_NE(Sign->Handle(), nullptr);
  const std::vector<std::uint32_t> Shown = PixelsOfIcon(Sign->Handle());
  EXPECT_EQ(Shown, PixelsOfIcon(LoadIconA(nullptr, MAKEINTRESOURCEA(32515))));  // IDI_WARNING
  EXPECT_NE(Shown, std::vector<std::uint32_t>(Shown.size(), 0xFFFFFFu));
  // Shown again, the notice keeps the one sign it was given.
  frmAttention->Hide();
  frmAttention->Show();
  EXPECT_EQ(frmAttention->Image1->Picture()->Graphic(), Sign);
}

TEST_F(DataModuleTest, AFreshCodeIsPostedIntoTheCacheAndTheSnapshotHoldsIt) {
  OuvrirFiche("073ASTERS0001");
  dm->qCorineBio->Append();
  dm->qCorineBio->FieldByName("TCB_CODE")->SetAsString("53.1");  // the module's fixture has 22.1 and 53.1
  EXPECT_TRUE(NoticeMontree("Information déjà existante !"_a));
  frmAttention->Hide();
  dm->qCorineBio->Cancel();
  Execute("INSERT INTO D_CORINE_BIO VALUES ('44.9', 'Saulaies', 2)");
  dm->D_CORINE_BIO->Requery();
  dm->qCorineBio->Append();
  dm->qCorineBio->FieldByName("TCB_CODE")->SetAsString("44.9");
  Application->ProcessMessages();
  EXPECT_FALSE(frmAttention->Visible());
  EXPECT_EQ(dm->qCorineBio->State(), dsBrowse);
  EXPECT_TRUE(dm->qCorineBio->HasPendingChanges());
  EXPECT_EQ(dm->CopieControle()->RecordCount(), 3);
}

class ApostropheDuplicateTest : public DataModuleTest {
  void Arrange() override {
    Execute("INSERT INTO D_CORINE_BIO VALUES ('a''b', 'Code d''essai', 2)");
    Execute("INSERT INTO T_CORINE_BIO_ZH VALUES ('073ASTERS0001', 'a''b', 0)");
  }
};

TEST_F(ApostropheDuplicateTest, ACodeHoldingAnApostropheIsStillFoundTwice) {
  OuvrirFiche("073ASTERS0001");
  dm->qCorineBio->Append();
  dm->qCorineBio->FieldByName("TCB_CODE")->SetAsString("a'b");
  EXPECT_TRUE(dm->qCorineBio->FieldByName("TCB_CODE")->IsNull());
  EXPECT_TRUE(NoticeMontree("Information déjà existante !"_a));
  // A trailing star is part of the code, not a prefix of "22.1".
  frmAttention->Hide();
  dm->qCorineBio->FieldByName("TCB_CODE")->SetAsString("22*");
  EXPECT_TRUE(NoticeMontree("Code inexistant !"));
}

// The operator is told, and the code stays: the check then goes on as for a known code.
TEST_F(DataModuleTest, AnUnknownCodeIsNoticedAndKept) {
  OuvrirFiche("073ASTERS0001");
  dm->qCorineBio->Append();
  dm->qCorineBio->FieldByName("TCB_CODE")->SetAsString("99.9");
  EXPECT_TRUE(NoticeMontree("Code inexistant !"));
  EXPECT_EQ(dm->qCorineBio->FieldByName("TCB_CODE")->AsString(), "99.9");
  EXPECT_EQ(dm->qCorineBio->State(), dsBrowse);
  EXPECT_TRUE(dm->qCorineBio->HasPendingChanges());
  EXPECT_EQ(dm->CopieControle()->Tag, 0);
  EXPECT_EQ(dm->CopieControle()->RecordCount(), 3);
}

TEST_F(DataModuleTest, AnErrorInsideACheckLeavesTheChecksOn) {
  OuvrirFiche("073ASTERS0001");
  dm->qCorineBio->Append();
  // The existence test is not protected: its error reaches the typing.
  dm->D_CORINE_BIO->Close();
  EXPECT_THROW(dm->qCorineBio->FieldByName("TCB_CODE")->SetAsString("44.9"), EDatabaseError);
  EXPECT_EQ(dm->CopieControle()->Tag, 0);
  dm->D_CORINE_BIO->Open();
  dm->qCorineBio->FieldByName("TCB_CODE")->SetAsString("22.1");
  EXPECT_TRUE(NoticeMontree("Information déjà existante !"_a));
}

TEST_F(DataModuleTest, ANewOrderedRowTakesTheNextNumberUnlessOneWasTyped) {
  OuvrirFiche("073ASTERS0001");
  ASSERT_EQ(dm->qFactInf->RecordCount(), 1);
  dm->qFactInf->Append();
  dm->qFactInf->FieldByName("FAI_CODE")->SetAsString("20");
  dm->qFactInf->Last();
  EXPECT_EQ(dm->qFactInf->FieldByName("FSZ_ORDRE")->AsInteger(), 2);

  ASSERT_EQ(dm->qFactInf2->RecordCount(), 1);
  dm->qFactInf2->Append();
  dm->qFactInf2->FieldByName("FSZ_ORDRE")->SetAsInteger(7);
  dm->qFactInf2->FieldByName("FAI_CODE")->SetAsString("10");
  EXPECT_EQ(dm->qFactInf2->Lookup("FAI_CODE", "10", "FSZ_ORDRE").AsInteger(), 7);
}

struct TEntree {
  const char* Type;
  const char* Permanence;  // null: left empty
  bool Doublon;
};

class WaterInletTest : public DataModuleTest, public ::testing::WithParamInterface<TEntree> {
  // A second inlet of type 01 without permanence, beside those of the fixture (02/2 and 01/1).
  void Arrange() override { Execute("INSERT INTO T_ENT_EAU_ZH VALUES ('073ASTERS0001', NULL, '02')"); }
};

TEST_P(WaterInletTest, AnInletIsIdentifiedByItsTypeAndPermanence) {
  OuvrirFiche("073ASTERS0001");
  dm->qEntEau->Append();
  dm->qEntEau->FieldByName("TYPE_ES_CODE")->SetAsString(GetParam().Type);
  if (GetParam().Permanence != nullptr) {
    // The type alone was checked and the row cached (its notice dropped); now the pair.
    frmAttention->Retirer();
    dm->qEntEau->Edit();
    dm->qEntEau->FieldByName("RES_CODE")->SetAsString(GetParam().Permanence);
  }
  EXPECT_EQ(NoticeMontree("Information déjà existante !"_a), GetParam().Doublon);
  // The value stays as typed either way.
  EXPECT_EQ(dm->qEntEau->FieldByName("TYPE_ES_CODE")->AsString(), GetParam().Type);
  EXPECT_EQ(dm->CopieControle()->Tag, 0);
}

INSTANTIATE_TEST_SUITE_P(Pairs, WaterInletTest,
                         ::testing::Values(TEntree{"02", nullptr, true}, TEntree{"02", "2", true},
                                           TEntree{"02", "1", false}, TEntree{"01", "1", true},
                                           TEntree{"01", nullptr, false}, TEntree{"03", "2", false}));

// A permanence that the permanence list does not hold is refused with a message and left empty;
// one it holds is taken without a word.
TEST_F(DataModuleTest, APermanenceNoListHoldsIsRefusedWithAMessage) {
  TModalScript Script;
  OuvrirFiche("073ASTERS0001");
  for (const char* Permanence : {"9", "2"}) {
    SCOPED_TRACE(Permanence);
    const bool Connue = String(Permanence) == "2";
    Script.Asked.clear();
    dm->qEntEau->Append();
    dm->qEntEau->FieldByName("TYPE_ES_CODE")->SetAsString("01");
    dm->qEntEau->Edit();
    dm->qEntEau->FieldByName("RES_CODE")->SetAsString(Permanence);
    EXPECT_FALSE(frmAttention->Visible());
    if (Connue) {
      EXPECT_TRUE(Script.Asked.empty());
      EXPECT_EQ(dm->qEntEau->FieldByName("RES_CODE")->AsString(), Permanence);
    } else {
      ASSERT_EQ(Script.Asked.size(), 1u);
      EXPECT_EQ(Script.Asked[0].Text, "Code inexistant !");
      EXPECT_EQ(Script.Asked[0].Caption, "Attention");
      EXPECT_TRUE(dm->qEntEau->FieldByName("RES_CODE")->IsNull());
    }
    EXPECT_EQ(dm->CopieControle()->Tag, 0);
    dm->qEntEau->CancelBatch(arAll);
  }
}

// A second inlet of a type without permanence is noticed, kept as typed and cached with the
// snapshot rebuilt; the database's key refuses it at the save, empty permanence and all.
TEST_F(DataModuleTest, ARepeatedInletIsNoticedCachedAndRefusedByTheKeyWithoutPermanence) {
  OuvrirFiche("073ASTERS0001");
  const String Inlets03 = "SELECT count(*) FROM T_ENT_EAU_ZH WHERE ZH_CODE = '073ASTERS0001' AND TYPE_ES_CODE = '03'";
  dm->qEntEau->Append();
  dm->qEntEau->FieldByName("TYPE_ES_CODE")->SetAsString("03");
  ASSERT_FALSE(frmAttention->Visible());
  EXPECT_EQ(dm->qEntEau->State(), dsBrowse);  // checked, then cached
  dm->qEntEau->Append();
  dm->qEntEau->FieldByName("TYPE_ES_CODE")->SetAsString("03");
  EXPECT_TRUE(NoticeMontree("Information déjà existante !"_a));
  EXPECT_EQ(dm->qEntEau->FieldByName("TYPE_ES_CODE")->AsString(), "03");
  EXPECT_EQ(dm->qEntEau->State(), dsBrowse);
  EXPECT_EQ(dm->CopieControle()->Tag, 0);
  EXPECT_EQ(dm->CopieControle()->RecordCount(), 4);
  EXPECT_THROW(dm->qEntEau->UpdateBatch(), EDatabaseError);
  EXPECT_EQ(AppTest::ReadNumber(Inlets03), 0);
}

struct TRetape {
  const char* DataSet;
  const char* Field;
  const char* Stored;
  const char* Typed;
};

// Typed again on the row that holds it, in any letter case, a code repeats nothing; typed on
// another row it is still refused.
TEST_F(DataModuleTest, ACodeTypedAgainOnItsOwnRowIsNoDuplicate) {
  OuvrirFiche("073ASTERS0001");
  for (const TRetape& Case : {TRetape{"qCorineBio", "TCB_CODE", "22.1", "22.1"},
                              TRetape{"qIGN", "CARTE_IGN_CODE", "3332O", "3332o"},
                              TRetape{"qEntEau", "TYPE_ES_CODE", "01", "01"}}) {
    SCOPED_TRACE(Case.DataSet);
    auto* DataSet = static_cast<TDataSet*>(dm->FindComponent(Case.DataSet));
    ASSERT_NE(DataSet, nullptr);
    ASSERT_TRUE(DataSet->Locate(Case.Field, Case.Stored, {}));
    DataSet->Edit();
    DataSet->FieldByName(Case.Field)->SetAsString(Case.Typed);
    EXPECT_FALSE(frmAttention->Visible());
    EXPECT_TRUE(SameText(DataSet->FieldByName(Case.Field)->AsString(), Case.Stored));
    if (DataSet->State() != dsBrowse) DataSet->Post();
  }
  ASSERT_TRUE(dm->qCorineBio->Locate("TCB_CODE", "53.1", {}));
  dm->qCorineBio->Edit();
  dm->qCorineBio->FieldByName("TCB_CODE")->SetAsString("22.1");
  EXPECT_TRUE(NoticeMontree("Information déjà existante !"_a));
  EXPECT_TRUE(dm->qCorineBio->FieldByName("TCB_CODE")->IsNull());
}

TEST_F(DataModuleTest, ABibliographyReferenceIsIdentifiedByTitleAndAuthor) {
  OuvrirFiche("073ASTERS0001");
  dm->qRefBiblio->Append();
  dm->qRefBiblio->FieldByName("REF_AUTEUR")->SetAsString("Martin J.");
  EXPECT_FALSE(frmAttention->Visible());
  dm->qRefBiblio->FieldByName("REF_TITRE")->SetAsString("Les marais du Bourget");
  EXPECT_TRUE(NoticeMontree("Information déjà existante !"_a));
  EXPECT_EQ(dm->qRefBiblio->FieldByName("REF_TITRE")->AsString(), "Les marais du Bourget");
  EXPECT_EQ(dm->CopieControle()->Tag, 0);
}

TEST_F(DataModuleTest, AMapSheetIsCopiedFromTheMapListOrRefusedWhenRepeated) {
  OuvrirFiche("073ASTERS0002");
  dm->qIGN->Append();
  dm->qIGN->FieldByName("CARTE_IGN_CODE")->SetAsString("3332O");
  EXPECT_EQ(dm->qIGN->FieldByName("CARTE_IGN_NOM")->AsString(), "Aix-les-Bains");
  EXPECT_EQ(dm->qIGN->FieldByName("CARTE_IGN_ECHELLE")->AsString(), "1:25000");
  EXPECT_EQ(dm->qIGN->FieldByName("CARTE_IGN_SERIE")->AsString(), "TOP 25");
  dm->qIGN->Post();
  dm->qIGN->Append();
  dm->qIGN->FieldByName("CARTE_IGN_CODE")->SetAsString("3332O");
  EXPECT_TRUE(dm->qIGN->FieldByName("CARTE_IGN_CODE")->IsNull());
  EXPECT_TRUE(NoticeMontree("Information déjà existante !"_a));
}

// --- A second write while a check runs --------------------------------------------------------------

// A window that runs the work posted to it: the program's own posted work, which the checks let
// run while they work (a control's write posted behind the key that started a check).
class TTravailPoste : public TForm {
 public:
  explicit TTravailPoste(TComponent* AOwner) : TForm(AOwner, true) {}
  void Poster(std::function<void()> Work) {
    FWork.push_back(std::move(Work));
    PostMessageA(Handle(), WM_APP + 7, 0, 0);
  }

 protected:
  void Dispatch(TMessage& Message) override {
    if (Message.Msg != WM_APP + 7 || FWork.empty()) return TForm::Dispatch(Message);
    std::function<void()> Work = std::move(FWork.front());
    FWork.erase(FWork.begin());
    Work();
  }

 private:
  std::vector<std::function<void()>> FWork;
};

struct TEcritureDurantControle {
  const char* Nom;
  const char* Fiche;
  const char* DataSet;
  const char* Premier;  // the field written first, whose check runs
  const char* PremiereValeur;
  const char* Second;   // the field written while that check runs
  const char* SecondeValeur;
  const char* Boite;    // the message box the second field's check asks ("": none)
  const char* Notice;   // the notice it shows ("": none)
  const char* Champ;    // a field its check fills, with its value ("": none)
  const char* Valeur;
};

void PrintTo(const TEcritureDurantControle& C, std::ostream* Os) { *Os << C.Nom; }

class WriteDuringACheckTest : public DataModuleTest, public ::testing::WithParamInterface<TEcritureDurantControle> {};

// A checked field written while another field's check lets messages run is checked once that
// check ends: it was skipped for good, and the row kept a code no list holds, a label never
// filled, or a repeat nobody was told of.
TEST_P(WriteDuringACheckTest, TheSecondFieldIsCheckedOnceTheFirstCheckEnds) {
  const TEcritureDurantControle& C = GetParam();
  OuvrirFiche(C.Fiche);
  auto* DataSet = static_cast<TDataSet*>(dm->FindComponent(C.DataSet));
  ASSERT_NE(DataSet, nullptr);
  TModalScript Script;
  auto* Poste = new TTravailPoste(Application);
  TScopeGuard Liberer([&] { Poste->Free(); });
  DataSet->Append();
  bool Ecrit = false;
  Poste->Poster([&] {
    // The first check is under way: its field holds the new value.
    EXPECT_EQ(DataSet->FieldByName(C.Premier)->AsString(), C.PremiereValeur);
    DataSet->FieldByName(C.Second)->SetAsString(C.SecondeValeur);
    Ecrit = true;
  });
  DataSet->FieldByName(C.Premier)->SetAsString(C.PremiereValeur);
  ASSERT_TRUE(Ecrit) << "the first check let no posted work run";
  Application->ProcessMessages();
  std::vector<String> Boites;
  for (const TModalQuestion& Q : Script.Asked) Boites.push_back(Q.Text);
  EXPECT_EQ(Boites, *C.Boite != 0 ? std::vector<String>{C.Boite} : std::vector<String>{});
  if (*C.Notice != 0) {
    EXPECT_TRUE(frmAttention->Visible());
    EXPECT_EQ(frmAttention->Label1->Caption(), C.Notice);
  } else {
    EXPECT_FALSE(frmAttention->Visible()) << frmAttention->Label1->Caption();
  }
  if (*C.Champ != 0) {
    EXPECT_EQ(DataSet->FieldByName(C.Champ)->AsString(), C.Valeur);
  }
  EXPECT_EQ(dm->CopieControle()->Tag, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteDuringACheckTest,
    ::testing::Values(
        TEcritureDurantControle{"APermanenceNoListHolds", "073ASTERS0001", "qSortieEau", "TYPE_ES_CODE", "01", "RES_CODE",
                                "9", "Code inexistant !", "", "RES_CODE", ""},
        TEcritureDurantControle{"ARepeatedInletPair", "073ASTERS0001", "qEntEau", "TYPE_ES_CODE", "01", "RES_CODE", "1",
                                "", "Information déjà existante !"_a, "RES_CODE", "1"},
        TEcritureDurantControle{"AnInventoryCodesLabel", "073ASTERS0002", "qInventaire", "INV_TYPE", "1", "INV_CODE",
                                "820000397", "", "", "INV_LIB", "Ensemble du lac du Bourget"},
        TEcritureDurantControle{"AnInventoryCodesZnieffType", "073ASTERS0002", "qInventaire", "INV_TYPE", "1",
                                "INV_CODE", "820000397", "", "", "INV_TYPE_ZNIEFF", "2"},
        TEcritureDurantControle{"ARepeatedInventory", "073ASTERS0001", "qInventaire", "INV_TYPE", "1", "INV_CODE",
                                "820030287", "", "Information déjà existante !"_a, "", ""}),
    [](const ::testing::TestParamInfo<TEcritureDurantControle>& Info) { return std::string(Info.param.Nom); });

// Rows written while an inlet's check runs (the work posted, as a control's write posted behind the
// key that started the check), then the checks they asked for, run once that check has ended.
class RowsDuringACheckTest : public DataModuleTest {
 protected:
  // Travail runs in the check of a new inlet's type; or, given a permanence, in the check of that
  // permanence written once the type is: ("03", none) repeats no inlet of the record, ("01", "1")
  // its first.
  void PendantUnControle(std::function<void()> Travail, const char* Type = "03", const char* Permanence = nullptr) {
    OuvrirFiche("073ASTERS0001");
    TDataSet* Entrees = dm->qEntEau;
    Entrees->Append();
    TField* Controle = Entrees->FieldByName("TYPE_ES_CODE");
    if (Permanence != nullptr) {
      Controle->SetAsString(Type);
      if (Entrees->State() == dsBrowse) Entrees->Edit();
      Controle = Entrees->FieldByName("RES_CODE");
    }
    auto* Poste = new TTravailPoste(Application);
    TScopeGuard Liberer([&] { Poste->Free(); });
    bool Fait = false;
    Poste->Poster([&] {
      Travail();
      Fait = true;
    });
    Controle->SetAsString(Permanence != nullptr ? Permanence : Type);
    ASSERT_TRUE(Fait) << "the inlet's check let no posted work run";
    Application->ProcessMessages();
  }
  // The rows of DataSet, each its Fields' values joined by "|".
  static std::vector<String> Lignes(TDataSet* DataSet, std::initializer_list<const char*> Fields) {
    std::vector<String> Rows;
    if (DataSet->State() != dsBrowse) DataSet->Post();
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
      String Row;
      for (const char* Field : Fields) Row += (Row.empty() ? "" : "|") + DataSet->FieldByName(Field)->AsString();
      Rows.push_back(Row);
    }
    return Rows;
  }
};

// Two rows of one detail written while a check runs are each checked, on its own row: the checks
// asked for one field of one detail were taken for one, and the second row kept the label of its
// former code under its new one.
TEST_F(RowsDuringACheckTest, TwoRowsWrittenAreEachChecked) {
  TDataSet* Inventaires = dm->qInventaire;
  PendantUnControle([&] {
    Inventaires->First();
    Inventaires->Edit();
    Inventaires->FieldByName("INV_CODE")->SetAsString("820000397");
    Inventaires->Next();
    Inventaires->Edit();
    Inventaires->FieldByName("INV_CODE")->SetAsString("0");
  });
  // The second row, written last, stays current and in edit, as its check run at once leaves it.
  EXPECT_EQ(Inventaires->RecNo(), 2);
  EXPECT_EQ(Inventaires->State(), dsEdit);
  EXPECT_EQ(Lignes(Inventaires, {"INV_TYPE", "INV_CODE", "INV_LIB", "INV_TYPE_ZNIEFF"}),
            (std::vector<String>{"1|820000397|Ensemble du lac du Bourget|2", "6|0|Autre|"}));
  EXPECT_EQ(dm->CopieControle()->Tag, 0);
}

// Two rows written and posted while an inlet's check refuses its repeated pair end as the same
// writes with no check under way leave them: posted, each with its code's label, the second current.
// The rows' checks, run once the inlet's had ended, took the inlet's notice for a refusal of their
// own row and left the second in edit, waiting for a repair that was the inlet's.
TEST_F(RowsDuringACheckTest, TwoRowsWrittenAndPostedEndAsWithoutACheck) {
  TDataSet* Inventaires = dm->qInventaire;
  auto Ecrire = [&] {
    Inventaires->First();
    Inventaires->Edit();
    Inventaires->FieldByName("INV_CODE")->SetAsString("820000397");
    Inventaires->Post();
    Inventaires->Next();
    Inventaires->Edit();
    Inventaires->FieldByName("INV_CODE")->SetAsString("0");
    Inventaires->Post();
  };
  struct TFin {
    TDataSetState Etat;
    int Ligne;
    std::vector<String> Lignes;
  };
  auto Fin = [&] {
    TFin F{Inventaires->State(), Inventaires->RecNo(), {}};
    F.Lignes = Lignes(Inventaires, {"INV_TYPE", "INV_CODE", "INV_LIB", "INV_TYPE_ZNIEFF"});
    return F;
  };
  OuvrirFiche("073ASTERS0001");
  Ecrire();
  Application->ProcessMessages();
  const TFin SansControle = Fin();
  EXPECT_EQ(SansControle.Etat, dsBrowse);
  EXPECT_EQ(SansControle.Lignes, (std::vector<String>{"1|820000397|Ensemble du lac du Bourget|2", "6|0|Autre|"}));
  static_cast<TCustomADODataSet*>(Inventaires)->CancelBatch(arAll);

  PendantUnControle(Ecrire, "01", "1");
  EXPECT_TRUE(NoticeMontree("Information déjà existante !"_a)) << "the inlet's pair is not refused";
  const TFin PendantControle = Fin();
  EXPECT_EQ(PendantControle.Etat, SansControle.Etat);
  EXPECT_EQ(PendantControle.Ligne, SansControle.Ligne);
  EXPECT_EQ(PendantControle.Lignes, SansControle.Lignes);
  EXPECT_EQ(dm->CopieControle()->Tag, 0);
}

// Another detail's rows written while an inlet's check runs make that detail's snapshot, as their
// edit does: the inlet's check still reads its own detail's, and an inlet that repeats none is not
// refused. It read the rows written's, and "Information déjà existante !" refused the inlet.
TEST_F(RowsDuringACheckTest, TheCheckUnderWayReadsItsOwnDetailsSnapshot) {
  TDataSet* Inventaires = dm->qInventaire;
  PendantUnControle([&] {
    Inventaires->First();
    Inventaires->Edit();
    Inventaires->FieldByName("INV_CODE")->SetAsString("820000397");
    Inventaires->Post();
  });
  EXPECT_FALSE(NoticeMontree("Information déjà existante !"_a)) << "an inlet of type 03 without permanence repeats none";
  EXPECT_EQ(dm->qEntEau->State(), dsBrowse) << "the inlet's row goes into the cache";
  EXPECT_EQ(Inventaires->State(), dsBrowse);
  EXPECT_EQ(Inventaires->FieldByName("INV_LIB")->AsString(), "Ensemble du lac du Bourget");
  EXPECT_EQ(dm->CopieControle()->Tag, 0);
}

// A check asked for a row being inserted runs on that row once it is posted, whichever row is
// current then; the row dropped before (as the cancel drops it), the check has nothing to check. It
// ran on the current row: a repeated code went unnoticed on the new row, and the nature's check of
// a dropped row emptied a saved row's code and label.
TEST_F(RowsDuringACheckTest, ACheckAskedForARowBeingInsertedRunsOnThatRowOrNotAtAll) {
  TDataSet* Corine = dm->qCorineBio;
  PendantUnControle([&] {
    Corine->Append();
    Corine->FieldByName("TCB_CODE")->SetAsString("53.1");
    Corine->First();
  });
  // The new row, third, has its repeated code emptied, in edit for another.
  EXPECT_TRUE(NoticeMontree("Information déjà existante !"_a));
  EXPECT_EQ(Corine->State(), dsEdit);
  EXPECT_EQ(Corine->RecNo(), 3);
  EXPECT_TRUE(Corine->FieldByName("TCB_CODE")->IsNull()) << Corine->FieldByName("TCB_CODE")->AsString();
  frmAttention->Hide();
  Corine->Cancel();
  EXPECT_EQ(Lignes(Corine, {"TCB_CODE"}), (std::vector<String>{"22.1", "53.1", "53.1"}));
  static_cast<TCustomADODataSet*>(Corine)->CancelBatch(arAll);

  TDataSet* Inventaires = dm->qInventaire;
  PendantUnControle([&] {
    Inventaires->Append();
    Inventaires->FieldByName("INV_TYPE")->SetAsString("3");
    Inventaires->Cancel();
  });
  EXPECT_EQ(Inventaires->State(), dsBrowse);
  EXPECT_EQ(Lignes(Inventaires, {"INV_TYPE", "INV_CODE", "INV_LIB"}),
            (std::vector<String>{"1|820030287|Lac du Bourget", "6|FR8212004|Lac du Bourget"}));
  EXPECT_FALSE(static_cast<TCustomADODataSet*>(Inventaires)->HasPendingChanges());
}

// A check asked while another runs ends with its row as the same check run at once, inside its
// write, would have left it. A row still being written stays so: a map sheet being inserted was
// posted to make its detail's snapshot and left in edit. A row that the check under way posted
// after the write is posted with what the waiting check wrote: an inventory's code written while
// its nature's check ran was left in edit with its label, where the code's check run at once, inside
// the nature's, would have been posted with the row by the nature's check.
TEST_F(RowsDuringACheckTest, ACheckDeferredLeavesItsRowAsTheCheckRunAtOnce) {
  TModalScript Script;
  OuvrirFiche("073ASTERS0002");
  TDataSet* Inventaires = dm->qInventaire;
  {
    auto* Poste = new TTravailPoste(Application);
    TScopeGuard Liberer([&] { Poste->Free(); });
    Inventaires->Append();
    Poste->Poster([&] { Inventaires->FieldByName("INV_CODE")->SetAsString("820000397"); });
    Inventaires->FieldByName("INV_TYPE")->SetAsString("1");
    Application->ProcessMessages();
  }
  EXPECT_EQ(Inventaires->State(), dsBrowse);
  EXPECT_EQ(Inventaires->FieldByName("INV_CODE")->AsString(), "820000397");
  EXPECT_EQ(Inventaires->FieldByName("INV_LIB")->AsString(), "Ensemble du lac du Bourget");
  EXPECT_EQ(Inventaires->FieldByName("INV_TYPE_ZNIEFF")->AsString(), "2");

  TDataSet* Cartes = dm->qIGN;
  PendantUnControle([&] {
    Cartes->Append();
    Cartes->FieldByName("CARTE_IGN_CODE")->SetAsString("3333O");
  });
  EXPECT_EQ(Cartes->State(), dsInsert);
  EXPECT_EQ(Cartes->FieldByName("CARTE_IGN_CODE")->AsString(), "3333O");
  Cartes->Cancel();
  EXPECT_FALSE(static_cast<TCustomADODataSet*>(Cartes)->HasPendingChanges()) << "the new row was posted";
  EXPECT_EQ(dm->CopieControle()->Tag, 0);
  for (const TModalQuestion& Q : Script.Asked) ADD_FAILURE() << "asked: " << Q.Text;
}

// --- Inventories ------------------------------------------------------------------------------------

struct TTypeInventaire {
  const char* Type;
  const char* Table;
  int FreeEntry;
};

TEST_F(DataModuleTest, TheInventoryTypeChoosesTheCodeList) {
  auto* Window = OuvrirFenetreFiche();
  OuvrirFiche("073ASTERS0002");
  dm->qInventaire->Append();
  for (const TTypeInventaire& Case : {TTypeInventaire{"1", "qType1", 0}, TTypeInventaire{"4", "qType4", 0},
                                      TTypeInventaire{"7", "qType7", 1}, TTypeInventaire{"", "qType7", 0},
                                      TTypeInventaire{"9", "qType7", 0}}) {
    dm->qInventaire->Edit();
    dm->qInventaire->FieldByName("INV_TYPE")->SetAsString(Case.Type);
    ASSERT_NE(Window->CodeLookupTable, nullptr);
    EXPECT_EQ(Window->CodeLookupTable->Name(), Case.Table) << Case.Type;
    EXPECT_EQ(Window->FreeEntry, Case.FreeEntry) << Case.Type;
  }
  dm->qInventaire->Edit();
  EXPECT_THROW(dm->qInventaire->FieldByName("INV_TYPE")->SetAsString("x"), EConvertError);
}

struct TCodeInventaire {
  const char* Type;
  const char* Code;
  const char* Libelle;
  const char* TypeZnieff;
};

TEST_F(DataModuleTest, AnInventoryCodeBringsItsLabelAndZnieffType) {
  OuvrirFiche("073ASTERS0002");
  for (const TCodeInventaire& Case :
       {TCodeInventaire{"1", "820000397", "Ensemble du lac du Bourget", "2"},
        TCodeInventaire{"3", "RA4", "Lac du Bourget", ""}, TCodeInventaire{"", "0", "Autre", ""},
        TCodeInventaire{"5", "inconnu", "", ""}}) {
    dm->qInventaire->Append();
    dm->qInventaire->FieldByName("INV_TYPE")->SetAsString(Case.Type);
    // The type's check cached the row; the code combo edits it again.
    dm->qInventaire->Edit();
    dm->qInventaire->FieldByName("INV_CODE")->SetAsString(Case.Code);
    EXPECT_EQ(dm->qInventaire->FieldByName("INV_LIB")->AsString(), Case.Libelle) << Case.Code;
    EXPECT_EQ(dm->qInventaire->FieldByName("INV_TYPE_ZNIEFF")->AsString(), Case.TypeZnieff) << Case.Code;
    dm->qInventaire->Cancel();
    dm->qInventaire->CancelBatch();
  }
}

TEST_F(DataModuleTest, ARepeatedInventoryIsNoticed) {
  OuvrirFiche("073ASTERS0001");
  dm->qInventaire->Append();
  dm->qInventaire->FieldByName("INV_TYPE")->SetAsString("1");
  dm->qInventaire->Edit();
  dm->qInventaire->FieldByName("INV_CODE")->SetAsString("820030287");
  EXPECT_TRUE(NoticeMontree("Information déjà existante !"_a));
  EXPECT_TRUE(dm->qInventaire->FieldByName("INV_LIB")->IsNull());
}

// A second row of the same nature without a code is refused by a message box; the row is cached
// all the same, with the snapshot made again.
TEST_F(DataModuleTest, ARepeatedInventoryNatureIsRefusedByAMessageAndCached) {
  OuvrirFiche("073ASTERS0002");
  dm->qInventaire->Append();
  dm->qInventaire->FieldByName("INV_TYPE")->SetAsString("3");
  ASSERT_EQ(dm->qInventaire->State(), dsBrowse);
  TModalScript Script;
  Script.Push(IDOK);
  dm->qInventaire->Append();
  dm->qInventaire->FieldByName("INV_TYPE")->SetAsString("3");
  ASSERT_EQ(Script.Asked.size(), 1u);
  EXPECT_EQ(Script.Asked[0].Text, "Information déjà existante !"_a);
  EXPECT_EQ(Script.Asked[0].Caption, "Attention");
  EXPECT_EQ(dm->qInventaire->State(), dsBrowse);
  EXPECT_EQ(dm->CopieControle()->RecordCount(), 2);
}

// --- The notice's repair ----------------------------------------------------------------------------

// Closing the notice puts a blank placeholder in the refused code, posts the row into the cache
// in a snapshot made again, and opens the combo's list for another code; the code is required
// again, except an inventory's.
TEST_F(DataModuleTest, ClosingTheNoticePutsAPlaceholderRebuildsTheSnapshotAndDropsTheListDown) {
  OuvrirFiche("073ASTERS0001");
  struct TRepare {
    const char* DataSet;
    TDataSource* Source;
    const char* Field;
    const char* Repeated;
    bool RequiredAgain;
  };
  for (const TRepare& Case : {TRepare{"qCorineBio", dm->dsCorineBio, "TCB_CODE", "22.1", true},
                              TRepare{"qInventaire", dm->dsInventaire, "INV_CODE", "820030287", false}}) {
    SCOPED_TRACE(Case.DataSet);
    auto* DataSet = static_cast<TCustomADODataSet*>(dm->FindComponent(Case.DataSet));
    TFakeCombo Combo(Case.Source, Case.Field);
    dm->SetComboActif(&Combo);
    int Avant = DataSet->RecordCount();
    DataSet->Append();
    if (DataSet == dm->qInventaire) {
      // The nature first, as its combo comes first; its check caches the row.
      DataSet->FieldByName("INV_TYPE")->SetAsString("1");
      DataSet->Edit();
    }
    DataSet->FieldByName(Case.Field)->SetAsString(Case.Repeated);
    ASSERT_TRUE(NoticeMontree("Information déjà existante !"_a));
    frmAttention->Button1->Click();
    EXPECT_FALSE(frmAttention->Visible());
    Application->ProcessMessages();  // the row is repaired once the notice is hidden
    EXPECT_EQ(Combo.DropDowns, 1);
    EXPECT_EQ(Combo.Clears, 1);
    TField* Code = DataSet->FieldByName(Case.Field);
    EXPECT_FALSE(Code->IsNull());
    EXPECT_EQ(Code->AsString(), "");
    EXPECT_EQ(Code->Required(), Case.RequiredAgain);
    EXPECT_EQ(DataSet->State(), dsBrowse);
    EXPECT_TRUE(DataSet->HasPendingChanges());
    EXPECT_FALSE(dm->CopieControle()->Filtered());
    EXPECT_EQ(dm->CopieControle()->Tag, 0);
    EXPECT_EQ(dm->CopieControle()->RecordCount(), Avant + 1);
    dm->SetComboActif(nullptr);
  }
  // The code chosen then in the list is checked and written.
  Execute("INSERT INTO D_CORINE_BIO VALUES ('44.9', 'Saulaies', 2)");
  dm->D_CORINE_BIO->Requery();
  ASSERT_TRUE(dm->qCorineBio->Locate("TCB_CODE", "", {}));
  dm->qCorineBio->Edit();
  dm->qCorineBio->FieldByName("TCB_CODE")->SetAsString("44.9");
  Application->ProcessMessages();
  EXPECT_FALSE(frmAttention->Visible());
  dm->qCorineBio->UpdateBatch();
  EXPECT_EQ(AppTest::ReadNumber("SELECT count(*) FROM T_CORINE_BIO_ZH WHERE ZH_CODE = '073ASTERS0001'"), 3);
}

// The notice closed while a check of another detail runs: the repair, posted as the notice closes,
// runs inside that check's pump. It returned at once, finding the check under way, and the
// refused row kept its refused code (no placeholder, no list dropped down); it runs once that
// check ends.
TEST_F(DataModuleTest, ARepairAskedWhileACheckRunsRunsOnceItEnds) {
  OuvrirFiche("073ASTERS0001");
  TFakeCombo Combo(dm->dsCorineBio, "TCB_CODE");
  dm->SetComboActif(&Combo);
  dm->qCorineBio->Append();
  dm->qCorineBio->FieldByName("TCB_CODE")->SetAsString("22.1");
  ASSERT_TRUE(NoticeMontree("Information déjà existante !"_a));
  frmAttention->Button1->Click();
  ASSERT_FALSE(frmAttention->Visible());
  // The next code typed, on another detail: its check lets the posted repair run.
  dm->qHabitat->Append();
  dm->qHabitat->FieldByName("HABITAT_CODE")->SetAsString("3130");
  Application->ProcessMessages();
  EXPECT_EQ(Combo.DropDowns, 1);
  EXPECT_EQ(Combo.Clears, 1);
  TField* Code = dm->qCorineBio->FieldByName("TCB_CODE");
  EXPECT_FALSE(Code->IsNull());
  EXPECT_EQ(Code->AsString(), "");
  EXPECT_EQ(dm->qCorineBio->State(), dsBrowse);
  EXPECT_TRUE(dm->qCorineBio->HasPendingChanges());
  EXPECT_EQ(dm->CopieControle()->Tag, 0);
  dm->SetComboActif(nullptr);
}

TEST_F(DataModuleTest, ClosingTheNoticeWithoutAnActiveComboChangesNothing) {
  OuvrirFiche("073ASTERS0001");
  dm->qCorineBio->Append();
  dm->qCorineBio->FieldByName("TCB_CODE")->SetAsString("22.1");
  ASSERT_TRUE(NoticeMontree("Information déjà existante !"_a));
  frmAttention->Close();
  EXPECT_FALSE(frmAttention->Visible());
  Application->ProcessMessages();  // the repair, once the notice is hidden
  EXPECT_TRUE(dm->CopieControle()->Filtered());
  EXPECT_EQ(dm->qCorineBio->State(), dsInsert);
}

// --- Refused posts ----------------------------------------------------------------------------------

struct TMessagePost {
  const char* DataSet;
  const char* Message;  // null: no handler
};

class PostErrorTest : public DataModuleTest, public ::testing::WithParamInterface<TMessagePost> {};

TEST_P(PostErrorTest, AMissingValueIsReportedWithTheDetailsOwnSentence) {
  auto* DataSet = static_cast<TDataSet*>(dm->FindComponent(GetParam().DataSet));
  ASSERT_NE(DataSet, nullptr);
  if (GetParam().Message == nullptr) {
    EXPECT_FALSE(DataSet->OnPostError);
    return;
  }
  ASSERT_TRUE(DataSet->OnPostError);
  frmAttention->Show();
  TDataAction Action = daFail;
  EDatabaseError Missing("Le champ 'CODE' doit avoir une valeur");
  DataSet->OnPostError(DataSet, &Missing, Action);
  EXPECT_EQ(Missing.Message, GetParam().Message);
  EXPECT_EQ(Action, daFail);
  EXPECT_FALSE(frmAttention->Visible());
  EDatabaseError Other("Violation de clé"_a);
  DataSet->OnPostError(DataSet, &Other, Action);
  EXPECT_EQ(Other.Message, "Violation de clé"_a);
}

INSTANTIATE_TEST_SUITE_P(
    Details, PostErrorTest,
    ::testing::Values(
        TMessagePost{"qInstContFinacier", "Le code des instruments contractuels et financiers doit avoir une valeur"},
        TMessagePost{"qFonctBio", "Le code des fonctions biologiques doit avoir une valeur"},
        TMessagePost{"qActHum", "Le code des activités humaines au sein de la zone humide doit avoir une valeur"_a},
        TMessagePost{"qActHum2", "Le code des activités humaines autour de la zone humide doit avoir une valeur"_a},
        TMessagePost{"qValSE", "Le code des valeurs socio-économiques doit avoir une valeur"_a},
        TMessagePost{"qStatutFoncier", "Le code des statuts fonciers doit avoir une valeur"},
        TMessagePost{"qMesureProt", "Le code des mesures de protection des espaces doit avoir une valeur"},
        TMessagePost{"qMesureProtAqua", "Le code des mesures de protection des milieux aquatiques doit avoir une valeur"},
        TMessagePost{"qZoneHydroZh", "Le code des bassins versants de surface doit avoir une valeur"},
        TMessagePost{"qCorineBio", "Le code Corine BIOTOPE doit avoir une valeur"},
        TMessagePost{"qSDAGE", "Le code SDAGE doit avoir une valeur"},
        TMessagePost{"qSDAGEPrincipale", "Le code des SDAGE doit avoir une valeur"},
        TMessagePost{"qEspAni", "Le code des espèces animales doit avoir une valeur"_a},
        TMessagePost{"qEspVeg", "Le code des espèces végétales doit avoir une valeur"_a},
        TMessagePost{"qFactInf", "Le code des facteurs influençant doit avoir une valeur"_a},
        TMessagePost{"qFactInf2", "Le code des facteurs influençant doit avoir une valeur"_a},
        TMessagePost{"qHabitat", "Le code des habitats doit avoir une valeur"},
        TMessagePost{"qOiseaux", "Le code des oiseaux doit avoir une valeur"},
        TMessagePost{"qTypoPhy", "Le code des typologies physiques des cours d'eau doit avoir une valeur"},
        TMessagePost{"qFonctHydro", "Le code des fonctions hydrologique et hydraulique doit avoir une valeur"},
        TMessagePost{"qSortieEau", "Le code des sorties d'eau doit avoir une valeur"},
        TMessagePost{"qEntEau", "Le code des entrées d'eau doit avoir une valeur"_a},
        TMessagePost{"qDelCartoZh", "Le code des critères de délimitation doit avoir une valeur"_a},
        TMessagePost{"qIGN", "Le code des cartes IGN doit avoir une valeur"},
        TMessagePost{"qInventaire", "Le code inventaire doit avoir une valeur"},
        TMessagePost{"qCommune", "Le code des communes doit avoir une valeur"},
        TMessagePost{"qEspAniDiren", "Le code des espèces animales régionales doit avoir une valeur"_a},
        TMessagePost{"qEspVegDiren", "Le code des espèces végétales régionales doit avoir une valeur"_a},
        TMessagePost{"qSysAquiZH", nullptr}, TMessagePost{"qRefBiblio", nullptr},
        TMessagePost{"qHistorique", nullptr}, TMessagePost{"qAlias", nullptr}, TMessagePost{"qOrientZH", nullptr},
        TMessagePost{"qQualiteEau", nullptr}));

// A refusal of the file while the record is validated, as the operator reads it: the module's
// sentences, the fields by their labels, never a dataset's or a column's name.
TEST_F(DataModuleTest, ARefusalOfTheFileIsToldInTheModulesWords) {
  const struct {
    const char* DataSet;
    TSqliteErrorKind Kind;
    const char* Message;
    const char* Column;
    const char* Expected;
  } Cases[] = {
      {"qInventaire", TSqliteErrorKind::Required, "Le champ 'INV_CODE' doit avoir une valeur", "INV_CODE",
       "Le code inventaire doit avoir une valeur"},
      {"qAlias", TSqliteErrorKind::Required, "Le champ 'ALIAS_LIB' doit avoir une valeur", "ALIAS_LIB",
       "Le champ \xAB\xA0Libell\xE9\xA0\xBB doit avoir une valeur"},
      {"qCorineBio", TSqliteErrorKind::Duplicate, "Valeur en double : la cl\xE9 (ZH_CODE, TCB_CODE) existe d\xE9j\xE0",
       "ZH_CODE, TCB_CODE", "Information d\xE9j\xE0 existante ! Le code Corine BIOTOPE figure deux fois dans la fiche."},
      {"qAlias", TSqliteErrorKind::Duplicate, "Valeur en double : la cl\xE9 (ZH_CODE, ALIAS_LIB) existe d\xE9j\xE0",
       "ZH_CODE, ALIAS_LIB", "Information d\xE9j\xE0 existante !"},
      {"qAlias", TSqliteErrorKind::TooLong,
       "La valeur du champ 'ALIAS_LIB' est trop longue (100 caract\xE8res au plus)", "ALIAS_LIB",
       "La valeur du champ \xAB\xA0Libell\xE9\xA0\xBB est trop longue (100 caract\xE8res au plus)"},
      {"qCommune", TSqliteErrorKind::ForeignKey, "L'op\xE9ration est refus\xE9" "e", "",
       "L'op\xE9ration est refus\xE9" "e"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Expected);
    auto* DataSet = static_cast<TDataSet*>(dm->FindComponent(Case.DataSet));
    ASSERT_NE(DataSet, nullptr);
    ESqliteError E(Case.Message, Case.Kind, 0, "T", Case.Column);
    EXPECT_EQ(TdmVelbor::MessageRefus(DataSet, E), Case.Expected);
  }
}

TEST_F(DataModuleTest, ARealPostWithoutCodeFailsWithTheSentenceAndStaysInEdit) {
  OuvrirFiche("073ASTERS0002");
  dm->qHabitat->Append();
  try {
    dm->qHabitat->Post();
    ADD_FAILURE() << "posted";
  } catch (EDatabaseError& E) {
    EXPECT_EQ(E.Message, "Le code des habitats doit avoir une valeur");
  }
  EXPECT_EQ(dm->qHabitat->State(), dsInsert);
}

}  // namespace
