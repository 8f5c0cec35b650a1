// The progress log "VevOdedivozeRuvaviriro.LOG": CR LF + line per reported
// line, in code page 1250 (HU852) unless a line is reported unconverted.
// Run::FTCMOZI (run/run.h) writes the lines; these two open and close it.
#pragma once

#include <string_view>

#include "run/run.h"

namespace rz::run {

inline constexpr std::string_view kLogName = "VevOdedivozeRuvaviriro.LOG";
// A preview's log, so that the log of the last real run is kept.
inline constexpr std::string_view kPreviewLogName = "RIREZODO_PROBA.LOG";

// Creates the log file new (an existing one is emptied), read-write, others
// may read and write it meanwhile. NLOGFNBR becomes positive, or -1 when the
// file cannot be created (the lines then appear on the screen only).
// Returns 0, or the error number of the failed creation.
int create_log(Run& run, std::string_view path);
// Closes the log file; nothing to do when it was never created.
void close_log(Run& run);

// A line that may come after the log was closed (an error met without an
// operator while the log is copied): a progress line while the log is open;
// once it is closed, appended to the closed log file and echoed.
void report_line(Run& run, std::string_view text);
// A line for the record only: appended to the log while it is open, and
// echoed, but not shown in the message area (the summary's record of the
// answers and backups, which would push the closing lines off the screen;
// the last line of a run that ends early, when the screen is given back).
void log_line(Run& run, std::string_view text);

}  // namespace rz::run
