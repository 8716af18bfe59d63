// This file implements the heap room the program's start fills, written first beside the program's
// thread. Each 4 KiB page of memory first written costs the writer a trap to the virtual machine's
// host (13 to 21 µs on the benchmarks' machine), and the start writes some megabytes of new heap
// (the data module, the main window, the record window's 642 components). The room is taken from
// the C library's heap as the program starts and its pages are written by a writer of its own
// while the program's thread makes its first window; the blocks are then given back to the heap,
// below a block kept for the process, so the heap does not hand the room back to the system and the
// start's allocations are carved from pages already there.
//
// The writer is a bare kernel thread sharing the process's memory, not a thread of the C library:
// once the C library has made a second thread it locks every stream at each character and takes
// its heap's lock at each allocation, and the first window starts Wine's display driver, which
// reads the input method's tables (over a megabyte) a character at a time. The writer only writes
// bytes; the program's thread gives the blocks back.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class TTasDemarrage {
 public:
  // Takes Octets of room in blocks the C library serves from its heap (not mapped apart), and
  // starts the writer. Without a writer the blocks are given back at once, unwritten.
  explicit TTasDemarrage(std::size_t Octets);
  // Waits for the writer.
  ~TTasDemarrage();
  TTasDemarrage(const TTasDemarrage&) = delete;
  TTasDemarrage& operator=(const TTasDemarrage&) = delete;

  // Waits until every block is written, and gives them back to the heap.
  void Attendre();
  // The address range the blocks covered (for tests: what the heap serves next comes from it).
  const char* Debut() const { return FDebut; }
  const char* Fin() const { return FFin; }

  // The size of each block: under the size from which the C library maps a block of its own.
  static constexpr std::size_t kBloc = 124 * 1024;

 private:
  struct TEcrivain;
  std::vector<char*> FBlocs;
  const char* FDebut = nullptr;
  const char* FFin = nullptr;
  std::unique_ptr<TEcrivain> FEcrivain;
};
