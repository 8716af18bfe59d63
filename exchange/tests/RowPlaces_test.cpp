// Tests of the places of a wetland's rows in a table without a key: each edit of a file (a row
// changed, inserted, removed, reordered, given twice) as the rows the base keeps, changes, moves,
// inserts and leaves to be deleted; and, for every case and for edits drawn at random, that the
// rowids the places give follow the file's order.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "RowPlaces.h"

using namespace Exchange;

namespace {

// The rows as letters, a letter the same row; each file row in its place, as the base row it takes
// (its place among the base's rows), "+" for one inserted, ">" after one that moves to the table's
// end; then the base rows no file row takes.
std::string Placed(const std::string& Base, const std::string& File, bool Whole = true) {
  const auto same = [&](std::size_t F, std::size_t B) { return File[F] == Base[B]; };
  const std::vector<TRowPlace> places = PlaceRows(File.size(), Base.size(), same, Whole);
  std::string text;
  std::vector<bool> taken(Base.size(), false);
  for (const TRowPlace& p : places) {
    text += text.empty() ? "" : " ";
    if (p.Base < 0) {
      text += p.Moves ? "+>" : "+";
      continue;
    }
    text += std::to_string(p.Base) + (p.Moves ? ">" : "");
    taken[std::size_t(p.Base)] = true;
  }
  text += " |";
  for (std::size_t j = 0; j < Base.size(); ++j)
    if (!taken[j]) text += " " + std::to_string(j);
  return text;
}

// Whether the places give the base the file's order: each base row taken once, a row that takes
// none inserted at the table's end, and the rowids (the base's rows 1 to BaseRows, then the rows
// put after them in the file's order) rising in the file's order. Empty when they do.
std::string OrderFault(const std::vector<TRowPlace>& Places, std::size_t BaseRows) {
  std::vector<bool> taken(BaseRows, false);
  long long last = 0, end = (long long)BaseRows;
  for (std::size_t i = 0; i < Places.size(); ++i) {
    const TRowPlace& p = Places[i];
    if (p.Base >= 0) {
      if (std::size_t(p.Base) >= BaseRows || taken[std::size_t(p.Base)])
        return "base row taken twice at " + std::to_string(i);
      taken[std::size_t(p.Base)] = true;
    }
    const bool atEnd = p.Moves || p.Base < 0;
    const long long rowId = atEnd ? ++end : p.Base + 1;
    if (rowId <= last) return "file row " + std::to_string(i) + " before the row above it";
    last = rowId;
  }
  return std::string();
}

TEST(RowPlaces, EachEditOfTheFileKeepsTheRowsItCanAndMovesTheRest) {
  const struct {
    const char* Case;
    const char* Base;
    const char* File;
    const char* Places;
    bool Whole = true;
  } cases[] = {
      {"the same rows", "ABC", "ABC", "0 1 2 |"},
      {"a row changed, in its place", "ABC", "AxC", "0 1 2 |"},
      {"every row changed", "AB", "xy", "0 1 |"},
      {"a row inserted in the middle: those after it move", "ABCD", "ABxCD", "0 1 + 2> 3>"},
      {"a row removed from the middle", "ABCD", "ACD", "0 2 3 | 1"},
      {"a row changed and another inserted after it", "ABC", "AxyC", "0 1 + 2>"},
      {"a row removed and another changed: paired in their order", "ABCD", "AxD", "0 1 3 | 2"},
      {"two rows swapped", "ABCD", "ACBD", "0 2 1> 3> |"},
      {"the first row last", "ABCD", "BCDA", "1 2 3 0> |"},
      {"the last row first", "ABCD", "DABC", "3 0> 1> 2> |"},
      {"a row changed and moved", "ABC", "CAx", "2 0> 1> |"},
      {"a row added at the end", "AB", "ABx", "0 1 + |"},
      {"a row added at the start", "AB", "xAB", "+ 0> 1> |"},
      {"the last row removed", "ABC", "AB", "0 1 | 2"},
      {"a row given twice", "AB", "AAB", "0 + 1> |"},
      {"a row the base holds twice, given once", "AAB", "AB", "0 2 | 1"},
      {"rows the base holds twice, given twice", "AABB", "AABB", "0 1 2 3 |"},
      {"no row in the file", "AB", "", " | 0 1"},
      {"no row in the base", "", "AB", "+ + |"},
      // Without its main record, the file adds rows and changes none: the rows it does not give stay
      // (the caller deletes none), and no row moves.
      {"a wetland not given whole", "ABC", "CxA", "2 + 0 | 1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    std::string expected = c.Places;
    if (expected.find('|') == std::string::npos) expected += " |";
    EXPECT_EQ(Placed(c.Base, c.File, c.Whole), expected);
    if (!c.Whole) continue;
    const std::string base = c.Base, file = c.File;
    EXPECT_EQ(OrderFault(PlaceRows(file.size(), base.size(),
                                   [&](std::size_t F, std::size_t B) { return file[F] == base[B]; }, true),
                         base.size()),
              "");
  }
}

// Edits drawn at random from three letters (so with many rows the same), and one too large for the
// table of the longest run: the base ends in the file's order, and a file that holds the base as
// it is moves nothing.
TEST(RowPlaces, EveryEditEndsInTheFilesOrder) {
  std::mt19937 random(20261217);
  auto rows = [&](std::size_t Count) {
    std::string s;
    for (std::size_t i = 0; i < Count; ++i) s += char('A' + random() % 3);
    return s;
  };
  for (int round = 0; round < 2000; ++round) {
    const std::string base = rows(random() % 9), file = rows(random() % 9);
    const auto same = [&](std::size_t F, std::size_t B) { return file[F] == base[B]; };
    EXPECT_EQ(OrderFault(PlaceRows(file.size(), base.size(), same, true), base.size()), "")
        << "base " << base << ", file " << file;
  }
  // 3,000 rows reversed: more than the table of the longest run holds.
  const std::size_t count = 3000;
  const auto reversed = [&](std::size_t F, std::size_t B) { return F + B == count - 1; };
  const std::vector<TRowPlace> places = PlaceRows(count, count, reversed, true);
  EXPECT_EQ(OrderFault(places, count), "");
  EXPECT_EQ(places[0].Base, int(count - 1));
  EXPECT_FALSE(places[0].Moves);
  EXPECT_TRUE(places[1].Moves);

  const auto unchanged = [](std::size_t F, std::size_t B) { return F == B; };
  for (const TRowPlace& p : PlaceRows(count, count, unchanged, true)) ASSERT_FALSE(p.Moves);
}

}  // namespace
