// A street address read as a person reads it, in tokens: words (letters,
// with the hyphens inside them), numbers (digit runs), and single marks
// ("/", "-", ",", ":", ...). Blanks only separate; a period right after a
// word or number belongs to it ("u.", "12."). Tokens point into the text.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace rz::conversion {

struct AddressToken {
  enum class Kind : std::uint8_t { word, number, mark };
  Kind kind = Kind::mark;
  bool blank_before = false;  // blanks between this token and the one before
  bool period = false;        // a period follows directly (words and numbers)
  char mark = 0;              // the character of a mark
  std::uint32_t begin = 0;    // the word, number or mark, without the period
  std::uint32_t end = 0;
  std::uint32_t after = 0;    // end, the period included

  bool is(Kind k) const { return kind == k; }
  bool is_mark(char c) const { return kind == Kind::mark && mark == c; }
};

// Splits `text` (code page 852) into `out` (cleared first).
void tokenize_address(std::string_view text, std::vector<AddressToken>& out);

}  // namespace rz::conversion
