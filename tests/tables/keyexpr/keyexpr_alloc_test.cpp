// Keys are evaluated once per record of a table, so after the first record
// the common kinds of key must not allocate: this program counts every
// allocation made while the same keys are evaluated on changing records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "base/runtime_error.h"
#include "support/fake_record.h"
#include "support/scripted_error_prompt.h"
#include "tables/keyexpr/keyexpr.h"

namespace {
long g_allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace rz::tables {
namespace {

TEST(KeyExprAllocations, CommonKeysDoNotAllocateAfterTheFirstRecord) {
  FakeRecord area({{"S_VENEV", 'C', 30, 0}, {"S_VEVOS", 'N', 6, 0}, {"S_DATUM", 'D', 8, 0}});
  const char* keys[] = {
      "S_VENEV",
      "S_VEVOS",
      "S_VENEV + S_VENEV",
      "UPPER(S_VENEV)+STR(S_VEVOS,4)",
      "STR(S_VEVOS)",
      "DTOS(S_DATUM)+UPPER(S_VENEV)",
      "HUNGKEY(S_VENEV)",
      "HUNGKEY(UPPER(S_VENEV))",
      "SUBSTR(S_VENEV, 2, 5)+LEFT(S_VENEV, 3)",
      "'K' + STR(S_VEVOS, 6)",
      "IIF(EMPTY(S_DATUM), S_VENEV, DTOS(S_DATUM) + S_VENEV)",
  };
  test::ScriptedErrorPrompt prompt;
  for (const char* text : keys) {
    SCOPED_TRACE(text);
    auto e = KeyExpr::compile(text);
    ASSERT_NE(e, nullptr);
    Value key;
    // The first record may size the buffers: give it the widest values.
    area.set("S_VENEV", "Kov\xA0" "cs P\x82ter \x82s T\xA0rsa Kft. 12345");
    area.set("S_VEVOS", "999999");
    area.set("S_DATUM", "20240101");
    e->evaluate(area, prompt, key);
    for (int i = 0; i < 100; ++i) {
      area.set("S_VENEV", i % 2 ? "Nagy \x9A" "d\x94n" : "  ");
      area.set("S_VEVOS", std::to_string(i));  // to_string allocates nothing this short
      area.set("S_DATUM", i % 3 ? "20230615" : "        ");
      const long mark = g_allocations;
      e->evaluate(area, prompt, key);
      EXPECT_EQ(g_allocations, mark) << "record " << i;
      if (g_allocations != mark) break;
    }
  }
  EXPECT_TRUE(prompt.asked.empty());
}

}  // namespace
}  // namespace rz::tables
