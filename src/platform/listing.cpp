// The directory listing on top of each system's own (os_list), seen
// through a preview's copies, and the clearing of leftover temporary files.
#include <algorithm>

#include "platform/fault_points.h"
#include "platform/files_internal.h"
#include "platform/overlay_internal.h"
#include "platform/windows_path.h"

namespace rz::platform {

namespace {

// The names of temporary files: create_temp_file's ("RZ", six hexadecimal
// digits, ".TMP"), and those earlier versions gave a copy in passing
// (".rzcopy.*" on Linux, "~rzcopy*.tmp" on Windows).
bool is_leftover_name(std::string_view name) {
  const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); };
  if (name.size() == 12 && detail::names_equal(name.substr(0, 2), "RZ") && detail::names_equal(name.substr(8), ".TMP"))
    return std::all_of(name.begin() + 2, name.begin() + 8, hex);
  static const detail::WildcardMask linux_copy(".RZCOPY.*");
  static const detail::WildcardMask windows_copy("~RZCOPY*.TMP");
  return linux_copy.matches(name) || windows_copy.matches(name);
}

}  // namespace

int erase_leftover_temp_files(std::string_view dir) {
  detail::HostPath hp;
  if (detail::resolve_dir(dir, hp) != 0) return 0;
  // A preview leaves the drive's own leftovers where they are.
  if (detail::set_aside(hp, detail::Aside::name_only) != 0) return 0;
  const std::string base = hp.host.back() == detail::os_separator() ? hp.host : hp.host + detail::os_separator();
  int erased = 0;
  for (const std::string& name : detail::os_file_names(hp.host)) {
    if (!is_leftover_name(name)) continue;
    if (detail::crash_point()) break;
    if (detail::os_erase_host_file(base + name)) {
      detail::crash_erased(base + name);
      ++erased;
    }
  }
  return erased;
}

std::vector<DirEntry> list_dir(std::string_view pattern, bool include_dirs) {
  detail::HostPath hp;
  std::string_view mask;
  if (!detail::resolve_listing(pattern, hp, mask)) return {};
  std::vector<DirEntry> entries = detail::os_list(hp.host, mask, include_dirs);
  detail::merge_listing(hp, mask, include_dirs, entries);
  return entries;
}

}  // namespace rz::platform
