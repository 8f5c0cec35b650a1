// Undo: the same drives, batch files, data folders and application
// directories as a run finds, each put back from its newest backup.
#pragma once

#include <string>
#include <vector>

#include "run/run.h"

namespace rz::driver {

// The undo run's own log, so that the log of the run it undoes is kept.
inline constexpr std::string_view kUndoLogName = "RIREZODO_VISSZA.LOG";
inline constexpr std::string_view kUndoTrialLogName = "RIREZODO_VISSZA_PROBA.LOG";

// The application directory and the data folders of the control directory
// `name` on `drive`, as a run would find them, each once, in the order a run
// prepares them.
std::vector<std::string> folders_of_drive(char drive, const std::string& name);

// The whole undo: frame, the control-directory prompt (or the name given),
// the log, the drive scan, and per folder found the restore of its newest
// backup, each reported as a progress line. A dry run changes nothing and
// says what it would restore. A folder's replacement journal is settled
// before its backup is restored. Returns the exit code: 0 when every backup
// found was restored, 2 when a folder was refused or could not be restored,
// or when there was nothing to undo (a line says so); 1 when the program was
// ended (Quit, cancel).
int run_undo(run::Run& run, bool dry_run);
// run_undo with every way out handled (run_guarded).
int run_undo_program(run::Run& run, bool dry_run) noexcept;

}  // namespace rz::driver
