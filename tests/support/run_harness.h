// A whole run in-process: temporary drive folders, the headless console with
// scripted keys, a scripted run-time error prompt, the work areas and the run
// context, wired as main() wires the real ones. A RunSession is the same
// without the drives, for runs one after another on drives that outlive them.
//
//   rz::test::RunHarness h("CD", 'C', "\\RIREZODO");
//   h.device.push_key(13);
//   int code = rz::driver::run_program(h.run);
#pragma once

#include <string>
#include <string_view>

#include "base/runtime_error.h"
#include "console/screen.h"
#include "run/run.h"
#include "platform/headless/headless_device.h"
#include "support/scripted_error_prompt.h"
#include "support/temp_drives.h"
#include "tables/workspace.h"

namespace rz::test {

struct RunSession {
  RunSession() = default;
  RunSession(const RunSession&) = delete;
  RunSession& operator=(const RunSession&) = delete;

  platform::HeadlessDevice device;
  console::Screen screen{device};
  test::ScriptedErrorPrompt errors;
  tables::Workspace db{errors};
  run::Run run{screen, errors, db};
};

namespace detail {
// The drives as a base of RunHarness, so that they are made before the
// session and gone after it.
struct HarnessDrives {
  HarnessDrives(std::string_view letters, char current, std::string_view dir) : drives(letters, current, dir) {}
  TempDrives drives;
};
}  // namespace detail

struct RunHarness : detail::HarnessDrives, RunSession {
  explicit RunHarness(std::string_view letters = "C", char current = 'C',
                      std::string_view dir = "\\RIREZODO")
      : HarnessDrives(letters, current, dir) {}
};

// A log or line with every "yyyy.mm.dd" date, "hh:mm:ss" / "hh:mm" time and
// backup stamp ("yyyymmdd-hhmmss") replaced by those letters, so that runs
// compare byte for byte.
std::string mask_times(std::string_view text);

}  // namespace rz::test
