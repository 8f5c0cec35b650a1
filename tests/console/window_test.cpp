/*
 * Tests window drawing on a headless screen, plus the colour-to-attribute and rounding helpers.
 * The fixture fills all 25×80 cells with a known letter and attribute pattern. Each test then
 * checks which cells a window's frame, shade or shadow overwrote, and that popping the window
 * stack restores the screen byte for byte.
 */
#include "console/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/headless/headless_device.h"

namespace rz::console {
namespace {

// Members are built in declaration order, so the screen, stack, grow flag and shadow colour must
// stay above w. Tests change grow after w is built, and ABLAK then draws with growth.
class WindowTest : public ::testing::Test {
 protected:
  platform::HeadlessDevice dev;
  Screen s{dev};
  std::vector<SavedWindow> stack;
  bool grow = false;
  std::string shadow = "W/N";
  Windows w{s, stack, grow, shadow};

  // The pattern differs along both rows and columns, so a moved or overwritten cell shows. For
  // example, (1, 2) gives 'a' + 9 = 'j', and fill_screen gives it attribute 3.
  static std::uint8_t letter(int r, int c) { return static_cast<std::uint8_t>('a' + (r * 7 + c) % 26); }
  void fill_screen() {
    for (int r = 0; r < Screen::kRows; ++r)
      for (int c = 0; c < Screen::kCols; ++c)
        s.write_attr(r, c, std::string(1, static_cast<char>(letter(r, c))), static_cast<std::uint8_t>(r + c));
  }
  Cell original(int r, int c) const { return Cell{letter(r, c), static_cast<std::uint8_t>(r + c)}; }
};

TEST_F(WindowTest, PushAndPopOnAFullScreen) {
  fill_screen();
  // As the lambda further down reads it, a snapshot is two bytes per cell, character then
  // attribute, row by row, 80 cells to a row.
  const std::string before = s.SAVESCREEN(0, 0, 24, 79);
  EXPECT_TRUE(w.PUSH_SCR(10, 2, 14, 78));
  ASSERT_EQ(stack.size(), 1u);
  // Rows 10 to 14 by columns 2 to 78 are 5 × 77 = 385 cells, two bytes each.
  EXPECT_EQ(stack[0].cells.size(), 770u);
  EXPECT_EQ(s.cursor_shape(), 1);  // visible again after drawing
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      const Cell got = s.cell(r, c);
      // The frame leaves the last row and column of the range for the shadow, which sits one cell
      // right and down. So (14, 2) and (10, 78) keep their original contents.
      const bool frame = r >= 10 && r <= 13 && c >= 2 && c <= 77;
      const bool shadow_row = r == 14 && c >= 3 && c <= 78;
      const bool shadow_col = c == 78 && r >= 11 && r <= 14;
      if (frame) {
        std::uint8_t want = ' ';
        if (r == 10) want = c == 2 ? 0xC9 : c == 77 ? 0xBB : 0xCD;
        else if (r == 13) want = c == 2 ? 0xC8 : c == 77 ? 0xBC : 0xCD;
        else if (c == 2 || c == 77) want = 0xBA;
        ASSERT_EQ(got, (Cell{want, 0x07})) << r << "," << c;
      } else if (shadow_row || shadow_col) {
        // The shadow keeps the character under it and takes attribute 23, which colorwin_attr
        // gives for the fixture's "W/N": 7 + 16 + 0.
        ASSERT_EQ(got, (Cell{letter(r, c), 23})) << r << "," << c;
      } else {
        ASSERT_EQ(got, original(r, c)) << r << "," << c;  // (14, 2) and (10, 78) included
      }
    }
  w.POP_SCR();
  EXPECT_TRUE(stack.empty());
  EXPECT_EQ(s.SAVESCREEN(0, 0, 24, 79), before);
}

TEST_F(WindowTest, NestedWindowsCloseInReverseOrder) {
  fill_screen();
  const std::string before = s.SAVESCREEN(0, 0, 24, 79);
  w.PUSH_SCR(10, 2, 14, 78);
  const std::string with_first = s.SAVESCREEN(0, 0, 24, 79);
  w.PUSH_SCR(8, 30, 20, 60);
  EXPECT_EQ(stack.size(), 2u);
  w.POP_SCR();
  EXPECT_EQ(s.SAVESCREEN(0, 0, 24, 79), with_first);
  w.POP_SCR();
  EXPECT_EQ(s.SAVESCREEN(0, 0, 24, 79), before);
  w.POP_SCR();  // an empty stack has nothing to restore
  EXPECT_EQ(s.SAVESCREEN(0, 0, 24, 79), before);
}

TEST_F(WindowTest, WindowsPartlyOffScreenStayConsistent) {
  fill_screen();
  const std::string before = s.SAVESCREEN(0, 0, 24, 79);
  // Only the top-left corner lies on the screen. Popping must still restore exactly what was
  // visible.
  w.PUSH_SCR(20, 70, 30, 90);
  EXPECT_EQ(s.cell(20, 70).ch, 0xC9);
  w.POP_SCR();
  EXPECT_EQ(s.SAVESCREEN(0, 0, 24, 79), before);
}

TEST_F(WindowTest, GrowingWindowDrawsThirtyNineBoxes) {
  grow = true;
  s.CSETCURS(false);  // so that only drawing steps reach the observer
  std::vector<std::string> steps;
  s.set_observer([&](const Screen& sc) { steps.push_back(sc.SAVESCREEN(0, 0, 24, 79)); });
  w.ABLAK(10, 2, 13, 77, 1);
  s.set_observer(nullptr);
  // 39 boxes, then the two shadow bands.
  ASSERT_EQ(steps.size(), 41u);
  auto at = [](const std::string& snap, int r, int c) {
    return Cell{static_cast<std::uint8_t>(snap[static_cast<std::size_t>((r * 80 + c) * 2)]),
                static_cast<std::uint8_t>(snap[static_cast<std::size_t>((r * 80 + c) * 2 + 1)])};
  };
  for (int k = 0; k < 39; ++k) {
    // Box k grows one cell each way from row 12, column 40, clamped to the window. Box 0 is the
    // single cell (12, 40). Box 2 already spans rows 10 to 13. Column 2 is reached at k = 38, so
    // boxes 0 to 38 make 39 steps.
    const int r1 = std::max(12 - k, 10), r2 = std::min(12 + k, 13);
    const int c1 = std::max(40 - k, 2), c2 = std::min(40 + k, 77);
    const std::string& snap = steps[static_cast<std::size_t>(k)];
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) {
        std::uint8_t want = ' ';
        // Cells outside the current box must be blank, so a larger box leaves no trace of the
        // smaller one before it.
        if (r >= r1 && r <= r2 && c >= c1 && c <= c2) {
          if (r1 == r2) want = 0xCD;  // the first box is one line
          else if (r == r1) want = c == c1 ? 0xC9 : c == c2 ? 0xBB : 0xCD;
          else if (r == r2) want = c == c1 ? 0xC8 : c == c2 ? 0xBC : 0xCD;
          else if (c == c1 || c == c2) want = 0xBA;
        }
        ASSERT_EQ(at(snap, r, c), (Cell{want, 0x07})) << "box " << k << " cell " << r << "," << c;
      }
  }
  // The growth ends in the same window as drawing at once.
  const std::string grown = s.SAVESCREEN(0, 0, 24, 79);
  s.SCROLL();
  grow = false;
  w.ABLAK(10, 2, 13, 77, 1);
  EXPECT_EQ(s.SAVESCREEN(0, 0, 24, 79), grown);
}

