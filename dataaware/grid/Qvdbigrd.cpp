// This file implements the class of the grid engine (see Qvdbigrd.h): construction and
// destruction, the shared glyph lists, the published properties and their setters, the settings
// objects, field and column access, column selection, and the message dispatch.
#include "Qvdbigrd.h"

#include <algorithm>

#include "ComCtrls.h"
#include "Field.h"
#include "Forms.h"
#include "InvalidateShown.h"
#include "Resources.h"
#include "ScopeGuard.h"
#include "StandardCursor.h"
#include "Strings.h"
#include "qvControlUtils.h"
#include "qvFieldSettings.h"
#include "qvPropAccess.h"
#include "qvStrUtils.h"
#include "qvDataSetUtils.h"

// The grid keeps its state in plain fields, and its setters follow one pattern: store the value,
// then repaint if only the look changes, or call RebuildLayout if sizes or columns may change.
// Data arrives through FDataLink, whose field map backs the field accessors; these count data
// columns from 0, while the platform grid's columns are shifted by FIndicatorOffset. Column
// changes run through MoveToColumn and SetSelectedIndex, which write the pending edit back before
// they move. Windows messages enter at Dispatch, which sends some to handlers here and the others
// to TCustomGrid. The glyph lists are shared by the live grids and counted.
const char* const qvGridTooManyColumns = "La grille ne peut pas afficher plus de 16380 colonnes";
const char* const qvGridDeleteRecordQuestion = "Supprimer l'enregistrement ?";
const char* const qvGridUnknownLookupValue = "'%s' n'est pas une valeur de la liste du champ '%s'";

// Glyph lists shared by the live grids (QvdbigrdDraw.cpp draws them).
TCustomImageList* qvGridIndicatorGlyphs = nullptr;
// Both lists exist from the first grid's constructor to the last grid's destructor and are null
// outside that span.
TCustomImageList* qvGridArrowGlyphs = nullptr;

namespace {

// Counts the live grids. AcquireGlyphs and ReleaseGlyphs must stay paired, one call each in
// constructor and destructor, or the lists are freed too early or not at all.
int GGlyphUsers = 0;

// The bitmap resource Name added to List masked with white; false when the program lacks it.
bool AddGlyph(TCustomImageList* List, const char* Name) {
  if (!ResourceExists(Name, RT_BITMAP)) return false;
  TBitmap Bitmap;
  Bitmap.LoadFromResourceName(MainInstance(), Name);
  // The first bitmap added sets the image size of the whole list; it must be set while the list is
  // still empty.
  if (List->Count() == 0) {
    List->SetWidth(Bitmap.Width());
    List->SetHeight(Bitmap.Height());
  }
  return List->AddMasked(&Bitmap, clWhite) >= 0;
}

void AcquireGlyphs() {
  // The old count is tested: only the step from 0 to 1 builds the lists, and later grids just
  // raise the count.
  if (GGlyphUsers++ > 0) return;
  qvGridIndicatorGlyphs = new TCustomImageList(nullptr);
  // The order of the names decides the index of each image in the list, so new glyphs belong at
  // the end.
  for (const char* Name : {"QVDBGARROW", "QVDBEDIT", "QVDBINSERT", "QVDBMULTISELECT", "QVDBMULTIARROW"})
    AddGlyph(qvGridIndicatorGlyphs, Name);
  qvGridArrowGlyphs = new TCustomImageList(nullptr);
  AddGlyph(qvGridArrowGlyphs, "QVRIGHT");
  AddGlyph(qvGridArrowGlyphs, "QVLEFT");
  qvGridArrowGlyphs->SetBkColor(clWhite);
}

void ReleaseGlyphs() {
  // Only the last grid frees the lists. They are set to null so that a grid created later starts
  // from a clean state and builds them again.
  if (--GGlyphUsers > 0) return;
  delete qvGridIndicatorGlyphs;
  delete qvGridArrowGlyphs;
  qvGridIndicatorGlyphs = nullptr;
  qvGridArrowGlyphs = nullptr;
}

// The options of the platform grid that the engine's options stand for.
TGridOptions PlatformOptions(TqvDBGridOptions Value) {
  TGridOptions Result;
  if (Value.Contains(dgColLines)) Result.Include(goFixedVertLine).Include(goVertLine);
  if (Value.Contains(dgRowLines)) Result.Include(goHorzLine);
  // This option works in reverse: lines in the fixed rows are on unless dgRowLinesDisableFixed
  // turns them off, whether or not dgRowLines is set.
  if (!Value.Contains(dgRowLinesDisableFixed)) Result.Include(goFixedHorzLine);
  if (Value.Contains(dgColumnResize)) Result.Include(goColSizing).Include(goColMoving);
  if (Value.Contains(dgRowResize)) Result.Include(goRowSizing);
  if (Value.Contains(dgTabs)) Result.Include(goTabs);
  // Row selection takes precedence: with both dgRowSelect and dgEditing set, the platform grid
  // gets goRowSelect and no goEditing.
  if (Value.Contains(dgRowSelect)) Result.Include(goRowSelect);
  else if (Value.Contains(dgEditing)) Result.Include(goEditing);
  if (Value.Contains(dgAlwaysShowEditor)) Result.Include(goAlwaysShowEditor);
  return Result;
}

}  // namespace

// --- Settings objects -------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TqvGridLineColors)
VELBOR_PUBLISHED(TqvGridLineColors,
  Prop("DataColor", &Self::DataColor, &Self::SetDataColor).Idents(ColorIdents).Default(TColor(0xC0C0C0)),
  Prop("HighlightColor", &Self::HighlightColor, &Self::SetHighlightColor).Idents(ColorIdents).Default(clBtnHighlight),
  Prop("ShadowColor", &Self::ShadowColor, &Self::SetShadowColor).Idents(ColorIdents).Default(clBtnShadow),
  Prop("FixedColor", &Self::FixedColor, &Self::SetFixedColor).Idents(ColorIdents).Default(TColor(0)))

