/*
 * Converts between code page 852 bytes and UTF-8. Each byte is mapped through cp852_to_unicode and
 * encoded in one to three UTF-8 bytes. On the way back, each UTF-8 sequence is decoded and mapped
 * through unicode_to_cp852, and anything that cannot be decoded or mapped is written as '?'.
 */
#include "platform/code_page.h"

#include "platform/posix/terminal_device_cp852.h"

namespace rz::platform {

std::string cp852_to_utf8(std::string_view cp852) {
  std::string out;
  for (const char c : cp852) {
    // Control bytes stay what they are (a tab stays a tab).
    const auto byte = static_cast<std::uint8_t>(c);
    // Bytes below 0x20 skip the table.
    const char32_t u = byte < 0x20 ? char32_t{byte} : cp852_to_unicode(byte);
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

std::string utf8_to_cp852(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<std::uint8_t>(utf8[i]);
    // A lead byte from 0x80 to 0xBF is a stray continuation byte, so extra is -1 and the sequence
    // is invalid.
    const int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    char32_t u = extra == 0 ? b : extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
    // The whole sequence must lie inside the input.
    bool good = extra >= 0 && i + static_cast<std::size_t>(extra < 0 ? 0 : extra) < utf8.size();
    for (int k = 1; good && k <= extra; ++k) {
      const auto c = static_cast<std::uint8_t>(utf8[i + static_cast<std::size_t>(k)]);
      good = (c & 0xC0) == 0x80;
      // For C3 A9, u starts as 0x03 and becomes (0x03<<6)|0x29 = 0xE9.
      u = (u << 6) | (c & 0x3Fu);
    }
    // After a bad sequence, only its first byte is skipped, so decoding picks up again at the next
    // byte.
    i += good ? static_cast<std::size_t>(extra) + 1 : 1;
    const int byte = good ? (u < 0x80 ? static_cast<int>(u) : unicode_to_cp852(u)) : -1;
    // A negative result from unicode_to_cp852, or a bad sequence, becomes '?'.
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

}  // namespace rz::platform
