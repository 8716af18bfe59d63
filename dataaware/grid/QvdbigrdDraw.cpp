// This file implements the drawing of one cell of the grid engine (DrawCell): title cells with
// group headers, title buttons and title images, the indicator column with its record-state
// glyphs, data cells with their colours, highlight, alternating rows and background picture,
// repeated group values, the cell text, the custom-drawing events; and the cells a "ControlType"
// line draws instead of text: check boxes, pictures of blob fields, images of an image list and
// embedded controls painted as pictures.
#include "Qvdbigrd.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <cstdio>

#include "Field.h"
#include "Forms.h"
#include "ScopeGuard.h"
#include "Streams.h"
#include "Qvintl.h"
#include "qvControlUtils.h"
#include "qvFieldSettings.h"
#include "qvLookupTables.h"
#include "qvPropAccess.h"
#include "qvRecordSearch.h"
#include "qvStrUtils.h"
#include "qvThemes.h"

// Paints grid cells one at a time through DrawCell, which stores the cell's rectangle, data row,
// data column and state in members that the later steps read instead of taking parameters.
// DrawControlCell gets the first chance at the cell; if it declines, the title, indicator or data
// routine draws it. Colour events run before the background is painted, because a changed brush
// sets FCustomColor, and that flag decides whether the row background is painted or the text step
// fills the rectangle. Code that needs another record moves the data link's active record and puts
// it back through a scope guard.
extern TCustomImageList* qvGridIndicatorGlyphs;

namespace {

// Theme parts and states of the header and the check box.
constexpr int HeaderItem = 1, HeaderNormal = 1, HeaderHot = 2, HeaderPressed = 3;
constexpr int CheckBoxPart = 3, CheckUncheckedNormal = 1, CheckUncheckedDisabled = 4, CheckCheckedNormal = 5,
              CheckCheckedDisabled = 8;

// The raster operation of a picture cell's copy mode name.
DWORD CopyModeFromName(const String& Name) {
  // Built at the first call and kept for later ones. The keys are matched exactly, so a name in
  // another spelling counts as unknown.
  static const std::map<String, DWORD> Modes = {
      {"Source Copy", SRCCOPY},          {"Source Paint", SRCPAINT},         {"Source And", SRCAND},
      {"Source Invert", SRCINVERT},      {"Source Erase", SRCERASE},         {"Not Source Copy", NOTSRCCOPY},
      {"Not Source Erase", NOTSRCERASE}, {"Merge Paint", MERGEPAINT}};
  auto Found = Modes.find(Name);
  // An unknown or empty name falls back to a plain copy, so a picture line without a copy mode
  // still draws.
  return Found == Modes.end() ? SRCCOPY : Found->second;
}

// ColorToRGB resolves system colours first, so a symbolic window colour counts as white when the
// system shows it as white.
bool IsWhite(TColor Color) { return ColorToRGB(Color) == 0xFFFFFF; }

// Whether the canvas already has the font: assigning one makes a new font handle, which costs
// more than drawing the cell's text, and most cells keep the font of the cell before.
bool SameFont(TFont* A, TFont* B) {
  // A property left out here would let one cell's font leak into the next. Link cells rely on the
  // comparison too: they turn the canvas font blue and underlined, the next cell finds a
  // difference, and DrawCell assigns the proper font again.
  return A->Name() == B->Name() && A->Height() == B->Height() && A->Style() == B->Style() &&
         A->Color() == B->Color() && A->Charset() == B->Charset() && A->Pitch() == B->Pitch() &&
         A->Orientation() == B->Orientation() && A->PixelsPerInch == B->PixelsPerInch;
}

}  // namespace

// --- The cell ---------------------------------------------------------------------------------

TCanvas* TqvCustomDBGrid::GetPaintCanvas() {
  // While a drag image is being made, the same drawing code is pointed at that image, so the
  // routines below must ask for the canvas here and not use the paint bitmap directly.
  if (FDrawingDragImage && FDragImage) return FDragImage->Canvas();
  return FPaintBitmap->Canvas();
}

// Painting always goes through the off-screen bitmap here (a right-to-left grid's too, through its
// mirror): the answer tells descendants what the library's setting and the layout ask for.
bool TqvCustomDBGrid::PaintsDirectly() {
  return !ControlState.Contains(csPaintCopy) &&
         (UseRightToLeftAlignment() || qvIntl->GridPaintStyle() == gpsDynamicDeviceContext);
}

// Moves the link to a buffered row and ignores a row outside the buffer, leaving the link where it
// was. It does not restore anything: callers save ActiveRecord first and put it back with a scope
// guard.
void TqvCustomDBGrid::SetActiveRecordFor(int DataRow) {
  if (DataRow >= 0 && DataRow < FDataLink->RecordCount()) FDataLink->SetActiveRecord(DataRow);
}

void TqvCustomDBGrid::DrawCell(int ACol, int ARow, const TRect& ARectIn, TGridDrawState AState) {
  // DataRow is negative for title rows and DataCol is negative for the indicator column; the
  // choices below rest on these signs.
  int DataRow = DataRowOf(ARow);
  int DataCol = DataColOf(ACol);
  TDataSet* Set = FDataLink->DataSet();
  bool Active = FDataLink->Active() && Set != nullptr && Set->Active();
  // 1. Rows past the last buffered record are not drawn.
  if (Active && !Set->IsEmpty() && DataRow >= FDataLink->RecordCount()) return;
  // The current cell's embedded control is laid over it: the cell may need no drawing.
  if (DataRow >= 0 && DataCol >= 0 && PlaceCellControl(ACol, ARow, AState)) return;
  // 2.
  FFocusFrameFlag = false;
  // Cleared for each cell that gets this far. DoAfterDrawCell and DrawBitmapCell set it when they
  // have drawn a line or frame at the cell's edge.
  FLinesDrawn = false;
  TRect ARect = ARectIn;
  // Limits a very wide column to twice the grid's width. In a grid 400 pixels wide, a cell whose
  // right edge is at 5000 is drawn only up to 800.
  ARect.Right = std::min(ARect.Right, 2 * Width());
  TCanvas* Canvas = GetPaintCanvas();
  TFont* CellFont = AState.Contains(gdFixed) ? FTitleFont : Font();
  if (!SameFont(Canvas->Font(), CellFont)) Canvas->SetFont(CellFont);
  // DrawTitleOrCellText and the cell routines read these members, so they must be set before any
  // drawing or event.
  FDrawRect = ARect;
  FDrawState = AState;
  FDrawDataRow = DataRow;
  FDrawDataCol = DataCol;
  // 3. The cell information.
  FCellInfo->Rect = ARect;
  FCellInfo->State = AState;
  FCellInfo->DataCol = DataCol;
  FCellInfo->DataRow = DataRow;
  FCellInfo->Field = DataCol >= 0 ? GetFieldByDataCol(DataCol) : nullptr;
  // FCellInfo is one object reused from cell to cell, so the four switches go back to true here;
  // otherwise a cell would inherit what the group logic or an event turned off for the one before.
  FCellInfo->DefaultDrawBackground = true;
  FCellInfo->DrawTopLine = true;
  FCellInfo->DrawBottomLine = true;
  FCellInfo->DefaultDrawContent = true;
  // 4. Group values and the before-draw event.
  if (Active && (!FGroupFieldName.empty() || OnBeforeDrawCell)) {
    int Saved = FDataLink->ActiveRecord();
    // The guard puts the link back on its record at the end of this block, also when the event
    // handler throws.
    TScopeGuard Restore([&] { FDataLink->SetActiveRecord(Saved); });
    if (DataRow >= 0) SetActiveRecordFor(DataRow);
    // Runs before the event, so a handler sees the group decision in the cell information and can
    // overrule it.
    SuppressRepeatedGroupValue(FCellInfo);
    if (OnBeforeDrawCell) OnBeforeDrawCell(this, FCellInfo);
    if (DataCol >= 0 && DataRow >= 0 && DataRow < 256 && DataCol < int(FColumns.size())) {
      unsigned char* Flags = FColumns[std::size_t(DataCol)]->EnsureRowLineFlags();
      // Bit 1 means the bottom line is left out and bit 2 the top line. A row in the middle of a
      // run of equal group values gets 1 | 2 = 3, and a row with both lines gets 0, which also
      // clears an older mark.
      Flags[DataRow] = (FCellInfo->DrawBottomLine ? 0 : 1) | (FCellInfo->DrawTopLine ? 0 : 2);
      if (Flags[DataRow] != 0) FSuppressedLines = true;
    }
  }
  // 5.
  Canvas->Brush()->SetStyle(bsSolid);
  // The brush is set after the before-draw event, so a brush colour chosen in that event does not
  // survive; the title and cell colour events are the place for that.
  Canvas->Brush()->SetColor(AState.Contains(gdFixed) ? FTitleColor : Color());
  // Must be cleared before any colour event of this cell, since the routines that follow only ever
  // set it to true.
  FCustomColor = false;
  // 6. Cells a control type draws.
  if (!DrawControlCell(ACol, ARow, ARect, AState)) {
    // 7.
    if (DataRow < 0) DrawTitleCell(ACol, ARow, ARect, AState);
    else if (DataCol < 0) DrawIndicatorCell(ACol, ARow, ARect, AState);
    else if (Active) DrawDataCell(ACol, ARow, ARect, AState);
  }
  // 8.
  if (Active) DoAfterDrawCell(FCellInfo);
}

