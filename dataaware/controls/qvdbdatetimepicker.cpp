// This file implements the date and time picker's value, limits, data link, focus and drop-down
// calendar (see qvdbdatetimepicker.h).
#include "qvdbdatetimepicker.h"

#include <algorithm>
#include <cmath>

#include "DataSet.h"
#include "DateTimeFormat.h"
#include "Forms.h"
#include "Qvintl.h"
#include "ScopeGuard.h"
#include "qvControlUtils.h"
#include "qvMouseHook.h"
#include "qvPropAccess.h"

#include <commctrl.h>

// The picker's whole state is one number, FValue: the whole part is the day, the fraction the time
// of day, and 0 means no date. SetDate and SetTime each replace one part and hand the result to
// SetDateTime, which checks the limits, stores it and has ShowText rewrite the text. With a data
// field, DataChange loads the value and UpdateData writes it back, applying typed text first.
// DropDown makes the calendar on demand, fills it from the settings and adds the picker to the
// shared mouse hook; a date picked there returns through SetDate. CloseUp hides the calendar and
// keeps or undoes the date, and leaving the picker posts the message that deletes it.
VELBOR_IMPLEMENT_CLASS(TqvDTInterval)
VELBOR_IMPLEMENT_CLASS(TqvCalendarOptions)
VELBOR_PUBLISHED(TqvCalendarOptions,
  Prop("Alignment", &Self::Alignment).Default(qvdtaLeft),
  Prop("Colors", &Self::Colors, &Self::SetColors),
  Prop("Font", &Self::Font, &Self::SetFont),
  Prop("Options", &Self::Options).Default(TqvMonthOptions{mdoDayState}),
  Prop("PopupYearOptions", &Self::PopupYearOptions, &Self::SetPopupYearOptions),
  Prop("FirstDayOfWeek", &Self::FirstDayOfWeek).Default(qvdowLocaleDefault))
VELBOR_PUBLISHED(TqvDTInterval,
  Prop("MinutesInterval", &Self::MinutesInterval, &Self::SetMinutesInterval).Default(1),
  Prop("RoundMinutes", &Self::RoundMinutes).Default(false))
VELBOR_IMPLEMENT_CLASS(TqvPopupCalendar)
VELBOR_IMPLEMENT_CLASS(TqvDBCustomDateTimePicker)
VELBOR_IMPLEMENT_CLASS(TqvDBDateTimePicker)

namespace {
bool IsPickerGlyphStored(TObject* Instance) {
  // The cast is unchecked, so this test may serve only properties of picker classes.
  return static_cast<TqvDBCustomDateTimePicker*>(Instance)->IsButtonGlyphStored();
}
}  // namespace

VELBOR_PUBLISHED(TqvDBDateTimePicker,
  Prop("Controller", &Self::Controller, &Self::SetController),
  Prop("DisableThemes", &Self::DisableThemes).Default(false),
  Prop("AutoFillDateAndTime", &Self::AutoFillDateAndTime).Default(false),
  Prop("CalendarAttributes", &Self::CalendarAttributes, &Self::SetCalendarAttributes),
  Prop("ButtonStyle", &Self::ButtonStyle, &Self::SetButtonStyle).Default(cbsDownArrow),
  Prop("DateFormat", &Self::DateFormat, &Self::SetDateFormat).Default(dfShort),
  Prop("Date", &Self::GetDate, &Self::SetDate),
  // The value, for the windows of lower libraries that make the picker by class name; the bound
  // field or the program sets it, a description never does.
  Prop("DateTime", &Self::DateTime, &Self::SetDateTime).Stored(false),
  Prop("DisplayFormat", &Self::GetDisplayFormat, &Self::SetDisplayFormat),
  Prop("Epoch", &Self::Epoch),
  Prop("ButtonEffects", &Self::ButtonEffects, &Self::SetButtonEffects),
  Prop("Frame", &Self::Frame, &Self::SetFrame),
  Prop("ButtonWidth", &Self::ButtonWidth, &Self::SetButtonWidth).Default(0),
  Prop("ButtonGlyph", &Self::ButtonGlyph, &Self::SetButtonGlyph).Stored(&IsPickerGlyphStored),
  Prop("Time", &Self::GetTime, &Self::SetTime),
  Prop("Interval", &Self::Interval, &Self::SetInterval),
  Prop("MaxDate", &Self::MaxDate, &Self::SetMaxDate),
  Prop("MinDate", &Self::MinDate, &Self::SetMinDate),
  Prop("ShowButton", &Self::ShowButton, &Self::SetShowButton),
  Prop("UnboundDataType", &Self::UnboundDataType, &Self::SetUnboundDataType).Default(qvDTEdtDateTime),
  Prop("OnCloseUp", &Self::OnCloseUp),
  Prop("OnDropDown", &Self::OnDropDown),
  Prop("OnCalcBoldDay", &Self::OnCalcBoldDay),
  Prop("Verinta", &Self::Verinta))

