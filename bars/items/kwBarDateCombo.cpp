// This file implements the date routines, the calendars and the date combo with its control.
#include "kwBarDateCombo.h"

#include <algorithm>
#include <cmath>

#include "DateTime.h"
#include "StdCtrls.h"
#include "DateTimeFormat.h"
#include "FormatSettings.h"
#include "Resources.h"
#include "ScopeGuard.h"
#include "StrUtils.h"
#include "TextOrder.h"
#include "UtilityWindow.h"
#include "kwBarControl.h"
#include "kwBarItems.h"
#include "kwBarManager.h"
#include "kwBarUtils.h"
#include "kwBars.h"

namespace {

// The casts to short keep the sign. While the mouse is captured, a point one pixel left of the
// window arrives as 0xFFFF and must become -1, not 65535.
TPoint DateComboPointOf(LPARAM LParam) { return TPoint(short(LOWORD(LParam)), short(HIWORD(LParam))); }

// The timer of the header's arrows.
constexpr UINT_PTR ArrowTimer = 1;
// Milliseconds between two month steps while an arrow is held down.
constexpr UINT ArrowRepeat = 170;

void FillColor(HDC DC, const TRect& Rect, COLORREF Color) {
  HBRUSH brush = CreateSolidBrush(Color);
  FillRect(DC, AsRECT(Rect), brush);
  DeleteObject(brush);
}

// DT_SINGLELINE is also what makes DT_VCENTER work, and DT_NOPREFIX shows an ampersand in the text
// as it is.
void TextIn(HDC DC, const TRect& Rect, const String& Text, UINT Format) {
  RECT r = *AsRECT(Rect);
  DrawTextA(DC, Text.c_str(), int(Text.size()), &r, Format | DT_SINGLELINE | DT_NOPREFIX);
}


// The form of the date dialog, made without a description.
class TkwBarDateDialogForm : public TForm {
 public:
  TkwBarDateDialogForm() : TForm(nullptr, true) {}
};

// The date dialog of the combo's click: an edit and a calendar that follow each other, OK and
// Cancel, and the Today and Clear buttons when the combo shows them.
class TkwBarDateDialog : public TObject {
 public:
  // Builds the dialog in an order that matters: the calendar has its window and font before Place
  // measures it, and the start date is filled in before the change handlers are connected, so the
  // two fields do not answer each other during the setup.
  TkwBarDateDialog(TkwBarDateCombo* Combo, TForm* Form) : FCombo(Combo), FForm(Form) {
    Form->SetBorderStyle(bsDialog);
    Form->SetPosition(poScreenCenter);
    Form->SetCaption(GetLocalizedResourceString(&kwSSelectDate));
    FEdit = new TEdit(Form);
    FEdit->SetParent(Form);
    FCalendar = new TkwBarDateNavigator(Form, Combo, false);
    FCalendar->SetCalendarStyle(0);
    FCalendar->SetParent(Form);
    FCalendar->SetVisible(true);
    FCalendar->HandleNeeded();
    // Computes the calendar's metrics with the font it has inside the form; Place reads its size
    // and button measures right after.
    FCalendar->Perform(CM_FONTCHANGED);
    FOk = AddButton(GetLocalizedResourceString(&kwSOK), mrOk);
    FOk->SetDefault(true);
    FCancel = AddButton(GetLocalizedResourceString(&kwSCancel), mrCancel);
    FCancel->Cancel = true;
    if (Combo->ShowTodayButton()) FToday = AddButton(GetLocalizedResourceString(&kwSToday), mrNone);
    if (Combo->ShowClearButton()) FClear = AddButton(GetLocalizedResourceString(&kwSClear), mrNone);
    Place();
    TDateTime date = Combo->Date();
    FEdit->SetText(Combo->FormatDateText(date));
    // Without a date, today is selected first to bring its month into view, and then the selection
    // is cleared. A null selection leaves the shown month as it is.
    FCalendar->SelectDate(date == NullDate ? DayOfDate(::Date()) : date);
    if (date == NullDate) FCalendar->SelectDate(NullDate);
    FEdit->OnChange = TNotifyEvent(this, &TkwBarDateDialog::EditChanged);
    FCalendar->OnDateChosen = TkwBarDateChosenEvent(this, &TkwBarDateDialog::CalendarChosen);
    Form->SetActiveControl(FEdit);
  }
  // The edit decides the result, not the calendar. Text that is no date gives NullDate, just as an
  // empty edit does.
  TDateTime Value() const { return ParseDate(FEdit->Text()); }

 private:
  TButton* AddButton(const String& Caption, TModalResult Result) {
    auto* button = new TButton(FForm);
    button->SetParent(FForm);
    button->SetCaption(Caption);
    button->ModalResult = Result;
    // Buttons without a modal result leave the dialog open and work through ButtonClicked.
    if (Result == mrNone) button->OnClick = TNotifyEvent(this, &TkwBarDateDialog::ButtonClicked);
    return button;
  }
  // Edit and calendar stand in the left column, the buttons in the right. With a calendar of 180
  // by 150, an edit 21 high, a gap of 5 and buttons 75 wide, the right column starts at 190, and
  // the client area is 180 + 75 + 15 = 270 wide and 15 + 21 + 150 = 186 high.
  void Place() {
    TSize calendar = FCalendar->CalcSize();
    int buttonWidth = FCalendar->TodayButtonWidth() * 3 / 2;
    int buttonHeight = FCalendar->ButtonsHeight() * 7 / 6;
    int gap = std::max(2, FCalendar->ButtonsHeight() / 4);
    int editHeight = FEdit->Height();
    FEdit->SetBounds(gap, gap, calendar.cx, editHeight);
    FCalendar->SetBounds(gap, 2 * gap + editHeight, calendar.cx, calendar.cy);
    int column = 2 * gap + calendar.cx;
    FOk->SetBounds(column, gap, buttonWidth, buttonHeight);
    FCancel->SetBounds(column, 2 * gap + buttonHeight, buttonWidth, buttonHeight);
    int clientHeight = 3 * gap + editHeight + calendar.cy;
    int bottom = clientHeight - gap;
    // The lower buttons are stacked from the bottom up: Clear lowest and Today above it, or Today
    // lowest when there is no Clear button.
    if (FClear) {
      FClear->SetBounds(column, bottom - buttonHeight, buttonWidth, buttonHeight);
      bottom -= buttonHeight + gap;
    }
    if (FToday) FToday->SetBounds(column, bottom - buttonHeight, buttonWidth, buttonHeight);
    FForm->SetClientWidth(calendar.cx + buttonWidth + 3 * gap);
    FForm->SetClientHeight(clientHeight);
  }
  void EditChanged(TObject*) {
    if (FWriting) return;
    String text = Trim(FEdit->Text());
    TDateTime date = ParseDate(FEdit->Text());
    // Half-typed text is no date and leaves the calendar alone, while an emptied edit clears the
    // selection.
    if (date != NullDate || text.empty()) FCalendar->SelectDate(date);
  }
  // Puts a date into the edit without EditChanged sending it back to the calendar. The guard
  // clears the flag even when SetText throws.
  void Write(TDateTime Date) {
    FWriting = true;
    TScopeGuard reset([&] { FWriting = false; });
    FEdit->SetText(FCombo->FormatDateText(Date));
  }
  void CalendarChosen(TObject*) { Write(FCalendar->SelStart()); }
  void ButtonClicked(TObject* Sender) {
    // Only Today and Clear are connected to this handler, so a sender other than Today is Clear.
    TDateTime date = Sender == FToday ? DayOfDate(::Date()) : NullDate;
    FCalendar->SelectDate(date);
    // SelectDate does not raise OnDateChosen, so the edit has to be written here as well.
    Write(date);
  }

