// This file implements the start of a test of the program's own in a process of its own, for the
// tests that kill that process on the way and look at what it left: killed by a file layer of
// SQLite's (app/tests/KillingVfs.h), or before a given change of the disk it makes through the
// operating-system port (KillBeforePortChange).
#pragma once

#include <utility>
#include <vector>

#include "AnsiString.h"

namespace KilledProcess {

// Runs this test program again on its test Test alone (a disabled one, "Suite.DISABLED_Name"),
// with the environment variables of Environment set for it and cleared again here, its output
// thrown away; whether it ended within a minute (it is ended otherwise).
bool RunOwnTest(const String& Test, const std::vector<std::pair<const char*, String>>& Environment);

// From now on, counts the changes of the disk this process makes through the operating-system
// port (a file created, written, forced to the disk, deleted, renamed...) and kills the process
// (SIGKILL, as `kill -9` does) just before the KillBefore-th of them; 0 only counts.
void KillBeforePortChange(long long KillBefore);
// The changes counted since.
long long PortChangesCounted();

}  // namespace KilledProcess
