// Tests of the record window as an operator meets it in the program: started as the program
// starts (the main window maximised on the 1280 x 1024 display, the record window maximised in
// it), checked from what is drawn on screen: the side bar, the record list, the sheets with a
// record in them, edited and validated. Every step leaves a screenshot for a person to look at
// (build/app/operatortests/screenshots).
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "MainWindowFixture.h"
#include "ScreenshotFiles.h"
#include "SqliteSession.h"
#include "SqliteStatement.h"
#include "UiTestSupport.h"
#include "pFrmMain.h"
#include "pFrmZoneHumide.h"
#include "OxFileUtils.h"
#include "OxLookupEdit.h"
#include "pRechercheCommune.h"
#include "pfrmCreation.h"
#include "pUtilZH.h"
#include "pVelbor.h"
#include "DBCGrids.h"
#include "DBCtrls.h"
#include "FileUtils.h"
#include "Jpeg.h"
#include "OsPort.h"
#include "StrUtils.h"
#include "Qvdbgrid.h"
#include "pdmVelbor.h"
#include "ExchangeHost.h"
#include "InventoryExchange.h"
#include "pfrmDictionnaire.h"
#include "pfrmEchangeKelvor.h"
#include "OxFilenameEdit.h"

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

// The screen's pixels of Area (screen coordinates), copied into a bitmap.
std::unique_ptr<TBitmap> Capture(TRect Area) {
  auto Copie = std::make_unique<TBitmap>();
  Copie->SetPixelFormat(pf24bit);
  Copie->SetSize(Area.Width(), Area.Height());
  HDC Screen = GetDC(nullptr);
  BitBlt(Copie->Canvas()->Handle(), 0, 0, Area.Width(), Area.Height(), Screen, Area.Left, Area.Top, SRCCOPY);
  ReleaseDC(nullptr, Screen);
  return Copie;
}

// The smallest rectangle of Image holding every pixel that is not Back (empty when none is).
TRect EncreDe(TBitmap* Image, TColor Back) {
  TColor Fond = TColor(ColorToRGB(Back));
  TRect Boite(Image->Width(), Image->Height(), 0, 0);
  for (int y = 0; y < Image->Height(); ++y)
    for (int x = 0; x < Image->Width(); ++x)
      if (Image->Canvas()->Pixels(x, y) != Fond) Boite = TRect(std::min(Boite.Left, x), std::min(Boite.Top, y),
                                                               std::max(Boite.Right, x + 1), std::max(Boite.Bottom, y + 1));
  return Boite.IsEmpty() ? TRect() : Boite;
}

// Whether Area of the screen shows image Index of List as the list draws it on Back, and
// nothing else but Back.
testing::AssertionResult EcranMontreImage(TRect Area, TCustomImageList* List, int Index, TColor Back) {
  TBitmap Modele;
  Modele.SetPixelFormat(pf24bit);
  Modele.SetSize(List->Width(), List->Height());
  Modele.Canvas()->Brush()->SetColor(Back);
  Modele.Canvas()->FillRect(TRect(0, 0, List->Width(), List->Height()));
  List->Draw(Modele.Canvas(), 0, 0, Index);
  std::unique_ptr<TBitmap> Ecran = Capture(Area);
  TRect Voulu = EncreDe(&Modele, Back), Vu = EncreDe(Ecran.get(), Back);
  if (Voulu.IsEmpty()) return testing::AssertionFailure() << "image " << Index << " is blank";
  if (Vu.Width() != Voulu.Width() || Vu.Height() != Voulu.Height())
    return testing::AssertionFailure() << "image " << Index << " covers " << Voulu.Width() << " x " << Voulu.Height()
                                       << " pixels; what differs from the back colour covers " << Vu.Width() << " x "
                                       << Vu.Height();
  for (int y = 0; y < Voulu.Height(); ++y)
    for (int x = 0; x < Voulu.Width(); ++x)
      if (Modele.Canvas()->Pixels(Voulu.Left + x, Voulu.Top + y) != Ecran->Canvas()->Pixels(Vu.Left + x, Vu.Top + y))
        return testing::AssertionFailure() << "image " << Index << " differs at (" << x << ", " << y << ")";
  return testing::AssertionSuccess();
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
    SourisSurLesFeuilles();
  }
  TOxLookOutPage* Groupe(int Index) const { return F->OxLookOut->GetPage(Index); }
  // The control under the mouse, as the program's idle pass finds it.
  static TControl* SousLaSouris() {
    POINT P;
    if (!GetCursorPos(&P)) return nullptr;
    TWinControl* Fenetre = FindVCLWindow(TPoint(P.x, P.y));
    if (Fenetre == nullptr) return nullptr;
    TControl* Dedans = Fenetre->ControlAtPos(Fenetre->ScreenToClient(TPoint(P.x, P.y)), true);
    return Dedans != nullptr ? Dedans : Fenetre;
  }
  // Idle passes until the program has found the control under the mouse: a title band or button
  // lit under the mouse is put out by the pass that finds the mouse gone from it, and only if an
  // earlier pass found the mouse over it (a pointer moved away sends it no message of its own).
  static testing::AssertionResult SourisSuivie() {
    return IdleUntil("the mouse followed", [] { return Application->MouseControl() == SousLaSouris(); });
  }
  // A click where the mouse first rests, as an operator's does.
  void CliquerSur(TPoint Point) {
    MoveMouseTo(Point);
    ASSERT_TRUE(SourisSuivie());
    // The pointer is in place: moved there again, it would come by a neighbouring pixel.
    AwaitNoDoubleClick(Point);
    MouseButton(true, Point);
    ReleaseButton(Point);
    SourisSurLesFeuilles();
  }
  // The mouse moved off the side bar to the sheets, and the bar drawn as the operator then sees
  // it, with nothing lit but the buttons down.
  void SourisSurLesFeuilles() {
    ASSERT_TRUE(SourisSuivie());
    MoveMouseTo(CentreOf(F->OxPageControl));
    ASSERT_TRUE(SourisSuivie());
    for (int i = 0; i < F->OxLookOut->GetPageCount(); ++i) {
      EXPECT_FALSE(Groupe(i)->Hot()) << Groupe(i)->Caption();
      for (int b = 0; b < Groupe(i)->GetButtonCount(); ++b) {
        TOxCustomLookOutButton* Bouton = Groupe(i)->GetButton(b);
        EXPECT_FALSE(Bouton->Hot() && !Bouton->Down()) << Bouton->Caption();
      }
    }
    ASSERT_TRUE(Painted(F));
  }
  // Clicks a group's title band, as the operator opens a group.
  void CliquerGroupe(int Index) {
    CliquerSur(OnScreen(Groupe(Index), Groupe(Index)->Width() / 2, 9));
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

  TComponent* Composant(const String& Name) const { return F->FindComponent(Name); }
  template <class T>
  T* Controle(const String& Name) const {
    auto* Control = dynamic_cast<T*>(Composant(Name));
    EXPECT_NE(Control, nullptr) << Name;
    return Control;
  }
  String Feuille() const { return F->OxPageControl->ActivePage()->Name(); }
  // Clicks a side-bar button, as the operator does: its group expanded first by its title.
  void CliquerBouton(const String& Name) {
    auto* Bouton = Controle<TOxCustomLookOutButton>(Name);
    ASSERT_NE(Bouton, nullptr);
    auto* Page = dynamic_cast<TOxLookOutPage*>(Bouton->Parent());
    if (F->OxLookOut->GetActivePage() != Page) {
      for (int i = 0; i < F->OxLookOut->GetPageCount(); ++i)
        if (Groupe(i) == Page) CliquerGroupe(i);
    }
    CliquerSur(CentreOf(Bouton));
  }
  // A record opened from the list: its row chosen, then the first group's title.
  void Ouvrir(const String& Code) {
    ASSERT_EQ(Feuille(), "tsListe");
    ASSERT_TRUE(dmVelbor->qListeZoneHumide->Locate("zh_code", Code, {})) << Code;
    CliquerGroupe(1);
    ASSERT_TRUE(WaitFor("the record's first page", [&] { return Feuille() == "ts1_1"; }));
    ASSERT_EQ(dmVelbor->qDetailZoneHumide->FieldByName("ZH_CODE")->AsString(), Code);
  }
  // The record chosen in the list edited: the side bar's "Modification".
  void Modifier(const String& Code) {
    if (Feuille() != "tsListe") CliquerGroupe(0);
    ASSERT_TRUE(dmVelbor->qListeZoneHumide->Locate("zh_code", Code, {})) << Code;
    CliquerBouton("OxExBtnModif");
    ASSERT_TRUE(WaitFor("edit mode", [&] { return F->EnEdition(); }));
    ASSERT_EQ(dmVelbor->qDetailZoneHumide->FieldByName("ZH_CODE")->AsString(), Code);
  }
  // Validation (F8), back to the list.
  void Valider() {
    Press(VK_F8);
    ASSERT_TRUE(WaitFor("the list after the validation", [&] { return Feuille() == "tsListe"; }));
    ASSERT_FALSE(F->EnEdition());
    ASSERT_TRUE(Painted(F));
  }
  // The name of the window control of the record window that has the focus.
  String Focalise() const {
    // The focused window, or the nearest of its parents that is a control of the window.
    for (HWND Focus = GetFocus(); Focus != nullptr; Focus = GetParent(Focus)) {
      for (int i = 0; i < F->ComponentCount(); ++i) {
        auto* Control = dynamic_cast<TWinControl*>(F->Components(i));
        if (Control != nullptr && Control->HandleAllocated() && Control->Handle() == Focus) return Control->Name();
      }
    }
    return "?";
  }
  // A control's rectangle on screen.
  static TRect SurEcran(TControl* Control, TRect Zone) {
    TPoint Haut = OnScreen(Control, Zone.Left, Zone.Top);
    return TRect(Haut.X, Haut.Y, Haut.X + Zone.Width(), Haut.Y + Zone.Height());
  }

  // A cell of the record list, on screen, inside its grid lines.
  TRect Cellule(int Col, int Row) const {
    TRect Cell = F->OxDBGrid1->CellRect(Col, Row);
    TPoint Haut = OnScreen(F->OxDBGrid1, Cell.Left, Cell.Top);
    return TRect(Haut.X, Haut.Y, Haut.X + Cell.Width(), Haut.Y + Cell.Height());
  }

  TfrmZoneHumide* F = nullptr;
  // Every question the program asks, answered as the test says (unexpected ones as Escape).
  TModalScript Questions;
};

