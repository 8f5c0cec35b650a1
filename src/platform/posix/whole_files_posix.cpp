// Whole-file operations: read, write, erase, rename, copy, replace, and the
// existence and time queries.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/files_internal.h"
#include "platform/overlay_internal.h"
#include "platform/fault_points.h"
#include "platform/posix/errno_map.h"
#include "platform/posix/host_names.h"
#include "platform/posix/local_time.h"
#include "platform/posix/posix_file.h"

namespace rz::platform {
namespace {

constexpr int kErrAlreadyExists = 183;
// Large enough for few system calls, small enough to stay in the cache
// for whoever looks at each block on the way.
constexpr std::size_t kCopyBlock = std::size_t{1} << 18;

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

std::string parent_of(const std::string& host) {
  std::size_t slash = host.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host.substr(0, slash);
}

// The renames below must not replace: rename(2) would, MoveFile does not.
int rename_no_replace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno == EEXIST) return kErrAlreadyExists;
  if (errno != EINVAL && errno != ENOSYS) return detail::windows_error(errno);
  // File systems without RENAME_NOREPLACE: link, then drop the old name.
  if (link(from.c_str(), to.c_str()) != 0)
    return errno == EEXIST ? kErrAlreadyExists : detail::windows_error(errno);
  unlink(from.c_str());
  return 0;
}

// The names of a host path ("/opt/x" gives "opt", "x").
std::vector<std::string> split_host_path(std::string_view path) {
  std::vector<std::string> names;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    if (slash != 0) names.emplace_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return names;
}

}  // namespace

int erase_file(std::string_view path) {
  detail::HostPath hp;
  int err = detail::resolve_file(path, hp);
  if (err != 0) return err;
  if (detail::held_elsewhere(hp.host)) return kErrSharingViolation;
  if (detail::crash_point()) return kErrAccessDenied;
  // A preview hides the drive's file instead.
  if (!detail::kept_real(hp)) {
    if (unlink(hp.host.c_str()) != 0) return detail::windows_error(errno);
    detail::crash_erased(hp.host);
  }
  detail::note_gone(hp.abs);
  return 0;
}

int rename_file(std::string_view from, std::string_view to) {
  detail::HostPath src, dst;
  int err = detail::resolve_rename(from, to, src, dst);
  if (err != 0) return err;
  std::string target = dst.host;
  if (dst.exists) {
    if (dst.host != src.host) return kErrAlreadyExists;
    // The same file under another letter case: the new name is taken as given.
    target = parent_of(dst.host) + "/" + detail::host_name(dst.abs.names.back());
    if (target == src.host) return 0;
  }
  if (dst.exists) {
    if (::rename(src.host.c_str(), target.c_str()) != 0) return detail::windows_error(errno);
    detail::crash_renamed(src.host, target);
    return 0;
  }
  err = rename_no_replace(src.host, target);
  if (err == 17) {  // another device: copy, then erase
    err = copy_file(from, to);
    if (err == 0) unlink(src.host.c_str());
  }
  if (err == 0) {
    detail::crash_renamed(src.host, target);
    detail::sync_parent_dir(target);
    detail::note_gone(src.abs);
  }
  return err;
}

int copy_file(std::string_view from, std::string_view to,
              const std::function<void(const char*, std::size_t)>& each_block) {
  detail::HostPath src;
  int err = detail::resolve_file(from, src);
  if (err != 0) return err;
  if (detail::fault_hit(Fault::open)) return detail::fault_error(Fault::open);
  Fd in{detail::open_shared(src.host, O_RDONLY, Share::shared, err)};
  if (in.fd < 0) return err;
  detail::HostPath dst = detail::resolve(to);
  if (dst.error != 0) return dst.error;
  if (dst.abs.names.empty() || (dst.exists && detail::os_is_dir(dst.host))) return kErrAccessDenied;
  if (dst.exists && detail::held_elsewhere(dst.host)) return kErrSharingViolation;
  if (dst.exists && dst.host == src.host) return kErrSharingViolation;
  if (err = detail::set_aside(dst, detail::Aside::name_only); err != 0) return err;

  struct stat st {};
  const bool stat_ok = fstat(in.fd, &st) == 0;
  // Written beside the target and renamed over it (the target is always
  // either the old file or the whole new one), streamed in blocks: a table
  // of any size is copied in bounded memory.
  return detail::write_file_atomic_with(
      to,
      [&in, &each_block, &st, stat_ok](File& out) {
        std::unique_ptr<char[]> buf(new char[kCopyBlock]);
        for (std::uint64_t at = 0;;) {
          const ssize_t r = ::read(in.fd, buf.get(), kCopyBlock);
          if (r < 0 && errno == EINTR) continue;
          if (r < 0) return detail::windows_error(errno);
          if (r == 0) {
            // Another program wrote the source meanwhile: the copy is no
            // picture of it.
            struct stat now {};
            if (stat_ok && (fstat(in.fd, &now) != 0 || now.st_size != st.st_size ||
                            static_cast<std::uint64_t>(now.st_size) != at ||
                            now.st_mtim.tv_sec != st.st_mtim.tv_sec || now.st_mtim.tv_nsec != st.st_mtim.tv_nsec))
              return kErrSharingViolation;
            return 0;
          }
          const auto n = static_cast<std::size_t>(r);
          if (out.write_at(at, buf.get(), n) != n) return out.last_error();
          if (each_block) each_block(buf.get(), n);
          at += n;
        }
      },
      [&](std::string_view temp) {
        if (!stat_ok) return 0;
        const detail::HostPath hp = detail::resolve(temp);
        if (hp.error != 0) return hp.error;
        chmod(hp.host.c_str(), st.st_mode & 07777);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};  // a copy keeps the last-write time
        utimensat(AT_FDCWD, hp.host.c_str(), times, 0);
        return 0;
      });
}

