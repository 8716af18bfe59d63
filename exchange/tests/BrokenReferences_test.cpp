// Tests of the search for rows whose foreign key points to no row: it agrees with SQLite's own check
// on every reference SQLite follows, checks each reference of a table on its own (one SQLite
// refuses to follow hides none of the others), knows a broken row by its values in every kind of
// table, and says which references no one can check.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>

#include "BrokenReferences.h"
#include "SqliteSession.h"
#include "SqliteStatement.h"
#include "StrUtils.h"
#include "../../db/tests/TestFolder.h"

namespace {

class BrokenReferencesTest : public TestFolder {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    Session = std::make_unique<SqliteSession>(PathOf("refs.db"), TSqliteOpenMode::CreateIfMissing);
  }
  void TearDown() override {
    Session.reset();
    TestFolder::TearDown();
  }
  // Made as an operator makes rows that break their keys: with the keys off.
  void Make(const String& Sql) {
    Session->ExecuteScript("PRAGMA foreign_keys = OFF");
    Session->ExecuteScript(Sql);
    Session->ExecuteScript("PRAGMA foreign_keys = ON");
  }
  // The rows SQLite's own check finds broken in Table: each key's number with the row's rowid (-1
  // in a table without rowids).
  std::multiset<std::pair<long long, long long>> SqliteFinds(const String& Table) {
    std::multiset<std::pair<long long, long long>> Rows;
    SqliteStatement Check = Session->PrepareNative("SELECT fkid, rowid FROM pragma_foreign_key_check(?)");
    Check.BindText(1, Table);
    while (Check.Step()) Rows.insert({Check.ColumnInt64(0), Check.ColumnIsNull(1) ? -1 : Check.ColumnInt64(1)});
    return Rows;
  }
  std::multiset<std::pair<long long, long long>> Found(const String& Table) {
    std::multiset<std::pair<long long, long long>> Rows;
    for (const TBrokenReference& Row : FindBrokenReferences(*Session, {Table}).Broken)
      Rows.insert({Row.Key, Row.HasRowId ? Row.RowId : -1});
    return Rows;
  }

  std::unique_ptr<SqliteSession> Session;
};

// On every reference SQLite follows, the same rows as its own check: the values compared in the
// collation and with the affinity of the columns pointed to, a reference with a column not given
// left alone, a table pointed to that does not exist holding no row.
TEST_F(BrokenReferencesTest, AgreesWithSQLitesOwnCheckOnEveryReferenceItFollows) {
  const struct {
    const char* Case;
    const char* Sql;  // makes P (pointed to) and C (referring), rows broken and not
    std::size_t Broken;
  } Cases[] = {
      {"text, the program's collation: case alone differs",
       "CREATE TABLE P (K TEXT COLLATE VELBOR PRIMARY KEY); INSERT INTO P VALUES ('\xE9tang');"
       "CREATE TABLE C (K TEXT REFERENCES P(K)); INSERT INTO C VALUES ('\xC9TANG'), ('etang'), ('mare')",
       2},
      {"text, binary collation", "CREATE TABLE P (K TEXT PRIMARY KEY); INSERT INTO P VALUES ('abc');"
                                 "CREATE TABLE C (K TEXT COLLATE NOCASE REFERENCES P(K)); INSERT INTO C VALUES ('ABC'), ('abc')",
       1},
      {"the rowid's alias, named by the primary key alone",
       "CREATE TABLE P (ID INTEGER PRIMARY KEY, N TEXT); INSERT INTO P VALUES (5, 'x');"
       "CREATE TABLE C (ID TEXT REFERENCES P); INSERT INTO C VALUES ('5'), ('5.0'), (5), ('cinq'), (6)",
       2},
      {"a number in a text column", "CREATE TABLE P (K TEXT UNIQUE); INSERT INTO P VALUES ('7');"
                                    "CREATE TABLE C (K INTEGER REFERENCES P(K)); INSERT INTO C VALUES (7), ('7a'), (8)",
       2},
      {"a long text stored as a number", "CREATE TABLE P (K MEMO UNIQUE); INSERT INTO P VALUES ('007');"
                                         "CREATE TABLE C (K TEXT REFERENCES P(K)); INSERT INTO C VALUES ('007'), ('7.0'), ('7a')",
       1},
      {"two columns, one not given",
       "CREATE TABLE P (A TEXT, B TEXT, PRIMARY KEY (A, B)) WITHOUT ROWID; INSERT INTO P VALUES ('a', '1');"
       "CREATE TABLE C (A TEXT, B TEXT, FOREIGN KEY (A, B) REFERENCES P(A, B));"
       "INSERT INTO C VALUES ('a', '1'), ('a', NULL), ('a', '2'), ('b', '1')",
       2},
      {"a table referring to itself",
       "CREATE TABLE C (ID INTEGER PRIMARY KEY, PARENT INTEGER REFERENCES C(ID));"
       "INSERT INTO C VALUES (1, NULL), (2, 1), (3, 9)",
       1},
      {"a table pointed to that does not exist", "CREATE TABLE C (K TEXT REFERENCES DISPARUE(K)); INSERT INTO C VALUES ('a'), (NULL)",
       1},
      {"a table without rowids referring",
       "CREATE TABLE P (K TEXT PRIMARY KEY); INSERT INTO P VALUES ('a');"
       "CREATE TABLE C (ID TEXT PRIMARY KEY, K TEXT REFERENCES P(K)) WITHOUT ROWID;"
       "INSERT INTO C VALUES ('1', 'a'), ('2', 'b'), ('3', 'c')",
       2},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Case);
    Session->ExecuteScript("DROP TABLE IF EXISTS C; DROP TABLE IF EXISTS P");
    Make(C.Sql);
    const auto Sqlite = SqliteFinds("C");
    EXPECT_EQ(Sqlite.size(), C.Broken) << "the case is what it says";
    EXPECT_EQ(Found("C"), Sqlite);
  }
}

