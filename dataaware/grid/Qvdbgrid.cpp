// This file implements TqvDBGrid (see Qvdbgrid.h): its properties, the multi-selection, check-box
// and memo cells, fixed data columns and the reactions to its dataset. The layout storage is in
// QvdbgridLayout.cpp.
#include "Qvdbgrid.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

#include "Dialogs.h"
#include "Field.h"
#include "Forms.h"
#include "Qvintl.h"
#include "Qvmemo.h"
#include "qvMemoDialogPopup.h"
#include "RichEdit.h"
#include "ScopeGuard.h"
#include "Streams.h"
#include "TypInfo.h"
#include "qvControlUtils.h"
#include "qvExportOptions.h"
#include "qvFieldSettings.h"
#include "qvPropAccess.h"
#include "qvStrUtils.h"

// Adds record selection, fixed data columns and special cells (check boxes, memos, rich text,
// mapped combos) to the custom grid it derives from. The selection lives as a list of bookmarks,
// which UpdateSelectedRowFlags turns into per-row flags at every paint for IsRowSelected to read.
// Keys and clicks go to the base grid first, apart from Alt+Down, and are then routed to the check
// box, the control over the cell, the rich edit or the memo dialog. One hidden rich edit serves
// both to extract cell text and to edit, so it is bound to a field only while editing. Changes of
// attributes or dataset lead to RebuildLayout, and LayoutColumns applies the fixed column count
// before the base places the columns.
const char* const qvGridInvalidFixedCols = "Invalid value for FixedCols";

namespace {

// Bookmarks name records by their bytes; two equal bookmarks are the same record.
bool SameRecord(const TBookmark& A, const TBookmark& B) { return !A.empty() && A == B; }

String Lower(String Text) {
  // tolower is undefined for negative arguments, which bytes above 127 would be where char is
  // signed.
  for (char& C : Text) C = char(std::tolower(static_cast<unsigned char>(C)));
  return Text;
}

}  // namespace

VELBOR_IMPLEMENT_CLASS(TqvDBGrid)
VELBOR_PUBLISHED(TqvDBGrid,
  Prop("FixedCols", &Self::FixedCols, &Self::SetFixedCols).Default(0),
  Prop("MemoAttributes", &Self::MemoAttributes, &Self::SetMemoAttributes).Default(qvDefaultMemoAttributes),
  Prop("IniAttributes", &Self::IniAttributes, &Self::SetIniAttributes),
  Prop("ExportOptions", &Self::ExportOptions, &Self::SetExportOptions),
  Prop("LoadAllRTF", &Self::LoadAllRTF).Default(false),
  Prop("OnMultiSelectRecord", &Self::OnMultiSelectRecord),
  Prop("OnMultiSelectAllRecords", &Self::OnMultiSelectAllRecords),
  Prop("OnMemoOpen", &Self::OnMemoOpen),
  Prop("OnMemoClose", &Self::OnMemoClose),
  Prop("OnExportField", &Self::OnExportField),
  Prop("OnExportSYLKFormat", &Self::OnExportSYLKFormat))

TqvDBGrid::TqvDBGrid(TComponent* AOwner)
    : TqvCustomDBGrid(AOwner), FIniAttributes(new TqvIniAttributes(this)), FExportOptions(new TqvExportOptions(this)) {}

TqvDBGrid::~TqvDBGrid() {
  // DataLinkActiveChanged reads this flag and stores the layout itself if the link changes while
  // the grid goes away.
  FDestroying = true;
  if (FIniAttributes->Enabled) {
    // A layout that cannot be stored must not keep the form from closing.
    try {
      SaveLayout();
    } catch (...) {
    }
    // The layout has had its chance to be stored; with Enabled off a later link change does not
    // store it again.
    FIniAttributes->Enabled = false;
  }
  delete FIniAttributes;
  // DataLinkActiveChanged tests this pointer for null before reading Enabled, so it must not keep
  // the old address.
  FIniAttributes = nullptr;
  delete FExportOptions;
  FExportOptions = nullptr;
}

// --- Properties ---------------------------------------------------------------------------------

void TqvDBGrid::SetFixedCols(int Value) {
  if (ComponentState().Contains(csDesigning)) {
    bool Active = DataLink()->Active();
    // The designer refuses a count that leaves no scrolling column: with one indicator column and
    // ColCount 5, the value 4 gives 4 + 1 >= 5 and is refused, while 3 passes. Without an active
    // link the column count says nothing yet, so just negative values are refused.
    if (Value < 0 || (Active && Value + IndicatorOffset() >= ColCount())) {
      MessageDlg(qvGridInvalidFixedCols, mtWarning, {mbOK}, 0);
      return;
    }
  }
  // At run time the value is kept as given. ApplyFixedCols ignores it while it does not fit, so a
  // count set before the dataset opens takes effect at a later layout.
  FFixedDataCols = Value;
  RebuildLayout();
}

void TqvDBGrid::SetMemoAttributes(TqvMemoAttributes Value) {
  FMemoAttributes = Value;
  // This returns at once without an active dataset, hence the separate Invalidate.
  RefreshFromDataSet();
  Invalidate();
}

// The settings are copied into the grid's own object, which the destructor deletes; Value stays
// with the caller.
void TqvDBGrid::SetExportOptions(TqvExportOptions* Value) { FExportOptions->Assign(Value); }

void TqvDBGrid::SetTitleColor(TColor Value) {
  if (Value == TitleColor()) return;
  TqvCustomDBGrid::SetTitleColor(Value);
  RebuildLayout();
}

// Fixed data columns are coloured like the titles: with one indicator column and two fixed data
// columns, grid columns 0 to 2 take TitleColor and column 3 takes Color.
TColor TqvDBGrid::GetColumnColor(int ACol) const {
  return ACol < IndicatorOffset() + FFixedDataCols ? TitleColor() : Color();
}

void TqvDBGrid::GetControlType(const String& FieldName, String& Kind, String& Params) const {
  TqvCustomDBGrid::GetControlType(FieldName, Kind, Params);
  // An empty Kind matches none of the names the callers here compare it with, such as
  // "CustomEdit", so the cell counts as a plain one. Params is left as the base filled it.
  if (EditControlOptions.Contains(ecoDisableCustomControls) && qvIsEditControlKind(Kind)) Kind.clear();
}

