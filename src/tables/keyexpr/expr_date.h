// Dates in key expressions: day numbers for arithmetic, and the two text
// forms, YYYYMMDD (DTOS, date fields, date keys) and the run's "yyyy.mm.dd"
// (DTOC, CTOD).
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
// True for a real calendar date of the years 1 to 9999.
bool is_valid_date(int year, int month, int day);

// Eight digits YYYYMMDD, or eight blanks for the empty date.
// REQUIRES: out has room for 8 bytes.
void write_dtos(Date d, char* out);
// "yyyy.mm.dd", or "    .  .  " for the empty date (assigned).
void write_dtoc(Date d, std::string& out);

// A date field's bytes: eight digits give that date as stored, anything
// else (blanks included) the empty date.
Date date_from_field(std::string_view bytes);
// STOD: eight digits forming a valid date; otherwise the empty date.
Date date_from_dtos(std::string_view text);
// CTOD: year, month and day in the run's order, separated by one non-digit
// each ("2024.03.15"); an invalid date gives the empty date.
Date date_from_dtoc(std::string_view text);

}  // namespace rz::tables::keyexpr_detail
