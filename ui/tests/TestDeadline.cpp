// This file implements the watch that ends a GUI test program when a case runs past its time.
#include "TestDeadline.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ProgramState.h"

namespace {
const char kAccountWindowClass[] = "VelborTestDeadlineAccount";
const UINT kGiveAccount = WM_APP + 0x2d1;
// How long the watch waits for the test thread's loop to give its account.
constexpr UINT kAccountWait = 5000;
}  // namespace

TTestDeadline::TTestDeadline(int Seconds) : FSeconds(Seconds), FTestThread(GetCurrentThreadId()) {
  const testing::TestInfo* Info = testing::UnitTest::GetInstance()->current_test_info();
  std::snprintf(FName, sizeof(FName), "%s%s%s", Info != nullptr ? Info->test_suite_name() : "a test",
                Info != nullptr ? "." : "", Info != nullptr ? Info->name() : "");
  static bool Registered = false;
  if (!Registered) {
    WNDCLASSA Class{};
    Class.lpfnWndProc = &AccountWindowProc;
    Class.hInstance = GetModuleHandleA(nullptr);
    Class.lpszClassName = kAccountWindowClass;
    Registered = RegisterClassA(&Class) != 0;
  }
  // A message-only window: every loop of the thread (a box's, a menu's, a wait's) delivers what is
  // sent to it.
  FAccountWindow = CreateWindowExA(0, kAccountWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
  FDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  FWatch = CreateThread(nullptr, 0, &Watch, this, 0, nullptr);
}

TTestDeadline::~TTestDeadline() {
  SetEvent(FDone);
  // The watch may be sending its request: the thread's messages run until it has ended.
  while (MsgWaitForMultipleObjects(1, &FWatch, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
    MSG Msg;
    PeekMessageA(&Msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  CloseHandle(FWatch);
  CloseHandle(FDone);
  if (FAccountWindow != nullptr) DestroyWindow(FAccountWindow);
}

LRESULT CALLBACK TTestDeadline::AccountWindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (Message != kGiveAccount) return DefWindowProcA(Window, Message, WParam, LParam);
  try {
    *reinterpret_cast<std::string*>(LParam) = ProgramState();
  } catch (...) {
    *reinterpret_cast<std::string*>(LParam) = "(the account failed)\n";
  }
  return 1;
}

DWORD WINAPI TTestDeadline::Watch(void* Self) {
  auto* Deadline = static_cast<TTestDeadline*>(Self);
  if (WaitForSingleObject(Deadline->FDone, DWORD(Deadline->FSeconds) * 1000) == WAIT_OBJECT_0) return 0;
  std::fflush(stdout);
  std::fprintf(stderr, "%s still running after %d s: stopped (a loop that never ends?)\n", Deadline->FName,
               Deadline->FSeconds);
  std::fflush(stderr);
  // The account is written into a string the watch leaves to the test thread: its loop fills it
  // while the request waits; a loop that took no message within the wait leaves the account to be
  // told from here (the request may still be taken later: the string is never freed).
  auto* Asked = new std::string;
  DWORD_PTR Answer = 0;
  std::string Account;
  if (Deadline->FAccountWindow != nullptr &&
      SendMessageTimeoutA(Deadline->FAccountWindow, kGiveAccount, 0, LPARAM(Asked), SMTO_NORMAL, kAccountWait, &Answer)) {
    Account = *Asked;
  } else {
    Account = "(the test thread took no message within " + std::to_string(kAccountWait / 1000) +
              " s: told from outside)\n" + ProgramStateOf(Deadline->FTestThread);
  }
  std::fputs(Account.c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(3);
}
