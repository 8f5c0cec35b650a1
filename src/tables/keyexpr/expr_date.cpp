/*
 * Converts between calendar dates and day numbers, and parses date text in the DTOS and DTOC
 * shapes. day_number and date_of_day are inverses over years 1 to 9999, and the empty date stands
 * for day 0 in both directions.
 */
#include "tables/keyexpr/expr_date.h"

#include <cstddef>

#include "base/date_bytes.h"

namespace rz::tables::keyexpr_detail {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (any integers).
long days_from_civil(long y, long m, long d) {
  // Counting from March puts the leap day at the end of the year, so January and February belong
  // to the year before.
  y -= m <= 2 ? 1 : 0;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

constexpr long kJulianOf1970 = 2440588;

}  // namespace

long day_number(Date d) {
  if (d.empty()) return 0;
  // days_from_civil gives 0 for the first day of 1970, so that day becomes 2440588.
  return days_from_civil(d.year, d.month, d.day) + kJulianOf1970;
}

Date date_of_day(long day) {
  static const long kFirst = day_number(Date{1, 1, 1});
  static const long kLast = day_number(Date{9999, 12, 31});
  // Outside years 1 to 9999 the result is the empty date; the first valid day number is positive,
  // so 0 from an empty date comes back empty.
  if (day < kFirst || day > kLast) return Date{};
  const long z = day - kJulianOf1970 + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long d = doy - (153 * mp + 2) / 5 + 1;
  const long m = mp < 10 ? mp + 3 : mp - 9;
  const long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return Date{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

Date date_from_dtos(std::string_view text) {
  // Text shorter than 8 bytes gives the empty date; bytes after the eighth are ignored.
  if (text.size() < 8) return Date{};
  // A date carried as stored has no calendar date: the empty date.
  return date_from_bytes(text.substr(0, 8)).date;
}

Date date_from_dtoc(std::string_view text) {
  int parts[3] = {0, 0, 0};
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  for (int p = 0; p < 3; ++p) {
    const std::size_t begin = i;
    const std::size_t most = p == 0 ? 4 : 2;
    // The year takes up to four digits, and the month and day up to two each.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - begin < most) {
      parts[p] = parts[p] * 10 + (text[i] - '0');
      ++i;
    }
    if (i == begin) return Date{};
    if (p < 2) {
      // After a part, a character must follow and must not be a digit; any non-digit serves as the
      // separator, so a fifth year digit fails here.
      if (i >= text.size() || (text[i] >= '0' && text[i] <= '9')) return Date{};
      ++i;  // the separator
    }
  }
  // Text after the day is not examined; an impossible month or day gives the empty date.
  return is_calendar_date(parts[0], parts[1], parts[2]) ? Date{parts[0], parts[1], parts[2]} : Date{};
}

}  // namespace rz::tables::keyexpr_detail
