#include "tables/keyexpr/hungkey.h"

#include <gtest/gtest.h>

#include <string>

namespace rz::tables {
namespace {

std::string bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s.push_back(static_cast<char>(c));
  return s;
}

TEST(Hungkey, MapsLettersToTheirAlphabetPosition) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"aA", bytes({164, 165})},
      {"Ab1", bytes({165, 169, '1'})},
      {"\x8F", bytes({167})},         // the fourth letter
      {"\xB5", bytes({168})},         // "Á" only fifth
      {"\xE9", bytes({0xE9})},        // "Ú" is not in the alphabet
      {"Z", bytes({0xE9})},           // ... and collides with "Z"
      {"z", bytes({232})},
      {"\x94\x99", bytes({203, 204})},  // ö Ö
      {"\xFB\xEB", bytes({222, 223})},  // ű Ű
      {" a-b.", bytes({' ', 164, '-', 169, '.'})},
      {"  x  ", bytes({' ', ' ', 228, ' ', ' '})},  // blanks around letters stay
      {bytes({0xFF, 0x00}), bytes({0xFF, 0x00})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(hungkey(c.in), c.out);
    std::string in_place = c.in;
    hungkey_in_place(in_place);
    EXPECT_EQ(in_place, c.out);
  }
}

TEST(Hungkey, BlankTextGivesEmptyKey) {
  for (const char* t : {"", " ", "     ", " \t\r\n "}) {
    SCOPED_TRACE(testing::PrintToString(t));
    EXPECT_EQ(hungkey(t), "");
    std::string s = t;
    hungkey_in_place(s);
    EXPECT_EQ(s, "");
  }
}

TEST(Hungkey, OrdersTheAlphabetAndPutsLettersAfterOtherBytes) {
  const std::string alphabet =
      "aA\xA0\x8F\xB5"
      "bBcCdDeE\x82\x90"
      "fFgGhHiI\xA1\xD6"
      "jJkKlLmMnNoO\xA2\xE0\x94\x99\x8B\x8A"
      "pPqQrRsStTuU\xA3\x81\x9A\xFB\xEB"
      "vVwWxXyYzZ";
  ASSERT_EQ(alphabet.size(), 70u);
  const std::string key = hungkey(alphabet);
  for (std::size_t i = 0; i < key.size(); ++i)
    EXPECT_EQ(static_cast<unsigned char>(key[i]), 164 + i) << "position " << i + 1;
  // Every byte outside the alphabet keeps its code, so codes 164..233 only
  // ever come from letters when the input holds no such byte.
  int copied = 0;
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    if (alphabet.find(ch) != std::string::npos || ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') continue;
    EXPECT_EQ(hungkey(std::string(1, ch)), std::string(1, ch)) << c;
    ++copied;
  }
  EXPECT_EQ(copied, 256 - 70 - 4);
}

}  // namespace
}  // namespace rz::tables