// The record pages' side-bar buttons, in the order of the sheets.
const char* const kPages[] = {"1_1", "1_2", "1_3", "2_1", "2_2", "2_3", "2_3bis", "2_4", "2_5",
                              "2_5bis", "2_6", "2_6bis", "2_7", "2_8", "2_9", "3_1", "3_2", "3_3",
                              "3_4", "4_1", "5_1", "6_1", "7_1", "7_2", "7_3"};

// --- The side bar ---------------------------------------------------------------------------

// From the first paint of the maximised window the bar is laid out for its height: the list's
// group expanded at the top, the seven other titles at the bottom of the bar.
TEST_F(RecordScreenTest, TheSideBarIsLaidOutForTheMaximisedWindowFromItsFirstPaint) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Photo("01-demarrage");
  EXPECT_TRUE(IsZoomed(F->Handle()));
  EXPECT_GT(F->OxLookOut->Height(), 900);
  EXPECT_TRUE(TitresALeurPlace(0));
}

// The main window's title names the record window's, maximised at start: its caption, the list's
// current record, in brackets after the program's title.
TEST_F(RecordScreenTest, AtStartTheMainWindowsTitleNamesTheRecordWindow) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  TDataSet* Liste = dmVelbor->qListeZoneHumide;
  ASSERT_TRUE(Liste->Active());
  const String Fiche = "Zone humide - " + Liste->FieldByName("zh_code")->AsString() + " " +
                       Liste->FieldByName("zh_nom")->AsString();
  EXPECT_EQ(F->Caption(), Fiche);
  char Titre[512] = {};
  GetWindowTextA(Application->MainForm()->Handle(), Titre, sizeof Titre);
  EXPECT_EQ(String(Titre), "Inventaire des zones humides - [" + Fiche + "]");
}

// Opened maximised, the list has a vertical scroll bar only when it holds another number of
// records than the grid shows rows: the three wetlands of the starting base fit, and show none.
TEST_F(RecordScreenTest, AtStartTheListHasAScrollBarOnlyWhenItsRecordsDoNotFit) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  TDataSet* Liste = dmVelbor->qListeZoneHumide;
  ASSERT_TRUE(Liste->Active());
  ASSERT_EQ(Liste->RecordCount(), F->OxDBGrid1->VisibleRowCount());
  EXPECT_FALSE(F->OxDBGrid1->ShowVertScrollBar());
  SCROLLINFO Info{};
  Info.cbSize = sizeof(Info);
  Info.fMask = SIF_RANGE | SIF_PAGE;
  GetScrollInfo(F->OxDBGrid1->Handle(), SB_VERT, &Info);
  EXPECT_EQ(Info.nMax, Info.nMin) << "the grid's window shows a vertical scroll bar";
}

// A record page shown, the list again, then the window restored: the bar is laid out again for
// the restored height, all eight groups in it; maximised again, likewise.
TEST_F(RecordScreenTest, RestoredOrMaximisedAgainTheSideBarKeepsItsEightGroups) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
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

// The record management buttons of the side bar show their pictures, at their left, beside their
// captions.
TEST_F(RecordScreenTest, TheRecordManagementButtonsShowTheirPictures) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  ASSERT_EQ(F->OxLookOut->GetActivePage(), Groupe(0));
  const std::pair<const char*, int> Boutons[] = {{"OxExpressButton10", 1}, {"OxExBtnCreation", 2}, {"OxExBtnModif", 3}};
  for (auto [Nom, Image] : Boutons) {
    SCOPED_TRACE(Nom);
    auto* Bouton = Controle<TOxCustomLookOutButton>(Nom);
    ASSERT_NE(Bouton, nullptr);
    EXPECT_EQ(Bouton->SmallImages(), F->ImageList1);
    // The picture 4 pixels in from the left, centred in the height.
    TPoint Haut = OnScreen(Bouton, 0, 0);
    TRect Zone(Haut.X + 1, Haut.Y + 1, Haut.X + 4 + 32 + 2, Haut.Y + Bouton->Height() - 1);
    EXPECT_TRUE(EcranMontreImage(Zone, F->ImageList1, Image, Groupe(0)->Color()));
  }
}

// Each picture of the side bar's and the list's image list is in its own square: the four
// record management pictures and the two arrows of the sort order have ink, the squares between
// them none; the arrows take the same columns, in the middle of their squares.
TEST_F(RecordScreenTest, EachPictureOfTheImageListIsDrawnInItsOwnSquare) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  TCustomImageList* Liste = F->ImageList1;
  ASSERT_EQ(Liste->Count(), 13);
  ASSERT_EQ(Liste->Width(), 32);
  ASSERT_EQ(Liste->Height(), 32);
  const TColor Fond = clLime;  // a colour none of the pictures uses
  for (int i = 0; i < Liste->Count(); ++i) {
    SCOPED_TRACE(i);
    TBitmap Vu;
    Vu.SetPixelFormat(pf24bit);
    Vu.SetSize(32, 32);
    Vu.Canvas()->Brush()->SetColor(Fond);
    Vu.Canvas()->FillRect(TRect(0, 0, 32, 32));
    Liste->Draw(Vu.Canvas(), 0, 0, i);
    TRect Encre = EncreDe(&Vu, Fond);
    const bool Dessinee = i <= 3 || i >= 11;
    EXPECT_EQ(!Encre.IsEmpty(), Dessinee);
    if (i >= 11) {
      // The triangle's corners are at x = 10 and 22, its point at 16.
      EXPECT_EQ(Encre.Left, 10);
      EXPECT_EQ(Encre.Right, 23);
    } else if (Dessinee) {
      // The sheets keep a margin on every side of their square.
      EXPECT_GE(Encre.Left, 3);
      EXPECT_GE(Encre.Top, 2);
      EXPECT_LE(Encre.Right, 31);
      EXPECT_LE(Encre.Bottom, 30);
    }
  }
}

