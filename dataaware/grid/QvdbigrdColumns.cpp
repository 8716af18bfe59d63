// This file implements the second half of the grid engine: the column objects, cell geometry
// (cell bounds, title and group-header rectangles, the cell under a point), the values of the
// neighbouring buffered records, fitting a column to its contents, the mouse work that is not a
// click (URL hover cursor, hot themed titles, the cell hint of a truncated text), horizontal
// scrolling and the sizing rules of grouped titles; and TqvGridHintWindow.
#include "Qvdbigrd.h"

#include <algorithm>

#include "Field.h"
#include "Forms.h"
#include "InvalidateShown.h"
#include "ScopeGuard.h"
#include "Strings.h"
#include "qvControlUtils.h"
#include "qvFieldSettings.h"
#include "qvStrUtils.h"

// --- TqvColumn --------------------------------------------------------------------------------

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TqvColumn)

TqvColumn::TqvColumn(TqvCustomDBGrid* Grid, const String& FieldName) : FFieldName(FieldName), FGrid(Grid) {}

TqvColumn::~TqvColumn() = default;

// The 256 flag bytes are allocated on first use, so a column that needs none costs just a null
// pointer. make_unique zero-fills them, and the column keeps ownership: callers get a borrowed
// pointer and must index it with 0 to 255.
unsigned char* TqvColumn::EnsureRowLineFlags() {
  if (!FRowLineFlags) FRowLineFlags = std::make_unique<unsigned char[]>(256);
  return FRowLineFlags.get();
}

// Finds the column's line in the grid's Selected list by field name and returns one tab-separated
// part. The methods here read part 0 as field name, 1 as width, 2 as label, 3 as read-only mark
// and 4 as group name. Without a grid or a matching line the result is empty.
String TqvColumn::SelectedPart(int Index) const {
  if (FGrid == nullptr) return String();
  int Line = -1;
  if (!qvFindSelectedField(FGrid->FSelected, FFieldName, Line)) return String();
  return TqvLineParts(FGrid->FSelected->Strings(Line), '\t').Part(Index);
}

int TqvColumn::DisplayWidth() const {
  if (FGrid == nullptr) return 0;
  TDataSet* Set = FGrid->FDataLink->DataSet();
  // The dataset's field decides the width while the dataset is open. Otherwise the width in the
  // Selected line is used, and atoi turns an empty part into 0.
  if (FGrid->UseTFields() && Set != nullptr && Set->Active())
    if (TField* Field = Set->FindField(FFieldName)) return Field->DisplayWidth();
  return std::atoi(SelectedPart(1).c_str());
}

// Writes the width to both places DisplayWidth may read, the Selected line and the dataset field,
// so the two agree whichever is consulted later. Unlike the getter, it reaches the field even
// while the dataset is closed. The layout comes last because it has to see the new width.
void TqvColumn::SetDisplayWidth(int Value) {
  if (FGrid == nullptr) return;
  int Line = -1;
  if (qvFindSelectedField(FGrid->FSelected, FFieldName, Line)) FGrid->SetSelectedPart(Line, 1, std::to_string(Value));
  TDataSet* Set = FGrid->FDataLink->DataSet();
  if (FGrid->UseTFields() && Set != nullptr)
    if (TField* Field = Set->FindField(FFieldName)) Field->SetDisplayWidth(Value);
  FGrid->LayoutColumns();
}

String TqvColumn::DisplayLabel() const {
  if (FGrid == nullptr) return String();
  TDataSet* Set = FGrid->FDataLink->DataSet();
  // No open dataset is required here, in contrast to DisplayWidth: a field that exists supplies
  // its label even when the dataset is closed.
  if (FGrid->UseTFields() && Set != nullptr)
    if (TField* Field = Set->FindField(FFieldName)) return Field->DisplayLabel();
  return SelectedPart(2);
}

// Just the exact text "T" marks the column read-only; an empty part or a lower-case "t" leaves it
// editable.
bool TqvColumn::ReadOnly() const { return SelectedPart(3) == "T"; }

String TqvColumn::GroupName() const { return SelectedPart(4); }

void TqvColumn::SetFooterValue(const String& Value) {
  if (FGrid == nullptr || FFooterValue == Value) return;
  FFooterValue = Value;
  FGrid->InvalidateFooter();
}

// --- Column access ----------------------------------------------------------------------------

TqvColumn* TqvCustomDBGrid::GetColumn(int Index) const {
  // With fields present the limit is the field count, otherwise the number of Selected lines.
  // FColumns can be longer than that, so both bounds are checked. An index outside them yields
  // FDefaultColumn, which is why callers use the result without testing it.
  int Limit = GetFieldCount() > 0 ? GetFieldCount() : FSelected->Count();
  if (Index >= 0 && Index < Limit && Index < int(FColumns.size())) return FColumns[std::size_t(Index)];
  return FDefaultColumn;
}

