// This file implements how the grid engine puts a whole frame on the screen: WM_PAINT drawing into
// the off-screen bitmap and copying the update rectangle in one go, the fixed order of Paint, the
// cell areas, the pad column right of the last column, the grid lines, the frame of a pressed
// title button, the footer with its cells, and the button of the top-left cell.
#include "Qvdbigrd.h"

#include <algorithm>
#include <optional>

#include "Field.h"
#include "Forms.h"
#include "InvalidateShown.h"
#include "ScopeGuard.h"
#include "qvControlUtils.h"

// --- WM_PAINT ---------------------------------------------------------------------------------

void TqvCustomDBGrid::WMPaint(TMessage& Message) {
  RECT Client{};
  ::GetClientRect(FHandle, &Client);
  // At least one pixel each way, so a collapsed window does not ask for an empty bitmap.
  int W = std::max(int(Client.right), 1), H = std::max(int(Client.bottom), 1);
  if (FPaintBitmap->Width() < W || FPaintBitmap->Height() < H) {
    // Too small in one direction is enough to replace both sizes. The control's own Width and
    // Height are taken when they exceed the client area, so a later growth of the client area up
    // to them needs no new bitmap.
    int NewWidth = std::max(W, Width()), NewHeight = std::max(H, Height());
    // One made ahead is white: what the old one held lies outside this and every later update
    // rectangle until it is painted again.
    if (std::unique_ptr<TBitmap> Ahead = FPaintOptions->TakePaintBitmap(NewWidth, NewHeight)) {
      FPaintBitmap = std::move(Ahead);
      // FPaintOptions holds a plain pointer to the bitmap, so it has to be told when the object is
      // exchanged. The SetSize branch keeps the same object and needs no such call.
      FPaintOptions->SetPaintBitmap(FPaintBitmap.get());
    } else {
      FPaintBitmap->SetSize(NewWidth, NewHeight);
    }
  }
  // A device context handed over in WParam gets the whole client area, without a TPaintDC.
  // Otherwise Painting supplies the context and the update rectangle, and as an optional declared
  // at function level it outlives the copy to Target further down.
  HDC Target = reinterpret_cast<HDC>(Message.WParam);
  std::optional<TPaintDC> Painting;
  TRect Update(0, 0, W, H);
  if (Target == nullptr) {
    Painting.emplace(FHandle);
    Target = *Painting;
    TRect Asked = Painting->Paint().rcPaint;
    // Cut to the client area: in a client area of 800 x 600 a request of (-5, 0, 900, 40) becomes
    // (0, 0, 800, 40).
    Update = TRect(std::max(Asked.Left, 0), std::max(Asked.Top, 0), std::min(Asked.Right, W), std::min(Asked.Bottom, H));
    if (Update.IsEmpty()) return;
  }
  // The painting works from the leading edge: a right-to-left grid's update rectangle is mirrored
  // to it (the clip region and the copy to the screen stay on the window's pixels).
  FUpdateRect = MirroredRect(Update);
  // The answer about themes is kept as 0 or 1 for the length of one frame. The guard puts -1 back
  // on whatever way the method is left, so a frame's answer does not outlast it.
  FPaintThemes = qvThemesEnabledFor(this) ? 1 : 0;
  TScopeGuard Themes([&] { FPaintThemes = -1; });
  TCanvas* Canvas = FPaintBitmap->Canvas();
  HDC Buffer = Canvas->Handle();
  {
    // Nothing drawn outside the update rectangle: the buffer keeps the rest of an earlier frame.
    // A clip region, not a saved context: the canvas's selected tools stay what it believes.
    TOwnedRegion Clip(CreateRectRgn(Update.Left, Update.Top, Update.Right, Update.Bottom));
    SelectClipRgn(Buffer, Clip);
    // Declared after Clip, so it runs first when the block ends: the buffer loses its clip before
    // the region object goes, and before the finished frame is copied.
    TScopeGuard Unclip([&] { SelectClipRgn(Buffer, nullptr); });
    Paint();
    PaintControls(Buffer, nullptr);
  }
  // Update, not FUpdateRect: the copy works in window pixels, while FUpdateRect may be mirrored.
  FScreenCopy.Copy(Target, FPaintBitmap.get(), Update);
  UpdateCellEditor();
}

// --- Paint ------------------------------------------------------------------------------------