// --- The record list ------------------------------------------------------------------------

// Every code shows whole in its column; the current row is selected whole, also while the list
// does not have the focus; a key typed in the list opens no editor and changes nothing.
TEST_F(RecordScreenTest, TheListShowsEveryCodeWholeAndSelectsWholeRowsWithoutEditing) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Photo("03-liste");
  TqvDBGrid* Grid = F->OxDBGrid1;
  TDataSet* Liste = dmVelbor->qListeZoneHumide;
  const char* const Codes[] = {"073ASTERS0001", "073ASTERS0002", "971PNG   0001"};
  auto Lignes = [&] {
    ASSERT_EQ(Grid->Row(), 1) << "the first wetland is current";
    for (int r = 1; r <= 3; ++r) {
      SCOPED_TRACE(Codes[r - 1]);
      bool Courante = r == Grid->Row();
      TColor Encre = Courante ? clHighlightText : clWindowText, Fond = Courante ? clHighlight : clWindow;
      EXPECT_TRUE(EcranMontre(Cellule(0, r), Codes[r - 1], Grid->Font(), Encre, Fond));
      if (Courante) {
        EXPECT_TRUE(EcranMontre(Cellule(1, r), "Marais de l'Étang Noir"_a, Grid->Font(), Encre, Fond));
      }
    }
  };
  ASSERT_TRUE(GiveFocus(Grid));
  Lignes();
  // Another window active: the selection still shows.
  {
    TFormPtr<AppTest::TTestMainForm> Autre(new AppTest::TTestMainForm(Application));
    Autre->SetBounds(900, 600, 200, 100);
    Autre->Show();
    Activate(Autre.get());
    ASSERT_TRUE(WaitFor("the list without the focus", [&] { return !Grid->Focused(); }));
    ASSERT_TRUE(Painted(F));
    Lignes();
  }
  Activate(frmMainForm);
  ASSERT_TRUE(GiveFocus(Grid));
  TypeText("X");
  Press(VK_F2);
  PumpPending();
  EXPECT_TRUE(Grid->InplaceEditor() == nullptr || !Grid->InplaceEditor()->Visible());
  EXPECT_EQ(Liste->State(), dsBrowse);
  ASSERT_TRUE(Painted(F));
  Lignes();
}

// An empty base: the list shows its titles and nothing to type into.
TEST_F(RecordScreenTest, AnEmptyListShowsNoEditor) {
  AppTest::OpenModuleDatabase()->Execute("DELETE FROM T_ZONE_HUMIDE");
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Photo("03-liste-vide");
  TqvDBGrid* Grid = F->OxDBGrid1;
  ASSERT_TRUE(GiveFocus(Grid));
  TypeText("X");
  PumpPending();
  EXPECT_TRUE(Grid->InplaceEditor() == nullptr || !Grid->InplaceEditor()->Visible());
  EXPECT_TRUE(dmVelbor->qListeZoneHumide->IsEmpty());
}

// The title of the column the list is sorted on shows the arrow of the order: up ascending,
// down descending; the other title none. Title clicks change the order.
TEST_F(RecordScreenTest, TheSortedTitleShowsTheArrowOfItsOrder) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  TqvDBGrid* Grid = F->OxDBGrid1;
  // The arrows are drawn at the right of the title, 3 pixels in from its edge.
  auto Fleche = [&](int Col) {
    TRect Titre = Cellule(Col, 0);
    int Largeur = F->ImageList1->Width() + 3;
    return TRect(Titre.Right - Largeur, Titre.Top + 1, Titre.Right - 1, Titre.Bottom - 1);
  };
  auto Montre = [&](int Col, int Image) {
    TRect Zone = Fleche(Col);
    if (Image >= 0) return EcranMontreImage(Zone, F->ImageList1, Image, Grid->TitleColor());
    std::unique_ptr<TBitmap> Vu = Capture(Zone);
    if (EncreDe(Vu.get(), Grid->TitleColor()).IsEmpty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "something is drawn where no arrow should be";
  };
  struct TCas {
    int Clic;  // the title clicked first (-1: none)
    int Code, Nom;  // the image each title shows then
    const char* Photo;
  };
  const TCas Cas[] = {{-1, 12, -1, "04-tri-code"}, {0, 11, -1, "04-tri-code-desc"}, {1, -1, 12, "04-tri-nom"},
                      {1, -1, 11, "04-tri-nom-desc"}};
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Photo);
    if (C.Clic >= 0) {
      TRect Titre = Cellule(C.Clic, 0);
      ClickAt(TPoint(Titre.Left + 8, (Titre.Top + Titre.Bottom) / 2));
      MoveMouseTo(CentreOf(F->OxPageControl));
      PumpPending();
    }
    ASSERT_TRUE(Painted(F));
    Photo(C.Photo);
    EXPECT_TRUE(Montre(0, C.Code));
    EXPECT_TRUE(Montre(1, C.Nom));
  }
}

// The program's background picture is stretched behind the list: the grid's empty part shows
// the picture's colour at the same place of the picture.
TEST_F(RecordScreenTest, ThePictureIsStretchedBehindTheList) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  TqvDBGrid* Grid = F->OxDBGrid1;
  TGraphic* Image = Grid->PaintOptions()->BackgroundBitmap()->Graphic();
  ASSERT_NE(Image, nullptr);
  TBitmap Picture;
  Picture.SetPixelFormat(pf24bit);
  Picture.SetSize(Image->Width(), Image->Height());
  Picture.Canvas()->Draw(0, 0, Image);
  for (double y : {0.3, 0.6, 0.9}) {
    for (double x : {0.2, 0.5, 0.8}) {
      TPoint At = OnScreen(Grid, int(x * Grid->Width()), int(y * Grid->Height()));
      std::unique_ptr<TBitmap> Vu = Capture(TRect(At.X, At.Y, At.X + 1, At.Y + 1));
      TColor Shown = Vu->Canvas()->Pixels(0, 0);
      TColor Wanted = Picture.Canvas()->Pixels(int(x * Picture.Width()), int(y * Picture.Height()));
      EXPECT_NEAR(GetRValue(Shown), GetRValue(Wanted), 16) << x << "," << y;
      EXPECT_NEAR(GetGValue(Shown), GetGValue(Wanted), 16) << x << "," << y;
      EXPECT_NEAR(GetBValue(Shown), GetBValue(Wanted), 16) << x << "," << y;
    }
  }
}

// --- The sheets ------------------------------------------------------------------------------

// The water-quality flag of the record shows on its sheet, with its caption, and is set there in
// edit mode: the validation writes it.
TEST_F(RecordScreenTest, TheWaterQualityFlagShowsOnItsSheetAndIsSetThere) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Ouvrir("073ASTERS0001");
  CliquerBouton("oxeBtn2_3bis");
  ASSERT_EQ(Feuille(), "ts2_3bis");
  Photo("05-qualite-des-eaux");
  auto* Mesure = Controle<TDBCheckBox>("dbcbMesure");
  ASSERT_NE(Mesure, nullptr);
  EXPECT_TRUE(Mesure->Checked());
  // The caption at the right of the box.
  TRect Texte(16, 0, Mesure->Width(), Mesure->Height());
  EXPECT_TRUE(EcranMontre(SurEcran(Mesure, Texte), "Mesures de qualité des eaux"_a, Mesure->Font(), clWindowText, clBtnFace));
  // In browse mode a click changes nothing.
  ClickAt(OnScreen(Mesure, 6, Mesure->Height() / 2));
  PumpPending();
  EXPECT_TRUE(Mesure->Checked());
  EXPECT_TRUE(dmVelbor->qDetailZoneHumide->FieldByName("ZH_FLGMESURE")->AsBoolean());

  Modifier("073ASTERS0001");
  CliquerBouton("oxeBtn2_3bis");
  ClickAt(OnScreen(Mesure, 6, Mesure->Height() / 2));
  ASSERT_TRUE(WaitFor("the box cleared", [&] { return !Mesure->Checked(); }));
  Valider();
  EXPECT_EQ(AppTest::ReadNumber("select ZH_FLGMESURE from T_ZONE_HUMIDE where ZH_CODE = '073ASTERS0001'"), 0);
}

