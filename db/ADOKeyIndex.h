// This file implements TAdoKeyIndex, the hash behind searches of one 8-bit text column of a
// dataset's rows by exact value (Lookup, and Locate without options): for each text, the first row
// holding it. Only the dataset's own .cpp files include it.
#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_map>

struct TAdoCursor;

// The index covers the rows read so far and takes in the rows read after it; a search that finds
// nothing among them reads further rows only until one holds the text, as a scan would. Its texts
// point into the rows' data: the cursor drops it whenever a row changes, is inserted or deleted, or
// the rows are read again (TAdoCursor::RowsChanged). Null cells are not hashed.
class TAdoKeyIndex {
 public:
  // Column is the column's index among the cursor's columns; a text counts up to Limit bytes.
  TAdoKeyIndex(int Column, std::size_t Limit) : FColumn(Column), FLimit(Limit) {}
  int Column() const { return FColumn; }
  std::size_t Limit() const { return FLimit; }
  // The first row whose text is Key; -1 when no row has it, all rows read.
  int Find(TAdoCursor& Cursor, std::string_view Key);

 private:
  std::string_view TextOf(const TAdoCursor& Cursor, std::size_t Row) const;
  // Hashes the rows after those already hashed, up to the last row read.
  void TakeRowsRead(const TAdoCursor& Cursor);

  int FColumn;
  std::size_t FLimit;
  std::unordered_map<std::string_view, int> FFirstRow;
  std::size_t FHashed = 0;
};