// --- Titles -----------------------------------------------------------------------------------

bool TqvCustomDBGrid::ThemesOn() const { return FPaintThemes >= 0 ? FPaintThemes != 0 : qvThemesEnabledFor(this); }

// Draws a theme part through a cache of ready-made images. True means the part was painted or the
// rectangle was empty; false means the theme could not draw it and the caller has to paint a plain
// replacement.
bool TqvCustomDBGrid::DrawThemePart(TqvThemeData& Theme, int Part, int State, const TRect& Rect, TColor Back) {
  int W = Rect.Width(), H = Rect.Height();
  if (W <= 0 || H <= 0) return true;
  // The background colour belongs to the key because the part is drawn over a fill of that colour,
  // which may show through. Size is in it as well, so resizing a column makes new entries.
  std::array<int, 6> Key{&Theme == &FHeaderTheme ? 0 : 1, Part, State, W, H, int(ColorToRGB(Back))};
  auto Found = FThemeParts.find(Key);
  if (Found == FThemeParts.end()) {
    // A simple bound on memory: once more than 256 images are held, the next miss drops them all
    // and the cache fills again with what is in use.
    if (FThemeParts.size() > 256) FThemeParts.clear();
    auto Image = std::make_unique<TBitmap>();
    Image->SetPixelFormat(pf24bit);
    Image->SetSize(W, H);
    Image->Canvas()->Brush()->SetColor(Back);
    Image->Canvas()->FillRect(TRect(0, 0, W, H));
    // A failed drawing is stored as an empty entry, so the theme is not asked again for the same
    // key until the cache is cleared.
    if (!Theme.Draw(Image->Canvas()->Handle(), Part, State, TRect(0, 0, W, H))) Image.reset();
    Found = FThemeParts.emplace(Key, std::move(Image)).first;
  }
  if (!Found->second) return false;
  BitBlt(GetPaintCanvas()->Handle(), Rect.Left, Rect.Top, W, H, Found->second->Canvas()->Handle(), 0, 0, SRCCOPY);
  return true;
}

bool TqvCustomDBGrid::UseThemedTitles() const {
  // A picture for the fixed row takes the place of themed titles, and PaintTitleBackground then
  // draws it.
  return ThemesOn() && !FDisableThemesInTitle && FPaintOptions->FixedRowImage() == nullptr;
}

// Tells whether this title, or the group header above it, is to look pressed. GroupPart says which
// of the two is being drawn, and FPressedOnGroup which of the two the mouse went down on.
bool TqvCustomDBGrid::TitlePressedState(int ACol, bool GroupPart) const {
  if (!FTitleButtons || FDrawingDragImage || FPressedCol < 0) return false;
  if (FPressedOnGroup) {
    if (!GroupPart) return false;
    TRect Header;
    int Last = ACol, First = ACol;
    // Widens First and Last from this column to the columns the group header spans, so that
    // pressing the header over columns 2 to 4 shows it pressed while any of those three is
    // painted.
    GetGroupHeaderRect(ACol, 0, Header, false, Last, First);
    return FPressedCol >= First && FPressedCol <= Last;
  }
  // A press on a column title does not press the header of its group: for the group part this is
  // true only when the column has no group name.
  return FPressedCol == ACol && (!GroupPart || GetColumn(DataColOf(ACol))->GroupName().empty());
}

bool TqvCustomDBGrid::IsInHotGroupHeader(int ACol) const {
  if (FHotCol < 0 || !FOverGroupHeader) return false;
  String Group = GetColumn(DataColOf(ACol))->GroupName();
  // Groups are compared by name, so columns that carry the same group name light up together,
  // whether or not they stand side by side.
  return !Group.empty() && GetColumn(DataColOf(FHotCol))->GroupName() == Group;
}

void TqvCustomDBGrid::DrawThemedHeader(const TRect& Rect, int Pressed, bool Indicator, int ACol, bool GroupPart) {
  int State = HeaderNormal;
  // Pressed wins over hot. The hot state is further limited to grids with title buttons, and the
  // indicator and drag images do not get it.
  if (Pressed) {
    State = HeaderPressed;
  } else if (!Indicator && FTitleButtons && !FDrawingDragImage) {
    bool Hot = GroupPart ? IsInHotGroupHeader(ACol) : (FHotCol == ACol && FHotRow == 0 && !FOverGroupHeader);
    if (Hot) State = HeaderHot;
  }
  TRect R = Rect;
  // The themed part reaches one pixel past the right edge of the cell. The plain fallback below
  // gets the unchanged rectangle, because PaintTitleBackground makes its own adjustment on the
  // left.
  R.Right += 1;
  if (!DrawThemePart(FHeaderTheme, HeaderItem, State, R, FTitleColor)) PaintTitleBackground(Rect);
}

void TqvCustomDBGrid::PaintTitleBackground(const TRect& Rect) {
  TCanvas* Canvas = GetPaintCanvas();
  TRect R = Rect;
  R.Left -= 1;
  if (TqvBitmap* Image = FPaintOptions->FixedRowImage()) {
    // Source and target use the same coordinates, so the picture runs on across neighbouring
    // titles instead of starting again in each cell.
    BitBlt(Canvas->Handle(), R.Left, R.Top, R.Width(), R.Height(), Image->DC(), R.Left, R.Top, SRCCOPY);
  } else {
    // Fills with whatever colour the canvas brush holds: the title colour from DrawCell unless
    // something has changed it since.
    Canvas->FillRect(R);
  }
}

void TqvCustomDBGrid::DoCalcTitleAttributes(const String& Name, TFont* AFont, TAlignment& Alignment, TBrush* ABrush) {
  TColor Before = ABrush->Color();
  if (OnCalcTitleAttributes) OnCalcTitleAttributes(this, Name, AFont, ABrush, Alignment);
  // Only a changed brush colour counts as custom. A handler that changes just the font or the
  // alignment leaves the normal title background in place.
  if (ABrush->Color() != Before) FCustomColor = true;
}

void TqvCustomDBGrid::DoDrawTitleCell(TCanvas* ACanvas, TField* Field, const TRect& Rect, bool& Default) {
  if (OnDrawTitleCell) OnDrawTitleCell(this, ACanvas, Field, Rect, Default);
}

void TqvCustomDBGrid::DoDrawGroupHeaderCell(TCanvas* ACanvas, const String& Name, const TRect& Rect, bool& Default) {
  if (OnDrawGroupHeaderCell) OnDrawGroupHeaderCell(this, ACanvas, Name, Rect, Default);
}

void TqvCustomDBGrid::DoCalcTitleImage(TField* Field, TqvTitleImageAttributes& Attributes) {
  if (OnCalcTitleImage) OnCalcTitleImage(this, Field, Attributes);
}

