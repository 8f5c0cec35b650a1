// The record refresh of one definition table of the application directory:
// every group of the start directory's table replaces the application's
// records of that group, the other groups stay.
#pragma once

#include <string_view>

#include "definitions/refresh_list.h"
#include "run/run.h"

namespace rz::definitions {

// Refreshes the application table `entry.file` (with its index file of the
// same name) from `entry.source` in the start directory (CTELEPDIR). A table,
// index or source that cannot be opened, or an index key that cannot be
// evaluated, leaves the table as it was and is reported as a progress line.
// REQUIRES: the application directory is the current location and the
// default directory for tables (FEXEDIRMODOSITO's FLIBCHANGE made it so); no
// area uses the aliases "DEF" or "AppAlias".
// True when the table is up to date, false when it was left as it was.
bool refresh_definition_table(run::Run& run, const RefreshEntry& entry);

}  // namespace rz::definitions
