/*
 * Holds the checks that file operations make before the system's own call. Each check resolves the
 * Windows path through resolve and turns a missing entry, a directory or a drive root into the
 * Windows error number the operation reports. In a preview it asks set_aside to place the entry
 * among the copies. The rename and temporary-folder checks also count an injected fault first.
 * temp_file_name draws temporary names from a per-process seed and a shared counter.
 */
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>

#include "platform/fault_points.h"
#include "platform/files_internal.h"
#include "platform/overlay_internal.h"
#include "platform/windows_path.h"

namespace rz::platform::detail {

OpenResult open_failed(int error) {
  OpenResult r;
  r.error = error;
  // Access denied is flagged too, because another program's hold can show as either number.
  r.sharing_violation = error == kErrSharingViolation || error == kErrAccessDenied;
  return r;
}

int resolve_file(std::string_view path, HostPath& hp) {
  hp = resolve(path);
  if (hp.error != 0) return hp.error;
  // The path resolved but names nothing, which gives 2; a directory is refused with 5.
  if (!hp.exists) return kErrFileNotFound;
  if (os_is_dir(hp.host)) return kErrAccessDenied;
  return 0;
}

int resolve_new_file(std::string_view path, HostPath& hp) {
  hp = resolve(path);
  if (hp.error != 0) return hp.error;
  // No names means the path is the drive root itself. A missing file is allowed, and an existing
  // plain file will be replaced.
  if (hp.abs.names.empty() || (hp.exists && os_is_dir(hp.host))) return kErrAccessDenied;
  // What is made in a preview is made among its copies.
  return set_aside(hp, Aside::name_only);
}

int resolve_dir(std::string_view path, HostPath& hp) {
  hp = resolve(path);
  if (hp.error != 0) return hp.error;
  // A missing entry and one that is not a directory both give 3.
  if (!hp.exists || !os_is_dir(hp.host)) return kErrPathNotFound;
  return 0;
}

int resolve_dir_rename(std::string_view from, std::string_view to, HostPath& src, HostPath& dst) {
  if (const int err = resolve_dir(from, src); err != 0) return err;
  // A preview does not move the drive's folders.
  if (kept_real(src)) return kErrAccessDenied;
  dst = resolve(to);
  if (dst.error != 0) return dst.error;
  if (dst.abs.names.empty()) return kErrAccessDenied;
  // Unlike a file rename, the new name must be free; a taken name gives 80.
  if (dst.exists) return kErrFileExists;
  return 0;
}

int resolve_temp_dir(std::string_view dir, HostPath& hp, std::string& win_dir) {
  // The fault is counted before anything else, also for an empty dir.
  if (fault_hit(Fault::open)) return fault_error(Fault::open);
  // With no folder, hp and win_dir stay as the caller passed them, and the system's temporary
  // folder is meant.
  if (dir.empty()) return 0;
  if (const int err = resolve_dir(dir, hp); err != 0) return err;
  if (const int err = set_aside(hp, Aside::name_only); err != 0) return err;
  win_dir = dir;
  // "C:\TMP" becomes "C:\TMP\". "C:\", "C:/" and "C:" are kept as they are, so "C:" stays relative
  // to drive C's current directory.
  if (win_dir.back() != '\\' && win_dir.back() != '/' && win_dir.back() != ':') win_dir += '\\';
  return 0;
}

int resolve_rename(std::string_view from, std::string_view to, HostPath& src, HostPath& dst) {
  // The crash point comes first; when it refuses, the rename fault is not counted. Either way 5 is
  // reported.
  if (crash_point() || fault_hit(Fault::rename)) return fault_error(Fault::rename);
  if (const int err = resolve_file(from, src); err != 0) return err;
  if (os_held_against_rename(src.host)) return kErrSharingViolation;
  // In a preview the file moves among the copies.
  if (const int err = set_aside(src, Aside::contents); err != 0) return err;
  dst = resolve(to);
  if (dst.error != 0) return dst.error;
  // An existing target is allowed here, since the rename replaces it.
  if (dst.abs.names.empty()) return kErrAccessDenied;
  return 0;
}

bool resolve_listing(std::string_view pattern, HostPath& dir, std::string_view& mask) {
  std::string_view folder;
  split_pattern(pattern, folder, mask);
  if (mask.empty()) return false;
  std::string dir_path(folder);
  // An empty folder becomes ".", and a bare "X:" becomes "X:.", the current directory of that
  // drive.
  if (dir_path.empty() || dir_path.back() == ':') dir_path += '.';
  return resolve_dir(dir_path, dir) == 0;
}

std::string temp_file_name() {
  static std::atomic<unsigned> counter{0};
  // Seeded once per process, so two programs draw different names.
  static const unsigned seed =
      (std::random_device{}() ^
       static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())) *
      2654435761u;
  // The step is odd, so the low 24 bits kept below repeat only after 16777216 calls. fetch_add
  // gives concurrent calls distinct steps.
  const unsigned v = seed + counter.fetch_add(1) * 40503u;
  char buf[16];
  // "RZ", six hex digits and ".TMP" make 12 characters: an 8.3 name that fits the buffer.
  std::snprintf(buf, sizeof buf, "RZ%06X.TMP", v & 0xFFFFFFu);
  return buf;
}

}  // namespace rz::platform::detail
