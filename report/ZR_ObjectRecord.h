// This file implements the reading of one report object's record, as templates and prepared pages
// hold it, into a plain description: the view's place, frame, texts and script, and what each kind
// adds (a memo's font, a band's columns, a picture's or a rich text's bytes, a shape). The record
// is checked against the bounds of a page as it is read. It needs no window system: the views
// build themselves from the description (TzrView::ApplyRecord).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "AnsiString.h"

class TStream;

// Object kinds of templates and prepared pages.
inline constexpr int zrKindMemo = 0;
inline constexpr int zrKindPicture = 1;
inline constexpr int zrKindBand = 2;
inline constexpr int zrKindSubReport = 3;
inline constexpr int zrKindLine = 4;
inline constexpr int zrKindAddIn = 10;

// Band kinds, which a band object's record keeps in FrameTyp; also the index of a page's band
// chains.
enum TzrBandKind {
  btReportTitle, btReportSummary, btPageHeader, btPageFooter, btMasterHeader, btMasterDataKind, btMasterFooter,
  btDetailHeader, btDetailDataKind, btDetailFooter, btSubDetailHeader, btSubDetailDataKind, btSubDetailFooter,
  btOverlay, btColumnHeader, btColumnFooter, btGroupHeader, btGroupFooter, btCrossHeader, btCrossDataKind,
  btCrossFooterKind, btChild, btNoneKind
};

// Band flags (the band object's Flags).
inline constexpr int zrbfStretched = 0x01;
inline constexpr int zrbfFormNewPage = 0x02;
inline constexpr int zrbfPrintIfSubsetEmpty = 0x04;
inline constexpr int zrbfBreaked = 0x08;
inline constexpr int zrbfOnFirstPage = 0x10;
inline constexpr int zrbfOnLastPage = 0x20;
inline constexpr int zrbfRepeatHeader = 0x40;
inline constexpr int zrbfPrintChildIfInvisible = 0x80;

// What follows the view's own fields in a record.
enum class TzrRecordLayout { View, Memo, Picture, Band, SubReport, Shape, Rich, Unknown };

// Kinds 0 to 4 by their built-in classes; kind 10 by the add-in class's name: the shape and the
// rich text add their own fields, any other add-in has the view's record. Unknown for any other
// kind.
TzrRecordLayout RecordLayoutOf(int Kind, const String& ClassName);

struct TzrBandRecord {
  String ChildBand;
  int Columns = 0;
  int ColumnWidth = 0;
  int ColumnGap = 0;
  int NewColumnAfter = 0;
  std::optional<String> Master;  // records of version 2.1 and later
};

// A field left empty was not in the record (older formats, or the prepared form, which leaves out
// the format, the script and the highlight): the object keeps its own value.
struct TzrObjectRecord {
  TzrRecordLayout Layout = TzrRecordLayout::View;
  std::optional<String> Name;
  std::optional<int> RecordMajor;
  std::optional<int> RecordMinor;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int Flags = 0;
  int FrameTyp = 0;
  double FrameWidth = 0;
  std::uint32_t FrameColor = 0;
  int FrameStyle = 0;
  std::uint32_t FillColor = 0;
  std::optional<int> FormatCode;
  std::optional<String> FormatText;
  std::vector<String> Memo;
  std::optional<std::vector<String>> Script;
  std::optional<bool> Visible;
  std::optional<int> Restrictions;
  std::optional<String> Tag;
  std::optional<int> GapX;
  std::optional<int> GapY;
  std::optional<int> BandAlign;

  // Memo.
  String FontName;
  int FontSize = 0;
  int FontStyleCode = 0;  // 1 italic, 2 bold, 4 underline, 8 strike-out
  std::uint32_t FontColor = 0;
  int Alignment = 0;
  std::optional<int> Charset;  // absent before format 23: the engine's rich-text character set
  std::optional<int> HighlightStyle;
  std::optional<std::uint32_t> HighlightFontColor;
  std::optional<std::uint32_t> HighlightFillColor;
  std::optional<String> HighlightCondition;
  std::optional<int> LineSpacing;
  std::optional<int> CharSpacing;
  bool AlwaysWraps = false;  // a memo of format 21, which had no word-wrap flag

  // Band (format 24 and later).
  std::optional<TzrBandRecord> Band;
  // Sub-report.
  int SubPage = 0;
  // Picture: the graphic's kind code and its bytes as the graphic saved them.
  int GraphicKind = 0;
  std::optional<int> BlobType;
  String GraphicData;
  // Rich text: the RTF bytes, when the record holds text.
  bool HasRichText = false;
  String RichText;
  // Shape.
  int Shape = 0;
};

// Reads the record at the stream's position in the given layout (not Unknown) and format version;
// Prepared is the form of a prepared page. Raises EReadError when the stream ends inside it, when
// an offset in it points outside the stream, or when a place, size or measure lies outside the
// bounds of a page (ZR_Limits.h).
TzrObjectRecord ReadObjectRecord(TStream* Stream, TzrRecordLayout Layout, int Version, bool Prepared);

// Raises EReadError naming the object when its place, size, gaps or frame width lie outside the
// bounds of a page.
void CheckViewGeometry(const String& Name, int Left, int Top, int Width, int Height, int GapX, int GapY,
                       double FrameWidth);

// The same for a memo's font size, line spacing and character spacing.
void CheckMemoMeasures(const String& Name, int FontSize, int LineSpacing, int CharSpacing);

// The view's frame width code: the whole number up to 10, else thousandths.
double FrameWidthFromCode(int Code);
