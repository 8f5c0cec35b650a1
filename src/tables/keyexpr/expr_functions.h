// The functions key expressions can call, looked up by name when an
// expression is compiled.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tables/keyexpr/expr_node.h"

namespace rz::tables::keyexpr_detail {

// One call being evaluated: its evaluated arguments and where the result goes.
struct Call {
  EvalContext& cx;
  const std::vector<Value>& args;
  const char* name;  // for error reports
  Value& out;
  // The i-th argument; nil when the call has fewer.
  const Value& arg(std::size_t i) const {
    static const Value nil;
    return i < args.size() ? args[i] : nil;
  }
};

using FunctionImpl = void (*)(Call& call);

// A function of one text that changes it where it stands (UPPER, HUNGKEY):
// its argument is evaluated straight into the result.
using TextInPlace = void (*)(std::string& text);

struct FunctionDef {
  const char* name;
  FunctionImpl impl;  // null for IIF, which evaluates only one of its branches
  TextInPlace in_place = nullptr;
};

// The function of a name (upper case): an exact name, or a name of at least
// four letters that begins exactly one function's name. Null when none.
const FunctionDef* find_function(std::string_view upper_name);

// A call of `name` with its arguments; a function the system does not offer
// fails with BASE/1001 "Undefined function" when evaluated.
NodePtr make_call(std::string name, std::vector<NodePtr> args);

}  // namespace rz::tables::keyexpr_detail
