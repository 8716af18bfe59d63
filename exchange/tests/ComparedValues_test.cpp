// Tests of the values of a row as the base compares them: for columns of every affinity, the bytes
// of a stored value and of a value given by the file are the same exactly when SQLite holds the two
// the same; and the writes an import plans for a wetland's rows, which compares them so.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ComparedValues.h"
#include "ImportedRows.h"
#include "SqliteSession.h"
#include "StrUtils.h"
#include "../../db/tests/TestFolder.h"

using namespace Exchange;

namespace {

class ComparedValuesTest : public TestFolder {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    Session = std::make_unique<SqliteSession>(PathOf("values.db"), TSqliteOpenMode::CreateIfMissing);
  }
  void TearDown() override {
    Session.reset();
    TestFolder::TearDown();
  }
  std::unique_ptr<SqliteSession> Session;
};

// Each value stored (as SQL writes it) in a column of each declared type, against each value as the
// file gives it (bound): ComparedValue of the stored one and of ComparedForm's are the same bytes
// exactly when "column IS ? COLLATE BINARY" holds, the comparison the import made row by row.
TEST_F(ComparedValuesTest, BytesAreTheSameExactlyWhenTheColumnHoldsTheValuesTheSame) {
  const char* types[] = {"VARCHAR(20)", "NVARCHAR(13)", "TEXT", "MEMO",    "DOUBLE",
                         "INTEGER",     "DATETIME",     "BOOLEAN", "BLOB", ""};
  const char* stored[] = {"NULL",  "7",    "7.0",  "7.5",   "-0.0", "0",     "'7'",   "'007'",
                          "' 7 '", "'7.0'", "'abc'", "''",   "x'37'", "1e300", "4611686018427387905",
                          "9007199254740993", "'1e1'", "10"};
  const std::vector<Variant> given = {Variant::Null(), Variant(7),          Variant(7.0),          Variant(7.5),
                                      Variant(-0.0),   Variant(0),          Variant("7"),          Variant("007"),
                                      Variant(" 7 "),  Variant("7.0"),      Variant("abc"),        Variant(""),
                                      Variant(true),   Variant(1e300),      Variant(4611686018427387905LL),
                                      Variant(9007199254740993LL), Variant(9007199254740992.0), Variant("1e1"),
                                      Variant(10.0),   Variant("0x0A")};
  int same = 0, differ = 0;
  for (const char* type : types) {
    SCOPED_TRACE(String("declared ") + type);
    String values;
    for (const char* value : stored) values += String(values.empty() ? "(" : ", (") + value + ")";
    Session->ExecuteScript(String("DROP TABLE IF EXISTS T; CREATE TABLE T (V ") + type + "); INSERT INTO T VALUES " + values);
    SqliteStatement read = Session->PrepareNative("SELECT V FROM T ORDER BY rowid");
    SqliteStatement compare = Session->PrepareNative("SELECT V IS ?1 COLLATE BINARY FROM T ORDER BY rowid");
    SqliteStatement form = Session->PrepareNative("SELECT " + ComparedForm(type, 1));
    for (const Variant& value : given) {
      SCOPED_TRACE("given " + VarToStr(value));
      form.Reset();
      form.Bind(1, value);
      ASSERT_TRUE(form.Step());
      const std::string bytes = ComparedValue(form, 0);
      compare.Reset();
      compare.Bind(1, value);
      read.Reset();
      for (const char* value : stored) {
        ASSERT_TRUE(compare.Step() && read.Step());
        const bool held = compare.ColumnInt64(0) != 0;
        EXPECT_EQ(ComparedValue(read, 0) == bytes, held) << "stored " << value;
        (held ? same : differ)++;
      }
    }
  }
  // Both answers come up often: the comparison is not answered alike for every pair.
  EXPECT_GT(same, 100);
  EXPECT_GT(differ, 1000);
}

