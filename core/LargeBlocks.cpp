// This file implements the large blocks with the system's memory mapping (both builds run on
// Linux, the Windows one as a winelib program).
#include "LargeBlocks.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

}  // namespace

std::size_t LargeBlockSize(std::size_t Bytes) { return (Bytes + kHugePage - 1) & ~(kHugePage - 1); }

void* AllocateLargeBlock(std::size_t Bytes) {
  const std::size_t size = LargeBlockSize(Bytes);
  if (size == 0) return nullptr;
  // One huge page more than asked, then only the aligned part kept.
  void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto first = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t start = (first + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
  const std::uintptr_t end = start + size;
  if (start > first) munmap(mapped, start - first);
  if (first + size + kHugePage > end) munmap(reinterpret_cast<void*>(end), first + size + kHugePage - end);
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(start);
}

void FreeLargeBlock(void* Block, std::size_t Bytes) {
  if (Block != nullptr) munmap(Block, LargeBlockSize(Bytes));
}
