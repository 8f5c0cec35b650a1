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
