// The context of one run: the screen, the run-time error prompt, the work
// areas, the run state and the progress log. Created by RIREZODO and passed
// explicitly to every step; there are no hidden globals, so a whole run can
// be driven in-process on the headless console with temporary drive folders.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "recovery/backup_set.h"
#include "base/runtime_error.h"
#include "console/screen.h"
#include "run/run_state.h"
#include "run/run_summary.h"
#include "platform/fs.h"

namespace rz::tables {
class Workspace;
}

namespace rz::run {

// How the run was started: with an operator at the console (the default),
// or unattended, with the answers given beforehand.
struct RunSettings {
  bool unattended = false;            // no key is waited for; answers below
  std::string control_dir = "TQEXE";  // the control directory's name
  char empty_invoices = 'N';          // "in this folder invoices later?" (I/N)
  char mark = 'I';                    // "mark invoiced customers?" (I/N)
  std::string log_dir;                // the log's folder ("" = start directory)
  // A preview: the run changes nothing on the drives (platform/preview.h is
  // on); its log and report have names of their own.
  bool preview = false;
  // --apply-review: the edited review report to write back (a path as the
  // program names files, code page 852).
  std::string review_file;
  // Addresses are split in detail (building, staircase, floor, door too),
  // and the review report has the columns of those parts.
  bool detailed = false;
  // Receives every progress line as it is written (code page 852);
  // unattended runs send them to standard output.
  std::function<void(std::string_view)> echo;
};

struct Run {
  Run(console::Screen& s, ErrorPrompt& e, tables::Workspace& w)
      : screen(s), errors(e), db(w) {}
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  console::Screen& screen;
  ErrorPrompt& errors;
  tables::Workspace& db;
  RunState state;
  RunSettings settings;
  // What the run did, for the summary and the exit code.
  RunSummary summary;
  // False when the operator chose to go on without the start directory's
  // definition sources: application directories are then not refreshed.
  bool refresh_definitions = true;
  // The log file while NLOGFNBR > 0, and its path once it was created.
  std::unique_ptr<platform::File> log_file;
  std::string log_path;
  // The originals of every file the run replaces or changes, per folder.
  recovery::BackupSet backups;

  // The progress line: shown in the message area and appended to the log
  // (converted to code page 1250 unless `convert` is false). Always true.
  bool FTCMOZI(std::string_view text, bool convert = true);

  // Windows over the run's window stack and its settings (AWINDOWS,
  // M_ABLAK, M_ATTR): what a step opens there it closes again.
  console::Windows windows() { return console::Windows(screen, state.AWINDOWS, state.M_ABLAK, state.M_ATTR); }
};

}  // namespace rz::run
