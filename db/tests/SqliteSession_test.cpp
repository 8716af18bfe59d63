// Tests of the SQLite session: refusing files that are not databases, the connection settings,
// the text collation and functions, values in and out, parameters, column metadata, keys,
// transactions and the errors callers tell apart.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "OsPort.h"
#include "SqliteSession.h"
#include "TestFolder.h"
#include "TextOrder.h"

namespace {

// Exercises SqliteSession and its statements on a real database file in the folder that the base
// fixture provides. Most tests call Open() to create or reopen the file, put a schema in it with
// ExecuteScript and read results back as text through Rows(); failures are caught by ErrorOf() and
// checked by kind and message. Session is empty until Open() runs, so Open() has to come before
// Rows() and before any direct use of Session. Some tests put a second connection beside the
// session, through SQLite's C interface or another SqliteSession, to see the file from outside.
// The value and constraint tests run tables of cases through fixtures derived from this one.
class SessionTest : public TestFolder {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    DbPath = PathOf("velbor.db");
  }
  // The session closes first, so that its connection no longer holds the file when the base class
  // cleans up.
  void TearDown() override {
    Session.reset();
    TestFolder::TearDown();
  }

  // Calling it again destroys the earlier session before making the new one, so statements and
  // references taken from the earlier one must be gone by then. On a file that exists,
  // CreateIfMissing keeps the content, which the tests that close and reopen rely on.
  SqliteSession& Open() {
    Session.emplace(DbPath, TSqliteOpenMode::CreateIfMissing);
    return *Session;
  }

  // Every row of a query, its values joined by '|' ("<null>" for Null).
  std::vector<String> Rows(const String& Sql) {
    SqliteStatement statement = Session->Prepare(Sql);
    std::vector<String> rows;
    while (statement.Step()) {
      String row;
      for (int i = 0; i < statement.ColumnCount(); ++i) {
        Variant value = statement.ColumnValue(i);
        // Numbers go through VarToStr and come out with a decimal comma, so a real 3.5 is expected
        // as "3,5". The separator is put before each value but the first: a 1 followed by a Null
        // gives "1|<null>".
        row += (i ? "|" : "") + (VarIsNull(value) ? String("<null>") : VarToStr(value));
      }
      rows.push_back(row);
    }
    return rows;
  }

  String DbPath;
  std::optional<SqliteSession> Session;
};

// The error that Action raises, or a failure when it raises none.
std::optional<ESqliteError> ErrorOf(const std::function<void()>& Action) {
  // Only ESqliteError is caught; another exception goes on to the test framework and fails the
  // test. The error is returned as a copy, so it can be examined after the handler has ended.
  try {
    Action();
  } catch (const ESqliteError& E) {
    return E;
  }
  // An empty result means that Action went through. Callers assert on it before they read Kind or
  // Message.
  return std::nullopt;
}

// Opening ---------------------------------------------------------------------------------------

struct ForeignFile {
  const char* Name;
  std::string Bytes;
};

// GoogleTest finds this overload by the type of its argument and uses it to show the parameter.
// Without it the parameter would be shown as a dump of the object's bytes.
void PrintTo(const ForeignFile& F, std::ostream* Out) { *Out << F.Name; }

class RefusedFile : public TestFolder, public ::testing::WithParamInterface<ForeignFile> {};

TEST_P(RefusedFile, IsNotOpenedAndNotWritten) {
  String path = PathOf("velbor.mdb");
  WriteRaw(path, GetParam().Bytes);
  // Both modes are tried on the same file. CreateIfMissing matters most for the empty file, which
  // SQLite itself would accept as a new database: here a file that already exists has to be
  // refused, not filled.
  for (TSqliteOpenMode mode : {TSqliteOpenMode::OpenExisting, TSqliteOpenMode::CreateIfMissing}) {
    auto error = ErrorOf([&] { SqliteSession session(path, mode); });
    ASSERT_TRUE(error) << GetParam().Name;
    EXPECT_EQ(error->Kind, TSqliteErrorKind::NotADatabase);
    EXPECT_NE(error->Message.find(path), String::npos) << error->Message;
    EXPECT_STREQ(error->ClassName(), "EDatabaseError");
  }
  // Compared after both attempts, so a write made by either mode would show. The missing journal
  // below shows that no write was left half done either.
  EXPECT_EQ(ReadRaw(path), GetParam().Bytes);
  EXPECT_FALSE(OsPort::FileExists(path + "-journal"));
}

// The bytes of a literal, embedded NULs included, without its terminating NUL.
template <std::size_t N>
std::string BytesOf(const char (&Literal)[N]) {
  // The length is passed because a string built from the pointer alone would stop at the first
  // NUL. For "SQLite format 3\0" N is 17 with the terminator, and 16 bytes are kept.
  return std::string(Literal, N - 1);
}

