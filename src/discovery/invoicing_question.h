// The question asked for a data folder whose invoice table is empty.
#pragma once

#include <string>
#include <string_view>

#include "run/run.h"

namespace rz::discovery {

// Asks "<folder> mappában fog majd számlázni? (I/N)" in a window over rows 10
// to 13, with `answer` (one character) as the field's value, accepted only as
// "I" or "N". False when left with Esc; `answer` holds the accepted answer
// otherwise (and is what the next question of the batch file starts with).
bool ask_invoicing(run::Run& run, std::string_view folder, std::string& answer);

}  // namespace rz::discovery