// Draws either a column title or the group header above it; the rectangle passed in tells which.
// The attribute event comes first, then the background, then the image, which narrows the space
// for the text, and last the text.
void TqvCustomDBGrid::DrawTitleCell(int ACol, int, TRect ARect, TGridDrawState) {
  TCanvas* Canvas = GetPaintCanvas();
  int DataCol = DataColOf(ACol);
  // The limit by field count applies only when columns come from the dataset's fields; otherwise
  // any column right of the indicator gets a title.
  bool Mapped = DataCol >= 0 && (!FUseTFields || DataCol < GetFieldCount());
  if (!Mapped) {
    // The indicator's title cell, and columns past the mapped fields.
    if (UseThemedTitles()) DrawThemedHeader(ARect, 0, true, ACol, false);
    else if (FCellInfo->DefaultDrawBackground) PaintTitleBackground(ARect);
    return;
  }
  // T1.
  if (FOptions.Contains(dgIndicator) && DataCol == 0 && FIndicatorButton != nullptr && FIndicatorButton->Visible())
    FIndicatorButton->Invalidate();
  // T2.
  TField* Field = GetFieldByDataCol(DataCol);
  String Title = Field != nullptr ? Field->DisplayLabel() : String();
  String FieldName = Field != nullptr ? Field->FieldName() : String();
  if (!FUseTFields) {
    // A column without a field takes its name from the Selected line at its own position, so that
    // it still has a name for the search below and for the attribute event.
    if (Field == nullptr && DataCol < FSelected->Count()) FieldName = TqvLineParts(FSelected->Strings(DataCol), '\t').Part(0);
    int Index = -1;
    if (qvFindSelectedField(FSelected, FieldName, Index)) {
      TqvLineParts Line(FSelected->Strings(Index), '\t');
      // The third tab-separated part of the line is the title. A line with City, 20 and Town gives
      // "Town" for the field City; a line with fewer parts keeps the field's display label.
      if (Line.Count() > 2) Title = Line.Part(2);
    }
  }
  // T3.
  String Group = GetColumn(DataCol)->GroupName();
  // The group header is recognised by its shape: it starts at the top of the grid and is lower
  // than the title row. In a title row 40 high, the rectangle from 0 to 20 is the header, and the
  // one from 20 to 40 is the column title.
  bool GroupPart = !Group.empty() && ARect.Top == 0 && ARect.Height() < RowHeights(0);
  String Name = GroupPart ? Group : FieldName;
  TAlignment Alignment = GroupPart ? taCenter : FTitleAlignment;
  // T4.
  TqvTitleImageAttributes Image;
  // Has to come before the background, because the handler's brush colour and the resulting
  // FCustomColor choose how the background is painted.
  DoCalcTitleAttributes(Name, Canvas->Font(), Alignment, Canvas->Brush());
  // T5, T6.
  bool Pressed = TitlePressedState(ACol, GroupPart);
  if (FCellInfo->DefaultDrawBackground) {
    TRect Back = ARect;
    if (!FDrawingDragImage) {
      TGridDrawInfo Info;
      CalcDrawInfo(Info);
      // A column scrolled partly under the fixed columns has a left edge inside them; cutting the
      // background at the boundary keeps it from painting over the fixed titles.
      if (Back.Left < Info.Horz.FixedBoundary && ACol >= FixedCols()) Back.Left = Info.Horz.FixedBoundary;
    }
    if (UseThemedTitles()) DrawThemedHeader(Back, Pressed ? 1 : 0, false, ACol, GroupPart);
    else if (FCustomColor) Canvas->FillRect(Back);
    else PaintTitleBackground(Back);
  }
  // T7.
  FDrawRect = ARect;
  if (Field != nullptr) DoCalcTitleImage(Field, Image);
  // A pressed title moves its image one pixel right and down; DrawTitleOrCellText moves the text
  // by the same amount.
  int Offset = Pressed ? 1 : 0;
  TRect TextRect = ARect;
  if (Image.ImageIndex >= 0 && FTitleImageList != nullptr && FCellInfo->DefaultDrawBackground) {
    int W = FTitleImageList->Width(), H = FTitleImageList->Height();
    int Y = ARect.Top + (ARect.Height() - H) / 2 + Offset;
    int X;
    if (Image.Alignment == taLeftJustify) {
      X = ARect.Left + Image.Margin + Offset;
      // The text starts after the image and a second margin. With the cell at 100, a margin of 2
      // and an image 16 wide, the image stands at 102 and the text begins at 120. The minimum
      // stops the text rectangle from turning inside out in a narrow column.
      TextRect.Left = std::min(X + W + Image.Margin, ARect.Right);
    } else if (Image.Alignment == taRightJustify) {
      X = ARect.Right - W - Image.Margin + Offset;
      TextRect.Right = std::max(X, ARect.Left);
    } else {
      X = ARect.Left + (ARect.Width() - W) / 2 + Offset;
    }
    FTitleImageList->Draw(Canvas, X, Y, Image.ImageIndex);
  }
  // T8.
  bool Default = true;
  if (Field != nullptr) {
    if (GroupPart) DoDrawGroupHeaderCell(Canvas, Group, ARect, Default);
    else DoDrawTitleCell(Canvas, Field, ARect, Default);
  }
  // A centred image takes the place of the text. Left and right images share the cell with it.
  if (Default && !(Image.ImageIndex >= 0 && FTitleImageList != nullptr && Image.Alignment == taCenter)) {
    String Text = GroupPart ? (FInGroupDrag && FDrawingDragImage ? String() : Group) : Title;
    // DrawTitleOrCellText takes its rectangle from this member. Only the left and right sides
    // differ from the cell here, so its own test for a group header, made on top and height, still
    // gives the same answer.
    FDrawRect = TextRect;
    DrawTitleOrCellText(Text, Alignment, !FCustomColor);
    FDrawRect = ARect;
  }
}

// --- The indicator ----------------------------------------------------------------------------

void TqvCustomDBGrid::DrawIndicatorGlyph(const TRect& Cell, int Glyph) {
  // A missing image list or a glyph number outside it draws nothing, and the indicator keeps its
  // plain background.
  if (qvGridIndicatorGlyphs == nullptr || Glyph < 0 || Glyph >= qvGridIndicatorGlyphs->Count()) return;
  // The glyph on white, its black pixels in the icon colour, drawn with white left out.
  TBitmap Image;
  qvGridIndicatorGlyphs->GetBitmap(Glyph, &Image);
  int W = Image.Width(), H = Image.Height();
  TBitmap Coloured;
  Coloured.SetPixelFormat(pf24bit);
  Coloured.SetSize(W, H);
  Coloured.Canvas()->Brush()->SetColor(FIndicatorIconColor);
  Coloured.Canvas()->BrushCopy(Rect(0, 0, W, H), &Image, Rect(0, 0, W, H), clBlack);
  Coloured.SetTransparentColor(clWhite);
  Coloured.SetTransparent(true);
  // Centres between zero and the cell's right edge, which suits a column that starts at the left
  // side of the grid.
  int X = (Cell.Right - W) / 2 + 1;
  // Centred in the default row height, not the actual one, so in a taller row the glyph stays near
  // the first line. With a top of 40, a default height of 20 and a glyph 10 high, Y is 45 whatever
  // the row's height.
  int Y = (2 * Cell.Top + DefaultRowHeight() - H) / 2;
  GetPaintCanvas()->Draw(X, Y, &Coloured);
}

void TqvCustomDBGrid::DrawIndicatorCell(int, int ARow, const TRect& ARect, TGridDrawState) {
  TRect R = ARect;
  R.Left -= 1;
  // The background also covers the pixel below the cell, unless the bottom data line is hidden.
  R.Bottom += FOptions.Contains(dgHideBottomDataLine) ? 0 : 1;
  if (UseThemedTitles()) {
    DrawThemedHeader(R, 0, true, 0, false);
  } else {
    R.Top -= 1;
    if (FCellInfo->DefaultDrawBackground) PaintFixedColumnBackground(R, DataRowOf(ARow), FTitleColor);
  }
  if (!FDataLink->Active()) return;
  int DataRow = DataRowOf(ARow);
  bool Current = DataRow == FDataLink->ActiveRecord();  // the link is not moved here
  TDataSetState State = FDataLink->DataSet()->State();
  int Glyph = -1;
  if (Current) {
    // The glyph numbers are positions in the image list: 0 current, 1 editing, 2 inserting, 3
    // selected but not current, 4 current and selected. Editing and inserting outrank the
    // selection mark.
    if (State == dsEdit) Glyph = 1;
    else if (State == dsInsert) Glyph = 2;
    else if (FOptions.Contains(dgMultiSelect) && IsRowSelected(DataRow)) Glyph = 4;
    else Glyph = 0;
  } else if (State == dsBrowse && FOptions.Contains(dgMultiSelect) && IsRowSelected(DataRow)) {
    // Other selected rows show their mark only while the dataset is browsing, so during an edit or
    // insert the current row alone carries a glyph.
    Glyph = 3;
  }
  if (Glyph >= 0) DrawIndicatorGlyph(ARect, Glyph);
  // Remembers the grid row that carries the current-record glyph, counted with the title rows.
  if (Current) FIndicatorRow = FTitleOffset + DataRow;
}

// --- Data cells -------------------------------------------------------------------------------

bool TqvCustomDBGrid::IsCellHighlighted(int DataCol, int DataRow, TGridDrawState State) {
  // With multi-select, the selection alone decides for data cells: neither the current cell nor
  // the focus makes a difference.
  if (FOptions.Contains(dgMultiSelect) && !State.Contains(gdFixed)) return IsRowSelected(DataRow);
  (void)DataCol;
  // An active record colour other than clNone extends the highlight from the selected cell to the
  // whole current row.
  bool Result = State.Contains(gdSelected) ||
                (DataRow == CurrentDataRow() && FPaintOptions->ActiveRecordColor() != clNone);
  // Without dgAlwaysShowSelection, the highlight disappears while the grid lacks the focus.
  if (Result && !FOptions.Contains(dgAlwaysShowSelection)) Result = FHasFocus;
  return Result;
}

void TqvCustomDBGrid::DoCalcCellColors(TField* Field, TGridDrawState State, TBrush* ABrush, TFont* AFont, bool Highlight) {
  if (OnCalcCellColors) OnCalcCellColors(this, Field, State, Highlight, AFont, ABrush);
}

