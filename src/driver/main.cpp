// RIREZODO: prepares the data of an installed invoicing application for the
// tax authority's invoice-data rules. The run itself is driver/program.h;
// this reads the command line, sets up the console, the work areas and the
// run context and makes sure every table and the log are closed on every way
// out.
#include <exception>
#include <string>

#include "base/runtime_error.h"
#include "console/screen.h"
#include "console/screen_error_prompt.h"
#include "driver/command_line.h"
#include "driver/program.h"
#include "driver/start_settings.h"
#include "driver/without_console.h"
#include "driver/start_guards.h"
#include "platform/console_device.h"
#include "platform/fs.h"
#include "platform/run_lock.h"
#include "platform/standard_streams.h"
#include "tables/workspace.h"

namespace {

using rz::platform::Stream;
using rz::platform::write_text;

// Answers --help, --version and a command line that was not understood
// without opening the console or touching a file. Returns the exit code, or
// -1 when the run goes ahead.
int answer_command_line(const rz::driver::ParsedCommandLine& parsed) {
  if (!parsed.ok()) {
    write_text(Stream::error, parsed.error + "\n" + rz::driver::usage_hint());
    return 1;
  }
  if (parsed.options.help) {
    write_text(Stream::output, rz::driver::usage_text());
    return 0;
  }
  if (parsed.options.version) {
    write_text(Stream::output, rz::driver::version_text());
    return 0;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = rz::driver::parse_command_line(rz::platform::program_arguments(argc, argv));
  const int answered = answer_command_line(parsed);
  if (answered >= 0) return answered;
  const rz::driver::Options& options = parsed.options;

  std::string error;
  if (!rz::platform::init(error)) {
    write_text(Stream::error, error + "\n");
    return 1;
  }
  // Refused before the console opens and before any file is touched.
  std::unique_ptr<rz::platform::RunLock> start_lock;
  if (!rz::driver::lock_start_directory(start_lock, error)) {
    write_text(Stream::error, error + "\n");
    return 1;
  }
  if (options.unattended) {
    return rz::driver::run_without_console(rz::driver::settings_of(options), !options.no_backup,
                                           rz::driver::work_of(options));
  }
  auto device = rz::platform::open_system_console(error);
  if (!device) {
    write_text(Stream::error, "\nUnrecoverable error 10001: " + error);
    return 1;
  }
  // The screen needs 80x25; a Windows console is made that size, a terminal
  // cannot be, and a smaller one would cut the screen.
  if (!device->set_size(25, 80) && (device->rows() < 25 || device->cols() < 80)) {
    const std::string size = std::to_string(device->cols()) + "x" + std::to_string(device->rows());
    device->restore();
    write_text(Stream::error, "A terminál legalább 80x25 karakteres legyen (most " + size +
                                  ") / the terminal must be at least 80x25\n");
    return 1;
  }

  int code = 0;
  {
    rz::console::Screen screen(*device);
    rz::console::ScreenErrorPrompt prompt(screen);
    rz::tables::Workspace db(prompt);
    rz::run::Run run(screen, prompt, db);
    run.settings = rz::driver::settings_of(options);
    run.backups.set_enabled(!options.no_backup);
    code = rz::driver::run_work(run, rz::driver::work_of(options));
  }
  device->restore();
  return code;
}
