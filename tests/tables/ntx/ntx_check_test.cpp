// The checker names what is wrong: each spoiled file below must give a
// problem saying so, and the sound file none.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/ntx_util.h"
#include "support/scripted_error_prompt.h"
#include "tables/ntx/ntx_format.h"

namespace rz::tables {
namespace {

using test::KeyRec;

// Reads a little-endian 16-bit field at a byte offset of the file image; the header fields and the
// page offset tables are stored this way.
unsigned get16(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}
// Two 16-bit halves with the low half first, so a page offset like 1024 * 999 reads back whole.
unsigned get32(const std::string& b, std::size_t at) { return get16(b, at) | (get16(b, at + 2) << 16); }
// Writes little-endian in place, so each case below can spoil one field of a copy without
// rebuilding the file.
void put16(std::string& b, std::size_t at, unsigned v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& b, std::size_t at, unsigned v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

// 120 keys of length 146 (four per page), 40 of them removed again: a
// three-level tree with pages on the free chain.
struct Sample {
  // The closed file image, after the removals have been written.
  std::string bytes;
  // Kept in step with the index: records 1 to 40 are erased below, so the checker can compare
  // against exactly the 80 entries left.
  std::vector<KeyRec> pairs;  // what the index holds
};
// Key of record r is "C" + (5000 - r), so record order runs opposite to key order, as in the build
// tests.
Sample sample() {
  test::ScriptedErrorPrompt prompt;
  auto bytes = std::make_shared<std::string>();
  std::vector<KeyRec> pairs;
  for (std::uint32_t r = 1; r <= 120; ++r) pairs.emplace_back(test::padded("C" + std::to_string(5000 - r), 146), r);
  auto ix = test::built_memory_index(bytes, 146, pairs, prompt);
  // Each removal passes the exact key and record number of a built entry, so every one of the 40
  // finds its entry.
  for (std::uint32_t r = 1; r <= 40; ++r) ix->remove(pairs[r - 1].first, r);
  ix->close();
  // Drops the same first 40 pairs whose entries were removed from the index.
  pairs.erase(pairs.begin(), pairs.begin() + 40);
  return {*bytes, pairs};
}

// Copies the file into a fresh shared buffer, so a spoiled copy is checked without touching the
// sample.
std::string problems_of(const std::string& file, const std::vector<KeyRec>* table,
                        std::uint32_t records = 0) {
  auto bytes = std::make_shared<std::string>(file);
  return test::problems_text(test::check_bytes(bytes, table, records));
}

TEST(NtxCheck, TheSoundFileHasNoProblems) {
  const Sample s = sample();
  auto bytes = std::make_shared<std::string>(s.bytes);
  // The table still has 120 records; only records 41 to 120 are expected in the index.
  const auto r = test::check_bytes(bytes, &s.pairs, 120);
  EXPECT_TRUE(r.ok()) << test::problems_text(r);
  // 120 built minus 40 removed.
  EXPECT_EQ(r.keys, 80u);
  EXPECT_GT(r.free_pages, 0u);
  EXPECT_EQ(r.depth, 3);
}

TEST(NtxCheck, EachSpoiledFileIsNamedForWhatIsWrong) {
  const Sample s = sample();
  // Header offsets 4 and 8 hold the root page and the head of the free chain.
  const std::uint32_t root = get32(s.bytes, 4);
  const std::uint32_t free_head = get32(s.bytes, 8);
  ASSERT_NE(free_head, 0u);
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas cannot capture; root and free head are passed in
    // instead.
    void (*spoil)(std::string&, std::uint32_t root, std::uint32_t free_head);
    const char* says;
  } cases[] = {
      {"free chain back to its start",
       [](std::string& f, std::uint32_t, std::uint32_t fh) { put32(f, fh + get16(f, fh + 2), fh); },
       "the free chain comes back"},
      {"free chain forgotten", [](std::string& f, std::uint32_t, std::uint32_t) { put32(f, 8, 0); },
       "neither in the tree nor free"},
      {"free chain into the tree",
       [](std::string& f, std::uint32_t r, std::uint32_t) { put32(f, 8, r); }, "also in the tree"},
      {"child pointing back at the root",
       [](std::string& f, std::uint32_t r, std::uint32_t) { put32(f, r + get16(f, r + 2), r); },
       "reached a second time"},
      {"keys swapped in the root",
       [](std::string& f, std::uint32_t r, std::uint32_t) {
         // Swaps the first two entries of the root's offset table, so slot 0 and slot 1 read each
         // other's items and the keys in slot order go backwards.
         const unsigned a = get16(f, r + 2), b = get16(f, r + 4);
         put16(f, r + 2, b);
         put16(f, r + 4, a);
       },
       "out of order"},
      {"item size", [](std::string& f, std::uint32_t, std::uint32_t) { put16(f, 12, 99); },
       "item size 99"},
      {"ragged end", [](std::string& f, std::uint32_t, std::uint32_t) { f.append(100, '\0'); },
       "not a whole number of pages"},
      {"child outside the file",
       [](std::string& f, std::uint32_t r, std::uint32_t) { put32(f, r + get16(f, r + 2), 1024 * 999); },
       "not a page of the file"},
      {"too many keys in the root",
       [](std::string& f, std::uint32_t r, std::uint32_t) { put16(f, r, 9); }, "more than 4"},
      {"refused type", [](std::string& f, std::uint32_t, std::uint32_t) { put16(f, 0, 0x1006); },
       "refused bit"},
  };
  // Every case spoils its own copy of the sound file; no table is given, so only the file's own
  // structure is judged.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = s.bytes;
    c.spoil(file, root, free_head);
    const std::string problems = problems_of(file, nullptr);
    EXPECT_NE(problems.find(c.says), std::string::npos) << problems;
  }
}

TEST(NtxCheck, TheTableSideFindsMissingDoubledAndStaleRecords) {
  const Sample s = sample();
  // Record 50's key today differs from the one stored.
  std::vector<KeyRec> table = s.pairs;
  // Record 50 survived the removals, so its stored key is "C4950" (5000 - 50).
  auto it50 = std::find_if(table.begin(), table.end(), [](const KeyRec& k) { return k.second == 50; });
  it50->first = test::padded("NEW", 146);
  // Record 121 is in the table but not in the index.
  table.emplace_back(test::padded("C0", 146), 121);
  // 121 records, so record 121 lies inside the table and is missing only from the index.
  std::string problems = problems_of(s.bytes, &table, 121);
  EXPECT_NE(problems.find("record 50: stored key \"C4950"), std::string::npos) << problems;
  EXPECT_NE(problems.find("record 121: not in the index"), std::string::npos) << problems;
  // Record 7 was removed: present in the table now but not indexed; and a
  // record number past the table.
  table = s.pairs;
  // "C4993" is 5000 - 7, the key record 7 had before it was removed.
  table.emplace_back(test::padded("C4993", 146), 7);
  // Only 100 records here, so the indexed records 101 to 120 lie beyond the table.
  problems = problems_of(s.bytes, &table, 100);
  EXPECT_NE(problems.find("record 7: not in the index"), std::string::npos) << problems;
  EXPECT_NE(problems.find("beyond the table's 100 records"), std::string::npos) << problems;
}

TEST(NtxCheck, ARecordIndexedTwiceIsReported) {
  test::ScriptedErrorPrompt prompt;
  auto bytes = std::make_shared<std::string>();
  // Key length 2 matches these two-byte keys, which need no padding.
  std::vector<KeyRec> pairs = {{"AA", 1}, {"BB", 2}, {"CC", 3}};
  auto ix = test::built_memory_index(bytes, 2, pairs, prompt);
  // A second entry for record 2 under another key; the table still lists record 2 once.
  ASSERT_TRUE(ix->add("DD", 2));
  ix->close();
  const std::string problems = test::problems_text(test::check_bytes(bytes, &pairs));
  EXPECT_NE(problems.find("record 2: in the index 2 times"), std::string::npos) << problems;
}

}  // namespace
}  // namespace rz::tables
