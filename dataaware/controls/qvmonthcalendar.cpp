// This file implements the month calendar (see qvmonthcalendar.h).
#include "qvmonthcalendar.h"

#include <algorithm>
#include <cmath>

#include "DateTimeFormat.h"
#include "Dialogs.h"
#include "FormatSettings.h"
#include "Forms.h"
#include "Messages.h"
#include "Qvintl.h"
#include "ScopeGuard.h"
#include "StrUtils.h"
#include "qvControlUtils.h"

#include <commctrl.h>

// Wraps the Windows month calendar control and adds limits, month and year menus on the title,
// bold days and ranges of several days. FDateTime holds the current day with its time, FSelStart
// and FSelEnd hold whole days, and a limit of 0 means no limit. Mouse, key and menu handlers work
// out a target day, clamp it, pass it through SetDate, ApplyDate and SelectDay to the control,
// then call Change. Settings made before the window exists are kept in fields, and CreateWnd sends
// them. News from the control comes back through Dispatch and CNNotify.
VELBOR_IMPLEMENT_CLASS(TqvMonthCalendar)
VELBOR_IMPLEMENT_CLASS(TCalendarPopupMenu)
VELBOR_IMPLEMENT_CLASS(TqvPopupYearOptions)
VELBOR_IMPLEMENT_CLASS(TqvDateTimeColors)
VELBOR_PUBLISHED(TqvDateTimeColors,
  Prop("TextColor", &Self::TextColor, &Self::SetTextColor).Idents(ColorIdents).Default(clWindowText),
  Prop("TitleBackColor", &Self::TitleBackColor, &Self::SetTitleBackColor).Idents(ColorIdents).Default(clActiveCaption),
  Prop("TitleTextColor", &Self::TitleTextColor, &Self::SetTitleTextColor).Idents(ColorIdents).Default(clWhite),
  Prop("MonthBackColor", &Self::MonthBackColor, &Self::SetMonthBackColor).Idents(ColorIdents).Default(clWhite),
  Prop("TrailingTextColor", &Self::TrailingTextColor, &Self::SetTrailingTextColor).Idents(ColorIdents)
      .Default(clInactiveCaptionText))
VELBOR_PUBLISHED(TqvMonthCalendar,
  Prop("CalColors", &Self::CalColors, &Self::SetCalColors),
  Prop("MaxSelectCount", &Self::MaxSelectCount, &Self::SetMaxSelectCount).Default(31),
  Prop("PopupYearOptions", &Self::PopupYearOptions, &Self::SetPopupYearOptions),
  Prop("BorderStyle", &Self::BorderStyle, &Self::SetBorderStyle).Default(bsNone),
  Prop("Date", &Self::Date, &Self::SetDate),
  Prop("Time", &Self::DateTime, &Self::SetTime),
  Prop("Options", &Self::Options, &Self::SetOptions).Default(TqvMonthOptions{mdoDayState}),
  Prop("FirstDayOfWeek", &Self::FirstDayOfWeek, &Self::SetFirstDayOfWeek).Default(qvdowLocaleDefault),
  Prop("MaxDate", &Self::MaxDate, &Self::SetMaxDate),
  Prop("MinDate", &Self::MinDate, &Self::SetMinDate),
  Prop("OnCalcBoldDay", &Self::OnCalcBoldDay),
  Prop("OnChange", &Self::OnChange))
VELBOR_PUBLISHED(TqvPopupYearOptions,
  Prop("YearsPerColumn", &Self::YearsPerColumn).Default(10),
  Prop("NumberColumns", &Self::NumberColumns).Default(2),
  Prop("StartYear", &Self::StartYear).Default(1990),
  Prop("ShowEditYear", &Self::ShowEditYear).Default(false))

namespace {

// Done is set only on success, so a failed registration is tried again by the next calendar
// constructed.
void InitDateClasses() {
  static bool Done = false;
  if (Done) return;
  INITCOMMONCONTROLSEX Classes{};
  Classes.dwSize = sizeof(Classes);
  Classes.dwICC = ICC_DATE_CLASSES;
  Done = InitCommonControlsEx(&Classes) != FALSE;
}

// The day of a hit, 0 when the hit is on no day.
int HitDay(const MCHITTESTINFO& Hit) { return Hit.st.wDay >= 1 && Hit.st.wDay <= 32 ? Hit.st.wDay : 0; }

// The time fields stay zero, because the control is given days only. SYSTEMTIME counts the week
// from Sunday as 0, hence the one taken from the 1-based week day.
SYSTEMTIME ToSystemTime(TDateTime Value) {
  int Year = 0, Month = 0, Day = 0;
  DecodeDate(Value, Year, Month, Day);
  SYSTEMTIME T{};
  T.wYear = WORD(Year);
  T.wMonth = WORD(Month);
  T.wDay = WORD(Day);
  T.wDayOfWeek = WORD(DayOfWeek(Value) - 1);
  return T;
}

// Fields that form no date give 0, which callers such as CNNotify and WMLButtonDown read as "no
// date" rather than having to catch an exception.
TDateTime FromSystemTime(const SYSTEMTIME& T) {
  TDateTime D = 0;
  if (!TryEncodeDate(T.wYear, T.wMonth, T.wDay, D)) return 0;
  return D;
}

// The day with the time of day of Time, with the sign convention of dates before 1899-12-30.
TDateTime WithTimeOf(TDateTime Day, TDateTime Time) {
  // The fraction is taken without its sign, so a time from a negative date fits a day of either
  // sign: day -5 with the time of -3.25 gives -5.25, and day 5 with the same time gives 5.25.
  double Fraction = std::fabs(Time - std::trunc(Time));
  return Day < 0 ? Day - Fraction : Day + Fraction;
}

// Truncation toward zero suits the sign convention of WithTimeOf: -5.25 is a moment of day -5,
// where rounding down would give -6.
TDateTime CalendarWholeDay(TDateTime Value) { return std::trunc(Value); }

}  // namespace

// A hit on a day of a month (not its week-day header, nor a week number).
bool qvIsDateHit(UINT Hit) { return (Hit & MCHT_CALENDAR) == MCHT_CALENDAR && (Hit & 0xFFFF) == 1; }

namespace {

}  // namespace

// Shared by the setters that refuse a day. SetDate, SetMinDate and SetMaxDate raise before they
// store anything; SetSelStart and SetSelEnd first store the limit itself.
void qvRaiseAboveMaximum(TDateTime Limit) {
  throw EDateTimeError("La date dépasse le maximum de "_a + DateToStr(Limit));
}

void qvRaiseBelowMinimum(TDateTime Limit) {
  throw EDateTimeError("La date est inférieure au minimum de "_a + DateToStr(Limit));
}

void TqvPopupYearOptions::Assign(TPersistent* Source) {
  // The cast also yields null for a null Source, so both a foreign object and nil are left to the
  // base class.
  if (auto* From = dynamic_cast<TqvPopupYearOptions*>(Source)) {
    YearsPerColumn = From->YearsPerColumn;
    NumberColumns = From->NumberColumns;
    StartYear = From->StartYear;
    ShowEditYear = From->ShowEditYear;
    return;
  }
  TPersistent::Assign(Source);
}

