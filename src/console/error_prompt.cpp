/*
 * A scripted error prompt that answers from a preset queue of choices, and a stack of the names of
 * running operations for the error report.
 */
#include "console/error_prompt.h"

#include <cstdio>
#include <string>
#include <vector>

namespace rz::console {

std::string RuntimeError::text() const {
  std::string t = "Error " + layer + "/" + std::to_string(number) + "  " + description;
  if (!subject.empty()) t += ": " + subject;
  return t;
}

// Records every error. An empty queue answers Default, and a choice the error does not offer
// becomes Quit. Quit throws ProgramExit{1} before answered is reached, so only Retry and Default
// are returned and counted.
Choice ScriptedErrorPrompt::ask(const RuntimeError& error) {
  asked.push_back(error);
  Choice c = Choice::default_;
  if (!answers.empty()) {
    c = answers.front();
    answers.erase(answers.begin());
  }
  // Never give a choice the error does not offer: fall back to Quit, the one
  // every error has.
  if ((c == Choice::retry && !error.can_retry) || (c == Choice::default_ && !error.can_default))
    c = Choice::quit;
  if (c == Choice::quit) throw ProgramExit{1};
  return answered(c);
}

namespace {
// One stack for the whole program, created on first use.
std::vector<const char*>& frames() {
  static std::vector<const char*> f;
  return f;
}
}  // namespace

// Frames must end in the reverse order of their start, as scoped objects do; only the name pointer
// is kept.
CallFrame::CallFrame(const char* name) { frames().push_back(name); }
CallFrame::~CallFrame() { frames().pop_back(); }

// Innermost first: frames "RUN" then "OPEN" give "OPEN < RUN".
std::string CallFrame::chain() {
  std::string out;
  for (auto it = frames().rbegin(); it != frames().rend(); ++it) {
    if (!out.empty()) out += " < ";
    out += *it;
  }
  return out;
}

}  // namespace rz::console