// The commune picker, waited for from inside the modal loop it runs, for Limit milliseconds:
// Work runs once it shows; Opened says whether it did.
void QuandPickerOuvert(bool& Opened, std::function<void()> Work, DWORD Limit = 3000, DWORD Start = GetTickCount()) {
  Later(
      [=, &Opened] {
        if (FormExiste(frmRechercheCommune) && frmRechercheCommune->Visible()) {
          Opened = frmRechercheCommune->FormState().Contains(fsModal);
          Work();
        } else if (GetTickCount() - Start < Limit) {
          QuandPickerOuvert(Opened, Work, Limit, Start);
        }
      },
      10);
}

// The commune picker is reached from the region cell of the commune grid in edit mode: its
// ellipsis shows over the cell; a click on it or Alt+Down opens the picker, whose commune is added
// to the record's. In browse mode the cell shows no ellipsis and Alt+Down opens nothing.
TEST_F(RecordScreenTest, TheCommunePickerOpensFromTheRegionCellByItsEllipsisOrAltDown) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  auto* Grid = Controle<TqvDBGrid>("qvDBGrdCommune");
  TqvDBComboDlg* Ellipse = F->qvDBCboDlgCommune;
  // Whether the ellipsis is what shows at the middle of the region cell of the first row.
  auto EllipseSurLaCellule = [&] {
    TRect Cell = Grid->CellRect(1, 1);
    TPoint Milieu = OnScreen(Grid, (Cell.Left + Cell.Right) / 2, (Cell.Top + Cell.Bottom) / 2);
    HWND Dessus = WindowFromPoint(POINT{Milieu.X, Milieu.Y});
    return Ellipse->HandleAllocated() && (Dessus == Ellipse->Handle() || IsChild(Ellipse->Handle(), Dessus));
  };
  auto CliquerRegion = [&] {
    TRect Cell = Grid->CellRect(1, 1);
    ClickAt(OnScreen(Grid, Cell.Left + 3, (Cell.Top + Cell.Bottom) / 2));
    MoveMouseTo(CentreOf(F->OxPageControl));
    ASSERT_TRUE(WaitFor("the region cell current", [&] { return Grid->Focused() || Ellipse->Focused(); }));
    ASSERT_TRUE(Painted(F));
  };
  auto CliquerEllipse = [&] { ClickAt(OnScreen(Ellipse, Ellipse->Width() - 4, Ellipse->Height() / 2)); };

  // Browse mode.
  Ouvrir("073ASTERS0002");
  CliquerRegion();
  EXPECT_FALSE(EllipseSurLaCellule());
  bool Ouvert = false;
  QuandPickerOuvert(Ouvert, [] { ClickControl(frmRechercheCommune->bbtnFermer); }, 500);
  PressCombo(VK_MENU, VK_DOWN);
  PumpFor(600);
  EXPECT_FALSE(Ouvert) << "browse mode";

  Modifier("073ASTERS0002");
  CliquerRegion();
  ASSERT_TRUE(WaitFor("the ellipsis over the region cell", EllipseSurLaCellule));
  Photo("06-commune-ellipse");
  // The mouse: the picker opens, closed without a choice.
  QuandPickerOuvert(Ouvert, [] { ClickControl(frmRechercheCommune->bbtnFermer); });
  CliquerEllipse();
  ASSERT_TRUE(WaitFor("the picker closed", [] { return !FormExiste(frmRechercheCommune); }));
  EXPECT_TRUE(Ouvert);
  EXPECT_EQ(dmVelbor->qCommune->FieldByName("COM_CODE")->AsString(), "73065");
  // Alt+Down in the cell: the commune chosen is added.
  ASSERT_TRUE(WaitFor("the ellipsis focused", [&] { return Ellipse->Visible() && Ellipse->Focused(); }));
  Ouvert = false;
  QuandPickerOuvert(Ouvert, [] {
    TfrmRechercheCommune* Picker = frmRechercheCommune;
    ASSERT_TRUE(GiveFocus(Picker->OxLkeCommune));
    TypeText("Aix-les-Bains");
    ClickControl(Picker->bbtnOk);
  });
  PressCombo(VK_MENU, VK_DOWN);
  ASSERT_TRUE(WaitFor("the picker closed", [] { return !FormExiste(frmRechercheCommune); }));
  EXPECT_TRUE(Ouvert);
  EXPECT_EQ(dmVelbor->qCommune->FieldByName("COM_CODE")->AsString(), "73008");
  Valider();
  EXPECT_EQ(AppTest::ReadNumber("select count(*) from T_COMMUNE_ZH where ZH_CODE = '073ASTERS0002'"), 2);
  EXPECT_EQ(AppTest::ReadNumber("select count(*) from T_COMMUNE_ZH where ZH_CODE = '073ASTERS0002' and COM_CODE = '73008'"), 1);
  EXPECT_TRUE(Questions.Unexpected.empty());
}

// A name longer than its field stops at the field's size as it is typed: what the operator sees
// is what the validation writes. Every edit and memo of the window over a string field takes no
// more than the field holds.
TEST_F(RecordScreenTest, TextTypedStopsAtTheSizeOfItsField) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Modifier("073ASTERS0002");
  TDBMemo* Nom = F->dbeNomUsuel;
  ASSERT_TRUE(GiveFocus(Nom));
  Nom->SelectAll();
  String Long;
  while (Long.size() < 139) Long += "Tourbière du col de la Madeleine et ses "_a;
  Long.resize(139);
  TypeText(Long);
  EXPECT_EQ(Nom->Text(), Long.substr(0, 100));
  Photo("07-nom-long");
  Valider();
  auto Session = AppTest::OpenModuleDatabase();
  SqliteStatement Lu = Session->Prepare("select ZH_NOM from T_ZONE_HUMIDE where ZH_CODE = '073ASTERS0002'");
  ASSERT_TRUE(Lu.Step());
  EXPECT_EQ(Lu.ColumnText(0), Long.substr(0, 100));

  Modifier("073ASTERS0001");
  std::vector<String> Vus;
  for (int i = 0; i < F->ComponentCount(); ++i) {
    TField* Field = nullptr;
    int Limite = -1;
    if (auto* Edit = dynamic_cast<TDBEdit*>(F->Components(i))) {
      Field = Edit->Field();
      Limite = Edit->MaxLength();
    } else if (auto* Memo = dynamic_cast<TDBMemo*>(F->Components(i))) {
      Field = Memo->Field();
      Limite = Memo->MaxLength();
    }
    if (Field == nullptr || Field->DataType() != ftString) continue;
    EXPECT_EQ(Limite, Field->Size()) << F->Components(i)->Name();
    Vus.push_back(F->Components(i)->Name());
  }
  for (const char* Nom : {"dbeNomUsuel", "dbeInvLib", "dbeInvCouv"})
    EXPECT_NE(std::find(Vus.begin(), Vus.end(), Nom), Vus.end()) << Nom;
}

