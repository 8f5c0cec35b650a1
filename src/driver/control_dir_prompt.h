// The control-directory prompt of the start of the run.
#pragma once

#include <string>

#include "run/run.h"

namespace rz::driver {

// Asks for the control directory in a window over rows 10 to 14: CCSEREEXEDIR
// is set to the name the run was given ("TQEXE" by default) padded to 60
// columns, edited through "@KS30" and accepted only when not blank and free
// of backslashes. False when left with Esc (the variable then holds its
// value from before). Trailing blanks stay.
bool ask_control_directory(run::Run& run, std::string& CCSEREEXEDIR);

// Says on standard error that an unattended run's control directory name
// was refused (no window shows it).
void report_refused_control_directory();

}  // namespace rz::driver
