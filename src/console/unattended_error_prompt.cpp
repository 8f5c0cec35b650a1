#include "console/unattended_error_prompt.h"

#include <cstdio>

#include "base/call_chain.h"

namespace rz::console {

std::string full_text(const RuntimeError& error) {
  std::string t = error.text();
  if (error.os_error != 0) t += " (DOS Error " + std::to_string(error.os_error) + ")";
  return t;
}

Choice UnattendedErrorPrompt::ask(const RuntimeError& error) {
  if (report_) report_(full_text(error));
  if (error.can_default) {
    ++defaults_;
    return Choice::default_;
  }
  // Quit: the same text on standard error as an operator's Quit leaves.
  const std::string out = "\n" + full_text(error) + "\nCalled from: " + CallFrame::chain() + "\n";
  std::fputs(out.c_str(), stderr);
  std::fflush(stderr);
  throw ProgramExit{1};
}

}  // namespace rz::console
