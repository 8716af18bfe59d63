// Tests of the record window's "Diagnostic patrimonial" on an operator's desktop when its field
// holds what its list has no row for: a code brought by an import, or nothing. The operator edits
// the record (F12), opens the list on page 4_1, highlights a row with Down, then leaves the list
// without choosing (a click in another field, a click on Validation, Escape) and saves: the file
// keeps the code, or nothing, at the operator's pace and with the keys and clicks in a burst.
#include <gtest/gtest.h>

#include "WinApi.h"

#include <string>

#include "AppTestSupport.h"
#include "DisplayInput.h"
#include "DropDownLists.h"
#include "OperatorDesktopFixture.h"
#include "OxDBComboBox.h"
#include "ScreenshotFiles.h"
#include "SqliteSession.h"
#include "pdmVelbor.h"

namespace {

constexpr char kFicheImportee[] = "073ASTERS0002";

// What the field holds, as the file gives it ("<null>" for nothing).
struct TValeurImportee {
  const char* Nom;
  const char* Sql;
  const char* Lue;
};
const TValeurImportee kValeursImportees[] = {{"CodeHorsListe", "'9'", "9"}, {"Nulle", "NULL", "<null>"}};

// How the operator leaves the open list, choosing nothing.
enum class TSortie { AutreChamp, Validation, Echap };
const TSortie kSorties[] = {TSortie::AutreChamp, TSortie::Validation, TSortie::Echap};

const char* NomDeLaSortie(TSortie Sortie) {
  switch (Sortie) {
    case TSortie::AutreChamp: return "a click in another field, then F8";
    case TSortie::Validation: return "a click on Validation";
    case TSortie::Echap: return "Escape, then F8";
  }
  return "";
}

struct TCasImporte {
  const TValeurImportee* Valeur;
  TAllure Allure;
};

void PrintTo(const TCasImporte& Cas, std::ostream* Os) { *Os << Cas.Valeur->Nom << " " << NomAllure(Cas.Allure); }

class ImportedCodeDesktopTest : public OperatorDesktopTest, public testing::WithParamInterface<TCasImporte> {
 protected:
  String DiagnosticDuFichier() {
    auto Base = AppTest::OpenModuleDatabase();
    SqliteStatement Lecture =
        Base->Prepare(String("SELECT ZH_DIAG_PAT FROM T_ZONE_HUMIDE WHERE ZH_CODE = '") + kFicheImportee + "'");
    if (!Lecture.Step()) return "<no record>";
    return Lecture.ColumnIsNull(0) ? String("<null>") : Lecture.ColumnText(0);
  }
  TOxDBComboBox* Combo() const { return Controle<TOxDBComboBox>("OxDBCboDiagPat"); }
  bool ClavierDansLeCombo() const { return Combo()->Focused(); }
  std::string Ou() const {
    TWinControl* Focus = FindControl(GetFocus());
    return std::string("keyboard in ") + (Focus != nullptr ? Focus->Name().c_str() : "none") +
           (DropDownLists::IsAside(Combo()) ? ", the list set aside" : "") +
           (Combo()->DroppedDown() ? ", the list dropped down" : "") + ", combo '" + Combo()->Text().c_str() + "'";
  }

  // The record edited on page 4_1 as the operator does it: F12 on its row of the list.
  void EditerLaFiche() {
    ASSERT_TRUE(SurLaListe());
    ASSERT_TRUE(dmVelbor->qListeZoneHumide->Locate("zh_code", kFicheImportee, {}));
    ASSERT_TRUE(GiveFocus(F->OxDBGrid1));
    ASSERT_TRUE(AuRepos());
    DisplayKeys("F12");
    ASSERT_TRUE(WaitFor("edit mode", [] { return EnEdition(); }));
    ASSERT_EQ(dmVelbor->qDetailZoneHumide->FieldByName("ZH_CODE")->AsString(), kFicheImportee);
    Page("4_1");
    ASSERT_TRUE(AuRepos());
  }
  // The list dropped down by a click on the combo's arrow, as the operator opens it.
  void OuvrirLaListe() {
    DisplayClick(OnScreen(Combo(), Combo()->ClientWidth() - 6, Combo()->ClientHeight() / 2));
    ASSERT_TRUE(WaitFor("the list dropped down, the keyboard in its combo",
                        [&] { return Combo()->DroppedDown() && ClavierDansLeCombo(); }))
        << Ou();
    ASSERT_TRUE(AuRepos());
  }