// The array is indexed by the part numbers of MCM_SETCOLOR, from 0 for the background to 5 for the
// trailing text. The order of these defaults must therefore stay in step with the control's
// numbering.
TqvDateTimeColors::TqvDateTimeColors(TControl* AOwner)
    : FOwner(AOwner),
      FColors{clWindow, clWindowText, clActiveCaption, clWhite, clWhite, clInactiveCaptionText} {}

void TqvDateTimeColors::Send(int Index) {
  auto* Calendar = dynamic_cast<TqvMonthCalendar*>(FOwner);
  if (Calendar == nullptr) return;
  // A calendar without a parent gets its colours when its window is made.
  if (!Calendar->HandleAllocated() && Calendar->Parent() == nullptr) return;
  // The control wants a real colour, so system colours such as clWindow are resolved at the moment
  // of sending, while FColors keeps the symbolic value.
  SendMessageA(Calendar->Handle(), MCM_SETCOLOR, WPARAM(Index), LPARAM(ColorToRGB(FColors[Index])));
}

// An index out of range is ignored. The colour is stored before Send, so one that cannot be
// delivered yet is still there when CreateWnd calls ApplyColors.
void TqvDateTimeColors::SetColor(int Index, TColor Value) {
  if (Index < 0 || Index >= ColorCount) return;
  FColors[Index] = Value;
  Send(Index);
}

void TqvDateTimeColors::ApplyColors() {
  for (int Index = 0; Index < ColorCount; ++Index) Send(Index);
}

void TqvDateTimeColors::Assign(TPersistent* Source) {
  if (auto* From = dynamic_cast<TqvDateTimeColors*>(Source)) {
    // Copying begins at TextIndex, so an entry before it keeps the target's own colour. Going
    // through SetColor updates a live window as well as the array.
    for (int Index = TextIndex; Index < ColorCount; ++Index) SetColor(Index, From->FColors[Index]);
    return;
  }
  // A null Source has no class to ask, so it is named "nil" in the message.
  String Name = Source != nullptr ? Source->ClassName() : String("nil");
  throw EConvertError("Impossible d'affecter "_a + Name + " à "_a + ClassName());
}

// The base call returns once the menu is closed. FShowing spans that whole time and the look at
// the queue after it, and the guard resets it even if a menu handler throws.
void TCalendarPopupMenu::Popup(int X, int Y) {
  FShowing = true;
  // Cleared on each opening, so that PressWindow speaks of this menu and not of the one before.
  FPressWindow = nullptr;
  TScopeGuard Done([&] { FShowing = false; });
  TPopupMenu::Popup(X, Y);
  // A press that closed the menu is left in the queue for the window under it: looked at while
  // the menu still counts as showing, the mouse hooks of the thread see it as such.
  MSG Pending{};
  // PM_NOREMOVE leaves the message in place: its window still receives it after this method
  // returns, and WMLButtonDown relies on that order.
  if (PeekMessageA(&Pending, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, PM_NOREMOVE | PM_NOYIELD))
    FPressWindow = Pending.hwnd;
  PeekMessageA(&Pending, nullptr, WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK, PM_NOREMOVE | PM_NOYIELD);
}

// The window class is registered first, since no calendar window can be made without it. The month
// menu is built once here, while the year menu waits for its first opening because its items
// depend on options that may change.
TqvMonthCalendar::TqvMonthCalendar(TComponent* AOwner)
    : TWinControl(AOwner), FDateTime(Now()), FCalColors(new TqvDateTimeColors(this)),
      FPopupYearOptions(new TqvPopupYearOptions) {
  InitDateClasses();
  ControlStyle.Include(csClickEvents);
  ControlStyle.Include(csOpaque);
  ControlStyle.Include(csDoubleClicks);
  ControlStyle.Include(csFixedHeight);
  SetColor(clWindow);
  SetParentColor(false);
  SetTabStop(true);
  TWinControl::SetBounds(Left(), Top(), 155, Height());
  FOptions.Include(mdoDayState);
  FMonthMenu = new TCalendarPopupMenu(this);
  FMonthMenu->Alignment = paRight;
  for (int Month = 1; Month <= 12; ++Month) {
    // Month names are indexed from 0, but the Tag holds the month as 1 to 12, which OpenMonthMenu
    // and MonthMenuClick read back.
    auto* Item = new TMenuItem(FMonthMenu);
    Item->SetCaption(FormatSettings.LongMonthNames[Month - 1]);
    Item->Tag = Month;
    Item->OnClick = TNotifyEvent(this, &TqvMonthCalendar::MonthMenuClick);
    FMonthMenu->Items()->Add(Item);
  }
}

// The colours and the year options are deleted by hand because they are not owned components. Both
// menus were made with the calendar as owner and are freed with it.
TqvMonthCalendar::~TqvMonthCalendar() {
  delete FCalColors;
  FCalColors = nullptr;
  delete FPopupYearOptions;
  FPopupYearOptions = nullptr;
}

bool TqvMonthCalendar::IsPopupMenuShowing() const {
  // The month menu exists from construction on; the year menu may not have been made yet, hence
  // the null test.
  return FMonthMenu->Showing() || (FYearMenu != nullptr && FYearMenu->Showing());
}

// --- Title menus ----------------------------------------------------------------------------------

bool TqvMonthCalendar::YearAllowed(int Year) const {
  // Years that EncodeDate cannot take are turned away before it is called.
  if (Year < 1 || Year > 9999) return false;
  int Y = 0, Month = 0, Day = 0;
  DecodeDate(FDateTime, Y, Month, Day);
  // The question is whether the current day and month exist within the limits in that year. A day
  // too long for the month is cut: from 29 February 2024, the year 2023 is tested as 28 February
  // 2023. With a minimum of 15 June 2020 and a current date of 10 March, 2020 is refused and 2021
  // accepted.
  TDateTime D = EncodeDate(Year, Month, std::min(Day, DaysInAMonth(Year, Month)));
  return !OutsideLimits(D);
}

// Callers check YearAllowed first, because SetDate raises on a day outside the limits. Choosing
// the year already current ends early, without a call to Change.
void TqvMonthCalendar::MoveToYear(int Year) {
  int Y = 0, Month = 0, Day = 0;
  DecodeDate(FDateTime, Y, Month, Day);
  if (Year == Y) return;
  SetDate(EncodeDate(Year, Month, std::min(Day, DaysInAMonth(Year, Month))));
  Change();
}

