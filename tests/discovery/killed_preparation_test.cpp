// The preparation of a large data folder killed outright (SIGKILL on Linux,
// TerminateProcess on Windows) at instants spread over its run, then run
// again to the end: the folder must end as a run that was never killed
// leaves it, every index file matching its table, no file left over.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "support/child_process.h"
#include "support/prepared_folder.h"
#include "support/temp_drives.h"
#include "tables/workspace.h"
#include "support/scripted_error_prompt.h"

namespace rz::discovery {
namespace {

using test::FolderFiles;

constexpr int kCustomers = 10000;
constexpr int kKills = 8;

struct Drives {
  explicit Drives(const FolderFiles& start) {
    test::restore_folder(drives, start);
    drives.write_file("D:\\TQEXE\\START.BAT", "SET CLP_PATH=D:\\DATA\r\n");
    drives.make_dir("C:\\RIREZODO");
  }
  test::ChildProcess start() const {
    return test::ChildProcess("prepare_folder", {drives.root('C').string(), drives.root('D').string()});
  }
  test::TempDrives drives{"CD", 'C', ""};
};

TEST(KilledPreparation, ARunKilledAtAnyInstantIsFinishedByTheNext) {
  const FolderFiles start = test::sample_data_folder(kCustomers);
  FolderFiles reference;
  std::int64_t took_ms = 0;
  {
    Drives d(start);
    const std::int64_t t0 = platform::monotonic_ms();
    test::ChildProcess child = d.start();
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.wait(), 0);
    took_ms = platform::monotonic_ms() - t0;
    reference = test::folder_snapshot();
  }
  ASSERT_NE(reference.at("I_TVEVO.DBF"), start.at("I_TVEVO.DBF"));

  int killed_running = 0;
  for (int k = 1; k <= kKills; ++k) {
    const std::int64_t at_ms = took_ms * k / (kKills + 1);
    SCOPED_TRACE(testing::Message() << "killed after " << at_ms << " of " << took_ms << " ms");
    Drives d(start);
    {
      test::ChildProcess child = d.start();
      ASSERT_TRUE(child.started());
      platform::sleep_ms(static_cast<int>(at_ms));
      if (child.kill()) ++killed_running;
      child.wait();
    }
    test::ChildProcess again = d.start();
    ASSERT_EQ(again.wait(), 0);
    const FolderFiles now = test::folder_snapshot();
    for (const auto& [name, bytes] : now) {
      const auto want = reference.find(name);
      if (want == reference.end()) {
        ADD_FAILURE() << name << " is left in the folder";
      } else {
        EXPECT_TRUE(bytes == want->second) << name << " differs from a run that was never killed";
      }
    }
    for (const auto& [name, bytes] : reference) EXPECT_EQ(now.count(name), 1u) << name << " is gone";
    test::ScriptedErrorPrompt errors;
    tables::Workspace db(errors);
    for (const std::string& p : test::index_problems(now, db)) ADD_FAILURE() << p;
    if (HasFailure()) return;
  }
  // Most kills met the run still going.
  EXPECT_GE(killed_running, kKills / 2);
}

}  // namespace
}  // namespace rz::discovery
