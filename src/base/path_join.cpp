/*
 * Puts a backslash between dir and name unless dir is empty or already ends in one or a colon.
 */
#include "base/path_join.h"

namespace rz {

std::string join_path(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (!out.empty() && out.back() != '\\' && out.back() != ':') out += '\\';
  out.append(name);
  return out;
}

}  // namespace rz
