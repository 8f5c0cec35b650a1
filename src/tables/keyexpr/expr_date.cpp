#include "tables/keyexpr/expr_date.h"

#include <cstddef>

namespace rz::tables::keyexpr_detail {
namespace {

bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

void put2(char* p, int v) {
  p[0] = static_cast<char>('0' + v / 10 % 10);
  p[1] = static_cast<char>('0' + v % 10);
}

void put4(char* p, int v) {
  put2(p, v / 100);
  put2(p + 2, v % 100);
}

bool all_digits(std::string_view t) {
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

int digits_value(std::string_view t) {
  int v = 0;
  for (char c : t) v = v * 10 + (c - '0');
  return v;
}

// Days since 1970-01-01 of a proleptic Gregorian date (any integers).
long days_from_civil(long y, long m, long d) {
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
  return days_from_civil(d.year, d.month, d.day) + kJulianOf1970;
}

Date date_of_day(long day) {
  static const long kFirst = day_number(Date{1, 1, 1});
  static const long kLast = day_number(Date{9999, 12, 31});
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

bool is_valid_date(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= days_in_month(year, month);
}

void write_dtos(Date d, char* out) {
  if (d.empty()) {
    for (int i = 0; i < 8; ++i) out[i] = ' ';
    return;
  }
  put4(out, d.year);
  put2(out + 4, d.month);
  put2(out + 6, d.day);
}

void write_dtoc(Date d, std::string& out) {
  if (d.empty()) {
    out.assign("    .  .  ");
    return;
  }
  out.resize(10);
  put4(out.data(), d.year);
  out[4] = '.';
  put2(out.data() + 5, d.month);
  out[7] = '.';
  put2(out.data() + 8, d.day);
}

Date date_from_field(std::string_view bytes) {
  if (bytes.size() < 8 || !all_digits(bytes.substr(0, 8))) return Date{};
  const Date d{digits_value(bytes.substr(0, 4)), digits_value(bytes.substr(4, 2)),
               digits_value(bytes.substr(6, 2))};
  return d.year == 0 ? Date{} : d;
}

Date date_from_dtos(std::string_view text) {
  if (text.size() < 8 || !all_digits(text.substr(0, 8))) return Date{};
  const int y = digits_value(text.substr(0, 4));
  const int m = digits_value(text.substr(4, 2));
  const int d = digits_value(text.substr(6, 2));
  return is_valid_date(y, m, d) ? Date{y, m, d} : Date{};
}

Date date_from_dtoc(std::string_view text) {
  int parts[3] = {0, 0, 0};
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  for (int p = 0; p < 3; ++p) {
    const std::size_t begin = i;
    const std::size_t most = p == 0 ? 4 : 2;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - begin < most) {
      parts[p] = parts[p] * 10 + (text[i] - '0');
      ++i;
    }
    if (i == begin) return Date{};
    if (p < 2) {
      if (i >= text.size() || (text[i] >= '0' && text[i] <= '9')) return Date{};
      ++i;  // the separator
    }
  }
  return is_valid_date(parts[0], parts[1], parts[2]) ? Date{parts[0], parts[1], parts[2]} : Date{};
}

}  // namespace rz::tables::keyexpr_detail
