// This file implements TAdoKeyIndex, the hash of one text column of a dataset's rows, and the
// cursors waiting for theirs.
#include "ADOKeyIndex.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "ADOCellCodec.h"
#include "ADOStore.h"

std::string_view TAdoKeyIndex::TextOf(const TAdoCursor& Cursor, std::size_t Row) const {
  std::string_view Value = AdoCell::Text8View(Cursor.Columns[std::size_t(FColumn)], Cursor.Rows[Row].Data.get());
  // Keys longer than FLimit can't be found, since stored texts are cut to it before they are
  // hashed or compared.
  return Value.substr(0, std::min(Value.size(), FLimit));
}

// At most half the slots are taken: a probe stays short.
void TAdoKeyIndex::Grow(const TAdoCursor& Cursor) {
  // The size must stay a power of two, because SlotOf masks with size - 1. For 100 rows, 16
  // doubles up to 256, the first size not below 200. An empty table gets 16 slots even without
  // rows, so that SlotOf has one to look at.
  std::size_t Size = FSlots.empty() ? 16 : FSlots.size();
  while (Size < 2 * Cursor.Rows.size()) Size *= 2;
  if (Size == FSlots.size()) return;
  std::vector<int> Old = std::move(FSlots);
  FSlots.assign(Size, kNoRow);
  // Texts in the table are distinct, so each row lands in an empty slot whatever the order.
  for (int Row : Old)
    if (Row != kNoRow) FSlots[SlotOf(Cursor, TextOf(Cursor, std::size_t(Row)))] = Row;
}

std::size_t TAdoKeyIndex::SlotOf(const TAdoCursor& Cursor, std::string_view Key) const {
  const std::size_t Mask = FSlots.size() - 1;
  // Linear probing, wrapping at the end; it stops because Grow leaves empty slots. Nothing is ever
  // removed singly, so an empty slot proves the key absent.
  for (std::size_t Slot = std::hash<std::string_view>{}(Key) & Mask;; Slot = (Slot + 1) & Mask)
    if (FSlots[Slot] == kNoRow || TextOf(Cursor, std::size_t(FSlots[Slot])) == Key) return Slot;
}

bool TAdoKeyIndex::TakeSomeRows(const TAdoCursor& Cursor, std::size_t Count) {
  const TAdoColumn& Col = Cursor.Columns[std::size_t(FColumn)];
  const std::size_t End = std::min(Cursor.Rows.size(), FHashed + Count);
  Grow(Cursor);
  for (; FHashed < End; ++FHashed) {
    // Null rows still count in FHashed, so they are not visited again.
    if (IsNullCell(Cursor.Rows[FHashed].Data.get(), Col.Index)) continue;
    int& Slot = FSlots[SlotOf(Cursor, TextOf(Cursor, FHashed))];
    if (Slot == kNoRow) Slot = int(FHashed);  // an earlier row keeps the text
  }
  return FHashed < Cursor.Rows.size();
}

int TAdoKeyIndex::Find(TAdoCursor& Cursor, std::string_view Key) {
  do {
    // The first pass hashes all rows still pending; each later pass takes in just the row that
    // ReadRow added.
    TakeSomeRows(Cursor, Cursor.Rows.size());
    if (int Row = FSlots[SlotOf(Cursor, Key)]; Row != kNoRow) return Row;
  } while (Cursor.ReadRow());
  return -1;
}

// --- Hashing while the program waits ----------------------------------------------------------

static std::vector<TAdoCursor*>& WaitingCursors() {
  static std::vector<TAdoCursor*> Cursors;
  return Cursors;
}

void ScheduleKeyIndex(TAdoCursor* Cursor) {
  std::vector<TAdoCursor*>& Cursors = WaitingCursors();
  // A cursor already waiting keeps its place and is not queued twice.
  if (std::find(Cursors.begin(), Cursors.end(), Cursor) == Cursors.end()) Cursors.push_back(Cursor);
}

void UnscheduleKeyIndex(TAdoCursor* Cursor) {
  std::vector<TAdoCursor*>& Cursors = WaitingCursors();
  // Does nothing for a cursor that isn't waiting. The cursor's destructor calls this, so the list
  // keeps no dangling pointer.
  Cursors.erase(std::remove(Cursors.begin(), Cursors.end(), Cursor), Cursors.end());
}

bool ContinueKeyIndexes(std::size_t Rows) {
  std::vector<TAdoCursor*>& Cursors = WaitingCursors();
  if (Cursors.empty()) return false;
  TAdoCursor* Cursor = Cursors.front();
  // A cursor without a looked-up column leaves the queue at once. One with rows left stays in
  // front and gets the next slice too.
  if (Cursor->LookedUpColumn < 0 ||
      !Cursor->KeyIndexOn(Cursor->LookedUpColumn, Cursor->LookedUpLimit).TakeSomeRows(*Cursor, Rows))
    UnscheduleKeyIndex(Cursor);
  return !Cursors.empty();
}
