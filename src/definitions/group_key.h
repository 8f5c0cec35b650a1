// Groups of a definition table: the records that share the first part of the
// table's index key. The start directory's version of a table redefines whole
// groups, so a refresh replaces group by group.
#pragma once

#include <string>
#include <string_view>

#include "base/value.h"

namespace rz::definitions {

// The group key of an index key expression: the text before its first "+",
// or the whole expression when it has none.
std::string group_key_text(std::string_view index_key);

// The system's ordinary equality of a record's group value with a group
// value: a text equals when it begins with the other (every text equals "");
// numbers, dates and logicals when they are the same; nil only nil.
bool group_value_equals(const Value& value, const Value& group);

}  // namespace rz::definitions
