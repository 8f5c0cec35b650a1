// The host side of a preview's copies on Windows.
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <system_error>

#include "platform/overlay_internal.h"
#include "platform/win32/names_win32.h"

namespace rz::platform::detail {

char os_separator() { return '\\'; }

std::string os_stored_spelling(const std::string& host) {
  WIN32_FIND_DATAW found{};
  HANDLE h = FindFirstFileW(wide(host).c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return host;
  FindClose(h);
  std::string name;
  const std::size_t slash = host.find_last_of('\\');
  if (slash == std::string::npos || !narrow(found.cFileName, name)) return host;
  return host.substr(0, slash + 1) + name;
}

bool os_make_private_dir(std::string& host) {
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
    if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

int os_make_host_dir(const std::string& host) {
  if (CreateDirectoryW(wide(host).c_str(), nullptr)) return 0;
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS && os_is_dir(host)) return 0;
  return static_cast<int>(error);
}

int os_copy_host_file(const std::string& from, const std::string& to) {
  // CopyFile keeps the last-write time and the attributes.
  if (CopyFileW(wide(from).c_str(), wide(to).c_str(), FALSE)) return 0;
  return static_cast<int>(GetLastError());
}

void os_remove_tree(const std::string& host) {
  const std::filesystem::path root(wide(host));
  std::error_code ec;
  // A read-only copy (of a read-only original) cannot be removed as it is.
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  std::filesystem::remove_all(root, ec);
}

}  // namespace rz::platform::detail