// Lets the program recolour a cell and notes whether it did. The comparison is with the colour on
// entry, which for a highlighted cell is the highlight colour, so a handler that leaves it alone
// does not count as custom. FCustomColor is only raised here, not lowered.
bool TqvCustomDBGrid::ApplyCellColors(TField* Field, TGridDrawState State, TBrush* ABrush, TFont* AFont, bool Highlight) {
  TColor Before = ABrush->Color();
  DoCalcCellColors(Field, State, ABrush, AFont, Highlight);
  FWhiteBackground = IsWhite(ABrush->Color());
  bool Changed = ABrush->Color() != Before;
  if (Changed) FCustomColor = true;
  return Changed;
}

void TqvCustomDBGrid::DrawDataCell(int, int, const TRect& ARect, TGridDrawState AState) {
  TCanvas* Canvas = GetPaintCanvas();
  int DataRow = FDrawDataRow;
  int DataCol = FDrawDataCol;
  int Saved = FDataLink->ActiveRecord();
  TScopeGuard Restore([&] { FDataLink->SetActiveRecord(Saved); });
  // The text, the colour event and the program's drawing all read the current record, so the link
  // has to stand on this row until the method ends.
  SetActiveRecordFor(DataRow);
  // Cleared before the display text is fetched and read afterwards, when the alignment is chosen;
  // that order must stay.
  FLeftAlignedDisplayText = false;
  TField* Field = GetFieldByDataCol(DataCol);
  // D2.
  String Text = GetFieldDisplayTextW(DataCol);
  // D3.
  bool Highlight = IsCellHighlighted(DataCol, DataRow, AState);
  // D4.
  if (DataCol + FIndicatorOffset < int(FCache.size()) && FCache[std::size_t(DataCol + FIndicatorOffset)]->ControlKind == "URL-Link") {
    // Link colours go on before the highlight step, so a highlighted link still gets the highlight
    // text colour and keeps only the underline.
    Canvas->Font()->SetStyle(Canvas->Font()->Style() + TFontStyles{fsUnderline});
    bool Hovered = FURLCol == DataCol + FIndicatorOffset && FURLRow == DataRow + FTitleOffset;
    Canvas->Font()->SetColor(Hovered ? clRed : clBlue);
  }
  // D5.
  bool ThemedInChild = false;
  if (Highlight) {
    HWND Focus = GetFocus();
    // True when themes are on and the focus is in a child window of the grid, such as an embedded
    // editor, and not in the grid itself. The highlight colours and the default text are then left
    // out for the highlighted cells.
    ThemedInChild = ThemesOn() && Focus != nullptr && Focus != FHandle && IsChild(FHandle, Focus);
    if (!ThemedInChild) {
      Canvas->Brush()->SetColor(GetActiveRecordColor());
      // Without row select, the current cell takes the system highlight colour and so stands out
      // from the rest of its row, which has the active record colour.
      if (!FOptions.Contains(dgRowSelect) && DataRow == CurrentDataRow() && Col() == DataCol + FIndicatorOffset)
        Canvas->Brush()->SetColor(clHighlight);
      Canvas->Font()->SetColor(clHighlightText);
    }
  }
  // D6.
  ApplyCellColors(Field, AState, Canvas->Brush(), Canvas->Font(), Highlight);
  bool ContentByDefault = FCellInfo->DefaultDrawContent;
  // D7.
  if (FCellInfo->DefaultDrawBackground) {
    if (DataCol < FixedCols() - FIndicatorOffset) {
      TRect R = ARect;
      if (!FOptions.Contains(dgHideBottomDataLine)) R.Bottom += 1;
      PaintFixedColumnBackground(R, DataRow, clNone);
    } else if (FPaintOptions->HasDataCellBackground() && !Highlight && !FCustomColor) {
      PaintDataRowBackground(ARect, DataRow, clNone);
    } else if (DefaultDrawing && !ThemedInChild && !ContentByDefault) {
      // Content is switched off for repeated group values. The fill then reaches one pixel above
      // and below the cell, over the places of the row lines, so the run looks like one tall cell.
      TRect R = ARect;
      R.Top -= 1;
      R.Bottom += 1;
      PaintDataRowBackground(R, DataRow, Canvas->Brush()->Color());
    } else if (!Highlight && !FCustomColor && !ThemedInChild) {
      // The row's own background (alternating colour, picture) under the text drawn without fill.
      PaintDataRowBackground(ARect, DataRow, Canvas->Brush()->Color());
    }
  }
  // D8.
  if (DefaultDrawing && !ThemedInChild && ContentByDefault) {
    TAlignment Alignment = Field != nullptr && !FLeftAlignedDisplayText ? Field->Alignment() : taLeftJustify;
    // Highlighted and custom-coloured cells got no row background above, so the text step fills
    // them with the brush colour. In the other cases it must not fill, or it would wipe out the
    // alternating colour or picture.
    DrawTitleOrCellText(Text, Alignment, !Highlight && !FCustomColor);
  }
  // D9. An exception of the program's drawing does not stop the painting.
  try {
    DoDrawDataCell(ARect, Field, AState);
  } catch (...) {
  }
}

void TqvCustomDBGrid::DoDrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State) {
  if (OnDrawDataCell) OnDrawDataCell(this, Rect, Field, State);
}

void TqvCustomDBGrid::DrawTitleOrCellText(const String& Text, TAlignment Alignment, bool WithoutFill) {
  if (!FCellInfo->DefaultDrawContent) return;
  TCanvas* Canvas = GetPaintCanvas();
  const TRect& R = FDrawRect;
  // A negative data row means a title, which has its own layout: centred vertically, with optional
  // line breaks, and shifted when pressed.
  if (FDrawDataRow < 0) {
    int P = TitlePressedState(FDrawDataCol + FIndicatorOffset, R.Top == 0 && R.Height() < RowHeights(0)) ? 1 : 0;
    // A tilde in a title marks a line break, counted unless the grid is set to one title line.
    // "Unit~price" makes two lines; with a text height of 13 in a cell 40 high, the text starts 20
    // - 13 = 7 pixels down.
    int Lines = FTitleLines != 1 ? qvCountChar(Text, '~') + 1 : 1;
    int TextHeight = Canvas->TextHeight("W");
    int VOffset = int(std::lround(R.Height() / 2.0 - TextHeight * Lines / 2.0));
    String Shown = qvReplaceChar(Text, '~', '\r');
    int Flags = qvCellEndEllipsis | qvCellNoFill;
    // Titles that do not come from fields treat an ampersand as a shortcut mark; field titles show
    // it as it is.
    if (!FUseTFields) Flags |= qvCellShowPrefix;
    if (!WithoutFill) Flags &= ~qvCellNoFill;
    DrawCellText(Canvas, R, P + 2, Flags, Alignment, Shown, VOffset + P);
    return;
  }
  int Flags = WithoutFill ? qvCellNoFill : 0;
  HDC DC = Canvas->Handle();
  int YOffset = DrawsFixedRowLines() ? 2 : 1;
  if (FOptions.Contains(dgWordWrap)) {
    Flags |= qvCellWordWrap;
    if (FOptions.Contains(dgTrailingEllipsis)) {
      // The measurement below works on the device context, so the cell's font has to be selected
      // into it first.
      TSelectedObject FontSelected(DC, Canvas->Font()->Handle());
      // An ellipsis makes DrawCellText give up word breaking, so with word wrap it is asked for
      // only when the cell has room for one line.
      if (qvRectHoldsOneLine(DC, R, DT_WORDBREAK)) Flags |= qvCellEndEllipsis;
    }
  } else if (FOptions.Contains(dgTrailingEllipsis)) {
    Flags |= qvCellEndEllipsis;
  }
  DrawCellText(Canvas, R, 2, Flags, Alignment, Text, YOffset);
}

