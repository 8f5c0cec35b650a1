// Where a run's record goes: the log and the address review report, in the
// start directory or the folder given for them. An administrator's run
// (unattended, or with a log folder given) is trusted by that record, so it
// makes sure of both places before it changes anything and does not start
// without them; an operator's run goes on without a log it cannot write, and
// its summary says so.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "run/run.h"

namespace rz::driver {

// A place that cannot take what is to be written there: its path and the
// reason in words (code page 852).
struct PlaceFault {
  std::string place;
  std::string reason;
};

// Why writing `path` failed with the error number `error`, in words: the
// drive or folder missing, read-only, access denied, no space left, a folder
// or file in the way, held by another program.
std::string place_reason(std::string_view path, int error);

// True for an administrator's run: unattended, or with a log folder given.
bool record_required(const run::Run& run);

// The fault of the log's folder, the report's place or the log's place
// (`log`, `report`: their paths), looked at without changing anything but
// making the log folder given when it is missing; nothing when each can be
// written (the log created or the one there opened to be written, the
// report put in place).
std::optional<PlaceFault> record_place_fault(const std::string& log, const std::string& report);

// An administrator's run looks at the places of its log and report before
// it takes anything, its run locks included (on Windows the lock of a
// control directory is a file in it): when one cannot take its file, a line
// names the place and the reason and the result is false. Always true for
// an operator's run.
bool record_places_ready(run::Run& run, const std::string& log, const std::string& report);

// Creates the log (`log`, with the report to go to `report`). An
// administrator's run first looks at both places; when one cannot take its
// file it writes a line naming the place and the reason and returns false,
// with nothing created or changed. Otherwise true: the log is open, or, for
// an operator's run whose log cannot be created, the run goes on without it
// and the summary names the log and the reason.
bool open_run_record(run::Run& run, const std::string& log, const std::string& report);

}  // namespace rz::driver
