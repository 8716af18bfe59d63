// This file implements the exchange dialog's part of the program's benchmark: the import of the
// demonstration set's inventories (samples/demo-inventaires.uzh, after its dictionaries) on the
// starting database, timed from the operator's "Oui" to the final message, the main window and
// the record window open as the program opens them at start and the dialog shown modally as its
// command shows it; against a bare loop inserting the same rows with prepared statements in one
// transaction on the same connection. The two run in turn, each on a database without the set's
// wetlands (a first import) and after the operator's pause.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <pthread.h>
#include <time.h>
#include <vector>

#include "ADODB.h"
#include "AppTestSupport.h"
#include "BenchFigures.h"
#include "ExchangeFile.h"
#include "FileUtils.h"
#include "OsPort.h"
#include "OxFilenameEdit.h"
#include "SqliteStatement.h"
#include "StrUtils.h"
#include "TestDatabase.h"
#include "pFrmMain.h"
#include "pUtilZH.h"
#include "pdmVelbor.h"
#include "pfrmEchangeKelvor.h"

namespace {

using namespace Bench;
using Exchange::ReadFileBytes;
using Exchange::SplitLines;

// The operator, on a thread of its own, at the real message boxes: "Oui" to the question that
// opens a run, which starts the clock; the clock stops when the message that ends the run shows,
// painted, which the operator then acknowledges. The processor time is the program's thread's.
class TOperateur {
 public:
  explicit TOperateur(clockid_t ProgramThread) : FProgramThread(ProgramThread) {
    FThread = CreateThread(nullptr, 0, &TOperateur::Run, this, 0, nullptr);
  }
  ~TOperateur() {
    FStop = true;
    WaitForSingleObject(FThread, INFINITE);
    CloseHandle(FThread);
  }
  TOperateur(const TOperateur&) = delete;
  TOperateur& operator=(const TOperateur&) = delete;

  double Elapsed = -1, Cpu = -1;
  String Final;

 private:
  // The visible message box of this process, if any.
  static HWND Box() {
    struct TFind {
      DWORD Process;
      HWND Found = nullptr;
      static BOOL CALLBACK Each(HWND Window, LPARAM Data) {
        auto& find = *reinterpret_cast<TFind*>(Data);
        DWORD owner = 0;
        GetWindowThreadProcessId(Window, &owner);
        char name[16] = {};
        GetClassNameA(Window, name, sizeof name);
        if (owner == find.Process && IsWindowVisible(Window) && std::strcmp(name, "#32770") == 0) {
          find.Found = Window;
          return FALSE;
        }
        return TRUE;
      }
    } find{GetCurrentProcessId()};
    EnumWindows(TFind::Each, reinterpret_cast<LPARAM>(&find));
    return find.Found;
  }
  // The text of a message box (its static item 0xFFFF).
  static String TextOf(HWND Box) {
    char text[512] = {};
    GetWindowTextA(GetDlgItem(Box, 0xFFFF), text, sizeof text);
    return text;
  }
  double ProgramCpu() const {
    timespec t{};
    clock_gettime(FProgramThread, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
  }
  static DWORD WINAPI Run(void* Self) {
    static_cast<TOperateur*>(Self)->Watch();
    return 0;
  }
  void Watch() {
    HWND question = nullptr;
    while (!FStop && !(question = Box())) Sleep(1);
    if (FStop) return;
    if (GetDlgItem(question, IDYES) == nullptr) {
      // Not the question of a run (a refusal): acknowledged, and the run is not timed.
      Final = TextOf(question);
      PostMessageA(question, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(question, IDOK)));
      return;
    }
    double cpu = ProgramCpu();
    Clock::time_point start = Clock::now();
    PostMessageA(question, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), LPARAM(GetDlgItem(question, IDYES)));
    while (!FStop && IsWindow(question)) Sleep(1);
    HWND message = nullptr;
    // Shown and painted: no part of it waits for its paint.
    while (!FStop && !((message = Box()) && !GetUpdateRect(message, nullptr, FALSE))) Sleep(1);
    if (FStop) return;
    Elapsed = Milliseconds(start);
    Cpu = ProgramCpu() - cpu;
    Final = TextOf(message);
    PostMessageA(message, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(message, IDOK)));
  }

  clockid_t FProgramThread;
  std::atomic<bool> FStop{false};
  HANDLE FThread = nullptr;
};

clockid_t gProgramThread;

