// Paths of files in a directory given as the run keeps it ("C:\UTIL", or
// "C:\" at a drive root).
#pragma once

#include <string>
#include <string_view>

namespace rz::definitions {

// `dir` + "\" + `name`, without doubling the backslash of a drive root.
std::string path_in(std::string_view dir, std::string_view name);

}  // namespace rz::definitions
