// This file implements the record store of the in-memory table (TqmtCommon), its records and
// their value buffers, the field list, and record versions and transactions.
#include "qmtMemTable_Store.h"

#include <atomic>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Field.h"
#include "Format.h"
#include "StrUtils.h"

// Keeps the records of an in-memory table in numbered slots and works out where each column lies
// inside a record. ComputeRecordLayout has to run before records are made, because copying,
// reading and freeing them all rely on its offsets and flags. A record is one allocation, with
// long values in separate malloc buffers; an edit buffer holds just the values written to it and
// reads the others from the store record in its slot. MoveInto hands those written values to the
// store record. KeepVersion chains older copies behind a store record, and CommitVersions or
// RollbackVersions then trims or unwinds that chain for the current transaction level.
VELBOR_IMPLEMENT_CLASS(TqmtFieldList)
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TqmtCommon)

// --- Field types -----------------------------------------------------------------------------------

bool QmtIsBlobType(TFieldType Type) {
  // ComputeRecordLayout puts these types in value buffers whatever the performance mode, and does
  // not offer them to SetupField.
  switch (Type) {
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary: case ftOraBlob: case ftOraClob:
      return true;
    default:
      return false;
  }
}

bool QmtIsSupportedType(TFieldType Type) {
  // Types not listed are accepted. One that QmtValueSize does not know either, and that is no
  // blob, would get a null-flag byte and no room for a value.
  switch (Type) {
    case ftUnknown: case ftCursor: case ftReference: case ftDataSet: case ftVariant: case ftInterface:
    case ftIDispatch:
      return false;
    default:
      return true;
  }
}

// Sizes follow the native forms of the dataset model (DBConsts.h): dates, times, time stamps and
// BCD values are doubles there.
int QmtValueSize(TFieldType Type, int Size) {
  switch (Type) {
    case ftString: case ftFixedChar: return Size + 1;
    case ftSmallint: case ftWord: case ftBoolean: return 2;
    case ftInteger: case ftAutoInc: return 4;
    case ftFloat: case ftCurrency: case ftDateTime: case ftLargeint: case ftDate: case ftTime:
    case ftBCD: case ftFMTBcd: case ftTimeStamp:
      return 8;
    case ftBytes: return Size;
    case ftVarBytes: return Size + 2;
    // Two bytes per character plus four: a Size of 10 takes 24 bytes.
    case ftWideString: return Size * 2 + 4;
    case ftGuid: return 39;
    default: return 0;
  }
}

String QmtTypeOrdinal(TFieldType Type) { return IntToStr(int(Type)); }

namespace {

// Can a column of this type live in a value buffer of its own?
bool MayBeVarLength(TFieldType Type) {
  // Blob types are absent because the layout tests for them separately, without the size and
  // performance conditions that apply here.
  return Type == ftString || Type == ftBytes || Type == ftVarBytes || Type == ftFixedChar ||
         Type == ftWideString;
}

// A variable-length slot: one null-flag byte, then a pointer to the value buffer (u32 length,
// bytes). Slots are not aligned, so the pointer is moved with memcpy.
char* SlotBuffer(const char* Slot) {
  char* P;
  std::memcpy(&P, Slot + 1, sizeof P);
  return P;
}
void SetSlotBuffer(char* Slot, char* P) { std::memcpy(Slot + 1, &P, sizeof P); }
// 9 bytes with 8-byte pointers, which is why the pointer in a slot is usually unaligned.
constexpr int VarSlotSize = 1 + int(sizeof(char*));

// A Length of 0 still yields a 4-byte buffer, so an empty value has a non-null pointer and stays
// distinct from null. Buffers must come from malloc, since they are released with free, as are the
// blocks taken over by AdoptVarValue.
char* NewValueBuffer(const void* Data, std::uint32_t Length) {
  char* P = static_cast<char*>(std::malloc(sizeof(std::uint32_t) + Length));
  if (!P) throw std::bad_alloc();
  std::memcpy(P, &Length, sizeof Length);
  if (Length) std::memcpy(P + sizeof Length, Data, Length);
  return P;
}
std::uint32_t BufferLength(const char* P) {
  std::uint32_t L;
  std::memcpy(&L, P, sizeof L);
  return L;
}

// Data ids are drawn from one sequence for the whole process, so that no two stores, and no two
// generations of one store, share an id: a bookmark can never match the wrong store.
std::atomic<std::uint32_t> NextDataId{0x51A7};

}  // namespace

