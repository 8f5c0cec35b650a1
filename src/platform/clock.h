// Local date and time, and a monotonic clock for waits.
#pragma once

#include <cstdint>

#include "platform/fs.h"

namespace rz::platform {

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
