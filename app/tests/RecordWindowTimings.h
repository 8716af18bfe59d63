// This file implements the timed paths of the record window that its benchmark and its test of
// gross slowness share: a record opened from the list, a sheet shown from the side bar and a
// validation, each until the window is painted, in elapsed and processor time.
#pragma once

#include "Forms.h"

class TfrmZoneHumide;

namespace AppTest {

struct TRecordTiming {
  double Elapsed = -1;  // milliseconds; negative when the path never reached its end
  double Cpu = -1;      // processor time of the calling thread, milliseconds
  bool Done() const { return Elapsed >= 0; }
};

// The processor time the calling thread has used, in milliseconds.
double ThreadCpuMilliseconds();

// Handles messages until no window of Control's has anything left to paint; false after
// Milliseconds.
bool PumpUntilPainted(TWinControl* Control, int Milliseconds = 10000);

// From the list shown: Code made the list's current row, then the list's double click, until the
// first sheet of the record is shown and painted.
TRecordTiming OpenFromList(TfrmZoneHumide* Fiche, const String& Code);
// The sheet at Index shown as the side bar shows it: its group made the active one when it is not,
// then its button's click (the list's button for index 0), until the sheet is painted.
TRecordTiming ShowSheet(TfrmZoneHumide* Fiche, int Index);
// The validation of the record being edited (what the Validation button runs), until the list is
// shown and painted again.
TRecordTiming Validate(TfrmZoneHumide* Fiche);

}  // namespace AppTest
