#include "run/log_code_page.h"

#include <array>
#include <cstdint>

namespace rz::run {

namespace {

// One pass through a byte map gives the same result as replacing the letters
// one after the other: no letter's 1250 byte is the 852 byte of a letter that
// comes later in the list, so nothing is converted twice.
constexpr std::array<std::uint8_t, 256> make_map() {
  std::array<std::uint8_t, 256> map{};
  for (int i = 0; i < 256; ++i) map[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  constexpr std::uint8_t pairs[][2] = {
      {0xB5, 0xC1},  // Á
      {0x90, 0xC9},  // É
      {0xD6, 0xCD},  // Í
      {0xE0, 0xD3},  // Ó
      {0x99, 0xD6},  // Ö
      {0x9A, 0xDC},  // Ü
      {0xE9, 0xDA},  // Ú
      {0xEB, 0xDB},  // Ű
      {0x8A, 0xD5},  // Ő
      {0xA0, 0xE1},  // á
      {0x82, 0xE9},  // é
      {0xA1, 0xED},  // í
      {0xA2, 0xF3},  // ó
      {0x94, 0xF6},  // ö
      {0xA3, 0xFA},  // ú
      {0x81, 0xFC},  // ü
      {0x8B, 0xF5},  // ő
      {0xFB, 0xFB},  // ű: the same byte in both code pages
  };
  for (const auto& p : pairs) map[p[0]] = p[1];
  return map;
}

constexpr auto kMap = make_map();

}  // namespace

std::string HU852(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(kMap[static_cast<std::uint8_t>(c)]);
  return out;
}

}  // namespace rz::run
