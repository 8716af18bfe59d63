// This file implements the data-aware edit's typing: keys handed to a parent grid, the edit-state
// rules of each key, the character filter of numeric fields, date and time completion on Space,
// and the clipboard commands (see qvdbedit.h).
#include "qvdbedit.h"

#include "Clipbrd.h"
#include "DateTime.h"
#include "FormatSettings.h"
#include "Forms.h"
#include "StrUtils.h"
#include "qvControlUtils.h"
#include "qvDataSetUtils.h"
#include "qvDateScan.h"
#include "qvPictureValidator.h"

namespace {

bool ShiftHeld(TShiftState Shift, TShiftStateItem Item) { return Shift.Contains(Item); }

// Pads a single digit with a zero, so 7 gives "07" and 12 stays "12"; a longer number comes back
// uncut.
String TwoDigitText(int Value) {
  String S = std::to_string(Value);
  return S.size() < 2 ? "0" + S : S;
}

// Both sides are upper-cased first, so "dd" is also found in "DD/MM/YYYY".
bool ContainsNoCase(const String& Text, const char* Part) {
  String Upper = AnsiUpperCase(Text);
  return Upper.find(AnsiUpperCase(Part)) != String::npos;
}

}  // namespace

// --- Grids ------------------------------------------------------------------------------------------

void TqvDBCustomEdit::GiveKeyToGrid(TWinControl* Grid, WORD Key, TShiftState Shift) {
  (void)Shift;
  if (Grid->CanFocus()) Grid->SetFocus();
  // The message carries zero key data and Shift is not passed on, so the grid cannot read Ctrl,
  // Shift or Alt from its parameters.
  Grid->Perform(WM_KEYDOWN, Key, 0);
}

// --- Keys -------------------------------------------------------------------------------------------

void TqvDBCustomEdit::KeyDown(WORD& Key, TShiftState Shift) {
  // A memo keeps its keys for moving within the text, unless the whole text is selected; then it
  // follows the same rules as other fields.
  if (TWinControl* Grid = ParentGrid("TCustomGrid"); Grid != nullptr && !(IsMemoField() && !IsWholeTextSelected())) {
    bool Inspector = qvIsInInspector(this);
    bool AlwaysEditor = (qvGetOrdPropByName(Grid, "Options") & (1LL << 1)) != 0;
    bool Ctrl = ShiftHeld(Shift, ssCtrl);
    int Caret = SelStart();
    int Length = int(Text().size());
    bool Hand = false;
    // Decides whether the key moves the grid or the caret. With AlwaysEditor set and "abc" in the
    // edit, Right at caret 3 with nothing selected goes to the grid, while at caret 1 it stays
    // here. Ctrl hands it over from either position.
    switch (Key) {
      // A modified edit keeps Escape, because KeyPress then uses it to reset the text.
      case VK_ESCAPE: Hand = !Modified(); break;
      case VK_PRIOR:
      case VK_NEXT:
      case VK_UP:
      case VK_DOWN: Hand = !ShiftHeld(Shift, ssAlt); break;
      case VK_LEFT:
        if (Inspector) break;
        [[fallthrough]];
      case VK_HOME: Hand = AlwaysEditor && (Ctrl || Caret == 0 || IsWholeTextSelected()); break;
      case VK_RIGHT:
        if (Inspector) break;
        [[fallthrough]];
      case VK_END:
        Hand = AlwaysEditor && (Ctrl || (Caret == Length && (SelLength() == 0 || IsWholeTextSelected())));
        break;
      case VK_INSERT: Hand = !ShiftHeld(Shift, ssShift); break;
      case VK_DELETE: Hand = Ctrl; break;
      default: break;
    }
    // Without text editing there is no caret to move, so these keys go to the grid even where the
    // switch kept them, as it does for Left and Right in an inspector.
    if (!CanEditText() && (Key == VK_END || Key == VK_HOME || Key == VK_LEFT || Key == VK_RIGHT)) Hand = true;
    if (Hand) {
      GiveKeyToGrid(Grid, Key, Shift);
      Key = 0;
      return;
    }
    // The grid's handler may use up F2 by zeroing Key. Otherwise the selection is dropped, so that
    // the next character does not replace the whole text. The inherited handler is skipped in both
    // cases.
    if (Key == VK_F2) {
      if (Grid->OnKeyDown) Grid->OnKeyDown(Grid, Key, Shift);
      if (Key != 0 && CanEditText()) SetSelLength(0);
      return;
    }
    bool Active = Screen->ActiveControl() == this;
    // Enter and Tab reach the grid's handler only while this edit is the active control; other
    // keys reach it regardless. A handler that zeroes Key ends the processing here.
    if (Key != 0 && Grid->OnKeyDown && !((Key == VK_RETURN || Key == VK_TAB) && !Active)) {
      Grid->OnKeyDown(Grid, Key, Shift);
      if (Key == 0) return;
    }
  }
  TqvCustomMaskEdit::KeyDown(Key, Shift);
  // Delete and Shift+Insert produce no character, so KeyPress never sees them and the edit state
  // has to be started here. If editing is not allowed, zeroing Key stops the change.
  if (Key == VK_DELETE || (Key == VK_INSERT && ShiftHeld(Shift, ssShift))) {
    if (DataSource() != nullptr) {
      if (CannotAutoEdit()) {
        Key = 0;
      } else {
        BeginRecordEdit();
        MarkModified(true);
      }
    } else {
      MakeUnboundWritable();
    }
  }
}

