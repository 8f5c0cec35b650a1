/*
 * Writes one line of text held in code page 852 to standard output, converting it through UTF-16
 * into the console's output code page, then adds a newline and flushes.
 */
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/std_output.h"

namespace rz::platform {

void write_output_line(std::string_view cp852) {
  UINT page = GetConsoleOutputCP();
  // Zero means no console code page is available, so the OEM code page is used instead.
  if (page == 0) page = GetOEMCP();
  std::string out;
  if (page == 852 || cp852.empty()) {
    out = std::string(cp852);
  } else {
    const int n = static_cast<int>(cp852.size());
    std::wstring wide(cp852.size(), L'\0');
    const int w = MultiByteToWideChar(852, 0, cp852.data(), n, wide.data(), n);
    const int m = WideCharToMultiByte(page, 0, wide.data(), w, nullptr, 0, nullptr, nullptr);
    out.assign(static_cast<std::size_t>(m > 0 ? m : 0), '\0');
    if (m > 0) WideCharToMultiByte(page, 0, wide.data(), w, out.data(), m, nullptr, nullptr);
  }
  out += '\n';
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

}  // namespace rz::platform
