// Creating a directory.
#include <sys/stat.h>

#include <cerrno>

#include "platform/drives_internal.h"
#include "platform/fs.h"
#include "platform/posix/errno_map.h"

namespace rz::platform {

int make_dir(std::string_view path) {
  detail::HostPath hp = detail::resolve(path);
  if (hp.error != 0) return hp.error;
  // A directory that already exists counts as made (0); a file of that name is refused.
  if (hp.exists) return detail::os_is_dir(hp.host) ? 0 : kErrAccessDenied;
  // Mode 0777 is narrowed by the process umask.
  if (::mkdir(hp.host.c_str(), 0777) != 0) return detail::windows_error(errno);
  return 0;
}

}  // namespace rz::platform
