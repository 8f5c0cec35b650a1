#include "conversion/hungarian_text.h"

#include "base/cp852_text.h"

namespace rz::conversion {
std::string hungarian_upper(std::string_view cp852) {
  std::string out(cp852);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') {
      c = static_cast<char>(b - 'a' + 'A');
      continue;
    }
    for (std::size_t k = 0; k < 9; ++k) {
      if (kCp852Letters[k].cp852 == b) {
        c = static_cast<char>(kCp852Letters[k + 9].cp852);
        break;
      }
    }
  }
  return out;
}

}  // namespace rz::conversion
