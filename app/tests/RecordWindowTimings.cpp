// This file implements the timed paths of the record window.
#include "RecordWindowTimings.h"

#include <chrono>
#include <time.h>

#include "StrUtils.h"
#include "pFrmZoneHumide.h"
#include "pdmVelbor.h"

namespace AppTest {

// Counts only the calling thread, so a single reading means little and callers subtract two. 2 s
// and 500,000 ns give 2000.5.
double ThreadCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

namespace {

using Clock = std::chrono::steady_clock;

// Found carries the address of the caller's HWND. Returning FALSE ends the enumeration at the
// first window still to paint.
BOOL CALLBACK FindUnpainted(HWND Window, LPARAM Found) {
  if (IsWindowVisible(Window) && GetUpdateRect(Window, nullptr, FALSE)) {
    *reinterpret_cast<HWND*>(Found) = Window;
    return FALSE;
  }
  return TRUE;
}

// The window itself is tested first because EnumChildWindows visits only its descendants. With a
// null rectangle, GetUpdateRect just tells whether an update region is pending, and hidden windows
// are passed over.
bool Unpainted(HWND Window) {
  if (IsWindowVisible(Window) && GetUpdateRect(Window, nullptr, FALSE)) return true;
  HWND found = nullptr;
  EnumChildWindows(Window, FindUnpainted, LPARAM(&found));
  return found != nullptr;
}

// Runs Path, then handles messages until Reached holds and Fiche is painted.
template <class TPath, class TReached>
TRecordTiming Time(TfrmZoneHumide* Fiche, TPath Path, TReached Reached) {
  double cpu = ThreadCpuMilliseconds();
  Clock::time_point start = Clock::now();
  Path();
  // Set after Path returns, so the ten seconds limit only the wait that follows, not Path's own
  // work.
  DWORD deadline = GetTickCount() + 10000;
  for (;;) {
    Application->ProcessMessages();
    if (Reached() && !Unpainted(Fiche->Handle())) break;
    // An empty timing keeps both values at -1, so Done() is false.
    if (GetTickCount() > deadline) return {};
    // Sleeps until input arrives or 1 ms passes: spinning would inflate the processor time, and a
    // longer wait the elapsed time.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }
  return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(), ThreadCpuMilliseconds() - cpu};
}

}  // namespace

bool PumpUntilPainted(TWinControl* Control, int Milliseconds) {
  DWORD deadline = GetTickCount() + DWORD(Milliseconds);
  for (;;) {
    Application->ProcessMessages();
    if (!Unpainted(Control->Handle())) return true;
    // Tested after a round of messages, so even a limit of 0 handles what is pending once.
    if (GetTickCount() > deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

TRecordTiming OpenFromList(TfrmZoneHumide* Fiche, const String& Code) {
  if (Fiche->OxPageControl->ActivePage() != Fiche->tsListe) return {};
  if (!dmVelbor->qListeZoneHumide->Locate("zh_code", Code, {})) return {};
  // The operator's double click lands on a list that has the focus already.
  if (Fiche->OxDBGrid1->CanFocus()) Fiche->OxDBGrid1->SetFocus();
  // The list's focus closed the record shown (the grid's OnEnter), as before the operator's click.
  if (dmVelbor->qDetailZoneHumide->Active()) Fiche->OxDBGrid1Enter(Fiche->OxDBGrid1);
  // Painting left over from the focus change and the closed record is finished before the clocks
  // start, so it isn't counted.
  if (!PumpUntilPainted(Fiche)) return {};
  return Time(
      Fiche, [&] { Fiche->OxDBGrid1->OnDblClick(Fiche->OxDBGrid1); },
      [&] {
        // The field is read only once the query is active, and its code is compared so that
        // another record's sheet doesn't end the timing.
        return Fiche->OxPageControl->ActivePage() == Fiche->ts1_1 && dmVelbor->qDetailZoneHumide->Active() &&
               dmVelbor->qDetailZoneHumide->FieldByName("ZH_CODE")->AsString() == Code;
      });
}

TRecordTiming ShowSheet(TfrmZoneHumide* Fiche, int Index) {
  TTabSheet* Sheet = Fiche->OxPageControl->Pages(Index);
  // Copy counts from 1, so the first two characters are dropped: a sheet named "ts1_1" gives the
  // button "oxeBtn1_1".
  const String Name = Index == 0 ? String("oxebtnListe") : "oxeBtn" + Copy(Sheet->Name(), 3, 255);
  auto* Button = dynamic_cast<TOxCustomLookOutButton*>(Fiche->FindComponent(Name));
  if (Button == nullptr || !Button->OnClick) return {};
  auto* Group = dynamic_cast<TOxLookOutPage*>(Button->Parent());
  return Time(
      Fiche,
      [&] {
        // Inside the timed path, so a change of group counts in the result.
        if (Group != nullptr && Fiche->OxLookOut->GetActivePage() != Group) Fiche->OxLookOut->SetActivePage(Group);
        Button->OnClick(Button);
      },
      [&] { return Fiche->OxPageControl->ActivePage() == Sheet; });
}

TRecordTiming Validate(TfrmZoneHumide* Fiche) {
  if (!Fiche->EnEdition()) return {};
  return Time(
      Fiche, [&] { Fiche->OxExpressButton7Click(Fiche->bbtnValidation); },
      [&] { return Fiche->OxPageControl->ActivePage() == Fiche->tsListe && !Fiche->EnEdition(); });
}

}  // namespace AppTest