void TqvCustomDBGrid::Paint() {
  // 2. The blended background images.
  if (FPaintOptions->RebuildImages() && FPaintOptions->HasBackgroundPicture()) FPaintOptions->PrepareImages(false);
  TCanvas* Canvas = GetPaintCanvas();
  // 8, 13. A right-to-left grid is drawn mirrored, the whole frame; the controls painted after it
  // (the indicator button) stand where they are.
  bool Mirrored = UseRightToLeftAlignment();
  if (Mirrored) SetRightToLeftMapping(true);
  // Runs at the end of Paint, also when a paint handler throws. A mapping left on would mirror the
  // controls WMPaint draws next and the following frame.
  TScopeGuard Plain([&] {
    if (Mirrored) SetRightToLeftMapping(false);
  });
  // 3. The background of the update rectangle.
  Canvas->Brush()->SetStyle(bsSolid);
  if (FPaintOptions->HasDataCellBackground()) {
    PaintDataRowBackground(FUpdateRect, -1, clNone);
  } else {
    Canvas->Brush()->SetColor(Color());
    Canvas->FillRect(FUpdateRect);
  }
  TGridDrawInfo Info;
  CalcDrawInfo(Info);
  // 4. Without data: the fixed colour, and the grid's colour from the first data cell on.
  bool Active = FDataLink->Active();
  if (!Active) {
    PaintFixedColumnBackground(ClientRect(), -1, FTitleColor);
    TRect First;
    // The first data cell marks where the grid's colour begins. The row is held to the last
    // existing one for a grid that has no row below its titles; if the cell has no area, the fixed
    // boundaries take its place below.
    GetCellBounds(LeftCol(), std::min(FTitleOffset, RowCount() - 1), First);
    TRect Rest(First.Left, First.Top, ClientWidth(), ClientHeight());
    if (First.IsEmpty()) Rest = TRect(Info.Horz.FixedBoundary, Info.Vert.FixedBoundary, ClientWidth(), ClientHeight());
    Canvas->Brush()->SetColor(Color());
    PaintDataRowBackground(Rest, -1, Color());
  }
  // 5.
  if (OnBeforePaint) OnBeforePaint(this);
  // 6.
  FSuppressedLines = false;
  PaintAllCells(Info);
  // 8, 9.
  CalcDrawInfo(Info);
  PaintPadColumn(Info);
  PaintGridLines();
  // 10. The focus frame.
  TCustomForm* Form = GetParentForm(this);
  bool ControlShown = FCellControl != nullptr && FCellControl->Visible() && FCellControl->Parent() == this;
  // A column counts as shown when it lies fully in the scrolled part, or, with dgFixedEditable,
  // when it is a fixed column right of the indicator. With LeftCol 3 and a last full column 6,
  // columns 3 to 6 qualify; column 7, cut off at the edge, gets no focus frame.
  bool ColumnShown = (Col() >= LeftCol() && Col() <= Info.Horz.LastFullVisibleCell) ||
                     (FOptions.Contains(dgFixedEditable) && Col() < FixedCols() && Col() >= FIndicatorOffset);
  // The empty row of an empty dataset has no cell to frame, as no control is put over it.
  bool RowHasRecord = DataRowOf(Row()) < FDataLink->RecordCount();
  // The frame is drawn for a plain focused cell. A control shown in the cell, an editor that is
  // permanently on, or row selection each rule it out.
  if (!ComponentState().Contains(csDesigning) && Form != nullptr && Form->ActiveControl() == this && Active &&
      !ControlShown && FHasFocus && !FOptions.Contains(dgAlwaysShowEditor) && !FOptions.Contains(dgRowSelect) &&
      ColumnShown && RowHasRecord) {
    TRect Cell;
    GetCellBounds(Col(), Row(), Cell);
    if (!Cell.IsEmpty()) qvDrawHighlightFocusRect(Canvas, Cell);
  }
  // 11. The right edge of the last column shown.
  int LastRight = 0;
  // Runs through to the last column instead of stopping at the first without width, since a column
  // without width may have visible ones after it. LastRight stays 0 if none is visible, and a
  // pcsPlain footer then has no width.
  for (int C = LeftCol(); C < ColCount(); ++C) {
    TRect Cell = CellRect(C, std::max(RowCount() - 1, 0));
    if (Cell.Width() > 0) LastRight = Cell.Right;
  }
  // 12.
  if (FOptions.Contains(dgShowFooter)) PaintFooter(LastRight);
}

// Four areas are painted: the corner, the titles above the scrolled columns, the fixed columns
// beside the records, and the data cells. The first two are painted without an open dataset too;
// the other two need records, and Paint has already filled their place with the grid's colour.
void TqvCustomDBGrid::PaintAllCells(const TGridDrawInfo& Info) {
  PaintCellRange(0, 0, 0, 0, Info.Horz.FixedBoundary, Info.Vert.FixedBoundary, {gdFixed});
  PaintCellRange(LeftCol(), 0, Info.Horz.FixedBoundary, 0, Info.Horz.GridBoundary, Info.Vert.FixedBoundary, {gdFixed});
  if (!FDataLink->Active()) return;
  PaintCellRange(0, TopRow(), 0, Info.Vert.FixedBoundary, Info.Horz.FixedBoundary, Info.Vert.GridBoundary, {gdFixed});
  PaintCellRange(LeftCol(), TopRow(), Info.Horz.FixedBoundary, Info.Vert.FixedBoundary, Info.Horz.GridBoundary,
                 Info.Vert.GridBoundary, {});
}