// --- Fixed data columns ---------------------------------------------------------------------------

void TqvDBGrid::ApplyFixedCols() {
  // The inherited count includes the indicator column while FFixedDataCols counts data columns
  // alone, so the offset is added before the two are compared.
  int Fixed = IndicatorOffset() + FFixedDataCols;
  if (Fixed == TCustomGrid::FixedCols() || !DataLink()->Active() || FFixedDataCols < 0 || Fixed >= ColCount()) return;
  TCustomGrid::SetFixedCols(Fixed);
  // The current cell goes to the first data column only if the grid is not scrolled sideways, that
  // is, if the first scrolling column is still the leftmost one.
  if (Options().Contains(dgFixedEditable) && LeftCol() == Fixed) MoveToColumn(0);
}

void TqvDBGrid::LayoutColumns() {
  // The count is settled first so that the base lays out with the new number of fixed columns.
  ApplyFixedCols();
  TqvCustomDBGrid::LayoutColumns();
}

// --- Columns and cells ----------------------------------------------------------------------------

void TqvDBGrid::SelectColumnOfField(const String& Name) {
  if (!DataLink()->Active()) return;
  // Case is ignored on both sides. The first matching field wins, and an unknown name leaves the
  // current column where it is.
  String Wanted = Lower(Name);
  for (int i = 0; i < GetFieldCount(); ++i) {
    TField* Field = GetFields(i);
    if (Field != nullptr && Lower(Field->FieldName()) == Wanted) {
      MoveToColumn(i);
      return;
    }
  }
}

void TqvDBGrid::HitTestCell(int X, int Y, int& ACol, int& ARow) const {
  CellAtPoint(X, Y, ACol, ARow);
  // In a right-to-left grid with fixed columns the column is the first one (from the leading
  // edge) whose cell begins left of the point.
  if (!UseRightToLeftAlignment() || FixedCols() <= 0 || ACol < 0) return;
  // Columns run from the right edge, so their mirrored left edges fall as C grows. With mirrored
  // cells at 80 to 100 and 50 to 80, X = 60 passes over the first (80 > 60) and stops at the
  // second (50 <= 60).
  for (int C = 0; C < ColCount(); ++C) {
    TRect Bounds;
    GetCellBounds(C, ARow, Bounds);
    if (!Bounds.IsEmpty() && MirroredRect(Bounds).Left <= X) {
      ACol = C;
      return;
    }
  }
}

void TqvDBGrid::SetCurrentDataRow(int N) {
  if (!DataLink()->Active() || N < 0 || N >= DataLink()->RecordCount()) return;
  // N counts rows within the link's buffer, so the distance is relative: from active row 2, N = 5
  // moves the dataset by 3.
  DataLink()->DataSet()->MoveBy(N - DataLink()->ActiveRecord());
  Invalidate();
}

// The tests run from the special cells to the plain ones: rich text, memo, mapped combo, link,
// then the base text. A rich text field goes on to the later tests when no rich edit can be made.
String TqvDBGrid::GetFieldDisplayText(int DataCol) {
  TField* Field = GetFieldByDataCol(DataCol);
  if (Field == nullptr) return String();
  TFieldType Type = Field->DataType();
  if (Field->InheritsFrom(TBlobField::StaticClass())) {
    String Kind, Params;
    GetControlType(Field->FieldName(), Kind, Params);
    if (Kind == "RichEdit") {
      auto* Rich = dynamic_cast<TCustomRichEdit*>(GetRichEditControl());
      if (Rich != nullptr) {
        try {
          return RichTextOf(Field, Rich);
        } catch (const std::exception&) {
          // A value that cannot be read or loaded shows as blank instead of raising an exception
          // in the caller, which may be drawing.
          return String();
        }
      }
    }
  }
  if (Type == ftMemo || Type == ftOraClob) {
    TDataSet* Set = Field->DataSet();
    // Bof and Eof together mean there are no records, so the cell is blank; during an insert a new
    // record is there to show.
    if (Set != nullptr && Set->Bof() && Set->Eof() && Set->State() != dsInsert) return String();
    // Without mGridShow the value is not read at all, which spares a blob read for each cell.
    if (!FMemoAttributes.Contains(mGridShow)) return "(Memo)";
    try {
      return Field->AsString();
    } catch (const std::exception&) {
      return "(Memo)";
    }
  }
  // A combo with stored values shows the text of the field's value.
  if (String Text; !Field->IsNull() && ComboDisplayText(DataCol, Field, Text)) return Text;
  // A link shows the part of its value before "#"; the rest is the address it opens.
  std::size_t GridCol = std::size_t(DataCol + IndicatorOffset());
  // FCache is indexed by grid column, hence the indicator offset added above. The size test covers
  // a column that has no entry.
  if (GridCol < FCache.size() && FCache[GridCol]->ControlKind == "URL-Link") {
    String Display, Address;
    SplitURLLink(Field->AsString(), Display, Address);
    return Display;
  }
  return TqvCustomDBGrid::GetFieldDisplayText(DataCol);
}

