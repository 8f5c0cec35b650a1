// Collects the CLP_PATH settings of generated batch texts of growing size and
// reports the time per setting, so that a cost growing with the number of
// paths already listed shows as a rising figure. Every setting names a
// folder of its own under one long common folder (the worst case for the
// test whether a listed path begins with a value), and every third setting
// repeats one listed before.
#include <chrono>
#include <cstdio>
#include <string>

#include "discovery/batch_paths.h"

namespace {

std::string batch(int settings) {
  const std::string common = "D:\\ORTEX\\" + std::string(180, 'C');
  std::string text = "@echo off\r\n";
  for (int i = 1; i <= settings; ++i) {
    text += "SET CLP_PATH=" + common + "\\CEG" + std::to_string(i) + "\r\n";
    if (i % 3 == 0) text += "SET CLP_PATH=" + common + "\\CEG" + std::to_string(i / 2) + "\r\n";
  }
  return text;
}

}  // namespace

int main() {
  std::printf("%10s %12s %10s %14s\n", "settings", "batch bytes", "paths", "ns per setting");
  for (int settings : {5000, 20000, 80000}) {
    const std::string text = rz::discovery::batch_text(batch(settings));
    const auto t0 = std::chrono::steady_clock::now();
    const auto paths = rz::discovery::collect_clp_paths(text);
    const auto t1 = std::chrono::steady_clock::now();
    const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
    const int lines = settings + settings / 3;
    std::printf("%10d %12zu %10zu %14.0f\n", settings, text.size(), paths.size(), ns / lines);
  }
  return 0;
}
