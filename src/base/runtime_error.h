// The run-time error prompt: a failure inside a file or table operation is
// put to the operator in an alert box offering Quit, Retry and/or Default.
//
//   Error DBFNTX/1001  Open error: I_SZAMF.DBF
//   (DOS Error 2)
//
// Quit writes the error text and the chain of running operations to standard
// error and ends the program with exit code 1 (by throwing ProgramExit, so
// that every open table and the log are flushed and closed on the way out).
//
// This is the second of the system's two failure paths. Steps of the system
// that cannot do their work report a progress line instead and never come
// here.
#pragma once

#include <string>

namespace rz {

enum class Choice { quit, retry, default_ };

struct RuntimeError {
  std::string layer;        // "DBFNTX", "DBCMD", "BASE"
  int number = 0;           // 1001, ...
  std::string description;  // "Open error"
  std::string subject;      // file, operation or name after ": " (may be empty)
  int os_error = 0;         // "(DOS Error n)" when not 0
  bool can_retry = false;
  bool can_default = false;
  // The folder of the table or file concerned ("D:\ADAT\CEG2"), shown
  // beside the error text; empty when none.
  std::string folder = {};

  // "Error DBFNTX/1001  Open error: I_SZAMF.DBF" (no ": " when subject empty)
  std::string text() const;
};

// Thrown to end the program with an exit code after cleanup (Quit, cancel).
struct ProgramExit {
  int code = 1;
};

class ErrorPrompt {
 public:
  virtual ~ErrorPrompt() = default;
  // Shows the error and returns the operator's choice (never a choice the
  // error does not offer). On Quit, writes to standard error and throws
  // ProgramExit{1}.
  virtual Choice ask(const RuntimeError& error) = 0;

  // How many errors were answered with Default so far: a run that went on
  // past one has left something undone.
  int defaults_given() const { return defaults_given_; }

 protected:
  // Implementations return their answer through this, so that Defaults are
  // counted.
  Choice answered(Choice choice) {
    if (choice == Choice::default_) ++defaults_given_;
    return choice;
  }

 private:
  int defaults_given_ = 0;
};

}  // namespace rz
