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

TEST_F(FaultInjection, AFailedAtomicWriteLeavesTheTargetWholeAndNoDebris) {
  // The open of the temporary file, its write, its flush before the rename
  // and the rename.
  const struct {
    Fault kind;
    int nth;
  } cases[] = {{Fault::open, 1}, {Fault::write, 1}, {Fault::flush, 1}, {Fault::rename, 1}};
  for (const auto& c : cases) {
    clear_faults();
    inject_fault(c.kind, c.nth);
    EXPECT_NE(write_file_atomic("C:\\T.DBF", "replaced"), 0) << static_cast<int>(c.kind) << " " << c.nth;
    EXPECT_EQ(drives_.read_file("C:\\T.DBF"), "0123456789");
  }
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(drives_.root('C'))) ++entries;
  EXPECT_EQ(entries, 2u);
  clear_faults();
  EXPECT_EQ(write_file_atomic("C:\\T.DBF", "replaced"), 0);
  EXPECT_EQ(drives_.read_file("C:\\T.DBF"), "replaced");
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

// Runs `steps` with a crash armed at its n-th point; true when it crashed
// (Crash thrown, and every operation refused until the faults are cleared).
template <typename F>
bool crash_at(int n, F&& steps) {
  clear_faults();
  inject_fault(Fault::crash, n);
  try {
    steps();
  } catch (const Crash&) {
    EXPECT_TRUE(crashed());
  }
  return crashed();
}

TEST_F(FaultInjection, ACrashLosesTheWritesSinceTheLastFlushAndNothingMore) {
  // Each point in turn: the write of "AB", the flush, the write of "CD",
  // the growth past the end.
  const auto steps = [] {
    OpenResult f = open_file("C:\\T.DBF", Share::exclusive, Access::read_write);
    ASSERT_TRUE(f.file);
    f.file->write_at(0, "AB", 2);
    f.file->sync();
    f.file->write_at(4, "CD", 2);
    f.file->write_at(10, "EF", 2);
    f.file->close();
  };
  const struct {
    int point;
    const char* after;
  } cases[] = {{1, "0123456789"}, {2, "0123456789"}, {3, "AB23456789"}, {4, "AB23456789"}};
  for (const auto& c : cases) {
    drives_.write_file("C:\\T.DBF", "0123456789");
    EXPECT_TRUE(crash_at(c.point, steps)) << c.point;
    // The dead process touches nothing more.
    EXPECT_NE(write_file("C:\\T.DBF", "x"), 0);
    EXPECT_NE(erase_file("C:\\T.DBF"), 0);
    clear_faults();
    EXPECT_EQ(drives_.read_file("C:\\T.DBF"), c.after) << c.point;
  }
  // Past the last point nothing crashes, and closing is no flush: the
  // writes stay as a running system keeps them.
  drives_.write_file("C:\\T.DBF", "0123456789");
  EXPECT_FALSE(crash_at(5, steps));
  EXPECT_EQ(drives_.read_file("C:\\T.DBF"), "AB23CD6789EF");
}

TEST_F(FaultInjection, ACrashUndoesAClosedFileAndFollowsItsRename) {
  // A new file written and closed without a flush, then renamed over T.DBF:
  // the crash at the delete leaves the new name holding an empty file.
  EXPECT_TRUE(crash_at(3, [] {
    OpenResult f = create_file("C:\\N.DBF", Share::exclusive);
    ASSERT_TRUE(f.file);
    f.file->write_at(0, "fresh", 5);  // 1
    f.file->close();
    EXPECT_EQ(rename_file("C:\\N.DBF", "C:\\M.DBF"), 0);  // 2
    erase_file("C:\\NEW.DBF");  // 3
  }));
  clear_faults();
  EXPECT_TRUE(drives_.exists("C:\\M.DBF"));
  EXPECT_EQ(drives_.read_file("C:\\M.DBF"), "");
  EXPECT_EQ(drives_.read_file("C:\\NEW.DBF"), "new");
  // A replacement flushes what it puts in place.
  drives_.write_file("C:\\T.DBF", "0123456789");
  EXPECT_TRUE(crash_at(4, [] {
    OpenResult f = create_file("C:\\N.DBF", Share::exclusive);
    ASSERT_TRUE(f.file);
    f.file->write_at(0, "fresh", 5);  // 1
    f.file->close();
    EXPECT_EQ(replace_file("C:\\N.DBF", "C:\\T.DBF"), 0);  // 2 flush, 3 rename
    erase_file("C:\\M.DBF");  // 4
  }));
  clear_faults();
  EXPECT_EQ(drives_.read_file("C:\\T.DBF"), "fresh");
}

TEST_F(FaultInjection, ACrashDuringAnAtomicWriteLeavesTheOldOrTheWholeNewFile) {
  bool reached_new = false;
  for (int n = 1;; ++n) {
    drives_.write_file("C:\\T.DBF", "0123456789");
    const bool crashed_here = crash_at(n, [] { write_file_atomic("C:\\T.DBF", "replaced"); });
    clear_faults();
    const std::string after = drives_.read_file("C:\\T.DBF");
    EXPECT_TRUE(after == "0123456789" || after == "replaced") << n << ": " << after;
    reached_new = reached_new || after == "replaced";
    // What a crash leaves beside the target is a temporary file the next
    // run erases.
    erase_leftover_temp_files("C:\\");
    EXPECT_TRUE(file_exists("C:\\NEW.DBF"));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(drives_.root('C'))) ++entries;
    EXPECT_EQ(entries, 2u) << n;
    if (!crashed_here) break;
    ASSERT_LT(n, 20) << "no end of crash points";
  }
  EXPECT_TRUE(reached_new);
}

TEST_F(FaultInjection, LeftoverTemporaryFilesAreErasedAndNothingElse) {
  TempFile t = create_temp_file("C:\\");
  ASSERT_TRUE(t.file);
  t.file.reset();
  EXPECT_EQ(erase_leftover_temp_files("C:\\"), 1);
  EXPECT_FALSE(file_exists(t.path));
  EXPECT_TRUE(file_exists("C:\\T.DBF"));
  EXPECT_TRUE(file_exists("C:\\NEW.DBF"));
  EXPECT_EQ(erase_leftover_temp_files("C:\\"), 0);
  EXPECT_EQ(flush_dir("C:\\"), 0);
}

TEST_F(FaultInjection, OnlyTheNamesOfTemporaryFilesCountAsLeftovers) {
  const struct {
    const char* name;
    bool leftover;
  } cases[] = {
      {"RZ12AB34.TMP", true},       {"rz0000ff.tmp", true},    {".rzcopy.Ab12Cd", true},
      {"~rzcopy412_0.tmp", true},   {"RZ1234.TMP", false},     {"XRZ12AB34.TMP", false},
      {"RZ12AB34.DBF", false},      {"RZCOPY.TMP", false},     {"rzcopy.Ab12Cd", false},
      {"RZ12AB3G.TMP", false},
  };
  for (const auto& c : cases) drives_.write_file(std::string("C:\\") + c.name, "x");
  drives_.make_dir("C:\\RZ00AA11.TMP");  // a folder of that name stays
  int leftovers = 0;
  for (const auto& c : cases) leftovers += c.leftover ? 1 : 0;
  EXPECT_EQ(erase_leftover_temp_files("C:\\"), leftovers);
  for (const auto& c : cases) {
    EXPECT_EQ(std::filesystem::exists(drives_.root('C') / c.name), !c.leftover) << c.name;
  }
  EXPECT_TRUE(std::filesystem::is_directory(drives_.root('C') / "RZ00AA11.TMP"));
}

}  // namespace
}  // namespace rz::platform
