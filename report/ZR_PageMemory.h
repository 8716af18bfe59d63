// This file implements the memory of a report's prepared pages: the page streams take their blocks
// one after the other from large blocks of the system (LargeBlocks.h), which go back all at once
// with the pages. A page is written while its stream is the last one given a block, so it grows
// where it lies, copying nothing. The large blocks of the pages that went are kept for the next
// report (up to kKeptPageMemory bytes): memory new to the process costs a trap at its first write
// to each page (on a virtual machine a trap to its host too: 60 to 180 ms for 12 MB on the machine
// the benchmarks run on), memory it has written before costs nothing.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "Streams.h"

inline constexpr std::size_t kKeptPageMemory = std::size_t(16) << 20;

class TzrPageMemory {
 public:
  TzrPageMemory() = default;
  TzrPageMemory(const TzrPageMemory&) = delete;
  TzrPageMemory& operator=(const TzrPageMemory&) = delete;
  ~TzrPageMemory();

  // A block of NewCapacity bytes at least (the bytes given back in NewCapacity) holding the first
  // Kept bytes of Old (a block of Capacity bytes given here, or nullptr): Old itself when it is the
  // last block given and can grow or shrink in place, growing to what is asked on 4 KiB; a block
  // that moves takes half as much again as it held. Raises EStreamError when the system has no
  // memory left.
  void* Resize(void* Old, std::size_t Capacity, std::size_t& NewCapacity, std::size_t Kept);
  // The bytes this memory holds.
  std::size_t Reserved() const;
  // The bytes of the pages that went, kept for the next pages.
  static std::size_t Kept();

 private:
  struct TChunk {
    char* Start;
    std::size_t Size;
    std::size_t Used;
  };
  // Takes a large block of Bytes at least, a kept one when there is one.
  void AddChunk(std::size_t Bytes);
  std::vector<TChunk> FChunks;
  char* FLast = nullptr;  // the last block given, in the last chunk
};

// A page's stream, its blocks from its report's page memory. Nothing is given back before the
// memory goes: a page that shrinks or is cleared keeps its place unused.
class TzrPageStream : public TMemoryStream {
  VELBOR_DECLARE_CLASS(TzrPageStream, TMemoryStream)
 public:
  explicit TzrPageStream(std::shared_ptr<TzrPageMemory> Memory) : FPages(std::move(Memory)) {}
  ~TzrPageStream() override;

 protected:
  void* Realloc(std::int64_t& NewCapacity) override;

 private:
  std::shared_ptr<TzrPageMemory> FPages;
};
