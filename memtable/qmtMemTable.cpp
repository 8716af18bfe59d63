// This file implements the dataset side of the in-memory table: creation, attachment, opening
// and closing, the cursor over the current index, bookmarks, record counts and numbers, index
// selection, filtering, master/detail and searches.
#include "qmtMemTable.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "Field.h"
#include "FieldDefs.h"
#include "ScopeGuard.h"
#include "StrUtils.h"
#include "TextOrder.h"

// Presents the rows of a TqmtCommon store as a dataset; one table owns the store and others can
// attach to share it. Each table keeps its own indexes and its own FCursor, a position in the
// current index running from -1, before the first row, to the row count, after the last. Opening
// binds fields, lays out the record and creates indexes; DoAfterOpen then sorts, loads and
// filters. GetRecord steps the cursor over hidden rows and copies a row plus its bookmark into a
// buffer. Rows are tested only while FFilterNeed is set, so UpdateFilterNeed must follow changes
// to deletions, filter or master key.
VELBOR_IMPLEMENT_CLASS(TqmtCustomMemTable)
VELBOR_IMPLEMENT_CLASS(TqmtMemTable)

// What forms set on a table placed on them.
VELBOR_PUBLISHED(TqmtMemTable,
  Prop("FieldDefs", &Self::FieldDefs, &Self::SetFieldDefs).Stored(&Self::IsFieldDefsStored),
  Prop("MasterSource", &Self::MasterSource, &Self::SetMasterSource),
  Prop("MasterFields", &Self::MasterFields, &Self::SetMasterFields),
  Prop("DetailFields", &Self::DetailFields, &Self::SetDetailFields),
  Prop("DesignActivation", &Self::DesignActivation).Default(true),
  Prop("AttachedTo", &Self::AttachedTo, &Self::SetAttachedTo),
  Prop("AttachedAutoRefresh", &Self::AttachedAutoRefresh).Default(true),
  Prop("AttachMaxCount", &Self::AttachMaxCount, &Self::SetAttachMaxCount).Default(1),
  Prop("AutoIncMinValue", &Self::AutoIncMinValue, &Self::SetAutoIncMinValue).Default(0),
  Prop("DeltaHandler", &Self::DeltaHandler, &Self::SetDeltaHandler),
  Prop("EnableIndexes", &Self::EnableIndexes).Default(true),
  Prop("AutoAddIndexes", &Self::AutoAddIndexes).Default(false),
  Prop("AutoReposition", &Self::AutoReposition).Default(false),
  Prop("IndexFieldNames", &Self::IndexFieldNames, &Self::SetIndexFieldNames),
  Prop("IndexName", &Self::IndexName, &Self::SetIndexName),
  Prop("IndexDefs", &Self::IndexDefs, &Self::SetIndexDefs),
  Prop("RecalcOnIndex", &Self::RecalcOnIndex).Default(false),
  Prop("RecalcOnFetch", &Self::RecalcOnFetch).Default(true),
  Prop("SortFields", &Self::SortFields),
  Prop("SortOptions", &Self::SortOptions).Default(0),
  Prop("ReadOnly", &Self::ReadOnly).Default(false),
  Prop("Performance", &Self::Performance, &Self::SetPerformance).Default(mtpfFast),
  Prop("Standalone", &Self::Standalone, &Self::SetStandalone).Default(false),
  Prop("PersistentFile", &Self::PersistentFile),
  Prop("StoreDataOnForm", &Self::StoreDataOnForm).Default(false),
  Prop("Persistent", &Self::Persistent).Default(false),
  Prop("PersistentBackup", &Self::PersistentBackup).Default(false),
  Prop("PersistentBackupExt", &Self::PersistentBackupExt),
  Prop("ProgressFlags", &Self::ProgressFlags),
  Prop("LoadLimit", &Self::LoadLimit).Default(-1),
  Prop("LoadedCompletely", &Self::LoadedCompletely),
  Prop("SaveLimit", &Self::SaveLimit).Default(-1),
  Prop("SavedCompletely", &Self::SavedCompletely),
  Prop("EnableVersioning", &Self::EnableVersioning, &Self::SetEnableVersioning).Default(false),
  Prop("VersioningMode", &Self::VersioningMode, &Self::SetVersioningMode).Default(mtvm1SinceCheckPoint),
  Prop("Version", &Self::Version, &Self::SetVersion),
  Prop("LanguageID", &Self::LanguageID, &Self::SetLanguageID).Default(0),
  Prop("SortID", &Self::SortID, &Self::SetSortID).Default(0),
  Prop("SubLanguageID", &Self::SubLanguageID, &Self::SetSubLanguageID).Default(1),
  Prop("LocaleID", &Self::LocaleID, &Self::SetLocaleID).Default(QmtUserDefaultLocale),
  Prop("DefaultFormat", &Self::DefaultFormat, &Self::SetDefaultFormat),
  Prop("CommaTextFormat", &Self::CommaTextFormat, &Self::SetCommaTextFormat),
  Prop("PersistentFormat", &Self::PersistentFormat, &Self::SetPersistentFormat),
  Prop("AllDataFormat", &Self::AllDataFormat, &Self::SetAllDataFormat),
  Prop("FormFormat", &Self::FormFormat, &Self::SetFormFormat),
  Prop("RangeIgnoreNullKeyValues", &Self::RangeIgnoreNullKeyValues).Default(true),
  Prop("OnProgress", &Self::OnProgress),
  Prop("OnLoadRecord", &Self::OnLoadRecord),
  Prop("OnSaveRecord", &Self::OnSaveRecord),
  Prop("OnLoadField", &Self::OnLoadField),
  Prop("OnSaveField", &Self::OnSaveField),
  Prop("OnSave", &Self::OnSave),
  Prop("OnLoad", &Self::OnLoad),
  Prop("OnSetupFieldProperties", &Self::OnSetupFieldProperties),
  Prop("OnFilterIndex", &Self::OnFilterIndex),
  Prop("OnCompareFields", &Self::OnCompareFields),
  Prop("OnSetupField", &Self::OnSetupField),
  Prop("OnCompressField", &Self::OnCompressField),
  Prop("OnDecompressField", &Self::OnDecompressField),
  Prop("OnCompressBlobStream", &Self::OnCompressBlobStream),
  Prop("OnDecompressBlobStream", &Self::OnDecompressBlobStream))

bool TqmtMemTable::IsFieldDefsStored() const { return FieldDefs()->Count() > 0; }

// Definitions outlive a close: the live indexes are cleared then, and the next open builds them
// again from these. Name is the link between the two, since ReconcileIndexes matches definitions
// and indexes by it.
VELBOR_IMPLEMENT_CLASS(TqmtIndexDef)
VELBOR_PUBLISHED(TqmtIndexDef,
  Prop("Name", &Self::Name),
  Prop("Fields", &Self::Fields),
  Prop("DescFields", &Self::DescFields),
  Prop("CaseInsFields", &Self::CaseInsFields),
  Prop("Options", &Self::Options).Default(TqmtIndexOptions{}))

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TqmtIndexDefs)

void TqmtIndexDef::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TqmtIndexDef*>(Source);
  if (!Other) {
    TCollectionItem::Assign(Source);
    return;
  }
  Name = Other->Name;
  Fields = Other->Fields;
  DescFields = Other->DescFields;
  CaseInsFields = Other->CaseInsFields;
  Options = Other->Options;
  // StatusSet is not among the published properties above, so a copy made property by property
  // would miss it.
  StatusSet = Other->StatusSet;
}

// The comparison ignores case and the first match wins, so of two definitions with the same name
// the later one is out of reach by name.
TqmtIndexDef* TqmtIndexDefs::Find(const String& Name) const {
  for (int I = 0; I < Count(); ++I)
    if (SameText(Items(I)->Name, Name)) return Items(I);
  return nullptr;
}