void TqvDBCustomEdit::KeyUp(WORD& Key, TShiftState Shift) {
  TqvCustomMaskEdit::KeyUp(Key, Shift);
  // The window deletes only after KeyDown has returned, so the picture check waits for the key's
  // release to see the new text.
  if (Key == VK_DELETE) IsValidText(Text());
}

void TqvDBCustomEdit::KeyPress(char& Key) {
  if (TWinControl* Grid = ParentGrid("TCustomGrid")) {
    if (Grid->OnKeyPress) Grid->OnKeyPress(Grid, Key);
    if (Key == 0) return;
  }
  // Where char is signed, characters above 127 are negative and would fail the >= 32 tests below
  // without this cast.
  unsigned char Code = static_cast<unsigned char>(Key);
  if (Code == VK_TAB) {
    Key = 0;
    return;
  }
  TField* F = Field();
  bool Typing = Code >= 32 || Code == VK_BACK || (Code == VK_RETURN && WantReturns());
  if (Typing) {
    if (CannotAutoEdit()) {
      Key = 0;
      return;
    }
    if (DataSource() == nullptr) {
      if (!MakeUnboundWritable()) return;
    } else if (F != nullptr && qvIsCalcOrLookupField(F) && !ReadOnly()) {
      // Calculated and lookup fields bypass the data link here: the dataset is put in edit state
      // directly, then the inner edit is unlocked. A field or dataset that cannot be modified ends
      // the key's handling.
      TDataSet* DataSet = F->DataSet();
      if (F->ReadOnly() || DataSet == nullptr || !DataSet->CanModify()) return;
      DataSet->Edit();
      TCustomEdit::SetReadOnly(false);
    }
  }

  // Space completes a date or time unless an auto-filling picture does the typing.
  if (Code == ' ' && DateTimeKind() != qvDefault && AutoFillDate && !(HasPicture() && GetPicture()->AutoFill())) {
    StartEditing();
    // GetKeyState is negative while a key is down, so Ctrl+Space skips completion and goes on as
    // an ordinary space. The same happens when AutoFillDateTime returns false.
    if (GetKeyState(VK_CONTROL) >= 0 && AutoFillDateTime(Key)) {
      IsValidText(Text());
      Key = 0;
      return;
    }
  }

  // The inherited handler may zero Key, and the original character is needed afterwards. If an
  // edit mask consumes '5', Key becomes '5' again for the field filter and the change marking, and
  // is zeroed at the end so that it is not entered twice.
  char Typed = Key;
  TqvCustomMaskEdit::KeyPress(Key);
  if (FKeyHandledByPicture) MarkModified(true);
  bool Swallowed = false;
  if (Key == 0 && IsMasked() && !FKeyHandledByPicture && Typed != 0) {
    // The edit mask took the character itself: the checks below still see it.
    Key = Typed;
    Swallowed = true;
  }
  if (Key == 0) return;
  Code = static_cast<unsigned char>(Key);

  String Unused;
  // A control that maps stored values to shown texts skips this filter, since what is typed there
  // need not be valid in the field itself.
  if (Code >= 32 && F != nullptr && !MapValueToDisplay(String(), Unused)) {
    bool Accepted;
    auto* Integer = dynamic_cast<TIntegerField*>(F);
    auto* Float = dynamic_cast<TFloatField*>(F);
    // With a display format, only characters of a plain number pass: signs and digits, plus E and
    // the decimal separator for floats. With '.' as the decimal separator, a typed ',' is refused
    // even if the format shows one.
    if ((Integer != nullptr || Float != nullptr) && !GetDisplayFormat().empty()) {
      Accepted = Key == '+' || Key == '-' || (Key >= '0' && Key <= '9');
      if (Float != nullptr) Accepted = Accepted || Key == 'E' || Key == 'e' || Key == FormatSettings.DecimalSeparator;
    } else {
      Accepted = F->IsValidChar(Key);
    }
    if (!Accepted) {
      MessageBeep(0);
      Key = 0;
      return;
    }
  }

  bool InDBGrid = ParentGrid("TqvCustomDBGrid") != nullptr;
  // Codes 22 and 24 are not counted as typing above, but they start an edit here as well.
  if (Code == VK_BACK || Code == 22 || Code == 24 || Code >= 32) {
    BeginRecordEdit();
    MarkModified(true);
    if (!CanEditText()) Key = 0;
  } else if (Code == VK_TAB) {
    if (InDBGrid) Key = 0;
  } else if (Code == VK_RETURN) {
    if (WantReturns()) {
      BeginRecordEdit();
      MarkModified(true);
    } else if (InDBGrid) {
      Key = 0;
    }
  } else if (Code == VK_ESCAPE) {
    // Escape gets this far only if KeyDown did not hand it to a grid. The text is reset before the
    // focus leaves, so nothing of the abandoned change is left to commit.
    Reset();
    Invalidate();
    Key = 0;
    if (TWinControl* Grid = ParentGrid("TqvCustomDBGrid"); Grid != nullptr && Grid->CanFocus()) Grid->SetFocus();
  }
  if (Swallowed) Key = 0;
}

