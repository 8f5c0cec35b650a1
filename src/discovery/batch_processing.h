// Start-up batch files: every data folder that a batch file's CLP_PATH
// settings name is checked for invoices, its customer and partner tables are
// extended, and invoiced customers are marked on request.
#pragma once

#include <string_view>

#include "run/run.h"

namespace rz::discovery {

// Handles one batch file. `file` is its name as listed, `dir` the control
// directory ("D:\TQEXE"). False when the file holds no "SET CLP_PATH=" or a
// folder ended the processing early (no invoice table, invoice table not
// opened, "N" or Esc at the empty-table question); true once every folder
// was prepared. The location is the one of the call on return, and no table
// is open.
bool FKONVERTAL(run::Run& run, std::string_view file, std::string_view dir);

}  // namespace rz::discovery