void TqvGridLineColors::Set(TColor& Field, TColor Value) {
  // The colour setters share this method, so setting a colour to its present value causes no
  // repaint.
  if (Field == Value) return;
  Field = Value;
  if (FGrid != nullptr) FGrid->Invalidate();
}

void TqvGridLineColors::Assign(TPersistent* Source) {
  if (auto* Other = dynamic_cast<TqvGridLineColors*>(Source)) {
    // The fields are written directly instead of through the setters, so four changed colours cost
    // one repaint.
    FDataColor = Other->FDataColor;
    FHighlightColor = Other->FHighlightColor;
    FShadowColor = Other->FShadowColor;
    FFixedColor = Other->FFixedColor;
    if (FGrid != nullptr) FGrid->Invalidate();
    return;
  }
  TPersistent::Assign(Source);
}

VELBOR_IMPLEMENT_CLASS(TqvDittoAttributes)
VELBOR_PUBLISHED(TqvDittoAttributes,
  Prop("DittoDirection", &Self::DittoDirection).Default(qvDittoPrior),
  Prop("ShortCutDittoField", &Self::ShortCutDittoField).Default(0),
  Prop("ShortCutDittoRecord", &Self::ShortCutDittoRecord).Default(0),
  Prop("Options", &Self::Options).Default(TqvDittoOptions{}))

void TqvDittoAttributes::Assign(TPersistent* Source) {
  if (auto* Other = dynamic_cast<TqvDittoAttributes*>(Source)) {
    DittoDirection = Other->DittoDirection;
    ShortCutDittoField = Other->ShortCutDittoField;
    ShortCutDittoRecord = Other->ShortCutDittoRecord;
    Options = Other->Options;
    return;
  }
  // A source of another class goes to the base class, which deals with types this one does not
  // know.
  TPersistent::Assign(Source);
}

VELBOR_IMPLEMENT_CLASS(TqvCustomDrawGridCellInfo)
VELBOR_IMPLEMENT_CLASS(TqvCacheColInfoItem)

// --- The engine -------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TqvCustomDBGrid)
VELBOR_PUBLISHED(TqvCustomDBGrid,
  Prop("DataSource", &Self::GetDataSource, &Self::SetDataSource),
  Prop("Selected", &Self::GetSelected, &Self::SetSelected),
  Prop("UseTFields", &Self::UseTFields, &Self::SetUseTFields).Default(true),
  Prop("ControlType", &Self::ControlType, &Self::SetControlType),
  Prop("ControlInfoInDataset", &Self::ControlInfoInDataset).Default(true),
  Prop("PictureMasks", &Self::PictureMasks, &Self::SetPictureMasks),
  Prop("PictureMaskFromDataSet", &Self::PictureMaskFromDataSet).Default(true),
  Prop("Options", &Self::Options, &Self::SetOptions).Default(qvDefaultGridOptions),
  Prop("KeyOptions", &Self::KeyOptions).Default(TqvDBGridKeyOptions{dgAllowDelete, dgAllowInsert}),
  Prop("EditControlOptions", &Self::EditControlOptions).Default(TqvEditControlOptions{ecoSearchOwnerForm}),
  Prop("MultiSelectOptions", &Self::MultiSelectOptions).Default(TqvMultiSelectOptions{}),
  Prop("ReadOnly", &Self::ReadOnly).Default(false),
  Prop("EditCalculated", &Self::EditCalculated).Default(false),
  Prop("DefaultDrawing", &Self::DefaultDrawing).Default(true),
  Prop("TitleFont", &Self::TitleFont, &Self::SetTitleFont),
  Prop("TitleColor", &Self::TitleColor, &Self::SetTitleColor).Idents(ColorIdents).Default(clBtnFace),
  Prop("TitleAlignment", &Self::TitleAlignment, &Self::SetTitleAlignment).Default(taLeftJustify),
  Prop("TitleLines", &Self::TitleLines, &Self::SetTitleLines).Default(1),
  Prop("TitleButtons", &Self::TitleButtons, &Self::SetTitleButtons).Default(false),
  Prop("RowHeightPercent", &Self::RowHeightPercent, &Self::SetRowHeightPercent).Default(100),
  Prop("ShowVertScrollBar", &Self::ShowVertScrollBar, &Self::SetShowVertScrollBar).Default(true),
  Prop("ShowHorzScrollBar", &Self::ShowHorzScrollBar, &Self::SetShowHorzScrollBar).Default(true),
  Prop("IndicatorColor", &Self::IndicatorColor, &Self::SetIndicatorColor).Default(icBlack),
  Prop("IndicatorIconColor", &Self::IndicatorIconColor, &Self::SetIndicatorIconColor).Idents(ColorIdents).Default(TColor(0)),
  Prop("ImageList", &Self::ImageList, &Self::SetImageList),
  Prop("TitleImageList", &Self::TitleImageList, &Self::SetTitleImageList),
  Prop("LineStyle", &Self::LineStyle, &Self::SetLineStyle).Default(glsDynamic),
  Prop("LineColors", &Self::LineColors, &Self::SetLineColors),
  Prop("PadColumnStyle", &Self::PadColumnStyle, &Self::SetPadColumnStyle).Default(pcsPadHeaderAndData),
  Prop("HideAllLines", &Self::HideAllLines, &Self::SetHideAllLines).Default(false),
  Prop("DisableThemesInTitle", &Self::DisableThemesInTitle, &Self::SetDisableThemesInTitle).Default(false),
  Prop("DisableThemes", &Self::DisableThemes).Default(false),
  Prop("PaintOptions", &Self::PaintOptions, &Self::SetPaintOptions),
  Prop("FooterColor", &Self::FooterColor, &Self::SetFooterColor).Idents(ColorIdents).Default(clBtnFace),
  Prop("FooterCellColor", &Self::FooterCellColor, &Self::SetFooterCellColor).Idents(ColorIdents).Default(clBtnFace),
  Prop("FooterHeight", &Self::FooterHeight, &Self::SetFooterHeight).Default(0),
  Prop("DragVertOffset", &Self::DragVertOffset).Default(15),
  Prop("GroupFieldName", &Self::GroupFieldName, &Self::SetGroupFieldName),
  Prop("DittoAttributes", &Self::DittoAttributes, &Self::SetDittoAttributes),
  Prop("OnColEnter", &Self::OnColEnter),
  Prop("OnColExit", &Self::OnColExit),
  Prop("OnRowChanged", &Self::OnRowChanged),
  Prop("OnCellChanged", &Self::OnCellChanged),
  Prop("OnTopRowChanged", &Self::OnTopRowChanged),
  Prop("OnUpdateFooter", &Self::OnUpdateFooter),
  Prop("OnBeforePaint", &Self::OnBeforePaint),
  Prop("OnLeftColChanged", &Self::OnLeftColChanged),
  Prop("OnDrawDataCell", &Self::OnDrawDataCell),
  Prop("OnCalcCellColors", &Self::OnCalcCellColors),
  Prop("OnCalcTitleAttributes", &Self::OnCalcTitleAttributes),
  Prop("OnDrawTitleCell", &Self::OnDrawTitleCell),
  Prop("OnDrawGroupHeaderCell", &Self::OnDrawGroupHeaderCell),
  Prop("OnCalcTitleImage", &Self::OnCalcTitleImage),
  Prop("OnTitleButtonClick", &Self::OnTitleButtonClick),
  Prop("OnCheckValue", &Self::OnCheckValue),
  Prop("OnColumnMoved", &Self::OnColumnMoved),
  Prop("OnColWidthChanged", &Self::OnColWidthChanged),
  Prop("OnDrawFooterCell", &Self::OnDrawFooterCell),
  Prop("OnFieldChanged", &Self::OnFieldChanged),
  Prop("OnCreateHintWindow", &Self::OnCreateHintWindow),
  Prop("OnURLOpen", &Self::OnURLOpen),
  Prop("OnCreateDateTimePicker", &Self::OnCreateDateTimePicker),
  Prop("OnBeforeDrawCell", &Self::OnBeforeDrawCell),
  Prop("OnAfterDrawCell", &Self::OnAfterDrawCell),
  Prop("OnDitto", &Self::OnDitto))