TEST_F(WindowTest, ShadeShadowWithoutDepth) {
  fill_screen();
  // With GR/B the standard attribute is 0x16: background 1, foreground 6.
  s.SETCOLOR("GR/B");  // the shade takes the standard colour
  w.ABLAK(10, 12, 12, 71);
  for (int c = 0; c < 80; ++c) {
    // Here the shade lies outside the given range: row 13 at columns 13 to 72, and column 72 at
    // rows 11 to 13.
    const bool shade = c >= 13 && c <= 72;
    EXPECT_EQ(s.cell(13, c), shade ? (Cell{0xB1, 0x16}) : original(13, c)) << c;
  }
  for (int r = 11; r <= 13; ++r) EXPECT_EQ(s.cell(r, 72), (Cell{0xB1, 0x16})) << r;
  EXPECT_EQ(s.cell(10, 72), original(10, 72));
  EXPECT_EQ(s.cell(14, 72), original(14, 72));
  EXPECT_EQ(s.cell(11, 40), (Cell{' ', 0x16}));  // cleared inside
}

TEST_F(WindowTest, CursorVisibilityIsKept) {
  for (int shape : {0, 1}) {
    s.SETCURSOR(shape);
    std::vector<int> shapes;
    s.set_observer([&](const Screen& sc) { shapes.push_back(sc.cursor_shape()); });
    w.ABLAK(5, 5, 8, 30, 1);
    s.set_observer(nullptr);
    EXPECT_EQ(s.cursor_shape(), shape);
    ASSERT_GE(shapes.size(), 2u);
    // Every refresh but the last shows a hidden cursor. The last shows the shape set before
    // drawing.
    for (std::size_t i = 0; i + 1 < shapes.size(); ++i) EXPECT_EQ(shapes[i], 0) << i;  // hidden while drawing
    // This is one cell inside the frame's top-left corner at (5, 5).
    EXPECT_EQ(s.ROW(), 6);  // where the frame left it
    EXPECT_EQ(s.COL(), 6);
  }
}

