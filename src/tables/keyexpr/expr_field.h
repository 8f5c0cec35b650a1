// Field references in key expressions: "NAME", "alias->NAME", "FIELD->NAME".
// The field's position is looked up once per area and remembered, so a key
// evaluated record after record reads the bytes straight from the record,
// decoded as the table layer reads them (dbf_field.h).
#pragma once

#include <string>
#include <string_view>

#include "tables/keyexpr/expr_node.h"
#include "tables/dbf/record_context.h"

namespace rz::tables::keyexpr_detail {

class FieldNode final : public Node {
 public:
  // An empty alias means the evaluating area.
  FieldNode(std::string alias, std::string name);
  void eval(EvalContext& cx, Value& out) override;

  bool has_alias() const { return !alias_.empty(); }
  // The field's number in `area`; -1 when it has none (nothing reported).
  int find(RecordContext& area);

 private:
  // The area the field is read from (BASE/1002, Retry looks again).
  RecordContext& area_for(EvalContext& cx);
  // The field's number in `area` (BASE/1003, Retry looks again).
  int index_in(EvalContext& cx, RecordContext& area);

  std::string alias_;
  std::string name_;  // upper case
  RecordContext* cached_area_ = nullptr;
  int cached_index_ = -1;
};

}  // namespace rz::tables::keyexpr_detail
