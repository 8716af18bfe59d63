// This file implements TAdoKeyIndex, the hash of one text column of a dataset's rows.
#include "ADOKeyIndex.h"

#include <algorithm>

#include "ADOCellCodec.h"
#include "ADOStore.h"

std::string_view TAdoKeyIndex::TextOf(const TAdoCursor& Cursor, std::size_t Row) const {
  std::string_view Value = AdoCell::Text8View(Cursor.Columns[std::size_t(FColumn)], Cursor.Rows[Row].Data.get());
  return Value.substr(0, std::min(Value.size(), FLimit));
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