// --- Field list --------------------------------------------------------------------------------------

int TqmtFieldList::Add(const Entry& E) {
  if (Count() >= QMT_MAX_FIELDS) throw EMemTableError("Too many fields in a field list.");
  FEntries.push_back(E);
  return Count() - 1;
}

// Offset keeps its default of -1, as the list has no store layout to look it up in.
int TqmtFieldList::Add(TField* Field, std::uint8_t Options) {
  Entry E;
  E.Field = Field;
  E.FieldNo = Field->FieldNo();
  E.DataType = Field->DataType();
  E.Size = Field->Size();
  E.Options = Options;
  return Add(E);
}

// Compares field objects, not field numbers, and answers the first match or -1.
int TqmtFieldList::IndexOf(const TField* Field) const {
  for (int I = 0; I < Count(); ++I)
    if (FEntries[std::size_t(I)].Field == Field) return I;
  return -1;
}

// Options are only added: a bit already set in Dest stays set, and entries beyond the shorter list
// are left alone.
void TqmtFieldList::MergeOptionsInto(TqmtFieldList& Dest) const {
  int N = std::min(Count(), Dest.Count());
  for (int I = 0; I < N; ++I) Dest[I].Options |= FEntries[std::size_t(I)].Options;
}

// --- Store -------------------------------------------------------------------------------------------

TqmtCommon::TqmtCommon(TqmtCustomMemTable* AOwner) : FOwner(AOwner) {
  std::memset(FOffsets, 0, sizeof FOffsets);
  std::memset(FFieldFlags, 0, sizeof FFieldFlags);
  std::memset(FSizes, 0, sizeof FSizes);
  for (auto& T : FTypes) T = ftUnknown;
  DrawDataId();
  // The owner takes entry 0, which matches the initial FAttachMaxCount of 1.
  FAttached.assign(1, AOwner);
}

TqmtCommon::~TqmtCommon() {
  // Stored records carry qrfStored, so FreeRecord also follows and frees their older versions.
  for (TqmtRow* R : FSlots)
    if (R) FreeRecord(R, true, true);
}

void TqmtCommon::DrawDataId() { FDataId = NextDataId.fetch_add(1); }

// Lays out the data area as fixed values, calculated area, padding, bookmark entries, then
// variable-length slots. Example in mtpfBalanced with ftInteger, ftString of 10, ftMemo, CalcSize
// 5, one attach entry of 12 bytes and 8-byte pointers: the integer is at 0, the string at 5, the
// calculated area at 17. That ends at 22, so bookmarks start at 24, the memo slot at 36, and the
// data area is 45 bytes. Records made under an earlier layout would be misread afterwards.
void TqmtCommon::ComputeRecordLayout(const std::vector<TqmtColumnDef>& Columns, int CalcSize,
                                     const TSetupFieldProc& SetupField) {
  if (Columns.empty()) throw EMemTableError("There must be at least one field");
  // The per-field tables hold QMT_MAX_FIELDS entries; refuse more before touching them.
  if (int(Columns.size()) > QMT_MAX_FIELDS)
    throw EMemTableError(Format("Too many fielddefs (%d): an in-memory table holds at most %d fields.",
                                {int(Columns.size()), QMT_MAX_FIELDS}));
  // The attach count is read here only, so a later change to it takes effect with the next layout.
  FBookmarkAreaSize = FAttachMaxCount * int(sizeof(TqmtBookmarkEntry));
  int Fixed = 0;
  FFieldCount = int(Columns.size());
  for (int I = 0; I < FFieldCount; ++I) {
    const TqmtColumnDef& C = Columns[std::size_t(I)];
    int No = I + 1;
    if (!QmtIsSupportedType(C.DataType))
      throw EMemTableError("Fielddef " + C.Name + " (" + C.Name + ")" +
                           Format(" Datatype %d not supported.", {int(C.DataType)}));
    FTypes[No] = C.DataType;
    FSizes[No] = C.Size;
    std::uint8_t Flags = 0;
    // A string of 13 gets its own buffer unless the mode is mtpfFast, where it takes 15 bytes in
    // place: 13, a terminator and the null flag. A string of 12 stays in place in every mode.
    if (QmtIsBlobType(C.DataType) || (MayBeVarLength(C.DataType) && C.Size > 12 && FPerformance != mtpfFast))
      Flags |= qffVarLength;
    // The callback may clear qffVarLength, which is why the flag is tested again below: the column
    // then gets a place in the fixed area.
    if ((Flags & qffVarLength) && !QmtIsBlobType(C.DataType) && SetupField) SetupField(I, Flags);
    FFieldFlags[No] = Flags;
    if (Flags & qffVarLength) {
      // Placeholder until the second pass, since the slots start only after the fixed, calculated
      // and bookmark areas, whose sizes are not known yet.
      FOffsets[No] = -1;
    } else {
      FOffsets[No] = Fixed;
      // The extra byte is the null flag, which comes before the value at the column's offset.
      Fixed += QmtValueSize(C.DataType, C.Size) + 1;
    }
  }
  FCalcStart = Fixed;
  FCalcSize = CalcSize;
  // The bookmark entries are read in place: keep them aligned (the data area itself is).
  FBookmarkStart = (FCalcStart + FCalcSize + 7) & ~7;
  FVarStart = FBookmarkStart + FBookmarkAreaSize;
  int Var = FVarStart;
  FVarCount = 0;
  for (int No = 1; No <= FFieldCount; ++No) {
    if (!(FFieldFlags[No] & qffVarLength)) continue;
    // Set after SetupField has run, so in mtpfSmall the flag applies to every variable-length
    // column, blobs included, whatever the callback chose.
    if (FPerformance == mtpfSmall) FFieldFlags[No] |= qffCompressed;
    FOffsets[No] = Var;
    Var += VarSlotSize;
    ++FVarCount;
  }
  FVarAreaSize = FVarCount * VarSlotSize;
  // Everything before the slots, calculated values and bookmark entries included; CopyRecord
  // copies this range as one block.
  FFixedPartSize = FVarStart;
  FDataSize = FFixedPartSize + FVarAreaSize;
  FRecordAllocSize = FDataSize + int(sizeof(TqmtRow));
  FDataModified = false;
  ClearChangedFlags();
}

