// This file implements the encodings of the report engine's binary streams.
#include "ZR_StreamCodes.h"

#include <algorithm>
#include <cstring>

#include "Exceptions.h"
#include "ScopeGuard.h"
#include "StrUtils.h"
#include "Streams.h"
#include "Strings.h"

namespace {

// Encodes and decodes the integers, doubles, texts and lists of the report streams, and codes
// texts as hexadecimal. The fixed-size and counted readers report short or inconsistent data
// through Corrupt, which throws EReadError, while the zero-terminated readers accept the end of
// the stream as an end of text. The counted writers gather their bytes in a TzrRecordBytes and
// send them in one write. The versioned readers choose between the two text forms by the format
// version.
[[noreturn]] void Corrupt(const char* What) {
  throw EReadError(String("Flux de l'état endommagé : "_a) + What);
}

std::int64_t Remaining(TStream* Stream) { return Stream->Size() - Stream->Position(); }

// One byte, or -1 at the end of the stream.
int ReadByte(TStream* Stream) {
  // Unsigned, so that a byte 0xFF comes back as 255 and is not mistaken for the -1 that marks the
  // end.
  unsigned char b;
  return Stream->Read(&b, 1) == 1 ? b : -1;
}

int ReadRequiredByte(TStream* Stream, const char* What) {
  int b = ReadByte(Stream);
  if (b < 0) Corrupt(What);
  return b;
}

// Length bytes that must all be in the stream.
String ReadBytes(TStream* Stream, std::uint16_t Length, const char* What) {
  // Checked before the string is allocated and read, so the error can name the element that is cut
  // short.
  if (Length > Remaining(Stream)) Corrupt(What);
  String s(Length, '\0');
  if (Length > 0) Stream->ReadBuffer(s.data(), Length);
  return s;
}

}  // namespace

// ---- Stream encodings

void WriteU16(TStream* Stream, std::uint16_t Value) {
  char b[2];
  PutU16(b, Value);
  Stream->WriteBuffer(b, 2);
}

void WriteU32(TStream* Stream, std::uint32_t Value) {
  char b[4];
  PutU32(b, Value);
  Stream->WriteBuffer(b, 4);
}

std::uint16_t ReadU16(TStream* Stream) {
  unsigned char b[2];
  if (Stream->Read(b, 2) != 2) Corrupt("entier tronqué"_a);
  // Low byte first: 0x34 then 0x12 gives 0x1234.
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint8_t ReadU8(TStream* Stream) {
  return static_cast<std::uint8_t>(ReadRequiredByte(Stream, "octet manquant"));
}

void WriteU8(TStream* Stream, std::uint8_t Value) { Stream->WriteBuffer(&Value, 1); }

// The cast brings back the sign: bytes FE FF read as 65534 and become -2.
std::int16_t ReadI16(TStream* Stream) { return static_cast<std::int16_t>(ReadU16(Stream)); }

void WriteI16(TStream* Stream, std::int16_t Value) { WriteU16(Stream, static_cast<std::uint16_t>(Value)); }

std::uint32_t ReadU32(TStream* Stream) {
  unsigned char b[4];
  if (Stream->Read(b, 4) != 4) Corrupt("entier tronqué"_a);
  // Each byte is widened to unsigned before its shift; as a plain int, a high byte of 0x80 or more
  // would be shifted into the sign bit.
  return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24);
}

std::int32_t ReadI32(TStream* Stream) { return static_cast<std::int32_t>(ReadU32(Stream)); }

void WriteI32(TStream* Stream, std::int32_t Value) { WriteU32(Stream, static_cast<std::uint32_t>(Value)); }

double ReadDouble(TStream* Stream) {
  unsigned char b[8];
  if (Stream->Read(b, 8) != 8) Corrupt("nombre tronqué"_a);
  std::uint64_t bits = 0;
  // Starts from the last byte, so b[0] ends up lowest whatever the byte order of the machine.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void WriteDouble(TStream* Stream, double Value) {
  std::uint64_t bits;
  std::memcpy(&bits, &Value, sizeof bits);
  unsigned char b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(bits >> (8 * i));
  Stream->WriteBuffer(b, 8);
}

std::int64_t BytesLeft(TStream* Stream) { return Remaining(Stream); }

void TzrRecordBytes::CountedString(const String& S) {
  // The format has 16 bits of length: a longer text could not be read back.
  if (S.size() > 0xFFFF) throw EWriteError("Texte trop long pour le flux de l'état ("_a + IntToStr(S.size()) + ")");
  // "AB" is gathered as 02 00 41 42 00; the length does not count the closing 0.
  U16(static_cast<std::uint16_t>(S.size()));
  Append(S.data(), S.size());
  U8(0);
}

void TzrRecordBytes::CountedLines(TStrings* Lines) {
  int count = Lines->Count();
  if (count > 0xFFFF) throw EWriteError("Trop de lignes pour le flux de l'état ("_a + IntToStr(count) + ")");
  U16(static_cast<std::uint16_t>(count));
  if (count == 0) {
    // An empty list still takes a closing byte, which ReadCountedLines consumes when the count is
    // 0.
    U8(0);
    return;
  }
  for (int i = 0; i < count; ++i) {
    String line = Lines->Strings(i);
    // The count and earlier lines are already gathered when this throws; WriteCountedLines then
    // drops its local buffer, and nothing reaches the stream.
    if (line.size() > 0xFFFF) throw EWriteError("Ligne trop longue pour le flux de l'état"_a);
    U16(static_cast<std::uint16_t>(line.size()));
    Append(line.data(), line.size());
    // The lines "A" and "B" give 02 00, 01 00 41 0D, 01 00 42 00.
    U8(i + 1 < count ? 13 : 0);
  }
}

