// This file implements the geometry of TCustomGrid: its dimensions and extents, the draw info
// (CalcDrawInfo), cell rectangles and hit testing, the current cell and the selection, and
// scrolling (TopRow/LeftCol, the window's scroll bars).
#include <algorithm>

#include "Format.h"
#include "Forms.h"
#include "Grids.h"
#include "InvalidateShown.h"
#include "ScopeGuard.h"
#include "ScrollBarState.h"

namespace {
// Being noreturn, it can stand as a bare guard: control never reaches the line after a failed
// check.
[[noreturn]] void IndexOutOfRange() { throw EInvalidGridOperation("Indice de grille hors limites"); }

// Where a cell at FromIndex goes when a column (row) moves from FromIndex to ToIndex.
void MoveAdjust(int& CellPos, int FromIndex, int ToIndex) {
  // With FromIndex 1 and ToIndex 4, cell 1 becomes 4, cells 2, 3 and 4 become 1, 2 and 3, and the
  // others keep their place. With 4 and 1 it is the reverse: 4 becomes 1, and 1, 2 and 3 go up by
  // one.
  if (CellPos == FromIndex) {
    CellPos = ToIndex;
  } else if (FromIndex < ToIndex) {
    if (CellPos > FromIndex && CellPos <= ToIndex) --CellPos;
  } else if (CellPos >= ToIndex && CellPos < FromIndex) {
    ++CellPos;
  }
}

template <class T>
void MoveExtent(std::vector<T>& Extents, int FromIndex, int ToIndex) {
  // The value is copied out first, since erase destroys it. ToIndex is the place in the finished
  // vector, so it needs no correction after the erase: {10, 20, 30, 40} moved from 0 to 2 becomes
  // {20, 30, 40}, then {20, 30, 10, 40}.
  T value = Extents[std::size_t(FromIndex)];
  Extents.erase(Extents.begin() + FromIndex);
  Extents.insert(Extents.begin() + ToIndex, value);
}
}  // namespace

TGridRect GridRect(TGridCoord Coord1, TGridCoord Coord2) {
  // The corners may come in any order; the result has Left <= Right and Top <= Bottom, both ends
  // included. (5, 2) and (3, 7) give columns 3 to 5 and rows 2 to 7.
  return TGridRect{std::min(Coord1.X, Coord2.X), std::min(Coord1.Y, Coord2.Y), std::max(Coord1.X, Coord2.X),
                   std::max(Coord1.Y, Coord2.Y)};
}

