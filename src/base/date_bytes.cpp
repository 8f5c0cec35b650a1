/*
 * Reads and writes the eight-byte YYYYMMDD form: date_from_bytes sorts bytes into a calendar,
 * empty or carried-as-stored date, and write_date_bytes turns each kind back into eight bytes.
 */
#include "base/date_bytes.h"

#include <algorithm>
#include <cstring>

namespace rz {
namespace {

bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // `m` must be 1 to 12; is_calendar_date checks the month first, so it never indexes outside the
  // table.
  return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

// The number of `n` digits; -1 when one of them is no digit.
int digits(std::string_view t, std::size_t from, std::size_t n) {
  int v = 0;
  // The caller must supply at least `from + n` bytes; date_from_bytes calls this only once the
  // size is 8 or more.
  for (std::size_t i = from; i < from + n; ++i) {
    if (t[i] < '0' || t[i] > '9') return -1;
    v = v * 10 + (t[i] - '0');
  }
  return v;
}

void put_digits(char* p, int n, int value) {
  // Fills from the right, so a value with more than `n` digits loses its high digits.
  for (int i = n - 1; i >= 0; --i) {
    p[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

}  // namespace

bool is_calendar_date(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= days_in_month(year, month);
}

void date_from_bytes(std::string_view bytes, Value& out) {
  out.kind = Value::Kind::date;
  out.date = Date{};
  out.text.clear();
  // No bytes at all, or only blanks, give the empty date.
  if (bytes.find_first_not_of(' ') == std::string_view::npos) return;
  // Blanks after the eighth byte (a wider field) do not count.
  if (bytes.size() >= 8 && bytes.find_first_not_of(' ', 8) == std::string_view::npos) {
    const int y = digits(bytes, 0, 4), m = digits(bytes, 4, 2), d = digits(bytes, 6, 2);
    if (y >= 0 && m >= 0 && d >= 0 && is_calendar_date(y, m, d)) {
      out.date = Date{y, m, d};
      return;
    }
  }
  // A failed parse, such as "20241300", keeps every byte given, however many.
  out.text.assign(bytes.data(), bytes.size());
}

Value date_from_bytes(std::string_view bytes) {
  Value v;
  date_from_bytes(bytes, v);
  return v;
}

void write_date_bytes(const Value& date, char* out) {
  if (!date.text.empty()) {
    // Longer text is cut to eight bytes and shorter text is padded with blanks.
    const std::size_t n = std::min<std::size_t>(date.text.size(), 8);
    std::memcpy(out, date.text.data(), n);
    std::memset(out + n, ' ', 8 - n);
  } else if (date.date.empty()) {
    std::memset(out, ' ', 8);
  } else {
    put_digits(out, 4, date.date.year);
    put_digits(out + 4, 2, date.date.month);
    put_digits(out + 6, 2, date.date.day);
  }
}

}  // namespace rz
