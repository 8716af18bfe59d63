// This file gives memory for large buffers straight from the system, in blocks aligned on 2 MiB
// and marked for huge pages where the system has them: the first write to each new 4 KiB page
// traps into the system (on a virtual machine, into its host too), and a buffer of some megabytes
// written once pays that thousands of times; a huge page takes 512 of them in one.
#pragma once

#include <cstddef>

// The size a block of Bytes takes: a whole number of 2 MiB.
std::size_t LargeBlockSize(std::size_t Bytes);
// A block of LargeBlockSize(Bytes) bytes, zeroed, or nullptr when the system has no memory left.
void* AllocateLargeBlock(std::size_t Bytes);
// Gives back a block of AllocateLargeBlock (nothing for nullptr); Bytes as it was asked.
void FreeLargeBlock(void* Block, std::size_t Bytes);
