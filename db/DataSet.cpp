// This file implements TDataSet's life cycle: construction, opening and closing, fields and their
// binding, states, data events, the record-buffer window and calculated fields.
#include "DataSet.h"

#include <cassert>
#include <cstring>

#include "DataSource.h"
#include "Field.h"
#include "FieldDefs.h"
#include "ScopeGuard.h"
#include "Strings.h"

// Runs a dataset as a state machine over a window of record buffers that slides along a cursor
// supplied by the descendant. Opening calls InternalOpen, sizes the window for the attached data
// links, fills it and enters browse state; closing tells the data sources first, then frees the
// buffers and the cursor. FState also decides which buffer field reads use, so filters and
// calculations switch it for a moment and put it back. Field changes pass through DataEvent, which
// recomputes calculated fields and informs the data sources unless controls are disabled. Errors
// are raised as EDatabaseError, prefixed with the component's name when it has one.
void DatabaseError(const String& Message, TComponent* Component) {
  if (Component != nullptr && !Component->Name().empty()) throw EDatabaseError(Component->Name() + ": " + Message);
  throw EDatabaseError(Message);
}

void DatabaseErrorFmt(const String& Message, std::initializer_list<TVarRec> Args, TComponent* Component) {
  DatabaseError(Format(Message, Args), Component);
}

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TDataSet)
VELBOR_PUBLISHED(TDataSet,
  Prop("Active", &Self::Active, &Self::SetActive).Default(false),
  Prop("AutoCalcFields", &Self::AutoCalcFields).Default(true),
  Prop("Filter", &Self::Filter, &Self::SetFilter),
  Prop("Filtered", &Self::Filtered, &Self::SetFiltered).Default(false),
  Prop("FilterOptions", &Self::FilterOptions, &Self::SetFilterOptions).Default(TFilterOptions{}),
  Prop("BeforeOpen", &Self::BeforeOpen),
  Prop("AfterOpen", &Self::AfterOpen),
  Prop("BeforeClose", &Self::BeforeClose),
  Prop("AfterClose", &Self::AfterClose),
  Prop("BeforeInsert", &Self::BeforeInsert),
  Prop("AfterInsert", &Self::AfterInsert),
  Prop("BeforeEdit", &Self::BeforeEdit),
  Prop("AfterEdit", &Self::AfterEdit),
  Prop("BeforePost", &Self::BeforePost),
  Prop("AfterPost", &Self::AfterPost),
  Prop("BeforeCancel", &Self::BeforeCancel),
  Prop("AfterCancel", &Self::AfterCancel),
  Prop("BeforeDelete", &Self::BeforeDelete),
  Prop("AfterDelete", &Self::AfterDelete),
  Prop("BeforeScroll", &Self::BeforeScroll),
  Prop("AfterScroll", &Self::AfterScroll),
  Prop("BeforeRefresh", &Self::BeforeRefresh),
  Prop("AfterRefresh", &Self::AfterRefresh),
  Prop("OnCalcFields", &Self::OnCalcFields),
  Prop("OnDeleteError", &Self::OnDeleteError),
  Prop("OnEditError", &Self::OnEditError),
  Prop("OnFilterRecord", &Self::OnFilterRecord, &Self::SetOnFilterRecord),
  Prop("OnNewRecord", &Self::OnNewRecord),
  Prop("OnPostError", &Self::OnPostError))

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {
  FFields = new TFields(this);
  FFieldDefs = new TFieldDefs(this);
  // Sets BOF and EOF together, the mark of a dataset without records.
  ClearBuffers();
}

TDataSet::~TDataSet() {
  // With csDestroying set, RemoveDataSource below skips resizing the window, which would call
  // buffer methods of a descendant that no longer exists.
  Destroying();
  // The buffer protocol is gone with the descendant: each descendant closes in its destructor.
  assert(!Active() && "a dataset descendant closes itself in its destructor");
  while (!FDataSources.empty()) FDataSources.back()->SetDataSet(nullptr);
  DestroyFields();
  delete FFieldDefs;
  FFieldDefs = nullptr;
  delete FFields;
  FFields = nullptr;
}

// --- Properties ----------------------------------------------------------------------------------

bool TDataSet::Active() const { return FState != dsInactive && FState != dsOpening; }

void TDataSet::SetActive(bool Value) {
  if (FComponentState.Contains(csReading)) {
    // During streaming the wish to open is only remembered; Loaded acts on it once the other
    // properties are in place.
    FStreamedActive = Value;
    return;
  }
  if (Active() == Value) return;
  if (Value) {
    DoBeforeOpen();
    // The guard runs on success and on an exception alike, so a failed InternalOpen is also
    // cleaned up by OpenCursorComplete. If the state was left at dsOpening, completion is
    // postponed to a later call.
    TScopeGuard restore([&] { if (FState != dsOpening) OpenCursorComplete(); });
    OpenCursor(false);
  } else {
    if (!FComponentState.Contains(csDestroying)) DoBeforeClose();
    ++FCloseCount;
    // The state changes before the buffers go: data sources hear of the closing while the memory
    // still exists, and GetStateRecordBuffer already answers null.
    SetState(dsInactive);
    CloseCursor();
    if (!FComponentState.Contains(csDestroying)) DoAfterClose();
  }
}

