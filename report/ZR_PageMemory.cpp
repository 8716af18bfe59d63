// This file implements the memory of a report's prepared pages and their streams.
#include "ZR_PageMemory.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

#include "Exceptions.h"
#include "LargeBlocks.h"
#include "StrUtils.h"

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TzrPageStream)

namespace {

// Blocks are given on 16 bytes, and taken from the system 2 MiB at least at a time (a page of a
// list takes some 60 KiB).
constexpr std::size_t kAlignment = 16;
constexpr std::size_t kChunk = std::size_t(2) << 20;

std::size_t Aligned(std::size_t Bytes) { return (Bytes + kAlignment - 1) & ~(kAlignment - 1); }
// The room the last block takes at a time as it grows in place.
constexpr std::size_t kInPlaceStep = 4096;
std::size_t InPlaceStep(std::size_t Bytes) { return (Bytes + kInPlaceStep - 1) & ~(kInPlaceStep - 1); }

// The large blocks of the pages that went, for the next pages.
struct TKeptBlocks {
  std::mutex Lock;
  std::vector<std::pair<char*, std::size_t>> Blocks;
  std::size_t Bytes = 0;
};

TKeptBlocks& KeptBlocks() {
  static TKeptBlocks kept;
  return kept;
}

}  // namespace

TzrPageMemory::~TzrPageMemory() {
  TKeptBlocks& kept = KeptBlocks();
  std::lock_guard<std::mutex> lock(kept.Lock);
  for (const TChunk& chunk : FChunks)
    if (kept.Bytes + chunk.Size <= kKeptPageMemory) {
      kept.Blocks.emplace_back(chunk.Start, chunk.Size);
      kept.Bytes += chunk.Size;
    } else {
      FreeLargeBlock(chunk.Start, chunk.Size);
    }
}

std::size_t TzrPageMemory::Kept() {
  TKeptBlocks& kept = KeptBlocks();
  std::lock_guard<std::mutex> lock(kept.Lock);
  return kept.Bytes;
}

std::size_t TzrPageMemory::Reserved() const {
  std::size_t bytes = 0;
  for (const TChunk& chunk : FChunks) bytes += chunk.Size;
  return bytes;
}

void* TzrPageMemory::Resize(void* Old, std::size_t Capacity, std::size_t& NewCapacity, std::size_t Kept) {
  const std::size_t asked = Aligned(NewCapacity);
  if (Old != nullptr && Old == FLast) {
    // The last block given grows where it lies, copying nothing, and only to what is asked (on
    // 4 KiB): a page written out leaves no unused room behind it, so the pages of a report take
    // their bytes and little more, and fit the blocks kept from the report before.
    TChunk& last = FChunks.back();
    const std::size_t offset = std::size_t(FLast - last.Start);
    if (offset + asked <= last.Size) {
      NewCapacity = asked > Capacity ? std::min(InPlaceStep(asked), last.Size - offset) : asked;
      last.Used = offset + NewCapacity;
      return Old;
    }
  }
  // A block that moves takes half as much again as it held: a stream that grows while others are
  // written moves a bounded number of times.
  NewCapacity = Old != nullptr ? std::max(asked, Aligned(Capacity + Capacity / 2)) : asked;
  if (FChunks.empty() || FChunks.back().Size - FChunks.back().Used < NewCapacity) AddChunk(NewCapacity);
  TChunk& chunk = FChunks.back();
  char* block = chunk.Start + chunk.Used;
  chunk.Used += NewCapacity;
  if (Old != nullptr) std::memcpy(block, Old, std::min({Kept, Capacity, NewCapacity}));
  FLast = block;
  return block;
}

void TzrPageMemory::AddChunk(std::size_t Bytes) {
  {
    TKeptBlocks& kept = KeptBlocks();
    std::lock_guard<std::mutex> lock(kept.Lock);
    auto found = std::find_if(kept.Blocks.begin(), kept.Blocks.end(), [&](const auto& block) { return block.second >= Bytes; });
    if (found != kept.Blocks.end()) {
      FChunks.push_back({found->first, found->second, 0});
      kept.Bytes -= found->second;
      kept.Blocks.erase(found);
      return;
    }
  }
  const std::size_t size = std::max(kChunk, Bytes);
  void* start = AllocateLargeBlock(size);
  if (start == nullptr) throw EStreamError("Mémoire insuffisante pour les pages de l'état"_a);
  FChunks.push_back({static_cast<char*>(start), LargeBlockSize(size), 0});
}

TzrPageStream::~TzrPageStream() {
  // The base's destructor would give the block to the C heap.
  Clear();
}

void* TzrPageStream::Realloc(std::int64_t& NewCapacity) {
  if (NewCapacity <= 0) {
    NewCapacity = 0;
    return nullptr;
  }
  // A shrinking stream keeps its block; the memory decides how much a growing one takes.
  if (NewCapacity <= Capacity()) {
    NewCapacity = Capacity();
    return Memory();
  }
  std::size_t capacity = std::size_t(NewCapacity);
  void* block = FPages->Resize(Memory(), std::size_t(Capacity()), capacity, std::size_t(Size()));
  NewCapacity = std::int64_t(capacity);
  return block;
}
