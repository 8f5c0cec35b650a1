// A run-time error prompt for tests, benchmarks and fuzz targets: answers
// from a script and records what was asked.
#pragma once

#include <vector>

#include "base/runtime_error.h"

namespace rz::test {

class ScriptedErrorPrompt final : public ErrorPrompt {
 public:
  std::vector<Choice> answers;       // taken from the front; default_ (or quit) when empty
  std::vector<RuntimeError> asked;   // every error put to it
  Choice ask(const RuntimeError& error) override;
};

}  // namespace rz::test