namespace {

// The constructor of this static object registers the class at program start, before anyone asks
// for it by name.
struct TPickerClassRegistration {
  TPickerClassRegistration() { RegisterClass(TqvDBDateTimePicker::StaticClass()); }
} PickerClassRegistration;

// The number is given at run time, so Dispatch has to compare it with an if; it cannot be a case
// label.
const UINT DestroyCalendarMessage = RegisterWindowMessageA("VRDATEPICKERDESTROYCALENDAR");

LRESULT CALLBACK PickerMouseHookProc(int Code, WPARAM WParam, LPARAM LParam);

// The press seen while a title menu of the calendar was showing.
POINT PressClosingMenu{};
bool PressClosingMenuSeen = false;

// One hook for every picker: only one calendar is down at a time.
TqvThreadMouseHook PickerMouseHook(&PickerMouseHookProc);

// A press outside both the calendar and its picker closes the calendar, keeping its date.
LRESULT CALLBACK PickerMouseHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  // The other hooks run first, so they see every event whichever way this one returns.
  LRESULT Result = CallNextHookEx(nullptr, Code, WParam, LParam);
  if (Code < 0 || (WParam != WM_LBUTTONDOWN && WParam != WM_NCLBUTTONDOWN)) return Result;
  // No exception may leave a hook procedure, because its caller is Windows.
  try {
    // The picker keeps the focus while its calendar is down, so the active control tells whose
    // calendar it is.
    auto* Picker = Screen.Exists() ? dynamic_cast<TqvDBCustomDateTimePicker*>(Screen->ActiveControl()) : nullptr;
    if (Picker == nullptr || !Picker->IsDroppedDown() || !Picker->HandleAllocated()) return Result;
    POINT Point = reinterpret_cast<MOUSEHOOKSTRUCT*>(LParam)->pt;
    // A press that closes a title menu leaves the calendar down. The menu's loop looks at the
    // press without taking it, and leaves it to the window under it once the menu is closed: the
    // press is known again by its point when it is taken.
    if (Picker->Calendar()->IsPopupMenuShowing()) {
      PressClosingMenu = Point;
      PressClosingMenuSeen = true;
      return Result;
    }
    // A press only looked at is acted on when it is taken.
    if (Code != HC_ACTION) return Result;
    // The remembered point serves once. If a menu was closed by a press at (200, 150), the same
    // press taken at (200, 150) is ignored, while one taken at (400, 300) goes on to the test
    // below.
    if (PressClosingMenuSeen) {
      PressClosingMenuSeen = false;
      if (Point.x == PressClosingMenu.x && Point.y == PressClosingMenu.y) return Result;
    }
    RECT CalendarRect{}, PickerRect{};
    GetWindowRect(Picker->Calendar()->Handle(), &CalendarRect);
    GetWindowRect(Picker->Handle(), &PickerRect);
    // The message is posted so that the calendar closes after the hook has returned. Its zero
    // LParam names no sender, which CMCancelMode takes as a reason to close.
    if (!PtInRect(&CalendarRect, Point) && !PtInRect(&PickerRect, Point))
      PostMessageA(Picker->Handle(), CM_CANCELMODE, 0, 0);
  } catch (...) {
  }
  return Result;
}

// Truncation goes towards zero, so 45000.75 gives 45000 and -2.25 gives -2.
TDateTime WholeDay(TDateTime Value) { return std::trunc(Value); }
// The time is positive on both sides of day zero: -2.25 gives 0.25, six in the morning.
double TimeFraction(TDateTime Value) { return std::fabs(Value - std::trunc(Value)); }
// Before day zero the time is subtracted, the reverse of the two functions above: day -2 with time
// 0.25 is -2.25, where adding would give -1.75, another day.
TDateTime JoinDayAndTime(TDateTime Day, double Time) { return Day < 0 ? Day - Time : Day + Time; }

}  // namespace

bool qvDateTimePickerHookInstalled() { return PickerMouseHook.Installed(); }

TqvCalendarOptions::TqvCalendarOptions()
    : FColors(new TqvDateTimeColors), FFont(new TFont), FPopupYearOptions(new TqvPopupYearOptions) {}

TqvCalendarOptions::~TqvCalendarOptions() {
  delete FColors;
  delete FFont;
  delete FPopupYearOptions;
}

void TqvCalendarOptions::Assign(TPersistent* Source) {
  if (auto* From = dynamic_cast<TqvCalendarOptions*>(Source)) {
    Alignment = From->Alignment;
    FirstDayOfWeek = From->FirstDayOfWeek;
    Options = From->Options;
    Width = From->Width;
    Height = From->Height;
    // The contents are copied, not the pointers, since each object deletes its own colours, font
    // and year options.
    FColors->Assign(From->FColors);
    FFont->Assign(From->FFont);
    FPopupYearOptions->Assign(From->FPopupYearOptions);
    return;
  }
  TPersistent::Assign(Source);
}

void TqvDTInterval::Assign(TPersistent* Source) {
  if (auto* From = dynamic_cast<TqvDTInterval*>(Source)) {
    FMinutesInterval = From->FMinutesInterval;
    RoundMinutes = From->RoundMinutes;
    return;
  }
  TPersistent::Assign(Source);
}

