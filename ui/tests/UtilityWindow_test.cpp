// Tests of utility windows and of the listeners of the system's broadcast changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Forms.h"
#include "UiTestSupport.h"
#include "UtilityWindow.h"

namespace {

// Records the messages its method is given.
class TRecorder : public TObject {
 public:
  std::vector<UINT> Messages;
  // While this is null, WndProc only records and leaves Message.Result untouched; the tests set it
  // once the allocation has returned the handle.
  HWND Window = nullptr;
  void WndProc(TMessage& Message) {
    Messages.push_back(Message.Msg);
    if (Window) Message.Result = DefWindowProcA(Window, Message.Msg, Message.WParam, Message.LParam);
  }
  int Count(UINT Msg) const { return int(std::count(Messages.begin(), Messages.end(), Msg)); }
};

// GA_PARENT gives the parent and not the owner, so an owned popup still counts as top-level, while
// a message-only window has another parent than the desktop.
bool IsTopLevel(HWND Wnd) { return GetAncestor(Wnd, GA_PARENT) == GetDesktopWindow(); }

struct TSearch {
  HWND Wanted;
  bool Found;
};

BOOL CALLBACK FindListedWindow(HWND Candidate, LPARAM Data) {
  auto* search = reinterpret_cast<TSearch*>(Data);
  if (Candidate == search->Wanted) search->Found = true;
  // Returning FALSE ends the enumeration at the match. EnumWindows then returns FALSE too, so
  // IsListedTopLevel reads Found and not that result.
  return !search->Found;
}

bool IsListedTopLevel(HWND Wnd) {
  TSearch search{Wnd, false};
  EnumWindows(&FindListedWindow, LPARAM(&search));
  return search.Found;
}

constexpr UINT WM_TESTPOSTED = WM_USER + 7;

TEST(UtilityWindow, MessageOnlyWindowHearsPostedMessagesAndTimersButIsNoTopLevelWindow) {
  TRecorder recorder;
  HWND wnd = AllocateHWnd(TWndMethod(&recorder, &TRecorder::WndProc));
  recorder.Window = wnd;
  ASSERT_TRUE(IsWindow(wnd));
  EXPECT_FALSE(IsTopLevel(wnd));
  EXPECT_FALSE(IsListedTopLevel(wnd));
  PostMessageA(wnd, WM_TESTPOSTED, 0, 0);
  SetTimer(wnd, 1, 10, nullptr);
  EXPECT_TRUE(WaitFor("the posted message and a timer tick", [&] {
    // The message is posted once, so exactly one is expected; the timer repeats about every 10 ms
    // until KillTimer, so a slow wait may see several ticks.
    return recorder.Count(WM_TESTPOSTED) == 1 && recorder.Count(WM_TIMER) >= 1;
  }));
  KillTimer(wnd, 1);
  DeallocateHWnd(wnd);
  EXPECT_FALSE(IsWindow(wnd));
}

TEST(UtilityWindow, TopLevelWindowCanOwnAPopup) {
  TRecorder recorder;
  HWND wnd = AllocateTopLevelHWnd(TWndMethod(&recorder, &TRecorder::WndProc));
  recorder.Window = wnd;
  ASSERT_TRUE(IsWindow(wnd));
  EXPECT_TRUE(IsTopLevel(wnd));
  EXPECT_FALSE(IsWindowVisible(wnd));
  // For a WS_POPUP window the parent argument names the owner, which GW_OWNER reads back below.
  HWND popup = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, wnd, nullptr, nullptr, nullptr);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), wnd);
  // Destroyed before its owner, since destroying an owner destroys the windows it owns as well.
  DestroyWindow(popup);
  DeallocateHWnd(wnd);
}

// A listener of the system's changes, removable from inside its own notification.
class TUtilityListener : public TObject {
 public:
  std::vector<UINT> Heard;
  TUtilityListener* RemoveOnHearing = nullptr;
  void Changed(TMessage& Message) {
    Heard.push_back(Message.Msg);
    if (RemoveOnHearing) RemoveSystemChangeListener(TWndMethod(RemoveOnHearing, &TUtilityListener::Changed));
  }
  // Builds a new TWndMethod at each call; adding twice and removing later count on two of them for
  // the same listener being taken as equal.
  TWndMethod Method() { return TWndMethod(this, &TUtilityListener::Changed); }
};

TEST(SystemChangeListeners, BroadcastChangesReachEveryListenerOnceThroughTheApplicationWindow) {
  TUtilityListener first, second;
  AddSystemChangeListener(first.Method());
  AddSystemChangeListener(first.Method());  // listed once
  AddSystemChangeListener(second.Method());
  EXPECT_EQ(SystemChangeWindow(), Application->Handle());
  // As the system tells a change: to every top-level window.
  DWORD_PTR result;
  // The 5000 ms limit applies to each window in turn, and hung ones are given up early, so another
  // program cannot block the test for good.
  SendMessageTimeoutA(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
  SendMessageA(SystemChangeWindow(), WM_THEMECHANGED, 0, 0);
  // Only the system's changes are passed on.
  SendMessageA(SystemChangeWindow(), WM_TESTPOSTED, 0, 0);
  // Comparing the whole list also catches a second delivery from the double registration, or
  // WM_TESTPOSTED passed on.
  EXPECT_EQ(first.Heard, (std::vector<UINT>{WM_SYSCOLORCHANGE, WM_THEMECHANGED}));
  EXPECT_EQ(second.Heard, (std::vector<UINT>{WM_SYSCOLORCHANGE, WM_THEMECHANGED}));
  RemoveSystemChangeListener(first.Method());
  SendMessageA(SystemChangeWindow(), WM_SETTINGCHANGE, 0, 0);
  EXPECT_EQ(first.Heard.size(), 2u);
  EXPECT_EQ(second.Heard.back(), UINT(WM_SETTINGCHANGE));
  // The listeners are locals, so each is unregistered before the test returns and its object goes
  // away.
  RemoveSystemChangeListener(second.Method());
}

TEST(SystemChangeListeners, AListenerRemovedDuringANotificationIsNotToldAnyMore) {
  TUtilityListener remover, removed;
  remover.RemoveOnHearing = &removed;
  // The order matters: remover has to hear the change first, or removed would already have
  // recorded it when it is taken off.
  AddSystemChangeListener(remover.Method());
  AddSystemChangeListener(removed.Method());
  SendMessageA(SystemChangeWindow(), WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(remover.Heard.size(), 1u);
  EXPECT_TRUE(removed.Heard.empty());
  RemoveSystemChangeListener(remover.Method());
}

}  // namespace
