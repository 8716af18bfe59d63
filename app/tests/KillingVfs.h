// This file implements a SQLite file layer for tests of what a process killed in the middle of a
// write leaves: over the default layer, it counts the operations that change what is on disk
// (writes, truncations, syncs and deletions of the database and its journal) and, when asked, kills
// its process (SIGKILL, as `kill -9` does) just before a given one of them; asked, it counts the
// changes the program makes through the operating-system port in the same count.
#pragma once

#include <vector>

namespace KillingVfs {

// Becomes the default file layer of every connection opened from now on. KillBefore: the number
// (from 1) of the operation before which the process is killed; 0 only counts.
void Install(long long KillBefore);
// The operations counted since Install.
long long Operations();
// From now on, notes the operations on the files whose names hold NamePart (a copy's temporary
// file and its journal: ".~tmp"); the numbers of the first and the last of them, 0 when none.
void Watch(const char* NamePart);
long long FirstWatchedOperation();
long long LastWatchedOperation();
// From now on, counts the changes made through the operating-system port too (the files the
// program writes itself: an exchange's work files and their notes, its log), each one operation
// of the same count; the numbers of those operations.
void CountPortChanges();
const std::vector<long long>& PortChanges();

}  // namespace KillingVfs
