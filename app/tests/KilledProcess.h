// This file implements the start of a test of the program's own in a process of its own, for the
// tests that kill that process on the way (KillingVfs) and look at what it left.
#pragma once

#include <utility>
#include <vector>

#include "AnsiString.h"

namespace KilledProcess {

// Runs this test program again on its test Test alone (a disabled one, "Suite.DISABLED_Name"),
// with the environment variables of Environment set for it and cleared again here, its output
// thrown away; whether it ended within a minute (it is ended otherwise).
bool RunOwnTest(const String& Test, const std::vector<std::pair<const char*, String>>& Environment);

}  // namespace KilledProcess
