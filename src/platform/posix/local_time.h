// Seconds since the epoch as a local date and time.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace rz::platform::detail {

// The local date and time of a moment (the empty date when it has none).
LocalTime local_time_of(std::int64_t seconds_since_epoch);

}  // namespace rz::platform::detail
