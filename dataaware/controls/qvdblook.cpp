// This file implements the lookup list and the drop-down grid of the lookup combo (see qvdblook.h):
// the key and display fields, finding the row of a key, the chosen row's highlight, and choosing
// a row with the keys and the mouse.
#include "qvdblook.h"

#include <algorithm>
#include <cassert>

#include "Exceptions.h"
#include "ScopeGuard.h"
#include "Strings.h"
#include "Format.h"
#include "StrUtils.h"
#include "qvFieldSettings.h"
#include "qvStrUtils.h"

VELBOR_IMPLEMENT_CLASS(TqvDropDownGridOptions)
VELBOR_IMPLEMENT_CLASS(TqvDBLookupList)
VELBOR_PUBLISHED(TqvDBLookupList,
  Prop("Selected", &Self::Selected, &Self::SetSelected),
  Prop("LookupTable", &Self::LookupTable, &Self::SetLookupTable),
  Prop("DataField", &Self::DataField, &Self::SetDataField),
  Prop("DataSource", &Self::DataSource, &Self::SetDataSource),
  Prop("LookupField", &Self::LookupField, &Self::SetLookupField),
  Prop("Options", &Self::ListOptions, &Self::SetListOptions).Default(TqvDBLookupListOptions{}),
  Prop("OnClick", &Self::OnClick),
  Prop("ReadOnly", &Self::ReadOnly, &Self::SetReadOnly).Default(false),
  Prop("BorderStyle", &Self::BorderStyle, &Self::SetBorderStyle).Default(bsSingle))
VELBOR_IMPLEMENT_CLASS(TqvPopupGrid)

const char* const qvLookupDuplicateSources = "Impossible d'utiliser DataSource et LookupSource dupliqués"_a;
// The placeholder receives the whole LookupField text, not just the name that was not found.
const char* const qvLookupFieldNotFound = "Champ '%s' non trouvé"_a;
const char* const qvLookupNoTable = "No lookup table specified!";

namespace {

// The first three ";"-separated names of a key list.
std::vector<String> KeyNames(const String& List) {
  // Empty names are kept, because a name's position decides which key it is: "A;;C" gives "A", ""
  // and "C". An empty list gives one empty name, and a fourth name is dropped.
  std::vector<String> Names;
  std::size_t Start = 0;
  while (Names.size() < 3 && Start <= List.size()) {
    std::size_t End = List.find(';', Start);
    String Name = Trim(List.substr(Start, End == String::npos ? String::npos : End - Start));
    Names.push_back(Name);
    if (End == String::npos) break;
    Start = End + 1;
  }
  return Names;
}

// The constructor of this static object registers the class at program start, before any code asks
// for it by name.
struct TLookupListClassRegistration {
  TLookupListClassRegistration() { RegisterClass(TqvDBLookupList::StaticClass()); }
} LookupListClassRegistration;

}  // namespace

// --- TqvDropDownGridOptions ---------------------------------------------------------------------

