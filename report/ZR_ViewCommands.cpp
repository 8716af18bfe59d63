// This file implements the preview window's commands: showing a report, finding a text in the
// pages, opening and saving prepared-report files, export through the registered filters,
// printing through the print dialog, page setup, help and close; the find dialog; and the
// registration and start-up of the engine's windows.
#include <algorithm>
#include <cmath>

#include "FileUtils.h"
#include "ScopeGuard.h"
#include "StrUtils.h"
#include "TextOrder.h"
#include "ZR_ClassFactory.h"
#include "ZR_ClassPrepared.h"
#include "ZR_ClassReport.h"
#include "ZR_Dialogs.h"
#include "ZR_E_RTF.h"
#include "ZR_ExportForms.h"
#include "ZR_Rich.h"
#include "ZR_Utils.h"
#include "ZR_View.h"
#include "Printers.h"

// Carries out the preview window's commands on prepared pages that belong at one time to the
// window and at another to the report. Commands that need the report to read, save, export or
// print the pages call ReleasePages first, and a scope guard calls AttachPages even when the work
// throws. Commands that change the layout, such as a new printer or new margins, drop the pages,
// prepare the report again and attach the result. The search keeps its place in ResumePage and
// ResumeOrdinal, so a repeated find goes on after the last hit.
VELBOR_IMPLEMENT_CLASS(TzrPreviewSearchForm)
VELBOR_HANDLERS(TzrPreviewSearchForm, VELBOR_HANDLER(FormCreate), VELBOR_HANDLER(FormActivate))
VELBOR_FIELDS(TzrPreviewSearchForm, VELBOR_FIELD(Label1), VELBOR_FIELD(Edit1), VELBOR_FIELD(GroupBox1),
              VELBOR_FIELD(CB1), VELBOR_FIELD(GroupBox2), VELBOR_FIELD(RB1), VELBOR_FIELD(RB2),
              VELBOR_FIELD(Button1), VELBOR_FIELD(Button2))

void TzrPreviewForm::ShowReport(TzrReport* AReport, const String&) {
  // The pages must be in the window before the options and the view are applied, as these work on
  // what the window holds.
  AttachPages(AReport);
  ApplyOptions();
  ResetView(true);
  HScrollBar->SetPosition(0);
  VScrollBar->SetPosition(0);
  // An MDI child cannot be shown modally, so it opens modeless even when the report asks for a
  // modal preview.
  if (AReport->ModalPreview && FormStyle() != fsMDIChild)
    ShowModal();
  else
    Show();
}

// A modal window ends through its modal result, which lets ShowModal return in ShowReport; a
// modeless one is closed directly.
void TzrPreviewForm::ExitBtnClick(TObject*) {
  if (Report == nullptr) return;
  if (Modal())
    SetModalResult(mrOk);
  else
    Close();
}

void TzrPreviewForm::HelpBtnClick(TObject*) {
  // The next click on the window ends help mode (FormMouseDown); there is no help file to show.
  FHelpMode = true;
  Screen->SetCursor(crHelp);
  // The capture sends the next click to the window even when the pointer is over one of its
  // buttons.
  SetMouseCapture(true);
}

// ---- Find

TzrPreviewSearchForm::TzrPreviewSearchForm(TComponent* AOwner) : TForm(AOwner) {}

void TzrPreviewSearchForm::FormCreate(TObject*) {
  SetCaption(EngineString(53000));
  Label1->SetCaption(EngineString(53001));
  GroupBox1->SetCaption(EngineString(53002));
  CB1->SetCaption(EngineString(53003));
  GroupBox2->SetCaption(EngineString(53004));
  RB1->SetCaption(EngineString(53005));
  RB2->SetCaption(EngineString(53006));
  Button1->SetCaption(EngineString(55000));
  Button2->SetCaption(EngineString(55001));
}

// The old search text is selected whole, so typing replaces it. SetFocus raises an exception on a
// control that cannot take the focus, hence the test.
void TzrPreviewSearchForm::FormActivate(TObject*) {
  if (Edit1->CanFocus()) Edit1->SetFocus();
  Edit1->SelectAll();
}

