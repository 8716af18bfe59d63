// Tests of the record window as an operator meets it in the program: started as the program
// starts (the main window maximised on the 1280 x 1024 display, the record window maximised in
// it), checked from what is drawn on screen: the side bar, the record list, the sheets with a
// record in them, edited and validated. Every step leaves a screenshot for a person to look at
// (build/app/operatortests/screenshots).
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "MainWindowFixture.h"
#include "ScreenshotFiles.h"
#include "UiTestSupport.h"
#include "pFrmMain.h"
#include "pFrmZoneHumide.h"
#include "pVelbor.h"
#include "pdmVelbor.h"

namespace {

// The whole display, as the operator sees it.
void Photo(const String& Name) {
  HDC Screen = GetDC(nullptr);
  SaveScreenshotOf(Screen, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), Name);
  ReleaseDC(nullptr, Screen);
}

// Whether the screen shows Text in Area (screen coordinates) as Font draws it in Ink on Back.
testing::AssertionResult EcranMontre(TRect Area, const String& Text, TFont* Font, TColor Ink, TColor Back) {
  HDC Screen = GetDC(nullptr);
  testing::AssertionResult Result = ShowsText(Screen, Area, Text, Font, Ink, Back);
  ReleaseDC(nullptr, Screen);
  return Result;
}

class RecordScreenTest : public AppTest::MainWindowFixture {
 protected:
  // The program started as the operator starts it, its record window painted.
  void Demarrer() {
    DemarrerVelbor();
    F = Fiche();
    ASSERT_NE(F, nullptr);
    ASSERT_TRUE(Painted(F));
    // No title band or button is hot under a mouse left where a click put it.
    MoveMouseTo(CentreOf(F->OxPageControl));
    PumpPending();
    ASSERT_TRUE(Painted(F));
  }
  TOxLookOutPage* Groupe(int Index) const { return F->OxLookOut->GetPage(Index); }
  // Clicks a group's title band, as the operator opens a group.
  void CliquerGroupe(int Index) {
    ClickAt(OnScreen(Groupe(Index), Groupe(Index)->Width() / 2, 9));
    MoveMouseTo(CentreOf(F->OxPageControl));
    PumpPending();
    ASSERT_TRUE(Painted(F));
  }
  // Whether the title of every group shows where the side bar puts it with group Active
  // expanded: the groups up to it stacked from the top of the bar, the later ones from its
  // bottom, one strip of 20 pixels each.
  testing::AssertionResult TitresALeurPlace(int Active) const {
    TOxLookOut* Barre = F->OxLookOut;
    TPoint Origine = OnScreen(Barre, 0, 0);
    int Hauteur = Barre->ClientHeight();
    int Nombre = Barre->GetPageCount();
    for (int i = 0; i < Nombre; ++i) {
      TOxLookOutPage* Page = Groupe(i);
      int Haut = i <= Active ? i * 20 : Hauteur - (Nombre - i) * 20 + 1;
      TRect Bande(Origine.X + 2, Origine.Y + Haut + 2, Origine.X + Barre->ClientWidth() - 4, Origine.Y + Haut + 17);
      testing::AssertionResult Montre = EcranMontre(Bande, Page->Caption(), Page->Font(), clWindowText, clBtnFace);
      if (!Montre) return testing::AssertionFailure() << "group " << i << " (" << Page->Caption() << "): " << Montre.message();
    }
    return testing::AssertionSuccess();
  }

  TfrmZoneHumide* F = nullptr;
};

// --- The side bar ---------------------------------------------------------------------------

// From the first paint of the maximised window the bar is laid out for its height: the list's
// group expanded at the top, the seven other titles at the bottom of the bar.
TEST_F(RecordScreenTest, TheSideBarIsLaidOutForTheMaximisedWindowFromItsFirstPaint) {
  Demarrer();
  Photo("01-demarrage");
  EXPECT_TRUE(IsZoomed(F->Handle()));
  EXPECT_GT(F->OxLookOut->Height(), 900);
  EXPECT_TRUE(TitresALeurPlace(0));
}

// A record page shown, the list again, then the window restored: the bar is laid out again for
// the restored height, all eight groups in it; maximised again, likewise.
TEST_F(RecordScreenTest, RestoredOrMaximisedAgainTheSideBarKeepsItsEightGroups) {
  Demarrer();
  CliquerGroupe(1);
  ASSERT_EQ(F->OxPageControl->ActivePage()->Name(), "ts1_1");
  EXPECT_TRUE(TitresALeurPlace(1));
  CliquerGroupe(0);
  ASSERT_EQ(F->OxPageControl->ActivePage(), F->tsListe);
  frmMainForm->actRestaurer->Execute();
  ASSERT_TRUE(WaitFor("the record window restored", [&] { return !IsZoomed(F->Handle()); }));
  ASSERT_TRUE(Painted(F));
  Photo("02-restauree");
  EXPECT_LT(F->OxLookOut->Height(), 600);
  EXPECT_TRUE(TitresALeurPlace(0));
  F->SetWindowState(wsMaximized);
  ASSERT_TRUE(WaitFor("the record window maximised", [&] { return IsZoomed(F->Handle()); }));
  ASSERT_TRUE(Painted(F));
  EXPECT_TRUE(TitresALeurPlace(0));
}

}  // namespace
