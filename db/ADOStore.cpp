// This file implements the in-memory row store: the native kinds of field types, the layout of a
// row, and new and copied rows.
#include "ADOStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ADOCellCodec.h"
#include "TextOrder.h"

// The worker of a reading ahead and what it hands over. The worker touches its statement, the
// cursor's row pool when it reads into it (Pooled) and the layout of its rows (read only), nothing
// else of the cursor.
struct TAdoReadAhead {
  // Rows go over in batches, each with one lock, and at once, however few, while the program's
  // thread waits for them (Hungry).
  static constexpr std::size_t kBatch = 256;
  // The program's thread waits for rows by spinning this long before it sleeps: a row takes the
  // worker microseconds, and waking a sleeping thread costs more on a virtual machine.
  static constexpr std::chrono::microseconds kSpin{500};

  sqlite3* Db = nullptr;                  // the statement's connection
  SqliteStatement* Statement = nullptr;  // stepped by the worker alone while it runs
  // A part whose worker opens its connection first (TAdoReadPart::Of): the session, the reader's
  // index and the part's text, and the statement the worker prepared there, which then replaces
  // Statement. The worker's alone until joined.
  SqliteSession* OpenOf = nullptr;
  std::size_t OpenIndex = 0;
  String OpenText;
  std::unique_ptr<SqliteStatement> Opened;
  bool Pooled = true;                    // rows read into the cursor's row pool
  std::thread Worker;
  std::atomic<bool> Stop{false};
  std::mutex Lock;
  std::condition_variable Handed;
  std::atomic<bool> Hungry{false};     // the program's thread has taken every row handed over
  std::atomic<bool> Available{false};  // Ready holds rows, or the worker has ended
  // Under Lock: rows read and not yet taken, whether the worker has ended, and its error.
  std::vector<TAdoRow> Ready;
  bool Ended = false;
  std::exception_ptr Error;
  // The program's thread's own: rows taken from Ready, the next one to give out.
  std::vector<TAdoRow> Taken;
  std::size_t Next = 0;

  // Stops the worker and waits for it.
  void Join() {
    Stop = true;
    if (Worker.joinable()) Worker.join();
  }
};

namespace {

// Holds the connection's mutex (serialized mode) for as long as it lives.
class TConnectionHold {
 public:
  explicit TConnectionHold(sqlite3* Db) : FMutex(sqlite3_db_mutex(Db)) { sqlite3_mutex_enter(FMutex); }
  ~TConnectionHold() { sqlite3_mutex_leave(FMutex); }
  TConnectionHold(const TConnectionHold&) = delete;
  TConnectionHold& operator=(const TConnectionHold&) = delete;

 private:
  sqlite3_mutex* FMutex;
};

}  // namespace

TAdoCursor::TAdoCursor() = default;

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

bool TAdoCursor::StartWorker(TAdoReadAhead& Ahead) {
  Ahead.Ready.reserve(TAdoReadAhead::kBatch);
  // The worker calls nothing of Windows (SQLite, the cell codec, the heap), so a std::thread will do.
  try {
    Ahead.Worker = std::thread([this, Worker = &Ahead] { RunAhead(*Worker); });
  } catch (...) {
    return false;
  }
  return true;
}

void TAdoCursor::ReadAhead(SqliteSession& Session) {
  if (!FStatement || FAhead || FLimit >= 0 || !FStatement->ReadsOnly()) return;
  FAhead = std::make_unique<TAdoReadAhead>();
  FAhead->Db = Session.Handle();
  FAhead->Statement = &*FStatement;
  // No thread to be had: the rows are read here, as they are needed.
  if (!StartWorker(*FAhead)) FAhead.reset();
}

void TAdoCursor::ReadAheadFrom(SqliteSession& Session, SqliteStatement First) {
  if (!FStatement || FAhead || FLimit >= 0 || !First.ReadsOnly()) return;
  FStatement->Reset();
  std::optional<SqliteStatement> Whole = std::move(FStatement);
  FStatement.reset();
  FStatement.emplace(std::move(First));
  ReadAhead(Session);
  if (!FAhead) {
    FStatement.reset();
    FStatement = std::move(Whole);
    return;
  }
  FSpare = std::move(Whole);
  FStatementIsPart = true;
}

