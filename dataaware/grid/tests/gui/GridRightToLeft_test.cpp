// Tests of a right-to-left grid as the operator sees and uses it: its picture is the mirror of the
// left-to-right grid's (titles, a footer, a check-box column, the in-place editor), compared pixel
// for pixel with texts whose letters read the same mirrored; its arrows and clicks go the mirrored
// way, a column boundary (a fixed column's too) is dragged from the cell's left, a grouped title's
// header is found where it shows, a dragged title goes past a group or the last column the
// mirrored way, the indicator's button keeps to its corner, a hit test with fixed columns takes the
// column beginning before the point, and a control shown over a cell stands over the mirrored
// cell. Pictures of both grids are left in the folder "screenshots" beside the test program.
#include "DBGridTestSupport.h"

#include "DBCtrls.h"
#include "Field.h"
#include "ScreenshotFiles.h"

namespace {

class GridRightToLeft : public GridFormTest {
 protected:
  void SetUp() override {
    GridFormTest::SetUp();
    delete Grid;
    Grid = nullptr;
    // Capital letters that read the same in a mirror: the whole picture of one grid is then the
    // mirror of the other's, letters included.
    Sites = std::make_unique<TSettingsDataSet>(
        std::vector<TColumn>{{"NOM", ftString, 10}, {"SITE", ftString, 10}, {"ACTIF", ftBoolean}});
    const char* Rows[][2] = {{"HOH", "TOT"}, {"AHA", "WOW"}, {"MOM", "XOX"}, {"OIO", "YOY"}};
    bool Ticked = true;
    for (auto& Row : Rows) {
      Sites->AddRow({Variant(Row[0]), Variant(Row[1]), Variant(Ticked)});
      Ticked = !Ticked;
    }
    const char* Labels[] = {"UIU", "AVA", "TIT"};
    for (int i = 0; i < 3; ++i) {
      const TColumn& Column = Sites->Columns[std::size_t(i)];
      auto* Field = static_cast<TField*>(DefaultFieldClasses(Column.Type)->Create(Sites.get()));
      if (Column.Type == ftString) Field->SetSize(Column.Size);
      Field->SetFieldName(Column.Name);
      Field->SetDisplayLabel(Labels[i]);
      Field->SetDisplayWidth(8);
      Field->SetDataSet(Sites.get());
    }
    Sites->FieldByName("SITE")->SetAlignment(taRightJustify);
    Sites->ControlType()->Add("ACTIF;CheckBox;Vrai;Faux");
    Sites->Open();
    SiteSource = new TDataSource(Form.get());
    SiteSource->SetDataSet(Sites.get());
  }
  void TearDown() override {
    delete DB;
    DB = nullptr;
    GridFormTest::TearDown();
    Sites.reset();
  }
  // A published grid over the sites with a footer, shown and focused on the first record's NOM.
  void MakeGrid(TBiDiMode Mode) {
    delete DB;
    DB = new TqvDBGrid(Form.get());
    DB->SetBiDiMode(Mode);
    DB->SetParent(Form.get());
    DB->SetBounds(8, 8, 330, 150);
    DB->SetDisableThemesInTitle(true);
    DB->SetOptions(DB->Options() + TqvDBGridOptions{dgShowFooter});
    DB->SetDataSource(SiteSource);
    Sites->First();
    ShowForm();
    ASSERT_TRUE(GiveFocus(DB));
    DB->GetColumn(0)->SetFooterValue("HIH");
    ASSERT_TRUE(Painted(DB));
  }
  int ColOf(const char* Name) {
    for (int i = 0; i < DB->GetFieldCount(); ++i)
      if (DB->GetFields(i)->FieldName() == Name) return i + DB->IndicatorOffset();
    return -1;
  }
  // The client point of a cell's pixel at (DX, DY) from its top-left corner as the grid lays it
  // out (from its leading edge), where the window shows it.
  TPoint Shown(int ACol, int ARow, int DX, int DY) {
    TRect Cell;
    DB->GetCellBounds(ACol, ARow, Cell);
    return TPoint(DB->MirroredX(Cell.Left + DX), Cell.Top + DY);
  }
  TPoint OnScreenAt(TPoint Client) { return OnScreen(DB, Client.X, Client.Y); }
  // The columns of "Selected" lines, SITE and ACTIF under the group "TOT" on two-line titles.
  void GroupTitles() {
    DB->SetUseTFields(false);
    auto Lines = std::make_unique<TStringList>();
    Lines->Add("NOM\t8\tUIU\tF");
    Lines->Add("SITE\t8\tAVA\tF\tTOT");
    Lines->Add("ACTIF\t8\tTIT\tF\tTOT");
    DB->SetSelected(Lines.get());
    DB->SetTitleLines(2);
    ASSERT_TRUE(Painted(DB));
  }
  std::vector<String> FieldOrder() {
    std::vector<String> Names;
    for (int i = 0; i < DB->GetFieldCount(); ++i) Names.push_back(DB->GetFields(i)->FieldName());
    return Names;
  }
  TPixelArea Shoot(const char* Name) {
    // Painted whole: the colour of a column's lines follows its first row as last painted.
    DB->Invalidate();
    EXPECT_TRUE(Painted(DB));
    if (DB->InplaceEditor() != nullptr) {
      EXPECT_TRUE(Painted(DB->InplaceEditor()));
    }
    // The whole client area, the footer under the rows included.
    RECT Whole;
    ::GetClientRect(DB->Handle(), &Whole);
    TRect Client(Whole);
    TWindowDC Screen(nullptr);
    TPoint Origin = OnScreen(DB, 0, 0);
    SaveScreenshotOf(Screen, Origin.X, Origin.Y, Client.Width(), Client.Height(), String("grid-") + Name);
    return CapturePicture(Screen, TRect(Origin.X, Origin.Y, Origin.X + Client.Width(), Origin.Y + Client.Height()));
  }

