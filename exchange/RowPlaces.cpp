// This file implements the places of a wetland's rows in a table without a key: the rows the file
// and the base share in order (a shortest script of rows removed and added, found in linear memory),
// the others paired, and where the file's order makes rows move.
#include "RowPlaces.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

namespace Exchange {

namespace {

using TPairs = std::vector<std::pair<std::size_t, std::size_t>>;  // (file row, base row), both rising

// The longest run of rows the file and the base share in the same order (a longest common
// subsequence), as pairs: what a shortest script of rows removed and added leaves (Myers' algorithm).
// The rows both start and end with are taken first; between them the script's middle is found from
// both ends at once, then each half the same way, so that the memory holds two rows of diagonals
// rather than a table of the rows.
class TSharedRun {
 public:
  TSharedRun(const TRowValues& File, const TRowValues& Base) : FFile(File), FBase(Base) {}

  TPairs Find() {
    Between(0, FFile.size(), 0, FBase.size());
    return std::move(FRun);
  }

 private:
  using TIndex = std::ptrdiff_t;

  // Adds the run of the file's rows [File0, File1) and the base's [Base0, Base1).
  void Between(std::size_t File0, std::size_t File1, std::size_t Base0, std::size_t Base1) {
    while (File0 < File1 && Base0 < Base1 && FFile[File0] == FBase[Base0]) FRun.emplace_back(File0++, Base0++);
    std::size_t tail = 0;
    while (File1 - tail > File0 && Base1 - tail > Base0 && FFile[File1 - 1 - tail] == FBase[Base1 - 1 - tail]) ++tail;
    const std::size_t file1 = File1 - tail, base1 = Base1 - tail;
    if (File0 < file1 && Base0 < base1) {
      if (const auto middle = Middle(File0, file1, Base0, base1)) {
        Between(File0, middle->first, Base0, middle->second);
        Between(middle->first, file1, middle->second, base1);
      }
    }
    for (std::size_t k = tail; k > 0; --k) FRun.emplace_back(File1 - k, Base1 - k);
  }

  // A point of a shortest script between the file's rows [File0, File1) and the base's [Base0,
  // Base1), whose first rows differ and last rows differ, with about half the script on either side
  // (each half is then shorter than the whole); none when they share no row. The points (x, y), x
  // counting the file's rows and y the base's, lie on diagonals k = x - y; Forward[k] is the furthest
  // x reached on diagonal k from the start in d steps, each step a row skipped then the equal rows
  // that follow taken, and Backward[k] the same from the end, counted from the end.
  std::optional<std::pair<std::size_t, std::size_t>> Middle(std::size_t File0, std::size_t File1, std::size_t Base0,
                                                            std::size_t Base1) const {
    const TIndex n = TIndex(File1 - File0), m = TIndex(Base1 - Base0), delta = n - m;
    const TIndex most = (n + m + 1) / 2, offset = most + 1, length = 2 * most + 3;
    std::vector<TIndex> forward(std::size_t(length), -1), backward(std::size_t(length), -1);
    const auto at = [](std::vector<TIndex>& V, TIndex K) -> TIndex& { return V[std::size_t(K)]; };
    at(forward, offset + 1) = 0;
    at(backward, offset + 1) = 0;
    // The two ends meet on a forward step when the rows' numbers differ by an odd number, on a
    // backward step otherwise.
    const bool meetForward = delta % 2 != 0;
    // The diagonals that left the rectangle are walked no more.
    TIndex forwardFirst = 0, forwardLast = 0, backwardFirst = 0, backwardLast = 0;
    for (TIndex d = 0; d < most; ++d) {
      for (TIndex k = -d + forwardFirst; k <= d - forwardLast; k += 2) {
        const TIndex ko = offset + k;
        TIndex x = k == -d || (k != d && at(forward, ko - 1) < at(forward, ko + 1)) ? at(forward, ko + 1)
                                                                                   : at(forward, ko - 1) + 1;
        TIndex y = x - k;
        while (x < n && y < m && FFile[File0 + std::size_t(x)] == FBase[Base0 + std::size_t(y)]) ++x, ++y;
        at(forward, ko) = x;
        if (x > n) {
          forwardLast += 2;
        } else if (y > m) {
          forwardFirst += 2;
        } else if (meetForward) {
          const TIndex other = offset + delta - k;
          if (other >= 0 && other < length && at(backward, other) != -1 && x >= n - at(backward, other))
            return std::pair(File0 + std::size_t(x), Base0 + std::size_t(y));
        }
      }
      for (TIndex k = -d + backwardFirst; k <= d - backwardLast; k += 2) {
        const TIndex ko = offset + k;
        TIndex x = k == -d || (k != d && at(backward, ko - 1) < at(backward, ko + 1)) ? at(backward, ko + 1)
                                                                                     : at(backward, ko - 1) + 1;
        TIndex y = x - k;
        while (x < n && y < m && FFile[File1 - 1 - std::size_t(x)] == FBase[Base1 - 1 - std::size_t(y)]) ++x, ++y;
        at(backward, ko) = x;
        if (x > n) {
          backwardLast += 2;
        } else if (y > m) {
          backwardFirst += 2;
        } else if (!meetForward) {
          const TIndex other = offset + delta - k;
          if (other >= 0 && other < length && at(forward, other) != -1 && at(forward, other) >= n - x) {
            const TIndex forwardX = at(forward, other);
            return std::pair(File0 + std::size_t(forwardX), Base0 + std::size_t(forwardX - (other - offset)));
          }
        }
      }
    }
    return std::nullopt;
  }

