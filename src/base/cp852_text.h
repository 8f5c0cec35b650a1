// Texts of the system written readably in UTF-8 in the source and stored as
// code page 852 bytes, the form the screen, the tables and the log hold:
//
//   run.FTCMOZI("A '" + folder + "' könyvtárat kezelem"_cp852);
//
// The literal is converted while compiling; a character outside code page
// 852's Hungarian letters stops the build. cp852_from_utf8 does the same at
// run time for texts that are data (the public-space type table).
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rz {

struct Cp852Letter {
  char32_t code_point;
  unsigned char cp852;
};

// á é í ó ö ő ú ü ű, then Á É Í Ó Ö Ő Ú Ü Ű (a small letter's capital is
// nine entries on).
inline constexpr std::array<Cp852Letter, 18> kCp852Letters{{
    {0xE1, 0xA0}, {0xE9, 0x82}, {0xED, 0xA1}, {0xF3, 0xA2}, {0xF6, 0x94},
    {0x151, 0x8B}, {0xFA, 0xA3}, {0xFC, 0x81}, {0x171, 0xFB},
    {0xC1, 0xB5}, {0xC9, 0x90}, {0xCD, 0xD6}, {0xD3, 0xE0}, {0xD6, 0x99},
    {0x150, 0x8A}, {0xDA, 0xE9}, {0xDC, 0x9A}, {0x170, 0xEB},
}};

// Converts UTF-8 holding ASCII and the letters above into `out` (room for
// utf8.size() bytes) and returns the byte count; throws
// std::invalid_argument on anything else (at compile time: no constant).
constexpr std::size_t utf8_to_cp852(std::string_view utf8, char* out) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out[n++] = static_cast<char>(b);
      ++i;
      continue;
    }
    // Every letter of the table is a two-byte sequence.
    if ((b & 0xE0) != 0xC0 || i + 1 >= utf8.size() ||
        (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) != 0x80)
      throw std::invalid_argument("not a Hungarian letter in UTF-8");
    const char32_t cp = (char32_t{b & 0x1Fu} << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
    bool found = false;
    for (const Cp852Letter& l : kCp852Letters) {
      if (l.code_point == cp) {
        out[n++] = static_cast<char>(l.cp852);
        found = true;
        break;
      }
    }
    if (!found) throw std::invalid_argument("not a Hungarian letter in UTF-8");
    i += 2;
  }
  return n;
}

// The same at run time.
std::string cp852_from_utf8(std::string_view utf8);

namespace detail {

template <std::size_t N>
struct Utf8Literal {
  char text[N]{};
  consteval Utf8Literal(const char (&s)[N]) {  // NOLINT: implicit by design
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

template <std::size_t N>
struct Cp852Bytes {
  char text[N]{};  // NUL-terminated
};

template <Utf8Literal S>
consteval auto to_cp852() {
  constexpr std::size_t N = sizeof(S.text);
  Cp852Bytes<N> out{};
  const std::size_t n = utf8_to_cp852(std::string_view(S.text, N - 1), out.text);
  out.text[n] = '\0';
  return out;
}

template <Utf8Literal S>
inline constexpr auto kCp852 = to_cp852<S>();

}  // namespace detail

// "könyvtár"_cp852: the code page 852 bytes of a UTF-8 literal, converted
// while compiling, NUL-terminated and static.
template <detail::Utf8Literal S>
constexpr const char* operator""_cp852() {
  return detail::kCp852<S>.text;
}

}  // namespace rz
