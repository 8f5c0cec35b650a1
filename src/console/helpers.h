// Small screen helpers of the system's screen vocabulary: a centred line,
// the error tone, and a line with a key wait. No step of the run calls them;
// they complete the screen vocabulary beside the window operations.
#pragma once

#include <optional>
#include <string_view>

#include "console/screen.h"

namespace rz::console {

// Prints the text centred on an 80-column row (one column right of the exact
// middle; an odd text gets a trailing blank), unfolding it from the middle
// when `grow` (M_ABLAK) is set. With a colour pair, prints in it and puts
// the colour setting back. Always true.
bool CENTR(Screen& screen, bool grow, int row, std::string_view text,
           std::optional<std::string_view> colour = std::nullopt);
// The error tone: 50 Hz for 2 ticks.
void HIBAHANG(Screen& screen);
// Prints the text at column 0 of the row below the cursor, then waits for a
// key without time limit.
void KIIR(Screen& screen, std::string_view text);

}  // namespace rz::console