TqvCustomDBGrid::TqvCustomDBGrid(TComponent* AOwner)
    : TCustomGrid(AOwner),
      FCellInfo(new TqvCustomDrawGridCellInfo),
      FAlive(std::make_shared<bool>(true)) {
  // The destructor makes the matching ReleaseGlyphs call.
  AcquireGlyphs();
  // The platform grid's own cell drawing is off, independent of the DefaultDrawing property
  // published here, which belongs to this class.
  TCustomGrid::SetDefaultDrawing(false);
  SetScrollBars(ssHorizontal);
  // The qualified call sets the platform options only. This class's SetOptions would return at
  // once, since FOptions already has its initial value.
  TCustomGrid::SetOptions(PlatformOptions(FOptions));
  SetColCount(2);
  SetRowCount(2);
  FDataLink = new TqvGridDataLink(this);
  SetColor(clWindow);
  SetParentColor(false);
  FTitleFont = new TFont;
  // The font is copied before OnChange is connected. The other way round, this first copy would
  // run TitleFontChanged, which turns ParentFont off and may rebuild a layout whose lists do not
  // exist yet.
  FTitleFont->Assign(Font());
  FTitleFont->OnChange = TNotifyEvent(this, &TqvCustomDBGrid::TitleFontChanged);
  FSelected = new TStringList;
  FControlType = new TStringList;
  FPictureMasks = new TStringList;
  FDefaultColumn = new TqvColumn(nullptr, String());
  // The bitmap comes before the paint options, which receive a plain pointer to it; the grid keeps
  // ownership.
  FPaintBitmap = std::make_unique<TBitmap>();
  FPaintBitmap->SetPixelFormat(pf24bit);
  FPaintOptions = new TqvGridPaintOptions(this, FPaintBitmap.get());
  FLineColors = new TqvGridLineColors(this);
  FDittoAttributes = new TqvDittoAttributes;
}

