// A compiled expression evaluated record after record: the single-field key,
// reuse of the caller's buffer, areas that change under a compiled form, and
// LAST_REC handing its prepared key to the area.
#include <gtest/gtest.h>

#include <string>

#include "base/runtime_error.h"
#include "support/fake_record.h"
#include "support/scripted_error_prompt.h"
#include "tables/keyexpr/keyexpr.h"

namespace rz::tables {
namespace {

// A key that is exactly one character field of the area has a fast path: the field's stored bytes
// at full width, so "Nagy" in a 6-wide field comes back as "Nagy  ". Compiling trims blanks and
// ignores case, as " s_venev " shows.
TEST(KeyExprCompiled, SingleCharacterFieldGivesItsBytes) {
  FakeRecord area({{"S_VEVOS", 'N', 4, 0}, {"S_VENEV", 'C', 6, 0}, {"S_DATUM", 'D', 8, 0}});
  area.set("S_VENEV", "Nagy");
  area.set("S_VEVOS", "  42");

  auto name = KeyExpr::compile(" s_venev ");
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(name->is_single_field());
  auto bytes = name->character_field_bytes(area);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, "Nagy  ");
  test::ScriptedErrorPrompt prompt;
  // Both routes must give the same key, or keys built through the fast path and through evaluation
  // would not match.
  EXPECT_EQ(name->evaluate(area, prompt).text, *bytes);  // the same key either way

