// The bytes a bottom-up build writes: page order, slot layout, separators,
// the rebalance of the rightmost pages, and the header.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/memory_file.h"
#include "support/ntx_util.h"
#include "support/scripted_error_prompt.h"
#include "tables/ntx/ntx_format.h"

namespace rz::tables {
namespace {

using test::Bytes;
using test::KeyRec;

std::uint32_t u16(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}
std::uint32_t u32(const std::string& b, std::size_t at) {
  return u16(b, at) | (u16(b, at + 2) << 16);
}

// What one page must hold: (child, recno) per key slot, then the last child.
struct ExpectedPage {
  std::uint32_t offset;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> items;  // child, recno
  std::uint32_t last_child;
};

// Key length 146 gives MaxKeys 4. The key of rank r sorts r-th; record
// numbers run the other way, so the build has to sort.
constexpr int kLen = 146;
constexpr int kMax = 4;
std::string key_of_rank(int r) { return test::padded("K" + std::to_string(100 + r), kLen); }

std::vector<KeyRec> reversed_pairs(int n) {
  std::vector<KeyRec> pairs;
  for (int rec = 1; rec <= n; ++rec) pairs.emplace_back(key_of_rank(n + 1 - rec), rec);
  return pairs;
}

// Checks a page written in slot order: count, offset table, items.
void expect_page(const std::string& file, const ExpectedPage& want, int n) {
  SCOPED_TRACE("page " + std::to_string(want.offset));
  ASSERT_GE(file.size(), want.offset + 1024u);
  const std::size_t p = want.offset;
  const std::size_t k = want.items.size();
  EXPECT_EQ(u16(file, p), k);
  const std::size_t item_size = kLen + 8;
  for (std::size_t slot = 0; slot <= kMax; ++slot)
    EXPECT_EQ(u16(file, p + 2 + 2 * slot), 2 * kMax + 4 + slot * item_size) << "slot " << slot;
  for (std::size_t slot = 0; slot < k; ++slot) {
    const std::size_t item = p + 2 * kMax + 4 + slot * item_size;
    EXPECT_EQ(u32(file, item), want.items[slot].first) << "child of slot " << slot;
    const std::uint32_t rec = want.items[slot].second;
    EXPECT_EQ(u32(file, item + 4), rec) << "recno of slot " << slot;
    EXPECT_EQ(file.substr(item + 8, kLen), key_of_rank(n + 1 - static_cast<int>(rec)));
  }
  EXPECT_EQ(u32(file, p + 2 * kMax + 4 + k * item_size), want.last_child) << "last child";
}

void expect_header(const std::string& file, std::uint32_t root, int key_len, int max_keys,
                   const std::string& key_text) {
  ASSERT_GE(file.size(), 1024u);
  EXPECT_EQ(u16(file, 0), 0x0006u);
  EXPECT_EQ(u16(file, 2), 1u);  // counter
  EXPECT_EQ(u32(file, 4), root);
  EXPECT_EQ(u32(file, 8), 0u);  // no free pages
  EXPECT_EQ(u16(file, 12), static_cast<std::uint32_t>(key_len + 8));
  EXPECT_EQ(u16(file, 14), static_cast<std::uint32_t>(key_len));
  EXPECT_EQ(u16(file, 16), 0u);
  EXPECT_EQ(u16(file, 18), static_cast<std::uint32_t>(max_keys));
  EXPECT_EQ(u16(file, 20), static_cast<std::uint32_t>(max_keys / 2));
  EXPECT_EQ(file.substr(22, key_text.size()), key_text);
  for (std::size_t i = 22 + key_text.size(); i < 1024; ++i)
    ASSERT_EQ(file[i], '\0') << "header byte " << i;
}

// Builds n keys of rank order against record order and compares the pages.
void build_and_expect(int n, const std::vector<ExpectedPage>& pages, std::uint32_t root) {
  SCOPED_TRACE(std::to_string(n) + " keys");
  test::ScriptedErrorPrompt prompt;
  auto bytes = std::make_shared<std::string>();
  auto ix = test::built_memory_index(bytes, kLen, reversed_pairs(n), prompt);
  ix->close();
  EXPECT_EQ(bytes->size(), 1024 * (pages.size() + 1));
  expect_header(*bytes, root, kLen, kMax, "KEYFIELD");
  for (const auto& p : pages) expect_page(*bytes, p, n);
  const auto check = test::check_bytes(bytes);
  EXPECT_TRUE(check.ok()) << test::problems_text(check);
  EXPECT_EQ(check.keys, static_cast<std::uint64_t>(n));
  EXPECT_TRUE(prompt.asked.empty());
}

// rec(r): the record number of the key of rank r.
std::uint32_t rec(int n, int rank) { return static_cast<std::uint32_t>(n + 1 - rank); }

TEST(NtxBuild, EmptyTableGivesOneEmptyRootPage) {
  build_and_expect(0, {{1024, {}, 0}}, 1024);
}

TEST(NtxBuild, FewerKeysThanAPageMakeARootLeaf) {
  const int n = 3;
  build_and_expect(n, {{1024, {{0, rec(n, 1)}, {0, rec(n, 2)}, {0, rec(n, 3)}}, 0}}, 1024);
}

TEST(NtxBuild, FullLeavesWithTheRightmostLeafLongEnough) {
  // 1-4 | 5 | 6-9 | 10 | 11-13: leaves written as they fill, then the
  // last leaf and the root.
  const int n = 13;
  auto leaf = [&](int from, int to) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> v;
    for (int r = from; r <= to; ++r) v.emplace_back(0, rec(n, r));
    return v;
  };
  build_and_expect(n,
                   {{1024, leaf(1, 4), 0},
                    {2048, leaf(6, 9), 0},
                    {3072, leaf(11, 13), 0},
                    {4096, {{1024, rec(n, 5)}, {2048, rec(n, 10)}}, 3072}},
                   4096);
}

TEST(NtxBuild, EmptyRightmostLeafTakesKeysFromItsLeftSibling) {
  // After 10 keys the last leaf is empty: the left leaf keeps
  // (4 + 0 + 1) / 2 = 2 keys, key 8 becomes the separator.
  const int n = 10;
  build_and_expect(n,
                   {{1024, {{0, rec(n, 1)}, {0, rec(n, 2)}, {0, rec(n, 3)}, {0, rec(n, 4)}}, 0},
                    {2048, {{0, rec(n, 6)}, {0, rec(n, 7)}}, 0},
                    {3072, {{0, rec(n, 9)}, {0, rec(n, 10)}}, 0},
                    {4096, {{1024, rec(n, 5)}, {2048, rec(n, 8)}}, 3072}},
                   4096);
}

TEST(NtxBuild, RebalanceWalksDownTheRightEdgeOfThreeLevels) {
  // 26 keys: five full leaves under a full inner page, 25 in the root,
  // 26 alone in a leaf under an empty inner page. The inner page takes
  // keys through the root (left keeps 2, 15 goes up), then the last leaf
  // takes keys through it (left keeps (4 + 1 + 1) / 2 = 3, 24 goes up).
  const int n = 26;
  auto leaf = [&](int from, int to) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> v;
    for (int r = from; r <= to; ++r) v.emplace_back(0, rec(n, r));
    return v;
  };
  build_and_expect(n,
                   {{1024, leaf(1, 4), 0},
                    {2048, leaf(6, 9), 0},
                    {3072, leaf(11, 14), 0},
                    {4096, leaf(16, 19), 0},
                    {5120, leaf(21, 23), 0},
                    {6144, {{1024, rec(n, 5)}, {2048, rec(n, 10)}}, 3072},
                    {7168, leaf(25, 26), 0},
                    {8192, {{4096, rec(n, 20)}, {5120, rec(n, 24)}}, 7168},
                    {9216, {{6144, rec(n, 15)}}, 8192}},
                   9216);
}

