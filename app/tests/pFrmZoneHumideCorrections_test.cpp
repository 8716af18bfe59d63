// Tests of the record window on an operator's desktop, over the demonstration set as an operator
// imports it: the inventory rows typed through with the keyboard (the order Tab follows in every
// panel grid), a refused bibliography year corrected in its cell, the texts pasted into a new row
// and the messages' layout. The keys go through the display server under the window manager, one
// at a time (each taken and handled before the next) or typed ahead of the program.
#include <gtest/gtest.h>

#include "WinApi.h"

#include <string>
#include <tuple>
#include <vector>

#include "AppTestSupport.h"
#include "Clipbrd.h"
#include "DBCGrids.h"
#include "DateTime.h"
#include "DictionaryExchange.h"
#include "ExchangeHost.h"
#include "FileUtils.h"
#include "InventoryExchange.h"
#include "DemoDesktopFixture.h"
#include "OperatorDesktopFixture.h"
#include "OsPort.h"
#include "Qvdbgrid.h"
#include "SqliteSession.h"
#include "SqliteStatement.h"
#include "StrUtils.h"
#include "pdmVelbor.h"

namespace reprises_saisie {

// The keys of xdotool that type Text, one character a key.
std::vector<std::string> Caracteres(const std::string& Text) {
  std::vector<std::string> Keys;
  for (char C : Text) Keys.push_back(C == ' ' ? "space" : C == '.' ? "period" : std::string(1, C));
  return Keys;
}

std::vector<std::string> operator+(std::vector<std::string> A, const std::vector<std::string>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// The corrections typed on the demonstration set, and what the window shows of them.
class CorrectionsTest : public DemoDesktopTest {
 protected:
  // The name of the control that has the keyboard ("" for none of the window's).
  static String Focalise() {
    TWinControl* Control = FindControl(GetFocus());
    return Control != nullptr ? Control->Name() : String();
  }
  testing::AssertionResult ListeApresValidation() {
    return WaitFor("the list after the validation", [this] { return SurLaListe() && !EnEdition(); });
  }
  void Annuler() {
    TBoxesAnswered Question;
    DisplayKeys("F9");
    ASSERT_TRUE(Question.Await(1));
    ASSERT_TRUE(WaitFor("the list after the cancel", [this] { return SurLaListe() && !EnEdition(); }));
  }
};

// --- The inventories ------------------------------------------------------------------------------

// A new inventory row typed through with the keyboard: its nature chosen in its list (Down
// pressed Bas times), Tab, the code chosen in the code's list, Tab, the cover typed, Tab, F8.
struct TLigneInventaire {
  const char* Nom;
  int Bas;
  const char* Nature;
  const char* Code;
  const char* TypeZnieff;  // what the code's check gives the row
};

void PrintTo(const TLigneInventaire& L, std::ostream* Os) { *Os << L.Nom; }

const TLigneInventaire kLignesInventaire[] = {
    {"Psic", 5, "5", "FR8201771", ""},
    {"Znieff", 2, "2", "820031390", "1"},
};

class InventoryRowTest : public CorrectionsTest, public testing::WithParamInterface<TAllure> {
 protected:
  // "+" of the inventories clicked, Touches typed at the case's pace (from the nature's list,
  // which the new row opens): every key taken, the keyboard on "Validation" with no box shown;
  // then F8 stores the record, with no box.
  void AjouterEtValider(const std::vector<std::string>& Touches) {
    TDataSet* Inventaires = dmVelbor->qInventaire;
    auto* Plus = Controle<TControl>("qvNavBtnInventairePlus");
    TBoxesAnswered Boites;
    TTouchesPrises Lues;
    if (GetParam() == TAllure::DAvance) {
      DisplayClick(CentreOf(Plus));
      DisplayKeys(Suite(Touches));
    } else {
      ClickControl(Plus);
      ASSERT_TRUE(WaitFor("the new row, the nature's list open", [&] {
        return Inventaires->State() == dsInsert && F->qvDBCboType->ListVisible();
      }));
      Taper(Touches, GetParam());
    }
    const int Toutes = int(Touches.size());
    ASSERT_TRUE(WaitFor("every key taken", [&] { return TTouchesPrises::Prises >= Toutes; }));
    ASSERT_TRUE(RecherchesFaites());
    EXPECT_TRUE(F->bbtnValidation->Focused()) << Focalise();
    EXPECT_TRUE(Boites.Texts().empty()) << Boites.Texts()[0];
    DisplayKeys("F8");
    ASSERT_TRUE(ListeApresValidation()) << Focalise();
    EXPECT_TRUE(Boites.Texts().empty()) << Boites.Texts()[0];
  }
};

// The ZNIEFF type is the code's to give: Tab from the code goes past it to the cover (the label
// too, but for the nature "Autre"), and from the cover to Validation. With a tab stop there, the
// cover typed went into the ZNIEFF type ("P" of "Partielle" stored as a PSIC's type) and the cover
// was lost.
TEST_P(InventoryRowTest, TabFromTheCodeGoesToTheCover) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  for (const TLigneInventaire& L : kLignesInventaire) {
    SCOPED_TRACE(L.Nom);
    Prolonger(180);
    Modifier(kFiche);
    Page("2_4");
    std::vector<std::string> Touches;
    for (int i = 0; i < L.Bas; ++i) Touches.push_back("Down");
    Touches = Touches + std::vector<std::string>{"Return", "Tab", "alt+Down"} + Caracteres(L.Code) +
              std::vector<std::string>{"Return", "Tab"} + Caracteres("Partielle") + std::vector<std::string>{"Tab"};
    ASSERT_NO_FATAL_FAILURE(AjouterEtValider(Touches));
    const String Ligne = String(" FROM T_INVENTAIRE WHERE ZH_CODE = '") + kFiche + "' AND INV_CODE = '" + L.Code + "'";
    EXPECT_EQ(LireTexte("SELECT INV_TYPE" + Ligne), L.Nature);
    EXPECT_EQ(LireTexte("SELECT INV_COUV" + Ligne), "Partielle");
    EXPECT_EQ(LireTexte("SELECT INV_TYPE_ZNIEFF" + Ligne), L.TypeZnieff);
  }
}

// A row of the nature "Autre" (7): its code typed (the list holds only the "other" entry), Tab,
// its label typed (the label is typed for that nature alone, and Tab stops there), Tab, the cover.
TEST_P(InventoryRowTest, AnOtherRowsLabelIsTypedAfterItsCode) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Modifier(kFiche);
  Page("2_4");
  std::vector<std::string> Touches(7, "Down");
  Touches = Touches + std::vector<std::string>{"Return", "Tab"} + Caracteres("ET1") + std::vector<std::string>{"Tab"} +
            Caracteres("Etang") + std::vector<std::string>{"Tab"} + Caracteres("Partielle") +
            std::vector<std::string>{"Tab"};
  ASSERT_NO_FATAL_FAILURE(AjouterEtValider(Touches));
  const String Ligne = String(" FROM T_INVENTAIRE WHERE ZH_CODE = '") + kFiche + "' AND INV_TYPE = '7'";
  EXPECT_EQ(LireTexte("SELECT INV_CODE" + Ligne), "ET1");
  EXPECT_EQ(LireTexte("SELECT INV_LIB" + Ligne), "Etang");
  EXPECT_EQ(LireTexte("SELECT INV_COUV" + Ligne), "Partielle");
}

