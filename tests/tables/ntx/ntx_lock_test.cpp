// The index read lock against another process: while a helper program
// (tests/helpers/hold_file) holds the byte at 1,000,000,000 exclusively, a
// read of a shared index waits, and goes on once the lock is released.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/fs.h"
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
  // Held for 1.2 s, then let go by the helper itself.
  test::HoldFileChild child({"lock", drives.host("C:\\DATA\\I_TVEVO.NTX").string(), "1000000000"},
                            drives.base(), 1200);
  ASSERT_TRUE(child.wait_ready());
  const std::int64_t start = platform::monotonic_ms();
  auto ix = NtxIndex::open("C:\\DATA\\I_TVEVO.NTX", platform::Share::shared,
                           platform::Access::read_only, prompt);
  ASSERT_TRUE(ix);
  bool found = false;
  ASSERT_TRUE(ix->seek("V00002", &found));
  const std::int64_t waited = platform::monotonic_ms() - start;
  EXPECT_TRUE(found);
  EXPECT_EQ(ix->recno(), 3u);
  // The helper held the lock for 1.2 s after it said so.
  EXPECT_GE(waited, 600);
  EXPECT_EQ(child.wait(), 0);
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
