// This file implements the yardstick of the hook benchmark: a bare winelib program, without the
// class library, that pages the benchmark's owner-data list view down once and writes the time it
// took, in milliseconds, to the file its command line names.
#include <cstdio>

#include "OwnerDataList.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  Bench::TOwnerDataList list;
  auto pump = [] {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  };
  if (!list.Activate(pump)) return 1;
  double pages = list.PageDown();
  double sent = list.SendMessages();
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) return 1;
  std::fprintf(out, "%.3f %.3f\n", pages, sent);
  return std::fclose(out) == 0 ? 0 : 1;
}