// Gets plain text by loading the value into Rich and reading its Text back, so each call replaces
// whatever the control held. An exception from the read or the load goes to GetFieldDisplayText,
// which catches it.
String TqvDBGrid::RichTextOf(TField* Field, TCustomRichEdit* Rich) {
  const std::size_t Limit = qvGridRichTextChunks * qvRichTextChunkSize;
  String Value;
  if (!LoadAllRTF) {
    // The opening of the value, and one byte more to know whether there is more.
    std::unique_ptr<TStream> Blob(Field->DataSet() != nullptr ? Field->DataSet()->CreateBlobStream(Field, bmRead) : nullptr);
    if (Blob != nullptr) {
      Value.resize(Limit + 1);
      // The second resize cuts the buffer to the bytes really read. A negative result becomes 0
      // first, since cast to size_t it would ask for an enormous string.
      Value.resize(std::size_t(std::max<std::int64_t>(Blob->Read(Value.data(), std::int64_t(Value.size())), 0)));
    }
  }
  bool Rtf = Value.compare(0, 5, "{\\rtf") == 0;
  // Only RTF longer than Limit keeps its clipped copy. With LoadAllRTF or no blob stream Value is
  // still empty here, so the whole value is read below.
  if (!Rtf || Value.size() <= Limit) {
    // Plain lines are shown whole, as is any value that fits.
    Value = Field->AsString();
    // The first test may have seen an empty string, so the format is decided again from the whole
    // value.
    Rtf = Value.compare(0, 5, "{\\rtf") == 0;
  }
  TRichEditProtectChange Saved = Rich->OnProtectChange;
  // Text marked as protected would refuse to be replaced by the next cell's value; this handler
  // permits it for the length of the load.
  Rich->OnProtectChange = TRichEditProtectChange(this, &TqvDBGrid::AllowProtectedChange);
  TScopeGuard Restore([&] { Rich->OnProtectChange = Saved; });
  if (Rtf) {
    // A clipped value goes through qvRtfOpening, because a raw cut could split a control word or
    // leave groups open.
    TStringStream Stream(LoadAllRTF ? Value : qvRtfOpening(Value, Limit));
    Rich->Lines()->LoadFromStream(&Stream);
  } else {
    Rich->Lines()->SetText(Value);
  }
  return Rich->Text();
}

void TqvDBGrid::AllowProtectedChange(TObject*, int, int, bool& AllowChange) { AllowChange = true; }

// Looks only at the field and its control kind. Whether a rich edit exists is for
// GetRichEditControl to say, and the callers here ask it as well.
bool TqvDBGrid::IsRichEditCell(int ACol, int ARow) const {
  if (DataRowOf(ARow) < 0) return false;
  TField* Field = GetFieldByDataCol(DataColOf(ACol));
  if (Field == nullptr || !Field->InheritsFrom(TBlobField::StaticClass())) return false;
  String Kind, Params;
  GetControlType(Field->FieldName(), Kind, Params);
  return Kind == "RichEdit";
}

void TqvDBGrid::EditRichTextCell() {
  if (!DataLink()->Active() || !IsRichEditCell(Col(), Row())) return;
  TField* Field = SelectedField();
  TWinControl* Rich = GetRichEditControl();
  if (Field == nullptr || Rich == nullptr) return;
  // Bound afresh, the rich edit holds nothing of the field yet: its editor reads the whole value
  // (never the opening a cell was drawn from), and what it writes back is that value edited.
  SetObjectProp(Rich, "DataSource", DataSource());
  SetStrProp(Rich, "DataField", Field->FieldName());
  // The control is shared with cell drawing, so it is handed back writable and unbound even if the
  // editor throws.
  TScopeGuard Unbind([&] {
    SetOrdProp(Rich, "ReadOnly", 0);
    SetStrProp(Rich, "DataField", String());
    SetObjectProp(Rich, "DataSource", nullptr);
    InvalidateCell(Col(), Row());
  });
  // Any one of the grid, the field and the column can make the cell read-only; the text can then
  // still be opened for viewing.
  bool ReadOnlyCell = !CanEditGrid() || Field->ReadOnly() || GetColumn(SelectedIndex())->ReadOnly();
  SetOrdProp(Rich, "ReadOnly", ReadOnlyCell ? 1 : 0);
  // SendMessageA returns once the control has handled F2, so Unbind runs after that. A posted key
  // would arrive when the field was already unbound.
  SendMessageA(Rich->Handle(), WM_KEYDOWN, VK_F2, 0);
}

// The rich edit is created on first need and looked up by class name, so this code does not depend
// on the class being linked. The result is null when the class is not registered or is no window
// control, and callers must test for that.
TWinControl* TqvDBGrid::GetRichEditControl() {
  if (FRichEdit != nullptr) return FRichEdit;
  TClass Class = GetClass("TqvDBRichEdit");
  if (Class == nullptr || Class->Factory == nullptr) return nullptr;
  TObject* Made = Class->Create(this);
  FRichEdit = dynamic_cast<TWinControl*>(Made);
  if (FRichEdit == nullptr) {
    // FRichEdit is null at this point, so the object would be out of reach; a later call tries
    // again.
    delete Made;
    return nullptr;
  }
  // Hidden before it gets its parent, so that it does not appear over the grid.
  FRichEdit->SetVisible(false);
  qvSetControlBorderStyle(FRichEdit, false);
  FRichEdit->SetParent(this);
  return FRichEdit;
}

// Returns true if the column uses a combo box and fills Choices with pairs of shown text and
// stored value. MapList tells whether the two can differ.
bool TqvDBGrid::GetComboChoices(int DataCol, bool& MapList, std::vector<std::pair<String, String>>& Choices) const {
  MapList = false;
  Choices.clear();
  TField* Field = GetFieldByDataCol(DataCol);
  if (Field == nullptr) return false;
  String Kind, Params;
  GetControlType(Field->FieldName(), Kind, Params);
  if (Kind != "CustomEdit") return false;
  // The first part of Params, up to the semicolon, names the control.
  TWinControl* Control = FindCellControl(TqvLineParts(Params, ';').Part(0));
  if (Control == nullptr || !qvClassInheritsFrom(Control->ClassType(), "TqvDBComboBox")) return false;
  MapList = qvGetOrdPropByName(Control, "MapList") != 0;
  auto* Items = dynamic_cast<TStrings*>(GetObjectProp(Control, "Items"));
  // A combo without a readable list is still a combo, just one with no choices.
  if (Items == nullptr) return true;
  for (int i = 0; i < Items->Count(); ++i) {
    const String& Line = Items->Strings(i);
    std::size_t Tab = Line.find('\t');
    if (MapList && Tab != String::npos) {
      std::size_t Next = Line.find('\t', Tab + 1);
      // The text before the first tab is shown and the part up to the next tab is stored: "Open",
      // tab, "O", tab, "x" gives the pair Open and O.
      Choices.push_back({Line.substr(0, Tab), Line.substr(Tab + 1, Next == String::npos ? String::npos : Next - Tab - 1)});
    } else {
      Choices.push_back({Line, Line});
    }
  }
  return true;
}