bool file_exists(std::string_view path) {
  detail::HostPath hp = detail::resolve(path);
  return hp.error == 0 && hp.exists && !hp.abs.names.empty() && !detail::os_is_dir(hp.host) &&
         access(hp.host.c_str(), F_OK) == 0;
}

bool dir_exists(std::string_view path) {
  detail::HostPath hp = detail::resolve(path);
  return hp.error == 0 && hp.exists && detail::os_is_dir(hp.host);
}

int flush_dir(std::string_view path) {
  detail::HostPath hp;
  if (int err = detail::resolve_dir(path, hp); err != 0) return err;
  if (detail::crash_point() || detail::fault_hit(Fault::flush)) return detail::fault_error(Fault::flush);
  Fd d{::open(hp.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (d.fd < 0) return detail::windows_error(errno);
  if (fsync(d.fd) != 0) return detail::windows_error(errno);
  return 0;
}

bool file_time(std::string_view path, Date& date, int& hour, int& minute, int& second) {
  detail::HostPath hp = detail::resolve(path);
  std::string host = hp.error == 0 && hp.exists ? hp.host : std::string();
  // The program's own path may lie outside every drive (program_path).
  if (host.empty() && !path.empty() && path.front() == '/') {
    bool exists = false;
    if (detail::os_walk("/", split_host_path(path), host, exists) != 0 || !exists) host.clear();
  }
  struct stat st {};
  if (host.empty() || stat(host.c_str(), &st) != 0) return false;
  LocalTime lt = detail::local_time_of(static_cast<std::int64_t>(st.st_mtim.tv_sec));
  date = lt.date;
  hour = lt.hour;
  minute = lt.minute;
  second = lt.second;
  return !date.empty();
}

std::string program_path() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string host(buf, static_cast<std::size_t>(n));
  // As a Windows path when the program lies on a drive; otherwise the host
  // path with its names in code page 852.
  std::size_t best = 0;
  std::string result = "/" + detail::names_of_host_path(host.substr(1));
  for (char& c : result)
    if (c == '\\') c = '/';
  for (char l = 'C'; l <= 'Z'; ++l) {
    std::string root;
    if (!detail::drive_root(l, root)) continue;
    char real[PATH_MAX];
    if (realpath(root.c_str(), real) == nullptr) continue;
    std::string r = real;
    if (r != "/" && r.back() == '/') r.pop_back();
    bool inside = r == "/" || (host.size() > r.size() && host.compare(0, r.size(), r) == 0 && host[r.size()] == '/');
    if (!inside || (best != 0 && r.size() <= best)) continue;
    best = r.size();
    const std::string rest = r == "/" ? host.substr(1) : host.substr(r.size() + 1);
    result = std::string(1, l) + ":\\" + detail::names_of_host_path(rest);
  }
  return result;
}

}  // namespace rz::platform

namespace rz::platform::detail {

bool os_same_file(const std::string& a, const std::string& b) { return a == b; }

bool os_held_against_rename(const std::string& host) { return held_elsewhere(host); }

int os_flush_host_file(const std::string& host) {
  Fd f{::open(host.c_str(), O_RDONLY | O_CLOEXEC)};
  if (f.fd < 0) return windows_error(errno);
  if (fsync(f.fd) != 0) return windows_error(errno);
  return 0;
}

int os_rename_over(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return windows_error(errno);
  sync_parent_dir(to);
  return 0;
}

}  // namespace rz::platform::detail
