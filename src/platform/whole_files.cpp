// Whole-file operations that need nothing of the operating system beyond the
// file seam itself.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fault_points.h"
#include "platform/files_internal.h"
#include "platform/fs.h"
#include "platform/overlay_internal.h"

namespace rz::platform {

int replace_file(std::string_view replacement, std::string_view target) {
  detail::HostPath src;
  int err = detail::resolve_file(replacement, src);
  if (err != 0) return err;
  if (err = detail::set_aside(src, detail::Aside::contents); err != 0) return err;
  detail::HostPath dst = detail::resolve(target);
  if (dst.error != 0) return dst.error;
  if (dst.abs.names.empty() || (dst.exists && detail::os_is_dir(dst.host))) return kErrAccessDenied;
  if (dst.exists && detail::os_same_file(dst.host, src.host)) return 0;
  if (dst.exists && detail::os_held_against_rename(dst.host)) return kErrAccessDenied;
  if (err = detail::set_aside(dst, detail::Aside::name_only); err != 0) return err;
  // The new contents reach the disk before the name does.
  if (detail::crash_point() || detail::fault_hit(Fault::flush)) return detail::fault_error(Fault::flush);
  if (err = detail::os_flush_host_file(src.host); err != 0) return err;
  detail::crash_flushed(src.host);
  if (detail::crash_point() || detail::fault_hit(Fault::rename)) return detail::fault_error(Fault::rename);
  if (err = detail::os_rename_over(src.host, dst.host); err != 0) return err;
  detail::crash_renamed(src.host, dst.host);
  detail::note_gone(src.abs);
  return 0;
}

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

int write_file_atomic(std::string_view path, std::string_view data) {
  return write_file_atomic_from(path, [data](File& f) {
    return f.write_at(0, data.data(), data.size()) == data.size() ? 0 : f.last_error();
  });
}

int write_file_atomic_from(std::string_view path, const std::function<int(File&)>& fill) {
  return detail::write_file_atomic_with(path, fill, [](std::string_view) { return 0; });
}

namespace detail {

int write_file_atomic_with(std::string_view path, const std::function<int(File&)>& fill,
                           const std::function<int(std::string_view)>& finish) {
  // The temporary file must lie in the target's folder: a rename moves no
  // file to another drive.
  const std::size_t cut = path.find_last_of("\\/:");
  std::string dir(path.substr(0, cut == std::string_view::npos ? 0 : cut + 1));
  if (dir.empty()) {
    const char drive = current_drive();
    dir = std::string(1, drive) + ":\\" + current_dir(drive);
  }
  TempFile tmp;
  if (stays_real(path)) {
    // A preview's own file is staged under its name with ".TMP", which the
    // preview keeps real with it: a private temporary file could not be
    // renamed onto the drive.
    tmp.path = std::string(path) + ".TMP";
    OpenResult r = create_file(tmp.path, Share::exclusive);
    tmp.file = std::move(r.file);
    tmp.error = r.error;
  } else {
    tmp = create_temp_file(dir);
  }
  if (!tmp.file) return tmp.error;
  // Flushed by the replacement itself, before the name moves.
  int err = fill(*tmp.file);
  if (const int c = tmp.file->close(); err == 0) err = c;
  tmp.file.reset();
  if (err == 0) err = finish(tmp.path);
  if (err == 0) err = replace_file(tmp.path, path);
  if (err != 0) erase_file(tmp.path);
  return err;
}

}  // namespace detail

}  // namespace rz::platform
