#include "conversion/hungarian_text.h"

#include "base/cp852_text.h"
#include "base/text_rules.h"

namespace rz::conversion {

namespace {

// The accented letters of Hungarian, each small letter above its capital.
constexpr std::string_view kSmall = "áéíóöőúüű"_cp852;
constexpr std::string_view kCapital = "ÁÉÍÓÖŐÚÜŰ"_cp852;

}  // namespace

std::string hungarian_upper(std::string_view cp852) {
  std::string out(cp852);
  for (char& c : out) {
    c = ascii_upper(c);
    if (const std::size_t k = kSmall.find(c); k != std::string_view::npos) c = kCapital[k];
  }
  return out;
}

}  // namespace rz::conversion
