/*
 * Writes one line of code page 852 text to standard output as UTF-8, ending it with a newline and
 * flushing it.
 */
#include <cstdio>
#include <string>

#include "platform/posix/terminal_device_cp852.h"
#include "platform/std_output.h"

namespace rz::platform {

void write_output_line(std::string_view cp852) {
  std::string out;
  for (const char c : cp852) {
    const char32_t u = c == '\t' ? U'\t' : cp852_to_unicode(static_cast<std::uint8_t>(c));
    // Tab is kept as it is; other bytes go through the code page table. Example: U+00E9 takes the
    // two-byte branch and becomes 0xC3 0xA9.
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
  out += '\n';
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

}  // namespace rz::platform
