/*
 * Checks the public-space type table. FKOZTERULETEK builds 177 entries from the lower-case list
 * returned by stored_public_space_types, and appends after each entry's lower-case variants an
 * upper-case copy of each, made with hungarian_upper. An entry is a run of "|"-terminated variants
 * that keep their blanks, and variants_of reads them back. Expected texts are written in UTF-8 and
 * turned into code page 852 bytes by cp.
 */
#include "conversion/public_space_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/hungarian_text.h"
#include "support/cp852_text.h"

namespace rz::conversion {
namespace {

// Expected bytes come from the test converter, not from the code under test.
std::string cp(std::string_view utf8) { return test::cp852(utf8); }

// The variants of an entry: the runs between "|" characters, empty runs skipped.
std::vector<std::string> variants_of(const std::string& entry) {
  // Blanks belong to a variant, so " sor | SOR |" gives " sor " and " SOR ". The final "|" leaves
  // cur empty, so nothing extra is pushed. Duplicates are not removed, and RepeatedVariantsAreKept
  // relies on that.
  std::vector<std::string> out;
  std::string cur;
  for (char c : entry) {
    if (c == '|') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  // A last run with no closing "|" still counts as a variant.
  if (!cur.empty()) out.push_back(cur);
  return out;
}


TEST(HungarianText, UpperCaseMapsOnlyAsciiAndTheNineHungarianLetters) {
  // The nine lower-case letters map; their capitals, other high bytes (ä 84,
  // the frame character C9) and punctuation stay.
  EXPECT_EQ(hungarian_upper("\xA0\x82\xA1\xA2\x94\x8B\xA3\x81\xFB"),
            "\xB5\x90\xD6\xE0\x99\x8A\xE9\x9A\xEB");
  // Only a–z change here, so a text that is already upper case, with other high bytes and
  // punctuation, passes through unchanged apart from "az".
  EXPECT_EQ(hungarian_upper("\xB5\x90\xEB\x84\xC9 az|.,-09"), "\xB5\x90\xEB\x84\xC9 AZ|.,-09");
}

TEST(KozteruletTable, HasTheEntriesInOrderWithUpperCaseCopies) {
  const PublicSpaceTable AKTJELLEG = FKOZTERULETEK();
  ASSERT_EQ(AKTJELLEG.size(), 177u);
  // Lower-case variants come first in stored order, then their upper-case copies in the same
  // order. Variants without blanks, such as ".u." or "krt", stay exactly as stored.
  EXPECT_EQ(AKTJELLEG[0], cp(" út | ét | ut | ét.| ú | ú.| ÚT | ÉT | UT | ÉT.| Ú | Ú.|"));
  EXPECT_EQ(AKTJELLEG[2], cp(" utca | u.| u | u,|.u.| UTCA | U.| U | U,|.U.|"));
  EXPECT_EQ(AKTJELLEG[12],
            cp(" körút | kőrut | krt | krt.|krt| KÖRÚT | KŐRUT | KRT | KRT.|KRT|"));
  EXPECT_EQ(AKTJELLEG[16], cp(" lépcső | lépcső| LÉPCSŐ | LÉPCSŐ|"));
  EXPECT_EQ(AKTJELLEG[21], " sor | SOR |");
  EXPECT_EQ(AKTJELLEG[33], cp(" állat- és nőv.ke | ÁLLAT- ÉS NŐV.KE |"));
  EXPECT_EQ(AKTJELLEG[156], cp(" üdülő | űdűlő| ÜDÜLŐ | ŰDŰLŐ|"));
  EXPECT_EQ(AKTJELLEG[157], cp(" üdülő-sor | űdűlősor | űdűlő-sor| ÜDÜLŐ-SOR | ŰDŰLŐSOR | ŰDŰLŐ-SOR|"));
  EXPECT_EQ(AKTJELLEG[158],
            cp(" üdülő-telep | űdűlőtelep | űdűlő-telep | ÜDÜLŐ-TELEP | ŰDŰLŐTELEP | ŰDŰLŐ-TELEP |"));
  EXPECT_EQ(AKTJELLEG[167], cp(" várkerűlet | VÁRKERŰLET |"));
  EXPECT_EQ(AKTJELLEG[172], cp(" vitorláskikőtő | VITORLÁSKIKŐTŐ |"));
  EXPECT_EQ(AKTJELLEG[176], " zug | ZUG |");
  EXPECT_EQ(AKTJELLEG[6].size(), 126u);  // the longest entry once built
}

TEST(KozteruletTable, EntryOneYieldsTwelveVariantsStoredBeforeCopies) {
  const PublicSpaceTable AKTJELLEG = FKOZTERULETEK();
  const std::vector<std::string> want = {cp(" út "), cp(" ét "), " ut ", cp(" ét."), cp(" ú "),
                                         cp(" ú."), cp(" ÚT "), cp(" ÉT "), " UT ", cp(" ÉT."),
                                         cp(" Ú "), cp(" Ú.")};
  EXPECT_EQ(variants_of(AKTJELLEG[0]), want);
}

TEST(KozteruletTable, RepeatedVariantsAreKept) {
  const PublicSpaceTable AKTJELLEG = FKOZTERULETEK();
  const auto count = [](const std::vector<std::string>& v, const std::string& x) {
    return std::count(v.begin(), v.end(), x);
  };
  const auto e6 = variants_of(AKTJELLEG[5]);
  EXPECT_EQ(count(e6, cp(" dűlő ")), 2);
  EXPECT_EQ(count(e6, cp(" DŰLŐ ")), 2);
  const auto e7 = variants_of(AKTJELLEG[6]);
  EXPECT_EQ(count(e7, cp(" dűlőut ")), 2);
  EXPECT_EQ(count(e7, cp(" dűlőét ")), 2);
  EXPECT_EQ(count(variants_of(AKTJELLEG[13]), cp(" köz ")), 2);
  EXPECT_EQ(count(variants_of(AKTJELLEG[15]), cp(" lejtő ")), 2);
}

TEST(KozteruletTable, ShapeOfEveryStoredEntry) {
  const auto& stored = stored_public_space_types();
  ASSERT_EQ(stored.size(), 177u);
  std::size_t longest = 0;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const std::string& e = stored[i];
    const auto v = variants_of(e);
    ASSERT_FALSE(v.empty());
    // The first variant is lower case with a blank on each side.
    EXPECT_EQ(v[0].front(), ' ');
    EXPECT_EQ(v[0].back(), ' ');
    // Each first variant holds at least one letter that hungarian_upper changes, so no entry
    // starts with a variant of only digits or punctuation.
    EXPECT_EQ(hungarian_upper(v[0]) == v[0], false);
    EXPECT_EQ(e.back(), '|');
    // i is zero-based while SCOPED_TRACE reports i + 1. Indices 0–19 and 156–158 hold several
    // variants, and every other index holds exactly one.
    const bool one_variant = (i >= 20 && i <= 155) || i >= 159;
    if (one_variant) EXPECT_EQ(v.size(), 1u);
    else EXPECT_GT(v.size(), 1u);
    // Minus the two blanks. " állat- és nőv.ke " counts 16 because the comparison is on code page
    // 852 bytes, one per letter.
    longest = std::max(longest, v[0].size() - 2);
    // Stored text holds no capitals: copies come from the build only.
    for (unsigned char c : e) {
      EXPECT_FALSE(c >= 'A' && c <= 'Z');
      // Every byte is ASCII or one of the nine lower-case letter bytes used in the upper-case
      // test.
      EXPECT_TRUE(c < 0x80 || std::string("\xA0\x82\xA1\xA2\x94\x8B\xA3\x81\xFB").find(
                                  static_cast<char>(c)) != std::string::npos);
    }
  }
  EXPECT_EQ(longest, 16u);  // "állat- és nőv.ke"
}

TEST(KozteruletTable, OddSpellingsAreStoredAsTyped) {
  const auto& s = stored_public_space_types();
  EXPECT_EQ(s[28], cp(" alagét |"));
  EXPECT_EQ(s[90], cp(" kőrőnd |"));
  EXPECT_EQ(s[95], cp(" két |"));
  EXPECT_EQ(s[19], cp(" üdülő-part | űdűlő-part | űdűlőpart |"));
  EXPECT_EQ(s[11], cp(" körtér | korter | kőrter |"));
  EXPECT_EQ(s[77], " hrsz. |");
}

// A second call must still give 177 entries equal to the first, so a build does not pile copies
// onto what it reads.
TEST(KozteruletTable, SecondBuildGivesTheSameTable) {
  const PublicSpaceTable first = FKOZTERULETEK();
  const PublicSpaceTable second = FKOZTERULETEK();
  EXPECT_EQ(second, first);
  EXPECT_EQ(second.size(), 177u);
}

}  // namespace
}  // namespace rz::conversion
