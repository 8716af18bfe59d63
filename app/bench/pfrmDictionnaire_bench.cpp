// This file implements the dictionary windows' part of the benchmark, on the national-size
// database: the communes' window exporting its 34,875 rows to a ";"-delimited file (what its
// export button runs once the file is chosen), against a bare loop writing the same bytes from the
// same table, the two in turn.
#include <cstdio>
#include <vector>

#include "AppTestSupport.h"
#include "BenchFigures.h"
#include "OsPort.h"
#include "SqliteStatement.h"
#include "pFrmMain.h"
#include "pfrmDictionnaire.h"
#include "qvExportOptions.h"

namespace {

using namespace Bench;

TfrmDictionnaire* OpenCommunes() {
  TAction* command = frmMainForm->ActionDictionnaire("actCommune");
  if (command == nullptr) throw Exception("no command for the communes");
  command->Execute();
  Application->ProcessMessages();
  for (int i = 0; i < frmMainForm->MDIChildCount(); ++i)
    if (auto* window = dynamic_cast<TfrmDictionnaire*>(frmMainForm->MDIChildren(i));
        window != nullptr && window->ClassName() == "TfrmCommune")
      return window;
  throw Exception("the communes' window did not open");
}

// A text value as the export writes it: between quotes, doubled inside.
void AppendValue(String& Line, const String& Value) {
  Line += '"';
  for (char c : Value) {
    if (c == '"') Line += '"';
    Line += c;
  }
  Line += '"';
}

// The bare loop: the table's rows read with SQLite, in the order the window shows them, written
// under the same title line; the bytes written.
long long WriteBare(SqliteSession& Session, const String& Titles, const String& File) {
  FILE* out = std::fopen(OsPort::HostPath(File).c_str(), "wb");
  if (out == nullptr) throw Exception("cannot write " + File);
  String text = Titles;
  SqliteStatement rows = Session.Prepare("select COM_CODE, COM_LIB from D_COMMUNE");
  while (rows.Step()) {
    AppendValue(text, rows.ColumnText(0));
    text += ';';
    AppendValue(text, rows.ColumnText(1));
    text += "\r\n";
  }
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
  return (long long)text.size();
}

}  // namespace

int DictionaryBench(int Rounds) {
  RegisterDictionnaires();
  OpenMainWindow();
  TfrmDictionnaire* communes = OpenCommunes();
  const String folder = AppTest::ProgramFolder();
  const String exported = folder + "D_COMMUNE.csv", bare = folder + "D_COMMUNE-nu.csv";
  auto session = AppTest::OpenModuleDatabase();
  communes->DBGrid->ExportOptions()->SetFileName(exported);
  communes->DBGrid->ExportOptions()->Save();
  const String first = AppTest::ReadFileText(exported);
  const String titles = first.substr(0, first.find("\r\n") + 2);

  std::vector<double> exports, bares;
  long long bytes = 0;
  for (int round = 0; round < Rounds; ++round) {
    for (int k = 0; k < 2; ++k) {
      Clock::time_point start = Clock::now();
      if ((round + k) % 2 == 0) {
        communes->DBGrid->ExportOptions()->Save();
        exports.push_back(Milliseconds(start));
      } else {
        bytes = WriteBare(*session, titles, bare);
        bares.push_back(Milliseconds(start));
      }
    }
  }
  const String exportedText = AppTest::ReadFileText(exported), bareText = AppTest::ReadFileText(bare);
  const bool same = exportedText == bareText;
  if (!same) {
    std::size_t at = 0;
    while (at < exportedText.size() && at < bareText.size() && exportedText[at] == bareText[at]) ++at;
    std::size_t line = exportedText.rfind('\n', at == 0 ? 0 : at - 1);
    line = line == String::npos ? 0 : line + 1;
    std::printf("  the files part at byte %zu: export \"%s\", bare loop \"%s\"\n", at,
                exportedText.substr(line, 60).c_str(), bareText.substr(line, 60).c_str());
  }
  std::printf("dictionary export on the national-size database (%d rounds, in turn):\n", Rounds);
  Print("communes' window, export to CSV", exports);
  char what[96];
  std::snprintf(what, sizeof what, "bare loop writing the same bytes (%lld bytes)", bytes);
  Print(what, bares);
  double ratio = Median(exports) / Median(bares);
  std::printf("  export / bare loop: %.2fx; within 3x: %s; the two files the same: %s\n", ratio,
              ratio <= 3 ? "met" : "NOT MET", same ? "yes" : "NO");
  OsPort::DeleteFile(exported);
  OsPort::DeleteFile(bare);
  CloseMainWindow();
  return same ? 0 : 1;
}
