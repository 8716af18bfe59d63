// This file implements the prepared pages: new pages during a build, unpacking and packing their
// object streams, drawing, export, the hit test of the preview, and the prepared-report file.
#include "ZR_ClassPrepared.h"

#include "ScopeGuard.h"
#include "StrUtils.h"
#include "TextOrder.h"
#include "ZR_ClassFactory.h"
#include "ZR_ClassMemo.h"
#include "ZR_ClassReport.h"
#include "ZR_ClassViews.h"
#include "ZR_Limits.h"
#include "ZR_PreparedFile.h"
#include "ZR_Utils.h"
// The class library's printing and shell come last: the API macros they bring do not reach the
// declarations above.
#include "Printers.h"
#include "ShellLaunch.h"

// Keeps the pages of a report as streams and turns them into objects on demand. Insert opens a
// stream with its version byte, Unpack makes the objects from it, and PackPage writes them back in
// the same layout. Draw and ObjectAt use an unpacked copy if there is one, while ExportPage makes
// its own and drops it. Unpacking also moves zrEngine.CurPage, which is shared with the rest of
// the engine. The file methods save these streams and load them back through a trial unpacking.
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TzrEMFPages)

namespace {

// The hand-point cursor of the platform, as the preview expects it.
constexpr int kHandPoint = -21;

[[noreturn]] void DamagedPrepared(const String& What) {
  throw EReadError("Fichier d'état préparé endommagé : "_a + What);
}

}  // namespace

TzrEMFPages::~TzrEMFPages() = default;

// The range check for the whole class: methods taking an index go through here and raise
// EListError before they touch the list.
TzrPreparedPage& TzrEMFPages::Pages(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("Indice de page préparée hors limites ("_a + IntToStr(Index) + ")");
  return *FPages[std::size_t(Index)];
}

void TzrEMFPages::Clear() {
  FPages.clear();
  FMemory = std::make_shared<TzrPageMemory>();
}

void TzrEMFPages::Delete(int Index) {
  // Called for its range check alone, since erasing outside the vector is undefined.
  Pages(Index);
  FPages.erase(FPages.begin() + Index);
}

void TzrEMFPages::Insert(int Index, TzrPage* Page) {
  auto record = std::make_unique<TzrPreparedPage>();
  record->Stream = std::make_unique<TzrPageStream>(FMemory);
  // The version byte leads each page stream, here as in PackPage and WriteMetafilePage, and the
  // object records follow it.
  WriteU8(record->Stream.get(), zrCurrentVersion);
  // Keeps the low 16 bits, the width the prepared file stores; a size of -1 would become 65535.
  record->PaperSize = Page->PaperSize & 0xFFFF;
  record->Width = Page->PaperWidth;
  record->Height = Page->PaperHeight;
  record->Orientation = Page->Orientation;
  record->Bin = Page->Bin;
  record->UseMargins = Page->UseMargins;
  record->Margins = Page->Margins;
  record->PrintArea = Page->PrintArea;
  // A negative index appends as well, so Insert does not raise the error that Pages would.
  if (Index < 0 || Index >= Count())
    FPages.push_back(std::move(record));
  else
    FPages.insert(FPages.begin() + Index, std::move(record));
}

void TzrEMFPages::Add(TzrPage* Page) {
  Insert(Count(), Page);
  // A build making more pages than any report needs is running away (a band that fits under no
  // margin, a script breaking pages for ever): it stops, and its error names the template.
  if (Count() == zrMaxPreparedPages + 1)
    ReportBuildError(EzrLayoutError("L'état dépasse "_a + IntToStr(zrMaxPreparedPages) +
                                    " pages : son modèle est sans doute endommagé."_a));
  TzrReport* current = zrEngine.CurReport;
  // Without a current report the number is the index of the page just added, for example 0 for the
  // first.
  int page = current != nullptr ? current->PageNo : Count() - 1;
  if (current != nullptr && current->OnBeginPage) current->OnBeginPage(page);
  TzrReport* main = zrEngine.MainReport;
  if (main != nullptr && main != current && main->OnBeginPage) main->OnBeginPage(page);
}

// Frees an earlier copy first, so pointers to that page or its objects become invalid, and changes
// not yet packed are lost. The record owns the page returned.
TzrPage* TzrEMFPages::UnpackPage(int Index) {
  TzrPreparedPage& record = Pages(Index);
  record.Page.reset();
  record.Page = Unpack(record);
  return record.Page.get();
}