TqvColumn* TqvCustomDBGrid::ColumnByName(const String& Name) const {
  for (TqvColumn* Column : FColumns)
    if (qvSameText(Column->FieldName(), Name)) return Column;
  return FDefaultColumn;
}

// Goes from the data index to a field name and then to the column of that name, so the answer
// holds even if FColumns is ordered differently from the fields. GetColumn, by contrast, indexes
// FColumns directly.
TqvColumn* TqvCustomDBGrid::ColumnOfDataIndex(int Index) const {
  if (GetFieldCount() > 0) {
    TField* Field = GetFields(Index);
    return Field != nullptr ? ColumnByName(Field->FieldName()) : FDefaultColumn;
  }
  if (Index < 0 || Index >= FSelected->Count()) return FDefaultColumn;
  return ColumnByName(TqvLineParts(FSelected->Strings(Index), '\t').Part(0));
}

// Takes a grid column, indicator included, and converts it with DataColOf first; ColumnOfDataIndex
// expects an index that is already converted.
String TqvCustomDBGrid::GetColumnFieldName(int ACol) const {
  int DataCol = DataColOf(ACol);
  if (FDataLink->Active()) {
    TField* Field = GetFields(DataCol);
    return Field != nullptr ? Field->FieldName() : String();
  }
  if (DataCol < 0 || DataCol >= FSelected->Count()) return String();
  return TqvLineParts(FSelected->Strings(DataCol), '\t').Part(0);
}

// Two conditions must hold: the column has check box values, and its field is named "selected" in
// whatever case.
bool TqvCustomDBGrid::IsSelectedCheckColumn(int ACol) const {
  String Checked, Unchecked;
  if (!GetCheckBoxValues(ACol, 1, Checked, Unchecked)) return false;
  String Name = GetColumnFieldName(ACol);
  // The cast matters because tolower is undefined for negative values, which a plain char above
  // 127 can have.
  for (char& C : Name) C = char(std::tolower(static_cast<unsigned char>(C)));
  return Name == "selected";
}

// --- Geometry ---------------------------------------------------------------------------------

void TqvCustomDBGrid::CellAtPoint(int X, int Y, int& ACol, int& ARow) const {
  MouseToCell(X, Y, ACol, ARow);
  // A miss in one direction clears both coordinates, so callers may test either of them for -1.
  if (ACol < 0 || ARow < 0) ACol = ARow = -1;
}

void TqvCustomDBGrid::GetCellBounds(int ACol, int ARow, TRect& Rect) const {
  // An empty rectangle is the answer for a cell outside the grid and for one CellRect finds out of
  // view. TopLeftChanged relies on this to tell that the current cell has scrolled away.
  Rect = TRect();
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return;
  Rect = CellRect(ACol, ARow);
  if (Rect == TRect()) return;
  // The right edge comes from the full column width and, below the titles, the bottom edge from
  // the default row height. Title rows keep the height CellRect gave them.
  Rect.Right = Rect.Left + ColWidths(ACol);
  if (ARow >= FTitleOffset) Rect.Bottom = Rect.Top + DefaultRowHeight();
}

// A grouped column shares its title cell with the group header, so its own text gets the lower
// half: a cell from 0 to 40 yields 20 to 40. An ungrouped title uses the whole cell.
void TqvCustomDBGrid::GetTitleTextRect(int ACol, int ARow, TRect& Rect) const {
  GetCellBounds(ACol, ARow, Rect);
  if (Rect.IsEmpty()) return;
  Rect.Right = Rect.Left + ColWidths(ACol);
  if (GetFieldByDataCol(DataColOf(ACol)) != nullptr && !GetColumn(DataColOf(ACol))->GroupName().empty())
    Rect.Top = Rect.Top + Rect.Height() / 2;
}

