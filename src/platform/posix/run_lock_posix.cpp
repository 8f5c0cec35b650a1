/*
 * lock_for_run takes an exclusive, non-blocking flock on a directory. The lock lasts as long as
 * the returned DirectoryFlock, whose destructor closes the descriptor and so releases it.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/drives_internal.h"
#include "platform/run_lock.h"

namespace rz::platform {

namespace {

class DirectoryFlock final : public RunLock {
 public:
  explicit DirectoryFlock(int fd) : fd_(fd) {}
  ~DirectoryFlock() override { ::close(fd_); }

 private:
  int fd_;
};

}  // namespace

RunLockResult lock_for_run(std::string_view dir) {
  const detail::HostPath hp = detail::resolve(dir);
  // A path that fails to resolve, is missing or is not a directory gives the default result.
  if (hp.error != 0 || !hp.exists || !detail::os_is_dir(hp.host)) return {};
  const int fd = ::open(hp.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return {};
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return {nullptr, held ? LockOutcome::held_elsewhere : LockOutcome::failed};
  }
  return {std::make_unique<DirectoryFlock>(fd), LockOutcome::taken};
}

}  // namespace rz::platform