std::unique_ptr<TzrPage> TzrEMFPages::Unpack(const TzrPreparedPage& Record) {
  RegisterBuiltInViews();
  auto page = std::make_unique<TzrPage>(Report);
  // A bin of 0xFFFF in the record stands for no particular bin and is replaced by the default one.
  page->ApplyPaper(Record.PaperSize, Record.Width, Record.Orientation, Record.Bin == 0xFFFF ? zrDefaultBin : Record.Bin,
                   Record.Height);
  page->Margins = Record.Margins;
  page->UseMargins = Record.UseMargins;
  page->PrintArea = Record.PrintArea;
  // Set before the objects are made and left set on return, so whoever destroys the page must see
  // to CurPage, as ReadPreparedFile does.
  zrEngine.CurPage = page.get();
  for (const TzrPreparedObject& object : ReadPreparedPageObjects(Record.Stream.get())) {
    auto* view = dynamic_cast<TzrView*>(CreateReportObject(object.Kind, object.ClassName));
    if (view == nullptr) DamagedPrepared("objet de type inconnu ("_a + IntToStr(object.Kind) + ")");
    page->AddObject(view);
    view->ApplyRecord(object.Record);
    // Painted once on a scratch bitmap, so that an auto-width memo has been through a paint before
    // Draw and ObjectAt read its position and size.
    if (auto* memo = dynamic_cast<TzrMemoView*>(view); memo != nullptr && (memo->Flags & zrmfAutoWidth))
      memo->PaintOnCanvas(zrGlobals().ScratchBitmap()->Canvas());
  }
  return page;
}

void TzrEMFPages::PackPage(int Index) {
  TzrPreparedPage& record = Pages(Index);
  // Nothing is unpacked, so the stream is already the only copy and must not be cleared.
  if (!record.Page) return;
  TzrStreamVersionScope version;
  TMemoryStream* stream = record.Stream.get();
  stream->Clear();
  zrEngine.StreamVersion = zrCurrentVersion;
  WriteU8(stream, zrCurrentVersion);
  TzrPage* page = record.Page.get();
  for (int i = 0; i < page->ObjectCount(); ++i) {
    TzrView* view = page->Objects(i);
    view->PreparedRecord = true;
    WriteU8(stream, static_cast<std::uint8_t>(view->ObjectKind));
    // An add-in's kind does not tell which class to create, so the class name goes with it; for
    // other kinds the kind is enough.
    if (view->ObjectKind == zrKindAddIn) WriteCountedString(stream, view->ClassName());
    view->OutLines()->Assign(view->Memo());
    view->WriteRecord(stream);
    view->PreparedRecord = false;
  }
}

void TzrEMFPages::Draw(int Index, TCanvas* Canvas, const TRect& Rect) {
  TPrinter* printer = Printer();
  // True only for the printer's own canvas during a print job; a preview drawn at the same time
  // still counts as screen.
  bool printing = printer != nullptr && printer->Printing() && printer->Canvas() == Canvas;
  zrEngine.Running = true;
  TzrPreparedPage& record = Pages(Index);
  if (!record.DrawingEnabled) {
    record.Page.reset();
    return;
  }
  TzrPage* page = record.Page ? record.Page.get() : UnpackPage(Index);
  zrEngine.CurPage = page;
  // A page 2000 wide drawn into a rectangle 1000 wide gives 0.5, so an object at 400 lands 200 to
  // the right of Rect.Left. A page without a size is drawn at scale 1 instead of dividing by zero.
  double kx = record.PrintArea.PageWidth > 0 ? double(Rect.Width()) / record.PrintArea.PageWidth : 1.0;
  double ky = record.PrintArea.PageHeight > 0 ? double(Rect.Height()) / record.PrintArea.PageHeight : 1.0;
  bool recording = dynamic_cast<TMetafileCanvas*>(Canvas) != nullptr;
  for (int i = 0; i < page->ObjectCount(); ++i) {
    TzrView* view = page->Objects(i);
    if (!printing && !recording) {
      // The box is 10 pixels larger on each side, so an object that paints slightly past its
      // bounds is not skipped. Printer and metafile canvases skip this test and get all the
      // objects.
      RECT r{zrRound(view->Left * kx) + Rect.Left - 10, zrRound(view->Top * ky) + Rect.Top - 10,
             zrRound((view->Left + view->Width) * kx) + Rect.Left + 10,
             zrRound((view->Top + view->Height) * ky) + Rect.Top + 10};
      if (!RectVisible(Canvas->Handle(), &r)) continue;
    }
    // Set on each draw, because the unpacked copy is kept between draws and the next Rect may
    // differ.
    view->ZoomX = kx;
    view->ZoomY = ky;
    view->ShiftX = Rect.Left;
    view->ShiftY = Rect.Top;
    view->ToPrinter = printing;
    view->PaintOnCanvas(Canvas);
  }
}