// --- TqvPopupCalendar ----------------------------------------------------------------------------

TqvPopupCalendar::TqvPopupCalendar(TqvDBCustomDateTimePicker* APicker) : TqvMonthCalendar(APicker), FPicker(APicker) {
  ControlStyle.Include(csReplicatable);
  // It stays hidden until DropDown shows it, and Tab never stops at it because the focus belongs
  // to the picker.
  SetVisible(false);
  SetTabStop(false);
}

void TqvPopupCalendar::CreateParams(TCreateParams& Params) {
  TqvMonthCalendar::CreateParams(Params);
  // As a popup the calendar can reach beyond the picker's form. WS_CHILD has to go because it
  // excludes WS_POPUP, and WS_VISIBLE because DropDown shows the window only once it is filled and
  // placed.
  Params.Style = (Params.Style & ~DWORD(WS_CHILD | WS_VISIBLE)) | WS_POPUP | WS_BORDER;
  // A tool window gets no taskbar button. The assignment replaces all extended styles set by the
  // base class.
  Params.ExStyle = WS_EX_TOOLWINDOW;
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TqvPopupCalendar::CreateWnd() {
  TqvMonthCalendar::CreateWnd();
  // The calendar believes it has the focus, so that it draws as focused while the picker keeps it.
  CallWindowProcA(FDefWndProc, FHandle, WM_SETFOCUS, 0, 0);
}

void TqvPopupCalendar::Change() {
  TqvMonthCalendar::Change();
  if (!FPicker->CanEditValue()) return;
  // The data set goes into edit mode before the value changes. The modified flag is also set
  // first, since ShowText puts back the flag it found.
  FPicker->StartLinkEdit();
  FPicker->SetModifiedFlag(true);
  FPicker->FSettingFromCalendar = true;
  // The guard clears the flag even when SetDate raises because the date is outside the limits.
  TScopeGuard Done([&] { FPicker->FSettingFromCalendar = false; });
  FPicker->SetDate(Date());
}

void TqvPopupCalendar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // A click must not activate the calendar: the picker would lose the focus, and WMKillFocus
    // would close the calendar under the mouse.
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; break;
    case WM_LBUTTONUP: {
      MCHITTESTINFO Hit{};
      Hit.cbSize = sizeof(Hit);
      // The coordinates are signed, as a release outside the window can be left of it or above it:
      // the word 0xFFFB means -5.
      Hit.pt.x = short(LOWORD(Message.LParam));
      Hit.pt.y = short(HIWORD(Message.LParam));
      // The hit is taken before the base class handles the release, so it describes the page the
      // user clicked on.
      SendMessageA(FHandle, MCM_HITTEST, 0, LPARAM(&Hit));
      TqvMonthCalendar::Dispatch(Message);
      // A day chosen by the mouse closes the calendar; the week-day header and week numbers do not.
      if (qvIsDateHit(Hit.uHit) && FPicker->IsDroppedDown()) FPicker->CloseUp(true);
      break;
    }
    default: TqvMonthCalendar::Dispatch(Message); break;
  }
}

// --- TqvDBCustomDateTimePicker: settings ---------------------------------------------------------

TqvDBCustomDateTimePicker::TqvDBCustomDateTimePicker(TComponent* AOwner)
    : TqvDBCustomCombo(AOwner), FInterval(new TqvDTInterval), FCalendarAttributes(new TqvCalendarOptions) {
  SetButtonStyle(cbsDownArrow);
  // Without the international settings object the two-digit year epoch falls back to 1950.
  Epoch = qvIntl != nullptr ? qvIntl->DefaultEpochYear : 1950;
  AutoSelect = false;
}

TqvDBCustomDateTimePicker::~TqvDBCustomDateTimePicker() {
  // The hook lets go of the picker before anything it works with is deleted.
  PickerMouseHook.RemoveUser(this);
  delete FCalendar;
  FCalendar = nullptr;
  delete FInterval;
  FInterval = nullptr;
  delete FCalendarAttributes;
  FCalendarAttributes = nullptr;
}

void TqvDBCustomDateTimePicker::Notification(TComponent* AComponent, TOperation Operation) {
  TqvDBCustomCombo::Notification(AComponent, Operation);
  // The calendar can be destroyed from elsewhere, and IsDroppedDown must not follow a dead
  // pointer.
  if (Operation == opRemove && AComponent == FCalendar) FCalendar = nullptr;
}

void TqvDBCustomDateTimePicker::SetUnboundDataType(TqvDTEditDataType Value) {
  if (FUnboundDataType == Value) return;
  FUnboundDataType = Value;
  RefreshText();
  // A time has no day to choose, so a time-only picker has no drop-down button.
  SetShowButton(Kind() != qvDTEdtTime);
}

void TqvDBCustomDateTimePicker::SetDisplayFormat(const String& Value) {
  if (FDisplayFormatDT == Value) return;
  FDisplayFormatDT = Value;
  RefreshText();
}

void TqvDBCustomDateTimePicker::SetDateFormat(TDTDateFormat Value) {
  if (FDateFormat == Value) return;
  FDateFormat = Value;
  RefreshText();
}

