// Tests of the datasets that read their rows ahead on a worker thread (eoAsyncFetch): the rows,
// their order and values are those read in place, and a write, closing, destruction or a failed
// step leave nothing reading and nothing locked, the error raised where the rows are read. The
// same for a reading ahead in parts (ReadAheadParts), whose rows are the parts' in turn.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "ADOTestDatabase.h"
#include "ScopeGuard.h"
#include "StrUtils.h"

namespace {

constexpr int kAheadRows = 6000;

// The statements' WHERE clause calls gate(ID) once for each row SQLite steps over, on the thread
// that steps. gate notes that thread, fails on the row FailAt and, on the row HoldAt, waits until
// the test releases it (at most a deadline, after which it notes that it was never released).
struct TGate {
  std::mutex Lock;
  std::condition_variable Changed;
  long long HoldAt = -1;
  long long FailAt = -1;
  bool Arrived = false;
  bool Released = false;
  bool TimedOut = false;
  std::atomic<int> Seen{0};
  std::atomic<int> OffTheTestThread{0};
  std::thread::id TestThread = std::this_thread::get_id();

  void Reset() {
    HoldAt = FailAt = -1;
    Arrived = Released = TimedOut = false;
    Seen = 0;
    OffTheTestThread = 0;
  }
  // Waits until the stepping thread is held at HoldAt.
  bool WaitArrived() {
    std::unique_lock<std::mutex> Guard(Lock);
    return Changed.wait_for(Guard, std::chrono::seconds(20), [this] { return Arrived; });
  }
  void Release() {
    {
      std::lock_guard<std::mutex> Guard(Lock);
      Released = true;
    }
    Changed.notify_all();
  }
};

void GateFunction(sqlite3_context* Context, int, sqlite3_value** Values) {
  auto* Gate = static_cast<TGate*>(sqlite3_user_data(Context));
  long long Id = sqlite3_value_int64(Values[0]);
  if (std::this_thread::get_id() != Gate->TestThread) ++Gate->OffTheTestThread;
  if (Id == Gate->FailAt) {
    sqlite3_result_error(Context, "lecture interrompue", -1);
    return;
  }
  if (Id == Gate->HoldAt) {
    std::unique_lock<std::mutex> Guard(Gate->Lock);
    Gate->Arrived = true;
    Gate->Changed.notify_all();
    if (!Gate->Changed.wait_for(Guard, std::chrono::seconds(20), [Gate] { return Gate->Released; }))
      Gate->TimedOut = true;
  }
  ++Gate->Seen;
  sqlite3_result_int(Context, 1);
}

// Texts with and without accents, nulls in every column but the key, dates with times, memos; in
// the order of the key, stepped one row at a time (a sort would step every row at the first step).
const char* const kAheadAllRows = "select ID, NOM, NOTE, QUAND, MONTANT, ACTIF from T_LOT where gate(ID) order by ID";
const char* const kSorted = "select ID, NOM, NOTE, QUAND, MONTANT, ACTIF from T_LOT where gate(ID) order by NOM, ID";

// One row's cells as texts, a null told apart from an empty text.
using TRowTexts = std::vector<String>;

class ADOReadAheadTest : public ADOTest {
 protected:
  void SetUp() override {
    ADOTest::SetUp();
    SqliteSession& Session = *Connection->Session();
    Session.Execute(
        "create table T_LOT (ID INTEGER PRIMARY KEY, NOM VARCHAR(60), NOTE MEMO, QUAND DATETIME, MONTANT FLOAT, "
        "ACTIF BOOLEAN)");
    Session.BeginTransaction();
    SqliteStatement Insert = Session.Prepare("insert into T_LOT values (?, ?, ?, ?, ?, ?)");
    for (int i = 1; i <= kAheadRows; ++i) {
      Insert.Reset();
      Insert.BindInt64(1, i);
      if (i % 11 == 0)
        Insert.BindNull(2);
      else
        Insert.BindText(2, Format(i % 3 ? "étang %.5d"_a : String("Mare %.5d"), {(i * 7919) % kAheadRows}));
      if (i % 5 == 0)
        Insert.BindNull(3);
      else
        Insert.BindText(3, Format("note %d\r\nsur deux lignes, œuvre %d"_a, {i, i * 3}));
      if (i % 7 == 0)
        Insert.BindNull(4);
      else
        Insert.BindDouble(4, 40000.0 + i + (i % 24) / 24.0);
      if (i % 13 == 0)
        Insert.BindNull(5);
      else
        Insert.BindDouble(5, i * 1.25);
      if (i % 17 == 0)
        Insert.BindNull(6);
      else
        Insert.BindInt64(6, i % 2);
      Insert.Execute();
    }
    Session.Commit();
    RegisterGate();
  }

