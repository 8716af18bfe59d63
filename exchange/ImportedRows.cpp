// This file implements TImportedRows: a row of the file matched with the base's row of the same
// identity, or of a table without a key with the base's row in its place, and written only where
// they differ.
#include "ImportedRows.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <unordered_map>

#include "ComparedValues.h"
#include "RowPlaces.h"
#include "SqlTokens.h"
#include "SqliteSession.h"
#include "StrUtils.h"
#include "TextOrder.h"

namespace Exchange {

namespace {

bool ColumnIn(std::uint64_t Set, std::size_t Column) { return (Set >> Column) & 1; }

}  // namespace

TImportedRows::TImportedRows(SqliteSession& Session, const String& Table, std::vector<String> Columns,
                             std::vector<std::size_t> Key)
    : FSession(Session), FTable(Table), FColumns(std::move(Columns)), FKey(std::move(Key)) {
  assert(!FColumns.empty() && FColumns.size() <= 64);
  const std::vector<TSqliteColumnInfo> schema = FSession.TableColumns(FTable);
  for (const String& column : FColumns) {
    bool notNull = false;
    String type;
    for (const TSqliteColumnInfo& c : schema)
      if (SameText(c.Name, column)) notNull = c.NotNull, type = c.DeclaredType;
    FNotNull.push_back(notNull);
    FDeclaredTypes.push_back(type);
  }
}

TRowWritten TImportedRows::Write(const std::vector<Variant>& Values) {
  assert(!FKey.empty() && Values.size() == FColumns.size());
  const std::uint64_t assigned = Assigned(Values);
  assert(std::all_of(FKey.begin(), FKey.end(), [&](std::size_t k) { return ColumnIn(assigned, k); }));

  // The first row of that identity that no other row of the file took, and the columns whose
  // values differ from the file's.
  SqliteStatement& find = Find();
  BindValues(find, Values, ~std::uint64_t(0), 1);
  long long rowId = 0;
  bool found = false;
  std::uint64_t changed = 0;
  while (!found && find.Step()) {
    rowId = find.ColumnInt64(0);
    if (FKept.count(rowId) != 0) continue;
    found = true;
    changed = ChangedColumns(find, assigned);
  }
  find.Reset();

  if (!found) {
    WriteRow({0, true}, Values);
    return TRowWritten::Inserted;
  }
  if (changed == 0) {
    FKept.insert(rowId);
    return TRowWritten::Unchanged;
  }
  WriteRow({0, false, rowId, changed}, Values);
  return TRowWritten::Updated;
}

std::vector<TRowWrite> TImportedRows::PlanInOrder(const std::vector<std::vector<Variant>>& Rows, bool Whole) {
  assert(FKey.empty() && SameText(FColumns[0], "ZH_CODE"));
  if (Rows.empty()) return {};
  // The usual file holds the rows as the base does: each compared with the base row in its place,
  // the base's first rows read alone. A base row after them is the file's no longer, deleted later.
  const TWetlandRows first = WetlandRows(Rows[0], Rows.size());
  bool asTheBase = first.size() == Rows.size() && first.front().second == 0;
  for (std::size_t i = 1; asTheBase && i < Rows.size(); ++i) asTheBase = Differences(Rows[i], first[i].first) == 0;
  if (asTheBase) {
    for (const auto& [rowId, changed] : first) FKept.insert(rowId);
    return {};
  }
  std::vector<TRowWrite> writes;
  // A wetland new to the base (mostly): every row inserted.
  if (first.empty()) {
    for (std::size_t i = 0; i < Rows.size(); ++i) writes.push_back({i, true});
    return writes;
  }

  // Otherwise the wetland's rows of the base are read whole, once, and each row, of the file and of
  // the base, is numbered by its values as the base compares them: the same number, the same row.
  const auto base = WetlandValues(Rows[0][0]);
  std::vector<TComparedRow> file;
  file.reserve(Rows.size());
  for (const std::vector<Variant>& row : Rows) file.push_back(ComparedRow(row));
  const std::uint64_t compared = Assigned(Rows[0]);
  std::unordered_map<std::string, std::size_t> numbers;
  const auto number = [&](const TComparedRow& Row) {
    std::string values;
    for (std::size_t c = 0; c < FColumns.size(); ++c)
      if (ColumnIn(compared, c)) values += Row[c];
    return numbers.try_emplace(std::move(values), numbers.size()).first->second;
  };
  TRowValues baseRows, fileRows;
  for (const auto& [rowId, values] : base) baseRows.push_back(number(values));
  for (std::size_t i = 0; i < Rows.size(); ++i)
    fileRows.push_back(Assigned(Rows[i]) == compared ? number(file[i]) : SIZE_MAX - i);

  const std::vector<TRowPlace> places = PlaceRows(fileRows, baseRows, Whole);
  for (std::size_t i = 0; i < places.size(); ++i) {
    const TRowPlace& place = places[i];
    if (place.Base < 0) {
      writes.push_back({i, true});
      continue;
    }
    const auto& [rowId, values] = base[std::size_t(place.Base)];
    const std::uint64_t assigned = Assigned(Rows[i]);
    std::uint64_t changed = 0;
    for (std::size_t c = 0; c < FColumns.size(); ++c)
      if (ColumnIn(assigned, c) && file[i][c] != values[c]) changed |= std::uint64_t(1) << c;
    if (changed == 0 && !place.Moves) FKept.insert(rowId);
    else writes.push_back({i, false, rowId, changed, place.Moves});
  }
  return writes;
}

void TImportedRows::WriteRow(const TRowWrite& Write, const std::vector<Variant>& Values) {
  assert(Values.size() == FColumns.size());
  if (Write.Inserted) {
    const std::uint64_t assigned = Assigned(Values);
    SqliteStatement& insert = Insert(assigned);
    BindValues(insert, Values, assigned, 1);
    // A trigger of the base may skip the row (RAISE(IGNORE)): there is then no row to keep.
    if (insert.Execute() > 0) FKept.insert(FSession.LastInsertRowId());
    return;
  }
  assert(Write.Changed != 0 || Write.Moves);
  // A row that moves takes the rowid after the table's last, its other values as they are.
  long long rowId = Write.RowId;
  if (Write.Moves) {
    SqliteStatement& last = Statement(FLast, [&] { return "SELECT max(rowid) FROM " + QuoteSql(FTable); });
    last.Step();
    rowId = last.ColumnInt64(0) + 1;
    last.Reset();
  }
  SqliteStatement& update = Update(Write.Changed, Write.Moves);
  int index = 1;
  if (Write.Moves) update.BindInt64(index++, rowId);
  BindValues(update, Values, Write.Changed, index);
  for (std::size_t i = 0; i < FColumns.size(); ++i) index += ColumnIn(Write.Changed, i);
  update.BindInt64(index, Write.RowId);
  // Skipped by a trigger, the row stays where it was.
  FKept.insert(update.Execute() > 0 ? rowId : Write.RowId);
}

std::vector<std::pair<long long, String>> TImportedRows::NotKept(const String& Codes) {
  std::vector<std::pair<long long, String>> rows;
  SqliteStatement list = FSession.PrepareNative("SELECT rowid, ZH_CODE FROM " + QuoteSql(FTable) +
                                                " WHERE ZH_CODE IN (SELECT ZH_CODE FROM temp." + Codes + ") ORDER BY rowid");
  while (list.Step())
    if (FKept.count(list.ColumnInt64(0)) == 0) rows.emplace_back(list.ColumnInt64(0), list.ColumnText(1));
  return rows;
}

void TImportedRows::Delete(long long RowId) {
  SqliteStatement& erase = Statement(FDelete, [&] { return "DELETE FROM " + QuoteSql(FTable) + " WHERE rowid = ?"; });
  erase.BindInt64(1, RowId);
  erase.Execute();
}

// Binds the values of the columns in Which, in their order, from parameter First on.
void TImportedRows::BindValues(SqliteStatement& Statement, const std::vector<Variant>& Values, std::uint64_t Which,
                               int First) {
  int index = First;
  for (std::size_t i = 0; i < Values.size(); ++i)
    if (ColumnIn(Which, i)) Statement.Bind(index++, Values[i]);
}

std::uint64_t TImportedRows::Assigned(const std::vector<Variant>& Values) const {
  std::uint64_t assigned = 0;
  for (std::size_t i = 0; i < Values.size(); ++i)
    if (!VarIsEmpty(Values[i])) assigned |= std::uint64_t(1) << i;
  return assigned;
}

// The columns, of those Assigned, whose comparison (Comparisons, from the statement's second
// column on) says the base's value is not the file's.
std::uint64_t TImportedRows::ChangedColumns(const SqliteStatement& Compared, std::uint64_t Assigned) const {
  std::uint64_t changed = 0;
  for (std::size_t i = 0; i < FColumns.size(); ++i)
    if (ColumnIn(Assigned, i) && Compared.ColumnInt64(int(i) + 1) == 0) changed |= std::uint64_t(1) << i;
  return changed;
}

// For each column, whether the base's value is the file's as the import would store it ("c" IS ?k
// once the column's type applies to ?k, compared byte for byte): ", c1 IS ?1 ..., cn IS ?n".
String TImportedRows::Comparisons() const {
  String exact;
  for (std::size_t i = 0; i < FColumns.size(); ++i)
    exact += ", " + QuoteSql(FColumns[i]) + " IS ?" + IntToStr(int(i) + 1) + " COLLATE BINARY";
  return exact;
}

// SELECT rowid and the comparisons of the rows of the same identity. A column that cannot be null
// compares its key with "=", which the key's index serves; one that can be (a permanence, a type
// of inventory, a year) takes an empty text and a null as the same, as the table's unique index
// does.
SqliteStatement& TImportedRows::Find() {
  return Statement(FFind, [&] {
    String identity;
    auto param = [](std::size_t i) { return "?" + IntToStr(int(i) + 1); };
    auto add = [&](const String& Condition) { identity += (identity.empty() ? "" : " AND ") + Condition; };
    for (std::size_t i : FKey) {
      const String column = QuoteSql(FColumns[i]);
      if (FNotNull[i]) add(column + " = " + param(i));
      else
        add("(" + column + " = " + param(i) + " OR (ifnull(" + column + ", '') = '' AND ifnull(" + param(i) +
            ", '') = ''))");
    }
    return "SELECT rowid" + Comparisons() + " FROM " + QuoteSql(FTable) + " WHERE " + identity;
  });
}

// A statement prepared at its first use (its text made then), reset at each.
SqliteStatement& TImportedRows::Statement(std::unique_ptr<SqliteStatement>& Cached,
                                          const std::function<String()>& Sql) {
  if (!Cached) Cached = std::make_unique<SqliteStatement>(FSession.PrepareNative(Sql()));
  Cached->Reset();
  return *Cached;
}

// The columns whose values differ between Values and the base's row RowId.
std::uint64_t TImportedRows::Differences(const std::vector<Variant>& Values, long long RowId) {
  const int last = int(FColumns.size()) + 1;
  SqliteStatement& compare = Statement(FCompare, [&] {
    return "SELECT 0" + Comparisons() + " FROM " + QuoteSql(FTable) + " WHERE rowid = ?" + IntToStr(last);
  });
  const std::uint64_t assigned = Assigned(Values);
  BindValues(compare, Values, ~std::uint64_t(0), 1);
  compare.BindInt64(last, RowId);
  const std::uint64_t changed = compare.Step() ? ChangedColumns(compare, assigned) : assigned;
  compare.Reset();
  return changed;
}

// The first Count rows of the wetland of Values (its ZH_CODE, as the column compares codes) that no
// row of the file took, by rowid, each with the columns whose values differ from Values.
TImportedRows::TWetlandRows TImportedRows::WetlandRows(const std::vector<Variant>& Values, std::size_t Count) {
  SqliteStatement& compare = Statement(FWetland, [&] {
    return "SELECT rowid" + Comparisons() + " FROM " + QuoteSql(FTable) + " WHERE \"ZH_CODE\" = ?1 ORDER BY rowid";
  });
  const std::uint64_t assigned = Assigned(Values);
  BindValues(compare, Values, ~std::uint64_t(0), 1);
  TWetlandRows rows;
  while (rows.size() < Count && compare.Step())
    if (FKept.count(compare.ColumnInt64(0)) == 0)
      rows.emplace_back(compare.ColumnInt64(0), ChangedColumns(compare, assigned));
  compare.Reset();
  return rows;
}

// The rows of the wetland of Code (as ZH_CODE compares codes) that no row of the file took, by
// rowid, each with its values as the base compares them.
std::vector<std::pair<long long, TImportedRows::TComparedRow>> TImportedRows::WetlandValues(const Variant& Code) {
  SqliteStatement& read = Statement(FWetlandValues, [&] {
    String columns;
    for (const String& column : FColumns) columns += ", " + QuoteSql(column);
    return "SELECT rowid" + columns + " FROM " + QuoteSql(FTable) + " WHERE \"ZH_CODE\" = ?1 ORDER BY rowid";
  });
  read.Bind(1, Code);
  std::vector<std::pair<long long, TComparedRow>> rows;
  while (read.Step()) {
    if (FKept.count(read.ColumnInt64(0)) != 0) continue;
    TComparedRow values;
    for (std::size_t c = 0; c < FColumns.size(); ++c) values.push_back(ComparedValue(read, int(c) + 1));
    rows.emplace_back(read.ColumnInt64(0), std::move(values));
  }
  read.Reset();
  return rows;
}

// The values of a row of the file as the base compares them with its own, each column's affinity
// applied.
TImportedRows::TComparedRow TImportedRows::ComparedRow(const std::vector<Variant>& Values) {
  SqliteStatement& read = Statement(FComparedRow, [&] {
    String forms;
    for (std::size_t c = 0; c < FColumns.size(); ++c)
      forms += (forms.empty() ? "SELECT " : ", ") + ComparedForm(FDeclaredTypes[c], int(c) + 1);
    return forms;
  });
  BindValues(read, Values, ~std::uint64_t(0), 1);
  [[maybe_unused]] const bool row = read.Step();  // a SELECT without a table gives its one row
  assert(row);
  TComparedRow values;
  for (std::size_t c = 0; c < FColumns.size(); ++c) values.push_back(ComparedValue(read, int(c)));
  read.Reset();
  return values;
}

SqliteStatement& TImportedRows::Insert(std::uint64_t Assigned) {
  auto it = FInserts.find(Assigned);
  if (it == FInserts.end()) {
    String list, marks;
    for (std::size_t i = 0; i < FColumns.size(); ++i) {
      if (!ColumnIn(Assigned, i)) continue;
      list += (list.empty() ? "" : ", ") + QuoteSql(FColumns[i]);
      marks += marks.empty() ? "?" : ", ?";
    }
    it = FInserts
             .emplace(Assigned, FSession.PrepareNative("INSERT INTO " + QuoteSql(FTable) + " (" + list + ") VALUES (" +
                                                       marks + ")"))
             .first;
  }
  it->second.Reset();
  return it->second;
}

SqliteStatement& TImportedRows::Update(std::uint64_t Changed, bool Moves) {
  auto it = FUpdates.find({Changed, Moves});
  if (it == FUpdates.end()) {
    String sets = Moves ? "rowid = ?" : "";
    for (std::size_t i = 0; i < FColumns.size(); ++i)
      if (ColumnIn(Changed, i)) sets += (sets.empty() ? "" : ", ") + QuoteSql(FColumns[i]) + " = ?";
    it = FUpdates.emplace(std::pair(Changed, Moves), FSession.PrepareNative("UPDATE " + QuoteSql(FTable) + " SET " +
                                                                              sets + " WHERE rowid = ?"))
             .first;
  }
  it->second.Reset();
  return it->second;
}

}  // namespace Exchange