void TqvMonthCalendar::OpenMonthMenu(POINT At, const SYSTEMTIME& Hit) {
  // The year and month of the clicked title are kept for the click handlers. They can differ from
  // those of FDateTime when several months are on view.
  FHitYear = Hit.wYear;
  FHitMonth = Hit.wMonth;
  int Y = 0, Month = 0, Day = 0;
  DecodeDate(FDateTime, Y, Month, Day);
  for (int i = 0; i < FMonthMenu->Items()->Count(); ++i) {
    TMenuItem* Item = FMonthMenu->Items()->Items(i);
    int M = Item->Tag;
    Item->SetChecked(M == FHitMonth);
    // Each month is tested with the day the click would really select: with the 31st current,
    // April is tested as 30 April. Months that fall outside the limits are shown disabled.
    Item->SetEnabled(!OutsideLimits(EncodeDate(FHitYear, M, std::min(Day, DaysInAMonth(FHitYear, M)))));
  }
  // The hit is in client coordinates, while a popup menu is placed in screen coordinates.
  TPoint Screen_ = ClientToScreen(TPoint(At.x, At.y));
  FMonthMenu->Popup(Screen_.X, Screen_.Y);
}

void TqvMonthCalendar::OpenYearMenu(POINT At, const SYSTEMTIME& Hit) {
  FHitYear = Hit.wYear;
  FHitMonth = Hit.wMonth;
  if (FYearMenu == nullptr) FYearMenu = new TCalendarPopupMenu(this);
  // The items are rebuilt at each opening, so that changed options, limits and the checked year
  // show.
  FYearMenu->Items()->Clear();
  TNotifyEvent Click(this, &TqvMonthCalendar::YearMenuClick);
  const TqvPopupYearOptions& Options = *FPopupYearOptions;
  if (Options.ShowEditYear) {
    auto* Edit = new TMenuItem(FYearMenu);
    Edit->SetCaption(qvIntl != nullptr ? qvIntl->MonthCalendar()->PopupYearLabel : String("Edit Year"));
    // A Tag of 0 tells YearMenuClick to ask for a year. It cannot be mistaken for a selectable
    // year, since YearAllowed refuses 0 and such an item would be disabled.
    Edit->Tag = 0;
    Edit->OnClick = Click;
    FYearMenu->Items()->Add(Edit);
    auto* Line = new TMenuItem(FYearMenu);
    Line->SetCaption("-");
    FYearMenu->Items()->Add(Line);
  }
  // Raising both numbers to at least 1 keeps the remainder below from dividing by zero and the
  // menu from being left without years.
  int PerColumn = std::max(1, Options.YearsPerColumn);
  int Count = PerColumn * std::max(1, Options.NumberColumns);
  for (int i = 0; i < Count; ++i) {
    int Year = Options.StartYear + i;
    auto* Item = new TMenuItem(FYearMenu);
    Item->SetCaption(std::to_string(Year));
    Item->Tag = Year;
    Item->SetChecked(Year == FHitYear);
    Item->SetEnabled(YearAllowed(Year));
    // With 10 years per column, 2 columns and a start of 1990, the items run from 1990 to 2009 and
    // the break falls at i = 10, the year 2000. When the edit item is shown, the first year also
    // starts a new column, unless columns hold a single year.
    if ((i != 0 && i % PerColumn == 0) || (i == 0 && Options.ShowEditYear && PerColumn != 1))
      Item->SetBreak(mbBarBreak);
    Item->OnClick = Click;
    FYearMenu->Items()->Add(Item);
  }
  TPoint Screen_ = ClientToScreen(TPoint(At.x, At.y));
  // The edit item stands in a column of its own, left of the year.
  if (Options.ShowEditYear && Options.YearsPerColumn != 1) Screen_.X -= EditYearIndent();
  FYearMenu->Popup(Screen_.X, Screen_.Y);
}

// Reads the caption of item 0, so it may be called only after OpenYearMenu has put the edit item
// there.
int TqvMonthCalendar::EditYearIndent() {
  TCustomForm* Form = GetParentForm(this);
  String Caption = FYearMenu->Items()->Items(0)->Caption();
  HDC DC = GetDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, Form != nullptr ? Form->Font()->Handle() : Font()->Handle());
  SIZE Size{};
  GetTextExtentPoint32A(DC, Caption.c_str(), int(Caption.size()), &Size);
  // The former font goes back into the DC before the release, as a shared screen DC must not keep
  // a font that belongs to someone else.
  SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
  int Ppi = Form != nullptr ? Form->PixelsPerInch : 96;
  // The text width is in pixels already; only the fixed 45 are scaled from 96 dots per inch. At
  // 144 they become 67, by integer division.
  return Size.cx + 45 * Ppi / 96;
}

void TqvMonthCalendar::MonthMenuClick(TObject* Sender) {
  ClearMenuFlags();
  int M = static_cast<TMenuItem*>(Sender)->Tag;
  // Compared with the month of the clicked title, not that of FDateTime, so picking the checked
  // item does nothing.
  if (M == FHitMonth) return;
  int Y = 0, Month = 0, Day = 0;
  DecodeDate(FDateTime, Y, Month, Day);
  // The year comes from the title and the day from the current date, cut to the month's length.
  // Clamping keeps SetDate from raising if the limits no longer admit the day.
  SetClampedDate(EncodeDate(FHitYear, M, std::min(Day, DaysInAMonth(FHitYear, M))));
  Change();
}

void TqvMonthCalendar::YearMenuClick(TObject* Sender) {
  ClearMenuFlags();
  int Year = static_cast<TMenuItem*>(Sender)->Tag;
  if (Year == 0) {
    AskYear();
    return;
  }
  // The test is repeated here although OpenYearMenu disabled the refused years, because MoveToYear
  // would raise on one.
  if (YearAllowed(Year)) MoveToYear(Year);
}

// The question ends on an admissible year or on Cancel; with no admissible year it is not asked.
bool TqvMonthCalendar::AskYear() {
  int Y = 0, Month = 0, Day = 0;
  DecodeDate(FDateTime, Y, Month, Day);
  int Low = 0, High = 0;
  if (FMinDate != 0) {
    int MinY = 0, MinM = 0, MinD = 0;
    DecodeDate(FMinDate, MinY, MinM, MinD);
    // The minimum's year counts only if the current day and month are not before the minimum in
    // it. With a minimum of 15 June 2000 and a current date of 10 March, Low is 2001. It stays 0
    // when there is no minimum.
    Low = (Month < MinM || (Month == MinM && Day < MinD)) ? MinY + 1 : MinY;
  }
  if (FMaxDate != 0) {
    int MaxY = 0, MaxM = 0, MaxD = 0;
    DecodeDate(FMaxDate, MaxY, MaxM, MaxD);
    // The mirror case for the maximum: with 1 February 2010 as limit and 10 March current, High is
    // 2009.
    High = (MaxM < Month || (MaxM == Month && MaxD < Day)) ? MaxY - 1 : MaxY;
  }
  // Limits less than a year apart can leave no year for the current day and month. From 1 May to 1
  // August 2020 with 10 March current, Low is 2021 and High 2019.
  if (Low != 0 && High != 0 && Low > High) {
    MessageBeep(0);
    return false;
  }
  String Prompt = qvIntl != nullptr ? qvIntl->MonthCalendar()->EnterYearPrompt : String("Enter Valid Year");
  String Caption = Prompt, Question = " ";
  if (Low != 0 && High != 0) {
    Caption = Prompt + " (" + std::to_string(Low) + "-" + std::to_string(High) + ")";
    Question = String();
  } else if (Low != 0) {
    Caption = Prompt + " (>=" + std::to_string(Low) + ")";
    Question = "Enter New Year:";
  } else if (High != 0) {
    Caption = Prompt + " (<=" + std::to_string(High) + ")";
    Question = "Enter New Year:";
  }
  // The proposal starts from the year of the clicked title, or the current year if no title was
  // hit, and is then brought within the bounds. Low is not above High here, so the second
  // adjustment cannot undo the first.
  int Default = FHitYear != 0 ? FHitYear : Y;
  if (High != 0 && Default > High) Default = High;
  if (Low != 0 && Default < Low) Default = Low;
  for (;;) {
    // Each round starts again from the proposal, not from the refused answer. Text that is no
    // number and a year outside the limits both lead to a new round.
    String Answer = std::to_string(Default);
    if (!InputQuery(Caption, Question, Answer)) return false;
    int Year = 0;
    if (TryStrToInt(Answer, Year) && YearAllowed(Year)) {
      MoveToYear(Year);
      return true;
    }
  }
}

