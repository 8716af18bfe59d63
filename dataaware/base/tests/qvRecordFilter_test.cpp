// Tests of local filtering: the record test of every match type on a fixture dataset, memos read
// as plain text up to the memo size, and Escape stopping a long pass.
#include <gtest/gtest.h>

#include <windows.h>

#include "ADODB.h"
#include "DateTime.h"
#include "FormatSettings.h"
#include "Qvintl.h"
#include "SqliteSession.h"
#include "TestFolder.h"
#include "VectorDataSet.h"
#include "qvDBDataSets.h"
#include "qvRecordFilter.h"

namespace {
// Builds a criterion on a single value and leaves both range bounds at their defaults. By default
// case is ignored and the match is not inverted.
TqvFieldInfo ValueInfo(const String& Field, TqvFilterMatchType Match, const String& V, bool Case = false, bool Not = false) {
  TqvFieldInfo C;
  C.FieldName = Field;
  C.MatchType = Match;
  C.FilterValue = V;
  C.CaseSensitive = Case;
  C.NonMatching = Not;
  return C;
}
// Builds a range criterion; an empty Min or Max leaves that side open, as the date-time cases
// below show.
TqvFieldInfo RangeInfo(const String& Field, const String& Min, const String& Max, bool Case = false, bool Not = false) {
  TqvFieldInfo C;
  C.FieldName = Field;
  C.MatchType = fdMatchRange;
  C.MinValue = Min;
  C.MaxValue = Max;
  C.CaseSensitive = Case;
  C.NonMatching = Not;
  return C;
}

class RecordFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    // The criteria are typed as a French user would write them: "1,0" with a decimal comma and
    // "15/03/2024" with the day first. The settings are global and must be in place before any
    // criterion is parsed.
    FormatSettings = TFormatSettings::French();
    Variant N = Variant::Null();
    // The rows sit close to the borders the cases test: 2.00005 and 2.001 lie just above 2, and
    // 23:59 on the 15th is one minute before the next row's midnight. Changing a value or the row
    // order changes the expected code lists.
    Table.AddRow({"Czzz", 1, 2.00005, EncodeDateTime(2024, 3, 15, 23, 59, 0, 0), "Lagune"});
    Table.AddRow({"D", 2, 2.001, EncodeDateTime(2024, 3, 16, 0, 0, 0, 0), "Mare"});
    Table.AddRow({"Boue", 3, 1.0, EncodeDateTime(2024, 3, 15, 12, 0, 0, 0), "étang bleu"_a});
    Table.AddRow({"c", 4, 0.5, EncodeDateTime(2024, 3, 15, 12, 1, 0, 0), N});
    Table.AddRow({"Bz", 5, N, N, "Lagune bleue"});
    Table.Open();
  }

  // The codes of the rows the criteria keep.
  String Codes(const std::vector<TqvFieldInfo>& Criteria) {
    // The criteria are set before Install, and the pass over the table then visits only the
    // records the filter accepts, so the joined codes are the result. Installing again replaces
    // the previous criteria, which lets one test call this many times.
    Filter.Criteria = Criteria;
    Filter.Install(&Table);
    String Result;
    for (Table.First(); !Table.Eof(); Table.Next()) Result += (Result.empty() ? "" : ",") + Table.FieldByName("Code")->AsString();
    return Result;
  }

  // Declared before Filter and so destroyed after it: the table outlives the filter installed on
  // it.
  TVectorDataSet Table{{{"Nom", ftString, 5}, {"Code", ftInteger}, {"Surface", ftFloat}, {"Releve", ftDateTime}, {"Note", ftString, 40}}};
  TqvRecordFilter Filter;
};