// Widens the cell to the run of neighbouring columns with the same group name and returns the
// upper half of the title over that run. For a column without a group, the plain cell bounds come
// back and FirstCol and LastCol both equal ACol. Equal names separated by another column form
// separate headers.
void TqvCustomDBGrid::GetGroupHeaderRect(int ACol, int ARow, TRect& Rect, bool VisibleOnly, int& LastCol,
                                         int& FirstCol) const {
  GetCellBounds(ACol, ARow, Rect);
  FirstCol = LastCol = ACol;
  String Group = GetColumn(DataColOf(ACol))->GroupName();
  if (Group.empty() || GetFieldByDataCol(DataColOf(ACol)) == nullptr) return;
  int From, To;
  if (VisibleOnly) {
    From = LeftCol();
    // The range includes one column past the fully visible ones, since that one may show in part.
    // With LeftCol 3 and VisibleColCount 4 it runs from 3 to 7, cut off at the last column.
    To = std::min(LeftCol() + VisibleColCount(), ColCount() - 1);
  } else {
    From = FIndicatorOffset;
    To = ColCount() - 1;
  }
  while (FirstCol - 1 >= From && GetColumn(DataColOf(FirstCol - 1))->GroupName() == Group) --FirstCol;
  while (LastCol + 1 <= To && GetColumn(DataColOf(LastCol + 1))->GroupName() == Group) ++LastCol;
  int LineW = FOptions.Contains(dgColLines) ? 1 : 0;
  int Left;
  // A first column scrolled off to the left has no usable CellRect, so its position is counted
  // back from the leftmost shown column. With that column at 20 and hidden widths 50 and 60 with
  // one-pixel lines, Left becomes 20 - 51 - 61 = -92.
  if (FirstCol < LeftCol() && FirstCol >= FixedCols()) {
    TRect LeftCell = CellRect(LeftCol(), ARow);
    Left = LeftCell.Left;
    for (int C = FirstCol; C < LeftCol(); ++C) Left -= ColWidths(C) + LineW;
  } else {
    Left = CellRect(FirstCol, ARow).Left;
  }
  int Right = Left;
  for (int C = FirstCol; C <= LastCol; ++C) Right += ColWidths(C) + LineW;
  // The loop adds a line after the last column too; it is taken off again. Widths 50 and 60 with
  // lines give 51 + 61 - 1 = 111.
  Right -= LineW;
  int Height = Rect.Height();
  // Halving the height the same way as GetTitleTextRect makes the header end exactly where the
  // column's own title begins, also for odd heights.
  Rect = TRect(Left, Rect.Top, Right, Rect.Top + Height / 2);
}

void TqvCustomDBGrid::GetTitleRectAt(int ACol, TRect& Rect, int Y) const {
  if (!FOptions.Contains(dgTitles)) {
    Rect = TRect();
    return;
  }
  GetCellBounds(ACol, 0, Rect);
  if (GetColumn(DataColOf(ACol))->GroupName().empty() || GetFieldByDataCol(DataColOf(ACol)) == nullptr) return;
  int Middle = Rect.Top + Rect.Height() / 2;
  // The pointer's height picks the half: above the middle the answer spans the whole group,
  // including columns scrolled out of view; from the middle down it is the column's own title.
  if (Y < Middle) {
    TRect Header;
    int Last = ACol, First = ACol;
    GetGroupHeaderRect(ACol, 0, Header, false, Last, First);
    Rect.Left = Header.Left;
    Rect.Right = Header.Right;
  } else {
    Rect.Top = Middle;
  }
}

// --- Neighbouring records ---------------------------------------------------------------------

bool TqvCustomDBGrid::GetPriorRecordValue(const String& FieldName, String& Value) {
  Value.clear();
  TDataSet* Set = FDataLink->DataSet();
  if (Set == nullptr || !Set->Active() || FDataLink->ActiveRecord() <= 0) return false;
  int Saved = FDataLink->ActiveRecord();
  // The guard is set up before the move, so the active record is restored on the early return for
  // an unknown field as well.
  TScopeGuard Restore([&] { FDataLink->SetActiveRecord(Saved); });
  FDataLink->SetActiveRecord(Saved - 1);
  TField* Field = Set->FindField(FieldName);
  if (Field == nullptr) return false;
  Value = Field->AsString();
  return true;
}

bool TqvCustomDBGrid::GetNextRecordValue(const String& FieldName, String& Value) {
  Value.clear();
  TDataSet* Set = FDataLink->DataSet();
  // Record indexes start at 0, so with 10 buffered records index 9 has no successor here.
  if (Set == nullptr || !Set->Active() || FDataLink->ActiveRecord() >= FDataLink->RecordCount() - 1) return false;
  int Saved = FDataLink->ActiveRecord();
  TScopeGuard Restore([&] { FDataLink->SetActiveRecord(Saved); });
  FDataLink->SetActiveRecord(Saved + 1);
  TField* Field = Set->FindField(FieldName);
  if (Field == nullptr) return false;
  Value = Field->AsString();
  return true;
}