  // Not the fast path: numbers and dates are encoded by the index, other
  // areas' fields and computed keys are evaluated.
  for (const char* t : {"S_VEVOS", "S_DATUM", "UPPER(S_VENEV)", "S_VENEV + ''"}) {
    // Numeric and date fields, a function of the field, and a concatenation all refuse the fast
    // path, even though S_VEVOS alone still counts as a single field below.
    auto e = KeyExpr::compile(t);
    ASSERT_NE(e, nullptr) << t;
    EXPECT_FALSE(e->character_field_bytes(area).has_value()) << t;
  }
  EXPECT_TRUE(KeyExpr::compile("S_VEVOS")->is_single_field());
  // A field reached through an alias is not a single field of this area.
  EXPECT_FALSE(KeyExpr::compile("other->S_VENEV")->is_single_field());
  // An unknown field name still compiles, because names are not resolved until an area is given,
  // but it yields no bytes.
  EXPECT_FALSE(KeyExpr::compile("S_NINCS")->character_field_bytes(area).has_value());
}

TEST(KeyExprCompiled, FollowsTheRecordAndReusesTheCallersBuffer) {
  FakeRecord area({{"S_VENEV", 'C', 20, 0}, {"S_VEVOS", 'N', 4, 0}});
  // The key is 24 bytes: the 20-wide field in upper case, then STR(...,4). For "kiss" and 1 that
  // is "KISS", 19 blanks and "1".
  auto e = KeyExpr::compile("UPPER(S_VENEV)+STR(S_VEVOS,4)");
  ASSERT_NE(e, nullptr);
  test::ScriptedErrorPrompt prompt;
  Value key;
  area.set("S_VENEV", "kiss");
  area.set("S_VEVOS", "   1");
  e->evaluate(area, prompt, key);
  EXPECT_EQ(key.text, "KISS                   1");
  // The second record gives a key of the same 24 bytes, so evaluating into the same Value must
  // reuse its storage. The pointer comparison proves that no new buffer was made.
  const char* buffer = key.text.data();
  area.set("S_VENEV", "szab\xA2");
  area.set("S_VEVOS", "9999");
  e->evaluate(area, prompt, key);
  EXPECT_EQ(key.text, "SZAB\xA2               9999");
  EXPECT_EQ(key.text.data(), buffer) << "the key's buffer was allocated again";
}

// Field names are looked up in the area each evaluation gets, not bound at compile time. NEV is 5
// wide in the first area and 4 in the second, giving "ELSO " and "MASI".
TEST(KeyExprCompiled, OneFormServesAreasOfDifferentStructure) {
  FakeRecord first({{"A", 'C', 3, 0}, {"NEV", 'C', 5, 0}});
  FakeRecord second({{"NEV", 'C', 4, 0}});
  first.set("NEV", "elso");
  second.set("NEV", "masi");
  auto e = KeyExpr::compile("UPPER(NEV)");
  test::ScriptedErrorPrompt prompt;
  EXPECT_EQ(e->evaluate(first, prompt).text, "ELSO ");
  EXPECT_EQ(e->evaluate(second, prompt).text, "MASI");
  // Going back to the first area after the second shows that nothing found in the second area is
  // kept and reused.
  EXPECT_EQ(e->evaluate(first, prompt).text, "ELSO ");
  // The same area reopened with another structure.
  first.restructure({{"NEV", 'C', 2, 0}, {"A", 'C', 3, 0}});
  first.set("NEV", "xy");
  EXPECT_EQ(e->evaluate(first, prompt).text, "XY");
  EXPECT_TRUE(prompt.asked.empty());
}

// A record whose fields were never set reads as the blank value of each field type. A numeric
// field keeps its own width and decimals even at zero.
TEST(KeyExprCompiled, BlankRecordGivesBlankValuesOfEachKind) {
  FakeRecord area({{"C", 'C', 5, 0}, {"N", 'N', 6, 2}, {"D", 'D', 8, 0}, {"L", 'L', 1, 0}});
  test::ScriptedErrorPrompt prompt;
  const Value c = KeyExpr::compile("C")->evaluate(area, prompt);
  const Value n = KeyExpr::compile("N")->evaluate(area, prompt);
  const Value d = KeyExpr::compile("D")->evaluate(area, prompt);
  const Value l = KeyExpr::compile("L")->evaluate(area, prompt);
  EXPECT_EQ(c.text, "     ");
  ASSERT_TRUE(n.is_number());
  EXPECT_EQ(n.number, 0);
  EXPECT_EQ(n.width, 6);
  EXPECT_EQ(n.decimals, 2);
  ASSERT_TRUE(d.is_date());
  EXPECT_TRUE(d.date.empty());
  ASSERT_TRUE(l.is_logical());
  EXPECT_FALSE(l.logical);
  // HUNGKEY of an all-blank field is the empty string, not blanks.
  EXPECT_EQ(KeyExpr::compile("HUNGKEY(C)")->evaluate(area, prompt).text, "");
  // A logical field is true for 't', 'Y' and 'y' as well. Any other byte, such as 'x', reads as
  // false.
  for (const char* t : {"t", "Y", "y"}) {
    area.set("L", t);
    EXPECT_TRUE(KeyExpr::compile("L")->evaluate(area, prompt).logical) << t;
  }
  area.set("L", "x");
  EXPECT_FALSE(KeyExpr::compile("L")->evaluate(area, prompt).logical);
  // Bytes that are not a valid date read as the empty date, and no error is asked.
  area.set("D", "2024AB01");  // not a date: read as the empty date
  EXPECT_TRUE(KeyExpr::compile("D")->evaluate(area, prompt).date.empty());
}

// LAST_REC evaluates its argument, derives the next key from it, and hands that key to the area,
// whose answer (17 here) is the result. Text has its last byte raised by one ('AB' to 'AC', "K
// 12" to "K  13"). A 0xFF last byte wraps to 0 without touching the byte before it. Empty text
// becomes the single byte 1. A number gains 1 and keeps its width and decimals (12.5 to 13.5,
// width 5, 1 decimal). A date moves to the next day, crossing the year.
TEST(KeyExprCompiled, LastRecPreparesTheKeyForTheArea) {
  FakeRecord area({{"S_DATUM", 'D', 8, 0}, {"S_VEVOS", 'N', 5, 1}});
  area.set("S_DATUM", "20241231");
  area.set("S_VEVOS", " 12.5");
  area.last_rec_answer = 17;
  test::ScriptedErrorPrompt prompt;
  const struct {
    const char* text;
    Value key;
  } cases[] = {
      {"LAST_REC('AB')", Value::Text("AC")},
      {"LAST_REC('A\xFF')", Value::Text(std::string("A\0", 2))},
      {"LAST_REC('')", Value::Text("\x01")},
      {"LAST_REC('K' + STR(12, 4))", Value::Text("K  13")},
      {"LAST_REC(S_VEVOS)", Value::Number(13.5, 5, 1)},
      {"LAST_REC(S_DATUM)", Value::DateV(Date{2025, 1, 1})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Clearing the recorded keys lets each case check that exactly one key was handed over.
    area.last_rec_keys.clear();
    const Value r = KeyExpr::compile(c.text)->evaluate(area, prompt);
    ASSERT_TRUE(r.is_number());
    EXPECT_EQ(r.number, 17);
    ASSERT_EQ(area.last_rec_keys.size(), 1u);
    const Value& k = area.last_rec_keys[0];
    ASSERT_EQ(k.kind, c.key.kind);
    EXPECT_EQ(k.text, c.key.text);
    EXPECT_EQ(k.number, c.key.number);
    EXPECT_EQ(k.width, c.key.width);
    EXPECT_EQ(k.decimals, c.key.decimals);
    EXPECT_EQ(k.date, c.key.date);
  }
  EXPECT_TRUE(prompt.asked.empty());
}

TEST(KeyExprCompiled, OtherAreasAreReadWithoutSwitching) {
  FakeRecord customer({{"S_VEVOS", 'N', 4, 0}});
  FakeRecord invoices({{"SZ_VEVO", 'N', 4, 0}, {"SZ_NEV", 'C', 4, 0}});
  customer.add_alias("szamf", invoices);
  customer.set("S_VEVOS", "   7");
  invoices.set("SZ_VEVO", "   7");
  invoices.set("SZ_NEV", "abcd");
  test::ScriptedErrorPrompt prompt;
  // Alias and field names match in any case (szamf/SZAMF, sz_nev).
  auto e = KeyExpr::compile("szamf->SZ_VEVO = S_VEVOS .AND. UPPER(SZAMF->sz_nev) == 'ABCD'");
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->evaluate(customer, prompt).logical);
  // Changing the invoices record changes the result, so the aliased fields are read at each
  // evaluation.
  invoices.set("SZ_VEVO", "   8");
  EXPECT_FALSE(e->evaluate(customer, prompt).logical);
  EXPECT_TRUE(prompt.asked.empty());
}

}  // namespace
}  // namespace rz::tables
