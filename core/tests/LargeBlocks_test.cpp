// Tests of the large blocks: their sizes, their alignment, and that all of a block can be written.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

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

}  // namespace
