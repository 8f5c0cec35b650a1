// The evaluable form of a key expression: a tree of nodes, each writing its
// value into a caller-owned Value. Nodes keep their own scratch values for
// operands, so evaluating again reuses every buffer instead of allocating.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "base/value.h"

namespace rz {
class ErrorPrompt;
}

namespace rz::tables {
class RecordContext;
}

namespace rz::tables::keyexpr_detail {

// What one evaluation works against.
struct EvalContext {
  RecordContext& area;
  ErrorPrompt& prompt;
};

class Node {
 public:
  Node() = default;
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  // Writes the node's value on the area's current record into `out`.
  virtual void eval(EvalContext& cx, Value& out) = 0;
  // The value of a node that never changes (a literal); null otherwise.
  virtual const Value* constant() const { return nullptr; }
};

using NodePtr = std::unique_ptr<Node>;

// ---- errors (layer BASE) -----------------------------------------------------

// Puts a Quit-only error to the prompt; never returns.
[[noreturn]] void fail(EvalContext& cx, int number, const char* description, std::string_view subject);
// "Argument error" for a function or operator; never returns.
[[noreturn]] void argument_error(EvalContext& cx, std::string_view name);
// Ends with "String overflow" when a text has grown beyond the limit.
void check_length(EvalContext& cx, const std::string& text, std::string_view name);

// ---- values ------------------------------------------------------------------

// The width of a number's digits before the point.
inline int integer_width(const Value& v) {
  const int w = v.decimals > 0 ? v.width - v.decimals - 1 : v.width;
  return w > 0 ? w : 1;
}

// Makes `out` a number of the given integer width and decimals (the width
// capped at 255).
inline void set_number(Value& out, double n, int int_width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 254) decimals = 254;
  int width = int_width + (decimals > 0 ? decimals + 1 : 0);
  if (width > 255) width = 255;
  if (width < 1) width = 1;
  out.kind = Value::Kind::number;
  out.number = n;
  out.width = width;
  out.decimals = decimals;
}

inline void set_logical(Value& out, bool b) {
  out.kind = Value::Kind::logical;
  out.logical = b;
}

// Makes `out` the date `d` (a calendar date or the empty date).
inline void set_date(Value& out, Date d) {
  out.kind = Value::Kind::date;
  out.date = d;
  out.text.clear();
}

}  // namespace rz::tables::keyexpr_detail