// "+" on the inventories first takes what the panel's editors hold into the row, then refuses a
// changed row without its nature or its code, with the focus on what is missing; a complete row
// is followed by a new one.
TEST_F(RecordScreenTest, TheInventoryPlusRefusesARowWithoutItsNatureOrCode) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Modifier("073ASTERS0001");
  CliquerBouton("oxeBtn2_4");
  ASSERT_EQ(Feuille(), "ts2_4");
  TDataSet* Inventaire = dmVelbor->qInventaire;
  ASSERT_EQ(Inventaire->RecordCount(), 2);
  auto* Plus = Controle<TControl>("qvNavBtnInventairePlus");
  auto CliquerPlus = [&] {
    ClickControl(Plus);
    MoveMouseTo(CentreOf(F->OxPageControl));
    PumpPending();
  };
  // A new row, its nature's list closed, a cover typed.
  CliquerPlus();
  ASSERT_TRUE(WaitFor("a new row", [&] { return Inventaire->State() == dsInsert; }));
  Press(VK_ESCAPE);
  ASSERT_TRUE(GiveFocus(Controle<TWinControl>("dbeInvCouv")));
  TypeText("Partielle");

  struct TCas {
    const char* Refus;   // the message, or null when "+" adds a row
    const char* Focus;   // where the focus goes on a refusal
    const char* Saisie;  // what the operator then types, and where
    const char* Dans;
  };
  const TCas Cas[] = {
      {"La nature doit être renseignée."_a, "qvDBCboType", "A", "qvDBCboType"},  // "Autre"
      {"Le code doit être renseigné."_a, "lkCboCodeInventaire", "Site local", "lkCboCodeInventaire"},
      {nullptr, nullptr, nullptr, nullptr},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Refus != nullptr ? C.Refus : "complete");
    std::size_t Avant = Questions.Asked.size();
    CliquerPlus();
    if (C.Refus == nullptr) {
      ASSERT_TRUE(WaitFor("a new row after the complete one", [&] { return Inventaire->RecordCount() == 3 && Inventaire->State() == dsInsert; }));
      EXPECT_EQ(Questions.Asked.size(), Avant);
      break;
    }
    ASSERT_EQ(Questions.Asked.size(), Avant + 1);
    EXPECT_EQ(Questions.Asked.back().Text, C.Refus);
    // The row stays current: no new row was opened.
    EXPECT_EQ(Inventaire->FieldByName("INV_COUV")->AsString(), "Partielle");
    EXPECT_EQ(Focalise(), C.Focus);
    Photo(String("08-inventaire-") + C.Focus);
    TypeText(C.Saisie);
    ASSERT_TRUE(GiveFocus(Controle<TWinControl>("dbeInvCouv")));
  }
  Valider();
  EXPECT_EQ(AppTest::ReadNumber("select count(*) from T_INVENTAIRE where ZH_CODE = '073ASTERS0001' and INV_TYPE = '7' "
                                "and INV_CODE = 'Site local' and INV_COUV = 'Partielle'"),
            1);
  EXPECT_EQ(AppTest::ReadNumber("select count(*) from T_INVENTAIRE where ZH_CODE = '073ASTERS0001'"), 3);
}

// After a creation, cancelled or not, the measures show as they are stored: an area of 12.3456
// shows its four decimals, an altitude of 231 shows.
TEST_F(RecordScreenTest, AfterACreationTheMeasuresShowWhole) {
  struct TCas {
    const char* Nom;
    bool Creer;
  };
  for (const TCas C : {TCas{"annulee", false}, TCas{"faite", true}}) {
    SCOPED_TRACE(C.Nom);
    ASSERT_NO_FATAL_FAILURE(Demarrer());
    // Création: the dialog cancelled, or a record created (and then left with Annulation).
    bool Ouverte = false;
    auto Repondre = [&] {
      Ouverte = true;
      if (C.Creer) {
        ASSERT_TRUE(GiveFocus(frmCreation->eDep));
        frmCreation->eDep->SelectAll();
        TypeText("073");
        ASSERT_TRUE(GiveFocus(frmCreation->eMaitreOeuvre));
        TypeText("NEUF");
        ClickControl(frmCreation->bbOk);
      } else {
        ClickControl(frmCreation->bbFermer);
      }
    };
    LaterWhen([] { return FormExiste(frmCreation) && frmCreation->Visible(); }, Repondre, "the new-record dialog");
    CliquerBouton("OxExBtnCreation");
    ASSERT_TRUE(WaitFor("the dialog closed", [] { return !FormExiste(frmCreation); }));
    ASSERT_TRUE(Ouverte);
    if (C.Creer) {
      ASSERT_TRUE(WaitFor("the new record edited", [&] { return F->EnEdition(); }));
      Questions.Push(IDYES);
      Press(VK_F9);
      ASSERT_TRUE(WaitFor("the list", [&] { return Feuille() == "tsListe"; }));
    }
    Ouvrir("073ASTERS0001");
    CliquerBouton("oxeBtn2_1");
    // The focus on another control of the sheet: no caret in the measures.
    ASSERT_TRUE(GiveFocus(F->OxDBCboPrecision));
    ASSERT_TRUE(Painted(F));
    Photo(String("09-mesures-apres-creation-") + C.Nom);
    for (auto [Nom, Texte] : {std::pair{"dbeSuperficie", "12,3456"}, std::pair{"dbeAltitude", "231"}, std::pair{"dbeLongueur", "1,5"}}) {
      auto* Edit = Controle<TDBEdit>(Nom);
      ASSERT_NE(Edit, nullptr);
      EXPECT_EQ(Edit->Text(), Texte) << Nom;
      EXPECT_TRUE(EcranMontre(SurEcran(Edit, TRect(0, 0, Edit->ClientWidth(), Edit->ClientHeight())), Texte, Edit->Font(),
                              clWindowText, clWindow))
          << Nom;
    }
    FreeAll();
  }
}

// The connection schema shows the record's connection code, its label and its picture, the one the
// build draws for that code; another code chosen in edit mode shows its own.
TEST_F(RecordScreenTest, TheConnectionSchemaShowsTheCodeItsLabelAndItsPicture) {
  // The program's "base" folder gets the pictures the build drew, as the program's own does.
  String Base = ExtractFilePath(OsPort::ProgramPath()) + "base\\";
  for (int Code = 1; Code <= 6; ++Code) {
    String Nom = "connexion" + IntToStr(Code) + ".bmp";
    ASSERT_TRUE(CopyFileA((OsPort::WindowsPath(VELBOR_CONNEXION_PICTURES) + "\\" + Nom).c_str(), (Base + Nom).c_str(), FALSE))
        << Nom;
  }
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  auto* Image = Controle<TDBImage>("DBImageConnexion");
  auto* Libelle = Controle<TDBText>("dbtLibConnexion");
  ASSERT_NE(Image, nullptr);
  ASSERT_NE(Libelle, nullptr);
  // What the sheet shows for a code: its picture, pixel for pixel, and its label.
  auto Montre = [&](const char* Code, const String& Texte) {
    SCOPED_TRACE(Code);
    ASSERT_TRUE(Painted(F));
    TBitmap Dessin;
    Dessin.LoadFromFile(Base + "connexion" + Code + ".bmp");
    ASSERT_EQ(Dessin.Width(), Image->ClientWidth());
    ASSERT_EQ(Dessin.Height(), Image->ClientHeight());
    std::unique_ptr<TBitmap> Vu = Capture(SurEcran(Image, TRect(0, 0, Image->ClientWidth(), Image->ClientHeight())));
    int Differents = 0;
    for (int y = 0; y < Dessin.Height(); ++y)
      for (int x = 0; x < Dessin.Width(); ++x)
        if (Vu->Canvas()->Pixels(x, y) != Dessin.Canvas()->Pixels(x, y)) ++Differents;
    EXPECT_EQ(Differents, 0) << "pixels of the picture not shown as drawn";
    EXPECT_TRUE(EcranMontre(SurEcran(Libelle, TRect(0, 0, Libelle->Width(), Libelle->Height())), Texte, Libelle->Font(),
                            clWindowText, clBtnFace));
    EXPECT_EQ(Controle<TqvDBLookupCombo>("qvDBLkcboConnexion")->Text(), Code);
  };
  Ouvrir("073ASTERS0001");
  CliquerBouton("oxeBtn2_3");
  ASSERT_EQ(Feuille(), "ts2_3");
  Photo("10-connexion-1");
  Montre("1", "Traversée"_a);

  Modifier("073ASTERS0001");
  CliquerBouton("oxeBtn2_3");
  auto* Combo = Controle<TqvDBLookupCombo>("qvDBLkcboConnexion");
  ASSERT_TRUE(GiveFocus(Combo));
  Combo->SelectAll();
  TypeText("2");
  Press(VK_TAB);
  ASSERT_TRUE(WaitFor("the code chosen", [] {
    return dmVelbor->qDetailZoneHumide->FieldByName("ZH_CONNEXION")->AsString() == "2";
  }));
  Photo("10-connexion-2");
  Montre("2", "Entrée et sortie"_a);
}

