#include "driver/preview_run.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "driver/program.h"
#include "platform/preview.h"
#include "platform/standard_streams.h"

namespace rz::driver {

int run_preview_program(run::Run& run) noexcept {
  std::unique_ptr<platform::Preview> preview;
  try {
    run.settings.preview = true;
    run.backups.set_enabled(false);
    start_run_state(run.state);  // the start directory: the log's folder by default
    // The log's folder is made for real before the preview starts; the log
    // and the report are the only files the preview writes on a drive.
    const std::string log = log_file_path(run);
    const std::string report = report_path(run);
    std::string error;
    preview = platform::start_preview({log, report, report + ".TMP"}, error);
    if (!preview) {
      platform::write_text(platform::Stream::error,
                           "A próbafuttatás nem indítható / the preview cannot start: " + error + "\n");
      return 1;
    }
  } catch (const std::exception&) {
    return 1;
  }
  // Every table is closed on return, before the copies go with `preview`.
  return run_program(run);
}

}  // namespace rz::driver
