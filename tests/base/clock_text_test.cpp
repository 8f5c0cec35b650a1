/*
 * Checks the text forms of dates and times. A date is a four-digit year, a two-digit month and a
 * two-digit day joined by dots. An empty date keeps the same layout in blanks. A date built from
 * stored bytes shows those bytes as they are. Times use two digits per part, joined by colons.
 */
#include "base/clock_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/date_bytes.h"

namespace rz {
namespace {

TEST(ClockText, DatesReadYearMonthDayWithDots) {
  struct Case {
    Value date;
    std::string_view text;
  };
  const Case cases[] = {
      {Value::DateV(Date{2024, 1, 2}), "2024.01.02"},
      {Value::DateV(Date{987, 6, 5}), "0987.06.05"},  // every part keeps its width
      {Value::DateV(Date{9999, 12, 31}), "9999.12.31"},
      {Value::DateV(Date{}), "    .  .  "},
      {date_from_bytes("20241300"), "2024.13.00"},  // carried as stored: its own bytes
      {date_from_bytes("2024"), "2024.  .  "},
  };
  for (const Case& c : cases) {
    // out starts non-empty, so the check shows write_date_text replaces the text rather than
    // appending to it.
    std::string out = "left over";
    write_date_text(c.date, out);
    EXPECT_EQ(out, c.text);
    // Dates made from Date carry no text, so only they are also checked through date_text;
    // byte-built dates are checked through write_date_text alone.
    if (c.date.text.empty()) {
      EXPECT_EQ(date_text(c.date.date), c.text);
    }
  }
}

TEST(ClockText, TimesTakeTwoDigitsEach) {
  EXPECT_EQ(time_text(7, 5), "07:05");
  // The seconds are an optional third argument: with two arguments the text has no seconds part.
  EXPECT_EQ(time_text(23, 59, 9), "23:59:09");
  EXPECT_EQ(time_text(0, 0, 0), "00:00:00");
}

}  // namespace
}  // namespace rz