// Walks cells by pixel position: StartCol and StartRow stand at StartX and StartY, and each step
// adds the cell's size plus the line width. A cell that starts before the stop edge is painted
// even if it reaches past it. Base carries the state common to the area, gdFixed or nothing; focus
// and selection are added per cell.
void TqvCustomDBGrid::PaintCellRange(int StartCol, int StartRow, int StartX, int StartY, int StopX, int StopY,
                                     TGridDrawState Base) {
  TGridDrawInfo Info;
  CalcDrawInfo(Info);
  int LineX = Info.Horz.EffectiveLineWidth, LineY = Info.Vert.EffectiveLineWidth;
  bool Focused = IsActiveControl();
  TGridRect Sel = Selection();
  bool EditorShown = !ComponentState().Contains(csDesigning) && TCustomGrid::Options().Contains(goEditing) &&
                     EditorMode() && InplaceEditor() != nullptr && InplaceEditor()->Visible();
  HDC Buffer = GetPaintCanvas()->Handle();
  int Y = StartY;
  for (int R = StartRow; Y < StopY && R < RowCount(); ++R) {
    int H = RowHeights(R);
    int X = StartX;
    for (int C = StartCol; X < StopX && C < ColCount(); ++C) {
      int W = ColWidths(C);
      TRect Where(X, Y, X + W, Y + H);
      // The test rectangle takes in the line right of and below the cell. A cell from 50 to 149
      // with a one-pixel line is therefore repainted when just the line at 150 needs it.
      // RectVisible asks the clip region through the current mapping, and IntersectRect compares
      // with FUpdateRect in the same leading-edge coordinates.
      RECT Test = TRect(X, Y, X + W + LineX, Y + H + LineY);
      RECT Update = FUpdateRect, Overlap;
      if (W > 0 && RectVisible(Buffer, &Test) && IntersectRect(&Overlap, &Test, &Update)) {
        TGridDrawState State = Base;
        if (Focused && R == Row() && C == Col()) State.Include(gdFocused);
        if (Sel.Contains(C, R)) State.Include(gdSelected);
        // A visible inplace editor covers the focused cell, so neither its content nor its lines
        // are painted here. PaintGridLines can still draw that cell's bottom line.
        bool Skip = State.Contains(gdFocused) && EditorShown;
        if (!Skip) {
          // A title that belongs to a group is two drawings: DrawCell runs once with the group
          // header's rectangle and once with the title's own part, with the same column and row.
          // The header is drawn first, and the lines follow once for the whole cell. The indicator
          // and columns without a field take the other branch.
          if (R == 0 && FOptions.Contains(dgTitles) && !GetColumn(DataColOf(C))->GroupName().empty() &&
              GetFieldByDataCol(DataColOf(C)) != nullptr) {
            TRect Header, Title;
            int Last = C, First = C;
            GetGroupHeaderRect(C, 0, Header, true, Last, First);
            DrawCell(C, R, Header, State);
            GetTitleTextRect(C, R, Title);
            DrawCell(C, R, Title, State);
            PaintCellGridLines(C, R, State, Where);
          } else {
            DrawCell(C, R, Where, State);
            PaintCellGridLines(C, R, State, Where);
          }
        }
      }
      // Also done for a cell that was not painted, since the position of the next one depends on
      // it.
      X += W + LineX;
    }
    Y += H + LineY;
  }
}

// --- Right to left ----------------------------------------------------------------------------

void TqvCustomDBGrid::SetRightToLeftMapping(bool Value) {
  TCanvas* Canvas = GetPaintCanvas();
  HDC DC = Canvas->Handle();
  if (Value) {
    // The canvas's device mirrors across its own width; the origin brings that onto the width
    // drawn, so that a point from the leading edge lands at Width - 1 - X.
    TBitmap* Device = FDrawingDragImage && FDragImage ? FDragImage.get() : FPaintBitmap.get();
    FMirrorWidth = FDrawingDragImage && FDragImage ? FDragImage->Width() : ClientWidth();
    SetLayout(DC, LAYOUT_RTL);
    SetViewportOrgEx(DC, Device->Width() - FMirrorWidth, 0, nullptr);
  } else {
    SetLayout(DC, 0);
    // SetLayout with LAYOUT_RTL also moves the device to MM_ISOTROPIC, so the text mode is set
    // back explicitly.
    SetMapMode(DC, MM_TEXT);
    SetViewportOrgEx(DC, 0, 0, nullptr);
    // Zero means "not mirrored" to PaintFooterCell, which picks its text output by this value.
    FMirrorWidth = 0;
  }
}

// Suspends mirroring for one scope, for output whose rectangle is already in device pixels. It
// remembers the layout and the origin of the device and does nothing if the device is not
// mirrored, so it can be declared without asking first.
TqvCustomDBGrid::TDeviceLayout::TDeviceLayout(HDC DC) : FDC(DC), FLayout(GetLayout(DC)) {
  if (!(FLayout & LAYOUT_RTL)) return;
  SetLayout(FDC, 0);
  SetViewportOrgEx(FDC, 0, 0, &FOrigin);
}

TqvCustomDBGrid::TDeviceLayout::~TDeviceLayout() {
  if (!(FLayout & LAYOUT_RTL)) return;
  // The layout goes back before the origin, in the order SetRightToLeftMapping uses, because the
  // saved origin belongs to the mirrored layout.
  SetLayout(FDC, FLayout);
  SetViewportOrgEx(FDC, FOrigin.x, FOrigin.y, nullptr);
}

// --- Lines ------------------------------------------------------------------------------------

void TqvCustomDBGrid::HLine(TColor Color, int X1, int X2, int Y) {
  if (X2 <= X1) return;
  TCanvas* Canvas = GetPaintCanvas();
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(TRect(X1, Y, X2, Y + 1));
}

// The vertical counterpart of HLine: Y2 is excluded, and the brush keeps the line's colour.
void TqvCustomDBGrid::VLine(TColor Color, int X, int Y1, int Y2) {
  if (Y2 <= Y1) return;
  TCanvas* Canvas = GetPaintCanvas();
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(TRect(X, Y1, X + 1, Y2));
}

// Light means exactly white after system colours are resolved; a near-white such as 0xFEFEFE does
// not count. With a background picture the answer is true for any colour.
bool TqvCustomDBGrid::IsLight(TColor Background) const {
  return ColorToRGB(Background) == 0xFFFFFF || FPaintOptions->HasBackgroundPicture();
}

// Returns the position just below the line under the last full row: if the cell's Bottom is 120,
// the line lies at 120 and the result is 121. PaintGridLines relies on this when it uses
// LastBottom - 1 for the line itself.
int TqvCustomDBGrid::GetLastRowBottom(const TGridDrawInfo& Info) const {
  TRect Cell;
  GetCellBounds(LeftCol(), Info.Vert.LastFullVisibleCell, Cell);
  return Cell.Bottom + 1;
}

