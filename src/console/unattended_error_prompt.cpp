/*
 * Answers run-time errors when no operator is present. Each error is reported through the
 * callback, then answered Default when the error allows it; otherwise the program ends the way
 * Quit does.
 */
#include "console/unattended_error_prompt.h"

#include "base/call_chain.h"
#include "base/cp852_text.h"
#include "platform/cp852.h"
#include "platform/standard_streams.h"

namespace rz::console {

std::string full_text(const RuntimeError& error) {
  std::string t = error.text();
  if (error.os_error != 0) t += " (DOS Error " + std::to_string(error.os_error) + ")";
  return t;
}

std::string answer_line(const RuntimeError& error, Choice answer) {
  std::string line = "  Válasz: "_cp852;
  line += answer == Choice::default_ ? "Default" : "Quit";
  if (!error.folder.empty()) line += " (mappa: " + error.folder + ")";
  return line;
}

Choice UnattendedErrorPrompt::ask(const RuntimeError& error) {
  // Retry is never taken here, even when the error offers it.
  const Choice answer = error.can_default ? Choice::default_ : Choice::quit;
  if (report_) {
    report_(full_text(error));
    report_(answer_line(error, answer));
  }
  if (answer == Choice::default_) {
    ++defaults_;
    return answered(Choice::default_);
  }
  // Quit: the same text on standard error as an operator's Quit leaves.
  const std::string out = "\n" + full_text(error) + "\nCalled from: " + CallFrame::chain() + "\n";
  // The message is built in code page 852 and converted to UTF-8 only when it is written.
  platform::write_text(platform::Stream::error, platform::cp852_to_utf8(out));
  throw ProgramExit{1};
}

}  // namespace rz::console
