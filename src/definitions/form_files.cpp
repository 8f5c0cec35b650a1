#include "definitions/form_files.h"

#include <string>

#include "backup/backup_set.h"
#include "base/path_join.h"
#include "platform/fs.h"

namespace rz::definitions {

void copy_file_family(std::string_view from_dir, std::string_view family,
                      std::string_view pattern, std::string_view to_dir) {
  const std::string wanted = join_path(from_dir, std::string(family) + std::string(pattern));
  for (const platform::DirEntry& entry : platform::list_dir(wanted, /*include_dirs=*/false)) {
    // Failures stay silent, as an interactive copy's would. The run's
    // backup of the folder records the file's new contents first; a file
    // whose record cannot be written is not copied.
    const std::string source = join_path(from_dir, entry.name);
    const std::string target = join_path(to_dir, entry.name);
    if (backup::record_replacing({{target, source}}) != 0) continue;
    (void)platform::copy_file(source, target);
  }
}

}  // namespace rz::definitions
