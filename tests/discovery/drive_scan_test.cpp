/*
 * Exercises FDRIVELISTA, which scans the drives in two logged passes. First it counts the plain
 * files in the root of every drive and logs each drive that has any. Then it searches the named
 * folder on each of those drives for *.BAT entries, logging after each drive the running string of
 * letters of drives that had at least one. That final string is the scan's result. DIREX is
 * checked separately with the same rule of counting only plain, non-hidden files.
 */
#include "discovery/drive_scan.h"

#include <gtest/gtest.h>

#include "run/log_code_page.h"
#include "run/progress_log.h"
#include "support/cp852_text.h"
#include "support/run_harness.h"

namespace rz::discovery {
namespace {

using test::cp852;

constexpr const char* kLog = "C:\\RIREZODO\\SCAN.LOG";

class DriveScan : public ::testing::Test {
 protected:
  // The log lines of a scan, as they would stand in the run's log.
  std::string scan(std::string_view name, std::string* result = nullptr) {
    run::create_log(h.run, kLog);
    std::string r = FDRIVELISTA(h.run, name);
    run::close_log(h.run);
    if (result) *result = r;
    return h.drives.read_file(kLog);
  }
  static std::string lines(std::initializer_list<const char*> utf8) {
    std::string out;
    for (const char* l : utf8) out += "\r\n" + run::HU852(cp852(l));
    return out;
  }
  test::RunHarness h{"CDEF", 'C', "\\RIREZODO"};
};

TEST_F(DriveScan, BothPassesInDriveOrder) {
  h.drives.write_file("C:\\IO.SYS", "x");
  h.drives.write_file("C:\\TQEXE\\START.BAT", "x");
  h.drives.write_file("D:\\A.TXT", "x");
  h.drives.write_file("D:\\B.TXT", "x");
  h.drives.make_dir("D:\\TQEXE");
  h.drives.write_file("E:\\X", "x");
  h.drives.write_file("E:\\TQEXE\\one.bat", "x");
  h.drives.write_file("E:\\TQEXE\\TWO.BAT", "x");
  std::string result;
  // C's root holds IO.SYS and the TQEXE folder, giving 1, while D gives 2 and E gives 1. D's TQEXE
  // has no batch file, so the letters stay C until E adds its own.
  EXPECT_EQ(scan("TQEXE", &result),
            lines({"'C'-on 1 elemet látok!", "'D'-on 2 elemet látok!", "'E'-on 1 elemet látok!",
                   "Directory( \"C:\\TQEXE\\*.BAT\",\"D\" ) parancs BATCH-eket keres",
                   "'C:\\TQEXE\\*.BAT' Ennyi parancsot találtam=1 / 'C'",
                   "Directory( \"D:\\TQEXE\\*.BAT\",\"D\" ) parancs BATCH-eket keres",
                   "'D:\\TQEXE\\*.BAT' Ennyi parancsot találtam=0 / 'C'",
                   "Directory( \"E:\\TQEXE\\*.BAT\",\"D\" ) parancs BATCH-eket keres",
                   "'E:\\TQEXE\\*.BAT' Ennyi parancsot találtam=2 / 'CE'"}));
  EXPECT_EQ(result, "CE");
}

TEST_F(DriveScan, ARootWithoutPlainFilesIsNeverSearched) {
  // Only a directory and a hidden file in the root of C:, although its
  // control directory holds a batch file.
  h.drives.write_file("C:\\TQEXE\\START.BAT", "x");
  h.drives.write_file("C:\\.hidden", "x");
  h.drives.write_file("D:\\A.TXT", "x");
  std::string result;
  EXPECT_EQ(scan("TQEXE", &result),
            lines({"'D'-on 1 elemet látok!",
                   "Directory( \"D:\\TQEXE\\*.BAT\",\"D\" ) parancs BATCH-eket keres",
                   "'D:\\TQEXE\\*.BAT' Ennyi parancsot találtam=0 / ''"}));
  EXPECT_EQ(result, "");
}

TEST_F(DriveScan, DirectoriesNamedLikeBatchFilesCountHiddenFilesDoNot) {
  h.drives.write_file("D:\\A.TXT", "x");
  // The directory named OLD.BAT matches *.BAT and counts. The hidden .HIDDEN.BAT does not, nor
  // does NOTE.TXT, so the count is 1.
  h.drives.make_dir("D:\\TQEXE\\OLD.BAT");
  h.drives.write_file("D:\\TQEXE\\.HIDDEN.BAT", "x");
  h.drives.write_file("D:\\TQEXE\\NOTE.TXT", "x");
  std::string result;
  const std::string log = scan("TQEXE", &result);
  EXPECT_NE(log.find(run::HU852(cp852("'D:\\TQEXE\\*.BAT' Ennyi parancsot találtam=1 / 'D'"))),
            std::string::npos)
      << log;
  EXPECT_EQ(result, "D");
}

TEST_F(DriveScan, NameWithLeadingBlanksIsUsedAsGiven) {
  h.drives.write_file("D:\\A.TXT", "x");
  h.drives.write_file("D:\\  TQ\\S.BAT", "x");
  std::string result;
  const std::string log = scan("  TQ", &result);
  EXPECT_NE(log.find("Directory( \"D:\\  TQ\\*.BAT\",\"D\" )"), std::string::npos) << log;
  EXPECT_EQ(result, "D");
}

TEST_F(DriveScan, PausesATenthOfASecondPerDriveAndUsesUpKeysPressedMeanwhile) {
  h.drives.write_file("D:\\A.TXT", "x");
  h.device.push_key('x', 50);
  h.device.push_key('y', 2400);
  scan("TQEXE");
  // 24 drives in the first pass, one candidate in the second; each key ends
  // its pause early.
  EXPECT_EQ(h.device.keys_left(), 0u);
  EXPECT_EQ(h.screen.LASTKEY(), 'y');
  // 25 pauses of 100 ms give at most 2500 ms. The two keys each end one pause early, which the
  // lower bound allows for.
  EXPECT_LE(h.device.waited_ms(), 2500);
  EXPECT_GE(h.device.waited_ms(), 2350);
}

TEST(Direx, CountsPlainFilesOfADriveRoot) {
  test::RunHarness h{"CD", 'C', ""};
  h.drives.write_file("D:\\A.TXT", "x");
  h.drives.write_file("D:\\B", "x");
  h.drives.make_dir("D:\\DIR");
  h.drives.write_file("D:\\.H", "x");
  // A.TXT and the extensionless B count, while the directory and the hidden .H do not. Trailing
  // blanks or a missing backslash give the same 2, and a drive the harness lacks gives 0.
  EXPECT_EQ(DIREX("D:\\"), 2);
  EXPECT_EQ(DIREX("D:\\  "), 2);
  EXPECT_EQ(DIREX("D:"), 2);
  EXPECT_EQ(DIREX("Q:\\"), 0);
}

}  // namespace
}  // namespace rz::discovery