void TqvDropDownGridOptions::Assign(TPersistent* Source) {
  // Only a source of the same type is copied here; any other, null included, is left to
  // TPersistent::Assign.
  auto* Other = dynamic_cast<TqvDropDownGridOptions*>(Source);
  if (Other == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  TitleLines = Other->TitleLines;
  Color = Other->Color;
  TitleAlignment = Other->TitleAlignment;
}

// --- TqvDBLookupList ---------------------------------------------------------------------------

TqvDBLookupList::TqvDBLookupList(TComponent* AOwner) : TqvCustomDBGrid(AOwner), FFieldLink(new TFieldDataLink()) {
  // Two links work side by side: FFieldLink follows the record being edited, while the grid's own
  // FDataLink follows the lookup table through FLookupSource.
  FFieldLink->Control = this;
  FFieldLink->OnDataChange = TNotifyEvent(this, &TqvDBLookupList::FieldDataChange);
  FFieldLink->OnUpdateData = TNotifyEvent(this, &TqvDBLookupList::FieldUpdateData);
  FFieldLink->OnActiveChange = TNotifyEvent(this, &TqvDBLookupList::FieldActiveChange);
  FLookupSource = new TDataSource(this);
  // The qualified call is needed because SetDataSource of this class binds the edited record's
  // field, not the rows shown.
  TqvCustomDBGrid::SetDataSource(FLookupSource);
  TqvCustomDBGrid::SetOptions({dgRowSelect, dgRowLinesDisableFixed});
  SetPadColumnStyle(pcsPlain);
  SuppressCustomControlHiding = true;
  SetBounds(Left(), Top(), 121, 97);
}

TqvDBLookupList::~TqvDBLookupList() {
  // The handler goes first, so that detaching the source cannot call FieldDataChange on a list
  // that is being destroyed.
  FFieldLink->OnDataChange = TNotifyEvent();
  FFieldLink->SetDataSource(nullptr);
  delete FFieldLink;
}

void TqvDBLookupList::SetDataSource(TDataSource* Value) {
  // Searching moves the lookup table's current record. If the edited record came from the same
  // dataset, each search would move away from it, so the pair is refused before anything is
  // changed.
  if (Value != nullptr && (Value == FLookupSource || (Value->DataSet() != nullptr && Value->DataSet() == LookupTable())))
    throw EInvalidOperation(qvLookupDuplicateSources);
  FFieldLink->SetDataSource(Value);
  if (Value != nullptr) Value->FreeNotification(this);
}

void TqvDBLookupList::FieldDataChange(TObject*) {
  if (FFieldLink->Field() == nullptr || ComponentState().Contains(csLoading)) return;
  SetLookupValue(FFieldLink->Field()->AsString());
  Invalidate();
}

void TqvDBLookupList::FieldUpdateData(TObject*) {
  TField* F = FFieldLink->Field();
  // An unchanged key is not written, which spares the record a needless modification. An empty key
  // clears the field instead of storing an empty string.
  if (F == nullptr || F->AsString() == LookupValue) return;
  if (LookupValue.empty()) F->Clear();
  else F->SetAsString(LookupValue);
}

void TqvDBLookupList::FieldActiveChange(TObject*) {
  // Either link may become active first; the value is looked up once both are.
  if (FFieldLink->Active() && FDataLink->Active()) FieldDataChange(this);
}

void TqvDBLookupList::Loaded() {
  TqvCustomDBGrid::Loaded();
  // FieldDataChange returns at once during loading, so the record's key is taken up here, when the
  // properties are in place.
  FieldDataChange(this);
}

TDataSet* TqvDBLookupList::LookupTable() const { return FLookupSource->DataSet(); }

void TqvDBLookupList::SetLookupTable(TDataSet* Value) {
  if (Value != nullptr && FCombo != nullptr && FCombo->DataSource() != nullptr &&
      FCombo->DataSource()->DataSet() == Value)
    throw EInvalidOperation(qvLookupDuplicateSources);
  if (Value != nullptr && DataSource() != nullptr && DataSource()->DataSet() == Value)
    throw EInvalidOperation(qvLookupDuplicateSources);
  // Setting the same table again keeps the chosen values, since LookupFieldsChanged would clear
  // them.
  if (Value == LookupTable()) return;
  FLookupSource->SetDataSet(Value);
  if (Value != nullptr) Value->FreeNotification(this);
  LookupFieldsChanged();
}

void TqvDBLookupList::SetLookupField(const String& Value) {
  if (Value == FLookupField) return;
  FLookupField = Value;
  LookupFieldsChanged();
}

void TqvDBLookupList::SetListOptions(TqvDBLookupListOptions Value) {
  FListOptions = Value;
  // Row selection and dgRowLinesDisableFixed do not depend on the options. With loTitles alone the
  // grid gets these two and dgTitles, and FTitleRows becomes 1.
  TqvDBGridOptions Grid{dgRowSelect, dgRowLinesDisableFixed};
  if (Value.Contains(loColLines)) Grid.Include(dgColLines);
  if (Value.Contains(loRowLines)) Grid.Include(dgRowLines);
  if (Value.Contains(loTitles)) Grid.Include(dgTitles);
  FTitleRows = Value.Contains(loTitles) ? 1 : 0;
  TqvCustomDBGrid::SetOptions(Grid);
}

void TqvDBLookupList::LookupFieldsChanged() {
  // The table is searched by its key at every move of the record shown: it may index it ahead.
  if (LookupTable() != nullptr && !FLookupField.empty()) LookupTable()->PrepareLookups(FLookupField);
  // With true, a first key field that cannot be found throws here, and the layout and the chosen
  // values stay as they were.
  UpdateLookupFields(true);
  RebuildLayout();
  ClearValues();
}

void TqvDBLookupList::ClearValues() {
  LookupValue.clear();
  LookupValue2.clear();
  LookupValue3.clear();
  DisplayValue.clear();
  // -1 stands for no row; drawing fills in the real one when IsCellHighlighted meets the chosen
  // row.
  SelectedRow = -1;
}

void TqvDBLookupList::UpdateLookupFields(bool Errors) {
  // Everything is reset before the first return, so a closed table or an empty LookupField leaves
  // no pointers to fields of an earlier table.
  FKeyFields[0] = FKeyFields[1] = FKeyFields[2] = nullptr;
  FDisplayField = nullptr;
  FKeyFieldCount = 0;
  TDataSet* Table = LookupTable();
  if (!FDataLink->Active() || FLookupField.empty() || Table == nullptr) return;
  std::vector<String> Names = KeyNames(FLookupField);
  for (std::size_t i = 0; i < Names.size(); ++i) {
    FKeyFields[i] = Names[i].empty() ? nullptr : Table->FindField(Names[i]);
    // This is the highest position found plus one, not the number of fields: "A;;C" gives 3 with
    // the middle field null. Code that walks the keys has to test each pointer.
    if (FKeyFields[i] != nullptr) FKeyFieldCount = int(i) + 1;
  }
  // Only the first key is required. A second or third name that is not found leaves its pointer
  // null.
  if (FKeyFields[0] == nullptr) {
    if (Errors) throw EInvalidOperation(Format(qvLookupFieldNotFound, {FLookupField}));
    return;
  }
  // A combo bound to a lookup field shows that field's result field unless columns are given; a
  // calculated field's "LookupLinks" line names the table's key fields.
  if (FCombo != nullptr && FCombo->BindsLookupField()) {
    TField* Bound = FCombo->Field();
    if (Selected()->Count() == 0) {
      if (Bound->Lookup()) FDisplayField = Table->FindField(Bound->LookupResultField());
      else if (Bound->DataSet() != nullptr)
        FDisplayField = Table->FindField(qvGetFieldLookupField(Bound->DataSet(), Bound->FieldName()));
    }
    if (!Bound->Lookup()) {
      std::vector<String> Linked = FCombo->LinkLookupFields();
      for (std::size_t i = 0; i < Linked.size() && i < 3; ++i)
        if (TField* Key = Linked[i].empty() ? nullptr : Table->FindField(Linked[i])) {
          FKeyFields[i] = Key;
          FKeyFieldCount = std::max(FKeyFieldCount, int(i) + 1);
        }
    }
  }
  // A column line begins with the field name, ended by a tab; a line without a tab is taken whole.
  // The first column wins over the result field found above.
  if (Selected()->Count() > 0) {
    String First = Selected()->Strings(0);
    FDisplayField = Table->FindField(First.substr(0, First.find('\t')));
  }
  // From here on FDisplayField is set whenever the first key field is; SetLookupValue relies on
  // that when it reads the display text.
  if (FDisplayField == nullptr) FDisplayField = FKeyFields[0];
  if (FCombo != nullptr) FCombo->BindNavigator();
}

void TqvDBLookupList::BuildFieldMap() {
  // Rebuilding the columns must not throw over a missing field, so errors are off and the list is
  // left without columns instead.
  UpdateLookupFields(false);
  if (FKeyFields[0] == nullptr) {
    FDataLink->ClearMapping();
    return;
  }
  TqvCustomDBGrid::BuildFieldMap();
  // Without columns of its own the list still shows one, the first key field.
  if (UseTFields() && FDataLink->FieldCount() == 0) FDataLink->MapField(FKeyFields[0]->FieldName());
}

// The last column fills what the others leave of the client width.
void TqvDBLookupList::LayoutColumns() {
  TqvCustomDBGrid::LayoutColumns();
  // A whole row is chosen: the list always starts at its first column.
  if (Col() != FixedCols() && FixedCols() < ColCount()) SetCol(FixedCols());
  if (LeftCol() != FixedCols() && FixedCols() < ColCount()) SetLeftCol(FixedCols());
  int Count = ColCount() - IndicatorOffset();
  if (Count <= 0 || GetFieldCount() == 0) return;
  int Sum = 0;
  // The last column is left out of the sum, and each of the others counts one pixel more when
  // column lines are drawn.
  for (int i = IndicatorOffset(); i < ColCount() - 1; ++i) Sum += ColWidths(i) + (FListOptions.Contains(loColLines) ? 1 : 0);
  int Last = ColCount() - 1;
  // With a client width of 121 and 80 taken by the others, the last column grows to at least 41.
  // At 110 the limit of 106 is passed and its width stays. A single column is widened in either
  // case, and none is narrowed.
  if (Count == 1 || Sum < ClientWidth() - 15) SetColWidths(Last, std::max(ColWidths(Last), ClientWidth() - Sum));
}

bool TqvDBLookupList::IsChosenRow() {
  // The fields give the values of the record the link is on at this moment, so the answer holds
  // for that row alone. An empty LookupValue matches no row, not even one with an empty key.
  if (FKeyFields[0] == nullptr || LookupValue.empty()) return false;
  for (int i = 0; i < 3; ++i) {
    if (FKeyFields[i] == nullptr) continue;
    const String& Wanted = i == 0 ? LookupValue : i == 1 ? LookupValue2 : LookupValue3;
    if (FKeyFields[i]->AsString() != Wanted) return false;
  }
  return true;
}

// Drawing puts the link on each row it draws: the row is the chosen one when its keys are the
// chosen keys, or, while keys or the mouse move in the list, when it is the current row.
bool TqvDBLookupList::IsCellHighlighted(int DataCol, int DataRow, TGridDrawState State) {
  (void)DataCol;
  (void)State;
  if (!FDataLink->Active() || FKeyFields[0] == nullptr) return false;
  // While the choice is moving, LookupValue still holds the old key, as SelectCurrent runs only
  // after the move. The current row is therefore marked instead.
  if (CanSelectValue() && (FSelecting || FInKeyDown)) {
    if (DataRow != CurrentDataRow()) return false;
    SelectedRow = DataRow;
    return true;
  }
  if (!IsChosenRow()) return false;
  SelectedRow = DataRow;
  return true;
}

bool TqvDBLookupList::LocateKey(const String& Value, const String& Value2, const String& Value3) {
  FListFound = false;
  // DataChanged does nothing while this counter is above zero, so a search cannot pass itself back
  // to the combo as a change of the table. The guard lowers it on each way out, exceptions
  // included.
  if (FCombo != nullptr) ++FCombo->FMovingTable;
  TScopeGuard Moved([&] {
    if (FCombo != nullptr) --FCombo->FMovingTable;
  });
  TDataSet* Table = LookupTable();
  if (Table == nullptr || !Table->Active() || FKeyFields[0] == nullptr) return false;
  // When the table already stands on the wanted row no search is made. An empty Value counts as
  // not found even if the row's key is empty too.
  if (FKeyFields[0]->AsString() == Value && (FKeyFields[1] == nullptr || FKeyFields[1]->AsString() == Value2) &&
      (FKeyFields[2] == nullptr || FKeyFields[2]->AsString() == Value3)) {
    FListFound = !Value.empty();
  } else if (!Value.empty()) {
    if (FKeyFields[1] == nullptr) {
      FListFound = Table->Locate(FKeyFields[0]->FieldName(), Variant(Value), TLocateOptions{});
    } else {
      String Names = FKeyFields[0]->FieldName() + ";" + FKeyFields[1]->FieldName();
      // Names and values have to match in number and order: with three keys the search gets three
      // names joined by semicolons and an array of three values.
      Variant Values = FKeyFields[2] == nullptr ? VarArrayOf({Variant(Value), Variant(Value2)})
                                                : VarArrayOf({Variant(Value), Variant(Value2), Variant(Value3)});
      if (FKeyFields[2] != nullptr) Names += ";" + FKeyFields[2]->FieldName();
      FListFound = Table->Locate(Names, Values, TLocateOptions{});
    }
  }
  // A failed search leaves the table on its first row, and the Bof test spares a move when it is
  // there already. FListFound keeps the result for KeyDown.
  if (!FListFound && !Table->Bof()) Table->First();
  return FListFound;
}

void TqvDBLookupList::SetLookupValue(const String& Value) {
  // Without an open table the key is only remembered; there is nothing to search.
  if (!FDataLink->Active() || FKeyFields[0] == nullptr) {
    LookupValue = Value;
    return;
  }
  LookupValue = Value;
  SelectedRow = -1;
  // When the key itself is displayed it is shown even if the table has no such row. Otherwise a
  // key not found gives an empty text.
  if (DisplayIsKey()) {
    DisplayValue = Value;
    LocateKey(Value, LookupValue2, LookupValue3);
    return;
  }
  DisplayValue = LocateKey(Value, LookupValue2, LookupValue3) ? FDisplayField->AsString() : String();
}

// The opposite way to SetLookupValue: the table's current row supplies the display text and the
// keys, and no search is made.
void TqvDBLookupList::TakeCurrentRow() {
  if (FDisplayField == nullptr) return;
  DisplayValue = FDisplayField->AsString();
  LookupValue = DisplayIsKey() ? DisplayValue : FKeyFields[0]->AsString();
  LookupValue2 = FKeyFields[1] != nullptr ? FKeyFields[1]->AsString() : String();
  LookupValue3 = FKeyFields[2] != nullptr ? FKeyFields[2]->AsString() : String();
}

// Used on its own, the list chooses only while its field may be edited.
bool TqvDBLookupList::CanSelectValue() { return FFieldLink->DataSource() == nullptr || FFieldLink->Editing(); }

void TqvDBLookupList::SelectCurrent() {
  if (!CanSelectValue() || FDisplayField == nullptr) return;
  if (FCombo != nullptr && FCombo->ReadOnly()) return;
  // The link is marked as modified so that its later UpdateRecord asks FieldUpdateData for the new
  // key. OnClick comes last and finds the values already taken.
  if (FFieldLink->Editing()) FFieldLink->Modified();
  TakeCurrentRow();
  if (OnClick) OnClick(this);
}

void TqvDBLookupList::DataLinkActiveChanged(bool Active) {
  TqvCustomDBGrid::DataLinkActiveChanged(Active);
  UpdateLookupFields(false);
  // A table re-read in another order keeps the chosen row: its fields are found again, no more.
  if (!Active || (FCombo != nullptr && FCombo->FApplyingOrder)) return;
  if (FCombo != nullptr && !FCombo->FInCustomSearch) {
    // Errors are raised only if the quiet attempt above found no first key although LookupField
    // names one.
    UpdateLookupFields(FKeyFields[0] == nullptr && !FLookupField.empty());
    ClearValues();
    FCombo->DataChange();
  }
}

void TqvDBLookupList::DataChanged() {
  TqvCustomDBGrid::DataChanged();
  TqvDBCustomLookupCombo* C = FCombo;
  TDataSet* Table = LookupTable();
  if (C == nullptr || FDataChangeDepth > 0 || Table == nullptr || Table->DataSource() == nullptr) return;
  if (Table->State() != dsBrowse || C->Field() == nullptr || ComponentState().Contains(csLoading)) return;
  // Not while the combo moves the table itself, or its list or lookup window is open for a choice.
  if (C->FMovingTable > 0 || C->FApplyingOrder || C->FInternalUpdate || C->FListShown || C->FDroppingDown) return;
  // The combo's DataChange may move the table and so lead back here; the depth count stops the
  // second round.
  ++FDataChangeDepth;
  TScopeGuard Done([&] { --FDataChangeDepth; });
  LookupValue.clear();
  C->DataChange();
}

// The first press in a list whose value was not found only chooses the first row.
void TqvDBLookupList::KeyDown(WORD& Key, TShiftState Shift) {
  bool Moving = Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME || Key == VK_UP || Key == VK_DOWN;
  // A key that moves the choice puts the own field in edit state first.
  if (Moving && FFieldLink->DataSource() != nullptr && !FFieldLink->ReadOnly()) FFieldLink->Edit();
  // The inherited handler is skipped and Key set to 0, so that this press does not also move off
  // the first row. FListFound becomes true, and the next press moves as usual.
  if (Moving && FDataLink->Active() && CanSelectValue() && !IsChosenRow() && !FListFound && LookupValue.empty()) {
    if (!LookupTable()->Bof()) LookupTable()->First();
    FListFound = true;
    Invalidate();
    SelectCurrent();
    Key = 0;
    return;
  }
  FInKeyDown = true;
  {
    // IsCellHighlighted follows the current row while the flag is set; the guard lowers it even if
    // moving the table throws.
    TScopeGuard Done([&] { FInKeyDown = false; });
    TqvCustomDBGrid::KeyDown(Key, Shift);
  }
  if (Moving && CanSelectValue()) {
    FListFound = true;
    Invalidate();
    SelectCurrent();
  }
}

void TqvDBLookupList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && FFieldLink->DataSource() != nullptr && !FFieldLink->ReadOnly()) FFieldLink->Edit();
  int C = -1, R = -1;
  CellAtPoint(X, Y, C, R);
  // R stays below the title count for a press on a title or outside the cells, so neither starts a
  // choice. The flag is set before the inherited call, because the rows it redraws already need
  // it.
  FSelecting = Button == mbLeft && !Shift.Contains(ssDouble) && R >= TitleRowCount() && FDisplayField != nullptr &&
               FDataLink->Active();
  TqvCustomDBGrid::MouseDown(Button, Shift, X, Y);
  if (FSelecting) Invalidate();
}

