// RIREZODO: one whole run. Settings and run state, the screen frame, the
// control-directory prompt, the public-space table, the log and its header,
// the drive scan, the drive loop (definition refresh and start-up batch
// files per drive), the closing lines, the copies of the log, the tone and
// the final key.
#pragma once

#include <functional>
#include <string>

#include "driver/driver_state.h"
#include "run/run.h"

namespace rz::driver {

// The title on row 1 and at the head of the log (code page 852).
extern const char* const kTitle;
// A preview's own first and last lines of the log: nothing is changed.
extern const char* const kPreviewFirstLine;
extern const char* const kPreviewLastLine;

// The screen frame: `title` (CMITTELEPIT) and the date on row 1, double
// rules on rows 2 and 23.
void draw_frame(run::Run& run, const std::string& title);
// The folder the log goes to: the start directory, or the folder the run was
// given for it (made when missing, one level).
std::string log_folder(run::Run& run);
// The log's path and the address review report's, in log_folder (a
// preview's have names of their own).
std::string log_file_path(run::Run& run);
std::string report_path(run::Run& run);
// The tone and the final key, both only with an operator.
void end_of_run(run::Run& run);

// Sets the start directory of the run state (CTELEPDIR) and returns the
// driver's start-up values: CCURDRV, CEXE, CEXEDATE, CEXETIME and
// CMITTELEPIT (the others keep their initial values).
DriverState start_run_state(run::RunState& state);

// One drive of the drive loop: lists the control directory's batch files
// into ABATCHEK, has the application directory refreshed (noted in CRET and
// AEXEDIRKATALOGUS) and every batch file processed, and writes the drive's
// lines. REQUIRES: CCSEREEXEDIR holds the control directory name and
// AKTJELLEG is built.
void process_drive(run::Run& run, DriverState& d, char drive);

// Runs the program and returns its exit code: 0 after Esc at the prompt and
// at an end with every data folder prepared, 2 at an end that left something
// undone (RunSummary::exit_code: a folder left alone, also when its files
// could not be saved first) or after N at the definition-source
// question, 1 when another run holds a control directory or when an
// administrator's run has no place for its log or report (record_places.h). Quit at the
// run-time error prompt throws ProgramExit{1}; a cancel throws
// console::Cancelled. Either way the
// caller closes the tables and the log (close_log) before exiting.
int RIREZODO(run::Run& run);

// RIREZODO with every way out handled: the exit code of the run, 1 after
// Quit at the run-time error prompt, a cancel or an unexpected failure. On
// return every table is closed and the log is closed.
int run_program(run::Run& run) noexcept;

// `body` (RIREZODO, or another whole run such as the undo) with every way
// out handled as run_program handles it.
int run_guarded(run::Run& run, const std::function<int(run::Run&)>& body) noexcept;

// Closes every table and the log (a Quit while tables are written back only
// sets the exit code to 1).
void close_everything(run::Run& run, int& code) noexcept;

}  // namespace rz::driver