// The rank columns of the hydrological functions and of the influence factors show whole, beside
// the vertical scroll bar, their values right-aligned in them.
TEST_F(RecordScreenTest, TheRankColumnsShowWholeBesideTheScrollBar) {
  struct TCas {
    const char* Bouton;
    const char* Grille;
    const char* Rang;  // the first row's rank
  };
  const TCas Cas[] = {{"oxeBtn2_3bis", "qvDBGrdFonctHydro", "1"},
                      {"oxeBtn2_8", "qvDBGrdFactInf", "1"},
                      {"oxeBtn2_8", "qvDBGrdFactInf2", "1"}};
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Ouvrir("073ASTERS0001");
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Grille);
    CliquerBouton(C.Bouton);
    auto* Grid = Controle<TqvDBGrid>(C.Grille);
    ASSERT_NE(Grid, nullptr);
    // The last column whole inside the client area (a cell rectangle is cut at its edge).
    int Rang = Grid->ColCount() - 1;
    TRect Cell = Grid->CellRect(Rang, 1);
    EXPECT_LE(Cell.Left + Grid->ColWidths(Rang), Grid->ClientWidth());
    EXPECT_TRUE(EcranMontre(SurEcran(Grid, TRect(Cell.Left + 1, Cell.Top + 1, Cell.Right - 1, Cell.Bottom - 1)), C.Rang,
                            Grid->Font(), clWindowText, clWindow));
  }
}

// The ranks of a control grid are right-aligned in every panel, the current one too.
TEST_F(RecordScreenTest, TheRanksOfAControlGridAreRightAlignedInEveryPanel) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Ouvrir("073ASTERS0001");
  CliquerBouton("oxeBtn2_7");
  auto* Grid = Controle<TDBCtrlGrid>("DBCtrlGrdActHum");
  auto* Rang = Controle<TWinControl>("DBEditRang2");
  ASSERT_NE(Grid, nullptr);
  ASSERT_NE(Rang, nullptr);
  ASSERT_EQ(dmVelbor->qActHum->RecordCount(), 2);
  ASSERT_TRUE(Painted(F));
  Photo("11-rangs");
  // The current panel holds the editor itself; the other one a copy drawn by it.
  for (int Panneau = 0; Panneau < 2; ++Panneau) {
    SCOPED_TRACE(Panneau);
    TRect Zone = SurEcran(Rang, TRect(0, 0, Rang->ClientWidth(), Rang->ClientHeight()));
    Zone.Top += Panneau * Grid->PanelHeight();
    Zone.Bottom += Panneau * Grid->PanelHeight();
    std::unique_ptr<TBitmap> Vu = Capture(Zone);
    TRect Encre = EncreDe(Vu.get(), Rang->Color());
    ASSERT_FALSE(Encre.IsEmpty()) << "a rank is shown";
    EXPECT_GT(Encre.Left, Zone.Width() / 2) << "the rank at the right";
    EXPECT_GE(Encre.Right, Zone.Width() - 5) << "the rank at the right";
  }
}

// The inventory's nature shows its whole label: the longest of the natures fits the combo beside
// its button.
TEST_F(RecordScreenTest, TheInventoryNatureShowsItsWholeLabel) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Ouvrir("073ASTERS0001");
  CliquerBouton("oxeBtn2_4");
  TqvDBComboBox* Nature = F->qvDBCboType;
  ASSERT_EQ(dmVelbor->qInventaire->FieldByName("INV_TYPE")->AsString(), "1");
  // The focus on the row's cover: the nature shows as it does unfocused.
  ASSERT_TRUE(GiveFocus(Controle<TWinControl>("dbeInvCouv")));
  ASSERT_TRUE(Painted(F));
  Photo("12-nature");
  TRect Texte(0, 0, Nature->ClientWidth() - Nature->GetButtonWidth() - 1, Nature->ClientHeight());
  EXPECT_TRUE(EcranMontre(SurEcran(Nature, Texte), "ZNIEFF 1ere génération"_a, Nature->Font(), clWindowText, clWindow));
  // Every nature's label fits the same room, its margins with it (an item is the label, a tab,
  // the code).
  TBitmap Mesure;
  Mesure.Canvas()->Font()->Assign(Nature->Font());
  for (int i = 0; i < Nature->Items()->Count(); ++i) {
    String Libelle = StrBeforeChar(Nature->Items()->Strings(i), '\t');
    EXPECT_LE(Mesure.Canvas()->TextWidth(Libelle) + 4, Texte.Width()) << Libelle;
  }
}

// A code edited in its grid shows whole in the combo over its cell: the underground basin's
// national codes (seven characters) were cut to "FRDG" beside the combo's button.
TEST_F(RecordScreenTest, AnUndergroundBasinCodeShowsWholeWhileEdited) {
  {
    auto Base = AppTest::OpenModuleDatabase();
    Base->ExecuteScript("INSERT INTO D_ENT_HYDRO VALUES ('FRDG306', 'ALLUVIONS DU RHONE ENTRE LE LAC LEMAN ET LE GUIERS')");
    Base->ExecuteScript("INSERT INTO T_SYS_AQUI_ZH VALUES ('073ASTERS0001', 'FRDG306')");
  }
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Modifier("073ASTERS0001");
  CliquerBouton("oxeBtn1_2");
  ASSERT_TRUE(WaitFor("ts1_2", [&] { return Feuille() == "ts1_2"; }));
  auto* Grille = Controle<TqvDBGrid>("qvDBGrdSysAqui");
  TqvDBLookupCombo* Code = Controle<TqvDBLookupCombo>("qvDBLkcboSysAquiZH");
  ASSERT_NE(Grille, nullptr);
  ASSERT_NE(Code, nullptr);
  ASSERT_TRUE(Painted(F));
  ASSERT_TRUE(dmVelbor->qSysAquiZH->Locate("ENT_HYDRO_CODE", "FRDG306", {}));
  ASSERT_TRUE(GiveFocus(Grille));
  ASSERT_TRUE(WaitFor("the combo over the code", [&] { return Code->Showing() && Code->Text() == "FRDG306"; }))
      << Code->Showing() << " " << Code->Text();
  ASSERT_TRUE(Painted(F));
  Photo("14-bassin-souterrain-edition");
  TRect Texte(0, 0, Code->ClientWidth() - Code->GetButtonWidth() - 1, Code->ClientHeight());
  TBitmap Mesure;
  Mesure.Canvas()->Font()->Assign(Code->Font());
  EXPECT_LE(Mesure.Canvas()->TextWidth("FRDG306") + 4, Texte.Width());
  Questions.Push(IDYES);
  Press(VK_F9);
  ASSERT_TRUE(WaitFor("the list", [&] { return Feuille() == "tsListe"; }));
}