  void RegisterGate() {
    ASSERT_EQ(sqlite3_create_function_v2(Connection->Session()->Handle(), "gate", 1, SQLITE_UTF8, &Gate, GateFunction,
                                         nullptr, nullptr, nullptr),
              SQLITE_OK);
  }

  // A dataset over Text, opened, reading ahead or not.
  std::unique_ptr<TADODataSet> Open(bool Ahead, const String& Text = kAheadAllRows, int MaxRecords = 0) {
    auto DataSet = std::make_unique<TADODataSet>(nullptr);
    DataSet->SetConnection(Connection.get());
    DataSet->SetLockType(ltReadOnly);
    DataSet->SetCommandText(Text);
    DataSet->MaxRecords = MaxRecords;
    if (Ahead) DataSet->ExecuteOptions.Include(eoAsyncFetch);
    DataSet->Open();
    return DataSet;
  }

  // The rows from the current one to the end, walked with Next.
  static std::vector<TRowTexts> Walk(TDataSet* DataSet) {
    std::vector<TRowTexts> Rows;
    for (; !DataSet->Eof(); DataSet->Next()) {
      TRowTexts Row;
      for (int i = 0; i < DataSet->FieldCount(); ++i) {
        TField* Field = DataSet->Fields()->Fields(i);
        Row.push_back(Field->IsNull() ? String("<null>") : Field->AsString());
      }
      Rows.push_back(std::move(Row));
    }
    return Rows;
  }

