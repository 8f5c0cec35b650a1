#include "platform/win32/names_win32.h"

#include <cstdint>

#include "platform/cp852.h"

namespace rz::platform::detail {

std::wstring wide(std::string_view cp852) {
  std::wstring out;
  out.reserve(cp852.size());
  // Every character of the code page lies in the basic plane: one unit each.
  for (char c : cp852) out += static_cast<wchar_t>(cp852_to_unicode(static_cast<std::uint8_t>(c)));
  return out;
}

bool narrow(std::wstring_view utf16, std::string& out) {
  out.clear();
  out.reserve(utf16.size());
  bool whole = true;
  for (wchar_t w : utf16) {
    const int b = unicode_to_cp852(static_cast<char32_t>(w));
    whole = whole && b >= 0;
    out += b >= 0 ? static_cast<char>(b) : '?';
  }
  return whole;
}

}  // namespace rz::platform::detail