// --- Date and limits ---------------------------------------------------------------------------

bool TqvMonthCalendar::OutsideLimits(TDateTime Day) const {
  // Both limits are inclusive and compared as days: with a maximum stored as noon of a day, the
  // evening of that day is still inside.
  Day = CalendarWholeDay(Day);
  return (FMaxDate != 0 && Day > CalendarWholeDay(FMaxDate)) || (FMinDate != 0 && Day < CalendarWholeDay(FMinDate));
}

// Takes the day from Value and keeps the time of FDateTime: 45010.25 set over 45000.75 gives
// 45010.75. It does not call Change itself; the handlers of user actions do so afterwards.
void TqvMonthCalendar::SetDate(TDateTime Value) {
  if (CalendarWholeDay(Value) == CalendarWholeDay(FDateTime) && Value != 0) return;
  TDateTime New = WithTimeOf(CalendarWholeDay(Value), FDateTime);
  if (New == 0) {
    Invalidate();
    return;
  }
  // The limits are days: the new day is compared with them, its time of day aside.
  if (FMaxDate != 0 && CalendarWholeDay(New) > CalendarWholeDay(FMaxDate)) qvRaiseAboveMaximum(FMaxDate);
  if (FMinDate != 0 && CalendarWholeDay(New) < CalendarWholeDay(FMinDate)) qvRaiseBelowMinimum(FMinDate);
  ApplyDate(New);
}

// The counterpart of SetDate: the day stays and only the time is taken from Value. The limits are
// days, so no exception for them is needed here.
void TqvMonthCalendar::SetTime(TDateTime Value) {
  TDateTime New = WithTimeOf(CalendarWholeDay(FDateTime), Value);
  if (New == FDateTime) return;
  if (New == 0) Invalidate();
  else ApplyDate(New);
}

void TqvMonthCalendar::SetMinDate(TDateTime Value) {
  // A minimum above the maximum is refused before anything is stored. A value of 0 skips the test,
  // as it stands for no minimum.
  if (Value != 0 && FMaxDate != 0 && CalendarWholeDay(Value) > CalendarWholeDay(FMaxDate)) qvRaiseAboveMaximum(FMaxDate);
  if (Value == FMinDate) return;
  FMinDate = Value;
  SetRange(FMaxDate, FMinDate);
}

void TqvMonthCalendar::SetMaxDate(TDateTime Value) {
  // The same check the other way round: the maximum may fall on the day of the minimum, but not
  // before it.
  if (Value != 0 && FMinDate != 0 && CalendarWholeDay(Value) < CalendarWholeDay(FMinDate)) qvRaiseBelowMinimum(FMinDate);
  if (Value == FMaxDate) return;
  FMaxDate = Value;
  SetRange(FMaxDate, FMinDate);
}

void TqvMonthCalendar::SetBorderStyle(TBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // The border is a window style that CreateParams sets, so a live window has to be made again to
  // show it.
  if (HandleAllocated()) RecreateWnd();
}

// The window is rebuilt once the properties are read. RefreshDayStates and the MCN_GETDAYSTATE
// answer do nothing during loading, so the bold days are first asked for after it.
void TqvMonthCalendar::Loaded() {
  TWinControl::Loaded();
  if (HandleAllocated()) RecreateWnd();
}

void TqvMonthCalendar::SetOptions(TqvMonthOptions Value) {
  if (Value == FOptions) return;
  FOptions = Value;
  // The options become control styles in CreateParams and take effect only on a new window.
  if (HandleAllocated()) RecreateWnd();
}

// Unlike SetDate, this brings a day outside the limits back onto the limit without raising,
// keeping the time of day. CreateWnd needs that, since limits may have been set after the date.
// With no minimum, a negative day becomes 31 December 1899.
void TqvMonthCalendar::ApplyDate(TDateTime D) {
  if (FMaxDate != 0 && CalendarWholeDay(D) > CalendarWholeDay(FMaxDate)) D = WithTimeOf(CalendarWholeDay(FMaxDate), D);
  else if (FMinDate != 0 && CalendarWholeDay(D) < CalendarWholeDay(FMinDate)) D = WithTimeOf(CalendarWholeDay(FMinDate), D);
  else if (FMinDate == 0 && CalendarWholeDay(D) < 0) D = EncodeDate(1899, 12, 31);
  // In multi-select mode a newly applied date also ends any longer range: both ends become that
  // day.
  if (MultiSelect()) FSelStart = FSelEnd = CalendarWholeDay(D);
  SelectDay(D);
}

void TqvMonthCalendar::SelectDay(TDateTime D) {
  // Without a window the date is only stored; CreateWnd sends it later.
  if (!HandleAllocated()) {
    FDateTime = D;
    return;
  }
  // The array serves both messages: MCM_SETCURSEL reads the first entry alone, MCM_SETSELRANGE
  // reads both.
  SYSTEMTIME T[2] = {ToSystemTime(D), ToSystemTime(D)};
  // A multi-select control takes a range only: the day is a range of one.
  UINT Msg = MultiSelect() ? MCM_SETSELRANGE : MCM_SETCURSEL;
  // FDateTime follows only if the control accepts the day, so the field and the display do not
  // drift apart.
  if (SendMessageA(FHandle, Msg, 0, LPARAM(T)) != 0) FDateTime = D;
  RefreshDayStates();
}

