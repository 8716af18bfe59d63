// Tests of the application, the screen, resources and timers.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "FileUtils.h"
#include "TextOrder.h"
#include "Resources.h"
#include "StandardCursor.h"
#include "Strings.h"
#include "TestForms.h"
#include "Timer.h"

namespace {

TEST(Resources, FormDescriptionsAreFoundByClassName) {
  EXPECT_TRUE(ResourceExists("TTESTDIALOG"));
  EXPECT_TRUE(ResourceExists("ttestdialog"));
  EXPECT_TRUE(HasFormResource(TTestLayout::StaticClass()));
  EXPECT_FALSE(HasFormResource(TForm::StaticClass()));
  std::string bytes = LoadResourceBytes("TTESTLAYOUT");
  EXPECT_EQ(bytes.rfind("object TestLayout: TTestLayout", 0), 0u);
  TResourceStream stream(MainInstance(), "TTESTLAYOUT", RT_RCDATA);
  EXPECT_EQ(stream.Size(), std::int64_t(bytes.size()));
  EXPECT_THROW(LoadResourceBytes("TNOSUCHFORM"), EResNotFound);
  EXPECT_THROW(TResourceStream(MainInstance(), "TNOSUCHFORM", RT_RCDATA), EResNotFound);
}

TEST(Application, TitleDefaultsToTheProgramName) {
  EXPECT_TRUE(SameText(ExtractFileName(Application->ExeName()), "ui_tests.exe"));
  EXPECT_EQ(Application->Title(), "ui_tests");
  EXPECT_NE(Application->Handle(), nullptr);
  EXPECT_FALSE(IsWindowVisible(Application->Handle()));
  Application->SetTitle("Inventaire");
  char text[32];
  GetWindowTextA(Application->Handle(), text, sizeof(text));
  EXPECT_EQ(String(text), "Inventaire");
  Application->SetTitle("ui_tests");
}

TEST(Application, HandleExceptionOutsideAnyWindow) {
  TModalScript script;
  try {
    throw EDatabaseError("Table absente");
  } catch (...) {
    Application->HandleException(nullptr);
  }
  try {
    throw std::runtime_error("natif");
  } catch (...) {
    Application->HandleException(nullptr);
  }
  ASSERT_EQ(script.Asked.size(), 2u);
  EXPECT_EQ(script.Asked[0].Text, "Table absente.");
  EXPECT_EQ(script.Asked[1].Text, "natif.");
}

TEST(Application, IdleRunsOnIdleAndTheActionUpdatesOfVisibleForms) {
  struct TCounter : TObject {
    int Idle = 0;
    void OnIdle(TObject*, bool& Done) {
      ++Idle;
      Done = true;
    }
  } counter;
  static int updates = 0;
  static TCustomForm* updated = nullptr;
  updates = 0;
  FormHooks.UpdateActions = [](TCustomForm* Form) {
    ++updates;
    updated = Form;
  };
  TFormPtr<TTestDialog> f(CreateForm<TTestDialog>(nullptr));
  f->Show();
  Application->OnIdle = TIdleEvent(&counter, &TCounter::OnIdle);
  // HandleMessage goes idle when the queue is empty, then waits for the next message: a thread
  // timer wakes it.
  PumpPending();
  UINT_PTR wake = SetTimer(nullptr, 0, 30, nullptr);
  for (int i = 0; i < 20 && counter.Idle == 0; ++i) Application->HandleMessage();
  KillTimer(nullptr, wake);
  Application->OnIdle = nullptr;
  FormHooks.UpdateActions = nullptr;
  EXPECT_GE(counter.Idle, 1);
  EXPECT_GE(updates, 1);
  EXPECT_NE(updated, nullptr);
}

TEST(Screen, CursorsStandardAndRegistered) {
  EXPECT_EQ(Screen->Cursors(crHourGlass), LoadCursorA(nullptr, IDC_WAIT));
  EXPECT_EQ(Screen->Cursors(crIBeam), LoadCursorA(nullptr, IDC_IBEAM));
  EXPECT_EQ(Screen->Cursors(crHandPoint), LoadCursorA(nullptr, IDC_HAND));
  HCURSOR own = CopyCursor(LoadCursorA(nullptr, IDC_CROSS));
  Screen->SetCursors(5, own);
  EXPECT_EQ(Screen->Cursors(5), own);
  Screen->SetCursors(5, nullptr);
  EXPECT_EQ(Screen->Cursors(5), LoadCursorA(nullptr, IDC_ARROW));
  // Registered resources are loaded when asked for; a missing one gives the arrow.
  Screen->SetCursorResource(6, nullptr, IDC_CROSS);
  Screen->SetCursorResource(7, MainInstance(), "NO_SUCH_CURSOR");
  EXPECT_EQ(Screen->Cursors(6), LoadCursorA(nullptr, IDC_CROSS));
  EXPECT_EQ(Screen->Cursors(7), LoadCursorA(nullptr, IDC_ARROW));
  HCURSOR replacing = CopyCursor(LoadCursorA(nullptr, IDC_SIZEALL));
  Screen->SetCursors(6, replacing);
  EXPECT_EQ(Screen->Cursors(6), replacing);
  Screen->SetCursors(6, nullptr);
  Screen->SetCursor(crHourGlass);
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  Screen->SetCursor(crDefault);
}

// Holds the system's loader lock on a thread of its own, as a library loading on a worker holds it
// for all of its loading, until Release or for at most ten seconds.
class TLoaderLockHolder {
 public:
  TLoaderLockHolder() {
    // Found before the thread starts: looking a procedure up takes the lock too.
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    FLock = reinterpret_cast<TLock>(reinterpret_cast<void*>(GetProcAddress(ntdll, "LdrLockLoaderLock")));
    FUnlock = reinterpret_cast<TUnlock>(reinterpret_cast<void*>(GetProcAddress(ntdll, "LdrUnlockLoaderLock")));
    FHeld = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    FRelease = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (FLock && FUnlock) FThread = CreateThread(nullptr, 0, &TLoaderLockHolder::Hold, this, 0, nullptr);
  }
  ~TLoaderLockHolder() {
    Release();
    if (FThread) {
      WaitForSingleObject(FThread, INFINITE);
      CloseHandle(FThread);
    }
    CloseHandle(FHeld);
    CloseHandle(FRelease);
  }
  bool WaitHeld() { return FThread && WaitForSingleObject(FHeld, 10000) == WAIT_OBJECT_0; }
  // Whether the thread has let the lock go, released or at the end of its ten seconds.
  bool LetGo() const { return FLetGo.load(); }
  void Release() { SetEvent(FRelease); }

