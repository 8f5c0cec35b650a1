/*
 * Checks the code page 852 conversion both ways. A table of frame, shade and Hungarian accented
 * characters must map each byte to its character and back. Every byte from 0x80 to 0xFF must give
 * a different character at or above U+00A0 that converts back to the same byte. Characters outside
 * the page give -1.
 */
#include "platform/code_page_852.h"

#include <gtest/gtest.h>

#include <set>

namespace rz::platform {
namespace {

TEST(TerminalCp852Test, LettersFramesAndShade) {
  const std::pair<int, char32_t> cases[] = {
      {0xC9, U'╔'}, {0xCD, U'═'}, {0xBB, U'╗'}, {0xBA, U'║'}, {0xBC, U'╝'}, {0xC8, U'╚'},
      {0xB1, U'▒'}, {0xA0, U'á'}, {0x82, U'é'}, {0xA1, U'í'}, {0xA2, U'ó'}, {0x94, U'ö'},
      {0x8B, U'ő'}, {0xA3, U'ú'}, {0x81, U'ü'}, {0xFB, U'ű'}, {0xB5, U'Á'}, {0x90, U'É'},
      {0xD6, U'Í'}, {0xE0, U'Ó'}, {0x99, U'Ö'}, {0x8A, U'Ő'}, {0xE9, U'Ú'}, {0x9A, U'Ü'},
      {0xEB, U'Ű'}, {'A', U'A'},   {0x20, U' '}, {0x00, U' '}};
  for (auto [byte, ch] : cases) {
    EXPECT_EQ(cp852_to_unicode(static_cast<std::uint8_t>(byte)), ch) << byte;
    // Byte 0 also reads as a blank, but the blank converts back to 0x20, so the reverse check is
    // skipped for it.
    if (byte != 0) {
      EXPECT_EQ(unicode_to_cp852(ch), byte) << byte;
    }
  }
}

TEST(TerminalCp852Test, UpperHalfIsOneToOneAndRoundTrips) {
  std::set<char32_t> seen;
  for (int b = 0x80; b < 0x100; ++b) {
    const char32_t ch = cp852_to_unicode(static_cast<std::uint8_t>(b));
    EXPECT_GE(ch, 0xA0u) << b;
    EXPECT_TRUE(seen.insert(ch).second) << b;
    EXPECT_EQ(unicode_to_cp852(ch), b);
  }
  EXPECT_EQ(unicode_to_cp852(U'€'), -1);  // not in the code page
  EXPECT_EQ(unicode_to_cp852(U'\n'), -1);
}

}  // namespace
}  // namespace rz::platform
