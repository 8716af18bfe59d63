// This file implements the data side of the grid engine: TqvGridDataLink with its field map, the
// grid's reactions to the dataset's notifications, writing the editor's text into the field,
// Escape, the detection of a changed row or cell, the footer refresh, keeping the current row on
// the active record, and entering and leaving the grid.
#include "Qvdbigrd.h"

#include <cmath>

#include "ComCtrls.h"
#include "Dialogs.h"
#include "Format.h"
#include "Field.h"
#include "Forms.h"
#include "InvalidateShown.h"
#include "ScopeGuard.h"
#include "Strings.h"
#include "Qvintl.h"
#include "qvControlUtils.h"
#include "qvDateScan.h"
#include "qvFieldSettings.h"
#include "qvPropAccess.h"

// --- TqvGridDataLink --------------------------------------------------------------------------

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TqvGridDataLink)

TqvGridDataLink::TqvGridDataLink(TqvCustomDBGrid* Grid) : FGrid(Grid) {}

TqvGridDataLink::~TqvGridDataLink() {
  // Leaving the data source tells the link it is inactive: the grid, being destroyed, hears
  // nothing of it.
  FGrid = nullptr;
  SetDataSource(nullptr);
}

// The map stores the field's index in the dataset, not a pointer, so GetMappedField resolves it
// afresh on each call. The result is false when there is no dataset or it lacks the field, and
// then nothing is added. At the limit the call throws instead.
bool TqvGridDataLink::MapField(const String& FieldName) {
  // One limit, checked before the field is looked up.
  if (int(FFieldMap.size()) >= qvMaxGridFields) throw EInvalidGridOperation(qvGridTooManyColumns);
  TDataSet* Set = DataSet();
  TField* Field = Set != nullptr ? Set->FindField(FieldName) : nullptr;
  if (Field == nullptr) return false;
  FFieldMap.push_back(Field->Index());
  return true;
}

void TqvGridDataLink::ClearMapping() {
  FFieldMap.clear();
  FFieldMap.shrink_to_fit();
}

// Returns nullptr for an index outside the map and for an entry that no longer fits the dataset: a
// stored 7 against a dataset of five fields yields nullptr rather than a read past the end.
// Callers must test the result.
TField* TqvGridDataLink::GetMappedField(int Index) const {
  TDataSet* Set = DataSet();
  if (Set == nullptr || Index < 0 || Index >= int(FFieldMap.size())) return nullptr;
  int FieldIndex = FFieldMap[std::size_t(Index)];
  if (FieldIndex < 0 || FieldIndex >= Set->Fields()->Count()) return nullptr;
  return Set->Fields()->Fields(FieldIndex);
}

bool TqvGridDataLink::DefaultFields() const { return DataSet() == nullptr || DataSet()->DefaultFields(); }

void TqvGridDataLink::ActiveChanged() {
  if (FGrid) FGrid->DataLinkActiveChanged(Active());
}

void TqvGridDataLink::DataSetChanged() {
  // The grid refreshes before the flag is cleared, so code run from DataChanged still sees whether
  // the editor held unwritten text.
  if (FGrid) FGrid->DataChanged();
  FModified = false;
}

void TqvGridDataLink::DataSetScrolled(int Distance) {
  if (FGrid) FGrid->ScrollByRecords(Distance);
}

void TqvGridDataLink::LayoutChanged() {
  if (FGrid) FGrid->RebuildLayout();
}

void TqvGridDataLink::EditingChanged() {
  if (!FGrid) return;
  FGrid->InvalidateIndicatorCell();
  TDataSetState State = DataSource() ? DataSource()->State() : dsInactive;
  // UpdateFooter does nothing outside dsBrowse, so the mark set here waits until the edit or
  // insert has ended and the dataset is browsing again.
  if (State == dsEdit || State == dsInsert) FGrid->FFooterDirty = true;
}

