/*
 * Builds and evaluates the literal, unary and binary operator nodes of key expressions. Binary
 * evaluates its left operand straight into the caller's output and the right one into a Value it
 * keeps between evaluations, then writes the result over the left value. .AND. and .OR. evaluate
 * the right side only when the left does not decide. The operand kinds choose the operation, and
 * any other pairing ends in an argument error naming the operator's symbol.
 */
#include "tables/keyexpr/expr_operators.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/date_bytes.h"
#include "base/runtime_error.h"
#include "base/text_rules.h"
#include "tables/keyexpr/expr_date.h"
#include "tables/keyexpr/keyexpr.h"

namespace rz::tables::keyexpr_detail {
namespace {

using Kind = Value::Kind;

const char* symbol(BinaryOp op) {
  switch (op) {
    case BinaryOp::add: return "+";
    case BinaryOp::subtract: return "-";
    case BinaryOp::multiply: return "*";
    case BinaryOp::divide: return "/";
    case BinaryOp::equal: return "=";
    case BinaryOp::exact_equal: return "==";
    case BinaryOp::not_equal: return "<>";
    case BinaryOp::less: return "<";
    case BinaryOp::less_equal: return "<=";
    case BinaryOp::greater: return ">";
    case BinaryOp::greater_equal: return ">=";
    case BinaryOp::contains: return "$";
    case BinaryOp::and_: return ".AND.";
    case BinaryOp::or_: return ".OR.";
  }
  return "?";
}

class Literal final : public Node {
 public:
  explicit Literal(Value v) : value_(std::move(v)) {}
  // Each evaluation copies the literal into out; CallNode instead reads it once through
  // constant().
  void eval(EvalContext&, Value& out) override { out = value_; }
  const Value* constant() const override { return &value_; }

