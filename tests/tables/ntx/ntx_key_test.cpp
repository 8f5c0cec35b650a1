/*
 * Checks how index keys are built and ordered. Each key type's value becomes fixed-length key
 * bytes, number keys decode back, and search keys are cut to length. The tests also cover how
 * compare_keys ranks two keys and how a key format is taken from a blank record value. The helpers
 * num and key_of build a number format and encode a value, and the tests compare the resulting
 * bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/date_bytes.h"
#include "tables/ntx/ntx_key.h"

namespace rz::tables {
namespace {

KeyFormat num(int len, int dec = 0) { return KeyFormat{KeyType::number, len, dec, false}; }

// A failed encode is recorded without stopping the test, and out is still returned so the caller's
// own comparison runs as well.
std::string key_of(const Value& v, const KeyFormat& f) {
  std::string out;
  EXPECT_TRUE(encode_key(v, f, out));
  return out;
}

// Each pair is a key length and the keys per page it allows: the count falls as keys grow, from 90
// at length 1 to 2 at length 256.
TEST(NtxKey, MaxKeysFollowsTheKeyLength) {
  struct Case { int len, max_keys; } cases[] = {
      {5, 66}, {10, 50}, {8, 54}, {256, 2}, {30, 24}, {146, 4}, {1, 90}, {100, 8}};
  for (const auto& c : cases) EXPECT_EQ(ntx_max_keys(c.len), c.max_keys) << "length " << c.len;
}

TEST(NtxKey, NumbersEncodeSoThatByteOrderIsNumericOrder) {
  struct Case { double n; int len, dec; const char* key; } cases[] = {
      {12, 4, 0, "0012"},   {-12, 4, 0, ",,+*"},    {0, 4, 0, "0000"},
      {-1.5, 6, 2, ",,+.',"}, {1.5, 6, 2, "001.50"}, {-9, 3, 0, ",,#"},
      {99999, 4, 0, "****"},  // too wide: the fill stays
  };
  for (const auto& c : cases)
    EXPECT_EQ(key_of(Value::Number(c.n, c.len, c.dec), num(c.len, c.dec)), c.key) << c.n;

  // The values ascend, so each neighbour's key, at length 8 with 2 decimals, must compare strictly
  // below the next in ascending, exact order.
  const double ordered[] = {-1000, -999.5, -12, -1, -0.25, 0, 0.25, 1, 12, 999.5};
  for (std::size_t i = 1; i < std::size(ordered); ++i) {
    const std::string a = key_of(Value::Number(ordered[i - 1], 8, 2), num(8, 2));
    const std::string b = key_of(Value::Number(ordered[i], 8, 2), num(8, 2));
    EXPECT_LT(compare_keys(a, b, KeyType::number, false, true), 0) << a << " vs " << b;
  }
}

// Every value has at most two decimals, so a length-8, 2-decimal key can hold it and decoding must
// give it back exactly.
TEST(NtxKey, NumericKeysDecodeBack) {
  for (double n : {12.0, -12.0, 0.0, -0.5, 123.25, -123.25}) {
    const KeyFormat f = num(8, 2);
    const Value v = decode_key(key_of(Value::Number(n, 8, 2), f), f);
    ASSERT_TRUE(v.is_number());
    EXPECT_DOUBLE_EQ(v.number, n);
  }
}

// Text keys are padded with blanks or cut to the format length, here 5; an empty date keys as
// eight blanks and decodes to an empty date.
TEST(NtxKey, TextDateAndLogicalKeys) {
  const KeyFormat c5{KeyType::character, 5, 0, false};
  EXPECT_EQ(key_of(Value::Text("AB"), c5), "AB   ");
  EXPECT_EQ(key_of(Value::Text("ABCDEFG"), c5), "ABCDE");
  const KeyFormat d{KeyType::date, 8, 0, false};
  EXPECT_EQ(key_of(Value::DateV({2024, 3, 7}), d), "20240307");
  EXPECT_EQ(key_of(Value::DateV({}), d), "        ");
  const KeyFormat l{KeyType::logical, 1, 0, false};
  EXPECT_EQ(key_of(Value::Logical(true), l), "T");
  EXPECT_EQ(key_of(Value::Logical(false), l), "F");
  EXPECT_TRUE(decode_key("20240307", d).date == (Date{2024, 3, 7}));
  EXPECT_TRUE(decode_key("        ", d).date.empty());
  // A date that is no calendar date is keyed, and read back, as stored.
  EXPECT_EQ(key_of(date_from_bytes("20241300"), d), "20241300");
  EXPECT_EQ(decode_key("00000000", d).text, "00000000");
  EXPECT_EQ(key_of(decode_key("00000000", d), d), "00000000");
  std::string out;
  // A default Value has no type a key can be made from, so encoding fails.
  EXPECT_FALSE(encode_key(Value{}, c5, out));
}

// Unlike full keys, text search keys are never padded, only cut to the key length; a number search
// key equals its full key.
TEST(NtxKey, SearchKeysOfTextStayShort) {
  const KeyFormat c10{KeyType::character, 10, 0, false};
  std::string s;
  ASSERT_TRUE(encode_search_key(Value::Text("K1234"), c10, s));
  EXPECT_EQ(s, "K1234");
  ASSERT_TRUE(encode_search_key(Value::Text("K1234567890XYZ"), c10, s));
  EXPECT_EQ(s, "K123456789");
  ASSERT_TRUE(encode_search_key(Value::Number(-12, 4, 0), num(4), s));
  EXPECT_EQ(s, ",,+*");
}

// In these cases compare_keys returns exactly -1, 0 or 1. Unless exact, a shorter text key that is
// a prefix of the other compares equal.
TEST(NtxKey, OrderIsUnsignedBytesWithThePrefixRule) {
  const auto C = KeyType::character;
  struct Case { const char* a; const char* b; KeyType t; bool desc, exact; int want; } cases[] = {
      {"K1234", "K1234XYZ", C, false, false, 0},   // a search prefix equals
      {"K1234", "K1234XYZ", C, false, true, -1},   // unless exact
      {"K1235", "K1234XYZ", C, false, false, 1},
      {"\x82", "z", C, false, true, 1},            // unsigned: 0x82 after 'z'
      {"12", "123", KeyType::number, false, false, -1},  // shorter non-text is smaller
      {"ABC", "ABD", C, true, true, 1},            // descending inverts
      {"ABD", "ABD", C, true, true, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(compare_keys(c.a, c.b, c.t, c.desc, c.exact), c.want) << c.a << " vs " << c.b;
}

TEST(NtxKey, KeyFormatFromTheBlankRecordValue) {
  KeyFormat f;
  // A 300-blank text is held to the 256-byte key limit, while a number keeps its own length and
  // decimals.
  ASSERT_TRUE(key_format_for(Value::Text(std::string(300, ' ')), f));
  EXPECT_EQ(f.type, KeyType::character);
  EXPECT_EQ(f.length, 256);
  ASSERT_TRUE(key_format_for(Value::Number(0, 10, 2), f));
  EXPECT_EQ(f.type, KeyType::number);
  EXPECT_EQ(f.length, 10);
  EXPECT_EQ(f.decimals, 2);
  ASSERT_TRUE(key_format_for(Value::Text(""), f));
  EXPECT_EQ(f.length, 0);
  EXPECT_FALSE(key_format_for(Value{}, f));
}

}  // namespace
}  // namespace rz::tables