// Does not look for an existing definition of the same name; a caller that needs unique names has
// to call Find first. DescFields and CaseInsFields are left as Add made them.
TqmtIndexDef* TqmtIndexDefs::AddIndexDef(const String& Name, const String& Fields, TqmtIndexOptions Options,
                                         std::uint8_t StatusSet) {
  auto* Def = static_cast<TqmtIndexDef*>(Add());
  Def->Name = Name;
  Def->Fields = Fields;
  Def->Options = Options;
  Def->StatusSet = StatusSet;
  return Def;
}

// --- Creation and attachment ---------------------------------------------------------------------------

TqmtCustomMemTable::TqmtCustomMemTable(TComponent* AOwner)
    : TDataSet(AOwner), FIndexDefs(std::make_unique<TqmtIndexDefs>(this)) {
  // A table starts as the owner of a private store, so FStore and FIndexes are set from the
  // beginning and attaching later means replacing them.
  CreateOwnStore();
  FMasterLink = new TMasterDataLink(this);
}

// The order matters: Close still needs the store and the indexes, the master key was allocated by
// the store and must be returned to it, and the indexes refer to rows of the store, so the store
// goes last.
TqmtCustomMemTable::~TqmtCustomMemTable() {
  Destroying();
  Close();
  SetDeltaHandler(nullptr);
  delete FMasterLink;
  if (FMasterKey) FStore->FreeRecord(FMasterKey, true, false);
  FIndexes.reset();
  if (FOwnsStore) {
    // Tables still attached lose their store with this one.
    for (TqmtCustomMemTable* T : FStore->AttachedTables())
      if (T && T != this) {
        // The attached table is closed while the shared store still exists. Its pointers are
        // cleared before CreateOwnStore gives it an empty store and a fresh index set, so it stays
        // usable after its former owner is gone.
        T->Close();
        T->FAttachedTo = nullptr;
        T->FStore = nullptr;
        T->FIndexes.reset();
        T->CreateOwnStore();
      }
    delete FStore;
  } else {
    FStore->Detach(this);
  }
}

// Overwrites FStore without freeing it, so callers must already have detached from the former
// store or see to its deletion themselves. The owner takes attach index 0 in its store.
void TqmtCustomMemTable::CreateOwnStore() {
  FStore = new TqmtCommon(this);
  FStore->Hooks = this;
  // The store knows nothing of open datasets, so it asks through this callback. The lambda holds
  // the owner's pointer, which means the store must not outlive the owner.
  FStore->AnyTableActive = [this] { return AnyAttachedActive(); };
  FOwnsStore = true;
  FAttachIndex = 0;
  FIndexes = std::make_unique<TqmtIndexes>(this);
}

bool TqmtCustomMemTable::AnyAttachedActive() const {
  for (TqmtCustomMemTable* T : FStore->AttachedTables())
    if (T && T->Active()) return true;
  return false;
}

// Attachment is one level deep: the target must own its store. Moving from one owner to another
// passes through a private store, which is created on detaching and deleted once the new owner's
// store has accepted this table. A null Value stops after the detaching, leaving the table closed
// with an empty store of its own.
void TqmtCustomMemTable::SetAttachedTo(TqmtCustomMemTable* Value) {
  if (Value == FAttachedTo) return;
  if (Value == this) throw EMemTableError("Cant attach memorytable to it self.");
  if (Value && Value->FAttachedTo) throw EMemTableError("Cant attach to another table which itself is an attachment.");
  Close();
  if (FAttachedTo) {
    FAttachedTo->RemoveFreeNotification(this);
    FStore->Detach(this);
    FAttachedTo = nullptr;
    FIndexes.reset();
    CreateOwnStore();
  }
  if (!Value) return;
  TqmtCommon* Other = Value->FStore;
  Other->Attach(this);  // when refused, this table keeps its own store
  // The indexes were built over the private store, so they are dropped before it is deleted and
  // made anew over the shared one.
  FIndexes.reset();
  delete FStore;
  FStore = Other;
  FOwnsStore = false;
  FIndexes = std::make_unique<TqmtIndexes>(this);
  const auto& List = Other->AttachedTables();
  // The place in the store's list selects this table's bookmark entry in a record buffer; the
  // second table in the list, for example, uses entry 1. It has to match the list as long as the
  // table is attached.
  FAttachIndex = int(std::find(List.begin(), List.end(), this) - List.begin());
  FAttachedTo = Value;
  // The owner's destruction then reaches Notification, which clears FAttachedTo.
  Value->FreeNotification(this);
  // The same columns as the owner; fields of the owner that this table lacks are made here.
  FieldDefs()->Clear();
  Value->InitFieldDefs();
  for (int I = 0; I < Value->FieldDefs()->Count(); ++I) {
    TFieldDef* D = Value->FieldDefs()->Items(I);
    FieldDefs()->Add(D->Name(), D->DataType(), D->Size(), D->Required());
  }
  // At design time only the definitions are copied; no field components are created on the form.
  if (ComponentState().Contains(csDesigning)) return;
  for (int I = 0; I < Value->FieldCount(); ++I) {
    TField* S = Value->Fields()->Fields(I);
    if (FindField(S->FieldName())) continue;
    TakeFieldProperties(S, AddFieldLike(S));
  }
}

// A change is refused while this table is open, and refused for an attached table, because the
// setting lives in the store and belongs to its owner.
void TqmtCustomMemTable::SetStandalone(bool Value) {
  if (Value == Standalone()) return;
  if (Active()) throw EMemTableError("Table must be closed for this operation.");
  if (FAttachedTo) throw EMemTableError("Table is attached to another table.");
  FStore->SetStandalone(Value);
}

void TqmtCustomMemTable::Notification(TComponent* AComponent, TOperation Operation) {
  TDataSet::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FAttachedTo) {
    FAttachedTo = nullptr;  // the owner's destructor gave this table a store of its own
  }
  if (AComponent == FDeltaHandler) FDeltaHandler = nullptr;
  // One component may serve several of the five format roles, so the loop goes on after a match
  // and clears each pointer to it.
  for (TqmtCustomStreamFormat** Format :
       {&FPersistentFormat, &FFormFormat, &FDefaultFormat, &FCommaTextFormat, &FAllDataFormat})
    if (AComponent == *Format) *Format = nullptr;
  if (FMasterLink && AComponent == FMasterLink->DataSource()) FMasterLink->SetDataSource(nullptr);
}

// Reference is one of the table's format members. The table does not own the format; it asks to be
// told of its destruction so that Notification can clear the pointer.
void TqmtCustomMemTable::SetFormat(TqmtCustomStreamFormat*& Reference, TqmtCustomStreamFormat* Value) {
  if (Value == Reference) return;
  Reference = Value;
  if (Value) Value->FreeNotification(this);
}

// --- Lock, progress, events ----------------------------------------------------------------------------

void TqmtCustomMemTable::LockStore() {
  // Suppression is switched on only once the lock is held, and UnlockStore switches it off before
  // letting go, so the flag is changed by the thread that holds the store.
  FStore->EnterLock();
  FStore->SetDataEventsSuppressed(true);
}

void TqmtCustomMemTable::UnlockStore() {
  FStore->SetDataEventsSuppressed(false);
  FStore->LeaveLock();
}

// The suppression flag sits in the store, so a LockStore made through one table silences the
// events of all tables sharing that store.
void TqmtCustomMemTable::DataEvent(TDataEvent Event, intptr_t Info) {
  if (FStore && FStore->DataEventsSuppressed()) return;
  TDataSet::DataEvent(Event, Info);
}

void TqmtCustomMemTable::ReportProgress(int Percent, TqmtProgressCode Code) {
  if (OnProgress && ProgressFlags.Contains(Code)) OnProgress(this, Percent, Code);
}

// --- Opening and closing -------------------------------------------------------------------------------

std::vector<TqmtColumnDef> TqmtCustomMemTable::ColumnDefs() {
  std::vector<TqmtColumnDef> Result;
  for (int I = 0; I < FieldDefs()->Count(); ++I) {
    TFieldDef* D = FieldDefs()->Items(I);
    Result.push_back({D->Name(), D->DataType(), D->Size()});
  }
  return Result;
}