TEST_F(RecordFilter, KeepsTheRecordsOfEachCriterion) {
  struct TCase {
    const char* What;
    std::vector<TqvFieldInfo> Criteria;
    const char* Codes;
  };
  // Some results worked through: the range up to 2 keeps 2.00005 but drops 2.001, so the tolerance
  // lies between those distances. An end of "15/03/2024" covers the whole day and keeps 23:59,
  // while "15/03/2024 12:00" drops 12:01. "04" matches the integer 4. The text end "C" also keeps
  // "Czzz"; lowercase "c" joins only when case is ignored. Inverting "Mare" keeps the record whose
  // note is null.
  const TCase Cases[] = {
      {"or-word, exact", {ValueInfo("Note", fdMatchExact, "lagune OR Mare")}, "1,2"},
      {"and-word, anywhere", {ValueInfo("Note", fdMatchAny, "ta and BLE")}, "3"},
      {"start", {ValueInfo("Nom", fdMatchStart, "b")}, "3,5"},
      {"start, case counts", {ValueInfo("Nom", fdMatchStart, "c", true)}, "4"},
      {"end", {ValueInfo("Note", fdMatchEnd, "UNE")}, "1"},
      {"null-word", {ValueInfo("Note", fdMatchExact, "Null")}, "4"},
      {"inverted value", {ValueInfo("Note", fdMatchExact, "Mare", false, true)}, "1,3,4,5"},
      {"integers or-ed", {ValueInfo("Code", fdMatchExact, "2 or 04")}, "2,4"},
      {"float exact", {ValueInfo("Surface", fdMatchExact, "1,0")}, "3"},
      {"float range widened by epsilon", {RangeInfo("Surface", "1", "2")}, "1,3"},
      {"a range is never inverted", {RangeInfo("Surface", "1", "2", false, true)}, "1,3"},
      {"date-time end as a day", {RangeInfo("Releve", "", "15/03/2024")}, "1,3,4"},
      {"date-time end at noon", {RangeInfo("Releve", "", "15/03/2024 12:00")}, "3"},
      {"date-time start", {RangeInfo("Releve", "15/03/2024 12:01", "")}, "1,2,4"},
      {"text range, case counts, end padded", {RangeInfo("Nom", "B", "C", true)}, "1,3,5"},
      {"text range, any case", {RangeInfo("Nom", "B", "C")}, "1,3,4,5"},
      {"criteria all hold", {ValueInfo("Nom", fdMatchStart, "b"), RangeInfo("Code", "4", "5")}, "5"},
  };
  for (const TCase& Case : Cases) {
    // Puts the case's label into any failure message, as all cases share the same expectation
    // line.
    SCOPED_TRACE(Case.What);
    EXPECT_EQ(Codes(Case.Criteria), Case.Codes);
  }
}

// A range on a type without an order of its own passes every record, and the dataset stays
// readable; a null text reads as an empty one.
TEST(RecordFilterRanges, BooleanAndLargeIntegerRangesPassAndANullTextIsEmpty) {
  // This test doesn't use the RecordFilter fixture, so it has to set the format itself.
  FormatSettings = TFormatSettings::French();
  Variant N = Variant::Null();
  TVectorDataSet Table{{{"Code", ftInteger}, {"Nom", ftString, 5}, {"Actif", ftBoolean}, {"Grand", ftLargeint}}};
  Table.AddRow({1, "Aa", true, 5LL});
  // A value beyond 32 bits. Neither it nor the 5 above lies between 1 and 2, so keeping both shows
  // that the range isn't applied to this type.
  Table.AddRow({2, N, false, 1000000000000LL});
  Table.AddRow({3, "C", N, N});
  Table.Open();
  TqvRecordFilter Filter;
  struct TCase {
    const char* What;
    TqvFieldInfo Criterion;
    const char* Codes;
  };
  // Record 2 has a null name. Read as an empty text it comes before "B" and is kept when the start
  // is open, but it falls below "A" and is dropped when that is the start.
  const TCase Cases[] = {
      {"Boolean", RangeInfo("Actif", "Faux", "Vrai"), "1,2,3"},
      {"large integer", RangeInfo("Grand", "1", "2"), "1,2,3"},
      {"null text inside an open start", RangeInfo("Nom", "", "B"), "1,2"},
      {"null text outside a start", RangeInfo("Nom", "A", ""), "1,3"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Filter.Criteria = {Case.Criterion};
    String Codes;
    // Covers the pass as well as Install, because records are tested while the table moves. Codes
    // is declared outside the block so that it can be compared afterwards.
    ASSERT_NO_THROW({
      Filter.Install(&Table);
      for (Table.First(); !Table.Eof(); Table.Next())
        Codes += (Codes.empty() ? "" : ",") + Table.FieldByName("Code")->AsString();
    });
    EXPECT_EQ(Codes, Case.Codes);
  }
}

// Memos are searched in their plain text, rich text too (never in its RTF source), read up to the
// filter's memo size: the library's table and a query of another kind alike.
class MemoFilter : public TestFolder {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    Path = PathOf("notes.db");
    // Local to SetUp, so the session is gone before a test opens the same file through a dataset.
    SqliteSession Session(Path, TSqliteOpenMode::CreateIfMissing);
    // Two escapes overlap in record 1: C++ halves the backslashes and SQL halves the quotes,
    // leaving \'e9, the RTF code for "é". Record 2 contains "rtf" as ordinary text, which tells a
    // search of the plain text from one of the source. Record 4 is empty, not null.
    Session.ExecuteScript(
        "CREATE TABLE Site (Code INTEGER PRIMARY KEY, Note MEMO);"
        "INSERT INTO Site VALUES (1, '{\\rtf1\\ansi Prairie \\''e9l\\''e9gante}'),"
        " (2, 'Roselière au bord, rtf'), (3, 'Tourbière avec au loin une saulaie'), (4, '');"_a);
  }
  void TearDown() override {
    // The memo size is shared by everything that uses qvIntl, and some cases lower it to 20, so it
    // is put back after each test.
    qvIntl->FilterMemoSize = 65536;
    TestFolder::TearDown();
  }
  // Works like the helper of the RecordFilter fixture but takes the dataset as a parameter, so the
  // same filter can be installed on a table and on a query.
  String Codes(TDataSet* DataSet, const TqvFieldInfo& Criterion) {
    Filter.Criteria = {Criterion};
    Filter.Install(DataSet);
    String Result;
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next())
      Result += (Result.empty() ? "" : ",") + DataSet->FieldByName("Code")->AsString();
    return Result;
  }
  String Path;
  TqvRecordFilter Filter;
};

