// Test texts written in UTF-8 in the source and turned into the code page 852
// bytes the system works with: cp852("Nem sikerült") == "Nem siker\x81lt".
#pragma once

#include <string>
#include <string_view>

namespace rz::test {

// Converts the Hungarian letters, the double-line frame characters and the
// shade character; throws std::invalid_argument on any other non-ASCII
// character, so that a test cannot silently compare the wrong bytes.
std::string cp852(std::string_view utf8);

}  // namespace rz::test
