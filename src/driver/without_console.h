// A run without a console: the screen kept in memory only, the answers
// taken from the settings, every progress line sent to standard output, and
// run-time errors answered without an operator.
#pragma once

#include "run/run.h"

namespace rz::driver {

// What the program was started to do.
enum class Work { prepare, preview, undo, undo_trial, apply_review, apply_review_trial };

// Runs `work` without a console and returns the exit code. `settings`
// supplies the answers (its `unattended` is set here); `backups` false turns
// the backups off.
int run_without_console(run::RunSettings settings, bool backups, Work work);

// Runs `work` on the given run context (console or not) with every way out
// handled; the exit code.
int run_work(run::Run& run, Work work) noexcept;

}  // namespace rz::driver