// Has to follow DrawCell directly: the colour still in the brush is taken as the cell's background
// and decides between a single line and a shadow and highlight pair. FHideAllLines and FLinesDrawn
// both switch it off.
void TqvCustomDBGrid::PaintCellGridLines(int ACol, int ARow, TGridDrawState State, const TRect& Rect) {
  if (FLinesDrawn || FHideAllLines) return;
  bool Fixed = State.Contains(gdFixed);
  int DataRow = DataRowOf(ARow);
  if (Fixed && DataRow >= 0 && FOptions.Contains(dgRowLinesDisableFixed)) return;
  if (!Fixed && !FOptions.Contains(dgRowLines)) return;
  if (!FOptions.Contains(dgRowLines)) return;
  TCanvas* Canvas = GetPaintCanvas();
  TColor Brush = Canvas->Brush()->Color();
  // glsDynamic judges each cell by its own background, the other styles by the grid's colour.
  bool Light = FLineStyle == glsDynamic ? IsLight(Brush) : IsLight(Color());
  // The first record's cells leave their verdict in the cache, where PaintGridLines reads it for
  // the column lines. The cells must therefore be painted before those lines. A first row outside
  // the update rectangle leaves the earlier verdict standing.
  if (DataRow == 0 && ACol < int(FCache.size())) FCache[std::size_t(ACol)]->BackgroundIsWhite = Light;
  // In a light grid a highlighted or active-record cell still counts as light, so under glsDynamic
  // its lines match those of the other rows.
  if (!Fixed && DataRow >= 0 && IsLight(Color()) &&
      (ColorToRGB(Brush) == ColorToRGB(clHighlight) || Brush == FPaintOptions->ActiveRecordColor()))
    Light = true;
  int Bottom = Rect.Top + RowHeights(ARow);
  bool KeepBottom = true, KeepTop = true;
  int DataCol = DataColOf(ACol);
  // Per record row, bit 1 of the flags drops the bottom line and bit 2 the top line; a value of 3
  // drops both. The flags are read for rows 0 to 255, and later rows keep their lines.
  if (FSuppressedLines && DataRow >= 0 && DataRow < 256 && DataCol >= 0 && DataCol < int(FColumns.size())) {
    if (unsigned char* Flags = FColumns[std::size_t(DataCol)]->RowLineFlags()) {
      KeepBottom = (Flags[DataRow] & 1) == 0;
      KeepTop = (Flags[DataRow] & 2) == 0;
    }
  }
  TColor SavedBrush = Brush;
  if (FLineStyle == glsSingle || (FLineStyle == glsDynamic && Light)) {
    if (KeepBottom) HLine(FLineColors->DataColor(), Rect.Left, Rect.Right + 1, Bottom);
  } else {
    // The two-tone style puts the shadow into the line's pixel below the cell and the highlight
    // into the cell's own top pixel row. The current record, when it is drawn as a coloured band,
    // gets no highlight, which would cut across the band.
    if (KeepBottom) HLine(FLineColors->ShadowColor(), Rect.Left, Rect.Right + 1, Bottom);
    bool CurrentHighlighted = DataRow == FDataLink->ActiveRecord() && !Fixed &&
                              (FHasFocus || FOptions.Contains(dgAlwaysShowEditor)) &&
                              (FOptions.Contains(dgRowSelect) || FPaintOptions->ActiveRecordColor() != clNone);
    if (!CurrentHighlighted && KeepTop && DataRow >= 0) HLine(FLineColors->HighlightColor(), Rect.Left, Rect.Right, Rect.Top);
  }
  // HLine has changed the brush; the cell's colour is put back for whatever reads it next.
  Canvas->Brush()->SetColor(SavedBrush);
}

