// This file implements a benchmark of the inventory transfers, run by hand: the import of 5,000
// wetlands with 20 detail rows each, against inserting the same rows with bare prepared
// statements in one transaction into the same tables and indexes, declared with the program's
// collation and with SQLite's built-in NOCASE and BINARY. Each side runs on a new database file,
// the sides interleaved in turn over several rounds; the medians are compared.
//
// With --replace, the import of every wetland of an operator's base of national size (the test rows
// and 10,000 wetlands of OperatorTables.h, less what the format cannot carry) over that base, the
// file holding it as it is, on a copy of the base made before the clock starts: without tables of
// the operator's, with the operator's tables of OperatorTables.h but for their plain reference
// (emptied), with all of them, and with their triggers on the program's tables besides; the same
// file's first import, into the base without its wetlands; and its import over the base whose
// history rows and orientations, one each a wetland, all differ from the file's. Each prints the
// rows the import wrote (sqlite3_total_changes: the rows the triggers wrote and the import's
// temporary list of the file's codes included), and in how many rounds it left the base's file
// byte for byte as it was.
//
// With --rows, one wetland of 2,000, 5,000 and 10,000 history rows, exported and one of its rows
// changed in the file, imported over the base that holds the wetland and, in turn, into that base
// without it, each on a copy made before the clock starts: the import over the base within twice
// the time of the one into the base without the wetland at 10,000 rows (medians), and its peak
// memory growing no faster than its rows (10,000 rows within 2.5 times the memory of 5,000: a
// table of rows by rows takes four times as much).
//
//   exchange_bench [ROUNDS]                    (7 by default)
//   exchange_bench --replace [ROUNDS [BASES]]  (3 rounds by default; BASES 1 or 2 keeps the first
//                                              bases alone, 1 the one without the operator's tables,
//                                              2 with the first import)
//   exchange_bench --rows [ROUNDS]             (3 by default; exits with 1 when a goal is not met)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <time.h>
#include <vector>

#include "ExchangeFile.h"
#include "ExchangeHost.h"
#include "Format.h"
#include "InventoryExchange.h"
#include "OperatorTables.h"
#include "OsPort.h"
#include "SqliteSession.h"
#include "StrUtils.h"
#include "TestDatabase.h"

using namespace Exchange;

namespace {

const int Wetlands = 5000;

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point Start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - Start).count();
}

// The processor time of the calling thread, in milliseconds: steadier than the clock on a busy
// machine, though blind to the waits for the disk.
double ThreadCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

String Code(int I) { return Format("%.3dBENCH%.5d", {I % 1000, I}); }

// The program's schema with every text compared by Collation instead of the program's own.
String SchemaWithCollation(const String& Collation) {
  return StringReplace(TestDatabase::ReadSql("schema.sql"), "COLLATE VELBOR", "COLLATE " + Collation, {rfReplaceAll});
}

std::unique_ptr<SqliteSession> EmptyDatabase(const String& Path, const String& Collation) {
  OsPort::DeleteFile(Path);
  auto session = std::make_unique<SqliteSession>(Path, TSqliteOpenMode::CreateIfMissing);
  session->ExecuteScript(SchemaWithCollation(Collation));
  return session;
}

// The main row and its 20 detail rows (5 each of communes, habitats, other names and history),
// through bare prepared statements in one transaction.
void InsertBare(SqliteSession& Session) {
  SqliteTransaction transaction(Session);
  SqliteStatement main = Session.Prepare(
      "insert into T_ZONE_HUMIDE (ZH_CODE, ZH_NOM, ZH_STATUT, ZH_ALTITUDE, ZH_COMMENTAIRE) values (?, ?, 'A', ?, ?)");
  SqliteStatement commune = Session.Prepare("insert into T_COMMUNE_ZH (ZH_CODE, COM_CODE) values (?, ?)");
  SqliteStatement habitat = Session.Prepare("insert into T_HABITAT_ZH (ZH_CODE, HABITAT_CODE) values (?, ?)");
  SqliteStatement alias = Session.Prepare("insert into T_ALIAS (ZH_CODE, ALIAS_LIB) values (?, ?)");
  SqliteStatement history = Session.Prepare(
      "insert into T_HISTORIQUE (ZH_CODE, HISTO_DATE, ACTION_CODE, HISTO_AUTEUR, HISTO_ORGANISME) values (?, ?, 'C', ?, ?)");
  for (int i = 0; i < Wetlands; ++i) {
    String code = Code(i);
    main.Reset();
    main.BindText(1, code);
    main.BindText(2, "Zone humide " + IntToStr(i));
    main.BindDouble(3, 100 + i % 900);
    main.BindText(4, "Commentaire\r\nsur deux lignes");
    main.Execute();
    for (int k = 0; k < 5; ++k) {
      commune.Reset();
      commune.BindText(1, code);
      commune.BindText(2, IntToStr(73000 + k));
      commune.Execute();
      habitat.Reset();
      habitat.BindText(1, code);
      habitat.BindText(2, IntToStr(3100 + k));
      habitat.Execute();
      alias.Reset();
      alias.BindText(1, code);
      alias.BindText(2, "Autre nom " + IntToStr(k));
      alias.Execute();
      history.Reset();
      history.BindText(1, code);
      history.BindDouble(2, 38000 + k);
      history.BindText(3, "Auteur");
      history.BindText(4, "Organisme");
      history.Execute();
    }
  }
  transaction.Commit();
}