TDateTime TqvDBCustomDateTimePicker::EffectiveMinDate() const {
  // A limit of 0 means none, and this date stands in for it.
  return FMinDate != 0 ? FMinDate : EncodeDate(1899, 12, 31);
}

TDateTime TqvDBCustomDateTimePicker::EffectiveMaxDate() const {
  return FMaxDate != 0 ? FMaxDate : EncodeDate(9999, 12, 31);
}

void TqvDBCustomDateTimePicker::SetMinDate(TDateTime Value) {
  // Only days are compared: a minimum of 100.75 is accepted with a maximum of 100.25. A value
  // already in the picker is not checked again.
  if (Value != 0 && FMaxDate != 0 && WholeDay(Value) > WholeDay(FMaxDate)) qvRaiseAboveMaximum(FMaxDate);
  FMinDate = Value;
}

void TqvDBCustomDateTimePicker::SetMaxDate(TDateTime Value) {
  // When both limits move up, the maximum goes first. From 10..20 to 30..40, setting the minimum
  // to 30 first would raise against the old maximum of 20.
  if (Value != 0 && FMinDate != 0 && WholeDay(Value) < WholeDay(FMinDate)) qvRaiseBelowMinimum(FMinDate);
  FMaxDate = Value;
}

// --- Value ------------------------------------------------------------------------------------------

void TqvDBCustomDateTimePicker::ShowText(const String& Value) {
  if (Text() == Value) return;
  // Showing a value is not an edit by the user, so the modified flag is put back as it was, even
  // if setting the text raises. Callers that want it changed set it themselves.
  bool WasModified = Modified();
  FShowingField = true;
  TScopeGuard Restore([&] {
    FShowingField = false;
    SetModified(WasModified);
  });
  SetText(Value);
}

// The value is checked before it is stored: one outside the limits never reaches the picker.
void TqvDBCustomDateTimePicker::SetDateTime(TDateTime Value) {
  TField* F = Field();
  // Setting the value it already has only formats the text again. The limits are not checked, so a
  // value that later limits exclude can still be shown.
  if ((F != nullptr || Value != 0) && Value != 0 && Value == FValue) {
    ShowText(FormatValue(FValue));
    return;
  }
  // Without a field, a zero set by the program counts as a value, and GetDisplayText no longer
  // returns an empty text for it.
  if (F == nullptr && Value == 0) FEmpty = false;
  if (Value == 0) {
    FValue = 0;
    // For a time-only picker 0 is midnight, so its text is not emptied here.
    if (Kind() != qvDTEdtTime) ShowText(String());
    return;
  }
  // A pure time has day 0 and is not held to the date limits: noon, 0.5, would otherwise fail
  // against a minimum of 45000.
  if (WholeDay(Value) != 0 || Kind() != qvDTEdtTime) {
    if (FMaxDate != 0 && WholeDay(Value) > WholeDay(FMaxDate)) qvRaiseAboveMaximum(FMaxDate);
    if (FMinDate != 0 && WholeDay(Value) < WholeDay(FMinDate)) qvRaiseBelowMinimum(FMinDate);
  }
  FValue = Value;
  ShowText(FormatValue(FValue));
  // New text loses the selection, so the part being edited is selected again.
  if (Focused()) SelectCurrentPart();
}

TDateTime TqvDBCustomDateTimePicker::GetDate() {
  // Text still being typed is taken over first, so reading the date can change the value.
  ApplyTypedText();
  return Kind() == qvDTEdtTime ? 0 : WholeDay(FValue);
}

TDateTime TqvDBCustomDateTimePicker::GetTime() {
  ApplyTypedText();
  return HasTimePart() ? TimeFraction(FValue) : 0;
}

// The limits are days, and so is what they are compared with: the new day, not its time of day.
void TqvDBCustomDateTimePicker::SetDate(TDateTime Value) {
  if (Kind() == qvDTEdtTime) return;
  if (Field() == nullptr && Value == 0) {
    FEmpty = false;
    SetDateTime(0);
    return;
  }
  TDateTime New = FValue;
  // The new day keeps the old time: 45010.2 set over 45000.75 gives 45010.75. On the same day New
  // stays FValue, and SetDateTime only shows it again.
  if (WholeDay(Value) != WholeDay(FValue) || FValue == 0) New = JoinDayAndTime(WholeDay(Value), TimeFraction(FValue));
  // Neither day nor time is left, as when 0 is set over 45000 in a bound picker. The text is
  // emptied and the limits do not apply.
  if (New == 0) {
    FValue = 0;
    ShowText(String());
    Invalidate();
    return;
  }
  TDateTime Old = FValue;
  // When the date is refused, the old value and its text come back before the caller gets the
  // exception.
  try {
    if (FMaxDate != 0 && WholeDay(New) > WholeDay(FMaxDate)) qvRaiseAboveMaximum(FMaxDate);
    if (FMinDate != 0 && WholeDay(New) < WholeDay(FMinDate)) qvRaiseBelowMinimum(FMinDate);
    SetDateTime(New);
  } catch (...) {
    FValue = Old;
    ShowText(FormatValue(Old));
    throw;
  }
}

