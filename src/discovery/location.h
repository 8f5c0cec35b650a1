// The working location: current drive, current directory and the default
// directory for table files, switched together so that tables can be opened
// by their bare names inside a data folder or an application directory.
#pragma once

#include <string>
#include <string_view>

#include "run/run.h"

namespace rz::discovery {

// "\" + the current directory of the current drive ("\" at a drive root).
std::string DIRNAME();

// Switches drive, default directory and current directory to `target` (a
// location "D:\DATA\CEG1", a directory "\DATA" on the current drive, or a
// bare drive "D:" meaning its root). Returns the location current on entry,
// whatever happened; failures are reported as progress lines only.
std::string FLIBCHANGE(run::Run& run, std::string_view target);

}  // namespace rz::discovery
