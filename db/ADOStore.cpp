// This file implements the in-memory row store: the native kinds of field types, the layout of a
// row, and new and copied rows.
#include "ADOStore.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ADOCellCodec.h"
#include "TextOrder.h"

TAdoCursor::~TAdoCursor() {
  StopReading();
  UnscheduleKeyIndex(this);
}

TAdoKeyIndex& TAdoCursor::KeyIndexOn(int Column, std::size_t Limit) {
  if (!KeyIndex || KeyIndex->Column() != Column || KeyIndex->Limit() != Limit)
    KeyIndex = std::make_unique<TAdoKeyIndex>(Column, Limit);
  return *KeyIndex;
}

void TAdoCursor::StartReading(SqliteStatement Statement, int Limit) {
  StopReading();
  RowsChanged();
  Rows.clear();
  // No row points into the pool any more.
  FBlock = 0;
  FBlockUsed = 0;
  Position = -1;
  DeletedCount = 0;
  FLimit = Limit;
  if (FLimit == 0) return;
  FStatement.emplace(std::move(Statement));
  SqliteSession::AddPendingRead(this);
}

void TAdoCursor::StopReading() {
  if (!FStatement) return;
  SqliteSession::RemovePendingRead(this);
  // Reset, the statement holds no lock and sees the file as it is when it runs again.
  FStatement->Reset();
  FSpare = std::move(FStatement);
  FStatement.reset();
}

std::optional<SqliteStatement> TAdoCursor::TakeSpareStatement() {
  std::optional<SqliteStatement> Spare = std::move(FSpare);
  FSpare.reset();
  if (Spare) Spare->ClearBindings();
  return Spare;
}

bool TAdoCursor::ReadRow() {
  if (!FStatement) return false;
  SqliteStatement& Statement = *FStatement;
  try {
    if (!Statement.Step()) {
      StopReading();
      return false;
    }
    TAdoRow Row;
    char* Data = PoolRoom();
    Row.Blobs.resize(std::size_t(BlobCount));
    for (const TAdoColumn& Column : Columns) AdoCell::Read(Statement, Column, Data, Row.Blobs);
    KeepPooled(UsedSize(Data));
    Row.Data = TRowData(Data, TRowDataFree{true});
    if (RowIdColumn >= 0) Row.RowId = Statement.ColumnInt64(RowIdColumn);
    Row.Id = NextId++;
    Rows.push_back(std::move(Row));
  } catch (...) {
    StopReading();
    throw;
  }
  if (FLimit > 0 && --FLimit == 0) StopReading();
  return true;
}

char* TAdoCursor::PoolRoom() {
  // A block holds at least one row of the largest size.
  const std::size_t Room = std::size_t(DataSize);
  const std::size_t BlockSize = std::max<std::size_t>(Room, 64 * 1024);
  if (FBlock < FBlocks.size() && FBlockUsed + Room > BlockSize) {
    ++FBlock;
    FBlockUsed = 0;
  }
  if (FBlock == FBlocks.size()) FBlocks.emplace_back(new char[BlockSize]);
  char* Data = FBlocks[FBlock].get() + FBlockUsed;
  ClearData(Data);
  return Data;
}

void TAdoCursor::KeepPooled(std::size_t Size) { FBlockUsed += Size; }

bool TAdoCursor::HaveRow(int Index) {
  while (Index >= int(Rows.size()))
    if (!ReadRow()) return false;
  return Index >= 0;
}

bool TAdoCursor::ReadSome(int Count) {
  for (int i = 0; i < Count; ++i)
    if (!ReadRow()) return false;
  return Reading();
}

void TAdoCursor::ReadAll() {
  while (ReadRow()) {
  }
}

int TAdoCursor::DataIndexOf(const String& Name) const {
  for (std::size_t i = 0; i < Columns.size(); ++i)
    if (SameText(Columns[i].Name, Name)) return int(i);
  return -1;
}

