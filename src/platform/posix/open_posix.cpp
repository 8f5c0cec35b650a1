// Opening and creating the random-access files of tables and index files.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fault_points.h"
#include "platform/files_internal.h"
#include "platform/overlay_internal.h"
#include "platform/posix/errno_map.h"
#include "platform/posix/posix_file.h"

namespace rz::platform {

using detail::open_failed;

OpenResult open_file(std::string_view path, Share share, Access access) {
  if (detail::fault_hit(Fault::open)) return open_failed(detail::fault_error(Fault::open));
  detail::HostPath hp;
  if (int err = detail::resolve_file(path, hp); err != 0) return open_failed(err);
  int error = 0;
  if (access == Access::read_write && detail::kept_real(hp)) {
    // A preview opens the drive's file as a run would, so that another
    // program's hold refuses it alike, and then works on a copy.
    const int probe = detail::open_shared(hp.host, O_RDWR, share, error);
    if (probe < 0) return open_failed(error);
    ::close(probe);
    if (int err = detail::set_aside(hp, detail::Aside::contents); err != 0) return open_failed(err);
  }
  int fd = detail::open_shared(hp.host, access == Access::read_only ? O_RDONLY : O_RDWR, share, error);
  if (fd < 0) return open_failed(error);
  OpenResult r;
  r.file = std::make_unique<detail::PosixFile>(fd, access == Access::read_only);
  if (access == Access::read_write) r.file = detail::crash_tracked(std::move(r.file), hp.host);
  return r;
}

OpenResult create_file(std::string_view path, Share share) {
  if (detail::fault_hit(Fault::open)) return open_failed(detail::fault_error(Fault::open));
  detail::HostPath hp;
  if (int err = detail::resolve_new_file(path, hp); err != 0) return open_failed(err);
  int error = 0;
  // Truncated only once the share lock is ours: a file another program
  // holds is refused untouched.
  int fd = detail::open_shared(hp.host, O_RDWR | O_CREAT, share, error);
  if (fd < 0) return open_failed(error);
  if (ftruncate(fd, 0) != 0) {
    int e = detail::windows_error(errno);
    ::close(fd);
    return open_failed(e);
  }
  OpenResult r;
  r.file = detail::crash_tracked(std::make_unique<detail::PosixFile>(fd, false), hp.host);
  return r;
}

TempFile create_temp_file(std::string_view dir) {
  TempFile t;
  detail::HostPath hp;
  std::string win_dir;
  if (t.error = detail::resolve_temp_dir(dir, hp, win_dir); t.error != 0) return t;
  std::string host_dir = hp.host;
  if (dir.empty()) {
    const char* tmp = getenv("TMPDIR");
    host_dir = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = detail::temp_file_name();
    std::string host = host_dir + (host_dir.back() == '/' ? "" : "/") + name;
    // A named temporary file usually becomes a table or index in its folder:
    // it gets the ordinary permissions there. A nameless one stays private.
    const mode_t mode = dir.empty() ? 0600 : 0666;
    int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      t.error = detail::windows_error(errno);
      return t;
    }
    flock(fd, LOCK_EX | LOCK_NB);  // a fresh file: nobody else can hold it
    if (dir.empty()) {
      // Outside every drive: nameless from the start, gone when closed.
      unlink(host.c_str());
      t.path.clear();
    } else {
      t.path = win_dir + name;
    }
    t.file = std::make_unique<detail::PosixFile>(fd, false);
    if (!dir.empty()) t.file = detail::crash_tracked(std::move(t.file), host);
    return t;
  }
  t.error = kErrFileExists;
  return t;
}

}  // namespace rz::platform
