// The helper program tests/helpers/hold_file.cpp started as a child process
// beside the test program, so that a test can meet a hold of another process:
//
//   rz::test::HoldFileChild child({"open", host_path, "exclusive"}, drives.base());
//   ASSERT_TRUE(child.wait_ready());
//   ... the test meets the hold ...
//   child.release();
//   EXPECT_EQ(child.wait(), 0);
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <thread>

namespace rz::test {

class HoldFileChild {
 public:
  // Starts "hold_file <args> <ready-file> <ms> <stop-file>" in the background;
  // the ready and stop files are made in `work_dir`. The helper keeps its
  // hold until release() or for `ms` milliseconds.
  HoldFileChild(std::initializer_list<std::string> args, const std::filesystem::path& work_dir, int ms = 20000);
  // Releases the hold and waits for the helper.
  ~HoldFileChild();
  HoldFileChild(const HoldFileChild&) = delete;
  HoldFileChild& operator=(const HoldFileChild&) = delete;

  // True once the helper holds what it was asked to hold (at most 20 s).
  bool wait_ready();
  // Tells the helper to let go.
  void release();
  // The helper's exit status (0: it held and let go).
  int wait();

 private:
  std::filesystem::path ready_;
  std::filesystem::path stop_;
  std::thread thread_;
  int status_ = -1;
};

}  // namespace rz::test
