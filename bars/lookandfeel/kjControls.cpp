// This file implements the control services of the look-and-feel library.
#include "kjControls.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Forms.h"
#include "Resources.h"

// Child components join and leave a host control through its IkjChildComponentHost interface,
// found by a dynamic cast. Apart from that, a start and finish pair registers the cursors and
// holds USER32 loaded, and a list of window and timer pairs records which timers the finish must
// still stop. A static object runs the finish at exit.
VELBOR_IMPLEMENT_CLASS(TkjControlChildComponent)

TkjControlChildComponent::~TkjControlChildComponent() {
  BeforeDestruction();
  // A null control, or one that is not a host, makes the cast give null, and nothing is told.
  if (auto* host = dynamic_cast<IkjChildComponentHost*>(FControl)) host->RemoveChildComponent(this);
}

void TkjControlChildComponent::SetParentComponent(TComponent* Value) {
  TkjComponent::SetParentComponent(Value);
  // FControl is not set here; the host receives the child and has to call SetControl if it wants
  // to be remembered.
  if (auto* host = dynamic_cast<IkjChildComponentHost*>(Value)) host->AddChildComponent(this);
}

const char* const LookAndFeelCursorNames[14] = {
    "KJ_DRAGCOPYCURSOR",  "KJ_FULLSCROLLCURSOR", "KJ_HORSCROLLCURSOR", "KJ_VERSCROLLCURSOR",
    "KJ_UPSCROLLCURSOR",  "KJ_RIGHTSCROLLCURSOR", "KJ_DOWNSCROLLCURSOR", "KJ_LEFTSCROLLCURSOR",
    "KJ_REMOVECURSOR",    "KJ_VERTSIZECURSOR",   "KJ_HORZSIZECURSOR",  "KJ_MULTIDRAGCURSOR",
    "KJ_NODROPCURSOR",    "KJ_DRAGCURSOR"};

namespace {
bool ControlsStarted = false;
HMODULE User32Module = nullptr;
std::vector<std::pair<HWND, UINT_PTR>> TrackingTimers;

struct TControlsFinisher {
  ~TControlsFinisher() { FinishLookAndFeelControls(); }
} ControlsFinisher;
}  // namespace

void StartLookAndFeelControls() {
  if (ControlsStarted) return;
  ControlsStarted = true;
  // The name's index gives the identifier, so the array must keep the order of the crkj constants:
  // index 13 is 2113, crkjDrag.
  for (int i = 0; i < 14; ++i) Screen->SetCursorResource(crkjDragCopy + i, MainInstance(), LookAndFeelCursorNames[i]);
  User32Module = LoadLibraryA("USER32");
}

void FinishLookAndFeelControls() {
  // A control that is still registered now lost its chance to stop its timer: stop it here
  // rather than fail the program's end.
  for (const auto& [wnd, id] : TrackingTimers) KillTimer(wnd, id);
  TrackingTimers.clear();
  // Handles up to 32 count as a failed load, null among them, and are not freed.
  if (reinterpret_cast<INT_PTR>(User32Module) > 32) FreeLibrary(User32Module);
  User32Module = nullptr;
  ControlsStarted = false;
}

void AddMouseTrackingTimer(HWND Wnd, UINT_PTR TimerId) {
  // Window and identifier together form the key, so one window can register several timers.
  auto entry = std::make_pair(Wnd, TimerId);
  if (std::find(TrackingTimers.begin(), TrackingTimers.end(), entry) == TrackingTimers.end())
    TrackingTimers.push_back(entry);
}

void RemoveMouseTrackingTimer(HWND Wnd, UINT_PTR TimerId) {
  auto entry = std::make_pair(Wnd, TimerId);
  // This only forgets the entry and does not stop the timer; a pair that is not listed changes
  // nothing.
  TrackingTimers.erase(std::remove(TrackingTimers.begin(), TrackingTimers.end(), entry), TrackingTimers.end());
}

int MouseTrackingTimerCount() { return int(TrackingTimers.size()); }