// The control asks for the bold days of the months it shows only when it scrolls them itself: the
// calendar gives them whenever the day it selects may have brought other months into view.
void TqvMonthCalendar::RefreshDayStates() {
  // Sending states makes sense only for a window made with MCS_DAYSTATE, which mdoDayState stands
  // for in CreateParams.
  if (!HandleAllocated() || !FOptions.Contains(mdoDayState) || ComponentState().Contains(csLoading)) return;
  SYSTEMTIME Range[2] = {};
  // GMR_DAYSTATE also counts the months shown only in part, whose trailing days need bold states
  // too.
  int Count = int(SendMessageA(FHandle, MCM_GETMONTHRANGE, GMR_DAYSTATE, LPARAM(Range)));
  // FillDayStates fills at most 14 months, so a greater count would pass entries to the control
  // that were not filled.
  if (Count <= 0 || Count > 14) return;
  // The request takes the form the control itself sends with MCN_GETDAYSTATE, so both ways share
  // FillDayStates.
  NMDAYSTATE Request{};
  Request.stStart = Range[0];
  Request.cDayState = Count;
  FillDayStates(&Request);
  SendMessageA(FHandle, MCM_SETDAYSTATE, WPARAM(Count), LPARAM(FDayStates));
}

// Note the argument order, end before start. Reversed ends are swapped, which lets ExtendRange
// pass the moved day and the anchor without sorting them. Without a window the range is stored and
// CreateWnd sends it.
bool TqvMonthCalendar::SetSelRange(TDateTime End, TDateTime Start) {
  if (!MultiSelect()) return false;
  End = CalendarWholeDay(End);
  Start = CalendarWholeDay(Start);
  if (End < Start) std::swap(End, Start);
  bool Accepted = true;
  if (HandleAllocated()) {
    SYSTEMTIME Range[2] = {ToSystemTime(Start), ToSystemTime(End)};
    Accepted = SendMessageA(FHandle, MCM_SETSELRANGE, 0, LPARAM(Range)) != 0;
  }
  // The control keeps its range when it refuses one: so do the stored ends.
  if (Accepted) {
    FSelStart = Start;
    FSelEnd = End;
  }
  return Accepted;
}

void TqvMonthCalendar::SetSelStart(TDateTime Value) {
  Value = CalendarWholeDay(Value);
  if (Value == 0) {
    Invalidate();
    return;
  }
  // A day past a limit leaves that limit as the start of the range, and the caller still gets the
  // exception.
  if (FMaxDate != 0 && Value > CalendarWholeDay(FMaxDate)) {
    FSelStart = CalendarWholeDay(FMaxDate);
    qvRaiseAboveMaximum(FMaxDate);
  }
  if (FMinDate != 0 && Value < CalendarWholeDay(FMinDate)) {
    FSelStart = CalendarWholeDay(FMinDate);
    qvRaiseBelowMinimum(FMinDate);
  }
  FSelStart = Value;
  // Until the other end is known there is no range to send. A start set after the end is put right
  // by SetSelRange: with the end on the 10th, a start of the 15th gives the 10th to the 15th.
  if (FSelEnd != 0 && FSelEnd != Value) SetSelRange(FSelEnd, Value);
}

void TqvMonthCalendar::SetSelEnd(TDateTime Value) {
  Value = CalendarWholeDay(Value);
  if (Value == 0) {
    Invalidate();
    return;
  }
  // As in SetSelStart, the limit is stored as the end before the exception is raised.
  if (FMaxDate != 0 && Value > CalendarWholeDay(FMaxDate)) {
    FSelEnd = CalendarWholeDay(FMaxDate);
    qvRaiseAboveMaximum(FMaxDate);
  }
  if (FMinDate != 0 && Value < CalendarWholeDay(FMinDate)) {
    FSelEnd = CalendarWholeDay(FMinDate);
    qvRaiseBelowMinimum(FMinDate);
  }
  FSelEnd = Value;
  // SetSelRange takes the end first, so the new value leads here, while SetSelStart passes it
  // second.
  if (FSelStart != 0 && FSelStart != Value) SetSelRange(Value, FSelStart);
}

void TqvMonthCalendar::SetMaxSelectCount(int Value) {
  if (Value == FMaxSelectCount) return;
  FMaxSelectCount = Value;
  // A window made later is told by CreateWnd; ExtendRange reads the field itself.
  if (HandleAllocated()) SendMessageA(FHandle, MCM_SETMAXSELCOUNT, WPARAM(Value), 0);
}

void TqvMonthCalendar::SetWidth(int Value) {
  if (Value == Width()) return;
  // The smallest size can only be learned from the control, so without a window the value is taken
  // as it is and AdjustToMinSize corrects it in CreateWnd.
  if (HandleAllocated()) Value = std::max(Value, MinimumSize().cx);
  SetBounds(Left(), Top(), Value, Height());
  if (HandleAllocated() && !ComponentState().Contains(csDesigning)) RecreateWnd();
}

void TqvMonthCalendar::SetHeight(int Value) {
  if (Value == Height()) return;
  if (HandleAllocated()) Value = std::max(Value, MinimumSize().cy);
  SetBounds(Left(), Top(), Width(), Value);
  if (HandleAllocated() && !ComponentState().Contains(csDesigning)) RecreateWnd();
}

// Only enlarges: a calendar bigger than the minimum keeps its size. It runs when the window is
// made and when the font changes.
void TqvMonthCalendar::AdjustToMinSize() {
  if (!HandleAllocated()) return;
  TSize Min = MinimumSize();
  if (Width() < Min.cx || Height() < Min.cy)
    SetBounds(Left(), Top(), std::max(Width(), Min.cx), std::max(Height(), Min.cy));
}

// The maximum comes first in the arguments but second in the array, as the control expects the
// minimum in entry 0. The flags tell it which entries hold a limit.
void TqvMonthCalendar::SetRange(TDateTime Max, TDateTime Min) {
  if (!HandleAllocated() || (Max == 0 && Min == 0)) return;
  SYSTEMTIME Range[2] = {};
  WPARAM Flags = 0;
  if (Min != 0) {
    Range[0] = ToSystemTime(Min);
    Flags |= GDTR_MIN;
  }
  if (Max != 0) {
    Range[1] = ToSystemTime(Max);
    Flags |= GDTR_MAX;
  }
  SendMessageA(FHandle, MCM_SETRANGE, Flags, LPARAM(Range));
}

TSize TqvMonthCalendar::MinimumSize() {
  RECT R{};
  // Asking for the size creates the window if there is none; the callers here test HandleAllocated
  // first to avoid that.
  HandleNeeded();
  SendMessageA(FHandle, MCM_GETMINREQRECT, 0, LPARAM(&R));
  return TSize{R.right - R.left, R.bottom - R.top};
}

void TqvMonthCalendar::VisibleMonths(TDateTime& First, TDateTime& Last) {
  SYSTEMTIME Range[2] = {};
  // GMR_VISIBLE leaves out the months shown only by trailing days, so the ends are months that
  // have a title of their own.
  SendMessageA(Handle(), MCM_GETMONTHRANGE, GMR_VISIBLE, LPARAM(Range));
  First = FromSystemTime(Range[0]);
  Last = FromSystemTime(Range[1]);
}

