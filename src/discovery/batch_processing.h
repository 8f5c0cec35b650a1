// Start-up batch files: every data folder that a batch file's CLP_PATH
// settings name is checked for invoices, its customer and partner tables are
// extended, and invoiced customers are marked on request.
#pragma once

#include <string_view>

#include "conversion/public_space_types.h"
#include "run/run.h"

namespace rz::discovery {

// Handles one batch file. `file` is its name as listed, `dir` the control
// directory ("D:\TQEXE"); addresses are split with AKTJELLEG. False when the
// file holds no "SET CLP_PATH=" or a folder ended the processing early (no
// invoice table, invoice table not opened, "N" or Esc at the empty-table
// question); true once every folder was prepared. Each folder is made
// current (FLIBCHANGE) while it is prepared; the location is the one of the
// call on return, and no table is open.
bool FKONVERTAL(run::Run& run, std::string_view file, std::string_view dir,
                const conversion::PublicSpaceTable& AKTJELLEG);

}  // namespace rz::discovery
