// Tests of what the inventory import and export leave beside the base and beside the operator's
// file, in a folder other than the base's: nothing but what they write for the operator when they
// end, are cancelled or fail, and, killed at any of their writes (kill -9, as a crash or a power
// cut ends them), nothing once the program starts again or runs the same exchange again, the
// operator's older export and own "<file>2" as they were; and the same of a grid's export made
// after the base is opened as the program opens it, whose work file is noted beside that base.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <utility>
#include <vector>

#include "DateTime.h"
#include "DictionaryExchange.h"
#include "ExchangeFile.h"
#include "InventoryExchange.h"
#include "KilledProcess.h"
#include "KillingVfs.h"
#include "OperatorTables.h"
#include "SqliteSession.h"
#include "StrUtils.h"
#include "TestDatabase.h"
#include "WorkFileFolders.h"
#include "WorkFile.h"
#include "pMiseAJourBase.h"
#include "qvexport.h"

using namespace Exchange;
using namespace WorkFiles;

namespace {

const TDateTime kToday = EncodeDate(2026, 12, 10);

// A host that asks to stop from the first question, or once the pass of Caption starts.
class TStoppingHost : public IExchangeHost {
 public:
  explicit TStoppingHost(const String& Caption, bool AtOnce = false) : FCaption(Caption), FStop(AtOnce) {}
  void ProgressStart(int, const String& Caption) override { FStop = FStop || (!FCaption.empty() && Caption == FCaption); }
  void ProgressStep() override {}
  bool CancelRequested() override { return FStop; }

