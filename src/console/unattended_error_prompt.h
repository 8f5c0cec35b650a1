// The run-time error prompt of a run without an operator.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "base/runtime_error.h"

namespace rz::console {

// Every error is handed to `report` with its full text (and "(DOS Error
// n)"), then answered Default where the error offers it; otherwise the
// program ends as with Quit: the text and the chain of running operations on
// standard error, ProgramExit{1}. Either way a second line to `report` says
// the answer taken and the folder concerned (answer_line).
class UnattendedErrorPrompt final : public ErrorPrompt {
 public:
  using Report = std::function<void(const std::string&)>;
  explicit UnattendedErrorPrompt(Report report) : report_(std::move(report)) {}
  Choice ask(const RuntimeError& error) override;
  // How many errors were answered Default.
  int defaults_taken() const { return defaults_; }

 private:
  Report report_;
  int defaults_ = 0;
};

// The error line and, when there is one, " (DOS Error n)".
std::string full_text(const RuntimeError& error);
// "  Válasz: Default (mappa: D:\ADAT\CEG2)" (code page 852): the answer an
// error got without an operator.
std::string answer_line(const RuntimeError& error, Choice answer);

}  // namespace rz::console