void TqvDBLookupList::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The flag is copied and cleared before the inherited call, so a failure there cannot leave the
  // list marking the current row.
  bool Selecting = FSelecting;
  FSelecting = false;
  TqvCustomDBGrid::MouseUp(Button, Shift, X, Y);
  if (Selecting && Button == mbLeft) {
    FListFound = true;
    SelectCurrent();
    Invalidate();
  }
}

// Escape gives the own field its value back.
void TqvDBLookupList::KeyPress(char& Key) {
  if (static_cast<unsigned char>(Key) == VK_ESCAPE && FFieldLink->DataSource() != nullptr) {
    FFieldLink->Reset();
    Key = 0;
    return;
  }
  TqvCustomDBGrid::KeyPress(Key);
}

void TqvDBLookupList::Notification(TComponent* AComponent, TOperation Operation) {
  TqvCustomDBGrid::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The dataset is dropped directly on the source and not through SetLookupTable, which would run
  // LookupFieldsChanged as well.
  if (FLookupSource != nullptr && AComponent == FLookupSource->DataSet()) FLookupSource->SetDataSet(nullptr);
  if (FFieldLink != nullptr && AComponent == FFieldLink->DataSource()) FFieldLink->SetDataSource(nullptr);
}

// Leaving the list writes the chosen key into the record; a refused value keeps the focus here.
void TqvDBLookupList::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_EXIT && FFieldLink->DataSource() != nullptr) {
    try {
      // UpdateRecord leads to FieldUpdateData. Because the exception is thrown on, the inherited
      // handling of the exit is not reached.
      FFieldLink->UpdateRecord();
    } catch (...) {
      if (CanFocus()) SetFocus();
      throw;
    }
  }
  TqvCustomDBGrid::Dispatch(Message);
}