  // The field as the import left it, in the file (the list reads the record again from there).
  static void Importer() {
    AppTest::OpenModuleDatabase()->ExecuteScript(String("UPDATE T_ZONE_HUMIDE SET ZH_DIAG_PAT = ") +
                                                 GetParam().Valeur->Sql + " WHERE ZH_CODE = '" + kFicheImportee + "'");
  }

  // One way out of the list, from the record on the list to the record saved.
  void Sortir(TSortie Sortie) {
    SCOPED_TRACE(NomDeLaSortie(Sortie));
    const TAllure Allure = GetParam().Allure;
    Importer();
    ASSERT_NO_FATAL_FAILURE(EditerLaFiche());
    ASSERT_NO_FATAL_FAILURE(OuvrirLaListe());
    // Another field, above the combo: the list drops down below it.
    const TPoint AutreChamp = CentreOf(Controle<TControl>("DBMemoDiagHydroRem"));
    const TPoint Validation = CentreOf(F->bbtnValidation);
    TBoxesAnswered Boites;
    if (Allure == TAllure::AuPas) {
      ASSERT_TRUE(ToucheAuPas("Down"));
      switch (Sortie) {
        case TSortie::AutreChamp:
          DisplayClick(AutreChamp);
          ASSERT_TRUE(WaitFor("the list set aside, the other field focused", [&] {
            return DropDownLists::IsAside(Combo()) && GetFocus() == Controle<TWinControl>("DBMemoDiagHydroRem")->Handle();
          })) << Ou();
          ASSERT_TRUE(AuRepos());
          EXPECT_EQ(DiagnosticDuFichier(), GetParam().Valeur->Lue);
          // What the operator sees with the list set aside (build/.../screenshots).
          if (Painted(F))
            SaveScreenshotOf(TWindowDC(nullptr), 0, 0, Screen->Width(), Screen->Height(),
                             String("diagnostic-liste-ecartee-") + GetParam().Valeur->Nom);
          DisplayKeys("F8");
          break;
        case TSortie::Validation: DisplayClick(Validation); break;
        case TSortie::Echap:
          ASSERT_TRUE(ToucheAuPas("Escape"));
          EXPECT_FALSE(DropDownLists::IsOpen(Combo())) << Ou();
          DisplayKeys("F8");
          break;
      }
    } else {
      switch (Sortie) {
        case TSortie::AutreChamp:
          DisplayKeys("Down");
          DisplayClick(AutreChamp);
          DisplayKeys("F8");
          break;
        case TSortie::Validation:
          DisplayKeys("Down");
          DisplayClick(Validation);
          break;
        case TSortie::Echap: DisplayKeys("Down Escape F8"); break;
      }
    }
    ASSERT_TRUE(WaitFor("the record saved, the list of records shown", [&] { return SurLaListe() && !EnEdition(); }))
        << Ou();
    ASSERT_TRUE(AuRepos());
    EXPECT_TRUE(Boites.Texts().empty()) << Boites.Texts().front();
    EXPECT_EQ(DiagnosticDuFichier(), GetParam().Valeur->Lue) << "what the save stored";
    EXPECT_EQ(dmVelbor->qListeZoneHumide->FieldByName("zh_code")->AsString(), kFicheImportee)
        << "the record the list shows";
  }
};

// Before: the combo set aside selected again the row it had as the list opened, none for a code no
// row holds, while the keys had marked it changed, and the save stored '' in place of '9' or of
// nothing.
TEST_P(ImportedCodeDesktopTest, LeavingTheListWithoutChoosingKeepsWhatTheFieldHeld) {
  Importer();
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  for (TSortie Sortie : kSorties) {
    Sortir(Sortie);
    if (HasFatalFailure()) return;
  }
}

std::vector<TCasImporte> CasImportes() {
  std::vector<TCasImporte> Tous;
  for (const TValeurImportee& Valeur : kValeursImportees)
    for (TAllure Allure : {TAllure::AuPas, TAllure::DAvance}) Tous.push_back({&Valeur, Allure});
  return Tous;
}

INSTANTIATE_TEST_SUITE_P(Values, ImportedCodeDesktopTest, testing::ValuesIn(CasImportes()),
                         [](const testing::TestParamInfo<TCasImporte>& Info) {
                           return std::string(Info.param.Valeur->Nom) +
                                  (Info.param.Allure == TAllure::AuPas ? "_Slowly" : "_InABurst");
                         });

}  // namespace
