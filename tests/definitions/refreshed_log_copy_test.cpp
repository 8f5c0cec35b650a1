// Whole runs: every application directory the run refreshed receives a copy
// of the finished log, in the order the drives were refreshed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/program.h"
#include "support/run_harness.h"
#include "support/table_builder.h"

namespace rz::definitions {
namespace {

constexpr int kEnter = 13;
// The final key press, long after the drive scan's pauses.
constexpr std::int64_t kLate = 10'000'000;
constexpr const char* kLogName = "\\VevOdedivozeRuvaviriro.LOG";

// A control directory with a start-up batch file; `application` adds the
// form that marks it as the application's directory. (The drive scan looks
// only at drives with a file in their root.)
void control_dir(test::RunHarness& h, char drive, bool application) {
  const std::string root = std::string(1, drive) + ":\\";
  h.drives.write_file(root + "README", "x");
  const std::string dir = root + "TQEXE\\";
  h.drives.write_file(dir + "START.BAT", "@echo off\r\n");
  if (application) h.drives.write_file(dir + "I_VEFOM.FRM", "form");
}

// What the refresh installs, in the start directory `dir` ("C:\RIREZODO\"),
// so that the run does not stop to ask about missing sources.
void definition_sources(test::RunHarness& h, const std::string& dir) {
  const std::string empty_table = test::RawTable({{"KOD", 'C', 4, 0}}).bytes();
  for (const char* name : {"ANDEF.DBF", "TRDEF.DBF", "TPDEF.DBF", "OPDEF.DBF"}) {
    h.drives.write_file(dir + name, empty_table);
  }
  for (const char* name : {"I_VEFOM.FRM", "I_KONTO.FRM", "I_TRFOM.FRM"}) {
    if (!h.drives.exists(dir + name)) h.drives.write_file(dir + name, "form");
  }
}

int run(test::RunHarness& h) {
  h.device.push_key(kEnter);
  h.device.push_key(' ', kLate);
  return driver::run_program(h.run);
}

TEST(RefreshedLogCopy, EachRefreshedApplicationDirectoryGetsTheLogInDriveOrder) {
  test::RunHarness h("CDE", 'C', "\\RIREZODO");
  h.drives.make_dir("C:\\temp");
  control_dir(h, 'E', true);
  control_dir(h, 'D', false);  // batch files, but not the application's directory
  control_dir(h, 'C', true);
  definition_sources(h, "C:\\RIREZODO\\");

  // The application directories lack the definition tables: left alone, 2.
  EXPECT_EQ(run(h), 2);

  const std::string log = h.drives.read_file(std::string("C:\\RIREZODO") + kLogName);
  const std::size_t c = log.find("\r\nFEXEDIRMODOSITO / C:\\TQEXE T=C:\\RIREZODO\r\n");
  const std::size_t e = log.find("\r\nFEXEDIRMODOSITO / E:\\TQEXE T=C:\\RIREZODO\r\n");
  ASSERT_NE(c, std::string::npos);
  ASSERT_NE(e, std::string::npos);
  EXPECT_LT(c, e);
  EXPECT_EQ(log.find("FEXEDIRMODOSITO / D:"), std::string::npos);
  EXPECT_EQ(h.drives.read_file(std::string("C:\\TQEXE") + kLogName), log);
  EXPECT_EQ(h.drives.read_file(std::string("E:\\TQEXE") + kLogName), log);
  EXPECT_FALSE(h.drives.exists(std::string("D:\\TQEXE") + kLogName));
  EXPECT_FALSE(h.drives.exists(std::string("C:\\temp") + kLogName));
}

TEST(RefreshedLogCopy, StartedFromADriveRootTheRefreshTakesItsFilesFromTheRootAndTheLogFollows) {
  test::RunHarness h("C", 'C', "");
  control_dir(h, 'C', true);
  h.drives.write_file("C:\\I_KONTO.FRM", "konto from the root");
  definition_sources(h, "C:\\");

  EXPECT_EQ(run(h), 2);

  EXPECT_EQ(h.run.state.CTELEPDIR, "C:\\");
  EXPECT_EQ(h.drives.read_file("C:\\TQEXE\\I_KONTO.FRM"), "konto from the root");
  // The log beside it in the root, and its copy in the refreshed directory.
  const std::string log = h.drives.read_file(std::string("C:") + kLogName);
  EXPECT_NE(log.find("\r\nFEXEDIRMODOSITO / C:\\TQEXE T=C:\\\r\n"), std::string::npos);
  EXPECT_EQ(h.drives.read_file(std::string("C:\\TQEXE") + kLogName), log);
}

}  // namespace
}  // namespace rz::definitions