// --- TqvPopupGrid ------------------------------------------------------------------------------

TqvPopupGrid::TqvPopupGrid(TComponent* AOwner) : TqvDBLookupList(AOwner) {
  FCombo = dynamic_cast<TqvDBCustomLookupCombo*>(AOwner);
  assert(FCombo != nullptr && "the owner of a popup grid is its lookup combo");
  ControlStyle.Include(csNoDesignVisible);
  ControlStyle.Include(csReplicatable);
  // The popup takes neither clicks nor tabs as a reason for focus, so the focus can stay with the
  // combo while a row is picked.
  TakeFocusOnClick = false;
  SetTabStop(false);
}

// The list's own field link is not asked here, as the record belongs to the combo. A hidden list
// chooses nothing, and an unbound combo may always choose while its list is shown. One bound to a
// lookup field goes by its dataset's state, or by AutoEdit when that is not yet editing.
bool TqvPopupGrid::CanSelectValue() {
  TqvDBCustomLookupCombo* C = FCombo;
  if (!C->ListVisible()) return false;
  if (C->DataSource() == nullptr) return true;
  if (C->FDataLink->Editing()) return true;
  if (!C->BindsLookupField()) return false;
  TDataSetState State = C->DataSource()->State();
  return State == dsEdit || State == dsInsert || C->DataSource()->AutoEdit;
}

