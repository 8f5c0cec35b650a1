/*
 * Tests ScreenErrorPrompt::ask, which shows a runtime error in a box with Quit, Retry and Default
 * buttons and returns the button chosen. Retry and Default appear only when the error allows them.
 * Keys pick a button by its letter, or by moving the highlight and pressing Enter. After a choice,
 * the screen and cursor are put back. Quit writes the error and the call chain to the error output
 * and throws ProgramExit with code 1, and a shut-down console ends the program the same way
 * without reading a key.
 */
#include "base/call_chain.h"
#include "base/runtime_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"
#include "console/screen_error_prompt.h"
#include "platform/headless/headless_device.h"

namespace rz::console {
namespace {

// A non-zero os_error adds a DOS error line under the text, while 0 leaves it out.
RuntimeError open_error(bool retry, bool deflt, int os_error = 2) {
  RuntimeError e;
  e.layer = "DBFNTX";
  e.number = 1001;
  e.description = "Open error";
  e.subject = "I_SZAMF.DBF";
  e.os_error = os_error;
  e.can_retry = retry;
  e.can_default = deflt;
  return e;
}

class ErrorPromptTest : public ::testing::Test {
 protected:
  platform::HeadlessDevice dev;
  Screen s{dev};
  ScreenErrorPrompt prompt{s};
  std::string err;
  void SetUp() override {
    s.set_error_output([this](std::string_view t) { err += t; });
    // Each row gets its own letter in 0x1E, so a restored screen can be compared cell for cell.
    for (int r = 0; r < 25; ++r) s.write_attr(r, 0, std::string(80, static_cast<char>('a' + r)), 0x1E);
  }
  // Finds the row holding `text`, -1 when none does.
  int row_of(const std::string& text) const {
    for (int r = 0; r < 25; ++r)
      if (s.row_text(r).find(text) != std::string::npos) return r;
    return -1;
  }
};

TEST_F(ErrorPromptTest, ChoicesByKeys) {
  using namespace key;
  struct Case {
    bool retry, deflt;
    std::vector<int> keys;
    Choice want;
  };
  // The buttons run Quit, Retry, Default, with Quit highlighted first, and letters work in either
  // case. Right and Tab move the highlight forward, and Left from Quit wraps round to Default.
  // Esc, Up and x change nothing. Letters and moves skip any button that is not offered.
  const Case cases[] = {
      {true, true, {'r'}, Choice::retry},
      {true, true, {'D'}, Choice::default_},
      {true, true, {kRight, kEnter}, Choice::retry},
      {true, true, {kTab, kTab, kEnter}, Choice::default_},
      {true, true, {kLeft, kEnter}, Choice::default_},  // wraps round
      {true, true, {kEsc, kUp, 'x', kRight, kRight, kRight, kRight, kEnter}, Choice::retry},
      {true, false, {'d', kRight, kEnter}, Choice::retry},  // no Default offered
      {false, true, {'r', kRight, kEnter}, Choice::default_},
  };
  for (const Case& c : cases) {
    for (int k : c.keys) dev.push_key(k);
    EXPECT_EQ(prompt.ask(open_error(c.retry, c.deflt)), c.want);
    EXPECT_EQ(dev.keys_left(), 0u);
  }
  EXPECT_EQ(err, "");
}

TEST_F(ErrorPromptTest, ATablesErrorNamesItsFolderBelowTheText) {
  RuntimeError e = open_error(true, true);
  e.folder = "D:\\ADAT\\CEG2";
  bool shown = false;
  int text_row = -1, folder_row = -1;
  // The observer keeps the first screen on which both lines appear, because the box is gone once
  // ask returns.
  s.set_observer([&](const Screen&) {
    if (shown) return;
    text_row = row_of("Error DBFNTX/1001  Open error: I_SZAMF.DBF");
    folder_row = row_of("Mappa: D:\\ADAT\\CEG2");
    shown = text_row >= 0 && folder_row >= 0;
  });
  dev.push_key('d');
  EXPECT_EQ(prompt.ask(e), Choice::default_);
  s.set_observer(nullptr);
  ASSERT_TRUE(shown);
  EXPECT_EQ(folder_row, text_row + 2);  // after "(DOS Error 2)"
  EXPECT_EQ(row_of("Mappa:"), -1);      // gone with the window
}

TEST_F(ErrorPromptTest, ScreenAndCursorComeBackAfterAChoice) {
  s.SETPOS(5, 7);
  const std::string before = s.SAVESCREEN(0, 0, 24, 79);
  bool box_seen = false;
  // 0x4F, which is W+/R, in the middle of the screen shows that the box was drawn at some point.
  s.set_observer([&](const Screen& sc) { box_seen = box_seen || sc.cell(12, 40).attr == 0x4F; });
  dev.push_key(key::kRight);
  dev.push_key('r');
  EXPECT_EQ(prompt.ask(open_error(true, false, 32)), Choice::retry);
  s.set_observer(nullptr);
  EXPECT_TRUE(box_seen);
  EXPECT_EQ(s.SAVESCREEN(0, 0, 24, 79), before);
  EXPECT_EQ(s.ROW(), 5);
  EXPECT_EQ(s.COL(), 7);
  EXPECT_EQ(s.cursor_shape(), 1);
}

// Running out of keys throws while the box still stands, so its content can be read. After one
// Right, Retry is highlighted in 0x1F. find returns the blank before the name, hence the + 1.
TEST_F(ErrorPromptTest, BoxContentWhileItStands) {
  dev.push_key(key::kRight);  // the keys run out with the box standing
  EXPECT_THROW(prompt.ask(open_error(true, false, 32)), platform::HeadlessOutOfKeys);
  const int text_row = row_of("Error DBFNTX/1001  Open error: I_SZAMF.DBF");
  ASSERT_GE(text_row, 0);
  EXPECT_EQ(s.row_text(text_row + 1).find("(DOS Error 32)") != std::string::npos, true);
  const int choices = row_of(" Quit ");
  ASSERT_GT(choices, text_row + 1);
  const std::string row = s.row_text(choices);
  EXPECT_EQ(row.find("Default"), std::string::npos);
  const std::size_t quit = row.find(" Quit "), retry = row.find(" Retry ");
  ASSERT_NE(retry, std::string::npos);
  EXPECT_LT(quit, retry);
  EXPECT_EQ(s.cell(choices, static_cast<int>(quit)).attr, 0x4F);
  EXPECT_EQ(s.cell(choices, static_cast<int>(retry) + 1).attr, 0x1F);  // highlighted
  const auto col = static_cast<int>(s.row_text(text_row).find("Error"));
  EXPECT_EQ(s.cell(text_row, col).attr, 0x4F);
  EXPECT_EQ(s.cell(text_row - 1, col).ch, 0xCD);  // the frame above
}

// With os_error 0 there is no DOS line. Default appears because the error allows it.
TEST_F(ErrorPromptTest, NoDosLineWithoutAnOsError) {
  EXPECT_THROW(prompt.ask(open_error(true, true, 0)), platform::HeadlessOutOfKeys);
  EXPECT_EQ(row_of("DOS Error"), -1);
  EXPECT_GE(row_of(" Default "), 0);
}

// Call frames are listed innermost first and separated by <. The device is restored and row 0
// shows its letters again.
TEST_F(ErrorPromptTest, QuitWritesTheErrorAndChainAndEndsWithCode1) {
  CallFrame a("RIREZODO");
  CallFrame b("FKONVERTAL");
  dev.push_key('q');
  try {
    prompt.ask(open_error(true, true, 5));
    FAIL() << "no ProgramExit";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 1);
  }
  EXPECT_EQ(err,
            "\nError DBFNTX/1001  Open error: I_SZAMF.DBF (DOS Error 5)\n"
            "Called from: FKONVERTAL < RIREZODO\n");
  EXPECT_TRUE(dev.restored());
  EXPECT_EQ(dev.shown_row(0), std::string(80, 'a'));  // the box is gone from the console
}

// After shutdown, ask ends the program without reading a key. With no call frames the chain is
// empty.
TEST_F(ErrorPromptTest, WithoutAConsoleTheErrorEndsTheProgram) {
  s.shutdown();
  EXPECT_THROW(prompt.ask(open_error(true, true, 0)), ProgramExit);
  EXPECT_EQ(err, "\nError DBFNTX/1001  Open error: I_SZAMF.DBF\nCalled from: \n");
}

// A 120-character subject does not fit on one row of the box, so it is wrapped onto the rows
// below. All 120 P characters are found within three rows.
TEST_F(ErrorPromptTest, LongErrorTextsAreWrappedInsideTheScreen) {
  RuntimeError e = open_error(false, true, 0);
  e.subject = std::string(120, 'P');
  dev.push_key(key::kRight);
  EXPECT_THROW(prompt.ask(e), platform::HeadlessOutOfKeys);
  const int first = row_of("Error DBFNTX/1001");
  ASSERT_GE(first, 0);
  std::string shown;
  for (int r = first; r < first + 3; ++r) shown += s.row_text(r);
  std::size_t ps = 0;
  for (char ch : shown) ps += ch == 'P';
  EXPECT_EQ(ps, 120u);
}

}  // namespace
}  // namespace rz::console
