// This file implements the geometry of the grid engine: the layout rebuild, column widths from
// fields or "Selected" lines, proportional columns, writing changed widths back, moving columns,
// row heights, the number of rows against the data link's buffer, the grid's own vertical scroll
// bar, scrolling by records, and snapping the height to whole rows.
#include "Qvdbigrd.h"

#include <algorithm>
#include <cstdlib>

#include "Field.h"
#include "Forms.h"
#include "InvalidateShown.h"
#include "RowBeingTyped.h"
#include "ScopeGuard.h"
#include "ScreenInfoDC.h"
#include "Strings.h"
#include "qvFieldSettings.h"

namespace {

// The extent of Text in Font, measured on the screen's information context (a screen context made
// at each asking costs some ten requests to the wine server; the grid measures as its window is made).
TSize TextExtentOf(TFont* Font, const String& Text) {
  // The font counts only while Selected lives, so the measuring must happen inside this scope.
  HDC Screen = ScreenInfoDC();
  TSelectedObject Selected(Screen, Font->Handle());
  SIZE Size{};
  GetTextExtentPoint32A(Screen, Text.c_str(), int(Text.size()), &Size);
  return TSize{Size.cx, Size.cy};
}

// Reads the number at the start of Text and ignores what follows it: "12x" gives 12. Default comes
// back only when no number can be read, as with an empty part.
int ToInt(const String& Text, int Default) {
  char* End = nullptr;
  long Value = std::strtol(Text.c_str(), &End, 10);
  return End == Text.c_str() ? Default : int(Value);
}

}  // namespace

// Never less than 1, because ColWidthsChanged and ApplyProportionalWidths divide by it.
int TqvCustomDBGrid::CharWidth() const { return std::max(TextExtentOf(Font(), "0").cx, 1); }

void TqvCustomDBGrid::UpdateFooterTextHeight() { FFooterTextHeight = TextExtentOf(Font(), "W").cy; }

// A '~' in a title breaks it into lines, and the widest line decides: "Unit~Price" needs the wider
// of "Unit" and "Price", plus 4 pixels of margin.
int TqvCustomDBGrid::TitleWidthOf(const String& Title) {
  int Widest = 0;
  std::size_t Start = 0;
  for (;;) {
    std::size_t Tilde = Title.find('~', Start);
    String Line = Title.substr(Start, Tilde == String::npos ? String::npos : Tilde - Start);
    Widest = std::max(Widest, TextExtentOf(FTitleFont, Line).cx);
    if (Tilde == String::npos) break;
    Start = Tilde + 1;
  }
  return Widest + 4;
}

// Takes the footer off the bottom. A FFooterHeight of 0 means the height follows the text: a text
// height of 13 takes 19 pixels, or 21 with 3D cells. A window too low for the footer gives an
// empty rectangle, not a negative one.
TRect TqvCustomDBGrid::ClientRect() const {
  TRect R = TCustomGrid::ClientRect();
  if (FOptions.Contains(dgShowFooter)) {
    R.Bottom -= FFooterHeight != 0 ? FFooterHeight : FFooterTextHeight + 6;
    if (FOptions.Contains(dgFooter3DCells)) R.Bottom -= 2;
    R.Bottom = std::max(R.Bottom, R.Top);
  }
  return R;
}

// --- The layout -------------------------------------------------------------------------------

