// Literals and operators of key expressions.
#pragma once

#include "tables/keyexpr/expr_node.h"

namespace rz::tables::keyexpr_detail {

enum class BinaryOp {
  add, subtract, multiply, divide,
  equal, exact_equal, not_equal, less, less_equal, greater, greater_equal,
  contains,  // $
  and_, or_,
};

enum class UnaryOp { minus, plus, not_ };

// A constant value.
NodePtr make_literal(Value v);
NodePtr make_binary(BinaryOp op, NodePtr left, NodePtr right);
NodePtr make_unary(UnaryOp op, NodePtr operand);

// Compares two texts byte by byte over the right one's length: negative,
// 0 or positive ("ABC" against "AB" gives 0).
int compare_texts(std::string_view left, std::string_view right);

}  // namespace rz::tables::keyexpr_detail
