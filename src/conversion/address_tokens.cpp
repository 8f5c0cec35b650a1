/*
 * Reads the address once from left to right and turns it into word, number and mark tokens,
 * keeping each token's byte offsets and whether blanks came before it; `out` is cleared first so
 * the same vector can be reused.
 */
#include "conversion/address_tokens.h"

#include "conversion/public_space_words.h"

namespace rz::conversion {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void tokenize_address(std::string_view text, std::vector<AddressToken>& out) {
  out.clear();
  const std::size_t n = text.size();
  bool blank = false;
  std::size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (is_blank(c)) {
      blank = true;
      ++i;
      continue;
    }
    AddressToken t;
    t.blank_before = blank;
    blank = false;
    t.begin = static_cast<std::uint32_t>(i);
    if (is_word_byte(c)) {
      t.kind = AddressToken::Kind::word;
      ++i;
      while (i < n) {
        if (is_word_byte(text[i])) {
          ++i;
        } else if (text[i] == '-' && (i + 1 == n || is_word_byte(text[i + 1]) || is_blank(text[i + 1]))) {
          // "Bajcsy-Zsilinszky", "akna-alsó"; "állat- és" keeps its hyphen.
          ++i;
        } else {
          break;
        }
      }
    } else if (is_digit(c)) {
      t.kind = AddressToken::Kind::number;
      while (i < n && is_digit(text[i])) ++i;
    } else {
      t.kind = AddressToken::Kind::mark;
      t.mark = c;
      ++i;
    }
    t.end = static_cast<std::uint32_t>(i);
    // Only a word or number takes the period right after it. For example, "u. 5" gives the word
    // "u" with begin 0, end 1 and after 2, then the number "5" with blank_before set, begin 3 and
    // after 4; a "." on its own becomes a mark.
    if (t.kind != AddressToken::Kind::mark && i < n && text[i] == '.') {
      t.period = true;
      ++i;
    }
    t.after = static_cast<std::uint32_t>(i);
    out.push_back(t);
  }
}

}  // namespace rz::conversion