  TkwBarDateCombo* FCombo;
  TForm* FForm;
  TEdit* FEdit = nullptr;
  TkwBarDateNavigator* FCalendar = nullptr;
  TButton *FOk = nullptr, *FCancel = nullptr, *FToday = nullptr, *FClear = nullptr;
  bool FWriting = false;
};

}  // namespace

// --- Date routines ----------------------------------------------------------------------------------

void StepMonthBack(int& Year, int& Month) {
  // From January the step goes to December of the year before: 2024/1 becomes 2023/12.
  if (Month == 1) {
    Month = 12;
    --Year;
  } else {
    --Month;
  }
}

void StepMonthForward(int& Year, int& Month) {
  // From December the step goes to January of the next year: 2023/12 becomes 2024/1.
  if (Month == 12) {
    Month = 1;
    ++Year;
  } else {
    ++Month;
  }
}

// Division truncates toward zero and the remainder has the sign of Count, so it lies within -11 to
// 11 and one correction by 12 is enough for a Month of 1 to 12. For example 2024/2 shifted by -3
// gives month -1, which becomes 2023/11.
void ShiftMonths(int& Year, int& Month, int Count) {
  Year += Count / 12;
  Month += Count % 12;
  if (Month > 12) {
    Month -= 12;
    ++Year;
  } else if (Month < 1) {
    Month += 12;
    --Year;
  }
}

// Kind 1 gives the year, 2 the month and 3 the day; other kinds give -1.
int DatePart(TDateTime Date, int Kind) {
  int year, month, day;
  DecodeDate(Date, year, month, day);
  switch (Kind) {
    case 1: return year;
    case 2: return month;
    case 3: return day;
    default: return -1;
  }
}

int MonthLength(int Year, int Month) {
  static const int Lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month outside 1 to 12 has length 0, which also keeps the table index in range.
  if (Month < 1 || Month > 12) return 0;
  return Month == 2 && IsLeapYear(Year) ? 29 : Lengths[Month - 1];
}

// The inner maximum keeps the upper bound at 1 or more, as std::clamp needs, even for an invalid
// month of length 0. Day 31 in February 2023 becomes 28.
int ClampDay(int Year, int Month, int Day) { return std::clamp(Day, 1, std::max(1, MonthLength(Year, Month))); }

// Drops the time of day. The small addend lifts a value that rounding left a hair below a whole
// day: 44999.999999999993 counts as day 45000, not 44999.
TDateTime DayOfDate(TDateTime Date) { return std::trunc(Date + 1e-11); }

namespace {

// Whether Word (its dots dropped) is a day name of the locale, short or long, in any case.
bool IsDayName(const String& Word) {
  // Both sides of the comparison lose their dots, so "ven" and "ven." count as the same name.
  auto undotted = [](const String& Name) {
    String result;
    for (char c : Name)
      if (c != '.') result += c;
    return result;
  };
  String word = undotted(Word);
  // A word made only of dots is no day name.
  if (word.empty()) return false;
  for (int i = 0; i < 7; ++i)
    if (AnsiSameText(word, undotted(FormatSettings.ShortDayNames[std::size_t(i)])) ||
        AnsiSameText(word, undotted(FormatSettings.LongDayNames[std::size_t(i)])))
      return true;
  return false;
}

}  // namespace

// Brings loosely typed text into the form TryStrToDate reads, and returns NullDate for whatever
// cannot be a date. With "/" as separator, "ven. 12.03-2024" becomes "12/03/2024"; the order of
// day and month is left to TryStrToDate.
TDateTime ParseDate(const String& Text) {
  String s = Trim(Text);
  if (s.empty()) return NullDate;
  // A leading day name ("ven.", "vendredi") is skipped.
  std::size_t blank = s.find(' ');
  // A first word that is no day name stays in the text, and its letters then make the loop below
  // refuse it.
  if (blank != String::npos && IsDayName(s.substr(0, blank))) s = Trim(s.substr(blank + 1));
  if (s.empty()) return NullDate;
  // Dots, blanks and dashes between the numbers are the date separator.
  String numbers;
  bool separator = false;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      // The separator is written only when another digit follows, so a run of separators counts as
      // one, and those at the start or end disappear.
      if (separator && !numbers.empty()) numbers += FormatSettings.DateSeparator;
      separator = false;
      numbers += c;
    } else if (c == '.' || c == ' ' || c == '-' || c == '/' || c == FormatSettings.DateSeparator) {
      separator = true;
    } else {
      return NullDate;
    }
  }
  TDateTime date;
  return TryStrToDate(numbers, date) ? date : NullDate;
}

// What stands before the first blank is dropped unchecked. This fits the text FormatDateText
// writes with the day name in front; a text without a blank is parsed whole.
TDateTime DateOfText(const String& Text) {
  std::size_t blank = Text.find(' ');
  return ParseDate(blank == String::npos ? Text : Text.substr(blank + 1));
}

String FormatDate(TDateTime Date) {
  // NullDate is written as an empty text, which ParseDate reads back as NullDate.
  if (Date == NullDate) return String();
  return FormatDateTime(FormatSettings.ShortDateFormat, Date);
}

int WeekdayIndex(TDateTime Date) {
  // DayOfWeek counts from Sunday (1); the first day of the week from Monday (1).
  int fromMonday = (DayOfWeek(Date) + 5) % 7;
  // Gives 0 for the first day of the week up to 6 for the last. A Sunday has fromMonday 6: with
  // weeks starting on Monday (1) the result is 6, with weeks starting on Sunday (7) it is 0.
  // Adding 7 keeps the operand of % from going negative.
  return (fromMonday - (FormatSettings.FirstDayOfWeek - 1) + 7) % 7;
}

// --- TkwBarCustomCalendar ---------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarCustomCalendar)

TkwBarCustomCalendar::TkwBarCustomCalendar(TComponent* AOwner) : TCustomControl(AOwner) {
  TDateTime today = DayOfDate(::Date());
  // FFirstDate holds the first day of the shown month; SetFirstDate keeps it so, and the grid is
  // counted from it.
  FFirstDate = EncodeDate(DatePart(today, 1), DatePart(today, 2), 1);
  FSelStart = today;
  FSelFinish = today;
}

void TkwBarCustomCalendar::SetCalendarStyle(int Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  // The frame follows the style: the window is made again when it is next needed.
  if (HandleAllocated()) DestroyHandle();
}

void TkwBarCustomCalendar::SetFirstDate(TDateTime Value) {
  // There is no month to show for NullDate, so the current one stays.
  if (Value == NullDate) return;
  TDateTime first = EncodeDate(DatePart(Value, 1), DatePart(Value, 2), 1);
  if (first == FFirstDate) return;
  FFirstDate = first;
  Invalidate();
}

// First of the 42 days in the grid. When the month starts on the third day of the week, the grid
// begins 2 days earlier. At most 7 days come before the month, so even one of 31 days ends by cell
// 38.
TDateTime TkwBarCustomCalendar::GetFirstVisibleDate() const {
  int index = WeekdayIndex(FFirstDate);
  // A month that starts on the first day of the week shows the whole week before it.
  return FFirstDate - (index == 0 ? 7 : index);
}

TDateTime TkwBarCustomCalendar::GetLastDateOfFirstMonth() const {
  int year = DatePart(FFirstDate, 1), month = DatePart(FFirstDate, 2);
  return EncodeDate(year, month, MonthLength(year, month));
}

