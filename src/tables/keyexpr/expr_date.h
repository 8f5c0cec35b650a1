// Dates in key expressions: day numbers for arithmetic, and reading the
// run's text form "yyyy.mm.dd" (CTOD; DTOC writes it with base/clock_text.h).
// The form YYYYMMDD (DTOS, date fields, date keys) is written once below
// (base/date_bytes.h).
#pragma once

#include <string>
#include <string_view>

#include "base/value.h"

namespace rz::tables::keyexpr_detail {

// The day number of a date (Julian day); 0 for the empty date.
long day_number(Date d);
// The date of a day number; the empty date for day numbers before 1 Jan 1
// or after 31 Dec 9999.
Date date_of_day(long day);

// STOD: eight digits forming a valid date; otherwise the empty date.
Date date_from_dtos(std::string_view text);
// CTOD: year, month and day in the run's order, separated by one non-digit
// each ("2024.03.15"); an invalid date gives the empty date.
Date date_from_dtoc(std::string_view text);

}  // namespace rz::tables::keyexpr_detail
