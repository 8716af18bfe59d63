// Tests of an inventory import killed on the way (kill -9, as a crash or a power cut ends it), in a
// base holding the operator's own tables that refer to the wetlands and their detail rows: the
// next opening finds the base whole, either as it was or with the whole file imported, and the
// operator's rows as they were in both.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "DateTime.h"
#include "ExchangeFile.h"
#include "InventoryExchange.h"
#include "KilledProcess.h"
#include "KillingVfs.h"
#include "OperatorTables.h"
#include "OsPort.h"
#include "SqliteSession.h"
#include "SqliteStatement.h"
#include "StrUtils.h"
#include "TestDatabase.h"
#include "pMiseAJourBase.h"
#include "../../db/tests/TestFolder.h"

using namespace Exchange;

namespace {

// What the parent hands the import it runs in a process of its own.
const char* const kBase = "VELBOR_IMPORT_BASE";
const char* const kFile = "VELBOR_IMPORT_FILE";
const char* const kKillBefore = "VELBOR_IMPORT_KILL_BEFORE";
const char* const kCountFile = "VELBOR_IMPORT_COUNT_FILE";

// The process the kill test starts: the import of the file its parent names into the base it
// names, killed before the write its parent names (none: it writes the number of writes it made
// to the file its parent names). Run only by that test.
TEST(InventoryImportKilledProcess, DISABLED_ImportsTheNamedFile) {
  const String base = OsPort::GetEnvironmentVariable(kBase);
  ASSERT_FALSE(base.empty());
  KillingVfs::Install(StrToInt64(OsPort::GetEnvironmentVariable(kKillBefore)));
  KillingVfs::Watch(".~tmp");
  {
    SqliteSession session(base, TSqliteOpenMode::OpenExisting);
    TUnattendedHost host;
    TExchangeResult r = ImportInventaire(session, OsPort::GetEnvironmentVariable(kFile), host);
    ASSERT_EQ(r.Outcome, TExchangeResult::Done) << r.Message;
  }
  const String count = OsPort::GetEnvironmentVariable(kCountFile);
  if (!count.empty())
    WriteFileBytes(count, IntToStr(int(KillingVfs::Operations())) + " " + IntToStr(int(KillingVfs::FirstWatchedOperation())) +
                              " " + IntToStr(int(KillingVfs::LastWatchedOperation())));
}

class InventoryImportKilledTest : public TestFolder {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    Base = PathOf("base.db");
    File = PathOf("in.uzh");
    Count = PathOf("writes");
    Partial = PathOf("sauvvelbor.mdb.~tmp");
  }

  // What the import not killed wrote to Count: how many writes it made, and the first and the last
  // of them that went to the copy of the base (its temporary file or that file's journal).
  struct TWrites {
    long long All = 0, FirstOfTheCopy = 0, LastOfTheCopy = 0;
  };
  TWrites ReadWrites() {
    TWrites writes;
    long long* const fields[] = {&writes.All, &writes.FirstOfTheCopy, &writes.LastOfTheCopy};
    const String text = ReadFileBytes(Count) + " ";
    std::size_t start = 0;
    for (long long* field : fields) {
      const std::size_t blank = text.find(' ', start);
      if (blank == String::npos) break;
      *field = StrToInt64(text.substr(start, blank - start));
      start = blank + 1;
    }
    OsPort::DeleteFile(Count);
    return writes;
  }
  // What a copy cut short leaves beside the base: its temporary file, or that file's journal.
  bool CopyLeftOver() { return OsPort::FileExists(Partial) || OsPort::FileExists(Partial + "-journal"); }