// FSelStart is the day where the selection began and FSelFinish the end that moves, so either can
// be the later one. SelStart and SelFinish put them in order; with no finish both give the
// beginning.
TDateTime TkwBarCustomCalendar::SelStart() const {
  if (FSelFinish == NullDate) return FSelStart;
  return std::min(FSelStart, FSelFinish);
}

TDateTime TkwBarCustomCalendar::SelFinish() const {
  if (FSelFinish == NullDate) return FSelStart;
  return std::max(FSelStart, FSelFinish);
}

void TkwBarCustomCalendar::SelectDate(TDateTime Value) {
  FSelStart = Value;
  // SetSelFinish does nothing for an unchanged finish. With days 3 to 5 selected, choosing day 5
  // alone would stop there without a repaint, so the finish is cleared first.
  FSelFinish = NullDate;
  SetSelFinish(Value);
}

void TkwBarCustomCalendar::SetSelFinish(TDateTime Value) {
  if (Value == FSelFinish) return;
  FSelFinish = Value;
  MakeSelectionVisible();
  Invalidate();
}

// Follows the earlier end of the selection only: dragging back into the days before the month
// turns the page, dragging forward into the next month does not.
void TkwBarCustomCalendar::MakeSelectionVisible() {
  TDateTime start = SelStart();
  if (start == NullDate) return;
  if (start < FFirstDate || start > GetLastDateOfFirstMonth()) SetFirstDate(start);
}

// --- TAMonthListBox ---------------------------------------------------------------------------------

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TAMonthListBox)

TAMonthListBox::TAMonthListBox(TComponent* AOwner, TkwBarDateNavigator* Calendar)
    : TCustomControl(AOwner), FCalendar(Calendar), FTopDate(Calendar->FirstDate()) {
  // Hidden until OpenMonthList has placed it.
  SetVisible(false);
  Font()->Assign(Calendar->Font());
  // At least 1, because TrackMouse divides by the row height.
  FRowHeight = std::max(1, Calendar->RowHeight() - 2);
  // A top-level window owned by the calendar's.
  SetParentWindow(Calendar->Handle());
  // Room for exactly seven rows inside the border.
  SetBounds(0, 0, 2 * GetSystemMetrics(SM_CXBORDER) + 6 * Calendar->ColumnWidth(),
            2 * GetSystemMetrics(SM_CYBORDER) + 7 * FRowHeight);
}

TAMonthListBox::~TAMonthListBox() {
  // The timer belongs to the window, so it is stopped while the window still exists.
  if (FTimerId && HandleAllocated()) KillTimer(Handle(), FTimerId);
  if (HandleAllocated()) DestroyHandle();
}

void TAMonthListBox::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // A popup window instead of a child, so that the list is not cut off at the calendar's edges.
  Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP | WS_BORDER;
  Params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  Params.WindowClass.style |= CS_SAVEBITS;
  Params.WndParent = FCalendar->Handle();
}

void TAMonthListBox::CreateWindowHandle(const TCreateParams& Params) {
  // The argument after the parent is null: for a popup window it would be taken as a menu, not as
  // a child identifier.
  CreateWindowExA(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style, Params.X,
                  Params.Y, Params.Width, Params.Height, Params.WndParent, nullptr, Params.WindowClass.hInstance,
                  Params.Param);
}

// Any day will do; the date is brought to the first of its month, on which the rows are counted.
void TAMonthListBox::SetTopDate(TDateTime Value) {
  TDateTime first = EncodeDate(DatePart(Value, 1), DatePart(Value, 2), 1);
  if (first == FTopDate) return;
  FTopDate = first;
  Invalidate();
}

TRect TAMonthListBox::RowRect(int Row) const { return TRect(0, Row * FRowHeight, ClientWidth(), (Row + 1) * FRowHeight); }

// First day of the month in the marked row, or NullDate when no row is marked. With November 2023
// on top, row 3 is February 2024.
TDateTime TAMonthListBox::Value() const {
  if (FSelected < 0) return NullDate;
  int year = DatePart(FTopDate, 1), month = DatePart(FTopDate, 2);
  ShiftMonths(year, month, FSelected);
  return EncodeDate(year, month, 1);
}

void TAMonthListBox::Paint() {
  HDC dc = Canvas()->Handle();
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  SetBkMode(dc, TRANSPARENT);
  int year = DatePart(FTopDate, 1), month = DatePart(FTopDate, 2);
  for (int row = 0; row < 7; ++row) {
    bool selected = row == FSelected;
    FillColor(dc, RowRect(row), GetSysColor(selected ? COLOR_WINDOWTEXT : COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(selected ? COLOR_WINDOW : COLOR_WINDOWTEXT));
    TextIn(dc, RowRect(row), FormatSettings.LongMonthNames[month - 1] + " " + IntToStr(year), DT_CENTER | DT_VCENTER);
    StepMonthForward(year, month);
  }
  SelectObject(dc, old);
}

// Takes a point in the list's own coordinates, passed on by the calendar, which holds the mouse.
// Inside, the row under the point is marked; above or below, the mark goes and the list scrolls;
// at the sides it neither marks nor scrolls.
void TAMonthListBox::TrackMouse(TPoint Point) {
  int row = -1;
  int distance = 0;
  if (ClientRect().Contains(Point))
    row = Point.Y / FRowHeight;
  else if (Point.Y < 0)
    distance = Point.Y;
  else if (Point.Y >= ClientHeight())
    distance = Point.Y - ClientHeight() + 1;
  if (row != FSelected) {
    FSelected = row;
    Invalidate();
  }
  // One step of speed for being outside plus one for each full 12 pixels: 30 pixels above gives -1
  // - 2 = -3. The limit of 4 is reached at 36 pixels.
  int speed = distance == 0 ? 0 : (distance > 0 ? 1 : -1) + distance / 12;
  SetScrollSpeed(std::clamp(speed, -4, 4));
}

void TAMonthListBox::SetScrollSpeed(int Speed) {
  // The timer's identifier carries the speed: -4 to -1 become 1 to 4, 1 to 4 become 6 to 9, and 0
  // means no timer. Dispatch reads the direction back from it.
  UINT_PTR id = Speed ? UINT_PTR(Speed + 5) : 0;
  // At an unchanged speed the timer runs on; setting it again with each mouse move would put off
  // its next tick.
  if (id == FTimerId || !HandleAllocated()) return;
  if (FTimerId) KillTimer(Handle(), FTimerId);
  FTimerId = id;
  static const UINT Intervals[4] = {500, 250, 100, 50};
  // Faster speeds take shorter intervals: speed 3 or -3 uses index 2, so 100 milliseconds.
  if (id) SetTimer(Handle(), id, Intervals[std::abs(Speed) - 1], nullptr);
}

void TAMonthListBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_TIMER:
      if (FTimerId && Message.WParam == FTimerId) {
        // Mouse moves can come merged or late: the speed follows where the pointer is now.
        POINT cursor;
        if (GetCursorPos(&cursor) && ::ScreenToClient(Handle(), &cursor)) TrackMouse(TPoint(cursor.x, cursor.y));
        // TrackMouse may just have stopped the scrolling or changed its direction, so the
        // identifier is looked at again before the step.
        if (!FTimerId) return;
        int year = DatePart(FTopDate, 1), month = DatePart(FTopDate, 2);
        // The timers above the list have the ids below 6.
        if (FTimerId < 6)
          StepMonthBack(year, month);
        else
          StepMonthForward(year, month);
        SetTopDate(EncodeDate(year, month, 1));
        return;
      }
      TCustomControl::Dispatch(Message);
      break;
    // Paint fills the rows with their own background, so erasing first would only flicker.
    case WM_ERASEBKGND: Message.Result = 1; break;
    // A click must not activate the list and take the focus from where it is.
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; break;
    default: TCustomControl::Dispatch(Message); break;
  }
}

