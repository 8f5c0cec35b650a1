// Internal to the platform implementations: the drive table (which drive is
// current, each drive's current directory, where each drive's files live on
// the host) and the turning of Windows paths into host paths. The drive
// logic is shared; the os_* hooks are written once per operating system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/windows_path.h"

namespace rz::platform::detail {

// A Windows path turned into a host path.
struct HostPath {
  std::string host;       // the host path ("" on failure)
  AbsPath abs;            // the absolute Windows path
  bool exists = false;    // the named entry exists
  int error = 0;          // 0, or why the path cannot name anything
};

// Resolves `path`. An existing entry is found without regard to letter
// case; a missing last name keeps the case given (exists = false, error 0).
// A missing directory on the way gives error 3, a missing drive error 3.
// In a preview the result is the preview's view (overlay_internal.h): an
// operation that changes an existing entry sets it aside first.
HostPath resolve(std::string_view path);

// The host folder of a drive; false when the drive does not exist.
bool drive_root(char letter, std::string& root);

// ---- written once per operating system ----

// The drive's host folder without a test mapping; false when none.
bool os_drive_root(char letter, std::string& root);
// The host path of `names` below `root`; existing names found without regard
// to case. Returns 0, or 3 when a directory on the way is missing.
int os_walk(const std::string& root, const std::vector<std::string>& names, std::string& host, bool& exists);
// Makes the host folder the process's working directory (for programs
// the process starts).
void os_set_process_dir(const std::string& host);
// True when the host path is a directory.
bool os_is_dir(const std::string& host);
// The drive and directory the process started in; false with a message when
// the working directory lies on no drive.
bool os_start_location(char& drive, std::string& dir, std::string& error);

}  // namespace rz::platform::detail