TEST_F(WindowTest, ColorwinKeepsCharactersAndSetsAttribute23) {
  s.write_attr(3, 4, "A", 0x4E);
  s.write_attr(3, 5, "B", 0x00);
  s.write_attr(3, 6, "C", 0xFF);
  // Whatever colour is passed, the attribute set is 23, taken from the shadow colour.
  w.COLORWIN(3, 4, 3, 6, "GR+/R");  // the shadow colour is worked out from "W/N"
  EXPECT_EQ(s.cell(3, 4), (Cell{'A', 23}));
  EXPECT_EQ(s.cell(3, 5), (Cell{'B', 23}));
  EXPECT_EQ(s.cell(3, 6), (Cell{'C', 23}));
  EXPECT_EQ(s.cell(3, 7), (Cell{' ', 7}));
  EXPECT_TRUE(w.ATTRIB(3, 7, 3, 7, "W/N"));
  EXPECT_EQ(s.cell(3, 7), (Cell{' ', 23}));
}

TEST(ColorwinAttrTest, LettersAndDigits) {
  struct Case {
    const char* colour;
    int attr;
  };
  // The attribute is foreground + 16 + background, so "BG/GR" gives 3 + 16 + 6 = 25. An unknown
  // letter or a digit above 7 gives 128.
  const Case cases[] = {
      {"W/N", 23},   {"w/n", 23},  {"N/W", 0 + 16 + 7}, {"B/BG", 1 + 16 + 3}, {"B/B", 1 + 16 + 1},  // "B" finds "B" before "BG"
      {"BG/GR", 3 + 16 + 6}, {"R/RB", 4 + 16 + 5}, {"R/R", 4 + 16 + 4}, {"RB/W", 5 + 16 + 7},
      {"7/1", 7 + 16 + 1},   {"X/N", 128},  {"9/0", 128},
  };
  for (const Case& c : cases) EXPECT_EQ(colorwin_attr(c.colour), c.attr) << c.colour;
}

TEST(KerekTest, HalvesAwayFromZero) {
  const std::pair<double, long long> cases[] = {{1.5, 2}, {-1.5, -2}, {2.4, 2}, {2.5, 3},
                                                {37.5, 38}, {-0.4, 0}, {0, 0}, {-2.6, -3}};
  // Halves round away from zero: 2.5 gives 3 and -1.5 gives -2, while -0.4 gives 0.
  for (auto [in, out] : cases) EXPECT_EQ(KEREK(in), out) << in;
}

}  // namespace
}  // namespace rz::console
