// A whole run in-process: temporary drive folders, the headless console with
// scripted keys, a scripted run-time error prompt, the work areas and the run
// context, wired as main() wires the real ones.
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

struct RunHarness {
  explicit RunHarness(std::string_view letters = "C", char current = 'C',
                      std::string_view dir = "\\RIREZODO")
      : drives(letters, current, dir) {}
  RunHarness(const RunHarness&) = delete;
  RunHarness& operator=(const RunHarness&) = delete;

  TempDrives drives;
  platform::HeadlessDevice device;
  console::Screen screen{device};
  test::ScriptedErrorPrompt errors;
  tables::Workspace db{errors};
  run::Run run{screen, errors, db};
};

// A log or line with every "yyyy.mm.dd" date and "hh:mm:ss" / "hh:mm" time
// replaced by those letters, so that runs compare byte for byte.
std::string mask_times(std::string_view text);

}  // namespace rz::test