// Lays out and draws one text in a cell. XOffset and YOffset are margins inside the rectangle, and
// the flags choose fill, wrapping, ellipsis and shortcut marks. A fast path handles a single line
// that fits; everything else goes to DrawText.
void TqvCustomDBGrid::DrawCellText(TCanvas* ACanvas, const TRect& Rect, int XOffset, int Flags, TAlignment Alignment,
                                   const String& Text, int YOffset) {
  int W = Rect.Width(), H = Rect.Height();
  TRect TextRect;
  UINT Format = DT_EXPANDTABS | DT_NOPREFIX;
  switch (Alignment) {
    case taRightJustify:
      TextRect = TRect(XOffset, YOffset, W - 2, H - 1);
      Format |= DT_RIGHT;
      break;
    case taCenter:
      // An offset of 3 or more comes from a pressed title. The left edge then moves by 2, which
      // moves the centre by 1: in a cell 100 wide the text is centred on 51 instead of 50.
      TextRect = TRect(XOffset < 3 ? 0 : 2, YOffset, W, H - 1);
      Format |= DT_CENTER;
      break;
    default:
      TextRect = TRect(XOffset, YOffset, W, H - 1);
      break;
  }
  // The rectangle was built relative to the cell; this moves it to its place on the canvas.
  TextRect = TRect(TextRect.Left + Rect.Left, TextRect.Top + Rect.Top, TextRect.Right + Rect.Left, TextRect.Bottom + Rect.Top);
  ACanvas->Brush()->SetStyle(bsSolid);
  // Fills the whole cell and not just the text rectangle, otherwise the margins would keep their
  // old colour.
  if (!(Flags & qvCellNoFill)) ACanvas->FillRect(Rect);
  HDC DC = ACanvas->Handle();
  TSelectedObject Font(DC, ACanvas->Font()->Handle());
  // The font is selected by its handle, which carries no colour, so the text colour is set on the
  // device context separately.
  SetTextColor(DC, ColorToRGB(ACanvas->Font()->Color()));
  int OldMode = SetBkMode(DC, TRANSPARENT);
  if (Flags & qvCellShowPrefix) Format &= ~UINT(DT_NOPREFIX);
  // Most cells hold one line that fits: it is drawn as DrawText would place it (top line, by the
  // alignment, clipped to the text rectangle) at the cost of one measure, where DrawText with its
  // breaks and ellipsis costs several times that.
  bool Plain = Text.find_first_of((Format & DT_NOPREFIX) ? "\t\r\n" : "\t\r\n&") == String::npos;
  // On a mirrored canvas (a right-to-left grid) the text goes where the mirror shows the place
  // worked out here, its letters unmirrored: a left-aligned text ends at the cell's right.
  bool Mirrored = FMirrorWidth > 0 && ACanvas == GetPaintCanvas() && (GetLayout(DC) & LAYOUT_RTL) != 0;
  SIZE Extent{};
  if (Plain && GetTextExtentPoint32A(DC, Text.c_str(), int(Text.size()), &Extent) && Extent.cx <= TextRect.Width()) {
    int X = TextRect.Left;
    // Right-aligned text starts at the right edge less its measured width: an edge at 98 and a
    // width of 30 give X = 68.
    if (Format & DT_RIGHT) X = TextRect.Right - Extent.cx;
    else if (Format & DT_CENTER) X = (TextRect.Left + TextRect.Right - Extent.cx) / 2;
    if (Mirrored) {
      TRect Box = DeviceRect(TRect(X, TextRect.Top, X + Extent.cx, TextRect.Bottom));
      TRect Clip = DeviceRect(TextRect);
      TDeviceLayout Device(DC);
      ExtTextOutA(DC, Box.Left, Box.Top, ETO_CLIPPED, AsRECT(Clip), Text.c_str(), UINT(Text.size()), nullptr);
    } else {
      ExtTextOutA(DC, X, TextRect.Top, ETO_CLIPPED, AsRECT(TextRect), Text.c_str(), UINT(Text.size()), nullptr);
    }
    // This path returns early, so it restores the background mode itself.
    SetBkMode(DC, OldMode);
    return;
  }
  if (Flags & qvCellWordWrap) Format |= DT_WORDBREAK;
  // Breaking is dropped when an ellipsis is wanted or the rectangle has room for just one line, so
  // that the text runs on along that line instead of wrapping out of sight.
  if ((Format & DT_WORDBREAK) && ((Flags & qvCellEndEllipsis) || qvRectHoldsOneLine(DC, TextRect, Format)))
    Format &= ~UINT(DT_WORDBREAK);
  if (Flags & qvCellEndEllipsis) Format |= DT_END_ELLIPSIS;
  if (Mirrored) {
    // Each line flush with the mirrored side: left and right exchanged.
    if (Format & DT_RIGHT) Format &= ~UINT(DT_RIGHT);
    else if (!(Format & DT_CENTER)) Format |= DT_RIGHT;
    TRect Device = DeviceRect(TextRect);
    TDeviceLayout Unmirrored(DC);
    DrawTextA(DC, Text.c_str(), int(Text.size()), AsRECT(Device), Format);
  } else {
    DrawTextA(DC, Text.c_str(), int(Text.size()), AsRECT(TextRect), Format);
  }
  SetBkMode(DC, OldMode);
}

// --- Backgrounds ------------------------------------------------------------------------------

void TqvCustomDBGrid::PaintCellBackground(const TRect& Rect) {
  TCanvas* Canvas = GetPaintCanvas();
  if (TqvBitmap* Image = FPaintOptions->AlternatingRowImage()) {
    BitBlt(Canvas->Handle(), Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), Image->DC(), Rect.Left, Rect.Top, SRCCOPY);
    return;
  }
  // The brush colour is put back because the text step that follows may still fill with it.
  TColor Saved = Canvas->Brush()->Color();
  Canvas->Brush()->SetColor(FPaintOptions->AlternatingRowColor());
  Canvas->FillRect(Rect);
  Canvas->Brush()->SetColor(Saved);
}

// Paints the background of a data cell by the first choice that applies: alternating row,
// background picture, the program's own painting, then a plain colour. A colour of clNone means no
// plain fill. The canvas brush comes out unchanged.
void TqvCustomDBGrid::PaintDataRowBackground(const TRect& Rect, int DataRow, TColor Color) {
  TCanvas* Canvas = GetPaintCanvas();
  bool NoRowLines = !FOptions.Contains(dgRowLines) && !FOptions.Contains(dgHideBottomDataLine);
  // FParityFlag decides which rows alternate: when it is false, rows 1, 3 and 5 get the
  // alternating look, and when it is true, rows 0, 2 and 4. DrawImageIndexCell repeats this test
  // and has to stay in step with it.
  if (FPaintOptions->AlternatingRowColor() != clNone && FPaintOptions->AlternatingRowRegions().Contains(arrDataColumns) &&
      DataRow >= 0 && ((DataRow & 1) != 0) != FParityFlag) {
    TRect R = Rect;
    if (!FOptions.Contains(dgColLinesDisableFixed)) R.Left -= 1;
    // When no row lines are drawn, the background takes over the pixel where the line would be, so
    // no gap shows between rows.
    if (NoRowLines) R.Bottom += 1;
    PaintCellBackground(R);
  } else if (FPaintOptions->HasDataCellBackground()) {
    TRect R = Rect;
    if (NoRowLines) R.Bottom += 1;
    TBitmap* Image = FPaintOptions->BackgroundImage();
    // Copied from the same coordinates as the target, so the picture runs through the cells as one
    // image.
    BitBlt(Canvas->Handle(), R.Left, R.Top, R.Width(), R.Height(), Image->Canvas()->Handle(), R.Left, R.Top, SRCCOPY);
  } else if (OnBeforePaint) {
    // The program paints the background.
  } else if (Color != clNone) {
    TColor Saved = Canvas->Brush()->Color();
    Canvas->Brush()->SetColor(Color);
    Canvas->FillRect(Rect);
    Canvas->Brush()->SetColor(Saved);
  }
}

// The counterpart for fixed columns: it has its own region switch and its own picture, paints
// exactly the given rectangle, and does nothing for clNone when neither of the other two applies.
void TqvCustomDBGrid::PaintFixedColumnBackground(const TRect& Rect, int DataRow, TColor Color) {
  TCanvas* Canvas = GetPaintCanvas();
  if (FPaintOptions->AlternatingRowColor() != clNone && FPaintOptions->AlternatingRowRegions().Contains(arrFixedColumns) &&
      DataRow >= 0 && ((DataRow & 1) != 0) != FParityFlag) {
    PaintCellBackground(Rect);
  } else if (TqvBitmap* Image = FPaintOptions->FixedColumnImage()) {
    BitBlt(Canvas->Handle(), Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), Image->DC(), Rect.Left, Rect.Top, SRCCOPY);
  } else if (Color != clNone) {
    TColor Saved = Canvas->Brush()->Color();
    Canvas->Brush()->SetColor(Color);
    Canvas->FillRect(Rect);
    Canvas->Brush()->SetColor(Saved);
  }
}

// --- Group values -----------------------------------------------------------------------------

void TqvCustomDBGrid::SuppressRepeatedGroupValue(TqvCustomDrawGridCellInfo* Info) {
  // Only data cells of the grouping column are concerned; other columns keep their lines and text.
  if (FGroupFieldName.empty() || Info->DataRow < 0 || Info->Field == nullptr ||
      !qvSameText(Info->Field->FieldName(), FGroupFieldName))
    return;
  String Here = Info->Field->AsString();
  String Other;
  // The values A, A, B show how a run is merged: the first A keeps its text and loses its bottom
  // line, the second loses its text and top line but keeps its bottom line, and B is untouched.
  if (GetNextRecordValue(FGroupFieldName, Other) && Other == Here) Info->DrawBottomLine = false;
  if (GetPriorRecordValue(FGroupFieldName, Other) && Other == Here) {
    Info->DrawTopLine = false;
    Info->DefaultDrawContent = false;
  }
}

