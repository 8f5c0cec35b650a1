/*
 * Runs the hold_file helper through ChildProcess and talks to it through two files in the work
 * folder. The helper makes the ready file once it holds, and the test makes the stop file to let
 * it go.
 */
#include "support/hold_file_child.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "platform/clock.h"

namespace rz::test {

HoldFileChild::HoldFileChild(std::initializer_list<std::string> args, const std::filesystem::path& work_dir,
                             int ms)
    : ready_(work_dir / "hold-ready"), stop_(work_dir / "hold-stop") {
  // Removed so that a file from an earlier run can neither pass wait_ready nor end the hold at
  // once.
  std::filesystem::remove(ready_);
  std::filesystem::remove(stop_);
  std::vector<std::string> argv(args);
  argv.push_back(ready_.string());
  argv.push_back(std::to_string(ms));
  argv.push_back(stop_.string());
  child_ = std::make_unique<ChildProcess>("hold_file", argv);
}

HoldFileChild::~HoldFileChild() { wait(); }

bool HoldFileChild::wait_ready() {
  if (!child_->started()) return false;
  // Only a hung helper meets the limit; one that fails ends at once.
  const std::int64_t until = platform::monotonic_ms() + 60000;
  while (platform::monotonic_ms() < until) {
    if (std::filesystem::exists(ready_)) return true;
    // Checked again because the helper may have made it just before ending.
    if (!child_->running()) return std::filesystem::exists(ready_);
    platform::sleep_ms(5);
  }
  return false;
}

void HoldFileChild::release() { std::ofstream(stop_).put('x'); }

int HoldFileChild::wait() {
  // Released first, or the wait would last until the helper's own limit.
  release();
  return child_->wait();
}

}  // namespace rz::test
