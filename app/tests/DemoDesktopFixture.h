// The record window on an operator's desktop, on the demonstration set: the starting database as
// the build makes it, with the demonstration set's dictionaries and wetlands imported and its lists
// loaded, as an operator has it after a first look; and the keys typed there at a pace.
#pragma once

#include <gtest/gtest.h>

#include "WinApi.h"

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DictionaryExchange.h"
#include "ExchangeHost.h"
#include "InventoryExchange.h"
#include "OperatorDesktopFixture.h"
#include "OsPort.h"
#include "SqliteSession.h"
#include "SqliteStatement.h"
#include "pdmVelbor.h"

// The demonstration wetland the cases edit.
inline constexpr char kFiche[] = "073DEMO  0001";

// A sample copied to a folder of the test's own (an import writes its log beside its file).
inline String CopieDeLExemple(const String& Nom) {
  String Dossier = OsPort::TempFolder() + "velbor_demo_desktop\\";
  OsPort::CreateDirectory(Dossier);
  String Copie = Dossier + Nom;
  EXPECT_TRUE(OsPort::CopyFile(OsPort::WindowsPath(VELBOR_SAMPLES_DIR "/") + Nom, Copie, false)) << Nom;
  return Copie;
}

// A text of the module's database (empty for none or null).
inline String LireTexte(const String& Sql) {
  auto Base = AppTest::OpenModuleDatabase();
  SqliteStatement Lecture = Base->Prepare(Sql);
  return Lecture.Step() && !Lecture.ColumnIsNull(0) ? Lecture.ColumnText(0) : String();
}

// Keys in xdotool's names, separated by blanks, one by one; and back.
inline std::vector<std::string> Separer(const std::string& Keys) {
  std::vector<std::string> Each;
  std::size_t Start = 0;
  while (Start < Keys.size()) {
    std::size_t Stop = Keys.find(' ', Start);
    if (Stop == std::string::npos) Stop = Keys.size();
    if (Stop > Start) Each.push_back(Keys.substr(Start, Stop - Start));
    Start = Stop + 1;
  }
  return Each;
}
inline std::string Suite(const std::vector<std::string>& Keys) {
  std::string All;
  for (const std::string& Key : Keys) All += (All.empty() ? "" : " ") + Key;
  return All;
}

// Clicks through the display as the operator's are, seconds apart: a click where the last one was
// waits until the two cannot pair into a double click.
class TClicsEspaces {
 public:
  void Cliquer(TPoint Point) {
    const DWORD Intervalle = GetDoubleClickTime() + 50, Depuis = GetTickCount() - FHeure;
    if (Depuis < Intervalle && std::abs(Point.X - FDernier.X) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
        std::abs(Point.Y - FDernier.Y) <= GetSystemMetrics(SM_CYDOUBLECLK))
      PumpFor(int(Intervalle - Depuis));
    DisplayClick(Point);
    FDernier = Point;
    FHeure = GetTickCount();
  }

 private:
  TPoint FDernier{-1000, -1000};
  DWORD FHeure = 0;
};

class DemoDesktopTest : public OperatorDesktopTest {
 protected:
  void SetUp() override {
    OperatorDesktopTest::SetUp();
    ASSERT_TRUE(OsPort::CopyFile(OsPort::WindowsPath(VELBOR_STARTING_DATABASE), AppTest::ModuleDatabasePath(), false));
    auto Base = AppTest::OpenModuleDatabase();
    TUnattendedHost Hote;
    TExchangeResult R = Exchange::ImportDictionnaires(*Base, CopieDeLExemple("demo-dictionnaires.rzh"), Hote);
    ASSERT_EQ(R.Outcome, TExchangeResult::Done) << R.Message;
    R = Exchange::ImportInventaire(*Base, CopieDeLExemple("demo-inventaires.uzh"), Hote);
    ASSERT_EQ(R.Outcome, TExchangeResult::Done) << R.Message;
    Base->ExecuteScript(Utf8ToAnsi(AppTest::ReadFileText(CopieDeLExemple("demo-listes.sql"))));
  }
  // The demonstration wetland edited, the record page of the side-bar button Suffixe shown, and
  // the keyboard placed on the page by the record window: a click before that would see the
  // keyboard taken from under it.
  void EditeeSurLaPage(const char* Suffixe) {
    if (!EnEdition()) Modifier(kFiche);
    ASSERT_TRUE(EnEdition());
    if (F->OxPageControl->ActivePage()->Name() != String("ts") + Suffixe) Page(Suffixe);
    ASSERT_TRUE(WaitFor("the keyboard on the record's page", [&] {
      TWinControl* Focus = FindControl(GetFocus());
      return Focus != nullptr && F->OxPageControl->ActivePage()->ContainsControl(Focus);
    }));
    ASSERT_TRUE(Painted(F));
  }
  // The typed searches done: the pending messages handled, no lookup combo's search waiting for
  // its timer.
  testing::AssertionResult RecherchesFaites() {
    PumpPending();
    return WaitFor("the typed searches done", [this] {
      for (int i = 0; i < F->ComponentCount(); ++i)
        if (auto* Combo = dynamic_cast<TqvDBCustomLookupCombo*>(F->Components(i)); Combo != nullptr && Combo->SearchPending())
          return false;
      return true;
    });
  }
  // Keys typed at a pace: one by one, each taken and the typed searches done before the next, or
  // all at once.
  void Taper(const std::vector<std::string>& Keys, TAllure Allure) {
    if (Allure == TAllure::DAvance) {
      DisplayKeys(Suite(Keys));
      return;
    }
    TTouchesPrises Prises;
    for (const std::string& Key : Keys) {
      int Avant = TTouchesPrises::Prises;
      DisplayKeys(Key);
      ASSERT_TRUE(WaitFor("the key taken", [Avant] { return TTouchesPrises::Prises > Avant; })) << Key;
      ASSERT_TRUE(RecherchesFaites()) << Key;
    }
  }
  // Keys in xdotool's names, separated by blanks.
  void Taper(const char* Keys, TAllure Allure) { Taper(Separer(Keys), Allure); }
};

// A table of the record window's lists, each kind at both paces: what its tests read of the kind's
// combo (Genre's Combo), of the field of the data module it writes (its dataset Donnees, its field
// Champ) and of the keyboard.
template <class TGenre>
class ListKindsTest : public DemoDesktopTest, public testing::WithParamInterface<TGenreAllure<TGenre>> {
 protected:
  const TGenre& G() const { return *this->GetParam().Genre; }
  TWinControl* Combo() const { return this->template Controle<TWinControl>(G().Combo); }
  TField* Champ() const {
    auto* Donnees = dynamic_cast<TDataSet*>(dmVelbor->FindComponent(G().Donnees));
    return Donnees != nullptr && Donnees->Active() ? Donnees->FindField(G().Champ) : nullptr;
  }
  String ValeurDuChamp() const {
    TField* Field = Champ();
    return Field != nullptr ? Field->AsString() : String("(no field)");
  }
  bool ClavierDansLeCombo() const {
    HWND Focus = GetFocus();
    return Focus != nullptr && (Focus == Combo()->Handle() || IsChild(Combo()->Handle(), Focus));
  }
};