// Runs the dialog's operation for Choice on File as the operator does (Ok, then "Oui"); the time
// from "Oui" to the final message.
std::unique_ptr<TOperateur> Importer(TRadioButton* Choice, const String& File) {
  Choice->SetChecked(true);
  frmEchangeKelvor->OxFilenameEdit->SetText(File);
  auto Operator = std::make_unique<TOperateur>(gProgramThread);
  frmEchangeKelvor->bbtnOk->Click();
  if (Operator->Elapsed < 0) throw Exception("the run was not timed: " + Operator->Final);
  return Operator;
}

// A value as the database holds it.
struct TValeur {
  TSqliteValueType Type = TSqliteValueType::Null;
  long long Integer = 0;
  double Real = 0;
  String Text;
  bool operator==(const TValeur&) const = default;
};

// The rows of one table, with the statement that inserts them.
struct TLignes {
  String Insert;
  std::vector<std::vector<TValeur>> Rows;
  bool operator==(const TLignes&) const = default;
};

// Every table that holds rows of a wetland.
std::vector<String> TablesDesZones(SqliteSession& Session) {
  std::vector<String> Tables;
  SqliteStatement List = Session.PrepareNative(
      "SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) c WHERE m.type = 'table' AND "
      "c.name = 'ZH_CODE' ORDER BY m.name = 'T_ZONE_HUMIDE' DESC, m.name");
  while (List.Step()) Tables.push_back(List.ColumnText(0));
  return Tables;
}

String ListeDesCodes(const std::vector<String>& Codes) {
  String List;
  for (const String& Code : Codes) List += (List.empty() ? "'" : ", '") + Code + "'";
  return List;
}

// The rows the import wrote, table by table.
std::vector<TLignes> LignesEcrites(SqliteSession& Session, const std::vector<String>& Codes) {
  std::vector<TLignes> Written;
  for (const String& Table : TablesDesZones(Session)) {
    SqliteStatement Select =
        Session.PrepareNative("select * from " + Table + " where ZH_CODE in (" + ListeDesCodes(Codes) + ")");
    TLignes Lines;
    String Marks;
    for (int i = 0; i < Select.ColumnCount(); ++i) Marks += i == 0 ? "?" : ", ?";
    Lines.Insert = "insert into " + Table + " values (" + Marks + ")";
    while (Select.Step()) {
      std::vector<TValeur> Row;
      for (int i = 0; i < Select.ColumnCount(); ++i) {
        TValeur V;
        V.Type = Select.ColumnType(i);
        if (V.Type == TSqliteValueType::Integer) V.Integer = Select.ColumnInt64(i);
        else if (V.Type == TSqliteValueType::Float) V.Real = Select.ColumnDouble(i);
        else if (V.Type != TSqliteValueType::Null) V.Text = Select.ColumnText(i);
        Row.push_back(V);
      }
      Lines.Rows.push_back(std::move(Row));
    }
    if (!Lines.Rows.empty()) Written.push_back(std::move(Lines));
  }
  return Written;
}

// The bare loop: the same rows, through prepared statements in one transaction.
void InsererEnBoucle(SqliteSession& Session, const std::vector<TLignes>& Written) {
  SqliteTransaction Transaction(Session);
  for (const TLignes& Lines : Written) {
    SqliteStatement Insert = Session.PrepareNative(Lines.Insert);
    for (const std::vector<TValeur>& Row : Lines.Rows) {
      Insert.Reset();
      for (std::size_t i = 0; i < Row.size(); ++i) {
        const TValeur& V = Row[i];
        int Index = int(i) + 1;
        if (V.Type == TSqliteValueType::Null) Insert.BindNull(Index);
        else if (V.Type == TSqliteValueType::Integer) Insert.BindInt64(Index, V.Integer);
        else if (V.Type == TSqliteValueType::Float) Insert.BindDouble(Index, V.Real);
        else Insert.BindText(Index, V.Text);
      }
      Insert.Execute();
    }
  }
  Transaction.Commit();
}

// The set's wetlands removed behind the module's back, then its datasets read again: the next
// import is a first one.
void RetirerZones(const std::vector<String>& Codes) {
  SqliteSession& Session = *dmVelbor->ADOConnection->Session();
  for (const String& Table : TablesDesZones(Session))
    Session.ExecuteScript("delete from " + Table + " where ZH_CODE in (" + ListeDesCodes(Codes) + ")");
  dmVelbor->RouvrirDonnees();
}

struct TResultat {
  std::vector<double> Imports, ImportsCpu, Bares;
  double First = -1, Dictionaries = -1;
  std::size_t Rows = 0, Tables = 0, Wetlands = 0;
  String Failure;
};

