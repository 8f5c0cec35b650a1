// Share modes and byte-range locks against another process: a helper
// program (tests/helpers/hold_file.cpp) holds a file or a lock meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/preview.h"
#include "platform/run_lock.h"
#include "support/hold_file_child.h"
#include "support/temp_drives.h"

namespace rz::platform {
namespace {

TEST(CrossProcess, AFileHeldExclusivelyElsewhereIsASharingViolation) {
  test::TempDrives drives("C", 'C', "\\DATA");
  drives.write_file("C:\\DATA\\I_SZAMF.DBF", "invoices");
  test::HoldFileChild child({"open", drives.host("C:\\DATA\\I_SZAMF.DBF").string(), "exclusive"}, drives.base());
  ASSERT_TRUE(child.wait_ready());
  for (Share s : {Share::shared, Share::exclusive}) {
    OpenResult r = open_file("I_SZAMF.DBF", s, Access::read_only);
    EXPECT_FALSE(r.file);
    EXPECT_EQ(r.error, kErrSharingViolation);
    EXPECT_TRUE(r.sharing_violation);
  }
  std::string data;
  int error = 0;
  EXPECT_FALSE(read_file("I_SZAMF.DBF", data, &error));
  EXPECT_EQ(error, kErrSharingViolation);
  EXPECT_EQ(child.wait(), 0);
  OpenResult after = open_file("I_SZAMF.DBF", Share::exclusive, Access::read_write);
  EXPECT_TRUE(after.file) << after.error;
}

// A second run on the same directory meets the first run's lock; the lock
// goes with the process that held it and leaves nothing behind.
TEST(CrossProcess, ARunLockIsRefusedWhileAnotherProcessHoldsIt) {
  test::TempDrives drives("C", 'C');
  drives.make_dir("C:\\TQEXE");
  const auto listing_before = list_dir("C:\\TQEXE\\*.*", true);
  {
    test::HoldFileChild child({"runlock", drives.host("C:\\TQEXE").string(), "-"}, drives.base());
    ASSERT_TRUE(child.wait_ready());
    const RunLockResult refused = lock_for_run("C:\\TQEXE");
    EXPECT_EQ(refused.outcome, LockOutcome::held_elsewhere);
    EXPECT_FALSE(refused.lock);
    // Another directory is free meanwhile.
    drives.make_dir("C:\\OTHER");
    EXPECT_EQ(lock_for_run("C:\\OTHER").outcome, LockOutcome::taken);
    child.release();
    EXPECT_EQ(child.wait(), 0);
  }
  RunLockResult taken = lock_for_run("C:\\TQEXE");
  EXPECT_EQ(taken.outcome, LockOutcome::taken);
  EXPECT_TRUE(taken.lock);
  taken.lock.reset();
  EXPECT_EQ(list_dir("C:\\TQEXE\\*.*", true).size(), listing_before.size());
  EXPECT_FALSE(std::filesystem::exists(drives.host("C:\\TQEXE\\RIREZODO.LCK")));
  EXPECT_EQ(lock_for_run("C:\\MISSING").outcome, LockOutcome::failed);
}

// A preview takes the lock of a directory without writing into it (the
// directory keeps its time stamp) and meets another process's lock, and
// another process meets its lock, as a run's.
TEST(CrossProcess, APreviewsRunLockLeavesTheDirectoryAsItWas) {
  test::TempDrives drives("C", 'C');
  drives.write_file("C:\\TQEXE\\START.BAT", "x");
  const std::filesystem::path dir = drives.host("C:\\TQEXE");
  std::error_code set;
  std::filesystem::last_write_time(dir, test::file_time_at(1500000000), set);
  // Where a folder's time cannot be set (Windows), the folder's clock, which
  // may count whole seconds there, must move on, so that a change would show.
  if (set) sleep_ms(1100);
  const auto time_before = std::filesystem::last_write_time(dir);
  std::string error;
  const auto preview = start_preview({}, error);
  ASSERT_TRUE(preview) << error;
  {
    RunLockResult taken = lock_for_run("C:\\TQEXE");
    EXPECT_EQ(taken.outcome, LockOutcome::taken);
    EXPECT_TRUE(taken.lock);
    // The helper cannot take it, says so and ends.
    test::HoldFileChild refused({"runlock", dir.string(), "-"}, drives.base());
    EXPECT_FALSE(refused.wait_ready());
    EXPECT_EQ(refused.wait(), 2);
  }
  EXPECT_EQ(std::filesystem::last_write_time(dir), time_before);
  EXPECT_FALSE(std::filesystem::exists(dir / "RIREZODO.LCK"));
  // A run elsewhere (the helper's lock is a run's) keeps the preview out.
  {
    test::HoldFileChild child({"runlock", dir.string(), "-"}, drives.base());
    ASSERT_TRUE(child.wait_ready());
    EXPECT_EQ(lock_for_run("C:\\TQEXE").outcome, LockOutcome::held_elsewhere);
    EXPECT_EQ(child.wait(), 0);
  }
}

TEST(CrossProcess, SharedHoldersAdmitSharedOpensOnly) {
  test::TempDrives drives("C", 'C');
  drives.write_file("C:\\T.DBF", "x");
  test::HoldFileChild child({"open", drives.host("C:\\T.DBF").string(), "shared"}, drives.base());
  ASSERT_TRUE(child.wait_ready());
  EXPECT_EQ(open_file("C:\\T.DBF", Share::exclusive, Access::read_write).error, kErrSharingViolation);
  EXPECT_TRUE(open_file("C:\\T.DBF", Share::shared, Access::read_only).file);
  EXPECT_EQ(child.wait(), 0);
}

TEST(CrossProcess, AByteRangeLockWaitsUntilTheOtherProcessReleasesIt) {
  test::TempDrives drives("C", 'C');
  drives.write_file("C:\\I_SZAMFV.NTX", std::string(1024, '\0'));
  constexpr std::uint64_t kIndexLock = 1000000000;
  // Held until the test lets the helper go.
  test::HoldFileChild child({"lock", drives.host("C:\\I_SZAMFV.NTX").string(), std::to_string(kIndexLock)},
                            drives.base());
  OpenResult r = open_file("C:\\I_SZAMFV.NTX", Share::shared, Access::read_only);
  ASSERT_TRUE(r.file) << r.error;
  ASSERT_TRUE(child.wait_ready());
  EXPECT_EQ(r.file->try_lock(kIndexLock, 1, false), kErrLockViolation);
  EXPECT_EQ(r.file->try_lock(kIndexLock - 1, 1, true), 0);  // the byte before is free
  EXPECT_EQ(r.file->unlock(kIndexLock - 1, 1), 0);
  std::atomic<bool> granted{false};
  std::thread waiter([&] {
    EXPECT_EQ(r.file->lock(kIndexLock, 1, false), 0);
    granted = true;
  });
  // However long the test looks, the lock is not granted while the helper
  // holds it; it is once the helper has let go.
  sleep_ms(300);
  EXPECT_FALSE(granted);
  child.release();
  waiter.join();
  EXPECT_TRUE(granted);
  EXPECT_EQ(child.wait(), 0);
  EXPECT_EQ(r.file->unlock(kIndexLock, 1), 0);
}

}  // namespace
}  // namespace rz::platform
