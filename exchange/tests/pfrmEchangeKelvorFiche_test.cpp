// Tests of the exchange dialog beside the real record window: an import asked while a record is
// being edited, with the operator's answer to losing the record's edits.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "DateTime.h"
#include "Dialogs.h"
#include "ExchangeFile.h"
#include "InventoryExchange.h"
#include "OsPort.h"
#include "OxFilenameEdit.h"
#include "RecordWindowFixture.h"
#include "StrUtils.h"
#include "UiTestSupport.h"
#include "pFrmZoneHumide.h"
#include "pUtilZH.h"
#include "pdmVelbor.h"
#include "pfrmEchangeKelvor.h"

using namespace Exchange;

namespace {

const char* const kCode = "073ASTERS0001";

// A question as the dialogs asked it: caption, flags and text.
struct TQuestion {
  String Caption;
  unsigned Flags;
  String Text;
  bool operator==(const TQuestion&) const = default;
};
std::ostream& operator<<(std::ostream& Out, const TQuestion& Q) {
  return Out << "[" << Q.Caption << " " << Q.Flags << "] " << Q.Text;
}

class EchangeFicheTest : public AppTest::RecordWindowFixture {
 protected:
  // An inventory file of a new wetland 073ASTERS0009 (the export of 073ASTERS0002 renamed) and a
  // dictionary file of a new region, beside each other.
  void Arrange() override {
    Dossier = OsPort::TempFolder() + "velbor_echange_fiche\\";
    OsPort::CreateDirectory(Dossier);
    for (const char* f : {"in.uzh", "in.uzh2", "in.rzh", "source.uzh", "erreur.log"}) OsPort::DeleteFile(Dossier + f);
    auto Session = AppTest::OpenModuleDatabase();
    struct : IExchangeHost {
      void ProgressStart(int, const String&) override {}
      void ProgressStep() override {}
      bool CancelRequested() override { return false; }
    } Hote;
    TExchangeResult R = ExportInventaire(*Session, "073ASTERS0002", "073ASTERS0002", Dossier + "source.uzh",
                                         EncodeDate(2026, 12, 10), Hote);
    ASSERT_EQ(R.Outcome, TExchangeResult::Done) << R.Message;
    WriteFileBytes(Dossier + "in.uzh",
                   StringReplace(ReadFileBytes(Dossier + "source.uzh"), "073ASTERS0002", "073ASTERS0009", rfReplaceAll));
    TExchangeWriter Dictionnaires(KindDictionary, Dossier + "in.rzh", EncodeDate(2026, 12, 10));
    Dictionnaires.AddRecord("RGN", {"99", "", "Région d'essai"_a, ""});
    WriteFileBytes(Dossier + "in.rzh", Dictionnaires.Contents());
  }
  void SetUp() override {
    AppTest::RecordWindowFixture::SetUp();
    Echange = CreateForm<TfrmEchangeKelvor>(Application);
    frmEchangeKelvor = Echange;
  }
  void CloseOwnWindows() override {
    if (FormExiste(Echange)) Echange->Free();
  }

  std::vector<TQuestion> Questions() const {
    std::vector<TQuestion> List;
    for (const TModalQuestion& Q : Script.Asked) List.push_back({Q.Caption, Q.Flags, Q.Text});
    return List;
  }
  // F12 on the record window's list: Code in edit mode; then a new name and a new alias, as the
  // operator types them.
  void Editer() {
    Activate(Cadre);
    if (Fiche->OxPageControl->ActivePage() != Fiche->tsListe) Fiche->oxebtnListeClick(nullptr);
    ASSERT_TRUE(dmVelbor->qListeZoneHumide->Locate("zh_code", kCode, {}));
    ASSERT_TRUE(GiveFocus(Fiche->OxDBGrid1));
    Press(VK_F12);
    ASSERT_TRUE(WaitFor("edit mode", [&] { return Fiche->bbtnValidation->Visible(); }));
    ASSERT_EQ(dmVelbor->qDetailZoneHumide->State(), dsEdit);
    dmVelbor->qDetailZoneHumide->FieldByName("ZH_NOM")->SetAsString("Nom abandonné"_a);
    dmVelbor->qAlias->Append();
    dmVelbor->qAlias->FieldByName("ALIAS_LIB")->SetAsString("Alias abandonné"_a);
    dmVelbor->qAlias->Post();
  }
  // The exchange dialog in front, with the focus: the record window's list cannot take it.
  void Lancer(TRadioButton* Bouton, const String& Fichier) {
    Echange->Show();
    Activate(Echange);
    Bouton->SetChecked(true);
    Echange->OxFilenameEdit->SetText(Fichier);
    Echange->bbtnOk->Click();
    PumpPending();
  }
  bool EditionsEcrites() const {
    return AppTest::ReadNumber("select count(*) from T_ZONE_HUMIDE where ZH_NOM = 'Nom abandonné'"_a) +
               AppTest::ReadNumber("select count(*) from T_ALIAS where ALIAS_LIB = 'Alias abandonné'"_a) >
           0;
  }

