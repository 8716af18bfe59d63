// This file implements the places of a wetland's rows in a table without a key: the rows the file
// and the base share in order, the others paired, and where the file's order makes rows move.
#include "RowPlaces.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Exchange {

namespace {

using TPairs = std::vector<std::pair<std::size_t, std::size_t>>;  // (file row, base row), both rising

// Beyond this many cells between the shared first and last rows, the run is found by taking each
// row of the file's first same row after the last taken: a run as long in every edit but a
// reordering, where the table's memory would grow with the square of the rows.
constexpr std::size_t MaxRunCells = std::size_t(1) << 22;

// The longest run of rows the file and the base share in the same order (a longest common
// subsequence), as pairs. The rows both start and end with are taken first, so that the usual
// edit (a few rows changed among many) leaves a small table to fill.
TPairs SharedRun(std::size_t FileRows, std::size_t BaseRows, const TSameRow& Same) {
  TPairs run;
  std::size_t head = 0;
  while (head < FileRows && head < BaseRows && Same(head, head)) run.emplace_back(head, head), ++head;
  std::size_t tail = 0;
  while (tail < FileRows - head && tail < BaseRows - head && Same(FileRows - 1 - tail, BaseRows - 1 - tail)) ++tail;
  const std::size_t rows = FileRows - head - tail, columns = BaseRows - head - tail;

  if (rows > 0 && columns > 0 && rows * columns <= MaxRunCells) {
    // Length[i][j]: the longest run of the file's rows from head + i and the base's from head + j.
    std::vector<std::uint32_t> length((rows + 1) * (columns + 1), 0);
    auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return length[i * (columns + 1) + j]; };
    for (std::size_t i = rows; i-- > 0;)
      for (std::size_t j = columns; j-- > 0;)
        at(i, j) = Same(head + i, head + j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    for (std::size_t i = 0, j = 0; i < rows && j < columns;) {
      if (Same(head + i, head + j) && at(i, j) == at(i + 1, j + 1) + 1) {
        run.emplace_back(head + i, head + j);
        ++i, ++j;
      } else if (at(i + 1, j) >= at(i, j + 1)) {
        ++i;
      } else {
        ++j;
      }
    }
  } else {
    for (std::size_t i = 0, next = 0; i < rows; ++i)
      for (std::size_t j = next; j < columns; ++j)
        if (Same(head + i, head + j)) {
          run.emplace_back(head + i, head + j);
          next = j + 1;
          break;
        }
  }
  for (std::size_t k = tail; k-- > 0;) run.emplace_back(FileRows - 1 - k, BaseRows - 1 - k);
  return run;
}

}  // namespace

std::vector<TRowPlace> PlaceRows(std::size_t FileRows, std::size_t BaseRows, const TSameRow& Same, bool Whole) {
  std::vector<TRowPlace> places(FileRows);
  std::vector<bool> taken(BaseRows, false);
  auto take = [&](std::size_t File, std::size_t Base) {
    places[File].Base = int(Base);
    taken[Base] = true;
  };
  // The first base row the same as row File that no other row took.
  auto takeSame = [&](std::size_t File) {
    for (std::size_t j = 0; j < BaseRows; ++j)
      if (!taken[j] && Same(File, j)) return take(File, j);
  };
  if (!Whole) {
    for (std::size_t i = 0; i < FileRows; ++i) takeSame(i);
    return places;
  }

  TPairs run = SharedRun(FileRows, BaseRows, Same);
  for (const auto& [file, base] : run) take(file, base);
  for (std::size_t i = 0; i < FileRows; ++i)
    if (places[i].Base < 0) takeSame(i);
  // Between two rows of the run (and before the first, after the last), the rows left paired in order.
  run.emplace_back(FileRows, BaseRows);
  std::size_t i = 0, j = 0;
  for (const auto& [file, base] : run) {
    for (;;) {
      while (i < file && places[i].Base >= 0) ++i;
      while (j < base && taken[j]) ++j;
      if (i >= file || j >= base) break;
      take(i, j);
    }
    i = file + 1;
    j = base + 1;
  }

  bool atEnd = false;
  int last = -1;
  for (TRowPlace& place : places) {
    if (!atEnd && place.Base > last) {
      last = place.Base;
    } else {
      atEnd = true;
      place.Moves = place.Base >= 0;
    }
  }
  return places;
}

}  // namespace Exchange
