// Tests of the dictionary transfers over a fixture database: golden records, the import's
// additions and changes, refused rows and cancels.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "DictionaryExchange.h"
#include "Format.h"
#include "FullDiskSweep.h"
#include "ExchangeFile.h"
#include "OsPort.h"
#include "SqliteSession.h"
#include "StrUtils.h"
#include "TestDatabase.h"
#include "../../db/tests/TestFolder.h"

using namespace Exchange;

namespace {

// Plays the operator in these tests. It counts the steps the transfer reports and answers yes to
// the cancel question once Steps reaches CancelAfter. The default of -1 never cancels.
class TScriptedHost : public IExchangeHost {
 public:
  // Steps adds up over the host's whole life and ProgressStart does not reset it, so each transfer
  // needs a host of its own for the counts to mean anything.
  int Maximum = -1, Steps = 0, CancelAfter = -1;
  void ProgressStart(int Max, const String&) override { Maximum = Max; }
  void ProgressStep() override { ++Steps; }
  bool CancelRequested() override { return CancelAfter >= 0 && Steps >= CancelAfter; }
};

// Gives each test its own folder and a database newly filled with the fixture rows. The transfers
// run through Session, and the files they read, write or log to all sit in Folder beside the
// database.
class DictionaryExchangeTest : public TestFolder {
 protected:
  void SetUp() override {
    // A folder of the test's own: two runs of the tests at once (two checkouts) never share it.
    TestFolder::SetUp();
    // The trailing separator lets every test build a path by plain concatenation. TearDown takes
    // it off again before the base class, which set the folder without it, cleans up.
    Folder += "\\";
    Session = std::make_unique<SqliteSession>(Folder + "base.db", TSqliteOpenMode::CreateIfMissing);
    TestDatabase::CreateSchema(*Session);
    TestDatabase::LoadFixture(*Session);
  }
  void TearDown() override {
    // The session goes first, so that the database is closed before its folder is torn down.
    Session.reset();
    Folder.pop_back();
    TestFolder::TearDown();
  }

  String Query(const String& Sql) {
    SqliteStatement s = Session->Prepare(Sql);
    return s.Step() ? (s.ColumnIsNull(0) ? String("<null>") : s.ColumnText(0)) : String("<none>");
  }
  // Exports with a fixed date, so that the header line can be compared byte for byte. The checks
  // are EXPECT and not ASSERT because a gtest ASSERT cannot be used in a function that returns a
  // value.
  String Export() {
    TScriptedHost host;
    TExchangeResult r = ExportDictionnaires(*Session, Folder + "out.rzh", EncodeDate(2026, 12, 10), host);
    EXPECT_EQ(r.Outcome, TExchangeResult::Done) << r.Message;
    // The progress must end exactly on the maximum it announced, neither short of it nor past it.
    EXPECT_EQ(host.Steps, host.Maximum);
    return ReadFileBytes(Folder + "out.rzh");
  }
  // Writes Bytes as they are, so a test can pass a damaged file as well as one from FileOf. The
  // error log of the import is then found in the same folder.
  TExchangeResult Import(const String& Bytes, TScriptedHost& Host) {
    WriteFileBytes(Folder + "in.rzh", Bytes);
    return ImportDictionnaires(*Session, Folder + "in.rzh", Host);
  }
  // A dictionary file holding Records (CR LF after each) with its header and trailer.
  String FileOf(const std::vector<std::pair<String, std::vector<String>>>& Records) {
    // The name only fills the header's DEB line. Nothing reaches the disk until Import writes the
    // bytes.
    TExchangeWriter w(KindDictionary, "in.rzh", EncodeDate(2026, 12, 10));
    for (const auto& r : Records) w.AddRecord(r.first, r.second);
    return w.Contents();
  }