VELBOR_IMPLEMENT_CLASS(TCustomGrid)
TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner) {
  ControlStyle = {csCaptureMouse, csOpaque, csDoubleClicks, csClickEvents};
  FOptions = {goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  // The extents are kept per cell, and CalcAxis takes the number of cells from the vector's size.
  // FTabStops has to stay the same length as FColWidths, as one column index serves both.
  FColWidths.assign(5, FDefaultColWidth);
  FRowHeights.assign(5, FDefaultRowHeight);
  FTabStops.assign(5, true);
  SetBounds(0, 0, 320, 120);
  SetColor(clWindow);
  SetParentColor(false);
  SetTabStop(true);
}

TCustomGrid::~TCustomGrid() {
  // The editor is a child control, freed by the window control's destructor once this part of
  // the grid is gone: it must not call back into it meanwhile.
  if (FInplaceEdit) FInplaceEdit->SetGrid(nullptr);
  FInplaceEdit = nullptr;
}

// --- Dimensions -------------------------------------------------------------------------------

void TCustomGrid::SetColCount(int Value) {
  if (Value == ColCount()) return;
  Value = std::max(Value, 1);
  // At least one scrolling column must remain: with 2 fixed columns, a count of 2 leaves 1 fixed.
  // This comes before ChangeSize, whose std::clamp needs the fixed count to be at most the last
  // index.
  if (Value <= FFixedCols) FFixedCols = Value - 1;
  ChangeSize(Value, RowCount());
}

void TCustomGrid::SetRowCount(int Value) {
  if (Value == RowCount()) return;
  Value = std::max(Value, 1);
  // Same rule as for the columns: one scrolling row remains, and the bounds used in ChangeSize
  // stay in order.
  if (Value <= FFixedRows) FFixedRows = Value - 1;
  ChangeSize(ColCount(), Value);
}

void TCustomGrid::SetFixedCols(int Value) {
  if (FFixedCols == Value) return;
  if (Value < 0) IndexOutOfRange();
  // Both checks come before any field is changed, so a refused value leaves the grid as it was.
  if (Value >= ColCount()) throw EInvalidGridOperation("Le nombre de colonnes fixes doit être inférieur au nombre de colonnes"_a);
  // Compared before FFixedCols is overwritten. With LeftCol 5 and 2 fixed columns, lowering to 1
  // brings LeftCol back to 1, while raising to 3 leaves it at 5.
  bool Lowered = Value < FFixedCols;
  FFixedCols = Value;
  // The current cell and the first scrolling column stay out of the fixed part. Columns that stop
  // being fixed come first among the scrolling ones: the view goes back to show them.
  int Left = Lowered ? Value : std::max(FTopLeft.X, Value);
  FCurrent.X = std::max(FCurrent.X, Value);
  FAnchor.X = std::max(FAnchor.X, Value);
  bool Moved = Left != FTopLeft.X;
  FTopLeft.X = Left;
  UpdateScrollRange();
  // Scroll positions count from the first scrolling column, so they change with the fixed count
  // even when LeftCol does not.
  UpdateScrollPos();
  InvalidateGrid();
  // FTopLeft was set here without MoveTopLeft, so the notice that it changed has to be given here
  // too.
  if (Moved) TopLeftChanged();
  UpdateEdit();
}

void TCustomGrid::SetFixedRows(int Value) {
  if (FFixedRows == Value) return;
  if (Value < 0) IndexOutOfRange();
  if (Value >= RowCount()) throw EInvalidGridOperation("Le nombre de lignes fixes doit être inférieur au nombre de lignes"_a);
  FFixedRows = Value;
  // The first scrolling row, the current row and the anchor are pushed out of a growing fixed
  // part: with TopRow 1, a Value of 3 makes it 3.
  FTopLeft.Y = std::max(FTopLeft.Y, Value);
  FCurrent.Y = std::max(FCurrent.Y, Value);
  FAnchor.Y = std::max(FAnchor.Y, Value);
  UpdateScrollRange();
  InvalidateGrid();
  UpdateEdit();
}

void TCustomGrid::ChangeSize(int NewColCount, int NewRowCount) {
  // The old counts are read before the vectors are resized, because SizeChanged receives them.
  int oldCols = ColCount();
  int oldRows = RowCount();
  // Cells that remain keep their own extents; added ones take the defaults, and shrinking drops
  // those at the end.
  FColWidths.resize(std::size_t(NewColCount), FDefaultColWidth);
  FTabStops.resize(std::size_t(NewColCount), true);
  FRowHeights.resize(std::size_t(NewRowCount), FDefaultRowHeight);
  auto clamp = [&](TGridCoord& C) {
    // Going from 10 columns to 4 with 1 fixed brings a current column of 7 back to 3. The lower
    // bound must not exceed the upper one, which SetColCount and SetRowCount see to beforehand.
    C.X = std::clamp(C.X, FFixedCols, NewColCount - 1);
    C.Y = std::clamp(C.Y, FFixedRows, NewRowCount - 1);
  };
  clamp(FCurrent);
  clamp(FAnchor);
  clamp(FTopLeft);
  // -1 means no cell. Both indices are reset together, even when only one of them has gone out of
  // range.
  if (FInplaceCol >= NewColCount || FInplaceRow >= NewRowCount) {
    FInplaceCol = -1;
    FInplaceRow = -1;
  }
  // Called once the sizes and coordinates are already the new ones, but before the scroll bars and
  // the editor follow.
  SizeChanged(oldCols, oldRows);
  UpdateScrollRange();
  InvalidateGrid();
  UpdateEdit();
}

int TCustomGrid::ColWidths(int Index) const {
  // Checked while still signed: cast to size_t, a negative index would turn into a huge one.
  if (Index < 0 || Index >= ColCount()) IndexOutOfRange();
  return FColWidths[std::size_t(Index)];
}

void TCustomGrid::SetColWidths(int Index, int Value) {
  if (Index < 0 || Index >= ColCount()) IndexOutOfRange();
  // A negative width is taken as 0, which keeps the running sums in CalcAxis from going backwards.
  Value = std::max(Value, 0);
  if (FColWidths[std::size_t(Index)] == Value) return;
  FColWidths[std::size_t(Index)] = Value;
  InvalidateGrid();
  ColWidthsChanged();
}

int TCustomGrid::RowHeights(int Index) const {
  if (Index < 0 || Index >= RowCount()) IndexOutOfRange();
  return FRowHeights[std::size_t(Index)];
}

void TCustomGrid::SetRowHeights(int Index, int Value) {
  if (Index < 0 || Index >= RowCount()) IndexOutOfRange();
  Value = std::max(Value, 0);
  if (FRowHeights[std::size_t(Index)] == Value) return;
  FRowHeights[std::size_t(Index)] = Value;
  InvalidateGrid();
  RowHeightsChanged();
}

bool TCustomGrid::TabStops(int Index) const {
  if (Index < 0 || Index >= ColCount()) IndexOutOfRange();
  return FTabStops[std::size_t(Index)];
}

void TCustomGrid::SetTabStops(int Index, bool Value) {
  if (Index < 0 || Index >= ColCount()) IndexOutOfRange();
  FTabStops[std::size_t(Index)] = Value;
}

void TCustomGrid::SetDefaultColWidth(int Value) {
  FDefaultColWidth = Value;
  // Widths set one by one are overwritten as well. Columns added later take the new default in
  // ChangeSize.
  std::fill(FColWidths.begin(), FColWidths.end(), Value);
  InvalidateGrid();
  ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int Value) {
  FDefaultRowHeight = Value;
  std::fill(FRowHeights.begin(), FRowHeights.end(), Value);
  InvalidateGrid();
  RowHeightsChanged();
}

void TCustomGrid::SetGridLineWidth(int Value) {
  if (FGridLineWidth == Value) return;
  FGridLineWidth = std::max(Value, 0);
  // Line widths are part of each cell's step along the axis, so they change how many cells fit.
  UpdateScrollRange();
  InvalidateGrid();
  UpdateEdit();
}

void TCustomGrid::SetOptions(TGridOptions Value) {
  // A selected row has no single cell to edit in.
  if (Value.Contains(goRowSelect)) Value.Exclude(goAlwaysShowEditor);
  // Compared after the exclusion above, so asking again for the same conflicting pair of options
  // counts as no change.
  if (FOptions == Value) return;
  // Read before FOptions is replaced. These two options matter to the scroll range because
  // CalcDrawInfoXY counts a hidden line as 0 wide.
  bool linesChanged = FOptions.Contains(goVertLine) != Value.Contains(goVertLine) ||
                      FOptions.Contains(goHorzLine) != Value.Contains(goHorzLine);
  FOptions = Value;
  if (!FEditorMode) {
    if (Value.Contains(goAlwaysShowEditor)) ShowEditor();
    else HideEditor();
  }
  // Moving to the cell that is already current brings the anchor back to it, so a range over
  // several rows shrinks to one. Show is false: the view does not scroll.
  if (Value.Contains(goRowSelect)) MoveColRow(Col(), Row(), true, false);
  if (linesChanged) UpdateScrollRange();
  InvalidateGrid();
}

void TCustomGrid::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  // The scroll bar styles are applied in CreateParams, so the window has to be created again to
  // take them.
  RecreateWnd();
}

