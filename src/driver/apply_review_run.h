// The apply of an edited address review report (--apply-review FILE,
// /JAVITAS FILE): the corrections a person made in a spreadsheet written
// into the tables of the data folders the report names, with the safety of
// a run: the backup before the first change of each folder, the
// replacement journal, an undo that gives back the state before it, and a
// dry run that changes nothing. Its own log, RIREZODO_JAVITAS.LOG, holds a
// line per row written or refused and a summary.
#pragma once

#include <string>
#include <string_view>

#include "run/run.h"

namespace rz::driver {

inline constexpr std::string_view kApplyLogName = "RIREZODO_JAVITAS.LOG";
// The dry run's log, so that the log of the last real apply is kept.
inline constexpr std::string_view kApplyTrialLogName = "RIREZODO_JAVITAS_PROBA.LOG";

// The apply of run.settings.review_file. Returns the exit code: 0 when
// every row that changes something was written, 2 when a row was refused,
// 1 when the file cannot be read or is no review report of this version.
// In a preview (run.settings.preview) everything is written into the
// preview's private copies.
int run_apply_review(run::Run& run);

// run_apply_review with every way out handled (run_guarded); a dry run in a
// preview of its own, whose exit code is the one the apply would give.
int run_apply_review_program(run::Run& run, bool dry_run) noexcept;

}  // namespace rz::driver
