// Joining a directory and a name the way the system resolves names in a
// directory (the table layer's default directory, data folders, backups).
#pragma once

#include <string>
#include <string_view>

namespace rz {

// `name` in `dir`: a backslash between them unless `dir` already ends in one
// or in a drive's colon ("C:" + "X.DBF" is "C:X.DBF"); the name alone when
// `dir` is empty (the current directory).
std::string join_path(std::string_view dir, std::string_view name);

}  // namespace rz