// The code typed straight into the code's list, closed after Tab (a list of listed codes only):
// its first digit opens the list on the codes that begin with it, the others narrow it down, and
// Tab takes the code found. The digits were dropped without a sign, the row left without a code.
TEST_P(InventoryRowTest, ACodeTypedIntoTheClosedListIsSearchedThere) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  const TLigneInventaire& L = kLignesInventaire[1];
  Modifier(kFiche);
  Page("2_4");
  TDataSet* Inventaires = dmVelbor->qInventaire;
  ClickControl(Controle<TControl>("qvNavBtnInventairePlus"));
  ASSERT_TRUE(WaitFor("the new row, the nature's list open", [&] {
    return Inventaires->State() == dsInsert && F->qvDBCboType->ListVisible();
  }));
  std::vector<std::string> Touches(std::size_t(L.Bas), "Down");
  Touches = Touches + std::vector<std::string>{"Return", "Tab"} + Caracteres(L.Code) + std::vector<std::string>{"Tab"};
  {
    TBoxesAnswered Boites;
    TTouchesPrises Lues;
    Taper(Touches, GetParam());
    const int Toutes = int(Touches.size());
    ASSERT_TRUE(WaitFor("every key taken", [&] { return TTouchesPrises::Prises >= Toutes; }));
    ASSERT_TRUE(RecherchesFaites());
    EXPECT_EQ(Inventaires->FieldByName("INV_CODE")->AsString(), L.Code);
    EXPECT_EQ(Inventaires->FieldByName("INV_TYPE_ZNIEFF")->AsString(), L.TypeZnieff);
    EXPECT_EQ(Focalise(), "dbeInvCouv");
    EXPECT_FALSE(F->lkCboCodeInventaire->ListVisible());
    EXPECT_TRUE(Boites.Texts().empty()) << Boites.Texts()[0];
  }
  Annuler();
}

// The nature's handler wrapped: as the nature's check starts, a write of the row's code is posted
// behind the key that chose the nature, as a control posts its write; it runs while the check lets
// messages run, and asks for the code's check, which waits for the nature's.
class TCodeEcritPendantLaNature : public TObject {
 public:
  TCodeEcritPendantLaNature(TDataSet* Inventaires, const String& Code)
      : FInventaires(Inventaires), FCode(Code), FNature(Inventaires->FieldByName("INV_TYPE")), FSauve(FNature->OnChange) {
    FNature->OnChange = TFieldNotifyEvent(this, &TCodeEcritPendantLaNature::Change);
  }
  ~TCodeEcritPendantLaNature() override { FNature->OnChange = FSauve; }
  bool Ecrit() const { return FEcrit; }

 private:
  void Change(TField* Sender) {
    if (!FPoste) {
      FPoste = true;
      Later([this] {
        FInventaires->FieldByName("INV_CODE")->SetAsString(FCode);
        FEcrit = true;
      });
    }
    if (FSauve) FSauve(Sender);
  }
  TDataSet* FInventaires;
  String FCode;
  TField* FNature;
  TFieldNotifyEvent FSauve;
  bool FPoste = false;
  bool FEcrit = false;
};

// A new inventory row, its nature chosen in its list with the keys and written with Tab, its code
// written while the nature's check runs: the code's check runs once the nature's has ended and gives the row its
// label and ZNIEFF type, and the row ends posted, as when the code's check runs at once inside the
// nature's, which posts the row as it ends. It was left in edit. F8 stores the row.
TEST_P(InventoryRowTest, ACodeCheckedAfterTheNaturesLeavesTheRowAsCheckedAtOnce) {
  Demarrer();
  const TLigneInventaire& L = kLignesInventaire[1];
  Modifier(kFiche);
  Page("2_4");
  TDataSet* Inventaires = dmVelbor->qInventaire;
  TCodeEcritPendantLaNature Ecriture(Inventaires, L.Code);
  auto* Plus = Controle<TControl>("qvNavBtnInventairePlus");
  std::vector<std::string> Touches(std::size_t(L.Bas), "Down");
  Touches.push_back("Return");
  Touches.push_back("Tab");
  {
    TBoxesAnswered Boites;
    TTouchesPrises Lues;
    if (GetParam() == TAllure::DAvance) {
      DisplayClick(CentreOf(Plus));
      DisplayKeys(Suite(Touches));
    } else {
      ClickControl(Plus);
      ASSERT_TRUE(WaitFor("the new row, the nature's list open", [&] {
        return Inventaires->State() == dsInsert && F->qvDBCboType->ListVisible();
      }));
      Taper(Touches, GetParam());
    }
    const int Toutes = int(Touches.size());
    ASSERT_TRUE(WaitFor("every key taken", [&] { return TTouchesPrises::Prises >= Toutes; }));
    ASSERT_TRUE(WaitFor("the code written during the nature's check", [&] { return Ecriture.Ecrit(); }));
    ASSERT_TRUE(RecherchesFaites());
    EXPECT_TRUE(Boites.Texts().empty()) << Boites.Texts()[0];
  }
  EXPECT_EQ(Inventaires->State(), dsBrowse);
  EXPECT_EQ(Inventaires->FieldByName("INV_TYPE")->AsString(), L.Nature);
  EXPECT_EQ(Inventaires->FieldByName("INV_CODE")->AsString(), L.Code);
  EXPECT_EQ(Inventaires->FieldByName("INV_TYPE_ZNIEFF")->AsString(), L.TypeZnieff);
  EXPECT_FALSE(Inventaires->FieldByName("INV_LIB")->AsString().empty());
  TBoxesAnswered Boites;
  DisplayKeys("F8");
  ASSERT_TRUE(ListeApresValidation()) << Focalise();
  EXPECT_TRUE(Boites.Texts().empty()) << Boites.Texts()[0];
  const String Ligne = String(" FROM T_INVENTAIRE WHERE ZH_CODE = '") + kFiche + "' AND INV_CODE = '" + L.Code + "'";
  EXPECT_EQ(LireTexte("SELECT INV_TYPE" + Ligne), L.Nature);
  EXPECT_EQ(LireTexte("SELECT INV_TYPE_ZNIEFF" + Ligne), L.TypeZnieff);
}

