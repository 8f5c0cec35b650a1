#include "run/log_code_page.h"

#include <gtest/gtest.h>

#include "support/cp852_text.h"

namespace rz::run {
namespace {

using test::cp852;

TEST(Hu852, EachHungarianLetterTakesItsCodePage1250Byte) {
  struct Case {
    const char* letter;
    unsigned char cp1250;
  };
  const Case cases[] = {
      {"Á", 0xC1}, {"É", 0xC9}, {"Í", 0xCD}, {"Ó", 0xD3}, {"Ö", 0xD6}, {"Ü", 0xDC},
      {"Ú", 0xDA}, {"Ű", 0xDB}, {"Ő", 0xD5}, {"á", 0xE1}, {"é", 0xE9}, {"í", 0xED},
      {"ó", 0xF3}, {"ö", 0xF6}, {"ú", 0xFA}, {"ü", 0xFC}, {"ő", 0xF5}, {"ű", 0xFB},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HU852(cp852(c.letter)), std::string(1, static_cast<char>(c.cp1250))) << c.letter;
  }
}

// Ö's 1250 byte is Í's 852 byte, and é's 1250 byte is Ú's 852 byte: a
// converted letter must never be converted again.
TEST(Hu852, ConvertedLettersAreNotConvertedTwice) {
  EXPECT_EQ(HU852(cp852("ÖÍ")), "\xD6\xCD");
  EXPECT_EQ(HU852(cp852("ÍÖ")), "\xCD\xD6");
  EXPECT_EQ(HU852(cp852("éÚ")), "\xE9\xDA");
  EXPECT_EQ(HU852(cp852("Úé")), "\xDA\xE9");
}

TEST(Hu852, OtherBytesAndLengthAreKept) {
  // Box drawing, other accented letters (ä 84, č 9F) and ASCII stay as they are.
  const std::string other = "\xC9\xCD\xBB\x84\x9F abc 123 \x1A";
  EXPECT_EQ(HU852(other), other);
  EXPECT_EQ(HU852(""), "");
  EXPECT_EQ(HU852("   "), "   ");
  EXPECT_EQ(HU852(cp852("Az előkészítés befejezve!   ")),
            "Az el\xF5k\xE9sz\xEDt\xE9s befejezve!   ");
}

}  // namespace
}  // namespace rz::run
