#include "run/progress_log.h"

#include <string>

#include "run/log_code_page.h"

namespace rz::run {

namespace {

// One line at the file's end, as the log holds it.
void append_line(platform::File& file, std::string_view text, bool convert) {
  std::string line = "\r\n";
  line += convert ? HU852(text) : std::string(text);
  // One write per line, at the file's end; a failed write (full disk, lost
  // drive) leaves the line on the screen only and the run goes on.
  file.write_at(file.length(), line.data(), line.size());
}

}  // namespace

bool Run::FTCMOZI(std::string_view text, bool convert) {
  // The message area: rows 3 to 22, the newest line at the bottom.
  screen.SCROLL(3, 0, 22, 79, 1);
  screen.DEVPOS(22, 0);
  screen.DEVOUT(text);
  if (state.NLOGFNBR > 0 && log_file) append_line(*log_file, text, convert);
  if (settings.echo) settings.echo(text);
  return true;
}

int create_log(Run& run, std::string_view path) {
  auto opened = platform::create_file(path, platform::Share::shared);
  if (!opened.file) {
    run.log_file.reset();
    run.state.NLOGFNBR = -1;
    return opened.error != 0 ? opened.error : platform::kErrAccessDenied;
  }
  run.log_file = std::move(opened.file);
  run.log_path = std::string(path);
  run.state.NLOGFNBR = 1;
  return 0;
}

void close_log(Run& run) {
  if (run.log_file) {
    run.log_file->close();
    run.log_file.reset();
  }
  // A closed log takes no more lines; -1 after a failed creation stays.
  if (run.state.NLOGFNBR > 0) run.state.NLOGFNBR = 0;
}

void report_line(Run& run, std::string_view text) {
  if (run.state.NLOGFNBR > 0 || run.log_path.empty()) {
    run.FTCMOZI(text);
    return;
  }
  if (auto opened = platform::open_file(run.log_path, platform::Share::shared, platform::Access::read_write);
      opened.file) {
    append_line(*opened.file, text, true);
    opened.file->close();
  }
  if (run.settings.echo) run.settings.echo(text);
}

void log_line(Run& run, std::string_view text) {
  if (run.state.NLOGFNBR > 0 && run.log_file) append_line(*run.log_file, text, true);
  if (run.settings.echo) run.settings.echo(text);
}

}  // namespace rz::run
