// What goes wrong in key expressions and how it is reported: texts that do
// not compile, unknown names and functions, arguments of the wrong kind.
#include <gtest/gtest.h>

#include <string>

#include "base/runtime_error.h"
#include "support/fake_record.h"
#include "support/scripted_error_prompt.h"
#include "tables/keyexpr/keyexpr.h"

namespace rz::tables {
namespace {

class KeyExprErrors : public testing::Test {
 protected:
  // Every test here evaluates against this one area, whose three fields all hold values.
  KeyExprErrors() : area_({{"S_VENEV", 'C', 10, 0}, {"S_VEVOS", 'N', 4, 0}, {"S_DATUM", 'D', 8, 0}}) {
    area_.set("S_VENEV", "Kiss");
    area_.set("S_VEVOS", "   5");
    area_.set("S_DATUM", "20240101");
  }

  // Evaluates `text`, expecting the prompt to end the run; returns what was asked.
  RuntimeError expect_quit(const std::string& text) {
    auto e = KeyExpr::compile(text);
    EXPECT_NE(e, nullptr) << text;
    // After a compile failure, EXPECT_NE has already failed, and a default RuntimeError is
    // returned. The caller's field checks then fail instead of reading an empty list.
    if (!e) return {};
    test::ScriptedErrorPrompt prompt;
    // The one scripted answer is quit. If a second error were asked, the size check below would
    // fail.
    prompt.answers = {Choice::quit};
    EXPECT_THROW(e->evaluate(area_, prompt), ProgramExit) << text;
    EXPECT_EQ(prompt.asked.size(), 1u) << text;
    return prompt.asked.empty() ? RuntimeError{} : prompt.asked.front();
  }

