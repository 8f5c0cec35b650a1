// The system's blank rules for texts: trailing trimming removes the blank
// only; leading trimming also removes tabs, carriage returns and line feeds;
// a text is empty when it holds nothing but those four characters.
#pragma once

#include <string_view>

namespace rz {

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
