// This file implements the reading of one report object's record into its plain description.
#include "ZR_ObjectRecord.h"

#include "Exceptions.h"
#include "Streams.h"
#include "ZR_Limits.h"
#include "ZR_StreamCodes.h"

namespace {

// The end offset of the bytes a picture or a rich text keeps in the record: ahead, inside the
// stream.
std::int64_t ReadDataEnd(TStream* Stream, std::int64_t End, const String& What) {
  // End is an absolute offset in the stream, compared after the offset field itself has been read.
  // An offset equal to the position is accepted and means no data; one equal to the stream's size
  // means data up to the last byte.
  if (End < Stream->Position() || End > Stream->Size()) throw EReadError(What);
  return End;
}

// Fields carry no tags, so the order of the reads is the format: one read skipped or added for the
// wrong version shifts every field after it. What a version or the prepared form lacks stays an
// empty optional.
void ReadView(TStream* Stream, int v, bool Prepared, TzrObjectRecord& R) {
  // A prepared record of version 23 has no name, so the error messages for it show an empty one.
  if (v > 23 || (v == 23 && !Prepared)) R.Name = ReadVersionedString(Stream, v);
  if (v > 23) {
    R.RecordMajor = ReadU8(Stream);
    R.RecordMinor = ReadU8(Stream);
  }
  R.Left = ReadI32(Stream);
  R.Top = ReadI32(Stream);
  R.Width = ReadI32(Stream);
  R.Height = ReadI32(Stream);
  R.Flags = ReadU16(Stream);
  R.FrameTyp = ReadU16(Stream);
  R.FrameWidth = FrameWidthFromCode(ReadI32(Stream));
  R.FrameColor = ReadU32(Stream);
  R.FrameStyle = ReadU16(Stream);
  R.FillColor = ReadU32(Stream);
  if (!Prepared) {
    R.FormatCode = ReadI32(Stream);
    R.FormatText = ReadVersionedString(Stream, v);
  }
  R.Memo = ReadVersionedLineList(Stream, v);
  // Starts at version 23, one before the record version, restrictions, tag and gaps: a version 23
  // template has a script but no gaps.
  if (v > 22 && !Prepared) {
    R.Script = ReadVersionedLineList(Stream, v);
    R.Visible = ReadU16(Stream) != 0;
  }
  if (v > 23) {
    R.Restrictions = ReadU16(Stream);
    R.Tag = ReadVersionedString(Stream, v);
    R.GapX = ReadI32(Stream);
    R.GapY = ReadI32(Stream);
  }
  // Below version 24 no major number was read, so it counts as 0 and this byte is not expected.
  if (R.RecordMajor.value_or(0) > 1) R.BandAlign = ReadU8(Stream);
  // Checked once the view's part is complete; gaps that were not in the record count as 0, which
  // is within bounds.
  CheckViewGeometry(R.Name.value_or(String()), R.Left, R.Top, R.Width, R.Height, R.GapX.value_or(0),
                    R.GapY.value_or(0), R.FrameWidth);
}

// The record's own version, major and minor as one number (2.1 is 21).
int RecordVersion(const TzrObjectRecord& R) { return R.RecordMajor.value_or(0) * 10 + R.RecordMinor.value_or(0); }

void ReadMemo(TStream* Stream, int v, bool Prepared, TzrObjectRecord& R) {
  R.FontName = ReadVersionedString(Stream, v);
  R.FontSize = ReadI32(Stream);
  R.FontStyleCode = ReadU16(Stream);
  R.FontColor = ReadU32(Stream);
  R.Alignment = static_cast<int>(ReadU32(Stream));
  // The word is in the record at every version and must be consumed even when its value is
  // dropped, or the next reads would start two bytes early. Only the low byte is kept.
  int charset = ReadU16(Stream) & 0xFF;
  if (v >= 23) R.Charset = charset;
  if (!Prepared) {
    R.HighlightStyle = ReadU16(Stream);
    R.HighlightFontColor = ReadU32(Stream);
    R.HighlightFillColor = ReadU32(Stream);
    R.HighlightCondition = ReadVersionedString(Stream, v);
  }
  if (v > 23) {
    R.LineSpacing = ReadI32(Stream);
    R.CharSpacing = ReadI32(Stream);
  }
  R.AlwaysWraps = v == 21;
  CheckMemoMeasures(R.Name.value_or(String()), R.FontSize, R.LineSpacing.value_or(0), R.CharSpacing.value_or(0));
}

void ReadBand(TStream* Stream, int v, TzrObjectRecord& R) {
  // Up to version 23 a band has nothing after the view's fields, so nothing is read and Band stays
  // empty.
  if (v <= 23) return;
  TzrBandRecord band;
  band.ChildBand = ReadVersionedString(Stream, v);
  band.Columns = ReadI32(Stream);
  band.ColumnWidth = ReadI32(Stream);
  band.ColumnGap = ReadI32(Stream);
  band.NewColumnAfter = ReadI32(Stream);
  // Version 2.0 gives 20 and has no master; 2.1 gives 21 and has one.
  if (RecordVersion(R) > 20) band.Master = ReadVersionedString(Stream, v);
  const String name = "Bande "_a + R.Name.value_or(String()) + " : ";
  CheckReadBound(name + "nombre de colonnes", band.Columns, 0, zrMaxColumns);
  CheckReadExtent(name + "largeur de colonne", band.ColumnWidth);
  CheckReadExtent(name + "écart entre colonnes"_a, band.ColumnGap);
  // Set only after the checks, so a band with refused columns never reaches the record.
  R.Band = band;
}

void ReadPicture(TStream* Stream, TzrObjectRecord& R) {
  R.GraphicKind = ReadU8(Stream);
  // Version 1.0 gives 10 and has no such byte; 1.1 gives 11 and has it.
  if (RecordVersion(R) > 10) R.BlobType = ReadU8(Stream);
  // Read as signed, so a negative offset falls before the position and is refused.
  std::int64_t end = ReadDataEnd(Stream, ReadI32(Stream), "Image de l'état endommagée (fin hors du flux)"_a);
  R.GraphicData = ReadBytesUpTo(Stream, end);
}

void ReadRich(TStream* Stream, TzrObjectRecord& R) {
  int hasText = ReadU8(Stream);
  std::int64_t end = ReadDataEnd(Stream, ReadU32(Stream), "Objet texte enrichi endommagé : fin hors du flux"_a);
  R.HasRichText = hasText == 1;
  // Read whatever the flag says, but kept only when the flag is exactly 1.
  String data = ReadBytesUpTo(Stream, end);
  if (R.HasRichText) R.RichText = std::move(data);
}

}  // namespace