void TqvDBGrid::EndDisplayTextBatch() {
  // Batches nest, so the kept choices go when the outermost one ends. An end without a start is
  // ignored and the count stays at 0 or above.
  if (FDisplayTextBatches > 0 && --FDisplayTextBatches == 0) FKeptComboChoices.clear();
}

bool TqvDBGrid::ComboDisplayText(int DataCol, TField* Field, String& Text) {
  TComboChoices Read;
  const TComboChoices* Combo = &Read;
  if (FDisplayTextBatches > 0) {
    // The vector grows before the reference below is taken, as growing it later would leave that
    // reference dangling.
    if (std::size_t(DataCol) >= FKeptComboChoices.size()) FKeptComboChoices.resize(std::size_t(DataCol) + 1);
    std::optional<TComboChoices>& Kept = FKeptComboChoices[std::size_t(DataCol)];
    // An empty optional means the column has not been read yet. A column without a combo is kept
    // too, so within a batch it is not looked up again.
    if (!Kept) {
      Kept.emplace();
      Kept->Combo = GetComboChoices(DataCol, Kept->MapList, Kept->Choices);
    }
    Combo = &*Kept;
  } else {
    Read.Combo = GetComboChoices(DataCol, Read.MapList, Read.Choices);
  }
  // Without a mapped list the stored value is the shown text, and the caller's later cases deal
  // with it.
  if (!Combo->Combo || !Combo->MapList) return false;
  String Value = Field->AsString();
  for (const auto& Choice : Combo->Choices)
    if (Choice.second == Value) {
      // If two choices store the same value, the first one listed gives the text. An unknown value
      // returns false, and the ordinary field text is shown.
      Text = Choice.first;
      return true;
    }
  return false;
}

bool TqvDBGrid::IsCheckBoxCell(int ACol, int ARow) const {
  String Checked, Unchecked;
  return GetCheckBoxValues(ACol, ARow, Checked, Unchecked);
}

void TqvDBGrid::ToggleCheckBox(int ACol, int ARow) {
  String Checked, Unchecked;
  if (!GetCheckBoxValues(ACol, ARow, Checked, Unchecked)) return;
  TField* Field = GetFieldByDataCol(DataColOf(ACol));
  // The selection column is handled before the field is tested, since it needs no field: toggling
  // it changes the record's selection and not its data.
  if (IsSelectedCheckColumn(ACol)) {
    if (IsCurrentRowSelected()) UnselectCurrentRecord();
    else SelectCurrentRecord();
    return;
  }
  if (Field == nullptr || Field->ReadOnly() || GetColumn(DataColOf(ACol))->ReadOnly()) return;
  TDataSource* Source = DataSource();
  TDataSet* Set = Source != nullptr ? Source->DataSet() : nullptr;
  if (Set == nullptr) return;
  bool Editing = Set->State() == dsEdit || Set->State() == dsInsert;
  // Without AutoEdit a click may not start an edit, but it may still change a record already being
  // edited.
  if (!(Source->AutoEdit || Editing) || !Set->CanModify()) return;
  // Editing an empty dataset starts a new record, so a toggle there needs the permission to
  // insert.
  if (Set->IsEmpty() && Set->State() == dsBrowse && !KeyOptions.Contains(dgAllowInsert)) return;
  // Read before Edit is called. Any text other than the checked one, a null value's included,
  // counts as unchecked and is set to checked.
  bool WasChecked = qvSameText(Field->DisplayText(), Checked);
  DataLink()->Edit();
  // Edit can leave the dataset unchanged, for instance when the edit is refused, and writing to
  // the field outside an edit or insert would raise an error.
  if (Set->State() != dsEdit && Set->State() != dsInsert) return;
  Field->SetText(WasChecked ? Unchecked : Checked);
  InvalidateCell(ACol, ARow);
}

void TqvDBGrid::OpenMemoDialog() {
  if (FMemoAttributes.Contains(mDisableDialog) || !DataLink()->Active()) return;
  TField* Field = SelectedField();
  if (Field == nullptr) return;
  TqvMemoDialog* Dialog = new TqvMemoDialog(this);
  // The dialog goes and the cell is drawn again however the dialog ends.
  TScopeGuard Cleanup([&] {
    delete Dialog;
    InvalidateCell(Col(), Row());
    SetEditorMode(false);
  });
  Dialog->SetDataSource(DataSource());
  Dialog->SetDataField(Field->FieldName());
  // Work on a copy, so that mViewOnly holds for this opening and does not stay in the grid's
  // property.
  TqvMemoAttributes Attributes = FMemoAttributes;
  if (!CanEditGrid() || Field->ReadOnly() || GetColumn(SelectedIndex())->ReadOnly()) Attributes.Include(mViewOnly);
  Dialog->SetMemoAttributes(Attributes);
  String Caption = Field->DisplayLabel();
  // A tilde in the label becomes a blank: "Order~Notes" is captioned "Order Notes".
  std::replace(Caption.begin(), Caption.end(), '~', ' ');
  Dialog->SetCaption(Caption);
  Dialog->Font()->Assign(Font());
  Dialog->DlgLeft = -1;
  // Called after everything is set up, so a handler can override any of it before the dialog runs.
  if (OnMemoOpen) OnMemoOpen(this, Dialog);
  bool Confirmed = Dialog->Execute();
  // The event is told whether the dialog was cancelled, the opposite of what Execute returns. It
  // is not raised if Execute throws.
  if (OnMemoClose) OnMemoClose(this, !Confirmed);
}

// --- Multi-selection -------------------------------------------------------------------------------

int TqvDBGrid::FindSelected(const TBookmark& Bookmark) const {
  // A linear search over the list. An empty bookmark matches nothing, so it gives -1 even if one
  // were listed.
  for (std::size_t i = 0; i < FSelectedBookmarks.size(); ++i)
    if (SameRecord(FSelectedBookmarks[i], Bookmark)) return int(i);
  return -1;
}

bool TqvDBGrid::AcceptSelection(bool Selecting) {
  // With no handler every change is accepted; a handler can refuse by clearing Accept.
  bool Accept = true;
  if (OnMultiSelectRecord) OnMultiSelectRecord(this, Selecting, Accept);
  return Accept;
}