TEST_F(MemoFilter, MemosAreSearchedInTheirPlainTextUpToTheMemoSize) {
  TqvTable Table(nullptr);
  Table.SetDatabaseName(Path);
  Table.SetTableName("Site");
  TADOQuery Query(nullptr);
  Query.SetConnectionString("Data Source=" + Path);
  // The order is fixed because the expected lists depend on the sequence of the codes.
  Query.SQL()->SetText("SELECT * FROM Site ORDER BY Code");
  struct TCase {
    const char* What;
    TqvFieldInfo Criterion;
    int MemoSize;
    const char* Codes;
  };
  // With a size of 20, "avec" is found because it ends at the 14th character of record 3, while
  // "saulaie" begins at the 28th and is cut off. In the first case record 1 is left out although
  // its source contains "rtf".
  const TCase Cases[] = {
      {"rich text's source is not searched", ValueInfo("Note", fdMatchAny, "rtf"), 65536, "2"},
      {"rich text read as plain text", ValueInfo("Note", fdMatchAny, "ÉLÉGANTE"_a), 65536, "1"},
      {"rich text from its start", ValueInfo("Note", fdMatchStart, "prairie"), 65536, "1"},
      {"rich text whole", ValueInfo("Note", fdMatchExact, "Prairie élégante"_a), 65536, "1"},
      {"the null word matches an empty memo", ValueInfo("Note", fdMatchExact, "null"), 65536, "4"},
      {"a whole memo", ValueInfo("Note", fdMatchAny, "saulaie"), 65536, "3"},
      {"beyond the memo size", ValueInfo("Note", fdMatchAny, "saulaie"), 20, ""},
      {"within the memo size", ValueInfo("Note", fdMatchAny, "avec"), 20, "3"},
      {"a range passes every memo", RangeInfo("Note", "A", "B"), 65536, "1,2,3,4"},
  };
  // The casts give both pointers one type, which the braced list needs in order to be deduced.
  for (TDataSet* DataSet : {static_cast<TDataSet*>(&Table), static_cast<TDataSet*>(&Query)}) {
    DataSet->Open();
    for (const TCase& Case : Cases) {
      SCOPED_TRACE(String(DataSet->ClassName()) + ": " + Case.What);
      // Set before the filter is installed and the records are read, so that the limit applies to
      // this case's pass.
      qvIntl->FilterMemoSize = Case.MemoSize;
      EXPECT_EQ(Codes(DataSet, Case.Criterion), Case.Codes);
    }
    // Filtering is switched off before closing, as the same filter object is installed on the next
    // dataset.
    DataSet->SetFiltered(false);
    DataSet->Close();
  }
}

TEST_F(RecordFilter, NoCriteriaLeaveTheDatasetUnfiltered) {
  // A real filter goes in first, so the next line shows that an empty list removes it and not
  // merely that none was ever there.
  EXPECT_EQ(Codes({ValueInfo("Code", fdMatchExact, "2")}), "2");
  EXPECT_EQ(Codes({}), "1,2,3,4,5");
  EXPECT_FALSE(Table.Filtered());
}