struct TSide {
  const char* Name;
  std::function<void()> Run;      // one timed run
  std::function<void()> Prepare;  // what the run needs, untimed
  std::vector<double> Times;
  std::vector<double> CpuTimes;

  static double MedianOf(std::vector<double> Values) {
    std::sort(Values.begin(), Values.end());
    return Values[Values.size() / 2];
  }
  double Median() const { return MedianOf(Times); }
  double CpuMedian() const { return MedianOf(CpuTimes); }
  double Best() const { return *std::min_element(Times.begin(), Times.end()); }
};

// The import of every wetland of a national-size base over itself, with and without the
// operator's tables and triggers, into the base without them, and over the base with rows changed;
// false when an import failed.
bool ReplaceBench(int Rounds, std::size_t Bases) {
  String folder = OsPort::TempFolder() + "velbor_inv_replace_bench\\";
  OsPort::CreateDirectory(folder);
  const String file = folder + "national.uzh";
  TUnattendedHost host;
  enum class TOperator { None, NoPlainReference, All, WithTriggers, NoWetland, RowsChanged };
  struct TBase {
    const char* Name;
    String Path;
    TOperator Tables;
    std::vector<double> Times;
    std::vector<double> CpuTimes;
    long long Written = 0;
    int Unchanged = 0;  // rounds that left the base's file byte for byte as it was
  };
  std::vector<TBase> bases = {
      {"again, no table of the operator's", folder + "bare.db", TOperator::None, {}, {}},
      {"first, into the base without its wetlands", folder + "first.db", TOperator::NoWetland, {}, {}},
      {"again, the operator's tables, no plain reference", folder + "cascades.db", TOperator::NoPlainReference, {}, {}},
      {"again, the operator's tables, a plain reference too", folder + "all.db", TOperator::All, {}, {}},
      {"again, the operator's tables and triggers", folder + "triggers.db", TOperator::WithTriggers, {}, {}},
      {"again, each history row and orientation changed", folder + "changed.db", TOperator::RowsChanged, {}, {}}};
  bases.erase(bases.begin() + std::ptrdiff_t(std::clamp<std::size_t>(Bases, 1, bases.size())), bases.end());
  for (TBase& base : bases) {
    auto session = EmptyDatabase(base.Path, "VELBOR");
    TestDatabase::LoadFixture(*session);
    TestDatabase::LoadWetlands(*session, 10000);
    TestDatabase::KeepWhatTheFormatCarries(*session);
    long long rows = 0;
    if (base.Tables == TOperator::RowsChanged)
      session->ExecuteScript("UPDATE T_HISTORIQUE SET HISTO_AUTEUR = 'Ancien auteur';"
                             "UPDATE T_ORIENT_ZH SET ORZ_RECOM = 'Ancienne recommandation'");
    const bool operators = base.Tables != TOperator::None && base.Tables != TOperator::NoWetland &&
                           base.Tables != TOperator::RowsChanged;
    if (operators) {
      TestDatabase::LoadOperatorTables(*session);
      if (base.Tables == TOperator::NoPlainReference) session->ExecuteScript("DELETE FROM OP_SUIVI");
      if (base.Tables == TOperator::WithTriggers) TestDatabase::LoadOperatorTriggers(*session);
      for (const char* table : TestDatabase::kOperatorTables) {
        SqliteStatement count = session->PrepareNative(String("SELECT count(*) FROM ") + table);
        rows += count.Step() ? count.ColumnInt64(0) : 0;
      }
    }
    std::printf("base \"%s\": %lld rows in the operator's tables\n", base.Name, rows);
    if (&base == &bases.front()) {
      TExchangeResult exported = ExportInventaire(*session, "", "", file, EncodeDate(2026, 12, 10), host);
      if (exported.Outcome != TExchangeResult::Done) return false;
    }
    if (base.Tables == TOperator::NoWetland) {
      SqliteStatement tables = session->PrepareNative(
          "SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND "
          "EXISTS (SELECT 1 FROM pragma_table_info(m.name) c WHERE c.name = 'ZH_CODE')");
      std::vector<String> names;
      while (tables.Step()) names.push_back(tables.ColumnText(0));
      tables.Reset();
      for (const String& name : names) session->ExecuteScript("DELETE FROM " + name);
    }
  }
  bool done = true;
  for (int round = 0; round < Rounds; ++round) {
    for (std::size_t k = 0; k < bases.size(); ++k) {
      TBase& base = bases[(std::size_t(round) + k) % bases.size()];
      const String copy = folder + "copy.db";
      OsPort::DeleteFile(copy);
      if (!OsPort::CopyFile(base.Path, copy, false)) return false;
      const String bytes = ReadFileBytes(copy);
      {
        SqliteSession session(copy);
        const long long changes = sqlite3_total_changes(session.Handle());
        double cpu = ThreadCpuMilliseconds();
        Clock::time_point start = Clock::now();
        TExchangeResult imported = ImportInventaire(session, file, host);
        base.Times.push_back(MillisecondsSince(start));
        base.CpuTimes.push_back(ThreadCpuMilliseconds() - cpu);
        base.Written = sqlite3_total_changes(session.Handle()) - changes;
        if (imported.Outcome != TExchangeResult::Done) {
          std::printf("  \"%s\": the import failed: %s\n", base.Name, imported.Message.substr(0, 300).c_str());
          done = false;
        }
      }
      base.Unchanged += ReadFileBytes(copy) == bytes;
    }
  }
  std::printf("10,003 wetlands imported, %d rounds, bases interleaved:\n", Rounds);
  for (TBase& base : bases) {
    std::printf("  %-52s median %8.1f ms  best %8.1f ms  processor time: median %8.1f ms\n", base.Name,
                TSide::MedianOf(base.Times), *std::min_element(base.Times.begin(), base.Times.end()),
                TSide::MedianOf(base.CpuTimes));
    std::printf("  %-52s rows written %lld; the base's file as it was in %d of %d rounds\n", "", base.Written,
                base.Unchanged, int(base.Times.size()));
  }
  for (const String& name : OsPort::ListFolder(folder, "*")) OsPort::DeleteFile(folder + name);
  return done;
}