TqvCustomDBGrid::~TqvCustomDBGrid() {
  // Loops the grid runs (the column drag) stop at their next message.
  *FAlive = false;
  ReleaseKeyboardHook();
  HideCellHint();
  delete FDittoAttributes;
  FDittoAttributes = nullptr;
  delete FCellInfo;
  FCellInfo = nullptr;
  ReleaseGlyphs();
  // Embedded controls are the form's: they leave the grid rather than go with it.
  std::vector<TWinControl*> Embedded;
  for (TqvCacheColInfoItem* Item : FCache) {
    // The controls are noted down before their cache items go, since the item holds the pointer.
    if (Item->Control) Embedded.push_back(Item->Control);
    delete Item;
  }
  FCache.clear();
  // The current cell control may already be in the list from the cache. That does no harm: after
  // the first pass its parent is no longer the grid, and the loop skips it.
  if (FCellControl) Embedded.push_back(FCellControl);
  for (TWinControl* Control : Embedded)
    if (Control != FDateTimePicker && Control->Parent() == this && Control->Owner() != this) {
      // The control is hidden before it loses its parent. Controls the grid itself owns, and the
      // date picker, are not detached here.
      Control->SetVisible(false);
      Control->SetParent(nullptr);
    }
  FCellControl = nullptr;
  delete FDataLink;
  // GetDataSource, GetFieldCount and GetFields test this pointer, so calls that arrive during the
  // rest of the destruction get null or 0.
  FDataLink = nullptr;
  delete FSelected;
  delete FTitleFont;
  for (TqvColumn* Column : FColumns) delete Column;
  FColumns.clear();
  delete FControlType;
  delete FPictureMasks;
  // The paint options must go while FPaintBitmap is still there: they hold a pointer to it, and
  // the bitmap, a smart pointer member, is freed only after this body ends.
  delete FPaintOptions;
  delete FDefaultColumn;
  delete FLineColors;
  FDragImage.reset();
}

// A title font set directly ends the link to the parent's font, except while the form is loading
// or when CMParentFontChanged itself is copying the font. The layout depends on this font only
// when titles are shown.
void TqvCustomDBGrid::TitleFontChanged(TObject*) {
  if (!FTitleFontFromParent && !ComponentState().Contains(csLoading)) SetParentFont(false);
  if (FOptions.Contains(dgTitles)) RebuildLayout();
}

// --- Data source ------------------------------------------------------------------------------

TDataSource* TqvCustomDBGrid::GetDataSource() const { return FDataLink ? FDataLink->DataSource() : nullptr; }

void TqvCustomDBGrid::SetDataSource(TDataSource* Value) {
  // The early return also ends the round trip from Notification: once the source is null, a second
  // call with null does nothing.
  if (Value == GetDataSource()) return;
  if (TDataSource* Old = GetDataSource()) Old->RemoveFreeNotification(this);
  FDataLink->SetDataSource(Value);
  if (Value != nullptr) Value->FreeNotification(this);
  // The grid is brought in line with the new source's state here, whether it is already open or
  // there is no source at all.
  DataLinkActiveChanged(FDataLink->Active());
}

void TqvCustomDBGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomGrid::Notification(AComponent, Operation);
  // Each pointer to another component must be dropped when that component is freed, or the grid
  // would use it afterwards. The tests are independent because one component can fill several
  // roles, such as an image list used for both cells and titles.
  if (Operation != opRemove) return;
  // FDataLink is tested first because notifications can still arrive in the destructor after the
  // link is gone. Going through the setter also updates the layout for the lost source.
  if (FDataLink && AComponent == GetDataSource()) SetDataSource(nullptr);
  if (AComponent == FIndicatorButton) FIndicatorButton = nullptr;
  if (AComponent == FImageList) FImageList = nullptr;
  if (AComponent == FTitleImageList) FTitleImageList = nullptr;
  if (AComponent == FCellControl) FCellControl = nullptr;
  if (AComponent == FDateTimePicker) FDateTimePicker = nullptr;
  for (TqvCacheColInfoItem* Item : FCache)
    if (Item->Control == AComponent) Item->Control = nullptr;
}

// --- Lists ------------------------------------------------------------------------------------

TStrings* TqvCustomDBGrid::GetSelected() const { return FSelected; }

// The lines are copied into the grid's own list; the caller keeps its list and may free it, as
// RestoreLayout does with a local one.
void TqvCustomDBGrid::SetSelected(TStrings* Value) { FSelected->Assign(Value); }

void TqvCustomDBGrid::SetControlType(TStrings* Value) { FControlType->Assign(Value); }

void TqvCustomDBGrid::SetPictureMasks(TStrings* Value) { FPictureMasks->Assign(Value); }

void TqvCustomDBGrid::SetUseTFields(bool Value) {
  if (FUseTFields == Value) return;
  FUseTFields = Value;
  // The base widths belong to the former column source, so they are dropped before the rebuild.
  FreeBaseWidths();
  RebuildLayout();
}

// --- Setters ----------------------------------------------------------------------------------

void TqvCustomDBGrid::SetOptions(TqvDBGridOptions Value) {
  if (FOptions == Value) return;
  // The former set is kept because the comparisons below need it after FOptions has changed.
  TqvDBGridOptions Old = FOptions;
  TCustomGrid::SetOptions(PlatformOptions(Value));
  if (Old.Contains(dgWordWrap) != Value.Contains(dgWordWrap)) {
    if (auto* Editor = dynamic_cast<TqvInplaceEdit*>(InplaceEditor())) Editor->SetWordWrap(Value.Contains(dgWordWrap));
    Invalidate();
  }
  // The new set must be stored before RebuildLayout runs, since UsesProportionalColResize and
  // others read FOptions.
  FOptions = Value;
  // The indicator column shifts the grid's column numbers by one place, so widths kept under the
  // old numbering are dropped.
  if (Old.Contains(dgIndicator) != Value.Contains(dgIndicator)) FreeBaseWidths();
  // Only a change in one of these options rebuilds the layout. Toggling dgTabs, for example,
  // changes the platform options and FOptions but leaves the columns alone.
  const TqvDBGridOptions LayoutOptions = {dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColLines,
                                          dgRowLines, dgRowSelect, dgAlwaysShowSelection, dgPerfectRowFit,
                                          dgShowFooter, dgProportionalColResize};
  // The product of two sets is their intersection, so the comparison sees only the options listed
  // above.
  if ((Old * LayoutOptions) != (Value * LayoutOptions)) RebuildLayout();
}

