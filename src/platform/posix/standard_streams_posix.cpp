/*
 * Gives the program's arguments without the program name, and writes UTF-8 text to standard output
 * or error, flushing it at once.
 */
#include <cstdio>

#include "platform/standard_streams.h"

namespace rz::platform {

std::vector<std::string> program_arguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

void write_text(Stream stream, std::string_view utf8) {
  std::FILE* f = stream == Stream::output ? stdout : stderr;
  std::fwrite(utf8.data(), 1, utf8.size(), f);
  std::fflush(f);
}

}  // namespace rz::platform
