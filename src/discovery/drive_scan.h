// The drive scan: which of the drives C: to Z: hold start-up batch files in
// the control directory.
#pragma once

#include <string>
#include <string_view>

#include "run/run.h"

namespace rz::discovery {

// The number of plain files in a directory ("C:\" or "C:"; trailing blanks
// are ignored).
int DIREX(std::string_view dir);

// The letters of the drives, in drive order, whose root holds a plain file
// and whose control directory `name` holds at least one "*.BAT" entry.
// Pauses 0.1 s before each drive (a key pressed meanwhile is used up) and
// reports both passes as progress lines.
// REQUIRES: `name` holds no drive, no backslash and no trailing blanks.
std::string FDRIVELISTA(run::Run& run, std::string_view name);

}  // namespace rz::discovery
