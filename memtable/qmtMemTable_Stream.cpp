// This file implements the blob streams of the in-memory table, the save/load format framework,
// the persistent file, and the delta handler.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ApplicationException.h"
#include "Field.h"
#include "Filer.h"
#include "FileUtils.h"
#include "qmtMemTable.h"
#include "ScopeGuard.h"

// Moves data between an in-memory table and byte streams. A blob stream works on its own copy of a
// field value and gives it back to the record when destroyed. Saves and loads run through a format
// object in three phases: a begin step that locks the store and changes table settings, the
// transfer itself, and an end step that puts the settings back. The file, form and persistent-file
// routines wrap that path, and the delta handler walks the stored rows under the same lock to
// report changes.
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TqmtBlobStream)
VELBOR_IMPLEMENT_CLASS(TqmtCustomStreamFormat)
VELBOR_IMPLEMENT_CLASS(TqmtCustomDeltaHandler)

// --- Blob streams ----------------------------------------------------------------------------------------

TqmtBlobStream::TqmtBlobStream(TField* Field, TBlobStreamMode Mode)
    : FField(Field), FTable(static_cast<TqmtCustomMemTable*>(Field->DataSet())), FMode(Mode) {
  TqmtCommon* Store = FTable->Store();
  TqmtStoreLock L(Store);
  // While the table is loading, both checks are skipped, so a load can fill blobs of read-only
  // fields and of a table that is not in an edit state.
  if (Mode != bmRead && !FTable->FLoading) {
    if (Field->ReadOnly()) DatabaseErrorFmt(SQmtFieldReadOnly, {Field->DisplayName()});
    if (FTable->State() != dsEdit && FTable->State() != dsInsert) DatabaseError(SQmtNotEditing, FTable);
  }
  FRecord = FTable->CurrentRecord();
  // Without a current record the stream simply stays empty, and the destructor stores nothing
  // because it also tests FRecord.
  if (!FRecord) return;
  int No = Field->FieldNo();
  if (Mode == bmWrite) {
    // Write mode drops the old value at once. Since FModified is set as well, a stream closed
    // without a single write leaves the field null.
    Store->SetVarValue(FRecord, No, nullptr, 0);
    FModified = true;
    return;
  }
  const char* Data;
  std::uint32_t Len;
  if (!Store->GetVarValue(FRecord, No, Data, Len) || Len == 0) return;
  if (FTable->OnDecompressBlobStream) {
    // Decompressed beside the stream: filling it is no write of the caller's (a read stream
    // refuses those, and a read-write one would store the value again).
    TMemoryStream Packed, Plain;
    Packed.WriteBuffer(Data, Len);
    Packed.SetPosition(0);
    FTable->OnDecompressBlobStream(FTable, &Packed, &Plain);
    TMemoryStream::Write(Plain.Memory(), Plain.Size());
  } else {
    // The base Write is named explicitly because the override would throw for bmRead and mark a
    // bmReadWrite stream as modified.
    TMemoryStream::Write(Data, Len);
  }
  SetPosition(0);
}

// The value is stored once, here, rather than after every write: a picture is written in chunks,
// and storing the whole value at each made loading it quadratic. No caller can take an error from
// a destructor, so it goes to the application's handler, as the table's other such errors do.
TqmtBlobStream::~TqmtBlobStream() {
  if (FModified && FRecord) {
    try {
      StoreValue();
    } catch (...) {
      FTable->InternalHandleException();
    }
  }
  // Released here, where the room before the bytes is known (or left to the store that took it).
  Clear();
}

