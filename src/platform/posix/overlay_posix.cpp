// The host side of a preview's copies on Linux.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/overlay_internal.h"
#include "platform/posix/errno_map.h"

namespace rz::platform::detail {
namespace {

// Closes the descriptor it holds when it goes out of scope, so each early return in the copy
// closes both files.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

char os_separator() { return '/'; }

// Resolving found the stored names already.
std::string os_stored_spelling(const std::string& host) { return host; }

// mkdtemp replaces XXXXXX with a unique suffix and creates the folder with mode 0700; it writes
// into the template, hence data().
bool os_make_private_dir(std::string& host) {
  const char* tmp = getenv("TMPDIR");
  std::string tmpl = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/rirezodo-proba.XXXXXX";
  if (mkdtemp(tmpl.data()) == nullptr) return false;
  host = tmpl;
  return true;
}

int os_make_host_dir(const std::string& host) {
  if (::mkdir(host.c_str(), 0700) == 0) return 0;
  // A directory that is already there counts as success; a file of that name does not.
  if (errno == EEXIST && os_is_dir(host)) return 0;
  return windows_error(errno);
}

int os_copy_host_file(const std::string& from, const std::string& to) {
  Fd in{::open(from.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) return windows_error(errno);
  struct stat st {};
  if (fstat(in.fd, &st) != 0) return windows_error(errno);
  // When the copy is created, it takes the original's permission bits, less the umask.
  Fd out{::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 07777)};
  if (out.fd < 0) return windows_error(errno);
  std::unique_ptr<char[]> buf(new char[1 << 16]);
  for (;;) {
    const ssize_t got = ::read(in.fd, buf.get(), 1 << 16);
    // An interrupted read or write is retried, and a short write carries on from where it stopped.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return windows_error(errno);
    if (got == 0) break;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out.fd, buf.get() + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return windows_error(errno);
      done += put;
    }
  }
  // The copy shows the original's last-write time, as the drive would.
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  // A failure to set the times is not reported; the copy still counts as made.
  futimens(out.fd, times);
  return 0;
}

void os_remove_tree(const std::string& host) {
  std::error_code ec;
  // remove_all with an error_code does not throw; whatever it cannot remove stays, unreported.
  std::filesystem::remove_all(host, ec);
}

}  // namespace rz::platform::detail
