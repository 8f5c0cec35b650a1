// Code page 852 and Unicode: the screen glyphs, the text meaning, and the
// UTF-8 form the host's file names take.
#include "platform/cp852.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace rz::platform {
namespace {

// Each accented letter of Hungarian: its byte and its UTF-8 form.
struct Letter {
  int byte;
  char32_t ch;
  const char* utf8;
};
constexpr Letter kHungarian[] = {
    {0xA0, U'á', "á"}, {0x82, U'é', "é"}, {0xA1, U'í', "í"}, {0xA2, U'ó', "ó"}, {0x94, U'ö', "ö"},
    {0x8B, U'ő', "ő"}, {0xA3, U'ú', "ú"}, {0x81, U'ü', "ü"}, {0xFB, U'ű', "ű"}, {0xB5, U'Á', "Á"},
    {0x90, U'É', "É"}, {0xD6, U'Í', "Í"}, {0xE0, U'Ó', "Ó"}, {0x99, U'Ö', "Ö"}, {0x8A, U'Ő', "Ő"},
    {0xE9, U'Ú', "Ú"}, {0x9A, U'Ü', "Ü"}, {0xEB, U'Ű', "Ű"},
};

TEST(Cp852, HungarianLettersFramesAndShade) {
  for (const Letter& l : kHungarian) {
    const auto byte = static_cast<std::uint8_t>(l.byte);
    EXPECT_EQ(cp852_to_unicode(byte), l.ch) << l.utf8;
    EXPECT_EQ(cp852_glyph(byte), l.ch) << l.utf8;
    EXPECT_EQ(unicode_to_cp852(l.ch), l.byte) << l.utf8;
    EXPECT_EQ(cp852_to_utf8(std::string(1, static_cast<char>(byte))), l.utf8);
  }
  const std::pair<int, char32_t> frames[] = {{0xC9, U'╔'}, {0xCD, U'═'}, {0xBB, U'╗'}, {0xBA, U'║'},
                                             {0xBC, U'╝'}, {0xC8, U'╚'}, {0xB1, U'▒'}};
  for (auto [byte, ch] : frames) {
    EXPECT_EQ(cp852_glyph(static_cast<std::uint8_t>(byte)), ch) << byte;
    EXPECT_EQ(unicode_to_cp852(ch), byte) << byte;
  }
}

TEST(Cp852, ControlBytesShowAsGlyphsButMeanThemselvesInATextOrName) {
  const std::pair<int, char32_t> cases[] = {{0x00, U' '}, {0x01, U'☺'}, {0x1F, U'▼'}, {0x7F, U'⌂'}, {'A', U'A'}};
  for (auto [byte, glyph] : cases) {
    EXPECT_EQ(cp852_glyph(static_cast<std::uint8_t>(byte)), glyph) << byte;
    EXPECT_EQ(cp852_to_unicode(static_cast<std::uint8_t>(byte)), static_cast<char32_t>(byte)) << byte;
    EXPECT_EQ(unicode_to_cp852(static_cast<char32_t>(byte)), byte) << byte;
  }
  EXPECT_EQ(unicode_to_cp852(U'☺'), -1);  // a glyph, not a character of the code page
}

TEST(Cp852, ADocumentsTextKeepsLineBreaksAndMarksOtherControlBytes) {
  const struct {
    std::string cp852;
    const char* utf8;
    int replaced;
  } cases[] = {
      {"Kossuth u. 1.", "Kossuth u. 1.", 0},
      {"\x8Brh\xA0z", "őrház", 0},  // letters at both ends
      {"a\tb\r\nc", "a\tb\r\nc", 0},
      {std::string("\0x\x1F\x7F", 4), "\xEF\xBF\xBDx\xEF\xBF\xBD\xEF\xBF\xBD", 3},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    int replaced = 0;
    EXPECT_EQ(cp852_text_to_utf8(c.cp852, &replaced), c.utf8) << c.utf8;
    EXPECT_EQ(replaced, c.replaced) << c.utf8;
    std::string appended = "<";
    append_cp852_text_as_utf8(appended, c.cp852, nullptr);
    EXPECT_EQ(appended, std::string("<") + c.utf8);
  }
}

TEST(Cp852, UpperHalfIsOneToOneAndRoundTrips) {
  std::set<char32_t> seen;
  std::string all;
  for (int b = 0x80; b < 0x100; ++b) {
    const char32_t ch = cp852_to_unicode(static_cast<std::uint8_t>(b));
    EXPECT_GE(ch, 0xA0u) << b;
    EXPECT_TRUE(seen.insert(ch).second) << b;
    EXPECT_EQ(unicode_to_cp852(ch), b);
    all += static_cast<char>(b);
  }
  EXPECT_EQ(unicode_to_cp852(U'€'), -1);  // not in the code page
  std::string back;
  ASSERT_TRUE(utf8_to_cp852(cp852_to_utf8(all), back));
  EXPECT_EQ(back, all);
}

TEST(Cp852, Utf8NamesAreTakenOnlyWhenWellFormedAndInTheCodePage) {
  std::string out;
  ASSERT_TRUE(utf8_to_cp852("C\xC3\x89GEK\\\xC3\x81RV\xC3\x8DZ", out));  // CÉGEK\ÁRVÍZ
  EXPECT_EQ(out, "C\x90GEK\\\xB5RV\xD6Z");
  EXPECT_EQ(cp852_to_utf8(out), "C\xC3\x89GEK\\\xC3\x81RV\xC3\x8DZ");
  ASSERT_TRUE(utf8_to_cp852("", out));
  EXPECT_EQ(out, "");
  const char* refused[] = {
      "\xE2\x82\xAC",      // € is not in the code page
      "\xF0\x9F\x98\x80",  // nor is anything outside the basic plane
      "\x90GEK",           // a code page 852 byte, no UTF-8
      "\xC3",              // cut short
      "\xC3\x28",          // a lead byte without its follower
      "\xC0\x81",          // an overlong form of 01
      "\xED\xA0\x80",      // a surrogate
  };
  for (const char* s : refused) EXPECT_FALSE(utf8_to_cp852(s, out)) << s;
}

}  // namespace
}  // namespace rz::platform
