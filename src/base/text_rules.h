// The system's text rules: ASCII letter case, and the blank rules: trailing trimming removes the blank
// only; leading trimming also removes tabs, carriage returns and line feeds;
// a text is empty when it holds nothing but those four characters.
#pragma once

#include <string>
#include <string_view>

namespace rz {

// a-z become A-Z; every other byte (the code page 852 letters too) stays as
// it is, whatever the locale. Branch-free, so that loops over it vectorise:
// index keys are upper-cased by the million.
constexpr char ascii_upper(char c) {
  const auto u = static_cast<unsigned char>(c);
  return static_cast<char>(u - (static_cast<unsigned char>(u - 'a') < 26 ? 32 : 0));
}
inline std::string ascii_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_upper(c);
  return out;
}

// A-Z become a-z; every other byte stays as it is.
constexpr char ascii_lower(char c) {
  const auto u = static_cast<unsigned char>(c);
  return static_cast<char>(u + (static_cast<unsigned char>(u - 'A') < 26 ? 32 : 0));
}
inline std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

// Equal but for the letter case of a-z (names of fields, aliases, folders,
// files); accented letters are not folded.
inline bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  return true;
}

// Without trailing blanks (byte 20 only).
inline std::string_view RTRIM(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

inline bool is_leading_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Without leading blanks, tabs, carriage returns and line feeds.
inline std::string_view LTRIM(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && is_leading_blank(s[i])) ++i;
  return s.substr(i);
}

inline std::string_view ALLTRIM(std::string_view s) { return LTRIM(RTRIM(s)); }

// True for a text of zero length or of blanks, tabs, CR and LF only.
inline bool EMPTY(std::string_view s) {
  for (char c : s) {
    if (!is_leading_blank(c)) return false;
  }
  return true;
}

}  // namespace rz