void TAdoCursor::ReadPartsAhead(std::vector<TAdoReadPart> Parts) {
  assert(FAhead && FStatementIsPart && FParts.empty() && "parts follow a first part read ahead");
  for (TAdoReadPart& Part : Parts) {
    TPartAhead Next;
    Next.Ahead = std::make_unique<TAdoReadAhead>();
    Next.Ahead->Db = Part.Session ? Part.Session->Handle() : FAhead->Db;
    Next.Ahead->Statement = Part.Statement.get();
    Next.Ahead->Pooled = false;
    if (Part.Of != nullptr) {
      Next.Ahead->OpenOf = Part.Of;
      Next.Ahead->OpenIndex = Part.ReaderIndex;
      Next.Ahead->OpenText = Part.Text;
    }
    Next.Part = std::move(Part);
    FParts.push_back(std::move(Next));
    // Without a thread the part's rows could not be read: the reading stops, and the error goes up.
    if (!StartWorker(*FParts.back().Ahead)) {
      StopReading();
      throw std::runtime_error("no thread to read a part of the rows ahead");
    }
  }
}

void TAdoCursor::StopReading() {
  if (!Reading()) return;
  SqliteSession::RemovePendingRead(this);
  // Every worker is told to stop before any is waited for.
  if (FAhead) FAhead->Stop = true;
  for (TPartAhead& Part : FParts) Part.Ahead->Stop = true;
  if (FAhead) {
    FAhead->Join();
    FAhead.reset();
  }
  for (TPartAhead& Part : FParts) Part.Ahead->Join();
  FParts.clear();
  FPart.Statement.reset();
  FPart.Session = nullptr;
  if (FStatement) {
    // Reset, the statement holds no lock and sees the file as it is when it runs again. A first
    // part is not the statement: the statement itself is kept already.
    FStatement->Reset();
    if (!FStatementIsPart) FSpare = std::move(FStatement);
    FStatement.reset();
  }
  FStatementIsPart = false;
}

std::optional<SqliteStatement> TAdoCursor::TakeSpareStatement() {
  std::optional<SqliteStatement> Spare = std::move(FSpare);
  FSpare.reset();
  if (Spare) Spare->ClearBindings();
  return Spare;
}

TAdoRow TAdoCursor::ReadCurrentRow() { return ReadRowFrom(*FStatement, nullptr); }

TAdoRow TAdoCursor::ReadRowFrom(const SqliteStatement& Statement, char* Room) {
  TAdoRow Row;
  char* Data = Room;
  if (Data != nullptr)
    ClearData(Data);
  else
    Data = PoolRoom();
  Row.Blobs.resize(std::size_t(BlobCount));
  for (const TAdoColumn& Column : Columns) AdoCell::Read(Statement, Column, Data, Row.Blobs);
  if (Room != nullptr) {
    Row.Data = CopyData(Room);
  } else {
    KeepPooled(UsedSize(Data));
    Row.Data = TRowData(Data, TRowDataFree{true});
  }
  if (RowIdColumn >= 0) Row.RowId = Statement.ColumnInt64(RowIdColumn);
  return Row;
}

