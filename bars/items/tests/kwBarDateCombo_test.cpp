// Tests of the date item: the date routines with the French settings, and the date combo in a tool
// bar on screen: dates typed ("10/12/2026"), stepped with "+" and "-", kept within the range, and
// picked in the drop-down calendar with the keys and the mouse, its title in French.
#include "DateTime.h"
#include "Filer.h"
#include "FormatSettings.h"
#include "ItemsTestSupport.h"
#include "StdCtrls.h"
#include "kwBarDateCombo.h"
#include "kwBarUtils.h"

namespace {

// Takes year, month, day, so an expected value can't be misread beside the texts, which put the
// day first: D(2026, 12, 10) is the date written "10/12/2026".
TDateTime D(int Year, int Month, int Day) { return EncodeDate(Year, Month, Day); }

// ParseDate takes the whole text or nothing. Slashes, dots, dashes and blanks all separate the
// numbers, blanks around the date are ignored, and a text that gives no date yields NullDate.
TEST(DateRoutines, ATextIsReadWholeWithTheFrenchSettings) {
  struct Case {
    const char* Text;
    TDateTime Expected;
  };
  // The day comes first, so "1-2-2027" is the 1st of February. A day the month does not have is
  // refused, not moved to the nearest one: 29/02 is a date in the leap year 2028 and NullDate in
  // 2027.
  const Case cases[] = {
      {"10/12/2026", D(2026, 12, 10)},
      {"11.12.2026", D(2026, 12, 11)},
      {"  1 2 2027 ", D(2027, 2, 1)},
      {"1-2-2027", D(2027, 2, 1)},
      {"29/02/2028", D(2028, 2, 29)},
      {"29/02/2027", NullDate},
      {"", NullDate},
      {"14 12 2026", D(2026, 12, 14)},
      {"demain", NullDate},
      // A leading day name, short or long, in any case, is skipped; another word is no date.
      {"ven. 11/12/2026", D(2026, 12, 11)},
      {"Vendredi 11.12.2026", D(2026, 12, 11)},
      {"lun. 14 12 2026", D(2026, 12, 14)},
      {"demain 10/12/2026", NullDate},
      {"ven.", NullDate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ParseDate(c.Text), c.Expected);
  }
  EXPECT_EQ(FormatDate(D(2026, 12, 10)), "10/12/2026");
  // NullDate is written as the empty text, which ParseDate reads back as NullDate.
  EXPECT_EQ(FormatDate(NullDate), "");
}

// The combo's current date is read from after its text's first blank, whatever stands before it
// (the day name the combo writes), its dots read as blanks.
TEST(DateRoutines, TheCurrentDateIsReadFromAfterTheTextsFirstBlank) {
  struct Case {
    const char* Text;
    TDateTime Expected;
  };
  // The contrast with ParseDate is "demain 10/12/2026": NullDate there, the 10th of December here,
  // because the word before the blank is not looked at. A text without a blank is read from its
  // start, so "10/12/2026" still gives its date and "ven." gives none.
  const Case cases[] = {
      {"ven. 11/12/2026", D(2026, 12, 11)},
      {"vendredi 11.12.2026", D(2026, 12, 11)},
      {"10/12/2026", D(2026, 12, 10)},
      {"11.12.2026", D(2026, 12, 11)},
      {"demain 10/12/2026", D(2026, 12, 10)},
      {"ven.", NullDate},
      {"", NullDate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(DateOfText(c.Text), c.Expected);
  }
}

TEST(DateRoutines, MonthsWeeksAndLeapYears) {
  EXPECT_EQ(MonthLength(2026, 2), 28);
  EXPECT_EQ(MonthLength(2028, 2), 29);
  // A century year is a leap year when 400 divides it: 2100 has 28 days in February, 2000 has 29.
  EXPECT_EQ(MonthLength(2100, 2), 28);
  EXPECT_EQ(MonthLength(2000, 2), 29);
  EXPECT_EQ(ClampDay(2026, 2, 31), 28);
  // The day is held at both ends of the month: 31 in February 2026 becomes 28, and 0 becomes 1.
  EXPECT_EQ(ClampDay(2026, 4, 0), 1);
  struct Shift {
    int Year, Month, Count, ToYear, ToMonth;
  };
  // Shifts go past a year's end in both directions and by more than twelve months. From March
  // 2026, 25 months are two years and one month, giving April 2028; 15 months back are one year
  // and three months, giving December 2024.
  for (const Shift& s : {Shift{2026, 12, 1, 2027, 1}, Shift{2026, 1, -1, 2025, 12}, Shift{2026, 3, 25, 2028, 4},
                         Shift{2026, 3, -15, 2024, 12}}) {
    // ShiftMonths changes its first two arguments in place, so it works on copies and the case
    // keeps its start for the failure message.
    int year = s.Year, month = s.Month;
    ShiftMonths(year, month, s.Count);
    EXPECT_EQ(year, s.ToYear) << s.Year << "-" << s.Month << " + " << s.Count;
    EXPECT_EQ(month, s.ToMonth) << s.Year << "-" << s.Month << " + " << s.Count;
  }
  // The week starts on Monday.
  EXPECT_EQ(WeekdayIndex(D(2026, 12, 7)), 0);
  EXPECT_EQ(WeekdayIndex(D(2026, 12, 13)), 6);
  // The fraction of a TDateTime is the time of day, 0.75 being 18:00; DayOfDate drops it, so that
  // dates can be compared by day.
  EXPECT_EQ(DayOfDate(D(2026, 12, 10) + 0.75), D(2026, 12, 10));
}

// Puts one date combo in a bar on screen and drives it with real clicks and keys. StartEditing
// opens the editor, OpenCalendar goes on from there to the drop-down, and Closed waits until both
// are gone. The combo's date is checked after Closed, once the edit has been taken or given up.
class DateCombos : public BarItemsTest {
 protected:
  void SetUp() override {
    BarItemsTest::SetUp();
    Bar = AddBar("Dates", false);
    Combo = AddItem<TkwBarDateCombo>("Date");
    Combo->SetWidth(150);
    // Clicks[Combo] counts the OnChange calls. A date set while preparing a test can count too,
    // which is why tests clear Clicks before the action they measure.
    Combo->OnChange = Counting();
    Link(Bar, Combo);
    Bar->SetVisible(true);
    // Clicks go to screen positions, so the form must be shown and painted first. A failed ASSERT
    // in SetUp keeps the test body from running.
    ShowForm();
    ASSERT_TRUE(Painted());
  }
  // Gives null when the link has no control or one of another class, so the waits test it before
  // using it.
  TkwBarDateComboControl* Control() const {
    return dynamic_cast<TkwBarDateComboControl*>(Combo->GetLink(0)->Control());
  }
  TkwBarDateNavigator* Calendar() const { return Combo->Calendar(); }
  [[nodiscard]] testing::AssertionResult StartEditing() {
    ClickAt(CentreOf(Combo->GetLink(0)));
    return WaitFor("the editor open", [&] { return Control() && Control()->IsEditing(); });
  }
  // Alt+Down drops the calendar from the open editor, hence the editing started first; if that
  // fails, its own message is returned. The wait also asks for an empty update region, so that a
  // test may read the calendar's pixels as soon as this succeeds.
  [[nodiscard]] testing::AssertionResult OpenCalendar() {
    if (auto r = StartEditing(); !r) return r;
    PressCombo(VK_MENU, VK_DOWN);
    return WaitFor("the calendar shown", [&] {
      return Control()->IsDroppedDown() && Calendar()->HandleAllocated() && IsWindowVisible(Calendar()->Handle()) &&
             !GetUpdateRect(Calendar()->Handle(), nullptr, FALSE);
    });
  }
  // A calendar whose window was not created counts as closed, so this also serves tests that just
  // type in the editor.
  [[nodiscard]] testing::AssertionResult Closed() {
    return WaitFor("the combo closed", [&] {
      return Control() && !Control()->IsEditing() &&
             !(Calendar()->HandleAllocated() && IsWindowVisible(Calendar()->Handle()));
    });
  }
  // The calendar gives its rectangles in its own client coordinates, while ClickAt and MoveMouseTo
  // want screen ones. ClientToScreen converts the point in place.
  TPoint ScreenCentre(const TRect& ClientRect) const {
    TPoint p((ClientRect.Left + ClientRect.Right) / 2, (ClientRect.Top + ClientRect.Bottom) / 2);
    ClientToScreen(Calendar()->Handle(), AsPOINT(&p));
    return p;
  }
  TkwBar* Bar = nullptr;
  TkwBarDateCombo* Combo = nullptr;
};

TEST_F(DateCombos, ItStartsWithTodayAndWritesTheShortDayName) {
  // Date() is today, and DayOfDate keeps the comparison to the day.
  EXPECT_EQ(Combo->Date(), DayOfDate(Date()));
  Combo->SetDate(D(2026, 12, 11));
  EXPECT_EQ(Combo->Text(), "ven. 11/12/2026");
  // Turning the day name off rewrites the text and leaves the date as it was.
  Combo->SetShowDayText(false);
  EXPECT_EQ(Combo->Text(), "11/12/2026");
  EXPECT_EQ(Combo->Date(), D(2026, 12, 11));
  Combo->SetText("");
  EXPECT_EQ(Combo->Date(), NullDate);
  EXPECT_EQ(Combo->Text(), "");
}

// The text set is read whole, blanks between the numbers and a leading day name included, and
// written again as the combo writes its date.
TEST_F(DateCombos, ATextSetIsReadWhole) {
  struct Case {
    const char* Text;
    TDateTime Expected;
  };
  // "10 12 2026" shows that SetText does not read from after the first blank as DateOfText does:
  // that would leave "12 2026". A refused text such as "demain 10/12/2026" does not keep the
  // former date, it clears it.
  const Case cases[] = {{"lun. 14/12/2026", D(2026, 12, 14)}, {"10.12.2026", D(2026, 12, 10)},
                        {"10 12 2026", D(2026, 12, 10)},      {"demain 10/12/2026", NullDate}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    Combo->SetText(c.Text);
    EXPECT_EQ(Combo->Date(), c.Expected);
    // The text is compared with the combo's own writing of the date, not with the text given:
    // "10.12.2026" comes back as "jeu. 10/12/2026".
    EXPECT_EQ(Combo->Text(), Combo->FormatDateText(c.Expected));
  }
}

TEST_F(DateCombos, ATypedDateIsReadAndWrittenAgainAndEscapeKeepsTheDate) {
  Combo->SetDate(D(2026, 1, 5));
  Clicks.clear();
  ASSERT_TRUE(StartEditing());
  // The typing must replace all of the text the editor opened with, "lun. 05/01/2026"; added to
  // it, the keys would not give the date expected below.
  TypeText("10/12/2026");
  Press(VK_RETURN);
  ASSERT_TRUE(Closed());
  EXPECT_EQ(Combo->Date(), D(2026, 12, 10));
  EXPECT_EQ(Combo->Text(), "jeu. 10/12/2026");
  EXPECT_EQ(Clicks[Combo], 1);

  ASSERT_TRUE(StartEditing());
  TypeText("01/01/2027");
  // One Escape is enough here because no calendar is open; with the calendar dropped down it takes
  // two.
  Press(VK_ESCAPE);
  ASSERT_TRUE(Closed());
  EXPECT_EQ(Combo->Date(), D(2026, 12, 10));
  EXPECT_EQ(Clicks[Combo], 1);
}

TEST_F(DateCombos, PlusAndMinusStepTheTypedDateByADay) {
  Combo->SetDate(D(2026, 12, 31));
  Clicks.clear();
  ASSERT_TRUE(StartEditing());
  // From the 31st of December the four keys give the 1st, 2nd, 1st and 2nd of January 2027, so a
  // step also crosses the year's end.
  TypeText("++-+");
  ASSERT_TRUE(WaitFor("the text stepped", [&] { return DateOfText(Control()->GetText()) == D(2027, 1, 2); }));
  Press(VK_RETURN);
  ASSERT_TRUE(Closed());
  EXPECT_EQ(Combo->Date(), D(2027, 1, 2));
  // The steps change the editor's text, and the combo's date follows at Enter: four steps make one
  // change.
  EXPECT_EQ(Clicks[Combo], 1);
}

TEST_F(DateCombos, TheRangeKeepsTheDateWithinIt) {
  Combo->SetDate(D(2026, 6, 15));
  // The upper bound is still 0 here, so any real date lies above it and the lower bound falls back
  // to 0. To set a range from nothing, the upper bound has to come first.
  Combo->SetMinDate(D(2026, 1, 1));
  EXPECT_EQ(Combo->MinDate(), 0) << "a lower bound above the upper one takes the upper one";
  Combo->SetMaxDate(D(2026, 3, 31));
  EXPECT_EQ(Combo->Date(), D(2026, 3, 31)) << "a new bound moves the date inside the range";
  // Accepted this time, since the upper bound is now the 31st of March.
  Combo->SetMinDate(D(2026, 2, 1));
  struct Case {
    TDateTime Set, Expected;
  };
  // Dates outside go to the nearer bound: December 2025 to the 1st of February, August 2026 to the
  // 31st of March. NullDate is not a date to move, so the combo can still be emptied while it has
  // a range.
  for (const Case& c : {Case{D(2025, 12, 24), D(2026, 2, 1)}, Case{D(2026, 2, 20), D(2026, 2, 20)},
                        Case{D(2026, 8, 1), D(2026, 3, 31)}, Case{NullDate, NullDate}}) {
    Combo->SetDate(c.Set);
    EXPECT_EQ(Combo->Date(), c.Expected) << FormatDate(c.Set);
  }
  Combo->SetMinDate(0);
  Combo->SetMaxDate(0);
  Combo->SetDate(D(1990, 5, 5));
  EXPECT_EQ(Combo->Date(), D(1990, 5, 5)) << "no range";
}

TEST_F(DateCombos, TheCalendarShowsTheMonthInFrenchAndTheWholeWeekBeforeAMondayFirst) {
  Combo->SetDate(D(2026, 6, 17));
  ASSERT_TRUE(OpenCalendar());
  EXPECT_EQ(Calendar()->FirstDate(), D(2026, 6, 1));
  EXPECT_EQ(Calendar()->SelStart(), D(2026, 6, 17));
  // The 1st of June 2026 is a Monday: the first row is the week before.
  EXPECT_EQ(Calendar()->GetFirstVisibleDate(), D(2026, 5, 25));
  // The title, as the same font writes "juin 2026" centred on the header's colour.
  TRect title = Calendar()->TitleRect();
  // The expected title is drawn off screen with the calendar's own font and the painter's header
  // colour, then compared pixel by pixel with the screen. This checks words, font, place and
  // colours together, without any stored picture.
  TBitmap expected;
  expected.SetPixelFormat(pf24bit);
  expected.SetSize(title.Width(), title.Height());
  HDC dc = expected.Canvas()->Handle();
  HBRUSH back = CreateSolidBrush(ItemPainterOf(Manager)->GetDateNavigatorHeaderColor());
  RECT all = {0, 0, title.Width(), title.Height()};
  FillRect(dc, &all, back);
  DeleteObject(back);
  SelectObject(dc, Calendar()->Font()->Handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  // DT_VCENTER has an effect only together with DT_SINGLELINE.
  DrawTextA(dc, "juin 2026", -1, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  TPoint origin(title.Left, title.Top);
  ClientToScreen(Calendar()->Handle(), AsPOINT(&origin));
  // The header's edge runs along the title's top and bottom rows: the rows between are compared.
  int differing = 0;
  TWindowDC screen;
  for (int y = 2; y < title.Height() - 2; ++y)
    for (int x = 0; x < title.Width(); ++x)
      if (GetPixel(screen, origin.X + x, origin.Y + y) != GetPixel(dc, x, y)) ++differing;
  EXPECT_EQ(differing, 0);
  RECT w;
  GetWindowRect(Calendar()->Handle(), &w);
  TRect link = ScreenRectOf(Combo->GetLink(0));
  SaveScreenArea(TRect(link.Left - 4, link.Top - 4, std::max(link.Right, int(w.right)) + 4, w.bottom + 4),
                 "date-combo-open");
}

// Page Down from the 31st of January lands on the last day of February; Enter chooses it.
TEST_F(DateCombos, TheCalendarsKeysMoveTheSelectionAndEnterChoosesIt) {
  struct Case {
    TDateTime From;
    std::vector<WORD> Keys;
    TDateTime Chosen;
  };
  // Page keys keep the day where the month has it and otherwise take its last day: the 31st of
  // March goes back to the 28th of February. Right then Down from the 10th gives the 11th, then
  // the 18th. Home and End go to the Monday and Sunday of the week, the 7th and the 13th.
  const Case cases[] = {
      {D(2026, 1, 31), {VK_NEXT}, D(2026, 2, 28)},
      {D(2028, 1, 31), {VK_NEXT}, D(2028, 2, 29)},
      {D(2026, 3, 31), {VK_PRIOR}, D(2026, 2, 28)},
      {D(2026, 12, 10), {VK_RIGHT, VK_DOWN}, D(2026, 12, 18)},
      {D(2026, 12, 10), {VK_HOME}, D(2026, 12, 7)},
      {D(2026, 12, 10), {VK_END}, D(2026, 12, 13)},
      {D(2026, 12, 10), {VK_LEFT, VK_UP}, D(2026, 12, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FormatDate(c.From));
    Combo->SetDate(c.From);
    Clicks.clear();
    ASSERT_TRUE(OpenCalendar());
    for (WORD key : c.Keys) Press(key);
    // The keys move the calendar's selection; the combo takes it at Enter, so two keys still count
    // as one change.
    ASSERT_TRUE(WaitFor("the selection moved", [&] { return Calendar()->SelStart() == c.Chosen; }));
    Press(VK_RETURN);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(Combo->Date(), c.Chosen);
    EXPECT_EQ(Clicks[Combo], 1);
  }
}

TEST_F(DateCombos, ADayClickedInTheCalendarIsChosenAndClearEmptiesTheText) {
  Combo->SetDate(D(2026, 12, 10));
  Clicks.clear();
  ASSERT_TRUE(OpenCalendar());
  ClickAt(ScreenCentre(Calendar()->DayRect(D(2026, 12, 24))));
  ASSERT_TRUE(Closed());
  EXPECT_EQ(Combo->Date(), D(2026, 12, 24));
  EXPECT_EQ(Clicks[Combo], 1);

  // The next-month arrow, then a day of January.
  ASSERT_TRUE(OpenCalendar());
  ClickAt(ScreenCentre(Calendar()->NextArrowRect()));
  // The arrow must have taken effect before DayRect is asked for a day of January, as the
  // rectangles belong to the month shown. Changing the month chooses nothing: the count goes to 2
  // with the day clicked, not with the arrow.
  ASSERT_TRUE(WaitFor("January shown", [&] { return Calendar()->FirstDate() == D(2027, 1, 1); }));
  ClickAt(ScreenCentre(Calendar()->DayRect(D(2027, 1, 6))));
  ASSERT_TRUE(Closed());
  EXPECT_EQ(Combo->Date(), D(2027, 1, 6));
  EXPECT_EQ(Clicks[Combo], 2);

  ASSERT_TRUE(OpenCalendar());
  // An empty rectangle would mean there is no Clear button, and a click at its centre would land
  // on something else.
  ASSERT_FALSE(Calendar()->ClearButtonRect().IsEmpty());
  ClickAt(ScreenCentre(Calendar()->ClearButtonRect()));
  ASSERT_TRUE(Closed());
  EXPECT_EQ(Combo->Text(), "");
  EXPECT_EQ(Combo->Date(), NullDate);
  EXPECT_EQ(Clicks[Combo], 3);
}

// A press on the title opens the list of months, three before the calendar's: the month under the
// mouse when the button goes up is shown; nothing is chosen.
TEST_F(DateCombos, TheTitleOpensTheMonthListAndAMonthIsShownFromIt) {
  Combo->SetDate(D(2026, 6, 17));
  Clicks.clear();
  ASSERT_TRUE(OpenCalendar());
  TPoint title = ScreenCentre(Calendar()->TitleRect());
  AwaitNoDoubleClick(title);
  // The button stays down from here to ReleaseButton, because letting it go is what picks the
  // month and closes the list.
  PressButton(title);
  ASSERT_TRUE(WaitFor("the month list shown", [&] {
    TAMonthListBox* list = Calendar()->MonthList();
    return list && list->HandleAllocated() && IsWindowVisible(list->Handle()) &&
           !GetUpdateRect(list->Handle(), nullptr, FALSE);
  }));
  TAMonthListBox* list = Calendar()->MonthList();
  EXPECT_EQ(list->TopDate(), D(2026, 3, 1));
  // Rows count from 0 at the top month: March is row 0, so August is row 5.
  TRect row = list->RowRect(5);
  TPoint august((row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2);
  ClientToScreen(list->Handle(), AsPOINT(&august));
  MoveMouseTo(august);
  // A loaded display can still report the press's place after the move, taking the pointer back
  // to the title: it goes to August again until the list has followed it there.
  POINT pointer{};
  ASSERT_TRUE(WaitFor("August selected", [&] {
    if (GetCursorPos(&pointer) && (pointer.x != august.X || pointer.y != august.Y)) MouseEventAt(august, 0);
    return list->SelectedRow() == 5;
  })) << "row " << list->SelectedRow() << " selected, the pointer at " << pointer.x << "," << pointer.y
      << " for August at " << august.X << "," << august.Y;
  EXPECT_EQ(list->Value(), D(2026, 8, 1));
  RECT w, l;
  GetWindowRect(Calendar()->Handle(), &w);
  GetWindowRect(list->Handle(), &l);
  SaveScreenArea(TRect(std::min(w.left, l.left) - 4, std::min(w.top, l.top) - 4, std::max(w.right, l.right) + 4,
                       std::max(w.bottom, l.bottom) + 4),
                 "date-combo-month-list");
  ReleaseButton(august);
  ASSERT_TRUE(WaitFor("the list closed on August", [&] {
    return !Calendar()->MonthList() && Calendar()->FirstDate() == D(2026, 8, 1);
  }));
  EXPECT_EQ(Combo->Date(), D(2026, 6, 17));
  EXPECT_EQ(Clicks[Combo], 0);
  Press(VK_ESCAPE);
}

// Above or below the list the months scroll, faster the further the mouse is (at most one month
// every 50 ms, at speed 4).
TEST_F(DateCombos, TheMonthListScrollsFasterFurtherAway) {
  Combo->SetDate(D(2026, 6, 17));
  ASSERT_TRUE(OpenCalendar());
  TPoint title = ScreenCentre(Calendar()->TitleRect());
  AwaitNoDoubleClick(title);
  PressButton(title);
  ASSERT_TRUE(WaitFor("the month list shown", [&] { return Calendar()->MonthList() != nullptr; }));
  TAMonthListBox* list = Calendar()->MonthList();
  RECT r;
  GetWindowRect(list->Handle(), &r);
  POINT client = {0, 0};
  // The limits are those of the client area, without the border that GetWindowRect includes.
  ClientToScreen(list->Handle(), &client);
  int x = (r.left + r.right) / 2;
  struct Case {
    int ScreenY, Speed;
  };
  const int top = client.y, bottom = client.y + list->ClientHeight();
  // 37 pixels above the list is the fastest speed already; the list lies lower on the screen.
  ASSERT_GE(top, 37);
  // The sign is the direction, negative towards earlier months, and the size grows with the
  // distance: 5 pixels give 1, 12 give 2, 30 give 3 and 37 give 4. The case below the list comes
  // last on purpose: the pointer stays there and the wait for later months relies on it.
  for (const Case& c : {Case{top - 5, -1}, Case{top - 30, -3}, Case{top - 37, -4}, Case{bottom + 12, 2}}) {
    SCOPED_TRACE(testing::Message() << "y " << c.ScreenY);
    MoveMouseTo(TPoint(x, c.ScreenY));
    ASSERT_TRUE(WaitFor("the speed set", [&] { return list->ScrollSpeed() == c.Speed; }));
    // Outside the list no month is under the mouse, so no row is selected.
    EXPECT_EQ(list->SelectedRow(), -1);
  }
  TDateTime before = list->TopDate();
  ASSERT_TRUE(WaitFor("later months shown", [&] { return list->TopDate() > before; }));
  MoveMouseTo(TPoint(x, top - 37));
  before = list->TopDate();
  ASSERT_TRUE(WaitFor("earlier months shown", [&] { return list->TopDate() < before; }));
  MoveMouseTo(title);
  ReleaseButton(title);
  ASSERT_TRUE(WaitFor("the list closed", [&] { return !Calendar()->MonthList(); }));
  Press(VK_ESCAPE);
}

// The controls of the running date dialog, by kind and caption.
template <class T>
T* DialogControl(TForm* Form, const String& Caption = String()) {
  // Goes through the components the form owns and returns the first of class T, or null. With a
  // caption given, the component must also be a TButton with exactly that caption, so a caption
  // makes sense for buttons only.
  for (int i = 0; i < Form->ComponentCount(); ++i) {
    auto* control = dynamic_cast<T*>(Form->Components(i));
    if (!control) continue;
    if (Caption.empty()) return control;
    if (auto* button = dynamic_cast<TButton*>(Form->Components(i)); button && button->Caption() == Caption)
      return control;
  }
  return nullptr;
}

// The combo's click opens the date dialog: its edit and calendar start with the combo's date and
// follow each other; OK takes the edit's date, read whole, Cancel nothing, Clear empties it.
TEST_F(DateCombos, AClickOpensTheDateDialog) {
  Combo->SetDate(D(2026, 12, 10));
  Clicks.clear();
  // The dialog is gone when Click returns, so what its controls held is copied here while it runs
  // and checked afterwards.
  struct Seen {
    String EditText;
    TDateTime Calendar = 0, CalendarAfterTyping = 0, CalendarAfterClear = 0;
  } seen;
  // Queued before Click, which does not return until the modal dialog ends: this code runs inside
  // the dialog and has to end it.
  Later([&] {
    TForm* form = Combo->DateDialog();
    if (!form) return;
    auto* edit = DialogControl<TEdit>(form);
    auto* calendar = DialogControl<TkwBarDateNavigator>(form);
    if (!edit || !calendar) {
      // Without a modal result the dialog would stay open and the test would hang in Click.
      form->SetModalResult(mrCancel);
      return;
    }
    seen.EditText = edit->Text();
    seen.Calendar = calendar->SelStart();
    // Paints what is still pending in the dialog and its child windows at once, so that the saved
    // picture is complete.
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT w;
    GetWindowRect(form->Handle(), &w);
    SaveScreenArea(TRect(w.left, w.top, w.right, w.bottom), "date-combo-dialog");
    edit->SetText("24 12 2026");
    seen.CalendarAfterTyping = calendar->SelStart();
    form->SetModalResult(mrOk);
  });
  Combo->Click();
  EXPECT_EQ(seen.EditText, "jeu. 10/12/2026");
  EXPECT_EQ(seen.Calendar, D(2026, 12, 10));
  EXPECT_EQ(seen.CalendarAfterTyping, D(2026, 12, 24)) << "a date typed with blanks";
  EXPECT_EQ(Combo->Date(), D(2026, 12, 24));
  EXPECT_EQ(Clicks[Combo], 1);
  EXPECT_EQ(Combo->DateDialog(), nullptr) << "the dialog is freed";

  Later([&] {
    if (TForm* form = Combo->DateDialog()) {
      if (auto* edit = DialogControl<TEdit>(form)) edit->SetText("01/01/2027");
      form->SetModalResult(mrCancel);
    }
  });
  Combo->Click();
  EXPECT_EQ(Combo->Date(), D(2026, 12, 24));
  EXPECT_EQ(Clicks[Combo], 1);

  Later([&] {
    TForm* form = Combo->DateDialog();
    if (!form) return;
    auto* clear = DialogControl<TButton>(form, "Clear");
    auto* calendar = DialogControl<TkwBarDateNavigator>(form);
    if (!clear || !calendar) {
      form->SetModalResult(mrCancel);
      return;
    }
    // Clear alone does not close the dialog; the emptied edit reaches the combo through OK, as one
    // more change.
    clear->Click();
    seen.CalendarAfterClear = calendar->SelStart();
    form->SetModalResult(mrOk);
  });
  Combo->Click();
  EXPECT_EQ(seen.CalendarAfterClear, NullDate);
  EXPECT_EQ(Combo->Text(), "");
  EXPECT_EQ(Clicks[Combo], 2);
}

// Read from a form description, each item takes the date of its "date on start" once it is
// loaded: today, none, or the text read for a custom date. Written back, only a custom date keeps
// its text.
TEST_F(BarItemsTest, DateCombosTakeTheirDateOnStartWhenReadFromADescription) {
  // The classes must be registered before the text is read, since the reader finds them by the
  // names in it.
  RegisterBarManagerClasses();
  Form.reset(CreateForm<TForm>(nullptr));
  // The form of the fixture has just been replaced, so its manager must not be used any more; the
  // one from the description is a component of the new form.
  Manager = nullptr;
  Form->SetName("frmDates");
  ReadComponentFromText(Form.get(),
                        "object frmDates: TForm\n"
                        "  object kwBarManager1: TkwBarManager\n"
                        "    Categories = (\n"
                        "      'Default')\n"
                        "    object dcToday: TkwBarDateCombo\n"
                        "      Caption = 'Aujourd''hui'\n"
                        "      Category = 0\n"
                        "    end\n"
                        "    object dcCustom: TkwBarDateCombo\n"
                        "      Caption = 'Saisie'\n"
                        "      Category = 0\n"
                        "      DateOnStart = bdsCustom\n"
                        "      Text = '10.12.2026'\n"
                        "    end\n"
                        "    object dcNone: TkwBarDateCombo\n"
                        "      Caption = 'Vide'\n"
                        "      Category = 0\n"
                        "      DateOnStart = bdsNullDate\n"
                        "      ShowDayText = False\n"
                        "    end\n"
                        "  end\n"
                        "end\n",
                        "frmDates");
  auto* today = dynamic_cast<TkwBarDateCombo*>(Form->FindComponent("dcToday"));
  auto* custom = dynamic_cast<TkwBarDateCombo*>(Form->FindComponent("dcCustom"));
  auto* none = dynamic_cast<TkwBarDateCombo*>(Form->FindComponent("dcNone"));
  ASSERT_TRUE(today && custom && none);
  EXPECT_EQ(today->DateOnStart(), bdsToday);
  EXPECT_EQ(today->Date(), DayOfDate(Date()));
  EXPECT_EQ(custom->DateOnStart(), bdsCustom);
  // The text was given with dots and no day name, and is rewritten in the combo's own form once
  // read.
  EXPECT_EQ(custom->Text(), "jeu. 10/12/2026");
  EXPECT_EQ(none->Text(), "");
  EXPECT_EQ(none->Date(), NullDate);

  String text = WriteComponentToText(Form.get());
  // Each object's part is searched by itself, because "Text =" and "DateOnStart" do occur in the
  // other combos' descriptions.
  String todayText = ObjectText(text, "dcToday"), customText = ObjectText(text, "dcCustom");
  ASSERT_FALSE(todayText.empty()) << text;
  EXPECT_EQ(todayText.find("Text ="), String::npos) << todayText;
  EXPECT_EQ(todayText.find("DateOnStart"), String::npos) << todayText;
  // The day name is written too; this can be read again, as a leading day name is skipped.
  EXPECT_NE(customText.find("Text = 'jeu. 10/12/2026'"), String::npos) << customText;
  EXPECT_NE(ObjectText(text, "dcNone").find("ShowDayText = False"), String::npos) << text;
}

TEST_F(DateCombos, EscapeClosesTheCalendarAndKeepsTheDate) {
  Combo->SetDate(D(2026, 12, 10));
  Clicks.clear();
  ASSERT_TRUE(OpenCalendar());
  Press(VK_DOWN);
  ASSERT_TRUE(WaitFor("the selection moved", [&] { return Calendar()->SelStart() == D(2026, 12, 17); }));
  // The first Escape closes the calendar and leaves the editor open, the second ends the editing.
  // The wait between them makes sure that each key meets the state it is meant for.
  Press(VK_ESCAPE);
  ASSERT_TRUE(WaitFor("the calendar closed", [&] { return !IsWindowVisible(Calendar()->Handle()); }));
  Press(VK_ESCAPE);
  ASSERT_TRUE(Closed());
  EXPECT_EQ(Combo->Date(), D(2026, 12, 10));
  EXPECT_EQ(Clicks[Combo], 0);
}

}  // namespace
