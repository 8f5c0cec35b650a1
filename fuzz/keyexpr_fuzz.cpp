// Compiles arbitrary texts as key expressions and evaluates those that
// compile on a small customer record. Nothing may crash or hang; a text that
// does not compile must end in the syntax error when compiled on request;
// errors while evaluating end the run through the prompt (ProgramExit).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/runtime_error.h"
#include "support/scripted_error_prompt.h"
#include "tables/keyexpr/keyexpr.h"
#include "tables/dbf/record_context.h"

namespace {

using rz::tables::FieldInfo;
using rz::tables::RecordContext;
using rz::Value;

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

class Area final : public RecordContext {
 public:
  Area(std::vector<FieldInfo> fields, std::string record, std::string alias)
      : fields_(std::move(fields)), record_(std::move(record)), alias_(std::move(alias)) {}
  void link(Area* other) { other_ = other; }

  int field_index(std::string_view name) const override {
    for (std::size_t i = 0; i < fields_.size(); ++i)
      if (same_name(fields_[i].desc.name, name)) return static_cast<int>(i);
    return -1;
  }
  int field_count() const override { return static_cast<int>(fields_.size()); }
  const FieldInfo& field(int i) const override { return fields_[static_cast<std::size_t>(i)]; }
  const std::uint8_t* record() override { return reinterpret_cast<const std::uint8_t*>(record_.data()); }
  RecordContext* by_alias(std::string_view alias) override {
    return other_ && same_name(alias, other_->alias_) ? other_ : nullptr;
  }
  std::uint32_t recno() override { return 3; }
  std::uint32_t last_rec(const Value&) override { return 2; }

 private:
  std::vector<FieldInfo> fields_;
  std::string record_;
  std::string alias_;
  Area* other_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  //                 flag C(12) "S_VENEV"   N(6,2)    D(8)       L  C(5) blank
  static Area customer({{{"S_VENEV", 'C', 12, 0}, 1},
                        {{"S_OSSZEG", 'N', 6, 2}, 13},
                        {{"S_DATUM", 'D', 8, 0}, 19},
                        {{"S_AKTIV", 'L', 1, 0}, 27},
                        {{"S_URES", 'C', 5, 0}, 28}},
                       " Kov\xA0" "cs \x90va  123.45" "20240229" "T" "     ",
                       "tvevo");
  static Area invoices({{{"SZ_VEVO", 'N', 4, 0}, 1}}, "   12", "szamf");
  customer.link(&invoices);

  auto expr = rz::tables::KeyExpr::compile(text);
  if (!expr) {
    rz::test::ScriptedErrorPrompt prompt;
    try {
      rz::tables::KeyExpr::compile_reported(text, prompt);
      std::abort();  // a text that does not compile must not compile on request either
    } catch (const rz::ProgramExit&) {
    }
    if (prompt.asked.size() != 1 || prompt.asked[0].number != rz::tables::kErrSyntax) std::abort();
    return 0;
  }
  rz::test::ScriptedErrorPrompt prompt;
  prompt.answers = {rz::Choice::default_};  // taken by errors that offer it
  Value out;
  for (int round = 0; round < 2; ++round) {  // again on the reused value and caches
    try {
      expr->evaluate(customer, prompt, out);
      if (out.is_text() && out.text.size() > rz::tables::kMaxTextLength) std::abort();
    } catch (const rz::ProgramExit&) {
    }
  }
  return 0;
}
