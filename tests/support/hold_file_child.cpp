#include "support/hold_file_child.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "platform/clock.h"
#include "platform/fs.h"

namespace rz::test {

HoldFileChild::HoldFileChild(std::initializer_list<std::string> args, const std::filesystem::path& work_dir,
                             int ms)
    : ready_(work_dir / "hold-ready"), stop_(work_dir / "hold-stop") {
  std::filesystem::remove(ready_);
  std::filesystem::remove(stop_);
  const std::string self = platform::program_path();
  std::string cmd = self.substr(0, self.find_last_of("\\/") + 1);
#ifdef _WIN32
  cmd += "hold_file.exe";
#else
  cmd += "hold_file";
#endif
  for (const std::string& a : args) cmd += " " + a;
  cmd += " " + ready_.string() + " " + std::to_string(ms) + " " + stop_.string();
  thread_ = std::thread([this, cmd] { status_ = std::system(cmd.c_str()); });
}

HoldFileChild::~HoldFileChild() {
  if (thread_.joinable()) wait();
}

bool HoldFileChild::wait_ready() {
  const std::int64_t until = platform::monotonic_ms() + 20000;
  while (platform::monotonic_ms() < until) {
    if (std::filesystem::exists(ready_)) return true;
    platform::sleep_ms(10);
  }
  return false;
}

void HoldFileChild::release() { std::ofstream(stop_).put('x'); }

int HoldFileChild::wait() {
  release();
  thread_.join();
  return status_;
}

}  // namespace rz::test