void TqmtBlobStream::StoreValue() {
  TqmtCommon* Store = FTable->Store();
  TqmtStoreLock L(Store);
  int No = FField->FieldNo();
  if (FTable->OnCompressBlobStream) {
    // The old value is cleared before the handler runs, so if the handler produces no bytes the
    // field stays null. The stream itself is the handler's input, which is why it is rewound
    // first.
    Store->SetVarValue(FRecord, No, nullptr, 0);
    TMemoryStream Packed;
    SetPosition(0);
    FTable->OnCompressBlobStream(FTable, this, &Packed);
    if (Packed.Size() > 0) Store->SetVarValue(FRecord, No, Packed.Memory(), std::uint32_t(Packed.Size()));
  } else if (Size() > 0) {
    // The block itself becomes the value: a picture is not copied once more. It is not trimmed
    // either (the growth below leaves it at most half as large again): with the C heap, trimming
    // made loading a 16 MB picture fifty times slower.
    Store->AdoptVarValue(FRecord, No, static_cast<char*>(Memory()) - TqmtCommon::VarValueHeader,
                         std::uint32_t(Size()));
    // From here the store owns the block. The flag makes Realloc skip the free when the
    // destructor's Clear drops the capacity to zero; without it the stored value would point to
    // released memory.
    FBlockStored = true;
  } else {
    Store->SetVarValue(FRecord, No, nullptr, 0);
  }
  // The flag is added to the column's existing flags, and this also happens when the value stored
  // is null.
  Store->SetFieldFlags(No, Store->FieldFlags(No) | qffChanged);
}

std::int64_t TqmtBlobStream::Write(const void* Buffer, std::int64_t Count) {
  if (FMode == bmRead) throw EStreamError("Le flux est en lecture seule"_a);
  FModified = true;
  return TMemoryStream::Write(Buffer, Count);
}

void TqmtBlobStream::SetSize(std::int64_t NewSize) {
  TMemoryStream::SetSize(NewSize);
  // Truncating or extending counts as a change even if Write is never called, so the new length
  // reaches the record. A read stream only resizes its own copy.
  if (FMode != bmRead) FModified = true;
}

// The block keeps room before the bytes for the length the store writes there, so that the store
// can take the block itself as the value. A picture arrives in chunks: growing the block by half
// again at least, rather than by what each chunk needs, keeps the copies its growth may cost in
// proportion to its size.
void* TqmtBlobStream::Realloc(std::int64_t& NewCapacity) {
  constexpr std::int64_t kMemoryDelta = 0x2000;
  // For example, with a capacity of 8192 a request for 8193 is raised to 12288, then rounded up to
  // the next multiple of 8192, giving 16384. Requests to shrink are not raised, only rounded.
  if (NewCapacity > Capacity()) NewCapacity = std::max(NewCapacity, Capacity() + Capacity() / 2);
  if (NewCapacity > 0) NewCapacity = (NewCapacity + (kMemoryDelta - 1)) & ~(kMemoryDelta - 1);
  if (NewCapacity == Capacity()) return Memory();
  // Memory() points just past the header room, while realloc and free need the address the heap
  // returned, so the header size is subtracted here and added back on return.
  char* block = Memory() ? static_cast<char*>(Memory()) - TqmtCommon::VarValueHeader : nullptr;
  if (NewCapacity == 0) {
    if (!FBlockStored) std::free(block);
    return nullptr;
  }
  // The header room comes on top of NewCapacity, so the capacity the stream sees counts value
  // bytes only.
  block = static_cast<char*>(std::realloc(block, std::size_t(NewCapacity + TqmtCommon::VarValueHeader)));
  if (!block) throw EStreamError("Mémoire insuffisante lors de l'extension du flux mémoire"_a);
  return block + TqmtCommon::VarValueHeader;
}

void TqmtCustomMemTable::InternalHandleException() { ApplicationHandleException(); }

TStream* TqmtCustomMemTable::CreateBlobStream(TField* Field, TBlobStreamMode Mode) {
  // The field number is tested first, so IsVarLength is asked only about numbers from 1 upwards.
  if (Field->FieldNo() < 1 || !FStore->IsVarLength(Field->FieldNo()) || !QmtIsBlobType(Field->DataType()))
    DatabaseErrorFmt("Le champ '%s' n'est pas un champ blob"_a, {Field->DisplayName()});
  // The caller owns the stream and must delete it: the destructor is what writes the changed value
  // to the record.
  return new TqmtBlobStream(Field, Mode);
}

// --- Formats ---------------------------------------------------------------------------------------------