// An inlet's permanence written: as its check starts, the writes of the inventory rows' codes are
// posted behind the click that chose it, as a control posts its write; they run while the check
// lets messages run, each row written and posted, and ask for the codes' checks, which wait for the
// inlet's.
class TInventairesEcritsPendantLaPermanence : public TObject {
 public:
  TInventairesEcritsPendantLaPermanence(TDataSet* Inventaires, std::vector<String> Codes)
      : FInventaires(Inventaires), FCodes(std::move(Codes)),
        FPermanence(dmVelbor->qEntEau->FieldByName("RES_CODE")), FSauve(FPermanence->OnChange) {
    FPermanence->OnChange = TFieldNotifyEvent(this, &TInventairesEcritsPendantLaPermanence::Change);
  }
  ~TInventairesEcritsPendantLaPermanence() override { FPermanence->OnChange = FSauve; }
  // Whether the rows were written, and whether that was inside the inlet's check.
  bool Ecrits() const { return FEcrits; }
  bool DansLeControle() const { return FDansLeControle; }

 private:
  void Change(TField* Sender) {
    if (!FPoste && !Sender->AsString().empty()) {
      FPoste = true;
      Later([this] {
        FDansLeControle = FEnControle;
        FInventaires->First();
        for (const String& Code : FCodes) {
          FInventaires->Edit();
          FInventaires->FieldByName("INV_CODE")->SetAsString(Code);
          FInventaires->Post();
          FInventaires->Next();
        }
        FEcrits = true;
      });
    }
    FEnControle = true;
    TScopeGuard Fin([this] { FEnControle = false; });
    if (FSauve) FSauve(Sender);
  }
  TDataSet* FInventaires;
  std::vector<String> FCodes;
  TField* FPermanence;
  TFieldNotifyEvent FSauve;
  bool FPoste = false;
  bool FEnControle = false;
  bool FDansLeControle = false;
  bool FEcrits = false;
};

INSTANTIATE_TEST_SUITE_P(Paces, InventoryRowTest, testing::Values(TAllure::AuPas, TAllure::DAvance),
                         [](const testing::TestParamInfo<TAllure>& Info) {
                           return std::string(Info.param == TAllure::AuPas ? "Slowly" : "TypedAhead");
                         });

// A new inlet typed after its "+" (its type, then its permanence chosen by a click in its list),
// the inventory rows' codes written while the permanence's check runs; whether the inlet repeats
// one of the record's (type 2, permanence 1).
struct TEntreeEcrite {
  const char* Nom;
  const char* Touches;
  const char* Permanence;
  bool Repetee;
};

void PrintTo(const TEntreeEcrite& E, std::ostream* Os) { *Os << E.Nom; }

const TEntreeEcrite kEntreesEcrites[] = {
    {"RepeatedInlet", "2 Tab Tab alt+Down 1", "1", true},
    {"NewInlet", "3 Tab Tab alt+Down 4", "4", false},
};

class InletCheckedWhileInventoriesAreWrittenTest
    : public CorrectionsTest,
      public testing::WithParamInterface<std::tuple<TEntreeEcrite, TAllure>> {};

// The inlet's check reads its own detail's rows: a new pair is not refused, a repeated one is
// ("Information déjà existante !"); the inventory rows written and posted meanwhile made their
// detail's snapshot, which the check read, refusing every inlet. The two inventory rows end as the
// same writes with no check under way leave them: posted, each with its code's label and ZNIEFF
// type, the second current; their checks, run once the inlet's had ended, took the inlet's notice
// for a refusal of their own row and left them in edit, waiting for a repair that was the inlet's.
TEST_P(InletCheckedWhileInventoriesAreWrittenTest, EachRowEndsAsItsOwnCheckLeavesIt) {
  const auto& [E, Allure] = GetParam();
  Demarrer();
  Modifier(kFiche);
  Page("2_3");
  TDataSet* Inventaires = dmVelbor->qInventaire;
  TDataSet* Entrees = dmVelbor->qEntEau;
  TInventairesEcritsPendantLaPermanence Ecriture(Inventaires, {"820031390", "FR8212004"});
  auto* Plus = Controle<TControl>("qvNavBtnEntEauPlus");
  auto* Type = Controle<TqvDBLookupCombo>("qvDBLkcboTypeEntEau");
  auto* Permanence = Controle<TqvDBLookupCombo>("qvDBLkcboEntEau");
  const std::vector<std::string> Touches = Separer(E.Touches);
  {
    TNoticeWatch Notice;
    TBoxesAnswered Boites;
    if (Allure == TAllure::DAvance) {
      DisplayClick(CentreOf(Plus));
      DisplayKeys(Suite(Touches));
    } else {
      ClickControl(Plus);
      ASSERT_TRUE(WaitFor("the new inlet, the type's list open", [&] {
        return Entrees->State() == dsInsert && Type->ListVisible();
      }));
      Taper(Touches, Allure);
    }
    ASSERT_TRUE(WaitFor("the permanence's list open on its row", [&] {
      return Permanence->ListVisible() && Permanence->LookupValue() == E.Permanence;
    })) << Permanence->Text();
    ASSERT_TRUE(RecherchesFaites());
    TqvPopupGrid* Liste = Permanence->List();
    const TRect Ligne = Liste->CellRect(Liste->FixedCols(), Liste->Row());
    DisplayClick(OnScreen(Liste, (Ligne.Left + Ligne.Right) / 2, (Ligne.Top + Ligne.Bottom) / 2));
    ASSERT_TRUE(WaitFor("the codes written", [&] { return Ecriture.Ecrits(); }));
    EXPECT_TRUE(Ecriture.DansLeControle()) << "the codes were written once the inlet's check had ended";
    if (E.Repetee) {
      ASSERT_TRUE(Notice.Shown());
      EXPECT_EQ(frmAttention->Label1->Caption(), "Information déjà existante !"_a);
    }
    ASSERT_TRUE(RecherchesFaites());
    ASSERT_TRUE(AuRepos());
    EXPECT_EQ(Notice.Shows(), E.Repetee ? 1 : 0) << frmAttention->Label1->Caption();
    EXPECT_TRUE(Boites.Texts().empty()) << Boites.Texts()[0];
    EXPECT_EQ(Entrees->FieldByName("RES_CODE")->AsString(), E.Permanence);
    EXPECT_EQ(Inventaires->State(), dsBrowse);
    EXPECT_EQ(Inventaires->RecNo(), 2);
    std::vector<String> Lignes;
    for (Inventaires->First(); !Inventaires->Eof(); Inventaires->Next())
      Lignes.push_back(Inventaires->FieldByName("INV_TYPE")->AsString() + "|" + Inventaires->FieldByName("INV_CODE")->AsString() +
                       "|" + Inventaires->FieldByName("INV_LIB")->AsString() + "|" +
                       Inventaires->FieldByName("INV_TYPE_ZNIEFF")->AsString());
    EXPECT_EQ(Lignes, (std::vector<String>{"2|820031390|Tourbières du plateau de la Féclaz|1"_a,
                                           "6|FR8212004|Marais de Chautagne|"}));
    if (E.Repetee) {
      ASSERT_TRUE(Notice.Closed());
    }
  }
  Annuler();
}

