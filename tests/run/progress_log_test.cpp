/*
 * Tests of the progress log, which is opened with create_log, filled by FTCMOZI and closed with
 * close_log. Each line is shown in the screen's message area and, while the log is open, written
 * to the file at once. state.NLOGFNBR is 0 before the log is opened and after a clean close, above
 * 0 while it is open, and -1 once creation has failed. Lines are turned into code page 1250 bytes
 * unless FTCMOZI is given false.
 */
#include "run/progress_log.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fs.h"
#include "support/cp852_text.h"
#include "support/run_harness.h"

namespace rz::run {
namespace {

using test::cp852;

constexpr const char* kLog = "C:\\RIREZODO\\VevOdedivozeRuvaviriro.LOG";

class ProgressLog : public ::testing::Test {
 protected:
  // Reads the file as it is on disk at that moment, open or not.
  std::string log() const { return h.drives.read_file(kLog); }
  test::RunHarness h;
};

TEST_F(ProgressLog, EveryLineIsPrecededByCrLfAndTheLastHasNoLineEnd) {
  create_log(h.run, kLog);
  ASSERT_GT(h.run.state.NLOGFNBR, 0);
  h.run.FTCMOZI("first");
  h.run.FTCMOZI("");
  h.run.FTCMOZI("   ");
  h.run.FTCMOZI("last");
  close_log(h.run);
  // Each line is written with CR LF before it, so the file starts with CR LF and ends with no line
  // end; empty and blank lines still count as lines.
  EXPECT_EQ(log(), "\r\nfirst\r\n\r\n   \r\nlast");
}

TEST_F(ProgressLog, AnEarlierLogIsEmptiedNotAppendedTo) {
  // The earlier content is longer than the new one, so any part of it left behind would show up as
  // a tail.
  h.drives.write_file(kLog, "an earlier run's log, longer than the new one\r\n");
  create_log(h.run, kLog);
  h.run.FTCMOZI("new");
  close_log(h.run);
  EXPECT_EQ(log(), "\r\nnew");
}

TEST_F(ProgressLog, ConvertedLinesCarryCodePage1250LettersUnconvertedOnesTheirOwnBytes) {
  create_log(h.run, kLog);
  h.run.FTCMOZI(cp852("Á ő ű"));
  h.run.FTCMOZI(cp852("ÖÍ éÚ"));
  h.run.FTCMOZI(cp852("ő \\TQEXE"), false);
  close_log(h.run);
  EXPECT_EQ(log(), "\r\n\xC1 \xF5 \xFB\r\n\xD6\xCD \xE9\xDA\r\n\x8B \\TQEXE");
  // The screen always shows the code page 852 text.
  EXPECT_EQ(h.screen.row_text(22).substr(0, 8), cp852("ő \\TQEXE"));
  // The newest line sits on row 22 and the one before it on row 21.
  EXPECT_EQ(h.screen.row_text(21).substr(0, 5), cp852("ÖÍ éÚ"));
}

TEST_F(ProgressLog, ALongLineIsCutOnTheScreenAndStoredWhole) {
  create_log(h.run, kLog);
  std::string line;
  // 100 characters cycling 0-9: the screen row holds the first 80, and the file gets all 100.
  for (int i = 0; i < 100; ++i) line += static_cast<char>('0' + i % 10);
  h.run.FTCMOZI(line);
  close_log(h.run);
  EXPECT_EQ(h.screen.row_text(22), line.substr(0, 80));
  EXPECT_EQ(log(), "\r\n" + line);
}

TEST_F(ProgressLog, TheMessageAreaKeepsTheLastTwentyLines) {
  h.screen.DEVPOS(2, 0);
  h.screen.DEVOUT("frame row 2");
  h.screen.DEVPOS(23, 0);
  h.screen.DEVOUT("frame row 23");
  for (int i = 1; i <= 21; ++i) h.run.FTCMOZI("line " + std::to_string(i));
  for (int row = 3; row <= 22; ++row) {
    EXPECT_EQ(h.screen.row_text(row), "line " + std::to_string(row - 1) +
                                          std::string(80 - 5 - std::to_string(row - 1).size(), ' '))
        << "row " << row;
  }
  EXPECT_EQ(h.screen.row_text(2).substr(0, 11), "frame row 2");
  EXPECT_EQ(h.screen.row_text(23).substr(0, 12), "frame row 23");
}

TEST_F(ProgressLog, LinesBeforeTheLogAndAfterAFailedCreationStayOnTheScreen) {
  h.run.FTCMOZI("before");
  EXPECT_EQ(h.run.state.NLOGFNBR, 0);
  // The directory does not exist, so creation fails, and close_log afterwards leaves -1 and makes
  // no file.
  create_log(h.run, "C:\\NO\\SUCH\\DIR\\X.LOG");
  EXPECT_EQ(h.run.state.NLOGFNBR, -1);
  h.run.FTCMOZI("after");
  close_log(h.run);
  EXPECT_EQ(h.run.state.NLOGFNBR, -1);
  EXPECT_EQ(h.screen.row_text(22).substr(0, 5), "after");
  EXPECT_EQ(h.screen.row_text(21).substr(0, 6), "before");
  EXPECT_FALSE(h.drives.exists("C:\\NO\\SUCH\\DIR\\X.LOG"));
}

TEST_F(ProgressLog, AFailedWriteLosesOnlyThatLine) {
  create_log(h.run, kLog);
  h.run.FTCMOZI("one");
  // The armed write fault makes the write of "lost" fail. That line still reaches the screen, and
  // "three" is written normally.
  platform::inject_fault(platform::Fault::write, 1);
  h.run.FTCMOZI("lost");
  h.run.FTCMOZI("three");
  platform::clear_faults();
  close_log(h.run);
  EXPECT_EQ(log(), "\r\none\r\nthree");
  EXPECT_EQ(h.screen.row_text(21).substr(0, 4), "lost");
}

TEST_F(ProgressLog, EachLineIsInTheFileWhenReportedAndOthersMayOpenIt) {
  create_log(h.run, kLog);
  h.run.FTCMOZI("visible at once");
  EXPECT_EQ(log(), "\r\nvisible at once");
  // Another opener must be able to share the log for reading and writing while it is open.
  auto other = platform::open_file(kLog, platform::Share::shared, platform::Access::read_write);
  EXPECT_TRUE(other.file != nullptr) << "error " << other.error;
  other.file.reset();
  close_log(h.run);
  EXPECT_EQ(h.run.state.NLOGFNBR, 0);
  // Once the log is closed, lines reach only the screen.
  h.run.FTCMOZI("after closing");
  EXPECT_EQ(log(), "\r\nvisible at once");
}

}  // namespace
}  // namespace rz::run