void TqmtCustomStreamFormat::ChooseSaveFields(TDataSet* DataSet) {
  // The map has one entry per dataset field, holding the field's own index if it is saved and -1
  // if not. In the option fields bit 1 governs saving and bit 2 loading, so a value of 3 enables
  // both.
  SaveMap.assign(std::size_t(DataSet->FieldCount()), -1);
  for (int I = 0; I < DataSet->FieldCount(); ++I) {
    TField* F = DataSet->Fields()->Fields(I);
    bool Save;
    // The blob test comes before the kind tests, so BlobOption alone decides for a data blob,
    // whatever DataOption says. Calculated and lookup blobs are ruled out further down.
    if (QmtIsBlobType(F->DataType())) Save = BlobOption & 1;
    else if (F->FieldKind() == fkCalculated) Save = CalculatedOption & 1;
    else if (F->FieldKind() == fkLookup) Save = LookupOption & 1;
    else if (F->FieldKind() == fkData || F->FieldKind() == fkInternalCalc) Save = DataOption & 1;
    else Save = false;
    if (Save && QmtIsBlobType(F->DataType()) && F->FieldKind() != fkData && F->FieldKind() != fkInternalCalc) Save = false;
    if (Save && !F->Visible() && !(NonVisibleOption & 1)) Save = false;
    if (Save) SaveMap[std::size_t(I)] = I;
  }
}

void TqmtCustomStreamFormat::BeginSave(TqmtCustomMemTable* Table) {
  // The disabled controls and the store lock taken here are held until EndSave, so each BeginSave
  // needs exactly one EndSave.
  Table->DisableControls();
  Table->Store()->EnterLock();
  Table->ReportProgress(0, mtpcSave);
  // The two settings are remembered because the options may switch them off for the duration of
  // the save, widening the set of records written. UpdateFilterNeed has to run after each such
  // change, here and in EndSave.
  FSavedFiltered = Table->Filtered();
  FSavedMasterLinkUsed = Table->FMasterLinkUsed;
  if (FilteredOption & 1) Table->FFiltered = false;
  if (IgnoreMasterDetailOption & 1) Table->FMasterLinkUsed = false;
  if (OnCompress) {
    // With a compression handler the format writes to memory first, and EndSave passes the
    // complete result to the handler, which fills the outer stream.
    FTempStream = std::make_unique<TMemoryStream>();
    FWorkStream = FTempStream.get();
  } else {
    FWorkStream = FOuterStream;
  }
  // Appending keeps what the stream holds; writing at the position keeps what lies before it;
  // only a plain save starts the stream afresh.
  if (AppendOption & 1) {
    FWorkStream->Seek(0, soEnd);
  } else if (!(AppendOption & 2)) {
    FWorkStream->SetSize(0);
    FWorkStream->SetPosition(0);
  }
  ChooseSaveFields(Table);
  Table->UpdateFilterNeed();
}

void TqmtCustomStreamFormat::SaveTable(TqmtCustomMemTable* Table) {
  if (BeforeSave) BeforeSave(this);
  // Definitions go before records, the order in which LoadTable reads them back.
  WriteDefinitions(Table);
  WriteRecords(Table);
  if (AfterSave) AfterSave(this);
}

void TqmtCustomStreamFormat::EndSave(TqmtCustomMemTable* Table) {
  try {
    if (OnCompress && FTempStream) {
      FTempStream->SetPosition(0);
      OnCompress(Table, FTempStream.get(), FOuterStream);
    }
  } catch (...) {
    // A failing handler must not leave the table locked, unfiltered or with its controls disabled,
    // so everything BeginSave changed is undone before the error goes on. Progress 100 is reported
    // only on success.
    FTempStream.reset();
    Table->FMasterLinkUsed = FSavedMasterLinkUsed;
    Table->FFiltered = FSavedFiltered;
    Table->Store()->LeaveLock();
    Table->UpdateFilterNeed();
    Table->EnableControls();
    throw;
  }
  Table->FMasterLinkUsed = FSavedMasterLinkUsed;
  Table->FFiltered = FSavedFiltered;
  Table->ReportProgress(100, mtpcSave);
  Table->Store()->LeaveLock();
  Table->UpdateFilterNeed();
  Table->EnableControls();
  FTempStream.reset();
}

void TqmtCustomStreamFormat::ListSourceFields(TDataSet* DataSet, std::vector<String>& Names) {
  Names.clear();
  for (int I = 0; I < DataSet->FieldCount(); ++I) Names.push_back(DataSet->Fields()->Fields(I)->DisplayName());
}

