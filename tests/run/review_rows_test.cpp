// The review report's rows: kept in order across the move to the temporary
// file, and taken back to a mark on either side of it.
#include "run/review_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace rz::run {
namespace {

std::string all_of(const ReviewRows& rows) {
  std::string all;
  EXPECT_EQ(rows.each_piece([&all](std::string_view piece) {
    all += piece;
    return 0;
  }),
            0);
  return all;
}

std::string line(int n) { return "C:\\ADAT;I_TVEVO;" + std::to_string(n) + ";" + std::string(90, 'x') + "\r\n"; }

TEST(ReviewRows, ManyRowsComeBackInOrder) {
  ReviewRows rows;
  std::string expected;
  // About 2.5 MB: the first rows go to the temporary file twice over.
  for (int n = 0; n < 25'000; ++n) {
    rows.add(line(n), n % 1000 == 0 ? 1 : 0);
    expected += line(n);
  }
  EXPECT_EQ(rows.size(), 25'000u);
  EXPECT_EQ(rows.replaced_bytes(), 25);
  EXPECT_EQ(all_of(rows), expected);
}

TEST(ReviewRows, TakingBackForgetsTheRowsAfterTheMark) {
  struct Case {
    const char* name;
    int before, after;  // rows before the mark, rows taken back after it
  };
  for (const Case& c : {Case{"both in memory", 10, 10}, Case{"mark in memory, spilled after", 10, 20'000},
                        Case{"mark in the file", 20'000, 20'000}, Case{"mark in the file, few after", 12'000, 5}}) {
    SCOPED_TRACE(c.name);
    ReviewRows rows;
    std::string expected;
    for (int n = 0; n < c.before; ++n) {
      rows.add(line(n), 0);
      expected += line(n);
    }
    const ReviewRows::Mark mark = rows.mark();
    for (int n = 0; n < c.after; ++n) rows.add(line(-n), 1);
    rows.take_back(mark);
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(c.before));
    EXPECT_EQ(rows.replaced_bytes(), 0);
    EXPECT_EQ(all_of(rows), expected);
    // Rows noted afterwards follow on from the mark.
    for (int n = 0; n < 3; ++n) {
      rows.add(line(100'000 + n), 0);
      expected += line(100'000 + n);
    }
    EXPECT_EQ(all_of(rows), expected);
  }
}

TEST(ReviewRows, AFailureOfTheReceiverStopsTheWalk) {
  ReviewRows rows;
  for (int n = 0; n < 20'000; ++n) rows.add(line(n), 0);
  int pieces = 0;
  EXPECT_EQ(rows.each_piece([&pieces](std::string_view) { return ++pieces == 2 ? 28 : 0; }), 28);
  EXPECT_EQ(pieces, 2);
}

}  // namespace
}  // namespace rz::run
