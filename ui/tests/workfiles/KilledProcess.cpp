// This file implements the start of a test in a process of its own (see KilledProcess.h).
#include "KilledProcess.h"

#include "WinApi.h"

#include "OsPort.h"

#include <signal.h>
#include <unistd.h>

namespace KilledProcess {

namespace {

// Starts the test program again as a child process that runs one test, and lets a process kill
// itself at a chosen change of the disk. RunOwnTest prepares the child's environment and output,
// then waits for it. KillBeforePortChange, called in the process that is to die, resets the shared
// counter and installs the hook that advances it.
long long PortChanges = 0;
long long KillAt = 0;

}  // namespace

bool RunOwnTest(const String& Test, const std::vector<std::pair<const char*, String>>& Environment) {
  for (const auto& [name, value] : Environment) SetEnvironmentVariableA(name, value.c_str());
  String program = OsPort::ProgramPath();
  // CreateProcessA below gets no environment block, so the child inherits this process's
  // variables: they are set before it and cleared after it.
  if (OsPort::FileExists(program + ".so")) program += ".so";
  String line = "\"" + program + "\" --gtest_also_run_disabled_tests --gtest_filter=" + Test;
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdOutput = nul;
  start.hStdError = nul;
  PROCESS_INFORMATION process{};
  const bool started =
      CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process) != 0;
  CloseHandle(nul);
  for (const auto& [name, value] : Environment) SetEnvironmentVariableA(name, nullptr);
  if (!started) return false;
  const bool ended = WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return ended;
}

void KillBeforePortChange(long long KillBefore) {
  PortChanges = 0;
  KillAt = KillBefore;
  OsPort::SetChangeHook([] {
    // The count rises before the comparison, so it starts at 1 and a KillAt of 0 never matches.
    if (++PortChanges == KillAt) kill(getpid(), SIGKILL);
  });
}

long long PortChangesCounted() { return PortChanges; }

}  // namespace KilledProcess