// Keeps the list free of empty and duplicate bookmarks. The event is raised just for records that
// are really new to it.
void TqvDBGrid::AddSelected(const TBookmark& Bookmark) {
  if (Bookmark.empty() || FindSelected(Bookmark) >= 0) return;
  if (AcceptSelection(true)) FSelectedBookmarks.push_back(Bookmark);
}

void TqvDBGrid::SelectCurrentRecord() {
  TDataSet* Set = DataLink()->DataSet();
  if (!DataLink()->Active() || Set == nullptr) return;
  // Finishes a pending edit or insert first, so that the bookmark names a stored record.
  Set->CheckBrowseMode();
  if (Set->IsEmpty()) return;
  TBookmark Current = Set->GetBookmark();
  if (FindSelected(Current) >= 0) return;
  std::size_t Before = FSelectedBookmarks.size();
  AddSelected(Current);
  // AddSelected returns nothing, so the size shows whether the event let the record in; a refused
  // one needs no redraw.
  if (FSelectedBookmarks.size() != Before) InvalidateCurrentRow();
}

void TqvDBGrid::UnselectCurrentRecord() {
  TDataSet* Set = DataLink()->DataSet();
  if (!DataLink()->Active() || Set == nullptr) return;
  int Index = FindSelected(Set->GetBookmark());
  // The event is asked after the record is known to be selected, so it is not raised for one that
  // is not.
  if (Index < 0 || !AcceptSelection(false)) return;
  FSelectedBookmarks.erase(FSelectedBookmarks.begin() + Index);
  InvalidateCurrentRow();
}

void TqvDBGrid::UnselectAllRecords() {
  // The whole list is cleared with this one question; the event for single records is not raised.
  if (OnMultiSelectAllRecords) {
    bool Accept = true;
    OnMultiSelectAllRecords(this, false, Accept);
    if (!Accept) return;
  }
  FSelectedBookmarks.clear();
  // IsRowSelected reads these flags, which would otherwise keep their old values until the next
  // paint.
  FSelectedRowFlags.assign(FSelectedRowFlags.size(), false);
  Invalidate();
}

bool TqvDBGrid::IsRowSelected(int DataRow) {
  // Answers from the flags of the last UpdateSelectedRowFlags; a row outside them counts as
  // unselected.
  return DataRow >= 0 && DataRow < int(FSelectedRowFlags.size()) && FSelectedRowFlags[std::size_t(DataRow)];
}

bool TqvDBGrid::IsCurrentRowSelected() {
  TDataSet* Set = DataLink()->DataSet();
  if (!DataLink()->Active() || Set == nullptr || FSelectedBookmarks.empty()) return false;
  // A record being edited or inserted is reported as unselected even if its bookmark is listed, as
  // in UpdateSelectedRowFlags.
  if (Set->State() == dsEdit || Set->State() == dsInsert) return false;
  return FindSelected(Set->GetBookmark()) >= 0;
}

void TqvDBGrid::UpdateSelectedRowFlags() {
  TDataSet* Set = DataLink()->DataSet();
  int Rows = DataLink()->Active() ? DataLink()->RecordCount() : 0;
  FSelectedRowFlags.assign(std::size_t(std::max(Rows, 0)), false);
  if (FSelectedBookmarks.empty() || Set == nullptr || Set->State() == dsEdit || Set->State() == dsInsert) return;
  int Active = DataLink()->ActiveRecord();
  // Reading a bookmark per row moves the link's active record within its buffer, without moving
  // the dataset itself. It must go back on every way out, or later reads would take values from
  // the wrong row.
  TScopeGuard Restore([&] { DataLink()->SetActiveRecord(Active); });
  for (int i = 0; i < Rows; ++i) {
    DataLink()->SetActiveRecord(i);
    FSelectedRowFlags[std::size_t(i)] = FindSelected(Set->GetBookmark()) >= 0;
  }
}

// Both ends belong to the range, and From must not come after To in dataset order, or nothing lies
// inside.
void TqvDBGrid::UnselectRecordRange(const TBookmark& From, const TBookmark& To) {
  TDataSet* Set = DataLink()->DataSet();
  if (Set == nullptr) return;
  for (std::size_t i = 0; i < FSelectedBookmarks.size();) {
    const TBookmark& Entry = FSelectedBookmarks[i];
    bool Inside = Set->CompareBookmarks(From, Entry) <= 0 && Set->CompareBookmarks(Entry, To) <= 0;
    if (Inside && AcceptSelection(false)) {
      // The next entry slides into position i, so i must not advance. Entry refers to the erased
      // place and is not used again.
      FSelectedBookmarks.erase(FSelectedBookmarks.begin() + std::ptrdiff_t(i));
      continue;
    }
    ++i;
  }
  Invalidate();
}

void TqvDBGrid::SelectRecordRange(const TBookmark& From, const TBookmark& To) {
  TDataSet* Set = DataLink()->DataSet();
  if (Set == nullptr || From.empty() || To.empty()) return;
  // Taken before the walk moves the dataset; KeepRecordOnRow needs the row of the click.
  int FormerRow = DataLink()->ActiveRecord();
  Set->DisableControls();
  {
    TScopeGuard Enable([&] { Set->EnableControls(); });
    bool Forward = Set->CompareBookmarks(From, To) < 0;
    const TBookmark& First = Forward ? From : To;
    const TBookmark& Last = Forward ? To : From;
    try {
      Set->GotoBookmark(First);
      // Clearing the range first makes its records join the end of the list in dataset order.
      // Those the event will not release stay where they are, and AddSelected skips them.
      UnselectRecordRange(First, Last);
      TBookmark Added = Set->GetBookmark();
      AddSelected(Added);
      // From record 3 to 6, the records 3, 4 and 5 compare below Last and the walk goes on; after
      // adding 6 it ends. Eof stops it should Last not be met.
      while (Set->CompareBookmarks(Added, Last) < 0) {
        Set->Next();
        if (Set->Eof()) break;
        Added = Set->GetBookmark();
        AddSelected(Added);
      }
    } catch (const std::exception&) {
      // The walk stops where it failed; what it selected stays selected.
    }
    // From is the record the user clicked. Returning before the controls are enabled spares them
    // the steps of the walk.
    Set->GotoBookmark(From);
  }
  // The record clicked stays on the row it was clicked on.
  KeepRecordOnRow(FormerRow);
  Invalidate();
}

