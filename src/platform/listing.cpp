// The directory listing on top of each system's own (os_list), seen
// through a preview's copies.
#include "platform/files_internal.h"
#include "platform/overlay_internal.h"

namespace rz::platform {

std::vector<DirEntry> list_dir(std::string_view pattern, bool include_dirs) {
  detail::HostPath hp;
  std::string_view mask;
  if (!detail::resolve_listing(pattern, hp, mask)) return {};
  std::vector<DirEntry> entries = detail::os_list(hp.host, mask, include_dirs);
  detail::merge_listing(hp, mask, include_dirs, entries);
  return entries;
}

}  // namespace rz::platform
