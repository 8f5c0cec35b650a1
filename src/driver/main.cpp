// RIREZODO: prepares the data of an installed invoicing application for the
// tax authority's invoice-data rules. The run itself is driver/program.h;
// this only sets up the console, the work areas and the run context and makes
// sure every table and the log are closed on every way out.
#include <cstdio>
#include <exception>
#include <string>

#include "base/runtime_error.h"
#include "console/screen.h"
#include "console/screen_error_prompt.h"
#include "driver/program.h"
#include "platform/console_device.h"
#include "platform/fs.h"
#include "tables/workspace.h"

int main() {
  std::string error;
  if (!rz::platform::init(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  auto device = rz::platform::open_system_console(error);
  if (!device) {
    std::fprintf(stderr, "\nUnrecoverable error 10001: %s", error.c_str());
    return 1;
  }

  int code = 0;
  {
    rz::console::Screen screen(*device);
    rz::console::ScreenErrorPrompt prompt(screen);
    rz::tables::Workspace db(prompt);
    rz::run::Run run(screen, prompt, db);
    code = rz::driver::run_program(run);
  }
  device->restore();
  return code;
}
