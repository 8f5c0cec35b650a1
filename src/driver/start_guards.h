// What is checked before a run changes anything: that no other run works on
// the same start directory or the same application directories (operating-
// system locks held for the whole run), and that the start directory holds
// what the definition refresh installs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "run/run.h"
#include "platform/run_lock.h"

namespace rz::driver {

// The run lock of the current directory, the start directory. False (and a
// message line, UTF-8) when another run holds it; a directory that cannot be
// locked at all (a read-only medium) does not stop the run.
bool lock_start_directory(std::unique_ptr<platform::RunLock>& lock, std::string& message);

// The run locks of every drive's control directory (CCSEREEXEDIR). False
// after a progress line on the screen when another run holds one.
bool lock_control_directories(run::Run& run, const std::string& CCSEREEXEDIR,
                              std::vector<std::unique_ptr<platform::RunLock>>& locks);

// The start directory's files the refresh installs that are missing (table
// names and form-file families), in the refresh list's order.
std::vector<std::string> missing_definition_sources(const std::string& start_dir);

// When some drive's control directory (CCSEREEXEDIR) is an application directory that
// would be refreshed and the start directory lacks the source of a
// definition table, asks in a window (which names every missing source)
// whether to go on without the refresh; a missing form-file family alone
// asks nothing. False when
// the answer is N (or Esc): the run ends with nothing touched. When the run
// goes on without the refresh, refresh_definitions is false and the summary
// says why.
bool confirm_definition_sources(run::Run& run, const std::string& CCSEREEXEDIR);

}  // namespace rz::driver