 private:
  String FCaption;
  bool FStop;
};

class WorkFileExchangeTest : public WorkFileTest {
 protected:
  // The base with the test rows, the copy an earlier import took beside it, and the operator's
  // files: an older export "out.uzh", the file to import "in.uzh" (the base's export), and, when
  // OperatorsOwn, files of the operator's named "out.uzh2" and "in.uzh2".
  void MakeFiles(bool OperatorsOwn, int MoreWetlands = 0) {
    Restore(BaseFolder, {});
    Restore(OperatorFolder, {});
    {
      SqliteSession session(Base, TSqliteOpenMode::CreateIfMissing);
      TestDatabase::CreateSchema(session);
      TestDatabase::LoadFixture(session);
      TestDatabase::LoadWetlands(session, MoreWetlands);
      TestDatabase::KeepWhatTheFormatCarries(session);
      TUnattendedHost host;
      ASSERT_EQ(ExportInventaire(session, "", "", OperatorFolder + "in.uzh", kToday, host).Outcome, TExchangeResult::Done);
      ASSERT_EQ(ExportInventaire(session, "073ASTERS0001", "073ASTERS0001", OperatorFolder + "out.uzh", kToday, host).Outcome,
                TExchangeResult::Done);
    }
    ASSERT_TRUE(OsPort::CopyFile(Base, BaseFolder + "sauvvelbor.mdb", false));
    if (OperatorsOwn)
      for (const char* name : {"out.uzh2", "in.uzh2"}) WriteRaw(OperatorFolder + name, kOperatorsOwn);
  }
};

// An exchange that ends, is cancelled or fails leaves beside the base and beside the operator's
// file nothing but what it writes for the operator (the export, the error log), and the
// operator's files of its work files' names as they were.
TEST_F(WorkFileExchangeTest, AnExchangeThatEndsIsCancelledOrFailsLeavesNoWorkFileNorNote) {
  using TRun = std::function<TExchangeResult(SqliteSession&)>;
  const String out = OperatorFolder + "out.uzh", in = OperatorFolder + "in.uzh";
  TUnattendedHost unattended;
  TStoppingHost stopAtOnce("", true), stopInTheWrites("2 - Enregistrement des donn\xE9""es");
  using TPrepare = std::function<void(SqliteSession&)>;
  const TPrepare nothing = [](SqliteSession&) {};
  auto importing = [&](const String& Bytes) -> TPrepare { return [this, in, Bytes](SqliteSession&) { WriteRaw(in, Bytes); }; };
  struct TCase {
    const char* What;
    TPrepare Prepare;  // before the run, the base open
    TRun Run;
    TExchangeResult::TOutcome Outcome;
    std::vector<String> Written;  // the operator's files it writes (or replaces)
  };
  String refusedRow;
  {
    TExchangeWriter w(KindInventory, "in.uzh", kToday);
    std::vector<String> zhi(22);
    zhi[0] = "073ASTERS0002";
    zhi[1] = "Remplac\xE9";
    zhi[2] = "Active";
    w.AddRecord("ZHI", zhi);
    w.AddRecord("CMZ", {"073ASTERS0002", "73065"});
    w.AddRecord("CMZ", {"073ASTERS0002", "73065"});
    refusedRow = w.Contents();
  }
  const TCase cases[] = {
      {"export", nothing, [&](SqliteSession& S) { return ExportInventaire(S, "", "", out, kToday, unattended); },
       TExchangeResult::Done, {"out.uzh"}},
      {"export cancelled", nothing,
       [&](SqliteSession& S) { return ExportInventaire(S, "", "", out, kToday, stopAtOnce); },
       TExchangeResult::Cancelled, {}},
      {"export refused, a value the format cannot carry",
       [](SqliteSession& S) { S.Execute("update T_ZONE_HUMIDE set ZH_NOM = 'a|b' where ZH_CODE = '073ASTERS0002'"); },
       [&](SqliteSession& S) { return ExportInventaire(S, "", "", out, kToday, unattended); }, TExchangeResult::Refused,
       {}},
      {"export failed, a folder in the target's place",
       [&](SqliteSession&) { ASSERT_TRUE(OsPort::CreateDirectory(OperatorFolder + "dossier")); },
       [&](SqliteSession& S) { return ExportInventaire(S, "", "", OperatorFolder + "dossier", kToday, unattended); },
       TExchangeResult::Failed, {}},
      {"dictionary export", nothing,
       [&](SqliteSession& S) { return ExportDictionnaires(S, out, kToday, unattended); }, TExchangeResult::Done,
       {"out.uzh"}},
      {"import", nothing, [&](SqliteSession& S) { return ImportInventaire(S, in, unattended); }, TExchangeResult::Done,
       {}},
      {"import cancelled in its writes", nothing,
       [&](SqliteSession& S) { return ImportInventaire(S, in, stopInTheWrites); }, TExchangeResult::Cancelled, {}},
      {"import failed, a row refused", importing(refusedRow),
       [&](SqliteSession& S) { return ImportInventaire(S, in, unattended); }, TExchangeResult::Failed, {"erreur.log"}},
      {"import refused, a control character", importing("ZHI|073X\x01|\r\nFIN|INVZH|2|"),
       [&](SqliteSession& S) { return ImportInventaire(S, in, unattended); }, TExchangeResult::Refused, {}},
  };
  for (bool operatorsOwn : {false, true}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(String(c.What) + (operatorsOwn ? ", beside the operator's own \"<file>2\"" : ""));
      stopAtOnce = TStoppingHost("", true);
      stopInTheWrites = TStoppingHost("2 - Enregistrement des donn\xE9""es");
      MakeFiles(operatorsOwn);
      SqliteSession session(Base);
      c.Prepare(session);
      const TFolder base = Contents(BaseFolder), operators = Contents(OperatorFolder);
      const TExchangeResult r = c.Run(session);
      EXPECT_EQ(r.Outcome, c.Outcome) << AnsiToUtf8(r.Message);
      EXPECT_EQ(NamesOf(Contents(BaseFolder)), NamesOf(base)) << "nothing but the base and its copy beside the base";
      TFolder after = Contents(OperatorFolder), expected = operators;
      for (const String& written : c.Written) {
        EXPECT_EQ(after.count(written), 1u) << written;
        after.erase(written);
        expected.erase(written);
      }
      EXPECT_EQ(Differences(after, expected), "") << "beside the operator's file, only what the exchange writes for the operator";
    }
  }
}