int TDataSet::FieldCount() const { return FFields->Count(); }

void TDataSet::SetFieldDefs(TFieldDefs* Value) { FFieldDefs->Assign(Value); }

Variant TDataSet::FieldValues(const String& FieldName) {
  if (FieldName.find(';') == String::npos) return FieldByName(FieldName)->Value();
  std::vector<TField*> List;
  GetFieldList(List, FieldName);
  // "A;B" gives a variant array with bounds 0 to 1, holding the values in the order the names were
  // written.
  Variant Result = VarArrayCreate(0, int(List.size()) - 1, varVariant);
  for (std::size_t i = 0; i < List.size(); ++i) Result.PutElement(int(i), List[i]->Value());
  return Result;
}

void TDataSet::SetFieldValues(const String& FieldName, const Variant& Value) {
  if (FieldName.find(';') == String::npos) {
    FieldByName(FieldName)->SetValue(Value);
    return;
  }
  // With several names, Value must be an array indexed from 0 with an element for each field, as
  // FieldValues returns it.
  std::vector<TField*> List;
  GetFieldList(List, FieldName);
  for (std::size_t i = 0; i < List.size(); ++i) List[i]->SetValue(Value.GetElement(int(i)));
}

// --- Checks and states ---------------------------------------------------------------------------

void TDataSet::CheckActive() const {
  // Tests the state itself rather than Active(), so a dataset in dsOpening passes here. It passes
  // CheckInactive as well, because Active() is false during opening.
  if (FState == dsInactive) DatabaseError(DBConsts::SDataSetClosed, const_cast<TDataSet*>(this));
}

void TDataSet::CheckInactive() {
  if (Active()) DatabaseError(DBConsts::SDataSetOpen, this);
}

void TDataSet::CheckCanModify() {
  if (!GetCanModify()) DatabaseError(DBConsts::SDataSetReadOnly, this);
}

void TDataSet::SetState(TDataSetState Value) {
  if (FState == Value) return;
  FState = Value;
  // A real change of state drops the modified flag and tells the data sources. Setting the same
  // state again does neither.
  FModified = false;
  DataEvent(deUpdateState, 0);
}

// Switches the state silently, keeping FModified and sending no event. The caller must hand the
// returned state to RestoreState, also when an exception passes, hence the scope guards around its
// uses.
TDataSetState TDataSet::SetTempState(TDataSetState Value) {
  TDataSetState Previous = FState;
  FState = Value;
  return Previous;
}

void TDataSet::RestoreState(TDataSetState Value) { FState = Value; }

char* TDataSet::GetStateRecordBuffer() const {
  switch (FState) {
    case dsBrowse:
      // An empty dataset still has a buffer in its window, but no record in it, so browsing
      // answers null and fields read as having no value.
      return IsEmpty() ? nullptr : ActiveBuffer();
    case dsEdit:
    case dsInsert:
    case dsNewValue:
    case dsCurValue:
    case dsBlockRead:
      return ActiveBuffer();
    case dsCalcFields:
    case dsInternalCalc:
      // The buffer given to CalculateFields, which need not be the active one: records are also
      // calculated outside the active position.
      return FCalcBuffer;
    case dsFilter:
      return FilterBuffer;
    default:
      return nullptr;
  }
}

// --- Opening and closing -------------------------------------------------------------------------

void TDataSet::OpenCursor(bool InfoQuery) {
  if (InfoQuery)
    InternalInitFieldDefs();
  else if (FState != dsOpening)
    DoInternalOpen();
}

void TDataSet::DoInternalOpen() {
  // Read before InternalOpen, which may create fields itself; afterwards the count would no longer
  // tell whether the user had defined any.
  FDefaultFields = FieldCount() == 0;
  InternalOpen();
  FInternalOpenComplete = true;
  UpdateBufferCount();
  // Must follow UpdateBufferCount: filling the window goes through ActivateBuffers, which clears
  // FBOF, although the dataset stands at its start.
  FBOF = true;
}

void TDataSet::OpenCursorComplete() {
  try {
    if (FState == dsOpening) DoInternalOpen();
  } catch (...) {
    // If InternalOpen finished and the first fetch failed, the cursor exists and the dataset stays
    // open in browse state. If InternalOpen itself failed, it returns to inactive. The exception
    // goes on in both cases.
    if (FInternalOpenComplete) {
      SetState(dsBrowse);
    } else {
      SetState(dsInactive);
      CloseCursor();
    }
    throw;
  }
  if (FInternalOpenComplete) {
    SetState(dsBrowse);
    DoAfterOpen();
  } else {
    SetState(dsInactive);
    // Reached when InternalOpen raised in the direct path. The state is already inactive then, but
    // whatever was half opened still needs releasing.
    CloseCursor();
  }
}