void TqvDBCustomDateTimePicker::SetTime(TDateTime Value) {
  if (Kind() == qvDTEdtDate) return;
  // Midnight set on an unbound picker without a value counts as a value from here on.
  if (Field() == nullptr && Value == 0 && FValue == 0) {
    FEmpty = false;
    SetDateTime(0);
    return;
  }
  // An unchanged time is left alone, except at 0, which may still mean that nothing has been set.
  if (TimeFraction(Value) == TimeFraction(FValue) && FValue != 0) return;
  // The day stays: 0.25 set over 45000.75 gives 45000.25.
  TDateTime New = JoinDayAndTime(WholeDay(FValue), TimeFraction(Value));
  if (New == 0) {
    FValue = 0;
    // Here 0 is midnight, for instance after 0.5 is set to 0, so it is formatted, whereas SetDate
    // shows an empty text.
    ShowText(FormatValue(0));
    Invalidate();
    return;
  }
  SetDateTime(New);
}

String TqvDBCustomDateTimePicker::GetDisplayText(TDateTime Value) {
  TField* F = Field();
  bool Named = !DataField().empty() || DataSource() != nullptr;
  // A picker tied to data whose field is not available shows nothing, whatever FValue holds.
  if (Named && F == nullptr) return String();
  // While the calendar is down a null field does not blank the text, because DropDown has already
  // given the picker a starting value.
  if (F != nullptr && F->IsNull() && !IsDroppedDown()) return String();
  if (F == nullptr && Value == 0 && FEmpty) return String();
  return FormatValue(Value);
}

void TqvDBCustomDateTimePicker::RefreshText() {
  bool Named = !DataField().empty() || DataSource() != nullptr;
  // An unsaved change goes before the field: the text is formatted from FValue even if the field
  // is still null.
  if (Modified()) ShowText(FormatValue(FValue));
  else if (Field() != nullptr || (FValue != 0 && !Named)) ShowText(GetDisplayText(FValue));
  else ShowText(String());
  Invalidate();
}

bool TqvDBCustomDateTimePicker::CanEditValue() {
  if (ReadOnly()) return false;
  TField* F = Field();
  // Without a field only a fully unbound picker can be edited; a data source or field name alone
  // makes it read-only.
  if (F == nullptr) return DataSource() == nullptr && DataField().empty();
  TDataSet* DataSet = F->DataSet();
  if (F->ReadOnly() || DataSet == nullptr || !DataSet->CanModify()) return false;
  // Without AutoEdit the user cannot start an edit here, only continue one the program has begun.
  if (DataSource() != nullptr && !DataSource()->AutoEdit)
    return DataSet->State() == dsEdit || DataSet->State() == dsInsert;
  return true;
}

bool TqvDBCustomDateTimePicker::CanEditField() {
  TField* F = Field();
  if (F == nullptr) return true;
  TDataSet* DataSet = F->DataSet();
  if (DataSet == nullptr) return false;
  // A data set already in edit or insert mode is enough. Outside those modes only calculated and
  // lookup fields may take a value.
  if (DataSet->State() == dsEdit || DataSet->State() == dsInsert) return true;
  return !ReadOnly() && (F->Calculated() || F->Lookup()) && !F->ReadOnly() && DataSet->CanModify();
}

void TqvDBCustomDateTimePicker::SetModifiedFlag(bool On) {
  TField* F = Field();
  // For a read-only field the request is dropped silently. Clearing the flag always goes through.
  if (On && F != nullptr && (ReadOnly() || F->ReadOnly())) return;
  if (On && F != nullptr) FDataLink->Modified();
  SetModified(On);
}

void TqvDBCustomDateTimePicker::StartLinkEdit() {
  if (Field() != nullptr) FDataLink->Edit();
}

// --- Data link ------------------------------------------------------------------------------------

void TqvDBCustomDateTimePicker::DataChange() {
  TField* F = Field();
  if (F == nullptr) {
    if (!DataField().empty() || DataSource() != nullptr) RefreshText();
    return;
  }
  bool Browsing = DataSource() != nullptr && DataSource()->State() == dsBrowse;
  // The field's value replaces whatever was half typed.
  FTyping = false;
  FTypedDigits.clear();
  if (F->IsNull()) {
    FValue = 0;
    ShowText(String());
    // A fresh or merely viewed record starts at the first part. During an edit the current part
    // stays, so the user can go on typing there.
    if (Browsing || (DataSource() != nullptr && DataSource()->State() == dsInsert)) FCurrentPart = 1;
  } else {
    FValue = F->AsDateTime();
    ShowText(GetDisplayText(FValue));
    if (Browsing) FCurrentPart = 1;
  }
  // ShowText keeps an earlier modified flag, so it is cleared here: the picker now matches the
  // field.
  SetModified(false);
  if (Focused()) SelectAll();
  SetShowButton(Kind() != qvDTEdtTime);
  Invalidate();
}

