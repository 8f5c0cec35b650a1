#include "tables/keyexpr/expr_node.h"

#include <string>

#include "base/runtime_error.h"
#include "tables/keyexpr/keyexpr.h"

namespace rz::tables::keyexpr_detail {

void fail(EvalContext& cx, int number, const char* description, std::string_view subject) {
  RuntimeError e;
  e.layer = "BASE";
  e.number = number;
  e.description = description;
  e.subject = std::string(subject);
  cx.prompt.ask(e);
  // Only Quit is offered; a prompt that returns anyway still ends the run.
  throw ProgramExit{1};
}

void argument_error(EvalContext& cx, std::string_view name) {
  fail(cx, kErrArgument, "Argument error", name);
}

void check_length(EvalContext& cx, const std::string& text, std::string_view name) {
  if (text.size() > kMaxTextLength) fail(cx, kErrStringOverflow, "String overflow", name);
}

}  // namespace rz::tables::keyexpr_detail