// A table holding a reference SQLite refuses to follow (to columns that are no key of the table
// they name: its own check fails for the whole table) and others: each is checked on its own, the
// one without a key by the same rule, and each broken row is known by its values.
TEST_F(BrokenReferencesTest, AReferenceWithoutAKeyHidesNoneOfTheOthers) {
  Make("CREATE TABLE P (ID TEXT PRIMARY KEY, NOM TEXT); INSERT INTO P VALUES ('1', 'un'), ('2', 'deux');"
       "CREATE TABLE C (ID INTEGER PRIMARY KEY, LIEU TEXT REFERENCES P(NOM), CODE TEXT REFERENCES P(ID));"
       "INSERT INTO C VALUES (1, 'un', '1'), (2, 'trois', '1'), (3, 'deux', '4')");
  EXPECT_THROW(SqliteFinds("C"), ESqliteError) << "SQLite's own check fails for the whole table";
  const TReferencesChecked Checked = FindBrokenReferences(*Session, {"C"});
  EXPECT_TRUE(Checked.Unchecked.empty());
  ASSERT_EQ(Checked.Broken.size(), 2u);
  // foreign_key_list numbers the references from the last declared.
  EXPECT_EQ(Checked.Broken[0].RowId, 3);
  EXPECT_EQ(Checked.Broken[0].Columns, std::vector<String>{"CODE = '4'"});
  EXPECT_EQ(NameOfRow(Checked.Broken[0]), "rowid 3 : CODE = '4'");
  EXPECT_EQ(Checked.Broken[1].RowId, 2);
  EXPECT_EQ(Checked.Broken[1].Columns, std::vector<String>{"LIEU = 'trois'"});
}

// In a table without rowids, with a key of one column or of several, broken rows are known by
// their keys: one row mended and another broken is a row broken since, however many there are.
TEST_F(BrokenReferencesTest, ARowIsKnownByItsValuesInEveryKindOfTable) {
  const struct {
    const char* Case;
    const char* Table;
    String Named;  // the row broken after alone
  } Cases[] = {
      {"rowids", "CREATE TABLE C (ID INTEGER PRIMARY KEY, ZH TEXT, ACT TEXT, FOREIGN KEY (ZH, ACT) REFERENCES P);"
                 "INSERT INTO C VALUES (1, 'Z1', '99'), (2, 'Z1', '10')",
       "rowid 2 : ZH = 'Z1', ACT = '10'"},
      {"without rowids, a key of one column",
       "CREATE TABLE C (ID TEXT PRIMARY KEY, ZH TEXT, ACT TEXT, FOREIGN KEY (ZH, ACT) REFERENCES P) WITHOUT ROWID;"
       "INSERT INTO C VALUES ('a', 'Z1', '99'), ('b', 'Z1', '10')",
       "ID = 'b', ZH = 'Z1', ACT = '10'"},
      {"without rowids, the referring columns its key",
       "CREATE TABLE C (ZH TEXT, ACT TEXT, PRIMARY KEY (ZH, ACT), FOREIGN KEY (ZH, ACT) REFERENCES P) WITHOUT ROWID;"
       "INSERT INTO C VALUES ('Z1', '99'), ('Z1', '10')",
       "ZH = 'Z1', ACT = '10'"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Case);
    Session->ExecuteScript("DROP TABLE IF EXISTS C; DROP TABLE IF EXISTS P");
    Make("CREATE TABLE P (ZH TEXT, ACT TEXT, PRIMARY KEY (ZH, ACT)); INSERT INTO P VALUES ('Z1', '10')");
    Make(C.Table);
    const std::vector<TBrokenReference> Before = FindBrokenReferences(*Session, {"C"}).Broken;
    ASSERT_EQ(Before.size(), 1u);
    // Activity 99 comes, 10 goes.
    Make("UPDATE P SET ACT = '99'");
    const std::vector<TBrokenReference> After = FindBrokenReferences(*Session, {"C"}).Broken;
    ASSERT_EQ(After.size(), 1u);
    const std::vector<TBrokenReference> Since = BrokenSince(Before, After);
    ASSERT_EQ(Since.size(), 1u);
    EXPECT_EQ(NameOfRow(Since[0]), C.Named);
    EXPECT_TRUE(BrokenSince(After, After).empty());
  }
}