// Measures the display text of the buffered records and sets the column width to the widest.
// Records outside the buffer do not count, so the result depends on what is currently scrolled
// into it.
void TqvCustomDBGrid::FitColumnToContents(int ACol) {
  TDataSet* Set = FDataLink->DataSet();
  if (Set == nullptr || !FDataLink->Active()) return;
  TField* Field = Set->FindField(GetColumn(DataColOf(ACol))->FieldName());
  if (Field == nullptr) return;
  TCanvas* Canvas = GetPaintCanvas();
  Canvas->SetFont(Font());
  int Wanted = 0;
  {
    // The inner block ends the guard's life before the new width is applied, so the layout runs
    // with the original active record back in place.
    int Saved = FDataLink->ActiveRecord();
    TScopeGuard Restore([&] { FDataLink->SetActiveRecord(Saved); });
    for (int R = 0; R < FDataLink->RecordCount(); ++R) {
      FDataLink->SetActiveRecord(R);
      Wanted = std::max(Wanted, Canvas->TextWidth(Field->DisplayText()));
    }
  }
  Wanted += 4;
  int Current = ColWidths(ACol);
  // Shrinking is allowed without a limit, but growing stops at half the grid's width. In a grid
  // 400 wide, a column of 100 may grow to 180, while a wish for 220 leaves it unchanged.
  if (Current < Wanted && !(Width() / 2 >= Current && Width() / 2 >= Wanted)) return;
  // Display widths are counted in characters, so pixels are divided by the width of "0": 104
  // pixels at 7 each give 14, the remainder being dropped. The minimum of 1 prevents a division by
  // zero.
  int Zero = std::max(Canvas->TextWidth("0"), 1);
  GetColumn(DataColOf(ACol))->SetDisplayWidth(Wanted / Zero);
  if (FUseTFields) Field->SetDisplayWidth(Wanted / Zero);
}

// --- Mouse tracking ---------------------------------------------------------------------------

void TqvCustomDBGrid::ResetURLHover() {
  FURLHover = false;
  if (FURLCol >= 0 && FURLRow >= 0) {
    if (Screen != nullptr) Screen->SetCursor(FSavedCursor);
    SetCursor(FSavedCursor);
    // The grid may have lost columns or rows since the cell was remembered, hence the range checks
    // before repainting it.
    if (FURLRow >= FTitleOffset && FURLCol < ColCount() && FURLRow < RowCount()) InvalidateCell(FURLCol, FURLRow);
  }
  FURLCol = FURLRow = -1;
}

void TqvCustomDBGrid::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomGrid::MouseMove(Shift, X, Y);
  int C, R;
  CellAtPoint(X, Y, C, R);
  // URL hover.
  bool UrlCell = C >= 0 && R >= FTitleOffset && C < int(FCache.size()) && FCache[std::size_t(C)]->ControlKind == "URL-Link";
  if (UrlCell) {
    if (C != FURLCol || R != FURLRow) {
      // The cursor is saved just when it is not yet the hand. Moving straight from one link to
      // another would otherwise store the hand as the cursor to return to.
      if (Cursor() != crHandPoint) FSavedCursor = Cursor();
      SetCursor(crHandPoint);
      FURLHover = true;
      // The cell being left is repainted while its coordinates are still stored; afterwards they
      // are replaced by the new cell's.
      if (FURLCol >= 0 && FURLRow >= 0 && FURLCol < ColCount() && FURLRow < RowCount()) InvalidateCell(FURLCol, FURLRow);
      FURLCol = C;
      FURLRow = R;
      InvalidateCell(C, R);
    }
  } else if (Cursor() == crHandPoint && FURLHover) {
    SetCursor(FSavedCursor);
    FURLHover = false;
    if (FURLCol >= 0 && FURLRow >= 0 && FURLCol < ColCount() && FURLRow < RowCount()) InvalidateCell(FURLCol, FURLRow);
    FURLCol = FURLRow = -1;
  }
  // Group headers crossed, and the hot title.
  bool Crossed = false;
  // Within one title cell the pointer can pass between the group header and the column's own
  // title. The cell stays the same then, so this crossing is detected separately to move the
  // highlight.
  if (C >= FIndicatorOffset && !GetColumn(DataColOf(C))->GroupName().empty()) {
    TRect Header;
    int Last = C, First = C;
    GetGroupHeaderRect(C, 0, Header, true, Last, First);
    bool Over = R == 0 && Y < Header.Bottom;
    Crossed = Over != FOverGroupHeader;
  }
  // Hot titles need themes, and they stay as they are while the left button is held, such as
  // during a drag.
  if ((C != FHotCol || R != FHotRow || Crossed) && qvThemesEnabledFor(this) && !Shift.Contains(ssLeft)) {
    if (R == 0 && C >= 0) InvalidateCell(C, R);
    if (FHotRow == 0 && FHotCol >= 0 && FHotCol < ColCount()) InvalidateCell(FHotCol, FHotRow);
    FOverGroupHeader = false;
    if (R == 0 && C >= FIndicatorOffset && !GetColumn(DataColOf(C))->GroupName().empty()) {
      TRect Header;
      int Last = C, First = C;
      GetGroupHeaderRect(C, 0, Header, true, Last, First);
      FOverGroupHeader = Y < Header.Bottom;
    }
    InvalidateTitleRow();
    FHotCol = C;
    FHotRow = R;
  }
  // The cell hint.
  if (FOptions.Contains(dgShowCellHint) && FDataLink->Active() && (C != FHintCol || R != FHintRow)) UpdateCellHint(C, R);
}