void TzrPreviewForm::FindBtnClick(TObject*) {
  if (Report == nullptr) return;
  auto* form = CreateForm<TzrPreviewSearchForm>(nullptr);
  TScopeGuard free([form] { form->Free(); });
  form->Edit1->SetText(FindText);
  if (form->ShowModal() != mrOk) return;
  CaseSensitive = form->CB1->Checked();
  // TextRecordCallback upper-cases the page's text with the same function; both sides must be
  // folded alike or nothing would match.
  FindText = CaseSensitive ? form->Edit1->Text() : AnsiUpperCase(form->Edit1->Text());
  if (form->RB1->Checked()) {
    ResumePage = 0;
    ResumeOrdinal = 0;
  } else if (CurrentPage != ResumePage + 1) {
    // The search starts afresh on the current page if the operator has left the page of the last
    // hit. After a hit on page 3, ResumePage is 2 and the search goes on behind that hit; once the
    // operator is on page 5, ResumePage becomes 4 and the ordinal 0.
    ResumePage = CurrentPage - 1;
    ResumeOrdinal = 0;
  }
  FindAgain();
}

namespace {

// What the enumeration of one page's records looks for.
struct TScan {
  // Already in upper case when CaseSensitive is false.
  String Text;
  bool CaseSensitive = false;
  int ResumeOrdinal = 0;
  // Counts the records seen so far, of whatever type, so it is also the number of the next record.
  int Ordinal = 0;
  bool Found = false;
  TRect Bounds;
};

// Returns 1 to go on to the next record and 0 to stop. Each text record is searched alone, and a
// hit gives the bounds of the whole record, not of the matching word.
int CALLBACK TextRecordCallback(HDC, HANDLETABLE*, const ENHMETARECORD* Record, int, LPARAM Data) {
  auto* scan = reinterpret_cast<TScan*>(Data);
  try {
    // The count moves on before the tests: a hit in record 41 leaves Ordinal at 42, which
    // FindAgain keeps as the place to resume.
    int ordinal = scan->Ordinal++;
    if (Record->iType != EMR_EXTTEXTOUTA && Record->iType != EMR_EXTTEXTOUTW) return 1;
    // The ANSI and wide records share one layout, so a single cast serves both; offString counts
    // bytes from the start of the record.
    const auto* text = reinterpret_cast<const EMREXTTEXTOUTA*>(Record);
    const auto* bytes = reinterpret_cast<const BYTE*>(Record);
    DWORD count = text->emrtext.nChars;
    String s;
    if (Record->iType == EMR_EXTTEXTOUTA) {
      s.assign(reinterpret_cast<const char*>(bytes + text->emrtext.offString), count);
    } else {
      const auto* wide = reinterpret_cast<const WCHAR*>(bytes + text->emrtext.offString);
      // The first call only measures. The length is passed in both calls because the text in a
      // record need not end with a zero.
      int n = WideCharToMultiByte(1252, 0, wide, int(count), nullptr, 0, nullptr, nullptr);
      s.resize(std::size_t(std::max(n, 0)));
      if (n > 0) WideCharToMultiByte(1252, 0, wide, int(count), s.data(), n, nullptr, nullptr);
    }
    if (!scan->CaseSensitive) s = AnsiUpperCase(s);
    // An empty search text is never found.
    if (scan->Text.empty() || s.find(scan->Text) == String::npos || ordinal < scan->ResumeOrdinal) return 1;
    scan->Found = true;
    scan->Bounds = TRect(text->rclBounds.left, text->rclBounds.top, text->rclBounds.right, text->rclBounds.bottom);
    return 0;
  } catch (...) {
    // An exception must not pass through the GDI enumeration that called this function, so it ends
    // the scan instead.
    return 0;
  }
}

}  // namespace