void TqvCustomDBGrid::RebuildLayout() {
  // FLayoutReentry is raised by this method and by code that changes the "Selected" lines or the
  // field widths, so a rebuild that such a change sets off ends here.
  if (ComponentState().Contains(csLoading) || !HandleAllocated() || FLayoutReentry > 0 || FDataLink == nullptr) return;
  ++FLayoutReentry;
  TScopeGuard Reentry([&] { --FLayoutReentry; });
  FLastClientWidth = ClientWidth();
  {
    // While FLayoutLock is raised, ColWidthsChanged does not take the widths set here for the
    // user's own and write them back.
    ++FLayoutLock;
    TScopeGuard Lock([&] { --FLayoutLock; });
    FTitleOffset = 0;
    if (FShowHorzScrollBar && UsesProportionalColResize() && ScrollBars() != ssNone) SetShowHorzScrollBar(true);
    if (FOptions.Contains(dgTitles)) FTitleOffset = 1;
    UpdateRowHeights();
    FIndicatorOffset = FOptions.Contains(dgIndicator) ? 1 : 0;
    FDataLink->ClearMapping();
    if (FDataLink->Active()) BuildFieldMap();
    else RebuildColumns();
    // Without TFields the "Selected" lines give the count only when there are no fields, so a
    // closed data set can still show its columns.
    int Count = (FUseTFields || GetFieldCount() > 0) ? GetFieldCount() : FSelected->Count();
    // The fixed columns must stay fewer than all columns. With 3 fixed, 2 data columns and an
    // indicator, 3 >= 3 clears them before the count shrinks; they are set again below.
    if (FixedCols() >= std::max(Count, 1) + FIndicatorOffset) SetFixedCols(0);
    SetColCount(std::max(Count, 1) + FIndicatorOffset);
    if (FixedCols() != FIndicatorOffset) SetFixedCols(FIndicatorOffset);
    if (FOptions.Contains(dgIndicator)) {
      SetColWidths(0, FIndicatorWidth);
      if (Col() == 0) SetCol(1);
    }
    HideCustomControl();
    UpdateRowCount();
    // New column widths can bring or remove the horizontal scroll bar, which changes the room for
    // rows, so the rows are counted again if that number changed.
    int Visible = VisibleRowCount();
    LayoutColumns();
    if (VisibleRowCount() != Visible) UpdateRowCount();
    UpdateFooter();
  }
  SyncCurrentRow();
  ResetURLHover();
  if (CanFitHeight()) FitHeightToRows();
  Invalidate();
  FPaintOptions->FixedRowColor = FTitleColor;
  FPaintOptions->FixedColumnColor = FTitleColor;
}

// Row height comes from the font, the line and a percentage: a text height of 13 with lines gives
// 16 at 100 percent and 24 at 150.
void TqvCustomDBGrid::UpdateRowHeights() {
  int H = TextExtentOf(Font(), "W").cy;
  int Lines = DrawsFixedRowLines() ? 1 : 0;
  int RowHeight = (H + 2 + Lines) * FRowHeightPercent / 100;
  if (DefaultRowHeight() != RowHeight) SetDefaultRowHeight(RowHeight);
  // Without titles row 0 is a data row and must keep the default height.
  if (!FOptions.Contains(dgTitles) || RowCount() == 0) return;
  int Title;
  if (Parent() != nullptr && Parent()->InheritsFrom(TCustomGrid::StaticClass())) {
    // A grid inside another grid sizes its title from its own font, not the title font: 2 title
    // lines, height 13, with lines, give 2 * 17 - 1 = 33.
    Title = FTitleLines * (H + 3 + Lines) - 1;
  } else {
    Title = TextExtentOf(FTitleFont, "W").cy * FTitleLines + 4 + (Lines == 0 ? 1 : 0);
  }
  if (FOptions.Contains(dgIndicator) && FIndicatorButton != nullptr) {
    // The title row must be high enough for the indicator button, less or plus one pixel depending
    // on whether fixed rows draw lines.
    int M = std::max(Title, FIndicatorButton->Height());
    Title = Lines == 1 ? M - 1 : M + 1;
  }
  SetRowHeights(0, Title);
}