// What the parent hands the exchange it runs in a process of its own.
const char* const kOperation = "VELBOR_WORK_FILE_OPERATION";  // "import" or "export"
const char* const kBase = "VELBOR_WORK_FILE_BASE";
const char* const kFile = "VELBOR_WORK_FILE_FILE";
const char* const kKillBefore = "VELBOR_WORK_FILE_KILL_BEFORE";
const char* const kCountFile = "VELBOR_WORK_FILE_COUNT_FILE";

TExchangeResult RunExchange(const String& Operation, SqliteSession& Session, const String& File) {
  TUnattendedHost host;
  return Operation == "export" ? ExportInventaire(Session, "", "", File, kToday, host)
                               : ImportInventaire(Session, File, host);
}

// The process the kill test starts: the inventory import or export its parent names, of the file
// and base it names, killed before the change of the disk its parent names, of SQLite's or the
// program's own (none: it writes to the file its parent names how many changes it made, then the
// numbers of those made by the program itself). Run only by that test.
TEST(WorkFileKilledProcess, DISABLED_RunsTheNamedExchange) {
  const String base = OsPort::GetEnvironmentVariable(kBase);
  ASSERT_FALSE(base.empty());
  KillingVfs::Install(StrToInt64(OsPort::GetEnvironmentVariable(kKillBefore)));
  KillingVfs::CountPortChanges();
  {
    SqliteSession session(base, TSqliteOpenMode::OpenExisting);
    const TExchangeResult r =
        RunExchange(OsPort::GetEnvironmentVariable(kOperation), session, OsPort::GetEnvironmentVariable(kFile));
    ASSERT_EQ(r.Outcome, TExchangeResult::Done) << r.Message;
  }
  String changes = IntToStr(KillingVfs::Operations());
  for (long long change : KillingVfs::PortChanges()) changes += " " + IntToStr(change);
  OsPort::SetChangeHook(nullptr);
  WriteFileBytes(OsPort::GetEnvironmentVariable(kCountFile), changes);
}

class WorkFileKilledTest : public WorkFileExchangeTest {
 protected:
  // Runs the exchange in a process of its own, killed before the KillBefore-th change (0: not
  // killed); answers whether it ended within a minute.
  bool Run(const String& Operation, const String& File, long long KillBefore) {
    return KilledProcess::RunOwnTest(
        "WorkFileKilledProcess.DISABLED_RunsTheNamedExchange",
        {{kOperation, Operation}, {kBase, Base}, {kFile, File}, {kKillBefore, IntToStr(KillBefore)}, {kCountFile, Count()}});
  }
  String Count() { return PathOf("changes"); }
  // What the run not killed wrote to Count: how many changes it made, then the numbers of the
  // program's own.
  std::vector<long long> ReadChanges() {
    std::vector<long long> numbers;
    std::istringstream text(ReadRaw(Count()));
    for (long long number = 0; text >> number;) numbers.push_back(number);
    OsPort::DeleteFile(Count());
    return numbers;
  }
};

