// Tests of the demonstration set's inventories (samples/demo-inventaires.uzh): loaded into the
// starting database after their dictionaries, as the README loads them, their export gives each
// wetland back record for record, so that the sample says each thing once, as the program reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "DateTime.h"
#include "DictionaryExchange.h"
#include "ExchangeFile.h"
#include "ExchangeHost.h"
#include "InventoryExchange.h"
#include "OsPort.h"
#include "SqliteSession.h"
#include "TestDatabase.h"
#include "../../db/tests/TestFolder.h"

using namespace Exchange;

namespace {

// The records of each wetland of an inventory file, from its ZHI record to the next one or the
// trailer, by its code, sorted: the file may give them in any order, the export writes them in the
// format's and each table's rows in its own. A record's continuation lines stay in it. The main
// record's measures that are not given (ZH_ALTITUDE, ZH_SUPERFICIE, ZH_LONGUEUR: unknown) are as
// the format writes them, 0.
std::map<String, std::vector<String>> RecordsByWetland(const String& Bytes) {
  std::map<String, std::vector<String>> wetlands;
  std::vector<String>* current = nullptr;
  for (const String& line : SplitLines(Bytes)) {
    const bool starts = line.size() >= 4 && line[3] == '|' &&
                        std::all_of(line.begin(), line.begin() + 3, [](char c) { return (c >= 'A' && c <= 'Z') || IsAsciiDigit(c); });
    if (line.rfind("ZHI|", 0) == 0) current = &wetlands[line.substr(4, 13)];
    else if (line.rfind("FIN|", 0) == 0) current = nullptr;
    if (current == nullptr) continue;
    if (starts || current->empty()) current->push_back(line);
    else current->back() += "\r\n" + line;
  }
  for (auto& [code, records] : wetlands) {
    String& zhi = records.front();
    std::size_t field = 0;
    for (std::size_t at = 0; at <= zhi.size(); ++at) {
      if (at < zhi.size() && zhi[at] != '|') continue;
      if ((field == 11 || field == 13 || field == 15) && at > 0 && zhi[at - 1] == '|') zhi.insert(at++, "0");
      ++field;
    }
    std::sort(records.begin(), records.end());
  }
  return wetlands;
}

class DemoInventoriesTest : public TestFolder {};

TEST_F(DemoInventoriesTest, TheExportOfTheLoadedSampleGivesEachWetlandBack) {
  const String samples = OsPort::WindowsPath(VELBOR_SAMPLES_DIR "/");
  for (const char* name : {"demo-dictionnaires.rzh", "demo-inventaires.uzh"})
    ASSERT_TRUE(OsPort::CopyFile(samples + name, PathOf(name), false)) << name;
  ASSERT_TRUE(OsPort::CopyFile(TestDatabase::StartingDatabasePath(), PathOf("velbor.mdb"), false));
  SqliteSession session(PathOf("velbor.mdb"));
  TUnattendedHost host;
  TExchangeResult r = ImportDictionnaires(session, PathOf("demo-dictionnaires.rzh"), host);
  ASSERT_EQ(r.Outcome, TExchangeResult::Done) << AnsiToUtf8(r.Message);
  r = ImportInventaire(session, PathOf("demo-inventaires.uzh"), host);
  ASSERT_EQ(r.Outcome, TExchangeResult::Done) << AnsiToUtf8(r.Message);
  r = ExportInventaire(session, "", "", PathOf("export.uzh"), EncodeDate(2026, 12, 10), host);
  ASSERT_EQ(r.Outcome, TExchangeResult::Done) << AnsiToUtf8(r.Message);

  const auto sample = RecordsByWetland(ReadFileBytes(PathOf("demo-inventaires.uzh")));
  const auto exported = RecordsByWetland(ReadFileBytes(PathOf("export.uzh")));
  ASSERT_EQ(sample.size(), 4u);
  for (const auto& [code, records] : sample) {
    ASSERT_TRUE(exported.count(code)) << AnsiToUtf8(code);
    EXPECT_EQ(exported.at(code), records) << AnsiToUtf8(code);
  }
  EXPECT_EQ(exported.size(), sample.size());
}

}  // namespace
