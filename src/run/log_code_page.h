// HU852: the Hungarian letters of a code page 852 text in code page 1250, for
// the log file. Every other byte passes unchanged.
#pragma once

#include <string>
#include <string_view>

namespace rz::run {

// The text with its 18 Hungarian letters (Á É Í Ó Ö Ü Ú Ű Ő á é í ó ö ú ü ő ű)
// turned into their code page 1250 bytes; same length as the input.
std::string HU852(std::string_view text);

}  // namespace rz::run