// Space completes the date or time part under the caret from today's date and the time now.
bool TqvDBCustomEdit::AutoFillDateTime(char& Key) {
  (void)Key;
  // This is the inner edit's flag, while the beep depends on the data link's. Returning false
  // leaves the space to normal key handling.
  if (TCustomEdit::ReadOnly()) {
    if (ReadOnly()) MessageBeep(0);
    return false;
  }
  String Current = Text();
  bool WholeSelected = IsWholeTextSelected();
  // Completion only appends: the caret must be at the end with nothing selected, or the whole text
  // must be selected, in which case it starts again from empty.
  if (!WholeSelected && !(SelStart() == int(Current.size()) && SelLength() == 0)) return false;
  String T = WholeSelected ? String() : Current;
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, MSec = 0;
  DecodeDateTime(Now(), Year, Month, Day, Hour, Minute, Second, MSec);
  // True means the key is used up, so no space is entered even though nothing was filled in.
  if (CannotAutoEdit()) return true;
  BeginRecordEdit();

  const TFormatSettings& FS = FormatSettings;
  char DS = FS.DateSeparator;
  char TS = FS.TimeSeparator;
  TqvEditDataType Kind = DateTimeKind();
  int Caret = int(T.size());
  auto EndsWith = [&](char C) { return !T.empty() && T.back() == C; };
  // Putting the caret at the end lets the next Space pass the position test above, so repeated
  // presses fill in part after part.
  auto SetResult = [&] {
    SetText(T);
    SetSelStart(int(T.size()));
    MarkModified(true);
  };
  int DateSeps = 0;
  for (char C : T) DateSeps += C == DS;
  // The last part must have begun: with '/' as separator, "3/14/" is incomplete and "3/14/2" is
  // complete.
  bool DateComplete = DateSeps >= 2 && !EndsWith(DS);

  int Part;
  if (Kind == qvEdtTime) {
    Part = qvGetTimePartAt(Caret, T);
  } else if (T.empty()) {
    int Order = qvGetDateOrder(FS.ShortDateFormat);
    Part = Order == doDMY ? dpDay : Order == doYMD ? dpYear : dpMonth;
  } else if (!DateComplete && !EndsWith(DS)) {
    // A part typed by hand gets just its separator on this press, "3" becoming "3/"; the next
    // press fills in the following part.
    T += DS;
    SetResult();
    return true;
  } else {
    Part = qvGetDateTimePartAt(Caret, T, false);
  }
  // Once the date is complete, or for a pure time, a date part is turned into the hour. The
  // comparison relies on the date parts' values not exceeding dpYear.
  if ((DateComplete || Kind == qvEdtTime) && Part <= dpYear) Part = dpHour;

  // Adds at most two separators in all: "2024" becomes "2024/", but "3/14/2024" is left alone.
  auto DateSeparatorAfter = [&] {
    int Count = 0;
    for (char C : T) Count += C == DS;
    if (!EndsWith(DS) && Count < 2) T += DS;
  };
  if (Part == dpDay || Part == dpMonth) {
    bool Two = ContainsNoCase(FS.ShortDateFormat, Part == dpDay ? "dd" : "mm");
    int Value = Part == dpDay ? Day : Month;
    // On 7 March, "mm/dd/yyyy" appends "03" for the month and "07" for the day, while "m/d/yyyy"
    // appends "3" and "7".
    T += Two ? TwoDigitText(Value) : std::to_string(Value);
    DateSeparatorAfter();
    SetResult();
    return true;
  }
  if (Part == dpYear) {
    bool Four = FS.ShortDateFormat.find("yyyy") != String::npos;
    T += Four ? std::to_string(Year) : TwoDigitText(Year % 100);
    DateSeparatorAfter();
    SetResult();
    return true;
  }
  if (Kind == qvEdtDate) return true;

  bool HasAmPm = !FS.TimeAMString.empty();
  int TimeSeps = 0;
  for (char C : T) TimeSeps += C == TS;
  bool TimeComplete = TimeSeps >= 2 && !EndsWith(TS);
  if (HasAmPm) {
    String Upper = AnsiUpperCase(T);
    // Only the first letter of each marker is looked for, so "9:30 p" already counts as finished
    // when the PM text is "PM".
    auto Holds = [&](const String& S) { return !S.empty() && Upper.find(AnsiUpperChar(S[0])) != String::npos; };
    if (Holds(FS.TimeAMString) || Holds(FS.TimePMString)) return true;
  } else if (TimeComplete) {
    return true;
  }
  // With the seconds already present, only the AM/PM marker can still be missing; 24-hour texts
  // returned above.
  if (TimeComplete && Part == dpSecond) Part = dpAmPm;
  switch (Part) {
    case dpHour:
      // The space between date and time takes a press of its own, so the hour is not added until a
      // later one.
      if (Kind == qvEdtDateTime && !EndsWith(' ')) {
        T += ' ';
        break;
      }
      // On the 12-hour clock, hours 0 and 12 both give 12 and 15 gives 3; without an AM text, 15
      // stays 15.
      T += std::to_string(HasAmPm ? (Hour % 12 == 0 ? 12 : Hour % 12) : Hour);
      T += TS;
      break;
    case dpMinute:
      if (!EndsWith(TS)) {
        T += TS;
        break;
      }
      T += TwoDigitText(Minute);
      T += TS;
      break;
    case dpSecond: T += TwoDigitText(Second); break;
    case dpAmPm:
      if (!EndsWith(' ')) T += ' ';
      T += Hour < 12 ? "AM" : "PM";
      break;
    default: break;
  }
  SetResult();
  return true;
}