// Works out each column's width and tab stop from its field or "Selected" line. Without a data set
// the widths stay as they are.
void TqvCustomDBGrid::LayoutColumns() {
  TDataSource* Source = GetDataSource();
  TDataSet* Set = Source != nullptr ? Source->DataSet() : nullptr;
  if (Set == nullptr) return;
  ++FLayoutLock;
  TScopeGuard Lock([&] { --FLayoutLock; });
  int Count = FUseTFields ? GetFieldCount() : FSelected->Count();
  // There may be more lines or fields than grid columns, and an index past the last column must
  // not be used.
  Count = std::min(Count, ColCount() - FIndicatorOffset);
  bool Proportional = UsesProportionalColResize();
  bool ToBase = false;
  if (Proportional) {
    // Bases already present are replaced by the current widths, so proportions the user has made
    // survive a rebuild. With none, this pass stores the computed widths as bases instead of
    // setting them on the grid.
    if (!FBaseWidths.empty()) {
      FBaseWidths.assign(std::size_t(ColCount()), 0);
      for (int i = FIndicatorOffset; i < ColCount(); ++i) FBaseWidths[std::size_t(i)] = ColWidths(i);
    } else {
      FBaseWidths.assign(std::size_t(ColCount()), 0);
      ToBase = true;
    }
  }
  int Zero = CharWidth();
  for (int i = 0; i < Count; ++i) {
    TField* Field;
    // The parts of a line, split at tabs, are field name, width in characters, title, read-only
    // mark and one further part. An index past the list gives an empty line.
    TqvLineParts Line(i < FSelected->Count() ? FSelected->Strings(i) : String(), '\t');
    if (FUseTFields) Field = GetFields(i);
    else Field = Set->FindField(Line.Part(0));
    int Width;
    // A width of 10 characters with a "0" 7 pixels wide gives 10 * 7 + 4 = 74 pixels.
    if (FUseTFields) Width = Field == nullptr ? 64 : Field->DisplayWidth() * Zero + 4;
    else Width = ToInt(Line.Part(1), 0) * Zero + 4;
    // A column is widened to its title only here. Proportional columns must be free to shrink
    // below it to fit the window.
    if (!Proportional && FOptions.Contains(dgTitles) && !FOptions.Contains(dgNoLimitColSize)) {
      String Title;
      if (FUseTFields) Title = Field != nullptr ? Field->DisplayLabel() : String();
      else if (Line.Count() > 2) Title = Line.Part(2);
      else if (Field != nullptr) Title = Field->DisplayLabel();
      Width = std::max(Width, TitleWidthOf(Title));
    }
    int GridCol = i + FIndicatorOffset;
    if (ToBase) FBaseWidths[std::size_t(GridCol)] = Width;
    else SetColWidths(GridCol, Width);
    bool ReadOnlyColumn = !FUseTFields && Line.Part(3) == "T";
    // A column without a field keeps its tab stop. One with a field loses it when the field or
    // line is read-only, or the field is calculated and EditCalculated is off.
    bool Stop = !(Field != nullptr &&
                  (Field->ReadOnly() || ReadOnlyColumn || (!EditCalculated && Field->Calculated())));
    SetTabStops(GridCol, Stop);
  }
  if (Proportional && Count > 0) ApplyProportionalWidths();
  CacheColumnControls();
  FLastClientWidth = ClientWidth();
}

// Once the bases are empty, the next proportional LayoutColumns takes them from the fields or
// "Selected" lines again, not from the current widths.
void TqvCustomDBGrid::FreeBaseWidths() { FBaseWidths.clear(); }

// Shares the free width among the columns in proportion to FBaseWidths: all data columns when
// FSizingCol is negative, otherwise those to the right of the sized column. Each share is also
// stored in the column's "Selected" line.
void TqvCustomDBGrid::ApplyProportionalWidths() {
  if (int(FBaseWidths.size()) < ColCount() - 1 || FUseTFields || FSelected->Count() == 0) return;
  TCanvas* Canvas = GetPaintCanvas();
  int Zero = Canvas != nullptr ? std::max(Canvas->TextWidth("0"), 1) : CharWidth();
  int LineW = FOptions.Contains(dgColLines) ? 1 : 0;
  int MinW = 2 * Zero + 4;
  int Last = ColCount() - 1;
  auto Base = [&](int i) -> int& { return FBaseWidths[std::size_t(i)]; };
  int K = 0;
  int B = 0;
  if (FSizingCol < 0) {
    B = -1;
    for (int i = FIndicatorOffset; i <= Last; ++i) B += Base(i) + LineW;
  } else {
    K = FSizingCol;
    TqvColumn* Column = GetColumn(DataColOf(K));
    if (!Column->GroupName().empty() && !PatchFlags.FixedProportionalResize) {
      TRect Header;
      int GroupLast = K, GroupFirst = K;
      GetGroupHeaderRect(K, 0, Header, false, GroupLast, GroupFirst);
      // Sizing the last column of a group spreads the change over the whole group. Two columns of
      // 50 without lines, the last pulled to 70, give D = 20 and S = 100: the first becomes 50 *
      // 120 / 100 = 60, and the last takes the remaining 10 and is also 60.
      if (GroupLast == K) {
        int D = ColWidths(K) - FSizingColWidth;
        int S = 0;
        for (int i = GroupFirst; i <= GroupLast; ++i) S += (i == K ? FSizingColWidth : Base(i)) + LineW;
        for (int i = GroupFirst; i <= GroupLast && S > 0; ++i) {
          int New = i == GroupLast ? std::max(MinW, FSizingColWidth + D) : std::max(MinW, Base(i) * (S + D) / S);
          D -= New - Base(i);
          S -= Base(i);
          Base(i) = New;
          SetColWidths(i, New);
        }
      }
    }
    B = -1;
    for (int i = K + 1; i <= Last; ++i) B += Base(i) + LineW;
  }
  // No columns are left to share the space, and B is the divisor below.
  if (B <= 0) return;
  int A;
  if (FOptions.Contains(dgIndicator) || FSizingCol >= 0) {
    // The space to share begins at the right edge of column K, which is the indicator when no
    // column is being sized.
    TRect Cell = CellRect(K, 0);
    int Right = Cell.IsEmpty() ? 0 : Cell.Right;
    if (K == 0 && !FOptions.Contains(dgIndicator)) Right = 0;
    A = ClientWidth() - Right - 2;
  } else {
    A = ClientWidth() - 2;
  }
  // A difference of 9 pixels or less between window and client width means the vertical bar is not
  // showing yet; its room is kept free so that the columns still fit when it appears.
  if (FShowVertScrollBar && Width() - ClientWidth() <= 9) A -= GetSystemMetrics(SM_CXVSCROLL) + 1;
  ++FLayoutLock;
  TScopeGuard Lock([&] { --FLayoutLock; });
  int First = FSizingCol >= 0 ? K + 1 : FIndicatorOffset;
  // A and B are the width and the bases still left, so rounding in one column is made up by the
  // next. Two bases of 74 with lines, A = 300 and a "0" of 7: B = 149, E = 75 * 300 / 149 = 151, W
  // = 21 * 7 + 4 = 151. That leaves 148 for the last column, and 151 + 1 + 148 fills the 300.
  for (int i = First; i <= Last; ++i) {
    int E = (Base(i) + 1) * A / B;
    int C = (E - 4) / Zero;
    int W = std::max(MinW, C * Zero + 4);
    // The last column takes exactly what remains, even below MinW, so no gap is left at the right.
    SetColWidths(i, i == Last ? std::max(A, 0) : W);
    int DataIndex = DataColOf(i);
    if (DataIndex >= 0 && DataIndex < FSelected->Count()) {
      TqvLineParts Line(FSelected->Strings(DataIndex), '\t');
      // The line is put together again with its other parts kept; an empty read-only mark becomes
      // "F".
      String Text = Line.Part(0) + "\t" + std::to_string((ColWidths(i) - 4) / Zero) + "\t" + Line.Part(2) + "\t" +
                    (Line.Part(3).empty() ? String("F") : Line.Part(3));
      if (Line.Count() > 4) Text += "\t" + Line.Part(4);
      // Raised so that a RebuildLayout set off by the changed line returns at once instead of
      // running inside this loop.
      ++FLayoutReentry;
      TScopeGuard Restore([&] { --FLayoutReentry; });
      FSelected->Put(DataIndex, Text);
    }
    A -= W + LineW;
    B -= Base(i) + LineW;
    // Keeps the next division from dividing by zero.
    if (B <= 0) B = 1;
  }
}

