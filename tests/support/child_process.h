// A helper program of tests/helpers started as a child process that the
// test can kill outright (SIGKILL on Linux, TerminateProcess on Windows), as
// a power failure or the task manager would end it. The program is started
// directly with its argument list (fork and exec, CreateProcess), never
// through a command interpreter, so no argument is split or reinterpreted.
//
//   rz::test::ChildProcess child("prepare_folder", {c_root, d_root});
//   rz::platform::sleep_ms(300);
//   bool was_running = child.kill();
#pragma once

#include <string>
#include <vector>

namespace rz::test {

class ChildProcess {
 public:
  // Starts the helper `name` (beside the test program) with `args`.
  ChildProcess(const std::string& name, const std::vector<std::string>& args);
  // Kills the child if it still runs.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return started_; }
  // True while the child has not ended (does not wait).
  bool running();
  // Kills the child at once. True when it was still running.
  bool kill();
  // Waits for the child; its exit code (-1 when it was killed or never
  // started).
  int wait();

 private:
  bool started_ = false;
  bool waited_ = false;
  int code_ = -1;
#ifdef _WIN32
  void* process_ = nullptr;
#else
  int pid_ = -1;
#endif
};

}  // namespace rz::test
