// Local date and time, and a monotonic clock for waits.
#pragma once

#include <cstdint>

namespace rz::platform {

// A calendar date; the empty date has year 0.
struct Date {
  int year = 0;   // 0 = the empty date
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  bool empty() const { return year == 0; }
  friend bool operator==(const Date&, const Date&) = default;
};

struct LocalTime {
  Date date;
  int hour = 0, minute = 0, second = 0;
};

// The local date and time now.
LocalTime now();

// Milliseconds on a monotonic clock.
std::int64_t monotonic_ms();

// Sleeps the calling thread.
void sleep_ms(int ms);

}  // namespace rz::platform
