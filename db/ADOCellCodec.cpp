// This file implements the cell codec: cells read from a statement and bound back to one, moved
// to and from field buffers and Variants, compared, and the conversions between field buffers and
// Variants.
#include "ADOCellCodec.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "DateTime.h"
#include "Field.h"
#include "SqliteStatement.h"

namespace {

template <class T>
T Load(const char* P) {
  T Value;
  std::memcpy(&Value, P, sizeof Value);
  return Value;
}

template <class T>
void Save(char* P, T Value) {
  std::memcpy(P, &Value, sizeof Value);
}

bool IsDateType(TFieldType Type) { return Type == ftDate || Type == ftTime || Type == ftDateTime || Type == ftTimeStamp; }

bool IsCurrencyType(TFieldType Type) { return Type == ftCurrency || Type == ftBCD || Type == ftFMTBcd; }

bool IsMemoType(TFieldType Type) { return Type == ftMemo || Type == ftFmtMemo; }

// A field and a column of one family, whose values move without a Variant.
bool SameFamily(const TAdoColumn& Column, TFieldType FieldType) {
  return Column.Kind == NativeKindOf(FieldType) && Column.Kind != TNativeKind::Blob && Column.Kind != TNativeKind::Other;
}

// An 8-bit text value of a field buffer: its bytes up to the terminator or Max.
std::string_view Text8(const char* P, int Max) { return std::string_view(P, strnlen(P, std::size_t(Max))); }

// A 16-bit text value of a field buffer: a byte length, then code units, kept at any address (a
// buffer's offset may be odd): read and written as bytes, never through a char16_t pointer.
std::string_view Text16Bytes(const char* P) { return std::string_view(P + 4, Load<std::uint32_t>(P) / 2 * 2); }

void SaveText16(char* P, const void* Units, std::size_t Count) {
  Save(P, std::uint32_t(Count * 2));
  std::memcpy(P + 4, Units, Count * 2);
}

// The value's first MaxUnits code units, copied to aligned storage.
WideString Text16(const char* P, std::size_t MaxUnits) {
  std::string_view Bytes = Text16Bytes(P);
  WideString Wide(std::min(Bytes.size() / 2, MaxUnits), u'\0');
  std::memcpy(Wide.data(), Bytes.data(), Wide.size() * 2);
  return Wide;
}

// The bytes of a Bytes or VarBytes value.
std::string_view BytesOf(const char* P, TFieldType Type, int Size) {
  if (Type == ftVarBytes) return std::string_view(P + 2, std::min<std::size_t>(Load<std::uint16_t>(P), std::size_t(Size)));
  return std::string_view(P, std::size_t(Size));
}

// --- Texts in a row ---------------------------------------------------------------------------------
// A text cell's bytes run from the start in its slot to the start in the next slot (the next text's,
// or the end of the row after the last text).

std::uint32_t SlotAt(const char* Data, int Slot) { return Load<std::uint32_t>(Data + Slot); }

std::string_view CellBytes(const TAdoColumn& C, const char* Data) {
  std::uint32_t Start = SlotAt(Data, C.Offset), End = SlotAt(Data, C.Offset + 4);
  return std::string_view(Data + Start, End - Start);
}

// Gives the text cell room for Length bytes, moving the texts after it, and returns where they go.
// Data has room for the longest text of every column (a record buffer, TAdoCursor::NewRow).
char* ResizeCell(const TAdoColumn& C, char* Data, std::size_t Length) {
  assert(Length <= std::size_t(C.ValueSize));
  std::uint32_t Start = SlotAt(Data, C.Offset), End = SlotAt(Data, C.Offset + 4);
  std::uint32_t NewEnd = Start + std::uint32_t(Length);
  if (NewEnd != End) {
    if (std::uint32_t After = SlotAt(Data, C.SizeSlot) - End) std::memmove(Data + NewEnd, Data + End, After);
    // Unsigned arithmetic: a shorter text moves the later starts back.
    for (int Slot = C.Offset + 4; Slot <= C.SizeSlot; Slot += 4) Save(Data + Slot, SlotAt(Data, Slot) + NewEnd - End);
  }
  return Data + Start;
}

// An 8-bit text into its cell, cut at the column's size. A cell's text has its length: a NUL is a
// character of it (only a field buffer ends at one).
void PutText8(const TAdoColumn& C, char* Data, std::string_view Text) {
  Text = Text.substr(0, std::min(std::size_t(C.Size), Text.size()));
  std::memcpy(ResizeCell(C, Data, Text.size()), Text.data(), Text.size());
}

// A wide text is kept as one byte per character after a 0 marker when every character is below
// U+0100, as in nearly all French text; otherwise as its UTF-16 code units after a 1 marker. An
// empty text keeps no byte. One value has one form, so equal cells hold equal bytes.
constexpr char kNarrow = 0, kWide = 1;

char16_t UnitAt(const char* Units, std::size_t i) { return Load<char16_t>(Units + 2 * i); }

bool AllNarrow(const char* Units, std::size_t Count) {
  for (std::size_t i = 0; i < Count; ++i)
    if (UnitAt(Units, i) > 0xFF) return false;
  return true;
}

std::size_t Text16CellSize(std::size_t Count, bool Narrow) { return Count == 0 ? 0 : 1 + (Narrow ? Count : 2 * Count); }

// Count code units, at any address, in their cell form at Out; returns its bytes.
std::size_t EncodeText16(char* Out, const char* Units, std::size_t Count, bool Narrow) {
  if (Count == 0) return 0;
  *Out++ = Narrow ? kNarrow : kWide;
  if (Narrow) {
    for (std::size_t i = 0; i < Count; ++i) Out[i] = char(UnitAt(Units, i));
  } else {
    std::memcpy(Out, Units, 2 * Count);
  }
  return Text16CellSize(Count, Narrow);
}

// Count code units, at any address, into the cell, cut at the column's size.
void PutText16(const TAdoColumn& C, char* Data, const char* Units, std::size_t Count) {
  Count = std::min(Count, std::size_t(C.Size));
  bool Narrow = AllNarrow(Units, Count);
  EncodeText16(ResizeCell(C, Data, Text16CellSize(Count, Narrow)), Units, Count, Narrow);
}

// The cell's first MaxUnits code units, written at any address; returns their count.
std::size_t CellText16Into(const TAdoColumn& C, const char* Data, char* Out, std::size_t MaxUnits) {
  std::string_view Bytes = CellBytes(C, Data);
  if (Bytes.empty()) return 0;
  bool Narrow = Bytes[0] == kNarrow;
  Bytes.remove_prefix(1);
  std::size_t Count = std::min(Narrow ? Bytes.size() : Bytes.size() / 2, MaxUnits);
  if (!Narrow) {
    std::memcpy(Out, Bytes.data(), 2 * Count);
    return Count;
  }
  for (std::size_t i = 0; i < Count; ++i) Save(Out + 2 * i, char16_t(static_cast<unsigned char>(Bytes[i])));
  return Count;
}

std::size_t CellText16Length(const TAdoColumn& C, const char* Data) {
  std::string_view Bytes = CellBytes(C, Data);
  if (Bytes.empty()) return 0;
  return Bytes[0] == kNarrow ? Bytes.size() - 1 : (Bytes.size() - 1) / 2;
}

WideString CellText16(const TAdoColumn& C, const char* Data) {
  WideString Wide(CellText16Length(C, Data), u'\0');
  CellText16Into(C, Data, reinterpret_cast<char*>(Wide.data()), Wide.size());
  return Wide;
}

}  // namespace

