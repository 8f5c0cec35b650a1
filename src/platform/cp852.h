// Code page 852, the code page of every text and name the system handles,
// and Unicode: for the terminal (what each byte looks like, which byte a
// typed character is) and for the host's file names (UTF-8 on Linux, UTF-16
// on Windows).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rz::platform {

// The character a code page 852 byte stands for in a text or a name; bytes
// 00-7F are ASCII.
char32_t cp852_to_unicode(std::uint8_t byte);
// The character a code page 852 byte shows as on the screen: as in a text,
// but bytes 01-1F and 7F show as their traditional glyphs (☺ ... ▼, ⌂) and
// byte 00 as a blank.
char32_t cp852_glyph(std::uint8_t byte);
// The code page 852 byte of a character (ASCII as itself), -1 when it has none.
int unicode_to_cp852(char32_t ch);

// A code page 852 text in UTF-8.
std::string cp852_to_utf8(std::string_view text);
// Appends the UTF-8 of one character.
void append_utf8(std::string& out, char32_t ch);
// A code page 852 text as UTF-8 for a document (the review report): tab, CR
// and LF stay; the other control bytes (00-1F, 7F) have no character in a
// text and become U+FFFD, and `replaced` (when given) counts them.
std::string cp852_text_to_utf8(std::string_view text, int* replaced);
// The same, appended to `out`.
void append_cp852_text_as_utf8(std::string& out, std::string_view text, int* replaced);
// A UTF-8 text in code page 852; false (and `out` unspecified) when `utf8` is
// not well-formed UTF-8 or holds a character the code page lacks.
bool utf8_to_cp852(std::string_view utf8, std::string& out);

}  // namespace rz::platform