void TCustomGrid::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TCustomGrid::SetFixedColor(TColor Value) {
  if (FFixedColor == Value) return;
  FFixedColor = Value;
  InvalidateGrid();
}

void TCustomGrid::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
  // The vertical scroll bar stands on the side the rows end at.
  if (UseRightToLeftAlignment()) Params.ExStyle |= WS_EX_LEFTSCROLLBAR;
  // With these class styles Windows would redraw the whole client area at each change of size.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TCustomGrid::CreateWnd() {
  TCustomControl::CreateWnd();
  // UpdateScrollRange does nothing without a window handle, so whatever was set before this point
  // reaches the scroll bars here.
  UpdateScrollRange();
}

void TCustomGrid::Loaded() {
  TCustomControl::Loaded();
  UpdateScrollRange();
}

int TCustomGrid::GridWidth() const {
  TGridDrawInfo d;
  CalcDrawInfo(d);
  // This is the width taken by the fixed columns and those shown from LeftCol on, at most the
  // client width; it is not the sum of all the columns.
  return d.Horz.GridBoundary;
}

int TCustomGrid::GridHeight() const {
  TGridDrawInfo d;
  CalcDrawInfo(d);
  return d.Vert.GridBoundary;
}

// --- Draw info and hit testing ----------------------------------------------------------------

