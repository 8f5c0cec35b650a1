/*
 * Formats dates and times as fixed-width text; every date goes through its eight stored bytes, and
 * the current time is read from the platform clock.
 */
#include "base/clock_text.h"

#include "base/date_bytes.h"
#include "platform/clock.h"

namespace rz {

namespace {

std::string digits(int value, int width) {
  std::string s = std::to_string(value);
  // Pads on the left only: digits(7, 2) gives "07", while a value wider than `width`, such as 123,
  // is kept whole.
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
  return s;
}

}  // namespace

std::string date_text(const platform::Date& date) {
  std::string out;
  // Wrapping in a date value sends calendar dates through the same byte path as stored ones.
  write_date_text(Value::DateV(date), out);
  return out;
}

// From the eight bytes YYYYMMDD, so that every kind of date reads alike.
void write_date_text(const Value& date, std::string& out) {
  char bytes[8];
  write_date_bytes(date, bytes);
  // From "20240305": year bytes, then month, then day, giving "2024.03.05"; eight blanks give the
  // blank form.
  out.assign(bytes, 4);
  out += '.';
  out.append(bytes + 4, 2);
  out += '.';
  out.append(bytes + 6, 2);
}

std::string time_text(int hour, int minute) { return digits(hour, 2) + ":" + digits(minute, 2); }

std::string time_text(int hour, int minute, int second) {
  return time_text(hour, minute) + ":" + digits(second, 2);
}

std::string today_text() { return date_text(platform::now().date); }

std::string now_time_text() {
  // The clock is read once, so all three parts come from the same moment.
  const auto t = platform::now();
  return time_text(t.hour, t.minute, t.second);
}

}  // namespace rz
