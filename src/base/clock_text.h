// Dates and times as the run writes them: "yyyy.mm.dd" and "hh:mm:ss".
#pragma once

#include <string>

#include "base/value.h"
#include "platform/clock.h"

namespace rz {

// "2024.03.05"; the empty date gives "    .  .  ".
std::string date_text(const platform::Date& date);
// The same of a date value, into `out` (assigned): a date carried as stored
// shows its stored bytes ("2024.13.00"). REQUIRES: `date.is_date()`.
void write_date_text(const Value& date, std::string& out);
// "hh:mm" or, with seconds, "hh:mm:ss", each part two digits.
std::string time_text(int hour, int minute);
std::string time_text(int hour, int minute, int second);
// The current local date and time in these forms.
std::string today_text();
std::string now_time_text();

}  // namespace rz
