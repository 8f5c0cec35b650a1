#include "tables/keyexpr/hungkey.h"

#include <array>
#include <cstdint>

#include "base/text_rules.h"

namespace rz::tables {
namespace {

// The alphabet in collation order (code page 852). The fourth letter is 0x8F
// and "Á" (0xB5) only the fifth; "Ú" (0xE9) is not in it, so it is copied and
// collides with the code of "Z".
constexpr unsigned char kAlphabet[70] = {
    0x61, 0x41, 0xA0, 0x8F, 0xB5, 0x62, 0x42, 0x63, 0x43, 0x64,  // a A á Ć Á b B c C d
    0x44, 0x65, 0x45, 0x82, 0x90, 0x66, 0x46, 0x67, 0x47, 0x68,  // D e E é É f F g G h
    0x48, 0x69, 0x49, 0xA1, 0xD6, 0x6A, 0x4A, 0x6B, 0x4B, 0x6C,  // H i I í Í j J k K l
    0x4C, 0x6D, 0x4D, 0x6E, 0x4E, 0x6F, 0x4F, 0xA2, 0xE0, 0x94,  // L m M n N o O ó Ó ö
    0x99, 0x8B, 0x8A, 0x70, 0x50, 0x71, 0x51, 0x72, 0x52, 0x73,  // Ö ő Ő p P q Q r R s
    0x53, 0x74, 0x54, 0x75, 0x55, 0xA3, 0x81, 0x9A, 0xFB, 0xEB,  // S t T u U ú ü Ü ű Ű
    0x76, 0x56, 0x77, 0x57, 0x78, 0x58, 0x79, 0x59, 0x7A, 0x5A,  // v V w W x X y Y z Z
};

constexpr std::array<unsigned char, 256> make_map() {
  std::array<unsigned char, 256> map{};
  for (int c = 0; c < 256; ++c) map[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c);
  for (int p = 0; p < 70; ++p) map[kAlphabet[p]] = static_cast<unsigned char>(164 + p);
  return map;
}
constexpr std::array<unsigned char, 256> kMap = make_map();

}  // namespace

void hungkey(std::string_view text, std::string& out) {
  if (EMPTY(text)) {
    out.clear();
    return;
  }
  out.resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    out[i] = static_cast<char>(kMap[static_cast<unsigned char>(text[i])]);
}

void hungkey_in_place(std::string& text) {
  if (EMPTY(text)) {
    text.clear();
    return;
  }
  for (char& c : text) c = static_cast<char>(kMap[static_cast<unsigned char>(c)]);
}

std::string hungkey(std::string_view text) {
  std::string out;
  hungkey(text, out);
  return out;
}

}  // namespace rz::tables
