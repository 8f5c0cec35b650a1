/*
 * Resolves a field reference to a field of an area and decodes it from that area's current record.
 * eval picks the area (the evaluating one, or the one the alias names), then the field's number,
 * and asks the prompt when either is missing, looking again each time Retry is chosen. A found
 * number is remembered with its area, so later evaluations skip the name search.
 */
#include "tables/keyexpr/expr_field.h"

#include "base/runtime_error.h"
#include "base/text_rules.h"
#include "tables/dbf/dbf_field.h"
#include "tables/keyexpr/keyexpr.h"

namespace rz::tables::keyexpr_detail {
namespace {

// Asks about a missing alias or name; returns only when Retry was chosen.
void ask_retry(EvalContext& cx, int number, const char* description, std::string_view subject) {
  RuntimeError e;
  e.layer = "BASE";
  e.number = number;
  e.description = description;
  e.subject = std::string(subject);
  e.can_retry = true;
  // Any answer but Retry ends the run; returning lets the caller's loop look the name up again.
  if (cx.prompt.ask(e) != Choice::retry) throw ProgramExit{1};
}

}  // namespace

FieldNode::FieldNode(std::string alias, std::string name)
    : alias_(std::move(alias)), name_(ascii_upper(name)) {}

int FieldNode::find(RecordContext& area) {
  // The remembered number is used only for the same area object, only while it is below the field
  // count, and only if that slot still holds the name.
  if (&area == cached_area_ && cached_index_ < area.field_count()) {
    // Stored names are upper case, so the exact test nearly always decides.
    const std::string& stored = area.field(cached_index_).desc.name;
    if (stored == name_ || equal_ignoring_case(stored, name_)) return cached_index_;
  }
  const int i = area.field_index(name_);
  // A failed lookup leaves the earlier remembered area and number in place.
  if (i >= 0) {
    cached_area_ = &area;
    cached_index_ = i;
  }
  return i;
}

RecordContext& FieldNode::area_for(EvalContext& cx) {
  if (alias_.empty()) return cx.area;
  for (;;) {
    if (RecordContext* other = cx.area.by_alias(alias_)) return *other;
    ask_retry(cx, kErrAliasMissing, "Alias does not exist", alias_);
  }
}

int FieldNode::index_in(EvalContext& cx, RecordContext& area) {
  for (;;) {
    const int i = find(area);
    if (i >= 0) return i;
    ask_retry(cx, kErrVariableMissing, "Variable does not exist", name_);
  }
}

void FieldNode::eval(EvalContext& cx, Value& out) {
  RecordContext& area = area_for(cx);
  const int i = index_in(cx, area);
  dbf::decode_field(area.field(i), area.record(), out);
}

}  // namespace rz::tables::keyexpr_detail