INSTANTIATE_TEST_SUITE_P(
    Inlets, InletCheckedWhileInventoriesAreWrittenTest,
    testing::Combine(testing::ValuesIn(kEntreesEcrites), testing::Values(TAllure::AuPas, TAllure::DAvance)),
    [](const testing::TestParamInfo<std::tuple<TEntreeEcrite, TAllure>>& Info) {
      return std::string(std::get<0>(Info.param).Nom) + (std::get<1>(Info.param) == TAllure::AuPas ? "_Slowly" : "_TypedAhead");
    });

// Each panel grid's editors, in the order Tab takes them in edit mode from the first one, to
// Validation: the order the panels are laid out in, the code first, what the program fills
// (the ZNIEFF type, the labels) left out. On the activities, Tab goes from the last editor of the
// activities within to the code of those around.
struct TOrdreTabulation {
  const char* Page;
  std::vector<const char*> Editeurs;
};

const TOrdreTabulation kOrdres[] = {
    {"2_4", {"qvDBCboType", "lkCboCodeInventaire", "dbeInvCouv"}},
    {"2_6bis", {"qvDBlkcboFonctBio", "DBEditRang1", "DBMemo10"}},
    {"2_7", {"qvDBLkcboActHum", "DBEditRang2", "DBMemo19", "qvDBLkcboActHum2", "DBEditRang3", "DBMemo20"}},
    {"2_9", {"qvDBLkcbodmValSE", "DBEditRang4", "DBMemo14"}},
    {"3_1", {"qvDBLkcboStatutFoncier", "DBEditRang5", "DBMemo15"}},
    {"3_2", {"qvDBLkcboMesureProt", "DBEditRang6", "DBMemo16"}},
    {"3_3", {"qvDBLkcboMesureProtAqua", "DBEditRang7", "DBMemo17"}},
    {"3_4", {"qvDBLkcboInstContFinacier", "DBEditDuree1", "DBEdit21", "DBMemo18"}},
    {"5_1", {"DBMemo2", "DBMemo9", "DBEdit2"}},
};

TEST_F(CorrectionsTest, TabWalksEveryPanelGridInItsOrder) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Modifier(kFiche);
  for (const TOrdreTabulation& O : kOrdres) {
    SCOPED_TRACE(O.Page);
    Page(O.Page);
    auto* Premier = Controle<TWinControl>(O.Editeurs.front());
    ASSERT_NE(Premier, nullptr);
    ASSERT_TRUE(GiveFocus(Premier));
    std::vector<String> Attendus, Vus{Focalise()};
    for (const char* Nom : O.Editeurs) Attendus.push_back(Nom);
    Attendus.push_back("bbtnValidation");
    while (Vus.size() < Attendus.size()) {
      Taper({"Tab"}, TAllure::AuPas);
      Vus.push_back(Focalise());
    }
    EXPECT_EQ(Vus, Attendus);
  }
  Annuler();
}

// --- The orientations ------------------------------------------------------------------------------

// The orientations of the demonstration wetland, typed at the case's pace.
class OrientationTest : public CorrectionsTest, public testing::WithParamInterface<TAllure> {
 protected:
  // "+" of the orientations clicked, then Touches typed: one by one after the new row shows, or
  // with the click, all at once; every key taken and the typed searches done.
  void AjouterEtTaper(const std::vector<std::string>& Touches) {
    TDataSet* Orientations = dmVelbor->qOrientZH;
    auto* Plus = Controle<TControl>("qvNavBtnOrientZHPlus");
    TTouchesPrises Lues;
    if (GetParam() == TAllure::DAvance) {
      DisplayClick(CentreOf(Plus));
      DisplayKeys(Suite(Touches));
    } else {
      ClickControl(Plus);
      ASSERT_TRUE(WaitFor("the new row, its recommendation focused", [&] {
        return Orientations->State() == dsInsert && Focalise() == "DBMemo2";
      }));
      Taper(Touches, GetParam());
    }
    const int Toutes = int(Touches.size());
    ASSERT_TRUE(WaitFor("every key taken", [&] { return TTouchesPrises::Prises >= Toutes; }));
    ASSERT_TRUE(RecherchesFaites());
  }
  static double Rang(const char* Recommandation) {
    return AppTest::ReadNumber(String("SELECT ORZ_RANG FROM T_ORIENT_ZH WHERE ZH_CODE = '") + kFiche + "' AND ORZ_RECOM = '" +
                     Recommandation + "'");
  }
};