void TzrEMFPages::ExportPage(int Index) {
  TzrPage* page = UnpackPage(Index);
  TzrPreparedPage& record = Pages(Index);
  // Drops the unpacked copy on the way out, also when an object's export throws, so a long export
  // does not hold all pages as objects.
  TScopeGuard drop([&record] { record.Page.reset(); });
  for (int i = 0; i < page->ObjectCount(); ++i) page->Objects(i)->ExportObject();
}

bool TzrEMFPages::ObjectAt(int Index, TPoint Point, String& Url, int& Cursor, bool Click) {
  Url.clear();
  TzrPreparedPage& record = Pages(Index);
  TzrPage* page = record.Page ? record.Page.get() : UnpackPage(Index);
  double fx = 1, fy = 1;
  int ox = 0, oy = 0;
  // Without margins in use, the page is fitted between them. With a printable width of 2000, side
  // margins of 100 and a page width of 2000, fx is 0.9, and an object at 500 is tested at 450 +
  // 100 plus the printer's offset.
  if (!record.UseMargins) {
    const TzrPrintArea& a = record.PrintArea;
    if (a.PageWidth > 0) fx = double(a.PrintableWidth - record.Margins.Left - record.Margins.Right) / a.PageWidth;
    if (a.PageHeight > 0) fy = double(a.PrintableHeight - record.Margins.Top - record.Margins.Bottom) / a.PageHeight;
    ox = record.Margins.Left + a.OffsetX;
    oy = record.Margins.Top + a.OffsetY;
  }
  TzrReport* report = Report;
  // Later objects are painted over earlier ones, so the walk goes backwards and the first hit is
  // the one on top. That object alone decides the result, even if a link lies under it.
  for (int i = page->ObjectCount() - 1; i >= 0; --i) {
    TzrView* view = page->Objects(i);
    TRect r(zrRound(view->Left * fx) + ox, zrRound(view->Top * fy) + oy, zrRound((view->Left + view->Width) * fx) + ox,
            zrRound((view->Top + view->Height) * fy) + oy);
    if (!r.Contains(Point)) continue;
    bool result = false;
    // The name is compared without regard to case, so "url1" is a link too.
    bool link = AnsiUpperCase(view->Name).compare(0, 3, "URL") == 0;
    if (Click) {
      if (report != nullptr && report->OnObjectClick) {
        report->OnObjectClick(view);
        result = true;
      }
      if (link) {
        // A tag with "@" is a link inside the report (the preview reads it); any other is an
        // address from the report's data: only web and mail addresses reach the shell.
        if (view->Tag.find('@') != String::npos)
          Url = view->Tag;
        else
          OpenDataAddress(view->Tag, GetDesktopWindow());
        result = true;
      }
    } else {
      if (report != nullptr && report->OnMouseOverObject) {
        report->OnMouseOverObject(view, Cursor);
        result = true;
      }
      if (link) {
        // Comes after the event, so on a link the hand replaces a cursor the handler chose.
        Cursor = kHandPoint;
        Url = view->Tag;
        result = true;
      }
    }
    return result;
  }
  return false;
}

// ---- The prepared-report file

void TzrEMFPages::WritePreparedFile(TStream* Stream) {
  if (Stream == nullptr) return;
  bool compressed = false;  // the compressor of this system is present but disabled
  WriteU8(Stream, zrCurrentVersion);
  WriteU8(Stream, compressed ? 1 : 0);
  WriteCountedString(Stream, zrPrinter()->CurrentPrinterName());
  WriteI32(Stream, Count());
  for (const auto& page : FPages) {
    // Place of a 32-bit field filled in once the page is written. It holds the position where the
    // page ends, not its length: a page starting at 100 with 36 bytes of fields and a 500-byte
    // stream stores 636.
    std::int64_t placeholder = Stream->Position();
    WriteU32(Stream, 0);
    WriteU16(Stream, static_cast<std::uint16_t>(page->PaperSize));
    WriteI32(Stream, page->Width);
    WriteI32(Stream, page->Height);
    WriteU8(Stream, static_cast<std::uint8_t>(page->Orientation));
    WriteI32(Stream, page->Bin);
    WriteU8(Stream, page->UseMargins ? 1 : 0);
    WriteI32(Stream, page->Margins.Left);
    WriteI32(Stream, page->Margins.Top);
    WriteI32(Stream, page->Margins.Right);
    WriteI32(Stream, page->Margins.Bottom);
    page->Stream->SetPosition(0);
    Stream->CopyFrom(page->Stream.get(), page->Stream->Size());
    std::int64_t end = Stream->Position();
    // Positions must fit a signed 32-bit number; checked before the cast, which would cut a larger
    // one short.
    if (end > 0x7FFFFFFF) throw EWriteError("Etat préparé trop volumineux"_a);
    Stream->SetPosition(placeholder);
    WriteU32(Stream, static_cast<std::uint32_t>(end));
    // Back to the end, or the next page would be written over this one.
    Stream->Seek(0, soEnd);
  }
  WriteU8(Stream, static_cast<std::uint8_t>(Report != nullptr ? Report->Info.GeneratorVersion : 88));
}