// Draws each page from ResumePage on into a metafile and searches its text records, stopping at
// the first hit.
void TzrPreviewForm::FindAgain() {
  if (!FPages) return;
  PaintAllowed = false;
  TScopeGuard allow([this] { PaintAllowed = true; });
  TextFound = false;
  for (int page = ResumePage; page < FPages->Count(); ++page) {
    TzrPreparedPage& record = FPages->Pages(page);
    int w = std::max(record.PrintArea.PageWidth, 1);
    int h = std::max(record.PrintArea.PageHeight, 1);
    // The metafile has the page's own size, so the bounds found are unzoomed and ShowHit can
    // multiply them by Scale.
    TMetafile metafile;
    metafile.SetWidth(w);
    metafile.SetHeight(h);
    {
      // The canvas must be destroyed before the metafile is read, since that is what completes the
      // recording; hence the inner block.
      TMetafileCanvas canvas(&metafile, nullptr);
      bool enabled = record.DrawingEnabled;
      // Drawing is switched on for this one call and then put back, because the flag also tells
      // below whether the page is on screen.
      record.DrawingEnabled = true;
      FPages->Draw(page, &canvas, TRect(0, 0, w, h));
      record.DrawingEnabled = enabled;
    }
    TScan scan;
    scan.Text = FindText;
    scan.CaseSensitive = CaseSensitive;
    scan.ResumeOrdinal = ResumeOrdinal;
    RECT bounds{0, 0, w, h};
    EnumEnhMetaFile(nullptr, metafile.Handle(), &TextRecordCallback, &scan, &bounds);
    if (scan.Found) {
      TextFound = true;
      FoundBounds = scan.Bounds;
      ResumePage = page;
      ResumeOrdinal = scan.Ordinal;
      CurrentPage = page + 1;
      UpdatePageLabel();
      ShowHit(page);
      return;
    }
    // A page without a hit frees its unpacked copy unless it is on screen.
    if (!record.DrawingEnabled) FPages->Draw(page, Canvas(), TRect());
    ResumeOrdinal = 0;
    // After the last page ResumePage equals the page count, so another FindAgain finds nothing
    // until FindBtnClick sets a new start.
    ResumePage = page + 1;
  }
}

void TzrPreviewForm::ShowHit(int PageIndex) {
  const TRect& r = FPages->Pages(PageIndex).PreviewRect;
  int hh = zrRound(FoundBounds.Height() * Scale);
  int y = zrRound(FoundBounds.Top * Scale) + 10;
  int ph = Painter->Height();
  // The page's top goes 10 pixels below the painter's top unless the hit would then end below the
  // painter. With r.Top 1210, y 900, hh 20 and ph 600, 920 exceeds 600 and the position is 1520:
  // the hit ends at 2120, exactly on the lower edge.
  VScrollBar->SetPosition(y + hh > ph ? r.Top + y + hh - ph - 10 : r.Top - 10);
  int ww = zrRound(FoundBounds.Width() * Scale);
  int x = zrRound(FoundBounds.Left * Scale) + 10;
  int pw = Painter->Width();
  HScrollBar->SetPosition(x + ww > pw ? r.Left + x + ww - pw - 10 : std::max(r.Left - 10, 0));
  Application->ProcessPendingWork();
  // FindAgain has switched painting off and its guard acts only on return, but the page must be
  // painted before the highlight goes over it.
  PaintAllowed = true;
  Painter->Repaint();
  // The hit is inverted where it stands now; the next paint clears it.
  TCanvas* c = Painter->Canvas();
  c->Pen()->SetColor(clWhite);
  c->Pen()->SetWidth(1);
  // A white pen in XOR mode inverts the pixels it crosses, so the text stays readable under the
  // highlight.
  c->Pen()->SetMode(pmXor);
  int left = r.Left + OffsetX + zrRound(FoundBounds.Left * Scale);
  int top = r.Top + OffsetY + zrRound(FoundBounds.Top * Scale);
  for (int i = 0; i <= hh; ++i) {
    c->MoveTo(left, top + i);
    c->LineTo(left + ww, top + i);
  }
  c->Pen()->SetMode(pmCopy);
}

// ---- Open, save, export

void TzrPreviewForm::LoadBtnClick(TObject*) {
  if (!FPages || Report == nullptr) return;
  OpenDialog->Filter = EngineString(55211) + " (*.zrp)|*.zrp";
  if (!OpenDialog->Execute()) return;
  OpenPreparedFile(OpenDialog->FileName);
}