// Draws the lines that belong to the frame as a whole, after the cells and the pad column, so that
// they lie on top. The sections overlap on purpose of their order: a later one replaces pixels of
// an earlier one, and the pressed title frame comes after the title lines it covers.
void TqvCustomDBGrid::PaintGridLines() {
  TGridDrawInfo Info;
  CalcDrawInfo(Info);
  bool Active = FDataLink->Active();
  int TitleBottom = FOptions.Contains(dgTitles) && RowCount() > 0 ? RowHeights(0) : 0;
  int LastBottom = GetLastRowBottom(Info);
  TColor DataPen = FLineColors->DataColor();
  auto ColumnLight = [&](int ACol) {
    // Uses what PaintCellGridLines stored for the column; a column beyond the cache is judged by
    // the grid's colour.
    bool White = ACol < int(FCache.size()) ? FCache[std::size_t(ACol)]->BackgroundIsWhite : IsLight(Color());
    return White || FPaintOptions->HasBackgroundPicture();
  };
  auto SingleStyle = [&](int ACol) { return FLineStyle == glsSingle || (FLineStyle == glsDynamic && ColumnLight(ACol)); };
  // Column lines.
  if (FOptions.Contains(dgColLines) && !FHideAllLines) {
    // One column more than the visible count, to reach the one cut off at the right: LeftCol 1
    // with 4 visible columns gives columns 1 to 5, limited by the last existing one.
    int Last = std::min(LeftCol() + VisibleColCount(), ColCount() - 1);
    for (int C = LeftCol(); C <= Last; ++C) {
      TRect Cell = CellRect(C, std::min(std::max(FTitleOffset, 0), RowCount() - 1));
      if (Cell.IsEmpty()) continue;
      int X = Cell.Left + ColWidths(C);
      if (X > ClientWidth()) break;
      if (SingleStyle(C)) {
        VLine(FLineColors->DataColor(), X, TitleBottom, LastBottom + 1);
      } else {
        VLine(FLineColors->ShadowColor(), X, TitleBottom, LastBottom + 1);
        // The highlight falls on the first pixel of the next column, which is why it can only be
        // drawn once that column's cells are done.
        VLine(FLineColors->HighlightColor(), X + 1, TitleBottom, LastBottom + 1);
      }
    }
  }
  // The current cell's bottom line again, over the neighbours' top lines.
  if (!FHideAllLines && Active && FOptions.Contains(dgRowLines) && !FOptions.Contains(dgRowSelect)) {
    TRect Cell;
    GetCellBounds(Col(), Row(), Cell);
    bool Suppressed = false;
    int DataCol = SelectedIndex(), DataRow = DataRowOf(Row());
    if (FSuppressedLines && DataCol >= 0 && DataCol < int(FColumns.size()) && DataRow >= 0 && DataRow < 256)
      if (unsigned char* Flags = FColumns[std::size_t(DataCol)]->RowLineFlags()) Suppressed = (Flags[DataRow] & 1) != 0;
    // A bottom line dropped by the row flags comes back under the current cell while the grid has
    // the focus.
    if (!Cell.IsEmpty() && (!FSuppressedLines || FHasFocus || !Suppressed))
      HLine(SingleStyle(Col()) ? FLineColors->DataColor() : FLineColors->ShadowColor(), Cell.Left, Cell.Right + 1,
            Cell.Bottom);
  }
  // Fixed columns.
  bool ThemedTitles = UseThemedTitles();
  if (Active && FixedCols() > 0 && !FHideAllLines && !ThemedTitles &&
      (!FOptions.Contains(dgRowLinesDisableFixed) || FOptions.Contains(dgTitles))) {
    int FixedRight = Info.Horz.FixedBoundary;
    int Right = FOptions.Contains(dgRowLinesDisableFixed) ? Info.Horz.GridBoundary : FixedRight;
    int LastRow = Info.Vert.LastFullVisibleCell;
    // Goes one step past the last full row. With rows 1 to 5 shown, step 6 draws the closing line
    // at LastBottom - 1, and GetCellBounds gets a row held to the existing ones. With
    // dgRowLinesDisableFixed just that closing step remains, and its line then runs across the
    // data columns too.
    for (int R = TopRow(); R <= LastRow + 1 && R < RowCount() + 1; ++R) {
      bool AfterLast = R > LastRow;
      if (FOptions.Contains(dgRowLinesDisableFixed) && !AfterLast) continue;
      TRect Cell;
      GetCellBounds(0, std::min(R, RowCount() - 1), Cell);
      int Y = AfterLast ? LastBottom - 1 : Cell.Top + RowHeights(R);
      if (AfterLast && !FOptions.Contains(dgTitles)) continue;
      if (!AfterLast && FOptions.Contains(dgHideBottomDataLine)) continue;
      HLine(FLineColors->FixedColor(), 0, Right, Y);
      if (!AfterLast || FPadColumnStyle == pcsPadHeaderAndData) HLine(FLineColors->HighlightColor(), 0, Right, Y + 1);
    }
    if (!FOptions.Contains(dgColLinesDisableFixed)) {
      int Bottom = LastBottom - (FOptions.Contains(dgRowLines) ? 1 : 0);
      int X = 0;
      for (int C = 0; C < FixedCols(); ++C) {
        X += ColWidths(C);
        // With column lines, X is the line's own pixel behind the column. Without them there is no
        // such pixel, so the column's last one is used: a first column 12 wide gets its dark line
        // at 12 or at 11.
        int Edge = FOptions.Contains(dgColLines) ? X : X - 1;
        VLine(FLineColors->FixedColor(), Edge, TitleBottom, Bottom);
        VLine(FLineColors->HighlightColor(), Edge + 1, TitleBottom, Bottom);
        X += Info.Horz.EffectiveLineWidth;
      }
      if (FOptions.Contains(dgIndicator)) VLine(FLineColors->HighlightColor(), 0, TitleBottom, Bottom);
    }
  }
  // The title row.
  if (FOptions.Contains(dgTitles) && !FHideAllLines && !ThemedTitles) {
    int LineOff = DrawsFixedRowLines() ? 0 : 1;
    for (int C = 0; C < ColCount(); ++C) {
      // Columns scrolled out to the left have no title on screen; the fixed ones stay.
      if (C >= FixedCols() && C < LeftCol()) continue;
      TRect Cell = CellRect(C, 0);
      if (Cell.IsEmpty()) continue;
      int Right = Cell.Left + ColWidths(C);
      String Group = GetColumn(DataColOf(C))->GroupName();
      // Neighbours with the same non-empty group name share one header, so the vertical lines
      // between them start at half height. For a title 40 high, HeaderBottom is 20: the horizontal
      // pair lies at 19 and 20, and the right-hand line of a column begins at 20 instead of 0.
      bool PrevSame = C > 0 && !Group.empty() && GetColumn(DataColOf(C - 1))->GroupName() == Group;
      bool NextSame = C + 1 < ColCount() && !Group.empty() && GetColumn(DataColOf(C + 1))->GroupName() == Group;
      int HeaderBottom = Cell.Top + Cell.Height() / 2;
      HLine(FLineColors->HighlightColor(), Cell.Left, Right, 0);
      VLine(FLineColors->HighlightColor(), Cell.Left, PrevSame ? HeaderBottom + 1 : 0, TitleBottom - LineOff);
      if (!Group.empty() && DataColOf(C) >= 0) {
        // Within a group the pair runs one pixel further, over the column line, so that the
        // header's lower edge has no gap.
        HLine(FLineColors->FixedColor(), Cell.Left, Right + (NextSame ? 1 : 0), HeaderBottom - 1);
        HLine(FLineColors->HighlightColor(), Cell.Left, Right + (NextSame ? 1 : 0), HeaderBottom);
      }
      VLine(FLineColors->FixedColor(), Right, NextSame ? HeaderBottom : 0, TitleBottom);
      if (C == ColCount() - 1 && (FPadColumnStyle != pcsPlain || FPaintOptions->HasBackgroundPicture())) {
        HLine(FLineColors->HighlightColor(), Right, ClientWidth(), 0);
        if (FPadColumnStyle == pcsPadHeader) HLine(FLineColors->FixedColor(), Right, ClientWidth(), TitleBottom);
      }
      if (FTitleButtons && DataColOf(C) >= 0) {
        bool PressedHere = FPressedCol == C;
        // The pressed title goes without its right shadow; PaintPressedTitleButton gives it dark
        // edges at the top and left.
        if (!PressedHere || FPressedCol < 0) VLine(FLineColors->ShadowColor(), Right - 1, NextSame ? HeaderBottom + 1 : 1, TitleBottom);
        HLine(FLineColors->ShadowColor(), Cell.Left + 1, Right, TitleBottom - 1);
      }
    }
    TRect LastTitle = CellRect(ColCount() - 1, 0);
    // If the last title is not on screen, the line under the titles ends at the grid boundary
    // instead.
    int TitleRight = LastTitle.IsEmpty() ? Info.Horz.GridBoundary : LastTitle.Right + 1;
    HLine(FLineColors->FixedColor(), 0, std::min(TitleRight, ClientWidth()), TitleBottom);
  }
  // The right edge of the last column.
  if (Active && !FHideAllLines && Info.Horz.LastFullVisibleCell >= ColCount() - 1) {
    TRect Last = CellRect(ColCount() - 1, 0);
    // With pcsPadHeader the edge moves to the last client pixel, since the title colour continues
    // to there.
    int Limit = FPadColumnStyle == pcsPadHeader ? ClientWidth() - 1 : (Last.IsEmpty() ? 0 : Last.Right);
    bool BothLines = FOptions.Contains(dgRowLines) && FOptions.Contains(dgColLines);
    if (!BothLines) {
      VLine(FLineColors->FixedColor(), Limit, 0, TitleBottom);
      if (FPadColumnStyle != pcsPlain) {
        VLine(DataPen, Limit, TitleBottom + 1, LastBottom);
        VLine(FLineColors->HighlightColor(), Limit + 1, 0, LastBottom);
      }
    }
  }
  PaintPressedTitleButton();
  // The empty area below the last record.
  if (Active && (FPadColumnStyle == pcsPadHeaderAndData || FPaintOptions->HasBackgroundPicture())) {
    int Y = LastBottom;
    TDataSet* Set = FDataLink->DataSet();
    // If the dataset can give its position and its records fit into the buffer, the empty area
    // starts right behind the last record. With one title row, 3 records and 10 rows it is the top
    // of row 4; with 4 rows there is no spare row, and it is one past the bottom of row 3. In
    // other cases it starts below the last full row.
    if (Set->IsSequenced() && Set->RecordCount() <= FDataLink->BufferCount()) {
      TRect After;
      GetCellBounds(LeftCol(), std::min(FTitleOffset + FDataLink->RecordCount(), RowCount() - 1), After);
      if (FTitleOffset + FDataLink->RecordCount() >= RowCount()) Y = After.Bottom + 1;
      else Y = After.Top;
    }
    if (Y < ClientHeight()) {
      TRect LeftCell = CellRect(LeftCol(), std::max(TopRow(), 0));
      int LeftEdge = LeftCell.IsEmpty() ? Info.Horz.FixedBoundary : LeftCell.Left;
      TRect Last = CellRect(ColCount() - 1, 0);
      int Right = Last.IsEmpty() ? ClientWidth() : Last.Right;
      HLine(FLineColors->FixedColor(), 0, LeftEdge, Y - 1);
      HLine(DataPen, LeftEdge, Right, Y - 1);
      if (!FHideAllLines) {
        VLine(FLineColors->HighlightColor(), 0, Y, ClientHeight());
        HLine(FLineColors->HighlightColor(), 0, ClientWidth(), Y);
      }
      if (FPadColumnStyle == pcsPadHeaderAndData)
        PaintFixedColumnBackground(TRect(1, Y + 1, ClientWidth(), ClientHeight()), -1, FTitleColor);
    }
  }
}