// Turns widths changed from outside the layout into characters, stores them in the fields or
// "Selected" lines, and lays the grid out again from those, so columns snap to whole characters.
void TqvCustomDBGrid::ColWidthsChanged() {
  TCustomGrid::ColWidthsChanged();
  if (FLayoutLock != 0 || !FWriteWidthsBack || !FDataLink->Active() || !HandleAllocated()) return;
  {
    ++FLayoutReentry;
    TScopeGuard Restore([&] { --FLayoutReentry; });
    int Zero = CharWidth();
    // With wide characters a width a few pixels short still counts as a full character: for a "0"
    // of 10, R is 2 and 102 pixels give (102 + 2 - 4) / 10 = 10, not 9. For a "0" of 7, R is 0.
    int R = std::max(0, Zero / 2 - 3);
    auto Chars = [&](int Pixels) { return (Pixels + R - 4) / Zero; };
    if (FUseTFields) {
      for (int i = 0; i < GetFieldCount() && i + FIndicatorOffset < ColCount(); ++i)
        if (TField* Field = GetFields(i)) Field->SetDisplayWidth(std::max(Chars(ColWidths(i + FIndicatorOffset)), 1));
    } else {
      for (int i = 0; i < FSelected->Count() && i + FIndicatorOffset < ColCount(); ++i) {
        TqvLineParts Line(FSelected->Strings(i), '\t');
        String Text = Line.Part(0) + "\t" + std::to_string(Chars(ColWidths(i + FIndicatorOffset))) + "\t" + Line.Part(2);
        if (Line.Count() > 3) Text += "\t" + Line.Part(3);
        if (Line.Count() > 4) Text += "\t" + Line.Part(4);
        FSelected->Put(i, Text);
      }
    }
  }
  // Must stand after the block above: with FLayoutReentry still raised by it, the rebuild would
  // return at once.
  RebuildLayout();
}