void TqvGridDataLink::RecordChanged(TField* Field) {
  if (!FGrid) return;
  // While UpdateData is writing the editor's text, a change of a single field is not sent back to
  // the grid and FModified is left alone. A null Field, meaning the whole record, gets through
  // even then.
  if (Field == nullptr || !FInUpdateData) {
    FGrid->RecordChanged(Field);
    FModified = false;
  }
  TDataSetState State = DataSource() ? DataSource()->State() : dsInactive;
  if (Field != nullptr && (State == dsEdit || State == dsInsert)) {
    FGrid->DoFieldChanged(Field);
    // The write started by WriteEditorText can come back here and raise the field event. Setting
    // the flag keeps WriteEditorText from raising the same event again once the write returns.
    FGrid->PatchFlags.EditorTextUnchanged = true;
  }
}

void TqvGridDataLink::FocusControl(TField** Field) {
  if (!FGrid || Field == nullptr || *Field == nullptr) return;
  FGrid->FocusFieldColumn(*Field);
  // Clearing the caller's pointer marks the request as handled. It is done only when the column
  // was really selected and the grid took the focus.
  if (FGrid->SelectedField() == *Field && FGrid->AcquireFocus()) *Field = nullptr;
}

void TqvGridDataLink::UpdateData() {
  if (!FGrid) return;
  FInUpdateData = true;
  TScopeGuard Restore([&] { FInUpdateData = false; });
  // If this throws, FModified stays true, and EditorTextRefused relies on that. The guard still
  // resets FInUpdateData.
  if (FModified) FGrid->ValidateEditorValue();
  FModified = false;
}

void TqvGridDataLink::Reset() {
  // Undoing takes two steps. With unwritten editor text, the first call only refreshes the row and
  // clears FModified. The next call finds the flag clear and goes on to cancel the record itself.
  if (FModified) {
    RecordChanged(nullptr);
    return;
  }
  TDataSet* Set = DataSet();
  if (Set == nullptr || (Set->State() != dsEdit && Set->State() != dsInsert)) return;
  // The question is asked only when the record holds changes; an untouched edit or insert is
  // cancelled at once.
  if (Set->Modified()) {
    if (MessageDlg(qvIntl->UserMessages()->qvDBGridDiscardChanges, mtConfirmation, {mbYes, mbNo}, 0) == mrYes)
      Set->Cancel();
  } else {
    Set->Cancel();
  }
}

// --- Field map --------------------------------------------------------------------------------

void TqvCustomDBGrid::BuildFieldMap() {
  // Entries are appended, so the map must be empty on entry or fields would be mapped twice. With
  // no dataset the method returns early and the existing columns stay as they are.
  TDataSet* Set = FDataLink->DataSet();
  if (Set == nullptr) return;
  if (FUseTFields) {
    for (int i = 0; i < Set->Fields()->Count(); ++i) {
      TField* Field = Set->Fields()->Fields(i);
      if (Field->Visible()) FDataLink->MapField(Field->FieldName());
    }
  } else {
    // A line whose field the open dataset lacks goes; a closed dataset keeps every line.
    for (int i = 0; i < FSelected->Count();) {
      // The field name is the part of the line before the first tab.
      String Name = TqvLineParts(FSelected->Strings(i), '\t').Part(0);
      if (FDataLink->Active() && Set->FindField(Name) == nullptr) {
        ++FLayoutReentry;
        TScopeGuard Restore([&] { --FLayoutReentry; });
        FSelected->Delete(i);
        // The index is not advanced, because after the deletion the next line has moved into
        // position i.
        continue;
      }
      if (FDataLink->Active()) FDataLink->MapField(Name);
      ++i;
    }
  }
  RebuildColumns();
}

// Makes one new column for each map entry, in map order. An entry that resolves to no field still
// gets a column, with an empty name, so column and map indexes stay aligned. Footer values are
// carried over by field name, which is why the old columns are deleted only after the loop. Any
// pointer to an old column is invalid afterwards.
void TqvCustomDBGrid::RebuildColumns() {
  std::vector<TqvColumn*> Fresh;
  for (int i = 0; i < FDataLink->FieldCount(); ++i) {
    TField* Field = FDataLink->GetMappedField(i);
    auto* Column = new TqvColumn(this, Field != nullptr ? Field->FieldName() : String());
    for (TqvColumn* Old : FColumns)
      if (Old->FieldName() == Column->FieldName()) {
        Column->FFooterValue = Old->FFooterValue;
        break;
      }
    Fresh.push_back(Column);
  }
  for (TqvColumn* Old : FColumns) delete Old;
  FColumns = std::move(Fresh);
}

