// Turns an expression text into its evaluable form.
#pragma once

#include <string_view>

#include "tables/keyexpr/expr_node.h"

namespace rz::tables::keyexpr_detail {

// The tree of `text`; null when the text does not follow the syntax (see
// keyexpr.h), including nesting deeper than the parser allows.
NodePtr parse_expression(std::string_view text);

}  // namespace rz::tables::keyexpr_detail
