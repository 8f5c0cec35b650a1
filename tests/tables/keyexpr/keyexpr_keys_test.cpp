// Index keys of typical key expressions: the key an index created on a blank
// record gets (type and length from the expression's value), and the key
// bytes of a filled record, as the index stores them.
#include <gtest/gtest.h>

#include <string>

#include "base/runtime_error.h"
#include "support/fake_record.h"
#include "support/scripted_error_prompt.h"
#include "tables/keyexpr/keyexpr.h"
#include "tables/ntx/ntx_key.h"

namespace rz::tables {
namespace {

TEST(KeyExprKeys, KeyFormatFromABlankRecordAndKeyBytesOfARecord) {
  FakeRecord area({{"S_VENEV", 'C', 12, 0},
                   {"S_VEVOS", 'N', 4, 0},
                   {"S_OSSZEG", 'N', 8, 2},
                   {"S_DATUM", 'D', 8, 0},
                   {"S_AKTIV", 'L', 1, 0}});
  const struct {
    const char* text;
    KeyType type;
    int length;
    int decimals;
    std::string key;  // on the filled record below
  } cases[] = {
      {"S_VENEV", KeyType::character, 12, 0, "Kov\xA0" "cs P\x82ter"},
      {"UPPER(S_VENEV)+STR(S_VEVOS,4)", KeyType::character, 16, 0, "KOV\xA0" "CS P\x82TER -12"},
      {"'K'+STR(S_VEVOS,4)", KeyType::character, 5, 0, "K -12"},
      {"DTOS(S_DATUM)+S_VENEV", KeyType::character, 20, 0, "20240315Kov\xA0" "cs P\x82ter"},
      {"S_VEVOS", KeyType::number, 4, 0, ",,+*"},  // -12
      {"-S_VEVOS", KeyType::number, 4, 0, "0012"},
      {"S_OSSZEG", KeyType::number, 8, 2, "01234.50"},
      {"S_VEVOS + 1", KeyType::number, 10, 0, ",,,,,,,,++"},  // -11 over 10 places
      {"S_DATUM", KeyType::date, 8, 0, "20240315"},
      {"S_DATUM + 1", KeyType::date, 8, 0, "20240316"},
      {"S_AKTIV", KeyType::logical, 1, 0, "T"},
      {"SUBSTR(S_VENEV, 1, 3) + LEFT(DTOC(S_DATUM), 4)", KeyType::character, 7, 0, "Kov2024"},
  };
  test::ScriptedErrorPrompt prompt;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto e = KeyExpr::compile(c.text);
    ASSERT_NE(e, nullptr);
    area.blank();
    KeyFormat fmt;
    ASSERT_TRUE(key_format_for(e->evaluate(area, prompt), fmt));
    EXPECT_EQ(fmt.type, c.type);
    EXPECT_EQ(fmt.length, c.length);
    EXPECT_EQ(fmt.decimals, c.decimals);

    area.set("S_VENEV", "Kov\xA0" "cs P\x82ter");
    area.set("S_VEVOS", " -12");
    area.set("S_OSSZEG", " 1234.50");
    area.set("S_DATUM", "20240315");
    area.set("S_AKTIV", "T");
    std::string key;
    ASSERT_TRUE(encode_key(e->evaluate(area, prompt), fmt, key));
    EXPECT_EQ(key, c.key);
  }
  EXPECT_TRUE(prompt.asked.empty());
}

TEST(KeyExprKeys, HungkeyOrdersHungarianNamesAlphabetically) {
  FakeRecord area({{"S_VENEV", 'C', 8, 0}});
  auto e = KeyExpr::compile("HUNGKEY(S_VENEV)");
  test::ScriptedErrorPrompt prompt;
  // Alphabetical order; plain byte order would put every accented letter
  // and every lower-case letter after "Z".
  const char* names[] = {"abc", "Abc", "\xA0" "bel", "\xB5" "bel", "Bal", "ember", "\x90va",
                         "\x94sszes", "Zolt\xA0n"};
  std::string previous;
  for (const char* n : names) {
    area.set("S_VENEV", n);
    const std::string key = e->evaluate(area, prompt).text;
    ASSERT_EQ(key.size(), 8u) << n;
    if (&n != &names[0]) {
      EXPECT_LT(previous, key) << n;
    }
    previous = key;
  }
  // "ö" sorts after "o" and before "p".
  area.set("S_VENEV", "o");
  const std::string o = e->evaluate(area, prompt).text;
  area.set("S_VENEV", "\x94");
  const std::string oe = e->evaluate(area, prompt).text;
  area.set("S_VENEV", "p");
  const std::string p = e->evaluate(area, prompt).text;
  EXPECT_LT(o, oe);
  EXPECT_LT(oe, p);
}

}  // namespace
}  // namespace rz::tables