TEST(NtxBuild, EqualKeysComeInRecordOrderAndUniqueKeepsTheFirst) {
  test::ScriptedErrorPrompt prompt;
  std::vector<KeyRec> pairs;
  const char* keys[] = {"B", "A", "B", "C", "A", "B", "A"};
  for (std::uint32_t r = 1; r <= std::size(keys); ++r)
    pairs.emplace_back(test::padded(keys[r - 1], 10), r);
  auto bytes = std::make_shared<std::string>();
  auto ix = test::built_memory_index(bytes, 10, pairs, prompt);
  std::vector<std::uint32_t> order;
  for (const auto& [k, r] : test::walk_forward(*ix)) order.push_back(r);
  EXPECT_EQ(order, (std::vector<std::uint32_t>{2, 5, 7, 1, 3, 6, 4}));

  auto ubytes = std::make_shared<std::string>();
  auto uix = test::built_memory_index(ubytes, 10, pairs, prompt, /*unique=*/true);
  order.clear();
  for (const auto& [k, r] : test::walk_forward(*uix)) order.push_back(r);
  EXPECT_EQ(order, (std::vector<std::uint32_t>{2, 1, 4}));
  EXPECT_EQ(ubytes->at(278), '\x01');
}

TEST(NtxBuild, RebuildStartsAgainFromOffset1024AndCounterOne) {
  test::ScriptedErrorPrompt prompt;
  auto bytes = std::make_shared<std::string>();
  const auto pairs = reversed_pairs(40);
  auto ix = test::built_memory_index(bytes, kLen, pairs, prompt);
  ix->close();
  const std::string first = *bytes;

  // Grow the file with changes, then build again from the same pairs.
  ix = test::open_memory_index(bytes, prompt);
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(ix->add(key_of_rank(5), 100 + i));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(ix->remove(key_of_rank(5), 100 + i));
  ix->close();
  ASSERT_GT(bytes->size(), first.size());
  EXPECT_NE(u16(*bytes, 2), 1u);

  ix = test::open_memory_index(bytes, prompt);
  {
    NtxBuilder b(*ix, pairs.size());
    for (const auto& [k, r] : pairs) b.add(k, r);
    b.finish();
  }
  ix->close();
  EXPECT_EQ(*bytes, first);
}

TEST(NtxBuild, LongKeysAndManyPagesPassTheChecker) {
  test::ScriptedErrorPrompt prompt;
  for (int len : {1, 8, 30, 256}) {
    for (int n : {1, 2, 3, 50, 1000}) {
      SCOPED_TRACE("length " + std::to_string(len) + ", " + std::to_string(n) + " keys");
      std::vector<KeyRec> pairs;
      std::uint32_t x = 12345;
      for (int r = 1; r <= n; ++r) {
        x = x * 1103515245u + 12345u;
        pairs.emplace_back(test::padded(std::to_string(x % 977), len), r);
      }
      auto bytes = std::make_shared<std::string>();
      auto ix = test::built_memory_index(bytes, len, pairs, prompt);
      auto got = test::walk_forward(*ix);
      auto want = pairs;
      std::stable_sort(want.begin(), want.end(),
                       [](const KeyRec& a, const KeyRec& b) { return a.first < b.first; });
      EXPECT_EQ(got, want);
      ix->close();
      const auto check = test::check_bytes(bytes, &pairs);
      EXPECT_TRUE(check.ok()) << test::problems_text(check);
    }
  }
}

}  // namespace
}  // namespace rz::tables
