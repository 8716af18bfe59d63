// Small templates and prepared-report files written byte by byte, for the tests of the readers:
// a file the reader must take, and the places in it a test damages.
#pragma once

#include <cstdint>
#include <vector>

#include "StrUtils.h"
#include "Streams.h"
#include "ZR_ObjectRecord.h"
#include "ZR_StreamCodes.h"

namespace zrtest {

struct TTestObject {
  int Kind = zrKindMemo;
  String ClassName;  // kind 10
  int Page = 0;      // of a template
  String Name = "Memo1";
  int Left = 10, Top = 20, Width = 200, Height = 18;
  int FontSize = 10;
  int Flags = 1;
  int FrameTyp = 15;       // a band's kind
  bool Visible = true;
  int Columns = 1;         // band
  String ChildBand;        // band
  int SubPage = 0;         // sub-report
  int Shape = 2;           // shape
  String Data;             // picture or rich-text bytes
  std::vector<String> Memo{"[Nom]"};
};

// The offsets a test damages, filled in as the file is written.
struct TPlaces {
  std::int64_t Width = 0;      // of the last object written
  std::int64_t FontSize = 0;   // of the last memo written
  std::int64_t End = 0;        // end offset of the last object of a template
  std::int64_t PageByte = 0;   // page index of the last object of a template
  std::int64_t PageCount = 0;  // of a prepared file
  std::int64_t NextPage = 0;   // next-page offset of the last page of a prepared file
  std::int64_t PaperWidth = 0;
  std::vector<std::int64_t> PageType;  // of each page of a template: 0 report page, 1 dialog page
};

inline void WriteLines(TStream* S, const std::vector<String>& Lines) {
  WriteU16(S, std::uint16_t(Lines.size()));
  if (Lines.empty()) WriteU8(S, 0);
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    WriteU16(S, std::uint16_t(Lines[i].size()));
    S->WriteBuffer(Lines[i].data(), std::int64_t(Lines[i].size()));
    WriteU8(S, i + 1 < Lines.size() ? 13 : 0);
  }
}

// One object's record in format 25; Prepared leaves out the format, the script and the highlight.
inline void WriteRecord(TStream* S, const TTestObject& O, bool Prepared, TPlaces& P) {
  WriteCountedString(S, O.Name);
  WriteU8(S, 2);
  WriteU8(S, 1);
  WriteI32(S, O.Left);
  WriteI32(S, O.Top);
  P.Width = S->Position();
  WriteI32(S, O.Width);
  WriteI32(S, O.Height);
  WriteU16(S, std::uint16_t(O.Flags));
  WriteU16(S, std::uint16_t(O.FrameTyp));  // frame sides, or a band's kind
  WriteI32(S, 1);           // frame width
  WriteU32(S, 0);           // frame colour
  WriteU16(S, 0);           // frame style
  WriteU32(S, 0x1FFFFFFF);  // no fill
  if (!Prepared) {
    WriteI32(S, 0);
    WriteCountedString(S, "");
  }
  WriteLines(S, O.Memo);
  if (!Prepared) {
    WriteLines(S, {"if [Nom] = '' then Visible := False"});
    WriteU16(S, O.Visible ? 0xFFFF : 0);
  }
  WriteU16(S, 0);  // restrictions
  WriteCountedString(S, "tag");
  WriteI32(S, 2);
  WriteI32(S, 1);
  WriteU8(S, 0);  // band alignment
  switch (RecordLayoutOf(O.Kind, O.ClassName)) {
    case TzrRecordLayout::Memo:
      WriteCountedString(S, "Arial");
      P.FontSize = S->Position();
      WriteI32(S, O.FontSize);
      WriteU16(S, 2);  // bold
      WriteU32(S, 0);
      WriteU32(S, 0);
      WriteU16(S, 0);
      if (!Prepared) {
        WriteU16(S, 0);
        WriteU32(S, 0);
        WriteU32(S, 0);
        WriteCountedString(S, "");
      }
      WriteI32(S, 0);
      WriteI32(S, 0);
      break;
    case TzrRecordLayout::Band:
      WriteCountedString(S, O.ChildBand);
      WriteI32(S, O.Columns);
      WriteI32(S, 0);
      WriteI32(S, 0);
      WriteI32(S, 0);
      WriteCountedString(S, "");
      break;
    case TzrRecordLayout::Picture:
    case TzrRecordLayout::Rich: {
      WriteU8(S, 1);  // a bitmap, or "holds text"
      if (O.Kind == zrKindPicture) WriteU8(S, 0);
      std::int64_t end = S->Position() + 4 + std::int64_t(O.Data.size());
      WriteI32(S, std::int32_t(end));
      S->WriteBuffer(O.Data.data(), std::int64_t(O.Data.size()));
      break;
    }
    case TzrRecordLayout::Shape:
      WriteU8(S, std::uint8_t(O.Shape));
      break;
    case TzrRecordLayout::SubReport:
      WriteI32(S, O.SubPage);
      break;
    default:
      break;
  }
}

