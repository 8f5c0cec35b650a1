// The encodings a spreadsheet saves a text file in, turned into UTF-8:
// UTF-8 with or without a byte-order mark, UTF-16 (little or big endian)
// with a byte-order mark, and, for a file without a mark that is no UTF-8,
// Windows-1250 (what a Hungarian Excel writes for a ";"-separated CSV).
#pragma once

#include <string>
#include <string_view>

namespace rz::conversion {

struct DecodedText {
  std::string utf8;      // the text, without its byte-order mark
  std::string encoding;  // "UTF-8", "UTF-16LE", "UTF-16BE" or "Windows-1250"
  // Empty, or why the file cannot be read (code page 852, naming the line);
  // `line` says where (1-based).
  std::string error;
  int line = 0;
};

DecodedText decode_text_file(std::string_view bytes);

}  // namespace rz::conversion