void TqvCustomDBGrid::SetTitleFont(TFont* Value) {
  FTitleFont->Assign(Value);
  // TitleFontChanged rebuilds only when titles are shown; this call rebuilds in either case.
  RebuildLayout();
}

void TqvCustomDBGrid::SetTitleColor(TColor Value) {
  if (FTitleColor == Value) return;
  FTitleColor = Value;
  RebuildLayout();
}

void TqvCustomDBGrid::SetTitleAlignment(TAlignment Value) {
  if (FTitleAlignment == Value) return;
  FTitleAlignment = Value;
  RebuildLayout();
}

void TqvCustomDBGrid::SetTitleLines(int Value) {
  // A count below 1 is ignored and the present one stays.
  if (Value < 1 || FTitleLines == Value) return;
  FTitleLines = Value;
  RebuildLayout();
}

void TqvCustomDBGrid::SetTitleButtons(bool Value) {
  if (FTitleButtons == Value) return;
  FTitleButtons = Value;
  Invalidate();
}

void TqvCustomDBGrid::SetRowHeightPercent(int Value) {
  if (Value <= 0) {
    FRowHeightPercent = 100;
    return;
  }
  // The comparison must come before the assignment. FDesignRowHeightPercent is written even when
  // the percentage is the same, so the two agree after the call.
  bool Changed = FRowHeightPercent != Value;
  FRowHeightPercent = Value;
  FDesignRowHeightPercent = Value;
  if (Changed) RebuildLayout();
}

void TqvCustomDBGrid::SetShowVertScrollBar(bool Value) {
  FShowVertScrollBar = Value;
  if (HandleAllocated() && !Value) {
    // A range of 0 to 0 makes Windows remove the standard scroll bar; the structure is zeroed, so
    // range, page and position are all sent as 0.
    SCROLLINFO Info{};
    Info.cbSize = sizeof(Info);
    Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    SetScrollInfo(FHandle, SB_VERT, &Info, TRUE);
  }
  UpdateVertScrollBar();
  // The client width changes with the bar: the button of a right-to-left grid's corner follows.
  if (UseRightToLeftAlignment() && FIndicatorButton != nullptr)
    FIndicatorButton->SetBounds(0, 0, FIndicatorButton->Width(), FIndicatorButton->Height());
  Invalidate();
}

void TqvCustomDBGrid::SetShowHorzScrollBar(bool Value) {
  // With proportional column resizing the bar stays off whatever is asked for. FShowHorzScrollBar
  // still records the wish.
  SetScrollBars(Value && !UsesProportionalColResize() ? ssHorizontal : ssNone);
  FShowHorzScrollBar = Value;
}

void TqvCustomDBGrid::SetIndicatorColor(TIndicatorColorType Value) {
  FIndicatorColor = Value;
  // Choosing an indicator colour overwrites the icon colour too. TColor keeps red in the lowest
  // byte and green in the next, so 0xFFFF is full red and green, which is yellow.
  SetIndicatorIconColor(Value == icYellow ? TColor(0xFFFF) : TColor(0));
}

void TqvCustomDBGrid::SetIndicatorIconColor(TColor Value) {
  FIndicatorIconColor = Value;
  InvalidateCurrentRow();
}

void TqvCustomDBGrid::SetIndicatorButton(TqvIButton* Value) {
  if (FIndicatorButton == Value) return;
  FIndicatorButton = Value;
  // The free notification is what lets Notification clear the pointer when the button is destroyed
  // elsewhere.
  if (Value != nullptr) Value->FreeNotification(this);
  // An indicator button may change the layout, so a repaint alone is not enough.
  RebuildLayout();
}

void TqvCustomDBGrid::SetImageList(TCustomImageList* Value) {
  FImageList = Value;
  // The list is not owned by the grid; this request makes Notification clear the pointer when the
  // list is freed.
  if (Value != nullptr) Value->FreeNotification(this);
  Invalidate();
}

void TqvCustomDBGrid::SetTitleImageList(TCustomImageList* Value) {
  FTitleImageList = Value;
  if (Value != nullptr) Value->FreeNotification(this);
  Invalidate();
}

void TqvCustomDBGrid::SetLineStyle(TqvGridLineStyle Value) {
  if (FLineStyle == Value) return;
  FLineStyle = Value;
  Invalidate();
}

void TqvCustomDBGrid::SetPadColumnStyle(TqvPadColumnStyle Value) {
  if (FPadColumnStyle == Value) return;
  FPadColumnStyle = Value;
  Invalidate();
}

void TqvCustomDBGrid::SetHideAllLines(bool Value) {
  if (FHideAllLines == Value) return;
  FHideAllLines = Value;
  Invalidate();
}

void TqvCustomDBGrid::SetDisableThemesInTitle(bool Value) {
  if (FDisableThemesInTitle == Value) return;
  FDisableThemesInTitle = Value;
  Invalidate();
}

void TqvCustomDBGrid::SetFooterColor(TColor Value) {
  if (FFooterColor == Value) return;
  FFooterColor = Value;
  RebuildLayout();
}

void TqvCustomDBGrid::SetFooterCellColor(TColor Value) {
  if (FFooterCellColor == Value) return;
  FFooterCellColor = Value;
  RebuildLayout();
}

void TqvCustomDBGrid::SetFooterHeight(int Value) {
  if (FFooterHeight == Value) return;
  // A negative height is stored as 0.
  FFooterHeight = std::max(Value, 0);
  RebuildLayout();
}

void TqvCustomDBGrid::SetGroupFieldName(const String& Value) {
  if (FGroupFieldName == Value) return;
  FGroupFieldName = Value;
  Invalidate();
}

// --- Fields and columns -----------------------------------------------------------------------