void TqvDBGrid::KeepRecordOnRow(int FormerRow) {
  TDataSet* Set = DataLink()->DataSet();
  if (!DataLink()->Active() || Set == nullptr) return;
  int Now = DataLink()->ActiveRecord();
  if (Now == FormerRow || FormerRow < 0) return;
  // Beyond the first shown row (or the last), the records shown scroll so that the record reached
  // stands there; coming back leaves the current one FormerRow rows from the top.
  int Away = Now < FormerRow ? -FormerRow : VisibleRowCount() - 1 - FormerRow;
  // With 10 visible rows and FormerRow 3, a record now on row 7 gives Away = 6: the rows scroll
  // until the record reached stands on row 9, and going back 6 leaves the current one on row 3.
  // MoveBy returns the steps really made, so the way back fits even when the start or end of the
  // data cuts it short.
  int Moved = Set->MoveBy(Away);
  Set->MoveBy(-Moved);
}

void TqvDBGrid::SortSelectedBookmarks() {
  TDataSet* Set = DataLink()->DataSet();
  if (Set == nullptr) return;
  // Orders the list by position in the dataset, whatever the order in which the records were
  // selected.
  std::stable_sort(FSelectedBookmarks.begin(), FSelectedBookmarks.end(),
                   [Set](const TBookmark& A, const TBookmark& B) { return Set->CompareBookmarks(A, B) < 0; });
}

// --- Dataset --------------------------------------------------------------------------------------

void TqvDBGrid::RefreshSelectedFromDataSet() {
  FreeBaseWidths();
  TDataSet* Set = DataLink()->DataSet();
  if (UseTFields()) {
    if (Set != nullptr && Selected()->Count() > 0) {
      // The fields take the list's settings before the rebuild, so that the new layout is made
      // from them.
      qvApplySelectedToFields(Set, Selected());
      RebuildLayout();
    }
  } else {
    RebuildLayout();
  }
  PositionCellControl();
}

void TqvDBGrid::RefreshFromDataSet() {
  TDataSet* Set = DataLink()->DataSet();
  // The work below can lead back here through the dataset's or grid's reactions; FRefreshRunning
  // ends such a nested call at once.
  if (FRefreshRunning || Set == nullptr || !DataLink()->Active()) return;
  FRefreshRunning = true;
  TScopeGuard Done([&] { FRefreshRunning = false; });
  FreeBaseWidths();
  if (Selected()->Count() > 0) {
    bool Calculated = false;
    for (int i = 0; i < Set->FieldCount(); ++i)
      if (Set->Fields()->Fields(i)->Calculated()) Calculated = true;
    // A single calculated field is enough to leave the Selected list unapplied; the layout is then
    // merely rebuilt.
    if (!Calculated) RefreshSelectedFromDataSet();
    else RebuildLayout();
  } else {
    RebuildLayout();
  }
}

void TqvDBGrid::DataLinkActiveChanged(bool Active) {
  FInDataLinkReaction = true;
  TScopeGuard Done([&] { FInDataLinkReaction = false; });
  // While the grid is being destroyed the layout is stored before the base reacts to the change.
  if (FDestroying && FIniAttributes != nullptr && FIniAttributes->Enabled) SaveLayout();
  // Bookmarks hold only for the open dataset, so the selection does not outlast its closing.
  if (!Active) FSelectedBookmarks.clear();
  TqvCustomDBGrid::DataLinkActiveChanged(Active);
  if (Active) RefreshFromDataSet();
}

void TqvDBGrid::Paint() {
  // Must come before the base paints, so that IsRowSelected answers for the rows now in the
  // buffer.
  UpdateSelectedRowFlags();
  // Without its own vertical scroll bar the grid shows none, whatever gave its window one since
  // (a window made anew with the style, a bar shown again with an empty range).
  if (!ShowVertScrollBar() && HandleAllocated()) {
    SCROLLINFO Info{};
    Info.cbSize = sizeof(Info);
    Info.fMask = SIF_RANGE;
    // The range is written only when it is not already empty, so an ordinary paint leaves the
    // scroll bar alone. A range of 0 to 0 makes Windows hide the bar.
    if (GetScrollInfo(Handle(), SB_VERT, &Info) && (Info.nMin != 0 || Info.nMax != 0)) {
      Info.nMin = 0;
      Info.nMax = 0;
      SetScrollInfo(Handle(), SB_VERT, &Info, TRUE);
    }
  }
  TqvCustomDBGrid::Paint();
}

void TqvDBGrid::Loaded() {
  // Set before the base's Loaded, so that the name is there for whatever that call sets off.
  if (TCustomForm* Form = GetParentForm(this)) FIniAttributes->FormName = Form->Name();
  TqvCustomDBGrid::Loaded();
}

void TqvDBGrid::CreateWnd() {
  TqvCustomDBGrid::CreateWnd();
  if (FLayoutRestorePending) {
    // Cleared before restoring, so that a window made anew during the restore does not start it
    // again.
    FLayoutRestorePending = false;
    if (FIniAttributes->Enabled) RestoreLayout();
  }
}

// --- Input ----------------------------------------------------------------------------------------

namespace {

// Posts a press and release of Key to Window as Windows sends them while Alt is held: system key
// messages with the Alt bit of their key data set (which the controls read as ssAlt).
void PostAltKey(HWND Window, WORD Key) {
  // Bit 29 says that Alt is down and the low word is a repeat count of 1.
  PostMessageA(Window, WM_SYSKEYDOWN, Key, LPARAM(0x20000001));
  // Bits 31 and 30 add that the key is being released and was down before.
  PostMessageA(Window, WM_SYSKEYUP, Key, LPARAM(0xE0000001u));
}

}  // namespace

// Returns the control only if it is a visible child of this grid with a window, so callers can use
// its handle without creating one.
TWinControl* TqvDBGrid::ShownCellControl() const {
  TWinControl* Control = CurrentCellControl();
  return Control != nullptr && Control->Parent() == this && Control->Visible() && Control->HandleAllocated() ? Control
                                                                                                            : nullptr;
}