inline void PatchI32(TMemoryStream& S, std::int64_t At, std::int32_t Value) {
  std::int64_t keep = S.Position();
  S.SetPosition(At);
  WriteI32(&S, Value);
  S.SetPosition(keep);
}

inline void PatchU8(TMemoryStream& S, std::int64_t At, std::uint8_t Value) {
  std::int64_t keep = S.Position();
  S.SetPosition(At);
  WriteU8(&S, Value);
  S.SetPosition(keep);
}

// A format-25 template: A4 report pages named "Page1", "Page2"... with a script, the objects in
// order on their pages, a dictionary with one variable and one category, and the report
// information.
inline void WriteTemplate(TMemoryStream& S, const std::vector<TTestObject>& Objects, TPlaces& P, int Pages = 1) {
  WriteU8(&S, 25);
  WriteI16(&S, 0);
  WriteI16(&S, -1);
  WriteCountedString(&S, "\001");
  for (int page = 1; page <= Pages; ++page) {
    WriteU8(&S, 255);
    WriteI32(&S, -1);
    WriteI32(&S, 9);  // A4
    WriteI32(&S, 2100);
    WriteI32(&S, 2970);
    for (int margin : {38, 38, 38, 38}) WriteI32(&S, margin);
    WriteU8(&S, 0);
    WriteI32(&S, -1);
    WriteI16(&S, 0);
    WriteI16(&S, -1);
    WriteI32(&S, 1);
    WriteI32(&S, 0);
    P.PageType.push_back(S.Position());
    WriteU8(&S, 0);
    WriteCountedString(&S, "Page" + IntToStr(page));
    WriteU8(&S, 3);
    WriteCountedString(&S, "");
    WriteU32(&S, 0);
    for (int i = 0; i < 4; ++i) WriteI32(&S, 0);
    WriteU8(&S, 0);
    WriteLines(&S, {"PageNo := 1"});
  }
  for (const TTestObject& o : Objects) {
    WriteU8(&S, std::uint8_t(o.Kind));
    if (o.Kind == zrKindAddIn) WriteCountedString(&S, o.ClassName);
    P.PageByte = S.Position();
    WriteU8(&S, std::uint8_t(o.Page));
    P.End = S.Position();
    WriteU32(&S, 0);
    WriteRecord(&S, o, false, P);
    PatchI32(S, P.End, std::int32_t(S.Position()));
  }
  WriteU8(&S, 254);
  WriteI16(&S, -2);
  WriteI32(&S, 2);
  WriteCountedString(&S, " Zone");
  WriteCountedString(&S, "");
  WriteCountedString(&S, "Surface");
  WriteCountedString(&S, "[Surface] * 2");
  WriteI32(&S, 0);
  WriteI32(&S, 0);
  WriteU8(&S, 252);
  for (const char* text : {"commentaire", "Fiche", "auteur", "1", "0", "0", "0"}) {
    WriteU16(&S, std::uint16_t(String(text).size()));
    S.WriteBuffer(text, std::int64_t(String(text).size()));
  }
  WriteU16(&S, 6);
  S.WriteBuffer("616263", 6);  // "abc"
  WriteU8(&S, 88);
  WriteU8(&S, 0);
  WriteDouble(&S, 46000.5);
  WriteDouble(&S, 46001.25);
  S.SetPosition(0);
}

// A format-25 prepared-report file of the given pages (each a list of objects in prepared form).
inline void WritePrepared(TMemoryStream& S, const std::vector<std::vector<TTestObject>>& Pages, TPlaces& P) {
  WriteU8(&S, 25);
  WriteU8(&S, 0);
  WriteCountedString(&S, "PDF");
  P.PageCount = S.Position();
  WriteI32(&S, std::int32_t(Pages.size()));
  for (const auto& objects : Pages) {
    P.NextPage = S.Position();
    WriteU32(&S, 0);
    WriteU16(&S, 9);
    P.PaperWidth = S.Position();
    WriteI32(&S, 2100);
    WriteI32(&S, 2970);
    WriteU8(&S, 0);
    WriteI32(&S, -1);
    WriteU8(&S, 1);
    for (int margin : {38, 38, 38, 38}) WriteI32(&S, margin);
    // The page's objects are a stream of their own: offsets in it count from its start.
    TMemoryStream page;
    WriteU8(&page, 25);
    for (const TTestObject& o : objects) {
      WriteU8(&page, std::uint8_t(o.Kind));
      if (o.Kind == zrKindAddIn) WriteCountedString(&page, o.ClassName);
      WriteRecord(&page, o, true, P);
    }
    P.Width += S.Position();
    P.FontSize += S.Position();
    page.SetPosition(0);
    S.CopyFrom(&page, page.Size());
    PatchI32(S, P.NextPage, std::int32_t(S.Position()));
  }
  WriteU8(&S, 88);
  S.SetPosition(0);
}

}  // namespace zrtest
