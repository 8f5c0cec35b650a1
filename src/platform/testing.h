// Hooks of the platform layer for every program but the one shipped: point
// the drives at host folders in-process, and find the host file behind a
// Windows path. Used by the tests and their fixtures
// (tests/support/temp_drives.h), the benchmarks, and the command-line tools
// through host_files.h; the shipped program takes its drives from the
// machine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz::platform::testing {

// Replaces the drives by `roots` (letter, host folder); drives not named do
// not exist. Makes `drive` current with `dir` (no drive, "" or "\A\B") as its
// directory; every other drive starts at its root. Clears injected faults.
// False (with a message) when the drive or directory does not exist.
bool set_drives(const std::vector<std::pair<char, std::string>>& roots, char drive,
                std::string_view dir, std::string* error = nullptr);

// Adds (or moves) one drive while set_drives is in force; the current drive
// and directories stay.
void add_drive(char letter, const std::string& root);

// Gives the process back the drives and location it had before set_drives.
void reset_drives();

// Makes the armed crash (fs.h, Fault::crash) a killed process instead of a
// power failure: the operating system keeps every write made, flushed or
// not. Until the next clear_faults.
void crash_keeps_writes(bool keep);

// Makes free_space (volume.h) report `bytes` for every volume until cleared
// (a negative value, or the next clear_faults / set_drives).
void inject_free_space(std::int64_t bytes);

// The host path a Windows path names ("" when its drive or a directory on the
// way does not exist).
std::string host_path(std::string_view path);

}  // namespace rz::platform::testing
