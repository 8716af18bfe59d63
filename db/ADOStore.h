// This file implements the in-memory row store behind TCustomADODataSet: the layout of a row (its
// texts at their length), the rows with their cached changes and the record buffers' trailer. The
// cell codec (ADOCellCodec.h) moves values in and out of the rows. Only the dataset's own .cpp
// files include it.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "ADODB.h"
#include "ADOKeyIndex.h"
#include "SqliteSession.h"

// The storage family of a field type (DBConsts.h gives each native form of a field buffer); fields
// and columns of one family move their values without a Variant.
enum class TNativeKind { Text8, Text16, Int16, Int32, Int64, Word, Double, Boolean, Blob, Bytes, Other };
TNativeKind NativeKindOf(TFieldType Type);
// The most bytes of a field type's value in a row (0 for blobs, which are kept apart).
int CellSizeOf(TFieldType Type, int Size);
// Texts are kept at their length in a row (a column's size only bounds them); other values at a
// fixed place.
inline bool IsVariableKind(TNativeKind Kind) { return Kind == TNativeKind::Text8 || Kind == TNativeKind::Text16; }

// How a row keeps one column. Data holds one null flag per column (1: a value), then one 32-bit
// slot per text column holding where its text starts in Data and one more holding the bytes the
// row uses (a text ends where the next slot's starts), then the fixed-size values at their Offset,
// then the texts one after the other, in column order. Blob and memo columns keep their bytes in
// the row's Blobs at BlobIndex. The codec (ADOCellCodec.h) is what reads and writes cells.
struct TAdoColumn {
  String Name;           // the field definition's name
  TFieldType Type = ftUnknown;
  TNativeKind Kind = TNativeKind::Other;  // of Type, set with the layout
  int Size = 0;          // characters of a text column
  int Index = 0;         // among the cursor's columns: the place of its null flag in Data
  int Offset = 0;        // of the value in Data; of its start slot for a text
  int SizeSlot = 0;      // of the slot holding the bytes the row uses
  int ValueSize = 0;     // bytes of the value in Data, at most that for a text (0 for blobs)
  int BlobIndex = -1;
  int StatementIndex = 0;  // its column in the statement's result
  String DeclaredType;   // as the statement reports it; empty for an expression
  String BaseColumn;     // its column in the base table; empty when it is not written back
  bool Writable() const { return !BaseColumn.empty(); }
};

enum class TAdoKeyMode { None, PrimaryKey, RowId, Values };

// Frees a row's data, unless it lies in a block of its cursor's row pool (rows read from the
// statement), which the cursor frees whole.
struct TRowDataFree {
  bool Pooled = false;
  void operator()(char* Data) const {
    if (!Pooled) delete[] Data;
  }
};
using TRowData = std::unique_ptr<char[], TRowDataFree>;

struct TAdoRow {
  TRowData Data;
  std::vector<String> Blobs;
  int Id = 0;
  TUpdateStatus Status = usUnmodified;
  long long RowId = 0;
  // The row as read from the database, while a change to it waits in the batch cache.
  std::unique_ptr<TAdoRow> Original;
};

// The trailer of every record buffer, after the data and the calculation area.
struct TAdoRecInfo {
  int Id;
  int Index;  // where the row stood when the buffer was filled: a hint for finding it again
  TBookmarkFlag Flag;
  TUpdateStatus Status;
  std::vector<String>* Blobs;  // the buffer's own blob values, owned by the buffer
};