void TDataSet::CloseCursor() {
  FInternalOpenComplete = false;
  FreeFieldBuffers();
  ClearBuffers();
  // The buffers are freed before InternalClose, while the descendant's cursor and record layout
  // are still there for FreeRecordBuffer.
  SetBufListSize(0);
  FBufferCount = 0;
  InternalClose();
  // Reset last, so InternalClose can still see whether the fields were the dataset's own.
  FDefaultFields = false;
}

void TDataSet::Loaded() {
  inherited::Loaded();
  try {
    if (FStreamedActive) SetActive(true);
  } catch (...) {
    if (FComponentState.Contains(csDesigning)) {
      // The default handler throws again, so a failed open is swallowed at design time only if a
      // descendant overrides it.
      InternalHandleException();
    } else {
      throw;
    }
  }
}

// Rethrows the exception being handled, so it may be called only from within a catch block;
// elsewhere a bare throw ends the program.
void TDataSet::InternalHandleException() { throw; }

// --- Fields --------------------------------------------------------------------------------------

TFieldClass TDataSet::GetFieldClass(TFieldType FieldType) { return DefaultFieldClasses(FieldType); }

void TDataSet::CreateFields() {
  for (int i = 0; i < FFieldDefs->Count(); ++i) {
    TFieldDef* Def = FFieldDefs->Items(i);
    // A column of unknown type gets no field, so the field count can be lower than the number of
    // definitions.
    if (Def->DataType() == ftUnknown) continue;
    Def->CreateField(this);
  }
}

void TDataSet::DestroyFields() { FFields->Clear(); }

void TDataSet::InitFieldDefs() {
  if (Active()) return;
  InternalInitFieldDefs();
}

void TDataSet::InitFieldDefsFromFields() {
  FFieldDefs->Clear();
  for (int i = 0; i < FFields->Count(); ++i) {
    TField* Field = FFields->Fields(i);
    // Calculated and lookup fields have no column in the record, so they get no definition.
    if (Field->FieldKind() != fkData && Field->FieldKind() != fkInternalCalc) continue;
    TFieldDef* Def = FFieldDefs->AddFieldDef();
    Def->SetName(Field->FieldName());
    Def->SetDataType(Field->DataType());
    Def->SetSize(Field->Size());
    Def->SetRequired(Field->Required());
    if (Field->FieldKind() == fkInternalCalc) Def->SetInternalCalcField(true);
  }
}

void TDataSet::BindFields(bool Binding) {
  // The size is built up again from zero on each binding. After unbinding it stays 0, which makes
  // GetCalcFields and ClearCalcFields skip the calculated area.
  FCalcFieldsSize = 0;
  FInternalCalcFields = false;
  for (int i = 0; i < FFields->Count(); ++i) {
    TField* Field = FFields->Fields(i);
    if (!Binding) {
      Field->Bind(false);
      continue;
    }
    if (Field->FieldKind() == fkCalculated || Field->FieldKind() == fkLookup) {
      // One null-flag byte, then the value.
      Field->SetFieldNo(-1);
      Field->SetOffset(FCalcFieldsSize);
      // A 4-byte field at offset 0 takes 5 bytes with its flag, so the next field starts at offset
      // 5.
      FCalcFieldsSize += Field->DataSize() + 1;
    } else {
      TFieldDef* Def = FFieldDefs->FindDef(Field->FieldName());
      // A data field whose name matches no definition stops the binding with an error that names
      // the field.
      if (Def == nullptr) DatabaseErrorFmt(DBConsts::SFieldNotFound, {Field->DisplayName()}, this);
      Field->SetFieldNo(Def->FieldNo());
      Field->SetOffset(0);
      if (Field->FieldKind() == fkInternalCalc) FInternalCalcFields = true;
    }
    // Lookup fields open and check their lookup dataset once their place is known.
    Field->Bind(true);
  }
}

TField* TDataSet::FindField(const String& FieldName) const { return FFields->FindField(FieldName); }

TField* TDataSet::FieldByName(const String& FieldName) const {
  TField* Field = FindField(FieldName);
  if (Field == nullptr) DatabaseErrorFmt(DBConsts::SFieldNotFound, {FieldName}, const_cast<TDataSet*>(this));
  return Field;
}

TField* TDataSet::FieldByNumber(int FieldNo) const {
  for (int i = 0; i < FFields->Count(); ++i)
    if (FFields->Fields(i)->FieldNo() == FieldNo) return FFields->Fields(i);
  // Null means that no field is bound to that column. Calculated and lookup fields share the
  // number -1, so -1 finds the first of them.
  return nullptr;
}

