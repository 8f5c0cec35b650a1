#include "definitions/form_files.h"

#include <string>
#include <vector>

#include "recovery/backup_set.h"
#include "base/path_join.h"
#include "platform/fs.h"

namespace rz::definitions {

void copy_file_family(std::string_view from_dir, std::string_view family,
                      std::string_view pattern, std::string_view to_dir) {
  const std::string wanted = join_path(from_dir, std::string(family) + std::string(pattern));
  std::vector<recovery::Replacing> copies;
  for (const platform::DirEntry& entry : platform::list_dir(wanted, /*include_dirs=*/false)) {
    copies.push_back({join_path(to_dir, entry.name), join_path(from_dir, entry.name)});
  }
  // The run's backup of the folder records the files' new contents first;
  // a family whose record cannot be written is not copied.
  if (recovery::record_replacing(copies) != 0) return;
  for (const recovery::Replacing& c : copies) {
    // Failures stay silent, as an interactive copy's would.
    (void)platform::copy_file(c.content, c.target);
  }
}

}  // namespace rz::definitions