// What the checks above come to, for the columns the import writes.
TEST_F(ComparedValuesTest, ATextColumnTakesTextsByTheirBytesAndANumericColumnTextsThatReadAsNumbers) {
  const struct {
    const char* Type;
    const char* Stored;
    Variant Given;
    bool Same;
  } cases[] = {
      {"VARCHAR(20)", "'007'", Variant("7"), false},  {"VARCHAR(20)", "'Marais'", Variant("MARAIS"), false},
      {"VARCHAR(20)", "'7'", Variant(7), true},       {"MEMO", "'007'", Variant("7"), true},
      {"DATETIME", "39000", Variant(39000.0), true},  {"DOUBLE", "2", Variant(2.5), false},
      {"DOUBLE", "NULL", Variant::Null(), true},      {"VARCHAR(20)", "''", Variant::Null(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Type) + " " + c.Stored);
    Session->ExecuteScript(String("DROP TABLE IF EXISTS T; CREATE TABLE T (V ") + c.Type + "); INSERT INTO T VALUES (" +
                           c.Stored + ")");
    SqliteStatement read = Session->PrepareNative("SELECT V FROM T");
    SqliteStatement form = Session->PrepareNative("SELECT " + ComparedForm(c.Type, 1));
    form.Bind(1, c.Given);
    ASSERT_TRUE(read.Step() && form.Step());
    EXPECT_EQ(ComparedValue(read, 0) == ComparedValue(form, 0), c.Same);
  }
}

// The writes planned for a wetland's rows, compared as the base compares them: a row the base holds
// once its columns' affinities apply is kept, a changed one is updated in the columns that differ,
// and of 2,000 rows with one changed, only that one is written.
TEST_F(ComparedValuesTest, AWetlandsRowsAreWrittenWhereTheBaseHoldsThemOtherwise) {
  Session->ExecuteScript(
      "CREATE TABLE T_ROWS (ZH_CODE VARCHAR(13) NOT NULL, NOMBRE MEMO, TEXTE VARCHAR(10));"
      "INSERT INTO T_ROWS VALUES ('A', '007', 'x'), ('A', 8, 'y'), ('A', 9, '7');");
  TImportedRows rows(*Session, "T_ROWS", {"ZH_CODE", "NOMBRE", "TEXTE"}, {});
  // "007" in the memo column is 7 (numeric affinity), as are "7" and 7.0; 7.0 in the text column is
  // "7.0", not "7"; "Y" is not "y".
  const std::vector<std::vector<Variant>> file = {
      {Variant("A"), Variant("7"), Variant("x")},
      {Variant("A"), Variant(8.0), Variant("Y")},
      {Variant("A"), Variant(9), Variant(7.0)},
  };
  const std::vector<TRowWrite> writes = rows.PlanInOrder(file, true);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].Row, 1u);
  EXPECT_EQ(writes[0].RowId, 2);
  EXPECT_EQ(writes[0].Changed, std::uint64_t(1) << 2);
  EXPECT_FALSE(writes[0].Inserted || writes[0].Moves);
  EXPECT_EQ(writes[1].Row, 2u);
  EXPECT_EQ(writes[1].RowId, 3);
  EXPECT_EQ(writes[1].Changed, std::uint64_t(1) << 2);

  Session->ExecuteScript(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
      "INSERT INTO T_ROWS SELECT 'B', i, 'Ligne ' || i FROM n");
  std::vector<std::vector<Variant>> many;
  for (int i = 1; i <= 2000; ++i) many.push_back({Variant("B"), Variant(i), Variant("Ligne " + IntToStr(i))});
  many[1000][2] = Variant("Ligne 1001 bis");
  TImportedRows again(*Session, "T_ROWS", {"ZH_CODE", "NOMBRE", "TEXTE"}, {});
  const std::vector<TRowWrite> one = again.PlanInOrder(many, true);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].Row, 1000u);
  EXPECT_EQ(one[0].RowId, 3 + 1001);
  EXPECT_EQ(one[0].Changed, std::uint64_t(1) << 2);
  EXPECT_FALSE(one[0].Inserted || one[0].Moves);
}

}  // namespace