// There are three cases: an attached table copies its owner's definitions, a table with persistent
// fields derives them from those fields, and any other table keeps the definitions it already has.
void TqmtCustomMemTable::InternalInitFieldDefs() {
  if (FAttachedTo) {
    // The owner's definitions are brought up to date first, since they may still be unset while
    // the owner is closed.
    FAttachedTo->InitFieldDefs();
    FieldDefs()->Clear();
    for (int I = 0; I < FAttachedTo->FieldDefs()->Count(); ++I) {
      TFieldDef* D = FAttachedTo->FieldDefs()->Items(I);
      FieldDefs()->Add(D->Name(), D->DataType(), D->Size(), D->Required());
    }
    return;
  }
  if (FieldCount() > 0 && !DefaultFields()) {
    InitFieldDefsFromFields();
    FAutoIncField = nullptr;
    for (int I = 0; I < FieldCount() && !FAutoIncField; ++I)
      if (Fields()->Fields(I)->DataType() == ftAutoInc) FAutoIncField = Fields()->Fields(I);
    // The counter is put one below the minimum; a minimum of 0, for instance, sets it to -1.
    FStore->SetAutoIncValue(FStore->AutoIncMinValue() - 1);
  }
}

// The steps depend on each other: fields are created and bound before the record layout is
// computed, and the layout must exist before indexes are created, because ParseFieldList reads
// field offsets from the store. Sorting and loading wait for DoAfterOpen.
void TqmtCustomMemTable::InternalOpen() {
  // The owner computes the record layout and holds the rows, so it has to be open before a table
  // attached to it.
  if (FAttachedTo && !FAttachedTo->Active()) FAttachedTo->Open();
  TqmtStoreLock L(FStore);
  InternalInitFieldDefs();
  if (DefaultFields()) {
    if (!FAttachedTo && FieldDefs()->Count() == 0) throw EMemTableError("There must be at least one field");
    CreateFields();
  }
  // The first stored auto-increment field is taken; later ones are ignored, as are those that are
  // not fkData.
  FAutoIncField = nullptr;
  for (int I = 0; I < FieldCount() && !FAutoIncField; ++I)
    if (Fields()->Fields(I)->DataType() == ftAutoInc && Fields()->Fields(I)->FieldKind() == fkData)
      FAutoIncField = Fields()->Fields(I);
  FBookmarkSize = QMT_BOOKMARK_SIZE;
  BindFields(true);
  // The layout belongs to the shared store, so only the owner computes it. An attached table
  // recomputing it would change the layout under rows that exist already.
  if (!FAttachedTo) {
    std::vector<TqmtColumnDef> Cols = ColumnDefs();
    FStore->ComputeRecordLayout(Cols, CalcFieldsSize(), [this](int Column, std::uint8_t& Flags) {
      if (OnSetupField) OnSetupField(this, FieldByNumber(Column + 1), Flags);
    });
  }
  FCursorOpen = true;
  // -1 places the cursor before the first row, so the first MoveNext lands on position 0.
  FCursor = -1;
  FRepositionTarget = -1;
  for (int I = 0; I < FIndexDefs->Count(); ++I)
    if (!FIndexes->Find(FIndexDefs->Items(I)->Name)) FIndexes->Add(CreateIndexFromDef(*FIndexDefs->Items(I)));
  FIndexes->SetCurrent(nullptr);
  // An attached table opens on the records its store holds already.
  if (FAttachedTo) FIndexes->RowOrder()->FillFromStore();
  FCurrentFields.Clear();
  FMasterFieldList.Clear();
  FDetailFieldList.Clear();
  // The master may still be closed here; the list then stays empty and SyncWithMaster fills it
  // once the master is active.
  if (MasterSource() && MasterSource()->DataSet() && !MasterFields().empty() && MasterSource()->DataSet()->Active())
    ParseFieldList(MasterSource()->DataSet(), FMasterFieldList, MasterFields());
  if (!FDetailFields.empty()) ParseFieldList(this, FDetailFieldList, FDetailFields);
}

void TqmtCustomMemTable::Loaded() {
  if (DesignActivation) {
    TDataSet::Loaded();
  } else {
    TComponent::Loaded();  // skips the dataset's opening of a streamed Active
  }
}

void TqmtCustomMemTable::DoAfterOpen() {
  // Loading below can open the table again; a nested call returns at once, so the load and the
  // sorting are not started a second time.
  if (FAfterOpenRunning) return;
  FAfterOpenRunning = true;
  {
    TScopeGuard running([&] { FAfterOpenRunning = false; });
    // Marking every index unordered makes ReconcileIndexes reload and sort them, whatever state
    // they were created in.
    FIndexes->MarkAllUnordered();
    ReconcileIndexes();
    // The copy is needed because SelectIndex assigns to or clears FIndexFieldNames while the
    // argument is still a reference. If both settings are present, the field names win over the
    // index name.
    if (!FIndexFieldNames.empty()) SetIndexFieldNames(String(FIndexFieldNames));
    else if (!FIndexName.empty()) SelectIndex(FIndexes->Find(FIndexName));
    if (FFormData && StoreDataOnForm) {
      // Taking the stream out of FFormData first means the data is loaded once only, even if the
      // load raises an exception.
      std::unique_ptr<TMemoryStream> Data = std::move(FFormData);
      Data->SetPosition(0);
      LoadThroughFormat(Data.get(), FFormFormat);
    }
    FFormData.reset();
    if (Persistent && !PersistentFile.empty() && FPersistentFormat && OsPort::FileExists(PersistentFile)) {
      // With Persistent off, a close in the course of the load does not make DoBeforeClose write a
      // half-loaded table over the file. The guard turns it on again, also when loading fails.
      Persistent = false;
      {
        TScopeGuard persistent([&] { Persistent = true; });
        LoadFromFile(PersistentFile, FPersistentFormat);
      }
      First();
    }
    FPersistentSaved = false;
    // InternalClose drops the parsed expression, so each open parses the filter text again.
    // Records loaded above are already present, and the cursor returns to the first visible one if
    // anything has to be hidden.
    ParseFilter();
    UpdateFilterNeed();
    if (FFilterNeed) {
      ClearBuffers();
      First();
    }
  }
  TDataSet::DoAfterOpen();
}

void TqmtCustomMemTable::DoBeforeClose() {
  // A pending edit or insert is dropped before the persistent file is written, so unposted changes
  // do not get into it.
  if (State() == dsEdit || State() == dsInsert) Cancel();
  if (Persistent) SavePersistentFile();
  TDataSet::DoBeforeClose();
}

// Closing the owner discards the rows and closes all tables attached to it; closing an attached
// table drops only its own indexes and state and leaves the rows to the others.
void TqmtCustomMemTable::InternalClose() {
  {
    // CloseOthers brings the attached tables into this same method, where they take the same
    // store's lock while it is held here. The lock therefore has to be re-entrant.
    TqmtStoreLock L(FStore);
    if (!FAttachedTo) {
      ReportProgress(0, mtpcEmpty);
      EmptyAllTables();
      ReportProgress(100, mtpcEmpty);
      CloseOthers();
    }
  }
  FCursor = -1;
  FIndexes->Clear();
  FCurrentFields.Clear();
  FCursorOpen = false;
  FFilterExpr.reset();
  // The key record comes from the store, so it is handed back there. A null key also tells
  // UpdateFilterNeed that no master restricts the rows.
  if (FMasterKey) {
    FStore->FreeRecord(FMasterKey, true, false);
    FMasterKey = nullptr;
  }
  BindFields(false);
  if (DefaultFields()) DestroyFields();
}

// The indexes refer to rows of the store, so those of every open table are emptied before the
// store frees the rows. Cursors go back to -1, since no position is left to point at.
void TqmtCustomMemTable::EmptyAllTables() {
  for (TqmtCustomMemTable* T : FStore->AttachedTables())
    if (T && T->Active() && T != this) {
      T->ClearBuffers();
      T->FIndexes->EmptyAll();
      T->FCursor = -1;
    }
  FIndexes->EmptyAll();
  FCursor = -1;
  FStore->Empty();
}