 private:
  Value value_;
};

int sign_of(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// Ordering of two values of the same kind for the comparison operators.
int compare_values(EvalContext& cx, BinaryOp op, const Value& l, const Value& r) {
  switch (l.kind) {
    case Kind::text: return compare_texts(l.text, r.text);
    // Numbers order by the sign of their difference, and logicals false before true.
    case Kind::number: return sign_of(l.number - r.number);
    case Kind::date: {
      // By the eight bytes, as an index orders dates: the calendar order for
      // real dates, the empty date first, dates carried as stored by their bytes.
      char a[8], b[8];
      write_date_bytes(l, a);
      write_date_bytes(r, b);
      return sign_of(std::memcmp(a, b, sizeof a));
    }
    case Kind::logical: return static_cast<int>(l.logical) - static_cast<int>(r.logical);
    case Kind::nil: break;
  }
  // nil has no ordering; argument_error does not return.
  argument_error(cx, symbol(op));
}

class Binary final : public Node {
 public:
  Binary(BinaryOp op, NodePtr l, NodePtr r) : op_(op), left_(std::move(l)), right_(std::move(r)) {}

  void eval(EvalContext& cx, Value& out) override {
    // The result overwrites out, so each operation below treats out as its left value.
    left_->eval(cx, out);
    if (op_ == BinaryOp::and_ || op_ == BinaryOp::or_) {
      if (!out.is_logical()) argument_error(cx, symbol(op_));
      // For .OR. a true left side decides, for .AND. a false one; the right side is then skipped,
      // along with any error it would raise.
      if (out.logical == (op_ == BinaryOp::or_)) return;  // decided by the left side
      right_->eval(cx, out);
      if (!out.is_logical()) argument_error(cx, symbol(op_));
      return;
    }
    // right_value_ is kept between evaluations so its buffers are reused.
    right_->eval(cx, right_value_);
    const Value& r = right_value_;
    switch (op_) {
      case BinaryOp::add: return add(cx, out, r);
      case BinaryOp::subtract: return subtract(cx, out, r);
      case BinaryOp::multiply:
      case BinaryOp::divide: return multiply_or_divide(cx, out, r);
      case BinaryOp::contains:
        if (!out.is_text() || !r.is_text()) argument_error(cx, "$");
        // $ is true when the left text occurs in the right one; an empty left text is never
        // contained.
        return set_logical(out, !out.text.empty() && r.text.find(out.text) != std::string::npos);
      default: return compare(cx, out, r);
    }
  }

 private:
  void add(EvalContext& cx, Value& out, const Value& r) {
    if (out.is_text() && r.is_text()) {
      out.text += r.text;
      check_length(cx, out.text, "+");
    } else if (out.is_number() && r.is_number()) {
      // The result takes the larger integer width and the larger decimals: 12.5 (width 4, 1
      // decimal) plus 100 (width 3) has integer width 3 and 1 decimal, so width 5.
      set_number(out, out.number + r.number, std::max(integer_width(out), integer_width(r)),
                 std::max(out.decimals, r.decimals));
    } else if (out.is_date() && r.is_number()) {
      // The empty date, and a date carried as stored, give the empty date.
      set_date(out, out.date.empty() ? Date{} : date_of_day(day_number(out.date) + whole_days(r.number)));
    } else if (out.is_number() && r.is_date()) {
      const double days = out.number;
      set_date(out, r.date.empty() ? Date{} : date_of_day(day_number(r.date) + whole_days(days)));
    } else {
      argument_error(cx, "+");
    }
  }

  void subtract(EvalContext& cx, Value& out, const Value& r) {
    if (out.is_text() && r.is_text()) {
      // The left text's trailing blanks move to the end of the result.
      const std::size_t kept = RTRIM(out.text).size();
      const std::size_t blanks = out.text.size() - kept;
      out.text.resize(kept);
      out.text += r.text;
      out.text.append(blanks, ' ');
      check_length(cx, out.text, "-");
    } else if (out.is_number() && r.is_number()) {
      set_number(out, out.number - r.number, std::max(integer_width(out), integer_width(r)),
                 std::max(out.decimals, r.decimals));
    } else if (out.is_date() && r.is_number()) {
      set_date(out, out.date.empty() ? Date{} : date_of_day(day_number(out.date) - whole_days(r.number)));
    } else if (out.is_date() && r.is_date()) {
      // Two dates subtract to the difference in days, with an empty date counting as day 0.
      set_number(out, static_cast<double>(day_number(out.date) - day_number(r.date)), 10, 0);
    } else {
      argument_error(cx, "-");
    }
  }

  void multiply_or_divide(EvalContext& cx, Value& out, const Value& r) {
    if (!out.is_number() || !r.is_number()) argument_error(cx, symbol(op_));
    if (op_ == BinaryOp::multiply) {
      // A product adds the integer widths and the decimals: 1.5 (width 3) times 2.25 (width 4) has
      // integer width 1 + 1 = 2 and 3 decimals, so width 6.
      set_number(out, out.number * r.number, integer_width(out) + integer_width(r),
                 out.decimals + r.decimals);
      return;
    }
    const int int_width = integer_width(out);
    // A quotient keeps the dividend's integer width and at least two decimals.
    const int decimals = std::max({out.decimals, r.decimals, 2});
    if (r.number == 0) {
      RuntimeError e{"BASE", kErrZeroDivisor, "Zero divisor", "/", 0, false, true};
      // Only the default answer lets evaluation go on, with 0 as the quotient; any other answer
      // ends the run.
      if (cx.prompt.ask(e) != Choice::default_) throw ProgramExit{1};
      set_number(out, 0, int_width, decimals);
      return;
    }
    set_number(out, out.number / r.number, int_width, decimals);
  }

  void compare(EvalContext& cx, Value& out, const Value& r) {
    bool result;
    if (out.kind != r.kind) {
      // Values of different kinds are never equal; ordering them is an error.
      if (op_ != BinaryOp::equal && op_ != BinaryOp::exact_equal && op_ != BinaryOp::not_equal)
        argument_error(cx, symbol(op_));
      // Even for = and <>, two non-nil values of different kinds are an argument error, so only a
      // comparison with nil reaches the result.
      if (!out.is_nil() && !r.is_nil()) argument_error(cx, symbol(op_));
      result = op_ == BinaryOp::not_equal;
    } else if (out.is_nil()) {
      if (op_ != BinaryOp::equal && op_ != BinaryOp::exact_equal && op_ != BinaryOp::not_equal)
        argument_error(cx, symbol(op_));
      // Two nils are equal.
      result = op_ != BinaryOp::not_equal;
    } else if (op_ == BinaryOp::exact_equal) {
      // == compares texts in full, so the prefix rule of compare_texts does not apply: "AB " ==
      // "AB" is false, while "AB " = "AB" is true.
      result = out.is_text() ? out.text == r.text : compare_values(cx, op_, out, r) == 0;
    } else {
      const int c = compare_values(cx, op_, out, r);
      switch (op_) {
        case BinaryOp::equal: result = c == 0; break;
        case BinaryOp::not_equal: result = c != 0; break;
        case BinaryOp::less: result = c < 0; break;
        case BinaryOp::less_equal: result = c <= 0; break;
        case BinaryOp::greater: result = c > 0; break;
        default: result = c >= 0; break;
      }
    }
    set_logical(out, result);
  }

  static long whole_days(double n) {
    // Fractions are cut toward zero; NaN is clamped to the upper bound.
    if (!(n > -1e7 && n < 1e7)) return n < 0 ? -10000000L : 10000000L;  // beyond every date
    return static_cast<long>(n);
  }

  BinaryOp op_;
  NodePtr left_;
  NodePtr right_;
  Value right_value_;
};

class Unary final : public Node {
 public:
  Unary(UnaryOp op, NodePtr operand) : op_(op), operand_(std::move(operand)) {}

  void eval(EvalContext& cx, Value& out) override {
    operand_->eval(cx, out);
    switch (op_) {
      case UnaryOp::not_:
        if (!out.is_logical()) argument_error(cx, ".NOT.");
        out.logical = !out.logical;
        return;
      case UnaryOp::minus:
        if (!out.is_number()) argument_error(cx, "-");
        // Zero stays positive zero; width and decimals are unchanged.
        out.number = out.number == 0 ? 0.0 : -out.number;
        return;
      case UnaryOp::plus:
        if (!out.is_number()) argument_error(cx, "+");
        // Unary plus only checks that the operand is a number.
        return;
    }
  }

 private:
  UnaryOp op_;
  NodePtr operand_;
};

}  // namespace

int compare_texts(std::string_view left, std::string_view right) {
  const std::size_t n = std::min(left.size(), right.size());
  if (n > 0) {
    const int c = std::memcmp(left.data(), right.data(), n);
    if (c != 0) return c < 0 ? -1 : 1;
  }
  // A left text that begins with the whole right text compares equal, while a shorter left text is
  // less: "ABC" against "AB" gives 0, "AB" against "ABC" gives -1.
  return left.size() < right.size() ? -1 : 0;
}

NodePtr make_literal(Value v) { return std::make_unique<Literal>(std::move(v)); }

NodePtr make_binary(BinaryOp op, NodePtr left, NodePtr right) {
  return std::make_unique<Binary>(op, std::move(left), std::move(right));
}

NodePtr make_unary(UnaryOp op, NodePtr operand) {
  return std::make_unique<Unary>(op, std::move(operand));
}

}  // namespace rz::tables::keyexpr_detail
