/*
 * Turns the bytes of a text file into UTF-8 text and names the encoding found. A byte order mark
 * chooses UTF-8 or UTF-16 in either byte order; without one, the bytes are checked as UTF-8 and,
 * if that fails, read as Windows-1250 through the table of its upper half. Each decoder counts
 * lines as it goes, so a fault is reported with the line it is on. A failure yields a DecodedText
 * with empty text, the encoding that was tried, the line and a code page 852 message.
 */
#include "conversion/text_file_encoding.h"

#include <array>
#include <cstdint>

#include "base/cp852_text.h"
#include "platform/cp852.h"
#include "platform/cp852_table.h"

namespace rz::conversion {

namespace {

// Windows-1250, bytes 80 to FF; 0 where the code page has no character.
constexpr std::array<char32_t, 128> kWindows1250 = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021,  //
    0,      0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  //
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  //
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  //
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  //
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  //
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  //
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  //
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  //
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  //
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  //
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  //
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  //
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  //
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  //
};

// The text is left empty, so a caller must check `error` before using `utf8`.
DecodedText failed(std::string encoding, int line, std::string error) {
  DecodedText d;
  d.encoding = std::move(encoding);
  d.line = line;
  d.error = std::move(error);
  return d;
}

// "a(z) 12. sor" + what is wrong with it.
std::string at_line(int line, std::string_view what) {
  // `what` follows "sor" directly, so it carries its own leading blank or suffix: " nem ..." or
  // "ban ...".
  return "a(z) "_cp852 + std::to_string(line) + ". sor" + std::string(what);
}

// Checks UTF-8 and counts lines up to the first fault; an empty error when
// the text is well-formed.
DecodedText utf8_text(std::string_view bytes) {
  // Only checks the bytes: the result is a copy of the input. LF is a single byte, and `i` only
  // lands on sequence starts, so lines counted here match the text.
  int line = 1;
  for (std::size_t i = 0; i < bytes.size();) {
    if (bytes[i] == '\n') ++line;
    char32_t ch = 0;
    if (!platform::next_utf8(bytes, i, ch)) {
      return failed("UTF-8", line, at_line(line, " nem érvényes UTF-8 szöveg"_cp852));
    }
  }
  DecodedText d;
  d.encoding = "UTF-8";
  d.utf8 = std::string(bytes);
  return d;
}

DecodedText utf16_text(std::string_view bytes, bool little_endian) {
  const std::string encoding = little_endian ? "UTF-16LE" : "UTF-16BE";
  DecodedText d;
  d.encoding = encoding;
  int line = 1;
  const auto unit = [&](std::size_t at) -> char32_t {
    const auto a = static_cast<std::uint8_t>(bytes[at]);
    const auto b = static_cast<std::uint8_t>(bytes[at + 1]);
    // Each 16-bit unit is read from two bytes in the order the mark named.
    return little_endian ? static_cast<char32_t>(a | (b << 8)) : static_cast<char32_t>((a << 8) | b);
  };
  if (bytes.size() % 2 != 0) return failed(encoding, 1, "a fájl hossza páratlan, nem UTF-16 szöveg"_cp852);
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    char32_t ch = unit(i);
    if (ch >= 0xD800 && ch < 0xDC00) {
      // A high surrogate must be followed by a low one (DC00 to DFFF); at the end of the text the
      // missing unit reads as 0 and is refused. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
      // 0x1F600.
      const char32_t low = i + 2 < bytes.size() ? unit(i + 2) : 0;
      if (low < 0xDC00 || low >= 0xE000) return failed(encoding, line, at_line(line, " nem érvényes UTF-16 szöveg"_cp852));
      ch = 0x10000 + ((ch - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    } else if (ch >= 0xDC00 && ch < 0xE000) {
      return failed(encoding, line, at_line(line, " nem érvényes UTF-16 szöveg"_cp852));
    }
    if (ch == '\n') ++line;
    platform::append_utf8(d.utf8, ch);
  }
  return d;
}

DecodedText windows1250_text(std::string_view bytes) {
  DecodedText d;
  d.encoding = "Windows-1250";
  int line = 1;
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b == '\n') ++line;
    // Bytes below 80 are the same in Windows-1250 and UTF-8 and are copied as they are.
    if (b < 0x80) {
      d.utf8 += c;
      continue;
    }
    // Bytes 80 to FF are looked up at b - 0x80; a 0 entry has no character and refuses the file.
    const char32_t ch = kWindows1250[b - 0x80];
    if (ch == 0) return failed(d.encoding, line, at_line(line, "ban Windows-1250 kódlapon ismeretlen bájt áll"_cp852));
    platform::append_utf8(d.utf8, ch);
  }
  return d;
}

}  // namespace

DecodedText decode_text_file(std::string_view bytes) {
  // The marks are tested in this order and removed before decoding.
  if (bytes.starts_with("\xEF\xBB\xBF")) return utf8_text(bytes.substr(3));
  if (bytes.starts_with("\xFF\xFE")) return utf16_text(bytes.substr(2), true);
  if (bytes.starts_with("\xFE\xFF")) return utf16_text(bytes.substr(2), false);
  // Without a mark: a Windows-1250 text with accented letters is almost
  // never well-formed UTF-8, and one without any reads the same either way.
  DecodedText utf8 = utf8_text(bytes);
  // A pure ASCII file, and an empty one, are reported as UTF-8.
  if (utf8.error.empty()) return utf8;
  return windows1250_text(bytes);
}

}  // namespace rz::conversion