// The file is read and checked whole before anything is kept: a damaged file is refused and the
// pages stay as they were.
void TzrEMFPages::ReadPreparedFile(TStream* Stream) {
  // A null stream empties the list, unlike in WritePreparedFile, where it does nothing.
  if (Stream == nullptr) {
    Clear();
    return;
  }
  TzrPreparedContent content = ReadPreparedContent(Stream);
  if (!content.PrinterName.empty() && Report != nullptr) Report->SetPrinterName(content.PrinterName);
  TzrPrinter* printer = zrPrinter();
  std::vector<std::unique_ptr<TzrPreparedPage>> pages;
  for (const TzrPreparedPageRecord& from : content.Pages) {
    auto page = std::make_unique<TzrPreparedPage>();
    page->PaperSize = from.PaperSize;
    page->Width = from.Width;
    page->Height = from.Height;
    page->Orientation = from.Orientation;
    page->Bin = from.Bin;
    page->UseMargins = from.UseMargins;
    page->Margins = TRect(from.Margins.Left, from.Margins.Top, from.Margins.Right, from.Margins.Bottom);
    // The file holds no print area, so it is worked out again from the paper on the current
    // printer. The printer named in the file is selected before this loop for that reason.
    printer->ChangePaper(page->PaperSize, page->Width, page->Height, page->Bin, page->Orientation);
    printer->GetPrintArea(page->PrintArea);
    page->Stream = std::make_unique<TMemoryStream>();
    if (content.Legacy) {
      try {
        WriteMetafilePage(from.Metafile, *page);
      } catch (const Exception& E) {
        DamagedPrepared("page "_a + IntToStr(int(pages.size()) + 1) + " : " + E.Message);
      }
    } else {
      page->Stream->WriteBuffer(from.Objects.data(), std::int64_t(from.Objects.size()));
    }
    page->Stream->SetPosition(0);
    pages.push_back(std::move(page));
  }
  // Every page is made once now: one whose objects cannot be made (a picture whose bytes are not
  // a picture) refuses the file instead of failing each time it is painted.
  for (std::size_t i = 0; i < pages.size(); ++i) {
    try {
      // The page made here is dropped at once; only whether it can be made matters.
      Unpack(*pages[i]);
    } catch (const Exception& E) {
      zrEngine.CurPage = nullptr;
      DamagedPrepared("page "_a + IntToStr(int(i) + 1) + " : " + E.Message);
    }
  }
  // Unpack left CurPage on a trial page that no longer exists. Only after this point are the old
  // pages replaced.
  zrEngine.CurPage = nullptr;
  FPages = std::move(pages);
  GeneratorVersion = content.GeneratorVersion;
  if (Report != nullptr) Report->Info.GeneratorVersion = content.GeneratorVersion;
}

void TzrEMFPages::WriteMetafilePage(const String& Metafile, TzrPreparedPage& Page) {
  TMemoryStream data;
  data.WriteBuffer(Metafile.data(), std::int64_t(Metafile.size()));
  data.SetPosition(0);
  TMetafile metafile;
  metafile.LoadFromStream(&data);
  TzrPictureView picture;
  // The picture covers the whole page area, so PrintArea must be filled in before this call.
  picture.PlaceAt(0, 0, Page.PrintArea.PageWidth, Page.PrintArea.PageHeight);
  picture.Picture()->SetGraphic(&metafile);
  picture.PreparedRecord = true;
  WriteU8(Page.Stream.get(), zrCurrentVersion);
  WriteU8(Page.Stream.get(), zrKindPicture);
  picture.WriteRecord(Page.Stream.get());
}