void TqmtCustomStreamFormat::ChooseLoadFields(TqmtCustomMemTable* Table, bool ForLoad) {
  std::vector<String> Names;
  ListSourceFields(FLoadSource ? FLoadSource : Table, Names);
  // LoadMap is indexed by position in the source and holds the index of the receiving table field,
  // or -1 to ignore that source column. With {2, -1, 0} the first source column goes to field 2,
  // the second is skipped and the third goes to field 0.
  LoadMap.assign(Names.size(), -1);
  for (std::size_t I = 0; I < Names.size(); ++I) {
    int Index = -1;
    MatchLoadField(Table, Names[I], ForLoad, Index, int(I), int(Names.size()));
    if (Index < 0 || Index >= Table->FieldCount()) continue;
    TField* F = Table->Fields()->Fields(Index);
    bool Keep = true;
    // Unlike in ChooseSaveFields, the tests add up: a calculated blob needs bit 2 in both
    // CalculatedOption and BlobOption, and a hidden one in NonVisibleOption too. Aggregate fields
    // are never loaded.
    if (F->FieldKind() == fkCalculated && !(CalculatedOption & 2)) Keep = false;
    if (F->FieldKind() == fkLookup && !(LookupOption & 2)) Keep = false;
    if ((F->FieldKind() == fkData || F->FieldKind() == fkInternalCalc) && !(DataOption & 2)) Keep = false;
    if (F->FieldKind() == fkAggregate) Keep = false;
    if (QmtIsBlobType(F->DataType()) && !(BlobOption & 2)) Keep = false;
    if (!F->Visible() && !(NonVisibleOption & 2)) Keep = false;
    if (Keep) LoadMap[I] = Index;
  }
}

void TqmtCustomStreamFormat::BeginLoad(TqmtCustomMemTable* Table) {
  Table->DisableControls();
  Table->Store()->EnterLock();
  // These settings are saved before being switched off, and EndLoad restores them. Indexes stay
  // disabled during the load and are rebuilt once at the end.
  FSavedPersistent = Table->Persistent;
  FSavedEnableIndexes = Table->EnableIndexes;
  Table->Persistent = false;
  Table->EnableIndexes = false;
  Table->FLoading = true;
  Table->FNoAutoInc = true;
  FKeptBookmark.clear();
  // The bookmark has to be taken before any record is read in; EndLoad checks that it is still
  // valid before going back to it.
  if (Table->Active() && !Table->IsEmpty() && Table->AutoReposition) FKeptBookmark = Table->GetBookmark();
  Table->ReportProgress(0, mtpcLoad);
  if (OnDecompress) {
    FTempStream = std::make_unique<TMemoryStream>();
    if (FromStartOption & 1) FOuterStream->SetPosition(0);
    OnDecompress(Table, FOuterStream, FTempStream.get());
    FTempStream->SetPosition(0);
    FWorkStream = FTempStream.get();
  } else {
    FWorkStream = FOuterStream;
    if (FromStartOption & 1) FWorkStream->SetPosition(0);
  }
  ChooseLoadFields(Table, false);
}

void TqmtCustomStreamFormat::LoadTable(TqmtCustomMemTable* Table) {
  if (BeforeLoad) BeforeLoad(this);
  ReadDefinitions(Table);
  // The map built in BeginLoad is made again because ReadDefinitions has run since then and the
  // field list may differ.
  ChooseLoadFields(Table, true);
  bool Any = false;
  for (int I : LoadMap) Any = Any || I >= 0;
  // If no source column has a target, the load stops here, before any record is read.
  if (!Any) throw EMemTableError("Couldnt determine field count for load.");
  ReadRecords(Table);
  if (AfterLoad) AfterLoad(this);
}

void TqmtCustomStreamFormat::EndLoad(TqmtCustomMemTable* Table) {
  // EnableIndexes must have its old value back before RebuildAttachedIndexes runs below.
  Table->Persistent = FSavedPersistent;
  Table->EnableIndexes = FSavedEnableIndexes;
  Table->FLoading = false;
  Table->FNoAutoInc = false;
  Table->Store()->LeaveLock();
  FTempStream.reset();
  if (Table->Active()) {
    Table->RebuildAttachedIndexes();
    Table->ClearBuffers();
    if (!FKeptBookmark.empty() && Table->BookmarkValid(FKeptBookmark)) Table->GotoBookmark(FKeptBookmark);
    else Table->First();
  }
  FKeptBookmark.clear();
  Table->EnableControls();
  Table->ReportProgress(100, mtpcLoad);
}

