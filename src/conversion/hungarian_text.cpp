#include "conversion/hungarian_text.h"

#include <array>
#include <stdexcept>

namespace rz::conversion {
namespace {

struct Letter {
  char32_t code_point;
  unsigned char cp852;
};

// á é í ó ö ő ú ü ű, then Á É Í Ó Ö Ő Ú Ü Ű.
constexpr std::array<Letter, 18> kLetters{{
    {0xE1, 0xA0}, {0xE9, 0x82}, {0xED, 0xA1}, {0xF3, 0xA2}, {0xF6, 0x94},
    {0x151, 0x8B}, {0xFA, 0xA3}, {0xFC, 0x81}, {0x171, 0xFB},
    {0xC1, 0xB5}, {0xC9, 0x90}, {0xCD, 0xD6}, {0xD3, 0xE0}, {0xD6, 0x99},
    {0x150, 0x8A}, {0xDA, 0xE9}, {0xDC, 0x9A}, {0x170, 0xEB},
}};

}  // namespace

std::string cp852_from_utf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    // Only two-byte sequences are needed for these letters.
    if ((b & 0xE0) != 0xC0 || i + 1 >= utf8.size() ||
        (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) != 0x80) {
      throw std::invalid_argument("not a Hungarian letter in UTF-8");
    }
    const char32_t cp = (char32_t{b & 0x1Fu} << 6) |
                        (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
    bool found = false;
    for (const Letter& l : kLetters) {
      if (l.code_point == cp) {
        out.push_back(static_cast<char>(l.cp852));
        found = true;
        break;
      }
    }
    if (!found) throw std::invalid_argument("not a Hungarian letter in UTF-8");
    i += 2;
  }
  return out;
}

std::string hungarian_upper(std::string_view cp852) {
  std::string out(cp852);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') {
      c = static_cast<char>(b - 'a' + 'A');
      continue;
    }
    for (std::size_t k = 0; k < 9; ++k) {
      if (kLetters[k].cp852 == b) {
        c = static_cast<char>(kLetters[k + 9].cp852);
        break;
      }
    }
  }
  return out;
}

}  // namespace rz::conversion
