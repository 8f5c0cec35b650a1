/*
 * Makes a host path read-only for the test process and undoes that in the destructor. On Windows
 * the constructor only records why it cannot. Elsewhere, a process that is not root clears the
 * write bits and remembers the old mode. Root, whom permission bits do not stop, instead gets a
 * read-only bind mount of the path onto itself inside a private mount namespace. At most one of
 * mounted_ and chmodded_ ends up set, and the destructor undoes whichever one is.
 */
#include "support/read_only_place.h"

#ifndef _WIN32
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace rz::test {

#ifdef _WIN32

ReadOnlyPlace::ReadOnlyPlace(const std::filesystem::path& host) : host_(host) {
  why_not_ = "no read-only place on Windows";
}

ReadOnlyPlace::~ReadOnlyPlace() = default;

#else

namespace {

// Moves the test process into a mount namespace of its own, once; mounts
// made there are seen by this process and its children only.
bool own_mount_namespace(std::string& why_not) {
  // Kept across calls: -1 means untried, 0 tried and failed, 1 in effect. It is set to 0 before
  // trying, so a failed attempt is never retried and every later call gets the same failure text.
  static int state = -1;
  static std::string failure;
  if (state < 0) {
    state = 0;
    // unshare gives the process its own copy of the mounts. Marking all of them private next,
    // recursively from "/", keeps later bind mounts from propagating back to the host.
    if (unshare(CLONE_NEWNS) != 0) {
      failure = std::string("unshare: ") + std::strerror(errno);
    } else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      failure = std::string("private mounts: ") + std::strerror(errno);
    } else {
      state = 1;
    }
  }
  why_not = failure;
  return state == 1;
}

}  // namespace

ReadOnlyPlace::ReadOnlyPlace(const std::filesystem::path& host) : host_(host) {
  const char* p = host_.c_str();
  if (geteuid() != 0) {
    struct stat st {};
    // Masking with 0222 clears the write bit for owner, group and others. When stat fails, chmod
    // is not tried and errno comes from stat.
    if (stat(p, &st) != 0 || chmod(p, st.st_mode & ~static_cast<mode_t>(0222)) != 0) {
      why_not_ = std::string("chmod: ") + std::strerror(errno);
      return;
    }
    old_mode_ = st.st_mode & 07777;
    chmodded_ = true;
    return;
  }
  if (!own_mount_namespace(why_not_)) return;
  // The path is bind-mounted onto itself so that a read-only flag can apply to this one place. The
  // flag only takes effect on a remount of the bind, done next.
  if (mount(p, p, nullptr, MS_BIND, nullptr) != 0) {
    why_not_ = std::string("bind mount: ") + std::strerror(errno);
    return;
  }
  if (mount(nullptr, p, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    why_not_ = std::string("read-only remount: ") + std::strerror(errno);
    // The bind mount is removed again, so a failed attempt leaves nothing mounted.
    umount2(p, MNT_DETACH);
    return;
  }
  mounted_ = true;
}

ReadOnlyPlace::~ReadOnlyPlace() {
  if (mounted_) umount2(host_.c_str(), MNT_DETACH);
  if (chmodded_) chmod(host_.c_str(), static_cast<mode_t>(old_mode_));
}

#endif

}  // namespace rz::test
