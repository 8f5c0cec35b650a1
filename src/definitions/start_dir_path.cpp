/*
 * Joins a directory and a file name, adding a backslash only when the directory does not already
 * end in one.
 */
#include "definitions/start_dir_path.h"

namespace rz::definitions {

std::string path_in(std::string_view dir, std::string_view name) {
  std::string path(dir);
  // An empty directory gives "\" followed by the name.
  if (path.empty() || path.back() != '\\') path += '\\';
  path += name;
  return path;
}

}  // namespace rz::definitions