// A new orientation: its recommendation, Tab, its implementation (the rank fills itself with the
// row's number, 3: the wetland has two), Tab, a rank, Tab, F8. Tab enters the rank with its text
// selected, so the rank typed replaces the one filled in, as in the grids whose rank follows the
// code: the caret stood at the start of the rank, and "3" typed there stored 33.
TEST_P(OrientationTest, TheRankTypedAfterTheTextsReplacesTheOneFilledIn) {
  Demarrer();
  Modifier(kFiche);
  Page("5_1");
  auto* Rang = Controle<TCustomEdit>("DBEdit2");
  ASSERT_NE(Rang, nullptr);
  TBoxesAnswered Boites;
  ASSERT_NO_FATAL_FAILURE(AjouterEtTaper(Caracteres("Restaurer la roseliere") + std::vector<std::string>{"Tab"} +
                                         Caracteres("Faucardage") + std::vector<std::string>{"Tab", "3", "Tab"}));
  EXPECT_EQ(Focalise(), "bbtnValidation");
  EXPECT_EQ(Rang->Text(), "3");
  EXPECT_TRUE(Boites.Texts().empty()) << Boites.Texts()[0];
  DisplayKeys("F8");
  ASSERT_TRUE(ListeApresValidation()) << Focalise();
  EXPECT_TRUE(Boites.Texts().empty()) << Boites.Texts()[0];
  EXPECT_EQ(OrientationTest::Rang("Restaurer la roseliere"), 3);
  EXPECT_EQ(LireTexte(String("SELECT ORZ_MODAL FROM T_ORIENT_ZH WHERE ZH_CODE = '") + kFiche +
                      "' AND ORZ_RECOM = 'Restaurer la roseliere'"),
            "Faucardage");
}

// A rank its field refuses, typed in place of the one filled in and left with Tab: the refusal
// names the rank by the label the operator reads beside it, "Rang" (it named the column,
// 'ORZ_RANG'); closed, the keyboard is back in the rank, where the rank typed again is stored.
TEST_P(OrientationTest, ARefusedRankIsToldByItsLabel) {
  Demarrer();
  Modifier(kFiche);
  Page("5_1");
  auto* Rang = Controle<TCustomEdit>("DBEdit2");
  ASSERT_NE(Rang, nullptr);
  {
    TBoxesAnswered Boites;
    ASSERT_NO_FATAL_FAILURE(AjouterEtTaper(Caracteres("Restaurer la roseliere") +
                                           std::vector<std::string>{"Tab", "Tab", "1", "minus", "Tab"}));
    ASSERT_TRUE(Boites.Await(1));
    EXPECT_EQ(Boites.Texts()[0], "'1-' n'est pas une valeur \xE0 virgule flottante correcte pour le champ 'Rang'");
  }
  ASSERT_TRUE(WaitFor("the rank focused again", [&] { return Rang->Focused(); })) << Focalise();
  TBoxesAnswered Boites;
  Taper({"End", "BackSpace", "Tab"}, GetParam());
  ASSERT_TRUE(WaitFor("the keyboard on Validation", [&] { return Focalise() == "bbtnValidation"; })) << Focalise();
  DisplayKeys("F8");
  ASSERT_TRUE(ListeApresValidation()) << Focalise();
  EXPECT_TRUE(Boites.Texts().empty()) << Boites.Texts()[0];
  EXPECT_EQ(OrientationTest::Rang("Restaurer la roseliere"), 1);
}

INSTANTIATE_TEST_SUITE_P(Paces, OrientationTest, testing::Values(TAllure::AuPas, TAllure::DAvance),
                         [](const testing::TestParamInfo<TAllure>& Info) {
                           return std::string(Info.param == TAllure::AuPas ? "Slowly" : "TypedAhead");
                         });

// --- The limits of five ----------------------------------------------------------------------------

struct TLimite {
  const char* Nom;
  const char* Grille;
  const char* Plus;
  const char* Table;
  int Oiseau;  // TAXON_OISEAUX of the taxa added
  const char* Message;
};

void PrintTo(const TLimite& L, std::ostream* Os) { *Os << L.Nom; }

const TLimite kLimites[] = {
    {"AnimalSpecies", "qvDBGrdEspAni", "qvNavBtnEspAniPlus", "T_ESP_ANI_ZH", 0, "5 esp\xE8" "ces maximum"},
    {"Birds", "qvDBGrdOiseaux", "qvNavBtnOiseauxPlus", "T_OISEAUX_ZH", 1, "5 oiseaux maximum"},
};

class FiveRowsTest : public CorrectionsTest, public testing::WithParamInterface<TAllure> {};

// A list of five rows whose grid has room for four: "+", clicked (at the operator's pace, or with a
// Return typed at once after it), says the limit and adds nothing, and F8 stores the five rows.
// The limit counts the wetland's rows: counted by the rows the grid shows, as described, these
// grids would never reach it and would take a sixth row, then a seventh.
TEST_P(FiveRowsTest, APlusOnFiveRowsSaysTheLimitAndAddsNothing) {
  auto Base = AppTest::OpenModuleDatabase();
  for (const TLimite& L : kLimites)
    for (int i = 1; i <= 3; ++i) {
      const String Code = "A99" + IntToStr(L.Oiseau) + IntToStr(i);
      Base->Execute("INSERT INTO D_TAXON (TAXON_CODE, TAXON_LATIN, TAXON_FR, TAXON_THEME, TAXON_OISEAUX) VALUES ('" +
                    Code + "', 'Taxon " + Code + "', 'Taxon', 'Animaux', " + IntToStr(L.Oiseau) + ")");
      Base->Execute(String("INSERT INTO ") + L.Table + " VALUES ('" + kFiche + "', '" + Code + "')");
    }
  Base.reset();
  Demarrer();
  Modifier(kFiche);
  Page("2_5bis");
  for (const TLimite& L : kLimites) {
    SCOPED_TRACE(L.Nom);
    auto* Grille = Controle<TqvDBGrid>(L.Grille);
    ASSERT_NE(Grille, nullptr);
    TDataSet* Lignes = Grille->DataSource()->DataSet();
    ASSERT_EQ(Lignes->RecordCount(), 5);
    ASSERT_LT(Grille->VisibleRowCount(), 5) << "the grid's room";
    TBoxesAnswered Boites;
    auto* Plus = Controle<TControl>(L.Plus);
    if (GetParam() == TAllure::DAvance) {
      DisplayClick(CentreOf(Plus));
      DisplayKeys("Return");
    } else {
      ClickControl(Plus);
    }
    ASSERT_TRUE(Boites.Await(1));
    PumpPending();
    EXPECT_EQ(Boites.Texts(), std::vector<String>{L.Message});
    EXPECT_EQ(Lignes->State(), dsBrowse);
    EXPECT_EQ(Lignes->RecordCount(), 5);
  }
  TBoxesAnswered Boites;
  DisplayKeys("F8");
  ASSERT_TRUE(ListeApresValidation()) << Focalise();
  EXPECT_TRUE(Boites.Texts().empty()) << Boites.Texts()[0];
  for (const TLimite& L : kLimites)
    EXPECT_EQ(AppTest::ReadNumber(String("SELECT count(*) FROM ") + L.Table + " WHERE ZH_CODE = '" + kFiche + "'"), 5)
        << L.Nom;
}