void TqvCustomDBGrid::DoAfterDrawCell(TqvCustomDrawGridCellInfo* Info) {
  // Skips moving the link when there is neither a handler nor a grouping, which matters in a
  // method called for each drawn cell.
  if (!OnAfterDrawCell && FGroupFieldName.empty()) return;
  int Saved = FDataLink->ActiveRecord();
  TScopeGuard Restore([&] { FDataLink->SetActiveRecord(Saved); });
  if (Info->DataRow >= 0) {
    SetActiveRecordFor(Info->DataRow);
    TDataSet* Set = FDataLink->DataSet();
    if (!FGroupFieldName.empty() && Set->FindField(FGroupFieldName) != nullptr) {
      String Here = Set->FieldByName(FGroupFieldName)->AsString();
      String Next;
      // A differing next value means this row ends its group. The test reads the record and not
      // the cell's own field, so the black line runs under the columns other than the grouping one
      // too.
      if (GetNextRecordValue(FGroupFieldName, Next) && Next != Here) {
        TCanvas* Canvas = GetPaintCanvas();
        TColor SavedPen = Canvas->Pen()->Color();
        Canvas->Pen()->SetColor(clBlack);
        Canvas->MoveTo(Info->Rect.Left, Info->Rect.Bottom);
        Canvas->LineTo(Info->Rect.Right, Info->Rect.Bottom);
        Canvas->Pen()->SetColor(SavedPen);
        FLinesDrawn = true;
      }
    }
  }
  if (OnAfterDrawCell) OnAfterDrawCell(this, Info);
}

// --- Control cells ----------------------------------------------------------------------------

void TqvCustomDBGrid::PaintControlCellBackground(TField* Field, int DataCol, int DataRow, const TRect& Rect,
                                                 TGridDrawState State) {
  TCanvas* Canvas = GetPaintCanvas();
  bool Fixed = State.Contains(gdFixed);
  // Starts from the plain cell colour, because the canvas brush may still hold another one. Only a
  // highlighted cell is filled here; for a custom colour the caller fills if it needs to.
  Canvas->Brush()->SetColor(Fixed ? FTitleColor : Color());
  FDrawDataRow = DataRow;
  FDrawDataCol = DataCol;
  bool Highlight = IsCellHighlighted(DataCol, DataRow, State);
  if (Highlight) {
    Canvas->Brush()->SetColor(GetActiveRecordColor());
    if (!FOptions.Contains(dgRowSelect) && DataRow == CurrentDataRow() && Col() == DataCol + FIndicatorOffset)
      Canvas->Brush()->SetColor(clHighlight);
    Canvas->Font()->SetColor(clHighlightText);
  }
  ApplyCellColors(Field, State, Canvas->Brush(), Canvas->Font(), Highlight);
  if (Highlight) {
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->FillRect(Rect);
    TCustomForm* Form = GetParentForm(this);
    if (!ComponentState().Contains(csDesigning) && Form != nullptr && Form->ActiveControl() == this &&
        !FOptions.Contains(dgRowSelect))
      FFocusFrameFlag = true;
  }
}

// Draws cells whose column has a control type. True means the cell is finished; false sends
// DrawCell on to the normal title, indicator or text drawing, so the early exits must come before
// anything is painted.
bool TqvCustomDBGrid::DrawControlCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  int DataCol = DataColOf(ACol), DataRow = DataRowOf(ARow);
  TField* Field = GetFieldByDataCol(DataCol);
  TDataSet* Set = FDataLink->DataSet();
  if (Field == nullptr || DataRow < 0 || Set == nullptr || !Set->Active()) return false;
  if (ACol >= int(FCache.size())) return false;
  TqvCacheColInfoItem* Item = FCache[std::size_t(ACol)];
  const String& Kind = Item->ControlKind;
  bool Known = Kind == "Bitmap" || Kind == "ImageIndex" || Kind == "CheckBox" || Kind == "CustomEdit" || Kind == "RichEdit";
  if (!Known) return false;
  TWinControl* Control = nullptr;
  if (Kind == "CustomEdit" || Kind == "RichEdit") {
    // Cells that use the shared date picker are drawn as text.
    if (!GetCellControl(ACol, ARow, Control) || Control == FDateTimePicker) return false;
    // Embedded controls are painted as pictures only when they are set to show at all times or
    // belong to one of these classes. Cells of other controls show their text instead.
    bool PaintAll = Item->AlwaysShow || qvClassInheritsFrom(Control->ClassType(), "TqvExpandButton") ||
                    qvClassInheritsFrom(Control->ClassType(), "TqvRadioGroup") ||
                    qvClassInheritsFrom(Control->ClassType(), "TqvCheckbox") ||
                    qvClassInheritsFrom(Control->ClassType(), "TqvMonthCalendar");
    if (!PaintAll) return false;
  }
  TCanvas* Canvas = GetPaintCanvas();
  // 1. Background.
  if (FCellInfo->DefaultDrawBackground) {
    if (AState.Contains(gdFixed) && ACol < FixedCols()) {
      TRect R = ARect;
      R.Left -= 1;
      if (FOptions.Contains(dgRowLinesDisableFixed) && FOptions.Contains(dgRowLines)) R.Top -= 1;
      PaintFixedColumnBackground(R, DataRow, FTitleColor);
    } else {
      PaintDataRowBackground(ARect, DataRow, clNone);
    }
  }
  // 2.
  TRect Cell;
  GetCellBounds(ACol, ARow, Cell);
  int Saved = FDataLink->ActiveRecord();
  TScopeGuard Restore([&] { FDataLink->SetActiveRecord(Saved); });
  // From here on, the field values, colour events and pictures belong to this row; the guard above
  // restores the link on every way out.
  SetActiveRecordFor(DataRow);
  // 3.
  if (Kind == "Bitmap") {
    if (FCellInfo->DefaultDrawContent) DrawBitmapCell(Field, Item->Params, DataRow, Cell);
  } else if (Kind == "ImageIndex") {
    PaintControlCellBackground(Field, DataCol, DataRow, Cell, AState);
    // PaintControlCellBackground fills only highlighted cells, so a colour set by the event needs
    // this extra fill.
    if (FCustomColor) Canvas->FillRect(Cell);
    bool Numeric = Field->InheritsFrom(TIntegerField::StaticClass()) || Field->InheritsFrom(TFloatField::StaticClass()) ||
                   Field->InheritsFrom(TLargeintField::StaticClass());
    if (Numeric && FImageList != nullptr && FCellInfo->DefaultDrawContent)
      DrawImageIndexCell(Field, Item->Params, DataRow, Cell, AState);
  } else if (Kind == "CheckBox") {
    TqvLineParts Values(Item->Params, ';');
    // The parameters hold the checked and the unchecked value. With "Y;N", a field that shows Y,
    // in upper or lower case, is drawn checked, and any other text unchecked.
    String Checked = Values.Part(0), State;
    // A calculated field named "selected" does not show its own value: its box follows whether the
    // row is selected in the grid.
    if (Field->Calculated() && qvSameText(Field->FieldName(), "selected"))
      State = IsCurrentRowSelected() ? Checked : Values.Part(1);
    else
      State = GetFieldDisplayTextW(DataCol);
    PaintControlCellBackground(Field, DataCol, DataRow, Cell, AState);
    if (FCustomColor) Canvas->FillRect(Cell);
    // A box of 10 by 10 in the middle of the cell: in a cell from 0 to 50, its left side is at 20.
    TRect Box = Bounds((Cell.Left + Cell.Right - 10) / 2, (Cell.Top + Cell.Bottom - 10) / 2, 10, 10);
    if (FCellInfo->DefaultDrawContent) DrawCheckBoxCell(Box, ACol, qvSameText(State, Checked), ARow);
  } else if (FCellInfo->DefaultDrawContent) {
    bool Current = ACol == Col() && ARow == Row();
    // The current cell is skipped while its control is visible, since the real control then lies
    // over it.
    if (!Control->Visible() || !Current) DrawCustomControlCell(Control, Field, Cell, AState);
  }
  // 4. The lines are the painting loop's (PaintCellGridLines).
  return true;
}

void TqvCustomDBGrid::DrawCheckBoxCell(const TRect& Box, int ACol, bool Checked, int) {
  TCanvas* Canvas = GetPaintCanvas();
  // The frame is larger than the mark's box: one pixel more at the left and top, two at the right
  // and bottom. A box from 20 to 30 gives a frame from 19 to 32, 13 pixels wide.
  TRect R(Box.Left - 1, Box.Top - 1, Box.Right + 2, Box.Bottom + 2);
  bool ReadOnlyColumn = GetColumn(DataColOf(ACol))->ReadOnly();
  TqvCheckBoxInGridStyle Style = qvIntl->CheckBoxInGridStyle();
  if (Style == cbStyleCheckmark || Style == cbStyleCheckmarkFlat || Style == cbStyleAuto) {
    if (ThemesOn()) {
      int State = Checked ? (ReadOnlyColumn ? CheckCheckedDisabled : CheckCheckedNormal)
                          : (ReadOnlyColumn ? CheckUncheckedDisabled : CheckUncheckedNormal);
      // The brush colour set by PaintControlCellBackground shows around the themed box, so that
      // call has to come first. If the theme cannot draw, the classic box below is used.
      if (DrawThemePart(FButtonTheme, CheckBoxPart, State, R, Canvas->Brush()->Color())) return;
    }
  }
  if (FMirrorWidth > 0) {
    // A right-to-left grid shows the box mirrored, mark and frame: it is drawn on its own, then
    // copied through the mirroring canvas (the system's drawing of a box through a mirror is not
    // where a mirror puts it).
    TBitmap Alone;
    Alone.SetPixelFormat(pf24bit);
    Alone.SetSize(R.Width(), R.Height());
    Alone.Canvas()->Brush()->SetColor(Canvas->Brush()->Color());
    Alone.Canvas()->FillRect(TRect(0, 0, R.Width(), R.Height()));
    // The box starts at 1 because the frame reaches one pixel further left and up, which puts its
    // corner at the bitmap's origin.
    DrawCheckBox(Alone.Canvas(), TRect(1, 1, 1 + Box.Width(), 1 + Box.Height()), ReadOnlyColumn, Checked, Style);
    BitBlt(Canvas->Handle(), R.Left, R.Top, R.Width(), R.Height(), Alone.Canvas()->Handle(), 0, 0, SRCCOPY);
    return;
  }
  DrawCheckBox(Canvas, Box, ReadOnlyColumn, Checked, Style);
}