void TqvPopupGrid::SetShown(bool Value) {
  SetVisible(Value);
  // Windows is asked for the real state, since the window's visibility and the property can
  // differ; SetWindowPos runs only then. SWP_NOACTIVATE keeps the active window active.
  if (!HandleAllocated() || (IsWindowVisible(FHandle) != FALSE) == Value) return;
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (Value ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TqvPopupGrid::CreateParams(TCreateParams& Params) {
  TqvDBLookupList::CreateParams(Params);
  // A top-level window of its own, owned through the combo by its form.
  Params.Style = (Params.Style & ~DWORD(WS_CHILD | WS_VISIBLE)) | WS_POPUP | WS_BORDER;
  // A tool window, with the list's bidirectional styles (a right-to-left list's scroll bar at
  // its left).
  const DWORD BiDiExStyles = WS_EX_RIGHT | WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR;
  Params.ExStyle = WS_EX_TOOLWINDOW | (Params.ExStyle & BiDiExStyles);
  // CS_SAVEBITS lets Windows keep the screen area under the short-lived list and restore it when
  // the list goes.
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TqvPopupGrid::CreateWnd() {
  TqvDBLookupList::CreateWnd();
  // The list believes it has the focus, so it draws its chosen row as focused.
  CallWindowProcA(FDefWndProc, FHandle, WM_SETFOCUS, 0, 0);
  // WM_SETFOCUS went straight to the window procedure and not through Dispatch, so the flag is set
  // by hand. The real focus does not move.
  FHasFocus = true;
}

void TqvPopupGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The combo enters its edit state first, because CanSelectValue may depend on it when the row is
  // chosen.
  FCombo->BeginEdit();
  TqvDBLookupList::MouseDown(Button, Shift, X, Y);
}

void TqvPopupGrid::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // The click is still delivered, but the popup is not activated by it.
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      // A list its combo no longer shows chooses nothing: the click takes it off the screen.
      if (!FCombo->ListVisible()) {
        SetShown(false);
        break;
      }
      TqvDBLookupList::Dispatch(Message);
      break;
    case WM_LBUTTONUP:
      // The inherited handling comes first: its MouseUp takes the row, and CanSelectValue allows
      // that only while the list is visible.
      TqvDBLookupList::Dispatch(Message);
      // The release picks the row and closes the list.
      if (FCombo->ListVisible()) FCombo->CloseUp(true);
      break;
    default: TqvDBLookupList::Dispatch(Message); break;
  }
}