// --- Reactions --------------------------------------------------------------------------------

void TqvCustomDBGrid::DataLinkActiveChanged(bool Active) {
  if (!Active) HideEditor();
  RebuildLayout();
  UpdateVertScrollBar();
  // Bookmarks from before the change must not be compared with those of the newly opened data.
  // With the flags cleared, CheckRowChanged reports the first row it sees as changed.
  FLastBookmark.clear();
  FHasLastBookmark = false;
  FLastMasterBookmark.clear();
  FHasLastMasterBookmark = false;
  if (Active) {
    if (HandleAllocated()) {
      if (Col() != FLastCurrentCol) DoColEnter();
      FLastCurrentCol = Col();
    } else {
      // Without a window handle the column entry is put off; CheckRowChanged carries it out later.
      FColEnterPending = true;
    }
    FFooterDirty = true;
  } else {
    // No real column is -1, so the next activation sees a difference and raises the column entry
    // again.
    FLastCurrentCol = -1;
  }
}

void TqvCustomDBGrid::DataChanged() {
  if (!HandleAllocated() || SuppressDataChanged) return;
  // This must run before CheckRowChanged at the end, because it tests whether FLastBookmark, still
  // that of the previous row, is valid. CheckRowChanged then overwrites it.
  UpdateFooter();
  TDataSource* Source = GetDataSource();
  if (!SuppressCustomControlHiding && Source != nullptr) {
    TDataSet* Set = Source->DataSet();
    // Bof and Eof both true means there are no records. Inserting into an empty dataset therefore
    // keeps the embedded control shown, while inserting among existing records hides it.
    bool Empty = Set == nullptr || (Set->Bof() && Set->Eof());
    if ((Source->State() == dsInsert && !Empty) || Source->State() == dsBrowse) HideCustomControl();
  }
  // The row count must be current before SyncCurrentRow, which limits its target row by
  // RowCount().
  UpdateRowCount();
  UpdateVertScrollBar();
  SyncCurrentRow();
  InvalidateEditor();
  // One full repaint.
  ValidateRect(FHandle, nullptr);
  InvalidateShownWindow(FHandle, nullptr, false);
  CheckRowChanged();
}

void TqvCustomDBGrid::InvalidateIndicatorCell() {
  if (!HandleAllocated() || !FOptions.Contains(dgIndicator) || !FDataLink->Active()) return;
  // Data rows start below the title: with FTitleOffset 1 and active record 3, the cell repainted
  // is in row 4.
  InvalidateCell(0, FTitleOffset + FDataLink->ActiveRecord());
}

void TqvCustomDBGrid::RecordChanged(TField* Field) {
  if (!HandleAllocated()) return;
  if (Field != nullptr) {
    for (int i = 0; i < GetFieldCount(); ++i)
      if (GetFields(i) == Field) {
        InvalidateCell(i + FIndicatorOffset, Row());
        break;
      }
  } else {
    InvalidateRow(Row());
  }
  TField* Current = SelectedField();
  // The editor is reloaded only when the field's text differs from the last editor text, so a
  // notification that changes nothing visible does not disturb it.
  if ((Field == nullptr || Field == Current) && Current != nullptr && Current->Text() != FLastEditorText) {
    InvalidateEditor();
    if (InplaceEditor() != nullptr) InplaceEditor()->Deselect();
  }
}

void TqvCustomDBGrid::DoFieldChanged(TField* Field) {
  if (OnFieldChanged) OnFieldChanged(this, Field);
}

void TqvCustomDBGrid::PostEditorData() {
  // The link answers this by calling its UpdateData, which writes the editor's text if it was
  // modified.
  if (FDataLink->Active()) FDataLink->UpdateRecord();
  // An embedded control writes its own value when it leaves.
  if (FCellControl != nullptr && FCellControl->Visible()) FCellControl->Perform(CM_EXIT);
}

void TqvCustomDBGrid::ValidateEditorValue() { WriteEditorText(); }