 private:
  using TLock = LONG(WINAPI*)(ULONG, ULONG*, ULONG_PTR*);
  using TUnlock = LONG(WINAPI*)(ULONG, ULONG_PTR);
  static DWORD WINAPI Hold(LPVOID Data) {
    auto* self = static_cast<TLoaderLockHolder*>(Data);
    ULONG_PTR cookie = 0;
    self->FLock(0, nullptr, &cookie);
    SetEvent(self->FHeld);
    WaitForSingleObject(self->FRelease, 10000);
    self->FLetGo = true;
    self->FUnlock(0, cookie);
    return 0;
  }
  TLock FLock = nullptr;
  TUnlock FUnlock = nullptr;
  HANDLE FHeld = nullptr;
  HANDLE FRelease = nullptr;
  HANDLE FThread = nullptr;
  std::atomic<bool> FLetGo{false};
};

// A form's creation handler shows the hourglass and makes windows while the tab controls' library
// may be loading on a worker, which holds the loader lock meanwhile: once loaded, the standard
// cursors are had without that lock.
TEST(Screen, StandardCursorsAndWindowsWithoutTheLoaderLock) {
  TFormPtr<TTestLayout> form(CreateForm<TTestLayout>(nullptr));
  form->HandleNeeded();
  HCURSOR hourGlass = Screen->Cursors(crHourGlass);
  ASSERT_NE(hourGlass, nullptr);
  TLoaderLockHolder holder;
  ASSERT_TRUE(holder.WaitHeld());
  Screen->SetCursor(crHourGlass);
  EXPECT_EQ(Screen->Cursors(crHourGlass), hourGlass);
  auto* panel = new TTestPanel(form.get());
  panel->SetParent(form.get());
  panel->HandleNeeded();
  Screen->SetCursor(crDefault);
  EXPECT_FALSE(holder.LetGo()) << "waited for the loader lock";
  holder.Release();
  EXPECT_NE(panel->Handle(), nullptr);
  EXPECT_EQ(HCURSOR(GetClassLongPtrA(panel->Handle(), GCLP_HCURSOR)), StandardCursor(IDC_ARROW));
}

TEST(Screen, DesktopFontsAndMetrics) {
  EXPECT_EQ(Screen->Width(), GetSystemMetrics(SM_CXSCREEN));
  TRect area = Screen->WorkAreaRect();
  EXPECT_GT(area.Width(), 0);
  EXPECT_LE(area.Width(), Screen->Width());
  EXPECT_GT(Screen->PixelsPerInch(), 0);
  EXPECT_GT(Screen->Fonts()->Count(), 0);
  EXPECT_FALSE(Screen->HintFont()->Name().empty());
  EXPECT_FALSE(Screen->MenuFont()->Name().empty());
}

TEST(Timer, FiresWhileEnabledAndStopsWhenDisabled) {
  struct TTicks : TObject {
    int Count = 0;
    void Tick(TObject*) { ++Count; }
  } ticks;
  TTimer timer(nullptr);
  timer.SetInterval(20);
  timer.SetOnTimer(TNotifyEvent(&ticks, &TTicks::Tick));
  EXPECT_TRUE(WaitFor("two ticks of the timer", [&] { return ticks.Count >= 2; }));
  timer.SetEnabled(false);
  PumpPending();
  int stopped = ticks.Count;
  // Nothing must happen: seven intervals from the moment the timer was stopped and the queue empty.
  PumpFor(150);
  EXPECT_EQ(ticks.Count, stopped);
}

// The thread's message-only utility windows, which timers run on.
int UtilityWindowCount() {
  int count = 0;
  for (HWND w = nullptr; (w = FindWindowExA(HWND_MESSAGE, w, "TPUtilWindow", nullptr)) != nullptr;) {
    if (GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId()) ++count;
  }
  return count;
}

TEST(Timer, MakesItsWindowOnlyOnceItRunsAndRunsAgainWhenEnabledAgain) {
  struct TTicks : TObject {
    int Count = 0;
    void Tick(TObject*) { ++Count; }
  } ticks;
  const int before = UtilityWindowCount();
  // Timers that wait: disabled, without handler, of no interval.
  TTimer disabled(nullptr);
  disabled.SetEnabled(false);
  disabled.SetInterval(10);
  disabled.SetOnTimer(TNotifyEvent(&ticks, &TTicks::Tick));
  TTimer idle(nullptr);
  TTimer stopped(nullptr);
  stopped.SetInterval(0);
  stopped.SetOnTimer(TNotifyEvent(&ticks, &TTicks::Tick));
  EXPECT_EQ(UtilityWindowCount(), before);

  disabled.SetEnabled(true);
  EXPECT_EQ(UtilityWindowCount(), before + 1);
  ASSERT_TRUE(WaitFor("a tick of the timer enabled late", [&] { return ticks.Count >= 1; }));
  disabled.SetEnabled(false);
  PumpPending();
  const int afterStop = ticks.Count;
  PumpFor(100);
  EXPECT_EQ(ticks.Count, afterStop);
  disabled.SetEnabled(true);
  EXPECT_TRUE(WaitFor("a tick once enabled again", [&] { return ticks.Count > afterStop; }));
  disabled.SetEnabled(false);
}

TEST(Timer, ExceptionInOnTimerGoesToTheApplication) {
  struct TFailing : TObject {
    TTimer* Timer = nullptr;
    void Tick(TObject*) {
      Timer->SetEnabled(false);
      throw Exception("minuterie");
    }
  } failing;
  TModalScript script;
  TTimer timer(nullptr);
  failing.Timer = &timer;
  timer.SetInterval(10);
  timer.SetOnTimer(TNotifyEvent(&failing, &TFailing::Tick));
  ASSERT_TRUE(WaitFor("the exception to be shown", [&] { return !script.Asked.empty(); }));
  // The handler stopped the timer before it threw: no second tick.
  PumpFor(50);
  ASSERT_EQ(script.Asked.size(), 1u);
  EXPECT_EQ(script.Asked[0].Text, "minuterie.");
}

}  // namespace