// Fills the strip between the last column and the client edge, and does nothing while that column
// is not fully visible or no strip is left. pcsPadHeaderAndData, or a picture in any style, gives
// the whole height the title's look; pcsPadHeader does so for the title row and paints data
// background below. It runs before PaintGridLines, which draws over its edges.
void TqvCustomDBGrid::PaintPadColumn(const TGridDrawInfo& Info) {
  if (Info.Horz.LastFullVisibleCell < ColCount() - 1) return;
  TRect Last = CellRect(ColCount() - 1, 0);
  if (Last.IsEmpty()) return;
  int Left = Last.Right + (FOptions.Contains(dgColLines) ? 1 : 0);
  if (Left >= ClientWidth()) return;
  int TitleBottom = FOptions.Contains(dgTitles) ? RowHeights(0) : 0;
  bool Picture = FPaintOptions->HasBackgroundPicture();
  if (FPadColumnStyle == pcsPadHeaderAndData || Picture) {
    PaintFixedColumnBackground(TRect(Left - (FHideAllLines ? 1 : 0), 0, ClientWidth(), ClientHeight()), -1, FTitleColor);
    if (!FHideAllLines) VLine(FLineColors->HighlightColor(), Left, 0, ClientHeight());
  } else if (FPadColumnStyle == pcsPadHeader) {
    if (!FOptions.Contains(dgTitles)) return;
    // The line under the titles counts as part of the title when fixed row lines are drawn: a
    // title 20 high then splits at 21.
    int Split = TitleBottom + (DrawsFixedRowLines() ? 1 : 0);
    PaintFixedColumnBackground(TRect(Left, 0, ClientWidth(), Split), -1, FTitleColor);
    PaintDataRowBackground(TRect(Left, Split, ClientWidth(), ClientHeight()), -1, Color());
    if (FOptions.Contains(dgColLines) && !FHideAllLines)
      VLine(FLineColors->HighlightColor(), Left, 0, Info.Vert.GridBoundary + 1);
  }
}