void TqvCustomDBGrid::ReportInvalidValue(TField* Field) { qvIntl->ValidationErrorUsingMask(this, Field); }

// Splits KeyFields at the semicolons, keeping their order. For "CustNo;SaleNo" the first pass
// finds the separator at 6 and takes "CustNo", then Start becomes 7 and the second pass takes the
// rest. One name the dataset lacks empties the whole result, so callers never get a partial key.
std::vector<TField*> qvLookupKeyFields(TField* Field) {
  std::vector<TField*> Keys;
  TDataSet* Set = Field->DataSet();
  if (Field->FieldKind() != fkLookup || Set == nullptr || Field->KeyFields().empty()) return Keys;
  String Names = Field->KeyFields();
  std::size_t Start = 0;
  for (;;) {
    std::size_t End = Names.find(';', Start);
    TField* Key = Set->FindField(Names.substr(Start, End == String::npos ? String::npos : End - Start));
    if (Key == nullptr) return {};
    Keys.push_back(Key);
    if (End == String::npos) break;
    Start = End + 1;
  }
  return Keys;
}

// Editing a lookup cell writes the key fields, so every one of them must be modifiable. The lookup
// dataset must be open too, since the typed text is searched there.
bool qvLookupCellEditable(TField* Field) {
  if (Field->ReadOnly() || Field->LookupDataSet() == nullptr || !Field->LookupDataSet()->Active()) return false;
  std::vector<TField*> Keys = qvLookupKeyFields(Field);
  if (Keys.empty()) return false;
  for (TField* Key : Keys)
    if (!Key->CanModify()) return false;
  return true;
}

// A lookup cell is edited through its keys: the name typed is looked up among the lookup
// dataset's results and the keys of that record are written; an empty text clears them; a name
// the lookup dataset lacks is refused.
static void WriteLookupText(TField* Field, const String& Text) {
  std::vector<TField*> Keys = qvLookupKeyFields(Field);
  if (Text.empty()) {
    for (TField* Key : Keys) Key->Clear();
    return;
  }
  // The lookup runs backwards: the typed text is matched against the result field, and the key
  // values of the record found are returned.
  Variant Found = Field->LookupDataSet()->Lookup(Field->LookupResultField(), Variant(Text), Field->LookupKeyFields());
  if (VarIsNull(Found) || VarIsEmpty(Found))
    throw EDatabaseError(Format(qvGridUnknownLookupValue, {Text, Field->DisplayLabel()}));
  // A single key comes back as a plain value, several as an array. Element i goes to Keys[i], so
  // KeyFields and LookupKeyFields must list their fields in the same order.
  if (Keys.size() == 1) {
    Keys[0]->SetAsVariant(Found);
  } else {
    for (std::size_t i = 0; i < Keys.size(); ++i) Keys[i]->SetAsVariant(Found.GetElement(int(i)));
  }
}

void TqvCustomDBGrid::WriteEditorText() {
  TDataSet* Set = FDataLink->DataSet();
  auto* Editor = dynamic_cast<TqvInplaceEdit*>(InplaceEditor());
  // The mask is checked only for modified text. A handler found for the dataset takes the place of
  // the grid's own report.
  if (Editor != nullptr && Editor->UsesPictureMask() && FDataLink->Modified()) {
    if (!Editor->ValidateText(Editor->Text()) && !Editor->AllowInvalidExit) {
      TField* Field = SelectedField();
      if (TqvInvalidValueEvent Handler = qvGetInvalidValueEvent(Set)) Handler(Set, Field);
      else ReportInvalidValue(Field);
      return;
    }
  }
  if (GetFieldCount() == 0) return;
  TField* Field = SelectedField();
  if (Field == nullptr) return;
  // Compared before the write, since afterwards the field would already hold the new text.
  // RecordChanged may set the flag to true during the write if it has raised the field event
  // itself.
  PatchFlags.EditorTextUnchanged = Field->Text() == FLastEditorText;
  try {
    WriteEditorTextTo(Field);
  } catch (...) {
    // The text refused stays in the editor, selected, so that what is typed next replaces it.
    FEditorTextRefused = true;
    if (InplaceEditor() != nullptr && InplaceEditor()->HandleAllocated()) InplaceEditor()->SelectAll();
    // Rethrown so that UpdateData does not clear FModified and CMExit can keep the focus in the
    // grid.
    throw;
  }
  FEditorTextRefused = false;
  if (!PatchFlags.EditorTextUnchanged) DoFieldChanged(Field);
}