// --- Special keys -----------------------------------------------------------------------------------

void TqvDBCustomEdit::CNKeyDown(TMessage& Message) {
  if (ComponentState().Contains(csDesigning)) {
    TqvCustomMaskEdit::Dispatch(Message);
    return;
  }
  TWMKey Key(Message);
  WORD Code = Key.CharCode();
  bool Ctrl = GetKeyState(VK_CONTROL) < 0;
  // A zero result leaves Enter to the edit, so it can arrive in KeyPress as a line break.
  // Ctrl+Enter goes on to the tests below.
  if (WantReturns() && Code == VK_RETURN && !Ctrl) {
    Message.Result = 0;
    return;
  }
  if (TWinControl* Grid = ParentGrid("TCustomGrid")) {
    bool Tabs = (qvGetOrdPropByName(Grid, "Options") & (1LL << 9)) != 0;  // goTabs
    if (Code == VK_RETURN || (Code == VK_TAB && Tabs)) {
      GiveKeyToGrid(Grid, Code, KeyDataToShiftState(Key.KeyData()));
      Message.Result = 1;
      return;
    }
  }
  // A modified edit keeps Escape for its own reset, but Enter is still offered to the form when
  // line breaks are not wanted. If the form does not use the key, normal dispatch follows.
  if ((Code == VK_RETURN || Code == VK_ESCAPE) && HandleAllocated() &&
      (GetWindowLongA(FHandle, GWL_STYLE) & ES_MULTILINE) != 0 &&
      (!Modified() || (Code == VK_RETURN && !WantReturns()))) {
    // A multi-line window keeps Enter and Escape for itself: the form gets them first.
    if (TCustomForm* Form = GetParentForm(this)) {
      if (Form->Perform(CM_DIALOGKEY, Code, Key.KeyData()) != 0) {
        Message.Result = 1;
        return;
      }
    }
  }
  TqvCustomMaskEdit::Dispatch(Message);
}

