// The directory listing. Entries whose names begin with "." are hidden;
// anything that is neither a plain file nor a directory (devices, pipes,
// sockets, broken links) counts as a system file. Neither is ever listed.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "platform/fault_points.h"
#include "platform/files_internal.h"
#include "platform/overlay_internal.h"
#include "platform/posix/host_names.h"
#include "platform/posix/local_time.h"

namespace rz::platform::detail {

std::vector<DirEntry> os_list(const std::string& host_dir, std::string_view mask, bool include_dirs) {
  std::vector<DirEntry> out;
  const WildcardMask match(mask);
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(host_dir.c_str()), closedir);
  if (!d) return out;
  std::string base = host_dir.back() == '/' ? host_dir : host_dir + "/";
  while (dirent* e = readdir(d.get())) {
    if (e->d_name[0] == '\0' || e->d_name[0] == '.') continue;
    std::string name = name_of_host(e->d_name);
    if (!match.matches(name)) continue;
    struct stat st {};
    if (stat((base + e->d_name).c_str(), &st) != 0) continue;
    bool is_dir = S_ISDIR(st.st_mode);
    if (!(S_ISREG(st.st_mode) || (is_dir && include_dirs))) continue;
    DirEntry entry;
    entry.name = std::move(name);
    entry.is_dir = is_dir;
    entry.size = is_dir ? 0 : static_cast<std::uint64_t>(st.st_size);
    LocalTime lt = local_time_of(static_cast<std::int64_t>(st.st_mtim.tv_sec));
    entry.date = lt.date;
    entry.hour = lt.hour;
    entry.minute = lt.minute;
    entry.second = lt.second;
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace rz::platform::detail

namespace rz::platform::detail {

std::vector<std::string> os_file_names(const std::string& host_dir) {
  std::vector<std::string> out;
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(host_dir.c_str()), closedir);
  if (!d) return out;
  const std::string base = host_dir.back() == '/' ? host_dir : host_dir + "/";
  while (dirent* e = readdir(d.get())) {
    bool plain = e->d_type == DT_REG;
    if (e->d_type == DT_UNKNOWN) {  // file systems that do not say
      struct stat st {};
      plain = lstat((base + e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    if (plain) out.emplace_back(e->d_name);
  }
  return out;
}

bool os_erase_host_file(const std::string& host) { return unlink(host.c_str()) == 0; }

}  // namespace rz::platform::detail
