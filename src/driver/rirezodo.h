// RIREZODO: one whole run. Settings and run state, the screen frame, the
// control-directory prompt, the public-space table, the log and its header,
// the drive scan, the drive loop (definition refresh and start-up batch
// files per drive), the closing lines, the copies of the log, the tone and
// the final key.
#pragma once

#include "driver/run.h"

namespace rz::driver {

// The title on row 1 and at the head of the log (code page 852).
extern const char* const kTitle;

// Fills the start-up members of the run state: CCURDRV, CTELEPDIR, CEXE,
// CEXEDATE, CEXETIME and CMITTELEPIT (the others keep their initial values).
void start_run_state(RunState& state);

// Runs the program and returns its exit code: 0 after Esc at the prompt and
// at the normal end. Quit at the run-time error prompt throws
// console::ProgramExit{1}; a cancel throws console::Cancelled. Either way the
// caller closes the tables and the log (close_log) before exiting.
int RIREZODO(Run& run);

}  // namespace rz::driver
