// Standard output for runs without a console: text lines in the encoding
// the receiving side reads.
#pragma once

#include <string_view>

namespace rz::platform {

// Writes one line of code page 852 text and a line end to standard output,
// converted to UTF-8 on Linux and to the console's output code page on
// Windows (the OEM code page when the program has no console), and flushes
// it, so that a pipe or a file sees each line when it is written.
void write_output_line(std::string_view cp852);

}  // namespace rz::platform
