#include "definitions/form_files.h"

#include <string>

#include "base/path_join.h"
#include "platform/fs.h"

namespace rz::definitions {

void copy_file_family(std::string_view from_dir, std::string_view family,
                      std::string_view pattern, std::string_view to_dir) {
  const std::string wanted = join_path(from_dir, std::string(family) + std::string(pattern));
  for (const platform::DirEntry& entry : platform::list_dir(wanted, /*include_dirs=*/false)) {
    // Failures stay silent, as an interactive copy's would.
    (void)platform::copy_file(join_path(from_dir, entry.name), join_path(to_dir, entry.name));
  }
}

}  // namespace rz::definitions