void TqmtCommon::ClearChangedFlags() {
  for (int No = 1; No <= FFieldCount; ++No) FFieldFlags[No] &= std::uint8_t(~qffChanged);
}

// The zeroed memory matters: each null flag reads as null and each slot pointer is null, so the
// record can be filled or freed at once. Before a layout exists, only the header is allocated.
TqmtRow* TqmtCommon::NewRecord() const {
  void* P = std::calloc(1, std::size_t(FRecordAllocSize > 0 ? FRecordAllocSize : int(sizeof(TqmtRow))));
  if (!P) throw std::bad_alloc();
  TqmtRow* R = static_cast<TqmtRow*>(P);
  R->Values = reinterpret_cast<char*>(R + 1);
  R->Position = -1;
  R->SlotId = -1;
  R->UniqueId = -1;
  R->TxLevel = -1;
  return R;
}

// Leaves Flags and the slot pointers of Dest alone. Copying a pointer would give one value buffer
// two owners and free it twice. A slot that is flagged non-null but has no pointer makes
// GetVarValue look in the store record.
void TqmtCommon::CopyRecord(const TqmtRow* Source, TqmtRow* Dest) const {
  Dest->Position = Source->Position;
  Dest->SlotId = Source->SlotId;
  Dest->UniqueId = Source->UniqueId;
  Dest->Status = Source->Status;
  Dest->PriorVersion = Source->PriorVersion;
  Dest->TxLevel = Source->TxLevel;
  Dest->UserTag = Source->UserTag;
  std::memcpy(Dest->Values, Source->Values, std::size_t(FFixedPartSize));
  for (int No = 1; No <= FFieldCount; ++No)
    if (FFieldFlags[No] & qffVarLength) Dest->Values[FOffsets[No]] = Source->Values[FOffsets[No]];
}

// Without buffers, the copy shares long values with the store record through its slot and unique
// id. With buffers, it stands alone and stays readable after the store record changes.
TqmtRow* TqmtCommon::DuplicateRecord(const TqmtRow* Source, bool WithBuffers) const {
  TqmtRow* R = NewRecord();
  CopyRecord(Source, R);
  R->Flags = Source->Flags;
  if (WithBuffers) {
    for (int No = 1; No <= FFieldCount; ++No) {
      if (!(FFieldFlags[No] & qffVarLength)) continue;
      const char* Data;
      std::uint32_t Len;
      try {
        if (GetVarValue(Source, No, Data, Len)) SetVarValue(R, No, Data, Len);
      } catch (...) {
        // Versions are excluded because the PriorVersion copied from Source still belongs to
        // Source.
        FreeRecord(R, true, false);
        throw;
      }
    }
  }
  return R;
}

