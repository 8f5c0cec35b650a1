// The run-time error prompt drawn on a Screen: an alert box in "W+/R", the
// highlighted choice in "W+/B".
#pragma once

#include "base/runtime_error.h"

namespace rz::console {

class Screen;

class ScreenErrorPrompt final : public ErrorPrompt {
 public:
  explicit ScreenErrorPrompt(Screen& screen) : screen_(screen) {}
  Choice ask(const RuntimeError& error) override;

 private:
  Screen& screen_;
};

}  // namespace rz::console
