// This file implements the fuzz target of the prepared-report file reader: the input read as a
// ".zrp" file. A damaged file must be refused with EReadError; every page of an accepted file must
// unpack into its objects (the preview and the printer do so at every paint), within the bounds of
// a page.
#include "FuzzSupport.h"
#include "Streams.h"
#include "ZR_Limits.h"
#include "ZR_PreparedFile.h"

namespace {

bool WithinPage(int Value) { return Value >= -zrMaxExtent && Value <= zrMaxExtent; }

void CheckAccepted(const TzrPreparedContent& Content) {
  for (const TzrPreparedPageRecord& page : Content.Pages) {
    Fuzz::Check(page.Width >= 0 && page.Width <= zrMaxPaper && page.Height >= 0 && page.Height <= zrMaxPaper,
                "the paper is within bounds");
    if (Content.Legacy) continue;
    TMemoryStream objects;
    objects.WriteBuffer(page.Objects.data(), std::int64_t(page.Objects.size()));
    try {
      for (const TzrPreparedObject& object : ReadPreparedPageObjects(&objects)) {
        const TzrObjectRecord& r = object.Record;
        Fuzz::Check(WithinPage(r.Left) && WithinPage(r.Top) && WithinPage(r.Width) && WithinPage(r.Height),
                    "an object's place and size are within a page");
      }
    } catch (const EReadError&) {
      Fuzz::Broken("a page of an accepted file does not unpack");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  TMemoryStream stream;
  stream.WriteBuffer(Data, std::int64_t(Size));
  stream.SetPosition(0);
  try {
    CheckAccepted(ReadPreparedContent(&stream));
  } catch (const EReadError&) {
  }
  return 0;
}
