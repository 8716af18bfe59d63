// This file implements the reading of a prepared-report file into its plain description.
#include "ZR_PreparedFile.h"

#include "Exceptions.h"
#include "StrUtils.h"
#include "Streams.h"
#include "Strings.h"
#include "ZR_Limits.h"
#include "ZR_StreamCodes.h"

namespace {

[[noreturn]] void Damaged(const String& What) {
  throw EReadError("Fichier d'état préparé endommagé : "_a + What);
}

// The smallest record a page can have in the file: next offset, paper, width, height, orientation,
// use margins, and the version byte of its stream.
constexpr std::int64_t kSmallestPageRecord = 4 + 2 + 4 + 4 + 1 + 1 + 1;

// A page count the rest of the file can hold.
std::int32_t ReadPageCount(TStream* Stream, std::int64_t SmallestRecord) {
  std::int32_t count = ReadI32(Stream);
  if (count < 0 || count > BytesLeft(Stream) / SmallestRecord) Damaged("nombre de pages incohérent ("_a + IntToStr(count) + ")");
  return count;
}

// The fields every page record starts with; the offset of the next record is returned.
std::int64_t ReadPageStart(TStream* Stream, TzrPreparedPageRecord& Page) {
  std::int64_t next = ReadU32(Stream);
  Page.PaperSize = ReadU16(Stream);
  Page.Width = ReadI32(Stream);
  Page.Height = ReadI32(Stream);
  Page.Orientation = ReadU8(Stream);
  return next;
}

// The paper and the margins a page record gives lie within the bounds of a page.
void CheckPaper(const TzrPreparedPageRecord& Page) {
  CheckReadBound("largeur du papier", Page.Width, 0, zrMaxPaper);
  CheckReadBound("hauteur du papier", Page.Height, 0, zrMaxPaper);
  for (int margin : {Page.Margins.Left, Page.Margins.Top, Page.Margins.Right, Page.Margins.Bottom})
    CheckReadBound("marge", margin, 0, zrMaxExtent);
}

// The next record lies ahead, inside the file.
void CheckNextPage(TStream* Stream, std::int64_t Next, int Index) {
  if (Next <= Stream->Position() || Next > Stream->Size()) Damaged("page "_a + IntToStr(Index + 1) + " hors du fichier");
}

void ReadPages(TStream* Stream, int Version, TzrPreparedContent& Content) {
  std::int32_t count = ReadPageCount(Stream, kSmallestPageRecord);
  for (int i = 0; i < count; ++i) {
    TzrPreparedPageRecord page;
    std::int64_t next = ReadPageStart(Stream, page);
    page.Bin = Version > 23 ? ReadI32(Stream) : -1;
    page.UseMargins = ReadU8(Stream) != 0;
    if (Version > 23) {
      page.Margins.Left = ReadI32(Stream);
      page.Margins.Top = ReadI32(Stream);
      page.Margins.Right = ReadI32(Stream);
      page.Margins.Bottom = ReadI32(Stream);
    }
    CheckNextPage(Stream, next, i);
    CheckPaper(page);
    page.Objects = ReadBytesUpTo(Stream, next);
    int pageVersion = static_cast<unsigned char>(page.Objects[0]);
    if (pageVersion < 21 || pageVersion > zrCurrentVersion) Damaged("page "_a + IntToStr(i + 1) + " de version inconnue");
    // Every object is read once now: a page that cannot be read, or holds an object beyond the
    // bounds of a page, refuses the file instead of failing each time it is painted.
    try {
      TMemoryStream objects;
      objects.WriteBuffer(page.Objects.data(), std::int64_t(page.Objects.size()));
      ReadPreparedPageObjects(&objects);
    } catch (const Exception& E) {
      Damaged("page "_a + IntToStr(i + 1) + " : " + E.Message);
    }
    Content.Pages.push_back(std::move(page));
  }
  Content.GeneratorVersion = ReadU8(Stream);
}

// The older layout: a line list whose first line is the printer, then pages of one metafile each.
void ReadLegacyPages(TStream* Stream, TzrPreparedContent& Content) {
  Content.Legacy = true;
  TStringList header;
  ReadZeroLines(Stream, &header);
  if (header.Count() > 0) Content.PrinterName = header[0];
  std::int32_t count = ReadPageCount(Stream, kSmallestPageRecord - 1);
  for (int i = 0; i < count; ++i) {
    TzrPreparedPageRecord page;
    std::int64_t next = ReadPageStart(Stream, page);
    page.UseMargins = ReadU8(Stream) != 0;
    CheckNextPage(Stream, next, i);
    CheckPaper(page);
    page.Metafile = ReadBytesUpTo(Stream, next);
    Content.Pages.push_back(std::move(page));
  }
}

}  // namespace

TzrPreparedContent ReadPreparedContent(TStream* Stream) {
  TzrPreparedContent content;
  try {
    std::int64_t start = Stream->Position();
    int version = ReadU8(Stream);
    if (version < 24 || version > 31) {
      version = 0;
      Stream->SetPosition(start);
    }
    int compressed = ReadU8(Stream);
    if (compressed >= 2 && compressed <= 254) {
      Stream->SetPosition(start);
      ReadLegacyPages(Stream, content);
      return content;
    }
    if (compressed != 0) throw EReadError("Etat préparé compressé : ce programme ne sait pas le décompresser"_a);
    content.PrinterName = ReadCountedString(Stream);
    ReadPages(Stream, version, content);
  } catch (const EReadError&) {
    throw;
  } catch (const Exception& E) {
    Damaged(E.Message);
  }
  return content;
}

std::vector<TzrPreparedObject> ReadPreparedPageObjects(TStream* PageStream) {
  PageStream->SetPosition(0);
  int version = PageStream->Size() > 0 ? ReadU8(PageStream) : zrCurrentVersion;
  std::vector<TzrPreparedObject> objects;
  while (PageStream->Position() < PageStream->Size()) {
    TzrPreparedObject object;
    object.Kind = ReadU8(PageStream);
    if (object.Kind == zrKindAddIn) object.ClassName = ReadCountedString(PageStream);
    TzrRecordLayout layout = RecordLayoutOf(object.Kind, object.ClassName);
    if (layout == TzrRecordLayout::Unknown)
      throw EReadError("objet de type inconnu ("_a + IntToStr(object.Kind) + (object.ClassName.empty() ? String() : " " + object.ClassName) + ")");
    object.Record = ReadObjectRecord(PageStream, layout, version, true);
    objects.push_back(std::move(object));
  }
  return objects;
}
