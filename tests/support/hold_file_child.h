// The helper program tests/helpers/hold_file.cpp started as a child process
// beside the test program, so that a test can meet a hold of another process:
//
//   rz::test::HoldFileChild child({"open", host_path, "exclusive"}, drives.base());
//   ASSERT_TRUE(child.wait_ready());
//   ... the test meets the hold ...
//   child.release();
//   EXPECT_EQ(child.wait(), 0);
//
// The helper is started with its argument list, without a command
// interpreter (child_process.h). The test goes on only once the helper says
// that it holds (its ready file), never after a guessed pause.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "support/child_process.h"

namespace rz::test {

class HoldFileChild {
 public:
  // Starts "hold_file <args> <ready-file> <ms> <stop-file>"; the ready and
  // stop files are made in `work_dir`. The helper keeps its hold until
  // release() or for `ms` milliseconds.
  HoldFileChild(std::initializer_list<std::string> args, const std::filesystem::path& work_dir, int ms = 60000);
  // Releases the hold and waits for the helper.
  ~HoldFileChild();
  HoldFileChild(const HoldFileChild&) = delete;
  HoldFileChild& operator=(const HoldFileChild&) = delete;

  // True once the helper holds what it was asked to hold; false as soon as
  // it has ended without (it could not take the hold), or after 60 s.
  bool wait_ready();
  // Tells the helper to let go.
  void release();
  // The helper's exit code (0: it held and let go; 2: it could not hold).
  int wait();

 private:
  std::filesystem::path ready_;
  std::filesystem::path stop_;
  std::unique_ptr<ChildProcess> child_;
};

}  // namespace rz::test
