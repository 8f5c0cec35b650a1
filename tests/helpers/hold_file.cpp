// Test helper run as a child process: holds a file open (or a byte-range
// lock on it) for a while, so that a test can meet another process's hold.
//
//   hold_file open <path> <shared|exclusive> <ready-file> <ms> [<stop-file>]
//   hold_file lock <path> <offset> <ready-file> <ms> [<stop-file>]
//   hold_file runlock <directory> - <ready-file> <ms> [<stop-file>]
//
// <path> is a Windows path, or on Linux a host path beginning with "/".
// Once the hold is taken the helper creates <ready-file>, waits <ms>
// milliseconds (or until <stop-file> exists) and exits 0; it exits 2 when
// the hold cannot be taken.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/run_lock.h"
#include "platform/testing.h"

namespace {

// A host path becomes a path on drive C:, the host root.
std::string windows_path(std::string p) {
  if (p.empty() || p[0] != '/') return p;
  rz::platform::testing::set_drives({{'C', "/"}}, 'C', "");
  for (char& c : p)
    if (c == '/') c = '\\';
  return "C:" + p;
}

// Waits `ms` milliseconds, or until `stop` (when given) exists.
void hold_for(int ms, const std::string& stop) {
  const std::int64_t until = rz::platform::monotonic_ms() + ms;
  while (rz::platform::monotonic_ms() < until) {
    if (!stop.empty()) {
      if (std::FILE* f = std::fopen(stop.c_str(), "rb")) {
        std::fclose(f);
        return;
      }
    }
    rz::platform::sleep_ms(10);
  }
}

bool signal_ready(const std::string& ready) {
  std::FILE* f = std::fopen(ready.c_str(), "wb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6 && argc != 7) {
    std::fprintf(stderr, "usage: hold_file open|lock <path> <mode|offset> <ready-file> <ms> [<stop-file>]\n");
    return 2;
  }
  std::string what = argv[1];
  std::string path = windows_path(argv[2]);
  std::string arg = argv[3];
  std::string ready = argv[4];
  int ms = std::atoi(argv[5]);
  std::string stop = argc == 7 ? argv[6] : "";
  using namespace rz::platform;
  if (what == "open") {
    OpenResult r = open_file(path, arg == "exclusive" ? Share::exclusive : Share::shared, Access::read_write);
    if (!r.file) {
      std::fprintf(stderr, "hold_file: open %s failed (%d)\n", path.c_str(), r.error);
      return 2;
    }
    if (!signal_ready(ready)) return 2;
    hold_for(ms, stop);
    return 0;
  }
  if (what == "lock") {
    OpenResult r = open_file(path, Share::shared, Access::read_write);
    if (!r.file || r.file->lock(std::strtoull(arg.c_str(), nullptr, 10), 1, true) != 0) {
      std::fprintf(stderr, "hold_file: lock on %s failed\n", path.c_str());
      return 2;
    }
    if (!signal_ready(ready)) return 2;
    hold_for(ms, stop);
    return 0;
  }
  if (what == "runlock") {
    RunLockResult r = lock_for_run(path);
    if (!r.lock) {
      std::fprintf(stderr, "hold_file: run lock on %s failed\n", path.c_str());
      return 2;
    }
    if (!signal_ready(ready)) return 2;
    hold_for(ms, stop);
    return 0;
  }
  return 2;
}