  FakeRecord area_;
};

// Each of these texts is rejected by compile with nullptr, not an exception. This covers unclosed
// strings of all three quote kinds, '&', assignment, chained aliases, a doubled quote inside a
// string, braces and subscripts.
TEST_F(KeyExprErrors, TextsThatDoNotCompile) {
  const char* texts[] = {
      "",       "   ",         "(",         "S_VENEV +",  "UPPER(S_VENEV", "'abc",      "[abc",
      "\"abc",  "S_VENEV S_VEVOS", "&X",    "X := 1",     "1..2",          "alias->",   "->X",
      "F(1,,",  ".X.",         "S_VENEV)",  "()",         "UPPER(,",       "a->b->c",   "1 +* 2",
      ".AND.",  "S_VENEV .AND", "@",        "'a' 'b'",    "'it''s'",    "UPPER(a b)",    "{1}",       "a[1]",
  };
  for (const char* t : texts) EXPECT_EQ(KeyExpr::compile(t), nullptr) << testing::PrintToString(t);
}

// Deep parentheses, a 100000-term '+' chain and 100000 '!' signs must all come back as nullptr
// rather than exhaust the stack, while 50 levels still compile.
TEST_F(KeyExprErrors, NestingIsBoundedWithoutCrashing) {
  const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
  EXPECT_EQ(KeyExpr::compile(deep), nullptr);
  std::string chain = "1";
  for (int i = 0; i < 100000; ++i) chain += "+1";
  EXPECT_EQ(KeyExpr::compile(chain), nullptr);
  std::string nots;
  for (int i = 0; i < 100000; ++i) nots += "!";
  EXPECT_EQ(KeyExpr::compile(nots + ".T."), nullptr);
  // A realistic nesting still compiles.
  EXPECT_NE(KeyExpr::compile(std::string(50, '(') + "1" + std::string(50, ')')), nullptr);
}

// compile_reported puts a failed compile to the prompt as BASE/1449, with neither retry nor
// default offered. Here that ends in ProgramExit.
TEST_F(KeyExprErrors, CompileReportedPutsTheSyntaxErrorToThePrompt) {
  test::ScriptedErrorPrompt prompt;
  EXPECT_THROW(KeyExpr::compile_reported("UPPER(S_VENEV", prompt), ProgramExit);
  ASSERT_EQ(prompt.asked.size(), 1u);
  const auto& e = prompt.asked.front();
  EXPECT_EQ(e.text(), "Error BASE/1449  Syntax error: &");
  EXPECT_FALSE(e.can_retry);
  EXPECT_FALSE(e.can_default);

  test::ScriptedErrorPrompt quiet;
  // A text that compiles asks nothing and keeps its text as written.
  auto ok = KeyExpr::compile_reported("UPPER(S_VENEV)", quiet);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text(), "UPPER(S_VENEV)");
  EXPECT_TRUE(quiet.asked.empty());
}

// Unknown function names compile and fail only when evaluated, as BASE/1001 with no retry or
// default. Three letters ("UPP") are not enough to match UPPER, and PAD matches nothing.
TEST_F(KeyExprErrors, UndefinedFunctionFailsWhenEvaluated) {
  for (const char* t : {"NOSUCHFN(S_VENEV)", "UPP('a')", "PAD('a', 2)"}) {
    const auto e = expect_quit(t);
    EXPECT_EQ(e.layer, "BASE");
    EXPECT_EQ(e.number, 1001);
    EXPECT_EQ(e.description, "Undefined function");
    EXPECT_FALSE(e.can_retry || e.can_default);
  }
  // The subject is the function name in upper case.
  EXPECT_EQ(expect_quit("nosuchfn()").subject, "NOSUCHFN");
}

// An unknown variable is BASE/1003 with the name as subject, and it offers retry. On each retry
// the name is looked up again.
TEST_F(KeyExprErrors, UnknownNameAsksAndRetryLooksAgain) {
  const auto quit = expect_quit("S_VEVOS + NOSUCH");
  EXPECT_EQ(quit.number, 1003);
  EXPECT_EQ(quit.subject, "NOSUCH");

  auto e = KeyExpr::compile("UPPER(S_NEW)");
  ASSERT_NE(e, nullptr);

  // The operator fixes the table meanwhile and chooses Retry.
  struct FixingPrompt final : ErrorPrompt {
    FakeRecord* area = nullptr;
    std::vector<RuntimeError> asked;
    Choice ask(const RuntimeError& err) override {
      asked.push_back(err);
      if (asked.size() == 2) {
        area->restructure({{"S_VENEV", 'C', 10, 0}, {"S_NEW", 'C', 3, 0}});
        area->set("S_NEW", "abc");
      }
      return Choice::retry;
    }
  } prompt;
  prompt.area = &area_;
  const Value v = e->evaluate(area_, prompt);
  ASSERT_EQ(prompt.asked.size(), 2u);
  EXPECT_EQ(prompt.asked[0].text(), "Error BASE/1003  Variable does not exist: S_NEW");
  EXPECT_TRUE(prompt.asked[0].can_retry);
  EXPECT_FALSE(prompt.asked[0].can_default);
  EXPECT_EQ(v.text, "ABC");
}

// An unknown alias is BASE/1002 and offers retry. The alias keeps the case it was written in.
TEST_F(KeyExprErrors, UnknownAliasAsks) {
  const auto e = expect_quit("nosuch->S_VENEV");
  EXPECT_EQ(e.text(), "Error BASE/1002  Alias does not exist: nosuch");
  EXPECT_TRUE(e.can_retry);
}

// A wrong kind or a missing argument is BASE/1100 with no retry or default. The subject is the
// function name or the operator as written.
TEST_F(KeyExprErrors, ArgumentOfTheWrongKind) {
  const struct {
    const char* text;
    const char* subject;
  } cases[] = {
      {"UPPER(1)", "UPPER"},          {"LOWER(S_DATUM)", "LOWER"},     {"STR('a')", "STR"},
      {"STR(1, 'a')", "STR"},         {"SUBSTR(1, 1)", "SUBSTR"},      {"SUBSTR('a', 'b')", "SUBSTR"},
      {"SUBSTR('a')", "SUBSTR"},      {"LEFT('a', 'b')", "LEFT"},      {"DTOS('x')", "DTOS"},
      {"DTOC(1)", "DTOC"},            {"HUNGKEY(1)", "HUNGKEY"},       {"HUNGKEY()", "HUNGKEY"},
      {"IIF(1, 2, 3)", "IIF"},        {"LEN(1)", "LEN"},               {"TRIM(1)", "TRIM"},
      {"ALLTRIM(.T.)", "ALLTRIM"},    {"VAL(1)", "VAL"},               {"CHR('a')", "CHR"},
      {"ASC(1)", "ASC"},              {"YEAR('x')", "YEAR"},           {"LAST_REC(.T.)", "LAST_REC"},
      {"REPLICATE(1, 2)", "REPLICATE"}, {"SPACE('a')", "SPACE"},     {"CTOD(1)", "CTOD"},
      {"'a' + 1", "+"},               {"S_DATUM + S_DATUM", "+"},      {"'a' - S_DATUM", "-"},
      {"S_DATUM * 2", "*"},           {"'a' / 2", "/"},                {".NOT. 1", ".NOT."},
      {"-'a'", "-"},                  {"'a' < 1", "<"},                {"'a' = 1", "="},
      {"1 .AND. .T.", ".AND."},       {".F. .OR. 1", ".OR."},          {"1 $ 'a'", "$"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto e = expect_quit(c.text);
    EXPECT_EQ(e.layer, "BASE");
    EXPECT_EQ(e.number, 1100);
    EXPECT_EQ(e.description, "Argument error");
    EXPECT_EQ(e.subject, c.subject);
    EXPECT_FALSE(e.can_retry || e.can_default);
  }
}

// A zero divisor is BASE/1340 and offers default. Choosing default makes the quotient 0. The
// 4-wide field divided gives width 7 with 2 decimals, so STR shows "   0.00".
TEST_F(KeyExprErrors, ZeroDivisorOffersDefault) {
  auto e = KeyExpr::compile("STR(S_VEVOS / 0)");
  ASSERT_NE(e, nullptr);
  test::ScriptedErrorPrompt prompt;
  prompt.answers = {Choice::default_};
  EXPECT_EQ(e->evaluate(area_, prompt).text, "   0.00");
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].text(), "Error BASE/1340  Zero divisor: /");
  // Without a default answer, the same error ends the run.
  EXPECT_EQ(expect_quit("1 / 0").number, 1340);
}

// A text longer than 65535 bytes is BASE/1209 String overflow. This holds whether it comes from
// REPLICATE (80000), SPACE, PADR one byte over, an STR width, or nested concatenation reaching
// 240000.
TEST_F(KeyExprErrors, TextsLongerThanAFieldOverflow) {
  for (const char* t : {"REPLICATE('ab', 40000)", "SPACE(70000)", "PADR('a', 65536)", "STR(1, 70000)",
                        "REPLICATE(REPLICATE('x', 60000) + REPLICATE('x', 60000), 2)"}) {
    SCOPED_TRACE(t);
    const auto e = expect_quit(t);
    EXPECT_EQ(e.number, 1209);
    EXPECT_EQ(e.description, "String overflow");
  }
  // 65535 bytes exactly is still allowed.
  auto longest = KeyExpr::compile("SPACE(65535)");
  test::ScriptedErrorPrompt prompt;
  EXPECT_EQ(longest->evaluate(area_, prompt).text.size(), 65535u);
}

}  // namespace
}  // namespace rz::tables