void TCustomGrid::CalcAxis(TGridAxisDrawInfo& Axis, const std::vector<int>& Extents, int FixedCount, int First,
                           int Extent, int LineWidth) const {
  Axis.EffectiveLineWidth = LineWidth;
  // Only a pointer is kept: the draw info must not outlive the vector, and its boundaries are out
  // of date once an extent, the scroll position or the client size changes.
  Axis.Extents = &Extents;
  Axis.FixedCellCount = FixedCount;
  Axis.FirstGridCell = First;
  Axis.GridCellCount = int(Extents.size());
  Axis.GridExtent = Extent;
  Axis.FixedBoundary = 0;
  for (int i = 0; i < FixedCount; ++i) Axis.FixedBoundary += Extents[std::size_t(i)] + LineWidth;
  Axis.GridBoundary = Axis.FixedBoundary;
  Axis.FullVisBoundary = Axis.FixedBoundary;
  // Starts at First, so the first scrolling cell counts as visible even when it is larger than the
  // room left.
  Axis.LastFullVisibleCell = First;
  for (int i = First; i < Axis.GridCellCount; ++i) {
    // With cells of 64, lines of 1, one fixed cell, First 1 and Extent 200, the boundary starts at
    // 65 and goes to 130, 195, then 260. That is over 201, so it is cut to 200; cell 2 is the last
    // fully visible one and FullVisBoundary stays 195.
    Axis.GridBoundary += Extents[std::size_t(i)] + LineWidth;
    // A cell whose trailing line does not fit still counts as fully visible.
    if (Axis.GridBoundary > Extent + LineWidth) {
      Axis.GridBoundary = Extent;
      break;
    }
    Axis.LastFullVisibleCell = i;
    Axis.FullVisBoundary = Axis.GridBoundary;
  }
  // A last cell accepted without its trailing line leaves the boundary one line too far: with
  // Extent 194 in the example above, 195 comes back to 194.
  Axis.GridBoundary = std::min(Axis.GridBoundary, Extent);
}

void TCustomGrid::CalcDrawInfoXY(TGridDrawInfo& DrawInfo, int UseWidth, int UseHeight) const {
  CalcAxis(DrawInfo.Horz, FColWidths, FFixedCols, FTopLeft.X, UseWidth, FOptions.Contains(goVertLine) ? FGridLineWidth : 0);
  CalcAxis(DrawInfo.Vert, FRowHeights, FFixedRows, FTopLeft.Y, UseHeight, FOptions.Contains(goHorzLine) ? FGridLineWidth : 0);
}

void TCustomGrid::CalcDrawInfo(TGridDrawInfo& DrawInfo) const {
  TRect client = ClientRect();
  CalcDrawInfoXY(DrawInfo, client.Width(), client.Height());
}

void TCustomGrid::CalcFixedInfo(TGridDrawInfo& DrawInfo) const {
  CalcDrawInfo(DrawInfo);
  for (TGridAxisDrawInfo* axis : {&DrawInfo.Horz, &DrawInfo.Vert}) {
    // Narrows the info to the fixed cells alone. With none of them, LastFullVisibleCell is -1 and
    // a loop up to it does not run.
    axis->GridBoundary = std::min(axis->FixedBoundary, axis->GridExtent);
    axis->FullVisBoundary = axis->GridBoundary;
    axis->LastFullVisibleCell = axis->FixedCellCount - 1;
  }
}

int TCustomGrid::LinePos(const TGridAxisDrawInfo& Axis, int Index) const {
  // Gives the pixel where a cell starts, or -1 when it is scrolled away or starts past the extent.
  // With one fixed cell, cells of 64, lines of 1 and FirstGridCell 4, cell 0 is at 0, cell 2 gives
  // -1 and cell 5 is at 65 + 65 = 130.
  int pos = 0;
  if (Index < Axis.FixedCellCount) {
    for (int i = 0; i < Index; ++i) pos += Axis.GetExtent(i) + Axis.EffectiveLineWidth;
  } else {
    if (Index < Axis.FirstGridCell) return -1;
    pos = Axis.FixedBoundary;
    for (int i = Axis.FirstGridCell; i < Index; ++i) pos += Axis.GetExtent(i) + Axis.EffectiveLineWidth;
  }
  return pos < Axis.GridExtent ? pos : -1;
}

int TCustomGrid::CellAt(const TGridAxisDrawInfo& Axis, int Pos) const {
  if (Pos < 0 || Pos >= Axis.GridBoundary) return -1;
  int line = 0;
  int i = 0;
  // Past the fixed part the walk starts at the first scrolling cell, jumping over those scrolled
  // away. With the sizes used for LinePos, position 64 is the line of cell 0 and position 100
  // falls in cell 4.
  if (Pos >= Axis.FixedBoundary) {
    line = Axis.FixedBoundary;
    i = Axis.FirstGridCell;
  }
  for (; i < Axis.GridCellCount; ++i) {
    // The line after a cell belongs to that cell.
    line += Axis.GetExtent(i) + Axis.EffectiveLineWidth;
    if (Pos < line) return i;
  }
  return -1;
}