// --- TkwBarDateNavigator ----------------------------------------------------------------------------

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TkwBarDateNavigator)

TkwBarDateNavigator::TkwBarDateNavigator(TComponent* AOwner, TkwBarDateCombo* Combo, bool IsPopup)
    : TkwBarCustomCalendar(AOwner), FCombo(Combo), FIsPopup(IsPopup) {
  SetVisible(false);
  if (FIsPopup) {
    // A top-level window: owned by a hidden window, never by a form.
    FOwnerWindow = AllocateTopLevelHWnd(TWndMethod(this, &TkwBarDateNavigator::OwnerWndProc));
    SetParentWindow(FOwnerWindow);
  }
  // Sizes can be asked for before there is a window, so they are computed now and again with each
  // font change.
  CalcMetrics();
}

TkwBarDateNavigator::~TkwBarDateNavigator() {
  // The month list's window is owned by the calendar's, and the popup calendar's by the hidden
  // window, so they are taken down in that order.
  CloseMonthList();
  if (HandleAllocated()) DestroyHandle();
  if (FOwnerWindow) DeallocateHWnd(FOwnerWindow);
  FOwnerWindow = nullptr;
}

void TkwBarDateNavigator::OwnerWndProc(TMessage& Message) {
  Message.Result = DefWindowProcA(FOwnerWindow, Message.Msg, Message.WParam, Message.LParam);
}

void TkwBarDateNavigator::CreateParams(TCreateParams& Params) {
  TkwBarCustomCalendar::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
  if (FIsPopup) {
    // The popup calendar is a top-level window with a dialog frame, except in style 2. A calendar
    // inside a form gets a sunken edge instead, unless it draws its own border.
    Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
    if (FStyle != 2) Params.Style |= WS_DLGFRAME;
    Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    Params.WindowClass.style |= CS_SAVEBITS;
    Params.WndParent = FOwnerWindow;
  } else if (!HasOwnBorder()) {
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  }
}

void TkwBarDateNavigator::CreateWindowHandle(const TCreateParams& Params) {
  if (!FIsPopup) {
    TkwBarCustomCalendar::CreateWindowHandle(Params);
    return;
  }
  // A top-level window takes no child identifier (it would be read as a menu handle).
  CreateWindowExA(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style, Params.X,
                  Params.Y, Params.Width, Params.Height, Params.WndParent, nullptr, Params.WindowClass.hInstance,
                  Params.Param);
}

void TkwBarDateNavigator::CreateWnd() {
  TkwBarCustomCalendar::CreateWnd();
  // A new window gets its metrics and its final size here, now that CalcSize can measure the real
  // frame.
  Perform(CM_FONTCHANGED);
}

