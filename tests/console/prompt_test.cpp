/*
 * Drives the field editor: make_get builds a Get at the cursor from a Binding, DISPLAY draws it,
 * and READMODAL reads keys into the gets of a GetList until a key ends the read. The fixture's
 * ask_dir and ask_yes_no repeat the steps a real prompt takes: open a window, write the text,
 * place the cursor, build and show the field, read, then clear the list and close the window. A
 * counting Binding and a counting condition let tests see whether, and how often, the value was
 * assigned and checked. Keys come from the headless device's queue, and a read that outlasts the
 * queue throws HeadlessOutOfKeys.
 */
#include "console/prompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/window.h"
#include "platform/headless/headless_device.h"

namespace rz::console {
namespace {

using platform::HeadlessDevice;

// Accepts a value that holds some non-whitespace character and no backslash.
bool not_blank_no_backslash(const std::string& v) {
  return v.find_first_not_of(" \t\r\n") != std::string::npos && v.find('\\') == std::string::npos;
}

// Pads with blanks or cuts to exactly n bytes, matching the fixed width the field writes back.
std::string padded(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

class PromptTest : public ::testing::Test {
 protected:
  HeadlessDevice dev;
  Screen s{dev};
  std::vector<SavedWindow> stack;
  bool grow = false;
  std::string shadow = "W/N";
  // Windows is built from s, stack, grow and shadow, so those members must be declared above it.
  Windows w{s, stack, grow, shadow};
  GetList GETLIST;

  // Its length of 60 becomes the field's maximum length.
  std::string dir = padded("TQEXE", 60);
  int assignments = 0;
  int checks = 0;

  // The setter counts every assignment, so a test can tell an untouched value from one written
  // back unchanged. The captured variable must outlive the Binding.
  Binding counting(std::string& var) {
    return Binding{[&var] { return var; }, [this, &var](const std::string& v) {
                     ++assignments;
                     var = v;
                   }};
  }
  void keys(std::initializer_list<int> ks) {
    for (int k : ks) dev.push_key(k);
  }

  // The control-directory prompt as the run asks it.
  bool ask_dir() {
    w.PUSH_SCR(10, 2, 14, 78);
    s.DEVPOS(11, 4);
    s.DEVOUT("Hol keressem az ind\xA1t\xA2 parancsokat?");
    s.DEVPOS(12, 4);
    s.DEVOUT("          (A vez\x82rl\x8B k\x94nyvt\xA0r neve)");
    // make_get takes its position from the cursor, so this places the field one column after the
    // second line.
    s.SETPOS(s.ROW(), s.COL() + 1);
    GETLIST.clear();
    GETLIST.push_back(make_get(s, counting(dir), "cCsereExeDIR", "@KS30", [this] {
      ++checks;
      return not_blank_no_backslash(dir);
    }));
    // Drawing the field before the read shows the old value from the start.
    GETLIST.back().DISPLAY();
    const bool r = READMODAL(s, GETLIST);
    // Clearing the list leaves no get bound to dir for the next prompt.
    GETLIST.clear();
    w.POP_SCR();
    return r;
  }

  // A yes/no prompt with its field at (row, col).
  bool ask_yes_no(std::string& answer, int row = 11, int col = 66) {
    s.SETPOS(row, col);
    GETLIST.clear();
    // The "!" picture upper-cases typed letters, so the condition only needs to check capitals.
    GETLIST.push_back(make_get(s, Binding::to(answer), "cValasz", "!", [&answer] {
      return answer == "I" || answer == "N";
    }));
    GETLIST.back().DISPLAY();
    const bool r = READMODAL(s, GETLIST);
    GETLIST.clear();
    return r;
  }
};

// The display length of 30 comes from the picture and the maximum of 60 from the bound value.
// Columns 40 to 69 are drawn in 0x70, which is N/W, and column 70 keeps the standard 0x07.
TEST_F(PromptTest, FieldIsCreatedAtTheCursorAndDrawnInBlackOnGrey) {
  s.SETPOS(12, 40);
  Get g = make_get(s, Binding::to(dir), "cCsereExeDIR", "@KS30", nullptr);
  EXPECT_EQ(g.nRow, 12);
  EXPECT_EQ(g.nCol, 40);
  EXPECT_EQ(g.cPicFunc, "@KS30");
  EXPECT_EQ(g.cPicMask, "");
  EXPECT_EQ(g.nDispLen, 30);
  EXPECT_EQ(g.nMaxLen, 60);
  EXPECT_EQ(g.cColorSpec, "N/W,N/W");
  g.DISPLAY();
  EXPECT_EQ(s.row_text(12).substr(38, 34), "  " + padded("TQEXE", 30) + "  ");
  for (int c = 40; c < 70; ++c) EXPECT_EQ(s.cell(12, c).attr, 0x70);
  EXPECT_EQ(s.cell(12, 70).attr, 0x07);
}

// Enter with no edit runs the condition once, assigns nothing, and makes READMODAL return false.
// READMODAL leaves the cursor at row 23, column 0.
TEST_F(PromptTest, EnterAtOnceKeepsTheValueUnassigned) {
  keys({key::kEnter});
  EXPECT_FALSE(ask_dir());
  EXPECT_EQ(dir, padded("TQEXE", 60));
  EXPECT_EQ(assignments, 0);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(s.LASTKEY(), 13);
  EXPECT_EQ(s.ROW(), 23);
  EXPECT_EQ(s.COL(), 0);
  EXPECT_TRUE(stack.empty());
}

// The first typed character replaces the whole old value instead of overwriting its first byte.
TEST_F(PromptTest, FirstKeyClearsTheField) {
  dev.push_text("ABC");
  keys({key::kEnter});
  EXPECT_TRUE(ask_dir());
  EXPECT_EQ(dir, padded("ABC", 60));
  EXPECT_EQ(s.LASTKEY(), 13);
}

TEST_F(PromptTest, EditingKeys) {
  struct Case {
    const char* start;
    std::vector<int> keys;
    bool insert;
    const char* want;
  };
  using namespace key;
  // Positions count from 1. Right then X overwrites position 2, or inserts there in insert mode.
  // Ctrl-Y deletes from the cursor to the end, Ctrl-T deletes the word at the cursor together with
  // its blank, and Ctrl-Backspace deletes the word before the cursor.
  const Case cases[] = {
      {"TQEXE", {kRight, 'X'}, false, "TXEXE"},
      {"TQEXE", {kRight, 'X'}, true, "TXQEXE"},
      {"TQEXE", {kLeft, 'A'}, false, "AQEXE"},  // any move ends clear-on-first-key
      {"TQEXE", {kHome, 'Z'}, false, "ZQEXE"},
      {"TQEXE", {kEnd, 'S'}, false, "TQEXES"},
      {"TQEXE", {kEnd, kBackspace}, false, "TQEX"},
      {"TQEXE", {kBackspace, 'A'}, false, "AQEXE"},  // a Left that did not move
      {"TQEXE", {kRight, kRight, kDel}, false, "TQXE"},
      {"TQEXE", {kDel, kDel}, false, "EXE"},
      {"TQEXE", {kRight, kCtrlY}, false, "T"},
      {"TQEXE", {kRight, 'X', kCtrlU, 'Y'}, false, "Y"},  // undo sets clearing again
      {"ALPHA BETA GAMMA", {kCtrlRight, 'X'}, false, "ALPHA XETA GAMMA"},
      {"ALPHA BETA GAMMA", {kCtrlRight, kCtrlRight, kCtrlLeft, 'X'}, false, "ALPHA XETA GAMMA"},
      {"ALPHA BETA GAMMA", {kCtrlT}, false, "BETA GAMMA"},
      {"ALPHA BETA GAMMA", {kEnd, kCtrlBackspace}, false, "ALPHA BETA"},
      {"TQEXE", {10, 11, 300, 0x3B00}, false, "TQEXE"},  // keys without meaning
  };
  for (const Case& c : cases) {
    dir = padded(c.start, 60);
    s.set_insert_mode(c.insert);
    for (int k : c.keys) dev.push_key(k);
    dev.push_key(kEnter);
    ask_dir();
    EXPECT_EQ(dir, padded(c.want, 60)) << c.start << " -> " << c.want;
    // Every queued key, Enter included, must be used up, so no key spills into the next case.
    EXPECT_EQ(dev.keys_left(), 0u);
  }
}

// The text end is position 6, after the five bytes of TQEXE. A second End goes to 60 and a third
// goes back to 6. Left at position 1 does not move, so the cursor stays on the field's column 40.
TEST_F(PromptTest, EndKeyGoesToTheTextEndThenToTheLastPosition) {
  s.SETPOS(12, 40);
  Get g = make_get(s, Binding::to(dir), "x", "@KS30", nullptr);
  g.set_focus();
  g.apply_key(key::kEnd);
  EXPECT_EQ(g.nPos, 6);
  g.apply_key(key::kEnd);
  EXPECT_EQ(g.nPos, 60);
  g.apply_key(key::kEnd);
  EXPECT_EQ(g.nPos, 6);
  g.apply_key(key::kRight);
  g.apply_key(key::kHome);
  EXPECT_EQ(g.nPos, 1);
  g.apply_key(key::kLeft);
  EXPECT_EQ(g.nPos, 1);
  EXPECT_EQ(s.COL(), 40);
}

// Five Del keys blank the value, so the condition fails after Enter and the read goes on until the
// queue runs out. The field is then back at position 1, with clear-on-first-key armed again.
TEST_F(PromptTest, BlankValueFailsAndTheFieldStaysAtItsStart) {
  for (int i = 0; i < 5; ++i) dev.push_key(key::kDel);
  keys({key::kEnter});
  s.SETPOS(12, 40);
  GETLIST.push_back(make_get(s, counting(dir), "cCsereExeDIR", "@KS30",
                          [this] { return not_blank_no_backslash(dir); }));
  // Run until the keys run out: the failed condition keeps the prompt open.
  EXPECT_THROW(READMODAL(s, GETLIST), platform::HeadlessOutOfKeys);
  EXPECT_EQ(dir, std::string(60, ' '));  // assigned before the condition
  EXPECT_EQ(s.ROW(), 12);
  EXPECT_EQ(s.COL(), 40);
  EXPECT_TRUE(GETLIST[0].lClear);
  EXPECT_EQ(GETLIST[0].nPos, 1);
}

// Esc after the failed check restores the value the field had when it got the focus.
TEST_F(PromptTest, FailedConditionThenEscGivesTheOldValueBack) {
  for (int i = 0; i < 5; ++i) dev.push_key(key::kDel);
  keys({key::kEnter, key::kEsc});
  ask_dir();
  EXPECT_EQ(dir, padded("TQEXE", 60));
  EXPECT_EQ(s.LASTKEY(), 27);
  EXPECT_EQ(checks, 1);  // Esc does not evaluate the condition
}

// After the failure, clear-on-first-key is armed again, so X replaces the whole text. The
// condition runs once for each Enter.
TEST_F(PromptTest, BackslashFailsAndTheNextKeyReplacesTheText) {
  dev.push_text("A\\B");
  keys({key::kEnter});
  dev.push_text("X");
  keys({key::kEnter});
  ask_dir();
  EXPECT_EQ(dir, padded("X", 60));
  EXPECT_EQ(checks, 2);
}

// The cursor moves right until screen column 66, the 27th of 30 cells, and then the text slides
// under it. With 30 bytes typed, the cursor is at position 31, the first shown position is 31 - 26
// = 5, and the column is 40 + 31 - 5 = 66.
TEST_F(PromptTest, TheWindowSlidesAndTheCursorStaysInThe27thCell) {
  s.SETPOS(12, 40);
  Get g = make_get(s, Binding::to(dir), "cCsereExeDIR", "@KS30", nullptr);
  g.set_focus();
  std::string typed;
  for (int i = 0; i < 35; ++i) {
    const char ch = static_cast<char>('a' + i % 26);
    typed.push_back(ch);
    g.apply_key(static_cast<unsigned char>(ch));
    const int start = std::max(1, static_cast<int>(typed.size()) + 1 - 26);
    EXPECT_EQ(s.COL(), std::min(40 + static_cast<int>(typed.size()), 66)) << i;
    EXPECT_EQ(s.row_text(12).substr(40, 30),
              padded(typed.substr(static_cast<std::size_t>(start - 1)), 30))
        << i;
  }
  // The last three cells are reached only when the end is in view.
  g.apply_key(key::kEnd);  // already at the text's end: to the last position
  // Position 60 makes the first shown position 31, so the cursor lands on column 40 + 60 - 31 =
  // 69, the last cell.
  EXPECT_EQ(g.nPos, 60);
  EXPECT_EQ(s.COL(), 69);
}

// No Enter is queued, so filling the last of the 60 positions must end the read by itself.
TEST_F(PromptTest, TheSixtiethCharacterEndsThePrompt) {
  std::string sixty;
  for (int i = 0; i < 60; ++i) sixty.push_back(static_cast<char>('A' + i % 26));
  dev.push_text(sixty);
  EXPECT_TRUE(ask_dir());
  EXPECT_EQ(dir, sixty);
  EXPECT_EQ(s.LASTKEY(), sixty.back());
}

TEST_F(PromptTest, AllBytesAbove31AreTakenAsTyped) {
  dev.push_text("\xA2\x8B\x82 \xFF");  // ó ő é, blank, byte FF
  keys({key::kEnter});
  ask_dir();
  EXPECT_EQ(dir, padded("\xA2\x8B\x82 \xFF", 60));
}

// The one-byte field ends the read as soon as a key fills it. A blank or an X fails the condition,
// so the read goes on and the next key replaces it. PgDn ends the read like Enter, and LASTKEY
// then gives 3.
TEST_F(PromptTest, YesNoAnswers) {
  struct Case {
    std::string before;
    std::vector<int> keys;
    std::string want;
    int last_key;
  };
  const Case cases[] = {
      {" ", {'i'}, "I", 'i'},
      {" ", {'n'}, "N", 'n'},
      {" ", {'x', 'n'}, "N", 'n'},  // X fails; the next key overwrites it
      {" ", {key::kEnter, 'I'}, "I", 'I'},
      {"I", {key::kEnter}, "I", 13},
      {"N", {key::kEsc}, "N", 27},
      {"N", {'x', key::kEsc}, "N", 27},
      {" ", {key::kPgDn, 'i'}, "I", 'i'},
      {"I", {key::kPgDn}, "I", 3},
  };
  for (const Case& c : cases) {
    std::string answer = c.before;
    for (int k : c.keys) dev.push_key(k);
    ask_yes_no(answer);
    EXPECT_EQ(answer, c.want) << c.before << " " << c.keys.size();
    EXPECT_EQ(s.LASTKEY(), c.last_key);
    EXPECT_EQ(dev.keys_left(), 0u);
  }
}

// The refused answer stays on screen in 0x70, with the cursor on it, while the read waits for
// another key.
TEST_F(PromptTest, FailedYesNoShowsTheAnswerWithTheCursorOnIt) {
  std::string answer = " ";
  dev.push_key('x');
  EXPECT_THROW(ask_yes_no(answer), platform::HeadlessOutOfKeys);
  EXPECT_EQ(answer, "X");
  EXPECT_EQ(s.cell(11, 66), (Cell{'X', 0x70}));
  EXPECT_EQ(s.ROW(), 11);
  EXPECT_EQ(s.COL(), 66);
}

// Column 85 lies beyond the 80 columns, yet the field still takes the key and assigns it.
TEST_F(PromptTest, FieldOffTheScreenStillWorks) {
  std::string answer = " ";
  dev.push_key('i');
  ask_yes_no(answer, 11, 85);
  EXPECT_EQ(answer, "I");
}

// With a single field, each of these keys assigns the value and gives the same field the focus
// again. C therefore clears the field, and Esc goes back to AB, the value at the new focus.
TEST_F(PromptTest, UpDownTabAssignAndKeepTheFocus) {
  for (int move : {key::kUp, key::kDown, key::kTab, key::kShiftTab, key::kCtrlHome}) {
    dir = padded("TQEXE", 60);
    dev.push_text("AB");
    dev.push_key(move);
    dev.push_text("C");  // clears again: the field got the focus anew
    dev.push_key(key::kEsc);
    EXPECT_TRUE(ask_dir()) << move;
    EXPECT_EQ(dir, padded("AB", 60)) << move;  // Esc gives back the value of the last focus
    EXPECT_EQ(s.LASTKEY(), 27);
  }
  // With an invalid value the field simply stays.
  dir = padded("TQEXE", 60);
  // A backslash fails the condition, so Down neither assigns nor moves, and Esc restores TQEXE.
  dev.push_text("\\");
  keys({key::kDown, key::kEsc});
  ask_dir();
  EXPECT_EQ(dir, padded("TQEXE", 60));
}

// Ins toggles a mode that the Screen keeps across prompts. It is shown as Ins at row 0, column 60
// and blanked when switched off.
TEST_F(PromptTest, InsertModeAndItsMark) {
  keys({key::kIns});
  dev.push_key(key::kEnter);
  ask_dir();
  EXPECT_EQ(s.row_text(0).substr(60, 3), "Ins");
  EXPECT_TRUE(s.insert_mode());
  // The next prompt starts in insert mode.
  keys({key::kRight, 'X', key::kEnter});
  ask_dir();
  EXPECT_EQ(dir, padded("TXQEXE", 60));
  keys({key::kIns, key::kEnter});
  ask_dir();
  EXPECT_EQ(s.row_text(0).substr(60, 3), "   ");
  EXPECT_FALSE(s.insert_mode());
}

// Inserting into a full 60-byte value shifts the tail right and drops the byte pushed past
// position 60.
TEST_F(PromptTest, InsertModeCutsTheTextAtItsLength) {
  std::string sixty;
  for (int i = 0; i < 60; ++i) sixty.push_back(static_cast<char>('a' + i % 26));
  dir = sixty;
  s.set_insert_mode(true);
  keys({key::kRight, 'X', key::kEnter});
  ask_dir();
  EXPECT_EQ(dir, "aX" + sixty.substr(1, 58));
}

TEST_F(PromptTest, ScreenUnderThePromptComesBack) {
  for (int r = 0; r < 25; ++r) s.write_attr(r, 0, std::string(80, static_cast<char>('a' + r)), 0x1E);
  const std::string before = s.SAVESCREEN(1, 0, 24, 79);
  dev.push_text("NEW");
  keys({key::kEnter});
  ask_dir();
  EXPECT_EQ(s.SAVESCREEN(1, 0, 24, 79), before);
}

// With no gets, READMODAL returns false at once but still moves the cursor to row 23, column 0.
TEST_F(PromptTest, EmptyListReturnsAtOnce) {
  s.SETPOS(3, 3);
  EXPECT_FALSE(READMODAL(s, GETLIST));
  EXPECT_EQ(s.ROW(), 23);
  EXPECT_EQ(s.COL(), 0);
}

// Filling a one-byte field moves on to the next one, and filling the last field ends the read, so
// no Enter is needed.
TEST_F(PromptTest, SeveralFieldsMoveBetweenEachOther) {
  std::string a = "1", b = "2";
  s.SETPOS(5, 5);
  GETLIST.push_back(make_get(s, Binding::to(a), "a", "!", nullptr));
  s.SETPOS(6, 5);
  GETLIST.push_back(make_get(s, Binding::to(b), "b", "!", nullptr));
  keys({key::kDown, key::kUp, 'x', 'y'});  // a full field goes on to the next
  READMODAL(s, GETLIST);
  EXPECT_EQ(a, "X");
  EXPECT_EQ(b, "Y");
  keys({key::kDown, 'n'});  // Enter on the last field ends the prompt
  READMODAL(s, GETLIST);
  EXPECT_EQ(a, "X");
  EXPECT_EQ(b, "N");
}

}  // namespace
}  // namespace rz::console