TRect TCustomGrid::BoxRect(int ALeft, int ATop, int ARight, int ABottom) const {
  TGridDrawInfo d;
  CalcDrawInfo(d);
  auto span = [this](const TGridAxisDrawInfo& Axis, int From, int To, int& Lo, int& Hi) {
    // Callers may give the two ends in either order.
    if (From > To) std::swap(From, To);
    Lo = -1;
    Hi = -1;
    for (int i = std::max(From, 0); i <= To && i < Axis.GridCellCount; ++i) {
      int pos = LinePos(Axis, i);
      // A box reaching from the fixed part into the scrolling one can have hidden cells in its
      // middle. They are skipped, and the span joins what shows on both sides.
      if (pos < 0) continue;
      if (Lo < 0) Lo = pos;
      // The end leaves out the cell's trailing line and is cut at the edge of the client area.
      Hi = std::min(pos + Axis.GetExtent(i), Axis.GridExtent);
    }
    return Lo >= 0;
  };
  int left, right, top, bottom;
  // When the first span fails the second is not computed, so top and bottom are read only once
  // both have been set.
  if (!span(d.Horz, ALeft, ARight, left, right) || !span(d.Vert, ATop, ABottom, top, bottom)) return TRect();
  return TRect(left, top, right, bottom);
}

TRect TCustomGrid::CellRect(int ACol, int ARow) const { return BoxRect(ACol, ARow, ACol, ARow); }

TGridCoord TCustomGrid::MouseCoord(int X, int Y) const {
  TGridDrawInfo d;
  CalcDrawInfo(d);
  // Columns are laid out from the left in the draw info, so X is converted on the way in, as
  // InvalidateRect converts its rectangle on the way out.
  TGridCoord c{CellAt(d.Horz, MirroredX(X)), CellAt(d.Vert, Y)};
  // A point outside on one axis is outside on both: callers never get a valid column with a row of
  // -1.
  if (c.X < 0 || c.Y < 0) c = TGridCoord{-1, -1};
  return c;
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
  TGridCoord c = MouseCoord(X, Y);
  ACol = c.X;
  ARow = c.Y;
}

int TCustomGrid::VisibleColCount() const {
  TGridDrawInfo d;
  CalcDrawInfo(d);
  // A last column that is cut off is not counted, but the result is at least 1, as CalcAxis starts
  // from the first scrolling cell. LeftCol 4 with 7 as the last full column gives 4.
  return d.Horz.LastFullVisibleCell - LeftCol() + 1;
}

int TCustomGrid::VisibleRowCount() const {
  TGridDrawInfo d;
  CalcDrawInfo(d);
  return d.Vert.LastFullVisibleCell - TopRow() + 1;
}

// --- Current cell and selection ---------------------------------------------------------------

TGridRect TCustomGrid::Selection() const {
  // The anchor is the corner that stays while the current cell moves, and it may lie on either
  // side of it. Row selection widens only the result; both fields keep their columns.
  TGridRect r = GridRect(FCurrent, FAnchor);
  if (FOptions.Contains(goRowSelect)) {
    r.Left = FFixedCols;
    r.Right = ColCount() - 1;
  }
  return r;
}

void TCustomGrid::SetSelection(const TGridRect& Value) {
  auto inside = [this](int C, int R) { return C >= FFixedCols && C < ColCount() && R >= FFixedRows && R < RowCount(); };
  // Both corners must lie in the scrolling part, and this is checked before anything changes.
  // Unlike MoveColRow, this path neither asks SelectCell nor scrolls.
  if (!inside(Value.Left, Value.Top) || !inside(Value.Right, Value.Bottom)) IndexOutOfRange();
  TGridRect old = Selection();
  FAnchor = Value.TopLeft();
  FCurrent = Value.BottomRight();
  SelectionMoved(old);
}

void TCustomGrid::SetCol(int Value) {
  if (Col() != Value) FocusCell(Value, Row(), true);
}

void TCustomGrid::SetRow(int Value) {
  if (Row() != Value) FocusCell(Col(), Value, true);
}

void TCustomGrid::FocusCell(int ACol, int ARow, bool MoveAnchor) {
  // The move comes first, so that the editor and the click handler find the new current cell.
  MoveColRow(ACol, ARow, MoveAnchor, true);
  UpdateEdit();
  Click();
}

void TCustomGrid::MoveColRow(int ACol, int ARow, bool MoveAnchor, bool Show) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) IndexOutOfRange();
  // SelectCell can refuse the cell. It is asked before any field changes, so a refusal leaves the
  // selection and the view untouched.
  if (!SelectCell(ACol, ARow)) return;
  TGridRect old = Selection();
  FCurrent = TGridCoord{ACol, ARow};
  if (!FOptions.Contains(goAlwaysShowEditor)) HideEditor();
  // Without range selection the anchor always follows, which keeps the selection to a single cell
  // or row.
  if (MoveAnchor || !FOptions.Contains(goRangeSelect)) FAnchor = FCurrent;
  // Scrolling precedes SelectionMoved, which turns cells into pixels using the scroll position in
  // force at that moment.
  if (Show) ClampInView(FCurrent);
  SelectionMoved(old);
}