void TqvDBGrid::KeyDown(WORD& Key, TShiftState Shift) {
  // Alt+Down opens the list of the control shown over the cell, which takes the focus.
  if (Key == VK_DOWN && Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl) && DataLink()->Active()) {
    if (TWinControl* Control = ShownCellControl(); Control != nullptr && Control->CanFocus()) {
      Control->SetFocus();
      // Posted, so the control gets the key after this one has been dealt with and the focus has
      // moved.
      PostAltKey(Control->Handle(), VK_DOWN);
      Key = 0;
      return;
    }
  }
  // The base may use up the key and set it to 0, in which case nothing below may act on it.
  TqvCustomDBGrid::KeyDown(Key, Shift);
  if (Key == 0 || !DataLink()->Active() || !CanGridAcceptKey(Key, Shift)) return;
  if (Key == VK_SPACE && Options().Contains(dgRowSelect) && Options().Contains(dgMultiSelect)) {
    if (IsCurrentRowSelected()) UnselectCurrentRecord();
    else SelectCurrentRecord();
    Key = 0;
    return;
  }
  bool Selector = IsSelectedCheckColumn(Col());
  // Without the rich edit (a program that does not link it) such a cell stays a memo cell.
  bool RichCell = IsRichEditCell(Col(), Row()) && GetRichEditControl() != nullptr;
  // In a read-only grid memo and rich text cells can still be opened to view, and the selection
  // column still toggles.
  if (!(IsMemoCell(Col(), Row()) || RichCell || CanEditGrid() || Selector)) return;
  TWinControl* Control = ShownCellControl();
  if (Key == VK_SPACE && IsCheckBoxCell(Col(), Row())) {
    ToggleCheckBox(Col(), Row());
    Key = 0;
  } else if (Key == VK_F2 && RichCell) {
    Key = 0;
    EditRichTextCell();
  } else if (Control != nullptr && (Key == VK_F2 || qvIsEditKey(Key)) && !Shift.Contains(ssCtrl) &&
             !Shift.Contains(ssAlt)) {
    // The control over the cell takes the focus; an edit key goes on to it as if pressed there
    // (its character follows as the grid's WM_CHAR).
    if (!Control->CanFocus()) return;
    Control->SetFocus();
    // F2 just moves the focus into the control and is not passed on.
    if (Key != VK_F2) {
      BYTE Saved[256], Pressed[256];
      GetKeyboardState(Saved);
      std::copy(std::begin(Saved), std::end(Saved), std::begin(Pressed));
      // The high bit marks the key as down for code in the control that asks for the key state;
      // the saved table is put back right after the message is handled.
      Pressed[Key] = 0x80;
      SetKeyboardState(Pressed);
      SendMessageA(Control->Handle(), WM_KEYDOWN, Key, 1);
      SetKeyboardState(Saved);
    }
    Key = 0;
  } else if (Key == VK_F2 && IsMemoCell(Col(), Row())) {
    Key = 0;
    OpenMemoDialog();
  } else if (Key == VK_DELETE && CanEditGrid() && !Shift.Contains(ssCtrl) && !IsMemoCell(Col(), Row()) &&
             !HasEmbeddedControl(Col(), Row())) {
    // Delete empties the cell through the editor.
    ShowEditorIfAllowed();
    // If no in-place editor appeared, Key keeps its value and stays unhandled.
    if (InplaceEditor() != nullptr && InplaceEditor()->Visible() && InplaceEditor()->HandleAllocated()) {
      SendMessageA(InplaceEditor()->Handle(), WM_KEYDOWN, VK_DELETE, 1);
      Key = 0;
    }
  }
}

void TqvDBGrid::WMChar(TMessage& Message) {
  unsigned char Typed = static_cast<unsigned char>(Message.WParam);
  // Backspace and characters from 32 up count as typing. Enter (13), Escape (27) and Tab (9) go on
  // to the base.
  bool Text = Typed == '\b' || Typed >= 32;
  if (Text && DataLink()->Active() && CanEditGrid() &&
      (IsMemoCell(Col(), Row()) || HasEmbeddedControl(Col(), Row()))) {
    // What is typed on such a cell belongs to its control; without one shown it goes nowhere
    // (no in-place editor over a memo, picture or check box).
    if (TWinControl* Control = ShownCellControl(); Control != nullptr && Control->CanFocus()) {
      if (GetFocus() != Control->Handle()) Control->SetFocus();
      PostMessageA(Control->Handle(), WM_CHAR, Message.WParam, Message.LParam);
    }
    Message.Result = 0;
    return;
  }
  TqvCustomDBGrid::Dispatch(Message);
}

void TqvDBGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TDataSet* Set = DataLink()->DataSet();
  // The former anchor is kept because this click replaces it below, while a range with Shift
  // starts from the old one.
  bool HadAnchor = FAnchorEnabled;
  TBookmark OldAnchor = FAnchor;
  // The base moves the current cell and record to the click, so the bookmarks read below belong to
  // the record clicked.
  TqvCustomDBGrid::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !DataLink()->Active() || Set == nullptr) return;
  int C, R;
  CellAtPoint(X, Y, C, R);
  bool DataCell = C >= IndicatorOffset() && R >= TitleRowCount();
  if (!DataCell) return;
  bool Double = Shift.Contains(ssDouble);
  bool Selector = IsSelectedCheckColumn(C);
  if ((CanEditGrid() || Selector) && IsCheckBoxCell(C, R) && C == Col() && R == Row()) {
    bool Single = EditControlOptions.Contains(ecoCheckboxSingleClick);
    // With single-click toggling the plain press counts and the double one does not; without it
    // the reverse holds. A double click thus toggles once in either mode.
    if (Single != Double) ToggleCheckBox(C, R);
  }
  if (!Options().Contains(dgMultiSelect)) return;
  if (MultiSelectOptions.Contains(msoShiftSelect) && !Double) {
    FAnchorEnabled = true;
    FAnchor = Set->GetBookmark();
  }
  // The anchor's record may have been deleted since it was set, so it is checked before use.
  if (Shift.Contains(ssShift) && HadAnchor && Set->BookmarkValid(OldAnchor)) {
    TBookmark Current = Set->GetBookmark();
    // The clicked record goes first because SelectRecordRange returns to its first argument, which
    // leaves that record current.
    SelectRecordRange(Current, OldAnchor);
  }
}