// A grid's lookup combo shows only over a cell that is being edited: in browse mode the code is
// read in its cell, and an empty grid has no cell to put the combo on, in edit mode too.
TEST_F(RecordScreenTest, TheGridsLookupCombosShowOnlyOverACellThatCanBeEdited) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  TqvDBLookupCombo* Combo = Controle<TqvDBLookupCombo>("qvDBLkpCboSDAGEPrincipale");
  auto* Grid = Controle<TqvDBGrid>("qvDBGrdSDAGEPrincipale");
  ASSERT_NE(Combo, nullptr);
  ASSERT_NE(Grid, nullptr);
  // Whether the combo is what shows at the middle of the code cell of the first row.
  auto ComboSurLaCellule = [&] {
    TRect Cell = Grid->CellRect(1, 1);
    TPoint Milieu = OnScreen(Grid, (Cell.Left + Cell.Right) / 2, (Cell.Top + Cell.Bottom) / 2);
    HWND Dessus = WindowFromPoint(POINT{Milieu.X, Milieu.Y});
    return Combo->HandleAllocated() && (Dessus == Combo->Handle() || IsChild(Combo->Handle(), Dessus));
  };
  auto Page = [&] {
    CliquerBouton("oxeBtn2_2");
    ASSERT_TRUE(WaitFor("the main type's grid focused", [&] { return Grid->Focused() || Combo->Focused(); }));
    ASSERT_TRUE(Painted(F));
  };
  Ouvrir("073ASTERS0001");
  Page();
  Photo("13-sdage-consultation");
  EXPECT_FALSE(ComboSurLaCellule());
  TRect Cell = Grid->CellRect(1, 1);
  std::unique_ptr<TBitmap> Vu = Capture(SurEcran(Grid, TRect(Cell.Left + 1, Cell.Top + 1, Cell.Right - 1, Cell.Bottom - 1)));
  EXPECT_FALSE(EncreDe(Vu.get(), clHighlight).IsEmpty()) << "the code is drawn in its cell";

  Modifier("073ASTERS0001");
  Page();
  EXPECT_TRUE(WaitFor("the combo over the code", ComboSurLaCellule));
  Questions.Push(IDYES);
  Press(VK_F9);
  ASSERT_TRUE(WaitFor("the list", [&] { return Feuille() == "tsListe"; }));

  Modifier("073ASTERS0002");
  Page();
  Photo("13-sdage-vide-edition");
  ASSERT_TRUE(dmVelbor->qSDAGEPrincipale->IsEmpty());
  EXPECT_FALSE(ComboSurLaCellule());
  // Nor the grid's own editor, nor a frame: the empty row shows the grid's empty back, as below it.
  EXPECT_FALSE(Grid->InplaceEditor() != nullptr && Grid->InplaceEditor()->Visible());
  TRect Vide = Grid->CellRect(1, 1);
  std::unique_ptr<TBitmap> Dessous =
      Capture(SurEcran(Grid, TRect(Vide.Left + 1, Vide.Bottom + 8, Vide.Left + 2, Vide.Bottom + 9)));
  const TColor Fond = Dessous->Canvas()->Pixels(0, 0);
  // (The cell's top line is the titles' lit edge.)
  std::unique_ptr<TBitmap> VuVide = Capture(SurEcran(Grid, TRect(Vide.Left, Vide.Top + 1, Vide.Right, Vide.Bottom)));
  EXPECT_TRUE(EncreDe(VuVide.get(), Fond).IsEmpty()) << "something is drawn on the empty row";
}

// The other names have no title row: their first row is at the top of the grid.
TEST_F(RecordScreenTest, TheOtherNamesHaveNoTitleRow) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Ouvrir("073ASTERS0001");
  auto* Grid = Controle<TqvDBGrid>("OxDBGrdAlias");
  ASSERT_NE(Grid, nullptr);
  ASSERT_TRUE(GiveFocus(F->dbeNomUsuel));
  ASSERT_TRUE(Painted(F));
  Photo("14-autres-noms");
  TRect Cell = Grid->CellRect(1, 0);
  EXPECT_TRUE(EcranMontre(SurEcran(Grid, TRect(Cell.Left + 1, Cell.Top + 1, Cell.Right - 1, Cell.Bottom - 1)),
                          "Marais de Chautagne", Grid->Font(), clWindowText, clWindow));
}

// A name changed and validated: the window's caption names the record by its new name.
TEST_F(RecordScreenTest, AfterAValidationTheCaptionHasTheNewName) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Modifier("073ASTERS0002");
  ASSERT_TRUE(GiveFocus(F->dbeNomUsuel));
  F->dbeNomUsuel->SelectAll();
  TypeText("Tourbière du Grand Col"_a);
  Valider();
  EXPECT_EQ(F->Caption(), "Zone humide - 073ASTERS0002 Tourbière du Grand Col"_a);
}

// F12 on a record page edits the record shown, on that page.
TEST_F(RecordScreenTest, F12OnARecordPageEditsItThere) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Ouvrir("073ASTERS0001");
  CliquerBouton("oxeBtn2_1");
  Press(VK_F12);
  ASSERT_TRUE(WaitFor("edit mode", [&] { return F->EnEdition(); }));
  EXPECT_EQ(Feuille(), "ts2_1");
  EXPECT_EQ(dmVelbor->qDetailZoneHumide->State(), dsEdit);
  EXPECT_EQ(dmVelbor->qDetailZoneHumide->FieldByName("ZH_CODE")->AsString(), "073ASTERS0001");
  EXPECT_EQ(F->OxLookOut->GetActivePage(), Groupe(2));
  EXPECT_EQ(Groupe(2)->Color(), clSkyBlue);
  ASSERT_TRUE(Painted(F));
  Photo("15-f12-description");
}

// --- An operator's walk ----------------------------------------------------------------------

// A record opened from the list, each sheet shown from the side bar, in browse mode then in edit
// mode, and validated: each step is drawn as it should be (the sheet shown is the button's, the
// edit buttons on screen exactly in edit mode) and kept as a screenshot.
TEST_F(RecordScreenTest, AnOperatorWalksEverySheetOfARecordInBothModesAndValidates) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Photo("20-liste");
  // Whether the validation button is what shows at its middle on screen.
  auto BoutonsVisibles = [&] {
    TBitBtn* Bouton = F->bbtnValidation;
    if (!Bouton->Showing()) return false;
    TPoint Milieu = CentreOf(Bouton);
    return WindowFromPoint(POINT{Milieu.X, Milieu.Y}) == Bouton->Handle();
  };
  Ouvrir("073ASTERS0001");
  for (bool Edition : {false, true}) {
    if (Edition) Modifier("073ASTERS0001");
    for (const char* Page : kPages) {
      SCOPED_TRACE(Page);
      CliquerBouton("oxeBtn" + String(Page));
      ASSERT_EQ(Feuille(), "ts" + String(Page));
      Photo(String(Edition ? "22-edition-" : "21-") + Page);
      // Two sheets take the edit buttons when the focus first enters them.
      if (String(Page) != "2_5bis" && String(Page) != "2_6bis") {
        EXPECT_EQ(BoutonsVisibles(), Edition);
      }
    }
  }
  Valider();
  Photo("23-validee");
}

// --- Scroll bars and columns of the lists ----------------------------------------------------------

// Whether a grid's window shows a vertical scroll bar (its range is empty without one).
bool BarreVerticale(TWinControl* Grille) {
  SCROLLINFO Info{};
  Info.cbSize = sizeof(Info);
  Info.fMask = SIF_RANGE | SIF_PAGE;
  GetScrollInfo(Grille->Handle(), SB_VERT, &Info);
  return Info.nMax != Info.nMin;
}

