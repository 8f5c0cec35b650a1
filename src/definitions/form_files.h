// The form-file families of the application directory (I_VEFOM*, I_KONTO*,
// I_TRFOM*): every file of a family in the start directory replaces or joins
// the application's file of the same name.
#pragma once

#include <string_view>

namespace rz::definitions {

// Copies every plain file of `from_dir` whose name matches `family` followed
// by `pattern` ("I_VEFOM" and "*.*") into `to_dir`, replacing a file of the
// same name. Each file is replaced in one step (old or whole new file).
// The run's backup of `to_dir` records the files' new contents before they
// are copied (recovery::record_replacing; a family whose record cannot be
// written is not copied). A file that cannot be copied is passed over
// without a word, and so is a family with no file. Names are used as files, never as commands, so no character in
// either directory changes what is copied.
void copy_file_family(std::string_view from_dir, std::string_view family,
                      std::string_view pattern, std::string_view to_dir);

}  // namespace rz::definitions