  TGate Gate;
};

// Whatever reads the rows first, they are those read in place, in the same order; the rows of a
// reading ahead are stepped off the program's thread, the others on it.
TEST_F(ADOReadAheadTest, RowsReadAheadAreThoseReadInPlace) {
  struct TCase {
    const char* What;
    std::function<void(TADODataSet*, const std::vector<TRowTexts>&)> Before;  // run before the walk
  };
  const TCase Cases[] = {
      {"walked with Next", [](TADODataSet*, const std::vector<TRowTexts>&) {}},
      {"counted first",
       [](TADODataSet* D, const std::vector<TRowTexts>&) { EXPECT_EQ(D->RecordCount(), kAheadRows); }},
      {"to the last row and back", [](TADODataSet* D, const std::vector<TRowTexts>&) {
         D->Last();
         EXPECT_EQ(D->RecNo(), kAheadRows);
       }},
      {"read while the program waits", [](TADODataSet*, const std::vector<TRowTexts>&) {
         while (TCustomADODataSet::ContinueIdleWork()) {
         }
       }},
      {"searched", [](TADODataSet* D, const std::vector<TRowTexts>& InPlace) {
         EXPECT_TRUE(D->Locate("ID", 5999, {}));
         EXPECT_EQ(D->FieldByName("NOM")->AsString(), InPlace[std::size_t(D->RecNo() - 1)][1]);
       }},
  };
  for (const char* Text : {kAheadAllRows, kSorted}) {
    SCOPED_TRACE(Text);
    Gate.Reset();
    std::vector<TRowTexts> InPlace = Walk(Open(false, Text).get());
    ASSERT_EQ(InPlace.size(), std::size_t(kAheadRows));
    EXPECT_EQ(Gate.OffTheTestThread, 0);
    // The fixture's kinds of cell are all there, nulls in every column but the key.
    for (std::size_t Column = 1; Column < 6; ++Column)
      EXPECT_TRUE(std::any_of(InPlace.begin(), InPlace.end(), [&](const TRowTexts& R) { return R[Column] == "<null>"; }));
    EXPECT_TRUE(std::any_of(InPlace.begin(), InPlace.end(),
                            [](const TRowTexts& R) { return R[1].find("étang"_a) != String::npos; }));
    for (const TCase& Case : Cases) {
      SCOPED_TRACE(Case.What);
      Gate.Reset();
      auto Ahead = Open(true, Text);
      Case.Before(Ahead.get(), InPlace);
      Ahead->First();
      EXPECT_EQ(Walk(Ahead.get()), InPlace);
      EXPECT_EQ(Ahead->RecordCount(), kAheadRows);
      EXPECT_EQ(Gate.Seen, kAheadRows);
      EXPECT_EQ(Gate.OffTheTestThread, kAheadRows);
      EXPECT_FALSE(SqliteSession::HasPendingReads());
      // Read again, the rows are the same.
      Ahead->Requery();
      EXPECT_EQ(Walk(Ahead.get()), InPlace);
    }
  }
}

// A reading cut at MaxRecords is read in place, and gives the first rows.
TEST_F(ADOReadAheadTest, ACutReadingIsReadInPlace) {
  std::vector<TRowTexts> InPlace = Walk(Open(false).get());
  Gate.Reset();
  auto Cut = Open(true, kAheadAllRows, 40);
  std::vector<TRowTexts> Rows = Walk(Cut.get());
  EXPECT_EQ(Rows, std::vector<TRowTexts>(InPlace.begin(), InPlace.begin() + 40));
  EXPECT_EQ(Gate.OffTheTestThread, 0);
}

// A write while the worker reads waits until it has read every row: the rows are all those of
// before the write, and the write meets a reading already ended.
TEST_F(ADOReadAheadTest, AWriteWaitsForTheRowsReadAhead) {
  std::vector<TRowTexts> Before = Walk(Open(false).get());
  struct TCase {
    const char* What;
    std::function<void()> Write;
  };
  const TCase Cases[] = {
      {"a statement of the connection", [this] { Connection->Execute("update T_LOT set MONTANT = -1"); }},
      {"a transaction", [this] {
         Connection->BeginTrans();
         Connection->Execute("update T_LOT set MONTANT = -1 where ID > 10");
         Connection->CommitTrans();
       }},
      {"another connection to the file", [this] {
         SqliteSession Other(DatabasePath);
         EXPECT_EQ(Other.Execute("update T_LOT set MONTANT = -1"), kAheadRows);
       }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Connection->Execute("update T_LOT set MONTANT = case when ID % 13 = 0 then null else ID * 1.25 end");
    Gate.Reset();
    Gate.HoldAt = 2000;
    auto Ahead = Open(true);
    ASSERT_TRUE(Gate.WaitArrived());
    // The write goes on as soon as the worker is let go, thousands of rows before its end.
    Gate.Release();
    std::atomic<int> SeenAtWrite{-1};
    auto Hook = [](void* Seen, int, const char*, const char*, sqlite3_int64) {
      auto* Pair = static_cast<std::pair<std::atomic<int>*, TGate*>*>(Seen);
      if (*Pair->first < 0) *Pair->first = Pair->second->Seen.load();
    };
    std::pair<std::atomic<int>*, TGate*> HookData{&SeenAtWrite, &Gate};
    sqlite3_update_hook(Connection->Session()->Handle(), Hook, &HookData);
    Case.Write();
    sqlite3_update_hook(Connection->Session()->Handle(), nullptr, nullptr);
    EXPECT_FALSE(Gate.TimedOut);
    EXPECT_FALSE(SqliteSession::HasPendingReads());
    if (String(Case.What) != "another connection to the file") {
      EXPECT_EQ(SeenAtWrite, kAheadRows);
    }
    EXPECT_EQ(Gate.Seen, kAheadRows);
    EXPECT_EQ(Walk(Ahead.get()), Before);
    EXPECT_GT(CountOf("select count(*) from T_LOT where MONTANT = -1"), 0);
  }
}

// Closing, reading again or destroying a dataset whose worker is reading stops the worker: no
// row is stepped after, no reading is pending, and the file takes a write of another connection
// at once.
TEST_F(ADOReadAheadTest, StoppingMidReadLeavesNothingRunningNorLocked) {
  struct TCase {
    const char* What;
    std::function<void(std::unique_ptr<TADODataSet>&)> Stop;
  };
  const TCase Cases[] = {
      {"closed", [](std::unique_ptr<TADODataSet>& D) { D->Close(); }},
      {"destroyed", [](std::unique_ptr<TADODataSet>& D) { D.reset(); }},
      {"the connection closed", [this](std::unique_ptr<TADODataSet>&) { Connection->Close(); }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    if (!Connection->Connected()) {
      Connection->Open();
      RegisterGate();
    }
    Gate.Reset();
    Gate.HoldAt = 1000;
    auto Ahead = Open(true);
    ASSERT_TRUE(Gate.WaitArrived());
    Gate.Release();
    Case.Stop(Ahead);
    EXPECT_FALSE(SqliteSession::HasPendingReads());
    int Seen = Gate.Seen;
    EXPECT_LE(Seen, kAheadRows);
    {
      SqliteSession Other(DatabasePath);
      EXPECT_EQ(Other.Execute("update T_LOT set MONTANT = 0 where ID = 1"), 1);
    }
    EXPECT_EQ(Gate.Seen, Seen);
    EXPECT_FALSE(Gate.TimedOut);
  }
}

// A step that fails in the middle raises its error where the rows are read, after the rows read
// before it, with the message of a reading in place; the dataset keeps those rows.
TEST_F(ADOReadAheadTest, AFailedStepIsRaisedWhereTheRowsAreRead) {
  struct TResult {
    String Message;
    int Walked = 0;
    int Count = 0;
  };
  auto Read = [this](bool Ahead) {
    Gate.Reset();
    Gate.FailAt = 3000;
    TResult Result;
    auto Lines = Open(Ahead);
    try {
      for (; !Lines->Eof(); Lines->Next()) ++Result.Walked;
      ADD_FAILURE() << "the failed step raised nothing";
    } catch (EDatabaseError& E) {
      Result.Message = E.Message;
    }
    EXPECT_FALSE(SqliteSession::HasPendingReads());
    EXPECT_TRUE(Lines->Active());
    Result.Count = Lines->RecordCount();
    EXPECT_EQ(Gate.OffTheTestThread, Ahead ? Gate.Seen + 1 : 0);
    return Result;
  };
  TResult InPlace = Read(false);
  TResult Ahead = Read(true);
  EXPECT_NE(InPlace.Message.find("lecture interrompue"), String::npos) << InPlace.Message;
  EXPECT_EQ(Ahead.Message, InPlace.Message);
  EXPECT_GT(InPlace.Walked, 0);
  EXPECT_EQ(Ahead.Walked, InPlace.Walked);
  EXPECT_EQ(Ahead.Count, InPlace.Count);
}

// A statement read in parts: the statement, and ranges of its rows read by the parts. The parts
// here leave rows out, so that what a reading gave tells which statements it read.
const char* const kWhole = "select ID, NOM, NOTE, QUAND, MONTANT, ACTIF from T_LOT order by ID";
String PartOfLot(const char* Range) {
  return String("select ID, NOM, NOTE, QUAND, MONTANT, ACTIF from T_LOT where ") + Range + " order by ID";
}

class ADOReadInPartsTest : public ADOReadAheadTest {
 protected:
  std::unique_ptr<TADODataSet> OpenInParts(const std::vector<String>& Parts, bool Ahead = true) {
    auto DataSet = std::make_unique<TADODataSet>(nullptr);
    DataSet->SetConnection(Connection.get());
    DataSet->SetLockType(ltReadOnly);
    DataSet->SetCommandText(kWhole);
    if (Ahead) DataSet->ExecuteOptions.Include(eoAsyncFetch);
    DataSet->ReadAheadParts = Parts;
    DataSet->Open();
    return DataSet;
  }
  // The rows of the whole statement whose ID lies in [From, To].
  std::vector<TRowTexts> Slice(const std::vector<TRowTexts>& Whole, int From, int To) {
    return std::vector<TRowTexts>(Whole.begin() + (From - 1), Whole.begin() + To);
  }
  const std::vector<String> FParts = {PartOfLot("ID <= 10"), PartOfLot("ID between 2001 and 2500"),
                                      PartOfLot("ID > 5990")};
};

// On opening the rows are the parts' rows, one part after the other, however they are first read;
// reading again reads the statement itself, and a dataset that does not read ahead reads it too.
TEST_F(ADOReadInPartsTest, TheRowsAreThePartsRowsInTurn) {
  const std::vector<TRowTexts> Whole = Walk(Open(false, kWhole).get());
  ASSERT_EQ(Whole.size(), std::size_t(kAheadRows));
  std::vector<TRowTexts> Expected = Slice(Whole, 1, 10);
  for (const std::vector<TRowTexts>& More : {Slice(Whole, 2001, 2500), Slice(Whole, 5991, 6000)})
    Expected.insert(Expected.end(), More.begin(), More.end());
  struct TCase {
    const char* What;
    std::function<void(TADODataSet*)> Before;  // run before the walk
  };
  const TCase Cases[] = {
      {"walked with Next", [](TADODataSet*) {}},
      {"counted first", [](TADODataSet* D) { EXPECT_EQ(D->RecordCount(), 520); }},
      {"to the last row and back", [](TADODataSet* D) {
         D->Last();
         EXPECT_EQ(D->FieldByName("ID")->AsInteger(), 6000);
       }},
      {"read while the program waits", [](TADODataSet*) {
         while (TCustomADODataSet::ContinueIdleWork()) {
         }
       }},
      // The write waits for every part's rows, which are those of before it.
      {"a write of the connection first",
       [this](TADODataSet*) { Connection->Execute("update T_LOT set MONTANT = -1 where ID in (5, 2222, 5995)"); }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Connection->Execute("update T_LOT set MONTANT = case when ID % 13 = 0 then null else ID * 1.25 end");
    auto InParts = OpenInParts(FParts);
    Case.Before(InParts.get());
    InParts->First();
    EXPECT_EQ(Walk(InParts.get()), Expected);
    EXPECT_FALSE(SqliteSession::HasPendingReads());
  }
  Connection->Execute("update T_LOT set MONTANT = case when ID % 13 = 0 then null else ID * 1.25 end");
  auto InParts = OpenInParts(FParts);
  InParts->Requery();
  EXPECT_EQ(Walk(InParts.get()), Whole);
  EXPECT_EQ(Walk(OpenInParts(FParts, false).get()), Whole);
}

// Every connection SQLite opens in the process while a test watches (an automatic extension, run
// by the opening on the thread that opens): the threads that opened one, and whether the
// openings are refused.
struct TOpenings {
  std::mutex Lock;
  std::vector<std::thread::id> Threads;
  bool Refused = false;
} Openings;
int NoteOpening(sqlite3*, char** Error, const sqlite3_api_routines*) {
  std::lock_guard<std::mutex> Guard(Openings.Lock);
  Openings.Threads.push_back(std::this_thread::get_id());
  if (!Openings.Refused) return SQLITE_OK;
  *Error = sqlite3_mprintf("refused by the test");
  return SQLITE_ERROR;
}

// The parts' connections are opened by the parts' workers, not by the thread that opens the
// dataset, and kept for the next readings; a part whose connection cannot be opened is read on
// the dataset's connection. The rows are the parts' in turn every time.
TEST_F(ADOReadInPartsTest, ThePartsConnectionsAreOpenedByTheirWorkers) {
  const std::vector<TRowTexts> Whole = Walk(Open(false, kWhole).get());
  std::vector<TRowTexts> Expected = Slice(Whole, 1, 10);
  for (const std::vector<TRowTexts>& More : {Slice(Whole, 2001, 2500), Slice(Whole, 5991, 6000)})
    Expected.insert(Expected.end(), More.begin(), More.end());
  SqliteSession& Session = *Connection->Session();
  ASSERT_EQ(sqlite3_auto_extension(reinterpret_cast<void (*)()>(&NoteOpening)), SQLITE_OK);
  TScopeGuard Cancel([] { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&NoteOpening)); });
  const struct {
    const char* What;
    bool Refused;
    std::size_t Openings;  // connections opened (or tried) by the reading
    bool Kept;             // the parts' connections open afterwards
  } Cases[] = {{"the openings refused", true, 2, false}, {"opened", false, 2, true}, {"kept", false, 0, true}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    {
      std::lock_guard<std::mutex> Guard(Openings.Lock);
      Openings.Threads.clear();
      Openings.Refused = Case.Refused;
    }
    auto InParts = OpenInParts(FParts);
    EXPECT_EQ(Walk(InParts.get()), Expected);
    InParts.reset();
    std::lock_guard<std::mutex> Guard(Openings.Lock);
    EXPECT_EQ(Openings.Threads.size(), Case.Openings);
    for (std::thread::id Thread : Openings.Threads) EXPECT_NE(Thread, std::this_thread::get_id());
    EXPECT_EQ(Session.OpenReader(0) != nullptr && Session.OpenReader(1) != nullptr, Case.Kept);
  }
}

// Inside a transaction of the connection the statement is read whole, with the transaction's rows
// that the parts' connections could not see.
TEST_F(ADOReadInPartsTest, InsideATransactionTheStatementIsReadWhole) {
  Connection->BeginTrans();
  Connection->Execute("insert into T_LOT (ID, NOM) values (7000, 'dans la transaction')");
  std::vector<TRowTexts> Rows = Walk(OpenInParts(FParts).get());
  Connection->RollbackTrans();
  ASSERT_EQ(Rows.size(), std::size_t(kAheadRows + 1));
  EXPECT_EQ(Rows.back()[1], "dans la transaction");
}

// A step of a later part that fails raises its error where the rows are read, once the rows before
// it (the earlier parts' and its own first ones) have been read; nothing is left reading.
TEST_F(ADOReadInPartsTest, AFailedStepOfALaterPartIsRaisedAfterTheRowsBeforeIt) {
  // abs() of the smallest integer fails as the row of ID 2300 is stepped.
  const String Failing =
      PartOfLot("ID between 2001 and 2500 and abs(case when ID = 2300 then -9223372036854775807 - 1 else 1 end) > 0");
  auto Read = [](TADODataSet* DataSet, int& Walked) {
    try {
      for (; !DataSet->Eof(); DataSet->Next()) ++Walked;
      ADD_FAILURE() << "the failed step raised nothing";
    } catch (EDatabaseError& E) {
      return E.Message;
    }
    return String();
  };
  int WalkedInPlace = 0, Walked = 0;
  const String InPlace = Read(Open(false, Failing).get(), WalkedInPlace);
  EXPECT_EQ(WalkedInPlace, 299);
  auto InParts = OpenInParts({PartOfLot("ID <= 10"), Failing});
  EXPECT_EQ(Read(InParts.get(), Walked), InPlace);
  EXPECT_FALSE(InPlace.empty());
  EXPECT_EQ(Walked, 10 + 299);
  EXPECT_FALSE(SqliteSession::HasPendingReads());
}

// Closed or destroyed while its parts are read, a dataset leaves no reading pending and no lock
// on the file: another connection writes at once.
TEST_F(ADOReadInPartsTest, StoppingLeavesNoPartReadingNorLocked) {
  const std::vector<String> Halves = {PartOfLot("ID <= 3000"), PartOfLot("ID > 3000")};
  for (bool Destroyed : {false, true}) {
    SCOPED_TRACE(Destroyed ? "destroyed" : "closed");
    auto InParts = OpenInParts(Halves);
    InParts->Next();
    if (Destroyed)
      InParts.reset();
    else
      InParts->Close();
    EXPECT_FALSE(SqliteSession::HasPendingReads());
    SqliteSession Other(DatabasePath);
    sqlite3_busy_timeout(Other.Handle(), 0);
    EXPECT_EQ(Other.Execute("update T_LOT set MONTANT = 0 where ID = 1"), 1);
  }
}

// A part that does not give the statement's columns is refused at opening, and nothing is left
// reading.
TEST_F(ADOReadInPartsTest, APartOfOtherColumnsIsRefused) {
  const String Cases[] = {"select ID, NOM from T_LOT order by ID",
                          "select ID, NOM, NOTE, QUAND, MONTANT, ID + 1 from T_LOT order by ID"};
  for (const String& Other : Cases) {
    SCOPED_TRACE(Other);
    for (const std::vector<String>& Parts : {std::vector<String>{Other, PartOfLot("ID > 10")},
                                             std::vector<String>{PartOfLot("ID <= 10"), Other}}) {
      EXPECT_THROW(OpenInParts(Parts), EDatabaseError);
      EXPECT_FALSE(SqliteSession::HasPendingReads());
    }
  }
}

}  // namespace
