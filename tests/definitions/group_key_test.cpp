/*
 * Tests the two helpers that form groups from an index key. group_key_text cuts a key before its
 * first '+', or keeps the whole key when it has none. group_value_equals compares a record's group
 * value with a group's value. Texts match when the first begins with the second, byte for byte,
 * and values of other kinds must be of the same kind and equal.
 */
#include "definitions/group_key.h"

#include <gtest/gtest.h>

#include <string>

namespace rz::definitions {
namespace {


// Spaces before the "+" are kept, and a key that starts with "+" gives an empty group.
TEST(GroupKeyText, CutsBeforeTheFirstPlusOrKeepsTheWholeKey) {
  struct Case {
    const char* key;
    const char* group;
  } const cases[] = {
      {"AN_CSOP+STR(AN_SOR,3)", "AN_CSOP"},
      {"TR_KOD+TR_ALKOD+DTOS(TR_DATUM)", "TR_KOD"},
      {"UPPER(TP_NEV) + TP_KOD", "UPPER(TP_NEV) "},
      {"OP_KOD", "OP_KOD"},
      {"LEFT(OP_KOD,2)", "LEFT(OP_KOD,2)"},
      {"+OP_KOD", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(group_key_text(c.key), c.group) << c.key;
  }
}

// The order of the arguments matters: "AA01" begins with "AA", but "AA" does not begin with
// "AA01".
TEST(GroupValueEquals, TextsEqualWhenTheyBeginWithTheGroupValue) {
  struct Case {
    const char* value;
    const char* group;
    bool equal;
  } const cases[] = {
      {"AA  ", "AA  ", true},
      {"AA01", "AA", true},
      {"AA", "AA01", false},
      {"AB  ", "AA  ", false},
      {"aa  ", "AA  ", false},          // no case folding
      {"\xA0RU ", "ARU ", false},       // no accent folding
      {"    ", "", true},               // every text equals the empty text
      {"", "", true},
      {"", " ", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(group_value_equals(Value::Text(c.value), Value::Text(c.group)), c.equal)
        << "'" << c.value << "' = '" << c.group << "'";
  }
}

TEST(GroupValueEquals, OtherKindsEqualOnlyTheSameValue) {
  // Numbers compare by value alone; a width of 3 or 10 makes no difference.
  EXPECT_TRUE(group_value_equals(Value::Number(12, 3, 0), Value::Number(12, 10, 0)));
  EXPECT_FALSE(group_value_equals(Value::Number(12, 3, 0), Value::Number(1, 3, 0)));
  EXPECT_TRUE(group_value_equals(Value::DateV({2024, 3, 5}), Value::DateV({2024, 3, 5})));
  EXPECT_FALSE(group_value_equals(Value::DateV({2024, 3, 5}), Value::DateV({})));
  EXPECT_TRUE(group_value_equals(Value::Logical(false), Value::Logical(false)));
  EXPECT_FALSE(group_value_equals(Value::Logical(true), Value::Logical(false)));
  EXPECT_TRUE(group_value_equals(Value{}, Value{}));
  // Values of different kinds never equal, not even a blank text and nil.
  EXPECT_FALSE(group_value_equals(Value::Text(""), Value{}));
  EXPECT_FALSE(group_value_equals(Value::Text("12"), Value::Number(12, 2, 0)));
}

}  // namespace
}  // namespace rz::definitions