// References that name nothing their rows could point to: no one can check them, and the search
// says which and why, while it checks the other references of their table.
TEST_F(BrokenReferencesTest, AReferenceToNothingDefinableIsSaidUncheckedAndTheOthersChecked) {
  const struct {
    const char* Case;
    const char* Reference;
    const char* Why;
  } Cases[] = {
      {"a column the table lacks", "REFERENCES P(NOX)", "P n'a pas de colonne NOX"},
      {"a primary key the table lacks", "REFERENCES SANSCLE", "SANSCLE n'a pas de cl\xE9 primaire"},
      {"a primary key of two columns", "REFERENCES DEUX", "la cl\xE9 primaire de DEUX a 2 colonne(s), la r\xE9" "f\xE9rence 1"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Case);
    Session->ExecuteScript("DROP TABLE IF EXISTS C; DROP TABLE IF EXISTS P; DROP TABLE IF EXISTS SANSCLE;"
                           "DROP TABLE IF EXISTS DEUX");
    Make("CREATE TABLE P (ID TEXT PRIMARY KEY); INSERT INTO P VALUES ('1');"
         "CREATE TABLE SANSCLE (X TEXT); CREATE TABLE DEUX (A TEXT, B TEXT, PRIMARY KEY (A, B));"
         "CREATE TABLE C (ID INTEGER PRIMARY KEY, X TEXT " + String(C.Reference) + ", CODE TEXT REFERENCES P(ID));"
         "INSERT INTO C VALUES (1, 'x', '1'), (2, 'y', '2')");
    const TReferencesChecked Checked = FindBrokenReferences(*Session, {"C"});
    ASSERT_EQ(Checked.Unchecked.size(), 1u);
    EXPECT_EQ(Checked.Unchecked[0].Table, "C");
    EXPECT_EQ(Checked.Unchecked[0].Why, C.Why);
    ASSERT_EQ(Checked.Broken.size(), 1u);
    EXPECT_EQ(NameOfRow(Checked.Broken[0]), "rowid 2 : CODE = '2'");
  }
}

// A reference to a column that no index holds, between two tables of 40,000 rows: SQLite makes an
// index for the search, where a look-up per row through the whole table took minutes.
TEST_F(BrokenReferencesTest, AReferenceToColumnsNoIndexHoldsIsCheckedInTimeBoundedByItsRows) {
  Make("CREATE TABLE P (ID INTEGER PRIMARY KEY, NOM TEXT COLLATE VELBOR);"
       "CREATE TABLE C (ID INTEGER PRIMARY KEY, NOM TEXT REFERENCES P(NOM));"
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000)"
       " INSERT INTO P SELECT i, 'lieu ' || i FROM n;"
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000)"
       " INSERT INTO C SELECT i, 'LIEU ' || (i + 3) FROM n");
  const auto Start = std::chrono::steady_clock::now();
  const TReferencesChecked Checked = FindBrokenReferences(*Session, {"C"});
  const auto Seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - Start).count();
  ASSERT_EQ(Checked.Broken.size(), 3u);
  EXPECT_EQ(NameOfRow(Checked.Broken[0]), "rowid 39998 : NOM = 'LIEU 40001'");
  EXPECT_LT(Seconds, 20) << "a look-up through the whole table for each row";
}

}  // namespace