void TAdoCursor::Layout() {
  const int Count = int(Columns.size());
  int TextCount = 0;
  for (TAdoColumn& Column : Columns) {
    Column.Kind = NativeKindOf(Column.Type);
    if (IsVariableKind(Column.Kind)) ++TextCount;
  }
  // The null flags, the texts' start slots, the used-size slot, then the fixed-size values.
  SizeSlot = Count + 4 * TextCount;
  EmptySize = SizeSlot + 4;
  int TextBytes = 0;
  int NextSlot = Count;
  BlobCount = 0;
  for (int i = 0; i < Count; ++i) {
    TAdoColumn& Column = Columns[std::size_t(i)];
    Column.Index = i;
    Column.SizeSlot = SizeSlot;
    Column.ValueSize = CellSizeOf(Column.Type, Column.Size);
    Column.Offset = 0;
    if (Column.Kind == TNativeKind::Blob) {
      Column.BlobIndex = BlobCount++;
    } else if (IsVariableKind(Column.Kind)) {
      Column.Offset = NextSlot;
      NextSlot += 4;
      TextBytes += Column.ValueSize;
    } else {
      Column.Offset = EmptySize;
      EmptySize += Column.ValueSize;
    }
  }
  DataSize = EmptySize + TextBytes;
}

void TAdoCursor::ClearData(char* Data) const {
  std::memset(Data, 0, std::size_t(EmptySize));
  // Every text starts, empty, where the texts start, and the row ends there.
  const std::uint32_t Start = std::uint32_t(EmptySize);
  for (std::size_t Slot = Columns.size(); Slot <= std::size_t(SizeSlot); Slot += 4)
    std::memcpy(Data + Slot, &Start, sizeof Start);
}

std::size_t TAdoCursor::UsedSize(const char* Data) const {
  std::uint32_t Size;
  std::memcpy(&Size, Data + SizeSlot, sizeof Size);
  return Size;
}

TRowData TAdoCursor::CopyData(const char* Data) const {
  const std::size_t Size = UsedSize(Data);
  TRowData Copy(new char[Size]);
  std::memcpy(Copy.get(), Data, Size);
  return Copy;
}

TAdoRow TAdoCursor::NewRow() const {
  TAdoRow Row;
  Row.Data.reset(new char[std::size_t(DataSize)]);
  ClearData(Row.Data.get());
  Row.Blobs.resize(std::size_t(BlobCount));
  return Row;
}

TAdoRow TAdoCursor::CopyRow(const TAdoRow& Source) const {
  TAdoRow Row;
  Row.Data = CopyData(Source.Data.get());
  Row.Blobs = Source.Blobs;
  Row.Id = Source.Id;
  Row.Status = Source.Status;
  Row.RowId = Source.RowId;
  return Row;
}

TNativeKind NativeKindOf(TFieldType Type) {
  switch (Type) {
    case ftString:
    case ftFixedChar:
    case ftGuid:
      return TNativeKind::Text8;
    case ftWideString:
      return TNativeKind::Text16;
    case ftSmallint:
      return TNativeKind::Int16;
    case ftInteger:
    case ftAutoInc:
      return TNativeKind::Int32;
    case ftLargeint:
      return TNativeKind::Int64;
    case ftWord:
      return TNativeKind::Word;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
      return TNativeKind::Double;
    case ftBoolean:
      return TNativeKind::Boolean;
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftTypedBinary:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftOraBlob:
    case ftOraClob:
      return TNativeKind::Blob;
    case ftBytes:
    case ftVarBytes:
      return TNativeKind::Bytes;
    default:
      return TNativeKind::Other;
  }
}

int CellSizeOf(TFieldType Type, int Size) {
  switch (NativeKindOf(Type)) {
    case TNativeKind::Text8:
      return Size;
    case TNativeKind::Text16:
      return 1 + 2 * Size;  // the codec's marker and UTF-16 code units at most
    case TNativeKind::Int16:
    case TNativeKind::Word:
    case TNativeKind::Boolean:
      return 2;
    case TNativeKind::Int32:
      return 4;
    case TNativeKind::Int64:
    case TNativeKind::Double:
      return 8;
    case TNativeKind::Bytes:
      return Type == ftVarBytes ? Size + 2 : Size;
    default:
      return 0;
  }
}
