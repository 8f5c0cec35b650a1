// The progress lines of a conversion cut short in a data folder: the
// journal (recovery/replacement_journal.h) settles it, these say how.
#pragma once

#include "recovery/replacement_journal.h"

namespace rz::run {
struct Run;
}

namespace rz::conversion {

// The progress line for a settlement (none when there was no journal).
// False when it is stuck: the folder must then be left alone.
bool report_settlement(run::Run& run, const recovery::Settlement& s);

// The same for the data folder FLIBCHANGE made current (the default table
// directory), with a progress line when a journal was found. False when it
// is stuck: the folder must then be left alone.
bool settle_interrupted_conversion(run::Run& run);

}  // namespace rz::conversion
