// Throughput of the run driver's hot paths: HU852 over log lines, progress
// lines to the screen and the log file (one write per line), and the
// CLP_PATH collection over a large batch file.
//   progress_log_bench [lines]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/runtime_error.h"
#include "console/screen.h"
#include "discovery/batch_paths.h"
#include "run/log_code_page.h"
#include "run/progress_log.h"
#include "platform/fs.h"
#include "platform/headless/headless_device.h"
#include "platform/testing.h"
#include "support/scripted_error_prompt.h"
#include "tables/workspace.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int lines = argc > 1 ? std::atoi(argv[1]) : 100000;
  // A 60-character line with Hungarian letters, as the run writes them.
  const std::string line =
      "A 'D:\\DATA\\CEG1' mappa NAV-os el\x8Bk\x82sz\xA1t\x82se ... \xB5\x90\xD6\xE0\x99\x9A";

  // HU852
  {
    std::size_t sum = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < lines; ++i) sum += static_cast<unsigned char>(rz::run::HU852(line)[33]);
    const double s = seconds_since(t0);
    std::printf("HU852: %d lines of %zu bytes in %.3f s (%.1f MB/s) [%zu]\n", lines, line.size(), s,
                static_cast<double>(lines) * static_cast<double>(line.size()) / s / 1e6, sum);
  }

  // FTCMOZI to the headless screen and a log file on a temporary drive.
  {
    const auto base = std::filesystem::temp_directory_path() / "rz_progress_log_bench";
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base / "c");
    std::string error;
    if (!rz::platform::testing::set_drives({{'C', (base / "c").string()}}, 'C', "", &error)) {
      std::fprintf(stderr, "drives: %s\n", error.c_str());
      return 1;
    }
    rz::platform::HeadlessDevice device;
    rz::console::Screen screen(device);
    rz::test::ScriptedErrorPrompt errors;
    rz::tables::Workspace db(errors);
    rz::run::Run run(screen, errors, db);
    rz::run::create_log(run, "C:\\BENCH.LOG");
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < lines; ++i) run.FTCMOZI(line);
    const double s = seconds_since(t0);
    rz::run::close_log(run);
    std::printf("FTCMOZI: %d lines in %.3f s (%.1f us/line), log %ju bytes\n", lines, s,
                s * 1e6 / lines, static_cast<std::uintmax_t>(std::filesystem::file_size(base / "c" / "BENCH.LOG")));
    rz::platform::testing::reset_drives();
    std::filesystem::remove_all(base);
  }

  // CLP_PATH collection over a batch file of many settings.
  {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "SET CLP_PATH=D:\\DATA\\CEG" + std::to_string(i) + "\r\nORTEX\r\n";
    for (int i = 0; i < 20000; ++i) text += "REM nothing to see here, just a long batch file\r\n";
    const auto t0 = std::chrono::steady_clock::now();
    std::size_t n = 0;
    const int rounds = 20;
    for (int r = 0; r < rounds; ++r) n += rz::discovery::collect_clp_paths(rz::discovery::batch_text(text)).size();
    const double s = seconds_since(t0) / rounds;
    std::printf("CLP_PATH collection: %zu bytes, %zu paths in %.3f ms\n", text.size(), n / rounds,
                s * 1e3);
  }
  return 0;
}