// Entries of the list can be null, which is why this loop and the others over it test before use.
void TqmtCustomMemTable::CloseOthers() {
  const auto& List = FStore->AttachedTables();
  for (int I = int(List.size()) - 1; I >= 0; --I)
    if (List[std::size_t(I)] && List[std::size_t(I)] != this) List[std::size_t(I)]->Close();
}

// Only tables in browse state are refreshed; one in the middle of an edit keeps its buffer.
void TqmtCustomMemTable::RefreshOthers() {
  for (TqmtCustomMemTable* T : FStore->AttachedTables())
    if (T && T != this && T->State() == dsBrowse) T->Refresh();
}

// Rebuilds the indexes of all open tables on the store, this one included. The cursor is not moved
// along with its row, only kept within bounds.
void TqmtCustomMemTable::RebuildAttachedIndexes() {
  for (TqmtCustomMemTable* T : FStore->AttachedTables())
    if (T && T->Active()) {
      T->FIndexes->MarkAllUnordered();
      T->ReconcileIndexes();
      // A rebuilt index may be shorter. A cursor at 10 with 7 rows left becomes 7, the position
      // after the last row.
      T->FCursor = std::min(T->FCursor, T->FIndexes->Current()->Count());
    }
}

// The locale settings belong to the store, so a change made through one table affects the key
// order of all tables attached to it.
void TqmtCustomMemTable::SetLocaleID(unsigned Value) {
  FStore->SetLocaleID(Value);
  LocaleChanged();
}

void TqmtCustomMemTable::SetLanguageID(unsigned Value) {
  FStore->SetLanguageID(Value);
  LocaleChanged();
}

void TqmtCustomMemTable::SetSubLanguageID(int Value) {
  FStore->SetSubLanguageID(Value);
  LocaleChanged();
}

void TqmtCustomMemTable::SetSortID(int Value) {
  FStore->SetSortID(Value);
  LocaleChanged();
}

// Text keys sorted in the former locale are out of order in the new one: searches scan them, and
// they are sorted again when next selected or rebuilt.
void TqmtCustomMemTable::LocaleChanged() {
  for (TqmtCustomMemTable* T : FStore->AttachedTables())
    if (T && T->Active())
      for (int I = 0; I < T->FIndexes->Count(); ++I)
        if (!T->FIndexes->Items(I)->IsRowOrder()) T->FIndexes->Items(I)->SetOrdered(false);
}

// Removes the rows for all tables on the store but leaves them open, unlike a close of the owner.
void TqmtCustomMemTable::EmptyTable() {
  CheckActive();
  CheckBrowseMode();
  {
    TqmtStoreLock L(FStore);
    ReportProgress(0, mtpcEmpty);
    for (TqmtCustomMemTable* T : FStore->AttachedTables())
      if (T && T->Active()) {
        T->FIndexes->EmptyAll();
        // An index without entries is in order by definition, so marking it so spares a later
        // sort.
        for (int I = 0; I < T->FIndexes->Count(); ++I) T->FIndexes->Items(I)->SetOrdered(true);
        T->FCursor = -1;
      }
    FStore->Empty();
    ReportProgress(100, mtpcEmpty);
  }
  // The events are sent in a second pass, after the lock is released and all tables are empty, so
  // a handler that looks at another table does not find rows that are gone.
  for (TqmtCustomMemTable* T : FStore->AttachedTables())
    if (T && T->Active()) {
      T->UpdateFilterNeed();
      T->ClearBuffers();
      T->DataEvent(deDataSetChange, 0);
    }
}

// --- Buffers and the cursor ----------------------------------------------------------------------------

char* TqmtCustomMemTable::AllocRecordBuffer() { return reinterpret_cast<char*>(FStore->NewRecord()); }

// The buffer is a full store record made by AllocRecordBuffer and must be returned to the store
// that made it. Null is accepted, and the pointer is cleared so a second call does nothing.
void TqmtCustomMemTable::FreeRecordBuffer(char*& Buffer) {
  if (Buffer) FStore->FreeRecord(Row(Buffer), true, false);
  Buffer = nullptr;
}

void TqmtCustomMemTable::InternalInitRecord(char* Buffer) {
  TqmtRow* R = Row(Buffer);
  // Buffers attached to the record are released while the old values are still in place; the
  // memset below wipes those values.
  FStore->ReleaseBuffers(R);
  std::memset(R->Values, 0, std::size_t(FStore->DataSize()));
  // -1 means unknown. InternalSetToRecord reads a negative Position as a sign to find the row by
  // its bookmark instead.
  R->Position = -1;
  R->SlotId = -1;
  R->UniqueId = -1;
  R->Flags = 0;
  R->Status = 0;
  R->TxLevel = -1;
  R->UserTag = 0;
  R->PriorVersion = nullptr;
}

// Gives null when the cursor stands before the first or after the last row, so callers must check
// the result.
TqmtRow* TqmtCustomMemTable::StoreRecordAtCursor() const {
  TqmtIndex* I = FIndexes->Current();
  if (FCursor < 0 || FCursor >= I->Count()) return nullptr;
  return I->Entry(FCursor);
}

// Without a filter this is a single step. Otherwise rows are tested one by one: with 3 rows, the
// cursor at 0 and row 1 hidden, it tries 1, then stops at 2. On failure the cursor stays on the
// last row rather than past it; GetRecord moves it to the end position. Forced applies the filter
// even if Filtered is off.
bool TqmtCustomMemTable::MoveNext(bool Forced) {
  int N = FIndexes->Current()->Count();
  if (Forced || FFilterNeed) {
    while (FCursor < N - 1) {
      ++FCursor;
      if (IsRecordVisible(FIndexes->Current()->Entry(FCursor), Forced)) return true;
    }
    return false;
  }
  if (FCursor >= N - 1) return false;
  ++FCursor;
  return true;
}

bool TqmtCustomMemTable::MovePrior(bool Forced) {
  int N = FIndexes->Current()->Count();
  // The index may have shrunk since the cursor was set; clamping to N makes the next step land on
  // the last row instead of beyond the entries.
  if (FCursor > N) FCursor = N;
  if (Forced || FFilterNeed) {
    while (FCursor > 0) {
      --FCursor;
      if (IsRecordVisible(FIndexes->Current()->Entry(FCursor), Forced)) return true;
    }
    return false;
  }
  if (FCursor <= 0) return false;
  --FCursor;
  return true;
}

// Moves the cursor as asked and fills Buffer from the row found. For gmNext and gmPrior a failure
// is reported as grEOF or grBOF and the buffer is left alone; for gmCurrent it becomes grError, or
// an exception when DoCheck is set.
TGetResult TqmtCustomMemTable::GetRecord(char* Buffer, TGetMode GetMode, bool DoCheck) {
  TqmtStoreLock L(FStore);
  TqmtIndex* I = FIndexes->Current();
  TGetResult Result = grOK;
  switch (GetMode) {
    case gmCurrent:
      if (FCursor >= I->Count()) Result = grEOF;
      else if (FCursor < 0) Result = grBOF;
      else if (FFilterNeed && !IsRecordVisible(I->Entry(FCursor), false)) Result = grEOF;
      break;
    case gmNext: Result = MoveNext(false) ? grOK : grEOF; break;
    case gmPrior: Result = MovePrior(false) ? grOK : grBOF; break;
  }
  // Parking the cursor past the end lets a following gmPrior return to the last visible row; from
  // the last row itself it would skip that one. The next line does the same for the start.
  if (GetMode == gmNext && Result == grEOF) FCursor = I->Count();
  if (GetMode == gmPrior && Result == grBOF) FCursor = -1;
  if (Result != grOK && GetMode == gmCurrent) {
    if (DoCheck) DatabaseError(DBConsts::SBookmarkNotFound, this);
    return grError;
  }
  if (Result != grOK) return Result;
  TqmtRow* B = Row(Buffer);
  TqmtRow* S = I->Entry(FCursor);
  // The buffer is reset first, so nothing from the row it held before remains when the new one is
  // copied in.
  InternalInitRecord(Buffer);
  FStore->CopyRecord(S, B);
  // The position allows InternalSetToRecord and GetRecNo to work without a search. It is valid for
  // the current index and only until rows move.
  B->Position = FCursor;
  B->Flags = 0;
  // A buffer has a bookmark entry for each attached table; this table writes its own, picked by
  // FAttachIndex.
  TqmtBookmarkEntry* E = FStore->BookmarkEntry(B, FAttachIndex);
  E->UniqueId = S->UniqueId;
  E->SlotId = S->SlotId;
  E->Flag = bfCurrent;
  if (RecalcOnFetch) GetCalcFields(Buffer);
  return grOK;
}

