// This file implements the places of a wetland's rows in a table whose rows carry no key (other
// names, history, water measures, orientations), where the base keeps them in its rowid order: which
// row of the base each row of the file takes, and which rows must go after the table's last row for
// the base to hold the file's order.
#pragma once

#include <cstddef>
#include <vector>

namespace Exchange {

// What becomes of one row of the file.
struct TRowPlace {
  int Base = -1;       // the base row it takes, by its place among the wetland's rows; -1: none, inserted
  bool Moves = false;  // that base row goes after the table's last row (an inserted row always does)
};

// Rows in their order, each given as a number that two rows share when they hold the same values in
// every column.
using TRowValues = std::vector<std::size_t>;

// The places of the rows of the file among the rows of the base, both in their order, with the least
// writing that gives the base the file's order and keeps the rows an operator may have added columns
// to:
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
// Several runs can be as long (two rows swapped: either stays; a row the base holds twice: either
// copy). The run is sought from the first rows and from the last; a row of a run slides to an equal
// row beside it when that pairs more of the rows left around it (a row held twice, one copy changed
// in the file: the other copy stays, and the changed one is updated in its place); and of the two
// runs, the one whose places write fewer rows is taken, the one from the first rows when as many.
// Time grows with (F + B) x D and memory with F + B: F and B the rows of the file and of the base,
// D those outside the run (Myers' algorithm, its middle found from both ends).
//
// Of a wetland the file does not give whole (Whole false: no main record), a row takes the first
// base row it is the same as that no other took, the others are inserted, and no row moves.
std::vector<TRowPlace> PlaceRows(const TRowValues& File, const TRowValues& Base, bool Whole);

}  // namespace Exchange
