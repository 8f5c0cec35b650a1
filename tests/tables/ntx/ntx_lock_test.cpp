// The index read lock against another process: while a helper program
// (tests/helpers/hold_file) holds the byte at 1,000,000,000 exclusively, a
// read of a shared index waits, and goes on once the lock is released; a run
// of reads keeps the lock between its reads.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/clock.h"
#include "platform/fs.h"
#include "tables/ntx/ntx_format.h"
#include "support/hold_file_child.h"
#include "support/ntx_util.h"
#include "support/scripted_error_prompt.h"
#include "support/temp_drives.h"

namespace rz::tables {
namespace {

TEST(NtxLock, ASharedReadWaitsForAnotherProcessesWriteLock) {
  test::TempDrives drives("C", 'C', "\\DATA");
  test::ScriptedErrorPrompt prompt;
  {
    NtxCreateOptions options;
    options.key_text = "S_VEVOKOD";
    options.key = KeyFormat{KeyType::character, 6, 0, false};
    auto ix = NtxIndex::create("C:\\DATA\\I_TVEVO.NTX", platform::Share::exclusive, options, prompt);
    ASSERT_TRUE(ix);
    NtxBuilder b(*ix, 3);
    b.add("V00003", 1);
    b.add("V00001", 2);
    b.add("V00002", 3);
    b.finish();
    ix->close();
  }
  // Held until the test lets the helper go.
  test::HoldFileChild child({"lock", drives.host("C:\\DATA\\I_TVEVO.NTX").string(), "1000000000"},
                            drives.base());
  ASSERT_TRUE(child.wait_ready());
  // The open reads the header under the lock already.
  std::unique_ptr<NtxIndex> ix;
  bool found = false;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    ix = NtxIndex::open("C:\\DATA\\I_TVEVO.NTX", platform::Share::shared, platform::Access::read_only, prompt);
    EXPECT_TRUE(ix && ix->seek("V00002", &found));
    done = true;
  });
  // However long the test looks, the read waits while the helper holds the
  // lock; it goes on once the helper has let go.
  platform::sleep_ms(300);
  EXPECT_FALSE(done);
  child.release();
  reader.join();
  EXPECT_TRUE(done);
  ASSERT_TRUE(ix);
  EXPECT_TRUE(found);
  EXPECT_EQ(ix->recno(), 3u);
  EXPECT_EQ(child.wait(), 0);
  EXPECT_TRUE(prompt.asked.empty());
}

// A run of reads keeps the read lock from one read to the next and lets it
// go at its end; outside a run every read lets it go at once. Another open
// of the file stands for another program's writer.
TEST(NtxLock, ARunOfReadsKeepsTheReadLockUntilItEnds) {
  test::TempDrives drives("C", 'C', "\\DATA");
  test::ScriptedErrorPrompt prompt;
  {
    NtxCreateOptions options;
    options.key_text = "S_VEVOKOD";
    options.key = KeyFormat{KeyType::character, 6, 0, false};
    auto ix = NtxIndex::create("C:\\DATA\\I_TVEVO.NTX", platform::Share::exclusive, options, prompt);
    ASSERT_TRUE(ix);
    NtxBuilder b(*ix, 2);
    b.add("V00001", 1);
    b.add("V00002", 2);
    b.finish();
    ix->close();
  }
  auto ix = NtxIndex::open("C:\\DATA\\I_TVEVO.NTX", platform::Share::shared,
                           platform::Access::read_only, prompt);
  ASSERT_TRUE(ix);
  platform::OpenResult writer =
      platform::open_file("C:\\DATA\\I_TVEVO.NTX", platform::Share::shared, platform::Access::read_write);
  ASSERT_TRUE(writer.file);
  const auto writer_gets_in = [&] {
    if (writer.file->try_lock(ntx::kLockOffset, 1, true) != 0) return false;
    writer.file->unlock(ntx::kLockOffset, 1);
    return true;
  };
  bool found = false;

  ASSERT_TRUE(ix->seek("V00002", &found));
  EXPECT_TRUE(writer_gets_in()) << "a lone read keeps the lock";

  ix->begin_reads();
  ASSERT_TRUE(ix->seek("V00001", &found));
  EXPECT_FALSE(writer_gets_in()) << "the lock is let go between the reads of a run";
  ix->begin_reads();  // nested
  ASSERT_TRUE(ix->seek("V00002", &found));
  ix->end_reads();
  EXPECT_FALSE(writer_gets_in()) << "the inner end let go of the outer run's lock";
  ix->end_reads();
  EXPECT_TRUE(writer_gets_in()) << "the end of the run keeps the lock";

  // Closing in the middle of a run lets go as well.
  ix->begin_reads();
  ASSERT_TRUE(ix->seek("V00001", &found));
  EXPECT_FALSE(writer_gets_in());
  ix->close();
  EXPECT_TRUE(writer_gets_in());
  EXPECT_TRUE(prompt.asked.empty());
}

TEST(NtxLock, OpenAndCreateFailuresGoToThePrompt) {
  test::TempDrives drives("C", 'C', "\\DATA");
  test::ScriptedErrorPrompt prompt;
  prompt.answers = {Choice::retry, Choice::default_};
  auto ix = NtxIndex::open("C:\\DATA\\MISSING.NTX", platform::Share::exclusive,
                           platform::Access::read_only, prompt);
  EXPECT_FALSE(ix);
  ASSERT_EQ(prompt.asked.size(), 2u);  // asked again after Retry
  EXPECT_EQ(prompt.asked[0].number, 1003);
  EXPECT_EQ(prompt.asked[0].description, "Open error");
  EXPECT_EQ(prompt.asked[0].subject, "C:\\DATA\\MISSING.NTX");
  EXPECT_EQ(prompt.asked[0].os_error, platform::kErrFileNotFound);
  EXPECT_TRUE(prompt.asked[0].can_retry);
  EXPECT_TRUE(prompt.asked[0].can_default);

  prompt.asked.clear();
  prompt.answers = {Choice::default_};
  NtxCreateOptions options;
  options.key_text = "X";
  options.key = KeyFormat{KeyType::character, 6, 0, false};
  auto created = NtxIndex::create("C:\\NOWHERE\\X.NTX", platform::Share::exclusive, options, prompt);
  EXPECT_FALSE(created);
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].number, 1006);
  EXPECT_EQ(prompt.asked[0].description, "Create error");
}

}  // namespace
}  // namespace rz::tables