int TqvCustomDBGrid::GetFieldCount() const { return FDataLink ? FDataLink->FieldCount() : 0; }

TField* TqvCustomDBGrid::GetFields(int Index) const {
  // An index outside the field map gives null instead of reaching the data link, so callers must
  // test the result.
  if (FDataLink == nullptr || Index < 0 || Index >= FDataLink->FieldCount()) return nullptr;
  return FDataLink->GetMappedField(Index);
}

TField* TqvCustomDBGrid::GetFieldByDataCol(int Index) const {
  // Without an open dataset this returns null, while GetFields still answers from the map. Code
  // that reads record values uses this one.
  if (Index < 0 || FDataLink == nullptr || !FDataLink->Active()) return nullptr;
  return GetFields(Index);
}

TField* TqvCustomDBGrid::SelectedField() const {
  int Index = SelectedIndex();
  // SelectedIndex can lie outside the field map, for instance when no fields are mapped, and the
  // result is then null.
  return Index >= 0 && Index < GetFieldCount() ? GetFields(Index) : nullptr;
}

String TqvCustomDBGrid::GetFieldDisplayText(int DataCol) {
  TField* Field = GetFieldByDataCol(DataCol);
  return Field != nullptr ? Field->DisplayText() : String();
}

void TqvCustomDBGrid::SetSelectedPart(int Index, int Part, const String& Value) {
  if (Index < 0 || Index >= FSelected->Count()) return;
  TqvLineParts Parts(FSelected->Strings(Index), '\t');
  std::vector<String> Values;
  // The line grows when Part lies behind its end. For the parts Name, 20, Customer, writing "T" to
  // part 3 gives a Count of 4 and the line Name, 20, Customer, T; writing "35" to part 1 keeps the
  // Count at 3 and replaces the 20.
  int Count = std::max(Parts.Count(), Part + 1);
  for (int i = 0; i < Count; ++i) Values.push_back(i == Part ? Value : Parts.Part(i));
  String Line;
  for (int i = 0; i < Count; ++i) Line += (i > 0 ? "\t" : "") + Values[std::size_t(i)];
  // The counter stays raised while Put changes the list, marking the change as one made by the
  // grid itself. The guard lowers it even if Put throws.
  ++FLayoutReentry;
  TScopeGuard Restore([&] { --FLayoutReentry; });
  FSelected->Put(Index, Line);
}

void TqvCustomDBGrid::FocusFieldColumn(TField* Field) {
  for (int i = 0; i < GetFieldCount(); ++i)
    if (GetFields(i) == Field) MoveToColumn(i);
}

void TqvCustomDBGrid::MoveToColumn(int Index) {
  // FixedCols counts the indicator column, Index does not. With two fixed columns and an offset of
  // 1, data column 0 is fixed and takes the path below, while 1 and up go through
  // SetSelectedIndex.
  if (Index >= FixedCols() - FIndicatorOffset) {
    SetSelectedIndex(Index);
    return;
  }
  // A fixed data column (with dgFixedEditable).
  FDataLink->UpdateRecord();
  HideCustomControl();
  // Moves the platform grid's current cell directly, because SetSelectedIndex pushes a fixed
  // column to the first scrolling one unless dgFixedEditable is set.
  MoveColRow(Index + FIndicatorOffset, Row(), true, true);
  InvalidateEditor();
  // The direct move bypasses SetSelectedIndex, so the column enter step is made here.
  DoColEnter();
}

void TqvCustomDBGrid::SetSelectedIndex(int Value) {
  // What the operator has typed goes to the field before the column changes, while the edit still
  // belongs to the old cell.
  if (FDataLink->Active()) FDataLink->UpdateRecord();
  int Last = std::max(GetFieldCount() - 1, 0);
  // With five fields, two fixed columns, an offset of 1 and no dgFixedEditable, 9 becomes 4, and
  // -1 becomes 0 here and then 1 on the next line.
  Value = std::clamp(Value, 0, Last);
  if (!FOptions.Contains(dgFixedEditable)) Value = std::max(Value, FixedCols() - FIndicatorOffset);
  // The platform grid may have fewer columns than there are fields; the target must exist there
  // too.
  Value = std::min(Value, ColCount() - 1 - FIndicatorOffset);
  if (Value == SelectedIndex()) {
    // Made current again, a column scrolled out of sight comes back into view: what the operator
    // types goes to the cell, which must show.
    if (Col() >= FixedCols() && HandleAllocated()) ScrollColumnIntoView(Col());
    return;
  }
  int OldCol = Col();
  int OldLeft = LeftCol();
  // DoColExit can run code that selects a column itself. The nested call finds the guard set and
  // moves without raising a second exit; the scope guard clears it even after an exception.
  if (!FColExitGuard) {
    FColExitGuard = true;
    {
      TScopeGuard Restore([&] { FColExitGuard = false; });
      DoColExit();
    }
    // The exit step has already moved to another column, and that move stands over the one asked
    // for.
    if (Col() != OldCol) return;
  }
  HideEditor();
  // From here on the platform grid's numbering applies, with the indicator column included.
  int NewCol = Value + FIndicatorOffset;
  // The embedded control is hidden only when the target cell has none of its own, which avoids
  // hiding and showing it again.
  if (FOptions.Contains(dgAlwaysShowEditor) && !HasEmbeddedControl(NewCol, Row())) HideCustomControl();
  if (FOptions.Contains(dgFixedEditable)) {
    TGridDrawInfo Info;
    CalcDrawInfo(Info);
    // A target left of the first scrolling column, or not fully visible at the right, is made
    // current without scrolling and then brought into view by ScrollColumnIntoView.
    if (NewCol >= FixedCols() && (NewCol < LeftCol() || NewCol > Info.Horz.LastFullVisibleCell)) {
      MoveColRow(NewCol, Row(), true, false);
      ScrollColumnIntoView(NewCol);
    } else {
      // Fixed columns are on screen anyway, so the last argument is false for them.
      MoveColRow(NewCol, Row(), true, NewCol >= FixedCols());
    }
  } else {
    SetCol(NewCol);
  }
  // The editor comes back by itself only in cells that it serves: not where an embedded control or
  // a memo takes its place, nor in a read-only column when ecoDisableEditorIfReadOnly is set.
  if (FOptions.Contains(dgAlwaysShowEditor) && !HasEmbeddedControl(Col(), Row()) && !IsMemoCell(Col(), Row()) &&
      !(EditControlOptions.Contains(ecoDisableEditorIfReadOnly) && GetColumn(SelectedIndex())->ReadOnly()))
    ShowEditor();
  // Enter follows the move, so its handlers see the new column as current.
  DoColEnter();
  if (LeftCol() != OldLeft && HandleAllocated()) {
    TGridDrawInfo Info;
    CalcDrawInfo(Info);
    // After a horizontal scroll the two pixels around the edge of the fixed columns are repainted:
    // with the boundary at 40, the strip runs from 39 to 41. MirroredRect turns it for
    // right-to-left grids.
    RECT Strip = MirroredRect(TRect(Info.Horz.FixedBoundary - 1, 0, Info.Horz.FixedBoundary + 1, ClientHeight()));
    InvalidateShownWindow(FHandle, &Strip, false);
  }
}