  std::unique_ptr<TSettingsDataSet> Sites;
  TDataSource* SiteSource = nullptr;
  TqvDBGrid* DB = nullptr;
};

// The right-to-left grid shows the mirror of the left-to-right one: titles, records, the ticked
// and cleared check boxes, the footer, the indicator's arrow and the in-place editor over the
// current cell, every pixel.
TEST_F(GridRightToLeft, ThePictureIsTheMirrorOfTheLeftToRightOne) {
  TPixelArea Pictures[2];
  for (TBiDiMode Mode : {bdLeftToRight, bdRightToLeft}) {
    MakeGrid(Mode);
    // The second record: the first row's colours decide the colour of the column lines, and that
    // row is left as it always shows.
    Press(VK_DOWN);
    ASSERT_TRUE(WaitFor("the second record", [&] { return Sites->FieldByName("NOM")->AsString() == "AHA"; }));
    Press(VK_F2);
    ASSERT_TRUE(WaitFor("the editor", [&] { return DB->InplaceEditor() != nullptr && DB->InplaceEditor()->Visible(); }));
    ASSERT_EQ(DB->InplaceEditor()->Text(), "AHA");
    // The caret blinks: it is out of the picture.
    HideCaret(DB->InplaceEditor()->Handle());
    Pictures[Mode == bdRightToLeft] = Shoot(Mode == bdRightToLeft ? "right-to-left" : "left-to-right");
  }
  const TPixelArea& Ltr = Pictures[0];
  const TPixelArea& Rtl = Pictures[1];
  ASSERT_EQ(Ltr.Width, Rtl.Width);
  ASSERT_EQ(Ltr.Height, Rtl.Height);
  int Differ = 0;
  std::vector<COLORREF> Diff(Rtl.Pixels.size());
  for (int Y = 0; Y < Rtl.Height; ++Y)
    for (int X = 0; X < Rtl.Width; ++X) {
      bool Same = Rtl.At(X, Y) == Ltr.At(Rtl.Width - 1 - X, Y);
      Diff[std::size_t(Y * Rtl.Width + X)] = Same ? RGB(255, 255, 255) : RGB(255, 0, 0);
      if (!Same) ++Differ;
    }
  if (Differ != 0) WriteScreenshotPng("grid-right-to-left-diff", Rtl.Width, Rtl.Height, Diff);
  EXPECT_EQ(Differ, 0) << "pixels that are not the mirror of the left-to-right grid's (red in "
                          "grid-right-to-left-diff.png)";
  // Not a blank or symmetric picture: the left-to-right one is not its own mirror.
  int Asymmetric = 0;
  for (int Y = 0; Y < Ltr.Height; ++Y)
    for (int X = 0; X < Ltr.Width; ++X) Asymmetric += Ltr.At(X, Y) != Ltr.At(Ltr.Width - 1 - X, Y);
  EXPECT_GT(Asymmetric, 1000);
}

// The arrows go the mirrored way: Left to the next column (further left on the screen), Right back
// to the previous one; with Ctrl they keep their meaning (first and last column).
TEST_F(GridRightToLeft, TheArrowsGoTheMirroredWay) {
  MakeGrid(bdRightToLeft);
  ASSERT_EQ(DB->SelectedField()->FieldName(), "NOM");
  Press(VK_LEFT);
  EXPECT_EQ(DB->SelectedField()->FieldName(), "SITE");
  Press(VK_LEFT);
  EXPECT_EQ(DB->SelectedField()->FieldName(), "ACTIF");
  Press(VK_RIGHT);
  EXPECT_EQ(DB->SelectedField()->FieldName(), "SITE");
  PressCombo(VK_CONTROL, VK_RIGHT);
  EXPECT_EQ(DB->SelectedField()->FieldName(), "ACTIF");
  EXPECT_EQ(Sites->FieldByName("NOM")->AsString(), "HOH");
}

// A click lands in the cell the window shows under it, to its outermost pixels; a click on a
// check box ticks it; a column boundary is dragged from the cell's left edge, the column growing
// as the mouse goes left.
TEST_F(GridRightToLeft, ClicksAndSizingFollowTheMirroredCells) {
  MakeGrid(bdRightToLeft);
  const int Site = ColOf("SITE"), Actif = ColOf("ACTIF");
  const int Row2 = DB->TitleRowCount() + 2;
  TRect Cell;
  DB->GetCellBounds(Site, Row2, Cell);
  struct TCase {
    const char* Name;
    TPoint At;
  };
  const TCase Cases[] = {{"the first pixel from the leading edge", Shown(Site, Row2, 0, 3)},
                         {"the last pixel", Shown(Site, Row2, Cell.Width() - 1, 3)}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    DB->SetSelectedIndex(ColOf("NOM") - DB->IndicatorOffset());
    Sites->First();
    AwaitNoDoubleClick(OnScreenAt(Case.At));
    ClickAt(OnScreenAt(Case.At));
    EXPECT_TRUE(WaitFor("the clicked cell", [&] { return DB->Col() == Site; }));
    EXPECT_EQ(Sites->FieldByName("SITE")->AsString(), "XOX");
  }
  // The check box of the current record (cleared: the second record), ticked by a single click.
  DB->EditControlOptions.Include(ecoCheckboxSingleClick);
  Sites->First();
  Sites->Next();
  DB->SetSelectedIndex(Actif - DB->IndicatorOffset());
  ASSERT_TRUE(Painted(DB));
  DB->GetCellBounds(Actif, DB->Row(), Cell);
  TPoint Box = OnScreenAt(Shown(Actif, DB->Row(), Cell.Width() / 2, Cell.Height() / 2));
  AwaitNoDoubleClick(Box);
  ClickAt(Box);
  EXPECT_TRUE(WaitFor("the box ticked", [&] { return Sites->FieldByName("ACTIF")->AsBoolean(); }));
  // NOM's boundary lies at its left on the screen: 20 pixels further left widen it (to whole
  // characters, as the grid keeps widths).
  int Before = DB->ColWidths(ColOf("NOM"));
  TPoint Boundary = OnScreenAt(TPoint(DB->MirroredX(DB->CellRect(ColOf("NOM"), 0).Right), 3));
  AwaitNoDoubleClick(Boundary);
  DragMouse(Boundary, TPoint(Boundary.X - 20, Boundary.Y));
  EXPECT_TRUE(WaitFor("the column widened", [&] { return DB->ColWidths(ColOf("NOM")) >= Before + 15; }))
      << DB->ColWidths(ColOf("NOM")) << " from " << Before;
}

// A title dragged to the left on the screen moves its column on, past the columns it is dropped
// over: the order of the columns stays the order from the leading edge.
TEST_F(GridRightToLeft, DraggingATitleLeftMovesItsColumnOn) {
  std::vector<std::pair<int, int>> Moves;
  struct TCatcher : TObject {
    std::vector<std::pair<int, int>>* Moves;
    void Moved(TObject*, int From, int To) { Moves->push_back({From, To}); }
  } Catcher;
  Catcher.Moves = &Moves;
  MakeGrid(bdRightToLeft);
  DB->OnColumnMoved = TqvColumnMovedEvent(&Catcher, &TCatcher::Moved);
  TRect To;
  DB->GetCellBounds(ColOf("ACTIF"), 0, To);
  TPoint Start = OnScreenAt(Shown(ColOf("NOM"), 0, 10, 5));
  TPoint End = OnScreenAt(Shown(ColOf("ACTIF"), 0, To.Width() / 2 + 2, 5));
  // The press runs the drag's own loop until the release: the whole gesture is sent at once.
  MoveMouseTo(Start);
  MouseButton(true, Start);
  for (int Step = 1; Step <= 4; ++Step)
    MouseEventAt({Start.X + (End.X - Start.X) * Step / 4, Start.Y}, MOUSEEVENTF_MOVE);
  MouseButton(false, End);
  ASSERT_TRUE(WaitFor("the drop", [&] { return !Moves.empty(); }));
  PumpPending();
  ASSERT_EQ(Moves.size(), 1u);
  EXPECT_EQ(Moves[0], std::make_pair(0, 2));
  EXPECT_EQ(DB->GetFields(0)->FieldName(), "SITE");
  EXPECT_EQ(DB->GetFields(2)->FieldName(), "NOM");
}

// The hint of a truncated cell grows from the cell's right edge towards the left, its text at its
// right.
TEST_F(GridRightToLeft, AHintGrowsFromTheCellsRightEdge) {
  Sites->FieldByName("NOM")->SetDisplayWidth(1);
  Sites->FieldByName("NOM")->SetDisplayLabel("H");
  MakeGrid(bdRightToLeft);
  DB->SetOptions(DB->Options() + TqvDBGridOptions{dgShowCellHint});
  const int Nom = ColOf("NOM"), Row = DB->TitleRowCount() + 1;
  TRect Cell;
  DB->GetCellBounds(Nom, Row, Cell);
  MoveMouseTo(OnScreenAt(Shown(Nom, Row, Cell.Width() / 2, Cell.Height() / 2)));
  ASSERT_TRUE(WaitFor("the hint", [&] {
    TqvGridHintWindow* Hint = DB->CellHint();
    return Hint != nullptr && Hint->HandleAllocated() && IsWindowVisible(Hint->Handle()) && Painted(Hint);
  }));
  TqvGridHintWindow* Hint = DB->CellHint();
  RECT Window;
  GetWindowRect(Hint->Handle(), &Window);
  TRect Shown = DB->MirroredRect(DB->CellRect(Nom, Row));
  EXPECT_EQ(Window.right, OnScreen(DB, Shown.Right, 0).X);
  EXPECT_EQ(Window.top, OnScreen(DB, 0, Shown.Top).Y - 1);
  EXPECT_GT(Window.right - Window.left, Shown.Width());
  TCanvas* Canvas = DB->GetPaintCanvas();
  Canvas->SetFont(DB->Font());
  int Text = Canvas->TextWidth("AHA");
  TRect Right(Hint->ClientWidth() - Text - 4, 0, Hint->ClientWidth(), Hint->ClientHeight());
  EXPECT_TRUE(ShowsText(Hint, Right, "AHA", DB->Font(), clInfoText, clInfoBk));
}

// A control a "ControlType" line shows over the current cell stands over the mirrored cell, and so
// does the in-place editor.
TEST_F(GridRightToLeft, ControlsOverTheCurrentCellStandOverTheMirroredCell) {
  auto* Edit = new TDBEdit(Form.get());
  Edit->SetName("SiteEdit");
  Edit->SetParent(Form.get());
  Edit->SetBounds(8, 330, 120, 22);
  Sites->ControlType()->Add("SITE;CustomEdit;SiteEdit");
  Sites->Close();
  Sites->Open();
  MakeGrid(bdRightToLeft);
  TRect Cell;
  DB->GetCellBounds(ColOf("NOM"), DB->Row(), Cell);
  Press(VK_F2);
  ASSERT_TRUE(WaitFor("the editor", [&] { return DB->InplaceEditor() != nullptr && DB->InplaceEditor()->Visible(); }));
  EXPECT_EQ(DB->InplaceEditor()->BoundsRect(), DB->MirroredRect(Cell));
  Press(VK_ESCAPE);
  Press(VK_LEFT);
  ASSERT_EQ(DB->SelectedField()->FieldName(), "SITE");
  ASSERT_TRUE(WaitFor("the edit over the cell", [&] { return DB->CurrentCellControl() == Edit && Edit->Visible(); }));
  DB->GetCellBounds(ColOf("SITE"), DB->Row(), Cell);
  EXPECT_EQ(Edit->BoundsRect(), DB->MirroredRect(Cell));
  EXPECT_EQ(Edit->Text(), "TOT");
}

// A press and a release on one grouped title name the group when either lands on the group's
// header and the field when both land under it, in either reading order: the header is found
// where the window shows it.
TEST_F(GridRightToLeft, AGroupedTitleClickNamesTheGroupWhereverTheHeaderIsTouched) {
  std::vector<String> Clicked;
  struct TCatcher : TObject {
    std::vector<String>* Clicked;
    void Click(TObject*, const String& Name) { Clicked->push_back(Name); }
  } Catcher;
  Catcher.Clicked = &Clicked;
  struct TCase {
    const char* Name;
    bool PressOnHeader, ReleaseOnHeader;
    const char* Expected;
  };
  const TCase Cases[] = {{"pressed under the header, released on it", false, true, "TOT"},
                         {"pressed on the header, released under it", true, false, "TOT"},
                         {"pressed and released under the header", false, false, "SITE"},
                         {"pressed and released on the header", true, true, "TOT"}};
  for (TBiDiMode Mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(Mode == bdRightToLeft ? "right to left" : "left to right");
    MakeGrid(Mode);
    GroupTitles();
    // Without column moves a press on a title is a press of its button, whatever the release.
    DB->SetOptions(DB->Options() - TqvDBGridOptions{dgColumnResize});
    DB->SetTitleButtons(true);
    DB->OnTitleButtonClick = TqvTitleButtonClickEvent(&Catcher, &TCatcher::Click);
    ASSERT_TRUE(Painted(DB));
    const int Site = ColOf("SITE");
    TRect Title;
    DB->GetCellBounds(Site, 0, Title);
    for (const TCase& Case : Cases) {
      SCOPED_TRACE(Case.Name);
      Clicked.clear();
      auto At = [&](bool OnHeader) {
        return OnScreenAt(Shown(Site, 0, Title.Width() / 2, OnHeader ? Title.Height() / 4 : Title.Height() * 3 / 4));
      };
      TPoint Press = At(Case.PressOnHeader), Release = At(Case.ReleaseOnHeader);
      AwaitNoDoubleClick(Press);
      MoveMouseTo(Press);
      PressButton(Press);
      MouseEventAt(Release, MOUSEEVENTF_MOVE);
      ReleaseButton(Release);
      ASSERT_TRUE(WaitFor("the title's click", [&] { return !Clicked.empty(); }));
      PumpPending();
      EXPECT_EQ(Clicked, std::vector<String>{Case.Expected});
    }
  }
}

// A title dragged over a group goes past the group's far edge in the direction of the drag, and
// one dropped beyond the last column becomes the last: left on the screen in a right-to-left grid,
// right in a left-to-right one. The group stays whole either way.
TEST_F(GridRightToLeft, ADraggedTitleGoesPastAGroupAndBeyondTheLastColumnTheMirroredWay) {
  std::vector<std::pair<int, int>> Moves;
  struct TCatcher : TObject {
    std::vector<std::pair<int, int>>* Moves;
    void Moved(TObject*, int From, int To) { Moves->push_back({From, To}); }
  } Catcher;
  Catcher.Moves = &Moves;
  struct TCase {
    const char* Name;
    bool BeyondTheLast;  // dropped in the empty area past the last column, else on SITE's title
  };
  const TCase Cases[] = {{"dropped on the group's first column", false}, {"dropped beyond the last column", true}};
  for (TBiDiMode Mode : {bdLeftToRight, bdRightToLeft}) {
    for (const TCase& Case : Cases) {
      SCOPED_TRACE(String(Mode == bdRightToLeft ? "right to left, " : "left to right, ") + Case.Name);
      Moves.clear();
      MakeGrid(Mode);
      GroupTitles();
      DB->OnColumnMoved = TqvColumnMovedEvent(&Catcher, &TCatcher::Moved);
      ASSERT_EQ(FieldOrder(), (std::vector<String>{"NOM", "SITE", "ACTIF"}));
      const int Nom = ColOf("NOM"), Site = ColOf("SITE"), Actif = ColOf("ACTIF");
      TRect Title, Last;
      DB->GetCellBounds(Site, 0, Title);
      DB->GetCellBounds(Actif, 0, Last);
      ASSERT_LT(Last.Right + 40, DB->ClientWidth()) << "room beyond the last column";
      TPoint Start = OnScreenAt(Shown(Nom, 0, 10, Title.Height() / 4));
      TPoint End = Case.BeyondTheLast ? OnScreenAt(Shown(Actif, 0, Last.Width() + 30, Title.Height() / 4))
                                      : OnScreenAt(Shown(Site, 0, Title.Width() / 2, Title.Height() * 3 / 4));
      // The press runs the drag's own loop until the release: the whole gesture is sent at once,
      // straight to the drop (a single move).
      MoveMouseTo(Start);
      MouseButton(true, Start);
      MouseEventAt(End, MOUSEEVENTF_MOVE);
      MouseButton(false, End);
      ASSERT_TRUE(WaitFor("the drop", [&] { return !Moves.empty(); }));
      PumpPending();
      EXPECT_EQ(FieldOrder(), (std::vector<String>{"SITE", "ACTIF", "NOM"}));
    }
  }
}

// The indicator column's button keeps to the corner the indicator is drawn in: the top left of a
// left-to-right grid, the top right of a right-to-left one, also when the grid is resized and when
// its vertical scroll bar comes and goes.
TEST_F(GridRightToLeft, TheIndicatorButtonKeepsToTheIndicatorsCorner) {
  for (TBiDiMode Mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(Mode == bdRightToLeft ? "right to left" : "left to right");
    MakeGrid(Mode);
    auto* Button = new TqvIButton(Form.get());
    Button->SetParent(DB);
    DB->SetIndicatorButton(Button);
    const int W = DB->ColWidths(0) + 1, H = DB->RowHeights(0);
    Button->SetBounds(0, 0, W, H);
    auto Corner = [&] { return DB->MirroredRect(TRect(0, 0, W, H)); };
    EXPECT_EQ(Button->BoundsRect(), Corner());
    // Each place is checked as soon as it changes, before the grid paints again.
    DB->SetWidth(DB->Width() + 40);
    ASSERT_EQ(Button->BoundsRect(), Corner()) << "after the resize";
    ASSERT_TRUE(Painted(DB));
    for (bool Bar : {false, true}) {
      int Before = DB->ClientWidth();
      DB->SetShowVertScrollBar(Bar);
      EXPECT_NE(DB->ClientWidth(), Before) << "the scroll bar changes the client width";
      ASSERT_EQ(Button->BoundsRect(), Corner()) << (Bar ? "the scroll bar back" : "the scroll bar gone");
      ASSERT_TRUE(Painted(DB));
    }
    if (Mode == bdRightToLeft) {
      EXPECT_EQ(Button->BoundsRect().Right, DB->ClientWidth());
    }
    DB->SetIndicatorButton(nullptr);
    delete Button;
  }
}

// With fixed columns the cell under a point is the first column, from the leading edge, whose
// cell begins at the point or before it on the screen: the line at a cell's far side (its left in
// a right-to-left grid) belongs to the next column.
TEST_F(GridRightToLeft, AHitTestWithFixedColumnsTakesTheColumnBeginningBeforeThePoint) {
  MakeGrid(bdRightToLeft);
  DB->SetFixedCols(1);
  ASSERT_TRUE(Painted(DB));
  const int Nom = ColOf("NOM"), Site = ColOf("SITE"), Actif = ColOf("ACTIF");
  const int Row = DB->TitleRowCount() + 1;
  TRect Cell;
  DB->GetCellBounds(Site, Row, Cell);
  struct TCase {
    const char* Name;
    TPoint At;
    int Expected;
  };
  const TCase Cases[] = {
      {"inside the fixed column", Shown(Nom, Row, 2, 3), Nom},
      {"the first pixel of SITE", Shown(Site, Row, 0, 3), Site},
      {"the last pixel of SITE", Shown(Site, Row, Cell.Width() - 1, 3), Site},
      {"the line on SITE's far side", Shown(Site, Row, Cell.Width(), 3), Actif},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    int C = -1, R = -1;
    DB->HitTestCell(Case.At.X, Case.At.Y, C, R);
    EXPECT_EQ(C, Case.Expected);
    EXPECT_EQ(R, Row);
  }
}

// A fixed column's edge, at its left on the screen, is dragged further left to widen the column by
// as much; the program is told which column was sized.
TEST_F(GridRightToLeft, AFixedColumnSizesFromItsMirroredEdge) {
  std::vector<int> Sized;
  struct TCatcher : TObject {
    std::vector<int>* Sized;
    void Changed(TObject*, int Column) { Sized->push_back(Column); }
  } Catcher;
  Catcher.Sized = &Sized;
  MakeGrid(bdRightToLeft);
  DB->SetFixedCols(1);
  DB->SetOptions(DB->Options() + TqvDBGridOptions{dgFixedResizable});
  DB->OnColWidthChanged = TqvColWidthChangedEvent(&Catcher, &TCatcher::Changed);
  ASSERT_TRUE(Painted(DB));
  const int Nom = ColOf("NOM");
  ASSERT_LT(Nom, DB->TqvCustomDBGrid::FixedCols());
  const int Before = DB->ColWidths(Nom);
  TPoint Edge = OnScreenAt(TPoint(DB->MirroredX(DB->CellRect(Nom, 0).Right - 1), 3));
  DragMouse(Edge, TPoint(Edge.X - 40, Edge.Y));
  ASSERT_TRUE(WaitFor("the fixed column widened", [&] { return DB->ColWidths(Nom) >= Before + 30; }))
      << DB->ColWidths(Nom) << " from " << Before;
  // By the 40 pixels, kept to whole characters.
  TCanvas* Canvas = DB->GetPaintCanvas();
  Canvas->SetFont(DB->Font());
  EXPECT_LE(std::abs(DB->ColWidths(Nom) - (Before + 40)), Canvas->TextWidth("0")) << DB->ColWidths(Nom) << " from " << Before;
  EXPECT_EQ(Sized, std::vector<int>{Nom});
  EXPECT_EQ(DB->GetFields(0)->FieldName(), "NOM");
}

}  // namespace
