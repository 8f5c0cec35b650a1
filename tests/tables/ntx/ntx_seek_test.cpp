// Seeking and moving in key order: soft-seek positions, the prefix rule,
// the ends of the index, finding a (key, record) pair again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ntx_util.h"
#include "support/scripted_error_prompt.h"

namespace rz::tables {
namespace {

using test::KeyRec;

class NtxSeek : public ::testing::Test {
 protected:
  // Keys "K0010 .." to "K0490 .." step 10, records 1..49, key length 10,
  // plus a second "K0250" (record 50) after the first.
  void SetUp() override {
    std::vector<KeyRec> pairs;
    for (std::uint32_t r = 1; r <= 49; ++r) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "K%04u", r * 10);
      pairs.emplace_back(test::padded(std::string(buf) + "-" + std::to_string(r), 10), r);
    }
    pairs.emplace_back(test::padded("K0250-x", 10), 50);
    ix_ = test::built_memory_index(bytes_, 10, pairs, prompt_);
  }
  struct Hit {
    bool positioned;
    bool found;
    std::uint32_t recno;
  };
  Hit seek(std::string_view s) {
    bool found = true;
    const bool on = ix_->seek(s, &found);
    return {on, found, on ? ix_->recno() : 0};
  }

  test::ScriptedErrorPrompt prompt_;
  test::Bytes bytes_ = std::make_shared<std::string>();
  std::unique_ptr<NtxIndex> ix_;
};

TEST_F(NtxSeek, FirstKeyNotLessOverTheSearchLength) {
  struct Case { const char* search; bool positioned, found; std::uint32_t recno; } cases[] = {
      {"K0250", true, true, 25},      // prefix of two keys: the first of them
      {"K0250-x", true, true, 50},    // the longer search picks the second
      {"K0255", true, false, 26},     // soft position: the next greater key
      {"K", true, true, 1},           // everything begins with "K"
      {"", true, true, 1},            // the empty text equals every key
      {"A", true, false, 1},          // before every key
      {"K0490-49", true, true, 49},   // the last key, whole
      {"K0491", false, false, 0},     // after every key: the end
      {"Z", false, false, 0},
      {"K0490-49   EXTRA", true, true, 49},  // cut to the key length
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.search);
    const Hit h = seek(c.search);
    EXPECT_EQ(h.positioned, c.positioned);
    EXPECT_EQ(h.found, c.found);
    EXPECT_EQ(h.recno, c.recno);
  }
}

TEST_F(NtxSeek, MovingPastTheEndsAndBack) {
  ASSERT_FALSE(seek("Z").positioned);
  EXPECT_FALSE(ix_->next());  // the end stays the end
  ASSERT_TRUE(ix_->prev());   // back from the end: the last key
  EXPECT_EQ(ix_->recno(), 49u);

  ASSERT_TRUE(ix_->first());
  EXPECT_EQ(ix_->recno(), 1u);
  EXPECT_FALSE(ix_->prev());  // nothing before the first: stays there
  EXPECT_TRUE(ix_->positioned());
  EXPECT_EQ(ix_->recno(), 1u);
  ASSERT_TRUE(ix_->next());
  EXPECT_EQ(ix_->recno(), 2u);

  ASSERT_TRUE(ix_->last());
  EXPECT_FALSE(ix_->next());
  EXPECT_FALSE(ix_->positioned());
}

TEST_F(NtxSeek, LocateFindsThePairAmongEqualKeys) {
  EXPECT_TRUE(ix_->locate(test::padded("K0250-x", 10), 50));
  EXPECT_EQ(ix_->recno(), 50u);
  ASSERT_TRUE(ix_->prev());
  EXPECT_EQ(ix_->recno(), 25u);  // "K0250-25" sorts before "K0250-x"
  EXPECT_FALSE(ix_->locate(test::padded("K0250-x", 10), 25));
  EXPECT_FALSE(ix_->locate(test::padded("K0251", 10), 25));
}

