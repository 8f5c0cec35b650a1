#include "conversion/review_check.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace rz::conversion {
namespace {

const RecordTexts kRecord{"1007", "Fő tér 174. 3. em. 12.", {"Fő", "tér", "174. 3. em", "", "", "", ""}};

TEST(ReviewCheck, LettersAndDigitsBeginningWithAConsonant) {
  // Many records: every check has the form, and they differ.
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    RecordTexts r = kRecord;
    r.code = std::to_string(i);
    const std::string check = review_check(r);
    ASSERT_EQ(check.size(), kCheckLength) << check;
    EXPECT_NE(std::string_view("BCDGHKLMNPRSTVXZ").find(check[0]), std::string_view::npos) << check;
    for (const char c : check) {
      EXPECT_NE(std::string_view("BCDGHKLMNPRSTVXZ0123456789").find(c), std::string_view::npos) << check;
    }
    seen.insert(check);
  }
  EXPECT_EQ(seen.size(), 2000u);
}

TEST(ReviewCheck, EveryTextCountsButNotItsSurroundingBlanks) {
  const std::string base = review_check(kRecord);
  RecordTexts padded = kRecord;
  padded.code = "  1007 ";
  padded.address += "   ";
  padded.parts[2] = " 174. 3. em";
  EXPECT_EQ(review_check(padded), base);

  // Any one of the nine texts changed.
  for (int i = 0; i < 9; ++i) {
    RecordTexts r = kRecord;
    std::string& text = i == 0 ? r.code : i == 1 ? r.address : r.parts[static_cast<std::size_t>(i - 2)];
    text += "x";
    EXPECT_NE(review_check(r), base) << i;
  }
  // A byte moved from one part to the next.
  RecordTexts whole = kRecord, moved = kRecord;
  whole.parts[0] = "Fo";
  whole.parts[1] = "ter";
  moved.parts[0] = "F";
  moved.parts[1] = "oter";
  EXPECT_NE(review_check(moved), review_check(whole));
  // The same text in another part.
  RecordTexts other = kRecord;
  other.parts[2] = "";
  other.parts[3] = "174. 3. em";
  EXPECT_NE(review_check(other), base);
}

}  // namespace
}  // namespace rz::conversion