void TDataSet::GetFieldNames(TStrings* List) const {
  List->BeginUpdate();
  // Ends the update even if adding a name raises, so the list is not left with its notifications
  // held back.
  TScopeGuard endUpdate([&] { List->EndUpdate(); });
  List->Clear();
  for (int i = 0; i < FFields->Count(); ++i) List->Add(FFields->Fields(i)->FieldName());
}

void TDataSet::GetFieldList(std::vector<TField*>& List, const String& FieldNames) const {
  std::size_t Start = 0;
  // For "A; B;" the pieces are "A", " B" and an empty one, giving fields A and B. The comparison
  // allows Start to equal the length, and the last step moves it past the end. Fields are appended
  // to List, which is not cleared first, and an unknown name raises.
  while (Start <= FieldNames.size()) {
    std::size_t End = FieldNames.find(';', Start);
    if (End == String::npos) End = FieldNames.size();
    String Name = FieldNames.substr(Start, End - Start);
    // Blanks around the names are allowed, as in "ZH_CODE; NUM".
    std::size_t a = Name.find_first_not_of(' ');
    std::size_t b = Name.find_last_not_of(' ');
    Name = a == String::npos ? String() : Name.substr(a, b - a + 1);
    if (!Name.empty()) List.push_back(FieldByName(Name));
    Start = End + 1;
  }
}

// --- Data events ---------------------------------------------------------------------------------

void TDataSet::DataEvent(TDataEvent Event, intptr_t Info) {
  bool Recalcules = false;
  switch (Event) {
    case deFieldChange: {
      TField* Field = reinterpret_cast<TField*>(Info);
      // Changes to calculated or lookup fields do not mark the record as modified, since they hold
      // nothing to be stored.
      if (Field->FieldKind() == fkData || Field->FieldKind() == fkInternalCalc) SetModified(true);
      Recalcules = UpdateCalcFields();
      break;
    }
    default:
      break;
  }
  if (FDisableCount == 0) {
    // Copied: a data source may leave (or a detail close) while it is being told.
    std::vector<TDataSource*> Sources = FDataSources;
    for (TDataSource* Source : Sources) Source->DataEvent(Event, Info);
    // The calculated and lookup fields computed again from the changed one change too: their
    // controls show the new values (a lookup's label follows its key as it is chosen).
    if (Recalcules) {
      for (int i = 0; i < FFields->Count(); ++i) {
        TField* Calcule = FFields->Fields(i);
        if (Calcule->FieldKind() != fkCalculated && Calcule->FieldKind() != fkLookup) continue;
        for (TDataSource* Source : Sources) Source->DataEvent(deFieldChange, reinterpret_cast<intptr_t>(Calcule));
      }
    }
  } else if ((Event == deUpdateState && FState == dsInactive) || Event == deLayoutChange) {
    // While controls are disabled, events are not queued; just a closing or a layout change is
    // remembered, to be replayed as a layout change. Other events are covered by the default
    // deDataSetChange.
    FEnableEvent = deLayoutChange;
  }
}

void TDataSet::DisableControls() {
  // The outermost call alone records the state, so nested pairs compare against the state before
  // the first of them.
  if (FDisableCount == 0) {
    FDisableState = FState;
    FEnableEvent = deDataSetChange;
  }
  ++FDisableCount;
}

void TDataSet::EnableControls() {
  // A surplus call is ignored, so the count cannot fall below zero.
  if (FDisableCount == 0) return;
  if (--FDisableCount != 0) return;
  if (FDisableState != FState) DataEvent(deUpdateState, 0);
  // Closing and reopening in between leaves the state at browse again, so no state event is sent,
  // but FEnableEvent is deLayoutChange by then and the controls rebuild.
  if (FDisableState != dsInactive && FState != dsInactive) DataEvent(FEnableEvent, 0);
}

void TDataSet::AddDataSource(TDataSource* DataSource) {
  FDataSources.push_back(DataSource);
  DataSource->FDataSet = this;
  // The window grows to fit the new source's links before that source is told the state, so its
  // controls find enough records.
  UpdateBufferCount();
  DataSource->DataEvent(deUpdateState, 0);
}

void TDataSet::RemoveDataSource(TDataSource* DataSource) {
  // The link is cut before the event, so the source reports itself without a dataset. The window
  // may then shrink to what the remaining links need.
  DataSource->FDataSet = nullptr;
  std::erase(FDataSources, DataSource);
  DataSource->DataEvent(deUpdateState, 0);
  if (!FComponentState.Contains(csDestroying)) UpdateBufferCount();
}

