// Long random runs of adds and removes against an ordered model: after
// every step the index walks (both ways) exactly as the model orders, and
// the checker finds nothing wrong with the bytes.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/ntx_util.h"
#include "support/scripted_error_prompt.h"

namespace rz::tables {
namespace {

using test::KeyRec;

// Equal keys keep insertion order: multimap inserts after its equal keys.
using Model = std::multimap<std::string, std::uint32_t>;

std::vector<KeyRec> model_order(const Model& m) { return {m.begin(), m.end()}; }

struct RunShape {
  int key_length;
  int distinct_keys;  // small: many equal keys
  int steps;
  int start_keys;     // built bottom-up first
  unsigned seed;
};

class NtxModel : public ::testing::TestWithParam<RunShape> {};

TEST_P(NtxModel, RandomAddsAndRemovesKeepTheTreeRight) {
  const RunShape shape = GetParam();
  test::ScriptedErrorPrompt prompt;
  std::mt19937 rng(shape.seed);
  auto random_key = [&] {
    std::uniform_int_distribution<int> pick(0, shape.distinct_keys - 1);
    // Bytes above 127 too: keys order as unsigned bytes.
    const int v = pick(rng);
    std::string k = std::to_string(v);
    if (v % 3 == 0) k = "\xB5" + k;
    return test::padded(k, shape.key_length);
  };

  Model model;
  std::vector<KeyRec> initial;
  std::uint32_t next_rec = 1;
  for (int i = 0; i < shape.start_keys; ++i) initial.emplace_back(random_key(), next_rec++);
  for (const auto& [k, r] : initial) model.emplace(k, r);

  auto bytes = std::make_shared<std::string>();
  auto ix = test::built_memory_index(bytes, shape.key_length, initial, prompt);
  std::vector<KeyRec> live = initial;  // for picking what to remove

  for (int step = 0; step < shape.steps; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const bool add = live.empty() || std::uniform_int_distribution<int>(0, 99)(rng) < 55;
    if (add) {
      KeyRec kr{random_key(), next_rec++};
      ASSERT_TRUE(ix->add(kr.first, kr.second));
      model.emplace(kr.first, kr.second);
      live.push_back(kr);
    } else {
      const std::size_t at = std::uniform_int_distribution<std::size_t>(0, live.size() - 1)(rng);
      const KeyRec kr = live[at];
      live[at] = live.back();
      live.pop_back();
      ASSERT_TRUE(ix->remove(kr.first, kr.second));
      auto range = model.equal_range(kr.first);
      for (auto it = range.first; it != range.second; ++it)
        if (it->second == kr.second) {
          model.erase(it);
          break;
        }
      // A pair no longer there cannot be removed twice.
      ASSERT_FALSE(ix->remove(kr.first, kr.second));
    }
    const auto want = model_order(model);
    ASSERT_EQ(test::walk_forward(*ix), want);
    if (step % 7 == 0) {
      ASSERT_EQ(test::walk_backward(*ix), want);
    }
    const auto check = test::check_bytes(bytes, &live);
    ASSERT_TRUE(check.ok()) << test::problems_text(check);
    ASSERT_EQ(check.keys, model.size());
  }

  // Everything reached the file: a fresh open sees the same.
  ix->close();
  auto again = test::open_memory_index(bytes, prompt);
  EXPECT_EQ(test::walk_forward(*again), model_order(model));
  EXPECT_TRUE(prompt.asked.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, NtxModel,
    ::testing::Values(RunShape{256, 40, 1500, 0, 1},     // MaxKeys 2: the deepest trees
                      RunShape{146, 25, 2000, 30, 2},    // MaxKeys 4, many equal keys
                      RunShape{100, 500, 2000, 200, 3},  // MaxKeys 8
                      RunShape{10, 3000, 1500, 400, 4},  // MaxKeys 50
                      RunShape{146, 3, 1200, 10, 5}),    // nearly all keys equal
    [](const ::testing::TestParamInfo<RunShape>& p) {
      return "len" + std::to_string(p.param.key_length) + "_seed" +
             std::to_string(p.param.seed);
    });

TEST(NtxModelUnique, UniqueIndexSkipsAnEqualKey) {
  test::ScriptedErrorPrompt prompt;
  auto bytes = std::make_shared<std::string>();
  auto ix = test::built_memory_index(bytes, 4, {{"AAAA", 1}, {"BBBB", 2}}, prompt, true);
  EXPECT_FALSE(ix->add("AAAA", 3));
  EXPECT_TRUE(ix->add("AAAB", 4));
  EXPECT_EQ(test::walk_forward(*ix),
            (std::vector<KeyRec>{{"AAAA", 1}, {"AAAB", 4}, {"BBBB", 2}}));
}

TEST(NtxModelFreePages, RemovedPagesAreReusedBeforeTheFileGrows) {
  test::ScriptedErrorPrompt prompt;
  auto bytes = std::make_shared<std::string>();
  std::vector<KeyRec> pairs;
  for (std::uint32_t r = 1; r <= 200; ++r) pairs.emplace_back(test::padded(std::to_string(1000 + r), 146), r);
  auto ix = test::built_memory_index(bytes, 146, pairs, prompt);
  for (std::uint32_t r = 1; r <= 150; ++r) ASSERT_TRUE(ix->remove(pairs[r - 1].first, r));
  ix->flush();
  const auto after_removes = test::check_bytes(bytes);
  ASSERT_TRUE(after_removes.ok()) << test::problems_text(after_removes);
  ASSERT_GT(after_removes.free_pages, 0u);
  const std::size_t size = bytes->size();
  for (std::uint32_t r = 1; r <= 60; ++r) ASSERT_TRUE(ix->add(pairs[r - 1].first, r));
  ix->flush();
  EXPECT_EQ(bytes->size(), size);  // the free pages were enough
  const auto after_adds = test::check_bytes(bytes);
  EXPECT_TRUE(after_adds.ok()) << test::problems_text(after_adds);
  EXPECT_LT(after_adds.free_pages, after_removes.free_pages);
}

}  // namespace
}  // namespace rz::tables
