// Drives on Windows are the system's own; tests may map letters to folders
// (testing.h). Names are matched by the file system without regard to case.
#include <windows.h>

#include "platform/drives_internal.h"
#include "platform/win32/names_win32.h"

namespace rz::platform::detail {

bool os_is_dir(const std::string& host) {
  // A path that cannot be read at all counts as no directory, because INVALID_FILE_ATTRIBUTES is
  // tested before the directory bit.
  DWORD a = GetFileAttributesW(wide(host).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool os_drive_root(char letter, std::string& root) {
  std::string r = std::string(1, letter) + ":\\";
  UINT type = GetDriveTypeW(wide(r).c_str());
  // Letters with no mounted root or of unknown type are refused, and root is left untouched then;
  // for 'd' the root tried is "d:\".
  if (type == DRIVE_NO_ROOT_DIR || type == DRIVE_UNKNOWN) return false;
  root = r;
  return true;
}

// Joins names under root into one host path and keeps the folder before the last name as parent;
// e.g. root "C:\" with {"A","B"} gives "C:\A\B" and parent "C:\A". host is set even when the
// target does not exist; with no names it is root itself.
int os_walk(const std::string& root, const std::vector<std::string>& names, std::string& host, bool& exists) {
  std::string path = root;
  std::string parent = root;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i + 1 == names.size()) parent = path;
    // No separator is added after a root that already ends in one, such as "C:\", nor before the
    // first name when root is empty.
    if (!path.empty() && path.back() != '\\') path += '\\';
    path += names[i];
  }
  exists = GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
  // A missing target is an error only when its parent is not a directory either; a missing file in
  // an existing folder still succeeds with exists false.
  if (!exists && !names.empty() && !os_is_dir(parent)) return 3;
  host = path;
  return 0;
}

bool os_start_location(char& drive, std::string& dir, std::string& error) {
  wchar_t buf[MAX_PATH + 1];
  DWORD n = GetCurrentDirectoryW(MAX_PATH + 1, buf);
  // A result above MAX_PATH is the buffer size needed, so such a long directory is refused rather
  // than cut short.
  if (n == 0 || n > MAX_PATH) {
    error = "The current directory cannot be read.";
    return false;
  }
  std::string cwd;
  if (!narrow(std::wstring_view(buf, n), cwd)) {
    error = "The current directory " + cwd + " has a name outside code page 852.";
    return false;
  }
  // A path that does not begin with a drive letter and ":\" fails here, such as a network share
  // path.
  if (cwd.size() < 3 || cwd[1] != ':' || cwd[2] != '\\') {
    error = "The current directory " + cwd + " lies on no drive.";
    return false;
  }
  char l = cwd[0];
  // Lowercase letters become uppercase, so "c:\WORK\" gives drive 'C' and dir "WORK"; a drive root
  // gives an empty dir.
  if (l >= 'a' && l <= 'z') l = static_cast<char>(l - 32);
  drive = l;
  dir = cwd.substr(3);
  while (!dir.empty() && dir.back() == '\\') dir.pop_back();
  return true;
}

void os_set_process_dir(const std::string& host) { SetCurrentDirectoryW(wide(host).c_str()); }

}  // namespace rz::platform::detail
