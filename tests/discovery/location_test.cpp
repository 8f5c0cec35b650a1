/*
 * Tests FLIBCHANGE, which moves the current drive, the current directory and the workspace's
 * default directory to a target folder. It returns the previous location in "drive:dir" form, so
 * passing that value back restores the start. The fixture makes C:\UTIL, D:\DATA\CEG1 and D:\OTHER
 * and starts in C:\UTIL. Failures are checked through the text on screen row 22.
 */
#include "discovery/location.h"

#include <gtest/gtest.h>

#include "platform/fs.h"
#include "support/cp852_text.h"
#include "support/run_harness.h"

namespace rz::discovery {
namespace {

using test::cp852;

// Gives the location in the same "drive:dir" form FLIBCHANGE returns, for example 'D' + ":" +
// "\DATA\CEG1".
std::string where() {
  return std::string(1, platform::current_drive()) + ":" + DIRNAME();
}

class Location : public ::testing::Test {
 protected:
  Location() {
    h.drives.make_dir("C:\\UTIL");
    h.drives.make_dir("D:\\DATA\\CEG1");
    h.drives.make_dir("D:\\OTHER");
    h.drives.reset_location('C', "\\UTIL");
  }
  // The message area's newest line, without the blanks that fill the row.
  std::string last_line() const {
    std::string row = h.screen.row_text(22);
    // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
    // "".
    return row.substr(0, row.find_last_not_of(' ') + 1);
  }
  test::RunHarness h{"CD", 'C', ""};
};

TEST_F(Location, SwitchesDriveDirectoryAndDefaultDirectoryAndBack) {
  EXPECT_EQ(FLIBCHANGE(h.run, "D:\\DATA\\CEG1\\"), "C:\\UTIL");
  EXPECT_EQ(where(), "D:\\DATA\\CEG1");
  EXPECT_EQ(h.db.default_dir(), "\\DATA\\CEG1");
  EXPECT_EQ(FLIBCHANGE(h.run, "C:\\UTIL"), "D:\\DATA\\CEG1");
  EXPECT_EQ(where(), "C:\\UTIL");
  EXPECT_EQ(h.db.default_dir(), "\\UTIL");
  EXPECT_EQ(last_line(), "");
}

TEST_F(Location, DriveRootsRoundTrip) {
  h.drives.reset_location('C', "");
  EXPECT_EQ(DIRNAME(), "\\");
  const std::string previous = FLIBCHANGE(h.run, "D:\\DATA");
  EXPECT_EQ(previous, "C:\\");
  FLIBCHANGE(h.run, previous);
  EXPECT_EQ(where(), "C:\\");
  EXPECT_EQ(h.db.default_dir(), "\\");
}

TEST_F(Location, ATargetWithoutDriveStaysOnTheCurrentDrive) {
  h.drives.make_dir("C:\\DATA");
  EXPECT_EQ(FLIBCHANGE(h.run, "\\DATA"), "C:\\UTIL");
  EXPECT_EQ(where(), "C:\\DATA");
}

TEST_F(Location, ABareDriveMeansItsRoot) {
  // D: stands in \OTHER; a data folder given as "D:\" (shortened to "D:")
  // is the root, not wherever D: stands.
  ASSERT_EQ(FLIBCHANGE(h.run, "D:\\OTHER"), "C:\\UTIL");
  FLIBCHANGE(h.run, "C:\\UTIL");
  // Here D: was last left in \OTHER, yet the bare "D:" lands on its root.
  EXPECT_EQ(FLIBCHANGE(h.run, "D:"), "C:\\UTIL");
  EXPECT_EQ(where(), "D:\\");
  EXPECT_EQ(h.db.default_dir(), "\\");
}

TEST_F(Location, AMissingDriveChangesNothing) {
  FLIBCHANGE(h.run, "C:\\UTIL");  // default directory set
  // For the unknown drive Q the previous location still comes back unchanged.
  EXPECT_EQ(FLIBCHANGE(h.run, "Q:\\DATA"), "C:\\UTIL");
  EXPECT_EQ(last_line(), cp852("Nem sikerült a 'C' -> 'Q' drive csere!"));
  EXPECT_EQ(where(), "C:\\UTIL");
  EXPECT_EQ(h.db.default_dir(), "\\UTIL");
}

TEST_F(Location, AMissingDirectoryIsReportedAfterTheDriveChange) {
  EXPECT_EQ(FLIBCHANGE(h.run, "D:\\NOPE\\"), "C:\\UTIL");
  EXPECT_EQ(last_line(), cp852("Nem sikerült a '\\NOPE' könyvtár váltás! (2)"));
  // The drive switch stays although the directory change failed, while the default directory
  // already names \NOPE.
  EXPECT_EQ(platform::current_drive(), 'D');
  EXPECT_EQ(DIRNAME(), "\\");
  EXPECT_EQ(h.db.default_dir(), "\\NOPE");
}

TEST_F(Location, TheCurrentLocationIsASilentSwitch) {
  EXPECT_EQ(FLIBCHANGE(h.run, "C:\\UTIL"), "C:\\UTIL");
  EXPECT_EQ(where(), "C:\\UTIL");
  EXPECT_EQ(last_line(), "");
}

}  // namespace
}  // namespace rz::discovery