void TzrPreviewForm::OpenPreparedFile(const String& FileName) {
  // The report reads the file into pages of its own: a damaged file leaves these as they are.
  ReleasePages();
  // If the load throws, the window takes back the pages the report still holds.
  TScopeGuard attach([this] { AttachPages(Report); });
  Report->LoadPreparedFile(FileName);
  // The guard is dismissed first so that the pages are attached once; a second call would take the
  // empty list left in the report.
  attach.Dismiss();
  AttachPages(Report);
  CurrentPage = 1;
  Layout();
  PaintAllowed = false;
  UpdatePageLabel();
  ScrollToCurrentPage();
  PaintAllowed = true;
  Painter->Invalidate();
}

// The extension becomes .zrp whatever the operator typed.
void TzrPreviewForm::SavePreparedAs(const String& FileName) {
  ReleasePages();
  TScopeGuard attach([this] { AttachPages(Report); });
  Report->SavePreparedFile(ChangeFileExt(FileName, ".zrp"));
}

String TzrPreviewForm::SaveFilter() const {
  String filter = EngineString(55211) + " (*.zrp)|*.zrp";
  for (int i = 0; i < ExportFilterCount(); ++i)
    filter += "|" + ExportFilters(i).Description + "|" + ExportFilters(i).FileMask;
  return filter;
}

// Dialog filter indexes start at 1 and the prepared format takes the first, so export filter i
// stands at i + 2: the third filter (i = 2) gives 4.
int TzrPreviewForm::DefaultSaveFilterIndex() const {
  for (int i = 0; i < ExportFilterCount(); ++i) {
    auto* filter = dynamic_cast<TzrExportFilter*>(ExportFilters(i).Filter);
    if (filter != nullptr && filter->Default) return 2 + i;
  }
  return 1;
}

String TzrPreviewForm::LastSaveFolder;

void TzrPreviewForm::SaveBtnClick(TObject*) {
  if (!FPages || Report == nullptr) return;
  SaveDialog->Filter = SaveFilter();
  SaveDialog->FilterIndex = DefaultSaveFilterIndex();
  // The dialog asks in the folder of the last file saved from a preview, else in the operator's
  // documents: left to itself, it asked in whatever folder the program's last file dialog of any
  // kind had shown (an imported file's, the program's own at a first start).
  SaveDialog->InitialDir = LastSaveFolder.empty() ? DocumentsFolder() : LastSaveFolder;
  if (!SaveDialog->Execute()) return;
  LastSaveFolder = ExtractFileDir(SaveDialog->FileName);
  int index = SaveDialog->FilterIndex;
  if (index <= 1) {
    SavePreparedAs(SaveDialog->FileName);
    return;
  }
  if (index - 2 >= ExportFilterCount()) return;
  const TzrExportFilterInfo& info = ExportFilters(index - 2);
  auto* filter = dynamic_cast<TzrExportFilter*>(info.Filter);
  if (filter == nullptr) return;
  // Drops the star of the mask: "*.txt" gives ".txt".
  String extension = info.FileMask.substr(1, 255);
  String target = ChangeFileExt(SaveDialog->FileName, extension);
  ReleasePages();
  {
    // The block ends before ResetView, so the window has its pages again when the view is set up.
    TScopeGuard attach([this] { AttachPages(Report); });
    Report->ExportToFile(filter, target);
  }
  ResetView(false);
}

// ---- Print and page setup

