// Tests of what the grid's file export leaves beside the base and beside the operator's file when
// it is killed (kill -9, as a crash or a power cut ends it) before a change it makes to the disk:
// once the program starts again, or exports again, nothing but what was there, the operator's
// older export (or the new one whole), and the operator's own files of the names a work file takes
// or took ("<file>2", "<file>.~tmp") as they were.
#include "qvexport.h"

#include <gtest/gtest.h>

#include "KilledExport.h"

namespace {

// A dictionary window's list, as its CSV export writes it.
TqvExportTable Communes() {
  TqvExportTable Table;
  Table.Columns = {{"Code", 5, taLeftJustify, true}, {"Commune", 30, taLeftJustify, true}};
  for (int I = 1; I <= 300; ++I) Table.Rows.push_back({IntToStr(73000 + I), "Commune n\xB0 " + IntToStr(I)});
  return Table;
}

// The process the kill test starts: the dictionary windows' export (";"-delimited text, each value
// quoted). Run only by that test.
TEST(QvExportKilledProcess, DISABLED_ExportsTheCommunes) {
  TqvExportFormat Format;
  Format.Delimiter = ";";
  const TqvExportTable Table = Communes();
  WorkFiles::TKilledExportRun Run;
  String Error;
  ASSERT_TRUE(qvSaveExportTable(Run.Target(), qvgetTxt, Table, Format, qvDefaultExportSaveOptions, Error)) << Error;
  Run.Done();
}

using KilledExportTest = WorkFiles::KilledExportTest;

TEST_F(KilledExportTest, TheGridsFileExportKilledAtItsChangesLeavesNothingOnceStartedOrExportedAgain) {
  KilledAtItsChangesTheNextStartOrExportLeavesOnlyWhatWasThere(
      {"QvExportKilledProcess.DISABLED_ExportsTheCommunes", "communes.csv",
       "\"Code\";\"Commune\"\r\n\"73001\";\"Ancienne\"\r\n", {"communes.csv2", "communes.csv.~tmp"},
       [](const String& Exported) { EXPECT_EQ(Exported, qvExportText(Communes(), ";", qvDefaultExportSaveOptions)); }});
}

}  // namespace
