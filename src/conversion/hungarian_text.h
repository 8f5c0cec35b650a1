// Upper-casing of code page 852 text with the Hungarian letters.
#pragma once

#include <string>
#include <string_view>

namespace rz::conversion {

// The public-space table's upper-casing: the nine lower-case accented letters
// become their capitals, a-z become A-Z, every other byte stays as it is.
std::string hungarian_upper(std::string_view cp852);

}  // namespace rz::conversion