// Used for user actions, where stopping on the limit is wanted instead of the exception SetDate
// would raise. The time of day of the limit does not matter, as SetDate keeps the current one.
void TqvMonthCalendar::SetClampedDate(TDateTime Day) {
  if (FMaxDate != 0 && CalendarWholeDay(Day) > CalendarWholeDay(FMaxDate)) Day = FMaxDate;
  else if (FMinDate != 0 && CalendarWholeDay(Day) < CalendarWholeDay(FMinDate)) Day = FMinDate;
  SetDate(Day);
}

void TqvMonthCalendar::Change() {
  if (OnChange) OnChange(this);
}

void TqvMonthCalendar::FocusCalendar() {
  // A hidden or disabled window cannot take the focus, so this is tested before asking for it.
  if (Visible() && CanFocus()) SetFocus();
}

// --- Title arrows and keys ----------------------------------------------------------------------

// The arrows stop at the limits with a beep: the month on view never passes them.
void TqvMonthCalendar::ScrollByArrow(bool Next) {
  TDateTime First = 0, Last = 0;
  VisibleMonths(First, Last);
  // The control answers 0 when no scroll step was set; one month is used then.
  int Delta = int(SendMessageA(FHandle, MCM_GETMONTHDELTA, 0, 0));
  if (Delta <= 0) Delta = 1;
  int Year = 0, Month = 0, Day = 0;
  DecodeDate(FDateTime, Year, Month, Day);
  int TargetYear = 0, TargetMonth = 0, Unused = 0;
  // The step counts from the edge of the view, not from the current date: with April to June shown
  // and a step of 1, the next arrow leads to July and the previous one to March.
  DecodeDate(Next ? Last : First, TargetYear, TargetMonth, Unused);
  TargetMonth += Next ? Delta : -Delta;
  // A month below 1 borrows from the year: January less 3 is -2, which becomes October of the year
  // before. The loops allow steps of more than twelve months.
  while (TargetMonth < 1) {
    TargetMonth += 12;
    --TargetYear;
  }
  while (TargetMonth > 12) {
    TargetMonth -= 12;
    ++TargetYear;
  }
  if (TargetYear > 9999 || TargetYear < 1) {
    MessageBeep(0);
    return;
  }
  TDateTime Target = EncodeDate(TargetYear, TargetMonth, std::min(Day, DaysInAMonth(TargetYear, TargetMonth)));
  // The beep does not end the action: the date still moves onto the limit.
  if (OutsideLimits(Target)) MessageBeep(0);
  SetClampedDate(Target);
  Change();
}

// Returns true when the key is used up, even if nothing moved; KeyDown then clears it.
bool TqvMonthCalendar::HandleKey(WORD Key, TShiftState Shift) {
  if (Key != VK_PRIOR && Key != VK_NEXT && Key != VK_LEFT && Key != VK_RIGHT && Key != VK_UP && Key != VK_DOWN)
    return false;
  ClearMenuFlags();
  bool Range = MultiSelect() && FSelStart != 0 && FSelEnd != 0 && FSelStart != FSelEnd;
  // Months do not step a range of several days.
  if (Range && (Key == VK_PRIOR || Key == VK_NEXT)) return true;
  if (MultiSelect() && Shift.Contains(ssShift) && Key != VK_PRIOR && Key != VK_NEXT) {
    // Left and right move the free end by a day, up and down by a week.
    ExtendRange(Key == VK_LEFT ? -1 : Key == VK_RIGHT ? 1 : Key == VK_UP ? -7 : 7);
    Change();
    return true;
  }
  TDateTime Current = CalendarWholeDay(FDateTime);
  TDateTime Target = Current;
  switch (Key) {
    // IncMonth cuts the day to the length of the new month, so 31 January leads to the last day of
    // February.
    case VK_PRIOR: Target = std::trunc(IncMonth(Current, -1)); break;
    case VK_NEXT: Target = std::trunc(IncMonth(Current, 1)); break;
    case VK_LEFT: Target = Current - 1; break;
    case VK_RIGHT: Target = Current + 1; break;
    case VK_UP: Target = Current - 7; break;
    case VK_DOWN: Target = Current + 7; break;
  }
  // A step that would leave the limits stops on the limit.
  SetClampedDate(Target);
  Change();
  return true;
}

// The day the calendar is on stays one end of the range; the other end moves, and never past a
// limit or beyond the longest range the calendar allows.
void TqvMonthCalendar::ExtendRange(int Days) {
  TDateTime Anchor = CalendarWholeDay(FDateTime);
  // With no range yet, it starts as the single anchor day.
  if (FSelStart == 0 || FSelEnd == 0) FSelStart = FSelEnd = Anchor;
  TDateTime Moved = 0;
  // If the range reaches beyond the anchor, its end is the one that moves; otherwise its start
  // does. With the anchor on the 10th and a range up to the 13th, the up key gives 13 - 7 = 6, and
  // SetSelRange turns this into the 6th to the 10th.
  if (Anchor < FSelEnd) Moved = FSelEnd + Days;
  else Moved = FSelStart + Days;
  if (FMaxDate != 0 && Moved > CalendarWholeDay(FMaxDate)) Moved = CalendarWholeDay(FMaxDate);
  if (FMinDate != 0 && Moved < CalendarWholeDay(FMinDate)) Moved = CalendarWholeDay(FMinDate);
  // Both ends count: from the 10th to the 13th is a difference of 3 but a range of 4 days. A range
  // that would be too long is refused, not shortened.
  if (std::fabs(Moved - Anchor) + 1 > FMaxSelectCount) {
    MessageBeep(0);
    return;
  }
  SetSelRange(Moved, Anchor);
}

void TqvMonthCalendar::KeyDown(WORD& Key, TShiftState Shift) {
  // The base class goes first, so a key handler may use up the key by setting it to 0, and the
  // calendar then leaves it alone.
  TWinControl::KeyDown(Key, Shift);
  if (Key != 0 && !Shift.Contains(ssCtrl) && HandleKey(Key, Shift)) Key = 0;
}

int qvFirstDayIndex(TqvCalDayOfWeek Value) {
  // The locale's digit and the control both count from Monday as 0, so the digit "6" means Sunday
  // and needs no conversion. If the locale gives no usable answer, the week starts on Monday.
  if (Value != qvdowLocaleDefault) return int(Value);
  char Digit[8] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, Digit, sizeof(Digit)) == 0) return 0;
  int Index = Digit[0] - '0';
  return Index >= 0 && Index <= 6 ? Index : 0;
}

void TqvMonthCalendar::SetFirstDayOfWeek(TqvCalDayOfWeek Value) {
  // A window made later gets it when it is made.
  if (HandleAllocated()) SendMessageA(FHandle, MCM_SETFIRSTDAYOFWEEK, 0, qvFirstDayIndex(Value));
  FFirstDayOfWeek = Value;
}

// --- Window ---------------------------------------------------------------------------------------

