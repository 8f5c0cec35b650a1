#include "base/text_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace rz {
namespace {

TEST(TextRules, UpperCasingTouchesOnlyAsciiLetters) {
  struct Case {
    std::string_view in, out;
  };
  const Case cases[] = {
      {"abcxyz", "ABCXYZ"},
      {"MiXeD 09_@[`{", "MIXED 09_@[`{"},
      // Code page 852 letters (á, é, ő, ü) and bytes above 0x7F stay as they are.
      {"t\xA0r \x82 \x8B\x81 \xFF\x80", "T\xA0R \x82 \x8B\x81 \xFF\x80"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ascii_upper(c.in), c.out) << c.in;
    for (std::size_t i = 0; i < c.in.size(); ++i) EXPECT_EQ(ascii_upper(c.in[i]), c.out[i]);
  }
}

TEST(TextRules, LowerCasingAndComparingTouchOnlyAsciiLetters) {
  // Every byte: only A-Z and a-z move, each to the other case.
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool upper = b >= 'A' && b <= 'Z', lower = b >= 'a' && b <= 'z';
    EXPECT_EQ(ascii_lower(c), upper ? static_cast<char>(b + 32) : c) << b;
    EXPECT_EQ(ascii_upper(c), lower ? static_cast<char>(b - 32) : c) << b;
  }
  EXPECT_EQ(ascii_lower("I_TVEVO1.NTX \xB5\x90"), "i_tvevo1.ntx \xB5\x90");
  struct Case {
    std::string_view a, b;
    bool equal;
  };
  const Case cases[] = {
      {"i_tvevo.dbf", "I_TVEVO.DBF", true}, {"Tqexe", "tQEXE", true}, {"", "", true},
      {"\xA0", "\xB5", false},  // á and Á: accented letters are not folded
      {"A", "AA", false},       {"@", "`", false},  // 0x40 and 0x60 differ by 32 but are no letters
  };
  for (const Case& c : cases) EXPECT_EQ(equal_ignoring_case(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(TextRules, BlankRules) {
  EXPECT_EQ(RTRIM("  a b \t  "), "  a b \t");
  EXPECT_EQ(LTRIM(" \t\r\na b "), "a b ");
  EXPECT_EQ(ALLTRIM(" \t a b  "), "a b");
  EXPECT_TRUE(EMPTY(" \t\r\n"));
  EXPECT_TRUE(EMPTY(""));
  EXPECT_FALSE(EMPTY(" x "));
}

}  // namespace
}  // namespace rz