  // The test rows and 20 wetlands more, with the operator's tables of OperatorTables.h referring
  // to them and the operator's triggers on the program's tables; the file: their export, with a name
  // changed and a wetland added, so that an import that went through shows.
  void MakeBase() {
    for (const String& f : {Base, Base + "-journal", PathOf("sauvvelbor.mdb"), PathOf("sauvvelbor.mdb-journal"),
                            Partial, Partial + "-journal"})
      OsPort::DeleteFile(f);
    SqliteSession session(Base, TSqliteOpenMode::CreateIfMissing);
    TestDatabase::CreateSchema(session);
    TestDatabase::LoadFixture(session);
    TestDatabase::LoadWetlands(session, 20);
    TestDatabase::KeepWhatTheFormatCarries(session);
    TestDatabase::LoadOperatorTables(session);
    TestDatabase::LoadOperatorTriggers(session);
    if (OsPort::FileExists(File)) return;
    TUnattendedHost host;
    ASSERT_EQ(ExportInventaire(session, "", "", File, EncodeDate(2026, 12, 10), host).Outcome, TExchangeResult::Done);
    std::vector<String> lines = SplitLines(ReadFileBytes(File));
    lines.pop_back();
    for (String& line : lines)
      if (line.rfind("ZHI|073ASTERS0002|", 0) == 0) line = StringReplace(line, "|Tourbi\xE8re du Col|", "|Col imm\xE9rg\xE9|", {});
    String added = "ZHI|073ASTERS0003|Ajout|Active|";
    for (int field = 4; field <= 22; ++field) added += "|";
    lines.push_back(added);
    String file;
    for (const String& line : lines) file += line + "\r\n";
    WriteFileBytes(File, file + "FIN|INVZH|" + IntToStr(int(lines.size()) + 1) + "|");
  }