void TqvDBCustomDateTimePicker::EditingChange() { TCustomEdit::SetReadOnly(!CanEditValue()); }

void TqvDBCustomDateTimePicker::UpdateData() {
  TField* F = Field();
  if (F == nullptr || ReadOnly() || !Modified()) return;
  // Calculated and lookup fields are written even though the link is not editing.
  if (!FDataLink->Editing() && !F->Calculated() && !F->Lookup()) return;
  ApplyTypedText();
  if (Kind() == qvDTEdtTime) {
    // The picker changes only the time and the field keeps its day: 45000.25 in the field and 0.75
    // typed give 45000.75.
    TDateTime Day = F->IsNull() ? 0 : WholeDay(F->AsDateTime());
    FValue = JoinDayAndTime(Day, TimeFraction(FValue));
    // Zero with an empty text means no value, zero with a text means midnight.
    if (FValue == 0 && Text().empty()) F->Clear();
    else F->SetAsDateTime(FValue);
    return;
  }
  if (!HasTimePart() && FValue != 0) {
    // A format without a time must not wipe the stored one: the day 45010 chosen over a field of
    // 45000.75 is written as 45010.75.
    double FieldTime = F->IsNull() ? 0 : TimeFraction(F->AsDateTime());
    FValue = JoinDayAndTime(WholeDay(FValue), FieldTime);
  }
  // A date of 0 is stored as null, not as day zero.
  if (FValue == 0) FEmpty = true;
  if (FValue != 0) F->SetAsDateTime(FValue);
  else if (FEmpty) F->Clear();
}

void TqvDBCustomDateTimePicker::Change() {
  if (FSettingFromCalendar) SetModified(true);
  TCustomEdit::Change();
}

// --- Window ---------------------------------------------------------------------------------------

bool TqvDBCustomDateTimePicker::MultiLineForRightToLeft() {
  return UseRightToLeftAlignment() && GetShowButton() && Kind() != qvDTEdtTime;
}

void TqvDBCustomDateTimePicker::SetEditRect() {
  if (!HandleAllocated()) return;
  // The text ends one pixel before the button, or two before the client edge without one: a button
  // at 100 gives 99, a client width of 120 without a button gives 118.
  TRect R(0, 0, GetShowButton() ? FButtonHolder->Left() - 1 : ClientWidth() - 2, ClientHeight() + 1);
  bool Borderless = BorderStyle() == bsNone;
  // The first match wins: the inspector, then a grid cell, then an active frame, then a plain
  // borderless edit.
  if (Parent() != nullptr && qvIsInInspector(this)) {
    R.Left = R.Top = 1;
  } else if (Borderless && Parent() != nullptr && qvIsInGrid(this)) {
    R.Left = 2;
    R.Top = ParentGrid("TqvDBGrid") != nullptr && !GridDrawsRowLines() ? 1 : 2;
  } else if (Frame()->IsFrameActive()) {
    Frame()->AdjustEditRect(R);
  } else if (Borderless) {
    R.Left = R.Top = 1;
  }
  SendEditRect(R);
}

// --- Focus ----------------------------------------------------------------------------------------

void TqvDBCustomDateTimePicker::CMEnter(TMessage& Message) {
  SetEditRect();
  FFocused = true;
  TField* F = Field();
  if (F != nullptr && F->IsNull()) {
    ShowText(String());
  } else {
    FEntryValue = FValue;
    ShowText(GetDisplayText(FValue));
  }
  // The message goes straight to the mask edit, past the combo class's own handling.
  TqvCustomMaskEdit::Dispatch(Message);
  if (Field() == nullptr) SetModified(false);
  TCustomEdit::SetReadOnly(!CanEditValue());
  if (!Text().empty()) SelectAll();
  if (Frame()->Enabled()) Invalidate();
}

void TqvDBCustomDateTimePicker::CMExit(TMessage& Message) {
  // Typed text is applied first, since it decides whether there is anything to write.
  ApplyTypedText();
  if (Modified() && Field() != nullptr) {
    bool WasModified = Modified();
    try {
      FDataLink->UpdateRecord();
    } catch (...) {
      // When the field refuses the value, the focus returns and the modified flag is set again
      // after that, so the next attempt to leave writes again. The exception skips the rest of the
      // exit.
      SelectCurrentPart();
      if (CanFocus()) SetFocus();
      SetModified(WasModified);
      throw;
    }
  }
  TqvCustomMaskEdit::Dispatch(Message);
  FFocused = false;
  SetFocusedState(false);
  Invalidate();
  if (Frame()->Enabled()) InvalidateFrameBackground(this);
}

void TqvDBCustomDateTimePicker::DoExit() {
  TqvDBCustomCombo::DoExit();
  // Posting lets the exit finish before the calendar is deleted.
  if (HandleAllocated()) PostMessageA(FHandle, DestroyCalendarMessage, 0, 0);
}

void TqvDBCustomDateTimePicker::WMDestroyCalendar(TMessage&) {
  // If the focus has come back in the meantime, the calendar is kept for the next drop-down.
  if (Focused() || FCalendar == nullptr) return;
  delete FCalendar;
  FCalendar = nullptr;
}

