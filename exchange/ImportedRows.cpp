// This file implements TImportedRows: a row of the file matched with the base's row of the same
// identity, and written only where they differ.
#include "ImportedRows.h"

#include <algorithm>
#include <cassert>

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
    for (const TSqliteColumnInfo& c : schema)
      if (SameText(c.Name, column)) notNull = c.NotNull;
    FNotNull.push_back(notNull);
  }
}

TRowWritten TImportedRows::Write(const std::vector<Variant>& Values) {
  assert(Values.size() == FColumns.size());
  std::uint64_t assigned = 0;
  for (std::size_t i = 0; i < Values.size(); ++i)
    if (!VarIsEmpty(Values[i])) assigned |= std::uint64_t(1) << i;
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
    for (std::size_t i = 0; i < FColumns.size(); ++i)
      if (ColumnIn(assigned, i) && find.ColumnInt64(int(i) + 1) == 0) changed |= std::uint64_t(1) << i;
  }
  find.Reset();

  if (!found) {
    SqliteStatement& insert = Insert(assigned);
    BindValues(insert, Values, assigned, 1);
    // A trigger of the base may skip the row (RAISE(IGNORE)): there is then no row to keep.
    if (insert.Execute() > 0) FKept.insert(FSession.LastInsertRowId());
    return TRowWritten::Inserted;
  }
  FKept.insert(rowId);
  if (changed == 0) return TRowWritten::Unchanged;
  SqliteStatement& update = Update(changed);
  BindValues(update, Values, changed, 1);
  int last = 0;
  for (std::size_t i = 0; i < FColumns.size(); ++i) last += ColumnIn(changed, i);
  update.BindInt64(last + 1, rowId);
  update.Execute();
  return TRowWritten::Updated;
}

std::vector<std::pair<long long, String>> TImportedRows::NotKept(const String& Codes) {
  std::vector<std::pair<long long, String>> rows;
  SqliteStatement list = FSession.PrepareNative("SELECT rowid, ZH_CODE FROM " + QuoteSql(FTable) +
                                                " WHERE ZH_CODE IN (SELECT ZH_CODE FROM temp." + Codes + ")");
  while (list.Step())
    if (FKept.count(list.ColumnInt64(0)) == 0) rows.emplace_back(list.ColumnInt64(0), list.ColumnText(1));
  return rows;
}

void TImportedRows::Delete(long long RowId) {
  if (!FDelete)
    FDelete = std::make_unique<SqliteStatement>(
        FSession.PrepareNative("DELETE FROM " + QuoteSql(FTable) + " WHERE rowid = ?"));
  FDelete->Reset();
  FDelete->BindInt64(1, RowId);
  FDelete->Execute();
}

// Binds the values of the columns in Which, in their order, from parameter First on.
void TImportedRows::BindValues(SqliteStatement& Statement, const std::vector<Variant>& Values, std::uint64_t Which,
                               int First) {
  int index = First;
  for (std::size_t i = 0; i < Values.size(); ++i)
    if (ColumnIn(Which, i)) Statement.Bind(index++, Values[i]);
}

// SELECT rowid and, for each column, whether the base's value is the file's as the import would
// store it ("c" IS ?k once the column's type applies to ?k, compared byte for byte), of the rows
// of the same identity. A column that cannot be null compares its key with "=", which the key's
// index serves; one that can be (a permanence, a type of inventory, a year) takes an empty text
// and a null as the same, as the table's unique index does.
SqliteStatement& TImportedRows::Find() {
  if (FFind) {
    FFind->Reset();
    return *FFind;
  }
  String exact, identity;
  auto param = [](std::size_t i) { return "?" + IntToStr(int(i) + 1); };
  auto add = [&](const String& Condition) { identity += (identity.empty() ? "" : " AND ") + Condition; };
  for (std::size_t i = 0; i < FColumns.size(); ++i) {
    const String column = QuoteSql(FColumns[i]);
    exact += ", " + column + " IS " + param(i) + " COLLATE BINARY";
    const bool key = FKey.empty() || std::find(FKey.begin(), FKey.end(), i) != FKey.end();
    if (!key) continue;
    if (FNotNull[i]) add(column + " = " + param(i));
    if (FKey.empty()) add(column + " IS " + param(i) + " COLLATE BINARY");
    else if (!FNotNull[i])
      add("(" + column + " = " + param(i) + " OR (ifnull(" + column + ", '') = '' AND ifnull(" + param(i) +
          ", '') = ''))");
  }
  FFind = std::make_unique<SqliteStatement>(
      FSession.PrepareNative("SELECT rowid" + exact + " FROM " + QuoteSql(FTable) + " WHERE " + identity));
  return *FFind;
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

SqliteStatement& TImportedRows::Update(std::uint64_t Changed) {
  auto it = FUpdates.find(Changed);
  if (it == FUpdates.end()) {
    String sets;
    for (std::size_t i = 0; i < FColumns.size(); ++i)
      if (ColumnIn(Changed, i)) sets += (sets.empty() ? "" : ", ") + QuoteSql(FColumns[i]) + " = ?";
    it = FUpdates.emplace(Changed, FSession.PrepareNative("UPDATE " + QuoteSql(FTable) + " SET " + sets +
                                                          " WHERE rowid = ?"))
             .first;
  }
  it->second.Reset();
  return it->second;
}

}  // namespace Exchange