// --- Clipboard --------------------------------------------------------------------------------------

// Pasting never changes the clipboard: a borderless single-line edit takes the clipboard's text up
// to its first line end as if it were typed.
void TqvDBCustomEdit::WMPaste(TMessage& Message) {
  if (DataSource() == nullptr && !MakeUnboundWritable()) return;
  if (CannotAutoEdit()) return;
  StartEditing();
  bool FirstLineOnly = BorderStyle() == bsNone && !WordWrap() && PasswordChar() == 0 && !IsMasked();
  if (FirstLineOnly) {
    // EM_REPLACESEL changes the text even in a read-only window, so the flag has to be tested
    // first.
    if (TCustomEdit::ReadOnly()) return;
    String Pasted = Clipboard()->AsText();
    // "abc\r\ndef" pastes as "abc". Text that begins with a line end pastes as nothing, which
    // still removes the selection.
    std::size_t End = Pasted.find_first_of("\r\n");
    if (End != String::npos) Pasted.resize(End);
    SendMessageA(Handle(), EM_REPLACESEL, TRUE, LPARAM(Pasted.c_str()));
  } else {
    TqvCustomMaskEdit::Dispatch(Message);
  }
  MarkModified(true);
  if (HasPicture()) {
    String Pasted = Text();
    String Matched = Pasted;
    TqvPictureValidator Validator(GetPicture()->PictureMask(), GetPicture()->AutoFill());
    // Pasted text did not pass through the per-key picture logic, so it is fitted as a whole.
    // Matched is changed in place, and the edit is set again only if it differs.
    Validator.MatchPicture(Matched, GetPicture()->AutoFill());
    if (Matched != Pasted) {
      int Caret = SelStart();
      SetTextFromPicture(Matched);
      // Setting the text put the caret at the start: it goes back, past what the picture added.
      if (SelStart() == 0) SetSelStart(Caret + int(Matched.size()) - int(Pasted.size()));
    }
  }
  IsValidText(Text());
}

void TqvDBCustomEdit::WMCut(TMessage& Message) {
  if (CannotAutoEdit()) return;
  // Editing starts before the window cuts, while the modified mark and the picture check come
  // after, so that they apply to the shortened text.
  StartEditing();
  TqvCustomMaskEdit::Dispatch(Message);
  MarkModified(true);
  IsValidText(Text());
}

void TqvDBCustomEdit::WMUndo(TMessage& Message) {
  if (CannotAutoEdit()) return;
  StartEditing();
  TqvCustomMaskEdit::Dispatch(Message);
  MarkModified(true);
}