bool TDataSet::IsLinkedTo(TDataSource* ADataSource) {
  // Follows ADataSource's dataset up through its masters: reaching this dataset would make a loop.
  while (ADataSource != nullptr) {
    TDataSet* DataSet = ADataSource->DataSet();
    if (DataSet == nullptr) return false;
    if (DataSet == this) return true;
    ADataSource = DataSet->GetDataSource();
  }
  return false;
}

void TDataSet::MasterChanged(TObject*) {}
void TDataSet::MasterDisabled(TObject*) {}

// --- Filters -------------------------------------------------------------------------------------

void TDataSet::SetFiltered(bool Value) {
  if (FFiltered == Value) return;
  if (Active()) {
    // Runs before the new value is stored: if it raises, the old filter setting stays in force.
    // First then reads the records again under the new one.
    CheckBrowseMode();
    FFiltered = Value;
    First();
  } else {
    FFiltered = Value;
  }
}

void TDataSet::SetFilterText(const String& Value) {
  if (FFilterText == Value) return;
  // The text matters to an open dataset only while filtering is on; otherwise it is just stored
  // and no record is read again.
  if (Active() && FFiltered) {
    CheckBrowseMode();
    FFilterText = Value;
    First();
  } else {
    FFilterText = Value;
  }
}

void TDataSet::SetFilterOptions(TFilterOptions Value) {
  if (FFilterOptions == Value) return;
  if (Active() && FFiltered) {
    CheckBrowseMode();
    FFilterOptions = Value;
    First();
  } else {
    FFilterOptions = Value;
  }
}

void TDataSet::SetOnFilterRecord(TFilterRecordEvent Value) {
  if (FOnFilterRecord == Value) return;
  // Same order as for the filter text: leave any edit, store the handler, then read again from the
  // first record.
  if (Active() && FFiltered) {
    CheckBrowseMode();
    FOnFilterRecord = Value;
    First();
  } else {
    FOnFilterRecord = Value;
  }
}

bool TDataSet::FilterRecord(char* Buffer) {
  if (!FOnFilterRecord) return true;
  bool Accept = true;
  // The previous buffer is kept because a handler can cause another record to be tested, which
  // would otherwise leave the outer test on the wrong record.
  char* SaveBuffer = FilterBuffer;
  // In dsFilter, GetStateRecordBuffer answers FilterBuffer, so the handler reads fields of the
  // record under test rather than the active one.
  TDataSetState SaveState = SetTempState(dsFilter);
  FilterBuffer = Buffer;
  TScopeGuard restoreState([&] {
    FilterBuffer = SaveBuffer;
    RestoreState(SaveState);
  });
  FOnFilterRecord(this, Accept);
  return Accept;
}

// --- Calculated fields ---------------------------------------------------------------------------

void TDataSet::ClearCalcFields(char* Buffer) {
  // Zero bytes set each slot's flag to null as well as clearing its value.
  if (FCalcFieldsSize > 0) std::memset(Buffer + CalcFieldsOffset(), 0, std::size_t(FCalcFieldsSize));
}

namespace {
// The first byte of a calculated or lookup field's slot.
constexpr char kSlotNull = 0, kSlotValue = 1, kSlotLookupPending = 2;
}  // namespace

bool TDataSet::ReadCalcField(char* Buffer, TField* Field, void* Data) {
  if (Buffer == nullptr) return false;
  char* Slot = Buffer + CalcFieldsOffset() + Field->Offset();
  // A lookup marked as pending is computed on its first read, which then sees the slot's new flag
  // on the next line.
  if (Slot[0] == kSlotLookupPending) ComputePendingLookup(Buffer, Field);
  if (Slot[0] != kSlotValue) return false;
  // With Data null the call only answers whether the field has a value. Otherwise Data must have
  // room for DataSize bytes.
  if (Data != nullptr) std::memcpy(Data, Slot + 1, std::size_t(Field->DataSize()));
  return true;
}

void TDataSet::WriteCalcField(char* Buffer, TField* Field, const void* Data) {
  if (Buffer == nullptr) return;
  char* Slot = Buffer + CalcFieldsOffset() + Field->Offset();
  Slot[0] = Data != nullptr ? kSlotValue : kSlotNull;
  if (Data != nullptr)
    std::memcpy(Slot + 1, Data, std::size_t(Field->DataSize()));
  else
    std::memset(Slot + 1, 0, std::size_t(Field->DataSize()));
}

void TDataSet::GetCalcFields(char* Buffer) {
  // Internally calculated fields have no slot here, so a size of 0 is not enough to skip the work:
  // OnCalcFields must still run for them.
  if (FCalcFieldsSize == 0 && !FInternalCalcFields) return;
  TDataSetState SaveState = SetTempState(dsCalcFields);
  TScopeGuard restoreState([&] { RestoreState(SaveState); });
  CalculateFields(Buffer);
}

