// Reading start-up batch files: the batch text and the data-folder paths that
// its CLP_PATH settings name. Pure functions of their input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rz::discovery {

// The batch text of a file's bytes: one end-of-file byte (1A) at the very end
// dropped, a..z turned into A..Z, every other byte unchanged.
std::string batch_text(std::string_view raw);

// The data-folder paths of a batch text, in the order of first occurrence:
// the value after every "CLP_PATH=" up to the line end, one trailing
// backslash removed; values taken from variables ("%...") and values that a
// listed path begins with are skipped.
std::vector<std::string> collect_clp_paths(std::string_view text);

// A path completed with a drive: "\DATA" -> "D:\DATA", "DATA" and "" ->
// "D:\DATA" and "D:\", a path with a drive unchanged. The completion drive
// then becomes the path's drive letter.
std::string complete_path(std::string_view path, char& completion_drive);

}  // namespace rz::discovery
