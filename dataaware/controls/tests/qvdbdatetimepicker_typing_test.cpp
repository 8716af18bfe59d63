// Tests of whole dates typed into a picker bound to a date field, digit by digit with real keys,
// the field read back once the picker is left: over a value in every month of a common and of a
// leap year, and over an empty field (the first key starts from today), the date stored is the
// date typed, day first as the program shows dates, and month or year first; and the dates a
// typed-part rule stores otherwise, each row naming its rule.
#include "ControlsTestSupport.h"

#include <algorithm>
#include <vector>

#include "DateTimeFormat.h"
#include "qvdbdatetimepicker.h"

namespace {

TDateTime Day(int Year, int Month, int D) { return EncodeDate(Year, Month, D); }

class TypedDatesTest : public ControlsFormTest {
 protected:
  void SetUp() override {
    ControlsFormTest::SetUp();
    Picker = Bound<TqvDBDateTimePicker>("DATE_OBS", 20);
    ShowUnfocused();
  }
  // Puts Start (0: null) in the field, types Digits over the whole text and leaves the picker;
  // the date the field then holds, 0 when it is null.
  TDateTime TypeOver(TDateTime Start, const String& Digits) {
    DataSet->First();
    DataSet->Edit();
    if (Start == 0) FieldOf("DATE_OBS")->Clear();
    else FieldOf("DATE_OBS")->SetAsDateTime(Start);
    EXPECT_TRUE(GiveFocus(Picker));
    Press(VK_HOME, true);  // all text selected: the first digit goes to the first part
    for (char Digit : Digits) Press(WORD(Digit));
    EXPECT_TRUE(GiveFocus(Other()));
    TDateTime Stored = FieldOf("DATE_OBS")->IsNull() ? 0 : FieldOf("DATE_OBS")->AsDateTime();
    DataSet->Cancel();
    return Stored;
  }

  TqvDBDateTimePicker* Picker = nullptr;
};

// The last day of every month of 2023 and of 2024, and the empty field.
std::vector<TDateTime> EveryMonthEnd() {
  std::vector<TDateTime> All;
  for (int Year : {2023, 2024})
    for (int Month = 1; Month <= 12; ++Month) All.push_back(Day(Year, Month, DaysInAMonth(Year, Month)));
  All.push_back(0);
  return All;
}

String Shown(TDateTime Value) { return Value == 0 ? String("(vide)") : FormatDateTime("dd/mm/yyyy", Value); }

// Days that some months or years of the starts cannot hold (the 31st, the 30th, 29 February), and
// the ends of months and years.
const TDateTime Typed[] = {Day(2025, 5, 31), Day(2024, 2, 29), Day(2024, 6, 30), Day(2023, 12, 31),
                           Day(2023, 2, 28), Day(2024, 1, 1),  Day(2023, 4, 30), Day(2024, 10, 31)};

// The program's order, day first: the picker shows the field with the short date format.
TEST_F(TypedDatesTest, ADateTypedDayFirstIsTheDateStored) {
  ASSERT_EQ(Picker->GetExpandedDisplayFormat(), "dd/mm/yyyy");
  for (TDateTime Start : EveryMonthEnd())
    for (TDateTime Date : Typed)
      EXPECT_EQ(Shown(TypeOver(Start, FormatDateTime("ddmmyyyy", Date))), Shown(Date)) << "over " << Shown(Start);
}

// The other orders, over the ends of months whose lengths differ.
TEST_F(TypedDatesTest, ADateTypedMonthFirstOrYearFirstIsTheDateStored) {
  const TDateTime Ends[] = {Day(2023, 1, 31), Day(2023, 2, 28), Day(2023, 4, 30), Day(2024, 2, 29),
                            Day(2024, 11, 30), 0};
  for (const char* Format : {"mm/dd/yyyy", "yyyy/mm/dd"}) {
    SCOPED_TRACE(Format);
    Picker->SetDisplayFormat(Format);
    String Order = Format;
    Order.erase(std::remove(Order.begin(), Order.end(), '/'), Order.end());
    for (TDateTime Start : Ends)
      for (TDateTime Date : Typed)
        EXPECT_EQ(Shown(TypeOver(Start, FormatDateTime(Order, Date))), Shown(Date)) << "over " << Shown(Start);
  }
}

// A typed date that does not exist: a typed-part rule decides what is stored.
TEST_F(TypedDatesTest, ADateThatDoesNotExistIsStoredAsItsRulesSay) {
  struct TCase {
    const char* Rule;
    TDateTime Start;
    const char* Digits;
    TDateTime Stored;
  };
  const TCase Cases[] = {
      // June holds the 29th; February after it moves 2023 on to the leap year 2024, and the last
      // digit of the year 2023, which has no 29 February, is refused: leaving keeps 2024.
      {"TheYearOf29FebruaryTypedAfterTheDayMustBeALeapYear", Day(2023, 6, 15), "29022023", Day(2024, 2, 29)},
      // April typed after the 31st cuts the day to the 30th.
      {"AMonthShorterThanTheDayCutsTheDay", Day(2023, 6, 15), "31042023", Day(2023, 4, 30)},
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(Shown(TypeOver(Case.Start, Case.Digits)), Shown(Case.Stored)) << Case.Rule;
}

}  // namespace