INSTANTIATE_TEST_SUITE_P(Paces, FiveRowsTest, testing::Values(TAllure::AuPas, TAllure::DAvance),
                         [](const testing::TestParamInfo<TAllure>& Info) {
                           return std::string(Info.param == TAllure::AuPas ? "Slowly" : "TypedAhead");
                         });

// --- The bibliography's year ----------------------------------------------------------------------

// The reference of 2016 of the demonstration wetland.
constexpr char kReference[] = "Les oiseaux nicheurs des marais savoyards";

double AnneeStockee() {
  return AppTest::ReadNumber(String("SELECT REF_ANNEE FROM T_REF_BIBLIO WHERE ZH_CODE = '") + kFiche +
                             "' AND REF_TITRE = '" + kReference + "'");
}

// How the operator corrects the year refused twice ("19x8" left with Tab, then F8): the cell's
// text selected with the keys, or typed over at once; in the demonstration's reference of 2016, or
// in a new one.
struct TCorrection {
  const char* Nom;
  bool NouvelleLigne;
  std::vector<std::string> Touches;
};

constexpr char kNouvelleReference[] = "Atlas des marais";

void PrintTo(const TCorrection& C, std::ostream* Os) { *Os << C.Nom; }

class YearCorrectionTest : public CorrectionsTest, public testing::WithParamInterface<TCorrection> {
 protected:
  TqvDBGrid* Grille = nullptr;
  // The year's cell of the reference of 2016, clicked; or of a new reference, reached with Tab
  // from its title and author, typed after its "+".
  void CelluleAnnee(bool NouvelleLigne) {
    Modifier(kFiche);
    Page("1_3");
    Grille = Controle<TqvDBGrid>("qvDBGrdRefBiblio");
    ASSERT_NE(Grille, nullptr);
    if (NouvelleLigne) {
      ClickControl(Controle<TControl>("qvNavBtnRefBiblioPlus"));
      ASSERT_TRUE(WaitFor("the new reference's title", [&] {
        return dmVelbor->qRefBiblio->State() == dsInsert && Grille->SelectedField() != nullptr &&
               Grille->SelectedField()->FieldName() == "REF_TITRE" && Grille->ContainsControl(FindControl(GetFocus()));
      }));
      Taper(Caracteres(kNouvelleReference) + std::vector<std::string>{"Tab"} + Caracteres("Dupont") +
                std::vector<std::string>{"Tab"},
            TAllure::AuPas);
    } else {
      ASSERT_TRUE(dmVelbor->qRefBiblio->Locate("REF_TITRE", kReference, {}));
      Grille->SelectColumnOfField("REF_ANNEE");
      ASSERT_TRUE(Painted(F));
      TRect Cellule = Grille->CellRect(Grille->Col(), Grille->Row());
      ClickAt(OnScreen(Grille, (Cellule.Left + Cellule.Right) / 2, (Cellule.Top + Cellule.Bottom) / 2));
    }
    ASSERT_TRUE(WaitFor("the year's cell", [&] { return DansLaCellule(); }));
  }
  bool DansLaCellule() {
    TWinControl* Clavier = FindControl(GetFocus());
    return Clavier != nullptr && (Clavier == Grille || Clavier->Parent() == Grille) && Grille->SelectedField() != nullptr &&
           Grille->SelectedField()->FieldName() == "REF_ANNEE";
  }
  // The text of the editor over the cell, and what of it is selected ("<none>": no editor shows
  // with the keyboard).
  TInplaceEdit* Editeur() {
    TInplaceEdit* E = Grille->InplaceEditor();
    return E != nullptr && E->Visible() && GetFocus() == E->Handle() ? E : nullptr;
  }
  String Texte() { return Editeur() != nullptr ? Editeur()->Text() : String("<none>"); }
  String Selection() {
    TInplaceEdit* E = Editeur();
    return E != nullptr ? E->Text().substr(std::size_t(E->SelStart()), std::size_t(E->SelLength())) : String("<none>");
  }
};

const TCorrection kCorrections[] = {
    {"SelectedWithTheKeys", false, {"Home", "shift+End", "1", "9", "9", "8"}},
    {"TypedOverAtOnce", false, {"1", "9", "9", "8"}},
    {"SelectedWithTheKeysOnANewRow", true, {"Home", "shift+End", "1", "9", "9", "8"}},
    {"TypedOverAtOnceOnANewRow", true, {"1", "9", "9", "8"}},
};

// "19x8" is refused when its cell is left, and again by F8, each time once, the operator back in
// the cell with the refused text selected. The correction typed then replaces it, the caret's
// moves refusing nothing, and F8 saves the year corrected. (The caret's moves brought the refusal
// a third time and the cell back to 2016, "1998" lost; typed at once, "1998" went after "19x8",
// and F8 saved the reference without a year, 2016 erased, without a word.)
TEST_P(YearCorrectionTest, TheRefusedYearIsCorrectedInItsCell) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  const String Refus = "'19x8' n'est pas une date correcte.";
  CelluleAnnee(GetParam().NouvelleLigne);
  ASSERT_FALSE(HasFatalFailure());
  for (const char* Essai : {"Tab", "F8"}) {
    SCOPED_TRACE(Essai);
    TBoxesAnswered Boites;
    if (std::string(Essai) == "Tab") Taper(Caracteres("19x8") + std::vector<std::string>{"Tab"}, TAllure::AuPas);
    else Taper({"F8"}, TAllure::AuPas);
    ASSERT_TRUE(Boites.Await(1));
    ASSERT_TRUE(RecherchesFaites());
    EXPECT_EQ(Boites.Texts(), std::vector<String>{Refus});
    EXPECT_TRUE(DansLaCellule());
    EXPECT_EQ(Texte(), "19x8");
    EXPECT_EQ(Selection(), "19x8");
  }
  {
    TBoxesAnswered Boites;
    Taper(GetParam().Touches, TAllure::AuPas);
    EXPECT_EQ(Texte(), "1998");
    Taper({"F8"}, TAllure::AuPas);
    EXPECT_TRUE(ListeApresValidation());
    EXPECT_TRUE(Boites.Texts().empty()) << Boites.Texts()[0];
  }
  EXPECT_EQ(AppTest::ReadNumber(String("SELECT REF_ANNEE FROM T_REF_BIBLIO WHERE ZH_CODE = '") + kFiche +
                                "' AND REF_TITRE = '" + (GetParam().NouvelleLigne ? kNouvelleReference : kReference) + "'"),
            EncodeDate(1998, 1, 1));
}