  TModalScript Script;
  TfrmEchangeKelvor* Echange = nullptr;
  String Dossier;
};

// "Oui" drops the record's edits and the import runs; "Non" keeps them, and the dialog says that
// nothing was imported. Either way the operator is told what happened.
TEST_F(EchangeFicheTest, AnImportAskedDuringAnEditRunsOnOuiAndSaysWhyNotOnNon) {
  const TQuestion Perte = {"Attention", MB_YESNO | MB_ICONWARNING,
                           "Les informations saisies seront perdues\r\nVoulez vous continuer ?"};
  const TQuestion ConfirmationDictionnaires = {
      "Message", 52,
      "Attention !\n\rVous allez importer des dictionnaires :\n\rLes dictionnaires de votre base seront "
      "modifiés.\n\rVoulez-vous continuer ?"_a};
  const TQuestion ConfirmationInventaires = {
      "Message", 52,
      "Attention !\n\rVous allez importer des inventaires :\n\r1/Les inventaires déjà présents dans votre base "
      "seront modifiés.\n\r2/Les inventaires absents de votre base seront ajoutés.\n\rVoulez-vous continuer ?"_a};
  const TQuestion Fin = {"Message", 0, "Fin de l'importation"};
  const TQuestion Gardee = {"Message", MB_ICONWARNING,
                            "L'importation n'a pas été effectuée : les modifications de la fiche en cours ont été conservées."_a};
  struct Cas {
    const char* Nom;
    TRadioButton* TfrmEchangeKelvor::*Bouton;
    const char* Fichier;
    TQuestion Confirmation;
    int Reponse;
    const char* Importe;  // what the import adds, counted
  } cas[] = {
      {"dictionaries, Non", &TfrmEchangeKelvor::rbtnImportDictionnaire, "in.rzh", ConfirmationDictionnaires, IDNO,
       "select count(*) from D_REGION where REG_CODE = '99'"},
      {"dictionaries, Oui", &TfrmEchangeKelvor::rbtnImportDictionnaire, "in.rzh", ConfirmationDictionnaires, IDYES,
       "select count(*) from D_REGION where REG_CODE = '99'"},
      {"inventories, Non", &TfrmEchangeKelvor::rbtnImportInventaire, "in.uzh", ConfirmationInventaires, IDNO,
       "select count(*) from T_ZONE_HUMIDE where ZH_CODE = '073ASTERS0009'"},
      {"inventories, Oui", &TfrmEchangeKelvor::rbtnImportInventaire, "in.uzh", ConfirmationInventaires, IDYES,
       "select count(*) from T_ZONE_HUMIDE where ZH_CODE = '073ASTERS0009'"},
  };
  for (const Cas& C : cas) {
    SCOPED_TRACE(C.Nom);
    if (!Fiche->EnEdition()) Editer();
    Script.Asked.clear();
    Script.Push(IDYES);
    Script.Push(C.Reponse);
    Script.Push(IDOK);
    Lancer(Echange->*C.Bouton, Dossier + C.Fichier);
    bool Oui = C.Reponse == IDYES;
    EXPECT_EQ(Questions(), (std::vector<TQuestion>{C.Confirmation, Perte, Oui ? Fin : Gardee}));
    EXPECT_EQ(AppTest::ReadNumber(C.Importe), Oui ? 1 : 0);
    EXPECT_FALSE(EditionsEcrites());
    EXPECT_TRUE(Echange->bbtnOk->Enabled());
    if (Oui) {
      // The edits are gone from the record and its details; the window shows its list.
      EXPECT_NE(dmVelbor->qDetailZoneHumide->State(), dsEdit);
      EXPECT_FALSE(dmVelbor->qAlias->Active() && dmVelbor->qAlias->HasPendingChanges());
      EXPECT_EQ(Fiche->OxPageControl->ActivePage(), Fiche->tsListe);
      EXPECT_FALSE(Fiche->EnEdition());
    } else {
      // Still on the page, in edit mode, with every edit.
      EXPECT_TRUE(Fiche->EnEdition());
      EXPECT_EQ(dmVelbor->qDetailZoneHumide->State(), dsEdit);
      EXPECT_EQ(dmVelbor->qDetailZoneHumide->FieldByName("ZH_NOM")->AsString(), "Nom abandonné"_a);
      EXPECT_TRUE(dmVelbor->qAlias->HasPendingChanges());
    }
  }
  EXPECT_TRUE(Script.Unexpected.empty());
}

}  // namespace
