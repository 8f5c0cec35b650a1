/*
 * Keeps a parsed expression tree together with its source text. compile parses once; evaluate
 * walks the tree on the current record of an area through a new evaluation context each call. The
 * single-field checks inspect only the tree's root, so a plain character field can be read
 * straight from the record.
 */
#include "tables/keyexpr/keyexpr.h"

#include "base/runtime_error.h"
#include "tables/keyexpr/expr_field.h"
#include "tables/keyexpr/keyexpr_parser.h"
#include "tables/dbf/record_context.h"

namespace rz::tables {

using keyexpr_detail::EvalContext;
using keyexpr_detail::FieldNode;

KeyExpr::KeyExpr(std::string text, std::unique_ptr<keyexpr_detail::Node> root)
    : text_(std::move(text)), root_(std::move(root)) {}

KeyExpr::~KeyExpr() = default;

std::unique_ptr<KeyExpr> KeyExpr::compile(std::string_view text) {
  auto root = keyexpr_detail::parse_expression(text);
  if (!root) return nullptr;
  return std::unique_ptr<KeyExpr>(new KeyExpr(std::string(text), std::move(root)));
}

std::unique_ptr<KeyExpr> KeyExpr::compile_reported(std::string_view text, ErrorPrompt& prompt) {
  auto compiled = compile(text);
  if (compiled) return compiled;
  RuntimeError e;
  e.layer = "BASE";
  e.number = kErrSyntax;
  e.description = "Syntax error";
  e.subject = "&";
  prompt.ask(e);
  throw ProgramExit{1};  // Quit is the only choice
}

void KeyExpr::evaluate(RecordContext& area, ErrorPrompt& prompt, Value& out) const {
  EvalContext cx{area, prompt};
  root_->eval(cx, out);
}

Value KeyExpr::evaluate(RecordContext& area, ErrorPrompt& prompt) const {
  Value v;
  evaluate(area, prompt, v);
  return v;
}

bool KeyExpr::is_single_field() const {
  // Only a root that is a field node counts. A parenthesised field such as "(NAME)" also
  // qualifies, because the parser returns the inner node without wrapping it.
  const auto* f = dynamic_cast<const FieldNode*>(root_.get());
  return f && !f->has_alias();
}

std::optional<std::string_view> KeyExpr::character_field_bytes(RecordContext& area) const {
  auto* f = dynamic_cast<FieldNode*>(root_.get());
  if (!f || f->has_alias()) return std::nullopt;
  const int i = f->find(area);
  if (i < 0) return std::nullopt;
  const FieldInfo& info = area.field(i);
  if (info.desc.type != 'C') return std::nullopt;
  // The view points into the area's record bytes at the field's offset, without copying, and spans
  // exactly the field's declared length.
  const auto* bytes = reinterpret_cast<const char*>(area.record()) + info.offset;
  return std::string_view(bytes, static_cast<std::size_t>(info.desc.length));
}

}  // namespace rz::tables