bool TqvCustomDBGrid::AcquireFocus() {
  // True here means that no focus was wanted or possible, not that the grid has it.
  if (!TakeFocusOnClick || !CanFocus() || ComponentState().Contains(csDesigning)) return true;
  if (!Focused()) TWinControl::SetFocus();
  // Taking the focus can run event handlers, and the window may be gone when they return.
  if (!HandleAllocated()) return false;
  HWND Focus = GetFocus();
  // Focus in the in-place editor counts as focus in the grid, since the editor is the grid's own
  // child window.
  return Focus == FHandle || (InplaceEditor() != nullptr && InplaceEditor()->HandleAllocated() &&
                              Focus == InplaceEditor()->Handle());
}

void TqvCustomDBGrid::SetFocus() { TCustomGrid::SetFocus(); }

bool TqvCustomDBGrid::CanEditGrid() const { return FOptions.Contains(dgEditing) && !ReadOnly; }

bool TqvCustomDBGrid::DrawsFixedRowLines() const {
  return FOptions.Contains(dgRowLines) || !FOptions.Contains(dgRowLinesDisableFixed);
}

TColor TqvCustomDBGrid::GetActiveRecordColor() const {
  TColor C = FPaintOptions->ActiveRecordColor();
  // clNone stands for "not set" and gives the system highlight colour.
  return C == clNone ? clHighlight : C;
}

bool TqvCustomDBGrid::UsesProportionalColResize() const {
  // With UseTFields on, the option has no effect.
  return FOptions.Contains(dgProportionalColResize) && !FUseTFields;
}

TColor TqvCustomDBGrid::GetColumnColor(int) const { return Color(); }

void TqvCustomDBGrid::InvalidateCurrentRow() {
  if (HandleAllocated()) InvalidateRow(Row());
}

void TqvCustomDBGrid::InvalidateTitleRow() {
  if (!HandleAllocated() || !FOptions.Contains(dgTitles)) return;
  // The rectangle starts at the first data column, so the indicator cell is not repainted. It is
  // then stretched to the client's right edge, to cover the space behind the last column, and by
  // one pixel downwards.
  TRect R = BoxRect(FIndicatorOffset, 0, ColCount() - 1, 0);
  if (R.IsEmpty()) return;
  R.Right = ClientWidth();
  R.Bottom += 1;
  R = MirroredRect(R);
  InvalidateShownWindow(FHandle, AsRECT(R), false);
}

bool TqvCustomDBGrid::IsMemoCell(int ACol, int ARow) const {
  // Rows outside the data, such as the title row, have a negative data row and hold no memo.
  if (DataRowOf(ARow) < 0) return false;
  TField* Field = GetFieldByDataCol(DataColOf(ACol));
  if (Field == nullptr) return false;
  TFieldType Type = Field->DataType();
  if (Type == ftMemo || Type == ftOraBlob || Type == ftOraClob) return true;
  // Other blob fields count as memos only when they hold rich text; the class is tested first, so
  // qvIsRichTextField sees blob fields only.
  return Field->InheritsFrom("TBlobField") && qvIsRichTextField(Field, false);
}

// The lock turns the window's visible style off (WM_SETREDRAW) and the unlock turns it on again,
// which shows a window that is not on the screen: only a window on the screen is locked, and one
// hidden while it was locked (a drop-down list closed as its rows were read) stays hidden.
void TqvCustomDBGrid::BeginPaintLock() {
  // Locks nest, and redraw is switched off once: two Begin calls and two End calls take the count
  // through 1, 2, 1, 0, with one message at the first step and one at the last.
  if (FPaintLock > 0) {
    ++FPaintLock;
    return;
  }
  // A window not on the screen is not counted either, so the matching EndPaintLock finds 0 and
  // sends nothing.
  if (!HandleAllocated() || !Showing() || !IsWindowVisible(FHandle)) return;
  FPaintLock = 1;
  SendMessageA(FHandle, WM_SETREDRAW, 0, 0);
}