// The import and the export killed before each change they make to the disk through the program
// (the notes, the work files, the replace of the target, their deletion, the copy of the base's
// rename) and, for the import, at points spread over SQLite's writes (the copy, the import's
// writes, its commit): then started again, or the same exchange run again, they leave nothing
// beside the base but what was there, and beside the operator's file its older export (or the new
// one whole) and its own "<file>2" as they were.
TEST_F(WorkFileKilledTest, KilledAtItsWritesTheNextStartOrExchangeLeavesOnlyWhatWasThere) {
  struct TCase {
    const char* Operation;
    bool OperatorsOwn;
  };
  for (const TCase c : {TCase{"export", false}, TCase{"export", true}, TCase{"import", false}, TCase{"import", true}}) {
    SCOPED_TRACE(String(c.Operation) + (c.OperatorsOwn ? ", beside the operator's own \"<file>2\"" : ""));
    MakeFiles(c.OperatorsOwn, 20);
    const String file = OperatorFolder + (String(c.Operation) == "export" ? "out.uzh" : "in.uzh");
    if (String(c.Operation) == "import") {
      // A name changed, so that an import that went through writes.
      String bytes = ReadRaw(file);
      const String changed = StringReplace(bytes, "ZHI|073ASTERS0002|Tourbi\xE8re du Col|", "ZHI|073ASTERS0002|Col imm\xE9rg\xE9|", {});
      ASSERT_NE(changed, bytes);
      WriteRaw(file, changed);
    }
    const TFolder base = Contents(BaseFolder), operators = Contents(OperatorFolder);

    // Not killed: the changes it makes, and the file an export writes.
    ASSERT_TRUE(Run(c.Operation, file, 0));
    ASSERT_TRUE(OsPort::FileExists(Count())) << "the exchange went through";
    const std::vector<long long> changes = ReadChanges();
    ASSERT_GE(changes.size(), 2u) << "the program's own changes were not seen";
    const long long all = changes[0];
    const String exported = ReadRaw(OperatorFolder + "out.uzh");
    // What differs beside the operator's file from what was there, the export's target apart when
    // it is the new export whole.
    auto besideTheFile = [&] {
      TFolder after = Contents(OperatorFolder), expected = operators;
      if (after["out.uzh"] == exported) expected["out.uzh"] = exported;
      return Differences(after, expected);
    };
    EXPECT_EQ(NamesOf(Contents(BaseFolder)), NamesOf(base));
    EXPECT_EQ(besideTheFile(), "");

    // Where it is killed, and whether the program then starts again or runs the exchange again:
    // each of the program's own changes and, for the import, points spread over SQLite's writes,
    // the one or the other in turn; and one of SQLite's between each two of the program's own (the
    // import's writes, between its work list and its deletion), followed by both.
    const std::vector<long long> ours(changes.begin() + 1, changes.end());
    std::vector<std::pair<long long, bool>> kills;
    for (long long change : ours) kills.push_back({change, kills.size() % 2 == 0});
    if (String(c.Operation) == "import")
      for (int k = 1; k < 6; ++k) kills.push_back({all * k / 6, k % 2 == 0});
    for (std::size_t k = 1; k < ours.size(); ++k)
      if (ours[k] > ours[k - 1] + 1)
        for (bool start : {true, false}) kills.push_back({(ours[k - 1] + ours[k]) / 2, start});
    std::sort(kills.begin(), kills.end());
    kills.erase(std::unique(kills.begin(), kills.end()), kills.end());
    int leftForTheStart = 0, leftForTheExchange = 0;
    for (const auto& [point, start] : kills) {
      const bool own = std::binary_search(ours.begin(), ours.end(), point);
      SCOPED_TRACE("killed before change " + IntToStr(point) + " of " + IntToStr(all) +
                   (own ? " (the program's own)" : " (SQLite's)") + (start ? ", then started" : ", then run again"));
      Restore(BaseFolder, base);
      Restore(OperatorFolder, operators);
      ASSERT_TRUE(Run(c.Operation, file, point));
      EXPECT_FALSE(OsPort::FileExists(Count())) << "the process was not killed";
      bool left = NamesOf(Contents(BaseFolder)) != NamesOf(base);
      for (const String& name : NamesOf(Contents(OperatorFolder))) left = left || operators.count(name) == 0;
      if (left) ++(start ? leftForTheStart : leftForTheExchange);
      {
        SqliteSession session(Base);
        if (start) {
          PreparerBase(session);
        } else {
          const TExchangeResult r = RunExchange(c.Operation, session, file);
          EXPECT_EQ(r.Outcome, TExchangeResult::Done) << AnsiToUtf8(r.Message);
        }
      }
      EXPECT_EQ(NamesOf(Contents(BaseFolder)), NamesOf(base)) << "beside the base, only what was there";
      EXPECT_EQ(besideTheFile(), "") << "beside the operator's file, its files as they were (its older export, or the new one whole)";
    }
    EXPECT_GT(leftForTheStart, 0) << "no kill left a work file or a note for the start";
    EXPECT_GT(leftForTheExchange, 0) << "no kill left a work file or a note for the next exchange";
  }
}