// The surface basins' dictionary, opened from its command at the size it opens at, shows each
// code whole in its column ("W130": a wide letter) and no vertical scroll bar while its rows all
// show.
TEST_F(RecordScreenTest, TheSurfaceBasinsShowTheirCodesWholeAndNoScrollBarWhileTheyFit) {
  AppTest::OpenModuleDatabase()->ExecuteScript(
      "INSERT INTO D_ZONE_HYDRO VALUES ('W130', 'L''Isère de l''Arc au Drac'), ('W999', 'Bassin d''essai')"_a);
  // The dictionary windows, as the program makes them known at its start.
  RegisterDictionnaires();
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  TAction* Commande = frmMainForm->ActionDictionnaire("actZoneHydro");
  ASSERT_NE(Commande, nullptr);
  ASSERT_TRUE(IdleUntil("the command enabled", [&] { return Commande->Enabled(); }));
  ASSERT_TRUE(Commande->Execute());
  auto* Fenetre = dynamic_cast<TfrmDictionnaire*>(frmMainForm->FenetreCommande("TfrmZoneHydro"));
  ASSERT_NE(Fenetre, nullptr);
  ASSERT_TRUE(Painted(Fenetre));
  Photo("20-bassins-versants-de-surface");
  TqvDBGrid* Grille = Fenetre->DBGrid;
  TDataSet* Bassins = Grille->DataSource()->DataSet();
  ASSERT_EQ(Bassins->RecordCount(), 3);
  ASSERT_EQ(Grille->VisibleRowCount(), 3);
  EXPECT_TRUE(WaitFor("no vertical scroll bar", [&] { return !BarreVerticale(Grille); }));
  // Row 2 holds "W130" (the current row, the first, is highlighted).
  ASSERT_EQ(Bassins->RecNo(), 1);
  TRect Cellule = Grille->CellRect(1, 2);
  EXPECT_TRUE(ShowsText(Grille, TRect(Cellule.Left + 1, Cellule.Top + 1, Cellule.Right - 1, Cellule.Bottom - 1), "W130",
                        Grille->Font(), clWindowText, clWindow));
  Fenetre->Close();
}

// A database without wetlands, as at the first start: once the first import fills the record
// list with wetlands that all show, the list has no vertical scroll bar (it had one while empty).
TEST_F(RecordScreenTest, AfterTheFirstImportTheListHasNoScrollBarWhileItsWetlandsFit) {
  const String Dossier = OsPort::TempFolder() + "velbor_premier_import\\";
  OsPort::CreateDirectory(Dossier);
  for (const char* Nom : {"in.uzh", "in.uzh2", "erreur.log"}) OsPort::DeleteFile(Dossier + Nom);
  {
    auto Base = AppTest::OpenModuleDatabase();
    TUnattendedHost Hote;
    TExchangeResult Export =
        Exchange::ExportInventaire(*Base, "073ASTERS0001", "073ASTERS0002", Dossier + "in.uzh", EncodeDate(2026, 12, 10), Hote);
    ASSERT_EQ(Export.Outcome, TExchangeResult::Done) << Export.Message;
    std::vector<String> Tables;
    SqliteStatement Liste = Base->PrepareNative(
        "SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) c WHERE m.type = 'table' AND c.name = 'ZH_CODE'");
    while (Liste.Step()) Tables.push_back(Liste.ColumnText(0));
    for (const String& Table : Tables) Base->ExecuteScript("DELETE FROM " + Table);
  }
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  ASSERT_TRUE(dmVelbor->qListeZoneHumide->IsEmpty());
  Photo("21-liste-vide");
  Questions.Push(IDYES);  // the import's confirmation
  Questions.Push(IDOK);   // "Fin de l'importation"
  bool Fait = false;
  LaterWhen([] { return FormExiste(frmEchangeKelvor) && frmEchangeKelvor->Visible(); }, [&] {
    TfrmEchangeKelvor* Echange = frmEchangeKelvor;
    Echange->rbtnImportInventaire->SetChecked(true);
    Echange->OxFilenameEdit->SetText(Dossier + "in.uzh");
    Echange->bbtnOk->Click();
    Fait = true;
    Echange->Close();
  });
  ASSERT_TRUE(frmMainForm->actFormatKELVOR->Execute());
  ASSERT_TRUE(Fait);
  ASSERT_TRUE(WaitFor("the record window", [&] { return Fiche() != nullptr; }));
  F = Fiche();
  ASSERT_TRUE(Painted(F));
  Photo("22-liste-apres-le-premier-import");
  ASSERT_EQ(dmVelbor->qListeZoneHumide->RecordCount(), 2);
  ASSERT_EQ(F->OxDBGrid1->VisibleRowCount(), 2);
  EXPECT_TRUE(WaitFor("no vertical scroll bar", [&] { return !BarreVerticale(F->OxDBGrid1); }));
  EXPECT_TRUE(Questions.Unexpected.empty()) << Questions.Unexpected[0].Text;
}

}  // namespace

// The forms show œ as itself: the new-record dialog's "Maitre d'œuvre" is on screen as the forms'
// face draws it, and the face draws it otherwise than "Maitre d'æuvre" (its œ was an æ).
TEST_F(RecordScreenTest, TheNewRecordDialogShowsItsOeAsItself) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  bool Vu = false;
  auto Regarder = [&] {
    Vu = true;
    Photo("30-oe-nouvelle-fiche");
    TLabel* Etiquette = frmCreation->Label2;
    TPoint Haut = OnScreen(Etiquette, 0, 0);
    TRect Zone(Haut.X, Haut.Y, Haut.X + Etiquette->Width(), Haut.Y + Etiquette->Height());
    EXPECT_EQ(Etiquette->Caption(), "Maitre d'œuvre"_a);
    EXPECT_TRUE(EcranMontre(Zone, "Maitre d'œuvre"_a, Etiquette->Font(), clWindowText, clBtnFace));
    EXPECT_FALSE(EcranMontre(Zone, "Maitre d'æuvre"_a, Etiquette->Font(), clWindowText, clBtnFace));
    ClickControl(frmCreation->bbFermer);
  };
  LaterWhen([] { return FormExiste(frmCreation) && frmCreation->Visible() && Painted(frmCreation); }, Regarder,
            "the new-record dialog shown and painted");
  CliquerBouton("OxExBtnCreation");
  ASSERT_TRUE(WaitFor("the dialog closed", [] { return !FormExiste(frmCreation); }));
  ASSERT_TRUE(Vu);
}

// A commune whose name holds œ, on the record window as it opens (maximised): its commune grid
// shows "Cœuvres-et-Valsery" as the face draws it, not "Cæuvres-et-Valsery".
TEST_F(RecordScreenTest, TheCommunesGridShowsItsOeAsItself) {
  AppTest::OpenModuleDatabase()->ExecuteScript(
      "INSERT OR IGNORE INTO D_COMMUNE (COM_CODE, COM_LIB, DEP_CODE) VALUES ('02201', 'Cœuvres-et-Valsery', '02');"
      "INSERT INTO T_COMMUNE_ZH (ZH_CODE, COM_CODE) VALUES ('073ASTERS0001', '02201')"_a);
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  ASSERT_EQ(AppTest::ReadNumber("select count(*) from D_COMMUNE where COM_CODE = '02201'"), 1);
  Ouvrir("073ASTERS0001");
  auto* Grille = Controle<TqvDBGrid>("qvDBGrdCommune");
  ASSERT_NE(Grille, nullptr);
  ASSERT_TRUE(WaitFor("the commune grid shown", [&] { return Grille->Showing(); }));
  ASSERT_TRUE(Painted(F));
  Photo("31-oe-communes");
  TDataSet* Communes = Grille->DataSource()->DataSet();
  ASSERT_TRUE(Communes->Locate("COM_CODE", Variant(String("02201")), {}));
  ASSERT_TRUE(Painted(F));
  bool Trouve = false;
  for (int Ligne = 1; Ligne <= Grille->VisibleRowCount() && !Trouve; ++Ligne) {
    for (int Colonne = 1; Colonne < Grille->ColCount() && !Trouve; ++Colonne) {
      TRect Cellule = Grille->CellRect(Colonne, Ligne);
      TRect Zone(Cellule.Left + 1, Cellule.Top + 1, Cellule.Right - 1, Cellule.Bottom - 1);
      for (TColor Fond : {clWindow, clHighlight}) {
        TColor Encre = Fond == clWindow ? clWindowText : clHighlightText;
        if (ShowsText(Grille, Zone, "Cœuvres-et-Valsery"_a, Grille->Font(), Encre, Fond)) {
          Trouve = true;
          EXPECT_FALSE(ShowsText(Grille, Zone, "Cæuvres-et-Valsery"_a, Grille->Font(), Encre, Fond));
        }
      }
    }
  }
  EXPECT_TRUE(Trouve) << "no cell of the commune grid shows Cœuvres-et-Valsery as the face draws it";
}