void TqvCustomDBGrid::CMMouseLeave(TMessage& Message) {
  ResetURLHover();
  if (FHotRow == 0 && FHotCol >= 0 && FHotCol < ColCount()) {
    InvalidateCell(FHotCol, FHotRow);
    if (FOverGroupHeader) InvalidateTitleRow();
  }
  // With -1 stored, re-entering the same title counts as a change in MouseMove and highlights it
  // again.
  FHotCol = FHotRow = -1;
  FOverGroupHeader = false;
  TCustomGrid::Dispatch(Message);
}

// --- Cell hints -------------------------------------------------------------------------------

void TqvCustomDBGrid::UpdateCellHint(int ACol, int ARow) {
  FHintCol = ACol;
  FHintRow = ARow;
  FHintCellRect = ACol >= 0 && ARow >= 0 ? CellRect(ACol, ARow) : TRect();
  HideCellHint();
  delete FHintTimer;
  FHintTimer = nullptr;
  if (ACol < FIndicatorOffset || ARow < FTitleOffset) return;
  // No hint may cover the current cell while its editor or control is showing.
  if (ACol == Col() && ARow == Row() &&
      ((InplaceEditor() != nullptr && InplaceEditor()->Visible()) || (FCellControl != nullptr && FCellControl->Visible())))
    return;
  TField* Field = GetFieldByDataCol(DataColOf(ACol));
  if (Field == nullptr) return;
  String Text;
  {
    // The hovered row is usually not the active record, so the link is moved to it for reading.
    // The guard also covers the return for blob fields that hold no text.
    int Saved = FDataLink->ActiveRecord();
    TScopeGuard Restore([&] { FDataLink->SetActiveRecord(Saved); });
    SetActiveRecordFor(DataRowOf(ARow));
    if (Field->InheritsFrom(TBlobField::StaticClass()) && Field->DataType() != ftMemo && Field->DataType() != ftOraBlob &&
        Field->DataType() != ftOraClob)
      return;
    Text = GetFieldDisplayText(DataColOf(ACol));
  }
  if (Text.empty()) return;
  TCanvas* Canvas = GetPaintCanvas();
  Canvas->SetFont(Font());
  ApplyCellColors(Field, {}, Canvas->Brush(), Canvas->Font(), false);
  // DT_CALCRECT makes the call measure without drawing. The wrapping and tab flags follow the
  // cell's contents and options, so the measured size is comparable with the cell.
  UINT Flags = DT_NOPREFIX | DT_CALCRECT;
  if (FOptions.Contains(dgWordWrap)) Flags |= DT_WORDBREAK | DT_EDITCONTROL;
  if (Text.find('\t') != String::npos) Flags |= DT_EXPANDTABS;
  RECT Measure{0, 0, std::max(FHintCellRect.Width() - 4, 1), 0};
  {
    HDC DC = Canvas->Handle();
    TSelectedObject Selected(DC, Canvas->Font()->Handle());
    DrawTextExA(DC, const_cast<char*>(Text.c_str()), int(Text.size()), &Measure, Flags, nullptr);
  }
  // The text must fit in both directions. In a cell 100 wide and 20 high, an unwrapped text of 130
  // by 16 fails the width test (130 against 99) and gets a hint.
  if (FHintCellRect.Height() >= Measure.bottom - Measure.top && Measure.right - Measure.left < FHintCellRect.Width() - 1)
    return;
  CreateCellHint(Field);
  FHintTimer = new TTimer(this);
  FHintTimer->SetInterval(250);
  FHintTimer->SetOnTimer(TNotifyEvent(this, &TqvCustomDBGrid::WatchCellHint));
  FHintTimer->SetEnabled(true);
  bool WordWrap = true;
  int MaxHeight = FHintCellRect.Height() - 2;
  int MaxWidth = Screen != nullptr ? Screen->Width() : 1024;
  bool DoDefault = true;
  // The window is filled with defaults before the event runs, so a handler can inspect or change
  // them.
  FHintWindow->Alignment = FHintFromMapping || Field->Alignment() == taLeftJustify ? taLeftJustify : Field->Alignment();
  FHintWindow->WordWrap = true;
  FHintWindow->SetText(Text);
  // Remembered to find out below whether the handler changed the height.
  int AskedHeight = MaxHeight;
  DoCreateHintWindow(FHintWindow, Field, FHintCellRect, WordWrap, MaxWidth, MaxHeight, DoDefault);
  MaxWidth = std::max(FHintCellRect.Width() - 4, MaxWidth);
  // A handler that clears DoDefault shows the window itself. The timer is already running at this
  // point, so WatchCellHint still takes that window down.
  if (!DoDefault) return;
  FHintWindow->WordWrap = WordWrap;
  RECT Hint{0, 0, MaxWidth, MaxHeight};
  {
    TWindowDC Screen;
    TSelectedObject Selected(Screen, Font()->Handle());
    DrawTextExA(Screen, const_cast<char*>(Text.c_str()), int(Text.size()), &Hint,
                DT_NOPREFIX | DT_CALCRECT | (WordWrap ? DT_WORDBREAK : 0), nullptr);
  }
  int HW = std::min(int(Hint.right - Hint.left), MaxWidth);
  int HH = std::min(int(Hint.bottom - Hint.top), std::max(MaxHeight, 1));
  TRect R = FHintCellRect;
  // Height follows the text just when the handler changed MaxHeight. With a cell 20 high, a limit
  // raised from 18 to 200 and a text 45 high, the bottom moves to Top + 45; with the limit
  // untouched the hint keeps the cell's height.
  if (MaxHeight != AskedHeight) R.Bottom = std::max(R.Top + HH, R.Bottom - 2);
  // A right-aligned hint keeps the cell's right edge and grows to the left, so its text stays over
  // the cell's text. The 8 extra pixels leave room for border and margins.
  if (FHintWindow->Alignment == taRightJustify) {
    R.Left = R.Right - HW - 8;
  } else if (MaxWidth >= R.Left + HW + 8) {
    R.Right = R.Left + HW + 8;
  } else if (MaxWidth != 0) {
    R.Right = R.Left + HW + 8;
  }
  // A right-to-left grid's hint grows from the cell's right edge towards the left.
  R = MirroredRect(R);
  TPoint Origin = ClientToScreen(TPoint(0, 0));
  R = TRect(R.Left + Origin.X, R.Top + Origin.Y - 1, R.Right + Origin.X, R.Bottom + Origin.Y - 1);
  FHintWindow->ActivateHint(R, Text);
}

