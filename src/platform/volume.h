// Directories as a whole and the volumes they lie on: what backups need
// beyond the file operations of fs.h.
#pragma once

#include <cstdint>
#include <string_view>

namespace rz::platform {

// Renames a directory; a directory or file of the new name is not replaced.
// Returns 0 or the error number.
int rename_dir(std::string_view from, std::string_view to);

// The bytes free for this program on the volume that holds the directory
// `dir`; false when the system cannot tell.
bool free_space(std::string_view dir, std::uint64_t& bytes);

// True when the volume that holds `path` (a directory or file) takes no
// writes (a read-only medium, share or mount), so that a refused write can
// be told apart from a refused right; false when it takes them or cannot be
// asked.
bool read_only_volume(std::string_view path);

}  // namespace rz::platform