void TzrRecordBytes::Grow(std::size_t Count) {
  const std::size_t used = std::size_t(FNext - FStart);
  // Doubling keeps repeated growth rare, and the second term covers a large piece: with 250 of 256
  // bytes used, 10 more give 512, but 300 more give 550.
  const std::size_t room = std::max(2 * std::size_t(FEnd - FStart), used + Count);
  auto large = std::make_unique<char[]>(room);
  // The copy must come before FLarge is replaced, because FStart may point into the old block,
  // which the move frees.
  std::memcpy(large.get(), FStart, used);
  FLarge = std::move(large);
  FStart = FLarge.get();
  FNext = FStart + used;
  FEnd = FStart + room;
}

void TzrRecordBytes::WriteTo(TStream* Stream) {
  Stream->WriteBuffer(FStart, std::int64_t(FNext - FStart));
  // Only the position goes back: a block already grown is kept for the next record. If the write
  // throws, the gathered bytes remain.
  FNext = FStart;
}

void WriteCountedString(TStream* Stream, const String& S) {
  TzrRecordBytes bytes;
  bytes.CountedString(S);
  bytes.WriteTo(Stream);
}

String ReadCountedString(TStream* Stream) {
  std::uint16_t length = ReadU16(Stream);
  String s = ReadBytes(Stream, length, "texte plus long que le flux");
  // The terminator is not checked to be 0: older writers left other bytes there.
  ReadRequiredByte(Stream, "fin de texte manquante");
  return s;
}

void WriteCountedLines(TStream* Stream, TStrings* Lines) {
  TzrRecordBytes bytes;
  bytes.CountedLines(Lines);
  bytes.WriteTo(Stream);
}

void ReadCountedLines(TStream* Stream, TStrings* Lines) {
  // Cleared before anything is read, so after a failure the list holds only the lines read up to
  // then.
  Lines->Clear();
  std::uint16_t count = ReadU16(Stream);
  if (count == 0) {
    ReadRequiredByte(Stream, "fin de liste manquante");
    return;
  }
  Lines->BeginUpdate();
  // Ends the update on every way out, including the exceptions thrown by the reads in the loop.
  TScopeGuard endUpdate([&] { Lines->EndUpdate(); });
  for (int read = 0;;) {
    std::uint16_t length = ReadU16(Stream);
    Lines->Add(ReadBytes(Stream, length, "ligne plus longue que le flux"));
    ++read;
    int separator = ReadRequiredByte(Stream, "fin de ligne manquante");
    // The separator, not the count, ends the list, and it is tested first: a count of 3 with a 0
    // after the second line gives two lines, while a count of 1 followed by 13 is refused. Any
    // separator other than 0 means that another line follows.
    if (separator == 0) break;
    if (read == count) Corrupt("plus de lignes que le nombre annoncé"_a);
  }
}

String ReadZeroString(TStream* Stream) {
  String s;
  // The test stops both at the byte 0 and at the -1 that ReadByte gives at the end of the stream.
  for (int b; (b = ReadByte(Stream)) > 0;) s += static_cast<char>(b);
  return s;
}

void ReadZeroLines(TStream* Stream, TStrings* Lines) {
  Lines->Clear();
  String line;
  for (int b; (b = ReadByte(Stream)) > 0;) {
    // The bytes A, 13, 13, B, 0 give three lines: "A", an empty one and "B".
    if (b == 13) {
      Lines->Add(line);
      line.clear();
    } else {
      line += static_cast<char>(b);
    }
  }
  if (!line.empty()) Lines->Add(line);
}

String ReadVersionedString(TStream* Stream, int Version) {
  return Version < zrFirstCountedVersion ? ReadZeroString(Stream) : ReadCountedString(Stream);
}

void ReadVersionedLines(TStream* Stream, int Version, TStrings* Lines) {
  if (Version < zrFirstCountedVersion)
    ReadZeroLines(Stream, Lines);
  else
    ReadCountedLines(Stream, Lines);
}

std::vector<String> ReadVersionedLineList(TStream* Stream, int Version) {
  TStringList lines;
  ReadVersionedLines(Stream, Version, &lines);
  std::vector<String> out;
  out.reserve(std::size_t(lines.Count()));
  for (int i = 0; i < lines.Count(); ++i) out.push_back(lines[i]);
  return out;
}

String ReadBytesUpTo(TStream* Stream, std::int64_t End) {
  // End must not lie before the position: a negative difference would become a huge unsigned size.
  String bytes(std::size_t(End - Stream->Position()), '\0');
  if (!bytes.empty()) Stream->ReadBuffer(bytes.data(), std::int64_t(bytes.size()));
  return bytes;
}

// ---- Hexadecimal text

namespace {

// The mask keeps the low four bits, which lets HexEncode pass the whole byte for the second digit.
char HexDigit(int Value) { return "0123456789ABCDEF"[Value & 15]; }

int HexDigitValue(char C) {
  int code = static_cast<unsigned char>(C);
  if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
  // Letters follow from 'A' at 65, so 65 - 55 = 10; digits start at 48, so '7' gives 55 - 48 = 7.
  return code > '9' ? code - 55 : code - 48;
}

}  // namespace

String HexEncode(const String& S) {
  String out;
  out.reserve(S.size() * 2);
  for (unsigned char c : S) {
    out += HexDigit(c >> 4);
    out += HexDigit(c);
  }
  return out;
}

String HexDecode(const String& S) {
  String out;
  out.reserve(S.size() / 2);
  // Written as i + 1 < size because size - 1 would wrap round on an empty string.
  for (std::size_t i = 0; i + 1 < S.size(); i += 2)
    out += static_cast<char>((HexDigitValue(S[i]) << 4) + HexDigitValue(S[i + 1]));
  return out;
}

