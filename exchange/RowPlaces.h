// This file implements the places of a wetland's rows in a table whose rows carry no key (other
// names, history, water measures, orientations), where the base keeps them in its rowid order: which
// row of the base each row of the file takes, and which rows must go after the table's last row for
// the base to hold the file's order.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace Exchange {

// What becomes of one row of the file.
struct TRowPlace {
  int Base = -1;       // the base row it takes, by its place among the wetland's rows; -1: none, inserted
  bool Moves = false;  // that base row goes after the table's last row (an inserted row always does)
};

// Whether row File of the file holds what row Base of the base holds, every column alike.
using TSameRow = std::function<bool(std::size_t File, std::size_t Base)>;

// The places of FileRows rows of the file among BaseRows rows of the base, both in their order, with
// the least writing that gives the base the file's order and keeps the rows an operator may have
// added columns to:
// - the longest run of rows that the file gives as the base holds them, in the same order, stay as
//   they are (with duplicates, each row of the file takes one row of the base);
// - a row the file gives as the base holds it, elsewhere, takes that row, which moves;
// - between two rows of the run, the other rows of the file and of the base are paired in their
//   order: a row changed in its place, updated where it differs; a base row left over is deleted,
//   a row of the file left over inserted;
// - rows keep their rowids while the base rows they take follow the file's order; from the first
//   row that cannot (a row inserted, or one whose base row lies before the last kept), every row
//   goes after the table's last row, in the file's order. A rowid between two of the wetland's rows
//   is not sought: the base's rows mostly follow each other, its rowids taken.
// Of a wetland the file does not give whole (Whole false: no main record), a row takes the first
// base row it is the same as that no other took, the others are inserted, and no row moves.
std::vector<TRowPlace> PlaceRows(std::size_t FileRows, std::size_t BaseRows, const TSameRow& Same, bool Whole);

}  // namespace Exchange
