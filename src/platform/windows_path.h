// Windows path syntax, shared by the Linux and Windows implementations of
// fs.h: splitting a path into drive and names, making it absolute against a
// drive's current directory, and DOS wildcard matching. No file system access.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rz::platform::detail {

// Longest path the file functions take (MAX_PATH without the terminator).
inline constexpr std::size_t kMaxPath = 259;

// Windows error numbers for malformed paths.
inline constexpr int kErrInvalidName = 123;
inline constexpr int kErrFilenameTooLong = 206;

// A path made absolute: drive letter (upper case) and the names below the
// root, "." and ".." resolved, trailing dots and blanks of names dropped.
struct AbsPath {
  char drive = 0;
  std::vector<std::string> names;
  // Backslash-joined names, no leading or trailing backslash ("" at the root).
  std::string dir_text() const;
};

// The drive letter a path names (upper case), or 0 when it names none.
char path_drive(std::string_view path);

// Parses `path` against `current_drive` and that drive's (or the named
// drive's) current directory from `current_dir_of`. Returns 0 or an error
// number (3 empty path, 123 bad character or drive, 206 too long).
int make_absolute(std::string_view path, char current_drive,
                  const std::function<std::string(char)>& current_dir_of, AbsPath& out);

// Splits a listing pattern into its directory part (with its drive and
// trailing separator, may be empty) and its last part, the mask.
void split_pattern(std::string_view pattern, std::string_view& dir, std::string_view& mask);

// DOS wildcard match, letters compared without regard to case: * any run,
// ? one character (or none before a dot or at the end), "*.*" and a trailing
// "." also match names without a dot.
bool wildcard_match(std::string_view mask, std::string_view name);

// The same match with the mask translated once, for matching many names.
class WildcardMask {
 public:
  explicit WildcardMask(std::string_view mask);
  bool matches(std::string_view name) const;

 private:
  std::string tokens_;
};

// Letter case folding of file names (ASCII and the accented letters of
// code page 852).
unsigned char fold_name_char(unsigned char c);
bool names_equal(std::string_view a, std::string_view b);


}  // namespace rz::platform::detail
