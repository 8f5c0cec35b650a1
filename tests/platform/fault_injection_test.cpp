// Injected faults: the n-th operation of a kind fails as if the operating
// system had refused it, and only that one.
#include <gtest/gtest.h>

#include "platform/fs.h"
#include "support/temp_drives.h"

namespace rz::platform {
namespace {

class FaultInjection : public ::testing::Test {
 protected:
  FaultInjection() : drives_("C", 'C') {
    drives_.write_file("C:\\T.DBF", "0123456789");
    drives_.write_file("C:\\NEW.DBF", "new");
  }
  ~FaultInjection() override { clear_faults(); }

  test::TempDrives drives_;
};

TEST_F(FaultInjection, TheNthWriteFailsAndTheOthersGoThrough) {
  OpenResult r = open_file("C:\\T.DBF", Share::exclusive, Access::read_write);
  ASSERT_TRUE(r.file);
  int before = fault_count(Fault::write);
  inject_fault(Fault::write, 3);
  EXPECT_EQ(r.file->write_at(0, "a", 1), 1u);
  EXPECT_EQ(r.file->write_at(1, "b", 1), 1u);
  EXPECT_EQ(r.file->write_at(2, "c", 1), 0u);
  EXPECT_NE(r.file->last_error(), 0);
  EXPECT_EQ(r.file->write_at(3, "d", 1), 1u);
  EXPECT_EQ(fault_count(Fault::write) - before, 4);
  r.file.reset();
  EXPECT_EQ(drives_.read_file("C:\\T.DBF"), "ab2d456789");
}

TEST_F(FaultInjection, EachKindFailsItsOwnOperations) {
  struct Case {
    Fault kind;
    const char* what;
  } cases[] = {{Fault::open, "open"}, {Fault::write, "write"}, {Fault::flush, "flush"},
               {Fault::rename, "rename"}, {Fault::lock, "lock"}};
  for (const auto& c : cases) {
    clear_faults();
    OpenResult f = open_file("C:\\T.DBF", Share::shared, Access::read_write);
    ASSERT_TRUE(f.file) << c.what;
    inject_fault(c.kind, 1);
    OpenResult opened = open_file("C:\\T.DBF", Share::shared, Access::read_only);
    bool wrote = f.file->write_at(0, "x", 1) == 1;
    bool synced = f.file->sync() == 0;
    bool locked = f.file->try_lock(1000000000, 1, true) == 0;
    int renamed = rename_file("C:\\NEW.DBF", "C:\\NEW2.DBF");
    if (renamed == 0) rename_file("C:\\NEW2.DBF", "C:\\NEW.DBF");
    EXPECT_EQ(!opened.file, c.kind == Fault::open) << c.what;
    if (!opened.file) {
      EXPECT_NE(opened.error, 0);
      EXPECT_FALSE(opened.sharing_violation) << "an injected failure is not another program's hold";
    }
    EXPECT_EQ(!wrote, c.kind == Fault::write) << c.what;
    EXPECT_EQ(!synced, c.kind == Fault::flush) << c.what;
    EXPECT_EQ(!locked, c.kind == Fault::lock) << c.what;
    EXPECT_EQ(renamed != 0, c.kind == Fault::rename) << c.what;
  }
}

TEST_F(FaultInjection, AFailedReplaceLeavesTheTargetWhole) {
  for (Fault kind : {Fault::flush, Fault::rename}) {
    inject_fault(kind, 1);
    EXPECT_NE(replace_file("C:\\NEW.DBF", "C:\\T.DBF"), 0);
    EXPECT_EQ(drives_.read_file("C:\\T.DBF"), "0123456789");
    EXPECT_TRUE(file_exists("C:\\NEW.DBF"));
  }
  EXPECT_EQ(replace_file("C:\\NEW.DBF", "C:\\T.DBF"), 0);
  EXPECT_EQ(drives_.read_file("C:\\T.DBF"), "new");
}

TEST_F(FaultInjection, AFailedCopyLeavesTheTargetWholeAndNoDebris) {
  for (Fault kind : {Fault::open, Fault::write, Fault::flush, Fault::rename}) {
    clear_faults();
    inject_fault(kind, 1);
    EXPECT_NE(copy_file("C:\\NEW.DBF", "C:\\T.DBF"), 0) << static_cast<int>(kind);
    EXPECT_EQ(drives_.read_file("C:\\T.DBF"), "0123456789");
  }
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(drives_.root('C'))) ++entries;
  EXPECT_EQ(entries, 2u);
}

TEST_F(FaultInjection, CountsTellEveryPointAndZeroDisarms) {
  clear_faults();
  ASSERT_EQ(write_file("C:\\W.TXT", "abc"), 0);
  EXPECT_EQ(fault_count(Fault::open), 1);
  EXPECT_EQ(fault_count(Fault::write), 1);
  // Every counted point, armed in turn, makes the operation fail.
  for (int n = 1; n <= 2; ++n) {
    clear_faults();
    inject_fault(n == 1 ? Fault::open : Fault::write, 1);
    EXPECT_NE(write_file("C:\\W.TXT", "abc"), 0);
  }
  clear_faults();
  inject_fault(Fault::write, 1);
  inject_fault(Fault::write, 0);
  EXPECT_EQ(write_file("C:\\W.TXT", "abc"), 0);
  inject_fault(Fault::lock, 1);
  OpenResult f = open_file("C:\\T.DBF", Share::shared, Access::read_only);
  ASSERT_TRUE(f.file);
  EXPECT_EQ(f.file->lock(1000000000, 1, false), kErrLockViolation);  // does not wait
  EXPECT_EQ(f.file->lock(1000000000, 1, false), 0);
}

}  // namespace
}  // namespace rz::platform
