// This file implements TAdoKeyIndex, the hash behind searches of one 8-bit text column of a
// dataset's rows by exact value (Lookup, and Locate without options): for each text, the first row
// holding it; and the hashing of the columns lookup fields search while the program waits. Only the
// dataset's own .cpp files include it.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

struct TAdoCursor;

// The index covers the rows read so far and takes in the rows read after it; a search that finds
// nothing among them reads further rows only until one holds the text, as a scan would. It is an
// open-addressing table of row numbers (four bytes a slot, so that the dictionaries' hashes cost
// little memory) that compares the texts in the rows: the cursor drops it whenever a row changes,
// is inserted or deleted, or the rows are read again (TAdoCursor::RowsChanged). Null cells are not
// hashed.
class TAdoKeyIndex {
 public:
  // Column is the column's index among the cursor's columns; a text counts up to Limit bytes.
  TAdoKeyIndex(int Column, std::size_t Limit) : FColumn(Column), FLimit(Limit) {}
  int Column() const { return FColumn; }
  std::size_t Limit() const { return FLimit; }
  // The first row whose text is Key; -1 when no row has it, all rows read.
  int Find(TAdoCursor& Cursor, std::string_view Key);
  // Hashes up to Count more of the rows read, after those already hashed; false once every row
  // read is hashed.
  bool TakeSomeRows(const TAdoCursor& Cursor, std::size_t Count);

 private:
  static constexpr int kNoRow = -1;
  std::string_view TextOf(const TAdoCursor& Cursor, std::size_t Row) const;
  // Makes room for every row read, the rows hashed placed again when the slots grow.
  void Grow(const TAdoCursor& Cursor);
  // The slot holding the first row whose text is Key, or the empty slot where it would go.
  std::size_t SlotOf(const TAdoCursor& Cursor, std::string_view Key) const;

  int FColumn;
  std::size_t FLimit;
  std::vector<int> FSlots;  // rows, kNoRow in an empty slot
  std::size_t FHashed = 0;
};

// The cursors whose looked-up column (TAdoCursor::LookedUpColumn) is not hashed yet, in the order
// they came: the program hashes them a slice at a time while it waits, so that the first lookup
// into a large dictionary finds its hash ready. A cursor comes back whenever its rows change.
void ScheduleKeyIndex(TAdoCursor* Cursor);
void UnscheduleKeyIndex(TAdoCursor* Cursor);
// Hashes up to Rows rows of the first cursor waiting; false once none waits.
bool ContinueKeyIndexes(std::size_t Rows);
