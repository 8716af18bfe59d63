// This file implements the encodings of the report engine's binary streams (templates, prepared
// pages, prepared-report files): fixed-size integers, counted and legacy texts and lists, and the
// hexadecimal coding of texts. It needs no window system.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "AnsiString.h"

class TStream;
class TStrings;

// The template format written, and the first one whose texts are counted.
inline constexpr int zrCurrentVersion = 25;
inline constexpr int zrFirstCountedVersion = 23;

// ---- Stream encodings. Integers are little-endian; text is stored as its 1252 bytes.
//
// Counted string: u16 length, the bytes, one byte 0. Counted lines: u16 count; a single byte 0
// when the count is 0; else per line u16 length and the bytes, then 13 when another line follows
// or 0 after the last. Writers always produce the counted forms; streams older than format 23 hold
// the legacy forms (bytes up to a byte 0; in a list, 13 ends a line).
//
// The counted readers trust nothing: a length or a line that runs past the end of the stream, a
// missing terminator, or more lines than the count announces raise EReadError, and nothing is read
// beyond the stream's end. A list whose separators end it before its count is reached is taken as
// it stands (some writers counted lines they then dropped).

void WriteCountedString(TStream* Stream, const String& S);
String ReadCountedString(TStream* Stream);
void WriteCountedLines(TStream* Stream, TStrings* Lines);
void ReadCountedLines(TStream* Stream, TStrings* Lines);
// A missing byte 0 ends the value at the end of the stream: what was read is the value.
String ReadZeroString(TStream* Stream);
// Each 13 ends a line (an empty one too); the line pending at the byte 0 is kept when not empty.
// A 10 is an ordinary character.
void ReadZeroLines(TStream* Stream, TStrings* Lines);
// Fixed-size integers and doubles; the readers raise EReadError when the stream ends first.
std::uint16_t ReadU16(TStream* Stream);
void WriteU16(TStream* Stream, std::uint16_t Value);
void WriteU32(TStream* Stream, std::uint32_t Value);
std::uint8_t ReadU8(TStream* Stream);
void WriteU8(TStream* Stream, std::uint8_t Value);
std::int16_t ReadI16(TStream* Stream);
void WriteI16(TStream* Stream, std::int16_t Value);
std::int32_t ReadI32(TStream* Stream);
void WriteI32(TStream* Stream, std::int32_t Value);
std::uint32_t ReadU32(TStream* Stream);
double ReadDouble(TStream* Stream);
void WriteDouble(TStream* Stream, double Value);
// The bytes left between the stream's position and its end.
std::int64_t BytesLeft(TStream* Stream);

// The two- and four-byte encodings: low byte first.
inline void PutU16(char* Bytes, std::uint16_t Value) {
  for (int i = 0; i < 2; ++i) Bytes[i] = static_cast<char>(Value >> (8 * i));
}
inline void PutU32(char* Bytes, std::uint32_t Value) {
  for (int i = 0; i < 4; ++i) Bytes[i] = static_cast<char>(Value >> (8 * i));
}

// A record's fields in the encodings above, gathered to be written to the stream in one piece: a
// prepared page is written object by object by the thousand, and a stream write for each field
// costs more than its bytes. The counted forms raise EWriteError as the writers above do.
class TzrRecordBytes {
 public:
  TzrRecordBytes() = default;
  TzrRecordBytes(const TzrRecordBytes&) = delete;
  TzrRecordBytes& operator=(const TzrRecordBytes&) = delete;

  void U8(std::uint8_t Value) { Append(&Value, 1); }
  // Inline, as a record has some twenty of them.
  void U16(std::uint16_t Value) {
    char b[2];
    PutU16(b, Value);
    Append(b, 2);
  }
  void U32(std::uint32_t Value) {
    char b[4];
    PutU32(b, Value);
    Append(b, 4);
  }
  void I32(std::int32_t Value) { U32(static_cast<std::uint32_t>(Value)); }
  void CountedString(const String& S);
  void CountedLines(TStrings* Lines);
  // Writes what was gathered, and starts again empty.
  void WriteTo(TStream* Stream);

 private:
  void Append(const void* Bytes, std::size_t Count) {
    if (Count > std::size_t(FEnd - FNext)) Grow(Count);
    std::memcpy(FNext, Bytes, Count);
    FNext += Count;
  }
  // Moves what was gathered to a block of room for Count bytes more.
  void Grow(std::size_t Count);
  // A record with a few short lines fits in the object itself.
  char FInline[256];
  std::unique_ptr<char[]> FLarge;
  char* FStart = FInline;
  char* FNext = FInline;
  char* FEnd = FInline + sizeof FInline;
};

// The legacy forms before format 23, the counted forms from then on.
String ReadVersionedString(TStream* Stream, int Version);
void ReadVersionedLines(TStream* Stream, int Version, TStrings* Lines);
std::vector<String> ReadVersionedLineList(TStream* Stream, int Version);
// The bytes from the stream's position up to End (which the caller checked to lie within it).
String ReadBytesUpTo(TStream* Stream, std::int64_t End);

// Each byte as two upper-case hexadecimal digits, high half first; and back (a last odd character
// is ignored, digits are not checked).
String HexEncode(const String& S);
String HexDecode(const String& S);
