/*
 * Turns seconds since the epoch into the local calendar date and clock time, and gives the current
 * local time the same way.
 */
#include <time.h>

#include "platform/clock.h"
#include "platform/posix/local_time.h"

namespace rz::platform {

namespace detail {

LocalTime local_time_of(std::int64_t seconds_since_epoch) {
  time_t t = static_cast<time_t>(seconds_since_epoch);
  struct tm tm {};
  LocalTime lt;
  // A moment that localtime_r cannot convert returns the default LocalTime.
  if (localtime_r(&t, &tm) == nullptr) return lt;
  lt.date = Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
  lt.hour = tm.tm_hour;
  lt.minute = tm.tm_min;
  lt.second = tm.tm_sec;
  return lt;
}

}  // namespace detail

LocalTime now() { return detail::local_time_of(static_cast<std::int64_t>(time(nullptr))); }

}  // namespace rz::platform