// Draws a sunken edge, black outside and grey one pixel further in, around the pressed title or
// its group header. Nothing is drawn once a drag has taken place, or with themed titles.
void TqvCustomDBGrid::PaintPressedTitleButton() {
  if (FPressedCol < 0 || !FTitleButtons || !FOptions.Contains(dgTitles) || FDragTookPlace) return;
  if (UseThemedTitles()) return;
  TRect R;
  if (FPressedOnGroup) {
    int Last = FPressedCol, First = FPressedCol;
    GetGroupHeaderRect(FPressedCol, 0, R, true, Last, First);
    R.Bottom -= 1;
  } else {
    GetTitleTextRect(FPressedCol, 0, R);
  }
  if (!DrawsFixedRowLines()) R.Bottom -= 2;
  if (R.IsEmpty()) return;
  HLine(clBlack, R.Left, R.Right, R.Top);
  VLine(clBlack, R.Left, R.Top, R.Bottom);
  VLine(TColor(RGB(128, 128, 128)), R.Left + 1, R.Top + 1, R.Bottom);
  if (!FPressedOnGroup) HLine(TColor(RGB(128, 128, 128)), R.Left + 1, R.Right, R.Top + 1);
}

// --- Footer -----------------------------------------------------------------------------------

void TqvCustomDBGrid::GetFooterRect(TRect& Rect) const {
  RECT Client{};
  if (HandleAllocated()) ::GetClientRect(FHandle, &Client);
  Rect.Left = 0;
  Rect.Right = Client.right;
  if (FOptions.Contains(dgShowFooter)) Rect.Top = ClientRect().Bottom;
  else Rect.Top = Client.bottom + 3;
  Rect.Bottom = Rect.Top + (FFooterHeight != 0 ? FFooterHeight - 1 : FFooterTextHeight + 6);
  if (FOptions.Contains(dgFooter3DCells)) Rect.Bottom += 2;
}

void TqvCustomDBGrid::InvalidateFooter() {
  if (!HandleAllocated()) return;
  TRect R;
  GetFooterRect(R);
  // One pixel more than GetFooterRect reports is invalidated at the bottom. With the footer
  // switched off the rectangle lies below the window, so nothing visible is repainted.
  R.Bottom += 1;
  InvalidateShownWindow(FHandle, AsRECT(R), false);
}

// Paints the band with its edges first and the cells on top. With pcsPlain the band stops at
// LastRight, the edge Paint found for the last visible column; otherwise it spans the client
// width. Without an open dataset the band stays empty.
void TqvCustomDBGrid::PaintFooter(int LastRight) {
  TRect Footer;
  GetFooterRect(Footer);
  if (FPadColumnStyle == pcsPlain) Footer.Right = LastRight;
  PaintFixedColumnBackground(Footer, -1, FFooterColor);
  VLine(FLineColors->HighlightColor(), Footer.Left, Footer.Top - 1, Footer.Bottom);
  if (FPadColumnStyle == pcsPlain || (FPadColumnStyle == pcsPadHeader && BorderStyle() != bsNone)) {
    HLine(clBlack, Footer.Left, Footer.Right, Footer.Top - 1);
    VLine(clBlack, Footer.Right - 1, Footer.Top - 1, Footer.Bottom);
    HLine(FLineColors->HighlightColor(), Footer.Left, Footer.Right - 1, Footer.Top);
    HLine(clBlack, Footer.Left, Footer.Right, Footer.Bottom - 2);
  }
  HLine(clBlack, Footer.Left, Footer.Right, Footer.Bottom - 1);
  if (!FDataLink->Active()) return;
  for (int C = FIndicatorOffset; C < FixedCols(); ++C) PaintFooterCell(C, Footer);
  for (int C = LeftCol(); C < ColCount(); ++C) PaintFooterCell(C, Footer);
}

