// Renaming a directory and the free space of a volume.
#include <fcntl.h>
#include <stdio.h>
#include <sys/statvfs.h>

#include <cerrno>

#include "platform/drives_internal.h"
#include "platform/fault_points.h"
#include "platform/files_internal.h"
#include "platform/fs.h"
#include "platform/volume.h"
#include "platform/posix/errno_map.h"

namespace rz::platform {

// The injected rename fault is checked before any path is resolved, so it fires even for paths
// that do not exist.
int rename_dir(std::string_view from, std::string_view to) {
  if (detail::fault_hit(Fault::rename)) return detail::fault_error(Fault::rename);
  detail::HostPath src, dst;
  if (const int err = detail::resolve_dir_rename(from, to, src, dst); err != 0) return err;
  // RENAME_NOREPLACE makes an existing target fail with EEXIST instead of being replaced; that
  // case alone maps to kErrFileExists.
  if (renameat2(AT_FDCWD, src.host.c_str(), AT_FDCWD, dst.host.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno == EEXIST) return kErrFileExists;
  return detail::windows_error(errno);
}

bool free_space(std::string_view dir, std::uint64_t& bytes) {
  if (detail::injected_free_space(bytes)) return true;
  detail::HostPath hp = detail::resolve(dir);
  if (hp.error != 0 || !hp.exists) return false;
  struct statvfs vfs {};
  if (statvfs(hp.host.c_str(), &vfs) != 0) return false;
  // f_bavail counts the blocks open to unprivileged processes, in units of f_frsize: 1000 blocks
  // of 4096 bytes give 4096000.
  bytes = static_cast<std::uint64_t>(vfs.f_bavail) * static_cast<std::uint64_t>(vfs.f_frsize);
  return true;
}

bool read_only_volume(std::string_view path) {
  detail::HostPath hp = detail::resolve(path);
  // A path that cannot be resolved or does not exist counts as writable, as does a failed statvfs
  // below.
  if (hp.error != 0 || !hp.exists) return false;
  struct statvfs vfs {};
  return statvfs(hp.host.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0;
}

}  // namespace rz::platform
