// Tests of the question "Les informations saisies seront perdues" where the operator's timing meets
// it, on an operator's desktop with the demonstration set imported: a press on the record window's
// close box with keys typed at once over an open list.
#include <gtest/gtest.h>

#include "WinApi.h"

#include <optional>
#include <string>

#include "DemoDesktopFixture.h"
#include "ListsAndMenus.h"
#include "OperateurPendantLeTravail.h"
#include "OxDBComboBox.h"
#include "pFrmMain.h"
#include "pUtilZH.h"
#include "pdmVelbor.h"

namespace {

class QuestionShownTest : public DemoDesktopTest {
 protected:
  // The edits dropped (F9, "Oui"), the list shown.
  void Abandonner() {
    if (!EnEdition()) return;
    TBoxesAnswered Oui({"Return"});
    DisplayKeys("Escape F9");
    ASSERT_TRUE(Oui.Await(1));
    ASSERT_TRUE(WaitFor("the edits dropped", [] { return !EnEdition(); }));
    ASSERT_TRUE(AuRepos());
  }
};

// --- A press on the record window's close box with keys typed after it, over an open list -------

// How the operator clicks the close box with "Précision"'s list open and types "Down Return" after
// it: at the operator's pace (the question answered before the keys), or in one burst, beside busy
// loops or not; how many times.
struct TClicPuisTouches {
  const char* Nom;
  TAllure Allure;
  bool Occupe;
  int Fois;
};
const TClicPuisTouches kClicsPuisTouches[] = {{"Slowly", TAllure::AuPas, false, 1},
                                              {"InABurst", TAllure::DAvance, false, 2},
                                              {"InABurstBesideBusyLoops", TAllure::DAvance, true, 4}};
void PrintTo(const TClicPuisTouches& C, std::ostream* Os) { *Os << C.Nom; }

class PressThenKeysTest : public QuestionShownTest, public testing::WithParamInterface<TClicPuisTouches> {};

// A press and the keys typed after it are answered in the order typed: the press on the close box
// asks the question, and the keys, typed before it showed, do not reach it; "Non" gives the list back
// as it was, nothing chosen, the keyboard in its combo, where "Down Return" typed then chooses the
// next row. The native list held the mouse, and the press it took was given again behind the keys:
// they moved and chose the list's row first, and the press came late (beside busy loops, 1 time in 4,
// no question at all and the list still open).
TEST_P(PressThenKeysTest, ThePressIsAnsweredBeforeTheKeysTypedAfterIt) {
  const TClicPuisTouches& C = GetParam();
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  for (int Fois = 0; Fois < C.Fois; ++Fois) {
    SCOPED_TRACE("time " + std::to_string(Fois + 1));
    Modifier(kFiche);
    Page("2_1");
    auto* Combo = Controle<TOxDBComboBox>("OxDBCboPrecision");
    ASSERT_NE(Combo, nullptr);
    TField* Precision = dmVelbor->qDetailZoneHumide->FieldByName("ZH_PRECISION");
    ASSERT_TRUE(AuRepos());
    DisplayClick(OnScreen(Combo, Combo->ClientWidth() - 6, Combo->ClientHeight() / 2));
    ASSERT_TRUE(WaitFor("the list dropped down, the keyboard in its combo", [&] {
      return Combo->DroppedDown() && (GetFocus() == Combo->Handle() || IsChild(Combo->Handle(), GetFocus()));
    }));
    ASSERT_TRUE(AuRepos());
    const String Texte = Combo->Text(), Valeur = Precision->AsString();
    {
      std::optional<TBouclesOccupees> Boucles;
      if (C.Occupe) Boucles.emplace(TBusyLoops::ProgramProcessors());
      TTouchesPrises Prises;
      if (C.Allure == TAllure::AuPas) {
        TBoxesAnswered Non({"n"});
        DisplayClick(CroixDuMenu());
        ASSERT_TRUE(Non.Await(1)) << "the press asked nothing";
        EXPECT_EQ(Non.Texts()[0], MsgPerteSaisie);
      } else {
        // Answered once the keys of the burst are taken: typed before it showed, they left it there.
        TQuestionLue Question(2, "n");
        DisplayClick(CroixDuMenu());
        DisplayKeys("Down Return");
        ASSERT_TRUE(WaitFor("the question answered", [&] { return Question.Answered() && ShownDialog() == nullptr; }))
            << "the list " << (Combo->DroppedDown() ? "open" : "closed") << ", '" << Combo->Text() << "'";
        EXPECT_EQ(Question.Text(), MsgPerteSaisie);
      }
    }
    ASSERT_EQ(Fiche(), F) << "the record window stays";
    EXPECT_TRUE(EnEdition());
    ASSERT_TRUE(WaitFor("the list shown again, the keyboard in its combo", [&] {
      return ListeOuverte(Combo) && (GetFocus() == Combo->Handle() || IsChild(Combo->Handle(), GetFocus()));
    })) << "the list " << (Combo->DroppedDown() ? "open" : "closed") << ", '" << Combo->Text() << "'";
    ASSERT_EQ(Combo->Text(), Texte) << "a row was chosen";
    EXPECT_EQ(Precision->AsString(), Valeur);
    ASSERT_TRUE(ClavierSurLaFenetre());
    ASSERT_TRUE(ToucheAuPas("Down"));
    ASSERT_TRUE(ToucheAuPas("Return"));
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_NE(Combo->Text(), Texte) << "the keys typed once the question was answered did not reach the list";
    ASSERT_NO_FATAL_FAILURE(Abandonner());
  }
}

INSTANTIATE_TEST_SUITE_P(Paces, PressThenKeysTest, testing::ValuesIn(kClicsPuisTouches),
                         [](const testing::TestParamInfo<TClicPuisTouches>& Info) { return std::string(Info.param.Nom); });

}  // namespace
