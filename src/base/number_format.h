// Numbers as the table layer writes and reads them: right-aligned in a fixed
// width (numeric fields, STR, numeric index keys) and read back from field
// bytes.
//
// Rounding: a number with more decimals than asked for is rounded half away
// from zero, decided on its shortest decimal form (the digits that read back
// as the same double), so 2.675 gives "2.68" and -2.5 with no decimals "-3",
// whatever the binary fraction behind them. A result that rounds to zero is
// written without a sign ("0.00", never "-0.00").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rz {

// Writes `n` right-aligned in exactly `width` bytes at `out`, with exactly
// `decimals` decimals (no point when 0) and leading blanks; a number that
// does not fit (or is not finite) fills the width with "*". Returns false
// when it did not fit.
// REQUIRES: width >= 0, decimals >= 0, out has room for width bytes.
bool format_number(double n, int width, int decimals, char* out);

// The same into a string (assigned, its capacity reused).
bool format_number(double n, int width, int decimals, std::string& out);

// The same, returning the text.
std::string format_number(double n, int width, int decimals);

// What reading the start of a text as a number found.
struct ParsedNumber {
  double value = 0;
  int decimals = 0;        // digits after the point
  std::size_t length = 0;  // bytes used, leading blanks included; 0 when no number
};

// Reads the number at the start of `text`: leading blanks skipped, an
// optional sign, digits, an optional point and decimal digits; stops at the
// first other byte. No digits at all read as 0.
ParsedNumber parse_number(std::string_view text);

// The value of a numeric field's bytes (a blank field reads as 0).
double read_number(std::string_view field_bytes);

}  // namespace rz
