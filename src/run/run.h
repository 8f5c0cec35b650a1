// The context of one run: the screen, the run-time error prompt, the work
// areas, the run state and the progress log. Created by RIREZODO and passed
// explicitly to every step; there are no hidden globals, so a whole run can
// be driven in-process on the headless console with temporary drive folders.
#pragma once

#include <memory>
#include <string_view>

#include "base/runtime_error.h"
#include "console/screen.h"
#include "run/run_state.h"
#include "run/run_summary.h"
#include "platform/fs.h"

namespace rz::tables {
class Workspace;
}

namespace rz::run {

struct Run {
  Run(console::Screen& s, ErrorPrompt& e, tables::Workspace& w)
      : screen(s), errors(e), db(w) {}
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  console::Screen& screen;
  ErrorPrompt& errors;
  tables::Workspace& db;
  RunState state;
  // What the run did, for the summary and the exit code.
  RunSummary summary;
  // False when the operator chose to go on without the start directory's
  // definition sources: application directories are then not refreshed.
  bool refresh_definitions = true;
  // The log file while NLOGFNBR > 0.
  std::unique_ptr<platform::File> log_file;

  // The progress line: shown in the message area and appended to the log
  // (converted to code page 1250 unless `convert` is false). Always true.
  bool FTCMOZI(std::string_view text, bool convert = true);
};

}  // namespace rz::run