// The rows of an open dataset. They are read from the statement as they are first needed
// (navigation, the window of a grid, Last, RecordCount, searches): opening reads only what the
// first window shows, and the statement stays under way until its last row is read. Rows read
// hold their place for good; inserted rows take theirs among them, appended rows after the last
// row of the statement (which is then read whole first). Before anything writes to the file the
// session has every pending cursor read the rest (SqlitePendingRead), so the rows stay those of
// one consistent reading and the file is not held locked by a statement for a write.
//
// A reading may go ahead on a worker thread (ReadAhead): the worker steps the statement and
// reads its rows into the row pool, and hands them over in batches; ReadRow then takes the next
// row handed over, waiting for it when the worker is behind. The worker is the statement's only
// user until it has stopped: stopping the reading (closing, reading again, destruction) stops the
// worker and waits for it, a write waits until it has read every row (FinishRead), and an error of
// a step is raised by ReadRow, on the thread that reads the rows, once the rows read before it have
// been taken. The connection is opened serialized (SQLITE_OPEN_FULLMUTEX): the program's thread
// may use its other statements meanwhile, and the worker holds the connection's mutex over each
// row, so that a failed step's message is the step's own.
//
// A reading ahead may go on in parts (ReadAheadFrom, then ReadPartsAhead): statements whose rows,
// one after the other, are the statement's rows, each stepped at once by a worker of its own, on
// another connection to the file when one could be opened. The rows are taken part after part; the part being
// taken is the only one whose rows go to the row pool (the others' rows have data of their own), and
// stopping the reading stops every part's worker.
struct TAdoReadAhead;
// A part read ahead after the first: its statement, of another connection to the file (Session,
// not owned), or of the cursor's when Session is null. A part whose connection is not open yet
// (Of given) has its worker open Of's reader ReaderIndex and prepare Text there before it reads:
// Statement, of the cursor's connection, is then read only when that fails.
struct TAdoReadPart {
  SqliteSession* Session = nullptr;
  std::unique_ptr<SqliteStatement> Statement;
  SqliteSession* Of = nullptr;
  std::size_t ReaderIndex = 0;
  String Text;
};
struct TAdoCursor final : SqlitePendingRead {
  TAdoCursor();
  TAdoCursor(const TAdoCursor&) = delete;
  TAdoCursor& operator=(const TAdoCursor&) = delete;
  ~TAdoCursor();

  std::vector<TAdoColumn> Columns;
  // Bytes of a record buffer's data: room for the longest text of every text column. A row read or
  // stored keeps only the bytes it uses (UsedSize), so no text may be written into it in place.
  int DataSize = 0;
  int EmptySize = 0;  // the bytes of a row whose texts are empty
  int SizeSlot = 0;   // of the slot holding the bytes a row uses
  int BlobCount = 0;
  // A deque: rows read on demand are added one by one, and a deque grows without moving the rows
  // it holds or touching twice their memory, as a growing vector does.
  std::deque<TAdoRow> Rows;
  int Position = -1;  // -1 before the first row, Rows.size() after the last
  int NextId = 1;
  int DeletedCount = 0;  // rows kept with status usDeleted
  // The statement: the program's text, and the SQLite text actually run when it differs (the
  // rowid added).
  String JetSql;
  String NativeSql;
  // Write-back.
  String BaseTable;
  TAdoKeyMode KeyMode = TAdoKeyMode::None;
  std::vector<int> KeyColumns;  // primary key columns, in key order
  int RowIdColumn = -1;         // the statement's column holding the rowid, when read
  char* Scratch = nullptr;      // a record buffer for searches, made on demand
  std::size_t InfoOffset = 0;   // of a record buffer's TAdoRecInfo
  // The hash of the column searched by value last, made at its first search and kept while the
  // rows stay as they are.
  std::unique_ptr<TAdoKeyIndex> KeyIndex;
  // The column lookup fields search, hashed while the program waits (ScheduleKeyIndex); -1 when
  // none does. Its texts count up to LookedUpLimit bytes.
  int LookedUpColumn = -1;
  std::size_t LookedUpLimit = 0;
  // The kept hash when it is of Column up to Limit bytes; otherwise a new one, empty, replaces it.
  TAdoKeyIndex& KeyIndexOn(int Column, std::size_t Limit);
  // Every change to Rows (a row written, inserted or deleted, a batch applied or cancelled, the
  // rows read again) calls it: the hash holds row numbers and compares the rows' texts. The
  // looked-up column is hashed again.
  void RowsChanged() {
    KeyIndex.reset();
    if (LookedUpColumn >= 0) ScheduleKeyIndex(this);
  }

  // Reading. Start drops the rows and reads Statement's from its start, at most Limit rows when
  // Limit >= 0; each row read gets the next Id.
  void StartReading(SqliteStatement Statement, int Limit);
  // Has the rest of the reading go ahead on a worker thread: a reading of every row of a statement
  // that only reads, of Session's. The caller is done with the layout of the rows (Columns).
  void ReadAhead(SqliteSession& Session);
  // Has First, a statement of Session giving the first part of the statement's rows, read ahead
  // in place of the statement, which is kept, reset, for reading again (TakeSpareStatement). Read
  // as ReadAhead reads; without a worker to be had the statement is read here as it was.
  void ReadAheadFrom(SqliteSession& Session, SqliteStatement First);
  // Has Parts read ahead too, each by a worker of its own from now on: their rows follow First's,
  // in the order given. Only after ReadAheadFrom, while its worker reads (ReadingAhead).
  void ReadPartsAhead(std::vector<TAdoReadPart> Parts);
  bool ReadingAhead() const { return FAhead != nullptr; }
  bool Reading() const { return FStatement.has_value() || FPart.Statement != nullptr; }
  // Reads one more row at the end of Rows; false when the statement has no more (it is then let
  // go). A failed step lets the statement go too, keeps the rows read and raises the error.
  bool ReadRow();
  // Reads rows until Rows holds Index (true) or the statement ends (false).
  bool HaveRow(int Index);
  void ReadAll();
  // Lets the statement go without reading more; it is kept, reset, for reading again.
  void StopReading();
  // The statement of an earlier reading, reset, when the cursor kept one: reading the same text
  // again then costs no new preparation (a detail read again at each move of its master).
  std::optional<SqliteStatement> TakeSpareStatement();
  void FinishRead() override { ReadAll(); }
  bool ReadSome(int Count) override;

