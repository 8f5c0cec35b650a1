// The refresh of an application directory: on a drive whose control
// directory holds start-up batch files, that directory is the application's
// own. The start directory brings its definition tables and form files up
// to date there.
#pragma once

#include <string>
#include <string_view>

#include "run/run.h"

namespace rz::definitions {

// Refreshes the application directory CDRV + ":" + CEXEDIR ("C", "\TQEXE")
// from the start directory (CTELEPDIR): the definition tables of the refresh
// list record by record, then the form-file families. Returns "C:\TQEXE"
// when it was refreshed; "" when it holds no "i_vefom.*" entry (nothing is
// reported or changed then) or cannot be made the current location. The
// refresh works in that directory, made current by FLIBCHANGE; the current
// location on return is the one on entry.
// REQUIRES: no table is open under the aliases "DEF" and "AppAlias".
std::string FEXEDIRMODOSITO(run::Run& run, std::string_view CDRV, std::string_view CEXEDIR);

}  // namespace rz::definitions
