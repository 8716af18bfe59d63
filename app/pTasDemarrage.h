// This file implements the heap room the program's start fills, written first on a worker thread.
// Each 4 KiB page of memory first written costs the writer a trap to the virtual machine's host
// (13 to 21 µs on the benchmarks' machine), and the start writes some megabytes of new heap (the
// data module, the main window, the record window's 642 components). The room is taken from the
// C library's heap as the program starts and its pages are written by a worker while the program's
// thread makes its first window; each block is given back to the heap as soon as its pages are
// written, below a block kept for the process, so the heap does not hand the room back to
// the system and the start's allocations are carved from pages already there.
#pragma once

#include <cstddef>
#include <thread>
#include <vector>

class TTasDemarrage {
 public:
  // Takes Octets of room in blocks the C library serves from its heap (not mapped apart), and
  // starts the worker. Without a worker the blocks are given back at once, unwritten.
  explicit TTasDemarrage(std::size_t Octets);
  // Waits for the worker.
  ~TTasDemarrage();
  TTasDemarrage(const TTasDemarrage&) = delete;
  TTasDemarrage& operator=(const TTasDemarrage&) = delete;

  // Waits until every block is written and given back.
  void Attendre();
  // The address range the blocks covered (for tests: what the heap serves next comes from it).
  const char* Debut() const { return FDebut; }
  const char* Fin() const { return FFin; }

  // The size of each block: under the size from which the C library maps a block of its own.
  static constexpr std::size_t kBloc = 124 * 1024;

 private:
  std::vector<char*> FBlocs;
  const char* FDebut = nullptr;
  const char* FFin = nullptr;
  std::thread FOuvrier;
};
