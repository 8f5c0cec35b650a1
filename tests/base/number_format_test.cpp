/*
 * Checks format_number and the readers of its output. format_number writes a number right-aligned
 * in a fixed width with a fixed count of decimals. It rounds half away from zero on the written
 * decimal value and fills the width with stars when the text does not fit or the value is not
 * finite. parse_number reads the number at the start of a text and reports its value, its count of
 * decimals and how many characters it took. read_number must give back what format_number wrote.
 */
#include "base/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace rz::tables {
namespace {

struct FormatCase {
  double n;
  int width;
  int decimals;
  const char* expected;
};

// The sign and any carry from rounding count toward the width: -123 needs 4 places, and 99.99 at
// one decimal becomes 100.0 in 5. A value that rounds to zero loses its minus sign, and width 0
// gives an empty text.
TEST(NumberFormat, WritesRightAlignedOrStars) {
  const FormatCase cases[] = {
      {12, 4, 0, "  12"},
      {12345, 4, 0, "****"},
      {1234, 4, 0, "1234"},
      {-12, 4, 0, " -12"},
      {-123, 3, 0, "***"},  // the sign needs a place too
      {0, 4, 0, "   0"},
      {0, 6, 2, "  0.00"},
      {12.5, 6, 2, " 12.50"},
      {-0.5, 5, 1, " -0.5"},
      {0.5, 3, 0, "  1"},
      {1.5, 4, 2, "1.50"},
      {1.5, 3, 2, "***"},
      {99.99, 5, 1, "100.0"},
      {99.99, 4, 1, "****"},  // the carry makes it too wide
      {9.5, 1, 0, "*"},
      {123456789012.0, 12, 0, "123456789012"},
      {1e20, 21, 0, "100000000000000000000"},
      {1e20, 20, 0, "********************"},
      {0.001, 6, 2, "  0.00"},
      {-0.001, 6, 2, "  0.00"},  // rounds to zero: no sign
      {-0.0, 3, 0, "  0"},
      {0.125, 5, 2, " 0.13"},
      {1e-300, 4, 2, "0.00"},
      {7, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " w" << c.width << " d" << c.decimals);
    EXPECT_EQ(format_number(c.n, c.width, c.decimals), c.expected);
  }
}

TEST(NumberFormat, RoundsHalfAwayFromZeroOnTheDecimalValue) {
  // Binary doubles just below the written half: rounding the binary value
  // would give the lower neighbour.
  const FormatCase cases[] = {
      {2.675, 5, 2, " 2.68"},  {-2.675, 5, 2, "-2.68"}, {1.005, 4, 2, "1.01"},
      {0.285, 4, 2, "0.29"},   {2.5, 2, 0, " 3"},       {-2.5, 2, 0, "-3"},
      {1.0049, 4, 2, "1.00"},  {1234.5678, 8, 3, "1234.568"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " w" << c.width << " d" << c.decimals);
    EXPECT_EQ(format_number(c.n, c.width, c.decimals), c.expected);
  }
}

// This overload returns false for infinity and NaN and still fills out with width stars. For a
// finite value it returns true and replaces out's old text.
TEST(NumberFormat, NotFiniteFillsWithStarsAndReportsIt) {
  std::string out = "old";
  EXPECT_FALSE(format_number(std::numeric_limits<double>::infinity(), 3, 0, out));
  EXPECT_EQ(out, "***");
  EXPECT_FALSE(format_number(std::nan(""), 5, 1, out));
  EXPECT_EQ(out, "*****");
  EXPECT_TRUE(format_number(42, 3, 0, out));
  EXPECT_EQ(out, " 42");
}

// The buffer overload writes exactly width characters and no terminator, so the last two '#' are
// left untouched.
TEST(NumberFormat, WritesExactlyTheWidthIntoABuffer) {
  char buf[8];
  std::fill(std::begin(buf), std::end(buf), '#');
  EXPECT_TRUE(format_number(-3.25, 6, 2, buf));
  EXPECT_EQ(std::string(buf, 8), " -3.25##");
}

// length counts every character taken, leading blanks included: "  12" gives 4.
struct ParseCase {
  const char* text;
  double value;
  int decimals;
  std::size_t length;
};

// Reading stops at the first character that cannot continue the number: "1.2.3" gives 1.2 with
// length 3. A trailing dot is taken but adds no decimals ("5." gives length 2, 0 decimals). A sign
// with no digit right after it takes nothing, and neither do stars.
TEST(NumberParse, ReadsTheNumberAtTheStart) {
  const ParseCase cases[] = {
      {"  12", 12, 0, 4},
      {"    ", 0, 0, 0},
      {"", 0, 0, 0},
      {" -12.50", -12.5, 2, 7},
      {"+7", 7, 0, 2},
      {"12AB", 12, 0, 2},
      {"1.2.3", 1.2, 1, 3},
      {"5.", 5, 0, 2},
      {".25", 0.25, 2, 3},
      {"-", 0, 0, 0},
      {"ABC", 0, 0, 0},
      {"  - 5", 0, 0, 0},
      {"-0", 0, 0, 2},
      {"****", 0, 0, 0},
      {"0.1", 0.1, 1, 3},
      {"12345678901234567890", 12345678901234567890.0, 0, 20},
      {"0.30000000000000004441", 0.30000000000000004441, 20, 22},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ParsedNumber p = parse_number(c.text);
    EXPECT_EQ(p.value, c.value);
    EXPECT_EQ(p.decimals, c.decimals);
    EXPECT_EQ(p.length, c.length);
    // "-0" must read as plain zero, not negative zero.
    EXPECT_FALSE(std::signbit(p.value) && p.value == 0) << "negative zero";
  }
}

// Width 20 fits every value here, so the round trip compares digits, never stars; 1e15 + 1 is
// exact in a double and needs all 16 digits.
TEST(NumberParse, RoundTripsWhatFormatWrites) {
  const double values[] = {0, 1, -1, 12.34, -999.99, 0.07, 123456.789, 1e15 + 1};
  for (double v : values) {
    for (int d : {0, 2, 3}) {
      const std::string s = format_number(v, 20, d);
      SCOPED_TRACE(s);
      EXPECT_EQ(format_number(read_number(s), 20, d), s);
    }
  }
}

}  // namespace
}  // namespace rz::tables