  // Every row of every table, each table's rows sorted, as text.
  String Contents() {
    SqliteSession session(Base, TSqliteOpenMode::OpenExisting);
    std::vector<String> tables;
    {
      SqliteStatement list = session.PrepareNative("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
      while (list.Step()) tables.push_back(list.ColumnText(0));
    }
    String all;
    for (const String& table : tables) {
      std::vector<String> rows;
      SqliteStatement s = session.PrepareNative("SELECT * FROM \"" + table + "\"");
      while (s.Step()) {
        String row = table;
        for (int i = 0; i < s.ColumnCount(); ++i)
          row += "|" + IntToStr(int(s.ColumnType(i))) + ":" + (s.ColumnIsNull(i) ? String() : s.ColumnText(i));
        rows.push_back(row);
      }
      std::sort(rows.begin(), rows.end());
      for (const String& r : rows) all += r + "\n";
    }
    return all;
  }

  // Runs the import in a process of its own, killed before the KillBefore-th write (0: not
  // killed); answers whether it ended within a minute.
  bool Import(long long KillBefore) {
    return KilledProcess::RunOwnTest("InventoryImportKilledProcess.DISABLED_ImportsTheNamedFile",
                                     {{kBase, Base}, {kFile, File}, {kKillBefore, IntToStr(int(KillBefore))}, {kCountFile, Count}});
  }

  String Base, File, Count, Partial;
};

// Killed at points spread over the import (the copy of the base, the writes, the last writes
// before its commit, which is the journal's deletion): the next opening finds the base whole and as
// it was, the operator's rows too, those their triggers write among them; an import run then goes
// through, keeping them.
TEST_F(InventoryImportKilledTest, TheNextOpeningFindsTheBaseAsItWasOrImportedWholeTheOperatorsRowsKept) {
  MakeBase();
  const String before = Contents();
  String operatorRows;
  {
    SqliteSession session(Base);
    operatorRows = TestDatabase::OperatorTableRows(session);
  }
  // Not killed: how many writes the import makes, and the base it leaves.
  ASSERT_TRUE(Import(0));
  ASSERT_TRUE(OsPort::FileExists(Count)) << "the import went through";
  const long long writes = ReadWrites().All;
  ASSERT_GT(writes, 20);
  const String imported = Contents();
  ASSERT_NE(imported, before);
  ASSERT_NE(imported.find("Col imm\xE9rg\xE9"), String::npos);
  {
    // The operator's triggers saw the two changes the file brings, and nothing else.
    SqliteSession session(Base);
    EXPECT_EQ(TestDatabase::OperatorMovements(session),
              (std::vector<String>{"T_ZONE_HUMIDE creation 073ASTERS0003", "T_ZONE_HUMIDE modification 073ASTERS0002"}));
  }

  std::vector<long long> points{1};
  for (int k = 1; k < 6; ++k) points.push_back(writes * k / 6);
  for (long long k = writes - 2; k <= writes; ++k) points.push_back(k);
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  for (long long point : points) {
    SCOPED_TRACE("killed before write " + IntToStr(int(point)) + " of " + IntToStr(int(writes)));
    MakeBase();
    ASSERT_TRUE(Import(point));
    EXPECT_FALSE(OsPort::FileExists(Count)) << "the process was not killed";
    {
      SqliteSession session(Base);
      SqliteStatement check = session.PrepareNative("PRAGMA integrity_check");
      ASSERT_TRUE(check.Step());
      EXPECT_EQ(check.ColumnText(0), "ok");
      EXPECT_EQ(TestDatabase::OperatorTableRows(session), operatorRows);
      SqliteStatement broken = session.PrepareNative("SELECT count(*) FROM pragma_foreign_key_check");
      ASSERT_TRUE(broken.Step());
      EXPECT_EQ(broken.ColumnInt64(0), 0);
    }
    EXPECT_TRUE(Contents() == before) << "the base is not as it was";
    {
      SqliteSession session(Base);
      TUnattendedHost host;
      TExchangeResult r = ImportInventaire(session, File, host);
      EXPECT_EQ(r.Outcome, TExchangeResult::Done) << r.Message;
    }
    EXPECT_TRUE(Contents() == imported) << "imported again, the base is not the one imported at first";
    EXPECT_FALSE(CopyLeftOver());
  }
}

// Killed while it copies the base to "sauvvelbor.mdb", through "sauvvelbor.mdb.~tmp" beside it:
// that file (or its journal) stays beside the base, and goes at the program's next start
// (PreparerBase) or next import, which goes through; the base is as it was.
TEST_F(InventoryImportKilledTest, ACopyCutShortLeavesNothingBesideTheBaseOnceTheProgramStartsOrImportsAgain) {
  MakeBase();
  const String before = Contents();
  ASSERT_TRUE(Import(0));
  ASSERT_TRUE(OsPort::FileExists(Count)) << "the import went through";
  const TWrites writes = ReadWrites();
  ASSERT_GT(writes.FirstOfTheCopy, 0) << "the copy's writes were not seen";
  ASSERT_GT(writes.LastOfTheCopy, writes.FirstOfTheCopy + 4);
  ASSERT_LT(writes.LastOfTheCopy, writes.All);
  EXPECT_FALSE(CopyLeftOver());

  // Spread over the copy's writes, from its first to its last.
  std::vector<long long> points;
  for (int k = 0; k <= 4; ++k)
    points.push_back(writes.FirstOfTheCopy + (writes.LastOfTheCopy - writes.FirstOfTheCopy) * k / 4);
  points.erase(std::unique(points.begin(), points.end()), points.end());
  int leftBeforeTheStart = 0, leftBeforeTheImport = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const bool start = i % 2 == 0;
    SCOPED_TRACE("killed before write " + IntToStr(int(points[i])) + " (the copy's are " +
                 IntToStr(int(writes.FirstOfTheCopy)) + " to " + IntToStr(int(writes.LastOfTheCopy)) + ")" +
                 (start ? ", then started" : ", then imported"));
    MakeBase();
    ASSERT_TRUE(Import(points[i]));
    EXPECT_FALSE(OsPort::FileExists(Count)) << "the process was not killed";
    EXPECT_FALSE(OsPort::FileExists(PathOf("sauvvelbor.mdb"))) << "the copy was whole";
    if (CopyLeftOver()) ++(start ? leftBeforeTheStart : leftBeforeTheImport);
    {
      SqliteSession session(Base);
      if (start) {
        PreparerBase(session);
      } else {
        TUnattendedHost host;
        TExchangeResult r = ImportInventaire(session, File, host);
        EXPECT_EQ(r.Outcome, TExchangeResult::Done) << AnsiToUtf8(r.Message);
      }
    }
    EXPECT_FALSE(CopyLeftOver());
    if (start) {
      EXPECT_TRUE(Contents() == before) << "the base is not as it was";
    }
  }
  EXPECT_GT(leftBeforeTheStart, 0) << "no kill left the copy's file for the start";
  EXPECT_GT(leftBeforeTheImport, 0) << "no kill left the copy's file for the import";
}

}  // namespace
