// Values of expressions evaluated on a customer-like record: every function,
// the operators, number widths, and the edge cases of each.
#include "support/scripted_error_prompt.h"
#include "tables/keyexpr/keyexpr.h"

#include <gtest/gtest.h>

#include <string>

#include "base/runtime_error.h"
#include "platform/clock.h"
#include "support/fake_record.h"

namespace rz::tables {
namespace {

// Short builders for expected values in the case tables.
Value T(std::string t) { return Value::Text(t); }
Value N(double n, int w, int d) { return Value::Number(n, w, d); }
Value D(int y, int m, int d) { return Value::DateV(Date{y, m, d}); }
Value L(bool b) { return Value::Logical(b); }

// Gives a readable form of a value for failure messages.
std::string describe(const Value& v) {
  switch (v.kind) {
    case Value::Kind::text: return "text " + testing::PrintToString(v.text);
    case Value::Kind::number:
      return "number " + std::to_string(v.number) + " w" + std::to_string(v.width) + " d" +
             std::to_string(v.decimals);
    case Value::Kind::date:
      return "date " + std::to_string(v.date.year) + "-" + std::to_string(v.date.month) + "-" +
             std::to_string(v.date.day);
    case Value::Kind::logical: return v.logical ? "logical .T." : "logical .F.";
    case Value::Kind::nil: return "nil";
  }
  return "?";
}

// Numbers compare width and decimals too, so a right value with a wrong width fails the case.
bool same(const Value& a, const Value& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Value::Kind::text: return a.text == b.text;
    case Value::Kind::number: return a.number == b.number && a.width == b.width && a.decimals == b.decimals;
    case Value::Kind::date: return a.date == b.date;
    case Value::Kind::logical: return a.logical == b.logical;
    case Value::Kind::nil: return true;
  }
  return false;
}

class KeyExprEval : public testing::Test {
 protected:
  // S_URES and S_NEV2 are never set, so they stay blank. current_recno feeds RECNO(), and the
  // invoice area is reached through the alias szamf.
  KeyExprEval()
      : customer_({{"S_VENEV", 'C', 30, 0},
                   {"S_VEVOS", 'N', 4, 0},
                   {"S_OSSZEG", 'N', 10, 2},
                   {"S_DATUM", 'D', 8, 0},
                   {"S_URES", 'D', 8, 0},
                   {"S_AKTIV", 'L', 1, 0},
                   {"S_NEV2", 'C', 10, 0}}),
        invoice_({{"SZ_VEVO", 'N', 4, 0}, {"SZ_SZAM", 'C', 8, 0}}) {
    customer_.set("S_VENEV", "Kov\xA0" "cs P\x82ter");  // Kovács Péter
    customer_.set("S_VEVOS", "  12");
    customer_.set("S_OSSZEG", "   1234.50");
    customer_.set("S_DATUM", "20240315");
    customer_.set("S_AKTIV", "T");
    customer_.current_recno = 7;
    invoice_.set("SZ_VEVO", "  12");
    invoice_.set("SZ_SZAM", "A-000123");
    customer_.add_alias("szamf", invoice_);
  }

  // A text that does not compile is recorded as a failure, and a default Value is returned, so the
  // rest of the table still runs.
  Value eval(const std::string& text) {
    auto e = KeyExpr::compile(text);
    if (!e) {
      ADD_FAILURE() << "does not compile: " << text;
      return Value{};
    }
    return e->evaluate(customer_, prompt_);
  }

  // Each case must also ask nothing. The question list is cleared so one bad case does not fail
  // the ones after it.
  void check(const std::string& text, const Value& expected) {
    SCOPED_TRACE(text);
    const Value got = eval(text);
    EXPECT_TRUE(same(got, expected)) << "got " << describe(got) << ", expected " << describe(expected);
    EXPECT_TRUE(prompt_.asked.empty()) << "unexpected error: " << prompt_.asked.front().text();
    prompt_.asked.clear();
  }

