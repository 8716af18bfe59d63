// This file implements TAdoKeyIndex, the hash of one text column of a dataset's rows.
#include "ADOKeyIndex.h"

#include <cstring>

#include "ADOStore.h"

std::string_view TAdoKeyIndex::TextOf(const TAdoCursor& Cursor, std::size_t Row) const {
  const TAdoColumn& Col = Cursor.Columns[std::size_t(FColumn)];
  const char* Data = Cursor.Rows[Row].Data.get();
  if (IsNullCell(Data, Col.Index)) return {};
  const char* Value = Data + Col.Offset;
  return std::string_view(Value, strnlen(Value, FLimit));
}

void TAdoKeyIndex::TakeRowsRead(const TAdoCursor& Cursor) {
  const TAdoColumn& Col = Cursor.Columns[std::size_t(FColumn)];
  for (; FHashed < Cursor.Rows.size(); ++FHashed)
    if (!IsNullCell(Cursor.Rows[FHashed].Data.get(), Col.Index))
      FFirstRow.emplace(TextOf(Cursor, FHashed), int(FHashed));  // an earlier row keeps the text
}

int TAdoKeyIndex::Find(TAdoCursor& Cursor, std::string_view Key) {
  do {
    TakeRowsRead(Cursor);
    if (auto Found = FFirstRow.find(Key); Found != FFirstRow.end()) return Found->second;
  } while (Cursor.ReadRow());
  return -1;
}
