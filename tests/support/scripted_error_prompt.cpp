#include "support/scripted_error_prompt.h"

namespace rz::test {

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

}  // namespace rz::test