void TAdoCursor::RunAhead(TAdoReadAhead& Ahead) {
  if (Ahead.OpenOf != nullptr && !Ahead.Stop.load(std::memory_order_relaxed)) {
    // Opened here, the connection costs the program's thread nothing (some milliseconds each, the
    // first time). Without it the part is read on the cursor's connection, as prepared there.
    try {
      SqliteSession& Reader = Ahead.OpenOf->Reader(Ahead.OpenIndex);
      Ahead.Opened = std::make_unique<SqliteStatement>(Reader.Prepare(Ahead.OpenText));
      Ahead.Db = Reader.Handle();
      Ahead.Statement = Ahead.Opened.get();
    } catch (...) {
    }
  }
  // A part that does not read into the pool reads each row here first.
  std::vector<char> Room(Ahead.Pooled ? 0 : std::size_t(DataSize));
  char* const RowRoom = Ahead.Pooled ? nullptr : Room.data();
  std::vector<TAdoRow> Batch;
  Batch.reserve(TAdoReadAhead::kBatch);
  auto HandOver = [&](bool Last, std::exception_ptr Error) {
    {
      std::lock_guard<std::mutex> Guard(Ahead.Lock);
      for (TAdoRow& Row : Batch) Ahead.Ready.push_back(std::move(Row));
      if (Last) {
        Ahead.Ended = true;
        Ahead.Error = std::move(Error);
      }
      Ahead.Available.store(true, std::memory_order_release);
    }
    Batch.clear();
    Ahead.Handed.notify_one();
  };
  try {
    while (!Ahead.Stop.load(std::memory_order_relaxed)) {
      {
        TConnectionHold Hold(Ahead.Db);
        if (!Ahead.Statement->Step()) break;
        Batch.push_back(ReadRowFrom(*Ahead.Statement, RowRoom));
      }
      if (Batch.size() >= TAdoReadAhead::kBatch || Ahead.Hungry.load(std::memory_order_relaxed))
        HandOver(false, nullptr);
    }
  } catch (...) {
    HandOver(true, std::current_exception());
    return;
  }
  HandOver(true, nullptr);
}

bool TAdoCursor::TakeAheadRow() {
  TAdoReadAhead& Ahead = *FAhead;
  if (Ahead.Next == Ahead.Taken.size()) {
    Ahead.Taken.clear();
    Ahead.Next = 0;
    if (!Ahead.Available.load(std::memory_order_acquire)) {
      Ahead.Hungry.store(true, std::memory_order_relaxed);
      const auto Until = std::chrono::steady_clock::now() + TAdoReadAhead::kSpin;
      for (int Spin = 1; !Ahead.Available.load(std::memory_order_acquire); ++Spin) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        if (Spin % 64 == 0 && std::chrono::steady_clock::now() >= Until) break;
      }
    }
    std::exception_ptr Error;
    {
      std::unique_lock<std::mutex> Guard(Ahead.Lock);
      Ahead.Handed.wait(Guard, [&] { return !Ahead.Ready.empty() || Ahead.Ended; });
      std::swap(Ahead.Taken, Ahead.Ready);
      Ahead.Available.store(Ahead.Ended, std::memory_order_relaxed);
      Ahead.Hungry.store(false, std::memory_order_relaxed);
      Error = Ahead.Error;
    }
    if (Ahead.Taken.empty()) {
      // Every row is taken: the worker has ended, after its last row or a failed step. The next
      // part's rows follow.
      if (!Error && !FParts.empty()) {
        TakeNextPart();
        return TakeAheadRow();
      }
      StopReading();
      if (Error) std::rethrow_exception(Error);
      return false;
    }
  }
  TAdoRow& Row = Ahead.Taken[Ahead.Next++];
  Row.Id = NextId++;
  Rows.push_back(std::move(Row));
  return true;
}

void TAdoCursor::TakeNextPart() {
  FAhead->Join();
  FAhead.reset();
  // The part that ended goes.
  if (FStatement) {
    FStatement->Reset();
    FStatement.reset();
  }
  TPartAhead& Next = FParts.front();
  FPart.Session = Next.Part.Session;
  FPart.Statement = std::move(Next.Part.Statement);
  FAhead = std::move(Next.Ahead);
  FParts.pop_front();
}

bool TAdoCursor::ReadRow() {
  if (!Reading()) return false;
  if (FAhead) return TakeAheadRow();
  SqliteStatement& Statement = *FStatement;
  try {
    if (!Statement.Step()) {
      StopReading();
      return false;
    }
    TAdoRow Row = ReadCurrentRow();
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
  if (FAhead) {
    // Every row is wanted: the worker goes on in batches, and the rows are taken once it has ended.
    std::unique_lock<std::mutex> Guard(FAhead->Lock);
    FAhead->Handed.wait(Guard, [this] { return FAhead->Ended; });
  }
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