// Draws the classic box on any canvas, so the normal and the mirrored way share it. Checkmark
// styles leave the mark to the system; other styles get an empty frame and a hand-drawn X.
void TqvCustomDBGrid::DrawCheckBox(TCanvas* Canvas, const TRect& Box, bool ReadOnlyColumn, bool Checked,
                                   int Style) {
  TRect R(Box.Left - 1, Box.Top - 1, Box.Right + 2, Box.Bottom + 2);
  HDC DC = Canvas->Handle();
  if (Style == cbStyleCheckmark || Style == cbStyleCheckmarkFlat || Style == cbStyleAuto) {
    UINT Flags = DFCS_BUTTONCHECK;
    if (Checked) Flags |= DFCS_CHECKED;
    if (Style == cbStyleCheckmarkFlat) Flags |= DFCS_FLAT;
    if (ReadOnlyColumn) Flags |= DFCS_INACTIVE;
    RECT Frame = R;
    DrawFrameControl(DC, &Frame, DFC_BUTTON, Flags);
    return;
  }
  // The X mark: an empty frame and, when checked, a black X three pixels thick.
  RECT Frame = R;
  DrawFrameControl(DC, &Frame, DFC_BUTTON, DFCS_BUTTONCHECK | (ReadOnlyColumn ? DFCS_INACTIVE : 0));
  if (!Checked) return;
  TColor SavedPen = Canvas->Pen()->Color();
  int SavedWidth = Canvas->Pen()->Width();
  Canvas->Pen()->SetColor(clBlack);
  Canvas->Pen()->SetWidth(1);
  int L = Box.Left, T = Box.Top, Rt = Box.Right, B = Box.Bottom;
  // Three lines for each diagonal. LineTo leaves out the end point, so the ends lie one pixel
  // beyond the mark: for a box from 0 to 10, the first line runs from (8, 2) towards (1, 9) and
  // its last pixel is (2, 8).
  const int Lines[6][4] = {{Rt - 2, T + 2, L + 1, B - 1}, {Rt - 3, T + 2, L + 1, B - 2}, {Rt - 2, T + 3, L + 2, B - 1},
                           {L + 2, T + 2, Rt - 1, B - 1}, {L + 2, T + 3, Rt - 2, B - 1}, {L + 3, T + 2, Rt - 1, B - 2}};
  for (const auto& Line : Lines) {
    Canvas->MoveTo(Line[0], Line[1]);
    Canvas->LineTo(Line[2], Line[3]);
  }
  Canvas->Pen()->SetColor(SavedPen);
  Canvas->Pen()->SetWidth(SavedWidth);
}

// Looks up a column's two check box values in the control type list, where a line such as
// "Paid;CheckBox;Y;N" gives Y and N. The first matching line with at least four parts wins;
// without one the result is false and both strings stay as they were.
bool TqvCustomDBGrid::GetCheckBoxValues(int ACol, int ARow, String& Checked, String& Unchecked) const {
  int DataCol = DataColOf(ACol);
  if (DataCol < 0 || DataRowOf(ARow) < 0) return false;
  TField* Field = GetFieldByDataCol(DataCol);
  String Name = Field != nullptr ? Field->FieldName() : GetColumnFieldName(ACol);
  TStrings* Lines = GetControlTypeList();
  if (Lines == nullptr || Name.empty()) return false;
  for (int i = 0; i < Lines->Count(); ++i) {
    TqvLineParts Parts(Lines->Strings(i), ';');
    if (Parts.Count() >= 4 && Parts.Part(0) == Name && Parts.Part(1) == "CheckBox") {
      Checked = Parts.Part(2);
      Unchecked = Parts.Part(3);
      return true;
    }
  }
  return false;
}

// Finds the field that holds the picture, loads it and draws it by the size mode and copy mode in
// Params. Where there is no usable picture, the cell still gets its background.
void TqvCustomDBGrid::DrawBitmapCell(TField* Field, const String& Params, int DataRow, const TRect& Rect) {
  TCanvas* Canvas = GetPaintCanvas();
  TGridDrawState State = FDrawState;
  TField* Source = Field;
  // 1. The field holding the picture.
  if (Field->Lookup()) {
    TDataSet* Lookup = Field->LookupDataSet();
    TField* Key = Field->DataSet()->FindField(Field->KeyFields());
    // The lookup dataset has to stand on the matching record before its blob is read; without a
    // match only the background is drawn.
    if (Lookup == nullptr || Key == nullptr ||
        !qvLocateFieldValue(Lookup, Key->AsString(), Field->LookupKeyFields(), mtExactMatch, true)) {
      PaintControlCellBackground(Field, FDrawDataCol, DataRow, Rect, State);
      return;
    }
    Source = Lookup->FindField(Field->LookupResultField());
  } else if (Field->Calculated()) {
    String LinkValue;
    TField* Result = nullptr;
    if (!qvFindLookupRecord(Field, LinkValue, Result)) {
      PaintControlCellBackground(Field, FDrawDataCol, DataRow, Rect, State);
      return;
    }
    Source = Result;
  }
  // 2. The picture, after its optional 8-byte header.
  TBitmap Picture;
  TDataSet* Set = FDataLink->DataSet();
  // A row that is just being inserted is not read for its picture, unless the picture comes from
  // another dataset through a lookup or calculated field.
  bool InsertedRow = Source == Field && !Field->Lookup() && !Field->Calculated() && Set->State() == dsInsert &&
                     DataRow == CurrentDataRow();
  if (Source != nullptr && !InsertedRow) {
    try {
      std::unique_ptr<TStream> Blob(Source->DataSet()->CreateBlobStream(Source, bmRead));
      long long Size = Blob->Size();
      if (Size > 7) {
        unsigned char Header[8];
        Blob->ReadBuffer(Header, 8);
        unsigned short A = unsigned(Header[0] | (Header[1] << 8));
        unsigned short B = unsigned(Header[2] | (Header[3] << 8));
        unsigned Length = unsigned(Header[4]) | (unsigned(Header[5]) << 8) | (unsigned(Header[6]) << 16) |
                          (unsigned(Header[7]) << 24);
        // The first eight bytes count as a header only if both marks fit and the length equals the
        // rest of the blob. With 1008 bytes the length must be 1000, and the picture is then read
        // from byte 8; otherwise reading goes back to the start.
        if (!(A == 1 && B == 256 && (long long)Length == Size - 8)) Blob->SetPosition(0);
      }
      Picture.LoadFromStream(Blob.get());
    } catch (...) {
      // An unreadable blob ends up as an empty picture, which the size test below treats like a
      // missing one.
      Picture.FreeImage();
    }
  }
  // 3.
  if (Picture.Width() < 1 || Picture.Height() < 1) {
    PaintControlCellBackground(Field, FDrawDataCol, DataRow, Rect, State);
    return;
  }
  // 4.
  TCopyMode OldMode = Canvas->CopyMode();
  TScopeGuard RestoreMode([&] { Canvas->SetCopyMode(OldMode); });
  TqvLineParts Parts(Params, ';');
  Canvas->SetCopyMode(CopyModeFromName(Parts.Part(1)));
  // The background must be there before the picture, because copy modes such as "Source And"
  // combine the picture with what is already on the canvas.
  PaintControlCellBackground(Field, FDrawDataCol, DataRow, Rect, State);
  int CW = Rect.Width(), CH = Rect.Height(), BW = Picture.Width(), BH = Picture.Height();
  int LX = FOptions.Contains(dgColLines) ? 1 : 0, LY = FOptions.Contains(dgRowLines) ? 1 : 0;
  HDC DC = Canvas->Handle();
  HDC From = Picture.Canvas()->Handle();
  // Shrinking drops rows and columns of pixels instead of merging their colours; the previous mode
  // is restored after the drawing.
  int OldStretch = SetStretchBltMode(DC, COLORONCOLOR);
  const String& Mode = Parts.Part(0);
  if (Mode == "Original Size") {
    // Cuts a large picture down to the cell instead of scaling it. With a picture 200 wide, a cell
    // 100 wide and column lines on, 99 pixels are copied, starting one pixel in from the cell's
    // left.
    int SW = std::min(BW, CW - 1), SH = std::min(BH, CH - 1);
    StretchBlt(DC, Rect.Left + LX, Rect.Top + LY, SW + 1 - LX, SH + 1 - LY, From, 0, 0, SW, SH, Canvas->CopyMode());
  } else if (Mode == "Stretch To Fit") {
    StretchBlt(DC, Rect.Left, Rect.Top, CW, CH, From, 0, 0, BW, BH, Canvas->CopyMode());
  } else if (Mode == "Fit Height") {
    // Scales to the cell's height and cuts the right side off if the result is too wide. A 200 by
    // 100 picture in a 60 by 40 cell would be 80 wide, so only 150 source pixels are taken and
    // drawn 60 wide.
    int W = BW * CH / BH, SW = BW;
    if (W > CW) {
      SW = BW * CW / W;
      W = CW;
    }
    if (W > 2 && CH > 2) StretchBlt(DC, Rect.Left + LX, Rect.Top, W - LX, CH - LY, From, 0, 0, SW, BH, Canvas->CopyMode());
  } else if (Mode == "Fit Width") {
    // The same idea by width, cutting the bottom off. A 100 by 200 picture in a 50 by 40 cell
    // would be 100 high, so 80 source rows are taken and drawn 40 high.
    int H = CW * BH / BW, SH = BH;
    if (H > CH) {
      SH = BH * CH / H;
      H = CH;
    }
    if (CW > 2 && H > 2) StretchBlt(DC, Rect.Left + LX, Rect.Top, CW - LX, H - LY, From, 0, 0, BW, SH, Canvas->CopyMode());
  }
  SetStretchBltMode(DC, OldStretch);
  // The picture may cover the highlight fill, so a frame in the highlight colour marks the cell.
  if (IsCellHighlighted(FDrawDataCol, DataRow, State)) {
    Canvas->Brush()->SetColor(clHighlight);
    Canvas->FrameRect(Rect);
    FLinesDrawn = true;
  }
}

