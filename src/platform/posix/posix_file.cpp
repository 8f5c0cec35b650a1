/*
 * Implements PosixFile's positioned reads and writes, its length, truncation, flushing and
 * byte-range locks, reporting each failure as a Windows error number in last_error_. Range locks
 * are open-file-description fcntl locks. Exclusive locks on a read-only file go through a second
 * read-write descriptor, reopened through /proc/self/fd and released by close(). Alongside are
 * helpers that open a file under a whole-file flock share lock, write a buffer fully, probe for
 * another share holder, reopen a file for undo and flush a parent directory.
 */
#include "platform/posix/posix_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fault_points.h"
#include "platform/posix/errno_map.h"

namespace rz::platform::detail {

PosixFile::~PosixFile() { close(); }

std::size_t PosixFile::read_at(std::uint64_t offset, void* buf, std::size_t n) {
  // A closed file reports 6 (invalid handle) and reads nothing.
  if (fd_ < 0) { last_error_ = 6; return 0; }
  std::size_t done = 0;
  auto* p = static_cast<char*>(buf);
  while (done < n) {
    ssize_t r = pread(fd_, p + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) { last_error_ = windows_error(errno); break; }
    // pread returning 0 is end of file: the short count read so far is returned.
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  return done;
}

std::size_t PosixFile::write_at(std::uint64_t offset, const void* buf, std::size_t n) {
  if (fd_ < 0) { last_error_ = 6; return 0; }
  if (fault_hit(Fault::write)) { last_error_ = fault_error(Fault::write); return 0; }
  std::size_t done = 0;
  const auto* p = static_cast<const char*>(buf);
  while (done < n) {
    ssize_t r = pwrite(fd_, p + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0 && errno == EINTR) continue;
    // pwrite returning 0 on a nonzero count is taken as a full disk.
    if (r <= 0) { last_error_ = r < 0 ? windows_error(errno) : kErrDiskFull; break; }
    done += static_cast<std::size_t>(r);
  }
  return done;
}

std::uint64_t PosixFile::length() {
  struct stat st {};
  if (fd_ < 0 || fstat(fd_, &st) != 0) { last_error_ = fd_ < 0 ? 6 : windows_error(errno); return 0; }
  return static_cast<std::uint64_t>(st.st_size);
}

int PosixFile::truncate(std::uint64_t len) {
  if (fd_ < 0) return last_error_ = 6;
  if (ftruncate(fd_, static_cast<off_t>(len)) != 0) return last_error_ = windows_error(errno);
  return 0;
}

int PosixFile::sync() {
  if (fd_ < 0) return last_error_ = 6;
  if (fault_hit(Fault::flush)) return last_error_ = fault_error(Fault::flush);
  if (fsync(fd_) != 0) return last_error_ = windows_error(errno);
  return 0;
}

// The second descriptor is opened once and kept until close(). Reopening the /proc link gives a
// new open file description, so locks taken on it are distinct from fd_'s.
int PosixFile::write_lock_fd() {
  if (!read_only_) return fd_;
  if (lock_fd_ < 0) {
    std::string self = "/proc/self/fd/" + std::to_string(fd_);
    lock_fd_ = ::open(self.c_str(), O_RDWR | O_CLOEXEC);
  }
  return lock_fd_;
}

int PosixFile::range_lock(std::uint64_t offset, std::uint64_t len, short type, bool wait) {
  if (fd_ < 0) return last_error_ = 6;
  // For fcntl a zero length means up to the end of the file, so it is refused as 87 (invalid
  // parameter).
  if (len == 0) return last_error_ = 87;
  int fd = fd_;
  if (type == F_WRLCK) {
    fd = write_lock_fd();
    if (fd < 0) return last_error_ = kErrAccessDenied;
  } else if (type == F_UNLCK && lock_fd_ >= 0) {
    struct flock un {};
    un.l_type = F_UNLCK;
    un.l_whence = SEEK_SET;
    un.l_start = static_cast<off_t>(offset);
    un.l_len = static_cast<off_t>(len);
    fcntl(lock_fd_, F_OFD_SETLK, &un);
  }
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(len);
  for (;;) {
    if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return 0;
    if (errno == EINTR) continue;
    // Without waiting, a conflicting holder shows up as EAGAIN or EACCES, and both are reported as
    // a lock violation.
    if (errno == EAGAIN || errno == EACCES) return last_error_ = kErrLockViolation;
    return last_error_ = windows_error(errno);
  }
}

int PosixFile::lock(std::uint64_t offset, std::uint64_t len, bool exclusive) {
  if (fault_hit(Fault::lock)) return last_error_ = fault_error(Fault::lock);
  return range_lock(offset, len, exclusive ? F_WRLCK : F_RDLCK, true);
}

int PosixFile::try_lock(std::uint64_t offset, std::uint64_t len, bool exclusive) {
  if (fault_hit(Fault::lock)) return last_error_ = fault_error(Fault::lock);
  return range_lock(offset, len, exclusive ? F_WRLCK : F_RDLCK, false);
}

int PosixFile::unlock(std::uint64_t offset, std::uint64_t len) {
  return range_lock(offset, len, F_UNLCK, false);
}

int PosixFile::close() {
  // The lock descriptor is closed first; closing each description drops the range locks taken on
  // it.
  if (lock_fd_ >= 0) ::close(lock_fd_);
  lock_fd_ = -1;
  if (fd_ < 0) return 0;
  int r = ::close(fd_);
  fd_ = -1;
  return r == 0 ? 0 : (last_error_ = windows_error(errno));
}

int open_shared(const std::string& host, int flags, Share share, int& error) {
  int fd = ::open(host.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = windows_error(errno);
    return -1;
  }
  // Because of LOCK_NB, a conflicting holder makes the open fail at once instead of blocking.
  int how = (share == Share::exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  while (flock(fd, how) != 0) {
    if (errno == EINTR) continue;
    error = errno == EWOULDBLOCK ? kErrSharingViolation : windows_error(errno);
    ::close(fd);
    return -1;
  }
  error = 0;
  return fd;
}

int write_all(int fd, const void* data, std::size_t n) {
  // A crash point or an injected write fault returns the write fault's error before any byte is
  // written.
  if (crash_point() || fault_hit(Fault::write)) return fault_error(Fault::write);
  const auto* p = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = ::write(fd, p + done, n - done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return r < 0 ? windows_error(errno) : kErrDiskFull;
    done += static_cast<std::size_t>(r);
  }
  return 0;
}

bool held_elsewhere(const std::string& host) {
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Only EWOULDBLOCK means that another holder has the lock; any other failure reads as not held.
  bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);  // also drops the probe's own lock
  return held;
}

std::unique_ptr<File> open_for_undo(const std::string& host) {
  int fd = ::open(host.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixFile>(fd, false);
}

void sync_parent_dir(const std::string& host) {
  std::size_t slash = host.rfind('/');
  // Example: "/a/b" syncs "/a", "/b" syncs "/", and a bare "b" syncs ".".
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : host.substr(0, slash));
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  ::close(fd);
}

}  // namespace rz::platform::detail
