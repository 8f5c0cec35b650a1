// What the command line's options ask of the run: the answers given
// beforehand and the work to do.
#pragma once

#include "driver/command_line.h"
#include "run/run.h"
#include "driver/without_console.h"

namespace rz::driver {

// The settings of the run (names converted from the command line's UTF-8 to
// code page 852); options not given keep the defaults: control directory
// TQEXE, empty invoice tables "N", marking "I", the log in the start
// directory.
run::RunSettings settings_of(const Options& options);

// Prepare, its preview, undo, the undo's dry run, the apply of an edited
// review report or its dry run.
Work work_of(const Options& options);

}  // namespace rz::driver