// A field of the process's status, in KiB ("VmRSS:", "VmHWM:"); -1 when it is not there.
long long ProcessStatusKib(const char* Field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t length = std::strlen(Field);
  while (std::getline(status, line))
    if (line.compare(0, length, Field) == 0) return std::atoll(line.c_str() + length);
  return -1;
}

// How much the process's peak resident memory rose above what it held before Work, in MB. The
// memory freed before is given back first, so that Work's own allocations count.
double PeakGrowthMegabytes(const std::function<void()>& Work) {
  malloc_trim(0);
  {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
  }
  const long long before = ProcessStatusKib("VmRSS:");
  Work();
  return double(ProcessStatusKib("VmHWM:") - before) / 1024;
}

// One wetland of many history rows, one of them changed in the file, imported over the base that
// holds it and into the base without it; false when an import failed or a goal was not met.
bool RowsBench(int Rounds) {
  const String folder = OsPort::TempFolder() + "velbor_inv_rows_bench\\";
  OsPort::CreateDirectory(folder);
  const String code = "073ASTERS0001";
  TUnattendedHost host;
  struct TImport {
    const char* Name;
    String Base;
    std::vector<double> Times;
    std::vector<double> Megabytes;  // the growth of the peak memory
    long long Written = 0;
  };
  struct TSize {
    int Rows;
    String File;
    TImport Over, Into;
  };
  std::vector<TSize> sizes;
  for (int rows : {2000, 5000, 10000}) {
    const String n = IntToStr(rows);
    TSize size{rows, folder + "changed" + n + ".uzh", {"over the base that holds it", folder + "held" + n + ".db", {}, {}},
               {"into the base without it", folder + "without" + n + ".db", {}, {}}};
    {
      auto session = EmptyDatabase(size.Over.Base, "VELBOR");
      TestDatabase::LoadFixture(*session);
      session->ExecuteScript("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + n +
                             ") INSERT INTO T_HISTORIQUE SELECT '" + code +
                             "', 38000 + i % 3000, 'M', 'Auteur ' || i, 'Organisme' FROM n");
      TestDatabase::KeepWhatTheFormatCarries(*session);
      if (ExportInventaire(*session, code, code, size.File, EncodeDate(2026, 12, 10), host).Outcome !=
          TExchangeResult::Done)
        return false;
    }
    // The row in the middle changed in the file.
    const String middle = "|Auteur " + IntToStr(rows / 2) + "|", bytes = ReadFileBytes(size.File);
    if (bytes.find(middle) == String::npos) return false;
    WriteFileBytes(size.File, StringReplace(bytes, middle, "|Auteur " + IntToStr(rows / 2) + " bis|", {}));
    OsPort::DeleteFile(size.Into.Base);
    if (!OsPort::CopyFile(size.Over.Base, size.Into.Base, false)) return false;
    {
      SqliteSession session(size.Into.Base);
      SqliteStatement tables = session.PrepareNative(
          "SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND "
          "EXISTS (SELECT 1 FROM pragma_table_info(m.name) c WHERE c.name = 'ZH_CODE')");
      std::vector<String> names;
      while (tables.Step()) names.push_back(tables.ColumnText(0));
      tables.Reset();
      for (const String& name : names) session.ExecuteScript("DELETE FROM " + name + " WHERE ZH_CODE = '" + code + "'");
    }
    sizes.push_back(std::move(size));
  }

  bool done = true;
  for (TSize& size : sizes) {
    for (int round = 0; round < Rounds; ++round) {
      // Round r starts with the other import than round r - 1.
      for (TImport* import : round % 2 == 0 ? std::vector{&size.Over, &size.Into} : std::vector{&size.Into, &size.Over}) {
        const String copy = folder + "copy.db";
        OsPort::DeleteFile(copy);
        if (!OsPort::CopyFile(import->Base, copy, false)) return false;
        SqliteSession session(copy);
        const long long changes = sqlite3_total_changes(session.Handle());
        TExchangeResult imported;
        import->Megabytes.push_back(PeakGrowthMegabytes([&] {
          const Clock::time_point start = Clock::now();
          imported = ImportInventaire(session, size.File, host);
          import->Times.push_back(MillisecondsSince(start));
        }));
        import->Written = sqlite3_total_changes(session.Handle()) - changes;
        if (imported.Outcome != TExchangeResult::Done) {
          std::printf("  %d rows, %s: the import failed: %s\n", size.Rows, import->Name,
                      imported.Message.substr(0, 300).c_str());
          done = false;
        }
      }
    }
  }

  std::printf("a wetland's history rows, one changed in the file, %d rounds, the two imports in turn:\n", Rounds);
  for (const TSize& size : sizes)
    for (const TImport* import : {&size.Over, &size.Into})
      std::printf("  %6d rows, %-28s median %9.1f ms  best %9.1f ms  peak memory +%7.1f MB  rows written %lld\n",
                  size.Rows, import->Name, TSide::MedianOf(import->Times),
                  *std::min_element(import->Times.begin(), import->Times.end()), TSide::MedianOf(import->Megabytes),
                  import->Written);
  const TSize &half = sizes[1], &most = sizes[2];
  const double times = TSide::MedianOf(most.Over.Times) / TSide::MedianOf(most.Into.Times);
  const double memory = TSide::MedianOf(most.Over.Megabytes) / TSide::MedianOf(half.Over.Megabytes);
  std::printf("  %d rows, over the base / into the base without the wetland: %.2fx  goal under 2x: %s\n", most.Rows,
              times, times < 2 ? "met" : "NOT MET");
  std::printf("  peak memory over the base, %d rows / %d rows: %.2fx  goal under 2.5x: %s\n", most.Rows, half.Rows,
              memory, memory < 2.5 ? "met" : "NOT MET");
  for (const String& name : OsPort::ListFolder(folder, "*")) OsPort::DeleteFile(folder + name);
  return done && times < 2 && memory < 2.5;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && String(argv[1]) == "--rows") return RowsBench(argc > 2 ? std::max(1, std::atoi(argv[2])) : 3) ? 0 : 1;
  if (argc > 1 && String(argv[1]) == "--replace")
    return ReplaceBench(argc > 2 ? std::max(1, std::atoi(argv[2])) : 3, argc > 3 ? std::size_t(std::atoi(argv[3])) : 6)
               ? 0
               : 1;
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  String folder = OsPort::TempFolder() + "velbor_inv_bench\\";
  OsPort::CreateDirectory(folder);
  String file = folder + "bench.uzh";
  TUnattendedHost host;
  bool failed = false;

  // The exchange file, written once from a database filled with the bare inserts.
  {
    auto source = EmptyDatabase(folder + "source.db", "VELBOR");
    InsertBare(*source);
    Clock::time_point start = Clock::now();
    TExchangeResult exported = ExportInventaire(*source, "", "", file, EncodeDate(2026, 12, 10), host);
    std::printf("%d wetlands, 20 detail rows each; export: %.1f ms (%s)\n", Wetlands, MillisecondsSince(start),
                exported.Message.c_str());
    if (exported.Outcome != TExchangeResult::Done) return 1;
  }

  // Each run is given a new database file, made before the clock starts.
  std::unique_ptr<SqliteSession> session;
  auto fresh = [&](const String& Name, const String& Collation) {
    session.reset();
    session = EmptyDatabase(folder + Name, Collation);
  };
  auto runImport = [&] {
    TExchangeResult imported = ImportInventaire(*session, file, host);
    if (imported.Outcome != TExchangeResult::Done) {
      std::printf("import failed: %s\n", imported.Message.c_str());
      failed = true;
    }
  };
  auto runBare = [&] { InsertBare(*session); };
  std::vector<TSide> sides = {
      {"import of the exchange file", runImport, [&] { fresh("import.db", "VELBOR"); }, {}, {}},
      {"bare inserts, program's collation", runBare, [&] { fresh("velbor.db", "VELBOR"); }, {}, {}},
      {"bare inserts, NOCASE", runBare, [&] { fresh("nocase.db", "NOCASE"); }, {}, {}},
      {"bare inserts, BINARY", runBare, [&] { fresh("binary.db", "BINARY"); }, {}, {}},
  };

  // Round r starts with side r: no side always runs first, on a cold cache.
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t k = 0; k < sides.size(); ++k) {
      TSide& side = sides[(std::size_t(round) + k) % sides.size()];
      side.Prepare();
      double cpu = ThreadCpuMilliseconds();
      Clock::time_point start = Clock::now();
      side.Run();
      side.Times.push_back(MillisecondsSince(start));
      side.CpuTimes.push_back(ThreadCpuMilliseconds() - cpu);
    }
  }
  session.reset();

  std::printf("%d rounds, sides interleaved:\n", rounds);
  for (const TSide& side : sides) {
    std::printf("  %-36s median %7.1f ms  best %7.1f ms  processor time: median %7.1f ms\n", side.Name, side.Median(),
                side.Best(), side.CpuMedian());
  }
  std::printf("ratios of medians (processor time in brackets):\n");
  auto ratio = [&](const char* What, const TSide& A, const TSide& B, double Target) {
    double real = A.Median() / B.Median();
    std::printf("  %-48s %5.2fx (%5.2fx)", What, real, A.CpuMedian() / B.CpuMedian());
    if (Target > 0) std::printf("  target under %.2fx: %s", Target, real < Target ? "met" : "NOT MET");
    std::printf("\n");
  };
  ratio("import / bare inserts, NOCASE", sides[0], sides[2], 1.5);
  ratio("import / bare inserts, BINARY", sides[0], sides[3], 0);
  ratio("import / bare inserts, program's collation", sides[0], sides[1], 0);
  ratio("bare inserts, program's collation / NOCASE", sides[1], sides[2], 0);
  for (const String& name : OsPort::ListFolder(folder, "*")) OsPort::DeleteFile(folder + name);
  return failed ? 1 : 0;
}
