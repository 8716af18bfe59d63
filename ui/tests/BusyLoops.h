// This file implements processors kept busy beside the program under test, as the other programs of
// a loaded machine keep them: threads that loop without rest while the object lives.
#pragma once

#include "WinApi.h"

#include <atomic>
#include <bitset>
#include <vector>

class TBusyLoops {
 public:
  explicit TBusyLoops(int Count) {
    for (int i = 0; i < Count; ++i) FThreads.push_back(CreateThread(nullptr, 0, &TBusyLoops::Spin, &FStop, 0, nullptr));
  }
  ~TBusyLoops() {
    FStop = true;
    for (HANDLE Thread : FThreads) {
      WaitForSingleObject(Thread, INFINITE);
      CloseHandle(Thread);
    }
  }
  TBusyLoops(const TBusyLoops&) = delete;
  TBusyLoops& operator=(const TBusyLoops&) = delete;

  // The processors the program may run on, which the display server and the window manager of its
  // test run share (they are started with the same set).
  static int ProgramProcessors() {
    DWORD_PTR Process = 0, System = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &Process, &System) || Process == 0) return 1;
    return int(std::bitset<sizeof(DWORD_PTR) * 8>(Process).count());
  }

 private:
  static DWORD WINAPI Spin(void* Stop) {
    auto* End = static_cast<std::atomic<bool>*>(Stop);
    unsigned long Turns = 0;
    while (!End->load(std::memory_order_relaxed)) ++Turns;
    return DWORD(Turns & 1);
  }
  std::atomic<bool> FStop{false};
  std::vector<HANDLE> FThreads;
};
