/*
 * Tests ask_in_window and ask_yes_no, which open a framed window, write its lines, read a field
 * placed after the last line and close the window again. SetUp fills each row with its own letter
 * and installs an observer that copies every row while the window stack is not empty. So asked
 * holds the screen as last seen with the window open.
 */
#include "console/question_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_device.h"

namespace rz::console {
namespace {

class QuestionWindowTest : public ::testing::Test {
 protected:
  platform::HeadlessDevice dev;
  Screen s{dev};
  std::vector<SavedWindow> stack;
  bool grow = false;
  std::string shadow = "W/N";
  Windows w{s, stack, grow, shadow};

  // The screen as last seen while the window was open.
  std::vector<std::string> asked;

  void SetUp() override {
    for (int r = 0; r < Screen::kRows; ++r) {
      s.DEVPOS(r, 0);
      s.DEVOUT(std::string(Screen::kCols, static_cast<char>('a' + r)));
    }
    s.set_observer([this](const Screen& now) {
      // Skips the changes made after the window closes, which would otherwise overwrite the
      // snapshot.
      if (stack.empty()) return;
      asked.clear();
      for (int r = 0; r < Screen::kRows; ++r) asked.push_back(now.row_text(r));
    });
  }
  void TearDown() override { s.set_observer(nullptr); }
  void keys(std::initializer_list<int> ks) {
    for (int k : ks) dev.push_key(k);
  }
};

TEST_F(QuestionWindowTest, LinesFromTheSecondRowTheFieldAfterTheLastAndTheScreenPutBack) {
  const std::string before = s.SAVESCREEN(0, 0, 24, 79);
  std::string name = "TQEXE     ";
  keys({'A', 'B', key::kEnter});
  // The window spans rows 10 to 14 and columns 2 to 78. Its lines begin on row 11, below the top
  // frame row.
  const bool answered = ask_in_window(s, w, {10, 2, 14, 78, {"First line", "Second"}},
                                      {"cName", Binding::to(name), "@K", [] { return true; }});
  EXPECT_TRUE(answered);
  EXPECT_EQ(name, "AB        ");
  ASSERT_EQ(asked.size(), 25u);
  EXPECT_EQ(asked[10].substr(2, 3), "\xC9\xCD\xCD");
  EXPECT_EQ(asked[11].substr(2, 13), "\xBA First line ");
  // The field one column after the last line.
  EXPECT_EQ(asked[12].substr(2, 20), "\xBA Second AB         ");
  EXPECT_EQ(asked[13].substr(2, 3), "\xC8\xCD\xCD");
  // Closed again: the screen as it was, no window left on the stack.
  EXPECT_TRUE(stack.empty());
  // SAVESCREEN keeps two bytes per cell, 160 per row, so rows 10 to 14 are bytes 1600 to 2399 of
  // the full copy.
  EXPECT_EQ(s.SAVESCREEN(10, 0, 14, 79), before.substr(10 * 160, 5 * 160));
}

TEST_F(QuestionWindowTest, YesOrNoTakesOnlyIOrN) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    const char* start;
    bool answered;
    const char* answer;
  };
  const Case cases[] = {
      {"lower-case i is upper-cased", {'i'}, " ", true, "I"},
      {"N taken", {'N'}, "I", true, "N"},
      {"X refused, then I", {'X', key::kEnter, key::kHome, 'I'}, " ", true, "I"},
      {"Esc keeps the old answer", {key::kEsc}, "N", false, "N"},
      {"Enter keeps the default", {key::kEnter}, "N", true, "N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int k : c.keys) dev.push_key(k);
    std::string answer = c.start;
    EXPECT_EQ(ask_yes_no(s, w, {10, 12, 13, 72, {"Mehet? (I/N)"}}, "cValasz", answer), c.answered);
    EXPECT_EQ(answer, c.answer);
    EXPECT_TRUE(stack.empty());
  }
}

}  // namespace
}  // namespace rz::console