void TqvDBCustomDateTimePicker::WMKillFocus(TMessage& Message) {
  TqvDBCustomCombo::Dispatch(Message);
  CloseUp(true);
}

void TqvDBCustomDateTimePicker::CMCancelMode(TMessage& Message) {
  // LParam carries the control that was pressed. A press on the calendar, the button or the picker
  // leaves the calendar down; anything else, including no sender, closes it with its date kept.
  auto* Sender = reinterpret_cast<TControl*>(Message.LParam);
  if (Sender != nullptr && (Sender == FCalendar || Sender == FButton || Sender == this)) {
    ApplyTypedText();
    return;
  }
  CloseUp(true);
}

void TqvDBCustomDateTimePicker::CNKeyDown(TMessage& Message) {
  WORD Code = WORD(Message.WParam);
  TWinControl* Grid = ParentGrid("TCustomGrid");
  bool GridTabs = Grid != nullptr && (qvGetOrdPropByName(Grid, "Options") & (1LL << 7)) != 0;  // dgTabs
  // Enter always goes to the grid, Tab only when the grid uses it to move between cells.
  if (Grid != nullptr && !IsDroppedDown() && (Code == VK_RETURN || (Code == VK_TAB && GridTabs))) {
    // The grid moves on from the cell.
    if (Grid->CanFocus()) Grid->SetFocus();
    // Taking the focus makes the picker write its value. If that failed and the focus went back,
    // the grid is not focused and the key does not move it on.
    if (Grid->Focused()) Grid->Perform(WM_KEYDOWN, Code, Message.LParam);
    Message.Result = 1;
    return;
  }
  if (IsDroppedDown()) {
    WORD Key = WORD(Message.WParam);
    // Tab keeps the date and then goes on below as an ordinary key.
    if (Key == VK_TAB) CloseUp(true);
    else if (Key == VK_RETURN || Key == VK_ESCAPE) {
      // Not a dialog key while the calendar is down: the picker closes it with the key.
      Message.Result = 0;
      return;
    }
  }
  TqvDBCustomCombo::Dispatch(Message);
}

void TqvDBCustomDateTimePicker::Dispatch(TMessage& Message) {
  if (Message.Msg == DestroyCalendarMessage) {
    WMDestroyCalendar(Message);
    return;
  }
  switch (Message.Msg) {
    case CM_ENTER: CMEnter(Message); break;
    case CM_EXIT: CMExit(Message); break;
    case CM_CANCELMODE: CMCancelMode(Message); break;
    case CN_KEYDOWN: CNKeyDown(Message); break;
    case WM_KILLFOCUS: WMKillFocus(Message); break;
    case WM_LBUTTONDOWN: WMLButtonDown(Message); break;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(Message); break;
    case WM_CUT: WMCut(Message); break;
    case WM_PASTE: WMPaste(Message); break;
    default: TqvDBCustomCombo::Dispatch(Message); break;
  }
}

// --- Drop-down --------------------------------------------------------------------------------------

bool TqvDBCustomDateTimePicker::IsDroppedDown() {
  // A closed calendar is only hidden and may still exist, so its visibility decides.
  return FCalendar != nullptr && FCalendar->HandleAllocated() && IsWindowVisible(FCalendar->Handle());
}

// The value a picker takes when the user starts on an empty one: today, kept within the limits.
TDateTime TqvDBCustomDateTimePicker::InitialValue() {
  TDateTime Today = ::Date();
  if (AutoFillDateAndTime && HasTimePart() && !UsesDefaultFormat()) Today = Now();
  // The limit is returned whole, with its own time of day if it has one.
  if (FMinDate != 0 && WholeDay(Today) < WholeDay(FMinDate)) return FMinDate;
  if (FMaxDate != 0 && WholeDay(Today) > WholeDay(FMaxDate)) return FMaxDate;
  return Today;
}

