// Creating a directory.
#include <windows.h>

#include "platform/drives_internal.h"
#include "platform/fs.h"
#include "platform/win32/names_win32.h"

namespace rz::platform {

int make_dir(std::string_view path) {
  detail::HostPath hp = detail::resolve(path);
  // Resolution errors are passed on unchanged.
  if (hp.error != 0) return hp.error;
  if (CreateDirectoryW(detail::wide(hp.host).c_str(), nullptr)) return 0;
  const DWORD error = GetLastError();
  // An existing directory counts as success, so making one twice returns 0; an existing file of
  // that name returns ERROR_ALREADY_EXISTS.
  if (error == ERROR_ALREADY_EXISTS) {
    const DWORD attributes = GetFileAttributesW(detail::wide(hp.host).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  }
  // Any other failure returns the Windows error code as it is.
  return static_cast<int>(error);
}

}  // namespace rz::platform