// Each slot of Buffer is in one of three states. With its own buffer, the value was written and
// ownership moves to the store record. With no buffer and a null flag, the value was set to null
// and the stored one is freed. With no buffer but a non-null flag, the value was never touched and
// the stored one stays. Buffer must carry the slot and unique id of StoreRecord, as CopyRecord
// copies both over.
void TqmtCommon::MoveInto(TqmtRow* Buffer, TqmtRow* StoreRecord) const {
  for (int No = 1; No <= FFieldCount; ++No) {
    if (!(FFieldFlags[No] & qffVarLength)) continue;
    char* From = Buffer->Values + FOffsets[No];
    char* To = StoreRecord->Values + FOffsets[No];
    char* Own = SlotBuffer(From);
    if (Own) {
      std::free(SlotBuffer(To));
      SetSlotBuffer(To, Own);
      // The null flag of Buffer stays set, so from now on it reads the moved value through the
      // store record.
      SetSlotBuffer(From, nullptr);
    } else if (*From == 0) {
      std::free(SlotBuffer(To));
      SetSlotBuffer(To, nullptr);
      *To = 0;
    }
  }
  // Saved because CopyRecord overwrites PriorVersion along with the rest of the header.
  TqmtRow* Prior = StoreRecord->PriorVersion;
  CopyRecord(Buffer, StoreRecord);
  // The buffer carries the chain it saw when it was fetched; the store's own chain is the truth.
  StoreRecord->PriorVersion = Prior;
}

// Slots without their own buffer keep their flag, as they may still refer to a stored value.
void TqmtCommon::ReleaseBuffers(TqmtRow* Record) const {
  for (int No = 1; No <= FFieldCount; ++No) {
    if (!(FFieldFlags[No] & qffVarLength)) continue;
    char* S = Record->Values + FOffsets[No];
    if (char* P = SlotBuffer(S)) {
      std::free(P);
      SetSlotBuffer(S, nullptr);
      *S = 0;
    }
  }
}

void TqmtCommon::FreeRecord(TqmtRow* Record, bool WithBuffers, bool WithVersions) const {
  while (Record) {
    // Edit buffers hold a copied PriorVersion they do not own, so the chain is followed only from
    // records marked qrfStored. It is read before the record is freed.
    TqmtRow* Prior = (WithVersions && (Record->Flags & qrfStored)) ? Record->PriorVersion : nullptr;
    if (WithBuffers) ReleaseBuffers(Record);
    std::free(Record);
    Record = Prior;
  }
}

char* TqmtCommon::FieldAddress(const TqmtRow* Record, int FieldNo, int CalcOffset) const {
  if (!Record || !Record->Values) return nullptr;
  if (FieldNo < 1) return Record->Values + FCalcStart + CalcOffset;
  return Record->Values + FOffsets[FieldNo];
}

// AttachIndex must lie below the attach count the layout was computed with, or the entry overlaps
// the variable-length slots.
TqmtBookmarkEntry* TqmtCommon::BookmarkEntry(const TqmtRow* Record, int AttachIndex) const {
  return reinterpret_cast<TqmtBookmarkEntry*>(Record->Values + FBookmarkStart +
                                              AttachIndex * int(sizeof(TqmtBookmarkEntry)));
}

bool TqmtCommon::OwnsVarBuffer(const TqmtRow* Record, int FieldNo) const {
  return SlotBuffer(Record->Values + FOffsets[FieldNo]) != nullptr;
}

// Data points into the value buffer itself and is valid only until that buffer is replaced or
// freed. FieldNo must name a variable-length column.
bool TqmtCommon::GetVarValue(const TqmtRow* Record, int FieldNo, const char*& Data, std::uint32_t& Length) const {
  const char* S = Record->Values + FOffsets[FieldNo];
  // The null flag is tested first: a null value needs no store record, so it can be read even when
  // the record is gone.
  if (*S == 0) return false;
  const char* P = SlotBuffer(S);
  if (!P) {
    // A buffer that never wrote this field shares the stored value, but only while its slot
    // still holds the very record it was read from.
    const TqmtRow* Stored = Slot(Record->SlotId);
    if (!Stored || Stored->UniqueId != Record->UniqueId || Stored == Record) throw EMemTableInvalidRecord("Invalid record ");
    S = Stored->Values + FOffsets[FieldNo];
    if (*S == 0) return false;
    P = SlotBuffer(S);
    if (!P) throw EMemTableInvalidRecord("Invalid record ");
  }
  Length = BufferLength(P);
  Data = P + sizeof(std::uint32_t);
  return true;
}

