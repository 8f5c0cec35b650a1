// Texts of the system written readably in UTF-8 in the source and stored as
// code page 852 bytes, the form the screen, the tables and the log hold:
//
//   run.FTCMOZI("A '" + folder + "' könyvtárat kezelem"_cp852);
//
// The literal is converted while compiling; a character outside code page
// 852 stops the build. cp852_from_utf8 does the same at run time for texts
// that are data (the public-space type table).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/cp852_table.h"

namespace rz {

// Converts UTF-8 of characters that code page 852 has (its table in
// platform/cp852_table.h) into `out` (room for utf8.size() bytes) and
// returns the byte count; throws std::invalid_argument on malformed UTF-8
// or a character the code page lacks (at compile time: no constant).
constexpr std::size_t utf8_to_cp852(std::string_view utf8, char* out) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t ch = 0;
    if (!platform::next_utf8(utf8, i, ch)) throw std::invalid_argument("malformed UTF-8");
    const int b = platform::cp852_byte_of(ch);
    if (b < 0) throw std::invalid_argument("a character code page 852 lacks");
    out[n++] = static_cast<char>(b);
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