void TqvCustomDBGrid::DrawImageIndexCell(TField* Field, const String& Params, int DataRow, const TRect& Cell,
                                         TGridDrawState State) {
  TCanvas* Canvas = GetPaintCanvas();
  int IW = FImageList->Width(), IH = FImageList->Height();
  TBitmap Image;
  Image.SetPixelFormat(pf24bit);
  Image.SetSize(IW, IH);
  TColor Back = Canvas->Brush()->Color();
  // Works out whether this row has the alternating colour, so that the small image gets the same
  // background as the cell around it. Selected cells keep the brush colour.
  bool Alternate = FPaintOptions->AlternatingRowColor() != clNone &&
                   FPaintOptions->AlternatingRowRegions().Contains(arrDataColumns) && DataRow >= 0 &&
                   ((DataRow & 1) != 0) != FParityFlag && !State.Contains(gdSelected);
  if (Alternate) Back = FPaintOptions->AlternatingRowColor();
  Image.Canvas()->Brush()->SetColor(Back);
  TRect Target;
  // Centres the image, but not beyond the cell's left or top: a 32-pixel image in a cell from 0 to
  // 20 would start at -6 and is held at 0.
  Target.Left = std::max(Cell.Left, (Cell.Left + Cell.Right - IW) / 2);
  Target.Top = std::max(Cell.Top, (Cell.Top + Cell.Bottom - IH) / 2);
  Target.Right = Target.Left + std::min(IW, Cell.Width());
  Target.Bottom = Target.Top + std::min(IH, Cell.Height());
  // For a transparent list, the part of the cell already painted is copied in first, so a
  // background picture stays visible around the glyph.
  if (FImageList->DrawingStyle() == dsTransparent)
    BitBlt(Image.Canvas()->Handle(), 0, 0, Target.Width(), Target.Height(), Canvas->Handle(), Target.Left, Target.Top, SRCCOPY);
  else
    Image.Canvas()->FillRect(Rect(0, 0, IW, IH));
  if (!Field->IsNull()) {
    int Index = -1;
    if (Field->InheritsFrom(TFloatField::StaticClass())) {
      double Value = Field->AsFloat();
      // Float values are rounded to the nearest index, so 2.6 shows image 3. Negative values leave
      // the index at -1 and no image is drawn.
      if (Value >= 0) Index = int(std::lround(Value));
    } else if (Field->InheritsFrom(TIntegerField::StaticClass()) || Field->InheritsFrom(TLargeintField::StaticClass())) {
      if (Field->AsInteger() >= 0) Index = Field->AsInteger();
    }
    if (Index >= 0 && Index < FImageList->Count()) FImageList->Draw(Image.Canvas(), 0, 0, Index);
  }
  int SW = std::min(Cell.Width() - 2, IW), SH = std::min(Cell.Height() - 2, IH);
  if (TqvLineParts(Params, ';').Part(0) == "Shrink To Fit") {
    // Scales the complete image into the target. Width and height are limited separately, so the
    // proportions can change. The other mode below cuts the image off instead.
    Canvas->StretchDraw(Target, &Image);
  } else {
    BitBlt(Canvas->Handle(), Target.Left, Target.Top, std::min(SW, Target.Width()), std::min(SH, Target.Height()),
           Image.Canvas()->Handle(), 0, 0, SRCCOPY);
  }
  if (FFocusFrameFlag) qvDrawHighlightFocusRect(Canvas, Cell);
}

void TqvCustomDBGrid::DrawCustomControlCell(TWinControl* Control, TField* Field, const TRect& Cell, TGridDrawState State) {
  TCanvas* Canvas = GetPaintCanvas();
  // Resized only on a difference, which spares the control a new layout for each row it is painted
  // in.
  if (Control->Width() != Cell.Width() || Control->Height() != Cell.Height())
    Control->SetBounds(Control->Left(), Control->Top(), Cell.Width(), Cell.Height());
  // The device context fetched below is used to the end of the method, also across the program's
  // events, so the canvas stays locked until then.
  Canvas->Lock();
  TScopeGuard Unlock([&] { Canvas->Unlock(); });
  HDC DC = Canvas->Handle();
  int OldMode = SetBkMode(DC, TRANSPARENT);
  TScopeGuard RestoreMode([&] { SetBkMode(DC, OldMode); });
  PaintControlCellBackground(Field, FDrawDataCol, FDrawDataRow, Cell, State);
  try {
    // The program's drawing runs before the control is painted, with the link on this row. If it
    // throws, the control is not painted and the guards still restore the canvas.
    DoDrawDataCell(Cell, Field, State);
  } catch (...) {
    return;
  }
  if (FCustomColor) Canvas->FillRect(Cell);
  // A control whose window does not exist yet cannot paint itself, so the cell keeps just its
  // background.
  if (!Control->HandleAllocated()) return;
  // The control painted as a picture into the cell.
  Control->ControlState.Include(csPaintCopy);
  // Ends the paint-copy state however the method is left; otherwise the control would go on
  // painting as a copy when shown normally.
  TScopeGuard Plain([&] { Control->ControlState.Exclude(csPaintCopy); });
  // The control paints itself as it shows: over a right-to-left grid's cell, at the mirrored place
  // (from the client's right edge), itself unmirrored.
  TRect At = DeviceRect(Cell);
  TDeviceLayout Device(DC);
  int Saved = SaveDC(DC);
  int Border = qvHasBorder(Control) ? 1 : 0;
  POINT Origin;
  GetWindowOrgEx(DC, &Origin);
  // Shifts the origin so that the control's own point (0, 0) falls on the cell's corner, plus one
  // pixel for a border. With the origin at 0 and the cell at (100, 40), a bordered control's zero
  // point lands at (101, 41).
  SetWindowOrgEx(DC, Origin.x - At.Left - Border, Origin.y - At.Top - Border, nullptr);
  // Clips after the shift, in the control's coordinates, so that it cannot paint over cells to the
  // right or below.
  IntersectClipRect(DC, 0, 0, Cell.Width(), Cell.Height());
  Control->Perform(WM_PAINT, WPARAM(DC));
  if (!qvClassInheritsFrom(Control->ClassType(), "TqvDataInspector")) {
    // Child windows are not painted by their parent's WM_PAINT, so the visible ones are painted
    // one by one at their places inside it.
    for (int i = 0; i < Control->ControlCount(); ++i)
      if (auto* Child = dynamic_cast<TWinControl*>(Control->Controls(i)); Child && Child->Visible())
        Child->PaintTo(DC, Child->Left(), Child->Top());
  }
  // Undoes the shifted origin and the clipping together; without it the following cells would be
  // drawn in the wrong place.
  RestoreDC(DC, Saved);
}