TEST_F(RecordFilter, AMissingFieldIsNamedInTheError) {
  // Caught by hand because the message is checked too; reaching ADD_FAILURE means that no error
  // was raised.
  try {
    Filter.MatchCriterion(&Table, ValueInfo("Commune", fdMatchExact, "x"));
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& E) {
    EXPECT_EQ(E.Message, "Champ 'Commune' non trouvé"_a);
  }
}

TEST(FilterValuesEqual, ComparesByTheFieldsType) {
  struct TCase {
    const char* Part;
    const char* Text;
    TFieldType Type;
    bool Equal;
  };
  // Numbers, dates and times are compared by value, so "07" equals "7", "1,50" equals "1,5" and
  // "9:05" equals "09:05:00". Text is compared exactly, with case. An empty text equals no number,
  // not even when the other side is the null word.
  const TCase Cases[] = {
      {"abc", "abc", ftString, true},   {"abc", "ABC", ftString, false}, {"07", "7", ftInteger, true},
      {"7", "", ftInteger, false},      {"null", "", ftInteger, false}, {"1,50", "1,5", ftFloat, true},
      {"1/3/2024", "01/03/2024", ftDate, true}, {"9:05", "09:05:00", ftTime, true}, {"x", "y", ftBlob, false},
  };
  FormatSettings = TFormatSettings::French();
  for (const TCase& C : Cases) EXPECT_EQ(qvFilterValuesEqual(C.Part, C.Text, C.Type, "null"), C.Equal) << C.Part << " / " << C.Text;
}

// Target for the filter's two events: counts the Escape notifications and the records handed over
// for acceptance. Accept leaves both flags as it receives them, so counting doesn't influence the
// result.
class EscapeLog : public TObject {
 public:
  int Count = 0;
  int Tested = 0;
  void Escaped(TDataSet*) { ++Count; }
  void Accept(TObject*, TDataSet*, bool&, bool&) { ++Tested; }
};

// Empties the queue of its keyboard messages; the keys pressed among them, in order.
std::vector<WPARAM> QueuedKeyDowns() {
  std::vector<WPARAM> Keys;
  MSG Msg;
  // A null window handle also fetches messages posted to the thread itself, which is how the test
  // sends its keys. The range limits removal to keyboard messages; key releases and characters are
  // taken too, but only key presses are returned.
  while (PeekMessageA(&Msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
    if (Msg.message == WM_KEYDOWN) Keys.push_back(Msg.wParam);
  return Keys;
}

// A pass that rejects every record looks at the keyboard every hundred records: the key typed
// before the Escape is taken and dropped at the first look, the Escape at the next, which stops
// the pass.
TEST(RecordFilterEscape, StopsALongPassDroppingTheKeysItTakes) {
  TVectorDataSet Table{{{"Code", ftInteger}}};
  for (int i = 1; i <= 1000; ++i) Table.AddRow({i});
  Table.Open();
  // Clears keys left over from earlier, as a stray one would be taken at the first look and shift
  // the count below.
  QueuedKeyDowns();
  TqvRecordFilter Filter;
  EscapeLog Log;
  Filter.OnFilterEscape = TqvFilterEscapeEvent(&Log, &EscapeLog::Escaped);
  Filter.OnAcceptFilterRecord = TqvOnAcceptFilterRecord(&Log, &EscapeLog::Accept);
  // No record has the code -1, so one call to First() has to search through the table by itself,
  // which makes it a long pass.
  Filter.Criteria = {ValueInfo("Code", fdMatchExact, "-1")};
  // Posted to the thread because there is no window. The order matters: the A has to be in the
  // queue ahead of the Escape.
  ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_KEYDOWN, 'A', 0));
  ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0));
  Filter.Install(&Table);
  Table.First();
  EXPECT_TRUE(Filter.Cancelled());
  EXPECT_EQ(Log.Count, 1);
  // The look comes before the record's own test: records 1 to 199 are tested, and the 200th is not
  // because the Escape is found first.
  EXPECT_EQ(Log.Tested, 199) << "the look at the 100th record took the A, the one at the 200th the Escape";
  EXPECT_FALSE(Table.Eof()) << "the records after the Escape are no longer tested";
  // Both keys were removed during the pass, so neither is left for whoever reads the queue next.
  EXPECT_EQ(QueuedKeyDowns(), std::vector<WPARAM>{});

  // Without Escape the same pass keeps nothing.
  Filter.Install(&Table);
  // Installing again has cleared the cancelled state; with no key waiting, the search runs through
  // all 1000 records and ends at Eof.
  Table.First();
  EXPECT_FALSE(Filter.Cancelled());
  EXPECT_TRUE(Table.Eof());
}
}  // namespace