void TqmtCustomMemTable::SaveThroughFormat(TStream* Stream, TqmtCustomStreamFormat* Format) {
  if (!Format) throw EMemTableError("No format specified.");
  Format->FOuterStream = Stream;
  Format->FWorkStream = nullptr;
  Format->BeginSave(this);
  try {
    Format->SaveTable(this);
  } catch (...) {
    // A standard exception from the clean-up is swallowed so that the rethrow below passes on the
    // error that stopped the save.
    try {
      Format->EndSave(this);
    } catch (const std::exception&) {
    }
    Format->FOuterStream = Format->FWorkStream = nullptr;
    throw;
  }
  Format->EndSave(this);
  Format->FOuterStream = Format->FWorkStream = nullptr;
}

void TqmtCustomMemTable::LoadThroughFormat(TStream* Stream, TqmtCustomStreamFormat* Format) {
  if (!Format) throw EMemTableError("No format specified.");
  Format->FOuterStream = Stream;
  Format->BeginLoad(this);
  // EndLoad runs whether LoadTable returns or throws, so the lock and the loading flags do not
  // outlive the call.
  TScopeGuard restore([&] {
    Format->EndLoad(this);
    Format->FOuterStream = Format->FWorkStream = nullptr;
  });
  Format->LoadTable(this);
}

void TqmtCustomMemTable::SaveToStream(TStream* Stream, TqmtCustomStreamFormat* Format) {
  CheckActive();
  if (OnSave) OnSave(this, mtstStream, Stream);
  SaveThroughFormat(Stream, Format);
}

void TqmtCustomMemTable::LoadFromStream(TStream* Stream, TqmtCustomStreamFormat* Format) {
  // There is no CheckActive here, unlike in SaveToStream: a closed table is accepted, and
  // BeginLoad and EndLoad test Active() before using bookmarks or indexes.
  if (OnLoad) OnLoad(this, mtstStream, Stream);
  LoadThroughFormat(Stream, Format);
}

void TqmtCustomMemTable::SaveToFile(const String& FileName, TqmtCustomStreamFormat* Format) {
  CheckActive();
  if (!Format) throw EMemTableError("No format specified.");
  // Appending needs the existing content, so it writes straight into the file. If the file does
  // not exist yet, the save takes the route below.
  if ((Format->AppendOption & 1) && OsPort::FileExists(FileName)) {
    TFileStream File(FileName, fmOpenReadWrite | fmShareDenyWrite);
    File.Seek(0, soEnd);
    if (OnSave) OnSave(this, mtstFile, &File);
    SaveThroughFormat(&File, Format);
    return;
  }
  // A new content is written beside the file and takes its place only once complete, so that a
  // failed save leaves the previous file whole.
  String Temp = ChangeFileExt(FileName, ".$$$");
  try {
    {
      // The inner block closes the file before it is renamed. For "stock.dat" the temporary file
      // is "stock.$$$".
      TFileStream File(Temp, fmCreate);
      if (OnSave) OnSave(this, mtstFile, &File);
      SaveThroughFormat(&File, Format);
    }
    if (!OsPort::RenameFile(Temp, FileName, true))
      throw EWriteError("Impossible d'écrire le fichier "_a + FileName + " : " + OsPort::LastErrorMessage());
  } catch (...) {
    OsPort::DeleteFile(Temp);
    throw;
  }
}

void TqmtCustomMemTable::LoadFromFile(const String& FileName, TqmtCustomStreamFormat* Format) {
  TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  if (OnLoad) OnLoad(this, mtstFile, &File);
  LoadThroughFormat(&File, Format);
}

void TqmtCustomMemTable::SavePersistentFile() {
  if (!Active() || FPersistentSaved || ComponentState().Contains(csDesigning) || PersistentFile.empty() ||
      !FPersistentFormat)
    return;
  String Temp = ChangeFileExt(PersistentFile, ".$$$");
  {
    TFileStream File(Temp, fmCreate);
    SaveThroughFormat(&File, FPersistentFormat);
  }
  // The new content is already complete in the temporary file at this point, so a save that fails
  // while writing touches neither the current file nor the earlier backup.
  if (PersistentBackup) {
    String Backup = ChangeFileExt(PersistentFile, PersistentBackupExt);
    OsPort::DeleteFile(Backup);
    if (OsPort::FileExists(PersistentFile)) OsPort::RenameFile(PersistentFile, Backup, true);
  }
  // Replacing in one step: the file is never missing, even if the rename is interrupted.
  if (!OsPort::RenameFile(Temp, PersistentFile, true))
    throw EWriteError("Impossible d'écrire le fichier "_a + PersistentFile + " : " + OsPort::LastErrorMessage());
  // Set only after the rename succeeds, so a failed save can be tried again; later calls return
  // early while the flag stays set.
  FPersistentSaved = true;
}