void TDataSet::CalculateFields(char* Buffer) {
  FCalcBuffer = Buffer;
  // In dsInternalCalc the calculated slots and lookups are left alone and just the event runs.
  // Otherwise slots are cleared first, so a field the handler does not set reads null.
  if (FState != dsInternalCalc) {
    ClearCalcFields(FCalcBuffer);
    for (int i = 0; i < FFields->Count(); ++i) {
      TField* Field = FFields->Fields(i);
      if (Field->FieldKind() != fkLookup) continue;
      // Marking the slot is cheap, while CalcLookupValue runs the lookup now. Both happen before
      // OnCalcFields, so its handler can read lookup fields.
      if (LookupFieldsOnRead)
        FCalcBuffer[CalcFieldsOffset() + unsigned(Field->Offset())] = kSlotLookupPending;
      else
        Field->CalcLookupValue();
    }
  }
  DoOnCalcFields();
}

void TDataSet::ComputePendingLookup(char* Buffer, TField* Field) {
  char* Slot = Buffer + CalcFieldsOffset() + Field->Offset();
  // Null until computed: a key that leads back to this field reads it null rather than looping.
  Slot[0] = kSlotNull;
  // A lookup can be read in the middle of calculating another record, so the outer calculation
  // needs its own buffer and state back.
  char* SaveCalcBuffer = FCalcBuffer;
  TDataSetState SaveState = SetTempState(dsCalcFields);
  FCalcBuffer = Buffer;
  TScopeGuard restore([&] {
    FCalcBuffer = SaveCalcBuffer;
    RestoreState(SaveState);
  });
  Field->CalcLookupValue();
}

bool TDataSet::UpdateCalcFields() {
  // Recalculates only for a record in edit or insert state. The result tells DataEvent whether to
  // announce the calculated and lookup fields too.
  if (FState == dsSetKey || !AutoCalcFields || (FCalcFieldsSize == 0 && !FInternalCalcFields) ||
      (FState != dsEdit && FState != dsInsert))
    return false;
  GetCalcFields(ActiveBuffer());
  return true;
}

void TDataSet::InitRecord(char* Buffer) {
  InternalInitRecord(Buffer);
  ClearCalcFields(Buffer);
  // A new record carries bfInserted rather than bfCurrent, so BookmarkAvailable refuses it until
  // it has a place in the cursor.
  SetBookmarkFlag(Buffer, bfInserted);
}

// --- Values in other states ----------------------------------------------------------------------

Variant TDataSet::GetStateFieldValue(TDataSetState AState, TField* Field) {
  // Calculated and lookup fields have no separate old or new value, so they answer null whatever
  // the state asked for.
  if (Field->FieldKind() != fkData && Field->FieldKind() != fkInternalCalc) return Variant::Null();
  TDataSetState SaveState = SetTempState(AState);
  Variant Result;
  TScopeGuard restoreState([&] { RestoreState(SaveState); });
  Result = Field->Value();
  return Result;
}

void TDataSet::SetStateFieldValue(TDataSetState AState, TField* Field, const Variant& Value) {
  TDataSetState SaveState = SetTempState(AState);
  TScopeGuard restoreState([&] { RestoreState(SaveState); });
  Field->SetValue(Value);
}

TStream* TDataSet::CreateBlobStream(TField* Field, TBlobStreamMode) {
  // Raises by default, which is why no stream is returned; a descendant with blob fields overrides
  // this.
  DatabaseErrorFmt(DBConsts::SNoFieldType, {Field->FieldName()}, this);
}

bool TDataSet::GetCurrentRecord(char*) { return false; }

bool TDataSet::ViewFieldText(TField*, bool&, std::string_view&) { return false; }

bool TDataSet::BookmarkValid(const TBookmark&) { return false; }

// Without a descendant's own comparison any two bookmarks count as equal, just as no bookmark
// counts as valid above.
int TDataSet::CompareBookmarks(const TBookmark&, const TBookmark&) { return 0; }

// --- The record-buffer window --------------------------------------------------------------------

bool TDataSet::CheckBuffers() const {
  // The rules of the window: at most FBufferCount records, one spare buffer beyond them, an active
  // index inside the records, and a cursor index of -1 when its position is unknown.
  if (FBufferCount < 0 || FRecordCount < 0 || FRecordCount > FBufferCount) return false;
  if (FBufferCount > 0 && int(FBuffers.size()) != FBufferCount + 1) return false;
  if (FRecordCount > 0 && (FActiveRecord < 0 || FActiveRecord >= FRecordCount)) return false;
  return FCurrentRecord >= -1 && FCurrentRecord <= FBufferCount;
}

void TDataSet::SetBufListSize(int Value) {
  // Value window buffers and the spare one; none at all when closed.
  std::size_t Wanted = Value > 0 ? std::size_t(Value) + 1 : 0;
  while (FBuffers.size() > Wanted) {
    char* Buffer = FBuffers.back();
    FBuffers.pop_back();
    FreeRecordBuffer(Buffer);
  }
  while (FBuffers.size() < Wanted) FBuffers.push_back(AllocRecordBuffer());
}

