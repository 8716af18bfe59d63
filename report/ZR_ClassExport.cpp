// This file implements the base behaviour of the export filters (every hook does nothing) and the
// export run of a report: the filter's options, the target written through a work file, and the
// walk of the prepared pages that hands every object to the filter.
#include "ZR_ClassExport.h"

#include <memory>

#include "OsPort.h"
#include "ScopeGuard.h"
#include "WorkFile.h"
#include "ZR_ClassReport.h"
#include "ZR_ClassView.h"
#include "ZR_ClassWindows.h"
#include "ZR_Utils.h"
// The class library's windows come last: the API macros they bring do not reach the declarations
// above.
#include "Forms.h"

VELBOR_IMPLEMENT_CLASS(TzrExportFilter)
VELBOR_PUBLISHED(TzrExportFilter,
  Prop("Default", &Self::Default).Default(false),
  Prop("ShowDialog", &Self::ShowDialog).Default(true),
  Prop("OnBeforeExport", &Self::OnBeforeExport),
  Prop("OnAfterExport", &Self::OnAfterExport))

TzrExportFilter::TzrExportFilter(TComponent* AOwner) : TComponent(AOwner) {}

TzrExportFilter::~TzrExportFilter() { FreePageLines(); }

void TzrExportFilter::FreePageLines() {}
int TzrExportFilter::ShowOptionsDialog() { return 1; }
void TzrExportFilter::StartExport() {}
void TzrExportFilter::FinishExport() {}
void TzrExportFilter::StartPage() {}
void TzrExportFilter::FinishPage() {}
void TzrExportFilter::ExportObject(int, int, TzrView*) {}
void TzrExportFilter::ExportText(const TRect&, int, TzrView*, int, const String&, int) {}
void TzrExportFilter::AbandonExport() { FreePageLines(); }

void TzrReport::ExportToFile(TzrExportFilter* Filter, const String& AFileName) {
  if (Filter == nullptr) return;
  zrEngine.Running = true;
  CurrentFilter = Filter;
  Filter->FileName = AFileName;
  bool disconnected = FPreview != nullptr && FEMFPages->Count() == 0;
  if (disconnected) ConnectPreviewPanel(false);
  TScopeGuard restore([&] {
    CurrentFilter = nullptr;
    Filter->Stream = nullptr;
    if (disconnected) ConnectPreviewPanel(true);
  });
  bool go = true;
  if (Filter->OnBeforeExport) Filter->OnBeforeExport(Filter->FileName, go);
  if (!go) return;
  if (Filter->ShowOptionsDialog() != mrOk) return;

  const String target = Filter->FileName;
  Terminated = false;
  {
    // Made before any hook runs, beside the target (never a file of the user's) and noted beside
    // the program's base: a target that cannot be written raises here, and a kill leaves nothing
    // that the next start does not delete.
    TWorkFile work(target);
    work.HandOver();
    auto file = std::make_unique<TFileStream>(work.Name(), fmOpenWrite);
    bool written = false;
    // Before the stream closes and the work file goes with it.
    TScopeGuard discard([&] {
      if (written) return;
      Filter->Stream = nullptr;
      Filter->AbandonExport();
    });
    Filter->Stream = file.get();
    MakeCurrent(true);
    zrEngine.TotalPages = FEMFPages->Count();
    Filter->StartExport();
    TzrProgressWindow* progress = ProgressWindow();
    if (progress == nullptr) {
      ExportPages(nullptr);
    } else {
      String caption = EngineString(55203);
      if (!Title.empty()) caption += " - " + Title;
      progress->SetCaption(caption);
      progress->SetProgressText(EngineString(55205));
      progress->SetLabelText(EngineString(55205) + " 1");
      progress->SetStep(TNotifyEvent(this, &TzrReport::ExportPages));
      FProgress = progress;
      TScopeGuard shown([this] { FProgress = nullptr; });
      progress->Run(this);
    }
    // The target is replaced only now, whole and on the disk.
    if (!OsPort::FlushFile(file->Handle()))
      throw EWriteError("Écriture incomplète de "_a + work.Name() + " : " + OsPort::LastErrorMessage());
    Filter->Stream = nullptr;
    written = true;
    file.reset();
    work.Replace(target);
  }
  if (Filter->OnAfterExport) Filter->OnAfterExport(Filter->FileName);
}

void TzrReport::ExportPages(TObject*) {
  TScopeGuard close([this] {
    if (FProgress != nullptr) FProgress->SetModalResult(mrOk);
  });
  TzrExportFilter* filter = CurrentFilter;
  Application->ProcessPendingWork();
  for (int i = 0; i < FEMFPages->Count() && !Terminated; ++i) {
    filter->StartPage();
    FEMFPages->ExportPage(i);
    UpdateProgress(i + 1);
    Application->ProcessPendingWork();
    filter->FinishPage();
  }
  filter->FinishExport();
}
