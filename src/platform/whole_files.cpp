// Whole-file operations that need nothing of the operating system beyond the
// file seam itself.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fs.h"

namespace rz::platform {

bool read_file(std::string_view path, std::string& out, int* error) {
  out.clear();
  OpenResult r = open_file(path, Share::shared, Access::read_only);
  int err = r.error;
  if (r.file) {
    char buf[65536];
    for (std::uint64_t at = 0;; at += sizeof buf) {
      const std::size_t got = r.file->read_at(at, buf, sizeof buf);
      out.append(buf, got);
      if (got < sizeof buf) {
        err = r.file->last_error();
        break;
      }
    }
  }
  if (err != 0) out.clear();
  if (error != nullptr) *error = err;
  return err == 0;
}

int write_file(std::string_view path, std::string_view data) {
  OpenResult r = create_file(path, Share::exclusive);
  if (!r.file) return r.error;
  if (r.file->write_at(0, data.data(), data.size()) != data.size()) return r.file->last_error();
  return r.file->close();
}

}  // namespace rz::platform
