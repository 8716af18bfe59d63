// Tests of the large blocks: their sizes, their alignment, and that all of a block can be written;
// and of the heap's room reserved in huge pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "LargeBlocks.h"

namespace {

TEST(LargeBlocks, WholeHugePagesAlignedZeroedAndWritable) {
  constexpr std::size_t kHuge = std::size_t(2) << 20;
  EXPECT_EQ(LargeBlockSize(1), kHuge);
  EXPECT_EQ(LargeBlockSize(kHuge), kHuge);
  EXPECT_EQ(LargeBlockSize(kHuge + 1), 2 * kHuge);
  EXPECT_EQ(AllocateLargeBlock(0), nullptr);
  for (std::size_t asked : {std::size_t(100), kHuge + 1}) {
    auto* block = static_cast<unsigned char*>(AllocateLargeBlock(asked));
    ASSERT_NE(block, nullptr) << asked;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kHuge, 0u) << asked;
    const std::size_t size = LargeBlockSize(asked);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[size - 1], 0);
    std::memset(block, 0x5A, size);
    EXPECT_EQ(block[size - 1], 0x5A);
    FreeLargeBlock(block, asked);
  }
  FreeLargeBlock(nullptr, 100);
}

// The mappings of the process that lie within [From, To), with whether each may take huge pages.
struct TMapping {
  std::uintptr_t Start = 0, End = 0;
  bool HugePages = false;
};
std::vector<TMapping> MappingsWithin(std::uintptr_t From, std::uintptr_t To) {
  std::vector<TMapping> found;
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  TMapping* current = nullptr;
  while (std::getline(smaps, line)) {
    std::uintptr_t start = 0, end = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> start >> dash >> end && dash == '-') {
      current = nullptr;
      if (start >= From && end <= To) current = &found.emplace_back(TMapping{start, end, false});
    } else if (current && line.rfind("THPeligible:", 0) == 0) {
      current->HugePages = line.find('1') != std::string::npos;
    }
  }
  return found;
}

bool SystemGivesHugePagesOnAdvice() {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string text;
  std::getline(setting, text);
  return text.find("[always]") != std::string::npos || text.find("[madvise]") != std::string::npos;
}

TEST(LargeBlocks, HeapRoomReservedAndMarkedForHugePages) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator has no such heap";
#endif
  constexpr std::size_t kHuge = std::size_t(2) << 20;
  constexpr std::size_t kReserve = std::size_t(16) << 20;
  const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
  ReserveHeapInHugePages(kReserve);
  const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
  // The heap took the room at once, and keeps it free at its top once the blocks that made it grow
  // are given back, and after a small block is taken and freed.
  ASSERT_GT(after, before);
  void* small = std::malloc(100);
  std::free(small);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(sbrk(0)), after);
  EXPECT_GE(mallinfo2().keepcost, kReserve);
  if (!SystemGivesHugePagesOnAdvice()) GTEST_SKIP() << "huge pages are off on this system";
  // Every whole huge page of the new room, and nothing outside it, is marked.
  const std::uintptr_t first = (before + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t last = after & ~(kHuge - 1);
  std::size_t marked = 0;
  for (const TMapping& m : MappingsWithin(before, after)) {
    if (!m.HugePages) continue;
    EXPECT_GE(m.Start, first);
    EXPECT_LE(m.End, last);
    marked += m.End - m.Start;
  }
  EXPECT_EQ(marked, last - first);
}

}  // namespace