void TCustomGrid::SelectionMoved(const TGridRect& OldSel) {
  if (!HandleAllocated()) return;
  // The old and new areas are both redrawn: the first loses its highlight, the second gains it.
  InvalidateRect(OldSel);
  InvalidateRect(Selection());
}

bool TCustomGrid::SelectCell(int, int) { return true; }

// --- Scrolling --------------------------------------------------------------------------------

namespace {
// The first cell from which Last is still fully visible in the scrolling part of the axis.
int FirstToShow(const TGridAxisDrawInfo& Axis, int Last) {
  // One line's width is added so that the last cell may lack its trailing line, the same rule as
  // in CalcAxis; the two must agree. With an extent of 200, a fixed boundary of 65 and lines of 1,
  // room is 136: two cells of 65 fit, so Last 9 gives 8.
  int room = Axis.GridExtent - Axis.FixedBoundary + Axis.EffectiveLineWidth;
  // A cell too large for the room is still returned as its own first cell.
  int first = Last;
  int used = 0;
  for (int i = Last; i >= Axis.FixedCellCount; --i) {
    used += Axis.GetExtent(i) + Axis.EffectiveLineWidth;
    if (used > room) break;
    first = i;
  }
  return std::max(first, Axis.FixedCellCount);
}
}  // namespace

TGridCoord TCustomGrid::MaxTopLeft() const {
  TGridDrawInfo d;
  CalcDrawInfo(d);
  // The result depends on the sizes only, not on the present scroll position, so it can serve as
  // the limit for any scrolling.
  return TGridCoord{FirstToShow(d.Horz, ColCount() - 1), FirstToShow(d.Vert, RowCount() - 1)};
}

void TCustomGrid::SetLeftCol(int Value) {
  // The limit here is the last column, not MaxTopLeft: code may scroll further than the scroll
  // bar, which ScrollAxis holds to MaxTopLeft.
  Value = std::clamp(Value, FFixedCols, ColCount() - 1);
  if (FTopLeft.X != Value) MoveTopLeft(Value, TopRow());
}

void TCustomGrid::SetTopRow(int Value) {
  Value = std::clamp(Value, FFixedRows, RowCount() - 1);
  if (FTopLeft.Y != Value) MoveTopLeft(LeftCol(), Value);
}

void TCustomGrid::MoveTopLeft(int ALeft, int ATop) {
  // ClampInView calls this even when nothing has to move; returning here spares a redraw and a
  // notice.
  if (ALeft == FTopLeft.X && ATop == FTopLeft.Y) return;
  FTopLeft = TGridCoord{ALeft, ATop};
  UpdateScrollPos();
  InvalidateGrid();
  TopLeftChanged();
}

void TCustomGrid::ClampInView(const TGridCoord& Coord) {
  if (!HandleAllocated()) return;
  TGridDrawInfo d;
  CalcDrawInfo(d);
  // Both axes are settled on a copy, so a diagonal move scrolls and redraws once.
  TGridCoord topLeft = FTopLeft;
  // Fixed cells do not scroll, so a coordinate among them asks for no movement on that axis.
  if (Coord.X >= FFixedCols) {
    // A cell before the view becomes the first one shown; a cell after it scrolls only as far as
    // needed to show it whole at the end.
    if (Coord.X < topLeft.X) topLeft.X = Coord.X;
    else if (Coord.X > d.Horz.LastFullVisibleCell) topLeft.X = FirstToShow(d.Horz, Coord.X);
  }
  if (Coord.Y >= FFixedRows) {
    if (Coord.Y < topLeft.Y) topLeft.Y = Coord.Y;
    else if (Coord.Y > d.Vert.LastFullVisibleCell) topLeft.Y = FirstToShow(d.Vert, Coord.Y);
  }
  MoveTopLeft(topLeft.X, topLeft.Y);
}

void TCustomGrid::TopLeftChanged() {
  // The editor is placed by pixels, so it has to be put back over its cell after the scroll.
  if (FEditorMode && FInplaceEdit) FInplaceEdit->UpdateLoc(CellRect(Col(), Row()));
}

