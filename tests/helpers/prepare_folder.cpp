// Test helper run as a child process: prepares the data folder D:\DATA
// through the start-up batch file D:\TQEXE\START.BAT, headless, as the
// program does, with the marking question answered "i"; so that a test can
// kill a preparation at any moment.
//
//   prepare_folder <host folder of C:> <host folder of D:>
//
// The progress log goes to C:\RIREZODO\PREPARE.LOG. Exits 0 when the run
// went through, 1 when it ended at an error prompt, 2 on bad arguments.
#include <cstdio>

#include "base/runtime_error.h"
#include "console/screen.h"
#include "conversion/public_space_types.h"
#include "discovery/batch_processing.h"
#include "run/progress_log.h"
#include "run/run.h"
#include "platform/headless/headless_device.h"
#include "platform/testing.h"
#include "support/scripted_error_prompt.h"
#include "tables/workspace.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: prepare_folder <host folder of C:> <host folder of D:>\n");
    return 2;
  }
  std::string error;
  if (!rz::platform::testing::set_drives({{'C', argv[1]}, {'D', argv[2]}}, 'C', "\\RIREZODO", &error)) {
    std::fprintf(stderr, "prepare_folder: %s\n", error.c_str());
    return 2;
  }
  rz::platform::HeadlessDevice device;
  rz::console::Screen screen(device);
  rz::test::ScriptedErrorPrompt errors;
  rz::tables::Workspace db(errors);
  rz::run::Run run(screen, errors, db);
  device.push_key('i');
  rz::run::create_log(run, "C:\\RIREZODO\\PREPARE.LOG");
  int code = 0;
  try {
    rz::discovery::FKONVERTAL(run, "START.BAT", "D:\\TQEXE", rz::conversion::FKOZTERULETEK());
  } catch (const rz::ProgramExit&) {
    code = 1;
  }
  db.DBCLOSEALL();
  rz::run::close_log(run);
  return code;
}
