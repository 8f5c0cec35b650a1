// Whole-file operations that need nothing of the operating system beyond the
// file seam itself.
#include <string_view>

#include "platform/fs.h"

namespace rz::platform {

int write_file(std::string_view path, std::string_view data) {
  OpenResult r = create_file(path, Share::exclusive);
  if (!r.file) return r.error;
  if (r.file->write_at(0, data.data(), data.size()) != data.size()) return r.file->last_error();
  return r.file->close();
}

}  // namespace rz::platform
