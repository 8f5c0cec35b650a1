// Hungarian letters between UTF-8 (how this source keeps readable words) and
// code page 852 (what the tables and the screen hold).
#pragma once

#include <string>
#include <string_view>

namespace rz::conversion {

// Turns UTF-8 text made of ASCII and the eighteen Hungarian accented letters
// (áéíóöőúüű, ÁÉÍÓÖŐÚÜŰ) into code page 852 bytes.
// REQUIRES: no other non-ASCII character (std::invalid_argument otherwise).
std::string cp852_from_utf8(std::string_view utf8);

// The public-space table's upper-casing: the nine lower-case accented letters
// become their capitals, a-z become A-Z, every other byte stays as it is.
std::string hungarian_upper(std::string_view cp852);

}  // namespace rz::conversion
