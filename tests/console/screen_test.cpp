/*
 * Tests Screen, a model of 25 rows by 80 columns of character and attribute cells, with its
 * cursor, colour setting, cursor shape, tones and key reads. It also tests how Screen passes these
 * to a platform device, here the headless one whose queue and clock the tests drive. Writes land
 * in the model at once but reach the device coalesced: the first change after a quiet spell goes
 * out at once, and later ones wait for the refresh interval, a key wait, a tone, the timer or
 * shutdown. An observer is called as operations change the model. Alt-C and device cancel requests
 * turn a key read into Cancelled, after the call chain has been written to the error output.
 */
#include "base/call_chain.h"
#include "console/screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/runtime_error.h"
#include "platform/headless/headless_device.h"

namespace rz::console {
namespace {

using platform::HeadlessDevice;

class ScreenTest : public ::testing::Test {
 protected:
  HeadlessDevice dev;
  Screen s{dev};
  std::string err;
  void SetUp() override {
    s.set_error_output([this](std::string_view t) { err += t; });
  }
  // Fills every cell with a letter depending on its position, attribute 0x1E.
  void fill_screen() {
    for (int r = 0; r < Screen::kRows; ++r) {
      std::string line;
      for (int c = 0; c < Screen::kCols; ++c) line.push_back(static_cast<char>('A' + (r + c) % 26));
      s.write_attr(r, 0, line, 0x1E);
    }
  }
};

// Only the first 80 bytes land on row 22, but the cursor column counts all 100.
TEST_F(ScreenTest, DevoutCutsAtColumn79AndCursorCountsOn) {
  s.DEVPOS(22, 0);
  std::string text;
  for (int i = 0; i < 100; ++i) text.push_back(static_cast<char>('0' + i % 10));
  s.DEVOUT(text);
  EXPECT_EQ(s.row_text(22), text.substr(0, 80));
  EXPECT_EQ(s.ROW(), 22);
  EXPECT_EQ(s.COL(), 100);
  // The clamped scroll region is column 79 alone.
  s.SCROLL(22, 101, 22, 79);
  EXPECT_EQ(s.row_text(22), text.substr(0, 79) + " ");
  EXPECT_EQ(s.COL(), 100);
  const std::string before = s.SAVESCREEN(0, 0, 24, 79);
  // Column 101 is past the end of the row, so nothing changes, yet the column still moves on by
  // three.
  s.DEVPOS(22, 101);
  s.DEVOUT("xyz");
  EXPECT_EQ(s.SAVESCREEN(0, 0, 24, 79), before);
  EXPECT_EQ(s.COL(), 104);
}

TEST_F(ScreenTest, DevoutOffScreenRowsAndNegativeColumns) {
  const std::string before = s.SAVESCREEN(0, 0, 24, 79);
  // Rows outside 0 to 24 drop the text but still advance the cursor.
  for (int row : {-1, 25, 1000}) {
    s.DEVPOS(row, 0);
    s.DEVOUT("abc");
    EXPECT_EQ(s.COL(), 3);
    EXPECT_EQ(s.ROW(), row);
  }
  EXPECT_EQ(s.SAVESCREEN(0, 0, 24, 79), before);
  // Bytes left of column 0 are dropped, the rest lands.
  s.DEVPOS(5, -2);
  s.DEVOUT("abcd");
  EXPECT_EQ(s.row_text(5).substr(0, 3), "cd ");
  // The column ends at -2 + 4 = 2.
  EXPECT_EQ(s.COL(), 2);
}

TEST_F(ScreenTest, DevoutPassesEveryByteAndUsesStandardColour) {
  std::string all;
  // The bytes run from 7 to 244 in steps of 3 and include control bytes, which must be stored
  // unchanged.
  for (int b = 0; b < 80; ++b) all.push_back(static_cast<char>(b * 3 + 7));  // control bytes too
  s.DEVPOS(4, 0);
  s.DEVOUT(all);
  for (int c = 0; c < 80; ++c) {
    EXPECT_EQ(s.cell(4, c).ch, static_cast<std::uint8_t>(all[static_cast<std::size_t>(c)]));
    EXPECT_EQ(s.cell(4, c).attr, 0x07);
  }
}

// print_at is DEVPOS, DEVOUT, DEVPOS in one step: the same cells and cursor
// wherever the text lands, clipped or not, and one change for an observer.
TEST(ScreenPrintAtTest, LeavesWhatThePositionOutputPositionStepsLeave) {
  // cursor_col is where the cursor is left, independent of where the text ends.
  struct Case {
    int row, col;
    std::string text;
    int cursor_col;
  };
  const std::string long_text(100, 'x');
  const std::vector<Case> cases = {
      {22, 1, "Petofi utca 12", 15},   {22, 30, "=" + std::string(60, ' '), 31},
      {22, 79, "abc", 82},             {22, 85, "beyond", 91},
      {5, -3, "abcdef", 3},            {-1, 4, "off the top", 15},
      {25, 4, "off the bottom", 18},   {0, 0, long_text, 100},
      {10, 40, "", 40},                {10, 20, "cursor left behind", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " at " + std::to_string(c.row) + "," + std::to_string(c.col));
    HeadlessDevice one_device, three_device;
    Screen one(one_device), three(three_device);
    for (Screen* s : {&one, &three}) {
      // Both screens start from the same rows and colour setting, so any difference in clipping or
      // attribute shows.
      for (int r = 0; r < Screen::kRows; ++r) s->write_attr(r, 0, std::string(80, '#'), 0x1E);
      s->SETCOLOR("GR+/B");
    }
    int steps = 0;
    // Only the one-step screen is observed, and its single call must count as one change.
    one.set_observer([&](const Screen&) { ++steps; });
    one.print_at(c.row, c.col, c.text, c.cursor_col);
    three.DEVPOS(c.row, c.col);
    three.DEVOUT(c.text);
    three.DEVPOS(c.row, c.cursor_col);
    EXPECT_EQ(one.SAVESCREEN(0, 0, 24, 79), three.SAVESCREEN(0, 0, 24, 79));
    EXPECT_EQ(one.ROW(), three.ROW());
    EXPECT_EQ(one.COL(), three.COL());
    EXPECT_EQ(steps, 1);
  }
}

// A date writes ten columns in year.month.day form and leaves the cursor at column 80.
TEST_F(ScreenTest, DevoutOfADateFillsTenColumns) {
  s.DEVPOS(1, 70);
  s.DEVOUT(platform::Date{2024, 1, 31});
  EXPECT_EQ(s.row_text(1).substr(68), "  2024.01.31");
  EXPECT_EQ(s.COL(), 80);
}

TEST_F(ScreenTest, ScrollOfTheMessageArea) {
  fill_screen();
  const std::string top = s.SAVESCREEN(0, 0, 2, 79);
  const std::string bottom = s.SAVESCREEN(23, 0, 24, 79);
  const std::string moved = s.SAVESCREEN(4, 0, 22, 79);
  s.SETPOS(7, 9);
  // This moves one row up within rows 3 to 22. Rows 4 to 22 move to 3 to 21, row 22 is blanked in
  // the standard 0x07, and the cursor stays where it was.
  s.SCROLL(3, 0, 22, 79, 1);
  EXPECT_EQ(s.SAVESCREEN(3, 0, 21, 79), moved);
  for (int c = 0; c < 80; ++c) EXPECT_EQ(s.cell(22, c), (Cell{' ', 0x07}));
  EXPECT_EQ(s.SAVESCREEN(0, 0, 2, 79), top);
  EXPECT_EQ(s.SAVESCREEN(23, 0, 24, 79), bottom);
  EXPECT_EQ(s.ROW(), 7);
  EXPECT_EQ(s.COL(), 9);
}

TEST_F(ScreenTest, ScrollClearsAndClampsItsRegion) {
  struct Case {
    int top, left, bottom, right, rows;
    int cleared_top, cleared_left, cleared_bottom, cleared_right;  // -1: nothing
  };
  // kDefault on every edge means the whole screen. Edges below 0, or above 24 and 79, are clamped.
  // A row count of zero, or of at least the height, clears the region. The -1 sentinel never
  // matches a row or column, so those cases expect no cleared cell.
  const Case cases[] = {
      {Screen::kDefault, Screen::kDefault, Screen::kDefault, Screen::kDefault, 0, 0, 0, 24, 79},
      {-5, -5, 2, 3, 0, 0, 0, 2, 3},
      {20, 70, 99, 99, 0, 20, 70, 24, 79},
      {5, 10, 7, 20, 3, 5, 10, 7, 20},     // rows = height clears all
      {5, 10, 7, 20, 50, 5, 10, 7, 20},    // more than the height
      {8, 0, 4, 79, 0, -1, -1, -1, -1},    // top > bottom: nothing
      {0, 50, 24, 40, 0, -1, -1, -1, -1},  // left > right: nothing
  };
  for (const Case& k : cases) {
    fill_screen();
    s.SCROLL(k.top, k.left, k.bottom, k.right, k.rows);
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) {
        const bool in = r >= k.cleared_top && r <= k.cleared_bottom && c >= k.cleared_left &&
                        c <= k.cleared_right;
        const Cell want = in ? Cell{' ', 0x07}
                             : Cell{static_cast<std::uint8_t>('A' + (r + c) % 26), 0x1E};
        ASSERT_EQ(s.cell(r, c), want) << k.top << "," << k.left << " cell " << r << "," << c;
      }
  }
}

// A negative count moves rows down. Rows 3 to 5 go to 5 to 7, and the two rows opened at the top
// are blanked.
TEST_F(ScreenTest, ScrollDownWithNegativeRows) {
  fill_screen();
  const std::string rows_3_to_5 = s.SAVESCREEN(3, 0, 5, 79);
  s.SCROLL(3, 0, 7, 79, -2);
  EXPECT_EQ(s.SAVESCREEN(5, 0, 7, 79), rows_3_to_5);
  EXPECT_EQ(s.row_text(3), std::string(80, ' '));
  EXPECT_EQ(s.row_text(4), std::string(80, ' '));
}

// A box one row high draws the top character across the whole row. The cursor goes to (top + 1,
// left + 1), here (3, 1).
TEST_F(ScreenTest, DispboxLineAndCursor) {
  s.DISPBOX(2, 0, 2, 79, 2);
  EXPECT_EQ(s.row_text(2), std::string(80, '\xCD'));
  EXPECT_EQ(s.ROW(), 3);
  EXPECT_EQ(s.COL(), 1);
  s.DISPBOX(5, 7, 9, 7, 2);  // vertical line with the right-edge character
  for (int r = 5; r <= 9; ++r) EXPECT_EQ(s.cell(r, 7).ch, 0xBA);
  EXPECT_EQ(s.cell(4, 7).ch, ' ');
  EXPECT_EQ(s.cell(10, 7).ch, ' ');
}

// The numbered frames draw code page 852's line characters, corners in place.
TEST_F(ScreenTest, DispboxNumberedFrames) {
  struct Case {
    int frame;
    unsigned char top_left, top, top_right, side, bottom_right, bottom_left;
  };
  // For each frame number, the bottom edge repeats the top character and both sides share one
  // character.
  for (const Case c : {Case{1, 0xDA, 0xC4, 0xBF, 0xB3, 0xD9, 0xC0}, Case{2, 0xC9, 0xCD, 0xBB, 0xBA, 0xBC, 0xC8}}) {
    SCOPED_TRACE(c.frame);
    fill_screen();
    s.DISPBOX(3, 10, 6, 20, c.frame);
    EXPECT_EQ(s.cell(3, 10).ch, c.top_left);
    EXPECT_EQ(s.cell(3, 15).ch, c.top);
    EXPECT_EQ(s.cell(3, 20).ch, c.top_right);
    EXPECT_EQ(s.cell(4, 10).ch, c.side);
    EXPECT_EQ(s.cell(5, 20).ch, c.side);
    EXPECT_EQ(s.cell(6, 20).ch, c.bottom_right);
    EXPECT_EQ(s.cell(6, 15).ch, c.top);
    EXPECT_EQ(s.cell(6, 10).ch, c.bottom_left);
    EXPECT_NE(s.cell(4, 15).ch, ' ');  // no fill: what was inside stays
  }
}

TEST_F(ScreenTest, DispboxWithFillFrame) {
  fill_screen();
  // The nine bytes give top-left, top, top-right, right, bottom-right, bottom, bottom-left, left
  // and then the fill. The swapped corners are put in order, giving rows 10 to 13 and columns 2 to
  // 77.
  s.DISPBOX(13, 77, 10, 2, "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA ");  // corners swapped
  EXPECT_EQ(s.cell(10, 2).ch, 0xC9);
  EXPECT_EQ(s.cell(10, 77).ch, 0xBB);
  EXPECT_EQ(s.cell(13, 2).ch, 0xC8);
  EXPECT_EQ(s.cell(13, 77).ch, 0xBC);
  EXPECT_EQ(s.row_text(10).substr(2, 76), "\xC9" + std::string(74, '\xCD') + "\xBB");
  EXPECT_EQ(s.row_text(11).substr(2, 76), "\xBA" + std::string(74, ' ') + "\xBA");
  // The fill byte writes the inside in the standard attribute.
  EXPECT_EQ(s.cell(11, 3).attr, 0x07);
  EXPECT_EQ(s.cell(11, 1).attr, 0x1E);  // outside untouched
  EXPECT_EQ(s.cell(14, 2).attr, 0x1E);
  // The cursor ends at (top + 1, left + 1) of the ordered box.
  EXPECT_EQ(s.ROW(), 11);
  EXPECT_EQ(s.COL(), 3);
}

TEST_F(ScreenTest, DispboxFrameTextsShorterThanEightAndWithoutFill) {
  fill_screen();
  // Missing frame bytes repeat the last one given. With no ninth byte, the inside is left
  // untouched.
  s.DISPBOX(0, 0, 2, 4, "ab");  // filled up with its last character, no fill
  EXPECT_EQ(s.row_text(0).substr(0, 5), "abbbb");
  EXPECT_EQ(s.row_text(1).substr(0, 5), "bCDEb");  // inside kept
  EXPECT_EQ(s.row_text(2).substr(0, 5), "bbbbb");
  s.DISPBOX(5, 0, 6, 2, "");  // empty text: blanks
  EXPECT_EQ(s.row_text(5).substr(0, 3), "   ");
  EXPECT_EQ(s.row_text(6).substr(0, 3), "   ");
}

TEST_F(ScreenTest, DispboxPartlyAndWhollyOffScreen) {
  // Only the part on screen is drawn. The top row gives 1, 2, 2 at columns 77 to 79, and row 24
  // shows the left side 8 followed by blanks.
  s.DISPBOX(23, 77, 26, 82, "12345678");
  EXPECT_EQ(s.row_text(23).substr(77), "122");
  EXPECT_EQ(s.row_text(24).substr(77), "8  ");
  const std::string before = s.SAVESCREEN(0, 0, 24, 79);
  s.DISPBOX(25, 0, 30, 10, 2);
  s.DISPBOX(-10, -10, -1, 70, 2);
  EXPECT_EQ(s.SAVESCREEN(0, 0, 24, 79), before);
}

TEST_F(ScreenTest, SaveAndRestoreRegion) {
  fill_screen();
  // Five rows of 77 cells at two bytes each make 770 bytes. The rows follow one another, with the
  // character byte before the attribute.
  const std::string saved = s.SAVESCREEN(10, 2, 14, 78);
  ASSERT_EQ(saved.size(), 770u);
  EXPECT_EQ(saved[0], static_cast<char>('A' + 12));
  EXPECT_EQ(saved[1], '\x1E');
  // Offset 154 is 77 cells in, the start of row 11.
  EXPECT_EQ(saved[2 * 77], static_cast<char>('A' + 13));  // second row starts at (11, 2)
  const std::string whole = s.SAVESCREEN(0, 0, 24, 79);
  // SCROLL with no arguments blanks the whole screen.
  s.SCROLL();
  s.RESTSCREEN(10, 2, 14, 78, saved);
  EXPECT_EQ(s.SAVESCREEN(10, 2, 14, 78), saved);
  EXPECT_EQ(s.row_text(9), std::string(80, ' '));
  // Clamped and swapped corners give the same rectangle.
  EXPECT_EQ(s.SAVESCREEN(14, 78, 10, 2), saved);
  // Clamped to the full screen, the copy is 25 * 80 * 2 = 4000 bytes.
  EXPECT_EQ(s.SAVESCREEN(-3, -3, 99, 99).size(), 4000u);
  s.RESTSCREEN(0, 0, 24, 79, whole);
  EXPECT_EQ(s.SAVESCREEN(0, 0, 24, 79), whole);
}

TEST_F(ScreenTest, RestoreFromAShortStringWritesWhatItHolds) {
  // Five bytes hold two full cells. The fifth byte has no attribute and is not written, so cell 2
  // stays blank.
  s.RESTSCREEN(0, 0, 0, 79, std::string("a\x01" "b\x02" "c", 5));
  EXPECT_EQ(s.cell(0, 0), (Cell{'a', 1}));
  EXPECT_EQ(s.cell(0, 1), (Cell{'b', 2}));
  EXPECT_EQ(s.cell(0, 2), (Cell{' ', 7}));
}

TEST_F(ScreenTest, CursorShapes) {
  // SETCURSOR returns the previous shape, 1 at start, and CSETCURS returns the previous on state.
  // Switching the cursor on again brings back shape 1, and a shape of 7 is refused, so that call
  // only returns 3.
  EXPECT_EQ(s.SETCURSOR(), 1);
  EXPECT_TRUE(s.CSETCURS(false));
  EXPECT_EQ(s.SETCURSOR(), 0);
  EXPECT_FALSE(s.CSETCURS(true));
  EXPECT_EQ(s.SETCURSOR(3), 1);
  EXPECT_EQ(s.SETCURSOR(7), 3);  // out of range only queries
  EXPECT_TRUE(s.CSETCURS());
  EXPECT_EQ(s.SETCURSOR(), 3);
  s.refresh();
  EXPECT_EQ(dev.cursor_shape(), 3);
}

TEST(ColourTest, PairsToAttributes) {
  struct Case {
    const char* pair;
    int attr;
  };
  // The attribute is background * 16 + foreground. A + adds 8 to the foreground and a * adds 0x80,
  // so W+/R gives 4 * 16 + 7 + 8 = 0x4F. Letters are read in either case, digits as numbers, and
  // an empty pair gives 0.
  const Case cases[] = {{"W/N", 0x07},  {"N/W", 0x70},  {"W+/R", 0x4F}, {"W+/B", 0x1F},
                        {"GR/N", 0x06}, {"RB/BG", 0x35}, {"bg/gr", 0x63}, {"7/1", 0x17},
                        {"N/W*", 0xF0}, {"", 0x00}};
  for (const Case& c : cases) EXPECT_EQ(colour_pair_attr(c.pair), c.attr) << c.pair;
  // colour_setting_pair picks the pair at a zero-based index in the comma list, drops blanks, and
  // gives an empty string past the end.
  EXPECT_EQ(colour_setting_pair("W/N,N/W,N/N,N/N,N/W", 1), "N/W");
  EXPECT_EQ(colour_setting_pair("W/N, GR/B", 1), "GR/B");
  EXPECT_EQ(colour_setting_pair("W/N", 4), "");
}

TEST_F(ScreenTest, SetcolorChangesTheStandardColour) {
  EXPECT_EQ(s.SETCOLOR(), "W/N,N/W,N/N,N/N,N/W");
  EXPECT_EQ(s.enhanced_attr(), 0x70);
  EXPECT_EQ(s.unselected_attr(), 0x70);
  // SETCOLOR returns the setting it replaces. The first pair becomes the standard attribute used
  // by DEVOUT and by SCROLL's blanks, and the second becomes the enhanced one.
  EXPECT_EQ(s.SETCOLOR("GR+/B,W/R"), "W/N,N/W,N/N,N/N,N/W");
  s.DEVPOS(0, 0);
  s.DEVOUT("x");
  s.SCROLL(1, 0, 1, 79);
  EXPECT_EQ(s.cell(0, 0).attr, 0x1E);
  EXPECT_EQ(s.cell(1, 5).attr, 0x1E);
  EXPECT_EQ(s.enhanced_attr(), 0x47);
  EXPECT_EQ(s.unselected_attr(), 0x47);  // no fifth pair: the enhanced one
  EXPECT_EQ(s.SETCOLOR("W/N,N/W,N/N,N/N,N/W"), "GR+/B,W/R");
  EXPECT_EQ(s.standard_attr(), 0x07);
}

TEST_F(ScreenTest, ToneLimitsAndLength) {
  struct Case {
    double freq, ticks;
    int want_freq;
    std::int64_t want_ms;
  };
  // Frequencies are truncated to whole hertz; values below 37 give 0 and values above 32767 are
  // clamped. Lengths under one tick count as one. A tick lasts 1000 / 18.2 ms, so 3 ticks give
  // 164.8 ms, truncated to 164, and very long tones stop at 4294967295 ticks.
  const Case cases[] = {
      {650, 3, 650, 164},   {50, 2, 50, 109},    {30, 2, 0, 109},    {36.9, 1, 0, 54},
      {37, 1, 37, 54},      {440.7, 1, 440, 54}, {40000, 1, 32767, 54}, {-5, 1, 0, 54},
      {440, 0, 440, 54},    {440, -3, 440, 54},  {440, 18.2, 440, 1000},
      {440, 1e12, 440, static_cast<std::int64_t>(4294967295.0 * 1000.0 / 18.2)},
  };
  std::int64_t t = 0;
  std::size_t i = 0;
  for (const Case& c : cases) {
    s.TONE(c.freq, c.ticks);
    ASSERT_EQ(dev.tones().size(), i + 1);
    EXPECT_EQ(dev.tones()[i], (HeadlessDevice::Tone{c.want_freq, c.want_ms, t}))
        << c.freq << " Hz " << c.ticks << " ticks";
    // Each tone starts where the previous one ended on the device clock.
    t += c.want_ms;
    ++i;
  }
  s.TONE(650);  // one tick by default
  EXPECT_EQ(dev.tones().back().ms, 54);
}

TEST_F(ScreenTest, InkeyTimeoutWithoutKey) {
  // A negative wait returns at once even with an empty queue, so the clock stays at 0.
  s.INKEY(-1);
  dev.push_key('q');
  EXPECT_EQ(s.INKEY(), 'q');
  // With no key queued, the 0.1 s wait moves the clock to 100 ms and returns 0.
  EXPECT_EQ(s.INKEY(0.1), 0);
  EXPECT_EQ(dev.clock_ms(), 100);
  EXPECT_EQ(s.LASTKEY(), 'q');  // a wait without a key keeps the last key
  EXPECT_EQ(s.INKEY(), 0);      // no argument: no wait
  EXPECT_EQ(dev.clock_ms(), 100);
}

// Keys already queued are returned at once whatever the wait, so the clock does not move.
TEST_F(ScreenTest, InkeyReturnsTypedAheadKeysAtOnceInOrder) {
  dev.push_key(key::kDown);
  dev.push_text("ab");
  EXPECT_EQ(s.INKEY(0.1), key::kDown);
  EXPECT_EQ(s.INKEY(0), 'a');
  EXPECT_EQ(s.INKEY(), 'b');
  EXPECT_EQ(s.LASTKEY(), 'b');
  EXPECT_EQ(dev.waited_ms(), 0);
}

TEST_F(ScreenTest, InkeyWaitsForAKeyArrivingLater) {
  dev.push_key(key::kEnter, 40);
  EXPECT_EQ(s.INKEY(0.1), key::kEnter);
  EXPECT_EQ(dev.clock_ms(), 40);
  // Below 0.01 s there is no limit: a key 5 s later still arrives.
  for (double secs : {0.0, 0.005, 0.0099}) {
    dev.push_key('z', dev.clock_ms() + 5000);
    EXPECT_EQ(s.INKEY(secs), 'z') << secs;
  }
  // This is 40 ms for Enter plus three waits of 5000 ms each.
  EXPECT_EQ(dev.clock_ms(), 15040);
  // 0.01 s is a limit of 10 ms.
  dev.push_key('y', dev.clock_ms() + 20);
  // The key due at 15060 ms has not arrived at 15050, so 0 comes back. The next 10 ms wait ends
  // just as it arrives.
  EXPECT_EQ(s.INKEY(0.01), 0);
  EXPECT_EQ(dev.clock_ms(), 15050);
  EXPECT_EQ(s.INKEY(0.01), 'y');
  EXPECT_EQ(dev.clock_ms(), 15060);
}

// The headless device throws where a real console would wait for ever.
TEST_F(ScreenTest, InkeyWithoutLimitAndNoKeyFailsInsteadOfHanging) {
  EXPECT_THROW(s.INKEY(0), platform::HeadlessOutOfKeys);
}

// Alt-C is not recorded as the last key. The screen is brought up to date and the device restored
// before Cancelled is thrown.
TEST_F(ScreenTest, AltCCancelsWithTheCallChain) {
  CallFrame outer("RIREZODO");
  CallFrame inner("FDRIVELISTA");
  dev.push_key('a');
  dev.push_key(key::kAltC);
  dev.push_key('b');
  EXPECT_EQ(s.INKEY(0), 'a');
  s.DEVPOS(3, 0);
  s.DEVOUT("last words");
  EXPECT_THROW(s.INKEY(0), Cancelled);
  EXPECT_EQ(err, "\nCancelled at: FDRIVELISTA < RIREZODO\n");
  EXPECT_EQ(s.LASTKEY(), 'a');
  EXPECT_TRUE(dev.restored());
  EXPECT_EQ(dev.shown_row(3).substr(0, 10), "last words");  // brought up to date first
}

// The first read gives up at 100 ms. The second waits with no limit, and the cancel request at 500
// ms ends it before the key due at 1000 ms.
TEST_F(ScreenTest, DeviceCancelRequestEndsTheNextKeyRead) {
  dev.push_key('a', 1000);
  dev.request_cancel(500);
  EXPECT_EQ(s.INKEY(0.1), 0);  // not yet
  EXPECT_THROW(s.INKEY(0), Cancelled);
  EXPECT_EQ(dev.clock_ms(), 500);
  EXPECT_EQ(err, "\nCancelled at: \n");
}

TEST_F(ScreenTest, DeviceUpdatesAreCoalescedButAlwaysDoneBeforeWaits) {
  s.DEVOUT("first");  // first change after a quiet time goes out at once
  EXPECT_EQ(dev.shown_row(0).substr(0, 5), "first");
  const std::size_t writes = dev.writes().size();
  for (int i = 0; i < 500; ++i) {
    s.SCROLL(3, 0, 22, 79, 1);
    s.DEVPOS(22, 0);
    s.DEVOUT("line " + std::to_string(i));
  }
  EXPECT_EQ(dev.writes().size(), writes);  // no time passed: nothing shown yet
  EXPECT_EQ(dev.shown_row(22).substr(0, 8), std::string(8, ' '));
  dev.push_key('k');
  s.INKEY(0);
  EXPECT_EQ(dev.writes().size(), writes + 1);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(dev.shown_row(r), s.row_text(r)) << r;
  EXPECT_EQ(dev.cursor_row(), 22);
  EXPECT_EQ(dev.cursor_col(), 8);
  // After the refresh interval the next change is shown at once.
  dev.advance(Screen::kRefreshMs);
  s.DEVOUT("now");
  EXPECT_EQ(dev.shown_row(22).substr(8, 3), "now");
  // A tone brings the device up to date before it sounds.
  s.DEVOUT("!");
  EXPECT_EQ(dev.shown_row(22).substr(8, 4), "now ");
  // The held ! goes out before the tone sounds.
  s.TONE(440, 1);
  EXPECT_EQ(dev.shown_row(22).substr(8, 4), "now!");
}

// With real time running, the timer alone must bring the device up to date.
TEST(ScreenTimerTest, TheLastChangeIsShownSoonWithoutFurtherOperations) {
  HeadlessDevice dev;
  dev.use_real_time();
  Screen s(dev);
  for (int i = 0; i < 2000; ++i) {
    s.DEVPOS(i % 20 + 3, 0);
    s.DEVOUT("line " + std::to_string(i));
  }
  // Nothing waits for a key: the timer alone must catch up, within a few
  // intervals (given ample time here for a busy machine).
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(dev.shown_row(22).substr(0, 9), "line 1999");
  EXPECT_LT(dev.writes().size(), 1000u);  // far fewer updates than operations
}

// The first entry comes from DEVPOS, so cursor moves reach the observer as well as writes.
TEST_F(ScreenTest, ObserverSeesEveryStep) {
  std::vector<std::string> rows;
  s.set_observer([&](const Screen& sc) { rows.push_back(sc.row_text(0).substr(0, 3)); });
  s.DEVPOS(0, 0);
  s.DEVOUT("a");
  s.DEVOUT("b");
  s.DEVOUT("c");
  EXPECT_EQ(rows, (std::vector<std::string>{"   ", "a  ", "ab ", "abc"}));
}

TEST(ScreenDeviceTest, StartsFromTheDeviceCellsAndSetmodeLimits) {
  // This device allows only 60 columns, so SETMODE(25, 80) reports false but still sets 25 rows
  // and 60 columns. The model keeps the cells read from the device at start.
  HeadlessDevice dev(30, 100, 40, 60);
  dev.set_shown(1, 2, Cell{'Q', 0x4E});
  Screen s(dev);
  EXPECT_EQ(s.cell(1, 2), (Cell{'Q', 0x4E}));
  EXPECT_FALSE(s.SETMODE(25, 80));  // only 60 columns allowed
  EXPECT_EQ(dev.rows(), 25);
  EXPECT_EQ(dev.cols(), 60);
  EXPECT_EQ(s.cell(1, 2), (Cell{'Q', 0x4E}));
  // Output beyond the device's columns stays in the model only.
  s.DEVPOS(0, 55);
  // The model keeps all ten bytes, but the device shows only those up to its column 59.
  s.DEVOUT("0123456789");
  s.refresh();
  EXPECT_EQ(dev.shown_row(0).substr(55), "01234");
  EXPECT_EQ(s.row_text(0).substr(55, 10), "0123456789");

  // A device large enough takes the 25 by 80 mode, and SETMODE reports true.
  HeadlessDevice big(50, 132, 50, 132);
  Screen s2(big);
  EXPECT_TRUE(s2.SETMODE(25, 80));
  EXPECT_EQ(big.rows(), 25);
  EXPECT_EQ(big.cols(), 80);
}

// Leaving the scope destroys the Screen, which shows the pending changes and gives the console
// back.
TEST(ScreenDeviceTest, ShutdownShowsTheLastChangesAndGivesTheConsoleBack) {
  HeadlessDevice dev;
  {
    Screen s(dev);
    s.DEVOUT("x");
    s.DEVOUT("y");
    s.TONE(650, 3);
    s.DEVPOS(24, 0);
    s.DEVOUT("bye");
  }
  EXPECT_TRUE(dev.restored());
  EXPECT_EQ(dev.shown_row(24).substr(0, 3), "bye");
  EXPECT_EQ(dev.shown_row(0).substr(0, 2), "xy");
}

// After shutdown, the device shows nothing new. A wait with a limit returns 0 even with a key
// queued, and a wait without a limit throws Cancelled.
TEST(ScreenDeviceTest, AfterShutdownOnlyTheModelChangesAndKeyWaitsEnd) {
  HeadlessDevice dev;
  Screen s(dev);
  s.shutdown();
  s.DEVOUT("late");
  s.refresh();
  EXPECT_EQ(s.row_text(0).substr(0, 4), "late");
  EXPECT_EQ(dev.shown_row(0).substr(0, 4), "    ");
  dev.push_key('k');
  EXPECT_EQ(s.INKEY(0.5), 0);
  EXPECT_THROW(s.INKEY(0), Cancelled);  // would never end otherwise
}

}  // namespace
}  // namespace rz::console