void TDataSet::SetBufferCount(int Value) {
  if (Value < 1) Value = 1;
  if (FBufferCount == Value) return;
  if (Value < FBufferCount && FRecordCount > Value) {
    // Keep the active record: drop records after it first, then before it.
    int Remove = FRecordCount - Value;
    // With 10 records, record 7 active and a new size of 4, 6 must go: 2 lie after the active one,
    // so 4 are dropped in front. Records 4 to 7 stay, and the active index becomes 3.
    int AfterActive = FRecordCount - 1 - FActiveRecord;
    int Before = Remove > AfterActive ? Remove - AfterActive : 0;
    // Rotates the dropped buffers behind the kept ones, where SetBufListSize frees those beyond
    // the new size.
    for (int i = 0; i < Before; ++i) MoveBuffer(0, FRecordCount - 1);
    FActiveRecord -= Before;
    FRecordCount = Value;
    for (TDataSource* Source : FDataSources)
      for (TDataLink* Link : Source->FDataLinks) {
        // Each link's first visible row moves by the same amount to keep showing the same records,
        // but not below the start of the window.
        Link->FFirstRecord -= Before;
        if (Link->FFirstRecord < 0) Link->FFirstRecord = 0;
      }
    CursorPosChanged();
  }
  // The spare buffer moves with the window: it is the one after the last window buffer.
  SetBufListSize(Value);
  FBufferCount = Value;
  // The cursor index pointed at a row that the smaller window no longer has.
  if (FCurrentRecord >= FBufferCount) CursorPosChanged();
  GetNextRecords();
  // Near the end of the data there may be too few following records, so the rest of the window is
  // filled from before. The links shift by that number to keep their rows in place.
  int Added = GetPriorRecords();
  if (Added > 0)
    for (TDataSource* Source : FDataSources)
      for (TDataLink* Link : Source->FDataLinks) Link->FFirstRecord += Added;
  assert(CheckBuffers());
}

void TDataSet::UpdateBufferCount() {
  if (!IsCursorOpen()) return;
  // The window follows the most demanding link: a grid with 12 rows and an edit with 1 give 12.
  // Without links it still holds 1 record.
  int Max = 1;
  for (TDataSource* Source : FDataSources)
    for (TDataLink* Link : Source->FDataLinks)
      if (Link->FBufferCount > Max) Max = Link->FBufferCount;
  SetBufferCount(Max);
}

void TDataSet::ClearBuffers() {
  FRecordCount = 0;
  FActiveRecord = 0;
  FCurrentRecord = -1;
  FBOF = true;
  FEOF = true;
}

void TDataSet::ActivateBuffers() {
  FRecordCount = 1;
  FActiveRecord = 0;
  FCurrentRecord = 0;
  FBOF = false;
  FEOF = false;
}

void TDataSet::SetCurrentRecord(int Index) {
  // Moving the cursor can be costly, so nothing happens if it already stands on this row; an index
  // of -1 always forces the move.
  if (FCurrentRecord == Index) return;
  char* Buffer = FBuffers[std::size_t(Index)];
  // The flag says how to get there: real and inserted records by their own position, the marks
  // before the first and after the last record by going to that end.
  switch (GetBookmarkFlag(Buffer)) {
    case bfCurrent:
    case bfInserted:
      InternalSetToRecord(Buffer);
      break;
    case bfBOF:
      InternalFirst();
      break;
    case bfEOF:
      InternalLast();
      break;
  }
  FCurrentRecord = Index;
}

void TDataSet::UpdateCursorPos() {
  // With no record in the window there is nothing to align, and the cursor stays where it is.
  if (FRecordCount > 0) SetCurrentRecord(FActiveRecord);
}

void TDataSet::MoveBuffer(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  // Only pointers move, not record contents. Moving 0 to 3 turns A B C D into B C D A.
  char* Buffer = FBuffers[std::size_t(CurIndex)];
  if (CurIndex < NewIndex) {
    for (int i = CurIndex; i < NewIndex; ++i) FBuffers[std::size_t(i)] = FBuffers[std::size_t(i) + 1];
  } else {
    for (int i = CurIndex; i > NewIndex; --i) FBuffers[std::size_t(i)] = FBuffers[std::size_t(i) - 1];
  }
  FBuffers[std::size_t(NewIndex)] = Buffer;
}

