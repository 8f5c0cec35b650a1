/*
 * Converts between code page 852 and UTF-8 on Windows by passing through UTF-16. Each step first
 * asks for the length it needs, then fills a buffer of exactly that size. Empty input, or text
 * that either step cannot measure, gives an empty string.
 */
#include <windows.h>

#include "platform/code_page.h"

namespace rz::platform {
namespace {

std::string convert(std::string_view text, UINT from, UINT to) {
  if (text.empty()) return {};
  const int n = static_cast<int>(text.size());
  // With a null buffer and a size of 0, the call only returns the number of wide characters
  // needed.
  const int w = MultiByteToWideChar(from, 0, text.data(), n, nullptr, 0);
  if (w <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(w), L'\0');
  MultiByteToWideChar(from, 0, text.data(), n, wide.data(), w);
  const int m = WideCharToMultiByte(to, 0, wide.data(), w, nullptr, 0, nullptr, nullptr);
  if (m <= 0) return {};
  std::string out(static_cast<std::size_t>(m), '\0');
  WideCharToMultiByte(to, 0, wide.data(), w, out.data(), m, nullptr, nullptr);
  return out;
}

}  // namespace

std::string cp852_to_utf8(std::string_view cp852) { return convert(cp852, 852, CP_UTF8); }
std::string utf8_to_cp852(std::string_view utf8) { return convert(utf8, CP_UTF8, 852); }

}  // namespace rz::platform
