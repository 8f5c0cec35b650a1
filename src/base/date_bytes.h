// A date value and its eight bytes YYYYMMDD, as a date field stores it and
// an index keys it. Three kinds of date come out of those bytes:
//   "20240229"  a calendar date;
//   "        "  the empty date;
//   "20241300"  anything else: a date carried as stored. It has no calendar
//               date (it counts as the empty date in arithmetic and in its
//               parts) but keeps its bytes, so that a copy writes back, and
//               an index keys, exactly what the field held.
#pragma once

#include <string_view>

#include "base/value.h"

namespace rz {

// True for a real calendar date of the years 1 to 9999.
bool is_calendar_date(int year, int month, int day);

// The date the bytes of a date field hold (all of them, eight as a rule).
void date_from_bytes(std::string_view bytes, Value& out);
Value date_from_bytes(std::string_view bytes);

// The eight bytes of a date value: YYYYMMDD, eight blanks for the empty
// date, the stored bytes (cut or blank-padded to eight) for a date carried
// as stored. REQUIRES: `date.is_date()`; `out` has room for 8 bytes.
void write_date_bytes(const Value& date, char* out);

}  // namespace rz
