// The program's command line: the options an administrator types, in the two
// spellings users know ("--name" and "/name", letters in any case), and the
// usage text. Parsing only; what an option does is up to the run.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz::driver {

struct Options {
  bool help = false;        // --help, -h, /?: usage text, nothing else
  bool version = false;     // --version: version and build date, nothing else
  bool dry_run = false;     // --dry-run, /PROBA: a preview that changes nothing
  bool unattended = false;  // --unattended, /AUTO: no console, no keys waited for
  bool no_backup = false;   // --no-backup: files are replaced without a copy
  bool undo = false;        // --undo: restores the newest backups
  bool detailed = false;    // --detailed, /RESZLETES: addresses split in detail
  // --control-dir NAME: the control directory instead of asking (as typed).
  std::optional<std::string> control_dir;
  // --empty-invoices I|N: the answer for a data folder without invoices.
  std::optional<bool> empty_invoices;
  // --mark I|N: the answer to the marking question.
  std::optional<bool> mark;
  // --log-dir DIR: where the log and report are written (as typed).
  std::optional<std::string> log_dir;
  // --apply-review FILE, /JAVITAS FILE: the edited review report whose
  // corrections are written into the tables (as typed).
  std::optional<std::string> apply_review;

  friend bool operator==(const Options&, const Options&) = default;
};

struct ParsedCommandLine {
  Options options;
  // Empty when the command line was understood; otherwise one line naming
  // the option that was not (UTF-8, without the usage hint).
  std::string error;
  bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name. An option's value follows it
// as the next argument, or after "=" ("--mark=N") or ":" ("/MARK:N").
ParsedCommandLine parse_command_line(const std::vector<std::string>& args);

// The usage text (UTF-8, ends with a line end): a Hungarian line and an
// English line per option, and the exit codes.
std::string usage_text();

// The line after an error: where to find the usage text.
std::string usage_hint();

// "RIREZODO <version>, <build date yyyy-mm-dd>" and a line end.
std::string version_text();

}  // namespace rz::driver
