// The preview of a run: RIREZODO as it stands, with its questions, its log
// (RIREZODO_PROBA.LOG) and its report (RIREZODO_PROBA_CIMEK.CSV), while
// every change below the drives lands on private copies that are thrown
// away at the end (platform/preview.h). No backups are made: nothing is
// replaced.
#pragma once

#include "run/run.h"

namespace rz::driver {

// Runs the preview with every way out handled (as run_program) and returns
// the exit code the real run would give (RunSummary::exit_code); 1 when the
// preview cannot start. The copies are gone on return.
int run_preview_program(run::Run& run) noexcept;

}  // namespace rz::driver