// The set's two files, copied beside the benchmark: an import writes its work list and log
// beside the file it reads.
String CopieDuJeu(const String& Name) {
  String Copy = AppTest::ProgramFolder() + Name;
  if (!OsPort::CopyFile(OsPort::WindowsPath(VELBOR_SAMPLES_DIR) + "\\" + Name, Copy, false))
    throw Exception("cannot copy " + Name);
  return Copy;
}

void Mesurer(int Rounds, TResultat& R) {
  const String dictionaries = CopieDuJeu("demo-dictionnaires.rzh");
  const String inventories = CopieDuJeu("demo-inventaires.uzh");
  std::vector<String> Codes;
  for (const String& Line : SplitLines(ReadFileBytes(inventories)))
    if (Line.compare(0, 4, "ZHI|") == 0) Codes.push_back(Line.substr(4, 13));
  R.Wetlands = Codes.size();

  R.Dictionaries = Importer(frmEchangeKelvor->rbtnImportDictionnaire, dictionaries)->Elapsed;
  Pause(kOperatorPause);
  auto Import = [&] {
    auto Run = Importer(frmEchangeKelvor->rbtnImportInventaire, inventories);
    if (Run->Final != "Fin de l'importation") throw Exception("the import ended with: " + Run->Final);
    return Run;
  };
  R.First = Import()->Elapsed;
  SqliteSession& Session = *dmVelbor->ADOConnection->Session();
  const std::vector<TLignes> Written = LignesEcrites(Session, Codes);
  for (const TLignes& Lines : Written) R.Rows += Lines.Rows.size();
  R.Tables = Written.size();

  for (int Round = 0; Round < Rounds; ++Round) {
    for (int k = 0; k < 2; ++k) {
      RetirerZones(Codes);
      Pause(kOperatorPause);
      if ((Round + k) % 2 == 0) {
        auto Run = Import();
        R.Imports.push_back(Run->Elapsed);
        R.ImportsCpu.push_back(Run->Cpu);
        if (LignesEcrites(Session, Codes) != Written) throw Exception("an import wrote other rows than the first");
      } else {
        Clock::time_point Start = Clock::now();
        InsererEnBoucle(Session, Written);
        R.Bares.push_back(Milliseconds(Start));
      }
    }
  }
  for (const String& File : {dictionaries, inventories}) OsPort::DeleteFile(File);
}

// Where the dialog's modal loop runs the measure: a timer's call, once the dialog shows modally
// (the dialog's creation lets messages run before).
int gRounds = 0;
TResultat* gResultat = nullptr;

void CALLBACK MesurerDansLeDialogue(HWND, UINT, UINT_PTR Timer, DWORD) {
  if (!FormExiste(frmEchangeKelvor) || !frmEchangeKelvor->FormState().Contains(fsModal) ||
      !IsWindowVisible(frmEchangeKelvor->Handle()))
    return;
  KillTimer(nullptr, Timer);
  try {
    Mesurer(gRounds, *gResultat);
  } catch (const Exception& E) {
    gResultat->Failure = E.Message;
  }
  if (FormExiste(frmEchangeKelvor)) frmEchangeKelvor->Close();
}

}  // namespace

int ImportBench(int Rounds) {
  AppTest::MakeModuleDatabase(false);
  if (!OsPort::CopyFile(TestDatabase::StartingDatabasePath(), AppTest::ModuleDatabasePath(), false))
    throw Exception("cannot copy the starting database");
  OpenMainWindow();
  pthread_getcpuclockid(pthread_self(), &gProgramThread);
  TResultat R;
  gRounds = Rounds;
  gResultat = &R;
  SetTimer(nullptr, 0, 0, MesurerDansLeDialogue);
  // The command of "Import-Export": the dialog shown modally.
  frmMainForm->mnuFormatKELVORClick(nullptr);
  CloseMainWindow();
  if (!R.Failure.empty()) throw Exception(R.Failure);

  std::printf("inventory import of the demonstration set (%zu wetlands, %zu rows in %zu tables) on the starting\n"
              "database, from \"Oui\" to the final message, the record window open (%d rounds, in turn):\n",
              R.Wetlands, R.Rows, R.Tables, Rounds);
  std::printf("  %-62s %7.1f ms\n", "the dictionaries' import before it (once)", R.Dictionaries);
  std::printf("  %-62s %7.1f ms\n", "the process's first inventory import (once)", R.First);
  Print("inventory import, a first one", R.Imports);
  Print("  processor time", R.ImportsCpu);
  Print("bare loop inserting the same rows", R.Bares);
  double Median = Bench::Median(R.Imports);
  std::printf("  import / bare loop: %.2fx; import under 1 s: %s\n", Median / Bench::Median(R.Bares),
              Median < 1000 ? "met" : "NOT MET");
  return 0;
}
