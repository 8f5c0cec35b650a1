// The host side of a preview's copies on Windows.
#include <windows.h>

#include <atomic>

#include "platform/overlay_internal.h"
#include "platform/win32/names_win32.h"

namespace rz::platform::detail {

char os_separator() { return '\\'; }

// FindFirstFileW reports the last name as the file system stores it, which replaces the last
// component; e.g. "C:\DATA\kupci.dbf" may become "C:\DATA\KUPCI.DBF".
std::string os_stored_spelling(const std::string& host) {
  WIN32_FIND_DATAW found{};
  HANDLE h = FindFirstFileW(wide(host).c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return host;
  FindClose(h);
  std::string name;
  const std::size_t slash = host.find_last_of('\\');
  // The path comes back unchanged when it has no backslash, is not found, or its stored name does
  // not fit code page 852.
  if (slash == std::string::npos || !narrow(found.cFileName, name)) return host;
  return host.substr(0, slash + 1) + name;
}

bool os_make_private_dir(std::string& host) {
  // The counter is shared by every call and thread, so names within one process differ even when
  // calls overlap.
  static std::atomic<unsigned> counter{0};
  wchar_t buf[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, buf);
  if (n == 0 || n > MAX_PATH) return false;
  std::string temp;
  // The copies are named in code page 852 like every host path here.
  if (!narrow(std::wstring_view(buf, n), temp)) return false;
  if (!temp.empty() && temp.back() != '\\') temp += '\\';
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = temp + "RZPROBA." + std::to_string(GetCurrentProcessId()) + "." +
                                  std::to_string(counter.fetch_add(1));
    if (CreateDirectoryW(wide(candidate).c_str(), nullptr)) {
      host = candidate;
      return true;
    }
    // An existing name moves on to the next counter value; any other error gives up at once, as do
    // 100 clashes.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

int os_make_host_dir(const std::string& host) {
  if (CreateDirectoryW(wide(host).c_str(), nullptr)) return 0;
  const DWORD error = GetLastError();
  // An existing directory counts as made; an existing file of that name does not.
  if (error == ERROR_ALREADY_EXISTS && os_is_dir(host)) return 0;
  return static_cast<int>(error);
}

int os_copy_host_file(const std::string& from, const std::string& to) {
  // CopyFile keeps the last-write time and the attributes.
  if (CopyFileW(wide(from).c_str(), wide(to).c_str(), FALSE)) return 0;
  return static_cast<int>(GetLastError());
}

// Empties the folder depth first, clearing each file's attributes before deleting it, then removes
// the folder itself.
void os_remove_tree(const std::string& host) {
  const std::wstring dir = wide(host);
  WIN32_FIND_DATAW found{};
  HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &found);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = dir + L"\\" + name;
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        std::string inner;
        // The recursion takes the code page 852 form, so a subfolder whose path does not narrow is
        // not descended.
        if (narrow(path, inner)) os_remove_tree(inner);
      } else {
        // A read-only copy (of a read-only original) cannot be erased as it is.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(h, &found));
    FindClose(h);
  }
  RemoveDirectoryW(dir.c_str());
}

}  // namespace rz::platform::detail