INSTANTIATE_TEST_SUITE_P(Ways, YearCorrectionTest, testing::ValuesIn(kCorrections),
                         [](const testing::TestParamInfo<TCorrection>& Info) { return std::string(Info.param.Nom); });

// A year its rules would empty (a text of another length than four, or no year, a year before 1900)
// is refused where it is typed, at each try, and the row keeps its year: saved, an empty year took
// the place of 2016 without a word. Each box bears the caption its refusal is given: a text that
// makes no year is the application's error, titled after the program; the year before 1900 is the
// module's "Attention".
TEST_F(CorrectionsTest, AYearItsRulesWouldEmptyIsRefusedAndTheRowKeepsItsYear) {
  struct TAnnee {
    const char* Tape;
    const char* Message;
    const char* Titre;
  };
  const char* const Programme = "Inventaire des zones humides";
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  for (const TAnnee& A : {TAnnee{"19855", "'19855' n'est pas une date correcte.", Programme},
                          TAnnee{"198", "'198' n'est pas une date correcte.", Programme},
                          TAnnee{"x", "'x' n'est pas une date correcte.", Programme},
                          TAnnee{"1850", "L'ann\xE9" "e doit \xEAtre sup\xE9rieur \xE0 1900 !", "Attention"}}) {
    SCOPED_TRACE(A.Tape);
    Modifier(kFiche);
    Page("1_3");
    auto* Grille = Controle<TqvDBGrid>("qvDBGrdRefBiblio");
    ASSERT_NE(Grille, nullptr);
    ASSERT_TRUE(dmVelbor->qRefBiblio->Locate("REF_TITRE", kReference, {}));
    Grille->SelectColumnOfField("REF_ANNEE");
    ASSERT_TRUE(Painted(F));
    TRect Cellule = Grille->CellRect(Grille->Col(), Grille->Row());
    ClickAt(OnScreen(Grille, (Cellule.Left + Cellule.Right) / 2, (Cellule.Top + Cellule.Bottom) / 2));
    for (const char* Essai : {"Tab", "F8"}) {
      SCOPED_TRACE(Essai);
      std::vector<String> Titres;
      TBoxesAnswered Boites([&](const String&) {
        char Titre[256] = "";
        GetWindowTextA(ShownDialog(), Titre, sizeof(Titre));
        Titres.push_back(Titre);
        return true;
      });
      if (std::string(Essai) == "Tab") {
        Taper(std::vector<std::string>{"Home", "shift+End"} + Caracteres(A.Tape) + std::vector<std::string>{"Tab"},
              TAllure::AuPas);
      } else {
        Taper({"F8"}, TAllure::AuPas);
      }
      ASSERT_TRUE(Boites.Await(1));
      ASSERT_TRUE(RecherchesFaites());
      EXPECT_EQ(Boites.Texts(), std::vector<String>{A.Message});
      EXPECT_EQ(Titres, std::vector<String>{A.Titre});
      EXPECT_TRUE(EnEdition());
    }
    Annuler();
    EXPECT_EQ(AnneeStockee(), EncodeDate(2016, 1, 1));
  }
}

// --- Pasting into a new row -----------------------------------------------------------------------

// Ctrl+V in the cell of a new row pastes the clipboard's text there, as typing it would: the
// other names ("Autres noms"), the bibliography's title, the water quality's place.
TEST_F(CorrectionsTest, CtrlVPastesIntoTheCellOfANewRow) {
  struct TCollage {
    const char* Page;
    const char* Plus;
    const char* Table;
    const char* Champ;
  };
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  for (const TCollage& C : {TCollage{"1_1", "qvNavBtnAliasPlus", "T_ALIAS", "ALIAS_LIB"},
                            TCollage{"1_3", "qvNavBtnRefBiblioPlus", "T_REF_BIBLIO", "REF_TITRE"},
                            TCollage{"2_3bis", "qvNavBtnQualiteEauPlus", "T_QUALITE_EAU_ZH", "QU_LOC_MES"}}) {
    SCOPED_TRACE(C.Plus);
    Modifier(kFiche);
    Page(C.Page);
    Clipboard()->SetAsText("Marais de Lavours");
    ClickControl(Controle<TControl>(C.Plus));
    ASSERT_TRUE(WaitFor("the new row", [&] { return dynamic_cast<TqvDBGrid*>(FindControl(GetFocus())) != nullptr ||
                                                    dynamic_cast<TqvDBGrid*>(FindControl(GetFocus())->Parent()) != nullptr; }));
    ASSERT_TRUE(RecherchesFaites());
    Taper({"ctrl+v"}, TAllure::AuPas);
    TBoxesAnswered Boites;
    Taper({"F8"}, TAllure::AuPas);
    EXPECT_TRUE(ListeApresValidation());
    EXPECT_TRUE(Boites.Texts().empty()) << Boites.Texts()[0];
    EXPECT_EQ(AppTest::ReadNumber(String("SELECT count(*) FROM ") + C.Table + " WHERE ZH_CODE = '" + kFiche + "' AND " +
                                  C.Champ + " = 'Marais de Lavours'"),
              1);
  }
}

