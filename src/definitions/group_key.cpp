#include "definitions/group_key.h"

namespace rz::definitions {

std::string group_key_text(std::string_view index_key) {
  return std::string(index_key.substr(0, index_key.find('+')));
}

bool group_value_equals(const Value& value, const Value& group) {
  using Kind = Value::Kind;
  if (value.kind != group.kind) return false;
  switch (value.kind) {
    case Kind::text:
      return value.text.compare(0, group.text.size(), group.text) == 0;
    case Kind::number:
      return value.number == group.number;
    case Kind::date:
      // A date carried as stored is that date only with the same bytes.
      return value.date == group.date && value.text == group.text;
    case Kind::logical:
      return value.logical == group.logical;
    case Kind::nil:
      return true;
  }
  return false;
}

}  // namespace rz::definitions