TzrRecordLayout RecordLayoutOf(int Kind, const String& ClassName) {
  switch (Kind) {
    case zrKindMemo:
      return TzrRecordLayout::Memo;
    case zrKindPicture:
      return TzrRecordLayout::Picture;
    case zrKindBand:
      return TzrRecordLayout::Band;
    case zrKindSubReport:
      return TzrRecordLayout::SubReport;
    case zrKindLine:
      return TzrRecordLayout::View;
    case zrKindAddIn:
      if (ClassName == "TzrShapeView") return TzrRecordLayout::Shape;
      if (ClassName == "TzrRichView") return TzrRecordLayout::Rich;
      return TzrRecordLayout::View;
    // Not an error yet: ReadObjectRecord raises it when given this layout.
    default:
      return TzrRecordLayout::Unknown;
  }
}

// The view's part comes first in every layout, and the later readers depend on it: they take the
// record version and the name for their messages from it.
TzrObjectRecord ReadObjectRecord(TStream* Stream, TzrRecordLayout Layout, int Version, bool Prepared) {
  TzrObjectRecord record;
  record.Layout = Layout;
  ReadView(Stream, Version, Prepared, record);
  switch (Layout) {
    case TzrRecordLayout::Memo:
      ReadMemo(Stream, Version, Prepared, record);
      break;
    case TzrRecordLayout::Rich:
      ReadRich(Stream, record);
      break;
    case TzrRecordLayout::Picture:
      ReadPicture(Stream, record);
      break;
    case TzrRecordLayout::Band:
      ReadBand(Stream, Version, record);
      break;
    case TzrRecordLayout::SubReport:
      record.SubPage = ReadI32(Stream);
      break;
    case TzrRecordLayout::Shape:
      record.Shape = ReadU8(Stream);
      break;
    case TzrRecordLayout::View:
      break;
    case TzrRecordLayout::Unknown:
      throw EReadError("Objet de type inconnu"_a);
  }
  return record;
}

// Negative sizes are accepted down to -11820. A Left of 12000 fails the quick test, then the first
// check below raises "position horizontale hors limites (12000)".
void CheckViewGeometry(const String& Name, int Left, int Top, int Width, int Height, int GapX, int GapY,
                       double FrameWidth) {
  // Nearly always all within bounds: checked at once before any is named (the first out of bounds
  // is the one reported).
  auto within = [](int Value) { return Value >= -zrMaxExtent && Value <= zrMaxExtent; };
  if (within(Left) && within(Top) && within(Width) && within(Height) && within(GapX) && within(GapY) &&
      FrameWidth >= 0 && FrameWidth <= zrMaxFrameWidth)
    return;
  CheckObjectBound(Name, "position horizontale", Left, -zrMaxExtent, zrMaxExtent);
  CheckObjectBound(Name, "position verticale", Top, -zrMaxExtent, zrMaxExtent);
  CheckObjectBound(Name, "largeur", Width, -zrMaxExtent, zrMaxExtent);
  CheckObjectBound(Name, "hauteur", Height, -zrMaxExtent, zrMaxExtent);
  CheckObjectBound(Name, "marge horizontale", GapX, -zrMaxExtent, zrMaxExtent);
  CheckObjectBound(Name, "marge verticale", GapY, -zrMaxExtent, zrMaxExtent);
  CheckObjectBound(Name, "épaisseur du cadre"_a, FrameWidth, 0, zrMaxFrameWidth);
}

// The font size may be negative, down to -1000.
void CheckMemoMeasures(const String& Name, int FontSize, int LineSpacing, int CharSpacing) {
  CheckObjectBound(Name, "taille de police", FontSize, -zrMaxFontSize, zrMaxFontSize);
  CheckObjectBound(Name, "interligne", LineSpacing, -zrMaxExtent, zrMaxExtent);
  CheckObjectBound(Name, "espacement des caractères"_a, CharSpacing, -zrMaxExtent, zrMaxExtent);
}

// Code 2 becomes 2000, then 2.0; code 1500 stays as it is and gives 1.5; code 11 is already
// thousandths and gives 0.011. The 64-bit value keeps a very negative code from overflowing when
// multiplied; it stays negative, and CheckViewGeometry refuses it.
double FrameWidthFromCode(int Code) {
  long long n = Code;
  if (n <= 10) n *= 1000;
  return double(n) / 1000.0;
}