  std::unique_ptr<SqliteSession> Session;
};

TEST_F(DictionaryExchangeTest, ExportWritesGoldenRecords) {
  String all = Export();
  std::vector<String> lines = SplitLines(all);
  // Four header lines and the trailer make five, the least that the accesses to lines[3] and
  // lines.back() below need.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[3], "DEB|REFZH|" + Folder + "out.rzh|2026/12/10||1.0||||||||2002-1|");
  EXPECT_TRUE(TrailerMatches(lines, KindDictionary));
  // The trailer ends the file with no line break after it: the last bytes are one CR LF and then
  // the trailer itself.
  EXPECT_EQ(all.substr(all.size() - lines.back().size() - 2), "\r\n" + lines.back());
  const char* expected[] = {
      "RGN|84||Auvergne-Rh\xF4ne-Alpes||",
      "DEP|971||Guadeloupe|01|",
      "COM|73065|CHAMB\xE9RY||||||",  // only a-z are raised: the é stays
      "002|TYPE_ACTION|D_TYPE_ACTIONS|||ZHI|2002-1|",
      "003|ACTI_HUM|10|Tourisme et loisirs|||",
      "003|TYPO_CB|22.1|Eaux douces||2|",
  };
  // This search proves that each record is there, whatever its place. The order is checked apart,
  // below.
  for (const char* e : expected)
    EXPECT_NE(std::find(lines.begin(), lines.end(), String(e)), lines.end()) << e;
  // The leading CR LF ties the match to the start of a line, so that the same letters inside a
  // label do not count.
  EXPECT_LT(all.find("\r\nRGN|"), all.find("\r\nDEP|"));
  EXPECT_LT(all.find("\r\nIVZ|"), all.find("\r\n002|TYPE_ACTION"));
}

// Exports the fixture and imports the result over the same rows: the count must not move, and the
// commune labels come back in the capitals the export wrote.
TEST_F(DictionaryExchangeTest, RoundTripKeepsRowsAndCapitalisesLabels) {
  String before = Query("select count(*) from D_COMMUNE");
  // The department is spoilt before the export, so a right value afterwards can only come from the
  // import. It works it out from the commune's code: 97101 gives 971, 73008 gives 73.
  Session->Execute("update D_COMMUNE set DEP_CODE = 'xx' where COM_CODE = '97101'");
  String file = Export();
  TScriptedHost host;
  TExchangeResult r = Import(file, host);
  EXPECT_EQ(r.Outcome, TExchangeResult::Done) << r.Message;
  EXPECT_EQ(r.Message, "Fin de l'importation");
  EXPECT_EQ(Query("select count(*) from D_COMMUNE"), before);
  EXPECT_EQ(Query("select COM_LIB from D_COMMUNE where COM_CODE = '73008'"), "AIX-LES-BAINS");
  EXPECT_EQ(Query("select DEP_CODE from D_COMMUNE where COM_CODE = '97101'"), "971");
  EXPECT_EQ(Query("select DEP_CODE from D_COMMUNE where COM_CODE = '73008'"), "73");
}

// Mixes new and known codes. Region 99 is added and 84 changed, so the count grows by one, and the
// regions the file does not mention stay. The region label is stored in the small letters it came
// in, unlike the exported commune labels.
TEST_F(DictionaryExchangeTest, ImportAddsAndChangesButNeverDeletes) {
  String regions = Query("select count(*) from D_REGION");
  TScriptedHost host;
  TExchangeResult r = Import(FileOf({{"RGN", {"99", "", "Nouvelle", ""}},
                                     {"RGN", {"84", "", "auvergne-rh\xF4ne-alpes", ""}},
                                     {"003", {"TYPE_ES", "Z1", "Zone", "", "ES"}},
                                     {"003", {"TYPE_ES", "Z2", "Zone", "", ""}},
                                     {"003", {"TYPE_ESX", "Z3", "Zone", "", ""}},
                                     {"IVZ", {"", "ZICO", "R01", "", "", "Lac", "", "", ""}}}),
                             host);
  EXPECT_EQ(r.Outcome, TExchangeResult::Done) << r.Message;
  EXPECT_EQ(Query("select count(*) from D_REGION"), IntToStr(StrToInt(regions) + 1));
  EXPECT_EQ(Query("select REG_LIB from D_REGION where REG_CODE = '84'"), "auvergne-rh\xF4ne-alpes");
  // The last field of a TYPE_ES record sets both flags: "ES" gives entry and exit, "11", and an
  // empty one gives "00".
  EXPECT_EQ(Query("select TYPE_ES_FLGENTREE || TYPE_ES_FLGSORTIE from D_TYPE_ES where TYPE_ES_CODE = 'Z1'"), "11");
  EXPECT_EQ(Query("select TYPE_ES_FLGENTREE || TYPE_ES_FLGSORTIE from D_TYPE_ES where TYPE_ES_CODE = 'Z2'"), "00");
  // A 003 record that names an unknown table, TYPE_ESX, is passed over: it adds no row and the
  // outcome is still Done.
  EXPECT_EQ(Query("select count(*) from D_TYPE_ES where TYPE_ES_CODE = 'Z3'"), "0");
  EXPECT_EQ(Query("select INV_LIB_ZICO from D_ZICO where INV_NATIONAL = 'R01'"), "Lac");
}

// A row that is refused does not stop the import. The good row after the two bad ones goes in, yet
// the outcome is Failed and the message gives the number refused.
TEST_F(DictionaryExchangeTest, RefusedRowsAreLoggedAndReported) {
  TScriptedHost host;
  TExchangeResult r = Import(FileOf({{"003", {"TYPO_CB", "99.9", "Mauvais rang", "", "pas un nombre"}},
                                     {"RGN", {"12345678901", "", "Trop long", ""}},
                                     {"RGN", {"98", "", "Bonne", ""}}}),
                             host);
  EXPECT_EQ(r.Outcome, TExchangeResult::Failed);
  EXPECT_NE(r.Message.find("2 ligne"), String::npos) << r.Message;
  std::vector<String> log = SplitLines(ReadFileBytes(Folder + "erreur.log"));
  // One log line for each refused row, opening with the record as it was read.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].substr(0, 29), "Trame : 003|TYPO_CB|99.9|Mauv");
  EXPECT_EQ(Query("select REG_LIB from D_REGION where REG_CODE = '98'"), "Bonne");

  TScriptedHost again;
  EXPECT_EQ(Import(FileOf({{"RGN", {"97", "", "Autre", ""}}}), again).Outcome, TExchangeResult::Done);
  EXPECT_FALSE(OsPort::FileExists(Folder + "erreur.log")) << "a clean run deletes the old log";
}

// A disk that fills up partway through: no row goes in, the message and the log say why. The
// database's size limit is swept from its size before the import to past what the import needs,
// so that the disk fills at every point of it.
TEST_F(DictionaryExchangeTest, AFullDiskAtAnyPointWritesNoRowAndSaysSo) {
  std::vector<std::pair<String, std::vector<String>>> records;
  // The literal is cut after \xE9 because the "e" that follows is a hexadecimal digit and would be
  // read as part of the escape. Region 84 is already in the fixture, so a change has to be undone
  // as well as the additions.
  records.push_back({"RGN", {"84", "", "Chang\xE9""e", ""}});
  // Codes 01000 to 01599 with long labels, enough rows to make the database grow by many pages.
  for (int i = 0; i < 600; ++i)
    records.push_back({"COM", {"01" + Format("%.3d", {i}), "Commune au nom assez long num\xE9ro " + IntToStr(i)}});
  const String file = FileOf(records);
  // Joins every code and label into one text, so that a single comparison shows a row added,
  // changed or lost in either table.
  const auto rows = [&] {
    String all;
    for (const char* sql : {"select group_concat(COM_CODE || COM_LIB, ';') from D_COMMUNE",
                            "select group_concat(REG_CODE || REG_LIB, ';') from D_REGION"})
      all += Query(sql) + "\n";
    return all;
  };
  // Stays valid through the sweep, since each new SetUp loads the same fixture.
  const String before = rows();
  const int start = StrToInt(Query("PRAGMA page_count"));

  const int failures = SweepDatabaseSizeLimit(
      start, 200,
      [&]() -> SqliteSession& {
        // A new database for each limit, so that no attempt starts from what the one before left.
        // Session is then another object, which is why the reference is handed back each time.
        TearDown();
        SetUp();
        return *Session;
      },
      [&] {
        TScriptedHost host;
        return Import(file, host);
      },
      [&](int limit, const TExchangeResult& r) {
        EXPECT_EQ(r.Outcome, TExchangeResult::Failed) << limit;
        EXPECT_NE(r.Message.find("disque est plein"), String::npos) << limit << ": " << r.Message;
        EXPECT_NE(r.Message.find("Aucune ligne"), String::npos) << limit << ": " << r.Message;
        EXPECT_EQ(rows(), before) << limit;
        EXPECT_NE(ReadFileBytes(Folder + "erreur.log").find("disque est plein"), String::npos) << limit;
      });
  // Guards the test itself: without it, a sweep in which no import ran out of room would pass with
  // nothing checked.
  EXPECT_GT(failures, 5) << "the limits swept fill the disk at many points of the import";
}

TEST_F(DictionaryExchangeTest, BrokenFilesAreRefusedWithoutChange) {
  // Region 99 is the witness: if it is in the table afterwards, a refused file has written
  // something.
  String good = FileOf({{"RGN", {"99", "", "Nouvelle", ""}}});
  TExchangeWriter inventory(KindInventory, "x", EncodeDate(2026, 12, 10));
  // The good file has six lines: four of header, one record and the trailer. Cutting two
  // characters takes the count off the trailer, and the added record makes seven lines against the
  // six announced. The inventory file is well formed but of the wrong kind.
  const std::pair<String, const char*> cases[] = {
      {good.substr(0, good.size() - 2), "cut last line"},
      {"RGN|99||Nouvelle||\r\n" + good, "wrong count"},
      {inventory.Contents(), "other kind"},
      {"", "empty file"},
  };
  for (const auto& c : cases) {
    TScriptedHost host;
    TExchangeResult r = Import(c.first, host);
    EXPECT_EQ(r.Outcome, TExchangeResult::Refused) << c.second;
    EXPECT_EQ(Query("select count(*) from D_REGION where REG_CODE = '99'"), "0") << c.second;
  }
}

TEST_F(DictionaryExchangeTest, AControlCharacterRefusesTheFileNamingTheLine) {
  // The writer refuses the character: it goes in afterwards. The bytes the code page leaves
  // undefined are C1 control characters once read.
  const struct {
    const char* Byte;
    const char* Expected;
  } cases[] = {
      {"\x1B", "ligne 6 contient un caract\xE8re de contr\xF4le (code 27)"},
      {"\x81", "ligne 6 contient un caract\xE8re de contr\xF4le (code 129)"},
      {"\x8D", "ligne 6 contient un caract\xE8re de contr\xF4le (code 141)"},
      {"\x8F", "ligne 6 contient un caract\xE8re de contr\xF4le (code 143)"},
      {"\x90", "ligne 6 contient un caract\xE8re de contr\xF4le (code 144)"},
      {"\x9D", "ligne 6 contient un caract\xE8re de contr\xF4le (code 157)"},
  };
  for (const auto& c : cases) {
    String file = StringReplace(FileOf({{"RGN", {"98", "", "Bonne", ""}}, {"RGN", {"99", "", "Nouvelle", ""}}}),
                                "Nouvelle", "Nou" + String(c.Byte) + "velle", {});
    TScriptedHost host;
    TExchangeResult r = Import(file, host);
    EXPECT_EQ(r.Outcome, TExchangeResult::Refused) << c.Expected;
    EXPECT_NE(r.Message.find(c.Expected), String::npos) << AnsiToUtf8(r.Message);
    EXPECT_EQ(Query("select count(*) from D_REGION where REG_CODE in ('98', '99')"), "0") << c.Expected;
  }
}

TEST_F(DictionaryExchangeTest, CancelledExportKeepsOldFileAndSaysSo) {
  // Stands for an earlier export, which a cancelled one must leave untouched, with no work file
  // "out.rzh2" beside it.
  WriteFileBytes(Folder + "out.rzh", "ancien");
  TScriptedHost host;
  host.CancelAfter = 3;
  TExchangeResult r = ExportDictionnaires(*Session, Folder + "out.rzh", EncodeDate(2026, 12, 10), host);
  EXPECT_EQ(r.Outcome, TExchangeResult::Cancelled);
  EXPECT_EQ(r.Message.find("Fin de"), String::npos);
  EXPECT_EQ(ReadFileBytes(Folder + "out.rzh"), "ancien");
  EXPECT_FALSE(OsPort::FileExists(Folder + "out.rzh2"));
}

TEST_F(DictionaryExchangeTest, CancelledImportKeepsRowsAlreadyWritten) {
  TScriptedHost host;
  host.CancelAfter = 5;  // four header lines, then one record
  TExchangeResult r = Import(FileOf({{"RGN", {"91", "", "Un", ""}}, {"RGN", {"92", "", "Deux", ""}}}), host);
  // The fifth step is the record of region 91, so the stop comes before 92. Unlike a full disk, a
  // cancel keeps what was already written.
  EXPECT_EQ(r.Outcome, TExchangeResult::Cancelled);
  EXPECT_EQ(Query("select REG_LIB from D_REGION where REG_CODE = '91'"), "Un");
  EXPECT_EQ(Query("select count(*) from D_REGION where REG_CODE = '92'"), "0");
}

}  // namespace