void TqvMonthCalendar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // Builds on the control's own window class, so that messages passed on through the base Dispatch
  // reach its behaviour.
  CreateSubClass(Params, MONTHCAL_CLASSA);
  if (FOptions.Contains(mdoDayState)) Params.Style |= MCS_DAYSTATE;
  if (FOptions.Contains(mdoMultiSelect)) Params.Style |= MCS_MULTISELECT;
  if (FOptions.Contains(mdoWeekNumbers)) Params.Style |= MCS_WEEKNUMBERS;
  if (FOptions.Contains(mdoNoTodayCircle)) Params.Style |= MCS_NOTODAYCIRCLE;
  if (FOptions.Contains(mdoNoToday)) Params.Style |= MCS_NOTODAY;
  if (FBorderStyle == bsSingle) Params.Style |= WS_BORDER;
  // CS_DBLCLKS makes the second of two quick presses arrive as WM_LBUTTONDBLCLK, which Dispatch
  // treats like a first press, so fast clicks on the arrows each count.
  Params.WindowClass.style = (Params.WindowClass.style & ~UINT(CS_HREDRAW | CS_VREDRAW)) | CS_DBLCLKS;
}

void TqvMonthCalendar::CreateWnd() {
  TWinControl::CreateWnd();
  // The limits are sent before any day is selected, so the control judges the selection against
  // them.
  SetRange(FMaxDate, FMinDate);
  if (MultiSelect()) {
    // The longest range comes before the range itself: the control refuses a selection longer than
    // its current maximum.
    SendMessageA(FHandle, MCM_SETMAXSELCOUNT, WPARAM(FMaxSelectCount), 0);
    if (FSelStart != 0 && FSelEnd != 0) {
      TDateTime Start = FSelStart, End = FSelEnd;
      SetSelRange(End, Start);
    } else {
      ApplyDate(FDateTime);
    }
  } else {
    ApplyDate(FDateTime);
  }
  FCalColors->ApplyColors();
  SendMessageA(FHandle, MCM_SETFIRSTDAYOFWEEK, 0, qvFirstDayIndex(FFirstDayOfWeek));
  // Comes last, when the window exists and can be asked for its minimum size.
  AdjustToMinSize();
}

void TqvMonthCalendar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_NOTIFY: CNNotify(Message); break;
    case CN_KEYDOWN: CNKeyDown(Message); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: WMLButtonDown(Message); break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: WMMouseMoveOrUp(Message); break;
    case CM_COLORCHANGED: CMColorChanged(Message); break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    case CM_SHOWINGCHANGED:
      TWinControl::Dispatch(Message);
      ClearMenuFlags();
      break;
    default: TWinControl::Dispatch(Message); break;
  }
}

void TqvMonthCalendar::CMColorChanged(TMessage& Message) {
  TWinControl::Dispatch(Message);
  if (HandleAllocated()) InvalidateRect(FHandle, nullptr, TRUE);
}

void TqvMonthCalendar::CMFontChanged(TMessage& Message) {
  TWinControl::Dispatch(Message);
  // A larger font raises the minimum size, so the calendar grows before it is repainted.
  AdjustToMinSize();
  if (HandleAllocated()) InvalidateRect(FHandle, nullptr, TRUE);
}

void TqvMonthCalendar::FillDayStates(NMDAYSTATE* Request) {
  // The 14 is also the bound RefreshDayStates puts on its count, so that FDayStates is not
  // overrun.
  int Count = std::min(int(Request->cDayState), 14);
  for (int i = 0; i < Count; ++i) {
    // Months run on past December: from November 2024, i = 2 gives 13, which becomes month 1 of
    // 2025.
    int Month = Request->stStart.wMonth + i;
    int Year = Request->stStart.wYear + (Month - 1) / 12;
    Month = (Month - 1) % 12 + 1;
    MONTHDAYSTATE State = 0;
    // Years from 10000 on cannot be encoded, so their months stay without bold days.
    if (OnCalcBoldDay && Year < 10000) {
      for (int Day = 1; Day <= DaysInAMonth(Year, Month); ++Day) {
        // Reset for each day, so a handler that leaves it alone gives a plain day.
        bool Accept = false;
        OnCalcBoldDay(this, EncodeDate(Year, Month, Day), Month, Day, Year, Accept);
        // Bit 0 stands for day 1 and bit 30 for day 31.
        if (Accept) State |= MONTHDAYSTATE(1) << (Day - 1);
      }
    }
    FDayStates[i] = State;
  }
  // The control reads the states through this pointer after the handler returns, so they lie in a
  // member and not on the stack.
  Request->prgDayState = FDayStates;
}

void TqvMonthCalendar::CNNotify(TMessage& Message) {
  auto* Header = reinterpret_cast<NMHDR*>(Message.LParam);
  switch (Header->code) {
    case MCN_SELCHANGE: {
      auto* Change_ = reinterpret_cast<NMSELCHANGE*>(Message.LParam);
      // Only the day is read. A start that forms no date ends the handling, with the stored
      // selection left as it was.
      TDateTime Start = FromSystemTime(Change_->stSelStart);
      if (Start == 0) break;
      TDateTime OldStart = FSelStart, OldEnd = FSelEnd;
      // A range that would start before the minimum starts on it.
      if (FMinDate != 0 && Start < CalendarWholeDay(FMinDate)) Start = CalendarWholeDay(FMinDate);
      if (MultiSelect()) {
        TDateTime End = FromSystemTime(Change_->stSelEnd);
        // A missing end makes a range of one day, and an end brought before the start by the
        // maximum is set back to the start.
        if (End == 0) End = Start;
        if (FMaxDate != 0 && End > CalendarWholeDay(FMaxDate)) End = CalendarWholeDay(FMaxDate);
        if (End < Start) End = Start;
        if (Start != OldStart || End != OldEnd) {
          FSelStart = Start;
          FSelEnd = End;
          // Read and cleared by WMMouseMoveOrUp when the button is released.
          FSelectionChanged = true;
        }
      } else {
        FSelStart = FSelEnd = Start;
      }
      // Only a single selected day moves the current date; during a longer range FDateTime stays
      // where it was, as the anchor for ExtendRange. A notice for the day already held does
      // nothing.
      if (FSelStart == FSelEnd && FSelStart != CalendarWholeDay(FDateTime)) {
        SetClampedDate(FSelStart);
        Change();
      }
      break;
    }
    case MCN_GETDAYSTATE:
      if (!ComponentState().Contains(csLoading)) FillDayStates(reinterpret_cast<NMDAYSTATE*>(Message.LParam));
      break;
    default: TWinControl::Dispatch(Message); break;
  }
}

void TqvMonthCalendar::CNKeyDown(TMessage& Message) {
  WORD Key = WORD(Message.WParam);
  bool Ctrl = GetKeyState(VK_CONTROL) < 0;
  bool Arrow = Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN;
  // Ctrl with an arrow is claimed only inside a grid. KeyDown skips keys with Ctrl, so HandleKey
  // does not step the date for them.
  bool Ours = (!Ctrl && (Arrow || Key == VK_PRIOR || Key == VK_NEXT)) ||
              (Ctrl && Arrow && Parent() != nullptr && qvIsInGrid(this));
  // These keys move the calendar rather than the focus.
  if (Ours) Message.Result = 0;
  else TWinControl::Dispatch(Message);
}

