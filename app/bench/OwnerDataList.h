// This file implements the list the hook benchmark pages: an owner-data list view of many rows in
// a top-level window of its own (as in a common dialog over a large folder), made with the Windows
// API only, so that a bare winelib program (BareList.cpp) pages the same list as the benchmark
// does in the program's process.
#pragma once

#include <chrono>
#include <cstdio>

#include "WinApi.h"

namespace Bench {

class TOwnerDataList {
 public:
  static constexpr int kRows = 100000;
  static constexpr int kPages = 40;
  static constexpr int kMessages = 10000;

  TOwnerDataList() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSA wc{};
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "VelborBenchListParent";
    RegisterClassA(&wc);
    Frame = CreateWindowExA(0, wc.lpszClassName, "Liste", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 600, 500, nullptr,
                            nullptr, wc.hInstance, nullptr);
    List = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, 0, 0, 580, 460,
                           Frame, nullptr, wc.hInstance, nullptr);
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 400;
    column.pszText = const_cast<char*>("Nom");
    SendMessageA(List, LVM_INSERTCOLUMNA, 0, LPARAM(&column));
    SendMessageA(List, LVM_SETITEMCOUNT, kRows, 0);
  }
  ~TOwnerDataList() { DestroyWindow(Frame); }
  TOwnerDataList(const TOwnerDataList&) = delete;
  TOwnerDataList& operator=(const TOwnerDataList&) = delete;

  // Made the active window as the operator does, Pump handling the pending messages meanwhile;
  // false when it never became active within 10 seconds.
  template <typename TPump>
  bool Activate(TPump Pump) {
    SetForegroundWindow(Frame);
    SetFocus(List);
    for (auto start = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - start < std::chrono::seconds(10);) {
      Pump();
      if (GetActiveWindow() == Frame) return true;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return false;
  }
  // kMessages messages sent to the list's frame, as a list view sends its notifications; in
  // milliseconds.
  double SendMessages() {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kMessages; ++i) SendMessageA(Frame, WM_NULL, 0, 0);
    return Since(start);
  }
  // From the first row, kPages pages down, each painted; in milliseconds.
  double PageDown() {
    SendMessageA(List, WM_KEYDOWN, VK_HOME, 0);
    UpdateWindow(List);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPages; ++i) {
      SendMessageA(List, WM_KEYDOWN, VK_NEXT, 0);
      UpdateWindow(List);
    }
    return Since(start);
  }

 private:
  static double Since(std::chrono::steady_clock::time_point Start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
  }
  static LRESULT CALLBACK ParentProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg == WM_NOTIFY) {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(LParam);
      if (info->hdr.code == LVN_GETDISPINFOA && (info->item.mask & LVIF_TEXT)) {
        static char text[64];
        std::snprintf(text, sizeof text, "Fichier %06d.dat", info->item.iItem);
        info->item.pszText = text;
        return 0;
      }
    }
    return DefWindowProcA(Window, Msg, WParam, LParam);
  }

  HWND Frame = nullptr;
  HWND List = nullptr;
};

}  // namespace Bench
