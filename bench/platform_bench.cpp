// Costs of the file system seam on Linux: resolving Windows names (exact and
// other letter case) in a large folder, listing it, and 1 KB page reads and
// writes at random offsets. Prints one line per measurement.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/fs.h"
#include "platform/testing.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs f once for each index 0..n-1 and prints the mean wall-clock time per call in microseconds,
// so each figure is an average over n calls.
template <class F>
void measure(const char* what, int n, F&& f) {
  auto t0 = Clock::now();
  for (int i = 0; i < n; ++i) f(i);
  double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
  std::printf("%-48s %10.2f us/op  (%d ops)\n", what, us / n, n);
}

}  // namespace

int main() {
  using namespace rz::platform;
  // A random suffix keeps separate runs from sharing a folder.
  fs::path base = fs::temp_directory_path() / ("rzbench-" + std::to_string(std::random_device{}()));
  fs::create_directories(base / "c" / "DATA");
  constexpr int kFiles = 2000;
  for (int i = 0; i < kFiles; ++i) std::ofstream(base / "c" / "DATA" / ("FILE" + std::to_string(i) + ".DBF")) << "x";
  std::ofstream(base / "c" / "DATA" / "I_TVEVO.DBF") << "x";
  // With the 2000 FILE names and I_TVEVO.DBF, this makes the 2021 names counted in the labels
  // below, and 20 of them match *.NTX.
  for (int i = 0; i < 20; ++i) std::ofstream(base / "c" / "DATA" / ("I_TVEV" + std::to_string(i) + ".NTX")) << "x";
  std::string error;
  // Drive C maps to the c folder, with C as the current drive and \DATA as its current folder.
  if (!testing::set_drives({{'C', (base / "c").string()}}, 'C', "\\DATA", &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }

  // Storing each result in a volatile keeps the calls from being optimized away.
  volatile bool sink = false;
  measure("file_exists, exact case", 20000, [&](int) { sink = file_exists("C:\\DATA\\I_TVEVO.DBF"); });
  measure("file_exists, other case (folder of 2021 names)", 2000, [&](int) { sink = file_exists("c:\\data\\i_tvevo.dbf"); });
  measure("list_dir *.NTX (folder of 2021 names)", 200, [&](int) { sink = list_dir("C:\\DATA\\*.NTX", false).size() == 20; });
  measure("list_dir *.* (folder of 2021 names)", 50, [&](int) { sink = !list_dir("C:\\DATA\\*.*", true).empty(); });

  // 32 MB holds 32768 pages, and each offset below is a page number times 1024, at most 33553408.
  constexpr std::uint64_t kSize = 32u << 20;
  OpenResult r = create_file("C:\\DATA\\BIG.NTX", Share::exclusive);
  if (!r.file) return 1;
  r.file->truncate(kSize);
  // A fixed seed makes every run visit the same offsets.
  std::mt19937_64 rng(1);
  char page[1024] = {};
  measure("write_at 1 KB page, random offset", 20000,
          [&](int) { r.file->write_at((rng() % (kSize / 1024)) * 1024, page, sizeof page); });
  measure("read_at 1 KB page, random offset", 20000,
          [&](int) { sink = r.file->read_at((rng() % (kSize / 1024)) * 1024, page, sizeof page) == 1024; });
  // The locked byte lies far past the 32 MB end of the file.
  measure("try_lock + unlock at 1,000,000,000", 20000, [&](int) {
    r.file->try_lock(1000000000, 1, false);
    r.file->unlock(1000000000, 1);
  });
  measure("open_file + close (shared, read-only)", 5000,
          [&](int) { sink = open_file("C:\\DATA\\I_TVEVO.DBF", Share::shared, Access::read_only).file != nullptr; });
  // The file is closed before the drives are reset and the folder is removed.
  r.file.reset();
  testing::reset_drives();
  fs::remove_all(base);
  return 0;
}
