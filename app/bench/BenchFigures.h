// This file implements what the benchmark's parts share: the clock, medians, the printed line of a
// series of times, starting other programs, and the main window opened on the module's database as the program opens it.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "AnsiString.h"
#include "WinApi.h"

namespace Bench {

using Clock = std::chrono::steady_clock;

inline double Milliseconds(Clock::time_point Start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - Start).count();
}

inline double Median(std::vector<double> Times) {
  std::sort(Times.begin(), Times.end());
  return Times[Times.size() / 2];
}

// "  What   median ...  best ...  worst ..." in milliseconds.
inline void Print(const char* What, std::vector<double> Times) {
  std::sort(Times.begin(), Times.end());
  std::printf("  %-62s median %7.1f ms  best %7.1f ms  worst %7.1f ms\n", What, Times[Times.size() / 2],
              Times.front(), Times.back());
}

// The winelib module of a program (its .exe.so beside the .exe the build names).
String Module(const String& Program);

// A process started from a command line, its handles closed with it.
struct TProcess {
  PROCESS_INFORMATION Info{};
  bool Start(const String& CommandLine);
  bool Ended(DWORD Milliseconds) { return WaitForSingleObject(Info.hProcess, Milliseconds) == WAIT_OBJECT_0; }
  ~TProcess();
};

// The program's "base" folder as an installation has it: the report templates the benchmarks print
// and the connection pictures a record and its sheet show. Raises an Exception when one cannot be
// copied.
void PlaceBaseFiles();

// The module and the main window as the program creates them at its start, on the database beside
// this program, with the record window its first paint opens, and the dictionaries' rows read as
// the program reads them while the operator waits. Raises an Exception when a window never painted.
void OpenMainWindow();
// Frees the record window, the main window and the module.
void CloseMainWindow();

// The operator's pause: the program's message loop for that long, with the work it does while
// waiting (the rows datasets have still to read, then the texts their lookups search hashed, a
// slice at a time).
void Pause(int Milliseconds);
// How long the operator pauses before each timed path, in milliseconds.
constexpr int kOperatorPause = 300;

}  // namespace Bench