// Takes its horizontal place from the column's title cell and its vertical one from the footer.
// The handler runs before the cell is painted, with brush and font already set; clearing Default
// leaves the cell to it. An empty text leaves the plain band.
void TqvCustomDBGrid::PaintFooterCell(int ACol, const TRect& Footer) {
  TRect Cell = CellRect(ACol, 0);
  if (Cell.Width() <= 0) return;
  TCanvas* Canvas = GetPaintCanvas();
  TqvColumn* Column = GetColumn(DataColOf(ACol));
  String Text = Column->FooterValue();
  TField* Field = GetFieldByDataCol(DataColOf(ACol));
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(FFooterCellColor);
  Canvas->SetFont(Font());
  TRect R(Cell.Left, Footer.Top + 2, Cell.Left + ColWidths(ACol), Footer.Bottom - 2);
  bool Default = true;
  if (OnDrawFooterCell) OnDrawFooterCell(this, Canvas, R, Field, Text, Default);
  if (!Default || Text.empty()) return;
  PaintFixedColumnBackground(R, -1, clNone);
  // From here on the cell is larger than the one the handler got: a footer from 300 to 319 gives
  // the handler 302 to 317 and the frame 301 to 318. One pixel to the left is added as well, so
  // neighbouring frames meet.
  R.Top = Footer.Top + 1;
  R.Bottom = Footer.Bottom - 1;
  R.Left -= 1;
  if (ACol == ColCount() - 1 && FPadColumnStyle != pcsPlain && R.Right + 1 <= ClientWidth()) R.Right += 1;
  Canvas->Brush()->SetColor(FFooterCellColor);
  Canvas->FillRect(TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1));
  PaintFooterCellFrame(R);
  int TextH = Canvas->TextHeight("A");
  TRect TextRect = R;
  TextRect.Top = R.Top + (R.Height() - TextH) / 2;
  TextRect.Left = R.Left + 5;
  // In a column of width 80 starting at L, the text runs from L + 4 to L + 77.
  TextRect.Right = TextRect.Left + ColWidths(ACol) - 7;
  UINT Format = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;
  TAlignment Alignment = Field != nullptr ? Field->Alignment() : taLeftJustify;
  Format |= Alignment == taRightJustify ? DT_RIGHT : Alignment == taCenter ? DT_CENTER : DT_LEFT;
  HDC DC = Canvas->Handle();
  TSelectedObject FontSelected(DC, Canvas->Font()->Handle());
  // DrawTextA takes font, colour and background mode from the device context, so they are set
  // there directly.
  SetTextColor(DC, ColorToRGB(Canvas->Font()->Color()));
  int OldMode = SetBkMode(DC, TRANSPARENT);
  if (FMirrorWidth > 0) {
    // The text of a right-to-left footer sits mirrored in its cell: left and right exchanged.
    TRect Device = DeviceRect(TextRect);
    UINT Mirrored = Format & ~UINT(DT_LEFT | DT_RIGHT | DT_CENTER);
    Mirrored |= Alignment == taRightJustify ? DT_LEFT : Alignment == taCenter ? DT_CENTER : DT_RIGHT;
    // Lives to the end of this branch, so the mirrored layout is back before the next cell is
    // drawn.
    TDeviceLayout Plain(DC);
    DrawTextA(DC, Text.c_str(), int(Text.size()), AsRECT(Device), Mirrored);
  } else {
    DrawTextA(DC, Text.c_str(), int(Text.size()), AsRECT(TextRect), Format);
  }
  SetBkMode(DC, OldMode);
}

// Shadow at the left and top, highlight at the right and bottom, make the cell look sunken. The 3D
// option adds a second ring one pixel inside, black and button-coloured. The order settles the
// corners: the right-hand highlight comes after the top shadow.
void TqvCustomDBGrid::PaintFooterCellFrame(const TRect& R) {
  VLine(FLineColors->ShadowColor(), R.Left, R.Top + 1, R.Bottom - 1);
  HLine(FLineColors->ShadowColor(), R.Left, R.Right - 1, R.Top);
  if (FOptions.Contains(dgFooter3DCells)) {
    VLine(clBlack, R.Left + 1, R.Top + 1, R.Bottom - 2);
    HLine(clBlack, R.Left + 1, R.Right - 2, R.Top + 1);
    HLine(FLineColors->HighlightColor(), R.Left, R.Right, R.Bottom - 1);
    VLine(FLineColors->HighlightColor(), R.Right - 1, R.Top, R.Bottom);
    HLine(clBtnFace, R.Left + 1, R.Right - 1, R.Bottom - 2);
    VLine(clBtnFace, R.Right - 2, R.Top + 1, R.Bottom - 1);
  } else {
    HLine(FLineColors->HighlightColor(), R.Left, R.Right, R.Bottom - 1);
    VLine(FLineColors->HighlightColor(), R.Right - 1, R.Top, R.Bottom);
  }
}

// --- The indicator button ---------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TqvIButton)

void TqvIButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  int OldWidth = Width(), OldHeight = Height();
  auto* Grid = dynamic_cast<TqvCustomDBGrid*>(Parent());
  int Left = ALeft > 0 ? 0 : ALeft;
  // A right-to-left grid has its corner at the right: the button keeps to it, where the mirrored
  // painting puts the cell it covers.
  if (Grid != nullptr && Grid->UseRightToLeftAlignment()) Left = Grid->ClientWidth() - AWidth;
  TSpeedButton::SetBounds(Left, ATop > 0 ? 0 : ATop, AWidth, AHeight);
  // While the grid is loading its layout is left alone; Loaded hands over the width afterwards.
  if (Grid != nullptr && (Width() != OldWidth || Height() != OldHeight) && !Grid->ComponentState().Contains(csLoading)) {
    Grid->FIndicatorWidth = Width() - 1;
    Grid->RebuildLayout();
  }
}

// Registers the button with its parent grid once streaming is done. Under any other parent the
// cast gives null and the button remains an ordinary speed button.
void TqvIButton::Loaded() {
  TSpeedButton::Loaded();
  if (auto* Grid = dynamic_cast<TqvCustomDBGrid*>(Parent())) {
    Grid->FIndicatorButton = this;
    Grid->FIndicatorWidth = Width() - 1;
  }
}