void TqvDBGrid::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs,
                                TGridDrawInfo& FixedInfo) {
  TqvCustomDBGrid::CalcSizingState(X, Y, State, Index, SizingPos, SizingOfs, FixedInfo);
  // Scrolling columns keep the base's answer; from here on just the fixed ones are concerned.
  if (State != gsColSizing || Index >= TqvCustomDBGrid::FixedCols()) return;
  bool Resizable = Options().Contains(dgFixedResizable) && Options().Contains(dgColumnResize);
  bool OnTitles = Options().Contains(dgTitles) && RowCount() > 0 && Y >= 0 && Y < RowHeights(0);
  // A fixed data column can be resized only with both options set and the pointer on the title
  // row, and the indicator column not at all. Otherwise the sizing state is withdrawn.
  if (!Resizable || Index < IndicatorOffset() || !OnTitles) {
    State = gsNormal;
    Index = -1;
  }
}

void TqvDBGrid::WMLButtonDblClk(TMessage& Message) {
  TqvCustomDBGrid::Dispatch(Message);
  // The cast to short keeps the sign: a point just left of the window arrives as 65535 and must be
  // read as -1.
  int X = short(LOWORD(Message.LParam)), Y = short(HIWORD(Message.LParam));
  int C, R;
  CellAtPoint(X, Y, C, R);
  if (C < 0 || C != Col() || R != Row()) return;
  // Rich text is tried first; without a rich edit the cell can still open as a memo.
  if (IsRichEditCell(C, R) && GetRichEditControl() != nullptr) EditRichTextCell();
  else if (IsMemoCell(C, R)) OpenMemoDialog();
}

// The handlers pass the message to the base themselves, so it gets there once at most; WMChar
// holds back what it gives to a cell's control.
void TqvDBGrid::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(Message); break;
    case WM_CHAR: WMChar(Message); break;
    case CM_CTL3DCHANGED: CMCtl3DChanged(Message); break;
    default: TqvCustomDBGrid::Dispatch(Message);
  }
}

void TqvDBGrid::CMCtl3DChanged(TMessage& Message) {
  TqvCustomDBGrid::Dispatch(Message);
  // A framed grid lays its columns out again in its new frame.
  if (ControlStyle.Contains(csFramed)) RefreshFromDataSet();
}

void TqvDBGrid::DoExportField(TField* Field, bool& Accept) {
  // Without a handler Accept keeps the value the caller gave it.
  if (OnExportField) OnExportField(this, Field, Accept);
}

void TqvDBGrid::DoExportSYLKFormat(TField* Field, String& SYLKFormat) {
  if (OnExportSYLKFormat) OnExportSYLKFormat(this, Field, SYLKFormat);
}

// Cuts RTF after the last whole token that ends within Limit and closes the groups still open, so
// a reader can load the result. "{\b abc}" with Limit 5 keeps "{\b a" and gains one brace. The
// added braces can take the result past Limit.
String qvRtfOpening(const String& Rtf, std::size_t Limit) {
  if (Rtf.size() <= Limit) return Rtf;
  auto Letter = [](char C) { return std::isalpha(static_cast<unsigned char>(C)) != 0; };
  auto Digit = [](char C) { return std::isdigit(static_cast<unsigned char>(C)) != 0; };
  const std::size_t Size = Rtf.size();
  std::size_t Pos = 0;
  int Depth = 0;
  while (Pos < Size) {
    std::size_t Next = Pos + 1;
    // The new depth is adopted only once the token fits, so a brace beyond the cut does not count.
    int NewDepth = Depth;
    char C = Rtf[Pos];
    if (C == '{') {
      ++NewDepth;
    } else if (C == '}') {
      --NewDepth;
    } else if (C == '\\' && Pos + 1 < Size) {
      char D = Rtf[Pos + 1];
      if (Letter(D)) {
        // A control word, its number and the blank that ends it; "\\binN" carries N raw bytes.
        Next = Pos + 1;
        while (Next < Size && Letter(Rtf[Next])) ++Next;
        bool Bin = Rtf.compare(Pos + 1, Next - Pos - 1, "bin") == 0;
        std::size_t Number = Next;
        if (Next < Size && (Rtf[Next] == '-' || Digit(Rtf[Next]))) ++Next;
        while (Next < Size && Digit(Rtf[Next])) ++Next;
        // Raw bytes may contain braces or backslashes, so they are skipped as one piece: "\bin3 "
        // takes the next three bytes with it. A missing or negative number skips none.
        long long Count = Bin && Next > Number ? std::atoll(Rtf.c_str() + Number) : 0;
        if (Next < Size && Rtf[Next] == ' ') ++Next;
        if (Count > 0) Next += std::size_t(Count);
      } else {
        // A hex escape such as "\'e9" is four characters long. Other escapes are two, so "\{" is
        // passed as text without opening a group.
        Next = Pos + (D == '\'' ? 4 : 2);
      }
    }
    // Next can pass the end of the text when an escape is incomplete or a binary length is too
    // large; such a token is dropped whole.
    if (Next > Limit || Next > Size) break;
    Pos = Next;
    Depth = NewDepth;
  }
  // Text with more closing than opening braces leaves a negative depth, which must not become a
  // huge repeat count.
  return Rtf.substr(0, Pos) + String(std::size_t(std::max(Depth, 0)), '}');
}

void RegisterDBGridClasses() {
  static bool Done = false;
  // Repeated calls do nothing, so a program may call this itself even though the static object
  // below already does.
  if (Done) return;
  Done = true;
  RegisterGridEngineClasses();
  RegisterClass(TqvDBGrid::StaticClass());
  RegisterClass(TqvMemoDialog::StaticClass());
  RegisterClass(TqvMemoDialogPopup::StaticClass());
}

namespace {

// Forms read from descriptions find the grid by its class name.
struct TDBGridRegistration {
  // Runs while static objects are constructed, so the classes are registered without an explicit
  // call.
  TDBGridRegistration() { RegisterDBGridClasses(); }
} DBGridRegistration;

}  // namespace
