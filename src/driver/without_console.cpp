#include "driver/without_console.h"

#include <string>
#include <utility>

#include "console/screen.h"
#include "console/unattended_error_prompt.h"
#include "driver/preview_run.h"
#include "driver/program.h"
#include "driver/undo_run.h"
#include "driver/apply_review_run.h"
#include "platform/headless/headless_device.h"
#include "platform/cp852.h"
#include "platform/standard_streams.h"
#include "run/progress_log.h"
#include "tables/workspace.h"

namespace rz::driver {

int run_work(run::Run& run, Work work) noexcept {
  switch (work) {
    case Work::prepare: return run_program(run);
    case Work::preview: return run_preview_program(run);
    case Work::undo: return run_undo_program(run, false);
    case Work::undo_trial: return run_undo_program(run, true);
    case Work::apply_review: return run_apply_review_program(run, false);
    case Work::apply_review_trial: return run_apply_review_program(run, true);
  }
  return 1;
}

int run_without_console(run::RunSettings settings, bool backups, Work work) {
  // The screen model needs a device; this one shows nothing and has no keys,
  // so a wait for a key that slipped through ends the run instead of hanging.
  platform::HeadlessDevice device;
  console::Screen screen(device);
  run::Run* run_ptr = nullptr;
  // An error is logged like a progress line, with its full text and the
  // answer taken; also one met after the log was closed (a copy of it).
  console::UnattendedErrorPrompt prompt([&run_ptr](const std::string& text) {
    if (run_ptr != nullptr) run::report_line(*run_ptr, text);
  });
  tables::Workspace db(prompt);
  run::Run run(screen, prompt, db);
  run_ptr = &run;
  run.settings = std::move(settings);
  run.settings.unattended = true;
  run.settings.echo = [](std::string_view line) {
    platform::write_text(platform::Stream::output, platform::cp852_to_utf8(line) + "\n");
  };
  run.backups.set_enabled(backups);
  return run_work(run, work);
}

}  // namespace rz::driver