// The process the next test starts: the base opened as the program opens it, then a grid's export
// (a dictionary window's, ";"-delimited) into the file its parent names, killed before the change
// of the disk its parent names (none: it writes to the file its parent names how many changes the
// export made). Run only by that test.
TEST(WorkFileKilledProcess, DISABLED_OpensTheBaseThenExportsAGrid) {
  const String base = OsPort::GetEnvironmentVariable(kBase);
  ASSERT_FALSE(base.empty());
  SqliteSession session(base, TSqliteOpenMode::OpenExisting);
  PreparerBase(session);
  TqvExportTable table;
  table.Columns = {{"Code", 5, taLeftJustify, true}, {"Libell\xE9", 30, taLeftJustify, true}};
  for (int i = 1; i <= 50; ++i) table.Rows.push_back({IntToStr(i), "Activit\xE9 " + IntToStr(i)});
  TqvExportFormat format;
  format.Delimiter = ";";
  KilledProcess::KillBeforePortChange(StrToInt64(OsPort::GetEnvironmentVariable(kKillBefore)));
  String error;
  const bool saved = qvSaveExportTable(OsPort::GetEnvironmentVariable(kFile), qvgetTxt, table, format,
                                       qvDefaultExportSaveOptions, error);
  const String changes = IntToStr(KilledProcess::PortChangesCounted());
  OsPort::SetChangeHook(nullptr);
  ASSERT_TRUE(saved) << error;
  WriteFileBytes(OsPort::GetEnvironmentVariable(kCountFile), changes);
}

// The program's exports that the libraries make (the grid's) know no base: the base the program
// opened is where their work files are noted, so that one killed at any of its changes of the disk
// leaves nothing once the program starts again, and the operator's older export as it was.
TEST_F(WorkFileKilledTest, ALibrarysExportKilledAfterTheBaseIsOpenedLeavesNothingOnceTheProgramStartsAgain) {
  MakeFiles(false);
  const String file = OperatorFolder + "activites.csv";
  WriteRaw(file, "une exportation plus ancienne");
  const TFolder base = Contents(BaseFolder), operators = Contents(OperatorFolder);
  auto run = [&](long long KillBefore) {
    return KilledProcess::RunOwnTest("WorkFileKilledProcess.DISABLED_OpensTheBaseThenExportsAGrid",
                                     {{kBase, Base}, {kFile, file}, {kKillBefore, IntToStr(KillBefore)}, {kCountFile, Count()}});
  };
  ASSERT_TRUE(run(0));
  ASSERT_TRUE(OsPort::FileExists(Count())) << "the export went through";
  const long long changes = StrToInt64(ReadRaw(Count()));
  OsPort::DeleteFile(Count());
  const String exported = ReadRaw(file);
  ASSERT_NE(exported.find("Activit\xE9 50"), String::npos);
  int notesLeft = 0;
  for (long long point = 1; point <= changes; ++point) {
    SCOPED_TRACE("killed before change " + IntToStr(point) + " of " + IntToStr(changes));
    Restore(BaseFolder, base);
    Restore(OperatorFolder, operators);
    ASSERT_TRUE(run(point));
    EXPECT_FALSE(OsPort::FileExists(Count())) << "the process was not killed";
    OsPort::DeleteFile(Count());
    if (!Notes().empty()) ++notesLeft;
    {
      SqliteSession session(Base);
      PreparerBase(session);
    }
    EXPECT_EQ(NamesOf(Contents(BaseFolder)), NamesOf(base)) << "beside the base, only what was there";
    TFolder expected = operators;
    if (ReadRaw(file) == exported) expected["activites.csv"] = exported;
    EXPECT_EQ(Differences(Contents(OperatorFolder), expected), "") << "beside the operator's file, its older export (or the new one whole)";
  }
  EXPECT_GT(notesLeft, 0) << "no kill left a note beside the base";
  SetWorkFileBase("");
}

}  // namespace