TEST_F(NtxSeek, PositionSurvivesChangesElsewhereInTheTree) {
  ASSERT_TRUE(seek("K0300").found);
  ASSERT_EQ(ix_->recno(), 30u);
  // Enough adds before the position to split pages under it.
  for (std::uint32_t i = 0; i < 200; ++i)
    ASSERT_TRUE(ix_->add(test::padded("K0001-" + std::to_string(i), 10), 100 + i));
  ASSERT_TRUE(ix_->next());
  EXPECT_EQ(ix_->recno(), 31u);
  ASSERT_TRUE(ix_->prev());
  ASSERT_TRUE(ix_->prev());
  EXPECT_EQ(ix_->recno(), 29u);
}

TEST(NtxSeekShapes, KeysOf256BytesWithTwoKeysPerPage) {
  test::ScriptedErrorPrompt prompt;
  auto bytes = std::make_shared<std::string>();
  std::vector<KeyRec> pairs;
  for (std::uint32_t r = 1; r <= 60; ++r)
    pairs.emplace_back(test::padded("L" + std::to_string(1000 + r * 2), 256), r);
  auto ix = test::built_memory_index(bytes, 256, pairs, prompt);
  EXPECT_EQ(ix->max_keys(), 2);
  EXPECT_EQ(ix->header().half_page, 1);
  for (std::uint32_t r = 1; r <= 60; ++r) {
    bool found = false;
    ASSERT_TRUE(ix->seek("L" + std::to_string(1000 + r * 2), &found));
    EXPECT_TRUE(found);
    EXPECT_EQ(ix->recno(), r);
    ASSERT_TRUE(ix->seek("L" + std::to_string(1000 + r * 2 - 1), &found));
    EXPECT_FALSE(found);
    EXPECT_EQ(ix->recno(), r);
  }
  EXPECT_EQ(test::walk_backward(*ix), test::walk_forward(*ix));
}

TEST(NtxSeekShapes, NumericKeysOfLengthFour) {
  test::ScriptedErrorPrompt prompt;
  auto bytes = std::make_shared<std::string>();
  const KeyFormat f{KeyType::number, 4, 0, false};
  const double values[] = {12, -12, 0, 7, -300, 999};
  std::vector<KeyRec> pairs;
  std::uint32_t r = 1;
  for (double v : values) {
    std::string k;
    ASSERT_TRUE(encode_key(Value::Number(v, 4, 0), f, k));
    pairs.emplace_back(k, r++);
  }
  EXPECT_EQ(pairs[0].first, "0012");
  EXPECT_EQ(pairs[1].first, ",,+*");
  EXPECT_EQ(pairs[2].first, "0000");
  auto ix = test::built_memory_index(bytes, 4, pairs, prompt);
  ix->set_key_type(KeyType::number);
  std::vector<double> order;
  for (const auto& [k, rec] : test::walk_forward(*ix)) order.push_back(decode_key(k, f).number);
  EXPECT_EQ(order, (std::vector<double>{-300, -12, 0, 7, 12, 999}));

  std::string search;
  ASSERT_TRUE(encode_search_key(Value::Number(-12, 4, 0), f, search));
  bool found = false;
  ASSERT_TRUE(ix->seek(search, &found));
  EXPECT_TRUE(found);
  EXPECT_EQ(ix->recno(), 2u);
  ASSERT_TRUE(encode_search_key(Value::Number(8, 4, 0), f, search));
  ASSERT_TRUE(ix->seek(search, &found));
  EXPECT_FALSE(found);
  EXPECT_EQ(ix->recno(), 1u);  // 12 follows 8
}

TEST(NtxSeekShapes, EmptyIndex) {
  test::ScriptedErrorPrompt prompt;
  auto bytes = std::make_shared<std::string>();
  auto ix = test::built_memory_index(bytes, 10, {}, prompt);
  bool found = true;
  EXPECT_FALSE(ix->seek("A", &found));
  EXPECT_FALSE(found);
  EXPECT_FALSE(ix->first());
  EXPECT_FALSE(ix->last());
  EXPECT_FALSE(ix->prev());
  EXPECT_FALSE(ix->locate(test::padded("A", 10), 1));
  EXPECT_FALSE(ix->remove(test::padded("A", 10), 1));
  EXPECT_EQ(bytes->size(), 2048u);
}

}  // namespace
}  // namespace rz::tables
