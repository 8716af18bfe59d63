// This file implements the shared helpers of the report window tests.
#include "ZrWindowTestSupport.h"

#include <cstdio>

#include "Printers.h"
#include "ZR_Prntr.h"

namespace {

bool PopupMenuShown() {
  // "#32768" is the window class Windows gives its own popup menus; the search covers top-level
  // windows of every process.
  HWND menu = FindWindowA("#32768", nullptr);
  return menu != nullptr && IsWindowVisible(menu);
}

}  // namespace

TCustomForm* ActiveFormOf(const String& ClassName) {
  HWND active = GetActiveWindow();
  // HandleAllocated is tested before Handle, so a form that has no window yet is passed over
  // without being asked for one.
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* f = Screen->Forms(i);
    if (f->ClassName() == ClassName && f->HandleAllocated() && f->Handle() == active && IsWindowVisible(active))
      return f;
  }
  return nullptr;
}

void WhenActive(const String& ClassName, std::function<void(TCustomForm*)> Work) {
  // Both lambdas hold copies because they run after this call has returned; the form is looked up
  // again since the condition yields only a bool.
  LaterWhen([ClassName] { return ActiveFormOf(ClassName) != nullptr; },
            [ClassName, Work] { Work(ActiveFormOf(ClassName)); }, "a window " + ClassName + " active");
}

void WhenMenuShows(std::function<void()> Work) { LaterWhen(&PopupMenuShown, std::move(Work), "a popup menu shown"); }

void SaveScreenshot(HWND Window, const String& Name) {
  RECT r;
  GetWindowRect(Window, &r);
  TWindowDC dc(Window, TWindowDC::WholeWindow);
  // The window's DC starts at its own top left corner, so only the size is taken from the screen
  // rectangle: 100 to 500 across gives 0 and 400.
  SaveScreenshotOf(dc, 0, 0, r.right - r.left, r.bottom - r.top, Name);
}

void ZrWindowTest::SetUp() {
  ZrReportTest::SetUp();
  RegisterReportWindows();
  TzrPage* page = AddPage();
  AddBand(page, btReportTitle, 20, 60);
  TzrMemoView* title = AddMemo(page, "Nom", 40, 20, 600, 30, "[qZones.\"NOM\"]");
  title->Font()->SetSize(16);
  AddMemo(page, "Region", 40, 52, 300, 20, "Région : [qZones.\"REGION\"]"_a);
  AddBand(page, btPageFooter, 1000, 30);
  TzrMemoView* code = AddMemo(page, "Code", 500, 1000, 200, 20, "Zone [qZones.\"CODE\"]");
  code->Alignment = zrtaRight;
  Report->SetDataset(ZonesLink);
  Report->ReportType = rtMultiple;
  Report->ModalPreview = false;
  Report->PreviewButtons = TzrPreviewButtons{pbZoom, pbSave, pbPrint, pbFind, pbExit};
  // A fatal failure here ends SetUp, and googletest then skips the test body but still runs
  // TearDown.
  ASSERT_TRUE(Report->Prepare());
  ASSERT_EQ(Report->EMFPages()->Count(), 5);
}

void ZrWindowTest::TearDown() {
  // A preview left open is closed with the report that owns it.
  ZrReportTest::TearDown();
  PumpPending();
}

TzrPreviewForm* ZrWindowTest::OpenPreview() {
  // Returns with the preview still open only because SetUp turned ModalPreview off.
  Report->ShowPreview();
  Preview = nullptr;
  // No break: with several previews among the components, the last one is kept.
  for (int i = 0; i < Report->ComponentCount(); ++i)
    if (auto* p = dynamic_cast<TzrPreviewForm*>(Report->Components(i))) Preview = p;
  EXPECT_NE(Preview, nullptr);
  // EXPECT_NE records the failure but carries on, so callers must be ready for nullptr.
  if (Preview == nullptr) return nullptr;
  Activate(Preview);
  EXPECT_TRUE(Painted(Preview));
  return Preview;
}