// A known position is used directly. A buffer without one, such as a newly initialized one, goes
// through its bookmark, which leaves the cursor unmoved if the row is gone.
void TqmtCustomMemTable::InternalSetToRecord(char* Buffer) {
  TqmtRow* B = Row(Buffer);
  if (B->Position < 0) {
    TqmtBookmark BM;
    GetBookmarkData(Buffer, &BM);
    InternalGotoBookmark(&BM);
  } else {
    FCursor = B->Position;
  }
}

// --- Bookmarks -----------------------------------------------------------------------------------------

void TqmtCustomMemTable::GetBookmarkData(char* Buffer, void* Data) {
  // A bookmark joins the store's DataId with the row's unique id and slot. The id tells apart two
  // rows that used the same slot at different times, and DataId ties the bookmark to the store's
  // present contents.
  const TqmtBookmarkEntry* E = FStore->BookmarkEntry(Row(Buffer), FAttachIndex);
  TqmtBookmark B{FStore->DataId(), E->UniqueId, E->SlotId};
  std::memcpy(Data, &B, sizeof B);
}

// DataId is not kept in the buffer; GetBookmarkData adds the store's current one again.
void TqmtCustomMemTable::SetBookmarkData(char* Buffer, const void* Data) {
  TqmtBookmark B;
  std::memcpy(&B, Data, sizeof B);
  TqmtBookmarkEntry* E = FStore->BookmarkEntry(Row(Buffer), FAttachIndex);
  E->UniqueId = B.UniqueId;
  E->SlotId = B.SlotId;
}

TBookmarkFlag TqmtCustomMemTable::GetBookmarkFlag(char* Buffer) {
  return TBookmarkFlag(FStore->BookmarkEntry(Row(Buffer), FAttachIndex)->Flag);
}

void TqmtCustomMemTable::SetBookmarkFlag(char* Buffer, TBookmarkFlag Value) {
  FStore->BookmarkEntry(Row(Buffer), FAttachIndex)->Flag = std::uint8_t(Value);
}

namespace {
// A bookmark of the wrong length, including an empty one, is rejected before its bytes are read.
// The bytes are copied rather than cast, as they need not be aligned for the structure.
bool ReadBookmark(const TBookmark& B, TqmtBookmark& Out) {
  if (B.size() != sizeof(TqmtBookmark)) return false;
  std::memcpy(&Out, B.data(), sizeof Out);
  return true;
}
}  // namespace

// The live record a bookmark names: null when it is malformed, gone, replaced or deleted.
TqmtRow* TqmtCustomMemTable::BookmarkRecord(const TBookmark& Bookmark) const {
  TqmtBookmark B;
  if (!ReadBookmark(Bookmark, B)) return nullptr;
  TqmtRow* R = FStore->ResolveBookmark(B);
  return R && R->Status != qrsDeleted ? R : nullptr;
}

// Says only that the row still exists in the store; the filter may hide it, or the current index
// may leave it out.
bool TqmtCustomMemTable::BookmarkValid(const TBookmark& Bookmark) {
  if (!Active()) return false;
  TqmtStoreLock L(FStore);
  return BookmarkRecord(Bookmark) != nullptr;
}

int TqmtCustomMemTable::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) {
  TqmtStoreLock L(FStore);
  // An invalid bookmark compares equal to anything, as BookmarkValid judges it.
  TqmtRow* R1 = BookmarkRecord(Bookmark1);
  TqmtRow* R2 = BookmarkRecord(Bookmark2);
  if (!R1 || !R2) return 0;
  TqmtIndex* I = FIndexes->Current();
  int R;
  // Row order has no key fields to compare, so positions decide: rows at 2 and 5 give -3, reduced
  // to -1. Other indexes compare the two rows by key.
  if (I->IsRowOrder()) {
    int P1 = I->FindRecord(R1), P2 = I->FindRecord(R2);
    R = P1 - P2;
  } else {
    R = I->CompareOrder(R1, R2, true);
  }
  return R < 0 ? -1 : (R > 0 ? 1 : 0);
}

void TqmtCustomMemTable::InternalGotoBookmark(const void* Bookmark) {
  if (!Bookmark) throw EMemTableError(Format("Bookmark %d not found.", {-200}));
  TqmtBookmark B;
  std::memcpy(&B, Bookmark, sizeof B);
  TqmtStoreLock L(FStore);
  // A bookmark whose record was deleted, replaced in its slot, or emptied away finds nothing: the
  // cursor stays where it is rather than landing on another record by accident.
  TqmtRow* R = FStore->ResolveBookmark(B);
  // A row can be alive but absent from the current index, for example when the index filters it
  // out; FindRecord then gives a negative position and the cursor also stays.
  int P = R ? FIndexes->Current()->FindRecord(R) : -1;
  if (P >= 0) FCursor = P;
}

// --- Counts and numbers ----------------------------------------------------------------------------------

int TqmtCustomMemTable::GetRecordCount() {
  CheckActive();
  TqmtStoreLock L(FStore);
  // Without filtering the index size is the answer. With it, each row has to be tested, so the
  // cost grows with the table.
  if (!FFilterNeed) return FIndexes->Current()->Count();
  int Count = 0;
  int Save = FCursor;
  // Counting reuses the cursor and runs the filter, so both the cursor and the dataset state are
  // put back by the guard, even if a filter handler throws.
  TDataSetState SaveState = SetTempState(dsBrowse);
  TScopeGuard restoreState([&] {
    FCursor = Save;
    RestoreState(SaveState);
  });
  FCursor = -1;
  while (MoveNext(false)) ++Count;
  return Count;
}

// Record numbers start at 1, so position 0 is reported as 1. The result is -1 for a closed or
// empty table and for a record that has no position yet, such as a new one.
int TqmtCustomMemTable::GetRecNo() {
  if (State() == dsInactive || !ActiveBuffer() || IsEmpty()) return -1;
  int P = Row(ActiveBuffer())->Position;
  return P >= 0 ? P + 1 : -1;
}

void TqmtCustomMemTable::SetRecNo(int Value) {
  CheckActive();
  int Current = RecNo();
  // Out-of-range numbers and the current number are ignored without an error or scroll events.
  if (Value == Current || Value < 1 || Value > FIndexes->Current()->Count()) return;
  if (FFilterNeed) {
    MoveBy(Value - Current);
  } else {
    CheckBrowseMode();
    DoBeforeScroll();
    FCursor = Value - 1;
    Resync(TResyncMode{rmCenter});
    DoAfterScroll();
  }
  CursorPosChanged();
}

// Searches with the filter in force even if Filtered is off, because the moves are forced. Restart
// begins at the table's start or end; otherwise the search begins at the active record, which
// UpdateCursorPos puts under the cursor.
bool TqmtCustomMemTable::FindRecord(bool Restart, bool GoForward) {
  CheckBrowseMode();
  DoBeforeScroll();
  SetFound(false);
  UpdateCursorPos();
  CursorPosChanged();
  bool Reached;
  if (GoForward) {
    if (Restart) ResetCursor();
    Reached = MoveNext(true);
  } else {
    if (Restart) CursorToEnd();
    Reached = MovePrior(true);
  }
  if (Reached) {
    Resync(TResyncMode{rmExact});
    SetFound(true);
    DoAfterScroll();
  }
  return Reached;
}