void TCustomGrid::UpdateScrollRange() {
  if (!HandleAllocated() || FUpdatingScrollBars) return;
  // Showing or hiding a bar resizes the client area, which comes back here through WM_SIZE.
  FUpdatingScrollBars = true;
  // The flag is cleared on every way out, exceptions included; left set, it would stop all later
  // updates.
  TScopeGuard restore([&] { FUpdatingScrollBars = false; });
  // The first pass may show or hide a bar and so change the client area. The nested call is turned
  // away by the flag, and the second pass measures again with the new size.
  for (int pass = 0; pass < 2; ++pass) {
    TGridCoord maxTopLeft = MaxTopLeft();
    auto set = [this](int Bar, int Count, int Fixed, int Max, int Pos) {
      SCROLLINFO si{};
      si.cbSize = sizeof(si);
      si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
      si.nMin = 0;
      // Positions count scrolling cells from 0. With 20 rows, 1 fixed and a last top row of 15,
      // nMax is 18 and nPage is 5, so the largest position Windows allows is 18 - 5 + 1 = 14,
      // which is row 15.
      si.nMax = std::max(Count - Fixed - 1, 0);
      // The page is what shows at the end, so that the largest position is the last first cell.
      si.nPage = UINT(std::max(Count - Max, 1));
      si.nPos = std::max(Pos - Fixed, 0);
      // A data grid sets its rows twice at each change of its data: a bar that shows them
      // already is not drawn again.
      if (ScrollBarShows(FHandle, Bar, si)) return;
      SetScrollInfo(FHandle, Bar, &si, TRUE);
    };
    if (FScrollBars == ssVertical || FScrollBars == ssBoth) set(SB_VERT, RowCount(), FFixedRows, maxTopLeft.Y, TopRow());
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) set(SB_HORZ, ColCount(), FFixedCols, maxTopLeft.X, LeftCol());
  }
}

void TCustomGrid::UpdateScrollPos() {
  if (!HandleAllocated()) return;
  // As above: a position already shown is not drawn again.
  auto set = [this](int Bar, int Pos) {
    if (GetScrollPos(FHandle, Bar) != Pos) SetScrollPos(FHandle, Bar, Pos, TRUE);
  };
  // The fixed count is taken off as in UpdateScrollRange, and ScrollAxis adds it back.
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) set(SB_VERT, TopRow() - FFixedRows);
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) set(SB_HORZ, LeftCol() - FFixedCols);
}

void TCustomGrid::ScrollAxis(bool Horz, int Code, int ThumbPos) {
  TGridDrawInfo d;
  CalcDrawInfo(d);
  TGridCoord maxTopLeft = MaxTopLeft();
  int fixed = Horz ? FFixedCols : FFixedRows;
  int current = Horz ? LeftCol() : TopRow();
  int maximum = Horz ? maxTopLeft.X : maxTopLeft.Y;
  const TGridAxisDrawInfo& axis = Horz ? d.Horz : d.Vert;
  // At least one cell, so that paging always advances. With TopRow 4 and row 8 the last full one,
  // the page is 5 and the next top row is 9.
  int page = std::max(axis.LastFullVisibleCell - current + 1, 1);
  int target = current;
  switch (Code) {
    case SB_LINEUP: target = current - 1; break;
    case SB_LINEDOWN: target = current + 1; break;
    case SB_PAGEUP: target = current - page; break;
    case SB_PAGEDOWN: target = current + page; break;
    case SB_THUMBPOSITION: target = fixed + ThumbPos; break;
    case SB_THUMBTRACK:
      // Without this option the view waits for SB_THUMBPOSITION, sent when the thumb is released.
      if (!FOptions.Contains(goThumbTracking)) return;
      target = fixed + ThumbPos;
      break;
    case SB_TOP: target = fixed; break;
    case SB_BOTTOM: target = maximum; break;
    // Other codes, such as SB_ENDSCROLL, move nothing.
    default: return;
  }
  // The inner max keeps the bounds in order, as std::clamp requires.
  target = std::clamp(target, fixed, std::max(maximum, fixed));
  if (Horz) MoveTopLeft(target, TopRow());
  else MoveTopLeft(LeftCol(), target);
}

void TCustomGrid::WMHScroll(TMessage& Message) {
  // A non-zero LParam is the handle of a scroll bar control; only messages from the window's own
  // bar scroll the grid.
  if (Message.LParam) {
    TCustomControl::Dispatch(Message);
    return;
  }
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  // The message carries only 16 bits of the thumb position; asking the bar gives all 32, which
  // long grids need.
  si.fMask = SIF_TRACKPOS;
  GetScrollInfo(FHandle, SB_HORZ, &si);
  ScrollAxis(true, LOWORD(Message.WParam), si.nTrackPos);
}

void TCustomGrid::WMVScroll(TMessage& Message) {
  if (Message.LParam) {
    TCustomControl::Dispatch(Message);
    return;
  }
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  // The full 32-bit position is asked for here too, as rows can easily number more than 65535.
  si.fMask = SIF_TRACKPOS;
  GetScrollInfo(FHandle, SB_VERT, &si);
  ScrollAxis(false, LOWORD(Message.WParam), si.nTrackPos);
}

