// Renaming a directory and the free space of a volume.
#include <fcntl.h>
#include <stdio.h>
#include <sys/statvfs.h>

#include <cerrno>

#include "platform/drives_internal.h"
#include "platform/fault_points.h"
#include "platform/fs.h"
#include "platform/overlay_internal.h"
#include "platform/volume.h"
#include "platform/posix/errno_map.h"

namespace rz::platform {

int rename_dir(std::string_view from, std::string_view to) {
  if (detail::fault_hit(Fault::rename)) return detail::fault_error(Fault::rename);
  detail::HostPath src = detail::resolve(from);
  if (src.error != 0) return src.error;
  if (!src.exists || !detail::os_is_dir(src.host)) return kErrPathNotFound;
  // A preview does not move the drive's folders.
  if (detail::kept_real(src)) return kErrAccessDenied;
  detail::HostPath dst = detail::resolve(to);
  if (dst.error != 0) return dst.error;
  if (dst.abs.names.empty()) return kErrAccessDenied;
  if (dst.exists) return kErrFileExists;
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
  bytes = static_cast<std::uint64_t>(vfs.f_bavail) * static_cast<std::uint64_t>(vfs.f_frsize);
  return true;
}

}  // namespace rz::platform