void TqvCustomDBGrid::EndPaintLock(bool Invalidate) {
  // Only the call that brings the count to 0 goes on. A call without a lock stops at the first
  // test, before the decrement, so the count does not fall below 0.
  if (FPaintLock <= 0 || --FPaintLock > 0) return;
  if (!HandleAllocated() || !Showing()) return;
  SendMessageA(FHandle, WM_SETREDRAW, 1, 0);
  // Nothing was drawn during the lock, so the whole window is marked for painting unless the
  // caller takes care of that itself.
  if (Invalidate) InvalidateShownWindow(FHandle, nullptr, false);
}

// --- Component life ---------------------------------------------------------------------------

void TqvCustomDBGrid::CreateParams(TCreateParams& Params) {
  TCustomGrid::CreateParams(Params);
  // The grid keeps its own vertical scroll bar in step with the dataset; the embedded controls
  // and the editor keep their pixels.
  Params.Style |= WS_VSCROLL | WS_CLIPCHILDREN;
}

void TqvCustomDBGrid::CreateWnd() {
  TCustomGrid::CreateWnd();
  // The footer's text height is measured before the layout is rebuilt; CMFontChanged keeps the
  // same order.
  UpdateFooterTextHeight();
  RebuildLayout();
  UpdateVertScrollBar();
  CheckRowChanged();
}

void TqvCustomDBGrid::Loaded() {
  TCustomGrid::Loaded();
  // Properties set while the form was loading take effect together in this rebuild.
  RebuildLayout();
  if (Parent() != nullptr && FPaintOptions->HasBackgroundPicture()) FPaintOptions->PrepareImages(false);
}

void TqvCustomDBGrid::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Only the indicator button is reported as a child, and so streamed with the grid. Embedded
  // controls belong to the form.
  if (FIndicatorButton != nullptr) Proc(FIndicatorButton);
  (void)Root;
}

TObject* TqvCustomDBGrid::ActionTarget(TBasicAction* Action) {
  // The grid itself comes first, then its data source. The second step lets standard dataset
  // actions, which look for a data source, work while the grid has the focus.
  if (Action->HandlesTarget(this)) return this;
  TDataSource* Source = GetDataSource();
  return Source != nullptr && Action->HandlesTarget(Source) ? Source : nullptr;
}

bool TqvCustomDBGrid::ExecuteAction(TBasicAction* Action) {
  TObject* Target = ActionTarget(Action);
  if (Target != nullptr) Action->ExecuteTarget(Target);
  // True tells the caller that the action found its target and need not be offered further.
  return Target != nullptr;
}

bool TqvCustomDBGrid::UpdateAction(TBasicAction* Action) {
  TObject* Target = ActionTarget(Action);
  if (Target != nullptr) Action->UpdateTarget(Target);
  return Target != nullptr;
}

void TqvCustomDBGrid::DoExit() {
  // The embedded control is hidden before the base class handles the exit, whatever the reason for
  // leaving.
  HideCustomControl();
  // Hidden with its page, the grid keeps its editor as it is (TCustomGrid::DoExit).
  if (!TPageControl::LeftWithItsPage(this)) HideEditor();
  TCustomGrid::DoExit();
}

void TqvCustomDBGrid::Dispatch(TMessage& Message) {
  // Handlers that want the platform's treatment as well call TCustomGrid::Dispatch themselves.
  // Calling this Dispatch from a handler would bring the same message straight back to it.
  switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); break;
    case WM_SIZE: WMSize(Message); break;
    case WM_VSCROLL: WMVScroll(Message); break;
    case WM_HSCROLL: WMHScroll(Message); break;
    case WM_SETCURSOR: WMSetCursor(Message); break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: WMButtonDown(Message); break;
    case CM_ENTER: CMEnter(Message); break;
    case CM_EXIT: CMExit(Message); break;
    case CM_GETDATALINK: CMGetDataLink(Message); break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(Message); break;
    case CM_MOUSELEAVE: CMMouseLeave(Message); break;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); break;
    case WM_THEMECHANGED: WMThemeChanged(Message); break;
    default: TCustomGrid::Dispatch(Message); break;
  }
}

void TqvCustomDBGrid::CMFontChanged(TMessage& Message) {
  // The base class goes first, so the measurements that follow use the new font.
  TCustomGrid::Dispatch(Message);
  UpdateFooterTextHeight();
  RebuildLayout();
}

void TqvCustomDBGrid::CMParentFontChanged(TMessage& Message) {
  TCustomGrid::Dispatch(Message);
  // The title font follows only while the grid itself takes its parent's font. The flag tells
  // TitleFontChanged that this copy is not a choice of its own, since it would otherwise turn
  // ParentFont off.
  if (ParentFont()) {
    FTitleFontFromParent = true;
    TScopeGuard Restore([&] { FTitleFontFromParent = false; });
    FTitleFont->Assign(Font());
  }
  RebuildLayout();
}

void TqvCustomDBGrid::WMThemeChanged(TMessage& Message) {
  // Theme handles opened under the old theme must not be used under the new one. They are closed
  // and the cached parts cleared before the base class reacts, so later drawing opens them afresh.
  FHeaderTheme.Close();
  FButtonTheme.Close();
  FThemeParts.clear();
  TCustomGrid::Dispatch(Message);
}

void TqvCustomDBGrid::WMSetCursor(TMessage& Message) {
  // In the designer a grid without open data shows the plain arrow. The result 1 tells Windows
  // that the cursor has been set and stops further handling.
  if (ComponentState().Contains(csDesigning) && !FDataLink->Active()) {
    ::SetCursor(StandardCursor(IDC_ARROW));
    Message.Result = 1;
    return;
  }
  TCustomGrid::Dispatch(Message);
}

void RegisterGridEngineClasses() {
  // The static flag makes repeated calls harmless: the class is registered on the first call only.
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClass(TqvIButton::StaticClass());
}