// Overwrites FHintWindow, so the previous window must be gone by now; UpdateCellHint sees to that
// by calling HideCellHint first. The window stays invisible until ActivateHint.
void TqvCustomDBGrid::CreateCellHint(TField* Field) {
  FHintWindow = new TqvGridHintWindow(this);
  FHintWindow->SetColor(TColor(GetSysColor(COLOR_INFOBK)));
  FHintWindow->Canvas()->SetFont(Font());
  FHintWindow->Canvas()->Font()->SetColor(TColor(GetSysColor(COLOR_INFOTEXT)));
  FHintWindow->SetFont(Font());
  FHintWindow->RightToLeft = UseRightToLeftAlignment();
  FHintWindow->Field = Field;
}

void TqvCustomDBGrid::DoCreateHintWindow(TqvGridHintWindow* Window, TField* Field, const TRect& R, bool& WordWrap,
                                         int& MaxWidth, int& MaxHeight, bool& DoDefault) {
  if (OnCreateHintWindow) OnCreateHintWindow(this, Window, Field, R, WordWrap, MaxWidth, MaxHeight, DoDefault);
}

// Polls the cursor position instead of waiting for mouse messages, because the hint is a window of
// its own lying over the cell and the grid does not get the messages sent to it.
void TqvCustomDBGrid::WatchCellHint(TObject*) {
  if (FHintWindow == nullptr) return;
  POINT Cursor;
  GetCursorPos(&Cursor);
  ::ScreenToClient(FHandle, &Cursor);
  // In a right-to-left grid the x position is mirrored, since FHintCellRect is kept in unmirrored
  // grid coordinates.
  Cursor.x = MirroredX(Cursor.x);
  TRect Cell = FHintCellRect;
  Cell = TRect(Cell.Left - 1, Cell.Top - 1, Cell.Right + 1, Cell.Bottom + 1);
  TRect Client = ClientRect();
  if (Cell.Contains(TPoint(Cursor.x, Cursor.y)) && Client.Contains(TPoint(Cursor.x, Cursor.y))) {
    ++FHintTicks;
    int Interval = std::max(int(FHintTimer->Interval()), 1);
    // The pause is converted to timer ticks, with a minimum of 16. At 250 ms a pause of 2500 gives
    // 10 and is raised to 16, about four seconds; a pause of 5000 gives 20.
    int Limit = std::max(Application != nullptr ? Application->HintHidePause / Interval : 0, 16);
    if (FHintTicks > Limit) HideCellHint();
  } else {
    HideCellHint();
    // Forgetting the cell lets a return to it bring the hint back. After a timeout the cell stays
    // remembered, so the hint does not reappear while the pointer rests there.
    FHintCol = FHintRow = 0;
  }
}