  int DataIndexOf(const String& Name) const;  // -1 when no column has that name
  // Places the columns of known types in a row: the null flags, the texts' slots, the fixed-size
  // values, the texts; blobs apart.
  void Layout();
  // Makes Data a row whose every cell is null.
  void ClearData(char* Data) const;
  std::size_t UsedSize(const char* Data) const;
  // The bytes Data uses, copied to a row's data of their size.
  TRowData CopyData(const char* Data) const;
  TAdoRow NewRow() const;  // every cell null, with room for any value, like a record buffer
  TAdoRow CopyRow(const TAdoRow& Row) const;  // with its data's bytes only

 private:
  // Room in the row pool for the data of the row being read (DataSize bytes), its cells null, and
  // the bytes it turned out to use given out for good.
  char* PoolRoom();
  void KeepPooled(std::size_t Size);
  // One row of the statement's current result, in the pool.
  TAdoRow ReadCurrentRow();
  // One row of Statement's current result: read into Room and given data of its own, or into the
  // pool when Room is null.
  TAdoRow ReadRowFrom(const SqliteStatement& Statement, char* Room);
  // The worker's loop, and the next row it handed over (false once it has ended).
  void RunAhead(TAdoReadAhead& Ahead);
  bool TakeAheadRow();
  // The part being taken has handed over every row: the next part's worker takes its place.
  void TakeNextPart();
  // Starts Ahead's worker over Ahead.Statement; false when no thread was to be had.
  bool StartWorker(TAdoReadAhead& Ahead);

  std::optional<SqliteStatement> FStatement;
  std::optional<SqliteStatement> FSpare;
  // FStatement is the first part of a reading in parts: it is let go at its end, never kept.
  bool FStatementIsPart = false;
  // The part being taken once the first has ended, and the parts after it with their workers.
  struct TPartAhead {
    TAdoReadPart Part;
    std::unique_ptr<TAdoReadAhead> Ahead;  // joined before the part goes
  };
  TAdoReadPart FPart;
  std::deque<TPartAhead> FParts;
  int FLimit = -1;  // rows still to read; -1: all
  // The row pool: the data of the rows read from the statement, many rows to a block, so that
  // reading a row allocates nothing of its own. Only rows of Rows point into it (a row copied,
  // kept as an original or inserted gets data of its own), so the pool is reused when reading
  // starts again over no rows.
  std::vector<std::unique_ptr<char[]>> FBlocks;
  std::size_t FBlock = 0;      // the block being filled
  std::size_t FBlockUsed = 0;  // bytes of it given out
  // The worker reading ahead, while it runs or has rows to hand over. While it is there, the
  // statement and the row pool are the worker's.
  std::unique_ptr<TAdoReadAhead> FAhead;
};

inline bool IsNullCell(const char* Data, int Column) { return Data[Column] == 0; }

// Finds the base table of a statement whose columns are described, the base column of each
// column and how rows are found there (ADODataSetUpdate.cpp). With Writable, a statement that does
// not return the table's primary key is replaced by the same one reading the rowid too, when it
// can be (Statement then holds it and Cursor.NativeSql its text).
void AnalyzeWriteBack(SqliteSession& Session, SqliteStatement& Statement, TAdoCursor& Cursor, bool Writable);

// The compiled filter text of a dataset (ADOFilter.cpp).
class TAdoFilter {
 public:
  // Raises EDatabaseError for a syntax error or a name that is no column of the cursor.
  static std::unique_ptr<TAdoFilter> Parse(const String& Text, const TAdoCursor& Cursor, TFilterOptions Options);
  virtual ~TAdoFilter() = default;
  virtual bool Matches(const TAdoCursor& Cursor, const TAdoRow& Row) const = 0;
};