// --- Indexes -------------------------------------------------------------------------------------------

void TqmtCustomMemTable::ParseFieldList(TDataSet* DataSet, TqmtFieldList& List, const String& FieldNames) {
  // Parses a list of names separated by semicolons, each with optional letters after a colon.
  // "Name:CD;Age" gives Name folded for case and descending, and Age without options. Empty items
  // are skipped, so "A;;B;" yields A and B, and an empty text yields an empty list. A field of an
  // unsuitable type raises an exception, with the entries before it already in List.
  List.Clear();
  std::size_t Start = 0;
  while (Start <= FieldNames.size()) {
    std::size_t End = FieldNames.find(';', Start);
    if (End == String::npos) End = FieldNames.size();
    String Item = Trim(FieldNames.substr(Start, End - Start));
    // After the last item Start becomes the length plus 1, which ends the loop. A trailing
    // semicolon leaves one more empty item, handled by the break below.
    Start = End + 1;
    if (Item.empty()) {
      if (End == FieldNames.size()) break;
      continue;
    }
    std::uint8_t Opt = 0;
    std::size_t Colon = Item.find(':');
    if (Colon != String::npos) {
      String O = UpperCase(Item.substr(Colon + 1));
      Item = Trim(Item.substr(0, Colon));
      if (O.find('C') != String::npos) Opt |= mtcoCaseInsensitive;
      if (O.find('D') != String::npos) Opt |= mtcoDescending;
      if (O.find('N') != String::npos) Opt |= mtcoIgnoreNullKey;
      if (O.find('P') != String::npos) Opt |= mtcoPartialKey;
      if (O.find('L') != String::npos) Opt |= mtcoIgnoreLocale;
    }
    TField* F = DataSet->FieldByName(Item);
    TFieldType T = F->DataType();
    if (F->FieldKind() == fkAggregate || !QmtIsSupportedType(T) || T == ftBytes || T == ftVarBytes ||
        QmtIsBlobType(T))
      DatabaseErrorFmt("Can't index on field %s", {F->DisplayName()});
    // Keys on a calculated field can only be compared after the value is computed, so naming one
    // here turns recalculation on for the table and leaves it on.
    if (F->FieldKind() == fkCalculated && DataSet == this) RecalcOnIndex = true;
    TqmtFieldList::Entry E;
    E.Field = F;
    E.FieldNo = F->FieldNo();
    E.DataType = T;
    E.Size = F->Size();
    E.Options = Opt;
    // Stored fields of this table take their offset from the store's layout, which must be
    // computed by now. Fields of a master dataset, or without a field number, use the field's own
    // offset.
    E.Offset = E.FieldNo >= 1 && DataSet == this ? FStore->FieldOffset(E.FieldNo) : F->Offset();
    List.Add(E);
  }
}

namespace {
// Sets Bit on the entries of List whose field is named in Names, clears it on the others.
void ApplyBit(TqmtCustomMemTable* T, TqmtFieldList& List, const String& Names, std::uint8_t Bit) {
  // An empty Names leaves Named empty, so the bit is then cleared on all entries of List.
  TqmtFieldList Named;
  if (!Names.empty()) T->ParseFieldList(T, Named, Names);
  for (int I = 0; I < List.Count(); ++I) {
    if (Named.IndexOf(List[I].Field) >= 0) List[I].Options |= Bit;
    else List[I].Options &= std::uint8_t(~Bit);
  }
}
}  // namespace

// Turns a definition into a live index that the caller must add to FIndexes. It is not filled or
// sorted here; ReconcileIndexes or the caller does that. A definition lacking a name or fields
// raises an exception.
TqmtIndex* TqmtCustomMemTable::CreateIndexFromDef(const TqmtIndexDef& Def) {
  if (Def.Name.empty() || Def.Fields.empty()) throw EMemTableError("Missing Name or FieldNames in IndexDef!");
  TqmtFieldList List;
  ParseFieldList(this, List, Def.Fields);
  std::uint8_t Opt = 0;
  if (Def.Options.Contains(ixUnique)) Opt |= mtcoUnique;
  if (Def.Options.Contains(ixNonMaintained)) Opt |= mtcoNonMaintained;
  if (Def.Options.Contains(ixDescending)) {
    Opt |= mtcoDescending;
    // The descending bit of each field is set anew from DescFields, so a D suffix in Fields counts
    // here only if DescFields names that field too.
    ApplyBit(this, List, Def.DescFields, mtcoDescending);
  }
  if (Def.Options.Contains(ixCaseInsensitive)) {
    Opt |= mtcoCaseInsensitive;
    // Without a list of fields, every field of the index folds case.
    if (Def.CaseInsFields.empty()) {
      for (int I = 0; I < List.Count(); ++I) List[I].Options |= mtcoCaseInsensitive;
    } else {
      ApplyBit(this, List, Def.CaseInsFields, mtcoCaseInsensitive);
    }
  }
  auto* I = new TqmtIndex(Def.Name, this, List, Def.Fields, Opt, 1, false);
  I->StatusSet = Def.StatusSet;
  return I;
}

// Brings the live indexes in line with the definitions: removes those without a definition,
// creates missing ones and sorts the unordered. It also runs while opening, when the cursor is
// open but the table may not yet count as active.
void TqmtCustomMemTable::ReconcileIndexes() {
  if (!Active() && !FCursorOpen) return;
  TqmtIndex* Current = FIndexes->Current();
  bool CurrentChanged = false;
  // Counting down keeps the remaining positions valid as entries are deleted. Item 0 is left out,
  // so it survives without a definition.
  for (int I = FIndexes->Count() - 1; I >= 1; --I) {
    TqmtIndex* X = FIndexes->Items(I);
    if (!FIndexDefs->Find(X->Name())) {
      if (X == Current) {
        CurrentChanged = true;
        FIndexFieldNames.clear();
      }
      FIndexes->Delete(X);
    }
  }
  for (int I = 0; I < FIndexDefs->Count(); ++I)
    if (!FIndexes->Find(FIndexDefs->Items(I)->Name)) FIndexes->Add(CreateIndexFromDef(*FIndexDefs->Items(I)));
  for (int I = 0; I < FIndexes->Count(); ++I) {
    TqmtIndex* X = FIndexes->Items(I);
    if (!X->Ordered()) {
      X->ReloadAndSort();
      if (X == FIndexes->Current()) CurrentChanged = true;
    }
  }
  if (CurrentChanged) {
    // FCurrentFields is a copy of the current index's fields and has to be renewed with it, as it
    // stands in for the detail fields in master/detail comparison. The cursor is only kept within
    // range; the row under it may be another one.
    FCurrentFields = FIndexes->Current()->Fields();
    FCursor = std::min(FCursor, FIndexes->Current()->Count());
  }
}

// Makes Index current, null meaning row order, and tries to stay on the same record. Does nothing
// if that index is already current and in order.
void TqmtCustomMemTable::SelectIndex(TqmtIndex* Index) {
  if (!Index) Index = FIndexes->RowOrder();
  if (Index == FIndexes->Current() && Index->Ordered()) return;
  // The record is remembered by slot because its position differs from one index to the next.
  int SlotId = -1;
  if (Active()) {
    CheckBrowseMode();
    if (ActiveBuffer() && !IsEmpty()) SlotId = Row(ActiveBuffer())->SlotId;
  }
  try {
    if (!Index->Ordered()) Index->ReloadAndSort();
    // Internal indexes leave no name behind, so both properties read empty while one of them is in
    // use.
    if (Index->Internal()) {
      FIndexFieldNames.clear();
      FIndexName.clear();
    } else {
      FIndexFieldNames = Index->FieldNames();
      FIndexName = Index->Name();
    }
    FIndexes->SetCurrent(Index);
    FCurrentFields = Index->Fields();
    FCursor = std::min(FCursor, Index->Count());
    if (Active()) {
      int P = SlotId >= 0 ? Index->FindBySlot(SlotId) : -1;
      // If the record is missing from the new index or hidden by the filter, the table goes to the
      // first visible record instead.
      if (P >= 0 && (!FFilterNeed || IsRecordVisible(Index->Entry(P), false))) {
        FCursor = P;
        Resync(TResyncMode{});
      } else {
        First();
      }
    }
  } catch (...) {
    // A failure may leave names, index and cursor half changed, so the table is closed before the
    // exception goes on.
    if (Active()) Close();
    throw;
  }
}

