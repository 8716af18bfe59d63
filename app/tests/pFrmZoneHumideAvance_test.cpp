// Tests of the record window's checks under keys typed ahead: each sequence is typed at the
// keyboard through the display server twice, once slowly (each key waited for before the next)
// and once typed ahead (every key sent before the program handles the first), and both must end
// the same way: each key where it would have gone typed slowly, each written code checked.
#include <gtest/gtest.h>

#include "WinApi.h"

#include <functional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DBCtrls.h"
#include "DisplayInput.h"
#include "OperatorDesktopFixture.h"
#include "Qvdbgrid.h"
#include "TextOrder.h"
#include "UiTestSupport.h"
#include "pFrmZoneHumide.h"
#include "pUtilZH.h"
#include "pdmVelbor.h"
#include "pfrmAttention.h"
#include "qvdblook.h"

namespace {

using AppTest::TBoxesAnswered;
using AppTest::TNoticeWatch;

// One step of the operator's typing: keys in xdotool's names, or a text, and what shows it taken.
struct TFrappe {
  std::string Touches;
  bool Texte;
  const char* Attendu;
  std::function<bool()> Pris;
};

TFrappe Touches(std::string Keys, const char* Attendu, std::function<bool()> Pris) {
  return TFrappe{std::move(Keys), false, Attendu, std::move(Pris)};
}

TFrappe Texte(std::string Text, const char* Attendu, std::function<bool()> Pris) {
  return TFrappe{std::move(Text), true, Attendu, std::move(Pris)};
}

// The typing's two paces: each step waited for before the next, or every key sent at once (the
// program handles none of them before the last is in its queue).
enum class TAllure { Lente, DAvance };

void PrintTo(TAllure Allure, std::ostream* Os) { *Os << (Allure == TAllure::Lente ? "Slowly" : "TypedAhead"); }

class TypeAheadTest : public AppTest::OperatorDesktopTest, public testing::WithParamInterface<TAllure> {
 protected:
  // The record of Code edited, on the page of Suffixe.
  void Ouvrir(const String& Code, const String& Suffixe) {
    Demarrer();
    ASSERT_FALSE(HasFatalFailure());
    Modifier(Code);
    ASSERT_FALSE(HasFatalFailure());
    Page(Suffixe);
  }
  // The steps typed at the test's pace: slowly, each awaited; typed ahead, all sent, then the
  // last one's condition awaited.
  testing::AssertionResult Taper(const std::vector<TFrappe>& Frappes) {
    for (const TFrappe& F : Frappes) {
      if (F.Texte) DisplayType(F.Touches);
      else DisplayKeys(F.Touches);
      if (GetParam() == TAllure::Lente) {
        testing::AssertionResult Pris = WaitFor(F.Attendu, F.Pris);
        if (!Pris) return Pris;
      }
    }
    return WaitFor(Frappes.back().Attendu, Frappes.back().Pris);
  }
  // The edits dropped with F9, answering its question.
  void Annuler() {
    TBoxesAnswered Question;
    if (frmAttention->Visible()) TNoticeWatch().Closed();
    DisplayKeys("F9");
    ASSERT_TRUE(Question.Await(1));
    ASSERT_TRUE(WaitFor("the list after the cancel", [&] { return SurLaListe() && !EnEdition(); }));
  }
  // The text of the control that has the focus.
  static String TexteFocalise() {
    auto* Edit = dynamic_cast<TWinControl*>(FindControl(GetFocus()));
    return Edit != nullptr ? Edit->Text() : String();
  }
  static bool ColonneDe(TqvDBGrid* Grille, const char* Champ) {
    return Grille->SelectedField() != nullptr && SameText(Grille->SelectedField()->FieldName(), Champ);
  }
};

// --- The water inlets and outlets -----------------------------------------------------------------

// A new outlet, its type chosen in its list, then Tab Tab and a permanence that no list holds,
// left with Tab: the permanence is refused with "Code inexistant !" and left empty. Typed ahead,
// the permanence was written while the type's check let messages run; its own check, finding that
// one under way, did nothing, and the code stayed without a word.
TEST_P(TypeAheadTest, APermanenceNoListHoldsIsRefused) {
  Ouvrir("073ASTERS0001", "2_3");
  auto* Grille = Controle<TqvDBGrid>("qvDBGrdSortieEau");
  ASSERT_NE(Grille, nullptr);
  TDataSet* Lignes = dmVelbor->qSortieEau;
  ClickControl(Controle<TControl>("qvNavBtnSortieEauPlus"));
  ASSERT_TRUE(WaitFor("the type's list dropped", [&] {
    auto* Type = dynamic_cast<TqvDBLookupCombo*>(FindControl(GetFocus()));
    return Type != nullptr && Type->IsDroppedDown();
  }));
  {
    TBoxesAnswered Boites;
    ASSERT_TRUE(Taper({
        Touches("Down Return", "the type chosen", [&] { return Lignes->FieldByName("TYPE_ES_CODE")->AsString() == "01"; }),
        Touches("Tab Tab", "the permanence's cell", [&] { return ColonneDe(Grille, "RES_CODE"); }),
        Texte("9", "the code typed in the cell", [&] { return TexteFocalise() == "9"; }),
        Touches("Tab", "the refusal shown", [&] { return !Boites.Texts().empty(); }),
    }));
    ASSERT_TRUE(Boites.Await(1));
    PumpPending();
    EXPECT_EQ(Boites.Texts(), std::vector<String>{"Code inexistant !"});
  }
  EXPECT_TRUE(Lignes->FieldByName("RES_CODE")->IsNull()) << Lignes->FieldByName("RES_CODE")->AsString();
  EXPECT_EQ(Lignes->FieldByName("TYPE_ES_CODE")->AsString(), "01");
  Annuler();
}

// A new inlet of the type and permanence of an inlet the wetland has (01, 1), typed as the
// operator does: the pair is noticed when the permanence is written.
TEST_P(TypeAheadTest, AnInletLikeAnExistingOneIsNoticed) {
  Ouvrir("073ASTERS0001", "2_3");
  auto* Grille = Controle<TqvDBGrid>("qvDBGrdEntEau");
  ASSERT_NE(Grille, nullptr);
  TDataSet* Lignes = dmVelbor->qEntEau;
  ClickControl(Controle<TControl>("qvNavBtnEntEauPlus"));
  ASSERT_TRUE(WaitFor("the type's list dropped", [&] {
    auto* Type = dynamic_cast<TqvDBLookupCombo*>(FindControl(GetFocus()));
    return Type != nullptr && Type->IsDroppedDown();
  }));
  TNoticeWatch Notice;
  ASSERT_TRUE(Taper({
      Touches("Down Return", "the type chosen", [&] { return Lignes->FieldByName("TYPE_ES_CODE")->AsString() == "01"; }),
      Touches("Tab Tab", "the permanence's cell", [&] { return ColonneDe(Grille, "RES_CODE"); }),
      Texte("1", "the code typed in the cell", [&] { return TexteFocalise() == "1"; }),
      Touches("Tab", "the notice shown", [&] { return frmAttention->Visible(); }),
  }));
  ASSERT_TRUE(Notice.Shown());
  EXPECT_EQ(frmAttention->Label1->Caption(), "Information déjà existante !"_a);
  EXPECT_EQ(Lignes->FieldByName("TYPE_ES_CODE")->AsString(), "01");
  EXPECT_EQ(Lignes->FieldByName("RES_CODE")->AsString(), "1");
  EXPECT_EQ(Notice.Shows(), 1);
  Annuler();
}

// --- Inventories ----------------------------------------------------------------------------------

// A new inventory row: its nature chosen in its list, Tab, a code typed in the code's list, Tab.
// The code's check gives the row the code's label and ZNIEFF type, or notices a row the wetland
// has already. Typed ahead, the code was written while the nature's check let messages run, and
// its check was skipped: no label, and a repeated row unnoticed until the save.
struct TInventaireTape {
  const char* Nom;
  const char* Fiche;
  const char* Code;
  const char* Libelle;     // null: the row repeats one the wetland has (the notice)
  const char* TypeZnieff;
};

const TInventaireTape kInventaires[] = {
    {"ItsLabel", "073ASTERS0002", "820000397", "Ensemble du lac du Bourget", "2"},
    {"ARepeatedRow", "073ASTERS0001", "820030287", nullptr, nullptr},
};

TEST_P(TypeAheadTest, AnInventoryCodeIsChecked) {
  Demarrer();
  for (const TInventaireTape& I : kInventaires) {
    SCOPED_TRACE(I.Nom);
    Modifier(I.Fiche);
    Page("2_4");
    TDataSet* Inventaires = dmVelbor->qInventaire;
    ClickControl(Controle<TControl>("qvNavBtnInventairePlus"));
    ASSERT_TRUE(WaitFor("the new row, the nature's list open", [&] {
      return Inventaires->State() == dsInsert && F->qvDBCboType->ListVisible();
    }));
    TNoticeWatch Notice;
    const String Code = I.Code;
    ASSERT_TRUE(Taper({
        Touches("Down Return", "the nature shown", [&] { return !F->qvDBCboType->Text().empty(); }),
        Touches("Tab", "the nature written, the code's list", [&] {
          return Inventaires->FieldByName("INV_TYPE")->AsString() == "1" && F->lkCboCodeInventaire->Focused();
        }),
        Touches("alt+Down", "the code's list open", [&] { return F->lkCboCodeInventaire->ListVisible(); }),
        Texte(I.Code, "the code typed", [&] { return F->lkCboCodeInventaire->Text() == Code; }),
        Touches("Return", "the code written", [&] {
          return Inventaires->FieldByName("INV_CODE")->AsString() == Code || frmAttention->Visible();
        }),
    }));
    PumpPending();
    if (I.Libelle != nullptr) {
      EXPECT_FALSE(frmAttention->Visible()) << frmAttention->Label1->Caption();
      EXPECT_EQ(Inventaires->FieldByName("INV_CODE")->AsString(), Code);
      EXPECT_EQ(Inventaires->FieldByName("INV_LIB")->AsString(), I.Libelle);
      EXPECT_EQ(Inventaires->FieldByName("INV_TYPE_ZNIEFF")->AsString(), I.TypeZnieff);
    } else {
      ASSERT_TRUE(Notice.Shown());
      EXPECT_EQ(frmAttention->Label1->Caption(), "Information déjà existante !"_a);
      EXPECT_EQ(Notice.Shows(), 1);
    }
    Annuler();
  }
}

// --- Bibliography ---------------------------------------------------------------------------------

// A new reference: its title, Tab, its author, Tab. Typed ahead, the author's letters went into
// the editor still on the title's cell while the title's write and check ran, and the Tab after
// them asked for a write that the running one refused: the author was lost without a word.
TEST_P(TypeAheadTest, AReferencesTitleAndAuthorAreKept) {
  Ouvrir("073ASTERS0001", "1_3");
  auto* Grille = Controle<TqvDBGrid>("qvDBGrdRefBiblio");
  ASSERT_NE(Grille, nullptr);
  TDataSet* Biblio = dmVelbor->qRefBiblio;
  ClickControl(Controle<TControl>("qvNavBtnRefBiblioPlus"));
  ASSERT_TRUE(WaitFor("the new row", [&] { return Biblio->State() == dsInsert && ColonneDe(Grille, "REF_TITRE"); }));
  auto Editeur = [&] { return Grille->InplaceEditor() != nullptr ? Grille->InplaceEditor()->Text() : String(); };
  {
    TBoxesAnswered Boites;
    EXPECT_TRUE(Taper({
        Texte("Les tourbieres du Jura", "the title typed", [&] { return Editeur() == "Les tourbieres du Jura"; }),
        Touches("Tab", "the author's cell", [&] { return ColonneDe(Grille, "REF_AUTEUR"); }),
        Texte("Dupont A.", "the author typed", [&] { return Editeur() == "Dupont A."; }),
        Touches("Tab", "the year's cell", [&] { return ColonneDe(Grille, "REF_ANNEE"); }),
    }));
    PumpPending();
    EXPECT_EQ(Biblio->FieldByName("REF_TITRE")->AsString(), "Les tourbieres du Jura");
    EXPECT_EQ(Biblio->FieldByName("REF_AUTEUR")->AsString(), "Dupont A.");
    EXPECT_FALSE(frmAttention->Visible()) << frmAttention->Label1->Caption();
    EXPECT_TRUE(Boites.Texts().empty()) << Boites.Texts()[0];
  }
  Annuler();
}

// --- The notice's repair --------------------------------------------------------------------------

// A Corine code the wetland has, chosen in the new row's list: the notice; Ok, then a code the
// dictionary lacks typed in the list the repair drops down, and Return. The repair runs before the
// keys that follow the Ok, and the code then chosen is checked: "Code inexistant !". Typed ahead,
// the repair let the keys run inside itself, and the code was written unchecked.
TEST_P(TypeAheadTest, TheCodeChosenAfterTheNoticeIsChecked) {
  Ouvrir("073ASTERS0001", "2_2");
  auto* Combo = Controle<TqvDBLookupCombo>("qvDBLkCboCorine");
  ASSERT_NE(Combo, nullptr);
  TDataSet* Corine = dmVelbor->qCorineBio;
  ASSERT_TRUE(CodeTapeSurNouvelleLigne("qvNavBtnCorineBioPlus", Combo, Corine, "22.1"));
  TNoticeWatch Notice;
  ASSERT_TRUE(Taper({
      Touches("Return", "the notice shown", [&] { return frmAttention->Visible() && GetActiveWindow() == frmAttention->Handle(); }),
      Touches("Return", "the notice closed, the list open again", [&] { return !frmAttention->Visible() && Combo->ListVisible(); }),
      Texte("99.9", "the code typed", [&] { return Combo->Text() == "99.9"; }),
      Touches("Return", "the second notice", [&] { return frmAttention->Visible() && Notice.Shows() >= 2; }),
  }));
  ASSERT_TRUE(Notice.Shown());
  EXPECT_EQ(frmAttention->Label1->Caption(), "Code inexistant !");
  EXPECT_EQ(Notice.Shows(), 2);
  EXPECT_EQ(Corine->FieldByName("TCB_CODE")->AsString(), "99.9");
  Annuler();
}

INSTANTIATE_TEST_SUITE_P(Paces, TypeAheadTest, testing::Values(TAllure::Lente, TAllure::DAvance),
                         [](const testing::TestParamInfo<TAllure>& Info) {
                           return std::string(Info.param == TAllure::Lente ? "Slowly" : "TypedAhead");
                         });

}  // namespace
