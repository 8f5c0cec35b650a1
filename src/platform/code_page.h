// Code page 852, the system's own text, and UTF-8, the text of the command
// line and of standard output and error (platform/standard_streams.h).
#pragma once

#include <string>
#include <string_view>

namespace rz::platform {

// Code page 852 bytes as UTF-8.
std::string cp852_to_utf8(std::string_view cp852);
// UTF-8 as code page 852; a character code page 852 lacks becomes "?".
std::string utf8_to_cp852(std::string_view utf8);

}  // namespace rz::platform