// The refusal holds while the text refused is the editor's, unwritten: a reset of the cell (Escape,
// another record) ends it with the link's change.
bool TqvCustomDBGrid::EditorTextRefused() const { return FEditorTextRefused && FDataLink->Modified(); }

void TqvCustomDBGrid::WriteEditorTextTo(TField* Field) {
  // The order of the branches matters: lookup fields go first whatever their data type, then
  // dates, then numbers with a display format. Anything that does not parse falls back to SetText,
  // which leaves the conversion to the field.
  const String& Text = FLastEditorText;
  if (Field->FieldKind() == fkLookup) {
    WriteLookupText(Field, Text);
  } else if (Field->InheritsFrom(TDateTimeField::StaticClass()) && qvIsValidDateText(Text)) {
    // A date alone is stored at midnight of that day, read in the locale's order.
    TDateTime Date = 0;
    if (qvTryTextToDate(Text, Date)) {
      // The fraction of a TDateTime is the time of day, so 45000.75 is stored as 45000.
      Field->SetAsDateTime(std::floor(double(Date)));
    } else {
      Field->SetText(Text);
    }
  } else if (auto* Numeric = dynamic_cast<TNumericField*>(Field);
             Numeric != nullptr && !Text.empty() && !Numeric->DisplayFormat().empty()) {
    double Value = 0;
    if (qvDisplayTextToFloat(Text, Value, Numeric->DisplayFormat())) {
      // Numeric fields that are not float fields take the nearest integer, halves rounding away
      // from zero: 2.5 becomes 3 and -2.5 becomes -3.
      if (Field->InheritsFrom(TFloatField::StaticClass())) Field->SetAsFloat(Value);
      else Field->SetAsInteger(int(std::lround(Value)));
    } else {
      Field->SetText(Text);
    }
  } else {
    Field->SetText(Text);
  }
}

// --- Rows and cells ---------------------------------------------------------------------------

void TqvCustomDBGrid::CheckRowChanged() {
  TDataSet* Set = FDataLink->DataSet();
  if (Set == nullptr || !Set->Active()) return;
  if (!OnRowChanged && !OnCellChanged && !OnUpdateFooter && PatchFlags.LastCellRow != Row()) return;
  TBookmark Current = Set->GetBookmark();
  bool Changed = false;
  // With no remembered bookmark the row counts as changed. With two bookmarks, comparison results
  // 0 and 2 both mean the same row. Two empty bookmarks count as no change.
  if (!FHasLastBookmark) {
    Changed = true;
  } else if (!Current.empty() && !FLastBookmark.empty()) {
    int Compared = Set->CompareBookmarks(Current, FLastBookmark);
    Changed = Compared != 0 && Compared != 2;
  } else if (Current.empty() != FLastBookmark.empty()) {
    // A record being inserted (no bookmark yet), or the first one after it.
    Changed = Current.empty() ? GetDataSource()->State() == dsInsert : true;
  }
  bool Saved = FSuppressCellChanged;
  TScopeGuard Restore([&] { FSuppressCellChanged = Saved; });
  if (Changed) {
    DoRowChanged();
    // DoRowChanged has already raised the cell event. Suppressing it here keeps a pending
    // DoColEnter below from raising it a second time; the guard restores the earlier value on
    // exit.
    FSuppressCellChanged = true;
  }
  // Stored only after the handlers have run, so if one throws, the row still counts as changed at
  // the next check.
  FLastBookmark = std::move(Current);
  FHasLastBookmark = true;
  if (FColEnterPending) {
    FColEnterPending = false;
    DoColEnter();
    DoUpdateFooter();
  }
  HideCellHint();
}

void TqvCustomDBGrid::DoRowChanged() {
  if (OnRowChanged) OnRowChanged(this);
  DoCellChanged();
}

