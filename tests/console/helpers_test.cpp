/*
 * Checks the console helpers CENTR, HIBAHANG and KIIR on a Screen driven by a headless device, by
 * reading back the cells, cursor shape, recorded tones, clock and last key each one leaves. The
 * fixture gives every test a fresh device and a Screen over it.
 */
#include "console/helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_device.h"

namespace rz::console {
namespace {

class HelpersTest : public ::testing::Test {
 protected:
  platform::HeadlessDevice dev;
  Screen s{dev};
};

// The text starts at column (80 - length) / 2 + 1, so six characters start at 38 and ten at 36.
// The cursor shape stays at its default of 1.
TEST_F(HelpersTest, CentrPlacesTheTextOneColumnRightOfTheMiddle) {
  EXPECT_TRUE(CENTR(s, false, 5, "ABCDEF"));
  EXPECT_EQ(s.row_text(5).substr(37, 8), " ABCDEF ");
  EXPECT_TRUE(CENTR(s, false, 6, "0123456789"));
  EXPECT_EQ(s.row_text(6).substr(36, 10), "0123456789");
  EXPECT_EQ(s.cursor_shape(), 1);
}

// Three characters start at 77 / 2 + 1 = 39. A blank follows at column 42 and covers the filled
// row there.
TEST_F(HelpersTest, CentrOfAnOddTextWritesATrailingBlank) {
  s.write_attr(7, 0, std::string(80, '#'), 0x07);
  CENTR(s, false, 7, "ABC");  // "ABC " at column 39
  EXPECT_EQ(s.row_text(7).substr(38, 6), "#ABC #");
}

// Eighty characters start at column 1, so the last one falls past column 79 and is dropped.
TEST_F(HelpersTest, CentrOfAFullRowLosesItsLastCharacter) {
  std::string text;
  for (int i = 0; i < 80; ++i) text.push_back(static_cast<char>('A' + i % 26));
  CENTR(s, false, 9, text);
  EXPECT_EQ(s.row_text(9), " " + text.substr(0, 79));
}

// With grow set, each write shows the first and last k characters meeting at the middle, with k
// growing by one each time. The loop keeps only the steps that changed the row.
TEST_F(HelpersTest, CentrUnfoldsFromTheMiddleWhenWindowsGrow) {
  std::vector<std::string> steps;
  s.set_observer([&](const Screen& sc) { steps.push_back(sc.row_text(5)); });
  CENTR(s, true, 5, "ABCDEF");
  s.set_observer(nullptr);
  std::vector<std::string> writes;
  for (std::size_t i = 1; i < steps.size(); ++i)
    if (steps[i] != steps[i - 1]) writes.push_back(steps[i].substr(36, 9));
  EXPECT_EQ(writes, (std::vector<std::string>{"    AF   ", "   ABEF  ", "  ABCDEF "}));
}

// W+/R is attribute 0x4F. The setting is put back afterwards, so the next call writes in the
// standard 0x07.
TEST_F(HelpersTest, CentrWithAColourPutsTheSettingBack) {
  CENTR(s, false, 3, "AB", "W+/R");
  EXPECT_EQ(s.cell(3, 40), (Cell{'A', 0x4F}));
  EXPECT_EQ(s.SETCOLOR(), "W/N,N/W,N/N,N/N,N/W");
  CENTR(s, false, 4, "AB");
  EXPECT_EQ(s.cell(4, 40), (Cell{'A', 0x07}));
}

// Fifty hertz for two ticks gives 2 * 1000 / 18.2 = 109.9 ms, truncated to 109.
TEST_F(HelpersTest, HibahangSoundsTheErrorTone) {
  HIBAHANG(s);
  ASSERT_EQ(dev.tones().size(), 1u);
  EXPECT_EQ(dev.tones()[0].freq, 50);
  EXPECT_EQ(dev.tones()[0].ms, 109);
}

// The text goes to column 0 of the row below the cursor. The key due at 5000 ms is waited for with
// no limit.
TEST_F(HelpersTest, KiirPrintsBelowTheCursorAndWaitsForAKey) {
  s.SETPOS(7, 33);
  dev.push_key('k', 5000);
  KIIR(s, "Nyomjon meg egy billenty\x96t");
  EXPECT_EQ(s.row_text(8).substr(0, 25), "Nyomjon meg egy billenty\x96");
  EXPECT_EQ(s.LASTKEY(), 'k');
  EXPECT_EQ(dev.clock_ms(), 5000);
  // On the last row the text goes off the screen; only the wait is seen.
  const std::string before = s.SAVESCREEN(0, 0, 24, 79);
  s.SETPOS(24, 0);
  dev.push_key('q');
  KIIR(s, "lost");
  EXPECT_EQ(s.SAVESCREEN(0, 0, 24, 79), before);
  EXPECT_EQ(s.LASTKEY(), 'q');
}

}  // namespace
}  // namespace rz::console
