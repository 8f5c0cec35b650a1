// Code page 852 and Unicode, for the terminal: what each byte looks like,
// and which byte a typed character is.
#pragma once

#include <cstdint>

namespace rz::platform {

// The character a code page 852 byte shows as. Bytes 01-1F and 7F show as
// their traditional screen glyphs (☺ ... ▼, ⌂), byte 00 as a blank.
char32_t cp852_to_unicode(std::uint8_t byte);
// The code page 852 byte of a character, -1 when it has none.
int unicode_to_cp852(char32_t ch);

}  // namespace rz::platform
