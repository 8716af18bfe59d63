// Tests of the places of a wetland's rows in a table without a key: each edit of a file (a row
// changed, inserted, removed, reordered, given twice) as the rows the base keeps, changes, moves,
// inserts and leaves to be deleted, and which of equally long runs is kept; and, for every case and
// for edits drawn at random, that the rowids the places give follow the file's order, that the rows
// kept in their places are a longest run, and that no row the base holds is inserted again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "RowPlaces.h"

using namespace Exchange;

namespace {

TRowValues RowsOf(const std::string& Letters) { return TRowValues(Letters.begin(), Letters.end()); }

// The rows as letters, a letter the same row; each file row in its place, as the base row it takes
// (its place among the base's rows), "+" for one inserted, ">" after one that moves to the table's
// end; then the base rows no file row takes.
std::string Placed(const std::string& Base, const std::string& File, bool Whole = true) {
  const std::vector<TRowPlace> places = PlaceRows(RowsOf(File), RowsOf(Base), Whole);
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
      // Runs as long, of which the one that writes the fewest rows is kept (small letters: rows the
      // base does not hold).
      {"a row held three times, its first and last copies changed: updated in their places", "BAAA", "BaAa",
       "0 1 2 3 |"},
      {"a row held twice, a changed row given before and after it", "BB", "cBc", "0 1 + |"},
      {"the first row removed and the last changed", "ABBB", "BBb", "1 2 3 | 0"},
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
    EXPECT_EQ(OrderFault(PlaceRows(RowsOf(c.File), RowsOf(c.Base), true), std::strlen(c.Base)), "");
  }
}

// How many file rows take a base row that holds the same values.
std::size_t SameRowsTaken(const std::vector<TRowPlace>& Places, const std::string& Base, const std::string& File) {
  std::size_t same = 0;
  for (std::size_t i = 0; i < Places.size(); ++i)
    same += Places[i].Base >= 0 && File[i] == Base[std::size_t(Places[i].Base)];
  return same;
}

// Edits drawn at random from three letters, so with many rows the same: the base ends in the file's
// order; every row of the file that the base holds takes such a row (as many as the two hold of
// each value); a file of the base's rows with some removed keeps them all where they are, and one
// with rows added keeps every row of the base, moving only the rows from the first one added on.
TEST(RowPlaces, EveryEditEndsInTheFilesOrderKeepingTheRowsTheBaseHolds) {
  std::mt19937 random(20261217);
  auto rows = [&](std::size_t Count) {
    std::string s;
    for (std::size_t i = 0; i < Count; ++i) s += char('A' + random() % 3);
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    const std::string base = rows(random() % 12), file = rows(random() % 12);
    SCOPED_TRACE("base " + base + ", file " + file);
    const std::vector<TRowPlace> places = PlaceRows(RowsOf(file), RowsOf(base), true);
    EXPECT_EQ(OrderFault(places, base.size()), "");
    std::size_t held = 0;
    for (char letter : std::string("ABC"))
      held += std::size_t(
          std::min(std::count(base.begin(), base.end(), letter), std::count(file.begin(), file.end(), letter)));
    EXPECT_EQ(SameRowsTaken(places, base, file), held);

    std::string fewer;
    for (char row : base)
      if (random() % 3 != 0) fewer += row;
    for (const TRowPlace& p : PlaceRows(RowsOf(fewer), RowsOf(base), true)) ASSERT_FALSE(p.Base < 0 || p.Moves) << fewer;
    std::string more = base;
    for (int added = int(random() % 3); added > 0; --added) more.insert(random() % (more.size() + 1), 1, 'x');
    const std::size_t firstAdded = std::min(more.find('x'), more.size());
    const std::vector<TRowPlace> added = PlaceRows(RowsOf(more), RowsOf(base), true);
    EXPECT_EQ(SameRowsTaken(added, base, more), base.size()) << more;
    for (std::size_t i = 0; i < added.size(); ++i) EXPECT_EQ(added[i].Moves, i > firstAdded && added[i].Base >= 0) << more;
  }
}

// Many rows: 3,000 reversed (every row but one out of order), and 100,000 with one changed and one
// added in the middle.
TEST(RowPlaces, ManyRowsArePlacedAsFewAre) {
  const std::size_t count = 3000;
  TRowValues base(count), file(count);
  for (std::size_t i = 0; i < count; ++i) base[i] = i, file[i] = count - 1 - i;
  const std::vector<TRowPlace> reversed = PlaceRows(file, base, true);
  EXPECT_EQ(OrderFault(reversed, count), "");
  EXPECT_EQ(reversed[0].Base, int(count - 1));
  EXPECT_FALSE(reversed[0].Moves);
  for (std::size_t i = 1; i < count; ++i) ASSERT_EQ(reversed[i].Base, int(count - 1 - i)) << i;
  for (std::size_t i = 1; i < count; ++i) ASSERT_TRUE(reversed[i].Moves) << i;

  const std::size_t many = 100000, middle = many / 2;
  base.resize(many);
  for (std::size_t i = 0; i < many; ++i) base[i] = i;
  file = base;
  file[middle] = many;
  file.insert(file.begin() + std::ptrdiff_t(middle) + 10, many + 1);
  const std::vector<TRowPlace> places = PlaceRows(file, base, true);
  ASSERT_EQ(places.size(), many + 1);
  for (std::size_t i = 0; i < many + 1; ++i) {
    const bool added = i == middle + 10;
    ASSERT_EQ(places[i].Base, added ? -1 : int(i < middle + 10 ? i : i - 1)) << i;
    ASSERT_EQ(places[i].Moves, i > middle + 10) << i;
  }
}

}  // namespace