bool TDataSet::GetNextRecord() {
  TGetMode Mode = gmNext;
  if (FRecordCount > 0) {
    SetCurrentRecord(FRecordCount - 1);
    // A record being inserted is not yet in the cursor: the cursor stands on the record it was
    // inserted before, which is the next one.
    if (FState == dsInsert && FCurrentRecord == FActiveRecord && GetBookmarkFlag(ActiveBuffer()) == bfCurrent)
      Mode = gmCurrent;
  }
  // Reads into the spare buffer at FRecordCount, so a failed read leaves the records of the window
  // untouched.
  bool Result = GetRecord(FBuffers[std::size_t(FRecordCount)], Mode, true) == grOK;
  if (Result) {
    if (FRecordCount == 0) {
      ActivateBuffers();
    } else if (FRecordCount < FBufferCount) {
      ++FRecordCount;
    } else {
      // In a full window the oldest record's buffer becomes the new spare. FActiveRecord is not
      // changed here, so the same index then means the following record.
      MoveBuffer(0, FRecordCount);
    }
    FCurrentRecord = FRecordCount - 1;
  } else {
    // After a failed read the cursor may stand beyond the last record, so the remembered row no
    // longer describes it.
    CursorPosChanged();
  }
  return Result;
}

bool TDataSet::GetPriorRecord() {
  if (FRecordCount > 0) SetCurrentRecord(0);
  bool Result = GetRecord(FBuffers[std::size_t(FRecordCount)], gmPrior, true) == grOK;
  if (Result) {
    if (FRecordCount == 0) {
      ActivateBuffers();
    } else {
      // The record just read goes to the front. While the window has room, the active index moves
      // up with its record; in a full one, the last record's buffer becomes the spare.
      MoveBuffer(FRecordCount, 0);
      if (FRecordCount < FBufferCount) {
        ++FRecordCount;
        ++FActiveRecord;
      }
    }
    FCurrentRecord = 0;
  } else {
    CursorPosChanged();
  }
  return Result;
}

// Stops when the window is full or no record follows, and answers how many were added.
int TDataSet::GetNextRecords() {
  int Result = 0;
  while (FRecordCount < FBufferCount && GetNextRecord()) ++Result;
  return Result;
}

int TDataSet::GetPriorRecords() {
  int Result = 0;
  while (FRecordCount < FBufferCount && GetPriorRecord()) ++Result;
  return Result;
}

bool TDataSet::BookmarkAvailable() {
  return (FState == dsBrowse || FState == dsEdit || FState == dsInsert) && !IsEmpty() &&
         GetBookmarkFlag(ActiveBuffer()) == bfCurrent;
}

TBookmark TDataSet::GetBookmark() {
  TBookmark Result;
  // Otherwise the result is an empty bookmark, not an error, so callers need to check for it.
  if (BookmarkAvailable() && FBookmarkSize > 0) {
    Result.resize(std::size_t(FBookmarkSize));
    GetBookmarkData(ActiveBuffer(), Result.data());
  }
  return Result;
}

// --- Events --------------------------------------------------------------------------------------

void TDataSet::DoBeforeOpen() { if (BeforeOpen) BeforeOpen(this); }
void TDataSet::DoAfterOpen() {
  if (AfterOpen) AfterOpen(this);
  // Tested after the AfterOpen handler, which may have moved or filtered the dataset. An empty
  // dataset has no current record to announce.
  if (!IsEmpty()) DoAfterScroll();
}
void TDataSet::DoBeforeClose() { if (BeforeClose) BeforeClose(this); }
void TDataSet::DoAfterClose() { if (AfterClose) AfterClose(this); }
void TDataSet::DoBeforeInsert() { if (BeforeInsert) BeforeInsert(this); }
void TDataSet::DoAfterInsert() { if (AfterInsert) AfterInsert(this); }
void TDataSet::DoBeforeEdit() { if (BeforeEdit) BeforeEdit(this); }
void TDataSet::DoAfterEdit() { if (AfterEdit) AfterEdit(this); }
void TDataSet::DoBeforePost() { if (BeforePost) BeforePost(this); }
void TDataSet::DoAfterPost() { if (AfterPost) AfterPost(this); }
void TDataSet::DoBeforeCancel() { if (BeforeCancel) BeforeCancel(this); }
void TDataSet::DoAfterCancel() { if (AfterCancel) AfterCancel(this); }
void TDataSet::DoBeforeDelete() { if (BeforeDelete) BeforeDelete(this); }
void TDataSet::DoAfterDelete() { if (AfterDelete) AfterDelete(this); }
// Scroll events are held back while FSearching is set, so the moves made during a search do not
// reach the handlers.
void TDataSet::DoBeforeScroll() { if (BeforeScroll && !FSearching) BeforeScroll(this); }
void TDataSet::DoAfterScroll() { if (AfterScroll && !FSearching) AfterScroll(this); }
void TDataSet::DoBeforeRefresh() { if (BeforeRefresh) BeforeRefresh(this); }
void TDataSet::DoAfterRefresh() { if (AfterRefresh) AfterRefresh(this); }
void TDataSet::DoOnNewRecord() { if (OnNewRecord) OnNewRecord(this); }
void TDataSet::DoOnCalcFields() { if (OnCalcFields) OnCalcFields(this); }
