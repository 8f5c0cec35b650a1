/*
 * Converts UTF-8 text into single code-page bytes one character at a time. Each sequence is
 * decoded to a code point. ASCII passes through unchanged, and any other character is looked up in
 * kLetters, a fixed pairing of code point and byte.
 */
#include "support/cp852_text.h"

#include <stdexcept>

namespace rz::test {

namespace {

struct Letter {
  char32_t code;
  unsigned char byte;
};

constexpr Letter kLetters[] = {
    {U'Á', 0xB5}, {U'É', 0x90}, {U'Í', 0xD6}, {U'Ó', 0xE0}, {U'Ö', 0x99}, {U'Ü', 0x9A},
    {U'Ú', 0xE9}, {U'Ű', 0xEB}, {U'Ő', 0x8A}, {U'á', 0xA0}, {U'é', 0x82}, {U'í', 0xA1},
    {U'ó', 0xA2}, {U'ö', 0x94}, {U'ú', 0xA3}, {U'ü', 0x81}, {U'ő', 0x8B}, {U'ű', 0xFB},
    {U'╔', 0xC9}, {U'═', 0xCD}, {U'╗', 0xBB}, {U'║', 0xBA}, {U'╝', 0xBC}, {U'╚', 0xC8},
    {U'┌', 0xDA}, {U'─', 0xC4}, {U'┐', 0xBF}, {U'│', 0xB3}, {U'┘', 0xD9}, {U'└', 0xC0},
    {U'▒', 0xB1},
};

}  // namespace

std::string cp852(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    char32_t code;
    std::size_t n;
    // Only one-, two- and three-byte sequences are decoded; a four-byte lead byte or a stray
    // continuation byte throws.
    if (b < 0x80) {
      code = b, n = 1;
    } else if ((b & 0xE0) == 0xC0) {
      code = b & 0x1Fu, n = 2;
    } else if ((b & 0xF0) == 0xE0) {
      code = b & 0x0Fu, n = 3;
    } else {
      throw std::invalid_argument("cp852: unsupported UTF-8 sequence");
    }
    if (i + n > utf8.size()) throw std::invalid_argument("cp852: truncated UTF-8");
    // Example: é is C3 A9, so the lead byte gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    for (std::size_t k = 1; k < n; ++k) {
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    }
    i += n;
    if (code < 0x80) {
      out += static_cast<char>(code);
      continue;
    }
    bool found = false;
    for (const auto& l : kLetters) {
      if (l.code == code) {
        out += static_cast<char>(l.byte);
        found = true;
        break;
      }
    }
    if (!found) throw std::invalid_argument("cp852: character not in the test table");
  }
  return out;
}

}  // namespace rz::test