void TzrPreviewForm::PrintBtnClick(TObject*) {
  if (!FPages || FPages->Count() == 0 || Report == nullptr) return;
  TPrinter* printer = Printer();
  if (printer->Printers()->Count() == 0) return;
  // The dialog lists the spooler's printers: the engine printer follows them.
  zrPrinter()->AttachPrinter(printer);
  auto* dialog = CreateForm<TzrPrintForm>(nullptr);
  TScopeGuard free([dialog] { dialog->Free(); });
  dialog->E1->SetText(IntToStr(Report->DefaultCopies));
  dialog->CollateCB->SetChecked(Report->DefaultCollate);
  // Read before the dialog opens, to tell afterwards whether the operator chose another printer.
  int oldIndex = zrPrinter()->PrinterIndex();
  // Without ShowPrintDialog the dialog stays hidden, but its controls still supply the pages,
  // copies and mode below.
  if (Report->ShowPrintDialog && dialog->ShowModal() != mrOk) return;
  int newIndex = zrPrinter()->PrinterIndex();
  if (Report->RebuildPrinter && newIndex != oldIndex && Report->CanRebuild) {
    if (!Report->SwitchPrinter(oldIndex, newIndex)) return;
    // These pages were prepared for the former printer, so they are dropped and the report
    // prepares new ones.
    FPages.reset();
    Report->Prepare();
    AttachPages(Report);
  }
  String pages;
  if (dialog->RB2->Checked())
    pages = IntToStr(CurrentPage);
  else if (dialog->RB3->Checked())
    pages = dialog->E2->Text();
  int copies = StrToIntDef(Trim(dialog->E1->Text()), 1);
  // ItemIndex is -1 when nothing is selected, which becomes mode 0.
  int mode = std::max(dialog->CB2->ItemIndex(), 0);
  bool collate = dialog->CollateCB->Checked();
  ReleasePages();
  {
    TScopeGuard attach([this] { AttachPages(Report); });
    Report->PrintPrepared(pages, copies, mode, collate);
  }
  ResetView(false);
}

void TzrPreviewForm::PageSetupBtnClick(TObject*) {
  if (!FPages || FPages->Count() == 0 || Report == nullptr) return;
  TPageSetupDialog dialog(nullptr);
  const TRect& m = FPages->Pages(0).Margins;
  dialog.Units = pmMillimeters;
  // The dialog counts in hundredths of a millimetre, and 18 page units make 500 of them: 36
  // becomes 1000, or 10 mm. Multiplying first matters in integer arithmetic, as 500 / 18 alone
  // would be cut to 27.
  dialog.MarginLeft = m.Left * 500 / 18;
  dialog.MarginTop = m.Top * 500 / 18;
  dialog.MarginRight = m.Right * 500 / 18;
  dialog.MarginBottom = m.Bottom * 500 / 18;
  if (!dialog.Execute()) return;
  TzrPrinter* engine = zrPrinter();
  engine->AttachPrinter(Printer());
  TRect margins(dialog.MarginLeft * 18 / 500, dialog.MarginTop * 18 / 500, dialog.MarginRight * 18 / 500,
                dialog.MarginBottom * 18 / 500);
  for (int i = 0; i < Report->Pages()->Count(); ++i) {
    TzrPage* page = Report->Pages()->Pages(i);
    // Other page types keep their own margins and paper.
    if (page->PageType != ptReport) continue;
    page->Margins = margins;
    page->ApplyPaper(engine->PaperSize, engine->PaperWidth, engine->Orientation, engine->Bin, engine->PaperHeight);
  }
  FPages.reset();
  Report->Prepare();
  AttachPages(Report);
  ResetView(true);
}

// ---- Registration and start-up

void RegisterReportWindows() {
  static bool done = false;
  if (done) return;
  // Set before the work, so a repeated call, from RegisterReportOutputComponents for instance,
  // returns at once.
  done = true;
  RegisterReportWindowControls();
  for (TClass c : {TzrPreviewForm::StaticClass(), TzrPreviewSearchForm::StaticClass(), TzrPBox::StaticClass(),
                   TzrPreview::StaticClass(), TzrPrintForm::StaticClass(), TzrFmtForm::StaticClass(),
                   TzrProgressForm::StaticClass(), TzrPasswForm::StaticClass(), TzrSpeedButton::StaticClass(),
                   TzrTBButton::StaticClass(), TzrTBSeparator::StaticClass(), TzrTextExport::StaticClass(),
                   TzrRTFExport::StaticClass()})
    RegisterClass(c);
  RegisterRichTextWindows();
  zrPasswordPrompt = AskTemplatePassword;
}

void StartReportEngine() {
  RegisterReportWindows();
  StartReportPrinter();
}
