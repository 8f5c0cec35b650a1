// Renaming a directory and the free space of a volume.
#include <windows.h>

#include "platform/drives_internal.h"
#include "platform/fault_points.h"
#include "platform/files_internal.h"
#include "platform/fs.h"
#include "platform/volume.h"
#include "platform/win32/names_win32.h"

namespace rz::platform {

int rename_dir(std::string_view from, std::string_view to) {
  // An injected rename fault returns its error before any path is resolved.
  if (detail::fault_hit(Fault::rename)) return detail::fault_error(Fault::rename);
  detail::HostPath src, dst;
  // Both names are resolved first; a nonzero resolve error is returned unchanged and nothing is
  // moved.
  if (const int err = detail::resolve_dir_rename(from, to, src, dst); err != 0) return err;
  // Without MOVEFILE_REPLACE_EXISTING an existing target is never replaced.
  return MoveFileExW(detail::wide(src.host).c_str(), detail::wide(dst.host).c_str(), 0) ? 0 : static_cast<int>(GetLastError());
}

bool free_space(std::string_view dir, std::uint64_t& bytes) {
  // An injected free-space value wins over the real query, and the path is not even resolved.
  if (detail::injected_free_space(bytes)) return true;
  detail::HostPath hp = detail::resolve(dir);
  if (hp.error != 0 || !hp.exists) return false;
  ULARGE_INTEGER available{};
  // Only the first count is asked for: the bytes available to the calling user, which quotas can
  // make smaller than the volume's total free space.
  if (!GetDiskFreeSpaceExW(detail::wide(hp.host).c_str(), &available, nullptr, nullptr)) return false;
  bytes = available.QuadPart;
  return true;
}

bool read_only_volume(std::string_view path) {
  detail::HostPath hp = detail::resolve(path);
  if (hp.error != 0 || !hp.exists) return false;
  wchar_t volume[MAX_PATH + 1] = {};
  // Volume flags belong to the volume's root, so the path is reduced to it first; any failure
  // answers false.
  if (!GetVolumePathNameW(detail::wide(hp.host).c_str(), volume, MAX_PATH)) return false;
  DWORD flags = 0;
  if (!GetVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)) return false;
  return (flags & FILE_READ_ONLY_VOLUME) != 0;
}

}  // namespace rz::platform
