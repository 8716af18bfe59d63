// This file implements the fuzz target of the report template reader: the input read as a ".zrf"
// file. A damaged file must be refused with EReadError; what is accepted must be what the engine
// can build and draw: every object on a page that exists, within the bounds of a page.
#include "FuzzSupport.h"
#include "Streams.h"
#include "ZR_Limits.h"
#include "ZR_TemplateFile.h"

namespace {

// The add-in classes of the program.
bool ProgramAddIns(const String& ClassName) { return ClassName == "TzrShapeView" || ClassName == "TzrRichView"; }

bool WithinPage(int Value) { return Value >= -zrMaxExtent && Value <= zrMaxExtent; }

void CheckAccepted(const TzrTemplateContent& Content) {
  Fuzz::Check(Content.Pages.size() <= std::size_t(zrMaxTemplatePages), "at most 256 pages");
  for (const TzrPageHeaderRecord& page : Content.Pages) {
    Fuzz::Check(page.Width >= 0 && page.Width <= zrMaxPaper && page.Height >= 0 && page.Height <= zrMaxPaper,
                "the paper is within bounds");
    Fuzz::Check(page.Columns >= 0 && page.Columns <= zrMaxColumns, "page columns within bounds");
  }
  for (const TzrTemplateObject& object : Content.Objects) {
    Fuzz::Check(object.Page >= 0 && object.Page < int(Content.Pages.size()), "an object's page exists");
    const TzrObjectRecord& r = object.Record;
    Fuzz::Check(r.Layout != TzrRecordLayout::Unknown, "an accepted object has a known record");
    Fuzz::Check(WithinPage(r.Left) && WithinPage(r.Top) && WithinPage(r.Width) && WithinPage(r.Height),
                "an object's place and size are within a page");
    Fuzz::Check(r.FrameWidth >= 0 && r.FrameWidth <= zrMaxFrameWidth, "a frame width within bounds");
    if (r.Layout == TzrRecordLayout::Memo)
      Fuzz::Check(r.FontSize >= -zrMaxFontSize && r.FontSize <= zrMaxFontSize, "a font size within bounds");
    if (r.Band) Fuzz::Check(r.Band->Columns >= 0 && r.Band->Columns <= zrMaxColumns, "band columns within bounds");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  TMemoryStream stream;
  stream.WriteBuffer(Data, std::int64_t(Size));
  stream.SetPosition(0);
  try {
    CheckAccepted(ReadTemplateContent(&stream, ProgramAddIns));
  } catch (const EReadError&) {
  }
  return 0;
}
