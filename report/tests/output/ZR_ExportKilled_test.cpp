// Tests of what the report engine's export leaves beside the base and beside the operator's file
// when it is killed (kill -9, as a crash or a power cut ends it) before a change it makes to the
// disk: once the program starts again, or exports again, nothing but what was there, the
// operator's older export (or the new one whole), and the operator's own files of the names a work
// file takes or took ("<file>2", "<file>.~" and six digits) as they were.
#include <gtest/gtest.h>

#include "KilledExport.h"
#include "ZR_E_RTF.h"
#include "ZrReportFixture.h"
// After the engine: the API macros must not rename its members.
#include "Forms.h"

namespace {

// A report of one page per wetland, its name and region on it, as the detailed sheet is exported.
class ZrExportKilledProcess : public ZrReportTest {
 protected:
  void SetUp() override {
    ZrReportTest::SetUp();
    TzrPage* page = AddPage();
    AddBand(page, btReportTitle, 20, 60);
    AddMemo(page, "Nom", 20, 20, 300, 20, "[qZones.\"NOM\"]");
    AddMemo(page, "Region", 20, 40, 300, 20, "[qZones.\"REGION\"]");
    Report->SetDataset(ZonesLink);
    Report->ReportType = rtMultiple;
    ASSERT_TRUE(Report->Prepare());
  }
};

// The process the kill test starts: the RTF export of the prepared pages, as the detailed sheet is
// saved from its preview. Run only by that test.
TEST_F(ZrExportKilledProcess, DISABLED_ExportsTheSheets) {
  TzrRTFExport Filter(nullptr);
  Filter.ShowDialog = false;
  WorkFiles::TKilledExportRun Run;
  Report->ExportToFile(&Filter, Run.Target());
  Run.Done();
}

using KilledExportTest = WorkFiles::KilledExportTest;

TEST_F(KilledExportTest, TheReportsExportKilledAtItsChangesLeavesNothingOnceStartedOrExportedAgain) {
  KilledAtItsChangesTheNextStartOrExportLeavesOnlyWhatWasThere(
      {"ZrExportKilledProcess.DISABLED_ExportsTheSheets", "fiche.rtf", "{\\rtf1 une fiche plus ancienne}",
       {"fiche.rtf2", "fiche.rtf.~0A1B2C"}, [](const String& Exported) {
         EXPECT_EQ(Exported.rfind("{\\rtf1", 0), 0u);
         EXPECT_NE(Exported.find("Marais de Bri"), String::npos) << "the export holds the sheets";
       }});
}

}  // namespace
