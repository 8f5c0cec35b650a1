// Day numbers behind date arithmetic, and the text forms of dates.
#include "tables/keyexpr/expr_date.h"

#include <gtest/gtest.h>

#include <string>

#include "base/date_bytes.h"

namespace rz::tables::keyexpr_detail {
namespace {

// Walks every date from 1 Jan 1600 to 31 Dec 2400 and checks two things: day_number and
// date_of_day invert each other, and consecutive dates have consecutive numbers.
TEST(KeyExprDates, DayNumbersCountEveryCalendarDayOnce) {
  // Walk 1 Jan 1600 to 31 Dec 2400 day by day, through every kind of leap year.
  Date d{1600, 1, 1};
  long n = day_number(d);
  int days = 0;
  while (!(d == Date{2401, 1, 1})) {
    ASSERT_EQ(date_of_day(n), d) << n;
    ASSERT_EQ(day_number(d), n);
    // The next calendar date, by hand.
    Date next = d;
    // The next date is found with is_calendar_date alone, so the walk does not depend on the
    // day-number arithmetic it tests.
    if (is_calendar_date(d.year, d.month, d.day + 1)) {
      ++next.day;
    } else if (d.month < 12) {
      next = Date{d.year, d.month + 1, 1};
    } else {
      next = Date{d.year + 1, 1, 1};
    }
    d = next;
    ++n;
    ++days;
  }
  // The walk covers 801 years. Years divisible by 4 give 201 leap years; removing 1700, 1800,
  // 1900, 2100, 2200 and 2300 leaves 195.
  EXPECT_EQ(days, 801 * 365 + 195);  // 195 leap years from 1600 to 2400
  // Day 0 stands for the empty date in both directions. A day past 9999-12-31 also maps to the
  // empty date.
  EXPECT_EQ(day_number(Date{}), 0);
  EXPECT_TRUE(date_of_day(0).empty());
  EXPECT_TRUE(date_of_day(day_number(Date{9999, 12, 31}) + 1).empty());
  EXPECT_EQ(date_of_day(day_number(Date{1, 1, 1})), (Date{1, 1, 1}));
}

TEST(KeyExprDates, CalendarDates) {
  EXPECT_TRUE(is_calendar_date(2024, 2, 29));
  EXPECT_FALSE(is_calendar_date(2023, 2, 29));
  EXPECT_TRUE(is_calendar_date(2000, 2, 29));
  EXPECT_FALSE(is_calendar_date(1900, 2, 29));
  EXPECT_FALSE(is_calendar_date(2024, 4, 31));
  EXPECT_FALSE(is_calendar_date(2024, 13, 1));
  // Year 0 is rejected.
  EXPECT_FALSE(is_calendar_date(0, 1, 1));
}

TEST(KeyExprDates, TextForms) {
  char buf[8];
  // Dates are written as 8 bytes yyyymmdd, with the year zero-padded. The empty date is written as
  // 8 blanks.
  write_date_bytes(Value::DateV(Date{987, 6, 5}), buf);
  EXPECT_EQ(std::string(buf, 8), "09870605");
  write_date_bytes(Value::DateV(Date{}), buf);
  EXPECT_EQ(std::string(buf, 8), "        ");

  // The dtoc reader takes year, month, day split by '.' or '-', with single-digit parts and a
  // leading blank allowed. The dtos reader wants exactly 8 digits. Either reader gives the empty
  // date for an impossible day.
  const struct {
    const char* text;
    Date dtoc;  // as CTOD reads it
    Date stod;  // as STOD reads it
  } cases[] = {
      {"2024.03.15", Date{2024, 3, 15}, Date{}},
      {"2024-3-5", Date{2024, 3, 5}, Date{}},
      {" 2024.03.15", Date{2024, 3, 15}, Date{}},
      {"20240315", Date{}, Date{2024, 3, 15}},
      {"20241399", Date{}, Date{}},
      {"2024.02.30", Date{}, Date{}},
      {"    .  .  ", Date{}, Date{}},
      {"        ", Date{}, Date{}},
      {"00000000", Date{}, Date{}},
      {"2024.03", Date{}, Date{}},
      {"", Date{}, Date{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(date_from_dtoc(c.text), c.dtoc);
    EXPECT_EQ(date_from_dtos(c.text), c.stod);
  }
  EXPECT_EQ(date_from_dtos("20240229"), (Date{2024, 2, 29}));
  EXPECT_EQ(date_from_dtos("20230229"), Date{});
  // Only the first 8 bytes matter to the dtos reader; trailing text is ignored.
  EXPECT_EQ(date_from_dtos("20240229 and more"), (Date{2024, 2, 29}));
}

}  // namespace
}  // namespace rz::tables::keyexpr_detail