void TkwBarDateNavigator::CalcMetrics() {
  // The screen's DC is used, so the text can be measured without a window of the calendar.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  SIZE zero{}, today{}, clear{};
  GetTextExtentPoint32A(dc, "0", 1, &zero);
  String todayText = GetLocalizedResourceString(&kwSToday);
  String clearText = GetLocalizedResourceString(&kwSClear);
  GetTextExtentPoint32A(dc, todayText.c_str(), int(todayText.size()), &today);
  GetTextExtentPoint32A(dc, clearText.c_str(), int(clearText.size()), &clear);
  // The locale's short day names ("lun.", "mer.") are wider than three digits: a column takes the
  // widest, right-aligned 3 pixels from its edge, with a pixel to spare on its left.
  int names = 0;
  for (const String& name : FormatSettings.ShortDayNames) {
    SIZE size{};
    GetTextExtentPoint32A(dc, name.c_str(), int(name.size()), &size);
    names = std::max(names, int(size.cx));
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // Everything else follows from these measures. With a "0" of 6 by 13 pixels and a widest day
  // name of 20, a column is max(18, 24) = 24 wide, the side margin 12, a row 15 high and the line
  // of day names 16.
  FColWidth = std::max(3 * zero.cx, names + 4);
  FSideWidth = 2 * zero.cx;
  FRowHeight = zero.cy + 2;
  FHeaderHeight = zero.cy + 4 + (HasOwnBorder() ? 1 : 0);
  FDayNamesHeight = FRowHeight + 1;
  FTodayWidth = today.cx + FColWidth;
  FClearWidth = clear.cx + FColWidth;
  int size = std::abs(Font()->Size());
  // For a font size of 8 the buttons are 20 high and begin 4 below the top of their region, which
  // is 6 + 20 + 4 = 30 high.
  FButtonsOffset = size / 2;
  FButtonsHeight = size * 5 / 2;
  FButtonsRegionHeight = size * 3 / 4 + FButtonsHeight + FButtonsOffset;
}

TSize TkwBarDateNavigator::CalcSize() {
  int ncWidth = 0, ncHeight = 0;
  // The frame is the difference between window and client area. Without a window it counts as 0,
  // so the size has to be asked for again once there is one.
  if (HandleAllocated()) {
    RECT window, client;
    GetWindowRect(Handle(), &window);
    GetClientRect(Handle(), &client);
    ncWidth = (window.right - window.left) - client.right;
    ncHeight = (window.bottom - window.top) - client.bottom;
  }
  // With columns of 24 and margins of 12 the width inside the frame is 24 + 168 = 192.
  int width = ncWidth + 2 * FSideWidth + 7 * FColWidth;
  // With its own border the header is one pixel higher and the extra pixel under it falls away, so
  // the sum is the same.
  int height = ncHeight + FHeaderHeight + FDayNamesHeight + 6 * FRowHeight + 1 + (HasOwnBorder() ? 0 : 1);
  if (HasButtons()) height += FButtonsRegionHeight;
  return TSize(width, height);
}

TRect TkwBarDateNavigator::TitleRect() const {
  return TRect(FColWidth, 0, ClientWidth() - FColWidth, FHeaderHeight);
}

TRect TkwBarDateNavigator::PrevArrowRect() const { return TRect(1, 1, FColWidth - 1, FHeaderHeight - 1); }

TRect TkwBarDateNavigator::NextArrowRect() const {
  return TRect(ClientWidth() - FColWidth, 1, ClientWidth() - (HasOwnBorder() ? 0 : 1), FHeaderHeight - 1);
}

TRect TkwBarDateNavigator::TodayButtonRect() const {
  if (!HasButtons() || !ShowTodayButton) return TRect();
  int width = ClientWidth();
  int top = ClientHeight() + FButtonsOffset - FButtonsRegionHeight;
  // With both buttons the space left is split into three equal gaps. In a width of 192 with
  // buttons of 60 and 54 each gap is 26: Today covers 26 to 86 and Clear 112 to 166. A single
  // button is centred.
  int left = ShowClearButton ? (width - FTodayWidth - FClearWidth) / 3 : (width - FTodayWidth) / 2;
  return TRect(left, top, left + FTodayWidth, top + FButtonsHeight);
}

TRect TkwBarDateNavigator::ClearButtonRect() const {
  if (!HasButtons() || !ShowClearButton) return TRect();
  int width = ClientWidth();
  int top = ClientHeight() + FButtonsOffset - FButtonsRegionHeight;
  int left = ShowTodayButton ? width - (width - FTodayWidth - FClearWidth) / 3 - FClearWidth
                             : (width - FClearWidth) / 2;
  return TRect(left, top, left + FClearWidth, top + FButtonsHeight);
}

// Cell of a day in the grid of six weeks, or an empty rectangle for a day outside it. Index 9 lies
// in the second week, third column.
TRect TkwBarDateNavigator::DayRect(TDateTime Date) const {
  int index = int(DayOfDate(Date) - GetFirstVisibleDate());
  if (index < 0 || index > 41) return TRect();
  int top = FHeaderHeight + (HasOwnBorder() ? 0 : 1) + FDayNamesHeight + (index / 7) * FRowHeight;
  int left = FSideWidth + (index % 7) * FColWidth;
  return TRect(left, top, left + FColWidth, top + FRowHeight);
}

TDateTime TkwBarDateNavigator::GetDateAtPos(TPoint Point) const {
  int top = FHeaderHeight + (HasOwnBorder() ? 0 : 1) + FDayNamesHeight;
  // Points left of or above the grid are refused before the division, which rounds toward zero and
  // would put them into the first column or row.
  if (Point.X < FSideWidth || Point.Y < top || FColWidth <= 0 || FRowHeight <= 0) return NullDate;
  int column = (Point.X - FSideWidth) / FColWidth, row = (Point.Y - top) / FRowHeight;
  if (column > 6 || row > 5) return NullDate;
  return GetFirstVisibleDate() + row * 7 + column;
}

void TkwBarDateNavigator::SetSelFinish(TDateTime Value) { TkwBarCustomCalendar::SetSelFinish(Value); }

// Turns the page only; the selection stays as it is.
void TkwBarDateNavigator::StepMonth(int Delta) {
  int year = DatePart(FFirstDate, 1), month = DatePart(FFirstDate, 2);
  ShiftMonths(year, month, Delta);
  SetFirstDate(EncodeDate(year, month, 1));
}

void TkwBarDateNavigator::DoDateChosen() {
  if (OnDateChosen) OnDateChosen(this);
}

void TkwBarDateNavigator::CancelTracking() {
  if (FArrowHeld && HandleAllocated()) KillTimer(Handle(), ArrowTimer);
  // The tracking fields are cleared before the capture is released. Releasing sends
  // WM_CAPTURECHANGED, and Dispatch would otherwise treat the tracking as still going on and run
  // WMLButtonUp.
  FArrowHeld = 0;
  FDragging = false;
  FButtonActive = 0;
  FButtonPressed = false;
  CloseMonthList();
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
}

void TkwBarDateNavigator::OpenMonthList() {
  CloseMonthList();
  FMonthList = new TAMonthListBox(nullptr, this);
  int year = DatePart(FFirstDate, 1), month = DatePart(FFirstDate, 2);
  // Three months before the current one on top puts the current month into the middle of the seven
  // rows, right over the title.
  ShiftMonths(year, month, -3);
  FMonthList->SetTopDate(EncodeDate(year, month, 1));
  FMonthList->HandleNeeded();
  // Centred over the title; the calendar keeps the mouse and passes its moves on.
  TRect title = TitleRect();
  POINT centre = {(title.Left + title.Right) / 2, (title.Top + title.Bottom) / 2};
  ::ClientToScreen(Handle(), &centre);
  int width = FMonthList->Width(), height = FMonthList->Height();
  SetWindowPos(FMonthList->Handle(), HWND_TOPMOST, centre.x - width / 2, centre.y - height / 2, 0, 0,
               SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  SetCapture(Handle());
}

void TkwBarDateNavigator::CloseMonthList() {
  delete FMonthList;
  FMonthList = nullptr;
}

void TkwBarDateNavigator::PaintButton(HDC DC, const TRect& Rect, const String& Caption, bool Pressed) {
  // The link is the one the combo is active in; without one the painter gets a null control.
  // Without a painter no button is drawn.
  TkwBarItemLink* link = FCombo ? FCombo->GetActiveLink() : nullptr;
  const TkwBarItemControlPainter* painter = ItemPainterOf(FCombo ? FCombo->BarManager() : nullptr);
  if (painter) painter->DrawDateNavigatorButton(link ? link->Control() : nullptr, DC, Pressed, Caption, Rect);
}

void TkwBarDateNavigator::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  HDC dc = canvas->Handle();
  TRect client = ClientRect();
  const TkwBarItemControlPainter* painter = ItemPainterOf(FCombo ? FCombo->BarManager() : nullptr);
  FillColor(dc, client, GetSysColor(COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = SelectObject(dc, Font()->Handle());

  // The header: its edge, the arrows and the month's title.
  TRect header(0, 0, client.Right, FHeaderHeight);
  COLORREF headerColor = painter ? painter->GetDateNavigatorHeaderColor() : GetSysColor(COLOR_BTNFACE);
  FillColor(dc, header, headerColor);
  // Style 2 is the flat look: a shadow line under the header instead of a raised edge.
  if (FStyle == 2) {
    FillRect(dc, AsRECT(TRect(0, header.Bottom - 1, header.Right, header.Bottom)), SysBrush(COLOR_BTNSHADOW));
  } else {
    RECT r = *AsRECT(header);
    DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
  }
  int arrow = FHeaderHeight / 2;
  // An odd height gives the triangle a single middle line. A header of 17 gives 8, made 7, so half
  // is 3 and the columns are 1, 3, 5 and 7 pixels high.
  if (arrow % 2 == 0) --arrow;
  HBRUSH arrowBrush = SysBrush(COLOR_BTNTEXT);
  for (int side : {-1, 1}) {
    TRect box = side < 0 ? PrevArrowRect() : NextArrowRect();
    int half = arrow / 2;
    int cy = (box.Top + box.Bottom) / 2;
    int tip = side < 0 ? box.Left + (box.Width() - half) / 2 : box.Right - (box.Width() - half) / 2 - 1;
    // One column of the triangle per step away from its tip.
    for (int i = 0; i <= half; ++i) {
      // The columns go from the tip to the right for the left arrow and to the left for the right
      // one.
      int x = tip - side * i;
      FillRect(dc, AsRECT(TRect(x, cy - i, x + 1, cy + i + 1)), arrowBrush);
    }
    // Keeps the finished arrows out of the drawing area, so a fill or text that follows cannot
    // cover them until the clipping is lifted below.
    ExcludeClipRect(dc, box.Left, box.Top, box.Right, box.Bottom);
  }
  int year = DatePart(FFirstDate, 1), month = DatePart(FFirstDate, 2);
  String title = FormatSettings.LongMonthNames[month - 1] + " " + IntToStr(year);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  TextIn(dc, TitleRect(), title, DT_CENTER | DT_VCENTER);
  SelectClipRgn(dc, nullptr);

  // The day names, right-aligned in their columns, over a shadow line.
  int namesTop = FHeaderHeight + (HasOwnBorder() ? 0 : 1);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  for (int i = 0; i < 7; ++i) {
    // The names start with Sunday at index 0 while FirstDayOfWeek counts Monday as 1. For weeks
    // starting on Monday the indices run 1 to 6 and then 7 % 7 = 0, the same order as
    // WeekdayIndex.
    const String& name = FormatSettings.ShortDayNames[(FormatSettings.FirstDayOfWeek + i) % 7];
    int left = FSideWidth + i * FColWidth;
    TextIn(dc, TRect(left, namesTop, left + FColWidth - 3, namesTop + FRowHeight), name, DT_RIGHT | DT_VCENTER);
  }
  int lineY = namesTop + FDayNamesHeight - 2;
  FillRect(dc, AsRECT(TRect(FSideWidth, lineY, client.Right - FSideWidth, lineY + 1)), SysBrush(COLOR_BTNSHADOW));

  // The six weeks.
  TDateTime first = GetFirstVisibleDate();
  TDateTime today = DayOfDate(::Date());
  TDateTime selStart = SelStart(), selFinish = SelFinish();
  bool flat = FStyle == 2;
  TkwBarManager* manager = FCombo ? FCombo->BarManager() : nullptr;
  // The flat style takes the manager's brush when there is one; otherwise a calendar with its own
  // border uses the button face, and the others the highlight colour.
  COLORREF selectedBack = flat && manager && manager->FlatBrush(4) ? BrushColor(manager->FlatBrush(4))
                          : HasOwnBorder()                          ? GetSysColor(COLOR_BTNFACE)
                                                                    : GetSysColor(COLOR_HIGHLIGHT);
  COLORREF selectedText = flat ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_HIGHLIGHTTEXT);
  for (int i = 0; i < 42; ++i) {
    TDateTime day = first + i;
    TRect cell = DayRect(day);
    bool inMonth = DatePart(day, 2) == month;
    String number = IntToStr(DatePart(day, 3));
    if (day == today) {
      HBRUSH frame = CreateSolidBrush(RGB(128, 0, 0));
      FrameRect(dc, AsRECT(cell), frame);
      DeleteObject(frame);
      // The cell shrinks by the frame, so a selection filled in afterwards leaves today's frame
      // visible.
      InflateBy(cell, -1, -1);
    }
    // Both ends belong to the selection, and without a start no day is marked.
    bool selected = selStart != NullDate && day >= selStart && day <= selFinish;
    if (selected) {
      FillColor(dc, cell, selectedBack);
      SetTextColor(dc, selectedText);
    } else {
      SetTextColor(dc, GetSysColor(inMonth ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    }
    // The right edge is drawn in by 3 pixels, as for the day names, so that numbers and names line
    // up.
    TextIn(dc, TRect(cell.Left, cell.Top, cell.Right - 3, cell.Bottom), number, DT_RIGHT | DT_VCENTER);
  }

  // The buttons of a popup calendar under a shadow line.
  if (HasButtons()) {
    int top = client.Bottom - FButtonsRegionHeight;
    FillRect(dc, AsRECT(TRect(FSideWidth, top, client.Right - FSideWidth, top + 1)), SysBrush(COLOR_BTNSHADOW));
    if (ShowTodayButton)
      PaintButton(dc, TodayButtonRect(), GetLocalizedResourceString(&kwSToday), FButtonActive == 1 && FButtonPressed);
    if (ShowClearButton)
      PaintButton(dc, ClearButtonRect(), GetLocalizedResourceString(&kwSClear), FButtonActive == 2 && FButtonPressed);
  }
  SelectObject(dc, oldFont);
}

void TkwBarDateNavigator::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: WMLButtonDown(Message); break;
    case WM_LBUTTONUP: WMLButtonUp(Message); break;
    case WM_MOUSEMOVE: WMMouseMove(Message); break;
    case WM_KEYDOWN: WMKeyDown(Message); break;
    case WM_TIMER: WMTimer(Message); break;
    case WM_NCCALCSIZE: WMNCCalcSize(Message); break;
    case WM_NCPAINT: WMNCPaint(Message); break;
    case WM_SIZE: WMSize(Message); break;
    // Paint fills the whole client area itself.
    case WM_ERASEBKGND: Message.Result = 1; break;
    // The calendar takes clicks without becoming the active window.
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
      // Acts only while something is being tracked and the capture goes to another window; LParam
      // names the window that gets it.
      if ((FDragging || FButtonActive || FArrowHeld || FMonthList) &&
          (Message.Msg == WM_CANCELMODE || HWND(Message.LParam) != Handle())) {
        // A drag ends as if the button went up nowhere.
        TMessage up;
        up.Msg = WM_LBUTTONUP;
        up.LParam = MAKELPARAM(WORD(-1), WORD(-1));
        WMLButtonUp(up);
      }
      TkwBarCustomCalendar::Dispatch(Message);
      break;
    default: TkwBarCustomCalendar::Dispatch(Message); break;
  }
}

void TkwBarDateNavigator::WMLButtonDown(TMessage& Message) {
  TPoint point = DateComboPointOf(Message.LParam);
  // In the date dialog a double click on a date is OK.
  if (Message.Msg == WM_LBUTTONDBLCLK && !FIsPopup && GetDateAtPos(point) != NullDate) {
    // The first click of the pair has already chosen the date and written it into the edit, so
    // closing with OK takes that date.
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(mrOk);
    return;
  }
  // In the button region only the buttons react; a press beside them neither starts a drag nor
  // changes the selection.
  if (HasButtons() && point.Y >= ClientHeight() - FButtonsRegionHeight) {
    if (TodayButtonRect().Contains(point))
      FButtonActive = 1;
    else if (ClearButtonRect().Contains(point))
      FButtonActive = 2;
    else
      return;
    FButtonPressed = true;
    SetCapture(Handle());
    Invalidate();
    return;
  }
  if (TitleRect().Contains(point)) {
    OpenMonthList();
    return;
  }
  for (int side : {-1, 1}) {
    if ((side < 0 ? PrevArrowRect() : NextArrowRect()).Contains(point)) {
      // The first step comes at once with the press, the later ones from the timer for as long as
      // the arrow is held.
      StepMonth(side);
      FArrowHeld = side;
      SetTimer(Handle(), ArrowTimer, ArrowRepeat, nullptr);
      SetCapture(Handle());
      return;
    }
  }
  // The date before the press is kept, so that a drag ending outside the days can go back to it.
  FDragDate = SelStart();
  TDateTime date = GetDateAtPos(point);
  if (date != NullDate) SelectDate(date);
  FDragging = true;
  // With the capture the calendar also gets the moves and the release outside its window.
  SetCapture(Handle());
}

void TkwBarDateNavigator::WMMouseMove(TMessage& Message) {
  TPoint point = DateComboPointOf(Message.LParam);
  // Whatever the press began decides what a move means: the month list first, then a held button,
  // then the drag over the days.
  if (FMonthList) {
    MapWindowPoints(Handle(), FMonthList->Handle(), AsPOINT(&point), 1);
    FMonthList->TrackMouse(point);
    return;
  }
  if (FButtonActive) {
    // A button held down springs up when the pointer leaves it and goes down again when it
    // returns.
    bool over = (FButtonActive == 1 ? TodayButtonRect() : ClearButtonRect()).Contains(point);
    if (over != FButtonPressed) {
      FButtonPressed = over;
      Invalidate();
    }
    return;
  }
  if (!FDragging || GetCapture() != Handle()) return;
  if (!ClientRect().Contains(point)) {
    // Outside the client area the selection goes back to the date before the press.
    SelectDate(FDragDate);
    return;
  }
  TDateTime date = GetDateAtPos(point);
  // Only the moving end changes, so the drag selects a range from the day pressed.
  if (date != NullDate) SetSelFinish(date);
}

void TkwBarDateNavigator::WMLButtonUp(TMessage& Message) {
  TPoint point = DateComboPointOf(Message.LParam);
  if (FArrowHeld) {
    KillTimer(Handle(), ArrowTimer);
    // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise lead back into this
    // method.
    FArrowHeld = 0;
    if (GetCapture() == Handle()) ReleaseCapture();
    return;
  }
  if (FMonthList) {
    // The month is read before the list is deleted. When the button goes up beside the rows it is
    // NullDate, and the shown month stays.
    TDateTime month = FMonthList->Value();
    CloseMonthList();
    if (GetCapture() == Handle()) ReleaseCapture();
    if (month != NullDate) SetFirstDate(month);
    Invalidate();
    return;
  }
  bool inside = ClientRect().Contains(point);
  if (FButtonActive) {
    // Copies, because the fields must be reset before the capture is released.
    int button = FButtonActive;
    bool pressed = FButtonPressed;
    FButtonActive = 0;
    FButtonPressed = false;
    if (GetCapture() == Handle()) ReleaseCapture();
    Invalidate();
    // The button went up away from the one pressed, so nothing is chosen.
    if (!pressed) return;
    SelectDate(button == 1 ? DayOfDate(::Date()) : NullDate);
    if (inside) DoDateChosen();
    return;
  }
  if (!FDragging) return;
  FDragging = false;
  if (GetCapture() == Handle()) ReleaseCapture();
  // Only a release on a day counts as a choice; anywhere else the earlier date comes back.
  if (inside && GetDateAtPos(point) != NullDate)
    DoDateChosen();
  else
    SelectDate(FDragDate);
}

void TkwBarDateNavigator::KeySelect(TDateTime Date) { SelectDate(Date); }

void TkwBarDateNavigator::WMKeyDown(TMessage& Message) {
  WORD key = WORD(Message.WParam);
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  // The keys start from the first day of the selection, or from today when nothing is selected.
  // They move the selection without announcing it; only Return does that.
  TDateTime date = SelStart();
  if (date == NullDate) date = DayOfDate(::Date());
  int year = DatePart(date, 1), month = DatePart(date, 2), day = DatePart(date, 3);
  switch (key) {
    case VK_RETURN:
      if (!FMonthList) DoDateChosen();
      return;
    case VK_PRIOR:
    case VK_NEXT:
      if (key == VK_PRIOR)
        StepMonthBack(year, month);
      else
        StepMonthForward(year, month);
      // The day is limited to the length of the new month: Page Down on 31 January 2024 selects 29
      // February.
      KeySelect(EncodeDate(year, month, ClampDay(year, month, day)));
      return;
    case VK_END:
      // End goes to the last day of the week, with Ctrl to the last of the month. On the third day
      // of the week the index is 2, so 4 days are added.
      KeySelect(ctrl ? EncodeDate(year, month, MonthLength(year, month)) : date + 6 - WeekdayIndex(date));
      return;
    case VK_HOME: KeySelect(ctrl ? EncodeDate(year, month, 1) : date - WeekdayIndex(date)); return;
    case VK_LEFT: KeySelect(date - 1); return;
    case VK_RIGHT: KeySelect(date + 1); return;
    case VK_UP: KeySelect(date - 7); return;
    case VK_DOWN: KeySelect(date + 7); return;
    default: TkwBarCustomCalendar::Dispatch(Message); return;
  }
}

void TkwBarDateNavigator::WMTimer(TMessage& Message) {
  if (Message.WParam != ArrowTimer || !FArrowHeld) {
    TkwBarCustomCalendar::Dispatch(Message);
    return;
  }
  POINT p;
  GetCursorPos(&p);
  ::ScreenToClient(Handle(), &p);
  // Away from the arrow the steps pause, but the timer runs on, so they continue when the pointer
  // comes back.
  if ((FArrowHeld < 0 ? PrevArrowRect() : NextArrowRect()).Contains(TPoint(p.x, p.y))) StepMonth(FArrowHeld);
}

void TkwBarDateNavigator::WMNCCalcSize(TMessage& Message) {
  TkwBarCustomCalendar::Dispatch(Message);
  // Takes one pixel on each side from the client area for the line WMNCPaint draws. Whichever form
  // the message has, LParam points to data that begins with the window's rectangle, so the cast
  // fits both.
  if (HasOwnBorder()) InflateRect(reinterpret_cast<RECT*>(Message.LParam), -1, -1);
}

void TkwBarDateNavigator::WMNCPaint(TMessage& Message) {
  TkwBarCustomCalendar::Dispatch(Message);
  if (!HasOwnBorder()) return;
  HDC dc = GetWindowDC(Handle());
  RECT w;
  GetWindowRect(Handle(), &w);
  // A window DC has its origin at the window's corner, so the screen rectangle is moved to 0, 0.
  RECT r = {0, 0, w.right - w.left, w.bottom - w.top};
  if (FStyle == 1)
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  else
    FrameRect(dc, &r, SysBrush(COLOR_BTNSHADOW));
  ReleaseDC(Handle(), dc);
}

void TkwBarDateNavigator::WMSize(TMessage& Message) {
  TkwBarCustomCalendar::Dispatch(Message);
  // The calendar keeps the size its font gives.
  TSize size = CalcSize();
  RECT w;
  GetWindowRect(Handle(), &w);
  // SetWindowPos brings another WM_SIZE; at the right size this test ends the repetition.
  if (w.right - w.left != size.cx || w.bottom - w.top != size.cy)
    SetWindowPos(Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TkwBarDateNavigator::CMFontChanged(TMessage& Message) {
  TkwBarCustomCalendar::Dispatch(Message);
  CalcMetrics();
  // Without a window the new metrics are enough, since CreateWnd sends this message again when the
  // window is made.
  if (!HandleAllocated()) return;
  TSize size = CalcSize();
  SetWindowPos(Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Invalidate();
}

// --- TkwBarDateCombo --------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarDateCombo)
VELBOR_PUBLISHED(TkwBarDateCombo,
  Prop("DateOnStart", &Self::DateOnStart, &Self::SetDateOnStart).Default(bdsToday),
  Prop("MinDate", &Self::MinDate, &Self::SetMinDate).Stored(&Self::IsMinDateStored),
  Prop("MaxDate", &Self::MaxDate, &Self::SetMaxDate).Stored(&Self::IsMaxDateStored),
  Prop("ShowDayText", &Self::ShowDayText, &Self::SetShowDayText).Default(true),
  Prop("ShowTodayButton", &Self::ShowTodayButton, &Self::SetShowTodayButton).Default(true),
  Prop("ShowClearButton", &Self::ShowClearButton, &Self::SetShowClearButton).Default(true),
  Prop("Text", static_cast<const String& (Self::*)() const>(&Self::Text),
       static_cast<void (Self::*)(const String&)>(&Self::SetText))
      .Stored(&Self::IsTextStored))

TkwBarDateCombo::TkwBarDateCombo(TComponent* AOwner) : TCustomkwBarCombo(AOwner) {
  // The calendar has no owner and is deleted by the combo's destructor.
  FCalendar = new TkwBarDateNavigator(nullptr, this, true);
  FCalendar->OnDateChosen = TkwBarDateChosenEvent(this, &TkwBarDateCombo::DateChosen);
  Glyph()->LoadFromResourceName(MainInstance(), "KWBARDATECOMBO");
  ApplyDateOnStart();
}

TkwBarDateCombo::~TkwBarDateCombo() {
  delete FCalendar;
  FCalendar = nullptr;
}

// The combo has no field for the date: its text is the only record, parsed anew with each call.
TDateTime TkwBarDateCombo::Date() const { return DateOfText(Text()); }

void TkwBarDateCombo::SetDate(TDateTime Value) {
  TDateTime date = Value == NullDate ? NullDate : ClampDate(DayOfDate(Value));
  // A date set from outside replaces the start rule. The methods that merely rewrite the text
  // raise FSelfChange, so the rule survives them.
  if (!FSelfChange) FDateOnStart = bdsCustom;
  // The base's SetText is called directly, because the combo's own one parses its text and calls
  // SetDate again.
  TCustomkwBarCombo::SetText(FormatDateText(date));
}

TDateTime TkwBarDateCombo::ClampDate(TDateTime Value) const {
  // Both limits at 0 mean that there are none.
  if (Value == NullDate || (FMinDate == 0 && FMaxDate == 0)) return Value;
  return std::min(std::max(Value, FMinDate), FMaxDate);
}

String TkwBarDateCombo::FormatDateText(TDateTime Value) const {
  if (Value == NullDate) return String();
  String date = FormatDate(Value);
  // The blank after the day name is what DateOfText cuts at when the text is read back.
  return FShowDayText ? FormatDateTime("ddd ", Value) + date : date;
}

// Text is not stored as given but parsed and written again in the combo's format; text that is no
// date empties the combo.
void TkwBarDateCombo::SetText(const String& Value) { SetDate(ParseDate(Value)); }

void TkwBarDateCombo::SetMinDate(TDateTime Value) {
  // Held at or below the maximum, as SetMaxDate holds the maximum at or above the minimum, so
  // ClampDate has a valid range.
  Value = std::min(Value, FMaxDate);
  if (Value == FMinDate) return;
  FMinDate = Value;
  TDateTime date = Date();
  // The text is rewritten only when the new limit excludes its date; SetDate then does the
  // limiting.
  if (date != NullDate && ClampDate(date) != date) {
    FSelfChange = true;
    TScopeGuard reset([&] { FSelfChange = false; });
    SetDate(date);
  }
}

void TkwBarDateCombo::SetMaxDate(TDateTime Value) {
  Value = std::max(Value, FMinDate);
  if (Value == FMaxDate) return;
  FMaxDate = Value;
  TDateTime date = Date();
  if (date != NullDate && ClampDate(date) != date) {
    // Moving the date into the new range is no choice of the user's, so FDateOnStart must stay.
    FSelfChange = true;
    TScopeGuard reset([&] { FSelfChange = false; });
    SetDate(date);
  }
}

void TkwBarDateCombo::SetShowDayText(bool Value) {
  if (Value == FShowDayText) return;
  // The date is read from the old text before the setting changes, and then written in the new
  // form.
  TDateTime date = Date();
  FShowDayText = Value;
  FSelfChange = true;
  TScopeGuard reset([&] { FSelfChange = false; });
  SetDate(date);
}

void TkwBarDateCombo::SetDateOnStart(TkwBarDateOnStart Value) {
  if (Value == FDateOnStart) return;
  FDateOnStart = Value;
  // While the properties are being loaded the rule only gets stored; Loaded applies it.
  if (!IsLoading()) ApplyDateOnStart();
}

void TkwBarDateCombo::ApplyDateOnStart() {
  FSelfChange = true;
  TScopeGuard reset([&] { FSelfChange = false; });
  switch (FDateOnStart) {
    case bdsToday: SetDate(::Date()); break;
    case bdsNullDate: SetDate(NullDate); break;
    // Keeps the date of the text but writes it again, within the limits and in the current format.
    case bdsCustom: SetDate(Date()); break;
  }
}

void TkwBarDateCombo::Loaded() {
  TCustomkwBarCombo::Loaded();
  // By now the limits, the text and the start rule are all loaded, so the rule works with their
  // final values.
  ApplyDateOnStart();
}

bool TkwBarDateCombo::CheckKeyForDropDownWindow(WORD Key, TShiftState Shift) {
  // The calendar's own keys; the others edit the text.
  bool accept = Key == VK_RETURN || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_HOME || Key == VK_END ||
                Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN;
  if (OnCheckKeyForDropDownWindow) OnCheckKeyForDropDownWindow(this, Key, Shift, accept);
  return accept;
}

HWND TkwBarDateCombo::GetDropDownWindow() {
  if (HWND window = TCustomkwBarCombo::GetDropDownWindow()) return window;
  // While the calendar's window is being created there is no handle to give, and asking for one
  // would start the creation again.
  if (FCalendar->ControlState.Contains(csCreating)) return nullptr;
  // The style decides the window's frame: it is set before the window is made.
  const TkwBarItemControlPainter* painter = ItemPainterOf(BarManager());
  // A changed style destroys an existing window, and the next line makes it anew with the other
  // frame.
  FCalendar->SetCalendarStyle(painter && painter->HasFlatDateNavigatorButtons() ? 2 : 1);
  FCalendar->HandleNeeded();
  return FCalendar->Handle();
}

void TkwBarDateCombo::PrepareDropDownWindow() {
  // The calendar writes in the font of the window the combo shows in.
  TkwBarItemLink* link = GetActiveLink();
  if (auto* window = link ? dynamic_cast<TCustomkwBarControl*>(link->GetBarControl()) : nullptr) {
    // The calendar's font gets its own copy of the handle, since the bar's font goes on using the
    // original; Release hands the copy over.
    TOwnedFont font(CloneFontHandle(window->GetFont()));
    FCalendar->Font()->SetHandle(font.Release());
    FCalendar->Font()->SetColor(clWindowText);
  }
  FCalendar->ShowTodayButton = FShowTodayButton;
  FCalendar->ShowClearButton = FShowClearButton;
  FCalendar->HandleNeeded();
  // Works out the metrics for the font just set and fits the window to them before it is shown.
  FCalendar->Perform(CM_FONTCHANGED);
  TDateTime date = Date();
  // An empty combo opens with today selected, but its text stays empty until a date is chosen.
  if (date == NullDate) date = DayOfDate(::Date());
  FCalendar->SetFirstDate(date);
  FCalendar->SelectDate(date);
}

void TkwBarDateCombo::CloseUp() {
  // Without a window the calendar was not dropped down, so there is nothing to close and just the
  // event is raised.
  if (!FCalendar->HandleAllocated()) {
    if (OnCloseUp) OnCloseUp(this);
    return;
  }
  // A held arrow, a drag or an open month list must end before the window closes, or the timer and
  // the mouse capture would go on.
  FCalendar->CancelTracking();
  TCustomkwBarCombo::CloseUp();
}

void TkwBarDateCombo::DateChosen(TObject*) {
  if (TkwBarItemLink* link = GetActiveLink()) link->GetOriginalLink()->MarkUsed(true);
  // The date is taken from the calendar before the menus close, and the combo's text is set after
  // that.
  TDateTime date = FCalendar->SelStart();
  if (TkwBarManager* manager = BarManager()) manager->HideAllMenus();
  SetDate(date);
}

// --- TkwBarDateComboControl -------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarDateComboControl)

void TkwBarDateComboControl::EditWndProc(TMessage& Message) {
  TkwBarDateCombo* combo = DateCombo();
  // Plus and minus move the date by one day and stop at the limits. They are taken out of the
  // input even when the text holds no date, so these characters are not typed into the edit.
  if (Message.Msg == WM_CHAR && combo && (Message.WParam == '+' || Message.WParam == '-')) {
    TDateTime date = ParseDate(GetText());
    if (date != NullDate) SetText(combo->FormatDateText(combo->ClampDate(date + (Message.WParam == '+' ? 1 : -1))));
    return;
  }
  TCustomkwBarComboControl::EditWndProc(Message);
}

void TkwBarDateCombo::DoClick() {
  // With a click handler, or when the combo is read-only, the base handles the click and no dialog
  // opens.
  if (OnClick || ReadOnly()) {
    TCustomkwBarCombo::DoClick();
    return;
  }
  // The form, its edit and its calendar exist only while the dialog runs.
  TForm* form = new TkwBarDateDialogForm();
  TScopeGuard free([&] {
    FDialog = nullptr;
    form->Free();
  });
  // Declared after the guard, so it is destroyed before the form, whose edit, calendar and buttons
  // it points to.
  TkwBarDateDialog dialog(this, form);
  FDialog = form;
  // Cancel or closing the dialog leaves the date as it was. With OK, SetDate applies the limits,
  // and an empty edit clears the date.
  if (form->ShowModal() == mrOk) SetDate(dialog.Value());
}
