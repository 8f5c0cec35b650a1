/*
 * Starts a helper program that sits beside the test program as a child process and lets the test
 * poll it, kill it or wait for it, with one body for Windows (CreateProcess and a process handle)
 * and one for POSIX (fork, execv and a pid). started_, waited_ and code_ are shared by every
 * method: once the child is reaped, code_ keeps its exit code and later calls return at once. On
 * POSIX, wait, running or kill can reap it. The destructor kills and then waits, so no child
 * outlives its object.
 */
#include "support/child_process.h"

#include "platform/fs.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace rz::test {
namespace {

// Keeps the running program's path up to and including the last slash or backslash; with no
// separator, npos + 1 wraps to 0 and only the bare name is left.
std::string beside_test_program(const std::string& name) {
  const std::string self = platform::program_path();
  std::string path = self.substr(0, self.find_last_of("\\/") + 1) + name;
#ifdef _WIN32
  path += ".exe";
#endif
  return path;
}

#ifdef _WIN32
// One argument of a command line as the C run-time library splits it again
// (CommandLineToArgvW's rules): in double quotes, a quote escaped with a
// backslash, and backslashes before a quote (or the closing quote) doubled.
std::string quoted_argument(const std::string& arg) {
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (const char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Before a quote, the pending backslashes are doubled and one more escapes the quote, so a"b
    // becomes "a\"b"; before any other character they are copied unchanged. A trailing backslash,
    // as in C:\x\, becomes "C:\x\\".
    if (c == '"') backslashes = backslashes * 2 + 1;
    out.append(backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  out += '"';
  return out;
}
#endif

}  // namespace

#ifdef _WIN32

ChildProcess::ChildProcess(const std::string& name, const std::vector<std::string>& args) {
  // The program itself, not a command interpreter: the command line is only
  // the argument list for the child's run-time library.
  const std::string program = beside_test_program(name);
  std::string cmd = quoted_argument(program);
  for (const std::string& a : args) cmd += " " + quoted_argument(a);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // On failure started_ stays false, so running and kill give false and wait gives -1.
  if (!CreateProcessA(program.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
  // Only the process handle is kept.
  CloseHandle(pi.hThread);
  process_ = pi.hProcess;
  started_ = true;
}

ChildProcess::~ChildProcess() {
  kill();
  wait();
  if (process_ != nullptr) CloseHandle(static_cast<HANDLE>(process_));
}

bool ChildProcess::running() {
  return started_ && !waited_ && WaitForSingleObject(static_cast<HANDLE>(process_), 0) == WAIT_TIMEOUT;
}

bool ChildProcess::kill() {
  if (!started_ || waited_) return false;
  if (WaitForSingleObject(static_cast<HANDLE>(process_), 0) == WAIT_OBJECT_0) return false;
  return TerminateProcess(static_cast<HANDLE>(process_), 255) != 0;
}

int ChildProcess::wait() {
  if (!started_ || waited_) return code_;
  WaitForSingleObject(static_cast<HANDLE>(process_), INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(static_cast<HANDLE>(process_), &code);
  // kill ends the child with 255, so that code reads as -1; a child that exits with 255 by itself
  // reads the same.
  code_ = code == 255 ? -1 : static_cast<int>(code);
  waited_ = true;
  return code_;
}

#else

ChildProcess::ChildProcess(const std::string& name, const std::vector<std::string>& args) {
  const std::string program = beside_test_program(name);
  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into argv_text, which lives past the execv call.
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    execv(program.c_str(), argv.data());
    // Reached only when execv fails: the child leaves with 127 at once, without returning into the
    // test program's code.
    _exit(127);
  }
  // fork gives -1 on failure; then no child exists.
  started_ = pid_ > 0;
}

ChildProcess::~ChildProcess() {
  kill();
  wait();
}

bool ChildProcess::running() {
  if (!started_ || waited_) return false;
  int status = 0;
  // With WNOHANG, 0 means it still runs; an ended child is reaped here and its code kept for wait.
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  waited_ = true;
  code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return false;
}

bool ChildProcess::kill() {
  if (!started_ || waited_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    waited_ = true;
    code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
  }
  return ::kill(pid_, SIGKILL) == 0;
}

int ChildProcess::wait() {
  if (!started_ || waited_) return code_;
  int status = 0;
  // Calls waitpid again until it reports the child; a child ended by a signal, such as kill's
  // SIGKILL, gives -1.
  while (waitpid(pid_, &status, 0) < 0) {
  }
  waited_ = true;
  code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return code_;
}

#endif

}  // namespace rz::test
