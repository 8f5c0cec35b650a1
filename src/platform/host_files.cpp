/*
 * Turns names of files on this machine into Windows-style drive paths. Each file's absolute parent
 * folder becomes a drive letter from C onward, and that set of drives is then installed through
 * use_host_drives. The caller's list is replaced only when every step succeeds.
 */
#include "platform/host_files.h"

#include <filesystem>
#include <system_error>

#include "platform/fs.h"
#include "platform/testing.h"

namespace rz::platform {

namespace stdfs = std::filesystem;

bool is_host_path(std::string_view path) {
  // A backslash, or a colon as the second character, marks a Windows path.
  if (path.empty() || path.find('\\') != std::string_view::npos) return false;
  if (path.size() >= 2 && path[1] == ':') return false;
  std::error_code ec;
  // The error_code overload reports a failure as false and does not throw.
  return stdfs::exists(stdfs::path(path), ec);
}

bool use_host_drives(const std::vector<std::pair<char, std::string>>& drives, std::string& error) {
  if (drives.empty()) {
    error = "no drive given";
    return false;
  }
  // The letter of the first pair is passed as the current drive.
  return testing::set_drives(drives, drives.front().first, "", &error);
}

bool map_host_files(std::vector<std::string>& paths, std::string& error) {
  std::vector<std::pair<char, std::string>> drives;
  std::vector<std::string> mapped;
  for (const std::string& p : paths) {
    std::error_code ec;
    const stdfs::path full = stdfs::absolute(stdfs::path(p), ec);
    if (ec) {
      error = "cannot find " + p;
      return false;
    }
    const std::string folder = full.parent_path().string();
    char letter = 0;
    for (const auto& [l, root] : drives) {
      // Folders are matched by exact string. For /a/x, /b/y and /a/z the results are C:\x, D:\y
      // and C:\z.
      if (root == folder) letter = l;
    }
    if (letter == 0) {
      // C through Z gives at most 24 folders.
      if (drives.size() == 'Z' - 'C' + 1) {
        error = "too many folders";
        return false;
      }
      letter = static_cast<char>('C' + drives.size());
      drives.emplace_back(letter, folder);
    }
    mapped.push_back(std::string(1, letter) + ":\\" + full.filename().string());
  }
  // With no paths, drives is empty and this fails with "no drive given".
  if (!use_host_drives(drives, error)) return false;
  // `paths` stays untouched when any step fails.
  paths = std::move(mapped);
  return true;
}

}  // namespace rz::platform