void TqvCustomDBGrid::ColumnMoved(int FromIndex, int ToIndex) {
  // From here on both indexes count data columns without the indicator, and OnColumnMoved gets
  // them in that form.
  FromIndex -= FIndicatorOffset;
  ToIndex -= FIndicatorOffset;
  HideCustomControl();
  if (!FUseTFields) {
    if (FromIndex >= 0 && ToIndex >= 0 && FromIndex < FSelected->Count() && ToIndex < FSelected->Count()) {
      ++FLayoutReentry;
      {
        // The move happens with rebuilds held off; the count is lowered at the end of this block
        // so that the one rebuild below can run.
        TScopeGuard Restore([&] { --FLayoutReentry; });
        FSelected->Move(FromIndex, ToIndex);
      }
      RebuildLayout();
    }
  } else if (FDataLink->Active() && GetFieldCount() > 0) {
    TField* From = GetFields(FromIndex);
    TField* To = GetFields(ToIndex);
    if (From != nullptr && To != nullptr) From->SetIndex(To->Index());
  }
  InvalidateFooter();
  if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TqvCustomDBGrid::ScrollColumnIntoView(int ACol) {
  TGridDrawInfo Info;
  CalcDrawInfo(Info);
  int NewLeft = LeftCol();
  if (ACol < LeftCol() && ACol >= FixedCols()) {
    NewLeft = ACol;
  } else if (ACol > Info.Horz.LastFullVisibleCell) {
    int Room = Info.Horz.GridExtent - Info.Horz.FixedBoundary;
    int Used = 0;
    NewLeft = ACol;
    // Walks left from ACol while whole columns still fit, so it ends up at the right edge with as
    // many columns before it as possible. With Room 300 and columns of 100 plus a line, 303 is too
    // much, so two columns show. A column wider than Room becomes the left one.
    for (int i = ACol; i >= FixedCols(); --i) {
      Used += ColWidths(i) + Info.Horz.EffectiveLineWidth;
      if (Used > Room) break;
      NewLeft = i;
    }
  }
  if (NewLeft == LeftCol()) return;
  BeginPaintLock();
  {
    TScopeGuard Restore([&] { EndPaintLock(false); });
    SetLeftCol(NewLeft);
  }
  Invalidate();
}

// --- Rows -------------------------------------------------------------------------------------

void TqvCustomDBGrid::UpdateRowCount() {
  // Changing rows here can lead back to this method, and the flag ends such an inner call.
  if (FInRowCount || FDataLink == nullptr) return;
  FInRowCount = true;
  TScopeGuard Restore([&] { FInRowCount = false; });
  bool KeepLeft = FOptions.Contains(dgRowSelect) || (FOptions.Contains(dgFixedEditable) && FixedCols() >= LeftCol());
  int OldLeft = LeftCol();
  if (KeepLeft) BeginPaintLock();
  // There must be at least one row below the title before the title row can be fixed.
  if (RowCount() <= FTitleOffset) SetRowCount(FTitleOffset + 1);
  if (FixedRows() != FTitleOffset) SetFixedRows(FTitleOffset);
  TDataSet* Set = FDataLink->DataSet();
  if (FDataLink->Active() && Set != nullptr && Set->Active() && !Set->IsEmpty()) {
    // Far more rows than fit are set for a moment, so that VisibleRowCount measures the window and
    // not the few records there may be.
    SetRowCount(1000);
    if (TopRow() != FixedRows()) SetTopRow(FixedRows());
    int Visible = std::max(VisibleRowCount(), 1);
    // A buffer that shrinks below the current record has to shift to keep it, so the rows will
    // show other records and all must be painted.
    if (Visible < FDataLink->BufferCount() && FDataLink->ActiveRecord() >= Visible) {
      Invalidate();
      DoTopRowChanged();
    }
    FDataLink->SetBufferCount(Visible);
    // With one title row and 4 records in the buffer this gives 5 rows. An empty buffer still
    // keeps one data row.
    SetRowCount(std::max(FDataLink->RecordCount(), 1) + FTitleOffset);
    SyncCurrentRow();
  } else {
    SetRowCount(FTitleOffset + 1);
  }
  if (KeepLeft) {
    // The row changes above can move the left column; it is put back only if that column still
    // exists.
    if (OldLeft < ColCount()) SetLeftCol(OldLeft);
    EndPaintLock(true);
    Invalidate();
  }
}

void TqvCustomDBGrid::UpdateVertScrollBar() {
  if (!FShowVertScrollBar || FDataLink == nullptr || !FDataLink->Active() || !HandleAllocated()) return;
  TDataSet* Set = FDataLink->DataSet();
  if (Set == nullptr || !Set->Active()) return;
  bool Sequenced = Set->IsSequenced();
  if (Sequenced) Set->UpdateCursorPos();
  SCROLLINFO Old{};
  Old.cbSize = sizeof(Old);
  Old.fMask = SIF_ALL;
  GetScrollInfo(FHandle, SB_VERT, &Old);
  SCROLLINFO Info{};
  Info.cbSize = sizeof(Info);
  Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  if (Sequenced) {
    Info.nMin = 1;
    Info.nPage = UINT(std::max(VisibleRowCount(), 1));
    // Windows lets the thumb go no further than nMax - nPage + 1, so the page is added to the
    // range: 100 records and 10 rows give nMax 109 and a last position of 100.
    Info.nMax = Set->RecordCount() + int(Info.nPage) - 1;
    // In other states, such as inserting, the record number is not used and the thumb stays where
    // it was.
    Info.nPos = (Set->State() == dsBrowse || Set->State() == dsEdit) ? Set->RecNo() : Old.nPos;
  } else {
    Info.nMin = 0;
    Info.nPage = 0;
    Info.nMax = 4;
    // Without record numbers the bar knows just three places: 0 at the start, 4 at the end, 2
    // between. WMVScroll reads the same scale when the thumb is dropped.
    Info.nPos = FDataLink->Bof() ? 0 : FDataLink->Eof() ? 4 : 2;
  }
  if (Info.nMin == Old.nMin && Info.nMax == Old.nMax && Info.nPage == Old.nPage && Info.nPos == Old.nPos) return;
  if (Info.nMax - Info.nMin <= 1) {
    // Windows hides a bar whose page covers the whole range. A page of 1000 in 1001 positions
    // keeps it showing, nearly filled by its thumb.
    Info.nPage = 1000;
    Info.nMax = 1001;
    Info.nMin = 1;
  }
  SetScrollInfo(FHandle, SB_VERT, &Info, TRUE);
}

bool TqvCustomDBGrid::IsRowBeingTyped() const {
  const bool Active = FDataLink != nullptr && FDataLink->Active();
  return RowBeingTyped(this, Active ? FDataLink->DataSet() : nullptr, Active && FDataLink->Modified());
}

bool TqvCustomDBGrid::IsTypingInCell() const {
  HWND Focus = GetFocus();
  return Focus != nullptr && HandleAllocated() && Focus != FHandle && IsChild(FHandle, Focus) && IsRowBeingTyped();
}

void TqvCustomDBGrid::WMVScroll(TMessage& Message) {
  // A non-zero LParam means the message comes from a scroll bar control, not from the window's own
  // bar.
  if (Message.LParam != 0) {
    TCustomGrid::Dispatch(Message);
    return;
  }
  // The row being typed stays the current row, with what was typed and the keyboard where it was
  // typed: moving the record from under it would drop a new row, write and leave a row being
  // changed, and put another row under the keyboard with its text selected. The grid shows the
  // rows around its current one, so the row stays in sight; the bar moves records again once the
  // row is written or dropped.
  if (IsRowBeingTyped()) return;
  // Moves the cell's control past the right edge, out of sight, before the records move under it.
  if (FCellControl != nullptr) FCellControl->SetLeft(ClientWidth() + 10);
  // The keyboard in another control stays there: a scroll bar is no field, and the grid has no
  // edit of its own to end first (a list dropped down where the operator types waits there, and
  // the next key goes on to it). The grid takes the keyboard from its own editor or cell control.
  HWND Focus = GetFocus();
  bool KeyboardHere = Focus != nullptr && HandleAllocated() && (Focus == FHandle || IsChild(FHandle, Focus));
  if ((KeyboardHere && !AcquireFocus()) || !FDataLink->Active()) return;
  TDataSet* Set = FDataLink->DataSet();
  // A new row in which nothing has been entered; scrolling away from it drops it instead of trying
  // to write it.
  bool Untouched = Set->State() == dsInsert && !Set->Modified() && !FDataLink->Modified();
  switch (LOWORD(Message.WParam)) {
    case SB_LINEUP:
      if (Untouched && Set->Eof()) Set->Cancel();
      else if (Set->Bof() && FDataLink->ActiveRecord() > 0) FDataLink->SetActiveRecord(FDataLink->ActiveRecord() - 1), DataChanged();
      else Set->Prior();
      break;
    case SB_LINEDOWN:
      if (Untouched) {
        if (!Set->Eof()) Set->Cancel();
      } else if (Set->Eof() && FDataLink->ActiveRecord() < FDataLink->RecordCount() - 1 && Set->State() != dsInsert) {
        FDataLink->SetActiveRecord(FDataLink->ActiveRecord() + 1);
        DataChanged();
      } else {
        Set->Next();
      }
      break;
    case SB_PAGEUP: Set->MoveBy(-VisibleRowCount()); break;
    case SB_PAGEDOWN: Set->MoveBy(VisibleRowCount()); break;
    case SB_THUMBPOSITION: {
      if (Set->IsSequenced()) {
        // The message carries only 16 bits of the position, so the full one is asked for;
        // otherwise records past 65535 could not be reached.
        SCROLLINFO Info{};
        Info.cbSize = sizeof(Info);
        Info.fMask = SIF_TRACKPOS;
        GetScrollInfo(FHandle, SB_VERT, &Info);
        int Old = Set->RecNo();
        // Settles a pending change before the jump, which can write the record.
        Set->CheckBrowseMode();
        if (Info.nTrackPos <= 1) Set->First();
        else if (Info.nTrackPos < Set->RecordCount()) Set->SetRecNo(Info.nTrackPos);
        else Set->Last();
        UpdateVertScrollBar();
        if (Set->RecNo() != Old) DoTopRowChanged();
      } else {
        // The bar runs from 0 to 4 here: the ends go to the first or last record, 1 and 3 move by
        // a page, and 2 leaves the record alone.
        switch (HIWORD(Message.WParam)) {
          case 0: Set->First(); break;
          case 1: Set->MoveBy(-VisibleRowCount()); break;
          case 3: Set->MoveBy(VisibleRowCount()); break;
          case 4: Set->Last(); break;
          default: break;
        }
      }
      break;
    }
    case SB_TOP: Set->First(); break;
    case SB_BOTTOM: Set->Last(); break;
    default: break;
  }
}

void TqvCustomDBGrid::ScrollByRecords(int Distance) {
  if (!HandleAllocated()) return;
  // Must be taken before SyncCurrentRow changes Row, so that both the old and the new current row
  // get painted.
  TRect OldRow = MirroredRect(BoxRect(0, Row(), ColCount() - 1, Row()));
  UpdateVertScrollBar();
  SyncCurrentRow();
  TRect NewRow = MirroredRect(BoxRect(0, Row(), ColCount() - 1, Row()));
  ValidateRect(FHandle, AsRECT(OldRow));
  InvalidateShownWindow(FHandle, AsRECT(OldRow), false);
  InvalidateShownWindow(FHandle, AsRECT(NewRow), false);
  if (!FOptions.Contains(dgAlwaysShowEditor)) HideEditor();
  // The current row moved within the rows shown and the records stayed in place, so the two rows
  // are enough.
  if (Distance == 0) {
    CheckRowChanged();
    return;
  }
  // Runs on both ways out below, after the row has changed, so the editor comes back on the new
  // cell.
  TScopeGuard ShowEditorAgain([&] {
    if (FOptions.Contains(dgAlwaysShowEditor) && !HasEmbeddedControl(Col(), Row()) && !IsMemoCell(Col(), Row()))
      ShowEditorIfAllowed();
  });
  HideCustomControl();
  if (std::abs(Distance) > VisibleRowCount()) {
    DoTopRowChanged();
    CheckRowChanged();
    Invalidate();
    return;
  }
  // Only an odd distance swaps the parity of the rows; after 2 records each row keeps its own.
  if (Distance % 2 != 0) FParityFlag = !FParityFlag;
  TGridDrawInfo Info;
  CalcDrawInfo(Info);
  if (FPaintOptions->FastRecordScrolling) {
    int Lines = FOptions.Contains(dgRowLines) ? 1 : 0;
    RECT Area{0, Info.Vert.FixedBoundary, ClientWidth(), Info.Vert.GridBoundary};
    // Moves the picture already painted and leaves just the uncovered strip to paint: 2 records
    // forward with rows of 17 plus a line move it up 36 pixels.
    ScrollWindowEx(FHandle, 0, -(DefaultRowHeight() + Lines) * Distance, &Area, &Area, nullptr, nullptr, SW_INVALIDATE);
    if (FOptions.Contains(dgIndicator)) {
      // The old marker was moved along with the picture, so its cell and that of the current row
      // are painted again.
      if (FIndicatorRow >= 0 && FIndicatorRow < RowCount()) InvalidateCell(0, FIndicatorRow);
      InvalidateCell(0, Row());
    }
  } else {
    RECT Area{0, FOptions.Contains(dgTitles) ? Info.Vert.FixedBoundary : 0, ClientWidth(), ClientHeight()};
    InvalidateShownWindow(FHandle, &Area, false);
  }
  DoTopRowChanged();
  CheckRowChanged();
}

// Scrolls up or down by records, going one beyond the rows shown. With active record 3 of 10, up
// moves by -4 and down by 7. Sideways scrolling is left to the base grid.
void TqvCustomDBGrid::TimedScroll(TGridScrollDirections Direction) {
  if (FDataLink->Active()) {
    if (Direction.Contains(sdUp)) FDataLink->DataSet()->MoveBy(-FDataLink->ActiveRecord() - 1);
    else if (Direction.Contains(sdDown)) FDataLink->DataSet()->MoveBy(FDataLink->RecordCount() - FDataLink->ActiveRecord());
  }
  TGridScrollDirections Horizontal = Direction * TGridScrollDirections{sdLeft, sdRight};
  if (!Horizontal.Empty()) TCustomGrid::TimedScroll(Horizontal);
}

void TqvCustomDBGrid::WMSize(TMessage& Message) {
  AlignCellControl();
  if (UsesProportionalColResize() && ColCount() > FIndicatorOffset) {
    if (FOptions.Contains(dgFixedProportionalResize) && FixedCols() > 1) {
      // The last fixed column stands in as the one being sized, so only the columns to its right
      // share the new width. The flag skips the group step, as no column was pulled.
      int SavedCol = FSizingCol;
      int SavedWidth = FSizingColWidth;
      FSizingCol = FixedCols() - 1;
      FSizingColWidth = ColWidths(FSizingCol);
      PatchFlags.FixedProportionalResize = true;
      TScopeGuard Restore([&] {
        FSizingCol = SavedCol;
        FSizingColWidth = SavedWidth;
        PatchFlags.FixedProportionalResize = false;
      });
      ApplyProportionalWidths();
    } else {
      ApplyProportionalWidths();
    }
  }
  TCustomGrid::Dispatch(Message);
  // A size change during a rebuild is skipped here, since RebuildLayout counts the rows itself.
  if (FLayoutReentry == 0) {
    HideCustomControl();
    HideEditor();
    UpdateRowCount();
    if (CanFitHeight()) FitHeightToRows();
    TDataSet* Set = FDataLink->DataSet();
    if (Set == nullptr || !Set->Active() || (Set->Bof() && Set->Eof())) Invalidate();
  }
  FPaintOptions->SizeChanged();
  if (UseRightToLeftAlignment() && FIndicatorButton != nullptr)
    FIndicatorButton->SetBounds(0, 0, FIndicatorButton->Width(), FIndicatorButton->Height());
}

// The height is snapped only in the designer, and not under top, bottom or client alignment.
bool TqvCustomDBGrid::CanFitHeight() const {
  if (!ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading)) return false;
  if (!FOptions.Contains(dgPerfectRowFit)) return false;
  TAlign A = Align();
  return A == alNone || A == alLeft || A == alRight || A == alCustom;
}

