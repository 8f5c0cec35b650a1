// Code page 852 and Unicode: what each byte looks like on a terminal, which
// byte a typed character is, and whole texts to and from UTF-8 (for what is
// written outside the console: the review report, the command line).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rz::platform {

// The character a code page 852 byte shows as. Bytes 01-1F and 7F show as
// their traditional screen glyphs (☺ ... ▼, ⌂), byte 00 as a blank.
char32_t cp852_to_unicode(std::uint8_t byte);
// The code page 852 byte of a character, -1 when it has none.
int unicode_to_cp852(char32_t ch);

// A code page 852 text as UTF-8. Tab, CR and LF stay; the other control
// bytes (00-1F, 7F) have no character in a text and become U+FFFD; `replaced` (when given) is
// increased by their number.
std::string cp852_to_utf8(std::string_view cp852, int* replaced = nullptr);
// A UTF-8 text as code page 852; a character without a byte becomes "?"
// (and so does a byte that is not valid UTF-8).
std::string utf8_to_cp852(std::string_view utf8);

}  // namespace rz::platform
