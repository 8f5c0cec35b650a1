// Index file speed: building an index over one million 30-byte keys (and,
// for comparison, SQLite's CREATE INDEX over the same keys through the
// sqlite3 program), adding 100,000 keys one by one, and seeking.
//
//   ntx_bench [keys]        (default 1000000)
//
// Files go to /tmp/ntx_bench (drive C: is the file system root when no
// DOSDRIVES is set).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console/error_prompt.h"
#include "tables/ntx.h"
#include "tables/ntx_check.h"

namespace {

using Clock = std::chrono::steady_clock;
double seconds_since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}
// Processor time of this process: the figure to trust on a busy machine.
double cpu_since(std::clock_t c) {
  return static_cast<double>(std::clock() - c) / CLOCKS_PER_SEC;
}

constexpr int kKeyLength = 30;
const char* const kHostDir = "/tmp/ntx_bench";
const char* const kDir = "C:\\tmp\\ntx_bench\\";

std::vector<std::string> random_keys(std::size_t n, unsigned seed) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::mt19937_64 rng(seed);
  std::vector<std::string> keys(n, std::string(kKeyLength, ' '));
  for (auto& k : keys)
    for (auto& c : k) c = alphabet[rng() % 36];
  return keys;
}

std::unique_ptr<rz::tables::NtxIndex> new_index(const std::string& name,
                                                rz::console::ErrorPrompt& prompt) {
  rz::tables::NtxCreateOptions options;
  options.key_text = "S_VEVONEV";
  options.key = rz::tables::KeyFormat{rz::tables::KeyType::character, kKeyLength, 0, false};
  auto ix = rz::tables::NtxIndex::create(kDir + name, rz::platform::Share::exclusive, options, prompt);
  if (!ix) {
    std::fprintf(stderr, "cannot create %s%s\n", kDir, name.c_str());
    std::exit(1);
  }
  return ix;
}

// SQLite's CREATE INDEX over the same keys, timed by the sqlite3 program
// itself (".timer on"). Negative when sqlite3 is not there.
double sqlite_create_index(const std::vector<std::string>& keys) {
  const std::string dir = kHostDir;
  const std::string csv = dir + "/keys.csv", db = dir + "/bench.db", sql = dir + "/bench.sql",
                    out = dir + "/sqlite.out";
  std::filesystem::remove(db);
  {
    std::ofstream f(csv, std::ios::binary);
    for (std::size_t i = 0; i < keys.size(); ++i) f << keys[i] << ',' << (i + 1) << '\n';
  }
  {
    std::ofstream f(sql);
    f << "PRAGMA journal_mode=OFF;\nPRAGMA synchronous=OFF;\n"
         "CREATE TABLE t(k TEXT, r INTEGER);\n.mode csv\n.import " << csv << " t\n"
         ".timer on\nCREATE INDEX ik ON t(k);\n";
  }
  const std::string cmd = "sqlite3 " + db + " < " + sql + " > " + out + " 2>&1";
  if (std::system(cmd.c_str()) != 0) return -1;
  std::ifstream in(out);
  std::string line;
  double real = -1;
  while (std::getline(in, line)) {
    const auto at = line.find("Run Time: real ");
    if (at != std::string::npos) real = std::atof(line.c_str() + at + 15);
  }
  return real;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
  std::filesystem::create_directories(kHostDir);
  rz::console::ScriptedErrorPrompt prompt;
  const auto keys = random_keys(n, 1);

  // 1. Bottom-up build over n keys.
  auto ix = new_index("BUILD.NTX", prompt);
  auto t = Clock::now();
  auto c = std::clock();
  {
    rz::tables::NtxBuilder b(*ix, n);
    for (std::size_t i = 0; i < n; ++i) b.add(keys[i], static_cast<std::uint32_t>(i + 1));
    b.finish();
  }
  ix->flush();
  const double build_s = seconds_since(t);
  std::printf("build: %zu keys of %d bytes in %.3f s, cpu %.3f s (%.0f keys/s)\n", n, kKeyLength,
              build_s, cpu_since(c), static_cast<double>(n) / build_s);

  const double sqlite_s = sqlite_create_index(keys);
  if (sqlite_s > 0)
    std::printf("sqlite CREATE INDEX over the same keys: %.3f s; ratio sqlite/ntx = %.2f\n",
                sqlite_s, sqlite_s / build_s);
  else
    std::printf("sqlite3 not available: no comparison\n");

  // 2. Seeks in the built index: existing keys and 10-byte prefixes.
  const std::size_t seeks = std::min<std::size_t>(n, 200000);
  std::mt19937 rng(7);
  std::size_t found_count = 0;
  t = Clock::now();
  c = std::clock();
  for (std::size_t i = 0; i < seeks; ++i) {
    bool found = false;
    const std::string& k = keys[rng() % n];
    ix->seek(i % 2 ? std::string_view(k) : std::string_view(k).substr(0, 10), &found);
    found_count += found;
  }
  const double seek_s = seconds_since(t);
  std::printf("seek: %zu seeks in %.3f s, cpu %.3f s (%.0f seeks/s), %zu found\n", seeks,
              seek_s, cpu_since(c), static_cast<double>(seeks) / seek_s, found_count);
  ix->close();

  // 3. One-by-one adds into an index that starts empty.
  const std::size_t adds = std::min<std::size_t>(n, 100000);
  const auto add_keys = random_keys(adds, 2);
  auto ax = new_index("ADD.NTX", prompt);
  rz::tables::NtxBuilder(*ax, 0).finish();
  t = Clock::now();
  c = std::clock();
  for (std::size_t i = 0; i < adds; ++i) ax->add(add_keys[i], static_cast<std::uint32_t>(i + 1));
  const double add_s = seconds_since(t);
  std::printf("add, each its own update: %zu keys in %.3f s, cpu %.3f s (%.0f keys/s)\n", adds,
              add_s, cpu_since(c), static_cast<double>(adds) / add_s);
  ax->close();

  // The same adds grouped in one update (pages written once at the end).
  auto bx = new_index("ADDB.NTX", prompt);
  rz::tables::NtxBuilder(*bx, 0).finish();
  t = Clock::now();
  c = std::clock();
  bx->begin_update();
  for (std::size_t i = 0; i < adds; ++i) bx->add(add_keys[i], static_cast<std::uint32_t>(i + 1));
  bx->end_update();
  const double batch_s = seconds_since(t);
  std::printf("add, grouped in one update: %zu keys in %.3f s, cpu %.3f s (%.0f keys/s)\n",
              adds, batch_s, cpu_since(c), static_cast<double>(adds) / batch_s);
  bx->close();

  // The files must be sound, or the figures mean nothing.
  for (const char* name : {"BUILD.NTX", "ADD.NTX", "ADDB.NTX"}) {
    auto f = rz::platform::open_file(std::string(kDir) + name, rz::platform::Share::exclusive,
                                     rz::platform::Access::read_only);
    if (!f.file) return 1;
    const auto r = rz::tables::check_ntx(*f.file);
    std::printf("check %s: %s, %llu keys, %llu pages, depth %d\n", name,
                r.ok() ? "ok" : "PROBLEMS", static_cast<unsigned long long>(r.keys),
                static_cast<unsigned long long>(r.pages), r.depth);
    if (!r.ok()) return 1;
  }
  return prompt.asked.empty() ? 0 : 1;
}