bool TqmtCommon::ReadVarValue(const TqmtRow* Record, int FieldNo, String& Bytes) const {
  const char* Data;
  std::uint32_t Len;
  if (!GetVarValue(Record, FieldNo, Data, Len)) return false;
  // A copy is taken, so decompression does not alter the stored bytes. Without Hooks, a compressed
  // value comes back as it is stored.
  Bytes.assign(Data, Len);
  if ((FFieldFlags[FieldNo] & qffCompressed) && Hooks) Hooks->DecompressValue(FieldNo, Bytes);
  return true;
}

void TqmtCommon::SetVarValue(TqmtRow* Record, int FieldNo, const void* Data, std::uint32_t Length) const {
  char* S = Record->Values + FOffsets[FieldNo];
  // Allocated before the old buffer is freed, so Data may point into the old value, and a failed
  // allocation leaves the field unchanged. Non-null Data with Length 0 stores an empty value, not
  // null.
  char* New = Data ? NewValueBuffer(Data, Length) : nullptr;
  std::free(SlotBuffer(S));
  SetSlotBuffer(S, New);
  *S = New ? 2 : 0;
}

void TqmtCommon::AdoptVarValue(TqmtRow* Record, int FieldNo, char* Block, std::uint32_t Length) const {
  // Overwrites the first 4 bytes of Block, so the value itself must start after them.
  std::memcpy(Block, &Length, sizeof Length);
  char* S = Record->Values + FOffsets[FieldNo];
  std::free(SlotBuffer(S));
  SetSlotBuffer(S, Block);
  *S = 2;
}

// Sets the slot, unique id and stored flag, and with versioning on the status too. TxLevel stays
// as the caller set it, and RollbackVersions goes by it to find insertions to undo.
void TqmtCommon::AddRecord(TqmtRow* Record) {
  TqmtStoreLock L(this);
  // Checked first: a refused record must not be left in a slot.
  if (FUniqueIdCounter > 2147483599)
    throw EMemTableFatalError("Bookmark counter is out of range. Please close and reopen table.");
  if (!FFreeSlots.empty()) {
    // With slots 0 to 2 in use, removing the record in slot 1 and adding another puts the new one
    // in slot 1, not 3.
    Record->SlotId = FFreeSlots.back();
    FFreeSlots.pop_back();
    FSlots[std::size_t(Record->SlotId)] = Record;
  } else {
    Record->SlotId = FSlotCounter++;
    FSlots.push_back(Record);
  }
  // Slots are reused, so this number is what tells the record from an earlier one in the same
  // slot.
  Record->UniqueId = FUniqueIdCounter++;
  Record->Flags |= qrfStored;
  if (FEnableVersioning) Record->Status = qrsInserted;
}

void TqmtCommon::RemoveRecord(TqmtRow* Record) {
  TqmtStoreLock L(this);
  int Id = Record->SlotId;
  // Does nothing unless the slot still holds this very record. Otherwise a second removal would
  // put the slot on the free list twice, and two records could later be given the same slot.
  if (Id < 0 || Id >= int(FSlots.size()) || FSlots[std::size_t(Id)] != Record) return;
  FSlots[std::size_t(Id)] = nullptr;
  FFreeSlots.push_back(Id);
}

void TqmtCommon::RemoveAndFree(TqmtRow* Record) {
  RemoveRecord(Record);
  FreeRecord(Record, true, true);
}

// The layout, settings and transaction level are kept.
void TqmtCommon::Empty() {
  TqmtStoreLock L(this);
  for (TqmtRow* R : FSlots)
    if (R) FreeRecord(R, true, true);
  FSlots.clear();
  FFreeSlots.clear();
  FSlotCounter = 0;
  FUniqueIdCounter = 0;
  FDeletedCount = 0;
  // Slot and unique ids start again from 0, so old bookmarks could match new records by number;
  // the new data id makes ResolveBookmark refuse them.
  DrawDataId();
}