void TCustomGrid::WMSize(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  // When this WM_SIZE comes from a bar that UpdateScrollRange is showing or hiding, the call
  // returns at once and the outer one finishes the work.
  UpdateScrollRange();
  if (FEditorMode && FInplaceEdit) FInplaceEdit->UpdateLoc(CellRect(Col(), Row()));
}

// --- Moving columns and rows ------------------------------------------------------------------

void TCustomGrid::MoveColumn(int FromIndex, int ToIndex) {
  if (FromIndex < 0 || ToIndex < 0 || FromIndex >= ColCount() || ToIndex >= ColCount()) IndexOutOfRange();
  if (FromIndex == ToIndex) return;
  // Widths and tab stops move together so that each column keeps its own. The current cell and the
  // anchor then follow their columns, while FTopLeft stays at the same index.
  MoveExtent(FColWidths, FromIndex, ToIndex);
  MoveExtent(FTabStops, FromIndex, ToIndex);
  MoveAdjust(FCurrent.X, FromIndex, ToIndex);
  MoveAdjust(FAnchor.X, FromIndex, ToIndex);
  if (FInplaceCol >= 0) MoveAdjust(FInplaceCol, FromIndex, ToIndex);
  InvalidateGrid();
  // Told once the widths and coordinates are in the new order, so an override sees the finished
  // state.
  ColumnMoved(FromIndex, ToIndex);
  ColWidthsChanged();
  UpdateEdit();
}

void TCustomGrid::MoveRow(int FromIndex, int ToIndex) {
  if (FromIndex < 0 || ToIndex < 0 || FromIndex >= RowCount() || ToIndex >= RowCount()) IndexOutOfRange();
  if (FromIndex == ToIndex) return;
  MoveExtent(FRowHeights, FromIndex, ToIndex);
  MoveAdjust(FCurrent.Y, FromIndex, ToIndex);
  MoveAdjust(FAnchor.Y, FromIndex, ToIndex);
  // -1 stands for no cell, so there is nothing to follow.
  if (FInplaceRow >= 0) MoveAdjust(FInplaceRow, FromIndex, ToIndex);
  InvalidateGrid();
  RowMoved(FromIndex, ToIndex);
  RowHeightsChanged();
  UpdateEdit();
}

void TCustomGrid::ColumnMoved(int, int) {}

void TCustomGrid::RowMoved(int, int) {}

// The arguments are the old counts; the new ones are already in place when ChangeSize calls it.
void TCustomGrid::SizeChanged(int, int) {}

void TCustomGrid::ColWidthsChanged() {
  // Widths decide how many columns fit, hence the page and the last scroll position, and also
  // where the editor stands.
  UpdateScrollRange();
  UpdateEdit();
}

void TCustomGrid::RowHeightsChanged() {
  UpdateScrollRange();
  UpdateEdit();
}

// --- Invalidation -----------------------------------------------------------------------------

void TCustomGrid::InvalidateRect(const TGridRect& ARect) {
  if (!HandleAllocated()) return;
  TRect r = BoxRect(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
  // Cells scrolled out of view have no pixels to redraw.
  if (r.IsEmpty()) return;
  // One more line's width: the focus frame and lines sit at the cell's edge.
  r.Right += FGridLineWidth;
  r.Bottom += FGridLineWidth;
  RECT rc = MirroredRect(r);
  InvalidateShownWindow(FHandle, &rc, false);
}

void TCustomGrid::InvalidateCell(int ACol, int ARow) { InvalidateRect(TGridRect{ACol, ARow, ACol, ARow}); }

// Starts at row 0, so the column's fixed cells are redrawn with the rest.
void TCustomGrid::InvalidateCol(int ACol) { InvalidateRect(TGridRect{ACol, 0, ACol, RowCount() - 1}); }

void TCustomGrid::InvalidateRow(int ARow) { InvalidateRect(TGridRect{0, ARow, ColCount() - 1, ARow}); }

void TCustomGrid::InvalidateGrid() { Invalidate(); }

bool TCustomGrid::IsActiveControl() const {
  // Inside a form, its active control decides, whether or not the window has the keyboard focus.
  if (TCustomForm* form = GetParentForm(this)) return form->ActiveControl() == this;
  if (!HandleAllocated()) return false;
  // Without a form, the search climbs from the focused window, so focus in a child such as the
  // editor counts as the grid's own.
  for (HWND h = GetFocus(); h && IsWindow(h); h = GetParent(h)) {
    if (h == FHandle) return true;
  }
  return false;
}