void TqvCustomDBGrid::DoCellChanged() {
  if (FSuppressCellChanged) return;
  if (!FGroupFieldName.empty() && HandleAllocated()) {
    // With grouping, both the cell left and the cell entered are repainted, each extended one
    // pixel upwards. The remembered cell may lie outside the grid after rows or columns have gone,
    // hence the range test.
    for (TGridCoord Cell : {TGridCoord{PatchFlags.LastCellCol, PatchFlags.LastCellRow}, TGridCoord{Col(), Row()}}) {
      if (Cell.X < 0 || Cell.Y < 0 || Cell.X >= ColCount() || Cell.Y >= RowCount()) continue;
      TRect R = CellRect(Cell.X, Cell.Y);
      if (R.IsEmpty()) continue;
      R.Top -= 1;
      R = MirroredRect(R);
      InvalidateShownWindow(FHandle, AsRECT(R), false);
    }
  }
  // Updated after the loop above, which needs the old position, and before the event, so that a
  // handler finds the new one.
  PatchFlags.LastCellCol = Col();
  PatchFlags.LastCellRow = Row();
  AlignCellControl();
  if (OnCellChanged) OnCellChanged(this);
}

void TqvCustomDBGrid::DoColEnter() {
  PositionCellControl();
  if (OnColEnter) OnColEnter(this);
  DoCellChanged();
}

void TqvCustomDBGrid::DoColExit() {
  // The flag decides whether the handler runs while the embedded control is still in place or
  // after it has been hidden.
  if (PatchFlags.ColExitBeforeHide && OnColExit) OnColExit(this);
  if (!ComponentState().Contains(csDesigning) && FCellControl != nullptr) {
    TCustomForm* Form = GetParentForm(this);
    TWinControl* Active = Form != nullptr ? Form->ActiveControl() : nullptr;
    // The control is hidden and forgotten only if the focus is on the grid, on the control or
    // inside it. It is not destroyed here; only the pointer is dropped.
    if (Active == this || Active == FCellControl || FCellControl->ContainsControl(Active)) {
      HideCustomControl();
      FCellControl = nullptr;
    }
  }
  if (!PatchFlags.ColExitBeforeHide && OnColExit) OnColExit(this);
}

void TqvCustomDBGrid::DoTopRowChanged() {
  if (OnTopRowChanged) OnTopRowChanged(this);
  if (!FGroupFieldName.empty()) Invalidate();
}

void TqvCustomDBGrid::DoUpdateFooter() {
  if (OnUpdateFooter) OnUpdateFooter(this);
}

void TqvCustomDBGrid::UpdateFooter() {
  TDataSource* Source = GetDataSource();
  // Leaving early keeps FFooterDirty as it is, so a refresh asked for during an edit is carried
  // out at a later call in dsBrowse.
  if (!OnUpdateFooter || !HandleAllocated() || Source == nullptr || Source->State() != dsBrowse) return;
  TDataSet* Set = Source->DataSet();
  if (!FFooterDirty) {
    TDataSource* Master = Set->DataSource();
    if (Master == nullptr) Master = qvGetMasterSource(Set);
    TDataSet* MasterSet = Master != nullptr ? Master->DataSet() : nullptr;
    if (MasterSet != nullptr && MasterSet->Active()) {
      TBookmark Current = MasterSet->GetBookmark();
      if (!Current.empty()) {
        // In a detail grid, a move of the master record makes the footer stale. The first master
        // bookmark seen is only remembered, as there is nothing to compare it with.
        if (FHasLastMasterBookmark) {
          int Compared = MasterSet->CompareBookmarks(Current, FLastMasterBookmark);
          if (Compared != 0 && Compared != 2) FFooterDirty = true;
        }
        FLastMasterBookmark = std::move(Current);
        FHasLastMasterBookmark = true;
      }
    }
  }
  // An emptied dataset or a bookmark that is no longer valid means the last known row has gone,
  // for instance by deletion, so totals must be computed again.
  if (FHasLastBookmark && !FLastBookmark.empty() &&
      ((Set->Bof() && Set->Eof()) || !Set->BookmarkValid(FLastBookmark)))
    FFooterDirty = true;
  if (FFooterDirty) DoUpdateFooter();
  FFooterDirty = false;
}

