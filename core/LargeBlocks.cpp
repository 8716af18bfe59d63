// This file implements the large blocks with the system's memory mapping (both builds run on
// Linux, the Windows one as a winelib program).
#include "LargeBlocks.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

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

void ReserveHeapInHugePages(std::size_t Reserve) {
#if defined(M_TOP_PAD) && defined(MADV_HUGEPAGE)
  if (Reserve == 0 || Reserve > std::size_t(INT_MAX)) return;
  // Each growth of the heap now takes Reserve bytes beyond what it needs; the next growth is
  // brought about at once by blocks of 64 KiB (under the size given its own mapping), taken
  // until the end of the heap moves, then given back to it.
  mallopt(M_TOP_PAD, int(Reserve));
  auto* before = static_cast<char*>(sbrk(0));
  if (before == reinterpret_cast<char*>(-1)) return;
  std::vector<void*> blocks;
  blocks.reserve(64);
  for (int i = 0; i < 64 && static_cast<char*>(sbrk(0)) == before; ++i) {
    void* block = std::malloc(64 * 1024);
    if (!block) break;
    blocks.push_back(block);
  }
  auto* after = static_cast<char*>(sbrk(0));
  for (void* block : blocks) std::free(block);
  if (after <= before) return;
  // Only whole huge pages of the room taken: the part of the heap below was mostly written.
  const auto first = (reinterpret_cast<std::uintptr_t>(before) + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
  const auto last = reinterpret_cast<std::uintptr_t>(after) & ~std::uintptr_t(kHugePage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)Reserve;
#endif
}