namespace AdoCell {

// --- Statements -----------------------------------------------------------------------------------

void Read(const SqliteStatement& Statement, const TAdoColumn& C, char* Data, std::vector<String>& Blobs) {
  int Index = C.StatementIndex;
  if (IsVariableKind(C.Kind)) {
    // The text goes at the end of the row read so far, where its start is noted, null or not.
    const std::uint32_t Start = SlotAt(Data, C.SizeSlot);
    Save(Data + C.Offset, Start);
    std::size_t Length;
    if (C.Kind == TNativeKind::Text8) {
      // The most frequent cell, read with one call: only a null pointer asks whether it is NULL.
      std::string_view Text = Statement.ColumnUtf8(Index);
      if (Text.data() == nullptr && Statement.ColumnType(Index) == TSqliteValueType::Null) return;
      Length = Utf8ToAnsiInto(Text, Data + Start, std::min(Text.size(), std::size_t(C.Size)));
    } else {
      if (Statement.ColumnType(Index) == TSqliteValueType::Null) return;
      std::u16string_view Text = Statement.ColumnUtf16(Index);
      const char* Units = reinterpret_cast<const char*>(Text.data());
      std::size_t Count = std::min(Text.size(), std::size_t(C.Size));
      Length = EncodeText16(Data + Start, Units, Count, AllNarrow(Units, Count));
    }
    Save(Data + C.SizeSlot, std::uint32_t(Start + Length));
    Data[C.Index] = 1;
    return;
  }
  if (Statement.ColumnType(Index) == TSqliteValueType::Null) return;
  char* P = Data + C.Offset;
  switch (C.Kind) {
    case TNativeKind::Text8:
    case TNativeKind::Text16:
      break;  // read above
    case TNativeKind::Int16:
      Save(P, std::int16_t(Statement.ColumnInt64(Index)));
      break;
    case TNativeKind::Word:
      Save(P, std::uint16_t(Statement.ColumnInt64(Index)));
      break;
    case TNativeKind::Int32:
      Save(P, std::int32_t(Statement.ColumnInt64(Index)));
      break;
    case TNativeKind::Int64:
      Save(P, Statement.ColumnInt64(Index));
      break;
    case TNativeKind::Boolean:
      Save(P, std::int16_t(Statement.ColumnInt64(Index) != 0 ? -1 : 0));
      break;
    case TNativeKind::Double:
      Save(P, Statement.ColumnDouble(Index));
      break;
    case TNativeKind::Blob:
      if (IsMemoType(C.Type))
        Blobs[std::size_t(C.BlobIndex)] = Utf8ToAnsi(Statement.ColumnUtf8(Index));
      else
        Blobs[std::size_t(C.BlobIndex)] = Statement.ColumnBlob(Index);
      break;
    case TNativeKind::Bytes: {
      std::string_view Bytes = Statement.ColumnBlob(Index);
      std::size_t Length = std::min(Bytes.size(), std::size_t(C.Size));
      if (C.Type == ftVarBytes) {
        Save(P, std::uint16_t(Length));
        P += 2;
      }
      if (Length) std::memcpy(P, Bytes.data(), Length);
      break;
    }
    case TNativeKind::Other:
      // No native form to keep it in: the cell stays null.
      return;
  }
  Data[C.Index] = 1;
}

void Bind(SqliteStatement& Statement, int Parameter, const TAdoColumn& C, const char* Data,
          const std::vector<String>& Blobs) {
  if (IsNullCell(Data, C.Index)) {
    Statement.BindNull(Parameter);
    return;
  }
  const char* P = Data + C.Offset;
  switch (C.Kind) {
    case TNativeKind::Text8:
      Statement.BindText(Parameter, String(CellBytes(C, Data)));
      break;
    case TNativeKind::Text16:
      Statement.BindWideText(Parameter, CellText16(C, Data));
      break;
    case TNativeKind::Int16:
      Statement.BindInt64(Parameter, Load<std::int16_t>(P));
      break;
    case TNativeKind::Word:
      Statement.BindInt64(Parameter, Load<std::uint16_t>(P));
      break;
    case TNativeKind::Int32:
      Statement.BindInt64(Parameter, Load<std::int32_t>(P));
      break;
    case TNativeKind::Int64:
      Statement.BindInt64(Parameter, Load<long long>(P));
      break;
    case TNativeKind::Boolean:
      // Stored as 1 and 0 (SqliteTypes.h), never as the field's -1.
      Statement.BindInt64(Parameter, Load<std::int16_t>(P) != 0 ? 1 : 0);
      break;
    case TNativeKind::Double:
      Statement.BindDouble(Parameter, Load<double>(P));
      break;
    case TNativeKind::Blob: {
      const String& Bytes = Blobs[std::size_t(C.BlobIndex)];
      if (IsMemoType(C.Type))
        Statement.BindText(Parameter, Bytes);
      else
        Statement.BindBlob(Parameter, Bytes.data(), Bytes.size());
      break;
    }
    case TNativeKind::Bytes: {
      std::string_view Bytes = BytesOf(P, C.Type, C.Size);
      Statement.BindBlob(Parameter, Bytes.data(), Bytes.size());
      break;
    }
    case TNativeKind::Other:
      Statement.BindNull(Parameter);
      break;
  }
}

// --- Field buffers -----------------------------------------------------------------------------------

// An 8-bit text cell's bytes cut to the fewer characters of the column and the field.
static std::string_view Text8ForField(const TAdoColumn& C, const char* Data, TField* Field) {
  std::string_view Text = CellBytes(C, Data);
  return Text.substr(0, std::min(Text.size(), std::size_t(std::min(C.Size, Field->Size()))));
}

bool ToField(const TAdoColumn& C, const char* Data, const std::vector<String>& Blobs, TField* Field, void* Buffer) {
  if (IsNullCell(Data, C.Index)) return false;
  if (Buffer == nullptr) return true;
  if (!SameFamily(C, Field->DataType())) {
    VariantToNative(Field->DataType(), Field->Size(), Value(C, Data, Blobs), Buffer);
    return true;
  }
  // Cut to the fewer characters or bytes of the two.
  char* Out = static_cast<char*>(Buffer);
  const std::size_t Limit = std::size_t(std::min(C.Size, Field->Size()));
  switch (C.Kind) {
    case TNativeKind::Text8: {
      const std::string_view Text = Text8ForField(C, Data, Field);
      std::memcpy(Out, Text.data(), Text.size());
      Out[Text.size()] = '\0';
      break;
    }
    case TNativeKind::Text16:
      Save(Out, std::uint32_t(2 * CellText16Into(C, Data, Out + 4, Limit)));
      break;
    case TNativeKind::Bytes:
      std::memcpy(Out, Data + C.Offset, std::size_t(std::min(C.ValueSize, Field->DataSize())));
      break;
    default:
      std::memcpy(Out, Data + C.Offset, std::size_t(C.ValueSize));
      break;
  }
  return true;
}

bool ViewText(const TAdoColumn& C, const char* Data, TField* Field, bool& Null, std::string_view& Text) {
  if (C.Kind != TNativeKind::Text8 || !SameFamily(C, Field->DataType())) return false;
  Null = IsNullCell(Data, C.Index);
  Text = Null ? std::string_view() : Text8ForField(C, Data, Field);
  return true;
}

void FromField(const TAdoColumn& C, char* Data, std::vector<String>& Blobs, TField* Field, const void* Buffer) {
  if (Buffer == nullptr) {
    SetValue(C, Data, Blobs, Variant::Null());
    return;
  }
  if (!SameFamily(C, Field->DataType())) {
    SetValue(C, Data, Blobs, NativeToVariant(Field->DataType(), Field->Size(), Buffer));
    return;
  }
  // Cut to the fewer characters or bytes of the two.
  const char* In = static_cast<const char*>(Buffer);
  switch (C.Kind) {
    case TNativeKind::Text8:
      PutText8(C, Data, Text8(In, std::min(C.Size, Field->Size())));
      break;
    case TNativeKind::Text16: {
      std::string_view Bytes = Text16Bytes(In);
      PutText16(C, Data, Bytes.data(), std::min(Bytes.size() / 2, std::size_t(Field->Size())));
      break;
    }
    case TNativeKind::Bytes:
      // Zeroed first: the bytes after a shorter value take no part in comparisons.
      std::memset(Data + C.Offset, 0, std::size_t(C.ValueSize));
      std::memcpy(Data + C.Offset, In, std::size_t(std::min(C.ValueSize, Field->DataSize())));
      break;
    default:
      std::memcpy(Data + C.Offset, In, std::size_t(C.ValueSize));
      break;
  }
  Data[C.Index] = 1;
}

// --- Variants ---------------------------------------------------------------------------------------

Variant Value(const TAdoColumn& C, const char* Data, const std::vector<String>& Blobs) {
  if (IsNullCell(Data, C.Index)) return Variant::Null();
  switch (C.Kind) {
    case TNativeKind::Blob:
      return Variant(Blobs[std::size_t(C.BlobIndex)]);
    case TNativeKind::Text8:
      return Variant(String(CellBytes(C, Data)));
    case TNativeKind::Text16:
      return Variant(WideToAnsi(CellText16(C, Data)));
    default:
      break;
  }
  Variant Result = NativeToVariant(C.Type, C.Size, Data + C.Offset);
  if (IsCurrencyType(C.Type)) return Variant::FromCurrency(Result.AsDouble());
  return Result;
}

void SetValue(const TAdoColumn& C, char* Data, std::vector<String>& Blobs, const Variant& Value) {
  if (VarIsNull(Value) || VarIsEmpty(Value)) {
    Data[C.Index] = 0;
    if (C.Kind == TNativeKind::Blob)
      Blobs[std::size_t(C.BlobIndex)].clear();
    else if (IsVariableKind(C.Kind))
      ResizeCell(C, Data, 0);
    else
      std::memset(Data + C.Offset, 0, std::size_t(C.ValueSize));
    return;
  }
  // Converted first: a value that does not convert leaves the cell as it was.
  switch (C.Kind) {
    case TNativeKind::Blob:
      Blobs[std::size_t(C.BlobIndex)] = Value.AsString();
      break;
    case TNativeKind::Text8:
      PutText8(C, Data, Value.AsString());
      break;
    case TNativeKind::Text16: {
      WideString Wide = AnsiToWide(Value.AsString());
      PutText16(C, Data, reinterpret_cast<const char*>(Wide.data()), Wide.size());
      break;
    }
    default: {
      std::vector<char> Native(std::size_t(C.ValueSize) + 1, '\0');
      VariantToNative(C.Type, C.Size, Value, Native.data());
      std::memcpy(Data + C.Offset, Native.data(), std::size_t(C.ValueSize));
      break;
    }
  }
  Data[C.Index] = 1;
}

String Text(const TAdoColumn& C, const char* Data, const std::vector<String>& Blobs) {
  if (IsNullCell(Data, C.Index)) return String();
  switch (C.Kind) {
    case TNativeKind::Text8:
      return String(CellBytes(C, Data));
    case TNativeKind::Blob:
      return Blobs[std::size_t(C.BlobIndex)];
    default:
      return Value(C, Data, Blobs).AsString();
  }
}

std::string_view Text8View(const TAdoColumn& C, const char* Data) {
  assert(C.Kind == TNativeKind::Text8);
  if (IsNullCell(Data, C.Index)) return {};
  return CellBytes(C, Data);
}

bool Same(const TAdoColumn& C, const char* A, const std::vector<String>& BlobsA, const char* B,
          const std::vector<String>& BlobsB) {
  bool NullA = IsNullCell(A, C.Index), NullB = IsNullCell(B, C.Index);
  if (NullA || NullB) return NullA == NullB;
  switch (C.Kind) {
    case TNativeKind::Blob:
      return BlobsA[std::size_t(C.BlobIndex)] == BlobsB[std::size_t(C.BlobIndex)];
    case TNativeKind::Text8:
    case TNativeKind::Text16:
      // One value, one form: equal texts hold equal bytes.
      return CellBytes(C, A) == CellBytes(C, B);
    default:
      return std::memcmp(A + C.Offset, B + C.Offset, std::size_t(C.ValueSize)) == 0;
  }
}

Variant NativeToVariant(TFieldType Type, int Size, const void* Buffer) {
  const char* P = static_cast<const char*>(Buffer);
  switch (NativeKindOf(Type)) {
    case TNativeKind::Text8:
      return Variant(String(Text8(P, Size)));
    case TNativeKind::Text16:
      return Variant(WideToAnsi(Text16(P, std::size_t(Size))));
    case TNativeKind::Int16:
      return Variant(int(Load<std::int16_t>(P)));
    case TNativeKind::Int32:
      return Variant(int(Load<std::int32_t>(P)));
    case TNativeKind::Int64:
      return Variant(Load<long long>(P));
    case TNativeKind::Word:
      return Variant(int(Load<std::uint16_t>(P)));
    case TNativeKind::Boolean:
      return Variant(Load<std::int16_t>(P) != 0);
    case TNativeKind::Double:
      if (IsDateType(Type)) return Variant::FromDate(Load<double>(P));
      return Variant(Load<double>(P));
    case TNativeKind::Bytes:
      return Variant(String(BytesOf(P, Type, Size)));
    default:
      return Variant::Null();
  }
}

void VariantToNative(TFieldType Type, int Size, const Variant& Value, void* Buffer) {
  char* P = static_cast<char*>(Buffer);
  switch (NativeKindOf(Type)) {
    case TNativeKind::Text8: {
      String Text = Value.AsString();
      std::size_t Length = std::min(Text.size(), std::size_t(Size));
      std::memcpy(P, Text.data(), Length);
      P[Length] = '\0';
      break;
    }
    case TNativeKind::Text16: {
      WideString Wide = AnsiToWide(Value.AsString());
      SaveText16(P, Wide.data(), std::min(Wide.size(), std::size_t(Size)));
      break;
    }
    case TNativeKind::Int16:
      Save(P, std::int16_t(Value.AsInteger()));
      break;
    case TNativeKind::Int32:
      Save(P, std::int32_t(Value.AsInteger()));
      break;
    case TNativeKind::Int64:
      Save(P, Value.AsInt64());
      break;
    case TNativeKind::Word:
      Save(P, std::uint16_t(Value.AsInteger()));
      break;
    case TNativeKind::Boolean:
      Save(P, std::int16_t(Value.AsBoolean() ? -1 : 0));
      break;
    case TNativeKind::Double:
      Save(P, IsDateType(Type) ? Value.AsDate() : Value.AsDouble());
      break;
    case TNativeKind::Bytes: {
      String Bytes = Value.AsString();
      if (Type == ftVarBytes) {
        std::uint16_t Length = std::uint16_t(std::min(Bytes.size(), std::size_t(Size)));
        Save(P, Length);
        std::memcpy(P + 2, Bytes.data(), Length);
      } else {
        std::memset(P, 0, std::size_t(Size));
        std::memcpy(P, Bytes.data(), std::min(Bytes.size(), std::size_t(Size)));
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace AdoCell