void TqvDBCustomDateTimePicker::DropDown() {
  if (IsDroppedDown()) return;
  bool Named = !DataField().empty() || DataSource() != nullptr;
  if ((Named && Field() == nullptr) || Kind() == qvDTEdtTime) return;
  if (!CanEditValue()) {
    if (HandleAllocated()) HideCaret(FHandle);
    TCustomEdit::SetReadOnly(true);
    return;
  }
  TCustomEdit::SetReadOnly(false);
  // Saved before the typed text is applied, so cancelling also undoes what was typed just before
  // the calendar opened.
  FValueAtDropDown = FValue;
  ApplyTypedText();
  if (HandleAllocated()) HideCaret(FHandle);

  TPoint TopLeft = Parent() != nullptr ? Parent()->ClientToScreen(TPoint(Left(), Top())) : ClientOrigin();
  int Y = TopLeft.Y + Height() - (BorderStyle() == bsSingle ? 1 : 0);
  bool Created = FCalendar == nullptr;
  if (Created) {
    FCalendar = new TqvPopupCalendar(this);
    FCalendar->SetParent(this);
  }
  FCalendar->OnCalcBoldDay = OnCalcBoldDay;
  FCalendar->SetOptions(FCalendarAttributes->Options);
  FCalendar->Font()->Assign(FCalendarAttributes->Font());
  FCalendar->SetPopupYearOptions(FCalendarAttributes->PopupYearOptions());
  FCalendar->SetFirstDayOfWeek(FCalendarAttributes->FirstDayOfWeek);
  // The window has to exist before the colours and limits are handed over and its minimum size is
  // asked for.
  FCalendar->HandleNeeded();
  FCalendar->SetCalColors(FCalendarAttributes->Colors());
  // The limits go over as they are: a new maximum below the calendar's old minimum must not raise.
  FCalendar->SetMinDate(0);
  FCalendar->SetMaxDate(FMaxDate);
  FCalendar->SetMinDate(FMinDate);

  // An empty picker starts with a date at once. The data set enters edit mode and the flag is set
  // first, as this already changes the value.
  if (Text().empty() || FValue == 0) {
    StartLinkEdit();
    SetModifiedFlag(true);
    FEmpty = false;
    SetDateTime(InitialValue());
  }
  ShowText(FormatValue(FValue));
  FCalendar->ApplyDate(FValue);
  SetSelStart(0);
  SetSelLength(0);
  if (OnDropDown) OnDropDown(this);
  FSavedShowHint = ShowHint();
  SetShowHint(false);

  // The configured size can only enlarge the calendar: with a minimum width of 180, a setting of
  // 150 gives 180 and one of 250 gives 250.
  TSize Size = FCalendar->MinimumSize();
  if (FCalendarAttributes->Width > Size.cx) Size.cx = FCalendarAttributes->Width;
  if (FCalendarAttributes->Height > Size.cy) Size.cy = FCalendarAttributes->Height;
  TRect Work;
  qvGetWorkArea(Work);
  if (Work.IsEmpty()) Work = Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  // The calendar goes above the picker when it does not fit below. With a picker top of 930, Y
  // 950, height 160 and a work area ending at 1040, 1110 is too low and Y becomes 770. Without
  // room above it stays below.
  if (Y + Size.cy > Work.Bottom && TopLeft.Y - Size.cy > 0) Y = TopLeft.Y - Size.cy;
  // Right and centre leave the width of a scroll bar at the right, over the picker's button.
  int ScrollBar = std::max(GetSystemMetrics(SM_CXVSCROLL), 15);
  bool Fits = TopLeft.X + Size.cx < Work.Right;
  // For a picker at 500 that is 150 wide, a calendar of 200 and a scroll bar of 17, this is 449.
  // If the calendar fits, left gives 500, right 432 and centre 466; otherwise all three use 449.
  int RightAligned = TopLeft.X + Width() - Size.cx - 1;
  int X = TopLeft.X;
  switch (FCalendarAttributes->Alignment) {
    case qvdtaLeft: X = Fits ? TopLeft.X : RightAligned; break;
    case qvdtaRight: X = Fits ? RightAligned - ScrollBar : RightAligned; break;
    case qvdtaCenter: X = Fits ? TopLeft.X + (Width() - Size.cx - ScrollBar - 1) / 2 : RightAligned; break;
  }
  X = std::max(Work.Left, X);
  FCalendar->SetBounds(X + 1, Y, Size.cx, Size.cy);
  // SWP_NOACTIVATE leaves the focus in the picker, without which the calendar would close at once.
  SetWindowPos(FCalendar->Handle(), HWND_TOPMOST, X + 1, Y, Size.cx, Size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  PickerMouseHook.AddUser(this);
}

void TqvDBCustomDateTimePicker::CloseUp(bool Accept) {
  // Hiding the window or calling the handlers can lead back here, and the inner call must do
  // nothing.
  if (FClosing) return;
  FClosing = true;
  // The guard runs on every way out, so the hook is released even when no calendar was down or a
  // date was refused.
  TScopeGuard Done([&] {
    FClosing = false;
    PickerMouseHook.RemoveUser(this);
  });
  if (!IsDroppedDown()) return;
  // Whoever holds the mouse is told to let go, so no drag goes on in a hidden window.
  if (HWND Capture = GetCapture()) SendMessageA(Capture, WM_CANCELMODE, 0, 0);
  TDateTime Chosen = Accept ? WholeDay(FCalendar->Date()) : 0;
  SetWindowPos(FCalendar->Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  if (Accept) {
    // Choosing the day already set writes nothing: 45000 over 45000.75 leaves value and flag
    // alone.
    if (CanEditField() && Chosen != 0 && Chosen != WholeDay(FValue)) {
      SetDate(Chosen);
      SetModifiedFlag(true);
    }
  } else {
    // Cancelling puts the value back directly, past the limits, and does not write to the field.
    FValue = FValueAtDropDown;
    ShowText(FValue == 0 ? String() : FormatValue(FValue));
  }
  if (OnCloseUp) OnCloseUp(this);
  SetShowHint(FSavedShowHint);
  if (HandleAllocated()) ShowCaret(FHandle);
  Invalidate();
  SelectAll();
}
