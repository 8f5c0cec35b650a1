/*
 * Converts between code page 852 bytes and Unicode through the table kCp852Glyphs and the lookup
 * cp852_byte_of. There are two directions to UTF-8: a plain one that maps every byte, and a
 * document one that turns control bytes other than tab, CR and LF into U+FFFD. utf8_to_cp852
 * refuses the whole text on the first malformed sequence or on a character without a byte.
 */
#include "platform/cp852.h"

#include "platform/cp852_table.h"

namespace rz::platform {

// Standard UTF-8 encoding by range. For example, U+00E9 is below 0x800, so it becomes 0xC0|3 = C3
// and 0x80|0x29 = A9.
void append_utf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

// Bytes below 0x80 map to their own code points, control bytes included; only cp852_glyph takes
// every byte from the table.
char32_t cp852_to_unicode(std::uint8_t byte) { return byte < 0x80 ? byte : kCp852Glyphs[byte]; }

char32_t cp852_glyph(std::uint8_t byte) { return kCp852Glyphs[byte]; }

int unicode_to_cp852(char32_t ch) { return cp852_byte_of(ch); }

std::string cp852_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) append_utf8(out, cp852_to_unicode(static_cast<std::uint8_t>(c)));
  return out;
}

std::string cp852_text_to_utf8(std::string_view text, int* replaced) {
  std::string out;
  out.reserve(text.size() * 2);
  append_cp852_text_as_utf8(out, text, replaced);
  return out;
}

void append_cp852_text_as_utf8(std::string& out, std::string_view text, int* replaced) {
  const auto plain = [](std::uint8_t b) { return b >= 0x20 && b < 0x7F; };
  for (std::size_t i = 0; i < text.size();) {
    // Printable ASCII, most of any text, goes over as it is.
    std::size_t run = i;
    while (run < text.size() && plain(static_cast<std::uint8_t>(text[run]))) ++run;
    out.append(text, i, run - i);
    if (run == text.size()) break;
    const auto b = static_cast<std::uint8_t>(text[run]);
    // For example, byte 07 becomes U+FFFD (EF BF BD) and adds one to *replaced, while byte 09 goes
    // through cp852_to_unicode as a tab.
    if ((b < 0x20 && b != '\t' && b != '\r' && b != '\n') || b == 0x7F) {
      append_utf8(out, 0xFFFD);
      if (replaced != nullptr) ++*replaced;
    } else {
      append_utf8(out, cp852_to_unicode(b));
    }
    i = run + 1;
  }
}

bool utf8_to_cp852(std::string_view utf8, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t ch = 0;
    // On failure `out` keeps the bytes converted so far.
    if (!next_utf8(utf8, i, ch)) return false;
    const int b = unicode_to_cp852(ch);
    if (b < 0) return false;
    out += static_cast<char>(b);
  }
  return true;
}

}  // namespace rz::platform
