// The external sort: runs spilled to a temporary file and merged stably.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "platform/fs.h"
#include "tables/ntx/external_sort.h"

namespace rz::tables {
namespace {

// The keys repeat often, so record numbers must come back in the order they went in among equal
// keys, across every run boundary of the spilled file.
TEST(NtxSort, RunsSpillToATemporaryFileAndMergeStably) {
  // Runs of 10 pairs: 1000 pairs make 100 runs merged from the file.
  ExternalSorter s(4, false, 1000, 10 * 8);
  std::vector<std::pair<std::string, std::uint32_t>> want;
  for (std::uint32_t r = 1; r <= 1000; ++r) {
    // r * 37 % 13 gives 0 to 12, so there are 13 distinct keys; cut to four bytes, r = 1 gives
    // "K11 " and r = 3 gives "K7  ".
    const std::string k = "K" + std::to_string(r * 37 % 13) + "  ";
    s.add(std::string_view(k).substr(0, 4), r);
    want.emplace_back(k.substr(0, 4), r);
  }
  s.finish();
  EXPECT_EQ(s.spilled_runs(), 100u);
  // Ordering by key alone keeps the ascending record numbers within each key, which is the order a
  // stable merge must produce.
  std::stable_sort(want.begin(), want.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::pair<std::string, std::uint32_t>> got;
  std::string_view k;
  std::uint32_t r = 0;
  while (s.next(k, r)) got.emplace_back(std::string(k), r);
  EXPECT_EQ(got, want);
}

TEST(NtxSort, DescendingOrderKeepsEqualKeysInInputOrder) {
  ExternalSorter s(2, true, 0, 3 * 6);
  const char* keys[] = {"AA", "BB", "AA", "CC", "BB", "AA", "CC"};
  for (std::uint32_t r = 1; r <= std::size(keys); ++r) s.add(keys[r - 1], r);
  s.finish();
  std::vector<std::uint32_t> order;
  std::string_view k;
  std::uint32_t r = 0;
  while (s.next(k, r)) order.push_back(r);
  // Descending gives CC (4, 7), then BB (2, 5), then AA (1, 3, 6), with ties still ascending by
  // record number.
  EXPECT_EQ(order, (std::vector<std::uint32_t>{4, 7, 2, 5, 1, 3, 6}));
}

TEST(NtxSort, AFailingTemporaryFileEndsTheProgram) {
  ExternalSorter s(4, false, 100, 10 * 8);
  platform::inject_fault(platform::Fault::write, 1);
  EXPECT_THROW(
      {
        for (std::uint32_t r = 1; r <= 100; ++r) s.add("KKKK", r);
        s.finish();
      },
      ProgramExit);
  // Later tests in the same process would otherwise still see the injected write failure.
  platform::clear_faults();
}

}  // namespace
}  // namespace rz::tables