// On a closed table the value is only noted and DoAfterOpen applies it. It also clears the index
// name, as only one of the two settings can choose the index.
void TqmtCustomMemTable::SetIndexFieldNames(const String& Value) {
  if (!Active()) {
    FIndexFieldNames = Value;
    if (!Value.empty()) FIndexName.clear();
    return;
  }
  if (Value.empty()) {
    SelectIndex(nullptr);
    return;
  }
  TqmtIndex* I = FIndexes->FindByFieldNames(Value);
  if (!I) {
    // A field list that no index has yet gets one of its own, as the platform's tables do.
    TqmtFieldList List;
    ParseFieldList(this, List, Value);
    I = new TqmtIndex(Value, this, List, Value, 0, 1, false);
    // The definition is needed as well as the index: ReconcileIndexes deletes live indexes that
    // have none.
    FIndexDefs->AddIndexDef(Value, Value, {});
    FIndexes->Add(I);
  }
  SelectIndex(I);
}

void TqmtCustomMemTable::SetIndexName(const String& Value) {
  if (!Active()) {
    FIndexName = Value;
    if (!Value.empty()) FIndexFieldNames.clear();
    return;
  }
  if (Value.empty()) {
    SelectIndex(nullptr);
    return;
  }
  // A name without a live index is ignored, and the current index stays selected.
  if (TqmtIndex* I = FIndexes->Find(Value)) SelectIndex(I);
}

void TqmtCustomMemTable::AddIndex(const String& Name, const String& Fields, std::uint8_t StatusSet,
                                  TqmtIndexOptions Options) {
  TqmtIndexDef* Def = FIndexDefs->AddIndexDef(Name, Fields, Options, StatusSet);
  if (!Active()) return;
  try {
    ReconcileIndexes();
  } catch (...) {
    // The definition is removed first; otherwise the ReconcileIndexes below would try to build the
    // failing index again. The table ends up with the indexes it had before.
    delete Def;
    if (TqmtIndex* I = FIndexes->Find(Name)) FIndexes->Delete(I);
    ReconcileIndexes();
    throw;
  }
}

void TqmtCustomMemTable::DeleteIndex(const String& Name) {
  TqmtIndexDef* Def = FIndexDefs->Find(Name);
  if (!Def) return;
  // This must be determined before the definition goes, because ReconcileIndexes deletes the
  // index. Rows are then in another order, hence the Refresh.
  bool WasCurrent = FIndexes->Current() == FIndexes->Find(Name);
  delete Def;
  ReconcileIndexes();
  if (WasCurrent && Active()) Refresh();
}

// Decides whether a row belongs in Index. The filter function, the event and the expression are
// asked in that order, and the first refusal ends it.
bool TqmtCustomMemTable::IndexAccepts(TqmtIndex* Index, TqmtRow* Record) {
  TqmtRow* Save = OverrideRecord;
  // The event and the expression receive only the table, so the row under test reaches them
  // through OverrideRecord. The former value is restored afterwards, which keeps nested calls
  // working.
  OverrideRecord = Record;
  bool Accept = true;
  TScopeGuard restore([&] { OverrideRecord = Save; });
  if (Index->FilterFunction) Accept = Index->FilterFunction(Index, Record);
  if (Accept && OnFilterIndex) OnFilterIndex(this, Index, Accept);
  if (Accept && Index->FilterExpression) Accept = Index->FilterExpression->Accepts(this);
  return Accept;
}

// The row has the layout of a record buffer, so calculated values are written straight into it,
// ready for comparison.
void TqmtCustomMemTable::IndexRecalc(TqmtRow* Record) {
  if (CalcFieldsSize() > 0) GetCalcFields(reinterpret_cast<char*>(Record));
}

// False means that no handler is set and Result was not touched, so the caller has to compare the
// values itself.
bool TqmtCustomMemTable::CompareValues(const TqmtFieldList::Entry& E, const void* Key, const void* Value,
                                       std::uint8_t Options, int& Result, bool& FullCompare) {
  if (!OnCompareFields) return false;
  Result = OnCompareFields(this, E.Field, Key, Value, Options, FullCompare);
  return true;
}

void TqmtCustomMemTable::DecompressValue(int FieldNo, String& Bytes) {
  if (OnDecompressField) OnDecompressField(this, FieldByNumber(FieldNo), Bytes);
}

// --- Searches ------------------------------------------------------------------------------------------

int TqmtCustomMemTable::FindByValues(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  // Shared by Locate and Lookup. The wanted values are put into a temporary record, so the search
  // compares record with record. The result is a position in the current index, whichever index
  // served the search, or negative if nothing matches.
  if (VarArrayDimCount(KeyValues) > 1) throw EMemTableError("Values variant array has invalid dimension count");
  CheckBrowseMode();
  CursorPosChanged();
  TqmtFieldList Keys;
  ParseFieldList(this, Keys, KeyFields);
  for (int I = 0; I < Keys.Count(); ++I) {
    // Search options are added to each key field, on top of any given by suffixes in KeyFields.
    if (Options.Contains(loCaseInsensitive)) Keys[I].Options |= mtcoCaseInsensitive;
    if (Options.Contains(loPartialKey)) Keys[I].Options |= mtcoPartialKey;
  }
  TqmtRow* Key = FStore->NewRecord();
  try {
    SetFieldValues(Key, KeyFields, KeyValues);
    int P = FIndexes->SearchBest(Keys, Key, false, true, AutoAddIndexes, [&](const TqmtFieldList& L) {
      String Names;
      for (int I = 0; I < L.Count(); ++I) Names += (I ? ";" : "") + L[I].Field->FieldName();
      // With AutoAddIndexes on, the search can ask for an index on its key fields. For City and
      // Name it is called __MT__AUTO_City;Name. It gets a definition too, so it is kept and
      // rebuilt on later opens.
      String Name = "__MT__AUTO_" + Names;
      TqmtIndex* I = CreateIndexFromDef(*FIndexDefs->AddIndexDef(Name, Names, {ixCaseInsensitive}));
      FIndexes->Add(I);
      // The search uses the index straight away, so it must be filled and sorted before it is
      // returned.
      I->ReloadAndSort();
      return I;
    });
    FStore->FreeRecord(Key, true, false);
    return P;
  } catch (...) {
    // The key record is freed on both paths, as it is a plain pointer that nothing else releases.
    FStore->FreeRecord(Key, true, false);
    throw;
  }
}

bool TqmtCustomMemTable::Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  CheckActive();
  DoBeforeScroll();
  int P = FindByValues(KeyFields, KeyValues, Options);
  SetFound(P >= 0);
  if (P >= 0) {
    // The cursor moves only on success; after a failed search the active record remains and Found
    // is false.
    FCursor = P;
    Resync(TResyncMode{rmExact, rmCenter});
    DoAfterScroll();
  }
  return P >= 0;
}

// Reads fields of the found row without scrolling. One result field gives a plain value, several
// give a variant array indexed from 0, and no match gives Null.
Variant TqmtCustomMemTable::Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields) {
  CheckActive();
  int P = FindByValues(KeyFields, KeyValues, TLocateOptions{});
  if (P < 0) return Variant::Null();
  TqmtRow* R = FIndexes->Current()->Entry(P);
  TqmtRow* Save = OverrideRecord;
  // Field reads are directed to the found row instead of the active buffer, and the guard ends
  // this before the method returns.
  OverrideRecord = R;
  Variant Result;
  TScopeGuard restore([&] { OverrideRecord = Save; });
  // Calculated values in the stored row may be out of date, so they are computed in it before
  // being read.
  if (CalcFieldsSize() > 0) GetCalcFields(reinterpret_cast<char*>(R));
  std::vector<TField*> List;
  GetFieldList(List, ResultFields);
  if (List.size() == 1) {
    Result = List[0]->AsVariant();
  } else {
    Result = VarArrayCreate(0, int(List.size()) - 1, varVariant);
    for (std::size_t I = 0; I < List.size(); ++I) Result.PutElement(int(I), List[I]->AsVariant());
  }
  return Result;
}

