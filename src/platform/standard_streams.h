// The program's arguments and its standard output and error streams, for
// what is written outside the console screen (usage text, one-line start-up
// messages). Texts are UTF-8 on this side.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rz::platform {

// The arguments after the program's name, as UTF-8 (on Windows taken from
// the wide command line, so that accented letters survive).
std::vector<std::string> program_arguments(int argc, char** argv);

enum class Stream { output, error };

// Writes UTF-8 text to standard output or standard error: as it is on
// Linux; on Windows in Unicode to a console, in the console's code page to
// a file or pipe.
void write_text(Stream stream, std::string_view utf8);

}  // namespace rz::platform