// What is typed or pasted into a cell's text goes where the caret is, the first key included: the
// key that puts the row in edit made the grid load the cell again with its text selected (the
// duplicate check's copy of the detail, made before an edit, reads it through), and "x" typed at
// the end of "Marais de la Chautagne" left "x". Ctrl+V went nowhere in a cell's editor, taken by
// the main window's "Coller", which found no edit to paste into; so did Delete with nothing
// selected in an edit of the record, taken by "Supprimer".
TEST_F(CorrectionsTest, WhatIsTypedOrPastedGoesWhereTheCaretIs) {
  struct TSaisie {
    const char* Page;
    const char* Controle;  // an edit, or a grid whose first row's first cell is clicked
    std::vector<std::string> Touches;
    const char* Lecture;   // the stored text, read back (each case edits what the one before saved)
    const char* Attendu;
  };
  const TSaisie Saisies[] = {
      {"1_1", "OxDBGrdAlias", {"End", "space", "n", "o", "r", "d"}, "SELECT ALIAS_LIB FROM T_ALIAS", "Marais de la Chautagne nord"},
      {"1_1", "OxDBGrdAlias", {"End", "ctrl+v"}, "SELECT ALIAS_LIB FROM T_ALIAS",
       "Marais de la Chautagne nord et de Lavours"},
      {"1_1", "dbeNomUsuel", {"ctrl+Home", "Delete", "N"}, "SELECT ZH_NOM FROM T_ZONE_HUMIDE", "Narais de Chautagne"},
  };
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Clipboard()->SetAsText(" et de Lavours");
  for (const TSaisie& S : Saisies) {
    SCOPED_TRACE(Suite(S.Touches));
    Modifier(kFiche);
    Page(S.Page);
    auto* Cible = Controle<TWinControl>(S.Controle);
    ASSERT_NE(Cible, nullptr);
    if (auto* Grille = dynamic_cast<TqvDBGrid*>(Cible)) {
      dmVelbor->qAlias->First();
      ASSERT_TRUE(Painted(F));
      TRect Cellule = Grille->CellRect(Grille->Col(), Grille->Row());
      ClickAt(OnScreen(Grille, (Cellule.Left + Cellule.Right) / 2, (Cellule.Top + Cellule.Bottom) / 2));
      ASSERT_TRUE(WaitFor("the cell's editor", [&] { return Grille->ContainsControl(FindControl(GetFocus())); }));
    } else {
      ClickControl(Cible);
      ASSERT_TRUE(WaitFor("the edit focused", [&] { return Cible->Focused(); }));
    }
    Taper(S.Touches, TAllure::AuPas);
    TBoxesAnswered Boites;
    Taper({"F8"}, TAllure::AuPas);
    EXPECT_TRUE(ListeApresValidation());
    EXPECT_TRUE(Boites.Texts().empty()) << Boites.Texts()[0];
    EXPECT_EQ(LireTexte(String(S.Lecture) + " WHERE ZH_CODE = '" + kFiche + "'"), S.Attendu);
  }
}

// --- The messages' layout -------------------------------------------------------------------------

// The widths of the static text of Box, from its own down to half of it, at which the box would
// part a guillemet from the name it encloses: a line ending with "«" or beginning with "»". The
// lines are those the static text draws: the box's font, broken by the system's word breaking
// (a line's words are those of the same text cut after its last word).
std::vector<std::string> GuillemetsSepares(HWND Box) {
  std::vector<std::string> Coupures;
  HWND Statique = GetDlgItem(Box, 0xFFFF);
  if (Statique == nullptr) return {"no text in the box"};
  char Buffer[2048] = "";
  GetWindowTextA(Statique, Buffer, sizeof(Buffer));
  const std::string Texte = Buffer;
  RECT Client;
  GetClientRect(Statique, &Client);
  HDC Dc = GetDC(Statique);
  HGDIOBJ Ancienne = SelectObject(Dc, HGDIOBJ(SendMessageA(Statique, WM_GETFONT, 0, 0)));
  auto Hauteur = [&](std::size_t Longueur, int Largeur) {
    RECT R{0, 0, Largeur, 0};
    DrawTextA(Dc, Texte.c_str(), int(Longueur), &R, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    return R.bottom;
  };
  for (int Largeur = Client.right; Largeur >= Client.right / 2; --Largeur) {
    for (std::size_t i = 0; i < Texte.size(); ++i) {
      unsigned char C = static_cast<unsigned char>(Texte[i]);
      bool Separe = false;
      if (C == 0xBB && i >= 2) {
        // "»" beginning a line: the text through it is taller than the text before its space.
        Separe = Hauteur(i + 1, Largeur) > Hauteur(i - 1, Largeur);
      } else if (C == 0xAB && i + 2 < Texte.size()) {
        // "«" ending a line: the word after it goes to the next line.
        std::size_t Fin = Texte.find(' ', i + 2);
        Separe = Hauteur(Fin == std::string::npos ? Texte.size() : Fin, Largeur) > Hauteur(i + 1, Largeur);
      }
      if (Separe) Coupures.push_back(std::to_string(Largeur) + " px at " + Texte.substr(i > 20 ? i - 20 : 0, 30));
    }
  }
  SelectObject(Dc, Ancienne);
  ReleaseDC(Statique, Dc);
  return Coupures;
}

// A refusal that names a list ("La liste « Espèces végétales ( directive Habitat ) » contient une
// ligne sans code") keeps the name with its guillemets whatever width its box takes: the box broke
// its line before "»".
TEST_F(CorrectionsTest, ARefusalKeepsTheListsNameWithinItsGuillemets) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Modifier(kFiche);
  Page("2_5");
  auto* Espece = Controle<TqvDBLookupCombo>("qvDBLkcboEspVeg2");
  ASSERT_NE(Espece, nullptr);
  ClickControl(Controle<TControl>("qvNavBtnEspVegPlus"));
  ASSERT_TRUE(WaitFor("the species' list", [&] { return Espece->ListVisible(); }));
  Taper(Caracteres("Zzz") + std::vector<std::string>{"Tab"}, TAllure::AuPas);
  {
    std::vector<std::string> Coupures{"the box not measured"};
    char Titre[256] = "";
    TBoxesAnswered Boites([&](const String&) {
      Coupures = GuillemetsSepares(ShownDialog());
      GetWindowTextA(ShownDialog(), Titre, sizeof(Titre));
      return true;
    });
    Taper({"F8"}, TAllure::AuPas);
    ASSERT_TRUE(Boites.Await(1));
    const String Debut = "La fiche n'a pas \xE9t\xE9 enregistr\xE9" "e.\r\nLa liste \xAB";
    EXPECT_EQ(Boites.Texts()[0].substr(0, Debut.size()), Debut);
    EXPECT_NE(Boites.Texts()[0].find("Esp\xE8" "ces v\xE9g\xE9tales ( directive Habitat )"), String::npos) << Boites.Texts()[0];
    EXPECT_TRUE(Coupures.empty()) << Coupures.size() << " widths, the first: " << Coupures[0];
    EXPECT_STREQ(Titre, "Attention");
  }
  Annuler();
}

}  // namespace reprises_saisie

