// Tests of the prepared pages' memory: page streams written in turn keep their own bytes whether
// they grow in place or move, a stream cleared and written again, and the large blocks kept for
// the next pages within their bound.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LargeBlocks.h"
#include "ZR_PageMemory.h"

namespace {

std::string Bytes(TMemoryStream& Stream) {
  return std::string(static_cast<const char*>(Stream.Memory()), std::size_t(Stream.Size()));
}

// Writes Count pieces of Length bytes of the letter Letter.
void WritePieces(TMemoryStream& Stream, char Letter, int Count, int Length) {
  std::string piece(std::size_t(Length), Letter);
  for (int i = 0; i < Count; ++i) Stream.WriteBuffer(piece.data(), Length);
}

TEST(ZrPageMemory, StreamsWrittenInTurnKeepTheirOwnBytes) {
  auto memory = std::make_shared<TzrPageMemory>();
  // The first grows alone, in place; then the two in turn, so that the first must move each time
  // it grows past its block, and the second grows in place while it is the last one given.
  std::vector<std::unique_ptr<TzrPageStream>> pages;
  pages.push_back(std::make_unique<TzrPageStream>(memory));
  WritePieces(*pages[0], 'a', 50, 100);
  const void* alone = pages[0]->Memory();
  WritePieces(*pages[0], 'a', 950, 100);
  EXPECT_EQ(pages[0]->Memory(), alone) << "the last block given grows where it lies";
  pages.push_back(std::make_unique<TzrPageStream>(memory));
  for (int round = 0; round < 200; ++round) {
    WritePieces(*pages[0], 'a', 10, 37);
    WritePieces(*pages[1], 'b', 10, 41);
  }
  EXPECT_EQ(Bytes(*pages[0]), std::string(100000 + 200 * 370, 'a'));
  EXPECT_EQ(Bytes(*pages[1]), std::string(200 * 410, 'b'));
  // Past a large block of the system: the rest comes from another.
  WritePieces(*pages[1], 'b', 30000, 100);
  EXPECT_EQ(Bytes(*pages[1]), std::string(200 * 410 + 3000000, 'b'));
  EXPECT_EQ(Bytes(*pages[0]), std::string(100000 + 200 * 370, 'a'));
  EXPECT_GE(memory->Reserved(), std::size_t(3000000));
}

TEST(ZrPageMemory, PagesWrittenOneAfterTheOtherTakeLittleMoreThanTheirBytes) {
  // As a report writes them: each page object by object, then the next page. A page leaves at
  // most one step of 4 KiB unused behind it, so the pages fit the large blocks their bytes need.
  constexpr int kPages = 150, kObjects = 200, kObject = 300;
  auto memory = std::make_shared<TzrPageMemory>();
  std::vector<std::unique_ptr<TzrPageStream>> pages;
  for (int i = 0; i < kPages; ++i) {
    pages.push_back(std::make_unique<TzrPageStream>(memory));
    WritePieces(*pages.back(), char('A' + i % 26), kObjects, kObject);
  }
  EXPECT_LE(memory->Reserved(), LargeBlockSize(std::size_t(kPages) * (kObjects * kObject + 4096)));
  for (int i = 0; i < kPages; ++i)
    ASSERT_EQ(Bytes(*pages[std::size_t(i)]), std::string(kObjects * kObject, char('A' + i % 26))) << i;
}

TEST(ZrPageMemory, ClearedOrShrunkStreamWrittenAgain) {
  auto memory = std::make_shared<TzrPageMemory>();
  TzrPageStream first(memory);
  WritePieces(first, 'x', 100, 100);
  first.SetSize(10);
  EXPECT_EQ(Bytes(first), std::string(10, 'x'));
  TzrPageStream second(memory);
  WritePieces(second, 'y', 10, 10);
  first.Clear();
  EXPECT_EQ(first.Memory(), nullptr);
  WritePieces(first, 'z', 100, 100);
  EXPECT_EQ(Bytes(first), std::string(10000, 'z'));
  EXPECT_EQ(Bytes(second), std::string(100, 'y'));
  // A write past the end leaves zero bytes, whatever the block held before.
  first.SetPosition(first.Size() + 5);
  first.WriteBuffer("!", 1);
  EXPECT_EQ(Bytes(first), std::string(10000, 'z') + std::string(5, '\0') + "!");
}

TEST(ZrPageMemory, LargeBlocksKeptForTheNextPagesWithinTheirBound) {
  // Pages far larger than the bound: what is kept when they go stays within it.
  {
    auto memory = std::make_shared<TzrPageMemory>();
    std::vector<std::unique_ptr<TzrPageStream>> pages;
    for (int i = 0; i < 12; ++i) {
      pages.push_back(std::make_unique<TzrPageStream>(memory));
      WritePieces(*pages.back(), char('A' + i), 1, int(LargeBlockSize(1)));
    }
    EXPECT_GT(memory->Reserved(), kKeptPageMemory);
  }
  const std::size_t kept = TzrPageMemory::Kept();
  EXPECT_LE(kept, kKeptPageMemory);
  EXPECT_GE(kept, kKeptPageMemory - LargeBlockSize(1));
  {
    auto memory = std::make_shared<TzrPageMemory>();
    TzrPageStream page(memory);
    WritePieces(page, 'm', 10, 100);
    EXPECT_EQ(TzrPageMemory::Kept(), kept - memory->Reserved()) << "the next pages take a kept block";
    EXPECT_EQ(Bytes(page), std::string(1000, 'm'));
  }
  EXPECT_EQ(TzrPageMemory::Kept(), kept);
}

}  // namespace