  const TRowValues& FFile;
  const TRowValues& FBase;
  TPairs FRun;
};

// The same run found from the last rows: the run of the rows reversed, turned back.
TPairs SharedRunFromTheEnd(const TRowValues& File, const TRowValues& Base) {
  const TRowValues file(File.rbegin(), File.rend()), base(Base.rbegin(), Base.rend());
  TPairs run = TSharedRun(file, base).Find();
  std::reverse(run.begin(), run.end());
  for (auto& [f, b] : run) f = File.size() - 1 - f, b = Base.size() - 1 - b;
  return run;
}

// Slides each row of the run to an equal row beside it, of the file or of the base, while that pairs
// more of the rows left between the run's rows (a row held twice in the base, one copy changed in
// the file: the run takes the copy that leaves the changed one beside its row of the file). Each
// slide pairs one more row, so there are fewer slides than rows.
void SlideAlongEqualRows(TPairs& Run, const TRowValues& File, const TRowValues& Base) {
  // Left[g] and Right[g]: the rows of the file and of the base between run row g - 1 and run row g
  // (the last: after the run).
  std::vector<std::ptrdiff_t> left(Run.size() + 1), right(Run.size() + 1);
  std::size_t file = 0, base = 0;
  for (std::size_t g = 0; g <= Run.size(); ++g) {
    const auto [f, b] = g < Run.size() ? Run[g] : std::pair(File.size(), Base.size());
    left[g] = std::ptrdiff_t(f - file);
    right[g] = std::ptrdiff_t(b - base);
    file = f + 1;
    base = b + 1;
  }
  for (std::size_t r = 0; r < Run.size(); ++r) {
    auto& [f, b] = Run[r];
    // The rows paired around run row r once the file's rows before it change by FileShift and the
    // base's by BaseShift.
    const auto paired = [&](std::ptrdiff_t FileShift, std::ptrdiff_t BaseShift) {
      return std::min(left[r] + FileShift, right[r] + BaseShift) +
             std::min(left[r + 1] - FileShift, right[r + 1] - BaseShift);
    };
    const auto slide = [&](std::ptrdiff_t FileShift, std::ptrdiff_t BaseShift) {
      f = std::size_t(std::ptrdiff_t(f) + FileShift);
      b = std::size_t(std::ptrdiff_t(b) + BaseShift);
      left[r] += FileShift, left[r + 1] -= FileShift;
      right[r] += BaseShift, right[r + 1] -= BaseShift;
    };
    for (;;) {
      const std::ptrdiff_t now = paired(0, 0);
      if (right[r] > 0 && Base[b - 1] == Base[b] && paired(0, -1) > now) slide(0, -1);
      else if (right[r + 1] > 0 && Base[b + 1] == Base[b] && paired(0, 1) > now) slide(0, 1);
      else if (left[r] > 0 && File[f - 1] == File[f] && paired(-1, 0) > now) slide(-1, 0);
      else if (left[r + 1] > 0 && File[f + 1] == File[f] && paired(1, 0) > now) slide(1, 0);
      else break;
    }
  }
}

// The places Run gives (rows of the file outside it that the base holds elsewhere take those rows,
// the others are paired in order between the run's rows), with the rows that move. Without Run,
// the rows of a wetland not given whole: none moves.
std::vector<TRowPlace> PlacesOf(const std::optional<TPairs>& Run, const TRowValues& File, const TRowValues& Base) {
  std::vector<TRowPlace> places(File.size());
  std::vector<bool> taken(Base.size(), false);
  auto take = [&](std::size_t FileRow, std::size_t BaseRow) {
    places[FileRow].Base = int(BaseRow);
    taken[BaseRow] = true;
  };
  if (Run)
    for (const auto& [file, base] : *Run) take(file, base);
  // Each row of the file left takes the first base row the same as it that no other row took: the
  // base rows left are listed by value, for the values of those rows alone.
  struct TRowsOfValue {
    std::vector<std::size_t> Rows;
    std::size_t Next = 0;  // the first not handed out
  };
  std::unordered_map<std::size_t, TRowsOfValue> byValue;
  for (std::size_t i = 0; i < File.size(); ++i)
    if (places[i].Base < 0) byValue.try_emplace(File[i]);
  for (std::size_t j = 0; j < Base.size() && !byValue.empty(); ++j) {
    if (taken[j]) continue;
    const auto it = byValue.find(Base[j]);
    if (it != byValue.end()) it->second.Rows.push_back(j);
  }
  for (std::size_t i = 0; i < File.size(); ++i) {
    if (places[i].Base >= 0) continue;
    TRowsOfValue& same = byValue[File[i]];
    if (same.Next < same.Rows.size()) take(i, same.Rows[same.Next++]);
  }
  if (!Run) return places;

  // Between two rows of the run (and before the first, after the last), the rows left paired in order.
  std::size_t i = 0, j = 0;
  auto pairBefore = [&](std::size_t File1, std::size_t Base1) {
    for (;;) {
      while (i < File1 && places[i].Base >= 0) ++i;
      while (j < Base1 && taken[j]) ++j;
      if (i >= File1 || j >= Base1) break;
      take(i, j);
    }
    i = File1 + 1;
    j = Base1 + 1;
  };
  for (const auto& [file, base] : *Run) pairBefore(file, base);
  pairBefore(File.size(), Base.size());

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

// The rows the places write: the rows of the file inserted, moved or changed, and the base's rows
// no row takes, deleted.
std::size_t Writes(const std::vector<TRowPlace>& Places, const TRowValues& File, const TRowValues& Base) {
  std::size_t writes = Base.size();
  for (std::size_t i = 0; i < Places.size(); ++i) {
    const TRowPlace& place = Places[i];
    if (place.Base < 0) {
      ++writes;
      continue;
    }
    --writes;
    if (place.Moves || File[i] != Base[std::size_t(place.Base)]) ++writes;
  }
  return writes;
}

}  // namespace

std::vector<TRowPlace> PlaceRows(const TRowValues& File, const TRowValues& Base, bool Whole) {
  if (!Whole) return PlacesOf(std::nullopt, File, Base);
  TPairs run = TSharedRun(File, Base).Find();
  SlideAlongEqualRows(run, File, Base);
  std::vector<TRowPlace> places = PlacesOf(run, File, Base);
  const std::size_t writes = Writes(places, File, Base);
  if (writes == 0) return places;
  TPairs fromTheEnd = SharedRunFromTheEnd(File, Base);
  SlideAlongEqualRows(fromTheEnd, File, Base);
  std::vector<TRowPlace> other = PlacesOf(fromTheEnd, File, Base);
  return Writes(other, File, Base) < writes ? other : places;
}

}  // namespace Exchange