void TqvCustomDBGrid::SyncCurrentRow() {
  // Without data rows there is no row to move to.
  if (!FDataLink->Active() || RowCount() <= FTitleOffset) return;
  int Target = FDataLink->ActiveRecord() + FTitleOffset;
  if (Target != Row()) {
    if (!FOptions.Contains(dgAlwaysShowEditor)) HideEditor();
    TGridDrawInfo Info;
    CalcDrawInfo(Info);
    // The active record may lie below the last fully visible row. The row count is brought up to
    // date and the target held to what fits: target 10 with last full row 9 becomes 9, but never a
    // title row.
    if (Target > Info.Vert.LastFullVisibleCell && Info.Vert.LastFullVisibleCell >= FTitleOffset) {
      UpdateRowCount();
      CalcDrawInfo(Info);
      Target = std::min(Target, std::max(Info.Vert.LastFullVisibleCell, FTitleOffset));
    }
    Target = std::clamp(Target, FTitleOffset, RowCount() - 1);
    // The column is kept at or beyond FixedCols() so that the current cell does not land in a
    // fixed column.
    if (Target != Row()) MoveColRow(std::max(Col(), FixedCols()), Target, false, false);
  }
  if (Parent() != nullptr && qvClassInheritsFrom(Parent()->ClassType(), "TqvDBCustomLookupcombo")) return;
  TField* Field = SelectedField();
  if (Field != nullptr && Field->Text() != FLastEditorText) InvalidateEditor();
}

// --- Entering and leaving ---------------------------------------------------------------------

void TqvCustomDBGrid::CMEnter(TMessage& Message) {
  TCustomGrid::Dispatch(Message);
  HoldKeyboardHook();
  FHasFocus = true;
  if (FPaintOptions->ActiveRecordColor() != clNone && !FOptions.Contains(dgAlwaysShowSelection)) InvalidateCurrentRow();
}

// The cast to the base class comes before the conversion to a number, so a receiver that turns the
// result back into a TDataLink pointer gets the right address.
void TqvCustomDBGrid::CMGetDataLink(TMessage& Message) { Message.Result = LRESULT(static_cast<TDataLink*>(FDataLink)); }

void TqvCustomDBGrid::CMExit(TMessage& Message) {
  try {
    // Hidden with its page, the grid is not left by the operator: the row being typed is neither
    // dropped nor written, and is typed on where it was when the page shows again.
    if (FDataLink->Active() && !TPageControl::LeftWithItsPage(this)) {
      TDataSet* Set = FDataLink->DataSet();
      // A new record in which nothing was typed, neither in the dataset nor in the editor, may be
      // cancelled instead of written. CanCancelInsertOnExit has the last word.
      if (FOptions.Contains(dgCancelOnExit) && Set->State() == dsInsert && !Set->Modified() && !FDataLink->Modified()) {
        if (CanCancelInsertOnExit()) Set->Cancel();
        else PostEditorData();
      } else {
        PostEditorData();
      }
    }
    if (!FOptions.Contains(dgAlwaysShowSelection)) InvalidateCurrentRow();
  } catch (...) {
    // The value cannot be written: the grid keeps the focus, in the cell being edited, and the
    // user is told why. The caller may ask for the failure instead (PatchFlags).
    if (InplaceEditor() != nullptr && InplaceEditor()->Visible()) InplaceEditor()->SetFocus();
    else TWinControl::SetFocus();
    // The focus has been put back before this point. Whether the error is rethrown or shown, the
    // code below is skipped, so FHasFocus stays true and the keyboard hook stays held.
    if (PatchFlags.ExitErrorsPropagate) throw;
    if (Application != nullptr) Application->HandleException(this);
    return;
  }
  TCustomGrid::Dispatch(Message);
  // A grid placed inside another grid does not release the hook when it is left.
  if (Parent() == nullptr || !Parent()->InheritsFrom(TCustomGrid::StaticClass())) ReleaseKeyboardHook();
  FHasFocus = false;
}