// The last two cases stand on either side of the 16-byte signature that opens a SQLite file.
// "short header" has only 15 of its bytes; "damaged" has all 16, followed by 200 bytes that make
// no valid header, so looking at the signature alone would not refuse it. The first literal is cut
// in two after \x03 because the letter b that follows would otherwise be read as one more
// hexadecimal digit.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFile,
    ::testing::Values(ForeignFile{"jet", BytesOf("\0\1\0\0Standard Jet DB\0\1\0\0\0\xB5n\x03" "b`\x09\xC2U\xE9\xA9gr@?")},
                      ForeignFile{"empty", std::string()}, ForeignFile{"text", "select * from T_ZONE_HUMIDE\r\n"},
                      ForeignFile{"short header", BytesOf("SQLite format 3")},
                      ForeignFile{"damaged", BytesOf("SQLite format 3\0") + std::string(200, '\xFF')}),
    [](const ::testing::TestParamInfo<ForeignFile>& Info) {
      String name = Info.param.Name;
      // Test names may hold only letters, digits and underscores, so "short header" becomes
      // "short_header".
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST_F(SessionTest, MissingFileIsAnErrorUnlessCreationIsAsked) {
  auto error = ErrorOf([&] { SqliteSession session(DbPath); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Kind, TSqliteErrorKind::NotADatabase);
  EXPECT_NE(error->Message.find(DbPath), String::npos) << error->Message;
  // The refusal must not leave an empty file behind, which a later opening would then find in
  // place of a missing one.
  EXPECT_FALSE(OsPort::FileExists(DbPath));

  { SqliteSession created(DbPath, TSqliteOpenMode::CreateIfMissing); }
  // A new file is a database at once, even with nothing in it: it can be opened as existing.
  EXPECT_EQ(ReadRaw(DbPath).substr(0, 16), BytesOf("SQLite format 3\0"));
  SqliteSession reopened(DbPath);
  EXPECT_EQ(reopened.FileName(), DbPath);
}

TEST_F(SessionTest, MissingFolderIsAnError) {
  // CreateIfMissing makes the file but not the folder above it, so the error is expected even in
  // this mode.
  auto error = ErrorOf([&] { SqliteSession session(PathOf("nowhere\\velbor.db"), TSqliteOpenMode::CreateIfMissing); });
  ASSERT_TRUE(error);
  EXPECT_NE(error->Message.find("nowhere"), String::npos) << error->Message;
}

TEST_F(SessionTest, SettingsKeepCommittedWorkInTheFileItself) {
  Open().ExecuteScript("CREATE TABLE T(A INTEGER)");
  // With the "delete" journal, a commit writes the pages into the database file and removes the
  // journal. In write-ahead mode, committed rows could stay in a second file, and the plain copy
  // made below would miss them.
  EXPECT_EQ(Rows("PRAGMA journal_mode"), std::vector<String>{"delete"});
  EXPECT_EQ(Rows("PRAGMA synchronous"), std::vector<String>{"2"});  // FULL
  EXPECT_EQ(Rows("PRAGMA foreign_keys"), std::vector<String>{"1"});
  Session->Execute("insert into T values (7)");
  // Committed work is in the database file alone: a copy of it, as the import's backup makes,
  // holds the row while the session is still open.
  String copy = PathOf("copie.db");
  ASSERT_TRUE(OsPort::CopyFile(DbPath, copy, false));
  SqliteSession other(copy);
  SqliteStatement count = other.Prepare("select count(*) from T");
  ASSERT_TRUE(count.Step());
  EXPECT_EQ(count.ColumnInt64(0), 1);
}

// Collation and functions -------------------------------------------------------------------------

TEST_F(SessionTest, TextColumnsOrderAndCompareAsTheProgram) {
  Open().ExecuteScript("CREATE TABLE T(" + TextColumnSql("NOM", 30) + ")");
  // Through an array: clang 14 crashes on a braced list of Strings that holds _a literals.
  const char* const texts[] = {"fleuve", "École"_a, "ecole", "Étang"_a, "zèbre"_a, "Abeille", "ÉCOLE"_a, "Œuvre"_a};
  std::vector<String> names(std::begin(texts), std::end(texts));
  SqliteStatement insert = Session->Prepare("insert into T values (:NOM)");
  for (const String& name : names) {
    // The same statement serves for every name with no Reset between rounds: Execute has to leave
    // it ready for the next Bind.
    insert.Bind("NOM", name);
    insert.Execute();
  }
  std::vector<String> expected = names;
  // The expected order is computed with AnsiCompareText, not written out, which ties the collation
  // in the database to the comparison the program uses elsewhere. If one of them changes alone,
  // this test fails.
  std::stable_sort(expected.begin(), expected.end(), [](const String& A, const String& B) { return AnsiCompareText(A, B) < 0; });
  std::vector<String> sorted = Rows("select NOM from T order by NOM");
  // Texts equal by the order (case only) may come in either order.
  ASSERT_EQ(sorted.size(), expected.size());
  for (std::size_t i = 0; i < sorted.size(); ++i) EXPECT_TRUE(AnsiSameText(sorted[i], expected[i])) << i;
  EXPECT_EQ(Rows("select count(*) from T where NOM = 'ÉCOLE'"_a), std::vector<String>{"2"});  // École, ÉCOLE; not ecole
  // Eight names give seven because École and ÉCOLE differ only by case and count once; ecole,
  // without the accent, stays apart.
  EXPECT_EQ(Rows("select count(distinct NOM) from T"), std::vector<String>{"7"});
  // max() follows the collation of the column. By plain bytes Œuvre would win, since its first
  // UTF-8 byte is greater than that of z.
  EXPECT_EQ(Rows("select max(NOM) from T"), std::vector<String>{"zèbre"_a});
}

TEST_F(SessionTest, JetFunctionsWork) {
  Open();
  // val skips the leading blank and stops at the first character that is not part of a number, so
  // ' 12abc' gives 12. Empty text gives 0 but Null stays Null, which the third column shows as 1.
  // An exponent is read too: '2.5e1' gives 25.
  EXPECT_EQ(Rows("select val(' 12abc'), val(''), val(null) is null, val(3.5), val('2.5e1')"),
            std::vector<String>{"12|0|1|3,5|25"});
  // Positions count from 1: the fourth character of 01ABC0001 is B, and six characters from there
  // give BC0001. Without a length, the rest of the text is taken.
  EXPECT_EQ(Rows("select mid('01ABC0001', 4, 6), mid('abc', 2)"), std::vector<String>{"BC0001|bc"});
}

// The program's upper-casing changes every letter 1252 holds, under a name of its own; the Jet
// dialect's UCASE and UPPER call it, so a search without regard to case finds accented names.
TEST_F(SessionTest, TheProgramsUpperCasingHasANameOfItsOwnThatTheJetDialectCalls) {
  Open().ExecuteScript("CREATE TABLE T (NOM TEXT); INSERT INTO T VALUES ('école'), ('Écluse'), ('ecole')"_a);
  // ß has no single capital letter in the code page and stays as it is. Null remains Null, and a
  // number comes back as its text.
  EXPECT_EQ(Rows("select velbor_upper('école œuvre ß'), velbor_upper(null) is null, velbor_upper(12)"_a),
            std::vector<String>{"ÉCOLE ŒUVRE ß|1|12"_a});
  // The unaccented 'ecole' is upper-cased to 'ECOLE' and does not match, because LIKE does not
  // take E for É. Case is ignored here, accents are not.
  EXPECT_EQ(Rows("select NOM from T where UCASE(NOM) like 'ÉC%' order by NOM"_a),
            (std::vector<String>{"Écluse"_a, "école"_a}));
  EXPECT_EQ(Rows("select count(*) from T where Upper(T.NOM) = 'ÉCOLE'"_a), std::vector<String>{"1"});
  // Statements in SQLite's dialect get SQLite's function.
  SqliteStatement native = Session->PrepareNative("select upper('école')"_a);
  ASSERT_TRUE(native.Step());
  // SQLite's own upper() changes only the ASCII letters, so the é stays small. PrepareNative
  // leaves the name alone, where Prepare would have sent it to velbor_upper.
  EXPECT_EQ(native.ColumnText(0), "éCOLE"_a);
}

// The base is also read and written by other tools, which have SQLite's functions as SQLite
// defines them: the program's connections define none of SQLite's names again. Each expression
// gives on the program's connection what it gives on a connection of SQLite's own.
TEST_F(SessionTest, SqlitesOwnFunctionsMeanOnTheProgramsConnectionsWhatTheyMeanElsewhere) {
  Open();
  sqlite3* plain = nullptr;
  // An in-memory database opened through the C interface has none of the program's functions or
  // collations, which makes it the reference for this test.
  ASSERT_EQ(sqlite3_open_v2(":memory:", &plain, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // Takes UTF-8, because the text goes straight to SQLite, while String holds the program's own
  // code page. The column type is read before the text since SQLite returns a null pointer as the
  // text of a NULL. A statement that does not compile or gives no row yields "<error>", which then
  // fails the comparison.
  auto Plain = [&](const std::string& Utf8) {
    sqlite3_stmt* statement = nullptr;
    std::string value = "<error>";
    if (sqlite3_prepare_v2(plain, Utf8.c_str(), -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
      value = sqlite3_column_type(statement, 0) == SQLITE_NULL ? "<null>"
                                                               : reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return value;
  };
  // The functions the program adds (those SQLite's own extensions, full-text search and the like,
  // define on every connection apart): none bears a name SQLite gives a function of its own.
  {
    std::vector<String> own;
    // The list has one row for each form of a function, by number of arguments for instance, hence
    // the distinct. SQLite marks with builtin = 0 the functions registered on a connection after
    // its own.
    SqliteStatement added = Session->PrepareNative("select distinct name from pragma_function_list where builtin = 0 order by name");
    while (added.Step()) {
      const std::string name = AnsiToUtf8(added.ColumnText(0));
      // Extensions compiled into SQLite also register functions with builtin = 0. Those show up on
      // the plain connection as well, so they are left out of the program's own.
      if (Plain("select count(*) from pragma_function_list where builtin = 0 and name = '" + name + "'") != "0") continue;
      own.push_back(added.ColumnText(0));
      EXPECT_EQ(Plain("select count(*) from pragma_function_list where name = '" + name + "'"), "0")
          << name << " is one of SQLite's functions";
    }
    // A function newly registered on the connection has to be added to this list. mid is not in it
    // although Prepare accepts it, so it is dealt with when the statement is translated and has no
    // function of its own.
    EXPECT_EQ(own, (std::vector<String>{"val", "velbor_upper"}));
  }
  const char* const expressions[] = {
      "upper('école œuvre Ÿ')",   "lower('ÉCOLE ŒUVRE ÿ')", "'é' like 'É'",       "'école' like 'ECOLE'",
      "'École' glob 'é*'",        "upper(null) is null",    "instr('Été', 'é')", "length('œuvre')",
      "replace('Été', 'é', 'e')", "trim(' à ')",            "'Île' = 'île'",     "substr('Ère', 1, 1)",
  };
  for (const char* expression : expressions) {
    // Prepared as native SQL, since the translation of the Jet dialect would replace upper() and
    // the comparison would no longer be about SQLite's function.
    SqliteStatement statement = Session->PrepareNative("select " + Utf8ToAnsi(expression));
    ASSERT_TRUE(statement.Step()) << expression;
    const std::string program = statement.ColumnIsNull(0) ? "<null>" : AnsiToUtf8(statement.ColumnText(0));
    EXPECT_EQ(program, Plain(std::string("select ") + expression)) << expression;
  }
  sqlite3_close(plain);
}

// An operator's index on upper(NOM), made with another tool (a connection of SQLite's own): the
// program's writes of rows whose names hold small accented letters change, delete and add their
// index entries as that tool computes them, so that the tool finds the index whole after.
TEST_F(SessionTest, AnIndexOnUpperMadeByAnotherToolStaysWholeThroughTheProgramsWrites) {
  Open().ExecuteScript(
      "CREATE TABLE Z (CODE VARCHAR(2) PRIMARY KEY, NOM TEXT COLLATE VELBOR); "
      "INSERT INTO Z VALUES ('01', 'Tourbière du Col'), ('02', 'Prés salés'), ('03', 'Étang'), ('04', NULL)"_a);
  // Closes the program's connection, so that the tool makes its index on a file nobody else has
  // open.
  Session.reset();
  sqlite3* tool = nullptr;
  ASSERT_EQ(sqlite3_open_v2(OsPort::HostPath(DbPath).c_str(), &tool, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // Gives the first column of each row, one per line, or SQLite's error message in their place, so
  // a failure shows up in the comparison. Queries passed here must not return NULL in that column,
  // because its text pointer is appended directly.
  auto Tool = [&](const char* Sql) {
    sqlite3_stmt* statement = nullptr;
    std::string rows;
    if (sqlite3_prepare_v2(tool, Sql, -1, &statement, nullptr) != SQLITE_OK) return std::string(sqlite3_errmsg(tool));
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
      rows += std::string(rows.empty() ? "" : "\n") + reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    if (rc != SQLITE_DONE) rows = sqlite3_errmsg(tool);
    sqlite3_finalize(statement);
    return rows;
  };
  // The index's expression reads no text column's collation: the tool needs none of the program's.
  ASSERT_EQ(Tool("CREATE INDEX Z_NOM_MAJ ON Z (upper(NOM))"), "");
  Open();
  // Each write touches the index in its own way: a changed key, a removed row, a new row, a Null
  // that becomes text and a text that becomes Null. To remove an entry SQLite computes the key
  // again. With another upper() it would look for TOURBIÈRE DU COL, where the tool stored
  // TOURBIèRE DU COL, and would miss it.
  for (const char* write : {"update Z set NOM = 'Tourbière du Haut Col' where CODE = '01'", "delete from Z where CODE = '02'",
                            "insert into Z values ('05', 'Marais salé')", "update Z set NOM = 'Noé' where CODE = '04'",
                            "update Z set NOM = NULL where CODE = '03'"}) {
    EXPECT_NO_THROW(Session->Execute(Utf8ToAnsi(write))) << write;
  }
  Session.reset();
  EXPECT_EQ(Tool("PRAGMA integrity_check"), "ok");
  // INDEXED BY makes SQLite use this index or refuse the statement, so the row is found through
  // the entry the program wrote. The small è in the key is what SQLite's upper() leaves.
  EXPECT_EQ(Tool("SELECT CODE FROM Z INDEXED BY Z_NOM_MAJ WHERE upper(NOM) = 'TOURBIèRE DU HAUT COL'"), "01");
  sqlite3_close(tool);
}

// Values ----------------------------------------------------------------------------------------------

struct ValueCase {
  const char* Name;
  const char* DeclaredType;
  Variant In;
  TVarType OutType;
  Variant Out;
  // Tells apart a value that only reads back well from one stored as it should be: a Boolean, for
  // instance, is kept as an integer and becomes a Boolean again through the declared type of its
  // column.
  const char* Storage;  // typeof() of the stored value
};

void PrintTo(const ValueCase& C, std::ostream* Out) { *Out << C.Name; }

// The upper bound is inclusive, so four values give 0 to 3 and an empty list gives 0 to -1, an
// array with no element. The empty_blob case needs that, to show that an empty blob does not come
// back as Null.
Variant Bytes(std::initializer_list<int> Values) {
  Variant array = VarArrayCreate(0, int(Values.size()) - 1, varByte);
  int i = 0;
  for (int b : Values) VarArrayPut(array, Variant::FromByte(static_cast<unsigned char>(b)), i++);
  return array;
}

class ValueRoundTrip : public SessionTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ValueRoundTrip, ComesBackAsItWent) {
  const ValueCase& c = GetParam();
  Open().ExecuteScript(String("CREATE TABLE V(X ") + c.DeclaredType + ")");
  SqliteStatement insert = Session->Prepare("insert into V values (?)");
  insert.Bind(1, c.In);
  EXPECT_EQ(insert.Execute(), 1);
  SqliteStatement select = Session->Prepare("select X, typeof(X) from V");
  ASSERT_TRUE(select.Step());
  Variant out = select.ColumnValue(0);
  // Compared as text so that a failure names both types and does not show two numbers.
  EXPECT_EQ(VarTypeAsText(VarType(out)), VarTypeAsText(c.OutType));
  // Arrays are compared by bound and then byte by byte. For Null the type checked above already
  // says everything, so the value is not compared.
  if (VarIsArray(c.Out)) {
    ASSERT_TRUE(VarIsArray(out));
    ASSERT_EQ(VarArrayHighBound(out, 1), VarArrayHighBound(c.Out, 1));
    for (int i = 0; i <= VarArrayHighBound(out, 1); ++i) EXPECT_EQ(VarArrayGet(out, i).AsInteger(), VarArrayGet(c.Out, i).AsInteger());
  } else if (!VarIsNull(c.Out)) {
    EXPECT_TRUE(out == c.Out) << VarToStr(out);
  }
  EXPECT_EQ(select.ColumnText(1), c.Storage);
}

// The type that comes back depends on the declared type and the size of the value, not on the type
// that was bound. A smallint returns as varInteger, while 5000000000 does not fit in 32 bits and
// returns as varInt64. The integer 3 put into a FLOAT column is stored as a real and returns as
// 3.0, and a currency value returns as a double.
INSTANTIATE_TEST_SUITE_P(
    Types, ValueRoundTrip,
    ::testing::Values(
        ValueCase{"integer", "INTEGER", Variant(42), varInteger, Variant(42), "integer"},
        ValueCase{"int64", "INTEGER", Variant(5000000000LL), varInt64, Variant(5000000000LL), "integer"},
        ValueCase{"smallint", "INTEGER", Variant::FromSmallint(-3), varInteger, Variant(-3), "integer"},
        ValueCase{"double", "FLOAT", Variant(1.25), varDouble, Variant(1.25), "real"},
        ValueCase{"integer_into_float", "FLOAT", Variant(3), varDouble, Variant(3.0), "real"},
        ValueCase{"currency", "CURRENCY", Variant::FromCurrency(12.3456), varDouble, Variant(12.3456), "real"},
        ValueCase{"text", "VARCHAR(20)", Variant(String("déjà vu 12 €"_a)), varString, Variant(String("déjà vu 12 €"_a)), "text"},
        ValueCase{"true", "BOOLEAN", Variant(true), varBoolean, Variant(true), "integer"},
        ValueCase{"false", "BOOLEAN", Variant(false), varBoolean, Variant(false), "integer"},
        ValueCase{"date", "DATETIME", Variant::FromDate(38000.5), varDate, Variant::FromDate(38000.5), "real"},
        ValueCase{"null", "VARCHAR(5)", Variant::Null(), varNull, Variant::Null(), "null"},
        ValueCase{"empty", "INTEGER", Variant(), varNull, Variant::Null(), "null"},
        ValueCase{"blob", "BLOB", Bytes({0, 1, 255, 0}), varArray | varByte, Bytes({0, 1, 255, 0}), "blob"},
        ValueCase{"empty_blob", "IMAGE", Bytes({}), varArray | varByte, Bytes({}), "blob"}),
    [](const ::testing::TestParamInfo<ValueCase>& Info) { return std::string(Info.param.Name); });

TEST_F(SessionTest, TextIsUtf8InTheFile) {
  Open().ExecuteScript("CREATE TABLE T(A TEXT)");
  SqliteStatement insert = Session->Prepare("insert into T values (:A)");
  // Bind takes the name with its colon, as here, or without it, as in the other tests.
  insert.Bind(":A", String("déjà œ€"_a));
  insert.Execute();
  // Seven characters take twelve bytes: d, j and the blank one each, é, à and œ two each, and €
  // three. SQLite's length() counts the characters.
  EXPECT_EQ(Rows("select hex(A), length(A) from T"), std::vector<String>{"64C3A96AC3A020C593E282AC|7"});
}

TEST_F(SessionTest, UnsupportedValueIsRefused) {
  Open().ExecuteScript("CREATE TABLE T(A)");
  SqliteStatement insert = Session->Prepare("insert into T values (?)");
  // Byte arrays are stored as blobs, but an array of other values has no form in a column. The
  // refusal comes from Bind, before anything is executed.
  auto error = ErrorOf([&] { insert.Bind(1, VarArrayOf({1, 2})); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Kind, TSqliteErrorKind::Usage);
}

// Parameters ----------------------------------------------------------------------------------------

TEST_F(SessionTest, ParametersByNameAndPosition) {
  Open().ExecuteScript(
      "CREATE TABLE T(ZH_CODE VARCHAR(13) COLLATE VELBOR, N INTEGER);"
      "INSERT INTO T VALUES ('01ABC0001', 1), ('01abc0001', 2), ('02XYZ0001', 3);");
  SqliteStatement select = Session->Prepare("select N from T where ZH_CODE = :ZH_CODE or N = :N or ZH_CODE = :ZH_CODE");
  EXPECT_EQ(select.ParamCount(), 2);  // a name used twice is one parameter
  EXPECT_EQ(select.ParamName(1), "ZH_CODE");
  EXPECT_EQ(select.ParamIndex(":N"), 2);
  EXPECT_EQ(select.ParamIndex("n"), 2);  // names ignore case
  // Parameters count from 1, which leaves 0 to say that there is none of that name.
  EXPECT_EQ(select.ParamIndex("OTHER"), 0);

  select.Bind("ZH_CODE", String("01ABC0001"));
  select.Bind(2, 3);
  std::vector<long long> found;
  while (select.Step()) found.push_back(select.ColumnInt64(0));
  // Rows 1 and 2 match by the code, whose two spellings are equal under the collation, and row 3
  // matches by N = 3.
  EXPECT_EQ(found, (std::vector<long long>{1, 2, 3}));  // the text key ignores case, as Jet did

  select.Reset();  // values stay bound
  // N keeps the 3 bound before the Reset. Comparing a code with NULL is never true, so only the
  // row found by N is left.
  select.Bind("ZH_CODE", Variant::Null());
  found.clear();
  while (select.Step()) found.push_back(select.ColumnInt64(0));
  EXPECT_EQ(found, std::vector<long long>{3});

  auto error = ErrorOf([&] { select.Bind("INCONNU", 1); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Kind, TSqliteErrorKind::Usage);
  EXPECT_NE(error->Message.find("INCONNU"), String::npos);
}

// Column metadata and keys -------------------------------------------------------------------------

TEST_F(SessionTest, ColumnsTellTheirBaseTableAndType) {
  Open().ExecuteScript(
      "CREATE TABLE T_ZONE_HUMIDE(ZH_CODE VARCHAR(13) COLLATE VELBOR PRIMARY KEY, ZH_NOM MEMO, ZH_FLG BOOLEAN);"
      "CREATE TABLE T_ALIAS(ZH_CODE VARCHAR(13), ALIAS_LIB VARCHAR(100));");
  SqliteStatement select = Session->Prepare(
      "select t.*, a.ALIAS_LIB as lib, 'x' as type, val(t.ZH_CODE) from T_ZONE_HUMIDE t, T_ALIAS a where a.ZH_CODE = t.ZH_CODE");
  struct Expected {
    const char* Name;
    const char* DeclType;
    TSqliteColumnKind Kind;
    const char* Table;
    const char* Origin;
  };
  // An alias changes the name of the column but not its origin: lib still leads back to ALIAS_LIB,
  // and the alias t to T_ZONE_HUMIDE. A constant or a function call comes from no column, so its
  // table, origin and declared type are empty and its kind is Unknown. Without an alias, such a
  // column is named by the text of its expression.
  const Expected expected[] = {
      {"ZH_CODE", "VARCHAR(13)", TSqliteColumnKind::Text, "T_ZONE_HUMIDE", "ZH_CODE"},
      {"ZH_NOM", "MEMO", TSqliteColumnKind::Text, "T_ZONE_HUMIDE", "ZH_NOM"},
      {"ZH_FLG", "BOOLEAN", TSqliteColumnKind::Boolean, "T_ZONE_HUMIDE", "ZH_FLG"},
      {"lib", "VARCHAR(100)", TSqliteColumnKind::Text, "T_ALIAS", "ALIAS_LIB"},
      {"type", "", TSqliteColumnKind::Unknown, "", ""},
      {"val(t.ZH_CODE)", "", TSqliteColumnKind::Unknown, "", ""},
  };
  ASSERT_EQ(select.ColumnCount(), 6);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(select.ColumnName(i), expected[i].Name);
    EXPECT_EQ(select.ColumnDeclType(i), expected[i].DeclType);
    EXPECT_EQ(select.ColumnKind(i), expected[i].Kind);
    EXPECT_EQ(select.ColumnTableName(i), expected[i].Table);
    EXPECT_EQ(select.ColumnOriginName(i), expected[i].Origin);
  }
  // Columns count from 0, unlike parameters, so 6 is the first index past the end.
  auto error = ErrorOf([&] { select.ColumnName(6); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Kind, TSqliteErrorKind::Usage);
}

TEST_F(SessionTest, TableColumnsAndPrimaryKey) {
  Open().ExecuteScript(
      "CREATE TABLE T_SORTIE(ZH_CODE VARCHAR(13) NOT NULL, TYPE_ES_CODE VARCHAR(2), RES_CODE VARCHAR(2) DEFAULT '0',"
      " PRIMARY KEY (TYPE_ES_CODE, ZH_CODE));"
      "CREATE TABLE T_ALIAS(ZH_CODE VARCHAR(13), ALIAS_LIB VARCHAR(100));");
  // The table is declared in capitals and asked for in small letters: the name is found without
  // regard to case.
  std::vector<TSqliteColumnInfo> columns = Session->TableColumns("t_sortie");
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_EQ(columns[0].Name, "ZH_CODE");
  EXPECT_TRUE(columns[0].NotNull);
  // This is the place within the key, counted from 1, not the place in the table: ZH_CODE is the
  // first column but the second part of the key.
  EXPECT_EQ(columns[0].PrimaryKeyOrder, 2);
  EXPECT_EQ(columns[2].DeclaredType, "VARCHAR(2)");
  // The default is given as SQL text, with its quotes, not as the value it stands for.
  EXPECT_EQ(columns[2].DefaultSql, "'0'");
  EXPECT_FALSE(columns[2].NotNull);
  // The names follow the order of the key, so TYPE_ES_CODE comes first. A table without a key
  // gives an empty list, whereas a table that does not exist raises an error.
  EXPECT_EQ(Session->PrimaryKey("T_SORTIE"), (std::vector<String>{"TYPE_ES_CODE", "ZH_CODE"}));
  EXPECT_TRUE(Session->PrimaryKey("T_ALIAS").empty());
  auto error = ErrorOf([&] { Session->PrimaryKey("T_ABSENTE"); });
  ASSERT_TRUE(error);
  EXPECT_NE(error->Message.find("T_ABSENTE"), String::npos);
}

struct DeclaredTypeCase {
  const char* Declared;
  TSqliteColumnKind Kind;
  int Size;
};

void PrintTo(const DeclaredTypeCase& C, std::ostream* Out) { *Out << C.Declared; }

class DeclaredType : public ::testing::TestWithParam<DeclaredTypeCase> {};

TEST_P(DeclaredType, GivesKindAndTextSize) {
  EXPECT_EQ(ColumnKindOf(GetParam().Declared), GetParam().Kind) << GetParam().Declared;
  EXPECT_EQ(TextSizeOf(GetParam().Declared), GetParam().Size) << GetParam().Declared;
}

// Only text types have a size: DECIMAL(10,2) gives 0 in spite of its numbers. Small letters and
// blanks inside the parentheses are accepted. For MEMO and TEXT, 0 means that no length is
// declared.
INSTANTIATE_TEST_SUITE_P(
    Types, DeclaredType,
    ::testing::Values(DeclaredTypeCase{"VARCHAR(13)", TSqliteColumnKind::Text, 13},
                      DeclaredTypeCase{"text(50)", TSqliteColumnKind::Text, 50},
                      DeclaredTypeCase{"CHAR( 2 )", TSqliteColumnKind::Text, 2},
                      DeclaredTypeCase{"NVARCHAR(255)", TSqliteColumnKind::Text, 255},
                      DeclaredTypeCase{"MEMO", TSqliteColumnKind::Text, 0},
                      DeclaredTypeCase{"TEXT", TSqliteColumnKind::Text, 0},
                      DeclaredTypeCase{"INTEGER", TSqliteColumnKind::Integer, 0},
                      DeclaredTypeCase{"FLOAT", TSqliteColumnKind::Float, 0},
                      DeclaredTypeCase{"DECIMAL(10,2)", TSqliteColumnKind::Float, 0},
                      DeclaredTypeCase{"BOOLEAN", TSqliteColumnKind::Boolean, 0},
                      DeclaredTypeCase{"DATETIME", TSqliteColumnKind::Date, 0},
                      DeclaredTypeCase{"DATE", TSqliteColumnKind::Date, 0},
                      DeclaredTypeCase{"BLOB", TSqliteColumnKind::Blob, 0},
                      DeclaredTypeCase{"", TSqliteColumnKind::Unknown, 0}));

// Transactions and counts -----------------------------------------------------------------------------

TEST_F(SessionTest, TransactionsAreNotNestedAndRollBackUnlessCommitted) {
  Open().ExecuteScript("CREATE TABLE T(A INTEGER PRIMARY KEY, B TEXT)");
  {
    // This block ends without a Commit, so the destructor of SqliteTransaction has to undo the
    // insert.
    SqliteTransaction transaction(*Session);
    Session->Execute("insert into T(B) values ('perdu')");
    EXPECT_TRUE(Session->InTransaction());
    auto nested = ErrorOf([&] { Session->BeginTransaction(); });
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->Kind, TSqliteErrorKind::Usage);
    EXPECT_TRUE(Session->InTransaction());  // the refusal leaves the first one as it was
  }
  EXPECT_FALSE(Session->InTransaction());
  EXPECT_EQ(Rows("select count(*) from T"), std::vector<String>{"0"});

  // The same rollback, this time while an exception unwinds the stack: the guard is destroyed
  // before the handler runs, and the count below finds the table empty.
  try {
    SqliteTransaction transaction(*Session);
    Session->Execute("insert into T(B) values ('perdu aussi')");
    throw EAbort();
  } catch (const EAbort&) {
  }
  EXPECT_EQ(Rows("select count(*) from T"), std::vector<String>{"0"});

  {
    SqliteTransaction transaction(*Session);
    Session->Execute("insert into T(B) values ('gardé')"_a);
    transaction.Commit();
  }
  // Read through a second connection, which sees only what has really been committed.
  SqliteSession other(DbPath);
  SqliteStatement count = other.Prepare("select B from T");
  ASSERT_TRUE(count.Step());
  EXPECT_EQ(count.ColumnText(0), "gardé"_a);

  // The transaction above has already ended, so there is nothing to commit, and that is reported
  // as wrong use of the session.
  auto error = ErrorOf([&] { Session->Commit(); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Kind, TSqliteErrorKind::Usage);
}

// A session's readers are other connections to its file, each kept once opened, with the program's
// text order; they see what the session committed, not its transaction under way.
TEST_F(SessionTest, AReaderIsKeptAndSeesWhatTheSessionCommitted) {
  Open().ExecuteScript("CREATE TABLE T(B VARCHAR(10) COLLATE VELBOR)");
  Session->Execute("insert into T values ('fleuve')");
  Session->Execute("insert into T values ('étang')"_a);
  Session->Execute("insert into T values ('Eau')");
  SqliteSession& Reader = Session->Reader(0);
  EXPECT_EQ(&Session->Reader(0), &Reader);
  // Opening another reader must leave the first where it is, because the reference taken above is
  // used until the end of the test.
  EXPECT_NE(&Session->Reader(1), &Reader);
  EXPECT_NE(Reader.Handle(), Session->Handle());
  auto Read = [&Reader] {
    std::vector<String> Texts;
    // Prepared again at each call and released on return. A read left unfinished would keep its
    // lock on the file and could stand in the way of the commit below.
    SqliteStatement Statement = Reader.Prepare("select B from T order by B");
    while (Statement.Step()) Texts.push_back(Statement.ColumnText(0));
    return Texts;
  };
  const String Etang = "étang"_a;
  EXPECT_EQ(Read(), (std::vector<String>{"Eau", Etang, "fleuve"}));
  {
    SqliteTransaction Transaction(*Session);
    Session->Execute("insert into T values ('abord')");
    // The insert is still uncommitted, so the reader counts the three earlier rows; the fourth
    // appears only after Commit.
    EXPECT_EQ(Read().size(), 3u);
    Transaction.Commit();
  }
  EXPECT_EQ(Read(), (std::vector<String>{"abord", "Eau", Etang, "fleuve"}));
}

TEST_F(SessionTest, ACopyOfTheDatabaseReplacesTheTargetsWholeOrNotAtAll) {
  Open().ExecuteScript("CREATE TABLE T(A TEXT); INSERT INTO T VALUES ('source');");
  String copyPath = PathOf("copie.db");
  {
    SqliteSession target(copyPath, TSqliteOpenMode::CreateIfMissing);
    target.ExecuteScript("CREATE TABLE OLD(X); INSERT INTO OLD VALUES (1);");
    // The target had a table of its own, OLD. The copy replaces the content and does not merge it,
    // so only T is listed afterwards.
    Session->CopyDatabaseTo(target);
    SqliteStatement tables = target.PrepareNative("select group_concat(name) from sqlite_master");
    ASSERT_TRUE(tables.Step());
    EXPECT_EQ(tables.ColumnText(0), "T");
    SqliteStatement value = target.PrepareNative("select A from T");
    ASSERT_TRUE(value.Step());
    EXPECT_EQ(value.ColumnText(0), "source");
  }
  // A target another connection is writing to cannot take the copy: the error says so, and the
  // target keeps what it held.
  Session->ExecuteScript("UPDATE T SET A = 'changed'");
  SqliteSession target(copyPath);
  SqliteSession writer(copyPath);
  writer.BeginTransaction();
  // The open transaction now holds the write lock on the target file, and the copy needs that
  // lock.
  writer.ExecuteScript("INSERT INTO T VALUES ('writer')");
  auto error = ErrorOf([&] { Session->CopyDatabaseTo(target); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Kind, TSqliteErrorKind::Busy) << error->Message;
  writer.Rollback();
  SqliteStatement value = target.PrepareNative("select group_concat(A) from T");
  ASSERT_TRUE(value.Step());
  // Neither 'changed' from the refused copy nor 'writer' from the transaction rolled back may be
  // there: the target still has the first copy.
  EXPECT_EQ(value.ColumnText(0), "source");
}

// A folder that takes no new file (read-only): the database reads, but a write, which needs its
// journal beside it, fails saying so, not that the database is damaged. The journal's name,
// pointing into a folder that does not exist, stands in for the folder (the super-user writes into
// any folder).
TEST_F(SessionTest, AWriteWhereNoJournalCanBeMadeSaysTheFolderIsReadOnly) {
  Open().ExecuteScript("CREATE TABLE t (a INTEGER)");
  Session.reset();
  const std::string journal = OsPort::HostPath(DbPath) + "-journal";
  // The link occupies the name SQLite gives its journal, and creating a file through it fails
  // because the folder it leads to does not exist. The session was closed first, so it is opened
  // again with the link already in place.
  ASSERT_EQ(symlink("/nonexistent-velbor-folder/journal", journal.c_str()), 0);
  Open();
  EXPECT_EQ(Rows("SELECT count(*) FROM t"), std::vector<String>{"0"});
  std::optional<ESqliteError> error = ErrorOf([&] { Session->ExecuteScript("INSERT INTO t VALUES (1)"); });
  // Removed before the assertions, since a failed ASSERT leaves the test at once and would leave
  // the link behind.
  unlink(journal.c_str());
  ASSERT_TRUE(error);
  EXPECT_NE(error->Message.find("lecture seule"), String::npos) << error->Message;
  EXPECT_NE(error->Message.find(DbPath), String::npos) << error->Message;
  EXPECT_EQ(error->Message.find("utilisable"), String::npos) << error->Message;
  EXPECT_EQ(error->Kind, TSqliteErrorKind::ReadOnly);
}

// A database that refuses every write (as a read-only file does; the super-user writes to any
// file, so the connection is made read-only instead): the write fails saying so.
TEST_F(SessionTest, AWriteToADatabaseThatRefusesWritesSaysItIsReadOnly) {
  Open().ExecuteScript("CREATE TABLE t (a INTEGER)");
  // This setting belongs to the connection, not to the file: SQLite then refuses whatever would
  // change the database, while reads go on.
  Session->ExecuteScript("PRAGMA query_only = ON");
  std::optional<ESqliteError> error = ErrorOf([&] { Session->ExecuteScript("INSERT INTO t VALUES (1)"); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Kind, TSqliteErrorKind::ReadOnly);
  EXPECT_NE(error->Message.find("lecture seule"), String::npos) << error->Message;
}

// The check made before work that a failed write would waste: on a database that takes writes it
// changes nothing of the file (not even the count of its changes) and leaves no journal; on one
// that takes none, it raises what the first write would; on one another program writes to, that it
// is locked.
TEST_F(SessionTest, CheckWritableRaisesWhatAWriteWouldAndChangesNothing) {
  Open().ExecuteScript("CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1); PRAGMA user_version = 7");
  // The whole file is kept for comparison. Its header includes a counter that SQLite advances when
  // a change is committed, so even a write that leaves the rows alone would be noticed.
  const std::string before = ReadRaw(DbPath);
  const std::string journal = OsPort::HostPath(DbPath) + "-journal";
  Session->CheckWritable();
  EXPECT_FALSE(Session->InTransaction());
  // Compared with == inside EXPECT_TRUE so that a failure does not print the bytes of two
  // databases.
  EXPECT_TRUE(ReadRaw(DbPath) == before) << "the file as it was";
  EXPECT_FALSE(OsPort::FileExists(DbPath + "-journal"));
  EXPECT_EQ(Rows("PRAGMA user_version"), std::vector<String>{"7"});

  std::optional<SqliteSession> other;
  const struct {
    const char* Case;
    // Keep puts the obstacle in the way and Release takes it away again. Each case needs both,
    // because all of them share one session and one file.
    std::function<void()> Keep, Release;
    TSqliteErrorKind Kind;
  } cases[] = {
      {"kept from writes", [&] { Session->ExecuteScript("PRAGMA query_only = ON"); },
       [&] { Session->ExecuteScript("PRAGMA query_only = OFF"); }, TSqliteErrorKind::ReadOnly},
      {"in a folder that takes no journal",
       [&] { ASSERT_EQ(symlink("/nonexistent-velbor-folder/journal", journal.c_str()), 0); },
       [&] { unlink(journal.c_str()); }, TSqliteErrorKind::ReadOnly},
      {"written to by another program",
       [&] {
         other.emplace(DbPath, TSqliteOpenMode::OpenExisting);
         // Takes the write lock at once without changing anything, so the file can still be
         // compared with its first state. Destroying the other session ends this transaction.
         other->ExecuteScript("BEGIN IMMEDIATE");
       },
       [&] { other.reset(); }, TSqliteErrorKind::Busy},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    c.Keep();
    std::optional<ESqliteError> error = ErrorOf([&] { Session->CheckWritable(); });
    // Noted before Release, which could change the state, and checked after it, so that the
    // obstacle is gone even when an assertion ends the test.
    const bool open = Session->InTransaction();
    c.Release();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind, c.Kind) << error->Message;
    EXPECT_FALSE(open);
    EXPECT_TRUE(ReadRaw(DbPath) == before) << "the file as it was";
  }
  // With the obstacles gone, the same session passes the check and writes: the earlier refusals
  // have left nothing behind in it.
  Session->CheckWritable();
  Session->ExecuteScript("INSERT INTO t VALUES (2)");
  EXPECT_EQ(Rows("SELECT count(*) FROM t"), std::vector<String>{"2"});
}

TEST_F(SessionTest, InsertIdAndChangedRows) {
  Open().ExecuteScript("CREATE TABLE T(ID INTEGER PRIMARY KEY, B INTEGER)");
  Session->Execute("insert into T(B) values (1)");
  Session->Execute("insert into T(B) values (1)");
  EXPECT_EQ(Session->LastInsertRowId(), 2);
  Session->Execute("insert into T(B) values (2)");
  // Counts the rows the statement touched, here the first two. The third row has B = 2 and stays
  // out.
  EXPECT_EQ(Session->Execute("update T set B = 5 where B = 1"), 2);
  EXPECT_EQ(Session->Changes(), 2);
  // The Jet form of DELETE, with T.* before FROM, is accepted and counts its rows in the same way.
  EXPECT_EQ(Session->Execute("DELETE T.* FROM T WHERE B = 5"), 2);
  EXPECT_EQ(Rows("select ID, B from T"), std::vector<String>{"3|2"});
}

TEST_F(SessionTest, OneStatementAtATime) {
  Open().ExecuteScript("CREATE TABLE T(A)");
  auto two = ErrorOf([&] { Session->Execute("delete from T; drop table T"); });
  ASSERT_TRUE(two);
  EXPECT_EQ(two->Kind, TSqliteErrorKind::Usage);
  // The table is still there, so the second statement did not run. The text is refused as a whole,
  // not cut after its first statement.
  EXPECT_EQ(Rows("select count(*) from sqlite_master where name = 'T'"), std::vector<String>{"1"});
  auto empty = ErrorOf([&] { Session->Execute("  ;"); });
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Kind, TSqliteErrorKind::Usage);
  EXPECT_EQ(Session->Execute("delete from T;  "), 0);  // a closing ';' is fine
  // SQLite stops reading at a NUL: what follows it must not pass unseen.
  for (String Sql : {String("delete from T\0; drop table T", 28), String("delete from T;\0drop table T", 28)}) {
    // Each lambda has a type of its own. The unary plus turns them into plain function pointers of
    // one type, which the braced list needs. The check for a NUL is thus made on three ways into
    // the session.
    for (auto Run : {+[](SqliteSession& S, const String& Q) { S.Execute(Q); },
                     +[](SqliteSession& S, const String& Q) { S.PrepareNative(Q); },
                     +[](SqliteSession& S, const String& Q) { S.ExecuteScript(Q); }}) {
      auto nul = ErrorOf([&] { Run(*Session, Sql); });
      ASSERT_TRUE(nul);
      EXPECT_EQ(nul->Kind, TSqliteErrorKind::Usage);
      // rfind from position 0 can only match at the start, so this checks that the message begins
      // with these words.
      EXPECT_EQ(nul->Message.rfind("L'instruction SQL contient un caractère nul"_a, 0), 0u) << nul->Message;
    }
  }
  EXPECT_EQ(Rows("select count(*) from sqlite_master where name = 'T'"), std::vector<String>{"1"});
}

// Errors -------------------------------------------------------------------------------------------------

class ConstraintTest : public SessionTest {
 protected:
  // Sets up codes '1' and '2' and one row that refers to '1'. The cases of duplicate key, unknown
  // reference and refused deletion depend on exactly these rows.
  void SetUp() override {
    SessionTest::SetUp();
    Open().ExecuteScript(
        "CREATE TABLE D_SDAGE(" + TextColumnSql("TSD_CODE", 2, true) + " PRIMARY KEY);"
        "CREATE TABLE T_SDAGE_ZH(" + TextColumnSql("ZH_CODE", 13, true) + ", " + TextColumnSql("TSD_CODE", 2, true) +
        " REFERENCES D_SDAGE(TSD_CODE), SDZ_TYPO BOOLEAN CHECK (SDZ_TYPO IN (0, 1)), PRIMARY KEY (ZH_CODE, TSD_CODE));"
        "INSERT INTO D_SDAGE VALUES ('1'), ('2');"
        "INSERT INTO T_SDAGE_ZH VALUES ('01ABC0001', '1', 1);");
    // Held by pointer because it can only be prepared once the session is open and the tables
    // exist.
    Insert = std::make_unique<SqliteStatement>(
        Session->Prepare("insert into T_SDAGE_ZH (ZH_CODE, TSD_CODE, SDZ_TYPO) values (:ZH_CODE, :TSD_CODE, :SDZ_TYPO)"));
  }
  void TearDown() override {
    // The statement belongs to the session's connection, so it is released before the base class
    // closes that connection.
    Insert.reset();
    SessionTest::TearDown();
  }

  std::unique_ptr<SqliteStatement> Insert;
};

struct ConstraintCase {
  const char* Name;
  Variant Code, Sdage, Typo;
  TSqliteErrorKind Kind;
  // Empty where no column is reported, as for a foreign key, since SQLite's message for it names
  // none. For a key of several columns, the names are joined by a comma and a blank.
  const char* Column;
  const char* MessagePart;
};

void PrintTo(const ConstraintCase& C, std::ostream* Out) { *Out << C.Name; }

class RefusedRow : public ConstraintTest, public ::testing::WithParamInterface<ConstraintCase> {};

TEST_P(RefusedRow, IsToldApart) {
  const ConstraintCase& c = GetParam();
  Insert->Bind("ZH_CODE", c.Code);
  Insert->Bind("TSD_CODE", c.Sdage);
  Insert->Bind("SDZ_TYPO", c.Typo);
  auto error = ErrorOf([&] { Insert->Execute(); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Kind, c.Kind) << error->Message;
  EXPECT_EQ(error->Column, c.Column);
  EXPECT_NE(error->Message.find(c.MessagePart), String::npos) << error->Message;
  // Code that knows only EDatabaseError can catch these errors too.
  EXPECT_TRUE(dynamic_cast<const EDatabaseError*>(&*error));
  // The statement stays usable: a good row goes in after the refusal.
  Insert->Bind("ZH_CODE", String("02XYZ0001"));
  Insert->Bind("TSD_CODE", String("2"));
  Insert->Bind("SDZ_TYPO", false);
  // Nothing here calls Reset after the refusal. SQLite rejects a Bind on a statement that is still
  // under way, so Execute has to reset it even when it fails.
  EXPECT_EQ(Insert->Execute(), 1);
}

// Each row breaks one rule first. '01abc0001' duplicates the stored '01ABC0001' because the key
// compares without case. In "too_long" the code has exactly 13 characters and fits, while '123'
// exceeds its 2; it is not in D_SDAGE either, but the length is what gets reported. '9' is short
// enough and refers to nothing, and 5 is outside the 0 and 1 that SDZ_TYPO accepts.
INSTANTIATE_TEST_SUITE_P(
    Violations, RefusedRow,
    ::testing::Values(
        ConstraintCase{"required", Variant::Null(), String("1"), true, TSqliteErrorKind::Required, "ZH_CODE",
                       "Le champ 'ZH_CODE' doit avoir une valeur"},
        ConstraintCase{"duplicate_key", String("01abc0001"), String("1"), true, TSqliteErrorKind::Duplicate,
                       "ZH_CODE, TSD_CODE", "existe déjà dans la table T_SDAGE_ZH"_a},
        ConstraintCase{"too_long", String("01ABC00012345"), String("123"), true, TSqliteErrorKind::TooLong, "TSD_CODE",
                       "trop long"},
        ConstraintCase{"unknown_reference", String("01ABC0002"), String("9"), true, TSqliteErrorKind::ForeignKey, "",
                       "intégrité référentielle"_a},
        ConstraintCase{"other_check", String("01ABC0002"), String("2"), 5, TSqliteErrorKind::Check, "", "SDZ_TYPO"}),
    [](const ::testing::TestParamInfo<ConstraintCase>& Info) { return std::string(Info.param.Name); });

TEST_F(ConstraintTest, LengthCountsCharactersNotBytes) {
  // Exactly at the limit of 13. A length taken in bytes would be 26, and the row would be refused
  // as too long.
  Insert->Bind("ZH_CODE", String("ÉÉÉÉÉÉÉÉÉÉÉÉÉ"_a));  // 13 characters, 26 bytes in UTF-8
  Insert->Bind("TSD_CODE", String("2"));
  Insert->Bind("SDZ_TYPO", true);
  EXPECT_EQ(Insert->Execute(), 1);
}

TEST_F(ConstraintTest, OtherErrorsShowSqliteMessageAndStatement) {
  // The fault is found when the statement is compiled, so Prepare raises it and nothing has to be
  // executed. The message has to hold SQLite's words, the statement and the path of the file.
  auto syntax = ErrorOf([&] { Session->Prepare("select * fromm T_SDAGE_ZH"); });
  ASSERT_TRUE(syntax);
  EXPECT_EQ(syntax->Kind, TSqliteErrorKind::Other);
  EXPECT_NE(syntax->Message.find("syntax error"), String::npos) << syntax->Message;
  EXPECT_NE(syntax->Message.find("select * fromm T_SDAGE_ZH"), String::npos) << syntax->Message;
  EXPECT_NE(syntax->Message.find(DbPath), String::npos) << syntax->Message;

  auto table = ErrorOf([&] { Session->Prepare("select * from T_ABSENTE"); });
  ASSERT_TRUE(table);
  EXPECT_NE(table->Message.find("no such table: T_ABSENTE"), String::npos) << table->Message;
}

TEST_F(ConstraintTest, ReferencedRowCannotBeDeleted) {
  // Code '1' is used by the row put in by SetUp. The refusal has to leave both codes in place,
  // which the count below verifies.
  auto error = ErrorOf([&] { Session->Execute("DELETE D_SDAGE.* FROM D_SDAGE WHERE TSD_CODE = '1'"); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Kind, TSqliteErrorKind::ForeignKey);
  EXPECT_EQ(Rows("select count(*) from D_SDAGE"), std::vector<String>{"2"});
}

}  // namespace