TqmtRow* TqmtCommon::ResolveBookmark(const TqmtBookmark& B) const {
  if (B.DataId != FDataId) return nullptr;
  TqmtRow* R = Slot(B.SlotId);
  // A bookmark for slot 1 and unique id 7 gives null once slot 1 has been refilled by a record
  // with unique id 12.
  if (!R || R->UniqueId != B.UniqueId) return nullptr;
  return R;
}

// Each slot taken from or returned to the free list must be cleared or filled along with it, and
// each record must know its own slot, or this answers false.
bool TqmtCommon::CheckSlots() const {
  if (int(FSlots.size()) != FSlotCounter) return false;
  std::size_t Free = 0;
  for (std::size_t I = 0; I < FSlots.size(); ++I) {
    if (!FSlots[I]) {
      ++Free;
      continue;
    }
    if (FSlots[I]->SlotId != int(I)) return false;
  }
  return Free == FFreeSlots.size();
}

// --- Versions ----------------------------------------------------------------------------------------

void TqmtCommon::KeepVersion(TqmtRow* StoreRecord, bool ForDelete) {
  if (!FEnableVersioning) return;
  // When values go from A to B to C, this mode keeps only A, while mtvmAllSinceCheckPoint keeps B
  // and then A. A deletion always keeps a copy, even if one exists.
  if (!ForDelete && FVersioningMode == mtvm1SinceCheckPoint && StoreRecord->PriorVersion) return;
  // The copy needs buffers of its own, since the store record's are about to be replaced. It is
  // linked in last, so a failed allocation leaves the chain as it was.
  TqmtRow* Copy = DuplicateRecord(StoreRecord, true);
  // Without this mark, FreeRecord would stop at the copy and leak the versions behind it.
  Copy->Flags |= qrfStored;
  Copy->PriorVersion = StoreRecord->PriorVersion;
  StoreRecord->PriorVersion = Copy;
}

const TqmtRow* TqmtCommon::FirstVersion(const TqmtRow* Record) {
  while (Record->PriorVersion) Record = Record->PriorVersion;
  return Record;
}

// A commit folds the innermost level into the one around it: the newest values now belong to the
// outer level. Committing the outermost level drops every older version of the records it wrote:
// the committed values become their first version. An inner commit drops only the versions
// written inside it; those of the outer levels stay, so that rolling an outer level back still
// restores the record (dropping them would leave it nothing to go back to).
void TqmtCommon::CommitVersions() {
  TqmtStoreLock L(this);
  // FTxLevel is compared here but not lowered, so LowerTransactionLevel has to be called after the
  // commit. The same holds for a rollback.
  if (FTxLevel <= 0) return;
  for (TqmtRow* R : FSlots) {
    if (!R || R->TxLevel != FTxLevel) continue;
    TqmtRow* Prev = R;
    TqmtRow* V = R->PriorVersion;
    while (V) {
      TqmtRow* Next = V->PriorVersion;
      // Committing level 2 with a record at level 2 and versions at 2, 1 and 0 frees the version
      // at 2 and moves the record to level 1. Committing level 1 then frees both remaining
      // versions.
      if (FTxLevel == 1 || V->TxLevel == FTxLevel) {
        Prev->PriorVersion = Next;
        // Only this version is freed; the older ones have just been linked to Prev or are still to
        // be visited.
        FreeRecord(V, true, false);
      } else {
        Prev = V;
      }
      V = Next;
    }
    R->TxLevel = FTxLevel - 1;
  }
}

// Steps each record back through its versions until it reaches one from an outer level. A record
// at level 2 with versions at 2 and 1 loses the first two, and the version at 1 takes over the
// slot.
void TqmtCommon::RollbackVersions() {
  TqmtStoreLock L(this);
  FDataModified = false;
  if (FTxLevel <= 0) return;
  for (std::size_t I = 0; I < FSlots.size(); ++I) {
    TqmtRow* R = FSlots[I];
    while (R && R->TxLevel == FTxLevel) {
      if (R->Status == qrsInserted) {
        // An insertion of this level: the record never existed before it.
        FSlots[I] = nullptr;
        FFreeSlots.push_back(int(I));
        FreeRecord(R, true, true);
        R = nullptr;
      } else if (R->Status == qrsUnmodified || !R->PriorVersion) {
        // Nothing older to go back to: the record stays as it is rather than being lost.
        break;
      } else {
        TqmtRow* Prior = R->PriorVersion;
        // Versions are excluded because Prior, the next in the chain, is about to become the store
        // record.
        FreeRecord(R, true, false);
        Prior->SlotId = int(I);
        Prior->Flags |= qrfStored;
        FSlots[I] = Prior;
        R = Prior;
      }
    }
    // The modified flag is worked out afresh from the records that remain.
    if (R && R->Status != qrsUnmodified) FDataModified = true;
  }
  // Counted again, because restored versions may undo deletions that IncDeletedCount had already
  // added.
  FDeletedCount = 0;
  for (TqmtRow* R : FSlots)
    if (R && R->Status == qrsDeleted) ++FDeletedCount;
  assert(CheckSlots());
}