// Sets the height to whole rows when it is too low or has less than one row to spare, and tells
// whether it changed. With Bottom 200, rows of 16 and no horizontal bar, heights below 220 become
// 204 and greater ones stay.
bool TqvCustomDBGrid::FitHeightToRows() {
  if (!HandleAllocated() || RowCount() == 0) return false;
  TRect Last;
  GetCellBounds(LeftCol(), RowCount() - 1, Last);
  int Bottom = Last.Top + DefaultRowHeight() + 1;
  int Columns = 0;
  int LineW = FOptions.Contains(dgColLines) ? 1 : 0;
  for (int i = 0; i < ColCount(); ++i) Columns += ColWidths(i) + LineW;
  int Allowance = FShowVertScrollBar ? GetSystemMetrics(SM_CXVSCROLL) + 1 : 1;
  // The horizontal bar is foreseen from the sum of the column widths, with room for the vertical
  // bar, and its height is then added below.
  bool HorzBar = ScrollBars() != ssNone && Width() < Allowance + Columns;
  int Border = 5;
  if (!HorzBar) Border -= 1;
  int Old = Height();
  int BarHeight = GetSystemMetrics(SM_CYHSCROLL);
  if (HorzBar) {
    if (Height() < BarHeight + Bottom + DefaultRowHeight() + Border - 1) SetHeight(BarHeight + Bottom + Border - 1);
  } else if (Height() < Bottom + DefaultRowHeight() + Border) {
    SetHeight(Bottom + Border);
  }
  return Height() != Old;
}
