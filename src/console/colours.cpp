// Colour pairs: "foreground/background" in letter codes (N B G BG R RB GR W,
// letters adding up: B 1, G 2, R 4, W 7) or digits, "+" for a bright
// foreground and "*" for a bright background.
#include <cstdint>
#include <string_view>

#include "console/screen.h"

#include "base/text_rules.h"

namespace rz::console {

namespace {

int colour_half(std::string_view s, bool& bright) {
  int code = 0;
  int digits = -1;
  for (char ch : s) {
    switch (ascii_upper(ch)) {
      case 'B': code |= 1; break;
      case 'G': code |= 2; break;
      case 'R': code |= 4; break;
      case 'W': code |= 7; break;
      case '+': case '*': bright = true; break;
      default:
        if (ch >= '0' && ch <= '9') digits = (digits < 0 ? 0 : digits * 10) + (ch - '0');
        break;
    }
  }
  return digits >= 0 ? (digits & 0x0F) : code;
}

}  // namespace

std::uint8_t colour_pair_attr(std::string_view pair) {
  const std::size_t slash = pair.find('/');
  const std::string_view fg_text = pair.substr(0, slash);
  const std::string_view bg_text = slash == std::string_view::npos ? std::string_view{}
                                                                   : pair.substr(slash + 1);
  bool fg_bright = false, bg_bright = false;
  int fg = colour_half(fg_text, fg_bright);
  int bg = colour_half(bg_text, bg_bright);
  if (fg_bright) fg |= 8;
  if (bg_bright) bg |= 8;
  return static_cast<std::uint8_t>(((bg & 0x0F) << 4) | (fg & 0x0F));
}

std::string_view colour_setting_pair(std::string_view setting, int n) {
  for (; n > 0; --n) {
    const std::size_t comma = setting.find(',');
    if (comma == std::string_view::npos) return {};
    setting.remove_prefix(comma + 1);
  }
  const std::size_t comma = setting.find(',');
  setting = setting.substr(0, comma);
  while (!setting.empty() && setting.front() == ' ') setting.remove_prefix(1);
  return RTRIM(setting);
}

}  // namespace rz::console