void TqvMonthCalendar::WMLButtonDown(TMessage& Message) {
  // Noted before the OnMouseDown handler runs, as it may itself open or close a menu.
  FYearMenuWasShowing = FYearMenu != nullptr && FYearMenu->Showing();
  FMonthMenuWasShowing = FMonthMenu->Showing();
  MCHITTESTINFO Hit{};
  Hit.cbSize = sizeof(Hit);
  // The cast to short keeps the sign, since coordinates may be negative when the mouse is outside
  // the window.
  Hit.pt.x = short(LOWORD(Message.LParam));
  Hit.pt.y = short(HIWORD(Message.LParam));
  SendMessageA(FHandle, MCM_HITTEST, 0, LPARAM(&Hit));
  if (OnMouseDown) {
    try {
      OnMouseDown(this, mbLeft, MouseKeysToShiftState(Message.WParam), Hit.pt.x, Hit.pt.y, Hit.st.wMonth,
                  HitDay(Hit), Hit.st.wYear);
    } catch (...) {
      ClearMenuFlags();
      return;
    }
  }
  if (Hit.uHit == MCHT_TITLEMONTH || Hit.uHit == MCHT_TITLEYEAR) {
    FocusCalendar();
    // The platform control may leave the date of a title hit empty: the month on view is meant.
    if (Hit.st.wYear == 0) {
      TDateTime First = 0, Last = 0;
      VisibleMonths(First, Last);
      Hit.st = ToSystemTime(First != 0 ? First : FDateTime);
    }
    bool Year = Hit.uHit == MCHT_TITLEYEAR;
    if (Year) FAfterMonthMenu = false;
    else FAfterYearMenu = false;
    // The click that closed this title's menu closes it only.
    bool& After = Year ? FAfterYearMenu : FAfterMonthMenu;
    bool WasShowing = Year ? FYearMenuWasShowing : FMonthMenuWasShowing;
    // The same title pressed again only closes its menu. A title of another month, with several on
    // view, opens its own menu at once.
    if ((WasShowing || After) && Hit.st.wMonth == FPrevPopupMonth) {
      After = false;
      return;
    }
    FPrevPopupMonth = Hit.st.wMonth;
    POINT At = TitleMenuPoint(Hit);
    After = false;
    if (Year) OpenYearMenu(At, Hit.st);
    else OpenMonthMenu(At, Hit.st);
    // A press that closed the menu comes to the calendar next; a menu closed by a key, a choice
    // or a press elsewhere leaves the next click on the title free to open it again.
    After = (Year ? FYearMenu : FMonthMenu)->PressWindow() == FHandle;
    return;
  }
  ClearMenuFlags();
  // The arrows are handled here instead of by the control, so that the limits hold and the current
  // date moves with the view.
  if (Hit.uHit == MCHT_TITLEBTNNEXT || Hit.uHit == MCHT_TITLEBTNPREV) {
    FocusCalendar();
    ScrollByArrow(Hit.uHit == MCHT_TITLEBTNNEXT);
    return;
  }
  // Such a year cannot be encoded, and FromSystemTime would turn it into 0.
  if (qvIsDateHit(Hit.uHit) && Hit.st.wYear > 9999) return;
  if (qvIsDateHit(Hit.uHit) && OutsideLimits(FromSystemTime(Hit.st))) {
    // A day beyond a limit is not chosen; the limit is.
    FocusCalendar();
    SetClampedDate(FromSystemTime(Hit.st));
    Change();
    return;
  }
  FocusCalendar();
  TWinControl::Dispatch(Message);
}

// The year menu opens under the year's leftmost column, the month menu (aligned on its right)
// under the month's rightmost one, both one pixel below the first row under the text.
POINT TqvMonthCalendar::TitleMenuPoint(const MCHITTESTINFO& Hit) {
  // The control does not tell where its title text lies, so the edges are found by asking for a
  // hit pixel by pixel.
  auto HitAt = [&](int X, int Y) {
    MCHITTESTINFO Probe{};
    Probe.cbSize = sizeof(Probe);
    Probe.pt = POINT{X, Y};
    SendMessageA(FHandle, MCM_HITTEST, 0, LPARAM(&Probe));
    return Probe.uHit;
  };
  // Goes down from the click until the hit changes: with text down to row 18, Bottom ends at 19,
  // Row is 18 and the menu opens at 20. The window's edge also stops the search.
  int Bottom = Hit.pt.y;
  while (Bottom < Height() && HitAt(Hit.pt.x, Bottom) == Hit.uHit) ++Bottom;
  int Row = Bottom - 1;
  int X = Hit.pt.x;
  if (Hit.uHit == MCHT_TITLEYEAR) {
    while (X > 0 && HitAt(X - 1, Row) == Hit.uHit) --X;
  } else {
    while (X + 1 < Width() && HitAt(X + 1, Row) == Hit.uHit) ++X;
  }
  return POINT{X, Bottom + 1};
}

void TqvMonthCalendar::WMMouseMoveOrUp(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONUP) {
    // A range chosen by the mouse is one change, told once the button is up.
    TScopeGuard Told([&] {
      bool Changed = FSelectionChanged && MultiSelect();
      FSelectionChanged = false;
      if (Changed) Change();
    });
    MouseMoveOrUp(Message);
    return;
  }
  MouseMoveOrUp(Message);
}

void TqvMonthCalendar::MouseMoveOrUp(TMessage& Message) {
  MCHITTESTINFO Hit{};
  Hit.cbSize = sizeof(Hit);
  Hit.pt.x = short(LOWORD(Message.LParam));
  Hit.pt.y = short(HIWORD(Message.LParam));
  SendMessageA(FHandle, MCM_HITTEST, 0, LPARAM(&Hit));
  TShiftState Shift = MouseKeysToShiftState(Message.WParam);
  // The handlers are told before the limit test, so they also hear of days beyond the limits. The
  // day is 0 when the mouse is on no day.
  if (Message.Msg == WM_LBUTTONUP && OnMouseUp)
    OnMouseUp(this, mbLeft, Shift, Hit.pt.x, Hit.pt.y, Hit.st.wMonth, HitDay(Hit), Hit.st.wYear);
  if (Message.Msg == WM_MOUSEMOVE && OnMouseMove)
    OnMouseMove(this, Shift, Hit.pt.x, Hit.pt.y, Hit.st.wMonth, HitDay(Hit), Hit.st.wYear);
  // The platform control would stretch its selection onto a day beyond a limit.
  if (qvIsDateHit(Hit.uHit) && OutsideLimits(FromSystemTime(Hit.st))) {
    // The control does not see this release, so the capture it took on the press has to be given
    // up here; otherwise the mouse would stay tied to the calendar.
    if (Message.Msg == WM_LBUTTONUP && MouseCapture()) SetMouseCapture(false);
    return;
  }
  TWinControl::Dispatch(Message);
}