  FakeRecord customer_;
  FakeRecord invoice_;
  test::ScriptedErrorPrompt prompt_;
};

// The 12-byte name padded with 18 blanks to the field's width of 30.
const std::string kVenev = std::string("Kov\xA0" "cs P\x82ter") + std::string(18, ' ');

// Fields keep their declared width and decimals. A whole literal is 10 wide unless it has more
// digits (11 digits give 11). A literal with decimals is that width plus the point plus its
// decimals: "12.50" gives 10+1+2=13 and ".5" gives 12. FIELD->, blanks around ->, and .y. for true
// are accepted.
TEST_F(KeyExprEval, FieldsAndLiterals) {
  const struct {
    const char* text;
    Value expected;
  } cases[] = {
      {"S_VENEV", T(kVenev)},
      {"s_vevos", N(12, 4, 0)},
      {"S_OSSZEG", N(1234.5, 10, 2)},
      {"S_DATUM", D(2024, 3, 15)},
      {"S_URES", D(0, 0, 0)},
      {"S_AKTIV", L(true)},
      {"FIELD->S_VEVOS", N(12, 4, 0)},
      {"field -> s_vevos", N(12, 4, 0)},
      {"szamf->SZ_SZAM", T("A-000123")},
      {"SZAMF->sz_vevo", N(12, 4, 0)},
      {"\"a'b\"", T("a'b")},
      {"[a\"b']", T("a\"b'")},
      {"''", T("")},
      {"12", N(12, 10, 0)},
      {"12345678901", N(12345678901.0, 11, 0)},
      {"12.50", N(12.5, 13, 2)},
      {".5", N(0.5, 12, 1)},
      {".T.", L(true)},
      {".f.", L(false)},
      {".y.", L(true)},
      {"( S_VEVOS )", N(12, 4, 0)},
  };
  for (const auto& c : cases) check(c.text, c.expected);
}

// SUBSTR counts a negative start from the end and moves a start of 0 or before the text to 1. It
// clips a length past the end, and a zero or negative length gives "". RIGHT and PADR given a
// wrong kind return "" rather than asking. TRIM drops only trailing blanks, while LTRIM and
// ALLTRIM also drop tab, CR and LF. PADC puts the odd fill byte on the right, PADL truncates from
// the left, and non-text values are padded in their text form. CHR takes the code modulo 256 (321
// and -191 both give 65). DESCEND maps each byte b to 256-b (65 to 0xBF). '-' moves the left
// side's trailing blanks to the end. Four-letter abbreviations name functions.
TEST_F(KeyExprEval, TextFunctions) {
  const struct {
    const char* text;
    Value expected;
  } cases[] = {
      {"UPPER(S_VENEV)", T(std::string("KOV\xA0" "CS P\x82TER") + std::string(18, ' '))},
      {"UPPER('\x82')", T("\x82")},  // é stays
      {"LOWER('ABC\x90xyz')", T("abc\x90xyz")},
      {"SUBSTR('ABCDE', -2)", T("DE")},
      {"SUBSTR('ABC', 5)", T("")},
      {"SUBSTR('ABC', 4)", T("")},
      {"SUBSTR('ABCDE', 2, 3)", T("BCD")},
      {"SUBSTR('ABCDE', 0, 2)", T("AB")},
      {"SUBSTR('ABCDE', -10, 2)", T("AB")},
      {"SUBSTR('ABCDE', 4, 10)", T("DE")},
      {"SUBSTR('ABCDE', 2, 0)", T("")},
      {"SUBSTR('ABCDE', 2, -1)", T("")},
      {"SUBSTR(S_VENEV, 1, 3)", T("Kov")},
      {"LEFT('ABC', 2)", T("AB")},
      {"LEFT('ABC', -1)", T("")},
      {"LEFT('ABC', 5)", T("ABC")},
      {"RIGHT('ABC', 2)", T("BC")},
      {"RIGHT('ABC', 9)", T("ABC")},
      {"RIGHT('ABC', -1)", T("")},
      {"RIGHT(5, 2)", T("")},
      {"RIGHT('ABC', 'x')", T("")},
      {"TRIM(' a \t  ')", T(" a \t")},
      {"RTRIM('ab  ')", T("ab")},
      {"LTRIM('\t\r\n a ')", T("a ")},
      {"ALLTRIM(' \t a  ')", T("a")},
      {"ALLTRIM('   ')", T("")},
      {"PADR('ab', 4)", T("ab  ")},
      {"PADL('ab', 4, '*')", T("**ab")},
      {"PADC('ab', 5, '-')", T("-ab--")},
      {"PADC('ab', 6, '-')", T("--ab--")},
      {"PADR('abcdef', 3)", T("abc")},
      {"PADL('abcdef', 3)", T("abc")},
      {"PADL(S_VEVOS, 6, '0')", T("00  12")},
      {"PADR(S_DATUM, 12)", T("2024.03.15  ")},
      {"PADR('ab', 0)", T("")},
      {"PADL('ab', -3)", T("")},
      {"PADR(.T., 3)", T("")},
      {"PADR('ab', 'x')", T("")},
      {"PADR('ab', 3, 1)", T("")},
      {"REPLICATE('ab', 3)", T("ababab")},
      {"REPLICATE('x', 0)", T("")},
      {"REPLICATE('x', -2)", T("")},
      {"SPACE(3)", T("   ")},
      {"SPACE(-1)", T("")},
      {"STRTRAN('a-b-c', '-', '+')", T("a+b+c")},
      {"STRTRAN('a-b-c', '-')", T("abc")},
      {"STRTRAN('a-b-c-d', '-', '+', 2, 1)", T("a-b+c-d")},
      {"STRTRAN('abc', '', 'x')", T("abc")},
      {"TRANSFORM('abc', '@!')", T("ABC")},
      {"TRANSFORM('abcd', '!X-XX')", T("Ab-cd")},
      {"TRANSFORM(1234.5, '9,999.99')", T("1,234.50")},
      {"TRANSFORM(12, '9,999')", T("   12")},
      {"TRANSFORM(12345, '999')", T("***")},
      {"TRANSFORM(S_DATUM, '')", T("2024.03.15")},
      {"CHR(65)", T("A")},
      {"CHR(321)", T("A")},
      {"CHR(-191)", T("A")},
      {"CHR(0)", T(std::string(1, '\0'))},
      {"DESCEND('AB')", T("\xBF\xBE")},
      {"'AB' + 'CD'", T("ABCD")},
      {"'AB  ' - 'CD'", T("ABCD  ")},
      {"UPPE('a') + SUBS('xyz', 2)", T("Ayz")},  // four-letter abbreviations
  };
  for (const auto& c : cases) check(c.text, c.expected);
}

// STR without a width uses the value's width. Too narrow a width fills with '*', and rounding is
// half away from zero (1234.5 to 1235, 2.675 to 2.68). In sums, the width and decimals are the
// larger of the two. In products, the integer places add up (4+7=11, plus point and 2 decimals
// gives 14). Division gives the dividend's width plus 3 with 2 decimals (4 to 7, 10 to 13). VAL
// stops at the first byte that does not belong to the number and sizes its result like a literal.
// INT keeps only the integer places (10-wide, 2 decimals gives 7). Unary minus and DESCEND keep
// the width.
TEST_F(KeyExprEval, NumbersAndTheirWidths) {
  const struct {
    const char* text;
    Value expected;
  } cases[] = {
      {"STR(12, 4)", T("  12")},
      {"STR(12345, 4)", T("****")},
      {"STR(-12, 4)", T(" -12")},
      {"STR(S_VEVOS)", T("  12")},
      {"STR(S_OSSZEG)", T("   1234.50")},
      {"STR(S_OSSZEG, 8, 1)", T("  1234.5")},
      {"STR(S_OSSZEG, 6)", T("  1235")},  // rounded half away from zero
      {"STR(12)", T("        12")},
      {"STR(1.5)", T("         1.5")},
      {"STR(2.675, 5, 2)", T(" 2.68")},
      {"STR(7, 0)", T("")},
      {"STR(1.5, 3, 2)", T("***")},
      {"STR(S_VEVOS + 1)", T("        13")},
      {"STR(S_VEVOS + S_VEVOS)", T("  24")},
      {"STR(S_OSSZEG * 2)", T("             2469.00")},  // 7 + 10 integer places
      {"STR(S_OSSZEG * S_VEVOS)", T("      14814.00")},  // 7 + 4 integer places
      {"STR(10 / 4)", T("         2.50")},
      {"STR(-S_VEVOS)", T(" -12")},
      {"S_VEVOS + 1", N(13, 10, 0)},
      {"S_VEVOS + S_OSSZEG", N(1246.5, 10, 2)},
      {"S_OSSZEG - S_VEVOS", N(1222.5, 10, 2)},
      {"S_VEVOS * S_OSSZEG", N(14814, 14, 2)},
      {"S_VEVOS / 8", N(1.5, 7, 2)},
      {"2 + 3 * 4", N(14, 20, 0)},
      {"(2 + 3) * 4", N(20, 20, 0)},
      {"-S_VEVOS", N(-12, 4, 0)},
      {"+S_VEVOS", N(12, 4, 0)},
      {"- -3", N(3, 10, 0)},
      {"VAL('  12.50xyz')", N(12.5, 13, 2)},
      {"VAL('abc')", N(0, 10, 0)},
      {"VAL('-7')", N(-7, 10, 0)},
      {"VAL('123456789012')", N(123456789012.0, 12, 0)},
      {"LEN(S_VENEV)", N(30, 10, 0)},
      {"LEN('')", N(0, 10, 0)},
      {"ASC('')", N(0, 10, 0)},
      {"ASC('\xB5x')", N(181, 10, 0)},
      {"AT('b', 'abc')", N(2, 10, 0)},
      {"AT('', 'abc')", N(0, 10, 0)},
      {"ROUND(2.675, 2)", N(2.68, 13, 2)},
      {"ROUND(-2.5, 0)", N(-3, 10, 0)},
      {"ROUND(1234, -2)", N(1200, 10, 0)},
      {"INT(-3.7)", N(-3, 10, 0)},
      {"INT(S_OSSZEG)", N(1234, 7, 0)},
      {"ABS(-S_VEVOS)", N(12, 4, 0)},
      {"DESCEND(S_VEVOS)", N(-12, 4, 0)},
      {"RECNO()", N(7, 10, 0)},
      {"YEAR(S_DATUM)", N(2024, 10, 0)},
      {"MONTH(S_DATUM)", N(3, 10, 0)},
      {"DAY(S_DATUM)", N(15, 10, 0)},
      {"YEAR(S_URES)", N(0, 10, 0)},
      {"DAY(S_URES)", N(0, 10, 0)},
  };
  for (const auto& c : cases) check(c.text, c.expected);
}

// Date plus number works in either order, and date minus date counts days: from 1 Jan to 15 Mar
// 2024 is 31+29+14=74. Arithmetic on the empty date stays empty, and DTOC shows it as "    .  .
// ".
TEST_F(KeyExprEval, Dates) {
  const struct {
    const char* text;
    Value expected;
  } cases[] = {
      {"DTOS(S_DATUM)", T("20240315")},
      {"DTOS(S_URES)", T("        ")},
      {"DTOC(S_DATUM)", T("2024.03.15")},
      {"DTOC(S_URES)", T("    .  .  ")},
      {"S_DATUM + 1", D(2024, 3, 16)},
      {"1 + S_DATUM", D(2024, 3, 16)},
      {"S_DATUM - 15", D(2024, 2, 29)},
      {"S_DATUM - CTOD('2024.01.01')", N(74, 10, 0)},
      {"S_URES + 5", D(0, 0, 0)},
      {"CTOD('2024.02.29')", D(2024, 2, 29)},
      {"CTOD('2023.02.29')", D(0, 0, 0)},
      {"CTOD('')", D(0, 0, 0)},
      {"STOD('20240229')", D(2024, 2, 29)},
      {"STOD('2024022')", D(0, 0, 0)},
      {"STOD('        ')", D(0, 0, 0)},
      {"DTOS(STOD('19991231') + 1)", T("20000101")},
  };
  for (const auto& c : cases) check(c.text, c.expected);
  const Value today = eval("DATE()");
  ASSERT_TRUE(today.is_date());
  EXPECT_EQ(today.date, platform::now().date);
}

// '=' on text compares only as many bytes as the right side has, so 'ABC'='AB' and 'ABC'='' hold
// but 'AB'='ABC' does not. '!=' and '<=' follow the same rule, while '==' needs equal texts. Bytes
// compare unsigned, so 0x82 sorts after 'z'. .AND. and .OR. stop once the result is known, so
// NOSUCH is never looked up. An empty IIF branch yields nil, which equals nil, differs from 1, and
// is EMPTY.
TEST_F(KeyExprEval, LogicalsAndComparisons) {
  const struct {
    const char* text;
    bool expected;
  } cases[] = {
      {"'ABC' = 'AB'", true},       {"'AB' = 'ABC'", false},      {"'ABC' = ''", true},
      {"'ABC' == 'AB'", false},     {"'AB' == 'AB'", true},       {"'ABC' != 'AB'", false},
      {"'ABC' <> 'ABD'", true},     {"'ABC' # 'ABD'", true},      {"'AB' < 'ABC'", true},
      {"'ABC' <= 'AB'", true},      {"'ABC' < 'AB'", false},      {"'B' > 'ABC'", true},
      {"'\x82' > 'z'", true},       {"S_VEVOS >= 12", true},      {"S_VEVOS = 12.0", true},
      {"S_VEVOS < 12", false},      {"S_DATUM > S_URES", true},   {".T. > .F.", true},
      {"'B' $ 'ABC'", true},        {"'' $ 'ABC'", false},        {"'ABC' $ 'B'", false},
      {"S_VEVOS = 12 .AND. S_AKTIV", true},
      {".F. .OR. .NOT. .F.", true}, {"!S_AKTIV", false},          {".F. .AND. NOSUCH", false},
      {".T. .OR. NOSUCH", true},    {"1 = IIF(.T., , 1)", false},           {"IIF(.T., , 1) = IIF(.T., , 2)", true},
      {"EMPTY(' \t\r\n')", true},   {"EMPTY('a')", false},        {"EMPTY(0)", true},
      {"EMPTY(0.01)", false},       {"EMPTY(S_URES)", true},      {"EMPTY(S_DATUM)", false},
      {"EMPTY(.F.)", true},         {"EMPTY(S_NEV2)", true},      {"EMPTY(IIF(.T., , 1))", true},
      {"DESCEND(.T.)", false},      {"HUNGKEY('\xE9') == HUNGKEY('Z')", true},
  };
  for (const auto& c : cases) check(c.text, L(c.expected));
  check("IIF(S_AKTIV, 'I', 'N')", T("I"));
  check("IIF(.F., 1, 2)", N(2, 10, 0));
  // IIF evaluates only the branch it chooses, so the unknown name on the other branch is never
  // looked up.
  check("IIF(.T., 'a', NOSUCH)", T("a"));  // only the chosen branch is evaluated
}

// HUNGKEY maps bytes through its own table, passing unmapped bytes such as '1' through unchanged,
// and it turns an all-blank text into "".
TEST_F(KeyExprEval, Hungkey) {
  check("HUNGKEY('aA')", T("\xA4\xA5"));
  check("HUNGKEY('Ab1')", T("\xA5\xA9" "1"));
  check("HUNGKEY(S_NEV2)", T(""));  // a blank field gives "", not blanks
  check("HUNGKEY('\xE9')", T("\xE9"));
  check("HUNGKEY(UPPER(S_VENEV))",
        T(std::string("\xC0\xC8\xE1\xA6\xAC\xD6 \xD0\xB1\xD8\xB0\xD4") + std::string(18, ' ')));
}

}  // namespace
}  // namespace rz::tables