void TqvCustomDBGrid::HideCellHint() {
  FHintTicks = 0;
  if (FHintWindow != nullptr) {
    // The flag is held during the deletion and then put back to its earlier value, so nested use
    // keeps working.
    bool Saved = SuppressCustomControlHiding;
    SuppressCustomControlHiding = true;
    TqvGridHintWindow* Window = FHintWindow;
    // The member is cleared before the delete, so code that runs during the window's destruction
    // finds no hint and cannot delete it twice.
    FHintWindow = nullptr;
    delete Window;
    SuppressCustomControlHiding = Saved;
  }
  // The timer is stopped but not deleted, because this can run from the timer's own handler,
  // WatchCellHint. UpdateCellHint deletes it later.
  if (FHintTimer != nullptr) FHintTimer->SetEnabled(false);
}

// --- Scrolling and sizing ---------------------------------------------------------------------

void TqvCustomDBGrid::TopLeftChanged() {
  // The hint belongs to the cell's old position, so it goes before anything moves.
  HideCellHint();
  // With row selection the top row is held at the first data row; a scroll that moved it is
  // reversed and the rest of this pass is skipped.
  if (FOptions.Contains(dgRowSelect) && TopRow() != FixedRows() && RowCount() > FixedRows()) {
    SetTopRow(FixedRows());
    return;
  }
  // The cell being typed keeps the keyboard when the columns scroll: out of sight, its editor or
  // control stands beside the grid's client area, where the next key finds it and shows the cell
  // again (ShowCellTyped). Hidden, it gave the keyboard to the grid, whose keys went to its cells,
  // or to the window, whereupon the grid's exit dropped the new row.
  const bool Typing = IsTypingInCell();
  TRect Cell;
  // Measured at the new scroll position; an empty rectangle means that the current cell is now out
  // of sight.
  GetCellBounds(Col(), Row(), Cell);
  TInplaceEdit* Editor = InplaceEditor();
  if (Typing && Cell.IsEmpty() && Editor != nullptr && Editor->HandleAllocated() && GetFocus() == Editor->Handle())
    Editor->SetLeft(Width() + 10);
  else
    TCustomGrid::TopLeftChanged();
  if (OnLeftColChanged) OnLeftColChanged(this, LeftCol());
  if (!HandleAllocated()) return;
  RECT Title{0, 0, ClientWidth(), RowCount() > 0 ? RowHeights(0) : 0};
  InvalidateShownWindow(FHandle, &Title, false);
  if (FOptions.Contains(dgShowFooter)) {
    TRect Footer;
    GetFooterRect(Footer);
    Footer.Bottom += 1;
    InvalidateShownWindow(FHandle, AsRECT(Footer), false);
  }
  TGridDrawInfo Info;
  CalcDrawInfo(Info);
  // The one-pixel strip just past the last shown column is repainted too, mirrored for a
  // right-to-left grid.
  RECT Strip = MirroredRect(TRect(Info.Horz.GridBoundary, 0, Info.Horz.GridBoundary + 1, ClientHeight()));
  InvalidateShownWindow(FHandle, &Strip, false);
  if (FCellControl != nullptr && FCellControl->Visible()) {
    const HWND Focus = GetFocus();
    // IsChild is needed for controls made up of several windows, where the focus sits in an inner
    // window and not in the control itself.
    if (Typing && FCellControl->HandleAllocated() &&
        (Focus == FCellControl->Handle() || IsChild(FCellControl->Handle(), Focus))) {
      // The control in use is parked past the client area instead of hidden, as hiding it would
      // take the focus away. If the cell is still in view, the control follows it.
      if (Cell.IsEmpty()) FCellControl->SetLeft(ClientWidth() + 10);
      else AlignCellControl();
    } else if (Cell.IsEmpty()) {
      FCellControl->SetVisible(false);
    } else if (MirroredRect(Cell) != FCellControl->BoundsRect()) {
      // A control that is not being typed in and no longer matches its cell is put away rather
      // than moved.
      HideCustomControl();
      Invalidate();
    }
  }
}

// Ordinary grids and thumb tracking use the inherited scrolling. A background picture or a
// right-to-left layout takes the longer path, which scrolls under a paint lock and then repaints
// the whole grid.
void TqvCustomDBGrid::WMHScroll(TMessage& Message) {
  bool Picture = FPaintOptions->HasBackgroundPicture();
  if ((!Picture && !UseRightToLeftAlignment()) || LOWORD(Message.WParam) == SB_THUMBTRACK) {
    TCustomGrid::Dispatch(Message);
    return;
  }
  // The control of the cell being typed keeps the keyboard (TopLeftChanged).
  if (FCellControl != nullptr && !IsTypingInCell()) {
    FCellControl->SetVisible(false);
    FCellControl = nullptr;
  }
  if (!CanFocus()) return;
  // The current cell's left edge before scrolling, compared afterwards to see whether the cell
  // moved left.
  int OldLeft = Col() < ColCount() ? CellRect(Col(), 0).Left : 0;
  BeginPaintLock();
  TCustomGrid::Dispatch(Message);
  // If the current cell moved left or lies before the first shown column, the editor is parked
  // beyond the grid's right edge, so it does not stand over another cell.
  if (InplaceEditor() != nullptr && (CellRect(Col(), 0).Left < OldLeft || Col() < LeftCol()))
    InplaceEditor()->SetLeft(Width() + 10);
  EndPaintLock(false);
  Invalidate();
}

