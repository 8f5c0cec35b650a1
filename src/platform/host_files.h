// For the command-line tools, which are also given files of this machine by
// their own names (build/sample/c:/ORTEX/CEG1/I_TVEVO1.NTX): the folders
// that hold them become drives, so the system's file code, which works on
// Windows paths, reaches them without DOSDRIVES or a working directory
// inside a drive.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz::platform {

// True when `path` names an existing file or folder of this machine and is
// not written as a Windows path (no drive letter, no backslash).
bool is_host_path(std::string_view path);

// Gives the process the drives `drives` (letter, host folder) instead of
// the ones it started with, the first current at its root. False with a
// message when a folder does not exist.
bool use_host_drives(const std::vector<std::pair<char, std::string>>& drives, std::string& error);

// Turns host file names into Windows paths: each file's folder becomes a
// drive (C:, D:, ... in order, one per folder) and the file is named on it.
// REQUIRES: every one of `paths` is a host path (is_host_path). False with
// a message when the drives cannot be made.
bool map_host_files(std::vector<std::string>& paths, std::string& error);

}  // namespace rz::platform