// --- Attached tables ---------------------------------------------------------------------------------

void TqmtCommon::Attach(TqmtCustomMemTable* Table) {
  TqmtStoreLock L(this);
  for (auto& T : FAttached)
    if (!T) {
      T = Table;
      return;
    }
  // A new entry raises the attach count and so the size of the bookmark area, which cannot change
  // under records in use by an open table.
  if (AnyTableActive && AnyTableActive()) throw EMemTableError("Table must be closed for this operation.");
  FAttached.push_back(Table);
  FAttachMaxCount = int(FAttached.size());
}

void TqmtCommon::Detach(TqmtCustomMemTable* Table) {
  TqmtStoreLock L(this);
  // The entry is cleared rather than erased, so the positions of the other tables do not shift and
  // Attach can fill the gap.
  for (auto& T : FAttached)
    if (T == Table) T = nullptr;
}

// --- Lock and settings -------------------------------------------------------------------------------

void TqmtCommon::EnterLock() {
  // The mutex is recursive, so a caller holding TqmtStoreLock can call AddRecord and other locking
  // methods. FStandalone must not change while the lock is held, or lock and unlock would no
  // longer pair up.
  if (!FStandalone) FLock.lock();
}

void TqmtCommon::LeaveLock() {
  if (!FStandalone) FLock.unlock();
}

// Splits the identifier into its parts: the default of 1024 gives language 0, sublanguage 1 and
// sort 0, the same as the fields' initial values.
void TqmtCommon::SetLocaleID(unsigned Value) {
  FLocaleID = Value;
  FSortID = int((Value >> 16) & 0xF);
  FLanguageID = Value & 0xFF;
  FSubLanguageID = int((Value >> 10) & 0x3F);
}

namespace {
unsigned MakeLocale(unsigned Lang, int SubLang, int Sort) {
  // Language 7, sublanguage 1 and sort 1 give 1024 + 7 + 65536 = 66567.
  return ((unsigned(SubLang) * 1024u | Lang) & 0xFFFFu) | (unsigned(Sort) << 16);
}
}  // namespace

void TqmtCommon::SetLanguageID(unsigned Value) {
  FLanguageID = Value;
  FLocaleID = MakeLocale(FLanguageID, FSubLanguageID, FSortID);
}

void TqmtCommon::SetSubLanguageID(int Value) {
  FSubLanguageID = Value;
  FLocaleID = MakeLocale(FLanguageID, FSubLanguageID, FSortID);
}

void TqmtCommon::SetSortID(int Value) {
  FSortID = Value;
  FLocaleID = MakeLocale(FLanguageID, FSubLanguageID, FSortID);
}

void TqmtCommon::SetAutoIncMinValue(int Value) {
  FAutoIncMinValue = Value;
  // The counter moves to one below the minimum and is never lowered: a minimum of 100 takes a
  // counter of 5 to 99, while a minimum of 3 leaves it at 5.
  if (Value > FAutoIncValue) FAutoIncValue = Value - 1;
}

void TqmtCommon::SetStandalone(bool Value) {
  if (Value == FStandalone) return;
  if (Value && FAttached.size() > 1) throw EMemTableError("Children are attached to this table.");
  // Switching happens outside any held lock: the owner checks that the table is closed.
  FStandalone = Value;
}

void TqmtCommon::SetAttachMaxCount(int Value) {
  if (Value == FAttachMaxCount) return;
  if (Value <= 0) throw ERangeError("Invalid argument.");
  TqmtStoreLock L(this);
  if (AnyTableActive && AnyTableActive()) throw EMemTableError("Table must be closed for this operation.");
  // Going from 1 to 3 adds two empty entries, which later Attach calls can fill even while a table
  // is open.
  FAttached.resize(std::size_t(Value), nullptr);
  FAttachMaxCount = Value;
}
