// The system's names (from batch files, the prompt, tables) are code page 852
// text, whatever code page Windows uses for its ANSI file functions; every
// file and directory call goes through the wide functions with these.
#pragma once

#include <string>
#include <string_view>

namespace rz::platform::detail {

// A code page 852 name or path in UTF-16.
std::wstring wide(std::string_view cp852);

// A UTF-16 name or path in code page 852. False when it holds a character
// the code page lacks (`out` then shows it as '?').
bool narrow(std::wstring_view utf16, std::string& out);

}  // namespace rz::platform::detail
