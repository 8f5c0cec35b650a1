/*
 * Writes doubles as fixed-width, right-aligned text and reads such text back. Whole numbers below
 * 2^53 go to format_integral, which prints their integer digits directly. Any other finite value
 * is printed by std::to_chars in its shortest fixed form, then rounded half away from zero on
 * those decimal digits and padded. Both paths compute the total length first and fill the width
 * with '*' when it does not fit. The string overloads size a buffer and call the char* one;
 * parse_number goes the other way, with an exact fast path and a std::from_chars fallback.
 */
#include "base/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace rz {
namespace {

// Powers of ten indexed by a decimal count in parse_number; each is an exact double.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// Integers below this are exact doubles, and so is every product of them.
constexpr double kExactLimit = 9007199254740992.0;  // 2^53

// Writes exactly width bytes and no terminator.
void fill_stars(int width, char* out) { std::memset(out, '*', static_cast<std::size_t>(width)); }

// Integral values: the common case of codes and counts, no decimal rounding.
bool format_integral(double magnitude, bool negative, int width, int decimals, char* out) {
  // The magnitude is below 2^53, so at most 16 digits arrive here, stored lowest first.
  char digits[20];
  int len = 0;
  auto v = static_cast<std::uint64_t>(magnitude);
  do {
    digits[len++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  // A negative zero prints as "0".
  if (magnitude == 0) negative = false;
  // Worked example: -42 with width 8 and 2 decimals gives 1 + 2 + 3 = 6, so two blanks and
  // "-42.00".
  const int total = (negative ? 1 : 0) + len + (decimals > 0 ? decimals + 1 : 0);
  if (total > width) {
    fill_stars(width, out);
    return false;
  }
  char* p = out;
  std::memset(p, ' ', static_cast<std::size_t>(width - total));
  p += width - total;
  if (negative) *p++ = '-';
  while (len > 0) *p++ = digits[--len];
  if (decimals > 0) {
    *p++ = '.';
    std::memset(p, '0', static_cast<std::size_t>(decimals));
  }
  return true;
}

}  // namespace

bool format_number(double n, int width, int decimals, char* out) {
  // Nothing is written; a zero width succeeds and a negative one fails.
  if (width <= 0) return width == 0;
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(n)) {
    fill_stars(width, out);
    return false;
  }
  const bool negative = std::signbit(n);
  const double magnitude = std::fabs(n);
  // Whole numbers take the integer path, which needs no decimal rounding.
  if (magnitude < kExactLimit && magnitude == std::floor(magnitude))
    return format_integral(magnitude, negative, width, decimals, out);

  // Shortest decimal form of the magnitude in plain notation; buf[0] is kept
  // free for a carry out of the highest digit.
  char buf[400];
  buf[0] = '0';
  // Fixed notation of a value near the largest double needs over 300 digits, hence the buffer
  // size.
  auto res = std::to_chars(buf + 1, buf + sizeof buf, magnitude, std::chars_format::fixed);
  if (res.ec != std::errc()) {
    fill_stars(width, out);
    return false;
  }
  char* end = res.ptr;
  // point is null when to_chars printed no decimal point.
  char* point = static_cast<char*>(std::memchr(buf + 1, '.', static_cast<std::size_t>(end - (buf + 1))));
  char* int_begin = buf + 1;
  char* int_end = point ? point : end;
  char* frac_begin = point ? point + 1 : end;
  int frac_len = static_cast<int>(end - frac_begin);

  // Only true when a point exists, since decimals is never negative here.
  if (frac_len > decimals) {
    // Half away from zero on the magnitude: only the first dropped digit counts.
    const bool up = frac_begin[decimals] >= '5';
    frac_len = decimals;
    if (up) {
      char* q = frac_begin + decimals;  // one past the last kept digit
      bool carry = true;
      // Walks left through the kept digits, skipping the point and turning 9s into 0s. For 9.95 to
      // 1 decimal it ends by raising buf[0] from '0' to '1', giving "10.0"; buf[0] is never '9',
      // so the walk stops there.
      while (carry && q > buf) {
        --q;
        if (*q == '.') continue;
        if (*q == '9') {
          *q = '0';
        } else {
          ++*q;
          carry = false;
        }
      }
      // The carry reached buf[0], so the integer part grows by one digit.
      if (buf[0] != '0') int_begin = buf;
    }
  }
  // A result that rounds to zero carries no sign.
  const int int_len = static_cast<int>(int_end - int_begin);
  // Example: -0.004 with 2 decimals reads "0.00" and is printed without a sign.
  bool all_zero = true;
  for (const char* q = int_begin; q != int_end; ++q) all_zero = all_zero && *q == '0';
  for (int i = 0; i < frac_len; ++i) all_zero = all_zero && frac_begin[i] == '0';
  const bool sign = negative && !all_zero;

  const int total = (sign ? 1 : 0) + int_len + (decimals > 0 ? decimals + 1 : 0);
  if (total > width) {
    fill_stars(width, out);
    return false;
  }
  char* p = out;
  std::memset(p, ' ', static_cast<std::size_t>(width - total));
  p += width - total;
  if (sign) *p++ = '-';
  std::memcpy(p, int_begin, static_cast<std::size_t>(int_len));
  p += int_len;
  if (decimals > 0) {
    *p++ = '.';
    std::memcpy(p, frac_begin, static_cast<std::size_t>(frac_len));
    // Pads a shorter fraction, e.g. 2.5 with 3 decimals gives "2.500".
    std::memset(p + frac_len, '0', static_cast<std::size_t>(decimals - frac_len));
  }
  return true;
}

bool format_number(double n, int width, int decimals, std::string& out) {
  // Sized to the width so the char* overload has room; a negative width leaves it empty.
  out.resize(width > 0 ? static_cast<std::size_t>(width) : 0);
  return format_number(n, width, decimals, out.data());
}

std::string format_number(double n, int width, int decimals) {
  std::string s;
  format_number(n, width, decimals, s);
  return s;
}

ParsedNumber parse_number(std::string_view text) {
  ParsedNumber r;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t int_begin = i;
  while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
  const std::size_t int_end = i;
  std::size_t frac_begin = i, frac_end = i;
  if (i < n && text[i] == '.') {
    frac_begin = frac_end = ++i;
    while (frac_end < n && text[frac_end] >= '0' && text[frac_end] <= '9') ++frac_end;
  }
  // No digits at all: the default result, with length 0 and value 0.
  if (int_end == int_begin && frac_end == frac_begin) return r;  // no digits: 0
  // With a point, length ends after the fraction digits, or just after the point when none follow;
  // without one it ends after the integer digits. Example: "  -12.5x" gives length 7 and 1
  // decimal.
  r.length = frac_end > int_end ? frac_end : int_end + (frac_begin > int_end ? 1 : 0);
  r.decimals = static_cast<int>(frac_end - frac_begin);

  // Up to 15 significant digits and 22 decimals: mantissa and power of ten are
  // both exact, so one division gives the correctly rounded double.
  std::uint64_t m = 0;
  int digits = 0;
  for (std::size_t k = int_begin; k < int_end; ++k) {
    // Leading zeros are not significant digits.
    if (m == 0 && text[k] == '0') continue;
    m = m * 10 + static_cast<std::uint64_t>(text[k] - '0');
    ++digits;
  }
  for (std::size_t k = frac_begin; k < frac_end; ++k) {
    m = m * 10 + static_cast<std::uint64_t>(text[k] - '0');
    // Zeros before the first nonzero fraction digit still scale m but are not counted.
    if (m != 0) ++digits;
    // Stops at 16 digits, before m could overflow; the fallback then reads the digits instead.
    if (digits > 15) break;
  }
  double value;
  if (digits <= 15 && r.decimals <= 22) {
    // Example: "0.125" gives m = 125, divided by 1e3.
    value = static_cast<double>(m) / kPow10[r.decimals];
  } else {
    // The leading "0" gives the text an integer digit even when it has none, so ".5" becomes
    // "0.5".
    std::string plain = "0";
    plain.append(text.substr(int_begin, int_end - int_begin));
    plain.push_back('.');
    plain.append(text.substr(frac_begin, frac_end - frac_begin));
    value = 0;
    std::from_chars(plain.data(), plain.data() + plain.size(), value, std::chars_format::fixed);
  }
  // Never returns a negative zero.
  r.value = (negative && value != 0) ? -value : value;
  return r;
}

// A blank field has no digits, so it reads as 0.
double read_number(std::string_view field_bytes) { return parse_number(field_bytes).value; }

}  // namespace rz
