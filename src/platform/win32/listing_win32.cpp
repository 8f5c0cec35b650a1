// The directory listing. Names are matched by the same DOS rules as on
// Linux (not by the file system), so both builds list alike.
#include <windows.h>

#include "platform/fault_points.h"
#include "platform/files_internal.h"
#include "platform/overlay_internal.h"
#include "platform/win32/win32_file.h"
#include "platform/win32/names_win32.h"

namespace rz::platform::detail {

std::vector<DirEntry> os_list(const std::string& host_dir, std::string_view mask, bool include_dirs) {
  std::vector<DirEntry> out;
  const WildcardMask match(mask);
  std::string search = host_dir + (host_dir.back() == '\\' ? "*" : "\\*");
  WIN32_FIND_DATAW fd{};
  HANDLE h = FindFirstFileW(wide(search).c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    std::string name;
    // A name the code page cannot spell cannot be named by the system either.
    if (!narrow(fd.cFileName, name)) continue;
    if (name == "." || name == "..") continue;
    if ((fd.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) continue;
    bool is_dir = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (is_dir && !include_dirs) continue;
    if (!match.matches(name)) continue;
    DirEntry e;
    e.name = std::move(name);
    e.is_dir = is_dir;
    e.size = is_dir ? 0 : (static_cast<std::uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
    local_time_of(fd.ftLastWriteTime, e.date, e.hour, e.minute, e.second);
    out.push_back(std::move(e));
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return out;
}

}  // namespace rz::platform::detail

namespace rz::platform::detail {

std::vector<std::string> os_file_names(const std::string& host_dir) {
  std::vector<std::string> out;
  const std::string base = host_dir + (host_dir.back() == '\\' ? "" : "\\");
  WIN32_FIND_DATAW fd{};
  HANDLE h = FindFirstFileW(wide(base + "*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    std::string name;
    if (narrow(fd.cFileName, name)) out.push_back(std::move(name));
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return out;
}

bool os_erase_host_file(const std::string& host) { return DeleteFileW(wide(host).c_str()) != 0; }

}  // namespace rz::platform::detail