// --- Delta handler ---------------------------------------------------------------------------------------

void TqmtCustomMemTable::SetDeltaHandler(TqmtCustomDeltaHandler* Value) {
  if (Value == FDeltaHandler) return;
  if (FDeltaHandler) {
    // The link is held on both sides, and a handler serves one table at a time, so the old
    // handler's pointer is cleared along with the table's.
    FDeltaHandler->FTable = nullptr;
    FDeltaHandler->RemoveFreeNotification(this);
  }
  FDeltaHandler = Value;
  if (Value) {
    // Detaching from the other table clears Value->FTable, so this must come before the assignment
    // below.
    if (Value->FTable && Value->FTable != this) Value->FTable->SetDeltaHandler(nullptr);
    Value->FTable = this;
    Value->FreeNotification(this);
  }
}

TqmtCustomDeltaHandler::~TqmtCustomDeltaHandler() {
  // Going through the setter makes the table drop its pointer to the handler as well.
  if (FTable) FTable->SetDeltaHandler(nullptr);
}

void TqmtCustomDeltaHandler::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FTable) FTable = nullptr;
}

void TqmtCustomDeltaHandler::WalkChanges() {
  if (!FTable) throw EMemTableError("Delta handler is not assigned to any memorytables.");
  // The table is kept in a local so that the guard can still unlock and restore it if a callback
  // clears FTable during the walk.
  TqmtCustomMemTable* T = FTable;
  bool SaveRefresh = T->AttachedAutoRefresh;
  T->AttachedAutoRefresh = false;
  TqmtCommon* Store = T->Store();
  Store->EnterLock();
  TScopeGuard restore([&] {
    FRecord = FFirst = nullptr;
    Store->LeaveLock();
    T->AttachedAutoRefresh = SaveRefresh;
  });
  for (int I = 0; I < Store->RecordCount(); ++I) {
    const TqmtRow* R = Store->Slot(I);
    if (!R) continue;
    const TqmtRow* First = TqmtCommon::FirstVersion(R);
    int State;
    // The state compares the newest version with the first one. A row inserted and then edited
    // counts as inserted (2), one inserted and then deleted as unchanged (0), and one that existed
    // before and was deleted as deleted (3).
    if (R->Status == qrsDeleted) State = First->Status == qrsInserted ? 0 : 3;
    else State = First->Status == qrsInserted ? 2 : R->Status;
    FRecord = R;
    FFirst = First;
    bool Retry;
    do {
      // Retry is reset before each call, so a handler must set it again each time it wants the
      // same record once more.
      Retry = false;
      switch (State) {
        case 1: HandleModified(Retry, State); break;
        case 2: HandleInserted(Retry, State); break;
        case 3: HandleDeleted(Retry, State); break;
        default: HandleUnchanged(Retry, State); break;
      }
    } while (Retry);
  }
}

// --- Form data -------------------------------------------------------------------------------------------

void TqmtCustomMemTable::DefineProperties(TFiler* Filer) {
  TDataSet::DefineProperties(Filer);
  // The property is written only if storing is enabled, the table is open and a form format is
  // set; SaveThroughFormat would throw without a format.
  Filer->DefineBinaryProperty("Data", TStreamProc(this, &TqmtCustomMemTable::ReadDataProperty),
                              TStreamProc(this, &TqmtCustomMemTable::WriteDataProperty),
                              StoreDataOnForm && Active() && FFormFormat);
}

void TqmtCustomMemTable::ReadDataProperty(TStream* Stream) {
  // The bytes are only kept in FFormData here; no record is loaded at this point.
  FFormData = std::make_unique<TMemoryStream>();
  FFormData->LoadFromStream(Stream);
}

void TqmtCustomMemTable::WriteDataProperty(TStream* Stream) {
  if (Active()) SaveThroughFormat(Stream, FFormFormat);
}