// The counterpart of the parking in TopLeftChanged: scrolls the current cell back into view,
// provided it is out of sight and still being typed in.
void TqvCustomDBGrid::ShowCellTyped() {
  if (!HandleAllocated() || Col() >= ColCount() || Row() >= RowCount() || !CellRect(Col(), Row()).IsEmpty() ||
      !IsTypingInCell())
    return;
  ClampInView(TGridCoord{Col(), Row()});
}

void TqvCustomDBGrid::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs,
                                      TGridDrawInfo& FixedInfo) {
  // The cell before the boundary: five pixels towards the leading edge.
  int C, R;
  // Without the shift, a pointer just past a boundary would find the following column. With the
  // boundary at 100 and the pointer at 103, testing 98 finds the column to be sized.
  CellAtPoint(UseRightToLeftAlignment() ? X + 5 : X - 5, Y, C, R);
  if (R == 0 && FOptions.Contains(dgTitles) && C >= FIndicatorOffset) {
    String Group = GetColumn(DataColOf(C))->GroupName();
    if (!Group.empty()) {
      TRect Header;
      int Last = C, First = C;
      GetGroupHeaderRect(C, 0, Header, true, Last, First);
      TRect Title;
      GetTitleTextRect(C, 0, Title);
      // Inside a group header the boundaries between member columns cannot be dragged, except that
      // of the last shown member. In the lower half each column's boundary works as usual.
      if (C != Last && Y < Title.Top) {
        State = gsNormal;
        Index = -1;
        // The early exits skip the inherited method, so the caller's FixedInfo has to be filled
        // here.
        CalcFixedInfo(FixedInfo);
        return;
      }
    }
  }
  // With proportional resizing, the title row offers no sizing at the last column's right edge or
  // outside the cells.
  if (UsesProportionalColResize() && R == 0 && (C == ColCount() - 1 || C < 0)) {
    State = gsNormal;
    Index = -1;
    CalcFixedInfo(FixedInfo);
    return;
  }
  TCustomGrid::CalcSizingState(X, Y, State, Index, SizingPos, SizingOfs, FixedInfo);
}

void TqvCustomDBGrid::CMShowingChanged(TMessage& Message) {
  TCustomGrid::Dispatch(Message);
  // An aligned grid laid out while it had no room (in a parent not shown yet) takes its place
  // once it shows.
  if (Showing() && Align() != alNone && (Width() == 0 || Height() == 0) && !PatchFlags.NoRealignWhenEmpty &&
      qvClassInheritsFrom(ClassType(), "TqvDBGrid"))
    RequestAlign();
}

// --- TqvGridHintWindow ------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TqvGridHintWindow)

TqvGridHintWindow::TqvGridHintWindow(TComponent* AOwner) : TCustomControl(AOwner) { SetVisible(false); }

// Makes a borderline popup without a parent window, so it can extend beyond the grid. The tool
// window style keeps it off the taskbar, and CS_SAVEBITS lets Windows restore the covered area
// without repainting it.
void TqvGridHintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WndParent = nullptr;
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TqvGridHintWindow::ActivateHint(const TRect& Rect, const String& Text) {
  SetText(Text);
  // SetWindowPos below uses the raw handle, so the window has to exist first.
  HandleNeeded();
  // SWP_NOACTIVATE leaves the activation and the keyboard where they are while the hint appears.
  SetWindowPos(FHandle, HWND_TOPMOST, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  InvalidateShownWindow(FHandle, nullptr, true);
}

void TqvGridHintWindow::Paint() {
  TRect R = ClientRect();
  TCanvas* C = Canvas();
  C->Brush()->SetColor(Color());
  C->FillRect(R);
  R.Left += 1;
  R.Top += 2;
  TAlignment Shown = Alignment;
  // Right-to-left overrides the alignment taken from the field and keeps the text one pixel off
  // the right edge.
  if (RightToLeft) {
    Shown = taRightJustify;
    R.Right -= 1;
  }
  C->Font()->SetColor(clInfoText);
  // The background is already filled above, so the text routine is told not to fill it again.
  qvDrawCellText(C, R, 0, 0, Text(), Shown, qvCellNoFill | (WordWrap ? qvCellWordWrap : 0));
}
