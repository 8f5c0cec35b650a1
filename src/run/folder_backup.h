// The run's hook into the backups: called once per folder before the run
// first changes a file there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "run/run.h"

namespace rz::run {

// Saves the files of `folder` matching `patterns` into the run's backup of
// that folder. True when the run may change them (saved, or backups turned
// off); false, with a progress line, when the folder must be left alone
// (too little free space, or a file that could not be saved).
bool backup_before_change(Run& run, std::string_view folder, const std::vector<std::string>& patterns);

}  // namespace rz::run
