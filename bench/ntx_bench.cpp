// Index file speed: building an index over one million 30-byte keys, from
// keys in memory and from a table of them (and, for comparison, SQLite's
// CREATE INDEX over the same keys through the sqlite3 program), adding
// 100,000 keys one by one, and seeking.
//
//   ntx_bench [keys] [--build-only]     (default 1000000 keys; --build-only
//                                        stops after the builds)
//
// Files go to /tmp/ntx_bench (drive C: is the file system root when no
// DOSDRIVES is set).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "support/scripted_error_prompt.h"
#include "tables/ntx/ntx.h"
#include "tables/ntx/ntx_check.h"
#include "base/value.h"
#include "tables/workspace.h"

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
                                                rz::ErrorPrompt& prompt) {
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
// itself (".timer on": wall, user and system time). Wall time negative when
// sqlite3 is not there.
struct SqliteTime {
  double real = -1, cpu = -1;
};
SqliteTime sqlite_create_index(const std::vector<std::string>& keys) {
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
  SqliteTime time;
  const std::string cmd = "sqlite3 " + db + " < " + sql + " > " + out + " 2>&1";
  if (std::system(cmd.c_str()) != 0) return time;
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    double real = 0, user = 0, sys = 0;
    const auto at = line.find("Run Time: ");
    if (at != std::string::npos &&
        std::sscanf(line.c_str() + at, "Run Time: real %lf user %lf sys %lf", &real, &user, &sys) == 3)
      time = {real, user + sys};
  }
  return time;
}

// A table of one character field holding the keys, record n holding key n.
void write_key_table(const std::string& path, const std::vector<std::string>& keys,
                     rz::ErrorPrompt& prompt) {
  rz::tables::Workspace db(prompt);
  if (!db.DBCREATE(path, {{"S_VEVONEV", 'C', kKeyLength, 0}}) ||
      !db.DBUSEAREA(true, path, "KEYS", false, false)) {
    std::fprintf(stderr, "cannot create %s\n", path.c_str());
    std::exit(1);
  }
  for (const std::string& k : keys) {
    db.DBAPPEND();
    db.FIELDPUT("S_VEVONEV", rz::Value::Text(k));
  }
  db.DBCLOSEALL();
}

// The files must be sound, or the figures mean nothing.
bool check_files(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    auto f = rz::platform::open_file(std::string(kDir) + name, rz::platform::Share::exclusive,
                                     rz::platform::Access::read_only);
    if (!f.file) return false;
    const auto r = rz::tables::check_ntx(*f.file);
    std::printf("check %s: %s, %llu keys, %llu pages, depth %d\n", name,
                r.ok() ? "ok" : "PROBLEMS", static_cast<unsigned long long>(r.keys),
                static_cast<unsigned long long>(r.pages), r.depth);
    if (!r.ok()) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t n = 1000000;
  bool build_only = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--build-only") build_only = true;
    else n = std::strtoul(argv[i], nullptr, 10);
  }
  std::filesystem::create_directories(kHostDir);
  rz::test::ScriptedErrorPrompt prompt;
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

  // The same keys from a table: reading the records and evaluating the key
  // expression come in, as they do for SQLite, which reads its table too.
  const std::string table = std::string(kDir) + "KEYS.DBF";
  write_key_table(table, keys, prompt);
  double table_s = 0;
  {
    rz::tables::Workspace db(prompt);
    if (!db.DBUSEAREA(true, table, "KEYS", false, false)) return 1;
    t = Clock::now();
    c = std::clock();
    if (!db.DBCREATEINDEX(std::string(kDir) + "KEYS.NTX", "S_VEVONEV")) return 1;
    table_s = seconds_since(t);
    std::printf("build from a table: %zu records in %.3f s, cpu %.3f s (%.0f keys/s)\n", n,
                table_s, cpu_since(c), static_cast<double>(n) / table_s);
    db.DBCLOSEALL();
  }

  const SqliteTime sqlite = sqlite_create_index(keys);
  if (sqlite.real > 0)
    std::printf("sqlite CREATE INDEX over the same keys: %.3f s, cpu %.3f s; "
                "ratio sqlite/ntx = %.2f, sqlite/table build = %.2f\n",
                sqlite.real, sqlite.cpu, sqlite.real / build_s, sqlite.real / table_s);
  else
    std::printf("sqlite3 not available: no comparison\n");
  if (build_only) {
    ix->close();
    return check_files({"BUILD.NTX", "KEYS.NTX"}) && prompt.asked.empty() ? 0 : 1;
  }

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

  return check_files({"BUILD.NTX", "KEYS.NTX", "ADD.NTX", "ADDB.NTX"}) && prompt.asked.empty() ? 0 : 1;
}