// --- Filtering and master/detail -----------------------------------------------------------------------

bool TqmtCustomMemTable::MasterLinkActive() {
  // Without detail fields of its own, the link falls back on the fields of the current index, so
  // choosing row order can make it inactive.
  return FMasterLinkUsed && FMasterLink->DataSource() && !MasterFields().empty() &&
         (FDetailFieldList.Count() > 0 || FCurrentFields.Count() > 0);
}

void TqmtCustomMemTable::UpdateFilterNeed() {
  TqmtStoreLock L(FStore);
  // Deleted rows stay in the indexes until removed, so a single one is enough to require testing.
  // The flag is a cached answer: when none of these conditions holds, cursor moves skip the tests
  // entirely.
  FFilterNeed = FStore->DeletedCount() > 0 || (Filtered() && (FFilterExpr || OnFilterRecord())) ||
                (MasterLinkActive() && FMasterKey);
}

void TqmtCustomMemTable::CallFilterEvent(TDataSet* DataSet, bool& Accept) {
  if (OnFilterRecord()) OnFilterRecord()(DataSet, Accept);
}

// Tests run from cheap to costly: deletion, master key, then the event and the filter expression.
// Deleted rows stay hidden also in forced searches.
bool TqmtCustomMemTable::IsRecordVisible(TqmtRow* Record, bool Forced) {
  if (!Forced && !FFilterNeed) return true;
  if (Record->Status == qrsDeleted) return false;
  char* SaveFilter = FilterBuffer;
  TqmtRow* SaveOverride = OverrideRecord;
  // In dsFilter state field values are read from the row being tested. State, filter buffer and
  // override are put back by the guard, so a throwing handler does not leave the table in filter
  // state.
  TDataSetState SaveState = SetTempState(dsFilter);
  FilterBuffer = reinterpret_cast<char*>(Record);
  OverrideRecord = Record;
  bool Visible = true;
  TScopeGuard restoreState([&] {
    FilterBuffer = SaveFilter;
    OverrideRecord = SaveOverride;
    RestoreState(SaveState);
  });
  if (RecalcOnIndex && CalcFieldsSize() > 0) GetCalcFields(reinterpret_cast<char*>(Record));
  if (MasterLinkActive() && FMasterKey) {
    // Only as many fields are compared as the master list has. With two master fields and a
    // three-field index, the first two index fields must match the key.
    const TqmtFieldList& L = FDetailFieldList.Count() > 0 ? FDetailFieldList : FCurrentFields;
    Visible = CompareRecordFields(*FStore, L, FMasterFieldList.Count(), FMasterKey, Record, false, false, 0) == 0;
  }
  // Forced lets FindRecord use the filter while Filtered is off. The event may refuse the row
  // first, and the expression is evaluated only for rows it accepted.
  if (Visible && (Forced || Filtered())) {
    CallFilterEvent(this, Visible);
    if (Visible && FFilterExpr) Visible = FFilterExpr->Accepts(this);
  }
  return Visible;
}

void TqmtCustomMemTable::ParseFilter() {
  FFilterExpr.reset();
  String Text = Trim(Filter());
  // Parsing needs the open table's fields, so on a closed table the text just waits for
  // DoAfterOpen. A blank filter leaves no expression.
  if (Text.empty() || !Active()) return;
  TqmtFilterParseOptions O;
  O.CaseInsensitive = FilterOptions().Contains(foCaseInsensitive);
  O.NoPartialCompare = FilterOptions().Contains(foNoPartialCompare);
  FFilterExpr = std::make_unique<TqmtFilterExpression>(Text, O, this);
}

void TqmtCustomMemTable::SetFilterText(const String& Value) {
  if (Active()) CheckBrowseMode();
  FFilterText = Value;
  // The old expression goes at once, so a parse error in the new text does not leave the former
  // filter working under it.
  FFilterExpr.reset();
  if (!Active()) return;
  ParseFilter();
  UpdateFilterNeed();
  if (Filtered()) {
    ClearBuffers();
    First();
  }
}

void TqmtCustomMemTable::SetFiltered(bool Value) {
  if (Value == Filtered()) return;
  if (Active()) CheckBrowseMode();
  FFiltered = Value;
  if (!Active()) return;
  // The text may have been set without yielding an expression yet, so it is parsed before
  // UpdateFilterNeed looks for one.
  if (Value && !FFilterExpr && !Trim(Filter()).empty()) ParseFilter();
  UpdateFilterNeed();
  ClearBuffers();
  First();
}

void TqmtCustomMemTable::SetOnFilterRecord(TFilterRecordEvent Value) {
  FOnFilterRecord = Value;
  if (Active()) {
    UpdateFilterNeed();
    if (Filtered()) {
      ClearBuffers();
      First();
    }
  }
}

void TqmtCustomMemTable::SetMasterSource(TDataSource* Value) {
  // A loop of links would have each table synchronizing the next without end, so both a chain back
  // to this table and a direct link to itself are refused.
  if (Value && IsLinkedTo(Value)) DatabaseError("Selfreferencing master/detail relations not allowed.");
  if (Value && Value->DataSet() == this) DatabaseError("Selfreferencing master/detail relations not allowed.");
  FMasterLink->SetDataSource(Value);
}

void TqmtCustomMemTable::SetMasterFields(const String& Value) {
  FMasterLink->SetFieldNames(Value);
  // On a closed table or master the names are only kept; InternalOpen or SyncWithMaster parses
  // them later.
  if (Active() && MasterSource() && MasterSource()->DataSet() && MasterSource()->DataSet()->Active())
    ParseFieldList(MasterSource()->DataSet(), FMasterFieldList, Value);
}

void TqmtCustomMemTable::SetDetailFields(const String& Value) {
  FDetailFields = Value;
  if (Active()) ParseFieldList(this, FDetailFieldList, Value);
}

void TqmtCustomMemTable::MasterChanged(TObject*) { SyncWithMaster(); }

void TqmtCustomMemTable::MasterDisabled(TObject*) { DropMasterLink(); }

// Copies the master's current values into a key record that IsRecordVisible compares with each
// row, then moves to the first matching one. It runs again on each change of the master, reusing
// the same key record.
void TqmtCustomMemTable::SyncWithMaster() {
  if (!Active()) return;
  if (FMasterFieldList.Count() == 0 && MasterSource() && MasterSource()->DataSet() &&
      MasterSource()->DataSet()->Active() && !MasterFields().empty())
    ParseFieldList(MasterSource()->DataSet(), FMasterFieldList, MasterFields());
  const TqmtFieldList& Detail = FDetailFieldList.Count() > 0 ? FDetailFieldList : FCurrentFields;
  if (FMasterFieldList.Count() > 0 && Detail.Count() > 0) {
    if (!FMasterKey) FMasterKey = FStore->NewRecord();
    // Fields are paired by position and surplus ones on either side get no value in the key: three
    // master and two detail fields fill two.
    int N = std::min(FMasterFieldList.Count(), Detail.Count());
    for (int I = 0; I < N; ++I) SetFieldValue(FMasterKey, Detail[I].Field, FMasterFieldList[I].Field->AsVariant());
  }
  UpdateFilterNeed();
  CheckBrowseMode();
  First();
}

// Freeing the key lifts the restriction, so rows of all masters show again. The filter flag is
// recomputed before First, or the move would still test rows for a key that is gone.
void TqmtCustomMemTable::DropMasterLink() {
  if (FMasterKey) {
    FStore->FreeRecord(FMasterKey, true, false);
    FMasterKey = nullptr;
  }
  UpdateFilterNeed();
  if (Active()) First();
}
